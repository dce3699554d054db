/*
 * Runs the window in which a sales document is keyed in, loaded, changed and saved, with m_doc
 * holding the document behind the widgets. Series, number and causal form the key; entering the
 * date field with number and causal filled moves the window to the data state and makes
 * Localizza_Record load or start the document. m_legame carries header values between fields and
 * m_doc, while a row is composed in a strip of fields, read by rigaDaCampi, put into m_doc and
 * shown in the grid by dopoRighe. m_modificato decides whether leaving asks to save; m_stampato,
 * with the company's option, locks a printed document.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/FinestraRighe.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/PercorsoPagine.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "documents/DepositoDocumento.h"
#include "documents/DocumentoVendita.h"
#include "documents/ModelloRigheDocumento.h"
#include "documents/NavigazioneDocumenti.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/VariazioneRigaDocumento.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/RigheDocumenti.h"
#include "warehouse/frmMovimentiArticolo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

// An amount of the document's currency; zero shows as an empty box.
void mostraImporto(BoxNumerico *b, Valuta v, const QString &valuta)
{
    b->setText(v.zero() ? QString() : FormattaImporto(v, valuta));
}

// A zero percentage gives an empty text, so a row without a discount or commission shows a blank
// box rather than a 0.
QString percentuale(double v)
{
    return v == 0 ? QString() : FormattaNumero(v);
}

// The transport controls enabled and disabled as one group by the per-type layout.
const QStringList &campiAccompagnatori()
{
    // Built once and shared by all windows of this class. The names must match the objectName of
    // the form's widgets: ImpostaLayoutForm looks them up in its map and passes over one it does
    // not find, without a message.
    static const QStringList c
        = {QStringLiteral("lblAspettoBeni"), QStringLiteral("txtCodAspettoBeni"), QStringLiteral("txtDesAspettoBeni"),
           QStringLiteral("lblCauTra"),      QStringLiteral("txtCodCausale"),     QStringLiteral("txtDesCausale"),
           QStringLiteral("lblPorto"),       QStringLiteral("txtCodPorto"),       QStringLiteral("txtDesPorto"),
           QStringLiteral("lblMezzo"),       QStringLiteral("txtCodMezzo"),       QStringLiteral("txtDesMezzo"),
           QStringLiteral("lblVettore"),     QStringLiteral("txtCodVettore"),     QStringLiteral("txtRagVettore"),
           QStringLiteral("lblNumColli"),    QStringLiteral("txtNumColli"),       QStringLiteral("lblPesoLordo"),
           QStringLiteral("txtPesoLordo"),   QStringLiteral("lblPesoNetto"),      QStringLiteral("txtPesoNetto"),
           QStringLiteral("lblVolume"),      QStringLiteral("txtVolume"),         QStringLiteral("chkFattRiep"),
           QStringLiteral("cmbStatoDoc"),    QStringLiteral("lblStatoDoc"),       QStringLiteral("lblDataRif"),
           QStringLiteral("txtDataRif"),     QStringLiteral("lblOraRif"),         QStringLiteral("txtOraRif")};
    return c;
}

// The grid's width of a column: the row amount and its discounts stay in view, so that each row
// can be checked against the totals without loading it.
int larghezzaColonnaGriglia(ColonnaRiga c)
{
    switch (c) {
    case ColonnaRiga::Importo:
        return 1400;
    case ColonnaRiga::Sconto1:
    case ColonnaRiga::Sconto2:
        return 600;
    default:
        return LarghezzaColonnaRiga(c);
    }
}

} // namespace

// Builds the window without loading anything: parameters, defaults and layout wait for the first
// show (apertura). The order matters, since the model takes a reference to m_doc and the handlers
// set up by the following calls use m_doc, m_modello and m_barra, so these must exist first.
frmDocumentiVendita::frmDocumentiVendita(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmDocumentiVendita>())
    , m_db(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
    , m_legame(nullptr)
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmDocumentiVendita"),
                                 QStringLiteral("Documenti vendita"),
                                 contenuto);
    m_doc = std::make_unique<DocumentoVendita>(m_db, QStringLiteral("FATTURA"), TokenFinestra(this, m_db));
    m_modello = new ModelloRigheDocumento(*m_doc, this);
    creaStrumenti();
    preparaCampi();
    preparaRitenute();
    preparaFatturaElettronica();
    preparaOrdineElettronico();
    preparaAvvisiUnitaTrasferimento();
}

frmDocumentiVendita::~frmDocumentiVendita() = default;

QString frmDocumentiVendita::DocVe() const
{
    return m_doc->tipo().parola;
}

// Before the first show this just stores the type, because apertura lays the window out through
// Azzera_Campi. Once the window is open the new layout is applied at once.
void frmDocumentiVendita::setDocVe(const QString &docVe)
{
    m_doc->impostaTipo(docVe);
    if (m_aperta)
        ImpostaLayoutForm();
}

QString frmDocumentiVendita::DocVeProposto() const
{
    return m_doc->tipoProposto().parola;
}

void frmDocumentiVendita::setDocVeProposto(const QString &docVe)
{
    setDocVe(docVe);
}

// The kind of counterpart as the header holds it now, not a fixed property of the window. The text
// may carry blanks, so callers trim it before comparing; "F" means a supplier, and the lookup and
// the status text treat anything else as a customer.
QString frmDocumentiVendita::FlagControparte() const
{
    return m_doc->documento().testata.tipoCliFor;
}

QAction *frmDocumentiVendita::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QTableView *frmDocumentiVendita::griglia() const
{
    return ui->vsMovimenti;
}

// The window's state lives in its own tag. An empty tag, as tornaAllaChiave and ApriDocumento set
// it, is not the data state, so ricalcola, aggiornaImportoRiga and the sequence notice do nothing
// while the key is being typed.
bool frmDocumentiVendita::inStatoDati() const
{
    return StatoForm::tag(this) == StatoForm::Dati;
}

bool frmDocumentiVendita::documentoNuovo() const
{
    return m_doc->nuovo();
}

void frmDocumentiVendita::stato(const QString &testo)
{
    MessaggioBarraStato(testo);
}

// Each table entry becomes one action and is tied to the member function in its last column. The
// table's order is the toolbar's order, and strumento finds an action again by its name, so a
// renamed entry must be renamed in strumentiChiave, strumentiDopoCaricamento and the type's lists
// as well.
void frmDocumentiVendita::creaStrumenti()
{
    struct Def
    {
        const char *nome;
        const char *testo;
        const char *icona;
        QStyle::StandardPixmap riserva;
        void (frmDocumentiVendita::*f)();
    };
    // Offer, extra data and advanced processing open windows that are not built yet: their tools stay disabled, shown or hidden by the type.
    const Def def[] = {
        {"mnuPrecedente", "Precedente", "go-previous", QStyle::SP_ArrowLeft, &frmDocumentiVendita::Precedente},
        {"mnuSuccessivo", "Successivo", "go-next", QStyle::SP_ArrowRight, &frmDocumentiVendita::Successivo},
        {"mnuNuovo", "Nuovo", "document-new", QStyle::SP_FileIcon, &frmDocumentiVendita::Nuovo},
        {"mnuCancella", "Cancella", "edit-delete", QStyle::SP_TrashIcon, &frmDocumentiVendita::Cancella},
        {"mnuRipristina", "Ripristina", "edit-undo", QStyle::SP_BrowserReload, &frmDocumentiVendita::Ripristina},
        {"mnuStampa", "Stampa", "document-print", QStyle::SP_FileDialogDetailedView, &frmDocumentiVendita::Stampa},
        {"mnuOfferta",
         "Offerta",
         "document-properties",
         QStyle::SP_FileDialogInfoView,
         &frmDocumentiVendita::mnuOfferta_Click},
        {"mnuDatiAggPrev",
         "Dati agg.",
         "document-properties",
         QStyle::SP_FileDialogInfoView,
         &frmDocumentiVendita::mnuDatiAggPrev_Click},
        {"mnuGeneraFE",
         "Dati FE",
         "document-send",
         QStyle::SP_DialogSaveButton,
         &frmDocumentiVendita::ApriDatiAggiuntiviFE},
        {"mnuElabAvanzate", "Elab. avanzate", "system-run", QStyle::SP_CommandLink, nullptr},
        // Rows from the barcode terminal.
        {"mnuImportaBc", "Barcode", "scanner", QStyle::SP_DriveHDIcon, &frmDocumentiVendita::ImportaDaTerminaleBarcode},
        // Rows copied from a spreadsheet.
        {"imgImportExcel", "Excel", "edit-paste", QStyle::SP_FileDialogListView, &frmDocumentiVendita::ImportaDaExcel},
        // The EURITMO file; last, so the tools before it keep their keys.
        {"mnuGeneraEDI", "EDI", "document-export", QStyle::SP_DialogSaveButton, &frmDocumentiVendita::ApriExportEuritmo},
    };
    QList<QAction *> tutti;
    for (const Def &d : def) {
        QAction *a = aggiungiStrumento(m_barra, d.nome, QString::fromUtf8(d.testo), d.icona, d.riserva);
        tutti << a;
        // An entry with a null handler, here mnuElabAvanzate, is disabled and left unconnected;
        // the type's layout can still show or hide it.
        if (!d.f) {
            a->setEnabled(false);
            continue;
        }
        // Copied so that the lambda holds the member pointer itself: def is a local table and is
        // gone when the action fires.
        const auto f = d.f;
        // The tools check the field being edited before they run, except mnuRipristina: it rereads
        // the stored document, so a value that fails its check must not block it.
        std::function<bool()> valida;
        if (QByteArray(d.nome) != "mnuRipristina")
            valida = [this] { return ValidateControls(); };
        collegaStrumento(this, a, valida, [this, f] { (this->*f)(); });
    }
    // Hidden from the start; it appears when the document type names it among strumentiMostrati.
    strumento(QStringLiteral("mnuDatiAggPrev"))->setVisible(false);
    tutti << aggiungiEsci(m_barra, this);
    registraStrumenti(this, tutti);
}

// Connects the fields to their looks, filters, checks, help texts and lookups. A general pass
// registers the text, combo and check fields first; the lines after it register some of them again
// with their own look or filter, such as txtNumeroDoc with digits alone. The binder and the grid
// come last, because they need what is set up before them.
void frmDocumentiVendita::preparaCampi()
{
    using A = GestoreCampi::Aspetto;
    using F = GestoreCampi::Filtro;
    // Every field with the shared looks; the numeric and date controls colour themselves.
    for (QWidget *w : controlliForm(this)) {
        if (qobject_cast<BoxNumerico *>(w) || qobject_cast<TextBoxDate *>(w))
            m_campi->aggiungi(w, A::Proprio);
        else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                 || qobject_cast<QCheckBox *>(w))
            m_campi->aggiungi(w, A::Campo);
    }
    m_campi->aggiungi(ui->txtNumeroDoc, A::Campo, F::SoloNumeri);
    m_campi->aggiungi(ui->txtCodiceCausale, A::SalvaValore, F::SoloNumeri);
    // Letters in the counterpart code start its lookup from them.
    m_campi->aggiungi(ui->txtCodiceCliente, A::SalvaValore);
    m_campi->aggiungi(ui->txtCodiceArticolo, A::SalvaValore);
    for (QLineEdit *p : {ui->txt1Sconto,
                         ui->txt2Sconto,
                         ui->txtScontoCliente,
                         ui->txtScontoCliente2,
                         ui->txtScontoPagamento,
                         ui->txtPercProv0,
                         ui->txtPercProv1})
        m_campi->aggiungi(p, A::Decimali2);

    m_campi->alFocus(ui->txtSerie, [this] { txtSerie_GotFocus(); });
    m_campi->alFocus(ui->txtNumeroDoc, [this] { txtNumeroDoc_GotFocus(); });
    m_campi->alFocus(ui->txtCodiceCausale, [this] {
        stato(QStringLiteral(" Codice della causale di magazzino per il  movimento mag.  (Premere F4 per la lista dei "
                             "codici) (Premere F3 per inserire una nuova causale)"));
    });
    m_campi->alFocus(ui->txtDataDoc, [this] { txtDataDoc_GotFocus(); });
    m_campi->allUscita(ui->txtDataDoc, [this] { txtDataDoc_LostFocus(); });
    // The kind of counterpart is read at the moment the field gets the focus, so the help text
    // follows the causal chosen meanwhile.
    m_campi->alFocus(ui->txtCodiceCliente, [this] {
        // A supplier's document asks for its supplier.
        const QString chi = FlagControparte().trimmed() == QLatin1String("F") ? QStringLiteral("fornitore")
                                                                              : QStringLiteral("cliente");
        stato(QStringLiteral(" Digitare il codice del %1.  (Premere F4 per la lista dei codici) (Premere F3 per "
                             "inserire un nuovo %1)")
                  .arg(chi));
    });
    m_campi->aggiungi(ui->txtDeposito, A::Campo, F::SoloNumeri);
    m_campi->alFocus(ui->txtDeposito, [this] {
        // An empty deposit proposes the company's.
        if (ui->txtDeposito->text().trimmed().isEmpty() && !m_doc->parametri().deposito.trimmed().isEmpty())
            m_legame->imposta(QStringLiteral("txtDeposito"), m_doc->parametri().deposito);
        stato(QStringLiteral(" Digitare il deposito proposto."));
    });
    m_campi->alFocus(ui->txtCodiceIva, [this] {
        stato(QStringLiteral(" Codice IVA (F4 = Lista) (F5 = Esegue programma) (INVIO per aggiungere il rigo al "
                             "corpo documento.)"));
    });
    m_campi->aggiungi(ui->txtCodiceIva, A::Campo, F::SoloNumeri);
    m_campi->validazione(ui->txtCodiceIva, [this] { return validaCodiceIva(); });
    m_campi->validazione(ui->txtDataEvasione, [this] { return VerificaDataCampo(ui->txtDataEvasione); });
    // These fields enter into the totals, so leaving one recomputes them, whether or not its value
    // changed. ricalcola returns at once outside the data state, which keeps the key phase free of
    // computing.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtSpeseDiTrasporto),
                       static_cast<QWidget *>(ui->txtSpeseDiIncasso),
                       static_cast<QWidget *>(ui->txtSpeseAccessorie),
                       static_cast<QWidget *>(ui->txtSpeseVarie),
                       static_cast<QWidget *>(ui->txtAcconto),
                       static_cast<QWidget *>(ui->txtAcconto2),
                       static_cast<QWidget *>(ui->txtAbbuono),
                       static_cast<QWidget *>(ui->txtScontoCliente),
                       static_cast<QWidget *>(ui->txtScontoCliente2),
                       static_cast<QWidget *>(ui->txtScontoPagamento),
                       static_cast<QWidget *>(ui->chkAddebitoSpese),
                       static_cast<QWidget *>(ui->chkAddebitoBolli),
                       static_cast<QWidget *>(ui->chkScorporoIva)})
        m_campi->allUscita(w, [this] { ricalcola(); });

    // The row being composed.
    m_campi->alFocus(ui->txtCodiceArticolo, [this] {
        nascondiListaUnita();
        // Remembers the code as it was on entry. txtCodiceArticolo_Validate compares with it and
        // leaves the row alone when the code is the same, so passing through the field does not
        // replace a typed price or discount with the item's proposals.
        m_codiceEntrata = ui->txtCodiceArticolo->text().trimmed();
        stato(QStringLiteral(" Digitare il codice dell'articolo da inserire. (F4 lista - F3 nuovo codice - F5 "
                             "inserimento note agg.) -D Righi descrittivi -M Articoli fuori magazzino"));
    });
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return txtCodiceArticolo_Validate(); });
    m_campi->alFocus(ui->txtQuantita, [this] {
        m_quantitaEntrata = MyCdbl(ui->txtQuantita->Text());
        stato(QStringLiteral(" Digitare la quantità venduta. (INVIO per aggiungere il rigo al corpo documento.)"));
    });
    // Status-bar help of the row and footer fields.
    const QString caratteri = QString::number(Sessione::corrente().azienda.LunghezzaDesArticolo);
    // The length in the description help comes from the company's settings and is read once, when
    // the window is built.
    const std::pair<QWidget *, QString> aiuti[] = {
        {ui->txtDescrizioneArticolo,
         QStringLiteral(" Digitare la descrizione dell'articolo (primi ") + caratteri + QStringLiteral(" caratteri)")},
        {ui->txtDescrizioneArticolo2,
         QStringLiteral(" Digitare la descrizione dell'articolo (altri ") + caratteri + QStringLiteral(" caratteri)")},
        {ui->txtUnitaMisura, QStringLiteral(" Digitare l'unità di misura (F4=Lista unità di misura codificate)")},
        {ui->txtPrezzoUnitario,
         QStringLiteral(" Digitare il prezzo unitario dell'articolo (F4 = Lista) (F5 = Lista prezzi modificabile)")},
        {ui->txtImporto, QStringLiteral(" Digitare l'importo del rigo")},
        {ui->txt1Sconto, QStringLiteral(" Primo sconto sul prezzo dell'articolo")},
        {ui->txt2Sconto, QStringLiteral(" Secondo sconto sul prezzo dell'articolo")},
        {ui->txtDataEvasione, QStringLiteral(" Digitare la data di evasione dell'articolo")},
        {ui->txtPercProv0, QStringLiteral(" Percentuale provvigione agente")},
        {ui->txtPercProv1, QStringLiteral(" Percentuale provvigione subagente")},
        {ui->cmbStatoRigo, QStringLiteral(" Stato del rigo ordine/impegno.")},
        {ui->txtLotto,
         QStringLiteral(" Digitare il lotto o la matricola dell'articolo (F4=Lista, F3=Esegue programma)")},
        {ui->txtScontoCliente, QStringLiteral("Digitare il primo sconto cliente")},
        {ui->txtScontoCliente2, QStringLiteral("Digitare il secondo sconto cliente")},
        {ui->txtScontoPagamento, QStringLiteral("Digitare lo sconto pagamento")},
        {ui->txtSpeseDiTrasporto, QStringLiteral(" Digitare le spese di trasporto sostenute")},
        {ui->txtSpeseDiIncasso, QStringLiteral(" Digitare le spese d'incasso sostenute")},
        {ui->txtSpeseAccessorie, QStringLiteral(" Digitare le spese accessorie sostenute")},
        {ui->txtSpeseVarie, QStringLiteral(" Digitare le spese NON IMPONIBILI sostenute")},
        {ui->txtOmaggi, QStringLiteral(" Indicare gli eventuali omaggi.")},
        {ui->txtAcconto2, QStringLiteral(" Digitare il secondo acconto versato dal cliente")},
        {ui->txtAbbuono, QStringLiteral(" Digitare l'abbuono riconosciuto al cliente")},
        {ui->txtCompetenzaIVA, QStringLiteral(" Digitare la data di competenza dell'IVA")},
    };
    // The text is captured by value, since the table it comes from is local and the help is shown
    // long after this method has returned.
    for (const auto &[w, testo] : aiuti)
        m_campi->alFocus(w, [this, testo] { stato(testo); });
    // The contract is looked up again if the quantity changed while the field had the focus:
    // entered at 1 and left at 10 passes true, entered and left at 10 passes false and recomputes
    // the amount alone.
    m_campi->allUscita(ui->txtQuantita,
                       [this] { aggiornaImportoRiga(MyCdbl(ui->txtQuantita->Text()) != m_quantitaEntrata); });
    // A typed price or discount recomputes the amount without asking for the contract, which could
    // otherwise put its own conditions in place of what was typed.
    for (QWidget *w : {static_cast<QWidget *>(ui->txtPrezzoUnitario),
                       static_cast<QWidget *>(ui->txt1Sconto),
                       static_cast<QWidget *>(ui->txt2Sconto)})
        m_campi->allUscita(w, [this] { aggiornaImportoRiga(false); });
    m_campi->tastiFinestra([this](QKeyEvent *e) { return tastoFinestra(e); });

    // F4 on the code fields: the lookup's answer goes through the field's own validation.
    const auto db = [] { return Sessione::corrente().database().parametri(); };
    CollegaF4(*m_campi, ui->txtCodiceCausale, ricercaCheModifica([db](clsRicerca &r, const QString &t) {
        return r.F4CauMag(t, db());
    }));
    // One lookup serves two ways in: F4, and letters typed in the code, through
    // m_ricercheNonCifre. The customer or supplier choice is made inside the lambda, so it follows
    // the header at the moment the lookup opens and not at the moment it is connected.
    const auto cercaControparte = ricercaCheModifica([this, db](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t,
                          db(),
                          FlagControparte().trimmed() == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C"));
    });
    CollegaF4(*m_campi, ui->txtCodiceCliente, cercaControparte);
    m_ricercheNonCifre.insert(ui->txtCodiceCliente, cercaControparte);
    CollegaF4(*m_campi, ui->txtCodiceArticolo, ricercaCheModifica([db](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, db());
    }));
    CollegaF4(*m_campi, ui->txtCodiceIva, ricercaCheModifica([db](clsRicerca &r, const QString &t) {
        return r.F4CodIva(t, db());
    }));

    preparaAltriDati();
    preparaLotti();

    // Insert and change first check the field being edited, because its value goes into the row.
    // Delete does not: the strip's content is thrown away by dopoRighe anyway.
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] {
        if (ValidateControls())
            cmdIns_Click();
    });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] {
        if (ValidateControls())
            cmdVar_Click();
    });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    ui->cmdIns->setStatusTip(QStringLiteral(" Inserire nel corpo del documento i dati digitati"));
    ui->cmdVar->setStatusTip(QStringLiteral(" Aggiornare la riga variata"));
    ui->cmdCanc->setStatusTip(QStringLiteral(" Cancellare la riga selezionata"));

    preparaTrasportoAgenti();
    preparaPagamento();
    // Must come before the loop below, which asks m_legame for the name of each field to find
    // those it binds.
    preparaLegame();

    // Changes typed by the user mark the document changed: the header's through its binder.
    QList<QWidget *> esclusi;
    for (QWidget *w : controlliForm(this))
        if (!m_legame->nomeDi(w).isEmpty())
            esclusi << w;
    FinestraRighe::segnaModifiche(
        this, [this] { segnaModificato(); }, esclusi);

    // The lot, counter-account and free-field columns start almost closed: the user widens them.
    FinestraRighe::preparaGriglia(
        this,
        ui->vsMovimenti,
        m_modello,
        [](int c) { return larghezzaColonnaGriglia(ColonnaRiga(c)); },
        [this](int riga) { caricaRigaPerVariazione(riga); },
        [this](const QPoint &p) { menuGriglia(p); });
    // Without this the last column would be stretched to fill the grid instead of keeping the
    // width given to it or saved for it.
    ui->vsMovimenti->horizontalHeader()->setStretchLastSection(false);
    // Ten rows in view: the window grows to show them when it opens.
    QTableView *g = ui->vsMovimenti;
    // Header, ten rows and the frame above and below. With a header of 25, rows of 24 and a frame
    // of 1 the minimum is 25 + 240 + 2 = 267.
    g->setMinimumHeight(g->horizontalHeader()->sizeHint().height() + 10 * g->verticalHeader()->defaultSectionSize()
                        + 2 * g->frameWidth());

    // Labels have no click signal, so a press on the two free-field captions is caught in
    // eventFilter, which starts their renaming.
    ui->lblLibero2->installEventFilter(this);
    ui->lblLibero3->installEventFilter(this);
    PagineSeguonoIlFuoco(this);
}

void frmDocumentiVendita::segnaModificato()
{
    m_modificato = true;
}

// Show events come again whenever the window is hidden and shown, so m_aperta lets the opening run
// once. It is set before apertura, so that a type set from then on is laid out at once. The
// generation asked for through m_docGe starts after apertura, when parameters and fields are
// ready.
void frmDocumentiVendita::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_aperta)
        return;
    m_aperta = true;
    apertura();
    if (!m_docGe.isEmpty())
        EseguiGenerazioneDocumenti();
}

// Prepares the window at its first show. The steps depend on each other: parameters are loaded
// before the options are read, the options switch fields off before the enabling is recorded, and
// Azzera_Campi runs after both because it lays out the type from those parameters.
void frmDocumentiVendita::apertura()
{
    PosizionaFormMDI(this);
    // The positions carry meaning. Salva_Record shows the stored invoicing state as an index held
    // within 0 to 2, so a stored 5 would show as the third entry. The row state has four entries,
    // which is why mostraRiga holds its index within 0 to 3.
    ui->cmbStatoDoc->addItems(
        {QStringLiteral("Da fatturare"), QStringLiteral("Fatturato"), QStringLiteral("Da non fatturare")});
    ui->cmbStatoRigo->addItems({QStringLiteral("Da confermare"),
                                QStringLiteral("Confermato"),
                                QStringLiteral("Sospeso"),
                                QStringLiteral("Elaborato")});
    ui->cmbStatoDoc->setCurrentIndex(0);
    ui->cmbStatoRigo->setCurrentIndex(1);
    RefreshNuovo();
    RefreshStampato();
    stato(QStringLiteral("Pronto"));

    // The company's options switch fields off before the enabling is recorded: the data state
    // then brings back exactly what the design and the options allow.
    m_doc->caricaParametri();
    const ParametriDocumento &p = m_doc->parametri();
    const auto spegni = [](QWidget *w) { ColoraControlliInattivi(w); };
    if (!p.abilitaImporti)
        spegni(ui->txtImporto);
    if (!p.gestioneProvvigioni)
        for (QWidget *w : {static_cast<QWidget *>(ui->lblProvvigioni),
                           static_cast<QWidget *>(ui->txtPercProv0),
                           static_cast<QWidget *>(ui->txtPercProv1)})
            spegni(w);
    // The subagent's percentage goes off with either option: with all commissions above, or alone
    // here when just the subagent's are not managed.
    if (!p.gestioneProvvigioniSub)
        spegni(ui->txtPercProv1);
    if (p.disabilitaDescrizione2)
        spegni(ui->txtDescrizioneArticolo2);
    if (!p.abilitaLotto) {
        spegni(ui->txtLotto);
        spegni(ui->lblLotto);
    }
    if (!p.abilitaContropartite) {
        spegni(ui->txtContropartita);
        spegni(ui->lblContropartita);
    }
    abilitaAgentiDaParametri();
    // Records in each control's tag whether it is enabled at this point. abilitaValoriRiga later
    // reopens a row field if its tag reads "True", so a switch-off placed after this line would be
    // undone at the next row.
    SalvaAbilitazioniInTag(this);
    // The widths are kept per document type, under its prefix; the grid's context menu saves them
    // under the same one.
    CaricaLarghezzeColonne(ui->vsMovimenti, m_doc->tipo().prefisso);
    const auto &a = Sessione::corrente().azienda;
    ImpostaDecimaliQuantita(this, a.DecimaliQuantita);

    Azzera_Campi();
    LoadControlli();
    m_modificato = false;
    // Put off to the event loop, so that it runs once the pending layout of the window being shown
    // has been done and the sizes are the real ones.
    QTimer::singleShot(0, this, [this] { MostraContenutoIntero(this); });
    ui->txtSerie->setFocus(Qt::OtherFocusReason);
    // A window that is not active does not receive the focus, and the entry handler would then not
    // run. It is called here so that the series is proposed and the key phase starts in either
    // case.
    if (ui->txtSerie->hasFocus() == false)
        txtSerie_GotFocus();
}

// --- layout -------------------------------------------------------------------------------

void frmDocumentiVendita::ImpostaLayoutForm()
{
    // Applies the type's lists in a fixed order: transport group, disabled, hidden, enabled,
    // shown. The later step wins, so a control named both among the transport fields and in
    // abilitati ends up enabled. The method runs again after each clear and load, so whatever it
    // sets must bear being repeated.
    const TipoDocumento &t = m_doc->tipo();
    const ParametriDocumento &p = m_doc->parametri();
    setWindowTitle(t.didascalia);
    if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
        s->setWindowTitle(t.didascalia);
    // The window's controls by name, found in one walk: the type's lists name dozens of them.
    QHash<QString, QWidget *> perNome;
    // When two widgets share a name the first one met is kept.
    for (QWidget *w : controlliForm(this))
        if (!perNome.contains(w->objectName()))
            perNome.insert(w->objectName(), w);
    // Empty names and names with no widget in this form are passed over, so a type's list may name
    // controls the form does not have.
    const auto ogni = [&perNome](const QStringList &nomi, const std::function<void(QWidget *)> &f) {
        for (const QString &n : nomi)
            if (QWidget *w = n.isEmpty() ? nullptr : perNome.value(n))
                f(w);
    };
    const auto disattiva = [](QWidget *w) { ColoraControlliInattivi(w); };
    const auto attiva = [](QWidget *w) { ColoraControlliAttivi(w); };
    if (t.campiAccompagnatori == TipoDocumento::CampiAccompagnatori::Attivi)
        ogni(campiAccompagnatori(), attiva);
    else if (t.campiAccompagnatori == TipoDocumento::CampiAccompagnatori::Disattivi)
        ogni(campiAccompagnatori(), disattiva);
    ogni(t.disabilitati, disattiva);
    ogni(t.nascosti, [](QWidget *w) { w->hide(); });
    ogni(t.abilitati, attiva);
    ogni(t.mostrati, [](QWidget *w) { w->show(); });
    // Turns a condition of the type into yes or no with the company's options. For
    // SalvoNoteFatture, for instance, the notes are disabled unless specchiettoNoteFatture is on.
    const auto vale = [&p](TipoDocumento::Condizione c) {
        switch (c) {
        case TipoDocumento::Condizione::Mai:
            return false;
        case TipoDocumento::Condizione::Sempre:
            return true;
        case TipoDocumento::Condizione::SalvoDestinazioneFatture:
            return !p.abilitaDestinazioneFatture;
        case TipoDocumento::Condizione::SalvoNoteFatture:
            return !p.specchiettoNoteFatture;
        case TipoDocumento::Condizione::SalvoNoteDDT:
            return !p.specchiettoNoteDDT;
        }
        return false;
    };
    if (vale(t.destinazioneDisabilitata))
        ogni({QStringLiteral("txtCodDest"), QStringLiteral("lblDestinazione")}, disattiva);
    // The frame and the two controls inside it are handled apart: disabling the frame stops the
    // input, and the calls on the label and the text give them the inactive look.
    if (vale(t.noteDisabilitate)) {
        ui->fraNoteAggiuntive->setEnabled(false);
        disattiva(ui->lblTesto);
        disattiva(ui->txtNoteAggiuntive);
    }
    if (!t.didascaliaDataDDT.isEmpty())
        ui->lblDataDDT->setText(t.didascaliaDataDDT);
    for (const QString &n : t.strumentiMostrati)
        if (QAction *a = strumento(n))
            a->setVisible(true);
    for (const QString &n : t.strumentiNascosti)
        if (QAction *a = strumento(n))
            a->setVisible(false);
    // Qt reads an ampersand in an action's text as the mark of a shortcut letter, so it is taken
    // out: "&Stampa" becomes "Stampa".
    for (const auto &[n, testo] : t.didascalieStrumenti)
        if (QAction *a = strumento(n))
            a->setText(QString(testo).remove(QLatin1Char('&')));

    // This option is a text and not a flag: the second advance shows for "1", and an empty or
    // different value hides it.
    const bool acconto2 = p.gestioneAcconto2 == QLatin1String("1");
    ui->lblAcconto2->setVisible(acconto2);
    ui->txtAcconto2->setVisible(acconto2);
    ui->lblLibero2->setVisible(p.gestioneLibero2);
    ui->txtLibero2->setVisible(p.gestioneLibero2);
    ui->lblLibero3->setVisible(p.gestioneLibero3);
    ui->txtLibero3->setVisible(p.gestioneLibero3);
}

// Sets the captions of the two free fields for the current type. The text now on the label is
// handed over with the request. SaveControlli stores the captions when the window closes, so both
// must use the same type and the same field numbers, 2 and 3.
void frmDocumentiVendita::LoadControlli()
{
    const TipoDocumento &t = m_doc->tipo();
    ui->lblLibero2->setText(LeggiDidascaliaLibero(m_db, t, 2, ui->lblLibero2->text()));
    ui->lblLibero3->setText(LeggiDidascaliaLibero(m_db, t, 3, ui->lblLibero3->text()));
}

// The results are dropped on purpose: a caption that could not be written does not hold up the
// closing of the window, which has already been accepted by then.
void frmDocumentiVendita::SaveControlli()
{
    const TipoDocumento &t = m_doc->tipo();
    (void) ScriviDidascaliaLibero(m_db, t, 2, ui->lblLibero2->text());
    (void) ScriviDidascaliaLibero(m_db, t, 3, ui->lblLibero3->text());
}

void frmDocumentiVendita::RefreshNuovo()
{
    // Painted with the rest of the window: a forced repaint here painted the whole window again.
    ui->lblNuovo->setText(m_doc->nuovo() ? QStringLiteral("Nuovo") : QString());
}

void frmDocumentiVendita::RefreshStampato()
{
    ui->lblStampato->setText(m_stampato ? QStringLiteral("Stampato") : QString());
}

// --- header <-> document ------------------------------------------------------------------

void frmDocumentiVendita::mostraTotali()
{
    // Shows the totals m_doc holds and computes nothing. A caller that has changed something they
    // depend on must have m_doc recompute them first, as ricalcola does. Amounts are formatted for
    // the document's currency, and zero leaves the box empty.
    const TotaliDocumento &tot = m_doc->totali();
    const QString valuta = m_doc->documento().testata.valuta;
    const auto importo = [&valuta](BoxNumerico *b, Valuta v) { mostraImporto(b, v, valuta); };
    importo(ui->txtBolli, tot.bolli);
    importo(ui->txtOmaggi, tot.omaggi);
    importo(ui->txtNettoMerce, tot.nettoMerce);
    importo(ui->txtTotaleDocumento, tot.totaleDocumento);
    importo(ui->txtTotaleSplitPayment, tot.totaleSplitPayment);
    importo(ui->txtTotaleDaPagare, tot.totaleDaPagare);
    ui->txtTotaleQuantita->setText(tot.totaleQuantita == 0 ? QString() : FormattaQuantita(tot.totaleQuantita));
}

// Empties the boxes without touching the totals in m_doc, so a later mostraTotali would bring back
// whatever m_doc holds. It also stops the running notices, which belong to the document being
// left.
void frmDocumentiVendita::azzeraTotaliMostrati()
{
    for (BoxNumerico *b : {static_cast<BoxNumerico *>(ui->txtBolli),
                           static_cast<BoxNumerico *>(ui->txtOmaggi),
                           static_cast<BoxNumerico *>(ui->txtNettoMerce),
                           static_cast<BoxNumerico *>(ui->txtTotaleDocumento),
                           static_cast<BoxNumerico *>(ui->txtTotaleSplitPayment),
                           static_cast<BoxNumerico *>(ui->txtTotaleDaPagare)})
        b->setText(QString());
    ui->txtTotaleQuantita->clear();
    fermaAvvisi();
}

// If the computing fails, the totals shown before stay in place.
void frmDocumentiVendita::ricalcola()
{
    if (!inStatoDati())
        return;
    if (m_doc->calcolaTotali())
        mostraTotali();
}

// The causal checked on a copy of the header (missing, or not fit for the type: refused after the
// message); its proposals come with a change (the field table).
bool frmDocumentiVendita::validaCausale()
{
    // Working on a copy means a refused causal leaves the header as it was; from an accepted one
    // just the code is taken back into the field.
    TestataDocumento copia = m_doc->documento().testata;
    const EsitoCausale e = ApplicaCausaleDocumento(m_db, m_doc->tipo(), m_doc->parametri(), didascalia(), copia);
    // These two outcomes refuse the field; any other one lets it be left.
    if (e.stato == EsitoCausale::NonTrovata || e.stato == EsitoCausale::NonAdatta)
        return false;
    m_legame->normalizza(QStringLiteral("txtCodiceCausale"), copia.causale);
    return true;
}

// An empty deposit is valid and clears its description. Otherwise the code is formatted and
// written back before the search, so the field shows the code that was sought even when it is
// refused. A missing deposit and a database error give different messages, and both return false.
bool frmDocumentiVendita::validaDeposito()
{
    const QString testo = ui->txtDeposito->text().trimmed();
    if (testo.isEmpty()) {
        ui->txtDesDeposito->clear();
        m_desDeposito.clear();
        return true;
    }
    const QString codice = FormattaCodice6CifreTesto(testo);
    m_legame->normalizza(QStringLiteral("txtDeposito"), codice);
    QString descrizione;
    switch (CercaDepositoDocumento(m_db, codice, descrizione)) {
    case EsitoDeposito::Trovato:
        m_desDeposito = descrizione;
        ui->txtDesDeposito->setText(descrizione);
        return true;
    case EsitoDeposito::NonTrovato:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice deposito non in archivio."), didascalia());
        return false;
    // Leaves the switch for the error message below, which reports the database's error number.
    case EsitoDeposito::Errore:
        break;
    }
    mostraAvviso(QStringLiteral("Errore nell'accesso alla tabella DEPOSITI\nCodice errore = ")
                     + QString::number(m_db.ultimoErrore().numero),
                 didascalia());
    stato(QString());
    return false;
}

// An empty code passes here, since the field may be crossed while the row is still incomplete; if
// the insert then refuses the row, rifiutoRiga brings the focus back to this field. A valid code
// is written back without surrounding blanks and the row's amount is computed again.
bool frmDocumentiVendita::validaCodiceIva()
{
    QString codice = ui->txtCodiceIva->text().trimmed();
    if (codice.isEmpty())
        return true;
    if (!EsisteCodiceIva(m_db, codice)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice iva inesistente."), didascalia() + QStringLiteral(" - Codice iva"));
        return false;
    }
    ui->txtCodiceIva->setText(codice);
    aggiornaImportoRiga(false);
    return true;
}

// The counterpart code checked: letters open the lookup with them, the code is written with six
// digits and sought in the master of the causal's kind. What the master brings comes with a change.
bool frmDocumentiVendita::validaControparte()
{
    // While a lookup is open the field has lost the focus to it, and a half-typed code must not be
    // judged; cercaDocumento raises the same flag around its own lookup.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    cercaNonCifre(ui->txtCodiceCliente);
    // Read after cercaNonCifre, because a lookup started by letters may have put another code in
    // the field.
    QString codice = ui->txtCodiceCliente->text();
    if (VerificaControparteDocumento(m_db, FlagControparte().trimmed(), codice, didascalia())
        == EsitoControparte::NonTrovata)
        return false;
    m_legame->normalizza(QStringLiteral("txtCodiceCliente"), codice);
    return true;
}

// --- key fields and states ----------------------------------------------------------------

void frmDocumentiVendita::strumentiChiave()
{
    // Tools for the key phase: no document is open, so deleting, restoring, saving, printing and
    // the FE data have nothing to work on, while the scrolling tools can start from either end of
    // the archive.
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo"})
        strumento(QLatin1String(n))->setEnabled(true);
    for (const char *n : {"mnuCancella", "mnuRipristina", "mnuNuovo", "mnuStampa", "mnuGeneraFE"})
        strumento(QLatin1String(n))->setEnabled(false);
}

// Tools for an open document. Deleting needs one that is already stored and, when the company
// locks printed documents, one not yet printed. It must run after m_stampato has been set for the
// document just loaded.
void frmDocumentiVendita::strumentiDopoCaricamento()
{
    strumento(QStringLiteral("mnuNuovo"))->setEnabled(true);
    strumento(QStringLiteral("mnuRipristina"))->setEnabled(true);
    strumento(QStringLiteral("mnuCancella"))
        ->setEnabled(!m_doc->nuovo() && !(m_stampato && m_doc->parametri().bloccaDocumentiStampati));
    strumento(QStringLiteral("mnuStampa"))->setEnabled(StampaDisponibile());
    strumento(QStringLiteral("mnuGeneraFE"))->setEnabled(true);
}

// Entering the series starts the key phase over: it shuts what is not key, proposes the series,
// empties the totals and drops the changed mark. It is also called directly where the focus may
// not arrive, so it must not rely on a real focus event.
void frmDocumentiVendita::txtSerie_GotFocus()
{
    StatoRicercaCodice3(this,
                        {QStringLiteral("txtSerie"),
                         QStringLiteral("txtNumeroDoc"),
                         QStringLiteral("txtCodiceCausale"),
                         QStringLiteral("txtDataDoc")});
    stato(QStringLiteral(" Digitare la serie della numerazione del documento (F4 = Lista)"));
    m_legame->imposta(QStringLiteral("txtSerie"), m_doc->serieProposta(ui->txtDataDoc->Text()));
    azzeraTotaliMostrati();
    strumentiChiave();
    m_modificato = false;
    // A new document starts on the first page (the focus is outside the pages: none moves).
    ui->tabTestata->setCurrentIndex(0);
}

// Each entry replaces the number with a new proposal for the typed series, trimmed and in
// capitals. If the proposal fails, the error is shown and the field is left empty, which keeps the
// date field from opening a document until a number is typed.
void frmDocumentiVendita::txtNumeroDoc_GotFocus()
{
    const auto numero = m_doc->proponiNumero(ui->txtSerie->text().trimmed().toUpper());
    if (!numero)
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
    m_legame->imposta(QStringLiteral("txtNumeroDoc"), numero ? QString::number(*numero) : QString());
    stato(QStringLiteral(" Digitare il numero del documento (Premere F4 per la lista dei documenti) (Premere F3 per "
                         "avere una ulteriore pagina)"));
    ImpostaLayoutForm();
    // The layout may have touched the tools, and no document is loaded yet that could be deleted.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(false);
}

// The gate through which a document is opened. It wants a number other than zero and a causal;
// when one is missing the focus goes back to that field with a beep, and if the field is disabled
// the method simply returns. Empty text, "0" and text that is not a number all convert to 0 and
// are turned away alike.
void frmDocumentiVendita::txtDataDoc_GotFocus()
{
    if (ui->txtNumeroDoc->text().trimmed().toLongLong() == 0) {
        // A date entered without a number opens nothing.
        if (!ui->txtNumeroDoc->isEnabled())
            return;
        avvisi().beep();
        ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
        ui->txtNumeroDoc->selectAll();
        return;
    }
    if (ui->txtCodiceCausale->text().trimmed().isEmpty()) {
        if (ui->txtCodiceCausale->isEnabled()) {
            avvisi().beep();
            ui->txtCodiceCausale->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // Loading happens on the first entry alone: once in the data state, coming back to the date
    // must not reload over the user's changes. The state is set before the load because
    // Localizza_Record may shut the fields of a printed document, which entering the data state
    // afterwards would open again.
    if (!inStatoDati()) {
        StatoDati3(this,
                   {QStringLiteral("txtSerie"), QStringLiteral("txtNumeroDoc"), QStringLiteral("txtCodiceCausale")},
                   QStringLiteral("txtDataDoc"));
        Localizza_Record();
    }
    // A stored document keeps its date; today's is proposed when the field holds no valid one.
    if (!ui->txtDataDoc->data().isValid())
        m_legame->imposta(QStringLiteral("txtDataDoc"), TestoData(QDate::currentDate()));
    stato(QStringLiteral(" Digitare la data del documento"));
    txtDataDoc_LostFocus();
    // A document built from commitments is unsaved however its date is entered.
    m_modificato = m_doc->nuovo() && m_doc->evasioneImpegni();
}

// Refreshes the notice about the numbering sequence, which depends on the date.
// txtDataDoc_GotFocus and ApriDocumento call it directly as well, so the notice is there without
// leaving the field.
void frmDocumentiVendita::txtDataDoc_LostFocus()
{
    if (!inStatoDati())
        return;
    ui->lblSequenzaNumerazione->setText(m_doc->avvisoSequenza());
}

// Loads the document whose key is in the header, or starts a new one with it, then brings the
// window into line with m_doc. On an error it returns early: the number is already shut, but
// fields, grid and tools are left as they were.
void frmDocumentiVendita::Localizza_Record()
{
    // A copy, so that the key passed to carica does not depend on the header that carica is about
    // to fill.
    const TestataDocumento prima = m_doc->documento().testata;
    const auto esito = m_doc->carica(prima.numero, prima.serie);
    ColoraControlliInattivi(ui->txtNumeroDoc);
    if (esito == DocumentoVendita::EsitoCaricamento::Errore)
        return;
    // A new document counts as not printed, whatever its header holds.
    m_stampato = esito == DocumentoVendita::EsitoCaricamento::Caricato && m_doc->documento().testata.stampata;
    // The descriptions are not part of the document. The deposit's is read again for the loaded
    // code, and the accounting causal's is emptied because it belonged to the previous header.
    if (esito == DocumentoVendita::EsitoCaricamento::Caricato) {
        m_desDeposito = GetDescrizioneDeposito(m_db, m_doc->documento().testata.deposito);
        m_desCauContabile.clear();
    }
    // A new document keeps what was typed in the key fields and takes the type's notes.
    m_legame->carica();
    ImpostaLayoutForm();
    m_modello->aggiorna();
    mostraDerivati();
    RefreshNuovo();
    RefreshStampato();
    // Shuts the fields of a printed document when the company locks them. It follows
    // ImpostaLayoutForm, which would otherwise enable the type's fields again.
    if (m_stampato && m_doc->parametri().bloccaDocumentiStampati)
        StatoRicercaCodiceStd(this);
    strumentiDopoCaricamento();
    m_modificato = false;
}

// Undoes the shutting of the two key fields done by Localizza_Record and ApriDocumento.
void frmDocumentiVendita::chiaviModificabili()
{
    ColoraControlliAttivi(ui->txtNumeroDoc);
    ColoraControlliAttivi(ui->txtSerie);
}

// Clears the document first and then the window, because fields, layout and default row are all
// derived from m_doc. It changes neither the state tag nor the focus, and the refilled fields may
// leave the changed mark set: its callers reset m_modificato themselves once they are done.
void frmDocumentiVendita::Azzera_Campi()
{
    m_doc->azzera();
    ImpostaLayoutForm();
    m_stampato = false;
    m_desDeposito.clear();
    m_desCauContabile.clear();
    ui->lblSequenzaNumerazione->clear();
    // The defaults' causal came with the clear: its descriptions too.
    if (!m_doc->documento().testata.causale.trimmed().isEmpty()) {
        const EsitoCausale e = m_doc->applicaCausale(m_doc->documento().testata.causale);
        m_desDeposito = e.descrizioneDeposito;
        m_desCauContabile = e.descrizioneCausaleContabile;
    }
    m_legame->carica();
    mostraDerivati();
    azzeraTotaliMostrati();
    m_modello->aggiorna();
    // Comes after m_doc has been cleared, since the state of the empty row depends on the
    // document's parameters and type.
    Azzera_Campi_Inserimento();
    RefreshNuovo();
    RefreshStampato();
    const auto &a = Sessione::corrente().azienda;
    ImpostaDecimaliValuta(this, a.DecimaliImporti);
    ImpostaDecimaliPrezzo(this, a.DecimaliPrezziValutaConto);
    azzeraTrasportoAgenti();
    m_campi->accettaValori();
}

// --- commands -----------------------------------------------------------------------------

bool frmDocumentiVendita::ValidateControls()
{
    // A toolbar action does not take the focus, so the field being edited has not been checked yet
    // when a command starts. Commands that use the typed values go through here first and stop on
    // false.
    return m_campi->validaCampoAttivo();
}

// Saves through m_doc and takes back what the save settled: number, due dates and invoicing state.
// The linked movement is asked about beforehand, so that the answer is known to the save. When it
// fails the changed mark stays, and the window still counts the document as unsaved. Checking the
// mandatory fields is up to the callers.
bool frmDocumentiVendita::Salva_Record()
{
    chiediMovimentoCollegato();
    if (!m_doc->salva())
        return false;
    const TestataDocumento &t = m_doc->documento().testata;
    m_legame->imposta(QStringLiteral("txtNumeroDoc"), QString::number(t.numero));
    m_legame->imposta(QStringLiteral("txtScadenze"), t.scadenze);
    // The invoicing state as stored: a deferred run may have marked the DDT meanwhile.
    if (m_legame->contiene(QStringLiteral("cmbStatoDoc")))
        m_legame->imposta(QStringLiteral("cmbStatoDoc"), QString::number(qBound(0, t.emessaFattura, 2)));
    RefreshNuovo();
    m_modificato = false;
    return true;
}

// A cleared window back in key entry, the series proposed.
void frmDocumentiVendita::tornaAllaChiave()
{
    Azzera_Campi();
    chiaviModificabili();
    // With an empty tag inStatoDati() is false, and that is what makes the next entry in the date
    // field load a document instead of keeping the one on screen.
    StatoForm::impostaTag(this, QString());
    ui->txtSerie->setFocus(Qt::OtherFocusReason);
    // The focus may not arrive, for example when the window is not the active one, so the entry is
    // run by hand.
    if (!ui->txtSerie->hasFocus())
        txtSerie_GotFocus();
    m_modificato = false;
}

// "New" also saves: the current document is checked and stored, and the window is emptied after
// that has succeeded. On a failed check or save it stays open as it was, so nothing typed is lost.
// Enter in a header field reaches this method too.
void frmDocumentiVendita::Nuovo()
{
    if (!Verifica_campi_obbligatori())
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = Salva_Record();
    avvisi().cursoreAttesa(false);
    if (!ok)
        return;
    tornaAllaChiave();
}

// The confirmation comes before the wait cursor, and a failed deletion leaves the document on
// screen. After a successful one the window returns to the key without asking to save.
void frmDocumentiVendita::Cancella()
{
    if (!m_doc->confermaEliminazione())
        return;
    avvisi().cursoreAttesa(true);
    const bool ok = m_doc->elimina();
    avvisi().cursoreAttesa(false);
    if (!ok)
        return;
    tornaAllaChiave();
}

void frmDocumentiVendita::Ripristina()
{
    if (!ChiediRipristino(didascalia()))
        return;
    // The key is copied out of the fields now, because ApriDocumento begins by clearing them.
    const ChiaveDocumento k{ui->txtNumeroDoc->text().trimmed().toLongLong(), ui->txtSerie->text().trimmed()};
    // Two levels of answer: no value means the archive could not be read and the window is left
    // alone; a value of false means the document was not stored, so there is nothing to reread and
    // the window goes back to the key; true reloads it.
    const auto memorizzato = DocumentoMemorizzato(m_db, m_doc->tipo(), k);
    if (!memorizzato) {
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
        return;
    }
    if (!*memorizzato) {
        tornaAllaChiave();
        return;
    }
    ApriDocumento(k.numero, k.serie);
    m_modificato = false;
}

// Opens a document by doing what a user would: it fills the key and then runs the date field's
// entry and exit by hand. The causal needed by that entry comes from the defaults set by
// Azzera_Campi. Whatever was on screen is dropped without a question, so callers that must ask do
// it beforehand, as vaiA does.
void frmDocumentiVendita::ApriDocumento(qint64 numero, const QString &serie)
{
    Azzera_Campi();
    m_legame->imposta(QStringLiteral("txtNumeroDoc"), QString::number(numero));
    m_legame->imposta(QStringLiteral("txtSerie"), serie.trimmed());
    // Shut before the entry runs: with number 0, txtDataDoc_GotFocus then returns quietly instead
    // of beeping and moving the focus.
    ColoraControlliInattivi(ui->txtNumeroDoc);
    ColoraControlliInattivi(ui->txtSerie);
    // Clears the data state left by the previous document; otherwise the entry below would find
    // the window already in it and skip the load.
    StatoForm::impostaTag(this, QString());
    txtDataDoc_GotFocus();
    txtDataDoc_LostFocus();
    // The data state may not have been reached, for instance when no causal was there to open the
    // document with.
    if (inStatoDati()) {
        ui->txtDataDoc->setFocus(Qt::OtherFocusReason);
        m_campi->accettaValori();
    }
    m_modificato = false;
}

// True means the caller may go on: nothing was changed, there is no number, the user declined to
// save, or the save went well. False comes back just when the user wanted to save and a mandatory
// field or the save itself failed, so the document must stay on screen.
bool frmDocumentiVendita::chiediSalvataggioPrimaDi(const QString &messaggioErrore)
{
    if (ui->txtNumeroDoc->text().trimmed().isEmpty() || !m_modificato)
        return true;
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                         didascalia(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return true;
    if (!Verifica_campi_obbligatori())
        return false;
    avvisi().cursoreAttesa(true);
    const bool ok = Salva_Record();
    avvisi().cursoreAttesa(false);
    if (!ok) {
        avvisi().beep();
        mostraErrore(messaggioErrore, didascalia() + QStringLiteral(" - Attenzione"));
    }
    return ok;
}

// Moves to the next or previous document, after offering to save this one. If the number is still
// enabled no document is open, and the move starts from one end of the archive, chosen by the
// direction; otherwise it starts from the key on screen.
void frmDocumentiVendita::vaiA(bool indietro)
{
    if (!chiediSalvataggioPrimaDi(
            indietro ? QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento. ")
                     : QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento.")))
        return;
    ChiaveDocumento k;
    EsitoScorrimento e;
    if (ui->txtNumeroDoc->isEnabled())
        e = EstremoDocumenti(m_db, m_doc->tipo(), !indietro, k);
    else
        e = DocumentoAccanto(m_db,
                             m_doc->tipo(),
                             {ui->txtNumeroDoc->text().trimmed().toLongLong(), ui->txtSerie->text().trimmed()},
                             indietro,
                             k);
    if (e == EsitoScorrimento::Errore) {
        erroreNonGestito(m_db.ultimoErrore(), didascalia());
        return;
    }
    // No document in that direction: the current one stays open as it is.
    if (e == EsitoScorrimento::Nessuno) {
        avvisi().beep();
        return;
    }
    ApriDocumento(k.numero, k.serie);
    // After a step back there is a document ahead, and after a step forward one behind, so the
    // opposite tool is switched on.
    strumento(indietro ? QStringLiteral("mnuSuccessivo") : QStringLiteral("mnuPrecedente"))->setEnabled(true);
    m_modificato = false;
}

void frmDocumentiVendita::Precedente()
{
    vaiA(true);
}

void frmDocumentiVendita::Successivo()
{
    vaiA(false);
}

// Inside the MDI area the surrounding subwindow is closed, and it closes this widget in turn,
// which leads to closeEvent. Closing the widget alone would go past its frame.
void frmDocumentiVendita::chiudi()
{
    if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
        s->close();
    else
        close();
}

// A printed document, or a window without a number, closes without the save question. Otherwise
// chiusuraConSalvataggio decides, using the lambda to save. The clean-up below runs after the
// close has been accepted, so a refused one leaves the inquiry window and the captions alone.
void frmDocumentiVendita::closeEvent(QCloseEvent *e)
{
    if (m_stampato || ui->txtNumeroDoc->text().trimmed().isEmpty()) {
        e->accept();
    } else {
        // A failed save keeps the window open with the document, whatever the user answered.
        chiusuraConSalvataggio(e, m_modificato, didascalia(), [this] {
            if (!ValidateControls() || !Verifica_campi_obbligatori())
                return false;
            avvisi().cursoreAttesa(true);
            const bool ok = Salva_Record();
            avvisi().cursoreAttesa(false);
            if (!ok) {
                avvisi().beep();
                mostraErrore(QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento."),
                             didascalia() + QStringLiteral(" - Attenzione"));
            }
            return ok;
        });
    }
    if (!e->isAccepted())
        return;
    if (m_movimentiArticolo)
        m_movimentiArticolo->close();
    SaveControlli();
    stato(QString());
    m_docGe.clear();
}

// The key the lookup returns gives number and series. From the series a document is opened only
// when one was chosen; from the number both fields always take the key, and an empty number is
// proposed again.
void frmDocumentiVendita::cercaDocumento(bool dallaSerie)
{
    QLineEdit *campo = dallaSerie ? ui->txtSerie : ui->txtNumeroDoc;
    campo->setText(campo->text().trimmed());
    Sessione &s = Sessione::corrente();
    // The former value is put back rather than false, so that a lookup already running around this
    // one keeps its flag. While it is set, field checks that look at it let the focus go.
    const bool prima = s.consegna.RicercaInCorso;
    s.consegna.RicercaInCorso = true;
    const DocumentoScelto scelto = OggettoRicerca().F4DocVe(QString(), s.database().parametri(), m_doc->tipo().lettera);
    s.consegna.RicercaInCorso = prima;
    // No choice comes back as number 0 and turns into an empty text, which the two branches below
    // test for.
    const QString numero = scelto.Numero > 0 ? QString::number(scelto.Numero) : QString();
    if (dallaSerie && numero.isEmpty()) {
        ui->txtSerie->setFocus(Qt::OtherFocusReason);
        txtSerie_GotFocus();
        return;
    }
    m_legame->imposta(QStringLiteral("txtSerie"), scelto.Serie);
    m_legame->imposta(QStringLiteral("txtNumeroDoc"), numero);
    if (numero.isEmpty()) {
        ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
        txtNumeroDoc_GotFocus();
        return;
    }
    // The date field opens the document; the window may get its focus back only once the lookup
    // has gone, so the entry is run here when the focus did not arrive.
    ui->txtDataDoc->setFocus(Qt::OtherFocusReason);
    if (!inStatoDati())
        txtDataDoc_GotFocus();
}

// Sees the keys before the fields do; true means the key has been used up. The tests run from the
// particular to the general, and for Enter the order decides: row fields that insert, the item
// code, the rest of the strip and the notes, the key fields, a focused button, and last the whole
// document. Keys with Ctrl or Alt are left to others.
bool frmDocumentiVendita::tastoFinestra(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QWidget *campo = m_campi->campoDi(QApplication::focusWidget());
    if (e->key() == Qt::Key_Escape) {
        chiudi();
        return true;
    }
    // These two come before the general F3, F4 and Enter handling below, so their fields can give
    // those keys a meaning of their own.
    if (tastoAltriDati(campo, e) || tastoPagamento(e, campo))
        return true;
    // F3 in the series or number: another window of the same kind.
    if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier)
        && (campo == ui->txtSerie || campo == ui->txtNumeroDoc)) {
        if (!RegistroFinestre::eseguiComando(m_doc->tipo().comandoF3))
            avvisi().beep();
        return true;
    }
    // F4 in the series or number: the document lookup of the window's kind.
    if (e->key() == Qt::Key_F4 && !(e->modifiers() & Qt::ShiftModifier)
        && (campo == ui->txtSerie || campo == ui->txtNumeroDoc)) {
        cercaDocumento(campo == ui->txtSerie);
        return true;
    }
    // F6 in the item code: this window's own item inquiry on the row's item.
    if (e->key() == Qt::Key_F6 && e->modifiers() == Qt::NoModifier && campo == ui->txtCodiceArticolo) {
        const QString articolo = ui->txtCodiceArticolo->text().trimmed();
        frmMovimentiArticolo::Richiama(m_movimentiArticolo,
                                       this,
                                       articolo,
                                       articolo.isEmpty()
                                           ? QString()
                                           : GetDescrizioneArticolo(Sessione::corrente().database(), articolo),
                                       FlagControparte().trimmed(),
                                       ui->txtCodiceCliente->text().trimmed(),
                                       ui->txtRagioneSociale->text());
        return true;
    }
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    // Enter here completes the row. The key is used up even when the field fails its check;
    // otherwise it would go on and be taken for something else.
    if (campo == ui->txtQuantita || campo == ui->txtPrezzoUnitario || campo == ui->txtCodiceIva) {
        if (m_campi->valida(campo))
            cmdIns_Click();
        return true;
    }
    if (campo == ui->txtCodiceArticolo) {
        InvioCodiceArticolo();
        return true;
    }
    // The row strip and the notes keep Enter for themselves.
    if (campo && (ui->fraCorpo->isAncestorOf(campo) || campo == ui->txtNoteAggiuntive))
        return false;
    // Typing the key (series, number, causal: enabled only then), Enter moves on as Tab does,
    // checking the field first.
    if (campo == ui->txtSerie || campo == ui->txtNumeroDoc || campo == ui->txtCodiceCausale) {
        // A made-up Tab moves the focus the usual way, so the field's own exit check and the next
        // field's entry both run.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
        return true;
    }
    // A header button with the focus ("OE") takes Enter as its press, not as the next document.
    if (auto *pulsante = qobject_cast<QPushButton *>(QApplication::focusWidget()); pulsante && isAncestorOf(pulsante)) {
        pulsante->click();
        return true;
    }
    // The series is shut while a document is open, so this tells the two phases apart. Enter in a
    // header field then saves the document and starts the next; with the key still open the event
    // is passed on.
    if (!ui->txtSerie->isEnabled()) {
        if (ValidateControls())
            Nuovo();
        return true;
    }
    return false;
}

// The move across the tab pages is tried first; Qt's own order is used when that declines.
bool frmDocumentiVendita::focusNextPrevChild(bool avanti)
{
    return SpostaFuocoTraPagine(this, avanti) || QWidget::focusNextPrevChild(avanti);
}

void frmDocumentiVendita::keyPressEvent(QKeyEvent *e)
{
    // Esc from the grid, a button or the window itself, where no field sees it first.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        chiudi();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Returning true swallows the press, so the label does not handle it as well.
bool frmDocumentiVendita::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonPress && etichettaAltriDati(o))
        return true;
    if ((o == ui->lblLibero2 || o == ui->lblLibero3) && e->type() == QEvent::MouseButtonPress) {
        // The test above has found o to be one of the two labels, so the cast needs no check.
        RinominaCampoLibero(this, static_cast<QLabel *>(o));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// --- rows ---------------------------------------------------------------------------------

RigaDocumento frmDocumentiVendita::rigaDaCampi() const
{
    // Starts from the row last shown, so that values the strip does not read back, such as
    // quantitaEvasa, survive a change. The fields then overwrite the rest. This is why mostraRiga
    // must store the row it shows.
    RigaDocumento r = m_rigaInCorso;
    r.articolo = ui->txtCodiceArticolo->text().trimmed();
    r.descrizione = ui->txtDescrizioneArticolo->text();
    r.descrizione2 = ui->txtDescrizioneArticolo2->text();
    r.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    r.quantita = MyCdbl(ui->txtQuantita->Text());
    r.prezzo = MyCcur(ui->txtPrezzoUnitario->Text());
    r.codiceIva = ui->txtCodiceIva->text().trimmed();
    r.importo = MyCcur(ui->txtImporto->Text());
    r.sconto1 = MyCdbl(ui->txt1Sconto->text());
    r.sconto2 = MyCdbl(ui->txt2Sconto->text());
    r.provvigione = MyCdbl(ui->txtPercProv0->text());
    r.provvigioneSub = MyCdbl(ui->txtPercProv1->text());
    r.colli = MyCdbl(ui->txtColli->text());
    r.dataEvasione = ui->txtDataEvasione->data();
    r.lotto = ui->txtLotto->text().trimmed();
    r.contropartita = ui->txtContropartita->text().trimmed();
    // A combo with nothing chosen gives -1, which is raised to 0 and so counts as the first state.
    r.statoRigo = GetStatoRigoDaIndice(qMax(0, ui->cmbStatoRigo->currentIndex()));
    r.libero2 = ui->txtLibero2->text();
    r.libero3 = ui->txtLibero3->text();
    return r;
}

// Counterpart of rigaDaCampi: it stores the row in m_rigaInCorso and writes it into the strip. A
// descriptive row leaves its numeric boxes blank. Since the whole strip is rewritten, a caller
// that wants to keep typed values must first collect them with rigaDaCampi, as aggiornaImportoRiga
// does.
void frmDocumentiVendita::mostraRiga(const RigaDocumento &r)
{
    m_rigaInCorso = r;
    const QString valuta = m_doc->documento().testata.valuta;
    const bool vuoto = r.descrittiva();
    ui->txtCodiceArticolo->setText(r.articolo);
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtDescrizioneArticolo2->setText(r.descrizione2);
    ui->txtUnitaMisura->setText(r.unitaMisura);
    ui->txtQuantita->setText(vuoto || r.quantita == 0 ? QString() : FormattaQuantita(r.quantita));
    // A zero price is blank on a row without an item but is written out on a coded one, where a
    // price of zero is information.
    ui->txtPrezzoUnitario->setText(
        vuoto || (r.articolo.isEmpty() && r.prezzo.zero()) ? QString() : FormattaImporto(r.prezzo, valuta, true));
    ui->txtCodiceIva->setText(r.codiceIva);
    ui->txtImporto->setText(vuoto || r.importo.zero() ? QString() : FormattaImporto(r.importo, valuta));
    ui->txt1Sconto->setText(vuoto ? QString() : percentuale(r.sconto1));
    ui->txt2Sconto->setText(vuoto ? QString() : percentuale(r.sconto2));
    ui->txtPercProv0->setText(vuoto ? QString() : percentuale(r.provvigione));
    ui->txtPercProv1->setText(vuoto ? QString() : percentuale(r.provvigioneSub));
    ui->txtColli->setText(vuoto || r.colli == 0 ? QString() : FormattaNumero(r.colli, 0));
    ui->txtDataEvasione->setText(TestoData(r.dataEvasione));
    ui->txtQtaEvasa->setText(vuoto ? QString() : FormattaQuantita(r.quantitaEvasa));
    ui->txtLotto->setText(r.lotto);
    ui->txtContropartita->setText(r.contropartita);
    ui->cmbStatoRigo->setCurrentIndex(qBound(0, GetIndiceStatoRigo(r.statoRigo).toInt(), 3));
    ui->txtLibero2->setText(r.libero2);
    ui->txtLibero3->setText(r.libero3);
    if (r.articolo.trimmed().isEmpty())
        nascondiListaUnita();
    AggiornaQuantita2UM();
}

// Closing is unconditional, while reopening looks at the tag recorded at opening: a field that the
// design or the company's options had switched off stays closed.
void frmDocumentiVendita::abilitaValoriRiga(bool abilita)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->txtUnitaMisura),
                       static_cast<QWidget *>(ui->txtQuantita),
                       static_cast<QWidget *>(ui->txtPrezzoUnitario),
                       static_cast<QWidget *>(ui->txtCodiceIva),
                       static_cast<QWidget *>(ui->txt1Sconto),
                       static_cast<QWidget *>(ui->txt2Sconto)}) {
        if (abilita && StatoForm::tag(w) == QLatin1String("True"))
            ColoraControlliAttivi(w);
        else if (!abilita)
            ColoraControlliInattivi(w);
    }
}

// Leaves the strip ready for a new row. The state starts as "D" when the company wants rows to be
// confirmed and the type's rows have a state; with either missing it is a blank.
void frmDocumentiVendita::Azzera_Campi_Inserimento()
{
    RigaDocumento r;
    r.statoRigo = m_doc->parametri().statoDaConfermare && m_doc->tipo().righeConStato ? QStringLiteral("D")
                                                                                      : QStringLiteral(" ");
    mostraRiga(r);
    // Cleared apart because mostraRiga writes a delivered quantity out even when it is zero,
    // unless the row is descriptive.
    ui->txtQtaEvasa->clear();
    ui->txtEsistenza->clear();
    ui->txtDisponibilità->clear();
    // Forgetting the last code lets the same item be entered twice running: with A100 still
    // remembered, a second A100 would be taken as unchanged and get no proposals.
    m_codiceEntrata.clear();
    m_rigoCaricatoPerVariazione = false;
    if (inStatoDati())
        abilitaValoriRiga(true);
}

// Turns the typed code into an item and fills the row with its proposals. The row is built aside
// in r and shown at the end, so an item that is not found leaves the strip's other fields as they
// were. False refuses the code.
bool frmDocumentiVendita::txtCodiceArticolo_Validate()
{
    // A barcode or an additional code becomes its item, the counterpart's own codes first.
    int indicatore = 0;
    double valore = 0;
    double quantita = 0;
    ConvertiBarcodeArticoloQta(ui->txtCodiceArticolo,
                               indicatore,
                               valore,
                               quantita,
                               TipoCodicePrivato(FlagControparte()),
                               ui->txtCodiceCliente->text().trimmed());
    const QString codice = ui->txtCodiceArticolo->text().trimmed();
    // An empty or unchanged code, upper and lower case being equal, passes without new proposals.
    if (codice.isEmpty() || codice.compare(m_codiceEntrata, Qt::CaseInsensitive) == 0)
        return true;
    RigaDocumento r = rigaDaCampi();
    r.articolo = codice;
    const EsitoArticolo e = m_doc->proponiArticolo(r, provvigioniPerCliente());
    if (e.stato == EsitoArticolo::NonTrovato)
        return false;
    m_barcodeConQuantita = false;
    if (!r.descrittiva() && (quantita != 0 || indicatore == 1 || indicatore == 2)) {
        const QString valuta = m_doc->documento().testata.valuta;
        if (quantita != 0)
            r.quantita = quantita;
        // With indicator 1 the value read from the barcode is a price for one piece, so 4.5 gives
        // quantity 1 at 4.5. With indicator 2 it is the quantity, so 0.75 gives 0.75. Both
        // override a quantity set just above.
        if (indicatore == 1) {
            r.quantita = 1;
            r.prezzo = PrezzoDocumento(valore, valuta);
        } else if (indicatore == 2) {
            r.quantita = valore;
        }
        // Tells InvioCodiceArticolo that the quantity is already known and must not be replaced by
        // one piece. Indicator 1 alone does not count, since it brings a price.
        m_barcodeConQuantita = quantita != 0 || indicatore == 2;
        // Beyond the currency's range the insert refuses the row with its own message.
        (void) AggiornaImporto(r, valuta);
    }
    mostraRiga(r);
    proponiUnitaMisura(r, e.unitaMisura2, e.moltiplicatore2);
    // The code may differ from what was typed. Remembering the resulting one makes a second check
    // of the same field, for example from a toolbar command, pass without proposing again.
    m_codiceEntrata = r.articolo.trimmed();
    ui->txtEsistenza->setText(r.descrittiva() ? QString() : FormattaQuantita(e.esistenza));
    ui->txtDisponibilità->setText(r.descrittiva() ? QString() : FormattaQuantita(e.disponibilita));
    abilitaValoriRiga(!r.descrittiva());
    return true;
}

void frmDocumentiVendita::InvioCodiceArticolo()
{
    // Enter after a code, typed or sent by a barcode reader: the row goes in at once, one piece
    // unless the code carries its quantity, or waits for the quantity when the company or the
    // item asks for it. A description or uncoded row, and a row loaded from the grid to be
    // changed, go on to the next field instead.
    const QString digitato = ui->txtCodiceArticolo->text();
    const QString codice = digitato.trimmed();
    if (codice.isEmpty()) {
        avvisi().beep();
        return;
    }
    // The two special codes and a row under change do not insert: a made-up Tab leaves the field,
    // with the usual check on the way.
    if (m_rigoCaricatoPerVariazione || codice.compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0
        || codice.compare(QLatin1String("-M"), Qt::CaseInsensitive) == 0) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(ui->txtCodiceArticolo, &tab);
        return;
    }
    int indicatore = 0;
    double valore = 0;
    double quantita = 0;
    // A trial conversion, without the counterpart's private codes, to see whether the item exists;
    // the values it returns are not used further on.
    ConvertiBarcodeArticoloQta(ui->txtCodiceArticolo, indicatore, valore, quantita, QString(), QString());
    DatabaseAzienda &db = Sessione::corrente().database();
    if (!EsisteArticolo(db, ui->txtCodiceArticolo->text().trimmed())) {
        // On failure the typed text is put back and selected, so the next reading replaces it.
        ui->txtCodiceArticolo->setText(digitato);
        stato(QStringLiteral("Articolo inesistente."));
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return;
    }
    // The typed text goes back before the real check. txtCodiceArticolo_Validate must see the
    // barcode itself to draw the quantity or price from it; the converted item code would carry
    // neither.
    ui->txtCodiceArticolo->setText(digitato);
    if (!m_campi->valida(ui->txtCodiceArticolo))
        return;
    // Without a quantity in the code the row gets one piece, and the contract is consulted for it.
    // A quantity from the barcode stays, and just the amount is brought up to date.
    if (!m_barcodeConQuantita) {
        ui->txtQuantita->setText(FormattaQuantita(1));
        aggiornaImportoRiga(true);
    } else {
        aggiornaImportoRiga(false);
    }
    // The row goes in at once when neither the company nor the item asks for the quantity; one of
    // the two is enough to stop on the quantity field.
    if (!m_doc->parametri().richiediQuantitaBarcode
        && !IsRichiediQuantitaBarcode(db, ui->txtCodiceArticolo->text().trimmed())) {
        cmdIns_Click();
        return;
    }
    ui->txtQuantita->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtQuantita);
}

// Rebuilds the row from the strip, applies the contract if asked, computes the amount and shows
// the row again. It does nothing outside the data state, without an item code, or on a descriptive
// row. The contract comes before the amount, because its conditions enter into it.
void frmDocumentiVendita::aggiornaImportoRiga(bool contratto)
{
    if (!inStatoDati() || ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return;
    RigaDocumento r = rigaDaCampi();
    if (r.descrittiva())
        return;
    if (contratto)
        if (const auto codice = m_doc->applicaContratto(r))
            avvisoContratto(*codice);
    AggiornaImporto(r, m_doc->documento().testata.valuta);
    mostraRiga(r);
}

// The topmost of the selected rows, or -1 with none. Qt does not promise the order of
// selectedRows, hence the search for the smallest: with rows 5, 2 and 7 selected the answer is 2.
int frmDocumentiVendita::rigaSelezionata() const
{
    const QModelIndexList righe = ui->vsMovimenti->selectionModel()->selectedRows();
    int prima = -1;
    for (const QModelIndex &i : righe)
        if (prima < 0 || i.row() < prima)
            prima = i.row();
    return prima;
}

// The insert and the replacement answer just yes or no, so the field at fault is worked out again
// from the row. The price is what remains when VAT code, delivery date and quantity all have what
// they need.
void frmDocumentiVendita::rifiutoRiga(const RigaDocumento &r)
{
    // The field to correct, in the order the row checks refuse.
    QWidget *campo = ui->txtPrezzoUnitario;
    const auto &causale = m_doc->causale();
    if (r.codiceIva.trimmed().isEmpty())
        campo = ui->txtCodiceIva;
    else if (m_doc->tipo().dataEvasioneObbligatoria && !r.dataEvasione.isValid())
        campo = ui->txtDataEvasione;
    else if (causale && causale->quantitaObbligatoria() && r.quantita == 0)
        campo = ui->txtQuantita;
    // Enabled first, because a disabled field cannot take the focus.
    ColoraControlliAttivi(campo);
    campo->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(campo);
}

// Common ending of insert, change and delete. The grid is refreshed before the selection, as the
// row to select may have just been added. A number outside the rows, such as -1, leaves nothing
// selected. The changed mark is set here, which also covers deletions, where no field was typed
// in.
void frmDocumentiVendita::dopoRighe(int selezionata)
{
    m_modello->aggiorna();
    QTableView *g = ui->vsMovimenti;
    g->clearSelection();
    if (selezionata >= 0 && selezionata < m_modello->rowCount()) {
        g->selectRow(selezionata);
        g->scrollTo(m_modello->index(selezionata, 0));
    }
    mostraTotali();
    // The focus leaves the row strip's numeric boxes before they are emptied: a box formats
    // its text as it loses the focus, and an empty one takes the next value typed whole.
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    Azzera_Campi_Inserimento();
    m_modificato = true;
    SelezionaTestoControllo(ui->txtCodiceArticolo);
}

// Adds the strip's content as a row. The loaded-for-change mark is dropped first, so after an
// insert Enter in the item code inserts again. A refused row stays in the strip, with the focus on
// the field to correct.
void frmDocumentiVendita::cmdIns_Click()
{
    m_rigoCaricatoPerVariazione = false;
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return;
    }
    const RigaDocumento r = rigaDaCampi();
    const int n = int(m_doc->righe().size());
    const int sel = rigaSelezionata();
    // A new row takes the place of the selected one, except when that is the last: then it is
    // appended. With five rows, selecting index 2 gives position 2, while index 4 or no selection
    // gives -1. As dopoRighe selects an appended row, the following inserts go on appending.
    const int posizione = sel >= 0 && sel < n - 1 ? sel : -1;
    // Rows typed in by another window skip the causal's quantity and value demands.
    if (!m_doc->inserisciRiga(r, posizione, Fase_CaricaRighe)) {
        rifiutoRiga(r);
        return;
    }
    // A descriptive row carries no value, so VerificaFido is not run for it. While another window
    // loads rows, the totals are computed here first, so that the check has current ones to work
    // on.
    if (!r.descrittiva()) {
        if (Fase_CaricaRighe)
            (void) m_doc->calcolaTotali();
        VerificaFido();
    }
    dopoRighe(posizione >= 0 ? posizione : n);
}

// Replaces the selected row with the strip's content. The change is first compared with the stored
// row, whose refusal points at the code or the quantity; then m_doc applies the checks of any row.
// Nothing is replaced unless both accept, and the same row stays selected.
void frmDocumentiVendita::cmdVar_Click()
{
    m_rigoCaricatoPerVariazione = false;
    const int sel = rigaSelezionata();
    if (sel < 0 || ui->txtCodiceArticolo->text().trimmed().isEmpty()) {
        avvisi().beep();
        return;
    }
    const RigaDocumento r = rigaDaCampi();
    switch (VerificaVariazioneRiga(m_doc->tipo(), m_doc->righe().at(sel), r, didascalia())) {
    case RifiutoVariazioneRiga::Codice:
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(ui->txtCodiceArticolo);
        return;
    case RifiutoVariazioneRiga::Quantita:
        ui->txtQuantita->setFocus(Qt::OtherFocusReason);
        SelezionaTestoControllo(ui->txtQuantita);
        return;
    case RifiutoVariazioneRiga::Nessuno:
        break;
    }
    if (!m_doc->sostituisciRiga(sel, r)) {
        rifiutoRiga(r);
        return;
    }
    VerificaFido();
    dopoRighe(sel);
}

// Without a selection the last row is deleted, and with no rows nothing happens.
void frmDocumentiVendita::cmdCanc_Click()
{
    m_rigoCaricatoPerVariazione = false;
    const int n = int(m_doc->righe().size());
    int sel = rigaSelezionata();
    if (sel < 0)
        sel = n - 1;
    if (sel < 0)
        return;
    m_doc->eliminaRiga(sel);
    // Selects the row that moved up into the gap, or the new last one. Deleting index 2 of three
    // rows gives min(2, 1) = 1; deleting a lone row gives -1, so nothing is selected.
    dopoRighe(qMin(sel, int(m_doc->righe().size()) - 1));
}

// A row only loaded into the fields changes nothing yet: what the user types there, or "Var",
// marks the document.
void frmDocumentiVendita::caricaRigaPerVariazione(int riga)
{
    // A printed document that the company locks cannot have its rows taken up for change.
    if (m_stampato && m_doc->parametri().bloccaDocumentiStampati) {
        avvisi().beep();
        return;
    }
    if (riga < 0 || riga >= m_doc->righe().size()) {
        avvisi().beep();
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const RigaDocumento r = m_doc->righe().at(riga);
    mostraRiga(r);
    // Taking the row's own code as the entry code keeps the check from treating it as a new item
    // and putting the item's proposals over the row's stored price and discounts.
    m_codiceEntrata = r.articolo.trimmed();
    // Makes Enter in the item code move to the next field instead of inserting the loaded row a
    // second time. Insert, change, delete and the clearing of the strip all drop it.
    m_rigoCaricatoPerVariazione = true;
    abilitaValoriRiga(!r.descrittiva());
    ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtCodiceArticolo);
}

// The position is in the coordinates of the grid's viewport and is turned into a screen position
// for the menu. The menu is local: exec waits for the choice, so the actions still exist when they
// are compared.
void frmDocumentiVendita::menuGriglia(const QPoint &pos)
{
    QMenu menu(QStringLiteral("Opzioni corpo documento"), this);
    vociTrasferimento(menu);
    QAction *formato = menu.addAction(QStringLiteral("Salva formato griglia"));
    formato->setObjectName(QStringLiteral("mnuSalvaFormatoGriglia"));
    QAction *csv = menu.addAction(QStringLiteral("Export CSV per excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // A dismissed menu gives null, which matches neither entry. The entries added by
    // vociTrasferimento are not compared here, so they have to act through their own connections.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == formato)
        SalvaLarghezzeColonne(ui->vsMovimenti, m_doc->tipo().prefisso);
    else if (scelta == csv)
        EsportaGrigliaCSV(ui->vsMovimenti, this);
}
