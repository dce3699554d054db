/*
 * Checks that mail settings survive saving and loading as named rows in the database. Each row
 * name starts with the session's workstation, so changing IdPostazione changes which settings are
 * seen, and the certified mail set has rows of its own. The tests read through the same session
 * database that PostaDbTest prepares and look at single rows to fix their format.
 */
#include "mail/ParametriMailer.h"

#include "SupportoPosta.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"

namespace {

class ParametriMailerTest : public PostaDbTest
{
protected:
    // Counts the rows named "POSTO1 - ..." for the given workstation. A failed query gives -1,
    // which cannot be taken for an empty result.
    int righePostazione(const QString &prefisso)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" LIKE ?"),
                      {prefisso + QStringLiteral(" - %")})
            || !q.next())
            return -1;
        return q.valore(0).toInt();
    }
};

TEST_P(ParametriMailerTest, AWorkstationWithoutRowsGetsTheDefaultsAndSavesAllTwelve)
{
    const ParametriMailer p = ParametriMailer::carica(db, false);
    EXPECT_TRUE(p.server.isEmpty());
    EXPECT_EQ(p.porta, QStringLiteral("25"));
    EXPECT_EQ(p.timeout, QStringLiteral("30"));
    EXPECT_FALSE(p.login || p.html || p.carbonCopy || p.ssl);
    ASSERT_TRUE(p.salva(db, false));
    // Fields left at their defaults are written as well, so saving fixes the full set.
    EXPECT_EQ(righePostazione(QStringLiteral("POSTO1")), 12);
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Porta SMTP")), QStringLiteral("25"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Login SMTP")), QStringLiteral("0"));
}

TEST_P(ParametriMailerTest, EachSetAndWorkstationKeepsItsOwnValues)
{
    ParametriMailer p;
    // The blanks are deliberate: server and password come back trimmed, while the sender's name
    // keeps its own.
    p.server = QStringLiteral(" smtp.ditta.it ");
    p.porta = QStringLiteral("587");
    p.login = true;
    p.utente = QStringLiteral("mario");
    p.password = QStringLiteral("  segreta  ");
    p.nomeMittente = QStringLiteral(" Ditta ");
    p.carbonCopy = true;
    p.mailCC = QStringLiteral("copia@ditta.it");
    ASSERT_TRUE(p.salva(db, false));
    ParametriMailer pec;
    pec.server = QStringLiteral("smtps.pec.it");
    pec.ssl = true;
    ASSERT_TRUE(pec.salva(db, true));
    // carica() takes the workstation from the session, so this assignment alone selects another,
    // still empty set. TearDown puts back the name found before the test.
    Sessione::corrente().IdPostazione = QStringLiteral("POSTO2");
    EXPECT_TRUE(ParametriMailer::carica(db, false).server.isEmpty());
    Sessione::corrente().IdPostazione = QStringLiteral("POSTO1");

    const ParametriMailer letto = ParametriMailer::carica(db, false);
    EXPECT_EQ(letto.server, QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(letto.password, QStringLiteral("segreta"));
    EXPECT_EQ(letto.nomeMittente, QStringLiteral(" Ditta "));
    EXPECT_TRUE(letto.login && letto.carbonCopy);
    // SSL was switched on only in the certified set, so seeing it here would mean that the two
    // sets share a row.
    EXPECT_FALSE(letto.ssl);
    const ParametriMailer lettoPec = ParametriMailer::carica(db, true);
    EXPECT_EQ(lettoPec.server, QStringLiteral("smtps.pec.it"));
    EXPECT_TRUE(lettoPec.ssl);
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Crittografia SSL PEC")), QStringLiteral("1"));
    // A switch reads as on only when its number is 1.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("POSTO1 - Testo HTML"), QStringLiteral("1abc")));
    // Only the leading number counts: "1abc" reads as 1 and is on, while "2" is a number other
    // than 1 and is off.
    EXPECT_TRUE(ParametriMailer::carica(db, false).html);
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("POSTO1 - Testo HTML"), QStringLiteral("2")));
    EXPECT_FALSE(ParametriMailer::carica(db, false).html);
}

// Parameterised tests do not run until they are instantiated, which this line does.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ParametriMailerTest);

} // namespace
