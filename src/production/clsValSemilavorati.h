#pragma once

#include "production/clsDistinteBasi.h"

class DatabaseAzienda;

// A semi-finished item valued from its own bill: exploded with every semi-finished item below
// it opened and valued without own values, in memory (nothing else reads those rows).
class clsValSemilavorati
{
public:
    explicit clsValSemilavorati(DatabaseAzienda &db)
        : m_motore(db)
    {}

    RisultatoDistinte<double> GetValoreSemilavorato(const QString &clientName,
                                                    const QString &codiceSemilavorato,
                                                    double quantita,
                                                    const QString &argTV,
                                                    bool usaCostoStandardSeUCA0,
                                                    bool includiLavorazioni,
                                                    bool applicaRicarichi);
    RisultatoDistinte<double> GetPercentualeRicaricoDistinta(const QString &codiceDistinta)
    {
        return m_motore.GetPercentualeRicaricoDistinta(codiceDistinta);
    }

private:
    clsDistinteBasi m_motore;
};
