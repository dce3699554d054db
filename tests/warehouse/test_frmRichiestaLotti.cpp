/*
 * Tests how a warehouse quantity is divided among the lots of an item, by calling RichiediLotti
 * and working its window from keyboard and mouse. The handler given to quandoAppare runs while
 * that call has the window open, so it is registered first, and the outcome is checked after the
 * call returns. Confirmed lots arrive in LottiScelti, and quantities unloaded are also remembered
 * between calls, where SottraiQtaLottoUtilizzata reads them. Both outlive the window, so the
 * fixture clears them before and after a test.
 */
#include "FinestreMagazzino.h"

#include "core/Sessione.h"
#include "rules/LottiMagazzino.h"
#include "support/AttesaModale.h"
#include "warehouse/frmRichiestaLotti.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Gives the tests an item with three lots, one deposit and one reason, plus helpers that read the
// grids as displayed text and act on them as a user would.
class RichiestaLotti : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Sets the format of the quantities expected below: "10,000" is ten with three decimals,
        // not ten thousand.
        Sessione::corrente().azienda.DecimaliQuantita = 3;
        // What an earlier test unloaded would lower the availability shown here, and lots it chose
        // would appear in scelti.
        AzzeraLottiUtilizzati();
        LottiScelti().clear();
        // The two items differ in "Gestione lotti": ART has 1 and opens the window, SENZA has 0
        // and does not. Reason 050 is deleted before it is inserted, so the insert works whether
        // or not the code is already there.
        const QStringList sql = {
            QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                           "\"Gestione lotti\") VALUES ('ART', 'Articolo a lotti', 1)"),
            QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                           "\"Gestione lotti\") VALUES ('SENZA', 'Articolo senza lotti', 0)"),
            QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"),
            QStringLiteral("DELETE FROM \"Causali di Magazzino\" WHERE \"Codice Causale\" = '050'"),
            QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") VALUES "
                           "('050', 'Vendita')"),
        };
        for (const auto &s : sql)
            ASSERT_TRUE(db.esegui(s)) << s.toStdString();
        // L1 holds 4 and L2 8 in the deposit; L3 is coded but holds nothing.
        const struct
        {
            const char *lotto;
            double carichi;
        } lotti[] = {{"L1", 4}, {"L2", 8}, {"L3", 0}};
        // A lot takes one row for its description and one for its stock in the deposit. L3 gets a
        // stock row too, with 0 loaded, so it is left out of the first fill for its quantity and
        // not for a missing row.
        for (const auto &l : lotti) {
            ASSERT_TRUE(
                db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", "
                                         "\"Descrizione lotto\") VALUES ('ART', ?, ?)"),
                          {QString::fromLatin1(l.lotto), QStringLiteral("Lotto ") + QString::fromLatin1(l.lotto)}));
            ASSERT_TRUE(
                db.esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", "
                                         "\"Lotto\", \"Quantità Carichi\") VALUES ('000001', 'ART', ?, ?)"),
                          {QString::fromLatin1(l.lotto), l.carichi}));
        }
    }
    void TearDown() override
    {
        AzzeraLottiUtilizzati();
        LottiScelti().clear();
        FinestreMagazzino::TearDown();
    }

    // Reads a column from top to bottom as displayed. Each cell needs an item, since
    // QTableWidget::item returns null for a cell that has none.
    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList t;
        for (int r = 0; r < g->rowCount(); ++r)
            t << g->item(r, c)->text();
        return t;
    }
    static QTableWidget *griglia(QWidget *w, const char *nome)
    {
        return w->findChild<QTableWidget *>(QString::fromLatin1(nome));
    }
    // The name is read as UTF-8 because some widget names hold an accented letter, such as
    // txtQuantità.
    static QString testo(QWidget *w, const char *nome)
    {
        return w->findChild<QLineEdit *>(QString::fromUtf8(nome))->text();
    }
    // The row chosen with the arrow keys, then "-->" pressed from the keyboard.
    static void assegnaRiga(QWidget *w, int riga)
    {
        QTableWidget *g = griglia(w, "grdLottiDisponibili");
        g->setFocus();
        // Ctrl+End then Ctrl+Home: the first row is selected even when it is already current.
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(g, Qt::Key_Home, Qt::ControlModifier);
        // The index starts from zero: 0 stays on the row reached with Ctrl+Home, 1 goes down once.
        for (int i = 0; i < riga; ++i)
            QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(w->findChild<QPushButton *>(QStringLiteral("cmdIns")), Qt::Key_Space);
    }
    // Clicks the toolbar button of the action instead of triggering the action, so the button
    // itself is exercised. The action must belong to acbControlli, because widgetForAction returns
    // null for one that the toolbar does not hold.
    static void comando(QWidget *w, const char *azione)
    {
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
        auto *a = w->findChild<QAction *>(QString::fromLatin1(azione));
        QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
    }
    // Turns the chosen lots into strings that compare and print easily. QString::number gives 4
    // where the grids show "4,000".
    static QList<QStringList> scelti()
    {
        QList<QStringList> r;
        for (const auto &l : LottiScelti())
            r << QStringList{l.articolo, l.lotto, QString::number(l.quantita)};
        return r;
    }
};

// Unloading 10 from lots holding 4 and 8: the first gives 4, the second 6; a second call shows
// what is left; what a call closed without confirming assigned is not given out.
TEST_P(RichiestaLotti, ScaricoSuDueLotti)
{
    bool visto = false;
    quandoAppare(QStringLiteral("frmRichiestaLotti"), [&](QWidget *w) {
        visto = true;
        EXPECT_EQ(testo(w, "txtDesCausale"), QStringLiteral("Vendita"));
        EXPECT_EQ(testo(w, "txtDesDeposito"), QStringLiteral("Sede"));
        EXPECT_EQ(testo(w, "txtDesArticolo"), QStringLiteral("Articolo a lotti"));
        EXPECT_EQ(testo(w, "txtQuantità"), QStringLiteral("10,000"));
        EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbTipo"))->currentText(), QStringLiteral("Scarico lotti"));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblLottiUtilizzati"))->text(),
                  QStringLiteral("Lotti scaricati"));
        QTableWidget *sinistra = griglia(w, "grdLottiDisponibili");
        QTableWidget *destra = griglia(w, "grdLottiUtilizzati");
        // Only lots with stock on the first fill.
        EXPECT_EQ(colonna(sinistra, 0), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
        EXPECT_EQ(colonna(sinistra, 2), (QStringList{QStringLiteral("4,000"), QStringLiteral("8,000")}));
        EXPECT_EQ(testo(w, "txtQtaDisponibile"), QStringLiteral("12,000"));
        // Typing over a lot is refused with a beep.
        const int beep = avvisi.beep_;
        QTest::keyClick(sinistra, Qt::Key_X);
        EXPECT_EQ(avvisi.beep_, beep + 1);
        // Of the 10 to unload, L1 gives its 4 and 6 remain; L2 then gives 6 of its 8 and keeps 2.
        // L1 stays listed at 0,000, so L2 is still at index 1 for the second call.
        assegnaRiga(w, 0);
        assegnaRiga(w, 1);
        EXPECT_EQ(colonna(destra, 0), (QStringList{QStringLiteral("L1"), QStringLiteral("L2")}));
        EXPECT_EQ(colonna(destra, 2), (QStringList{QStringLiteral("4,000"), QStringLiteral("6,000")}));
        EXPECT_EQ(colonna(sinistra, 2), (QStringList{QStringLiteral("0,000"), QStringLiteral("2,000")}));
        EXPECT_EQ(testo(w, "txtQtaUtilizzo"), QStringLiteral("10,000"));
        comando(w, "mnuOk");
    });
    // The last argument chooses the direction: false unloads, as the "Scarico lotti" shown in the
    // window confirms, and true loads.
    RichiediLotti(QStringLiteral("050"), QStringLiteral("000001"), QStringLiteral("ART"), 10, false);
    ASSERT_TRUE(visto);
    // No question is raised, because the 4 and 6 assigned cover the 10 asked for.
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scelti(),
              (QList<QStringList>{{QStringLiteral("ART"), QStringLiteral("L1"), QStringLiteral("4")},
                                  {QStringLiteral("ART"), QStringLiteral("L2"), QStringLiteral("6")}}));

    // Reset so that the assertion after the second call cannot pass on the first window.
    visto = false;
    quandoAppare(QStringLiteral("frmRichiestaLotti"), [&](QWidget *w) {
        visto = true;
        QTableWidget *sinistra = griglia(w, "grdLottiDisponibili");
        // The stored stock is still 4 and 8; the window shows what is left after the first call, 4
        // - 4 = 0 and 8 - 6 = 2.
        EXPECT_EQ(colonna(sinistra, 2), (QStringList{QStringLiteral("0,000"), QStringLiteral("2,000")}));
        // Taking the last 2 of L2 and then closing: nothing more is given out.
        assegnaRiga(w, 1);
        // The call asks for 3, but L2 can give only the 2 it has left.
        EXPECT_EQ(colonna(griglia(w, "grdLottiUtilizzati"), 2), QStringList{QStringLiteral("2,000")});
        comando(w, "mnuChiudi");
    });
    RichiediLotti(QStringLiteral("050"), QStringLiteral("000001"), QStringLiteral("ART"), 3, false);
    ASSERT_TRUE(visto);
    EXPECT_EQ(scelti().size(), 2);
    // The function lowers the quantity passed in by what has been used of the lot: 8 - 6 = 2. Had
    // the closed window counted its 2, the result would be 0.
    double l2 = 8;
    SottraiQtaLottoUtilizzata(QStringLiteral("000001"), QStringLiteral("ART"), QStringLiteral("L2"), l2);
    EXPECT_DOUBLE_EQ(l2, 2);
}

// A lot made from the picker while unloading takes what is still uncovered; confirming gives it
// out with the others.
TEST_P(RichiestaLotti, NuovoLottoPrendeLoScoperto)
{
    bool visto = false;
    quandoAppare(QStringLiteral("frmRichiestaLotti"), [&](QWidget *w) {
        visto = true;
        // L1 covers 4 of the 10, so 6 are uncovered when the new lot is made.
        assegnaRiga(w, 0);
        // Registered before mnuNuovoLotto is clicked, since the dialog opens during that click.
        quandoAppare(QStringLiteral("frmNuovoLotto"), [](QWidget *d) {
            auto *codice = d->findChild<QLineEdit *>(QStringLiteral("txtLotto"));
            QTest::keyClicks(codice, QStringLiteral("N9"));
            QTest::keyClick(codice, Qt::Key_Tab);
            // Tab has moved the focus on, so Return goes to the field that now holds it, and that
            // closes the dialog with the lot saved.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        comando(w, "mnuNuovoLotto");
        EXPECT_EQ(colonna(griglia(w, "grdLottiDisponibili"), 0),
                  (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("N9")}));
        // N9 has no stock, so giving the uncovered 6 takes its availability to 0 - 6 = -6.
        EXPECT_EQ(colonna(griglia(w, "grdLottiDisponibili"), 2).at(2), QStringLiteral("-6,000"));
        EXPECT_EQ(colonna(griglia(w, "grdLottiUtilizzati"), 0),
                  (QStringList{QStringLiteral("L1"), QStringLiteral("N9")}));
        EXPECT_EQ(testo(w, "txtQtaUtilizzo"), QStringLiteral("10,000"));
        comando(w, "mnuOk");
    });
    RichiediLotti(QStringLiteral("050"), QStringLiteral("000001"), QStringLiteral("ART"), 10, false);
    ASSERT_TRUE(visto);
    EXPECT_EQ(scelti(),
              (QList<QStringList>{{QStringLiteral("ART"), QStringLiteral("L1"), QStringLiteral("4")},
                                  {QStringLiteral("ART"), QStringLiteral("N9"), QStringLiteral("6")}}));
    // Starting from 0 shows that the subtraction does not stop at zero: the 6 given by N9 lead to
    // -6.
    double n9 = 0;
    SottraiQtaLottoUtilizzata(QStringLiteral("000001"), QStringLiteral("ART"), QStringLiteral("N9"), n9);
    EXPECT_DOUBLE_EQ(n9, -6);
}

// Loading puts the whole quantity in the first lot; the assigned quantity is typed over (a
// refused value keeps the cell in editing); confirming 7 of 10 without correcting adds the
// uncovered 3 with no lot.
TEST_P(RichiestaLotti, CaricoConCorrezione)
{
    bool visto = false;
    quandoAppare(QStringLiteral("frmRichiestaLotti"), [&](QWidget *w) {
        visto = true;
        EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbTipo"))->currentText(), QStringLiteral("Carico lotti"));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("lblLottiUtilizzati"))->text(),
                  QStringLiteral("Lotti caricati"));
        QTableWidget *destra = griglia(w, "grdLottiUtilizzati");
        // Confirming with nothing assigned: the question, answered No, then the message.
        avvisi.rispondi(Avvisi::Risposta::No);
        comando(w, "mnuOk");
        EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Indicare almeno un lotto utilizzato."));
        EXPECT_TRUE(w->isVisible());
        // Clears the messages so far, so the checks on avvisi.testi below see only what follows.
        avvisi.azzera();

        // A load is not limited by stock: L2 takes all 10 although it holds 8, and its
        // availability on the left stays at 8.
        assegnaRiga(w, 1);
        EXPECT_EQ(colonna(destra, 0), QStringList{QStringLiteral("L2")});
        EXPECT_EQ(colonna(destra, 2), QStringList{QStringLiteral("10,000")});
        EXPECT_EQ(colonna(griglia(w, "grdLottiDisponibili"), 2).at(1), QStringLiteral("8,000"));

        destra->setFocus();
        destra->setCurrentCell(0, 2);
        QTest::keyClick(destra, Qt::Key_F2);
        // F2 opens the cell editor, which takes the focus, so it is reached through the focus
        // widget.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("abc"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Inserire un valore numerico valido.")});
        // The same editor still has the focus, so the refused text was not written to the cell and
        // can be typed over.
        EXPECT_EQ(QApplication::focusWidget(), editor);
        editor->selectAll();
        // Zero is a number, so it passes the first check and is refused by a separate one with its
        // own message.
        QTest::keyClicks(editor, QStringLiteral("0"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Inserire un valore numerico diverso da zero."));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("7"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The focus is back on the grid: the value was accepted and the editor closed.
        EXPECT_EQ(QApplication::focusWidget(), destra);
        EXPECT_EQ(colonna(destra, 2), QStringList{QStringLiteral("7,000")});
        EXPECT_EQ(testo(w, "txtQtaUtilizzo"), QStringLiteral("7,000"));
        avvisi.azzera();

        // Yes to "Vuoi correggere?" goes back to the window; No confirms.
        avvisi.rispondi(Avvisi::Risposta::Si);
        comando(w, "mnuOk");
        EXPECT_TRUE(w->isVisible());
        avvisi.rispondi(Avvisi::Risposta::No);
        comando(w, "mnuOk");
    });
    RichiediLotti(QStringLiteral("050"), QStringLiteral("000001"), QStringLiteral("ART"), 10, true);
    ASSERT_TRUE(visto);
    // One message for each of the two presses of mnuOk since the last azzera, the first answered
    // Yes and the second No.
    EXPECT_EQ(avvisi.testi(),
              QStringList(2,
                          QStringLiteral("La quantità evasa con i lotti non corrisponde con quella da evadere.\n"
                                         "Vuoi correggere?")));
    // The quantities given out still add up to the 10 asked for: 7 on L2 and 3 without a lot.
    EXPECT_EQ(scelti(),
              (QList<QStringList>{{QStringLiteral("ART"), QStringLiteral("L2"), QStringLiteral("7")},
                                  {QStringLiteral("ART"), QString(), QStringLiteral("3")}}));
    // Loading gives nothing out.
    double l2 = 8;
    SottraiQtaLottoUtilizzata(QStringLiteral("000001"), QStringLiteral("ART"), QStringLiteral("L2"), l2);
    EXPECT_DOUBLE_EQ(l2, 8);
}

// For an item without lot management the call returns with no window and leaves the list of chosen
// lots as it was.
TEST_P(RichiestaLotti, ArticoloSenzaLottiNonApre)
{
    bool visto = false;
    // The window is not expected; if it came, Esc would close it and visto would make the test
    // fail.
    seAppare(
        AttesaModale::contestoProva(),
        QStringLiteral("frmRichiestaLotti"),
        [&](QWidget *w) {
            visto = true;
            QTest::keyClick(w, Qt::Key_Escape);
        },
        500);
    // A made-up entry is put in the list beforehand, so that clearing it or adding to it would
    // change the size checked below.
    LottiScelti() = {{QStringLiteral("X"), QStringLiteral("Y"), 1}};
    RichiediLotti(QStringLiteral("050"), QStringLiteral("000001"), QStringLiteral("SENZA"), 10, false);
    EXPECT_FALSE(visto);
    EXPECT_EQ(LottiScelti().size(), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RichiestaLotti);

} // namespace
