#pragma once

#include <QString>
#include <QtGlobal>

class DatabaseAzienda;

// The agent's commission percentage of a bracket "0" to "9"; 0 when the agent is missing, the
// bracket is anything else or the field is Null.
double PercProvv(DatabaseAzienda &db, const QString &agente, const QString &scaglione);

// The name of the numbering lock of commission headers on a server (any constant shared by every
// workstation, distinct from the other numbering locks), for a writer that takes it itself.
inline constexpr qint64 BloccoNumeroProvvigione = 0x505256; // "PRV"

// The number for a new commission header: the highest + 1, or 1. Call inside the writing
// transaction: the numbering stays locked until it ends, so two takers never share one, even
// on an empty ledger.
qint32 GetNuovoNumeroProvvigione(DatabaseAzienda &db);
