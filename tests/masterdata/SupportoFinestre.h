#pragma once

#include "support/DbTest.h"

#include <QString>
#include <QWidget>

// A company database opened as the session's, for the windows that work on it.
class FinestraDbTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a window and waits until it is active.
    static void mostra(QWidget *w);
    // A row count of a table, through the fixture's own connection.
    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {});
};
