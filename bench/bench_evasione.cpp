// A 400-row unload against a customer commitment confirmed through the engine (both movements,
// the progressives and the fulfilled quantities in one transaction; a quarter, half and all of
// the rows, statements and the client's CPU counted), printed beside the raw time of the same inserts and updates run
// by hand on the same engine (the ledger rows the program wrote, every column): a prepared
// statement a row on SQLite, a statement a table on PostgreSQL; each the median of its rounds. SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"

#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/CaricoScaricoOrdImp.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Righe = 400;
constexpr int Giri = 9; // rounds a run, their median kept: one meeting a checkpoint moves a mean

std::unique_ptr<AziendaBench> g_aziende[2];
MisureBench g_misure;

bool riempiAzienda(AziendaBench &a)
{
    Sessione &s = Sessione::corrente();
    s.azienda.DecimaliImporti = 2;
    s.azienda.MovimentaPerLotti = false;
    DatabaseAzienda &db = *a.db;
    bool ok
        = eseguiSql(db,
                    QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                                   "\"controparte\", \"Qta Impegnato\") VALUES ('050', 'Impegno', 'C', '+'), "
                                   "('051', 'Evasione impegno', 'C', '-')"))
          && eseguiSql(db,
                       QStringLiteral(
                           "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                           "\"controparte\", \"Qta Scarichi\", \"Valore Scarichi\") "
                           "VALUES ('052', 'Scarico da impegno', 'C', '+', '+')"))
          && eseguiSql(db,
                       QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                                      "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") "
                                      "VALUES ('050', '051', '052', '052', '052')"))
          && eseguiSql(db,
                       QStringLiteral("INSERT INTO \"Impegni da Clienti\" (\"Numero\", \"Serie\", \"Deposito\", "
                                      "\"Tipo cli/for\", \"Codice Cliente\") VALUES (1, '', '000001', 'C', '000012')"))
          && riempi(db,
                    QStringLiteral("Anagrafica Articoli"),
                    {QStringLiteral("Codice Articolo"), QStringLiteral("Descrizione Articolo")},
                    Righe,
                    [](int i) -> QVariantList {
                        return {codiceArticoloBench(i), QStringLiteral("Articolo %1").arg(i)};
                    });
    QList<RigaMagazzino> impegno;
    for (int i = 0; ok && i < Righe; ++i) {
        RigaMagazzino r;
        r.numeroMovimento = 1;
        r.numeroRiga = i;
        r.numero = 1;
        r.tipoDocumento = QStringLiteral("I");
        r.causale = QStringLiteral("050");
        r.deposito = QStringLiteral("000001");
        r.dataRegistrazione = QDate(2026, 3, 1);
        r.articolo = codiceArticoloBench(1 + i);
        r.quantita = 1000;
        r.importo = Valuta::daIntero(1000);
        impegno << r;
    }
    return ok && InserisciRigheMagazzino(db, impegno) && ApplicaMovimentiAProgressivi(db, impegno);
}

AziendaBench *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_evasione"), riempiAzienda);
}

// The commitment's first `n` rows unloaded one unit a row: 2n ledger rows, their progressives
// and n fulfilled quantities.
void BM_ScaricoImpegno400(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const int n = int(state.range(1));
    quint64 istruzioni = 0;
    std::vector<double> cpu; // the client's share of each round, steadier than its wall time
    const auto ms = medianaGiri(state, Giri, [&](QElapsedTimer &cronometro) {
        CaricoScaricoOrdImp e(db, CaricoScaricoOrdImp::ScaricoImpegno);
        TestataCaricoScarico t;
        QList<RigaCaricoScarico> righe;
        if (e.caricaOrdine(1, QString(), t, righe) != CaricoScaricoOrdImp::EsitoOrdine::Trovato || righe.size() != Righe)
            return saltaGiro(state, "the commitment was not read");
        righe = righe.mid(0, n);
        for (auto &r : righe)
            r.quantita = 1;
        t.causale = QStringLiteral("052");
        cronometro.restart();
        const quint64 prima = IstruzioniEseguite();
        const double cpuPrima = msCpu();
        if (!e.AggiornaQtaEvasa(t, righe))
            return saltaGiro(state, "the unload was not written");
        cpu.push_back(msCpu() - cpuPrima);
        istruzioni = IstruzioniEseguite() - prima;
        return true;
    });
    if (!ms || cpu.empty())
        return;
    std::sort(cpu.begin(), cpu.end());
    state.counters["istruzioni"] = double(istruzioni);
    state.counters["ms_giro"] = *ms;
    state.counters["cpu_giro"] = cpu[cpu.size() / 2];
    if (n == Righe) {
        g_misure.registra(state, "ms_scarico", *ms);
        g_misure.metti(state, "istruzioni", double(istruzioni));
        g_misure.metti(state, "cpu_scarico", cpu[cpu.size() / 2]);
    }
}

// The ledger rows of the program's last 400-row unload (its two movements, the fulfilment's
// first), every column as stored, so that the raw writes store the same rows; when no unload
// has been run yet, one is run first through the engine. Empty after the reason on stderr.
QList<QSqlRecord> righeDelloScarico(benchmark::State &state, DatabaseAzienda &db)
{
    const auto leggi = [&db]() {
        QList<QSqlRecord> righe;
        auto q = preparaGrezza(db,
                               QStringLiteral(
                                   "SELECT * FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" >= (SELECT "
                                   "MAX(\"Numero Movimento\") - 1 FROM \"Movimenti Magazzino\") AND \"Tipo "
                                   "Orim\" = 'I' ORDER BY \"Numero Riga\", \"Numero Movimento\" DESC"));
        if (!q->exec())
            return righe;
        while (q->next())
            righe << q->record();
        return righe.size() == 2 * Righe ? righe : QList<QSqlRecord>();
    };
    QList<QSqlRecord> righe = leggi();
    if (righe.isEmpty()) {
        CaricoScaricoOrdImp e(db, CaricoScaricoOrdImp::ScaricoImpegno);
        TestataCaricoScarico t;
        QList<RigaCaricoScarico> ordine;
        if (e.caricaOrdine(1, QString(), t, ordine) == CaricoScaricoOrdImp::EsitoOrdine::Trovato) {
            for (auto &r : ordine)
                r.quantita = 1;
            t.causale = QStringLiteral("052");
            if (e.AggiornaQtaEvasa(t, ordine))
                righe = leggi();
        }
    }
    if (righe.isEmpty())
        state.SkipWithError("the unload's ledger rows were not found");
    return righe;
}

// The values of the program's rows, each in the order of its record's columns, read once
// before the timed rounds; each round moves their movement numbers on.
struct RigheDelloScarico
{
    QSqlRecord modello;
    QStringList colonne;
    QList<QVariantList> valori;
    qsizetype numero = -1; // the column of "Numero Movimento"
    qint32 primo = 0;      // the lowest movement number among them

    explicit RigheDelloScarico(const QList<QSqlRecord> &righe)
    {
        if (righe.isEmpty())
            return;
        modello = righe.first();
        colonne = colonneDi(modello);
        numero = modello.indexOf(QStringLiteral("Numero Movimento"));
        for (const QSqlRecord &r : righe) {
            QVariantList v;
            v.reserve(r.count());
            for (int c = 0; c < r.count(); ++c)
                v << r.value(c);
            const qint32 n = r.value(int(numero)).toInt();
            primo = primo == 0 ? n : std::min(primo, n);
            valori << std::move(v);
        }
    }

    // The rows with the lowest movement number made `nuovo` (the fulfilment's stays one above).
    QList<QVariantList> con(qint32 nuovo) const
    {
        QList<QVariantList> v = valori;
        for (QVariantList &r : v)
            r[numero] = nuovo + r.at(numero).toInt() - primo;
        return v;
    }
};

// PostgreSQL: the program's 800 ledger rows by one COPY (as one bound value of every column the
// server spent longer taking the JSON apart than writing), the 400 progressives and the 400
// fulfilled quantities each in one statement, their rows bound as one value.
std::optional<double> scaricoGrezzoInBlocco(benchmark::State &state, DatabaseAzienda &db)
{
    const RigheDelloScarico scarico(righeDelloScarico(state, db));
    if (scarico.valori.isEmpty())
        return std::nullopt;
    // The keys as rows of their own columns only, as the program binds them.
    auto pro = preparaGrezza(
        db,
        QStringLiteral(
            "UPDATE \"Contabile Articoli\" SET \"Quantità Impegnato\" = \"Contabile Articoli\".\"Quantità "
            "Impegnato\" - 1, \"Quantità Scarichi\" = COALESCE(\"Contabile Articoli\".\"Quantità Scarichi\", "
            "0) + 1 FROM %1 WHERE \"Contabile Articoli\".\"Deposito\" = '000001' AND \"Contabile "
            "Articoli\".\"Codice Articolo\" = v.\"Codice Articolo\" AND \"Contabile Articoli\".\"Lotto\" = ''")
            .arg(RigheDaJson(QStringLiteral("Contabile Articoli"),
                             {QStringLiteral("Codice Articolo")},
                             QStringLiteral("v"))));
    auto eva
        = preparaGrezza(db,
                        QStringLiteral(
                            "UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = COALESCE(\"Movimenti "
                            "Magazzino\".\"Quantità Evasa\", 0) + 1 FROM %1 WHERE \"Movimenti Magazzino\".\"Numero "
                            "Movimento\" = 1 AND \"Movimenti Magazzino\".\"Numero Riga\" = v.\"Numero Riga\"")
                            .arg(RigheDaJson(QStringLiteral("Movimenti Magazzino"),
                                             {QStringLiteral("Numero Riga")},
                                             QStringLiteral("v"))));
    return medianaGiri(state, Giri, [&](QElapsedTimer &) {
        TransazioneAzienda tr(db);
        const qint32 n = GetNuovoNumeroMovimento(db).value_or(0);
        const QList<QVariantList> righe = scarico.con(n);
        QList<QVariantList> articoli, evase;
        for (int i = 0; i < Righe; ++i) {
            articoli << QVariantList{codiceArticoloBench(1 + i)};
            evase << QVariantList{i};
        }
        pro->bindValue(0, RigheJson(db, {QStringLiteral("Codice Articolo")}, articoli));
        eva->bindValue(0, RigheJson(db, {QStringLiteral("Numero Riga")}, evase));
        CopiaPostgres copia(db, QStringLiteral("Movimenti Magazzino"), scarico.colonne);
        for (const QVariantList &r : righe) {
            for (const QVariant &v : r)
                copia.valore(v);
            copia.fineRiga();
        }
        if (!copia.chiudi()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.ultimoErrore().descrizione));
            return saltaGiro(state, "raw copy failed");
        }
        if (!pro->exec() || !eva->exec())
            return scritturaGrezzaFallita(state, {pro.get(), eva.get()});
        if (!tr.commit())
            return saltaGiro(state, "raw commit failed");
        return true;
    });
}

// The same writes by hand: the program's 800 ledger rows inserted through one prepared statement,
// the progressive of each item raised and lowered, 400 fulfilled quantities raised, in one
// transaction.
void BM_ScaricoGrezzo400(benchmark::State &state)
{
    AziendaBench *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    if (db.motore() != MotoreDb::Sqlite) {
        if (const auto ms = scaricoGrezzoInBlocco(state, db))
            g_misure.registra(state, "ms_grezzo", *ms);
        return;
    }
    const RigheDelloScarico scarico(righeDelloScarico(state, db));
    if (scarico.valori.isEmpty())
        return;
    const auto ms = medianaGiri(state, Giri, [&](QElapsedTimer &) {
        TransazioneAzienda tr(db);
        const qint32 n = GetNuovoNumeroMovimento(db).value_or(0);
        auto ins = preparaInserimentoGrezzo(db, QStringLiteral("Movimenti Magazzino"), scarico.modello);
        auto pro = preparaGrezza(db,
                                 QStringLiteral("UPDATE \"Contabile Articoli\" SET \"Quantità Impegnato\" = "
                                                "\"Quantità Impegnato\" - 1, \"Quantità Scarichi\" = "
                                                "COALESCE(\"Quantità Scarichi\", 0) + 1 WHERE \"Deposito\" = '000001' "
                                                "AND \"Codice Articolo\" = ? AND \"Lotto\" = ''"));
        auto eva = preparaGrezza(db,
                                 QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = "
                                                "COALESCE(\"Quantità Evasa\", 0) + 1 WHERE \"Numero Movimento\" = 1 "
                                                "AND \"Numero Riga\" = ?"));
        const QList<QVariantList> righe = scarico.con(n);
        for (qsizetype k = 0; k < righe.size(); ++k) {
            for (qsizetype c = 0; c < righe.at(k).size(); ++c)
                ins->bindValue(int(c), righe.at(k).at(c));
            if (!ins->exec())
                return saltaGiro(state, "raw insert failed");
        }
        for (int i = 0; i < Righe; ++i) {
            pro->addBindValue(codiceArticoloBench(1 + i));
            eva->addBindValue(i);
            if (!pro->exec() || !eva->exec())
                return saltaGiro(state, "raw update failed");
        }
        if (!tr.commit())
            return saltaGiro(state, "raw commit failed");
        return true;
    });
    if (ms)
        g_misure.registra(state, "ms_grezzo", *ms);
}

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (!g_misure.misurata(m, "ms_scarico") || g_misure.valore(m, "ms_grezzo") <= 0)
            continue;
        std::printf("%s: 400-row unload %.1f ms (%.0f statements, client CPU %.1f ms), raw %.1f ms, ratio %.2f\n",
                    nomeMotore(m),
                    g_misure.valore(m, "ms_scarico"),
                    g_misure.valore(m, "istruzioni"),
                    g_misure.valore(m, "cpu_scarico"),
                    g_misure.valore(m, "ms_grezzo"),
                    g_misure.valore(m, "ms_scarico") / g_misure.valore(m, "ms_grezzo"));
    }
    stampaMotoriAffiancati(g_misure, "ms_scarico", "400-row commitment unload");
}

} // namespace

BENCHMARK(BM_ScaricoImpegno400)->Apply([](benchmark::internal::Benchmark *b) { suEntrambiIMotoriATreMisure(b, Righe); });
BENCHMARK(BM_ScaricoGrezzo400)->Apply(suEntrambiIMotori);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
