#pragma once

#include <QString>

class GruppiMerceologici;
class QObject;

// The merchandise groups print: every subgroup with its group's description, in key order.
namespace StampaGruppiMerceologici {
inline const QString Titolo = QStringLiteral("STAMPA GRUPPI MERCEOLOGICI");
QString sql();
bool stampa(GruppiMerceologici &gruppi, QObject *finestra);
} // namespace StampaGruppiMerceologici
