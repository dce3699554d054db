/*
 * Settles whether an Alt letter goes to the child window holding the focus or to the main window's
 * menu bar. A filter on the application sees the shortcut override that precedes a key press; if
 * the menu bar and the child window both use the letter, it acts on the child window at once and
 * swallows the press that follows. bersagli searches for the targets and serves both the filter
 * and the public functions, while fuoco and premi turn a target into a focus move or a press.
 * Letters that the menu bar does not use are left to Qt.
 */
#include "controls/ui/PrecedenzaAcceleratore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct Bersaglio
{
    QWidget *w = nullptr;
    int pagina = -1; // the page of a tab bar
};

bool haLettera(const QString &testo, const QKeySequence &tasto)
{
    // For "&Salva" the mnemonic is Alt+S. A caption without a marked letter gives an empty
    // sequence, which does not match an Alt letter.
    return !testo.isEmpty() && QKeySequence::mnemonic(testo) == tasto;
}

bool attivo(const QWidget *w, const QWidget *finestra)
{
    // The window comparison leaves out dialogs that are children of the window but stand as
    // windows of their own, which findChildren also returns.
    return w && w->isVisible() && w->isEnabled() && w->window() == finestra->window();
}

QList<Bersaglio> bersagli(QWidget *finestra, QKeyCombination tasto)
{
    QList<Bersaglio> trovati;
    if (!finestra)
        return trovati;
    // Rebuilt from Alt and the key alone, so other modifiers in the combination, such as the
    // keypad one, do not spoil the match.
    const QKeySequence lettera(QKeyCombination(Qt::AltModifier, tasto.key()));
    for (QWidget *w : finestra->findChildren<QWidget *>()) {
        if (!attivo(w, finestra))
            continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (haLettera(b->text(), lettera))
                trovati << Bersaglio{b};
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            // A label counts only if its field can be reached; a label without a buddy fails the
            // test. The label is stored, and fuoco later turns it into the field.
            if (attivo(l->buddy(), finestra) && haLettera(l->text(), lettera))
                trovati << Bersaglio{l};
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            if (haLettera(g->title(), lettera))
                trovati << Bersaglio{g};
        } else if (auto *t = qobject_cast<QTabBar *>(w)) {
            // Each matching page is a target of its own: with "&Dati" and "&Documenti" as the
            // first two pages, Alt+D finds the same bar twice, with pages 0 and 1.
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i) && t->isTabVisible(i) && haLettera(t->tabText(i), lettera))
                    trovati << Bersaglio{t, i};
        }
    }
    return trovati;
}

// The widget that takes the focus for a target.
QWidget *fuoco(const Bersaglio &b)
{
    if (auto *l = qobject_cast<QLabel *>(b.w))
        return l->buddy();
    // A group passes the focus to the first usable widget inside it. The focus chain is a ring, so
    // coming back to the group ends the search.
    if (qobject_cast<QGroupBox *>(b.w)) {
        for (QWidget *w = b.w->nextInFocusChain(); w && w != b.w; w = w->nextInFocusChain())
            if (b.w->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    }
    if (b.pagina >= 0)
        return nullptr;
    // A button that takes no focus gives null, and premi then presses it without moving the focus.
    return b.w->focusPolicy() == Qt::NoFocus ? nullptr : b.w;
}

bool haIlFuoco(const Bersaglio &b)
{
    QWidget *f = QApplication::focusWidget();
    QWidget *proprio = fuoco(b);
    // Proxies are followed both ways because Qt reports the widget that really received the focus,
    // which may differ from the one setFocus was called on. An inner editor counts for its whole
    // field.
    return f && proprio
           && (f == proprio || proprio->isAncestorOf(f) || f->focusProxy() == proprio || proprio->focusProxy() == f);
}

void premi(const Bersaglio &b, QKeyCombination tasto)
{
    if (b.pagina >= 0) {
        auto *schede = static_cast<QTabBar *>(b.w);
        // The window's field checks see the page's letter as they see Qt's own: one of them may
        // keep the page where it is.
        QShortcutEvent e(QKeySequence(QKeyCombination(Qt::AltModifier, tasto.key())), -1);
        // A true result means that the event was taken, and the page is then left alone. The id -1
        // is not one the tab bar gave to a page, so otherwise the change is made here.
        if (!QCoreApplication::sendEvent(schede, &e))
            schede->setCurrentIndex(b.pagina);
        return;
    }
    QWidget *f = fuoco(b);
    // The focus moves before the press, so that the field being left runs its leave steps before
    // the button acts.
    if (f)
        f->setFocus(Qt::ShortcutFocusReason);
    auto *pulsante = qobject_cast<QAbstractButton *>(b.w);
    auto *gruppo = qobject_cast<QGroupBox *>(b.w);
    const bool daPremere = pulsante || (gruppo && gruppo->isCheckable());
    // A field that refuses its value keeps the focus: nothing is pressed then.
    if (!daPremere || (f && QApplication::focusWidget() != f))
        return;
    if (pulsante)
        pulsante->click();
    else
        gruppo->setChecked(!gruppo->isChecked());
}

// The child window's content that holds the widget, when the widget is inside a child window of
// `principale`.
QWidget *finestraFiglia(QWidget *w, const QWidget *principale)
{
    for (; w && w != principale; w = w->parentWidget())
        if (auto *sotto = qobject_cast<QMdiSubWindow *>(w))
            return sotto->widget();
    return nullptr;
}

// Follows a key through its override, press and release. m_data holds a key already acted on at
// the override, until its press is swallowed; m_altSolo holds that Alt went down with nothing else
// since.
class FiltroLettere final : public QObject
{
public:
    explicit FiltroLettere(QWidget *principale)
        : QObject(principale)
        , m_principale(principale)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        case QEvent::MouseButtonPress:
            // A click while Alt is held means that Alt was not used alone, so its release must not
            // open the menu.
            m_altSolo = false;
            return false;
        default:
            return false;
        }
        if (!m_principale)
            return false;
        // The key as it first reaches the window: the focused widget, or the window without one.
        if (QWidget *f = QApplication::focusWidget(); f ? o != f : o != m_principale.data())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        auto *w = static_cast<QWidget *>(o);
        if (e->type() == QEvent::KeyPress && m_data) {
            // The key press of a key already given (wherever the focus went): nobody types it.
            const bool data = *m_data == k->keyCombination();
            // Forgotten at the first press, matching or not, so that it cannot swallow a later
            // one.
            m_data.reset();
            if (data)
                return true;
        }
        // Comes after the swallowing above, because a pressed button may have moved the focus to
        // another window before the key press arrives.
        if (w->window() != m_principale)
            return false;
        const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
        if (e->type() == QEvent::KeyRelease) {
            // With Alt down, S, Alt up, the S has cleared the flag and the release does nothing;
            // with Alt alone the flag is still set and the menu opens.
            if (k->key() == Qt::Key_Alt && std::exchange(m_altSolo, false) && !k->isAutoRepeat())
                apriMenu();
            return false;
        }
        if (k->key() != Qt::Key_Alt)
            m_altSolo = false;
        else if (e->type() == QEvent::KeyPress)
            m_altSolo = mod == Qt::AltModifier && !k->isAutoRepeat() && !altDelloStile();
        // Only the override goes past this point, since that is where a key can be claimed before
        // the shortcuts see it.
        if (e->type() == QEvent::KeyPress)
            return false;
        m_data.reset();
        if (k->key() == Qt::Key_F10 && mod == Qt::NoModifier) {
            e->accept();
            m_data = k->keyCombination();
            apriMenu();
            return true;
        }
        // Without a rival entry in the menu bar there is no tie to settle, and Qt's own handling
        // of the letter is enough.
        if (mod != Qt::AltModifier || !letteraDelMenu(k->key()))
            return false;
        QWidget *finestra = finestraFiglia(w, m_principale);
        if (!LetteraDellaFinestra(w, k->keyCombination()))
            return false;
        // Given here, before the window's key handlers see the key press, as a shortcut is; the
        // override keeps the menu shut.
        e->accept();
        // Stored before the letter is carried out: a button may open a dialog with its own event
        // loop, and the key press would arrive while PremiLettera is still running.
        m_data = k->keyCombination();
        PremiLettera(finestra, k->keyCombination());
        return true;
    }

private:
    // Direct children only, so a menu bar inside a child window is not mistaken for the main one.
    QMenuBar *barra() const { return m_principale->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly); }

    bool letteraDelMenu(int tasto) const
    {
        QMenuBar *b = barra();
        if (!b || !b->isVisible())
            return false;
        const QKeySequence lettera(QKeyCombination(Qt::AltModifier, Qt::Key(tasto)));
        const QList<QAction *> voci = b->actions();
        return std::any_of(voci.begin(), voci.end(), [&](const QAction *a) {
            return a->isVisible() && a->isEnabled() && haLettera(a->text(), lettera);
        });
    }

    // Styles that open the bar on Alt alone do it themselves.
    static bool altDelloStile() { return QApplication::style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation); }

    void apriMenu()
    {
        QMenuBar *b = barra();
        if (!b || !b->isVisible())
            return;
        for (QAction *a : b->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                b->setActiveAction(a);
                return;
            }
    }

    QPointer<QWidget> m_principale;
    bool m_altSolo = false;
    std::optional<QKeyCombination> m_data;
};

} // namespace

void PrecedenzaLettereFinestre(QWidget *principale)
{
    // The main window owns the filter as its parent and deletes it with itself. Each call adds
    // another filter.
    if (principale)
        new FiltroLettere(principale);
}

bool LetteraDellaFinestra(QWidget *campo, QKeyCombination tasto)
{
    // The nearest child window decides alone, even when the answer is no; outside any child window
    // the menu bar keeps the letter.
    for (QWidget *w = campo; w; w = w->parentWidget())
        if (auto *sotto = qobject_cast<QMdiSubWindow *>(w))
            return !bersagli(sotto->widget(), tasto).isEmpty();
    return false;
}

QList<QWidget *> BersagliLettera(QWidget *finestra, QKeyCombination tasto)
{
    QList<QWidget *> w;
    // A labelled field is listed by its label, and a tab bar once for each matching page.
    for (const Bersaglio &b : bersagli(finestra, tasto))
        w << b.w;
    return w;
}

bool PremiLettera(QWidget *finestra, QKeyCombination tasto)
{
    const QList<Bersaglio> trovati = bersagli(finestra, tasto);
    if (trovati.isEmpty())
        return false;
    if (trovati.size() == 1) {
        premi(trovati.first(), tasto);
        return true;
    }
    // The same letter twice: the focus goes to the next of them in turn, as Qt does.
    qsizetype prossimo = 0;
    // With two targets, focus on the first gives 1, and on the second (1 + 1) % 2 = 0. If none has
    // the focus, the turn starts from 0.
    for (qsizetype i = 0; i < trovati.size(); ++i)
        if (haIlFuoco(trovati.at(i)))
            prossimo = (i + 1) % trovati.size();
    // One full round from that start, for example 1, 2, 0 with three targets. Those that fuoco
    // gives no widget for, such as pages, are passed over, and nothing is pressed.
    for (qsizetype n = 0; n < trovati.size(); ++n) {
        const Bersaglio &b = trovati.at((prossimo + n) % trovati.size());
        if (QWidget *f = fuoco(b)) {
            f->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    // The window does have targets for the letter, so the answer is true even if none of them
    // could take the focus.
    return true;
}
