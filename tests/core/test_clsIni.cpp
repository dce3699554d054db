/*
 * Checks reading and writing of INI files kept in the Windows-1252 code page, byte for byte on the
 * writing side. A fixture provides a program folder and helpers that put raw bytes in a file,
 * point an INI object at it and read the bytes back. Reading and writing each have a table of
 * cases built on that fixture, and single tests cover long values, file name matching and
 * unreadable files. The last test checks the text conversion on its own.
 */
#include "core/clsIni.h"
#include "core/TestoAnsi.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder
// member and without files from these helpers.
class clsIniTest : public testing::Test
{
protected:
    QString percorso(const QString &nome = QStringLiteral("Corvella.ini")) const
    {
        return cartella.percorso() + u'/' + nome;
    }
    // Takes raw bytes, so a test controls line endings and code page itself.
    void scrivi(const QByteArray &contenuto, const QString &nome = QStringLiteral("Corvella.ini"))
    {
        scriviFile(percorso(nome), contenuto);
    }
    QByteArray leggi(const QString &nome = QStringLiteral("Corvella.ini")) const { return leggiFile(percorso(nome)); }
    // Sets both the file and the section, which a read or a write needs. The file need not exist
    // yet.
    clsIni ini(const QString &sezione = QStringLiteral("ParametriGenerali"))
    {
        clsIni i;
        i.setFileName(percorso());
        i.setApplicationKey(sezione);
        return i;
    }

    CartellaProgramma cartella;
};

// The two expected results differ when the value comes out empty: getValue is then nullopt, while
// permissivo is an empty text.
struct CasoLettura
{
    const char *nome;
    QByteArray contenuto; // nullptr-like empty: no file
    bool file;
    const char *chiave;
    const char *predefinito;
    std::optional<QString> getValue;
    QString permissivo;
};

class clsIniLettura : public clsIniTest, public testing::WithParamInterface<CasoLettura>
{};

TEST_P(clsIniLettura, GetValueEGetValueAllowStringEmpty)
{
    const CasoLettura &c = GetParam();
    // With the flag off no file is created, so the defaults are read against a missing file. An
    // empty content alone could not express this.
    if (c.file)
        scrivi(c.contenuto);
    const clsIni i = ini();
    const auto v = i.GetValue(QString::fromUtf8(c.chiave), QString::fromUtf8(c.predefinito));
    EXPECT_EQ(v, c.getValue);
    // A refusal must leave error 1025 with the key in its message, as in "Errore nella lettura
    // della chiave Manca".
    if (!c.getValue) {
        EXPECT_EQ(i.ultimoErrore().numero, 1025);
        EXPECT_EQ(i.ultimoErrore().origine, QStringLiteral("Ini Manager Class"));
        EXPECT_EQ(i.ultimoErrore().descrizione,
                  QStringLiteral("Errore nella lettura della chiave ") + QString::fromUtf8(c.chiave));
    }
    EXPECT_EQ(i.GetValueAllowStringEmpty(QString::fromUtf8(c.chiave), QString::fromUtf8(c.predefinito)), c.permissivo);
}

// The default replaces a missing file, section or key, but not a key that is there with nothing
// after the equals sign: "TransazioniDisabilitaTutte=" gives no value although the default is "0".
// Tabs are dropped from inside a value, so "0\t9" reads "09", and surrounding spaces and quotes go
// too.
INSTANTIATE_TEST_SUITE_P(Casi,
                         clsIniLettura,
                         testing::Values(CasoLettura{"FileMancante",
                                                     {},
                                                     false,
                                                     "TransazioniDisabilitaTutte",
                                                     "0",
                                                     QStringLiteral("0"),
                                                     QStringLiteral("0")},
                                         CasoLettura{"ValoreVuoto",
                                                     "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=\r\n",
                                                     true,
                                                     "TransazioniDisabilitaTutte",
                                                     "0",
                                                     std::nullopt,
                                                     QString()},
                                         CasoLettura{"ChiaveMancanteSenzaPredefinito",
                                                     "[ParametriGenerali]\r\nAltro=1\r\n",
                                                     true,
                                                     "Manca",
                                                     "",
                                                     std::nullopt,
                                                     QString()},
                                         CasoLettura{"TabulazioneTolta",
                                                     "[ParametriGenerali]\r\nPrefissoCentralino=0\t9\r\n",
                                                     true,
                                                     "PrefissoCentralino",
                                                     "",
                                                     QStringLiteral("09"),
                                                     QStringLiteral("09")},
                                         CasoLettura{"SezioneEChiaveSenzaMaiuscole",
                                                     "[parametrigenerali]\r\nprefissocentralino = 0 \r\n",
                                                     true,
                                                     "PrefissoCentralino",
                                                     "x",
                                                     QStringLiteral("0"),
                                                     QStringLiteral("0")},
                                         CasoLettura{"VirgolettePerseNelValore",
                                                     "[ParametriGenerali]\r\nNome=\"Rossi Spa\"\r\n",
                                                     true,
                                                     "Nome",
                                                     "",
                                                     QStringLiteral("Rossi Spa"),
                                                     QStringLiteral("Rossi Spa")},
                                         CasoLettura{"AltraSezioneNonLetta",
                                                     "[Altro]\r\nChiave=1\r\n[ParametriGenerali]\r\nX=2\r\n",
                                                     true,
                                                     "Chiave",
                                                     "0",
                                                     QStringLiteral("0"),
                                                     QStringLiteral("0")},
                                         CasoLettura{"SoloLF",
                                                     "[ParametriGenerali]\nChiave=s\xec\n",
                                                     true,
                                                     "Chiave",
                                                     "",
                                                     QStringLiteral("sì"),
                                                     QStringLiteral("sì")},
                                         CasoLettura{"Windows1252",
                                                     "[ParametriGenerali]\r\nValuta=\x80 \xe8\r\n",
                                                     true,
                                                     "Valuta",
                                                     "",
                                                     QStringLiteral("€ è"),
                                                     QStringLiteral("€ è")}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(clsIniTest, ValoreOltreIlBufferTornaTagliato)
{
    scrivi("[ParametriGenerali]\r\nLungo=" + QByteArray(1500, 'a') + "\r\n");
    // A value of 1500 characters comes back cut to 999, without an error.
    EXPECT_EQ(ini().GetValue(QStringLiteral("Lungo"), QString())->size(), 999);
}

TEST_F(clsIniTest, PercorsoConSpaziEUsatoSenzaSpazi)
{
    scrivi("[ParametriGenerali]\r\nChiave=1\r\n");
    clsIni i;
    // The spaces must be removed when the path is set, as the getter already returns it without
    // them. The section name is treated in the same way.
    i.setFileName(QStringLiteral("  ") + percorso() + QStringLiteral("  "));
    i.setApplicationKey(QStringLiteral(" ParametriGenerali "));
    EXPECT_EQ(i.fileName(), percorso());
    EXPECT_EQ(i.ApplicationKey(), QStringLiteral("ParametriGenerali"));
    EXPECT_EQ(i.GetValue(QStringLiteral("Chiave"), QStringLiteral("0")), QStringLiteral("1"));
}

TEST_F(clsIniTest, NomeDelFileTrovatoSenzaMaiuscole)
{
    // The file on disk differs from the requested Corvella.ini only in case, which matters on file
    // systems that tell the two apart.
    scrivi("[ParametriGenerali]\r\nChiave=7\r\n", QStringLiteral("corvella.INI"));
    EXPECT_EQ(ini().GetValue(QStringLiteral("Chiave"), QStringLiteral("0")), QStringLiteral("7"));
    clsIni i = ini();
    // Writing has to find the same file as reading. Otherwise the new value would go into a second
    // file beside the first.
    ASSERT_TRUE(i.SetValue(QStringLiteral("Chiave"), QStringLiteral("8")));
    EXPECT_FALSE(QFile::exists(percorso())); // the existing file was rewritten, no second one
    EXPECT_EQ(leggi(QStringLiteral("corvella.INI")), QByteArray("[ParametriGenerali]\r\nChiave=8\r\n"));
}

// Holds the whole file before and after the write, so lines that should stay untouched are
// compared too.
struct CasoScrittura
{
    const char *nome;
    QByteArray prima;
    const char *sezione;
    const char *chiave;
    const char *valore;
    QByteArray dopo;
};

class clsIniScrittura : public clsIniTest, public testing::WithParamInterface<CasoScrittura>
{};

TEST_P(clsIniScrittura, SetValue)
{
    const CasoScrittura &c = GetParam();
    // A null array stands for no file at all, so SetValue has to create it.
    if (!c.prima.isNull())
        scrivi(c.prima);
    clsIni i = ini(QString::fromUtf8(c.sezione));
    ASSERT_TRUE(i.SetValue(QString::fromUtf8(c.chiave), QString::fromUtf8(c.valore)));
    EXPECT_EQ(leggi(), c.dopo);
    // Reads through the object that has just written, which must see the new value and not an
    // earlier state.
    EXPECT_EQ(i.GetValueAllowStringEmpty(QString::fromUtf8(c.chiave), QStringLiteral("?")), QString::fromUtf8(c.valore));
    EXPECT_TRUE(QDir(cartella.percorso()).entryList(QDir::Files).size() == 1); // no work file left
}

// A replaced line takes the caller's spelling of the key, so writing "a" turns "A=1" into "a=9",
// while the A of the other section keeps its 3. A new key goes after the last one of its section,
// before the blank line that separates it from the next. A missing section is added at the end,
// and the euro sign is stored as the single byte 0x80.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    clsIniScrittura,
    testing::Values(CasoScrittura{"FileNuovo",
                                  QByteArray(),
                                  "ParametriGenerali",
                                  "PrefissoCentralino",
                                  "0",
                                  "[ParametriGenerali]\r\nPrefissoCentralino=0\r\n"},
                    CasoScrittura{"ChiaveSostituita",
                                  "; note\r\n[ParametriGenerali]\r\nA=1\r\nB=2\r\n[Altro]\r\nA=3\r\n",
                                  "ParametriGenerali",
                                  "a",
                                  "9",
                                  "; note\r\n[ParametriGenerali]\r\na=9\r\nB=2\r\n[Altro]\r\nA=3\r\n"},
                    CasoScrittura{"ChiaveAggiuntaInFondoAllaSezione",
                                  "[ParametriGenerali]\r\nA=1\r\n\r\n[Altro]\r\nA=3\r\n",
                                  "ParametriGenerali",
                                  "B",
                                  "2",
                                  "[ParametriGenerali]\r\nA=1\r\nB=2\r\n\r\n[Altro]\r\nA=3\r\n"},
                    CasoScrittura{"SezioneAggiunta",
                                  "[Altro]\r\nA=3\r\n",
                                  "ParametriGenerali",
                                  "B",
                                  "€",
                                  "[Altro]\r\nA=3\r\n[ParametriGenerali]\r\nB=\x80\r\n"}),
    [](const auto &info) { return std::string(info.param.nome); });

// A file that exists but cannot be read must make SetValue fail. Treating it like a missing file
// would create it anew with one key and lose the rest.
TEST_F(clsIniTest, FileIlleggibileNonVieneSovrascritto)
{
    scrivi("[ParametriGenerali]\r\nA=1\r\n");
    QFile::setPermissions(percorso(), QFileDevice::Permissions());
    // Tries the permissions out first, because root can read the file regardless and the test
    // would then prove nothing.
    QFile prova(percorso());
    if (prova.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running as a user that reads any file (root)";
    clsIni i = ini();
    EXPECT_FALSE(i.SetValue(QStringLiteral("B"), QStringLiteral("2")));
    // Read access has to come back before the content can be compared.
    QFile::setPermissions(percorso(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(leggi(), QByteArray("[ParametriGenerali]\r\nA=1\r\n"));
}

TEST(TestoAnsi, CaratteriFuoriDalCodicePaginaDiventanoPuntoInterrogativo)
{
    // The expected bytes are split into two literals because a hexadecimal escape takes in all the
    // hex digits after it: written together, the b would become part of \x80. The Chinese
    // character has no place in the code page and becomes a question mark.
    EXPECT_EQ(TestoAnsi::codifica(QStringLiteral("a€b\u4e2dc")),
              QByteArray("a\x80"
                         "b?c"));
    EXPECT_EQ(TestoAnsi::decodifica("\x80\x92\xe0"), QStringLiteral("€’à"));
    // Both kinds of line ending separate lines, even when mixed, and the final one does not add an
    // empty line.
    EXPECT_EQ(TestoAnsi::righe("a\r\nb\nc\r\n"), QStringList({"a", "b", "c"}));
}

} // namespace
