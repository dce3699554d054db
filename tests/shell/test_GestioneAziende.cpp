/*
 * Takes companies through their whole life on real files and databases: listing, creating,
 * duplicating, deleting and transferring. A company here is a parameter file in D_AZI, a database
 * and possibly a logo, so the tests prepare these under cartella(), call GestioneAziende and then
 * check the rows, the files left and the messages. The active company is shared state, held in
 * Sessione::corrente() and in AZIATTI.INI, and several tests check both after success and after
 * failure. Where SQLite and Postgres differ, GetParam() chooses the paths or skips the test.
 */
#include "core/AziendaAttiva.h"
#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "shell/ConversioneArchivi.h"
#include "core/db/CreazioneDatabase.h"
#include "core/Ambiente.h"
#include "shell/GestioneAziende.h"
#include "SupportoAziende.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

TEST_P(GestioneAziendeTest, UnaRigaPerFileParametri)
{
    // The spaces around the name are there to be trimmed: the row must read \"001 - Rossi
    // Forniture S.r.l.\".
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                          {QStringLiteral("  Rossi Forniture S.r.l. ")}));
    const QString d = cartella() + QStringLiteral("/D_AZI/");
    scriviFile(d + QStringLiteral("001PARAM.INI"), fileParametri(archiviFixture(), tipo()));
    scriviFile(d + QStringLiteral("002PARAM.INI"), fileParametri(QStringLiteral("/non/esiste"), 0));
    // Two things at once: a lower-case file name must still be found, and a folder that exists
    // without a database gets another row text than the missing folder of 002.
    scriviFile(d + QStringLiteral("003param.ini"), fileParametri(cartella() + QStringLiteral("/VUOTA"), 0));
    QDir().mkpath(cartella() + QStringLiteral("/VUOTA"));
    scriviFile(d + QStringLiteral("005PARAM.INI"), QByteArray());
    // A company whose table has no row.
    ParametriConnessione p4 = nuovaAzienda(QStringLiteral("004"));
    // For SQLite the archive is a folder; for Postgres it is a connection text that ends with the
    // database name.
    const QString archivi4 = GetParam() == MotoreDb::Sqlite ? cartella() + QStringLiteral("/ARCHIVI")
                                                            : p4.percorso + QStringLiteral(" dbname=") + p4.database;
    scriviFile(d + QStringLiteral("004PARAM.INI"), fileParametri(archivi4, tipo()));

    // Five parameter files give four rows, in order of code although 004 was written last. The
    // empty 005 gives a message but no row, while 004 gives a row but no message.
    const QStringList righe = GestioneAziende::ElencoAziende(QStringLiteral("Aziende"));
    EXPECT_EQ(righe,
              QStringList({QStringLiteral("001 - Rossi Forniture S.r.l."),
                           QStringLiteral("002 - Path azienda non disponibile"),
                           QStringLiteral("003 - Archivi assenti o non dispon."),
                           QStringLiteral("004 - Azienda non installata")}));
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Impossibile trovare o accedere alla directory: /non/esiste"),
                           QStringLiteral("Impossibile trovare o accedere al file archivi: ") + cartella()
                               + QStringLiteral("/VUOTA/003ARCHI.MDB"),
                           QStringLiteral("Attenzione, il file ") + cartella()
                               + QStringLiteral("/D_AZI/005PARAM.INI non e' valido.")}));
    for (const auto &v : avvisi.voci)
        EXPECT_EQ(v.titolo, QStringLiteral("Aziende"));

    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("003");
    // The result is a zero-based index into the rows: 003 is the third, so 2. A code not in the
    // list falls back to the first row, 0, and an empty list gives -1.
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva(righe), 2);
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("XYZ");
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva(righe), 0);
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva({}), -1);
    // Clears the made-up code from the session, which other tests in the process share.
    Sessione::corrente().azzeraAzienda();
}

TEST_P(GestioneAziendeTest, PasswordMemorizzataErrataNonApreIlDatabase)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "on a server the password belongs to the login, tested with the password procedures";
    // The fixture's own connection is closed first, so it is not holding the file while the
    // password is changed.
    db.chiudi();
    ASSERT_TRUE(ImpostaPasswordDB(parametri(), QString(), QStringLiteral("giusta")));
    // A wrong password gives the same row as a missing database, so the list itself does not tell
    // the two apart.
    EXPECT_EQ(GestioneAziende::RigaAzienda(QStringLiteral("001"),
                                           archiviFixture(),
                                           QStringLiteral("0"),
                                           QString(),
                                           QStringLiteral("sbagliata"),
                                           QStringLiteral("Aziende")),
              QStringLiteral("001 - Archivi assenti o non dispon."));
    // Only the password differs from the call above. Now the database opens, and the row changes
    // because its company table is empty.
    EXPECT_EQ(GestioneAziende::RigaAzienda(QStringLiteral("001"),
                                           archiviFixture(),
                                           QStringLiteral("0"),
                                           QString(),
                                           QStringLiteral("giusta"),
                                           QStringLiteral("Aziende")),
              QStringLiteral("001 - Azienda non installata"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GestioneAziendeTest);

// A company from the template and one from another company: each becomes the active company
// at once, open, written in D_AZI and AZIATTI.INI and recorded as aligned with the template.
TEST_P(AziendaAttivaTest, CreaDalTemplateEDaUnAltraAzienda)
{
    struct Caso
    {
        const char *codice;
        QString modello;
        QString ragioneSociale;
    };
    // The model is named differently on each engine: by the path of the database file on SQLite,
    // by the company code on Postgres.
    const QString modello001 = GetParam() == MotoreDb::Sqlite ? parametri().percorso : QStringLiteral("001");
    // The expected name tells where the data came from: the template has no company row, which
    // ragioneSociale() reports with the bracketed text, while a copy of 001 carries its name. When
    // NUB is made, NUA is the active company, so its model is not the open database.
    const Caso casi[] = {
        {"NUA", Ambiente::percorsoTemplate(), QStringLiteral("<nessuna riga>")},
        {"NUB", modello001, QStringLiteral("Rossi Forniture")},
    };
    for (const Caso &c : casi) {
        GestioneAziende::DatiAzienda d;
        // Passed in lower case but expected in capitals afterwards: \"nua\" has to become \"NUA\"
        // in the session, in AZIATTI.INI and in the parameter file name.
        d.codice = QString::fromLatin1(c.codice).toLower();
        d.archiviAzienda = archiviNuova(d.codice) + (GetParam() == MotoreDb::Sqlite ? QStringLiteral("/") : QString());
        d.idPostazione = QStringLiteral("PC1");
        d.tipoDatabase = tipo();
        d.modello = c.modello;
        ASSERT_EQ(GestioneAziende::CreaAzienda(d, nessunaPassword(), QStringLiteral("Creazione nuova azienda")),
                  GestioneAziende::EsitoOperazione::Fatta)
            << c.codice << avvisi.testi().join(u'|').toStdString();
        Sessione &s = Sessione::corrente();
        EXPECT_EQ(s.CodiceAziendaAttiva, QString::fromLatin1(c.codice));
        ASSERT_TRUE(s.database().aperto());
        EXPECT_EQ(ragioneSociale(s.database()), c.ragioneSociale) << c.codice;
        // The whole file is compared: the section line and the code, each ended by CR LF.
        EXPECT_EQ(leggiFile(cartella() + QStringLiteral("/AZIATTI.INI")),
                  QByteArray("[Azienda Attiva]\r\n") + c.codice + "\r\n");
        FileParametriAzienda p;
        ASSERT_TRUE(LeggiFileParametri(PercorsoFileParametri(QString::fromLatin1(c.codice)), &p));
        // The folder is kept without its final slash.
        EXPECT_FALSE(p.archiviAzienda.endsWith(u'/'));
        // On SQLite d went in with a final slash, so this equality also shows that CreaAzienda
        // removes it from the caller's structure and not just from the file.
        EXPECT_EQ(p.archiviAzienda, d.archiviAzienda);
        EXPECT_FALSE(VersioneRegistrata(s.PathDatabaseAzienda).isEmpty());
    }
    // The template was only read: still in its rollback journal mode (header bytes 18-19), where
    // an open for writing would have left it in WAL mode for every later reader.
    EXPECT_EQ(leggiFile(Ambiente::percorsoTemplate()).mid(18, 2), QByteArray("\x01\x01", 2));
    // A company made from another's database is upgraded, which offers its report; nothing else.
    for (const auto &v : avvisi.voci)
        EXPECT_EQ(v.testo,
                  QStringLiteral("Operazione di riallineamento degli archivi completata, si desidera visualizzare il "
                                 "report delle operazioni eseguite?"));
}

// A database already there under the new code is kept: the user is told and the company
// points at it.
TEST_P(AziendaAttivaTest, ArchivioGiaEsistenteVieneUsato)
{
    const ParametriConnessione esistente = nuovaAzienda(QStringLiteral("NUH"));
    {
        // The inner block ends this connection before CreaAzienda works on the same database.
        DatabaseAzienda d;
        ASSERT_TRUE(d.apri(esistente));
        // This name marks the existing database. Reading it back at the end shows that its content
        // was kept and not replaced by a new copy.
        ASSERT_TRUE(d.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                             {QStringLiteral("Già qui")}));
    }
    GestioneAziende::DatiAzienda d;
    d.codice = QStringLiteral("NUH");
    d.archiviAzienda = GetParam() == MotoreDb::Sqlite
                           ? cartella() + QStringLiteral("/ARCHIVI")
                           : esistente.percorso + QStringLiteral(" dbname=") + esistente.database;
    d.idPostazione = QStringLiteral("PC1");
    d.tipoDatabase = tipo();
    ASSERT_EQ(GestioneAziende::CreaAzienda(d, nessunaPassword(), QStringLiteral("Creazione nuova azienda")),
              GestioneAziende::EsitoOperazione::Fatta)
        << avvisi.testi().join(u'|').toStdString();
    // The existing database is upgraded, which offers its report.
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("Operazione di riallineamento degli archivi completata, si desidera visualizzare il "
                             "report delle operazioni eseguite?"));
    // Only the start and the end of the text are compared, so whatever names the archive between
    // them may vary.
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("L'archivio azienda ")));
    EXPECT_TRUE(
        avvisi.voci[0].testo.endsWith(QStringLiteral(" è già esistente,\nAggiornato il riferimento ad esso.\n\n"
                                                     "(Cancellare il file manualmente per forzarne la ricreazione)")));
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("NUH"));
    EXPECT_EQ(ragioneSociale(Sessione::corrente().database()), QStringLiteral("Già qui"));
}

// A model that is no database: the creation stops with the reason, leaves nothing behind and
// the previous company stays the active one, open.
TEST_P(AziendaAttivaTest, CreazioneFallitaLasciaApertaLaPrecedente)
{
    scriviFile(cartella() + QStringLiteral("/MODELLO.MDB"), "non un archivio");
    GestioneAziende::DatiAzienda d;
    d.codice = QStringLiteral("NUC");
    d.archiviAzienda = archiviNuova(d.codice);
    d.idPostazione = QStringLiteral("PC1");
    d.tipoDatabase = tipo();
    // The file exists but holds plain text, so the creation cannot fail merely because the model
    // is missing.
    d.modello = cartella() + QStringLiteral("/MODELLO.MDB");
    EXPECT_EQ(GestioneAziende::CreaAzienda(d, nessunaPassword(), QStringLiteral("Creazione nuova azienda")),
              GestioneAziende::EsitoOperazione::NonFatta);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Impossibile creare l'azienda NUC:\n")));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Creazione nuova azienda"));
    Sessione &s = Sessione::corrente();
    EXPECT_EQ(s.CodiceAziendaAttiva, QStringLiteral("001"));
    ASSERT_TRUE(s.database().aperto());
    EXPECT_EQ(ragioneSociale(s.database()), QStringLiteral("Rossi Forniture"));
    // A parameter file left behind would make the failed company appear in the list and its code
    // count as taken.
    EXPECT_FALSE(QFile::exists(PercorsoFileParametri(QStringLiteral("NUC"))));
    EXPECT_EQ(leggiFile(cartella() + QStringLiteral("/AZIATTI.INI")), QByteArray("[Azienda Attiva]\r\n001\r\n"));
    // The connection is rebuilt from d, the same location the creation was given, because no
    // parameter file remains to read it from.
    EXPECT_FALSE(EsisteDatabaseAzienda(
        ConnessioneAzienda(QStringLiteral("NUC"), d.archiviAzienda, QString::number(tipo()), QString(), QString())));
}

// Duplication copies database and logo under the new code and opens the copy; a code already
// in use and a copy that already exists stop it with the previous company open again.
TEST_P(AziendaAttivaTest, DuplicaLAziendaEFermaICodiciOccupati)
{
    scriviFile(cartella() + QStringLiteral("/001logo.img"), "logo");
    // A parameter file alone is enough to make a code taken; Q7E has no database in this test.
    scriviFile(PercorsoFileParametri(QStringLiteral("Q7E")), fileParametri(QStringLiteral("/tmp"), 0));
    EXPECT_EQ(GestioneAziende::DuplicaAzienda(QStringLiteral("001"), QStringLiteral("Q7E"), QStringLiteral("Aziende")),
              GestioneAziende::EsitoOperazione::NonFatta);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Azienda Q7E già codificata, impossibile continuare.")});

    const ParametriConnessione copia = ConnessioneAzienda(QStringLiteral("Q7D"),
                                                          GetParam() == MotoreDb::Sqlite
                                                              ? cartella() + QStringLiteral("/ARCHIVI")
                                                              : parametri().percorso,
                                                          QString::number(tipo()),
                                                          QString(),
                                                          QString());
    // Called before the copy exists, so an assertion that ends the test early cannot skip it.
    eliminaDopo(copia);
    // A server keeps its databases between runs, so a copy left by an earlier one would make the
    // duplication refuse. The result is ignored because normally there is nothing to delete.
    if (GetParam() == MotoreDb::Postgres) {
        QString nessuno;
        (void) GestioneAziende::EliminaDatabase(copia, &nessuno);
    }
    avvisi.azzera();
    ASSERT_EQ(GestioneAziende::DuplicaAzienda(QStringLiteral("001"), QStringLiteral("Q7D"), QStringLiteral("Aziende")),
              GestioneAziende::EsitoOperazione::Fatta)
        << avvisi.testi().join(u'|').toStdString();
    Sessione &s = Sessione::corrente();
    EXPECT_EQ(s.CodiceAziendaAttiva, QStringLiteral("Q7D"));
    ASSERT_TRUE(s.database().aperto());
    // Shows that the session is connected to the copy; the company name alone could not, being the
    // same in both databases.
    EXPECT_EQ(s.database().parametri().database, copia.database);
    EXPECT_EQ(ragioneSociale(s.database()), QStringLiteral("Rossi Forniture"));
    // The source logo lies directly in cartella() on both engines, but the copy goes beside the
    // database on SQLite and stays in cartella() on Postgres.
    const QString logo = GetParam() == MotoreDb::Sqlite ? cartella() + QStringLiteral("/ARCHIVI/Q7Dlogo.img")
                                                        : cartella() + QStringLiteral("/Q7Dlogo.img");
    EXPECT_EQ(leggiFile(logo), QByteArray("logo"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();

    // Duplicating it again onto a database that now exists: refused, the copy stays open.
    QFile::remove(PercorsoFileParametri(QStringLiteral("Q7D")));
    // With the parameter file removed the code is free again, so the refusal can only come from
    // the database that is still there.
    EXPECT_EQ(GestioneAziende::DuplicaAzienda(QStringLiteral("001"), QStringLiteral("Q7D"), QStringLiteral("Aziende")),
              GestioneAziende::EsitoOperazione::NonFatta);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.endsWith(QStringLiteral(" è già esistente, impossibile continuare.")));
    EXPECT_TRUE(s.database().aperto());
}

// Deleting removes database, logo and parameter file of the company.
TEST_P(AziendaAttivaTest, EliminaDatabaseLogoEParametri)
{
    GestioneAziende::DatiAzienda d;
    d.codice = QStringLiteral("NUE");
    d.archiviAzienda = archiviNuova(d.codice);
    d.idPostazione = QStringLiteral("PC1");
    d.tipoDatabase = tipo();
    ASSERT_EQ(GestioneAziende::CreaAzienda(d, nessunaPassword(), QStringLiteral("Creazione nuova azienda")),
              GestioneAziende::EsitoOperazione::Fatta);
    // Taken while NUE is still the active company, since it describes that one; it is needed after
    // the deletion to ask whether the database is gone.
    const ParametriConnessione c = ConnessioneAziendaAttiva();
    // Back to 001, as the window never deletes the active company.
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("001");
    // Changing the code in the session does not by itself change the open database. The code is
    // stored first, then read back, then 001 is opened, so that NUE is no longer in use when it is
    // deleted.
    StoreAziendaAttiva();
    ASSERT_EQ(LeggiAziendaAttiva(), AziendaLetta);
    ASSERT_TRUE(ApriDatabaseAzienda(true));
    const QString logo = GetParam() == MotoreDb::Sqlite ? d.archiviAzienda + QStringLiteral("/NUElogo.img")
                                                        : cartella() + QStringLiteral("/NUElogo.img");
    // The logo is written by hand, where each engine expects it, so that its removal can be
    // observed.
    scriviFile(logo, "logo");
    ASSERT_TRUE(GestioneAziende::EliminaAzienda(QStringLiteral("NUE"), QStringLiteral("Aziende")));
    EXPECT_FALSE(EsisteDatabaseAzienda(c));
    EXPECT_FALSE(QFile::exists(logo));
    EXPECT_FALSE(QFile::exists(PercorsoFileParametri(QStringLiteral("NUE"))));
    // Deleting another company must not close the active one.
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(AziendaAttivaTest);

// Adds nothing to the fixture, but gives these tests a suite name of their own to instantiate.
class TrasferimentoTest : public GestioneAziendeTest
{};

// A previous installation's companies: one whose database lies on this file system is copied
// here, one with a folder that is gone keeps its folder when the user agrees, one already
// here is skipped.
TEST_P(TrasferimentoTest, CopiaQuelleSulloStessoFileSystem)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "copies database files: the server's databases stay where they are";
    // A second temporary folder acts as the old installation, with its own D_AZI and ARCHIVI.
    CartellaProva vecchia;
    QDir().mkpath(vecchia.percorso(QStringLiteral("ARCHIVI")));
    ParametriConnessione vecchio;
    vecchio.percorso = vecchia.percorso(QStringLiteral("ARCHIVI/ABCARCHI.MDB"));
    // A real database but without a company row, which is why ABC is later listed as \"Azienda non
    // installata\" even though its transfer worked.
    ASSERT_TRUE(QFile::copy(parametri().percorso, vecchio.percorso));
    vecchia.scrivi(QStringLiteral("D_AZI/ABCPARAM.INI"), fileParametri(vecchia.percorso(QStringLiteral("ARCHIVI")), 0));
    vecchia.scrivi(QStringLiteral("D_AZI/GONPARAM.INI"), fileParametri(QStringLiteral("/non/esiste"), 0));
    vecchia.scrivi(QStringLiteral("D_AZI/001PARAM.INI"), fileParametri(QStringLiteral("/tmp"), 0));
    scriviFile(cartella() + QStringLiteral("/D_AZI/001PARAM.INI"), fileParametri(archiviFixture(), 0));
    // The answer has to be queued before the call: it serves the question about the missing folder
    // of GON, asked in the middle of the transfer.
    avvisi.rispondi(Avvisi::Risposta::Si);
    const QStringList righe = GestioneAziende::TrasferisciAziende(vecchia.percorso() + u'/', QStringLiteral("Aziende"));
    // Only the companies just transferred are returned; 001, already present here, is left out.
    EXPECT_EQ(righe,
              QStringList({QStringLiteral("ABC - Azienda non installata"),
                           QStringLiteral("GON - Path azienda non disponibile")}));
    EXPECT_TRUE(QFile::exists(cartella() + QStringLiteral("/ARCHIVI/ABCARCHI.MDB")));
    FileParametriAzienda p;
    ASSERT_TRUE(LeggiFileParametri(PercorsoFileParametri(QStringLiteral("ABC")), &p));
    // The copied parameter file must point to the new ARCHIVI folder; keeping the old path would
    // leave ABC working on the previous installation's database.
    EXPECT_EQ(p.archiviAzienda, cartella() + QStringLiteral("/ARCHIVI"));
    ASSERT_TRUE(LeggiFileParametri(PercorsoFileParametri(QStringLiteral("GON")), &p));
    EXPECT_EQ(p.archiviAzienda, QStringLiteral("/non/esiste"));
    // The order follows the codes: 001 is refused first, then GON brings its question. The last
    // text, with the colon, is the one the list also gives for a missing folder, raised when the
    // row for GON is built.
    EXPECT_EQ(avvisi.testi(),
              QStringList(
                  {QStringLiteral("Impossibile trasferire l'azienda 001 perchè già codificata nella cartella di "
                                  "installazione corrente."),
                   QStringLiteral("Impossibile trovare o accedere alla directory /non/esiste\n"
                                  "Trasferisco ugualmente il file di configurazione?"),
                   QStringLiteral("Impossibile trovare o accedere alla directory: /non/esiste")}));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TrasferimentoTest);

} // namespace
