#pragma once

#include "core/Valuta.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class DatabaseAzienda;

// One statement run straight on the SQLite connection of a company database, for bulk reads
// and writes where Qt's driver costs more than the work (a QVariant per value, binding through
// QVariant). SQLite only: on PostgreSQL disponibile() is false and callers keep Query. It runs
// inside the connection's transaction like any Query.
//
// Columns and parameters count from 0. The SQL text is the one Query takes (double-quoted
// names, "?" placeholders). Failures are recorded on the database (ultimoErrore) and logged.
// The object must not outlive the connection: keep it on the stack of the work that uses it.
class IstruzioneNativa
{
public:
    explicit IstruzioneNativa(DatabaseAzienda &db);
    IstruzioneNativa(DatabaseAzienda &db, const QString &sql); // prepares at once
    // On another connection to the company's file (see LetturaParallela): it may then run on
    // another thread, and a failure is only kept here (fallita()), not recorded on db.
    IstruzioneNativa(DatabaseAzienda &db, sqlite3 *altra);
    ~IstruzioneNativa();
    IstruzioneNativa(const IstruzioneNativa &) = delete;
    IstruzioneNativa &operator=(const IstruzioneNativa &) = delete;

    // Whether the database gives its SQLite connection (an open SQLite company).
    static bool disponibile(const DatabaseAzienda &db);

    [[nodiscard]] bool prepara(const QString &sql);
    bool preparata() const { return m_stmt != nullptr; }

    // Values for the "?" placeholders, kept until the next reset(). A text holding a NUL
    // character is refused when the statement runs, as Query refuses it.
    void bindNullo(int i);
    void bindIntero(int i, qint64 v);
    void bindNumero(int i, double v);
    void bindTesto(int i, QStringView v); // a Null QString binds Null
    void bindUtf8(int i, QByteArrayView v);
    // The same without the engine's copy: the bytes must stay as they are until reset().
    void bindUtf8SenzaCopia(int i, QByteArrayView v);
    // Any value as Query binds it: dates, booleans and Valuta converted for the engine.
    void bindValore(int i, const QVariant &v);

    // The next row: true while there is one; false at the end or on failure (see fallita()).
    [[nodiscard]] bool passo();
    // Runs a statement that returns no rows (to the end); false on failure.
    [[nodiscard]] bool esegui();
    bool fallita() const { return m_fallita; }
    // Run and not yet reset (rows may still be read).
    bool inCorso() const { return m_avviata; }
    // Back to before the first row, the bound values cleared, ready to run again.
    void reset();

    // The current row, Null-safe: Null reads as 0, the empty text or an invalid date.
    int colonne() const;
    QString nomeColonna(int c) const;
    // The type a column's value is stored as (SQLite's own numbering).
    enum Tipo { TipoIntero = 1, TipoDecimale = 2, TipoTesto = 3, TipoBlob = 4, TipoNullo = 5 };
    Tipo tipo(int c) const;
    bool nullo(int c) const;
    qint64 intero(int c) const;
    double numero(int c) const;
    QString testo(int c) const; // Null gives a Null QString
    // The UTF-8 bytes as stored, valid until the next passo() or reset().
    QByteArrayView utf8(int c) const;
    // A date column as stored ("yyyy-MM-dd..." text); the day only.
    QDate data(int c) const;
    // The value as Query would give it (QVariant of the stored type).
    QVariant valore(int c) const;

    int righeInteressate() const;

private:
    void errore(int codice, const QString &contesto);

    DatabaseAzienda &m_db;
    sqlite3 *m_conn = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    bool m_nul = false;
    int m_segnapostoNul = -1; // the first "?" bound to a text holding a NUL
    bool m_fallita = false;
    bool m_avviata = false; // counted since the last reset
    bool m_registraErrori = true;
};

// A statement kept with the connection under its SQL text and prepared at its first use, for
// writers that run the same text over and over (every save's ledger rows): the engine parses it
// once a run. nullptr when it does not prepare (the error is on the database). The caller binds,
// runs and resets it; one run and not yet reset is not lent again (the second caller gets a
// statement of its own). The kept ones go when the connection closes or the schema changes
// (DimenticaIstruzioniConservate); one still held is dropped when let go.
std::shared_ptr<IstruzioneNativa> IstruzioneNativaConservata(DatabaseAzienda &db, const QString &sql);
void DimenticaIstruzioniNative(DatabaseAzienda &db);

// The current row of a native read by column name, answering exactly as Query's readers answer
// for the same row (Null reads as 0, "" or an invalid date): a reader written for Query reads a
// native statement through it. The names are looked up once per statement.
class RigaPerNome
{
public:
    explicit RigaPerNome(const IstruzioneNativa &q);

    const IstruzioneNativa &istruzione() const { return m_q; }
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
    const IstruzioneNativa &m_q;
    QHash<QString, int> m_posizioni; // as the statement names them, and folded
};
