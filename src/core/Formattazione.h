#pragma once

#include "core/Valuta.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <functional>
#include <optional>

// Numbers, amounts, dates and codes as the program shows them. Everything here uses the
// program's own regional conventions (decimal comma, thousands point, dd/MM/yyyy, H.mm.ss)
// whatever the machine's locale says, and never touches the system's settings.

// The decimals come from the session's company settings (DecimaliImporti,
// DecimaliPrezziValutaConto, DecimaliQuantita, DecimaliCambi). A currency's own decimals come
// from the currency table through this hook, installed by whoever reads that table; unset or
// an unknown code gives DecimaliImporti.
struct ParametriFormato
{
    std::function<std::optional<int>(const QString &codiceValuta)> decimaliValuta;
};
ParametriFormato &parametriFormato();

// ---- The two roundings -------------------------------------------------------------------

// Through a display mask: half away from zero on the decimal value of the number (the value
// as its 15 significant digits read), so 1.005 and 10.125 round up at two decimals.
double ArrotondaMezzoSu(double valore, int decimali);
// Conversions to whole numbers: half to even (2.5 -> 2, 3.5 -> 4). Conversions to currency
// use Valuta::daDouble, which follows the same rule at four decimals.
qint64 ArrotondaIntero(double valore);
// The program's Round: half to even at `decimali` places (0-9), on the number as stored, so
// 0.125 gives 0.12 and 2.675 (stored just below) 2.67.
double ArrotondaPari(double valore, int decimali);

// ---- Masks -------------------------------------------------------------------------------

// A numeric mask: "0" an always-shown digit, "#" a digit shown when significant, a comma in
// the integer part asks for grouping, the point separates the decimals. Output with decimal
// comma and thousands point. Rounded half away from zero on the decimal value; digits past the
// fifteenth come from the shortest text that reads back as the number.
QString FormattaMaschera(double valore, const QString &maschera);
QString FormattaMaschera(Valuta valore, const QString &maschera);
// A number typed in the regional format, through a mask digit by digit (no binary rounding,
// no digit lost however long); nullopt when the text is not such a number.
std::optional<QString> FormattaMaschera(const QString &testoNumero, const QString &maschera);

QString MascheraDecimali(int decimali);
QString MascheraDecimaliOpzionali(int decimali);

// ---- Reading what a user typed -----------------------------------------------------------

// A number in the regional format: optional sign, digits with optional thousands points,
// optional decimal comma and digits. nullopt when the text is not such a number.
std::optional<double> TestoInNumero(const QString &testo);
// The same, exact, for amounts (more than four decimals round half to even).
std::optional<Valuta> TestoInValuta(const QString &testo);
// Null or empty: 0; a regional number; else the number the text starts with, read with a
// decimal point (0 when it starts with none). Never fails.
double NumNullToZero(const QVariant &valore);
// A date as typed: d/M/yyyy or d/M/yy (also with "-" or "." between), optionally followed by
// a time; yyyy-MM-dd; a QDate or QDateTime as it is. Two-digit years 00-29 are 20xx, 30-99
// 19xx. An invalid QDate when the text is no date.
QDate TestoInData(const QVariant &valore);
bool IsData(const QVariant &valore);
// "H.mm.ss" or "H:mm:ss" (seconds optional); an invalid QTime otherwise.
QTime TestoInOra(const QString &testo);

// ---- Numbers to text ---------------------------------------------------------------------

QString FormattaImporto(Valuta importo, const QString &codiceValuta = {}, bool prezzo = false);
QString FormattaNumero(double numero, int decimali = 2);
QString FormattaQuantita(double numero, std::optional<int> decimali = std::nullopt);
QString FormattaCambio(double cambio);
QString FormattaInteroOVuoto(const QVariant &numero);
QString NumeroInTestoPunto(double numero);
QString VirgolaInPunto(const QVariant &valore);
QString ConvertiInNumero(const QVariant &valore);
// The number as plain text (decimal comma, no grouping, up to 15 decimals): the shortest text
// that reads back as the same number, so a value shown and saved again keeps every digit.
QString TestoNumero(double numero);

double ArrotondaImporto(Valuta importo, const QString &codiceValuta = {});
// The same for a value worked out in floating point: rounded once, from the value itself, never
// through four decimals first (3.824975 gives 3.82, not 3.83 through 3.8250).
double ArrotondaImporto(double importo, const QString &codiceValuta = {});
double ArrotondaDecimali(double numero, int decimali);
// An amount rounded once, exactly, to `decimali` places (0-4), half away from zero: the figure a
// field, a print or a bank file shows, and so the one its totals add up.
Valuta ArrotondaValuta(Valuta importo, int decimali);
// The same to the decimals of the currency (the company's amount decimals without a code).
Valuta ArrotondaValuta(Valuta importo, const QString &codiceValuta = {});

// ---- Codes ---------------------------------------------------------------------------------

QString FormattaCodice6Cifre(const QVariant &valore);
QString FormattaCodice3Cifre(const QVariant &valore);
QString FormattaCodice3CifreBis(const QVariant &valore);
QString FormattaCodice6CifreTesto(const QString &testo);
// A text code through a numeric mask: zero-padded when it reads as a number, else unchanged.
QString FormattaCodiceTesto(const QString &testo, const QString &maschera);
// The text of a customer code field, rewritten in place.
void FormattaCodiceCliente(QString &testoCampo);

// ---- Dates and times ---------------------------------------------------------------------

// "dd/MM/yyyy" of a date or of a text that reads as one; Null otherwise.
QVariant FormattaData(const QVariant &valore);
// "dd/MM/yy" of a date or of a text that reads as one; otherwise the value unchanged.
QVariant FormattaDataBreve(const QVariant &valore);
// A date (and time) through a date mask: "dd"/"d" day, "mm"/"m" month ("mm" after an hour:
// minutes), "mmm"/"mmmm" the month's Italian name short/whole, "yy"/"yyyy" year, "hh"/"h"
// hour, "nn" minutes, "ss" seconds; anything else is copied. Empty for an invalid date.
QString FormattaDataMaschera(const QDateTime &data, const QString &maschera);
QString TestoData(const QDate &data); // "dd/MM/yyyy"; empty for an invalid date
QString TestoOra(const QTime &ora);   // "H.mm.ss"; empty for an invalid time
QString GetNomeMese(const QVariant &mese);
int GetNumeroSettimana(const QVariant &data);
bool IsAnnoBisestile(int anno);
// A date field's text in the mask "__/__/____": completes a two-digit or missing year.
void CompletaAnnoData(QString &testo, const QDate &oggi = QDate::currentDate());

// ---- Texts into fixed widths -------------------------------------------------------------

// Trim as the program does it: blanks only, not tabs or line ends.
QString TrimSpazi(const QString &testo);
QString AllineaTestoSinistra(QString &testo, int larghezza);
QString AllineaTestoDestra(QString &testo, int larghezza);
QString AllineaTestoCentro(QString &testo, int larghezza);
QString DividiTestoInRighe(QString &testo, int larghezza, bool aCapo = false);
QString DividiTestoInRigheBis(QString &testo, int larghezza, bool aCapo = false);

// ---- Exchange rates and percentages ------------------------------------------------------

Valuta DividiImportoPerCambio(Valuta importo, double &cambio);
Valuta MoltiplicaImportoPerCambio(Valuta importo, double &cambio);
double DividiDoublePerCambio(double valore, double &cambio);
double MoltiplicaDoublePerCambio(double valore, double &cambio);
float CalcolaPercentuale(Valuta totale, Valuta parte);
double UnoSeZero(double valore);
