/*
 * Checks packing and unpacking through cZip and cUnzip on real files in a temporary folder that
 * each test gets afresh. Archives made by cZip are listed or extracted with cUnzip, so the two
 * classes check each other. Where an archive needs entries with hostile paths or extreme
 * compression, the test builds it directly with libzip. The later tests look at what reached the
 * disk as well as at the result, because Unzip can report failure and still have written the good
 * entries.
 */
#include "mail/cUnzip.h"
#include "mail/cZip.h"

#include "support/FileProva.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

class ZipTest : public testing::Test
{
protected:
    void SetUp() override
    {
        scriviFile(percorso(QStringLiteral("dati/a.pdf")), "PDF A");
        scriviFile(percorso(QStringLiteral("dati/b.pdf")), QByteArray(5000, 'b'));
        scriviFile(percorso(QStringLiteral("dati/note.txt")), "note");
        scriviFile(percorso(QStringLiteral("dati/sotto/c.pdf")), "PDF C");
    }
    QString percorso(const QString &relativo) const { return cartella.filePath(relativo); }
    // Entries are numbered from 1. The folder and the name come back separately and are joined
    // here, with no leading slash for an entry without a folder.
    QStringList elenco(const QString &archivio)
    {
        cUnzip u;
        u.setZipFile(archivio);
        u.Directory();
        QStringList r;
        for (int i = 1; i <= u.FileCount(); ++i)
            r << (u.FileDirectory(i).isEmpty() ? u.fileName(i) : u.FileDirectory(i) + QLatin1Char('/') + u.fileName(i));
        return r;
    }
    QTemporaryDir cartella;
};

TEST_F(ZipTest, SpecificationsPickTheFilesAndFolderNamesFollowTheOption)
{
    struct Caso
    {
        const char *nome;
        bool cartelle;
        bool ricorsivo;
        QStringList attese;
    };
    // The entries follow the order of the specifications, which is why dati/sotto/c.pdf, found by
    // the recursive pattern, comes before dati/note.txt.
    const QList<Caso> casi{
        {"names only", false, false, {QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("note.txt")}},
        {"with folders, recursive",
         true,
         true,
         {QStringLiteral("dati/a.pdf"),
          QStringLiteral("dati/b.pdf"),
          QStringLiteral("dati/sotto/c.pdf"),
          QStringLiteral("dati/note.txt")}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        cZip z;
        // Both cases write to the same path. The second expected list holds no bare a.pdf, so Zip
        // has to replace an existing archive and not add to it.
        z.ZipFile = percorso(QStringLiteral("prova.zip"));
        z.BasePath = cartella.path();
        z.StoreFolderNames = c.cartelle;
        z.RecurseSubDirs = c.ricorsivo;
        z.AddFileSpec(QStringLiteral("dati/*.pdf"));
        z.AddFileSpec(QStringLiteral("dati/note.txt"));
        // A specification that matches no file is passed over: Success stays true and no progress
        // step is reported for it.
        z.AddFileSpec(QStringLiteral("dati/manca.txt"));
        QStringList progressi;
        z.Progress = [&progressi](int, const QString &m) { progressi << m; };
        z.Zip();
        ASSERT_TRUE(z.Success());
        EXPECT_EQ(elenco(z.ZipFile), c.attese);
        EXPECT_EQ(progressi.size(), c.attese.size());
    }
}

TEST_F(ZipTest, CommentsAndPasswordsNobodyGivesCancelTheArchive)
{
    cZip z;
    z.ZipFile = percorso(QStringLiteral("commento.zip"));
    z.AddFileSpec(percorso(QStringLiteral("dati/a.pdf")));
    // A comment is asked for but no handler supplies one, so Zip gives up and leaves no file
    // behind. The same happens below with Encrypt and a password.
    z.AddComment = true;
    z.Zip();
    EXPECT_FALSE(z.Success());
    EXPECT_FALSE(QFileInfo::exists(z.ZipFile));
    z.AddComment = false;
    z.Encrypt = true;
    z.Zip();
    EXPECT_FALSE(z.Success());
    z.Encrypt = false;
    z.Zip();
    ASSERT_TRUE(z.Success());
    // The path on disk served for packing. Delete works on the archive's entries, so the
    // specification is now the bare entry name.
    z.ClearFileSpecs();
    z.AddFileSpec(QStringLiteral("a.pdf"));
    z.AddComment = true;
    z.Zip();
    z.Delete(); // leaves Success as the last Zip made it
    EXPECT_FALSE(z.Success());
    EXPECT_TRUE(elenco(z.ZipFile).isEmpty());
}

TEST_F(ZipTest, UnzipExtractsTheSelectedEntriesInsideTheFolderOnly)
{
    cZip z;
    z.ZipFile = percorso(QStringLiteral("tre.zip"));
    z.BasePath = cartella.path();
    z.StoreFolderNames = true;
    z.AddFileSpec(QStringLiteral("dati/*.pdf"));
    z.RecurseSubDirs = true;
    z.Zip();
    ASSERT_TRUE(z.Success());

    cUnzip u;
    u.setZipFile(z.ZipFile);
    u.Directory();
    u.Directory();
    EXPECT_EQ(u.FileCount(), 6); // listing twice lists twice
    // Setting the archive again empties the listing, so the next Directory starts from zero and
    // gives 3 entries, not 9.
    u.setZipFile(z.ZipFile);
    u.Directory();
    ASSERT_EQ(u.FileCount(), 3);
    EXPECT_EQ(u.FileDirectory(3), QStringLiteral("dati/sotto"));
    EXPECT_EQ(u.fileName(3), QStringLiteral("c.pdf"));
    EXPECT_EQ(u.FileSize(2), 5000);
    EXPECT_LT(u.FilePackedSize(2), 5000);
    // The selection is kept by index on the listing, so it has to be made after Directory and
    // before Unzip.
    u.setFileSelected(1, false);
    u.setFileSelected(3, false);
    u.UnzipFolder = percorso(QStringLiteral("fuori"));
    ASSERT_TRUE(u.Unzip());
    // UseFolderNames is not set here, so dati/b.pdf lands directly in the target folder, which
    // Unzip creates itself.
    EXPECT_EQ(QDir(u.UnzipFolder).entryList(QDir::Files), QStringList{QStringLiteral("b.pdf")});
    EXPECT_EQ(leggiFile(u.UnzipFolder + QStringLiteral("/b.pdf")), QByteArray(5000, 'b'));
    // An existing file stays unless the prompt says otherwise.
    scriviFile(u.UnzipFolder + QStringLiteral("/b.pdf"), "mio");
    // Keeping the existing file counts as success, not as a failed extraction.
    ASSERT_TRUE(u.Unzip());
    EXPECT_EQ(leggiFile(u.UnzipFolder + QStringLiteral("/b.pdf")), QByteArray("mio"));
    // An answer of 0 lets the entry overwrite the file.
    u.OverwritePrompt = [](const QString &, int &risposta) { risposta = 0; };
    ASSERT_TRUE(u.Unzip());
    EXPECT_EQ(leggiFile(u.UnzipFolder + QStringLiteral("/b.pdf")), QByteArray(5000, 'b'));

    // An entry that climbs out of the folder is never written.
    const QString cattivo = percorso(QStringLiteral("cattivo.zip"));
    int errore = 0;
    zip_t *a = zip_open(cattivo.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    ASSERT_TRUE(a);
    // libzip reads a buffer source only when the archive is closed, so the data must live until
    // then. The last argument 0 of zip_source_buffer tells it not to free the buffer.
    static const char Dati[] = "x";
    zip_file_add(a, "../../fuga.txt", zip_source_buffer(a, Dati, 1, 0), 0);
    zip_file_add(a, "buono.txt", zip_source_buffer(a, Dati, 1, 0), 0);
    ASSERT_EQ(zip_close(a), 0);
    cUnzip v;
    v.setZipFile(cattivo);
    v.UseFolderNames = true;
    // Two levels down, ../../fuga.txt would land in the fixture's own folder, which is where the
    // check below looks. The refused entry makes Unzip return false, yet buono.txt is still
    // extracted.
    v.UnzipFolder = percorso(QStringLiteral("giu/giu"));
    EXPECT_FALSE(v.Unzip());
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("fuga.txt"))));
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("giu/giu/buono.txt"))));
}

TEST_F(ZipTest, AClimbingEntryAfterAGoodOneIsNeverWritten)
{
    // The good entry makes the folders first; the climbing ones that follow still stay out,
    // with folder names kept or dropped.
    static const char Dati[] = "x";
    const QString cattivo = percorso(QStringLiteral("dopo.zip"));
    int errore = 0;
    zip_t *a = zip_open(cattivo.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    ASSERT_TRUE(a);
    for (const char *nome : {"sotto/buono.txt",
                             "../fuga1.txt",
                             "sotto/../../fuga2.txt",
                             "sotto/../../../fuga3.txt",
                             "/tmp/../fuga4.txt",
                             "sotto/.."})
        ASSERT_GE(zip_file_add(a, nome, zip_source_buffer(a, Dati, 1, 0), ZIP_FL_ENC_UTF_8), 0) << nome;
    ASSERT_EQ(zip_close(a), 0);
    for (const bool cartelle : {true, false}) {
        SCOPED_TRACE(cartelle);
        QTemporaryDir radice;
        cUnzip v;
        v.setZipFile(cattivo);
        v.UseFolderNames = cartelle;
        // The nested a/b keeps the relative escapes visible: ../fuga1.txt would end in a, and
        // sotto/../../../fuga3.txt in the root that the iterator scans.
        v.UnzipFolder = radice.filePath(QStringLiteral("a/b"));
        EXPECT_FALSE(v.Unzip()); // "sotto/.." is refused either way
        QStringList scritti;
        QDirIterator it(radice.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            scritti << QDir(radice.path()).relativeFilePath(it.next());
        // QDirIterator promises no order, so the paths are sorted before the comparison.
        scritti.sort();
        // Without folder names each entry lands by its last name, inside the folder.
        EXPECT_EQ(scritti,
                  cartelle ? QStringList{QStringLiteral("a/b/sotto/buono.txt")}
                           : (QStringList{QStringLiteral("a/b/buono.txt"),
                                          QStringLiteral("a/b/fuga1.txt"),
                                          QStringLiteral("a/b/fuga2.txt"),
                                          QStringLiteral("a/b/fuga3.txt"),
                                          QStringLiteral("a/b/fuga4.txt")}));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/fuga4.txt")));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/fuga4.txt")));
    }
}

TEST_F(ZipTest, ExtractionStopsAtTheTotalSizeCap)
{
    // Two entries of 600 KB that pack into almost nothing.
    const QByteArray zeri(600 * 1024, '\0');
    const QString archivio = percorso(QStringLiteral("bomba.zip"));
    int errore = 0;
    zip_t *a = zip_open(archivio.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    ASSERT_TRUE(a);
    for (const char *nome : {"uno.bin", "due.bin"})
        ASSERT_GE(zip_file_add(a, nome, zip_source_buffer(a, zeri.constData(), zip_uint64_t(zeri.size()), 0), 0), 0);
    ASSERT_EQ(zip_close(a), 0);
    // Confirms the premise: 1,228,800 bytes of content sit in an archive below 10 KB, so its size
    // on disk says nothing about what comes out.
    ASSERT_LT(QFileInfo(archivio).size(), 10 * 1024);

    struct Caso
    {
        const char *nome;
        qint64 limite;
        bool test;
        bool riuscito;
        QStringList scritti;
    };
    // Each entry is 614,400 bytes. A cap of 1,048,576 lets the first through and is passed by the
    // second at 1,228,800; a cap of 102,400 is passed by the first alone. The names are expected
    // in sorted order, so due.bin precedes uno.bin.
    const QList<Caso> casi{
        {"under the cap", 2 * 1024 * 1024, false, true, {QStringLiteral("due.bin"), QStringLiteral("uno.bin")}},
        {"the second entry passes it", 1024 * 1024, false, false, {QStringLiteral("uno.bin")}},
        {"the first entry passes it", 100 * 1024, false, false, {}},
        {"a test run counts too", 1024 * 1024, true, false, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir fuori;
        cUnzip u;
        u.setZipFile(archivio);
        u.UnzipFolder = fuori.path();
        u.LimiteTotale = c.limite;
        u.TestZip = c.test;
        QStringList avanzamento;
        u.Progress = [&](int, const QString &m) { avanzamento << m.trimmed(); };
        EXPECT_EQ(u.Unzip(), c.riuscito);
        // Hidden files are listed too, so a partial file left under a dotted name would also show
        // up.
        EXPECT_EQ(QDir(fuori.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.scritti);
        for (const QString &f : c.scritti)
            EXPECT_EQ(leggiFile(fuori.filePath(f)), zeri);
        // Progress counts finished entries. The test run writes nothing, but its first entry still
        // fits under the cap and is reported once.
        EXPECT_EQ(avanzamento.size(), c.test ? 1 : c.scritti.size());
    }
}

} // namespace
