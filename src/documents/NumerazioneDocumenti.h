#pragma once

#include <QDate>
#include "rules/SerieDocumenti.h"

#include <QString>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;
class FilaPostgres;
struct TipoDocumento;

// Numbers of documents: the proposal from the counter of the numbering key and series, the free
// number taken at save, the counter moved by a save that adds a header, and the warning shown
// when a new document breaks the sequence (it never blocks).

// The counter's number plus one, 1 without a counter row; nullopt on a database error.
std::optional<qint64> ProponiNumeroDocumento(DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie);
// The first number at or above `da` that no header of the type's table holds in the series
// (1 when that is 0); nullopt on a database error.
std::optional<qint64> NumeroDocumentoLibero(DatabaseAzienda &db,
                                            const TipoDocumento &tipo,
                                            qint64 da,
                                            const QString &serie);
// Inside the save's transaction, before the free number is sought: holds the counter row of the
// key and series (made when missing) until the transaction ends, so two workstations never take
// one number. SQLite's write transaction already excludes every other writer.
[[nodiscard]] bool BloccaNumerazioneDocumento(DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie);
// The same two on a server, queued on `fila` in that order (one round trip with what else it
// holds): once the fila ran, libero() gives what NumeroDocumentoLibero gives under the lock.
class NumeroLiberoInFila
{
public:
    NumeroLiberoInFila(FilaPostgres &fila, const TipoDocumento &tipo, qint64 da, const QString &serie);
    // Whether the failure of the fila's run was the lock's, or the number's read.
    bool bloccoFallito() const;
    bool letturaFallita() const;
    // Read once, after the fila ran; nullopt when the read did not run or failed.
    std::optional<qint64> libero();

private:
    FilaPostgres &m_fila;
    int m_blocco = -1;
    int m_lettura = -1;
    qint64 m_da = 0;
};
// Records the number and date (invalid: Null) as the last document of the key and series.
[[nodiscard]] bool AggiornaNumerazioneDocumento(
    DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie, qint64 numero, const QDate &data);
// The same on a server with the update queued on `fila`; once the fila ran, completa() adds the
// key's row when the update found none.
class AggiornamentoNumerazioneInFila
{
public:
    AggiornamentoNumerazioneInFila(
        FilaPostgres &fila, const TipoDocumento &tipo, const QString &serie, qint64 numero, const QDate &data);
    [[nodiscard]] bool completa(DatabaseAzienda &db) const;

private:
    const FilaPostgres &m_fila;
    int m_voce = -1;
    QVariantList m_riga;
};
// "Numeraz. fuori sequenza" with the highest number and the previous document's date as they
// apply; empty for a stored document or while rows are being loaded automatically.
QString VerificaSequenzaNumerazione(DatabaseAzienda &db,
                                    const TipoDocumento &tipo,
                                    const QString &serie,
                                    qint64 numero,
                                    const QDate &data,
                                    bool documentoNuovo,
                                    bool caricamentoRighe = false);
