/*
 * Explodes and values the bill of one item, showing its lines and the total of its components. The
 * constructor sets up the toolbar, the fields and the grid, then restores the saved options, with
 * m_inizializzazione holding back the combo handlers until that is done. ImpostaArticolo fills in
 * the item and starts Elabora, which does nothing without a code and otherwise wraps
 * ElaboraValorizzazione in the wait cursor. ElaboraValorizzazione turns the fields into a request,
 * runs it through m_motore and hands the lines to m_modello, which feeds the grid and righe.
 * Closing the window saves the options for the next opening.
 */
#include "production/frmAggCostoSemilavorato.h"
#include "ui_frmAggCostoSemilavorato.h"

#include "controls/ConversioniCampi.h"
#include "controls/FormatoNumerico.h"
#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "production/ui/ModelloValorizzazione.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>

frmAggCostoSemilavorato::frmAggCostoSemilavorato(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmAggCostoSemilavorato>())
    , m_motore(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
    , m_modello(new ModelloValorizzazione(this, false))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    QToolBar *barra = preparaFinestraMdi(this,
                                         QStringLiteral("frmAggCostoSemilavorato"),
                                         QStringLiteral("Aggiornamento costo semilavorato"),
                                         contenuto);
    QAction *elabora = aggiungiStrumento(barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    registraStrumenti(this, {elabora, aggiungiEsci(barra, this)});
    for (QWidget *w : {static_cast<QWidget *>(ui->txtCodiceArticolo),
                       static_cast<QWidget *>(ui->txtDescrizioneArticolo),
                       static_cast<QWidget *>(ui->txtCostoComponenti),
                       static_cast<QWidget *>(ui->txtCostoTotale)})
        ColoreControlloInattivo(w);
    ui->txtQuantita->setDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    m_campi->aggiungi(ui->txtQuantita, GestoreCampi::Aspetto::Proprio);
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipoValorizzazione),
                       static_cast<QWidget *>(ui->cmbTipoScarico),
                       static_cast<QWidget *>(ui->chkUsaCostoStandardSeUCA0),
                       static_cast<QWidget *>(ui->chkIncludiSchedeLav),
                       static_cast<QWidget *>(ui->txtCostoLavorazione),
                       static_cast<QWidget *>(ui->txtCostoDistinta)})
        m_campi->aggiungi(w);
    // Enter runs the valuation, except while Ricalcola is the active field. True is returned even
    // when the field check fails, so a bad value stops the run and the key is still taken as
    // handled.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier
            && m_campi->campoAttivo() != ui->cmdRicalcola) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    // "Ricalcola" runs even with no code; the combos only with one.
    connect(ui->cmdRicalcola, &QPushButton::clicked, this, [this] { ElaboraValorizzazione(); });
    for (QComboBox *c : {ui->cmbTipoValorizzazione, ui->cmbTipoScarico})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            // Filling the combos and restoring the options both move the index during
            // construction, and the flag keeps those moves from starting a run.
            if (!m_inizializzazione && !ui->txtCodiceArticolo->text().trimmed().isEmpty())
                ElaboraValorizzazione();
        });
    // The order matters: CaricaOpzioni selects by position, so Init_Combo must have filled the
    // lists first, and the flag drops only after both.
    Init_Griglie();
    Init_Combo();
    CaricaOpzioni();
    m_inizializzazione = false;
}

// Defined here, where the Ui class is complete, because the header only forward-declares it and
// the unique_ptr needs the full type to delete it.
frmAggCostoSemilavorato::~frmAggCostoSemilavorato() = default;

const QList<RigaValorizzazione> &frmAggCostoSemilavorato::righe() const
{
    // This is a reference into the model: the next run replaces the rows behind it, so a caller
    // that needs them longer must copy them.
    return m_modello->righe;
}

void frmAggCostoSemilavorato::ImpostaArticolo(const QString &codice, const QString &descrizione)
{
    ui->txtCodiceArticolo->setText(codice);
    ui->txtDescrizioneArticolo->setText(descrizione);
    // The fields must be filled before Elabora, which takes its input from them and not from
    // parameters.
    ui->txtQuantita->setText(FormattaQuantita(1));
    Elabora();
}

void frmAggCostoSemilavorato::closeEvent(QCloseEvent *e)
{
    avvisi().barraStato(QStringLiteral("Pronto"));
    SalvaOpzioni();
    QWidget::closeEvent(e);
}

void frmAggCostoSemilavorato::Init_Griglie()
{
    QTableView *g = ui->vsMovimenti;
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), 10));
    g->setContextMenuPolicy(Qt::NoContextMenu);
    g->verticalHeader()->hide();
    // One width in twips for each of the 12 columns; the loop bound must follow the length of this
    // array.
    const int larghezze[] = {700, 700, 1300, 2600, 350, 900, 1200, 1200, 600, 600, 3000, 1200};
    for (int c = 0; c < 12; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]) + 10);
    // Column i takes the width the valuation window saved for its own column i.
    CaricaLarghezzeColonne(g, QStringLiteral("Valorizzazione diba"));
}

void frmAggCostoSemilavorato::Init_Combo()
{
    RiempiCombiForzatura(ui->cmbTipoValorizzazione, ui->cmbTipoScarico);
    ui->txtQuantita->setText(FormattaQuantita(1));
}

void frmAggCostoSemilavorato::CaricaOpzioni()
{
    const auto o = m_motore.leggiOpzioni(true);
    // A saved position outside the list falls back to the first entry: 7 in a list of 5 fails 7 <
    // 5 and selects 0, and so does -1.
    const auto posizione = [](QComboBox *c, int p) { c->setCurrentIndex(p >= 0 && p < c->count() ? p : 0); };
    posizione(ui->cmbTipoValorizzazione, o.tipoValorizzazione);
    posizione(ui->cmbTipoScarico, o.tipoScarico);
    ui->chkUsaCostoStandardSeUCA0->setChecked(o.usaCostoStandardSeUCA0);
    ui->chkIncludiSchedeLav->setChecked(o.schedeLavorazione);
}

void frmAggCostoSemilavorato::SalvaOpzioni()
{
    ValorizzazioneDiba::Opzioni o;
    // The options keep list positions, while the valuation request takes the entries' data
    // strings. Reordering the lists would therefore change what a saved option selects.
    o.tipoValorizzazione = ui->cmbTipoValorizzazione->currentIndex();
    o.tipoScarico = ui->cmbTipoScarico->currentIndex();
    o.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    o.schedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    (void) m_motore.scriviOpzioni(o, true);
}

void frmAggCostoSemilavorato::Elabora()
{
    if (ui->txtCodiceArticolo->text().trimmed().isEmpty())
        return;
    avvisi().cursoreAttesa(true);
    ElaboraValorizzazione();
    avvisi().cursoreAttesa(false);
}

void frmAggCostoSemilavorato::ElaboraValorizzazione()
{
    // Emptying the grid first means that a failed run leaves no lines of the previous one on
    // screen.
    m_modello->imposta({});
    RichiestaValorizzazione r;
    r.codice = ui->txtCodiceArticolo->text();
    r.quantita = NumNullToZero(ui->txtQuantita->Text());
    r.tipoValorizzazione = ui->cmbTipoValorizzazione->currentData().toString();
    r.tipoScarico = ui->cmbTipoScarico->currentData().toString();
    r.usaCostoStandardSeUCA0 = ui->chkUsaCostoStandardSeUCA0->isChecked();
    r.schedeLavorazione = ui->chkIncludiSchedeLav->isChecked();
    // A semi-finished item is valued from its components alone, without their own work costs.
    r.costiSemilavorati = false;
    r.applicaRicarichi = false;
    avvisi().barraStato(QStringLiteral("Elaborazione distinta:  ") + r.codice);
    avvisi().barraStato(QStringLiteral("Esplosione distinta: ") + r.codice);
    auto esito = m_motore.elabora(r);
    avvisi().barraStato(QStringLiteral("Pronto"));
    if (!esito.esito.fatto()) {
        // The lines are already gone, so the total goes with them.
        ui->txtCostoComponenti->clear();
        // Elabora would switch the wait cursor off only after this method returns, which is too
        // late for the message below.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(esito.esito.motivo, windowTitle());
        return;
    }
    // The rows are moved out of the result, so esito.righe must not be read after this;
    // esito.valore is untouched.
    m_modello->imposta(std::move(esito.righe));
    ui->txtCostoComponenti->setText(FormatoNumerico::testoRegionale(esito.valore));
}
