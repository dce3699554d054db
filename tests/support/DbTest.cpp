#include "support/DbTest.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
QAtomicInteger<int> g_contatore = 0;

// A test company on the server is a file copy of a database made once per server and template
// file: hundreds of tables and thousands of standard rows are built once, not for every test.
// Several test programs may build it at once: each builds under a name of its own and the
// first to rename it into place wins.
bool creaDaModelloSulServer(const ParametriConnessione &p, const QString &modello, QString *errore)
{
    const QFileInfo fi(modello);
    const QByteArray impronta = QCryptographicHash::hash(QStringLiteral("%1|%2|%3")
                                                             .arg(fi.absoluteFilePath())
                                                             .arg(fi.size())
                                                             .arg(fi.lastModified().toMSecsSinceEpoch())
                                                             .toUtf8(),
                                                         QCryptographicHash::Sha1)
                                    .toHex()
                                    .left(16);
    ParametriConnessione m = p;
    m.database = QStringLiteral("corvella_modello_") + QString::fromLatin1(impronta);
    ParametriConnessione manutenzione = p;
    manutenzione.database = QStringLiteral("postgres");
    DatabaseAzienda server;
    if (!server.apri(manutenzione)) {
        *errore = server.ultimoErrore().descrizione;
        return false;
    }
    // One connection to the server for all of it: each log-in costs the server's password check.
    auto esiste = [&server](const QString &nome) {
        Query q(server);
        return q.esegui(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {nome}) && q.next();
    };
    if (!esiste(m.database)) {
        ParametriConnessione lavoro = m;
        lavoro.database
            = QStringLiteral("%1_%2_%3").arg(m.database).arg(QCoreApplication::applicationPid()).arg(++g_contatore);
        if (!CreazioneDatabase::creaDaTemplate(lavoro, modello, errore))
            return false;
        if (!server.esegui(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                               .arg(DialettoSql::id(lavoro.database), DialettoSql::id(m.database)))) {
            QString nonRimosso;
            (void) CreazioneDatabase::eliminaDatabasePostgres(lavoro, &nonRimosso);
            if (!esiste(m.database)) {
                *errore = server.ultimoErrore().descrizione;
                return false;
            }
        }
    }
    if (!server.esegui(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY")
                           .arg(DialettoSql::id(p.database), DialettoSql::id(m.database)))) {
        *errore = server.ultimoErrore().descrizione;
        return false;
    }
    return true;
}
} // namespace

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
    // The template's standard letters stay out of a test's company: the tests make the layouts
    // they print, and the letters' own tests copy the standard ones as the program does.
    for (const char *t : {"Stampe parametriche elenco", "Stampe parametriche campi", "Stampe parametriche grafica"})
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t))));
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
    const QString modello = Ambiente::percorsoTemplate();
    // A template a test made in its own folder serves that test alone.
    if (p.motore == MotoreDb::Postgres && !QFileInfo(modello).absoluteFilePath().startsWith(cartella() + u'/'))
        EXPECT_TRUE(creaDaModelloSulServer(p, modello, &errore)) << errore.toStdString();
    else
        EXPECT_TRUE(CreazioneDatabase::creaDaTemplate(p, modello, &errore)) << errore.toStdString();
    return p;
}

void DbTest::apriSessione()
{
    riapriSessione();
    Sessione::corrente().IdPostazione = QStringLiteral("POSTAZIONE1");
}

void DbTest::riapriSessione()
{
    Sessione &s = Sessione::corrente();
    s.database().chiudi();
    m_sessione = true;
    ASSERT_TRUE(s.database().apri(m_parametri)) << s.database().ultimoErrore().descrizione.toStdString();
    s.consegna.RicercaInCorso = false;
    s.consegna.CaricamentoRecordInCorso = false;
    s.consegna.ValoreLinkRestituito = false;
}

void DbTest::TearDown()
{
    // The session's connection goes first: the test's database is dropped below.
    if (m_sessione)
        Sessione::corrente().database().chiudi();
    m_sessione = false;
    db.chiudi();
    for (const auto &p : m_daEliminare) {
        QString errore;
        EXPECT_TRUE(CreazioneDatabase::eliminaDatabasePostgres(p, &errore)) << errore.toStdString();
    }
    m_daEliminare.clear();
    if (m_cartella)
        qputenv("CORVELLA_HOME", m_homePrecedente);
}
