#include "ProvaDriver.h"

#include "pos/DriverRCH.h"

#include <QDir>
#include <QTest>

#include <cmath>

namespace {

class DriverRCHTest : public ProvaDriver
{
protected:
    void SetUp() override
    {
        ProvaDriver::SetUp();
        s = ImpostazioniRCH::predefinite();
        s.pathScambio = cartella.path() + QStringLiteral("/scambio/");
        ASSERT_TRUE(QDir().mkpath(s.pathScambio));
        for (int i = 0; i < 5; ++i)
            p.idPagamento[i] = QString::number(i + 1);
    }
    QString file() const { return cartella.path() + QStringLiteral("/scambio/scontrino.inp"); }
    static RigaScontrino kg(double quantita, double prezzo, double sconto1, double sconto2 = 0)
    {
        RigaScontrino r = riga(QStringLiteral("Mele"), 0, 1);
        r.quantita = quantita;
        r.prezzoRoro = prezzo;
        r.sconto1 = sconto1;
        r.sconto2 = sconto2;
        r.centesimi = CentesimiRiga(r);
        return r;
    }
    ImpostazioniRCH s;
    ParametriVenditaBanco p;
};

// The example: COM1 at 9600, 2.5 kg at 4.00 with 10% off in department 1, one "Caffè (tazza)"
// at 1.20 in department 2, cash: the file byte for byte, written in the folder; no program named,
// nothing started.
TEST_F(DriverRCHTest, EsempioSerialeInContanti)
{
    ScontrinoCassa sc;
    sc.righe = {kg(2.5, 4, 10), riga(QStringLiteral("Caffè (tazza)"), 120, 2)};
    sc.pagamento.tipo = 0;
    sc.pagamento.importoPagato = 10.2;
    EXPECT_EQ(InviaScontrinoRCH(s, p, sc), EsitoRegistratore::Registrato);
    EXPECT_EQ(leggi(file()),
              QByteArray("1\r\n9600,N,8,1\r\n=K\r\n=R1/$400/*2.5/(Mele)\r\n=%-/*10\r\n=R2/$120/(Caff\xe8  tazza )\r\n"
                         "=S\r\n=T1\r\n"));
    EXPECT_EQ(QDir(cartella.path() + QStringLiteral("/scambio")).entryList(QDir::Files), QStringList{"scontrino.inp"});
    EXPECT_TRUE(avvisi.testi().isEmpty());
}

// The records of the cases: quantity 1 with discounts (one record, discounts inside); a negative
// first discount; no counter-sale price (one piece of the whole value, no discounts); reversals; the
// lottery only with a card from one euro; LAN; each payment kind.
TEST_F(DriverRCHTest, RecordDeiCasi)
{
    RigaScontrino unoScontato = kg(1, 10, 10, 5); // 8.55
    RigaScontrino piu = kg(3, 10, -5);
    RigaScontrino valore = riga(QStringLiteral("Sacco/10"), 1000);
    valore.quantita = 4;
    valore.sconto1 = 20; // not sent: the value already holds it
    RigaScontrino storno = riga(QString(), -300);
    storno.tipo = TipoRigaScontrino::StornoCredito;
    RigaScontrino acconto = riga(QString(), -100);
    acconto.tipo = TipoRigaScontrino::StornoAcconto;
    RigaScontrino gift = riga(QString(), -50);
    gift.tipo = TipoRigaScontrino::StornoGiftCard;
    ScontrinoCassa sc;
    sc.righe = {unoScontato, piu, valore, storno, acconto, gift};
    sc.pagamento.tipo = 3;
    sc.pagamento.importoPagare = 5;
    sc.pagamento.codiceLotteria = QStringLiteral(" ABCD1234 ");
    EXPECT_EQ(RigheFileRCH(s, p, sc),
              (QStringList{"1",
                           "9600,N,8,1",
                           "=K",
                           "=\"/?L/$1/(ABCD1234)",
                           "=R1/$855/(Mele)",
                           "=R1/$1000/*3/(Mele)",
                           "=%+/*5",
                           "=R1/$1000/(4 x Sacco 10)",
                           "=V-/$300/(Storno Tolvimo)",
                           "=V-/$100/(Storno acconto)",
                           "=V-/$50/(Storno gift card)",
                           "=S",
                           "=T4"}));

    sc.righe = {riga(QStringLiteral("X"), 100)};
    s.tipoPorta = QStringLiteral("1");
    s.ip = QStringLiteral("10.0.0.9");
    s.port = QStringLiteral("23");
    const struct
    {
        int tipo;
        double pagato;
        QStringList attese;
    } casi[] = {
        {0, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T1"}}, // a lottery code with cash: none
        {1, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T2"}},
        {2, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T3"}},
        {3, 0.5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T4"}},
        {4, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T5"}},
        {5, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S"}},
        {6, 5, {"10.0.0.9:23", "=K", "=R1/$100/(X)", "=S", "=T4"}},
        {9, 5, {"10.0.0.9:23", "=K", "=\"/?L/$1/(ABCD1234)", "=R1/$100/(X)", "=S", "=T"}},
    };
    for (const auto &c : casi) {
        sc.pagamento.tipo = c.tipo;
        sc.pagamento.importoPagato = c.pagato;
        EXPECT_EQ(RigheFileRCH(s, p, sc), c.attese) << c.tipo;
    }
    s.tipoPorta = QStringLiteral("2");
    EXPECT_EQ(RigheFileRCH(s, p, sc).first(), QStringLiteral("=K"));
    // A sale row whose rate no department has: the warning, department 1.
    sc.righe[0].repartoAssociato = false;
    sc.righe[0].aliquota = 5;
    (void) RigheFileRCH(s, p, sc);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione per l'articolo ART è stata indicata un'aliquota IVA del 5.00 non "
                                         "associata ad alcun reparto, utilizzato il reparto 1")});
}

// The register bills each "=R" record as unit price x quantity, rounded to the cent: rows whose
// value is no whole number of cents per piece (no counter price, or a price with three decimals),
// or whose price times quantity is no whole number of cents, go as one piece of their value, so
// the receipt's total is the sale's.
TEST_F(DriverRCHTest, TotaleDelloScontrinoUgualeAllaVendita)
{
    RigaScontrino senzaPrezzo = riga(QStringLiteral("Viti"), 0);
    senzaPrezzo.quantita = 7;
    senzaPrezzo.valore = 7 * 1.255; // 8.785
    senzaPrezzo.centesimi = CentesimiRiga(senzaPrezzo);
    ScontrinoCassa sc;
    // 2.5 x 1.35 is 3.375: between two cents, it goes whole as the sale's 3.38.
    sc.righe = {senzaPrezzo,
                kg(3, 1.255, 0),
                kg(2.5, 4, 0),
                riga(QStringLiteral("Pane"), 2254),
                kg(2.5, 1.35, 0),
                kg(0.333, 1.2, 0)};
    const QStringList righe = RigheFileRCH(s, p, sc);
    EXPECT_EQ(righe.mid(3, 6),
              (QStringList{"=R1/$879/(7 x Viti)",
                           "=R1/$377/(3 x Mele)",
                           "=R1/$400/*2.5/(Mele)",
                           "=R1/$2254/(Pane)",
                           "=R1/$338/(2.5 x Mele)",
                           "=R1/$40/(0.333 x Mele)"}));
    qint64 vendita = 0, scontrino = 0;
    for (const RigaScontrino &r : sc.righe)
        vendita += r.centesimi;
    for (const QString &r : righe) {
        if (!r.startsWith(QLatin1String("=R")))
            continue;
        const QStringList parti = r.split(QLatin1Char('/'));
        const double unitario = parti.at(1).mid(1).toDouble();
        const double quantita = parti.at(2).startsWith(QLatin1Char('*')) ? parti.at(2).mid(1).toDouble() : 1.0;
        scontrino += qint64(std::llround(unitario * quantita));
    }
    EXPECT_EQ(scontrino, vendita);
    EXPECT_EQ(vendita, 879 + 377 + 1000 + 2254 + 338 + 40);
}

// A folder that cannot be written: the warning and nothing written; a program that cannot be
// started: the file is there and the user says whether the sale is saved; a program that takes
// the file, started detached in the folder.
TEST_F(DriverRCHTest, CartellaEProgramma)
{
    ScontrinoCassa sc;
    sc.titolo = QStringLiteral("Movimenti di magazzino");
    sc.righe = {riga(QStringLiteral("X"), 100)};
    ImpostazioniRCH guasta = s;
    // Root writes everywhere: a folder under a plain file cannot be written by anyone.
    guasta.pathScambio = file() + QStringLiteral("/sotto");
    QFile(file()).open(QIODevice::WriteOnly);
    EXPECT_EQ(InviaScontrinoRCH(guasta, p, sc), EsitoRegistratore::NonRegistrato);
    EXPECT_EQ(avvisi.testi(),
              QStringList{
                  QStringLiteral("Attenzione il percorso ") + file()
                  + QStringLiteral("/sotto non è accessibile, verificare di averlo impostato correttamente da "
                                   "'Servizi', 'Impostazione registratori cassa', di aver installato il software "
                                   "RCH Multidriver infine di aver configurato correttamente il software "
                                   "multidriver")});
    EXPECT_EQ(leggi(file()), QByteArray());

    s.exe = cartella.path() + QStringLiteral("/manca");
    for (const auto risposta : {Avvisi::Risposta::No, Avvisi::Risposta::Si}) {
        avvisi.azzera();
        avvisi.rispondi(risposta);
        EXPECT_EQ(InviaScontrinoRCH(s, p, sc),
                  risposta == Avvisi::Risposta::Si ? EsitoRegistratore::Registrato : EsitoRegistratore::NonRegistrato);
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_TRUE(avvisi.voci[0].domanda);
        EXPECT_TRUE(avvisi.voci[0].testo.endsWith(QStringLiteral("Salvo il movimento?")));
        // Kept for the movement saved, removed with the one given up.
        EXPECT_EQ(leggi(file()).startsWith("1\r\n"), risposta == Avvisi::Risposta::Si);
    }

    const QString letto = cartella.path() + QStringLiteral("/letto");
    s.exe = script(QStringLiteral("multidriver"), "mv scontrino.inp '" + letto.toUtf8() + "'\n");
    avvisi.azzera();
    EXPECT_EQ(InviaScontrinoRCH(s, p, sc), EsitoRegistratore::Registrato);
    EXPECT_TRUE(avvisi.testi().isEmpty());
    for (int i = 0; i < 200 && !QFile::exists(letto); ++i)
        QTest::qWait(50);
    EXPECT_EQ(leggi(letto), QByteArray("1\r\n9600,N,8,1\r\n=K\r\n=R1/$100/(X)\r\n=S\r\n=T1\r\n"));
    EXPECT_FALSE(QFile::exists(file()));
}

} // namespace
