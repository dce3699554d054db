/*
 * Checks the arithmetic of due dates without a database, in two ways. A table of named cases pins
 * the exact dates for each kind of contract, shortened months and unknown codes included. A second
 * test draws random contracts and compares the result of scadenze() with a plain walk built from
 * passo(), the single step the walk rests on. Only known periodicities are drawn there, because
 * passo() gives an optional that the test dereferences unchecked.
 */
#include "contracts/ScadenzeContratti.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

// The due-date walk of a contract: each step added to the previous due date, a shortened
// month-end carried on, in advance from activation, in arrears from the day before it.

namespace {

// Day first, as in the tables below; text that does not fit the pattern gives an invalid QDate and
// no error.
QDate d(const char *testo)
{
    return QDate::fromString(QString::fromLatin1(testo), QStringLiteral("dd/MM/yyyy"));
}

struct CasoScadenze
{
    // Becomes the name of the test, so it has to be unique and made of letters, digits and
    // underscores only.
    const char *nome;
    const char *attivazione;
    // 0 is in advance, the first due date being the activation itself; 1 is in arrears. Another
    // value gives no dates.
    int tipoRate;
    // 0 adds 7 days and 1 adds 14; 2, 4, 5, 6 and 7 add 1, 3, 4, 6 and 12 months. The cases with 8
    // and -1 expect an empty list.
    int periodicita;
    const char *da;
    const char *a;
    std::vector<const char *> attese;
};

class ScadenzeContrattiTest : public testing::TestWithParam<CasoScadenze>
{};

TEST_P(ScadenzeContrattiTest, DateDellIntervallo)
{
    const CasoScadenze &c = GetParam();
    QList<QDate> attese;
    for (const char *t : c.attese)
        attese << d(t);
    EXPECT_EQ(ScadenzeContratti::scadenze(d(c.attivazione), c.tipoRate, c.periodicita, d(c.da), d(c.a)), attese);
}

// Shortened days are not restored: 31/01/2023 gives 28/02 and then 28/03, not 31/03. For the same
// reason the case that asks for March 2024 alone expects 29/03, which can be known only by walking
// through February from the activation. In arrears the walk starts a day earlier: 01/03/2023 goes
// back to 28/02 and a month on is 28/03, while 01/01/2024 goes back to 31/12/2023 and six months
// on is 30/06, then 30/12.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    ScadenzeContrattiTest,
    testing::Values(
        CasoScadenze{"MensileAnticipata2023",
                     "31/01/2023",
                     0,
                     2,
                     "01/01/2023",
                     "30/04/2023",
                     {"31/01/2023", "28/02/2023", "28/03/2023", "28/04/2023"}},
        CasoScadenze{"MensileAnticipataBisestile",
                     "31/01/2024",
                     0,
                     2,
                     "01/01/2024",
                     "30/04/2024",
                     {"31/01/2024", "29/02/2024", "29/03/2024", "29/04/2024"}},
        CasoScadenze{"MensileAnticipataSoloMarzo", "31/01/2024", 0, 2, "01/03/2024", "31/03/2024", {"29/03/2024"}},
        CasoScadenze{"MensilePosticipataDaGennaio",
                     "01/01/2023",
                     1,
                     2,
                     "01/01/2023",
                     "30/04/2023",
                     {"31/01/2023", "28/02/2023", "28/03/2023", "28/04/2023"}},
        CasoScadenze{
            "MensilePosticipataDaMarzo", "01/03/2023", 1, 2, "01/01/2023", "30/04/2023", {"28/03/2023", "28/04/2023"}},
        CasoScadenze{"SettimanaleMaggio",
                     "02/01/2023",
                     0,
                     0,
                     "01/05/2023",
                     "31/05/2023",
                     {"01/05/2023", "08/05/2023", "15/05/2023", "22/05/2023", "29/05/2023"}},
        CasoScadenze{"QuindicinaleAnticipata",
                     "01/02/2024",
                     0,
                     1,
                     "01/02/2024",
                     "29/02/2024",
                     {"01/02/2024", "15/02/2024", "29/02/2024"}},
        CasoScadenze{"TrimestraleMeseSenzaScadenza", "15/01/2024", 0, 4, "01/02/2024", "29/02/2024", {}},
        CasoScadenze{"TrimestraleMeseConScadenza", "15/01/2024", 0, 4, "01/04/2024", "30/04/2024", {"15/04/2024"}},
        CasoScadenze{"QuadrimestraleAnticipata",
                     "10/01/2024",
                     0,
                     5,
                     "01/01/2024",
                     "31/12/2024",
                     {"10/01/2024", "10/05/2024", "10/09/2024"}},
        CasoScadenze{
            "SemestralePosticipata", "01/01/2024", 1, 6, "01/01/2024", "31/12/2024", {"30/06/2024", "30/12/2024"}},
        CasoScadenze{"AnnualeDal29Febbraio",
                     "29/02/2024",
                     0,
                     7,
                     "01/01/2024",
                     "31/12/2026",
                     {"29/02/2024", "28/02/2025", "28/02/2026"}},
        CasoScadenze{"AttivatoDopoLaFine", "01/07/2024", 0, 2, "01/06/2024", "30/06/2024", {}},
        CasoScadenze{"PeriodicitaSconosciuta", "01/01/2024", 0, 8, "01/01/2024", "31/12/2024", {}},
        CasoScadenze{"PeriodicitaNegativa", "01/01/2024", 0, -1, "01/01/2024", "31/12/2024", {}},
        CasoScadenze{"TipoRateSconosciuto", "01/01/2024", 2, 2, "01/01/2024", "31/12/2024", {}}),
    [](const testing::TestParamInfo<CasoScadenze> &i) { return std::string(i.param.nome); });

// Random contracts: the walk always ends, and what it gives lies in the range, one step apart,
// the step after the last beyond the range and the walk from activation reaching the first.
TEST(ProprietaScadenzeContratti, ContrattiCasuali)
{
    // The fixed seed gives the same 2000 contracts at each run, so a failure can be repeated.
    QRandomGenerator g(72);
    for (int i = 0; i < 2000; ++i) {
        const QDate attivazione = QDate(2020, 1, 1).addDays(g.bounded(2000));
        const int tipoRate = g.bounded(2);
        // 0 to 7, the codes that have a step. Activation may fall before, inside or after the
        // range, and a range may be a single day.
        const int periodicita = g.bounded(8);
        const QDate da = QDate(2021, 1, 1).addDays(g.bounded(1500));
        const QDate a = da.addDays(g.bounded(400));
        const QList<QDate> date = ScadenzeContratti::scadenze(attivazione, tipoRate, periodicita, da, a);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4-%5")
                         .arg(attivazione.toString(Qt::ISODate))
                         .arg(tipoRate)
                         .arg(periodicita)
                         .arg(da.toString(Qt::ISODate), a.toString(Qt::ISODate))
                         .toStdString());
        for (int k = 0; k < date.size(); ++k) {
            ASSERT_GE(date.at(k), da);
            ASSERT_LE(date.at(k), a);
            if (k > 0) {
                // The step is an optional: an empty one would compare unequal and fail here.
                ASSERT_EQ(date.at(k), ScadenzeContratti::passo(date.at(k - 1), periodicita));
            }
        }
        // Walked a step at a time from the first due date, the days inside the range are these
        // (none missed either).
        QList<QDate> passoPasso;
        // Starts from the activation and not from the range, since the day reached depends on the
        // months already crossed; dates before da are walked through but not kept.
        for (QDate x = tipoRate == 0 ? attivazione : *ScadenzeContratti::passo(attivazione.addDays(-1), periodicita);
             x <= a;
             x = *ScadenzeContratti::passo(x, periodicita))
            if (x >= da)
                passoPasso << x;
        ASSERT_EQ(date, passoPasso);
        // first() and last() below need at least one date.
        if (date.isEmpty())
            continue;
        EXPECT_GT(*ScadenzeContratti::passo(date.last(), periodicita), a);
        // The first date is reached from the first due date by whole steps, the one before it
        // lying before the range.
        QDate x = tipoRate == 0 ? attivazione : *ScadenzeContratti::passo(attivazione.addDays(-1), periodicita);
        QDate prima;
        // Stops on the first date or past it, and the comparison after the loop tells the two
        // apart. If the first due date is already in the range, prima stays invalid and has
        // nothing to check.
        while (x < date.first()) {
            prima = x;
            x = *ScadenzeContratti::passo(x, periodicita);
        }
        EXPECT_EQ(x, date.first());
        if (prima.isValid()) {
            EXPECT_LT(prima, da);
        }
    }
}

} // namespace
