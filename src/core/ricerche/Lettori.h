#pragma once

#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"

#include <QString>
#include <QVariant>

// One-column readers over the keyed lookup: each gives the row's value read as the lookup
// function says (T or V with the Null result) or the missing result when no row has the key.
namespace Lettore {

inline QString T(DatabaseAzienda &db,
                 const QString &tabella,
                 const QVariantList &chiave,
                 const QString &colonna,
                 const QString &nullo = {},
                 const QString &mancante = {})
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r ? r->T(0, nullo) : mancante;
}

inline QVariant V(DatabaseAzienda &db,
                  const QString &tabella,
                  const QVariantList &chiave,
                  const QString &colonna,
                  const QVariant &nullo = {},
                  const QVariant &mancante = {})
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r ? r->V(0, nullo) : mancante;
}

// V as text: a Null gives `nullo`, no row `mancante`.
inline QString VT(DatabaseAzienda &db,
                  const QString &tabella,
                  const QVariantList &chiave,
                  const QString &colonna,
                  const QString &nullo = {},
                  const QString &mancante = {})
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r ? r->VT(0, nullo) : mancante;
}

// V as a number (Null and no row give 0 unless said).
inline double N(DatabaseAzienda &db,
                const QString &tabella,
                const QVariantList &chiave,
                const QString &colonna,
                double nullo = 0,
                double mancante = 0)
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r ? r->N(0, nullo) : mancante;
}

// V as a flag: any value other than 0 is set; Null and no row are not.
inline bool F(DatabaseAzienda &db, const QString &tabella, const QVariantList &chiave, const QString &colonna)
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r && r->N(0) != 0;
}

// A display text compared with a fixed text gives a flag (T with default, then ==).
inline bool TUguale(DatabaseAzienda &db,
                    const QString &tabella,
                    const QVariantList &chiave,
                    const QString &colonna,
                    const QString &nullo,
                    const QString &valore)
{
    const auto r = RicercaChiave::leggi(db, tabella, chiave, {colonna});
    return r && r->T(0, nullo) == valore;
}

} // namespace Lettore
