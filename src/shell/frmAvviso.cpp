#include "shell/frmAvviso.h"

#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QIcon>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

frmAvviso::frmAvviso(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAvviso"));
    setWindowTitle(QStringLiteral("Avviso"));
    setSizeGripEnabled(true);
    resize(640, 420);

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
        Prosegui = true;
        close();
    });
    connect(arresta, &QAction::triggered, this, [this] {
        Prosegui = false;
        close();
    });
    connect(chiudi, &QAction::triggered, this, &QWidget::close);

    m_testo = new QPlainTextEdit(this);
    m_testo->setObjectName(QStringLiteral("txtAvviso"));
    m_testo->setReadOnly(true);
    m_testo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_testo->setFont(QFont(QStringLiteral("Monospace")));

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_barra);
    l->addWidget(m_testo);
}

QAction *frmAvviso::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmAvviso::impostaDomanda(bool domanda)
{
    strumento(QStringLiteral("mnuProsegui"))->setVisible(domanda);
    strumento(QStringLiteral("mnuArresta"))->setVisible(domanda);
    strumento(QStringLiteral("mnuChiudi"))->setVisible(!domanda);
}
