#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class AliquoteIva;
class DatabaseAzienda;

// The ledger rows' own rules as SQLite functions, for fills written by one INSERT ... SELECT
// on the embedded engine: each gives what the row-by-row fill computes from the same stored
// value, read as the native reads read it and bound as they bind it.
//   corvella_mov_data(x)    a date column: its text as written back, Null for no valid date
//   corvella_mov_intero(x)  a column read as an integer (Null is 0)
//   corvella_mov_numero(x)  a column read as a number (Null is 0), always a real
//   corvella_mov_valore(importo, scorporo, codice IVA, sconto 1, sconto 2, sconto pagamento,
//                       cambio, gruppo, articolo, descrizione)
//       ValoreRigaMovimento of the row, in ten-thousandths, with the run's progress: every 30
//       rows and on every new group the run's callback is asked, and false fails the statement.
//   corvella_mov_progressivo()  1, 2, ... in the order the statement calls it
// The functions work only while a run is active on the calling thread.
namespace FunzioniSqliteMovimenti {

struct Corsa
{
    DatabaseAzienda &db;
    AliquoteIva &aliquota;
    bool nettoSconti = false;
    std::function<bool(int righe, const QString &articolo, const QString &descrizione)> avanzamento;
    int righe = 0;
    QByteArray gruppo;
    bool interrotto = false;
    qint64 progressivo = 0;
};

// The run's state for the functions until it ends; valida() is false when the functions could
// not be registered on the connection (the error is recorded on the database).
class CorsaAttiva
{
public:
    explicit CorsaAttiva(Corsa &corsa);
    ~CorsaAttiva();
    CorsaAttiva(const CorsaAttiva &) = delete;
    CorsaAttiva &operator=(const CorsaAttiva &) = delete;
    bool valida() const { return m_valida; }

private:
    Corsa *m_prima = nullptr;
    bool m_valida = false;
};

} // namespace FunzioniSqliteMovimenti
