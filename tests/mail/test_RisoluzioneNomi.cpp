/*
 * Checks the MX lookup and the address helpers against answers the tests control. Two tests start
 * a DNS server on loopback and point the resolver at it, while the reply parser is fed bytes built
 * by hand. The server list and base domain are static state shared by the tests, so the fixture
 * clears them after each one. The address test also uses the machine's own name lookup and ping.
 */
#include "mail/RisoluzioneNomi.h"

#include "ServerProva.h"

#include <gtest/gtest.h>

namespace {

class RicercaMx : public testing::Test
{
protected:
    // The server belongs to one test body, so without this reset a later lookup would still ask an
    // address nobody answers.
    void TearDown() override { RisoluzioneNomi::ImpostaServerDns({}, {}); }
};

TEST_F(RicercaMx, TheBestExchangeComesFromTheResolverOnLoopback)
{
    ServerProva dns({QStringLiteral("dns"),
                     QStringLiteral("--mx"),
                     QStringLiteral("ditta.it=mx2.ditta.it:10,mx1.ditta.it:5"),
                     QStringLiteral("--mx"),
                     QStringLiteral("pari.it=primo.pari.it:10,secondo.pari.it:10"),
                     QStringLiteral("--mx"),
                     QStringLiteral("alias.it=CNAME:altro.it:0,mx.altro.it:5")});
    ASSERT_TRUE(dns.avviato()) << dns.errori().toStdString();
    RisoluzioneNomi::ImpostaServerDns({QStringLiteral("127.0.0.1:%1").arg(dns.porta())},
                                      QStringLiteral("uffici.ditta.it"));
    struct Caso
    {
        const char *dominio;
        const char *atteso;
    };
    // The lowest preference wins, so ditta.it gives the 5 although the 10 is listed first; on a
    // tie the first listed stays. A CNAME in the answer yields no exchange, even with an MX behind
    // it. Outside the base domain there is no climb to a parent.
    const Caso casi[] = {
        {"ditta.it", "mx1.ditta.it"},
        {"pari.it", "primo.pari.it"},
        {"alias.it", ""},
        {"", "mx1.ditta.it"}, // the local domain has no MX: its parent inside the base domain has
        {"a.b.uffici.ditta.it", "mx1.ditta.it"},
        {"estraneo.com", ""},
    };
    for (const Caso &c : casi) {
        const RisoluzioneNomi::RisultatoMx r = RisoluzioneNomi::QueryMXRecord(QString::fromLatin1(c.dominio));
        EXPECT_EQ(r.migliore, QString::fromLatin1(c.atteso)) << c.dominio;
        EXPECT_TRUE(r.errore.isEmpty()) << c.dominio;
    }
    const RisoluzioneNomi::RisultatoMx r = RisoluzioneNomi::QueryMXRecord(QStringLiteral("ditta.it"));
    EXPECT_EQ(r.elenco,
              (QList<QPair<QString, int>>{{QStringLiteral("mx1.ditta.it"), 5}, {QStringLiteral("mx2.ditta.it"), 10}}));
}

TEST_F(RicercaMx, LookupErrorsHaveTheirTexts)
{
    ServerProva dns({QStringLiteral("dns")});
    ASSERT_TRUE(dns.avviato());
    RisoluzioneNomi::ImpostaServerDns({QStringLiteral("127.0.0.1:%1").arg(dns.porta())}, QStringLiteral("ditta.it"));
    EXPECT_EQ(RisoluzioneNomi::QueryMXRecord(QStringLiteral("a.it")).errore,
              QStringLiteral("No Valid Domain Specified"));
}

TEST_F(RicercaMx, BrokenRepliesGiveNothing)
{
    const QByteArray domanda = RisoluzioneNomi::DomandaMx(QStringLiteral("ditta.it"));
    EXPECT_EQ(domanda.toHex(),
              QByteArray("11df01000001000000000000"
                         "05646974746102697400"
                         "000f0001"));
    // Turns the question into a reply header: 0x81 sets the response bit and keeps recursion
    // desired, and byte 7 is the low byte of the answer count.
    QByteArray testa = domanda;
    testa[2] = '\x81';
    testa[7] = 1;
    const QByteArray buona = testa
                             + QByteArray::fromHex("c00c000f000100000e10000700050278"
                                                   "78c00c");
    EXPECT_EQ(RisoluzioneNomi::LeggiRispostaMx(buona), (QList<QPair<QString, int>>{{QStringLiteral("xx.ditta.it"), 5}}));
    EXPECT_TRUE(RisoluzioneNomi::LeggiRispostaMx(buona.left(buona.size() - 3)).isEmpty());
    // A name pointing at itself.
    const QByteArray ciclo = testa + QByteArray::fromHex("c00c000f000100000e1000040005c028");
    // The question takes 26 bytes and the record's name field starts at offset 40, or 0x28,
    // exactly where the pointer c028 leads. Following it without a bound would never end.
    EXPECT_TRUE(RisoluzioneNomi::LeggiRispostaMx(ciclo).isEmpty());
}

TEST(Indirizzi, DottedAddressesAndPing)
{
    EXPECT_TRUE(RisoluzioneNomi::IsIPAddress(QStringLiteral("239.255.255.255")));
    EXPECT_FALSE(RisoluzioneNomi::IsIPAddress(QStringLiteral("240.0.0.1")));
    EXPECT_FALSE(RisoluzioneNomi::IsIPAddress(QStringLiteral("1.2.3")));
    // The first octet lands in the lowest byte, the reverse of the written order.
    EXPECT_EQ(RisoluzioneNomi::IPToLong(QStringLiteral("1.2.3.4")), 0x04030201u);
    EXPECT_EQ(RisoluzioneNomi::GetIPAddress(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(RisoluzioneNomi::Ping(QStringLiteral("nessun-host.invalid")).riuscito);
    // Loopback answers where the machine lets us send ICMP echoes; elsewhere the ping fails.
    const RisoluzioneNomi::EsitoPing p = RisoluzioneNomi::Ping(QStringLiteral("127.0.0.1"));
    if (p.riuscito) {
        EXPECT_EQ(p.indirizzo, QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(p.dimensione.endsWith(QStringLiteral(" bytes")));
    } else {
        EXPECT_TRUE(p.tempo.isEmpty());
    }
}

} // namespace
