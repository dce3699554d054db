// Deferred invoicing at month end: 10,000 DDT of five rows for 1,000 customers planned (one
// invoice per customer, ten DDT each) and invoiced definitively through the generation driver,
// with the DDT marks, the document links and the stock effects of the invoices' causal. Beside
// it, the raw time of the same writes by hand (headers, rows, marks and links, one transaction
// per invoice): prepared statements a row at a time on SQLite, a statement a table on
// PostgreSQL. Goal: under 10 s on SQLite. The run is timed at a quarter, half and all of the
// customers, and its invoices checked row by row against the DDT they bill.
// PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace {

// The sizes derive from these constants: 1,000 customers with ten DDT of five rows make 10,000 DDT
// and 50,000 rows, so fifty item rows an invoice. The checks and the raw writes follow a change
// made here, but the benchmark's name and the title in stampaRapporti() hold their figures written
// out.
constexpr int Clienti = 1000;
constexpr int DdtPerCliente = 10;
constexpr int RigheDdt = 5;
constexpr int Articoli = 200;
constexpr int Ddt = Clienti * DdtPerCliente;

// The padding to six digits makes text order equal to number order: customer 12 is "000012" and
// comes before "000100". The queries that pick the first customers with "Codice Cliente" <= ?
// depend on it.
QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The process's CPU time so far: on a loaded machine the steadier measure beside wall time, and
// the floor's commits wait on the disk.
double cpuMs()
{
    // Only the difference between two readings is of use. It covers this process alone, so the
    // work a PostgreSQL server does for the same statements is not in it.
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// DDT n (from 1) belongs to customer (n - 1) % Clienti + 1: each customer's DDT are spread.
int clienteDdt(int n)
{
    // DDT 1, 1001, 2001 and so on up to 9001 belong to customer 1, and DDT 1000 to customer 1000.
    // The raw writes use the inverse, c + d * Clienti with d from 0 to 9, so the two formulas have
    // to change together.
    return (n - 1) % Clienti + 1;
}

// One slot for each engine, indexed by the engine's number. The benchmarks below all go through
// prepara() and so work on the same company, which is why the raw invoices need series and
// movement numbers of their own.
std::unique_ptr<AziendaBench> g_aziende[2];
// Carries the figures from the benchmarks to stampaRapporti(), which sets the program's run
// against the raw writes once both have been measured.
MisureBench g_misure;

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_differite"), [](AziendaBench &a) {
        impostaSessioneDocumenti();
        Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
        DatabaseAzienda &db = *a.db;
        const QDate data(2026, 3, 5);
        // The steps are chained with &&, so the first failure ends the set-up and the message
        // below shows the database's error. The codes have to agree across the tables: payment
        // '001', VAT '022', causals '001' and '006' and store '000001' are written here and used
        // again by the customers, the DDT and the plan.
        bool ok
            = eseguiSql(db, QStringLiteral("DELETE FROM \"Tabella Azienda\""))
              && eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Codice causale fatture\", \"Codice Iva "
                                          "Standard\", \"Deposito\") VALUES ('006', '022', '000001')"))
              && eseguiSql(db,
                           QStringLiteral(
                               "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") "
                               "VALUES ('022', 'Iva 22', 22)"))
              && eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\", "
                                          "\"Tipo Pagamento\", \"Flag Inizio Scadenza\") VALUES ('001', 'Rimessa "
                                          "diretta', 'RD', 'DF')"))
              // The invoices' causal sells: the DDT moved the goods, the invoice the sold value.
              && eseguiSql(db,
                           QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                          "Causale\", \"controparte\", \"Funzionamento\", \"Valore Scarichi\") VALUES "
                                          "('006', 'Fattura differita', 'C', 'N', '+')"))
              && eseguiSql(db,
                           QStringLiteral(
                               "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                               "Causale\", \"controparte\", \"Funzionamento\", \"Qta Scarichi\", \"Tipo ddt\") "
                               "VALUES ('001', 'Vendita', 'C', 'N', '+', 1)"))
              && riempi(db,
                        QStringLiteral("Anagrafica Clienti"),
                        {QStringLiteral("Codice Cliente"),
                         QStringLiteral("Ragione Sociale"),
                         QStringLiteral("Codice Pagamento"),
                         QStringLiteral("Fattura riepilogativa")},
                        Clienti,
                        [](int i) -> QVariantList {
                            // The payment code is the one inserted into "Pagamenti" above, and the
                            // DDT headers below repeat it, so the DDT of one customer all carry
                            // the same payment.
                            return {codiceCliente(i), QStringLiteral("Cliente %1").arg(i), QStringLiteral("001"), 0};
                        })
              && riempiArticoliBench(db, Articoli)
              && riempi(db,
                        QStringLiteral("Documenti di trasporto"),
                        {QStringLiteral("Tipo documento"),
                         QStringLiteral("Numero"),
                         QStringLiteral("Serie"),
                         QStringLiteral("data"),
                         QStringLiteral("Causale Magazzino"),
                         QStringLiteral("Tipo cli/for"),
                         QStringLiteral("Codice Cliente"),
                         QStringLiteral("Ragione Sociale"),
                         QStringLiteral("Codice Pagamento"),
                         QStringLiteral("Deposito"),
                         QStringLiteral("Cambio"),
                         QStringLiteral("Spese di trasporto"),
                         QStringLiteral("Emessa fattura"),
                         QStringLiteral("Numero Movimento")},
                        Ddt,
                        [&](int n) -> QVariantList {
                            // The DDT number doubles as its movement number, the last value here,
                            // which is also the first value of its goods rows below. "Emessa
                            // fattura" starts at 0, the state scriviPianoMese() selects on. Each
                            // DDT has transport charges of 2.5, so the ten DDT of a customer bring
                            // 25.
                            return {QStringLiteral("DDT"),
                                    double(n),
                                    QString(QLatin1String("")),
                                    data,
                                    QStringLiteral("001"),
                                    QStringLiteral("C"),
                                    codiceCliente(clienteDdt(n)),
                                    QStringLiteral("Cliente %1").arg(clienteDdt(n)),
                                    QStringLiteral("001"),
                                    QStringLiteral("000001"),
                                    1.0,
                                    2.5,
                                    0,
                                    n};
                        })
              && riempi(db,
                        QStringLiteral("Movimenti Magazzino"),
                        {QStringLiteral("Numero Movimento"),
                         QStringLiteral("Numero Riga"),
                         QStringLiteral("Numero"),
                         QStringLiteral("Serie"),
                         QStringLiteral("Tipo documento"),
                         QStringLiteral("Data Documento"),
                         QStringLiteral("Data Registrazione"),
                         QStringLiteral("Causale Magazzino"),
                         QStringLiteral("Tipo cli/for"),
                         QStringLiteral("Codice Cliente"),
                         QStringLiteral("Deposito"),
                         QStringLiteral("Codice Articolo"),
                         QStringLiteral("Descrizione Articolo"),
                         QStringLiteral("Unita Misura"),
                         QStringLiteral("Quantità"),
                         QStringLiteral("moltiplicatore"),
                         QStringLiteral("Prezzo Unitario"),
                         QStringLiteral("Codice IVA"),
                         QStringLiteral("IMPORTO")},
                        Ddt * RigheDdt,
                        [&](int i) -> QVariantList {
                            // Rows are numbered from 1 over all the DDT and split back into a DDT
                            // and a row counted from 0: row 5 is DDT 1, row 4; row 6 is DDT 2, row
                            // 0; row 50,000 is DDT 10,000, row 4.
                            const int n = (i - 1) / RigheDdt + 1;
                            const int r = (i - 1) % RigheDdt;
                            // The five rows of a DDT take five neighbouring items, wrapping from
                            // 200 to 1. The ten DDT of one customer lie 1,000 apart, and 7 * 1,000
                            // is a multiple of 200, so they repeat the same five items: customer 1
                            // has items 8 to 12 on each of its DDT. An invoice thus has fifty item
                            // rows but only five different items.
                            const int articolo = (n * 7 + r) % Articoli + 1;
                            // Row 6 shows the figures: item 15, quantity 1 + 6 % 9 = 7, price 1.5
                            // + 15 = 16.5, amount 115.5, stored as 1,155,000 ten-thousandths.
                            // Quantities are whole and prices end in .5, so the product is exact
                            // in a double and the cast to qint64 cuts nothing off. The exact
                            // comparison of sums in verificaFatture() relies on that.
                            const double quantita = 1 + (i % 9);
                            const double prezzo = 1.5 + articolo % 40;
                            return {n,
                                    r,
                                    double(n),
                                    QString(QLatin1String("")),
                                    QStringLiteral("D"),
                                    data,
                                    data,
                                    QStringLiteral("001"),
                                    QStringLiteral("C"),
                                    codiceCliente(clienteDdt(n)),
                                    QStringLiteral("000001"),
                                    codiceArticoloBench(articolo),
                                    QStringLiteral("Articolo %1").arg(articolo),
                                    QStringLiteral("PZ"),
                                    quantita,
                                    1.0,
                                    prezzo,
                                    QStringLiteral("022"),
                                    qint64(quantita * prezzo * 10000)};
                        })
              && ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("1"));
        if (!ok) {
            fprintf(stderr, "set-up failed: %s\n", qPrintable(db.ultimoErrore().descrizione));
            return false;
        }
        return true;
    });
}

// The plan a deferred-invoicing window writes: the DDT of the first `clienti` customers in
// customer order, invoice k for the k-th customer.
bool scriviPianoMese(DatabaseAzienda &db, const QString &cartella, int clienti)
{
    Query q(db);
    // Only DDT not yet billed are taken. The order by customer is what the grouping below needs:
    // the DDT numbers run across the customers, so in plain number order nearly every row would
    // open a new invoice.
    if (!q.esegui(QStringLiteral("SELECT \"Numero\", \"Serie\", \"data\", \"Codice Cliente\" FROM \"Documenti di "
                                 "trasporto\" WHERE \"Emessa fattura\" = 0 AND \"Codice Cliente\" <= ? ORDER BY "
                                 "\"Codice Cliente\", \"Numero\""),
                  {codiceCliente(clienti)}))
        return false;
    QList<QStringList> righe;
    QString cliente;
    int fattura = 0;
    while (q.next()) {
        // A change of customer opens the next invoice. The code starts out empty, so the first row
        // already counts as a change and the numbering begins at 1. With no DDT to bill the loop
        // is never entered and the plan is written without rows.
        if (q.testo(QStringLiteral("Codice Cliente")) != cliente) {
            cliente = q.testo(QStringLiteral("Codice Cliente"));
            ++fattura;
        }
        // One plan row for each DDT, with the invoice number first, so ten successive rows share
        // it. The number goes through qint64 to be printed as a plain integer. The DDT date is a
        // fixed text that has to match the date prepara() gives the DDT; the query's own "data"
        // column is not used for it.
        righe << QStringList{QString::number(fattura),
                             QStringLiteral("F"),
                             QStringLiteral("31/03/2026"),
                             QString::number(qint64(q.numero(QStringLiteral("Numero")))),
                             q.testo(QStringLiteral("Serie")).trimmed(),
                             QStringLiteral("05/03/2026"),
                             QStringLiteral("006"),
                             QStringLiteral("Fattura differita"),
                             QStringLiteral("31/03/2026")};
    }
    return ScriviPiano(cartella, TipoPiano::FatturaDifferita, righe);
}

// A number the database answers to a statement with values.
std::optional<double> valoreSql(DatabaseAzienda &db, const QString &sql, const QVariantList &valori)
{
    Query q(db);
    // A failed statement and an answer without rows both give nullopt, so the caller cannot tell
    // them apart, but neither is mistaken for the number 0.
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).toDouble();
}

// The invoices an earlier run wrote taken away again, their DDT unmarked: each run bills the
// same DDT.
bool azzeraFatture(DatabaseAzienda &db)
{
    // The rows go first, because the subselect finds them through the invoice headers that the
    // next statement deletes. It also clears the raw invoices of the other benchmarks, since they
    // too are in "Fatture". Their movement numbers start above 1,000,000, well clear of the DDT's
    // 1 to 10,000, whose rows must survive.
    return eseguiSql(db,
                     QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" IN (SELECT "
                                    "\"Numero Movimento\" FROM \"Fatture\")"))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Fatture\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Collegamenti Documenti\""))
           && eseguiSql(db, QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 0"));
}

// What a run of `clienti` customers must leave: one invoice each, the fifty item rows of its ten
// DDT with their amounts, its total at least the rows with VAT, the ten DDT marked and linked to
// it, and nothing of the other customers'. Empty when right, else what is wrong.
QString verificaFatture(DatabaseAzienda &db, int clienti)
{
    const QString fino = codiceCliente(clienti);
    // A query that fails counts as -1, a value that none of the expected counts can have, so an
    // error in a check shows up as a mismatch and does not pass unseen.
    const auto n = [&db](const QString &sql, const QVariantList &v = {}) { return valoreSql(db, sql, v).value_or(-1); };
    const double fatture = n(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\""));
    if (fatture != clienti)
        return QStringLiteral("%1 invoices, %2 expected").arg(fatture).arg(clienti);
    // The condition on the quantity leaves out rows that carry no goods, such as references to a
    // DDT, so only the item rows are counted and summed. For 250 customers 12,500 of them are
    // expected.
    const QString righeFatture = QStringLiteral(
        "FROM \"Movimenti Magazzino\" m JOIN \"Fatture\" f ON m.\"Numero Movimento\" = f.\"Numero Movimento\" WHERE "
        "m.\"Quantità\" <> 0");
    const double righe = n(QStringLiteral("SELECT COUNT(*) ") + righeFatture);
    if (righe != double(clienti) * DdtPerCliente * RigheDdt)
        return QStringLiteral("%1 item rows, %2 expected").arg(righe).arg(clienti * DdtPerCliente * RigheDdt);
    // Every row of the billed DDT comes into an invoice with its amount.
    const double importi = n(QStringLiteral("SELECT SUM(m.\"IMPORTO\") ") + righeFatture);
    const double importiDdt = n(QStringLiteral("SELECT SUM(\"IMPORTO\") FROM \"Movimenti Magazzino\" WHERE \"Tipo "
                                               "documento\" = 'D' AND \"Codice Cliente\" <= ?"),
                                {fino});
    // The amounts are whole ten-thousandths and their sums stay far below 2^53, so comparing the
    // doubles for equality is exact. The test for a positive sum is needed as well: two failed
    // queries would both give -1 and look equal.
    if (importi != importiDdt || importi <= 0)
        return QStringLiteral("rows amount to %1, the DDT to %2").arg(importi).arg(importiDdt);
    // Each invoice's total holds its rows with 22 % VAT (transport charges come on top): the total
    // is stored in currency units, a row's amount in ten-thousandths.
    const double corte = n(QStringLiteral("SELECT COUNT(*) FROM \"Fatture\" f WHERE f.\"Totale Documento\" < 1.22 * "
                                          "(SELECT SUM(m.\"IMPORTO\") FROM \"Movimenti Magazzino\" m WHERE "
                                          "m.\"Numero Movimento\" = f.\"Numero Movimento\") / 10000.0 - 0.01"));
    if (corte != 0)
        return QStringLiteral("%1 invoices total less than their rows with VAT").arg(corte);
    const double marcati = n(QStringLiteral("SELECT COUNT(*) FROM \"Documenti di trasporto\" WHERE \"Emessa "
                                            "fattura\" <> 0"));
    // The same count limited to the billed customers. When it equals the count of all marked DDT,
    // no DDT of another customer was marked; the comparison with ten a customer then shows that
    // none of the billed ones was left out.
    const double marcatiGiusti = n(QStringLiteral("SELECT COUNT(*) FROM \"Documenti di trasporto\" WHERE \"Emessa "
                                                  "fattura\" <> 0 AND \"Codice Cliente\" <= ?"),
                                   {fino});
    if (marcati != double(clienti) * DdtPerCliente || marcatiGiusti != marcati)
        return QStringLiteral("%1 DDT marked (%2 of the billed customers)").arg(marcati).arg(marcatiGiusti);
    // The join uses the DDT number alone, which is enough because the set-up numbers the DDT from
    // 1 to 10,000 without repeats. A link is counted only if its DDT is marked too, so marks and
    // links are checked against each other.
    const double legami = n(QStringLiteral("SELECT COUNT(*) FROM \"Collegamenti Documenti\" c JOIN \"Documenti di "
                                           "trasporto\" d ON d.\"Numero\" = c.\"NumeroPartenza\" WHERE "
                                           "c.\"TipoDocPartenza\" = 'D' AND d.\"Emessa fattura\" <> 0"));
    if (legami != double(clienti) * DdtPerCliente)
        return QStringLiteral("%1 DDT linked, %2 expected").arg(legami).arg(clienti * DdtPerCliente);
    return {};
}

void BM_FattureDifferite10000Ddt(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The second argument is the number of customers to bill; for a quarter of them it is 250,
    // which makes 2,500 DDT.
    const int clienti = int(state.range(1));
    const QString cartella = a->cartella->path() + QStringLiteral("/piani");
    QDir().mkpath(cartella);
    // This clean-up comes before the loop and is not timed. The loop itself does not undo its
    // invoices, so the body is meant for one iteration a run: a second one would find the DDT
    // marked and have nothing to plan.
    if (!azzeraFatture(db))
        return state.SkipWithError("earlier invoices not taken away");
    for (auto _ : state) {
        const quint64 prima = IstruzioniEseguite();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        if (!scriviPianoMese(db, cartella, clienti))
            return state.SkipWithError("the plan was not written");
        // The plan's share is read from the running timer, which is not restarted, so the total
        // taken after the generation includes it.
        const double piano = t.nsecsElapsed() / 1e6;
        OpzioniGenerazione o;
        o.cartellaPiani = cartella;
        o.token = 7;
        const EsitoGenerazione e = EseguiGenerazione(db, o);
        // The total, the CPU time and the statement count are taken before verificaFatture(), so
        // the checks' own queries are in none of them. The benchmark library's timer is not
        // paused, and the time it reports does include the checks.
        const double totale = t.nsecsElapsed() / 1e6;
        const double cpuTotale = cpuMs() - cpu;
        const quint64 istruzioni = IstruzioniEseguite() - prima;
        // The count of saved invoices is tested first because the generation's own log, of which
        // the first ten lines are printed, tells more about a failure than the checks on the
        // tables would.
        if (e.salvati != clienti) {
            fprintf(stderr, "%s\n", qPrintable(e.registro.mid(0, 10).join(u'\n')));
            return state.SkipWithError("not every invoice was saved");
        }
        if (const QString errore = verificaFatture(db, clienti); !errore.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(errore));
            return state.SkipWithError("the invoices are not what their DDT bill");
        }
        state.counters["istruzioni/fattura"] = double(istruzioni) / clienti;
        state.counters["ms/fattura"] = totale / clienti;
        // Only the full run goes into the report. The raw writes always bill all 1,000 customers,
        // and setting the time of 250 or 500 against theirs would give a false ratio.
        if (clienti == Clienti) {
            g_misure.registra(state, "ms_piano", piano);
            g_misure.registra(state, "ms_totale", totale);
            g_misure.registra(state, "cpu_totale", cpuTotale);
            g_misure.metti(state, "istruzioni", double(istruzioni) / clienti);
        }
    }
}

// The raw invoice header, and its values for customer c.
std::unique_ptr<QSqlQuery> preparaTestataGrezza(DatabaseAzienda &db)
{
    // The six placeholders are filled by position in legaTestataGrezza(): document type, number,
    // date, customer, total and movement. Series and causal are fixed in the text, so a column
    // added here needs its value at the same place there.
    return preparaGrezza(db,
                         QStringLiteral("INSERT INTO \"Fatture\" (\"Tipo documento\", \"Numero\", \"Serie\", \"data\", "
                                        "\"Causale Magazzino\", \"Codice Cliente\", \"Totale Documento\", \"Numero "
                                        "Movimento\") VALUES (?, ?, 'G', ?, '006', ?, ?, ?)"));
}

// Adds the values in the order of the placeholders and does not execute. Executing the query
// starts the positions again, so the same prepared query can be bound for the next customer.
void legaTestataGrezza(QSqlQuery &testata, int c, int movimento, const QDate &data)
{
    testata.addBindValue(QStringLiteral("FATTURA DIFFERITA"));
    testata.addBindValue(double(c));
    testata.addBindValue(data);
    testata.addBindValue(codiceCliente(c));
    testata.addBindValue(100.0);
    testata.addBindValue(movimento);
}

// The invoice of customer c as raw rows: ten DDT, each a reference row and its item rows.
QList<QVariantList> righeGrezze(int c, int movimento, const QDate &data)
{
    QList<QVariantList> righe;
    int numeroRiga = 0;
    for (int d = 0; d < DdtPerCliente; ++d) {
        // The d-th DDT of customer c, the inverse of clienteDdt(): for customer 3 these are 3,
        // 1003, 2003 and so on to 9003.
        const int ddt = c + d * Clienti;
        // The pass with r = -1 writes the reference row, coded "-D" with quantity, price and
        // amount 0, and the five that follow write items. That is six rows a DDT and sixty an
        // invoice, numbered 0 to 59 without a break. An item row is worth 2 * 3.5 = 7.00, stored
        // as 70,000.
        for (int r = -1; r < RigheDdt; ++r)
            righe << QVariantList{movimento,
                                  numeroRiga++,
                                  double(c),
                                  QStringLiteral("G"),
                                  QStringLiteral("F"),
                                  data,
                                  r < 0 ? QStringLiteral("-D") : codiceArticoloBench(r + 1),
                                  QStringLiteral("Da D.d.T. n.%1 del 05/03/26").arg(ddt),
                                  r < 0 ? 0.0 : 2.0,
                                  r < 0 ? 0.0 : 3.5,
                                  QStringLiteral("022"),
                                  r < 0 ? 0 : 70000};
    }
    return righe;
}

// PostgreSQL: per invoice the header, then its 60 rows, its ten marks and its ten links each in
// one statement.
void scrittureGrezzeInBlocco(benchmark::State &state, DatabaseAzienda &db)
{
    auto testata = preparaTestataGrezza(db);
    // The names stand in the order in which righeGrezze() lists its values; the two are matched by
    // position only, so they have to change together.
    const QStringList colonneRighe{QStringLiteral("Numero Movimento"),
                                   QStringLiteral("Numero Riga"),
                                   QStringLiteral("Numero"),
                                   QStringLiteral("Serie"),
                                   QStringLiteral("Tipo documento"),
                                   QStringLiteral("Data Documento"),
                                   QStringLiteral("Codice Articolo"),
                                   QStringLiteral("Descrizione Articolo"),
                                   QStringLiteral("Quantità"),
                                   QStringLiteral("Prezzo Unitario"),
                                   QStringLiteral("Codice IVA"),
                                   QStringLiteral("IMPORTO")};
    const QStringList colonneLegami{QStringLiteral("TipoDoc"),
                                    QStringLiteral("Anno"),
                                    QStringLiteral("Numero"),
                                    QStringLiteral("Serie"),
                                    QStringLiteral("TipoDocPartenza"),
                                    QStringLiteral("AnnoPartenza"),
                                    QStringLiteral("NumeroPartenza"),
                                    QStringLiteral("SeriePartenza")};
    auto righe = preparaInserimentoInBlocco(db, QStringLiteral("Movimenti Magazzino"), colonneRighe);
    auto legami = preparaInserimentoInBlocco(db, QStringLiteral("Collegamenti Documenti"), colonneLegami);
    // The text gets ten placeholders, one for each DDT of a customer, so one UPDATE marks them
    // all. The number of values bound before each execution has to be exactly DdtPerCliente.
    auto marca = preparaGrezza(db,
                               QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 1 WHERE "
                                              "\"Serie\" = '' AND \"Numero\" IN (%1)")
                                   .arg(QStringList(DdtPerCliente, QStringLiteral("?")).join(QLatin1Char(','))));
    const QDate data(2026, 3, 31);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int c = 1; c <= Clienti; ++c) {
            if (!db.iniziaTransazione())
                return state.SkipWithError("no transaction");
            // Movements 1,000,001 to 1,001,000, apart from the DDT's own 1 to 10,000, so that
            // deleting an invoice's rows by movement number cannot reach the rows of a DDT.
            const int movimento = 1000000 + c;
            legaTestataGrezza(*testata, c, movimento, data);
            QList<QVariantList> collegamenti;
            for (int d = 0; d < DdtPerCliente; ++d) {
                const int ddt = c + d * Clienti;
                // The ten numbers pile up as the values of one statement, which is executed after
                // this loop, while the link rows are gathered for a block of their own.
                marca->addBindValue(double(ddt));
                collegamenti << QVariantList{QStringLiteral("F"),
                                             2026,
                                             double(c),
                                             QStringLiteral("G"),
                                             QStringLiteral("D"),
                                             2026,
                                             ddt,
                                             QString(QLatin1String(""))};
            }
            // The writes run in this order and stop at the first that fails. The transaction is
            // then rolled back before the benchmark leaves, so no half invoice stays in the tables
            // and the connection is left without an open transaction.
            const bool ok = testata->exec() && scriviInBlocco(db, *righe, colonneRighe, righeGrezze(c, movimento, data))
                            && marca->exec() && scriviInBlocco(db, *legami, colonneLegami, collegamenti);
            if (!ok) {
                fprintf(stderr, "%s\n", qPrintable(testata->lastError().text() + marca->lastError().text()));
                db.annullaTransazione();
                return state.SkipWithError("a raw write failed");
            }
            if (!db.confermaTransazione())
                return state.SkipWithError("no commit");
        }
        g_misure.registra(state, "ms_grezzo", t.nsecsElapsed() / 1e6);
    }
}

// SQLite: the writes by hand, a statement a row; with `letture` also the reads and the stock
// totals an invoice needs, by hand: the ten DDT headers and their rows read in two statements,
// and for each of the invoice's items its stock row and its purchase data read and written.
// The invoices go into series `serie` from movement `primoMovimento` on; wall and CPU time are
// kept under `misura` and `misuraCpu`.
bool scrittureGrezzeSqlite(benchmark::State &state,
                           DatabaseAzienda &db,
                           bool letture,
                           const QString &serie,
                           int primoMovimento,
                           const char *misura,
                           const char *misuraCpu)
{
    // All the statements are prepared before the timer starts and used again for each of the 1,000
    // invoices, so the floor measures execution and not preparation. The series is a placeholder
    // here, because two benchmarks write through this function under different ones.
    auto testata = preparaGrezza(db,
                                 QStringLiteral(
                                     "INSERT INTO \"Fatture\" (\"Tipo documento\", \"Numero\", \"Serie\", "
                                     "\"data\", \"Causale Magazzino\", \"Codice Cliente\", \"Totale "
                                     "Documento\", \"Numero Movimento\") VALUES (?, ?, ?, ?, '006', ?, ?, ?)"));
    auto riga = preparaGrezza(db,
                              QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero "
                                             "Riga\", \"Numero\", \"Serie\", \"Tipo documento\", \"Data Documento\", "
                                             "\"Codice Articolo\", \"Descrizione Articolo\", \"Quantità\", \"Prezzo "
                                             "Unitario\", \"Codice IVA\", \"IMPORTO\") VALUES (?, ?, ?, ?, ?, ?, "
                                             "?, ?, ?, ?, ?, ?)"));
    auto marca = preparaGrezza(db,
                               QStringLiteral("UPDATE \"Documenti di trasporto\" SET \"Emessa fattura\" = 1 WHERE "
                                              "\"Numero\" = ? AND \"Serie\" = ''"));
    auto legame = preparaGrezza(db,
                                QStringLiteral("INSERT INTO \"Collegamenti Documenti\" (\"TipoDoc\", \"Anno\", "
                                               "\"Numero\", \"Serie\", \"TipoDocPartenza\", \"AnnoPartenza\", "
                                               "\"NumeroPartenza\", \"SeriePartenza\") VALUES ('F', 2026, ?, ?, "
                                               "'D', 2026, ?, '')"));
    const QString dieci = QStringList(DdtPerCliente, QStringLiteral("?")).join(QLatin1Char(','));
    // Read straight on the engine, as the program reads them: Qt's driver would make each of the
    // headers' some 150 values a QVariant and raise the floor above the program's own reads.
    IstruzioneNativa
        testateDdt(db, QStringLiteral("SELECT * FROM \"Documenti di trasporto\" WHERE \"Numero\" IN (%1)").arg(dieci));
    // Item and amount are named ahead of the star, so they are columns 0 and 1 whatever the order
    // of the table's own columns. The star makes the read fetch each column, as the reading of
    // whole rows does.
    IstruzioneNativa righeDdt(db,
                              QStringLiteral("SELECT \"Codice Articolo\", \"IMPORTO\", * FROM \"Movimenti Magazzino\" "
                                             "WHERE \"Tipo documento\" = 'D' AND \"Numero\" IN (%1) ORDER BY "
                                             "\"Numero\", \"Numero Riga\"")
                                  .arg(dieci));
    // The order of these fourteen columns is a contract with the loop below: they are read and
    // bound back as 0 to 13, "Valore Scarichi" has index 7, and the two keys of the UPDATE follow
    // as 14 and 15.
    const QString totali = QStringLiteral(
        "\"Quantità Giacenza Iniziale\", \"Valore Giacenza Iniziale\", \"Quantità Carichi\", \"Quantità altri "
        "Carichi\", \"Valore Carichi\", \"Quantità Scarichi\", \"Quantità altri Scarichi\", \"Valore Scarichi\", "
        "\"Quantità Impegnato\", \"Valore Impegnato\", \"Quantità Ordinato\", \"Valore Ordinato\", \"Data Ultimo "
        "Acquisto\", \"Data Ultima Vendita\"");
    IstruzioneNativa leggiTotali(db,
                                 QStringLiteral("SELECT %1 FROM \"Contabile Articoli\" WHERE \"Deposito\" = ? AND "
                                                "\"Codice Articolo\" = ? AND \"Lotto\" = ''")
                                     .arg(totali));
    QString assegnazioni = totali;
    // Turns the column list into assignments: "A", "B" becomes "A" = ?, "B" = ?. The replacement
    // works on the quote and comma that end a name, and the last name has no comma, so its
    // placeholder is appended. Read and write thus share one order.
    assegnazioni.replace(QStringLiteral("\","), QStringLiteral("\" = ?,")).append(QStringLiteral(" = ?"));
    IstruzioneNativa scriviTotali(db,
                                  QStringLiteral("UPDATE \"Contabile Articoli\" SET %1 WHERE \"Deposito\" = ? AND "
                                                 "\"Codice Articolo\" = ? AND \"Lotto\" = ''")
                                      .arg(assegnazioni));
    // Thirteen columns, bound back as 0 to 12, with the item code as placeholder 13 of the UPDATE.
    // The four supplier codes that the SELECT adds after them are fetched but not written back.
    const QString acquisti = QStringLiteral(
        "\"Tot fiscale qta car\", \"Tot fiscale val car\", \"Data Ultimo Acquisto\", \"Ultimo Costo Acquisto\", "
        "\"Penultimo costo acquisto\", \"Data Ultimo Acquisto 1\", \"Data Ultimo Acquisto 2\", \"Data Ultimo "
        "Acquisto 3\", \"Data Ultimo Acquisto 4\", \"Importo Ultimo Acquisto 1\", \"Importo Ultimo Acquisto 2\", "
        "\"Importo Ultimo Acquisto 3\", \"Importo Ultimo Acquisto 4\"");
    IstruzioneNativa
        leggiArticolo(db,
                      QStringLiteral(
                          "SELECT %1, \"Codice Fornitore 1\", \"Codice Fornitore 2\", \"Codice Fornitore 3\", \"Codice "
                          "Fornitore 4\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?")
                          .arg(acquisti));
    QString assegnaAcquisti = acquisti;
    assegnaAcquisti.replace(QStringLiteral("\","), QStringLiteral("\" = ?,")).append(QStringLiteral(" = ?"));
    IstruzioneNativa scriviArticolo(db,
                                    QStringLiteral(
                                        "UPDATE \"Anagrafica Articoli\" SET %1 WHERE \"Codice Articolo\" = ?")
                                        .arg(assegnaAcquisti));
    // The preparation of these six matters only when the reads are asked for; the run with writes
    // alone does not execute them.
    if (letture
        && !(testateDdt.preparata() && righeDdt.preparata() && leggiTotali.preparata() && scriviTotali.preparata()
             && leggiArticolo.preparata() && scriviArticolo.preparata())) {
        state.SkipWithError("a raw read did not prepare");
        return false;
    }
    const QDate data(2026, 3, 31);
    // Every value of every row taken from the engine as stored, none converted.
    const auto leggiTutto = [](IstruzioneNativa &q, const std::function<void(IstruzioneNativa &)> &riga) {
        while (q.passo()) {
            for (int i = 0; i < q.colonne(); ++i) {
                if (q.tipo(i) == IstruzioneNativa::TipoTesto)
                    (void) q.utf8(i);
                else
                    (void) q.numero(i);
            }
            riga(q);
        }
        // The outcome is taken before reset(), which readies the statement for its next values:
        // SQLite refuses to bind to a statement that was stepped and not reset.
        const bool ok = !q.fallita();
        q.reset();
        return ok;
    };
    // Values read as stored bound back: numbers as numbers, the rest as text or Null.
    const auto rileggi = [](const IstruzioneNativa &da, int c, IstruzioneNativa &a, int i) {
        switch (da.tipo(c)) {
        case IstruzioneNativa::TipoNullo:
            a.bindNullo(i);
            break;
        case IstruzioneNativa::TipoIntero:
        case IstruzioneNativa::TipoDecimale:
            a.bindNumero(i, da.numero(c));
            break;
        default:
            a.bindUtf8(i, da.utf8(c));
        }
    };
    // Both clocks start here, after the preparation, and are read after the last commit, so the
    // 1,000 transactions with their commits are all inside.
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    for (int c = 1; c <= Clienti; ++c) {
        if (!db.iniziaTransazione()) {
            state.SkipWithError("no transaction");
            return false;
        }
        bool ok = true;
        if (letture) {
            // Both statements get the same ten DDT numbers, at placeholders 0 to 9.
            for (int d = 0; d < DdtPerCliente; ++d) {
                testateDdt.bindNumero(d, double(c + d * Clienti));
                righeDdt.bindNumero(d, double(c + d * Clienti));
            }
            // The value each item of the invoice moves, by item.
            QHash<QString, double> importi;
            ok = leggiTutto(testateDdt, [](IstruzioneNativa &) {})
                 && leggiTutto(righeDdt, [&importi](IstruzioneNativa &q) {
                        // The amounts are added up by item and brought from ten-thousandths to
                        // currency units: two rows of 70,000 for one item would give 14. The fifty
                        // rows of a customer fall into five entries, so the stock loop below runs
                        // five times an invoice.
                        importi[QString::fromUtf8(q.utf8(0))] += q.numero(1) / 10000;
                    });
            const QByteArray deposito("000001");
            for (auto it = importi.cbegin(); ok && it != importi.cend(); ++it) {
                const QByteArray articolo = it.key().toUtf8();
                leggiTotali.bindUtf8(0, deposito);
                leggiTotali.bindUtf8(1, articolo);
                // When the item has no stock row, nothing is copied, and the UPDATE below, which
                // looks for the same key, matches no row. That is not treated as an error; only a
                // failed read or write is.
                if (leggiTotali.passo()) {
                    for (int i = 0; i < 14; ++i)
                        rileggi(leggiTotali, i, scriviTotali, i);
                    // Replaces the value the loop has just bound at 7, so it has to come after the
                    // loop. With 100 in stock sales and 14 moved by this invoice, 114 is written,
                    // and the other thirteen totals go back unchanged.
                    scriviTotali.bindNumero(7, leggiTotali.numero(7) + it.value());
                }
                ok = !leggiTotali.fallita();
                leggiTotali.reset();
                scriviTotali.bindUtf8(14, deposito);
                scriviTotali.bindUtf8(15, articolo);
                ok = ok && scriviTotali.esegui();
                scriviTotali.reset();
                leggiArticolo.bindUtf8(0, articolo);
                // The purchase data is written back as it was read. An invoice of sales does not
                // change it, but the read and the write belong to the work this floor is meant to
                // include.
                if (ok && leggiArticolo.passo())
                    for (int i = 0; i < 13; ++i)
                        rileggi(leggiArticolo, i, scriviArticolo, i);
                ok = ok && !leggiArticolo.fallita();
                leggiArticolo.reset();
                scriviArticolo.bindUtf8(13, articolo);
                ok = ok && scriviArticolo.esegui();
                scriviArticolo.reset();
            }
        }
        const int movimento = primoMovimento + c;
        testata->addBindValue(QStringLiteral("FATTURA DIFFERITA"));
        testata->addBindValue(double(c));
        testata->addBindValue(serie);
        testata->addBindValue(data);
        testata->addBindValue(codiceCliente(c));
        testata->addBindValue(100.0);
        testata->addBindValue(movimento);
        ok = ok && testata->exec();
        for (QVariantList &r : righeGrezze(c, movimento, data)) {
            // Index 3 is the series, which righeGrezze() sets to "G"; it is replaced here so that
            // header, rows and links of one invoice agree when the caller asks for another series.
            // This is why the loop takes the rows by reference.
            r[3] = serie;
            for (const QVariant &v : r)
                riga->addBindValue(v);
            ok = ok && riga->exec();
        }
        // Here each DDT costs two executions, its mark and its link, so twenty an invoice. The
        // loop ends early once ok is false, and the whole invoice is then rolled back.
        for (int d = 0; ok && d < DdtPerCliente; ++d) {
            const int ddt = c + d * Clienti;
            marca->addBindValue(double(ddt));
            ok = ok && marca->exec();
            legame->addBindValue(double(c));
            legame->addBindValue(serie);
            legame->addBindValue(ddt);
            ok = ok && legame->exec();
        }
        if (!ok) {
            fprintf(stderr,
                    "%s\n",
                    qPrintable(riga->lastError().text() + testata->lastError().text() + db.ultimoErrore().descrizione));
            db.annullaTransazione();
            state.SkipWithError("a raw write failed");
            return false;
        }
        if (!db.confermaTransazione()) {
            state.SkipWithError("no commit");
            return false;
        }
    }
    // Recorded only after the last invoice is committed; a run that fails midway leaves no figure
    // that would pass for a full one.
    g_misure.registra(state, misura, t.nsecsElapsed() / 1e6);
    g_misure.registra(state, misuraCpu, cpuMs() - cpu);
    return true;
}

// The same writes by hand: per invoice, in one transaction, the header, 60 rows (ten reference
// rows and fifty item rows), ten DDT marks and ten links; a statement a row on SQLite, the rows,
// marks and links each in one statement on PostgreSQL.
void BM_ScrittureGrezze(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The figure is called "ms_grezzo" on both roads, so the report can treat the engines alike.
    // CPU time is recorded on the SQLite road only.
    if (db.motore() != MotoreDb::Sqlite)
        return scrittureGrezzeInBlocco(state, db);
    for (auto _ : state)
        if (!scrittureGrezzeSqlite(state, db, false, QStringLiteral("G"), 1000000, "ms_grezzo", "cpu_grezzo"))
            return;
}

// SQLite: the same reads and writes as the program's run by hand (the DDT read, the stock
// totals, the invoice written), a second floor beside the writes alone.
void BM_LettureEScrittureGrezze(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // Series "H" and movements from 2,000,001 keep these invoices apart from those of
    // BM_ScrittureGrezze, which may still be in the same tables with the same customer numbers.
    for (auto _ : state)
        if (!scrittureGrezzeSqlite(
                state, *a->db, true, QStringLiteral("H"), 2000000, "ms_grezzo_letture", "cpu_grezzo_letture"))
            return;
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // An engine without a full-size run, because it was not available or was filtered out on
        // the command line, gets no lines at all, even if its raw writes were measured.
        if (!g_misure.misurata(m, "ms_totale"))
            continue;
        const double grezzo = g_misure.valore(m, "ms_grezzo");
        printf("%s: %d DDT in %d invoices: %.0f ms (plan %.0f ms, %.1f statements an invoice), raw writes %.0f ms, "
               "ratio %.1f\n",
               nomeMotore(m),
               Ddt,
               Clienti,
               g_misure.valore(m, "ms_totale"),
               g_misure.valore(m, "ms_piano"),
               g_misure.valore(m, "istruzioni"),
               grezzo,
               rapportoMisure(g_misure.valore(m, "ms_totale"), grezzo));
        if (g_misure.misurata(m, "ms_grezzo_letture")) {
            const double letture = g_misure.valore(m, "ms_grezzo_letture");
            printf("%s: the same reads and writes by hand %.0f ms, ratio %.1f\n",
                   nomeMotore(m),
                   letture,
                   rapportoMisure(g_misure.valore(m, "ms_totale"), letture));
        }
        // Both figures are needed for the ratio. "cpu_grezzo" comes from the SQLite writes alone,
        // so this line does not appear for PostgreSQL. The line is left open until the optional
        // part on the reads has been added.
        if (g_misure.misurata(m, "cpu_totale") && g_misure.misurata(m, "cpu_grezzo")) {
            const double cpu = g_misure.valore(m, "cpu_totale");
            printf("%s: CPU %.0f ms, raw writes %.0f ms (ratio %.1f)",
                   nomeMotore(m),
                   cpu,
                   g_misure.valore(m, "cpu_grezzo"),
                   rapportoMisure(cpu, g_misure.valore(m, "cpu_grezzo")));
            if (g_misure.misurata(m, "cpu_grezzo_letture"))
                printf(", the same reads and writes %.0f ms (ratio %.1f)",
                       g_misure.valore(m, "cpu_grezzo_letture"),
                       rapportoMisure(cpu, g_misure.valore(m, "cpu_grezzo_letture")));
            printf("\n");
        }
    }
    stampaMotoriAffiancati(g_misure, "ms_totale", "10000 DDT in 1000 invoices");
}

} // namespace

BENCHMARK(BM_FattureDifferite10000Ddt)->Apply([](benchmark::internal::Benchmark *b) {
    suEntrambiIMotoriATreMisure(b, Clienti);
});
BENCHMARK(BM_ScrittureGrezze)->Apply(suEntrambiIMotori);
// Registered by hand for one engine, because the function it calls speaks to SQLite in its own
// way, with a statement a row. One iteration covers all 1,000 invoices, and real time is asked for
// since waiting on the disk for the commits is part of the cost.
BENCHMARK(BM_LettureEScrittureGrezze)
    ->ArgName("motore")
    ->Arg(int(MotoreDb::Sqlite))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // The report needs only the figures in g_misure, not the databases; it is printed first, and
    // the companies of both engines are let go after it.
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
