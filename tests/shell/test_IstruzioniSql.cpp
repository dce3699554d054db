/*
 * Checks how IstruzioniSql::dividi cuts a text of several SQL statements, and which first word it
 * reports for each piece. Rows of Caso hold a text, an engine and a backslash rule, and one
 * parameterized test joins the resulting verbs and compares them with the expected string. A
 * separate test looks at the positions and the second word of a single statement. Nothing is
 * executed on a database: the engine is only an argument that selects the lexical rules.
 */
#include "shell/IstruzioniSql.h"

#include <gtest/gtest.h>

namespace {

using Barre = IstruzioniSql::Barre;

struct Caso
{
    // Becomes the gtest name of the row, so it must be unique in the table and made of letters and
    // digits only.
    const char *nome;
    MotoreDb motore;
    Barre barre;
    const char *sql;
    // A statement that doesn't begin with a word still counts, with an empty verb:
    // "SELECT|DELETE|" means three statements, the last being a lone $$.
    const char *verbi; // the statements' first words, "|" between them
};

class IstruzioniSqlTest : public testing::TestWithParam<Caso>
{};

TEST_P(IstruzioniSqlTest, DivideComeIlMotore)
{
    const Caso &c = GetParam();
    QStringList verbi;
    for (const auto &i : IstruzioniSql::dividi(QString::fromUtf8(c.sql), c.motore, c.barre))
        verbi << i.verbo;
    // The SQL text is printed on failure, because the joined verbs alone don't show where the cut
    // went wrong.
    EXPECT_EQ(verbi.join(QLatin1Char('|')), QString::fromUtf8(c.verbi)) << c.sql;
}

constexpr auto S = MotoreDb::Sqlite;
constexpr auto P = MotoreDb::Postgres;
constexpr auto L = Barre::Letterali;
constexpr auto E = Barre::Escape;

// Many texts come in pairs that differ only in engine or backslash rule. In C++ 'a\\' is a single
// backslash: with Letterali the quote after it closes the string, so DELETE becomes a second
// statement and --' is a comment that adds nothing. With Escape that quote belongs to the string,
// which runs to the last quote, leaving one SELECT. The dollar rows work likewise: PostgreSQL
// reads $$ ... $$ as one string, while for SQLite the semicolon inside it separates DO from END.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    IstruzioniSqlTest,
    testing::Values(Caso{"TreComandiSqlite", S, L, "SELECT 1; COMMIT; DELETE FROM t", "SELECT|COMMIT|DELETE"},
                    Caso{"TreComandiPostgres", P, L, "SELECT 1; COMMIT; DELETE FROM t", "SELECT|COMMIT|DELETE"},
                    Caso{"ModificaPoiCommit", P, L, "UPDATE t SET a = 1;\nCOMMIT", "UPDATE|COMMIT"},
                    Caso{"PuntoEVirgolaInStringa", P, L, "UPDATE t SET a = 'x;y'", "UPDATE"},
                    Caso{"ApiceRaddoppiato", S, L, "UPDATE t SET a = 'it''s; ok'", "UPDATE"},
                    Caso{"NomeTraVirgolette", S, L, "SELECT \"a;\"\"b\" FROM t", "SELECT"},
                    Caso{"CommentoDiRiga", P, L, "SELECT 1 -- ; DELETE FROM t\n", "SELECT"},
                    Caso{"CommentoDiRigaDopoOperatore", P, L, "SELECT 1 +-- ; DELETE FROM t\n1", "SELECT"},
                    Caso{"CommentoABlocco", S, L, "SELECT 1 /* ; DELETE FROM t */", "SELECT"},
                    Caso{"SeparatoriInTestaEInCoda", S, L, ";; SELECT 1;; -- fine", "SELECT"},
                    Caso{"SoloCommentiESeparatori", P, L, "  -- niente\n ; /* x */ ;", ""},
                    Caso{"ParentesiPrimaDellaParola", S, L, " ((select 1))", "SELECT"},
                    Caso{"ParolaMinuscolaDopoCommento", P, L, "/* x */ commit work", "COMMIT"},
                    // PostgreSQL nests block comments, SQLite ends one at the first "*/".
                    Caso{"CommentiAnnidatiPostgres", P, L, "SELECT 1 /* a /* b */ ; DELETE FROM t */", "SELECT"},
                    Caso{"CommentiAnnidatiSqlite", S, L, "SELECT 1 /* a /* b */ ; DELETE FROM t */", "SELECT|DELETE"},
                    Caso{"CommentoApertoSqlite", S, L, "SELECT 1 /* ; DELETE FROM t", "SELECT"},
                    Caso{"DollaroPostgres", P, L, "DO $$ BEGIN DELETE FROM t; END $$", "DO"},
                    Caso{"DollaroSqlite", S, L, "DO $$ BEGIN DELETE FROM t; END $$", "DO|END"},
                    Caso{"DollaroConEtichetta", P, L, "SELECT $f$ a;$$;$g$ b $f$", "SELECT"},
                    Caso{"DollaroDentroUnNome", P, L, "SELECT a$$; DELETE FROM t; $$", "SELECT|DELETE|"},
                    Caso{"DollaroDopoUnaCifra", P, L, "SELECT 1$$; DELETE FROM t; $$", "SELECT|DELETE|"},
                    Caso{"ParametroNonEDollaro", P, L, "SELECT $1; DELETE FROM t", "SELECT|DELETE"},
                    Caso{"StringaEConBarra", P, L, "SELECT E'a\\'; DELETE FROM t; --'", "SELECT"},
                    Caso{"StringaEDopoUnNome", P, L, "SELECT some'a\\'; DELETE FROM t", "SELECT|DELETE"},
                    Caso{"StringaEInSqlite", S, L, "SELECT E'a\\'; DELETE FROM t; --'", "SELECT|DELETE"},
                    Caso{"BarraLetterale", P, L, "SELECT 'a\\'; DELETE FROM t; --'", "SELECT|DELETE"},
                    Caso{"BarraEscape", P, E, "SELECT 'a\\'; DELETE FROM t; --'", "SELECT"},
                    Caso{"BarraEscapeSeparaDiPiu", P, E, "SELECT '\\'' ; DELETE FROM t", "SELECT|DELETE"},
                    Caso{"BarraLetteraleStringaAperta", P, L, "SELECT '\\'' ; DELETE FROM t", "SELECT"},
                    Caso{"StringaBinariaSenzaEscape", P, E, "SELECT B'\\' ; DELETE FROM t", "SELECT|DELETE"},
                    Caso{"StringaUnicodeSenzaEscape", P, E, "SELECT U&'\\' ; DELETE FROM t", "SELECT|DELETE"},
                    Caso{"ParentesiQuadreSqlite", S, L, "SELECT [a;b] FROM t", "SELECT"},
                    Caso{"ParentesiQuadrePostgres", P, L, "SELECT [a;b] FROM t", "SELECT|B"},
                    Caso{"AccentiGraviSqlite", S, L, "SELECT `a;``b` FROM t", "SELECT"},
                    Caso{"PrepareTransaction", P, L, "prepare transaction 'x'", "PREPARE"}),
    [](const testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

// The comment between the two words must be skipped when looking for the second one, yet stay
// inside the reported range.
TEST(IstruzioniSql, EstremiESecondaParola)
{
    const QString sql = QStringLiteral("  -- c\n start  /* x */ transaction ; ");
    const auto l = IstruzioniSql::dividi(sql, MotoreDb::Postgres);
    ASSERT_EQ(l.size(), 1);
    // The range starts after the leading comment and fine is exclusive, so the difference is the
    // length. The blank before the semicolon and the semicolon itself are left out.
    EXPECT_EQ(sql.mid(l.first().inizio, l.first().fine - l.first().inizio),
              QStringLiteral("start  /* x */ transaction"));
    EXPECT_EQ(l.first().verbo, QStringLiteral("START"));
    EXPECT_EQ(l.first().secondaParola, QStringLiteral("TRANSACTION"));
}

} // namespace
