#pragma once

#include "controls/AnagraficaBase.h"
#include "controls/CampiRichiesti.h"

#include <QList>
#include <QVariantMap>

// The product lines [Linee prodotti]: a second classification of items beside the groups.
class LineeProdotto : public AnagraficaBase
{
public:
    // The fields a record is not saved without (the key as the window formats it).
    static QList<CampoRichiesto> richiesti();
    explicit LineeProdotto(DatabaseAzienda &db);

    static QString formattaCodice(const QString &testo);
};
