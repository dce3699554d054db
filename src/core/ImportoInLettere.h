#pragma once

#include "core/Valuta.h"

#include <QString>

// An amount in Italian words, as bills of exchange print it: upper case, words joined without
// blanks, the decimals spelt as tenths, hundredths and so on. The empty text for 0.
// The text is a number in the regional format (decimal comma); one that is not a number, and
// a negative amount, give the empty text.
QString NumeroInLettere(const QString &numero);
QString NumeroInLettere(double numero);
QString NumeroInLettere(Valuta importo);
// The words of a string of integer digits, lower case, no decimal part.
QString InteroInLettere(const QString &cifre);
