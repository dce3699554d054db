#include "core/db/IstruzionePostgres.h"

#include "core/db/ControlloIstruzioni.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/LibreriaPq.h"
#include "core/db/TestoConNul.h"
#include "core/Valuta.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>

namespace {

// Reached only past connessione(), which offers no connection without libpq's functions.
const Pq::Funzioni &pq()
{
    return *Pq::funzioni();
}

// Built-in type ids (pg_type); citext and any other type read as text.
enum : Oid {
    OidBool = 16,
    OidBytea = 17,
    OidInt8 = 20,
    OidInt2 = 21,
    OidInt4 = 23,
    OidOid = 26,
    OidFloat4 = 700,
    OidFloat8 = 701,
    OidDate = 1082,
    OidTimestamp = 1114,
    OidTimestamptz = 1184,
    OidNumeric = 1700,
};

int cifreData(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// A number in the server's text form, whatever the C library's locale: the program runs with the
// user's, where the decimal separator may be a comma.
double decimale(const char *t)
{
    double v = 0;
    const auto [fine, esito] = std::from_chars(t, t + std::strlen(t), v);
    (void) fine;
    return esito == std::errc() ? v : QByteArrayView(t).toDouble();
}

// "yyyy-MM-dd" alone; an invalid date otherwise.
QDate giornoIso(const char *t, int n)
{
    if (n != 10 || t[4] != '-' || t[7] != '-')
        return {};
    const int a = cifreData(t, 4), m = cifreData(t + 5, 2), g = cifreData(t + 8, 2);
    return a > 0 && m >= 0 && g >= 0 ? QDate(a, m, g) : QDate();
}

// "yyyy-MM-dd HH:mm:ss" alone (no fraction, no zone), as Qt's ISO reading gives it; an invalid
// value otherwise.
QDateTime momentoIso(const char *t, int n)
{
    if (n != 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return {};
    const QDate d = giornoIso(t, 10);
    const int h = cifreData(t + 11, 2), mi = cifreData(t + 14, 2), se = cifreData(t + 17, 2);
    if (!d.isValid() || h < 0 || h > 23 || mi < 0 || mi > 59 || se < 0 || se > 59)
        return {};
    return QDateTime(d, QTime(h, mi, se));
}

// "?" placeholders numbered as the server wants them ($1, $2...), string literals and quoted
// names left as they stand.
QByteArray segnapostiNumerati(const QString &sql, int &n)
{
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    n = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '\'' || c == '"') {
            out += c;
            for (++i; i < in.size(); ++i) {
                out += in.at(i);
                if (in.at(i) == c) {
                    if (i + 1 < in.size() && in.at(i + 1) == c) {
                        out += in.at(++i);
                        continue;
                    }
                    break;
                }
            }
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

IstruzionePostgres::IstruzionePostgres(DatabaseAzienda &db)
    : m_db(db)
    , m_conn(connessione(db))
{}

IstruzionePostgres::IstruzionePostgres(DatabaseAzienda &db, const QString &sql)
    : IstruzionePostgres(db)
{
    (void) prepara(sql);
}

IstruzionePostgres::IstruzionePostgres(DatabaseAzienda &db, pg_conn *altra)
    : m_db(db)
    , m_conn(altra)
    , m_registraErrori(false)
{}

IstruzionePostgres::~IstruzionePostgres()
{
    chiudiRisultato();
}

pg_conn *IstruzionePostgres::connessione(const DatabaseAzienda &db)
{
    if (!db.aperto() || db.motore() != MotoreDb::Postgres || !Pq::funzioni())
        return nullptr;
    const QSqlDatabase c = db.connessione();
    const QVariant h = c.isOpen() && c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

bool IstruzionePostgres::disponibile(const DatabaseAzienda &db)
{
    return connessione(db) != nullptr;
}

void IstruzionePostgres::errore(const QString &testo, const QString &stato)
{
    m_fallita = true;
    if (!m_registraErrori)
        return;
    m_db.registraErrore(QSqlError(QStringLiteral("Istruzione non eseguita"), testo, QSqlError::StatementError, stato),
                        m_sql);
}

void IstruzionePostgres::erroreRisultato(const pg_result *r)
{
    const char *stato = r ? pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QString testo = r ? QString::fromUtf8(pq().PQresultErrorMessage(r)).trimmed()
                            : QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed();
    errore(testo, stato ? QString::fromLatin1(stato) : QString());
}

bool IstruzionePostgres::prepara(const QString &sql)
{
    reset();
    m_sql = sql;
    m_fallita = false;
    m_preparata = false;
    if (!m_conn) {
        errore(QStringLiteral("nessuna connessione PostgreSQL"), {});
        return false;
    }
    // The same statements come again at every save: each text is made ready for the server once.
    thread_local QHash<QString, std::pair<QByteArray, int>> pronti;
    auto it = pronti.constFind(sql);
    if (it == pronti.constEnd()) {
        if (pronti.size() >= 512)
            pronti.clear();
        int n = 0;
        QByteArray testo = segnapostiNumerati(m_db.dialetto().sql(sql), n);
        it = pronti.insert(sql, {testo, n});
    }
    m_testo = it->first;
    m_parametri = it->second;
    m_valori.assign(size_t(m_parametri), {});
    m_nulli.assign(size_t(m_parametri), true);
    m_preparata = true;
    return true;
}

void IstruzionePostgres::bindNullo(int i)
{
    if (i < 0 || i >= m_parametri)
        return;
    m_nulli[size_t(i)] = true;
    m_valori[size_t(i)].clear();
}

void IstruzionePostgres::bindIntero(int i, qint64 v)
{
    bindUtf8(i, QByteArray::number(v));
}

void IstruzionePostgres::bindNumero(int i, double v)
{
    if (std::isnan(v))
        bindUtf8(i, "NaN");
    else if (std::isinf(v))
        bindUtf8(i, v > 0 ? "Infinity" : "-Infinity");
    else
        bindUtf8(i, QByteArray::number(v, 'g', 17));
}

void IstruzionePostgres::bindTesto(int i, QStringView v)
{
    if (v.isNull()) {
        bindNullo(i);
        return;
    }
    bindUtf8(i, v.toUtf8());
}

void IstruzionePostgres::bindUtf8(int i, QByteArrayView v)
{
    if (i < 0 || i >= m_parametri)
        return;
    // PostgreSQL cannot store a NUL: refused as Query refuses it.
    if (!m_nul && v.contains('\0')) {
        m_nul = true;
        m_segnapostoNul = i;
    }
    m_nulli[size_t(i)] = false;
    m_valori[size_t(i)] = QByteArray(v.data() ? v.data() : "", v.size());
}

void IstruzionePostgres::bindValore(int i, const QVariant &valore)
{
    const QVariant v = m_db.dialetto().valorePerDb(valore);
    if (v.isNull()) {
        bindNullo(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        bindIntero(i, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        bindUtf8(i, v.toString().toUtf8());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindNumero(i, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        // bytea in its hexadecimal text form.
        bindUtf8(i, QByteArray("\\x") + v.toByteArray().toHex());
        return;
    }
    default:
        bindTesto(i, v.toString());
        return;
    }
}

bool IstruzionePostgres::invia()
{
    ContaIstruzione();
    m_inviata = true;
    m_finita = false;
    m_interessate = 0;
    if (!m_preparata || !m_conn) {
        m_fallita = true;
        return false;
    }
    if (m_nul) {
        m_fallita = true;
        if (m_registraErrori)
            m_db.impostaErrore(ErroreTestoConNul(m_sql, m_segnapostoNul));
        return false;
    }
    // What is left of a read through Qt's driver is dropped first, as the driver itself drops
    // it when it runs the next statement.
    while (PGresult *r = pq().PQgetResult(m_conn))
        pq().PQclear(r);
    std::vector<const char *> valori(static_cast<size_t>(m_parametri), nullptr);
    for (size_t i = 0; i < valori.size(); ++i)
        valori[i] = m_nulli[i] ? nullptr : m_valori[i].constData();
    if (m_blocco > 0 && pq().PQtransactionStatus(m_conn) == PQTRANS_INTRANS) {
        // A cursor of the transaction, closed when the rows are over or dropped.
        static std::atomic<quint64> cursori{0};
        const QByteArray nome = "corvella_blocchi_" + QByteArray::number(++cursori);
        const QByteArray testo = "DECLARE " + nome + " NO SCROLL CURSOR FOR " + m_testo;
        bool ok
            = pq().PQsendQueryParams(m_conn, testo.constData(), m_parametri, nullptr, valori.data(), nullptr, nullptr, 0)
              == 1;
        if (!ok)
            erroreRisultato(nullptr);
        while (PGresult *r = pq().PQgetResult(m_conn)) {
            if (ok && pq().PQresultStatus(r) != PGRES_COMMAND_OK) {
                erroreRisultato(r);
                ok = false;
            }
            pq().PQclear(r);
        }
        if (!ok) {
            m_finita = true;
            return false;
        }
        m_cursore = nome;
        m_r = -1;
        return true;
    }
    if (!pq().PQsendQueryParams(m_conn, m_testo.constData(), m_parametri, nullptr, valori.data(), nullptr, nullptr, 0)) {
        erroreRisultato(nullptr);
        return false;
    }
    if (!m_intera && !pq().PQsetSingleRowMode(m_conn)) {
        erroreRisultato(nullptr);
        chiudiRisultato();
        return false;
    }
    return true;
}

void IstruzionePostgres::chiudiRisultato()
{
    if (m_tenuto) {
        for (pg_result *p : m_parti)
            pq().PQclear(p);
        m_parti.clear();
        m_riga = nullptr;
        m_tenuto = false;
    }
    if (m_riga) {
        pq().PQclear(m_riga);
        m_riga = nullptr;
    }
    m_r = 0;
    if (!m_cursore.isEmpty() && m_conn) {
        // A cursor left open by a read not taken to its end goes (after a failure the
        // transaction is over and so is the cursor), once a block asked for is in.
        while (PGresult *r = pq().PQgetResult(m_conn))
            pq().PQclear(r);
        m_bloccoChiesto = false;
        if (!m_fallita)
            pq().PQclear(pq().PQexec(m_conn, QByteArray("CLOSE " + m_cursore).constData()));
        m_cursore.clear();
        m_finita = true;
    }
    if (m_inviata && !m_finita && m_conn) {
        // What is left of the result is read and dropped: the connection is free again.
        while (PGresult *r = pq().PQgetResult(m_conn))
            pq().PQclear(r);
    }
    m_finita = true;
}

bool IstruzionePostgres::passo()
{
    if (m_tenuto) {
        // A result kept from a queue: its rows in turn, whatever parts it came in.
        ++m_r;
        while (m_parte < m_parti.size() && m_r >= pq().PQntuples(m_parti[m_parte])) {
            ++m_parte;
            m_r = 0;
        }
        if (m_parte < m_parti.size()) {
            m_riga = m_parti[m_parte];
            return true;
        }
        chiudiRisultato();
        return false;
    }
    if (m_fallita || m_finita)
        return false;
    if (!m_inviata && !invia())
        return false;
    if (!m_cursore.isEmpty()) {
        if (m_riga && ++m_r < pq().PQntuples(m_riga))
            return true;
        return prossimoBlocco();
    }
    if (m_riga) {
        pq().PQclear(m_riga);
        m_riga = nullptr;
    }
    PGresult *r = pq().PQgetResult(m_conn);
    if (!r) {
        m_finita = true;
        return false;
    }
    switch (pq().PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
        if (m_tipi.empty()) {
            const int n = pq().PQnfields(r);
            m_tipi.resize(size_t(n));
            for (int c = 0; c < n; ++c)
                m_tipi[size_t(c)] = pq().PQftype(r, c);
        }
        m_riga = r;
        return true;
    case PGRES_TUPLES_OK:
        if (m_intera) {
            // The whole result, kept and walked as a queue's answer is.
            while (PGresult *resto = pq().PQgetResult(m_conn))
                pq().PQclear(resto);
            m_finita = true;
            tieni(r);
            return passo();
        }
        [[fallthrough]];
    case PGRES_COMMAND_OK: {
        const char *n = pq().PQcmdTuples(r);
        m_interessate = n && *n ? std::atoi(n) : 0;
        pq().PQclear(r);
        chiudiRisultato();
        return false;
    }
    default:
        erroreRisultato(r);
        pq().PQclear(r);
        chiudiRisultato();
        return false;
    }
}

bool IstruzionePostgres::chiediBlocco()
{
    ContaIstruzione();
    const QByteArray testo = "FETCH FORWARD " + QByteArray::number(m_blocco) + " FROM " + m_cursore;
    m_bloccoChiesto = pq().PQsendQueryParams(m_conn, testo.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    if (!m_bloccoChiesto)
        erroreRisultato(nullptr);
    return m_bloccoChiesto;
}

bool IstruzionePostgres::prossimoBlocco()
{
    if (m_riga) {
        pq().PQclear(m_riga);
        m_riga = nullptr;
    }
    if (!m_bloccoChiesto && !chiediBlocco()) {
        chiudiRisultato();
        return false;
    }
    PGresult *r = nullptr;
    while (PGresult *x = pq().PQgetResult(m_conn)) {
        if (r)
            pq().PQclear(x);
        else
            r = x;
    }
    m_bloccoChiesto = false;
    if (pq().PQresultStatus(r) != PGRES_TUPLES_OK) {
        erroreRisultato(r);
        pq().PQclear(r);
        chiudiRisultato();
        return false;
    }
    if (m_tipi.empty()) {
        const int n = pq().PQnfields(r);
        m_tipi.resize(size_t(n));
        for (int c = 0; c < n; ++c)
            m_tipi[size_t(c)] = pq().PQftype(r, c);
    }
    const int n = pq().PQntuples(r);
    if (n == 0) {
        pq().PQclear(r);
        chiudiRisultato();
        return false;
    }
    m_riga = r;
    m_r = 0;
    // The server reads the next block while this one is taken.
    if (n == m_blocco && !chiediBlocco()) {
        chiudiRisultato();
        return false;
    }
    return true;
}

void IstruzionePostgres::tieni(pg_result *r)
{
    if (!m_tenuto) {
        chiudiRisultato();
        m_inviata = true;
        m_finita = true;
        const int n = pq().PQnfields(r);
        m_tipi.resize(size_t(n));
        for (int c = 0; c < n; ++c)
            m_tipi[size_t(c)] = pq().PQftype(r, c);
        m_tenuto = true;
        m_parte = 0;
        m_r = -1;
    }
    m_parti.push_back(r);
    m_riga = m_parti.front();
    const char *righe = pq().PQcmdTuples(r);
    m_interessate = righe && *righe ? std::atoi(righe) : 0;
}

bool IstruzionePostgres::avvia()
{
    if (m_fallita)
        return false;
    return m_inviata || invia();
}

bool IstruzionePostgres::esegui()
{
    while (passo()) {
    }
    return m_preparata && !m_fallita;
}

void IstruzionePostgres::reset()
{
    chiudiRisultato();
    m_inviata = false;
    m_finita = false;
    m_nul = false;
    m_fallita = false;
    m_tipi.clear();
    m_nulli.assign(size_t(m_parametri), true);
    for (auto &v : m_valori)
        v.clear();
}

int IstruzionePostgres::colonne() const
{
    return int(m_tipi.size());
}

QString IstruzionePostgres::nomeColonna(int c) const
{
    if (!m_riga || c < 0 || c >= int(m_tipi.size()))
        return {};
    return QString::fromUtf8(pq().PQfname(m_riga, c));
}

IstruzionePostgres::Tipo IstruzionePostgres::tipo(int c) const
{
    if (nullo(c))
        return TipoNullo;
    switch (m_tipi[size_t(c)]) {
    case OidBool:
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
        return TipoIntero;
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        return TipoDecimale;
    case OidBytea:
        return TipoBlob;
    default:
        return TipoTesto;
    }
}

bool IstruzionePostgres::nullo(int c) const
{
    return !m_riga || m_r < 0 || c < 0 || c >= int(m_tipi.size()) || pq().PQgetisnull(m_riga, m_r, c);
}

qint64 IstruzionePostgres::intero(int c) const
{
    if (nullo(c))
        return 0;
    const char *t = pq().PQgetvalue(m_riga, m_r, c);
    if (m_tipi[size_t(c)] == OidBool)
        return *t == 't' ? 1 : 0;
    switch (tipo(c)) {
    case TipoIntero:
        return std::strtoll(t, nullptr, 10);
    case TipoDecimale: {
        const double d = decimale(t);
        if (!(d >= -9.2e18 && d <= 9.2e18))
            return 0;
        return qint64(d);
    }
    default:
        return valore(c).toLongLong();
    }
}

double IstruzionePostgres::numero(int c) const
{
    if (nullo(c))
        return 0;
    const char *t = pq().PQgetvalue(m_riga, m_r, c);
    switch (tipo(c)) {
    case TipoIntero:
        if (m_tipi[size_t(c)] == OidBool)
            return *t == 't' ? 1 : 0;
        return double(std::strtoll(t, nullptr, 10));
    case TipoDecimale:
        return decimale(t);
    default:
        return valore(c).toDouble();
    }
}

QByteArrayView IstruzionePostgres::utf8(int c) const
{
    if (nullo(c))
        return {};
    return QByteArrayView(pq().PQgetvalue(m_riga, m_r, c), pq().PQgetlength(m_riga, m_r, c));
}

QString IstruzionePostgres::testo(int c) const
{
    if (nullo(c))
        return {};
    const QByteArrayView t = utf8(c);
    return t.isEmpty() ? QString(QLatin1String("")) : QString::fromUtf8(t);
}

QDate IstruzionePostgres::data(int c) const
{
    if (nullo(c))
        return {};
    const QByteArrayView t = utf8(c);
    // The ISO form the session uses, "yyyy-MM-dd[ HH:mm:ss]": read without building a QString.
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-' && (t.size() == 10 || t[10] == ' ' || t[10] == 'T')) {
        const int a = cifreData(t.data(), 4), m = cifreData(t.data() + 5, 2), g = cifreData(t.data() + 8, 2);
        if (a >= 0 && m >= 0 && g >= 0) {
            const QDate d(a, m, g);
            if (d.isValid())
                return d;
        }
    }
    return DialettoSql::dataDaDb(valore(c)).date();
}

QVariant IstruzionePostgres::valore(int c) const
{
    if (!m_riga || m_r < 0 || c < 0 || c >= int(m_tipi.size()))
        return {};
    const unsigned tipoColonna = m_tipi[size_t(c)];
    if (pq().PQgetisnull(m_riga, m_r, c)) {
        switch (tipoColonna) {
        case OidBool:
            return QVariant(QMetaType::fromType<bool>());
        case OidInt2:
        case OidInt4:
            return QVariant(QMetaType::fromType<int>());
        case OidInt8:
            return QVariant(QMetaType::fromType<qlonglong>());
        case OidFloat4:
        case OidFloat8:
        case OidNumeric:
            return QVariant(QMetaType::fromType<double>());
        case OidDate:
            return QVariant(QMetaType::fromType<QDate>());
        case OidTimestamp:
        case OidTimestamptz:
            return QVariant(QMetaType::fromType<QDateTime>());
        case OidBytea:
            return QVariant(QMetaType::fromType<QByteArray>());
        default:
            return QVariant(QMetaType::fromType<QString>());
        }
    }
    const char *t = pq().PQgetvalue(m_riga, m_r, c);
    switch (tipoColonna) {
    case OidBool:
        return QVariant(*t == 't');
    case OidInt2:
    case OidInt4:
        return QVariant(int(std::strtol(t, nullptr, 10)));
    case OidInt8:
        // As Qt's driver gives them: unsigned unless negative.
        if (*t == '-')
            return QVariant(qlonglong(std::strtoll(t, nullptr, 10)));
        return QVariant(qulonglong(std::strtoull(t, nullptr, 10)));
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
        return QVariant(decimale(t));
    case OidDate:
        if (const QDate d = giornoIso(t, pq().PQgetlength(m_riga, m_r, c)); d.isValid())
            return QVariant(d);
        return QVariant(QDate::fromString(QString::fromLatin1(t), Qt::ISODate));
    case OidTimestamp:
        // The session's ISO form read digit by digit: the general parser costs more than the rest
        // of a header's read.
        if (const QDateTime d = momentoIso(t, pq().PQgetlength(m_riga, m_r, c)); d.isValid())
            return QVariant(d);
        return QVariant(QDateTime::fromString(QString::fromLatin1(t), Qt::ISODate));
    case OidTimestamptz:
        return QVariant(QDateTime::fromString(QString::fromLatin1(t), Qt::ISODate).toLocalTime());
    case OidBytea: {
        size_t n = 0;
        unsigned char *b = pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(t), &n);
        QByteArray out(reinterpret_cast<const char *>(b), qsizetype(n));
        pq().PQfreemem(b);
        return QVariant(out);
    }
    default:
        return QVariant(testo(c));
    }
}

RigaPostgresPerNome::RigaPostgresPerNome(const IstruzionePostgres &q)
    : m_q(q)
{}

int RigaPostgresPerNome::posizione(const QString &colonna) const
{
    if (m_posizioni.isEmpty()) {
        // Downwards, so that of two equal names the first stays, as Query finds it.
        for (int c = m_q.colonne() - 1; c >= 0; --c)
            m_posizioni.insert(m_q.nomeColonna(c).toCaseFolded(), c);
    }
    if (const auto it = m_posizioni.constFind(colonna); it != m_posizioni.constEnd())
        return *it;
    const int c = m_posizioni.value(colonna.toCaseFolded(), -1);
    if (c >= 0)
        m_posizioni.insert(colonna, c);
    return c;
}

QVariant RigaPostgresPerNome::valore(const QString &colonna) const
{
    const int c = posizione(colonna);
    if (c < 0) {
        qWarning().noquote() << "database: no column" << colonna;
        return {};
    }
    return m_q.valore(c);
}

QString RigaPostgresPerNome::testo(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? QString() : v.toString();
}

qint64 RigaPostgresPerNome::intero(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? 0 : v.toLongLong();
}

double RigaPostgresPerNome::numero(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool RigaPostgresPerNome::flag(const QString &colonna) const
{
    const QVariant v = valore(colonna);
    return !v.isNull() && v.toLongLong() != 0;
}

Valuta RigaPostgresPerNome::valuta(const QString &colonna) const
{
    return Valuta::daDb(valore(colonna));
}

QDateTime RigaPostgresPerNome::data(const QString &colonna) const
{
    return DialettoSql::dataDaDb(valore(colonna));
}

namespace {

// The statements queued as kept on this connection, prepared once on the server under a name of
// their own: a later run skips the server's parse and planning, which for an insert of a
// hundred values costs as much as a round trip. Named server statements outlive the
// transaction that prepared them.
struct IstruzioniInFila : RisorsaConnessione
{
    QHash<QByteArray, QByteArray> nomi; // statement text -> name on the server
};

const QString NomeIstruzioniInFila = QStringLiteral("FilaPostgres.istruzioni");
// A bound on what the server keeps for this connection: past it the statements run unnamed.
constexpr qsizetype MassimoIstruzioniInFila = 200;

} // namespace

void DimenticaIstruzioniInFila(DatabaseAzienda &db)
{
    auto *preparate = static_cast<IstruzioniInFila *>(db.risorsa(NomeIstruzioniInFila));
    PGconn *conn = IstruzionePostgres::connessione(db);
    if (!preparate || preparate->nomi.isEmpty() || !conn)
        return;
    // Dropped on the server too, in one round trip (names of our own, no values). In a failed
    // transaction the server refuses: they are kept then, still valid, as the change of schema
    // that asked this fails there as well.
    QByteArray sql;
    for (const QByteArray &nome : std::as_const(preparate->nomi))
        sql += "DEALLOCATE " + nome + ';';
    AttendiCopiaInSospeso();
    while (PGresult *r = pq().PQgetResult(conn))
        pq().PQclear(r);
    ContaIstruzione();
    PGresult *r = pq().PQexec(conn, sql.constData());
    const bool ok = r && pq().PQresultStatus(r) == PGRES_COMMAND_OK;
    pq().PQclear(r);
    if (ok)
        db.impostaRisorsa(NomeIstruzioniInFila, nullptr);
}

FilaPostgres::FilaPostgres(DatabaseAzienda &db)
    : m_db(db)
{}

FilaPostgres::~FilaPostgres() = default;

int FilaPostgres::aggiungi(const QString &sql, const QVariantList &valori, bool conservata)
{
    auto q = std::make_unique<IstruzionePostgres>(m_db, sql);
    for (int i = 0; i < valori.size(); ++i)
        q->bindValore(i, valori.at(i));
    m_voci.push_back(std::move(q));
    m_conservate.push_back(conservata);
    return int(m_voci.size()) - 1;
}

int FilaPostgres::righeInteressate(int voce) const
{
    return voce >= 0 && voce < int(m_righe.size()) ? m_righe[size_t(voce)] : 0;
}

IstruzionePostgres &FilaPostgres::risultato(int voce)
{
    if (voce < 0 || voce >= int(m_eseguite.size())) {
        // A statement that never ran: no rows.
        m_eseguite.push_back(std::make_unique<IstruzionePostgres>(m_db));
        m_eseguite.back()->m_inviata = true;
        m_eseguite.back()->m_finita = true;
        m_righe.resize(m_eseguite.size(), 0);
        return *m_eseguite.back();
    }
    return *m_eseguite[size_t(voce)];
}

bool FilaPostgres::esegui()
{
    m_righe.assign(m_voci.size(), 0);
    m_eseguite.clear();
    m_fallita = -1;
    // A statement refused before it is sent (a text holding a NUL, a test's fault) fails where
    // it stands: those before it still run, none after it.
    size_t n = 0;
    for (; n < m_voci.size(); ++n) {
        const IstruzionePostgres &q = *m_voci[n];
        if (!q.m_preparata || q.m_nul || GuastoDiProvaNativo(m_db, q.m_sql))
            break;
    }
    bool ok = inFila(n);
    if (n < m_voci.size()) {
        // Recorded unless an earlier statement's failure already is.
        IstruzionePostgres &q = *m_voci[n];
        if (ok && q.m_nul)
            m_db.impostaErrore(ErroreTestoConNul(q.m_sql, q.m_segnapostoNul));
        else if (ok && !q.m_preparata)
            q.errore(QStringLiteral("nessuna connessione PostgreSQL"), {});
        if (ok)
            m_fallita = int(n);
        ok = false;
    }
    // What did not run reads as no rows, and is never sent afterwards.
    for (auto &q : m_voci) {
        if (!q->m_tenuto) {
            q->m_finita = true;
            q->m_inviata = true;
        }
    }
    m_eseguite = std::move(m_voci);
    m_voci.clear();
    m_conservate.clear();
    return ok;
}

void FilaPostgres::erroreServer(IstruzionePostgres &q, const pg_result *r, bool preparazione)
{
    if (!r) {
        q.erroreRisultato(nullptr);
        return;
    }
    // Recorded as Qt's driver records a failed statement, so that the message shown is the one
    // the statement run alone through Query gives.
    const char *stato = pq().PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QString codice = stato ? QString::fromLatin1(stato) : QString();
    QString testo = QString::fromUtf8(pq().PQresultErrorMessage(r));
    if (stato)
        testo += QStringLiteral("(%1)").arg(codice);
    q.m_fallita = true;
    m_db.registraErrore(QSqlError(QStringLiteral("QPSQL: ")
                                      + (preparazione
                                             ? QCoreApplication::translate("QPSQLResult", "Unable to prepare statement")
                                             : QCoreApplication::translate("QPSQLResult", "Unable to create query")),
                                  testo,
                                  QSqlError::StatementError,
                                  codice),
                        q.m_sql);
}

bool FilaPostgres::leggi(PGconn *conn, size_t i, PGresult *r, bool ok)
{
    switch (r ? pq().PQresultStatus(r) : PGRES_FATAL_ERROR) {
    case PGRES_COMMAND_OK: {
        const char *righe = pq().PQcmdTuples(r);
        m_righe[i] = righe && *righe ? std::atoi(righe) : 0;
        pq().PQclear(r);
        return ok;
    }
    case PGRES_SINGLE_TUPLE:
        // Row by row when the connection was left in single-row mode by a read before the queue
        // (libpq keeps that mode for the first statement of a pipeline): gathered all the same.
        for (; r && pq().PQresultStatus(r) == PGRES_SINGLE_TUPLE; r = pq().PQgetResult(conn))
            m_voci[i]->tieni(r);
        return leggi(conn, i, r, ok);
    case PGRES_TUPLES_OK:
        // Kept for risultato().
        m_voci[i]->tieni(r);
        m_righe[i] = m_voci[i]->righeInteressate();
        return ok;
    case PGRES_PIPELINE_ABORTED:
        pq().PQclear(r);
        return false;
    default:
        if (ok) {
            erroreServer(*m_voci[i], r);
            m_fallita = int(i);
        }
        if (r)
            pq().PQclear(r);
        return false;
    }
}

bool FilaPostgres::inFila(size_t n)
{
    if (n == 0)
        return true;
    PGconn *conn = IstruzionePostgres::connessione(m_db);
    // A COPY still answering is taken first; then what is left of a read through Qt's driver is
    // dropped, as the driver itself drops it when it runs the next statement.
    AttendiCopiaInSospeso();
    while (PGresult *r = pq().PQgetResult(conn))
        pq().PQclear(r);
    // Prepared statements only in a pipeline, where preparing one costs no round trip.
    const bool pipeline = pq().PQenterPipelineMode && pq().PQenterPipelineMode(conn);
    IstruzioniInFila *preparate = pipeline ? &m_db.risorsaOCrea<IstruzioniInFila>(NomeIstruzioniInFila) : nullptr;
    // The names prepared by this queue, each known once the server has answered it.
    std::vector<QByteArray> nuove(n);
    qsizetype quanteNuove = 0;
    static std::atomic<quint64> ultimoNome = 0;
    const auto invia = [&](size_t i) {
        IstruzionePostgres &q = *m_voci[i];
        ContaIstruzione();
        std::vector<const char *> valori(size_t(q.m_parametri), nullptr);
        for (size_t v = 0; v < valori.size(); ++v)
            valori[v] = q.m_nulli[v] ? nullptr : q.m_valori[v].constData();
        QByteArray nome = preparate && m_conservate[i] ? preparate->nomi.value(q.m_testo) : QByteArray();
        for (size_t j = 0; preparate && m_conservate[i] && nome.isEmpty() && j < i; ++j)
            if (m_voci[j]->m_testo == q.m_testo)
                nome = nuove[j]; // prepared earlier in this same queue
        if (nome.isEmpty() && preparate && m_conservate[i]
            && preparate->nomi.size() + quanteNuove < MassimoIstruzioniInFila) {
            nome = "corvella_fila_" + QByteArray::number(++ultimoNome);
            if (!pq().PQsendPrepare(conn, nome.constData(), q.m_testo.constData(), q.m_parametri, nullptr)) {
                q.erroreRisultato(nullptr);
                m_fallita = int(i);
                return false;
            }
            nuove[i] = nome;
            ++quanteNuove;
        }
        if (nome.isEmpty()
                ? pq().PQsendQueryParams(
                    conn, q.m_testo.constData(), q.m_parametri, nullptr, valori.data(), nullptr, nullptr, 0)
                : pq().PQsendQueryPrepared(conn, nome.constData(), q.m_parametri, valori.data(), nullptr, nullptr, 0))
            return true;
        q.erroreRisultato(nullptr);
        m_fallita = int(i);
        return false;
    };
    if (!pipeline) {
        // One at a time, each answered whole.
        for (size_t i = 0; i < n; ++i) {
            if (!invia(i))
                return false;
            const bool ok = leggi(conn, i, pq().PQgetResult(conn), true);
            while (PGresult *resto = pq().PQgetResult(conn))
                pq().PQclear(resto);
            if (!ok)
                return false;
        }
        return true;
    }
    bool ok = true;
    size_t inviate = 0;
    for (; inviate < n; ++inviate) {
        if (!invia(inviate)) {
            ok = false;
            break;
        }
    }
    if (inviate > 0 && !pq().PQpipelineSync(conn) && ok) {
        m_voci[inviate - 1]->erroreRisultato(nullptr);
        m_fallita = int(inviate - 1);
        ok = false;
    }
    // The results in order, each closed by a null one; a statement after a failure comes back
    // as not run.
    for (size_t i = 0; i < inviate; ++i) {
        if (!nuove[i].isEmpty()) {
            // The prepare's own answer first: its failure is the statement's, as the same text
            // run unnamed would fail.
            PGresult *p = pq().PQgetResult(conn);
            if (p && pq().PQresultStatus(p) == PGRES_COMMAND_OK) {
                preparate->nomi.insert(m_voci[i]->m_testo, nuove[i]);
                pq().PQclear(p);
            } else if (p && pq().PQresultStatus(p) == PGRES_PIPELINE_ABORTED) {
                pq().PQclear(p);
            } else {
                if (ok) {
                    erroreServer(*m_voci[i], p, true);
                    m_fallita = int(i);
                }
                ok = false;
                pq().PQclear(p);
            }
            if (!p)
                break;
            while (PGresult *resto = pq().PQgetResult(conn))
                pq().PQclear(resto);
        }
        PGresult *r = pq().PQgetResult(conn);
        ok = leggi(conn, i, r, ok);
        if (!r)
            break;
        while (PGresult *resto = pq().PQgetResult(conn))
            pq().PQclear(resto);
    }
    // The sync's own result, then the usual mode again: whatever is still unread is dropped.
    for (int tentativi = 0; tentativi < 3 && !pq().PQexitPipelineMode(conn); ++tentativi) {
        while (PGresult *r = pq().PQgetResult(conn)) {
            const bool sincronia = pq().PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            pq().PQclear(r);
            if (sincronia)
                break;
        }
    }
    return ok;
}
