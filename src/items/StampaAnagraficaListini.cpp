/*
 * Prints the price list register by passing the statement that AnagraficaListini builds, with no
 * bound values, to the shared print routine, on the database held by the same object.
 */
#include "items/StampaAnagraficaListini.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "items/AnagraficaListini.h"
#include "printing/StampaArchivio.h"

namespace StampaAnagraficaListini {

bool stampa(AnagraficaListini &listini, QObject *finestra)
{
    // The header texts are the shared no-range set, with @elaboratopresso added at its end.
    return StampaArchivio::stampa(listini.db(),
                                  Titolo,
                                  QStringLiteral("Stampa anagrafica listini.xml"),
                                  {AnagraficaListini::sqlStampa(), {}},
                                  StampaArchivio::senzaIntervallo() << std::pair{QStringLiteral("@elaboratopresso"),
                                                                                 StampaArchivio::elaboratoPresso()},
                                  finestra);
}

} // namespace StampaAnagraficaListini
