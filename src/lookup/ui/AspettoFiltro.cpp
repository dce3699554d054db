/*
 * Watches the focus of registered fields to highlight them, show their hints and tidy their text.
 * It only observes: events go on to the field, which it does not own.
 */
#include "lookup/ui/AspettoFiltro.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

AspettoFiltro::AspettoFiltro(QLabel* messaggi, QObject* parent)
    : QObject(parent)
    , m_messaggi(messaggi)
{
}

void AspettoFiltro::aggiungi(QWidget* campo, const QString& suggerimento)
{
    campo->installEventFilter(this);
    m_suggerimenti.insert(campo, suggerimento);
}

bool AspettoFiltro::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        if (auto* t = qobject_cast<QLineEdit*>(o)) {
            t->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff00; }"));
            // Selection waits for the next turn of the event loop, since the mouse press that gave
            // the focus would otherwise clear it.
            QTimer::singleShot(0, t, [t] { t->selectAll(); });
        }
        if (m_messaggi)
            m_messaggi->setText(m_suggerimenti.value(o));
    } else if (e->type() == QEvent::FocusOut) {
        if (auto* t = qobject_cast<QLineEdit*>(o)) {
            t->setStyleSheet(QString());
            // Text already trimmed is not set again, which would reset the cursor and undo history
            // for nothing.
            if (t->text() != t->text().trimmed())
                t->setText(t->text().trimmed());
        }
    }
    return QObject::eventFilter(o, e);
}

void centraFinestra(QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The available area excludes taskbars and may not start at 0, hence the added origin.
    const QRect g = s->availableGeometry();
    w->move(g.x() + (g.width() - w->width()) / 2, g.y() + (g.height() - w->height()) / 2);
}
