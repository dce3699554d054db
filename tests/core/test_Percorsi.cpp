/*
 * Checks the path and file helpers against literal expected results. The purely textual functions
 * run over a table of paths, one test per row. The others act on real files written below a
 * program folder owned by the fixture, and the warnings they raise are read back from a scripted
 * recorder instead of being shown. Recorded warnings add up within a test, so a test that provokes
 * several clears the recorder between steps. The logo test also goes through the process-wide
 * session, which it has to leave as it found it, and the folder dialog is driven by keys arranged
 * before it opens.
 */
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

// One input path with the result expected from each of seven functions. The cases fill it by
// position, so a field added or moved here shifts the meaning of every row below. The name becomes
// part of the test name and must therefore be unique and made of letters, digits or underscores.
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
    // The same input goes through all seven functions, and EXPECT rather than ASSERT lets the
    // remaining ones report after one fails.
    const CasoPercorso &c = GetParam();
    EXPECT_EQ(TogliBarraFinale(c.ingresso), c.senzaBarra);
    EXPECT_EQ(TogliBarraFinalePercorso(c.ingresso), c.senzaBarraPercorso);
    EXPECT_EQ(EstraiNomeFile(c.ingresso), c.nomeFile);
    EXPECT_EQ(EstraiCartella(c.ingresso), c.cartella);
    EXPECT_EQ(TogliEstensione(c.ingresso), c.senzaEstensione);
    EXPECT_EQ(TogliEstensioneFile(c.ingresso), c.senzaEstensioneFile);
    EXPECT_EQ(GetEstensioneFile(c.ingresso), c.estensione);
}

// The rows pin where similar functions part. For "/" TogliBarraFinale gives an empty string, while
// TogliBarraFinalePercorso keeps "/" because the root without its slash is no path. For
// "/dati.old/LEGGIMI" TogliEstensione cuts at the dot in the folder and gives "/dati", while
// TogliEstensioneFile looks only at the file name and changes nothing.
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

// Googletest builds a new fixture for each test, so neither the files nor the recorded warnings of
// one test reach the next.
class FileTest : public testing::Test
{
protected:
    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
};

TEST_F(FileTest, TestDiEsistenza)
{
    // The name is in capitals on purpose: the lookup at the end of this test asks for it in small
    // letters.
    cartella.scrivi(QStringLiteral("a/AZIATTI.INI"), "x");
    EXPECT_TRUE(EsisteFileApribile(cartella.percorso(QStringLiteral("a/AZIATTI.INI"))));
    // A folder exists but cannot be opened as a file, so it must give false, as the empty path
    // does.
    EXPECT_FALSE(EsisteFileApribile(cartella.percorso(QStringLiteral("a"))));
    EXPECT_FALSE(EsisteFileApribile(QString()));
    EXPECT_TRUE(EsisteFile(cartella.percorso(QStringLiteral("a/*.INI"))));
    EXPECT_FALSE(EsisteFile(cartella.percorso(QStringLiteral("a/*.MDB"))));
    EXPECT_TRUE(EsisteCartella(cartella.percorso(QStringLiteral("a"))));
    EXPECT_TRUE(IsAccessibleToWritePath(cartella.percorso(QStringLiteral("a/"))));
    // The check for write access must not leave a probe file of this name in the folder it was
    // asked about.
    EXPECT_FALSE(QFile::exists(cartella.percorso(QStringLiteral("a/~IsAccessibleToWritePath.txt"))));
    EXPECT_TRUE(IsPercorsoValido(cartella.percorso(QStringLiteral("a"))));
    EXPECT_FALSE(IsPercorsoValido(QString()));
    // A bare "a" is refused for being relative, although the program folder does hold a folder of
    // that name.
    EXPECT_FALSE(IsPercorsoValido(QStringLiteral("a")));
    EXPECT_FALSE(IsPercorsoValido(cartella.percorso(QStringLiteral("manca"))));
    // The answer carries the spelling found on disk, which is what a case-sensitive file system
    // needs to open the file. When nothing matches, the path comes back as it was given, not
    // empty, so a caller can still create the file.
    EXPECT_EQ(RisolviNomeFile(cartella.percorso(QStringLiteral("a/aziatti.ini"))),
              cartella.percorso(QStringLiteral("a/AZIATTI.INI")));
    EXPECT_EQ(RisolviNomeFile(cartella.percorso(QStringLiteral("a/nessuno.ini"))),
              cartella.percorso(QStringLiteral("a/nessuno.ini")));
}

TEST_F(FileTest, NormalizzaPercorsoCreaOgniLivelloETieneLeMaiuscole)
{
    // Neither Uno nor Due exists yet, so both levels have to be created. The blanks at both ends
    // and the final slash must go, and the argument itself is rewritten in place.
    QString percorso = QStringLiteral("  ") + cartella.percorso(QStringLiteral("Uno/Due/")) + QStringLiteral(" ");
    NormalizzaPercorso(percorso);
    EXPECT_EQ(percorso, cartella.percorso(QStringLiteral("Uno/Due")));
    EXPECT_TRUE(EsisteCartella(cartella.percorso(QStringLiteral("Uno/Due"))));
}

TEST_F(FileTest, CopiaFileAvvisaUnaVoltaESostituisce)
{
    // The destination has to exist beforehand, since overwriting it is what raises the warning.
    cartella.scrivi(QStringLiteral("origine.txt"), "nuovo");
    cartella.scrivi(QStringLiteral("destinazione.txt"), "vecchio");
    // The warning is a notice and not a question: no answer is scripted, and the copy still goes
    // ahead.
    CopiaFile(cartella.percorso(QStringLiteral("origine.txt")), cartella.percorso(QStringLiteral("destinazione.txt")));
    EXPECT_EQ(cartella.leggi(QStringLiteral("destinazione.txt")), QByteArray("nuovo"));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file di destinazione ")
                          + cartella.percorso(QStringLiteral("destinazione.txt"))
                          + QStringLiteral(" è già esistente, il file di destinazione verrà sovrascritto")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Metodo CopiaFile"));

    // Without this the list compared below would still begin with the first warning.
    avvisi.azzera();
    // The missing source is found before the destination is touched: only the source is reported,
    // and the old content survives.
    CopiaFile(cartella.percorso(QStringLiteral("manca.txt")), cartella.percorso(QStringLiteral("destinazione.txt")));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file di origine ")
                          + cartella.percorso(QStringLiteral("manca.txt"))
                          + QStringLiteral(" non è accessibile, impossibile proseguire con la copia")});
    EXPECT_EQ(cartella.leggi(QStringLiteral("destinazione.txt")), QByteArray("nuovo"));

    avvisi.azzera();
    CancellaFile(cartella.percorso(QStringLiteral("manca.txt")));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il file ") + cartella.percorso(QStringLiteral("manca.txt"))
                          + QStringLiteral(" non è accessibile, impossibile proseguire con la sua rimozione")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Metodo CancellaFile"));
}

TEST_F(FileTest, XmlUtf16EMetel)
{
    // The two files differ only in the case of the encoding name. Both are recognised and both
    // conversions return true, but only the lower-case declaration is rewritten. The content is
    // plain 8-bit text, so what is tested is the declaration and not the byte encoding.
    cartella.scrivi(QStringLiteral("a.xml"), "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<a/>\n");
    cartella.scrivi(QStringLiteral("b.xml"), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n");
    EXPECT_TRUE(IsFileXMLUnicode(cartella.percorso(QStringLiteral("a.xml"))));
    EXPECT_TRUE(IsFileXMLUnicode(cartella.percorso(QStringLiteral("b.xml"))));
    EXPECT_TRUE(ConvertiEncodingXMLInUtf8(cartella.percorso(QStringLiteral("a.xml"))));
    EXPECT_TRUE(ConvertiEncodingXMLInUtf8(cartella.percorso(QStringLiteral("b.xml"))));
    EXPECT_EQ(cartella.leggi(QStringLiteral("a.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a/>\n"));
    EXPECT_EQ(cartella.leggi(QStringLiteral("b.xml")),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a/>\n"));

    // The 125 blanks place "021" at offsets 125 to 127 of the first line, which is read as the
    // number 21.
    cartella.scrivi(QStringLiteral("listino.txt"), QByteArray(125, ' ') + "021" + "\r\nresto\r\n");
    EXPECT_EQ(VerificaVersioneMetel(cartella.percorso(QStringLiteral("listino.txt"))), 21);
    // A missing file gives 0 and one warning. The successful call before it raised none, or the
    // list below would be longer.
    EXPECT_EQ(VerificaVersioneMetel(cartella.percorso(QStringLiteral("manca.txt"))), 0);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Impossibile trovare il file ")
                          + cartella.percorso(QStringLiteral("manca.txt")) + u'.'});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione VerificaVersioneMetel()"));
}

TEST_F(FileTest, LogoDellaCartellaProgrammaSpostatoInQuellaDellAzienda)
{
    // The destination folder must exist and be set in the session before the logo is asked for,
    // because the call moves the file there.
    QDir().mkpath(cartella.percorso(QStringLiteral("ARCHIVI")));
    Sessione::corrente().PathArchiviAzienda = cartella.percorso(QStringLiteral("ARCHIVI"));
    cartella.scrivi(QStringLiteral("001logo.img"), "logo");
    // Asking for the path has a side effect: the logo found in the program folder is moved to the
    // company's folder, and the new place is returned.
    EXPECT_EQ(GetPercorsoLogo(QStringLiteral("001")), cartella.percorso(QStringLiteral("ARCHIVI/001logo.img")));
    EXPECT_FALSE(QFile::exists(cartella.percorso(QStringLiteral("001logo.img"))));
    EXPECT_EQ(cartella.leggi(QStringLiteral("ARCHIVI/001logo.img")), QByteArray("logo"));
    EXPECT_EQ(GetPercorsoLogo(QStringLiteral("002")), QString());
    // The session outlives this test, and a path left in it would point later tests at this
    // folder.
    Sessione::corrente().PathArchiviAzienda.clear();
}

TEST_F(FileTest, SfogliaCartellaDaLaCartellaSceltaOVuotoSeAnnullato)
{
    QDir().mkpath(cartella.percorso(QStringLiteral("Dati/Ditta")));
    QObject contesto;
    QString titolo;
    // The key has to be arranged before the call, which returns only once the dialog is closed.
    // Return accepts the starting folder unchanged.
    quandoAppare(&contesto, QStringLiteral("dlgSfogliaCartella"), [&](QWidget *w) {
        titolo = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(SfogliaCartella(cartella.percorso(QStringLiteral("Dati/Ditta")), nullptr, QStringLiteral("Archivi")),
              cartella.percorso(QStringLiteral("Dati/Ditta")));
    EXPECT_EQ(titolo, QStringLiteral("Archivi"));
    // Cancelling gives an empty string and not the starting folder, so a caller can tell the two
    // apart.
    quandoAppare(&contesto, QStringLiteral("dlgSfogliaCartella"), [](QWidget *w) {
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(SfogliaCartella(cartella.percorso(QStringLiteral("Dati")), nullptr, QStringLiteral("Archivi")), QString());
}

} // namespace

TEST(FileSystemDiRete, TipiRiconosciuti)
{
    // The LL suffix and qint64 keep values such as 0xFF534D42 positive (4283649346). Held in a
    // signed 32-bit integer it would turn negative and no longer compare equal.
    for (const qint64 rete : {0x6969LL, 0x517BLL, 0xFF534D42LL, 0xFE534D42LL})
        EXPECT_TRUE(IsFileSystemDiRete(rete)) << rete;
    for (const qint64 locale : {0xEF53LL /* ext4 */, 0x01021994LL /* tmpfs */, 0x58465342LL /* xfs */, 0LL})
        EXPECT_FALSE(IsFileSystemDiRete(locale)) << locale;
    // The file x.mdb is not created here, so the answer has to come from a path that may not exist
    // yet. The check assumes that the temporary folder is on a local disk.
    EXPECT_FALSE(IsSuFileSystemDiRete(QDir::tempPath() + QStringLiteral("/x.mdb")));
}
