#pragma once

#include "support/DbTest.h"

#include <QString>
#include <QVariant>
#include <QWidget>

// A company database opened as the session's, with a few price lists, VAT codes, groups and
// lines for the item windows and engines.
class ArticoliDbTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void mostra(QWidget *w);
    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {});
    QVariant valore(const QString &sql, const QVariantList &valori = {});
    void eseguiOk(const QString &sql, const QVariantList &valori = {});
};
