/*
 * Lets several running programs share one company database. A window stamps the rows it loads with
 * its token and the workstation id, and before a save the stamp is read back: a different one
 * means that somebody else has taken the row since. Separately, a presence row renewed by a timer
 * shows that this program is alive, and the check for abandoned holds measures its age.
 * RegistraPostazione must run before TitolareTenuta::corrente, or the hold names no session and
 * never counts as abandoned. The presence object keeps a reference to its database, so
 * RilasciaPostazione must run while that object still exists.
 */
#include "core/RecordCondivisi.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/ErroreDb.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

#include <atomic>
#include <memory>

qint32 NuovoTokenFinestra(DatabaseAzienda &db)
{
    // One atomic statement: two programs asking at once get different tokens.
    Query q(db);
    // The first call inserts the row and gets 1, the following ones 2, 3 and so on; at 2147483647
    // the count restarts from 1, so the result stays a positive qint32.
    if (q.esegui(QStringLiteral("INSERT INTO \"Contatore Finestre\" (\"Chiave\", \"Ultimo\") VALUES (1, 1) "
                                "ON CONFLICT (\"Chiave\") DO UPDATE SET \"Ultimo\" = CASE WHEN \"Contatore "
                                "Finestre\".\"Ultimo\" >= 2147483647 "
                                "THEN 1 ELSE \"Contatore Finestre\".\"Ultimo\" + 1 END RETURNING \"Ultimo\""),
                 {})
        && q.next())
        return qint32(q.intero(QStringLiteral("Ultimo")));
    // No database to ask: a random token, below the range the database gives out first.
    return -qint32(QRandomGenerator::global()->bounded(1, 2147483647));
}

void DBIdle(DatabaseAzienda &db)
{
    Q_UNUSED(db)
}

void DBIdle()
{
    DBIdle(Sessione::corrente().database());
}

namespace {

// Gives the text of the condition alone: columns A and B become A = ? AND B = ?, and the caller
// binds the values in the order of colonne.
QString condizione(const DatabaseAzienda &db, const ChiaveRecord &r)
{
    QStringList parti;
    for (const QString &c : r.colonne)
        parti << db.dialetto().id(c) + QStringLiteral(" = ?");
    // No key: the table holds one row, the record.
    return parti.isEmpty() ? QStringLiteral("1 = 1") : parti.join(QStringLiteral(" AND "));
}

} // namespace

// The order matters: MarcaRecord binds the pair to "hWnd" and "ClientName" in this sequence and
// takes the workstation id from position 1.
QVariantList ValoriMarca(qint32 token)
{
    return {QVariant(token), QVariant(Sessione::corrente().IdPostazione)};
}

bool MarcaRecord(DatabaseAzienda &db, const ChiaveRecord &r, qint32 token)
{
    // A record with no key columns still makes a list of one (empty) key, so its single row is
    // stamped instead of being taken for an empty list.
    return MarcaRecord(db, r.tabella, r.colonne, {r.valori}, token);
}

bool MarcaRecord(DatabaseAzienda &db,
                 const QString &tabella,
                 const QStringList &colonne,
                 const QList<QVariantList> &chiavi,
                 qint32 token)
{
    if (chiavi.isEmpty())
        return true;
    // The window's own stamp: a row it carries already (loaded again) keeps it, and is not
    // written again: a server would keep a dead copy of it for every load.
    TransazioneAzienda tr(db);
    const QVariantList marca = ValoriMarca(token);
    if (!tr.valida() || !db.dichiaraMarcaPropria(token, marca.at(1).toString()))
        return false;
    // One group serves each key, since the values are bound and not written in the text; two keys
    // give (A = ?) OR (A = ?).
    const QString uno = QLatin1Char('(') + condizione(db, ChiaveRecord{tabella, colonne, {}}) + QLatin1Char(')');
    constexpr qsizetype PerIstruzione = 200;
    bool ok = true;
    // 450 keys go out as 200, 200 and 50, which bounds the values bound by one statement. A failed
    // statement ends the loop.
    for (qsizetype i = 0; ok && i < chiavi.size(); i += PerIstruzione) {
        QStringList gruppi;
        // The stamp is bound twice, first for SET and then for the comparison, and the keys follow
        // in group order: 200 keys of two columns make 4 + 400 = 404 values.
        QVariantList valori = marca + marca;
        for (const QVariantList &k : chiavi.mid(i, PerIstruzione)) {
            gruppi << uno;
            valori += k;
        }
        Query q(db);
        // IS DISTINCT FROM also compares Null, so a row never stamped is matched; with <> the
        // comparison would give Null and the row would be skipped. A key without a row changes
        // nothing, and the number of rows updated is not looked at.
        ok = q.esegui(QStringLiteral(
                          "UPDATE %1 SET \"hWnd\" = ?, \"ClientName\" = ? WHERE (\"hWnd\" IS DISTINCT FROM ? "
                          "OR \"ClientName\" IS DISTINCT FROM ?) AND (%2)")
                          .arg(db.dialetto().id(tabella), gruppi.join(QStringLiteral(" OR "))),
                      valori);
    }
    // All the groups of keys share this one commit, which is not tried after a failed statement.
    ok = ok && tr.commit();
    DBIdle(db);
    return ok;
}

bool RecordVariatoDaAltri(const QVariant &clientName, const QVariant &hWnd, qint32 token)
{
    if (clientName.toString() != Sessione::corrente().IdPostazione)
        return true;
    // Null becomes 0, which is never a token: the counter starts from 1 and the random fallback is
    // negative.
    return (hWnd.isNull() ? 0 : hWnd.toLongLong()) != token;
}

// Keeps two cases apart: a failed read gives nullopt, while a key without a row gives a value with
// esiste false.
std::optional<MarcaRecordLetta> LeggiMarca(DatabaseAzienda &db, const ChiaveRecord &r)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"hWnd\", \"ClientName\" FROM %1 WHERE %2")
                      .arg(db.dialetto().id(r.tabella), condizione(db, r)),
                  r.valori))
        return std::nullopt;
    MarcaRecordLetta m;
    if (q.next()) {
        m.esiste = true;
        m.hWnd = q.intero(QStringLiteral("hWnd"));
        m.clientName = q.testo(QStringLiteral("ClientName"));
    }
    DBIdle(db);
    return m;
}

bool RecordVariatoDaAltri(const MarcaRecordLetta &m, qint32 token)
{
    return !m.esiste || m.clientName != Sessione::corrente().IdPostazione || m.hWnd != token;
}

bool RecordVariatoDaAltri(DatabaseAzienda &db, const ChiaveRecord &r, qint32 token)
{
    const auto m = LeggiMarca(db, r);
    // A failed read counts as changed, so the doubt leads to the question and not to a silent
    // overwrite.
    return !m || RecordVariatoDaAltri(*m, token);
}

bool VerificaRecordVariato(DatabaseAzienda &db, const ChiaveRecord &r, qint32 token)
{
    if (!RecordVariatoDaAltri(db, r, token))
        return false;
    return ChiediSeNonSovrascrivere();
}

bool ChiediSeNonSovrascrivere()
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    const auto risposta = avvisi().domanda(QStringLiteral("Il record è stato variato da un altro utente/istanza.\n"
                                                          "Si desidera proseguire sovrascrivendo le variazioni?"),
                                           QStringLiteral("Corvella"),
                                           Avvisi::Pulsanti::SiNo,
                                           Avvisi::Icona::Domanda,
                                           Avvisi::Risposta::No);
    // Whatever is not an explicit yes stops the save, and No is also the answer proposed.
    return risposta != Avvisi::Risposta::Si;
}

namespace {

// Always on, whatever TransazioniDisabilitaTutte says: numbering under a lock, the record
// stamp check and every save of several rows rely on it, and on these engines it costs nothing.
bool suTransazione(DatabaseAzienda &db, bool (DatabaseAzienda::*operazione)())
{
    const bool ok = (db.*operazione)();
    DBIdle(db);
    return ok;
}

} // namespace

// Begin, commit and roll back differ just in the member function handed to suTransazione, which
// calls it on db and returns its result after DBIdle.
bool IniziaTransazione(DatabaseAzienda &db)
{
    return suTransazione(db, &DatabaseAzienda::iniziaTransazione);
}
bool ConfermaTransazione(DatabaseAzienda &db)
{
    return suTransazione(db, &DatabaseAzienda::confermaTransazione);
}
bool AnnullaTransazione(DatabaseAzienda &db)
{
    return suTransazione(db, &DatabaseAzienda::annullaTransazione);
}

// The forms without a database look up the session's one at each call, so a begin and its commit
// or rollback must fall while the same database is current.
bool IniziaTransazione()
{
    return IniziaTransazione(Sessione::corrente().database());
}
bool ConfermaTransazione()
{
    return ConfermaTransazione(Sessione::corrente().database());
}
bool AnnullaTransazione()
{
    return AnnullaTransazione(Sessione::corrente().database());
}

// The first case that fits wins: a lock, then a refused value, then the generic text with the
// error number, followed on a second line by the explanation if there is one.
void MostraErroreArchivi(const ErroreDb &errore, const QString &titolo)
{
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    const bool bloccato = errore.numero == ErroreDb::BloccatoDaAltroUtente || errore.numero == ErroreDb::TabellaBloccata
                          || errore.numero == ErroreDb::DatabaseInUso;
    if (bloccato) {
        avvisi().messaggio(QStringLiteral("Impossibile procedere: gli archivi sono bloccati da un'altro utente."),
                           titolo,
                           Avvisi::Icona::Avviso);
        return;
    }
    if (errore.valoreRifiutato()) {
        avvisi().messaggio(errore.descrizione, titolo, Avvisi::Icona::Avviso);
        return;
    }
    QString testo = QStringLiteral("Errore non gestito. Codice: ") + QString::number(errore.numero);
    if (const QString s = errore.spiegazione(); !s.isEmpty())
        testo += QLatin1Char('\n') + s;
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Avviso);
}

QString NomeComputer()
{
    return QSysInfo::machineHostName();
}

// Uses the dialect's own query when it has one, otherwise counts the presence rows still fresh.
// Two programs on one computer count once in the second case. A failed query gives 0.
int UtentiConnessi(DatabaseAzienda &db)
{
    Query q(db);
    const QString pg = db.dialetto().postazioniConnesse();
    bool ok;
    if (!pg.isEmpty()) {
        ok = q.esegui(pg, {db.parametri().nomeApplicazione});
    } else {
        // With the default expiry of 120 seconds, at 10:02:00 a row counts if its last signal is
        // from 10:00:00 or later. Signals are written in UTC too, so time zones do not matter.
        const QDateTime limite = QDateTime::currentDateTimeUtc().addSecs(-PostazioneConnessa::scadenzaSecondi());
        ok = q.esegui(QStringLiteral("SELECT COUNT(DISTINCT \"Nome Computer\") AS n FROM \"Postazioni Connesse\" "
                                     "WHERE \"Ultimo Segnale\" >= ?"),
                      {limite});
    }
    const int n = ok && q.next() ? int(q.valore(0).toLongLong()) : 0;
    DBIdle(db);
    return n;
}

PostazioneConnessa::PostazioneConnessa(DatabaseAzienda &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // A signal each 30 seconds against an expiry of 120 lets a few be missed before the row counts
    // as gone. The timer starts in registra, once the row exists.
    m_timer.setInterval(IntervalloSegnaleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { aggiorna(); });
}

PostazioneConnessa::~PostazioneConnessa()
{
    rilascia();
}

namespace {

// The presence rows' writes commit without waiting for the disk (see
// DialettoSql::scritturaSenzaAttesa): the first write of a start, which renews the company's
// log, would otherwise wait for three syncs on the main thread before the login. Inside a
// transaction nothing changes.
class SenzaAttesaDisco
{
public:
    explicit SenzaAttesaDisco(DatabaseAzienda &db)
        : m_db(db)
    {
        const QString sql = db.dialetto().scritturaSenzaAttesa();
        // m_attiva stays false here, so the destructor does not run the closing statement for a
        // setting that was never changed.
        if (sql.isEmpty() || db.livelloTransazione() > 0)
            return;
        QSqlQuery q(db.connessione());
        m_attiva = q.exec(sql);
    }
    ~SenzaAttesaDisco()
    {
        if (!m_attiva)
            return;
        QSqlQuery q(m_db.connessione());
        // A destructor has no result to return, so a failure to restore the normal writing is
        // recorded on the database.
        if (!q.exec(m_db.dialetto().fineScritturaSenzaAttesa()))
            m_db.registraErrore(q.lastError(), m_db.dialetto().fineScritturaSenzaAttesa());
    }
    SenzaAttesaDisco(const SenzaAttesaDisco &) = delete;
    SenzaAttesaDisco &operator=(const SenzaAttesaDisco &) = delete;

private:
    DatabaseAzienda &m_db;
    bool m_attiva = false;
};

} // namespace

bool PostazioneConnessa::registra()
{
    // Declared before the queries, so it is destroyed after them and the normal writing comes back
    // when they are finished.
    SenzaAttesaDisco senzaAttesa(m_db);
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    // Rows of programs that ended without saying so are cleared on the way.
    const QDateTime scaduti = ora.addSecs(-10 * ScadenzaSecondi);
    // The limit is ten times the fixed default, 1200 seconds: a row counts as gone after two
    // minutes but is deleted after twenty, so a program that was merely stalled can still renew
    // it. A failure here does not stop the registration.
    Query pulizia(m_db);
    (void) pulizia.esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\" WHERE \"Ultimo Segnale\" < ?"), {scaduti});
    Query q(m_db);
    const bool ok = q.esegui(QStringLiteral("INSERT INTO \"Postazioni Connesse\" (\"Id Sessione\", \"Nome Computer\", "
                                            "\"IdPostazione\", \"Inizio\", \"Ultimo Segnale\") VALUES (?, ?, ?, ?, ?)"),
                             {m_id, NomeComputer(), Sessione::corrente().IdPostazione, ora, ora});
    // The running timer also marks that the row was written: rilascia does nothing without it.
    if (ok)
        m_timer.start();
    return ok;
}

bool PostazioneConnessa::aggiorna()
{
    if (!m_db.aperto())
        return false;
    SenzaAttesaDisco senzaAttesa(m_db);
    Query q(m_db);
    return q.esegui(QStringLiteral(
                        "UPDATE \"Postazioni Connesse\" SET \"Ultimo Segnale\" = ? WHERE \"Id Sessione\" = ?"),
                    {QDateTime::currentDateTimeUtc(), m_id});
}

void PostazioneConnessa::rilascia()
{
    if (!m_timer.isActive())
        return;
    // Stopped first, so no later signal follows and a second call returns at once. If the database
    // is already closed the row stays, and goes stale by itself.
    m_timer.stop();
    if (!m_db.aperto())
        return;
    SenzaAttesaDisco senzaAttesa(m_db);
    Query q(m_db);
    (void) q.esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\" WHERE \"Id Sessione\" = ?"), {m_id});
}

namespace {

std::unique_ptr<PostazioneConnessa> &postazioneSessione()
{
    static std::unique_ptr<PostazioneConnessa> p;
    return p;
}

} // namespace

namespace {

std::atomic<int> scadenzaInVigore{PostazioneConnessa::ScadenzaSecondi};

} // namespace

int PostazioneConnessa::scadenzaSecondi()
{
    return scadenzaInVigore.load();
}

void PostazioneConnessa::impostaScadenzaSecondi(int secondi)
{
    scadenzaInVigore.store(secondi > 0 ? secondi : ScadenzaSecondi);
}

bool RegistraPostazione(DatabaseAzienda &db)
{
    // The old presence is removed before the new one is written, so this program does not hold
    // two. The new object is stored after registra succeeds; on failure IdSessioneCorrente stays
    // empty.
    RilasciaPostazione();
    auto p = std::make_unique<PostazioneConnessa>(db);
    if (!p->registra())
        return false;
    postazioneSessione() = std::move(p);
    return true;
}

void RilasciaPostazione()
{
    // Destroying the object is what deletes the row, through its destructor; with no presence
    // registered nothing happens.
    postazioneSessione().reset();
}

QString IdSessioneCorrente()
{
    return postazioneSessione() ? postazioneSessione()->idSessione() : QString();
}

namespace {

// Between workstation and session in the stored value: never part of a workstation's name.
constexpr QChar SeparatoreTenuta = QChar(0x1f);

} // namespace

TitolareTenuta::TitolareTenuta(const QString &valore)
{
    // Text before the separator is the workstation and text after it the session; without a
    // separator the whole text is the workstation. An empty value gives a free hold.
    const QString v = valore.trimmed();
    const qsizetype i = v.indexOf(SeparatoreTenuta);
    postazione = (i < 0 ? v : v.left(i)).trimmed();
    sessione = i < 0 ? QString() : v.mid(i + 1).trimmed();
}

TitolareTenuta TitolareTenuta::corrente(const QString &postazione)
{
    TitolareTenuta t;
    t.postazione = postazione.trimmed();
    t.sessione = IdSessioneCorrente();
    return t;
}

QString TitolareTenuta::valore() const
{
    // Without a session no separator is written, and the constructor reads the text back as the
    // same workstation.
    return sessione.isEmpty() ? postazione : postazione + SeparatoreTenuta + sessione;
}

std::optional<bool> TenutaAbbandonata(DatabaseAzienda &db, const TitolareTenuta &t)
{
    if (t.libera() || t.sessione.isEmpty())
        return false;
    Query q(db);
    // Counts the session's row if it is fresh: with an expiry of 120 seconds, a signal 30 seconds
    // old gives 1 and so false, one 121 seconds old gives 0 and so true, like a missing row.
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Postazioni Connesse\" WHERE \"Id Sessione\" = ? AND "
                                 "\"Ultimo Segnale\" >= ?"),
                  {t.sessione, QDateTime::currentDateTimeUtc().addSecs(-PostazioneConnessa::scadenzaSecondi())})
        || !q.next())
        return std::nullopt;
    return q.valore(0).toLongLong() == 0;
}

std::optional<bool> LiberaTenutaAbbandonata(DatabaseAzienda &db, const TitolareTenuta &t, const QString &nome)
{
    const auto via = TenutaAbbandonata(db, t);
    // Writes to the log and not to the database; false and nullopt pass through unlogged.
    if (via && *via)
        qWarning().noquote() << nome + QStringLiteral(": hold of workstation ") + t.postazione
                                    + QStringLiteral(" freed, its session ") + t.sessione + QStringLiteral(" is gone");
    return via;
}
