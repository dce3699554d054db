#include "controls/ui/PrecedenzaAcceleratore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>

namespace {

// Sees the key before the shortcut map (which would find the menu bar's letter too, and let the
// bar win the tie) and before the focused field (which would type the letter).
class FiltroAcceleratore final : public QObject
{
public:
    FiltroAcceleratore(QWidget *finestra, QAbstractButton *pulsante)
        : QObject(pulsante)
        , m_finestra(finestra)
        , m_pulsante(pulsante)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        if (!tocca(o, static_cast<QKeyEvent *>(e)))
            return false;
        if (e->type() == QEvent::ShortcutOverride)
            e->accept(); // the key comes as a key press, to us
        else
            m_pulsante->click();
        return true;
    }

private:
    bool tocca(QObject *o, const QKeyEvent *k) const
    {
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || !m_finestra)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || (w != m_finestra && !m_finestra->isAncestorOf(w)))
            return false;
        if (!m_pulsante->isEnabled() || !m_pulsante->isVisible())
            return false;
        const QKeySequence lettera = QKeySequence::mnemonic(m_pulsante->text());
        return !lettera.isEmpty() && lettera == QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(k->key())));
    }

    QPointer<QWidget> m_finestra;
    QAbstractButton *m_pulsante;
};

} // namespace

void PrecedenzaAcceleratore(QWidget *finestra, QAbstractButton *pulsante)
{
    if (finestra && pulsante)
        new FiltroAcceleratore(finestra, pulsante);
}
