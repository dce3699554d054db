#pragma once

#include <QString>

// The text of a field of a fixed-record file handed to a bank, an accountant or a partner: a
// control character (a line end above all) would split the record or shift every field after
// it, so each becomes a blank. Where the format asks for plain ASCII, accented letters become
// their plain letter, the euro sign an "E", typographic quotes a blank, as the e-invoice writer
// has them, and whatever is left outside ASCII a "?"; one character stays one byte.
enum class CaratteriCampo { CodePage, Ascii };

QString TestoCampoFisso(const QString &testo, CaratteriCampo caratteri = CaratteriCampo::CodePage);
