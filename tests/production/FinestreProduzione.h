#pragma once

#include "production/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/SessioneDbTest.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>
#include <tuple>

// Texts shown as texts in the failures of these tests.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// A company database opened as the session's, with the production windows registered, for the
// tests of the production windows.
class FinestreProduzioneTest : public SessioneDbTest
{
protected:
    FinestreProduzioneTest()
        : SessioneDbTest(RegistraFinestreProduction)
    {}

    QVariant valore(const QString &sql, const QVariantList &valori = {});
    void eseguiOk(const QString &sql, const QVariantList &valori = {});
    // Every row of a table as text, in key order: what a failed write must leave unchanged.
    QStringList fotografia(const QString &tabella, const QStringList &colonne);
    // A work centre with its operations (id, description, cost), rows from 0.
    void centro(const QString &codice,
                const QString &descrizione,
                const QList<std::tuple<QString, QString, double>> &op);
    void articolo(const QString &codice, const QString &descrizione, const QString &unita = QStringLiteral("NR"));
};
