#pragma once

#include "einvoice/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"
#include "core/db/Query.h"

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QVariant>

// The company database opened as the session's, for the e-invoice windows.
class FinestraFeTest : public SessioneDbTest
{
protected:
    FinestraFeTest()
        : SessioneDbTest(RegistraFinestreEinvoice)
    {}

    int righe(const QString &tabella, const QString &dove = {}, const QVariantList &valori = {})
    {
        return contaRighe(db, tabella, dove, valori);
    }
    // A column of the row whose first column equals `chiave`.
    QVariant valore(const QString &tabella, const QString &colonna, const QString &chiave)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Codice\" = ?").arg(colonna, tabella), {chiave})
            || !q.next())
            return QStringLiteral("<assente>");
        return q.valore(0);
    }
    // Types into the focused field, then leaves it with Tab.
    static void digita(QLineEdit *c, const QString &testo)
    {
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
};
