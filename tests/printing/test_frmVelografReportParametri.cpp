/*
 * Gives the report parameter window one query with a numeric and a date parameter, then edits the
 * grid and confirms or cancels. A value is checked when its cell changes and again on
 * confirmation. After a successful OK the result carries the edited query and the values, from
 * which RigeneraSql() builds a statement with placeholders and its values in matching order.
 */
#include "SupportoStampa.h"

#include "printing/frmVelografReportParametri.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QDate>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FinestraParametri : public StampaTest
{
protected:
    void SetUp() override
    {
        ParametriReport p;
        p.sql = QStringLiteral("SELECT * FROM t WHERE a = @num AND d = @data");
        p.parametri = {{QStringLiteral("@num"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("Numero"), {}},
                       {QStringLiteral("@data"), QStringLiteral("2"), {}, QStringLiteral("Data"), {}}};
        f.mostraParametri(p);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    QTableWidget *griglia() { return f.vsGriglia; }

    frmVelografReportParametri f;
};

TEST_F(FinestraParametri, GrigliaValoriControllatiEConferma)
{
    auto *g = griglia();
    ASSERT_EQ(g->rowCount(), 2);
    // Columns 0 to 2 are hidden, column 3 is read only and column 4 takes the value, so the cursor
    // starts there.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(g->isColumnHidden(c));
    EXPECT_FALSE(g->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(g->currentColumn(), 4);
    EXPECT_EQ(f.stbStato->currentMessage(), QStringLiteral("Parametro: @num (Valore di default: 5)"));

    // Setting the text from code changes the item as an edit would, so it runs the same check.
    g->item(0, 4)->setText(QStringLiteral("abc"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Per questo campo è richiesto un valore numerico.")});
    // A refused value also stops the confirmation.
    f.Esegui_Comando_Form(QStringLiteral("OK"));
    EXPECT_FALSE(f.premutoOk);
    // The second message shows that OK checked the value again.
    EXPECT_EQ(avvisi.testi().size(), 2);
    QTest::qWait(50);
    // The key goes to whatever holds the focus, or to the grid when nothing does.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g, Qt::Key_Escape);
    g->item(0, 4)->setText(QStringLiteral("12,5"));
    g->item(1, 4)->setText(QStringLiteral("31/12/2016"));
    // Changing = to >= shows that the result takes the query as edited, not as first passed in.
    f.txtSQL->setPlainText(QStringLiteral("SELECT x FROM t WHERE a >= @num AND d = @data"));
    f.Esegui_Comando_Form(QStringLiteral("OK"));
    ASSERT_TRUE(f.premutoOk);
    const auto s = f.risultato.RigeneraSql(f.risultato.sql);
    EXPECT_EQ(s.sql, QStringLiteral("SELECT x FROM t WHERE a >= ? AND d = ?"));
    // The decimal comma gives 12.5, and the date is read day first.
    EXPECT_EQ(s.valori[0].toDouble(), 12.5);
    EXPECT_EQ(s.valori[1].toDate(), QDate(2016, 12, 31));
}

TEST_F(FinestraParametri, AnnullaNonConferma)
{
    griglia()->item(0, 4)->setText(QStringLiteral("7"));
    f.mnuAnnulla->trigger();
    // A valid value in the grid does not count as a confirmation.
    EXPECT_FALSE(f.premutoOk);
    EXPECT_FALSE(f.isVisible());
}

} // namespace
