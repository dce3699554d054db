/*
 * Checks that writing a row by key behaves alike on SQLite and PostgreSQL, and that engine errors
 * become the program's own numbers and explanations. The fixture writes one column of an agent's
 * row and counts the rows left, so a refusal can be shown to have stored nothing. A separate suite
 * feeds native error codes straight to the SQL dialects, with no database open, so both engines'
 * tables are covered wherever the tests run.
 */
#include "core/RecordCondivisi.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/ScritturaChiave.h"
#include "support/DbTest.h"

#include <QSqlError>

#include <limits>

namespace {

const QString Agenti = QStringLiteral("Anagrafica Agenti");
const QString Codice = QStringLiteral("Codice Agente");

class ScritturaChiaveTest : public DbTest
{
protected:
    // Writes one column beside the key and returns whether it was stored. The code goes in twice,
    // as the key to search by and as a value, because a new row needs its key column filled too.
    bool scrivi(const QString &codice, const QString &colonna, const QVariant &valore)
    {
        return ScritturaChiave::scrivi(db, Agenti, {Codice}, {codice}, {{Codice, codice, true}, {colonna, valore}}, 1);
    }

    // COUNT(*) yields one row even when nothing matches, so 0 means no such agent and -1 means the
    // statement itself failed.
    int righe(const QString &codice)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?"),
                             {codice}));
        return q.next() ? q.valore(0).toInt() : -1;
    }
};

// One value the writer must refuse, with the error number expected for it.
struct CasoRifiuto
{
    const char *nome;
    QString codice;
    QString colonna;
    QVariant valore;
    int errore;
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(ScritturaChiaveTest);

// What one engine would store and the other refuse is refused alike on both, with a message,
// and nothing is written.
TEST_P(ScritturaChiaveTest, ValoriRifiutatiSuEntrambiIMotori)
{
    const QString a = QStringLiteral("A");
    // The widths come from the fields: six characters for the key, two for Provincia. Amounts are
    // held as 64-bit integers in ten-thousandths, so 1.000.000.000.000.000 would need 10^19, above
    // the limit of about 9.22 x 10^18. The same check has to catch a double such as 1e300 and a
    // NaN, which has no integer form at all.
    const CasoRifiuto casi[] = {
        {"ChiaveTroppoLunga",
         QString(10000, QLatin1Char('X')),
         QStringLiteral("Provincia"),
         QStringLiteral("MI"),
         ErroreDb::ValoreTroppoLungo},
        {"TestoTroppoLungo", a, QStringLiteral("Provincia"), QStringLiteral("MIL"), ErroreDb::ValoreTroppoLungo},
        {"CarattereNul",
         a,
         QStringLiteral("Ragione Sociale"),
         QStringLiteral("Rossi") + QChar(0) + QStringLiteral("x"),
         ErroreDb::ValoreNonValido},
        {"ImportoDigitatoOltreIlLimite",
         a,
         QStringLiteral("Budget 1"),
         QStringLiteral("1.000.000.000.000.000"),
         ErroreDb::ValoreNonValido},
        {"ImportoDoubleOltreIlLimite", a, QStringLiteral("Budget 1"), 1e300, ErroreDb::ValoreNonValido},
        {"ImportoNonNumero",
         a,
         QStringLiteral("Budget 1"),
         std::numeric_limits<double>::quiet_NaN(),
         ErroreDb::ValoreNonValido},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Clears the error of the previous case, which could otherwise satisfy the checks below
        // when this one reported nothing.
        db.azzeraErrore();
        EXPECT_FALSE(scrivi(c.codice, c.colonna, c.valore));
        EXPECT_EQ(db.ultimoErrore().numero, c.errore);
        EXPECT_FALSE(db.ultimoErrore().descrizione.isEmpty());
        EXPECT_EQ(righe(c.codice), 0);
        // A refusal must not leave a transaction open, or the next write would silently join it.
        EXPECT_EQ(db.livelloTransazione(), 0);
    }
    // The message names the field and its width.
    EXPECT_FALSE(scrivi(a, QStringLiteral("Provincia"), QStringLiteral("MIL")));
    EXPECT_EQ(db.ultimoErrore().descrizione,
              QStringLiteral("Il campo \"Provincia\" ammette al massimo 2 caratteri: il testo immesso ne ha 3."));
}

// The counterpart of the refusals: values that just fit must be stored unchanged. The first write
// creates the row and the next two update it, so all three columns are read from one row.
TEST_P(ScritturaChiaveTest, ValoriAlLimiteScritti)
{
    const QString a = QStringLiteral("ABCDEF"); // the key's full width
    ASSERT_TRUE(scrivi(a, QStringLiteral("Provincia"), QStringLiteral("MI")));
    // Dots are thousands separators and the comma is the decimal sign. This amount is 10^14, or
    // 10^18 in ten-thousandths, which still fits.
    ASSERT_TRUE(scrivi(a, QStringLiteral("Budget 1"), QStringLiteral("100.000.000.000.000")));
    ASSERT_TRUE(scrivi(a, QStringLiteral("Budget 2"), QStringLiteral("-922.337.203.685.477,5807")));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Provincia\", \"Budget 1\", \"Budget 2\" FROM \"Anagrafica Agenti\" "
                                        "WHERE \"Codice Agente\" = ?"),
                         {a}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Provincia")), QStringLiteral("MI"));
    EXPECT_EQ(q.valuta(QStringLiteral("Budget 1")), Valuta::daIntero(100000000000000));
    // One step above the lowest 64-bit integer. Passing through a double on the way would lose the
    // last digits, so the raw value is compared exactly.
    EXPECT_EQ(q.valuta(QStringLiteral("Budget 2")).grezzo(), -9223372036854775807LL);
}

// A NUL character is refused by every statement, not only by the writer.
TEST_P(ScritturaChiaveTest, NulRifiutatoDaOgniIstruzione)
{
    Query q(db);
    EXPECT_FALSE(q.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\") VALUES (?)"),
                          {QStringLiteral("A") + QChar(0)}));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ValoreNonValido);
    // The same query object must still work after a refusal.
    EXPECT_TRUE(q.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\") VALUES (?)"),
                         {QStringLiteral("B")}));
    EXPECT_EQ(righe(QStringLiteral("B")), 1);
}

// A full disk is told as such, with the engine's reason, not only by its number.
TEST_P(ScritturaChiaveTest, DiscoPienoSpiegato)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "a full disk is made on SQLite by capping the file";
    // SQLite does not lower this cap below the file's present size, so asking for 1 page does not
    // harm the existing data.
    ASSERT_TRUE(db.esegui(QStringLiteral("PRAGMA max_page_count = 1")));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("PRAGMA page_count"), {}));
    ASSERT_TRUE(q.next());
    const int pagine = q.valore(0).toInt();
    q.qt().finish();
    // Pins the cap to the present page count, leaving only pages already free inside the file.
    ASSERT_TRUE(db.esegui(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine)));
    // Each new table takes a page: once the free ones are used, the file cannot grow.
    bool creata = true;
    // The limit of 1000 only keeps the loop from running on if the cap did not take effect. The
    // assertion after it then fails.
    for (int i = 0; i < 1000 && creata; ++i)
        creata = db.esegui(QStringLiteral("CREATE TABLE \"Riempimento %1\" (\"x\" TEXT)").arg(i));
    ASSERT_FALSE(creata);
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::DiscoPieno);
    // Follows the error up to the message shown to the user, which must be a single one: code and
    // explanation first, then the engine's own text, recognised by the word "full".
    MostraErroreArchivi(db.ultimoErrore());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito. Codice: 3026\nDisco pieno")))
        << avvisi.voci[0].testo.toStdString();
    EXPECT_TRUE(avvisi.voci[0].testo.contains(QStringLiteral("full"))) << avvisi.voci[0].testo.toStdString();
}

// Pairs an engine's native code and text with the expected number and explanation. The code is
// kept as text because PostgreSQL's SQLSTATE may contain letters, as in XX001.
struct CasoErroreMotore
{
    const char *nome;
    MotoreDb motore;
    const char *codice;
    const char *testo;
    int numero;
    const char *spiegazione; // how the explanation begins
};

class ErroriMotore : public testing::TestWithParam<CasoErroreMotore>
{};

// Needs no server, because the dialect only translates an error object built here by hand.
TEST_P(ErroriMotore, RiconosciutiESpiegati)
{
    const auto &c = GetParam();
    const auto d = DialettoSql::crea(c.motore);
    // The engine's text is passed as the database text and the driver text stays empty, so the
    // explanation can only have taken it from there.
    const ErroreDb e = d->errore(
        QSqlError(QString(), QString::fromUtf8(c.testo), QSqlError::StatementError, QString::fromLatin1(c.codice)));
    EXPECT_EQ(e.numero, c.numero);
    EXPECT_TRUE(e.spiegazione().startsWith(QString::fromUtf8(c.spiegazione))) << e.spiegazione().toStdString();
    EXPECT_TRUE(e.spiegazione().contains(QString::fromUtf8(c.testo)));
}

// Each recognised kind has its own opening words. The last row is the fallback: an unlisted code
// such as 22012 becomes the generic error, with the engine's text on the following line.
INSTANTIATE_TEST_SUITE_P(Tabella,
                         ErroriMotore,
                         testing::Values(CasoErroreMotore{"SqliteDiscoPieno",
                                                          MotoreDb::Sqlite,
                                                          "13",
                                                          "database or disk is full",
                                                          ErroreDb::DiscoPieno,
                                                          "Disco pieno"},
                                         CasoErroreMotore{"SqliteDiscoPienoEsteso",
                                                          MotoreDb::Sqlite,
                                                          "3338",
                                                          "disk I/O error",
                                                          ErroreDb::DiscoPieno,
                                                          "Disco pieno"},
                                         CasoErroreMotore{"SqliteDanneggiato",
                                                          MotoreDb::Sqlite,
                                                          "11",
                                                          "database disk image is malformed",
                                                          ErroreDb::ArchivioDanneggiato,
                                                          "Archivio danneggiato"},
                                         CasoErroreMotore{"PostgresDiscoPieno",
                                                          MotoreDb::Postgres,
                                                          "53100",
                                                          "could not extend file: No space left",
                                                          ErroreDb::DiscoPieno,
                                                          "Disco pieno"},
                                         CasoErroreMotore{"PostgresDanneggiato",
                                                          MotoreDb::Postgres,
                                                          "XX001",
                                                          "invalid page in block 3",
                                                          ErroreDb::ArchivioDanneggiato,
                                                          "Archivio danneggiato"},
                                         CasoErroreMotore{"PostgresConnessione",
                                                          MotoreDb::Postgres,
                                                          "08006",
                                                          "server closed the connection",
                                                          ErroreDb::ConnessioneInterrotta,
                                                          "Connessione al database interrotta"},
                                         CasoErroreMotore{"AltroErrore",
                                                          MotoreDb::Postgres,
                                                          "22012",
                                                          "division by zero",
                                                          ErroreDb::ErroreGenerico,
                                                          "Valore non valido per il campo.\ndivision by zero"}),
                         [](const auto &i) { return std::string(i.param.nome); });

} // namespace
