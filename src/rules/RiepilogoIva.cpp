/*
 * Completes a VAT summary in place: it discounts each slot's taxable amount, spreads the shared
 * expenses, places collection expenses and stamp duty, then works out the VAT of each slot. The
 * database overload looks up the two special codes and their rates and passes them to the second
 * overload, which does all the arithmetic without a database. Free slots are claimed for charges
 * that found no place among the slots in use.
 */
#include "rules/RiepilogoIva.h"

#include "core/Avvisi.h"
#include "core/ricerche/RicercheAzienda.h"
#include "rules/Sconti.h"

bool SlotIva::libero() const
{
    // The code is also read as a number, so "0" and "00" are free like an empty one.
    const QString c = codice.trimmed();
    return c.isEmpty() || c.toDouble() == 0;
}

namespace {

bool inSlotLibero(RiepilogoIva &r, const QString &codice, double aliquota, double importo)
{
    for (auto &s : r)
        if (s.libero()) {
            s.codice = codice;
            s.spese = importo;
            s.imponibile = 0;
            s.aliquota = aliquota;
            s.iva = importo * aliquota / 100;
            return true;
        }
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Impossibile gestire piu' di 5 codici iva."),
                       QStringLiteral("Calcolo totali documento "),
                       Avvisi::Icona::Informazione);
    return false;
}

} // namespace

bool CalcolaTotaliDocumento(DatabaseAzienda &db, RiepilogoIva &riepilogo, const SpeseDocumento &spese)
{
    const QString incasso = GetCodiceIvaSpeseIncasso(db).toString().trimmed();
    const QString art15 = GetCodiceIvaArt15(db).toString().trimmed();
    return CalcolaTotaliDocumento(riepilogo, spese, incasso, AliquotaIva(db, incasso), art15, AliquotaIva(db, art15));
}

bool CalcolaTotaliDocumento(RiepilogoIva &r,
                            const SpeseDocumento &sp,
                            const QString &codiceIncasso,
                            double aliquotaIncasso,
                            const QString &codiceArt15,
                            double aliquotaArt15)
{
    for (auto &s : r) {
        // The discounts cascade: 1000 with 10 and 5 gives 900, then 855, not 850.
        s.imponibile2 = s.imponibile * (1 - sp.sconto1 / 100) * (1 - sp.sconto2 / 100);
        s.imponibile3 = s.imponibile2 * (1 - sp.sconto3 / 100);
    }
    const bool haIncasso = !codiceIncasso.isEmpty();
    // Without a collection VAT code the collection expenses join the amount to spread and are not
    // placed on their own.
    const double daRipartire = sp.speseTrasporto + sp.altreSpese + (haIncasso ? 0 : sp.speseIncasso);
    const double incasso = haIncasso ? sp.speseIncasso : 0;
    // 50 to spread over rows of 1000 gives 0.05, so a slot worth 600 after discounts takes 30. A
    // zero total spreads nothing and avoids the division.
    const double rapporto = sp.totaleRighe == 0 ? 0 : daRipartire / sp.totaleRighe;

    // Collection expenses and stamp duty land once, in the first slot of their rate.
    bool incassoPosto = false;
    bool bolliPosti = false;
    for (auto &s : r) {
        s.spese = s.imponibile3 * rapporto;
        if (s.libero())
            continue;
        if (s.aliquota == aliquotaIncasso) {
            if (!incassoPosto)
                s.spese += incasso;
            incassoPosto = true;
        } else if (s.aliquota == aliquotaArt15) {
            if (!bolliPosti)
                s.spese += sp.bolli;
            bolliPosti = true;
        }
    }
    if (incasso != 0 && !incassoPosto && !inSlotLibero(r, codiceIncasso, aliquotaIncasso, incasso))
        return false;
    if (sp.bolli != 0 && !bolliPosti && !inSlotLibero(r, codiceArt15, aliquotaArt15, sp.bolli))
        return false;
    // Last, because the steps above still change the expenses: 600 plus 30 at 22% gives 138.60.
    for (auto &s : r)
        s.iva = (s.imponibile3 + s.spese) * s.aliquota / 100;
    return true;
}
