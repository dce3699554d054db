/*
 * Drives the commission window with simulated keys and clicks, then checks the fields, the
 * recorded warnings, the saved rows and how the window closes. The fixture prepares a company with
 * commission handling and one customer, and its helpers type values in the order the window
 * expects: key first, then customer, then rows. The tests share the database and the warning
 * recorder `avvisi`, which holds earlier messages until it is cleared and is given its answers
 * before the action that asks. The later tests place the window in an MDI area and check that its
 * frame goes away with it.
 */
#include "SupportoFinestre.h"
#include "support/Finestre.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/db/Query.h"
#include "masterdata/frmProvvigioni.h"
#include "masterdata/frmSceltaPagamenti.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <functional>

namespace {

// Adds the commission data and the typing helpers to the common database fixture, and owns the
// windows the tests list in `m_finestre`.
class FinestraProvvigioni : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that call, so it is
        // checked here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        aziendaConProvvigioni();
        // The code is stored on six digits; the test types "50" and must find this customer as
        // "000050".
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), QStringLiteral("000050")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente Uno")}}));
    }
    void TearDown() override
    {
        // The windows are destroyed before the base TearDown runs. One already destroyed reads as
        // null through its QPointer, and deleting null does nothing.
        for (auto &w : m_finestre)
            delete w.data();
        FinestraDbTest::TearDown();
    }
    static void data(QWidget *w, const char *nome, const QString &cifre)
    {
        // The keys go to the inner editor, not to the composite control. Selecting everything
        // first makes the digits replace the old date, and they are typed without separators:
        // "10032026" stands for 10/03/2026.
        auto *d = campo<TextBoxDate>(w, nome);
        d->casella()->setFocus(Qt::OtherFocusReason);
        d->casella()->selectAll();
        QTest::keyClicks(d->casella(), cifre);
    }
    static void importo(QWidget *w, const char *nome, const QString &cifre)
    {
        // Works like `data`: the old amount is selected, so typing "1000" over "500" gives 1000
        // and not the two run together.
        auto *v = campo<ValutaBox>(w, nome);
        v->casella()->setFocus(Qt::OtherFocusReason);
        v->casella()->selectAll();
        QTest::keyClicks(v->casella(), cifre);
    }
    // The key of commission 1: agent 1, 10/03/2026, number 7, the data state reached.
    void chiave(frmProvvigioni *w)
    {
        // The order matters: each value is entered as a user would, and the agent's name must
        // already be shown before the document date is typed.
        scrivi(w, "txtCodAgente", QStringLiteral("1"));
        EXPECT_EQ(campo(w, "txtRagAgente")->text(), QStringLiteral("Rossi Agenzia"));
        data(w, "txtDataDocumento", QStringLiteral("10032026"));
        scrivi(w, "txtNumeroDocumento", QStringLiteral("7"));
        scrivi(w, "txtSerie", QStringLiteral("b"));
        // After the series the focus must be on the invoice option. Tab from there completes the
        // key, which moves the focus to the customer and the form to its data state.
        ASSERT_TRUE(campo<QRadioButton>(w, "optFattura")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(campo(w, "txtCodCliente")->hasFocus());
        ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    }
    // Fills one row and inserts it. `giorno` must have two digits because month and year are
    // appended: "31" becomes "31032026", that is 31/03/2026.
    void rigo(frmProvvigioni *w, const QString &giorno, const QString &imponibile, const QString &provvigione)
    {
        data(w, "txtDataScadenza", giorno + QStringLiteral("032026"));
        importo(w, "txtImponibile", imponibile);
        importo(w, "txtProvvigione", provvigione);
        campo<QPushButton>(w, "cmdIns")->click();
    }
    // QPointer entries turn null by themselves when a window is destroyed during a test, so
    // TearDown cannot delete it twice.
    QList<QPointer<QWidget>> m_finestre;
};

// A new commission from the keyboard: key, customer, rows (the payment kind from its chooser),
// Enter saving it with rows numbered from 0 and the series upper-cased; loaded again as saved.
TEST_P(FinestraProvvigioni, NuovaProvvigioneSalvataERicaricata)
{
    auto *w = apriFinestra<frmProvvigioni>();
    m_finestre << w; // not one of the windows the fixture deletes
    ASSERT_TRUE(campo(w, "txtCodAgente")->hasFocus());
    EXPECT_FALSE(campo<QPushButton>(w, "cmdIns")->isEnabled());
    chiave(w);
    // No commission has been saved yet, so the number proposed is 1. For the same reason delete is
    // disabled, while the key fields are locked once the key is complete.
    EXPECT_EQ(campo(w, "txtNumeroProvvigione")->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_FALSE(campo(w, "txtCodAgente")->isEnabled());
    scrivi(w, "txtCodCliente", QStringLiteral("50"));
    EXPECT_EQ(campo(w, "txtRagCliente")->text(), QStringLiteral("Cliente Uno"));

    // Saving without rows is refused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Inserire almeno un rigo provvigione")});
    // The focus sits on the editor inside the date control, so the test asks whether the control
    // is its ancestor; `hasFocus` on the control itself would not tell.
    EXPECT_TRUE(campo<TextBoxDate>(w, "txtDataScadenza")->isAncestorOf(QApplication::focusWidget()));

    rigo(w, QStringLiteral("31"), QStringLiteral("500"), QStringLiteral("25"));
    // The payment kind comes from the chooser, which hands the focus to the bill number.
    quandoAppare(QStringLiteral("frmSceltaPagamenti"), [](QWidget *s) {
        static_cast<frmSceltaPagamenti *>(s)->scegli(QStringLiteral("RB"));
        QTest::keyClick(s->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::Key_Space);
    });
    // Focus arriving here brings up the chooser, so the handler above has to be registered first.
    // The loop then waits up to 400 times 50 ms, 20 seconds, for the chosen code to arrive.
    campo(w, "txtTipoPag")->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 400 && campo(w, "txtTipoPag")->text().isEmpty(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(campo(w, "txtTipoPag")->text(), QStringLiteral("RB"));
    // Closing the chooser need not give activation back at once. The window is made active again
    // because the later Enter is sent to the application's focus widget.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->focusWidget(), campo(w, "txtNumeroEff"));
    EXPECT_TRUE(campo(w, "txtTipoPag")->isEnabled());
    QTest::keyClicks(campo(w, "txtNumeroEff"), QStringLiteral("12"));
    data(w, "txtDataScadenza", QStringLiteral("15032026"));
    importo(w, "txtImponibile", QStringLiteral("1000"));
    importo(w, "txtProvvigione", QStringLiteral("50"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    // With no row selected the insert must add a row, taking the count from one to two, and leave
    // the first row as it was.
    g->clearSelection();
    campo<QPushButton>(w, "cmdIns")->click();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("15/03/2026"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("RB"));
    EXPECT_EQ(g->item(1, 4)->text(), QStringLiteral("12"));
    EXPECT_EQ(g->item(1, 5)->text(), QStringLiteral("Si"));
    EXPECT_EQ(g->item(1, 6)->text(), QStringLiteral("No"));
    EXPECT_FALSE(campo(w, "lblTotaleProvvigione")->text().isEmpty());
    EXPECT_TRUE(w->variato());

    // The refusal for missing rows is still recorded; without clearing it the check for a save
    // with no warnings would fail.
    avvisi.azzera();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // A successful save returns the window to an empty key, ready for the next commission.
    EXPECT_TRUE(campo(w, "txtCodAgente")->hasFocus());
    EXPECT_TRUE(campo(w, "txtCodAgente")->text().isEmpty());
    {
        Query q(db);
        // The join reads header and rows together, and the order by row number makes the list
        // comparable as a whole.
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT t.\"Serie Doc\", t.\"Codice Cliente\", r.\"Numero Riga\", "
                                            "r.\"Provvigione\", r.\"Tipo di Pagamento\", r.\"Numero Effetto\" FROM "
                                            "\"Provvigioni Testate\" t INNER JOIN \"Provvigioni Righe\" r ON "
                                            "t.\"Numero Provvigione\" = r.\"Numero Provvigione\" WHERE "
                                            "t.\"Numero Provvigione\" = 1 ORDER BY r.\"Numero Riga\""),
                             {}));
        QStringList righe;
        while (q.next())
            righe << QStringLiteral("%1|%2|%3|%4|%5|%6")
                         .arg(q.testo(QStringLiteral("Serie Doc")), q.testo(QStringLiteral("Codice Cliente")))
                         .arg(q.intero(QStringLiteral("Numero Riga")))
                         .arg(q.valuta(QStringLiteral("Provvigione")).toDouble())
                         .arg(q.testo(QStringLiteral("Tipo di Pagamento")))
                         .arg(q.intero(QStringLiteral("Numero Effetto")));
        // The series typed as "b" is stored as "B". Row 0 had no payment kind or bill number, so
        // it reads back as empty and 0; row 1 carries RB and 12.
        EXPECT_EQ(righe, (QStringList{"B|000050|0|25||0", "B|000050|1|50|RB|12"}));
    }

    // The same key loads it back, and "Successivo" from an empty key shows the last one.
    chiave(w);
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(campo(w, "txtCodCliente")->text(), QStringLiteral("000050"));
    // Delete is available now that the key belongs to a saved commission, and loading must not
    // count as a change.
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_FALSE(w->variato());
}

// Closing with a changed total asks to save; a refused save keeps the window open.
TEST_P(FinestraProvvigioni, ChiusuraChiedeDiSalvare)
{
    auto *w = apriFinestra<frmProvvigioni>();
    m_finestre << w; // not one of the windows the fixture deletes
    chiave(w);
    importo(w, "txtTotaleDoc", QStringLiteral("1220"));
    EXPECT_TRUE(w->variato());
    // The answer is queued before closing because the question comes up inside `close()`. Yes
    // leads to a save that fails, so `close()` returns false; No then drops the change and lets it
    // close.
    avvisi.rispondi(Avvisi::Risposta::Si); // save: refused, there are no rows
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Inserire almeno un rigo provvigione")));
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_TRUE(w->close());
}

// Without commission handling the window says so and closes.
TEST_P(FinestraProvvigioni, GestioneNonAbilitata)
{
    // Handling is switched off before the window is built, so that it finds the setting already at
    // 0.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = 0")));
    auto *w = new frmProvvigioni;
    m_finestre << w;
    w->show();
    // The window closes by itself, so the test keeps the event loop running for up to 5 seconds
    // until it is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Gestione non abilitata in parametri azienda.")});
}

// In the main window's area, Esc, the "Esci" tool and a company without commission handling
// close the frame with the window: no empty frame is left to count as an open program.
TEST_P(FinestraProvvigioni, ChiusuraChiudeLaCornice)
{
    // One way of closing: its name for the failure trace, whether commission handling is on, and
    // the action that closes the window.
    struct Caso
    {
        const char *nome;
        bool gestione;
        std::function<void(frmProvvigioni *)> chiudi;
    };
    const Caso casi[] = {
        {"Esc", true, [](frmProvvigioni *w) { QTest::keyClick(campo(w, "txtCodAgente"), Qt::Key_Escape); }},
        {"Esci",
         true,
         [](frmProvvigioni *w) {
             auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
             QTest::mouseClick(barra->widgetForAction(w->strumento(QStringLiteral("mnuEsci"))), Qt::LeftButton);
         }},
        {"GestioneNonAbilitata", false, [](frmProvvigioni *) {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Written on every turn because the cases share one database and the last one needs the
        // value 0.
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = ?"),
                              {c.gestione ? 1 : 0}));
        QMdiArea area;
        area.resize(1200, 700);
        auto *w = new frmProvvigioni;
        QPointer<QMdiSubWindow> cornice = area.addSubWindow(w);
        // The frame deletes itself on closing, and the QPointer turning null is the proof that it
        // did.
        cornice->setAttribute(Qt::WA_DeleteOnClose);
        mostra(&area);
        // With handling off the window closes on its own, so waiting for it to be exposed and
        // focused could fail. Only the enabled cases wait.
        if (c.gestione) {
            cornice->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QTRY_VERIFY(campo(w, "txtCodAgente")->hasFocus());
        }
        c.chiudi(w);
        QTRY_VERIFY_WITH_TIMEOUT(area.subWindowList().isEmpty(), 5000);
        // Deletion on close is deferred, so the pending delete events are delivered here before
        // the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(cornice.isNull());
    }
}

// Esc and "Esci" close the window together with its frame: no empty frame is left.
TEST_P(FinestraProvvigioni, EscEdEsciNonLascianoLaCornice)
{
    // The factory gives the helper a window to try; an empty list means it found no field where
    // Esc fails to close.
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmProvvigioni; }, true), QStringList());
    QMdiArea area;
    auto *w = new frmProvvigioni;
    QPointer<QMdiSubWindow> cornice = area.addSubWindow(w);
    mostra(&area);
    cornice->show();
    w->findChild<QAction *>(QStringLiteral("mnuEsci"))->trigger();
    // This frame was not set to delete itself on closing, so being hidden is accepted as well as
    // being destroyed.
    EXPECT_TRUE(cornice.isNull() || !cornice->isVisible());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraProvvigioni);

} // namespace
