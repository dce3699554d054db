/*
 * Tests the window of fixed amounts, a ladder of steps in which a limit, finoA, goes with an
 * amount, importo, and all steps share one table row. Values are typed with digita, whose final
 * Tab makes the window run its checks, and leggi reads single columns back after a save. The
 * fixture sets two decimals in the shared session, because the expected texts depend on them. The
 * tests cover building the ladder, cutting it short with a zero, and refusing a rate before
 * closing without saving.
 */
#include "SupportoFinestre.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/frmImportiFissi.h"

#include <QAction>
#include <QPointer>
#include <QTest>

namespace {

class FinestraImportiFissi : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_decimali = Sessione::corrente().azienda.DecimaliImporti;
        // Makes the texts predictable: a limit of 500 must read 500,00.
        Sessione::corrente().azienda.DecimaliImporti = 2;
    }
    // The session outlives the test: the next test finds the decimals it had.
    void TearDown() override
    {
        Sessione::corrente().azienda.DecimaliImporti = m_decimali;
        FinestraDbTest::TearDown();
    }
    int m_decimali = 0;
    // Reads one column of the first row. A failed query or an empty table gives -999, which cannot
    // be taken for the stored 0 that one test expects. The column name goes in with arg because
    // SQL parameters cannot stand for identifiers.
    Valuta leggi(const QString &colonna)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Importi Fissi\"").arg(colonna), {}) || !q.next())
            return Valuta::daIntero(-999);
        return Valuta::daDb(q.valore(0));
    }
    void digita(BoxNumerico *b, const QString &testo)
    {
        // The focus arrives as if by Tab, and the closing Tab takes it away again, which is when
        // the window judges the value.
        b->casella()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(b->casella(), testo);
        QTest::keyClick(b->casella(), Qt::Key_Tab);
    }
};

// An empty table: only the first step open. Limits may repeat but not go down; each limit
// opens the next step; Enter saves the first row.
TEST_P(FinestraImportiFissi, ScaglioniInOrdineESalvataggio)
{
    frmImportiFissi *w = apriFinestra<frmImportiFissi>();
    EXPECT_TRUE(w->finoA(0)->isEnabled());
    // Starts from 1 because step 0 has just been found open.
    for (int i = 1; i < ImportiFissi::Scaglioni; ++i)
        EXPECT_FALSE(w->finoA(i)->isEnabled()) << i;

    digita(w->finoA(0), QStringLiteral("100"));
    EXPECT_TRUE(w->finoA(1)->isEnabled());
    EXPECT_TRUE(w->importo(1)->isEnabled());
    digita(w->importo(0), QStringLiteral("2"));
    // 50 is below the 100 of step 0, so it is refused with one message and the focus stays in the
    // box.
    digita(w->finoA(1), QStringLiteral("50"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore inferiore al precedente!"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Importi Fissi"));
    EXPECT_TRUE(w->finoA(1)->casella()->hasFocus());
    avvisi.azzera();
    // The focus never left the box, so the new value is typed without setting it again. 100 equals
    // the limit before it and must pass, as only a lower value is an error.
    w->finoA(1)->setText(QString());
    QTest::keyClicks(w->finoA(1)->casella(), QStringLiteral("100"));
    QTest::keyClick(w->finoA(1)->casella(), Qt::Key_Tab);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    digita(w->importo(1), QStringLiteral("3"));
    EXPECT_TRUE(w->variato());

    // The Tab in digita moved the focus on, so it is brought back before Enter is pressed on the
    // amount.
    w->importo(1)->casella()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->importo(1)->casella(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Importi Fissi")), 1);
    // Columns count from 1 and boxes from 0: finoA(1) is stored in "Fino a 2".
    EXPECT_EQ(leggi(QStringLiteral("Fino a 2")), Valuta::daIntero(100));
    EXPECT_EQ(leggi(QStringLiteral("Importo 2")), Valuta::daIntero(3));
    EXPECT_FALSE(w->variato());
}

// A step set to 0 empties its amount and closes every later step, stored as 0.
TEST_P(FinestraImportiFissi, ZeroChiudeLaScala)
{
    ImportiFissi::Dati d;
    // Builds five steps, from limit 100 with amount 1 to limit 500 with amount 5. They are saved
    // before the window opens, so it finds them on loading.
    for (int i = 0; i < 5; ++i) {
        d.finoA[i] = Valuta::daIntero(100 * (i + 1));
        d.importo[i] = Valuta::daIntero(i + 1);
    }
    {
        ImportiFissi f(db);
        ASSERT_EQ(f.salva(d, 1), ImportiFissi::Esito::Salvato);
    }
    frmImportiFissi *w = apriFinestra<frmImportiFissi>();
    EXPECT_EQ(w->finoA(4)->Text(), QStringLiteral("500,00"));
    EXPECT_TRUE(w->finoA(5)->isEnabled()); // the first empty step stays open
    EXPECT_FALSE(w->finoA(6)->isEnabled());

    w->finoA(2)->setText(QString());
    w->finoA(2)->casella()->setFocus(Qt::TabFocusReason);
    // Index 2 is the third step, whose limit was 300. The 0 empties its amount and the later steps
    // too, so the 500 of step 4 disappears.
    QTest::keyClicks(w->finoA(2)->casella(), QStringLiteral("0"));
    QTest::keyClick(w->finoA(2)->casella(), Qt::Key_Tab);
    EXPECT_EQ(w->importo(2)->Text(), QString());
    EXPECT_FALSE(w->finoA(3)->isEnabled());
    EXPECT_EQ(w->finoA(4)->Text(), QString());
    w->strumento(QStringLiteral("mnuSalva"))->trigger();
    // The step before the zero keeps its amount of 2, so the ladder is cut and not wiped.
    EXPECT_EQ(leggi(QStringLiteral("Importo 2")), Valuta::daIntero(2));
    for (const char *c : {"Fino a 3", "Importo 3", "Fino a 4", "Importo 5"})
        EXPECT_EQ(leggi(QString::fromUtf8(c)), Valuta()) << c;
}

// A per mille above 100 is refused twice, the second time in the window's own name.
TEST_P(FinestraImportiFissi, PerMilleFuoriLimite)
{
    // The pointer turns null if closing deletes the window, so the test can tell a window that was
    // kept from one that is gone.
    QPointer<frmImportiFissi> w = apriFinestra<frmImportiFissi>();
    auto *it = campo(w, "txtPercBolliTrattaIt");
    it->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(it, QStringLiteral("150"));
    QTest::keyClick(it, Qt::Key_Tab);
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Attenzione"));
    EXPECT_EQ(avvisi.voci.at(1).testo, QStringLiteral("Valore errato."));
    EXPECT_EQ(avvisi.voci.at(1).titolo, QStringLiteral("Importi Fissi"));
    EXPECT_TRUE(it->hasFocus());

    // Closing asks; Cancel keeps the window, No closes it with nothing saved.
    it->setText(QStringLiteral("12,00"));
    avvisi.azzera();
    // The answer is set first because the question comes up inside close().
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    w->close();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    avvisi.rispondi(Avvisi::Risposta::No);
    w->close();
    EXPECT_EQ(righe(QStringLiteral("Importi Fissi")), 0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraImportiFissi);
