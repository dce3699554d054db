// The document engine's save and load: a new invoice of 100 rows saved, then saved again with
// rows changed; a document of 400 rows loaded, by the engine and into the document window.
// Beside each, the raw time of the same writes or reads through hand-prepared statements, and
// their ratio; on PostgreSQL the raw writes also as the save sends them, a table at a time.
// SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/db/ControlloIstruzioni.h"
#include "FinestraBench.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/DocumentoVendita.h"
#include "documents/frmDocumentiVendita.h"
#include "rules/IstruzioniPreparate.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// riga() goes round the articles at this count, so a document of up to 400 rows names each article
// once. The block update of the progressives relies on that.
constexpr int Articoli = 400;
constexpr int RigheSalvate = 100;
constexpr int RigheCaricate = 400;
constexpr int Giri = 20;

// Where the model invoice's header and rows hold the document and movement numbers, and their
// values under a new number (the raw runs save the model again and again).
struct NumeriModello
{
    // The positions are looked up once because the raw loops ask for every column of every row.
    // indexOf gives -1 for a missing column, which no i equals, so nothing is replaced for it.
    NumeriModello(const QSqlRecord &testata, const QSqlRecord &riga)
        : numero(testata.indexOf(QStringLiteral("Numero")))
        , movimento(testata.indexOf(QStringLiteral("Numero Movimento")))
        , numeroRiga(riga.indexOf(QStringLiteral("Numero")))
        , movimentoRiga(riga.indexOf(QStringLiteral("Numero Movimento")))
    {}
    // Both numbers come from one n: 900001 becomes a double in Numero and a 32-bit integer in
    // Numero Movimento, so n must fit in 32 bits. The other columns keep the model's values.
    QVariant testata(const QSqlRecord &t, int i, qint64 n) const
    {
        return i == numero ? QVariant(double(n)) : i == movimento ? QVariant(qint32(n)) : t.value(i);
    }
    // Must be given the same n as testata(), or the copied rows would belong to another movement
    // than their header.
    QVariant riga(const QSqlRecord &r, int i, qint64 n) const
    {
        return i == movimentoRiga ? QVariant(qint32(n)) : i == numeroRiga ? QVariant(double(n)) : r.value(i);
    }
    int numero, movimento, numeroRiga, movimentoRiga;
};

struct Azienda : AziendaBench
{
    // Zero until prepara has saved the document; the load and window runs find it by this number.
    qint64 documento400 = 0; // the stored document of 400 rows
};

std::unique_ptr<Azienda> g_aziende[2];
// Milliseconds per operation, for the ratios printed at the end.
MisureBench g_misure;

RigaDocumento riga(int i, double quantita)
{
    // Everything but the quantity follows from i, so the re-save can make the same row again with
    // another quantity. For i = 100 the article is number 101, the price 1.25 + 3 = 4.25 and the
    // discount 100 % 3 * 5 = 5.
    RigaDocumento r;
    r.articolo = codiceArticoloBench(1 + i % Articoli);
    r.descrizione = QStringLiteral("Articolo ") + r.articolo;
    r.unitaMisura = QStringLiteral("PZ");
    r.quantita = quantita;
    r.prezzo = Valuta::daDouble(1.25 + i % 97);
    r.sconto1 = i % 3 * 5;
    r.codiceIva = QStringLiteral("022");
    return r;
}

// A new invoice of `righe` rows for the customer, not yet saved.
std::unique_ptr<DocumentoVendita> fattura(DatabaseAzienda &db, int righe)
{
    // The results of the steps below are dropped; each caller checks the outcome of salva()
    // instead.
    auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("FATTURA"), 7);
    d->azzera();
    (void) d->applicaCausale(QStringLiteral("001"));
    (void) d->applicaControparte(QStringLiteral("000012"));
    // A fixed day keeps the invoices the same whenever the benchmark is run.
    d->testata().data = QDate(2026, 3, 1);
    // Quantities go from 1 to 7. The totals are worked out after this loop, since rows added later
    // would not be in them.
    for (int i = 0; i < righe; ++i)
        (void) d->inserisciRiga(riga(i, 1 + i % 7), -1, true);
    (void) d->calcolaTotali();
    (void) d->carica(0, QString());
    return d;
}

Azienda *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_documenti"), [](Azienda &a) {
        impostaSessioneDocumenti();
        DatabaseAzienda &db = *a.db;
        if (!preparaAziendaDocumenti(db, Articoli))
            return false;
        // Saved through the engine, so the load runs read a document as the engine stores it.
        auto d = fattura(db, RigheCaricate);
        if (!d->salva())
            return false;
        // Taken after salva(), since fattura sets no number.
        a.documento400 = d->testata().numero;
        return true;
    });
}

// The stored header and rows of a saved invoice, the models of the raw writes; null, or the
// reason the run is skipped.
const char *leggiModello(DatabaseAzienda &db,
                         const TestataDocumento &modello,
                         QSqlRecord &testata,
                         QList<QSqlRecord> &righe)
{
    // The header is found by document number and its rows by movement number, the two values
    // NumeriModello later replaces. The texts returned are literals, so the pointer stays valid
    // for the caller.
    auto q = preparaGrezza(db, QStringLiteral("SELECT * FROM \"Fatture\" WHERE \"Numero\" = ?"));
    q->addBindValue(double(modello.numero));
    if (!q->exec() || !q->next())
        return "model header not read";
    // Taken after next(), because the record holds the row's values only when the query stands on
    // a row.
    testata = q->record();
    auto r = preparaGrezza(db, QStringLiteral("SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ?"));
    r->addBindValue(modello.numeroMovimento);
    if (!r->exec())
        return "model rows not read";
    while (r->next())
        righe << r->record();
    return nullptr;
}

// A new 100-row invoice saved, then the same invoice saved again with every tenth row changed.
void BM_SalvaFattura100(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Sums over the rounds, divided by Giri at the end, which gives the mean for one pass of the
    // state loop.
    double nuova = 0, risalvata = 0;
    quint64 istruzioni = 0;
    for (auto _ : state) {
        for (int g = 0; g < Giri; ++g) {
            // Built ahead of the timer, and fresh in each round, so the first salva() writes a new
            // invoice and the second rewrites that same object.
            auto d = fattura(db, RigheSalvate);
            const quint64 prima = IstruzioniEseguite();
            QElapsedTimer t;
            t.start();
            if (!d->salva())
                return state.SkipWithError("the new invoice was not saved");
            nuova += t.nsecsElapsed() / 1e6;
            // Assigned, not added up: the counter shows the last new-invoice save. It is read here
            // so that the statements of the re-save stay out.
            istruzioni = IstruzioniEseguite() - prima;
            // Ten rows, of index 0, 10 and so on to 90. Their quantities were 1 to 7 and become 10
            // + g, so each one really changes while its article and price stay the same.
            for (int i = 0; i < RigheSalvate; i += 10)
                (void) d->sostituisciRiga(i, riga(i, 10 + g));
            // Restarted after the replacements, so that only the second save is added.
            t.restart();
            if (!d->salva())
                return state.SkipWithError("the changed invoice was not saved");
            risalvata += t.nsecsElapsed() / 1e6;
        }
    }
    state.counters["istruzioni/documento"] = double(istruzioni);
    g_misure.registra(state, "salva", "ms_nuova", nuova / Giri);
    g_misure.registra(state, "salva", "ms_risalvata", risalvata / Giri);
}

// The writes of a new 100-row save by hand: the header and its rows copied from a stored
// invoice under a new number, the progressives of each row raised, the counter moved, in one
// transaction.
void BM_SalvaGrezza100(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Saved by the engine, so that the raw inserts copy a header and rows filled in as a save
    // leaves them.
    auto modello = fattura(db, RigheSalvate);
    if (!modello->salva())
        return state.SkipWithError("no model invoice");
    QSqlRecord testata;
    QList<QSqlRecord> righe;
    if (const char *errore = leggiModello(db, modello->testata(), testata, righe))
        return state.SkipWithError(errore);
    // Made from the record's own fields, so placeholder i stands for column i and the loops below
    // bind by index.
    auto insTestata = preparaInserimentoGrezzo(db, QStringLiteral("Fatture"), testata);
    auto insRiga = preparaInserimentoGrezzo(db, QStringLiteral("Movimenti Magazzino"), righe.first());
    auto progressivi = preparaGrezza(db,
                                     QStringLiteral(
                                         "UPDATE \"Contabile Articoli\" SET \"Quantità Scarichi\" = "
                                         "\"Quantità Scarichi\" + ?, \"Valore Scarichi\" = \"Valore "
                                         "Scarichi\" + ? WHERE \"Codice Articolo\" = ? AND \"Deposito\" = ?"));
    auto contatore = preparaGrezza(db,
                                   QStringLiteral("UPDATE \"Numerazione Progressiva\" SET \"Numero Documento\" = ?"));
    const NumeriModello numeri(testata, righe.first());
    // Twenty rounds take 900001 to 900020. All else is copied from the model, so the number is
    // what sets one copy apart from the next.
    qint64 numero = 900000;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        ++numero;
        // Restarted before the transaction is opened, so its opening and commit are timed with the
        // writes.
        t.restart();
        TransazioneAzienda tr(db);
        for (int i = 0; i < testata.count(); ++i)
            insTestata->bindValue(i, numeri.testata(testata, i, numero));
        bool ok = insTestata->exec();
        // Two executions for each ledger row: with 100 rows, the header and the counter, that
        // makes 202, against four in the block run.
        for (const QSqlRecord &r : std::as_const(righe)) {
            for (int i = 0; i < r.count(); ++i)
                insRiga->bindValue(i, numeri.riga(r, i, numero));
            ok = ok && insRiga->exec();
            progressivi->bindValue(0, r.value(QStringLiteral("Quantità")));
            progressivi->bindValue(1, r.value(QStringLiteral("Importo")));
            progressivi->bindValue(2, r.value(QStringLiteral("Codice Articolo")));
            progressivi->bindValue(3, r.value(QStringLiteral("Deposito")));
            ok = ok && progressivi->exec();
        }
        contatore->bindValue(0, double(numero));
        // The && chain reaches commit() only when every statement before it has succeeded.
        ok = ok && contatore->exec() && tr.commit();
        if (!ok)
            return saltaGiro(state, "a raw write failed");
        return true;
    });
    if (ms)
        g_misure.registra(state, "salvagrezza", "ms_grezza", *ms);
}

// PostgreSQL: the same writes as the save sends them there: the header, then the ledger rows
// and the progressives each in one statement, their rows bound as one value.
void BM_SalvaGrezzaABlocchi100(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // json_populate_recordset belongs to PostgreSQL, so SQLite leaves here before a model is
    // saved.
    if (db.motore() == MotoreDb::Sqlite)
        return state.SkipWithError("row at a time on SQLite: BM_SalvaGrezza100");
    auto modello = fattura(db, RigheSalvate);
    if (!modello->salva())
        return state.SkipWithError("no model invoice");
    QSqlRecord testata;
    QList<QSqlRecord> righe;
    if (const char *errore = leggiModello(db, modello->testata(), testata, righe))
        return state.SkipWithError(errore);
    // The same names twice: bare for the JSON rows, quoted for the SQL text, where names with
    // spaces or capitals need the quotes.
    QStringList colonneRiga, nomiRiga;
    for (int i = 0; i < righe.first().count(); ++i) {
        colonneRiga << righe.first().fieldName(i);
        nomiRiga << QLatin1Char('"') + righe.first().fieldName(i) + QLatin1Char('"');
    }
    auto insTestata = preparaInserimentoGrezzo(db, QStringLiteral("Fatture"), testata);
    // The NULL cast to the table's row type tells PostgreSQL which type to convert each JSON field
    // to. One arg() fills both places of %1, so the insert list and the select list cannot fall
    // out of step.
    auto insRighe = preparaGrezza(db,
                                  QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (%1) SELECT %1 FROM "
                                                 "json_populate_recordset(NULL::\"Movimenti Magazzino\", ?)")
                                      .arg(nomiRiga.join(QStringLiteral(", "))));
    // UPDATE with FROM applies just one source row to each target row, so two rows for the same
    // deposit, article and lot would lose a quantity. The 100 rows name 100 different articles, so
    // none meet. The columns are qualified because v has the same names.
    auto progressivi
        = preparaGrezza(db,
                        QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Scarichi\" = \"Contabile "
                                       "Articoli\".\"Quantità Scarichi\" + v.\"Quantità Scarichi\", \"Valore "
                                       "Scarichi\" = \"Contabile Articoli\".\"Valore Scarichi\" + v.\"Valore "
                                       "Scarichi\" FROM json_populate_recordset(NULL::\"Contabile Articoli\", ?) AS v "
                                       "WHERE \"Contabile Articoli\".\"Deposito\" = v.\"Deposito\" AND \"Contabile "
                                       "Articoli\".\"Codice Articolo\" = v.\"Codice Articolo\" AND \"Contabile "
                                       "Articoli\".\"Lotto\" = v.\"Lotto\""));
    auto contatore = preparaGrezza(db,
                                   QStringLiteral("UPDATE \"Numerazione Progressiva\" SET \"Numero Documento\" = ?"));
    const NumeriModello numeri(testata, righe.first());
    // The order of the values put in movimenti below. Quantità and Importo of a ledger row travel
    // under the names of the progressives they are added to, as the table's row type knows only
    // those.
    const QStringList colonneProgressivi{QStringLiteral("Deposito"),
                                         QStringLiteral("Codice Articolo"),
                                         QStringLiteral("Lotto"),
                                         QStringLiteral("Quantità Scarichi"),
                                         QStringLiteral("Valore Scarichi")};
    qint64 numero = 950000; // apart from the row-at-a-time run's numbers
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        ++numero;
        t.restart();
        TransazioneAzienda tr(db);
        for (int i = 0; i < testata.count(); ++i)
            insTestata->bindValue(i, numeri.testata(testata, i, numero));
        bool ok = insTestata->exec();
        // Filled after the restart: gathering the rows and turning them into one value is part of
        // what this way of writing costs.
        QList<QVariantList> valori, movimenti;
        for (const QSqlRecord &r : std::as_const(righe)) {
            QVariantList v;
            for (int i = 0; i < r.count(); ++i)
                v << numeri.riga(r, i, numero);
            valori << v;
            movimenti << QVariantList{r.value(QStringLiteral("Deposito")),
                                      r.value(QStringLiteral("Codice Articolo")),
                                      QStringLiteral(""),
                                      r.value(QStringLiteral("Quantità")),
                                      r.value(QStringLiteral("Importo"))};
        }
        // One placeholder takes all the rows, so the number of statements does not grow with the
        // invoice.
        insRighe->bindValue(0, RigheJson(db, colonneRiga, valori));
        progressivi->bindValue(0, RigheJson(db, colonneProgressivi, movimenti));
        contatore->bindValue(0, double(numero));
        ok = ok && insRighe->exec() && progressivi->exec() && contatore->exec() && tr.commit();
        if (!ok)
            return scritturaGrezzaFallita(state, {insTestata.get(), insRighe.get(), progressivi.get(), contatore.get()});
        return true;
    });
    if (ms)
        g_misure.registra(state, "salvagrezzablocchi", "ms_grezza", *ms);
}

// The stored 400-row invoice loaded into the engine.
void BM_CaricaDocumento400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    quint64 istruzioni = 0;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &t) {
        // A new engine in each round, so no round starts from a document already loaded.
        // caricaParametri() comes before the counter is read and the timer restarted, so its work
        // is in neither figure.
        DocumentoVendita d(db, QStringLiteral("FATTURA"), 8);
        d.caricaParametri();
        const quint64 prima = IstruzioniEseguite();
        t.restart();
        // The row count is checked as well, since a document loaded in part would pass for a fast
        // one.
        if (d.carica(a->documento400, QString()) != DocumentoVendita::EsitoCaricamento::Caricato
            || d.righe().size() != RigheCaricate)
            return saltaGiro(state, "the document was not loaded whole");
        istruzioni = IstruzioniEseguite() - prima;
        return true;
    });
    state.counters["istruzioni/documento"] = double(istruzioni);
    if (ms)
        g_misure.registra(state, "carica", "ms_carica", *ms);
}

// The same header and rows read by hand: every column of both, into values.
void BM_CaricaGrezza400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    auto testata = preparaGrezza(db, QStringLiteral("SELECT * FROM \"Fatture\" WHERE \"Numero\" = ? AND \"Serie\" = ?"));
    auto righe = preparaGrezza(db,
                               QStringLiteral(
                                   "SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND \"Serie\" = ? "
                                   "AND \"Tipo documento\" = 'F' ORDER BY \"Numero Riga\""));
    qint64 valori = 0;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // Both statements take the number and the series in the same places, so one loop binds and
        // reads them.
        for (QSqlQuery *q : {testata.get(), righe.get()}) {
            q->bindValue(0, double(a->documento400));
            q->bindValue(1, QStringLiteral(""));
            if (!q->exec())
                return saltaGiro(state, "a raw read failed");
            while (q->next()) {
                const QSqlRecord r = q->record();
                // Each column is turned into a value. The sum goes to DoNotOptimize after the
                // rounds, so the compiler cannot drop the work.
                for (int i = 0; i < r.count(); ++i)
                    valori += r.value(i).isValid();
            }
            q->finish();
        }
        return true;
    });
    benchmark::DoNotOptimize(valori);
    if (ms)
        g_misure.registra(state, "caricagrezza", "ms_grezza", *ms);
}

// The stored 400-row invoice opened into the document window as a lookup opens it: the header
// shown, the grid's model filled from the typed rows, the window painted.
void BM_FinestraDocumento400(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // The window works on the session's database.
    if (!apriNellaSessione(*a))
        return state.SkipWithError("the session did not open the company");
    double ms = 0;
    int righe = 0;
    quint64 istruzioni = 0;
    {
        // The braces end the window's life before chiudiSessioneBench(), because the window works
        // on the session's database.
        frmDocumentiVendita w;
        // Set before the first ApriDocumento, with the same document type as the engine's load.
        w.setProperty("DocVe", QStringLiteral("FATTURA"));
        ms = misuraFinestra(
            state,
            w,
            Giri,
            [&] {
                // The statements are counted around ApriDocumento alone; the last round's count is
                // kept.
                const quint64 prima = IstruzioniEseguite();
                w.ApriDocumento(a->documento400, QString());
                istruzioni = IstruzioniEseguite() - prima;
            },
            [&] {
                // The engine must hold exactly 400 rows, while the grid may show more than the
                // document has, so there only fewer is a failure.
                righe = w.griglia()->model()->rowCount();
                return w.documento().righe().size() == RigheCaricate && righe >= RigheCaricate;
            },
            "the document was not shown whole");
        // A negative time stands for a run that was given up, so nothing is recorded.
        if (ms < 0)
            return;
    }
    chiudiSessioneBench();
    state.counters["righe_griglia"] = righe;
    state.counters["istruzioni/documento"] = double(istruzioni);
    g_misure.registra(state, "finestra", "ms_finestra", ms);
    // stampaRapporti reads g_misure and not the state's counters, so the count is stored here too.
    g_misure.metti(state, "finestra/istruzioni", double(istruzioni));
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // An engine that measured nothing, such as PostgreSQL when no server is named, prints no
        // lines.
        if (g_misure.vuota(m))
            continue;
        // Fixes the engine, so the lines below need only the key: the group and the name given to
        // registra, joined by a slash.
        const auto valore = [m](const char *n) { return g_misure.valore(m, n); };
        std::printf("%s: new 100-row invoice %.2f ms (goal < 50), changed re-save %.2f ms; raw writes %.2f ms: "
                    "ratio %.1f\n",
                    nomeMotore(m),
                    valore("salva/ms_nuova"),
                    valore("salva/ms_risalvata"),
                    valore("salvagrezza/ms_grezza"),
                    rapportoMisure(valore("salva/ms_nuova"), valore("salvagrezza/ms_grezza")));
        // Only PostgreSQL gets past the start of the block run, so only there is this above zero.
        // The test also guards the plain division below.
        if (valore("salvagrezzablocchi/ms_grezza") > 0)
            std::printf("%s: raw writes a table at a time %.2f ms: ratio %.1f\n",
                        nomeMotore(m),
                        valore("salvagrezzablocchi/ms_grezza"),
                        valore("salva/ms_nuova") / valore("salvagrezzablocchi/ms_grezza"));
        // The goals are printed for the reader; missing one does not fail the run.
        std::printf("%s: 400-row document into the window %.2f ms, %.0f statements (goal < 50); engine load %.2f ms\n",
                    nomeMotore(m),
                    valore("finestra/ms_finestra"),
                    valore("finestra/istruzioni"),
                    valore("carica/ms_carica"));
        std::printf("%s: 400-row load %.2f ms; raw reads %.2f ms: ratio %.1f\n",
                    nomeMotore(m),
                    valore("carica/ms_carica"),
                    valore("caricagrezza/ms_grezza"),
                    rapportoMisure(valore("carica/ms_carica"), valore("caricagrezza/ms_grezza")));
    }
}

} // namespace

BENCHMARK(BM_SalvaFattura100)->Apply(suEntrambiIMotori);
BENCHMARK(BM_SalvaGrezza100)->Apply(suEntrambiIMotori);
// Registered for both engines like the rest; on SQLite it skips itself.
BENCHMARK(BM_SalvaGrezzaABlocchi100)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricaDocumento400)->Apply(suEntrambiIMotori);
BENCHMARK(BM_CaricaGrezza400)->Apply(suEntrambiIMotori);
BENCHMARK(BM_FinestraDocumento400)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is built, so the variable must be set before
    // it. A value already in the environment is kept, so the window can still be run on a real
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window needs it, and it outlives eseguiBenchmark, so the companies are released while it
    // still exists.
    QApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
