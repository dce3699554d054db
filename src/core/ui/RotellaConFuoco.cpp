#include "core/ui/RotellaConFuoco.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QWheelEvent>

namespace {

QWidget *controlloARotella(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (!w)
        return nullptr;
    // A combo's list part and a spin box's editor hand the wheel to their control.
    for (QWidget *x = w; x && !x->isWindow(); x = x->parentWidget())
        if (qobject_cast<QComboBox *>(x) || qobject_cast<QAbstractSpinBox *>(x))
            return x;
    return nullptr;
}

class RotellaConFuoco final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Polish) {
            // The wheel would first give the focus to the control and then change it.
            if (auto *w = qobject_cast<QWidget *>(o);
                w && controlloARotella(w) == w && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (e->type() != QEvent::Wheel)
            return false;
        QWidget *c = controlloARotella(o);
        if (!c || c->hasFocus() || (c->focusProxy() && c->focusProxy()->hasFocus()))
            return false;
        // The wheel goes on to what holds the control (a scrolling background), as if it
        // were not there.
        auto *r = static_cast<QWheelEvent *>(e);
        for (QWidget *su = c->parentWidget(); su; su = su->parentWidget()) {
            QWheelEvent inoltro(su->mapFromGlobal(r->globalPosition()),
                                r->globalPosition(),
                                r->pixelDelta(),
                                r->angleDelta(),
                                r->buttons(),
                                r->modifiers(),
                                r->phase(),
                                r->inverted(),
                                r->source(),
                                r->pointingDevice());
            inoltro.setAccepted(false);
            QCoreApplication::sendEvent(su, &inoltro);
            if (inoltro.isAccepted() || su->isWindow())
                break;
        }
        return true;
    }
};

} // namespace

void installaRotellaConFuoco()
{
    static QPointer<RotellaConFuoco> filtro;
    if (filtro || !qApp)
        return;
    filtro = new RotellaConFuoco(qApp);
    qApp->installEventFilter(filtro);
}
