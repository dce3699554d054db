/*
 * Runs the form that edits a periodic contract, whose key is the contract code plus the customer,
 * together with its item rows. The base form drives key entry, loading and saving and calls the
 * hooks defined here; plain fields are tied to columns by name, while the customer and the option
 * buttons pass through `mostraSpeciali` and `leggiSpeciali`. Rows live in `m_righe`, edited
 * through one set of entry fields, and reach the archive when the contract is saved. The archive
 * must be given the customer before a key is accepted, and the customer and rows before a save.
 * The form also opens the prints and starts the invoicing run.
 */
#include "contracts/frmContrattiPeriodici.h"
#include "ui_frmContrattiPeriodici.h"

#include "contracts/frmFattureContratti.h"
#include "contracts/frmStampaContrattiPeriodici.h"
#include "controls/ConversioniCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "documents/ui/CampiGenerazione.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/CampiConto.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/ContrattiPeriodici.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>

namespace {

constexpr Qt::Alignment aSinistra = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment aDestra = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment alCentro = Qt::AlignHCenter | Qt::AlignVCenter;

// The name under which the grid's column widths are saved and loaded; both sides must use the same
// one or saved widths are not found.
const QString NomeGriglia = QStringLiteral("Contratti periodici");

DatabaseAzienda &dbContratti()
{
    return Sessione::corrente().database();
}

// One text per grid column, in the order of the columns declared in the constructor; a column
// added there needs its text here. The state is shown as its number, 0 to 2, not as the caption of
// the combo box.
QStringList testiRigaContratto(const RigaContratto &r)
{
    const auto &azienda = Sessione::corrente().azienda;
    return {TestoData(r.dataInserimento),
            r.articolo,
            r.descrizione,
            r.descrizione2,
            r.unitaMisura,
            FormattaNumero(r.quantita, azienda.DecimaliQuantita),
            FormattaNumero(r.prezzo, azienda.DecimaliPrezziValutaConto),
            r.iva,
            r.contropartita,
            QString::number(r.stato)};
}

// Twips of the grid's columns, as pixels.
int px(int twips)
{
    return daTwips(twips);
}

// The message comes before the focus, so the user is left on the field to correct. With a null
// `campo` the focus stays where it was.
void avvisoCampo(const QString &testo, const QString &titolo, QWidget *campo)
{
    avvisi().beep();
    mostraAvviso(testo, titolo);
    if (campo) {
        ColoraControlliAttivi(campo);
        campo->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace

// The order matters: the widgets must exist before anything is tied to them, the fields are
// declared and tied next, and the clearing that sets the starting values comes last.
frmContrattiPeriodici::frmContrattiPeriodici(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmContrattiPeriodici"),
                        QStringLiteral("Contratti periodici"),
                        std::make_unique<ArchivioContratti>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmContrattiPeriodici>())
    , m_righe({{QStringLiteral("Data Ins."), px(800), alCentro},
               {QStringLiteral("Codice"), px(800), aSinistra},
               {QStringLiteral("Descrizione 1"), px(1500), aSinistra},
               {QStringLiteral("Descrizione 2"), px(150), aSinistra},
               {QStringLiteral("UM"), px(350), alCentro},
               {QStringLiteral("Q.tà"), px(700), aDestra},
               {QStringLiteral("Prezzo"), px(850), aDestra},
               {QStringLiteral("CIVA"), px(400), alCentro},
               {QStringLiteral("Controp."), px(650), alCentro},
               {QStringLiteral("Stato"), px(600), alCentro}},
              testiRigaContratto)
{
    ui->setupUi(contenuto());
    const auto &azienda = Sessione::corrente().azienda;
    contratti().titoloErrori = didascalia();
    dichiaraChiave(ui->txtCodiceContratto, ui->lblCod);
    // The customer is the key's second part: Enter on the code goes there, not to "Genera".
    QWidget::setTabOrder(ui->txtCodiceContratto, ui->txtCodiceCliente);
    QWidget::setTabOrder(ui->txtCodiceCliente, ui->txtDataContratto);
    // The field too, not only its label, stops the customer's check while the mouse is on it.
    ui->txtCodiceContratto->installEventFilter(this);
    // F5 in the row's item is the field's own key, before any tool's.
    ui->txtCodiceArticolo->installEventFilter(this);
    // Its resizes reach `eventFilter`, which then fits the details and the grid to the new width.
    if (QWidget *sfondo = findChild<QWidget *>(QStringLiteral("sfondo")))
        sfondo->installEventFilter(this);
    // The contract date is the first data field: entering it loads the contract.
    dichiaraDescrizione(ui->txtDataContratto, ui->lblDataContratto);
    comandoFinestra(QStringLiteral("mnuContrattiPeriodici"));
    ricercaChiave([this](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [this](clsRicerca &r, const QString &t) {
                // The lookup returns both parts of the key in one string: ten characters of
                // contract code, then six of customer. "0000000012000345" gives contract
                // "0000000012" and customer "000345". A blank answer leaves the customer as typed.
                const QString k = r.F4ContrattiPeriodici(t, dbContratti().parametri());
                if (!k.trimmed().isEmpty())
                    ui->txtCodiceCliente->setText(k.mid(10, 6).trimmed());
                return k.left(10).trimmed();
            },
            fatto);
    });

    // The customer: the second part of the key.
    campi().aggiungi(ui->txtCodiceCliente);
    campi().validazione(ui->txtCodiceCliente, [this] { return validaCliente(); });
    CollegaF4(campi(), ui->txtCodiceCliente, CampiGenerazione::ricercaCliente);
    CollegaEtichettaF4(ui->lblCodiceCliente, ui->txtCodiceCliente);
    connect(ui->cmdGenera, &QPushButton::clicked, this, [this] { proponiCodice(); });

    // Each call ties a field to the column of that name. The rate type and the periodicity are
    // missing from the list because they are groups of option buttons, read and shown by
    // `leggiSpeciali` and `mostraSpeciali`.
    lega(ui->txtRagioneSociale, QStringLiteral("Ragione Sociale"));
    lega(ui->txtDataAttivazione, QStringLiteral("Data attivazione"));
    lega(ui->txtUltimaFatturazione, QStringLiteral("Data ultima fatturazione"));
    lega(ui->txtDaData, QStringLiteral("Data inizio validità"));
    lega(ui->txtAData, QStringLiteral("Data fine validità"));
    lega(ui->chkDisdetto, QStringLiteral("Disdetto"));
    lega(ui->txtDataDisdetta, QStringLiteral("Data disdetta"));
    lega(ui->txtCodiceArticoloContratto, QStringLiteral("Codice Articolo"));
    lega(ui->txtDescrizioneContratto, QStringLiteral("Descrizione contratto"));
    lega(ui->txtUnitaMisura, QStringLiteral("Unita Misura"));
    ui->txtQuantita->setDecimali(azienda.DecimaliQuantita);
    ui->txtPrezzoUnitario->setDecimali(azienda.DecimaliPrezziValutaConto);
    lega(ui->txtQuantita, QStringLiteral("Quantità"));
    lega(ui->txtPrezzoUnitario, QStringLiteral("Prezzo Unitario"));
    lega(ui->txtCodiceIva, QStringLiteral("Codice IVA"));
    lega(ui->txtContropartita, QStringLiteral("contropartita"));
    lega(ui->chkRiferimenti, QStringLiteral("Riferimenti in fattura"));
    lega(ui->txtNote, QStringLiteral("NOTE"));
    lega(ui->txtDataContratto, QStringLiteral("Data contratto"));

    // One definition serves the contract's VAT code and the row's, so both give the same message.
    const CampoCodice iva = CampiCodice::iva().avviso(QStringLiteral("Codice iva inesistente."),
                                                      QStringLiteral(" - Codice iva"));
    codice(ui->txtCodiceIva, iva);
    codice(ui->txtCIVA, iva);
    collegaConto(ui->txtContropartita);
    collegaConto(ui->txtControp);

    // The two item fields have separate checks because they fill differently: the contract's
    // completes what is still empty, the row's replaces the texts and the price.
    campi().aggiungi(ui->txtCodiceArticoloContratto);
    campi().validazione(ui->txtCodiceArticoloContratto, [this] { return validaArticoloContratto(); });
    campi().aggiungi(ui->txtCodiceArticolo);
    campi().validazione(ui->txtCodiceArticolo, [this] { return validaArticoloRiga(); });
    for (QLineEdit *a : {ui->txtCodiceArticoloContratto, ui->txtCodiceArticolo}) {
        CollegaF4(campi(), a, [](clsRicerca &r, const QString &t) {
            return r.F4Articoli(t, dbContratti().parametri());
        });
        suTasto(a, Qt::Key_F3, [this, a] {
            (void) ApriFinestraCollegata(QStringLiteral("frmAnagraficaArticoli"),
                                         this,
                                         a,
                                         QStringLiteral("txtDescrizioneArticolo"),
                                         QStringLiteral("txtCodiceArticolo"));
        });
    }
    // F5 turns the row into a free text taken from a stored note instead of an item.
    suTasto(ui->txtCodiceArticolo, Qt::Key_F5, [this] { NoteAggiuntiveRiga(); });
    for (QLineEdit *e : {ui->txtDescrizioneArticolo, ui->txtDescrizioneArticolo2, ui->txtUM})
        campi().aggiungi(e);
    // A length of zero or less means no company setting: the fields keep the length they have from
    // the form's design, which `NoteAggiuntiveRiga` falls back on too.
    if (azienda.LunghezzaDesArticolo > 0) {
        ui->txtDescrizioneArticolo->setMaxLength(azienda.LunghezzaDesArticolo);
        ui->txtDescrizioneArticolo2->setMaxLength(azienda.LunghezzaDesArticolo);
    }
    ui->txtQta->setDecimali(azienda.DecimaliQuantita);
    ui->txtPrz->setDecimali(azienda.DecimaliPrezziValutaConto);
    for (BoxNumerico *b : std::initializer_list<BoxNumerico *>{ui->txtQta, ui->txtPrz}) {
        b->setMaxLength(15);
        campi().aggiungi(b, GestoreCampi::Aspetto::Proprio);
    }
    campi().aggiungi(ui->txtDataInserimento, GestoreCampi::Aspetto::Proprio);
    campi().validazione(ui->txtDataInserimento, [this] { return VerificaDataCampo(ui->txtDataInserimento); });
    // Focus on the date brings its page to the front, since the focus may be set from code while
    // another page shows. Today is proposed just when no valid date is there, so a row copied from
    // the grid keeps its own.
    campi().alFocus(ui->txtDataInserimento, [this] {
        ui->tabDettagli->setCurrentIndex(1);
        if (!ui->txtDataInserimento->data().isValid())
            ui->txtDataInserimento->setText(TestoData(QDate::currentDate()));
    });
    // The index is the stored row state, so the order must stay 0, 1, 2; the register print
    // decodes the same numbers with the same captions.
    ui->cmbStatoRigo->addItems(
        {QStringLiteral("Da fatturare"), QStringLiteral("Fatturato"), QStringLiteral("Da fatturare sempre")});
    // Strong focus means by Tab or click; unlike wheel focus, scrolling over the box doesn't give
    // it the focus.
    ui->cmbStatoRigo->setFocusPolicy(Qt::StrongFocus);
    campi().aggiungi(ui->cmbStatoRigo);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDataInserimento,
                                                       ui->txtCodiceArticolo,
                                                       ui->txtDescrizioneArticolo,
                                                       ui->txtDescrizioneArticolo2,
                                                       ui->txtUM,
                                                       ui->txtQta,
                                                       ui->txtPrz,
                                                       ui->txtCIVA,
                                                       ui->txtControp,
                                                       ui->cmbStatoRigo})
        osserva(w);

    // The activation date starts as the contract's.
    campi().alFocus(ui->txtDataAttivazione, [this] {
        if (!ui->txtDataAttivazione->data().isValid() && ui->txtDataContratto->data().isValid())
            ui->txtDataAttivazione->setText(ui->txtDataContratto->Text());
    });
    // `toggled` fires on changes made by code as well, when a contract is loaded or the form
    // cleared, so `statoDisdetta` itself checks whether a contract is open.
    connect(ui->chkDisdetto, &QCheckBox::toggled, this, [this] { statoDisdetta(); });

    // The position in this list is the periodicity code stored with the contract, from 0 weekly to
    // 7 yearly as `ScadenzeContratti` steps it. Both loading and saving rely on that order.
    m_periodicita = {ui->optScadenza0,
                     ui->optScadenza1,
                     ui->optScadenza2,
                     ui->optScadenza3,
                     ui->optScadenza4,
                     ui->optScadenza5,
                     ui->optScadenza6,
                     ui->optScadenza7};
    for (QAbstractButton *o : std::as_const(m_periodicita)) {
        campi().aggiungi(o);
        // `clicked` comes from the user and not from `setChecked`, so showing a contract doesn't
        // mark it as changed.
        connect(o, &QAbstractButton::clicked, this, [this] { segnaVariato(); });
    }
    for (QAbstractButton *o : std::initializer_list<QAbstractButton *>{ui->optTipoRate0, ui->optTipoRate1})
        campi().aggiungi(o);
    campi().aggiungi(ui->chkRiferimenti);

    // The grid is tied to the list of rows before `Azzera_Campi`, below, empties that list.
    Init_Griglie();
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int riga) { copiaRiga(riga); });
    ui->vsMovimenti->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->vsMovimenti, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { menuGriglia(p); });

    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *fatture = aggiungiStrumento(barra,
                                             "mnuFattureContratti",
                                             QStringLiteral("Fatture contratti"),
                                             "x-office-spreadsheet",
                                             QStyle::SP_FileDialogListView);
        barra->insertAction(strumento(QStringLiteral("mnuRitorno")), fatture);
        // Keys are handed out again with the new tool among them, so it gets one too.
        ImpostaScorciatoieMenu(barra->actions());
        // With this context the shortcut works while the focus is on the widget holding the action
        // or on one of its children. Adding the action to the form, and not just to the toolbar,
        // makes it work from the form's fields.
        fatture->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(fatture);
        connect(fatture, &QAction::triggered, this, [this] { FattureContratti(); });
    }
    ui->tabDettagli->setCurrentIndex(0);
    // Comes last, because it writes to the fields, the option buttons and the rows set up above.
    Azzera_Campi();
}

// Defined here, where the ui header is included: the `unique_ptr` needs the complete type to
// delete it.
frmContrattiPeriodici::~frmContrattiPeriodici() = default;

// The cast holds because the constructor hands the base an `ArchivioContratti`; changing what is
// passed there would break it.
ArchivioContratti &frmContrattiPeriodici::contratti() const
{
    return static_cast<ArchivioContratti &>(motore());
}

QTableWidget *frmContrattiPeriodici::griglia() const
{
    return ui->vsMovimenti;
}

// The customer in the form the key uses, whatever was typed. A blank field gives an empty string
// and skips the formatting, so callers can tell a missing customer with `isEmpty`.
QString frmContrattiPeriodici::cliente() const
{
    const QString c = ui->txtCodiceCliente->text().trimmed();
    return c.isEmpty() ? QString() : FormattaCodice6CifreTesto(c);
}

void frmContrattiPeriodici::Init_Griglie()
{
    m_righe.collega(ui->vsMovimenti);
    QFont f(QStringLiteral("Liberation Sans Narrow"));
    f.setPointSize(10);
    ui->vsMovimenti->setFont(f);
    ui->vsMovimenti->setSelectionMode(QAbstractItemView::SingleSelection);
    // Loaded under the name that `menuGriglia` saves with.
    CaricaLarghezzeColonne(ui->vsMovimenti, NomeGriglia);
}

// Gives the contract's account and the row's the same check and the same F4 and F3 keys. The
// lambdas outlive this call, so they hold the pointer to the field by value.
void frmContrattiPeriodici::collegaConto(QLineEdit *conto)
{
    campi().aggiungi(conto);
    campi().validazione(conto, [this, conto] { return validaConto(conto); });
    CollegaF4(campi(), conto, [](clsRicerca &, const QString &t) { return CercaConto(t); });
    suTasto(conto, Qt::Key_F3, [this] { ApriArchivioConti(didascalia()); });
}

bool frmContrattiPeriodici::validaConto(QLineEdit *conto)
{
    // While a lookup is open the focus leaves the field for its window; checking at that moment
    // would put a message in the way.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString t = conto->text().trimmed();
    if (t.isEmpty())
        return true;
    // A text that isn't all digits is taken as something to search for, not as an account. The
    // lookup is expected to have written its choice in the field on return: if the field is empty
    // by then, nothing was chosen and the check fails.
    if (ContieneNonCifre(t)) {
        ApriRicercaDaCampo(conto, [](clsRicerca &, const QString &x) { return CercaConto(x); }, {});
        if (conto->text().trimmed().isEmpty())
            return false;
    }
    // The description is thrown away; what counts is whether the call raises `annulla`, which
    // turns the account down and selects it for retyping.
    bool annulla = false;
    (void) GetDescrizioneConto(dbContratti(), conto->text().trimmed(), &annulla);
    if (annulla)
        conto->selectAll();
    return !annulla;
}

// Returns false to keep the user on the customer. An accepted code is rewritten in its key form
// and its name is shown beside it; an unknown one is let through when the user is heading back to
// the contract code.
bool frmContrattiPeriodici::validaCliente()
{
    QLineEdit *c = ui->txtCodiceCliente;
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    if (!CampiGenerazione::validaCodiceCliFor(c, CampiGenerazione::ricercaCliente))
        return false;
    const QString k = cliente();
    // A text that isn't a number converts to 0 as well, so it is treated like an empty customer.
    if (k.isEmpty() || k.toLongLong() == 0) {
        ui->txtRagioneSociale->clear();
        // The code may be left empty only towards the contract code.
        if (campi().destinazione() == campoChiave())
            return true;
        avvisi().beep();
        return false;
    }
    c->setText(k);
    const QString nome = GetRagioneSocialeCliFor(dbContratti(), k, QStringLiteral("C"));
    ui->txtRagioneSociale->setText(nome);
    if (!nome.isEmpty())
        return true;
    if (m_mouseSulCodice || StatoForm::tag(this) == QLatin1String("LOCK VALIDATION")) {
        // The user is going back to the contract code: no message, the focus goes there.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued, so that it runs after the focus change being checked now; by then the
                // code field may have been locked, hence the test.
                if (ui->txtCodiceContratto->isEnabled())
                    ui->txtCodiceContratto->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
        // True although the customer is unknown: this lets the focus go, and `chiaveAccettabile`
        // still stands before the key is used.
        return true;
    }
    avvisi().beep();
    mostraAvviso(QStringLiteral("Codice cliente inesistente"), didascalia());
    c->selectAll();
    return false;
}

// More than a test: it also hands the customer to the archive, which must have the second part of
// the key before the contract is looked for. Both parts are required, and a customer of "000000"
// counts as missing.
bool frmContrattiPeriodici::chiaveAccettabile(const QString &chiave) const
{
    const QString k = cliente();
    contratti().impostaCliente(k);
    return !chiave.isEmpty() && !k.isEmpty() && k.toLongLong() != 0;
}

QString frmContrattiPeriodici::testoStatoChiave() const
{
    return QStringLiteral(" CAMPO OBBL. - Digitare il Codice del contratto da inserire o da visualizzare. (Premere F4 "
                          "per la lista dei codici) (Premere F3 per avere una nuova pagina)");
}

QString frmContrattiPeriodici::testoStatoDescrizione() const
{
    return QStringLiteral(" Digitare la data di contratto");
}

void frmContrattiPeriodici::dopoStatoChiave()
{
    // While the key is being typed the customer and the button proposing a code are open, as they
    // are part of choosing it.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtCodiceCliente, ui->cmdGenera, ui->lblCodiceCliente})
        ColoraControlliAttivi(w);
    // Invoicing can be started from here, with no contract open; `statoDatiCaricati` turns it off
    // again.
    for (const char *n : {"mnuPrecedente", "mnuSuccessivo", "mnuFattureContratti"})
        strumento(QLatin1String(n))->setEnabled(true);
    strumento(QStringLiteral("mnuStampa"))->setEnabled(true);
}

// The customer is part of the key, so it is locked while the contract's data is open: changing it
// would point the loaded data at another contract. The cancellation date is settled last, from the
// check box as loaded.
void frmContrattiPeriodici::statoDatiCaricati()
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtCodiceCliente, ui->cmdGenera})
        ColoraControlliInattivi(w);
    strumento(QStringLiteral("mnuFattureContratti"))->setEnabled(false);
    statoDisdetta();
}

void frmContrattiPeriodici::statoDisdetta()
{
    // Loading and clearing tick the box from code too; outside the data state the date must be
    // neither emptied nor opened.
    if (!inStatoDati())
        return;
    if (ui->chkDisdetto->isChecked()) {
        ColoraControlliAttivi(ui->txtDataDisdetta);
    } else {
        // A contract that is not cancelled has no cancellation date; `leggiSpeciali` keeps the
        // same rule when saving.
        ui->txtDataDisdetta->setText(QString());
        ColoraControlliInattivi(ui->txtDataDisdetta);
    }
}

void frmContrattiPeriodici::caricaRighe()
{
    const auto r = contratti().leggiRighe(chiave(), cliente());
    // A failed read shows an empty list and then the error, so the rows of the contract shown
    // before never stay under the new key.
    m_righe.imposta(r.value_or(QList<RigaContratto>()));
    if (!r)
        erroreNonGestito(dbContratti().ultimoErrore(), didascalia());
}

void frmContrattiPeriodici::nuovoRecord()
{
    ui->txtCodiceCliente->setText(cliente());
    // The search is by contract code alone, without the customer. A match tells the user that the
    // code is already in use but doesn't stop the new contract, as the key includes the customer.
    ui->lblCodiceUtilizzato->setVisible(EsisteContrattoPeriodico(dbContratti(), chiave()));
    caricaRighe();
    statoDatiCaricati();
    // Last, since filling the fields above may itself have marked the form as changed.
    azzeraVariato();
}

void frmContrattiPeriodici::mostraSpeciali(const QVariantMap &riga)
{
    const QString k = riga.value(QStringLiteral("Codice Cliente")).toString().trimmed();
    ui->txtCodiceCliente->setText(k);
    ui->txtRagioneSociale->setText(GetRagioneSocialeCliFor(dbContratti(), k, QStringLiteral("C")));
    // Any stored value other than 1, a missing one included, shows as in advance. Both buttons are
    // set, so the result doesn't depend on what was selected before.
    ui->optTipoRate1->setChecked(riga.value(QStringLiteral("Tipo rate")).toInt() == 1);
    ui->optTipoRate0->setChecked(riga.value(QStringLiteral("Tipo rate")).toInt() != 1);
    // The code picks the button by position: 3 selects the fourth, every two months. A missing
    // value reads as 0, weekly.
    const int p = riga.value(QStringLiteral("Scadenza contratto")).toInt();
    for (int i = 0; i < m_periodicita.size(); ++i)
        m_periodicita.at(i)->setChecked(i == p);
    // A flag is set by any value other than 0.
    ui->chkDisdetto->setChecked(riga.value(QStringLiteral("Disdetto")).toLongLong() != 0);
    ui->chkRiferimenti->setChecked(riga.value(QStringLiteral("Riferimenti in fattura")).toLongLong() != 0);
}

void frmContrattiPeriodici::dopoCaricamento(const QVariantMap &)
{
    // The rows are read with the code and customer found in the fields, so those must already be
    // those of the loaded contract.
    caricaRighe();
    statoDatiCaricati();
}

void frmContrattiPeriodici::leggiSpeciali(QVariantMap &valori) const
{
    valori.insert(QStringLiteral("Tipo rate"), ui->optTipoRate1->isChecked() ? 1 : 0);
    // With no button selected the contract is saved as monthly, the same choice `Azzera_Campi`
    // starts from; otherwise the position of the selected button is the code.
    int p = 2;
    for (int i = 0; i < m_periodicita.size(); ++i)
        if (m_periodicita.at(i)->isChecked())
            p = i;
    valori.insert(QStringLiteral("Scadenza contratto"), p);
    // An empty value goes in the place of the date, so an active contract is saved without a
    // cancellation date.
    if (!ui->chkDisdetto->isChecked())
        valori.insert(QStringLiteral("Data disdetta"), QVariant());
}

void frmContrattiPeriodici::Azzera_Campi()
{
    // The base clears first, so that the starting values below are not wiped by it.
    frmAnagraficaBase::Azzera_Campi();
    ui->txtCodiceCliente->clear();
    ui->txtRagioneSociale->clear();
    ui->txtUnitaMisura->setText(QStringLiteral("NR"));
    ui->txtQuantita->setText(QString());
    ui->txtPrezzoUnitario->setText(QString());
    // A new contract starts as billed in advance, monthly, with its references on the invoice and
    // not cancelled.
    ui->optTipoRate0->setChecked(true);
    ui->optScadenza2->setChecked(true);
    ui->chkRiferimenti->setChecked(true);
    ui->chkDisdetto->setChecked(false);
    ui->lblCodiceUtilizzato->setVisible(false);
    m_righe.svuota();
    AzzeraCampiRiga();
    // After all the setting above, so that an empty form doesn't count as changed.
    azzeraVariato();
}

// Readies the entry fields for another row without touching the rows in the list.
void frmContrattiPeriodici::AzzeraCampiRiga()
{
    ui->txtDataInserimento->setText(QString());
    for (QLineEdit *e : {ui->txtCodiceArticolo,
                         ui->txtDescrizioneArticolo,
                         ui->txtDescrizioneArticolo2,
                         ui->txtUM,
                         ui->txtCIVA,
                         ui->txtControp})
        e->clear();
    const auto &azienda = Sessione::corrente().azienda;
    ui->txtQta->setText(FormattaNumero(0, azienda.DecimaliQuantita));
    ui->txtPrz->setText(FormattaNumero(0, azienda.DecimaliPrezziValutaConto));
    ui->cmbStatoRigo->setCurrentIndex(0);
    // Forgets the row copied from the grid, so the next item code typed is looked up in full, even
    // if it is the same one.
    m_articoloScelto.clear();
    campi().accetta(ui->txtCodiceArticolo);
}

void frmContrattiPeriodici::proponiCodice()
{
    // One more than the highest code in use: with 41 as the highest it proposes 42, and gaps lower
    // down are not filled. Nothing is written to the archive; the text is left selected so the
    // user can type over it.
    campoChiave()->setText(QString::number(GetMaxCodiceContrattoPeriodico(dbContratti()) + 1));
    campoChiave()->setFocus(Qt::OtherFocusReason);
    campoChiave()->selectAll();
}

bool frmContrattiPeriodici::validaArticoloContratto()
{
    QLineEdit *c = ui->txtCodiceArticoloContratto;
    // "-D" marks a line of free text with no item behind it, so there is nothing to look up.
    if (Sessione::corrente().consegna.RicercaInCorso || c->text().trimmed() == QLatin1String("-D"))
        return true;
    // The conversion may change the field, so the code is read after it.
    ConvertiBarcodeCampo(c);
    const QString k = c->text().trimmed().toUpper();
    if (k.isEmpty())
        return true;
    const auto a = contratti().articolo(k, cliente());
    if (!a) {
        // No item can mean two things: a database error number says the read failed, while none
        // says the item doesn't exist. The user is kept on the field either way, but with a
        // different message.
        if (dbContratti().ultimoErrore().numero != 0) {
            mostraErrore(QStringLiteral("Errore nell'accesso alla tabella ARTICOLI\nCodice errore = ")
                             + QString::number(dbContratti().ultimoErrore().numero),
                         didascalia());
            return false;
        }
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio.\nPremere F4 per l'elenco degli articoli "
                                    "caricati, F3 per creare un nuovo articolo."),
                     didascalia());
        c->selectAll();
        return false;
    }
    c->setText(k);
    // Only what is still empty takes the item's values.
    if (ui->txtDescrizioneContratto->text().trimmed().isEmpty())
        ui->txtDescrizioneContratto->setText((a->descrizione + QLatin1Char(' ') + a->descrizione2).trimmed());
    if (ui->txtUnitaMisura->text().trimmed().isEmpty())
        ui->txtUnitaMisura->setText(a->unitaMisura);
    if (ui->txtContropartita->text().trimmed().isEmpty())
        ui->txtContropartita->setText(a->contropartita);
    // A price of 0 counts as not entered and takes the item's; 12.50 typed by hand stays.
    if (NumNullToZero(ui->txtPrezzoUnitario->Text()) == 0)
        ui->txtPrezzoUnitario->setText(
            FormattaNumero(a->prezzo, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
    return true;
}

// Differs from the contract's item check in that a found item replaces the row's texts, account
// and price, even those typed by hand.
bool frmContrattiPeriodici::validaArticoloRiga()
{
    QLineEdit *c = ui->txtCodiceArticolo;
    if (Sessione::corrente().consegna.RicercaInCorso || c->text().trimmed() == QLatin1String("-D"))
        return true;
    // A row just picked from the grid keeps its texts and price while its item stays.
    if (!m_articoloScelto.isEmpty() && c->text().trimmed().compare(m_articoloScelto, Qt::CaseInsensitive) == 0) {
        // The exemption is good for one check: here and just below it is forgotten, whichever way
        // the comparison went.
        m_articoloScelto.clear();
        return true;
    }
    m_articoloScelto.clear();
    ConvertiBarcodeCampo(c);
    const QString k = c->text().trimmed().toUpper();
    // Emptying the code also empties what came from the item, except the price, which stays as it
    // was.
    if (k.isEmpty()) {
        for (QLineEdit *e : {ui->txtDescrizioneArticolo, ui->txtDescrizioneArticolo2, ui->txtUM, ui->txtControp})
            e->clear();
        return true;
    }
    const auto a = contratti().articolo(k, cliente());
    if (!a) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice articolo non in archivio.\nPremere F4 per l'elenco degli articoli "
                                    "caricati, F3 per creare un nuovo articolo."),
                     didascalia());
        c->selectAll();
        return false;
    }
    c->setText(k);
    ui->txtDescrizioneArticolo->setText(a->descrizione);
    ui->txtDescrizioneArticolo2->setText(a->descrizione2);
    ui->txtUM->setText(a->unitaMisura);
    ui->txtControp->setText(a->contropartita);
    ui->txtPrz->setText(FormattaNumero(a->prezzo, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
    return true;
}

// Collects the entry fields into a row without adding it to the list. Nullopt means the user has
// already been told what is missing and sent to it, so callers just return.
std::optional<RigaContratto> frmContrattiPeriodici::rigaInserita()
{
    // A button can be pressed while a field is still being edited; its check runs first because it
    // may reject the value or fill other fields read below.
    if (!campi().validaCampoAttivo())
        return std::nullopt;
    const bool senzaData = !ui->txtDataInserimento->data().isValid();
    const bool senzaArticolo = ui->txtCodiceArticolo->text().trimmed().isEmpty();
    if (senzaData || senzaArticolo) {
        // With both missing the user is sent to the item, not to the date.
        avvisoCampo(QStringLiteral("Campo obbligatori."),
                    didascalia(),
                    senzaArticolo ? static_cast<QWidget *>(ui->txtCodiceArticolo) : ui->txtDataInserimento);
        return std::nullopt;
    }
    RigaContratto r;
    r.dataInserimento = ui->txtDataInserimento->data();
    r.articolo = ui->txtCodiceArticolo->text().trimmed().toUpper();
    r.descrizione = ui->txtDescrizioneArticolo->text();
    r.descrizione2 = ui->txtDescrizioneArticolo2->text();
    r.unitaMisura = ui->txtUM->text().trimmed();
    r.quantita = NumNullToZero(ui->txtQta->Text());
    r.prezzo = NumNullToZero(ui->txtPrz->Text());
    r.iva = ui->txtCIVA->text().trimmed();
    r.contropartita = ui->txtControp->text().trimmed();
    // A combo box with nothing selected gives -1, which is saved as 0, to be invoiced.
    r.stato = qMax(0, ui->cmbStatoRigo->currentIndex());
    return r;
}

void frmContrattiPeriodici::cmdIns_Click()
{
    const auto r = rigaInserita();
    if (!r)
        return;
    // The row goes to the list in memory; `Salva_Record` passes it to the archive.
    m_righe.inserisci(*r);
    // A row added, changed or removed is a change to save like any other.
    segnaVariato();
    AzzeraCampiRiga();
    // After the clearing, so that the date field, empty again, proposes today as the focus
    // arrives.
    ui->txtDataInserimento->setFocus(Qt::OtherFocusReason);
}

void frmContrattiPeriodici::cmdVar_Click()
{
    const auto r = rigaInserita();
    if (!r)
        return;
    // When no row can be replaced the entry fields are kept, and the user can still add what was
    // typed as a new row.
    if (!m_righe.sostituisci(*r)) {
        avvisi().beep();
        return;
    }
    segnaVariato();
    AzzeraCampiRiga();
    ui->txtDataInserimento->setFocus(Qt::OtherFocusReason);
}

void frmContrattiPeriodici::cmdCanc_Click()
{
    // A change is marked only when a row was really removed.
    if (m_righe.cancella())
        segnaVariato();
}

void frmContrattiPeriodici::copiaRiga(int riga)
{
    // With no row to copy, the entry fields stay as they are and the user goes to the item code.
    const auto r = m_righe.daCopiare(riga);
    if (!r) {
        avvisi().beep();
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
        return;
    }
    segnaVariato();
    const auto &azienda = Sessione::corrente().azienda;
    ui->txtDataInserimento->setText(TestoData(r->dataInserimento));
    ui->txtCodiceArticolo->setText(r->articolo);
    ui->txtDescrizioneArticolo->setText(r->descrizione);
    ui->txtDescrizioneArticolo2->setText(r->descrizione2);
    ui->txtUM->setText(r->unitaMisura);
    ui->txtQta->setText(FormattaNumero(r->quantita, azienda.DecimaliQuantita));
    ui->txtPrz->setText(FormattaNumero(r->prezzo, azienda.DecimaliPrezziValutaConto));
    ui->txtCIVA->setText(r->iva);
    ui->txtControp->setText(r->contropartita);
    // Keeps the index among the three entries whatever was stored: a state of 5 shows as 2, one of
    // -1 as 0.
    ui->cmbStatoRigo->setCurrentIndex(qBound(0, r->stato, 2));
    // Remembered so that `validaArticoloRiga` doesn't overwrite the row's own texts and price with
    // the item's current ones.
    m_articoloScelto = r->articolo;
    campi().accetta(ui->txtCodiceArticolo);
    // The date is already filled, so the focus handler shows the page and leaves the date alone.
    ui->txtDataInserimento->setFocus(Qt::OtherFocusReason);
}

void frmContrattiPeriodici::menuGriglia(const QPoint &pos)
{
    // A right click with Shift, Ctrl or another modifier held opens no menu.
    if (QApplication::keyboardModifiers() != Qt::NoModifier)
        return;
    QMenu menu(QStringLiteral("Opzioni del corpo documento"), this);
    QAction *formato = menu.addAction(QStringLiteral("Salva formato griglia"));
    formato->setObjectName(QStringLiteral("mnuSalvaFormatoGriglia"));
    QAction *csv = menu.addAction(QStringLiteral("Export file CSV per Excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // The position comes in the coordinates of the viewport, without the headers, so it is the
    // viewport that maps it. Closing the menu without a choice gives null, which matches neither
    // action.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == formato)
        SalvaLarghezzeColonne(ui->vsMovimenti, NomeGriglia);
    else if (scelta == csv)
        EsportaGrigliaCSV(ui->vsMovimenti, this);
}

// Stops at the first missing field, so the user gets one message at a time: contract code,
// customer, then the list below in its order.
bool frmContrattiPeriodici::verificaObbligatori()
{
    const QString titolo = didascalia();
    if (chiave().isEmpty()) {
        avvisoCampo(QStringLiteral("Il codice contratto e' un campo obbligatorio."), titolo, campoChiave());
        return false;
    }
    if (cliente().isEmpty()) {
        avvisoCampo(QStringLiteral("Il codice e' un campo obbligatorio."), titolo, ui->txtCodiceCliente);
        return false;
    }
    const QList<std::pair<QWidget *, const char *>> regole = {
        {ui->txtDataContratto, "La data contratto e' un campo obbligatorio."},
        {ui->txtDataAttivazione, "La data attivazione del contratto e' un campo obbligatorio."},
        {ui->txtDescrizioneContratto, "La descrizione contratto e' un campo obbligatorio."},
        {ui->txtCodiceIva, "Il codice IVA e' un campo obbligatorio."},
    };
    for (const auto &[campo, testo] : regole) {
        // A date field counts as filled when it holds a valid date, not merely some text. An entry
        // that isn't a date field is cast to a line edit, so nothing else may be put in the list.
        const bool vuoto = qobject_cast<TextBoxDate *>(campo)
                               ? !static_cast<TextBoxDate *>(campo)->data().isValid()
                               : static_cast<QLineEdit *>(campo)->text().trimmed().isEmpty();
        if (vuoto) {
            // The other fields need the first page in front before they can take the focus; for
            // the two dates the page is left as it is.
            if (campo != ui->txtDataContratto && campo != ui->txtDataAttivazione)
                ui->tabDettagli->setCurrentIndex(0);
            avvisoCampo(QString::fromUtf8(testo), titolo, campo);
            return false;
        }
    }
    return true;
}

bool frmContrattiPeriodici::Salva_Record()
{
    // Customer and rows are not among the fields tied to columns, so the archive gets them here,
    // before the base saves.
    contratti().impostaCliente(cliente());
    contratti().impostaRighe(m_righe.righe());
    // A failed save leaves the form marked as changed, with its rows still in the list for another
    // try.
    if (!frmAnagraficaBase::Salva_Record())
        return false;
    azzeraVariato();
    return true;
}

void frmContrattiPeriodici::Stampa()
{
    avvisi().cursoreAttesa(true);
    frmStampaContrattiPeriodici stampe(this);
    // The wait cursor covers the building of the dialog and must be off before `exec`, which
    // doesn't return until the dialog is closed.
    avvisi().cursoreAttesa(false);
    stampe.exec();
}

void frmContrattiPeriodici::FattureContratti()
{
    Sessione &s = Sessione::corrente();
    // Cleared before the dialog opens, so a value other than 0 afterwards comes from this run and
    // not from an earlier one.
    s.consegna.ModoGenerazione = 0;
    avvisi().cursoreAttesa(true);
    // Declared outside the inner block to outlive the dialog: the lock is taken from it just
    // before it is destroyed, and is held here until this method returns.
    std::unique_ptr<BloccoPiano> blocco;
    {
        frmFattureContratti fatture(this);
        avvisi().cursoreAttesa(false);
        fatture.exec();
        blocco = fatture.prendiBlocco();
    }
    // Still 0: no invoices are to be generated, and returning releases the lock if there was one.
    if (s.consegna.ModoGenerazione.toInt() == 0)
        return;
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmDocumentiVendita"));
    if (!w)
        return;
    // Set before the window is shown, so that it can find out from them which kind of document to
    // produce.
    w->setProperty("DocGe", ModoFatturaContratto);
    w->setProperty("DocVe", QStringLiteral("FATTURA"));
    // The plan stays locked until the document form has run it.
    MostraFinestraMDI(w, this);
}

bool frmContrattiPeriodici::eventFilter(QObject *o, QEvent *e)
{
    if (o == ui->txtCodiceContratto) {
        // Marks that the mouse is on the contract code, so that `validaCliente` lets the user go
        // back there without a message. It isn't needed with a contract open, when the key is
        // settled.
        if (e->type() == QEvent::Enter && !inStatoDati()) {
            StatoForm::impostaTag(this, QStringLiteral("LOCK VALIDATION"));
            m_mouseSulCodice = true;
        } else if (e->type() == QEvent::Leave) {
            m_mouseSulCodice = false;
            // Cleared only if the tag is still the one set on entering; any other tag is left in
            // place.
            if (StatoForm::tag(this) == QLatin1String("LOCK VALIDATION"))
                StatoForm::impostaTag(this, QString());
        }
    } else if (o == ui->txtCodiceArticolo && e->type() == QEvent::ShortcutOverride) {
        // Qt sends this event before it looks for a matching shortcut. Accepting it makes F5
        // arrive as an ordinary key press in the field, where the key set in the constructor
        // handles it.
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F5 && k->modifiers() == Qt::NoModifier)
            e->accept();
    } else if (e->type() == QEvent::Resize && o->objectName() == QLatin1String("sfondo")) {
        ridimensiona();
    }
    return frmAnagraficaBase::eventFilter(o, e);
}

void frmContrattiPeriodici::ridimensiona()
{
    // Once the background fills its scroll area, the details stop 500 twips and the grid 650
    // twips short of its right edge; narrower, the background scrolls and they keep their size.
    const auto *area = findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
    const QWidget *sfondo = area ? area->widget() : nullptr;
    // Also covers a form without the scroll area. When the background is narrower than the view,
    // the limits set earlier stay.
    if (!sfondo || sfondo->width() < area->viewport()->width())
        return;
    // Never narrower than their fields need: squeezed, the labels would lie over their fields.
    ui->tabDettagli->setMaximumWidth(qMax(ui->tabDettagli->minimumSizeHint().width(), sfondo->width() - daTwips(500)));
    ui->vsMovimenti->setMaximumWidth(qMax(ui->vsMovimenti->minimumSizeHint().width(), sfondo->width() - daTwips(650)));
}

void frmContrattiPeriodici::NoteAggiuntiveRiga()
{
    Sessione &s = Sessione::corrente();
    const bool prima = s.consegna.RicercaInCorso;
    // Raised around the lookup so that the field checks pass while its window has the focus. The
    // former value is put back rather than false, in case a search was already running.
    s.consegna.RicercaInCorso = true;
    const QString codice = OggettoRicerca().F4NoteAggiuntive(QString(), dbContratti().parametri(), QString()).trimmed();
    s.consegna.RicercaInCorso = prima;
    if (codice.isEmpty())
        return;
    // A line edit holds one line: the note's line breaks read as blanks.
    QString testo = GetTestoNotaAggiuntiva(dbContratti(), codice);
    // The pair goes first, so that a Windows line end becomes one blank and not two.
    testo.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    const int l = s.azienda.LunghezzaDesArticolo > 0 ? s.azienda.LunghezzaDesArticolo
                                                     : ui->txtDescrizioneArticolo->maxLength();
    // The marker makes both item checks accept the field without a search, so the note's text is
    // not replaced by an item's.
    ui->txtCodiceArticolo->setText(QStringLiteral("-D"));
    // The text runs on from the first description to the second: with a length of 40, a note of
    // 100 characters puts 40 in each and the last 20 are left out.
    ui->txtDescrizioneArticolo->setText(testo.left(l));
    ui->txtDescrizioneArticolo2->setText(testo.mid(l, l));
    campi().accetta(ui->txtCodiceArticolo);
}
