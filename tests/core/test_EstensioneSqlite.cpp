/*
 * Writes article codes into one SQLite file from two sides, the program's own connection and a
 * sqlite3 process with the extension loaded, then compares what each side reads back. shell() and
 * programma() both return a result as a list of strings, with a marked row for an error, so two
 * answers compare directly. The steps of the test build on each other: the program's rows, the
 * shell's rows, the refused duplicates, then integrity, order and conditions over the rows both
 * have left.
 */
#include "core/db/FunzioniSqlite.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// The sqlite3 shell with the program's extension loaded reads a company file as the program
// does: same integrity answer, same rows for the same condition, same order. Rows are written by
// both, so each side's index entries must be in the order the other's comparison expects.
class EstensioneSqliteTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip inside DbTest::SetUp returns from that function alone, so it has to be asked for
        // here before going on.
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            GTEST_SKIP() << "sqlite3 mancante (scripts/dipendenze.sh lo installa)";
        // An ASSERT that fails in SetUp keeps the test body from running, so shell() is not
        // reached without a path to load.
        ASSERT_FALSE(FunzioniSqlite::fileEstensione().isEmpty());
    }

    // The shell's answer to statements after .load, one line per row, columns joined by '|'.
    QStringList shell(const QString &sql)
    {
        QProcess p;
        // -bail stops at the first statement that fails, so the ones after it are not run; -batch
        // keeps the shell from behaving as if someone were typing.
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), parametri().percorso});
        if (!p.waitForStarted(10000))
            return {QStringLiteral("<sqlite3 non avviato>")};
        // The extension is loaded before any statement that needs its functions. The last
        // semicolon is added here, so callers pass their statements without it.
        p.write(".load '" + FunzioniSqlite::fileEstensione().toUtf8() + "'\n" + sql.toUtf8() + ";\n");
        // The shell ends when its input does; left open, the wait below would run to its thirty
        // seconds.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        const QString errori = QString::fromUtf8(p.readAllStandardError()).trimmed();
        // The final newline leaves no empty row behind, but a row whose value is empty is dropped
        // as well.
        QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An error goes in as one more row after those already printed: a comparison then fails
        // and shows it, and the duplicate key test looks for its UNIQUE in it.
        if (!errori.isEmpty() || p.exitCode() != 0)
            righe << QStringLiteral("<errore %1: %2>").arg(p.exitCode()).arg(errori);
        return righe;
    }

    // Takes the first column alone, so it compares with shell() for queries of one column.
    QStringList programma(const QString &sql)
    {
        Query q(db);
        if (!q.esegui(sql, {}))
            return {QStringLiteral("<errore>")};
        QStringList righe;
        while (q.next())
            righe << q.valore(0).toString();
        return righe;
    }
};

// Doubles each quote inside the text: zz' would become 'zz'''. The copy is needed because replace
// changes the string it is called on.
QString letterale(const QString &s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

TEST_P(EstensioneSqliteTest, LaShellLeggeEScriveComeIlProgramma)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "solo SQLite";
    // ASCII codes take the byte-at-a-time path; the others the decoding one, from the first
    // character that is not ASCII.
    const QStringList dalProgramma{QStringLiteral("abc"),
                                   QStringLiteral("àbc"),
                                   QStringLiteral("Èx"),
                                   QStringLiteral("Straße"),
                                   QStringLiteral("ΑΒΓ"),
                                   QStringLiteral("Жук"),
                                   QStringLiteral("naïve"),
                                   QStringLiteral("A_2"),
                                   QStringLiteral("日本"),
                                   QStringLiteral("x😀"),
                                   QStringLiteral("ǅa"),
                                   QStringLiteral("zz'")};
    // Near neighbours of the codes above, so that placing them in the index means comparing them
    // with the program's entries. STRASSE must be accepted beside Straße, and ex beside Èx, since
    // neither pair is equal for the collation.
    const QStringList dallaShell{QStringLiteral("ABD"),
                                 QStringLiteral("ÀBE"),
                                 QStringLiteral("èy"),
                                 QStringLiteral("STRASSE"),
                                 QStringLiteral("αβδ"),
                                 QStringLiteral("жуки"),
                                 QStringLiteral("NAÏVE2"),
                                 QStringLiteral("a%3"),
                                 QStringLiteral("ex"),
                                 QStringLiteral("X😁"),
                                 QStringLiteral("ǆb"),
                                 QStringLiteral("Z")};
    // The markers take question marks on the program's side and literals on the shell's. Both go
    // in through one arg call, which replaces in a single pass, so a percent sign inside a code is
    // not taken for a marker.
    const QString inserisci = QStringLiteral(
        "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") VALUES (%1, %2)");
    for (const QString &c : dalProgramma) {
        Query q(db);
        ASSERT_TRUE(q.esegui(inserisci.arg(QStringLiteral("?"), QStringLiteral("?")), {c, QStringLiteral("P ") + c}))
            << c.toStdString();
    }
    QStringList istruzioni;
    for (const QString &c : dallaShell)
        istruzioni << inserisci.arg(letterale(c), letterale(QStringLiteral("S ") + c));
    // Inserts print nothing, so an empty list means that every row went in; the rest of the test
    // counts on them.
    ASSERT_EQ(shell(istruzioni.join(QStringLiteral(";\n"))), QStringList());

    // Equal for the collation to a code already there: refused by the key's index on both sides.
    EXPECT_TRUE(shell(inserisci.arg(letterale(QStringLiteral("ÀBC")), letterale(QStringLiteral("d"))))
                    .join(' ')
                    .contains(QStringLiteral("UNIQUE")));
    // Each side is refused over a row of the other: ÀBC in the shell meets the program's àbc, abd
    // here meets the shell's ABD.
    EXPECT_FALSE(
        Query(db).esegui(inserisci.arg(QStringLiteral("?"), QStringLiteral("?")), {QStringLiteral("abd"), QString()}));

    // The check also compares the order of index entries, so each side judges the entries the
    // other wrote by its own comparison.
    EXPECT_EQ(programma(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(shell(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});

    const QString tutti = QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\"");
    const QStringList ordine = programma(tutti + QStringLiteral(" ORDER BY \"Codice Articolo\""));
    // Twelve codes from each side make 24, so neither refused row was stored.
    EXPECT_EQ(ordine.size(), dalProgramma.size() + dallaShell.size());
    EXPECT_EQ(shell(tutti + QStringLiteral(" ORDER BY \"Codice Articolo\"")), ordine);
    EXPECT_EQ(shell(tutti + QStringLiteral(" ORDER BY \"Codice Articolo\" DESC")),
              programma(tutti + QStringLiteral(" ORDER BY \"Codice Articolo\" DESC")));

    // Condition, and the codes the program finds with it.
    const struct
    {
        // Operator and operand, put straight after the column name in the queries below.
        QString dove;
        // Listed in no particular order: equal size and every code present are what is asked of
        // the program's answer.
        QStringList trovati;
    } casi[] = {
        {QStringLiteral("= 'ÀBC'"), {QStringLiteral("àbc")}},
        {QStringLiteral("= 'AbC'"), {QStringLiteral("abc")}},
        {QStringLiteral("= 'EX'"), {QStringLiteral("ex")}}, // an accent still counts
        {QStringLiteral("= 'straße'"), {QStringLiteral("Straße")}},
        {QStringLiteral("= 'αβγ'"), {QStringLiteral("ΑΒΓ")}},
        {QStringLiteral("= 'ЖУКИ'"), {QStringLiteral("жуки")}},
        {QStringLiteral("= 'Ǆb'"), {QStringLiteral("ǆb")}},
        {QStringLiteral("LIKE 'à%'"), {QStringLiteral("àbc"), QStringLiteral("ÀBE")}},
        {QStringLiteral("LIKE '%ÏV%'"), {QStringLiteral("naïve"), QStringLiteral("NAÏVE2")}},
        {QStringLiteral("LIKE 'a!_%' ESCAPE '!'"), {QStringLiteral("A_2")}},
        {QStringLiteral("LIKE 'x_'"), {QStringLiteral("x😀"), QStringLiteral("X😁")}},
        {QStringLiteral("BETWEEN 'È' AND 'ÈZ'"), {QStringLiteral("Èx"), QStringLiteral("èy")}},
        {QStringLiteral("> 'ǅ'"),
         {QStringLiteral("ǅa"),
          QStringLiteral("ǆb"),
          QStringLiteral("ΑΒΓ"),
          QStringLiteral("αβδ"),
          QStringLiteral("Жук"),
          QStringLiteral("жуки"),
          QStringLiteral("日本")}},
    };
    // In LIKE 'x_' the underscore takes one emoji as one character, though it fills two units in a
    // QString. For > 'ǅ' the letter compares as ǆ, so the two longer codes that begin with it
    // follow, then Greek, Cyrillic and Japanese by code point; zz' and the accented Latin codes
    // stay below.
    for (const auto &caso : casi) {
        const QString sql = tutti + QStringLiteral(" WHERE \"Codice Articolo\" ") + caso.dove
                            + QStringLiteral(" ORDER BY \"Codice Articolo\"");
        const QStringList trovati = programma(sql);
        EXPECT_EQ(trovati.size(), caso.trovati.size()) << caso.dove.toStdString();
        for (const QString &c : caso.trovati)
            EXPECT_TRUE(trovati.contains(c)) << caso.dove.toStdString() << " " << c.toStdString();
        // The program's answer has been checked against the table, so here the shell must give the
        // same rows in the same order.
        EXPECT_EQ(shell(sql), trovati) << caso.dove.toStdString();
        const QString conta = QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" ")
                              + caso.dove;
        EXPECT_EQ(shell(conta), programma(conta)) << caso.dove.toStdString();
    }

    EXPECT_EQ(shell(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\"")),
              QStringList{QString::number(ordine.size())});
}

// SQLite alone, since the shell opens a database file; the skip at the top of the test matters
// only if another engine is added here.
INSTANTIATE_TEST_SUITE_P(Motori, EstensioneSqliteTest, testing::Values(MotoreDb::Sqlite), nomeMotore);

} // namespace
