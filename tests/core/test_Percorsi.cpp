#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/ui/SfogliaCartella.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

struct CasoPercorso
{
    const char *nome;
    QString ingresso;
    QString senzaBarra, senzaBarraPercorso, nomeFile, cartella, senzaEstensione, senzaEstensioneFile, estensione;
};

class TestiDiPercorso : public testing::TestWithParam<CasoPercorso>
{};

TEST_P(TestiDiPercorso, Funzioni)
{
    const CasoPercorso &c = GetParam();
    EXPECT_EQ(TogliBarraFinale(c.ingresso), c.senzaBarra);
    EXPECT_EQ(TogliBarraFinalePercorso(c.ingresso), c.senzaBarraPercorso);
    EXPECT_EQ(EstraiNomeFile(c.ingresso), c.nomeFile);
    EXPECT_EQ(EstraiCartella(c.ingresso), c.cartella);
    EXPECT_EQ(TogliEstensione(c.ingresso), c.senzaEstensione);
    EXPECT_EQ(TogliEstensioneFile(c.ingresso), c.senzaEstensioneFile);
    EXPECT_EQ(GetEstensioneFile(c.ingresso), c.estensione);
}

INSTANTIATE_TEST_SUITE_P(
    Casi,
    TestiDiPercorso,
    testing::Values(CasoPercorso{"Radice", "/", "", "/", "", "/", "/", "/", ""},
                    CasoPercorso{"CartellaConBarra",
                                 "/dati/Ditta/",
                                 "/dati/Ditta",
                                 "/dati/Ditta",
                                 "",
                                 "/dati/Ditta/",
                                 "/dati/Ditta/",
                                 "/dati/Ditta/",
                                 ""},
                    CasoPercorso{"PuntoNellaCartella",
                                 "/dati.old/LEGGIMI",
                                 "/dati.old/LEGGIMI",
                                 "/dati.old/LEGGIMI",
                                 "LEGGIMI",
                                 "/dati.old/",
                                 "/dati",
                                 "/dati.old/LEGGIMI",
                                 ""},
                    CasoPercorso{"FileConEstensione",
                                 "/dati/001ARCHI.MDB",
                                 "/dati/001ARCHI.MDB",
                                 "/dati/001ARCHI.MDB",
                                 "001ARCHI.MDB",
                                 "/dati/",
                                 "/dati/001ARCHI",
                                 "/dati/001ARCHI",
                                 "MDB"},
                    CasoPercorso{"SoloNome", "logo.img", "logo.img", "logo.img", "logo.img", "", "logo", "logo", "img"}),
    [](const auto &info) { return std::string(info.param.nome); });

class FileTest : public testing::Test
{
protected:
    QString p(const QString &nome) const { return cartella.percorso() + u'/' + nome; }
    void scrivi(const QString &nome, const QByteArray &dati) { scriviFile(p(nome), dati); }
    QByteArray leggi(const QString &nome) const { return leggiFile(p(nome), "<manca>"); }

    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
};

TEST_F(FileTest, TestDiEsistenza)
{
    scrivi(QStringLiteral("a/AZIATTI.INI"), "x");
    EXPECT_TRUE(EsisteFileApribile(p(QStringLiteral("a/AZIATTI.INI"))));
    EXPECT_FALSE(EsisteFileApribile(p(QStringLiteral("a"))));
    EXPECT_FALSE(EsisteFileApribile(QString()));
    EXPECT_TRUE(EsisteFile(p(QStringLiteral("a/*.INI"))));
    EXPECT_FALSE(EsisteFile(p(QStringLiteral("a/*.MDB"))));
    EXPECT_TRUE(EsisteCartella(p(QStringLiteral("a"))));
    EXPECT_TRUE(IsAccessibleToWritePath(p(QStringLiteral("a/"))));
    EXPECT_FALSE(QFile::exists(p(QStringLiteral("a/~IsAccessibleToWritePath.txt"))));
    EXPECT_TRUE(IsPercorsoValido(p(QStringLiteral("a"))));
    EXPECT_FALSE(IsPercorsoValido(QString()));
    EXPECT_FALSE(IsPercorsoValido(QStringLiteral("a")));
    EXPECT_FALSE(IsPercorsoValido(p(QStringLiteral("manca"))));
    EXPECT_EQ(RisolviNomeFile(p(QStringLiteral("a/aziatti.ini"))), p(QStringLiteral("a/AZIATTI.INI")));
    EXPECT_EQ(RisolviNomeFile(p(QStringLiteral("a/nessuno.ini"))), p(QStringLiteral("a/nessuno.ini")));
}

TEST_F(FileTest, NormalizzaPercorsoCreaOgniLivelloETieneLeMaiuscole)
{
    QString percorso = QStringLiteral("  ") + p(QStringLiteral("Uno/Due/")) + QStringLiteral(" ");
    NormalizzaPercorso(percorso);
    EXPECT_EQ(percorso, p(QStringLiteral("Uno/Due")));
    EXPECT_TRUE(EsisteCartella(p(QStringLiteral("Uno/Due"))));
}

TEST_F(FileTest, CopiaFileAvvisaUnaVoltaESostituisce)
{
    scrivi(QStringLiteral("origine.txt"), "nuovo");
    scrivi(QStringLiteral("destinazione.txt"), "vecchio");
    CopiaFile(p(QStringLiteral("origine.txt")), p(QStringLiteral("destinazione.txt")));
    EXPECT_EQ(leggi(QStringLiteral("destinazione.txt")), QByteArray("nuovo"));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file di destinazione ") + p(QStringLiteral("destinazione.txt"))
                          + QStringLiteral(" è già esistente, il file di destinazione verrà sovrascritto")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Metodo CopiaFile"));

    avvisi.azzera();
    CopiaFile(p(QStringLiteral("manca.txt")), p(QStringLiteral("destinazione.txt")));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file di origine ") + p(QStringLiteral("manca.txt"))
                          + QStringLiteral(" non è accessibile, impossibile proseguire con la copia")});
    EXPECT_EQ(leggi(QStringLiteral("destinazione.txt")), QByteArray("nuovo"));

    avvisi.azzera();
    CancellaFile(p(QStringLiteral("manca.txt")));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file ") + p(QStringLiteral("manca.txt"))
                          + QStringLiteral(" non è accessibile, impossibile proseguire con la sua rimozione")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Metodo CancellaFile"));
}

TEST_F(FileTest, XmlUtf16EMetel)
{
    scrivi(QStringLiteral("a.xml"), "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<a/>\n");
    scrivi(QStringLiteral("b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n");
    EXPECT_TRUE(IsFileXMLUnicode(p(QStringLiteral("a.xml"))));
    EXPECT_TRUE(IsFileXMLUnicode(p(QStringLiteral("b.xml"))));
    EXPECT_TRUE(ConvertiEncodingXMLInUtf8(p(QStringLiteral("a.xml"))));
    EXPECT_TRUE(ConvertiEncodingXMLInUtf8(p(QStringLiteral("b.xml"))));
    EXPECT_EQ(leggi(QStringLiteral("a.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>\n"));
    EXPECT_EQ(leggi(QStringLiteral("b.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n"));

    scrivi(QStringLiteral("listino.txt"), QByteArray(125, ' ') + "021" + "\r\nresto\r\n");
    EXPECT_EQ(VerificaVersioneMetel(p(QStringLiteral("listino.txt"))), 21);
    EXPECT_EQ(VerificaVersioneMetel(p(QStringLiteral("manca.txt"))), 0);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Impossibile trovare il file ") + p(QStringLiteral("manca.txt")) + u'.'});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione VerificaVersioneMetel()"));
}

TEST_F(FileTest, LogoDellaCartellaProgrammaSpostatoInQuellaDellAzienda)
{
    QDir().mkpath(p(QStringLiteral("ARCHIVI")));
    Sessione::corrente().PathArchiviAzienda = p(QStringLiteral("ARCHIVI"));
    scrivi(QStringLiteral("001logo.img"), "logo");
    EXPECT_EQ(GetPercorsoLogo(QStringLiteral("001")), p(QStringLiteral("ARCHIVI/001logo.img")));
    EXPECT_FALSE(QFile::exists(p(QStringLiteral("001logo.img"))));
    EXPECT_EQ(leggi(QStringLiteral("ARCHIVI/001logo.img")), QByteArray("logo"));
    EXPECT_EQ(GetPercorsoLogo(QStringLiteral("002")), QString());
    Sessione::corrente().PathArchiviAzienda.clear();
}

TEST_F(FileTest, SfogliaCartellaDaLaCartellaSceltaOVuotoSeAnnullato)
{
    QDir().mkpath(p(QStringLiteral("Dati/Ditta")));
    QObject contesto;
    QString titolo;
    quandoAppare(&contesto, QStringLiteral("dlgSfogliaCartella"), [&](QWidget *w) {
        titolo = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(SfogliaCartella(p(QStringLiteral("Dati/Ditta")), nullptr, QStringLiteral("Archivi")),
              p(QStringLiteral("Dati/Ditta")));
    EXPECT_EQ(titolo, QStringLiteral("Archivi"));
    quandoAppare(&contesto, QStringLiteral("dlgSfogliaCartella"), [](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(SfogliaCartella(p(QStringLiteral("Dati")), nullptr, QStringLiteral("Archivi")), QString());
}

} // namespace

TEST(FileSystemDiRete, TipiRiconosciuti)
{
    for (const qint64 rete : {0x6969LL, 0x517BLL, 0xFF534D42LL, 0xFE534D42LL})
        EXPECT_TRUE(IsFileSystemDiRete(rete)) << rete;
    for (const qint64 locale : {0xEF53LL /* ext4 */, 0x01021994LL /* tmpfs */, 0x58465342LL /* xfs */, 0LL})
        EXPECT_FALSE(IsFileSystemDiRete(locale)) << locale;
    EXPECT_FALSE(IsSuFileSystemDiRete(QDir::tempPath() + QStringLiteral("/x.mdb")));
}
