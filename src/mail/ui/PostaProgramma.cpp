/*
 * Carries a message from the print engine to the composer window, either sent at once or opened
 * for editing. Both paths build a composer on the stack over the active window and copy the same
 * options into it. They also record the mail client used, which allegatiLettiAlRitorno() consults
 * afterwards, so its answer concerns the latest message only.
 */
#include "mail/ui/PostaProgramma.h"

#include "mail/frmMessaggioEmail.h"

#include <QApplication>

namespace {

// These options are public members of the composer and must be set before it sends or is shown.
void imposta(frmMessaggioEmail &f, const MessaggioEmail &m)
{
    f.ClientPosta = m.clientPosta;
    f.Priorita = m.priorita;
    f.ConfermaLettura = m.confermaLettura;
    f.inviaTramitePEC = m.pec;
}

} // namespace

void PostaProgramma::inviaDirettamente(const MessaggioEmail &m)
{
    m_ultimoPercorso = m.clientPosta;
    frmMessaggioEmail f(QApplication::activeWindow());
    imposta(f, m);
    bool diretto = true;
    // The composer is never executed here: it only lends its sending routine, and the attachment
    // count comes from the list itself.
    f.InviaMessaggio(m.destinatario,
                     m.oggetto,
                     m.messaggio,
                     m.allegati,
                     diretto,
                     static_cast<int>(m.allegati.size()),
                     m.pec);
}

void PostaProgramma::componi(const MessaggioEmail &m)
{
    m_ultimoPercorso = m.clientPosta;
    frmMessaggioEmail f(QApplication::activeWindow());
    imposta(f, m);
    f.impostaDestinatario(m.destinatario);
    f.impostaOggetto(m.oggetto);
    f.impostaMessaggio(m.messaggio);
    for (const QString &a : m.allegati)
        f.aggiungiAllegato(a);
    // Modal, so the local composer lives until the user closes it.
    f.exec();
}
