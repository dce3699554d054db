#pragma once

#include "lookup/ui/RicercaDaCampo.h"

#include <QString>

#include <functional>
#include <optional>

class DatabaseAzienda;
class GestoreCampi;
class QAction;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QToolBar;
class QWidget;
class TextBoxDate;
struct TipoDocumento;

// The fields the windows that generate documents from other documents share.
namespace CampiGenerazione {

struct Causale
{
    QLineEdit *codice = nullptr;
    QLineEdit *descrizione = nullptr;
    QLineEdit *serie = nullptr;
    TextBoxDate *data = nullptr; // the new documents' date, for the series mask
};

// The lookups of the windows' code fields, on the session's company.
QString ricercaCliente(clsRicerca &r, const QString &testo);
QString ricercaFornitore(clsRicerca &r, const QString &testo);
QString ricercaCausale(clsRicerca &r, const QString &testo);

// The command bar: "&Elabora" (mnuOk) and the exit (mnuEsci) with its caption.
struct Barra
{
    QToolBar *barra = nullptr;
    QAction *ok = nullptr;
    QAction *esci = nullptr;
};
Barra creaBarra(QDialog *finestra, const char *nome, const QString &testoEsci);

// A customer or supplier code of the selection: a typed text opens `ricerca`; digits become six.
bool validaCodiceCliFor(QLineEdit *campo, const FunzioneRicerca &ricerca);

// The company's default reason from the "Tabella Azienda" column; nothing when the table has no row.
std::optional<QString> causalePredefinita(DatabaseAzienda &db, const QString &colonna);

// The stock reason of the documents to start from: only its existence and description matter.
bool validaCausaleDescritta(QWidget *finestra,
                            DatabaseAzienda &db,
                            QLineEdit *codice,
                            QLineEdit *descrizione,
                            const FunzioneRicerca &ricerca,
                            bool selezionaSeIgnota);

// The series and number of the documents to make: an empty series takes the proposed one expanded on the date, a
// changed series proposes its next number, and so does an empty number on entering it.
void collegaSerieNumero(GestoreCampi &campi,
                        QLineEdit *serie,
                        QLineEdit *numero,
                        TextBoxDate *data,
                        const QString &serieProposta,
                        const std::function<void()> &ricalcolaNumero);

// A series field: trimmed and in capitals on leaving it.
void aggiungiSerie(GestoreCampi &campi, QLineEdit *serie);

// The number of the documents to make, on leaving it: the first one at or above it the series leaves free.
void collegaNumeroLibero(GestoreCampi &campi, QLineEdit *numero, QLineEdit *serie, const TipoDocumento &tipo);

// The window's key handler: F4 on the series or number of the documents to start from opens the lookup of the sale
// documents of kind `tipo`; the chosen one fills both.
std::function<bool(QKeyEvent *)> tastoRicercaPartenza(QLineEdit *serie, QLineEdit *numero, const QString &tipo);

// The rows to take: the confirmed ones (the first choice) or all.
void riempiStatoRighe(QComboBox *stato);

// After the selection: none found is told; otherwise the user confirms the run. False when nothing is to be made.
bool confermaGenerazione(QWidget *finestra, int quanti, const QString &nessuno, const QString &domanda);

// The stock reason of the documents to make: a typed text opens the lookup, the code becomes three digits, its
// description and proposed series (expanded on the date) are set. An unknown reason is refused; a reason of another
// counterpart than `controparte` is told but kept, since the run goes on with it.
bool validaCausale(QWidget *finestra,
                   DatabaseAzienda &db,
                   const Causale &c,
                   const FunzioneRicerca &ricerca,
                   const QString &controparte,
                   QString &serieProposta);

// Reason, date and number of the documents to make are required: the first one missing is told and takes the focus.
bool campiObbligatori(QWidget *finestra, QLineEdit *causale, TextBoxDate *data, QLineEdit *numero);

} // namespace CampiGenerazione
