#include "support/DbTest.h"

#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>

namespace {
QAtomicInteger<int> g_contatore = 0;
}

std::string nomeMotore(const testing::TestParamInfo<MotoreDb> &info)
{
    return info.param == MotoreDb::Postgres ? "PostgreSQL" : "SQLite";
}

QString serverPostgresDiProva()
{
    return qEnvironmentVariable("CORVELLA_TEST_PG");
}

void DbTest::SetUp()
{
    if (GetParam() == MotoreDb::Postgres && serverPostgresDiProva().isEmpty()
        && !qEnvironmentVariableIsEmpty("CORVELLA_RICHIEDI_PG"))
        FAIL() << "CORVELLA_TEST_PG is not set, and this run requires PostgreSQL";
    if (GetParam() == MotoreDb::Postgres && serverPostgresDiProva().isEmpty())
        GTEST_SKIP() << "CORVELLA_TEST_PG is not set: no PostgreSQL server to test on";
    m_cartella = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_cartella->isValid());
    m_homePrecedente = qgetenv("CORVELLA_HOME");
    qputenv("CORVELLA_HOME", m_cartella->path().toUtf8());
    m_parametri = nuovaAzienda(QStringLiteral("001"));
    ASSERT_TRUE(db.apri(m_parametri)) << db.ultimoErrore().descrizione.toStdString();
}

ParametriConnessione DbTest::nuovaAzienda(const QString &codice)
{
    ParametriConnessione p;
    p.motore = GetParam();
    if (p.motore == MotoreDb::Sqlite) {
        QDir().mkpath(cartella() + QStringLiteral("/ARCHIVI"));
        p.percorso = cartella() + QStringLiteral("/ARCHIVI/") + codice + QStringLiteral("ARCHI.MDB");
    } else {
        p.percorso = serverPostgresDiProva();
        p.database = QStringLiteral("corvella_prova_%1_%2_%3")
                         .arg(QCoreApplication::applicationPid())
                         .arg(++g_contatore)
                         .arg(codice.toLower());
        m_daEliminare << p;
    }
    QString errore;
    EXPECT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore)) << errore.toStdString();
    return p;
}

void DbTest::TearDown()
{
    db.chiudi();
    for (const auto &p : m_daEliminare) {
        QString errore;
        EXPECT_TRUE(CreazioneDatabase::eliminaDatabasePostgres(p, &errore)) << errore.toStdString();
    }
    m_daEliminare.clear();
    if (m_cartella)
        qputenv("CORVELLA_HOME", m_homePrecedente);
}
