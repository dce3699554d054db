#pragma once

#include <QString>

#include <optional>

class DatabaseAzienda;
struct RigaDocumento;

// The name a generated document's reference gives the one it comes from: the name the source's stock reason gives to
// references, else `predefinito`.
QString NomeRiferimentoDocumento(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &numero,
                                 const QString &serie,
                                 const QString &predefinito);
// A date typed dd/mm/yyyy as dd/mm/yy; nothing for a text that is no date (each reference says what it writes then).
std::optional<QString> DataBreveRiferimento(const QString &testo);
// The descriptive row ("-D") a reference text makes: its first two lines of 30 characters, no quantity multiplier.
RigaDocumento RigaRiferimento(const QString &testo);
