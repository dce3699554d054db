// Received e-invoices: 1,000 signed envelopes opened and read, beside the same 1,000 invoices read
// unsigned. The envelopes are made once with the openssl tool; the agency's sample invoice comes
// from the folder CORVELLA_SCHEMI_FATTURAPA names (its samples lie beside the schemas).
#include "einvoice/LetturaFatturaRicevuta.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Also the number of files each iteration reads, so a reported time covers 1,000 reads.
constexpr int NumeroFile = 1000;

// Blocks until openssl ends. False if it can't start, runs past 60 seconds or exits with a code
// other than 0.
bool esegui(const QStringList &a)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), a);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

// The two folders of the run: the same invoice plain and signed, under NumeroFile names each.
struct Cartelle
{
    // Deletes the folder and its contents when destroyed. The static in cartelle() keeps it until
    // the program ends.
    QTemporaryDir dir;
    QStringList semplici, firmati;
    // Turns true only at the end of the constructor, so each early return leaves it false and the
    // benchmarks skip.
    bool ok = false;

    Cartelle()
    {
        const QString esempio = QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"))
                                + QStringLiteral("/../samples/IT01234567890_FPR02.xml");
        const QString k = dir.filePath(QStringLiteral("k.pem")), c = dir.filePath(QStringLiteral("c.pem"));
        const QString busta = dir.filePath(QStringLiteral("busta.p7m"));
        // The || chain stops at the first failure and keeps the order: key and certificate must
        // exist before the signing step. -nodes leaves the key without a passphrase, and -nodetach
        // puts the invoice inside the envelope.
        if (!dir.isValid() || !QFile::exists(esempio)
            || !esegui({QStringLiteral("req"),
                        QStringLiteral("-x509"),
                        QStringLiteral("-newkey"),
                        QStringLiteral("rsa:2048"),
                        QStringLiteral("-nodes"),
                        QStringLiteral("-subj"),
                        QStringLiteral("/CN=prova"),
                        QStringLiteral("-keyout"),
                        k,
                        QStringLiteral("-out"),
                        c})
            || !esegui({QStringLiteral("cms"),
                        QStringLiteral("-sign"),
                        QStringLiteral("-binary"),
                        QStringLiteral("-nodetach"),
                        QStringLiteral("-in"),
                        esempio,
                        QStringLiteral("-signer"),
                        c,
                        QStringLiteral("-inkey"),
                        k,
                        QStringLiteral("-outform"),
                        QStringLiteral("DER"),
                        QStringLiteral("-out"),
                        busta}))
            return;
        // QFile::copy does not create folders, so both must exist before the loop.
        QDir().mkpath(dir.filePath(QStringLiteral("xml")));
        QDir().mkpath(dir.filePath(QStringLiteral("p7m")));
        for (int i = 0; i < NumeroFile; ++i) {
            // Padded to five digits: i = 7 gives IT01234567890_00007.xml, and the signed copy adds
            // .p7m. Names must differ because QFile::copy refuses to overwrite.
            const QString nome = QStringLiteral("IT01234567890_%1.xml").arg(i, 5, 10, QLatin1Char('0'));
            semplici << dir.filePath(QStringLiteral("xml/") + nome);
            firmati << dir.filePath(QStringLiteral("p7m/") + nome + QStringLiteral(".p7m"));
            if (!QFile::copy(esempio, semplici.last()) || !QFile::copy(busta, firmati.last()))
                return;
        }
        ok = true;
    }
};

Cartelle &cartelle()
{
    // Built on the first call, which the benchmarks make before the timed loop starts.
    static Cartelle c;
    return c;
}

void leggiTutti(benchmark::State &state, const QStringList &file)
{
    OpzioniLetturaFattura opz;
    opz.cartellaTemp = cartelle().dir.filePath(QStringLiteral("Temp"));
    for (auto _ : state) {
        for (const QString &f : file) {
            // A new object per file, so nothing carries over from the previous invoice; its
            // construction and destruction are timed too.
            FatturaRicevuta fattura;
            const auto e = LeggiFatturaRicevuta(f, fattura, opz);
            if (!e.ok()) {
                state.SkipWithError("file not read");
                return;
            }
            // Uses the result, so the compiler cannot discard it as unused.
            benchmark::DoNotOptimize(fattura.corpi.size());
        }
    }
    state.counters["file"] = double(file.size());
}

void BM_Leggi1000NonFirmate(benchmark::State &state)
{
    if (!cartelle().ok) {
        state.SkipWithError("no sample or no openssl: set CORVELLA_SCHEMI_FATTURAPA");
        return;
    }
    leggiTutti(state, cartelle().semplici);
}
BENCHMARK(BM_Leggi1000NonFirmate)->Unit(benchmark::kMillisecond);

void BM_EstraiELeggi1000Firmate(benchmark::State &state)
{
    if (!cartelle().ok) {
        state.SkipWithError("no sample or no openssl: set CORVELLA_SCHEMI_FATTURAPA");
        return;
    }
    leggiTutti(state, cartelle().firmati);
}
BENCHMARK(BM_EstraiELeggi1000Firmate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
