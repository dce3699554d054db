/*
 * Runs the agents' commission statement from the keyboard and checks its effect on the database as
 * well as on the window. The fixture prepares one agent with two accrued, unprinted commission
 * rows; a definitive print marks them as printed and adds their sum to the agent's total.
 * Repeating the print must change neither figure. A second test covers the agent lookup, which is
 * answered by a handler registered before the key that opens it.
 */
#include "SupportoFinestre.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/Query.h"
#include "masterdata/frmStampaProvvigioni.h"
#include "support/AttesaModale.h"
#include "support/StampaPdfProva.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// Holds the window in a guarded pointer so that it is destroyed even when a failed assertion ends
// a test early.
class FinestraStampaProvvigioni : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        aziendaConProvvigioni({{QStringLiteral("Mass Enasarco"), 0.0}});
        // One document header, number 1 of agent 000001, to which both rows below are tied by
        // their commission number.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Provvigioni Testate"),
                                  {{QStringLiteral("Numero Provvigione"), 1},
                                   {QStringLiteral("Codice Agente"), QStringLiteral("000001")},
                                   {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                   {QStringLiteral("Numero Doc"), 1},
                                   {QStringLiteral("Data Documento"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}}));
        // Two instalments due on 10 and 11 March 2026, each with a commission of 7, accrued and
        // not yet printed. Both fall inside the month printed below, so the expected total is 7 +
        // 7 = 14.
        for (int r = 0; r < 2; ++r)
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Provvigioni Righe"),
                                      {{QStringLiteral("Numero Provvigione"), 1},
                                       {QStringLiteral("Numero Riga"), r},
                                       {QStringLiteral("Data Scadenza"), QDateTime(QDate(2026, 3, 10 + r), QTime(0, 0))},
                                       {QStringLiteral("Imponibile"), QVariant::fromValue(Valuta::daIntero(100))},
                                       {QStringLiteral("Provvigione"), QVariant::fromValue(Valuta::daIntero(7))},
                                       {QStringLiteral("Maturata"), 1},
                                       {QStringLiteral("Stampata"), 0}}));
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down, so it cannot outlive what it was
        // using. If it has already been destroyed the pointer is null, and deleting null does
        // nothing.
        delete m_finestra.data();
        FinestraDbTest::TearDown();
    }
    // Enters a date as a user would: the old content is selected so that the digits replace it,
    // and Tab leaves the field. The digits are day, month and year without separators, so 31032026
    // is 31 March 2026.
    static void data(QWidget *w, const char *nome, const QString &cifre)
    {
        auto *d = w->findChild<TextBoxDate *>(QString::fromUtf8(nome));
        ASSERT_NE(d, nullptr) << nome;
        d->casella()->setFocus(Qt::OtherFocusReason);
        d->casella()->selectAll();
        QTest::keyClicks(d->casella(), cifre);
        QTest::keyClick(d->casella(), Qt::Key_Tab);
    }
    // Reads the accrued total without naming an agent, which relies on the table holding a single
    // one. A failed query or an empty table gives an invalid QVariant instead of an amount.
    QVariant maturate()
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Provvigioni maturate\" FROM \"Anagrafica Agenti\""), {}) || !q.next())
            return {};
        return QVariant::fromValue(q.valuta(QStringLiteral("Provvigioni maturate")));
    }
    StampaPdfProva finestre;
    QPointer<QWidget> m_finestra;
};

// The definitive statement of a month from the keyboard: settled once, the agent's accrued
// commissions raised once; the second run finds nothing to settle.
TEST_P(FinestraStampaProvvigioni, DefinitivoDaTastieraUnaSolaVolta)
{
    auto *w = new frmStampaProvvigioni;
    m_finestra = w;
    mostra(w);
    data(w, "txtDataStampa", QStringLiteral("31032026"));
    data(w, "txtStampaDa", QStringLiteral("01032026"));
    data(w, "txtStampaFinoA", QStringLiteral("31032026"));
    // A definitive print deals with accrued commissions only, so the choice of type is forced to
    // that option and locked. The click() call is used because it emits the same signals as a
    // user's click.
    w->findChild<QRadioButton *>(QStringLiteral("optConAgg"))->click();
    EXPECT_FALSE(w->findChild<QGroupBox *>(QStringLiteral("fraTipoProv"))->isEnabled());
    EXPECT_TRUE(w->findChild<QRadioButton *>(QStringLiteral("optSoloMat"))->isChecked());

    // "da Agente" without "ad Agente" is refused.
    auto *da = w->findChild<QLineEdit *>(QStringLiteral("txtDaCodice"));
    da->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(da, QStringLiteral("1"));
    QTest::keyClick(da, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore inferiore al precedente.")});
    EXPECT_EQ(da->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txtdaRagSoc"))->text(), QStringLiteral("Rossi Agenzia"));
    // The refusal must come before anything is written: the code was completed and described, yet
    // both rows are still unprinted.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe"), QStringLiteral("\"Stampata\" <> 0")), 0);
    // With both agent bounds empty the range is no longer contradictory, and the print can go
    // ahead.
    da->clear();

    finestre.file = cartella() + QStringLiteral("/provvigioni.pdf");
    // Both passes expect identical figures. On the second the rows are already marked, so the
    // count stays at 2 and the total at 14; settling them again would give 28.
    for (int volta = 0; volta < 2; ++volta) {
        avvisi.azzera();
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(da, Qt::Key_Return);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(contaRighe(db, QStringLiteral("Provvigioni Righe"), QStringLiteral("\"Stampata\" <> 0")), 2);
        EXPECT_EQ(maturate().value<Valuta>(), Valuta::daIntero(14));
    }
    // The second run still shows its window even though it had nothing left to settle.
    EXPECT_EQ(finestre.mostrate, 2);
    // The work table must be empty again after the prints, with no rows left over from either run.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazione provvigioni agenti")), 0);
}

// Letters in an agent bound open the lookup; the chosen agent comes back checked, with its name.
TEST_P(FinestraStampaProvvigioni, LettereApronoLaRicerca)
{
    auto *w = new frmStampaProvvigioni;
    m_finestra = w;
    mostra(w);
    auto *da = w->findChild<QLineEdit *>(QStringLiteral("txtDaCodice"));
    bool scelto = false;
    // Registered before the keys are sent, because the lookup opens while Tab is being handled.
    // The flag is set first, so the test can tell a lookup that never opened from one whose checks
    // failed; an ASSERT in here leaves the lambda and not the test.
    quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *modale) {
        scelto = true;
        auto *griglia = modale->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        ASSERT_NE(griglia, nullptr);
        // With one agent in the list, row 0 is certain to be 000001.
        ASSERT_EQ(griglia->model()->rowCount(), 1);
        griglia->setCurrentIndex(griglia->model()->index(0, 0));
        QTest::keyClick(griglia, Qt::Key_Return);
    });
    da->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(da, QStringLiteral("Rossi"));
    QTest::keyClick(da, Qt::Key_Tab);
    // Lets the event loop run for a moment so that work still queued after the lookup is done
    // before the fields are read.
    QTest::qWait(50);
    ASSERT_TRUE(scelto);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(da->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txtdaRagSoc"))->text(), QStringLiteral("Rossi Agenzia"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraStampaProvvigioni);

} // namespace
