/*
 * Decides which items a price list selection takes in. normalizzata trims the criteria and closes
 * an open range; nelIntervallo then tests the item code, and accetta the group, subgroup and
 * suppliers. Both tests use the fields as they stand, so they belong on the normalised copy.
 * TestoErroreListini words the last database error.
 */
#include "items/SelezioneListini.h"

#include "core/db/DatabaseAzienda.h"

#include <algorithm>

SelezioneListini SelezioneListini::normalizzata() const
{
    SelezioneListini s{daArticolo.trimmed(),
                       aArticolo.trimmed(),
                       gruppo.trimmed(),
                       sottogruppo.trimmed(),
                       fornitore.trimmed()};
    // An empty bound would not mean "no limit" to nelIntervallo: with an empty upper bound, any
    // non-empty code would fall outside.
    if (s.daArticolo.isEmpty())
        s.daArticolo = primoCodice();
    if (s.aArticolo.isEmpty())
        s.aArticolo = ultimoCodice();
    return s;
}

bool SelezioneListini::nelIntervallo(const QString &codice) const
{
    // Character by character, as the codes are stored: a lower-case code sorts after "Z".
    return QString::compare(codice, daArticolo, Qt::CaseSensitive) >= 0
           && QString::compare(codice, aArticolo, Qt::CaseSensitive) <= 0;
}

bool SelezioneListini::accetta(const QString &gruppoArticolo,
                               const QString &sottogruppoArticolo,
                               const std::array<QString, 4> &fornitori) const
{
    // An empty criterion accepts everything; those filled in must all hold.
    if (!gruppo.isEmpty() && gruppoArticolo.trimmed() != gruppo)
        return false;
    if (!sottogruppo.isEmpty() && sottogruppoArticolo.trimmed() != sottogruppo)
        return false;
    // One match among the item's four suppliers is enough.
    if (!fornitore.isEmpty() && std::none_of(fornitori.cbegin(), fornitori.cend(), [this](const QString &f) {
            return f.trimmed() == fornitore;
        }))
        return false;
    return true;
}

QString TestoErroreListini(DatabaseAzienda &db)
{
    const ErroreDb &e = db.ultimoErrore();
    return QStringLiteral("Errore non gestito. Codice: ") + QString::number(e.numero) + QStringLiteral("\r\n")
           + e.descrizione;
}
