/*
 * Supplies the servers and certificates the mail tests connect to. ServerProva runs
 * server_prova.py as a child process and waits in its constructor until the script prints its
 * port, so callers check avviato() before using porta(). ServerScriptato lives in the test's own
 * process and answers from a table, which works only while the Qt event loop turns. The
 * certificates are generated on first request, cached for the whole run, and one of the two can be
 * added to the default TLS configuration.
 */
#include "ServerProva.h"

#include "DirRisorseBuild.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>

QString cartellaProveMail()
{
    // __FILE__ is relative to the build folder, two levels above the build's resources.
    const QString sorgente = QStringLiteral(__FILE__);
    const QString base = QStringLiteral(CORVELLA_DIR_RISORSE_BUILD "/../..");
    // An absolute __FILE__ passes through filePath() unchanged, so both forms end in the folder of
    // this source, where server_prova.py is looked for.
    return QFileInfo(QDir(base).filePath(sorgente)).absolutePath();
}

// Blocks until the script is ready, for at most 10 seconds to start and about 20 more to announce
// itself. On each failing path m_porta stays 0, which is what avviato() tests.
ServerProva::ServerProva(const QStringList &argomenti)
{
    m_processo.setProgram(QStringLiteral("/usr/bin/python3"));
    m_processo.setArguments(QStringList{cartellaProveMail() + QStringLiteral("/server_prova.py")} + argomenti);
    m_processo.start();
    if (!m_processo.waitForStarted(10000))
        return;
    const QDeadlineTimer scadenza(20000);
    // Watching the state as well as the clock ends the wait early when the script dies at once.
    while (!scadenza.hasExpired() && m_processo.state() == QProcess::Running) {
        // Lines already buffered must be used up first, since waitForReadyRead() waits for new
        // data only.
        if (!m_processo.canReadLine())
            m_processo.waitForReadyRead(200);
        while (m_processo.canReadLine()) {
            const QByteArray riga = m_processo.readLine().trimmed();
            if (riga.startsWith("PRONTO ")) {
                // "PRONTO 40213" gives 40213. Text that is no number gives 0 and counts as not
                // started.
                m_porta = riga.mid(7).toInt();
                return;
            }
        }
    }
    // Reached only after a start without a ready line, so errori() stays empty when the program
    // could not be started at all.
    m_errori = QString::fromUtf8(m_processo.readAllStandardError());
}

ServerProva::~ServerProva()
{
    // Closing the child's standard input lets a script that reads it see the end and leave by
    // itself; kill() is for one still running after five seconds.
    m_processo.closeWriteChannel();
    if (!m_processo.waitForFinished(5000)) {
        m_processo.kill();
        m_processo.waitForFinished(2000);
    }
}

namespace {

// Makes a self-signed certificate with its key and returns the two file paths, not their contents.
// The key is written without a passphrase, so a server can load it unattended.
CertificatoProva fai(const QString &nome)
{
    // Static, because the returned paths must stay valid for the whole run; the folder is removed
    // when the process ends.
    static QTemporaryDir cartella;
    CertificatoProva c{cartella.path() + QLatin1Char('/') + nome + QStringLiteral(".pem"),
                       cartella.path() + QLatin1Char('/') + nome + QStringLiteral(".key")};
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {QStringLiteral("req"),
             QStringLiteral("-x509"),
             QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"),
             QStringLiteral("-nodes"),
             QStringLiteral("-keyout"),
             c.chiave,
             QStringLiteral("-out"),
             c.certificato,
             QStringLiteral("-days"),
             QStringLiteral("2"),
             QStringLiteral("-subj"),
             QStringLiteral("/CN=localhost"),
             QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=DNS:localhost,IP:127.0.0.1")});
    p.waitForFinished(30000);
    return c;
}

} // namespace

const CertificatoProva &certificatoFidato()
{
    // openssl runs on the first call only; later calls get the same paths.
    static const CertificatoProva c = fai(QStringLiteral("fidato"));
    return c;
}

const CertificatoProva &certificatoEstraneo()
{
    // Made just like the other one but not added to the authorities below, so a client that
    // verifies its peer has a certificate to reject.
    static const CertificatoProva c = fai(QStringLiteral("estraneo"));
    return c;
}

void fidatiAncheCertificatiDiProva()
{
    static bool fatto = false;
    if (fatto)
        return;
    fatto = true;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificates(QSslCertificate::fromPath(certificatoFidato().certificato));
    // Only connections made after this call use the new default, so it must come before the
    // sockets that need it.
    QSslConfiguration::setDefaultConfiguration(conf);
}

ServerScriptato::ServerScriptato(QByteArray saluto, QList<QPair<QByteArray, QByteArray>> risposte)
    : m_saluto(std::move(saluto))
    , m_risposte(std::move(risposte))
{
    // Port 0 lets the system choose a free one, which porta() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *s = m_server.nextPendingConnection();
        // Each connection has its own buffer, kept alive by the lambda below and freed together
        // with the socket.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            qsizetype fine;
            // One read may bring half a line or several. "EHLO x\r\nMA" yields the line "EHLO x"
            // and leaves "MA" for the next read.
            while ((fine = buffer->indexOf("\r\n")) >= 0) {
                const QByteArray riga = buffer->left(fine);
                buffer->remove(0, fine + 2);
                rispondi(s, riga);
            }
        });
        if (!m_saluto.isEmpty())
            s->write(m_saluto);
    });
}

// Records the line, then answers with the first entry whose prefix fits, so a longer prefix must
// stand before a shorter one that also matches. A line without an entry gets no answer.
void ServerScriptato::rispondi(QTcpSocket *s, const QByteArray &riga)
{
    m_ricevute << riga;
    // Message text is recorded but not answered. The lone dot ends it and goes on to the table, so
    // the script needs an entry for "." to acknowledge the message.
    if (m_inDati) {
        if (riga != ".")
            return;
        m_inDati = false;
    }
    for (const auto &[prefisso, risposta] : std::as_const(m_risposte)) {
        if (!riga.startsWith(prefisso))
            continue;
        if (risposta == "CHIUDI") {
            s->disconnectFromHost();
        } else if (!risposta.isEmpty()) {
            // "|" splits a reply into packets a fifth of a second apart.
            const QList<QByteArray> pacchetti = risposta.split('|');
            // "a|b" sends "a" on the next turn of the event loop and "b" 200 ms later. With the
            // socket as context, packets still waiting are dropped if it is destroyed.
            for (int i = 0; i < pacchetti.size(); ++i)
                QTimer::singleShot(200 * i, s, [s, p = pacchetti[i]] { s->write(p); });
        }
        // A refused DATA leaves the flag off, so the lines that follow are still treated as
        // commands.
        if (riga == "DATA" && risposta.startsWith("354"))
            m_inDati = true;
        return;
    }
}
