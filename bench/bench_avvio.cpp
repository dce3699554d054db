// How long the program takes to start: from the main window's creation to "Pronto" in the
// status band (offscreen unless QT_QPA_PLATFORM says otherwise), the built program's own start
// among them, on an installation whose active company is the sample one and on a first start
// in an empty program folder; and the time to open a company database. Each start is told in
// two parts: the database password's PBKDF2 check, and the rest. Beside the built program's
// start, the same measure of a minimal Qt program (avvio_qt_minimo): what X, Qt and the machine
// cost before any of the program's own work.
#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/FusoOrario.h"
#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/ProtezioneDb.h"
#include "shell/frmCorvella.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

// Answers the company list (first line) and the login (no users yet: "Supervisore") as soon as
// they are shown.
class Risponditore final : public QObject
{
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->objectName() == QLatin1String("frmAccesso"))
                QTimer::singleShot(0, w, [w] { premiInvio(w->findChild<QLineEdit *>(QStringLiteral("txtPwd"))); });
            else if (w->objectName() == QLatin1String("frmGestioneAziende"))
                QTimer::singleShot(0, w, [w] { premiInvio(w->findChild<QListWidget *>(QStringLiteral("lstAziende"))); });
        }
        return false;
    }

private:
    static void premiInvio(QWidget *w)
    {
        if (!w)
            return;
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &giu);
    }
};

// The two parts of the starts measured, averaged over the iterations.
void parti(benchmark::State &state, qint64 totale, qint64 password)
{
    state.counters["controllo_password_ms"] = benchmark::Counter(double(password) / 1e6,
                                                                 benchmark::Counter::kAvgIterations);
    state.counters["resto_ms"] = benchmark::Counter(double(totale - password) / 1e6, benchmark::Counter::kAvgIterations);
}

class Cartella
{
public:
    Cartella() { qputenv("CORVELLA_HOME", m_dir.path().toUtf8()); }
    QString percorso() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// One start: returns the nanoseconds from the window's creation to "Pronto"; those spent on
// the password check go into `password`.
qint64 avvioFinoAPronto(benchmark::State &state, qint64 *password = nullptr)
{
    Sessione::corrente().azzeraAzienda();
    const qint64 impronte = ProtezioneDb::tempoImpronte();
    QElapsedTimer orologio;
    orologio.start();
    frmCorvella f;
    if (!f.avvia() || f.testoBarraStato() != QLatin1String("Pronto") || !Sessione::corrente().database().aperto()) {
        state.SkipWithError("the start-up did not reach Pronto on the sample company");
        return 0;
    }
    const qint64 ns = orologio.nsecsElapsed();
    if (password)
        *password += ProtezioneDb::tempoImpronte() - impronte;
    f.close();
    return ns;
}

void BM_AvvioFinoAPronto_AziendaAttiva(benchmark::State &state)
{
    Cartella cartella;
    Risponditore r;
    qApp->installEventFilter(&r);
    (void) avvioFinoAPronto(state); // installs the sample company, aligns it, writes AZIATTI.INI
    qint64 totale = 0, password = 0;
    for (auto _ : state) {
        const qint64 ns = avvioFinoAPronto(state, &password);
        totale += ns;
        state.SetIterationTime(double(ns) / 1e9);
    }
    parti(state, totale, password);
    qApp->removeEventFilter(&r);
}

void BM_AvvioFinoAPronto_PrimoAvvio(benchmark::State &state)
{
    Risponditore r;
    qApp->installEventFilter(&r);
    qint64 totale = 0, password = 0;
    for (auto _ : state) {
        Cartella cartella;
        const qint64 ns = avvioFinoAPronto(state, &password);
        totale += ns;
        state.SetIterationTime(double(ns) / 1e9);
    }
    parti(state, totale, password);
    qApp->removeEventFilter(&r);
}

void apertura(benchmark::State &state, const ParametriConnessione &p)
{
    qint64 totale = 0;
    const qint64 impronte = ProtezioneDb::tempoImpronte();
    for (auto _ : state) {
        DatabaseAzienda db;
        QElapsedTimer orologio;
        orologio.start();
        if (!db.apri(p)) {
            state.SkipWithError(db.ultimoErrore().descrizione.toUtf8().constData());
            return;
        }
        const qint64 ns = orologio.nsecsElapsed();
        totale += ns;
        state.SetIterationTime(double(ns) / 1e9);
    }
    parti(state, totale, ProtezioneDb::tempoImpronte() - impronte);
}

void BM_ApriDatabase_Sqlite(benchmark::State &state)
{
    Cartella cartella;
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    if (!CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) {
        state.SkipWithError(errore.toUtf8().constData());
        return;
    }
    apertura(state, p);
}

// The password is checked against its PBKDF2 fingerprint at every opening.
void BM_ApriDatabase_SqliteConPassword(benchmark::State &state)
{
    Cartella cartella;
    ParametriConnessione p;
    p.percorso = cartella.percorso() + QStringLiteral("/001ARCHI.MDB");
    QString errore;
    if (!CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)
        || !ImpostaPasswordDB(p, QString(), QStringLiteral("segreta"))) {
        state.SkipWithError("company database not made");
        return;
    }
    p.password = QStringLiteral("segreta");
    apertura(state, p);
}

void BM_ApriDatabase_Postgres(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("CORVELLA_TEST_PG");
    if (server.isEmpty()) {
        state.SkipWithError("CORVELLA_TEST_PG is not set: no PostgreSQL server");
        return;
    }
    ParametriConnessione p;
    p.motore = MotoreDb::Postgres;
    p.percorso = server;
    p.database = QStringLiteral("corvella_bench_%1").arg(QCoreApplication::applicationPid());
    QString errore;
    if (!CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) {
        state.SkipWithError(errore.toUtf8().constData());
        return;
    }
    apertura(state, p);
    (void) CreazioneDatabase::eliminaDatabasePostgres(p, &errore);
}

// From the start of a new process (the program's libraries loaded, QApplication made) to "Pronto":
// the benchmark runs itself as a child that starts on a ready sample company and says when the
// status band reads "Pronto", with the nanoseconds its password check took and those from its
// main() on: the rest before that is the process's own loading (libraries, relocations). The
// child also says how many shared libraries it has mapped at "Pronto": the libraries a start
// loads, whatever the machine's load.
void BM_ProcessoFinoAPronto(benchmark::State &state)
{
    Cartella cartella;
    {
        Risponditore r;
        qApp->installEventFilter(&r);
        (void) avvioFinoAPronto(state); // a first start prepares the program folder
        qApp->removeEventFilter(&r);
    }
    qint64 totale = 0, password = 0, caricamento = 0, librerie = 0;
    for (auto _ : state) {
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CORVELLA_BENCH_FIGLIO"), QStringLiteral("1"));
        figlio.setProcessEnvironment(env);
        QElapsedTimer orologio;
        orologio.start();
        figlio.start(QCoreApplication::applicationFilePath(), {});
        QByteArray letto;
        // The child's answer: a whole line "Pronto <ns> <ns> <libraries>" (or "Errore ...").
        const auto risposta = [&letto]() -> QByteArray {
            const QList<QByteArray> righe = letto.split('\n');
            for (qsizetype i = 0; i + 1 < righe.size(); ++i)
                if (righe.at(i).startsWith("Pronto ") || righe.at(i).startsWith("Errore "))
                    return righe.at(i);
            return {};
        };
        while (risposta().isEmpty() && figlio.waitForReadyRead(20000))
            letto += figlio.readAll();
        const qint64 ns = orologio.nsecsElapsed();
        figlio.waitForFinished(20000);
        const QList<QByteArray> campi = risposta().split(' ');
        if (campi.value(0) != "Pronto") {
            state.SkipWithError("the child process did not reach Pronto");
            return;
        }
        totale += ns;
        password += campi.value(1).toLongLong();
        caricamento += ns - campi.value(2).toLongLong();
        librerie += campi.value(3).toLongLong();
        state.SetIterationTime(double(ns) / 1e9);
    }
    parti(state, totale, password);
    state.counters["di_cui_caricamento_processo_ms"] = benchmark::Counter(double(caricamento) / 1e6,
                                                                          benchmark::Counter::kAvgIterations);
    state.counters["librerie_caricate"] = benchmark::Counter(double(librerie), benchmark::Counter::kAvgIterations);
}

// Starts `programma` as a process once an iteration, under the platform this bench runs on (run
// it with QT_QPA_PLATFORM=xcb and DISPLAY for a start under X): the program is told to write, at
// "Pronto", its steady clock, the nanoseconds of its password check and those from its main(),
// then to end. From its start as a process to "Pronto", the password check apart.
void processoFinoAPronto(benchmark::State &state, const QString &programma)
{
    if (!QFile::exists(programma)) {
        state.SkipWithError("the program is not built beside the benches");
        return;
    }
    Cartella cartella;
    {
        Risponditore r;
        qApp->installEventFilter(&r);
        (void) avvioFinoAPronto(state); // a first start prepares the program folder
        qApp->removeEventFilter(&r);
    }
    const QString uscita = cartella.percorso() + QStringLiteral("/pronto.txt");
    qint64 totale = 0, password = 0, caricamento = 0;
    for (auto _ : state) {
        QFile::remove(uscita);
        QProcess figlio;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CORVELLA_RISORSE"));
        env.insert(QStringLiteral("CORVELLA_PROVA_COMANDI"), uscita);
        env.insert(QStringLiteral("CORVELLA_PROVA_SOLO_AVVIO"), QStringLiteral("1"));
        figlio.setProcessEnvironment(env);
        figlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 inizio = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count();
        figlio.start(programma, {});
        if (!figlio.waitForFinished(30000) || figlio.exitCode() != 0) {
            figlio.kill();
            state.SkipWithError("the program did not start and end");
            return;
        }
        QFile f(uscita);
        const QList<QByteArray> campi = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().split('\t')
                                                                    : QList<QByteArray>();
        if (campi.size() < 4 || campi.first() != "PRONTO") {
            state.SkipWithError("the program did not reach Pronto");
            return;
        }
        const qint64 ns = campi.at(1).toLongLong() - inizio;
        totale += ns;
        password += campi.at(2).toLongLong();
        caricamento += ns - campi.at(3).toLongLong();
        state.SetIterationTime(double(ns) / 1e9);
    }
    parti(state, totale, password);
    state.counters["di_cui_caricamento_processo_ms"] = benchmark::Counter(double(caricamento) / 1e6,
                                                                          benchmark::Counter::kAvgIterations);
}

// The program as built (bin/corvella beside this bench's folder).
void BM_ProgrammaFinoAPronto(benchmark::State &state)
{
    processoFinoAPronto(state, QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/corvella"));
}

// The floor the program's start is judged against on the same machine and display: a Qt
// program with none of the program's libraries that shows a main window and a dialog and
// closes the dialog once it is painted and active (avvio_qt_minimo, beside this bench).
void BM_QtMinimoFinoAPronto(benchmark::State &state)
{
    processoFinoAPronto(state, QCoreApplication::applicationDirPath() + QStringLiteral("/avvio_qt_minimo"));
}

BENCHMARK(BM_ProgrammaFinoAPronto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QtMinimoFinoAPronto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProcessoFinoAPronto)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AvvioFinoAPronto_AziendaAttiva)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AvvioFinoAPronto_PrimoAvvio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ApriDatabase_Sqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ApriDatabase_SqliteConPassword)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApriDatabase_Postgres)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The shared libraries mapped into this process.
qsizetype librerieCaricate()
{
    QFile f(QStringLiteral("/proc/self/maps"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> nomi;
    const QList<QByteArray> righe = f.readAll().split('\n');
    for (const QByteArray &r : righe) {
        const qsizetype barra = r.indexOf('/');
        if (barra < 0)
            continue;
        const QByteArray percorso = r.mid(barra);
        if (percorso.endsWith(".so") || percorso.contains(".so."))
            nomi.insert(percorso);
    }
    return nomi.size();
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer daMain;
    daMain.start();
    FissaFusoOrario();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir impostazioni; // the user's settings stay untouched
    qputenv("XDG_CONFIG_HOME", impostazioni.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Corvella"));
    QApplication::setApplicationName(QStringLiteral("CorvellaBench"));
    if (!qEnvironmentVariableIsEmpty("CORVELLA_BENCH_FIGLIO")) {
        Risponditore r;
        qApp->installEventFilter(&r);
        frmCorvella f;
        const bool ok = f.avvia() && f.testoBarraStato() == QLatin1String("Pronto");
        const qint64 daMainNs = daMain.nsecsElapsed();
        std::fprintf(stdout,
                     "%s %lld %lld %lld\n",
                     ok ? "Pronto" : "Errore",
                     static_cast<long long>(ProtezioneDb::tempoImpronte()),
                     static_cast<long long>(daMainNs),
                     static_cast<long long>(librerieCaricate()));
        std::fflush(stdout);
        f.close();
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
