#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <QHash>

#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
class DatabaseAzienda;
class Valuta;

// One statement run through libpq on the PostgreSQL connection of a company database, for bulk
// reads where Qt's driver costs more than the work (a QVariant per value). The same reading
// interface as IstruzioneNativa (SQLite), so one bulk reader serves both engines. Rows stream
// one at a time (libpq's single-row mode): a large result is never held whole. It runs inside
// the connection's transaction like any Query. As with two Query objects on PostgreSQL, running
// it ends a read still open on the connection, and nothing else may run there until its last
// row is read or reset() is called: Qt's driver does not know of it, so no Query is run,
// finished or destroyed while a read here is open.
//
// Columns and parameters count from 0. The SQL text is the one Query takes (double-quoted
// names, "?" placeholders); values travel as bound parameters, never inside the text.
// Failures are recorded on the database (ultimoErrore) and logged.
class IstruzionePostgres
{
public:
    explicit IstruzionePostgres(DatabaseAzienda &db);
    IstruzionePostgres(DatabaseAzienda &db, const QString &sql); // prepares at once
    // On another connection to the company's database (a read on a thread of its own): nothing
    // is recorded on `db` when it fails, and fallita() alone tells.
    IstruzionePostgres(DatabaseAzienda &db, pg_conn *altra);
    ~IstruzionePostgres();
    IstruzionePostgres(const IstruzionePostgres &) = delete;
    IstruzionePostgres &operator=(const IstruzionePostgres &) = delete;

    // Whether the database gives its libpq connection (an open PostgreSQL company).
    static bool disponibile(const DatabaseAzienda &db);
    // The libpq connection of an open PostgreSQL company, or nullptr.
    static pg_conn *connessione(const DatabaseAzienda &db);

    // Keeps the text with its placeholders numbered for the server; nothing is sent yet.
    [[nodiscard]] bool prepara(const QString &sql);
    bool preparata() const { return m_preparata; }

    // Values for the "?" placeholders, kept until the next reset(). A text holding a NUL
    // character is refused when the statement runs, as Query refuses it.
    void bindNullo(int i);
    void bindIntero(int i, qint64 v);
    void bindNumero(int i, double v);
    void bindTesto(int i, QStringView v); // a Null QString binds Null
    void bindUtf8(int i, QByteArrayView v);
    // Any value as Query binds it: dates, booleans and Valuta converted for the engine.
    void bindValore(int i, const QVariant &v);

    // The rows of the next runs fetched `righe` at a time through a cursor, inside a transaction
    // (outside one, a row at a time as usual): a read of very many rows then costs the client
    // one result a block instead of one a row. 0: a row at a time.
    void perBlocchi(int righe) { m_blocco = righe; }
    // The rows of the next runs taken in one result instead of one a row: for a read whose rows
    // the caller keeps anyway (a batch's documents), where a result a row cost more than the
    // values it held. The whole result is held until the rows are read.
    void intera(bool si = true) { m_intera = si; }

    // The next row (the statement is sent with the first call): true while there is one.
    [[nodiscard]] bool passo();
    // Runs a statement that returns no rows (to the end); false on failure.
    [[nodiscard]] bool esegui();
    // Sends the statement and returns at once: the server runs it while the caller works on
    // other things, and the next passo() or esegui() takes its result. Until then nothing else
    // may run on the connection. False when it could not be sent.
    [[nodiscard]] bool avvia();
    bool fallita() const { return m_fallita; }
    // Reads what is left of the result, clears the bound values: ready to run again.
    void reset();

    // The current row, Null-safe: Null reads as 0, the empty text or an invalid date.
    int colonne() const;
    // A column's name as the server gives it (folded to lower case unless quoted otherwise).
    QString nomeColonna(int c) const;
    // The kind of a column's value, numbered as IstruzioneNativa::Tipo (by the column's type).
    enum Tipo { TipoIntero = 1, TipoDecimale = 2, TipoTesto = 3, TipoBlob = 4, TipoNullo = 5 };
    Tipo tipo(int c) const;
    bool nullo(int c) const;
    qint64 intero(int c) const;
    double numero(int c) const;
    QString testo(int c) const; // Null gives a Null QString
    // The value's bytes in the server's text form (UTF-8), valid until the next passo() or reset().
    QByteArrayView utf8(int c) const;
    // A date or date-and-time column; the day only.
    QDate data(int c) const;
    // The value as Query would give it (QVariant of the column's type).
    QVariant valore(int c) const;

    int righeInteressate() const { return m_interessate; }

private:
    friend class FilaPostgres;
    bool invia();
    // The next block of the open cursor into m_riga: false at its end or on failure.
    bool prossimoBlocco();
    bool chiediBlocco();
    // Keeps a result (a queue's answer, whole or a part of it): passo() then walks its rows.
    void tieni(pg_result *r);
    void chiudiRisultato();
    void errore(const QString &testo, const QString &stato);
    void erroreRisultato(const pg_result *r);

    DatabaseAzienda &m_db;
    pg_conn *m_conn = nullptr;
    QByteArray m_testo; // the statement as the server takes it
    QString m_sql;      // as given, for the log
    int m_parametri = 0;
    std::vector<QByteArray> m_valori;
    std::vector<bool> m_nulli;
    pg_result *m_riga = nullptr; // the current row, or a whole result kept
    int m_r = 0;                 // the current row's place in m_riga
    bool m_tenuto = false;       // m_riga is one of m_parti, a result kept whole
    std::vector<pg_result *> m_parti;
    size_t m_parte = 0;
    std::vector<unsigned> m_tipi; // column type ids of the result
    bool m_preparata = false;
    bool m_inviata = false;
    bool m_finita = false;
    bool m_nul = false;
    int m_segnapostoNul = -1; // the first "?" bound to a text holding a NUL
    bool m_fallita = false;
    bool m_registraErrori = true;
    int m_interessate = 0;
    int m_blocco = 0;             // rows a block (perBlocchi)
    bool m_intera = false;        // the rows in one result (intera)
    QByteArray m_cursore;         // the open cursor's name, while the rows come by blocks
    bool m_bloccoChiesto = false; // the next block asked for, not yet taken
};

// The current row of an IstruzionePostgres by column name, read as Query reads it by name: for
// reads of many columns by name where Qt's driver costs more than the read. The names are found
// when the first row is there; a name asked is kept as asked, so a batch folds it once.
class RigaPostgresPerNome
{
public:
    explicit RigaPostgresPerNome(const IstruzionePostgres &q);

    const IstruzionePostgres &istruzione() const { return m_q; }
    // -1 when the statement has no such column.
    int posizione(const QString &colonna) const;
    QVariant valore(const QString &colonna) const;
    QString testo(const QString &colonna) const;
    qint64 intero(const QString &colonna) const;
    double numero(const QString &colonna) const;
    bool flag(const QString &colonna) const;
    Valuta valuta(const QString &colonna) const;
    QDateTime data(const QString &colonna) const;

private:
    const IstruzionePostgres &m_q;
    mutable QHash<QString, int> m_posizioni; // folded, and as asked
};

// Forgets the statements queues have prepared on the connection (after a change of the schema,
// as Query forgets its own): they are prepared again under new names.
void DimenticaIstruzioniInFila(DatabaseAzienda &db);

// Statements of one transaction that need nothing from each other's results, sent to the server
// together and answered together (libpq's pipeline mode, one sync): one round trip for all of
// them instead of one each. They run in the order queued, inside the caller's transaction, after
// anything run on the connection before esegui(); nothing is sent before it. The first that
// fails is recorded on the database as a statement of IstruzionePostgres is, and the server runs
// none after it: the transaction is then failed, and the caller rolls it back as after any failed
// statement. The connection is back in its usual mode when esegui() returns, failed or not.
// The rows each statement returned are kept until the next esegui().
class FilaPostgres
{
public:
    explicit FilaPostgres(DatabaseAzienda &db);
    ~FilaPostgres();
    FilaPostgres(const FilaPostgres &) = delete;
    FilaPostgres &operator=(const FilaPostgres &) = delete;

    // Whether the database is an open PostgreSQL company (with an older libpq the statements
    // still run, one round trip each).
    static bool disponibile(const DatabaseAzienda &db) { return IstruzionePostgres::disponibile(db); }

    // Queues a statement, Query's text and values; gives its place in the queue. `conservata`:
    // prepared on the server the first time and kept for the connection. Safe only where the best
    // plan is the same at any size of the tables: an INSERT of values, or rows found by equality
    // on every column of a unique key (at most one a key, by that key's index). A range or a
    // non-unique read is left planned at each run: a kept plan is made on the statistics of its
    // moment, and a scan chosen while a table was small would outlive the table's growth.
    int aggiungi(const QString &sql, const QVariantList &valori, bool conservata = false);
    int quante() const { return int(m_voci.size()); }
    // Runs everything queued; false at the first statement that failed. The queue is emptied.
    [[nodiscard]] bool esegui();
    // The place of the statement that failed in the last esegui(), -1 when none did.
    int fallita() const { return m_fallita; }
    // The rows the statement at `voce` changed in the last esegui() (0 when it did not run).
    int righeInteressate(int voce) const;
    // The rows the statement at `voce` returned in the last esegui(), read with passo() and the
    // readers of IstruzionePostgres; none when it did not run.
    IstruzionePostgres &risultato(int voce);

private:
    [[nodiscard]] bool inFila(size_t n);
    [[nodiscard]] bool leggi(pg_conn *conn, size_t i, pg_result *r, bool ok);
    // `preparazione`: the failure came in answer to the statement's prepare, as Query's would.
    void erroreServer(IstruzionePostgres &q, const pg_result *r, bool preparazione = false);

    DatabaseAzienda &m_db;
    std::vector<std::unique_ptr<IstruzionePostgres>> m_voci;
    std::vector<bool> m_conservate; // of m_voci
    std::vector<std::unique_ptr<IstruzionePostgres>> m_eseguite;
    std::vector<int> m_righe;
    int m_fallita = -1;
};
