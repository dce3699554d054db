#include "shell/frmDuplicazioneAzienda.h"
#include "ui_frmDuplicazioneAzienda.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

frmDuplicazioneAzienda::frmDuplicazioneAzienda(const QString &codiceAzienda, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDuplicazioneAzienda>())
{
    ui->setupUi(this);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("&Elabora"), "system-run-symbolic");
    elabora->setToolTip(QStringLiteral("Salva i dati"));
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    m_campi = new GestoreCampi(this);
    m_campi->aggiungi(ui->txtCodNuovaAzienda, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::LettereNumeri);
    m_campi->allUscita(ui->txtCodNuovaAzienda,
                       [this] { ui->txtCodNuovaAzienda->setText(ui->txtCodNuovaAzienda->text().trimmed().toUpper()); });
    ui->txtCodAzienda->setText(codiceAzienda);
    ColoraControlliInattivi(ui->txtCodAzienda);
    connect(elabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(esci, &QAction::triggered, this, [this] {
        premutoOk = false;
        close();
    });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    ImpostaScorciatoieMenu(m_barra);
    CentraForm(this);
    ui->txtCodNuovaAzienda->setFocus();
}

frmDuplicazioneAzienda::~frmDuplicazioneAzienda() = default;

void frmDuplicazioneAzienda::Elabora()
{
    const QString caption = windowTitle();
    const QString nuovo = ui->txtCodNuovaAzienda->text().trimmed().toUpper();
    auto rifiuta = [this](const QString &testo, const QString &titolo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        ui->txtCodNuovaAzienda->setFocus();
    };
    if (nuovo == ui->txtCodAzienda->text().trimmed().toUpper())
        return rifiuta(QStringLiteral("Indicare un codice azienda diverso dal codice azienda da duplicare."), caption);
    if (nuovo.isEmpty())
        return rifiuta(QStringLiteral("Indicare il codice azienda di tre caratteri (di solito i tre caratteri iniziali "
                                      "della denominazione o ragione sociale dell'azienda)."),
                       caption + QStringLiteral(" - Campo obbligatorio"));
    if (nuovo.size() < 3)
        return rifiuta(QStringLiteral("Il codice azienda deve essere composto di 3 caratteri."), caption);
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi i dati di creazione?"), caption))
        return;
    CodiceNuovaAzienda = nuovo;
    premutoOk = true;
    accept();
}

void frmDuplicazioneAzienda::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (m_campi->validaCampoAttivo())
            Elabora();
        return;
    }
    if (e->key() == Qt::Key_Escape)
        premutoOk = false;
    QDialog::keyPressEvent(e);
}
