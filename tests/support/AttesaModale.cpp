/*
 * Polls for a modal window with a timer, which keeps firing while the tested code sits in exec().
 * The timer and the later check by sorveglia are both tied to a context object, so destroying it
 * in fineProva cancels whatever is still pending.
 */
#include "support/AttesaModale.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace AttesaModale {

namespace {

std::unique_ptr<QObject> &contesto()
{
    static std::unique_ptr<QObject> c;
    return c;
}

void chiudi(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->reject();
    else
        w->close();
}

// A window still up that long after the action is a test that would hang.
void sorveglia(QObject *contesto, QPointer<QWidget> w, const QString &descrizione, int limiteMs)
{
    QTimer::singleShot(limiteMs, contesto, [w, descrizione, limiteMs] {
        // The QPointer is null if the window was deleted in the meantime.
        if (!w || !w->isVisible())
            return;
        ADD_FAILURE() << "the window " << descrizione.toStdString() << " is still open " << limiteMs
                      << " ms after the test acted on it: closed";
        chiudi(w);
    });
}

} // namespace

QObject *contestoProva()
{
    // Created on demand, so the first wait after fineProva gets a fresh object.
    if (!contesto())
        contesto() = std::make_unique<QObject>();
    return contesto().get();
}

void fineProva()
{
    contesto().reset();
}

void attendi(QObject *contesto,
             const QString &descrizione,
             std::function<bool(QWidget *)> riconosci,
             std::function<void(QWidget *)> azione,
             int limiteMs,
             bool obbligatoria)
{
    auto *timer = new QTimer(contesto);
    // Shared because the lambda outlives this function.
    auto inizio = std::make_shared<QElapsedTimer>();
    inizio->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *m = QApplication::activeModalWidget();
        const bool cercata = m && m->isVisible() && riconosci(m);
        if (cercata && m->isActiveWindow()) {
            // Stop before acting: azione may start an event loop of its own, in which this timer
            // would fire again.
            timer->stop();
            timer->deleteLater();
            sorveglia(contesto, m, descrizione, limiteMs);
            azione(m);
            return;
        }
        // Not active yet, so the next tick tries again until the limit.
        if (cercata)
            m->activateWindow();
        if (inizio->elapsed() < limiteMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (!obbligatoria)
            return;
        ADD_FAILURE() << "the modal window " << descrizione.toStdString() << " was not active within " << limiteMs
                      << " ms" << (m ? " (closed the open one: " + m->objectName().toStdString() + ")" : "");
        // Closes whichever modal window is open, even a different one, so that exec() returns.
        if (m)
            chiudi(m);
    });
    timer->start();
}

} // namespace AttesaModale
