#include "masterdata/frmStampaAgenti.h"
#include "ui_frmStampaAgenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "masterdata/StampaAgenti.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

frmStampaAgenti::frmStampaAgenti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmStampaAgenti>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_barra);
    connect(aggiungiStrumento(m_barra, "mnuStampa", QStringLiteral("&Stampa"), "document-print", QStyle::SP_FileIcon),
            &QAction::triggered, this, [this] {
                if (m_campi->validaCampoAttivo())
                    (void) Stampa();
            });
    connect(aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit", QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, [this] { close(); });
    Init_Combo();
    for (QLineEdit *e : {ui->txtDaCod, ui->txtACod}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        CollegaF4(*m_campi, e, [](clsRicerca &r, const QString &t) {
            bool filtri = true;
            return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("A"), &filtri);
        });
        m_campi->validazione(e, [this, e] {
            if (Sessione::corrente().consegna.RicercaInCorso)
                return true;
            const QString t = e->text().trimmed();
            if (ContieneNonCifre(t)) {
                cerca(e);
                return true;
            }
            e->setText(t.isEmpty() ? QString() : FormattaCodice6Cifre(t));
            return true;
        });
    }
    for (QLineEdit *e : {ui->txtDaRagSoc, ui->txtARagSoc})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
    connect(ui->optOrdinamento_0, &QRadioButton::toggled, this, [this] { regolaOrdinamento(); });
    ui->optOrdinamento_0->setChecked(true);
    regolaOrdinamento();
}

frmStampaAgenti::~frmStampaAgenti() = default;

void frmStampaAgenti::Init_Combo()
{
    ui->cmbTipo->clear();
    ui->cmbTipo->addItems({QStringLiteral("Stampa anagrafica"), QStringLiteral("Stampa valori")});
    ui->cmbTipo->setCurrentIndex(0);
}

void frmStampaAgenti::cerca(QLineEdit *campo)
{
    ApriRicercaDaCampo(
        campo,
        [](clsRicerca &r, const QString &t) {
            bool filtri = true;
            return r.F4CliFor(t, Sessione::corrente().database().parametri(), QStringLiteral("A"), &filtri);
        },
        [this, campo] {
            (void) m_campi->valida(campo);
            campo->setFocus(Qt::OtherFocusReason);
        });
}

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
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier && (f == ui->txtDaCod || f == ui->txtACod)) {
        (void) RegistroFinestre::eseguiComando(QStringLiteral("mnuAgenti"));
        return;
    }
    // Enter prints, Escape closes.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            (void) Stampa();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool frmStampaAgenti::Stampa()
{
    StampaAgenti::Selezione s;
    s.valori = ui->cmbTipo->currentIndex() == 1;
    s.perRagione = ui->optOrdinamento_1->isChecked();
    s.daCodice = ui->txtDaCod->text();
    s.aCodice = ui->txtACod->text();
    s.daRagione = ui->txtDaRagSoc->text();
    s.aRagione = ui->txtARagSoc->text();
    return StampaAgenti::stampa(Sessione::corrente().database(), s, this);
}
