#include "core/db/DatabaseAzienda.h"

#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <sqlite3.h>

namespace {

// Rows written on the connection since it opened (SQLite), to tell whether a transaction wrote.
qint64 modificheSqlite(const QSqlDatabase &db)
{
    sqlite3 *s = FunzioniSqlite::connessione(db);
    return s ? qint64(sqlite3_total_changes64(s)) : 0;
}
QAtomicInteger<quint64> g_connessioni = 0;

bool haIntestazioneSqlite(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return true; // the engine reports why it cannot be read
    static const QByteArray intestazione("SQLite format 3\0", 16);
    return f.read(intestazione.size()) == intestazione;
}
} // namespace

QHash<QString, QString> leggiTestoConnessione(const QString &testo)
{
    QHash<QString, QString> m;
    const QStringList parti = testo.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto &p : parti) {
        const auto uguale = p.indexOf(QLatin1Char('='));
        if (uguale > 0)
            m.insert(p.left(uguale).trimmed().toLower(), p.mid(uguale + 1).trimmed());
    }
    return m;
}

DatabaseAzienda::DatabaseAzienda()
    : m_dialetto(DialettoSql::crea(MotoreDb::Sqlite))
{}

DatabaseAzienda::~DatabaseAzienda()
{
    chiudi();
}

QSqlDatabase DatabaseAzienda::connessione() const
{
    if (m_nomeConnessione.isEmpty())
        return {};
    return QSqlDatabase::database(m_nomeConnessione, false);
}

bool DatabaseAzienda::aperto() const
{
    return !m_nomeConnessione.isEmpty() && connessione().isOpen();
}

void DatabaseAzienda::fallito(int numero, const QString &testo)
{
    m_errore = {numero, testo};
    qWarning().noquote() << "database:" << testo;
}

const ErroreDb &DatabaseAzienda::registraErrore(const QSqlError &e, const QString &contesto)
{
    m_errore = m_dialetto->errore(e);
    qWarning().noquote() << "database:" << (contesto.isEmpty() ? QString() : contesto + QStringLiteral(": "))
                         << e.text();
    return m_errore;
}

bool DatabaseAzienda::apri(const ParametriConnessione &p)
{
    chiudi();
    m_errore = {};
    m_parametri = p;
    m_dialetto = DialettoSql::crea(p.motore);
    m_nomeConnessione = QStringLiteral("corvella_%1").arg(++g_connessioni);
    QSqlDatabase::addDatabase(m_dialetto->driverQt(), m_nomeConnessione);
    const bool ok = p.motore == MotoreDb::Postgres ? apriPostgres() : apriSqlite();
    if (!ok) {
        const ErroreDb e = m_errore;
        chiudi();
        m_errore = e;
    }
    return ok;
}

bool DatabaseAzienda::apriSqlite()
{
    const QFileInfo fi(m_parametri.percorso);
    if (m_parametri.percorso.isEmpty() || !fi.exists() || !fi.isFile()) {
        fallito(ErroreDb::FileNonTrovato, QStringLiteral("File non trovato: ") + m_parametri.percorso);
        return false;
    }
    // SQLite takes an empty or foreign file for a new database and writes a header into it:
    // anything that does not already start as a database is refused and left as it is.
    if (!haIntestazioneSqlite(m_parametri.percorso)) {
        fallito(ErroreDb::FormatoNonRiconosciuto,
                QStringLiteral("Formato di database non riconosciuto: ") + m_parametri.percorso);
        return false;
    }
    QSqlDatabase db = connessione();
    db.setDatabaseName(m_parametri.percorso);
    // A bounded wait on a busy database, then the lock error.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        registraErrore(db.lastError(), m_parametri.percorso);
        return false;
    }
    if (!FunzioniSqlite::registra(db)) {
        fallito(ErroreDb::ErroreGenerico, QStringLiteral("Funzioni di testo non registrate: ") + m_parametri.percorso);
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        registraErrore(q.lastError(), m_parametri.percorso);
        return false;
    }
    if (!fi.isWritable()) {
        fallito(ErroreDb::BloccatoDaAltroUtente, QStringLiteral("Archivio in sola lettura: ") + m_parametri.percorso);
        return false;
    }
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    // Reads map the file instead of copying pages: a lookup scanning a large archive is faster.
    // The whole file (SQLite's limit): past the mapped part every page is copied again.
    q.exec(QStringLiteral("PRAGMA mmap_size=2147418112"));
    m_errore = {};
    if (!ProtezioneDb::verifica(*this, m_parametri.password)) {
        if (!m_errore.presente())
            fallito(ErroreDb::PasswordNonValida, QStringLiteral("Password non valida."));
        return false;
    }
    return true;
}

bool DatabaseAzienda::apriPostgres()
{
    QSqlDatabase db = connessione();
    const auto parti = leggiTestoConnessione(m_parametri.percorso);
    QStringList opzioni;
    for (auto it = parti.cbegin(); it != parti.cend(); ++it) {
        const QString &k = it.key();
        if (k == QLatin1String("host"))
            db.setHostName(it.value());
        else if (k == QLatin1String("port"))
            db.setPort(it.value().toInt());
        else if (k == QLatin1String("user") && m_parametri.utente.isEmpty())
            db.setUserName(it.value());
        else if (k == QLatin1String("password") && m_parametri.password.isEmpty())
            db.setPassword(it.value());
        else if (k == QLatin1String("dbname") && m_parametri.database.isEmpty())
            db.setDatabaseName(it.value());
        else if (k != QLatin1String("user") && k != QLatin1String("password") && k != QLatin1String("dbname"))
            opzioni << k + QLatin1Char('=') + it.value();
    }
    if (!m_parametri.database.isEmpty())
        db.setDatabaseName(m_parametri.database);
    if (!m_parametri.utente.isEmpty())
        db.setUserName(m_parametri.utente);
    if (!m_parametri.password.isEmpty())
        db.setPassword(m_parametri.password);
    opzioni << QStringLiteral("application_name=") + m_parametri.nomeApplicazione;
    if (!parti.contains(QStringLiteral("connect_timeout")))
        opzioni << QStringLiteral("connect_timeout=10");
    db.setConnectOptions(opzioni.join(QLatin1Char(';')));
    if (!db.open()) {
        registraErrore(db.lastError(), m_parametri.database);
        return false;
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // A waiting lock gives up after a bounded time, like SQLite's busy timeout.
    q.exec(QStringLiteral("SET lock_timeout TO '5s'"));
    return true;
}

void DatabaseAzienda::chiudi()
{
    if (m_nomeConnessione.isEmpty())
        return;
    m_risorse.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_nomeConnessione, false);
        if (db.isOpen()) {
            if (m_livello > 0) {
                // An unfinished operation is never half-saved.
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_nomeConnessione);
    m_nomeConnessione.clear();
    m_livello = 0;
    m_soloAnnullamento = false;
}

bool DatabaseAzienda::esegui(const QString &sql, const QVariantList &valori)
{
    Query q(*this);
    return q.esegui(sql, valori);
}

bool DatabaseAzienda::eseguiTutti(const QStringList &sql)
{
    for (const auto &s : sql)
        if (!esegui(s))
            return false;
    return true;
}

bool DatabaseAzienda::iniziaTransazione()
{
    QSqlQuery q(connessione());
    const QString comando = m_livello == 0 ? m_dialetto->inizioTransazione()
                                           : QStringLiteral("SAVEPOINT livello%1").arg(m_livello);
    if (!q.exec(comando)) {
        registraErrore(q.lastError(), comando);
        return false;
    }
    if (m_livello == 0) {
        m_soloAnnullamento = false;
        m_modificheInizio = modificheSqlite(connessione());
    }
    ++m_livello;
    return true;
}

bool DatabaseAzienda::scrittoInTransazione() const
{
    return m_livello > 0 && modificheSqlite(connessione()) != m_modificheInizio;
}

bool DatabaseAzienda::confermaTransazione()
{
    if (m_livello == 0)
        return false;
    QSqlQuery q(connessione());
    if (m_livello > 1) {
        --m_livello;
        const QString c = QStringLiteral("RELEASE SAVEPOINT livello%1").arg(m_livello);
        if (!q.exec(c)) {
            registraErrore(q.lastError(), c);
            return false;
        }
        return true;
    }
    if (m_soloAnnullamento) {
        annullaTransazione();
        return false;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        registraErrore(q.lastError(), QStringLiteral("COMMIT"));
        QSqlQuery r(connessione());
        r.exec(QStringLiteral("ROLLBACK"));
        m_livello = 0;
        return false;
    }
    m_livello = 0;
    return true;
}

bool DatabaseAzienda::annullaTransazione()
{
    if (m_livello == 0)
        return false;
    QSqlQuery q(connessione());
    if (m_livello > 1) {
        --m_livello;
        return q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT livello%1").arg(m_livello))
               && q.exec(QStringLiteral("RELEASE SAVEPOINT livello%1").arg(m_livello));
    }
    m_livello = 0;
    m_soloAnnullamento = false;
    return q.exec(QStringLiteral("ROLLBACK"));
}

QStringList DatabaseAzienda::tabelle() const
{
    return m_dialetto->tabelle(connessione());
}

bool DatabaseAzienda::esisteTabella(const QString &nome) const
{
    return tabelle().contains(nome, Qt::CaseInsensitive);
}

QList<InfoColonna> DatabaseAzienda::colonne(const QString &t) const
{
    return m_dialetto->colonne(connessione(), t);
}

QList<InfoIndice> DatabaseAzienda::indici(const QString &t) const
{
    return m_dialetto->indici(connessione(), t);
}

RisorsaConnessione *DatabaseAzienda::risorsa(const QString &nome) const
{
    const auto it = m_risorse.find(nome);
    return it == m_risorse.end() ? nullptr : it->second.get();
}

void DatabaseAzienda::impostaRisorsa(const QString &nome, std::unique_ptr<RisorsaConnessione> r)
{
    m_risorse[nome] = std::move(r);
}
