// Random sequences of saves, re-explosions, pay-ins, direct loads and deletions: the stock
// progressives always equal the ledger replayed, every completed order's two movements hold the
// rows its material roles ask for, and re-exploded materials are the bill's for the quantity.
#include "production/ProvaODP.h"

#include <QMap>
#include <QRandomGenerator>

namespace {

class ProprietaODP : public ProvaODP
{
protected:
    // The ledger replayed by hand: loads of reason 100 and unloads of 200 per deposit and item.
    QStringList replay()
    {
        QStringList r;
        Query q(db);
        // Movements of quantity zero are left out because an item moved only at zero is expected
        // to have no progressive row. Materials drawn with quantity 0 below make this case arise.
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", SUM(CASE WHEN \"Causale Magazzino\" = "
                                    "'100' THEN \"Quantità\" ELSE 0 END), SUM(CASE WHEN \"Causale Magazzino\" = "
                                    "'200' THEN \"Quantità\" ELSE 0 END) FROM \"Movimenti Magazzino\" WHERE "
                                    "\"Quantità\" <> 0 GROUP BY \"Deposito\", \"Codice Articolo\" ORDER BY 1, 2"),
                     {}));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.valore(0).toString(), q.valore(1).toString())
                     .arg(q.valore(2).toDouble())
                     .arg(q.valore(3).toDouble());
        return r;
    }
    // The lines have the same format and order as those of replay, so the two lists can be
    // compared as they are.
    QStringList progressivi()
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità Carichi\", \"Quantità "
                                    "Scarichi\" FROM \"Contabile Articoli\" ORDER BY 1, 2"),
                     {}));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.valore(0).toString(), q.valore(1).toString())
                     .arg(q.valore(2).toDouble())
                     .arg(q.valore(3).toDouble());
        return r;
    }
};

TEST_P(ProprietaODP, SequenzeCasuali)
{
    for (const auto &[c, v] : {std::pair{"P", 0.0}, {"C1", 1.0}, {"K", 2.0}, {"S1", 0.0}})
        voce(QString::fromLatin1(c), v);
    // One P takes 2 C1 and 1 S1, and each S1 takes 3 K. The explosion has two levels, and an order
    // for 2 P needs 4 C1, 2 S1 and 6 K.
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 2}, {QStringLiteral("S1"), 1}});
    scriviDistinta(db, QStringLiteral("S1"), {{QStringLiteral("K"), 3}});
    OpzioniCaricoProduzione carico;
    carico.causaleCarico = QStringLiteral("100");
    carico.causaleScarico = QStringLiteral("200");
    carico.depositoProdottiFiniti = QStringLiteral("000001");
    // Direct loads take their components from a deposit other than the product's, so a quantity
    // posted to the wrong deposit shows up in the comparison.
    carico.depositoComponenti = QStringLiteral("000002");
    clsODP s(db);
    // The fixed seed makes the sequence repeatable, so a failing step can be reached again.
    QRandomGenerator caso(68);
    QList<qint32> ordini;
    int completati = 0;
    for (int passo = 0; passo < 40; ++passo) {
        SCOPED_TRACE(passo);
        const int azione = int(caso.bounded(5));
        // The other actions start from a stored order, so a new one is saved whenever none is
        // left, whatever was drawn.
        if (azione == 0 || ordini.isEmpty()) {
            OrdineProduzione o;
            o.testata = testata(QStringLiteral("P"), 1 + caso.bounded(4));
            // The single material varies in quantity from 0 to 4, in type and in unload kind, so
            // that pay-ins meet different roles, including the one with nothing to unload.
            o.materiali = {{QStringLiteral("C1"),
                            {},
                            {},
                            QStringLiteral("NR"),
                            double(caso.bounded(5)),
                            0,
                            1,
                            caso.bounded(2) ? QStringLiteral("C") : QStringLiteral("S"),
                            QStringList{"S", "N", "0"}.at(int(caso.bounded(3))),
                            0.5}};
            ASSERT_EQ(s.Salva(o, 11, false), clsODP::Esito::Salvato);
            ordini << o.testata.numero;
            // A plain save skips the ledger comparison at the end of the loop; the next step of
            // another kind makes it.
            continue;
        }
        // Completed orders stay in the list, so the same one can be drawn, re-exploded or paid in
        // again.
        const qint32 n = ordini.at(int(caso.bounded(qint64(ordini.size()))));
        auto o = s.Carica(n, 11);
        ASSERT_TRUE(o.has_value());
        if (azione == 1) {
            const auto m = s.RiesplodiDistinta(QStringLiteral("P"), o->testata.quantita, {});
            ASSERT_TRUE(m.has_value());
            o->materiali = *m;
            // The last argument is true for an order that is already stored and false for a new
            // one.
            ASSERT_EQ(s.Salva(*o, 11, true), clsODP::Esito::Salvato);
            const double q = o->testata.quantita;
            QStringList letti;
            // The rows are read back from the database and not taken from memory, so the save is
            // checked together with the explosion.
            for (const auto &x : s.LocalizzaRecordRighe(n))
                letti << QStringLiteral("%1 %2 %3").arg(x.componente, x.tipo).arg(x.quantitaRichiesta);
            EXPECT_EQ(letti,
                      (QStringList{QStringLiteral("C1 C %1").arg(2 * q),
                                   QStringLiteral("K C %1").arg(3 * q),
                                   QStringLiteral("S1 S %1").arg(q)}));
        } else if (azione == 2) {
            // The load holds the product and the rows loaded by their role, the unload the rows
            // unloaded by theirs.
            o->testata.stato = ODPRilasciato;
            // The status was set to released just before, because the drawn order may already have
            // been completed by an earlier step.
            const auto e = s.VersaProduzione(*o, opzioni(), 11, true);
            ASSERT_TRUE(e.fatto()) << e.messaggio.toStdString();
            ++completati;
            // The load starts at 1 for the product's own row, while the unload holds nothing but
            // materials.
            int carica = 1, scarica = 0;
            for (const auto &m : o->materiali) {
                // The two roles are tested separately, so a material can count in both movements,
                // in one or in neither.
                carica += RuoloMaterialeODP(m, false).carica ? 1 : 0;
                scarica += RuoloMaterialeODP(m, false).scarica ? 1 : 0;
            }
            const QString righe = QStringLiteral(
                "SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?");
            EXPECT_EQ(conta(righe, {e.movimentoCarico}), carica);
            // With nothing to unload the movement number is 0, and no row may be stored under it.
            EXPECT_EQ(conta(righe, {e.movimentoScarico}), e.movimentoScarico ? scarica : 0);
            EXPECT_EQ(e.movimentoScarico != 0, scarica > 0);
            EXPECT_EQ(s.LocalizzaRecord(n)->movimentoCarico, e.movimentoCarico);
        } else if (azione == 3) {
            ASSERT_TRUE(
                s.CaricoProduzione({{QStringLiteral("P"), double(1 + caso.bounded(3)), {}, {}}}, carico).fatto());
        } else {
            // Elimina reports success with the same Salvato value as a save. The number then
            // leaves the list, so no later step tries to load it.
            ASSERT_EQ(s.Elimina(n, 11), clsODP::Esito::Salvato);
            ordini.removeAll(n);
        }
        // Comparing after each step, and not once at the end, ties a difference to the step that
        // caused it. After a deletion it also checks that ledger and progressives were changed
        // alike.
        ASSERT_EQ(progressivi(), replay());
    }
    // Without at least one pay-in the checks on movements and roles would not have run, and the
    // test would pass without proving them.
    EXPECT_GT(completati, 0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ProprietaODP);

} // namespace
