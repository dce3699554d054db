// How fast the program's own mail sender hands a message with a large attachment to an SMTP
// server on loopback, against a plain socket client that sends the same bytes to the same
// server. The counter "rapporto" is the sender's time over the plain client's (1 is as fast as
// the socket allows).
#include "AziendaBench.h"

#include "mail/clsInternalMailer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Reads a line (CRLF kept out) from a blocking socket, through a buffer of what came early.
bool rigaDa(int s, QByteArray &buffer, QByteArray &riga)
{
    for (;;) {
        const qsizetype fine = buffer.indexOf("\r\n");
        if (fine >= 0) {
            riga = buffer.left(fine);
            buffer.remove(0, fine + 2);
            return true;
        }
        char b[65536];
        const ssize_t n = ::recv(s, b, sizeof b, 0);
        if (n <= 0)
            return false;
        buffer.append(b, n);
    }
}

bool manda(int s, const QByteArray &dati)
{
    qsizetype fatto = 0;
    while (fatto < dati.size()) {
        const ssize_t n = ::send(s, dati.constData() + fatto, size_t(dati.size() - fatto), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        fatto += n;
    }
    return true;
}

// A minimal SMTP server in a thread of its own: it answers every command and takes the data
// up to the lone dot, discarding it. One connection at a time.
class ServerPozzo
{
public:
    ServerPozzo()
    {
        m_ascolto = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_ascolto, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_ascolto, 4);
        socklen_t l = sizeof a;
        ::getsockname(m_ascolto, reinterpret_cast<sockaddr *>(&a), &l);
        m_porta = ntohs(a.sin_port);
        m_filo = std::thread([this] { servi(); });
    }
    ~ServerPozzo()
    {
        m_fine = true;
        ::shutdown(m_ascolto, SHUT_RDWR);
        ::close(m_ascolto);
        m_filo.join();
    }
    int porta() const { return m_porta; }
    qint64 ricevuti() const { return m_ricevuti; }

private:
    void servi()
    {
        while (!m_fine) {
            const int s = ::accept(m_ascolto, nullptr, nullptr);
            if (s < 0)
                return;
            dialogo(s);
            ::close(s);
        }
    }
    void dialogo(int s)
    {
        QByteArray buffer, riga;
        if (!manda(s, "220 pozzo\r\n"))
            return;
        while (rigaDa(s, buffer, riga)) {
            const QByteArray c = riga.left(4).toUpper();
            if (c == "QUIT") {
                manda(s, "221 ciao\r\n");
                return;
            }
            if (c != "DATA") {
                manda(s, "250 ok\r\n");
                continue;
            }
            manda(s, "354 avanti\r\n");
            // The message ends at CRLF.CRLF; only the tail of what came is kept to find it.
            qint64 n = buffer.size();
            for (;;) {
                const qsizetype fine = buffer.indexOf("\r\n.\r\n");
                if (fine >= 0) {
                    buffer.remove(0, fine + 5);
                    break;
                }
                if (buffer.size() > 8)
                    buffer.remove(0, buffer.size() - 8);
                char b[262144];
                const ssize_t letti = ::recv(s, b, sizeof b, 0);
                if (letti <= 0)
                    return;
                n += letti;
                buffer.append(b, letti);
            }
            m_ricevuti += n;
            manda(s, "250 preso\r\n");
        }
    }

    int m_ascolto = -1;
    int m_porta = 0;
    std::atomic<bool> m_fine{false};
    std::atomic<qint64> m_ricevuti{0};
    std::thread m_filo;
};

// The plain client: the same envelope, then the message in large writes.
bool clienteSemplice(int porta, const QByteArray &messaggio)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(s);
        return false;
    }
    QByteArray buffer, riga;
    bool ok = rigaDa(s, buffer, riga);
    for (const char *c :
         {"HELO prova.it\r\n", "MAIL FROM: <uffici@prova.it>\r\n", "RCPT TO: <cliente@prova.it>\r\n", "DATA\r\n"})
        ok = ok && manda(s, c) && rigaDa(s, buffer, riga);
    ok = ok && manda(s, messaggio) && manda(s, ".\r\n") && rigaDa(s, buffer, riga) && riga.startsWith("250");
    ok = ok && manda(s, "QUIT\r\n") && rigaDa(s, buffer, riga);
    ::close(s);
    return ok;
}

// The attachment's bytes as the sender puts them on the line: base64 in lines of 76.
QByteArray comeMessaggio(const QByteArray &allegato)
{
    const QByteArray b = allegato.toBase64();
    QByteArray r = "Subject: Prova\r\nMIME-Version: 1.0\r\n\r\n";
    r.reserve(b.size() + b.size() / 76 * 2 + 64);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

void BM_InvioAllegato(benchmark::State &state)
{
    const qint64 mb = state.range(0);
    QTemporaryDir cartella;
    QByteArray dati(mb * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < dati.size(); ++i)
        dati[i] = char((i * 2654435761u) >> 13);
    const QString file = cartella.filePath(QStringLiteral("allegato.bin"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) {
            state.SkipWithError("cannot write the attachment");
            return;
        }
    }
    const QByteArray messaggio = comeMessaggio(dati);
    ServerPozzo server;
    double tempoPosta = 0, tempoSocket = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!clienteSemplice(server.porta(), messaggio)) {
            state.SkipWithError("plain client failed");
            return;
        }
        const double socket = double(t.nsecsElapsed()) / 1e9;

        clsInternalMailer m;
        m.setSMTPHost(QStringLiteral("127.0.0.1"));
        m.setSMTPPort(server.porta());
        m.setFrom(QStringLiteral("uffici@prova.it"));
        m.setRecipient(QStringLiteral("cliente@prova.it"));
        m.setSubject(QStringLiteral("Prova"));
        m.setMessage(QStringLiteral("Testo"));
        m.setAttachment(file);
        bool riuscito = false;
        QObject::connect(&m, &clsInternalMailer::SendSuccesful, [&riuscito] { riuscito = true; });
        t.restart();
        (void) m.Send();
        const double posta = double(t.nsecsElapsed()) / 1e9;
        if (!riuscito) {
            state.SkipWithError("the sender failed");
            return;
        }
        state.SetIterationTime(posta);
        tempoPosta += posta;
        tempoSocket += socket;
    }
    const double volte = double(state.iterations());
    state.counters["MB/s"] = double(mb) * volte / tempoPosta;
    state.counters["socket_MB/s"] = double(mb) * volte / tempoSocket;
    state.counters["rapporto"] = tempoPosta / tempoSocket;
}

BENCHMARK(BM_InvioAllegato)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {});
}
