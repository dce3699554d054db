// Price determination with the contract search for 100,000 document rows, on a company of
// 200,000 items (each in list 01), 50,000 customers and 5,000 contracts of three quantity
// brackets at every level (item, group, line, all items; party, party group, everyone), beside
// the raw rate of the lookups it makes, run by hand through prepared statements. SQLite always;
// PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "rules/ContrattiPrezzo.h"
#include "rules/DeterminaPrezzo.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Prices 100,000 random document rows through the contract search and the list price, and beside
// that runs 18 prepared reads per row without working out a price. prepara fills one company per
// database engine and draws the rows into three lists, which both benchmarks walk by the same
// index. Items, customers and contracts take their codes from the same helpers, so the keys of one
// table match those of another. Both report document rows per second, however many reads a row
// takes.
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
// Item 123 and contract 123 both give 23. The 200,000 items spread over 50 groups, so a contract
// on a group covers 4,000 of them.
QString gruppo(int i)
{
    return QStringLiteral("%1").arg(i % 50, 2, 10, QLatin1Char('0'));
}
// 50 and 7 have no common factor, so the items cover all 350 pairs of group and subgroup; item 123
// gets 23 and 004.
QString sottogruppo(int i)
{
    return QStringLiteral("%1").arg(i % 7, 3, 10, QLatin1Char('0'));
}
QString linea(int i)
{
    return QStringLiteral("L%1").arg(i % 200);
}
// Has the same six digits as a customer code, so 000042 can be either one; the party indicator of
// the contract row tells them apart.
QString gruppoCliente(int i)
{
    return QStringLiteral("%1").arg(i % 100, 6, 10, QLatin1Char('0'));
}

// Contract i: its kind of item and party, and the codes of both.
QVariantList rigaContratto(int riga)
{
    // Rows count from 1 and three in a row make a contract: rows 1 to 3 belong to contract 1, row
    // 15000 to contract 5000.
    const int i = (riga - 1) / 3 + 1;
    const double limiti[] = {10, 100, 1000};
    QString indArt, codArt, indCli, codCli;
    // The remainder spreads the contracts almost evenly over six kinds. Item and customer numbers
    // are a multiple of i modulo the table size, plus 1, so they always exist: contract 6 names
    // item 6 * 37 + 1 = 223 and customer 6 * 11 + 1 = 67.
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
        // Group and subgroup are joined by one space, as in 03 003 for contract 3;
        // BM_LettureGrezze builds its key the same way.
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
    // The values follow the column list of "Contratti Righe" in prepara. Row 5 becomes contract
    // C000002, row 2, quantity 100, price 12 and discount 2; within a contract only the row number
    // and the quantity change.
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

// Entry i of the three lists together makes document row i, so they must grow in step.
struct Azienda : AziendaBench
{
    QStringList articoli, clienti;
    QList<double> quantita;
};
std::unique_ptr<Azienda> g_aziende[2];

Azienda *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_prezzi"), [](Azienda &a) {
        DatabaseAzienda &db = *a.db;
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
                                      // Each item has a price above zero in list 01, which
                                      // BM_PrezzoConContratti relies on when no contract applies.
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
        if (!ok)
            return false;
        // The fixed seed gives both engines the same rows in each run. The draws form one
        // sequence, so changing their order or number changes the data measured.
        QRandomGenerator caso(20261213);
        for (int i = 0; i < Righe; ++i) {
            a.articoli << codiceArticolo(1 + int(caso.bounded(Articoli)));
            a.clienti << codiceCliente(1 + int(caso.bounded(Clienti)));
            // Runs from 1 to 1200, since bounded leaves out its upper limit, and so falls below,
            // between and above the three contract quantities.
            a.quantita << double(1 + caso.bounded(1200));
        }
        return true;
    });
}

// Each row: the contract search; without a contract, the list price of the document.
void BM_PrezzoConContratti(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Lies inside the validity of the current contracts and after the end of 2021, when the
    // expired ones stop. A fixed day keeps the share of rows with a contract the same whenever the
    // benchmark runs.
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
            // When the item gives no result, && skips the call that would dereference it. The
            // comparison adds 1 for a price above zero, otherwise 0.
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
    // Each row of each pass has to end in one of the two counts, so two passes need 200,000. A
    // lookup that quietly finds nothing would otherwise pass for a fast one.
    if (contratti + prezzi != qint64(state.iterations()) * Righe)
        state.SkipWithError("a row got no price");
    state.SetItemsProcessed(state.iterations() * Righe);
}

// The reads each row makes, through hand-prepared statements: the item's group and line, the
// party's group, the contract rows of the fifteen levels (one seek each), the list price.
void BM_LettureGrezze(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // Hides the function prepara from here on, so the company has to be fetched before it. The
    // statements are prepared ahead of the loop and stay out of the timing.
    auto prepara = [&](const QString &sql) { return preparaGrezza(db, sql); };
    auto articolo = prepara(QStringLiteral("SELECT \"Codice Gruppo\", \"Codice Sottogruppo\", \"Codice linea\" FROM "
                                           "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"));
    auto cliente = prepara(
        QStringLiteral("SELECT \"Codice Gruppo\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"));
    auto righe = prepara(
        QStringLiteral("SELECT \"Quantità\", \"Prezzo Unitario\" FROM \"Contratti Righe\" WHERE "
                       "\"Indicatore Articolo\" = ? AND \"Codice Articolo\" = ? AND \"Indicatore clifor\" = ? "
                       "AND \"Codice clifor gruppo\" = ? AND \"Tipo contratto\" = '1'"));
    // Read for each row, with or without a contract, while BM_PrezzoConContratti asks for it only
    // when the search finds none.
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
            // Closes the cursor, so the statement can be bound and run again for the next row
            // without keeping a read open.
            articolo->finish();
            cliente->bindValue(0, a->clienti.at(i));
            QString gc;
            if (cliente->exec() && cliente->next())
                gc = cliente->value(0).toString();
            cliente->finish();
            // Paired by index with tipi, from the narrowest level to all items: item 123 gives
            // ART0000123, 23, 23 004 and L123 before the last.
            const QString codici[] = {a->articoli.at(i), g, g + QLatin1Char(' ') + s, l, QString()};
            const char *tipi[] = {"A", "G", "G", "L", "T"};
            const QString parti[] = {a->clienti.at(i), gc, QString()};
            const char *indici[] = {"1", "2", "0"};
            // Five item levels by three party levels make 15 runs for a row, and no level is
            // skipped after a match.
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

} // namespace

BENCHMARK(BM_PrezzoConContratti)->Apply(suEntrambiIMotori);
BENCHMARK(BM_LettureGrezze)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Releases both companies by way of the callback, ahead of the destruction of globals that
    // follows main.
    return eseguiBenchmark(argc, argv, [] { lasciaAziende(g_aziende); });
}
