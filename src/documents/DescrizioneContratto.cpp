/*
 * Turns a contract's description into invoice rows. EspandiDescrizioneContratto replaces the
 * placeholders first, since a month name changes the length; TestoADimensione then breaks the text
 * at blanks, and RigheDescrizioneContratto slices the result. The slicing relies on every piece
 * but the last being padded to exactly the row width.
 */
#include "documents/DescrizioneContratto.h"

#include <QLocale>

namespace descrizione_contratto {

constexpr int LarghezzaRiga = 30;

int mesiCoperti(int scadenza)
{
    switch (scadenza) {
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 6;
    default:
        return 1;
    }
}

// The language is fixed to Italian, so the invoice text does not follow the machine's locale.
QString nomeMese(const QDate &d)
{
    return QLocale(QLocale::Italian).standaloneMonthName(d.month());
}

} // namespace descrizione_contratto

QString TestoADimensione(QString testo, int larghezza, bool senzaACapo)
{
    if (senzaACapo)
        testo.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (testo.size() <= larghezza || larghezza <= 0)
        return testo;
    QString risultato;
    QString resto = testo;
    // With width 10, "affitto locale mensile" gives "affitto" and "locale", each padded to 10,
    // then "mensile". The letters after the blank ("lo") go back in front of the rest. Each pass
    // removes at least two characters, or a full width when there is no blank, so the loop ends.
    while (resto.size() > larghezza) {
        const QString pezzo = resto.left(larghezza);
        qsizetype blank = -1;
        for (qsizetype i = larghezza - 1; i >= 1; --i)
            if (pezzo.at(i) == QLatin1Char(' ')) {
                blank = i;
                break;
            }
        if (blank < 0) {
            risultato += pezzo;
            resto = resto.mid(larghezza);
        } else {
            risultato += pezzo.left(blank + 1).leftJustified(larghezza, QLatin1Char(' '));
            resto = pezzo.mid(blank + 1) + resto.mid(larghezza);
        }
    }
    return risultato + resto;
}

QString EspandiDescrizioneContratto(const QString &descrizione, const QDate &riferimento, int scadenza)
{
    using namespace descrizione_contratto;
    QString r;
    for (qsizetype i = 0; i < descrizione.size(); ++i) {
        const QChar c = descrizione.at(i);
        const QChar dopo = i + 1 < descrizione.size() ? descrizione.at(i + 1) : QChar();
        // An unknown letter after "%", or a "%" at the end, is kept as typed.
        if (c != QLatin1Char('%') || !QStringLiteral("amgt").contains(dopo)) {
            r += c;
            continue;
        }
        ++i;
        if (dopo == QLatin1Char('a')) {
            r += QString::number(riferimento.year()).rightJustified(4, QLatin1Char('0'));
        } else if (dopo == QLatin1Char('m')) {
            r += nomeMese(riferimento);
        } else if (dopo == QLatin1Char('g')) {
            r += QString::number(riferimento.day()).rightJustified(2, QLatin1Char('0'));
        } else {
            QStringList mesi;
            // Counts back from the reference month, oldest first: three months at March 2024 run
            // from gennaio to marzo. addMonths shortens the day where needed, so 31 March less one
            // month is still February.
            for (int m = mesiCoperti(scadenza) - 1; m >= 0; --m) {
                const QDate d = riferimento.addMonths(-m);
                mesi << nomeMese(d) + QLatin1Char(' ') + QString::number(d.year());
            }
            r += mesi.join(QStringLiteral(", "));
        }
    }
    return r;
}

QList<RigaDescrizioneContratto> RigheDescrizioneContratto(
    const QString &descrizione, const QDate &riferimento, int scadenza, bool prezzoSuUltima, bool quantitaZero)
{
    using descrizione_contratto::LarghezzaRiga;
    const QString testo = TestoADimensione(EspandiDescrizioneContratto(descrizione, riferimento, scadenza),
                                           LarghezzaRiga);
    QList<RigaDescrizioneContratto> righe;
    for (qsizetype i = 0; i < testo.size(); i += LarghezzaRiga)
        righe.append({testo.mid(i, LarghezzaRiga), false});
    // With a quantity of 0 no row gets the price.
    if (!righe.isEmpty() && !quantitaZero)
        (prezzoSuUltima ? righe.last() : righe.first()).prezzo = true;
    return righe;
}
