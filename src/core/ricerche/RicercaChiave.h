#pragma once

#include "core/ricerche/RigaLetta.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;

// The keyed lookup shared by every master-data attribute function: one row of a table by the
// values of its "PrimaryKey" index (all of its columns, or the leading ones), read through a
// statement prepared once per connection and kept with it. Query lookups (a first row of any
// SELECT with bound values) share the same statement cache.
//
// A key that no row has gives nullopt, as does a database error; the error stays in the
// database's ultimoErrore() for the caller to report (the lookups never show it themselves).
// Each lookup clears the error an earlier statement left, so that after a nullopt the error
// tells a failure from a missing row.
// Every statement is reset after reading, so no read stays open between calls.
class RicercaChiave
{
public:
    // The named columns of the row whose leading key columns equal `chiave`.
    static std::optional<RigaLetta> leggi(DatabaseAzienda &db,
                                          const QString &tabella,
                                          const QVariantList &chiave,
                                          const QStringList &colonne);
    static bool esiste(DatabaseAzienda &db, const QString &tabella, const QVariantList &chiave);
    // The first row of the table (the one-row company tables), no key.
    static std::optional<RigaLetta> primoRecord(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne);
    // The first row of a SELECT with values bound by position; result columns take the type
    // declared for a column of that name in `tabellaTipi` (or in any table when empty).
    static std::optional<RigaLetta> interroga(DatabaseAzienda &db,
                                              const QString &sql,
                                              const QVariantList &valori,
                                              const QString &tabellaTipi = {});

    // While a MemoriaLetture is open on the database: the whole rows of these keys (every column
    // of the table's "PrimaryKey", all of them text) read in a few set statements and kept, so
    // that `leggi` answers a whole key of them, a key the table lacks included, without asking
    // the database. Only for tables the batch does not write.
    static void precarica(DatabaseAzienda &db, const QString &tabella, const QList<QVariantList> &chiavi);
    // The same for `primoRecord`: the table's first row, whole, in one statement.
    static void precaricaPrimoRecord(DatabaseAzienda &db, const QString &tabella);

    // The key of a one-column code: the code as typed, without surrounding blanks.
    static QVariantList codice(const QString &c) { return {c.trimmed()}; }

    // How many statements the connection keeps prepared (for tests).
    static int istruzioniInCache(DatabaseAzienda &db);
};
