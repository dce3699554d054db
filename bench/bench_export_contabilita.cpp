// The accounting export of 10,000 invoices (three rows each, 1,000 customers): the journal and
// customer files written and the invoices marked, goal under 5 s; printed beside the raw write
// of the same lines (the two files, cp1252 with CR LF, under temporary names then renamed).
// SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "FattureBench.h"

#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "receivables/ExportContabilita.h"
#include "receivables/TrasferimentiContabilita.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// Times an accounting export from a generated company and, as its floor, the bare writing of the
// lines it produced. The company is filled once per engine and kept in g_aziende; prepara opens it
// in the current session, whose database the export uses. A successful export leaves its lines in
// g_primaNota and g_clienti for the raw benchmark, so it has to run first on the same engine. Both
// store their figures in g_misure under the engine's index, and the callback in main prints them
// side by side.
constexpr int Fatture = 10000;
constexpr int RighePerFattura = 3;
constexpr int Clienti = 1000;
constexpr int Giri = 3;

std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

// Wraps every Clienti numbers: 999 gives 001000 and 1000 gives 000001. Invoices 1 to 10,000 thus
// name each customer exactly ten times, which the check for 1,000 customer lines after the export
// relies on.
QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(1 + i % Clienti, 6, 10, QLatin1Char('0'));
}

bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    return riempiIva22Bench(db)
           && riempi(db,
                     QStringLiteral("Anagrafica Clienti"),
                     {QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Indirizzo"),
                      QStringLiteral("Località"),
                      QStringLiteral("Codice banca")},
                     Clienti,
                     [](int i) -> QVariantList {
                         // codiceCliente adds 1 itself, hence i - 1: customer 1 gets the code
                         // 000001 and the number 1 in its name. The invoices build their
                         // customer's name from the same 1 + i % Clienti, so code and name agree.
                         return {codiceCliente(i - 1),
                                 QStringLiteral("Cliente di prova %1 Srl").arg(i),
                                 QStringLiteral("Via Roma %1").arg(i),
                                 QStringLiteral("Bologna"),
                                 QStringLiteral("05428")};
                     })
           && riempi(db,
                     QStringLiteral("Fatture"),
                     {QStringLiteral("Numero"),
                      QStringLiteral("Serie"),
                      QStringLiteral("data"),
                      QStringLiteral("Tipo documento"),
                      QStringLiteral("Tipo cli/for"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Codice Pagamento"),
                      QStringLiteral("Spese di trasporto"),
                      QStringLiteral("Totale Righe"),
                      QStringLiteral("Totale Imponibile"),
                      QStringLiteral("Totale Documento"),
                      QStringLiteral("TabellaIVA"),
                      QStringLiteral("Numero Movimento")},
                     Fatture,
                     [](int i) -> QVariantList {
                         // Between 300 and 396. The header adds up: the row total plus the 10 of
                         // transport is the taxable amount, and 22% VAT goes on top. Invoice 100
                         // has 303 taxable, 293 of rows and a document total of 369.66; as a
                         // multiple of ten it is also a credit note.
                         const double imponibile = 300 + i % 97;
                         return {i,
                                 QStringLiteral(""),
                                 QDate(2026, 1, 1).addDays(i % 365),
                                 i % 10 == 0 ? QStringLiteral("NOTA CREDITO") : QStringLiteral("FATTURA"),
                                 QStringLiteral("C"),
                                 codiceCliente(i),
                                 QStringLiteral("Cliente di prova %1 Srl").arg(1 + i % Clienti),
                                 QStringLiteral("RB1"),
                                 10,
                                 QVariant::fromValue(Valuta::daDouble(imponibile - 10)),
                                 imponibile,
                                 imponibile * 1.22,
                                 tabellaIvaBench(imponibile),
                                 i};
                     })
           && riempiRigheFattureBench(
               db,
               Fatture,
               RighePerFattura,
               [](int riga) { return riga == 2 ? QStringLiteral("0502000") : QString(); },
               [](int riga) { return double(100 + riga); });
}

AziendaBench *prepara(MotoreDb motore)
{
    AziendaBench *a = aziendaUnaVolta(g_aziende[int(motore)],
                                      motore,
                                      QStringLiteral("corvella_bench_export"),
                                      riempiAzienda);
    // Repeated on every call, since the session holds one current company and the other engine's
    // may have been opened in between. The null test comes first because the call after it
    // dereferences a.
    if (!a || !apriNellaSessione(*a))
        return nullptr;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = QStringLiteral("BENCH");
    s.azienda.DecimaliImporti = 2;
    return a;
}

ExportContabilita::Parametri parametri(const AziendaBench &a)
{
    ExportContabilita::Parametri p;
    p.daData = QDate(2026, 1, 1);
    p.aData = QDate(2026, 12, 31);
    // Every round exports the same 10,000 invoices, already marked by the round before, and the
    // count check passes only if all of them are taken again.
    p.rielabora = true;
    p.causaleIncassi = QStringLiteral("IN");
    p.causaleFatture = QStringLiteral("FV");
    p.causaleNoteCredito = QStringLiteral("NC");
    p.cassa = QStringLiteral("1601001");
    p.causaleOmaggi = QStringLiteral("OM");
    p.imponibileOmaggi = QStringLiteral("0810001");
    p.ivaOmaggi = QStringLiteral("0810002");
    p.clienti = QStringLiteral("1201001");
    p.ricaviStandard = QStringLiteral("0501000");
    // The same account that the generated row 2 of every invoice names; the other rows carry none.
    p.ricaviAccessori = QStringLiteral("0502000");
    p.ivaVendite = QStringLiteral("2201001");
    p.prefissoCodiceCliente = QStringLiteral("12");
    p.fileGenerato = a.cartella->path() + QStringLiteral("/primanota.txt");
    p.fileClienti = a.cartella->path() + QStringLiteral("/clienti.txt");
    return p;
}

// The lines of the last run, kept for the raw write.
QStringList g_primaNota[2], g_clienti[2];

// The whole export: invoices and rows read, records built, both files written and put in place,
// the invoices marked, in one transaction.
void BM_ExportContabilita(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const ExportContabilita::Parametri p = parametri(*a);
    const int m = int(state.range(0));
    // Read once before all the rounds and once after them, so the difference covers Giri exports
    // and is divided by Giri below. Running a different number of rounds without changing that
    // divisor would falsify the figure.
    const quint64 prima = IstruzioniEseguite();
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        ExportContabilita e(Sessione::corrente().database());
        if (!e.Elabora(p, QStringLiteral("Export dati per contabilità")))
            return saltaGiro(state, "the export failed");
        // One registration a invoice, and the customers named on them.
        if (e.registrazioni() != Fatture || e.righeClienti().size() != Clienti)
            return saltaGiro(state, "the export missed invoices or customers");
        // Reached only after both counts are right, so a failing export never hands partial lines
        // to the raw benchmark. The lists outlive e, which is destroyed with the round.
        g_primaNota[m] = e.righePrimaNota();
        g_clienti[m] = e.righeClienti();
        return true;
    });
    if (!ms)
        return;
    g_misure.registra(state, "ms_export", *ms);
    // Statements of one export, the steady measure on a server.
    g_misure.registra(state, "istruzioni", double(IstruzioniEseguite() - prima) / Giri);
}

// The raw write of the same lines: both files in cp1252 with CR LF, written under temporary
// names and renamed.
void BM_ExportContabilitaGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    // True when a filter selects the raw benchmark alone or the export failed on this engine;
    // without lines there would be nothing to write and the time would mean nothing.
    if (g_primaNota[m].isEmpty()) {
        state.SkipWithError("no export ran before");
        return;
    }
    const QStringList percorsi{a->cartella->path() + QStringLiteral("/grezzo1.txt"),
                               a->cartella->path() + QStringLiteral("/grezzo2.txt")};
    // ContenutoFile is called inside the round, so turning the lines into file contents is timed
    // along with the writing. The database takes no part: the engine only decides whose lines are
    // used.
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        QString errore;
        if (!ExportContabilita::ScriviFilesInsieme(percorsi,
                                                   {TrasferimentiContabilita::ContenutoFile(g_primaNota[m]),
                                                    TrasferimentiContabilita::ContenutoFile(g_clienti[m])},
                                                   &errore))
            return saltaGiro(state, "the raw write failed");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_export_grezzo", *ms);
}

} // namespace

BENCHMARK(BM_ExportContabilita)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ExportContabilitaGrezzo)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        for (int m = 0; m < 2; ++m) {
            // An engine that left no measure, such as PostgreSQL without a server, gets no line.
            if (g_misure.vuota(m))
                continue;
            std::printf("%s: export %.0f ms (goal 5000) in %.0f statements, raw write of the same lines %.0f ms, "
                        "ratio %.1f\n",
                        nomeMotore(m),
                        g_misure.valore(m, "ms_export"),
                        g_misure.valore(m, "istruzioni"),
                        g_misure.valore(m, "ms_export_grezzo"),
                        rapportoMisure(g_misure.valore(m, "ms_export"), g_misure.valore(m, "ms_export_grezzo")));
        }
        lasciaAziende(g_aziende);
    });
}
