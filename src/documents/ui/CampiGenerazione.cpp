/*
 * Gives the windows that generate documents a common behaviour for their fields: codes completed
 * or looked up, series and number kept in step, mandatory fields checked, a last confirmation
 * asked. The functions keep no state of their own and work on the caller's widgets and the current
 * session. The proposed series ties them together: validaCausale stores its mask in the caller's
 * string, and collegaSerieNumero expands that string against the document date when the series is
 * empty. A change of series then has the number recalculated.
 */
#include "documents/ui/CampiGenerazione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/TipiDocumento.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/SerieDocumenti.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

namespace {

// A reason's code as typed: text opens the lookup, digits become three. False when it ends empty (its description
// emptied too).
bool codiceDigitato(QLineEdit *codice, QLineEdit *descrizione, const FunzioneRicerca &ricerca)
{
    if (ContieneNonCifre(codice->text().trimmed()))
        ApriRicercaDaCampo(codice, ricerca, {});
    // The field is read again because the lookup may have changed it; a typed "7" becomes "007".
    codice->setText(FormattaCodice3CifreBis(codice->text().trimmed()));
    if (!codice->text().isEmpty())
        return true;
    descrizione->clear();
    return false;
}

} // namespace

namespace CampiGenerazione {

QString ricercaCliente(clsRicerca &r, const QString &testo)
{
    return r.F4CliFor(testo, Sessione::corrente().database().parametri(), QStringLiteral("C"));
}

QString ricercaFornitore(clsRicerca &r, const QString &testo)
{
    return r.F4CliFor(testo, Sessione::corrente().database().parametri(), QStringLiteral("F"));
}

QString ricercaCausale(clsRicerca &r, const QString &testo)
{
    return r.F4CauMag(testo, Sessione::corrente().database().parametri(), {});
}

Barra creaBarra(QDialog *finestra, const char *nome, const QString &testoEsci)
{
    Barra b;
    b.barra = new QToolBar(finestra);
    b.barra->setObjectName(QString::fromLatin1(nome));
    b.barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b.ok = aggiungiStrumento(b.barra, "mnuOk", QStringLiteral("&Elabora"), "system-run-symbolic");
    b.esci = aggiungiStrumento(b.barra, "mnuEsci", testoEsci, "application-exit-symbolic");
    // The dialog must already have its layout, so this is called after its interface is set up.
    // The two actions come back unconnected: what they do is up to the caller.
    finestra->layout()->setMenuBar(b.barra);
    ImpostaScorciatoieMenu(b.barra);
    return b;
}

bool validaCodiceCliFor(QLineEdit *campo, const FunzioneRicerca &ricerca)
{
    // While a lookup is open the field loses the focus only to the search window; without this
    // exit that would open a second lookup.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (ContieneNonCifre(campo->text().trimmed()))
        ApriRicercaDaCampo(campo, ricerca, {});
    const QString t = campo->text().trimmed();
    // A code of digits is padded to six, so "42" becomes "000042". An empty field stays empty, and
    // a text still not numeric after the lookup is left as it is. Whether the code exists is not
    // checked here.
    if (!t.isEmpty() && !ContieneNonCifre(t))
        campo->setText(QStringLiteral("%1").arg(t.toLongLong(), 6, 10, QLatin1Char('0')));
    return true;
}

std::optional<QString> causalePredefinita(DatabaseAzienda &db, const QString &colonna)
{
    const auto r = RicercaChiave::primoRecord(db, QStringLiteral("Tabella Azienda"), {colonna});
    // The empty optional lets the caller tell a missing company record from whatever the column
    // holds.
    if (!r)
        return std::nullopt;
    return r->VT(0);
}

bool validaCausaleDescritta(QWidget *finestra,
                            DatabaseAzienda &db,
                            QLineEdit *codice,
                            QLineEdit *descrizione,
                            const FunzioneRicerca &ricerca,
                            bool selezionaSeIgnota)
{
    // The order of the two tests matters: during a lookup codiceDigitato must not run, since it
    // could open another. An empty code is accepted, its description already cleared.
    if (Sessione::corrente().consegna.RicercaInCorso || !codiceDigitato(codice, descrizione, ricerca))
        return true;
    if (!EsisteCausaleMagazzino(db, codice->text())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."), finestra->windowTitle());
        if (selezionaSeIgnota)
            codice->selectAll();
        return false;
    }
    descrizione->setText(GetDescrizioneCausale(db, codice->text()));
    return true;
}

void collegaSerieNumero(GestoreCampi &campi,
                        QLineEdit *serie,
                        QLineEdit *numero,
                        TextBoxDate *data,
                        const QString &serieProposta,
                        const std::function<void()> &ricalcolaNumero)
{
    // The mask is captured by reference, so a reason validated later is seen here without
    // connecting again; the caller's string must therefore live as long as these fields. An empty
    // series is filled on entry, while a typed one is only trimmed.
    campi.alFocus(serie, [serie, data, &serieProposta] {
        serie->setText(serie->text().trimmed());
        if (serie->text().isEmpty())
            serie->setText(EspandiMascheraNumero(serieProposta, data->Text()));
    });
    // Also fires when the series is set by code, so filling in the proposed series recalculates
    // the number too.
    QObject::connect(serie, &QLineEdit::textChanged, serie, ricalcolaNumero);
    // A number already present is kept when the field is entered; only a blank one is worked out
    // again.
    campi.alFocus(numero, [numero, ricalcolaNumero] {
        if (numero->text().trimmed().isEmpty())
            ricalcolaNumero();
    });
}

void aggiungiSerie(GestoreCampi &campi, QLineEdit *serie)
{
    campi.aggiungi(serie);
    // Normalises and never refuses: " a" becomes "A".
    campi.validazione(serie, [serie] {
        serie->setText(serie->text().trimmed().toUpper());
        return true;
    });
}

void collegaNumeroLibero(GestoreCampi &campi, QLineEdit *numero, QLineEdit *serie, const TipoDocumento &tipo)
{
    // The document type is captured by reference and must outlive the field. The number found
    // replaces the typed one; with no result the typed text stays, and the field is accepted in
    // both cases.
    campi.validazione(numero, [numero, serie, &tipo] {
        const auto n = NumeroDocumentoLibero(Sessione::corrente().database(),
                                             tipo,
                                             numero->text().trimmed().toLongLong(),
                                             serie->text().trimmed());
        if (n)
            numero->setText(QString::number(*n));
        return true;
    });
}

std::function<bool(QKeyEvent *)> tastoRicercaPartenza(QLineEdit *serie, QLineEdit *numero, const QString &tipo)
{
    return [serie, numero, tipo](QKeyEvent *e) {
        // Returning false leaves other keys, and F4 pressed elsewhere, to their usual handling;
        // true is kept for the search, even when it is abandoned.
        if (e->key() != Qt::Key_F4 || !(numero->hasFocus() || serie->hasFocus()))
            return false;
        Sessione::corrente().consegna.RicercaInCorso = true;
        const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), Sessione::corrente().database().parametri(), tipo);
        Sessione::corrente().consegna.RicercaInCorso = false;
        if (d.scelto()) {
            // Series first, number last: where a change of series recalculates the number, as
            // collegaSerieNumero arranges, the opposite order would overwrite the chosen number.
            serie->setText(d.KeyDoc.mid(6, 6).trimmed());
            numero->setText(d.KeyDoc.mid(0, 6).trimmed());
        }
        return true;
    };
}

void riempiStatoRighe(QComboBox *stato)
{
    // Emptied first, so that calling this again does not double the entries; the confirmed rows
    // are then the starting choice.
    stato->clear();
    stato->addItems({QStringLiteral("Righe confermate"), QStringLiteral("Tutte le righe")});
    stato->setCurrentIndex(0);
}

bool confermaGenerazione(QWidget *finestra, int quanti, const QString &nessuno, const QString &domanda)
{
    avvisi().beep();
    // With nothing to generate there is no question to ask: the message is shown and the caller is
    // told to stop.
    if (quanti == 0) {
        mostraAvviso(nessuno, finestra->windowTitle());
        return false;
    }
    // Only an explicit Yes gives true, so any other way out of the question counts as a refusal.
    return avvisi().domanda(domanda,
                            finestra->windowTitle(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::Si)
           == Avvisi::Risposta::Si;
}

bool validaCausale(QWidget *finestra,
                   DatabaseAzienda &db,
                   const Causale &c,
                   const FunzioneRicerca &ricerca,
                   const QString &controparte,
                   QString &serieProposta)
{
    QLineEdit *codice = c.codice;
    if (Sessione::corrente().consegna.RicercaInCorso || !codiceDigitato(codice, c.descrizione, ricerca))
        return true;
    const QString titolo = finestra->windowTitle() + QStringLiteral(" - Codice causale");
    if (!EsisteCausaleMagazzino(db, codice->text())) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."), titolo);
        codice->selectAll();
        return false;
    }
    c.descrizione->setText(GetDescrizioneCausale(db, codice->text()));
    // The mask is kept for the caller besides being expanded, because the series may be emptied
    // later and proposed again with another date. Writing the expanded series replaces what the
    // field held.
    serieProposta = GetSerieProposta(db, codice->text());
    c.serie->setText(EspandiMascheraNumero(serieProposta, c.data->Text()));
    if (GetControparte(db, codice->text()) != controparte) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Causale di magazzino non utilizzabile."), titolo);
        codice->selectAll();
    }
    return true;
}

bool campiObbligatori(QWidget *finestra, QLineEdit *causale, TextBoxDate *data, QLineEdit *numero)
{
    // Returns false so that each check can report, move the focus and leave in one statement. The
    // first missing field ends the checks, and the user is told of one at a time.
    const auto rifiuta = [finestra](const QString &testo, QWidget *campo) {
        avvisi().beep();
        mostraAvviso(testo, finestra->windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    if (causale->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice causale di magazzino e' un campo obbligatorio."), causale);
    // Judged as a date and not as text, so an incomplete entry is refused like an empty one.
    if (!data->data().isValid())
        return rifiuta(QStringLiteral("La data del documento da generare e' obbligatoria."), data);
    if (numero->text().trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il numero progressivo del documento da generare e' obbligatorio."), numero);
    return true;
}

} // namespace CampiGenerazione
