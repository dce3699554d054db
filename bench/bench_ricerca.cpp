// How fast a lookup window opens on a large archive: from the F4 call until the grid has
// painted its first rows, on a company of 200,000 items (SQLite). And the first page of a
// contains-search on 200,000 and 1,000,000 items, as the lookup reads it, by its whole statement
// through the trigram index, and by the pattern alone as before the index, on both engines; the
// first page with no filter; the disk the search structures take on PostgreSQL, the time to
// build the ordered index on an existing company and to write one item.
#include "AziendaBench.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IndiciTrigrammi.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/db/Query.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/clsRicerca.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int Articoli = 200000;
// One item in this many has the rare word in its description.
constexpr int OgniRaro = 20000;

// Stops the clock at the grid's first paint with rows, then closes the window.
class Cronometro final : public QObject
{
public:
    QElapsedTimer orologio;
    qint64 ns = -1;
    int righe = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && ns < 0) {
            auto *griglia = qobject_cast<QTableView *>(o->parent());
            if (griglia && griglia->objectName() == QLatin1String("vsGriglia") && o == griglia->viewport()) {
                ns = orologio.nsecsElapsed();
                righe = griglia->model()->rowCount();
                QMetaObject::invokeMethod(griglia->window(), "reject", Qt::QueuedConnection);
            }
        }
        return false;
    }
};

// The item search's ordered trigram index.
const IndiceTrigrammi *indiceRicerca()
{
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(QStringLiteral("Anagrafica Articoli")))
        if (!TrigrammiOrdinati::colonna(*i).isEmpty())
            return i;
    qFatal("index");
}

// The company of a benchmark: SQLite, or PostgreSQL on the server CORVELLA_TEST_PG names.
struct Azienda : AziendaBench
{
    bool prepara(MotoreDb motore, int articoli)
    {
        if (!crea(motore, QStringLiteral("bench_ricerca_%1").arg(articoli)))
            return false;
        if (motore == MotoreDb::Sqlite)
            cartella->setAutoRemove(qEnvironmentVariableIsEmpty("CORVELLA_BENCH_TIENI"));
        const QStringList nomi{QStringLiteral("Vite"),
                               QStringLiteral("Bullone"),
                               QStringLiteral("Dado"),
                               QStringLiteral("Rondella"),
                               QStringLiteral("Tassello"),
                               QStringLiteral("Chiodo"),
                               QStringLiteral("Staffa"),
                               QStringLiteral("Cerniera")};
        const QStringList finiture{QStringLiteral("zincato"),
                                   QStringLiteral("inox"),
                                   QStringLiteral("ottone"),
                                   QStringLiteral("brunito")};
        QRandomGenerator caso(42);
        // PostgreSQL: the ordered search index filled once after the load, as a company of an
        // older layout gets it, rather than row by row through its trigger.
        const IndiceTrigrammi *ordinato = motore == MotoreDb::Postgres ? indiceRicerca() : nullptr;
        const QString sospeso = ordinato ? TrigrammiOrdinati::nomePosti(*ordinato) + QStringLiteral("_ins") : QString();
        const QString art = q(QStringLiteral("Anagrafica Articoli"));
        if (ordinato)
            (void) db->esegui(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER %2").arg(art, q(sospeso)));
        bool ok = riempi(
            *db,
            QStringLiteral("Anagrafica Articoli"),
            {QStringLiteral("Codice Articolo"),
             QStringLiteral("Descrizione Articolo"),
             QStringLiteral("Descrizione Articolo 2"),
             QStringLiteral("Codice Gruppo"),
             QStringLiteral("Obsoleto")},
            articoli,
            [&](int i) {
                QVariantList r;
                r << QStringLiteral("A%1").arg(i, 8, 10, QLatin1Char('0'));
                r << nomi.at(caso.bounded(nomi.size()))
                         + QStringLiteral(" M%1 x %2").arg(caso.bounded(3, 30)).arg(caso.bounded(10, 200))
                         + (i % OgniRaro == 7 ? QStringLiteral(" filettatura speciale") : QString());
                r << finiture.at(caso.bounded(finiture.size()));
                r << QString::number(caso.bounded(1, 20));
                r << (i % 50 == 0 ? 1 : 0);
                return r;
            },
            0);
        if (ordinato) {
            (void) db->esegui(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(art, q(sospeso)));
            ok = ok && db->eseguiTutti(db->dialetto().riempiTrigrammi(*ordinato));
        }
        if (ok) {
            analizza();
            // A settled archive, as the server's own vacuum leaves it after a large load.
            if (motore == MotoreDb::Postgres)
                (void) db->esegui(QStringLiteral("VACUUM"));
        }
        return ok;
    }
};

std::map<std::pair<int, int>, std::unique_ptr<Azienda>> &aziende()
{
    static std::map<std::pair<int, int>, std::unique_ptr<Azienda>> a;
    return a;
}

// The company of that size on that engine, made once; nullptr when the engine is not at hand.
Azienda *azienda(int articoli = Articoli, MotoreDb motore = MotoreDb::Sqlite)
{
    auto &a = aziende()[{int(motore), articoli}];
    if (!a) {
        a = std::make_unique<Azienda>();
        a->pronta = a->prepara(motore, articoli);
    }
    return a->pronta ? a.get() : nullptr;
}

// The company for a bench, or nullptr with the bench marked skipped when its engine is not at hand.
Azienda *aziendaOSalta(benchmark::State &state, int articoli, MotoreDb motore)
{
    Azienda *a = azienda(articoli, motore);
    if (!a)
        state.SkipWithError("no database for this engine (PostgreSQL needs CORVELLA_TEST_PG)");
    return a;
}

Azienda &aziendaSqlite()
{
    Azienda *a = azienda();
    if (!a)
        qFatal("SQLite company");
    return *a;
}

void apertura(benchmark::State &state, const QString &testo)
{
    Azienda &a = aziendaSqlite();
    clsRicerca ricerca;
    Cronometro crono;
    qApp->installEventFilter(&crono);
    // The program keeps one lookup object and its connection: open it once, outside the clock.
    crono.orologio.start();
    (void) ricerca.F4Articoli(testo, a.parametri);
    int righe = 0;
    for (auto _ : state) {
        crono.ns = -1;
        crono.orologio.start();
        (void) ricerca.F4Articoli(testo, a.parametri);
        state.SetIterationTime(double(crono.ns) / 1e9);
        righe = crono.righe;
    }
    qApp->removeEventFilter(&crono);
    state.counters["righe_mostrate"] = righe;
}

// Contains-search of a common word: about one item in eight, sorted by description.
void BM_F4Articoli_ParolaComune(benchmark::State &s)
{
    apertura(s, QStringLiteral("%vite"));
}
// Everything: the whole archive by description.
void BM_F4Articoli_Tutti(benchmark::State &s)
{
    apertura(s, QStringLiteral("%"));
}
// A text no item has: the whole archive is read to find nothing.
void BM_F4Articoli_NessunRisultato(benchmark::State &s)
{
    apertura(s, QStringLiteral("%introvabile"));
}
// A rare text with a quote and a percent sign typed in.
void BM_F4Articoli_ApostrofoPercento(benchmark::State &s)
{
    apertura(s, QStringLiteral("%l'80%"));
}

// The first page alone, without the window.
void BM_PrimaPagina_ParolaComune(benchmark::State &state)
{
    ArchivioRicerca archivio;
    if (!archivio.apri(aziendaSqlite().parametri))
        qFatal("open");
    FiltriArticoli f;
    f.Contiene = QStringLiteral("vite");
    const auto d = Ricerche::articoli(f, {});
    for (auto _ : state) {
        ModelloRicerca m(archivio);
        benchmark::DoNotOptimize(m.esegui(d.istruzione));
    }
}
BENCHMARK(BM_PrimaPagina_ParolaComune)->Unit(benchmark::kMillisecond)->Iterations(20);

// Common, rare, none, and common words that together are rare.
const char *const Parole[] = {"vite", "speciale", "introvabile", "vite m29 x 19"};

// The item lookup's contains-search as it was before the trigram index: the pattern alone.
IstruzioneRicerca senzaIndice(const QString &parola)
{
    const QString art = QStringLiteral("Anagrafica Articoli");
    IstruzioneRicerca i;
    for (const char *c : {"Codice Articolo", "Descrizione Articolo", "Descrizione Articolo 2", "Obsoleto"})
        i.colonna(art, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(art));
    i.condizione(IstruzioneRicerca::like(QStringLiteral("(%1 || %2 || %3)")
                                             .arg(qc(art, QStringLiteral("Codice Articolo")),
                                                  qc(art, QStringLiteral("Descrizione Articolo")),
                                                  qc(art, QStringLiteral("Descrizione Articolo 2"))),
                                         false),
                 {IstruzioneRicerca::modello(parola, true, true)});
    i.condizione(qc(art, QStringLiteral("Obsoleto")) + QStringLiteral(" = 0"));
    i.ordina(qc(art, QStringLiteral("Descrizione Articolo")));
    return i;
}

// The lookup's whole statement, first page, without reading it from the ordered index first.
int primaPaginaIntera(ArchivioRicerca &archivio, const IstruzioneRicerca &istr)
{
    Query q(archivio.database());
    if (!q.prepara(istr.sqlPagina({}, &archivio.database().dialetto())))
        qFatal("prepare");
    for (const QVariant &v : istr.valori())
        q.aggiungi(v);
    q.aggiungi(ModelloRicerca::PrimaPagina).aggiungi(0);
    if (!q.esegui())
        qFatal("search");
    int righe = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.valore(0));
        ++righe;
    }
    return righe;
}

// args: thousands of items; the word (0 common, 1 rare, 2 none, 3 rare of common); how (0 the pattern alone, 1
// the lookup as it reads its first page, 2 the lookup's whole statement through the trigram
// index); the engine (0 SQLite, 1 PostgreSQL).
void BM_PrimaPaginaContiene(benchmark::State &state)
{
    const int articoli = int(state.range(0)) * 1000;
    const QString parola = QString::fromUtf8(Parole[state.range(1)]);
    Azienda *a = aziendaOSalta(state, articoli, MotoreDb(state.range(3)));
    if (!a)
        return;
    ArchivioRicerca archivio;
    if (!archivio.apri(a->parametri))
        qFatal("open");
    FiltriArticoli f;
    f.Contiene = parola;
    const IstruzioneRicerca istr = state.range(2) ? Ricerche::articoli(f, {}).istruzione : senzaIndice(parola);
    int righe = 0;
    for (auto _ : state) {
        if (state.range(2) == 2) {
            righe = primaPaginaIntera(archivio, istr);
            continue;
        }
        ModelloRicerca m(archivio);
        if (!m.esegui(istr))
            qFatal("search");
        righe = m.rowCount();
    }
    state.counters["righe_prima_pagina"] = righe;
}
BENCHMARK(BM_PrimaPaginaContiene)
    ->ArgNames({"migliaia", "parola", "indice", "motore"})
    ->ArgsProduct({{200, 1000}, {0, 1, 2, 3}, {0, 1, 2}, {int(MotoreDb::Sqlite), int(MotoreDb::Postgres)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The first page of the lookup's contains-search sorted from the grid's header by another
// column (1 the code, 3 the second description); args: thousands, the word as above, the
// column, the engine.
void BM_PrimaPaginaAltroOrdine(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb(state.range(3)));
    if (!a)
        return;
    ArchivioRicerca archivio;
    if (!archivio.apri(a->parametri))
        qFatal("open");
    FiltriArticoli f;
    f.Contiene = QString::fromUtf8(Parole[state.range(1)]);
    const IstruzioneRicerca istr = Ricerche::articoli(f, {}).istruzione;
    const QString ordine = QString::number(state.range(2));
    int righe = 0;
    for (auto _ : state) {
        QList<QVariantList> lette;
        if (!archivio.pagina(istr, ordine, 0, ModelloRicerca::PrimaPagina, lette))
            qFatal("search");
        righe = int(lette.size());
    }
    state.counters["righe_prima_pagina"] = righe;
}
BENCHMARK(BM_PrimaPaginaAltroOrdine)
    ->ArgNames({"migliaia", "parola", "colonna", "motore"})
    ->ArgsProduct({{200, 1000}, {0, 1, 2, 3}, {1, 3}, {int(MotoreDb::Sqlite), int(MotoreDb::Postgres)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The first page of the item lookup with no filter (everything, by description), as the lookup
// reads it; args: thousands of items, the engine.
void BM_PrimaPaginaTutti(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb(state.range(1)));
    if (!a)
        return;
    ArchivioRicerca archivio;
    if (!archivio.apri(a->parametri))
        qFatal("open");
    const IstruzioneRicerca istr = Ricerche::articoli(FiltriArticoli{}, {}).istruzione;
    int righe = 0;
    for (auto _ : state) {
        ModelloRicerca m(archivio);
        if (!m.esegui(istr))
            qFatal("search");
        righe = m.rowCount();
    }
    state.counters["righe_prima_pagina"] = righe;
}
BENCHMARK(BM_PrimaPaginaTutti)
    ->ArgNames({"migliaia", "motore"})
    ->ArgsProduct({{200, 1000}, {int(MotoreDb::Sqlite), int(MotoreDb::Postgres)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// PostgreSQL: the disk the item table takes beside the disk of its search structures (the
// trigram indexes and the tables of postings with their keys), in megabytes, in all and part by
// part (a table with its own indexes); apart, the ordered search's own tables (pieces, places,
// out-of-order blocks) with their ratio to the item table, and the GIN trigram indexes.
void BM_DimensioniRicerca(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb::Postgres);
    if (!a)
        return;
    const QString prefisso = QStringLiteral("anagrafica articoli__trigrammi_");
    double articoli = 0, ricerca = 0, ordinata = 0, gin = 0;
    std::map<std::string, double> parti;
    for (auto _ : state) {
        Query t(*a->db);
        if (!t.esegui(QStringLiteral("SELECT pg_table_size(CAST('\"anagrafica articoli\"' AS regclass))"), {})
            || !t.next())
            qFatal("sizes");
        articoli = t.valore(0).toDouble() / 1e6;
        Query q(*a->db);
        if (!q.esegui(QStringLiteral(
                          "SELECT c.relname, CASE WHEN c.relkind = 'r' THEN pg_total_relation_size(c.oid) "
                          "ELSE pg_relation_size(c.oid) END, c.relkind = 'r', m.amname = 'gin' FROM pg_class "
                          "AS c LEFT JOIN pg_am AS m ON m.oid = c.relam LEFT JOIN pg_index AS i ON i.indexrelid = "
                          "c.oid WHERE lower(c.relname) LIKE ? ESCAPE '!' AND (c.relkind = 'r' OR (c.relkind "
                          "= 'i' AND i.indrelid = CAST('\"anagrafica articoli\"' AS regclass)))"),
                      {QString(prefisso).replace(QLatin1Char('_'), QStringLiteral("!_")) + QLatin1Char('%')}))
            qFatal("sizes");
        ricerca = ordinata = gin = 0;
        parti.clear();
        while (q.next()) {
            const double mb = q.valore(1).toDouble() / 1e6;
            ricerca += mb;
            if (q.valore(2).toBool())
                ordinata += mb;
            else if (q.valore(3).toBool())
                gin += mb;
            parti[q.valore(0).toString().mid(prefisso.size()).toStdString() + "_mb"] = mb;
        }
    }
    state.counters["tabella_articoli_mb"] = articoli;
    state.counters["strutture_ricerca_mb"] = ricerca;
    state.counters["rapporto"] = articoli > 0 ? ricerca / articoli : 0;
    state.counters["ordinata_mb"] = ordinata;
    state.counters["ordinata_rapporto"] = articoli > 0 ? ordinata / articoli : 0;
    state.counters["gin_mb"] = gin;
    for (const auto &[nome, mb] : parti)
        state.counters[nome] = mb;
}
BENCHMARK(BM_DimensioniRicerca)->ArgName("migliaia")->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// PostgreSQL: one item written as the item window saves it, each statement its own transaction
// (the search index's triggers run in it): added, its description changed, removed; args:
// thousands of items. Milliseconds per write.
void BM_ScritturaArticolo(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb::Postgres);
    if (!a)
        return;
    const QString art = QStringLiteral("Anagrafica Articoli");
    QElapsedTimer t;
    qint64 aggiunta = 0, modifica = 0, tolta = 0;
    int volte = 0;
    for (auto _ : state) {
        const QString codice = QStringLiteral("Z%1").arg(volte++, 8, 10, QLatin1Char('0'));
        t.start();
        if (!a->db->esegui(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                               .arg(q(art),
                                    q(QStringLiteral("Codice Articolo")),
                                    q(QStringLiteral("Descrizione Articolo")),
                                    q(QStringLiteral("Descrizione Articolo 2"))),
                           {codice, QStringLiteral("Vite M12 x 80 filettatura corta"), QStringLiteral("zincato")}))
            qFatal("insert");
        aggiunta += t.nsecsElapsed();
        t.start();
        if (!a->db->esegui(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(q(art),
                                    q(QStringLiteral("Descrizione Articolo")),
                                    q(QStringLiteral("Codice Articolo"))),
                           {QStringLiteral("Bullone M12 x 80 testa esagonale"), codice}))
            qFatal("update");
        modifica += t.nsecsElapsed();
        t.start();
        if (!a->db->esegui(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                               .arg(q(art), q(QStringLiteral("Codice Articolo"))),
                           {codice}))
            qFatal("delete");
        tolta += t.nsecsElapsed();
    }
    state.counters["aggiunta_ms"] = double(aggiunta) / 1e6 / volte;
    state.counters["modifica_ms"] = double(modifica) / 1e6 / volte;
    state.counters["tolta_ms"] = double(tolta) / 1e6 / volte;
}
BENCHMARK(BM_ScritturaArticolo)->ArgName("migliaia")->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(50);

// PostgreSQL: 200 items added in one statement (as a load does) and removed again in one,
// through the search index's triggers; args: thousands of items. Milliseconds per 200 items.
void BM_ScritturaArticoliInBlocco(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb::Postgres);
    if (!a)
        return;
    constexpr int Blocco = 200;
    const QString art = QStringLiteral("Anagrafica Articoli");
    QElapsedTimer t;
    qint64 aggiunta = 0, tolta = 0;
    int volte = 0;
    for (auto _ : state) {
        const int da = (++volte) * Blocco;
        t.start();
        if (!riempi(
                *a->db,
                art,
                {QStringLiteral("Codice Articolo"),
                 QStringLiteral("Descrizione Articolo"),
                 QStringLiteral("Descrizione Articolo 2")},
                Blocco,
                [](int i) {
                    return QVariantList{QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0')),
                                        QStringLiteral("Staffa M%1 x %2 rinforzata").arg(i % 27 + 3).arg(i % 190 + 10),
                                        QStringLiteral("inox")};
                },
                da))
            qFatal("insert");
        aggiunta += t.nsecsElapsed();
        t.start();
        if (!a->db->esegui(
                QStringLiteral("DELETE FROM %1 WHERE %2 LIKE 'B%'").arg(q(art), q(QStringLiteral("Codice Articolo")))))
            qFatal("delete");
        tolta += t.nsecsElapsed();
    }
    state.counters["aggiunta_ms"] = double(aggiunta) / 1e6 / volte;
    state.counters["tolta_ms"] = double(tolta) / 1e6 / volte;
}
BENCHMARK(BM_ScritturaArticoliInBlocco)->ArgName("migliaia")->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

// PostgreSQL: the ordered search index built anew on an existing company (its tables, triggers
// and filling from the items), as opening a company of an older layout does; args: thousands.
void BM_CostruzioneIndiceRicerca(benchmark::State &state)
{
    Azienda *a = aziendaOSalta(state, int(state.range(0)) * 1000, MotoreDb::Postgres);
    if (!a)
        return;
    const IndiceTrigrammi *indice = indiceRicerca();
    const DialettoSql &d = a->db->dialetto();
    for (auto _ : state)
        if (!a->db->eseguiTutti(d.ddlTrigrammi(*indice)) || !a->db->eseguiTutti(d.riempiTrigrammi(*indice)))
            qFatal("index build");
    (void) a->db->esegui(QStringLiteral("VACUUM ANALYZE"));
}
BENCHMARK(BM_CostruzioneIndiceRicerca)->ArgName("migliaia")->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_F4Articoli_ParolaComune)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_F4Articoli_Tutti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_F4Articoli_NessunRisultato)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_F4Articoli_ApostrofoPercento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // CORVELLA_BENCH_TIENI keeps the companies for a look afterwards, the PostgreSQL ones too.
    if (!qEnvironmentVariableIsEmpty("CORVELLA_BENCH_TIENI"))
        std::_Exit(0);
    aziende().clear(); // PostgreSQL databases dropped while the application stands
    return 0;
}
