/*
 * Tests for clearing and compacting a company's documents and stock ledger, run both through the
 * AzzeraArchivi class and through its window. The fixture loads a six-row ledger; a test adds what
 * it needs, runs an operation and compares the tables afterwards as rows of slash-joined text. Two
 * checks recur. The progressives a compaction leaves must equal those RicostruisciProgressivi
 * works out from the surviving rows, and an operation stopped at one of its statements must leave
 * the listed tables as they were. The injected failure stays set until it is cleared, so each
 * round removes it before the tables are read again.
 */
#include "../warehouse/ProvaChiusura.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "rules/RicalcoloProgressivi.h"
#include "rules/RicercheDocumenti.h"
#include "shell/AzzeraArchivi.h"
#include "shell/frmAzzeraArchivi.h"
#include "support/LettereEtichette.h"
#include "support/Finestre.h"
#include "warehouse/ChiusuraMagazzino.h"

#include <QFont>
#include <QFontMetrics>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

// googletest finds PrintTo by argument-dependent lookup, in the namespace of the type itself.
// QString lives in the global namespace, so these two overloads must stay outside the anonymous
// one below or failed comparisons would not use them.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// One element per line, so that two lists of ledger rows can be compared by eye when an
// expectation fails.
inline void PrintTo(const QStringList &s, std::ostream *os)
{
    *os << "[\n  " << s.join(QStringLiteral("\n  ")).toStdString() << "\n]";
}

namespace {

// Each test starts from the items A and L and the ledger of registro(). The tests share two
// readings of the outcome: chiusura2024() fixes the closing whose results are expected, and
// progressivi() turns the stock totals into text.
class AzzeraArchiviTest : public ProvaChiusura
{
protected:
    void SetUp() override
    {
        ProvaChiusura::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be looked for here before anything is written to a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        articolo(QStringLiteral("A"));
        articolo(QStringLiteral("L"));
        registro();
    }
    // The small ledger, from an empty one.
    void registro()
    {
        // Chosen so that the stock at the end of 2024 is easy to check: A has 10 - 4 = 6 in
        // deposit 000001, which is used when none is given, and 3 in 000002, while L has 3 - 5 =
        // -2. The negative balance is wanted, since a closing has to carry that forward as well.
        movimento(QStringLiteral("001"), QStringLiteral("A"), 10, 100, QDate(2024, 1, 10));
        movimento(QStringLiteral("002"), QStringLiteral("A"), 4, 0, QDate(2024, 3, 1));
        movimento(QStringLiteral("001"), QStringLiteral("A"), 3, 33, QDate(2024, 6, 1), QStringLiteral("000002"));
        movimento(QStringLiteral("001"),
                  QStringLiteral("L"),
                  3,
                  30,
                  QDate(2024, 4, 1),
                  QStringLiteral("000001"),
                  QStringLiteral("L1"));
        movimento(QStringLiteral("002"),
                  QStringLiteral("L"),
                  5,
                  0,
                  QDate(2024, 4, 3),
                  QStringLiteral("000001"),
                  QStringLiteral("L1"));
        // The one row of the new year. It must not enter the 2024 openings, and a compaction up to
        // 31 December must leave it, so it turns up later as a load of 1 worth 11.
        movimento(QStringLiteral("001"), QStringLiteral("A"), 1, 11, QDate(2025, 1, 5));
        annoFiscale(QDate(2024, 1, 1));
    }
    // The closing at 31 December 2024 by the opening reason 099, registered on 1 January.
    static ParametriChiusura chiusura2024()
    {
        ParametriChiusura p;
        p.dataChiusura = QDate(2024, 12, 31);
        p.causale = QStringLiteral("099");
        p.numero = 1;
        p.dataDocumento = p.dataChiusura;
        // The openings are registered a day after the closing date. A compaction whose limit is
        // dataChiusura removes rows up to and including that day, so this one day is what keeps
        // the new openings in the ledger.
        p.dataRegistrazione = QDate(2025, 1, 1);
        return p;
    }
    // Gives one text row for each deposit, item and lot, with the five totals after the key. For
    // example "000001/A//6/60/1/11/0" is A in deposit 000001 with no lot, an opening stock of 6
    // worth 60, loads of 1 worth 11 and no unloads.
    QStringList progressivi()
    {
        const QStringList colonne = {QStringLiteral("Quantità Giacenza Iniziale"),
                                     QStringLiteral("Valore Giacenza Iniziale"),
                                     QStringLiteral("Quantità Carichi"),
                                     QStringLiteral("Valore Carichi"),
                                     QStringLiteral("Quantità Scarichi")};
        QStringList somme;
        // A total never written may be NULL in one row and 0 in another after a rebuild. COALESCE
        // makes the two read alike, and the alias keeps the column's own name so that righe() can
        // still pick it by that name.
        for (const QString &c : colonne)
            somme << QStringLiteral("COALESCE(\"%1\", 0) AS \"%1\"").arg(c);
        return righe(QStringLiteral(
                         "SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\", %1 FROM \"Contabile Articoli\" ORDER BY "
                         "\"Deposito\", \"Codice Articolo\", \"Lotto\"")
                         .arg(somme.join(QStringLiteral(", "))),
                     QStringList{QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")}
                         + colonne);
    }
};

// The year-end change completed: the closing's openings, then the ledger compacted up to the
// closing date. What stays is the openings and the new year's rows, and the progressives are
// those a replay of it gives: each opening row the stock at the closing date.
TEST_P(AzzeraArchiviTest, ChiusuraECompattamento)
{
    ChiusuraMagazzino c(db);
    const ParametriChiusura p = chiusura2024();
    // The answer has to be in place before the call, because the closing runs to its end without
    // coming back to the test.
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), p));
    AzzeraArchivi a(db);
    AzzeraArchivi::Scelte s;
    s.limite = p.dataChiusura;
    ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::CompattaMovmag, s));
    // The load of 2025 comes first because rows are sorted by movement number and it was entered
    // before the openings. The opening of L shows an empty lot although its movements were on L1:
    // the closing sums 3 - 5 = -2 for the item in its deposit.
    EXPECT_EQ(righe(QStringLiteral(
                        "SELECT * FROM \"Movimenti Magazzino\" ORDER BY \"Numero Movimento\", \"Numero Riga\""),
                    {QStringLiteral("Causale Magazzino"),
                     QStringLiteral("Deposito"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("Lotto"),
                     QStringLiteral("Quantità")}),
              (QStringList{"001/000001/A//1", "099/000001/A//6", "099/000001/L//-2", "099/000002/A//3"}));
    const QStringList dopo = progressivi();
    // The opening of A is worth 60, that is 6 pieces at the 100 / 10 = 10 each of its only load. L
    // gives -2 at 30 / 3 = 10, hence -20, and A in the second deposit keeps its 3 worth 33.
    EXPECT_EQ(dopo, (QStringList{"000001/A//6/60/1/11/0", "000001/L//-2/-20/0/0/0", "000002/A//3/33/0/0/0"}));
    // The replay reads only the rows that are left. If the compaction had dropped a row without
    // carrying its effect into an opening, the totals would change here.
    ASSERT_TRUE(RicostruisciProgressivi(db));
    EXPECT_EQ(progressivi(), dopo);
    EXPECT_EQ(a.GetDataUltimoScarico(), QDate(2024, 12, 31));
}

// "Ricostruzione magazzino": an item never bought keeps the last costs set up on it (its last-cost
// valuation reads them); a bought item takes its last purchase's, whatever was set up.
TEST_P(AzzeraArchiviTest, RicostruzioneTieneIlCostoImpostatoSenzaAcquisti)
{
    articolo(QStringLiteral("N"));
    const auto costi = [&](const char *codice) {
        return righe(QStringLiteral("SELECT \"Ultimo Costo Acquisto\" AS u, \"Penultimo costo acquisto\" AS p FROM "
                                    "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                     {QStringLiteral("u"), QStringLiteral("p")},
                     {QString::fromLatin1(codice)})
            .value(0);
    };
    // Both items get the same costs by hand, so a difference after the rebuild can come only from
    // the purchase that A has and N lacks.
    for (const char *codice : {"A", "N"})
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Ultimo Costo Acquisto\" = 7.5, \"Penultimo costo "
                              "acquisto\" = 6.25 WHERE \"Codice Articolo\" = ?"),
               {QString::fromLatin1(codice)});
    // A bought once (its other loads' reason leaves the last cost alone).
    causale(QStringLiteral("003"),
            {{QStringLiteral("Qta Carichi"), QStringLiteral("+")},
             {QStringLiteral("Valore Carichi"), QStringLiteral("+")},
             {QStringLiteral("Ultimo Costo Acquisto"), QStringLiteral("=")}});
    // 48 / 4 = 12 becomes the last cost of A. As this is its only load by a reason that sets the
    // cost, there is no earlier purchase and the last but one becomes 0, replacing the 6.25 set
    // above.
    movimento(QStringLiteral("003"), QStringLiteral("A"), 4, 48, QDate(2024, 7, 1));
    AzzeraArchivi a(db);
    AzzeraArchivi::Scelte s;
    s.ricostruisci = true;
    ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::RicostruisciMagazzino, s));
    EXPECT_EQ(costi("N"), QStringLiteral("7.5/6.25"));
    EXPECT_EQ(costi("A"), QStringLiteral("12/0"));
    // Rebuilt again: the same.
    ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::RicostruisciMagazzino, s));
    // A second run starts from the costs the first one wrote. It must neither take the 12 of A as
    // an earlier purchase and move it to the last but one, nor lose the costs of N.
    EXPECT_EQ(costi("N"), QStringLiteral("7.5/6.25"));
    EXPECT_EQ(costi("A"), QStringLiteral("12/0"));
}

TEST_P(AzzeraArchiviTest, CompattamentoConUnGuastoNonCambiaNulla)
{
    AzzeraArchivi a(db);
    AzzeraArchivi::Scelte s;
    s.limite = QDate(2024, 3, 31);
    const QStringList tabelle = {QStringLiteral("Movimenti Magazzino"),
                                 QStringLiteral("Contabile Articoli"),
                                 QStringLiteral("Tabella Azienda")};
    bool riuscito = false;
    // Round n makes the n-th statement fail. The rounds go on until n is greater than the number
    // of statements the operation runs: then nothing fails, the operation succeeds and the loop
    // ends. The ceiling of 300 only stops a compaction that never succeeds, which the check after
    // the loop then reports.
    for (int n = 1; n < 300 && !riuscito; ++n) {
        const QStringList prima = fotografiaTabelle(db, tabelle);
        int contate = 0;
        // The hook is called with each statement and answers true for the n-th alone, so
        // statements after the failure, such as those that undo the work, are let through.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = a.esegui(AzzeraArchivi::Operazione::CompattaMovmag, s);
        // Cleared before the snapshot below, whose own queries would otherwise go through the hook
        // and be counted too.
        ImpostaGuastoDiProva({});
        // True only when the failure really took place. In the last round contate stays below n,
        // and a successful run is then expected to have changed the tables.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(fotografiaTabelle(db, tabelle), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    // Of the six rows, those of 10 January and 1 March fall within the limit of 31 March, so four
    // stay.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 4);
}

// A commitment whose rows skip a number: every row goes, its fulfilled part kept as one
// ordinary movement; a fully fulfilled commitment is compacted, an open one kept.
TEST_P(AzzeraArchiviTest, ImpegniCompattatiConTutteLeRighe)
{
    esegui(QStringLiteral(
               "INSERT INTO \"Impegni da Clienti\" (\"Numero\", \"Serie\", \"data\") VALUES (5, '', ?), (6, '', ?)"),
           {QDate(2024, 2, 1), QDate(2024, 2, 1)});
    // Writes one commitment row with its ordered and fulfilled quantities. The movement number is
    // given by the caller, so several rows can share a movement and leave a gap in their
    // numbering.
    const auto rigaImpegno = [&](qint32 movimento, int riga, qint64 numero, double q, double evasa) {
        esegui(
            QStringLiteral(
                "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Tipo documento\", "
                "\"Numero\", \"Serie\", \"Deposito\", \"Codice Articolo\", \"Quantità\", \"Quantità Evasa\", "
                "\"moltiplicatore\", \"Causale Magazzino\") VALUES (?, ?, 'I', ?, '', '000001', 'A', ?, ?, 1, '002')"),
            {movimento, riga, numero, q, evasa});
    };
    rigaImpegno(50, 0, 5, 2, 2);
    rigaImpegno(50, 1, 5, 1, 1);
    // Row 2 is left out on purpose. Code that walked the rows by counting up from 0 would stop at
    // the gap and leave this one behind.
    rigaImpegno(50, 3, 5, 4, 4);
    rigaImpegno(51, 0, 6, 3, 1);
    // The state is taken from the rows: 2 of 2, 1 of 1 and 4 of 4 give "E", while 1 of 3 gives
    // "P". The compaction below keeps the second document for that reason.
    EXPECT_EQ(GetRigheImpegnoDocumento(db, QStringLiteral("5"), {}, QStringLiteral("I")), QStringLiteral("E"));
    EXPECT_EQ(GetRigheImpegnoDocumento(db, QStringLiteral("6"), {}, QStringLiteral("I")), QStringLiteral("P"));
    AzzeraArchivi a(db);
    AzzeraArchivi::Scelte s;
    s.limite = QDate(2024, 12, 31);
    ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::CompattaImpegni, s));
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Numero\" FROM \"Impegni da Clienti\""), {QStringLiteral("Numero")}),
              QStringList{QStringLiteral("6")});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Tipo documento\" = 'I'")), 1);
    // The commitments used the movements 50 and 51, so anything above 51 was written by the
    // compaction. The three quantities 2, 1 and 4 are all there, and the rows are numbered 0, 1, 2
    // without the gap.
    EXPECT_EQ(righe(QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" > 51 ORDER BY "
                                   "\"Numero Riga\""),
                    {QStringLiteral("Tipo documento"), QStringLiteral("Numero Riga"), QStringLiteral("Quantità")}),
              (QStringList{"M/0/2", "M/1/1", "M/2/4"}));
}

// Every reset and compaction on one small company of documents: what each leaves, and any of
// its statements failing leaves everything as it was.
TEST_P(AzzeraArchiviTest, OgniOperazioneTuttoONiente)
{
    using O = AzzeraArchivi::Operazione;
    // Writes a document header. With emessa at 0 the invoiced column is left out of the INSERT
    // altogether, so the header keeps whatever the table gives by default instead of an explicit
    // 0.
    const auto testata = [&](const char *tabella, qint64 numero, const QDate &data, int emessa = 0) {
        esegui(QStringLiteral("INSERT INTO \"%1\" (\"Numero\", \"Serie\", \"data\"%2) VALUES (?, '', ?%3)")
                   .arg(QString::fromUtf8(tabella),
                        emessa ? QStringLiteral(", \"Emessa fattura\"") : QString(),
                        emessa ? QStringLiteral(", ?") : QString()),
               emessa ? QVariantList{numero, data, emessa} : QVariantList{numero, data});
    };
    qint32 movimento = 100;
    // Writes a one-row movement of 2 pieces for a document, under the next free movement number.
    // Each is registered on 1 February 2024, within every limit used below, whatever the date of
    // its header.
    const auto rigaDi = [&](const char *tipo, qint64 numero, double evasa = 0) {
        esegui(
            QStringLiteral(
                "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Tipo documento\", "
                "\"Numero\", \"Serie\", \"Deposito\", \"Codice Articolo\", \"Quantità\", \"Quantità Evasa\", "
                "\"moltiplicatore\", \"Causale Magazzino\", \"Data Registrazione\") VALUES (?, 0, ?, ?, '', '000001', "
                "'A', 2, ?, 1, '001', ?)"),
            {movimento++, QString::fromUtf8(tipo), numero, evasa, QDate(2024, 2, 1)});
    };
    const auto documenti = [&] {
        // The counter goes back to 100 because this lambda runs again after each operation, and
        // each case must start from the same movement numbers.
        movimento = 100;
        testata("Preventivi", 1, QDate(2024, 2, 1));
        testata("Preventivi", 2, QDate(2024, 9, 1));
        rigaDi("P", 1);
        testata("Impegni da Clienti", 1, QDate(2024, 2, 1));
        rigaDi("I", 1, 2);
        testata("Ordini a Fornitori", 1, QDate(2024, 2, 1));
        rigaDi("O", 1, 1);
        testata("Fatture", 1, QDate(2024, 3, 1));
        testata("Fatture", 2, QDate(2024, 12, 1));
        rigaDi("F", 1);
        testata("Documenti di trasporto", 1, QDate(2024, 5, 1), 1);  // invoiced
        testata("Documenti di trasporto", 2, QDate(2024, 5, 1));     // not invoiced, after its limit
        testata("Documenti di trasporto", 3, QDate(2024, 12, 1), 3); // a deferred invoicing left half-way
        rigaDi("D", 1);
        esegui(QStringLiteral("INSERT INTO \"Provvigioni Testate\" (\"Numero Provvigione\", \"Data Documento\") VALUES "
                              "(1, ?), (2, ?), "
                              "(3, ?)"),
               {QDate(2024, 2, 1), QDate(2024, 2, 1), QDate(2024, 1, 1)});
        // The three commissions differ in what is printed: number 1 has both rows printed, number
        // 2 has one still to print, and number 3 has no rows at all. Compacting leaves only number
        // 2 with its two rows, so the counts go from 3 and 4 to 1 and 2.
        esegui(QStringLiteral("INSERT INTO \"Provvigioni Righe\" (\"Numero Provvigione\", \"Numero Riga\", "
                              "\"Stampata\") VALUES (1, 0, 1), "
                              "(1, 2, 1), (2, 0, 1), (2, 1, 0)"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Imponibile provvigioni\", "
                              "\"Provvigioni maturate\") "
                              "VALUES ('AG1', 100, 5)"));
        esegui(QStringLiteral("INSERT INTO \"Distinte\" (\"Numero Distinta\") VALUES (1)"));
        esegui(
            QStringLiteral("INSERT INTO \"Distinte Righe\" (\"Numero Distinta\", \"Progressivo Riga\") VALUES (1, 1)"));
        esegui(QStringLiteral(
            "INSERT INTO \"Scadenziario\" (\"Numero Progressivo\", \"Distinta\", \"Progressivo Distinta\", \"Emesso\") "
            "VALUES (1, 1, 1, 1)"));
    };
    documenti();

    // The list serves twice: it is what must be unchanged after a failed statement, and what is
    // emptied between two operations. A table that an operation writes to has to be here, or its
    // changes would go unnoticed and carry over into the next case.
    const QStringList tabelle = {QStringLiteral("Preventivi"),
                                 QStringLiteral("Impegni da Clienti"),
                                 QStringLiteral("Ordini a Fornitori"),
                                 QStringLiteral("Fatture"),
                                 QStringLiteral("Documenti di trasporto"),
                                 QStringLiteral("Movimenti Magazzino"),
                                 QStringLiteral("Provvigioni Testate"),
                                 QStringLiteral("Provvigioni Righe"),
                                 QStringLiteral("Anagrafica Agenti"),
                                 QStringLiteral("Distinte"),
                                 QStringLiteral("Distinte Righe"),
                                 QStringLiteral("Scadenziario"),
                                 QStringLiteral("Contabile Articoli"),
                                 QStringLiteral("Tabella Azienda")};
    // Sums up the database in one short text: nine row counts run together in the order of the
    // aliases, then the ledger rows per document type. It can be read only while each count has a
    // single digit, so the company of documents has to stay small.
    const auto stato = [&] {
        return righe(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM \"Preventivi\") AS p, (SELECT COUNT(*) FROM \"Impegni da "
                         "Clienti\") AS i, "
                         "(SELECT COUNT(*) FROM \"Ordini a Fornitori\") AS o, (SELECT COUNT(*) FROM \"Fatture\") AS f, "
                         "(SELECT COUNT(*) FROM \"Documenti di trasporto\") AS d, (SELECT COUNT(*) FROM \"Provvigioni "
                         "Testate\") "
                         "AS pt, (SELECT COUNT(*) FROM \"Provvigioni Righe\") AS pr, (SELECT COUNT(*) FROM "
                         "\"Distinte\") AS di, "
                         "(SELECT COUNT(*) FROM \"Scadenziario\") AS s"),
                     {"p", "i", "o", "f", "d", "pt", "pr", "di", "s"})
                   .join(QString())
                   .remove(QLatin1Char('/'))
               + QStringLiteral(" ")
               + righe(QStringLiteral("SELECT \"Tipo documento\", COUNT(*) AS n FROM \"Movimenti Magazzino\" GROUP BY "
                                      "\"Tipo documento\" "
                                      "ORDER BY \"Tipo documento\""),
                       {"Tipo documento", "n"})
                     .join(QStringLiteral(","));
    };
    // Before: 2 quotes, 1 commitment, 1 order, 2 invoices, 3 DDT, 3 commissions with 4 rows, 1
    // list, 1 instalment; rows D, F, I, O, P and the fixture's six plain movements.
    const QString iniziale = QStringLiteral("211233411 D/1,F/1,I/1,M/6,O/1,P/1");
    ASSERT_EQ(stato(), iniziale);

    // One set of choices serves every operation, with every option on. The expected texts
    // therefore also show that an operation acts only within its own field, for instance that
    // compacting the quotes leaves the instalments alone.
    AzzeraArchivi::Scelte tutto;
    tutto.azzeraContabile = tutto.cancellaMag = tutto.azzeraScadenze = tutto.azzeraDistinte = tutto.azzeraProvvigioni
        = tutto.azzeraImpegni = tutto.azzeraOrdini = tutto.ricostruisci = true;
    tutto.limite = tutto.limiteFatturati = QDate(2024, 6, 30);
    tutto.limiteNonFatturati = QDate(2024, 3, 31);
    // The expected stato() after each operation. For CompattaPreventivi the first digit goes from
    // 2 to 1, as the quote of February is within 30 June and that of September is not, and P/1
    // goes with it. Where M rises from 6 to 7, a document's row has been kept as an ordinary
    // movement.
    const struct
    {
        O operazione;
        const char *dopo;
    } casi[] = {
        {O::CompattaPreventivi, "111233411 D/1,F/1,I/1,M/6,O/1"},
        // the open commitment and order (fulfilled 2 of 2, 1 of 2) as they stand
        {O::CompattaImpegni, "201233411 D/1,F/1,M/7,O/1,P/1"},
        {O::CompattaOrdini, "211233411 D/1,F/1,I/1,M/6,O/1,P/1"},
        {O::CompattaFatture, "211133411 D/1,I/1,M/7,O/1,P/1"},
        {O::CompattaDdt, "211213411 F/1,I/1,M/7,O/1,P/1"},
        {O::CompattaProvvigioni, "211231211 D/1,F/1,I/1,M/6,O/1,P/1"},
        // the rows of documents too, as the ordinary ones, up to the date
        {O::CompattaMovmag, "211233411 I/1,M/1,O/1,P/1"},
        {O::AzzeraVendite, "211230000 D/1,F/1,I/1,M/6,O/1,P/1"},
        // each fulfilled part kept as an ordinary movement
        {O::AzzeraOrdini, "200233411 D/1,F/1,M/8,P/1"},
        {O::AzzeraMagazzino, "211003411 I/1,O/1,P/1"},
        {O::RicostruisciMagazzino, "211233411 D/1,F/1,I/1,M/6,O/1,P/1"},
    };
    for (const auto &c : casi) {
        const AzzeraArchivi::Operazione o = c.operazione;
        bool riuscito = false;
        // The same rounds as in CompattamentoConUnGuastoNonCambiaNulla, here for each operation.
        // The snapshot is taken anew each time, and the last round, in which nothing fails, is the
        // one whose result is compared below.
        for (int n = 1; n < 400 && !riuscito; ++n) {
            const QStringList prima = fotografiaTabelle(db, tabelle);
            int contate = 0;
            ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
            AzzeraArchivi a(db);
            riuscito = a.esegui(o, tutto);
            ImpostaGuastoDiProva({});
            if (contate >= n) {
                ASSERT_FALSE(riuscito) << AzzeraArchivi::didascalia(o).toStdString() << " statement " << n;
                ASSERT_EQ(fotografiaTabelle(db, tabelle), prima)
                    << AzzeraArchivi::didascalia(o).toStdString() << " " << n;
            }
        }
        EXPECT_TRUE(riuscito);
        EXPECT_EQ(stato().toStdString(), c.dopo) << AzzeraArchivi::didascalia(o).toStdString();
        // Back to the start for the next operation.
        for (const QString &t : tabelle)
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(t));
        // The ledger comes before the documents, as at the start of the test. The items are not
        // among the tables emptied, so they are still there for both.
        registro();
        documenti();
        ASSERT_EQ(stato(), iniziale);
    }
}

// Random ledgers of loads and unloads over three deposits (one of others' goods), closed at 31
// December and compacted up to that date: each opening row is the stock summed by hand at the
// closing, nothing else of the old year stays, and the progressives are those a replay of what
// is left gives.
TEST_P(AzzeraArchiviTest, ChiusuraECompattamentoSuRegistriCasuali)
{
    // Fixed seeds make the ledgers the same at each run, and the trace names the seed of a failing
    // round.
    for (const quint32 seme : {661u, 662u, 663u}) {
        SCOPED_TRACE(seme);
        // The first round must drop the fixture's ledger and the later ones what the round before
        // left. The fiscal year is set back to 2024 too, since each round ends with a change of
        // year.
        esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\""));
        esegui(QStringLiteral("DELETE FROM \"Contabile Articoli\""));
        annoFiscale(QDate(2024, 1, 1));
        QRandomGenerator g(seme);
        const QStringList depositi{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003")};
        QMap<QString, double> attese; // "deposit/item" -> stock at the closing
        for (int i = 0; i < 40; ++i) {
            const QString articolo = g.bounded(2) ? QStringLiteral("A") : QStringLiteral("L");
            const QString deposito = depositi.at(int(g.bounded(3)));
            // Two movements in three are loads, so most balances are positive but some go below
            // zero or end at exactly zero.
            const bool carico = g.bounded(3) != 0;
            const double q = 1 + g.bounded(9);
            // Adding 0 to 429 days to 1 January 2024 reaches 5 March 2025, so some rows fall after
            // the closing. Those must be kept and are left out of the expected stock.
            const QDate data = QDate(2024, 1, 1).addDays(int(g.bounded(430)));
            movimento(carico ? QStringLiteral("001") : QStringLiteral("002"),
                      articolo,
                      q,
                      carico ? q * 3 : 0,
                      data,
                      deposito);
            if (data.year() == 2024)
                attese[deposito + u'/' + articolo] += carico ? q : -q;
        }
        ChiusuraMagazzino c(db);
        const ParametriChiusura p = chiusura2024();
        avvisi.rispondi(Avvisi::Risposta::Si);
        ASSERT_TRUE(c.MakeCambioEsercizio(QStringLiteral("P1"), p)) << avvisi.testi().join(u'|').toStdString();
        QStringList aperture;
        // QMap runs through its keys in order, which matches the ORDER BY of the query below. A
        // balance of zero expects no opening row, and as the quantities are whole numbers the
        // comparison with 0 is exact.
        for (auto it = attese.cbegin(); it != attese.cend(); ++it)
            if (it.value() != 0)
                aperture << it.key() + u'/' + QString::number(it.value());
        EXPECT_EQ(righe(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Quantità\" FROM \"Movimenti "
                                       "Magazzino\" WHERE \"Causale Magazzino\" = '099' ORDER BY \"Deposito\", "
                                       "\"Codice Articolo\""),
                        {QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Quantità")}),
                  aperture);
        AzzeraArchivi a(db);
        AzzeraArchivi::Scelte s;
        s.limite = p.dataChiusura;
        ASSERT_TRUE(a.esegui(AzzeraArchivi::Operazione::CompattaMovmag, s));
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Movimenti Magazzino"),
                             QStringLiteral("\"Data Registrazione\" <= ?"),
                             {QDate(2024, 12, 31)}),
                  0);
        const QStringList compattati = progressivi();
        ASSERT_TRUE(RicostruisciProgressivi(db));
        EXPECT_EQ(progressivi(), compattati);
    }
}

// The ledger's compaction from its window, by keys: only the limit's frame shows; without a
// limit the run stops at "Campo obbligatorio." after the safety copy; with one, the question
// answered yes, the rows up to the limit go, the copy is beside the database and the window
// closes.
TEST_P(AzzeraArchiviTest, FinestraCompattaMovimentiDaTastiera)
{
    apriSessione();
    // The window takes its operation from the session while it is being opened, so this is set
    // first. It is cleared straight afterwards so that it cannot reach a window opened later.
    Sessione::corrente().consegna.OperazioneArchivi = QStringLiteral("COMPATTA MOVMAG");
    auto w = apri<frmAzzeraArchivi>();
    Sessione::corrente().consegna.OperazioneArchivi.clear();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Compattamento movimenti magazzino"));
    // Its one date leaves room for the whole caption in the title bar.
    QFont grassetto = w->font();
    grassetto.setBold(true);
    // The bold font stands for that of the title bar, and the six text heights leave room for its
    // icon and buttons.
    EXPECT_GT(w->width(), QFontMetrics(grassetto).horizontalAdvance(w->windowTitle()) + 6 * w->fontMetrics().height());
    EXPECT_TRUE(campo<QWidget>(w.get(), "fraSelezioni1")->isVisible());
    for (const char *nascosto :
         {"fraAzzMagazzino", "fraAzzVendite", "fraRicosMagazzino", "fraSelezioni2", "chkEliminaTutto"})
        EXPECT_FALSE(campo<QWidget>(w.get(), nascosto)->isVisible()) << nascosto;
    const int prima = contaRighe(db, QStringLiteral("Movimenti Magazzino"));

    QLineEdit *limite = campo<TextBoxDate>(w.get(), "txtDataLim3")->casella();
    limite->setFocus(Qt::OtherFocusReason);
    // Return with the date still empty has to end in the message, with the window open and the
    // ledger untouched.
    QTest::keyClick(limite, Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio."))) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), prima);

    // The messages of the first attempt are dropped, so those read at the end belong to this run.
    // The date is typed as day, month and year: 31 March 2024.
    avvisi.azzera();
    limite->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(limite, QStringLiteral("31032024"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(limite, Qt::Key_Return);
    // The test waits for the window to disappear instead of checking at once, and fails with the
    // messages shown so far if it stays open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); })) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // Two rows of 2024 up to March go; their effect stays in the progressives.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), prima - 2);
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("Creata la copia di sicurezza ")))
        << avvisi.testi().join(u'|').toStdString();
}

// Each operation's window gives every option and date it shows an Alt letter of its own.
TEST_P(AzzeraArchiviTest, OgniOpzioneHaLaSuaLettera)
{
    apriSessione();
    for (const char *operazione :
         {"RICOSTRUISCI MAGAZZINO", "AZZERA MAGAZZINO", "AZZERA VENDITE", "AZZERA ORDINI", "COMPATTA MOVMAG"}) {
        SCOPED_TRACE(operazione);
        Sessione::corrente().consegna.OperazioneArchivi = QString::fromLatin1(operazione);
        auto w = apri<frmAzzeraArchivi>();
        Sessione::corrente().consegna.OperazioneArchivi.clear();
        // The three lists name the labels without a letter and the faults found in labels and
        // boxes. Comparing with an empty list makes a failure print the controls concerned.
        EXPECT_EQ(etichetteSenzaLettera(w.get()), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w.get()), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w.get()), QStringList{});
    }
}

// TEST_P bodies run only for a suite instantiated with parameters, which is done here.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AzzeraArchiviTest);

} // namespace
