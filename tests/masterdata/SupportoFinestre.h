#pragma once

#include "masterdata/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QString>
#include <QWidget>

// A company database opened as the session's, for the windows that work on it.
class FinestraDbTest : public SessioneDbTest
{
protected:
    FinestraDbTest()
        : SessioneDbTest(RegistraFinestreMasterdata)
    {}

    // A row count of a table, through the fixture's own connection.
    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {})
    {
        return contaRighe(db, tabella, dove, valori);
    }
};
