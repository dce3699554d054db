/*
 * Checks how exploded bills of materials are valued. Helpers write items, work sheets and bills; a
 * test then explodes a bill into numbered rows under PC, values those rows and reads them back, in
 * that order, because the valuation works on the rows the explosion left. The first tests use
 * small examples worked out by hand, with mark-ups, work costs, price kinds, a cycle and an
 * interrupted print. The random test builds bills from fixed seeds and sets the work table against
 * the in-memory explosion and against a plain recursive sum over the leaves.
 */
#include "production/clsDistinteBasi.h"
#include "production/clsValSemilavorati.h"

#include "production/DatiDistinte.h"

#include <QMap>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Starts with no items or bills of its own, so each test writes the data it needs. The helpers
// pass the fixture's db on to shared writers, which keeps the tests close to plain lists of data.
class ValorizzazioneDistinte : public DbTest
{
protected:
    // Prices left out are 0 and the supplier is empty, so a test names just the price it looks at.
    // The amount importo1 counts for kind F when the item has a supplier, as ValoriUnitariPerTipo
    // shows.
    void articolo(const QString &codice,
                  double standard,
                  double ultimo = 0,
                  const QString &fornitore = {},
                  double importo1 = 0,
                  bool costiLavorazione = false)
    {
        scriviArticolo(db, codice, standard, ultimo, fornitore, importo1, costiLavorazione);
    }
    // Writes a work sheet with a fixed cost and its phases as pairs. In the tests below a fixed
    // cost of 5 adds 5 for each unit made, and the pair {1, 4} adds 4 for each unit.
    void scheda(const QString &codice, double fisso, const QList<std::pair<double, double>> &fasi)
    {
        scriviScheda(db, codice, fisso, fasi);
    }
    // The company values semi-finished items not opened from their own bills.
    void sommaComponenti()
    {
        // A row is added when the table has none. The UPDATE that follows covers both cases, so a
        // row already there with another value is switched on too.
        if (leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\"")).toLongLong() == 0)
            scriviRiga(db, QStringLiteral("Tabella Azienda"), {{QStringLiteral("ValorizzaSommaComp"), 1}});
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"ValorizzaSommaComp\" = 1")));
    }
    // Reads the rows again at each call, so it shows what the last valuation stored. It returns
    // the first row of the component and therefore suits explosions where that component appears
    // once. With no match it records a failure and returns an empty row, whose missing values the
    // callers read as -1.
    RigaEsplosa riga(clsDistinteBasi &m, const QString &componente, qint32 id = 1)
    {
        for (const auto &r : m.RigheEsplosione(PC, id).valore)
            if (r.componente == componente)
                return r;
        ADD_FAILURE() << componente.toStdString();
        return {};
    }
};

TEST_P(ValorizzazioneDistinte, EsempioConRicarichiESchede)
{
    // A (global mark-up 10, sheet cost 5) for 2: B (kind S, global 20, 2 per A), X (3, 1 per A);
    // B holds Y (1, 3 per B).
    articolo(QStringLiteral("X"), 3);
    articolo(QStringLiteral("Y"), 1);
    scheda(QStringLiteral("SA"), 5, {{0, 0}});
    scriviDistinta(db,
                   QStringLiteral("A"),
                   {{QStringLiteral("B"), 2}, {QStringLiteral("X"), 1}},
                   10,
                   QStringLiteral("SA"));
    scriviDistinta(db, QStringLiteral("B"), {{QStringLiteral("Y"), 3}}, 20);
    clsDistinteBasi m(db);
    // The last argument turns the mark-ups on; the valuation below takes the same choice as its
    // own last argument.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 2, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    const auto a = riga(m, QStringLiteral("A")), b = riga(m, QStringLiteral("B"));
    // X is 2 x 1 x 3 = 6. As an item without a bill it has 0 for components and no work value at
    // all.
    EXPECT_NEAR(riga(m, QStringLiteral("X")).valore.value_or(-1), 6, 1e-9);
    EXPECT_NEAR(riga(m, QStringLiteral("X")).valoreComponenti.value_or(-1), 0, 1e-9);
    EXPECT_FALSE(riga(m, QStringLiteral("X")).valoreLavorazioni.has_value());
    // Y is 2 of A x 2 of B x 3 pieces at 1 = 12.
    EXPECT_NEAR(riga(m, QStringLiteral("Y")).valore.value_or(-1), 12, 1e-9);
    // The 12 of Y with B's mark-up of 20 per cent is 14.4. B has a bill but no sheet, so its work
    // value is 0 and not missing as for X.
    EXPECT_NEAR(b.valoreComponenti.value_or(-1), 14.4, 1e-9);
    EXPECT_NEAR(b.valoreLavorazioni.value_or(-1), 0, 1e-9);
    EXPECT_NEAR(b.valore.value_or(-1), 14.4, 1e-9);
    // Components of A are (14.4 + 6) x 1.10 = 22.44. Its sheet gives 5 x 2 = 10, and the mark-up
    // applies to work as well, hence 11; together 33.44.
    EXPECT_NEAR(a.valoreComponenti.value_or(-1), 22.44, 1e-9);
    EXPECT_NEAR(a.valoreLavorazioni.value_or(-1), 11, 1e-9);
    EXPECT_NEAR(a.valore.value_or(-1), 33.44, 1e-9);
    EXPECT_NEAR(m.GetValorePadre(PC, 1, QStringLiteral("A")).valore, 33.44, 1e-9);
    // Valuing again gives the same values.
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    EXPECT_NEAR(m.GetValorePadre(PC, 1, QStringLiteral("A")).valore, 33.44, 1e-9);
    // Without work costs: no work value written, none in the totals.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 2, {}, {}, 2, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 2, false, false, false, true).fatto());
    EXPECT_FALSE(riga(m, QStringLiteral("A"), 2).valoreLavorazioni.has_value());
    EXPECT_NEAR(m.GetValorePadre(PC, 2, QStringLiteral("A")).valore, 22.44, 1e-9);
}

TEST_P(ValorizzazioneDistinte, ValoriUnitariPerTipo)
{
    // U0 has a standard price but no last price. F0 and F1 have the same supplier amount, but F1
    // alone has a supplier, so the pair shows that the amount by itself is not enough.
    articolo(QStringLiteral("U0"), 7, 0);
    articolo(QStringLiteral("F0"), 0, 0, {}, 50);
    articolo(QStringLiteral("F1"), 0, 0, QStringLiteral("000001"), 50);
    articolo(QStringLiteral("M1"), 0);
    articolo(QStringLiteral("TERZO"), 0);
    // The average is opening stock plus loads: (100 + 80) / (10 + 5 + 5) = 9. The other loads
    // count in the quantity although they bring no value; leaving them out would give 12.
    scriviRiga(db,
               QStringLiteral("Contabile Articoli"),
               {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                {QStringLiteral("Codice Articolo"), QStringLiteral("M1")},
                {QStringLiteral("Lotto"), QString(QLatin1String(""))},
                {QStringLiteral("Quantità Giacenza Iniziale"), 10},
                {QStringLiteral("Valore Giacenza Iniziale"), 100},
                {QStringLiteral("Quantità Carichi"), 5},
                {QStringLiteral("Valore Carichi"), 80},
                {QStringLiteral("Quantità altri Carichi"), 5}});
    // 1 / 3 is expected as 0.3333, that is, rounded to four decimals. EXPECT_DOUBLE_EQ would not
    // accept the unrounded quotient.
    scriviRiga(db,
               QStringLiteral("Contabile Articoli"),
               {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                {QStringLiteral("Codice Articolo"), QStringLiteral("TERZO")},
                {QStringLiteral("Lotto"), QString(QLatin1String(""))},
                {QStringLiteral("Quantità Carichi"), 3},
                {QStringLiteral("Valore Carichi"), 1}});
    // The discounts follow one another: 100 less 10 per cent is 90, and 90 less 5 per cent is
    // 85.5. Added together they would give 85.
    scriviRiga(db,
               QStringLiteral("Prezzi Di Listino"),
               {{QStringLiteral("Codice Articolo"), QStringLiteral("F0")},
                {QStringLiteral("Numero Listino"), QStringLiteral("02")},
                {QStringLiteral("prezzo"), 100},
                {QStringLiteral("Sconto 1"), 10},
                {QStringLiteral("Sconto 2"), 5}});
    // The name goes into the failure trace, so the failing case can be found. standardSeZero asks
    // for the standard price when the chosen kind gives 0, as U0 shows with 0 and 7.
    struct Caso
    {
        const char *nome;
        QString codice, tipo;
        bool standardSeZero;
        double atteso;
    };
    // A price that is not found gives 0 with a successful result, not a failure. Kind M on U0,
    // which has no stock row, gives 0 too, and the fallback cannot help an item that does not
    // exist.
    const QList<Caso> casi{
        {"U senza ripiego", QStringLiteral("U0"), QStringLiteral("U"), false, 0},
        {"U con ripiego", QStringLiteral("U0"), QStringLiteral("U"), true, 7},
        {"F senza fornitore", QStringLiteral("F0"), QStringLiteral("F"), false, 0},
        {"F con fornitore", QStringLiteral("F1"), QStringLiteral("F"), false, 50},
        {"M", QStringLiteral("M1"), QStringLiteral("M"), false, 9},
        {"M senza quantità", QStringLiteral("U0"), QStringLiteral("M"), false, 0},
        {"un terzo", QStringLiteral("TERZO"), QStringLiteral("M"), false, 0.3333},
        {"listino", QStringLiteral("F0"), QStringLiteral("02"), false, 85.5},
        {"listino senza prezzo", QStringLiteral("F1"), QStringLiteral("02"), false, 0},
        {"S", QStringLiteral("U0"), QStringLiteral("S"), false, 7},
        {"articolo mancante", QStringLiteral("NESSUNO"), QStringLiteral("S"), true, 0},
    };
    clsDistinteBasi m(db);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // With "*" in both places neither deposit nor lot restricts the average.
        const auto v = m.GetValoreComponenteDistinta(c.codice,
                                                     c.tipo,
                                                     QStringLiteral("*"),
                                                     QStringLiteral("*"),
                                                     c.standardSeZero);
        ASSERT_TRUE(v.fatto());
        EXPECT_DOUBLE_EQ(v.valore, c.atteso);
    }
    // One deposit, or "*" as a deposit with a lot, matched as written.
    EXPECT_DOUBLE_EQ(m.GetValoreComponenteDistinta(QStringLiteral("M1"),
                                                   QStringLiteral("M"),
                                                   QStringLiteral("000001"),
                                                   {},
                                                   false)
                         .valore,
                     9);
    EXPECT_DOUBLE_EQ(m.GetValoreComponenteDistinta(QStringLiteral("M1"),
                                                   QStringLiteral("M"),
                                                   QStringLiteral("*"),
                                                   QStringLiteral("L1"),
                                                   false)
                         .valore,
                     0);

    // A row of mark-up 25, quantity 4 and unit value 2.5 is worth 12.5.
    articolo(QStringLiteral("C25"), 2.5);
    scriviDistinta(db, QStringLiteral("P25"), {{QStringLiteral("C25"), 4, 25}});
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P25"), 1, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, false, true).fatto());
    EXPECT_NEAR(riga(m, QStringLiteral("C25")).valore.value_or(-1), 12.5, 1e-9);
}

TEST_P(ValorizzazioneDistinte, SemilavoratoDallaSuaDistintaERadiceSenzaDistinta)
{
    articolo(QStringLiteral("V"), 2);
    articolo(QStringLiteral("SL"), 100);
    scheda(QStringLiteral("SS"), 0, {{1, 4}});
    // SL (row mark-up 50, "solo articolo") is worth, from its own bill, 2 x 2 + 4 of work.
    scriviDistinta(db, QStringLiteral("SL"), {{QStringLiteral("V"), 2}}, 0, QStringLiteral("SS"));
    // Kind N keeps the explosion from opening SL, so the SL row needs a value of its own: a price,
    // or the total of its bill.
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("SL"), 3, 50, QStringLiteral("N")}});
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 1, {}, {}, 1, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    // Before the company setting is turned on SL takes its standard price, 3 x 100 x 1.5 = 450,
    // and its bill is not used.
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valore.value_or(-1), 3 * 100 * 1.5, 1e-9);
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valoreLavorazioni.value_or(-1), 0, 1e-9);
    sommaComponenti();
    // The same rows are valued again by the same object, so the setting has to be read at
    // valuation time and not kept from the first run. SL is now 3 x 8 = 24: the row's mark-up of
    // 50 per cent is not added to a value taken from its own bill.
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, true).fatto());
    EXPECT_NEAR(riga(m, QStringLiteral("SL")).valore.value_or(-1), 3 * 8, 1e-9);
    clsValSemilavorati s(db);
    // Asked for directly, 2 of SL are worth 2 x 8 = 16, the same unit value as inside P.
    EXPECT_NEAR(s.GetValoreSemilavorato(PC, QStringLiteral("SL"), 2, QStringLiteral("S"), false, true, true).valore,
                16,
                1e-9);

    // An item without a bill: its own value is looked up with the root's empty kind, no price.
    articolo(QStringLiteral("W"), 9, 9, {}, 0, true);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("W"), 5, {}, {}, 2, false, true).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 2, true, false, true, true).fatto());
    // W has 9 as both standard and last price, so 0 shows that neither was used for the root.
    EXPECT_EQ(m.GetValorePadre(PC, 2, QStringLiteral("W")).valore, 0);
}

TEST_P(ValorizzazioneDistinte, UnCicloNelSemilavoratoNonLasciaRighe)
{
    articolo(QStringLiteral("V"), 2);
    scriviDistinta(db, QStringLiteral("SL"), {QStringLiteral("S2")});
    scriviDistinta(db, QStringLiteral("S2"), {QStringLiteral("SL")});
    // SL is of kind N, so exploding P does not enter the loop between SL and S2 and succeeds. The
    // loop is met later, when the company setting makes the valuation open the bill of SL.
    scriviDistinta(db,
                   QStringLiteral("P"),
                   {{QStringLiteral("SL"), 1, 0, QStringLiteral("N")}, {QStringLiteral("V"), 1}});
    sommaComponenti();
    clsDistinteBasi m(db);
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 1, {}, {}, 1, false, false).fatto());
    const auto e = m.ValorizzazioneDistinta(PC, 1, false, false, false, false);
    EXPECT_EQ(e.stato, EsitoDistinte::Stato::Fallito);
    EXPECT_TRUE(e.motivo.contains(QStringLiteral("SL > S2 > SL"))) << e.motivo.toStdString();
    // The failed valuation removes the whole explosion, the good row of V included, so a caller
    // cannot take a partly valued list for a finished one.
    EXPECT_TRUE(m.RigheEsplosione(PC, 1).valore.isEmpty());
}

TEST_P(ValorizzazioneDistinte, StampaValorizzataPerPosizioneEInterruzione)
{
    // V costs 1 as standard and 3 from its supplier, so the totals show which kind was used. D1
    // and D2 have prices of their own, which must not enter the totals because both have a bill.
    articolo(QStringLiteral("D1"), 4, 0, QStringLiteral("000001"), 6);
    articolo(QStringLiteral("D2"), 5);
    articolo(QStringLiteral("V"), 1, 0, QStringLiteral("000001"), 3);
    scriviDistinta(db, QStringLiteral("D2"), {{QStringLiteral("V"), 2}});
    scriviDistinta(db, QStringLiteral("D1"), {{QStringLiteral("V"), 1}});
    scriviDistinta(db, QStringLiteral("NOART"), {{QStringLiteral("V"), 1}}); // no item: not selected
    clsDistinteBasi m(db);
    QStringList avanzamento;
    // The callback gets a message for each bill and an empty one at the end. Returning true lets
    // the work go on.
    m.impostaAvanzamento([&](const QString &t) {
        avanzamento << t;
        return true;
    });
    ASSERT_TRUE(
        m.MakeStampaValorizzata(PC, {}, {}, {}, {}, QStringLiteral("4"), QStringLiteral("0"), false, false, false, false)
            .fatto());
    EXPECT_EQ(avanzamento,
              (QStringList{QStringLiteral("Esplosione distinta: D1"),
                           QStringLiteral("Esplosione distinta: D2"),
                           QString()}));
    // The bills are numbered in order, D1 as explosion 1 and D2 as 2. Kind "4" stands for F, so V
    // counts 3: 1 x 3 for D1 and 2 x 3 for D2.
    EXPECT_EQ(m.GetValorePadre(PC, 1, QStringLiteral("D1")).valore, 3);
    EXPECT_EQ(m.GetValorePadre(PC, 2, QStringLiteral("D2")).valore, 6);
    EXPECT_EQ(riga(m, QStringLiteral("V"), 2).tipoValorizzazione.value_or(QString()), QStringLiteral("F"));
    ASSERT_TRUE(
        m.MakeStampaValorizzata(PC, QStringLiteral("D2"), {}, {}, {}, QStringLiteral("0"), {}, false, false, false, false)
            .fatto());
    // Starting from D2 leaves one bill, which takes number 1. Kind "0" is the standard price,
    // hence 2 x 1 = 2. Number 2 must be empty, or rows of the earlier run would be printed with
    // this one.
    EXPECT_EQ(m.GetValorePadre(PC, 1, QStringLiteral("D2")).valore, 2);
    EXPECT_TRUE(m.RigheEsplosione(PC, 2).valore.isEmpty());

    // Says stop at D2, when D1 has already been announced. The interruption has to take back the
    // rows of D1 too, as the empty explosion 1 shows.
    m.impostaAvanzamento([](const QString &t) { return !t.endsWith(QLatin1String("D2")); });
    EXPECT_EQ(m.MakeStampaValorizzata(PC, {}, {}, {}, {}, {}, {}, false, false, false, false).stato,
              EsitoDistinte::Stato::Annullato);
    EXPECT_TRUE(m.RigheEsplosione(PC, 1).valore.isEmpty());
}

// googletest pairs tests and instantiations when it registers them at start-up, so the test of
// this fixture that comes after this line is run as well.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ValorizzazioneDistinte);

// A semi-finished item valued from its own bill is valued over all of its tree, also when one of
// its sub-assemblies is a row of the same explosion (its bill read already, the bills below not).
TEST_P(ValorizzazioneDistinte, SemilavoratoDallaSuaDistintaSuTuttoLAlbero)
{
    // A = B (solo articolo) + C (solo articolo), C = B, B = D, D = 2 X; X costs 1, D 100.
    articolo(QStringLiteral("X"), 1);
    // The 100 would show a valuation that stops too early: if D were taken at its price, B would
    // be worth 100 and not 2.
    articolo(QStringLiteral("D"), 100);
    for (const char *c : {"A", "B", "C"})
        articolo(QString::fromLatin1(c), 0);
    // Both rows are of kind N, so the explosion of A ends at B and C and the valuation has to open
    // their bills.
    scriviDistinta(db,
                   QStringLiteral("A"),
                   {{QStringLiteral("B"), 1, 0, QStringLiteral("N")}, {QStringLiteral("C"), 1, 0, QStringLiteral("N")}});
    scriviDistinta(db, QStringLiteral("C"), QStringList{QStringLiteral("B")});
    scriviDistinta(db, QStringLiteral("B"), QStringList{QStringLiteral("D")});
    scriviDistinta(db, QStringLiteral("D"), {{QStringLiteral("X"), 2}});
    sommaComponenti();
    {
        clsDistinteBasi m(db);
        ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("A"), 1, {}, {}, 1, false, false).fatto());
        ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, false).fatto());
        // B goes down through D to 2 X and is worth 2. C goes through B and must reach the same 2
        // X, which makes A worth 4.
        EXPECT_NEAR(riga(m, QStringLiteral("B")).valore.value_or(-1), 2, 1e-9);
        EXPECT_NEAR(riga(m, QStringLiteral("C")).valore.value_or(-1), 2, 1e-9);
        EXPECT_NEAR(m.GetValorePadre(PC, 1, QStringLiteral("A")).valore, 4, 1e-9);
    }
    // A new object, so the in-memory run reads the bills for itself and owes nothing to the run
    // above.
    clsDistinteBasi m(db);
    const auto r = m.EsplosioneValorizzataInMemoria(QStringLiteral("A"), 1, {}, {}, 1, false, false, true, false);
    ASSERT_TRUE(r.fatto());
    ASSERT_FALSE(r.valore.isEmpty());
    // The root is the first row of the list, so its value is the total.
    EXPECT_NEAR(r.valore.first().valore.value_or(-1), 4, 1e-9);
}

// Random bills valued through the work table and in memory: the two agree row by row, and so do
// their cut lists; with
// semi-finished items valued from their own bills and no mark-ups or sheets the root is worth
// its leaves, every path of the stored bills followed down to items without a bill.
class ValorizzazioneCasuale : public ValorizzazioneDistinte
{
protected:
    static constexpr int Articoli = 20;
    // Two digits with a leading zero, so Q02 sorts before Q10 and the order of the codes is that
    // of the indexes.
    static QString codice(int i) { return QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')); }

    QMap<QString, double> costi;
    // Record of the bills that genera stores, kept so that foglie can work out the expected value
    // without the database. A bill may name the same component twice, so its rows are a list and
    // not a map by component.
    QMap<QString, QList<std::pair<QString, double>>> distinte;

    // Fills the database and both maps from one seed. The maps must be empty at the start, because
    // rows are appended to distinte and those of an earlier seed would be counted again.
    void genera(quint32 seme)
    {
        QRandomGenerator g(seme);
        // "Solo articolo" often: the rows the valuation opens from their own bills.
        const QStringList scarichi{QStringLiteral("S"),
                                   QStringLiteral("N"),
                                   QStringLiteral("N"),
                                   QStringLiteral("0"),
                                   QString(QLatin1String(""))};
        for (int i = 0; i < Articoli; ++i) {
            // Costs are multiples of a quarter and quantities of a half, which a double holds
            // exactly, so rounding does not come from this data.
            const double costo = g.bounded(40) * 0.25;
            costi.insert(codice(i), costo);
            articolo(codice(i), costo);
            // Items 0, 4, 8 and so on get a sheet. The bill written below names its sheet by the
            // same test on i, so the two conditions must stay equal.
            if (i % 4 == 0)
                scheda(QStringLiteral("SK%1").arg(i), g.bounded(4), {{1 + g.bounded(3), 0.5 * g.bounded(5)}});
        }
        // The last three items get no bill, so each tree has a bottom. Of the others about one in
        // five is skipped and becomes a leaf as well.
        for (int i = 0; i < Articoli - 3; ++i) {
            if (g.bounded(5) == 0)
                continue;
            QList<RigaProva> righe;
            const int n = 1 + g.bounded(3);
            for (int k = 0; k < n; ++k) {
                // Components come from higher indexes: for i = 16 the draw gives 17 to 19. This
                // rules out cycles, and the recursion in foglie needs it to end.
                const int c = i + 1 + g.bounded(Articoli - i - 1);
                RigaProva r{codice(c), (1 + g.bounded(6)) * 0.5, double(g.bounded(3) * 10)};
                r.tipoScarico = scarichi.at(g.bounded(int(scarichi.size())));
                righe << r;
                // Kind and mark-up are not recorded, because foglie is compared with a valuation
                // without mark-ups in which rows of kind N are opened too.
                distinte[codice(i)] << std::pair{codice(c), r.quantita};
            }
            scriviDistinta(db,
                           codice(i),
                           righe,
                           g.bounded(3) * 5,
                           i % 4 == 0 ? QStringLiteral("SK%1").arg(i) : QString());
        }
    }

    // Value of q pieces followed down to the leaves. An item without a bill is worth q times its
    // cost; otherwise the rows are summed with q multiplied at each level. A component on two rows
    // or under two parents counts each time it is reached.
    double foglie(const QString &codice, double q) const
    {
        const auto d = distinte.constFind(codice);
        if (d == distinte.cend())
            return q * costi.value(codice);
        double v = 0;
        for (const auto &[c, x] : d.value())
            v += foglie(c, q * x);
        return v;
    }
};

TEST_P(ValorizzazioneCasuale, TabellaEMemoriaConcordano)
{
    // Set once, since the clean-up in the loop does not touch the company table. Without it rows
    // of kind N would be valued at the item's price and the sum over the leaves would not match.
    sommaComponenti();
    int confronti = 0;
    for (const quint32 seme : {5u, 93u, 1207u, 31u, 777u, 1u, 2u, 3u, 4u, 6u}) {
        SCOPED_TRACE(seme);
        // The codes repeat from seed to seed, so the tables are emptied before new data is
        // written. The maps are cleared with them to stay in step.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Distinte basi\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Schede di Lavorazione\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Centri di Lavoro\"")));
        costi.clear();
        distinte.clear();
        genera(seme);
        // Roots are taken from the low indexes, which have the most items available below them.
        for (int i = 0; i < 8; ++i) {
            const QString radice = codice(i);
            SCOPED_TRACE(radice.toStdString());
            // No mark-ups, no sheets: the leaves.
            {
                clsDistinteBasi m(db);
                ASSERT_TRUE(m.EsplosioneDistinta(PC, radice, 2, {}, {}, 1, false, false).fatto());
                ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, false, false).fatto());
                // A root without a bill is worth 0, as W is above, while foglie would give twice
                // its cost. The tolerance grows with the expected value and does not go below
                // 1e-9.
                const double atteso = distinte.contains(radice) ? foglie(radice, 2) : 0;
                EXPECT_NEAR(m.GetValorePadre(PC, 1, radice).valore, atteso, 1e-9 * (1 + atteso));
            }
            struct Opzioni
            {
                QString tv, ts;
                bool semilavorati, lavorazioni, ricarichi;
            };
            // Four mixes of kinds and switches. The table run takes the mark-up choice twice, in
            // the explosion and in the valuation, and both must get the same value to match the
            // single argument of the in-memory call.
            for (const Opzioni &o : {Opzioni{{}, {}, false, true, true},
                                     Opzioni{QStringLiteral("S"), {}, true, true, false},
                                     Opzioni{{}, QStringLiteral("N"), false, true, true},
                                     Opzioni{{}, QStringLiteral("0"), true, false, true}}) {
                clsDistinteBasi tabella(db);
                ASSERT_TRUE(tabella.EsplosioneDistinta(PC, radice, 3, o.tv, o.ts, 1, false, o.ricarichi).fatto());
                ASSERT_TRUE(
                    tabella.ValorizzazioneDistinta(PC, 1, o.semilavorati, false, o.lavorazioni, o.ricarichi).fatto());
                const auto scritte = tabella.RigheEsplosione(PC, 1).valore;
                // A second object, so neither way can use bills that the other has read.
                clsDistinteBasi memoria(db);
                const auto lette = memoria.EsplosioneValorizzataInMemoria(radice,
                                                                          3,
                                                                          o.tv,
                                                                          o.ts,
                                                                          1,
                                                                          o.semilavorati,
                                                                          false,
                                                                          o.lavorazioni,
                                                                          o.ricarichi);
                ASSERT_TRUE(lette.fatto());
                // Rows are compared by position, so the sizes must agree before at(k) is used on
                // both lists. The two ways must also list the rows in the same order, which the
                // check on componente confirms before any value is compared.
                ASSERT_EQ(scritte.size(), lette.valore.size());
                for (qsizetype k = 0; k < scritte.size(); ++k) {
                    const RigaEsplosa &a = scritte.at(k), &b = lette.valore.at(k);
                    SCOPED_TRACE(a.componente.toStdString());
                    ASSERT_EQ(a.componente, b.componente);
                    // A missing value equals just another missing one; missing against 0 is a
                    // difference. Testing x before the dereference keeps two missing values from
                    // being read.
                    const auto uguali = [](std::optional<double> x, std::optional<double> y) {
                        return x.has_value() == y.has_value() && (!x || std::abs(*x - *y) <= 1e-9 * (1 + std::abs(*x)));
                    };
                    EXPECT_TRUE(uguali(a.valore, b.valore)) << a.valore.value_or(-1) << " " << b.valore.value_or(-1);
                    EXPECT_TRUE(uguali(a.valoreComponenti, b.valoreComponenti));
                    EXPECT_TRUE(uguali(a.valoreLavorazioni, b.valoreLavorazioni));
                    ++confronti;
                }
                // The cut list of the work table and the one made in memory.
                const auto taglio = tabella.GetDistintaTaglio(PC, 1);
                ASSERT_TRUE(taglio.fatto());
                // Made from the in-memory rows alone, while the other list comes from the work
                // table. A difference in grouping or order shows here even when the exploded rows
                // agree.
                const auto inMemoria = clsDistinteBasi::DistintaTaglio(lette.valore);
                ASSERT_EQ(taglio.valore.size(), inMemoria.size());
                for (qsizetype k = 0; k < inMemoria.size(); ++k) {
                    const RigaTaglio &a = taglio.valore.at(k), &b = inMemoria.at(k);
                    EXPECT_EQ(a.componente + a.tipoComponente + a.tipoScarico,
                              b.componente + b.tipoComponente + b.tipoScarico);
                    EXPECT_NEAR(a.qta, b.qta, 1e-9 * (1 + std::abs(a.qta)));
                    EXPECT_NEAR(a.mediaDiValore, b.mediaDiValore, 1e-9 * (1 + std::abs(a.mediaDiValore)));
                }
            }
        }
    }
    // Guards against a run that compares next to nothing, for example if the explosions came back
    // empty on both sides.
    EXPECT_GT(confronti, 200);
}

// A derived fixture is a suite of its own for googletest: it needs its own registration, and the
// tests of the base fixture are not repeated under it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ValorizzazioneCasuale);

} // namespace
