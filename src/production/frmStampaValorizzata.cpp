/*
 * Runs the valued print of bills of materials. PannelloDistinte handles the selection and moves
 * the options between the widgets and an options value, while StampeDistinte stores those options
 * and does the printing. Options are loaded when the window opens and saved when it closes.
 */
#include "production/frmStampaValorizzata.h"
#include "ui_frmStampaValorizzata.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "production/StampeDistinte.h"
#include "production/ui/PannelloDistinte.h"

#include <QAction>

#include <initializer_list>

frmStampaValorizzata::frmStampaValorizzata(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaValorizzata>())
{
    ui->setupUi(this);
    preparaStampa();
    // The run's tool: it explodes and values before it prints.
    strumentoElabora();
    m_pannello = new PannelloDistinte(this, *m_campi, PannelloDistinte::Finestra::Valorizzata);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipoStampa,
                                                       ui->cmbTipoValorizzazione,
                                                       ui->cmbTipoScarico,
                                                       ui->chkUsaCostoStandardSeUCA0,
                                                       ui->chkCostiSemi,
                                                       ui->chkIncludiSchedeLav,
                                                       ui->chkApplicaRicarichi})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Proprio);
    m_stato = PannelloDistinte::PrimoPannello(ui->stbStato);
    statoDelCampo(m_stato);
    // The combos must have their entries before CaricaOpzioni, since a stored choice cannot be
    // selected in an empty list.
    Init_Combo();
    CaricaOpzioni();
}

frmStampaValorizzata::~frmStampaValorizzata() = default;

void frmStampaValorizzata::Init_Combo()
{
    ui->cmbTipoStampa->clear();
    ui->cmbTipoStampa->addItems({QStringLiteral("Sintetica"), QStringLiteral("Analitica")});
    ui->cmbTipoStampa->setCurrentIndex(0);
    PannelloDistinte::RiempiTipi(this);
}

void frmStampaValorizzata::CaricaOpzioni()
{
    PannelloDistinte::MostraOpzioni(this, StampeDistinte(Sessione::corrente().database()).leggiOpzioni());
}

void frmStampaValorizzata::SalvaOpzioni()
{
    (void) StampeDistinte(Sessione::corrente().database()).scriviOpzioni(PannelloDistinte::Opzioni(this));
}

// Saves the options however the dialog is closed, while the widgets still hold them, and clears
// the status bar text.
void frmStampaValorizzata::done(int r)
{
    SalvaOpzioni();
    avvisi().barraStato(QString());
    FinestraStampa::done(r);
}

bool frmStampaValorizzata::Stampa()
{
    // Read from the widgets at each run, so changes count at once, before they are saved.
    const OpzioniStampaValorizzata o = PannelloDistinte::Opzioni(this);
    avvisi().cursoreAttesa(true);
    // Index 1 is "Analitica" in the order set by Init_Combo, so the flag is true for the detailed
    // print and false for "Sintetica".
    const auto esito = StampeDistinte(Sessione::corrente().database())
                           .StampaValorizzata(m_pannello->selezione(),
                                              o,
                                              ui->cmbTipoStampa->currentIndex() == 1,
                                              PannelloDistinte::Avanzamento(m_stato),
                                              this);
    // Progress text and wait cursor are removed before the outcome is reported.
    m_stato->clear();
    avvisi().cursoreAttesa(false);
    return PannelloDistinte::Esito(esito, this);
}
