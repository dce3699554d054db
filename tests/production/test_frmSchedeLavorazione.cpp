/*
 * Drives the work sheet window with simulated keys and clicks, then compares the stored rows of
 * the sheets table with expected text. The fixture writes two work centres with their operations,
 * and its helpers open a sheet by code, enter a phase and read the table back as one string per
 * row. Two cases go through the window, one for a new sheet and one for a phase whose operation is
 * missing. The last works on the SchedeLavorazione model directly and fails its statements one at
 * a time.
 */
#include "FinestreProduzione.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "production/SchedeLavorazione.h"
#include "production/frmSchedeLavorazione.h"
#include "support/LettereEtichette.h"

#include <QApplication>
#include <QDate>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class SchedeLavorazioneTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns only from that function, so it is
        // checked here before the centres are written.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Operations belong to their centre: T1 and T2 to TOR, F1 to FRE. The keyboard test relies
        // on this when it tries F1 under TOR and expects a refusal.
        centro(QStringLiteral("TOR"), QStringLiteral("Tornio"), {{"T1", "Sgrossatura", 10}, {"T2", "Finitura", 5}});
        centro(QStringLiteral("FRE"), QStringLiteral("Fresa"), {{"F1", "Spianatura", 8}});
    }
    QStringList righeSchede()
    {
        // The creation date is not among these columns, as today's date would change the expected
        // text from day to day; the tests check it with separate counts.
        return fotografia(QStringLiteral("Schede di Lavorazione"),
                          {QStringLiteral("Codice Scheda"),
                           QStringLiteral("Numero Riga"),
                           QStringLiteral("Descrizione Scheda"),
                           QStringLiteral("Costo fisso"),
                           QStringLiteral("Lotto economico"),
                           QStringLiteral("Codice centro"),
                           QStringLiteral("ID Lavorazione"),
                           QStringLiteral("Quantità")});
    }
    frmSchedeLavorazione *apriScheda(const QString &codice)
    {
        auto *w = apriFinestra<frmSchedeLavorazione>();
        auto *c = campo(w, "txtCodLavorazione");
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDesLavorazione"));
        return w;
    }
    // A phase typed from the centre field on; the quantity box takes the keys as typed.
    void fase(frmSchedeLavorazione *w, const QString &centro, const QString &id, const QString &quantita)
    {
        auto *c = campo(w, "txtCodCentro");
        // The focus is set by hand because the previous phase ended with a click on cmdIns.
        // Nothing is cleared here, so the keys add to whatever text the last insert left in the
        // field.
        c->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(c, centro);
        QTest::keyClick(c, Qt::Key_Tab);
        auto *op = campo(w, "txtIDLavorazione");
        QTest::keyClicks(op, id);
        QTest::keyClick(op, Qt::Key_Tab);
        // The quantity box is taken as the widget focused after Tab. That holds only for an
        // accepted operation: a refused one keeps the focus and would receive these digits itself.
        if (!quantita.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), quantita);
        QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    }
};

// A sheet by keys: today's date proposed, unknown centre and operation refused with their
// messages, descriptions and cost filled from the centre, an empty quantity stored as 0, the
// sheet's own values on row 0 only.
TEST_P(SchedeLavorazioneTest, NuovaSchedaDaTastiera)
{
    auto *w = apriScheda(QStringLiteral("sc-01"));
    EXPECT_EQ(campo(w, "txtCodLavorazione")->text(), QStringLiteral("SC-01"));
    // The description, like every labelled field, has a letter of its own.
    EXPECT_EQ(QKeySequence::mnemonic(w->findChild<QLabel *>(QStringLiteral("lblDes"))->text()),
              QKeySequence(Qt::ALT | Qt::Key_S));
    // The focused field is kept and focused again after the label check, because the Tab steps
    // below have to start from the description.
    QWidget *prima = QApplication::focusWidget();
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    prima->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(campo(w, "txtDesLavorazione"), QStringLiteral("Albero"));
    QTest::keyClick(campo(w, "txtDesLavorazione"), Qt::Key_Tab);
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCreazione")->data(), QDate::currentDate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtLottoEconomico"));
    QTest::keyClicks(campo(w, "txtLottoEconomico"), QStringLiteral("50"));
    QTest::keyClick(campo(w, "txtLottoEconomico"), Qt::Key_Tab);

    auto *c = campo(w, "txtCodCentro");
    c->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(c, QStringLiteral("xyz"));
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
    EXPECT_EQ(QApplication::focusWidget(), c);
    c->clear();
    QTest::keyClicks(c, QStringLiteral("tor"));
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDesCentro")->text(), QStringLiteral("Tornio"));
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("HH"));
    auto *op = campo(w, "txtIDLavorazione");
    // F1 exists, but under FRE: the refusal shows that an operation is looked up within the centre
    // just typed, not in the whole archive.
    QTest::keyClicks(op, QStringLiteral("f1"));
    QTest::keyClick(op, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Non in archivio.")));
    EXPECT_EQ(QApplication::focusWidget(), op);
    op->clear();
    QTest::keyClicks(op, QStringLiteral("t1"));
    QTest::keyClick(op, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDesIDLavorazione")->text(), QStringLiteral("Sgrossatura"));
    EXPECT_EQ(campo(w, "txtCostoLavorazione")->text(), QStringLiteral("10,00"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    fase(w, QStringLiteral("fre"), QStringLiteral("f1"), QString());
    fase(w, QStringLiteral("tor"), QStringLiteral("t1"), QStringLiteral("0,5"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    // Fatal on purpose: item() returns null for a row that is not there, and the checks below
    // dereference it.
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(0, 6)->text(), QStringLiteral("2,000"));
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("Fresa"));
    // Inserting with an inner row selected puts the phase before it.
    g->selectRow(1);
    fase(w, QStringLiteral("tor"), QStringLiteral("t2"), QStringLiteral("1"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("T2"));

    // The refusals provoked above are still recorded, so they are dropped before checking that the
    // save raises no message.
    avvisi.azzera();
    QTest::keyClick(campo(w, "txtCodCentro"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    // Row numbers follow the grid order, with T2 stored as 1 although it was entered last. The
    // comma typed in 0,5 comes back as the number 0.5.
    EXPECT_EQ(righeSchede(),
              (QStringList{"SC-01|0|Albero|7|50|TOR|T1|2",
                           "SC-01|1||0|0|TOR|T2|1",
                           "SC-01|2||0|0|FRE|F1|0",
                           "SC-01|3||0|0|TOR|T1|0.5"}));
    // Four rows are stored but one has a date, in line with the cost and lot kept on the first
    // row.
    EXPECT_EQ(valore(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Schede di Lavorazione\" WHERE \"Data creazione\" IS NOT NULL")),
              1);
}

// A phase whose operation left its centre loads with empty descriptions and cost 0 and is
// saved back as it was; the empty creation date stays Null.
TEST_P(SchedeLavorazioneTest, FaseSenzaLavorazione)
{
    // GONE is not an operation of TOR, while T2 is and costs 5. The creation date is not named in
    // the insert, so both rows have it Null.
    eseguiOk(QStringLiteral("INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", \"Descrizione "
                            "Scheda\", \"Costo fisso\", \"Lotto economico\", \"Codice centro\", \"ID Lavorazione\", "
                            "\"Quantità\") VALUES ('S1', 0, 'Perno', 1, 0, 'TOR', 'T2', 3), ('S1', 1, NULL, 0, 0, "
                            "'TOR', 'GONE', 4)"));
    const QStringList prima = righeSchede();
    auto *w = apriScheda(QStringLiteral("S1"));
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 5)->text(), QStringLiteral("5,00"));
    EXPECT_EQ(g->item(1, 1)->text(), QString());
    EXPECT_EQ(g->item(1, 4)->text(), QString());
    EXPECT_EQ(g->item(1, 5)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCreazione")->Text(), QStringLiteral("__/__/____"));
    // Filling the window must not count as an edit, even with a phase that could not be described.
    EXPECT_FALSE(w->variato());
    ASSERT_TRUE(w->Salva_Record());
    EXPECT_EQ(righeSchede(), prima);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"Schede di Lavorazione\" WHERE \"Data creazione\" IS NULL")),
              2);
}

// Failing any one statement of a sheet's save or delete leaves the sheets as they were.
TEST_P(SchedeLavorazioneTest, GuastoInOgniIstruzione)
{
    eseguiOk(QStringLiteral("INSERT INTO \"Schede di Lavorazione\" (\"Codice Scheda\", \"Numero Riga\", \"Descrizione "
                            "Scheda\", \"Codice centro\", \"ID Lavorazione\", \"Quantità\") VALUES ('S1', 0, 'Perno', "
                            "'TOR', 'T1', 1), ('S1', 1, NULL, 'TOR', 'T2', 2)"));
    SchedeLavorazione m(Sessione::corrente().database());
    SchedeLavorazione::Scheda nuova;
    nuova.descrizione = QStringLiteral("Nuova");
    // One phase replaces the stored two, so a save interrupted halfway would show up as a mix of
    // old and new rows.
    nuova.fasi = {{QStringLiteral("FRE"), {}, {}, QStringLiteral("F1"), {}, 0, 6}};
    // The save goes first because the delete pass needs a sheet to remove; it finds the one the
    // save finally stored.
    for (const bool elimina : {false, true}) {
        bool riuscito = false;
        for (int n = 1; n < 100 && !riuscito; ++n) {
            // The sheet is loaded again in every round, before the hook is set, so the statements
            // of the load are neither counted nor failed.
            ASSERT_TRUE(m.carica(QStringLiteral("S1"), 55));
            const QStringList prima = righeSchede();
            int contate = 0;
            // The hook fails the nth statement alone and lets later ones run. It refers to the
            // local counter, so it must be removed before the round ends.
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = elimina ? m.elimina(QStringLiteral("S1"))
                               : m.salvaScheda(QStringLiteral("S1"), nuova, 55) == AnagraficaBase::Esito::Salvato;
            // Removed before the table is read again, or the reading itself could be made to fail.
            ImpostaGuastoDiProva({});
            // With a command of 5 statements, rounds 1 to 5 each hit one and must fail. Round 6
            // counts 5, fails nothing, and its success ends the loop.
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n;
                ASSERT_EQ(righeSchede(), prima) << "statement " << n;
            }
        }
        EXPECT_TRUE(riuscito);
    }
    EXPECT_TRUE(righeSchede().isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(SchedeLavorazioneTest);

} // namespace
