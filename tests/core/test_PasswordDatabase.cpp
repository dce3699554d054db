/*
 * Covers the database password from its stored form to the form that asks for it. The first tests
 * check the reversible encoding and its key taken from Corvella.ini, and a small suite checks the
 * switch that disables transactions, read from the same file. The fixture then sets, verifies and
 * removes the password of a real company database. On SQLite the password belongs to the file, on
 * PostgreSQL to a login, so there the fixture creates a role and works through it. Failures are
 * observed through the messages collected in avvisi and by verifying the old and new passwords
 * afterwards.
 */
#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/clsIni.h"
#include "core/db/Query.h"
#include "core/frmPasswordDB.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// Worked out by hand with the default key FRASCATIVERDE: 'a'^'F' = 0x27, +1 = 28;
// 'b'^'R' = 0x30 -> 31; 'c'^'A' = 0x22 -> 23.
TEST(CodificaPassword, FormaMemorizzata)
{
    // A program folder without Corvella.ini, so the default key applies.
    CartellaProgramma cartella;
    EXPECT_EQ(CodificaPassword(QString()), QString());
    EXPECT_EQ(DecodificaPassword(QString()), QString());
    // The leading 06 is the count of hex digits that follow, two for each of the three letters;
    // then come 28, 31 and 23.
    EXPECT_EQ(CodificaPassword(QStringLiteral("abc")), QStringLiteral("06283123"));
    EXPECT_EQ(DecodificaPassword(QStringLiteral("06283123")), QStringLiteral("abc"));
    // The euro sign survives although its Unicode number needs more than two hex digits, so
    // characters pass through a one-byte set. Blanks at the ends must not be trimmed.
    for (const QString &pw : {QStringLiteral("Segreta.2024"), QStringLiteral("perché€"), QStringLiteral(" a b ")})
        EXPECT_EQ(DecodificaPassword(CodificaPassword(pw)), pw) << pw.toStdString();
    // Masking is its own inverse. The 17 letters run past the end of the 13-letter key, so the
    // wrap-around is covered too.
    EXPECT_EQ(MascheraPassword(MascheraPassword(QStringLiteral("abcdefghijklmnopq"))),
              QStringLiteral("abcdefghijklmnopq"));
    // The stored form carries two hex digits a character and a two-digit length.
    EXPECT_TRUE(CodificaPasswordSicura(QString(49, u'x')).has_value());
    // 49 characters make 98 hex digits, which the two-digit length can hold; 50 make 100, which it
    // cannot.
    EXPECT_FALSE(CodificaPasswordSicura(QString(50, u'x')).has_value());
    EXPECT_FALSE(CodificaPasswordSicura(QStringLiteral("\u4e2d")).has_value());
    // Adding one to 255 gives 256, which no longer fits in two hex digits.
    EXPECT_FALSE(CodificaPasswordSicura(QStringLiteral("\u00b9")).has_value()); // 0xB9 ^ 'F' = 255
}

TEST(CodificaPassword, ChiaveDaCorvellaIni)
{
    CartellaProgramma cartella;
    clsIni ini;
    ini.setFileName(cartella.percorso() + QStringLiteral("/Corvella.ini"));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    // The key is as long as the default one, 13 characters, and is accepted.
    ASSERT_TRUE(ini.SetValue(QStringLiteral("ChiavePassword"), QStringLiteral("AAAAAAAAAAAAA")));
    // 'a' ^ 'A' = 0x20 -> 21.
    EXPECT_EQ(CodificaPassword(QStringLiteral("a")), QStringLiteral("0221"));
    // Five characters are too few for a key, so the result is that of the default key again. The
    // change takes effect at once: the key is not kept from the earlier call.
    ASSERT_TRUE(ini.SetValue(QStringLiteral("ChiavePassword"), QStringLiteral("corta")));
    EXPECT_EQ(CodificaPassword(QStringLiteral("abc")), QStringLiteral("06283123"));
}

struct CasoTransazioni
{
    const char *nome;
    QByteArray corvellaIni; // empty: no file
    bool disabilitate;
};

// Needs no database, so it takes its cases directly and not through DbTest.
class TransazioniDisabilitate : public testing::TestWithParam<CasoTransazioni>
{};

TEST_P(TransazioniDisabilitate, LettaDaCorvellaIni)
{
    CartellaProgramma cartella;
    if (!GetParam().corvellaIni.isEmpty()) {
        QFile f(cartella.percorso() + QStringLiteral("/Corvella.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(GetParam().corvellaIni);
    }
    // Starts from the opposite of the expected value, so the function has to write the flag even
    // when the answer is false.
    Sessione::corrente().TransazioniDisabilitate = !GetParam().disabilitate;
    IsTransazioniDisabilitate();
    EXPECT_EQ(Sessione::corrente().TransazioniDisabilitate, GetParam().disabilitate);
    // The session outlives the test; a flag left on would change how later tests run.
    Sessione::corrente().TransazioniDisabilitate = false;
}

// Only the value 1 switches transactions off; 0, 2, an empty value, a missing key and a missing
// file all leave them on. The names become part of the test names, so they must be unique and free
// of blanks.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    TransazioniDisabilitate,
    testing::Values(CasoTransazioni{"Uno", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=1\r\n", true},
                    CasoTransazioni{"Zero", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=0\r\n", false},
                    CasoTransazioni{"Due", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=2\r\n", false},
                    CasoTransazioni{"ValoreVuoto", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=\r\n", false},
                    CasoTransazioni{"ChiaveAssente", "[ParametriGenerali]\r\nAltro=1\r\n", false},
                    CasoTransazioni{"FileAssente", {}, false}),
    [](const auto &info) { return std::string(info.param.nome); });

// The password of a company database on both engines. On PostgreSQL it is a login's, so the
// test makes a login of its own.
class PasswordDatabaseTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // After a skip or a fatal failure in the base set-up there may be no database to work on.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_p = parametri();
        if (GetParam() == MotoreDb::Postgres) {
            // The process id keeps test runs going on at the same time from sharing a role.
            m_ruolo = QStringLiteral("corvella_ruolo_%1").arg(QCoreApplication::applicationPid());
            (void) db.esegui(QStringLiteral("DROP ROLE IF EXISTS ") + m_ruolo);
            ASSERT_TRUE(
                db.esegui(QStringLiteral("CREATE ROLE ") + m_ruolo + QStringLiteral(" LOGIN PASSWORD 'iniziale'")));
            // A new login has no rights on the tables, and the test reads the database through it.
            ASSERT_TRUE(db.esegui(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO ") + m_ruolo));
            m_p.utente = m_ruolo;
            m_iniziale = QStringLiteral("iniziale");
        } else {
            db.chiudi(); // nobody may have it open while its password changes
        }
    }
    void TearDown() override
    {
        // Empty on SQLite, and also when SetUp stopped before choosing a name: no role to remove.
        if (!m_ruolo.isEmpty()) {
            // Connects with the fixture's own parameters, not m_p: the role's password may have
            // changed during the test. This comes before the base tear-down, while the database
            // holding the grants still exists.
            DatabaseAzienda admin;
            // Its grants on the test database's tables keep a login from being dropped.
            if (admin.apri(parametri()))
                (void) admin.eseguiTutti(
                    {QStringLiteral("DROP OWNED BY ") + m_ruolo, QStringLiteral("DROP ROLE IF EXISTS ") + m_ruolo});
        }
        DbTest::TearDown();
    }
    // Works on a copy, so a password tried in one check does not leak into m_p and the next calls.
    ParametriConnessione con(const QString &password) const
    {
        ParametriConnessione c = m_p;
        c.password = password;
        return c;
    }

    ParametriConnessione m_p;
    QString m_ruolo;
    // Stays null on SQLite, where the database starts without a password.
    QString m_iniziale; // the password the database starts with
};

TEST_P(PasswordDatabaseTest, ImpostaVerificaERimuovi)
{
    // The PostgreSQL login was created with a password, while the SQLite file has none yet.
    EXPECT_EQ(PresentePasswordInDB(m_p), GetParam() == MotoreDb::Postgres);
    EXPECT_TRUE(VerificaPasswordDB(con(m_iniziale)));
    // No old and no new password: nothing to do, and this counts as success. The initial password
    // must still work in the next step.
    EXPECT_TRUE(ImpostaPasswordDB(m_p, QString(), QString()));

    // The apostrophe would end a quoted SQL string too early if it were not escaped, and the blank
    // must be kept.
    ASSERT_TRUE(ImpostaPasswordDB(m_p, m_iniziale, QStringLiteral("Segr'eta 1")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(PresentePasswordInDB(m_p));
    EXPECT_TRUE(VerificaPasswordDB(con(QStringLiteral("Segr'eta 1"))));
    // Differs from the right password in the case of one letter.
    EXPECT_FALSE(VerificaPasswordDB(con(QStringLiteral("segr'eta 1"))));
    EXPECT_FALSE(VerificaPasswordDB(con(m_iniziale)));
    // The data survived the change.
    DatabaseAzienda d;
    ASSERT_TRUE(d.apri(con(QStringLiteral("Segr'eta 1"))));
    EXPECT_TRUE(d.esisteTabella(QStringLiteral("Tabella Azienda")));
    // The connection must be closed before the next change, which on SQLite is refused while the
    // database is open elsewhere.
    d.chiudi();

    ASSERT_TRUE(ImpostaPasswordDB(m_p, QStringLiteral("Segr'eta 1"), QStringLiteral("nuova")));
    EXPECT_TRUE(VerificaPasswordDB(con(QStringLiteral("nuova"))));
    EXPECT_FALSE(VerificaPasswordDB(con(QStringLiteral("Segr'eta 1"))));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();

    // Removal is tried on SQLite alone; afterwards the database must open with an empty password.
    if (GetParam() == MotoreDb::Sqlite) {
        ASSERT_TRUE(ImpostaPasswordDB(m_p, QStringLiteral("nuova"), QString()));
        EXPECT_FALSE(PresentePasswordInDB(m_p));
        EXPECT_TRUE(VerificaPasswordDB(con(QString())));
    }
}

TEST_P(PasswordDatabaseTest, VecchiaPasswordErrataLasciaTuttoComEra)
{
    ASSERT_TRUE(ImpostaPasswordDB(m_p, m_iniziale, QStringLiteral("giusta")));
    EXPECT_FALSE(ImpostaPasswordDB(m_p, QStringLiteral("sbagliata"), QStringLiteral("nuova")));
    // Fatal, because the next lines index the first message.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito.\n3031 ")));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione ImpostaPasswordDB"));
    // Both checks are needed: the old password still opens the database and the refused one does
    // not.
    EXPECT_TRUE(VerificaPasswordDB(con(QStringLiteral("giusta"))));
    EXPECT_FALSE(VerificaPasswordDB(con(QStringLiteral("nuova"))));
}

TEST_P(PasswordDatabaseTest, SqliteFileDiLavoroVecchioEDatabaseInUso)
{
    if (GetParam() != MotoreDb::Sqlite)
        GTEST_SKIP() << "the work file and the open-elsewhere check are SQLite's";
    // The work file sits beside the database: the four characters of the extension are cut off and
    // "~.MDB" is added, so a.mdb gives a~.MDB.
    const QString lavoro = m_p.percorso.chopped(4) + QStringLiteral("~.MDB");
    {
        // The block ends the file's life, so the text is flushed and the file closed before the
        // password change meets it.
        QFile f(lavoro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resto di un tentativo precedente");
    }
    ASSERT_TRUE(ImpostaPasswordDB(m_p, QString(), QStringLiteral("uno")));
    // The leftover neither blocked the change nor survived it.
    EXPECT_FALSE(QFile::exists(lavoro));

    // Another connection holds the database: nothing changes.
    DatabaseAzienda altro;
    ASSERT_TRUE(altro.apri(con(QStringLiteral("uno"))));
    EXPECT_FALSE(ImpostaPasswordDB(m_p, QStringLiteral("uno"), QStringLiteral("due")));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Errore non gestito.\n3356 ")));
    altro.chiudi();
    EXPECT_TRUE(VerificaPasswordDB(con(QStringLiteral("uno"))));
    // The refused change must not leave a work file behind either.
    EXPECT_FALSE(QFile::exists(lavoro));
}

TEST_P(PasswordDatabaseTest, ChiediPasswordDBFinoAQuellaGiusta)
{
    ASSERT_TRUE(ImpostaPasswordDB(m_p, m_iniziale, QStringLiteral("giusta")));
    QObject contesto;
    // Two wrong attempts, then the right one with blanks around it. The password handed back is
    // "giusta", so the typed text gets trimmed.
    QStringList daScrivere = {QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral(" giusta ")};
    // A std::function, because the lambda has to pass itself on for the next attempt. It captures
    // by reference, so the list and the function must outlive the waits.
    std::function<void(QWidget *)> scrivi = [&](QWidget *w) {
        auto *campo = w->findChild<QLineEdit *>(QStringLiteral("txtPasswordDB"));
        QTest::keyClicks(campo, daScrivere.takeFirst());
        // The next wait is set before Return is pressed, because that key sets off the check and
        // with it the next request. After the last password no wait is left pending.
        if (!daScrivere.isEmpty())
            quandoAppare(&contesto, QStringLiteral("frmPasswordDB"), scrivi);
        QTest::keyClick(campo, Qt::Key_Return);
    };
    // Must be set before ChiediPasswordDB, which does not return until the form has been answered.
    quandoAppare(&contesto, QStringLiteral("frmPasswordDB"), scrivi);
    QString password;
    EXPECT_TRUE(ChiediPasswordDB(m_p, &password));
    EXPECT_EQ(password, QStringLiteral("giusta"));
    // One message for each wrong attempt and none for the right one.
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Password non valida."), QStringLiteral("Password non valida.")}));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Password richiesta"));

    quandoAppare(&contesto, QStringLiteral("frmPasswordDB"), [](QWidget *w) {
        QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("txtPasswordDB")), Qt::Key_Escape);
    });
    // Filled beforehand, so that the empty string checked below shows that cancelling with Esc
    // clears the caller's variable.
    password = QStringLiteral("x");
    EXPECT_FALSE(ChiediPasswordDB(m_p, &password));
    EXPECT_TRUE(password.isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(PasswordDatabaseTest);

} // namespace
