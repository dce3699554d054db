/*
 * Holds the coded units twice: once as the pick list with its descriptions, once as pairs of
 * internal code and e-invoice text. The list is built on first use and searched by posizione
 * through the same entry text that the user sees; the two free functions scan the pairs, one in
 * each direction. Both tables are fixed data, so a new unit needs a row in each of them.
 */
#include "items/UnitaMisura.h"

#include <utility>

namespace {

struct Mappa
{
    const char *codice;
    const char *testo;
};

// In this order the first matching pair wins: "BA" gives "barattoli", "PA" gives "paia".
const Mappa mappaFatturaElettronica[] = {
    {"GR", "gr"},         {"HG", "hg"},      {"KG", "kg"},        {"TN", "t"},       {"MG", "mg"},
    {"SE", "sec"},        {"MI", "min"},     {"HR", "ore"},       {"GG", "gg"},      {"ME", "mesi"},
    {"AN", "anni"},       {"NR", "n"},       {"PZ", "pezzi"},     {"PA", "paia"},    {"DZ", "dz"},
    {"BT", "bottiglie"},  {"LA", "lattine"}, {"BA", "barattoli"}, {"SC", "scatole"}, {"CA", "cartoni"},
    {"CF", "confezioni"}, {"SA", "sacchi"},  {"BA", "barre"},     {"PA", "pallet"},  {"CO", "container"},
    {"PO", "posologie"},  {"KW", "kWh"},
};

} // namespace

namespace UnitaMisura {

const QList<Voce> &elenco()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid and callers may hold it.
    static const QList<Voce> voci = [] {
        const std::pair<const char *, const char *> righe[] = {
            {"MT", "Metri"},
            {"MQ", "Metri quadri"},
            {"MC", "Metri cubi"},
            {"CM", "Centimetri"},
            {"CQ", "Centimetri quadri"},
            {"CC", "Centimetri cubi"},
            {"MM", "Millimetri"},
            {"KM", "Chilometri"},
            {"LT", "Litri"},
            {"HL", "Ettolitri"},
            {"ML", "Millilitri"},
            {"GR", "Grammi"},
            {"HG", "Ettogrammi"},
            {"KG", "Kilogrammi"},
            {"TN", "Tonnellate"},
            {"MG", "Milligrammi"},
            {"SE", "Secondi"},
            {"MI", "Minuti"},
            {"HR", "Ore"},
            {"GG", "Giorni"},
            {"ME", "Mesi"},
            {"AN", "Anni"},
            {"NR", "Numero"},
            {"PZ", "Pezzi"},
            {"PA", "Paia"},
            {"DZ", "Dozzine"},
            {"BT", "Bottiglie"},
            {"LA", "Lattine"},
            {"BA", "Barattoli"},
            {"SC", "Scatole"},
            {"CA", "Cartoni"},
            {"CF", "Confezioni"},
            {"SA", "Sacchi"},
            {"BA", "Barre"},
            {"PA", "Pallet"},
            {"CO", "Container"},
            {"PO", "Posologie"},
            {"KW", "Kilovatt/ora"},
        };
        QList<Voce> l;
        for (const auto &[c, d] : righe)
            l.append({QString::fromLatin1(c), QString::fromUtf8(d)});
        return l;
    }();
    return voci;
}

QString testoVoce(const Voce &v)
{
    // The description starts at position 3 whatever the code's length: "MT" gives "MT Metri".
    return v.codice.left(2).leftJustified(2, QLatin1Char(' ')) + QLatin1Char(' ') + v.descrizione;
}

int posizione(const QString &unita)
{
    const QString u = unita.trimmed();
    if (u.isEmpty())
        return -1;
    // The scan doesn't stop at a match, so a later entry replaces an earlier one: "BA" gives 33
    // (Barre), not 28 (Barattoli).
    int trovata = -1;
    const auto &l = elenco();
    for (int i = 0; i < l.size(); ++i)
        if (testoVoce(l.at(i)).left(2).trimmed() == u)
            trovata = i;
    return trovata;
}

} // namespace UnitaMisura

QString GetUnitaMisuraFatturaElettronica(const QString &unitaMisura)
{
    // Unlike posizione, this stops at the first pair found.
    for (const Mappa &m : mappaFatturaElettronica)
        if (unitaMisura == QLatin1String(m.codice))
            return QString::fromLatin1(m.testo);
    return unitaMisura;
}

QString GetUnitaMisuraInterna(const QString &unitaMisura)
{
    // Two texts may share a code: "barattoli" and "barre" both give "BA".
    for (const Mappa &m : mappaFatturaElettronica)
        if (unitaMisura == QLatin1String(m.testo))
            return QString::fromLatin1(m.codice);
    return unitaMisura;
}
