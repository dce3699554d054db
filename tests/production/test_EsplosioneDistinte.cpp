/*
 * Checks how clsDistinteBasi explodes bills: a test writes small bills to the database, explodes
 * one with a starting quantity, then reads back the rows, totals and levels. Rows are kept apart
 * by client, by the object's run number and by the explosion id passed in, so one object can hold
 * several explosions at once. The object has to stay alive while its rows are read, because they
 * leave the table when it is destroyed. Expected rows are flattened to strings, so that order,
 * depth, kind, quantity and mark-up are compared in one go.
 */
#include "production/clsDistinteBasi.h"

#include "core/db/InserimentoRighe.h"
#include "core/db/TransazioneAzienda.h"
#include "production/DatiDistinte.h"

namespace {

// The helpers take the object under test by reference: a second object would have another run
// number and would not find the rows.
class EsplosioneDistinte : public DbTest
{
protected:
    // The run's rows as "level:string:kind:quantity:mark-up" in writing order.
    QStringList righe(clsDistinteBasi &m, qint32 id = 1)
    {
        // A failed read is reported with its reason but does not stop the test, so the caller's
        // comparison still runs.
        const auto r = m.RigheEsplosione(PC, id);
        EXPECT_TRUE(r.fatto()) << r.esito.motivo.toStdString();
        QStringList s;
        // A row without a level comes from a summarised explosion: it prints "-" and
        // "bill/component" in place of the level string. A null mark-up prints -1, which keeps it
        // distinct from a real 0.
        for (const auto &x : r.valore)
            s << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(x.livello ? QString::number(*x.livello) : QStringLiteral("-"),
                          x.livello ? x.stringaLivello : x.codiceDistinta + QLatin1Char('/') + x.componente,
                          x.tipoComponente)
                     .arg(x.quantita)
                     .arg(x.ricarico.value_or(-1));
        return s;
    }
    int righeTabella()
    {
        // Counts the whole table with no filter on client, run or id, so rows left by any other
        // run show up too.
        return int(leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Esplosione distinte basi\"")).toLongLong());
    }
    // The example bill: A holds B (2) and X (1); B holds Y (3) and Z (0.5).
    void esempio()
    {
        // The third value of a row is that row's mark-up; the number after the list is the mark-up
        // of the whole bill.
        scriviDistinta(db, QStringLiteral("A"), {{QStringLiteral("B"), 2}, {QStringLiteral("X"), 1, 4}}, 10);
        scriviDistinta(db, QStringLiteral("B"), {{QStringLiteral("Y"), 3, 5}, {QStringLiteral("Z"), 0.5}}, 20);
        scriviRiga(db,
                   QStringLiteral("Anagrafica Articoli"),
                   {{QStringLiteral("Codice Articolo"), QStringLiteral("A")},
                    {QStringLiteral("Unità di Misura"), QStringLiteral("PZ")}});
    }
};

// With 10 pieces of A, quantities multiply down the path: B is 10 x 2 = 20, Y is 20 x 3 = 60, Z is
// 20 x 0.5 = 10. B's components come straight after B and before its sibling X.
TEST_P(EsplosioneDistinte, EsempioInOrdineConLivelliEProgressivi)
{
    esempio();
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 10, {}, {}, 1, false, true).fatto());
    // B carries its own bill's global mark-up, Y and Z their rows'.
    EXPECT_EQ(righe(m),
              (QStringList{QStringLiteral("0:A:P:10:10"),
                           QStringLiteral("1:.B:S:20:20"),
                           QStringLiteral("2:..Y:C:60:5"),
                           QStringLiteral("2:..Z:C:10:0"),
                           QStringLiteral("1:.X:C:10:4")}));
    // Numbering starts at 1 with no gaps, and distintaPadre is the exploded root on all five rows,
    // even on Y, whose own bill is B.
    const auto r = m.RigheEsplosione(PC, 1).valore;
    ASSERT_EQ(r.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i].progressivo, i + 1);
        EXPECT_EQ(r[i].distintaPadre, QStringLiteral("A"));
    }
    // The "?" fallback tells null from empty: the root's valuation kind must be present and empty,
    // so a null would fail here.
    EXPECT_EQ(r[0].unitaMisura.value_or(QStringLiteral("?")), QStringLiteral("PZ"));
    EXPECT_EQ(r[0].tipoValorizzazione.value_or(QStringLiteral("?")), QString());
    EXPECT_EQ(r[0].sfrido.value_or(QString()), QStringLiteral("N"));
    EXPECT_EQ(r[2].codiceDistinta, QStringLiteral("B"));
    // The root counts as level 0, so A > B > Y gives 2.
    EXPECT_EQ(m.GetMaxLivelloDistinta(PC, 1).valore, 2);
    EXPECT_EQ(m.GetTotaleQuantitaComponenteDibaEsplosa(PC, QStringLiteral("Y"), 1).valore, 60);
    EXPECT_TRUE(m.EsisteComponenteDibaEsplosa(PC, QStringLiteral("Z"), 1).valore);
    EXPECT_FALSE(m.EsisteComponenteDibaEsplosa(PC, QStringLiteral("W"), 1).valore);
    // A component that is not in the explosion totals 0.
    EXPECT_EQ(m.GetTotaleQuantitaComponenteDibaEsplosa(PC, QStringLiteral("W"), 1).valore, 0);
    EXPECT_EQ(m.GetPercentualeRicaricoDistinta(QStringLiteral("B")).valore, 20);
    // Y is only a component and has no bill, so its 5 from B's row does not count here.
    EXPECT_EQ(m.GetPercentualeRicaricoDistinta(QStringLiteral("Y")).valore, 0);
}

// Covers what decides whether a component's bill is opened: the row's unload kind, or the override
// that replaces it. Kind "N" keeps the bill closed, yet the component is still listed as "S", as B
// is in the cases below.
TEST_P(EsplosioneDistinte, OverrideSoloArticoloEBuchi)
{
    esempio();
    scriviDistinta(db,
                   QStringLiteral("C"),
                   {{QStringLiteral("B"), 1, 0, QStringLiteral("N")}, {QStringLiteral("X"), 2}});
    // Row 3 is missing on purpose: reading a bill stops at the first absent row number.
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("C")},
                {QStringLiteral("Numero riga"), 4},
                {QStringLiteral("Codice componente"), QStringLiteral("DOPO")}});
    struct Caso
    {
        const char *nome;
        QString codice;
        QString tv, ts;
        QStringList attese;
    };
    // All cases start from 3 pieces. Under C, X is 3 x 2 = 6; once "S" opens B, Z is 3 x 0.5 =
    // 1.5. Under A with "N", B is 3 x 2 = 6 and stays closed although its own row does not ask for
    // it.
    const QList<Caso> casi{
        {"senza distinta", QStringLiteral("X"), {}, {}, {QStringLiteral("0:X:P:3:0")}},
        // B is not opened, and row 4 after the gap is never read.
        {"solo articolo",
         QStringLiteral("C"),
         {},
         {},
         {QStringLiteral("0:C:P:3:0"), QStringLiteral("1:.B:S:3:0"), QStringLiteral("1:.X:C:6:0")}},
        {"override S apre",
         QStringLiteral("C"),
         {},
         QStringLiteral("S"),
         {QStringLiteral("0:C:P:3:0"),
          QStringLiteral("1:.B:S:3:0"),
          QStringLiteral("2:..Y:C:9:0"),
          QStringLiteral("2:..Z:C:1.5:0"),
          QStringLiteral("1:.X:C:6:0")}},
        {"override N al primo livello",
         QStringLiteral("A"),
         QStringLiteral("02"),
         QStringLiteral("N"),
         {QStringLiteral("0:A:P:3:0"), QStringLiteral("1:.B:S:6:0"), QStringLiteral("1:.X:C:3:0")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new object for each case gives a new run, so id 1 can be used again without meeting
        // the previous case's rows.
        clsDistinteBasi m(db);
        ASSERT_TRUE(m.EsplosioneDistinta(PC, c.codice, 3, c.tv, c.ts, 1, false, false).fatto());
        EXPECT_EQ(righe(m), c.attese);
        const auto r = m.RigheEsplosione(PC, 1).valore;
        // The root keeps empty kinds; every other row takes the overrides.
        EXPECT_EQ(r[0].tipoScarico.value_or(QStringLiteral("?")), QString());
        for (int i = 1; i < r.size(); ++i) {
            // Without an override the rows keep their own kinds, so there is no single value to
            // compare.
            if (!c.ts.isEmpty()) {
                EXPECT_EQ(r[i].tipoScarico.value_or(QString()), c.ts);
            }
            if (!c.tv.isEmpty()) {
                EXPECT_EQ(r[i].tipoValorizzazione.value_or(QString()), c.tv);
            }
        }
    }
}

TEST_P(EsplosioneDistinte, TerzoLivelloERiepilogata)
{
    scriviDistinta(db,
                   QStringLiteral("L0"),
                   {{QStringLiteral("L1"), 2}, {QStringLiteral("V"), 2}, {QStringLiteral("V"), 3}});
    scriviDistinta(db, QStringLiteral("L1"), {{QStringLiteral("L2"), 3}, {QStringLiteral("V"), 1}});
    scriviDistinta(db, QStringLiteral("L2"), {{QStringLiteral("L3"), 4}, {QStringLiteral("V"), 1}});
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("L0"), 1, {}, {}, 1, false, false).fatto());
    // Three factors multiply along L0 > L1 > L2 > L3: 2 x 3 x 4 = 24.
    EXPECT_EQ(m.GetTotaleQuantitaComponenteDibaEsplosa(PC, QStringLiteral("L3"), 1).valore, 24);
    // Summarised: V twice under L0 adds up; under L1 and L2 it stays apart; levels are not kept.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("L0"), 1, {}, {}, 2, true, false).fatto());
    // Rows merge only when both bill and component match. V is 2 + 3 = 5 under L0, 2 x 1 = 2 under
    // L1 and 6 x 1 = 6 under L2.
    EXPECT_EQ(righe(m, 2),
              (QStringList{QStringLiteral("-:L0/L0:P:1:-1"),
                           QStringLiteral("-:L0/L1:S:2:-1"),
                           QStringLiteral("-:L1/L2:S:6:-1"),
                           QStringLiteral("-:L2/L3:C:24:-1"),
                           QStringLiteral("-:L2/V:C:6:-1"),
                           QStringLiteral("-:L1/V:C:2:-1"),
                           QStringLiteral("-:L0/V:C:5:-1")}));
    // Summarised rows have a null level, and the maximum over them comes back as 0.
    EXPECT_EQ(m.GetMaxLivelloDistinta(PC, 2).valore, 0);
}

TEST_P(EsplosioneDistinte, CatenaProfondaTagliaLaStringaDiLivello)
{
    // 300 bills one inside the other, written in one block.
    {
        // The inner block ends the inserter and the transaction before the explosion starts
        // reading the bills.
        TransazioneAzienda tr(db);
        InserimentoRighe ins(db,
                             QStringLiteral("Distinte basi"),
                             {QStringLiteral("Codice distinta"),
                              QStringLiteral("Numero riga"),
                              QStringLiteral("Codice componente"),
                              QStringLiteral("Quantità")});
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(ins.aggiungi({QStringLiteral("CATENA%1").arg(i, 4, 10, QLatin1Char('0')),
                                      1,
                                      QStringLiteral("CATENA%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                                      1}));
        ASSERT_TRUE(ins.concludi());
        ASSERT_TRUE(tr.commit());
    }
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("CATENA0000"), 1, {}, {}, 1, false, false).fatto());
    const auto r = m.RigheEsplosione(PC, 1).valore;
    // 300 bills give 301 rows, since the last component, CATENA0300, has no bill and adds one
    // more.
    ASSERT_EQ(r.size(), 301);
    EXPECT_EQ(*r.last().livello, 300);
    // The full string would be 300 dots plus a 10-character code. Cut at 255 it keeps dots only,
    // while level 10 still fits whole with 20 characters.
    EXPECT_EQ(r.last().stringaLivello, QString(255, QLatin1Char('.')));
    EXPECT_EQ(r[10].stringaLivello, QString(10, QLatin1Char('.')) + QStringLiteral("CATENA0010"));
}

// Two ways an explosion fails, a cycle and too many rows. In both, the reason names the path of
// codes and the failed id is left with no rows, while other ids of the same run stay.
TEST_P(EsplosioneDistinte, CicloEOltreLimiteNonLascianoRighe)
{
    scriviDistinta(db, QStringLiteral("R"), {QStringLiteral("A"), QStringLiteral("VITE")});
    scriviDistinta(db, QStringLiteral("A"), {QStringLiteral("B")});
    scriviDistinta(db, QStringLiteral("B"), {QStringLiteral("C")});
    scriviDistinta(db, QStringLiteral("C"), {QStringLiteral("VITE"), QStringLiteral("A")});
    clsDistinteBasi m(db);
    // VITE has no bill, so this leaves exactly one row, which must survive the failure that
    // follows.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("VITE"), 1, {}, {}, 1, false, false).fatto());
    const auto e = m.EsplosioneDistinta(PC, QStringLiteral("R"), 1, {}, {}, 2, false, false);
    EXPECT_EQ(e.stato, EsitoDistinte::Stato::Fallito);
    // The reported path closes on the repeated code, which shows where the loop is. VITE also
    // appears twice, under R and under C, but on separate branches, so it is not a cycle.
    EXPECT_TRUE(e.motivo.contains(QStringLiteral("A > B > C > A"))) << e.motivo.toStdString();
    EXPECT_TRUE(m.RigheEsplosione(PC, 2).valore.isEmpty());
    EXPECT_EQ(righeTabella(), 1); // the first explosion's root only
    // "Solo articolo" on the way keeps the cycle closed.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("R"), 1, {}, QStringLiteral("N"), 3, false, false).fatto());

    {
        TransazioneAzienda tr(db);
        InserimentoRighe ins(db,
                             QStringLiteral("Distinte basi"),
                             {QStringLiteral("Codice distinta"),
                              QStringLiteral("Numero riga"),
                              QStringLiteral("Codice componente")});
        // The 10001 rows use the same component: repeated codes still count one by one towards the
        // limit.
        for (int i = 1; i <= 10001; ++i)
            ASSERT_TRUE(ins.aggiungi({QStringLiteral("GRANDE"), i, QStringLiteral("VITE")}));
        ASSERT_TRUE(ins.concludi());
        ASSERT_TRUE(tr.commit());
    }
    // Wrapping GRANDE in another bill makes the failure happen below the root, so the reason has a
    // path to show.
    scriviDistinta(db, QStringLiteral("SOPRA"), {QStringLiteral("GRANDE")});
    const auto g = m.EsplosioneDistinta(PC, QStringLiteral("SOPRA"), 1, {}, {}, 4, false, false);
    EXPECT_EQ(g.stato, EsitoDistinte::Stato::Fallito);
    EXPECT_TRUE(g.motivo.contains(QStringLiteral("SOPRA > GRANDE"))) << g.motivo.toStdString();
    EXPECT_TRUE(m.RigheEsplosione(PC, 4).valore.isEmpty());
}

TEST_P(EsplosioneDistinte, OgniEsecuzioneVedeSoloLeSueRighe)
{
    esempio();
    // The lambda's scope destroys the object, and its run number is copied out first. EXPECT is
    // used here because ASSERT returns without a value, which does not compile in a lambda
    // returning int.
    const int esecuzioneFinita = [&] {
        clsDistinteBasi m(db);
        EXPECT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 1, {}, {}, 1, false, false).fatto());
        EXPECT_EQ(righeTabella(), 5);
        return m.idEsecuzione();
    }();
    EXPECT_GT(esecuzioneFinita, 0);
    EXPECT_EQ(righeTabella(), 0); // an ended run takes its rows with it
    // Both objects share client and explosion id 1, so only the run number separates their rows.
    // Clearing one must leave the other's five.
    clsDistinteBasi uno(db), due(db);
    ASSERT_NE(uno.idEsecuzione(), due.idEsecuzione());
    ASSERT_TRUE(uno.EsplosioneDistinta(PC, QStringLiteral("A"), 1, {}, {}, 1, false, false).fatto());
    ASSERT_TRUE(due.EsplosioneDistinta(PC, QStringLiteral("B"), 1, {}, {}, 1, false, false).fatto());
    ASSERT_TRUE(due.AzzeraEsplosioneDistinteBasi(PC).fatto());
    EXPECT_EQ(uno.RigheEsplosione(PC, 1).valore.size(), 5);
    EXPECT_TRUE(due.RigheEsplosione(PC, 1).valore.isEmpty());
    // A run left behind by a program that ended more than a day ago goes at the next clearing.
    scriviRiga(db,
               QStringLiteral("Esplosione distinte basi"),
               {{QStringLiteral("ClientName"), PC},
                {QStringLiteral("IDEsecuzione"), 7},
                {QStringLiteral("IDDistinta"), 1},
                {QStringLiteral("ProgressivoEsplosione"), 1},
                {QStringLiteral("Inizio esecuzione"), QDateTime::currentDateTime().addDays(-2)}});
    ASSERT_TRUE(due.AzzeraEsplosioneDistinteBasi(PC).fatto());
    // The five rows left are those of uno: it is another run too, but a recent one, so clearing
    // from due spares it and removes only the two-day-old row.
    EXPECT_EQ(righeTabella(), 5);
}

// TEST_P bodies run only once their fixture is instantiated, so a new fixture needs a line like
// this of its own.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EsplosioneDistinte);

} // namespace
