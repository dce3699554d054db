#include "ProvaChiusura.h"

#include "core/db/ControlloIstruzioni.h"
#include "warehouse/Inventario.h"
#include "core/Formattazione.h"

#include <QRandomGenerator>

namespace {

class InventarioTest : public ProvaChiusura
{
protected:
    void SetUp() override
    {
        ProvaChiusura::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *a : {"A", "B", "C"})
            articolo(QString::fromLatin1(a));
        esegui(
            QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Costo Standard\" = 9, \"Ultimo costo acquisto\" = 12, "
                           "\"Penultimo costo acquisto\" = 11"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Obsoleto\" = 1 WHERE \"Codice Articolo\" = 'B'"));
        esegui(QStringLiteral(
            "UPDATE \"Anagrafica Articoli\" SET \"Flag su inventario\" = '0' WHERE \"Codice Articolo\" = 'C'"));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 10, 100, QDate(2024, 1, 10));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 5, 60, QDate(2024, 2, 10), QStringLiteral("000002"));
        movimento(QStringLiteral("002"), QStringLiteral("A"), 3, 0, QDate(2024, 3, 10));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 4, 40, QDate(2024, 3, 12), QStringLiteral("000003"));
        movimento(QStringLiteral("001"), QStringLiteral("B"), 2, 10, QDate(2024, 3, 1));
        movimento(QStringLiteral("002"), QStringLiteral("B"), 2, 0, QDate(2024, 3, 2));
        movimento(QStringLiteral("001"), QStringLiteral("C"), 1, 5, QDate(2024, 3, 1));
        // After the inventory date: not counted.
        movimento(QStringLiteral("001"), QStringLiteral("A"), 7, 700, QDate(2024, 7, 1));
    }
    // Each row as deposit/item/quantity/unit value/total value/note (numbers to ten digits).
    QStringList righeInventario()
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Elaborazioni Inventario\" WHERE \"ClientName\" = 'P1' "
                                            "ORDER BY \"Progressivo\""),
                             {}));
        const auto n = [&](const char *c) { return QString::number(q.numero(QString::fromUtf8(c)), 'g', 10); };
        while (q.next())
            r << QStringList{q.testo(QStringLiteral("Deposito")),
                             q.testo(QStringLiteral("Codice Articolo")),
                             n("Quantita"),
                             n("ValoreUnitario"),
                             n("ValoreTotale"),
                             q.testo(QStringLiteral("Note")).trimmed()}
                     .join(u'/');
        return r;
    }
    QStringList totali(const QString &deposito)
    {
        QStringList t;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Valore\" FROM \"Elaborazioni Inventario Totali\" WHERE "
                                            "\"ClientName\" = 'P1' AND \"Deposito\" = ? ORDER BY \"IndiceValore\""),
                             {deposito}));
        while (q.next())
            t << q.valuta(QStringLiteral("Valore")).testo(2);
        return t;
    }
};

// Summary over the own-goods deposits at 30 June: A holds 7 + 5 (the others' 4 left out),
// loaded 15 for 160; B is at 0 and C is not on the inventory.
TEST_P(InventarioTest, RiepilogatoConOgniMetodo)
{
    Inventario inv(db);
    SelezioneInventario s;
    s.data = QDate(2024, 6, 30);
    ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
    ASSERT_EQ(righeInventario(), QStringList{QStringLiteral("/A/12/10.67/128/")});
    // 12 x: 160/15, 160/15, max(12, 11), 9, LIFO from no opening stock = the year's average,
    // FIFO = the year's loads, no loads in the last month, 12.
    EXPECT_EQ(totali(QStringLiteral("000000")),
              (QStringList{"128.00", "128.00", "144.00", "108.00", "128.00", "128.00", "0.00", "144.00"}));
    EXPECT_EQ(righe(QStringLiteral(
                        "SELECT \"DesDeposito\", \"DesValore\" FROM \"Elaborazioni Inventario Totali\" WHERE "
                        "\"IndiceValore\" = 1"),
                    {QStringLiteral("DesDeposito"), QStringLiteral("DesValore")}),
              QStringList{
                  QStringLiteral("TOTALI GLOBALI/VALORE INVENTARIALE A PREZZO MEDIO DELL 'ANNO ................:")});
    EXPECT_EQ(righe(QStringLiteral("SELECT DISTINCT \"DesValore\" FROM \"Elaborazioni Inventario\""),
                    {QStringLiteral("DesValore")}),
              QStringList{QStringLiteral("VALORIZZAZIONE SCORTE A PREZZO MEDIO DI CARICO PONDERATO")});

    // The row of every method: 12 at the unit value each gives (the totals above over 12).
    const char *const righe[] = {"/A/12/10.67/128/",
                                 "/A/12/10.67/128/",
                                 "/A/12/12/144/",
                                 "/A/12/9/108/",
                                 "/A/12/10.67/128/",
                                 "/A/12/10.67/128/",
                                 "/A/12/0/0/",
                                 "/A/12/12/144/"};
    for (int metodo = 0; metodo < 8; ++metodo) {
        s.metodo = metodo;
        ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
        EXPECT_EQ(righeInventario(), QStringList{QString::fromLatin1(righe[metodo])}) << metodo;
    }

    // A second run replaces the workstation's rows; another workstation's stay.
    esegui(
        QStringLiteral("INSERT INTO \"Elaborazioni Inventario\" (\"ClientName\", \"Progressivo\", \"Codice Articolo\") "
                       "VALUES ('P2', 1, 'Z')"));
    s.metodo = 2;
    ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
    EXPECT_EQ(righeInventario(), QStringList{QStringLiteral("/A/12/12/144/")});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazioni Inventario"), QStringLiteral("\"ClientName\" = 'P2'")), 1);
}

// By deposit with standard cost: the others' deposit is left out, B's zero stock shown when
// asked with its notes (obsolete, no stock), each deposit totalled on its own.
TEST_P(InventarioTest, PerDepositoConEsistenzaZero)
{
    Inventario inv(db);
    SelezioneInventario s;
    s.data = QDate(2024, 6, 30);
    s.tipo = 1;
    s.metodo = 3;
    s.esistenzaZero = true;
    ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
    EXPECT_EQ(righeInventario(), (QStringList{"000001/A/7/9/63/", "000001/B/0/9/0/O*", "000002/A/5/9/45/"}));
    EXPECT_EQ(totali(QStringLiteral("000001")),
              (QStringList{"70.00", "70.00", "84.00", "63.00", "70.00", "70.00", "0.00", "84.00"}));
    EXPECT_EQ(totali(QStringLiteral("000002")),
              (QStringList{"60.00", "60.00", "60.00", "45.00", "60.00", "60.00", "0.00", "60.00"}));
    EXPECT_EQ(totali(QStringLiteral("000000")),
              (QStringList{"130.00", "130.00", "144.00", "108.00", "130.00", "130.00", "0.00", "144.00"}));
    EXPECT_TRUE(totali(QStringLiteral("000003")).isEmpty());

    // Others' goods too, one deposit only: its row and its totals alone.
    s.merceTerzi = true;
    s.depositoDa = s.depositoA = QStringLiteral("000003");
    ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
    EXPECT_EQ(righeInventario(), QStringList{QStringLiteral("000003/A/4/9/36/")});
    EXPECT_EQ(totali(QStringLiteral("000003")).value(0), QStringLiteral("40.00"));
}

// By deposit and lot: one row per deposit, item and lot, in deposit order, then item (by code
// or by description) and lot, whatever the order the rows were moved in; codes, lots and
// descriptions compared without case ("a2" before "D", "l05" before "L1", "alfa bis" before
// "Articolo A"), as every engine compares them. The summary sums the deposits in the same order.
TEST_P(InventarioTest, PerDepositoELotto)
{
    Sessione::corrente().azienda.MovimentaPerLotti = true; // put back by the fixture
    articolo(QStringLiteral("D"));
    articolo(QStringLiteral("a2"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = 'Alfa' WHERE \"Codice "
                          "Articolo\" = 'D'"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = 'alfa bis' WHERE "
                          "\"Codice Articolo\" = 'a2'"));
    const struct
    {
        const char *articolo, *deposito, *lotto;
        double quantita;
    } carichi[] = {{"D", "000002", "L2", 3},
                   {"D", "000001", "L1", 4},
                   {"D", "000002", "L1", 2},
                   {"D", "000001", "L0", 1},
                   {"D", "000002", "l05", 8},
                   {"a2", "000001", "L1", 6}};
    for (const auto &c : carichi)
        movimento(QStringLiteral("001"),
                  QString::fromLatin1(c.articolo),
                  c.quantita,
                  10 * c.quantita,
                  QDate(2024, 5, 2),
                  QString::fromLatin1(c.deposito),
                  QString::fromLatin1(c.lotto));
    const struct
    {
        int tipo, ordine;
        QStringList righe;
    } casi[] = {
        {1,
         0,
         {"000001/A//7",
          "000001/a2/L1/6",
          "000001/D/L0/1",
          "000001/D/L1/4",
          "000002/A//5",
          "000002/D/l05/8",
          "000002/D/L1/2",
          "000002/D/L2/3"}},
        {1,
         1,
         {"000001/D/L0/1",
          "000001/D/L1/4",
          "000001/a2/L1/6",
          "000001/A//7",
          "000002/D/l05/8",
          "000002/D/L1/2",
          "000002/D/L2/3",
          "000002/A//5"}},
        {0, 0, {"/A//12", "/a2/L1/6", "/D/L0/1", "/D/l05/8", "/D/L1/6", "/D/L2/3"}},
    };
    Inventario inv(db);
    for (const auto &c : casi) {
        SelezioneInventario s;
        s.data = QDate(2024, 6, 30);
        s.tipo = c.tipo;
        s.perLotti = true;
        s.ordine = c.ordine;
        ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
        EXPECT_EQ(righe(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", \"Quantita\" FROM "
                                       "\"Elaborazioni Inventario\" WHERE \"ClientName\" = 'P1' ORDER BY "
                                       "\"Progressivo\""),
                        {QStringLiteral("Deposito"),
                         QStringLiteral("Codice Articolo"),
                         QStringLiteral("Lotto"),
                         QStringLiteral("Quantita")}),
                  c.righe)
            << c.tipo << c.ordine;
    }
}

TEST_P(InventarioTest, UnGuastoNonCambiaNulla)
{
    Inventario inv(db);
    SelezioneInventario s;
    s.data = QDate(2024, 6, 30);
    s.tipo = 1;
    ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s)); // rows of an earlier run
    const QStringList tabelle = {QStringLiteral("Elaborazioni Inventario"),
                                 QStringLiteral("Elaborazioni Inventario Totali"),
                                 QStringLiteral("Anagrafica Articoli Bak"),
                                 QStringLiteral("Contabile Articoli Bak")};
    // The summary, and by deposit (a server's read in key order).
    for (const int tipo : {0, 1}) {
        s.tipo = tipo;
        bool riuscito = false;
        for (int n = 1; n < 400 && !riuscito; ++n) {
            const QStringList prima = fotografiaTabelle(db, tabelle);
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            riuscito = inv.MakeDatiInventario(QStringLiteral("P1"), s);
            ImpostaGuastoDiProva({});
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << "statement " << n << " tipo " << tipo;
                ASSERT_EQ(fotografiaTabelle(db, tabelle), prima) << "statement " << n << " tipo " << tipo;
            }
        }
        EXPECT_TRUE(riuscito) << tipo;
    }
}

// Random ledgers of loads and unloads: every method's global total is the sum of its deposits'
// totals, and the chosen method's total the sum of its rows.
TEST_P(InventarioTest, TotaliComeSommaDelleRighe)
{
    QRandomGenerator g(66);
    const QStringList depositi = {QStringLiteral("000001"), QStringLiteral("000002")};
    for (int i = 0; i < 6; ++i)
        articolo(QStringLiteral("R%1").arg(i));
    for (int i = 0; i < 60; ++i) {
        const QString a = QStringLiteral("R%1").arg(g.bounded(6));
        const bool carico = g.bounded(3) != 0;
        movimento(carico ? QStringLiteral("001") : QStringLiteral("002"),
                  a,
                  1 + g.bounded(20),
                  carico ? g.bounded(10000) / 100.0 : 0,
                  QDate(2024, 1, 1).addDays(g.bounded(150)),
                  depositi.at(g.bounded(2)));
    }
    Inventario inv(db);
    for (int metodo = 0; metodo < 8; ++metodo) {
        SelezioneInventario s;
        s.data = QDate(2024, 5, 15);
        s.tipo = 1;
        s.metodo = metodo;
        s.esistenzaZero = s.esistenzaNegativa = true;
        ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s));
        for (const QString &d : QStringList{QStringLiteral("000001"), QStringLiteral("000002")}) {
            Query q(db);
            ASSERT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"ValoreTotale\") FROM \"Elaborazioni Inventario\" WHERE "
                                                "\"ClientName\" = 'P1' AND \"Deposito\" = ?"),
                                 {d}));
            ASSERT_TRUE(q.next());
            const double righe = q.valore(0).toDouble();
            EXPECT_EQ(totali(d).value(metodo), Valuta::daDouble(ArrotondaMezzoSu(righe, 2)).testo(2))
                << metodo << d.toStdString();
        }
        Query t(db);
        ASSERT_TRUE(
            t.esegui(QStringLiteral("SELECT \"IndiceValore\", SUM(\"Valore\") FROM \"Elaborazioni Inventario "
                                    "Totali\" WHERE \"ClientName\" = 'P1' AND \"Deposito\" <> '000000' GROUP BY "
                                    "\"IndiceValore\" ORDER BY \"IndiceValore\""),
                     {}));
        const QStringList globali = totali(QStringLiteral("000000"));
        while (t.next()) {
            const double somma = Valuta::daDb(t.valore(1)).toDouble();
            const double globale = globali.value(t.valore(0).toInt()).toDouble();
            // Each total is rounded once from the exact sum: at most a cent per deposit apart.
            EXPECT_LE(std::abs(somma - globale), 0.011) << metodo;
        }
    }
}

// Every selection by deposit in code order (on a server read in the stock copies' key order)
// gives the rows, values, order and totals of the one grouped read, on a ledger whose codes,
// lots and deposits come in other cases than the masters spell them: several lots and deposits
// per item, stock above, at and below zero, an item of another group and one left off the
// inventory. Quantities and values are binary fractions: sums come out the same in any order.
TEST_P(InventarioTest, LetturaPerChiaveComeRaggruppata)
{
    Sessione::corrente().azienda.MovimentaPerLotti = true; // put back by the fixture
    esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Proprietà merce\") VALUES "
                          "('MAGB', 'MAGAZZINO B', 1)"));
    for (const char *a : {"Alfa", "beta", "GAMMA", "\xc3\x88psilon", "Zeta"})
        articolo(QString::fromUtf8(a));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Codice Gruppo\" = 'G1', \"Costo Standard\" = 2.5, "
                          "\"Ultimo costo acquisto\" = 3.25, \"Penultimo costo acquisto\" = 3"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Codice Gruppo\" = 'G2' WHERE \"Codice Articolo\" = "
                          "'GAMMA'"));
    esegui(QStringLiteral(
        "UPDATE \"Anagrafica Articoli\" SET \"Flag su inventario\" = '0' WHERE \"Codice Articolo\" = 'Zeta'"));
    const struct
    {
        const char *causale, *articolo, *deposito, *lotto;
        double quantita, valore;
    } movimenti[] = {{"001", "ALFA", "000001", "L1", 4, 10},
                     {"001", "alfa", "000001", "l2", 2.5, 7.75},
                     {"001", "Alfa", "000002", "L1", 1.5, 3},
                     {"002", "aLFA", "000002", "L1", 1.5, 0},
                     {"001", "BETA", "magb", "L10", 8, 20},
                     {"002", "Beta", "magb", "L10", 9.25, 0},
                     {"001", "ALFA", "MAGB", "L10", 0.75, 1.5},
                     {"001", "beta", "000003", "", 3, 6},
                     {"001", "gamma", "000001", "lx", 0.5, 1.25},
                     {"001", "\xc3\xa8psilon", "000002", "", 6, 15.5},
                     {"002", "\xc3\x88PSILON", "000001", "", 2, 0},
                     {"001", "zeta", "000001", "L1", 5, 5},
                     {"001", "A", "000001", "", 3, 30}};
    for (const auto &m : movimenti)
        movimento(QString::fromLatin1(m.causale),
                  QString::fromUtf8(m.articolo),
                  m.quantita,
                  m.valore,
                  QDate(2024, 4, 2),
                  QString::fromLatin1(m.deposito),
                  QString::fromLatin1(m.lotto));

    // Every column of every row in their order, Null apart from the empty text.
    const auto fotografia = [&](const char *tabella, const char *ordine) {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"ClientName\" = 'P1' ORDER BY %2")
                                 .arg(QString::fromUtf8(tabella), QString::fromUtf8(ordine)),
                             {}));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.qt().record().count(); ++i)
                v << (q.valore(i).isNull() ? QStringLiteral("<Null>") : q.valore(i).toString());
            r << v.join(u'|');
        }
        return r;
    };
    const struct Caso
    {
        const char *nome;
        bool perLotti, merceTerzi, positiva, zero, negativa;
        int metodo;
        const char *gruppo, *depositoDa, *depositoA;
    } casi[] = {
        {"articoli", false, false, true, false, false, 0, "", "", ""},
        {"articoli, ogni esistenza", false, false, true, true, true, 5, "", "", ""},
        {"lotti, ogni esistenza", true, false, true, true, true, 0, "", "", ""},
        {"lotti, merce di terzi", true, true, true, false, false, 2, "", "", ""},
        {"articoli, merce di terzi, ogni esistenza", false, true, true, true, true, 4, "", "", ""},
        {"lotti, solo esistenza zero", true, false, false, true, false, 3, "", "", ""},
        {"articoli, solo esistenza negativa", false, false, false, false, true, 7, "", "", ""},
        {"lotti, gruppo G1", true, false, true, true, true, 1, "G1", "", ""},
        {"articoli, depositi 000002-MAGB", false, false, true, true, true, 6, "", "000002", "MAGB"},
    };
    Inventario inv(db);
    for (const Caso &c : casi) {
        SelezioneInventario s;
        s.data = QDate(2024, 6, 30);
        s.tipo = 1;
        s.perLotti = c.perLotti;
        s.merceTerzi = c.merceTerzi;
        s.esistenzaPositiva = c.positiva;
        s.esistenzaZero = c.zero;
        s.esistenzaNegativa = c.negativa;
        s.metodo = c.metodo;
        s.gruppo = QString::fromLatin1(c.gruppo);
        s.depositoDa = QString::fromLatin1(c.depositoDa);
        s.depositoA = QString::fromLatin1(c.depositoA);
        QStringList attese[2], lette[2];
        for (const bool raggruppata : {true, false}) {
            inv.usaLetturaRaggruppata(raggruppata);
            ASSERT_TRUE(inv.MakeDatiInventario(QStringLiteral("P1"), s)) << c.nome;
            QStringList(&r)[2] = raggruppata ? attese : lette;
            r[0] = fotografia("Elaborazioni Inventario", "\"Progressivo\"");
            r[1] = fotografia("Elaborazioni Inventario Totali", "\"Deposito\", \"IndiceValore\"");
        }
        EXPECT_FALSE(attese[0].isEmpty()) << c.nome;
        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(lette[t].join(u'\n').toStdString(), attese[t].join(u'\n').toStdString()) << c.nome;
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(InventarioTest);

} // namespace
