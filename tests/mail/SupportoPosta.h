#pragma once

#include "support/DbTest.h"

#include <QString>

// A company database that is also the session's, on workstation "POSTO1".
class PostaDbTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes this workstation's ordinary (or certified) mail settings for a server on loopback.
    void impostaServer(int porta, bool pec = false);
    void mostra(QWidget *w);

private:
    QString m_postazione;
};
