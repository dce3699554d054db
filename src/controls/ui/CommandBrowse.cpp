/*
 * Each menu entry reads the bound fields at the moment of the click, through their "text"
 * property, so the fields can be bound or changed after the button is built. One entry turns the
 * address into a URL and hands it to `apri`. The other loads the script from its memo setting,
 * passes it to the editor window as properties, runs the editor modally and, once confirmed,
 * writes the text back under the same name.
 */
#include "controls/ui/CommandBrowse.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/ui/RegistroFinestre.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

namespace {

// An unbound field, one already destroyed (QPointer then reads as null) and a widget without a
// "text" property all give an empty string, so callers need no check of their own.
QString testo(const QPointer<QWidget> &w)
{
    return w ? w->property("text").toString() : QString();
}

} // namespace

CommandBrowse::CommandBrowse(QWidget *parent)
    : QWidget(parent)
    , apri([](const QUrl &u) { return QDesktopServices::openUrl(u); })
    , m_cmd(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    m_cmd->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmd->setIcon(
        QIcon::fromTheme(QStringLiteral("web-browser"), QIcon::fromTheme(QStringLiteral("internet-web-browser"))));
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    QAction *vai = m_menu->addAction(QStringLiteral("Vai all'indirizzo"));
    vai->setObjectName(QStringLiteral("mnuBrowse"));
    m_menu->addSeparator();
    QAction *elenco = m_menu->addAction(QStringLiteral("Crea elenco oggetti su pagina"));
    elenco->setObjectName(QStringLiteral("mnuElencoOggetti"));
    elenco->setEnabled(false);
    QAction *script = m_menu->addAction(QStringLiteral("Gestisci script compilazone automatica"));
    script->setObjectName(QStringLiteral("mnuScript"));
    connect(vai, &QAction::triggered, this, &CommandBrowse::vaiAllIndirizzo);
    connect(script, &QAction::triggered, this, &CommandBrowse::gestisciScript);
    // Asked at each opening of the menu, so an editor window registered after this button was
    // built still enables the entry.
    connect(m_menu, &QMenu::aboutToShow, this, [script] {
        script->setEnabled(RegistroFinestre::registrata(QStringLiteral("frmScriptWeb")));
    });
    m_cmd->setMenu(m_menu);
    m_cmd->setPopupMode(QToolButton::InstantPopup);
    m_cmd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_cmd);
    setFocusProxy(m_cmd);
}

QString CommandBrowse::nomeImpostazioneScript() const
{
    // With NomeScript "Script" and a key field holding "12" the name is "Script12"; a bound but
    // empty key field gives plain "Script", the same as no binding.
    return TextboxChiave1 ? NomeScript + testo(TextboxChiave1) : NomeScript;
}

QString CommandBrowse::variabiliScript() const
{
    QString v;
    if (TextboxUser)
        v += QStringLiteral("<User> = Valore indicato nel campo nome utente\r\n");
    if (TextboxPassword)
        v += QStringLiteral("<Password> = Valore indicato nel campo password\r\n");
    if (TextboxPIN)
        v += QStringLiteral("<pin> = Valore indicato nel campo PIN\r\n");
    return v;
}

void CommandBrowse::vaiAllIndirizzo()
{
    const QString indirizzo = testo(TextboxIndirizzo);
    if (indirizzo.isEmpty()) {
        mostraAvviso(QStringLiteral("Indicare l'indirizzo Web."), QStringLiteral("Metodo mnuBrowse"));
        if (TextboxIndirizzo)
            TextboxIndirizzo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // fromUserInput accepts what people type, so a host written without a scheme still becomes a
    // web address.
    apri(QUrl::fromUserInput(indirizzo));
}

void CommandBrowse::gestisciScript()
{
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmScriptWeb"));
    auto *editor = qobject_cast<QDialog *>(w);
    // The registry returns a plain QWidget: a null one or one that is not a dialog ends here, and
    // deleting null does nothing.
    if (!editor) {
        delete w;
        return;
    }
    // Taken once before the editor runs, so the text is saved under the name it was loaded from
    // even if the key field changes meanwhile.
    const QString nome = nomeImpostazioneScript();
    editor->setProperty("txtScript", LeggiRiferimentoMemo(nome, QString()));
    editor->setProperty("txtVariabili", variabiliScript());
    // Changing the parent alone would reset the window flags and embed the editor in the window,
    // so its flags are passed again.
    editor->setParent(window(), editor->windowFlags() | Qt::Dialog);
    editor->exec();
    // The answers are properties of the editor, so they must be read before it is deleted; without
    // "premutoOk" the memo stays as it was.
    if (editor->property("premutoOk").toBool())
        (void) ScriviRiferimentoMemo(nome, editor->property("testoScript").toString());
    delete editor;
}
