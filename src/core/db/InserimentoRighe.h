#pragma once

#include "core/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class DatabaseAzienda;
class FilaPostgres;

// The multi-row INSERT of both writers below: how many rows a block takes (as many as
// `valoriPerBlocco` bound values allow, from 1 to `massimoRighe`) and its text for `righe` rows.
int RighePerBlocco(qsizetype colonne, int valoriPerBlocco, int massimoRighe);
QString TestoInserimentoRighe(const QString &tabella, const QStringList &colonne, int righe);

// Rows appended to one table a block at a time: one multi-row INSERT per block, every value
// bound, so thousands of rows cost a few round trips to a server rather than one each. The
// caller holds the transaction; a failure leaves the engine's error on the database.
class InserimentoRighe
{
public:
    // With `fila`, each block is queued there instead of run: written when the fila runs.
    InserimentoRighe(DatabaseAzienda &db,
                     const QString &tabella,
                     const QStringList &colonne,
                     FilaPostgres *fila = nullptr);
    ~InserimentoRighe();

    // One row, its values in the order of the columns; written when its block is full.
    [[nodiscard]] bool aggiungi(const QVariantList &riga);
    // Writes the rows still held.
    [[nodiscard]] bool concludi();

    int righePerBlocco() const { return m_righePerBlocco; }

private:
    [[nodiscard]] bool scrivi();

    DatabaseAzienda &m_db;
    QString m_tabella;
    QStringList m_colonne;
    int m_righePerBlocco = 1;
    QVariantList m_valori;
    std::unique_ptr<Query> m_blocco; // prepared once for full blocks
    FilaPostgres *m_fila = nullptr;
};
