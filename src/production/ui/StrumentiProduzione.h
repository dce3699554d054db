#pragma once

#include <QString>
#include <Qt>

#include <QList>
#include <QPair>

class DatabaseAzienda;
class QAction;
class GestoreCampi;
class QComboBox;
class QLabel;
class QLineEdit;
class TextBoxDate;
class QWidget;

// The session's company database.
DatabaseAzienda &dbAzienda();
// A tool whose work comes with a later release: off, saying so in its hint.
void StrumentoNonDisponibile(QAction *strumento);
// A print window opened by name over the program, released when it closes.
QWidget *ApriStampaModale(const QString &finestra);
// The warning of a row refused in a grid window: beep, the message titled with the caption,
// the focus to the field.
void AvvisoRiga(const QString &testo, const QString &titolo, QWidget *campo);

// The three combos of a bill row, each entry with its stored code as data: the value kinds
// ("S", "U", "M", "F", then "Prz Listino " and each list's number), the unload kinds ("S",
// "N", "0") and the scrap flag ("N", "S"); the first entry of each selected.
void RiempiCombiRigaDistinta(QComboBox *valorizzazione,
                             QComboBox *scarico,
                             QComboBox *sfrido,
                             const QList<QPair<QString, QString>> &listini);
// The value-kind and unload-kind combos of the runs that may force the bills' own kinds:
// "Invariato" (each row's own, code "") and the fixed kinds, then with `listini` a "Prz Listino"
// entry per price list carrying its number; the first entry of each selected.
void RiempiCombiForzatura(QComboBox *valorizzazione, QComboBox *scarico, bool listini = true);
// The header fields of a production movement, as the pay-in and the direct load check them.
// A movement reason: three digits, its description shown; an unknown one is refused with the
// message titled `titolo` + " - Codice causale". Nothing is checked while a lookup runs.
bool ValidaCausaleProduzione(QLineEdit *codice, QLineEdit *descrizione, const QString &titolo);
// A deposit: six digits, its description shown; an unknown one refused with "Codice deposito non
// in archivio." titled `titolo`. Nothing is checked while a lookup runs.
bool ValidaDepositoProduzione(QLineEdit *codice, QLineEdit *descrizione, const QString &titolo);
// The clerk: six digits of the common registry, the name shown.
bool ValidaCommessoProduzione(QLineEdit *codice, QLineEdit *ragioneSociale, const QString &titolo);
// The document date may not follow the registration date; the focus goes back to `campo`.
bool ValidaDateProduzione(const TextBoxDate *registrazione,
                          const TextBoxDate *documento,
                          QWidget *campo,
                          const QString &titolo);
// The finished-goods and components deposit fields of the production runs.
struct CampiDepositiProduzione
{
    QLineEdit *prodottiFiniti;
    QLineEdit *desProdottiFiniti;
    QLabel *etichettaProdottiFiniti;
    QLineEdit *componenti;
    QLineEdit *desComponenti;
    QLabel *etichettaComponenti;

    // The fields of a form that names them as the production runs' forms do.
    template<class U>
    static CampiDepositiProduzione di(const U &ui)
    {
        return {ui.txtDepositoPF,
                ui.txtDesDepositoPF,
                ui.lblDepositoPF,
                ui.txtDepositoC,
                ui.txtDesDepositoC,
                ui.lblDepositoC};
    }
};
// Each deposit checked as such with its description shown, F4 or a click on its label listing
// the deposits; a finished-goods deposit fills an empty components one, once accepted or, with
// `ancheDopoRifiuto`, even after a refusal. The window's caption titles the messages.
void CollegaDepositiProduzione(GestoreCampi &campi,
                               QWidget *finestra,
                               const CampiDepositiProduzione &d,
                               bool ancheDopoRifiuto = false);
// F3 in a deposit field opens the deposits linked to it; true when the field was one of them.
bool DepositiDaF3(QWidget *finestra, QWidget *attivo, const CampiDepositiProduzione &d);
// The company's default load and unload reasons for production.
QPair<QString, QString> CausaliProduzionePredefinite();
// Selects the entry of a stored code; false (the entry unchanged) when none has it.
bool SelezionaCodice(QComboBox *combo, const QString &codice);

// The alignments of the grids' columns.
constexpr Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment destra = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment centrato = Qt::AlignHCenter | Qt::AlignVCenter;
