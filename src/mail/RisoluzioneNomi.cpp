/*
 * Looks up mail exchangers with a DNS query sent over UDP, and wraps the system resolver, reverse
 * lookup and ping. QueryMXRecord has raccogli fill in the servers and local domain, then chiedi
 * resolves the first server, sends the bytes of DomandaMx and gives the reply to LeggiRispostaMx.
 * A reply without answers can repeat the query for the parent domain. Servers and domain sit in
 * one static StatoDns without a lock, so callers on several threads must take turns.
 */
#include "mail/RisoluzioneNomi.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RisoluzioneNomi {

namespace {

constexpr int AttesaMs = 5000;
// Limits the compression pointers followed within one name; pointers that form a circle would
// otherwise keep leggiNome looping forever.
constexpr int SaltiMassimi = 16;

struct StatoDns
{
    bool raccolto = false;
    QStringList server;
    QString dominio;
};

StatoDns &stato()
{
    static StatoDns s;
    return s;
}

// Keeps the last two labels: "sede.example.it" gives "example.it". A single label comes back
// unchanged.
QString dominioBase(const QString &dominio)
{
    const QStringList parti = dominio.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parti.size() < 2)
        return dominio;
    return parti.mid(parti.size() - 2).join(QLatin1Char('.'));
}

void raccogli()
{
    StatoDns &s = stato();
    // Only a filled server list stops the reading. While the list is empty, each call tries the
    // file again, even after ImpostaServerDns.
    if (s.raccolto && !s.server.isEmpty())
        return;
    s.raccolto = true;
    QFile f(QStringLiteral("/etc/resolv.conf"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            // Tabs and runs of blanks collapse to one space first, so the keyword and its value
            // are fields 0 and 1 whatever the spacing.
            const QStringList campi = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
            if (campi.size() < 2)
                continue;
            // Servers keep the order of the file, and the first is the one queried. A domain line
            // replaces the domain found so far; a search line only fills an empty one, with its
            // first entry.
            if (campi[0] == QLatin1String("nameserver"))
                s.server << campi[1];
            else if (campi[0] == QLatin1String("domain") || (campi[0] == QLatin1String("search") && s.dominio.isEmpty()))
                s.dominio = campi[1];
        }
    }
    // As a last resort the domain comes from the first server's reverse name: "ns1.example.it"
    // gives "example.it". The servers must already be in the list at this point.
    if (s.dominio.isEmpty() && !s.server.isEmpty()) {
        const QString nome = GetHostNameByIP(s.server.first());
        const qsizetype punto = nome.indexOf(QLatin1Char('.'));
        if (punto >= 0)
            s.dominio = nome.mid(punto + 1);
    }
}

// A numeric address (IPv4 or IPv6, with its zone) with the port; no name is looked up.
bool indirizzoNumerico(const QString &testo, quint16 porta, sockaddr_storage &indirizzo, socklen_t &lunghezza)
{
    addrinfo suggerimento{};
    suggerimento.ai_family = AF_UNSPEC;
    suggerimento.ai_socktype = SOCK_DGRAM;
    suggerimento.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *elenco = nullptr;
    const QByteArray host = testo.toLatin1();
    const QByteArray servizio = QByteArray::number(porta);
    if (testo.isEmpty() || getaddrinfo(host.constData(), servizio.constData(), &suggerimento, &elenco) != 0 || !elenco)
        return false;
    lunghezza = elenco->ai_addrlen;
    // Copied out because the list is freed next; sockaddr_storage has room for both IPv4 and IPv6.
    std::memcpy(&indirizzo, elenco->ai_addr, elenco->ai_addrlen);
    freeaddrinfo(elenco);
    return true;
}

bool indirizzoServer(const QString &testo, sockaddr_storage &indirizzo, socklen_t &lunghezza)
{
    // The whole text is tried first because an IPv6 address contains colons itself, and its last
    // group could be taken for a port. Only then is the part after the last colon read as a port,
    // with brackets around the host removed. What is left is resolved as a name, on port 53.
    if (indirizzoNumerico(testo, 53, indirizzo, lunghezza))
        return true;
    const qsizetype due = testo.lastIndexOf(QLatin1Char(':'));
    if (due > 0) {
        bool ok = false;
        const uint p = testo.mid(due + 1).toUInt(&ok);
        QString host = testo.left(due);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        if (ok && p > 0 && p < 65536 && indirizzoNumerico(host, static_cast<quint16>(p), indirizzo, lunghezza))
            return true;
    }
    return indirizzoNumerico(GetIPAddress(testo), 53, indirizzo, lunghezza);
}

// One datagram to the server and its answer, waited for at most AttesaMs.
enum class EsitoDomanda { Risposta, InvioFallito, NessunaRisposta };
EsitoDomanda domandaUdp(const sockaddr_storage &server,
                        socklen_t lunghezza,
                        const QByteArray &domanda,
                        QByteArray &risposta)
{
    const int fd = ::socket(server.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return EsitoDomanda::InvioFallito;
    // Closes the socket on every return below.
    const auto chiudi = qScopeGuard([fd] { ::close(fd); });
    if (::sendto(fd,
                 domanda.constData(),
                 static_cast<size_t>(domanda.size()),
                 0,
                 reinterpret_cast<const sockaddr *>(&server),
                 lunghezza)
        <= 0)
        return EsitoDomanda::InvioFallito;
    const QDeadlineTimer scadenza(AttesaMs);
    pollfd attesa{fd, POLLIN, 0};
    int pronti;
    // A signal can interrupt poll. The wait then resumes with the time left, not a fresh AttesaMs,
    // so the limit holds overall.
    do {
        pronti = ::poll(&attesa, 1, static_cast<int>(scadenza.remainingTime()));
    } while (pronti < 0 && errno == EINTR);
    if (pronti <= 0 || !(attesa.revents & POLLIN))
        return EsitoDomanda::NessunaRisposta;
    // The buffer is cut to what arrived; the rest of a datagram over 2048 bytes is lost. A failed
    // recv leaves it empty and still returns Risposta, which chiedi catches with its length check.
    risposta.resize(2048);
    const ssize_t letti = ::recv(fd, risposta.data(), static_cast<size_t>(risposta.size()), 0);
    risposta.truncate(letti < 0 ? 0 : letti);
    return EsitoDomanda::Risposta;
}

// A name at pos; pos moves past it (past the first pointer when there is one).
bool leggiNome(const QByteArray &r, qsizetype &pos, QString &nome)
{
    nome.clear();
    // p walks through the reply and may jump, while pos is set only once: after the closing zero
    // byte or, if a pointer comes first, just behind that pointer.
    qsizetype p = pos;
    bool saltato = false;
    int salti = 0;
    while (true) {
        if (p >= r.size())
            return false;
        const auto l = static_cast<unsigned char>(r[p]);
        if (l == 0) {
            if (!saltato)
                pos = p + 1;
            return true;
        }
        // Two set top bits mark a pointer, and the other 14 bits are an offset from the start of
        // the reply. Bytes C0 0C lead to offset 12, right after the header. The record goes on
        // behind these two bytes, wherever the name itself continues.
        if ((l & 0xC0) == 0xC0) {
            if (p + 1 >= r.size() || ++salti > SaltiMassimi)
                return false;
            if (!saltato)
                pos = p + 2;
            saltato = true;
            p = ((l & 0x3F) << 8) | static_cast<unsigned char>(r[p + 1]);
            continue;
        }
        // Any other set top bit is not a plain label, and a label must lie wholly inside the reply
        // before it is copied.
        if ((l & 0xC0) != 0 || p + 1 + l > r.size())
            return false;
        if (!nome.isEmpty())
            nome += QLatin1Char('.');
        nome += QString::fromLatin1(r.mid(p + 1, l));
        p += 1 + l;
    }
}

// Reads two bytes, high byte first: 01 2C gives 300. There is no range check, so the caller must
// make sure that pos + 1 is inside the reply.
quint16 numero16(const QByteArray &r, qsizetype pos)
{
    return static_cast<quint16>((static_cast<unsigned char>(r[pos]) << 8) | static_cast<unsigned char>(r[pos + 1]));
}

// The server list must not be empty, since first() is taken from it; QueryMXRecord checks this
// beforehand.
RisultatoMx chiedi(const QString &dominio)
{
    RisultatoMx esito;
    esito.dominio = dominio;
    const StatoDns &s = stato();
    sockaddr_storage indirizzo{};
    socklen_t lunghezza = 0;
    if (!indirizzoServer(s.server.first(), indirizzo, lunghezza))
        return esito;
    QByteArray risposta;
    switch (domandaUdp(indirizzo, lunghezza, DomandaMx(dominio), risposta)) {
    case EsitoDomanda::InvioFallito:
        esito.errore = QStringLiteral("Problem sending MX query");
        return esito;
    case EsitoDomanda::NessunaRisposta:
        esito.errore = QStringLiteral("Problem receiving MX query");
        return esito;
    case EsitoDomanda::Risposta:
        break;
    }
    // A DNS header has 12 bytes, and the answer count is read from it at offset 6.
    if (risposta.size() < 12) {
        esito.errore = QStringLiteral("Problem receiving MX query");
        return esito;
    }
    const quint16 risposte = numero16(risposta, 6);
    // Answers of which none is a usable MX record end the search here too, with an empty list; the
    // parent domain is tried only when the count is zero.
    if (risposte > 0) {
        esito.elenco = LeggiRispostaMx(risposta);
        if (!esito.elenco.isEmpty())
            esito.migliore = esito.elenco.first().first;
        return esito;
    }
    const QString base = dominioBase(s.dominio);
    // Climbs one label at a time. With the base "example.it", "a.b.example.it" is followed by
    // "b.example.it" and then "example.it", where the comparison with the base stops it. Each step
    // shortens the name, so the recursion ends.
    if (!base.isEmpty() && dominio.indexOf(base, 1) >= 1 && dominio != base) {
        const qsizetype punto = dominio.indexOf(QLatin1Char('.'));
        if (punto > 0)
            return chiedi(dominio.mid(punto + 1));
    }
    return esito;
}

} // namespace

void ImpostaServerDns(const QStringList &server, const QString &dominio)
{
    StatoDns &s = stato();
    s.raccolto = true;
    s.server = server;
    s.dominio = dominio;
}

QStringList ServerDns()
{
    raccogli();
    return stato().server;
}

QString DominioLocale()
{
    raccogli();
    return stato().dominio;
}

QByteArray DomandaMx(const QString &dominio)
{
    // The length is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end.
    QByteArray d("\x11\xDF\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 12);
    for (const QString &etichetta : dominio.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        // Each label is preceded by its length: "example.it" becomes 7, example, 2, it. The cut at
        // 63 keeps the top two bits of that byte clear, so it cannot look like a pointer.
        const QByteArray e = etichetta.toLatin1().left(63);
        d += static_cast<char>(e.size());
        d += e;
    }
    d += QByteArray("\x00\x00\x0F\x00\x01", 5);
    return d;
}

QList<QPair<QString, int>> LeggiRispostaMx(const QByteArray &r)
{
    QList<QPair<QString, int>> elenco;
    if (r.size() < 12)
        return elenco;
    const int domande = numero16(r, 4);
    const int risposte = numero16(r, 6);
    qsizetype pos = 12;
    QString nome;
    // The questions are skipped only to find where the answers begin: a name, then four bytes of
    // type and class. If one does not parse, that position is unknown and nothing is returned.
    for (int i = 0; i < domande; ++i) {
        if (!leggiNome(r, pos, nome) || pos + 4 > r.size())
            return {};
        pos += 4;
    }
    for (int i = 0; i < risposte; ++i) {
        if (!leggiNome(r, pos, nome) || pos + 10 > r.size())
            break;
        const int tipo = numero16(r, pos);
        const int lunghezza = numero16(r, pos + 8);
        const qsizetype dati = pos + 10;
        // Type 15 is MX. Its data needs at least three bytes, two for the preference and one for
        // the shortest name. The first record that fails a test ends the loop, but exchanges
        // already read are kept.
        if (tipo != 15 || dati + lunghezza > r.size() || lunghezza < 3)
            break;
        const int preferenza = numero16(r, dati);
        // The exchange name is read with its own position because it may jump elsewhere; the next
        // record is found from the declared data length.
        qsizetype posNome = dati + 2;
        QString scambio;
        if (!leggiNome(r, posNome, scambio))
            break;
        if (!scambio.trimmed().isEmpty())
            elenco.append({scambio, preferenza});
        pos = dati + lunghezza;
    }
    // Lowest preference first, so chiedi can take the first entry as the best. Equal preferences
    // keep the order of the reply.
    std::stable_sort(elenco.begin(), elenco.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    return elenco;
}

RisultatoMx QueryMXRecord(const QString &dominio)
{
    raccogli();
    if (stato().server.isEmpty()) {
        RisultatoMx e;
        e.errore = QStringLiteral("No DNS entries found, MX Query cannot contine.");
        return e;
    }
    const QString d = dominio.trimmed().isEmpty() ? stato().dominio : dominio.trimmed();
    // Four characters or fewer are refused: "a.it" fails and "ab.it" passes. The local domain used
    // for empty input goes through the same test.
    if (d.size() <= 4) {
        RisultatoMx e;
        e.dominio = d;
        e.errore = QStringLiteral("No Valid Domain Specified");
        return e;
    }
    return chiedi(d);
}

bool IsIPAddress(const QString &testo)
{
    const QStringList parti = testo.trimmed().split(QLatin1Char('.'));
    if (parti.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int v = parti[i].toInt(&ok);
        if (!ok || parti[i].isEmpty() || v < 0 || v > (i == 0 ? 239 : 255))
            return false;
    }
    return true;
}

quint32 IPToLong(const QString &testo)
{
    const QStringList parti = testo.trimmed().split(QLatin1Char('.'));
    if (parti.size() != 4)
        return 0;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= (parti[i].toUInt() & 0xFF) << (8 * i);
    return v;
}

QString GetIPHost()
{
    return QSysInfo::machineHostName();
}

// The system's resolver, as every program of the machine asks it (hosts file, DNS).
QString GetIPAddress(const QString &nome)
{
    const QString n = nome.trimmed().isEmpty() ? GetIPHost() : nome.trimmed();
    if (n.isEmpty())
        return {};
    // Converts international names to the ASCII form the resolver works with; a name that cannot
    // be converted comes back empty.
    const QByteArray ace = QUrl::toAce(n);
    if (ace.isEmpty())
        return {};
    addrinfo suggerimento{};
    // Restricting the lookup to IPv4 is what makes the sockaddr_in cast below valid. Only the
    // first address found is returned.
    suggerimento.ai_family = AF_INET;
    suggerimento.ai_socktype = SOCK_STREAM;
    addrinfo *elenco = nullptr;
    if (getaddrinfo(ace.constData(), nullptr, &suggerimento, &elenco) != 0 || !elenco)
        return {};
    char testo[INET_ADDRSTRLEN] = {};
    const auto *v4 = reinterpret_cast<const sockaddr_in *>(elenco->ai_addr);
    const bool ok = inet_ntop(AF_INET, &v4->sin_addr, testo, sizeof testo) != nullptr;
    freeaddrinfo(elenco);
    return ok ? QString::fromLatin1(testo) : QString();
}

QString GetHostNameByIP(const QString &indirizzo)
{
    sockaddr_storage a{};
    socklen_t lunghezza = 0;
    if (!indirizzoNumerico(indirizzo.trimmed(), 0, a, lunghezza))
        return {};
    char nome[NI_MAXHOST] = {};
    // NI_NAMEREQD makes an address without a name fail. Otherwise its digits would come back as
    // text, and raccogli would take everything after the first dot for a domain.
    if (getnameinfo(reinterpret_cast<const sockaddr *>(&a), lunghezza, nome, sizeof nome, nullptr, 0, NI_NAMEREQD) != 0)
        return {};
    return QString::fromLatin1(nome);
}

EsitoPing Ping(const QString &host)
{
    EsitoPing e;
    // Resolved here so that ping gets a numeric address, which can later be compared with the
    // address that answered.
    const QString destinazione = IsIPAddress(host) ? host.trimmed() : GetIPAddress(host);
    if (destinazione.isEmpty())
        return e;
    QProcess p;
    p.start(QStringLiteral("ping"),
            {QStringLiteral("-n"),
             QStringLiteral("-c"),
             QStringLiteral("1"),
             QStringLiteral("-W"),
             QStringLiteral("1"),
             QStringLiteral("-s"),
             QStringLiteral("32"),
             destinazione});
    if (!p.waitForFinished(5000)) {
        p.kill();
        // Gives the killed process time to end before the QProcess is destroyed.
        p.waitForFinished(1000);
        return e;
    }
    const QString uscita = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression Risposta(QStringLiteral("(\\d+) bytes from ([0-9.]+):.*time[=<]([0-9.]+) ms"));
    const QRegularExpressionMatch m = Risposta.match(uscita);
    if (p.exitCode() != 0 || !m.hasMatch())
        return e;
    e.dimensione = m.captured(1) + QStringLiteral(" bytes");
    e.indirizzo = m.captured(2);
    e.tempo = m.captured(3);
    e.riuscito = e.indirizzo == destinazione;
    return e;
}

} // namespace RisoluzioneNomi
