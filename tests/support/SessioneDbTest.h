#pragma once

#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/DbTest.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// The fixture's company database opened as the session's (DbTest::apriSessione), for the
// windows and engines that work on the session: the folder's windows registered first (F3 and the lookups open them by
// name), and at the end every program window the test left open deleted and the lookup's own
// connection closed. Header only: the support library does not link the lookup library, the
// window tests do.
class SessioneDbTest : public DbTest
{
protected:
    explicit SessioneDbTest(void (*registra)() = nullptr)
        : m_registra(registra)
    {}

    void SetUp() override
    {
        if (m_registra)
            m_registra();
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        apriSessione();
    }

    void TearDown() override
    {
        QList<QPointer<QWidget>> finestre;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->property("finestraCorvella").toBool())
                finestre << w;
        for (const auto &w : finestre)
            delete w.data();
        // The lookup keeps its own connection between lookups: let the database go. A skipped
        // test opened none, and making the lookup before the database layer exists would destroy
        // it after that layer at the process's exit.
        if (!IsSkipped())
            OggettoRicerca().ChiudiArchivio();
        Sessione::corrente().database().chiudi();
        DbTest::TearDown();
    }

private:
    void (*m_registra)();
};
