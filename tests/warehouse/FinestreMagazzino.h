#pragma once

#include "support/DbTest.h"

#include <QString>
#include <QVariant>
#include <QWidget>

// A company database opened as the session's, for the warehouse windows that work on it.
class FinestreMagazzino : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows a window and waits until it is active.
    static void mostra(QWidget *w);
    // A column of one row, through the fixture's own connection.
    QVariant valore(const QString &tabella, const QString &colonna, const QString &chiave, const QString &codice);
    int righe(const QString &tabella);
};
