/*
 * Builds a text window whose tool bar either asks to go on or merely closes. The tools are created
 * by name in the constructor, and impostaDomanda later finds them by those names to show one set
 * or the other. The answer stays in the public Prosegui flag, which the caller reads after the
 * window has closed.
 */
#include "shell/frmAvviso.h"

#include "core/ui/StrumentiFinestra.h"
#include "ui_frmAvviso.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QToolBar>

frmAvviso::frmAvviso(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAvviso>())
{
    ui->setupUi(this);
    // A dialog's command bar: Designer lays tool bars out in main windows only.
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto aggiungi = [this](const char *nome, const QString &caption, const char *icona) {
        return aggiungiStrumento(m_barra, nome, caption, icona);
    };
    QAction *prosegui = aggiungi("mnuProsegui", QStringLiteral("Prosegui elab."), "media-playback-start-symbolic");
    QAction *arresta = aggiungi("mnuArresta", QStringLiteral("&Arresta elab."), "process-stop-symbolic");
    QAction *chiudi = aggiungi("mnuChiudi", QStringLiteral("&Chiudi"), "window-close-symbolic");
    m_barra->addSeparator();
    aggiungi("mnuGuidaInLinea", QStringLiteral("&Guida in linea"), "help-contents-symbolic");

    connect(prosegui, &QAction::triggered, this, [this] {
        // Set before close(), so the answer is ready when the caller regains control. mnuChiudi
        // leaves the flag as it was, so a caller reusing the window must reset it.
        Prosegui = true;
        close();
    });
    connect(arresta, &QAction::triggered, this, [this] {
        Prosegui = false;
        close();
    });
    connect(chiudi, &QAction::triggered, this, &QWidget::close);

    // Puts the bar above the dialog's contents; it needs the layout that setupUi installs.
    layout()->setMenuBar(m_barra);
}

frmAvviso::~frmAvviso() = default;

QPlainTextEdit *frmAvviso::txtAvviso() const
{
    return ui->txtAvviso;
}

QAction *frmAvviso::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

// The names must match those given in the constructor, since the results are used without a test.
void frmAvviso::impostaDomanda(bool domanda)
{
    strumento(QStringLiteral("mnuProsegui"))->setVisible(domanda);
    strumento(QStringLiteral("mnuArresta"))->setVisible(domanda);
    strumento(QStringLiteral("mnuChiudi"))->setVisible(!domanda);
}
