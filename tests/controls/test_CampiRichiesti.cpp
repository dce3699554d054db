/*
 * Runs one small table of required fields through PrimoCampoRichiestoVuoto, with a hash in place
 * of the form, and compares the field it picks with the expected one.
 */
#include "controls/CampiRichiesti.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Gives the field's name, or an empty string when the search returns null because no rule is
// broken.
QString primoVuoto(const QList<CampoRichiesto> &regole, const QHash<QString, QString> &valori)
{
    // A key missing from the hash reads as an empty string, so a case empties a field by leaving
    // it out.
    const CampoRichiesto *r = PrimoCampoRichiestoVuoto(regole, [&valori](const QString &c) { return valori.value(c); });
    return r ? r->campo : QString();
}

// The first empty field in the table's order (blanks count as empty); a rule whose condition
// does not hold is passed over.
TEST(CampiRichiesti, PrimoVuotoNellOrdineDellaTabella)
{
    // "b" is required only while "c" is exactly "si", though "c" comes later in the table.
    const QList<CampoRichiesto> regole{
        {QStringLiteral("a"), QStringLiteral("A")},
        {QStringLiteral("b"),
         QStringLiteral("B"),
         [](const CampoRichiesto::Valore &v) { return v(QStringLiteral("c")) == QLatin1String("si"); }},
        {QStringLiteral("c"), QStringLiteral("C")},
    };
    struct Caso
    {
        QHash<QString, QString> valori;
        QString atteso;
    };
    // With only "a" filled, the condition on "b" fails, so the empty "c" is the one reported.
    const QList<Caso> casi{
        {{}, QStringLiteral("a")},
        {{{QStringLiteral("a"), QStringLiteral("  ")}, {QStringLiteral("c"), QStringLiteral("si")}},
         QStringLiteral("a")},
        {{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("c"), QStringLiteral("si")}}, QStringLiteral("b")},
        {{{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("c"), QStringLiteral("no")}}, QString()},
        {{{QStringLiteral("a"), QStringLiteral("x")}}, QStringLiteral("c")},
        {{{QStringLiteral("a"), QStringLiteral("x")},
          {QStringLiteral("b"), QStringLiteral("y")},
          {QStringLiteral("c"), QStringLiteral("si")}},
         QString()},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(primoVuoto(regole, c.valori), c.atteso) << c.valori.value(QStringLiteral("a")).toStdString() << "/"
                                                          << c.valori.value(QStringLiteral("c")).toStdString();
}

} // namespace
