/*
 * Values a semi-finished item by handing the request to the bill engine, after giving that engine
 * a new context for each call.
 */
#include "production/clsValSemilavorati.h"

RisultatoDistinte<double> clsValSemilavorati::GetValoreSemilavorato(const QString &clientName,
                                                                    const QString &codiceSemilavorato,
                                                                    double quantita,
                                                                    const QString &argTV,
                                                                    bool usaCostoStandardSeUCA0,
                                                                    bool includiLavorazioni,
                                                                    bool applicaRicarichi)
{
    // The client name has no effect on the result, since the valuation runs in memory. The new
    // context must come before the valuation, so that each call starts apart from the one before.
    Q_UNUSED(clientName)
    m_motore.nuovoContesto();
    return m_motore.valoreSemilavorato(codiceSemilavorato,
                                       quantita,
                                       argTV,
                                       usaCostoStandardSeUCA0,
                                       includiLavorazioni,
                                       applicaRicarichi);
}
