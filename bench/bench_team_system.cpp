// The Team System export of 1,000 invoices of twenty rows each: records built, the file written
// under a temporary name and renamed, every invoice marked, in one transaction; printed beside
// the raw time of the same statements (the headers, the rows of all invoices, the marks a block
// at a time) and of the same file written, both timed after a first round. Goal: at least 70% of
// the raw rate. SQLite always; PostgreSQL when
// CORVELLA_TEST_PG names a server.
#include "FattureBench.h"

#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "exchange/EsportazioneTeamSystem.h"

#include <QFile>
#include <QSaveFile>

#include <memory>

namespace {

// Sets both the fill and the checks: the export and the raw header read each fail a round that
// does not yield exactly this many invoices. With 20 rows each, the ledger holds 20,000 rows.
constexpr int Fatture = 1000;
constexpr int RighePerFattura = 20;
constexpr int Giri = 3;

// One slot an engine, filled through prepara and shared by the export and its raw counterpart, so
// that both read the same invoices.
std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

// Fills VAT code, invoices and their rows, stopping at the first failure. Header totals and rows
// are made separately but must agree: 20 rows of 100 are the 2,000 written as the taxable amount,
// and 2,440 with VAT at 22%.
bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    return riempiIva22Bench(db)
           && riempi(db,
                     QStringLiteral("Fatture"),
                     {QStringLiteral("Numero"),
                      QStringLiteral("Serie"),
                      QStringLiteral("data"),
                      QStringLiteral("Tipo documento"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Indirizzo"),
                      QStringLiteral("Cap"),
                      QStringLiteral("Partita Iva"),
                      QStringLiteral("Totale Righe"),
                      QStringLiteral("Totale Documento"),
                      QStringLiteral("TabellaIVA"),
                      QStringLiteral("Elaborata")},
                     Fatture,
                     [](int i) -> QVariantList {
                         // The 100 here is the amount that the last function of the row fill
                         // returns below; change both or neither.
                         const double imponibile = RighePerFattura * 100;
                         // All dates fall in 2026, the year exported, so none of the 1,000
                         // invoices is left out. One in ten is a credit note. Elaborata starts at
                         // 0, the column that the raw marks set to 1.
                         return {i,
                                 QStringLiteral(""),
                                 QDate(2026, 1, 1).addDays(i % 365),
                                 i % 10 == 0 ? QStringLiteral("NOTA CREDITO") : QStringLiteral("FATTURA"),
                                 QStringLiteral("Cliente di prova %1 Srl").arg(i),
                                 QStringLiteral("Via Roma %1").arg(i),
                                 QStringLiteral("40100"),
                                 QStringLiteral("01234567890"),
                                 QVariant::fromValue(Valuta::daDouble(imponibile)),
                                 imponibile * 1.22,
                                 tabellaIvaBench(imponibile),
                                 0};
                     })
           && riempiRigheFattureBench(
               db,
               Fatture,
               RighePerFattura,
               [](int riga) { return QStringLiteral("58010%1").arg(riga % 3); },
               [](int) { return 100.0; });
}

// Makes or reuses the engine's database and opens it in the session; nullptr makes the benchmark
// return without measuring.
AziendaBench *prepara(MotoreDb motore)
{
    AziendaBench *a = aziendaUnaVolta(g_aziende[int(motore)],
                                      motore,
                                      QStringLiteral("corvella_bench_ts"),
                                      riempiAzienda);
    if (!a || !apriNellaSessione(*a))
        return nullptr;
    Sessione::corrente().IdPostazione = QStringLiteral("BENCH");
    return a;
}

// Fixed settings, the same for every round and both engines, so that differences in time do not
// come from the configuration.
EsportazioneTeamSystem::Impostazioni impostazioni()
{
    EsportazioneTeamSystem::Impostazioni imp;
    imp.codiceDitta = QStringLiteral("B1");
    imp.causaleFattura = {QStringLiteral("1"), QStringLiteral("FATTURA")};
    imp.causaleNotaCredito = {QStringLiteral("2"), QStringLiteral("NOTA CREDITO")};
    imp.causaleFatturaIntra = {QStringLiteral("11"), QStringLiteral("FATT INTRA")};
    imp.causaleNotaCreditoIntra = {QStringLiteral("12"), QStringLiteral("NC INTRA")};
    imp.contoCassa = QStringLiteral("1801001");
    imp.ricaviStandard = QStringLiteral("5801001");
    imp.ricaviAccessori = QStringLiteral("5805001");
    return imp;
}

// The bytes of the exported file, one copy an engine. BM_EsportazioneTeamSystem fills it and the
// raw run writes it out again; empty means that there is nothing to replay.
QByteArray g_contenuto[2];

void BM_EsportazioneTeamSystem(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    const QString file = a->cartella->path() + QStringLiteral("/ts.txt");
    // Each round writes to the same path and exports the same year again. From the second round on
    // the invoices have already been marked, and the check still asks for all 1,000.
    const auto giro = [&](QElapsedTimer &) {
        const auto e = EsportazioneTeamSystem::Esporta(Sessione::corrente().database(),
                                                       file,
                                                       QDate(2026, 1, 1),
                                                       QDate(2026, 12, 31),
                                                       true,
                                                       impostazioni());
        if (e.errore || e.documenti != Fatture)
            return saltaGiro(state, "the export failed or missed invoices");
        return true;
    };
    // The key "export" is the stem of the names main reads back: ms_export, ms_export_primo and
    // cpu_export. The result carries the number of statements a round, or nothing when the rounds
    // failed.
    const auto istruzioni = giriMisurati(state, g_misure, "export", Giri, giro);
    if (!istruzioni)
        return;
    g_misure.metti(state, "istruzioni", *istruzioni);
    // The bytes the raw round writes, read once the timed rounds are over.
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        g_contenuto[m] = f.readAll();
}

// The same statements by hand: the headers, every invoice's rows in one statement, the marks a
// block of 200 invoices a statement in one transaction, and the same bytes written and renamed.
void BM_EsportazioneTeamSystemGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    // Needs the export to have run before on this engine in the same process, for the bytes to
    // write.
    if (g_contenuto[m].isEmpty()) {
        state.SkipWithError("no export ran before");
        return;
    }
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString file = a->cartella->path() + QStringLiteral("/grezzo.txt");
    // Its statements, counted as the program counts its own: the two reads, begin and commit,
    // and each block of marks.
    int istruzioni = 0;
    const auto giro = [&](QElapsedTimer &) {
        // Set again at each round, since the variable lives outside the lambda; otherwise the
        // count would grow from round to round. The 1,000 invoices make 5 blocks of 200, so a
        // round ends at 4 + 5 = 9.
        istruzioni = 4;
        // The export's own two reads, its period bound as it binds it.
        auto testate = preparaGrezza(
            db,
            QStringLiteral(
                "SELECT f.\"Ragione Sociale\", f.\"Indirizzo\", f.\"Cap\", f.\"Località\", f.\"Provincia\", f.\"Codice "
                "Fiscale\", f.\"Partita Iva\", c.\"Persona Fisica\", n.\"Area Nazione\", c.\"Telefono\", c.\"Fax\", "
                "c.\"Cognome\", c.\"Nome\", f.\"Tipo documento\", f.\"data\", f.\"Numero\", f.\"Serie\", f.\"Codice "
                "Valuta\", f.\"Sconto (cliente)%\", f.\"Sconto2 (cliente)%\", f.\"Sconto Pagamento %\", "
                "f.\"TabellaIVA\", f.\"Spese di trasporto\", f.\"Spese di incasso\", f.\"Spese accessorie\", f.\"Spese "
                "varie\", f.\"Totale Righe\", f.\"Bolli\", f.\"Totale Documento\", f.\"acconto\", c.\"Libero10\" FROM "
                "\"Fatture\" f LEFT JOIN \"Anagrafica Clienti\" c ON c.\"Codice Cliente\" = f.\"Codice Cliente\" LEFT "
                "JOIN \"Nazioni\" n ON n.\"Codice Nazione\" = c.\"Codice Nazione\" WHERE f.\"data\" >= ? AND "
                "f.\"data\" "
                "< ? ORDER BY f.\"data\", f.\"Serie\", f.\"Numero\""));
        // The rows of all invoices come from one statement instead of one for each invoice. The
        // subquery repeats the period of the header read, so both must be bound to the same dates.
        auto righe = preparaGrezza(
            db,
            QStringLiteral(
                "SELECT m.\"Numero\", m.\"Serie\", m.\"IMPORTO\", m.\"Scorporo iva\", m.\"Contropartita\", "
                "i.\"Aliquota\" FROM \"Movimenti Magazzino\" m LEFT JOIN \"Codici Iva\" i ON m.\"Codice IVA\" = "
                "i.\"Codice IVA\" WHERE m.\"Tipo documento\" = 'F' AND m.\"Numero\" IN (SELECT f.\"Numero\" FROM "
                "\"Fatture\" f WHERE f.\"data\" >= ? AND f.\"data\" < ?) ORDER BY m.\"Numero\", m.\"Serie\", "
                "m.\"Numero Riga\""));
        // Checked before the loop below, which takes the plain pointers of both.
        if (!testate || !righe)
            return saltaGiro(state, "a raw statement did not prepare");
        // Both texts have the same two placeholders, start and end, so one loop serves them. The
        // end is the first moment of 2027 and excluded, which keeps the whole of 31 December in.
        // The dialect turns each date into the form its engine compares.
        for (QSqlQuery *q : {testate.get(), righe.get()}) {
            q->addBindValue(db.dialetto().valorePerDb(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
            q->addBindValue(db.dialetto().valorePerDb(QDateTime(QDate(2027, 1, 1), QTime(0, 0))));
        }
        if (!testate->exec())
            return saltaGiro(state, "the raw header read failed");
        // Every value taken, as the export takes each.
        QList<std::pair<double, QString>> chiavi;
        while (testate->next()) {
            // The 31 columns of the select list, which must change with it. DoNotOptimize keeps
            // the compiler from dropping reads whose values go unused.
            for (int c = 0; c < 31; ++c)
                benchmark::DoNotOptimize(testate->value(c));
            // Columns 15 and 16 are the invoice number and series, the pair by which the marks
            // find each invoice. A column added before them in the select would shift both
            // indexes.
            chiavi.append({testate->value(15).toDouble(), testate->value(16).toString()});
        }
        if (chiavi.size() != Fatture)
            return saltaGiro(state, "the raw header read missed invoices");
        if (!righe->exec())
            return saltaGiro(state, "the raw row read failed");
        double somma = 0;
        while (righe->next()) {
            for (int c = 0; c < 6; ++c)
                benchmark::DoNotOptimize(righe->value(c));
            somma += righe->value(2).toDouble();
        }
        // Makes the sum count as used, so that the conversion of 20,000 amounts is not optimised
        // away.
        benchmark::DoNotOptimize(somma);
        // Opened only after the reads; it spans the marks and the writing of the file.
        if (!db.connessione().transaction())
            return saltaGiro(state, "no transaction");
        constexpr qsizetype Blocco = 200;
        // Steps through 0, 200, 400, 600 and 800. mid gives a shorter piece at the end if the
        // total is not a multiple of the block, and the statement is built from the piece's real
        // size.
        for (qsizetype i = 0; i < chiavi.size(); i += Blocco) {
            const auto blocco = chiavi.mid(i, Blocco);
            QStringList condizioni;
            // One condition an invoice with two placeholders each, so a full block binds 400
            // values.
            for (qsizetype j = 0; j < blocco.size(); ++j)
                condizioni << QStringLiteral("(\"Numero\" = ? AND \"Serie\" = ?)");
            auto marca = preparaGrezza(db,
                                       QStringLiteral("UPDATE \"Fatture\" SET \"Elaborata\" = 1 WHERE (")
                                           + condizioni.join(QStringLiteral(" OR "))
                                           + QStringLiteral(") RETURNING \"Numero\", \"Serie\""));
            // Number, then series, for each invoice in turn: the order of the placeholders in the
            // conditions.
            for (const auto &[numero, serie] : blocco) {
                marca->addBindValue(numero);
                marca->addBindValue(serie);
            }
            if (!marca->exec())
                return saltaGiro(state, "the raw mark failed");
            ++istruzioni;
            // The returned rows are read to the end, so that fetching them is part of the cost.
            while (marca->next())
                benchmark::DoNotOptimize(marca->value(0));
        }
        // QSaveFile writes to a temporary file and its commit renames it to the final name. This
        // stands before the database commit, so a failed write leaves the round before the marks
        // are committed.
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(g_contenuto[m]) < 0 || !f.commit())
            return saltaGiro(state, "the raw write failed");
        return db.connessione().commit() || saltaGiro(state, "the raw commit failed");
    };
    // Stored only when the rounds succeeded; the count is the one left by the last round.
    if (giriMisurati(state, g_misure, "grezzo", Giri, giro))
        g_misure.metti(state, "istruzioni_grezze", istruzioni);
}

} // namespace

// The export is registered first because the raw run needs the bytes it leaves in g_contenuto.
BENCHMARK(BM_EsportazioneTeamSystem)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EsportazioneTeamSystemGrezza)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        for (int m = 0; m < 2; ++m) {
            if (g_misure.vuota(m))
                continue;
            // The trailing underscore is there because export is a C++ keyword.
            const double export_ = g_misure.valore(m, "ms_export");
            const double grezzo = g_misure.valore(m, "ms_grezzo");
            // The rate is the raw time over the export's: 500 ms against a raw 400 ms prints 80%.
            // A zero time prints 0 instead of dividing by it.
            std::printf("%s: Team System export of %d invoices x %d rows %.0f ms, raw statements and file %.0f ms, "
                        "rate %.0f%% of the raw one (goal at least 70%%)\n",
                        nomeMotore(m),
                        Fatture,
                        RighePerFattura,
                        export_,
                        grezzo,
                        export_ > 0 ? 100.0 * grezzo / export_ : 0.0);
            // The first round is shown apart because it is not in the means above.
            std::printf("%s: first round, before the timed ones: export %.0f ms, raw %.0f ms\n",
                        nomeMotore(m),
                        g_misure.valore(m, "ms_export_primo"),
                        g_misure.valore(m, "ms_grezzo_primo"));
            // Lets a gap in time be traced: more statements than the raw 9 point to extra trips to
            // the database, more CPU to work on the client's side.
            std::printf(
                "%s: statements a round: export %.0f, raw %.0f; client CPU a round: export %.1f ms, raw %.1f ms\n",
                nomeMotore(m),
                g_misure.valore(m, "istruzioni"),
                g_misure.valore(m, "istruzioni_grezze"),
                g_misure.valore(m, "cpu_export"),
                g_misure.valore(m, "cpu_grezzo"));
        }
        lasciaAziende(g_aziende);
    });
}
