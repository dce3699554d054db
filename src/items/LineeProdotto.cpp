/*
 * Ties the base record class to the product line table and its key column, and adds the code
 * format and the mandatory fields.
 */
#include "items/LineeProdotto.h"

LineeProdotto::LineeProdotto(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Linee prodotti"), QStringLiteral("Codice linea"))
{}

QString LineeProdotto::formattaCodice(const QString &testo)
{
    // " ab1 " and "AB1" give the same key.
    return testo.trimmed().toUpper();
}

QList<CampoRichiesto> LineeProdotto::richiesti()
{
    return {{QStringLiteral("txtCodice"), QStringLiteral("Il codice linea e' un campo obbligatorio."), {}, true},
            {QStringLiteral("txtDescrizione"), QStringLiteral("La descrizione linea e' un campo obbligatorio.")}};
}
