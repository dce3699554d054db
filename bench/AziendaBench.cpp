/*
 * Builds a throwaway company database on SQLite or PostgreSQL, fills it with generated rows, and
 * keeps the figures measured on it for a comparison of the two engines. A company is created
 * first, then filled through `riempi` and the functions built on it; after that, raw statements or
 * the shared session can work on it. Figures go into `MisureBench` under the engine's number,
 * which each run carries as its first argument, and are read back once the runs are over.
 * Connections, the session's included, have to close before a company is destroyed, since its
 * destructor drops the PostgreSQL database.
 */
#include "AziendaBench.h"

#include "core/Ambiente.h"
#include "core/FusoOrario.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/IstruzioniPreparate.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

// Nothing to undo when `crea` stopped before making `db`. `cartella` is declared before `db`, so
// the temporary folder is removed only after the database object is gone.
AziendaBench::~AziendaBench()
{
    if (!db)
        return;
    // PostgreSQL refuses to drop a database that still has connections, so ours goes first.
    db->chiudi();
    // Any non-empty CORVELLA_BENCH_TIENI keeps the PostgreSQL database after the run, for a look
    // at its contents.
    if (parametri.motore == MotoreDb::Postgres && qEnvironmentVariableIsEmpty("CORVELLA_BENCH_TIENI")) {
        QString errore;
        if (CreazioneDatabase::esisteDatabasePostgres(parametri))
            (void) CreazioneDatabase::eliminaDatabasePostgres(parametri, &errore);
    }
}

// A false return leaves the object destructible at whatever step it stopped: the destructor looks
// at `db` to know whether there is anything to close and drop.
bool AziendaBench::crea(MotoreDb motore, const QString &nome)
{
    cartella = std::make_unique<QTemporaryDir>();
    // The variable belongs to the whole process: with two companies alive it names the folder of
    // the one created last.
    qputenv("CORVELLA_HOME", cartella->path().toUtf8());
    parametri.motore = motore;
    if (motore == MotoreDb::Sqlite) {
        parametri.percorso = cartella->path() + QStringLiteral("/BENARCHI.MDB");
    } else {
        // `percorso` has two meanings: the file on SQLite, the server on PostgreSQL, where
        // `database` names the database itself.
        parametri.percorso = qEnvironmentVariable("CORVELLA_TEST_PG");
        if (parametri.percorso.isEmpty())
            return false;
        // The process id keeps two runs on the same server apart: "vendite" in process 4321 gives
        // "vendite_4321".
        parametri.database = QStringLiteral("%1_%2").arg(nome).arg(QCoreApplication::applicationPid());
    }
    QString errore;
    if (!CreazioneDatabase::creaDaTemplate(parametri, Ambiente::percorsoTemplate(), &errore)) {
        std::fprintf(stderr, "template: %s\n", qPrintable(errore));
        return false;
    }
    // Set before the opening is tried, so that a failure can still be read from `ultimoErrore` and
    // the destructor still drops the database just made from the template.
    db = std::make_unique<DatabaseAzienda>();
    if (db->apri(parametri))
        return true;
    std::fprintf(stderr, "open: %s\n", qPrintable(db->ultimoErrore().descrizione));
    return false;
}

// A failure is ignored: stale statistics may slow the queries but do not change their results.
// `db` must exist, so this comes after a successful `crea`.
void AziendaBench::analizza()
{
    if (parametri.motore == MotoreDb::Postgres)
        (void) db->esegui(QStringLiteral("ANALYZE"));
}

// `riga` is called once for each number, in rising order, and must return one value per column in
// the order of `colonne`. `colonne` must not be empty, as the block size is divided by its length.
// Every failure returns before the commit.
bool riempi(DatabaseAzienda &db,
            const QString &tabella,
            const QStringList &colonne,
            int n,
            const std::function<QVariantList(int)> &riga,
            int da)
{
    TransazioneAzienda tr(db);
    QStringList nomi;
    for (const auto &c : colonne)
        nomi << db.dialetto().id(c);
    // One group of placeholders, "(?, ?, ?)" for three columns; the block path repeats it once per
    // row.
    const QString uno = QStringLiteral("(")
                        + QStringList(colonne.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                        + QStringLiteral(")");
    const QString inserisci = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                  .arg(db.dialetto().id(tabella), nomi.join(QStringLiteral(", ")));
    // One past the last row number: `da` 1 and `n` 450 give 451.
    const int oltre = da + n;
    const auto fallito = [&] {
        std::fprintf(stderr, "fill %s: %s\n", qPrintable(tabella), qPrintable(db.ultimoErrore().descrizione));
        return false;
    };
    if (IstruzioneNativa::disponibile(db)) {
        // SQLite: one row per run of a statement prepared once. Qt's driver would look each
        // "?" of a multi-row statement up by name, which grows with the square of the rows.
        IstruzioneNativa q(db, inserisci + uno);
        if (!q.preparata())
            return fallito();
        for (int i = da; i < oltre; ++i) {
            const QVariantList valori = riga(i);
            for (int c = 0; c < valori.size(); ++c)
                q.bindValore(c, valori.at(c));
            if (!q.esegui())
                return fallito();
            // The statement must be reset before it takes the next row's values and runs again.
            q.reset();
        }
        return tr.commit();
    }
    // Well inside the bound values one statement may carry on either engine.
    const int blocco = std::clamp(20000 / int(colonne.size()), 1, 200);
    // With 8 columns, 20000 / 8 = 2500 is capped at 200 rows, so rows 1 to 450 go as 1-200,
    // 201-400 and 401-450. With 400 columns a block would hold 50 rows.
    for (int inizio = da; inizio < oltre; inizio += blocco) {
        const int fine = std::min(oltre, inizio + blocco);
        QVariantList valori;
        QStringList gruppi;
        for (int i = inizio; i < fine; ++i) {
            // Appends the row's values one by one, not as a nested list, so they line up with the
            // placeholders of all the groups.
            valori << riga(i);
            gruppi << uno;
        }
        Query q(db);
        if (!q.esegui(inserisci + gruppi.join(QStringLiteral(", ")), valori))
            return fallito();
    }
    return tr.commit();
}

// Four digits are a minimum, not a limit: 7 gives ART0007, 12345 gives ART12345.
QString codiceArticoloBench(int i)
{
    return QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString codiceBench(const char *prefisso, int i, int cifre)
{
    return QString::fromLatin1(prefisso) + QStringLiteral("%1").arg(i, cifre, 10, QLatin1Char('0'));
}

// The running number of `riempi` is split into product and row, so a product's rows are written
// one after the other. With `righe` 0 the total is 0 and the division below is never reached.
bool riempiDistinteBench(DatabaseAzienda &db,
                         int prodotti,
                         int righe,
                         const std::function<QString(int)> &prodotto,
                         const std::function<QString(int, int)> &componente)
{
    return riempi(db,
                  QStringLiteral("Distinte basi"),
                  {QStringLiteral("Codice distinta"),
                   QStringLiteral("Numero riga"),
                   QStringLiteral("Codice componente"),
                   QStringLiteral("Unità di Misura"),
                   QStringLiteral("Quantità"),
                   QStringLiteral("Tipo valorizzazione"),
                   QStringLiteral("Tipo scarico"),
                   QStringLiteral("Sfrido")},
                  prodotti * righe,
                  [&](int i) {
                      // Counting from 1 needs the shift by one: with 5 rows a product, i = 5 is
                      // product 1 row 5, i = 6 is product 2 row 1, and i = 7 is product 2 row 2,
                      // with quantity 1 + 2 % 3 = 3.
                      const int p = (i - 1) / righe + 1;
                      const int n = (i - 1) % righe + 1;
                      return QVariantList{prodotto(p),
                                          n,
                                          componente(p, n),
                                          QStringLiteral("PZ"),
                                          1 + n % 3,
                                          QStringLiteral("S"),
                                          QStringLiteral("S"),
                                          QStringLiteral("N")};
                  });
}

bool eseguiSql(DatabaseAzienda &db, const QString &sql, const QVariantList &valori)
{
    Query q(db);
    if (q.esegui(sql, valori))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(db.ultimoErrore().descrizione));
    return false;
}

bool riempiArticoliBench(DatabaseAzienda &db, int n, QString (*codice)(int))
{
    return riempi(
        db,
        QStringLiteral("Anagrafica Articoli"),
        {QStringLiteral("Codice Articolo"),
         QStringLiteral("Descrizione Articolo"),
         QStringLiteral("Unità di Misura"),
         QStringLiteral("Codice IVA")},
        n,
        [codice](int i) -> QVariantList {
            return {codice(i), QStringLiteral("Articolo %1").arg(i), QStringLiteral("PZ"), QStringLiteral("022")};
        });
}

// The chain stops at the first step that fails, which has already printed its reason. The items
// come last because they carry VAT code "022", inserted before them.
bool preparaAziendaDocumenti(DatabaseAzienda &db, int articoli)
{
    const auto esegui = [&db](const QString &sql) { return eseguiSql(db, sql); };
    // Leaves the row inserted next as the table's only one; `preparaAziendaStampe` relies on that
    // to update it without a WHERE.
    return esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""))
           && esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Codice causale fatture\", \"Codice Iva "
                                    "Standard\", \"Deposito\") VALUES ('001', '022', '000001')"))
           && esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") "
                                    "VALUES ('022', 'Iva 22', 22)"))
           && esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione "
                                    "Causale\", \"controparte\", \"Funzionamento\", \"Qta Scarichi\", \"Valore "
                                    "Scarichi\") VALUES ('001', 'Vendita', 'C', 'N', '+', '+')"))
           && esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                    "VALUES ('000012', 'Ditta 000012')"))
           && riempiArticoliBench(db, articoli);
}

// Both updates change rows that `preparaAziendaDocumenti` has just inserted, so the order matters.
bool preparaAziendaStampe(DatabaseAzienda &db, int articoli)
{
    return preparaAziendaDocumenti(db, articoli)
           && eseguiSql(db, QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = 'Ditta Esempio Srl'"))
           && eseguiSql(db,
                        QStringLiteral(
                            "UPDATE \"Anagrafica Clienti\" SET \"Indirizzo\" = 'Via Roma 1', \"Cap\" = '40100', "
                            "\"Località\" = 'Bologna', \"Provincia\" = 'BO' WHERE \"Codice Cliente\" = '000012'"));
}

// Never returns null: after a failed prepare the query comes back all the same, and its error
// shows again when it is run. The query uses the company's connection, so it must be destroyed
// before that is closed.
std::unique_ptr<QSqlQuery> preparaGrezza(DatabaseAzienda &db, const QString &sql)
{
    auto q = std::make_unique<QSqlQuery>(db.connessione());
    // Qt wants this set before the statement is prepared; it spares the driver from caching rows
    // already read.
    q->setForwardOnly(true);
    if (!q->prepare(db.dialetto().sql(sql)))
        std::fprintf(stderr, "prepare: %s\n", qPrintable(sql));
    return q;
}

// Values are bound by position, in the order of the record's fields.
std::unique_ptr<QSqlQuery> preparaInserimentoGrezzo(DatabaseAzienda &db,
                                                    const QString &tabella,
                                                    const QSqlRecord &modello)
{
    QStringList nomi, segni;
    for (int i = 0; i < modello.count(); ++i) {
        nomi << QLatin1Char('"') + modello.fieldName(i) + QLatin1Char('"');
        segni << QStringLiteral("?");
    }
    return preparaGrezza(db,
                         QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                             .arg(tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))));
}

std::unique_ptr<QSqlQuery> preparaInserimentoInBlocco(DatabaseAzienda &db,
                                                      const QString &tabella,
                                                      const QStringList &colonne)
{
    QStringList nomi;
    for (const QString &c : colonne)
        nomi << QLatin1Char('"') + c + QLatin1Char('"');
    // `NULL::"table"` lends the table's row type, so each JSON key is matched to the column of
    // that name and converted to its type. The list stands twice, in the INSERT and in the SELECT,
    // so columns left out of it take their defaults instead of an explicit null. The single
    // placeholder keeps the statement the same for any number of rows.
    return preparaGrezza(db,
                         QStringLiteral(
                             "INSERT INTO \"%1\" (%2) SELECT %2 FROM json_populate_recordset(NULL::\"%1\", ?)")
                             .arg(tabella, nomi.join(QStringLiteral(", "))));
}

// `colonne` must be the list `q` was prepared with: names missing from the JSON would be written
// as null. The error is read from `q`, which runs outside the company's own query class.
bool scriviInBlocco(DatabaseAzienda &db, QSqlQuery &q, const QStringList &colonne, const QList<QVariantList> &righe)
{
    q.bindValue(0, RigheJson(db, colonne, righe));
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

QStringList colonneDi(const QSqlRecord &r)
{
    QStringList c;
    for (int i = 0; i < r.count(); ++i)
        c << r.fieldName(i);
    return c;
}

// Opens a second connection, beside the company's own `db`. `chiudiSessioneBench` must close it
// before the company is destroyed. On failure the session is left without the database it had
// before.
bool apriNellaSessione(const AziendaBench &a)
{
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    if (!s.database().apri(a.parametri))
        return false;
    s.consegna.RicercaInCorso = false;
    s.consegna.CaricamentoRecordInCorso = false;
    return true;
}

void impostaSessioneDocumenti()
{
    Sessione &s = Sessione::corrente();
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    s.azienda.MovimentaPerLotti = false;
}

void chiudiSessioneBench()
{
    Sessione::corrente().database().chiudi();
}

void MisureBench::registra(benchmark::State &state, const std::string &nome, double valore)
{
    state.counters[nome] = valore;
    metti(state, nome, valore);
}

// The counter keeps its short name in the benchmark's own output, while the prefix keeps two tests
// apart here: "salva" and "ms" are stored as "salva/ms".
void MisureBench::registra(benchmark::State &state, const std::string &prova, const std::string &nome, double valore)
{
    state.counters[nome] = valore;
    metti(state, prova + "/" + nome, valore);
}

void MisureBench::metti(const benchmark::State &state, const std::string &nome, double valore)
{
    // Argument 0 of the run must be the engine, 0 or 1, as it indexes an array of two. The batch
    // size is not part of the key, so runs of different sizes need different names or the last one
    // replaces the others.
    m_valori[state.range(0)][nome] = valore;
}

// Tells a measure of 0 from one never taken, which `valore` returns alike.
bool MisureBench::misurata(int motore, const std::string &nome) const
{
    return m_valori[motore].count(nome) > 0;
}

double MisureBench::valore(int motore, const std::string &nome) const
{
    const auto it = m_valori[motore].find(nome);
    return it == m_valori[motore].end() ? 0.0 : it->second;
}

double rapportoMisure(double a, double b)
{
    return b > 0 ? a / b : 0;
}

// Prints nothing when either engine lacks the measure, as when no PostgreSQL server is configured.
// A ratio above 1 means PostgreSQL took longer: 30 ms against 12 ms prints 2.50.
void stampaMotoriAffiancati(const MisureBench &misure, const std::string &nome, const char *che)
{
    if (!misure.misurata(int(MotoreDb::Sqlite), nome) || !misure.misurata(int(MotoreDb::Postgres), nome))
        return;
    const double sqlite = misure.valore(int(MotoreDb::Sqlite), nome);
    const double postgres = misure.valore(int(MotoreDb::Postgres), nome);
    std::printf("PostgreSQL beside SQLite: %s: SQLite %.1f ms, PostgreSQL %.1f ms, ratio %.2f\n",
                che,
                sqlite,
                postgres,
                rapportoMisure(postgres, sqlite));
}

const char *nomeMotore(int motore)
{
    return motore == int(MotoreDb::Sqlite) ? "SQLite" : "PostgreSQL";
}

// One iteration is a requirement, not just a saving: the rounds are repeated inside it, and
// `mediaGiri` divides the sum by `giri` alone. Two iterations of 5 rounds would add up 10 times,
// divide by 5 and double the mean.
void suEntrambiIMotori(benchmark::internal::Benchmark *b)
{
    b->ArgName("motore")
        ->Arg(int(MotoreDb::Sqlite))
        ->Arg(int(MotoreDb::Postgres))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
}

// The engine stays the first argument, where `MisureBench` and `aziendaOSalta` read it. The
// divisions are whole: 1000 gives 250, 500 and 1000, while 10 gives 2, 5 and 10.
void suEntrambiIMotoriATreMisure(benchmark::internal::Benchmark *b, int piena)
{
    b->ArgNames({"motore", "misura"});
    for (const MotoreDb m : {MotoreDb::Sqlite, MotoreDb::Postgres})
        for (const int misura : {piena / 4, piena / 2, piena})
            b->Args({int(m), misura});
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

// Returns 0 even when runs were skipped; their outcome is in the printed report.
int eseguiBenchmark(int argc, char **argv, const std::function<void()> &fine)
{
    // As the program's main() does, before the runs start their threads.
    FissaFusoOrario();
    // A benchmark of windows has made its QApplication already.
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    // Takes the library's own flags out of `argc` and `argv`.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fine();
    return 0;
}
