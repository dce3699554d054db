/*
 * Tests the sales and purchase statistics from the stock movements to the printed report. scrivi
 * and testata put movements and document headers into the database, crea builds the rows of one
 * workstation in "Statistiche", and righe and movimenti read them back as text. That order
 * matters: the reports read the saved rows, so a new movement or selection shows only after
 * another crea. Expected values are worked out by hand or, for the random ledger, summed by the
 * test itself. The window test goes the same way with keys and PDF files.
 */
#include "FinestreReport.h"
#include "../warehouse/GuastiElaborazioni.h"
#include "support/AttesaModale.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "reports/Statistiche.h"
#include "reports/frmStatistiche.h"

#include <QAction>
#include <QMap>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

namespace {

// One ledger row. Left as it is, it is a sale of one piece of A1 to customer 000001 with no
// discount and a rate of 1, so a test spells out only what differs. Designators must keep the
// order of these fields.
struct Riga
{
    int movimento = 0, riga = 0;
    // In these tests M is a movement standing alone, D has its header in "Documenti di trasporto"
    // and F in "Fatture". The agent is found through that header.
    const char *tipoDocumento = "M";
    const char *causale = "V01";
    const char *tipoCliFor = "C";
    const char *cliFor = "000001";
    const char *articolo = "A1";
    double quantita = 1;
    // The amount of the whole row, not of one piece: two pieces returned at 50 count as -50.00.
    double importo = 0;
    const char *iva = "22";
    bool scorporo = false;
    // Percentages applied one after the other, not added up: 100 less 10 % and 5 % is 85.50, where
    // their sum would give 85.
    double scontoPagamento = 0, sconto1 = 0, sconto2 = 0;
    double cambio = 1;
    QDate data = QDate(2026, 3, 10);
    const char *deposito = "000001";
};

// Reasons: V01 sale, R01 sales return, X01 a sale that feeds no statistics, B01 a reason that
// moves no quantity, A01 purchase. Customers 000001 (zone NO/MI, selection AAAA) and 000002
// (zone SU, no subzone); supplier 000009; agents 000100 on delivery notes, 000200 on invoices.
class StatisticheTest : public FinestreReport
{
protected:
    void SetUp() override
    {
        FinestreReport::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *t : {"Causali di Magazzino",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Anagrafica Fornitori",
                              "Anagrafica Agenti",
                              "Codici Iva",
                              "Anagrafica Articoli",
                              "Fatture",
                              "Documenti di trasporto",
                              "Zone Sottozone",
                              "Statistiche"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // A reason is described by signs: + in "Qta Scarichi" makes a row a sale, - a return, and
        // + in "Qta Carichi" a purchase. The lambda returns void because ASSERT_TRUE needs it.
        const auto causale =
            [this](const char *codice, const char *statistiche, const char *scarichi, const char *carichi) {
                ASSERT_TRUE(inserisciRiga(db,
                                          QStringLiteral("Causali di Magazzino"),
                                          {{"Codice Causale", codice},
                                           {"Descrizione Causale", codice},
                                           {"Genera Statistiche", statistiche},
                                           {"Qta Scarichi", scarichi},
                                           {"Qta Carichi", carichi}}));
            };
        causale("V01", "1", "+", " ");
        causale("R01", "1", "-", " ");
        causale("X01", "0", "+", " ");
        causale("B01", "1", "=", " ");
        causale("A01", "1", " ", "+");
        for (const auto &[codice, aliquota] : {std::pair{"22", 22}, std::pair{"10", 10}})
            ASSERT_TRUE(
                inserisciRiga(db, QStringLiteral("Codici Iva"), {{"Codice IVA", codice}, {"Aliquota", aliquota}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{"Codice Cliente", "000001"},
                                   {"Ragione Sociale", "Rossi Spa"},
                                   {"Codice Zona", "NO"},
                                   {"Codice Sottozona", "MI"},
                                   {"Codice selezione", "AAAA"}}));
        // No subzone is written, so a subzone bound must leave this customer out, and the zone key
        // becomes "SU/".
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Anagrafica Clienti"),
                          {{"Codice Cliente", "000002"}, {"Ragione Sociale", "Bianchi Srl"}, {"Codice Zona", "SU"}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Fornitori"),
                                  {{"Codice Cliente", "000009"}, {"Ragione Sociale", "Fornitore Nove"}}));
        for (const auto &[codice, nome] : {std::pair{"000100", "Agente Uno"}, std::pair{"000200", "Agente Due"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Agenti"),
                                      {{"Codice Agente", codice}, {"Ragione Sociale", nome}}));
        // A1 and A3 share the code S1, so a selection by statistical code picks items that do not
        // stand side by side.
        for (const auto &[codice, statistico] : {std::pair{"A1", "S1"}, std::pair{"A2", "S2"}, std::pair{"A3", "S1"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Articoli"),
                                      {{"Codice Articolo", codice},
                                       {"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(codice)},
                                       {"Codice statistico", statistico}}));
        // The row with a blank subzone describes the zone itself. NO therefore has two rows, and a
        // join on the zone alone would double the lines of its customers.
        for (const auto &[zona, sotto, descrizione] :
             {std::tuple{"NO", " ", "Nord"}, std::tuple{"NO", "MI", "Milano"}, std::tuple{"SU", " ", "Sud"}})
            ASSERT_TRUE(
                inserisciRiga(db,
                              QStringLiteral("Zone Sottozone"),
                              {{"Codice Zona", zona}, {"Codice Sottozona", sotto}, {"Descrizione", descrizione}}));
    }

    void scrivi(const Riga &r)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{"Numero Movimento", r.movimento},
                                   {"Numero Riga", r.riga},
                                   {"Numero", r.movimento},
                                   {"Tipo documento", r.tipoDocumento},
                                   {"Causale Magazzino", r.causale},
                                   {"Tipo cli/for", r.tipoCliFor},
                                   {"Codice Cliente", r.cliFor},
                                   {"Codice Articolo", r.articolo},
                                   {"Unita Misura", "PZ"},
                                   {"Quantità", r.quantita},
                                   {"IMPORTO", QVariant::fromValue(Valuta::daDouble(r.importo))},
                                   {"Codice IVA", r.iva},
                                   {"Scorporo iva", r.scorporo ? 1 : 0},
                                   {"Sconto Pagamento %", r.scontoPagamento},
                                   {"Sconto (cliente)%", r.sconto1},
                                   {"Sconto2 (cliente)%", r.sconto2},
                                   {"Cambio", r.cambio},
                                   {"Deposito", r.deposito},
                                   {"Data Registrazione", QDateTime(r.data, QTime(0, 0))}}));
    }
    // Header of a document, tied to its rows by "Numero Movimento". The agent is stored here and
    // not on the row, so a movement without a header has none.
    void testata(const char *tabella, int movimento, const char *agente)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QString::fromUtf8(tabella),
                                  {{"Numero", movimento},
                                   {"Serie", ""},
                                   {"Numero Movimento", movimento},
                                   {"Cod agente", agente}}));
    }

    // Builds the rows of one workstation again. A default selection has no bounds and takes sales;
    // purchases need tipo set to A.
    bool crea(const SelezioneStatistiche &s = {}, const QString &postazione = QStringLiteral("P1"))
    {
        return Statistiche(db).CreaArchivioStatistico(postazione, s);
    }
    // The report's lines: the columns named, values rounded to the cent.
    QStringList righe(const QString &tipoStampa,
                      const QString &gruppo,
                      const QStringList &colonne,
                      const QString &postazione = QStringLiteral("P1"))
    {
        const IstruzioneReport r = Statistiche::istruzione(postazione, tipoStampa, gruppo);
        Query q(db);
        // A failed statement comes back as a line with the error text, so the comparison that then
        // fails shows the reason.
        if (!q.esegui(r.sql, r.valori))
            return {QStringLiteral("<errore> ") + db.ultimoErrore().descrizione};
        QStringList out;
        while (q.next()) {
            QStringList c;
            for (const QString &n : colonne) {
                const QVariant v = q.valore(n);
                if (n == QStringLiteral("Valore") || n == QStringLiteral("Quantità"))
                    c << (v.isNull() ? QStringLiteral("null")
                                     : QString::number(std::round(v.toDouble() * 100) / 100, 'f', 2));
                else
                    c << v.toString().trimmed();
            }
            out << c.join(QLatin1Char('/'));
        }
        return out;
    }
    // One entry for each saved row, so a movement with two rows would be listed twice. The order
    // is by movement number, with 10 after 9.
    QStringList movimenti(const QString &postazione = QStringLiteral("P1"))
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Numero Movimento\" FROM \"Statistiche\" WHERE \"ClientName\" = ? ORDER BY 1"),
                          {postazione},
                          {QStringLiteral("Numero Movimento")});
    }
};

// The value of a row, the reasons that feed statistics, the counterpart's kind and the agent of
// the row's document, each shown by one movement.
TEST_P(StatisticheTest, ValoriCausaliEAgenti)
{
    scrivi({.movimento = 1, .tipoDocumento = "D", .importo = 122, .scorporo = true});
    scrivi({.movimento = 2,
            .tipoDocumento = "F",
            .articolo = "A2",
            .importo = 122,
            .scorporo = true,
            .scontoPagamento = 10,
            .sconto1 = 5});
    scrivi({.movimento = 3, .causale = "R01", .cliFor = "000002", .articolo = "A3", .quantita = 2, .importo = 50});
    // The rows of 999 must stay out of the sales, each for one reason: the flag switched off, no
    // quantity moved, the article -D, a supplier, and no kind of counterpart. Such an amount
    // stands out in any total it slips into.
    scrivi({.movimento = 4, .causale = "X01", .importo = 999});
    scrivi({.movimento = 5, .causale = "B01", .importo = 999});
    scrivi({.movimento = 6, .articolo = "-D", .importo = 999});
    scrivi({.movimento = 7, .tipoCliFor = "F", .cliFor = "000009", .importo = 999});
    scrivi({.movimento = 8, .tipoCliFor = "", .importo = 999});
    // Unlike -D, the article -M is counted. Code 99 is not among the VAT codes, so the tax cannot
    // be taken out and the value is NULL, though the row and its quantity are kept.
    scrivi({.movimento = 9, .articolo = "-M", .importo = 10, .iva = "99", .scorporo = true});
    scrivi({.movimento = 10, .articolo = "A2", .importo = 30, .sconto2 = 50, .cambio = 2});
    // Left out of the sales and the one row of the purchases further down. Movement 7 has the same
    // supplier but a sales reason, so reason and kind of counterpart must both fit.
    scrivi({.movimento = 11,
            .causale = "A01",
            .tipoCliFor = "F",
            .cliFor = "000009",
            .quantita = 4,
            .importo = 40,
            .cambio = 0});
    testata("Documenti di trasporto", 1, "000100");
    testata("Fatture", 2, "000200");
    ASSERT_TRUE(crea());
    EXPECT_EQ(movimenti(), (QStringList{"1", "2", "3", "9", "10"}));
    const QStringList colonne{QStringLiteral("Codice Articolo"),
                              QStringLiteral("Codice Cliente"),
                              QStringLiteral("Quantità"),
                              QStringLiteral("Valore")};
    // 122 with VAT 22 taken out is 100; less 10 % and 5 % 85.50; a return negative; an unknown
    // VAT code gives no value; 30 less 50 % at rate 2 is 7.50.
    QStringList dettaglio = righe(QStringLiteral("A"), QStringLiteral("A"), colonne);
    // Two rows of A2 on the same day: their order is not defined.
    std::sort(dettaglio.begin(), dettaglio.end());
    EXPECT_EQ(dettaglio,
              (QStringList{"-M/000001/1.00/null",
                           "A1/000001/1.00/100.00",
                           "A2/000001/1.00/7.50",
                           "A2/000001/1.00/85.50",
                           "A3/000002/-2.00/-50.00"}));
    // The summary has a line for each agent and customer. Movements 9 and 10 share the first: the
    // NULL of 9 adds nothing and 7.50 remains.
    EXPECT_EQ(righe(QStringLiteral("S"),
                    QStringLiteral("R"),
                    {QStringLiteral("Cod agente"),
                     QStringLiteral("Rag agente"),
                     QStringLiteral("Codice Cliente"),
                     QStringLiteral("Valore")}),
              (QStringList{"//000001/7.50",
                           "//000002/-50.00",
                           "000100/Agente Uno/000001/100.00",
                           "000200/Agente Due/000001/85.50"}));
    SelezioneStatistiche agente;
    // Only the lower bound is set, so 000200 passes as well as 000100. The new run replaces the
    // rows of the first instead of adding to them.
    agente.daAgente = QStringLiteral("000100");
    ASSERT_TRUE(crea(agente));
    EXPECT_EQ(movimenti(), (QStringList{"1", "2"})) << "a plain movement has no agent";

    SelezioneStatistiche acquisti;
    acquisti.tipo = QStringLiteral("A");
    ASSERT_TRUE(crea(acquisti));
    EXPECT_EQ(righe(QStringLiteral("S"),
                    QStringLiteral("C"),
                    {QStringLiteral("Tipo cli/for"),
                     QStringLiteral("Codice Cliente"),
                     QStringLiteral("Ragione Sociale"),
                     QStringLiteral("Quantità"),
                     QStringLiteral("Valore")}),
              QStringList{"F/000009/Fornitore Nove/4.00/40.00"})
        << "a rate of 0 counts as 1";
}

// Each bound of the selection alone, and hostile texts that match nothing.
TEST_P(StatisticheTest, Selezioni)
{
    // The dates lie on the edges of February, so the date cases show that both bounds include
    // their own day.
    scrivi({.movimento = 1, .articolo = "A1", .importo = 1, .data = QDate(2026, 1, 31)});
    scrivi({.movimento = 2,
            .cliFor = "000002",
            .articolo = "A2",
            .importo = 1,
            .data = QDate(2026, 2, 1),
            .deposito = "000002"});
    scrivi({.movimento = 3, .tipoDocumento = "F", .articolo = "A3", .importo = 1, .data = QDate(2026, 2, 28)});
    testata("Fatture", 3, "000200");
    struct Caso
    {
        const char *nome;
        std::function<void(SelezioneStatistiche &)> imposta;
        QStringList attesi;
    };
    // Dates are texts with the day first: 01/02/2026 is 1 February. Read as 2 January, the from
    // date would let movement 1 in. The unfilled mask counts as no date, and a bound given on one
    // side leaves the other open.
    const QList<Caso> casi{
        {"nothing", [](auto &) {}, {"1", "2", "3"}},
        {"item range",
         [](auto &s) {
             s.daArticolo = "A2";
             s.aArticolo = "A3";
         },
         {"2", "3"}},
        {"item to", [](auto &s) { s.aArticolo = "A1"; }, {"1"}},
        {"from date", [](auto &s) { s.daData = "01/02/2026"; }, {"2", "3"}},
        {"to date", [](auto &s) { s.aData = "01/02/2026"; }, {"1", "2"}},
        {"empty date mask", [](auto &s) { s.daData = "__/__/____"; }, {"1", "2", "3"}},
        {"counterpart", [](auto &s) { s.daCliFor = "000002"; }, {"2"}},
        {"selection code",
         [](auto &s) {
             s.daCodSel = "AAAA";
             s.aCodSel = "AAAA";
         },
         {"1", "3"}},
        {"deposit", [](auto &s) { s.aDeposito = "000001"; }, {"1", "3"}},
        {"statistical code",
         [](auto &s) {
             s.daCodStat = "S1";
             s.aCodStat = "S1";
         },
         {"1", "3"}},
        {"agent",
         [](auto &s) {
             s.daAgente = "000200";
             s.aAgente = "000200";
         },
         {"3"}},
        {"zone", [](auto &s) { s.daZona = "SU"; }, {"2"}},
        {"subzone to (none is no subzone)", [](auto &s) { s.aSottozona = "MI"; }, {"1", "3"}},
        {"subzone from", [](auto &s) { s.daSottozona = "MI"; }, {"1", "3"}},
        {"hostile item",
         [](auto &s) {
             // The quotes must reach the database as part of the value. Pasted into the statement
             // they would change its condition, and movements could come back where none is
             // expected.
             s.daArticolo = "' OR '1'='1";
             s.aArticolo = "' OR '1'='1";
         },
         {}},
        {"hostile counterpart",
         [](auto &s) {
             s.daCliFor = "x') OR 1=1 --";
             s.aCliFor = "x') OR 1=1 --";
         },
         {}},
    };
    for (const Caso &c : casi) {
        // A fresh selection for each case, so no bound carries over from the one before.
        SelezioneStatistiche s;
        c.imposta(s);
        ASSERT_TRUE(crea(s)) << c.nome;
        EXPECT_EQ(movimenti(), c.attesi) << c.nome;
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 3);
}

// Random ledgers: every grouping's totals equal the test's own sums to the cent, and the detail
// lines add up to the totals.
TEST_P(StatisticheTest, RegistriCasualiComeLeSommeDelTest)
{
    // The fixed seed gives the same ledger on each run, so a failure can be repeated. Adding or
    // moving a draw changes the values after it.
    QRandomGenerator g(73);
    const char *articoli[] = {"A1", "A2", "A3"};
    const char *clienti[] = {"000001", "000002"};
    const char *causali[] = {"V01", "V01", "R01", "X01", "A01"};
    const double cambi[] = {1, 1, 1.1, 2, 0};
    const char *agenti[] = {"", "000100", "000200"};
    QMap<QString, double> perArticolo, perCliente, perAgente, perZona;
    for (int m = 1; m <= 60; ++m) {
        // Movement 1 is a D, 2 an M, 3 an F, and so on, twenty of each. An M gets no header, so
        // its expected agent is empty too.
        const char *tipo = m % 3 == 0 ? "F" : m % 3 == 1 ? "D" : "M";
        const char *agente = tipo[0] == 'M' ? "" : agenti[g.bounded(3)];
        if (tipo[0] == 'F')
            testata("Fatture", m, agente);
        else if (tipo[0] == 'D')
            testata("Documenti di trasporto", m, agente);
        const char *cliente = clienti[g.bounded(2)];
        const double sp = g.bounded(3) * 5.0, s1 = g.bounded(2) * 10.0, s2 = g.bounded(2) * 2.5,
                     cambio = cambi[g.bounded(5)];
        // The limit is drawn again at each check. The first row is certain and the fourth is the
        // last possible, since the highest limit is 4.
        for (int r = 0; r < 1 + int(g.bounded(4)); ++r) {
            Riga x{.movimento = m,
                   .riga = r,
                   .tipoDocumento = tipo,
                   .causale = causali[g.bounded(5)],
                   .cliFor = cliente,
                   .articolo = articoli[g.bounded(3)],
                   .quantita = double(1 + g.bounded(9)),
                   .importo = g.bounded(1000000) / 100.0,
                   .iva = g.bounded(2) ? "22" : "10",
                   .scorporo = g.bounded(2) == 1,
                   .scontoPagamento = sp,
                   .sconto1 = s1,
                   .sconto2 = s2,
                   .cambio = cambio};
            if (QLatin1String(x.causale) == QLatin1String("A01"))
                x.tipoCliFor = "F", x.cliFor = "000009";
            scrivi(x);
            // The row is in the ledger but not in the expected sums: X01 feeds no statistics, and
            // A01 is a purchase while the run below takes sales.
            if (QLatin1String(x.causale) == QLatin1String("X01") || QLatin1String(x.causale) == QLatin1String("A01"))
                continue;
            // The rules of the statistics, worked out apart in doubles. 110 with VAT 10 included
            // is 100; discounts of 10, 10 and 2.5 % leave 78.975; a rate of 2 makes 39.4875.
            // Nothing is rounded here, only the finished sums are.
            double v = QLatin1String(x.causale) == QLatin1String("R01") ? -x.importo : x.importo;
            if (x.scorporo)
                v /= 1 + (QLatin1String(x.iva) == QLatin1String("22") ? 22 : 10) / 100.0;
            v *= (1 - sp / 100) * (1 - s1 / 100) * (1 - s2 / 100);
            v /= cambio == 0 ? 1 : cambio;
            perArticolo[QString::fromUtf8(x.articolo)] += v;
            perCliente[QString::fromUtf8(cliente)] += v;
            perAgente[QString::fromUtf8(agente)] += v;
            perZona[QString::fromUtf8(cliente) == QLatin1String("000001") ? QStringLiteral("NO/MI")
                                                                          : QStringLiteral("SU/")]
                += v;
        }
    }
    ASSERT_TRUE(crea());
    // QMap walks its keys in order, so both sides list the groups alike and the lists can be
    // compared directly.
    const auto attese = [](const QMap<QString, double> &m) {
        QStringList out;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out << it.key() + QLatin1Char('/') + QString::number(std::round(it.value() * 100) / 100, 'f', 2);
        return out;
    };
    // Adds up the report's lines that share a key. The summary by agent is split by customer and
    // the detail has single rows, so one key can come from several lines.
    const auto somme = [this](const QString &tipoStampa, const QString &gruppo, const QString &chiave) {
        QMap<QString, double> m;
        const IstruzioneReport r = Statistiche::istruzione(QStringLiteral("P1"), tipoStampa, gruppo);
        Query q(db);
        EXPECT_TRUE(q.esegui(r.sql, r.valori));
        while (q.next())
            m[q.valore(chiave).toString().trimmed()] += q.valore(QStringLiteral("Valore")).toDouble();
        return m;
    };
    // The letter of the grouping, the column that names the group and the expected sums. "Chiave
    // Sottozona" joins zone and subzone with a slash, which is why perZona uses NO/MI and SU/.
    const std::tuple<const char *, const char *, QMap<QString, double> *> gruppi[]
        = {{"A", "Codice Articolo", &perArticolo},
           {"C", "Codice Cliente", &perCliente},
           {"R", "Cod agente", &perAgente},
           {"Z", "Chiave Sottozona", &perZona}};
    for (const auto &[gruppo, chiave, atteso] : gruppi) {
        const QString gr = QString::fromUtf8(gruppo), ch = QString::fromUtf8(chiave);
        EXPECT_EQ(attese(somme(QStringLiteral("S"), gr, ch)), attese(*atteso)) << gruppo;
        EXPECT_EQ(attese(somme(QStringLiteral("A"), gr, ch)), attese(*atteso)) << gruppo << " detail";
    }
}

// Two workstations keep their own rows; any statement of a run failing leaves the previous rows.
TEST_P(StatisticheTest, DuePostazioniEGuasti)
{
    scrivi({.movimento = 1, .articolo = "A1", .importo = 10});
    scrivi({.movimento = 2, .articolo = "A2", .importo = 20});
    SelezioneStatistiche a1, a2;
    a1.aArticolo = QStringLiteral("A1");
    a2.daArticolo = QStringLiteral("A2");
    ASSERT_TRUE(crea(a1, QStringLiteral("P1")));
    // The other workstation on its own connection.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    ASSERT_TRUE(Statistiche(altra).CreaArchivioStatistico(QStringLiteral("P2"), a2));
    // P1 runs again after P2, because a run that cleared the whole table would go unnoticed if P2
    // came last.
    ASSERT_TRUE(crea(a1, QStringLiteral("P1")));
    EXPECT_EQ(movimenti(QStringLiteral("P1")), QStringList{"1"});
    EXPECT_EQ(movimenti(QStringLiteral("P2")), QStringList{"2"});
    EXPECT_EQ(righe(QStringLiteral("S"),
                    QStringLiteral("A"),
                    {QStringLiteral("Codice Articolo"), QStringLiteral("Valore")},
                    QStringLiteral("P2")),
              QStringList{"A2/20.00"});
    // The runs tried here use the other selection, so rows kept from before (movement 1) differ
    // from those of a finished run (movement 2). P1 ends with 2, and P2 is unchanged.
    OgniIstruzioneGuasta(
        db, {Statistiche::Tabella}, [&] { return crea(a2, QStringLiteral("P1")); }, "statistics");
    EXPECT_EQ(movimenti(QStringLiteral("P1")), QStringList{"2"});
    EXPECT_EQ(movimenti(QStringLiteral("P2")), QStringList{"2"});
}

// The window by the keys: a range the wrong way round, purchases without agent and zone, a
// counterpart padded, and every layout to a PDF file.
TEST_P(StatisticheTest, FinestraDaTastiera)
{
    // 122 with VAT is 100 without, the figure looked for in each printed layout. The header gives
    // the movement its agent.
    scrivi({.movimento = 1, .tipoDocumento = "D", .importo = 122, .scorporo = true});
    testata("Documenti di trasporto", 1, "000100");
    StampaPdfProva pdf;
    auto *w = apriFinestra<frmStatistiche>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Statistiche"));
    auto *elabora = w->findChild<QAction *>(QStringLiteral("mnuElabora"));
    ASSERT_NE(elabora, nullptr);
    EXPECT_EQ(elabora->toolTip(),
              QStringLiteral("Elabora (%1)").arg(elabora->shortcut().toString(QKeySequence::NativeText)));
    // Item codes hold letters: typed ones are the code, not a lookup.
    bool ricerca = false;
    // Set up before the typing, because the lookup would open while the keys are handled. If it
    // shows, it is noted and closed, and the check after the typing fails.
    seAppare(
        AttesaModale::contestoProva(),
        QStringLiteral("frmFiltro"),
        [&ricerca](QWidget *f) {
            ricerca = true;
            f->close();
        },
        2000);
    digitaCodice(campo(w, "txtDaArticolo"), QStringLiteral("art01"));
    EXPECT_FALSE(ricerca);
    EXPECT_EQ(campo(w, "txtDaArticolo")->text(), QStringLiteral("ART01"));
    // Left in place, ART01 as lower bound would keep item A1 out of the prints below.
    campo(w, "txtDaArticolo")->clear();
    digitaCodice(campo(w, "txtDaCliFor"), QStringLiteral("12"));
    EXPECT_EQ(campo(w, "txtDaCliFor")->text(), QStringLiteral("000012"));
    // 5 is below the 000012 just typed, so Enter must stop with the notice, stay on this field and
    // print nothing.
    digitaCodice(campo(w, "txtACliFor"), QStringLiteral("5"));
    QTest::keyClick(campo(w, "txtACliFor"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Valore inferiore al precedente.")))
        << avvisi.testi().join('/').toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtACliFor"));
    EXPECT_EQ(pdf.mostrate, 0);
    avvisi.azzera();
    // With 000012 as lower bound customer 000001 would be missing from the prints.
    campo(w, "txtDaCliFor")->clear();
    campo(w, "txtACliFor")->clear();

    campo<QRadioButton>(w, "optPerAgente")->setChecked(true);
    campo(w, "txtDaAgente")->setText(QStringLiteral("000100"));
    // click sends the clicked signal as a press does, which setChecked does not. The grouping by
    // agent was chosen before, so the switch to purchases has to move it back to the item and
    // empty the agent bound.
    campo<QRadioButton>(w, "optAcquisti")->click();
    EXPECT_TRUE(campo<QRadioButton>(w, "optPerArticolo")->isChecked());
    EXPECT_FALSE(campo<QRadioButton>(w, "optPerAgente")->isEnabled());
    EXPECT_TRUE(campo(w, "txtDaAgente")->text().isEmpty());
    EXPECT_EQ(campo<QRadioButton>(w, "optPerCliente")->text(), QStringLiteral("Per &fornitore"));
    // Back to sales, because the movement written is one and the grouping by agent is needed again
    // below.
    campo<QRadioButton>(w, "optVendite")->click();

    const QStringList gruppi{"optPerArticolo", "optPerCliente", "optPerAgente", "optPerZona"};
    int n = 0;
    for (const char *tipo : {"optAnalitica", "optSintetica"})
        for (const QString &gruppo : gruppi) {
            campo<QRadioButton>(w, tipo)->setChecked(true);
            campo<QRadioButton>(w, gruppo.toUtf8().constData())->setChecked(true);
            pdf.in(cartella() + QStringLiteral("/statistiche%1.pdf").arg(++n));
            // Enter is pressed in a field, so the focus goes back there after the options are set.
            campo<QWidget>(w, "txtDaData")->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(campo<QWidget>(w, "txtDaData"), Qt::Key_Return);
            // mostrate counts the prints since the start, so it must equal n. The check is fatal
            // because the text read next would not belong to this layout.
            ASSERT_EQ(pdf.mostrate, n) << avvisi.testi().join('/').toStdString();
            const QString t = pdf.testo();
            const QString titolo = Statistiche::titolo(QString::fromUtf8(tipo).contains(QLatin1String("Analitica"))
                                                           ? "A"
                                                           : "S",
                                                       "V",
                                                       QString(gruppo == "optPerArticolo"  ? "A"
                                                               : gruppo == "optPerCliente" ? "C"
                                                               : gruppo == "optPerAgente"  ? "R"
                                                                                           : "Z"));
            EXPECT_TRUE(t.contains(titolo)) << titolo.toStdString() << "\n" << t.toStdString();
            EXPECT_TRUE(t.contains(QStringLiteral("100,00"))) << titolo.toStdString() << "\n" << t.toStdString();
        }
    // The notices were cleared after the range check, so none may have come up since, the eight
    // prints included.
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join('/').toStdString();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StatisticheTest);
