#pragma once

#include "controls/StatoCampo.h"
#include "core/Formattazione.h"
#include "core/Valuta.h"

#include <QString>
#include <QVariant>

#include <optional>

// Values read from fields and columns turned into numbers without failing on Null or empty
// text, numbers into text, and the checks and key filters every window calls on its fields.

// The number a text begins with, read with the point as the only decimal separator and blanks
// ignored ("12abc" gives 12, "1.234,5x" gives 1.234, "abc" gives 0).
double NumeroIniziale(const QString &testo);

// NumNullToZero itself lives with the formatting helpers of core; these are its siblings.
double DblNullToZero(const QVariant &v);
float SngNullToZero(const QVariant &v);
// Rounded half to even, as the platform's conversion to a whole number.
qint64 LngNullToZero(const QVariant &v);
// The value as text under the regional settings, trimmed; Null gives nullopt (the caller's
// error).
std::optional<QString> StrTrimTesto(const QVariant &v);
// The value as a number written with a decimal point, trimmed; Null, the empty text and a
// text that is not a number give nullopt.
std::optional<QString> StrTrimVar(const QVariant &v);

// The numeric boxes' conversions: the same rule for the currency type and for doubles.
Valuta MyCcur(const QVariant &v);
double MyCdbl(const QVariant &v);

bool ContieneNonCifre(const QString &testo);
bool NonNumerico(const QVariant &v);
// Up to the next whole number for positive fractions (four decimals kept first); toward zero
// for negative ones.
qint64 ArrotondaEccesso(const QVariant &v);

// A percentage field on validation: formats "#0.00", refuses below -100 or above 100 (or from
// the limit up) with "Valore errato."; *errore becomes true on a refusal.
void VerificaPercentuale(QString &testo, bool &errore, std::optional<double> limite = std::nullopt);

// Key filters of the key-press event: a refused key beeps and becomes 0.
void KeyPress_SoloNumeri(int &codice);
void KeyPress_SoloLettere(int &codice);
void KeyPress_LettereNumeri(int &codice);
void KeyPress_NumeroNegativo(const StatoCampo &c, int &codice);
// Integer field regrouped by thousands while typing (called on every change).
void KeyPress_Intero(StatoCampo &c);
// Leaving an integer field: empty becomes "0".
void LostFocus_Intero(QString &testo);

// The value a field had when it was entered, to tell whether the user changed it.
namespace CampoSalvato {
void salva(const QString &nomeCampo, const QString &testoTrim); // GotFocus_SalvaValore
bool CampoInvariato(const QString &nomeCampo, const QString &testo);
void AzzeraValoreCampoSalvato();
QString nome();
QString testo();
} // namespace CampoSalvato
