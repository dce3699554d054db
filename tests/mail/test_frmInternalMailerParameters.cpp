/*
 * Drives the mailer settings window with simulated keys and compares what it shows with what ends
 * up in the database. The single test stores a certified mail set, opens the window on it, edits
 * the port, toggles the login box and closes twice with different scripted answers.
 */
#include "mail/frmInternalMailerParameters.h"

#include "SupportoPosta.h"
#include "core/Impostazioni.h"
#include "mail/ParametriMailer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraParametri : public PostaDbTest
{};

TEST_P(FinestraParametri, LogInFieldsFollowTheirBoxAndChangesAreAskedAboutOnClosing)
{
    // Only server and user are set. The rest keeps its defaults, among them login off and port 25,
    // which the checks below rely on.
    ParametriMailer p;
    p.server = QStringLiteral("smtp.ditta.it");
    p.utente = QStringLiteral("mario");
    ASSERT_TRUE(p.salva(db, true));
    frmInternalMailerParameters f(db, true);
    mostra(&f);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Parametri Internal Mail Sender PEC"));
    auto *server = f.findChild<QLineEdit *>(QStringLiteral("txtServer"));
    auto *porta = f.findChild<QLineEdit *>(QStringLiteral("txtPortaSMTP"));
    auto *utente = f.findChild<QLineEdit *>(QStringLiteral("txtUserName"));
    auto *login = f.findChild<QCheckBox *>(QStringLiteral("ckLogin"));
    EXPECT_EQ(server->text(), QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(utente->text(), QStringLiteral("mario"));
    EXPECT_FALSE(utente->isEnabled());

    // Reaching the port by Tab matters: Qt then selects the whole text, so the typed digits
    // replace the stored 25 instead of joining it.
    server->setFocus();
    QTest::keyClick(server, Qt::Key_Tab);
    ASSERT_TRUE(porta->hasFocus());
    // The x and the comma are each refused with a beep, which leaves 587 and a count of 2.
    QTest::keyClicks(porta, QStringLiteral("5x8,7"));
    EXPECT_EQ(porta->text(), QStringLiteral("587"));
    EXPECT_EQ(avvisi.beep_, 2);
    // Tabs on until the box has focus, so the test does not depend on how many fields lie between;
    // a null focus widget also ends the loop.
    while (!login->hasFocus() && f.focusWidget())
        QTest::keyClick(f.focusWidget(), Qt::Key_Tab);
    QTest::keyClick(login, Qt::Key_Space);
    EXPECT_TRUE(utente->isEnabled());
    QTest::keyClick(login, Qt::Key_Space);
    EXPECT_FALSE(utente->isEnabled());
    EXPECT_EQ(utente->text(), QStringLiteral("mario"));

    // Cancel keeps the window and nothing is written; Yes saves and closes.
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    QTest::keyClick(login, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Porta SMTP PEC")), QStringLiteral("25"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(login, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[1].testo,
              QStringLiteral("Attenzione i dati sono stati modificati.\rVuoi salvare le modifiche?"));
    // The port is now stored, login is back to 0 after two toggles, and the ordinary port key was
    // never created, so reading it gives the fallback.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Porta SMTP PEC")), QStringLiteral("587"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Login SMTP PEC")), QStringLiteral("0"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("POSTO1 - Porta SMTP"), QStringLiteral("nessuna")),
              QStringLiteral("nessuna"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraParametri);

} // namespace
