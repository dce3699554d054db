#pragma once

#include "core/ricerche/RigaLetta.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class DatabaseAzienda;

// What the rows a batch keeps (RicercaChiave::precarica) answer for a whole key, for readers
// with statements of their own: nullopt when nothing is kept for it, else the row's named
// columns or, for a key the table lacks, no row.
std::optional<std::optional<RigaLetta>> RigaTenutaPerLaCorsa(const DatabaseAzienda &db,
                                                             const QString &tabella,
                                                             const QVariantList &chiave,
                                                             const QStringList &colonne);
