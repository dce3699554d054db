#pragma once

#include "core/db/CopiaPostgres.h"

#include <QString>
#include <QStringList>

#include <memory>

class DatabaseAzienda;

// A set-based UPDATE ... FROM or DELETE ... USING on PostgreSQL: the rows are copied (COPY)
// into a work table with the target's column types, then one statement joins it to the target
// by the key columns. Equal to one UPDATE or DELETE per row with the key in its WHERE, at a
// fraction of the round trips. Inside the caller's transaction.
//
//   AggiornamentoPostgres a(db, "Anagrafica Articoli", {"Codice Articolo"}, {"Ultimo Costo Acquisto"});
//   a.righe().numero(costo); a.righe().testo(codice); a.righe().fineRiga(); // assigned columns, then keys
//   if (!a.applica()) ...
class AggiornamentoPostgres
{
public:
    // `colonne` empty: the rows name rows to delete. `fisse`: assignments without values
    // ("\"hWnd\" = NULL") added to each update.
    AggiornamentoPostgres(DatabaseAzienda &db,
                          const QString &tabella,
                          const QStringList &chiavi,
                          const QStringList &colonne,
                          const QStringList &fisse = {});
    ~AggiornamentoPostgres();
    AggiornamentoPostgres(const AggiornamentoPostgres &) = delete;
    AggiornamentoPostgres &operator=(const AggiornamentoPostgres &) = delete;

    // Where each row is written: the assigned columns in their order, then the keys.
    CopiaPostgres &righe() { return *m_copia; }
    // Runs the statement; false on failure (recorded on the database).
    [[nodiscard]] bool applica();
    // The rows the statement touched (after applica()).
    qint64 righeInteressate() const { return m_interessate; }

private:
    DatabaseAzienda &m_db;
    QString m_tabella, m_lavoro;
    QStringList m_chiavi, m_colonne, m_fisse;
    std::unique_ptr<CopiaPostgres> m_copia;
    qint64 m_interessate = 0;
};
