/*
 * Turns a saved movement and its rows into the one record the due-dates window starts from. A
 * first pass totals the rows, because no row's share of the expenses can be taken before the whole
 * is known. A second pass adds up taxable and VAT row by row, and the sign is set last.
 */
#include "warehouse/ScadenzeMovimento.h"

#include "core/Formattazione.h"
#include "rules/Sconti.h"
#include "warehouse/MovimentoMagazzino.h"

#include <QHash>

std::optional<ScadenzeMovimento> ScadenzeDelMovimento(DatabaseAzienda &db,
                                                      const TestataMovimento &t,
                                                      const QList<RigaMovimento> &righe,
                                                      int operativitaScadenze)
{
    const bool cliente = t.tipoCliFor == QLatin1String("C");
    if (!t.dataDocumento.isValid() || t.numeroDocumento <= 0 || (!cliente && t.tipoCliFor != QLatin1String("F"))
        || operativitaScadenze != 1)
        return std::nullopt;
    Valuta totaleRighe;
    for (const RigaMovimento &r : righe)
        totaleRighe += r.riga.importo;
    Valuta imponibile, iva;
    // Each rate read once, however many rows carry it.
    QHash<QString, double> aliquote;
    const auto aliquota = [&](const QString &codice) {
        auto it = aliquote.constFind(codice);
        if (it == aliquote.constEnd())
            it = aliquote.insert(codice, AliquotaIva(db, codice));
        return *it;
    };
    for (const RigaMovimento &r : righe) {
        const RigaMagazzino &m = r.riga;
        Valuta importo = m.importo;
        // Rows of 100 and 300 with expenses of 40 take 10 and 30. A zero row total gives nothing
        // to share by, so the expenses are left out instead of dividing by zero.
        if (!totaleRighe.zero() && !t.spese.zero())
            importo += Valuta::daDouble(m.importo.toDouble() / totaleRighe.toDouble() * t.spese.toDouble());
        // At a rate of 22, a VAT-inclusive 122 becomes 100. This has to precede the VAT sum below,
        // which works on the net amount and gives 22.
        if (m.scorporoIva && aliquota(m.codiceIva) != 0)
            importo = Valuta::daDouble(importo.toDouble() / (1 + aliquota(m.codiceIva) / 100));
        double cambio = t.cambio;
        importo = DividiImportoPerCambio(importo, cambio);
        imponibile += importo;
        iva += Valuta::daDouble(importo.toDouble() * aliquota(m.codiceIva) / 100);
    }
    ScadenzeMovimento s;
    s.tipoCliFor = cliente ? QStringLiteral("CL") : QStringLiteral("FO");
    s.controparte = t.controparte;
    s.dataDocumento = t.dataDocumento;
    s.numeroDocumento = t.numeroDocumento;
    s.serie = t.serie.trimmed();
    s.codiceValuta = t.codiceValuta;
    s.cambio = t.cambio == 0 ? 1 : t.cambio;
    s.totale = cliente ? imponibile + iva : -(imponibile + iva);
    s.iva = cliente ? iva : -iva;
    return s;
}
