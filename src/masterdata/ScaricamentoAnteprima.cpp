/*
 * Streams a picture into a temporary file and ends an attempt with completato or fallito, unless
 * scarica or the destructor abandons it first. scarica opens the file, starts the transfer and
 * arms the timer. The timeout, a failed write, too many bytes and the end of the transfer all meet
 * in fine, which decides the outcome.
 */
#include "masterdata/ScaricamentoAnteprima.h"

#include "core/Rete.h"

#include <QDir>

ScaricamentoAnteprima::ScaricamentoAnteprima(QObject *parent)
    : QObject(parent)
{
    m_tempo.setSingleShot(true);
    connect(&m_tempo, &QTimer::timeout, this, [this] { fine(false); });
}

ScaricamentoAnteprima::~ScaricamentoAnteprima()
{
    // Disconnecting first keeps the abort from calling back into an object that is being
    // destroyed.
    if (m_risposta) {
        m_risposta->disconnect(this);
        m_risposta->abort();
    }
}

void ScaricamentoAnteprima::scarica(const QUrl &indirizzo)
{
    if (m_risposta) {
        m_risposta->disconnect(this);
        m_risposta->abort();
        m_risposta->deleteLater();
    }
    m_tempo.stop();
    m_ricevuti = 0;
    m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/corvella-anteprima-XXXXXX"));
    const QString schema = indirizzo.scheme().toLower();
    if ((schema != QLatin1String("http") && schema != QLatin1String("https")) || !m_file->open()) {
        // Queued, so the signal comes from the event loop and not from inside scarica.
        QMetaObject::invokeMethod(
            this, [this] { emit fallito(); }, Qt::QueuedConnection);
        return;
    }
    m_risposta = new ScaricamentoRete(indirizzo, this);
    connect(m_risposta, &ScaricamentoRete::readyRead, this, [this] {
        const QByteArray dati = m_risposta->readAll();
        m_ricevuti += dati.size();
        if (m_ricevuti > limiteByte || m_file->write(dati) != dati.size())
            fine(false);
    });
    connect(m_risposta, &ScaricamentoRete::finished, this, [this] {
        if (m_risposta)
            fine(m_risposta->riuscito());
    });
    m_tempo.start(limiteMs);
}

void ScaricamentoAnteprima::fine(bool ok)
{
    m_tempo.stop();
    if (ScaricamentoRete *r = m_risposta) {
        // Cleared and disconnected before the abort, so a finished signal raised by it cannot
        // enter fine again.
        m_risposta = nullptr;
        r->disconnect(this);
        // Bytes still unread at the end count towards the size limit too.
        if (ok) {
            const QByteArray resto = r->readAll();
            m_ricevuti += resto.size();
            ok = m_ricevuti <= limiteByte && m_file->write(resto) == resto.size();
        }
        r->abort();
        r->deleteLater();
    }
    if (ok && m_file->flush()) {
        emit completato(m_file->fileName());
        return;
    }
    m_file.reset();
    emit fallito();
}
