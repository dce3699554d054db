/*
 * Tests the choice of the setup file's name, its download and the preparation that precedes it.
 * The downloads talk to ServerHttps, a server inside the test process whose certificate is added
 * to the default TLS configuration while the object lives. A test sets risposta, calls
 * ScaricaFileDaURL, then looks at the outcome and the file on disk. The server's slots run in the
 * same thread, so it can answer only while the download lets events be processed.
 */
#include "shell/AggiornamentoProgramma.h"
#include "support/FileProva.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// nome becomes part of the test's name, so it must be unique in the list and made of letters,
// digits or underscores.
struct CasoSetup
{
    const char *nome;
    QString cartella;
    QString atteso;
};

class NomeSetup : public testing::TestWithParam<CasoSetup>
{};

TEST_P(NomeSetup, CartellaStandardOAggiornamento)
{
    // The match ignores case and a final slash but starts at the root: /opt/corvella is a standard
    // folder, /mnt/opt/corvella is not.
    EXPECT_EQ(AggiornamentoProgramma::nomeFileSetup(GetParam().cartella), GetParam().atteso);
}

INSTANTIATE_TEST_SUITE_P(
    Casi,
    NomeSetup,
    testing::Values(CasoSetup{"Opt", "/opt/corvella", "setupCorvella.exe"},
                    CasoSetup{"MaiuscoleEBarra", "/OPT/Corvella/", "setupCorvella.exe"},
                    CasoSetup{"Usr", "/usr/share/corvella", "setupCorvella.exe"},
                    CasoSetup{"CartellaUtente", "/home/anna/.local/share/corvella", "setupCorvellaagg.exe"},
                    CasoSetup{"AltroDisco", "/mnt/opt/corvella", "setupCorvellaagg.exe"}),
    [](const auto &i) { return std::string(i.param.nome); });

// An HTTPS server on loopback with a throw-away certificate the client trusts for the test.
class ServerHttps
{
public:
    ServerHttps()
    {
        QProcess p;
        // The key is left without a passphrase because it is loaded below without one. The address
        // must appear as an alternative name, since the client connects to an IP address and
        // checks the certificate against it.
        p.start(QStringLiteral("openssl"),
                {"req",
                 "-x509",
                 "-newkey",
                 "rsa:2048",
                 "-nodes",
                 "-days",
                 "2",
                 "-subj",
                 "/CN=127.0.0.1",
                 "-addext",
                 "subjectAltName=IP:127.0.0.1",
                 "-keyout",
                 m_dir.percorso("k.pem"),
                 "-out",
                 m_dir.percorso("c.pem")});
        p.waitForFinished(60000);
        const QList<QSslCertificate> cert = QSslCertificate::fromPath(m_dir.percorso("c.pem"));
        // Without a certificate the server does not listen and pronto() stays false, which is why
        // the tests assert it first.
        if (cert.isEmpty())
            return;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert.first());
        conf.setPrivateKey(QSslKey(m_dir.leggi("k.pem"), QSsl::Rsa));
        m_server.setSslConfiguration(conf);
        // Saved before the default is changed, so that the destructor can put it back.
        m_precedente = QSslConfiguration::defaultConfiguration();
        QSslConfiguration fidata = m_precedente;
        fidata.addCaCertificates(cert);
        // The default is taken up by connections configured afterwards, so the server has to be
        // built before the download begins.
        QSslConfiguration::setDefaultConfiguration(fidata);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in pieces, so they are gathered until the blank line
                    // that closes the headers. The buffer is not emptied afterwards: use a new
                    // server for each request.
                    m_richiesta += s->readAll();
                    if (!m_richiesta.contains("\r\n\r\n"))
                        return;
                    s->write(risposta);
                    // Closes only after the bytes still waiting have been written, so the answer
                    // is not cut short.
                    s->disconnectFromHost();
                });
        });
        // With no port given the system picks a free one; tests get it from porta() or
        // indirizzo().
        m_server.listen(QHostAddress::LocalHost);
    }
    ~ServerHttps() { QSslConfiguration::setDefaultConfiguration(m_precedente); }
    bool pronto() const { return m_server.isListening(); }
    QString indirizzo(const QString &percorso) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(percorso);
    }
    int porta() const { return m_server.serverPort(); }
    // Read when the request is complete, so it can be set after construction but must be in place
    // before the download.
    QByteArray risposta;
    QByteArray richiesta() const { return m_richiesta; }

private:
    CartellaProva m_dir;
    QSslServer m_server;
    QSslConfiguration m_precedente;
    QByteArray m_richiesta;
};

// Each header in altre must bring its own line ending, because the Connection header is appended
// straight after it. The length is taken from corpo, so the answer is complete.
QByteArray http(const QByteArray &stato, const QByteArray &corpo, const QByteArray &altre = {})
{
    return "HTTP/1.1 " + stato + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n" + altre
           + "Connection: close\r\n\r\n" + corpo;
}

TEST(ScaricaFileDaURL, ScaricaSoloUnaRispostaCompletaSuHttps)
{
    ServerHttps server;
    ASSERT_TRUE(server.pronto());
    CartellaProva c;
    const QString file = c.percorso(QStringLiteral("setup.exe"));
    server.risposta = http("200 OK", "PROGRAMMA NUOVO");
    QString motivo;
    ASSERT_TRUE(ScaricaFileDaURL(QUrl(server.indirizzo("/agg/setup.exe")), file, &motivo)) << motivo.toStdString();
    EXPECT_EQ(c.leggi(QStringLiteral("setup.exe")), QByteArray("PROGRAMMA NUOVO"));
    EXPECT_TRUE(server.richiesta().startsWith("GET /agg/setup.exe HTTP/1.1\r\n"));
}

struct CasoFallimento
{
    const char *nome;
    QByteArray risposta;
    QString indirizzo; // "%1" is the server's port
    QString motivo;    // the failure message begins so
};

class DownloadNonRiuscito : public testing::TestWithParam<CasoFallimento>
{};

TEST_P(DownloadNonRiuscito, DiceCosaNonHaFunzionatoENonTocca)
{
    const CasoFallimento &caso = GetParam();
    ServerHttps server;
    ASSERT_TRUE(server.pronto());
    server.risposta = caso.risposta;
    CartellaProva c;
    // An earlier file is in place, so the test can show that a failed download leaves its content
    // as it was.
    c.scrivi(QStringLiteral("setup.exe"), "VECCHIO");
    QString motivo;
    // The port replaces %1 in the address; the case without a server names port 1 itself and so
    // does not reach this one.
    EXPECT_FALSE(
        ScaricaFileDaURL(QUrl(caso.indirizzo.arg(server.porta())), c.percorso(QStringLiteral("setup.exe")), &motivo));
    // Only the beginning is compared, because the rest can hold the port, which changes from run
    // to run.
    EXPECT_TRUE(motivo.startsWith(caso.motivo)) << motivo.toStdString();
    EXPECT_EQ(c.leggi(QStringLiteral("setup.exe")), QByteArray("VECCHIO"));
}

// The redirect case starts on HTTPS and is sent to plain HTTP: it must fail as a download error,
// not follow the new location.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    DownloadNonRiuscito,
    testing::Values(CasoFallimento{"NonHttps", {}, "http://127.0.0.1:%1/setup.exe", "L'indirizzo http://127.0.0.1:"},
                    CasoFallimento{"NonTrovato",
                                   http("404 Not Found", "no"),
                                   "https://127.0.0.1:%1/setup.exe",
                                   "Il server ha risposto 404 Not Found per https://127.0.0.1:"},
                    CasoFallimento{"RinvioInChiaro",
                                   http("302 Found", "", "Location: http://127.0.0.1:1/setup.exe\r\n"),
                                   "https://127.0.0.1:%1/setup.exe",
                                   "Download di "},
                    CasoFallimento{"NessunServer",
                                   {},
                                   "https://127.0.0.1:1/setup.exe",
                                   "Download di https://127.0.0.1:1/setup.exe"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(AggiornamentoProgramma, PreparaEliminaIlSetupPrecedente)
{
    CartellaProgramma p;
    // The name is the one expected for a folder outside the standard ones, so this old file sits
    // exactly where the new one would go.
    p.scrivi(QStringLiteral("update/setupCorvellaagg.exe"), "VECCHIO");
    p.scrivi(QStringLiteral("Corvella.ini"),
             "[ParametriGenerali]\r\nIndirizzoAggiornamenti=https://esempio.it/agg/\r\n");
    QUrl indirizzo;
    QString file, motivo;
    ASSERT_TRUE(AggiornamentoProgramma::preparaDownload(&indirizzo, &file, &motivo));
    // The configured address ends with a slash and the setup name is joined to it; the same name
    // is used for the local file.
    EXPECT_EQ(indirizzo, QUrl(QStringLiteral("https://esempio.it/agg/setupCorvellaagg.exe")));
    EXPECT_EQ(file, p.percorso(QStringLiteral("update/setupCorvellaagg.exe")));
    // The old setup must be gone once preparation succeeds, before any download, so it cannot be
    // mistaken for the new one.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
