/*
 * Settings are kept in three places, and each is tested here: named rows of the "Riferimenti
 * standard" table, a key=value text file, and the print parameters stored through QSettings and
 * loaded into the session. The table tests run on both engines, with DbTest supplying the
 * connection and the recorder of warnings. The file tests compare raw bytes in a program folder of
 * their own. The session and the QSettings group outlive a test, so the tests that set the
 * workstation id or the print group clear them at the end.
 */
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

class RiferimentiTest : public DbTest
{};

TEST_P(RiferimentiTest, LetturaEScrittura)
{
    // QString's == takes a null string and an empty one as equal, so a comparison with QString()
    // shows that nothing was read, not which of the two came back.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Sconto fedelta attivo")), QString());
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("0")), QStringLiteral("0"));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("1")));
    // The name is trimmed for the search; names compare without regard to case.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("  Sconto fedelta attivo  "), QStringLiteral("0")),
              QStringLiteral("1"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("SCONTO FEDELTA ATTIVO")), QStringLiteral("1"));
    // Writing again edits the same row; the long value leaves the short one as it was.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Sconto fedelta attivo "), QStringLiteral("0")));
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("testo\nlungo")));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Sconto fedelta attivo")), QStringLiteral("0"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("x")),
              QStringLiteral("testo\nlungo"));
    // Three writes have been made, one of them with a trailing space in the name. A write that did
    // not trim would have left a second row here.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Riferimenti standard\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 1);
    // A row whose short value is Null reads as empty even with a default.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Solo memo"), QStringLiteral("m")));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Solo memo"), QStringLiteral("predefinito")), QString());
    // Here the row itself is missing, unlike "Solo memo" above, so the default is returned.
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Nessuno"), QStringLiteral("predefinito")),
              QStringLiteral("predefinito"));
    // Reading names that have no row is an ordinary case and raises no warning.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// Settings read beforehand answer as the store would, without a statement, and follow the
// writes made meanwhile.
TEST_P(RiferimentiTest, LettiPrimaRispondonoComeIlDeposito)
{
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Con valore"), QStringLiteral("1")));
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Solo memo"), QStringLiteral("m")));
    // Held in a local to the end of the test, so it is alive during the preload and all the reads
    // that follow.
    MemoriaLetture memoria(db);
    // The names differ from the stored ones in case and outer spaces, so the preload has to match
    // them as a single read does. "Nessuno" has no row: its absence must be remembered too, or
    // reading it below would cost a statement.
    PrecaricaRiferimenti(db, {QStringLiteral(" con VALORE "), QStringLiteral("Solo memo"), QStringLiteral("Nessuno")});
    // Taken after the preload, so that the preload's own statements are not counted.
    const quint64 prima = IstruzioniEseguite();
    struct Caso
    {
        const char *nome;
        const char *breve, *memo; // read with the defaults "p" and "q"
    };
    // A row that exists without the value asked for gives the empty text, while a row that does
    // not exist gives the default: "Con valore" has no memo and reads as "", not "q".
    for (const Caso &c : {Caso{"Con valore", "1", ""}, Caso{"SOLO MEMO", "", "m"}, Caso{"Nessuno", "p", "q"}}) {
        EXPECT_EQ(LeggiRiferimento(db, QString::fromUtf8(c.nome), QStringLiteral("p")), QString::fromUtf8(c.breve))
            << c.nome;
        EXPECT_EQ(LeggiRiferimentoMemo(db, QString::fromUtf8(c.nome), QStringLiteral("q")), QString::fromUtf8(c.memo))
            << c.nome;
    }
    EXPECT_EQ(IstruzioniEseguite(), prima);
    // The write has to replace the remembered absence, or the next read would still answer "p".
    // The memo goes from its default to empty, because the row now exists.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Nessuno"), QStringLiteral("x")));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("nessuno"), QStringLiteral("p")), QStringLiteral("x"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Nessuno"), QStringLiteral("q")), QString());
    // A name not read beforehand goes to the store.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Altro"), QStringLiteral("p")), QStringLiteral("p"));
    // One statement for the write and one for "Altro": the two reads of "Nessuno" after its write
    // were still answered from memory.
    EXPECT_EQ(IstruzioniEseguite(), prima + 2);
}

TEST_P(RiferimentiTest, ErroreDiScritturaAvvisa)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Riferimenti standard\"")));
    // The long-value write reports failure through its result alone. It runs before the
    // short-value write so that the empty list proves it silent, and the single warning counted
    // afterwards can come only from the short one.
    EXPECT_FALSE(ScriviRiferimentoMemo(db, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_FALSE(ScriviRiferimento(db, QStringLiteral("a"), QStringLiteral("b")));
    ASSERT_EQ(avvisi.voci.size(), 1);
    // Just the start is compared; the text after the line break is left open.
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito. Codice: 3376\n")));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Errore"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
    EXPECT_EQ(avvisi.beep_, 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RiferimentiTest);

TEST(NomiRiferimento, PerPostazione)
{
    Sessione::corrente().IdPostazione = QStringLiteral("PC01");
    EXPECT_EQ(NomeRiferimentoPostazione(QStringLiteral("Server SMTP")), QStringLiteral("PC01 - Server SMTP"));
    // Just the end of the name is checked, whatever stands before it.
    EXPECT_TRUE(NomeRiferimentoColonna(QStringLiteral("Ricerca Depositi"), 1)
                    .endsWith(QStringLiteral("-Ricerca Depositi-Colonna 1")));
    // The session is shared by the whole process, so an id left here would change the names built
    // by later tests.
    Sessione::corrente().IdPostazione.clear();
}

class FileChiavi : public testing::Test
{
protected:
    void scrivi(const QByteArray &contenuto) { scriviFile(file, contenuto); }
    QByteArray contenuto() const { return leggiFile(file); }

    // Must stay declared before file: members are initialised in declaration order, and file's
    // initialiser asks cartella for its path.
    CartellaProgramma cartella;
    QString file = cartella.percorso() + QStringLiteral("/Velograf.ini");
};

TEST_F(FileChiavi, Lettura)
{
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Margine superiore")), QString());
    // Written as raw bytes: the euro sign is the single byte 0x80, as in Windows-1252, and would
    // not be valid UTF-8.
    scrivi("[Sezione]\r\n; commento\r\nMARGINE SUPERIORE=  12 \r\n Margine "
           "sinistro=5\r\nDoppia=1\r\ndoppia=2\r\nEuro=\x80\r\n");
    // The key matches in any case and the value loses its outer spaces: "  12 " gives "12".
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Margine superiore")), QStringLiteral("12"));
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Margine superiore=")), QStringLiteral("12"));
    // The line in the file begins with a space, which counts as part of the key, so it does not
    // match.
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Margine sinistro")), QString());
    // Of two lines with the same key the last one answers.
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Doppia")), QStringLiteral("2"));
    EXPECT_EQ(GetKeyIni(file, QStringLiteral("Euro")), QStringLiteral("€"));
    EXPECT_EQ(GetKeyIni(file, QString()), QString());
    EXPECT_EQ(GetKeyIni(QString(), QStringLiteral("Doppia")), QString());
    EXPECT_EQ(FileVelograf(), file);
}

TEST_F(FileChiavi, Scrittura)
{
    // An empty key or an empty path is refused before anything is created on disk.
    EXPECT_FALSE(ScriviChiaveIni(file, QString(), QStringLiteral("1")));
    EXPECT_FALSE(ScriviChiaveIni(QString(), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(ScriviChiaveIni(file, QStringLiteral("Prima"), QStringLiteral("1")));
    EXPECT_EQ(contenuto(), QByteArray("Prima=1\r\n"));
    scrivi("[Sezione]\r\nPRIMA=1\r\n; nota\r\nSeconda=2\r\nprima=3\r\n");
    // Both lines with this key are changed, each keeping its own spelling, and the other lines
    // stay as they were. Changing just the first would leave GetKeyIni(), which answers with the
    // last, giving the old value.
    ASSERT_TRUE(ScriviChiaveIni(file, QStringLiteral("Prima"), QStringLiteral("€ 9")));
    EXPECT_EQ(contenuto(), QByteArray("[Sezione]\r\nPRIMA=\x80 9\r\n; nota\r\nSeconda=2\r\nprima=\x80 9\r\n"));
    // An unknown key is added at the end, and the "=" already in the name is not doubled.
    ASSERT_TRUE(ScriviChiaveIni(file, QStringLiteral("Terza="), QStringLiteral("3")));
    EXPECT_TRUE(contenuto().endsWith("Seconda=2\r\nprima=\x80 9\r\nTerza=3\r\n"));
    // No working file is left behind.
    EXPECT_EQ(QDir(cartella.percorso()).entryList(QDir::Files), QStringList{QStringLiteral("Velograf.ini")});
}

TEST_F(FileChiavi, FileIlleggibileNonVieneSostituito)
{
    scrivi("Chiave=1\r\n");
    // Writable but not readable: a writer that took the failed read for an empty file would
    // replace the content with the new key alone.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    QFile prova(file);
    if (prova.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(ScriviChiaveIni(file, QStringLiteral("Altra"), QStringLiteral("2")));
    // Reading rights come back first, or the content could not be compared.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(contenuto(), QByteArray("Chiave=1\r\n"));
}

TEST(ParametriStampa, PredefinitiValoriEValoriGuasti)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvella"), QStringLiteral("Corvella"));
    s.remove(QStringLiteral("Parametri Stampa"));
    s.sync();
    LeggiParametriStampa();
    // A reference to the shared session, so each later LeggiParametriStampa() shows through it.
    const Sessione &ss = Sessione::corrente();
    EXPECT_EQ(ss.stampa.FontNameStampa, QStringLiteral("Courier New"));
    EXPECT_EQ(ss.stampa.FontSizeStampa, 7);
    EXPECT_FALSE(ss.stampa.FontBoldStampa);
    EXPECT_FALSE(ss.stampa.FontItalicStampa);
    EXPECT_EQ(ss.stampa.RighePaginaStampa, 110);

    // All values but the italic flag differ from the defaults, so defaults loaded again by mistake
    // would be noticed.
    ScriviParametriStampa(QStringLiteral("Arial"), 9, true, false, 72);
    LeggiParametriStampa();
    EXPECT_EQ(ss.stampa.FontNameStampa, QStringLiteral("Arial"));
    EXPECT_EQ(ss.stampa.FontSizeStampa, 9);
    EXPECT_TRUE(ss.stampa.FontBoldStampa);
    EXPECT_FALSE(ss.stampa.FontItalicStampa);
    EXPECT_EQ(ss.stampa.RighePaginaStampa, 72);

    // A text that is no number and an empty one each fall back to their own default, 7 and 110,
    // not to 0 and not to the 9 and 72 loaded before.
    s.setValue(QStringLiteral("Parametri Stampa/FontSize"), QStringLiteral("grande"));
    s.setValue(QStringLiteral("Parametri Stampa/RighePagina"), QString());
    s.sync();
    LeggiParametriStampa();
    EXPECT_EQ(ss.stampa.FontSizeStampa, 7);
    EXPECT_EQ(ss.stampa.RighePaginaStampa, 110);
    // Leaves none of the test's values in the user's settings.
    s.remove(QStringLiteral("Parametri Stampa"));
}

} // namespace
