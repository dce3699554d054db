#pragma once

#include <QList>
#include <QString>

class DatabaseAzienda;

// The lots of an item as the single-lot picker lists them, each with its stock on hand in one
// deposit.
struct LottoElencato
{
    QString lotto, descrizione, creazione, scadenza, note, libero1, libero2;
    double esistenza = 0;
};

namespace SelezioneLotti {
// The item's lots of [Anagrafica Lotti] in lot order; without `tutti` only those with stock
// above 0 in the deposit.
QList<LottoElencato> lottiArticolo(DatabaseAzienda &db, const QString &deposito, const QString &articolo, bool tutti);
// The multi-lot picker's lots: as lottiArticolo (the filter on the stock as it stands), each
// stock then less what the picker has already given out of that lot in this session.
QList<LottoElencato> lottiDisponibili(DatabaseAzienda &db, const QString &deposito, const QString &articolo, bool tutti);
// "###,###,##0." and one "0" per company quantity decimal ("###,###,##0" with none).
QString mascheraEsistenza(int decimaliQuantita);
} // namespace SelezioneLotti
