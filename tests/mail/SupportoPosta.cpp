/*
 * Prepares the database, session and windows that the mail tests share. SetUp points the session's
 * database at the fixture's parameters and fixes the workstation name; TearDown restores the name
 * and closes that connection before the base class cleans up.
 */
#include "SupportoPosta.h"

#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "mail/ParametriMailer.h"

#include <QApplication>
#include <QTest>

void PostaDbTest::SetUp()
{
    DbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from there, so it has to be checked
    // again here.
    if (IsSkipped() || HasFatalFailure())
        return;
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    ASSERT_TRUE(s.database().apri(parametri()));
    m_postazione = s.IdPostazione;
    s.IdPostazione = QStringLiteral("POSTO1");
}

void PostaDbTest::TearDown()
{
    Sessione &s = Sessione::corrente();
    s.IdPostazione = m_postazione;
    s.database().chiudi();
    DbTest::TearDown();
}

void PostaDbTest::impostaServer(int porta, bool pec)
{
    ParametriMailer p;
    p.server = QStringLiteral("127.0.0.1");
    p.porta = QString::number(porta);
    p.mailMittente = QStringLiteral("uffici@ditta-prova.it");
    p.nomeMittente = QStringLiteral("Ditta Prova");
    p.timeout = QStringLiteral("5");
    ASSERT_TRUE(p.salva(db, pec));
}

void PostaDbTest::mostra(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Where the window does not become active within two seconds, being exposed on screen is
    // enough.
    if (!QTest::qWaitForWindowActive(w, 2000)) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
}
