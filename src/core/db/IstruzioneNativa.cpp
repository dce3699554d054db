/*
 * Runs SQL straight through the SQLite C interface and reads the results back by position or by
 * name. A statement goes through prepara(), the binds, passo() for each row (or esegui() when rows
 * do not matter) and reset() before the next run. The binds return nothing: a text with a NUL is
 * only noted, and passo() then refuses to run. A failure stays in m_fallita until reset() or a new
 * prepara(). Statements can also be kept on the connection under their SQL text and lent out
 * again, and RigaPerNome puts column names over the positional readers.
 */
#include "core/db/IstruzioneNativa.h"

#include "core/db/ControlloIstruzioni.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/TestoConNul.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtDebug>

#include <memory>

#include <sqlite3.h>

#include <limits>

namespace {

// Null for a closed database or another engine; the methods below test m_conn or m_stmt, so such
// an object fails or reads as empty instead of reaching SQLite.
sqlite3 *connessioneSqlite(const DatabaseAzienda &db)
{
    if (!db.aperto() || db.motore() != MotoreDb::Sqlite)
        return nullptr;
    return FunzioniSqlite::connessione(db.connessione());
}

// Reads exactly n digits, so the caller must know that n bytes are there: "07" gives 7, "1a" gives
// -1.
int cifre(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

IstruzioneNativa::IstruzioneNativa(DatabaseAzienda &db)
    : m_db(db)
    , m_conn(connessioneSqlite(db))
{}

IstruzioneNativa::IstruzioneNativa(DatabaseAzienda &db, sqlite3 *altra)
    : m_db(db)
    , m_conn(altra)
    , m_registraErrori(false)
{}

// The result is dropped here, so the caller learns of a bad text from preparata() or fallita().
IstruzioneNativa::IstruzioneNativa(DatabaseAzienda &db, const QString &sql)
    : IstruzioneNativa(db)
{
    (void) prepara(sql);
}

IstruzioneNativa::~IstruzioneNativa()
{
    sqlite3_finalize(m_stmt);
}

bool IstruzioneNativa::disponibile(const DatabaseAzienda &db)
{
    return connessioneSqlite(db) != nullptr;
}

// The message and extended code belong to the connection's latest call, so this must run before
// SQLite is used again on it.
void IstruzioneNativa::errore(int codice, const QString &contesto)
{
    m_fallita = true;
    if (!m_registraErrori)
        return;
    const QString testo = m_conn ? QString::fromUtf8(sqlite3_errmsg(m_conn))
                                 : QStringLiteral("nessuna connessione SQLite");
    const int esteso = m_conn ? sqlite3_extended_errcode(m_conn) : codice;
    m_db.registraErrore(QSqlError(QStringLiteral("Istruzione non eseguita"),
                                  testo,
                                  QSqlError::StatementError,
                                  QString::number(esteso ? esteso : codice)),
                        contesto);
}

bool IstruzioneNativa::prepara(const QString &sql)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_nul = false;
    m_fallita = false;
    // The caller's text, not the dialect's, is kept for the error reports.
    m_sql = sql;
    if (!m_conn) {
        errore(SQLITE_MISUSE, sql);
        return false;
    }
    const QByteArray testo = m_db.dialetto().sql(sql).toUtf8();
    const int rc = sqlite3_prepare_v2(m_conn, testo.constData(), int(testo.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        errore(rc, sql);
        return false;
    }
    return true;
}

void IstruzioneNativa::bindNullo(int i)
{
    // SQLite numbers parameters from 1, while callers count from 0.
    if (m_stmt)
        sqlite3_bind_null(m_stmt, i + 1);
}

void IstruzioneNativa::bindIntero(int i, qint64 v)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, i + 1, v);
}

void IstruzioneNativa::bindNumero(int i, double v)
{
    if (m_stmt)
        sqlite3_bind_double(m_stmt, i + 1, v);
}

void IstruzioneNativa::bindTesto(int i, QStringView v)
{
    if (v.isNull()) {
        bindNullo(i);
        return;
    }
    // Most texts are short and ASCII, their UTF-8 the same bytes: copied here, not allocated
    // (the engine copies them again as it binds).
    constexpr qsizetype Breve = 256;
    if (v.size() <= Breve) {
        char ascii[Breve];
        qsizetype n = 0;
        while (n < v.size() && v[n].unicode() < 0x80) {
            ascii[n] = char(v[n].unicode());
            ++n;
        }
        // "Caffè" stops the loop at 4 of 5 characters, so it takes the full conversion below, as
        // any text over 256 characters does.
        if (n == v.size()) {
            bindUtf8(i, QByteArrayView(ascii, n));
            return;
        }
    }
    bindUtf8(i, v.toUtf8());
}

namespace {

// Only the first NUL since the last reset() is noted, with its position for the message; binding a
// good text over it does not lift the refusal.
void bindUtf8Con(sqlite3_stmt *stmt, int i, QByteArrayView v, bool &nul, int &segnaposto, void (*durata)(void *))
{
    if (!stmt)
        return;
    // SQLite would store a NUL and PostgreSQL cannot: refused on both alike.
    if (!nul && v.contains('\0')) {
        nul = true;
        segnaposto = i;
    }
    // A null pointer would bind Null, so an empty view is given "" and stays an empty text.
    sqlite3_bind_text64(stmt, i + 1, v.data() ? v.data() : "", sqlite3_uint64(v.size()), durata, SQLITE_UTF8);
}

} // namespace

void IstruzioneNativa::bindUtf8(int i, QByteArrayView v)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes at once; bindTesto() relies on it, as its
    // buffer and temporary are gone when it returns.
    bindUtf8Con(m_stmt, i, v, m_nul, m_segnapostoNul, SQLITE_TRANSIENT);
}

void IstruzioneNativa::bindUtf8SenzaCopia(int i, QByteArrayView v)
{
    bindUtf8Con(m_stmt, i, v, m_nul, m_segnapostoNul, SQLITE_STATIC);
}

void IstruzioneNativa::bindValore(int i, const QVariant &valore)
{
    // Numbers and texts pass through the SQLite dialect unchanged: bound without the copy.
    if (!valore.isNull()) {
        switch (valore.typeId()) {
        case QMetaType::Double:
            bindNumero(i, valore.toDouble());
            return;
        case QMetaType::LongLong:
        case QMetaType::Int:
            bindIntero(i, valore.toLongLong());
            return;
        case QMetaType::QString:
            bindTesto(i, *static_cast<const QString *>(valore.constData()));
            return;
        default:
            break;
        }
    }
    // The dialect may change the type, so the Null test and the choice of bind are made on the
    // converted value.
    const QVariant v = m_db.dialetto().valorePerDb(valore);
    if (v.isNull()) {
        bindNullo(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
        bindIntero(i, v.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // As Qt's driver binds them: beyond the signed range they become text.
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            bindTesto(i, v.toString());
        else
            bindIntero(i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindNumero(i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        if (m_stmt)
            sqlite3_bind_blob64(m_stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default:
        bindTesto(i, v.toString());
        return;
    }
}

bool IstruzioneNativa::passo()
{
    // A failed statement stays stopped until reset(). After a false at the end of the rows, call
    // reset() before stepping again, since sqlite3_step would start the statement over.
    if (!m_stmt || m_fallita)
        return false;
    // Checked before the first step, so a refused statement has changed nothing.
    if (m_nul) {
        m_fallita = true;
        if (m_registraErrori)
            m_db.impostaErrore(ErroreTestoConNul(m_sql, m_segnapostoNul));
        return false;
    }
    // Counted once a run, not once a row.
    if (!m_avviata) {
        m_avviata = true;
        ContaIstruzione();
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        errore(rc, m_sql);
    return false;
}

bool IstruzioneNativa::esegui()
{
    while (passo()) {
    }
    // passo() also returns false, without setting m_fallita, when nothing was ever prepared; hence
    // the test of preparata().
    return preparata() && !m_fallita;
}

void IstruzioneNativa::reset()
{
    if (!m_stmt)
        return;
    // sqlite3_reset keeps the bound values, so they are cleared apart: a parameter not bound again
    // runs as Null, and bytes bound without a copy are let go.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_nul = false;
    m_fallita = false;
    m_avviata = false;
}

int IstruzioneNativa::colonne() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString IstruzioneNativa::nomeColonna(int c) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, c)) : QString();
}

IstruzioneNativa::Tipo IstruzioneNativa::tipo(int c) const
{
    // tipo() casts SQLite's code directly to Tipo, which holds only while the numbers agree.
    static_assert(TipoIntero == SQLITE_INTEGER && TipoDecimale == SQLITE_FLOAT && TipoTesto == SQLITE_TEXT
                  && TipoBlob == SQLITE_BLOB && TipoNullo == SQLITE_NULL);
    return m_stmt ? Tipo(sqlite3_column_type(m_stmt, c)) : TipoNullo;
}

bool IstruzioneNativa::nullo(int c) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, c) == SQLITE_NULL;
}

qint64 IstruzioneNativa::intero(int c) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, c) : 0;
}

double IstruzioneNativa::numero(int c) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, c) : 0;
}

QByteArrayView IstruzioneNativa::utf8(int c) const
{
    if (!m_stmt)
        return {};
    // The text is asked for before its length: sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then measures the converted form.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
    return t ? QByteArrayView(t, sqlite3_column_bytes(m_stmt, c)) : QByteArrayView();
}

QString IstruzioneNativa::testo(int c) const
{
    if (nullo(c))
        return {};
    const QByteArrayView t = utf8(c);
    // An empty text gives an empty but not Null QString, so callers can tell it from Null.
    return t.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(t);
}

QDate IstruzioneNativa::data(int c) const
{
    if (nullo(c))
        return {};
    if (sqlite3_column_type(m_stmt, c) == SQLITE_TEXT) {
        const QByteArrayView t = utf8(c);
        // The stored form "yyyy-MM-dd HH:mm:ss": read without building a QString.
        if (t.size() >= 10 && t[4] == '-' && t[7] == '-' && (t.size() == 10 || t[10] == ' ' || t[10] == 'T')) {
            // "2024-03-05 10:20:00" gives 2024, 3 and 5; "2024-02-30" has the right shape but is
            // no valid day, and goes on to the general reading below.
            const int a = cifre(t.data(), 4), m = cifre(t.data() + 5, 2), g = cifre(t.data() + 8, 2);
            if (a >= 0 && m >= 0 && g >= 0) {
                const QDate d(a, m, g);
                if (d.isValid())
                    return d;
            }
        }
    }
    return DialettoSql::dataDaDb(valore(c)).date();
}

QVariant IstruzioneNativa::valore(int c) const
{
    if (!m_stmt)
        return {};
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, c));
    case SQLITE_NULL:
        // Null still carries the QString type, whatever the column was declared as.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const auto *b = static_cast<const char *>(sqlite3_column_blob(m_stmt, c));
        return QVariant(QByteArray(b, sqlite3_column_bytes(m_stmt, c)));
    }
    default:
        return QVariant(testo(c));
    }
}

int IstruzioneNativa::righeInteressate() const
{
    // The count belongs to the connection, not to this statement: read it right after esegui(),
    // before another write replaces it.
    return m_conn ? sqlite3_changes(m_conn) : 0;
}

namespace {

const QString NomeConservate = QStringLiteral("core/istruzioni native");
// Texts built with values in them would otherwise grow the keep without end.
constexpr qsizetype MassimoConservate = 200;

class IstruzioniNativeConservate final : public RisorsaConnessione
{
public:
    QHash<QString, std::shared_ptr<IstruzioneNativa>> voci;
};

} // namespace

// A borrower must call reset() when done: until then the kept statement counts as in use, and each
// further request for the same text prepares a new one.
std::shared_ptr<IstruzioneNativa> IstruzioneNativaConservata(DatabaseAzienda &db, const QString &sql)
{
    if (!IstruzioneNativa::disponibile(db)) {
        IstruzioneNativa q(db);
        (void) q.prepara(sql); // records why
        return nullptr;
    }
    auto &voci = db.risorsaOCrea<IstruzioniNativeConservate>(NomeConservate).voci;
    const auto it = voci.constFind(sql);
    if (it != voci.constEnd() && !(*it)->inCorso())
        return *it;
    auto q = std::make_shared<IstruzioneNativa>(db);
    if (!q->prepara(sql))
        return nullptr;
    if (it != voci.constEnd())
        return q; // the kept one is being read: this one is the caller's alone
    // At 200 texts the whole keep is emptied, and the new one becomes its only entry. Statements
    // still held by callers live on through their shared_ptr.
    if (voci.size() >= MassimoConservate)
        voci.clear();
    voci.insert(sql, q);
    return q;
}

void DimenticaIstruzioniNative(DatabaseAzienda &db)
{
    if (db.risorsa(NomeConservate))
        db.impostaRisorsa(NomeConservate, nullptr);
}

// The statement must already be prepared, since an unprepared one has no columns to index, and it
// must outlive this object, which holds a reference.
RigaPerNome::RigaPerNome(const IstruzioneNativa &q)
    : m_q(q)
{
    // Downwards, so that of two equal names the first stays, as Query finds it.
    for (int c = q.colonne() - 1; c >= 0; --c) {
        const QString n = q.nomeColonna(c);
        // With columns "Id" and "id", position 1 is stored first and position 0 then takes over
        // the folded key "id", so asking for "id" finds 0.
        m_posizioni.insert(n, c);
        m_posizioni.insert(n.toCaseFolded(), c);
    }
}

int RigaPerNome::posizione(const QString &colonna) const
{
    // The exact spelling is tried first, which spares folding the name on the usual path.
    if (const auto it = m_posizioni.constFind(colonna); it != m_posizioni.constEnd())
        return *it;
    return m_posizioni.value(colonna.toCaseFolded(), -1);
}

QVariant RigaPerNome::valore(const QString &colonna) const
{
    const int c = posizione(colonna);
    if (c < 0) {
        qWarning().noquote() << "database: no column" << colonna;
        return {};
    }
    return m_q.valore(c);
}

QString RigaPerNome::testo(const QString &colonna) const
{
    const int c = posizione(colonna);
    // Only stored texts are read directly; other types go through QVariant, so an integer 12 reads
    // as "12".
    if (c >= 0 && m_q.tipo(c) == IstruzioneNativa::TipoTesto)
        return m_q.testo(c);
    const QVariant v = valore(colonna);
    return v.isNull() ? QString() : v.toString();
}

qint64 RigaPerNome::intero(const QString &colonna) const
{
    const int c = posizione(colonna);
    // A decimal or a text is converted by QVariant's rules rather than by SQLite's own.
    if (c >= 0 && m_q.tipo(c) == IstruzioneNativa::TipoIntero)
        return m_q.intero(c);
    const QVariant v = valore(colonna);
    return v.isNull() ? 0 : v.toLongLong();
}

double RigaPerNome::numero(const QString &colonna) const
{
    const int c = posizione(colonna);
    if (c >= 0) {
        switch (m_q.tipo(c)) {
        case IstruzioneNativa::TipoIntero:
            return double(m_q.intero(c));
        case IstruzioneNativa::TipoDecimale:
            return m_q.numero(c);
        case IstruzioneNativa::TipoNullo:
            return 0;
        // Texts and blobs leave the switch for the QVariant conversion, and so does a missing
        // column, which valore() logs and which reads as 0.
        default:
            break;
        }
    }
    const QVariant v = valore(colonna);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool RigaPerNome::flag(const QString &colonna) const
{
    // Null and a missing column both read as 0, hence false.
    return intero(colonna) != 0;
}

Valuta RigaPerNome::valuta(const QString &colonna) const
{
    return Valuta::daDb(valore(colonna));
}

QDateTime RigaPerNome::data(const QString &colonna) const
{
    return DialettoSql::dataDaDb(valore(colonna));
}
