/*
 * Edits a script in a plain-text box and hands the result back through members. The caller sets
 * the text and the legend, runs the dialog, then reads premutoOk and testoScript. Within this
 * class only salva() writes those two, so leaving with Esci keeps premutoOk at its initial false.
 */
#include "shell/frmScriptWeb.h"

#include "core/Programmi.h"
#include "core/ScriptWeb.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "ui_frmScriptWeb.h"

#include <QAction>
#include <QFontDatabase>
#include <QToolBar>

frmScriptWeb::frmScriptWeb(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmScriptWeb>())
{
    ui->setupUi(this);
    ui->txtScript->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("acbControlli"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *salva = aggiungiStrumento(m_barra, "mnuSalva", QStringLiteral("&Salva"), "document-save-symbolic");
    QAction *esempio = aggiungiStrumento(m_barra, "mnuEsempio", QStringLiteral("Ese&mpio"), "help-contents-symbolic");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    layout()->setMenuBar(m_barra);
    ImpostaScorciatoieMenu(m_barra);
    connect(salva, &QAction::triggered, this, &frmScriptWeb::salva);
    connect(esempio, &QAction::triggered, this, &frmScriptWeb::esempio);
    connect(esci, &QAction::triggered, this, &QDialog::reject);
    CentraForm(this);
}

frmScriptWeb::~frmScriptWeb() = default;

QString frmScriptWeb::script() const
{
    // The editor separates lines with \n alone, while the script leaves with \r\n. With setScript
    // this makes a round trip: a\r\nb is shown as a\nb and returned as a\r\nb.
    return ui->txtScript->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void frmScriptWeb::setScript(const QString &s)
{
    QString t = s;
    ui->txtScript->setPlainText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString frmScriptWeb::variabili() const
{
    return ui->txtVariabili->toPlainText();
}

void frmScriptWeb::setVariabili(const QString &v)
{
    QString t = v;
    // Unlike the script, the legend also loses the blank space at both ends.
    ui->txtVariabili->setPlainText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

void frmScriptWeb::salva()
{
    testoScript = script();
    premutoOk = true;
    accept();
}

void frmScriptWeb::esempio()
{
    QString file;
    if (ScriviEsempioScriptWeb(&file))
        ApriDocumento(file);
}
