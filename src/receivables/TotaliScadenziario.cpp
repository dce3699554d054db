/*
 * Adds one row to the running totals or takes it away, converting its amounts at the row's own
 * rate. Taking a row away needs the same values and the same day it was added with, or it may
 * leave other totals than it entered.
 */
#include "receivables/TotaliScadenziario.h"

#include "core/Formattazione.h"

void TotaliScadenziario::aggiorna(QChar segno, const Voce &v, const QDate &oggi)
{
    if (v.flagUnificata == 2)
        return;
    const int s = segno == QLatin1Char('-') ? -1 : 1;
    const auto piu = [s](Valuta &t, Valuta x) { t += s > 0 ? x : -x; };
    double cambio = v.cambio;
    const Valuta importo = DividiImportoPerCambio(v.importo, cambio);
    const Valuta pag = DividiImportoPerCambio(v.pagato, cambio);
    // The residual converted whole, as the counterpart's open balance is.
    const Valuta residuo = DividiImportoPerCambio(v.importo - v.pagato, cambio);
    piu(scadenze, importo);
    piu(pagato, pag);
    // A row due today is not yet overdue, nor is one without a valid date.
    const bool scaduta = v.scadenza.isValid() && v.scadenza < oggi;
    // An amount of exactly zero falls on the passive side.
    if (v.importo > Valuta()) {
        piu(attive, residuo);
        if (scaduta)
            piu(scaduteAttive, residuo);
    } else {
        piu(passive, residuo);
        if (scaduta)
            piu(scadutePassive, residuo);
    }
    if (v.tipo.trimmed() == QLatin1String("CL") && !v.distinta && importo > Valuta()) {
        const QString t = v.tipoEffetto.trimmed();
        if (t == QLatin1String("RB")) {
            piu(rb, importo);
            numeroRb += s;
        } else if (t == QLatin1String("TR")) {
            piu(tr, importo);
            numeroTr += s;
        }
    }
}
