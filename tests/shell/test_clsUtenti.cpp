/*
 * Exercises clsUtenti against a real database: login, stored passwords, per-tool rights, deletion
 * and the list of names offered at login. The tests act through the class and then look at the
 * tables with direct SQL, which also plants rows the class itself would not write, such as clear
 * passwords, old fingerprints and NULL states. A successful login can rewrite the stored password,
 * so several tests log in twice and compare the column before and after. One plain test checks the
 * fingerprint functions of ProtezioneDb by themselves and changes the iteration count that they
 * share.
 */
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"
#include "shell/clsUtenti.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <tuple>

namespace {

class clsUtentiTest : public DbTest
{
protected:
    // Reads the column without going through clsUtenti, so a test sees what is really stored. A
    // missing row gives a marker text, which cannot be confused with an empty password.
    QString passwordMemorizzata(const QString &utente)
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"password\" FROM \"Tabella utenti\" WHERE \"username\" = ?"), {utente}));
        return q.next() ? q.testo(QStringLiteral("password")) : QStringLiteral("<nessuna riga>");
    }

    int righe(const QString &tabella, const QString &utente)
    {
        return contaRighe(db, tabella, QStringLiteral("\"username\" = ?"), {utente});
    }
};

TEST_P(clsUtentiTest, EmptyTableCreatesSupervisorAndAcceptsAnything)
{
    clsUtenti u(db);
    // With no users in the table, neither the name nor the password is checked: "Mario" gets in,
    // but as Supervisore, who is created on the spot.
    const auto a = u.verificaAccesso(QStringLiteral("Mario"), QStringLiteral("qualsiasi"));
    EXPECT_EQ(a.esito, clsUtenti::Esito::Accettato);
    EXPECT_EQ(a.utente, QStringLiteral("Supervisore"));
    EXPECT_TRUE(u.ExistsUtente(QStringLiteral("Supervisore")));
    // Its password is the empty one, stored as a fingerprint.
    EXPECT_FALSE(clsUtenti::inChiaro(passwordMemorizzata(QStringLiteral("Supervisore"))));
    // The table now has a user, so the ordinary check applies: the empty password is right and "x"
    // is wrong.
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Supervisore"), QString()).esito, clsUtenti::Esito::Accettato);
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Supervisore"), QStringLiteral("x")).esito,
              clsUtenti::Esito::PasswordErrata);
}

TEST_P(clsUtentiTest, LoginLooksUpTrimmedNameIgnoringCaseAndGivesStoredName)
{
    clsUtenti u(db);
    ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Mario Rossi"), QStringLiteral("Segreta1")));
    EXPECT_NE(passwordMemorizzata(QStringLiteral("Mario Rossi")), QStringLiteral("Segreta1"));

    // The outer blanks and the case of the typed name are ignored, and the caller gets the name as
    // it is stored, not as it was typed.
    const auto a = u.verificaAccesso(QStringLiteral("  mario ROSSI "), QStringLiteral("Segreta1"));
    EXPECT_EQ(a.esito, clsUtenti::Esito::Accettato);
    EXPECT_EQ(a.utente, QStringLiteral("Mario Rossi"));
    // The password must match exactly, case included.
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Mario Rossi"), QStringLiteral("segreta1")).esito,
              clsUtenti::Esito::PasswordErrata);
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Luigi"), QStringLiteral("Segreta1")).esito,
              clsUtenti::Esito::UtenteNonTrovato);
}

TEST_P(clsUtentiTest, ClearPasswordOfOlderDatabaseIsHashedAtNextLogin)
{
    // The row is inserted by SQL because SalvaRecordUtente would store a fingerprint instead of
    // the clear text.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella utenti\" (\"username\", \"password\") VALUES (?, ?)"),
                          {QStringLiteral("Anna"), QStringLiteral("vecchia")}));
    clsUtenti u(db);
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("sbagliata")).esito,
              clsUtenti::Esito::PasswordErrata);
    // A failed login must leave the column alone: a fingerprint made from the wrong text would
    // lock Anna out.
    EXPECT_EQ(passwordMemorizzata(QStringLiteral("Anna")), QStringLiteral("vecchia"));

    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("vecchia")).esito, clsUtenti::Esito::Accettato);
    const QString dopo = passwordMemorizzata(QStringLiteral("Anna"));
    EXPECT_TRUE(dopo.startsWith(QStringLiteral("pbkdf2-sha256$"))) << dopo.toStdString();
    // This login takes the other path, since the column now holds a fingerprint and no longer the
    // clear text.
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("vecchia")).esito, clsUtenti::Esito::Accettato);
}

// PBKDF2-HMAC-SHA256 of "password" with salt "salt", one round (the published test vector).
const QString ImprontaUnGiro = QStringLiteral(
    "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");

TEST_P(clsUtentiTest, OlderFingerprintVerifiesAndIsRemadeAtTheCurrentCount)
{
    // A fingerprint carries its own round count after the scheme name, here 1, so it can still be
    // verified after the current count has changed.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella utenti\" (\"username\", \"password\") VALUES (?, ?)"),
                          {QStringLiteral("Anna"), ImprontaUnGiro}));
    clsUtenti u(db);
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("Password")).esito,
              clsUtenti::Esito::PasswordErrata);
    EXPECT_EQ(passwordMemorizzata(QStringLiteral("Anna")), ImprontaUnGiro);

    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("password")).esito, clsUtenti::Esito::Accettato);
    const QString dopo = passwordMemorizzata(QStringLiteral("Anna"));
    // The expected count is asked of ProtezioneDb and not written as a number, because it can be
    // lowered for tests.
    EXPECT_TRUE(dopo.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(ProtezioneDb::iterazioniCorrenti())))
        << dopo.toStdString();
    EXPECT_EQ(u.verificaAccesso(QStringLiteral("Anna"), QStringLiteral("password")).esito, clsUtenti::Esito::Accettato);
    // A fingerprint already at the current count is not written again, so the text stays identical
    // after a further login.
    EXPECT_EQ(passwordMemorizzata(QStringLiteral("Anna")), dopo);
}

TEST(ImprontaPassword, FuoriDalleProveSiUsanoSeicentomilaGiri)
{
    // Zero removes the test setting, so the fingerprint is made with the regular 600000 rounds.
    // The count is shared state: it goes to 1000 right afterwards, before any check, so that later
    // tests stay fast.
    ProtezioneDb::impostaIterazioniPerProve(0);
    const QString impronta = ProtezioneDb::creaImpronta(QStringLiteral("x"));
    ProtezioneDb::impostaIterazioniPerProve(1000);
    EXPECT_TRUE(impronta.startsWith(QStringLiteral("pbkdf2-sha256$600000$"))) << impronta.toStdString();
    // The count in force is now 1000, yet the fingerprint still verifies, because the 600000 in
    // its text is used. Nor is it due for renewal: having more rounds than the current count does
    // not make it out of date.
    EXPECT_TRUE(ProtezioneDb::improntaCorrisponde(impronta, QStringLiteral("x")));
    EXPECT_FALSE(ProtezioneDb::improntaDaAggiornare(impronta));
    // Four malformed values: plain text, a prefix with nothing after it, a count of zero and a
    // count that is not a number. Each must be refused, even with an empty password.
    for (const char *nonImpronta : {"password", "pbkdf2-sha256$", "pbkdf2-sha256$0$73$00", "pbkdf2-sha256$x$73$00"})
        EXPECT_FALSE(ProtezioneDb::improntaCorrisponde(QString::fromLatin1(nonImpronta), QString())) << nonImpronta;
}

TEST_P(clsUtentiTest, RightsDefaultToEnabledAndAreKeptPerBandAndTool)
{
    clsUtenti u(db);
    const QString utente = QStringLiteral("D'Amico"); // an apostrophe is just a character
    // No row exists yet, and a missing row reads as 0.
    EXPECT_EQ(u.GetStatoVoceMenu(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture")), 0);
    ASSERT_TRUE(
        u.SalvaRecordUtenteAutorizzazioni(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture"), 2));
    // The second save has the same user, band and tool, so it must replace the first: the state
    // reads 1 instead of 2, and one row is counted below.
    ASSERT_TRUE(
        u.SalvaRecordUtenteAutorizzazioni(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture"), 1));
    EXPECT_EQ(u.GetStatoVoceMenu(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture")), 1);
    // The same tool under another band is a separate right and keeps the default.
    EXPECT_EQ(u.GetStatoVoceMenu(utente, QStringLiteral("tlbAvvioVeloce"), QStringLiteral("mnuFatture")), 0);
    EXPECT_EQ(righe(QStringLiteral("Tabella utenti autorizzazioni"), utente), 1);

    // A NULL state must read like a missing row, as 0.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella utenti autorizzazioni\" SET \"stato\" = NULL")));
    EXPECT_EQ(u.GetStatoVoceMenu(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture")), 0);
}

// The login reads all of a user's states at once: each tool answers as its own read does, the
// names compared without case, another user's rows left out.
TEST_P(clsUtentiTest, StatesReadAtOnceAnswerAsEachToolsOwnRead)
{
    clsUtenti u(db);
    const QString utente = QStringLiteral("Paolo");
    for (const auto &[banda, voce, stato] : {std::tuple{"popVendite", "mnuFatture", 1},
                                             std::tuple{"popArchivi", "mnuZone", 2},
                                             std::tuple{"popArchivi", "mnuNazioni", 1}})
        ASSERT_TRUE(u.SalvaRecordUtenteAutorizzazioni(utente, QString::fromUtf8(banda), QString::fromUtf8(voce), stato));
    // Paolo has no right of his own for mnuDDT, so a 2 read for him would have leaked from Anna's
    // row.
    ASSERT_TRUE(u.SalvaRecordUtenteAutorizzazioni(QStringLiteral("Anna"),
                                                  QStringLiteral("popVendite"),
                                                  QStringLiteral("mnuDDT"),
                                                  2));
    // The update names no user, but only Paolo has a row for mnuNazioni.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella utenti autorizzazioni\" SET \"stato\" = NULL "
                                         "WHERE \"toolname\" = 'mnuNazioni'")));
    const clsUtenti::StatiVoci stati = u.LeggiStatiVociMenu(QStringLiteral("paolo"));
    struct Caso
    {
        const char *banda, *voce;
        int stato;
    };
    // The second case differs from the first only in letter case. The last three expect 0 for
    // different reasons: a NULL state, a row that belongs to Anna, and a band with no row for that
    // tool.
    for (const Caso &c : {Caso{"popVendite", "mnuFatture", 1},
                          Caso{"POPVENDITE", "mnufatture", 1},
                          Caso{"popArchivi", "mnuZone", 2},
                          Caso{"popArchivi", "mnuNazioni", 0},
                          Caso{"popVendite", "mnuDDT", 0},
                          Caso{"tlbAvvioVeloce", "mnuFatture", 0}}) {
        const QString banda = QString::fromUtf8(c.banda), voce = QString::fromUtf8(c.voce);
        EXPECT_EQ(stati.stato(banda, voce), c.stato) << c.banda << ' ' << c.voce;
        EXPECT_EQ(u.GetStatoVoceMenu(QStringLiteral("paolo"), banda, voce), c.stato) << c.banda << ' ' << c.voce;
    }
}

TEST_P(clsUtentiTest, ReplacingRightsLeavesOneRowPerToolAndDeleteRemovesBothTables)
{
    clsUtenti u(db);
    const QString utente = QStringLiteral("Paolo");
    ASSERT_TRUE(u.SalvaRecordUtente(utente, QStringLiteral("p")));
    ASSERT_TRUE(u.SalvaRecordUtenteAutorizzazioni(utente, QStringLiteral("popArchivi"), QStringLiteral("mnuZone"), 2));
    // The new list replaces the whole set, so the earlier mnuZone right falls back to 0. An entry
    // with state 0 is still stored as a row, which is why two are counted.
    ASSERT_TRUE(u.SostituisciAutorizzazioni(utente,
                                            {{QStringLiteral("popVendite"), QStringLiteral("mnuFatture"), 1},
                                             {QStringLiteral("popVendite"), QStringLiteral("mnuDDT"), 0}}));
    EXPECT_EQ(righe(QStringLiteral("Tabella utenti autorizzazioni"), utente), 2);
    EXPECT_EQ(u.GetStatoVoceMenu(utente, QStringLiteral("popArchivi"), QStringLiteral("mnuZone")), 0);

    ASSERT_TRUE(u.EliminaUtente(utente));
    EXPECT_FALSE(u.ExistsUtente(utente));
    EXPECT_EQ(righe(QStringLiteral("Tabella utenti autorizzazioni"), utente), 0);
}

TEST_P(clsUtentiTest, DeleteIsOneTransaction)
{
    clsUtenti u(db);
    const QString utente = QStringLiteral("Paolo");
    ASSERT_TRUE(u.SalvaRecordUtente(utente, QStringLiteral("p")));
    ASSERT_TRUE(
        u.SalvaRecordUtenteAutorizzazioni(utente, QStringLiteral("popVendite"), QStringLiteral("mnuFatture"), 1));
    // A failing second statement (the rights table gone) must keep the user too.
    ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Tabella utenti autorizzazioni\" RENAME TO \"Altro nome\"")));
    avvisi.azzera();
    EXPECT_FALSE(u.EliminaUtente(utente));
    // If each delete were committed on its own, Paolo would be gone by now while his rights stayed
    // behind in the renamed table.
    EXPECT_TRUE(u.ExistsUtente(utente));
}

TEST_P(clsUtentiTest, LoginListPutsSupervisorFirstOnce)
{
    clsUtenti u(db);
    // The names are saved in an order that is neither alphabetical nor the expected one.
    // Supervisore must come first although Bruno precedes it in the alphabet, and only once
    // although it is also a row of the table.
    ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Zeno"), QString()));
    ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Supervisore"), QString()));
    ASSERT_TRUE(u.SalvaRecordUtente(QStringLiteral("Bruno"), QString()));
    EXPECT_EQ(u.CaricaListaUtenti(),
              QStringList({QStringLiteral("Supervisore"), QStringLiteral("Bruno"), QStringLiteral("Zeno")}));
}

TEST_P(clsUtentiTest, ItemMasterRightFollowsItsMenuState)
{
    clsUtenti u(db);
    struct Caso
    {
        int stato;
        bool abilitata;
    };
    // Only 1 and 2 disable the item master; an unknown state such as 7 leaves it enabled, like 0.
    // Each pass overwrites the same right, so the cases do not add up.
    for (const Caso c : {Caso{0, true}, Caso{1, false}, Caso{2, false}, Caso{7, true}}) {
        ASSERT_TRUE(u.SalvaRecordUtenteAutorizzazioni(QStringLiteral("Eva"),
                                                      QStringLiteral("popMagazzino"),
                                                      QStringLiteral("mnuAnagraficaArticoli"),
                                                      c.stato));
        EXPECT_EQ(IsAnagraficaArticoliAbilitata(db, QStringLiteral("Eva")), c.abilitata) << "stato " << c.stato;
    }
}

} // namespace

// The TEST_P bodies run only once their suite is instantiated with parameters; the
// ImprontaPassword test is a plain TEST and does not depend on this.
CORVELLA_SU_ENTRAMBI_I_MOTORI(clsUtentiTest);
