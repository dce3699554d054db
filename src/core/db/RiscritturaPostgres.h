#pragma once

#include "core/db/CopiaPostgres.h"

#include <QString>
#include <QStringList>

#include <memory>

class DatabaseAzienda;

// A workstation's rows of a work table (keyed by "ClientName" first) written anew on PostgreSQL,
// inside the caller's transaction. Deleting the earlier rows and copying the new ones costs
// there about twice a plain copy: every new key lands beside its deleted twin in each index
// and is checked against it. Here, when the workstation has rows, the new ones go to a
// temporary table; the workstation's rows not identical to a new one (every column, texts by
// their exact characters, numbers by their bits) are deleted, and the new rows whose key is
// then missing are inserted. The table ends as a delete and a copy would leave it, and a run
// that repeats the last one writes nothing. A workstation without rows gets one plain COPY.
// A table whose columns are not all given is cleared and copied.
//
//   RiscritturaPostgres r(db, "Elaborazioni Inventario", colonne, postazione);
//   r.righe().testo(postazione); ...; r.righe().fineRiga(); // per row, the columns in order
//   if (!r.chiudi()) ...
//
// It reads the table when made: make it before a read is left open on the connection.
class RiscritturaPostgres
{
public:
    RiscritturaPostgres(DatabaseAzienda &db,
                        const QString &tabella,
                        const QStringList &colonne,
                        const QString &postazione);
    ~RiscritturaPostgres();
    RiscritturaPostgres(const RiscritturaPostgres &) = delete;
    RiscritturaPostgres &operator=(const RiscritturaPostgres &) = delete;

    CopiaPostgres &righe() { return *m_copia; }
    // Sends the rows and brings the table to them: false on failure (recorded on the database).
    [[nodiscard]] bool chiudi();

private:
    DatabaseAzienda &m_db;
    QString m_tabella, m_postazione, m_lavoro;
    QStringList m_colonne, m_chiavi;
    QList<bool> m_chiaviTesto; // by key column, whether it holds text
    QStringList m_uguali;      // one comparison per column, work row w against table row d
    std::unique_ptr<CopiaPostgres> m_copia;
    bool m_fallita = false;
};
