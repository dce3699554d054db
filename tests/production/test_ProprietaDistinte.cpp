/*
 * Builds random bills from fixed seeds and checks the explosion, valuation and summary of
 * clsDistinteBasi against results computed separately. For each seed the tables are emptied and
 * refilled, then six roots are exploded. Component totals are compared with a recursive walk, the
 * root's value with the sum over the rows that were not opened, and the summarised rows with the
 * detailed ones grouped in memory.
 */
#include "production/clsDistinteBasi.h"

#include "production/DatiDistinte.h"

#include <QMap>
#include <QRandomGenerator>

namespace {

// Random bills without cycles: item i lists only items after it, so every walk ends.
class ProprietaDistinte : public DbTest
{
protected:
    static constexpr int Articoli = 24;
    static QString codice(int i) { return QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')); }

    // The costs are kept in memory so the expected value does not depend on the valuation being
    // tested.
    QMap<QString, double> costi;

    void genera(quint32 seme)
    {
        // The same seed gives the same sequence, so a failing set of bills can be built again.
        QRandomGenerator g(seme);
        for (int i = 0; i < Articoli; ++i) {
            const double costo = g.bounded(40) * 0.25; // exact in binary
            costi.insert(codice(i), costo);
            scriviArticolo(db, codice(i), costo);
        }
        const QStringList scarichi{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")};
        // The last four items never get a bill, so there is always something after item i to
        // choose from. For i = 19 the choice falls on 20 to 23.
        for (int i = 0; i < Articoli - 4; ++i) {
            if (g.bounded(4) == 0)
                continue; // some items have no bill
            QList<RigaProva> righe;
            // A bill has one to four rows, and the same component may be drawn twice, which gives
            // the summary something to add up.
            const int n = 1 + g.bounded(4);
            for (int k = 0; k < n; ++k) {
                RigaProva r{codice(i + 1 + g.bounded(Articoli - i - 1)), (1 + g.bounded(6)) * 0.5};
                r.tipoScarico = scarichi.at(g.bounded(3));
                righe << r;
            }
            scriviDistinta(db, codice(i), righe);
        }
    }

    QMap<QString, double> totaliRicorsivi(const QString &radice) { return TotaliRicorsivi(db, radice); }
};

TEST_P(ProprietaDistinte, QuantitaValoreERiepilogo)
{
    int aperte = 0; // semi-finished rows opened: the bills are not all flat
    for (const quint32 seme : {11u, 2024u, 67u}) {
        SCOPED_TRACE(seme);
        // All seeds use the same item codes, so bills and items of the previous seed must go
        // first.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Distinte basi\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\"")));
        costi.clear();
        genera(seme);
        for (int i = 0; i < 6; ++i) {
            const QString radice = codice(i);
            SCOPED_TRACE(radice.toStdString());
            clsDistinteBasi m(db);
            ASSERT_TRUE(m.EsplosioneDistinta(PC, radice, 1, {}, {}, 1, false, false).fatto());
            ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, false, false).fatto());
            const auto righe = m.RigheEsplosione(PC, 1).valore;

            QMap<QString, double> totali;
            double atteso = 0;
            for (const auto &r : righe) {
                // Level 0 is the root itself, which is neither a component to total nor a cost to
                // add.
                if (r.livello.value_or(0) == 0)
                    continue;
                totali[r.componente] += r.quantita;
                // A semi-finished row with unload kind N is not opened, so it is left out here and
                // carries its own cost below.
                aperte += r.tipoComponente == QLatin1String("S") && r.tipoScarico != QStringLiteral("N");
                // The rows no bill was opened under carry the value.
                if (r.tipoComponente == QLatin1String("C") || r.tipoScarico == QStringLiteral("N"))
                    atteso += r.quantita * costi.value(r.componente);
            }
            const auto ricorsivi = totaliRicorsivi(radice);
            // QMap keeps its keys sorted, so the two key lists can be compared directly.
            ASSERT_EQ(totali.keys(), ricorsivi.keys());
            for (auto i = totali.cbegin(); i != totali.cend(); ++i)
                EXPECT_NEAR(i.value(), ricorsivi.value(i.key()), 1e-9) << i.key().toStdString();
            // The tolerance grows with the value, since rounding errors do too; the added 1 keeps
            // it above zero when the value is 0.
            EXPECT_NEAR(m.GetValorePadre(PC, 1, radice).valore, atteso, 1e-9 * (1 + atteso));

            // The summarised explosion is the detailed one grouped by bill, component and kind,
            // in the order each group first appears.
            QStringList ordine;
            QMap<QString, double> gruppi;
            for (const auto &r : righe) {
                const QString k = r.codiceDistinta + QLatin1Char('/') + r.componente + QLatin1Char('/')
                                  + r.tipoComponente;
                // The test must come before the addition, because the [] operator creates the key
                // and would hide a first appearance.
                if (!gruppi.contains(k))
                    ordine << k;
                gruppi[k] += r.quantita;
            }
            // The summary goes under number 2, apart from the detailed rows held under 1.
            ASSERT_TRUE(m.EsplosioneDistinta(PC, radice, 1, {}, {}, 2, true, false).fatto());
            QStringList riepilogo;
            for (const auto &r : m.RigheEsplosione(PC, 2).valore) {
                const QString k = r.codiceDistinta + QLatin1Char('/') + r.componente + QLatin1Char('/')
                                  + r.tipoComponente;
                riepilogo << k;
                EXPECT_NEAR(r.quantita, gruppi.value(k), 1e-9) << k.toStdString();
            }
            // Comparing whole lists checks the order and also that no group is missing or
            // repeated.
            EXPECT_EQ(riepilogo, ordine);
        }
    }
    EXPECT_GT(aperte, 10);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ProprietaDistinte);

} // namespace
