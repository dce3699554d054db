#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The description of a periodic contract as an invoice shows it: placeholders replaced by the
// instalment's reference date, then cut into lines of the row description's width, one of them
// carrying the contract's price.

// The text cut into pieces of `larghezza`: each piece broken after its last blank (not before
// its second character) and padded to the width, a piece without a blank cut hard; a text not
// longer than the width comes back as it is. With `senzaACapo` line breaks become blanks.
QString TestoADimensione(QString testo, int larghezza, bool senzaACapo = true);

// "%a" the year, "%m" the month's name, "%g" the day (two digits), "%t" the months the instalment
// covers ("gennaio 2024, febbraio 2024, marzo 2024"), by the contract's periodicity (0 weekly ...
// 7 yearly: 3 two months, 4 three, 5 four, 6 six, any other one).
QString EspandiDescrizioneContratto(const QString &descrizione, const QDate &riferimento, int scadenza);

struct RigaDescrizioneContratto
{
    QString testo;       // 30 characters at most, untrimmed
    bool prezzo = false; // the contract's priced row
};
// The rows of the expanded description: the priced one is the first, or the last with
// `prezzoSuUltima`; with a quantity of 0 every row is descriptive. An empty description gives no
// row.
QList<RigaDescrizioneContratto> RigheDescrizioneContratto(
    const QString &descrizione, const QDate &riferimento, int scadenza, bool prezzoSuUltima, bool quantitaZero);
