/*
 * The popup menu's two entries compose the destination from the bound address fields at the time
 * of the click, have it turned into a map or a route URL by the functions in Contatti, and pass
 * the result to `apri`. Nothing is cached between clicks, so an edit in the address fields shows
 * in the next request.
 */
#include "controls/ui/CommandMappe.h"

#include "controls/Contatti.h"
#include "core/ControlliCodici.h"

#include <QAction>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

namespace {

// Null or destroyed widgets read as empty text, so an address can be composed with some of its
// fields unbound.
QString testoMappa(const QPointer<QWidget> &w)
{
    return w ? w->property("text").toString() : QString();
}

} // namespace

CommandMappe::CommandMappe(QWidget *parent)
    : QWidget(parent)
    , apri([](const QUrl &u) { return QDesktopServices::openUrl(u); })
    , m_cmd(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    m_cmd->setObjectName(QStringLiteral("cmdLocalizza"));
    m_cmd->setIcon(QIcon::fromTheme(QStringLiteral("find-location"), QIcon::fromTheme(QStringLiteral("mark-location"))));
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    auto *mappa = m_menu->addAction(QStringLiteral("Mostra sulla mappa"));
    mappa->setObjectName(QStringLiteral("mnuMappa"));
    auto *percorso = m_menu->addAction(QStringLiteral("Mostra percorso"));
    percorso->setObjectName(QStringLiteral("mnuPercorso"));
    m_cmd->setMenu(m_menu);
    m_cmd->setPopupMode(QToolButton::InstantPopup);
    m_cmd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_cmd);
    setFocusProxy(m_cmd);
    // `apri` is looked up through `this` when the entry is clicked, so an opener assigned after
    // construction is the one used.
    connect(mappa, &QAction::triggered, this, [this] { apri(QUrl(Contatti::urlMappa(indirizzoComposto()))); });
    connect(percorso, &QAction::triggered, this, [this] {
        const QString u = GetStringGoogleMapPercorso();
        // An empty string means there is no route to show, and no page is opened.
        if (!u.isEmpty())
            apri(QUrl(u));
    });
}

void CommandMappe::SetControlliDestinazioneFrom(
    QWidget *indirizzo, QWidget *cap, QWidget *localita, QWidget *provincia, QWidget *nazione)
{
    // The pointers are not owned: each one turns null by itself when its field is destroyed, and
    // passing null leaves that part of the address empty.
    TextboxIndirizzo = indirizzo;
    TextboxCap = cap;
    TextboxLocalita = localita;
    TextboxProvincia = provincia;
    TextboxDescrizioneNazione = nazione;
}

QString CommandMappe::indirizzoComposto() const
{
    return ComponiIndirizzo(testoMappa(TextboxIndirizzo),
                            testoMappa(TextboxCap),
                            testoMappa(TextboxLocalita),
                            testoMappa(TextboxProvincia),
                            testoMappa(TextboxDescrizioneNazione));
}

QString CommandMappe::GetStringGoogleMapPercorso() const
{
    // The start goes first and the destination second; swapping them would give the route in
    // reverse.
    return Contatti::GetStringGoogleMapPercorso(IndirizzoFrom, indirizzoComposto());
}
