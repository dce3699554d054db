// Document interchange: 10,000 invoices of two rows exported from one company into an exchange
// file (SQLite), then imported from it into a second company through the document engine.
// Beside each, the raw time of the same inserts by hand-prepared statements (a transaction per
// document, no checks), and the ratio. SQLite always; PostgreSQL as the companies' engine when
// CORVELLA_TEST_PG names a server (the exchange file is SQLite in both runs).
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/Ambiente.h"
#include "documents/DocumentiVenditaImpExp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Also the number of documents the export and the import must each report as handled; any other
// count stops the benchmark with an error.
constexpr int Documenti = 10000;
// Gives 20,000 ledger rows in the source company. The raw benchmarks loop on the same constant, so
// they write as many rows per document as the program is given.
constexpr int RighePerDocumento = 2;
// Number of items requested from preparaAziendaDocumenti. The ledger rows take their item codes
// from the same range, 1 to 50.
constexpr int Articoli = 50;

// Everything one engine needs for the four benchmarks: a source company, a target company and two
// exchange files. The files are created in the source company's folder, so their paths are
// meaningful only as long as that company is kept.
struct Coppia
{
    AziendaBench origine, destinazione;
    QString scambio;       // the exchange file
    QString scambioGrezzo; // a second one for the raw inserts
    // Becomes true only at the end of prepara; a pair left at false was started but not completed
    // and is not handed out.
    bool pronta = false;
};

// One pair per engine, indexed by int(MotoreDb), built on first use and kept for the later
// benchmarks.
std::unique_ptr<Coppia> g_coppie[2];
MisureBench g_misure;

// Run on both companies, because the invoices cite payment code 001 and the target has to know it
// as well as the source. The payment is inserted only if the common preparation succeeded.
bool preparaAzienda(DatabaseAzienda &db)
{
    return preparaAziendaDocumenti(db, Articoli)
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\", "
                                       "\"Tipo Pagamento\") VALUES ('001', 'Rimessa diretta', 'RD')"));
}

// Creates an exchange file from the program's template. BM_ExportGrezzo10000 inserts into the
// ImpExp tables without creating them, so it depends on the template providing them. On failure
// the reason goes to stderr and false makes prepara give up.
bool creaFile(const QString &percorso)
{
    ParametriConnessione p;
    p.percorso = percorso;
    QString errore;
    if (CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(errore));
    return false;
}

Coppia *prepara(MotoreDb motore)
{
    auto &c = g_coppie[int(motore)];
    // A pair that exists but is not ready means an earlier attempt failed; returning null at once
    // avoids repeating the slow preparation for each remaining benchmark.
    if (c)
        return c->pronta ? c.get() : nullptr;
    // Stored in the slot before any work is done, which is how a failed attempt is remembered by
    // the check above.
    c = std::make_unique<Coppia>();
    if (!c->origine.crea(motore, QStringLiteral("corvella_bench_scambio_da"))
        || !c->destinazione.crea(motore, QStringLiteral("corvella_bench_scambio_a")))
        return nullptr;
    impostaSessioneDocumenti();
    DatabaseAzienda &da = *c->origine.db;
    if (!preparaAzienda(da) || !preparaAzienda(*c->destinazione.db))
        return nullptr;
    // Only the source company receives documents; the target gets its base data alone. Headers and
    // ledger rows are tied by Numero Movimento, which is i in the first list and documento in the
    // second.
    const bool ok = riempi(da,
                           QStringLiteral("Fatture"),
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
                            QStringLiteral("Numero Movimento")},
                           Documenti,
                           [](int i) -> QVariantList {
                               // Values follow the column list above. Dates run over 300 days from
                               // 1 January 2026 and end on 27 October, so all the invoices stay in
                               // one year. The movement number equals the invoice number.
                               return {QStringLiteral("FATTURA"),
                                       double(i),
                                       QStringLiteral(""),
                                       QDate(2026, 1, 1).addDays(i % 300),
                                       QStringLiteral("001"),
                                       QStringLiteral("C"),
                                       QStringLiteral("000012"),
                                       QStringLiteral("Ditta 000012"),
                                       QStringLiteral("001"),
                                       QStringLiteral("000001"),
                                       i};
                           })
                    && riempi(da,
                              QStringLiteral("Movimenti Magazzino"),
                              {QStringLiteral("Numero Movimento"),
                               QStringLiteral("Numero Riga"),
                               QStringLiteral("Numero"),
                               QStringLiteral("Serie"),
                               QStringLiteral("Tipo documento"),
                               QStringLiteral("Deposito"),
                               QStringLiteral("Causale Magazzino"),
                               QStringLiteral("Codice Articolo"),
                               QStringLiteral("Descrizione Articolo"),
                               QStringLiteral("Unita Misura"),
                               QStringLiteral("Quantità"),
                               QStringLiteral("Prezzo Unitario"),
                               QStringLiteral("Codice IVA")},
                              Documenti * RighePerDocumento,
                              [](int i) -> QVariantList {
                                  const int documento = (i - 1) / RighePerDocumento + 1;
                                  const int riga = (i - 1) % RighePerDocumento;
                                  // The remainder keeps the code within the 50 items: row 49 takes
                                  // item 50 and row 50 goes back to item 1.
                                  const QString articolo = codiceArticoloBench(1 + i % Articoli);
                                  // The header says FATTURA while its ledger rows say F; the raw
                                  // import below writes the same two forms.
                                  return {documento,
                                          riga,
                                          double(documento),
                                          QStringLiteral(""),
                                          QStringLiteral("F"),
                                          QStringLiteral("000001"),
                                          QStringLiteral("001"),
                                          articolo,
                                          QStringLiteral("Articolo ") + articolo,
                                          QStringLiteral("PZ"),
                                          double(1 + i % 5),
                                          2.5 + i % 40,
                                          QStringLiteral("022")};
                              });
    if (!ok)
        return nullptr;
    // Two separate files, so the raw inserts do not land among the documents the program exports
    // and later imports.
    c->scambio = c->origine.cartella->path() + QStringLiteral("/scambio.mdb");
    c->scambioGrezzo = c->origine.cartella->path() + QStringLiteral("/grezzo.mdb");
    if (!creaFile(c->scambio) || !creaFile(c->scambioGrezzo))
        return nullptr;
    c->origine.analizza();
    c->destinazione.analizza();
    // Set last, after both companies are filled and both files exist, so a return on any earlier
    // failure leaves the pair marked as unusable.
    c->pronta = true;
    return c.get();
}

// Shared by the export and the import, so the import necessarily opens the file the export has
// written, with the same settings on both sides.
OpzioniImpExp opzioni(const Coppia &c)
{
    OpzioniImpExp o;
    o.percorso = c.scambio;
    o.tipo = TipoScambioDaIndice(1);
    o.numeroListino = QStringLiteral("01");
    o.token = 3;
    return o;
}

void BM_Export10000(benchmark::State &state)
{
    Coppia *c = aziendaOSalta(state, prepara);
    if (!c)
        return;
    double ms = 0;
    // Each pass overwrites ms, so the value recorded after the loop is that of the last pass.
    for (auto _ : state) {
        EsitoImpExp e;
        QElapsedTimer t;
        t.start();
        // The count is read only if the export succeeded. Returning here also skips registra, so a
        // failed export leaves no measure, and BM_Import10000 relies on that.
        if (!DocumentiVenditaImpExp(*c->origine.db).Esegui_Export(opzioni(*c), e) || e.elaborati != Documenti)
            return state.SkipWithError("the export did not write every document");
        // Nanoseconds are divided as a floating-point number to keep fractions of a millisecond:
        // 1,500,000 ns is recorded as 1.5.
        ms = t.nsecsElapsed() / 1e6;
    }
    g_misure.registra(state, "export", ms);
}

// The export's writes by hand: each document's header and rows inserted into the exchange
// tables, a transaction per document.
void BM_ExportGrezzo10000(benchmark::State &state)
{
    Coppia *c = aziendaOSalta(state, prepara);
    if (!c)
        return;
    // A connection of its own to the second file, local to this function. The two statements are
    // declared after it and are therefore destroyed before it.
    DatabaseAzienda x;
    ParametriConnessione p;
    p.percorso = c->scambioGrezzo;
    if (!x.apri(p))
        return state.SkipWithError("raw exchange file not opened");
    // Both statements are prepared once, before the timer starts, so the raw time covers binding,
    // execution and transactions only.
    auto testata = preparaGrezza(x,
                                 QStringLiteral(
                                     "INSERT INTO \"ImpExp Documenti Testate\" (\"TipoDocumento\", \"Anno\", "
                                     "\"Numero\", \"Serie\", \"Data\", \"Codice Cliente\", \"Ragione "
                                     "Sociale\", \"Codice Pagamento\", \"DepositoScarico\", "
                                     "\"CausaleMagazzino\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    auto riga = preparaGrezza(x,
                              QStringLiteral("INSERT INTO \"ImpExp Documenti Righe\" (\"TipoDocumento\", \"Anno\", "
                                             "\"Numero\", \"Serie\", \"Numero Riga\", \"Codice Articolo\", "
                                             "\"Descrizione Articolo\", \"Unita Misura\", \"Quantità\", \"Prezzo "
                                             "Unitario\", \"Codice IVA\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 1; d <= Documenti; ++d) {
            // Opening and committing for each document makes 10,000 commits, a large part of the
            // time on a file database. Grouping documents into one transaction would lower the raw
            // time and change what the ratio means.
            if (!x.iniziaTransazione())
                return state.SkipWithError("no transaction");
            // Ten values in the order of the header's columns. They are constants apart from the
            // number, so nothing is read from the source company: this side measures writing
            // alone.
            const QVariantList h{QStringLiteral("F"),
                                 2026,
                                 d,
                                 QStringLiteral(" "),
                                 QDate(2026, 1, 1),
                                 QStringLiteral("000012"),
                                 QStringLiteral("Ditta 000012"),
                                 QStringLiteral("001"),
                                 QStringLiteral("000001"),
                                 QStringLiteral("001")};
            // bindValue by position, counted from 0, replaces the value left by the previous
            // document, so the same prepared statement serves all of them.
            for (int i = 0; i < h.size(); ++i)
                testata->bindValue(i, h.at(i));
            bool ok = testata->exec();
            // The ok in the condition stops at the first failed insert, and the header's own
            // failure keeps any row from being tried.
            for (int r = 0; ok && r < RighePerDocumento; ++r) {
                const QVariantList v{QStringLiteral("F"),
                                     2026,
                                     d,
                                     QStringLiteral(" "),
                                     r,
                                     codiceArticoloBench(1 + r),
                                     QStringLiteral("Articolo"),
                                     QStringLiteral("PZ"),
                                     2.0,
                                     3.5,
                                     QStringLiteral("022")};
                for (int i = 0; i < v.size(); ++i)
                    riga->bindValue(i, v.at(i));
                ok = riga->exec();
            }
            // After a failed insert the commit is not attempted, because || stops at !ok.
            if (!ok || !x.confermaTransazione())
                return state.SkipWithError("a raw insert failed");
        }
        ms = t.nsecsElapsed() / 1e6;
    }
    g_misure.registra(state, "exportgrezzo", ms);
}

void BM_Import10000(benchmark::State &state)
{
    Coppia *c = aziendaOSalta(state, prepara);
    if (!c)
        return;
    // The exchange file is filled only by the export. Without a recorded export for this engine,
    // whose index is range(0), there would be nothing to import, so the benchmark stops with a
    // clear message.
    if (!g_misure.misurata(int(state.range(0)), "export"))
        return state.SkipWithError("the export did not run");
    double ms = 0;
    for (auto _ : state) {
        EsitoImpExp e;
        QElapsedTimer t;
        t.start();
        // The documents go into the target company, not back into the source. A document the
        // import leaves out lowers elaborati and fails the check.
        if (!DocumentiVenditaImpExp(*c->destinazione.db).Esegui_Import(opzioni(*c), e) || e.elaborati != Documenti) {
            // Shows how many documents were handled and how many skipped, which the benchmark's
            // own error message does not say.
            std::fprintf(stderr, "imported %d, skipped %d\n", e.elaborati, e.saltati);
            return state.SkipWithError("the import did not save every document");
        }
        ms = t.nsecsElapsed() / 1e6;
    }
    g_misure.registra(state, "import", ms);
}

// The import's writes by hand: each document's header and ledger rows inserted into the target
// company under new numbers, a transaction per document, with no check and no stock update.
void BM_ImportGrezzo10000(benchmark::State &state)
{
    Coppia *c = aziendaOSalta(state, prepara);
    if (!c)
        return;
    // The same target company the import writes to, so both kinds of insert meet the same tables
    // and indexes.
    DatabaseAzienda &db = *c->destinazione.db;
    auto testata = preparaGrezza(db,
                                 QStringLiteral("INSERT INTO \"Fatture\" (\"Tipo documento\", \"Numero\", \"Serie\", "
                                                "\"data\", \"Causale Magazzino\", \"Tipo cli/for\", \"Codice "
                                                "Cliente\", \"Ragione Sociale\", \"Codice Pagamento\", \"Deposito\", "
                                                "\"Numero Movimento\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    auto riga = preparaGrezza(db,
                              QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero "
                                             "Riga\", \"Numero\", \"Serie\", \"Tipo documento\", \"Deposito\", "
                                             "\"Causale Magazzino\", \"Codice Articolo\", \"Quantità\", \"Prezzo "
                                             "Unitario\", \"Codice IVA\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Raw documents are numbered from 500001 to 510000, far above the 10,000 source numbers.
    const int base = 500000;
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int d = 1; d <= Documenti; ++d) {
            if (!db.iniziaTransazione())
                return state.SkipWithError("no transaction");
            // base + d appears twice, as the document number in floating point and as the integer
            // movement number. The rows below repeat both, which ties them to this header.
            const QVariantList h{QStringLiteral("FATTURA"),
                                 double(base + d),
                                 QStringLiteral(""),
                                 QDate(2026, 1, 1),
                                 QStringLiteral("001"),
                                 QStringLiteral("C"),
                                 QStringLiteral("000012"),
                                 QStringLiteral("Ditta 000012"),
                                 QStringLiteral("001"),
                                 QStringLiteral("000001"),
                                 base + d};
            for (int i = 0; i < h.size(); ++i)
                testata->bindValue(i, h.at(i));
            bool ok = testata->exec();
            for (int r = 0; ok && r < RighePerDocumento; ++r) {
                // Eleven values in the order of the row statement's columns; the line number
                // starts at 0, as in the generated ledger.
                const QVariantList v{base + d,
                                     r,
                                     double(base + d),
                                     QStringLiteral(""),
                                     QStringLiteral("F"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("001"),
                                     codiceArticoloBench(1 + r),
                                     2.0,
                                     3.5,
                                     QStringLiteral("022")};
                for (int i = 0; i < v.size(); ++i)
                    riga->bindValue(i, v.at(i));
                ok = riga->exec();
            }
            if (!ok || !db.confermaTransazione()) {
                // Either statement may be the one that failed, so the last error of both is
                // printed.
                std::fprintf(stderr,
                             "%s %s\n",
                             qPrintable(testata->lastError().text()),
                             qPrintable(riga->lastError().text()));
                return state.SkipWithError("a raw insert failed");
            }
        }
        ms = t.nsecsElapsed() / 1e6;
    }
    g_misure.registra(state, "importgrezzo", ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // An engine with no measure at all, such as a server that was not configured, is passed
        // over. One with only some of them still gets both lines.
        if (g_misure.vuota(m))
            continue;
        const auto valore = [m](const char *n) { return g_misure.valore(m, n); };
        // The division is left to rapportoMisure, since a benchmark filtered out or stopped by an
        // error may have left one of the two times unrecorded.
        const auto rapporto = [&](const char *a, const char *b) { return rapportoMisure(valore(a), valore(b)); };
        std::printf("%s: export of %d documents %.0f ms, raw inserts %.0f ms: ratio %.1f\n",
                    nomeMotore(m),
                    Documenti,
                    valore("export"),
                    valore("exportgrezzo"),
                    rapporto("export", "exportgrezzo"));
        std::printf("%s: import of %d documents %.0f ms, raw inserts %.0f ms: ratio %.1f\n",
                    nomeMotore(m),
                    Documenti,
                    valore("import"),
                    valore("importgrezzo"),
                    rapporto("import", "importgrezzo"));
    }
}

} // namespace

// The order of registration matters: benchmarks run in this order by default, and the import needs
// the file the export has filled. A filter that selects the import alone makes it stop with an
// error.
BENCHMARK(BM_Export10000)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ExportGrezzo10000)->Apply(suEntrambiIMotori);
BENCHMARK(BM_Import10000)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ImportGrezzo10000)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Qt reads this variable while QApplication is being constructed, so it has to be set before.
    // The offscreen platform needs no display; a value already set by the caller is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        // Ratios are printed first, then the pairs are let go while the application object still
        // exists, rather than at the destruction of the globals after main.
        stampaRapporti();
        lasciaAziende(g_coppie);
    });
}
