// The report runs over large archives, each beside the raw time of the same statements run by
// hand: the sales statistics over 1,000,000 ledger rows of which 500,000 are selected, the
// item-label fill of 100,000 items (price list and barcode joined), and the customer ranking
// of 50,000 invoices. Goal: each at least 70% of the raw rate. SQLite always; PostgreSQL when
// CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/Valuta.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "reports/Etichette.h"
#include "reports/GraficiFatturato.h"
#include "reports/Statistiche.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace {

// Ten ledger rows make a movement, so 1,000,000 rows give movements 1 to 100,000. The other sizes
// hang on this: 50,000 invoices take the even movements up to 100,000, and RigheLedger / 40 =
// 25,000 delivery notes take every fourth one up to 99,997. Change one size alone and headers
// point at movements that have no rows, or rows lose their header. The report lines in main spell
// these sizes out as text and must be changed with them.
constexpr int RigheLedger = 1000000;
// The fills use 1 + i % Clienti as the customer number, which stays within 1 to 2,000, so each
// ledger row and invoice names a customer that the customer fill has written.
constexpr int Clienti = 2000;
constexpr int Articoli = 100000;
constexpr int Fatture = 50000;
// The number of timed rounds handed to mediaGiri by the program's runs and the raw ones alike, so
// that both means rest on the same number of samples.
constexpr int Giri = 3;
// The workstation name set in the session, passed to the reports and bound in the raw statements.
// All must agree: the raw DELETE and the row count after the statistics look for rows under this
// very name.
const QString Postazione = QStringLiteral("BENCH");

// One slot an engine, indexed by int(motore). The benchmarks share the filled database through
// prepara, and main hands both slots to lasciaAziende after the report is printed.
std::unique_ptr<AziendaBench> g_aziende[2];
// Times are kept by engine and by a text key such as "ms_statistiche". main looks them up with the
// same literals, so a key renamed in a benchmark must be renamed there too.
MisureBench g_misure;
// The statements each engine run sent, replayed by the raw runs.
QStringList g_statistiche[2], g_graduatoria[2];

// Movements 2, 4, 6 ... are invoices (invoice n is movement 2n), 1, 5, 9 ... delivery notes
// (note n is movement 4n - 3), the rest plain movements.
QString tipoMovimento(int movimento)
{
    // The parity test comes first, so the test on 4 only divides the odd movements. Movements 1,
    // 2, 3, 4, 5 give D, F, M, F, D: in every four, two invoices, one delivery note and one plain
    // movement.
    return movimento % 2 == 0 ? QStringLiteral("F") : movimento % 4 == 1 ? QStringLiteral("D") : QStringLiteral("M");
}

// Fills the tables in one chain of &&, so the first failure stops the rest and makes the whole
// fill return false. The row functions are plain arithmetic on the row number, with nothing
// random, so both engines hold the same data and their times can be set side by side.
bool riempiAzienda(AziendaBench &a)
{
    DatabaseAzienda &db = *a.db;
    // VAT codes and stock reasons are emptied first, so that '022' and '001', the ones every
    // ledger row carries, are the only ones there and their keys cannot clash with rows already
    // present.
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Codici Iva\""))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Aliquota\") VALUES ('022', 22)"))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Causali di Magazzino\""))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                       "Causale\", \"Genera Statistiche\", \"Qta Scarichi\", \"Qta Carichi\") VALUES "
                                       "('001', 'Vendita', '1', '+', ' ')"))
           && riempiArticoliBench(db, Articoli)
           && riempi(db,
                     QStringLiteral("Prezzi Di Listino"),
                     {QStringLiteral("Codice Articolo"), QStringLiteral("Numero Listino"), QStringLiteral("prezzo")},
                     Articoli,
                     [](int i) -> QVariantList {
                         // One price an item, all in list 01, the list the label fill asks for.
                         // Prices run from 1 to 97 and then repeat: item 49 costs 50, and so does
                         // item 146.
                         return {codiceArticoloBench(i), QStringLiteral("01"), 1 + i % 97};
                     })
           && riempi(db,
                     QStringLiteral("Codici Aggiuntivi"),
                     {QStringLiteral("Codice Articolo"),
                      QStringLiteral("Numero rigo"),
                      QStringLiteral("Tipo Codice"),
                      QStringLiteral("Codice Aggiuntivo")},
                     Articoli,
                     [](int i) -> QVariantList {
                         // One code an item, of type 5, the type both label runs ask for. The
                         // number is padded to 11 digits after the prefix 80, so item 1 gets the
                         // 13 characters 8000000000001.
                         return {codiceArticoloBench(i), 1, 5, QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0'))};
                     })
           && riempi(db,
                     QStringLiteral("Anagrafica Clienti"),
                     {QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Codice Zona")},
                     Clienti,
                     [](int i) -> QVariantList {
                         // Codes are padded to six digits, as the ledger, invoice and note fills
                         // write them. The joins compare text, so customer 7 must be 000007
                         // everywhere.
                         return {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("Cliente %1").arg(i),
                                 QStringLiteral("%1").arg(i % 20, 2, 10, QLatin1Char('0'))};
                     })
           // Two years of sales, one a day in turn: the second year is the half selected. Even
           // movements are invoices and one in four a delivery note, so that half the rows find
           // their header's agent by the movement and a quarter their note's.
           && riempi(db,
                     QStringLiteral("Movimenti Magazzino"),
                     {QStringLiteral("Numero Movimento"),
                      QStringLiteral("Numero Riga"),
                      QStringLiteral("Numero"),
                      QStringLiteral("Tipo documento"),
                      QStringLiteral("Causale Magazzino"),
                      QStringLiteral("Tipo cli/for"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Codice Articolo"),
                      QStringLiteral("Unita Misura"),
                      QStringLiteral("Quantità"),
                      QStringLiteral("IMPORTO"),
                      QStringLiteral("Codice IVA"),
                      QStringLiteral("Cambio"),
                      QStringLiteral("Deposito"),
                      QStringLiteral("Data Registrazione")},
                     RigheLedger,
                     [](int i) -> QVariantList {
                         const int movimento = (i - 1) / 10 + 1;
                         // The values follow the column list above by position. The date is 1
                         // January 2025 plus i % 730 days; 2025 has 365 days, so offset 365 is 1
                         // January 2026 and offset 729 is 31 December 2026. righeSecondoAnno
                         // repeats this rule and must change with it.
                         return {movimento,
                                 (i - 1) % 10,
                                 movimento,
                                 tipoMovimento(movimento),
                                 QStringLiteral("001"),
                                 QStringLiteral("C"),
                                 QStringLiteral("%1").arg(1 + i % Clienti, 6, 10, QLatin1Char('0')),
                                 codiceArticoloBench(1 + i % Articoli),
                                 QStringLiteral("PZ"),
                                 1 + i % 5,
                                 QVariant::fromValue(Valuta::daDouble(10 + i % 90)),
                                 QStringLiteral("022"),
                                 1,
                                 QStringLiteral("000001"),
                                 QDateTime(QDate(2025, 1, 1).addDays(i % 730), QTime(0, 0))};
                     })
           && riempi(db,
                     QStringLiteral("Fatture"),
                     {QStringLiteral("Numero"),
                      QStringLiteral("Serie"),
                      QStringLiteral("data"),
                      QStringLiteral("Tipo documento"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Totale Imponibile"),
                      QStringLiteral("Totale Documento"),
                      QStringLiteral("Cambio"),
                      QStringLiteral("Numero Movimento"),
                      QStringLiteral("Cod agente")},
                     Fatture,
                     [](int i) -> QVariantList {
                         // Every date falls in 2026, so the ranking of that year takes all 50,000
                         // invoices, 25 for each customer. Clienti is a multiple of 10, so the
                         // credit notes, one invoice in ten, gather on the same 200 customers: 1,
                         // 11, 21 and so on. Movement 2 * i ties invoice i to the ledger rows that
                         // tipoMovimento marks F.
                         return {i,
                                 QStringLiteral(""),
                                 QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0)),
                                 i % 10 == 0 ? QStringLiteral("NOTA CREDITO") : QStringLiteral("FATTURA"),
                                 QStringLiteral("%1").arg(1 + i % Clienti, 6, 10, QLatin1Char('0')),
                                 QStringLiteral("Cliente %1").arg(1 + i % Clienti),
                                 100 + i % 50,
                                 (100 + i % 50) * 1.22,
                                 1,
                                 2 * i,
                                 QStringLiteral("00000%1").arg(i % 5)};
                     })
           && riempi(db,
                     QStringLiteral("Documenti di trasporto"),
                     {QStringLiteral("Numero"),
                      QStringLiteral("Serie"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Numero Movimento"),
                      QStringLiteral("Cod agente")},
                     RigheLedger / 40,
                     [](int i) -> QVariantList {
                         // Note i belongs to movement 4 * i - 3, the inverse of the D case in
                         // tipoMovimento: notes 1, 2, 3 are movements 1, 5, 9, and the last,
                         // 25,000, is movement 99,997.
                         return {i,
                                 QStringLiteral(""),
                                 QStringLiteral("%1").arg(1 + i % Clienti, 6, 10, QLatin1Char('0')),
                                 4 * i - 3,
                                 QStringLiteral("00000%1").arg(i % 5)};
                     })
           && riempi(db,
                     QStringLiteral("Anagrafica Agenti"),
                     {QStringLiteral("Codice Agente"), QStringLiteral("Ragione Sociale")},
                     5,
                     [](int i) -> QVariantList {
                         // The i - 1 makes the codes run from 000000 to 000004, the same five that
                         // i % 5 gives in the invoices and the notes. Numbered from 1, agent
                         // 000000 would have no record.
                         return {QStringLiteral("00000%1").arg(i - 1), QStringLiteral("Agente %1").arg(i)};
                     });
}

// The set-up each benchmark passes to aziendaOSalta. It hands back the engine's database, opened
// in the session, or nullptr when it could not be made or opened; a benchmark that gets no
// database returns at once without measuring.
AziendaBench *prepara(MotoreDb motore)
{
    AziendaBench *a = aziendaUnaVolta(g_aziende[int(motore)],
                                      motore,
                                      QStringLiteral("corvella_bench_statistiche"),
                                      riempiAzienda);
    if (!a || !apriNellaSessione(*a))
        return nullptr;
    // Set on every call, since both engines' runs go through the one current session.
    Sessione::corrente().IdPostazione = Postazione;
    // The raw label fill writes its price texts with two decimals, so the session is set to two as
    // well and both runs make texts of the same form.
    Sessione::corrente().azienda.DecimaliImporti = 2;
    return a;
}

// The texts of the statements `f` sends, in order.
template<class F>
QStringList istruzioniDi(F &&f)
{
    QStringList testi;
    // The hook is given each statement's text, notes it and answers false. It gets the text alone,
    // not the bound values, which is why the raw runs have to build their values themselves.
    ImpostaGuastoDiProva([&testi](const QString &sql) {
        testi << sql;
        return false;
    });
    f();
    // The hook holds a reference to the local list, so it must be gone before the function
    // returns. Taking it off also keeps the recording out of the timed rounds that follow.
    ImpostaGuastoDiProva({});
    return testi;
}

// The run's statement that starts with `inizio`.
QString istruzione(const QStringList &testi, const QString &inizio)
{
    // The first match in sending order wins, and the comparison is exact in case and leading
    // spaces. An empty result means that no such statement was sent; the raw benchmarks test for
    // it before they replay anything.
    for (const QString &t : testi)
        if (t.startsWith(inizio))
            return t;
    return {};
}

// The ledger rows of the second year (day i % 730 from 365 on): about half.
int righeSecondoAnno()
{
    // Counted by the same rule as the fill rather than written as a constant. 1,000,000 rows are
    // 1,369 full cycles of 730 days with 365 rows each, 499,685 in all, plus 266 of the 630 rows
    // left over: 499,951.
    int n = 0;
    for (int i = 1; i <= RigheLedger; ++i)
        n += i % 730 >= 365;
    return n;
}

// The period the statistics are asked for, with both days included. The raw run binds the same
// year as 1 January 2026 and 1 January 2027, so the two must be moved together.
SelezioneStatistiche selezioneAnno()
{
    SelezioneStatistiche s;
    s.daData = QStringLiteral("01/01/2026");
    s.aData = QStringLiteral("31/12/2026");
    return s;
}

// Runs the sales statistics and leaves two things behind for this engine: the mean time, and the
// statement texts that BM_StatisticheGrezza replays.
void BM_Statistiche(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    DatabaseAzienda &db = Sessione::corrente().database();
    // An extra run outside the timing records the statements. Its result is dropped because the
    // timed rounds make the same call and report a failure themselves.
    g_statistiche[m] = istruzioniDi([&] { (void) Statistiche(db).CreaArchivioStatistico(Postazione, selezioneAnno()); });
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        return Statistiche(db).CreaArchivioStatistico(Postazione, selezioneAnno())
               || saltaGiro(state, "the statistics run failed");
    });
    // Guards against a fast but wrong run: the rows stored under this workstation must number
    // exactly those the fill put in 2026. A period shifted by a day would change the count and
    // mark the benchmark as failed.
    Query conta(db);
    if (conta.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Statistiche\" WHERE \"ClientName\" = ?"), {Postazione})
        && conta.next() && conta.valore(0).toInt() != righeSecondoAnno())
        state.SkipWithError("the run did not select the second year of the ledger");
    if (ms)
        g_misure.registra(state, "ms_statistiche", *ms);
}

// The same DELETE and INSERT ... SELECT in one transaction, by hand.
void BM_StatisticheGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    // The texts come from BM_Statistiche on the same engine in the same process. Run alone through
    // a filter, this benchmark finds none and skips itself.
    const QString cancella = istruzione(g_statistiche[m], QStringLiteral("DELETE"));
    const QString inserisci = istruzione(g_statistiche[m], QStringLiteral("INSERT"));
    if (cancella.isEmpty() || inserisci.isEmpty()) {
        state.SkipWithError("no statistics run before");
        return;
    }
    DatabaseAzienda &db = Sessione::corrente().database();
    // Bound by position to the placeholders of the recorded INSERT: workstation, start, end, and
    // the customer mark that the ledger rows carry. If the program's statement gains or reorders a
    // parameter, this list must follow, as only the text is recorded.
    const QVariantList valori{Postazione,
                              QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                              QDateTime(QDate(2027, 1, 1), QTime(0, 0)),
                              QStringLiteral("C")};
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // Without an open transaction each statement would commit on its own, and the floor would
        // pay for two commits instead of one.
        if (!db.connessione().transaction())
            return saltaGiro(state, "no transaction");
        Query d(db), i(db);
        if (!d.esegui(cancella, {Postazione}) || !i.esegui(inserisci, valori))
            return saltaGiro(state, "a raw statement failed");
        return db.connessione().commit() || saltaGiro(state, "the raw commit failed");
    });
    if (ms)
        g_misure.registra(state, "ms_statistiche_grezza", *ms);
}

// The labels emptied before a timed fill; on a server their dead rows cleared too, as the
// server's own upkeep would between two fills, so that each fill, the program's and its floor's,
// writes into a table in the same state whatever ran before it.
bool svuotaEtichette(DatabaseAzienda &db)
{
    // VACUUM runs only after the emptying has succeeded, and only on PostgreSQL. PostgreSQL
    // refuses it inside a transaction block, so this must be called before the round opens its
    // transaction, as both label benchmarks do.
    return Etichette(db).Azzera(Etichette::Articoli)
           && (db.motore() != MotoreDb::Postgres || db.esegui(QStringLiteral("VACUUM \"Etichette articoli\"")));
}

// Times the program's own label fill, from an emptied table each round; BM_EtichetteArticoliGrezza
// does the same work as its floor. Neither needs the other to have run, unlike the statistics and
// ranking pairs.
void BM_EtichetteArticoli(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = Sessione::corrente().database();
    const SelezioneEtichetteArticoli s{.listino = QStringLiteral("01"), .tipoBarcode = 5};
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &cronometro) {
        if (!svuotaEtichette(db))
            return saltaGiro(state, "the labels were not emptied");
        // Restarted here so that the emptying, and on PostgreSQL the VACUUM, stay out of the
        // measured time.
        cronometro.restart();
        // Each item has one price in list 01 and one code of type 5, so a right fill writes
        // exactly one label an item; another number means items lost or doubled.
        return Etichette(db).AggiungiDaArticoli(s).righe == Articoli || saltaGiro(state, "the fill missed items");
    });
    if (ms)
        g_misure.registra(state, "ms_etichette", *ms);
}

// The same read (items, their price and first EAN-13) and the same rows written, by hand: on
// PostgreSQL read through libpq and written by one COPY sent while it is made, the least the
// server can take.
void BM_EtichetteArticoliGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = Sessione::corrente().database();
    // The order is a contract with the lambda riga below, which returns twelve values in this same
    // order. Both the COPY and the INSERT match them by position, so a column added here needs its
    // value at the same place there.
    const QStringList colonne{QStringLiteral("Codice Articolo"),
                              QStringLiteral("Codice Barcode"),
                              QStringLiteral("Descrizione Articolo"),
                              QStringLiteral("Unità di Misura"),
                              QStringLiteral("Quantità"),
                              QStringLiteral("Codice IVA"),
                              QStringLiteral("Aliquota"),
                              QStringLiteral("Numero Listino"),
                              QStringLiteral("Prezzo listino"),
                              QStringLiteral("Prezzo listino + IVA"),
                              QStringLiteral("Prezzo listino testo"),
                              QStringLiteral("Prezzo listino + IVA testo")};
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &cronometro) {
        if (!svuotaEtichette(db))
            return saltaGiro(state, "the labels were not emptied");
        cronometro.restart();
        // Used by the SQLite path. The barcode type is the first placeholder, because the subquery
        // stands in the select list, and the price list the second; the PostgreSQL text has them
        // the other way round.
        const QString sql = QStringLiteral(
            "SELECT a.\"Codice Articolo\", (SELECT c.\"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" c WHERE "
            "c.\"Codice Articolo\" = a.\"Codice Articolo\" AND c.\"Tipo Codice\" = ? ORDER BY c.\"Numero rigo\" "
            "LIMIT 1), a.\"Descrizione Articolo\", a.\"Unità di Misura\", a.\"Codice IVA\", a.\"Aliquota\", "
            "p.\"prezzo\" FROM \"Anagrafica Articoli\" a LEFT JOIN \"Prezzi Di Listino\" p ON p.\"Codice Articolo\" "
            "= a.\"Codice Articolo\" AND p.\"Numero Listino\" = ? ORDER BY a.\"Codice Articolo\"");
        // Each price's text made once, as the program makes it: prices repeat from item to item.
        QHash<double, QString> testi;
        // The key is the exact double, which works because equal prices go through the same
        // arithmetic. With 97 prices, each with and without VAT, at most 194 texts are made for
        // 200,000 uses.
        const auto testo = [&testi](double v) {
            auto t = testi.constFind(v);
            if (t == testi.cend())
                t = testi.insert(v, QString::number(v, 'f', 2));
            // Handed back as a copy, since a later insert may rehash the table and move its
            // entries.
            return *t;
        };
        const auto riga = [&testo](const QVariant &codice,
                                   const QVariant &barcode,
                                   const QVariant &descrizione,
                                   const QVariant &unita,
                                   const QVariant &iva,
                                   const QVariant &aliquota,
                                   double prezzo) -> QVariantList {
            // The 1 is the quantity and 1.22 applies the 22% rate of the test VAT code. Item 49,
            // priced 50, gets 50 and 61 as numbers and 50.00 and 61.00 as texts.
            return {codice,
                    barcode,
                    descrizione,
                    unita,
                    1,
                    iva,
                    aliquota,
                    QStringLiteral("01"),
                    prezzo,
                    prezzo * 1.22,
                    testo(prezzo),
                    testo(prezzo * 1.22)};
        };
        if (db.parametri().motore == MotoreDb::Postgres) {
            // The server's best: the first EAN-13 of each item taken from the codes in key order
            // beside the items (no seek an item), the result taken whole through libpq, each row
            // then written into one COPY that goes while the next rows are made. The read asks
            // for every column the program's does: on narrower rows the server would choose to
            // sort the items instead of walking their key, a plan slower than the program's.
            if (!db.connessione().transaction())
                return saltaGiro(state, "no transaction");
            FilaPostgres fila(db);
            // DISTINCT ON keeps the first row of each item in the subquery's order, thus the code
            // with the lowest line number, as LIMIT 1 does in the other text. The LEFT JOINs keep
            // items without a price or code. Only columns 0 to 6 are read below, so the twelve
            // that widen the row must stay after them.
            const int voce = fila.aggiungi(
                QStringLiteral(
                    "SELECT a.\"Codice Articolo\", b.\"Codice Aggiuntivo\", a.\"Descrizione "
                    "Articolo\", a.\"Unità di Misura\", a.\"Codice IVA\", a.\"Aliquota\", "
                    "p.\"prezzo\", a.\"Descrizione Articolo 2\", a.\"moltiplicatore\", a.\"Unità di "
                    "Misura 2\", a.\"Peso Lordo\", a.\"Peso Netto\", a.\"volume\", a.\"Codice "
                    "statistico\", a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", a.\"Descrizione Iva\", "
                    "a.\"reparto\", a.\"NOTE\" FROM \"Anagrafica Articoli\" a LEFT JOIN \"Prezzi Di Listino\" p "
                    "ON p.\"Codice Articolo\" = a.\"Codice Articolo\" AND p.\"Numero Listino\" = ? "
                    "LEFT JOIN (SELECT DISTINCT ON (c.\"Codice Articolo\") c.\"Codice Articolo\", "
                    "c.\"Codice Aggiuntivo\" FROM \"Codici Aggiuntivi\" c WHERE c.\"Tipo Codice\" = ? "
                    "ORDER BY c.\"Codice Articolo\", c.\"Numero rigo\") b ON b.\"Codice Articolo\" "
                    "= a.\"Codice Articolo\" ORDER BY a.\"Codice Articolo\""),
                {QStringLiteral("01"), 5});
            if (!fila.esegui())
                return saltaGiro(state, "the raw read failed");
            // A reference got from fila, so fila has to stay in scope until the last row is read.
            IstruzionePostgres &leggi = fila.risultato(voce);
            CopiaPostgres copia(db, QStringLiteral("Etichette articoli"), colonne);
            // Writing while reading works because the result has already been taken whole: a
            // PostgreSQL connection in the middle of a COPY cannot also serve another query.
            copia.inviaMentreScrive();
            while (leggi.passo()) {
                for (const QVariant &v : riga(leggi.testo(0),
                                              leggi.testo(1),
                                              leggi.testo(2),
                                              leggi.testo(3),
                                              leggi.testo(4),
                                              leggi.numero(5),
                                              leggi.numero(6)))
                    copia.valore(v);
                copia.fineRiga();
            }
            // The loop stops at a failure just as at the last row, so the two are told apart here,
            // before the copy is closed and committed.
            if (leggi.fallita())
                return saltaGiro(state, "the raw read failed");
            // The COPY must be ended before the commit, as the server accepts no other command on
            // the connection until then.
            if (!copia.chiudi())
                return saltaGiro(state, "the raw write failed");
            return db.connessione().commit() || saltaGiro(state, "the raw commit failed");
        }
        // On SQLite the rows are all gathered first, and the write transaction opens only once the
        // read is finished.
        QList<QVariantList> righe;
        auto leggi = preparaGrezza(db, sql);
        // Bound in the order of the placeholders in sql: barcode type, then price list.
        leggi->addBindValue(5);
        leggi->addBindValue(QStringLiteral("01"));
        if (!leggi->exec())
            return saltaGiro(state, "the raw read failed");
        while (leggi->next())
            righe.append(riga(leggi->value(0),
                              leggi->value(1),
                              leggi->value(2),
                              leggi->value(3),
                              leggi->value(4),
                              leggi->value(5),
                              leggi->value(6).toDouble()));
        // One transaction for all 100,000 inserts; otherwise SQLite would commit after each row,
        // and the time would be mostly that of the commits.
        if (!db.connessione().transaction())
            return saltaGiro(state, "no transaction");
        QStringList nomi, segni;
        for (const QString &c : colonne) {
            // The names hold spaces, accents and a plus sign, so they are valid SQL identifiers
            // only in double quotes.
            nomi << QLatin1Char('"') + c + QLatin1Char('"');
            segni << QStringLiteral("?");
        }
        // Prepared once and executed for each row with new values, so the cost of parsing is paid
        // a single time.
        auto scrivi = preparaGrezza(db,
                                    QStringLiteral("INSERT INTO \"Etichette articoli\" (%1) VALUES (%2)")
                                        .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))));
        for (const QVariantList &r : std::as_const(righe)) {
            // Values are bound by position; Qt starts again from the first placeholder after each
            // exec, so every row must supply all twelve.
            for (const QVariant &v : r)
                scrivi->addBindValue(v);
            if (!scrivi->exec())
                return saltaGiro(state, "the raw write failed");
        }
        return db.connessione().commit() || saltaGiro(state, "the raw commit failed");
    });
    if (ms)
        g_misure.registra(state, "ms_etichette_grezza", *ms);
}

// Every test invoice is dated 2026, so this period takes them all. The raw ranking binds the same
// year as two dates.
PeriodoFatturato anno()
{
    PeriodoFatturato p;
    p.anno = 2026;
    return p;
}

void BM_Graduatoria(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    DatabaseAzienda &db = Sessione::corrente().database();
    bool trovati = false;
    // As with the statistics, an untimed run records the statements that BM_GraduatoriaGrezza will
    // replay for this engine.
    g_graduatoria[m] = istruzioniDi([&] { (void) GraduatoriaClienti(db).elabora(Postazione, anno(), trovati); });
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // Both answers are needed: the call must succeed and must also have found invoices, or an
        // empty ranking would pass for a very quick one.
        return (GraduatoriaClienti(db).elabora(Postazione, anno(), trovati) && trovati)
               || saltaGiro(state, "the ranking failed");
    });
    // Reads back what the last round stored for this workstation. With 2,000 customers invoiced in
    // the year, the first 20 places must be filled.
    if (GraduatoriaClienti(db).prime(Postazione, 20).size() != 20)
        state.SkipWithError("the ranking has not 20 customers");
    if (ms)
        g_misure.registra(state, "ms_graduatoria", *ms);
}

// The same count, DELETE and INSERT ... SELECT ... GROUP BY in one transaction, by hand.
void BM_GraduatoriaGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    const int m = int(state.range(0));
    const QString conta = istruzione(g_graduatoria[m], QStringLiteral("SELECT COUNT"));
    const QString cancella = istruzione(g_graduatoria[m], QStringLiteral("DELETE"));
    const QString inserisci = istruzione(g_graduatoria[m], QStringLiteral("INSERT"));
    if (conta.isEmpty() || cancella.isEmpty() || inserisci.isEmpty()) {
        state.SkipWithError("no ranking run before");
        return;
    }
    DatabaseAzienda &db = Sessione::corrente().database();
    // The year as a start and the first moment after its end, bound for both the count and the
    // insert.
    const QDateTime da(QDate(2026, 1, 1), QTime(0, 0)), fine(QDate(2027, 1, 1), QTime(0, 0));
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        if (!db.connessione().transaction())
            return saltaGiro(state, "no transaction");
        Query c(db), d(db), i(db);
        // The && and || chain keeps the program's order of count, DELETE, INSERT and stops at the
        // first failure. The count's row is fetched so that its cost is included, though its value
        // is not needed. Each value list follows its statement's placeholders.
        if (!c.esegui(conta, {da, fine}) || !c.next() || !d.esegui(cancella, {Postazione})
            || !i.esegui(inserisci, {Postazione, da, fine}))
            return saltaGiro(state, "a raw statement failed");
        return db.connessione().commit() || saltaGiro(state, "the raw commit failed");
    });
    if (ms)
        g_misure.registra(state, "ms_graduatoria_grezza", *ms);
}

} // namespace

// The order of registration matters: Google Benchmark runs them in this order, and the raw
// statistics and ranking replay texts that the run registered just before them has left.
BENCHMARK(BM_Statistiche)->Apply(suEntrambiIMotori);
BENCHMARK(BM_StatisticheGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EtichetteArticoli)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EtichetteArticoliGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_Graduatoria)->Apply(suEntrambiIMotori);
BENCHMARK(BM_GraduatoriaGrezza)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    return eseguiBenchmark(argc, argv, [] {
        for (int m = 0; m < 2; ++m) {
            if (g_misure.vuota(m))
                continue;
            const auto riga = [m](const char *cosa, const char *fatto, const char *grezzo) {
                // With a filter on the command line some pairs have no time; their line is left
                // out instead of showing zeros.
                if (!g_misure.misurata(m, fatto))
                    return; // not among the benchmarks run
                const double f = g_misure.valore(m, fatto), g = g_misure.valore(m, grezzo);
                // Both did the same work, so the ratio of rates is the inverse ratio of times:
                // 1,000 ms against a raw 800 ms prints 80%. The test on f avoids a division by
                // zero.
                std::printf("%s: %s %.0f ms, raw statements %.0f ms, rate %.0f%% of the raw one (goal at least 70%%)\n",
                            nomeMotore(m),
                            cosa,
                            f,
                            g,
                            f > 0 ? 100.0 * g / f : 0.0);
            };
            riga("statistics of 500,000 of 1,000,000 ledger rows", "ms_statistiche", "ms_statistiche_grezza");
            riga("item labels of 100,000 items", "ms_etichette", "ms_etichette_grezza");
            riga("ranking of 50,000 invoices", "ms_graduatoria", "ms_graduatoria_grezza");
        }
        stampaMotoriAffiancati(g_misure, "ms_etichette", "item labels of 100,000 items");
        // Comes last, after everything has been printed from the measures.
        lasciaAziende(g_aziende);
    });
}
