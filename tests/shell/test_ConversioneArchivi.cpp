/*
 * Runs the archive upgrade on a company database that has been aged on purpose, and checks the
 * schema, the rows, the report file and the messages shown. The fixture's databaseVecchio removes
 * or narrows parts of the schema; converti then runs the upgrade against the template, and the
 * tests look at the result through the reopened db. Answers to the program's questions are queued
 * in avvisi before the call that asks them, in the order they come up. The SQLite runs also look
 * for the working files beside the database.
 */
#include "core/Ambiente.h"
#include "core/TestoAnsi.h"
#include "core/db/DialettoSql.h"
#include "core/db/ModificheSchema.h"
#include "core/db/Query.h"
#include "shell/ConversioneArchivi.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFileInfo>

namespace {

class ConversioneArchiviTest : public DbTest
{
protected:
    // A company made by an older template: a table, a column and an index it lacks, a text
    // column narrower than declared, a damaged destination code; and one row of its own data.
    void databaseVecchio()
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Lingue\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Zone Sottozone\" DROP COLUMN \"Note 2\"")));
        // The physical name of an index depends on the engine, so the dialect supplies it;
        // db.indici gives back the logical name, Key Movimenti, which the tests compare.
        ASSERT_TRUE(db.esegui(QStringLiteral("DROP INDEX ")
                              + DialettoSql::id(db.dialetto().nomeIndiceFisico(QStringLiteral("Movimenti Magazzino"),
                                                                               QStringLiteral("Key Movimenti")))));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", "
                                             "\"Descrizione\") VALUES ('NO', ' ', 'Nord Ovest')")));
        // The short code the upgrade has to repair: '12' is expected back as '000012', filled with
        // zeros to six characters.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Destinazioni\" (\"Tipo clifor\", \"Codice Anagrafico\", "
                                             "\"Codice destinazione\") VALUES ('C', '000001', '12')")));
        ASSERT_TRUE(AlterTextFieldSize(db,
                                       QStringLiteral("Nazioni"),
                                       QStringLiteral("Descrizione Nazione"),
                                       QStringLiteral("10"),
                                       nullptr));
    }

    // What the upgrade calls the database in its report, and the key under which its version is
    // registered: the file path on SQLite, the database name on the other engine.
    QString percorso() const { return GetParam() == MotoreDb::Sqlite ? parametri().percorso : parametri().database; }

    bool converti()
    {
        // The upgrade opens the database from its parameters. On SQLite a finished copy takes the
        // place of the file, so the fixture must not hold a connection to it meanwhile.
        db.chiudi();
        avvisi.rispondi(Avvisi::Risposta::No); // the report is not opened
        const bool ok = EseguiAllineamentoArchivi(Ambiente::percorsoTemplate(), parametri(), percorso(), false);
        // Reopened after a failed upgrade too, so that the tests can inspect what was left. EXPECT
        // and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(db.apri(parametri()));
        return ok;
    }

    QStringList rapporto() const { return TestoAnsi::righe(leggiFile(FileRapportoConversione())); }

    // Gives -1 for a column that is not there, which matches no expected width, so a lost column
    // fails the check too.
    int dimensione(const QString &tabella, const QString &campo)
    {
        for (const auto &c : db.colonne(tabella))
            if (c.nome == campo)
                return c.dimensione;
        return -1;
    }
};

TEST_P(ConversioneArchiviTest, UnDatabaseVecchioRiceveCioCheGliManca)
{
    databaseVecchio();
    // Without this, a narrowing that had no effect would let the check for 20 further down pass
    // with nothing upgraded.
    ASSERT_EQ(dimensione(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione")), 10);
    ASSERT_TRUE(converti());

    EXPECT_TRUE(EsisteTabella(db, QStringLiteral("Lingue")));
    EXPECT_TRUE(EsisteCampo(db, QStringLiteral("Note 2"), QStringLiteral("Zone Sottozone")));
    bool indice = false;
    // Name and uniqueness must hold for the same index: one rebuilt under the right name but not
    // unique does not count.
    for (const auto &i : db.indici(QStringLiteral("Movimenti Magazzino")))
        indice = indice || (i.nome == QStringLiteral("Key Movimenti") && i.univoco);
    EXPECT_TRUE(indice);
    EXPECT_EQ(dimensione(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione")), 20);
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Zone Sottozone\" WHERE \"Codice Zona\" = 'NO'"), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione")), QStringLiteral("Nord Ovest"));
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice destinazione\" FROM \"Destinazioni\" "
                                        "WHERE \"Codice Anagrafico\" = '000001'"),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Codice destinazione")), QStringLiteral("000012"));

    const QStringList r = rapporto();
    // On SQLite the missing table is created in the working copy, 001ARCHI.BAK beside the
    // database, so the report names that file; on the other engine it names the database itself.
    const QString dove = GetParam() == MotoreDb::Sqlite ? QFileInfo(parametri().percorso).path() + "/001ARCHI.BAK"
                                                        : parametri().database;
    // The list is searched for whole lines, so each text must match a line of the report exactly,
    // leading spaces included.
    for (const QString &riga :
         {QStringLiteral("Tabella Lingue mancante - creata la tabella Lingue in ") + dove,
          QStringLiteral("Tabella Zone Sottozone - creato il campo Note 2"),
          QStringLiteral("Tabella Movimenti Magazzino - creato l'indice Key Movimenti"),
          QStringLiteral("Tabella Nazioni, Campo Descrizione Nazione modificata la dimensione a 20"),
          QStringLiteral(" Database da allineare : ") + percorso()})
        EXPECT_TRUE(r.contains(riga)) << riga.toStdString() << "\n" << r.join('\n').toStdString();
    EXPECT_EQ(r.first(), QStringLiteral(" -----------------------------------------------------------"));
    EXPECT_EQ(r.last(), QStringLiteral(" immediatamente."));
    // Only SQLite works on a copy, and only there the report says so.
    const bool suCopia = GetParam() == MotoreDb::Sqlite;
    EXPECT_EQ(r.contains(QStringLiteral(" E' stata creata una copia del database denominata ") + dove), suCopia);
    EXPECT_EQ(r.contains(QStringLiteral(" OPERAZIONI DI ALLINEAMENTO ESEGUITE SULLA COPIA DEL DATABASE ")), suCopia);
    EXPECT_EQ(r.contains(QStringLiteral(" OPERAZIONI DI ALLINEAMENTO ESEGUITE SUL DATABASE ")), !suCopia);
    // Unlike contains, filter looks inside the lines, so on the server the word must not turn up
    // anywhere. It is case-sensitive; the heading in capitals is covered by the checks before it.
    EXPECT_EQ(r.filter(QStringLiteral("copia")).isEmpty(), !suCopia) << r.join('\n').toStdString();
    if (GetParam() == MotoreDb::Sqlite) {
        EXPECT_TRUE(r.contains(QStringLiteral("Sostituiti gli archivi originali azienda con gli archivi    ")));
        // The working copy became the database; nothing is left beside it.
        EXPECT_FALSE(QFileInfo::exists(dove));
        EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("/ARCHIVI/001ARCHI.TMP")));
    }
    EXPECT_TRUE(avvisi.contiene(QStringLiteral(
        "Operazione di riallineamento degli archivi completata, si desidera visualizzare il report delle operazioni "
        "eseguite?")));
}

TEST_P(ConversioneArchiviTest, DatiCheViolanoUnIndiceUnivocoLoDeclassanoEDiconoQuale)
{
    databaseVecchio();
    // Both rows are movement 5, row 0, and differ only in Numero (1, then 2). They can be inserted
    // because databaseVecchio has already dropped the unique Key Movimenti, which the upgrade then
    // cannot rebuild as unique.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                                     "\"Numero\", \"Serie\", \"Tipo documento\") VALUES (5, 0, ?, 'A', 'F')"),
                      {i + 1}));
    // Falling back to a plain index does not count as a failure of the upgrade.
    ASSERT_TRUE(converti());

    // Kept apart from the uniqueness check, since a missing index would otherwise skip the loop
    // body and pass.
    bool trovato = false;
    for (const auto &i : db.indici(QStringLiteral("Movimenti Magazzino")))
        if (i.nome == QStringLiteral("Key Movimenti")) {
            trovato = true;
            EXPECT_FALSE(i.univoco);
        }
    EXPECT_TRUE(trovato);
    EXPECT_TRUE(rapporto().contains(
        QStringLiteral("Tabella Movimenti Magazzino - forzato l'indice no primary e no unique Key Movimenti")));
    EXPECT_TRUE(rapporto().contains(QStringLiteral("   Movimenti Magazzino - Key Movimenti")));
    bool avvisato = false;
    // The user must be told on screen as well as in the report, and by a plain message: questions
    // are left out.
    for (const auto &v : avvisi.voci)
        avvisato = avvisato || (!v.domanda && v.testo.contains(QStringLiteral("Movimenti Magazzino - Key Movimenti")));
    EXPECT_TRUE(avvisato) << avvisi.testi().join('\n').toStdString();
    // The rest of the upgrade still ran.
    EXPECT_TRUE(EsisteTabella(db, QStringLiteral("Lingue")));
}

TEST_P(ConversioneArchiviTest, UnFallimentoLasciaIlDatabaseComEra)
{
    databaseVecchio();
    // Something in the way of the head-office deposit: the upgrade cannot complete.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"Depositi\"")));
    // The view answers to the table's name and has a Deposito column, but WHERE 1 = 0 keeps it
    // empty, so no deposit is found there.
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE VIEW \"Depositi\" AS SELECT \"Codice Zona\" AS \"Deposito\" FROM "
                                         "\"Zone Sottozone\" WHERE 1 = 0")));
    EXPECT_FALSE(converti());

    // The table and the column that the first test sees created must both be absent: steps done
    // before the failure may not show in the company's database.
    EXPECT_FALSE(EsisteTabella(db, QStringLiteral("Lingue")));
    EXPECT_FALSE(EsisteCampo(db, QStringLiteral("Note 2"), QStringLiteral("Zone Sottozone")));
    ASSERT_FALSE(avvisi.voci.isEmpty());
    // Only the start is compared, as the error code follows it.
    EXPECT_TRUE(avvisi.voci.last().testo.startsWith(
        QStringLiteral("Errore non gestito durante il tentativo di conversione degli archivi.\r\nCodice di erorre: ")))
        << avvisi.testi().join('\n').toStdString();
    if (GetParam() == MotoreDb::Sqlite) {
        EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("/ARCHIVI/001ARCHI.BAK")));
        EXPECT_FALSE(QFileInfo::exists(cartella() + QStringLiteral("/ARCHIVI/001ARCHI.TMP")));
    }
}

TEST_P(ConversioneArchiviTest, LaVerificaAllOperturaChiedeConvertePoiTace)
{
    databaseVecchio();
    db.chiudi();
    // No: nothing changes and the question comes back next time.
    avvisi.rispondi(Avvisi::Risposta::No);
    VerificaVersioneArchivi(Ambiente::percorsoTemplate(), parametri(), percorso());
    // A refusal registers no version, which is why the next check asks again.
    EXPECT_TRUE(VersioneRegistrata(percorso()).isEmpty());
    // Two answers for one run: yes to the upgrade, then no to opening its report.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    VerificaVersioneArchivi(Ambiente::percorsoTemplate(), parametri(), percorso());
    // The version registered is the date of the template, so a template with another date makes
    // the company count as not aligned.
    EXPECT_EQ(VersioneRegistrata(percorso()), DataTemplate(Ambiente::percorsoTemplate()));
    // The third run finds the registered date equal to the template's and must add no message of
    // any kind, so the total is compared and not just the questions.
    const qsizetype domande = avvisi.voci.size();
    VerificaVersioneArchivi(Ambiente::percorsoTemplate(), parametri(), percorso());
    EXPECT_EQ(avvisi.voci.size(), domande);
    ASSERT_TRUE(db.apri(parametri()));
    EXPECT_TRUE(EsisteTabella(db, QStringLiteral("Lingue")));
    const QString domanda = QStringLiteral("Gli archivi dell'azienda non solo allineati all'ultima versione del "
                                           "programma.\n\nSi desidera procedere con il riallineamento?");
    // Asked by the first run, answered no, and by the second, answered yes; the third is silent.
    EXPECT_EQ(avvisi.testi().count(domanda), 2);
}

// Supplies the engine that GetParam returns; without it the TEST_P cases above would have no
// parameter and would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ConversioneArchiviTest);

} // namespace
