/*
 * Runs the window of a production order: header fields, a grid of materials and a grid of work
 * steps, read and written through the store behind archivio(). While an order is open the widgets
 * and the two grids are the working copy; mostraOrdine() fills them and ordine() turns them back
 * into a struct for saving or for paying in production. Rows are edited one at a time in modal
 * dialogs or replaced as a whole by an explosion in the store, and the totals are then worked out
 * again from the rows. A successful save or pay-in hands the stored number and marks back to the
 * archive, so the next write starts from them.
 */
#include "production/frmODP.h"
#include "ui_frmODP.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "printing/StampaArchivio.h"
#include "production/frmODPParametriEsplosione.h"
#include "production/frmODPRiga.h"
#include "production/frmODPRigaLav.h"
#include "production/frmODPVersamentoProduzione.h"
#include "production/ui/StrumentiProduzione.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

namespace {

// Header fields and grid cells share this format, so the same quantity reads alike in both; the
// company settings give the decimals.
QString quantitaODP(double v)
{
    return FormattaNumero(v, Sessione::corrente().azienda.DecimaliQuantita);
}

// Work step costs follow the company's price decimals, unlike the material costs below, which are
// fixed at four.
QString prezzoODP(double v)
{
    return FormattaNumero(v, Sessione::corrente().azienda.DecimaliPrezziValutaConto);
}

// The cells match the column list given to m_materiali in the constructor by position alone: ten
// texts for ten columns. Adding or moving one here means doing the same there.
QStringList testiMaterialeODP(const MaterialeODP &m)
{
    return {m.componente,
            m.descrizione,
            m.descrizione2,
            m.unitaMisura,
            quantitaODP(m.quantitaRichiesta),
            quantitaODP(m.quantitaPrelevata),
            FormattaNumero(m.costo, 4),
            m.tipo,
            m.tipoScarico,
            FormattaNumero(m.costoLavSuSemi, 4)};
}

// Seven texts for the seven columns of m_lavorazioni, again matched by position: the step's id
// falls under "T.L." and its type under "Des. Tipo Lav.".
QStringList testiLavorazioneODP(const LavorazioneODP &l)
{
    return {l.centro,
            l.descrizioneCentro,
            l.unitaMisura,
            l.idLavorazione,
            l.tipoLavorazione,
            quantitaODP(l.quantita),
            prezzoODP(l.costo)};
}

// The constructor reads the check box's setting under this key and closeEvent() writes it; with a
// different text the choice already stored would no longer be found.
const QString ChiaveScaricaSemi = QStringLiteral("ODP scarica semil scar solo comp");

// Builds the code-field rules for a warehouse. The finished goods and the components warehouse
// follow the same ones and differ only in the description box and the label passed in.
CampoCodice depositoODP(QLineEdit *descrizione, QWidget *etichetta)
{
    CampoCodice c;
    c.cifre = true;
    c.comando = QStringLiteral("mnuDepositi");
    c.formatta = [](const QString &t) { return FormattaCodice6CifreTesto(t); };
    c.descrivi = [](const QString &k) {
        const QString d = GetDescrizioneDeposito(dbAzienda(), k);
        // A null description means the warehouse does not exist and becomes nullopt. An empty but
        // non-null one still counts as found, so a warehouse without a description is accepted.
        return d.isNull() ? std::nullopt : std::optional<QString>(d);
    };
    c.messaggio = QStringLiteral("Codice deposito non in archivio.");
    c.cerca = RicercaCodice([](const QString &t) { return OggettoRicerca().F4Depositi(t, dbAzienda().parametri()); });
    c.descrizione = descrizione;
    c.etichetta = etichetta;
    return c;
}

} // namespace

// The base takes ownership of a clsODPArchivio, and archivio() relies on that concrete type. The
// two grids get their columns and row-to-text functions here, before the widgets exist, and are
// tied to their tables in the body.
frmODP::frmODP(QWidget *parent)
    : frmAnagraficaBase(QStringLiteral("frmODP"),
                        QStringLiteral("Ordine di produzione"),
                        std::make_unique<clsODPArchivio>(Sessione::corrente().database()),
                        parent)
    , ui(std::make_unique<Ui::frmODP>())
    , m_materiali({{QStringLiteral("Componente"), 100, sinistra},
                   {QStringLiteral("Des.1 Componente"), 200, sinistra},
                   {QStringLiteral("Des.2 Componente"), 200, sinistra},
                   {QStringLiteral("UM"), 40, centrato},
                   {QStringLiteral("Qta rich."), 80, destra},
                   {QStringLiteral("Qta prel."), 80, destra},
                   {QStringLiteral("Costo"), 110, destra},
                   {QStringLiteral("Tipo"), 40, centrato},
                   {QStringLiteral("T.S."), 40, centrato},
                   {QStringLiteral("Lav.Semi."), 90, destra}},
                  testiMaterialeODP)
    , m_lavorazioni({{QStringLiteral("Cod.Centro"), 90, sinistra},
                     {QStringLiteral("Descrizione"), 190, sinistra},
                     {QStringLiteral("UM"), 40, centrato},
                     {QStringLiteral("T.L."), 65, sinistra},
                     {QStringLiteral("Des. Tipo Lav."), 170, sinistra},
                     {QStringLiteral("Quantità Lav."), 140, destra},
                     {QStringLiteral("Costo Lav."), 140, destra}},
                    testiLavorazioneODP)
{
    // Has to come first: the statements after it use the widgets created here.
    ui->setupUi(contenuto());
    m_materiali.collega(ui->vsMateriali);
    m_lavorazioni.collega(ui->vsLavorazioni);
    archivio().titoloErrori = didascalia();
    const auto &azienda = Sessione::corrente().azienda;
    dichiaraChiave(ui->txtNumeroODP, ui->lblNumeroODP);
    // The creation date is the first data field: entering it loads the order.
    dichiaraDescrizione(ui->txtDataODP, ui->lblDataODP);
    comandoFinestra(QStringLiteral("mnuODP"));
    ricercaChiave([](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo, [](clsRicerca &r, const QString &) { return r.F4ODP(QString(), dbAzienda().parametri()); }, fatto);
    });
    // The position in the list is the state's stored number: ordine() saves the index, and the ODP
    // state constants are used as indexes elsewhere in this class. Reordering the entries would
    // change the meaning of saved orders.
    ui->cmbStato->addItems({QStringLiteral("Proposto"), QStringLiteral("Rilasciato"), QStringLiteral("Completato")});
    ui->cmbStato->setFocusPolicy(Qt::StrongFocus);
    campi().aggiungi(ui->cmbStato);

    // The item: an unknown code stays, its descriptions and unit empty.
    CampoCodice articolo = CampiCodice::articolo(ui->txtDesArticolo1, ui->txtDesArticolo2);
    // The stock lookup is copied before the field is overwritten, since the new function still
    // calls it.
    const auto descrivi = articolo.descrivi;
    articolo.descrivi = [this, descrivi](const QString &k) {
        const auto d = descrivi(k);
        ui->txtUnitaMisura->setText(d ? GetUnitaMisura(dbAzienda(), k) : QString());
        if (!d) {
            ui->txtDesArticolo1->clear();
            ui->txtDesArticolo2->clear();
        }
        // An optional holding an empty string tells the field that the code is acceptable;
        // nullopt, as in depositoODP(), is the answer for a code that is not in the archive.
        return d ? d : std::optional<QString>(QString());
    };
    articolo.svuota = [this] {
        ui->txtDesArticolo2->clear();
        ui->txtUnitaMisura->clear();
    };
    articolo.etichetta = ui->lblCodiceArticolo;
    codice(ui->txtCodiceArticolo, articolo);
    codice(ui->txtDepositoPF, depositoODP(ui->txtDesDepositoPF, ui->lblDepositoPF));
    codice(ui->txtDepositoC, depositoODP(ui->txtDesDepositoC, ui->lblDepositoC));
    for (QLineEdit *e : {ui->txtDesArticolo1, ui->txtDesArticolo2, ui->txtUnitaMisura, ui->txtCommessa})
        campi().aggiungi(e);
    for (QLineEdit *e : {ui->txtMovimentiCarico, ui->txtMovimentiScarico})
        campi().aggiungi(e, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (QuantitaBox *q : {ui->txtQuantità, ui->txtQuantitàProdotta, ui->txtQuantitàScartata}) {
        // The same decimals as quantitaODP(), so text written by mostraOrdine() suits the box.
        q->setDecimali(azienda.DecimaliQuantita);
        q->setMaxLength(15);
        campi().aggiungi(q, GestoreCampi::Aspetto::Proprio);
    }
    campi().aggiungi(ui->txtDataConsegna, GestoreCampi::Aspetto::Proprio);
    // Edits to these widgets count as changes to the order. The two grids are not in the list,
    // which is why the code that alters rows calls segnaVariato() itself.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbStato,
                                                       ui->txtCodiceArticolo,
                                                       ui->txtDesArticolo1,
                                                       ui->txtDesArticolo2,
                                                       ui->txtUnitaMisura,
                                                       ui->txtQuantità,
                                                       ui->txtQuantitàProdotta,
                                                       ui->txtQuantitàScartata,
                                                       ui->txtDataConsegna,
                                                       ui->txtCommessa,
                                                       ui->txtDepositoPF,
                                                       ui->txtDepositoC,
                                                       ui->txtMovimentiCarico,
                                                       ui->txtMovimentiScarico,
                                                       ui->txtDataODP})
        osserva(w);

    connect(ui->cmdIns, &QPushButton::clicked, this, [this] { apriRiga(false, false); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { apriRiga(false, true); });
    connect(ui->cmdCan, &QPushButton::clicked, this, [this] { cancellaRiga(false); });
    connect(ui->cmdInsLav, &QPushButton::clicked, this, [this] { apriRiga(true, false); });
    connect(ui->cmdVarLav, &QPushButton::clicked, this, [this] { apriRiga(true, true); });
    connect(ui->cmdCanLav, &QPushButton::clicked, this, [this] { cancellaRiga(true); });
    // The cell's row and column are ignored: apriRiga() works on the selected row, exactly as the
    // edit button does.
    connect(ui->vsMateriali, &QTableWidget::cellDoubleClicked, this, [this] { apriRiga(false, true); });
    connect(ui->vsLavorazioni, &QTableWidget::cellDoubleClicked, this, [this] { apriRiga(true, true); });
    connect(ui->cmdRiesplodiDistinta, &QPushButton::clicked, this, [this] { RiesplodiDistinta(); });
    // The quantity is read at the click, so the steps are worked out for what the field shows at
    // that moment, saved or not.
    connect(ui->cmdRiesplodiSchedaLav, &QPushButton::clicked, this, [this] {
        RiesplodiSchedaLavorazione(NumNullToZero(ui->txtQuantità->Text()));
    });
    connect(ui->cmdMovimentiCarico, &QPushButton::clicked, this, [this] { apriMovimento(ui->txtMovimentiCarico); });
    connect(ui->cmdMovimentiScarico, &QPushButton::clicked, this, [this] { apriMovimento(ui->txtMovimentiScarico); });

    // The pay-in action exists only if the toolbar is found, so the other methods test strumento()
    // for null before enabling or disabling it.
    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *versa = aggiungiStrumento(barra,
                                           "mnuVersaProduzione",
                                           QStringLiteral("Versa produzione"),
                                           "go-down",
                                           QStyle::SP_ArrowDown);
        // insertAction() places the new action before the one given, so it sits just ahead of
        // mnuRitorno.
        barra->insertAction(strumento(QStringLiteral("mnuRitorno")), versa);
        // With this context a shortcut works only while focus is within a widget that holds the
        // action. Adding the action to the window as well as the bar makes it reach all the
        // fields.
        versa->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(versa);
        connect(versa, &QAction::triggered, this, [this] {
            // Triggering a toolbar action or a shortcut need not take focus from the field being
            // edited, so its content is validated before the pay-in reads it.
            if (campi().validaCampoAttivo())
                VersaProduzione();
        });
    }
    // The remembered choice is restored first, then overridden where work costs are not managed:
    // the box is unticked and hidden, so VersaProduzione() passes false for it.
    ui->chkScaricaSemiSoloComp->setChecked(LeggiRiferimento(ChiaveScaricaSemi) == QLatin1String("1"));
    if (!azienda.GestioneCostiLavorazione) {
        ui->chkScaricaSemiSoloComp->setChecked(false);
        ui->chkScaricaSemiSoloComp->setVisible(false);
    }
    ui->tabSfondo->setCurrentIndex(0);
    // Comes last because it ends by clearing the changed mark, so the filling done above does not
    // count as an edit.
    Azzera_Campi();
}

frmODP::~frmODP() = default;

// The cast is unchecked and holds because the constructor passes a clsODPArchivio to the base; a
// different engine there would make it undefined behaviour.
clsODPArchivio &frmODP::archivio() const
{
    return static_cast<clsODPArchivio &>(motore());
}

// Brings the typed number to one plain form: " 007 " becomes "7", while "0", "-3" and "abc" give
// an empty key, which Salva_Record() and verificaObbligatori() treat as missing.
QString frmODP::formattaChiave(const QString &testo) const
{
    bool ok = false;
    const qint64 n = testo.trimmed().toLongLong(&ok);
    return ok && n > 0 ? QString::number(n) : QString();
}

// If the store gives no number the field keeps its content. The text is left selected, so typing
// replaces the proposal. Printing and paying in are switched off until nuovoRecord() or
// mostraSpeciali() opens an order.
void frmODP::dopoStatoChiave()
{
    // Entering the number proposes the next free one, whatever the field held.
    if (const auto n = archivio().store().GetNuovoNumeroODP())
        ui->txtNumeroODP->setText(QString::number(*n));
    ui->txtNumeroODP->selectAll();
    strumento(QStringLiteral("mnuStampa"))->setEnabled(false);
    if (QAction *v = strumento(QStringLiteral("mnuVersaProduzione")))
        v->setEnabled(false);
}

// Empties the whole form after the base has done its part. The totals are computed once the grids
// are empty, and the changed mark is cleared last because emptying the watched fields can set it.
void frmODP::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    for (QLineEdit *e : {ui->txtCodiceArticolo,
                         ui->txtDesArticolo1,
                         ui->txtDesArticolo2,
                         ui->txtUnitaMisura,
                         ui->txtCommessa,
                         ui->txtDepositoPF,
                         ui->txtDesDepositoPF,
                         ui->txtDepositoC,
                         ui->txtDesDepositoC,
                         ui->txtMovimentiCarico,
                         ui->txtMovimentiScarico})
        e->clear();
    for (QuantitaBox *q : {ui->txtQuantità, ui->txtQuantitàProdotta, ui->txtQuantitàScartata})
        q->setText(QString());
    ui->txtDataODP->setText(QString());
    ui->txtDataConsegna->setText(QString());
    ui->cmbStato->setCurrentIndex(ODPProposto);
    m_materiali.svuota();
    m_lavorazioni.svuota();
    Aggiorna_Totali();
    azzeraVariato();
}

// Opens a new order. Today's date is proposed only where no valid one is present, and the changed
// mark is cleared afterwards so that the proposal alone does not count as an edit.
void frmODP::nuovoRecord()
{
    // The fields keep what the user typed.
    if (!ui->txtDataODP->data().isValid())
        ui->txtDataODP->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    if (QAction *v = strumento(QStringLiteral("mnuVersaProduzione")))
        v->setEnabled(true);
    strumento(QStringLiteral("mnuStampa"))->setEnabled(true);
    azzeraVariato();
}

// The generic row is ignored: an order is a header plus two lists of rows, so it is taken whole
// from the archive.
void frmODP::mostraSpeciali(const QVariantMap &)
{
    mostraOrdine(archivio().ordine());
    if (QAction *v = strumento(QStringLiteral("mnuVersaProduzione")))
        v->setEnabled(true);
    strumento(QStringLiteral("mnuStampa"))->setEnabled(true);
}

// The counterpart of ordine(): a header field added to one normally needs adding to the other, or
// saving would lose it.
void frmODP::mostraOrdine(const OrdineProduzione &o)
{
    const TestataODP &t = o.testata;
    // An invalid date is shown as an empty field.
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    ui->txtDataODP->setText(data(t.data));
    ui->txtCodiceArticolo->setText(t.codicePadre);
    ui->txtDesArticolo1->setText(t.descrizionePadre);
    ui->txtDesArticolo2->setText(t.descrizionePadre2);
    ui->txtUnitaMisura->setText(t.unitaMisura);
    ui->txtQuantità->setText(quantitaODP(t.quantita));
    ui->txtQuantitàProdotta->setText(quantitaODP(t.quantitaProdotta));
    ui->txtQuantitàScartata->setText(quantitaODP(t.quantitaScartata));
    // The state is held within the three entries of the list: a stored 5 shows as 2 and a stored
    // -1 as 0. An index outside the list would leave the combo box with no selection.
    ui->cmbStato->setCurrentIndex(qBound(0, t.stato, 2));
    ui->txtDataConsegna->setText(data(t.dataConsegna));
    ui->txtCommessa->setText(t.commessa);
    ui->txtDepositoPF->setText(t.depositoProdottiFiniti);
    ui->txtDepositoC->setText(t.depositoComponenti);
    // The header carries only the warehouse codes, so their descriptions are looked up here. The
    // item's descriptions and unit come from the order itself and show the text saved with it.
    ui->txtDesDepositoPF->setText(GetDescrizioneDeposito(dbAzienda(), t.depositoProdottiFiniti));
    ui->txtDesDepositoC->setText(GetDescrizioneDeposito(dbAzienda(), t.depositoComponenti));
    // Zero stands for no movement and is shown as blank; ordine() turns the blank back into zero,
    // since toInt() of an empty text gives 0.
    ui->txtMovimentiCarico->setText(t.movimentoCarico ? QString::number(t.movimentoCarico) : QString());
    ui->txtMovimentiScarico->setText(t.movimentoScarico ? QString::number(t.movimentoScarico) : QString());
    m_materiali.imposta(o.materiali);
    m_lavorazioni.imposta(o.lavorazioni);
    // Needs both grids filled, because it sums their rows.
    Aggiorna_Totali();
}

// Builds a new struct from the widgets on each call, without touching the archive's copy. Header
// quantities are parsed back from the displayed text, so they carry the decimals shown there.
OrdineProduzione frmODP::ordine() const
{
    OrdineProduzione o;
    TestataODP &t = o.testata;
    t.numero = ui->txtNumeroODP->text().trimmed().toInt();
    t.data = ui->txtDataODP->data();
    t.codicePadre = ui->txtCodiceArticolo->text().trimmed();
    t.descrizionePadre = ui->txtDesArticolo1->text();
    t.descrizionePadre2 = ui->txtDesArticolo2->text();
    t.unitaMisura = ui->txtUnitaMisura->text().trimmed();
    t.quantita = NumNullToZero(ui->txtQuantità->Text());
    t.quantitaProdotta = NumNullToZero(ui->txtQuantitàProdotta->Text());
    t.quantitaScartata = NumNullToZero(ui->txtQuantitàScartata->Text());
    // A combo box with no selection returns -1, which is saved as 0, the first state.
    t.stato = qMax(0, ui->cmbStato->currentIndex());
    t.dataConsegna = ui->txtDataConsegna->data();
    t.commessa = ui->txtCommessa->text().trimmed();
    t.depositoProdottiFiniti = ui->txtDepositoPF->text().trimmed();
    t.depositoComponenti = ui->txtDepositoC->text().trimmed();
    t.movimentoCarico = ui->txtMovimentiCarico->text().trimmed().toInt();
    t.movimentoScarico = ui->txtMovimentiScarico->text().trimmed().toInt();
    // What the pay-in had marked when the order was loaded: a save rewrites only what differs.
    if (archivio().caricato() && archivio().ordine().testata.numero == t.numero)
        t.marcheLette = archivio().ordine().testata.marcheLette;
    // The grids give back the row structs rather than their cell texts, so the rows do not have to
    // be parsed from formatted numbers.
    o.materiali = m_materiali.righe();
    o.lavorazioni = m_lavorazioni.righe();
    return o;
}

// Only the rows are put in the temporary order, so both totals depend on the grids alone and not
// on the header quantity. It has to be called after each change to the rows, as the grids do not
// trigger it.
void frmODP::Aggiorna_Totali()
{
    OrdineProduzione o;
    o.materiali = m_materiali.righe();
    o.lavorazioni = m_lavorazioni.righe();
    const TotaliODP t = TotaliOrdine(o);
    const int d = Sessione::corrente().azienda.DecimaliImporti;
    ui->txtTotaleCosto->setText(FormattaNumero(t.componenti, d));
    ui->txtTotaleCostoLavorazioni->setText(FormattaNumero(t.lavorazioni, d));
}

// Checks run in a fixed order and stop at the first missing value, so the user gets one message at
// a time.
bool frmODP::verificaObbligatori()
{
    const auto manca = [this](QWidget *campo, const QString &testo) {
        avvisaRichiesto(campo, testo, didascalia());
        return false;
    };
    // Tests the formatted key, not the raw text, so a number such as 0 counts as missing too.
    if (chiave().isEmpty())
        return manca(ui->txtNumeroODP, QStringLiteral("Il numero dell'ordine di produzione è un campo obbligatorio."));
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return manca(ui->txtCodiceArticolo,
                     QStringLiteral("Il codice dell'articolo da produrre è un campo obbligatorio."));
    if (!ui->txtDataODP->data().isValid())
        return manca(ui->txtDataODP, QStringLiteral("La data dell'ordine di produzione è un campo obbligatorio."));
    if (ui->txtDepositoPF->text().trimmed().isEmpty())
        return manca(ui->txtDepositoPF, QStringLiteral("Il deposito dei prodotti finiti è un campo obbligatorio."));
    if (ui->txtDepositoC->text().trimmed().isEmpty())
        return manca(ui->txtDepositoC, QStringLiteral("Il deposito dei prodotti componenti è un campo obbligatorio."));
    return true;
}

// Returns true only when the order is stored. The local order is read again after the store call,
// since its header then supplies the number, marks, quantities, state and movements to show.
bool frmODP::Salva_Record()
{
    if (chiave().isEmpty())
        return false;
    OrdineProduzione o = ordine();
    clsODP &s = archivio().store();
    // caricato() tells the store whether the order on screen is one already in the archive.
    const auto esito = s.Salva(o, token(), archivio().caricato());
    if (esito == clsODP::Esito::Errore) {
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore durante la scrittura del record.\n")
                         + dbAzienda().ultimoErrore().descrizione,
                     didascalia());
    }
    // Outcomes other than an error or a save leave the form as it was, with no message from here,
    // and the changed mark stays.
    if (esito != clsODP::Esito::Salvato)
        return false;
    // A notice may come with a successful save: it is shown and the method carries on.
    if (!s.avviso().isEmpty()) {
        avvisi().beep();
        mostraAvviso(s.avviso(), didascalia());
    }
    ui->txtNumeroODP->setText(QString::number(o.testata.numero));
    // The archive takes the number and marks just stored, so that the next ordine() carries these
    // and not the ones read at loading.
    archivio().segnaCaricato(o.testata.numero, o.testata.marcheLette);
    // The pay-in's marks as stored: another workstation may have paid the order in meanwhile.
    const TestataODP &t = o.testata;
    ui->txtQuantitàProdotta->setText(quantitaODP(t.quantitaProdotta));
    ui->txtQuantitàScartata->setText(quantitaODP(t.quantitaScartata));
    ui->cmbStato->setCurrentIndex(qBound(0, t.stato, 2));
    ui->txtMovimentiCarico->setText(t.movimentoCarico ? QString::number(t.movimentoCarico) : QString());
    ui->txtMovimentiScarico->setText(t.movimentoScarico ? QString::number(t.movimentoScarico) : QString());
    // Has to follow the assignments above, because the quantities, the state and the movement
    // numbers are watched fields.
    azzeraVariato();
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    return true;
}

// The base performs the deletion; the store's notice is read afterwards and shown only if the
// deletion was refused, so a notice belonging to something else is not reported here.
void frmODP::Cancella()
{
    frmAnagraficaBase::Cancella();
    const QString avviso = archivio().store().avviso();
    if (archivio().eliminazioneRifiutata() && !avviso.isEmpty()) {
        avvisi().beep();
        mostraAvviso(avviso, didascalia());
    }
}

// While no order is open the key field holds the number proposed by dopoStatoChiave(), not a
// position in the archive, so it is emptied before the base moves. If no order was opened, the
// proposal is made again.
void frmODP::Precedente()
{
    if (!inStatoDati())
        campoChiave()->clear();
    frmAnagraficaBase::Precedente();
    if (!inStatoDati())
        dopoStatoChiave();
}

// The same handling of the proposed number as in Precedente(), in the other direction.
void frmODP::Successivo()
{
    if (!inStatoDati())
        campoChiave()->clear();
    frmAnagraficaBase::Successivo();
    if (!inStatoDati())
        dopoStatoChiave();
}

// The base goes first because it may refuse to close, and then nothing is stored. The visibility
// test keeps the box that the constructor unticked and hid from overwriting the remembered choice
// with "0".
void frmODP::closeEvent(QCloseEvent *e)
{
    frmAnagraficaBase::closeEvent(e);
    if (e->isAccepted() && ui->chkScaricaSemiSoloComp->isVisible())
        (void) ScriviRiferimento(ChiaveScaricaSemi, ui->chkScaricaSemiSoloComp->isChecked() ? "1" : "0");
}

// Replaces the row at the given index, or appends when the index is outside the list. With three
// rows, 1 replaces the second, while -1 and 3 add a fourth. The changed mark and the totals are
// left to the caller.
void frmODP::scriviMateriale(int riga, const MaterialeODP &m)
{
    QList<MaterialeODP> r = m_materiali.righe();
    if (riga >= 0 && riga < r.size())
        r[riga] = m;
    else
        r << m;
    m_materiali.imposta(r);
}

// Follows the same index rule as scriviMateriale(), for the work steps.
void frmODP::scriviLavorazione(int riga, const LavorazioneODP &l)
{
    QList<LavorazioneODP> r = m_lavorazioni.righe();
    if (riga >= 0 && riga < r.size())
        r[riga] = l;
    else
        r << l;
    m_lavorazioni.imposta(r);
}

// One path for both grids: the first flag picks the grid and its dialog, the second tells editing
// the selected row from adding one. Without an open order it only beeps.
void frmODP::apriRiga(bool lavorazione, bool variazione)
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    // -1 means a new row all the way through: the dialog receives an empty struct, and the write
    // method appends because the index is out of range.
    int riga = -1;
    if (variazione) {
        riga = lavorazione ? m_lavorazioni.selezionata() : m_materiali.selezionata();
        if (riga < 0) {
            avvisi().beep();
            mostraAvviso(QStringLiteral("Attenzione selezionare la riga da modificare."), didascalia());
            return;
        }
    }
    bool scritta = false;
    if (lavorazione) {
        frmODPRigaLav d(this);
        d.imposta(chiave(), riga, riga >= 0 ? m_lavorazioni.righe().at(riga) : LavorazioneODP{});
        // The grid is written only on acceptance; a cancelled dialog leaves the rows and the
        // changed mark alone.
        if (d.exec() == QDialog::Accepted) {
            scriviLavorazione(riga, d.riga());
            scritta = true;
        }
    } else {
        frmODPRiga d(this);
        d.imposta(chiave(), riga, riga >= 0 ? m_materiali.righe().at(riga) : MaterialeODP{});
        if (d.exec() == QDialog::Accepted) {
            scriviMateriale(riga, d.riga());
            scritta = true;
        }
    }
    if (scritta)
        segnaVariato();
    Aggiorna_Totali();
    // Back to the order, as the dialog found it.
    window()->activateWindow();
    (lavorazione ? ui->vsLavorazioni : ui->vsMateriali)->setFocus(Qt::OtherFocusReason);
}

// cancella() tells whether the grid dropped a row; the order is marked as changed only then.
void frmODP::cancellaRiga(bool lavorazione)
{
    if (lavorazione ? m_lavorazioni.cancella() : m_materiali.cancella())
        segnaVariato();
    Aggiorna_Totali();
}

// Replaces the materials with the components that the store derives from the item and quantity on
// screen. It goes in stages: confirm the loss of existing rows, ask for the options, calculate,
// show, and then, if requested, do the same for the work steps.
void frmODP::RiesplodiDistinta()
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    // An empty grid has nothing to lose, so the question is skipped. The default answer is No, so
    // a hasty Enter keeps the rows.
    if (m_materiali.conta() > 0) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral(
                                 "Attenzione, procedendo i dati inseriti nella tabella dei materiali verrano "
                                 "sostituiti dai dati derivanti dell'elaborazione.\nVuoi proseguire?"),
                             didascalia(),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
    }
    frmODPParametriEsplosione d(this);
    d.exec();
    // The dialog's own flag decides, not the value returned by exec().
    if (!d.premutoOk)
        return;
    const QString articolo = ui->txtCodiceArticolo->text().trimmed();
    // From here on the old rows are gone, even if the calculation fails, which is why the failure
    // branch updates the totals as well.
    m_materiali.svuota();
    avvisi().cursoreAttesa(true);
    avvisi().barraStato(QStringLiteral("Esplosione distinta: ") + articolo);
    const auto righe = archivio().store().RiesplodiDistinta(articolo,
                                                            NumNullToZero(ui->txtQuantità->Text()),
                                                            d.opzioni());
    avvisi().barraStato(QStringLiteral("Pronto"));
    avvisi().cursoreAttesa(false);
    // Only a missing result is a failure; an empty list is a valid outcome and leaves the grid
    // without rows.
    if (!righe) {
        avvisi().beep();
        // The store's own reason comes first; the database error is used when the store gives
        // none.
        const QString motivo = archivio().store().motivo();
        mostraAvviso(motivo.isEmpty() ? dbAzienda().ultimoErrore().descrizione : motivo, didascalia());
        Aggiorna_Totali();
        return;
    }
    m_materiali.imposta(*righe);
    // The rebuilt rows are a change: closing asks to save them.
    segnaVariato();
    avvisi().beep();
    mostraInformazione(QStringLiteral("Elaborazione 'componenti previsti' da distinta base terminata con successo."),
                       didascalia());
    Aggiorna_Totali();
    // The dialog object is still alive after closing, so its options can be read here. The work
    // steps have their own confirmation, and declining it leaves the new materials in place.
    if (d.opzioni().elaboraSchedeLavorazione)
        RiesplodiSchedaLavorazione(NumNullToZero(ui->txtQuantità->Text()));
}

// Mirrors RiesplodiDistinta() for the work steps, without an options dialog. It is reached from
// its own button and at the end of a materials explosion, both times with the header quantity.
void frmODP::RiesplodiSchedaLavorazione(double q)
{
    if (!inStatoDati()) {
        avvisi().beep();
        return;
    }
    if (m_lavorazioni.conta() > 0) {
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral(
                                 "Attenzione, procedendo i dati inseriti nella tabella delle lavorazioni verrano "
                                 "sostituiti dai dati derivanti dell'elaborazione.\nVuoi proseguire?"),
                             QStringLiteral("Rielaborazione schede lavorazione"),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
    }
    // The grid is emptied before the calculation, so after a failure it stays empty and the totals
    // are updated to match.
    m_lavorazioni.svuota();
    avvisi().cursoreAttesa(true);
    const auto righe = archivio().store().RiesplodiSchedaLavorazione(ui->txtCodiceArticolo->text().trimmed(), q);
    avvisi().cursoreAttesa(false);
    if (!righe) {
        avvisi().beep();
        const QString motivo = archivio().store().motivo();
        mostraAvviso(motivo.isEmpty() ? dbAzienda().ultimoErrore().descrizione : motivo, didascalia());
        Aggiorna_Totali();
        return;
    }
    m_lavorazioni.imposta(*righe);
    segnaVariato();
    Aggiorna_Totali();
    avvisi().barraStato(QStringLiteral("Pronto"));
    avvisi().beep();
    mostraInformazione(QStringLiteral("Elaborazione 'scheda di lavorazione' terminata con successo."), didascalia());
}

// Opens the warehouse movement whose number is in the given field. A blank or non-numeric text
// converts to 0 and only beeps.
void frmODP::apriMovimento(QLineEdit *campo)
{
    const qint32 n = campo->text().trimmed().toInt();
    if (n <= 0) {
        avvisi().beep();
        return;
    }
    // The window is created by name through the registry and its fields are found by object name,
    // so this form does not depend on its class. Renaming either field there would stop the number
    // from being filled in.
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmMovimentiMagazzino"));
    if (!w) {
        avvisi().beep();
        return;
    }
    MostraFinestraMDI(w, this);
    auto *numero = w->findChild<QLineEdit *>(QStringLiteral("txtNumReg"));
    auto *data = w->findChild<QWidget *>(QStringLiteral("txtDataRegistrazione"));
    if (!numero || !data)
        return;
    // The order imitates a user: enter the number field, write the number, then move on to the
    // date. Leaving the number field is what lets that window react to the key, so setting the
    // text alone would not be enough.
    numero->setFocus(Qt::OtherFocusReason);
    numero->setText(QString::number(n));
    data->setFocus(Qt::OtherFocusReason);
}

// The report is built by a query on the order's number, so the field in use is validated and the
// order saved first; otherwise the print would miss the edits on screen. A failed save stops the
// print.
void frmODP::Stampa()
{
    if (!campi().validaCampoAttivo())
        return;
    avvisi().cursoreAttesa(true);
    const bool salvato = Salva_Record();
    avvisi().cursoreAttesa(false);
    if (!salvato)
        return;
    // The key is read after the save, which may have rewritten the number field.
    const qint32 n = chiave().toInt();
    if (n == 0) {
        avvisi().beep();
        return;
    }
    const auto &azienda = Sessione::corrente().azienda;
    const auto [sql, valori] = clsODP::IstruzioneStampa(n);
    (void) StampaArchivio::stampa(dbAzienda(),
                                  QStringLiteral("STAMPA ODP"),
                                  QStringLiteral("Stampa ODP.xml"),
                                  {sql, valori},
                                  {{QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso()}},
                                  this,
                                  {{QStringLiteral("txtQtaPadre"), MascheraDecimali(azienda.DecimaliQuantita)},
                                   {QStringLiteral("txtQuantità"), MascheraDecimali(azienda.DecimaliQuantita)}});
}

// Pays in the production of the order on screen: it checks the fields and the state, asks for the
// options, passes everything to the store, and then shows the outcome.
void frmODP::VersaProduzione()
{
    if (!inStatoDati() || !Verifica_campi_obbligatori())
        return;
    // The state tested is the one selected on the form, which may not have been saved yet.
    if (ui->cmbStato->currentIndex() != ODPRilasciato) {
        avvisi().beep();
        mostraAvviso(QStringLiteral(
                         "Attenzione può essere versata la produzione solo per gli ODP in stato 'Rilasciato'"),
                     didascalia());
        return;
    }
    frmODPVersamentoProduzione d(this);
    // The dialog is given the order's number and date only where this setting is "1".
    if (LeggiRiferimento(QStringLiteral("ODP estremi ODP su versamento")) == QLatin1String("1"))
        d.impostaDocumento(chiave(), ui->txtDataODP->Text());
    d.exec();
    if (!d.premutoOk)
        return;
    OpzioniVersamento opz = d.opzioni();
    // This option lives on the order form and not in the dialog, so it is added to the dialog's
    // options before the call.
    opz.scaricaSemiSoloComponenti = ui->chkScaricaSemiSoloComp->isChecked();
    // Read after the dialog closes and kept in a local, since its number and marks are used again
    // once the store has finished.
    OrdineProduzione o = ordine();
    avvisi().cursoreAttesa(true);
    const EsitoProduzione e = archivio().store().VersaProduzione(o, opz, token(), archivio().caricato());
    avvisi().cursoreAttesa(false);
    // Only Fatto goes on to the code after the switch; the other outcomes return and leave the
    // fields as they were. A Rinunciato without a message ends silently.
    switch (e.stato) {
    case EsitoProduzione::Stato::Fatto:
        break;
    case EsitoProduzione::Stato::Bloccato:
        mostraBloccanti(e);
        return;
    case EsitoProduzione::Stato::Rinunciato:
        if (!e.messaggio.isEmpty()) {
            avvisi().beep();
            mostraAvviso(e.messaggio, didascalia());
        }
        return;
    case EsitoProduzione::Stato::Errore:
        avvisi().beep();
        mostraErrore(QStringLiteral("Errore durante la scrittura del record.\n")
                         + dbAzienda().ultimoErrore().descrizione,
                     didascalia());
        return;
    }
    ui->txtNumeroODP->setText(QString::number(o.testata.numero));
    // Same handover as in Salva_Record(): the archive takes over the number and marks that go with
    // the paid-in order.
    archivio().segnaCaricato(o.testata.numero, o.testata.marcheLette);
    ui->cmbStato->setCurrentIndex(ODPCompletato);
    ui->txtMovimentiCarico->setText(QString::number(e.movimentoCarico));
    // No unloading movement is reported as 0 and shown as blank, the form that ordine() reads back
    // as 0.
    ui->txtMovimentiScarico->setText(e.movimentoScarico ? QString::number(e.movimentoScarico) : QString());
    // Comes after the fields above are set, since the state and the movement numbers are watched
    // and would leave the order marked as changed.
    azzeraVariato();
    strumento(QStringLiteral("mnuCancella"))->setEnabled(true);
    avvisi().beep();
    mostraInformazione(QStringLiteral(
                           "Operazione completata con successo, registrati n. %1 movimenti di carico e n. %2 "
                           "movimenti di scarico.")
                           .arg(e.righeCarico)
                           .arg(e.righeScarico),
                       QStringLiteral("Versamento produzione"));
}

// Explains why the store blocked the pay-in. The list of blocking components is written to a file
// first, then the store's message is shown, and then the file is opened.
void frmODP::mostraBloccanti(const EsitoProduzione &e)
{
    const auto percorso = clsODP::ScriviReportBloccanti(e.bloccanti,
                                                        ui->txtDepositoC->text().trimmed(),
                                                        Sessione::corrente().azienda.DecimaliQuantita,
                                                        QDateTime::currentDateTime());
    avvisi().beep();
    mostraAvviso(e.messaggio, didascalia());
    // Without a path the opening is skipped. When apriReport is set it replaces the desktop's
    // default program, and its result is judged in the same way: true ends the method, false leads
    // to the message below.
    if (percorso && (apriReport ? apriReport(*percorso) : QDesktopServices::openUrl(QUrl::fromLocalFile(*percorso))))
        return;
    avvisi().beep();
    // Tells the two failures apart: a file that was written but could not be opened is named so
    // the user can find it, while a missing path means it could not be written.
    mostraAvviso(percorso ? QStringLiteral("Impossibile aprire l'elenco dei componenti che bloccano il versamento: ")
                                + QDir::toNativeSeparators(*percorso)
                          : QStringLiteral("Impossibile scrivere l'elenco dei componenti che bloccano il versamento."),
                 didascalia());
}
