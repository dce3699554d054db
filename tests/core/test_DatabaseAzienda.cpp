/*
 * Tests the company database layer on real databases: text comparison, exact values, transactions,
 * catalogue, schema alignment, opening checks and the SQLite text functions. The parameterised
 * tests run on both engines over a company made by DbTest, to which the fixture adds a table of
 * its own; where a feature belongs to one engine they skip or stop early. The AperturaSqliteTest
 * cases make their own files, then reopen, damage or replace them. The plain TEST cases call the
 * text functions directly and judge them by tables of cases or by a slower reference order.
 * Several alignment tests run it twice, because a second run must find nothing left to do.
 */
#include "core/Ambiente.h"
#include "core/db/AperturaAnticipata.h"
#include "core/db/CancellazioneCopie.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/PianoPostgres.h"
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace {

// A table of our own, declared like the program's, to exercise DDL and the catalog.
const char *const Dichiarazione = R"(
TABLE "Prova Articoli"
"Codice Articolo" TEXT(13) REQUIRED
"Descrizione" TEXT(30)
"Prezzo" CURRENCY DEFAULT 0
"Peso" DOUBLE
"Data Creazione" DATETIME
"Attivo" YESNO
"Note" MEMO
"Progressivo" COUNTER
INDEX "PrimaryKey" PRIMARY ("Codice Articolo")
INDEX "Descrizione" ("Descrizione")
)";

// Parses the declaration again on each call and returns the table by value, so the caller's copy
// outlives the schema it was read from.
Tabella tabellaDiProva()
{
    QString errore;
    const auto s = Schema::leggi(QString::fromUtf8(Dichiarazione), QStringLiteral("prova"), &errore);
    EXPECT_TRUE(s.has_value()) << errore.toStdString();
    return s->tabelle().first();
}

// Gives each test an empty "Prova Articoli", built with the DDL that the engine's dialect derives
// from the declaration. A change to that text therefore reaches the table, the catalogue test and
// the alignment tests together.
class DatabaseAziendaTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // DbTest::SetUp can end in a skip or a fatal failure, and neither one returns from this
        // function; the DDL must not be tried then.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlTabella(tabellaDiProva())))
            << db.ultimoErrore().descrizione.toStdString();
    }

    // Returns the outcome instead of asserting it, so that a test can also expect a refusal such
    // as a duplicate key. The columns it leaves out get their values from the database, which is
    // what the counter test relies on.
    bool inserisci(const QString &codice, const QString &descrizione, Valuta prezzo = {})
    {
        Query q(db);
        return q.esegui(QStringLiteral(
                            "INSERT INTO \"Prova Articoli\" (\"Codice Articolo\", \"Descrizione\", \"Prezzo\") "
                            "VALUES (?, ?, ?)"),
                        {codice, descrizione, QVariant::fromValue(prezzo)});
    }

    int conta() { return contaRighe(db, QStringLiteral("Prova Articoli")); }
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(DatabaseAziendaTest);

TEST_P(DatabaseAziendaTest, NamesAndTextCompareIgnoreCase)
{
    ASSERT_TRUE(inserisci(QStringLiteral("ABC"), QStringLiteral("Vite L'Acciaio")));
    Query q(db);
    // Another spelling of the table and column names, and of the value.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"PROVA ARTICOLI\" WHERE \"Codice articolo\" = ?"),
                         {QStringLiteral("abc")}));
    ASSERT_TRUE(q.next());
    // The query wrote "descrizione"; the field is found by its declared spelling all the same.
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione")), QStringLiteral("Vite L'Acciaio"));

    // The apostrophe travels inside a bound value, so it is not doubled. "%l'acc%" finds "Vite
    // L'Acciaio" only if LIKE folds case as "=" does.
    Query l(db);
    ASSERT_TRUE(l.esegui(QStringLiteral("SELECT COUNT(*) AS n FROM \"Prova Articoli\" WHERE \"Descrizione\" LIKE ?"),
                         {QStringLiteral("%l'acc%")}));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.intero(QStringLiteral("n")), 1);
}

// Accented letters fold like the others, on both engines, in keys, "=", LIKE and ORDER BY; an
// accent still counts ("e" is not "è").
TEST_P(DatabaseAziendaTest, AccentedKeysDifferingOnlyInCaseAreDuplicates)
{
    ASSERT_TRUE(inserisci(QStringLiteral("PERCHÉ"), QString()));
    EXPECT_FALSE(inserisci(QStringLiteral("perché"), QString()));
    // The refusal is checked by its number, which has to be the same for both engines, and not by
    // the engine's own message.
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
    EXPECT_TRUE(inserisci(QStringLiteral("perche"), QString()));
}

TEST_P(DatabaseAziendaTest, AccentedTextComparesWithoutCase)
{
    // A1 and A2 carry the accent that A3 lacks, and the codes "È" and "é" are different letters in
    // different case. A comparison that dropped accents, or folded ASCII only, would therefore
    // return the wrong rows in at least one case below.
    const QList<std::pair<const char *, const char *>> righe = {{"A1", "CITTÀ DI CASTELLO"},
                                                                {"A2", "città alta"},
                                                                {"A3", "Citta senza accento"},
                                                                {"È", "Èlite"},
                                                                {"é", "élan"},
                                                                {"Z", "zebra"},
                                                                {"B", "Beta"},
                                                                {"ΣΟΦΙΑ", "ΣΟΦΊΑ"}};
    for (const auto &[codice, descrizione] : righe)
        ASSERT_TRUE(inserisci(QString::fromUtf8(codice), QString::fromUtf8(descrizione)));
    struct Caso
    {
        const char *nome;
        const char *condizione;
        const char *valore;
        QStringList attesi;
    };
    // "%CITTÀ%" finds A1 and A2 but not A3, while "citta%" finds A3 alone. "_LAN" must match
    // "élan" with a single underscore, although "é" takes two bytes in UTF-8. In the range,
    // "Èlite" folds to exactly the lower bound "èlite" and is included by ">=", and "élan" stays
    // below "ÉM" because "l" comes before "m".
    const QList<Caso> casi = {
        {"UgualeMaiuscola", "\"Codice Articolo\" = ?", "è", {QStringLiteral("È")}},
        {"UgualeGreco", "\"Codice Articolo\" = ?", "σοφια", {QStringLiteral("ΣΟΦΙΑ")}},
        {"AccentoConta", "\"Codice Articolo\" = ?", "e", {}},
        {"LikeAccentato", "\"Descrizione\" LIKE ?", "%CITTÀ%", {QStringLiteral("A1"), QStringLiteral("A2")}},
        {"LikeSenzaAccento", "\"Descrizione\" LIKE ?", "citta%", {QStringLiteral("A3")}},
        {"LikeUnCarattere", "\"Descrizione\" LIKE ?", "_LAN", {QStringLiteral("é")}},
        {"LikeGreco", "\"Descrizione\" LIKE ?", "σοφί%", {QStringLiteral("ΣΟΦΙΑ")}},
        {"Intervallo",
         "\"Descrizione\" >= ? AND \"Descrizione\" < 'ÉM'",
         "èlite",
         {QStringLiteral("È"), QStringLiteral("é")}},
    };
    for (const Caso &c : casi) {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Prova Articoli\" WHERE %1 "
                                            "ORDER BY \"Codice Articolo\"")
                                 .arg(QString::fromUtf8(c.condizione)),
                             {QString::fromUtf8(c.valore)}))
            << c.nome;
        // The lists are compared in order as well as in content: the range case gives "È" before
        // "é", because the folded letters are U+00E8 and U+00E9.
        QStringList trovati;
        while (q.next())
            trovati << q.testo(QStringLiteral("Codice Articolo"));
        EXPECT_EQ(trovati, c.attesi) << c.nome;
    }
    // Ordered by the folded letters' code points: accented Latin after z, Greek after Latin.
    Query o(db);
    ASSERT_TRUE(o.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Prova Articoli\" ORDER BY \"Descrizione\""), {}));
    QStringList ordine;
    while (o.next())
        ordine << o.testo(QStringLiteral("Descrizione"));
    // The two accented towns follow "Citta senza accento" because "a" precedes "à" at the fifth
    // letter. Between themselves they are decided after the space, "a" before "d", whatever their
    // case.
    EXPECT_EQ(ordine,
              QStringList({QStringLiteral("Beta"),
                           QStringLiteral("Citta senza accento"),
                           QStringLiteral("città alta"),
                           QStringLiteral("CITTÀ DI CASTELLO"),
                           QStringLiteral("zebra"),
                           QStringLiteral("Èlite"),
                           QStringLiteral("élan"),
                           QStringLiteral("ΣΟΦΊΑ")}));
}

TEST_P(DatabaseAziendaTest, ValuesRoundTripExactly)
{
    const QDateTime quando(QDate(2026, 12, 31), QTime(23, 59, 58));
    Query q(db);
    // At this size neighbouring doubles are 2^-13 apart, about 0.00012, which is wider than the
    // 0.0001 step of four decimals. An amount carried as a plain double could therefore come back
    // changed in its last digit, and the sum below could lose the 0.0001 of the second row.
    ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO \"Prova Articoli\" (\"Codice Articolo\", \"Prezzo\", \"Peso\", "
                                        "\"Data Creazione\", \"Attivo\") VALUES (?, ?, ?, ?, ?)"),
                         {QStringLiteral("A1"),
                          QVariant::fromValue(*Valuta::daTesto(QStringLiteral("922337203685,4775"))),
                          0.1,
                          quando,
                          true}));
    ASSERT_TRUE(inserisci(QStringLiteral("A2"), QString(), *Valuta::daTesto(QStringLiteral("0,0001"))));
    Query r(db);
    ASSERT_TRUE(r.esegui(QStringLiteral("SELECT * FROM \"Prova Articoli\" WHERE \"Codice Articolo\" = ?"),
                         {QStringLiteral("a1")}));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.valuta(QStringLiteral("Prezzo")).testo(), QStringLiteral("922337203685.4775"));
    EXPECT_DOUBLE_EQ(r.numero(QStringLiteral("Peso")), 0.1);
    EXPECT_EQ(r.data(QStringLiteral("Data Creazione")), quando);
    EXPECT_TRUE(r.flag(QStringLiteral("Attivo")));
    // Comparing QStrings takes a null one and an empty one as equal, so nullo() is what tells a
    // NULL from an empty text.
    EXPECT_TRUE(r.nullo(QStringLiteral("Note")));
    EXPECT_EQ(r.testo(QStringLiteral("Note")), QString());

    // Sums of currency stay exact in SQL.
    Query s(db);
    // 922337203685.4775 plus 0.0001 gives 922337203685.4776: the smallest step has to survive next
    // to the large amount.
    ASSERT_TRUE(s.esegui(QStringLiteral("SELECT SUM(\"Prezzo\") AS t FROM \"Prova Articoli\""), {}));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.valuta(QStringLiteral("t")).testo(), QStringLiteral("922337203685.4776"));

    // Dates compare as dates, and the yes/no default is 0.
    Query d(db);
    // A date without a time has to count as the start of its day, so that 23:59:58 of the same day
    // satisfies ">=". The row A2 has no date, and a NULL satisfies no comparison, so one row comes
    // back.
    ASSERT_TRUE(
        d.esegui(QStringLiteral(
                     "SELECT \"Codice Articolo\", \"Attivo\" FROM \"Prova Articoli\" WHERE \"Data Creazione\" >= ?"),
                 {QDate(2026, 12, 31)}));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.testo(QStringLiteral("Codice Articolo")), QStringLiteral("A1"));
    EXPECT_FALSE(d.next());
}

TEST_P(DatabaseAziendaTest, NestedTransactionsAndGuards)
{
    {
        TransazioneAzienda esterna(db);
        ASSERT_TRUE(inserisci(QStringLiteral("T1"), {}));
        {
            TransazioneAzienda interna(db); // joins, then ends uncommitted
            ASSERT_TRUE(inserisci(QStringLiteral("T2"), {}));
        }
        // The inner guard ended without a commit, and that condemns the whole transaction: the
        // outer commit is refused and T1 goes together with T2. The level must then be back at 0,
        // or the next iniziaTransazione() would open a nested level instead of a transaction.
        EXPECT_FALSE(esterna.commit());
    }
    EXPECT_EQ(conta(), 0);
    EXPECT_EQ(db.livelloTransazione(), 0);

    // Savepoint levels: an inner rollback undoes only its own rows.
    ASSERT_TRUE(db.iniziaTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("S1"), {}));
    ASSERT_TRUE(db.iniziaTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("S2"), {}));
    db.annullaTransazione();
    // Here the inner rollback does not condemn the outer level, unlike the abandoned guard above:
    // S2 is gone and S1 is committed.
    ASSERT_TRUE(db.confermaTransazione());
    EXPECT_EQ(conta(), 1);

    // A duplicate key fails the save with its number and leaves nothing behind.
    {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(inserisci(QStringLiteral("D1"), {}));
        // With case folded, "s1" is the S1 committed above. The guard then goes out of scope
        // without a commit and takes D1 with it, so S1 is still the only row.
        EXPECT_FALSE(inserisci(QStringLiteral("s1"), {}));
        EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
    }
    EXPECT_EQ(conta(), 1);
}

TEST_P(DatabaseAziendaTest, ClosingRollsBackAnOpenTransaction)
{
    ASSERT_TRUE(db.iniziaTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("X"), {}));
    // No guard is involved: closing has to undo the open transaction by itself. The reopened
    // connection reads what the database really kept.
    db.chiudi();
    ASSERT_TRUE(db.apri(parametri()));
    EXPECT_EQ(conta(), 0);
}

TEST_P(DatabaseAziendaTest, CatalogGivesDeclaredNamesTypesAndIndexes)
{
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("prova articoli")));
    const auto colonne = db.colonne(QStringLiteral("Prova Articoli"));
    // The count is asserted first because at() needs an index inside the list. Positions start
    // from 0 in the order of the declaration, so 5 is "Attivo" and 7 is "Progressivo".
    ASSERT_EQ(colonne.size(), 8);
    EXPECT_EQ(colonne.at(0).tipo, TipoColonna::Testo);
    EXPECT_EQ(colonne.at(0).dimensione, 13);
    EXPECT_EQ(colonne.at(5).tipo, TipoColonna::SiNo);
    EXPECT_TRUE(colonne.at(0).obbligatoria);
    EXPECT_EQ(colonne.at(2).tipo, TipoColonna::Valuta);
    EXPECT_EQ(colonne.at(3).tipo, TipoColonna::Doppio);
    EXPECT_EQ(colonne.at(4).tipo, TipoColonna::DataOra);
    EXPECT_EQ(colonne.at(6).tipo, TipoColonna::Memo);
    EXPECT_EQ(colonne.at(7).tipo, TipoColonna::Contatore);
    const auto indici = db.indici(QStringLiteral("Prova Articoli"));
    bool pk = false, descr = false;
    // The key is recognised by its flag and its single column, not by its name; the other index by
    // its name and by not being unique. The indexes may come in any order, so the two findings are
    // gathered over the whole list.
    for (const auto &i : indici) {
        // Names of undeclared tables may come back in another case on PostgreSQL.
        pk = pk
             || (i.primario && i.colonne.size() == 1
                 && i.colonne.first().compare(QStringLiteral("Codice Articolo"), Qt::CaseInsensitive) == 0);
        descr = descr || (i.nome.compare(QStringLiteral("Descrizione"), Qt::CaseInsensitive) == 0 && !i.univoco);
    }
    EXPECT_TRUE(pk);
    EXPECT_TRUE(descr);
}

TEST_P(DatabaseAziendaTest, CountersNumberNewRows)
{
    ASSERT_TRUE(inserisci(QStringLiteral("C1"), {}));
    ASSERT_TRUE(inserisci(QStringLiteral("C2"), {}));
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Progressivo\" FROM \"Prova Articoli\" ORDER BY \"Codice Articolo\""), {}));
    ASSERT_TRUE(q.next());
    // The INSERT does not name "Progressivo", so the database numbers the rows. The first number
    // is free as long as it is above 0; the second must follow it directly, with no gap.
    const qint64 primo = q.intero(QStringLiteral("Progressivo"));
    ASSERT_TRUE(q.next());
    EXPECT_GT(primo, 0);
    EXPECT_EQ(q.intero(QStringLiteral("Progressivo")), primo + 1);
}

TEST_P(DatabaseAziendaTest, SchemaAlignmentAddsWhatIsMissingOnly)
{
    QString errore;
    // The text is added after the last line of the declaration, so "Colore" and its index still
    // belong to "Prova Articoli", up to the TABLE line that starts the second table. The alignment
    // thus meets a missing column, a missing index and a missing table in one pass.
    auto s = Schema::leggi(
        QString::fromUtf8(Dichiarazione)
            + QStringLiteral("\"Colore\" TEXT(10) DEFAULT 'nero'\nINDEX \"Colore\" (\"Colore\")\n"
                             "TABLE \"Prova Nuova\"\n\"Codice\" TEXT(3)\nINDEX \"PrimaryKey\" PRIMARY (\"Codice\")\n"),
        QStringLiteral("prova"),
        &errore);
    ASSERT_TRUE(s) << errore.toStdString();
    // Stored before the alignment, this row shows both effects later: its own text stays, and the
    // new column takes the declared default 'nero' on rows that were already there.
    ASSERT_TRUE(inserisci(QStringLiteral("K"), QStringLiteral("resta")));
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *s, &aggiunte)) << db.ultimoErrore().descrizione.toStdString();
    // A column is reported as table, dot, column; a new table by its name alone.
    EXPECT_TRUE(aggiunte.contains(QStringLiteral("Prova Articoli.Colore")));
    EXPECT_TRUE(aggiunte.contains(QStringLiteral("Prova Nuova")));
    EXPECT_TRUE(db.esisteTabella(QStringLiteral("Prova Nuova")));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione\", \"Colore\" FROM \"Prova Articoli\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione")), QStringLiteral("resta"));
    EXPECT_EQ(q.testo(QStringLiteral("Colore")), QStringLiteral("nero"));
    // Emptied so that the next check speaks of the second run only, which must add nothing.
    aggiunte.clear();
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *s, &aggiunte));
    EXPECT_TRUE(aggiunte.isEmpty()) << aggiunte.join(QLatin1Char(',')).toStdString();
}

// A work table is made unlogged on a server, and the alignment brings an older database's table
// to what its declaration says, either way; SQLite takes the mark and keeps an ordinary table.
TEST_P(DatabaseAziendaTest, WorkTableUnloggedOnAServer)
{
    QString errore;
    // TEMP is not a word the reader takes after a table's name. It must refuse the declaration,
    // with a message that points to WORK, and not read it as an ordinary table.
    EXPECT_FALSE(Schema::leggi(QStringLiteral("TABLE \"Prova Lavoro\" TEMP\n\"Codice\" TEXT(3)\n"),
                               QStringLiteral("prova"),
                               &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("WORK"))) << errore.toStdString();
    const auto lavoro = Schema::leggi(QStringLiteral("TABLE \"Prova Lavoro\" WORK\n\"Codice\" TEXT(3)\n"),
                                      QStringLiteral("prova"),
                                      &errore);
    const auto ordinaria = Schema::leggi(QStringLiteral("TABLE \"Prova Lavoro\"\n\"Codice\" TEXT(3)\n"),
                                         QStringLiteral("prova"),
                                         &errore);
    ASSERT_TRUE(lavoro && ordinaria) << errore.toStdString();
    EXPECT_TRUE(lavoro->tabelle().first().lavoro);
    EXPECT_FALSE(ordinaria->tabelle().first().lavoro);
    // Asks the server's catalogue directly, by the physical name the dialect gives the table.
    // PostgreSQL marks an unlogged table with "u" and a permanent one with "p"; a failed query
    // returns an empty text, which equals neither.
    const auto persistenza = [&] {
        QSqlQuery q(db.connessione());
        q.prepare(QStringLiteral("SELECT relpersistence FROM pg_class WHERE relname = ?"));
        q.addBindValue(DialettoPostgres::nomeFisico(QStringLiteral("Prova Lavoro")));
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    };
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *lavoro)) << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Prova Lavoro\" (\"Codice\") VALUES (?)"), {QStringLiteral("A")}));
    // A return and not a skip: creating the table and writing to it have been tested on SQLite
    // too, and there is no persistence to read there.
    if (GetParam() != MotoreDb::Postgres)
        return;
    EXPECT_EQ(persistenza(), QStringLiteral("u"));
    // An older database: the table logged, then unlogged again; a mark taken away logs it again.
    for (const auto &[schema, attesa] : {std::pair{&*ordinaria, "p"}, {&*lavoro, "u"}}) {
        ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *schema)) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(persistenza(), QString::fromLatin1(attesa));
    }
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice\" FROM \"Prova Lavoro\""), {}));
    ASSERT_TRUE(q.next()) << "the rows stay through the change";
    EXPECT_EQ(q.testo(QStringLiteral("Codice")), QStringLiteral("A"));
}

// A read over work copies just written is planned with no nested loops and room in memory, for
// as long as it lasts, inside a transaction and outside one (where a setting local to the
// transaction would hold for one statement only); the earlier settings come back after.
TEST_P(DatabaseAziendaTest, PlannerSettingsHoldForTheReadAndComeBack)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "SQLite has no planner settings";
    // Both settings are read as one text, for example "off|64MB", so a single comparison covers
    // them. A failed query gives "?", which matches no expected value.
    const auto impostazioni = [&] {
        Query q(db);
        return q.esegui(QStringLiteral("SELECT current_setting('enable_nestloop') || '|' || "
                                       "current_setting('work_mem')"),
                        {})
                       && q.next()
                   ? q.valore(0).toString()
                   : QStringLiteral("?");
    };
    // The memory is raised but not lowered: a session at 1MB goes up to 64MB while the read lasts,
    // and one already at 128MB keeps its 128MB. Nested loops are off in both cases.
    for (const auto &[memoria, attesa] : {std::pair{"1MB", "off|64MB"}, {"128MB", "off|128MB"}}) {
        // SET takes no bound parameters in PostgreSQL, so the value is written into the statement.
        ASSERT_TRUE(db.esegui(QStringLiteral("SET work_mem = '%1'").arg(QLatin1String(memoria))));
        const QString prima = impostazioni();
        for (const bool transazione : {false, true}) {
            // The optional lets one body run with and without a transaction, and keeps that
            // transaction open beyond the inner block where the settings are in force.
            std::optional<TransazioneAzienda> tr;
            if (transazione)
                tr.emplace(db);
            {
                const PianoPostgres piano(db);
                ASSERT_TRUE(piano.riuscito()) << db.ultimoErrore().descrizione.toStdString();
                EXPECT_EQ(impostazioni(), QLatin1String(attesa)) << memoria;
                EXPECT_EQ(impostazioni(), QLatin1String(attesa)) << "not for one statement only";
            }
            // At this point the PianoPostgres object is gone but the transaction, if there is one,
            // is still open. The earlier settings must therefore come back when the object ends
            // and not when the transaction does; the same check after the commit shows that the
            // commit does not bring the changed values back.
            EXPECT_EQ(impostazioni(), prima) << transazione;
            if (tr) {
                ASSERT_TRUE(tr->commit());
            }
            EXPECT_EQ(impostazioni(), prima) << transazione;
        }
    }
}

// Tables that batches update in place leave room on each page on a server: a new company has it,
// and the alignment gives it to an older company's table, its rows rewritten and kept.
TEST_P(DatabaseAziendaTest, UpdatedTablesLeaveRoomOnTheirPages)
{
    QString errore;
    // Refused in turn: a fill of 5, a fill with no number, two fills, a word in place of the
    // number, and WORK given twice. The message has to mention FILL in all five cases, the last
    // one included.
    for (const char *riga : {"FILL 5", "FILL", "FILL 45 FILL 50", "FILL quaranta", "WORK WORK"}) {
        EXPECT_FALSE(Schema::leggi(QStringLiteral("TABLE \"Prova Pagine\" %1\n\"Codice\" TEXT(3)\n")
                                       .arg(QString::fromLatin1(riga)),
                                   QStringLiteral("prova"),
                                   &errore))
            << riga;
        EXPECT_TRUE(errore.contains(QStringLiteral("FILL"))) << errore.toStdString();
    }
    const auto entrambe = Schema::leggi(QStringLiteral("TABLE \"Prova Pagine\" WORK FILL 60\n\"Codice\" TEXT(3)\n"),
                                        QStringLiteral("prova"),
                                        &errore);
    ASSERT_TRUE(entrambe) << errore.toStdString();
    EXPECT_TRUE(entrambe->tabelle().first().lavoro);
    EXPECT_EQ(entrambe->tabelle().first().riempimento, 60);
    // Tables whose declaration must carry a fill. The loop that follows runs before the skip, so
    // taking the mark away from one of them fails this test on SQLite as well as on a server.
    const QStringList aggiornate = {QStringLiteral("Anagrafica Articoli"),
                                    QStringLiteral("Prezzi Di Listino"),
                                    QStringLiteral("Anagrafica Articoli Bak"),
                                    QStringLiteral("Storico LIFO Bak"),
                                    QStringLiteral("Contabile Articoli"),
                                    QStringLiteral("Scadenziario"),
                                    QStringLiteral("Movimenti Magazzino"),
                                    QStringLiteral("Documenti di trasporto"),
                                    QStringLiteral("Distinte basi")};
    for (const QString &t : aggiornate) {
        ASSERT_TRUE(Schema::programma().tabella(t)) << t.toStdString();
        EXPECT_GT(Schema::programma().tabella(t)->riempimento, 0) << t.toStdString();
    }
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "SQLite has no page fill to set: its pages are filled whole";
    // Returns the table's storage options and the number of the file that holds its rows.
    // PostgreSQL gives a rewritten table a new file, so a changed number shows a rewrite and an
    // equal one shows that the rows were left in place. A table with no options yields NULL, read
    // here as an empty text, while "?" means that the table was not found.
    const auto riempimento = [&](const QString &tabella) {
        QSqlQuery q(db.connessione());
        q.prepare(QStringLiteral("SELECT array_to_string(reloptions, ','), relfilenode FROM pg_class WHERE relname = ? "
                                 "AND relkind = 'r'"));
        q.addBindValue(DialettoPostgres::nomeFisico(tabella));
        return q.exec() && q.next() ? std::pair{q.value(0).toString(), q.value(1).toLongLong()}
                                    : std::pair{QStringLiteral("?"), qint64(0)};
    };
    // The expected option is built from the program's own declaration, so a different percentage
    // there needs no change in this test.
    const auto atteso = [](const QString &tabella) {
        return QStringLiteral("fillfactor=%1").arg(Schema::programma().tabella(tabella)->riempimento);
    };
    // The test company is made new from the template.
    for (const QString &t : aggiornate)
        EXPECT_EQ(riempimento(t).first, atteso(t)) << t.toStdString();
    EXPECT_EQ(riempimento(QStringLiteral("Distinte")).first, QString()) << "the others keep the server's default";
    // An older company: its tables packed full, the items with rows (written as the stock rebuild
    // adds an item it meets).
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione "
                                     "Articolo\", \"Unità di Misura\", \"Scaglione Provvigioni\", \"Flag su "
                                     "inventario\", \"Flag su schede articoli\") VALUES (?, ?, 'NR', 0, '1', '1')"),
                      {QStringLiteral("ART%1").arg(i), QStringLiteral("Vite %1").arg(i)}));
    // Counted and not assumed to be 50, so the later check holds whatever the new company already
    // contained.
    const int articoli = contaRighe(db, QStringLiteral("Anagrafica Articoli"));
    // RESET removes the option without touching the stored rows, and SET below works the same way.
    // The file number read next is therefore the one of the older company, and a different number
    // after the alignment comes from the alignment.
    for (const QString &t : aggiornate)
        ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE %1 RESET (fillfactor)").arg(DialettoSql::id(t))));
    // The opposite case: a fill that the schema does not declare for this table, which the
    // alignment has to remove.
    ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Distinte\" SET (fillfactor = 70)")));
    const qint64 file = riempimento(QStringLiteral("Anagrafica Articoli")).second;
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte))
        << db.ultimoErrore().descrizione.toStdString();
    for (const QString &t : aggiornate)
        EXPECT_EQ(riempimento(t).first, atteso(t)) << t.toStdString();
    EXPECT_EQ(riempimento(QStringLiteral("Distinte")).first, QString()) << "a fill no longer declared goes";
    EXPECT_NE(riempimento(QStringLiteral("Anagrafica Articoli")).second, file) << "the stored rows are rewritten";
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli")), articoli);
    // Aligned, nothing more is done.
    const qint64 riscritto = riempimento(QStringLiteral("Anagrafica Articoli")).second;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_EQ(riempimento(QStringLiteral("Anagrafica Articoli")).second, riscritto);
}

// An index an older version built on a column the batches rewrite is not built for a new
// company and goes from an older one on its upgrade, the table's other indexes and rows kept.
TEST_P(DatabaseAziendaTest, RetiredIndexGoesOnUpgrade)
{
    const QString tabella = QStringLiteral("Scadenziario");
    const QString ritirato = QStringLiteral("Key Progressivo Distinta");
    // Names are put in lower case and sorted, so two lists can be compared whatever order or case
    // the catalogue returns them in.
    const auto nomi = [&] {
        QStringList n;
        for (const InfoIndice &i : db.indici(tabella))
            n << i.nome.toLower();
        n.sort();
        return n;
    };
    // The list of the new company serves as the reference: after the upgrade the older one must
    // have exactly these indexes. The check that it is not empty prevents an unread catalogue from
    // passing as proof that the retired index is absent.
    const QStringList nuova = nomi();
    ASSERT_FALSE(nuova.isEmpty());
    EXPECT_FALSE(nuova.contains(ritirato.toLower())) << nuova.join(QLatin1Char(',')).toStdString();
    const Tabella *t = Schema::programma().tabella(tabella);
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->indice(ritirato));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Scadenziario\" (\"Numero Progressivo\", \"tipo\", "
                                         "\"Progressivo Distinta\") VALUES (1, 'CL', 4)")));
    // The schema no longer declares this index, so it is described by hand, with one entry in
    // discendente for its one column. The dialect then builds it on the table as an older version
    // would have left it.
    Indice vecchio;
    vecchio.nome = ritirato;
    vecchio.colonne = {QStringLiteral("Progressivo Distinta")};
    vecchio.discendente = {false};
    ASSERT_TRUE(db.esegui(db.dialetto().ddlIndice(*t, vecchio)));
    ASSERT_TRUE(nomi().contains(ritirato.toLower()));
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte))
        << db.ultimoErrore().descrizione.toStdString();
    // Comparing the whole list proves two things at once: the retired index is gone, and the
    // others were not taken away with it.
    EXPECT_EQ(nomi(), nuova);
    EXPECT_EQ(contaRighe(db, tabella), 1);
    // Gone, nothing more is done.
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_EQ(nomi(), nuova);
}

// An index declared for the file engine only: a SQLite company has it; a server's company is
// made without it, and loses it on its upgrade where an older version built it.
TEST_P(DatabaseAziendaTest, FileEngineIndexOnlyOnSqlite)
{
    for (const auto &[tabella, indice] :
         {std::pair{QStringLiteral("Contabile Articoli Bak"), QStringLiteral("Key Articolo")},
          std::pair{QStringLiteral("Elaborazione Estratto Conto"), QStringLiteral("Key ClientName")}}) {
        SCOPED_TRACE(tabella.toStdString());
        const Tabella *t = Schema::programma().tabella(tabella);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->indice(indice));
        ASSERT_TRUE(t->indice(indice)->soloFile);
        // The catalogue is read again at each call, because the index is built and removed between
        // one call and the next.
        const auto presente = [&] {
            for (const InfoIndice &i : db.indici(tabella))
                if (i.nome.compare(indice, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        const bool file = GetParam() == MotoreDb::Sqlite;
        EXPECT_EQ(presente(), file);
        // On a server the index is absent, so the second half of the condition decides: the table
        // still has an index, its key. An empty list here would mean that more than the marked
        // index had been left out.
        EXPECT_TRUE(presente() || !db.indici(tabella).isEmpty()) << "the key stays";
        QStringList aggiunte;
        if (!file) {
            // A server's company has to be given the index first, as an older version would have
            // built it; calling the dialect directly builds it in spite of the mark. A SQLite
            // company already has it, and there the alignment must leave it in place.
            ASSERT_TRUE(db.esegui(db.dialetto().ddlIndice(*t, *t->indice(indice))));
            ASSERT_TRUE(presente());
        }
        ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte))
            << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(presente(), file);
        // The key and the file-only index make 2 on SQLite; the key alone makes 1 on a server.
        EXPECT_EQ(db.indici(tabella).size(), file ? 2 : 1);
    }
}

TEST_P(DatabaseAziendaTest, FailedCreationOnAServerLeavesTheNameFree)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "a SQLite company is a file copy: nothing is left half made on a server";
    const QString rotto = cartella() + QStringLiteral("/rotto.mdb");
    QFile f(rotto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Bytes without a SQLite header cannot serve as a template, so the creation fails. Whatever it
    // had made on the server by then must be gone, which is checked first by asking for the
    // database and then by creating one under the same name.
    f.write(QByteArray(4096, 'x'));
    f.close();
    ParametriConnessione p = parametri();
    p.database += QStringLiteral("_rotta");
    QString errore;
    EXPECT_FALSE(CreazioneDatabase::creaDaTemplate(p, rotto, &errore));
    EXPECT_FALSE(CreazioneDatabase::esisteDatabasePostgres(p));
    // The same name can be used again.
    EXPECT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    EXPECT_TRUE(CreazioneDatabase::eliminaDatabasePostgres(p, &errore)) << errore.toStdString();
}

TEST_P(DatabaseAziendaTest, LongIdentifiersWork)
{
    // This name has 78 characters and PostgreSQL keeps 63 bytes of an identifier. The column's
    // name starts with the same 78, so plain truncation would turn both into the same text.
    const QString lungo = QStringLiteral(
        "Tabella Con Un Nome Molto Lungo Che Supera Il Limite Dei Sessantatre Caratteri");
    QString errore;
    const auto s = Schema::leggi(QStringLiteral("TABLE \"%1\"\n\"%1 colonna\" TEXT(5)\n").arg(lungo),
                                 QStringLiteral("p"),
                                 &errore);
    ASSERT_TRUE(s);
    ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlTabella(s->tabelle().first())))
        << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"%1\" (\"%1 colonna\") VALUES (?)").arg(lungo), {QStringLiteral("x")}));
    Query q(db);
    // The table and the column are both written in capitals here. The short name that stands for a
    // long one must therefore not depend on the case it is written in.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"%1 COLONNA\" FROM \"%1\"").arg(lungo.toUpper()), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("x"));
}

TEST_P(DatabaseAziendaTest, SecondConnectionSeesCommittedWork)
{
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    // Written outside any transaction, the row is committed at once. The other connection was
    // opened before it and must see it without being reopened.
    ASSERT_TRUE(inserisci(QStringLiteral("V"), {}));
    Query q(altra);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) AS n FROM \"Prova Articoli\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("n")), 1);
}

// A connection handed over is the same connection (its temporary table goes with it) and
// outlives the object that opened it; the receiver's own connection is closed first.
TEST_P(DatabaseAziendaTest, AdoptedConnectionIsTheSameOneAndOutlivesItsOpener)
{
    DatabaseAzienda sessione;
    ASSERT_TRUE(sessione.apri(parametri()));
    // A temporary table belongs to the connection that made it. "Della Vecchia" marks the
    // session's first connection and "Solo Qui" the one that will be handed over, so the queries
    // at the end can tell which of them is in use.
    ASSERT_TRUE(sessione.esegui(QStringLiteral("CREATE TEMP TABLE \"Della Vecchia\" (\"n\" INTEGER)")));
    {
        DatabaseAzienda verifica;
        ASSERT_TRUE(verifica.apri(parametri()));
        ASSERT_TRUE(verifica.esegui(QStringLiteral("CREATE TEMP TABLE \"Solo Qui\" (\"n\" INTEGER)")));
        EXPECT_EQ(contaRighe(verifica, QStringLiteral("Prova Articoli")), 0);
        // The giver is left closed. When it is destroyed at the end of this block it must not
        // close the connection that now belongs to the session.
        sessione.adotta(verifica);
        EXPECT_FALSE(verifica.aperto());
    }
    ASSERT_TRUE(sessione.aperto());
    EXPECT_EQ(sessione.motore(), GetParam());
    ASSERT_TRUE(sessione.esegui(QStringLiteral("INSERT INTO \"Solo Qui\" (\"n\") VALUES (?)"), {1}));
    EXPECT_EQ(contaRighe(sessione, QStringLiteral("Solo Qui")), 1);
    // This has to fail: the table disappeared with the session's first connection, which the
    // handover closed.
    EXPECT_FALSE(sessione.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Della Vecchia\"")));
}

// Provides a program folder and no database. Each test makes the files it needs inside it, so it
// can open several of them, damage one or swap two without touching a company that DbTest set up.
class AperturaSqliteTest : public testing::Test
{
protected:
    CartellaProgramma cartella;
};

// A database of an older version declares its text NOCASE (ASCII folding only): the schema
// alignment brings it to the accent-aware comparison, or leaves it whole when two of its keys
// would become one.
TEST_F(AperturaSqliteTest, OlderNocaseDatabaseIsBroughtToTheNewComparison)
{
    const Tabella t = tabellaDiProva();
    QString errore;
    const auto schema = Schema::leggi(QString::fromUtf8(Dichiarazione), QStringLiteral("prova"), &errore);
    ASSERT_TRUE(schema.has_value());
    for (const bool chiaviDoppie : {false, true}) {
        ParametriConnessione p;
        p.percorso = cartella.percorso() + QStringLiteral("/%1ARCHI.MDB").arg(chiaviDoppie ? 2 : 1);
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        // Today's DDL with the collation's name replaced by NOCASE gives the table as an older
        // version declared it. The loop takes the string by value because replace() changes it in
        // place.
        for (QString ddl : db.dialetto().ddlTabella(t))
            ASSERT_TRUE(db.esegui(ddl.replace(FunzioniSqlite::Collazione, QStringLiteral("NOCASE"))));
        QStringList codici = {QStringLiteral("PERCHÉ"), QStringLiteral("b")};
        // NOCASE folds ASCII letters only, so it sees "PERCHÉ" and "perché" as two keys and
        // accepts both. Under the new comparison they would be one key, and this is the round in
        // which the table has to stay as it is.
        if (chiaviDoppie)
            codici << QStringLiteral("perché");
        for (const QString &c : codici)
            ASSERT_TRUE(
                db.esegui(QStringLiteral("INSERT INTO \"Prova Articoli\" (\"Codice Articolo\", \"Descrizione\") "
                                         "VALUES (?, ?)"),
                          {c, c}));

        // The call succeeds in both rounds: a table that cannot be converted is left alone and
        // does not make the alignment fail.
        ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, *schema));

        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Prova Articoli\" "
                                            "WHERE \"Codice Articolo\" = ?"),
                             {QStringLiteral("perché")}));
        ASSERT_TRUE(q.next());
        // In the first round the lower-case search finds "PERCHÉ", which shows that the new
        // comparison is in force. In the second, NOCASE still tells the two keys apart and the
        // search finds the one spelled the same way.
        EXPECT_EQ(q.valore(0).toString(), chiaviDoppie ? QStringLiteral("perché") : QStringLiteral("PERCHÉ"));
        Query m(db);
        ASSERT_TRUE(m.esegui(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Prova Articoli'"), {}));
        ASSERT_TRUE(m.next());
        // SQLite keeps the text of the CREATE statement in its catalogue, so NOCASE there shows
        // whether the table was rebuilt.
        EXPECT_EQ(m.valore(0).toString().contains(QStringLiteral("NOCASE")), chiaviDoppie);
        Query n(db);
        ASSERT_TRUE(n.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Prova Articoli\""), {}));
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.valore(0).toInt(), codici.size());
        Query i(db);
        // An index still sorted by the old comparison would have entries out of order for the new
        // one; this is the check that reports it.
        ASSERT_TRUE(i.esegui(QStringLiteral("PRAGMA integrity_check"), {}));
        ASSERT_TRUE(i.next());
        EXPECT_EQ(i.valore(0).toString(), QStringLiteral("ok"));
        if (!chiaviDoppie) {
            // In the converted table the spelling in the other case is now a duplicate key and is
            // refused.
            EXPECT_FALSE(db.esegui(QStringLiteral("INSERT INTO \"Prova Articoli\" (\"Codice Articolo\") VALUES (?)"),
                                   {QStringLiteral("perché")}));
        }
    }
}

// One comparison of a text with a LIKE pattern; an escape of 0 stands for a pattern without an
// escape character.
struct CasoLike
{
    const char *testo;
    const char *modello;
    char32_t escape;
    bool atteso;
};

TEST(FunzioniSqliteLike, ModelliEScappamento)
{
    // In "mississippi" the pattern "%iss%ipp%" takes "iss" from the second letter and then has to
    // move on to the "ipp" near the end; "%iss%ipx%" tries the same places and must still fail.
    // With "!" as the escape, "!%", "!_" and "!!" each stand for the second character itself, so
    // "a!%c" matches "a%c" and not "abc".
    const CasoLike casi[] = {
        {"abc", "a%c", 0, true},
        {"abc", "a_c", 0, true},
        {"ac", "a_c", 0, false},
        {"abc", "%abcd", 0, false},
        {"", "%", 0, true},
        {"", "_", 0, false},
        {"mississippi", "%iss%ipp%", 0, true},
        {"mississippi", "%iss%ipx%", 0, false},
        {"a%c", "a!%c", U'!', true},
        {"abc", "a!%c", U'!', false},
        {"a_c", "a!_c", U'!', true},
        {"a!c", "a!!c", U'!', true},
        {"ÀRBORE", "àr%", 0, true},
        {"ÀRBORE", "ar%", 0, false},
        {"città", "CITT_", 0, true},
    };
    for (const CasoLike &c : casi)
        EXPECT_EQ(FunzioniSqlite::corrisponde(QString::fromUtf8(c.testo), QString::fromUtf8(c.modello), c.escape), c.atteso)
            << c.testo << " LIKE " << c.modello;
}

// A trigram pattern becomes phrases of its literal runs of three characters or more; quotes
// typed by the user stay text inside a phrase.
TEST(FunzioniSqliteTrigrammi, FrasiDelleSequenzeLetterali)
{
    // The wildcards cut the pattern into runs. In "%50_ netto%" the run "50" is too short and is
    // dropped, while " netto" keeps its leading space. A typed quote is doubled inside its phrase.
    // Length is counted in characters: "à€" has two, though it takes five bytes, and yields
    // nothing. An empty result means that the pattern holds no run long enough to look up.
    const struct
    {
        const char *modello;
        const char *atteso;
    } casi[] = {
        {"%vite%", R"("vite")"},
        {"%vi%", ""},
        {"%50_ netto%", R"(" netto")"},
        {"%l'80_%", R"("l'80")"},
        {"%dado%m10%", R"("dado" "m10")"},
        {"%pollice 1\"%", R"("pollice 1""")"},
        {"città%", R"("città")"},
        {"%à€%", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FunzioniSqlite::interrogazioneTrigrammi(QString::fromUtf8(c.modello)), QString::fromUtf8(c.atteso))
            << c.modello;
}

// The block numbers of an ordered trigram index never go down as texts go up in the
// collation's order, and texts equal for it share a block: mixed case, accents, a character
// that folds to a letter, characters above Latin-1, the empty text.
TEST(FunzioniSqliteTrigrammi, BlocchiNellOrdineDelConfronto)
{
    QStringList testi;
    // U+017F is a long s that folds to "s", so the text made of it and "b" belongs between "sa"
    // and "sc", far from where its own code point would put it.
    for (const char *t : {"",
                          "\x01",
                          " ",
                          "0",
                          "10",
                          "9 x",
                          "a",
                          "a ",
                          "aB",
                          "ab",
                          "abc",
                          "Asta con perno",
                          "b",
                          "perno",
                          "Perno lungo",
                          "PERNO ZINCATO",
                          "perno zincato",
                          "perno zincato 2",
                          "sa",
                          "\u017Fb",
                          "sc",
                          "vite m10 x 10",
                          "Vite M10 x 100",
                          "vite m9",
                          "z",
                          "zz",
                          "{",
                          "\u00E0ncora",
                          "\u00C0NCORA",
                          "\u00E8",
                          "\u00FF",
                          "\u03A9mega",
                          "\u03C9",
                          "\u65E5\u672C"})
        testi << QString::fromUtf8(t);
    // Every pair is met in both directions, so a positive result needs no branch: the swapped pair
    // is checked as a negative one. Between different texts equal blocks are allowed, because a
    // block cannot tell apart texts that differ only further along.
    for (const QString &a : testi)
        for (const QString &b : testi) {
            const int c = FunzioniSqlite::confronta(a, b);
            if (c < 0) {
                EXPECT_LE(FunzioniSqlite::inizioBlocco(a), FunzioniSqlite::inizioBlocco(b))
                    << a.toStdString() << " < " << b.toStdString();
            } else if (c == 0) {
                EXPECT_EQ(FunzioniSqlite::inizioBlocco(a), FunzioniSqlite::inizioBlocco(b))
                    << a.toStdString() << " = " << b.toStdString();
            }
        }
    // Random texts over an alphabet of such characters, sorted: their blocks never go down.
    const QString alfabeto = QString::fromUtf8(" .09aAbzZ{\u00E0\u00C0\u00FF\u017F\u03A9");
    // A fixed seed gives the same texts at every run, so a failure can be repeated. bounded(14)
    // yields lengths from 0 to 13, the empty text included.
    QRandomGenerator caso(7);
    QStringList casuali;
    for (int i = 0; i < 3000; ++i) {
        QString t;
        for (int n = caso.bounded(14); n > 0; --n)
            t += alfabeto.at(caso.bounded(int(alfabeto.size())));
        casuali << t;
    }
    std::sort(casuali.begin(), casuali.end(), [](const QString &a, const QString &b) {
        return FunzioniSqlite::confronta(a, b) < 0;
    });
    // On a sorted list it is enough to compare neighbours: if no step goes down, no pair does.
    // That takes 2999 comparisons for 3000 texts.
    for (qsizetype i = 1; i < casuali.size(); ++i)
        ASSERT_LE(FunzioniSqlite::inizioBlocco(casuali.at(i - 1)), FunzioniSqlite::inizioBlocco(casuali.at(i)))
            << casuali.at(i - 1).toStdString() << " / " << casuali.at(i).toStdString();
    // Texts that part within their first characters get blocks of their own.
    EXPECT_LT(FunzioniSqlite::inizioBlocco(QStringLiteral("perno")),
              FunzioniSqlite::inizioBlocco(QStringLiteral("perno lungo")));
    EXPECT_LT(FunzioniSqlite::inizioBlocco(QStringLiteral("vite m10")),
              FunzioniSqlite::inizioBlocco(QStringLiteral("vite m11")));
    // A block's first number is a multiple of 2^BitsPosto, which leaves the low bits free for
    // places within the block. The second check takes a long run of a high character: its number
    // must not overflow the signed type and turn negative.
    EXPECT_EQ(FunzioniSqlite::inizioBlocco(QString()) % (qint64(1) << FunzioniSqlite::BitsPosto), 0);
    EXPECT_GE(FunzioniSqlite::inizioBlocco(QString(40, QChar(0x00FF))), 0);
}

// The text order, in the program and in the database's collation, is folded code point by
// code point whatever mix of plain ASCII and longer characters the texts hold (the ASCII part
// is compared on its own shorter way).
TEST(FunzioniSqliteConfronto, OrdineDeiPuntiDiCodicePiegati)
{
    // The plain definition of the order, used to judge the faster one: each text becomes a list of
    // code points, each is folded, and the lists are compared item by item, a prefix coming before
    // the longer text. toUcs4() joins surrogate pairs, so U+1F600 counts as one item, and the
    // folding is one to one, so "ß" stays a single item.
    const auto riferimento = [](const QString &a, const QString &b) {
        const auto piega = [](const QString &t) {
            QList<uint> c = t.toUcs4();
            for (uint &x : c)
                x = QChar::toCaseFolded(char32_t(x));
            return c;
        };
        const QList<uint> x = piega(a), y = piega(b);
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1 : x == y ? 0 : 1;
    };
    // The "_" has its code between "Z" and "a". With letters folded to lower case it sorts before
    // "a", whereas folding to upper case would put it after "Z"; a shortcut for ASCII that folded
    // the wrong way would be caught here.
    const QList<uint> lettere = QString::fromUtf8("aAbBzZ09 _~\x7f\u00E0\u00C0\u00DF\u017F\u03A9\u03C9\u65E5\U0001F600")
                                    .toUcs4();
    QRandomGenerator caso(11);
    QStringList testi = {QString(), QStringLiteral("ART1"), QStringLiteral("art1"), QStringLiteral("ART10")};
    for (int i = 0; i < 400; ++i) {
        // Half of the texts start with "ART", so that many pairs agree on an ASCII beginning and
        // are decided only later, possibly at a longer character. The others have 0 to 5 random
        // characters and can differ from the first one.
        QString t = i % 2 ? QStringLiteral("ART") : QString();
        for (int n = caso.bounded(6); n > 0; --n) {
            const char32_t c = lettere.at(caso.bounded(int(lettere.size())));
            t += QString::fromUcs4(&c, 1);
        }
        testi << t;
    }
    // 404 texts give 163216 pairs. The values themselves are compared, so confronta() must return
    // exactly -1, 0 or 1 and not just a number with the right sign. ASSERT stops at the first
    // wrong pair.
    for (const QString &a : testi)
        for (const QString &b : testi)
            ASSERT_EQ(FunzioniSqlite::confronta(a, b), riferimento(a, b))
                << a.toStdString() << " / " << b.toStdString();

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("confronto"));
    {
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        // SQLite knows a custom collation only on the connection where it was registered, so this
        // must come before the CREATE TABLE that names it.
        ASSERT_TRUE(FunzioniSqlite::registra(db));
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (x TEXT COLLATE %1)").arg(FunzioniSqlite::Collazione)));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO t (x) VALUES (?)")));
        for (const QString &t : testi) {
            // A null QString would be stored as NULL, which SQLite sorts without calling the
            // collation; it is replaced by an empty text that is not null.
            q.bindValue(0, t.isNull() ? QString(QLatin1String("")) : t);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT x FROM t ORDER BY x")));
        QString prima;
        bool primo = true;
        while (q.next()) {
            const QString t = q.value(0).toString();
            // The first row has nothing before it to compare with. The flag is needed because an
            // empty prima could also be a real row, the empty text.
            if (!primo) {
                EXPECT_LE(riferimento(prima, t), 0) << prima.toStdString() << " / " << t.toStdString();
            }
            prima = t;
            primo = false;
        }
        // Without this, a SELECT that returned no rows would pass.
        EXPECT_FALSE(primo);
    }
    db.close();
    // The query ended with the block above and this lets go of the last handle. Qt warns that the
    // connection is still in use if one remains when it is removed.
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("confronto"));
}

// Clearing work copies zeroes freed rows only where that costs no write, and the company's
// setting is back afterwards.
TEST_F(AperturaSqliteTest, CancellazioneDelleCopieRipristinaLImpostazione)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/1ARCHI.MDB");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(p));
    // Reads the value now in force; -1, returned when the query fails, is not one of the values
    // the setting can have.
    const auto impostazione = [&db] {
        Query q(db);
        return q.esegui(QStringLiteral("PRAGMA secure_delete"), {}) && q.next() ? q.valore(0).toInt() : -1;
    };
    // Sets a value different from the 2 expected inside the guard, so both the change and the
    // return can be seen.
    ASSERT_TRUE(db.esegui(QStringLiteral("PRAGMA secure_delete = 1")));
    {
        TransazioneAzienda tr(db);
        // Declared after the transaction and so destroyed before it: the setting is put back while
        // the transaction is still open, and the transaction then ends without a commit. Changing
        // the setting must not count as a write, as scrittoInTransazione() confirms.
        const CancellazioneCopie copie(db);
        EXPECT_EQ(impostazione(), 2); // FAST
        EXPECT_FALSE(db.scrittoInTransazione());
    }
    EXPECT_EQ(impostazione(), 1);
}

TEST_F(AperturaSqliteTest, MissingFileIsAnErrorAndIsNotCreated)
{
    DatabaseAzienda db;
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/ARCHIVI/999ARCHI.MDB");
    EXPECT_FALSE(db.apri(p));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::FileNonTrovato);
    // SQLite by default creates a file that is missing, and a mistyped path would then open as an
    // empty company.
    EXPECT_FALSE(QFileInfo::exists(p.percorso));
}

// An empty file or one without a database header is refused and left byte for byte as it was
// (SQLite alone would write a header into it and the schema alignment would fill it).
TEST_F(AperturaSqliteTest, FileThatIsNotADatabaseIsRefusedUntouched)
{
    const QString percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    // An empty file, a single byte, a page of other data, and a header that differs from the real
    // one in its version digit alone. The last one requires the whole header text to be compared
    // and not just its beginning.
    const QList<QByteArray> contenuti = {QByteArray(),
                                         QByteArray("x"),
                                         QByteArray(4096, 'x'),
                                         QByteArray("SQLite format 2\0") + QByteArray(4080, '\0')};
    for (const QByteArray &contenuto : contenuti) {
        {
            // The block closes the file, so its content is written out before the opening reads
            // it.
            QFile f(percorso);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(contenuto);
        }
        DatabaseAzienda db;
        ParametriConnessione p;
        p.percorso = percorso;
        EXPECT_FALSE(db.apri(p)) << contenuto.size();
        EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::FormatoNonRiconosciuto) << contenuto.size();
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), contenuto);
        // A journal beside the file would show that SQLite had started to work on it before the
        // refusal.
        EXPECT_FALSE(QFile::exists(percorso + QStringLiteral("-wal")));
    }
}

TEST_F(AperturaSqliteTest, PasswordIsCheckedAgainstItsFingerprint)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        EXPECT_FALSE(ProtezioneDb::protetto(db));
        ASSERT_TRUE(ProtezioneDb::imposta(db, QStringLiteral("Segreta1")));
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Impronta\" FROM \"Protezione Database\""), {}));
        ASSERT_TRUE(q.next());
        // What is stored must not contain the password in clear.
        EXPECT_FALSE(q.testo(QStringLiteral("Impronta")).contains(QStringLiteral("Segreta1")));
    }
    // The password is checked on opening, so the file has to be opened again. After the refusal
    // the same object is used with the right password and must open normally.
    DatabaseAzienda db;
    p.password = QStringLiteral("sbagliata");
    EXPECT_FALSE(db.apri(p));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::PasswordNonValida);
    p.password = QStringLiteral("Segreta1");
    EXPECT_TRUE(db.apri(p));
}

// A fingerprint of fewer rounds (here the published one-round vector of "password" and "salt")
// opens the database and is remade at the current count; a wrong password changes nothing.
TEST_F(AperturaSqliteTest, OlderFingerprintIsUpgradedAtTheNextOpening)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    // Opens with the right password and returns the salt, the fingerprint and the rounds as stored
    // after that opening. It works on its own copy of the parameters, so the wrong password set in
    // p further down does not reach it. EXPECT is used because ASSERT needs a function that
    // returns nothing.
    auto protezione = [&p] {
        ParametriConnessione c = p;
        c.password = QStringLiteral("password");
        DatabaseAzienda db;
        EXPECT_TRUE(db.apri(c));
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Sale\", \"Impronta\", \"Iterazioni\" FROM \"Protezione Database\""), {}));
        EXPECT_TRUE(q.next());
        return QStringList{q.testo(QStringLiteral("Sale")),
                           q.testo(QStringLiteral("Impronta")),
                           QString::number(q.intero(QStringLiteral("Iterazioni")))};
    };
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        // Written by SQL and not through ProtezioneDb::imposta, which is how the test obtains a
        // fingerprint of a single round.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Protezione Database\" (\"Sale\", \"Impronta\", "
                                             "\"Iterazioni\") VALUES (?, ?, ?)"),
                              {QStringLiteral("73616c74"),
                               QStringLiteral("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"),
                               1}));
    }
    {
        DatabaseAzienda db;
        // Differs from the right password in the case of its first letter alone, so the refusal
        // also shows that passwords are not folded as text is. Had this attempt remade the
        // fingerprint, the right password would no longer open the file below.
        p.password = QStringLiteral("Password");
        EXPECT_FALSE(db.apri(p));
        EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::PasswordNonValida);
    }
    const QStringList prima = protezione(); // this opening upgrades
    const QStringList dopo = protezione();
    // Both readings come after the upgrade, since the first call reads once its own opening is
    // done. Their being equal shows that a fingerprint already at the current count is not remade
    // at each opening.
    EXPECT_EQ(prima, dopo);
    EXPECT_EQ(dopo[2], QString::number(ProtezioneDb::iterazioniCorrenti()));
    // The salt is new as well: the upgrade makes the whole fingerprint again and does not just
    // raise the count.
    EXPECT_NE(dopo[0], QStringLiteral("73616c74"));
}

TEST_F(AperturaSqliteTest, FingerprintThatCannotBeReadDoesNotOpen)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    qint64 pagina = 0;
    qint64 dimensione = 0;
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        ASSERT_TRUE(ProtezioneDb::imposta(db, QStringLiteral("Segreta1")));
        Query q(db);
        // The root page tells where the table starts in the file. It is read in this block, which
        // closes the connection before the file is written to directly.
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Protezione Database'"), {}));
        ASSERT_TRUE(q.next());
        pagina = q.valore(0).toLongLong();
        Query d(db);
        ASSERT_TRUE(d.esegui(QStringLiteral("PRAGMA page_size"), {}));
        ASSERT_TRUE(d.next());
        dimensione = d.valore(0).toLongLong();
    }
    // The page of the fingerprint table damaged: the catalog still reads, the table does not.
    QFile f(p.percorso);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite numbers its pages from 1, so page n starts at (n - 1) times the page size: with pages
    // of 4096 bytes, page 5 starts at byte 16384.
    ASSERT_TRUE(f.seek((pagina - 1) * dimensione));
    f.write(QByteArray(int(dimensione), '\xff'));
    f.close();
    DatabaseAzienda db;
    p.password = QStringLiteral("sbagliata");
    EXPECT_FALSE(db.apri(p));
    EXPECT_TRUE(db.ultimoErrore().presente());
    // A table that cannot be read is neither a missing protection, which would let the file open,
    // nor a wrong password, which would send the user to type it again.
    EXPECT_NE(db.ultimoErrore().numero, ErroreDb::PasswordNonValida);
}

// The connection the start makes ahead is taken by the first opening of its file, however the
// path spells it, and that opening still checks the password; an opening of another file leaves
// it waiting.
TEST_F(AperturaSqliteTest, ConnectionMadeAheadIsTakenWithItsChecks)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        ASSERT_TRUE(ProtezioneDb::imposta(db, QStringLiteral("Segreta1")));
    }
    // The open connections are counted by their names in Qt. One made ahead has no DatabaseAzienda
    // that could be asked about it, so it shows only as one more than this number.
    const qsizetype connessioni = QSqlDatabase::connectionNames().size();
    ParametriConnessione altraGrafia = p;
    // The "/./" leads to the same file through a different text, so a match on the path as written
    // would miss it.
    altraGrafia.percorso = cartella.percorso() + QStringLiteral("/./001ARCHI.MDB");
    for (const QString &password : {QStringLiteral("sbagliata"), QStringLiteral("Segreta1")}) {
        AperturaAnticipata::avvia(p);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), connessioni + 1);
        ParametriConnessione modello;
        modello.percorso = Ambiente::percorsoTemplate();
        modello.soloLettura = true;
        DatabaseAzienda altro;
        ASSERT_TRUE(altro.apri(modello));
        altro.chiudi();
        // Opening and closing the template has left the number where it was: the waiting
        // connection was neither used for another file nor dropped.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), connessioni + 1);

        DatabaseAzienda db;
        altraGrafia.password = password;
        const bool giusta = password == QStringLiteral("Segreta1");
        EXPECT_EQ(db.apri(altraGrafia), giusta);
        // With the right password the number stays one above the start, so the waiting connection
        // was taken and no second one was added. With the wrong one it is back to the start: the
        // connection was taken all the same, and closed with the refusal.
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), connessioni + (giusta ? 1 : 0));
        if (giusta)
            EXPECT_EQ(contaRighe(db, QStringLiteral("Protezione Database")), 1);
        else
            EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::PasswordNonValida);
    }
}

// A file put in place of the one opened ahead (a restored copy) is read afresh, and a connection
// never taken is closed when the start gives it up.
TEST_F(AperturaSqliteTest, FileReplacedAfterTheConnectionMadeAheadIsReadAfresh)
{
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    ParametriConnessione copia;
    copia.percorso = cartella.percorso() + QStringLiteral("/002ARCHI.MDB");
    QString errore;
    for (const ParametriConnessione &c : {p, copia})
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(c, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(copia));
        // Marks the copy, so that finding this table later proves which of the two files was read.
        ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Solo Nella Copia\" (\"n\" INTEGER)")));
    }
    const qsizetype connessioni = QSqlDatabase::connectionNames().size();
    AperturaAnticipata::avvia(p);
    // The path stays the same but now leads to another file, while the waiting connection still
    // holds the one that was removed. Matching by path alone would hand over a database without
    // the marker table.
    ASSERT_TRUE(QFile::remove(p.percorso));
    ASSERT_TRUE(QFile::rename(copia.percorso, p.percorso));
    {
        DatabaseAzienda db;
        ASSERT_TRUE(db.apri(p));
        EXPECT_TRUE(db.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Solo Nella Copia\"")));
    }
    // Both the connection that opened the new file and the one that was waiting on the old file
    // are closed by now.
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connessioni);

    AperturaAnticipata::avvia(p);
    AperturaAnticipata::rinuncia();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connessioni);
}

// A table whose name holds a "/" cannot name its sample file: the file's first line names it.
TEST_P(DatabaseAziendaTest, SampleFileNamesItsTableOnTheFirstLine)
{
    const QString semi = cartella() + QStringLiteral("/semi");
    ASSERT_TRUE(QDir().mkpath(semi));
    // A file name cannot contain "/", so the name uses "-" and the #TABLE line gives the real one.
    // The column names come next and then the rows, separated by tabs. Lingue.tsv has no such
    // line, and its table is taken from the file's name.
    scriviFile(semi + QStringLiteral("/Gruppi cli-for.tsv"),
               "#TABLE Gruppi cli/for\nCodice gruppo\tDescrizione gruppo\nDET\tDettaglianti\nGDO\tL'ingrosso\n");
    scriviFile(semi + QStringLiteral("/Lingue.tsv"), "Codice\tDescrizione\n1\tInglese\n");
    QString errore;
    ASSERT_TRUE(CreazioneDatabase::caricaTsv(db, semi, &errore)) << errore.toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice gruppo\", \"Descrizione gruppo\" FROM \"Gruppi cli/for\" "
                                        "ORDER BY \"Codice gruppo\""),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Codice gruppo")), QStringLiteral("DET"));
    ASSERT_TRUE(q.next());
    // The apostrophe comes through the loading unchanged.
    EXPECT_EQ(q.testo(QStringLiteral("Descrizione gruppo")), QStringLiteral("L'ingrosso"));
    EXPECT_FALSE(q.next());
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT COUNT(*) AS n FROM \"Lingue\" WHERE \"Codice\" = ?"), {QStringLiteral("1")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("n")), 1);
}

TEST_P(DatabaseAziendaTest, SampleFileNamingAnUndeclaredTableIsRefusedAndLoadsNothing)
{
    const QString semi = cartella() + QStringLiteral("/semi");
    ASSERT_TRUE(QDir().mkpath(semi));
    // A valid file whose name sorts before the faulty one. Its row would stay behind if the files
    // were loaded one at a time and the error only stopped the rest; the count of 0 at the end
    // excludes that.
    scriviFile(semi + QStringLiteral("/A.tsv"), "#TABLE Lingue\nCodice\tDescrizione\n1\tInglese\n");
    scriviFile(semi + QStringLiteral("/B.tsv"), "#TABLE Tabella Inesistente\nCodice\nX\n");
    QString errore;
    EXPECT_FALSE(CreazioneDatabase::caricaTsv(db, semi, &errore));
    EXPECT_EQ(errore, QStringLiteral("Tabella non dichiarata: Tabella Inesistente"));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) AS n FROM \"Lingue\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("n")), 0);
}

} // namespace
