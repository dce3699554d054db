#pragma once

#include "items/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/SessioneDbTest.h"

#include <QString>
#include <QVariant>
#include <QWidget>

// A company database opened as the session's, with a few price lists, VAT codes, groups and
// lines for the item windows and engines.
class ArticoliDbTest : public SessioneDbTest
{
protected:
    ArticoliDbTest()
        : SessioneDbTest(RegistraFinestreItems)
    {}
    void SetUp() override;

    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {});
    QVariant valore(const QString &sql, const QVariantList &valori = {});
    void eseguiOk(const QString &sql, const QVariantList &valori = {});
};
