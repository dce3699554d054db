/*
 * Wires the coded fields of the document's header to their lookups, master windows and status
 * hints, and keeps the currency boxes in line with the document. The set-up fills three maps, and
 * the key and label handlers later only search them, so a field or label absent from its map is
 * passed on untouched. F4, a click on a label and, where a field asks for it, typed letters all
 * run the same lookup. The currency methods read the header, the price list and the company's
 * settings, then adjust decimals, colours and focus.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/AltriDatiTestata.h"
#include "documents/DocumentoVendita.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// Asked of the session at each lookup rather than kept, so the lookups use the database current at
// that moment.
clsRicerca::Db parametriDb()
{
    return Sessione::corrente().database().parametri();
}

// With 1 the accounting causes are looked up through F4CausaliContabili and F3 only shows where to
// code them; with another value the other lookup is used and F3 opens the window for them.
bool archivioContabile()
{
    return Sessione::corrente().azienda.ArchivioContropartite == 1;
}

} // namespace

// A lookup whose answer differs from the field's text is an edit of the document.
std::function<QString(clsRicerca &, const QString &)> frmDocumentiVendita::ricercaCheModifica(
    std::function<QString(clsRicerca &, const QString &)> ricerca)
{
    // The returned function outlives this call, so it owns the lookup it wraps. It captures the
    // window as a bare pointer and must not be run after the window is gone.
    return [this, ricerca = std::move(ricerca)](clsRicerca &r, const QString &testo) {
        const QString risposta = ricerca(r, testo);
        // An unchanged answer leaves the document unmarked: a lookup that gives back "12" for a
        // field holding "12" is no edit.
        if (risposta != testo)
            segnaModificato();
        return risposta;
    };
}

// One coded field of the header: F4 through its lookup, then its check (the field table's); F3 its
// master window; a text with characters other than digits, where the field asks it, goes to the
// lookup before the check.
void frmDocumentiVendita::codiceAltriDati(QLineEdit *campo,
                                          std::function<QString(clsRicerca &, const QString &)> ricerca,
                                          std::function<void()> f3,
                                          bool nonCifreCerca)
{
    // One wrapped lookup serves both F4 and the search by letters, so the document is marked in
    // the same way on both paths.
    const auto cerca = ricercaCheModifica(std::move(ricerca));
    if (nonCifreCerca)
        m_ricercheNonCifre.insert(campo, cerca);
    CollegaF4(*m_campi, campo, cerca);
    // With an empty function no entry is made, and tastoAltriDati then lets F3 pass for that
    // field.
    if (f3)
        m_f3AltriDati.insert(campo, std::move(f3));
}

// Meant to run once, while the window is being built: it registers hints, lookups and event
// filters, and the lambdas it creates run much later. They therefore capture by value whatever
// belongs to this function, and read the fields and the session only when they run.
void frmDocumentiVendita::preparaAltriDati()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // Only the pointer to the name is kept, so the caller must pass a string literal, which lives
    // as long as the program. A command that can't be run ends in a beep.
    const auto comando = [](const char *nome) {
        return [nome] {
            if (!RegistroFinestre::eseguiComando(QLatin1String(nome)))
                avvisi().beep();
        };
    };
    // The three names are kept as bare pointers too, so they must be string literals. The window
    // and the field are passed on so that the opened window is tied to the field it was called
    // from.
    const auto collegata = [this](QLineEdit *campo, const char *finestra, const char *focus, const char *chiave) {
        return [this, campo, finestra, focus, chiave] {
            avvisi().cursoreAttesa(true);
            ApriFinestraCollegata(QLatin1String(finestra), this, campo, QLatin1String(focus), QLatin1String(chiave));
            avvisi().cursoreAttesa(false);
        };
    };
    const auto stato = [this](QWidget *campo, const QString &testo) {
        m_campi->alFocus(campo, [this, testo] { this->stato(testo); });
    };

    // Destination and mailing address: the lookups take the counterpart's code and kind.
    for (const bool recapito : {false, true}) {
        // The two fields differ only in the lookup called: false gives the goods' destination,
        // true the mailing address. The flag is copied into the lambda, since the loop variable is
        // gone when F4 is pressed.
        QLineEdit *campo = recapito ? ui->txtCodRec : ui->txtCodDest;
        m_campi->aggiungi(campo, A::Campo);
        codiceAltriDati(
            campo,
            [this, recapito](clsRicerca &r, const QString &t) {
                QString iniziale = t;
                // Read at each lookup, because the addresses offered depend on the counterpart
                // that is in the document at that moment.
                const QString controparte = ui->txtCodiceCliente->text().trimmed();
                return recapito ? r.F4Sedi(controparte, parametriDb(), FlagControparte(), iniziale)
                                : r.F4Destinazioni(controparte, parametriDb(), FlagControparte(), iniziale);
            },
            comando("mnuDestinazioni"),
            true);
    }
    stato(ui->txtCodDest,
          QStringLiteral("Codice del luogo destinazione della merce  (Premere F4 per la lista dei codici) (Premere F3 "
                         "per inserire una nuova destinazione merce)"));
    stato(ui->txtCodRec,
          QStringLiteral(
              "Codice luogo dove si deve recapitare la fattura (Premere F4 per la lista dei codici) (Premere "
              "F3 per inserire un nuovo recapito fiscale)"));

    m_campi->aggiungi(ui->txtNumeroListino, A::SalvaValore);
    codiceAltriDati(
        ui->txtNumeroListino,
        [](clsRicerca &r, const QString &t) { return r.F4Listini(t, parametriDb(), QStringLiteral("L")); },
        collegata(ui->txtNumeroListino, "frmAnagraficaListini", "txtDescrizioneListino", "txtNumeroListino"),
        true);
    stato(ui->txtNumeroListino,
          QStringLiteral(" Numero di listino da utilizzare (Premere F4 per la lista dei codici) (Premere F3 per "
                         "inserire un nuovo listino)"));

    m_campi->aggiungi(ui->txtCodValuta, A::SalvaValore);
    codiceAltriDati(
        ui->txtCodValuta,
        [](clsRicerca &r, const QString &t) { return r.F4Valute(t, parametriDb()); },
        collegata(ui->txtCodValuta, "frmValute", "txtDescrizione", "txtCodice"),
        true);
    stato(ui->txtCodValuta,
          QStringLiteral(" Indicare il codice valuta solo se diverso da €uro, (Premere F4 per la lista dei codici) "
                         "(Premere F3 per inserire una nuova valuta) "));
    m_campi->allUscita(ui->txtCambio, [this] { sfondoCambio(); });
    stato(ui->txtCambio, QStringLiteral(" Digitare il cambio"));

    m_campi->aggiungi(ui->txtCodiceIvaCliente, A::Campo);
    codiceAltriDati(
        ui->txtCodiceIvaCliente,
        [](clsRicerca &r, const QString &t) { return r.F4CodIva(t, parametriDb()); },
        collegata(ui->txtCodiceIvaCliente, "frmCodiciIva", "txtDescrizioneIva", "txtCodiceIva"),
        true);
    stato(ui->txtCodiceIvaCliente,
          QStringLiteral("CAMPO NON OBBLIGATORIO: Codice IVA associato al cliente   (Premere F4 per la lista dei "
                         "codici) (Premere F3 per inserire un nuovo codice IVA)"));

    m_campi->aggiungi(ui->txtLingua, A::Campo, F::SoloNumeri);
    codiceAltriDati(
        ui->txtLingua,
        [](clsRicerca &r, const QString &t) { return r.F4Lingue(t, parametriDb()); },
        collegata(ui->txtLingua, "frmLingue", "txtDes", "txtCod"),
        false);
    stato(ui->txtLingua, QStringLiteral(" Indicare la lingua per i documenti di vendita."));

    m_campi->aggiungi(ui->txtCodCauContabile, A::SalvaValore);
    // The last argument is false, so letters typed here don't open the lookup: the text goes to
    // the field's check as it is.
    codiceAltriDati(
        ui->txtCodCauContabile,
        [](clsRicerca &r, const QString &t) {
            // The archive is chosen at each press of F4, by the same test that F3 uses below, so
            // the list shown and the place where causes are coded agree.
            return archivioContabile() ? r.F4CausaliContabili(t, parametriDb())
                                       : r.F4CausaliContabiliColl(t, parametriDb());
        },
        [this] {
            // Causes kept in the accounting archive aren't coded from here, so F3 explains where
            // to do it. Otherwise the command opens their window, and a beep tells that it
            // couldn't.
            if (archivioContabile()) {
                avvisi().beep();
                mostraAvviso(QStringLiteral("Codificare le causali contabili su Brunasco, Contabilità, Causali "
                                            "Contabili."),
                             didascalia());
            } else if (!RegistroFinestre::eseguiComando(QStringLiteral("mnuCausaliContabili"))) {
                avvisi().beep();
            }
        },
        false);
    stato(ui->txtCodCauContabile,
          QStringLiteral(" Campo non obbligatorio - Causale contabile per la generazione della prima nota.(Premere F4 "
                         "per la lista dei codici) (Premere F3 per inserire una nuova causale)"));

    // Zone and subzone share one lookup: its key holds the zone, a blank and the subzone.
    m_campi->aggiungi(ui->txtCodiceZona, A::Campo);
    codiceAltriDati(
        ui->txtCodiceZona,
        [this](clsRicerca &r, const QString &t) {
            // The key is cut by position: with "5  12" the first two characters give zone "5", the
            // third is the blank, and the three from position 3 give subzone "12". A key with a
            // zone alone gives an empty subzone. The zone must not be trimmed before the cut, or
            // the subzone would shift.
            const QString k = r.F4Zone(t, parametriDb());
            if (!k.isEmpty()) {
                // Zone and subzone chosen together: the subzone (or none) takes its description at
                // once, even when the zone stays the same.
                ui->txtCodiceZona->setText(k.left(2).trimmed());
                // Written here because the lookup can return only one value, the zone, to the
                // field it was called from. Both texts are in place before the subzone's check
                // runs on the next step.
                ui->txtCodiceSottozona->setText(k.mid(3, 3).trimmed());
                (void) m_legame->verificaEAccetta(QStringLiteral("txtCodiceSottozona"));
                m_zonaDaRicerca = true;
            }
            return k.left(2).trimmed();
        },
        comando("mnuZone"),
        false);
    m_campi->aggiungi(ui->txtCodiceSottozona, A::Campo);
    codiceAltriDati(
        ui->txtCodiceSottozona,
        [this](clsRicerca &r, const QString &t) {
            // The search starts from the zone's text, since the key begins with the zone. What was
            // typed in the subzone counts only when nothing is chosen: it is then returned as it
            // was, and the document isn't marked for it.
            const QString k = r.F4Zone(ui->txtCodiceZona->text().trimmed(), parametriDb());
            if (k.isEmpty())
                return t;
            // The zone goes in and is checked before the subzone is returned, because a subzone
            // has a meaning only within its zone. If the zone is refused, the empty answer keeps
            // the new subzone from being paired with it.
            ui->txtCodiceZona->setText(k.left(2).trimmed());
            if (!m_legame->verificaEAccetta(QStringLiteral("txtCodiceZona")))
                return QString();
            return k.mid(3, 3).trimmed();
        },
        comando("mnuZone"),
        false);
    stato(ui->txtCodiceZona,
          QStringLiteral(" Codice zona cliente  - (Premere F4 per la lista dei codici) (Premere F3 per inserire una "
                         "nuova zona)"));
    stato(ui->txtCodiceSottozona,
          QStringLiteral(" Codice sottozona cliente   (Premere F4 per la lista dei codici) (Premere F3 per inserire "
                         "una nuova sottozona)"));

    // The clerk is sought among the common registry's parties (a lookup with no kind).
    m_campi->aggiungi(ui->txtCodCommesso, A::SalvaValore);
    codiceAltriDati(
        ui->txtCodCommesso,
        [](clsRicerca &r, const QString &t) { return r.F4CliFor(t, parametriDb(), QString()); },
        collegata(ui->txtCodCommesso, "frmAnagraficheComuni", "txtRagioneSociale", "txtCodiceAnagrafico"),
        true);
    stato(ui->txtCodCommesso,
          QStringLiteral(" Inserire il codice del commesso - (Premere F4 per la lista dei codici) (Premere F3 per "
                         "inserire un nuovo commesso)"));

    // Clicking a field's label acts as F4 in the field; the notes' label picks a standard note.
    const std::pair<QLabel *, QWidget *> etichette[] = {{ui->lblDestinazione, ui->txtCodDest},
                                                        {ui->lblRecapito, ui->txtCodRec},
                                                        {ui->lblListino, ui->txtNumeroListino},
                                                        {ui->lblValuta, ui->txtCodValuta},
                                                        {ui->lblCodiceIvaCliente, ui->txtCodiceIvaCliente},
                                                        {ui->lblLingua, ui->txtLingua},
                                                        {ui->lblCauContabile, ui->txtCodCauContabile},
                                                        {ui->lblZona, ui->txtCodiceZona},
                                                        {ui->lblCommesso, ui->txtCodCommesso},
                                                        {ui->lblTesto, nullptr}};
    for (const auto &[l, c] : etichette) {
        // The null paired with the notes' label is a valid value, not a missing entry:
        // etichettaAltriDati reads it as the request for a standard note. A label shows no click
        // signal of its own, so the window watches its events.
        m_etichetteF4.insert(l, c);
        l->installEventFilter(this);
    }

    stato(ui->txtRif, QStringLiteral(" Digitare eventuali riferimenti"));
    stato(ui->txtAnnota, QStringLiteral(" Digitare le eventurali annotazioni"));
    stato(ui->txtNoteAggiuntive,
          QStringLiteral("Testo delle note aggiuntive (esempio le condizioni generali di vendita) "));
}

// Runs the action stored for the field and tells the caller whether the key was used. False means
// that F3 has no meaning here and the event must go on to its normal handling.
bool frmDocumentiVendita::tastoAltriDati(QWidget *campo, QKeyEvent *e)
{
    // F3 with Shift, Ctrl or Alt is another key combination and is left to whoever handles it.
    if (e->key() != Qt::Key_F3 || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const auto f = m_f3AltriDati.constFind(campo);
    if (f == m_f3AltriDati.constEnd())
        return false;
    (*f)();
    return true;
}

// The result says whether the label is one of those registered, not whether something happened: a
// click on a known label is used up even when the form or the field can't take it.
bool frmDocumentiVendita::etichettaAltriDati(QObject *etichetta)
{
    const auto it = m_etichetteF4.constFind(etichetta);
    if (it == m_etichetteF4.constEnd())
        return false;
    // Outside the data state there is no document to change, so the click is swallowed without
    // opening a lookup.
    if (!inStatoDati())
        return true;
    QWidget *c = *it;
    if (!c) {
        lblTesto_Click();
        return true;
    }
    // A label must not get round a field that is closed: the user couldn't press F4 in it either.
    if (!c->isEnabled())
        return true;
    // The field gets the focus (its check on leaving the previous one runs first), then F4.
    if (!m_campi->spostaFocus(c))
        return true;
    // The event goes through the field's own F4 handling, so label and key can't drift apart.
    // sendEvent delivers it at once and doesn't take ownership, which is why an event on the stack
    // is enough; postEvent would need one on the heap.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &f4);
    return true;
}

// Replaces the whole text of the additional notes with that of the chosen standard note. It runs
// only while the notes box is enabled.
void frmDocumentiVendita::lblTesto_Click()
{
    if (!ui->txtNoteAggiuntive->isEnabled())
        return;
    Sessione &s = Sessione::corrente();
    // The earlier value is put back after the lookup instead of a plain false, so that a search
    // already in progress around this one is still seen as running.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const QString codice = OggettoRicerca().F4NoteAggiuntive(QString(), parametriDb(), QString()).trimmed();
    s.consegna.RicercaInCorso = prima;
    // Nothing chosen leaves the text already written untouched; without this exit it would be
    // overwritten.
    if (codice.isEmpty())
        return;
    // A text set here is the user's choice: the change marks the document.
    ui->txtNoteAggiuntive->setPlainText(GetTestoNotaAggiuntiva(m_db, codice));
}

// Amount and price boxes take the document currency's decimals, the company's without one.
void frmDocumentiVendita::decimaliValuta()
{
    // The currency comes from the document, not from the field, so a code still being typed has no
    // effect until it has reached the header.
    const QString valuta = m_doc->documento().testata.valuta.trimmed();
    const auto &a = Sessione::corrente().azienda;
    // Only the company's settings keep separate decimals for amounts and prices. A foreign
    // currency has a single number: with 3 decimals, both kinds of box below show 3.
    if (valuta.isEmpty()) {
        ImpostaDecimaliValuta(this, a.DecimaliImporti);
        ImpostaDecimaliPrezzo(this, a.DecimaliPrezziValutaConto);
        return;
    }
    const int d = GetDecimaliValuta(m_db, valuta);
    ImpostaDecimaliValuta(this, d);
    ImpostaDecimaliPrezzo(this, d);
}

// The currency field is read-only while it holds the currency of the document's price list.
void frmDocumentiVendita::bloccoValutaListino()
{
    if (!inStatoDati())
        return;
    const TestataDocumento &t = m_doc->documento().testata;
    // A document without a price list skips the query, and the empty result leaves the currency
    // open.
    const QString valutaListino = t.listino.trimmed().isEmpty() ? QString() : GetValutaListino(m_db, t.listino);
    // With a list in currency "2" the field is closed while the document holds "2" and open if it
    // holds "1". A list with no currency doesn't close it.
    const bool bloccata = !valutaListino.isEmpty() && valutaListino == t.valuta.trimmed();
    // Field and label change together, so the label doesn't look active beside a closed field. The
    // casts are needed because the braces must hold one pointer type.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodValuta), static_cast<QWidget *>(ui->lblValuta)}) {
        if (bloccata)
            ColoraControlliInattivi(w);
        else
            ColoraControlliAttivi(w);
    }
}

// Without a currency the rate is 1 and shows the button-face background.
void frmDocumentiVendita::sfondoCambio()
{
    // A disabled box already has the look of an inactive control, which this colour would cover.
    if (!ui->txtCambio->isEnabled())
        return;
    // The test is on the currency field's text, so the colour follows what is on screen even
    // before the header takes it.
    ColoriCampo::impostaSfondo(ui->txtCambio,
                               ui->txtCodValuta->text().trimmed().isEmpty() ? ColoriCampo::disattivato()
                                                                            : ColoriCampo::normale());
}

// Applies a currency to the header as a proposal that starts from the price list's field, then
// moves the focus to the rate, which depends on the currency chosen.
void frmDocumentiVendita::GestioneValuta(const QString &codiceValuta)
{
    // The code is captured by value because the parameter is a reference: the function handed over
    // stays valid even if it runs after the caller's string is gone. The header must have the new
    // currency before the focus reaches the rate.
    m_legame->proponi(QStringLiteral("txtNumeroListino"), [this, codiceValuta] {
        ApplicaValutaListinoTestata(m_db, m_doc->testata(), codiceValuta);
        fuocoSulCambio();
    });
}
