#pragma once

#include "support/Finestre.h"
#include "support/SessioneDbTest.h"
#include "pos/ImpostazioniCassa.h"
#include "pos/ui/RegistrazioneFinestre.h"

#include "core/Impostazioni.h"
#include "core/db/Query.h"

#include <QString>
#include <QVariant>

// A company database opened as the session's, for the counter-sale windows; the workstation is
// "CASSA1" unless a test names another.
class FinestrePos : public SessioneDbTest
{
protected:
    FinestrePos()
        : SessioneDbTest(RegistraFinestrePos)
    {}

    void SetUp() override
    {
        ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA1"));
        SessioneDbTest::SetUp();
    }
    void TearDown() override
    {
        SessioneDbTest::TearDown();
        ImpostazioniCassa::impostaNomeComputer(QString());
    }

    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }
    // A setting as stored, nullopt-like "<missing>" when no row has the name.
    QString riferimento(const QString &nome) { return LeggiRiferimento(db, nome, QStringLiteral("<missing>")); }
};
