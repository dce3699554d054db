/*
 * Checks the Italian line placed above a PostgreSQL error, first by handing states, numbers and
 * texts straight to testoErrorePostgres, then by making a live server refuse statements and
 * reading db.ultimoErrore(). Both tests walk a table of cases under SCOPED_TRACE, so a failure
 * names its case. The first needs no database; the second takes its connection and engine from
 * DbTest and skips SQLite.
 */
#include "core/db/ErroriPostgres.h"
#include "core/db/ErroreDb.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QSqlError>

namespace {

// The Italian line by exact state, by class for a state not known one by one, by the program's
// number when the server gave no state; the server's text always follows on its own lines.
TEST(ErroriPostgres, ItalianoSopraIlTestoDelServer)
{
    struct Caso
    {
        const char *nome;
        // Empty when the server gave no state; then numero picks the Italian line.
        const char *stato;
        int numero;
        const char *motore;
        const char *atteso;
    };
    // 23505 has a line of its own, while 23514 shares its first two characters and gets the
    // wording for constraints in general. The state is matched whatever its case (08p01), and
    // P0001 falls through to the generic line. A server text of blanks adds nothing, not even the
    // newline.
    const Caso casi[] = {
        {"ChiaveDoppia",
         "23505",
         ErroreDb::ChiaveDuplicata,
         "ERROR: duplicate key value",
         "Esiste già un record con la stessa chiave.\nERROR: duplicate key value"},
        {"ClasseVincoli",
         "23514",
         ErroreDb::ErroreGenerico,
         "ERROR: check violation",
         "Operazione contraria ai vincoli dell'archivio.\nERROR: check violation"},
        {"ClasseInMinuscolo",
         "08p01",
         ErroreDb::ConnessioneInterrotta,
         "protocol violation",
         "Connessione al server del database non riuscita o interrotta.\nprotocol violation"},
        {"Password",
         "28P01",
         ErroreDb::PasswordNonValida,
         "FATAL: password authentication failed",
         "Utente o password del database non validi.\nFATAL: password authentication failed"},
        {"SenzaStatoPassword",
         "",
         ErroreDb::PasswordNonValida,
         "fe_sendauth: no password supplied",
         "Utente o password del database non validi.\nfe_sendauth: no password supplied"},
        {"SenzaStatoConnessione",
         "",
         ErroreDb::ConnessioneInterrotta,
         "could not connect to server",
         "Connessione al server del database non riuscita o interrotta.\ncould not connect to server"},
        {"Sconosciuto", "P0001", ErroreDb::ErroreGenerico, "ERROR: raised", "Errore del database.\nERROR: raised"},
        {"SenzaTestoDelServer", "42P01", ErroreDb::TabellaInesistente, "  ", "Tabella inesistente nel database."},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(testoErrorePostgres(QString::fromLatin1(c.stato), c.numero, QString::fromUtf8(c.motore)),
                  QString::fromUtf8(c.atteso));
    }
}

class ErroriServerTest : public DbTest
{};

// A failed statement on the server reaches the program's messages in Italian, the server's
// words below; the program's number for it is unchanged.
TEST_P(ErroriServerTest, UnErroreDelServerArrivaInItaliano)
{
    if (GetParam() == MotoreDb::Sqlite)
        GTEST_SKIP() << "SQLite's failures are told by the program's own numbers and texts";
    struct Caso
    {
        const char *nome;
        const char *sql;
        int numero;
        const char *italiano;
        const char *delServer;
    };
    const Caso casi[] = {
        {"ChiaveDoppia",
         "INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Ancora')",
         ErroreDb::ChiaveDuplicata,
         "Esiste già un record con la stessa chiave.",
         "duplicate key"},
        {"TabellaAssente",
         "SELECT * FROM \"Tabella che non esiste\"",
         ErroreDb::TabellaInesistente,
         "Tabella inesistente nel database.",
         "does not exist"},
        {"Sintassi",
         "SELEKT 1",
         ErroreDb::ErroreGenerico,
         "Istruzione non valida per il database o oggetto inesistente.",
         "syntax error"},
    };
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(db.esegui(QString::fromUtf8(c.sql)));
        // Read before the next statement runs, as it holds the last error of the connection.
        const ErroreDb e = db.ultimoErrore();
        EXPECT_EQ(e.numero, c.numero);
        const QStringList righe = e.descrizione.split(QLatin1Char('\n'));
        // With one line there is no server text to look at; the ASSERT ends the whole test, the
        // remaining cases included.
        ASSERT_GE(righe.size(), 2) << e.descrizione.toStdString();
        EXPECT_EQ(righe.first(), QString::fromUtf8(c.italiano));
        // The lines below the first are joined, so the fragment is found on whichever of them it
        // stands. The fragments are English and match only a server that reports in English.
        EXPECT_TRUE(righe.mid(1).join(u' ').contains(QLatin1String(c.delServer))) << e.descrizione.toStdString();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ErroriServerTest);

} // namespace
