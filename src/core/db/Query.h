#pragma once

#include "core/Valuta.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class DatabaseAzienda;
struct IstruzioneConservata;

// A statement on a company database: SQL text with double-quoted names and bound values
// (":nome" or "?"), mapped for the engine, run forward-only. Failures are recorded on the
// database (ultimoErrore) and logged; the typed readers are Null-safe. A bound text holding a
// NUL character is refused before the engine sees it (ValoreNonValido).
// A prepared statement is kept with its connection under its SQL text and lent to the next
// Query that prepares the same text, once this one is gone or prepares another: the engine does
// not parse it again. A statement still lent out is never lent twice (the second user gets a
// fresh one); the kept ones go when the connection closes or a statement that is not a plain
// read or write (a schema change) runs on it.
class Query
{
public:
    explicit Query(DatabaseAzienda &db);
    Query(DatabaseAzienda &db, const QString &sql); // prepares at once
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    [[nodiscard]] bool prepara(const QString &sql);
    bool preparata() const { return m_preparata; }
    // Binding converts dates, booleans and Valuta for the engine.
    Query &bind(const QString &segnaposto, const QVariant &v);
    Query &bind(const QString &segnaposto, Valuta v) { return bind(segnaposto, QVariant::fromValue(v)); }
    Query &aggiungi(const QVariant &v); // next "?"
    Query &aggiungi(Valuta v) { return aggiungi(QVariant::fromValue(v)); }
    [[nodiscard]] bool esegui();
    // Prepares and runs in one step, values by position.
    [[nodiscard]] bool esegui(const QString &sql, const QVariantList &valori);

    bool next() { return m_q.next(); }
    bool primo(); // next() on a fresh result: any row?

    QVariant valore(int i) const { return m_q.value(i); }
    QVariant valore(const QString &colonna) const;
    bool nullo(const QString &colonna) const { return valore(colonna).isNull(); }
    QString testo(const QString &colonna) const;  // Null gives ""
    qint64 intero(const QString &colonna) const;  // Null gives 0
    double numero(const QString &colonna) const;  // Null gives 0
    bool flag(const QString &colonna) const;      // non-zero is true
    Valuta valuta(const QString &colonna) const;  // from a currency column
    QDateTime data(const QString &colonna) const; // Null gives an invalid QDateTime

    int righeInteressate() const { return m_q.numRowsAffected(); }
    // Whether m_q is a statement kept with the connection (tests).
    bool conservata() const { return m_prestata != nullptr; }
    QSqlQuery &qt() { return m_q; }

private:
    // azzeraPosizioni false: the caller binds every "?" itself, so a kept statement keeps its
    // earlier user's positional values until then instead of going back to Null first.
    [[nodiscard]] bool prepara(const QString &sql, bool azzeraPosizioni);
    void rilascia();
    QSqlQuery nuovaIstruzione() const;

    DatabaseAzienda &m_db;
    QSqlQuery m_q;
    bool m_preparata = false;
    bool m_nul = false;                               // a bound text holds a NUL character
    int m_segnapostoNul = -1;                         // the first such "?", when bound by place
    QString m_sql;                                    // as prepared, for the refusal's column
    std::shared_ptr<IstruzioneConservata> m_prestata; // where m_q was lent from, if kept
    int m_posizione = 0;                              // the next "?"
    // Column positions by folded name, read once per result: a record per read copies every
    // value of the row.
    mutable QHash<QString, int> m_colonne;
};

// Drops the statements kept with the connection (after a schema change made outside Query).
void DimenticaIstruzioniConservate(DatabaseAzienda &db);
