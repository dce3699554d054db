#pragma once

#include "support/Finestre.h"
#include "support/SessioneDbTest.h"
#include "pos/ImpostazioniCassa.h"
#include "pos/ui/RegistrazioneFinestre.h"

#include "core/Impostazioni.h"
#include "core/db/Query.h"

#include <QString>

#include <utility>
#include <QVariant>

// A company database opened as the session's, for the counter-sale windows; the workstation is
// "CASSA1" unless a test names another.
class FinestrePos : public SessioneDbTest
{
protected:
    FinestrePos()
        : SessioneDbTest(RegistraFinestrePos)
    {}

    // Amounts with two decimals, as the company's currency shows them.
    void SetUp() override
    {
        ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA1"));
        SessioneDbTest::SetUp();
        auto &a = Sessione::corrente().azienda;
        m_decimali = {a.DecimaliImporti, a.DecimaliPrezziValutaConto};
        a.DecimaliImporti = 2;
        a.DecimaliPrezziValutaConto = 2;
    }
    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliPrezziValutaConto = m_decimali.second;
        SessioneDbTest::TearDown();
        ImpostazioniCassa::impostaNomeComputer(QString());
    }

    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }
    std::pair<int, int> m_decimali{2, 2};

    // A setting as stored, nullopt-like "<missing>" when no row has the name.
    QString riferimento(const QString &nome) { return LeggiRiferimento(db, nome, QStringLiteral("<missing>")); }
};
