/*
 * Drives the window that turns commitment rows into production orders, from typed keys, tool
 * actions and clicks down to the rows written in the database. The path is the same in the
 * generating tests: set the deposits, load the grid through the commitments dialog, tick rows,
 * type quantities, then run Elabora. In the grid, column 7 holds the article, 12 the quantity and
 * 13 the tick. The dialog's keys must be registered before the tool that opens it is triggered.
 * Messages pile up in avvisi, so it is cleared before a step whose own messages matter.
 */
#include "FinestreProduzione.h"

#include "core/Sessione.h"
#include "production/DatiDistinte.h"
#include "production/frmGeneraODP.h"
#include "support/AttesaModale.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Deposits "000001" and "000002", product P (bill: 2 C1) and Q (no bill), commitments 5 (P 2,
// Q 3) and 7/B (P 4).
class frmGeneraODPTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // The base may have skipped or failed, and its return does not stop this function; without
        // the check the statements below would run anyway.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied first so that the two deposits below are the only ones, and a code such as 9 is
        // sure to be unknown.
        eseguiOk(QStringLiteral("DELETE FROM \"Depositi\""));
        for (const char *d : {"000001", "000002"})
            eseguiOk(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES (?, ?)"),
                     {QString::fromLatin1(d), QStringLiteral("Dep ") + QString::fromLatin1(d)});
        for (const char *a : {"P", "C1", "Q"})
            articolo(QString::fromLatin1(a), QStringLiteral("Des ") + QString::fromLatin1(a));
        scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 2}});
        scriviImpegno(db,
                      5,
                      QString(),
                      QDate(2025, 3, 1),
                      QDate(),
                      501,
                      {{QStringLiteral("P"), 2, QDate(2025, 4, 1)}, {QStringLiteral("Q"), 3}});
        // 502 is the movement number under which GeneraDaTastiera later looks for the number of
        // the generated order.
        scriviImpegno(db, 7, QStringLiteral("B"), QDate(2025, 3, 2), QDate(), 502, {{QStringLiteral("P"), 4}});
    }

    // Tab leaves the field, which is what sets off its lookup. The text already there is not
    // cleared, so a caller replacing a value selects it first.
    static void digita(QWidget *campo, const QString &testo)
    {
        campo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(campo, testo);
        QTest::keyClick(campo, Qt::Key_Tab);
    }

    // Gives nullptr when no action of that name lies below w.
    static QAction *strumento(QWidget *w, const char *nome)
    {
        return w->findChild<QAction *>(QString::fromLatin1(nome));
    }

    // The commitments dialog filled by keys: a last number and a series, Enter loads.
    static void caricaDaImpegni(QWidget *w, const QString &aNumero, const QString &serie)
    {
        // An empty argument sends no keys and leaves its field as the dialog opened it. The
        // strings are captured by copy.
        quandoAppare(QStringLiteral("frmGeneraODPCaricaImpegni"), [=](QWidget *d) {
            digita(campo(d, "txtANumero"), aNumero);
            auto *s = campo(d, "txtSerie");
            s->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(s, serie);
            QTest::keyClick(s, Qt::Key_Return);
        });
        strumento(w, "mnuCaricaDaImpegni")->trigger();
        mostra(w); // active again after the dialog
    }

    // Reads each item directly, so the column must have an item in every row.
    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, c)->text();
        return l;
    }
};

// Deposits by keys, the list loaded from the commitments dialog, rows ticked with Space and a
// quantity typed; Elabora makes the orders and opens the first one in the order window.
TEST_P(frmGeneraODPTest, GeneraDaTastiera)
{
    auto *w = apriFinestra<frmGeneraODP>();
    // "1" is completed to "000001", and the components' deposit, still empty, takes the same code
    // and its description.
    digita(campo(w, "txtDepositoPF"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDepositoPF")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtDepositoC")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtDesDepositoC")->text(), QStringLiteral("Dep 000001"));
    campo(w, "txtDepositoC")->setFocus(Qt::OtherFocusReason);
    campo(w, "txtDepositoC")->selectAll();
    digita(campo(w, "txtDepositoC"), QStringLiteral("9"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice deposito non in archivio.")));
    campo(w, "txtDepositoC")->selectAll();
    digita(campo(w, "txtDepositoC"), QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtDesDepositoC")->text(), QStringLiteral("Dep 000002"));
    campo<QComboBox>(w, "cmbStato")->setCurrentIndex(1);
    digita(campo(w, "txtCommessa"), QStringLiteral("J1"));

    // Nothing ticked yet.
    avvisi.azzera();
    strumento(w, "mnuElabora")->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Selezionare almeno una riga da lanciare in produzione.")));

    // 5 as the last number leaves out commitment 7, hence two rows. Q was given no date, so its
    // cell in column 11 is empty.
    caricaDaImpegni(w, QStringLiteral("5"), QString());
    auto *g = campo<QTableWidget>(w, "vsGriglia");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(colonna(g, 7), (QStringList{"P", "Q"}));
    EXPECT_EQ(colonna(g, 11), (QStringList{"01/04/2025", ""}));
    // The lower-case "b" finds series B. The count goes from 2 to 1 and then to 3, so a load
    // replaces the rows and does not add to them.
    caricaDaImpegni(w, QString(), QStringLiteral("b"));
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(colonna(g, 3), QStringList{"7"});
    EXPECT_EQ(g->horizontalHeaderItem(13)->text(), QStringLiteral("Produci"));
    caricaDaImpegni(w, QString(), QString());
    ASSERT_EQ(g->rowCount(), 3);

    // Row 0 (5, P) unticked; row 1 (5, Q) ticked with quantity 0; row 2 (7/B, P) ticked as 6.
    g->setFocus(Qt::OtherFocusReason);
    g->setCurrentCell(1, 13);
    QTest::keyClick(g, Qt::Key_Space);
    g->setCurrentCell(2, 13);
    QTest::keyClick(g, Qt::Key_Space);
    g->setCurrentCell(1, 12);
    // Sent to the grid, this key opens the editor and replaces the old 3. Further keys must go to
    // the editor, which now has the focus.
    QTest::keyClicks(g, QStringLiteral("0"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "a key opens the cell";
    QTest::keyClick(editor, Qt::Key_Return);
    g->setCurrentCell(2, 12);
    // F2 opens the cell with its present text, so that text is selected before typing over it.
    QTest::keyClick(g, Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("6x"));
    EXPECT_EQ(editor->text(), QStringLiteral("6")) << "numbers only";
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the cell takes the text after the key
    EXPECT_EQ(colonna(g, 12), (QStringList{"2,000", "0,000", "6,000"}));
    EXPECT_EQ(g->item(2, 13)->checkState(), Qt::Checked);
    EXPECT_EQ(g->item(0, 13)->checkState(), Qt::Unchecked);

    avvisi.azzera();
    strumento(w, "mnuElabora")->trigger();
    // Two rows are ticked but only one order is made: Q with quantity 0 counts neither as
    // generated nor as not generated.
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Elaborazione completata con successo, il primo ODP generato è il "
                                               "numero 1.\r\nOrdini generati: 1; righe non generate: 0.")))
        << avvisi.testi().join(u'|').toStdString();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.first().icona, Avvisi::Icona::Informazione) << "every row made an order";
    // The typed 6 and not the committed 4, state 1 from the combo's index, commitment J1 and the
    // components' deposit chosen last.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice padre\" || ' ' || CAST(\"Quantità\" AS INTEGER) || ' ' || "
                                    "\"Stato\" || ' ' || \"Commessa\" || ' ' || \"Deposito componenti\" FROM \"ODP "
                                    "Testate\""))
                  .toString(),
              QStringLiteral("P 6 1 J1 000002"));
    // P takes 2 C1 each, so 6 pieces need 12.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Quantità richiesta\" FROM \"ODP Righe\" WHERE \"Codice componente\" = "
                                    "'C1'"))
                  .toDouble(),
              12);
    // The order's number is written back on the movement of commitment 7/B.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Numero ODP\" FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = "
                                    "502"))
                  .toInt(),
              1);
    // The order window shows the first order; this window has closed.
    QWidget *odp = nullptr;
    // The order window is found among the top-level widgets by a field of its own, as no pointer
    // to it is handed back.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->findChild<QLineEdit *>(QStringLiteral("txtNumeroODP")))
            odp = t;
    ASSERT_NE(odp, nullptr);
    EXPECT_EQ(campo(odp, "txtNumeroODP")->text(), QStringLiteral("1"));
    // Waits at most 100 times 20 ms, about two seconds, and stops as soon as the article appears.
    for (int i = 0; i < 100 && campo(odp, "txtCodiceArticolo")->text().isEmpty(); ++i)
        QTest::qWait(20); // loaded as the window becomes active
    EXPECT_EQ(campo(odp, "txtCodiceArticolo")->text(), QStringLiteral("P")) << "the order loaded";
    EXPECT_FALSE(w->isVisible());
    // The settings kept for the next time.
    auto *n = apriFinestra<frmGeneraODP>();
    EXPECT_EQ(campo(n, "txtDepositoC")->text(), QStringLiteral("000002"));
    EXPECT_EQ(campo<QComboBox>(n, "cmbStato")->currentIndex(), 1);
}

// The tools' keys work with the focus in the grid. A tool given while the quantity cell is still
// open, by its key or by a click, generates the quantity typed there.
TEST_P(frmGeneraODPTest, StrumentiDallaGrigliaEDallaCellaAperta)
{
    auto *w = apriFinestra<frmGeneraODP>();
    digita(campo(w, "txtDepositoPF"), QStringLiteral("1"));
    caricaDaImpegni(w, QString(), QString());
    auto *g = campo<QTableWidget>(w, "vsGriglia");
    ASSERT_EQ(g->rowCount(), 3);
    g->setFocus(Qt::OtherFocusReason);
    // An article cell, so no editor is open and the keys below reach the grid itself.
    g->setCurrentCell(0, 7);
    ASSERT_EQ(QApplication::focusWidget(), g);
    avvisi.azzera();
    QTest::keyClick(g, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Selezionare almeno una riga da lanciare in produzione.")))
        << avvisi.testi().join(u'|').toStdString();
    // Control+S ticks all the rows and Control+D clears them; both are checked row by row.
    QTest::keyClick(g, Qt::Key_S, Qt::ControlModifier);
    for (int r = 0; r < g->rowCount(); ++r)
        EXPECT_EQ(g->item(r, 13)->checkState(), Qt::Checked) << r;
    QTest::keyClick(g, Qt::Key_D, Qt::ControlModifier);
    for (int r = 0; r < g->rowCount(); ++r)
        EXPECT_EQ(g->item(r, 13)->checkState(), Qt::Unchecked) << r;
    // The window may be deleted on closing, which sets the QPointer to null; either outcome counts
    // as closed.
    QPointer<QWidget> aperta(w);
    QTest::keyClick(g, Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(!aperta || !aperta->isVisible());

    // Each way on a new window: the last row of P ticked, its quantity typed and the cell left
    // open; the generated order has that quantity.
    const struct
    {
        // The quantities differ, so the second round cannot pass by reading the order made in the
        // first.
        bool clic;
        const char *quantita;
    } modi[] = {{false, "6"}, {true, "3"}};
    for (const auto &m : modi) {
        SCOPED_TRACE(m.clic ? "clic" : "tasto");
        // Closes the order window that a previous generation left visible.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->findChild<QLineEdit *>(QStringLiteral("txtNumeroODP")))
                t->close();
        auto *f = apriFinestra<frmGeneraODP>();
        digita(campo(f, "txtDepositoPF"), QStringLiteral("1"));
        caricaDaImpegni(f, QString(), QString());
        auto *griglia = campo<QTableWidget>(f, "vsGriglia");
        // Looked up by article and not by a fixed row, since the list is loaded again after the
        // first round has generated an order.
        const int riga = int(colonna(griglia, 7).lastIndexOf(QStringLiteral("P")));
        ASSERT_GE(riga, 0);
        griglia->setFocus(Qt::OtherFocusReason);
        griglia->setCurrentCell(riga, 13);
        QTest::keyClick(griglia, Qt::Key_Space);
        griglia->setCurrentCell(riga, 12);
        QTest::keyClick(griglia, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(m.quantita));
        avvisi.azzera();
        // Neither way presses Return first: the quantity is still only in the editor when the tool
        // starts, and must be taken from there.
        if (m.clic) {
            auto *barra = f->findChild<QToolBar *>(QStringLiteral("acbControlli"));
            QTest::mouseClick(barra->widgetForAction(strumento(f, "mnuElabora")), Qt::LeftButton);
        } else {
            QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
        }
        EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("Ordini generati: 1; righe non generate: 0.")))
            << avvisi.testi().join(u'|').toStdString();
        // The highest number is the order just made, whatever earlier rounds left in the table.
        EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice padre\" || ' ' || CAST(\"Quantità\" AS INTEGER) FROM \"ODP "
                                        "Testate\" WHERE \"Numero ODP\" = (SELECT MAX(\"Numero ODP\") FROM \"ODP "
                                        "Testate\")"))
                      .toString(),
                  QStringLiteral("P ") + QString::fromLatin1(m.quantita));
    }
}

// The deposits are asked for, in turn, before anything is written.
TEST_P(frmGeneraODPTest, DepositiObbligatori)
{
    auto *w = apriFinestra<frmGeneraODP>();
    caricaDaImpegni(w, QString(), QString());
    auto *g = campo<QTableWidget>(w, "vsGriglia");
    // With the rows ticked, the missing deposits are what is left to complain about.
    strumento(w, "mnuSelezionaTutto")->trigger();
    EXPECT_EQ(g->item(2, 13)->checkState(), Qt::Checked);
    const struct
    {
        const char *campo;
        const char *messaggio;
    } casi[] = {{"txtDepositoPF", "Il deposito per i prodotti finiti è un campo obbligatorio."},
                {"txtDepositoC", "Il deposito per i componenti è un campo obbligatorio."}};
    // The order matters: each round fills the field just asked for, so the next Elabora gets past
    // it and stops at the following one. setText does not leave the field as a Tab would, and the
    // components' deposit stays empty for its turn. Elabora is not called again once both are
    // filled.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo);
        avvisi.azzera();
        w->Elabora();
        EXPECT_TRUE(avvisi.contiene(QString::fromUtf8(c.messaggio))) << avvisi.testi().join(u'|').toStdString();
        // Asks the window for its own focus widget, which holds even when the window is not the
        // active one.
        EXPECT_EQ(w->focusWidget(), campo(w, c.campo));
        campo(w, c.campo)->setText(QStringLiteral("000001"));
    }
    strumento(w, "mnuDeselezionaTutto")->trigger();
    EXPECT_EQ(g->item(2, 13)->checkState(), Qt::Unchecked);
    // Both runs stopped at a deposit, so no order may exist even though rows were ticked.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"ODP Testate\"")).toInt(), 0);
}

// Every labelled field and every option of the window, and of its commitments selection, has
// a letter of its own that reaches it.
TEST_P(frmGeneraODPTest, OgniCampoEOpzioneHaLaSuaLettera)
{
    auto *w = apriFinestra<frmGeneraODP>();
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
    // Starts with a text that is not an empty list, so the last check fails if the dialog never
    // appears and the handler does not run.
    QStringList selezione = {QStringLiteral("not shown")};
    quandoAppare(QStringLiteral("frmGeneraODPCaricaImpegni"), [&selezione](QWidget *d) {
        selezione = difettiLettereEtichette(d) + etichetteSenzaLettera(d);
        // Esc closes the dialog without loading, letting the trigger below return before selezione
        // is read.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    strumento(w, "mnuCaricaDaImpegni")->trigger();
    EXPECT_EQ(selezione, QStringList{});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmGeneraODPTest);

} // namespace
