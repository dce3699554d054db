#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QVariantMap>

// The product lines [Linee prodotti]: a second classification of items beside the groups.
class LineeProdotto : public AnagraficaBase
{
public:
    explicit LineeProdotto(DatabaseAzienda &db);

    static QString formattaCodice(const QString &testo);
};
