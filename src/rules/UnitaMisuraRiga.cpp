/*
 * Turns an item's two units of measure into fixed-width text lines and back, and converts a row
 * quantity from one unit to the other. LeggiUnitaArticolo reads the units; its result feeds
 * LineeUnitaMisura, which writes both lines, and CalcolaQuantita2UM. LeggiLineaUnitaMisura cuts a
 * line at fixed positions, so the widths written and the offsets read must change together.
 */
#include "rules/UnitaMisuraRiga.h"

#include "core/Formattazione.h"
#include "core/db/Query.h"

namespace {

// A plain number (decimal point) that fits `larghezza`: fewer decimals, then fewer digits.
QString numeroUnitaInLarghezza(double v, int larghezza)
{
    // Trailing zeros go before the length test, so the value keeps as many decimals as fit:
    // 1234567.891234 needs 14 characters, and in 13 becomes 1234567.89123.
    for (int d = 10; d >= 0; --d) {
        QString t = QString::number(v, 'f', d);
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        if (t.size() <= larghezza)
            return t;
    }
    // Reached when the integer part alone is too wide. The 6 leaves room for a sign, the point and
    // a two-digit exponent; a longer exponent costs another digit on the next pass.
    for (int p = larghezza - 6; p > 0; --p) {
        const QString t = QString::number(v, 'g', p);
        if (t.size() <= larghezza)
            return t;
    }
    return QString(larghezza, QLatin1Char('9'));
}

QString campoLineaUnita(const QString &t, int larghezza)
{
    return t.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

QString lineaUnitaMisura(
    const QString &unita, double moltiplicatore, double prezzo, double netto, double lordo, double volume)
{
    // The columns start at 0, 3, 17, 30, 44 and 58, the offsets LeggiLineaUnitaMisura reads.
    return campoLineaUnita(unita, 2) + QLatin1Char(' ')
           + campoLineaUnita(numeroUnitaInLarghezza(moltiplicatore, 14), 14)
           + campoLineaUnita(numeroUnitaInLarghezza(prezzo, 13), 13)
           + campoLineaUnita(numeroUnitaInLarghezza(netto, 14), 14)
           + campoLineaUnita(numeroUnitaInLarghezza(lordo, 14), 14)
           + campoLineaUnita(numeroUnitaInLarghezza(volume, 14), 14);
}

double numeroLineaUnita(const QString &t)
{
    return t.trimmed().toDouble();
}

} // namespace

std::optional<UnitaArticolo> LeggiUnitaArticolo(DatabaseAzienda &db, const QString &articolo)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Unità di Misura\", \"Unità di Misura 2\", \"moltiplicatore\" FROM "
                                 "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {articolo.trimmed()})
        || !q.next())
        return std::nullopt;
    UnitaArticolo u;
    u.unita1 = q.testo(QStringLiteral("Unità di Misura"));
    u.unita2 = q.testo(QStringLiteral("Unità di Misura 2"));
    const double m = q.numero(QStringLiteral("moltiplicatore"));
    // A multiplier of 1 keeps later divisions by it defined.
    u.moltiplicatore = m == 0 ? 1 : m;
    return u;
}

QStringList LineeUnitaMisura(const UnitaArticolo &u, double prezzo, double pesoNetto, double pesoLordo, double volume)
{
    const double m = u.moltiplicatore == 0 ? 1 : u.moltiplicatore;
    return {lineaUnitaMisura(u.unita1, 1, prezzo, pesoNetto, pesoLordo, volume),
            lineaUnitaMisura(u.unita2, m, prezzo / m, pesoNetto / m, pesoLordo / m, volume / m)};
}

LineaUnitaMisura LeggiLineaUnitaMisura(const QString &t)
{
    LineaUnitaMisura l;
    l.unita = t.mid(0, 2).trimmed();
    l.moltiplicatore = numeroLineaUnita(t.mid(3, 14));
    l.prezzo = numeroLineaUnita(t.mid(17, 13));
    l.pesoNetto = numeroLineaUnita(t.mid(30, 14));
    l.pesoLordo = numeroLineaUnita(t.mid(44, 14));
    l.volume = numeroLineaUnita(t.mid(58, 14));
    return l;
}

// With multiplier 12, 3 in the first unit gives 36 in the second, and 24 in the second gives 2 in
// the first. If both codes are equal, the first test wins and the quantity is multiplied.
Quantita2UM CalcolaQuantita2UM(const std::optional<UnitaArticolo> &u, const QString &unitaRiga, double quantita)
{
    if (!u || !u->doppia())
        return {};
    const QString unita = unitaRiga.trimmed();
    if (unita.compare(u->unita1.trimmed(), Qt::CaseInsensitive) == 0)
        return {FormattaQuantita(quantita * u->moltiplicatore), u->unita2.trimmed()};
    if (unita.compare(u->unita2.trimmed(), Qt::CaseInsensitive) == 0)
        return {FormattaQuantita(quantita / u->moltiplicatore), u->unita1.trimmed()};
    return {};
}
