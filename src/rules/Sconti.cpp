/*
 * Works out discount proposals and discounted or VAT-free amounts for document rows. The two
 * public proposal functions share one private chain that differs by a flag, and that chain can end
 * in the price-list readers defined further down. The amount functions share one compounding
 * factor, and those that strip VAT get their rate from the lookup at the end. Nothing is kept
 * between calls: results depend on the arguments and on what the database holds at that moment.
 */
#include "rules/Sconti.h"

#include "core/db/DatabaseAzienda.h"

#include <cmath>
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/UltimiPrezzi.h"

namespace {

// A missing row gives 0, so callers can't tell it from a list that grants no discount.
double scontoListino(DatabaseAzienda &db, const QString &articolo, const QString &listino, const QString &colonna)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Prezzi Di Listino"),
                                        {articolo.trimmed(), listino.trimmed()},
                                        {colonna});
    return r ? r->N(0) : 0;
}

double proposta(DatabaseAzienda &db,
                const QString &articolo,
                const QString &listino,
                const QString &fonte,
                const QString &tipo,
                const QString &codice,
                bool secondo)
{
    // This choice is final: a last-price discount of 0 is returned as it is, with no fall back to
    // the party or the list, and `fonte` is not looked at.
    if (IsPropostaUltimiPrezzi(db, tipo, codice))
        return secondo ? GetSconto2UltimoPrezzo(db, tipo, codice, articolo)
                       : GetSconto1UltimoPrezzo(db, tipo, codice, articolo);
    if (fonte != QLatin1String("P") && fonte != QLatin1String("R"))
        return 0;
    // Any type other than "F", even an empty one, is looked up as "C".
    const QString t = tipo == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C");
    const double cliFor = secondo ? GetSconto2ArticoloCliFor(db, t, codice) : GetScontoArticoloCliFor(db, t, codice);
    // A party discount of 0 means none set, so it can't be used to suppress the list's discount.
    if (cliFor != 0)
        return cliFor;
    return secondo ? GetSconto2Listino(db, articolo, listino) : GetSconto1Listino(db, articolo, listino);
}

double fattori(double s1, double s2, double s3, double s4, double s5)
{
    // Discounts of 10 and 5 give 0.9 x 0.95 = 0.855, a 14.5% cut rather than 15%. A negative
    // discount raises the price, and one of 100 brings the result to 0.
    return (1 - s1 / 100) * (1 - s2 / 100) * (1 - s3 / 100) * (1 - s4 / 100) * (1 - s5 / 100);
}

} // namespace

double PropostaSconto1(DatabaseAzienda &db,
                       const QString &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipo,
                       const QString &codice)
{
    return proposta(db, articolo, listino, fonte, tipo, codice, false);
}

double PropostaSconto2(DatabaseAzienda &db,
                       const QString &articolo,
                       const QString &listino,
                       const QString &fonte,
                       const QString &tipo,
                       const QString &codice)
{
    return proposta(db, articolo, listino, fonte, tipo, codice, true);
}

double GetSconto1Listino(DatabaseAzienda &db, const QString &articolo, const QString &listino)
{
    return scontoListino(db, articolo, listino, QStringLiteral("Sconto 1"));
}

double GetSconto2Listino(DatabaseAzienda &db, const QString &articolo, const QString &listino)
{
    return scontoListino(db, articolo, listino, QStringLiteral("Sconto 2"));
}

double CalcolaImportoScontato(Valuta prezzo, double quantita, double s1, double s2, double s3, double s4, double s5)
{
    return prezzo.toDouble() * quantita * fattori(s1, s2, s3, s4, s5);
}

double CalcolaImportoScontatoIva(DatabaseAzienda &db,
                                 Valuta prezzo,
                                 double quantita,
                                 double s1,
                                 double s2,
                                 double s3,
                                 double s4,
                                 double s5,
                                 const QString &codiceIva,
                                 bool ivaInclusa)
{
    double base = prezzo.toDouble() * quantita;
    // VAT comes off the row total, not the unit price: 12.20 x 10 = 122 at 22% becomes 100, and a
    // 10% discount then leaves 90. Rounding after the discounts instead could change the result.
    if (ivaInclusa)
        base = Valuta::daDouble(base / (1 + AliquotaIva(db, codiceIva) / 100)).toDouble();
    return base * fattori(s1, s2, s3, s4, s5);
}

double ScorporaIva(DatabaseAzienda &db, Valuta importo, const QString &codiceIva, bool ivaInclusa)
{
    if (!ivaInclusa)
        return importo.toDouble();
    const double aliquota = AliquotaIva(db, codiceIva);
    return aliquota == 0 ? importo.toDouble() : importo.toDouble() / (1 + aliquota / 100);
}

double AliquotaIva(DatabaseAzienda &db, const QString &codiceIva)
{
    // A blank code returns before any query is made.
    if (codiceIva.trimmed().isEmpty())
        return 0;
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Codici Iva"),
                                        {ChiaveCodiceIva(codiceIva)},
                                        {QStringLiteral("Aliquota")});
    // The rate is a single-precision column: read back at four decimals (22, not 21.9999998).
    return r ? std::round(r->N(0) * 10000) / 10000 : 0;
}
