/*
 * Keeps the text report settings in the user's QSettings store and offers two presets. carica and
 * salva use the same keys, and the member defaults of the struct serve both as fallback for
 * missing keys and as the small preset. The correction methods only return text; salva does not
 * call them.
 */
#include "printing/ParametriStampaCaratteri.h"

#include "controls/ConversioniCampi.h"
#include "core/Formattazione.h"

#include <QSettings>

namespace {

// QSettings cannot be copied; returning it as a temporary builds it directly in the caller's
// variable.
QSettings impostazioni()
{
    return QSettings(QSettings::NativeFormat,
                     QSettings::UserScope,
                     QStringLiteral("Corvella"),
                     QStringLiteral("Corvella"));
}

// The slash makes QSettings place the keys in a group, so it must stay at the end.
const QString Gruppo = QStringLiteral("Parametri Stampa/");

// Empty and non-numeric texts are turned away before the conversion, so the minimum is compared
// only with a real number. The minimum itself passes.
bool numeroAlmeno(const QString &testo, double minimo)
{
    return !testo.trimmed().isEmpty() && !NonNumerico(testo.trimmed()) && NumNullToZero(testo) >= minimo;
}

} // namespace

ParametriStampaCaratteri ParametriStampaCaratteri::carica()
{
    const QSettings s = impostazioni();
    // A default-made object supplies the fallbacks: without stored keys the result is Courier New,
    // size 7, 110 lines.
    ParametriStampaCaratteri p;
    p.FontName = s.value(Gruppo + QStringLiteral("FontName"), p.FontName).toString();
    p.FontSize = s.value(Gruppo + QStringLiteral("FontSize"), p.FontSize).toString().trimmed();
    // Only "1" means true, the form salva writes; a stored "true" reads as false.
    p.FontBold = s.value(Gruppo + QStringLiteral("FontBold"), QStringLiteral("0")).toString().trimmed()
                 == QLatin1String("1");
    p.FontItalic = s.value(Gruppo + QStringLiteral("FontItalic"), QStringLiteral("0")).toString().trimmed()
                   == QLatin1String("1");
    p.RighePagina = s.value(Gruppo + QStringLiteral("RighePagina"), p.RighePagina).toString().trimmed();
    return p;
}

void ParametriStampaCaratteri::salva() const
{
    QSettings s = impostazioni();
    s.setValue(Gruppo + QStringLiteral("FontName"), FontName);
    s.setValue(Gruppo + QStringLiteral("FontSize"), testoNumero(NumNullToZero(FontSize)));
    s.setValue(Gruppo + QStringLiteral("FontBold"), FontBold ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(Gruppo + QStringLiteral("FontItalic"), FontItalic ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(Gruppo + QStringLiteral("RighePagina"), testoNumero(NumNullToZero(RighePagina)));
    // Writes the changes out now and does not leave it to the destructor.
    s.sync();
}

ParametriStampaCaratteri ParametriStampaCaratteri::caratteriPiccoli()
{
    // Changing a default in the struct changes this preset and the fallbacks of carica together.
    return {};
}

ParametriStampaCaratteri ParametriStampaCaratteri::caratteriGrandi()
{
    // Values follow the order of the struct's members, so moving a member there means moving its
    // value here.
    return {QStringLiteral("NK57 Monospace Cd Rg"), QStringLiteral("8"), false, false, QStringLiteral("77")};
}

QString ParametriStampaCaratteri::dimensioneCorretta(const QString &testo)
{
    // An accepted text stays as typed apart from outer spaces: " 8 " gives "8".
    return numeroAlmeno(testo, 6) ? testo.trimmed() : QStringLiteral("6");
}

QString ParametriStampaCaratteri::righeCorrette(const QString &testo)
{
    return numeroAlmeno(testo, 7) ? testo.trimmed() : QStringLiteral("7");
}

QString ParametriStampaCaratteri::testoNumero(double v)
{
    // Seven significant digits without trailing zeros: 7.5 gives "7,5" and 110 gives "110", while
    // 10000000 turns into "1e+07". QString::number writes a point in every locale, so the
    // replacement can rely on it.
    QString t = QString::number(v, 'g', 7);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}
