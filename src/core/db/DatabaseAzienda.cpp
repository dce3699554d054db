#include "core/db/DatabaseAzienda.h"

#include "core/db/ControlloIstruzioni.h"

#include "core/db/AperturaAnticipata.h"
#include "core/db/ConnessioniChiuse.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IndiciTrigrammi.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/ProtezioneDb.h"
#include "core/db/Query.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QtDebug>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// Rows written on the connection since it opened (SQLite), to tell whether a transaction wrote.
qint64 modificheSqlite(const QSqlDatabase &db)
{
    sqlite3 *s = FunzioniSqlite::connessione(db);
    return s ? qint64(sqlite3_total_changes64(s)) : 0;
}
QAtomicInteger<quint64> g_connessioni = 0;

// Every DatabaseAzienda of the program with the number it was made with, so that a connection
// closed for a while is opened again only if its object is still the same one.
struct Registro
{
    QMutex mutex;
    QHash<DatabaseAzienda *, quint64> oggetti;
    quint64 ultimo = 0;
};

Registro &registro()
{
    static Registro r;
    return r;
}

// The same file, however the path spells it (no descriptor is opened).
QString chiaveFile(const QString &percorso)
{
    const QFileInfo fi(percorso);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

QString databasePostgres(const ParametriConnessione &p)
{
    return p.database.isEmpty() ? leggiTestoConnessione(p.percorso).value(QStringLiteral("dbname")) : p.database;
}

bool stessoDatabase(const ParametriConnessione &a, const ParametriConnessione &b)
{
    if (a.motore != b.motore)
        return false;
    if (a.motore == MotoreDb::Sqlite)
        return !a.percorso.isEmpty() && chiaveFile(a.percorso) == chiaveFile(b.percorso);
    const auto ca = leggiTestoConnessione(a.percorso);
    const auto cb = leggiTestoConnessione(b.percorso);
    return ca.value(QStringLiteral("host")) == cb.value(QStringLiteral("host"))
           && ca.value(QStringLiteral("port")) == cb.value(QStringLiteral("port"))
           && databasePostgres(a).compare(databasePostgres(b), Qt::CaseInsensitive) == 0;
}

// Every read-write company connection is opened so: a bounded wait on a busy database, then the
// lock error.
void impostaSqlite(QSqlDatabase &db, const QString &percorso)
{
    db.setDatabaseName(percorso);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DatabaseAzienda::AttesaBloccoMs));
}

// The file itself, so that one put in place of it (a restored copy) is never read through a
// connection made to the file before it.
bool identitaFile(const QString &percorso, dev_t *dispositivo, ino_t *nodo)
{
    struct stat st;
    if (::stat(QFile::encodeName(percorso).constData(), &st) != 0)
        return false;
    *dispositivo = st.st_dev;
    *nodo = st.st_ino;
    return true;
}

// The connection made ahead of its first use (see AperturaAnticipata).
struct Anticipata
{
    QString nome; // the Qt connection, empty for none
    ParametriConnessione parametri;
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    QThread *filo = nullptr;
    // Reads the schema; nothing else touches the connection until it has ended.
    std::thread lettura;

    void attendi()
    {
        if (lettura.joinable())
            lettura.join();
    }
    void chiudi()
    {
        attendi();
        if (nome.isEmpty())
            return;
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
        nome.clear();
    }
    ~Anticipata() { attendi(); }
};

Anticipata &anticipata()
{
    static Anticipata a;
    return a;
}

// The name of the connection made ahead to the same file on this thread, now this caller's;
// empty when there is none to take.
QString prendiAnticipata(const ParametriConnessione &p)
{
    Anticipata &a = anticipata();
    if (a.nome.isEmpty() || p.motore != MotoreDb::Sqlite || p.soloLettura || a.filo != QThread::currentThread()
        || !stessoDatabase(p, a.parametri))
        return {};
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    if (!identitaFile(p.percorso, &dispositivo, &nodo) || dispositivo != a.dispositivo || nodo != a.nodo) {
        a.chiudi();
        return {};
    }
    a.attendi();
    return std::exchange(a.nome, QString());
}
} // namespace

namespace AperturaAnticipata {

void avvia(const ParametriConnessione &p)
{
    rinuncia();
    if (p.motore != MotoreDb::Sqlite || p.soloLettura || p.percorso.isEmpty())
        return;
    const QFileInfo fi(p.percorso);
    if (!fi.isFile() || fi.size() < 512 || !fi.isWritable())
        return;
    Anticipata &a = anticipata();
    if (!identitaFile(p.percorso, &a.dispositivo, &a.nodo))
        return;
    const QString nome = QStringLiteral("corvella_%1").arg(++g_connessioni);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    impostaSqlite(db, p.percorso);
    sqlite3 *s = db.open() && FunzioniSqlite::registra(db) ? FunzioniSqlite::connessione(db) : nullptr;
    if (!s) {
        db = QSqlDatabase();
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
        return;
    }
    a.nome = nome;
    a.parametri = p;
    a.filo = QThread::currentThread();
    // Any statement reads the schema first; a failure is met again, and told, by apri's own.
    a.lettura = std::thread(
        [s] { (void) sqlite3_exec(s, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr); });
}

void rinuncia()
{
    anticipata().chiudi();
}

} // namespace AperturaAnticipata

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
{
    Registro &r = registro();
    QMutexLocker l(&r.mutex);
    r.oggetti.insert(this, ++r.ultimo);
}

DatabaseAzienda::~DatabaseAzienda()
{
    {
        Registro &r = registro();
        QMutexLocker l(&r.mutex);
        r.oggetti.remove(this);
    }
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
    m_nomeConnessione = prendiAnticipata(p);
    if (m_nomeConnessione.isEmpty()) {
        m_nomeConnessione = QStringLiteral("corvella_%1").arg(++g_connessioni);
        QSqlDatabase::addDatabase(m_dialetto->driverQt(), m_nomeConnessione);
    }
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
    // SQLite takes an empty file (to it, also one of a single byte) for a new database and
    // writes a header into it: a file shorter than the smallest database page is refused and left
    // as it is. The file is never opened here: closing a descriptor of it would drop the locks
    // that this program's other connections hold on it.
    const QString nonRiconosciuto = QStringLiteral("Formato di database non riconosciuto: ") + m_parametri.percorso;
    if (fi.size() < 512) {
        fallito(ErroreDb::FormatoNonRiconosciuto, nonRiconosciuto);
        return false;
    }
    QSqlDatabase db = connessione();
    // One made ahead comes open, its functions registered.
    if (!db.isOpen()) {
        if (m_parametri.soloLettura) {
            // Read as a file nobody changes: no lock, no journal, not a byte written.
            QUrl uri = QUrl::fromLocalFile(fi.absoluteFilePath());
            uri.setQuery(QStringLiteral("mode=ro&immutable=1"));
            db.setDatabaseName(QString::fromLatin1(uri.toEncoded()));
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        } else {
            impostaSqlite(db, m_parametri.percorso);
        }
        if (!db.open()) {
            registraErrore(db.lastError(), m_parametri.percorso);
            return false;
        }
        if (!FunzioniSqlite::registra(db)) {
            fallito(ErroreDb::ErroreGenerico,
                    QStringLiteral("Funzioni di testo non registrate: ") + m_parametri.percorso);
            return false;
        }
    }
    // The first read of the file: SQLite's own answer tells a file that is not a database.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (registraErrore(q.lastError(), m_parametri.percorso).numero == ErroreDb::FormatoNonRiconosciuto)
            fallito(ErroreDb::FormatoNonRiconosciuto, nonRiconosciuto);
        return false;
    }
    if (!m_parametri.soloLettura) {
        if (!fi.isWritable()) {
            fallito(ErroreDb::BloccatoDaAltroUtente,
                    QStringLiteral("Archivio in sola lettura: ") + m_parametri.percorso);
            return false;
        }
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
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
    q.exec(QStringLiteral("SET lock_timeout TO '%1ms'").arg(AttesaBloccoMs));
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
            finisciTransazione();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_nomeConnessione);
    m_nomeConnessione.clear();
    m_livello = 0;
    m_soloAnnullamento = false;
}

void DatabaseAzienda::adotta(DatabaseAzienda &altro)
{
    if (&altro == this)
        return;
    chiudi();
    altro.m_risorse.clear();
    m_parametri = altro.m_parametri;
    std::swap(m_dialetto, altro.m_dialetto);
    m_nomeConnessione = std::exchange(altro.m_nomeConnessione, QString());
    m_errore = std::exchange(altro.m_errore, ErroreDb());
    m_livello = std::exchange(altro.m_livello, 0);
    m_soloAnnullamento = std::exchange(altro.m_soloAnnullamento, false);
    m_modificheInizio = std::exchange(altro.m_modificheInizio, 0);
    m_marcaPropria = std::exchange(altro.m_marcaPropria, QString());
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
    ContaIstruzione();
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

bool DatabaseAzienda::iniziaTransazioneInFila(FilaPostgres &fila)
{
    if (m_livello != 0 || fila.quante() != 0 || motore() != MotoreDb::Postgres)
        return iniziaTransazione();
    (void) fila.aggiungi(m_dialetto->inizioTransazione(), {});
    m_soloAnnullamento = false;
    ++m_livello;
    return true;
}

bool DatabaseAzienda::dichiaraMarcaPropria(qint64 hWnd, const QString &clientName)
{
    if (m_livello == 0)
        return false;
    const QString marca = QString::number(hWnd) + QLatin1Char('|') + clientName;
    if (marca == m_marcaPropria)
        return true;
    if (sqlite3 *s = FunzioniSqlite::connessione(connessione())) {
        FunzioniSqlite::impostaMarcaPropria(s, marca.toUtf8());
    } else {
        // Local to the transaction: the server forgets it at the commit or rollback. Query keeps
        // the prepared statement with the connection and counts it as every other statement.
        Query q(*this);
        if (!q.esegui(QStringLiteral("SELECT set_config('corvella.marca_propria', ?, true)"), {marca}))
            return false;
    }
    m_marcaPropria = marca;
    return true;
}

bool DatabaseAzienda::accodaMarcaPropria(FilaPostgres &fila, qint64 hWnd, const QString &clientName)
{
    if (m_livello == 0)
        return false;
    const QString marca = QString::number(hWnd) + QLatin1Char('|') + clientName;
    if (marca == m_marcaPropria)
        return true;
    // A function call: kept prepared, as Query keeps it.
    (void) fila.aggiungi(QStringLiteral("SELECT set_config('corvella.marca_propria', ?, true)"), {marca}, true);
    m_marcaPropria = marca;
    return true;
}

void DatabaseAzienda::finisciTransazione()
{
    m_livello = 0;
    if (m_marcaPropria.isEmpty())
        return;
    m_marcaPropria.clear();
    if (sqlite3 *s = FunzioniSqlite::connessione(connessione()))
        FunzioniSqlite::impostaMarcaPropria(s, {});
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
    ContaIstruzione();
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
        finisciTransazione();
        return false;
    }
    finisciTransazione();
    return true;
}

bool DatabaseAzienda::annullaTransazione()
{
    if (m_livello == 0)
        return false;
    QSqlQuery q(connessione());
    ContaIstruzione();
    if (m_livello > 1) {
        --m_livello;
        return q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT livello%1").arg(m_livello))
               && q.exec(QStringLiteral("RELEASE SAVEPOINT livello%1").arg(m_livello));
    }
    finisciTransazione();
    m_soloAnnullamento = false;
    return q.exec(QStringLiteral("ROLLBACK"));
}

QStringList DatabaseAzienda::tabelle() const
{
    return m_dialetto->tabelle(connessione());
}

bool DatabaseAzienda::esisteTabella(const QString &nome) const
{
    // On SQLite a table kept under this very spelling answers at once: the list of every table,
    // each named as declared, costs far more (the start asks for one table).
    if (motore() == MotoreDb::Sqlite && !nome.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        && !IndiciTrigrammi::eOggettoTrigrammi(nome)) {
        QSqlQuery q(connessione());
        q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        q.addBindValue(nome);
        if (q.exec() && q.next())
            return true;
    }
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

bool FileDiDatabaseAperto(const QString &file)
{
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    if (!identitaFile(file, &dispositivo, &nodo))
        return false;
    const auto stesso = [&](const QString &percorso) {
        for (const char *resto : {"", "-wal", "-shm"}) {
            dev_t d = 0;
            ino_t n = 0;
            if (identitaFile(percorso + QLatin1String(resto), &d, &n) && d == dispositivo && n == nodo)
                return true;
        }
        return false;
    };
    const Anticipata &a = anticipata();
    if (!a.nome.isEmpty() && stesso(a.parametri.percorso))
        return true;
    Registro &r = registro();
    QList<const DatabaseAzienda *> oggetti;
    {
        QMutexLocker l(&r.mutex);
        for (auto it = r.oggetti.cbegin(); it != r.oggetti.cend(); ++it)
            oggetti.append(it.key());
    }
    return std::any_of(oggetti.cbegin(), oggetti.cend(), [&](const DatabaseAzienda *db) {
        return db->motore() == MotoreDb::Sqlite && db->aperto() && stesso(db->parametri().percorso);
    });
}

ConnessioniChiuse::ConnessioniChiuse(const ParametriConnessione &p)
{
    Registro &r = registro();
    QList<QPair<DatabaseAzienda *, quint64>> oggetti;
    {
        QMutexLocker l(&r.mutex);
        for (auto it = r.oggetti.cbegin(); it != r.oggetti.cend(); ++it)
            oggetti.append({it.key(), it.value()});
    }
    for (const auto &[db, numero] : oggetti) {
        if (!db->aperto() || !stessoDatabase(db->parametri(), p))
            continue;
        m_chiuse.push_back({db, numero, db->parametri()});
        db->chiudi();
    }
}

ConnessioniChiuse::~ConnessioniChiuse()
{
    riapri();
}

void ConnessioniChiuse::riapri()
{
    Registro &r = registro();
    for (const auto &c : m_chiuse) {
        {
            QMutexLocker l(&r.mutex);
            if (r.oggetti.value(c.db) != c.numero)
                continue; // gone meanwhile
        }
        if (!c.db->aperto() && !c.db->apri(c.parametri))
            qWarning().noquote() << "database: connection not opened again:" << c.db->ultimoErrore().descrizione;
    }
    m_chiuse.clear();
}
