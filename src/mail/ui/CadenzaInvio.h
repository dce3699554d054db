#pragma once

#include <QTimer>

#include <functional>

class QDialog;
class QLabel;

// The sending monitors' pace: the send starts a second after the window is first shown, so
// the user sees it before the connection blocks, and the window accepts itself two ticks after
// the end; the label says which stage it is in meanwhile.
class CadenzaInvio
{
public:
    CadenzaInvio(QDialog *finestra, QLabel *messaggio, std::function<void()> invia);

    // From the window's showEvent: only the first showing starts the send.
    void mostrata();
    // After the send: closes the window after two ticks of the given length.
    void chiudi(int millisecondiTick = 1000);

private:
    QTimer m_attiva;
    QTimer m_chiudi;
    int m_avvio = 1;
    int m_chiusura = 2;
    bool m_partita = false;
};
