/*
 * Holds one fixed list per registry, pairing a field's name with the warning for leaving it blank.
 * The texts are plain data with no state behind them, so a rule is added or dropped by editing the
 * list of its registry alone.
 */
#include "masterdata/CampiRichiestiRegistri.h"

namespace Registri {

QList<CampoRichiesto> richiesti(Registro r)
{
    switch (r) {
    case Gruppi:
        return {{QStringLiteral("txtCodice"), QStringLiteral("Il codice gruppo e' un campo obbligatorio.")},
                {QStringLiteral("txtDescrizione"), QStringLiteral("La descrizione gruppo e' un campo obbligatorio.")}};
    case Lingue:
        return {{QStringLiteral("txtCod"), QStringLiteral("Il codice e' un campo obbligatorio.")},
                {QStringLiteral("txtDes"), QStringLiteral("La Descrizione e' un campo obbligatorio.")}};
    case Nazioni:
        return {{QStringLiteral("txtCodiceNazione"), QStringLiteral("Il codice nazione e' un campo obbligatorio.")},
                {QStringLiteral("txtDescrizioneNazione"),
                 QStringLiteral("La Descrizione Nazione e' un campo obbligatorio.")}};
    // The one registry here with a single required field: a record may be saved without a code.
    case Spedizioni:
        return {{QStringLiteral("txtDes"), QStringLiteral("La DESCRIZIONE e' un campo obbligatorio.")}};
    case Zone:
        return {{QStringLiteral("txtCodiceZona"), QStringLiteral("Il codice zona e' un campo obbligatorio.")},
                {QStringLiteral("txtDescrizioneZona"), QStringLiteral("La descrizione zona e' un campo obbligatorio.")}};
    case Banche:
        return {{QStringLiteral("txtCodiceBanca"), QStringLiteral("Il CODICE BANCA e' un campo obbligatorio.")},
                {QStringLiteral("txtDescrizioneBanca"),
                 QStringLiteral("La DESCRIZIONE BANCA e' un campo obbligatorio.")}};
    }
    // Reached for a value outside the enumerators. With no default case, a compiler can warn when
    // a new registry has no list.
    return {};
}

} // namespace Registri
