/*
 * Prints the VAT codes through StampaArchivio, using the query of CodiciIva with no bound values
 * and the parameters for a print without a range; the rate and percentage fields txtAliquota and
 * txtPercInd are shown with two decimals, and the result is passed back as it comes.
 */
#include "masterdata/StampaCodiciIva.h"

#include "core/Formattazione.h"
#include "masterdata/CodiciIva.h"
#include "printing/StampaArchivio.h"

namespace StampaCodiciIva {

bool stampa(CodiciIva &codici, QObject *finestra)
{
    return StampaArchivio::stampa(codici.db(),
                                  Titolo,
                                  QStringLiteral("Stampa codici IVA.xml"),
                                  {CodiciIva::sqlStampa(), {}},
                                  StampaArchivio::senzaIntervallo()
                                      << std::pair{QStringLiteral("@elaboratopresso"), QString()},
                                  finestra,
                                  {{QStringLiteral("txtAliquota"), MascheraDecimali(2)},
                                   {QStringLiteral("txtPercInd"), MascheraDecimali(2)}});
}

} // namespace StampaCodiciIva
