#pragma once

#include <QList>
#include <QString>

class DatabaseAzienda;

// The San Marino list types a document can be tagged with ("<TD" + code + ">" at the start of
// its references).
struct TipoDistintaRSM
{
    QString codice;
    QString descrizione;
};

// Every type, ordered by code (Null fields read as empty).
QList<TipoDistintaRSM> LeggiTipiDistintaRSM(DatabaseAzienda &db);
// The list item: the code fitted to two characters (cut, or padded with blanks), a blank, the
// description.
QString VoceTipoDistintaRSM(const TipoDistintaRSM &t);
// The tag of the code an item shows: "<TD" + its first two characters, trimmed, + ">".
QString TagTipoDistintaRSM(const QString &voce);
