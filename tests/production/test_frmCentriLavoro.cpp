/*
 * Drives the work-centre window with keystrokes and clicks, then reads the stored rows back as
 * text to check what was really written. The fixture opens a window on a code, types operations
 * into its grid and takes the snapshots that the tests compare before and after an action.
 * Warnings, questions and beeps go through the shared avvisi object, so a test clears it and
 * queues its answers before the action that needs them. The last test leaves the window out and
 * calls CentriLavoro directly, making its statements fail one at a time.
 */
#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "production/CentriLavoro.h"
#include "production/frmCentriLavoro.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class CentriLavoroTest : public FinestreProduzioneTest
{
protected:
    // One string per stored row, its columns joined by '|' in the order listed here, such as
    // "TOR|0|Tornio|HH|T1|Sgrossatura M8|10.5|0". The expected strings depend on this column
    // order, and numbers appear with a point and no padding, unlike the grid's "10,50".
    QStringList righeCentri()
    {
        return fotografia(QStringLiteral("Centri di Lavoro"),
                          {QStringLiteral("Codice centro"),
                           QStringLiteral("Numero Lavorazione"),
                           QStringLiteral("Descrizione centro"),
                           QStringLiteral("Unità di Misura"),
                           QStringLiteral("ID Lavorazione"),
                           QStringLiteral("Tipo lavorazione"),
                           QStringLiteral("Costo Lavorazione"),
                           QStringLiteral("Quantità Lavorazione")});
    }
    // The code typed and left for the description: the centre is loaded.
    frmCentriLavoro *apriCentro(const QString &codice)
    {
        auto *w = apriFinestra<frmCentriLavoro>();
        auto *c = campo(w, "txtCodCentro");
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
        // Focus on the description shows that Tab was accepted. Being an EXPECT, it lets the
        // helper go on and return the window even when it fails.
        EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDesCentro"));
        return w;
    }
    // Types id, kind and cost, then clicks insert. It doesn't check the outcome, so it serves for
    // refused rows too; where the row lands depends on the grid's selection at the time of the
    // call.
    void operazione(frmCentriLavoro *w, const QString &id, const QString &tipo, const QString &costo)
    {
        auto *num = campo(w, "txtNumCentro");
        num->setFocus(Qt::MouseFocusReason);
        // Typing must replace whatever id the field still holds, not add to it.
        num->selectAll();
        QTest::keyClicks(num, id);
        QTest::keyClick(num, Qt::Key_Tab);
        QTest::keyClicks(campo(w, "txtTipoCentro"), tipo);
        QTest::keyClick(campo(w, "txtTipoCentro"), Qt::Key_Tab);
        // The cost field is reached by the Tab order, not by name: a field placed between kind and
        // cost would receive this text instead.
        QTest::keyClicks(QApplication::focusWidget(), costo);
        QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    }
    // Column 0 holds the operation id. Each row needs an item there, since item() returns null for
    // a cell never set.
    static QStringList ids(QTableWidget *g)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, 0)->text();
        return l;
    }
};

// A new centre typed with the keys: code and ids upper-cased, an operation inserted before the
// selected inner row, a repeated id refused, then Enter saves rows 0 to 3 and starts anew.
TEST_P(CentriLavoroTest, NuovoCentroDaTastiera)
{
    auto *w = apriCentro(QStringLiteral("tor"));
    EXPECT_EQ(campo(w, "txtCodCentro")->text(), QStringLiteral("TOR"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuStampa"))->isEnabled());
    QTest::keyClicks(campo(w, "txtDesCentro"), QStringLiteral("Tornio"));
    QTest::keyClick(campo(w, "txtDesCentro"), Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtUnitaMisura"), QStringLiteral("HH"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    operazione(w, QStringLiteral("t1"), QStringLiteral("Sgrossatura"), QStringLiteral("10,5"));
    operazione(w, QStringLiteral("t2"), QStringLiteral("Finitura"), QStringLiteral("20"));
    operazione(w, QStringLiteral("t3"), QStringLiteral("Filettatura"), QStringLiteral("3"));
    EXPECT_EQ(ids(g), (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtNumCentro"));
    // Row 1 is T2, so T4 takes index 1 and pushes T2 and T3 down.
    g->selectRow(1);
    operazione(w, QStringLiteral("t4"), QStringLiteral("Centratura"), QStringLiteral("5"));
    EXPECT_EQ(ids(g), (QStringList{"T1", "T4", "T2", "T3"}));
    EXPECT_EQ(g->item(0, 2)->text(), QStringLiteral("10,50"));
    // Earlier warnings are dropped so that the match below can come only from this insert.
    avvisi.azzera();
    operazione(w, QStringLiteral("t2"), QStringLiteral("Doppia"), QStringLiteral("1"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice lavorazione già utilizzato.")));
    EXPECT_EQ(g->rowCount(), 4);
    // Changing a row to its own id is accepted.
    g->selectRow(0);
    auto *num = campo(w, "txtNumCentro");
    num->setFocus(Qt::MouseFocusReason);
    num->selectAll();
    QTest::keyClicks(num, QStringLiteral("t1"));
    QTest::keyClick(num, Qt::Key_Tab);
    // Selected first so that the new text replaces the field's content, as operazione does for the
    // id.
    campo(w, "txtTipoCentro")->selectAll();
    QTest::keyClicks(campo(w, "txtTipoCentro"), QStringLiteral("Sgrossatura M8"));
    QTest::keyClick(campo(w, "txtTipoCentro"), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10,5"));
    // The change button rewrites row 0 in place, hence the count still at four.
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Sgrossatura M8"));
    EXPECT_EQ(g->rowCount(), 4);

    avvisi.azzera();
    QTest::keyClick(campo(w, "txtNumCentro"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    // The second column is the position in the grid, not the order of typing: T4 was typed fourth
    // but is stored as 1.
    EXPECT_EQ(righeCentri(),
              (QStringList{"TOR|0|Tornio|HH|T1|Sgrossatura M8|10.5|0",
                           "TOR|1|Tornio|HH|T4|Centratura|5|0",
                           "TOR|2|Tornio|HH|T2|Finitura|20|0",
                           "TOR|3|Tornio|HH|T3|Filettatura|3|0"}));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodCentro"));
    EXPECT_EQ(g->rowCount(), 0);
}

// A stored centre: two of its operations deleted (the selected one, then the last), the
// worked quantities of the others kept; an empty grid cannot be saved.
TEST_P(CentriLavoroTest, CancellazioneRigheEGrigliaVuota)
{
    centro(QStringLiteral("FRE"),
           QStringLiteral("Fresa"),
           {{"A", "Spianatura", 4}, {"B", "Contornatura", 5}, {"C", "Foratura", 6}, {"D", "Sbavatura", 1}});
    // A quantity other than zero on C alone makes its loss visible when the rows are saved again.
    eseguiOk(QStringLiteral(
        "UPDATE \"Centri di Lavoro\" SET \"Quantità Lavorazione\" = 12.5 WHERE \"ID Lavorazione\" = 'C'"));
    auto *w = apriCentro(QStringLiteral("FRE"));
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(ids(g), (QStringList{"A", "B", "C", "D"}));
    // The grid shows three decimals and a comma, so 12.5 reads "12,500".
    EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("12,500"));
    g->selectRow(1);
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(ids(g), (QStringList{"A", "C", "D"}));
    // Without a selection the button takes the last row, here D.
    g->clearSelection();
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(ids(g), (QStringList{"A", "C"}));
    campo(w, "txtDesCentro")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(campo(w, "txtDesCentro"), Qt::Key_Return);
    // C moves from row 2 to row 1 once B is gone and still carries its 12.5.
    EXPECT_EQ(righeCentri(), (QStringList{"FRE|0|Fresa|HH|A|Spianatura|4|0", "FRE|1|Fresa|HH|C|Foratura|6|12.5"}));

    w = apriCentro(QStringLiteral("FRE"));
    // The grid must be fetched again, because the old pointer belongs to the first window.
    g = campo<QTableWidget>(w, "vsMovimenti");
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    // One click more than there are rows: deleting from an empty grid must do nothing.
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(g->rowCount(), 0);
    avvisi.azzera();
    campo(w, "txtDesCentro")->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(campo(w, "txtDesCentro"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Inserire almeno un rigo nella tabella.")));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDesCentro"));
    // The refused save leaves both stored rows in place.
    EXPECT_EQ(righeCentri().size(), 2);
}

// Previous and next move centre by centre; past either end they beep and keep the centre.
TEST_P(CentriLavoroTest, PrecedenteESuccessivo)
{
    // Two operations per centre tell a move by centre from a move by row: from C2 the next step
    // must give C3, not C2's second row.
    for (const char *c : {"C1", "C2", "C3"})
        centro(QString::fromLatin1(c),
               QStringLiteral("Centro ") + QString::fromLatin1(c),
               {{"X", "Uno", 1}, {"Y", "Due", 2}});
    auto *w = apriCentro(QStringLiteral("C2"));
    auto *codice = campo(w, "txtCodCentro");
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(codice->text(), QStringLiteral("C3"));
    EXPECT_EQ(campo(w, "txtDesCentro")->text(), QStringLiteral("Centro C3"));
    const int beep = avvisi.beep_;
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(codice->text(), QStringLiteral("C3"));
    EXPECT_GT(avvisi.beep_, beep);
    // Two steps from C3 reach C1 only if the refused move above left the position on C3.
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(codice->text(), QStringLiteral("C1"));
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 2);
}

// Two windows on one centre: the one that loaded first is asked before writing over the
// other's save; No writes nothing and keeps what was typed. Deleting asks the same way.
TEST_P(CentriLavoroTest, DueFinestreSulloStessoCentro)
{
    centro(QStringLiteral("SAL"), QStringLiteral("Saldatrice"), {{"S1", "Puntatura", 2}});
    // Both windows must load before either saves; otherwise the first would already hold the newer
    // data and no question would come.
    auto *prima = apriCentro(QStringLiteral("SAL"));
    auto *seconda = apriCentro(QStringLiteral("SAL"));
    campo(seconda, "txtDesCentro")->setText(QStringLiteral("Saldatrice TIG"));
    QTest::keyClick(campo(seconda, "txtDesCentro"), Qt::Key_Return);
    const QStringList dopoSeconda = righeCentri();
    ASSERT_EQ(dopoSeconda, QStringList{"SAL|0|Saldatrice TIG|HH|S1|Puntatura|2|0"});

    campo(prima, "txtDesCentro")->setText(QStringLiteral("Saldatrice MIG"));
    avvisi.azzera();
    // Answers are queued ahead and used in the order given.
    avvisi.rispondi(Avvisi::Risposta::No);
    // New on a changed window first tries to save, which raises the question.
    prima->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("variato da un altro utente")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(righeCentri(), dopoSeconda);
    EXPECT_EQ(campo(prima, "txtDesCentro")->text(), QStringLiteral("Saldatrice MIG"));
    EXPECT_TRUE(prima->variato());

    // Deleting from the first window: the same question, No deletes nothing.
    avvisi.azzera();
    // Yes confirms the deletion, No answers the question about the other window's change; hence
    // two entries below.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    prima->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(righeCentri(), dopoSeconda);
    // Enter left the second window empty: a window that loads the centre now deletes it unasked.
    auto *terza = apriCentro(QStringLiteral("SAL"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    terza->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(righeCentri().isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// Failing any one statement of a save or of a delete leaves the centres as they were.
TEST_P(CentriLavoroTest, GuastoInOgniIstruzione)
{
    centro(QStringLiteral("A1"), QStringLiteral("Vecchio"), {{"X", "Uno", 1}, {"Y", "Due", 2}, {"Z", "Tre", 3}});
    // A second centre that neither the save nor the delete may touch.
    centro(QStringLiteral("B1"), QStringLiteral("Altro"), {{"X", "Uno", 1}});
    CentriLavoro m(Sessione::corrente().database());
    // One operation in place of three, so the save must also get rid of the old rows.
    const CentriLavoro::Centro nuovo{QStringLiteral("Nuovo"), QStringLiteral("NR"), {{"K", "Kappa", 9, 0}}};
    for (const bool elimina : {false, true}) {
        bool riuscito = false;
        // Pass n makes the nth statement fail. With five statements, passes 1 to 5 fail and pass 6
        // runs through and ends the loop; 100 only stops it from running forever.
        for (int n = 1; n < 100 && !riuscito; ++n) {
            // The load and the snapshot come before the fault is set, so their statements aren't
            // counted.
            ASSERT_TRUE(m.carica(QStringLiteral("A1"), 77));
            const QStringList prima = righeCentri();
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = elimina ? m.elimina(QStringLiteral("A1"))
                               : m.salvaCentro(QStringLiteral("A1"), nuovo, 77) == AnagraficaBase::Esito::Salvato;
            // Cleared before righeCentri queries again, and before contate and n, which the lambda
            // holds by reference, go out of scope.
            ImpostaGuastoDiProva({});
            // The count can go past n if more statements run after the failed one, so the test is
            // not for equality.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(righeCentri(), prima) << "statement " << n;
            }
        }
        EXPECT_TRUE(riuscito);
    }
    // The save pass ends with A1 rewritten and the delete pass then removes it, leaving B1 alone.
    EXPECT_EQ(righeCentri(), QStringList{"B1|0|Altro|HH|X|Uno|1|0"});
}

// TEST_P only defines the tests; they need this instantiation to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(CentriLavoroTest);

} // namespace
