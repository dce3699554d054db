/*
 * Tests the user list window frmUtenti and its editor frmUtentiUtente on a database seeded through
 * clsUtenti. The name passed to apri is the acting user, and the outcome of adding, changing and
 * deleting depends on it. The editor blocks its caller while it is open, so a test registers its
 * steps with quandoAppare before the call that opens it; those steps fill in the editor and close
 * it, and only then does the test go on. Results are read from the windows and also from the
 * tables, with stato, righeDiritti and verificaAccesso.
 */
#include "core/db/Query.h"
#include "shell/clsUtenti.h"
#include "shell/frmUtenti.h"
#include "shell/frmUtentiUtente.h"
#include "support/Finestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// Clicks the button that the bar shows for the action, so the action must belong to that bar:
// otherwise widgetForAction returns null.
void clicca(QToolBar *barra, QAction *a)
{
    QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
}

class frmUtentiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        clsUtenti u(db);
        ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Supervisore"), QString()));
        ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Mario"), QStringLiteral("m1")));
        ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Anna"), QStringLiteral("a1")));
        // Mario's one right, with state 2, later shows whether a password change leaves the rights
        // alone.
        ASSERT_TRUE(u.SalvaRecordUtenteAutorizzazioni(QStringLiteral("Mario"),
                                                      QStringLiteral("popVendite"),
                                                      QStringLiteral("mnuFatture"),
                                                      2));
    }

    // This member hides the free template of the same name, so the call needs the leading "::".
    std::unique_ptr<frmUtenti> apri(const QString &utente)
    {
        return ::apri<frmUtenti>(db, utente, QStringLiteral("001"));
    }

    void seleziona(frmUtenti &f, const QString &nome)
    {
        const auto it = f.vsGriglia()->findItems(nome, Qt::MatchExactly);
        // A failed ASSERT leaves just this helper; the calling test goes on with the old
        // selection.
        ASSERT_FALSE(it.isEmpty());
        f.vsGriglia()->selectRow(it.first()->row());
    }

    // Returns the stored state of one tool for a user, or -1 when there is no row, which keeps "no
    // right recorded" apart from the states 1 and 2 that the tests expect.
    int stato(const QString &utente, const char *banda, const char *voce)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"stato\" FROM \"Tabella utenti autorizzazioni\" WHERE \"username\" = ? "
                                    "AND \"bandname\" = ? AND \"toolname\" = ?"),
                     {utente, QString::fromUtf8(banda), QString::fromUtf8(voce)}));
        return q.next() ? int(q.intero(QStringLiteral("stato"))) : -1;
    }

    int righeDiritti(const QString &utente)
    {
        return contaRighe(db,
                          QStringLiteral("Tabella utenti autorizzazioni"),
                          QStringLiteral("\"username\" = ?"),
                          {utente});
    }
};

TEST_P(frmUtentiTest, ListsUsersWithoutPasswordsAndSelectsTheCurrentOne)
{
    auto f = apri(QStringLiteral("Mario"));
    EXPECT_EQ(f->fraUtenti()->title(), QStringLiteral("Utenti per l'azienda: 001"));
    // With a single column, the one for the name, the grid has no place for passwords.
    EXPECT_EQ(f->vsGriglia()->columnCount(), 1);
    EXPECT_EQ(f->vsGriglia()->rowCount(), 3);
    EXPECT_EQ(f->vsGriglia()->item(f->vsGriglia()->currentRow(), 0)->text(), QStringLiteral("Mario"));
}

TEST_P(frmUtentiTest, OtherUsersMayOnlyChangeTheirOwnPassword)
{
    auto f = apri(QStringLiteral("Mario"));
    struct Caso
    {
        std::function<void()> azione;
        const char *testo;
    };
    // Another user's row must be selected for Modifica to be refused; on his own row Mario may go
    // on, as the second half shows.
    seleziona(*f, QStringLiteral("Anna"));
    const QList<Caso> casi{
        {[&] { f->Nuovo(); }, "Non si dispone dei diritti per l'aggiunta utenti."},
        {[&] { f->Elimina(); }, "Non si dispone dei diritti per l'eliminazione degli utenti."},
        {[&] { f->Modifica(); }, "E' consentito variare solo le proprietà del proprio utente, impossibile continuare."},
    };
    for (const Caso &c : casi) {
        avvisi.azzera();
        c.azione();
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci[0].testo, QString::fromUtf8(c.testo));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione utenti"));
    }

    seleziona(*f, QStringLiteral("Mario"));
    // These start with the opposite of the expected values, so the checks fail if the editor never
    // appears and the steps below never run.
    bool grigliaAbilitata = true, passwordMostrata = true;
    int righe = -1;
    // Registered before Modifica, which does not return until the editor closes. The steps run
    // from a timer while it waits, and the final Return confirms and closes the editor.
    quandoAppare<frmUtentiUtente>([&](frmUtentiUtente *e) {
        grigliaAbilitata = e->vsVoci()->isEnabled();
        righe = e->vsVoci()->rowCount();
        passwordMostrata = !e->txtPwd()->text().isEmpty() || !e->txtConfermaPwd()->text().isEmpty();
        EXPECT_FALSE(e->txtUtente()->isEnabled());
        QTest::keyClicks(e->txtPwd(), QStringLiteral("nuova"));
        QTest::keyClicks(e->txtConfermaPwd(), QStringLiteral("nuova"));
        QTest::keyClick(e->txtConfermaPwd(), Qt::Key_Return);
    });
    f->Modifica();
    EXPECT_FALSE(grigliaAbilitata);
    EXPECT_EQ(righe, 0);
    EXPECT_FALSE(passwordMostrata);
    clsUtenti u(db);
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Mario"), QStringLiteral("nuova")).esito, clsUtenti::Esito::Accettato);
    // The editor's grid was disabled and had no rows, yet saving must not wipe the stored rights:
    // the one row with state 2 is still there.
    EXPECT_EQ(stato(QStringLiteral("Mario"), "popVendite", "mnuFatture"), 2);
    EXPECT_EQ(righeDiritti(QStringLiteral("Mario")), 1);
}

TEST_P(frmUtentiTest, SupervisorCreatesUserWithOneRowPerListedTool)
{
    auto f = apri(QStringLiteral("Supervisore"));
    quandoAppare<frmUtentiUtente>([&](frmUtentiUtente *e) {
        EXPECT_TRUE(e->strumento(QStringLiteral("mnuDisabilitaTutto"))->isVisible());
        // Band and tool names are shown whole, not cut by their column.
        const QFontMetrics fm(e->vsVoci()->font());
        // Columns 0 to 3 are the ones measured; column 4 holds the state that is edited below.
        for (int r = 0; r < e->vsVoci()->rowCount(); ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_LE(fm.horizontalAdvance(e->vsVoci()->item(r, c)->text()), e->vsVoci()->columnWidth(c))
                    << e->vsVoci()->item(r, c)->text().toStdString();
        QTest::keyClicks(e->txtUtente(), QStringLiteral("Luca"));
        // Blanks around the password are dropped, as at the login.
        QTest::keyClicks(e->txtPwd(), QStringLiteral(" l1"));
        QTest::keyClicks(e->txtConfermaPwd(), QStringLiteral("l1 "));
        // The order matters: the button changes the whole list, so the first row gets its own
        // state afterwards. Saved, "Nascosto" gives 2 for mnuGestioneAziende, while the tools left
        // disabled give 1.
        clicca(campo<QToolBar>(e, "tlbStandard"), e->strumento(QStringLiteral("mnuDisabilitaTutto")));
        e->vsVoci()->item(0, 4)->setText(QStringLiteral("Nascosto"));
        clicca(campo<QToolBar>(e, "tlbStandard"), e->strumento(QStringLiteral("mnuSalva")));
    });
    clicca(campo<QToolBar>(f.get(), "acbControlli"), f->strumento(QStringLiteral("mnuNuovo")));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->vsGriglia()->item(f->vsGriglia()->currentRow(), 0)->text(), QStringLiteral("Luca"));
    EXPECT_EQ(stato(QStringLiteral("Luca"), "tlbStandard", "mnuGestioneAziende"), 2);
    EXPECT_EQ(stato(QStringLiteral("Luca"), "popVendite", "mnuFatture"), 1);
    EXPECT_EQ(stato(QStringLiteral("Luca"), "tlbStandard", "mnuP10"), 1);
    // -1 means that no row was written for this label, so it is not among the tools that get a
    // right.
    EXPECT_EQ(stato(QStringLiteral("Luca"), "staBarraStato", "lblAzienda"), -1);
    // A lower bound, so the list of tools can grow without breaking the test.
    EXPECT_GT(righeDiritti(QStringLiteral("Luca")), 150);
    // Logging in as "luca" finds the user and returns the name as stored, "Luca". The password
    // matches without the blanks typed around it.
    EXPECT_EQ(clsUtenti(db).verificaAccesso(QStringLiteral("luca"), QStringLiteral("l1")).utente,
              QStringLiteral("Luca"));
}

TEST_P(frmUtentiTest, EditorRefusesDuplicateNameAndUnconfirmedPassword)
{
    struct Caso
    {
        const char *nome;
        const char *pwd;
        const char *conferma;
        const char *testo;
    };
    // Each case has one defect, so the first message identifies the check that failed. "anna"
    // collides with the seeded "Anna", which means the comparison of names ignores case.
    const Caso casi[] = {
        {"", "x", "x", "Il nome utente è un campo obbligatorio."},
        {"anna", "x", "x", "Attenzione il nome assegnato al nuovo utente è già in uso."},
        {"Piero", "x", "y", "Attenzione la password e il campo di conferma password non coincidono."},
    };
    for (const Caso &c : casi) {
        avvisi.azzera();
        frmUtentiUtente e(db);
        e.nuovoUtente = true;
        // show() does not block, so the test can type straight into the editor without
        // quandoAppare.
        e.show();
        QTest::keyClicks(e.txtUtente(), QString::fromUtf8(c.nome));
        QTest::keyClicks(e.txtPwd(), QString::fromUtf8(c.pwd));
        QTest::keyClicks(e.txtConfermaPwd(), QString::fromUtf8(c.conferma));
        QTest::keyClick(e.txtConfermaPwd(), Qt::Key_Return);
        EXPECT_FALSE(e.premutoOk);
        ASSERT_FALSE(avvisi.voci.isEmpty());
        EXPECT_EQ(avvisi.voci[0].testo, QString::fromUtf8(c.testo));
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Utente"));
        // Closing with unsaved changes asks; Annulla keeps the window.
        avvisi.rispondi(Avvisi::Risposta::Annulla);
        e.close();
        EXPECT_TRUE(e.isVisible());
        // "No" discards the changes and lets the window close, where the answer before it kept the
        // window open.
        avvisi.rispondi(Avvisi::Risposta::No);
        e.close();
        EXPECT_FALSE(e.isVisible());
    }
    EXPECT_FALSE(clsUtenti(db).ExistsUtente(QStringLiteral("Piero")));
}

TEST_P(frmUtentiTest, SupervisorDeletesUserAndRightsButNotHimself)
{
    auto f = apri(QStringLiteral("Supervisore"));
    seleziona(*f, QStringLiteral("Supervisore"));
    f->Elimina();
    // The refusal is the only entry: no confirmation is asked for this user.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("L'utente Supervisore non può essere cancellato."));

    seleziona(*f, QStringLiteral("Mario"));
    // Must come before rispondi, because azzera also empties the queue of answers.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    f->Elimina();
    EXPECT_TRUE(clsUtenti(db).ExistsUtente(QStringLiteral("Mario")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    f->Elimina();
    // The entry from the attempt answered "No" is still in the list, so the latest one is checked.
    EXPECT_EQ(avvisi.voci.last().testo,
              QStringLiteral(
                  "Sei sicuro di voler procedere alla cancellazione dell'utente Mario e delle sue autorizzazioni?"));
    EXPECT_FALSE(clsUtenti(db).ExistsUtente(QStringLiteral("Mario")));
    // The rights go with the user; the one seeded row for Mario must be gone too.
    EXPECT_EQ(righeDiritti(QStringLiteral("Mario")), 0);
    EXPECT_EQ(f->vsGriglia()->rowCount(), 2);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmUtentiTest);
