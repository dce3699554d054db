#pragma once

#include "support/Finestre.h"
#include "support/SessioneDbTest.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include <QString>
#include <QVariant>
#include <QWidget>

// A company database opened as the session's, for the warehouse windows that work on it.
class FinestreMagazzino : public SessioneDbTest
{
protected:
    FinestreMagazzino()
        : SessioneDbTest(RegistraFinestreWarehouse)
    {}

    // A column of one row, through the fixture's own connection.
    QVariant valore(const QString &tabella, const QString &colonna, const QString &chiave, const QString &codice);
    int righe(const QString &tabella);
};
