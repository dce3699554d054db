/*
 * Both ways of calling start from the same check, numeroPresente, which either lets the call go on
 * or warns and sends the focus back to the telephone field. The number then goes to `apri` as a
 * link, or to the dialler owned by this button, whose error text is shown when it fails. The
 * settings entry creates its window through the registry and adapts to whether it is a dialog or a
 * plain window.
 */
#include "controls/ui/CommandPhone.h"

#include "controls/Contatti.h"
#include "core/Avvisi.h"
#include "core/ui/RegistroFinestre.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVariant>

CommandPhone::CommandPhone(QWidget *parent)
    : QWidget(parent)
    , apri([](const QUrl &u) { return QDesktopServices::openUrl(u); })
    , m_cmd(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_combinatore(std::make_unique<Contatti::CombinatoreTelefonico>())
{
    m_cmd->setObjectName(QStringLiteral("cmdTelefono"));
    m_cmd->setToolTip(QStringLiteral("Chiama con Skype o con combinatore telefonico"));
    m_cmd->setIcon(QIcon::fromTheme(QStringLiteral("call-start"), QIcon::fromTheme(QStringLiteral("phone"))));
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    // Adds an entry and names it, so that it can be found by object name; the entries appear in
    // the order of these calls.
    auto voce = [this](const char *nome, const QString &testo) {
        QAction *a = m_menu->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    connect(voce("mnuSkype", QStringLiteral("Chiama con Skype")), &QAction::triggered, this, &CommandPhone::chiamaSkype);
    connect(voce("mnuCombinatore", QStringLiteral("Altoparlanti come combinatore telefonico")),
            &QAction::triggered,
            this,
            &CommandPhone::componi);
    m_menu->addSeparator();
    QAction *par = voce("mnuParametriPhone", QStringLiteral("Parametri combinatore telefonico"));
    connect(par, &QAction::triggered, this, &CommandPhone::parametri);
    // The settings window may be registered after this button exists, so its presence is checked
    // each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, [par] {
        par->setEnabled(RegistroFinestre::registrata(QStringLiteral("frmParametriPhone")));
    });
    m_cmd->setMenu(m_menu);
    m_cmd->setPopupMode(QToolButton::InstantPopup);
    m_cmd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_cmd);
    setFocusProxy(m_cmd);
}

// Defined here because the header only forward-declares the dialler's class, and unique_ptr needs
// the complete type to destroy it.
CommandPhone::~CommandPhone() = default;

// A true result also guarantees that TextboxTelefono is not null, and the callers rely on this
// when they read the number without a further check.
bool CommandPhone::numeroPresente(const QString &messaggio, const QString &titolo)
{
    if (TextboxTelefono && !TextboxTelefono->property("text").toString().isEmpty())
        return true;
    mostraAvviso(messaggio, titolo);
    if (TextboxTelefono)
        TextboxTelefono->setFocus(Qt::OtherFocusReason);
    return false;
}

void CommandPhone::chiamaSkype()
{
    if (!numeroPresente(QStringLiteral("Indicare il numero di telefono da chiamare con Skype."),
                        QStringLiteral("Metodo mnuSkype")))
        return;
    apri(QUrl(Contatti::linkSkype(TextboxTelefono->property("text").toString())));
}

void CommandPhone::componi()
{
    if (!numeroPresente(QStringLiteral("Indicare il numero di telefono da chiamare con il combinatore telefonico."),
                        QStringLiteral("Metodo mnuCombinatore")))
        return;
    // The switchboard prefix is asked for at each call, so a changed setting applies to the next
    // number dialled.
    if (m_combinatore->componi(Contatti::prefissoCentralino(), TextboxTelefono->property("text").toString()))
        return;
    avvisi().beep();
    // The wait cursor is switched off before the message, so that the user does not face a box
    // with a busy pointer.
    avvisi().cursoreAttesa(false);
    mostraInformazione(QStringLiteral("Errore non gestito. Codice Errore: 53\r\n") + m_combinatore->errore,
                       QStringLiteral("Metodo mnuCombinatore"));
}

void CommandPhone::parametri()
{
    // The wait cursor covers the creation of the window alone; it is off again before a modal loop
    // can start or the method returns.
    avvisi().cursoreAttesa(true);
    QWidget *w = RegistroFinestre::crea(QStringLiteral("frmParametriPhone"));
    avvisi().cursoreAttesa(false);
    if (!w)
        return;
    // A dialog blocks in exec() and is deleted here afterwards. Its flags are passed again because
    // a change of parent would otherwise turn it into an embedded child.
    if (auto *d = qobject_cast<QDialog *>(w)) {
        d->setParent(window(), d->windowFlags() | Qt::Dialog);
        d->exec();
        delete d;
        return;
    }
    // A plain window has no exec(): show() returns at once, so modality has to be set before
    // showing it, and the window deletes itself when closed.
    w->setParent(window(), Qt::Window);
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}
