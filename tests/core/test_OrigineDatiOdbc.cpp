/*
 * Checks that a company database can be published as an ODBC data source and read by an outside
 * program. The tests point ODBCINI at a scratch odbc.ini, let the program write or remove sections
 * in it, then inspect the file's text and permissions or run isql on the data source and compare
 * its answer with the program's own. ODBCINI and HOME belong to the whole process, so each test
 * that changes them must save the old value first and put it back. Tests skip themselves when the
 * driver they need is not installed.
 */
#include "core/Impostazioni.h"
#include "core/OrigineDatiOdbc.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QFile>
#include <QProcess>

namespace {

// Gives each test an odbc.ini of its own inside the test folder, so the user's real data sources
// are not touched.
class OrigineDatiOdbcTest : public DbTest
{
protected:
    // The base set-up comes first because cartella() and the engine depend on it. A skip there
    // only leaves the base method, so it has to be asked about again here.
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped()) // no server for this engine: no company folder either
            return;
        if (!DriverOdbcInstallato(DriverOdbc(GetParam())))
            GTEST_SKIP() << "driver ODBC \"" << DriverOdbc(GetParam()).toStdString()
                         << "\" non installato (scripts/dipendenze.sh lo installa)";
        // The old value must be read before the next line overwrites it; TearDown restores it.
        m_iniPrecedente = qgetenv("ODBCINI");
        qputenv("ODBCINI", QFile::encodeName(cartella() + QStringLiteral("/odbc.ini")));
    }
    void TearDown() override
    {
        qputenv("ODBCINI", m_iniPrecedente);
        DbTest::TearDown();
    }
    // Reads the file again at each call, so a check made after a change sees the new text.
    QByteArray ini() const { return leggiFile(cartella() + QStringLiteral("/odbc.ini")); }

    // isql, batch mode, on the data source: the first value of the answer.
    QString interroga(const QString &dsn, const QString &sql)
    {
        QProcess q;
        q.start(QStringLiteral("isql"),
                {QStringLiteral("-b"), QStringLiteral("-v"), QStringLiteral("-d|"), QStringLiteral("-x0x0a"), dsn});
        // If isql cannot be started within ten seconds, the marker text makes the caller's
        // comparison fail with a clear cause.
        if (!q.waitForStarted(10000))
            return QStringLiteral("<isql mancante>");
        q.write(sql.toUtf8() + "\n");
        // The end of input is what makes isql finish after this one statement. With the channel
        // left open it would wait for more until the timeout below.
        q.closeWriteChannel();
        q.waitForFinished(30000);
        // Errors are joined to the answer, so a driver's message appears in the failed comparison
        // instead of an empty string.
        return QString::fromUtf8(q.readAllStandardOutput() + q.readAllStandardError()).trimmed();
    }

private:
    QByteArray m_iniPrecedente;
};

TEST_P(OrigineDatiOdbcTest, OrigineScrittaEApertaDaIsql)
{
    // Guarantees at least one row to count, so that a matching answer is not merely zero against
    // zero.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Prova ODBC"), QStringLiteral("x")));
    Query q(db);
    const QString conta = QStringLiteral("SELECT COUNT(\"Valore riferimento\") FROM \"Riferimenti standard\"");
    ASSERT_TRUE(q.esegui(conta, {}));
    ASSERT_TRUE(q.primo());
    // Kept as text because isql's answer is text too.
    const QString righe = q.valore(0).toString();

    ASSERT_TRUE(CreaDSNAzienda(parametri(), QStringLiteral("Etichette Corvella"), QStringLiteral("Prima")));
    // Made again under the same name: removed first, then written with the new description.
    EXPECT_TRUE(RimuoviDSNAccess(QStringLiteral("Etichette Corvella")));
    ASSERT_TRUE(CreaDSNAzienda(parametri(), QStringLiteral("Etichette Corvella"), QStringLiteral("Seconda")));
    // One header and no trace of "Prima" show that the old section was removed and not just
    // followed by a second one.
    EXPECT_EQ(ini().count("[Etichette Corvella]"), 1);
    EXPECT_TRUE(ini().contains("Seconda"));
    EXPECT_FALSE(ini().contains("Prima"));
    // The mask covers the read, write and execute bits of group and others, so the file must be
    // open to its owner alone.
    EXPECT_EQ(QFile::permissions(cartella() + QStringLiteral("/odbc.ini")) & 0x0077, 0);

    // Outside programs see the server's own names, in small letters.
    const QString sqlEsterno = GetParam() == MotoreDb::Sqlite ? conta : conta.toLower();
    EXPECT_EQ(interroga(QStringLiteral("Etichette Corvella"), sqlEsterno).toStdString(), righe.toStdString());

    EXPECT_TRUE(RimuoviDSNAccess(QStringLiteral("Etichette Corvella")));
    EXPECT_FALSE(ini().contains("[Etichette Corvella]"));
    // Removing a name that is no longer there reports false.
    EXPECT_FALSE(RimuoviDSNAccess(QStringLiteral("Etichette Corvella")));
}

TEST_P(OrigineDatiOdbcTest, SqliteConfrontaIlTestoComeIlProgramma)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "solo SQLite";
    // An accented capital, a small-letter and an all-capital code, so that both accent and case
    // handling show in the queries below.
    for (const QString &codice : {QStringLiteral("Àrco-1"), QStringLiteral("arco-2"), QStringLiteral("ARCO-3")}) {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", "
                                            "\"Descrizione Articolo\") VALUES (?, ?)"),
                             {codice, QStringLiteral("Prova")}));
    }
    ASSERT_TRUE(CreaDSNAzienda(parametri(), QStringLiteral("Etichette Corvella"), QStringLiteral("d")));
    // The section must name the extension library, through which an outside program gets the same
    // text comparison as this one.
    EXPECT_TRUE(ini().contains("LoadExt=" + QFile::encodeName(FunzioniSqlite::fileEstensione())));

    const QString dsn = QStringLiteral("Etichette Corvella");
    // The check also compares the order of the index entries with the collation, so a different
    // comparison under isql would be reported here.
    EXPECT_EQ(interroga(dsn, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_EQ(interroga(dsn, QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\"")), QStringLiteral("3"));
    // Through the key's index, accented letters folded as the program folds them.
    EXPECT_EQ(interroga(dsn,
                        QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\" "
                                       "WHERE \"Codice Articolo\" = 'àRCO-1'")),
              QStringLiteral("Àrco-1"));
    // LIKE ignores case but does not fold accents: arco-2 and ARCO-3 match and Àrco-1 does not,
    // hence 2 where the equality above did find the accented code.
    EXPECT_EQ(interroga(dsn,
                        QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" "
                                       "WHERE \"Codice Articolo\" LIKE 'arco%'")),
              QStringLiteral("2"));
}

TEST_P(OrigineDatiOdbcTest, NomiRifiutati)
{
    // Brackets, semicolons and equal signs have a meaning in an ini file, and an empty name would
    // give a section without one. CreaDSNAzienda must refuse them by itself, not just ValidaDSN.
    for (const QString &nome : {QStringLiteral("a[b"), QStringLiteral("x;y"), QStringLiteral("a=b"), QString()}) {
        EXPECT_FALSE(ValidaDSN(nome)) << nome.toStdString();
        EXPECT_FALSE(CreaDSNAzienda(parametri(), nome, QStringLiteral("d"))) << nome.toStdString();
    }
    EXPECT_TRUE(ValidaDSN(QStringLiteral("Etichette 2")));
    // A value with a line end would write keys of its own: refused, nothing written.
    for (const QString &descrizione : {QStringLiteral("Prima\nDriver=/tmp/x.so"),
                                       QStringLiteral("a\r[Altra]"),
                                       QStringLiteral("a") + QChar() + QStringLiteral("b")})
        EXPECT_FALSE(CreaDSNAzienda(parametri(), QStringLiteral("Etichette 3"), descrizione));
    // The same rule for the connection's own values: a line end in the path on SQLite, in the
    // password on the server.
    ParametriConnessione p = parametri();
    if (p.motore == MotoreDb::Sqlite)
        p.percorso = cartella() + QStringLiteral("/a\nb.mdb");
    else
        p.password = QStringLiteral("segreta\nDebug=1");
    EXPECT_FALSE(CreaDSNAzienda(p, QStringLiteral("Etichette 3"), QStringLiteral("d")));
    // Checked after all the refusals, so it covers every one of them: no section was begun before
    // the bad value was found.
    EXPECT_TRUE(ini().isEmpty());
}

TEST(OrigineDatiOdbc, SqliteNonScriveLaPasswordDelDatabase)
{
    if (!DriverOdbcInstallato(DriverOdbc(MotoreDb::Sqlite)))
        GTEST_SKIP() << "driver ODBC SQLite3 non installato";
    CartellaProva c;
    const QByteArray prima = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(c.percorso(QStringLiteral("odbc.ini"))));
    // A non-fatal check, so that a failure still reaches the line that restores ODBCINI.
    EXPECT_TRUE(CreaDSNAccess(QStringLiteral("srv"),
                              QStringLiteral("d"),
                              QStringLiteral("E"),
                              c.percorso("a.mdb"),
                              QStringLiteral("segreta")));
    qputenv("ODBCINI", prima);
    const QByteArray testo = c.leggi(QStringLiteral("odbc.ini"));
    // Shows that the section was really written; otherwise the missing password would prove
    // nothing.
    EXPECT_TRUE(testo.contains("Database"));
    EXPECT_FALSE(testo.contains("segreta"));
}

// Without ODBCINI the data source goes to the odbc.ini of $HOME, not of the account's own home.
TEST(OrigineDatiOdbc, SenzaOdbciniScriveNellaCasaDiHome)
{
    if (!DriverOdbcInstallato(DriverOdbc(MotoreDb::Sqlite)))
        GTEST_SKIP() << "driver ODBC SQLite3 non installato";
    CartellaProva c;
    const QByteArray ini = qgetenv("ODBCINI"), casa = qgetenv("HOME");
    qunsetenv("ODBCINI");
    qputenv("HOME", QFile::encodeName(c.percorso()));
    // The result is kept and checked later, once the environment has been put back.
    const bool scritta = CreaDSNAccess(QString(),
                                       QStringLiteral("d"),
                                       QStringLiteral("Casa altrove"),
                                       c.percorso("a.mdb"),
                                       QString());
    // ODBCINI was unset before the call, so a value found now was set by the call itself. It must
    // name the file under the temporary HOME.
    const QByteArray usato = qgetenv("ODBCINI");
    qputenv("HOME", casa);
    // qgetenv gives an empty value for an unset variable as well, and that case is restored by
    // unsetting it.
    if (ini.isEmpty())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", ini);
    EXPECT_TRUE(scritta);
    EXPECT_EQ(QFile::decodeName(usato), c.percorso(QStringLiteral(".odbc.ini")));
    EXPECT_TRUE(c.leggi(QStringLiteral(".odbc.ini")).contains("[Casa altrove]"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(OrigineDatiOdbcTest);

} // namespace
