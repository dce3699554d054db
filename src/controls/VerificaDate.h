#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Dates and times typed into masked fields ("__/__/____", "__.__"): an empty mask is no date
// and always valid.
namespace VerificaDate {

inline const QString MascheraVuotaData = QStringLiteral("__/__/____");
inline const QString MascheraVuotaOra = QStringLiteral("__.__");

// A text that reads as a date: day, month, year in that order (a missing year is the current
// one, a two-digit year goes through the century window); invalid otherwise.
QDate leggiData(const QString &testo, const QDate &oggi = QDate::currentDate());
bool isData(const QString &testo, const QDate &oggi = QDate::currentDate());

// The date check of the date fields: completes the year and says whether the text is now a
// date (or the empty mask). The text keeps what was typed when it is refused.
bool VerificaData(QString &testo, const QDate &oggi = QDate::currentDate());
// The lighter check of a few masked boxes: the part before the first "_" read as a date and
// written back "dd/mm/yyyy".
bool VerificaDataCampo(QString &testo, const QDate &oggi = QDate::currentDate());
// "hh.mm", hours 0-23, minutes 0-59; written back with two digits each.
bool VerificaOra(QString &testo);
// The date of a masked text; the empty mask gives today (0), 01/01/1900 (1), 31/12/2999 (2)
// or 30/12/1899; nullopt when the text is no date.
std::optional<QDate> DataDaTesto(const QString &testo, int modo, const QDate &oggi = QDate::currentDate());

} // namespace VerificaDate
