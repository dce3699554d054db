// A 100,000-line barcode reading file and a 100,000-line Edif delivery file read into a new
// movement of the movement window: the file read, its codes turned into items and prices, the
// rows built and put into the grid at once. Beside each, the raw parse of the same file. The goal
// is under 5 s for either. 2,000 items, each read 50 times. SQLite always; PostgreSQL when
// CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "warehouse/ImportFileConsegna.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmMovimentiMagazzino.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Articoli = 2000;
constexpr int Righe = 100000;

struct Azienda : AziendaBench
{
    QString letture, consegna;
};

std::unique_ptr<Azienda> g_aziende[2];
MisureBench g_misure;

bool scriviFile(const QString &percorso, const QByteArray &contenuto)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size();
}

Azienda *preparaAzienda(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_letture"), [](Azienda &a) {
        if (!preparaAziendaDocumenti(*a.db, Articoli)
            || !eseguiSql(*a.db,
                          QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione "
                                         "Sociale\") VALUES ('000034', 'Grossista')")))
            return false;
        QByteArray letture, consegna;
        for (int i = 0; i < Righe; ++i) {
            const QString codice = codiceArticoloBench(1 + i % Articoli);
            letture += TestoAnsi::codifica(codice.leftJustified(47) + QStringLiteral("%1").arg(1 + i % 9, 3)) + "\r\n";
            // The supplier's code is the item's own: every line names an existing item.
            consegna += TestoAnsi::codifica(QStringLiteral("ART|x|y|02/03/2026|DDT0%1|Articolo %2|PZ|%3|1,50|%4|%5")
                                                .arg(i / 100)
                                                .arg(codice)
                                                .arg(1 + i % 9)
                                                .arg(QString::number((1 + i % 9) * 1.25, 'f', 2).replace(u'.', u','))
                                                .arg(codice.mid(3)))
                        + "\r\n";
        }
        a.letture = a.cartella->path() + QStringLiteral("/Unitermi.txt");
        a.consegna = a.cartella->path() + QStringLiteral("/consegna.txt");
        if (!scriviFile(a.letture, letture) || !scriviFile(a.consegna, consegna))
            return false;
        // The Edif prefix "ART" and the code after it name the bench's items.
        return riempiArticoliBench(*a.db, Articoli, [](int i) {
            return QStringLiteral("ART ") + codiceArticoloBench(i).mid(3);
        });
    });
}

// The raw parse of the reading file: its lines split into code and quantity.
void BM_LettureGrezze(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    const auto ms = mediaGiri(state, 1, [&](QElapsedTimer &) {
        if (LeggiFileLetture(a->letture).size() != Righe)
            return saltaGiro(state, "the reading file was not read whole");
        return true;
    });
    if (ms)
        g_misure.registra(state, "lettureGrezze", "ms", *ms);
}

// The reading file into a new movement of the window: every line a row of the grid.
void BM_LettureNellaFinestra(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    if (!apriNellaSessione(*a))
        return state.SkipWithError("the session did not open the company");
    std::optional<double> ms;
    {
        frmMovimentiMagazzino w;
        w.resize(1366, 768);
        w.show();
        ms = mediaGiri(state, 1, [&](QElapsedTimer &cronometro) {
            w.movimento().righe().clear();
            cronometro.restart();
            w.CaricaDaFileAscii(a->letture);
            if (w.griglia()->model()->rowCount() != Righe)
                return saltaGiro(state, "the grid does not hold every reading");
            return true;
        });
        w.setModificato(false);
    }
    chiudiSessioneBench();
    if (ms)
        g_misure.registra(state, "lettureFinestra", "ms", *ms);
}

// The raw parse of the delivery file: its lines split and checked into records.
void BM_ConsegnaGrezza(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    const auto ms = mediaGiri(state, 1, [&](QElapsedTimer &) {
        QFile f(a->consegna);
        if (!f.open(QIODevice::ReadOnly)
            || LeggiFileConsegna(FormatoConsegna::Edif, f.readAll(), 30, 2, 13).record.size() != Righe)
            return saltaGiro(state, "the delivery file was not read whole");
        return true;
    });
    if (ms)
        g_misure.registra(state, "consegnaGrezza", "ms", *ms);
}

// The delivery file imported (items checked, none to create) and its records put into a new
// movement of the window.
void BM_ConsegnaNellaFinestra(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, preparaAzienda);
    if (!a)
        return;
    if (!apriNellaSessione(*a))
        return state.SkipWithError("the session did not open the company");
    std::optional<double> ms;
    {
        frmMovimentiMagazzino w;
        w.resize(1366, 768);
        w.show();
        ms = mediaGiri(state, 1, [&](QElapsedTimer &cronometro) {
            w.movimento().righe().clear();
            cronometro.restart();
            OpzioniImportConsegna o;
            o.fornitore = QStringLiteral("000034");
            o.codiceIva = QStringLiteral("022");
            o.unita = QStringLiteral("PZ");
            o.lunghezzaCodice = 13;
            o.dataRegistrazione = QDate(2026, 3, 2);
            const EsitoImportConsegna e = ImportaFileConsegna(Sessione::corrente().database(), a->consegna, o);
            if (!e.riuscito || !e.creati.isEmpty())
                return saltaGiro(state, "the delivery file was not imported as planned");
            w.CaricaRecordConsegna(e.record, o.fornitore, o.codiceIva);
            if (w.griglia()->model()->rowCount() != Righe)
                return saltaGiro(state, "the grid does not hold every record");
            return true;
        });
        w.setModificato(false);
    }
    chiudiSessioneBench();
    if (ms)
        g_misure.registra(state, "consegnaFinestra", "ms", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (g_misure.vuota(m))
            continue;
        const auto valore = [m](const char *n) { return g_misure.valore(m, n); };
        std::printf("%s: 100,000-line reading file into the window %.0f ms (goal < 5000); raw parse %.0f ms: ratio "
                    "%.1f\n",
                    nomeMotore(m),
                    valore("lettureFinestra/ms"),
                    valore("lettureGrezze/ms"),
                    rapportoMisure(valore("lettureFinestra/ms"), valore("lettureGrezze/ms")));
        std::printf("%s: 100,000-line Edif file into the window %.0f ms (goal < 5000); raw parse %.0f ms: ratio "
                    "%.1f\n",
                    nomeMotore(m),
                    valore("consegnaFinestra/ms"),
                    valore("consegnaGrezza/ms"),
                    rapportoMisure(valore("consegnaFinestra/ms"), valore("consegnaGrezza/ms")));
    }
}

} // namespace

BENCHMARK(BM_LettureGrezze)->Apply(suEntrambiIMotori);
BENCHMARK(BM_LettureNellaFinestra)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ConsegnaGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_ConsegnaNellaFinestra)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
