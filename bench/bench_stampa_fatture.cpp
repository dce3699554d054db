// The invoice print and its posting in bulk: 100 invoices of 20 rows drawn with the standard
// layout into one print object and written as one PDF (pages per second; the registries read for
// all of them at once, as the print run reads them), beside the print engine's raw rate for the
// same pages drawn again operation by operation and the same pages sent to a printer that writes
// a file; 1,000 saved invoices
// posted as the print run posts them (instalments and commissions; a quarter, half and all of
// them, statements per invoice counted), beside the raw inserts of the same rows: prepared
// statements on SQLite, one statement per table and invoice on PostgreSQL.
// SQLite always; PostgreSQL when CORVELLA_TEST_PG names a server.
#include "AziendaBench.h"
#include "StampaBench.h"

#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/DocumentoVendita.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/StampaFatturaStandard.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "printing/ui/StampaSuStampante.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FatturePdf = 100;
constexpr int RigheFattura = 20;
constexpr int FattureRegistrate = 1000;
constexpr int BloccoSalvate = 50; // as the print run loads them

struct Azienda : AziendaBench
{
    QList<qint64> numeri; // the saved invoices, unprinted
};

std::unique_ptr<Azienda> g_aziende[2];
MisureBench g_valori;
double g_pagineGrezze = 0; // pages per second of the print engine alone
DocumentoStampa g_modello; // the invoices' pages as the last print drew them

RigaDocumento riga(int i)
{
    RigaDocumento r;
    r.articolo = codiceArticoloBench(1 + i % 20);
    r.descrizione = QStringLiteral("Articolo ") + r.articolo + QStringLiteral(" con una descrizione di prova");
    r.unitaMisura = QStringLiteral("PZ");
    r.quantita = 1 + i % 7;
    r.prezzo = Valuta::daDouble(1.25 + i % 97);
    r.codiceIva = QStringLiteral("022");
    r.provvigione = 5;
    return r;
}

std::unique_ptr<DocumentoVendita> fattura(DatabaseAzienda &db, int righe)
{
    auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("FATTURA"), 7);
    d->azzera();
    (void) d->applicaCausale(QStringLiteral("001"));
    (void) d->applicaControparte(QStringLiteral("000012"));
    auto &t = d->testata();
    t.data = QDate(2026, 3, 1);
    t.codicePagamento = QStringLiteral("RB3");
    t.agente = QStringLiteral("AG1");
    for (int i = 0; i < righe; ++i)
        (void) d->inserisciRiga(riga(i));
    (void) d->calcolaTotali();
    (void) d->carica(0, QString());
    return d;
}

Azienda *prepara(MotoreDb motore)
{
    return aziendaUnaVolta(g_aziende[int(motore)], motore, QStringLiteral("corvella_bench_stampa_fatture"), [](Azienda &a) {
        impostaSessioneDocumenti();
        DatabaseAzienda &db = *a.db;
        const bool ok = preparaAziendaStampe(db, 20)
                        && eseguiSql(db, QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Gestione provvigioni\" = 1"))
                        && eseguiSql(db,
                                     QStringLiteral(
                                         "INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\", "
                                         "\"Tipo Pagamento\", \"Numero Rate\", \"Numero Giorni Inizio Scadenza\", "
                                         "\"Numero Giorni Inizio Scadenza 2\", \"Numero Giorni Inizio Scadenza 3\", "
                                         "\"Flag Inizio Scadenza\", \"Flag prima rata\", \"Flag calcolo provvigioni\") "
                                         "VALUES ('RB3', 'Ri.Ba. 30/60/90', 'RB', 3, 30, 60, 90, 'DF', 'NO', 'DS')"));
        if (!ok)
            return false;
        for (int i = 0; i < FattureRegistrate; ++i) {
            auto d = fattura(db, 3);
            if (!d->salva())
                return false;
            a.numeri << d->testata().numero;
        }
        return true;
    });
}

// 100 invoices of 20 rows drawn into one print object and written as one PDF.
void BM_StampaCentoFatturePdf(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    std::vector<std::unique_ptr<DocumentoVendita>> fatture;
    for (int i = 0; i < FatturePdf; ++i)
        fatture.push_back(fattura(db, RigheFattura));
    const QString pdf = a->cartella->filePath(QStringLiteral("fatture.pdf"));
    int pagine = 0;
    double ms = 0, disegno = 0;
    quint64 istruzioni = 0;
    const auto stampa = [&] {
        CorsaStampaBench c(db);
        // As the print run does: the registries read for all the invoices at once.
        precaricaLetture(db, fatture);
        for (int i = 0; i < FatturePdf; ++i) {
            if (i > 0)
                c.v.NewPage();
            (void) StampaFatturaStandard(db, fatture[i]->documento(), fatture[i]->totali(), c.v);
        }
        pagine = c.v.Pages();
        disegno = c.ms();
        if (!RendererStampa::scriviPdf(c.v.OggettoPrinter.documento(), pdf))
            return false;
        ms = c.ms();
        istruzioni = c.istruzioni();
        g_modello = c.v.OggettoPrinter.documento();
        return true;
    };
    // A print before the timed one, on either engine: the process's first print loads the
    // fonts, which fell on whichever engine ran first and never on the floor.
    if (!stampa())
        return state.SkipWithError("PDF not written");
    const double prima = ms;
    for (auto _ : state)
        if (!stampa())
            return state.SkipWithError("PDF not written");
    state.counters["ms_prima"] = prima;
    // Every invoice on its page, each with its rows.
    if (pagine != FatturePdf || testiDisegnati(g_modello) < qsizetype(FatturePdf) * RigheFattura)
        return state.SkipWithError("invoices not drawn whole");
    state.counters["istruzioni/fattura"] = double(istruzioni) / FatturePdf;
    state.counters["ms_disegno"] = disegno;
    state.counters["ms_pdf"] = ms - disegno;
    state.counters["pagine"] = pagine;
    state.counters["pagine/s"] = pagine * 1000.0 / ms;
    g_valori.metti(state, "pagine/s", pagine * 1000.0 / ms);
}
BENCHMARK(BM_StampaCentoFatturePdf)->Apply(suEntrambiIMotori);

// The print run's own path: 100 saved invoices (three rows each) loaded a block of 50 at a time
// with the registries their print reads, drawn and written as one PDF; statements an invoice,
// the loads included.
void BM_StampaFattureSalvatePdf(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const QString pdf = a->cartella->filePath(QStringLiteral("salvate.pdf"));
    int pagine = 0;
    double ms = 0;
    quint64 istruzioni = 0;
    for (auto _ : state) {
        CorsaStampaBench c(db);
        bool prima = true;
        for (int blocco = 0; blocco < FatturePdf; blocco += BloccoSalvate) {
            QList<std::pair<qint64, QString>> numeri;
            for (const qint64 n : a->numeri.mid(blocco, BloccoSalvate))
                numeri.append({n, QString()});
            const auto fatture = CaricaDocumentiDaStampare(db, QStringLiteral("FATTURA"), numeri);
            for (const auto &f : fatture) {
                if (!f)
                    return state.SkipWithError("invoice not loaded");
                if (!prima)
                    c.v.NewPage();
                prima = false;
                (void) StampaFatturaStandard(db, f->documento(), f->totali(), c.v);
            }
        }
        pagine = c.v.Pages();
        if (!RendererStampa::scriviPdf(c.v.OggettoPrinter.documento(), pdf))
            return state.SkipWithError("PDF not written");
        ms = c.ms();
        istruzioni = c.istruzioni();
    }
    if (pagine != FatturePdf)
        return state.SkipWithError("invoices not drawn whole");
    state.counters["istruzioni/fattura"] = double(istruzioni) / FatturePdf;
    state.counters["pagine/s"] = pagine * 1000.0 / ms;
    g_valori.metti(state, "salvate pagine/s", pagine * 1000.0 / ms);
    g_valori.metti(state, "salvate istruzioni", double(istruzioni) / FatturePdf);
}
BENCHMARK(BM_StampaFattureSalvatePdf)->Apply(suEntrambiIMotori);

// The print engine alone: the invoices' own pages drawn again operation by operation, one PDF.
void BM_StampaPagineGrezzePdf(benchmark::State &state)
{
    if (g_modello.vuoto())
        return state.SkipWithError("run BM_StampaCentoFatturePdf first: no invoice pages");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grezzo.pdf"));
    double ms = 0;
    for (auto _ : state) {
        ms = stampaGrezzaPdf(g_modello, pdf);
        if (ms < 0)
            return state.SkipWithError("PDF not written");
    }
    state.counters["pagine/s"] = g_modello.numeroPagine() * 1000.0 / ms;
    g_pagineGrezze = g_modello.numeroPagine() * 1000.0 / ms;
}
BENCHMARK(BM_StampaPagineGrezzePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same pages sent to a printer: the system's print path, here a printer writing to a file.
void BM_StampaPagineSuStampante(benchmark::State &state)
{
    if (g_modello.vuoto())
        return state.SkipWithError("run BM_StampaCentoFatturePdf first: no invoice pages");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stampante.pdf"));
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!StampaSuStampante(g_modello, QString(), 1, g_modello.numeroPagine(), 1, {}, file))
            return state.SkipWithError("pages not printed");
        ms = t.nsecsElapsed() / 1e6;
    }
    state.counters["pagine/s"] = g_modello.numeroPagine() * 1000.0 / ms;
}
BENCHMARK(BM_StampaPagineSuStampante)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

bool azzeraRegistrazioni(DatabaseAzienda &db)
{
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Scadenziario\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Provvigioni Righe\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Provvigioni Testate\""))
           && eseguiSql(db, QStringLiteral("DELETE FROM \"Progressivi Scadenze\""))
           && eseguiSql(db, QStringLiteral("UPDATE \"Fatture\" SET \"Stampata\" = '0'"));
}

// What is wrong with the posting of `fatture` (empty when nothing): each invoice on "RB3" has its
// three instalments, at one, two and three months, summing to its amount to pay, under numbers
// of their own and the register counter at the last; three commission rows of its agent summing
// to its header's 5 % of the taxable, each on its instalment's date and number; the posted
// invoices, and only those, marked printed.
QString registrazioniSbagliate(DatabaseAzienda &db,
                               const std::vector<std::unique_ptr<DocumentoVendita>> &fatture,
                               const QList<qint64> &tutte)
{
    QHash<qint64, const DocumentoVendita *> perNumero;
    for (const auto &d : fatture)
        perNumero.insert(d->testata().numero, d.get());
    const auto leggi = [&db](QSqlQuery &q, const char *sql) {
        return q.exec(db.dialetto().sql(QString::fromUtf8(sql)));
    };
    QSqlQuery q(db.connessione());
    if (!leggi(q,
               "SELECT \"Numero Documento\", COUNT(*), COUNT(DISTINCT \"Numero Progressivo\"), SUM(\"Importo "
               "Scadenza\"), MIN(\"Data Scadenza\"), MAX(\"Data Scadenza\"), COUNT(DISTINCT \"Data Scadenza\"), "
               "MIN(\"Tipo di Effetto\"), MAX(\"Numero Progressivo\") FROM \"Scadenziario\" GROUP BY \"Numero "
               "Documento\""))
        return QStringLiteral("register not read");
    int contate = 0;
    qint64 ultimo = 0;
    while (q.next()) {
        const DocumentoVendita *d = perNumero.value(q.value(0).toLongLong());
        ++contate;
        ultimo = std::max(ultimo, q.value(8).toLongLong());
        if (!d || q.value(1).toInt() != 3 || q.value(2).toInt() != 3
            || Valuta::daDb(q.value(3)) != d->totali().totaleDaPagare || q.value(4).toDate() != QDate(2026, 4, 1)
            || q.value(5).toDate() != QDate(2026, 6, 1) || q.value(6).toInt() != 3
            || q.value(7).toString().trimmed() != QLatin1String("RB"))
            return QStringLiteral("instalments of invoice %1 wrong").arg(q.value(0).toLongLong());
    }
    if (contate != int(fatture.size()))
        return QStringLiteral("%1 invoices in the register, %2 posted").arg(contate).arg(fatture.size());
    if (!leggi(q, "SELECT \"Progressivo\" FROM \"Progressivi Scadenze\"") || !q.next()
        || q.value(0).toLongLong() != ultimo)
        return QStringLiteral("register counter not at its last number %1").arg(ultimo);
    if (!leggi(q,
               "SELECT h.\"Numero Doc\", MIN(h.\"Totale Provvigione\"), COUNT(*), SUM(r.\"Provvigione\"), "
               "SUM(CASE WHEN s.\"Numero Documento\" = h.\"Numero Doc\" AND s.\"Data Scadenza\" = r.\"Data "
               "Scadenza\" THEN 1 ELSE 0 END), COUNT(DISTINCT h.\"Numero Provvigione\"), MIN(h.\"Codice Agente\") "
               "FROM \"Provvigioni Testate\" h JOIN \"Provvigioni Righe\" r ON r.\"Numero Provvigione\" = "
               "h.\"Numero Provvigione\" LEFT JOIN \"Scadenziario\" s ON s.\"Numero Progressivo\" = r.\"Numero "
               "Effetto\" GROUP BY h.\"Numero Doc\""))
        return QStringLiteral("commissions not read");
    contate = 0;
    while (q.next()) {
        const DocumentoVendita *d = perNumero.value(q.value(0).toLongLong());
        ++contate;
        const Valuta totale = Valuta::daDb(q.value(1));
        if (!d || totale != Valuta::daDouble(d->totali().totaleImponibile * 5 / 100) || q.value(2).toInt() != 3
            || Valuta::daDb(q.value(3)) != totale || q.value(4).toInt() != 3 || q.value(5).toInt() != 1
            || q.value(6).toString().trimmed() != QLatin1String("AG1"))
            return QStringLiteral("commissions of invoice %1 wrong").arg(q.value(0).toLongLong());
    }
    if (contate != int(fatture.size()))
        return QStringLiteral("%1 invoices with commissions, %2 posted").arg(contate).arg(fatture.size());
    if (!leggi(q, "SELECT \"Numero\", COALESCE(\"Stampata\", 0) FROM \"Fatture\""))
        return QStringLiteral("marks not read");
    int lette = 0;
    while (q.next()) {
        const qint64 n = q.value(0).toLongLong();
        ++lette;
        if ((q.value(1).toInt() != 0) != perNumero.contains(n))
            return QStringLiteral("invoice %1 marked %2").arg(n).arg(q.value(1).toInt());
    }
    return lette == tutte.size() ? QString()
                                 : QStringLiteral("%1 invoices read, %2 saved").arg(lette).arg(tutte.size());
}

// The first `quante` saved invoices posted as the print run posts them once delivered, each in
// its transaction: three instalments and three commission rows each.
void BM_RegistraMilleFatture(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    const int quante = int(state.range(1));
    if (!azzeraRegistrazioni(db))
        return state.SkipWithError("register not emptied");
    std::vector<std::unique_ptr<DocumentoVendita>> fatture;
    for (const qint64 n : a->numeri.mid(0, quante)) {
        // With the company's parameters, as the window holds them: commissions are posted.
        auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("FATTURA"), 7);
        d->caricaParametri();
        if (d->carica(n, QString()) != DocumentoVendita::EsitoCaricamento::Caricato)
            return state.SkipWithError("invoice not loaded");
        fatture.push_back(std::move(d));
    }
    QList<const DocumentoVendita *> corsa;
    for (const auto &d : fatture)
        corsa << d.get();
    double ms = 0;
    quint64 istruzioni = 0;
    for (auto _ : state) {
        const quint64 prima = IstruzioniEseguite();
        QElapsedTimer t;
        t.start();
        for (const EsitoRegistrazione &e : AggiornaScadenziario(db, corsa))
            if (!e.registrata)
                return state.SkipWithError("invoice not posted");
        ms = t.nsecsElapsed() / 1e6;
        istruzioni = IstruzioniEseguite() - prima;
    }
    // Every invoice posted whole and right: its instalments, its commission rows and its mark.
    const QString errore = registrazioniSbagliate(db, fatture, a->numeri);
    if (!errore.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(errore));
        return state.SkipWithError("the posted rows are not the invoices' instalments, commissions and marks");
    }
    state.counters["istruzioni/fattura"] = double(istruzioni) / quante;
    state.counters["ms_per_fattura"] = ms / quante;
    if (quante == FattureRegistrate) {
        g_valori.metti(state, "registra", ms);
        g_valori.metti(state, "istruzioni", double(istruzioni) / quante);
    }
}
BENCHMARK(BM_RegistraMilleFatture)->Apply([](benchmark::internal::Benchmark *b) {
    suEntrambiIMotoriATreMisure(b, FattureRegistrate);
});

// The same rows inserted by hand: what the posting wrote, read back, then written again under
// new numbers, one transaction per invoice: through prepared statements a row at a time on
// SQLite, each table's rows of the invoice in one statement on PostgreSQL.
void BM_InserimentiGrezziMilleFatture(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, prepara);
    if (!a)
        return;
    DatabaseAzienda &db = *a->db;
    QList<QSqlRecord> scadenze, testate, righe;
    const auto leggi = [&db](const QString &tabella, QList<QSqlRecord> &out) {
        auto q = preparaGrezza(db, QStringLiteral("SELECT * FROM \"%1\"").arg(tabella));
        if (!q->exec())
            return false;
        while (q->next())
            out << q->record();
        return true;
    };
    if (!leggi(QStringLiteral("Scadenziario"), scadenze) || !leggi(QStringLiteral("Provvigioni Testate"), testate)
        || !leggi(QStringLiteral("Provvigioni Righe"), righe) || scadenze.isEmpty())
        return state.SkipWithError("run BM_RegistraMilleFatture first: no posted rows");
    // Commission rows are copied when the posting wrote some.
    const bool provvigioni = !testate.isEmpty() && !righe.isEmpty();
    auto is = preparaInserimentoGrezzo(db, QStringLiteral("Scadenziario"), scadenze.first());
    auto it = provvigioni ? preparaInserimentoGrezzo(db, QStringLiteral("Provvigioni Testate"), testate.first())
                          : nullptr;
    auto ir = provvigioni ? preparaInserimentoGrezzo(db, QStringLiteral("Provvigioni Righe"), righe.first()) : nullptr;
    const int perFattura = int(scadenze.size() / FattureRegistrate);
    const int righePerFattura = provvigioni ? int(righe.size() / FattureRegistrate) : 0;
    const int chiaveS = scadenze.first().indexOf(QStringLiteral("Numero Progressivo"));
    const int chiaveT = provvigioni ? testate.first().indexOf(QStringLiteral("Numero Provvigione")) : 0;
    const int chiaveR = provvigioni ? righe.first().indexOf(QStringLiteral("Numero Provvigione")) : 0;
    const qint64 base = 10'000'000;
    const bool inBlocco = db.motore() != MotoreDb::Sqlite;
    const QStringList colonneS = colonneDi(scadenze.first());
    const QStringList colonneT = provvigioni ? colonneDi(testate.first()) : QStringList();
    const QStringList colonneR = provvigioni ? colonneDi(righe.first()) : QStringList();
    if (inBlocco) {
        is = preparaInserimentoInBlocco(db, QStringLiteral("Scadenziario"), colonneS);
        if (provvigioni) {
            it = preparaInserimentoInBlocco(db, QStringLiteral("Provvigioni Testate"), colonneT);
            ir = preparaInserimentoInBlocco(db, QStringLiteral("Provvigioni Righe"), colonneR);
        }
    }
    // Rows from..from+n-1 of `letti` with the key column renumbered, for one statement.
    const auto blocco = [](const QList<QSqlRecord> &letti, int da, int n, int chiave, const auto &nuovo) {
        QList<QVariantList> out;
        for (int i = da; i < da + n && i < letti.size(); ++i) {
            QVariantList v;
            for (int c = 0; c < letti.at(i).count(); ++c)
                v << (c == chiave ? QVariant(nuovo(i)) : letti.at(i).value(c));
            out << v;
        }
        return out;
    };
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int f = 0; inBlocco && f < FattureRegistrate; ++f) {
            TransazioneAzienda tr(db);
            const bool ok
                = scriviInBlocco(db,
                                 *is,
                                 colonneS,
                                 blocco(scadenze, f * perFattura, perFattura, chiaveS, [&](int i) { return base + i; }))
                  && (!provvigioni
                      || (scriviInBlocco(db,
                                         *it,
                                         colonneT,
                                         blocco(testate, f, 1, chiaveT, [&](int i) { return base + i; }))
                          && scriviInBlocco(db,
                                            *ir,
                                            colonneR,
                                            blocco(righe, f * righePerFattura, righePerFattura, chiaveR, [&](int i) {
                                                return base + qint64(i) / righePerFattura;
                                            }))));
            if (!ok)
                return state.SkipWithError("raw rows not written");
            if (!tr.commit())
                return state.SkipWithError("raw transaction not committed");
        }
        for (int f = 0; !inBlocco && f < FattureRegistrate; ++f) {
            TransazioneAzienda tr(db);
            const auto scrivi = [](QSqlQuery &q, QSqlRecord r, int chiave, qint64 nuovo) {
                r.setValue(chiave, nuovo);
                for (int i = 0; i < r.count(); ++i)
                    q.bindValue(i, r.value(i));
                return q.exec();
            };
            for (int k = 0; k < perFattura; ++k) {
                const int i = f * perFattura + k;
                if (!scrivi(*is, scadenze.at(i), chiaveS, base + i))
                    return state.SkipWithError("raw instalment not written");
            }
            if (provvigioni && f < testate.size() && !scrivi(*it, testate.at(f), chiaveT, base + f))
                return state.SkipWithError("raw commission header not written");
            for (int k = 0; k < righePerFattura; ++k) {
                const int i = f * righePerFattura + k;
                if (!scrivi(*ir, righe.at(i), chiaveR, base + qint64(i) / righePerFattura))
                    return state.SkipWithError("raw commission row not written");
            }
            if (!tr.commit())
                return state.SkipWithError("raw transaction not committed");
        }
        ms = t.nsecsElapsed() / 1e6;
    }
    state.counters["ms_per_fattura"] = ms / FattureRegistrate;
    g_valori.metti(state, "grezzo", ms);
}
BENCHMARK(BM_InserimentiGrezziMilleFatture)->Apply(suEntrambiIMotori);

void stampaRapporti()
{
    for (int m = 0; m < 2; ++m) {
        if (g_valori.misurata(m, "pagine/s") && g_pagineGrezze > 0)
            printf("%s: invoice print %.1f pages/s, print engine alone %.1f pages/s (%.2f)\n",
                   nomeMotore(m),
                   g_valori.valore(m, "pagine/s"),
                   g_pagineGrezze,
                   g_valori.valore(m, "pagine/s") / g_pagineGrezze);
        if (g_valori.misurata(m, "salvate pagine/s"))
            printf("%s: saved invoices loaded %d at a time and printed %.1f pages/s, %.2f statements an invoice\n",
                   nomeMotore(m),
                   BloccoSalvate,
                   g_valori.valore(m, "salvate pagine/s"),
                   g_valori.valore(m, "salvate istruzioni"));
        if (g_valori.misurata(m, "registra") && g_valori.valore(m, "grezzo") > 0)
            printf("%s: posting %d invoices %.0f ms (%.1f statements an invoice), raw inserts of the same rows %.0f "
                   "ms, ratio %.2f\n",
                   nomeMotore(m),
                   FattureRegistrate,
                   g_valori.valore(m, "registra"),
                   g_valori.valore(m, "istruzioni"),
                   g_valori.valore(m, "grezzo"),
                   g_valori.valore(m, "registra") / g_valori.valore(m, "grezzo"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return eseguiBenchmark(argc, argv, [] {
        stampaRapporti();
        lasciaAziende(g_aziende);
    });
}
