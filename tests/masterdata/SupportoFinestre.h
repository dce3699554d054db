#pragma once

#include "support/DbTest.h"
#include "support/Finestre.h"
#include "support/Righe.h"

#include <QString>
#include <QWidget>

// A company database opened as the session's, for the windows that work on it.
class FinestraDbTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A row count of a table, through the fixture's own connection.
    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {})
    {
        return contaRighe(db, tabella, dove, valori);
    }
};
