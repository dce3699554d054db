#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class DatabaseAzienda;

// A row of the receipt log [Scontrini], written when the payment is confirmed.
struct RecordScontrino
{
    QDateTime data;
    double numeroMovimento = 0; // as the window showed it then
    QDate dataRegistrazione;    // invalid: Null
    int tipoPagamento = 0;
    double importoTotale = 0;
    double importoPagato = 0;
    double resto = 0;
    QString driver; // the register kind at that moment
    QString clientName;
    qint64 hWnd = 0;
};

// Appends the row; its ID, nullopt on a database error (on db).
std::optional<qint64> AccodaRecordScontrino(DatabaseAzienda &db, const RecordScontrino &r);
// The number the sale's movement took, written into its row (inside the save's transaction).
[[nodiscard]] bool ScriviNumeroMovimentoScontrino(DatabaseAzienda &db, qint64 id, qint32 numero);
