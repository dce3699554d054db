#pragma once

#include "controls/CampiRichiesti.h"

#include <QList>

// The fields the public administration records cannot be saved without, in the order they are
// checked (kept in the header: the folder's sources are built together).
namespace CampiRichiestiPA {

inline QList<CampoRichiesto> uffici()
{
    return {{QStringLiteral("txtCodice"), QStringLiteral("Il codice e' un campo obbligatorio.")},
            {QStringLiteral("txtDenominazione"), QStringLiteral("La denominazione e' un campo obbligatorio.")}};
}

// A contract with a description names at least one reference (document number, job, CUP, CIG).
inline QList<CampoRichiesto> contratti()
{
    const auto senzaRiferimenti = [](const CampoRichiesto::Valore &v) {
        return !v(QStringLiteral("txtDescrizione")).trimmed().isEmpty()
               && v(QStringLiteral("txtNumeroDoc")).trimmed().isEmpty()
               && v(QStringLiteral("txtCommessa")).trimmed().isEmpty()
               && v(QStringLiteral("txtCUP")).trimmed().isEmpty();
    };
    return {{QStringLiteral("txtCodice"), QStringLiteral("Il codice e' un campo obbligatorio.")},
            {QStringLiteral("txtCIG"),
             QStringLiteral("Indicare almeno un riferimento fra Numero Documento, Commessa, Codice CUP, Codice CIG."),
             senzaRiferimenti},
            {QStringLiteral("txtDescrizione"), QStringLiteral("La descrizione e' un campo obbligatorio.")}};
}

} // namespace CampiRichiestiPA
