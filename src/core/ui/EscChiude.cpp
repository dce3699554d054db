/*
 * Installs one application-wide event filter per window, which looks at the key presses of all
 * widgets and picks out Esc pressed inside that window. The filter then runs the exit function
 * given to escChiude or, without one, closes the window through chiudiConCornice. It is a child of
 * the window, so Qt deletes it with the window.
 */
#include "core/ui/EscChiude.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

class FiltroEsc final : public QObject
{
public:
    FiltroEsc(QWidget *finestra, std::function<void()> esci)
        : QObject(finestra)
        , m_finestra(finestra)
        , m_esci(std::move(esci))
    {
        qApp->installEventFilter(this);
    }
    ~FiltroEsc() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !m_finestra || !o->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // The keypad flag is masked out, so it alone does not stop Esc; with Shift, Ctrl or Alt
        // held the key goes on to the widget.
        if (k->key() != Qt::Key_Escape || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *w = static_cast<QWidget *>(o);
        // Once per key, where the focus is: not again while the key goes up to the parents.
        if (w != QApplication::focusWidget() || (w != m_finestra && !m_finestra->isAncestorOf(w)))
            return false;
        // Climbs from the focused widget to the window. The test v != w matters: a grid that has
        // the focus itself is not editing, so Esc there closes the window.
        for (QWidget *x = w; x && x != m_finestra; x = x->parentWidget()) {
            if (auto *c = qobject_cast<QComboBox *>(x); c && c->view() && c->view()->isVisible())
                return false;
            // A cell editor lives inside the grid's viewport: Esc there cancels the edit.
            if (auto *v = qobject_cast<QAbstractItemView *>(x); v && v != w && v->viewport()->isAncestorOf(w))
                return false;
        }
        if (m_esci)
            m_esci();
        else
            chiudiConCornice(m_finestra);
        // The key is consumed, so the focused widget does not act on it as well.
        return true;
    }

private:
    QPointer<QWidget> m_finestra;
    std::function<void()> m_esci;
};

} // namespace

void escChiude(QWidget *finestra, std::function<void()> esci)
{
    if (finestra)
        new FiltroEsc(finestra, std::move(esci));
}

void chiudiConCornice(QWidget *finestra)
{
    if (auto *sotto = qobject_cast<QMdiSubWindow *>(finestra->parentWidget()))
        sotto->close();
    else
        finestra->close();
}
