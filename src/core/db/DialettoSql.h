#pragma once

#include "core/db/ErroreDb.h"
#include "core/db/IndiciTrigrammi.h"
#include "core/db/MotoreDb.h"
#include "core/db/Schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// What the catalog says of one column or index of a live database.
struct InfoColonna
{
    QString nome;
    TipoColonna tipo = TipoColonna::Testo;
    int dimensione = 0;
    bool obbligatoria = false;
    QString predefinito; // the engine's text of the default, empty when none
};

struct InfoIndice
{
    QString nome;
    bool primario = false;
    bool univoco = false;
    QStringList colonne;
};

// Everything that differs between the two engines, in one place: column types, case-insensitive
// text, dates, booleans, auto-numbers, locking, catalog queries, identifier mapping and engine
// error numbers. Engines write one SQL text with double-quoted names and bound values; the
// session passes it through sql() before preparing it.
class DialettoSql
{
public:
    static std::unique_ptr<DialettoSql> crea(MotoreDb motore);
    virtual ~DialettoSql() = default;

    virtual MotoreDb motore() const = 0;
    virtual QString driverQt() const = 0;

    // The SQL text as this engine must receive it (quoted identifiers mapped).
    virtual QString sql(const QString &testo) const { return testo; }
    // A quoted identifier for a table, column or index name.
    static QString id(const QString &nome);
    // A case-blind text as a key of a large sort or grouping. A server's case-blind type folds
    // both sides at every comparison; folded once a row by lower(), as the server folds them, the
    // texts group alike and sort in the same order, far cheaper. SQLite takes the column as it is.
    static QString chiavePiegata(MotoreDb motore, const QString &espr);
    // The physical name of an index: the schema names indexes per table, the engines
    // per database.
    virtual QString nomeIndiceFisico(const QString &tabella, const QString &indice) const;

    // Data definition.
    virtual QStringList ddlTabella(const Tabella &t) const = 0;
    virtual QStringList ddlAggiungiColonna(const Tabella &t, const Colonna &c) const = 0;
    virtual QString ddlIndice(const Tabella &t, const Indice &i) const;
    virtual QStringList ddlEliminaTabella(const QString &tabella) const;
    // Whether this engine holds a declared index (one for the file engine only goes elsewhere).
    virtual bool tieneIndice(const Indice &) const { return true; }

    // Transactions: a write transaction takes the write lock at once on SQLite so that two
    // writers wait for each other instead of failing half-way.
    virtual QString inizioTransazione() const = 0;
    virtual QString perAggiornamento() const { return {}; } // " FOR UPDATE" where supported
    // Takes a lock held until the transaction ends, named by one bound integer; empty where the
    // write transaction already excludes every other writer (SQLite's BEGIN IMMEDIATE).
    virtual QString bloccoTransazione() const { return {}; }

    // Expressions.
    virtual QString oraCorrente() const = 0;
    virtual QString anno(const QString &espr) const = 0;
    virtual QString mese(const QString &espr) const = 0;
    virtual QString giorno(const QString &espr) const = 0;
    virtual QString soloData(const QString &espr) const = 0;
    // A pattern match without regard to case on a text expression: columns compare without
    // case on both engines, but an expression built from them is plain text on PostgreSQL.
    virtual QString likeSenzaMaiuscole(const QString &espr, const QString &modello) const;
    // "INSERT ... ON CONFLICT (chiavi) DO UPDATE": both engines speak it.
    QString upsert(const QString &tabella, const QStringList &colonne, const QStringList &chiavi) const;

    // Values crossing the boundary: dates as the engine stores them, booleans as 0/1,
    // currency as its scaled integer.
    virtual QVariant valorePerDb(const QVariant &v) const;
    static QDateTime dataDaDb(const QVariant &v);
    // The day of dataDaDb without the local-time date and time built around it (a batch reads
    // thousands of them).
    static QDate giornoDaDb(const QVariant &v);
    static QString testoData(const QDateTime &d); // "yyyy-MM-dd HH:mm:ss"

    virtual ErroreDb errore(const QSqlError &e) const = 0;

    // Catalog, with names in their declared spelling.
    virtual QStringList tabelle(const QSqlDatabase &db) const = 0;
    virtual QList<InfoColonna> colonne(const QSqlDatabase &db, const QString &tabella) const = 0;
    virtual QList<InfoIndice> indici(const QSqlDatabase &db, const QString &tabella) const = 0;

    // Trigram indexes: what makes one (after its table exists), whether a database has it,
    // what fills it from rows already there, and the condition that narrows a search by it
    // (one bound value: the pattern of IndiciTrigrammi::modelloSenzaEscape).
    virtual QStringList ddlTrigrammi(const IndiceTrigrammi &i) const = 0;
    virtual bool haTrigrammi(const QSqlDatabase &db, const IndiceTrigrammi &i) const = 0;
    virtual QStringList riempiTrigrammi(const IndiceTrigrammi &) const { return {}; }
    virtual QString filtroTrigrammi(const IndiceTrigrammi &i) const = 0;
    // What takes away the objects of a trigram index a database still has under that name
    // (IndiceTrigrammi::nomeFisico); empty when it has none.
    virtual QStringList togliTrigrammi(const QSqlDatabase &db, const QString &nomeFisico) const = 0;
    // What renews the planner's figures of a table and of its search tables, inside a
    // transaction that writes many rows (rows it wrote counted); empty where the engine needs none.
    // Given columns, only theirs (the table's own; its search tables whole).
    virtual QStringList aggiornaStatistiche(const QString &, const QStringList & = {}) const { return {}; }
    // What makes a table of an older database logged or not as its declaration has it (a work
    // table unlogged), nothing when it already is.
    virtual QStringList allineaLavoro(const QSqlDatabase &, const Tabella &) const { return {}; }
    // What gives a table of an older database the page fill its declaration has, its stored
    // rows rewritten to leave that room; nothing when it already has it.
    virtual QStringList allineaRiempimento(const QSqlDatabase &, const Tabella &) const { return {}; }

    // Record stamps: a table whose rows carry one ("hWnd" and "ClientName", the workstation's
    // name no key of its own) has a trigger that changes the stamp of a row an UPDATE leaves
    // stamped as it was, unless the transaction declared that stamp its own
    // (DatabaseAzienda::dichiaraMarcaPropria): a batch write is seen by the window holding the
    // row, whatever statement made it.
    static bool marcata(const Tabella &t);
    static QString nomeTriggerMarca(const QString &tabella);
    virtual QStringList ddlMarca(const Tabella &t) const = 0;
    virtual bool haMarca(const QSqlDatabase &db, const Tabella &t) const = 0;

    // Brings the text columns of a database made by an older version to the current
    // case-insensitive comparison, in one transaction of its own; false, with the database
    // unchanged, when its rows do not allow it (two keys that differ only by accented case).
    virtual bool aggiornaConfrontoTesto(const QSqlDatabase &, QString *) const { return true; }

    // After rows with explicit auto-numbers were copied in, move the counter past them.
    virtual QString riallineaContatore(const QString &tabella, const QString &colonna) const;

    // Counts the distinct computers connected to this database under an application name
    // (one bound value); empty where the engine keeps no such list (the program's own
    // sessions table counts them instead).
    virtual QString postazioniConnesse() const { return {}; }

    // The statements around a write that is worth nothing after a crash (the row saying this
    // program is connected: a crash ends the program it speaks for), outside a transaction: the
    // first lets its commit go without waiting for the disk, the second gives the connection
    // back its own waiting for every other write. Empty where the engine has nothing to relax.
    virtual QString scritturaSenzaAttesa() const { return {}; }
    virtual QString fineScritturaSenzaAttesa() const { return {}; }

protected:
    QString predefinitoSql(const Colonna &c) const;
};

class DialettoSqlite final : public DialettoSql
{
public:
    MotoreDb motore() const override { return MotoreDb::Sqlite; }
    QString driverQt() const override { return QStringLiteral("QSQLITE"); }
    QStringList ddlTabella(const Tabella &t) const override;
    QStringList ddlAggiungiColonna(const Tabella &t, const Colonna &c) const override;
    QString inizioTransazione() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString oraCorrente() const override;
    QString anno(const QString &espr) const override;
    QString mese(const QString &espr) const override;
    QString giorno(const QString &espr) const override;
    QString soloData(const QString &espr) const override;
    // SQLite's LIKE ignores case already.
    QString likeSenzaMaiuscole(const QString &espr, const QString &modello) const override;
    QVariant valorePerDb(const QVariant &v) const override;
    ErroreDb errore(const QSqlError &e) const override;
    QStringList tabelle(const QSqlDatabase &db) const override;
    QList<InfoColonna> colonne(const QSqlDatabase &db, const QString &tabella) const override;
    QList<InfoIndice> indici(const QSqlDatabase &db, const QString &tabella) const override;
    QString riallineaContatore(const QString &tabella, const QString &colonna) const override;
    bool aggiornaConfrontoTesto(const QSqlDatabase &db, QString *errore) const override;
    QStringList ddlTrigrammi(const IndiceTrigrammi &i) const override;
    bool haTrigrammi(const QSqlDatabase &db, const IndiceTrigrammi &i) const override;
    QStringList riempiTrigrammi(const IndiceTrigrammi &i) const override;
    QString filtroTrigrammi(const IndiceTrigrammi &i) const override;
    QStringList togliTrigrammi(const QSqlDatabase &db, const QString &nomeFisico) const override;
    QStringList ddlMarca(const Tabella &t) const override;
    bool haMarca(const QSqlDatabase &db, const Tabella &t) const override;
    // In WAL mode NORMAL keeps the file whole and drops only the commit's own sync: the next
    // commit's sync makes it durable with itself. FULL is what every connection that writes
    // is opened with.
    QString scritturaSenzaAttesa() const override { return QStringLiteral("PRAGMA synchronous=NORMAL"); }
    QString fineScritturaSenzaAttesa() const override { return QStringLiteral("PRAGMA synchronous=FULL"); }

    static QString tipoDichiarato(const Colonna &c);
};

class DialettoPostgres final : public DialettoSql
{
public:
    MotoreDb motore() const override { return MotoreDb::Postgres; }
    QString driverQt() const override { return QStringLiteral("QPSQL"); }
    // Quoted identifiers are folded to lower case (names resolve case-insensitively, as they do
    // on SQLite) and names over PostgreSQL's 63 bytes get a stable shorter form.
    QString sql(const QString &testo) const override;
    static QString nomeFisico(const QString &nome);
    // Changes the login's password, sent as a SCRAM-SHA-256 verifier so the password itself
    // never reaches the server's statement log.
    static QString sqlCambioPassword(const QString &password);
    QStringList ddlTabella(const Tabella &t) const override;
    QStringList ddlAggiungiColonna(const Tabella &t, const Colonna &c) const override;
    bool tieneIndice(const Indice &i) const override { return !i.soloFile; }
    QString inizioTransazione() const override { return QStringLiteral("BEGIN"); }
    QString perAggiornamento() const override { return QStringLiteral(" FOR UPDATE"); }
    QString bloccoTransazione() const override { return QStringLiteral("SELECT pg_advisory_xact_lock(?)"); }
    QString oraCorrente() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString anno(const QString &espr) const override;
    QString mese(const QString &espr) const override;
    QString giorno(const QString &espr) const override;
    QString soloData(const QString &espr) const override;
    QVariant valorePerDb(const QVariant &v) const override;
    ErroreDb errore(const QSqlError &e) const override;
    QStringList tabelle(const QSqlDatabase &db) const override;
    QList<InfoColonna> colonne(const QSqlDatabase &db, const QString &tabella) const override;
    QList<InfoIndice> indici(const QSqlDatabase &db, const QString &tabella) const override;
    QString riallineaContatore(const QString &tabella, const QString &colonna) const override;
    QString postazioniConnesse() const override;
    QStringList ddlTrigrammi(const IndiceTrigrammi &i) const override;
    bool haTrigrammi(const QSqlDatabase &db, const IndiceTrigrammi &i) const override;
    QStringList riempiTrigrammi(const IndiceTrigrammi &i) const override;
    QString filtroTrigrammi(const IndiceTrigrammi &i) const override;
    QStringList togliTrigrammi(const QSqlDatabase &db, const QString &nomeFisico) const override;
    QStringList aggiornaStatistiche(const QString &tabella, const QStringList &colonne = {}) const override;
    QStringList allineaLavoro(const QSqlDatabase &db, const Tabella &t) const override;
    QStringList allineaRiempimento(const QSqlDatabase &db, const Tabella &t) const override;
    QStringList ddlMarca(const Tabella &t) const override;
    bool haMarca(const QSqlDatabase &db, const Tabella &t) const override;
    // The server's type of a company column, as the schema makes it.
    static QString tipoPostgres(const Colonna &c);

private:
    static QString notaTipo(const Colonna &c);
};
