// Keyed lookups of item and customer attributes by code, on a company of 200,000 items and
// 50,000 customers: lookups per second through the lookup functions, beside the raw rate of
// the same prepared SELECT run by hand, and their ratio measured until it is stable. SQLite always; PostgreSQL when CORVELLA_TEST_PG names
// a server.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int Articoli = 200000;
constexpr int Clienti = 50000;
// Counts single reads, half on items and half on customers, so the loops make 50,000 steps of two
// reads.
constexpr int Ricerche = 100000;

// Used both to fill the table and to draw the search keys, so the two agree to the character: 42
// gives ART0000042.
QString codiceArticolo(int i)
{
    return QStringLiteral("ART%1").arg(i, 7, 10, QLatin1Char('0'));
}
// Six digits with leading zeros, 42 giving 000042; the largest customer number, 50,000, fits.
QString codiceCliente(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Keeps the search keys beside the company they belong to, so the lookups and the raw statements
// walk the same codes in the same order.
struct Azienda : AziendaBench
{
    QStringList chiaviArticoli, chiaviClienti; // the random codes, fixed for every run
};

std::unique_ptr<Azienda> g_aziende[2];

// The lambda fills both tables and then draws the keys; it gives false as soon as one fill fails,
// before any key is drawn.
Azienda *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench"), [](Azienda &a) {
        const bool ok = riempi(*a.db,
                               QStringLiteral("Anagrafica Articoli"),
                               {QStringLiteral("Codice Articolo"),
                                QStringLiteral("Descrizione Articolo"),
                                QStringLiteral("Unità di Misura"),
                                QStringLiteral("Codice IVA"),
                                QStringLiteral("Ultimo Costo Acquisto"),
                                QStringLiteral("Flag su inventario")},
                               Articoli,
                               [](int i) -> QVariantList {
                                   // The attributes read back later must all count as found: the
                                   // texts are not empty and the cost is at least 0.5, even where
                                   // i % 1000 is 0.
                                   return {codiceArticolo(i),
                                           QStringLiteral("Articolo di prova numero %1").arg(i),
                                           QStringLiteral("NR"),
                                           QStringLiteral("022"),
                                           0.5 + i % 1000,
                                           QStringLiteral("1")};
                               })
                        && riempi(*a.db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {QStringLiteral("Codice Cliente"),
                                   QStringLiteral("Ragione Sociale"),
                                   QStringLiteral("E-mail"),
                                   QStringLiteral("Partita Iva"),
                                   QStringLiteral("Numero Listino")},
                                  Clienti,
                                  [](int i) -> QVariantList {
                                      // As with the items, the name, e-mail and price list read
                                      // later are filled for each customer, since an empty one
                                      // would count as a code not found.
                                      return {codiceCliente(i),
                                              QStringLiteral("Cliente di prova %1 Srl").arg(i),
                                              QStringLiteral("ordini%1@example.it").arg(i),
                                              QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')),
                                              QStringLiteral("01")};
                                  });
        if (!ok)
            return false;
        // The fixed seed makes the draws repeat from run to run and on both engines.
        QRandomGenerator caso(20261213);
        for (int i = 0; i < Ricerche / 2; ++i) {
            // bounded(n) gives 0 to n - 1, so adding 1 gives codes from 1 to n. Codes may repeat
            // among the draws.
            a.chiaviArticoli << codiceArticolo(1 + int(caso.bounded(Articoli)));
            a.chiaviClienti << codiceCliente(1 + int(caso.bounded(Clienti)));
        }
        return true;
    });
}

// 100,000 attribute reads: per code, one of several item or customer attributes. Gives how
// many were found.
qint64 giroFunzioni(Azienda &a)
{
    DatabaseAzienda &db = *a.db;
    qint64 trovati = 0;
    for (int i = 0; i < Ricerche / 2; ++i) {
        const QString &art = a.chiaviArticoli.at(i);
        const QString &cli = a.chiaviClienti.at(i);
        // The attribute changes at each step, so consecutive calls do not repeat the same query.
        // Step 4 gives 4 % 3 = 1: the item's unit and the customer's e-mail.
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
            // A cost is a number, so found means above zero here, which holds because the fill
            // writes no cost below 0.5.
            trovati += GetUltimoCostoAcquisto(db, art) > 0;
            trovati += !GetListinoCliFor(db, QStringLiteral("C"), cli).isEmpty();
            break;
        }
    }
    return trovati;
}

// The same reads through hand-prepared statements: the floor the lookups are measured against.
class Grezze
{
public:
    // Prepares the six statements once, so that giro pays only for running them. Items sit at even
    // places and customers at odd ones, paired in the order of the switch in giroFunzioni.
    explicit Grezze(DatabaseAzienda &db)
    {
        const DialettoSql &d = db.dialetto();
        auto prepara = [&](const QString &tabella, const QString &colonna, const QString &chiave) {
            // Table and column names cannot be bound, so they go into the text through the
            // dialect's id(); only the key is a placeholder.
            return preparaGrezza(db,
                                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                     .arg(d.id(colonna), d.id(tabella), d.id(chiave)));
        };
        const QString art = QStringLiteral("Anagrafica Articoli"), cli = QStringLiteral("Anagrafica Clienti");
        const QString ka = QStringLiteral("Codice Articolo"), kc = QStringLiteral("Codice Cliente");
        m_q[0] = prepara(art, QStringLiteral("Descrizione Articolo"), ka);
        m_q[1] = prepara(cli, QStringLiteral("Ragione Sociale"), kc);
        m_q[2] = prepara(art, QStringLiteral("Unità di Misura"), ka);
        m_q[3] = prepara(cli, QStringLiteral("E-mail"), kc);
        m_q[4] = prepara(art, QStringLiteral("Ultimo Costo Acquisto"), ka);
        m_q[5] = prepara(cli, QStringLiteral("Numero Listino"), kc);
    }

    qint64 giro(const Azienda &a)
    {
        qint64 trovati = 0;
        for (int i = 0; i < Ricerche / 2; ++i) {
            // Picks the pair matching the switch: step 4 gives k = 2, so m_q[2] reads the unit and
            // m_q[3] the e-mail. Reordering one side alone would compare different reads.
            const int k = (i % 3) * 2;
            trovati += !leggi(*m_q[k], a.chiaviArticoli.at(i)).isNull();
            trovati += !leggi(*m_q[k + 1], a.chiaviClienti.at(i)).isNull();
        }
        return trovati;
    }

private:
    // A failed statement, a missing row and a NULL column all come back as a null value, which
    // giro does not count as found.
    static QVariant leggi(QSqlQuery &s, const QString &chiave)
    {
        s.bindValue(0, chiave);
        QVariant v;
        if (s.exec() && s.next())
            v = s.value(0);
        // Closes the result while keeping the statement prepared for the next key; the value has
        // been copied out before.
        s.finish();
        return v;
    }

    std::unique_ptr<QSqlQuery> m_q[6];
};

void BM_RicercheChiave(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    qint64 trovati = 0;
    for (auto _ : state)
        trovati += giroFunzioni(*a);
    // Each read must hit, or the rate would partly measure misses. With 3 iterations the expected
    // total is 300,000.
    if (trovati != qint64(state.iterations()) * Ricerche)
        state.SkipWithError("a code was not found");
    state.SetItemsProcessed(state.iterations() * Ricerche);
}

void BM_SelectPreparataGrezza(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    // Built before the loop, so preparing the six statements is not timed.
    Grezze grezze(*a->db);
    qint64 trovati = 0;
    for (auto _ : state)
        trovati += grezze.giro(*a);
    if (trovati != qint64(state.iterations()) * Ricerche)
        state.SkipWithError("a code was not found");
    state.SetItemsProcessed(state.iterations() * Ricerche);
}

// The lookups' rate as a share of the raw rate. Rounds of each alternate, so that a load that
// comes and goes on the machine falls on both alike; each side keeps its best round (the one
// the load disturbed least), and rounds go on until the ratio of the two bests has moved less
// than 1% over the last three rounds (at least four, at most twelve rounds).
constexpr int GiriMinimi = 4;
constexpr int GiriMassimi = 12;
constexpr int GiriFermi = 3;
constexpr double Scarto = 0.01;

// One iteration holds a whole series of paired rounds, timed by its own clock; the result to read
// is in the counters, not in the iteration time.
void BM_RapportoSuGrezza(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    Grezze grezze(*a->db);
    double rapporto = 0, migliorF = 0, migliorG = 0;
    int giri = 0;
    bool stabile = false;
    for (auto _ : state) {
        std::vector<double> rapporti;
        migliorF = migliorG = 0;
        while (int(rapporti.size()) < GiriMassimi) {
            QElapsedTimer t;
            t.start();
            const qint64 trovatiF = giroFunzioni(*a);
            const double f = double(t.nsecsElapsed());
            t.restart();
            const qint64 trovatiG = grezze.giro(*a);
            const double g = double(t.nsecsElapsed());
            // Checked in each round before its times are used, so a round with misses cannot
            // become a best.
            if (trovatiF != Ricerche || trovatiG != Ricerche) {
                state.SkipWithError("a code was not found");
                return;
            }
            // The best is the shortest time, and 0 stands for no round yet.
            migliorF = migliorF > 0 ? std::min(migliorF, f) : f;
            migliorG = migliorG > 0 ? std::min(migliorG, g) : g;
            // Both times cover the same 100,000 reads, so raw time over lookup time is the
            // lookups' share of the raw rate: 0.8 s against 1.0 s gives 0.80.
            rapporti.push_back(migliorG / migliorF);
            if (int(rapporti.size()) >= GiriMinimi) {
                // Looks at the last three ratios; GiriMinimi must not be less than GiriFermi, or
                // the range would start before the vector. Ratios of 0.800, 0.803 and 0.806 differ
                // by 0.006, within 1% of 0.806, and stop the rounds.
                const auto [basso, alto] = std::minmax_element(rapporti.end() - GiriFermi, rapporti.end());
                if (*alto - *basso <= Scarto * rapporti.back()) {
                    stabile = true;
                    break;
                }
            }
        }
        // Reached also after twelve rounds without settling; the last ratio is then still
        // reported, with stabile at 0.
        giri = int(rapporti.size());
        rapporto = rapporti.back();
    }
    state.counters["rapporto"] = rapporto;
    state.counters["stabile"] = stabile ? 1 : 0;
    state.counters["giri"] = giri;
    // Times are in nanoseconds: a best round of 2e9 gives 100,000 / 2 = 50,000 reads a second.
    state.counters["funzioni_al_s"] = Ricerche / (migliorF / 1e9);
    state.counters["grezze_al_s"] = Ricerche / (migliorG / 1e9);
}

} // namespace

BENCHMARK(BM_RicercheChiave)->Apply(suEntrambiIMotori)->Iterations(3);
BENCHMARK(BM_SelectPreparataGrezza)->Apply(suEntrambiIMotori)->Iterations(3);
BENCHMARK(BM_RapportoSuGrezza)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
