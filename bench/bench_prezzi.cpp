// Price determination with the contract search for 100,000 document rows, on a company of
// 200,000 items (each in list 01), 50,000 customers and 5,000 contracts of three quantity
// brackets at every level (item, group, line, all items; party, party group, everyone), beside
// the raw rate of the lookups it makes, run by hand through prepared statements. SQLite always;
// PostgreSQL when CORVELLA_TEST_PG names a server.
#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/ContrattiPrezzo.h"
#include "rules/DeterminaPrezzo.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Articoli = 200000;
constexpr int Clienti = 50000;
constexpr int Contratti = 5000;
constexpr int Righe = 100000;

QString codiceArticolo(int i)
{
    return QStringLiteral("ART%1").arg(i, 7, 10, QLatin1Char('0'));
}
QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString gruppo(int i)
{
    return QStringLiteral("%1").arg(i % 50, 2, 10, QLatin1Char('0'));
}
QString sottogruppo(int i)
{
    return QStringLiteral("%1").arg(i % 7, 3, 10, QLatin1Char('0'));
}
QString linea(int i)
{
    return QStringLiteral("L%1").arg(i % 200);
}
QString gruppoCliente(int i)
{
    return QStringLiteral("%1").arg(i % 100, 6, 10, QLatin1Char('0'));
}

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

// Contract i: its kind of item and party, and the codes of both.
QVariantList rigaContratto(int riga)
{
    const int i = (riga - 1) / 3 + 1;
    const double limiti[] = {10, 100, 1000};
    QString indArt, codArt, indCli, codCli;
    switch (i % 6) {
    case 0:
        indArt = QStringLiteral("A"), codArt = codiceArticolo(i * 37 % Articoli + 1);
        indCli = QStringLiteral("1"), codCli = codiceCliente(i * 11 % Clienti + 1);
        break;
    case 1:
        indArt = QStringLiteral("A"), codArt = codiceArticolo(i * 41 % Articoli + 1);
        indCli = QStringLiteral("2"), codCli = gruppoCliente(i);
        break;
    case 2:
        indArt = QStringLiteral("G"), codArt = gruppo(i);
        indCli = QStringLiteral("2"), codCli = gruppoCliente(i);
        break;
    case 3:
        indArt = QStringLiteral("G"), codArt = gruppo(i) + QLatin1Char(' ') + sottogruppo(i);
        indCli = QStringLiteral("1"), codCli = codiceCliente(i * 13 % Clienti + 1);
        break;
    case 4:
        indArt = QStringLiteral("L"), codArt = linea(i);
        indCli = QStringLiteral("1"), codCli = codiceCliente(i * 17 % Clienti + 1);
        break;
    default:
        indArt = QStringLiteral("T"), codArt = QString();
        indCli = QStringLiteral("1"), codCli = codiceCliente(i * 19 % Clienti + 1);
        break;
    }
    return {QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
            (riga - 1) % 3 + 1,
            QStringLiteral("1"),
            indArt,
            codArt,
            indCli,
            codCli,
            limiti[(riga - 1) % 3],
            10.0 + i % 90,
            double(i % 10)};
}

struct Azienda
{
    std::unique_ptr<QTemporaryDir> cartella;
    ParametriConnessione parametri;
    std::unique_ptr<DatabaseAzienda> db;
    QStringList articoli, clienti;
    QList<double> quantita;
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
        a->parametri.database = QStringLiteral("corvella_bench_prezzi_%1").arg(QCoreApplication::applicationPid());
    }
    QString errore;
    if (!CreazioneDatabase::creaDaTemplate(a->parametri, Ambiente::percorsoTemplate(), &errore)) {
        std::fprintf(stderr, "template: %s\n", qPrintable(errore));
        return nullptr;
    }
    a->db = std::make_unique<DatabaseAzienda>();
    if (!a->db->apri(a->parametri))
        return nullptr;
    DatabaseAzienda &db = *a->db;
    const bool ok = riempi(db,
                           QStringLiteral("Anagrafica Articoli"),
                           {QStringLiteral("Codice Articolo"),
                            QStringLiteral("Descrizione Articolo"),
                            QStringLiteral("Codice Gruppo"),
                            QStringLiteral("Codice Sottogruppo"),
                            QStringLiteral("Codice linea"),
                            QStringLiteral("Costo Standard"),
                            QStringLiteral("Ricarico Standard")},
                           Articoli,
                           [](int i) -> QVariantList {
                               return {codiceArticolo(i),
                                       QStringLiteral("Articolo %1").arg(i),
                                       gruppo(i),
                                       sottogruppo(i),
                                       linea(i),
                                       1.5 + i % 100,
                                       20.0};
                           })
                    && riempi(db,
                              QStringLiteral("Prezzi Di Listino"),
                              {QStringLiteral("Codice Articolo"),
                               QStringLiteral("Numero Listino"),
                               QStringLiteral("prezzo")},
                              Articoli,
                              [](int i) -> QVariantList {
                                  return {codiceArticolo(i), QStringLiteral("01"), 5.0 + i % 300};
                              })
                    && riempi(db,
                              QStringLiteral("Anagrafica Clienti"),
                              {QStringLiteral("Codice Cliente"),
                               QStringLiteral("Ragione Sociale"),
                               QStringLiteral("Codice Gruppo")},
                              Clienti,
                              [](int i) -> QVariantList {
                                  return {codiceCliente(i), QStringLiteral("Cliente %1").arg(i), gruppoCliente(i)};
                              })
                    && riempi(db,
                              QStringLiteral("Contratti Testate"),
                              {QStringLiteral("Codice contratto"),
                               QStringLiteral("Data inizio validità"),
                               QStringLiteral("Data fine validità")},
                              Contratti,
                              [](int i) -> QVariantList {
                                  // One contract in ten has expired.
                                  return {QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                                          QDate(2020, 1, 1),
                                          i % 10 == 0 ? QDate(2021, 12, 31) : QDate(2030, 12, 31)};
                              })
                    && riempi(db,
                              QStringLiteral("Contratti Righe"),
                              {QStringLiteral("Codice contratto"),
                               QStringLiteral("Numero Riga"),
                               QStringLiteral("Tipo contratto"),
                               QStringLiteral("Indicatore Articolo"),
                               QStringLiteral("Codice Articolo"),
                               QStringLiteral("Indicatore clifor"),
                               QStringLiteral("Codice clifor gruppo"),
                               QStringLiteral("Quantità"),
                               QStringLiteral("Prezzo Unitario"),
                               QStringLiteral("Sconto 1")},
                              Contratti * 3,
                              rigaContratto);
    if (!ok) {
        std::fprintf(stderr, "fill: %s\n", qPrintable(db.ultimoErrore().descrizione));
        return nullptr;
    }
    if (motore == MotoreDb::Postgres) {
        Query q(db);
        (void) q.esegui(QStringLiteral("ANALYZE"), {});
    }
    QRandomGenerator caso(20261213);
    for (int i = 0; i < Righe; ++i) {
        a->articoli << codiceArticolo(1 + int(caso.bounded(Articoli)));
        a->clienti << codiceCliente(1 + int(caso.bounded(Clienti)));
        a->quantita << double(1 + caso.bounded(1200));
    }
    a->pronta = true;
    return a.get();
}

// Each row: the contract search; without a contract, the list price of the document.
void BM_PrezzoConContratti(benchmark::State &state)
{
    Azienda *a = prepara(MotoreDb(state.range(0)));
    if (!a) {
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
        return;
    }
    DatabaseAzienda &db = *a->db;
    const QDate oggi(2024, 6, 15);
    qint64 contratti = 0, prezzi = 0;
    for (auto _ : state) {
        for (int i = 0; i < Righe; ++i) {
            PrezzoContratto p;
            if (CercaPrezzoContratto(
                    db, a->articoli.at(i), QStringLiteral("C"), a->clienti.at(i), a->quantita.at(i), oggi, p)) {
                ++contratti;
                continue;
            }
            const auto art = LeggiArticoloPrezzo(db, a->articoli.at(i));
            prezzi += art
                      && DeterminaPrezzo(db,
                                         *art,
                                         QStringLiteral("01"),
                                         QStringLiteral("P"),
                                         QStringLiteral("C"),
                                         a->clienti.at(i))
                             > 0;
        }
    }
    state.counters["contratti"] = double(contratti) / double(state.iterations());
    if (contratti + prezzi != qint64(state.iterations()) * Righe)
        state.SkipWithError("a row got no price");
    state.SetItemsProcessed(state.iterations() * Righe);
}

// The reads each row makes, through hand-prepared statements: the item's group and line, the
// party's group, the contract rows of the fifteen levels (one seek each), the list price.
void BM_LettureGrezze(benchmark::State &state)
{
    Azienda *a = prepara(MotoreDb(state.range(0)));
    if (!a) {
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
        return;
    }
    DatabaseAzienda &db = *a->db;
    const DialettoSql &d = db.dialetto();
    auto prepara = [&](const QString &sql) {
        auto q = std::make_unique<QSqlQuery>(db.connessione());
        q->setForwardOnly(true);
        if (!q->prepare(d.sql(sql)))
            std::fprintf(stderr, "prepare: %s\n", qPrintable(sql));
        return q;
    };
    auto articolo = prepara(QStringLiteral("SELECT \"Codice Gruppo\", \"Codice Sottogruppo\", \"Codice linea\" FROM "
                                           "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"));
    auto cliente = prepara(
        QStringLiteral("SELECT \"Codice Gruppo\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"));
    auto righe = prepara(
        QStringLiteral("SELECT \"Quantità\", \"Prezzo Unitario\" FROM \"Contratti Righe\" WHERE "
                       "\"Indicatore Articolo\" = ? AND \"Codice Articolo\" = ? AND \"Indicatore clifor\" = ? "
                       "AND \"Codice clifor gruppo\" = ? AND \"Tipo contratto\" = '1'"));
    auto listino = prepara(
        QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ? AND "
                       "\"Numero Listino\" = '01'"));
    qint64 letture = 0;
    for (auto _ : state) {
        for (int i = 0; i < Righe; ++i) {
            articolo->bindValue(0, a->articoli.at(i));
            QString g, s, l;
            if (articolo->exec() && articolo->next()) {
                g = articolo->value(0).toString(), s = articolo->value(1).toString(), l = articolo->value(2).toString();
                ++letture;
            }
            articolo->finish();
            cliente->bindValue(0, a->clienti.at(i));
            QString gc;
            if (cliente->exec() && cliente->next())
                gc = cliente->value(0).toString();
            cliente->finish();
            const QString codici[] = {a->articoli.at(i), g, g + QLatin1Char(' ') + s, l, QString()};
            const char *tipi[] = {"A", "G", "G", "L", "T"};
            const QString parti[] = {a->clienti.at(i), gc, QString()};
            const char *indici[] = {"1", "2", "0"};
            for (int k = 0; k < 5; ++k)
                for (int p = 0; p < 3; ++p) {
                    righe->bindValue(0, QString::fromLatin1(tipi[k]));
                    righe->bindValue(1, codici[k]);
                    righe->bindValue(2, QString::fromLatin1(indici[p]));
                    righe->bindValue(3, parti[p]);
                    if (righe->exec())
                        while (righe->next())
                            ++letture;
                    righe->finish();
                }
            listino->bindValue(0, a->articoli.at(i));
            if (listino->exec() && listino->next())
                ++letture;
            listino->finish();
        }
    }
    benchmark::DoNotOptimize(letture);
    state.SetItemsProcessed(state.iterations() * Righe);
}

void motori(benchmark::internal::Benchmark *b)
{
    b->ArgName("motore")
        ->Arg(int(MotoreDb::Sqlite))
        ->Arg(int(MotoreDb::Postgres))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

} // namespace

BENCHMARK(BM_PrezzoConContratti)->Apply(motori);
BENCHMARK(BM_LettureGrezze)->Apply(motori);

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
        p.database = QStringLiteral("corvella_bench_prezzi_%1").arg(QCoreApplication::applicationPid());
        QString errore;
        if (CreazioneDatabase::esisteDatabasePostgres(p))
            (void) CreazioneDatabase::eliminaDatabasePostgres(p, &errore);
    }
    return 0;
}
