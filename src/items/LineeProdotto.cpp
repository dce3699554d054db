#include "items/LineeProdotto.h"

LineeProdotto::LineeProdotto(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Linee prodotti"), QStringLiteral("Codice linea"))
{}

QString LineeProdotto::formattaCodice(const QString &testo)
{
    return testo.trimmed().toUpper();
}
