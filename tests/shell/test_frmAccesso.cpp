/*
 * Operates the login window with simulated keys and clicks and checks its outcome, the user it
 * reports, the warnings it raises and the last user it records. The fixture opens the window on
 * the test database, creates users through clsUtenti and reads the recorded name back. Users and
 * the recorded name must be in place before the window opens, since it proposes a name at that
 * point. Failed attempts are counted per window, so tests of the limit keep using the same one.
 */
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/Query.h"
#include "shell/clsUtenti.h"
#include "shell/frmAccesso.h"
#include "support/Finestre.h"
#include "support/DbTest.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class frmAccessoTest : public DbTest
{
protected:
    // The leading :: is needed: inside the class the plain name would find this member, which
    // hides the global template.
    std::unique_ptr<frmAccesso> apri() { return ::apri<frmAccesso>(db, QStringLiteral("DIM")); }

    // Makes one complete attempt. Selecting everything first lets the typed text replace the
    // proposed name and any password left from an earlier attempt; Tab then leaves the name field
    // and Return submits.
    void prova(frmAccesso &f, const QString &utente, const QString &password)
    {
        f.cmbUtente()->setFocus();
        f.cmbUtente()->lineEdit()->selectAll();
        QTest::keyClicks(f.cmbUtente()->lineEdit(), utente);
        QTest::keyClick(f.cmbUtente()->lineEdit(), Qt::Key_Tab);
        f.txtPwd()->selectAll();
        QTest::keyClicks(f.txtPwd(), password);
        QTest::keyClick(f.txtPwd(), Qt::Key_Return);
    }

    void utente(const QString &nome, const QString &password)
    {
        ASSERT_TRUE(clsUtenti(db).SalvaRecordUtente(nome, password));
    }

    // Empty until a login has succeeded, which is how the tests tell that a failed or cancelled
    // one recorded nothing.
    QString ultimo() { return LeggiRiferimento(db, frmAccesso::nomeRiferimentoUltimoUtente()); }
};

TEST_P(frmAccessoTest, EmptyUsersTableLogsInAsSupervisor)
{
    auto f = apri();
    EXPECT_EQ(f->cmbUtente()->currentText(), QStringLiteral("Supervisore"));
    EXPECT_EQ(f->txtData(0)->text(), QDate::currentDate().toString(QStringLiteral("dd")));
    EXPECT_EQ(f->txtData(2)->text(), QDate::currentDate().toString(QStringLiteral("yy")));
    // The password is left untouched, so an empty one is submitted; the login itself creates the
    // missing Supervisore.
    QTest::keyClick(f->txtPwd(), Qt::Key_Return);
    EXPECT_EQ(f->esito(), frmAccesso::Esito::Accesso);
    EXPECT_EQ(f->utente(), QStringLiteral("Supervisore"));
    EXPECT_EQ(ultimo(), QStringLiteral("Supervisore"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(clsUtenti(db).ExistsUtente(QStringLiteral("Supervisore")));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(frmAccessoTest, UserIsTheStoredNameAndTheLastUserIsProposed)
{
    utente(QStringLiteral("Supervisore"), QStringLiteral("s"));
    utente(QStringLiteral("Mario"), QStringLiteral("m 1"));
    // The key is spelled out here and not taken from nomeRiferimentoUltimoUtente, so the test also
    // fixes its form: a prefix followed by the computer name.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Accesso ") + NomeComputer(), QStringLiteral("Mario")));
    auto f = apri();
    EXPECT_EQ(f->cmbUtente()->currentText(), QStringLiteral("Mario"));
    // Proposing Mario must not add him to the list a second time.
    EXPECT_EQ(f->cmbUtente()->count(), 2);
    prova(*f, QStringLiteral(" mARIO  "), QStringLiteral("m 1"));
    EXPECT_EQ(f->esito(), frmAccesso::Esito::Accesso);
    EXPECT_EQ(f->utente(), QStringLiteral("Mario"));
    EXPECT_EQ(ultimo(), QStringLiteral("Mario"));
}

TEST_P(frmAccessoTest, ThirdFailureEndsTwoFailuresThenRightPasswordLogsIn)
{
    utente(QStringLiteral("Mario"), QStringLiteral("giusta"));
    {
        auto f = apri();
        // Three different failures count towards the same limit: a wrong password, an unknown user
        // and a password wrong only in its case. The window stays open after two and closes on the
        // third.
        prova(*f, QStringLiteral("Mario"), QStringLiteral("a"));
        prova(*f, QStringLiteral("Luigi"), QStringLiteral("giusta"));
        EXPECT_EQ(f->esito(), frmAccesso::Esito::InCorso);
        EXPECT_TRUE(f->isVisible());
        // After an unknown user the password is not selected, unlike after a wrong password.
        EXPECT_EQ(f->txtPwd()->selectedText(), QString());
        prova(*f, QStringLiteral("Mario"), QStringLiteral("Giusta"));
        EXPECT_EQ(f->esito(), frmAccesso::Esito::TroppiTentativi);
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(ultimo().isEmpty());
        ASSERT_EQ(avvisi.voci.size(), 3);
        EXPECT_EQ(avvisi.testi(),
                  QStringList({QStringLiteral("Password errata."),
                               QStringLiteral("Utente non trovato."),
                               QStringLiteral("Password errata.")}));
        for (const auto &v : avvisi.voci) {
            EXPECT_EQ(v.titolo, QStringLiteral("Corvella"));
            EXPECT_EQ(v.icona, Avvisi::Icona::Avviso);
        }
        EXPECT_EQ(avvisi.beep_, 3);
    }
    avvisi.azzera();
    // A new window starts counting from zero, so two failures leave one attempt, and the right
    // password still logs in.
    auto f = apri();
    prova(*f, QStringLiteral("Mario"), QStringLiteral("x"));
    prova(*f, QStringLiteral("Mario"), QStringLiteral("y"));
    // After a wrong password the whole password is selected for retyping.
    EXPECT_EQ(f->txtPwd()->selectedText(), QStringLiteral("y"));
    prova(*f, QStringLiteral("Mario"), QStringLiteral("giusta"));
    EXPECT_EQ(f->esito(), frmAccesso::Esito::Accesso);
}

TEST_P(frmAccessoTest, BlanksAroundThePasswordAreDropped)
{
    utente(QStringLiteral("Mario"), QStringLiteral("m 1"));
    auto f = apri();
    // Only the outer blanks go: the one inside "m 1" is part of the password and must survive.
    prova(*f, QStringLiteral("Mario"), QStringLiteral("  m 1 "));
    EXPECT_EQ(f->esito(), frmAccesso::Esito::Accesso);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

TEST_P(frmAccessoTest, AnnullaEndsWithoutWritingTheLastUser)
{
    utente(QStringLiteral("Mario"), QStringLiteral("m"));
    auto f = apri();
    QTest::mouseClick(f->cmdAnnulla(), Qt::LeftButton);
    EXPECT_EQ(f->esito(), frmAccesso::Esito::Annullato);
    EXPECT_FALSE(f->isVisible());
    // Cancelling closes the window just as a login does, so the outcome and the missing record are
    // what set the two apart.
    EXPECT_TRUE(ultimo().isEmpty());
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmAccessoTest);
