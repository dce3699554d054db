/*
 * Edits the company's own record, which is spread over two tables read and written by the Azienda
 * engine. The constructor builds the tool bar and the scrolled form, fills the lists, connects the
 * change tracking and only then loads both records. Edits raise m_modificato, while m_caricamento
 * keeps the loading itself from doing so. Enter and the save tool go through ValidateControls and
 * Ok; closing runs the same checks from closeEvent. One token, taken before the first read,
 * accompanies every load and save.
 */
#include "shell/frmAzienda.h"
#include "ui_frmAzienda.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Programmi.h"
#include "core/FunzioniCampo.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/ui/EscChiude.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "shell/Azienda.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("Anagrafica azienda");
// Shown in the birth date field when no valid date is stored.
const QString DataVuota = QStringLiteral("__/__/____");

// The position in this list is the stored value of IndTipoSoggettoFE, so entries may be added at
// the end but not reordered. tipoSoggettoCambiato also relies on positions 1 and 2.
const QStringList TipiSoggettoFE = {
    QStringLiteral("Non definito"),
    QStringLiteral("Ente Pubblico"),
    QStringLiteral("Sogg. con cod.SDI"),
    QStringLiteral("Sogg. con PEC"),
    QStringLiteral("Sogg. esonerato obbligo FE"),
};

// The leading digit equals the position: loading uses the stored number as an index, saving takes
// the first character of the text. Both must stay in step, with no gaps in the numbering.
const QStringList Stati = {
    QStringLiteral("0 - Non definito"),
    QStringLiteral("1 - Soggetto in normale attività"),
    QStringLiteral("2 - Soggetto in liquidazione per cessazione di attività"),
    QStringLiteral("3 - Soggetto in fallimento o in liquidazione coatta amministrativa"),
    QStringLiteral("4 - Soggetto estinto"),
};

// Same rule as Stati: one leading digit equal to the position, which is why the undefined entry 4
// has to keep its place.
const QStringList Situazioni = {
    QStringLiteral("0 - Non definito"),
    QStringLiteral("1 - Periodo d’imposta in cui ha avuto inizio la liquidazione per cessazione di attività per "
                   "fallimento o per liquidazione coatta amministrativa"),
    QStringLiteral(
        "2 - Periodo d’imposta successivo a quello di dichiarazione di fallimento o di messa in liquidazione"),
    QStringLiteral("3 - Periodo d’imposta in cui ha avuto termine la liquidazione per cessazione di attività, per "
                   "fallimento o per liquidazione coatta amministrativa"),
    QStringLiteral("4 - Non definito"),
    QStringLiteral("5 - Periodo d’imposta in cui è avvenuta la trasformazione da società soggetta ad IRES in società "
                   "non soggetta ad IRES o viceversa"),
    QStringLiteral("6 - Periodo normale d’imposta"),
};

// The first four characters are the stored code, as in "RF01"; loading looks for them and saving
// cuts them off the chosen text, so each entry must begin with exactly four.
const QStringList RegimiFiscali = {
    QStringLiteral("RF00 - Non definito"),
    QStringLiteral("RF01 - Ordinario"),
    QStringLiteral("RF02 - Contribuenti minimi (art.1, c.96-117, L. 244/07)"),
    QStringLiteral("RF03 - Nuove iniziative produttive (art.13, L. 388/00)"),
    QStringLiteral("RF04 - Agricoltura e attività connesse e pesca (artt.34 e 34-bis, DPR 633/72)"),
    QStringLiteral("RF05 - Vendita sali e tabacchi (art.74, c.1, DPR. 633/72)"),
    QStringLiteral("RF06 - Commercio fiammiferi (art.74, c.1, DPR 633/72)"),
    QStringLiteral("RF07 - Editoria (art.74, c.1, DPR 633/72)"),
    QStringLiteral("RF08 - Gestione servizi telefonia pubblica (art.74, c.1, DPR 633/72)"),
    QStringLiteral("RF09 - Rivendita documenti di trasporto pubblico e di sosta (art.74, c.1, DPR 633/72)"),
    QStringLiteral("RF10 - Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72 "
                   "(art.74, c.6, DPR 633/72)"),
    QStringLiteral("RF11 - Agenzie viaggi e turismo (art.74-ter, DPR 633/72)"),
    QStringLiteral("RF12 - Agriturismo (art.5, c.2, L. 413/91)"),
    QStringLiteral("RF13 - Vendite a domicilio (art.25-bis, c.6, DPR 600/73)"),
    QStringLiteral("RF14 - Rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione (art.36, DL 41/95)"),
    QStringLiteral("RF15 - Agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione (art.40-bis, "
                   "DL 41/95)"),
    QStringLiteral("RF16 - IVA per cassa P.A. (art.6, c.5, DPR 633/72)"),
    QStringLiteral("RF17 - IVA per cassa soggetti con vol. d’affari inferiore ad euro 200.000 (art.7, DL 185/2008)"),
    QStringLiteral("RF18 - Altro"),
    QStringLiteral("RF19 - Regime forfettario (art.1, c.54-89, L. 190/2014)"),
    QStringLiteral("RF20 - Regime transfrontaliero di Franchigia IVA (Direttiva UE 2020/285)"),
};

// Legal natures of the withholding-tax return (table SB).
const QStringList NatureGiuridiche = {
    QStringLiteral("00 - Non definito"),
    QStringLiteral("01 - Società in accomandita per azioni"),
    QStringLiteral("02 - Società a responsabilità limitata"),
    QStringLiteral("03 - Società per azioni"),
    QStringLiteral("04 - Società cooperative e loro consorzi iscritti nell'Albo nazionale delle società cooperative"),
    QStringLiteral("05 - Altre società cooperative"),
    QStringLiteral("06 - Mutue assicuratrici"),
    QStringLiteral("07 - Consorzi con personalità giuridica"),
    QStringLiteral("08 - Associazioni riconosciute"),
    QStringLiteral("09 - Fondazioni"),
    QStringLiteral("10 - Altri enti ed istituti con personalità giuridica"),
    QStringLiteral("11 - Consorzi senza personalità giuridica"),
    QStringLiteral("12 - Associazioni non riconosciute e comitati"),
    QStringLiteral("13 - Altre organizzazioni di persone o di beni senza personalità giuridica"),
    QStringLiteral("14 - Enti pubblici economici"),
    QStringLiteral("15 - Enti pubblici non economici"),
    QStringLiteral("16 - Casse mutue e fondi di previdenza, assistenza, pensioni o simili"),
    QStringLiteral("17 - Opere pie e società di mutuo soccorso"),
    QStringLiteral("18 - Enti ospedalieri"),
    QStringLiteral("19 - Enti ed istituti di previdenza e di assistenza sociale"),
    QStringLiteral("20 - Aziende autonome di cura, soggiorno e turismo"),
    QStringLiteral("21 - Aziende regionali, provinciali, comunali e loro consorzi"),
    QStringLiteral(
        "22 - Società, organizzazioni ed enti costituiti all'estero con sede o oggetto principale in Italia"),
    QStringLiteral("23 - Società semplici, irregolari e di fatto"),
    QStringLiteral("24 - Società in nome collettivo"),
    QStringLiteral("25 - Società in accomandita semplice"),
    QStringLiteral("26 - Società di armamento"),
    QStringLiteral("27 - Associazioni fra artisti e professionisti"),
    QStringLiteral("28 - Aziende coniugali"),
    QStringLiteral("29 - Gruppi europei di interesse economico"),
    QStringLiteral("30 - Soggetti non residenti - Società semplici, irregolari e di fatto"),
    QStringLiteral("31 - Soggetti non residenti - Società in nome collettivo"),
    QStringLiteral("32 - Soggetti non residenti - Società in accomandita semplice"),
    QStringLiteral("33 - Soggetti non residenti - Società di armamento"),
    QStringLiteral("34 - Soggetti non residenti - Associazioni fra professionisti"),
    QStringLiteral("35 - Soggetti non residenti - Società in accomandita per azioni"),
    QStringLiteral("36 - Soggetti non residenti - Società a responsabilità limitata"),
    QStringLiteral("37 - Soggetti non residenti - Società per azioni"),
    QStringLiteral("38 - Soggetti non residenti - Consorzi"),
    QStringLiteral("39 - Soggetti non residenti - Altri enti ed istituti"),
    QStringLiteral("40 - Soggetti non residenti - Associazioni riconosciute, non riconosciute e di fatto"),
    QStringLiteral("41 - Soggetti non residenti - Fondazioni"),
    QStringLiteral("42 - Soggetti non residenti - Opere pie e società di mutuo soccorso"),
    QStringLiteral("43 - Soggetti non residenti - Altre organizzazioni di persone e di beni"),
    QStringLiteral("50 - Società per azioni, aziende speciali e consorzi degli enti locali"),
    QStringLiteral("51 - Condomini"),
    QStringLiteral("52 - Imprese individuali artigiane"),
    QStringLiteral("53 - Imprese individuali commerciali"),
    QStringLiteral("54 - Imprese individuali agricole"),
    QStringLiteral("55 - Lavoratori autonomi - Professionisti"),
    QStringLiteral("56 - Altre persone fisiche"),
    QStringLiteral("90 - Organi ed amministrazioni dello stato, comuni, province, regioni, consorzi tra enti "
                   "locali,gestori di demani collettivi, comunità montane"),
};

} // namespace

// The engine is tied to the database that is current in the session when the window opens. The
// order of the steps at the end of this constructor matters: lists, connections, loading, then the
// clearing of m_modificato.
frmAzienda::frmAzienda(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmAzienda>())
    , m_motore(std::make_unique<Azienda>(Sessione::corrente().database(), Caption))
{
    setObjectName(QStringLiteral("frmAzienda"));
    setProperty("finestraCorvella", true);
    setWindowTitle(Caption);
    // The window deletes itself once closed, so whoever holds a pointer to it must not use it
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(m_barra, "mnuSalva", QStringLiteral("Sa&lva"), "document-save-symbolic");
    salva->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout->addWidget(m_barra);
    auto *vsSfondo = new QScrollArea(this);
    vsSfondo->setObjectName(QStringLiteral("vsSfondo"));
    vsSfondo->setWidgetResizable(true);
    auto *sfondo = new QWidget;
    ui->setupUi(sfondo);
    vsSfondo->setWidget(sfondo);
    layout->addWidget(vsSfondo);

    m_campi = new GestoreCampi(this);
    // Every input control is registered with m_campi and watched by eventFilter. Registration
    // matters later too: the status bar hints and the greying of fields apply only to widgets that
    // m_campi contains. The amount and the date are entered with Aspetto::Proprio, all the others
    // with Aspetto::Campo.
    for (QWidget *w : controlliForm(sfondo)) {
        const bool proprio = w == ui->txtCapitaleSociale || w == ui->txtDataNascita;
        m_campi->aggiungi(w, proprio ? GestoreCampi::Aspetto::Proprio : GestoreCampi::Aspetto::Campo);
        w->installEventFilter(this);
    }
    // The description is derived from the code and is not among the saved values, so the focus
    // skips it.
    ui->txtDescrizioneNazione->setFocusPolicy(Qt::NoFocus);
    // The same number of decimals is used when the stored amount is formatted in Localizza_Record.
    ui->txtCapitaleSociale->setDecimali(Sessione::corrente().azienda.DecimaliImporti);
    m_campi->allUscita(ui->txtProvinciaREA,
                       [this] { ui->txtProvinciaREA->setText(ui->txtProvinciaREA->text().toUpper()); });
    m_campi->allUscita(ui->txtCodiceUnivocoFE,
                       [this] { ui->txtCodiceUnivocoFE->setText(ui->txtCodiceUnivocoFE->text().trimmed().toUpper()); });
    m_campi->allUscita(ui->txtRagioneSociale, [] { MessaggioBarraStato(); });
    m_campi->validazione(ui->txtCodiceNazione, [this] { return validaNazione(); });
    CollegaF4(*m_campi, ui->txtCodiceNazione, [](clsRicerca &r, const QString &testo) {
        return r.F4Nazioni(testo, Sessione::corrente().database().parametri());
    });
    // Keys for the whole window: returning true marks the key as handled, false lets it go on to
    // the field.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // F3 opens the linked window only while the country code is the active field; elsewhere
        // the key passes on.
        if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier
            && m_campi->campoAttivo() == ui->txtCodiceNazione) {
            ApriFinestraCollegata(QStringLiteral("frmNazioni"),
                                  this,
                                  ui->txtCodiceNazione,
                                  QStringLiteral("txtDescrizioneNazione"),
                                  QStringLiteral("txtCodiceNazione"));
            return true;
        }
        // Enter saves from whichever field is active. The key is consumed even when the validation
        // fails, so it does not reach the field as well.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (ValidateControls())
                (void) Ok();
            return true;
        }
        return false;
    });
    escChiude(this, [this] { chiudi(); });
    ui->lblNazione->installEventFilter(this);

    connect(salva, &QAction::triggered, this, [this] {
        // Remembered before saving, because messages and checks can move the focus.
        QWidget *attivo = m_campi->campoAttivo();
        if (ValidateControls())
            (void) Ok();
        // Gives the focus back to the field in use. When a required field has failed, the zero
        // timer started in Verifica_campi_obbligatori fires after this and takes the focus to that
        // field instead. The save may also have disabled the field, hence the test.
        if (attivo && attivo->isEnabled())
            attivo->setFocus();
    });
    connect(esci, &QAction::triggered, this, &frmAzienda::chiudi);
    connect(ui->cmdEmail, &QPushButton::clicked, this, [this] {
        const QString a = ui->txtEmail->text().trimmed();
        if (!a.isEmpty())
            ApriMailTo(a);
    });
    connect(ui->cmdWeb, &QPushButton::clicked, this, [this] {
        const QString a = ui->txtWeb->text().trimmed();
        if (!a.isEmpty())
            QDesktopServices::openUrl(QUrl::fromUserInput(a));
    });

    ImpostaScorciatoieMenu(m_barra);
    // Must precede both loads: the engine receives this token with the reads and again with the
    // saves.
    m_token = NuovoTokenFinestra(Sessione::corrente().database());
    // Runs before the connections below, so that filling the lists triggers none of the handlers.
    Init_Controlli();
    connect(ui->cmbTipoAzienda, &QComboBox::currentIndexChanged, this, &frmAzienda::tipoAziendaCambiato);
    connect(ui->cmbTipoSoggettoFE, &QComboBox::currentIndexChanged, this, &frmAzienda::tipoSoggettoCambiato);
    collegaVariazioni();
    Localizza_Record();
    Localizza_Record_Coge();
    // Called explicitly because a combo box sends no signal when the index does not change: a
    // company stored as type 0 would otherwise open with the personal fields still enabled.
    tipoAziendaCambiato();
    tipoSoggettoCambiato();
    // Last of the loading steps, since tipoAziendaCambiato has just raised the flag outside a
    // load.
    m_modificato = false;
    resize(760, 600);
    ui->txtRagioneSociale->setFocus();
}

// Inside the MDI area the frame around the form has to close, not just the form; Qt's sub-window
// closes its inner widget first, so closeEvent can still refuse. Without such a parent the form
// closes by itself.
void frmAzienda::chiudi()
{
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sotto->close();
    else
        close();
}

// Placed here because the members held by unique_ptr need the complete types Ui::frmAzienda and
// Azienda to be destroyed.
frmAzienda::~frmAzienda() = default;

QString frmAzienda::didascalia() const
{
    return Caption;
}

QAction *frmAzienda::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// Fills the combo boxes from the constant lists and leaves each on its first entry, which is what
// the user sees when no record is found.
void frmAzienda::Init_Controlli()
{
    const QList<std::pair<QComboBox *, const QStringList *>> liste = {
        {ui->cmbTipoSoggettoFE, &TipiSoggettoFE},
        {ui->cmbStato, &Stati},
        {ui->cmbSituazione, &Situazioni},
        {ui->cmbRegimeFiscale, &RegimiFiscali},
        {ui->cmbNaturaGiuridica, &NatureGiuridiche},
    };
    ui->cmbTipoAzienda->clear();
    ui->cmbTipoAzienda->addItems({QStringLiteral("Società"), QStringLiteral("Persona fisica")});
    ui->cmbTipoAzienda->setCurrentIndex(0);
    for (const auto &[c, voci] : liste) {
        c->clear();
        c->addItems(*voci);
        c->setCurrentIndex(0);
    }
}

// Connects each kind of control to one handler that marks the form as modified. A new type of
// control needs a branch of its own here, or its edits would not be noticed when the window
// closes.
void frmAzienda::collegaVariazioni()
{
    // Loading writes to the same controls, so changes made while m_caricamento is set do not count
    // as edits.
    auto segna = [this] {
        if (!m_caricamento)
            m_modificato = true;
    };
    // The search starts two parents above txtRagioneSociale; moving that field to another
    // container changes which controls are found.
    for (QWidget *w : controlliForm(ui->txtRagioneSociale->parentWidget()->parentWidget())) {
        if (auto *l = qobject_cast<QLineEdit *>(w))
            connect(l, &QLineEdit::textChanged, this, segna);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            connect(c, &QComboBox::currentIndexChanged, this, segna);
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && b->isCheckable())
            connect(b, &QAbstractButton::toggled, this, segna);
    }
    // These two fields also report changes of value through signals of their own.
    connect(ui->txtCapitaleSociale, &BoxNumerico::ValoreCambiato, this, segna);
    connect(ui->txtDataNascita, &TextBoxDate::ValoreCambiato, this, segna);
}

// Selects the entry whose first characters equal the value, ignoring case. With length 2, "52"
// finds "52 - Imprese individuali artigiane", which stands at index 46 because the codes jump from
// 43 to 50; the code cannot serve as an index. An empty, unknown or shorter value leaves the first
// entry selected.
void frmAzienda::scegliPerPrefisso(QComboBox *c, const QString &valore, int lunghezza)
{
    c->setCurrentIndex(0);
    const QString v = valore.toUpper();
    for (int i = 0; i < c->count(); ++i) {
        if (c->itemText(i).left(lunghezza).toUpper() == v) {
            c->setCurrentIndex(i);
            return;
        }
    }
}

// Shows the first table's record. An empty map, when there is no record to show, leaves the
// controls as Init_Controlli and the form set them.
void frmAzienda::Localizza_Record()
{
    // Two flags go up for the whole load, one for the session and one for this form. Both are
    // lowered at the end, so an early return added in between would leave them set and later edits
    // would go unnoticed.
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    m_caricamento = true;
    const QVariantMap r = m_motore->Localizza_Record(m_token);
    if (!r.isEmpty()) {
        const QList<std::pair<QLineEdit *, const char *>> testi = {
            {ui->txtRagioneSociale, "Ragione Sociale"},
            {ui->txtRappresentanteAzienda, "Rappresentante Azienda"},
            {ui->txtCodiceNazione, "Codice Nazione"},
            {ui->txtIndirizzo, "Indirizzo"},
            {ui->txtCitta, "Citta"},
            {ui->txtProvincia, "Provincia"},
            {ui->txtCap, "Cap"},
            {ui->txtCodiceFiscale, "Codice Fiscale"},
            {ui->txtPartitaIva, "Partita Iva"},
            {ui->txtTelefono, "Telefono"},
            {ui->txtFax, "Fax"},
            {ui->txtNote, "NOTE"},
            {ui->txtEmail, "E-mail"},
            {ui->txtWeb, "Sito Web"},
            {ui->txtCodiceUnivocoFE, "CodiceUnivocoFE"},
            {ui->txtPEC, "PEC"},
        };
        for (const auto &[campo, colonna] : testi)
            mostraTestoIntero(campo, r.value(QString::fromUtf8(colonna)).toString());
        // The twelve fields txtDatiFiscali0 to txtDatiFiscali11 match columns 14 to 25 of
        // colonneAzienda by position. Changing that list means changing the offset here and in
        // valoriAzienda.
        for (int i = 0; i < 12; ++i)
            mostraTestoIntero(findChild<QLineEdit *>(QStringLiteral("txtDatiFiscali%1").arg(i)),
                              r.value(Azienda::colonneAzienda().at(14 + i)).toString());
        ui->txtCapitaleSociale->setText(FormattaNumero(NumNullToZero(r.value(QStringLiteral("Capitale Sociale"))),
                                                       Sessione::corrente().azienda.DecimaliImporti));
        // Null counts as 0, and a number outside the list, such as 5 or -1, selects the first
        // entry.
        const int tipo = int(NumNullToZero(r.value(QStringLiteral("IndTipoSoggettoFE"))));
        ui->cmbTipoSoggettoFE->setCurrentIndex(tipo >= 0 && tipo < TipiSoggettoFE.size() ? tipo : 0);
        // Needed even when the index has not changed, as no signal would then update the recipient
        // code field.
        tipoSoggettoCambiato();
        const QString codice = ui->txtCodiceNazione->text().trimmed().toUpper();
        ui->txtCodiceNazione->setText(codice);
        // An empty code is not looked up. An unknown one merely leaves the description blank:
        // loading shows no message, unlike validaNazione.
        const auto des = codice.isEmpty() ? std::optional<QString>(QString()) : m_motore->descrizioneNazione(codice);
        ui->txtDescrizioneNazione->setText(des.value_or(QString()));
    }
    m_caricamento = false;
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
}

// Shows the second table's record, with the same flags and the same treatment of an empty map as
// Localizza_Record.
void frmAzienda::Localizza_Record_Coge()
{
    Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    m_caricamento = true;
    const QVariantMap r = m_motore->Localizza_Record_Coge(m_token);
    if (!r.isEmpty()) {
        // This column is handled as text, so it is trimmed before becoming a number. Only 1
        // selects the natural person; Null and other values mean a company.
        const int tipo = int(NumNullToZero(r.value(QStringLiteral("IndPersonaFisica")).toString().trimmed()));
        ui->cmbTipoAzienda->setCurrentIndex(tipo == 1 ? 1 : 0);
        mostraTestoIntero(ui->txtNome, r.value(QStringLiteral("Nome")).toString());
        mostraTestoIntero(ui->txtCognome, r.value(QStringLiteral("Cognome")).toString());
        // A Null or unreadable date becomes an invalid QDate and is shown as the empty mask.
        const QDate nascita = DataDaValore(r.value(QStringLiteral("DataDiNascita")));
        ui->txtDataNascita->setText(nascita.isValid() ? nascita.toString(QStringLiteral("dd/MM/yyyy")) : DataVuota);
        // Only "0" selects optF; every other value, Null included, selects optM. valoriCoge writes
        // the same two codes back.
        const QVariant sesso = r.value(QStringLiteral("Sesso"));
        (sesso.toString() == QStringLiteral("0") ? ui->optF : ui->optM)->setChecked(true);
        mostraTestoIntero(ui->txtLocalitàNascita, r.value(QStringLiteral("LuogoDiNascita")).toString());
        mostraTestoIntero(ui->txtProvinciaNascita, r.value(QStringLiteral("ProvinciaDiNascita")).toString());
        scegliPerPrefisso(ui->cmbNaturaGiuridica, r.value(QStringLiteral("NaturaGiuridica")).toString(), 2);
        ui->chkObbligoIscrizioneREA->setChecked(NumNullToZero(r.value(QStringLiteral("ObbligoIscrizioneREA"))) != 0);
        mostraTestoIntero(ui->txtProvinciaREA, r.value(QStringLiteral("ProvinciaREA")).toString());
        mostraTestoIntero(ui->txtNumeroIscrizioneREA, r.value(QStringLiteral("NumeroIscrizioneREA")).toString());
        ui->chkSocioUnico->setChecked(NumNullToZero(r.value(QStringLiteral("SocioUnico"))) != 0);
        // The default applies when the column is missing from the map; the range check then covers
        // unexpected numbers, as with the situation below.
        const int stato = int(NumNullToZero(r.value(QStringLiteral("StatoSocieta"), QStringLiteral("0"))));
        ui->cmbStato->setCurrentIndex(stato >= 0 && stato < Stati.size() ? stato : 0);
        const int situazione = int(NumNullToZero(r.value(QStringLiteral("SituazioneSocieta"), QStringLiteral("0"))));
        ui->cmbSituazione->setCurrentIndex(situazione >= 0 && situazione < Situazioni.size() ? situazione : 0);
        scegliPerPrefisso(ui->cmbRegimeFiscale, r.value(QStringLiteral("RegimeFiscaleFattPA")).toString(), 4);
    }
    m_caricamento = false;
    Sessione::corrente().consegna.CaricamentoRecordInCorso = false;
}

// Enables the personal data only for a natural person. It is called by the combo box, at opening
// and after a save, and outside a load it also raises m_modificato, so callers that want the flag
// clear must clear it afterwards. Disabled fields keep their text, and valoriCoge still reads
// them.
void frmAzienda::tipoAziendaCambiato()
{
    if (!m_caricamento)
        m_modificato = true;
    const bool persona = ui->cmbTipoAzienda->currentIndex() == 1;
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCognome),
                       static_cast<QWidget *>(ui->txtNome),
                       static_cast<QWidget *>(ui->txtLocalitàNascita),
                       static_cast<QWidget *>(ui->txtProvinciaNascita),
                       static_cast<QWidget *>(ui->txtDataNascita),
                       static_cast<QWidget *>(ui->lblCognome),
                       static_cast<QWidget *>(ui->lblNome),
                       static_cast<QWidget *>(ui->lblLocalitaNascita),
                       static_cast<QWidget *>(ui->lblProvinciaNascita),
                       static_cast<QWidget *>(ui->lblDataNascita),
                       static_cast<QWidget *>(ui->lblSesso),
                       static_cast<QWidget *>(ui->optM),
                       static_cast<QWidget *>(ui->optF)}) {
        w->setEnabled(persona);
        // Labels are only enabled or disabled; the background is changed just for the widgets
        // registered with m_campi.
        if (m_campi->contiene(w))
            ColoriCampo::impostaSfondo(w, persona ? ColoriCampo::normale() : ColoriCampo::disattivato());
    }
}

// Opens the recipient code only for types 1 and 2 of TipiSoggettoFE. It does not touch
// m_modificato: the handler attached by collegaVariazioni to the same combo box does that.
void frmAzienda::tipoSoggettoCambiato()
{
    const int t = ui->cmbTipoSoggettoFE->currentIndex();
    const bool sdi = t == 1 || t == 2;
    ui->lblCodiceUnivocoFE->setEnabled(sdi);
    ui->txtCodiceUnivocoFE->setEnabled(sdi);
    ColoriCampo::impostaSfondo(ui->txtCodiceUnivocoFE, sdi ? ColoriCampo::normale() : ColoriCampo::disattivato());
}

// Validation of the country code: it normalises the text, then accepts an empty code or one the
// engine can describe. Returning false tells m_campi that the field is not valid.
bool frmAzienda::validaNazione()
{
    Sessione &s = Sessione::corrente();
    // While a search is under way the field may hold an unfinished text, so it is accepted
    // unchecked and no message gets in the way.
    if (s.consegna.RicercaInCorso)
        return true;
    const QString codice = ui->txtCodiceNazione->text().trimmed().toUpper();
    ui->txtCodiceNazione->setText(codice);
    if (codice.isEmpty()) {
        ui->txtDescrizioneNazione->clear();
        return true;
    }
    const auto des = m_motore->descrizioneNazione(codice);
    // No result at all means an unknown code; a country found with an empty description is still
    // accepted.
    if (!des) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice nazione non in archivio."), Caption + QStringLiteral(" - Codice nazione"));
        return false;
    }
    ui->txtDescrizioneNazione->setText(*des);
    return true;
}

// Enter leaves the focus where it is, so the field being edited has to be checked explicitly
// before a save. Only that field is looked at here.
bool frmAzienda::ValidateControls()
{
    return m_campi->validaCampoAttivo();
}

// Checks the company name first, then the electronic invoicing data, and stops at the first
// failure with a message and the focus on the field concerned.
bool frmAzienda::Verifica_campi_obbligatori()
{
    auto fallito = [this](const QString &messaggio, const QString &titolo, QWidget *focus) {
        avvisi().beep();
        mostraAvviso(messaggio, titolo);
        // A disabled widget cannot take the focus, so in that case only the message is shown.
        if (focus->isEnabled()) {
            focus->setFocus();
            // The frame gives the focus back to its last field once the message has gone.
            QTimer::singleShot(0, focus, [f = QPointer<QWidget>(focus)] {
                // The pointer is guarded because the window may have been closed before the timer
                // fires.
                if (f)
                    f->setFocus();
            });
        }
        return false;
    };
    if (ui->txtRagioneSociale->text().trimmed().isEmpty())
        return fallito(QStringLiteral("Campo obbligatorio o Valore errato."), Caption, ui->txtRagioneSociale);
    // The rule itself belongs to the engine, which returns nothing when the data agree, or else a
    // message, a title and the object name of the field to go to. That name must exist in this
    // form, because the widget found is used directly.
    const auto m = Azienda::verificaDatiFE(ui->cmbTipoSoggettoFE->currentIndex(),
                                           ui->txtCodiceUnivocoFE->text(),
                                           ui->txtPEC->text());
    if (m)
        return fallito(m->messaggio, m->titolo, findChild<QWidget *>(m->campo));
    return true;
}

// Collects the first table's values by column name, the reverse of Localizza_Record; a column
// added to one must be added to the other. The fields in the first list are passed as typed, the
// ones after it mostly trimmed.
QVariantMap frmAzienda::valoriAzienda() const
{
    QVariantMap v;
    const QList<std::pair<const QLineEdit *, const char *>> testi = {
        {ui->txtRagioneSociale, "Ragione Sociale"},
        {ui->txtRappresentanteAzienda, "Rappresentante Azienda"},
        {ui->txtIndirizzo, "Indirizzo"},
        {ui->txtCitta, "Citta"},
        {ui->txtProvincia, "Provincia"},
        {ui->txtCap, "Cap"},
        {ui->txtCodiceFiscale, "Codice Fiscale"},
        {ui->txtPartitaIva, "Partita Iva"},
        {ui->txtTelefono, "Telefono"},
        {ui->txtFax, "Fax"},
        {ui->txtNote, "NOTE"},
    };
    for (const auto &[campo, colonna] : testi)
        v.insert(QString::fromUtf8(colonna), campo->text());
    v.insert(QStringLiteral("Codice Nazione"), ui->txtCodiceNazione->text().trimmed());
    v.insert(QStringLiteral("E-mail"), ui->txtEmail->text().trimmed());
    v.insert(QStringLiteral("Sito Web"), ui->txtWeb->text().trimmed());
    // Same positions as in the load: field i goes to column 14 + i, so txtDatiFiscali11 ends up in
    // column 25.
    for (int i = 0; i < 12; ++i)
        v.insert(Azienda::colonneAzienda().at(14 + i),
                 findChild<QLineEdit *>(QStringLiteral("txtDatiFiscali%1").arg(i))->text());
    // The amount leaves as a number, not as the formatted text; an empty field gives 0.
    v.insert(QStringLiteral("Capitale Sociale"), NumNullToZero(ui->txtCapitaleSociale->Text()));
    v.insert(QStringLiteral("IndTipoSoggettoFE"), ui->cmbTipoSoggettoFE->currentIndex());
    // Normalised again although the exit handler already does it, so the stored value does not
    // depend on the field having been left.
    v.insert(QStringLiteral("CodiceUnivocoFE"), ui->txtCodiceUnivocoFE->text().trimmed().toUpper());
    v.insert(QStringLiteral("PEC"), ui->txtPEC->text().trimmed());
    return v;
}

// Collects the second table's values, the reverse of Localizza_Record_Coge. Coded lists are saved
// by the prefix of the chosen text, not by its index.
QVariantMap frmAzienda::valoriCoge() const
{
    QVariantMap v;
    v.insert(QStringLiteral("IndPersonaFisica"), QString::number(ui->cmbTipoAzienda->currentIndex()));
    v.insert(QStringLiteral("Nome"), ui->txtNome->text().trimmed());
    v.insert(QStringLiteral("Cognome"), ui->txtCognome->text().trimmed());
    const QDate nascita = ui->txtDataNascita->data();
    // The empty mask gives an invalid date, which is passed on as a null value and not as a date.
    v.insert(QStringLiteral("DataDiNascita"), nascita.isValid() ? QVariant(nascita) : QVariant());
    v.insert(QStringLiteral("Sesso"), ui->optF->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    v.insert(QStringLiteral("LuogoDiNascita"), ui->txtLocalitàNascita->text().trimmed());
    v.insert(QStringLiteral("ProvinciaDiNascita"), ui->txtProvinciaNascita->text().trimmed());
    // One character is enough here: "2 - Soggetto in liquidazione..." is saved as "2". The legal
    // nature takes two, as in "52", and the tax regime four, as in "RF19".
    v.insert(QStringLiteral("StatoSocieta"), ui->cmbStato->currentText().left(1));
    v.insert(QStringLiteral("NaturaGiuridica"), ui->cmbNaturaGiuridica->currentText().left(2));
    v.insert(QStringLiteral("SituazioneSocieta"), ui->cmbSituazione->currentText().left(1));
    v.insert(QStringLiteral("ObbligoIscrizioneREA"), ui->chkObbligoIscrizioneREA->isChecked() ? 1 : 0);
    v.insert(QStringLiteral("ProvinciaREA"), ui->txtProvinciaREA->text().trimmed().toUpper());
    v.insert(QStringLiteral("NumeroIscrizioneREA"), ui->txtNumeroIscrizioneREA->text().trimmed());
    v.insert(QStringLiteral("SocioUnico"), ui->chkSocioUnico->isChecked() ? 1 : 0);
    v.insert(QStringLiteral("RegimeFiscaleFattPA"), ui->cmbRegimeFiscale->currentText().left(4));
    return v;
}

// Saves both tables and returns true only when both have been saved. Each result is kept apart,
// because the first one also decides whether the form still counts as modified.
bool frmAzienda::Salva_Record()
{
    const Azienda::Esito a = m_motore->Salva_Record(valoriAzienda(), m_token);
    // The second table is saved whatever became of the first.
    const Azienda::Esito c = m_motore->Salva_Record_Coge(valoriCoge(), m_token);
    // The flag is cleared only if both saves succeeded. When the second fails it is left
    // untouched, so edits are still pending even if the first table was written.
    if (c == Azienda::Esito::Salvato) {
        // Raises m_modificato as a side effect, so the line that settles the flag has to follow
        // it.
        tipoAziendaCambiato();
        m_modificato = a != Azienda::Esito::Salvato;
    }
    return a == Azienda::Esito::Salvato && c == Azienda::Esito::Salvato;
}

// The save shared by Enter and the tool; the active field must already have been validated by
// ValidateControls. The status bar returns to "Pronto" whether or not the save succeeded, but not
// when a required field stops it earlier.
bool frmAzienda::Ok()
{
    if (!Verifica_campi_obbligatori())
        return false;
    const bool ok = Salva_Record();
    MessaggioBarraStato(QStringLiteral("Pronto"));
    return ok;
}

// Show events also arrive when the window is restored or shown again; m_mostrata limits the
// resizing to the first, so a size chosen by the user is kept.
void frmAzienda::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_mostrata)
        return;
    m_mostrata = true;
    // Laid out at its first size, the window grows to show its fields where there is room.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
}

// Hands the decision to chiusuraConSalvataggio, together with the modified flag and the way to
// save. The && chain keeps the order: active field, required data, then the write, which is not
// attempted if a check fails.
void frmAzienda::closeEvent(QCloseEvent *e)
{
    chiusuraConSalvataggio(e, m_modificato, Caption, [this] {
        return ValidateControls() && Verifica_campi_obbligatori() && Salva_Record();
    });
    // The status bar is cleared only when the window really closes; a refused close leaves its
    // text.
    if (e->isAccepted())
        MessaggioBarraStato();
}

// Follows the focus through the registered fields and turns a click on the country label into a
// search. Focus events are only observed and still reach their widget.
bool frmAzienda::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto *w = qobject_cast<QWidget *>(o); w && m_campi->contiene(w)) {
            MessaggioBarraStato(w->statusTip());
            // Moving by keyboard can reach a field outside the visible part of the form, so the
            // area scrolls to it.
            if (auto *vs = findChild<QScrollArea *>(QStringLiteral("vsSfondo")))
                vs->ensureWidgetVisible(w);
        }
    } else if (o == ui->lblNazione && e->type() == QEvent::MouseButtonRelease) {
        // A click on the caption does what F4 does.
        ui->txtCodiceNazione->setFocus();
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack. The focus is set beforehand so that the country code is the active field when the
        // key arrives.
        QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QCoreApplication::sendEvent(ui->txtCodiceNazione, &f4);
        return true;
    }
    return QWidget::eventFilter(o, e);
}
