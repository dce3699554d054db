// The due-date manager opening a register of 100,000 instalments: the list read, every row's
// totals added and the grid's model filled, as the window's load does; and the statement of
// account of a customer with 5,000 instalments built into its work table and read back. Each
// printed beside the raw time of the same statements run by hand on the same engine. SQLite
// always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "receivables/EstrattoConto.h"
#include "receivables/ModelloScadenziario.h"
#include "receivables/RegistroScadenze.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Rows put into the register and the exact count BM_GestioneScadenze expects back, so one constant
// drives both the filling and the check.
constexpr int Rate = 100000;
// Both register benchmarks pass this to mediaGiri, so the program's load and the raw read are
// measured over the same number of rounds.
constexpr int Giri = 3;
constexpr int GiriEstratto = 7; // statements a run, their median kept: SQLite's own swing is wide

// Must stay even: rataEstratto puts two instalments on each document, and the expected line count
// is worked out from RateEstratto / 2 documents.
constexpr int RateEstratto = 5000;
// Rows numbered from 5001 to 25000 that belong to other customers, so the statement has to pick
// its customer out of a larger table.
constexpr int AltreRate = 20000;

// One slot per engine, indexed by int(MotoreDb); the reports walk the same two indexes.
std::unique_ptr<AziendaBench> g_aziende[2];
// Kept apart from g_aziende because both sets fill the same table, Scadenziario, and each filler
// first deletes what is in it.
std::unique_ptr<AziendaBench> g_estratti[2];
// Times by engine index and measure name. The benchmarks write them and stampaRapporti reads them
// back, so the name strings must match on both sides.
MisureBench g_misure;

// Builds row i from arithmetic alone, so every run and both engines get identical data. The values
// are positional: their order and number must match the twenty columns listed in riempiAzienda,
// and a column added there needs a value here at the same place.
QVariantList rata(int i)
{
    static const char *const tipi[] = {"RB", "TR", "RD", "BO"};
    // One row in five belongs to a supplier and takes a negative amount. As 500 is a multiple of
    // 5, a party code falls wholly on one side: 000001 comes only from rows divisible by 500,
    // which are all supplier rows.
    const bool fornitore = i % 5 == 0;
    // Spreads the amounts between 1000 and 200999. Row 6000 gives 222000 % 200000 = 22000, hence
    // 23000. The largest product, 100000 * 37, still fits an int.
    const qint64 centesimi = 1000 + (i * 37) % 200000;
    const Valuta importo = Valuta::daGrezzo(centesimi * 100) * (fornitore ? -1 : 1);
    // Codes run from 000001 to 000500, 200 rows each: row 499 gets 000500 and row 500 starts again
    // at 000001. Every third row is paid in full, and every eleventh carries currency 02 with an
    // exchange rate of 1.1.
    return {i,
            fornitore ? QStringLiteral("FO") : QStringLiteral("CL"),
            QStringLiteral("%1").arg(1 + i % 500, 6, 10, QLatin1Char('0')),
            QStringLiteral("Cliente %1").arg(1 + i % 500),
            QString::fromLatin1(tipi[i % 4]),
            i / 3 + 1,
            QStringLiteral("A"),
            QDate(2024, 1, 1).addDays(i % 700),
            QVariant::fromValue(importo),
            QDate(2024, 2, 1).addDays(i % 730),
            QVariant::fromValue(importo),
            QVariant::fromValue(i % 3 == 0 ? importo : Valuta()),
            i % 11 == 0 ? QStringLiteral("02") : QString(QLatin1String("")),
            i % 11 == 0 ? 1.1 : 1.0,
            i % 7 == 0 ? 1 : 0,
            0,
            0,
            0,
            i % 50 == 0 ? 2 : 0,
            QStringLiteral("nota %1").arg(i)};
}

bool riempiAzienda(AziendaBench &a)
{
    // Emptying the table first makes the final count exactly Rate whatever the new company already
    // held. If the delete fails, && stops before any row is inserted.
    return eseguiSql(*a.db, QStringLiteral("DELETE FROM \"Scadenziario\""))
           && riempi(*a.db,
                     QStringLiteral("Scadenziario"),
                     {QStringLiteral("Numero Progressivo"),
                      QStringLiteral("tipo"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Tipo di Effetto"),
                      QStringLiteral("Numero Documento"),
                      QStringLiteral("Serie"),
                      QStringLiteral("Data Documento"),
                      QStringLiteral("Importo Documento"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Importo Pagato"),
                      QStringLiteral("Codice Valuta"),
                      QStringLiteral("Cambio"),
                      QStringLiteral("Distinta"),
                      QStringLiteral("Emesso"),
                      QStringLiteral("Sospeso"),
                      QStringLiteral("Insoluto"),
                      QStringLiteral("Flag Unificata"),
                      QStringLiteral("NOTE")},
                     Rate,
                     rata);
}

AziendaBench *prepara(MotoreDb motore)
{
    // The slot is handed over by index so that the program's benchmark and the raw one work on the
    // same company. The database name differs from the one in preparaEstratto, which lets both
    // companies exist side by side on a server.
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_scadenziario"), riempiAzienda);
}

// The manager's load: list, totals, grid model.
void BM_GestioneScadenze(benchmark::State &state)
{
    // With no company the function leaves before anything is recorded, and the report then has no
    // measure to print for this engine.
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // The round receives the timer but does not touch it, so no step is set aside as preparation.
    // It returns true when its work is complete, and a time is recorded only if mediaGiri gives
    // one back.
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        RegistroScadenze r(db);
        QList<RigaScadenziario> righe;
        // The empty filter asks for the whole register. Checking the size matters as much as
        // checking the result: a shorter list would give a good time for less work.
        if (!r.elenco({}, righe) || righe.size() != Rate)
            return saltaGiro(state, "the register was not read");
        TotaliScadenziario t;
        // Read once before the loop, so all rows are judged against the same day even if midnight
        // passes, and the clock is not consulted 100,000 times.
        const QDate oggi = QDate::currentDate();
        for (const auto &x : std::as_const(righe))
            t.aggiorna(QLatin1Char('+'), x.voce(), oggi);
        ModelloScadenziario m;
        // The list is moved into the model rather than copied, so this has to come after the
        // totals loop; righe must not be read from here on.
        m.imposta(std::move(righe), r.valute());
        // Keeps the compiler from dropping the totals, which nothing else reads.
        benchmark::DoNotOptimize(t.attive);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_gestione", *ms);
}

// The same statement read by hand, the two amounts summed.
void BM_GestioneGrezza(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = mediaGiri(state, Giri, [&](QElapsedTimer &) {
        // Prepared inside the round, so the raw time includes preparing the statement as well as
        // running it.
        auto q = preparaGrezza(
            db,
            QStringLiteral("SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"tipo\", \"Codice Cliente\", "
                           "\"Ragione Sociale\", \"Data Scadenza\", \"Codice Valuta\", \"Importo Scadenza\", "
                           "\"Importo Pagato\", \"Numero Documento\", \"Serie\", \"Data Documento\", \"Distinta\", "
                           "\"Emesso\", \"Sospeso\", \"Insoluto\", \"Flag Unificata\", \"NOTE\", \"Cambio\" FROM "
                           "\"Scadenziario\" ORDER BY \"Numero Progressivo\""));
        if (!q || !q->exec())
            return saltaGiro(state, "raw read failed");
        double somma = 0;
        // Columns 7 and 8 are Importo Scadenza and Importo Pagato in the select list above;
        // reordering that list would silently sum other columns. The other seventeen are selected
        // but not converted.
        while (q->next())
            somma += q->value(7).toDouble() - q->value(8).toDouble();
        benchmark::DoNotOptimize(somma);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_grezzo", *ms);
}

// One customer's 5,000 instalments, two to a document, among other customers' rows; a third
// paid, one in twenty replacing an unpaid bill.
QVariantList rataEstratto(int i)
{
    // Counts on i starting at 1: rows 1 to 5000 are the customer's, the later ones are not.
    const bool suo = i <= RateEstratto;
    // Rows 1 and 2 fall on document 1, rows 3 and 4 on document 2, rows 4999 and 5000 on document
    // 2500. Other customers' rows use i itself, from 5001 up, so no document number is shared
    // between customers.
    const int documento = suo ? (i + 1) / 2 : i;
    // Derived from the document, not from the row, so its two instalments are equal and the
    // document amount written below, importo * 2, is exactly their sum.
    const Valuta importo = Valuta::daGrezzo(qint64(1000 + (documento * 53) % 90000) * 100);
    // Thirteen values in the column order of riempiEstratto. Other customers' codes go from 000002
    // to 000301 and so never meet 000001. The document date also depends on documento alone, which
    // keeps both instalments on one date.
    return {i,
            QStringLiteral("CL"),
            suo ? QStringLiteral("000001") : QStringLiteral("%1").arg(2 + i % 300, 6, 10, QLatin1Char('0')),
            QStringLiteral("Cliente"),
            QStringLiteral("RB"),
            documento,
            QStringLiteral("A"),
            QDate(2020, 1, 1).addDays(documento % 2000),
            QVariant::fromValue(importo * 2),
            QDate(2020, 2, 1).addDays(i % 2100),
            QVariant::fromValue(importo),
            QVariant::fromValue(i % 3 == 0 ? importo : Valuta()),
            i % 20 == 0 ? 1 : 0};
}

bool riempiEstratto(AziendaBench &a)
{
    // Leaves exactly the 25,000 generated rows, on which the line counts checked by both statement
    // benchmarks depend.
    return eseguiSql(*a.db, QStringLiteral("DELETE FROM \"Scadenziario\""))
           && riempi(*a.db,
                     QStringLiteral("Scadenziario"),
                     {QStringLiteral("Numero Progressivo"),
                      QStringLiteral("tipo"),
                      QStringLiteral("Codice Cliente"),
                      QStringLiteral("Ragione Sociale"),
                      QStringLiteral("Tipo di Effetto"),
                      QStringLiteral("Numero Documento"),
                      QStringLiteral("Serie"),
                      QStringLiteral("Data Documento"),
                      QStringLiteral("Importo Documento"),
                      QStringLiteral("Data Scadenza"),
                      QStringLiteral("Importo Scadenza"),
                      QStringLiteral("Importo Pagato"),
                      QStringLiteral("Insoluto")},
                     RateEstratto + AltreRate,
                     rataEstratto);
}

AziendaBench *preparaEstratto(MotoreDb motore)
{
    return aziendaUnaVolta(g_estratti[int(motore)], motore, QStringLiteral("corvella_bench_estratto"), riempiEstratto);
}

// The statement as its window builds it: the work table refilled, then its lines shown; the
// median of its rounds.
void BM_EstrattoConto(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, preparaEstratto);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const auto ms = medianaGiri(state, GiriEstratto, [&](QElapsedTimer &) {
        EstrattoConto e(db);
        SelezioneEstrattoConto s;
        s.codice = QStringLiteral("000001");
        // Paid instalments are wanted too: the check below expects a line for each of the 5,000,
        // and a third of them are paid.
        s.soloAperte = false;
        Valuta totale, saldo;
        bool documenti = false;
        QList<RigaEstrattoConto> righe;
        // elabora fills the work table under the workstation name BENCH and righe reads the lines
        // of that same name, so the order of the two calls matters. The expected size is three
        // lines for each of 2,500 documents (heading, document, balance) plus one per instalment:
        // 7,500 + 5,000 = 12,500.
        if (!e.elabora(QStringLiteral("BENCH"), s, totale, saldo, documenti) || !e.righe(QStringLiteral("BENCH"), righe)
            || righe.size() != RateEstratto / 2 * 3 + RateEstratto)
            return saltaGiro(state, "the statement was not built");
        benchmark::DoNotOptimize(saldo);
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_estratto", *ms);
}

// The same read and writes by hand: the customer's instalments in one read, the lines to the
// work table in multi-row inserts of 64 lines, on a server in one COPY.
void BM_EstrattoGrezzo(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, preparaEstratto);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    // With fourteen columns a full block binds 64 * 14 = 896 parameters, below the limit of 999
    // that older SQLite builds set on one statement. More columns or a larger block must be
    // checked against that limit.
    constexpr int Blocco = 64;
    // The program's fourteen columns, Null where a line writes nothing.
    const QStringList &colonne = EstrattoConto::colonneRighe();
    // Makes the insert for a given number of lines by repeating the bracketed group of
    // placeholders once per line, separated by commas. The text depends on the count, so a block
    // of another size needs a statement of its own.
    const auto inserimento = [&](int righe) {
        const QString gruppo = QLatin1Char('(') + QStringList(colonne.size(), QStringLiteral("?")).join(u',')
                               + QLatin1Char(')');
        QStringList nomi;
        for (const QString &c : colonne)
            nomi << QLatin1Char('"') + c + QLatin1Char('"');
        return db.dialetto().sql(QStringLiteral("INSERT INTO \"Elaborazione Estratto Conto\" (%1) VALUES ")
                                     .arg(nomi.join(QStringLiteral(", ")))
                                 + QStringList(righe, gruppo).join(QStringLiteral(", ")));
    };
    const auto ms = medianaGiri(state, GiriEstratto, [&](QElapsedTimer &) {
        QSqlDatabase c = db.connessione();
        // A single transaction covers the delete, the read and all the inserts, so a round pays
        // for one commit.
        if (!c.transaction())
            return saltaGiro(state, "no transaction");
        // Removes what the previous round wrote, so each round starts from the same table. The
        // lines BM_EstrattoConto keeps under BENCH are left alone.
        QSqlQuery canc(c);
        canc.exec(db.dialetto().sql(
            QStringLiteral("DELETE FROM \"Elaborazione Estratto Conto\" WHERE \"ClientName\" = 'GREZZO'")));
        // The ordering is what makes the loop below work: it starts a new document when the number
        // changes, so a document's rows must arrive together. Dates alone would not do, since
        // documents 1 and 2001 both fall on 2 January 2020.
        auto rate = preparaGrezza(
            db,
            QStringLiteral("SELECT \"Numero Progressivo\", \"Numero Documento\", \"Serie\", \"Data Documento\", "
                           "\"Importo Documento\", \"Importo Scadenza\", \"Importo Pagato\", \"Insoluto\", "
                           "\"Data Scadenza\" FROM \"Scadenziario\" WHERE \"tipo\" = 'CL' AND \"Codice Cliente\" = "
                           "'000001' AND \"Data Documento\" >= ? AND \"Data Documento\" <= ? ORDER BY \"Data "
                           "Documento\", \"Numero Documento\", \"Serie\", \"Numero Progressivo\""));
        if (!rate)
            return saltaGiro(state, "raw read failed");
        // The two bounds fill the date placeholders in order. The generated documents lie between
        // 2020 and 2025, so the range excludes none of them.
        rate->addBindValue(QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
        rate->addBindValue(QDateTime(QDate(2050, 12, 31), QTime(23, 59, 59)));
        if (!rate->exec())
            return saltaGiro(state, "raw read failed");
        // The lines as the program makes them: a heading, the document, its instalments, its
        // balance; every one with the workstation, the party and ten texts.
        QList<QStringList> righe;
        // Puts the four fixed values in front and pads to fourteen, the order and number of
        // colonne. The padding is a null QString, because the writers below test isNull to choose
        // between NULL and a text.
        const auto riga = [&righe](const QStringList &testi) {
            QStringList r{QStringLiteral("GREZZO"),
                          QStringLiteral("CL"),
                          QStringLiteral("000001"),
                          QStringLiteral("Cliente del banco")};
            r += testi;
            while (r.size() < 14)
                r << QString();
            righe << r;
        };
        // No document yet. Generated numbers start at 1, so the first row always differs from it.
        qint64 documento = -1;
        double saldo = 0;
        double residuo = 0;
        // Captures by reference and so writes whatever residuo holds when called. It must run
        // before residuo is set for the next document.
        const auto saldoPartita = [&] {
            riga({QString(),
                  QString(),
                  QString(),
                  QString(),
                  QString(),
                  QString(),
                  QStringLiteral(" Saldo partita"),
                  QString::number(residuo)});
        };
        int partita = 1;
        while (rate->next()) {
            // A new number closes the previous document and opens the next. Take document 2, made
            // of rows 3 and 4, each for x: residuo starts at 2x, row 3 is paid and brings it to x,
            // row 4 is unpaid, and the balance line shows x.
            if (rate->value(1).toLongLong() != documento) {
                if (documento >= 0)
                    saldoPartita();
                documento = rate->value(1).toLongLong();
                residuo = rate->value(4).toDouble();
                saldo += residuo;
                riga({QStringLiteral(" Partita n. ") + QString::number(partita++)});
                riga({QStringLiteral("    Fattura emessa"),
                      rate->value(1).toString(),
                      rate->value(2).toString(),
                      QStringLiteral("del"),
                      rate->value(3).toString(),
                      QStringLiteral("EUR  "),
                      rate->value(4).toString(),
                      QString(),
                      QString::number(saldo)});
            }
            // saldo runs on across all the customer's documents, while residuo covers only the
            // current one.
            saldo -= rate->value(6).toDouble();
            residuo -= rate->value(6).toDouble();
            riga({QStringLiteral("       Ricevuta bancaria"),
                  rate->value(0).toString(),
                  QString(),
                  QStringLiteral("scad. il"),
                  rate->value(8).toString(),
                  QString(),
                  rate->value(5).toString(),
                  rate->value(6).toString(),
                  QString::number(saldo),
                  QString()});
        }
        // The loop closes a document only when another follows, so the last one is closed here.
        // With no rows at all, documento is still -1 and nothing is written.
        if (documento >= 0)
            saldoPartita();
        if (db.motore() == MotoreDb::Postgres) {
            // The server's best for the same lines: one COPY, sent while it is made.
            CopiaPostgres copia(db, QStringLiteral("Elaborazione Estratto Conto"), colonne);
            copia.inviaMentreScrive();
            for (const QStringList &r : std::as_const(righe)) {
                // Fields go out in column order, each as NULL or as text, and fineRiga ends the
                // line after the fourteenth.
                for (const QString &t : r)
                    if (t.isNull())
                        copia.nullo();
                    else
                        copia.testo(t);
                copia.fineRiga();
            }
            if (!copia.chiudi())
                return saltaGiro(state, "raw copy failed");
        }
        // Prepared once and reused for every full block. The 12,500 lines make 195 blocks of 64
        // and a last one of 20, for which resto is prepared.
        QSqlQuery pieno(c);
        if (db.motore() != MotoreDb::Postgres)
            pieno.prepare(inserimento(Blocco));
        // The engine test sits in the loop condition, so after a COPY the loop does not run even
        // once.
        for (qsizetype i = 0; db.motore() != MotoreDb::Postgres && i < righe.size(); i += Blocco) {
            const qsizetype n = qMin<qsizetype>(Blocco, righe.size() - i);
            QSqlQuery resto(c);
            QSqlQuery &ins = n == Blocco ? pieno : resto;
            if (n != Blocco)
                resto.prepare(inserimento(int(n)));
            // Values are bound line by line, in the order of the placeholder groups. QSqlQuery
            // starts again from the first placeholder after exec, so pieno can take the next block
            // without being prepared again.
            for (qsizetype k = i; k < i + n; ++k)
                for (const QString &t : righe.at(k))
                    ins.addBindValue(t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t));
            if (!ins.exec())
                return saltaGiro(state, "raw insert failed");
        }
        // Inside the round, so the cost of the commit is part of the raw time.
        c.commit();
        // The program hands its window the lines it has just written, without reading them back.
        if (righe.size() != RateEstratto / 2 * 3 + RateEstratto)
            return saltaGiro(state, "the raw statements did not make every line");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_estratto_grezzo", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        // An engine gets a line only when both times are there; the test on the raw time also
        // keeps the division below from dividing by zero.
        if (!g_misure.misurata(m, "ms_gestione") || g_misure.valore(m, "ms_grezzo") <= 0)
            continue;
        std::printf("%s: due-date manager over %d instalments with totals: %.0f ms, raw read %.0f ms, ratio %.2f\n",
                    nomeMotore(m),
                    Rate,
                    g_misure.valore(m, "ms_gestione"),
                    g_misure.valore(m, "ms_grezzo"),
                    g_misure.valore(m, "ms_gestione") / g_misure.valore(m, "ms_grezzo"));
    }
    for (int m = 0; m < 2; ++m) {
        if (!g_misure.misurata(m, "ms_estratto") || g_misure.valore(m, "ms_estratto_grezzo") <= 0)
            continue;
        std::printf("%s: statement of account over %d instalments: %.0f ms (goal under 500 ms), raw statements %.0f "
                    "ms, ratio %.2f\n",
                    nomeMotore(m),
                    RateEstratto,
                    g_misure.valore(m, "ms_estratto"),
                    g_misure.valore(m, "ms_estratto_grezzo"),
                    g_misure.valore(m, "ms_estratto") / g_misure.valore(m, "ms_estratto_grezzo"));
    }
    // The count in this text is written by hand and has to follow RateEstratto if that changes.
    stampaMotoriAffiancati(g_misure, "ms_estratto", "statement of account over 5000 instalments");
}

} // namespace

BENCHMARK(BM_GestioneScadenze)->Apply(suEntrambiIMotori);
BENCHMARK(BM_GestioneGrezza)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EstrattoConto)->Apply(suEntrambiIMotori);
BENCHMARK(BM_EstrattoGrezzo)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    // Qt needs an application object before it loads its SQL driver plugins. No widget is created
    // here, so the core one is enough.
    QCoreApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        // The reports come first, then the companies are let go while app still exists; the
        // globals' own destructors would run only after main has returned.
        stampaRapporti();
        lasciaAziende(g_aziende);
        lasciaAziende(g_estratti);
    });
}
