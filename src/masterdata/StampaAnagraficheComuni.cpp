/*
 * Prints the list by handing StampaArchivio a query without bound values, the fixed title and
 * layout, and the company line; the query's connection and the company line both come from the
 * database of the given AnagraficheComuni, and the outcome is returned unchanged.
 */
#include "masterdata/StampaAnagraficheComuni.h"

#include "masterdata/AnagraficheComuni.h"
#include "printing/StampaArchivio.h"
#include "masterdata/StampaListe.h"

namespace StampaAnagraficheComuni {

bool stampa(AnagraficheComuni &anagrafiche, QObject *finestra)
{
    return StampaArchivio::stampa(anagrafiche.db(),
                                  Titolo,
                                  Layout,
                                  {AnagraficheComuni::sqlStampa(), {}},
                                  {{QStringLiteral("@elaboratopresso"),
                                    StampaListe::elaboratoPresso(anagrafiche.db(), QStringLiteral(" P.IVA: "))}},
                                  finestra);
}

} // namespace StampaAnagraficheComuni
