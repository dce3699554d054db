/*
 * Works out the price to propose for an item and answers questions about its purchases from
 * suppliers. The item record holds four supplier slots side by side; they are read once into
 * ArticoloPrezzo, and the pricing functions then work on that copy. Price lists and last prices
 * are looked up in the database when a price is asked for. The functions that take only an item
 * code read the record themselves.
 */
#include "rules/DeterminaPrezzo.h"

#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "rules/PrezziListino.h"
#include "rules/UltimiPrezzi.h"

namespace {

// Four names for each slot, sixteen in all, in the order leggiFornitori expects.
QStringList colonneFornitori()
{
    QStringList c;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        c << QStringLiteral("Codice Fornitore ") + n << QStringLiteral("Codice Articolo Fornitore ") + n
          << QStringLiteral("Data Ultimo Acquisto ") + n << QStringLiteral("Importo Ultimo Acquisto ") + n;
    }
    return c;
}

// primo is the position of the first supplier column in the row. With primo 4 the second slot
// starts at 8: code 8, supplier's item code 9, date 10, amount 11.
void leggiFornitori(const RigaLetta &r, int primo, std::array<ArticoloPrezzo::Fornitore, 4> &f)
{
    for (int i = 0; i < 4; ++i) {
        const int c = primo + i * 4;
        f[i].codice = r.VT(c).trimmed();
        f[i].codiceArticolo = r.VT(c + 1).trimmed();
        f[i].dataUltimoAcquisto = r.nullo(c + 2) ? QDate() : r.V(c + 2).toDateTime().date();
        f[i].importoUltimoAcquisto = r.N(c + 3);
    }
}

} // namespace

std::optional<ArticoloPrezzo> LeggiArticoloPrezzo(DatabaseAzienda &db, const QString &codice)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Anagrafica Articoli"),
                                        {codice.trimmed()},
                                        QStringList{QStringLiteral("Costo Standard"),
                                                    QStringLiteral("Ultimo Costo Acquisto"),
                                                    QStringLiteral("Ricarico Standard"),
                                                    QStringLiteral("Penultimo costo acquisto")}
                                            + colonneFornitori());
    if (!r)
        return std::nullopt;
    ArticoloPrezzo a;
    a.codice = codice.trimmed();
    a.costoStandard = r->N(0);
    a.ultimoCostoAcquisto = r->N(1);
    a.ricaricoStandard = r->N(2);
    a.penultimoCostoAcquisto = r->N(3);
    // The supplier columns start at 4, after the four costs and mark-up asked for first; another
    // column placed before them shifts this number.
    leggiFornitori(*r, 4, a.fornitori);
    return a;
}

// When last prices are proposed for the party, a non-zero one wins over whatever fonte says; a
// zero falls through to the source. An unknown source gives 0.
double DeterminaPrezzo(DatabaseAzienda &db,
                       const ArticoloPrezzo &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipoCliFor,
                       const QString &codiceCliFor)
{
    if (IsPropostaUltimiPrezzi(db, tipoCliFor, codiceCliFor)) {
        const double ultimo = GetUltimoPrezzo(db, tipoCliFor, codiceCliFor, articolo.codice);
        if (ultimo != 0)
            return ultimo;
    }
    if (fonte == QLatin1String("P"))
        return GetPrezzoListino(db, articolo.codice, listino);
    if (fonte == QLatin1String("R")) {
        // The mark-up factor in decimal terms: 100 at 20 % gives 120, with no single-precision
        // residue.
        return GetPrezzoListino(db, articolo.codice, listino) * (100.0 + articolo.ricaricoStandard) / 100.0;
    }
    // The supplier's own slot decides even when its amount is 0; the item's general last cost
    // serves other parties and suppliers found in no slot. The slot codes were trimmed on reading,
    // so codiceCliFor must come without blanks around it to match.
    if (fonte == QLatin1String("U")) {
        if (tipoCliFor == QLatin1String("F"))
            for (const auto &f : articolo.fornitori)
                if (f.codice == codiceCliFor)
                    return f.importoUltimoAcquisto;
        return articolo.ultimoCostoAcquisto;
    }
    if (fonte == QLatin1String("S"))
        return articolo.costoStandard;
    return 0;
}

// An item that cannot be read gives 0.
double GetImportoUltimoAcquistoFornitore(DatabaseAzienda &db,
                                         const QString &articolo,
                                         const QString &tipoCliFor,
                                         const QString &codiceCliFor)
{
    const auto a = LeggiArticoloPrezzo(db, articolo);
    return a ? ImportoUltimoAcquistoFornitore(*a, tipoCliFor, codiceCliFor) : 0;
}

// A supplier found in a slot gets its own amount, even if others are higher. Otherwise the highest
// of the four is returned: 5, 8, 0 and 3 give 8.
double ImportoUltimoAcquistoFornitore(const ArticoloPrezzo &a, const QString &tipoCliFor, const QString &codiceCliFor)
{
    if (tipoCliFor == QLatin1String("F"))
        for (const auto &f : a.fornitori)
            if (f.codice == codiceCliFor)
                return f.importoUltimoAcquisto;
    double massimo = a.fornitori[0].importoUltimoAcquisto;
    for (const auto &f : a.fornitori)
        massimo = std::max(massimo, f.importoUltimoAcquisto);
    return massimo;
}

std::optional<std::array<ArticoloPrezzo::Fornitore, 4>> GetDatiFornitoriArticolo(DatabaseAzienda &db,
                                                                                 const QString &articolo)
{
    // Only the supplier columns are requested, so they start at position 0. The item code is
    // passed on as given, whereas LeggiArticoloPrezzo trims it.
    const auto r = RicercaChiave::leggi(db, QStringLiteral("Anagrafica Articoli"), {articolo}, colonneFornitori());
    if (!r)
        return std::nullopt;
    std::array<ArticoloPrezzo::Fornitore, 4> f;
    leggiFornitori(*r, 0, f);
    return f;
}

std::optional<ArticoloPrezzo::Fornitore> GetUltimoFornitoreArticolo(DatabaseAzienda &db, const QString &articolo)
{
    const auto f = GetDatiFornitoriArticolo(db, articolo);
    if (!f)
        return std::nullopt;
    // A Null date counts as the zero date, older than any real one.
    const auto giorno = [](const QDate &d) { return d.isValid() ? d.toJulianDay() : QDate(1899, 12, 30).toJulianDay(); };
    ArticoloPrezzo::Fornitore scelto = (*f)[0];
    // With >= a tie goes to the later slot: if slots 1 and 3 share the newest day, slot 3 is
    // chosen. When no slot has a date, the fourth is returned, even if its code is empty.
    for (int i = 1; i < 4; ++i)
        if (giorno((*f)[i].dataUltimoAcquisto) >= giorno(scelto.dataUltimoAcquisto))
            scelto = (*f)[i];
    return scelto;
}
