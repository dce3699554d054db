/*
 * Passes network calls to a module loaded at run time. Rete::modulo opens it once and keeps the
 * result; PresaRete asks it for a connection at the first connect, ScaricamentoRete for a transfer
 * at construction. Each hands itself over as the listener, and the module's callbacks come out as
 * Qt signals. Without an object from the module, reads and writes fail and the other calls do
 * nothing or return empty values.
 */
#include "core/Rete.h"

#include "DirRisorseBuild.h"
#include "core/LibreriaDinamica.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace Rete {

namespace {

QString fileProgramma()
{
    const QString nome = QLatin1Char('/') + QLatin1String(FileModulo);
    // applicationDirPath() needs the application object, so without one the search goes straight
    // to the build folder.
    if (QCoreApplication::instance()) {
        const QString accanto = QCoreApplication::applicationDirPath() + nome;
        if (QFileInfo::exists(accanto))
            return accanto;
    }
    // A test or tool started from the build tree finds the build's own.
    const QString build = QStringLiteral(CORVELLA_DIR_PROGRAMMA_BUILD) + nome;
    // The bare name is the last resort and is not checked here; a failure shows when it is opened.
    return QFileInfo::exists(build) ? build : QString::fromLatin1(FileModulo);
}

} // namespace

const Modulo *caricaModulo(const QString &file, QString *motivo)
{
    const QByteArray percorso = QFile::encodeName(file);
    LibreriaDinamica libreria(percorso.constData());
    Ingresso ingresso = nullptr;
    libreria.prendi(ingresso, NomeIngresso);
    // An entry that is not found and one that returns null for VersioneModulo end the same way,
    // with nullptr and the same message.
    const Modulo *m = ingresso ? ingresso(VersioneModulo) : nullptr;
    if (!m && motivo)
        *motivo = LibreriaDinamica::messaggioMancante(FileModulo);
    return m;
}

const Modulo *modulo(QString *motivo)
{
    // A failure is kept too: a module put in place later is not seen until the program restarts.
    // The message is therefore built again below for each caller.
    static const Modulo *const m = caricaModulo(fileProgramma());
    if (!m && motivo)
        *motivo = LibreriaDinamica::messaggioMancante(FileModulo);
    return m;
}

} // namespace Rete

PresaRete::PresaRete(QObject *parent)
    : QIODevice(parent)
{
    // Open from the start: reads and writes pass to the connection, and fail while there is none.
    QIODevice::open(QIODevice::ReadWrite);
}

PresaRete::~PresaRete() = default;

void PresaRete::collega(const QString &host, quint16 porta, bool cifrata)
{
    // The connection object is created once and used again by later connects. After a failure it
    // stays null, so the next connect reports the error again. That error is emitted before this
    // call returns, so listeners must be connected beforehand.
    if (!m_presa) {
        QString motivo;
        const Rete::Modulo *m = Rete::modulo(&motivo);
        if (!m) {
            errore(motivo);
            return;
        }
        m_presa = m->presa(*this);
    }
    m_presa->collega(host, porta, cifrata);
}

void PresaRete::connectToHost(const QString &host, quint16 porta)
{
    collega(host, porta, false);
}

void PresaRete::connectToHostEncrypted(const QString &host, quint16 porta)
{
    collega(host, porta, true);
}

void PresaRete::startClientEncryption()
{
    if (m_presa)
        m_presa->avviaCifratura();
}

void PresaRete::abort()
{
    if (m_presa)
        m_presa->interrompi();
}

Rete::StatoPresa PresaRete::stato() const
{
    return m_presa ? m_presa->stato() : Rete::StatoPresa::Scollegata;
}

qint64 PresaRete::bytesAvailable() const
{
    // The base class counts what QIODevice has already buffered, the module what it still holds;
    // both can be read.
    return QIODevice::bytesAvailable() + (m_presa ? m_presa->disponibili() : 0);
}

qint64 PresaRete::bytesToWrite() const
{
    return m_presa ? m_presa->daScrivere() : 0;
}

qint64 PresaRete::readData(char *dati, qint64 massimo)
{
    return m_presa ? m_presa->leggi(dati, massimo) : -1;
}

qint64 PresaRete::writeData(const char *dati, qint64 lunghezza)
{
    return m_presa ? m_presa->scrivi(dati, lunghezza) : -1;
}

void PresaRete::errore(const QString &testo)
{
    // Set before the signal, so that a slot can read errorString().
    setErrorString(testo);
    emit errorOccurred();
}

ScaricamentoRete::ScaricamentoRete(const QUrl &indirizzo, QObject *parent)
    : QObject(parent)
{
    // Without a module the signal is queued: emitted inside the constructor, it would come before
    // the caller could connect to it.
    if (const Rete::Modulo *m = Rete::modulo())
        m_scaricamento = m->scarica(indirizzo, *this);
    else
        QMetaObject::invokeMethod(
            this, [this] { emit finished(); }, Qt::QueuedConnection);
}

ScaricamentoRete::~ScaricamentoRete() = default;

QByteArray ScaricamentoRete::readAll()
{
    return m_scaricamento ? m_scaricamento->leggiTutto() : QByteArray();
}

bool ScaricamentoRete::riuscito() const
{
    return m_scaricamento && m_scaricamento->riuscito();
}

void ScaricamentoRete::abort()
{
    if (m_scaricamento)
        m_scaricamento->interrompi();
}
