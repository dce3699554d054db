#pragma once

#include <optional>

class DatabaseAzienda;
class QComboBox;

// Fills a layout chooser with the layout names, all or of one family; nothing is selected.
void CaricaComboStampeParametriche(DatabaseAzienda &db, QComboBox &combo, std::optional<int> tipoStampa = std::nullopt);
