/*
 * Handles the transport data, the totals of packages, weights and volume, and the agents of the
 * open document. The set-up wires each field to its lookup, F3 window and hint, and lets some
 * fields propose a value when they get the focus. After that a code passes through two steps: the
 * check works on the field's text and rewrites it in the archive's form, then the proposal reads
 * the code from the header and fills in what depends on it. The choice of how commissions are
 * computed opens or closes the bracket fields.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/VerificaDate.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/DocumentoVendita.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTime>

namespace {

// F3 without Shift in one field runs `f`; the brackets' keys are filtered here too.
class TastiCampoTrasporto final : public QObject
{
public:
    // The field is the parent, so the filter is destroyed with it. That is why the callers create
    // it with new and keep no pointer.
    TastiCampoTrasporto(QLineEdit *campo, std::function<bool(QKeyEvent *)> f)
        : QObject(campo)
        , m_campo(campo)
        , m_f(std::move(f))
    {
        campo->installEventFilter(this);
    }

protected:
    // True from the function stops the key before the field sees it, false lets the field handle
    // it. Other events take the base class's path.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_campo && e->type() == QEvent::KeyPress)
            return m_f(static_cast<QKeyEvent *>(e));
        return QObject::eventFilter(o, e);
    }

private:
    QLineEdit *m_campo;
    std::function<bool(QKeyEvent *)> m_f;
};

void suF3Trasporto(QLineEdit *campo, std::function<void()> f)
{
    // The action is moved into the filter, which keeps it for as long as the field exists.
    new TastiCampoTrasporto(campo, [f = std::move(f)](QKeyEvent *k) {
        if (k->key() != Qt::Key_F3 || (k->modifiers() & Qt::ShiftModifier))
            return false;
        f();
        return true;
    });
}

// A bracket takes "0" to "9" and "N" ("n" becomes "N"); any other character beeps.
void soloScaglione(QLineEdit *campo)
{
    new TastiCampoTrasporto(campo, [campo](QKeyEvent *k) {
        const QString t = k->text();
        // Keys that don't type a character pass through: arrows have no text, Backspace gives a
        // character that isn't printable, and Ctrl or Alt combinations are shortcuts such as copy
        // and paste.
        if (t.size() != 1 || !t.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const QChar c = t.at(0);
        // isDigit also accepts the digits of other scripts, so the limit of 128 keeps only "0" to
        // "9".
        if (c.isDigit() && c.unicode() < 128)
            return false;
        if (c == QLatin1Char('N'))
            return false;
        if (c == QLatin1Char('n')) {
            // insert writes at the cursor and replaces the selection, as typing would, but doesn't
            // raise textEdited. The signal is sent by hand so that listeners treat the letter as
            // typed by the user; the original key is then used up.
            campo->insert(QStringLiteral("N"));
            emit campo->textEdited(campo->text());
            return true;
        }
        avvisi().beep();
        return true;
    });
}

using TDoc = TestataDocumento;

// Read from the session at each lookup, so nothing here holds on to a connection of its own.
ParametriConnessione dbTrasporto()
{
    return Sessione::corrente().database().parametri();
}

} // namespace

// --- transport data and agents ------------------------------------------------------------

void frmDocumentiVendita::preparaTrasportoAgenti()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // One row for each coded transport field, so that a single loop can wire them all. The kind
    // decides both which lookup F4 calls and which window F3 opens.
    struct Codice
    {
        QLineEdit *campo;
        QString tipo; // the [Spedizioni] kind; empty for the carrier
        const char *stato;
    };
    const Codice codici[] = {
        {ui->txtCodAspettoBeni,
         QStringLiteral("A"),
         " Digitare il codice dell'aspetto esteriore dei beni (Premere F4 per la lista dei codici) (Premere F3 per "
         "inserire un nuovo tipo di aspetto esteriore dei beni)"},
        {ui->txtCodCausale,
         QStringLiteral("C"),
         " Digitare il codice della causale di trasporto (Premere F4 per la lista dei codici) (Premere F3 per inserire "
         "una nuova causale di trasporto)"},
        {ui->txtCodPorto,
         QStringLiteral("P"),
         " Digitare il codice del tipo di porto (Premere F4 per la lista dei codici) (Premere F3 per inserire un nuovo "
         "porto)"},
        {ui->txtCodMezzo,
         QStringLiteral("M"),
         " Digitare il codice del mezzo di trasporto (Premere F4 per la lista dei codici) (Premere F3 per inserire un "
         "nuovo mezzo di trasporto)"},
        {ui->txtCodVettore,
         QString(),
         " Digitare il codice del vettore (Premere F4 per la lista dei codici) (Premere F3 per inserire un nuovo "
         "vettore)"},
    };
    // The table and the loop variable end with this function while the lambdas live on, so each of
    // them copies the pointer, text or kind it needs and none captures c.
    for (const Codice &c : codici) {
        QLineEdit *campo = c.campo;
        // These codes are numeric for the filter on typed keys; text that gets in by other ways is
        // dealt with in validaCodiceTrasporto.
        m_campi->aggiungi(campo, A::SalvaValore, F::SoloNumeri);
        m_campi->alFocus(campo, [this, testo = QString::fromUtf8(c.stato)] { stato(testo); });
        if (c.tipo.isEmpty()) {
            CollegaF4(*m_campi, campo, ricercaCheModifica([](clsRicerca &r, const QString &t) {
                return r.F4Vettori(t, dbTrasporto());
            }));
            // A carrier is a supplier: the suppliers' window, linked to the field.
            suF3Trasporto(campo, [this, campo] {
                (void) ApriFinestraCollegata(QStringLiteral("frmAnagraficaClienti"),
                                             this,
                                             campo,
                                             QStringLiteral("txtRagioneSociale"),
                                             QStringLiteral("txtCodiceCliente"),
                                             {{QStringLiteral("TipoForm"), QStringLiteral("F")}});
            });
        } else {
            // The kind restricts the shared archive to one sort of code: "P" lists the terms of
            // delivery, "M" the means of transport.
            CollegaF4(*m_campi, campo, ricercaCheModifica([tipo = c.tipo](clsRicerca &r, const QString &t) {
                return r.F4Spedizioni(t, dbTrasporto(), tipo);
            }));
            // The four kinds share one window, opened as a menu command with no link to the field,
            // unlike the carrier's.
            suF3Trasporto(campo, [] { (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuDatiDDT")); });
        }
    }

    // Packages and the three totals: the rows' totals proposed while the field holds 0.
    m_campi->aggiungi(ui->txtNumColli, A::Campo, F::NumeroNegativo);
    m_campi->alFocus(ui->txtNumColli, [this] {
        // A number typed by hand is kept: 7 stays 7 even if the rows add up to 12. A field at 0
        // gets 12, and goes on following the rows as long as it is 0 on entry.
        if (MyCdbl(ui->txtNumColli->text()) == 0) {
            Calcola_Pesi_Volumi();
            m_legame->imposta(QStringLiteral("txtNumColli"), FormattaNumero(m_pesiVolumi.colli, 0));
        }
        stato(QStringLiteral(" Inserire il numero dei colli trasportati"));
    });
    const struct
    {
        QLineEdit *campo;
        // A pointer to the member instead of a value: the total is read when the field gets the
        // focus, after the recalculation, and one loop can serve the three fields.
        double PesiVolumi::*totale;
        const char *stato;
    } totali[] = {
        {ui->txtPesoLordo, &PesiVolumi::pesoLordo, " Digitare il Peso Lordo totale della merce"},
        {ui->txtPesoNetto, &PesiVolumi::pesoNetto, " Digitare il peso netto totale della merce"},
        {ui->txtVolume, &PesiVolumi::volume, " Digitare il volume totale della merce"},
    };
    for (const auto &t : totali) {
        QLineEdit *campo = t.campo;
        m_campi->aggiungi(campo, A::Decimali3);
        // Everything taken from the table is copied, as the table is gone when the focus arrives.
        m_campi->alFocus(campo, [this, campo, totale = t.totale, testo = QString::fromUtf8(t.stato)] {
            if (MyCdbl(campo->text()) == 0) {
                Calcola_Pesi_Volumi();
                // The value goes in under the field's object name, so renaming the widget means
                // renaming it in the link as well.
                m_legame->imposta(campo->objectName(), FormattaQuantita(m_pesiVolumi.*totale, 3));
                // The proposal is selected so that the first digit typed replaces it instead of
                // being added to it.
                campo->selectAll();
            }
            stato(testo);
        });
    }
    // The referred DDT (the expected fulfilment date on orders, commitments and quotes) and the
    // counterpart's own document.
    m_campi->alFocus(ui->txtDataDDT, [this] {
        // A type with its own caption for this date uses the field for the expected fulfilment, so
        // the hint is chosen from the document's type at each focus.
        stato(m_doc->tipo().didascaliaDataDDT.isEmpty()
                  ? QStringLiteral(" Digitare la data del documento di trasporto di riferimento")
                  : QStringLiteral(" Digitare la data prevista evasione del documento"));
    });
    m_campi->alFocus(ui->txtNumeroDDT, [this] {
        stato(QStringLiteral(" Digitare il numero del documento di trasporto di riferimento"));
    });
    m_campi->alFocus(ui->txtSerieDDT,
                     [this] { stato(QStringLiteral(" Digitare la serie del documento di trasporto di riferimento")); });
    m_campi->alFocus(ui->txtDataDocCon, [this] { stato(QStringLiteral(" Data documento controparte")); });
    m_campi->alFocus(ui->txtNumeroDocCon, [this] { stato(QStringLiteral(" Numero documento controparte")); });
    m_campi->aggiungi(ui->txtColli, A::Campo, F::SoloNumeri);
    m_campi->alFocus(ui->txtColli, [this] { stato(QStringLiteral(" Numero di colli")); });
    m_campi->alFocus(ui->chkFattRiep, [this] {
        stato(QStringLiteral(" Indicare se il documento di trasporto deve essere riepilogato in fattura."));
    });

    // Departure date and time: today and now proposed into an empty field.
    m_campi->alFocus(ui->txtDataRif, [this] {
        // A valid date already in the field is left alone, so going through an old document
        // doesn't move its departure to today.
        if (!ui->txtDataRif->data().isValid())
            m_legame->imposta(QStringLiteral("txtDataRif"), TestoData(QDate::currentDate()));
        stato(QStringLiteral(" Data di partenza della merce"));
    });
    // The masked box shows "__.__" when empty; its text then is the bare separator.
    m_campi->alFocus(ui->txtOraRif, [this] {
        // The pattern uses the dot of the mask, so five past nine is written "09.05"; another
        // separator wouldn't match the mask.
        if (ui->txtOraRif->displayText() == VerificaDate::MascheraVuotaOra)
            m_legame->imposta(QStringLiteral("txtOraRif"), QTime::currentTime().toString(QStringLiteral("hh.mm")));
        stato(QStringLiteral(" Digitare l'ora di partenza"));
    });

    // Agents.
    for (QLineEdit *campo : {ui->txtCodAgente, ui->txtCodSubagente}) {
        // Worked out here and copied into the lambda, so that the hint doesn't depend on the loop.
        // Lookup and F3 window are the same for both fields, since a subagent is sought among the
        // agents.
        const bool sub = campo == ui->txtCodSubagente;
        m_campi->aggiungi(campo, A::SalvaValore, F::SoloNumeri);
        m_campi->alFocus(campo, [this, sub] {
            stato(sub ? QStringLiteral(" Codice del subagente (F4 = Lista) (F5 = Esegue programma)")
                      : QStringLiteral(
                          " Codice dell'agente (Premere F4 per la lista dei codici) (Premere F3 per inserire un "
                          "nuovo agente)"));
        });
        CollegaF4(*m_campi, campo, ricercaCheModifica([](clsRicerca &r, const QString &t) {
            return r.F4CliFor(t, dbTrasporto(), QStringLiteral("A"));
        }));
        suF3Trasporto(campo, [this, campo] {
            (void) ApriFinestraCollegata(QStringLiteral("frmAgenti"),
                                         this,
                                         campo,
                                         QStringLiteral("txtRagioneSociale"),
                                         QStringLiteral("txtCodiceAgente"));
        });
    }
    // A code typed in the agent opens the subagent; one typed in the subagent its bracket.
    connect(ui->txtCodAgente, &QLineEdit::textEdited, this, [this](const QString &t) {
        // textEdited comes from the user's typing and not from setText, so codes written by the
        // program open nothing here. Emptying the field doesn't close the others again.
        if (t.trimmed().isEmpty())
            return;
        // The subagent's bracket opens together with the subagent, without waiting for a code to
        // be typed there.
        for (QWidget *w : {static_cast<QWidget *>(ui->txtCodSubagente),
                           static_cast<QWidget *>(ui->lblSubagente),
                           static_cast<QWidget *>(ui->txtScaglioneSubagente)})
            ColoraControlliAttivi(w);
    });
    connect(ui->txtCodSubagente, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.trimmed().isEmpty())
            ColoraControlliAttivi(ui->txtScaglioneSubagente);
    });
    // The brackets take letters as well as digits, so they can't use the numeric filter of the
    // codes: soloScaglione checks their keys instead.
    for (QLineEdit *campo : {ui->txtScaglioneProvv, ui->txtScaglioneSubagente}) {
        const bool sub = campo == ui->txtScaglioneSubagente;
        m_campi->aggiungi(campo, A::Campo);
        soloScaglione(campo);
        m_campi->alFocus(campo, [this, sub] {
            stato(sub ? QStringLiteral(" Scaglione di provvigione assegnato al subagente in anagrafica clienti (Valori "
                                       "ammessi 0-9,N)")
                      : QStringLiteral(" Scaglione di provvigione del cliente da utilizzare (Valori ammessi 0-9,N)"));
        });
    }
    // This signal comes from any change of the index, including those made in proponiAgente, so
    // the brackets follow the choice whoever makes it.
    connect(ui->cmbCalcoloProvv, &QComboBox::currentIndexChanged, this, [this] { cmbCalcoloProvv_Click(); });
    // This one comes only from the user's choice in the list, so an index set while loading or
    // proposing doesn't mark the document as changed.
    connect(ui->cmbCalcoloProvv, &QComboBox::activated, this, [this] { segnaModificato(); });
}

// Closes the agents' fields when the company doesn't manage commissions. It never opens them, so
// with commissions managed their state is left to the other methods.
void frmDocumentiVendita::abilitaAgentiDaParametri()
{
    const ParametriDocumento &p = m_doc->parametri();
    if (!p.gestioneProvvigioni)
        for (QWidget *w : {static_cast<QWidget *>(ui->lblAgente),
                           static_cast<QWidget *>(ui->txtCodAgente),
                           static_cast<QWidget *>(ui->txtRagAgente),
                           static_cast<QWidget *>(ui->lblSubagente),
                           static_cast<QWidget *>(ui->txtCodSubagente),
                           static_cast<QWidget *>(ui->txtRagSubagente),
                           static_cast<QWidget *>(ui->lblCalcoloProvv),
                           static_cast<QWidget *>(ui->cmbCalcoloProvv),
                           static_cast<QWidget *>(ui->lblScaglioneProvv),
                           static_cast<QWidget *>(ui->txtScaglioneProvv),
                           static_cast<QWidget *>(ui->txtScaglioneSubagente)})
            ColoraControlliInattivi(w);
    // Outside the test on purpose of effect: the box is hidden whatever the commission setting.
    ui->txtFlagMezzo->hide();
}

// Brings the agents' part back to its starting state: no subagent, the first way of computing and
// no totals from earlier rows.
void frmDocumentiVendita::azzeraTrasportoAgenti()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodSubagente),
                       static_cast<QWidget *>(ui->lblSubagente),
                       static_cast<QWidget *>(ui->txtScaglioneSubagente)})
        ColoraControlliInattivi(w);
    ui->cmbCalcoloProvv->setCurrentIndex(0);
    // Called directly because the combo sends no signal when its index was already 0, and the
    // brackets would then keep their earlier state.
    cmbCalcoloProvv_Click();
    m_pesiVolumi = {};
}

// The totals are rebuilt from all the rows at each call rather than adjusted, so they can't drift
// when rows are changed or deleted. Call it before reading m_pesiVolumi.
void frmDocumentiVendita::Calcola_Pesi_Volumi()
{
    m_pesiVolumi = CalcolaPesiVolumi(m_doc->righe());
}

namespace {

struct CampoTrasporto
{
    // The defaults describe the carrier, the only one without a kind; campoTrasporto relies on
    // them.
    CodiceTrasporto tipo = CodiceTrasporto::Vettore;
    QString spedizione; // the [Spedizioni] kind; empty for the carrier
};

} // namespace

// Ties a field to the kind of code it holds. The letters must agree with those in the table of
// preparaTrasportoAgenti, or F4 and the check would work on different sorts of code.
static CampoTrasporto campoTrasporto(const Ui::frmDocumentiVendita &ui, const QLineEdit *campo)
{
    if (campo == ui.txtCodAspettoBeni)
        return {CodiceTrasporto::AspettoBeni, QStringLiteral("A")};
    if (campo == ui.txtCodCausale)
        return {CodiceTrasporto::Causale, QStringLiteral("C")};
    if (campo == ui.txtCodPorto)
        return {CodiceTrasporto::Porto, QStringLiteral("P")};
    if (campo == ui.txtCodMezzo)
        return {CodiceTrasporto::Mezzo, QStringLiteral("M")};
    // Whatever isn't one of the four fields above counts as the carrier, so a new coded field
    // needs its own test before this point.
    return {};
}

// The code checked and written as the archive writes it; its description comes with a change.
bool frmDocumentiVendita::validaCodiceTrasporto(QLineEdit *campo)
{
    const CampoTrasporto c = campoTrasporto(*ui, campo);
    // Letters (part of a description) open the lookup with them; its answer is checked here.
    if (ContieneNonCifre(campo->text().trimmed())) {
        // The lookup is built as for F4, so an answer that differs from the typed text marks the
        // document here too.
        ApriRicercaDaCampo(campo,
                           ricercaCheModifica([spedizione = c.spedizione](clsRicerca &r, const QString &t) {
                               return spedizione.isEmpty() ? r.F4Vettori(t, dbTrasporto())
                                                           : r.F4Spedizioni(t, dbTrasporto(), spedizione);
                           }),
                           {});
    }
    // The text is read from the field again, because the lookup above may have replaced it.
    const EsitoCodice e = ValidaCodiceTrasporto(m_db, c.tipo, campo->text(), didascalia());
    // Only a code that is missing from the archive or a failed query refuses the field. An empty
    // code passes, since these data are optional.
    if (e.stato == EsitoCodice::NonTrovato || e.stato == EsitoCodice::Errore)
        return false;
    if (e.stato == EsitoCodice::Trovato)
        m_legame->normalizza(campo->objectName(), e.codice);
    return true;
}

// Works on the code in the header, not on the field's text, so it must run after the accepted code
// has reached the document.
void frmDocumentiVendita::proponiCodiceTrasporto(QLineEdit *campo)
{
    const CampoTrasporto c = campoTrasporto(*ui, campo);
    TestataDocumento &t = m_doc->testata();
    // Pointers to members let one check and one assignment serve all five pairs of code and
    // description. Both are used below without a test, so a new kind must get its case in the
    // switch.
    QString TDoc::*descrizione = nullptr;
    QString TDoc::*codice = nullptr;
    switch (c.tipo) {
    case CodiceTrasporto::AspettoBeni:
        codice = &TDoc::codAspettoBeni;
        descrizione = &TDoc::desAspettoBeni;
        break;
    case CodiceTrasporto::Causale:
        codice = &TDoc::codCausaleTrasporto;
        descrizione = &TDoc::desCausaleTrasporto;
        break;
    case CodiceTrasporto::Porto:
        codice = &TDoc::codPorto;
        descrizione = &TDoc::desPorto;
        break;
    case CodiceTrasporto::Mezzo:
        codice = &TDoc::codMezzo;
        descrizione = &TDoc::desMezzo;
        break;
    case CodiceTrasporto::Vettore:
        codice = &TDoc::codVettore;
        descrizione = &TDoc::ragVettore;
        break;
    }
    const EsitoCodice e = ValidaCodiceTrasporto(m_db, c.tipo, t.*codice, didascalia());
    // An empty code takes its description away, or the old one would stay beside no code. A code
    // not found, or an error, changes nothing in the header.
    if (e.stato == EsitoCodice::Vuoto) {
        (t.*descrizione).clear();
        // The means of transport also carries a number in the header, which must follow the code:
        // 0 without one, else the archive's value rounded to a whole number.
        if (c.tipo == CodiceTrasporto::Mezzo)
            t.mezzoTrasporto = 0;
    } else if (e.stato == EsitoCodice::Trovato) {
        t.*descrizione = e.descrizione;
        if (c.tipo == CodiceTrasporto::Mezzo)
            t.mezzoTrasporto = qRound(e.mezzo);
    }
}

// Checks the agent's or the subagent's field, chosen by the flag, and writes back the accepted
// code. Names and brackets are left to proponiAgente.
bool frmDocumentiVendita::validaAgente(bool subagente)
{
    QLineEdit *campo = subagente ? ui->txtCodSubagente : ui->txtCodAgente;
    // A text that isn't a plain number is taken as part of a name and searched for. The check
    // below then reads the field afresh, so it judges the code chosen.
    if (ContieneNonCifre(campo->text().trimmed()))
        ApriRicercaDaCampo(campo,
                           ricercaCheModifica([](clsRicerca &r, const QString &t) {
                               return r.F4CliFor(t, dbTrasporto(), QStringLiteral("A"));
                           }),
                           {});
    const EsitoCodice e = ValidaAgenteDocumento(m_db, subagente, campo->text(), didascalia());
    switch (e.stato) {
    case EsitoCodice::NonTrovato:
    case EsitoCodice::Errore:
        return false;
    case EsitoCodice::Vuoto:
        // A field judged empty is rewritten as an empty string, so no stray text is left where
        // there is no agent.
        m_legame->normalizza(campo->objectName(), QString());
        break;
    case EsitoCodice::Trovato:
        m_legame->normalizza(campo->objectName(), e.codice);
        break;
    }
    return true;
}

// The agent's name and way of computing commissions, the subagent's name and bracket.
void frmDocumentiVendita::proponiAgente(bool subagente)
{
    TestataDocumento &t = m_doc->testata();
    // References into the header: assigning to them below changes the document itself, and the
    // same lines serve both agents.
    QString &codice = subagente ? t.subagente : t.agente;
    QString &nome = subagente ? t.ragioneSubagente : t.ragioneAgente;
    // As with the transport codes, a code that isn't found or can't be checked leaves name,
    // bracket and combo as they were.
    const EsitoCodice e = ValidaAgenteDocumento(m_db, subagente, codice, didascalia());
    if (e.stato == EsitoCodice::Trovato) {
        codice = e.codice;
        nome = e.descrizione;
        // Index 0 is commission by article, 1 by customer, and setting it updates the brackets
        // through the combo's signal. For a subagent a bracket already there, such as "3", is kept
        // and only an empty one becomes "0".
        if (!subagente)
            ui->cmbCalcoloProvv->setCurrentIndex(e.perArticolo ? 0 : 1);
        else if (t.scaglioneSubagente.trimmed().isEmpty())
            t.scaglioneSubagente = QStringLiteral("0");
    } else if (e.stato == EsitoCodice::Vuoto) {
        codice.clear();
        nome.clear();
        // Without a subagent the bracket goes back to "0" even if it held "3", as it belonged to
        // the one removed. Without an agent the combo returns to its first entry.
        if (subagente)
            t.scaglioneSubagente = QStringLiteral("0");
        else
            ui->cmbCalcoloProvv->setCurrentIndex(0);
    }
}

// Opens the brackets when commissions go by customer and closes them otherwise. It is called by
// the combo's signal and directly by azzeraTrasportoAgenti, and can be repeated without further
// effect.
void frmDocumentiVendita::cmbCalcoloProvv_Click()
{
    const bool perCliente = provvigioniPerCliente();
    const bool sub = m_doc->parametri().gestioneProvvigioniSub;
    const auto applica = [perCliente](QWidget *w) {
        if (perCliente)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    };
    applica(ui->txtScaglioneProvv);
    // When subagents' commissions aren't managed, this bracket isn't touched at all and keeps the
    // state it had.
    if (sub)
        applica(ui->txtScaglioneSubagente);
}

// Depends on the order of the combo's entries: moving them means changing this test and the
// indexes set in proponiAgente and azzeraTrasportoAgenti together.
bool frmDocumentiVendita::provvigioniPerCliente() const
{
    return ui->cmbCalcoloProvv->currentIndex() == 1;
}
