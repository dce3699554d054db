/*
 * Links a master window to the field that called it and carries the chosen code back.
 * ApriFinestraCollegata takes an open instance or creates one, and ImpostaLinkForm stores the link
 * as properties on the master. The other functions read those properties, so it has to run before
 * them: ImpostaFormLink disables the caller and fills the key fields, RestituisciValoreLink writes
 * the code back and closes the master, and AbilitaFormPadre frees the caller. Without a stored
 * caller, ImpostaFormLink, RipristinaFocusLink and AbilitaFormPadre do nothing.
 */
#include "core/ui/FinestreCollegate.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace Link {

QWidget *controllo(const QWidget *master, const char *proprieta)
{
    if (!master)
        return nullptr;
    // A property that was never set gives an invalid variant, which converts to a null pointer, so
    // callers get nullptr rather than an error.
    return qobject_cast<QWidget *>(master->property(proprieta).value<QObject *>());
}

QWidget *formPadre(const QWidget *master)
{
    return controllo(master, FORMPADRE);
}

bool attivo(const QWidget *master)
{
    return formPadre(master) != nullptr;
}

QString testo(const QWidget *campo)
{
    return campo ? campo->property("text").toString() : QString();
}

void impostaTesto(QWidget *campo, const QString &t)
{
    if (campo)
        campo->setProperty("text", t);
}

} // namespace Link

namespace {

// Windows are parented to MDI sub-windows: the window to disable or caption is the frame.
QWidget *cornice(QWidget *w)
{
    if (!w)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

// Stored as QObject *, the type controllo reads back. For null the invalid variant makes
// setProperty remove the dynamic property, so linking again leaves no control of the previous link
// behind.
QVariant oggetto(QWidget *w)
{
    return w ? QVariant::fromValue<QObject *>(w) : QVariant();
}

// The open, usable instance of a master for this caller: not the caller, not a window the caller
// was opened from (it is disabled under the link), not a window waiting on a master of its own.
QWidget *istanzaAperta(const QString &nomeFinestra, QWidget *padre)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() != nomeFinestra || !(w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget())))
            continue;
        if (!w->isVisible() || !cornice(w)->isEnabled() || w == padre || w->isAncestorOf(padre))
            continue;
        bool antenato = false;
        // Follows the links backwards: if A opened B and B opened C, a search made from C passes
        // over B and then A. The walk ends at the first window without a caller.
        for (QWidget *p = padre; p && !antenato; p = Link::formPadre(p))
            antenato = p == w || w->isAncestorOf(p);
        if (!antenato)
            return w;
    }
    return nullptr;
}

} // namespace

bool IstanzaNuovaPerCollegamento(const QString &nomeFinestra)
{
    static const QStringList nuove = {QStringLiteral("frmAnagraficaClienti"),
                                      QStringLiteral("frmAgenti"),
                                      QStringLiteral("frmAnagraficaArticoli"),
                                      QStringLiteral("frmPAContratti")};
    return nuove.contains(nomeFinestra);
}

// Only records the link; nothing changes on screen until ImpostaFormLink runs. Every property is
// written, even with a null control or an empty text, so a master taken over from another caller
// keeps nothing of the old link.
void ImpostaLinkForm(QWidget *master,
                     QWidget *padre,
                     QWidget *campoPadre,
                     QWidget *controlloFocus,
                     QWidget *chiave1,
                     const QString &testoChiave1,
                     QWidget *chiave2,
                     const QString &testoChiave2)
{
    if (!master)
        return;
    master->setProperty(Link::FORMPADRE, oggetto(padre));
    master->setProperty(Link::CONTROLPADRE, oggetto(campoPadre));
    master->setProperty(Link::CONTROLFOCUSED, oggetto(controlloFocus));
    // Arms RipristinaFocusLink for one run under this link.
    master->setProperty(Link::FIRSTSHOW, true);
    master->setProperty(Link::CONTROLKEY1, oggetto(chiave1));
    master->setProperty(Link::TEXTKEY1, testoChiave1);
    master->setProperty(Link::CONTROLKEY2, oggetto(chiave2));
    master->setProperty(Link::TEXTKEY2, testoChiave2);
}

void ImpostaFormLink(QWidget *master)
{
    if (!Link::attivo(master))
        return;
    if (auto *ritorno = master->findChild<QAction *>(QStringLiteral("mnuRitorno")))
        ritorno->setVisible(true);
    QWidget *padre = Link::formPadre(master);
    cornice(padre)->setEnabled(false);
    // Titles chain: "Ordini" opening "Clienti" gives "Ordini->Clienti". The current title is read
    // each time, so a second call for the same link would put the caller's title in front twice.
    master->setWindowTitle(padre->windowTitle() + QStringLiteral("->") + master->windowTitle());
    Link::impostaTesto(Link::controllo(master, Link::CONTROLKEY1), master->property(Link::TEXTKEY1).toString());
    if (QWidget *k2 = Link::controllo(master, Link::CONTROLKEY2))
        Link::impostaTesto(k2, master->property(Link::TEXTKEY2).toString());
}

void RipristinaFocusLink(QWidget *master)
{
    if (!Link::attivo(master) || !master->property(Link::FIRSTSHOW).toBool())
        return;
    // Cleared before the focus moves, so later calls leave the focus where the user has put it.
    master->setProperty(Link::FIRSTSHOW, false);
    if (QWidget *f = Link::controllo(master, Link::CONTROLFOCUSED))
        f->setFocus(Qt::OtherFocusReason);
}

// Works without a link too: no field is written, but the window still closes. A null campoChiave
// empties the calling field.
void RestituisciValoreLink(QWidget *master, QWidget *campoChiave)
{
    if (!master)
        return;
    if (QWidget *campo = Link::controllo(master, Link::CONTROLPADRE))
        Link::impostaTesto(campo, Link::testo(campoChiave));
    // This flag and the property below are set before the close, so that code run by the closing
    // can already read them.
    Sessione::corrente().consegna.ValoreLinkRestituito = true;
    master->setProperty("chiusuraDaRitorno", true);
    cornice(master)->close();
}

void AbilitaFormPadre(QWidget *master)
{
    if (!Link::attivo(master))
        return;
    QWidget *padre = Link::formPadre(master);
    // The caller must be enabled first: Qt gives no focus to a field inside a disabled window.
    cornice(padre)->setEnabled(true);
    // The field that called gets the focus back, so that its validation sees the returned code.
    if (QWidget *campo = Link::controllo(master, Link::CONTROLPADRE)) {
        QPointer<QWidget> c(campo);
        if (c && c->isVisible())
            c->setFocus(Qt::OtherFocusReason);
    }
}

// Cuts at the first arrow only: "Ordini->Clienti->Agenti" gives "Clienti->Agenti". Text without an
// arrow comes back unchanged, not even trimmed.
QString TestoDopoFreccia(const QString &testo)
{
    const int i = testo.indexOf(QLatin1String("->"));
    if (i < 0)
        return testo;
    return testo.mid(i + 2).trimmed();
}

void MostraFinestraMDI(QWidget *finestra, QWidget *vicino)
{
    if (!finestra)
        return;
    QMdiArea *area = nullptr;
    // Climbs the parents of vicino until an area turns up, either through a sub-window or as the
    // area itself. A null vicino leaves area null, and the window opens as a top-level one.
    for (QWidget *w = vicino; w && !area; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            area = sub->mdiArea();
        else
            area = qobject_cast<QMdiArea *>(w);
    }
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(finestra);
        // Set on the frame, which is now the parent of finestra: closing the frame deletes both.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        finestra->show();
    } else {
        finestra->setAttribute(Qt::WA_DeleteOnClose);
        finestra->show();
    }
}

void PortaInPrimoPiano(QWidget *finestra)
{
    if (!finestra)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(finestra->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    // For an MDI child this is the top-level window around the area, so the child is made active
    // inside the area first and then the whole window comes forward.
    QWidget *w = finestra->window();
    w->raise();
    w->activateWindow();
}

QWidget *ApriFinestraCollegata(const QString &nomeFinestra,
                               QWidget *padre,
                               QWidget *campoPadre,
                               const QString &nomeControlloFocus,
                               const QString &nomeChiave,
                               const QVariantMap &proprieta)
{
    auto collega = [&](QWidget *master) {
        // An empty name must not reach findChild, which could match an unrelated child; it means
        // no such control.
        auto trova = [master](const QString &nome) -> QWidget * {
            return nome.isEmpty() ? nullptr : master->findChild<QWidget *>(nome);
        };
        ImpostaLinkForm(master, padre, campoPadre, trova(nomeControlloFocus), trova(nomeChiave), Link::testo(campoPadre));
    };
    if (proprieta.isEmpty() && !IstanzaNuovaPerCollegamento(nomeFinestra)) {
        QWidget *aperta = istanzaAperta(nomeFinestra, padre);
        // The cast gives null both when no instance is open and when the open one does not
        // implement FinestraCollegabile; either way a new window is created below.
        if (auto *c = dynamic_cast<FinestraCollegabile *>(aperta)) {
            // Brought forward before lasciaRecord, so the user sees the record being asked about.
            // If the user stays on it, the window is returned with its previous link untouched.
            PortaInPrimoPiano(aperta);
            if (!c->lasciaRecord())
                return aperta;
            // A caller that had it before is free again.
            if (Link::attivo(aperta))
                cornice(Link::formPadre(aperta))->setEnabled(true);
            // Comes after the previous caller is enabled, because it overwrites the property that
            // names that caller; applicaLink then works on the new link.
            collega(aperta);
            c->applicaLink();
            return aperta;
        }
    }
    avvisi().cursoreAttesa(true);
    QWidget *master = RegistroFinestre::crea(nomeFinestra);
    // No window could be created under this name: the wait cursor is switched off on this path
    // too.
    if (!master) {
        avvisi().cursoreAttesa(false);
        return nullptr;
    }
    for (auto it = proprieta.cbegin(); it != proprieta.cend(); ++it)
        master->setProperty(it.key().toUtf8().constData(), it.value());
    collega(master);
    avvisi().cursoreAttesa(false);
    // Shown last, so the properties and the link are already in place when the window first
    // appears.
    MostraFinestraMDI(master, padre);
    return master;
}
