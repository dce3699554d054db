/*
 * Checks how the active company is found, set up and opened. AZIATTI.INI gives a code; for 001,
 * D_AZI/001PARAM.INI gives the parameters and 001ARCHI.MDB is the database looked for in the
 * folder they name. The results land in the shared session, which the fixture clears before and
 * after a test. With no AZIATTI.INI a sample company, DIM, is installed from the resources that
 * CORVELLA_RISORSE points to, so tests that do not want it point the variable at an empty folder.
 * Further tests cover writing the files, choosing the engine and the messages for what is missing.
 */
#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// cartella is the program folder that the tests fill and LeggiAziendaAttiva reads; avvisi records
// the messages shown on the way.
class AziendaAttivaTest : public testing::Test
{
protected:
    void SetUp() override { Sessione::corrente().azzeraAzienda(); }
    // The variable belongs to the process, not to the test: unless it is put back, a later test
    // that needs the sample would be sent to the empty folder, by then deleted.
    void TearDown() override
    {
        Sessione::corrente().azzeraAzienda();
        qputenv("CORVELLA_RISORSE", m_risorse);
    }

    // The resources without a sample database: nothing to install.
    void risorseVuote() { qputenv("CORVELLA_RISORSE", m_vuota.path().toUtf8()); }
    // A company 001 in ARCHIVI whose database is an empty file.
    void azienda001(const QByteArray &parametri)
    {
        cartella.scrivi(QStringLiteral("AZIATTI.INI"), "[Azienda Attiva]\r\n001\r\n");
        cartella.scrivi(QStringLiteral("D_AZI/001PARAM.INI"), parametri);
        cartella.scrivi(QStringLiteral("ARCHIVI/001ARCHI.MDB"), "x");
    }

    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    QTemporaryDir m_vuota;
    // Read while the fixture is built, before risorseVuote can change the variable.
    QByteArray m_risorse = qgetenv("CORVELLA_RISORSE");
};

TEST_F(AziendaAttivaTest, SenzaAziattiInstallaLEsempioESenzaMessaggi)
{
    // No AZIATTI.INI has been written, so no company is active, and the sample is put in place
    // without a word to the user.
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaNessunaAttiva);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_TRUE(QFile::exists(cartella.percorso(QStringLiteral("ARCHIVI/DIMARCHI.MDB"))));
    // The file is made of pairs of lines, a heading and its value, each ended by CR LF. An empty
    // value keeps its line, as for the common archives and the password, and the type has a blank
    // on each side.
    const QByteArray atteso = "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n"
                              + cartella.percorso(QStringLiteral("ARCHIVI")).toUtf8() + "\r\n[Nodo ID]\r\n"
                              + NomeComputer().toUpper().toUtf8()
                              + "\r\n[Tipo database]\r\n 0 \r\n[User database]\r\nadmin\r\n"
                                "[Password database]\r\n\r\n";
    EXPECT_EQ(cartella.leggi(QStringLiteral("D_AZI/DIMPARAM.INI")), atteso);
}

TEST_F(AziendaAttivaTest, ParametriDellEsempioRiscrittiFinchéManca)
{
    // With nothing to install, DIMARCHI.MDB stays absent and the parameters are written anew at
    // the next read, so the edit made here is lost.
    risorseVuote();
    (void) LeggiAziendaAttiva();
    ASSERT_TRUE(QFile::exists(cartella.percorso(QStringLiteral("D_AZI/DIMPARAM.INI"))));
    cartella.scrivi(QStringLiteral("D_AZI/DIMPARAM.INI"), "cambiato");
    (void) LeggiAziendaAttiva();
    EXPECT_NE(cartella.leggi(QStringLiteral("D_AZI/DIMPARAM.INI")), QByteArray("cambiato"));

    // Once a database file is in place, whatever it contains, the same edit survives the read.
    cartella.scrivi(QStringLiteral("ARCHIVI/DIMARCHI.MDB"), "x");
    cartella.scrivi(QStringLiteral("D_AZI/DIMPARAM.INI"), "cambiato");
    (void) LeggiAziendaAttiva();
    EXPECT_EQ(cartella.leggi(QStringLiteral("D_AZI/DIMPARAM.INI")), QByteArray("cambiato"));
}

TEST_F(AziendaAttivaTest, CodiceMinuscoloEFileConMaiuscoleDiverse)
{
    risorseVuote();
    // Both file names differ in case from AZIATTI.INI and 001PARAM.INI and must be found all the
    // same, on a file system that tells them apart too.
    cartella.scrivi(QStringLiteral("aziatti.ini"), "[Azienda Attiva]\r\n 001 \r\n");
    cartella.scrivi(QStringLiteral("D_AZI/001param.ini"),
                    "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n  "
                        + cartella.percorso(QStringLiteral("Dati")).toUtf8()
                        + "  \r\n[Nodo ID]\r\n pc3 \r\n[Tipo database]\r\n 0 \r\n[User database]\r\nadmin\r\n[Password "
                          "database]\r\n"
                        + CodificaPassword(QStringLiteral("abc")).toUtf8() + "\r\n");
    cartella.scrivi(QStringLiteral("Dati/001ARCHI.MDB"), "x");
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaLetta) << avvisi.testi().join(u'|').toStdString();
    const Sessione &s = Sessione::corrente();
    EXPECT_EQ(s.CodiceAziendaAttiva, QStringLiteral("001"));
    // Trimming differs by field. The archive folder and the type stay in the session with their
    // blanks, while the database path is built from the trimmed folder and " pc3 " becomes PC3.
    // The password comes out decoded.
    EXPECT_EQ(s.PathArchiviAzienda,
              QStringLiteral("  ") + cartella.percorso(QStringLiteral("Dati")) + QStringLiteral("  "));
    EXPECT_EQ(s.PathDatabaseAzienda, cartella.percorso(QStringLiteral("Dati/001ARCHI.MDB")));
    EXPECT_EQ(s.IdPostazione, QStringLiteral("PC3"));
    EXPECT_EQ(s.TipoDatabase, QStringLiteral(" 0 "));
    EXPECT_EQ(s.PasswordDatabase, QStringLiteral("abc"));
}

TEST_F(AziendaAttivaTest, FileParametriTroncatoLasciaIValoriPrecedenti)
{
    risorseVuote();
    Sessione &s = Sessione::corrente();
    s.IdPostazione = QStringLiteral("PRIMA");
    s.PasswordDatabase = QStringLiteral("vecchia");
    // The file stops after the archive folder. That much is applied, and the fields it does not
    // reach, here the node and the password, keep what the session had.
    azienda001("[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n" + cartella.percorso(QStringLiteral("ARCHIVI")).toUtf8()
               + "\r\n");
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaLetta);
    EXPECT_EQ(s.PathDatabaseAzienda, cartella.percorso(QStringLiteral("ARCHIVI/001ARCHI.MDB")));
    EXPECT_EQ(s.IdPostazione, QStringLiteral("PRIMA"));
    EXPECT_EQ(s.PasswordDatabase, QStringLiteral("vecchia"));
}

TEST_F(AziendaAttivaTest, AziattiDiUnaRigaLasciaIlCodicePrecedente)
{
    risorseVuote();
    cartella.scrivi(QStringLiteral("AZIATTI.INI"), "[Azienda Attiva]\r\n");
    // The heading has no line after it, so the code set here stays in force and the read goes on
    // with DIM.
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("DIM");
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaErrore); // DIM's database is not there
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("DIM"));
}

// One way for the read to fail: prepara receives the program folder and builds the situation in
// it, and beep is the number of beeps expected, 0 for the missing folder and 1 for the others.
struct CasoErrore
{
    const char *nome;
    std::function<void(const QString &cartella)> prepara;
    QString testo; // %1: the program folder
    int beep;
};

class AziendaAttivaErrori : public AziendaAttivaTest, public testing::WithParamInterface<CasoErrore>
{};

TEST_P(AziendaAttivaErrori, MessaggioERisultatoZero)
{
    risorseVuote();
    GetParam().prepara(cartella.percorso());
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaErrore);
    // A failed read gives one message and no more; the texts gathered are printed if the count is
    // wrong.
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(avvisi.voci[0].testo, GetParam().testo.arg(cartella.percorso()));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione ParametriAziendaAttiva"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
    EXPECT_EQ(avvisi.beep_, GetParam().beep);
}

// The lambda at the end names each case after its nome, which must therefore be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    AziendaAttivaErrori,
    testing::Values(CasoErrore{"CartellaDAziAssente",
                               [](const QString &c) {
                                   scriviFile(c + QStringLiteral("/AZIATTI.INI"), "[Azienda Attiva]\r\n001\r\n");
                                   // A plain file takes the name, so the folder is missing and
                                   // cannot be created either.
                                   scriviFile(c + QStringLiteral("/D_AZI"), "un file, non una cartella");
                               },
                               QStringLiteral("Directory %1/D_AZI assente."),
                               0},
                    CasoErrore{"FileParametriAssente",
                               [](const QString &c) {
                                   scriviFile(c + QStringLiteral("/AZIATTI.INI"), "[Azienda Attiva]\r\n002\r\n");
                               },
                               QStringLiteral("File %1/D_AZI/002PARAM.INI non trovato."),
                               1},
                    CasoErrore{"DatabaseAssente",
                               [](const QString &c) {
                                   scriviFile(c + QStringLiteral("/AZIATTI.INI"), "[Azienda Attiva]\r\n003\r\n");
                                   // The parameters are good as far as the archive folder, but no
                                   // 003ARCHI.MDB is in it, so the read fails at the last step.
                                   scriviFile(c + QStringLiteral("/D_AZI/003PARAM.INI"),
                                              "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n" + c.toUtf8()
                                                  + "/ARCHIVI\r\n");
                               },
                               QStringLiteral("File %1/ARCHIVI/003ARCHI.MDB non trovato o non accessibile"),
                               1},
                    CasoErrore{"CodiceCheEsceDaDAzi",
                               [](const QString &c) {
                                   // The code is checked before a path is made of it: D_AZI and
                                   // XPARAM.INI both exist, so D_AZI/../XPARAM.INI would be found,
                                   // and still the message is about the code, by then in upper
                                   // case.
                                   scriviFile(c + QStringLiteral("/AZIATTI.INI"), "[Azienda Attiva]\r\n../x\r\n");
                                   QDir().mkpath(c + QStringLiteral("/D_AZI"));
                                   scriviFile(c + QStringLiteral("/XPARAM.INI"), "[Archivi comuni]\r\n\r\n");
                               },
                               QStringLiteral("Codice azienda \"../X\" non valido nel file %1/AZIATTI.INI."),
                               1}),
    [](const auto &info) { return std::string(info.param.nome); });

// Whatever stands where the sample database goes is the user's: never replaced, its mode kept.
struct CasoPostoOccupato
{
    const char *nome;
    bool cartella;                 // a folder in place of the file
    QFileDevice::Permissions modo; // of the file
};

class PostoOccupato : public AziendaAttivaTest, public testing::WithParamInterface<CasoPostoOccupato>
{};

TEST_P(PostoOccupato, LEsempioNonSostituisceNulla)
{
    // risorseVuote is not called here, so there is a sample to install and the occupied name is
    // what holds it back.
    const QString db = cartella.percorso(QStringLiteral("ARCHIVI/DIMARCHI.MDB"));
    if (GetParam().cartella) {
        ASSERT_TRUE(QDir().mkpath(db));
    } else {
        cartella.scrivi(QStringLiteral("ARCHIVI/DIMARCHI.MDB"), "dati dell'utente");
        // The empty set of permissions makes a file that even its owner cannot open.
        ASSERT_TRUE(QFile::setPermissions(db, GetParam().modo));
    }
    // Read back from the disk and not taken from the parameter: the folder case has no mode of its
    // own, and the system may report more flags than were set.
    const QFileDevice::Permissions prima = QFileInfo(db).permissions();
    const bool leggibile = EsisteFileApribile(db); // root reads a file of mode 000

    EXPECT_EQ(LeggiAziendaAttiva(), AziendaNessunaAttiva);

    EXPECT_EQ(QFileInfo(db).permissions(), prima);
    if (!GetParam().cartella) {
        // The owner's rights are restored after the mode has been compared, because the content
        // could not be read otherwise.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(cartella.leggi(QStringLiteral("ARCHIVI/DIMARCHI.MDB")), "dati dell'utente");
    }
    // With the sample not installed, its parameters must not appear either.
    EXPECT_FALSE(QFile::exists(cartella.percorso(QStringLiteral("D_AZI/DIMPARAM.INI"))));
    // What is expected follows from the access found before the call: silence if the place could
    // be opened, otherwise one notice that names the file.
    if (leggibile) {
        EXPECT_TRUE(avvisi.voci.isEmpty());
    } else {
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci[0].testo,
                  QStringLiteral("Il file ") + db
                      + QStringLiteral(" esiste ma non è accessibile: l'azienda di esempio non viene installata."));
    }
}

INSTANTIATE_TEST_SUITE_P(Casi,
                         PostoOccupato,
                         testing::Values(CasoPostoOccupato{"Cartella", true, {}},
                                         CasoPostoOccupato{"FileSenzaPermessi", false, {}},
                                         CasoPostoOccupato{"FileLeggibile", false, QFile::ReadOwner}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST(CodiceAzienda, LettereECifre)
{
    // One to three ASCII letters or digits, in either case: 0011 is one too long and À1 has a
    // letter outside ASCII.
    for (const char *buono : {"001", "DIM", "a1", "Z"})
        EXPECT_TRUE(IsCodiceAziendaValido(QString::fromUtf8(buono))) << buono;
    for (const char *cattivo : {"", "../X", "0011", "A B", "À1", "/", "A.1"})
        EXPECT_FALSE(IsCodiceAziendaValido(QString::fromUtf8(cattivo))) << cattivo;
}

TEST_F(AziendaAttivaTest, DatabaseAssenteSvuotaIlPercorso)
{
    risorseVuote();
    cartella.scrivi(QStringLiteral("AZIATTI.INI"), "[Azienda Attiva]\r\n003\r\n");
    cartella.scrivi(QStringLiteral("D_AZI/003PARAM.INI"),
                    "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n/non/esiste\r\n");
    // The parameters name a folder that is not there. The session must end with an empty database
    // path, so that later code does not take it for a database that was found.
    EXPECT_EQ(LeggiAziendaAttiva(), AziendaErrore);
    EXPECT_TRUE(Sessione::corrente().PathDatabaseAzienda.isEmpty());
}

TEST_F(AziendaAttivaTest, ScriviParametriAziendaEStoreAziendaAttiva)
{
    // The values are tidied on the way: the blanks around the folder go, pc3 becomes PC3, and the
    // number 0 is written with a blank on each side.
    ASSERT_TRUE(ScriviParametriAzienda(QStringLiteral("002"),
                                       QString(),
                                       QStringLiteral(" /Dati/Ditta "),
                                       QStringLiteral("pc3"),
                                       0,
                                       QStringLiteral("admin"),
                                       QString()));
    EXPECT_EQ(cartella.leggi(QStringLiteral("D_AZI/002PARAM.INI")),
              QByteArray("[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n/Dati/Ditta\r\n[Nodo ID]\r\nPC3\r\n"
                         "[Tipo database]\r\n 0 \r\n[User database]\r\nadmin\r\n[Password database]\r\n\r\n"));
    // A type handed over as text is written unchanged; the password is stored encoded.
    ASSERT_TRUE(ScriviParametriAzienda(QStringLiteral("003"),
                                       QString(),
                                       QStringLiteral("host=db1"),
                                       QStringLiteral("pc3"),
                                       QStringLiteral("1"),
                                       QStringLiteral("mario"),
                                       QStringLiteral("abc")));
    // Headings and values alternate, so the values have odd positions counting from 0: 3 is the
    // company's archive, 5 the node, 7 the type, 9 the user and 11 the password.
    const QStringList righe = TestoAnsi::righe(cartella.leggi(QStringLiteral("D_AZI/003PARAM.INI")));
    EXPECT_EQ(righe[7], QStringLiteral("1"));
    EXPECT_EQ(righe[11], CodificaPassword(QStringLiteral("abc")));
    // Searches the whole file, so that the plain password cannot turn up on another line.
    EXPECT_FALSE(righe.join(u'\n').contains(QStringLiteral("abc")));
    // The file gives the password back to whoever reads it: the owner alone may, also when
    // it replaces a file that others could read.
    const QFileDevice::Permissions soloProprietario = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                      | QFile::WriteUser;
    // Qt reports the rights of the owner and of the current user as separate flags, hence both
    // pairs in soloProprietario.
    EXPECT_EQ(QFileInfo(cartella.percorso(QStringLiteral("D_AZI/003PARAM.INI"))).permissions(), soloProprietario);
    // The existing file is opened to others first, so that the rewrite has a right to take away.
    ASSERT_TRUE(QFile::setPermissions(cartella.percorso(QStringLiteral("D_AZI/002PARAM.INI")),
                                      soloProprietario | QFile::ReadOther));
    ASSERT_TRUE(ScriviParametriAzienda(QStringLiteral("002"), {}, {}, {}, 0, {}, QStringLiteral("abc")));
    EXPECT_EQ(QFileInfo(cartella.percorso(QStringLiteral("D_AZI/002PARAM.INI"))).permissions(), soloProprietario);
    // A password the stored form cannot carry is refused, and the old file kept.
    EXPECT_FALSE(ScriviParametriAzienda(QStringLiteral("003"),
                                        QString(),
                                        QStringLiteral("host=db1"),
                                        QStringLiteral("pc3"),
                                        1,
                                        QStringLiteral("mario"),
                                        QString(50, u'x')));
    // Compared with the lines read before the refused call, which must all be as they were.
    EXPECT_EQ(TestoAnsi::righe(cartella.leggi(QStringLiteral("D_AZI/003PARAM.INI"))), righe);

    // The code comes from the session and is written under its heading, the form
    // LeggiAziendaAttiva reads back.
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("002");
    StoreAziendaAttiva();
    EXPECT_EQ(cartella.leggi(QStringLiteral("AZIATTI.INI")), QByteArray("[Azienda Attiva]\r\n002\r\n"));
}

TEST(ConnessioneAzienda, TipoDatabaseSceglieIlMotore)
{
    // Type 0, accepted with its blanks, means a SQLite file. The folder already ends with a slash
    // and the path still has a single one: /dati/001ARCHI.MDB.
    const ParametriConnessione s = ConnessioneAzienda(QStringLiteral("001"),
                                                      QStringLiteral("/dati/"),
                                                      QStringLiteral(" 0 "),
                                                      QStringLiteral("admin"),
                                                      QStringLiteral("pw"));
    EXPECT_EQ(s.motore, MotoreDb::Sqlite);
    EXPECT_EQ(s.percorso, QStringLiteral("/dati/001ARCHI.MDB"));
    // Type 1 means PostgreSQL. The folder argument is then connection text, trimmed, and the
    // database name is the code in lower case, ABC giving abc; PercorsoDatabaseAzienda adds it at
    // the end as dbname.
    const ParametriConnessione p = ConnessioneAzienda(QStringLiteral("ABC"),
                                                      QStringLiteral(" host=srv port=5433 "),
                                                      QStringLiteral(" 1 "),
                                                      QStringLiteral("mario"),
                                                      QStringLiteral("pw"));
    EXPECT_EQ(p.motore, MotoreDb::Postgres);
    EXPECT_EQ(p.percorso, QStringLiteral("host=srv port=5433"));
    EXPECT_EQ(p.database, QStringLiteral("abc"));
    EXPECT_EQ(p.utente, QStringLiteral("mario"));
    EXPECT_EQ(p.password, QStringLiteral("pw"));
    EXPECT_EQ(PercorsoDatabaseAzienda(p), QStringLiteral("host=srv port=5433 dbname=abc"));
    // The connection text may name the database itself.
    const ParametriConnessione d = ConnessioneAzienda(QStringLiteral("ABC"),
                                                      QStringLiteral("host=srv dbname=ditta"),
                                                      QStringLiteral("1"),
                                                      QString(),
                                                      QString());
    // The name in the text wins over the code, ditta and not abc, and dbname appears once in the
    // result.
    EXPECT_EQ(d.database, QStringLiteral("ditta"));
    EXPECT_EQ(PercorsoDatabaseAzienda(d), QStringLiteral("host=srv dbname=ditta"));
    // A password in the connection text never reaches the text shown and recorded.
    EXPECT_EQ(PercorsoDatabaseAzienda(ConnessioneAzienda(QStringLiteral("ABC"),
                                                         QStringLiteral("host=srv password=x user=u"),
                                                         QStringLiteral("1"),
                                                         QString(),
                                                         QString())),
              QStringLiteral("host=srv user=u dbname=abc"));
}

TEST_F(AziendaAttivaTest, ApriDatabaseAziendaMancanteLoDice)
{
    Sessione &s = Sessione::corrente();
    // The session is filled by hand, without LeggiAziendaAttiva, so that the missing file is met
    // at the moment of opening.
    s.CodiceAziendaAttiva = QStringLiteral("009");
    s.PathArchiviAzienda = cartella.percorso(QStringLiteral("ARCHIVI"));
    s.TipoDatabase = QStringLiteral(" 0 ");
    EXPECT_FALSE(ApriDatabaseAzienda(true));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Errore non gestito. Codice: 3024")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Corvella"));
    // SQLite by default creates a missing file when it opens it for writing, so this check
    // matters: a wrong path has to end in a message, not in a new empty database.
    EXPECT_FALSE(QFile::exists(cartella.percorso(QStringLiteral("ARCHIVI/009ARCHI.MDB"))));
}

} // namespace
