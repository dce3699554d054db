/*
 * Prints the product lines by passing a fixed statement, with no bound values, to the shared print
 * routine on the database held by the LineeProdotto object.
 */
#include "items/StampaLineeProdotto.h"

#include "core/Ambiente.h"
#include "items/LineeProdotto.h"
#include "printing/StampaArchivio.h"

namespace StampaLineeProdotto {

bool stampa(LineeProdotto &linee, QObject *finestra)
{
    // There is no range to show, so @elaboratopresso is the one header parameter.
    return StampaArchivio::stampa(linee.db(),
                                  Titolo,
                                  QStringLiteral("Stampa linee prodotti.xml"),
                                  {QStringLiteral(
                                       "SELECT \"Codice linea\", \"Descrizione linea\" FROM \"Linee prodotti\" "
                                       "ORDER BY \"Codice linea\""),
                                   {}},
                                  {{QStringLiteral("@elaboratopresso"), QString()}},
                                  finestra);
}

} // namespace StampaLineeProdotto
