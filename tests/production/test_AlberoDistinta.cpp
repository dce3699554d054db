#include "production/AlberoDistinta.h"

#include "production/DatiDistinte.h"

namespace {

class AlberoDistinte : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // P: S1 x3 (its bill: C2 x2, C3 x0.5 on list 01) and C1 x2 at its last cost.
        scriviDistinta(db,
                       QStringLiteral("P"),
                       {{QStringLiteral("S1"), 3},
                        {QStringLiteral("C1"), 2, 0, QStringLiteral("S"), QStringLiteral("U")}});
        scriviDistinta(db,
                       QStringLiteral("S1"),
                       {{QStringLiteral("C2"), 2},
                        {QStringLiteral("C3"), 0.5, 0, QStringLiteral("S"), QStringLiteral("01")}});
        scriviArticolo(db, QStringLiteral("P"), 999);
        scriviArticolo(db, QStringLiteral("S1"), 100);
        scriviArticolo(db, QStringLiteral("C1"), 1, 4);
        scriviArticolo(db, QStringLiteral("C2"), 1.5);
        scriviArticolo(db, QStringLiteral("C3"), 2);
        scriviRiga(db,
                   QStringLiteral("Prezzi Di Listino"),
                   {{QStringLiteral("Codice Articolo"), QStringLiteral("C3")},
                    {QStringLiteral("Numero Listino"), QStringLiteral("01")},
                    {QStringLiteral("prezzo"), 10}});
    }
    // Each node as "level code quantity unit-value type", in tree order.
    static QStringList righe(const AlberoDistinta &a)
    {
        QStringList l;
        for (const NodoDistinta &n : a.nodi())
            l << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(n.livello)
                     .arg(n.codice)
                     .arg(n.quantita)
                     .arg(n.prezzoUnitario.toDouble())
                     .arg(n.tipoComponente);
        return l;
    }
};

// Quantities multiply down the levels (3 x 2 = 6), every node valued by its row's kind or by
// the kind forced on the view, and the values rolled up: a semi-finished item left closed by
// "Solo articolo" counts its quantity by its own cost.
TEST_P(AlberoDistinte, QuantitaValoriERiepilogo)
{
    struct Caso
    {
        const char *nome;
        QString valorizzazione, scarico;
        QStringList nodi;
        double valore;
    };
    const Caso casi[] = {
        // C2 6 x 1.5 = 9, C3 1.5 x 10 = 15: S1 24; C1 2 x 4 = 8: P 32.
        {"invariato", {}, {}, {"0 P 1 32 S", "1 S1 3 24 S", "2 C2 6 1.5 C", "2 C3 1.5 10 C", "1 C1 2 4 C"}, 32},
        // C2 9, C3 1.5 x 2 = 3: S1 12; C1 2 x 1 = 2: P 14.
        {"costo standard",
         QStringLiteral("S"),
         {},
         {"0 P 1 14 S", "1 S1 3 12 S", "2 C2 6 1.5 C", "2 C3 1.5 2 C", "1 C1 2 1 C"},
         14},
        // S1 closed: 3 x 100 = 300; C1 8: P 308.
        {"solo articolo", {}, QStringLiteral("N"), {"0 P 1 308 S", "1 S1 3 100 S", "1 C1 2 4 C"}, 308},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        AlberoDistinta a(db);
        ASSERT_TRUE(a.costruisci(QStringLiteral("p"), c.valorizzazione, c.scarico)) << a.errore().toStdString();
        EXPECT_EQ(righe(a), c.nodi);
        EXPECT_EQ(a.valore().toDouble(), c.valore);
    }
    AlberoDistinta a(db);
    ASSERT_TRUE(a.costruisci(QStringLiteral("P")));
    EXPECT_EQ(AlberoDistinta::etichetta(a.nodi().at(0)), QStringLiteral("P - "));
    // The semi-finished node's total is its rolled-up value, not that times its quantity again.
    EXPECT_EQ(a.proprieta(1, 2),
              (QList<QPair<QString, QString>>{{"Livel. - Rigo", "1 - 1"},
                                              {"Codice", "S1"},
                                              {"Descrizione", ""},
                                              {"Descrizione 2", ""},
                                              {"U.M.", ""},
                                              {"Quantità", "3"},
                                              {"Costo un. M.P.", "24,00"},
                                              {"Costo un.lavor.", "0,00"},
                                              {"Valore unit.", "24,00"},
                                              {"Valore tot.", "24,00"}}));
    EXPECT_EQ(a.proprieta(3, 2).last(), (QPair<QString, QString>{"Valore tot.", "15,00"}));
}

// A code with no bill is one plain node valued by the chosen kind ("Invariato": no list, 0); a
// component used twice gives two nodes; an unknown item is still a node; "M" is the first stock
// record's average cost.
TEST_P(AlberoDistinte, NodiSingoliDoppiEArticoliMancanti)
{
    AlberoDistinta a(db);
    ASSERT_TRUE(a.costruisci(QStringLiteral("C1"), QStringLiteral("U")));
    EXPECT_EQ(righe(a), QStringList{"0 C1 1 4 C"});
    ASSERT_TRUE(a.costruisci(QStringLiteral("C1")));
    EXPECT_EQ(a.valore().toDouble(), 0);

    scriviDistinta(db,
                   QStringLiteral("D"),
                   {{QStringLiteral("C2"), 1, 0, QStringLiteral("S"), QStringLiteral("M")},
                    {QStringLiteral("ZZ"), 5},
                    {QStringLiteral("C2"), 2, 0, QStringLiteral("S"), QStringLiteral("M")}});
    for (const auto &[deposito, q, v] : {std::tuple{"000001", 4.0, 10.0}, std::tuple{"000002", 1.0, 50.0}})
        scriviRiga(db,
                   QStringLiteral("Contabile Articoli"),
                   {{QStringLiteral("Deposito"), QString::fromLatin1(deposito)},
                    {QStringLiteral("Codice Articolo"), QStringLiteral("C2")},
                    {QStringLiteral("Lotto"), QString(QLatin1String(""))},
                    {QStringLiteral("Quantità Carichi"), q},
                    {QStringLiteral("Valore Carichi"), v}});
    ASSERT_TRUE(a.costruisci(QStringLiteral("D")));
    // 10 / 4 = 2.5 from deposit 000001: 1 x 2.5 + 2 x 2.5.
    EXPECT_EQ(righe(a), (QStringList{"0 D 1 7.5 S", "1 C2 1 2.5 C", "1 ZZ 5 0 C", "1 C2 2 2.5 C"}));
    EXPECT_TRUE(a.nodi().at(2).nonCodificato);
    EXPECT_EQ(a.nodi().at(2).descrizione, QStringLiteral("Articolo non codificato..."));
    EXPECT_EQ(a.nodi().at(2).unita, QStringLiteral("NR"));
}

// A bill that contains itself in stored data stops the walk with the path; the nodes read up to
// there stay.
TEST_P(AlberoDistinte, CicloNeiDatiFermaIlPercorso)
{
    scriviDistinta(db, QStringLiteral("X"), {QStringLiteral("C1"), QStringLiteral("Y")});
    scriviDistinta(db, QStringLiteral("Y"), {QStringLiteral("X")});
    AlberoDistinta a(db);
    EXPECT_FALSE(a.costruisci(QStringLiteral("X")));
    EXPECT_EQ(a.errore(), QStringLiteral("Ciclo nelle distinte basi: X > Y > X."));
    EXPECT_EQ(righe(a), (QStringList{"0 X 1 1 S", "1 C1 1 1 C", "1 Y 1 0 S", "2 X 1 0 S"}));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(AlberoDistinte);

} // namespace
