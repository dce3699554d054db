/*
 * Loads standard warehouse reasons for self-invoices and integrations into the company database,
 * on request from a small toolbar dialog. Elabora checks that the option is ticked, asks for
 * confirmation, hands the database to a loader and reports the result. The window stays open after
 * either outcome, until the user closes it.
 */
#include "shell/frmCaricaTabelleStandard.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/TabelleStandard.h"
#include "ui_frmCaricaTabelleStandard.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

frmCaricaTabelleStandard::frmCaricaTabelleStandard(DatabaseAzienda &db, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmCaricaTabelleStandard>())
    , m_db(db)
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("Carica dati"), "document-save-symbolic");
    elabora->setStatusTip(QStringLiteral("Salva i dati"));
    connect(elabora, &QAction::triggered, this, &frmCaricaTabelleStandard::Elabora);
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setStatusTip(QStringLiteral("Chiude il form"));
    connect(esci, &QAction::triggered, this, &QWidget::close);
    // The toolbar takes the layout's menu bar place, above the form's contents; this needs the
    // layout that setupUi has created.
    layout()->setMenuBar(m_barra);
    CentraForm(this);
    ImpostaScorciatoieMenu(m_barra);
}

frmCaricaTabelleStandard::~frmCaricaTabelleStandard() = default;

QAction *frmCaricaTabelleStandard::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmCaricaTabelleStandard::Elabora()
{
    // With the box unticked there is nothing to run, so the user is told before any question is
    // asked.
    if (!ui->chkElaborazione0->isChecked()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare almeno una elaborazione"), windowTitle());
        return;
    }
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Stai procedendo al caricamento dei dati standard. Desideri continuare?"),
                    windowTitle()))
        return;
    CursoreAttesa();
    clsCaricaTabelleStandard carica;
    // The loader borrows the database through this pointer, which has to be set before the load is
    // called.
    carica.dby = &m_db;
    MessaggioBarraStato(QStringLiteral("Carica causali di magazzino autofatture/integrazioni."));
    const bool ok = carica.CaricaCauMagAutofatture();
    if (!ok) {
        // The normal cursor comes back before the warning opens, since the message box waits for
        // the user.
        CursoreNormale();
        avvisi().beep();
        mostraAvviso(QStringLiteral("Riscontrato errori in fase di caricamento delle causali di magazzino per "
                                    "autofatture/integrazioni"),
                     windowTitle());
    }
    // Reached on success and on failure alike, so the loading message is replaced in both cases.
    MessaggioBarraStato();
    CursoreNormale();
    if (ok) {
        avvisi().beep();
        mostraInformazione(QStringLiteral("Elaborazione completata con successo"), windowTitle());
    }
}
