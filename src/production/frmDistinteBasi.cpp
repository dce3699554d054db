/*
 * Edits a whole bill: header fields bound to the form, and component rows held in m_righe until
 * the bill is saved in one go. Moving from the key to the creation date loads the stored bill or
 * starts a new one. Typed rows, transferred rows and terminal readings all pass through the row
 * fields into cmdIns_Click, where rigaInserimento checks them; Fase_CaricaRighe marks the bulk
 * loads, which skip the focus handling. Salva_Record writes header and rows together and refuses a
 * bill that would end up containing itself.
 */
#include "production/frmDistinteBasi.h"
#include "production/frmStamDistinte.h"
#include "ui_frmDistinteBasi.h"

#include "controls/ConversioniCampi.h"
#include "controls/frmImportaDaExcel.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/SchedeLavorazione.h"
#include "production/frmDuplicaDistinta.h"
#include "production/ui/StrumentiProduzione.h"
#include "production/ui/TestataDistinta.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/ui/BarraAvanzamento.h"
#include "rules/DistinteBase.h"

#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

using Riga = DistinteBasi::Riga;

// The cells follow the order of the column list in the constructor, so a column added or moved
// there needs the same change here.
QStringList testiRiga(const Riga &r)
{
    return {r.componente,
            r.descrizione,
            r.descrizione2,
            r.unita,
            FormattaQuantita(r.quantita),
            FormattaNumero(r.ricarico, 2),
            r.tipoValorizzazione,
            r.tipoScarico,
            r.sfrido};
}

} // namespace

// The base class takes ownership of the DistinteBasi engine created here, and distinte() relies on
// it being of that type.
frmDistinteBasi::frmDistinteBasi(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmDistinteBasi"),
                        QStringLiteral("Distinte basi"),
                        std::make_unique<DistinteBasi>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmDistinteBasi>())
    , m_righe({{QStringLiteral("Codice Comp."), 113, sinistra},
               {QStringLiteral("Descrizione"), 240, sinistra},
               {QStringLiteral("Descrizione2"), 67, sinistra},
               {QStringLiteral("UM"), 30, centrato},
               {QStringLiteral("Quantità"), 100, destra},
               {QStringLiteral("% Ric."), 67, destra},
               {QStringLiteral("T.Val."), 60, centrato},
               {QStringLiteral("T.Sca."), 60, centrato},
               {QStringLiteral("Sfrido"), 60, centrato}},
              testiRiga)
{
    ui->setupUi(contenuto());
    m_righe.collega(ui->vsMovimenti);
    // Comes after the grid has been tied to its columns, so that saved widths can replace the
    // defaults. The name must match the one menuGriglia saves under, or the saved widths are not
    // found.
    CaricaLarghezzeColonne(ui->vsMovimenti, QStringLiteral("Distinte basi"));
    distinte().titoloErrori = didascalia();
    const auto &azienda = Sessione::corrente().azienda;
    dichiaraChiave(ui->txtCodiceDistinta, ui->lblCod);
    // The creation date is the first data field: entering it loads the bill.
    dichiaraDescrizione(ui->txtDataCreazione, nullptr);
    comandoFinestra(QStringLiteral("mnuDistinteBasi"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &t) { return r.F4Diba(t, dbAzienda().parametri()); }, fatto);
    });
    lega(ui->txtDataCreazione, QStringLiteral("Data creazione"));
    lega(ui->txtDataInizioValidità, QStringLiteral("Inizio validità"));
    lega(ui->txtDataFineValidità, QStringLiteral("Fine validità"));
    lega(ui->txtDescrizioneAggiuntiva, QStringLiteral("Descrizione aggiuntiva"));
    senzaAnteprimaTasti(ui->txtDescrizioneAggiuntiva);

    // Describes the work card field through data and callbacks rather than a check of its own. It
    // has to be complete before codice() receives it below.
    CampoCodice scheda;
    scheda.finestra = QStringLiteral("frmSchedeLavorazione");
    scheda.campoFocus = QStringLiteral("txtDesLavorazione");
    scheda.campoChiave = QStringLiteral("txtCodLavorazione");
    scheda.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    scheda.descrivi = [](const QString &k) { return SchedeLavorazione::descrizione(dbAzienda(), k); };
    scheda.descrizione = ui->txtDescrizioneSchedaLav;
    scheda.messaggio = QStringLiteral("Codice non in archivio.");
    scheda.cerca = RicercaCodice(
        [](const QString &t) { return OggettoRicerca().F4Lavorazioni(t, dbAzienda().parametri()); });
    scheda.etichetta = ui->lblCodiceSchedaLav;
    codice(ui->txtCodiceSchedaLav, scheda);
    osserva(ui->txtCodiceSchedaLav);

    // Double columns: shown and read here, not as the binder shows amounts.
    ui->txtCostoFisso->setDecimali(azienda.DecimaliImporti);
    ui->txtCostoFisso->setMaxLength(15);
    campi().aggiungi(ui->txtCostoFisso, GestoreCampi::Aspetto::Proprio);
    osserva(ui->txtCostoFisso);
    for (QLineEdit *p : {ui->txtPercRicaricoGlobale, ui->txtPercentualeRicarico}) {
        campi().aggiungi(p, GestoreCampi::Aspetto::Decimali2);
        campi().validazione(p, [this, p] { return validaPercentuale(p); });
    }
    // Only the bill's own percentage is watched. txtPercentualeRicarico belongs to the row being
    // typed and touches the bill only when cmdIns_Click or cmdVar_Click puts that row into the
    // grid.
    osserva(ui->txtPercRicaricoGlobale);

    campi().aggiungi(ui->txtCodComponente, GestoreCampi::Aspetto::SalvaValore);
    campi().validazione(ui->txtCodComponente, [this] { return txtCodComponente_Validate(); });
    // Typing a component code already counts as a change, so Pulisci asks before a half typed row
    // is lost. The signal textEdited fires for user input only, so codes set by setText do not
    // raise the flag this way.
    connect(ui->txtCodComponente, &QLineEdit::textEdited, this, [this] { segnaVariato(); });
    suTasto(ui->txtCodComponente, Qt::Key_F4, [this] {
        LostFocus_Campo(ui->txtCodComponente);
        ApriRicercaDaCampo(
            ui->txtCodComponente,
            [](clsRicerca &r, const QString &t) { return r.F4Articoli(t, dbAzienda().parametri()); },
            [this] {
                // The window is activated first so that the field can really take the focus. The
                // code chosen in the search is then checked like a typed one and accepted only if
                // it passes.
                window()->activateWindow();
                ui->txtCodComponente->setFocus(Qt::OtherFocusReason);
                if (txtCodComponente_Validate())
                    campi().accetta(ui->txtCodComponente);
                ui->txtCodComponente->selectAll();
            });
    });
    CollegaEtichettaF4(ui->lblCodComponente, ui->txtCodComponente);
    suTasto(ui->txtCodComponente, Qt::Key_F3, [this] {
        (void) ApriFinestraCollegata(QStringLiteral("frmAnagraficaArticoli"),
                                     this,
                                     ui->txtCodComponente,
                                     QStringLiteral("txtDescrizioneArticolo"),
                                     QStringLiteral("txtCodiceArticolo"));
    });
    ui->txtQuantità->setDecimali(azienda.DecimaliQuantita);
    ui->txtQuantità->setMaxLength(15);
    campi().aggiungi(ui->txtQuantità, GestoreCampi::Aspetto::Proprio);
    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbSfrido}) {
        // Strong focus leaves out the mouse wheel, so scrolling over a combo does not give it the
        // focus.
        c->setFocusPolicy(Qt::StrongFocus);
        campi().aggiungi(c);
    }
    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { cmdIns_Click(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { cmdVar_Click(); });
    connect(ui->cmdCanc, &QPushButton::clicked, this, [this] { cmdCanc_Click(); });
    connect(ui->vsMovimenti, &QTableWidget::cellDoubleClicked, this, [this](int riga) { copiaRiga(riga); });
    invioSuGriglia(ui->vsMovimenti, [this](int riga) { copiaRiga(riga); });
    ui->vsMovimenti->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->vsMovimenti, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { menuGriglia(p); });
    m_trascinamento = new GrigliaTrasferimento(ui->vsMovimenti, this, [this](SorgenteTrasferimento &sorgente) {
        // A transfer can start only while a bill is open for editing; outside that state, or when
        // the transfer cannot be opened, the user hears a beep.
        if (!inStatoDati() || !GrigliaTrasferimento::apriTrasferimento(sorgente, *this, this))
            avvisi().beep();
    });
    // Rows copied from a spreadsheet go in through the same row entry.
    connect(ui->imgImportExcel, &QToolButton::clicked, this, [this] {
        if (!inStatoDati()) {
            avvisi().beep();
            return;
        }
        (void) frmImportaDaExcel::apri(*this, QString(), this);
    });

    // The three extra commands exist only if the base window has this toolbar, which is why
    // statoStrumentiDati tests for a missing action.
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        auto aggiungi = [&](const char *nome, const QString &testo, const char *icona, QStyle::StandardPixmap riserva) {
            QAction *a = aggiungiStrumento(barra, nome, testo, icona, riserva);
            // Places each new command just before mnuRitorno, so they appear in the order they are
            // created here.
            barra->insertAction(strumento(QStringLiteral("mnuRitorno")), a);
            // The shortcut works while the focus is in this widget or one of its children, which
            // needs the action added to the widget as well as to the toolbar. Limiting it this way
            // keeps two open windows from competing for one key.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
            return a;
        };
        QAction *pulisci = aggiungi("mnuPulisci", QStringLiteral("Pulisci"), "edit-clear", QStyle::SP_DialogResetButton);
        connect(pulisci, &QAction::triggered, this, [this] { Pulisci(); });
        QAction *duplica = aggiungi("mnuDuplica", QStringLiteral("Duplica"), "edit-copy", QStyle::SP_FileLinkIcon);
        connect(duplica, &QAction::triggered, this, [this] { Duplica(); });
        QAction *terminale = aggiungi("mnuImportaBc", QStringLiteral("Terminale"), "scanner", QStyle::SP_DriveNetIcon);
        connect(terminale, &QAction::triggered, this, [this] { ImportaDaTerminale(); });
    }
    // The combos are filled before the fields are cleared, because clearing selects entry 0, which
    // an empty combo does not have.
    Init_Combo();
    Azzera_Campi();
}

frmDistinteBasi::~frmDistinteBasi() = default;

DistinteBasi &frmDistinteBasi::distinte() const
{
    // The cast is unchecked and holds only because the constructor passes a DistinteBasi to the
    // base class.
    return static_cast<DistinteBasi &>(motore());
}

void frmDistinteBasi::Init_Combo()
{
    RiempiCombiRigaDistinta(ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbSfrido, distinte().listini());
}

// Switches what makes sense only with a bill open: the clear command and the spreadsheet import
// button.
void frmDistinteBasi::statoStrumentiDati(bool dati)
{
    if (QAction *p = strumento(QStringLiteral("mnuPulisci")))
        p->setEnabled(dati);
    ui->imgImportExcel->setVisible(dati);
}

// The key and the first data field tell what to type through their own status texts.
QString frmDistinteBasi::testoStatoChiave() const
{
    return ui->txtCodiceDistinta->statusTip();
}

QString frmDistinteBasi::testoStatoDescrizione() const
{
    return ui->txtDataCreazione->statusTip();
}

void frmDistinteBasi::dopoStatoChiave()
{
    statoStrumentiDati(false);
}

// The stored rows are printed: the editor does not save first.
void frmDistinteBasi::Stampa()
{
    auto *w = qobject_cast<frmStamDistinte *>(ApriStampaModale(QStringLiteral("frmStamDistinte")));
    // Without a code the print window still opens, just with no bill filled in. The cast gives
    // null when no window of the expected type came back.
    const QString codice = campoChiave()->text().trimmed();
    if (w && !codice.isEmpty())
        w->ImpostaDistinta(codice);
}

bool frmDistinteBasi::chiaveAccettabile(const QString &chiave) const
{
    return CodiceDistintaAccettabile(dbAzienda(), chiave);
}

// A code scanned from the item is its item.
bool frmDistinteBasi::verificaChiave(const QString &)
{
    return VerificaCodiceDistinta(campoChiave());
}

// Brings the form back to empty: base fields, header, rows and the row being typed.
void frmDistinteBasi::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    AzzeraTestataDistinta(*ui);
    m_righe.svuota();
    AzzeraCampiRiga();
    statoStrumentiDati(false);
    // Last on purpose, since clearing watched fields may itself count as a change.
    azzeraVariato();
}

// Empties the row fields and leaves the grid alone. It runs after each inserted or replaced row
// and around every row of a bulk load, so no value carries over from one row to the next.
void frmDistinteBasi::AzzeraCampiRiga()
{
    for (QLineEdit *e : {ui->txtCodComponente,
                         ui->txtDesComponente,
                         ui->txtDesComponente2,
                         ui->txtUnitaMisura,
                         ui->txtPercentualeRicarico})
        e->clear();
    ui->txtQuantità->setText(QString());
    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbSfrido})
        c->setCurrentIndex(0);
    // The emptied code becomes the accepted value of the field, so it does not count as an entry
    // still to be checked.
    campi().accetta(ui->txtCodComponente);
}

// Starts a bill for a key that has none stored yet. The descriptions come from the item of the
// same code and stay empty if there is no such item.
void frmDistinteBasi::nuovoRecord()
{
    const auto a = distinte().articolo(chiave());
    ui->txtDescrizioneDistinta->setText(a ? a->descrizione : QString());
    ui->txtDescrizioneDistinta2->setText(a ? a->descrizione2 : QString());
    m_righe.svuota();
    statoStrumentiDati(true);
    // Must stay ahead of the proposed date, or the change made by that date would be wiped out
    // again.
    azzeraVariato();
    // Today's date proposed for a new bill is a change of its own.
    if (!ui->txtDataCreazione->data().isValid())
        ui->txtDataCreazione->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

void frmDistinteBasi::mostraSpeciali(const QVariantMap &riga)
{
    MostraTestataDistinta(*ui, distinte(), chiave(), riga);
    m_righe.imposta(distinte().righeDistinta());
}

void frmDistinteBasi::dopoCaricamento(const QVariantMap &)
{
    // A row half typed before a reload ("Ripristina") is no row of the bill now shown.
    AzzeraCampiRiga();
    statoStrumentiDati(true);
    // A stored bill without a valid creation date gets today's; an existing date is left alone.
    if (!ui->txtDataCreazione->data().isValid())
        ui->txtDataCreazione->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// Serves both the bill's percentage and the row's. A value VerificaPercentuale rejects is refused
// at once without the message below; otherwise 0 to 500 is allowed, so 500 passes and 501 or -1 is
// refused. The text is written back because the check may have changed it.
bool frmDistinteBasi::validaPercentuale(QLineEdit *campo)
{
    QString t = campo->text();
    bool errore = false;
    VerificaPercentuale(t, errore);
    campo->setText(t);
    if (errore)
        return false;
    const double v = NumNullToZero(t);
    if (v > 500 || v < 0) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore errato."), didascalia());
        campo->selectAll();
        return false;
    }
    return true;
}

// Shared by typed entry and terminal readings, so the bill's own code is refused with the same
// words in both.
void frmDistinteBasi::rifiutaCodiceDistinta()
{
    avvisi().beep();
    mostraAvviso(QStringLiteral("Impossibile inserire come componente una variante della stessa distinta!"),
                 didascalia() + QStringLiteral(" - Codice componente"));
}

// Checks the component code and fills the item's descriptions and unit. It runs as the field's
// validation, after an F4 search and for each transferred row; true means the code may stand,
// which includes an empty one.
bool frmDistinteBasi::txtCodComponente_Validate()
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodComponente;
    // Let through without a lookup; rigaInserimento has the final word on codes of this kind.
    if (c->text().trimmed() == QLatin1String("-D"))
        return true;
    // May rewrite the field's text, so the code is read only after it.
    ConvertiBarcodeCampo(c);
    const QString k = c->text().trimmed().toUpper();
    if (!k.isEmpty() && k == chiave()) {
        rifiutaCodiceDistinta();
        c->selectAll();
        return false;
    }
    if (k.isEmpty()) {
        ui->txtDesComponente->clear();
        ui->txtDesComponente2->clear();
        ui->txtUnitaMisura->clear();
        return true;
    }
    avvisi().cursoreAttesa(true);
    const auto a = distinte().articolo(k);
    avvisi().cursoreAttesa(false);
    if (!a) {
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Codice articolo non in archivio.\nPremere F4 per l'elenco degli articoli caricati, F3 "
                         "per creare un nuovo articolo."),
                     QStringLiteral("DISTINTE BASI - Codice componente"));
        if (c->isEnabled())
            c->selectAll();
        // An enabled field is refused so that the user can correct it. A disabled one passes,
        // because nobody could type in it to get out.
        return !c->isEnabled();
    }
    c->setText(k);
    ui->txtDesComponente->setText(a->descrizione);
    ui->txtDesComponente2->setText(a->descrizione2);
    ui->txtUnitaMisura->setText(a->unita);
    // Each successful lookup puts the three combos back to their first entry, so choices for a row
    // have to be made after its code has been checked.
    for (QComboBox *x : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico, ui->cmbSfrido})
        x->setCurrentIndex(0);
    return true;
}

// Builds a row from the entry fields, or tells the user why not and returns nothing. The tests on
// code and quantity come first, so the database is asked about cycles only for a row that is
// otherwise complete. The flag sostituzione affects only how a special code is refused.
std::optional<Riga> frmDistinteBasi::rigaInserimento(bool sostituzione)
{
    const QString k = ui->txtCodComponente->text().trimmed().toUpper();
    if (k.isEmpty()) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), didascalia(), ui->txtCodComponente);
        return std::nullopt;
    }
    // Special codes cannot become rows. When replacing a row a message says so, when inserting
    // there is only a beep.
    if (CodiceSpecialeDistinta(k)) {
        if (sostituzione)
            AvvisoRiga(QStringLiteral("Valore non valido."), didascalia(), ui->txtCodComponente);
        else
            avvisi().beep();
        return std::nullopt;
    }
    // An empty, zero or negative quantity is refused as missing.
    const double q = NumNullToZero(ui->txtQuantità->Text());
    if (q <= 0) {
        AvvisoRiga(QStringLiteral("Campo obbligatorio."), didascalia(), ui->txtQuantità);
        return std::nullopt;
    }
    // A component whose own bill reaches this one, at any depth, would never end exploding.
    const auto ciclo = distinte().cicloComponente(chiave(), k);
    // Three answers are possible: no value means the query failed, an empty text means no cycle,
    // and any other text describes the cycle. With bill A open, adding B when B already contains A
    // gives such a text, and the row is refused.
    if (!ciclo) {
        erroreNonGestito(dbAzienda().ultimoErrore(), didascalia());
        return std::nullopt;
    }
    if (!ciclo->isEmpty()) {
        AvvisoRiga(DistinteBasi::messaggioCiclo(*ciclo), didascalia(), ui->txtCodComponente);
        return std::nullopt;
    }
    Riga r;
    r.componente = k;
    r.descrizione = ui->txtDesComponente->text();
    r.descrizione2 = ui->txtDesComponente2->text();
    r.unita = ui->txtUnitaMisura->text();
    r.quantita = q;
    r.ricarico = NumNullToZero(ui->txtPercentualeRicarico->text());
    // The code stored with the combo entry is kept, not the text shown in the list.
    r.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    r.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    r.sfrido = ui->cmbSfrido->currentData().toString();
    return r;
}

// The single way into the grid for new rows, whether typed, transferred or read from a terminal.
// On a refusal the entry fields keep their values.
void frmDistinteBasi::cmdIns_Click()
{
    // In a bulk load the fields are filled by code and the focus may be anywhere, so the active
    // field is not validated.
    if (!Fase_CaricaRighe && !campi().validaCampoAttivo())
        return;
    const auto r = rigaInserimento(false);
    if (!r)
        return;
    m_righe.inserisci(*r);
    AzzeraCampiRiga();
    segnaVariato();
    // Ready for the next typed row; during a bulk load the focus stays put.
    if (!Fase_CaricaRighe)
        ui->txtCodComponente->setFocus(Qt::OtherFocusReason);
}

void frmDistinteBasi::cmdVar_Click()
{
    if (!campi().validaCampoAttivo())
        return;
    const auto r = rigaInserimento(true);
    if (!r)
        return;
    // False means no row was replaced. The typed values are then kept and the bill is not marked
    // as changed.
    if (!m_righe.sostituisci(*r)) {
        avvisi().beep();
        return;
    }
    AzzeraCampiRiga();
    segnaVariato();
    ui->txtCodComponente->setFocus(Qt::OtherFocusReason);
}

void frmDistinteBasi::cmdCanc_Click()
{
    // The bill counts as changed only if a row really went.
    if (m_righe.cancella())
        segnaVariato();
}

// Brings a grid row back into the entry fields, where cmdVar_Click can replace it or cmdIns_Click
// can add it as a new one. The texts come from the row, not from the item, so descriptions kept in
// the bill survive.
void frmDistinteBasi::copiaRiga(int riga)
{
    const auto r = m_righe.daCopiare(riga);
    if (!r) {
        avvisi().beep();
        return;
    }
    ui->txtCodComponente->setText(r->componente);
    ui->txtDesComponente->setText(r->descrizione);
    ui->txtDesComponente2->setText(r->descrizione2);
    ui->txtUnitaMisura->setText(r->unita);
    ui->txtQuantità->setText(FormattaQuantita(r->quantita));
    ui->txtPercentualeRicarico->setText(FormattaNumero(r->ricarico, 2));
    // The code comes from a row already in the bill, so it is taken as accepted instead of being
    // looked up. A lookup would overwrite the row's own texts and reset the combos.
    campi().accetta(ui->txtCodComponente);
    if (!SelezionaCodice(ui->cmbTipoValorizzazione, r->tipoValorizzazione)) {
        // The row keeps its list: a list gone from the archive is only told.
        avvisi().beep();
        mostraAvviso(QStringLiteral("Listino ") + r->tipoValorizzazione
                         + QStringLiteral("\nCodice listino non più in archivio."),
                     didascalia());
    }
    // Unlike a missing price list, an unknown code here falls back to the first entry without a
    // message.
    if (!SelezionaCodice(ui->cmbTipoScarico, r->tipoScarico))
        ui->cmbTipoScarico->setCurrentIndex(0);
    if (!SelezionaCodice(ui->cmbSfrido, r->sfrido))
        ui->cmbSfrido->setCurrentIndex(0);
    campi().spostaFocus(ui->txtQuantità);
}

// A bill needs a code and at least one row. The missing key is reported first, with the focus
// taken to the field that needs filling.
bool frmDistinteBasi::verificaObbligatori()
{
    if (chiave().isEmpty()) {
        AvvisoRiga(QStringLiteral("Il campo obbligatorio."), didascalia(), campoChiave());
        return false;
    }
    if (m_righe.conta() > 0)
        return true;
    AvvisoRiga(QStringLiteral("Devi inserire almeno una riga in distinta"), didascalia(), ui->txtCodComponente);
    return false;
}

// Writes header and rows in one call. True is returned only when the engine answers Salvato; after
// anything else the form keeps its contents and its changed flag.
bool frmDistinteBasi::Salva_Record()
{
    const QString k = chiave();
    if (k.isEmpty())
        return false;
    const DistinteBasi::Testata t = LeggiTestataDistinta(*ui);
    QString ciclo;
    const auto esito = distinte().salvaDistinta(k, t, m_righe.righe(), token(), &ciclo);
    // Looked at before esito, because a cycle has a message of its own while the other failures
    // just return false.
    if (!ciclo.isEmpty()) {
        // Another workstation closed the cycle since the row was typed: nothing written.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(DistinteBasi::messaggioCiclo(ciclo), didascalia());
        return false;
    }
    if (esito != AnagraficaBase::Esito::Salvato)
        return false;
    azzeraVariato();
    // The bill is now stored, even if it was new a moment ago, so it can be deleted.
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

void frmDistinteBasi::Pulisci()
{
    if (variato()) {
        avvisi().beep();
        // No is the preselected answer, and only an explicit yes discards the changes.
        if (avvisi().domanda(QStringLiteral("I dati sono stati modificati.\nVuoi pulire la videata senza salvare?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
    }
    entraStatoChiave();
}

void frmDistinteBasi::Duplica()
{
    // Without a copied code nothing on the form is touched, and the bill being edited stays as it
    // was.
    const auto copia = CopiaDistintaDaDialogo(window(), didascalia(), token());
    if (!copia)
        return;
    // The copy is shown in place of the bill, whatever was typed there.
    entraStatoChiave();
    campoChiave()->setText(*copia);
    // The key was set by code, so the steps that normally follow when the user moves on to the
    // creation date are taken by hand: first the data state, then the load.
    StatoDati(this, campoChiave()->objectName(), ui->txtDataCreazione->objectName());
    caricaRecord();
    ui->txtDataCreazione->setFocus(Qt::OtherFocusReason);
}

void frmDistinteBasi::menuGriglia(const QPoint &pos)
{
    QMenu menu(QStringLiteral("Trasferisci corpo"), this);
    m_trascinamento->vociMenu(menu, QStringLiteral("Trasferisci corpo"));
    QAction *formato = menu.addAction(QStringLiteral("Salva formato griglia"));
    formato->setObjectName(QStringLiteral("mnuSalvaFormatoGriglia"));
    QAction *csv = menu.addAction(QStringLiteral("Export CSV per excel"));
    csv->setObjectName(QStringLiteral("mnuExportCSV"));
    // The position arrives in viewport coordinates, hence the mapping through the viewport. A
    // dismissed menu returns null and matches neither entry; a choice among the entries added by
    // vociMenu is not handled here.
    QAction *scelta = menu.exec(ui->vsMovimenti->viewport()->mapToGlobal(pos));
    if (scelta == formato)
        SalvaLarghezzeColonne(ui->vsMovimenti, QStringLiteral("Distinte basi"));
    else if (scelta == csv)
        EsportaGrigliaCSV(ui->vsMovimenti, this);
}

// Hands over code, description, unit and quantity of each row. Second description, markup,
// valuation, unloading and scrap choices are not passed on.
QList<RigaTrasferimento> frmDistinteBasi::righeDaTrasferire() const
{
    QList<RigaTrasferimento> l;
    for (const Riga &r : m_righe.righe())
        l << RigaTrasferimentoDaDistinta(dbAzienda(), {r.componente, r.descrizione, r.unita, r.quantita});
    return l;
}

void frmDistinteBasi::trasferimentoConcluso()
{
    // The transfer is over, so the grid is disarmed again.
    m_trascinamento->arma(false);
}

// The row typed into the row fields and inserted as a typed row is: the same checks, its own
// messages, the focus left where it is.
void frmDistinteBasi::inserisciRigaTrasferita(const RigaTrasferimento &r, bool)
{
    // A purely descriptive row has no component code to put in a bill, so it is refused like a row
    // arriving while no bill is open.
    if (!inStatoDati() || r.descrittiva()) {
        avvisi().beep();
        return;
    }
    // Set for the whole entry and taken back at the end, since cmdIns_Click would otherwise
    // validate the active field and move the focus.
    Fase_CaricaRighe = true;
    AzzeraCampiRiga();
    ui->txtCodComponente->setText(r.codice.trimmed());
    // The check fills in the item's texts and has to come first. The description and unit of the
    // transferred row are then written over them, while the second description stays the item's.
    if (txtCodComponente_Validate()) {
        ui->txtDesComponente->setText(r.descrizione);
        ui->txtUnitaMisura->setText(r.unitaMisura);
        ui->txtQuantità->setText(FormattaQuantita(r.quantita));
        cmdIns_Click();
    }
    // Clears what a refused row left behind; after a successful insert the fields are already
    // empty.
    AzzeraCampiRiga();
    Fase_CaricaRighe = false;
}

void frmDistinteBasi::ImportaDaTerminale()
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    // The callback receives the file with the readings and loads it into the open bill.
    ScaricaLettureTerminale(didascalia(), [this](const QString &file) { CaricaDaFileAscii(file); });
}

// Each reading goes through the row entry as a typed row would, with the item the reading
// names (or an uncoded row); the bill's own code is refused as typed entry refuses it, and a
// code holding control characters (a binary or damaged file) is no code.
void frmDistinteBasi::CaricaDaFileAscii(const QString &file)
{
    // Tested again here, because this method does not rely on its caller having checked the state.
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    QList<LetturaTerminale> letture = LeggiFileLetture(file);
    letture.removeIf([](const LetturaTerminale &l) {
        return std::any_of(l.codice.cbegin(), l.codice.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        });
    });
    EsitoLettureArticoli e;
    {
        // The inner block ends the progress bar before any row is entered, so messages about
        // single rows do not appear along with it.
        BarraAvanzamento barra(this, QStringLiteral("Lettura del file delle letture in corso..."));
        e = LettureInArticoli(dbAzienda(), letture, QString(), QString(), QString(), QString(), barra.avanzamento());
    }
    // Cancelling leaves both the grid and the entry fields untouched, since no row has been
    // entered yet.
    if (e.annullato)
        return;
    Fase_CaricaRighe = true;
    for (const LetturaArticolo &l : std::as_const(e.righe)) {
        AzzeraCampiRiga();
        const QString k = l.codice.trimmed().toUpper();
        if (k == chiave()) {
            rifiutaCodiceDistinta();
            // Only this reading is dropped; the ones after it are still entered.
            continue;
        }
        // The item data came with the reading, so txtCodComponente_Validate is not called. The
        // checks in rigaInserimento still apply: a reading with quantity 0, or one that would
        // close a cycle, is refused and the loop goes on.
        ui->txtCodComponente->setText(k);
        ui->txtDesComponente->setText(l.articolo.descrizione);
        ui->txtDesComponente2->setText(l.articolo.descrizione2);
        ui->txtUnitaMisura->setText(l.articolo.unitaMisura);
        ui->txtQuantità->setText(FormattaQuantita(l.quantita));
        cmdIns_Click();
    }
    // Lowered before the focus is set, so the next row typed by hand is again validated in full.
    Fase_CaricaRighe = false;
    // Needed when the last reading was refused, as its values would otherwise remain in the entry
    // fields.
    AzzeraCampiRiga();
    ui->txtCodComponente->setFocus(Qt::OtherFocusReason);
}
