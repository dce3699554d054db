/*
 * Runs the requirements window: a list of bills to produce, each with a quantity and value and
 * unload kinds, is analysed and then printed. Rows reach the list from the entry line, typed by
 * hand or fed by the commitments dialog, and rigaDaCampi is the gate they pass in both cases.
 * Elabora copies the list and the options into the engine, which first prepares the data for this
 * workstation and then prints it. The print choices are read back from the stored settings when
 * the window is built and written when it closes, so the combos must be filled before
 * CaricaOpzioni runs.
 */
#include "production/frmFabbisogno.h"
#include "ui_frmFabbisogno.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ValorizzazioneDiba.h"
#include "production/frmFabbisognoDaImpegni.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

namespace {

// These texts are the names under which the choices are stored. CaricaOpzioni and SalvaOpzioni
// share them, so changing one makes the window lose the value saved under the former name.
const QString ChiaveFabbisognoTipo = QStringLiteral("Tipo fabbisogno stampa fabbisogno");
const QString ChiaveFabbisognoStampa = QStringLiteral("Tipo stampa fabbisogno");
const QString ChiaveFabbisognoSalto = QStringLiteral("Salto pagina cambio distinta fabbisogno");
const QString ChiaveFabbisognoValorizzazione = QStringLiteral("Stampa fabbisogno tipo valorizzazione");
const QString ChiaveFabbisognoScarico = QStringLiteral("Stampa fabbisogno tipo scarico");
const QString ChiaveFabbisognoUsaCS = QStringLiteral("Stampa fabbisogno usa CS se UCA 0");
const QString ChiaveFabbisognoMultideposito = QStringLiteral("Stampa fabbisogno multideposito");

// The order of these texts must follow the six columns declared for m_griglia in the constructor,
// because nothing else ties a text to its heading.
QStringList testiRigaFabbisogno(const RigaFabbisogno &r)
{
    return {r.distinta.codice,
            r.descrizione,
            r.unitaMisura,
            FormattaQuantita(r.distinta.quantita),
            r.testoValorizzazione,
            r.testoScarico};
}

} // namespace

frmFabbisogno::frmFabbisogno(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmFabbisogno>())
    , m_campi(new GestoreCampi(this))
    , m_griglia({{QStringLiteral("Codice P.F."), daTwips(1700), sinistra},
                 {QStringLiteral("Descrizione"), daTwips(3800), sinistra},
                 {QStringLiteral("UM"), daTwips(400), centrato},
                 {QStringLiteral("Quantità"), daTwips(1700), destra},
                 {QStringLiteral("T.Val."), daTwips(1000), sinistra},
                 {QStringLiteral("T.Sca."), daTwips(1000), sinistra}},
                testiRigaFabbisogno)
{
    // The form is laid out on an inner widget, which preparaFinestraMdi then receives together
    // with this window and the toolbar's future owner. The ui pointers are therefore valid only
    // from setupUi onwards, and all the wiring below depends on that.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmFabbisogno"),
                                 QStringLiteral("Fabbisogno/Prelievo"),
                                 contenuto);
    QAction *impegni = aggiungiStrumento(m_barra,
                                         "mnuCaricaDaImpegni",
                                         QStringLiteral("Carica da impegni"),
                                         "document-open",
                                         QStyle::SP_DialogOpenButton);
    // Both commands are given the active field's check, since a toolbar click need not take the
    // focus away from a field whose new text has not been validated yet.
    collegaStrumento(
        this, impegni, [this] { return m_campi->validaCampoAttivo(); }, [this] { CaricaDaImpegni(); });
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    QAction *esci = aggiungiEsci(m_barra, this);
    esci->setToolTip(QStringLiteral("Chiude il form"));
    registraStrumenti(this, {impegni, elabora, esci});

    // Description and unit are filled by the code from the article, so they get the inactive
    // colour that tells them apart from the entry fields.
    for (QLineEdit *w : {ui->txtDescrizioneArticolo, ui->txtUnitaMisura})
        ColoreControlloInattivo(w);
    CollegaDepositiProduzione(*m_campi, this, depositi());
    m_campi->aggiungi(ui->txtCodiceArticolo, GestoreCampi::Aspetto::SalvaValore);
    m_campi->aggiungi(ui->txtDescrizioneCommessa);
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaArticolo(); });
    // The number of decimals comes from the company settings, so the quantity field has to be set
    // up here at run time and not in the form design.
    ui->txtQuantità->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    m_campi->aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->chkMultideposito,
                                                       ui->chkUsaCostoStandardSeUCA0,
                                                       ui->chkEscludiArticoliFittizi,
                                                       ui->chkSaltoPaginaCambioDistinta,
                                                       ui->optPerDistinta,
                                                       ui->optRiepilogati,
                                                       ui->cmbTipoStampa,
                                                       ui->cmbTipoValorizzazione,
                                                       ui->cmbTipoScarico})
        m_campi->aggiungi(w);
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Diba(t, dbAzienda().parametri(), QString());
    });
    CollegaEtichettaF4(ui->lblCodiceArticolo, ui->txtCodiceArticolo);
    // The handler answers true for a key it has used up and false for one it leaves alone. F3 is
    // offered to the deposit fields first and then to the article field, where it opens the bills
    // window on the typed code; from any other field it answers false.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *attivo = m_campi->campoAttivo();
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
            if (DepositiDaF3(this, attivo, depositi()))
                return true;
            if (attivo == ui->txtCodiceArticolo)
                ApriFinestraCollegata(QStringLiteral("frmDistinteBasi"),
                                      this,
                                      ui->txtCodiceArticolo,
                                      QStringLiteral("txtDataCreazione"),
                                      QStringLiteral("txtCodiceDistinta"));
            else
                return false;
            return true;
        }
        // Enter runs the analysis from any field; a focused row button or the list keeps its own.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier
            && !qobject_cast<QAbstractButton *>(focusWidget()) && focusWidget() != ui->vsMovimenti) {
            // Elabora reads the fields directly, so the one still being edited is validated first.
            // If that check fails nothing is run, yet the key still counts as used.
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { variaRiga(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cancellaRiga(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int r) { riprendiRiga(r); });

    // Init_Combo comes first because CaricaOpzioni restores positions by index and tests them
    // against the item count: on an empty combo every saved position would be out of range. The
    // grid must also be connected before a row can be added.
    Init_Combo();
    Init_Griglie();
    CaricaOpzioni();
}

frmFabbisogno::~frmFabbisogno() = default;

// Built again from the form at each call, so no copy of the deposit fields has to be kept in step
// with the ui.
CampiDepositiProduzione frmFabbisogno::depositi() const
{
    return CampiDepositiProduzione::di(*ui);
}

// A window can be shown more than once, so m_aperta limits the first layout and focus to the first
// time; later showings leave the focus where the user had it. The zero timer puts the work off
// until control is back in the event loop, after the show event has been handled.
void frmFabbisogno::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->txtDepositoPF->setFocus(Qt::OtherFocusReason);
    });
}

// The options are saved at each close request, whether or not an analysis was run, and the status
// bar is cleared of the last progress text.
void frmFabbisogno::closeEvent(QCloseEvent *e)
{
    SalvaOpzioni();
    avvisi().barraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

// The order of the print kinds matters: Elabora takes index 1 as the production sheet, and the
// index itself is what SalvaOpzioni stores. Inserting an entry before the others would change the
// meaning of saved values.
void frmFabbisogno::Init_Combo()
{
    ui->cmbTipoStampa->clear();
    ui->cmbTipoStampa->addItems({QStringLiteral("Analisi fabbisogni/prelievi"), QStringLiteral("Scheda di produzione")});
    RiempiCombiForzatura(ui->cmbTipoValorizzazione, ui->cmbTipoScarico);
    ui->cmbTipoStampa->setCurrentIndex(0);
}

void frmFabbisogno::Init_Griglie()
{
    m_griglia.collega(ui->vsMovimenti);
    m_griglia.svuota();
}

// Resets the job description, the print grouping and the list. The deposits, the combos and the
// entry line are left as they are; the entry line has its own reset.
void frmFabbisogno::Azzera_Campi()
{
    ui->txtDescrizioneCommessa->clear();
    ui->optPerDistinta->setChecked(true);
    m_griglia.svuota();
}

// Clears the article and the quantity but not the two kind combos, so a value or unload kind
// chosen once carries over to the next rows entered.
void frmFabbisogno::Azzera_Campi_Inserimento()
{
    ui->txtCodiceArticolo->clear();
    ui->txtDescrizioneArticolo->clear();
    ui->txtUnitaMisura->clear();
    ui->txtQuantità->setText(QString());
}

void frmFabbisogno::CaricaOpzioni()
{
    // A stored position is used only if the combo still has it. With two items, a saved \"1\"
    // selects the second, while \"7\", a negative number or text that is not a number falls back
    // to the first.
    const auto posizione = [](QComboBox *c, const QString &chiave) {
        const int p = LeggiRiferimento(chiave, QStringLiteral("0")).toInt();
        c->setCurrentIndex(p >= 0 && p < c->count() ? p : 0);
    };
    // Only \"S\" means one print per bill; any other stored text, such as the \"R\" written by
    // SalvaOpzioni, selects the summarised print. Both buttons are set so that the pair agrees.
    const bool perDistinta = LeggiRiferimento(ChiaveFabbisognoTipo).trimmed() == QLatin1String("S");
    ui->optPerDistinta->setChecked(perDistinta);
    ui->optRiepilogati->setChecked(!perDistinta);
    posizione(ui->cmbTipoStampa, ChiaveFabbisognoStampa);
    posizione(ui->cmbTipoValorizzazione, ChiaveFabbisognoValorizzazione);
    posizione(ui->cmbTipoScarico, ChiaveFabbisognoScarico);
    const auto segno = [](QCheckBox *c, const QString &chiave) {
        c->setChecked(LeggiRiferimento(chiave, QStringLiteral("0")).trimmed() == QLatin1String("1"));
    };
    segno(ui->chkSaltoPaginaCambioDistinta, ChiaveFabbisognoSalto);
    segno(ui->chkUsaCostoStandardSeUCA0, ChiaveFabbisognoUsaCS);
    segno(ui->chkMultideposito, ChiaveFabbisognoMultideposito);
}

// Writes the values in the form CaricaOpzioni expects: \"S\" or \"R\" for the grouping, combo
// positions as numbers, check boxes as \"1\" or \"0\". The write results are discarded, so a
// failed write does not hold up the closing.
void frmFabbisogno::SalvaOpzioni()
{
    const auto bit = [](const QCheckBox *c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    (void) ScriviRiferimento(ChiaveFabbisognoTipo,
                             ui->optPerDistinta->isChecked() ? QStringLiteral("S") : QStringLiteral("R"));
    (void) ScriviRiferimento(ChiaveFabbisognoStampa, QString::number(ui->cmbTipoStampa->currentIndex()));
    (void) ScriviRiferimento(ChiaveFabbisognoSalto, bit(ui->chkSaltoPaginaCambioDistinta));
    (void) ScriviRiferimento(ChiaveFabbisognoValorizzazione, QString::number(ui->cmbTipoValorizzazione->currentIndex()));
    (void) ScriviRiferimento(ChiaveFabbisognoScarico, QString::number(ui->cmbTipoScarico->currentIndex()));
    (void) ScriviRiferimento(ChiaveFabbisognoUsaCS, bit(ui->chkUsaCostoStandardSeUCA0));
    (void) ScriviRiferimento(ChiaveFabbisognoMultideposito, bit(ui->chkMultideposito));
}

// Gives true when the field may be left. While a lookup is in progress it accepts at once, without
// touching the text or showing a message.
bool frmFabbisogno::validaArticolo()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // The conversion may rewrite the field, so the code is read only afterwards.
    ConvertiBarcodeCampo(ui->txtCodiceArticolo);
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    // An empty code is accepted here so that the user can leave the field; it is refused later by
    // rigaDaCampi, when a row is really wanted. The texts of the former article are removed with
    // it.
    if (codice.isEmpty()) {
        ui->txtDescrizioneArticolo->clear();
        ui->txtUnitaMisura->clear();
        return true;
    }
    if (!EsisteArticolo(dbAzienda(), codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice non in archivio."), windowTitle() + QStringLiteral(" - Codice articolo"));
        return false;
    }
    ui->txtDescrizioneArticolo->setText(GetDescrizioneArticolo(dbAzienda(), codice));
    ui->txtUnitaMisura->setText(GetUnitaMisura(dbAzienda(), codice));
    return true;
}

// Builds a list row from the entry line, or gives nothing after signalling the reason. It reads
// the article's description and unit from the archive again and does not rely on the display
// fields, which the commitments loop does not fill itself.
std::optional<RigaFabbisogno> frmFabbisogno::rigaDaCampi()
{
    const QString codice = ui->txtCodiceArticolo->text().trimmed().toUpper();
    if (codice.isEmpty()) {
        // During the handover from commitments no field is passed to the warning, in keeping with
        // the rule that the entry then leaves the focus alone.
        AvvisoRiga(QStringLiteral("Campo obbligatorio."),
                   windowTitle(),
                   m_caricaDaImpegni ? nullptr : ui->txtCodiceArticolo);
        return std::nullopt;
    }
    // These three codes are refused with a beep only. The comparison uses the upper-case copy, so
    // \"-d\" is stopped like \"-D\", while the row keeps the code with the case in which it was
    // typed.
    if (codice == QLatin1String("-D") || codice == QLatin1String("-M") || codice == QLatin1String("-F")) {
        avvisi().beep();
        return std::nullopt;
    }
    const double quantita = NumNullToZero(ui->txtQuantità->Text());
    if (quantita == 0) {
        AvvisoRiga(QStringLiteral("Introdurre la quantità da produrre."),
                   windowTitle(),
                   m_caricaDaImpegni ? nullptr : ui->txtQuantità);
        return std::nullopt;
    }
    RigaFabbisogno r;
    r.distinta.codice = ui->txtCodiceArticolo->text().trimmed();
    r.distinta.quantita = quantita;
    // The kinds are kept twice: the item data is what the analysis receives, the visible text is
    // what the list shows and what riprendiRiga later uses to select the same item again.
    r.distinta.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    r.distinta.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    r.descrizione = GetDescrizioneArticolo(dbAzienda(), r.distinta.codice);
    r.unitaMisura = GetUnitaMisura(dbAzienda(), r.distinta.codice);
    r.testoValorizzazione = ui->cmbTipoValorizzazione->currentText();
    r.testoScarico = ui->cmbTipoScarico->currentText();
    return r;
}

// If the row is refused the entry line stays filled, so that it can be corrected. The focus goes
// back to the article only for typed rows.
void frmFabbisogno::cmdIns_Click()
{
    const auto r = rigaDaCampi();
    if (!r)
        return;
    m_griglia.inserisci(*r);
    Azzera_Campi_Inserimento();
    if (!m_caricaDaImpegni)
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

void frmFabbisogno::CaricaDaImpegni()
{
    // The dialog object outlives exec, so its rows and kinds can still be read after it has
    // closed. The flag is set here and reset on the single way out below, because a flag left on
    // would stop later typed rows from moving the focus.
    frmFabbisognoDaImpegni d(this);
    m_caricaDaImpegni = true;
    d.exec();
    // Each commitment row goes through the entry line and its checks, as if typed.
    if (d.premutoOk) {
        for (const auto &r : d.righe()) {
            ui->txtCodiceArticolo->setText(r.articolo);
            ui->txtQuantità->setText(FormattaQuantita(r.quantita));
            (void) SelezionaCodice(ui->cmbTipoValorizzazione, d.tipoValorizzazione());
            (void) SelezionaCodice(ui->cmbTipoScarico, d.tipoScarico());
            cmdIns_Click();
        }
        // A job description already typed is replaced only when the dialog supplies one. The
        // cursor goes to the start so that a long text shows its beginning.
        if (!d.descrizioneCommessa().isEmpty()) {
            ui->txtDescrizioneCommessa->setText(d.descrizioneCommessa());
            ui->txtDescrizioneCommessa->setCursorPosition(0);
        }
        // A commitment row that was refused leaves its code and quantity in the entry line, since
        // cmdIns_Click clears only after an insertion. This removes what the last one may have
        // left.
        Azzera_Campi_Inserimento();
    }
    m_caricaDaImpegni = false;
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// The new values pass the same checks as an insertion. When the list has no row to replace, a beep
// is given and the entry line is kept, so nothing typed is lost.
void frmFabbisogno::variaRiga()
{
    const auto r = rigaDaCampi();
    if (!r)
        return;
    if (!m_griglia.sostituisci(*r)) {
        avvisi().beep();
        return;
    }
    Azzera_Campi_Inserimento();
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

void frmFabbisogno::cancellaRiga()
{
    (void) m_griglia.cancella();
}

// Brings a double-clicked row back into the entry line; variaRiga is what later writes the changed
// values to the list. The combos are selected by their visible text, which is why the row carries
// it.
void frmFabbisogno::riprendiRiga(int riga)
{
    const auto r = m_griglia.daCopiare(riga);
    if (!r) {
        avvisi().beep();
        return;
    }
    ui->txtCodiceArticolo->setText(r->distinta.codice);
    ui->txtDescrizioneArticolo->setText(r->descrizione);
    ui->txtQuantità->setText(FormattaQuantita(r->distinta.quantita));
    ui->cmbTipoValorizzazione->setCurrentText(r->testoValorizzazione);
    ui->cmbTipoScarico->setCurrentText(r->testoScarico);
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
}

// Collects only what changes the calculation. The choices that affect the printed page alone go
// into StampaFabbisogni in Elabora.
OpzioniAnalisiFabbisogni frmFabbisogno::opzioni() const
{
    OpzioniAnalisiFabbisogni o;
    o.depositoProdottiFiniti = ui->txtDepositoPF->text().trimmed();
    o.depositoComponenti = ui->txtDepositoC->text().trimmed();
    o.riepilogata = ui->optRiepilogati->isChecked();
    o.multideposito = ui->chkMultideposito->isChecked();
    o.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    o.escludiFittizi = ui->chkEscludiArticoliFittizi->isChecked();
    return o;
}

// The checks run from deposits to list and stop at the first one that fails, with the field
// concerned handed to the warning. AvvisoRiga returns nothing, so it can be used directly in the
// return statement.
void frmFabbisogno::Elabora()
{
    const QString obbligatorio = QStringLiteral("Campo obbligatorio.");
    if (ui->txtDepositoPF->text().trimmed().isEmpty())
        return AvvisoRiga(obbligatorio, windowTitle(), ui->txtDepositoPF);
    if (ui->txtDepositoC->text().trimmed().isEmpty())
        return AvvisoRiga(obbligatorio, windowTitle(), ui->txtDepositoC);
    if (m_griglia.conta() == 0)
        return AvvisoRiga(QStringLiteral("Indicare almeno un codice diba da produrre."),
                          windowTitle(),
                          ui->txtCodiceArticolo);
    // The engine needs the bills without the texts that serve the list, so only that part of each
    // row is copied.
    QList<DistintaDaAnalizzare> distinte;
    for (const auto &r : m_griglia.righe())
        distinte << r.distinta;
    const OpzioniAnalisiFabbisogni o = opzioni();
    StampaFabbisogni s;
    s.produzione = ui->cmbTipoStampa->currentIndex() == 1;
    s.saltoPagina = ui->chkSaltoPaginaCambioDistinta->isChecked();
    s.descrizioneCommessa = ui->txtDescrizioneCommessa->text();
    avvisi().cursoreAttesa(true);
    AnalisiFabbisogni analisi(dbAzienda());
    const QString postazione = Sessione::corrente().IdPostazione;
    // The data is made under the workstation id, and Stampa below is given the same id and
    // options, so both steps must keep using the same values. The callback only passes progress
    // texts to the status bar.
    auto e = analisi.MakeDatiFabbisogno(postazione, distinte, o, [](const QString &t) {
        avvisi().barraStato(t);
        return true;
    });
    avvisi().barraStato(QStringLiteral("Pronto"));
    avvisi().cursoreAttesa(false);
    // Printing starts only if the data was made, and its outcome replaces the first one, so the
    // single test below reports a failure of either step. Outcomes other than a failure end
    // without a message.
    if (e.fatto())
        e = analisi.Stampa(postazione, o, s, this);
    if (e.stato == EsitoDistinte::Stato::Fallito) {
        avvisi().beep();
        mostraAvviso(e.motivo, windowTitle());
    }
}
