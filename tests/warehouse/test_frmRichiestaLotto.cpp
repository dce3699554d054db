/*
 * Tests the window that picks one lot of an item in a deposit, through RichiediLotto. The call
 * returns true when a lot is chosen and writes it into the variable passed in; when the window is
 * closed without a choice it returns false and leaves the variable alone. Handlers registered
 * beforehand with quandoAppare work the window during the call, including the dialog that creates
 * or changes a lot. The last test then reads the lots table to check what was stored.
 */
#include "FinestreMagazzino.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/AttesaModale.h"
#include "warehouse/frmRichiestaLotto.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

// Gives the tests three lots of one item whose stock differs by deposit, and a helper that reads a
// grid column as displayed.
class RichiestaLotto : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azienda.DecimaliQuantita = 3;
        for (const char *l : {"L1", "L2", "L3"})
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", "
                                                 "\"Descrizione lotto\") VALUES ('ART', ?, ?)"),
                                  {QString::fromLatin1(l), QStringLiteral("Lotto: ") + QString::fromLatin1(l)}));
        // L1 holds 1,234.5 in deposit 000001, L2 nothing left, L3 never moved; L1 elsewhere too.
        const struct
        {
            const char *deposito, *lotto;
            double carichi, scarichi;
        } righe[] = {{"000001", "L1", 1300, 65.5}, {"000001", "L2", 10, 10}, {"000002", "L1", 7, 0}};
        // Stock is loads less unloads: 1300 - 65.5 = 1234.5 for L1 and 10 - 10 = 0 for L2. The 7
        // of L1 in deposit 000002 must stay out of the picker for 000001, which would otherwise
        // show 1.241,500.
        for (const auto &r : righe)
            ASSERT_TRUE(
                db.esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", "
                                         "\"Lotto\", \"Quantità Carichi\", \"Quantità Scarichi\") "
                                         "VALUES (?, 'ART', ?, ?, ?)"),
                          {QString::fromLatin1(r.deposito), QString::fromLatin1(r.lotto), r.carichi, r.scarichi}));
    }
    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList t;
        for (int r = 0; r < g->rowCount(); ++r)
            t << g->item(r, c)->text();
        return t;
    }
};

TEST_P(RichiestaLotto, SceltaConInvio)
{
    // A value that is no lot code, so the final check shows that the choice replaced it.
    QString lotto = QStringLiteral("PRIMA");
    bool visto = false;
    quandoAppare(QStringLiteral("frmRichiestaLotto"), [&](QWidget *w) {
        visto = true;
        auto *g = w->findChild<QTableWidget *>(QStringLiteral("vsGriglia"));
        ASSERT_NE(g, nullptr);
        // Only lots with stock in the deposit, quantity with the company's three decimals.
        EXPECT_EQ(colonna(g, 0), QStringList{QStringLiteral("L1")});
        EXPECT_EQ(colonna(g, 2), QStringList{QStringLiteral("1.234,500")});
        // Ticking the box refills the list at once, also with lots that have no stock. L3 has no
        // accounting row at all and is shown as 0,000.
        QTest::mouseClick(w->findChild<QCheckBox *>(QStringLiteral("chkTuttiLotti")), Qt::LeftButton);
        EXPECT_EQ(colonna(g, 0), (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}));
        EXPECT_EQ(colonna(g, 2).at(2), QStringLiteral("0,000"));
        // Enter with nothing selected: the message, and the picker stays.
        g->setFocus();
        // Return must find no selection, so one left by the refill is removed.
        g->clearSelection();
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare il lotto desiderato.")});
        EXPECT_TRUE(w->isVisible());
        // Row 1 of the full list is L2, so a lot with no stock can be chosen too.
        g->selectRow(1);
        QTest::keyClick(g, Qt::Key_Return);
    });
    EXPECT_TRUE(RichiediLotto(QStringLiteral("000001"), QStringLiteral("ART"), lotto));
    EXPECT_TRUE(visto);
    EXPECT_EQ(lotto, QStringLiteral("L2"));
}

TEST_P(RichiestaLotto, ChiusoSenzaSceltaLasciaIlLotto)
{
    QString lotto = QStringLiteral("PRIMA");
    quandoAppare(QStringLiteral("frmRichiestaLotto"), [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(RichiediLotto(QStringLiteral("000001"), QStringLiteral("ART"), lotto));
    EXPECT_EQ(lotto, QStringLiteral("PRIMA"));
}

// A new lot made from the picker is added to the list, selected and chosen; changing a lot's
// description through the dialog refreshes its row and keeps the lot's other columns.
TEST_P(RichiestaLotto, NuovoEVariaLottoDalDialogo)
{
    // Gives L1 values in columns that this test does not edit in the dialog, so that a save which
    // reset them would show in the final query.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Lotti\" SET \"Tipo lotto\" = 1, \"Libero 1\" = 'tenere' "
                                         "WHERE \"Lotto\" = 'L1'")));
    QString lotto;
    quandoAppare(QStringLiteral("frmRichiestaLotto"), [&](QWidget *w) {
        auto *g = w->findChild<QTableWidget *>(QStringLiteral("vsGriglia"));
        // Registered before the action is triggered, since the dialog opens and closes within the
        // trigger.
        quandoAppare(QStringLiteral("frmNuovoLotto"), [&](QWidget *d) {
            auto *codice = d->findChild<QLineEdit *>(QStringLiteral("txtLotto"));
            EXPECT_TRUE(codice->hasFocus());
            QTest::keyClicks(codice, QStringLiteral("N7"));
            QTest::keyClick(codice, Qt::Key_Tab);
            // Leaving the code with Tab proposes a description built from it, which Return then
            // accepts.
            EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtDesLotto"))->text(), QStringLiteral("Lotto: N7"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        w->findChild<QAction *>(QStringLiteral("mnuNuovoLotto"))->trigger();
        // N7 is listed although it has no stock, while L2, also at zero, stays hidden because the
        // box is not ticked.
        EXPECT_EQ(colonna(g, 0), (QStringList{QStringLiteral("L1"), QStringLiteral("N7")}));
        EXPECT_EQ(colonna(g, 2).at(1), QStringLiteral("0,000"));

        g->selectRow(0);
        quandoAppare(QStringLiteral("frmNuovoLotto"), [&](QWidget *d) {
            auto *des = d->findChild<QLineEdit *>(QStringLiteral("txtDesLotto"));
            // When an existing lot is changed the focus starts on the description, whereas a new
            // lot starts on its code.
            EXPECT_TRUE(des->hasFocus());
            EXPECT_EQ(des->text(), QStringLiteral("Lotto: L1"));
            des->selectAll();
            QTest::keyClicks(des, QStringLiteral("Lotto di marzo"));
            QTest::keyClick(des, Qt::Key_Return);
        });
        w->findChild<QAction *>(QStringLiteral("mnuVariaLotto"))->trigger();
        EXPECT_EQ(colonna(g, 1).at(0), QStringLiteral("Lotto di marzo"));
        // Row 1 is N7, the lot just created, and Return chooses it.
        g->selectRow(1);
        QTest::keyClick(g, Qt::Key_Return);
    });
    EXPECT_TRUE(RichiediLotto(QStringLiteral("000001"), QStringLiteral("ART"), lotto));
    EXPECT_EQ(lotto, QStringLiteral("N7"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Descrizione lotto\", \"Tipo lotto\", \"Libero 1\" FROM "
                                        "\"Anagrafica Lotti\" WHERE \"Codice Articolo\" = 'ART' AND \"Lotto\" = 'L1'"),
                         {}));
    ASSERT_TRUE(q.next());
    // The new description is stored and the two values set at the start are unchanged, so the save
    // did not reset them.
    EXPECT_EQ(q.valore(0).toString(), QStringLiteral("Lotto di marzo"));
    EXPECT_EQ(q.valore(1).toInt(), 1);
    EXPECT_EQ(q.valore(2).toString(), QStringLiteral("tenere"));
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Tipo lotto\" FROM \"Anagrafica Lotti\" WHERE \"Lotto\" = 'N7'"), {}));
    ASSERT_TRUE(q.next());
    // A new lot has type 0; a null would also read as 0 through toInt.
    EXPECT_EQ(q.valore(0).toInt(), 0);
}

// Both the fixture and the TEST_P cases must come before this line, which names the fixture for
// instantiation.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RichiestaLotto);

} // namespace
