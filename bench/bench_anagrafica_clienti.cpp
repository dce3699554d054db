// Opening the customer window and loading one customer, on a company of 50,000 customers: the
// window is made and shown, a code is typed and the focus goes on to the name, which loads the
// row with its descriptions. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "masterdata/frmAnagraficaClienti.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Clienti = 50000;

QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

bool riempi(DatabaseAzienda &db)
{
    constexpr int Blocco = 200;
    const QStringList colonne = {QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Ragione Sociale"),
                                 QStringLiteral("Indirizzo"),
                                 QStringLiteral("Località"),
                                 QStringLiteral("Partita Iva"),
                                 QStringLiteral("Codice Nazione"),
                                 QStringLiteral("Codice Pagamento"),
                                 QStringLiteral("Codice Zona")};
    QStringList nomi;
    for (const auto &c : colonne)
        nomi << db.dialetto().id(c);
    TransazioneAzienda tr(db);
    if (!db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                  "VALUES ('IT', 'Italia')"))
        || !db.esegui(QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\") "
                                     "VALUES ('001', 'Rimessa diretta')")))
        return false;
    const QString uno = QStringLiteral("(")
                        + QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                        + QStringLiteral(")");
    for (int inizio = 1; inizio <= Clienti; inizio += Blocco) {
        const int fine = std::min(Clienti, inizio + Blocco - 1);
        QVariantList valori;
        QStringList gruppi;
        for (int i = inizio; i <= fine; ++i) {
            valori << codiceCliente(i) << QStringLiteral("Cliente di prova %1 Srl").arg(i)
                   << QStringLiteral("Via Roma %1").arg(i % 300) << QStringLiteral("Bologna")
                   << QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')) << QStringLiteral("IT")
                   << QStringLiteral("001") << QStringLiteral("ND");
            gruppi << uno;
        }
        Query q(db);
        if (!q.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (%1) VALUES %2")
                          .arg(nomi.join(QStringLiteral(", ")), gruppi.join(QStringLiteral(", "))),
                      valori))
            return false;
    }
    return tr.commit();
}

struct Azienda
{
    std::unique_ptr<QTemporaryDir> cartella;
    ParametriConnessione parametri;
    QStringList codici; // the customers opened, fixed for every run
    bool pronta = false;
};

std::unique_ptr<Azienda> g_aziende[2];

Azienda *prepara(MotoreDb motore)
{
    auto &a = g_aziende[int(motore)];
    if (!a) {
        a = std::make_unique<Azienda>();
        a->cartella = std::make_unique<QTemporaryDir>();
        qputenv("CORVELLA_HOME", a->cartella->path().toUtf8());
        a->parametri.motore = motore;
        if (motore == MotoreDb::Sqlite) {
            a->parametri.percorso = a->cartella->path() + QStringLiteral("/BENARCHI.MDB");
        } else {
            a->parametri.percorso = qEnvironmentVariable("CORVELLA_TEST_PG");
            if (a->parametri.percorso.isEmpty())
                return nullptr;
            a->parametri.database = QStringLiteral("corvella_bench_%1").arg(QCoreApplication::applicationPid());
        }
        QString errore;
        if (!CreazioneDatabase::creaDaTemplate(a->parametri, Ambiente::percorsoTemplate(), &errore)) {
            std::fprintf(stderr, "template: %s\n", qPrintable(errore));
            return nullptr;
        }
        DatabaseAzienda db;
        if (!db.apri(a->parametri) || !riempi(db)) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(db.ultimoErrore().descrizione));
            return nullptr;
        }
        if (motore == MotoreDb::Postgres)
            (void) db.esegui(QStringLiteral("ANALYZE"));
        QRandomGenerator caso(20261214);
        for (int i = 0; i < 50; ++i)
            a->codici << codiceCliente(1 + int(caso.bounded(Clienti)));
        a->pronta = true;
    }
    if (!a->pronta)
        return nullptr;
    // The session works on this company.
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    if (!s.database().apri(a->parametri))
        return nullptr;
    s.IdPostazione = QStringLiteral("BENCH");
    return a.get();
}

void BM_AperturaClienteCaricato(benchmark::State &state)
{
    Azienda *a = prepara(MotoreDb(state.range(0)));
    if (!a) {
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
        return;
    }
    int n = 0;
    bool caricati = true;
    for (auto _ : state) {
        const QString codice = a->codici.at(n++ % a->codici.size());
        auto *w = new frmAnagraficaClienti;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        w->campoChiave()->setText(codice);
        w->campi().spostaFocus(w->campoDescrizione());
        QCoreApplication::processEvents();
        caricati
            = caricati
              && w->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"))->text().endsWith(QStringLiteral(" Srl"));
        state.PauseTiming();
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (!caricati)
        state.SkipWithError("a customer was not loaded");
    Sessione::corrente().database().chiudi();
}

} // namespace

BENCHMARK(BM_AperturaClienteCaricato)
    ->ArgName("motore")
    ->Arg(int(MotoreDb::Sqlite))
    ->Arg(int(MotoreDb::Postgres))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30)
    ->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &a : g_aziende)
        a.reset();
    // The PostgreSQL database made for the run is dropped.
    const QString server = qEnvironmentVariable("CORVELLA_TEST_PG");
    if (!server.isEmpty()) {
        ParametriConnessione p;
        p.motore = MotoreDb::Postgres;
        p.percorso = server;
        p.database = QStringLiteral("corvella_bench_%1").arg(QCoreApplication::applicationPid());
        QString errore;
        if (CreazioneDatabase::esisteDatabasePostgres(p))
            (void) CreazioneDatabase::eliminaDatabasePostgres(p, &errore);
    }
    return 0;
}
