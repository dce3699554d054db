#pragma once

#include <QString>

#include <optional>

class DatabaseAzienda;

// The name a generated document's reference gives the one it comes from: the name the source's stock reason gives to
// references, else `predefinito`.
QString NomeRiferimentoDocumento(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &numero,
                                 const QString &serie,
                                 const QString &predefinito);
// A date typed dd/mm/yyyy as dd/mm/yy; nothing for a text that is no date (each reference says what it writes then).
std::optional<QString> DataBreveRiferimento(const QString &testo);
