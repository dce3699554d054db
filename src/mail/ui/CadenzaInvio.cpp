/*
 * Drives a sending window with two timers that share its label, one to start the send and one to
 * close the window. mostrata() starts the first, whose tick runs the send callback. chiudi()
 * starts the second, which accepts the dialog when its countdown ends. Both lambdas capture this,
 * so the object must outlive their ticks.
 */
#include "mail/ui/CadenzaInvio.h"

#include <QDialog>
#include <QLabel>

CadenzaInvio::CadenzaInvio(QDialog *finestra, QLabel *messaggio, std::function<void()> invia)
{
    m_attiva.setInterval(1000);
    m_chiudi.setInterval(1000);
    QObject::connect(&m_attiva, &QTimer::timeout, finestra, [this, messaggio, invia = std::move(invia)] {
        // m_avvio starts at 1, so the first tick brings it to 0 and sends; a start value of 3
        // would show the waiting text for two ticks.
        if (--m_avvio > 0) {
            messaggio->setText(QStringLiteral("Inizializzazione in corso ..."));
            return;
        }
        messaggio->setText(QStringLiteral("Invio in corso ..."));
        // setText only schedules a paint, which a blocking send would hold back, so the label is
        // drawn now.
        messaggio->repaint();
        // Stopped before the send, so that events processed during it cannot start a second one.
        m_attiva.stop();
        invia();
    });
    QObject::connect(&m_chiudi, &QTimer::timeout, finestra, [this, finestra, messaggio] {
        // From 2, the first tick leaves 1 and shows the disconnection text; the second reaches 0
        // and accepts the window.
        if (--m_chiusura > 0) {
            messaggio->setText(QStringLiteral("Disconnessione in corso ..."));
            return;
        }
        messaggio->setText(QStringLiteral("Chiusura in corso ..."));
        m_chiudi.stop();
        finestra->accept();
    });
}

void CadenzaInvio::mostrata()
{
    if (m_partita)
        return;
    m_partita = true;
    m_attiva.start();
}

void CadenzaInvio::chiudi(int millisecondiTick)
{
    m_chiudi.setInterval(millisecondiTick);
    m_chiudi.start();
}
