/*
 * Reads dates and times typed into masked fields and, in the Verifica functions, rewrites the
 * caller's text. The date functions share leggiData as their reader and differ in how they treat a
 * partly filled mask. The empty mask is compared exactly and before any parsing, because leggiData
 * refuses text with an underscore.
 */
#include "controls/VerificaDate.h"

#include "core/Formattazione.h"

#include <QRegularExpression>
#include <QTime>

namespace VerificaDate {

QDate leggiData(const QString &testo, const QDate &oggi)
{
    const QString t = testo.trimmed();
    if (t.contains(QLatin1Char('_')))
        return {};
    // Day and month alone take the current year.
    static const QRegularExpression senzaAnno(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-]?$"));
    // With `oggi` in 2024, "5/3" is 5 March 2024. An impossible day such as "31/2" returns an
    // invalid date at once, without trying TestoInData.
    if (const auto m = senzaAnno.match(t); m.hasMatch())
        return QDate(oggi.year(), m.captured(2).toInt(), m.captured(1).toInt());
    return TestoInData(t);
}

bool isData(const QString &testo, const QDate &oggi)
{
    return leggiData(testo, oggi).isValid();
}

bool VerificaData(QString &testo, const QDate &oggi)
{
    if (testo == MascheraVuotaData)
        return true;
    // The year is completed only in text that does not read as it stands; the second reading
    // decides the result.
    if (!isData(testo, oggi))
        CompletaAnnoData(testo, oggi);
    return isData(testo, oggi);
}

bool VerificaDataCampo(QString &testo, const QDate &oggi)
{
    if (testo == MascheraVuotaData)
        return true;
    QString parte = testo;
    const int i = parte.indexOf(QLatin1Char('_'));
    // "12/03/____" is cut to "12/03/", which leggiData accepts with its trailing separator and the
    // current year.
    if (i >= 0)
        parte = parte.left(i);
    const QDate d = leggiData(parte, oggi);
    if (!d.isValid())
        return false;
    testo = d.toString(QStringLiteral("dd/MM/yyyy"));
    return true;
}

bool VerificaOra(QString &testo)
{
    if (testo == MascheraVuotaOra)
        return true;
    QString parte = testo;
    const int i = parte.indexOf(QLatin1Char('_'));
    if (i >= 0)
        parte = parte.left(i);
    // Minutes may be missing: "9_.__" is cut to "9" and written back as "09.00".
    static const QRegularExpression ora(QStringLiteral("^\\s*(\\d{1,2})(?:[.:](\\d{1,2}))?[.:]?\\s*$"));
    const auto m = ora.match(parte);
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int mi = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const QTime t(h, mi);
    // The pattern admits any two digits, so hour 24 or minute 60 is refused here.
    if (!t.isValid())
        return false;
    testo = t.toString(QStringLiteral("hh.mm"));
    return true;
}

std::optional<QDate> DataDaTesto(const QString &testo, int modo, const QDate &oggi)
{
    if (testo == MascheraVuotaData) {
        switch (modo) {
        case 0:
            return oggi;
        case 1:
            return QDate(1900, 1, 1);
        case 2:
            return QDate(2999, 12, 31);
        default:
            return QDate(1899, 12, 30);
        }
    }
    const QDate d = leggiData(testo, oggi);
    // A partly filled mask such as "12/__/____" ends here as nullopt, not as the date chosen by
    // `modo`.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace VerificaDate
