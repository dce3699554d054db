#pragma once

// The invoices the accounting exports read: the VAT code, the summary text of the header and the
// ledger rows, filled the same way for each export's benchmark.
#include "AziendaBench.h"

#include "core/Valuta.h"
#include "core/db/DatabaseAzienda.h"

#include <QString>

#include <functional>

// The header's VAT summary: one slot of code 022 at 22 % over `imponibile`, four empty slots,
// 14 characters a value.
inline QString tabellaIvaBench(double imponibile)
{
    QString t = QStringLiteral("022").leftJustified(14) + QString::number(imponibile).leftJustified(14)
                + QStringLiteral("22").leftJustified(14);
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("0").leftJustified(14) + QStringLiteral("0").leftJustified(14)
             + QStringLiteral("0").leftJustified(14);
    return t;
}

// The VAT codes reduced to 022 at 22 %.
inline bool riempiIva22Bench(DatabaseAzienda &db)
{
    return eseguiSql(db, QStringLiteral("DELETE FROM \"Codici Iva\""))
           && eseguiSql(db,
                        QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Aliquota\") VALUES ('022', 22)"));
}

// The ledger rows of invoices 1..fatture, `righe` each (no series, items ART0..., VAT 022), the
// revenue account and the amount given by the row's position.
inline bool riempiRigheFattureBench(DatabaseAzienda &db,
                                    int fatture,
                                    int righe,
                                    const std::function<QString(int riga)> &contropartita,
                                    const std::function<double(int riga)> &importo)
{
    return riempi(db,
                  QStringLiteral("Movimenti Magazzino"),
                  {QStringLiteral("Numero Movimento"),
                   QStringLiteral("Numero Riga"),
                   QStringLiteral("Tipo documento"),
                   QStringLiteral("Numero"),
                   QStringLiteral("Serie"),
                   QStringLiteral("Codice Articolo"),
                   QStringLiteral("Contropartita"),
                   QStringLiteral("IMPORTO"),
                   QStringLiteral("Codice IVA")},
                  fatture * righe,
                  [&](int i) -> QVariantList {
                      const int fattura = (i - 1) / righe + 1;
                      const int riga = (i - 1) % righe;
                      return {fattura,
                              riga,
                              QStringLiteral("F"),
                              fattura,
                              QStringLiteral(""),
                              QStringLiteral("ART%1").arg(riga),
                              contropartita(riga),
                              QVariant::fromValue(Valuta::daDouble(importo(riga))),
                              QStringLiteral("022")};
                  });
}
