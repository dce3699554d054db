#pragma once

#include "core/db/DatabaseAzienda.h"
#include "support/AvvisiScriptati.h"
#include "support/FileProva.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The database fixture: a fresh program folder in CORVELLA_HOME, a company database made from
// the template on the parameter's engine (a new PostgreSQL database when CORVELLA_TEST_PG
// names a server, dropped after the test), opened in `db`, and the scripted Avvisi installed.
class DbTest : public testing::TestWithParam<MotoreDb>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Another company database on the same engine (dropped after the test).
    ParametriConnessione nuovaAzienda(const QString &codice);
    // Parameters of the fixture's database, to open a second connection.
    const ParametriConnessione &parametri() const { return m_parametri; }
    QString cartella() const { return m_cartella->path(); }
    // The fixture's database opened again as the session's (the windows and engines that work
    // on the session use it), as a fresh program start leaves it: workstation POSTAZIONE1, no
    // lookup or record load in progress, no link value handed back. Closed at the test's end.
    void apriSessione();
    // The same with the workstation the fixture chose kept.
    void riapriSessione();

    DatabaseAzienda db;
    AvvisiScriptati avvisi;

private:
    std::unique_ptr<QTemporaryDir> m_cartella;
    ParametriConnessione m_parametri;
    QList<ParametriConnessione> m_daEliminare;
    QByteArray m_homePrecedente;
    bool m_sessione = false;
};

// Both engines, one test body.
std::string nomeMotore(const testing::TestParamInfo<MotoreDb> &info);
#define CORVELLA_SU_ENTRAMBI_I_MOTORI(Suite) \
    INSTANTIATE_TEST_SUITE_P(Motori, Suite, testing::Values(MotoreDb::Sqlite, MotoreDb::Postgres), nomeMotore)

// The server named by CORVELLA_TEST_PG, empty when not set.
QString serverPostgresDiProva();
