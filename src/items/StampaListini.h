#pragma once

#include "printing/StampaArchivio.h"

#include <QString>
#include <QVariantList>

class DatabaseAzienda;
class QObject;

// The price-list print: the prices of a range of lists for a selection of items, with the
// list's currency symbol, the discounts and the discounted price, complete (by code or by
// description) or by merchandise group. Selection values are bound, never written into the
// text.
namespace StampaListini {

struct Selezione
{
    QString daListino, aListino;
    QString daArticolo, aArticolo;
    QString gruppo, sottogruppo;
    QString fornitore;
    QString linea;
    bool includiObsoleti = false;
};

enum class Tipo { Completa, PerGruppo };

QString titolo(Tipo tipo);
QString layout(Tipo tipo); // the file name, without folder
// The SELECT and its bound values; `perDescrizione` orders the items by description.
QString sql(Tipo tipo, bool perDescrizione, const Selezione &s, QVariantList &valori);

struct Opzioni
{
    bool stampaSconti = true;
    bool soloPrezziScontati = false;
};
// Asks the destination and delivers the print; false when cancelled or failed.
bool stampa(DatabaseAzienda &db,
            Tipo tipo,
            bool perDescrizione,
            const Selezione &s,
            const Opzioni &o,
            const StampaArchivio::Testi &parametri,
            QObject *finestra);

} // namespace StampaListini
