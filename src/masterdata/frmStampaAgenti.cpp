/*
 * Collects the choices for printing the agents and passes them to StampaAgenti. The range is given
 * either by code or by name, and regolaOrdinamento() keeps the pair of fields not in use empty and
 * disabled. Stampa() can therefore copy all four bounds without asking which order is active.
 */
#include "masterdata/frmStampaAgenti.h"
#include "ui_frmStampaAgenti.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaAgenti.h"

#include <QApplication>
#include <QKeyEvent>

frmStampaAgenti::frmStampaAgenti(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaAgenti>())
{
    ui->setupUi(this);
    preparaStampa();
    Init_Combo();
    // The bounds are only written as codes: any code may bound the range.
    CampoCodice agente;
    agente.cifre = true;
    // The lookup asks for kind "A" and reads the session's parameters when it is called, not when
    // the window is built.
    agente.cerca = RicercaCodice([](const QString &t) {
        bool filtri = true;
        return OggettoRicerca().F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("A"), &filtri);
    });
    agente.formatta = [](const QString &t) { return FormattaCodice6Cifre(t); };
    for (QLineEdit *e : {ui->txtDaCod, ui->txtACod})
        codiceArchivio(e, agente);
    for (QLineEdit *e : {ui->txtDaRagSoc, ui->txtARagSoc})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    // One connection is enough: this option toggles both when it is chosen and when the other
    // order takes its place.
    connect(ui->optOrdinamento_0, &QRadioButton::toggled, this, [this] { regolaOrdinamento(); });
    ui->optOrdinamento_0->setChecked(true);
    // Needed even after the line above, since setChecked() is silent if the form already had this
    // option checked and the fields would keep their initial state.
    regolaOrdinamento();
}

frmStampaAgenti::~frmStampaAgenti() = default;

// Clearing first makes a repeated call harmless. The order of the entries matters, because
// Stampa() takes index 1 to mean the values print.
void frmStampaAgenti::Init_Combo()
{
    ui->cmbTipo->clear();
    ui->cmbTipo->addItems({QStringLiteral("Stampa anagrafica"), QStringLiteral("Stampa valori")});
    ui->cmbTipo->setCurrentIndex(0);
}

// Run at construction and at each change of order. Switching from code to name wipes a code range
// already typed, so it cannot narrow the print unseen from a disabled field.
void frmStampaAgenti::regolaOrdinamento()
{
    // Only the bounds of the chosen order are ever filled.
    const bool codice = ui->optOrdinamento_0->isChecked();
    for (QLineEdit *e : {ui->txtDaCod, ui->txtACod}) {
        if (!codice)
            e->clear();
        e->setEnabled(codice);
        codice ? ColoreControlloAttivo(e) : ColoreControlloInattivo(e);
    }
    for (QLineEdit *e : {ui->txtDaRagSoc, ui->txtARagSoc}) {
        if (codice)
            e->clear();
        e->setEnabled(!codice);
        codice ? ColoreControlloInattivo(e) : ColoreControlloAttivo(e);
    }
    for (QWidget *l : {static_cast<QWidget *>(ui->lblDaCod), static_cast<QWidget *>(ui->lblACod)})
        l->setEnabled(codice);
    for (QWidget *l : {static_cast<QWidget *>(ui->lblDaRagSoc), static_cast<QWidget *>(ui->lblARagSoc)})
        l->setEnabled(!codice);
}

void frmStampaAgenti::keyPressEvent(QKeyEvent *e)
{
    QWidget *f = QApplication::focusWidget();
    // F3 without modifiers runs the agents' menu command, but only from the two code fields. The
    // key is consumed there; elsewhere it goes on to the base window.
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && (f == ui->txtDaCod || f == ui->txtACod)) {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuAgenti"));
        return;
    }
    FinestraStampa::keyPressEvent(e);
}

bool frmStampaAgenti::Stampa()
{
    StampaAgenti::Selezione s;
    // The order comes from the second option and the kind of print from the list position: index 0
    // leaves valori false.
    s.valori = ui->cmbTipo->currentIndex() == 1;
    s.perRagione = ui->optOrdinamento_1->isChecked();
    s.daCodice = ui->txtDaCod->text();
    s.aCodice = ui->txtACod->text();
    s.daRagione = ui->txtDaRagSoc->text();
    s.aRagione = ui->txtARagSoc->text();
    return StampaAgenti::stampa(Sessione::corrente().database(), s, this);
}
