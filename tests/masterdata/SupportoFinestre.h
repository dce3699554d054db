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

    // A company that keeps commissions (the commission windows open only then), with its
    // columns `altre` besides, and agent 000001 "Rossi Agenzia".
    void aziendaConProvvigioni(const QList<std::pair<QString, QVariant>> &altre = {})
    {
        QList<std::pair<QString, QVariant>> azienda{{QStringLiteral("Gestione provvigioni"), 1}};
        azienda += altre;
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), azienda));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Agenti"),
                                  {{QStringLiteral("Codice Agente"), QStringLiteral("000001")},
                                   {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi Agenzia")}}));
    }

    // A row count of a table, through the fixture's own connection.
    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {})
    {
        return contaRighe(db, tabella, dove, valori);
    }
};
