#include "shell/frmTrasferisciAziende.h"
#include "ui_frmTrasferisciAziende.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/SfogliaCartella.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QToolBar>

frmTrasferisciAziende::frmTrasferisciAziende(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmTrasferisciAziende>())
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
    m_campi->aggiungi(ui->txtPathPrecedente);
    // The folder another installation of the program usually has.
    ui->txtPathCorrente->setText(Ambiente::cartellaProgramma());
    ui->txtPathCorrente->setEnabled(false);
    ColoraControlliInattivi(ui->txtPathCorrente);
    const QString solita = QDir::homePath() + QStringLiteral("/.local/share/corvella");
    if (EsisteCartella(solita) && QDir(solita) != QDir(Ambiente::cartellaProgramma()))
        ui->txtPathPrecedente->setText(solita);
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] {
        ui->txtPathPrecedente->setText(SfogliaCartella(
            ui->txtPathPrecedente->text(), this, QStringLiteral("&Selezionare la directory contenente la precedente installazione:")));
    });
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
    ui->txtPathPrecedente->setFocus();
}

frmTrasferisciAziende::~frmTrasferisciAziende() = default;

void frmTrasferisciAziende::Elabora()
{
    const QString caption = windowTitle();
    const QString precedente = ui->txtPathPrecedente->text().trimmed();
    auto rifiuta = [this](const QString &testo, const QString &titolo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        ui->txtPathPrecedente->setFocus();
    };
    // Folder names differ by case on Linux: the same folder is told by what it is.
    const bool stessa = TogliBarraFinalePercorso(precedente).toUpper()
                            == TogliBarraFinalePercorso(ui->txtPathCorrente->text().trimmed()).toUpper()
                        || (!precedente.isEmpty() && EsisteCartella(precedente)
                            && QFileInfo(precedente).canonicalFilePath()
                                   == QFileInfo(ui->txtPathCorrente->text()).canonicalFilePath());
    if (stessa)
        return rifiuta(QStringLiteral("La cartella di origine e quella di destinazione coincidono, impossibile continuare."),
                       caption);
    if (precedente.isEmpty())
        return rifiuta(QStringLiteral("Indicare il percorso di installazione precedente."),
                       caption + QStringLiteral(" - Campo obbligatorio"));
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi i dati per il trasferimento delle aziende?"), caption))
        return;
    pathPrecedente = precedente;
    premutoOk = true;
    accept();
}

void frmTrasferisciAziende::keyPressEvent(QKeyEvent *e)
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
