/*
 * Native SQLite statements are run beside Query on one connection, with Query as the reference for
 * what was written and read. The cases cover binding and typed reads, reuse, failures,
 * transactions, kept statements, block writing and reads by list. A statement is prepared, bound,
 * run with esegui() or stepped with passo(), and reset() before it takes new values. Failures are
 * left on the database, so the tests clear its error before a step whose own error matters. On
 * PostgreSQL the native statement must be refused, and the other fixture tests skip; the closing
 * test needs no database.
 */
#include "core/db/IstruzioneNativa.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoNativo.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/TestoConNul.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QSqlRecord>

namespace {

// The order of the columns fixes the zero-based positions used when binding: 3 is the description,
// 5 the amount, 6 the date.
const QString Inserimento = QStringLiteral(
    "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", "
    "\"Descrizione Articolo\", \"Quantità\", \"IMPORTO\", \"Data Registrazione\", \"Flag Storno\") "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

class IstruzioneNativaTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // As the base SetUp() may have skipped or failed without ending this function, db is not
        // touched in that case.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fixture also runs on PostgreSQL, where disponibile() has to be false, so the check
        // below holds for SQLite alone.
        if (GetParam() != MotoreDb::Sqlite)
            return;
        ASSERT_TRUE(IstruzioneNativa::disponibile(db));
    }

    // One ledger row written natively; false with the database's error on a failure.
    bool scrivi(qint64 numero, const QString &articolo, const QString &descrizione)
    {
        IstruzioneNativa ins(db, Inserimento);
        ins.bindIntero(0, numero);
        // The row number is fixed at 0, so two calls with the same numero collide on the key; the
        // duplicate test relies on this.
        ins.bindIntero(1, 0);
        ins.bindTesto(2, articolo);
        ins.bindTesto(3, descrizione);
        ins.bindNumero(4, 1);
        ins.bindIntero(5, 0);
        ins.bindNullo(6);
        ins.bindIntero(7, 0);
        return ins.esegui();
    }

    int righe() { return contaRighe(db, QStringLiteral("Movimenti Magazzino")); }
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(IstruzioneNativaTest);

TEST_P(IstruzioneNativaTest, PostgresHasNoNativeStatement)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "SQLite has one";
    EXPECT_FALSE(IstruzioneNativa::disponibile(db));
    // Creating the object without a statement is allowed on this engine too; it is prepara() that
    // refuses and records the error.
    IstruzioneNativa i(db);
    EXPECT_FALSE(i.prepara(QStringLiteral("SELECT 1")));
    EXPECT_TRUE(db.ultimoErrore().presente());
}

// What is written natively reads back through Query as Query's own writes do, and a native
// read of any column gives what Query gives.
TEST_P(IstruzioneNativaTest, ValuesCrossBothWaysAsQueryHasThem)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    IstruzioneNativa ins(db, Inserimento);
    // The constructor prepares the text but returns nothing, so its outcome is asked for here.
    ASSERT_TRUE(ins.preparata());
    // The two rows hold the pairs that are easily confused: a null QString against an empty one, a
    // date against none, true against false, and amounts and quantities of both signs.
    const QList<QVariantList> valori = {
        {1,
         0,
         QStringLiteral("CITTÀ"),
         QString(),
         2.5,
         QVariant::fromValue(Valuta::daGrezzo(123456)),
         QDate(2024, 2, 29),
         true},
        {2,
         3,
         QStringLiteral("B"),
         QStringLiteral(""),
         -0.125,
         QVariant::fromValue(Valuta::daIntero(-7)),
         QVariant(),
         false},
    };
    for (const auto &riga : valori) {
        for (int i = 0; i < riga.size(); ++i)
            ins.bindValore(i, riga.at(i));
        ASSERT_TRUE(ins.esegui()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(ins.righeInteressate(), 1);
        // The statement has to be reset before it can be bound and run for the next row.
        ins.reset();
    }
    // A row written by Query, for the reads.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {{QStringLiteral("Numero Movimento"), 3},
                               {QStringLiteral("Codice Articolo"), QStringLiteral("perché")},
                               {QStringLiteral("Quantità"), 1e-9},
                               {QStringLiteral("Data Registrazione"), QDate(1999, 12, 31)}}));

    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" ORDER BY \"Numero Movimento\""), {}));
    // Same text and same order as the Query above, so the two readers can be advanced together,
    // one passo() for each next().
    IstruzioneNativa n(db, QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" ORDER BY \"Numero Movimento\""));
    int lette = 0;
    while (q.next()) {
        ASSERT_TRUE(n.passo());
        ASSERT_EQ(n.colonne(), q.qt().record().count());
        for (int c = 0; c < n.colonne(); ++c) {
            // Null is compared first and the value only when there is one, so the type of a Null
            // variant does not matter.
            EXPECT_EQ(n.nullo(c), q.valore(c).isNull()) << lette << ' ' << c;
            if (!q.valore(c).isNull()) {
                EXPECT_EQ(n.valore(c), q.valore(c)) << lette << ' ' << c;
            }
        }
        ++lette;
    }
    // passo() gives false both at the end of the rows and on an error; fallita() tells the two
    // apart.
    EXPECT_FALSE(n.passo());
    EXPECT_FALSE(n.fallita());
    EXPECT_EQ(lette, 3);

    // The loop above proves that the two readers agree, not that the stored values are right, so
    // the first row is now checked against literal values.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"IMPORTO\", "
                                        "\"Data Registrazione\", \"Flag Storno\", \"Quantità\" FROM "
                                        "\"Movimenti Magazzino\" WHERE \"Numero Movimento\" = 1"),
                         {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("CITTÀ"));
    // The null QString bound above was stored as Null, not as an empty text.
    EXPECT_TRUE(q.valore(1).isNull());
    EXPECT_EQ(Valuta::daDb(q.valore(2)), Valuta::daGrezzo(123456));
    EXPECT_EQ(q.data(QStringLiteral("Data Registrazione")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(q.valore(4).toLongLong(), 1);
    EXPECT_EQ(q.valore(5).toDouble(), 2.5);

    // The same rows once more through the typed getters, without a QVariant between.
    IstruzioneNativa t(db,
                       QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"IMPORTO\", "
                                      "\"Data Registrazione\", \"Quantità\" FROM \"Movimenti Magazzino\" "
                                      "ORDER BY \"Numero Movimento\""));
    struct Atteso
    {
        const char *codice;
        bool descrizioneNulla;
        // The raw amount in ten-thousandths: 12.3456 is 123456 and -7 is -70000.
        qint64 importo;
        QDate data;
        double quantita;
    };
    // In the second row the description is empty but not Null, and the missing date reads as a
    // null QDate. The third row was inserted without an amount, which reads as 0.
    const Atteso attesi[] = {{"CITTÀ", true, 123456, QDate(2024, 2, 29), 2.5},
                             {"B", false, -70000, QDate(), -0.125},
                             {"perché", true, 0, QDate(1999, 12, 31), 1e-9}};
    for (const Atteso &a : attesi) {
        ASSERT_TRUE(t.passo());
        EXPECT_EQ(t.testo(0), QString::fromUtf8(a.codice));
        EXPECT_EQ(t.utf8(0), QByteArrayView(a.codice));
        EXPECT_EQ(t.testo(1).isNull(), a.descrizioneNulla);
        EXPECT_EQ(t.intero(2), a.importo);
        EXPECT_EQ(t.data(3), a.data);
        EXPECT_EQ(t.numero(4), a.quantita);
    }
    EXPECT_FALSE(t.passo());

    // Texts either side of the length that is bound through a copy on the stack, ASCII or not,
    // come back whole.
    const QStringList lunghi{QString(256, u'a'), QString(257, u'b'), QString(255, u'c') + QStringLiteral("é")};
    // The third text has 256 characters but 257 bytes in UTF-8, because é takes two. A length
    // counted in the wrong unit would show here.
    for (int k = 0; k < lunghi.size(); ++k) {
        // Movement numbers from 10 keep these rows apart from the first three, and the query below
        // selects by them.
        const QVariantList riga{10 + k, 0, QStringLiteral("L"), lunghi.at(k), 0.0, QVariant(), QVariant(), false};
        for (int i = 0; i < riga.size(); ++i)
            ins.bindValore(i, riga.at(i));
        ASSERT_TRUE(ins.esegui()) << db.ultimoErrore().descrizione.toStdString();
        ins.reset();
    }
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Movimenti Magazzino\" WHERE "
                                        "\"Numero Movimento\" >= 10 ORDER BY \"Numero Movimento\""),
                         {}));
    QStringList letti;
    while (q.next())
        letti << q.testo(QStringLiteral("Descrizione Articolo"));
    EXPECT_EQ(letti, lunghi);
}

// Run again after reset() with other values; text compares as every statement of the program
// compares it (the connection's collation).
TEST_P(IstruzioneNativaTest, ResetRunsAgainWithTheProgramsTextComparison)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    ASSERT_TRUE(scrivi(1, QStringLiteral("CITTÀ"), QStringLiteral("uno")));
    ASSERT_TRUE(scrivi(2, QStringLiteral("Èlite"), QStringLiteral("due")));
    IstruzioneNativa s(db,
                       QStringLiteral("SELECT \"Numero Movimento\" FROM \"Movimenti Magazzino\" WHERE "
                                      "\"Codice Articolo\" = ?"));
    // Case is ignored for accented letters too, so "città" finds "CITTÀ", but the accent itself
    // counts: "citta" finds nothing.
    const struct
    {
        const char *cercato;
        qint64 trovato; // 0: none
    } casi[] = {{"città", 1}, {"èLITE", 2}, {"citta", 0}, {"CITTÀ", 1}};
    for (const auto &c : casi) {
        s.bindTesto(0, QString::fromUtf8(c.cercato));
        if (c.trovato) {
            ASSERT_TRUE(s.passo()) << c.cercato;
            EXPECT_EQ(s.intero(0), c.trovato) << c.cercato;
        }
        // No second row for a match, and no row at all for the case marked 0.
        EXPECT_FALSE(s.passo()) << c.cercato;
        s.reset();
    }
    // reset() clears the values: a Null code matches nothing.
    EXPECT_FALSE(s.passo());
    // Finding nothing is not a failure.
    EXPECT_FALSE(s.fallita());
}

TEST_P(IstruzioneNativaTest, FailuresAreRecordedAndWriteNothing)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    IstruzioneNativa manca(db);
    EXPECT_FALSE(manca.prepara(QStringLiteral("SELECT * FROM \"Tabella Assente\"")));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::TabellaInesistente);
    // After a failed prepara() there is no statement to step, and passo() answers false.
    EXPECT_FALSE(manca.passo());

    ASSERT_TRUE(scrivi(1, QStringLiteral("A"), QStringLiteral("uno")));
    // Clears the missing-table error, so that the duplicate key found next can only come from the
    // write below.
    db.azzeraErrore();
    EXPECT_FALSE(scrivi(1, QStringLiteral("B"), QStringLiteral("doppio"))); // same movement and row
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);

    db.azzeraErrore();
    // The NUL sits in the middle of the text, with a character after it that must not be silently
    // lost. The refusal names the column of placeholder 3.
    EXPECT_FALSE(scrivi(2, QStringLiteral("C"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ValoreNonValido);
    EXPECT_EQ(db.ultimoErrore().descrizione,
              QStringLiteral("Il campo \"Descrizione Articolo\" contiene un carattere non ammesso (NUL): il dato non è "
                             "stato salvato."));
    // Of the three writes only the first left a row.
    EXPECT_EQ(righe(), 1);
}

// Native writes belong to the connection's transaction: seen by Query inside it, gone with
// its rollback.
TEST_P(IstruzioneNativaTest, WritesFollowTheTransaction)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    {
        // There is no commit in this block, so the end of the scope takes the row back.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(tr.valida());
        ASSERT_TRUE(scrivi(1, QStringLiteral("A"), QStringLiteral("uno")));
        EXPECT_EQ(righe(), 1);
    }
    EXPECT_EQ(righe(), 0);
    {
        TransazioneAzienda tr(db);
        // The same key as before: it can be written again only because the rollback removed the
        // first row.
        ASSERT_TRUE(scrivi(1, QStringLiteral("A"), QStringLiteral("uno")));
        ASSERT_TRUE(tr.commit());
    }
    EXPECT_EQ(righe(), 1);
}

// A reader written for Query reads a native row by name through RigaPerNome and gets what
// Query gives for the same row: Null, empty and accented texts, whole and decimal numbers,
// a number stored as text, dates, a name in another case, a name given twice (the first counts)
// and a column the statement lacks.
TEST_P(IstruzioneNativaTest, RigaPerNomeLeggeComeQuery)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    // Literal SQL fixes exactly what is stored, whatever the binding code does: a Null description
    // beside an empty "Lotto", an amount of 123.45 as 1234500, and a decimal number held as text
    // in "Libero1".
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero "
                                         "Riga\", \"Codice Articolo\", \"Descrizione Articolo\", \"Lotto\", "
                                         "\"Quantità\", \"IMPORTO\", \"Data Registrazione\", \"Flag Storno\", "
                                         "\"Libero1\", \"Serie\") VALUES (7, 2, 'CITTÀ', NULL, '', 2.5, 1234500, "
                                         "'2024-02-29 00:00:00', 1, '12.75', '0')")));
    // The alias gives the row number the name of the first column in another case. A lookup that
    // took the last match would return 2 instead of "CITTÀ".
    const QString sql = QStringLiteral(
        "SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Lotto\", \"Quantità\", \"IMPORTO\", "
        "\"Data Registrazione\", \"Flag Storno\", \"Libero1\", \"Serie\", \"Numero Riga\" AS \"codice articolo\", "
        "\"Numero Movimento\" FROM \"Movimenti Magazzino\"");
    Query q(db);
    ASSERT_TRUE(q.esegui(sql, {}));
    ASSERT_TRUE(q.next());
    IstruzioneNativa n(db, sql);
    ASSERT_TRUE(n.passo());
    const RigaPerNome r(n);
    // Each name goes through every getter below, also those that do not suit its type, so the
    // conversions and the answers for Null and for a missing column have to agree with Query's as
    // well.
    for (const char *nome : {"Codice Articolo",
                             "CODICE ARTICOLO",
                             "Descrizione Articolo",
                             "Lotto",
                             "Quantità",
                             "IMPORTO",
                             "Data Registrazione",
                             "Flag Storno",
                             "Libero1",
                             "Serie",
                             "Numero Movimento",
                             "Assente"}) {
        const QString c = QString::fromUtf8(nome);
        SCOPED_TRACE(nome);
        EXPECT_EQ(r.valore(c).isNull(), q.valore(c).isNull());
        EXPECT_EQ(r.valore(c).toString(), q.valore(c).toString());
        EXPECT_EQ(r.testo(c), q.testo(c));
        EXPECT_EQ(r.intero(c), q.intero(c));
        EXPECT_EQ(r.numero(c), q.numero(c));
        EXPECT_EQ(r.flag(c), q.flag(c));
        EXPECT_EQ(r.valuta(c), q.valuta(c));
        EXPECT_EQ(r.data(c), q.data(c));
    }
}

// A kept statement is lent again for the same text, not while a read of it is open, and not
// after the schema changed; the rows a block writer writes come back whole and in order through
// kept statements, each block a statement a test can fail.
TEST_P(IstruzioneNativaTest, IstruzioniConservateEBlocchiDiRighe)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    const QString lettura = QStringLiteral("SELECT \"Numero Riga\" FROM \"Movimenti Magazzino\" ORDER BY 1");
    const auto prima = IstruzioneNativaConservata(db, lettura);
    ASSERT_TRUE(prima);
    // The same statement comes back, not an equal one: it was lent before but no read of it is
    // open.
    EXPECT_EQ(IstruzioneNativaConservata(db, lettura), prima);

    // Values are given column by column and fineRiga() closes each row. The calls inside the loop
    // report nothing here; chiudi() writes the rows still pending and returns the outcome of the
    // whole.
    const auto scriviRighe = [this](int da, int quante) {
        InserimentoNativo ins(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {QStringLiteral("Numero Movimento"),
                               QStringLiteral("Numero Riga"),
                               QStringLiteral("Codice Articolo")});
        for (int i = da; i < da + quante; ++i) {
            ins.intero(1);
            ins.intero(i);
            ins.testo(QStringLiteral("A%1").arg(i));
            ins.fineRiga();
        }
        return ins.chiudi();
    };
    // Three columns: 64 rows a block.
    const quint64 inizio = IstruzioniEseguite();
    ASSERT_TRUE(scriviRighe(0, 130));
    // 130 rows make blocks of 64, 64 and 2, so three statements.
    EXPECT_EQ(IstruzioniEseguite() - inizio, 3u);
    // Leaves this read open on its first row, which is why the next request for the same text must
    // get a different statement.
    ASSERT_TRUE(prima->passo());
    EXPECT_EQ(prima->intero(0), 0);
    const auto altra = IstruzioneNativaConservata(db, lettura);
    EXPECT_NE(altra, prima);
    QList<qint64> lette;
    // Reads all the rows while prima is still on its first; sharing one statement would have moved
    // or restarted the other read.
    while (altra->passo())
        lette << altra->intero(0);
    ASSERT_EQ(lette.size(), 130);
    for (int i = 0; i < 130; ++i)
        EXPECT_EQ(lette.at(i), i);
    // Closes the open read, after which the statement can be lent again.
    prima->reset();
    EXPECT_EQ(IstruzioneNativaConservata(db, lettura), prima);
    // The new table has nothing to do with the kept query: any change of schema is enough to
    // retire it.
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Schema\" (\"A\" INTEGER)")));
    EXPECT_NE(IstruzioneNativaConservata(db, lettura), prima);

    // The second block fails: the writer says so, with the failure on the database.
    int blocchi = 0;
    // The function is shown the SQL of a statement and returns true to make it fail. Because &&
    // stops at the first false, just the inserts into this table are counted, and the second of
    // them fails.
    ImpostaGuastoDiProva([&blocchi](const QString &sql) {
        return sql.startsWith(QLatin1String("INSERT INTO \"Movimenti Magazzino\"")) && ++blocchi == 2;
    });
    db.azzeraErrore();
    EXPECT_FALSE(scriviRighe(200, 130));
    // Removed at once: the function holds a reference to the local blocchi, and would also go on
    // affecting later statements.
    ImpostaGuastoDiProva({});
    // The 130 rows would make three blocks, so a count of 2 shows that the writer stopped at the
    // failure and did not try the third.
    EXPECT_EQ(blocchi, 2);
    EXPECT_TRUE(db.ultimoErrore().presente());
    // No transaction surrounds the writer here, so the first block of 64 stays beside the 130 rows
    // written before.
    EXPECT_EQ(righe(), 130 + 64);

    // A block the engine refuses (a key twice, in the second block) fails the writer, and the
    // caller's rollback leaves nothing of it.
    const int primaDelRifiuto = contaRighe(db, QStringLiteral("Contabile Articoli Bak"));
    {
        // Ends without a commit, so the blocks accepted before the refusal are taken back too.
        TransazioneAzienda tr(db);
        db.azzeraErrore();
        InserimentoNativo ins(db,
                              QStringLiteral("Contabile Articoli Bak"),
                              {QStringLiteral("ClientName"),
                               QStringLiteral("Deposito"),
                               QStringLiteral("Codice Articolo"),
                               QStringLiteral("Lotto")});
        for (int i = 0; i < 150; ++i) {
            ins.testo(QStringLiteral("P1"));
            ins.testo(QStringLiteral("000001"));
            // Row 100 repeats the code of row 99, and with the other three columns constant the
            // whole key is the same.
            ins.testo(QStringLiteral("A%1").arg(i == 100 ? 99 : i));
            ins.testo(QStringLiteral(""));
            ins.fineRiga();
        }
        // The refusal may come while rows are still being added; chiudi() must report it all the
        // same.
        EXPECT_FALSE(ins.chiudi());
        EXPECT_TRUE(db.ultimoErrore().presente());
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contabile Articoli Bak")), primaDelRifiuto);
}

// Texts reach the block writer as QString, as UTF-8 bytes it copies, or as an array shared with
// the caller; each comes back as written over several blocks, Null apart from the empty text.
TEST_P(IstruzioneNativaTest, TestiDelloScrittoreABlocchi)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    const QString nonAscii = QStringLiteral("Però 5€ \u00e8");
    // Lives to the end of the test, longer than the writer that shares it.
    const QByteArray condiviso = QStringLiteral("Sempre uguale àè").toUtf8();
    enum Via { DaTesto, DaByte, Condiviso };
    struct Caso
    {
        QString testo; // the Null QString for Null
        Via via;
    };
    // Each of the three ways is tried with a real text, an empty one and Null. The ten cases do
    // not divide a block of 64 evenly, so each falls on different places from block to block.
    const QList<Caso> casi = {
        {QStringLiteral("A1"), DaTesto},
        {nonAscii, DaTesto},
        {QLatin1String(""), DaTesto},
        {QString(), DaTesto},
        {nonAscii, DaByte},
        {QLatin1String(""), DaByte},
        {QString(), DaByte},
        {QString::fromUtf8(condiviso), Condiviso},
        {QLatin1String(""), Condiviso},
        {QString(), Condiviso},
    };
    const int quante = 150; // three blocks of three columns, the last one short
    {
        TransazioneAzienda tr(db);
        InserimentoNativo ins(db,
                              QStringLiteral("Movimenti Magazzino"),
                              {QStringLiteral("Numero Movimento"),
                               QStringLiteral("Numero Riga"),
                               QStringLiteral("Descrizione Articolo")});
        for (int i = 0; i < quante; ++i) {
            const Caso &c = casi.at(i % casi.size());
            ins.intero(7);
            ins.intero(i);
            // A text of the row's own that changes between rows: the writer holds what it needs.
            QByteArray proprio = c.testo.toUtf8();
            // Null and empty are set by hand, so the difference does not depend on what toUtf8()
            // makes of them.
            if (c.testo.isNull())
                proprio = QByteArray();
            else if (c.testo.isEmpty())
                proprio = QByteArray("");
            switch (c.via) {
            case DaTesto:
                ins.testo(c.testo);
                break;
            case DaByte:
                // A view without data stands for Null, while a view of an empty array stands for
                // the empty text.
                ins.utf8(proprio.isNull() ? QByteArrayView() : QByteArrayView(proprio));
                // Overwrites the bytes as soon as the call returns. A writer that had kept the
                // view instead of a copy would store a run of "x".
                proprio.fill('x');
                break;
            case Condiviso:
                // For the real text the same array is handed over each time and never changed
                // afterwards, as sharing it requires.
                ins.utf8Condiviso(c.testo.isNull() ? QByteArray() : c.testo.isEmpty() ? QByteArray("") : condiviso);
                break;
            }
            ins.fineRiga();
        }
        ASSERT_TRUE(ins.chiudi());
        ASSERT_TRUE(tr.commit());
    }
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Riga\", \"Descrizione Articolo\" FROM \"Movimenti "
                                        "Magazzino\" WHERE \"Numero Movimento\" = 7 ORDER BY 1"),
                         {}));
    int n = 0;
    while (q.next()) {
        // Rows come back ordered by the number they were written with, so the count picks the same
        // case as the writing loop did.
        const Caso &c = casi.at(n % casi.size());
        EXPECT_EQ(q.valore(0).toInt(), n);
        const QVariant v = q.valore(1);
        // Checked apart from the text, because a null QString equals an empty one.
        EXPECT_EQ(v.isNull(), c.testo.isNull()) << n;
        EXPECT_EQ(v.toString(), c.testo) << n;
        ++n;
    }
    EXPECT_EQ(n, quante);
}

// A read by list finds its columns by name on every run of the same text, also once the table
// has been made again with its columns in another order.
TEST_P(IstruzioneNativaTest, LetturaPerElencoTrovaLeColonneDopoUnCambioDiSchema)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite only";
    // The values of the list go where %1 stands; the rest of the text is the same on every run.
    const QString sql = QStringLiteral("SELECT * FROM \"Prova Elenco\" WHERE \"K\" IN (%1) ORDER BY \"K\"");
    const auto leggi = [&] {
        QStringList letti;
        // Asks for the keys 1 and 2 out of three rows, so a third entry in the result would mean
        // that the list was not applied.
        EXPECT_TRUE(LeggiPerElencoNativo(db, sql, {}, {1, 2}, [&letti](const RigaPerNome &r) {
            letti << r.testo(QStringLiteral("A")) + u'|' + r.testo(QStringLiteral("B"));
        }));
        return letti;
    };
    // With SELECT * the positions follow the table: "A" is the second column at first and the
    // third afterwards. Positions remembered from the first table would read "K" in place of "A".
    for (const char *colonne : {"\"K\" INTEGER, \"A\" TEXT, \"B\" TEXT", "\"B\" TEXT, \"K\" INTEGER, \"A\" TEXT"}) {
        SCOPED_TRACE(colonne);
        ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE IF EXISTS \"Prova Elenco\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Elenco\" (%1)").arg(QLatin1String(colonne))));
        // The columns are named, so both tables receive the same data whatever their order.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Prova Elenco\" (\"K\", \"A\", \"B\") VALUES (1, 'a1', "
                                             "'b1'), (2, 'a2', 'b2'), (3, 'a3', 'b3')")));
        // The second time the text has already been run against this table, so a reused statement
        // is tried as well as the first use after the change.
        for (int volta = 0; volta < 2; ++volta)
            EXPECT_EQ(leggi(), (QStringList{QStringLiteral("a1|b1"), QStringLiteral("a2|b2")}));
    }
}

} // namespace

// A NUL is refused naming the column its "?" is bound to, as every writer's own check names it;
// where the statement does not tell, the refusal names none.
TEST(TestoConNul, NominaLaColonnaDelSegnaposto)
{
    // segnaposto counts the placeholders from 0. A "?" inside a quoted text is not one, so in the
    // third case 0 is the value for "C". With several rows of values the columns start again:
    // index 3 is the second value of the second row, hence "B". The comma inside COALESCE does not
    // separate two values, so index 1 is "B" there too. A comparison with an expression, a SELECT
    // as the source of the rows and an index past the last placeholder name no column.
    const struct
    {
        const char *sql;
        int segnaposto;
        const char *colonna; // "" when none is named
    } casi[] = {
        {"UPDATE \"T\" SET \"A\" = ?, \"B b\" = ? WHERE \"K\" = ?", 1, "B b"},
        {"UPDATE \"T\" SET \"A\" = ? WHERE \"K\" = ?", 1, "K"},
        {"INSERT INTO \"T\" (\"A\", \"B\", \"C\") VALUES (1, 'x, ?', ?)", 0, "C"},
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (?, ?), (?, ?)", 3, "B"},
        {"INSERT INTO \"T\" (\"A\", \"B\") VALUES (COALESCE(?, ''), ?)", 1, "B"},
        {"SELECT 1 FROM \"T\" WHERE COALESCE(\"A\", '') = ?", 0, ""},
        {"INSERT INTO \"T\" (\"A\") SELECT ? FROM \"U\"", 0, ""},
        {"UPDATE \"T\" SET \"A\" = ?", 4, ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.sql);
        const QString colonna = QString::fromUtf8(c.colonna);
        // The expected message has two forms, one naming the column and one speaking of the text
        // alone; an empty name in the table selects the second.
        EXPECT_EQ(ErroreTestoConNul(QString::fromUtf8(c.sql), c.segnaposto).descrizione,
                  colonna.isEmpty() ? QStringLiteral("Il testo contiene un carattere non ammesso (NUL): il dato non "
                                                     "è stato salvato.")
                                    : QStringLiteral("Il campo \"%1\" contiene un carattere non ammesso (NUL): il "
                                                     "dato non è stato salvato.")
                                          .arg(colonna));
    }
}
