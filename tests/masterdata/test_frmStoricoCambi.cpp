/*
 * Exercises the exchange-rate history window, where a date field selects the day and a grid takes
 * one rate per currency. Entering the grid loads the rates of the typed day; saving writes them
 * back under that day. The tests follow the unsaved state through the ways out of a day: saving,
 * typing another date, closing the window. They compare what the grid shows with what the table
 * holds, starting from three currencies and one stored rate.
 */
#include "SupportoFinestre.h"
#include "support/Finestre.h"

#include "controls/ui/TextBoxDate.h"
#include "core/db/Query.h"
#include "masterdata/frmStoricoCambi.h"

#include <QAction>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace {

class FinestraCambi : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Codes 01, 02 and 03 appear in the grid in this order, so the tests can address a
        // currency by its row.
        for (const auto &[codice, simbolo, descrizione] :
             {std::tuple{"01", "EUR", "Euro"}, std::tuple{"02", "$", "Dollaro USA"}, std::tuple{"03", "CHF", "Franco"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Valute"),
                                      {{QStringLiteral("Codice Valuta"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Simbolo valuta"), QString::fromUtf8(simbolo)},
                                       {QStringLiteral("Descrizione valuta"), QString::fromUtf8(descrizione)}}));
        // The one stored rate: 02 on 31 December 2023. The other two currencies have none that
        // day, and later row counts start from 1 because of it.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Storico cambi"),
                                  {{QStringLiteral("Data di cambio"), QDate(2023, 12, 31)},
                                   {QStringLiteral("Codice Valuta"), QStringLiteral("02")},
                                   {QStringLiteral("Cambio"), 1.105}}));
    }
    QLineEdit *data(frmStoricoCambi *w) { return campo<TextBoxDate>(w, "txtData")->casella(); }
    // Reads the rate column unless told otherwise. A cell with no item gives "(nessuna)", so it
    // cannot pass for a cell that exists and is empty.
    QString cella(frmStoricoCambi *w, int riga, int col = frmStoricoCambi::ColonnaCambio)
    {
        auto *i = w->griglia()->item(riga, col);
        return i ? i->text() : QStringLiteral("(nessuna)");
    }
    // Types a day and enters the grid, which shows that day's rates.
    void giorno(frmStoricoCambi *w, const QString &testo)
    {
        // Selecting the old date first makes the typed digits replace it; Tab then moves on to the
        // grid.
        data(w)->selectAll();
        QTest::keyClicks(data(w), testo);
        QTest::keyClick(data(w), Qt::Key_Tab);
    }
    // An empty optional means that no row exists, which differs from a stored rate of 0. Callers
    // fall back to -1 for the same reason: a missing row then fails a comparison with 0.0.
    std::optional<double> cambio(const QDate &d, const QString &codice)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Cambio\" FROM \"Storico cambi\" WHERE \"Data di cambio\" = ? AND "
                                     "\"Codice Valuta\" = ?"),
                      {d, codice})
            || !q.next())
            return std::nullopt;
        return q.valore(0).toDouble();
    }
};

// The grid lists every currency; a day's rates show on entering it, and only the rate
// column takes digits, comma and minus.
TEST_P(FinestraCambi, TassiDelGiornoEdEntrataDaTastiera)
{
    frmStoricoCambi *w = apriFinestra<frmStoricoCambi>();
    QTableWidget *g = w->griglia();
    // Three currencies give four rows because row 0 lies above them: 01 is in row 1, 02 in row 2
    // and 03 in row 3.
    ASSERT_EQ(g->rowCount(), 4);
    EXPECT_EQ(cella(w, 2, 1), QStringLiteral("02"));
    EXPECT_EQ(cella(w, 3, 3), QStringLiteral("Franco"));
    ASSERT_TRUE(data(w)->hasFocus());

    giorno(w, QStringLiteral("31122023"));
    ASSERT_TRUE(g->hasFocus());
    EXPECT_EQ(cella(w, 2), QStringLiteral("1,105"));
    EXPECT_EQ(cella(w, 1), QString());
    // The cursor lands on the rate of the first currency, so digits can be typed at once. Loading
    // a day does not count as a change.
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), frmStoricoCambi::ColonnaCambio);
    EXPECT_FALSE(w->variato());

    QTest::keyClicks(g, QStringLiteral("1,2"));
    // The counter is read after the valid keys, so the checks below measure just the beeps caused
    // by the refused ones.
    const int beep = avvisi.beep_;
    QTest::keyClick(g, Qt::Key_A);
    EXPECT_EQ(cella(w, 1), QStringLiteral("1,2"));
    EXPECT_EQ(avvisi.beep_, beep + 1);
    EXPECT_TRUE(w->variato());
    // Backspace removes one character from the cell: "1,2" becomes "1,", and the 5 typed next
    // makes it "1,5", the rate expected after saving.
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(cella(w, 1), QStringLiteral("1,"));
    QTest::keyClicks(g, QStringLiteral("5"));

    // Outside the rate column every key beeps.
    g->setCurrentCell(1, 3);
    QTest::keyClick(g, Qt::Key_5);
    EXPECT_EQ(cella(w, 1, 3), QStringLiteral("Euro"));
    EXPECT_EQ(avvisi.beep_, beep + 2);

    // Saving writes a row for every currency of the day, the empty ones as 0.
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QDate d(2023, 12, 31);
    // The comma typed in the grid is a decimal separator, so "1,5" is stored as 1.5. The untouched
    // 1.105 must survive the rewriting of the day.
    EXPECT_DOUBLE_EQ(cambio(d, QStringLiteral("01")).value_or(-1), 1.5);
    EXPECT_DOUBLE_EQ(cambio(d, QStringLiteral("02")).value_or(-1), 1.105);
    EXPECT_DOUBLE_EQ(cambio(d, QStringLiteral("03")).value_or(-1), 0.0);
    // After saving, the window is ready for another day: empty date, focus on it and nothing
    // pending.
    EXPECT_TRUE(data(w)->hasFocus());
    EXPECT_EQ(campo<TextBoxDate>(w, "txtData")->data(), QDate());
    EXPECT_FALSE(w->variato());
}

// A rate that is no number keeps its cell.
TEST_P(FinestraCambi, CambioNonNumericoTrattenuto)
{
    frmStoricoCambi *w = apriFinestra<frmStoricoCambi>();
    QTableWidget *g = w->griglia();
    giorno(w, QStringLiteral("02012024"));
    // Each of these keys is allowed in the rate column, so the second comma gets in and the text
    // is judged as a number only when the cell is left.
    QTest::keyClicks(g, QStringLiteral("1,2,3"));
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Inserire un valore numerico valido."));
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Cambi"));
    EXPECT_EQ(g->currentRow(), 1);
    // The save must be held back as well. The count remains 1, the fixture's own row; writing this
    // day would have added a row for each currency.
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Storico cambi")), 1);
}

// Typing another day with unsaved rates asks first; Yes saves them under the day they were
// typed for.
TEST_P(FinestraCambi, CambioDiDataChiedeDiSalvare)
{
    frmStoricoCambi *w = apriFinestra<frmStoricoCambi>();
    QTableWidget *g = w->griglia();
    giorno(w, QStringLiteral("02012024"));
    QTest::keyClicks(g, QStringLiteral("1"));
    // Backtab returns to the date field with the rate typed but not saved, which is the state the
    // question depends on.
    QTest::keyClick(g, Qt::Key_Backtab);
    ASSERT_TRUE(data(w)->hasFocus());
    // The answer is set before the new date is typed, because the question comes up while that
    // date is being entered.
    avvisi.rispondi(Avvisi::Risposta::Si);
    giorno(w, QStringLiteral("03012024"));
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    // The 1 typed in the first row belongs to currency 01 and to 2 January. The 3rd gets no row,
    // and the grid, now on the 3rd, is empty.
    EXPECT_DOUBLE_EQ(cambio(QDate(2024, 1, 2), QStringLiteral("01")).value_or(-1), 1.0);
    EXPECT_FALSE(cambio(QDate(2024, 1, 3), QStringLiteral("01")));
    EXPECT_EQ(cella(w, 1), QString());
    EXPECT_FALSE(w->variato());

    // Cancel keeps the day and what was typed.
    QTest::keyClicks(g, QStringLiteral("7"));
    QTest::keyClick(g, Qt::Key_Backtab);
    // The 7 was typed for 3 January. Cancelling must leave the focus on the date, the change still
    // pending and the 7 in its cell.
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    giorno(w, QStringLiteral("04012024"));
    EXPECT_TRUE(data(w)->hasFocus());
    EXPECT_TRUE(w->variato());
    EXPECT_EQ(cella(w, 1), QStringLiteral("7"));
}

// The next day is shown whether or not it has rates; an empty date goes to the last day
// stored; deleting a day removes every currency's rate.
TEST_P(FinestraCambi, GiorniSuccessiviECancellazione)
{
    frmStoricoCambi *w = apriFinestra<frmStoricoCambi>();
    // The date is still empty here, so moving forward goes to 31 December 2023, the one day
    // stored. From there the next step is a plain calendar day, 1 January 2024, with no rates to
    // show.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo<TextBoxDate>(w, "txtData")->Text(), QStringLiteral("31/12/2023"));
    EXPECT_EQ(cella(w, 2), QStringLiteral("1,105"));
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo<TextBoxDate>(w, "txtData")->Text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(cella(w, 2), QString());
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(cella(w, 2), QStringLiteral("1,105"));

    // Deleting asks for confirmation, so the Yes has to be ready before the command is triggered.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Storico cambi")), 0);
    // Only the rates are gone: the grid keeps its row for each currency, with empty cells.
    EXPECT_EQ(w->griglia()->rowCount(), 4);
    EXPECT_EQ(cella(w, 2), QString());
    EXPECT_TRUE(data(w)->hasFocus());
    // With no stored day left there is nowhere to go back to, and the window answers with a beep.
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_GE(avvisi.beep_, 1);
}

// Closing with a rate still unsaved asks first, and Yes writes it under the day on show before the
// window goes.
TEST_P(FinestraCambi, ChiusuraConCambiDigitatiChiedeDiSalvare)
{
    // Closing may destroy the window, and a QPointer then turns null instead of dangling.
    QPointer<frmStoricoCambi> w = apriFinestra<frmStoricoCambi>();
    giorno(w, QStringLiteral("05012024"));
    QTest::keyClicks(w->griglia(), QStringLiteral("2"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->close();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_DOUBLE_EQ(cambio(QDate(2024, 1, 5), QStringLiteral("01")).value_or(-1), 2.0);
}

// Esc closes the window with its frame from the date field and from the grid alike.
TEST_P(FinestraCambi, EscChiudeDaOgniCampo)
{
    // The helper receives a function that makes the window, so it can build one whenever it needs
    // it. The empty list means that there was no field where Esc failed to close it, and as
    // nothing was edited no question may appear.
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmStoricoCambi; }, true), QStringList());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCambi);
