/*
 * Collects the filters of a warehouse inventory, has the inventory engine build its data and then
 * starts the report on them. The constructor wires each code field to its lookup and validation,
 * and applicaTipo() enables the deposit filters only for the inventory by deposit. Stampa()
 * completes and checks the input, takes one snapshot through selezione() and passes it to both the
 * calculation and the report, so the two work on the same filters. The report is reached only if
 * the calculation succeeds, and m_elaborato records that success.
 */
#include "warehouse/frmInventario.h"
#include "ui_frmInventario.h"

#include "controls/VerificaDate.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/ui/ControlliForm.h"
#include "items/AnagraficaArticoli.h"
#include "items/ui/CampiStampaArticoli.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/MetodoValorizzazione.h"
#include "warehouse/Depositi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

frmInventario::frmInventario(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmInventario>())
    , m_depositi(std::make_unique<Depositi>(Sessione::corrente().database()))
    , m_inventario(Sessione::corrente().database())
{
    ui->setupUi(this);
    preparaStampa();
    // The run comes before the print: the tool is the run's.
    strumentoElabora();
    // Boxes the form marks as read-only are disabled as well, so neither Tab nor a click brings
    // the user into them.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly())
            e->setEnabled(false);

    // Both deposit bounds share the lookup, format and message. Only the description box and the
    // label are replaced between the two registrations, so each must be set before its own call.
    CampoCodice deposito;
    deposito.cifre = true;
    deposito.comando = QStringLiteral("mnuDepositi");
    deposito.cerca = RicercaCodice([](const QString &testo) {
        return OggettoRicerca().F4Depositi(testo, Sessione::corrente().database().parametri());
    });
    deposito.formatta = Depositi::formattaCodice;
    deposito.descrivi = [this](const QString &k) { return m_depositi->descrizione(k); };
    deposito.messaggio = QStringLiteral("Codice deposito non in archivio.");
    deposito.descrizione = ui->txtDesDaDeposito;
    deposito.etichetta = ui->lblDaDeposito;
    codiceArchivio(ui->txtDaDeposito, deposito);
    deposito.descrizione = ui->txtDesADeposito;
    deposito.etichetta = ui->lblADeposito;
    codiceArchivio(ui->txtADeposito, deposito);
    CampoCodice fornitore = CampiCodice::fornitore(ui->txtRagioneSocialeFornitore);
    fornitore.titolo = QStringLiteral("STAMPA - Codice fornitore");
    fornitore.etichetta = ui->lblFornitore;
    codiceArchivio(ui->txtCodiceFornitore, fornitore);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtDaCodiceArticolo, ui->txtDesDaCodiceArticolo, false);
    CollegaCodiceArticoloStampa(*m_campi, ui->txtACodiceArticolo, ui->txtDesACodiceArticolo, false);
    // These two fields do not use the archive binding above: their F4 is caught in eventFilter(),
    // because a subgroup has a meaning only together with its group.
    for (QLineEdit *e : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        e->installEventFilter(this);
    }
    // The last member finds the description for the pair: group "01" with an empty subgroup asks
    // for the group's, "01" with "02" for the subgroup's within that group. The validations below
    // use this object.
    m_gruppo = {ui->txtCodiceGruppo,
                ui->txtDescrizioneGruppo,
                ui->txtCodiceSottogruppo,
                ui->txtDescrizioneSottogruppo,
                [](const QString &g, const QString &s) {
                    AnagraficaArticoli a(Sessione::corrente().database());
                    return s.isEmpty() ? a.descrizioneGruppo(g) : a.descrizioneSottogruppo(g, s);
                }};
    m_campi->validazione(ui->txtCodiceGruppo, [this] { return m_gruppo.validaGruppo(); });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] { return m_gruppo.validaSottogruppo(); });
    m_campi->aggiungi(ui->txtDataInventario, GestoreCampi::Aspetto::Proprio);
    // Entering the field without a valid date proposes today's; a valid date already there is
    // kept.
    m_campi->alFocus(ui->txtDataInventario, [this] {
        if (!ui->txtDataInventario->data().isValid())
            ui->txtDataInventario->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    // VerificaData reports a refusal by setting its flag, while the validation expects true for
    // acceptance, hence the negation.
    m_campi->validazione(ui->txtDataInventario, [this] {
        bool annulla = false;
        VerificaData(ui->txtDataInventario, annulla);
        return !annulla;
    });
    statoDelCampo(ui->lblStato);

    // The position of the entries matters: selezione() takes index 1 of the sort list as the order
    // by description.
    ui->cmbPrezzoMedio->addItems({QStringLiteral("ponderato"), QStringLiteral("dell'anno")});
    ui->cmbOrdina->addItems({QStringLiteral("codice"), QStringLiteral("descrizione")});
    // Between two options that exclude each other, one toggled signal covers both directions. The
    // direct call that follows sets the initial state, since connecting runs nothing.
    connect(ui->optTipoInv0, &QRadioButton::toggled, this, [this] { applicaTipo(); });
    applicaTipo();
    Carica_Parametri_Predefiniti();
    setWindowTitle(QStringLiteral("Inventario di magazzino"));
    // The date is what the user types first; the kind above it keeps its place in the Tab order.
    ui->txtDataInventario->setFocus(Qt::OtherFocusReason);
}

void frmInventario::showEvent(QShowEvent *e)
{
    FinestraStampa::showEvent(e);
    if (m_posizionata)
        return;
    // Placement happens at the first showing only, so a position chosen later by the user is kept.
    m_posizionata = true;
    // Taller than half the screen, centred it would cover the main window's menu and tool bars:
    // it goes over the main window's working area instead, as high as its top.
    QMainWindow *principale = nullptr;
    // The first visible main window with a central widget serves as reference.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<QMainWindow *>(w); m && m->isVisible() && m->centralWidget()) {
            principale = m;
            break;
        }
    // Without a reference there is nothing to align to, and a window embedded in another is
    // positioned relative to its parent, so screen coordinates would not apply.
    if (!principale || !isWindow())
        return;
    const QWidget *centro = principale->centralWidget();
    // The central widget's area is converted to screen coordinates, the ones used by the frame of
    // this window.
    const QRect lavoro(centro->mapToGlobal(QPoint()), centro->size());
    const QRect schermo = principale->screen() ? principale->screen()->availableGeometry() : QRect();
    // The frame rectangle includes the title bar, and move() also positions the frame, so the two
    // agree.
    QRect r = frameGeometry();
    // With the working area starting at 120, a window at 150 stays where it is and one at 60 is
    // moved.
    if (r.top() >= lavoro.top())
        return;
    // Centring sets both directions, then the top is corrected, so only the horizontal centring
    // remains. With a working area from 120, a height of 700 and a screen ending at 799, the
    // bottom would be 819; it is brought back to 799 and the top becomes 100. An unknown screen
    // gives an empty rectangle and skips this limit.
    r.moveCenter(lavoro.center());
    r.moveTop(lavoro.top());
    if (!schermo.isEmpty() && r.bottom() > schermo.bottom())
        r.moveBottom(schermo.bottom());
    move(r.topLeft());
}

frmInventario::~frmInventario() = default;

void frmInventario::applicaTipo()
{
    const bool perDeposito = ui->optTipoInv1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtDaDeposito,
                                                       ui->txtADeposito,
                                                       ui->lblDaDeposito,
                                                       ui->lblADeposito,
                                                       ui->chkAncheMerceTerzi})
        w->setEnabled(perDeposito);
    // selezione() reads these fields whatever the kind, so values left in disabled controls would
    // still filter the inventory. They are emptied, and going back to the other kind does not
    // restore them.
    if (!perDeposito) {
        for (QLineEdit *e : {ui->txtDaDeposito, ui->txtADeposito, ui->txtDesDaDeposito, ui->txtDesADeposito})
            e->clear();
        ui->chkAncheMerceTerzi->setChecked(false);
    }
}

void frmInventario::Carica_Parametri_Predefiniti()
{
    Query q(Sessione::corrente().database());
    QDate inizio, scarico;
    // If the query fails or finds no row, both dates stay invalid and the boxes show the blank
    // date pattern.
    if (q.esegui(QStringLiteral("SELECT \"Inizio anno fiscale\", \"Data ultimo scarico magazzino\" FROM "
                                "\"Tabella Azienda\" LIMIT 1"),
                 {})
        && q.next()) {
        inizio = TestoInData(q.valore(0));
        scarico = TestoInData(q.valore(1));
    }
    const auto testo = [](const QDate &d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("__/__/____");
    };
    ui->txtInizioAnnoFiscale->setText(testo(inizio));
    ui->txtUltimoScarico->setText(testo(scarico));
}

SelezioneInventario frmInventario::selezione() const
{
    SelezioneInventario s;
    s.data = ui->txtDataInventario->data();
    s.depositoDa = ui->txtDaDeposito->text().trimmed();
    s.depositoA = ui->txtADeposito->text().trimmed();
    s.articoloDa = ui->txtDaCodiceArticolo->text().trimmed();
    s.articoloA = ui->txtACodiceArticolo->text().trimmed();
    s.gruppo = ui->txtCodiceGruppo->text().trimmed();
    s.sottogruppo = ui->txtCodiceSottogruppo->text().trimmed();
    s.fornitore = ui->txtCodiceFornitore->text().trimmed();
    s.merceTerzi = ui->chkAncheMerceTerzi->isChecked();
    s.senzaSegnalazioni = ui->chkSenzaSegn->isChecked();
    s.perLotti = ui->chkStampaAnaliticaLotti->isChecked();
    s.esistenzaPositiva = ui->chkEsistenza0->isChecked();
    s.esistenzaZero = ui->chkEsistenza1->isChecked();
    s.esistenzaNegativa = ui->chkEsistenza2->isChecked();
    // 1 is the inventory by deposit, 0 the other kind.
    s.tipo = ui->optTipoInv1->isChecked() ? 1 : 0;
    s.metodo = MetodoValorizzazione(this);
    // Any index other than 1, including no selection, means the order by code.
    s.ordine = ui->cmbOrdina->currentIndex() == 1 ? 1 : 0;
    return s;
}

bool frmInventario::Stampa()
{
    // Reset before any check, so a refused or failed run does not keep the success of an earlier
    // one.
    m_elaborato = false;
    if (!ui->txtDataInventario->data().isValid())
        ui->txtDataInventario->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The trimmed text is written back to the fields, so the comparisons below and what the user
    // sees agree with the selection.
    for (QLineEdit *e : {ui->txtDaCodiceArticolo,
                         ui->txtACodiceArticolo,
                         ui->txtCodiceGruppo,
                         ui->txtCodiceSottogruppo,
                         ui->txtCodiceFornitore,
                         ui->txtDaDeposito,
                         ui->txtADeposito})
        e->setText(e->text().trimmed());
    // An empty upper bound under a filled lower one is lower than it, as typed codes compare.
    if (!ui->txtDaDeposito->text().isEmpty() && ui->txtADeposito->text() < ui->txtDaDeposito->text()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtADeposito->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Codes compare as text, character by character: from "A1" to "A2" passes, from "B1" to "A2"
    // is refused. An empty lower bound skips the check.
    if (!ui->txtDaCodiceArticolo->text().isEmpty() && ui->txtACodiceArticolo->text() < ui->txtDaCodiceArticolo->text()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        ui->txtACodiceArticolo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Taken only after the date and the codes have been settled above; a later change to the
    // fields does not affect this run.
    const SelezioneInventario s = selezione();
    avvisi().cursoreAttesa(true);
    // The data are built under this workstation's identifier, and the report below is requested
    // with the same one.
    const bool ok = m_inventario.MakeDatiInventario(Sessione::corrente().IdPostazione, s);
    avvisi().cursoreAttesa(false);
    if (!ok) {
        // Nothing was written: the run is one transaction.
        erroreNonGestito(Sessione::corrente().database().ultimoErrore(), windowTitle());
        return false;
    }
    // Set before the report starts: the flag speaks of the calculation, while the return value is
    // the report's outcome.
    m_elaborato = true;
    avvisi().barraStato(QStringLiteral("Completato"));
    Inventario::Descrizioni d;
    d.daDeposito = ui->txtDesDaDeposito->text();
    d.aDeposito = ui->txtDesADeposito->text();
    d.daArticolo = ui->txtDesDaCodiceArticolo->text();
    d.aArticolo = ui->txtDesACodiceArticolo->text();
    d.gruppo = ui->txtDescrizioneGruppo->text();
    d.sottogruppo = ui->txtDescrizioneSottogruppo->text();
    return m_inventario.StampaReportInventario(Sessione::corrente().IdPostazione,
                                               s,
                                               d,
                                               parentWidget() ? static_cast<QObject *>(parentWidget()) : this);
}

bool frmInventario::eventFilter(QObject *o, QEvent *e)
{
    if ((o == ui->txtCodiceGruppo || o == ui->txtCodiceSottogruppo) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4) {
        // Both fields open the same search, and the key is consumed here; other events go on to
        // the base window's filter.
        m_gruppo.cerca(false);
        return true;
    }
    return FinestraStampa::eventFilter(o, e);
}
