#pragma once

#include "core/Valuta.h"

#include <QString>
#include <QtGlobal>

class DatabaseAzienda;

// Numbering of [Scadenziario] rows and the small receivables services around it.

// The name of the numbering lock of due dates on a server (any constant shared by every
// workstation, distinct from the other numbering locks), for a writer that takes it itself.
inline constexpr qint64 BloccoProgressivoScadenze = 0x534341; // "SCA"

// The highest "Numero Progressivo" of the register; 0 when empty.
qint32 GetMaxProgressivoScadenziario(DatabaseAzienda &db);
// The number for the next register row: one past the counter 'SCA', or past the register's
// highest number when that is higher. Call inside the writing transaction: the counter row is
// locked until it ends.
qint32 GetNuovoProgressivoScadenze(DatabaseAzienda &db);
// Stores the number as the last one given (adds the counter row when missing).
[[nodiscard]] bool SalvaProgressivoScadenze(DatabaseAzienda &db, qint32 progressivo, qint32 token);
// Both in one step inside the caller's transaction: the number to write the row with, or 0
// after an error.
qint32 PrendiProgressivoScadenze(DatabaseAzienda &db, qint32 token);
// The next bank-list progressive of the register.
qint32 GetNuovoProgressivoDistinta(DatabaseAzienda &db);

// Labels of the payment-type codes; empty for an unknown code.
QString GetDescrizioneBreveTipoPagamento(const QString &codice);
QString GetDescrizioneTipoPagamento(const QString &codice);

// Adds stamps used to the register, per bank and agency (both emptied, for the caller too,
// when the stamps are not tied to a bank). A stamp value of 0 registers nothing.
[[nodiscard]] bool RegistraBolliUtilizzati(
    DatabaseAzienda &db, Valuta valore, qint32 quantita, QString &banca, QString &agenzia, bool senzaBanca);
// The company's "Chiudi effetti emessi"; false without a company row.
bool IsChiudiEffettiEmessi(DatabaseAzienda &db);
// Whether a bank-list row carries the due date.
bool IsEffettoInDistinta(DatabaseAzienda &db, qint32 numeroProgressivo);
