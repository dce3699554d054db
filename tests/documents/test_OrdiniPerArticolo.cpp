/*
 * Checks the order book by item and the order lists against expected rows and against totals
 * worked out here from the ledger. For the book, a selection goes to elabora, which fills the work
 * rows of one workstation, and the test reads them back through the statement the print uses, so
 * elabora has to run first. The lists by counterpart and by date and the portfolio need no such
 * step: their statements are built from a selection and run directly.
 */
#include "ProvaOrdiniImpegni.h"

#include "core/db/Query.h"
#include "documents/OrdiniPerArticolo.h"
#include "documents/StampeOrdiniImpegni.h"

#include <QMap>

#include <functional>

#include <cmath>

namespace {

// The book of orders and commitments of the fixture.
class LibroOrdini : public ProvaOrdiniImpegni
{
protected:
    void SetUp() override
    {
        // A skip or a fatal failure returns from the base function alone, so it has to be tested
        // here; otherwise libro() would run on a base that was not made ready.
        ProvaOrdiniImpegni::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        libro();
    }

    // The workstation's rows as the print reads them: "O1/0" (kind, number, row) and the columns.
    QStringList lette(const QString &postazione, const QStringList &colonne)
    {
        // Statement and values come from the class under test, so the list keeps the print's row
        // order and a wrong order fails like a wrong value.
        const IstruzioneReport s = OrdiniPerArticolo::sorgenteStampa(postazione);
        Query q(db);
        EXPECT_TRUE(q.esegui(s.sql, s.valori));
        QStringList r;
        while (q.next()) {
            QStringList v{q.testo(QStringLiteral("Tipo documento")).left(1)
                          + QString::number(q.intero(QStringLiteral("Numero"))) + QLatin1Char('/')
                          + QString::number(q.intero(QStringLiteral("Numero Riga")))};
            for (const QString &c : colonne) {
                const QVariant x = q.valore(c);
                // A null becomes the word null, so a missing stock differs from a stock of 0.
                // Numbers pass through double, so 50 and 50.00 both read 50 on either engine. An
                // empty text leaves two spaces in a row once the values are joined.
                v << (x.isNull()                         ? QStringLiteral("null")
                      : x.typeId() == QMetaType::QString ? x.toString()
                                                         : QString::number(x.toDouble()));
            }
            r << v.join(QLatin1Char(' '));
        }
        return r;
    }

    QStringList documenti(const QString &postazione)
    {
        // Without columns each entry is just a key such as O1/0. Sorting drops the print's order,
        // so callers must write the expected keys in text order.
        QStringList r = lette(postazione, {});
        r.sort();
        return r;
    }
};

// Each deposit, item and lot starts from its own stock (none: 0), rows without a fulfilment date
// first; orders raise it, commitments lower it; the warning marks each row against the item's
// thresholds (a maximum of 0 is exceeded by any positive availability).
TEST_P(LibroOrdini, DisponibilitaProgressivaEAvvisiDiScorta)
{
    SelezioneOrdiniArticolo s;
    s.tipoDocumento = QStringLiteral("E");
    OrdiniPerArticolo libro(db);
    ASSERT_TRUE(libro.elabora(QStringLiteral("POSTAZIONE1"), s));
    // ART-A without a lot starts at 10: less 30 is -20, less 12 is -32, plus 50 is 18, plus 5 is
    // 23. Lot L1 starts again from its own 3. ART-B has a null Esistenza, yet its chain counts
    // from 0 and gives 3. An empty lot shows as a double space, an empty warning as a trailing
    // one.
    EXPECT_EQ(lette(QStringLiteral("POSTAZIONE1"),
                    {QStringLiteral("Deposito"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("Lotto"),
                     QStringLiteral("Residuo"),
                     QStringLiteral("Esistenza"),
                     QStringLiteral("DisponibilitàProg"),
                     QStringLiteral("Situazione")}),
              (QStringList{
                  QStringLiteral("I1/1 000001 ART-A  30 10 -20 SOTTO LA SCORTA MINIMA"),
                  QStringLiteral("I1/0 000001 ART-A  12 10 -32 SOTTO LA SCORTA MINIMA"),
                  QStringLiteral("O1/0 000001 ART-A  50 10 18 "),
                  QStringLiteral("O2/0 000001 ART-A  5 10 23 SOPRA LA SCORTA MASSIMA"),
                  QStringLiteral("I1/2 000001 ART-A L1 1 3 2 SOTTO LA SCORTA MINIMA"),
                  QStringLiteral("O1/2 000001 ART-B  3 null 3 SOPRA LA SCORTA MASSIMA"),
                  QStringLiteral("I2/1 000001 ART-C  2 null -2 SOTTO LA SCORTA MINIMA"),
              }));

    // Fulfilled rows: every row with something fulfilled, a partly fulfilled one too.
    s.statoEvasione = QStringLiteral("E");
    // This run replaces the rows of the first. I1/2 and O1/0 are in both results, being partly
    // fulfilled, while I2/0 and O2/1 appear here alone because nothing of them is left open.
    ASSERT_TRUE(libro.elabora(QStringLiteral("POSTAZIONE1"), s));
    EXPECT_EQ(documenti(QStringLiteral("POSTAZIONE1")),
              (QStringList{QStringLiteral("I1/2"),
                           QStringLiteral("I2/0"),
                           QStringLiteral("O1/0"),
                           QStringLiteral("O2/1")}));
}

// One filter and the rows it must leave. imposta changes a selection that otherwise takes every
// row, so what is missing from attesi is missing because of that filter.
struct CasoSelezione
{
    const char *nome;
    std::function<void(SelezioneOrdiniArticolo &)> imposta;
    QStringList attesi;
};

// TEST_P ties its tests to the fixture's name, so this class needs its own instantiation at the
// end although it adds nothing to LibroOrdini.
class SelezioniLibro : public LibroOrdini
{};

// The ranges and filters, each alone, over every row of both kinds (the descriptive item never).
TEST_P(SelezioniLibro, OgniFiltroDaSolo)
{
    // Date bounds are inclusive: the same day as lower and then as upper bound keeps commitment 1
    // both times. The last case expects a successful run without rows: the apostrophe must not end
    // the SQL text, and the four rows of the case before must be cleared.
    const QList<CasoSelezione> casi{
        {"dalla data ordine",
         [](auto &s) { s.daDataOrdine = g(5, 2); },
         {"I1/0", "I1/1", "I1/2", "I2/0", "I2/1", "O2/0", "O2/1"}},
        {"alla data ordine", [](auto &s) { s.aDataOrdine = g(5, 2); }, {"I1/0", "I1/1", "I1/2", "O1/0", "O1/2"}},
        {"date di evasione",
         [](auto &s) {
             s.daDataEvasione = g(6, 3);
             s.aDataEvasione = g(10, 3);
         },
         {"I1/2", "I2/0", "I2/1", "O1/0"}},
        {"controparti",
         [](auto &s) {
             // The upper end is included: commitment 1, of customer 000009, stays and commitment
             // 2, of 000010, goes. The range works on orders and commitments alike.
             s.daCliFor = QStringLiteral("000008");
             s.aCliFor = QStringLiteral("000009");
         },
         {"I1/0", "I1/1", "I1/2", "O2/0", "O2/1"}},
        {"articoli", [](auto &s) { s.daArticolo = QStringLiteral("ART-B"); }, {"I2/0", "I2/1", "O1/2"}},
        {"gruppo", [](auto &s) { s.gruppo = QStringLiteral("G1"); }, {"I1/0", "I1/1", "I1/2", "O1/0", "O2/0", "O2/1"}},
        {"fornitore dell'articolo",
         [](auto &s) { s.fornitore = QStringLiteral("000007"); },
         {"I1/0", "I1/1", "I1/2", "O1/0", "O2/0", "O2/1"}},
        {"agente", [](auto &s) { s.agente = QStringLiteral("000003"); }, {"I1/0", "I1/1", "I1/2", "O1/0", "O1/2"}},
        {"solo ordini", [](auto &s) { s.tipoDocumento = QStringLiteral("O"); }, {"O1/0", "O1/2", "O2/0", "O2/1"}},
        {"codice con apostrofo", [](auto &s) { s.daArticolo = QStringLiteral("Z'"); }, {}},
    };
    OrdiniPerArticolo libro(db);
    for (const CasoSelezione &c : casi) {
        SelezioneOrdiniArticolo s;
        s.tipoDocumento = QStringLiteral("E");
        // The default state leaves fulfilled rows out; clearing it lets in I2/0 and O2/1, which
        // several cases expect.
        s.statoEvasione.clear();
        // Applied after the common settings, so that a case can override them, as the one for
        // orders alone does with the kind.
        c.imposta(s);
        ASSERT_TRUE(libro.elabora(QStringLiteral("POSTAZIONE1"), s)) << c.nome;
        EXPECT_EQ(documenti(QStringLiteral("POSTAZIONE1")), c.attesi) << c.nome;
    }
}

// Two workstations: each run clears and fills its own rows only.
TEST_P(LibroOrdini, OgniPostazioneVedeLeSueRighe)
{
    OrdiniPerArticolo libro(db);
    SelezioneOrdiniArticolo ordini;
    SelezioneOrdiniArticolo impegni;
    impegni.tipoDocumento = QStringLiteral("I");
    ASSERT_TRUE(libro.elabora(QStringLiteral("UNO"), ordini));
    ASSERT_TRUE(libro.elabora(QStringLiteral("DUE"), impegni));
    const QStringList due = documenti(QStringLiteral("DUE"));
    EXPECT_EQ(due,
              (QStringList{QStringLiteral("I1/0"),
                           QStringLiteral("I1/1"),
                           QStringLiteral("I1/2"),
                           QStringLiteral("I2/1")}));
    EXPECT_EQ(documenti(QStringLiteral("UNO")),
              (QStringList{QStringLiteral("O1/0"), QStringLiteral("O1/2"), QStringLiteral("O2/0")}));
    ordini.daArticolo = QStringLiteral("ART-B");
    // UNO goes from three rows to one, which shows that its old rows are cleared, while DUE must
    // still have the four it had before.
    ASSERT_TRUE(libro.elabora(QStringLiteral("UNO"), ordini));
    EXPECT_EQ(documenti(QStringLiteral("UNO")), QStringList{QStringLiteral("O1/2")});
    EXPECT_EQ(documenti(QStringLiteral("DUE")), due);
    // Counted over all workstations: one row of UNO plus four of DUE, with no leftovers.
    EXPECT_EQ(contaRighe(db, OrdiniPerArticolo::Tabella), 5);
}

// The order books against the test's own reading of the ledger: per item the residuals and the
// last availability (stock plus open orders minus open commitments); per counterpart and per
// item the quantities and the net values, to the unit and to the cent.
TEST_P(LibroOrdini, TotaliControIlRegistro)
{
    struct Propria
    {
        double quantita = 0, residuo = 0, netto = 0, nettoResiduo = 0;
    };
    // Own reading: the rows of one kind, net values worked out row by row here.
    const auto proprie = [this](const QString &tipo, bool perArticolo, bool soloAperte) {
        // The rows are grouped and summed in memory, so this reading shares no SQL arithmetic with
        // the statements it checks.
        QMap<QString, Propria> r;
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"Codice Cliente\", \"Quantità\", \"Quantità Evasa\", "
                                    "\"Prezzo Unitario\", \"1°sconto\", \"2°sconto\", \"Sconto Pagamento %\", "
                                    "\"Sconto (cliente)%\", \"Sconto2 (cliente)%\" FROM \"Movimenti Magazzino\" "
                                    "WHERE \"Tipo documento\" = ? AND \"Codice Articolo\" <> '-D'"),
                     {tipo}));
        while (q.next()) {
            const double quantita = q.numero(QStringLiteral("Quantità"));
            const double residuo = quantita - q.numero(QStringLiteral("Quantità Evasa"));
            if (soloAperte && residuo <= 0)
                continue;
            double fattore = q.numero(QStringLiteral("Prezzo Unitario"));
            // The discounts chain: each percentage works on what the ones before it left, so 10 %
            // and 5 % leave 0.9 x 0.95 = 0.855 of the price, not 0.85.
            for (const char *c :
                 {"1°sconto", "2°sconto", "Sconto Pagamento %", "Sconto (cliente)%", "Sconto2 (cliente)%"})
                fattore *= 1 - q.numero(QString::fromUtf8(c)) / 100;
            Propria &p = r[q.testo(perArticolo ? QStringLiteral("Codice Articolo") : QStringLiteral("Codice Cliente"))];
            p.quantita += quantita;
            p.residuo += residuo;
            p.netto += quantita * fattore;
            p.nettoResiduo += residuo * fattore;
        }
        return r;
    };
    // Amounts are compared as whole cents and quantities as whole thousandths, since sums of
    // doubles made here and in the database can differ in the last digits.
    const auto cent = [](double v) { return std::llround(v * 100); };
    const auto millesimi = [](double v) { return std::llround(v * 1000); };

    for (const QString &tipo : {QStringLiteral("O"), QStringLiteral("I")}) {
        for (const bool aperte : {false, true}) {
            SCOPED_TRACE((tipo + (aperte ? QStringLiteral(" inevasi") : QStringLiteral(" tutti"))).toStdString());
            SelezioneOrdiniCliFor s;
            s.tipoDocumento = tipo;
            s.statoEvasione = aperte ? QStringLiteral("I") : QString();

            const auto perArticolo = proprie(tipo, true, aperte);
            const IstruzioneReport p = StampeOrdiniImpegni::sqlPortafoglio(s);
            Query q(db);
            ASSERT_TRUE(q.esegui(p.sql, p.valori));
            // The loop sees just the lines that come back; counting them lets the check after it
            // catch an item that is missing or split over two lines.
            int linee = 0;
            while (q.next()) {
                ++linee;
                const Propria attesa = perArticolo.value(q.testo(QStringLiteral("Codice Articolo")));
                EXPECT_EQ(millesimi(q.numero(QStringLiteral("SommaDiQuantità"))), millesimi(attesa.quantita));
                EXPECT_EQ(millesimi(q.numero(QStringLiteral("Residuo"))), millesimi(attesa.residuo));
                EXPECT_EQ(cent(q.numero(QStringLiteral("ImportoNetto"))), cent(attesa.netto));
                EXPECT_EQ(cent(q.numero(QStringLiteral("ImportoResiduoNetto"))), cent(attesa.nettoResiduo));
            }
            EXPECT_EQ(linee, perArticolo.size());

            const auto perCliFor = proprie(tipo, false, aperte);
            QMap<QString, Propria> lette;
            const IstruzioneReport c = StampeOrdiniImpegni::sqlPerCliFor(s);
            Query r(db);
            ASSERT_TRUE(r.esegui(c.sql, c.valori));
            while (r.next()) {
                Propria &l = lette[r.testo(QStringLiteral("Codice Cliente"))];
                l.quantita += r.numero(QStringLiteral("Quantità"));
                l.residuo += r.numero(QStringLiteral("Residuo"));
                l.netto += r.numero(QStringLiteral("ImportoNettoSconti"));
                l.nettoResiduo += r.numero(QStringLiteral("ResiduoNettoSconti"));
            }
            // Equal keys are required first, because the loop below walks lette alone and would
            // not notice a counterpart missing from it.
            ASSERT_EQ(lette.keys(), perCliFor.keys());
            for (auto i = lette.cbegin(); i != lette.cend(); ++i) {
                const Propria attesa = perCliFor.value(i.key());
                EXPECT_EQ(millesimi(i->quantita), millesimi(attesa.quantita)) << i.key().toStdString();
                EXPECT_EQ(millesimi(i->residuo), millesimi(attesa.residuo)) << i.key().toStdString();
                EXPECT_EQ(cent(i->netto), cent(attesa.netto)) << i.key().toStdString();
                EXPECT_EQ(cent(i->nettoResiduo), cent(attesa.nettoResiduo)) << i.key().toStdString();
            }
        }
    }
    // One row worked by hand: 60 at 10 less 10 %, 5 %, 2 % and 3 % is 487.6578.
    {
        SelezioneOrdiniCliFor s;
        s.statoEvasione.clear();
        // This number picks order 1, whose first row is ART-A: 600 x 0.9 x 0.95 x 0.98 x 0.97 =
        // 487.6578, or 48766 cents. With 50 pieces still open the residual is 500 x 0.812763 =
        // 406.3815, or 40638 cents.
        s.numeroDocControparte = QStringLiteral("AB'12");
        const IstruzioneReport c = StampeOrdiniImpegni::sqlPerCliFor(s);
        Query r(db);
        ASSERT_TRUE(r.esegui(c.sql, c.valori));
        ASSERT_TRUE(r.next());
        EXPECT_EQ(cent(r.numero(QStringLiteral("ImportoNettoSconti"))), 48766);
        EXPECT_EQ(cent(r.numero(QStringLiteral("ResiduoNettoSconti"))), 40638);
    }

    // By item: each chain ends at its stock plus the open orders less the open commitments.
    SelezioneOrdiniArticolo s;
    s.tipoDocumento = QStringLiteral("E");
    ASSERT_TRUE(OrdiniPerArticolo(db).elabora(QStringLiteral("POSTAZIONE1"), s));
    QMap<QString, double> ultima;
    const IstruzioneReport w = OrdiniPerArticolo::sorgenteStampa(QStringLiteral("POSTAZIONE1"));
    Query q(db);
    ASSERT_TRUE(q.esegui(w.sql, w.valori));
    // Rows come in print order, so each assignment overwrites the one before and the map ends with
    // the last availability of every chain.
    while (q.next())
        ultima[q.testo(QStringLiteral("Deposito")) + QLatin1Char('|') + q.testo(QStringLiteral("Codice Articolo"))
               + QLatin1Char('|') + q.testo(QStringLiteral("Lotto"))]
            = q.numero(QStringLiteral("DisponibilitàProg"));
    for (auto i = ultima.cbegin(); i != ultima.cend(); ++i) {
        // split keeps empty parts, so a key without a lot still gives three pieces and k[2]
        // exists.
        const QStringList k = i.key().split(QLatin1Char('|'));
        Query t(db);
        // Stock first, 0 when the item has none, then the open quantities, plus for orders and
        // minus for commitments. For ART-A without a lot that is 10 + 50 + 5 - 30 - 12 = 23, the
        // last figure of its chain.
        ASSERT_TRUE(t.esegui(
            QStringLiteral(
                "SELECT (SELECT COALESCE(SUM(\"Quantità Giacenza Iniziale\" + \"Quantità Carichi\" - "
                "\"Quantità Scarichi\"), 0) FROM \"Contabile Articoli\" WHERE \"Deposito\" = ? AND "
                "\"Codice Articolo\" = ? AND \"Lotto\" = ?) + (SELECT COALESCE(SUM(CASE WHEN \"Tipo documento\" "
                "= 'O' THEN 1 ELSE -1 END * (\"Quantità\" - \"Quantità Evasa\")), 0) FROM \"Movimenti "
                "Magazzino\" WHERE \"Deposito\" = ? AND \"Codice Articolo\" = ? AND COALESCE(\"Lotto\", '') = ? "
                "AND \"Tipo documento\" IN ('O', 'I') AND \"Quantità\" - \"Quantità Evasa\" > 0)"),
            {k[0], k[1], k[2], k[0], k[1], k[2]}));
        ASSERT_TRUE(t.next());
        EXPECT_EQ(millesimi(i.value()), millesimi(t.valore(0).toDouble())) << i.key().toStdString();
    }
    // The chains are ART-A without a lot, ART-A lot L1, ART-B and ART-C. Without this count an
    // empty map would pass the loop unnoticed.
    EXPECT_EQ(ultima.size(), 4);
}

// The three lists of orders: the counterpart's document number (typed with an apostrophe) keeps
// the documents that carry it; a from-date alone keeps what is on or after it.
TEST_P(LibroOrdini, ElenchiPerControparteEPerData)
{
    const auto numeri = [this](const IstruzioneReport &i, const QString &colonna) {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(i.sql, i.valori));
        while (q.next())
            r << q.testo(colonna);
        return r;
    };
    SelezioneOrdiniCliFor s;
    s.statoEvasione.clear();
    EXPECT_EQ(numeri(StampeOrdiniImpegni::sqlPerData(s), QStringLiteral("Codice Articolo")),
              (QStringList{QStringLiteral("ART-A"),
                           QStringLiteral("ART-A"),
                           QStringLiteral("ART-A"),
                           QStringLiteral("ART-B")}));
    s.numeroDocControparte = QStringLiteral("AB'12");
    EXPECT_EQ(numeri(StampeOrdiniImpegni::sqlPerCliFor(s), QStringLiteral("Codice Articolo")),
              (QStringList{QStringLiteral("ART-A"), QStringLiteral("ART-B")}));
    s.numeroDocControparte.clear();
    s.tipoDocumento = QStringLiteral("I");
    // Three commitment rows remain, one of customer 000009 and two of 000010. The list by
    // counterpart shows all three; the portfolio groups by item, so the two rows of ART-C become
    // one line.
    s.daDataEvasione = g(6, 3);
    EXPECT_EQ(numeri(StampeOrdiniImpegni::sqlPerCliFor(s), QStringLiteral("Codice Cliente")),
              (QStringList{QStringLiteral("000009"), QStringLiteral("000010"), QStringLiteral("000010")}));
    EXPECT_EQ(numeri(StampeOrdiniImpegni::sqlPortafoglio(s), QStringLiteral("Codice Articolo")),
              (QStringList{QStringLiteral("ART-A"), QStringLiteral("ART-C")}));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LibroOrdini);
CORVELLA_SU_ENTRAMBI_I_MOTORI(SelezioniLibro);

} // namespace
