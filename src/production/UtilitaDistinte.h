#pragma once

#include "production/StampeDistinte.h"

#include <QString>

class DatabaseAzienda;
class QObject;

// The utilities over many bills: the bills that use a component (one level, quantities summed
// per bill) and the replacement of a component across a selection of bills.
class UtilitaDistinte
{
public:
    explicit UtilitaDistinte(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The where-used statement: one bound value, the component. Unless obsolete bills are
    // asked for, bills of obsolete items and bills whose code is no item are left out.
    static QString IstruzioneImplosione(bool ancheObsolete);

    // Prints the where-used list of `componente` with the selection's headings; cancelled when
    // the user cancelled the destination.
    EsitoDistinte StampaImplosione(const QString &componente,
                                   const SelezioneStampaDistinte &selezione,
                                   bool ancheObsolete,
                                   QObject *finestra);

    // Replaces `vecchio` by `nuovo` in the selected bills, all or none. Failed with the reason:
    // a cycle names the bill that would contain itself and its path.
    EsitoDistinte Sostituisci(const QString &vecchio,
                              const QString &nuovo,
                              const SelezioneStampaDistinte &selezione,
                              bool ancheObsolete);

private:
    DatabaseAzienda &m_db;
};
