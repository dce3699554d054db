// Keyed lookups of item and customer attributes by code, on a company of 200,000 items and
// 50,000 customers: lookups per second through the lookup functions, beside the raw rate of
// the same prepared SELECT run by hand. SQLite always; PostgreSQL when CORVELLA_TEST_PG names
// a server.
#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Articoli = 200000;
constexpr int Clienti = 50000;
constexpr int Ricerche = 100000;

QString codiceArticolo(int i)
{
    return QStringLiteral("ART%1").arg(i, 7, 10, QLatin1Char('0'));
}
QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Inserts n rows, a few hundred per statement.
bool riempi(DatabaseAzienda &db,
            const QString &tabella,
            const QStringList &colonne,
            int n,
            const std::function<QVariantList(int)> &riga)
{
    constexpr int Blocco = 200;
    TransazioneAzienda tr(db);
    QStringList nomi;
    for (const auto &c : colonne)
        nomi << db.dialetto().id(c);
    const QString uno = QStringLiteral("(")
                        + QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                        + QStringLiteral(")");
    for (int inizio = 1; inizio <= n; inizio += Blocco) {
        const int fine = std::min(n, inizio + Blocco - 1);
        QVariantList valori;
        QStringList gruppi;
        for (int i = inizio; i <= fine; ++i) {
            valori << riga(i);
            gruppi << uno;
        }
        Query q(db);
        if (!q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                          .arg(db.dialetto().id(tabella),
                               nomi.join(QStringLiteral(", ")),
                               gruppi.join(QStringLiteral(", "))),
                      valori))
            return false;
    }
    return tr.commit();
}

struct Azienda
{
    std::unique_ptr<QTemporaryDir> cartella;
    ParametriConnessione parametri;
    std::unique_ptr<DatabaseAzienda> db;
    QStringList chiaviArticoli, chiaviClienti; // the random codes, fixed for every run
    bool pronta = false;
};

std::unique_ptr<Azienda> g_aziende[2];

Azienda *prepara(MotoreDb motore)
{
    auto &a = g_aziende[int(motore)];
    if (a)
        return a->pronta ? a.get() : nullptr;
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
    a->db = std::make_unique<DatabaseAzienda>();
    if (!a->db->apri(a->parametri))
        return nullptr;
    const bool ok = riempi(*a->db,
                           QStringLiteral("Anagrafica Articoli"),
                           {QStringLiteral("Codice Articolo"),
                            QStringLiteral("Descrizione Articolo"),
                            QStringLiteral("Unità di Misura"),
                            QStringLiteral("Codice IVA"),
                            QStringLiteral("Ultimo Costo Acquisto"),
                            QStringLiteral("Flag su inventario")},
                           Articoli,
                           [](int i) -> QVariantList {
                               return {codiceArticolo(i),
                                       QStringLiteral("Articolo di prova numero %1").arg(i),
                                       QStringLiteral("NR"),
                                       QStringLiteral("022"),
                                       0.5 + i % 1000,
                                       QStringLiteral("1")};
                           })
                    && riempi(*a->db,
                              QStringLiteral("Anagrafica Clienti"),
                              {QStringLiteral("Codice Cliente"),
                               QStringLiteral("Ragione Sociale"),
                               QStringLiteral("E-mail"),
                               QStringLiteral("Partita Iva"),
                               QStringLiteral("Numero Listino")},
                              Clienti,
                              [](int i) -> QVariantList {
                                  return {codiceCliente(i),
                                          QStringLiteral("Cliente di prova %1 Srl").arg(i),
                                          QStringLiteral("ordini%1@example.it").arg(i),
                                          QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')),
                                          QStringLiteral("01")};
                              });
    if (!ok) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(a->db->ultimoErrore().descrizione));
        return nullptr;
    }
    if (motore == MotoreDb::Postgres) {
        Query q(*a->db);
        (void) q.esegui(QStringLiteral("ANALYZE"), {});
    }
    QRandomGenerator caso(20261213);
    for (int i = 0; i < Ricerche / 2; ++i) {
        a->chiaviArticoli << codiceArticolo(1 + int(caso.bounded(Articoli)));
        a->chiaviClienti << codiceCliente(1 + int(caso.bounded(Clienti)));
    }
    a->pronta = true;
    return a.get();
}

// 100,000 attribute reads: per code, one of several item or customer attributes.
void BM_RicercheChiave(benchmark::State &state)
{
    Azienda *a = prepara(MotoreDb(state.range(0)));
    if (!a) {
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
        return;
    }
    DatabaseAzienda &db = *a->db;
    qint64 trovati = 0;
    for (auto _ : state) {
        for (int i = 0; i < Ricerche / 2; ++i) {
            const QString &art = a->chiaviArticoli.at(i);
            const QString &cli = a->chiaviClienti.at(i);
            switch (i % 3) {
            case 0:
                trovati += !GetDescrizioneArticolo(db, art).isEmpty();
                trovati += !GetRagioneSocialeCliFor(db, cli, QStringLiteral("C")).isEmpty();
                break;
            case 1:
                trovati += !GetUnitaMisura(db, art).isEmpty();
                trovati += !GetEmailCliFor(db, cli, QStringLiteral("C")).isEmpty();
                break;
            default:
                trovati += GetUltimoCostoAcquisto(db, art) > 0;
                trovati += !GetListinoCliFor(db, QStringLiteral("C"), cli).isEmpty();
                break;
            }
        }
    }
    if (trovati != qint64(state.iterations()) * Ricerche)
        state.SkipWithError("a code was not found");
    state.SetItemsProcessed(state.iterations() * Ricerche);
}

// The same reads through hand-prepared statements: the floor the lookups are measured against.
void BM_SelectPreparataGrezza(benchmark::State &state)
{
    Azienda *a = prepara(MotoreDb(state.range(0)));
    if (!a) {
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
        return;
    }
    DatabaseAzienda &db = *a->db;
    const DialettoSql &d = db.dialetto();
    auto prepara = [&](const QString &tabella, const QString &colonna, const QString &chiave) {
        auto q = std::make_unique<QSqlQuery>(db.connessione());
        q->setForwardOnly(true);
        q->prepare(d.sql(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1").arg(d.id(colonna), d.id(tabella), d.id(chiave))));
        return q;
    };
    const QString art = QStringLiteral("Anagrafica Articoli"), cli = QStringLiteral("Anagrafica Clienti");
    const QString ka = QStringLiteral("Codice Articolo"), kc = QStringLiteral("Codice Cliente");
    std::unique_ptr<QSqlQuery> q[6] = {prepara(art, QStringLiteral("Descrizione Articolo"), ka),
                                       prepara(cli, QStringLiteral("Ragione Sociale"), kc),
                                       prepara(art, QStringLiteral("Unità di Misura"), ka),
                                       prepara(cli, QStringLiteral("E-mail"), kc),
                                       prepara(art, QStringLiteral("Ultimo Costo Acquisto"), ka),
                                       prepara(cli, QStringLiteral("Numero Listino"), kc)};
    auto leggi = [](QSqlQuery &s, const QString &chiave) {
        s.bindValue(0, chiave);
        QVariant v;
        if (s.exec() && s.next())
            v = s.value(0);
        s.finish();
        return v;
    };
    qint64 trovati = 0;
    for (auto _ : state) {
        for (int i = 0; i < Ricerche / 2; ++i) {
            const int k = (i % 3) * 2;
            trovati += !leggi(*q[k], a->chiaviArticoli.at(i)).isNull();
            trovati += !leggi(*q[k + 1], a->chiaviClienti.at(i)).isNull();
        }
    }
    if (trovati != qint64(state.iterations()) * Ricerche)
        state.SkipWithError("a code was not found");
    state.SetItemsProcessed(state.iterations() * Ricerche);
}

void motori(benchmark::internal::Benchmark *b)
{
    b->ArgName("motore")
        ->Arg(int(MotoreDb::Sqlite))
        ->Arg(int(MotoreDb::Postgres))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_RicercheChiave)->Apply(motori);
BENCHMARK(BM_SelectPreparataGrezza)->Apply(motori);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
