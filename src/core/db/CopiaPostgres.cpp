#include "core/db/CopiaPostgres.h"

#include "core/db/ControlloIstruzioni.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LibreriaPq.h"
#include "core/db/TestoConNul.h"

#include <QSqlError>

#include <algorithm>
#include <atomic>
#include <utility>
#include <charconv>
#include <cmath>

namespace {

// Reached only past connessione(), which offers no connection without libpq's functions.
const Pq::Funzioni &pq()
{
    return *Pq::funzioni();
}

// Sent to the server in pieces of this size.
constexpr qsizetype Blocco = 1 << 20;

QString elencoColonne(const QStringList &colonne)
{
    QStringList c;
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

} // namespace

CopiaPostgres::CopiaPostgres(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
    : m_db(db)
    , m_conn(IstruzionePostgres::connessione(db))
    , m_colonne(colonne)
{
    m_sql = QStringLiteral("COPY \"%1\" (%2) FROM STDIN").arg(tabella, elencoColonne(colonne));
    if (!m_conn)
        errore(QStringLiteral("nessuna connessione PostgreSQL"));
}

namespace {

// The COPY of this thread whose answer is still to come, at most one.
thread_local CopiaPostgres *g_inSospeso = nullptr;

} // namespace

void AttendiCopiaInSospeso()
{
    if (CopiaPostgres *c = std::exchange(g_inSospeso, nullptr))
        c->esitoTardivo();
}

CopiaPostgres::~CopiaPostgres()
{
    if (m_attesa)
        esitoTardivo();
    if (m_avviata)
        (void) apri();
    // A COPY left open would hold the connection: ended with an error, its rows dropped.
    if (m_aperta && !m_chiusa) {
        (void) pq().PQputCopyEnd(m_conn, "copia interrotta");
        while (PGresult *r = pq().PQgetResult(m_conn))
            pq().PQclear(r);
    }
}

void CopiaPostgres::errore(const QString &testo, const QString &stato)
{
    m_fallita = true;
    if (m_db.ultimoErrore().presente() && m_db.ultimoErrore().valoreRifiutato())
        return; // the refusal already recorded says why
    m_db.registraErrore(QSqlError(QStringLiteral("Copia non eseguita"), testo, QSqlError::StatementError, stato), m_sql);
}

void CopiaPostgres::campo()
{
    if (!m_primoCampo)
        m_buffer += '\t';
    m_campo = m_primoCampo ? 0 : m_campo + 1;
    m_primoCampo = false;
}

void CopiaPostgres::nullo()
{
    campo();
    m_buffer += "\\N";
}

void CopiaPostgres::intero(qint64 v)
{
    campo();
    char testo[24];
    const auto fine = std::to_chars(testo, testo + sizeof testo, v).ptr;
    m_buffer.append(testo, fine - testo);
}

void CopiaPostgres::numero(double v)
{
    campo();
    if (std::isnan(v))
        m_buffer += "NaN";
    else if (std::isinf(v))
        m_buffer += v > 0 ? "Infinity" : "-Infinity";
    else {
        // Whole numbers as plain digits, which integer columns read too ("1e+05" they refuse);
        // the rest as the shortest text that reads back as the same double, several times
        // quicker than 17 digits through big-number arithmetic.
        char testo[32];
        const bool intero = std::abs(v) < 1e17 && v == std::trunc(v);
        const auto fine = (intero ? std::to_chars(testo, testo + sizeof testo, v, std::chars_format::fixed)
                                  : std::to_chars(testo, testo + sizeof testo, v))
                              .ptr;
        m_buffer.append(testo, fine - testo);
    }
}

void CopiaPostgres::testo(QStringView v)
{
    if (v.isNull()) {
        nullo();
        return;
    }
    campo();
    // Most texts are plain ASCII with nothing to escape: copied as they stand.
    if (std::all_of(v.cbegin(), v.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return u < 0x80 && u != u'\\' && u != u'\t' && u != u'\n' && u != u'\r' && u != 0;
        })) {
        const qsizetype da = m_buffer.size();
        m_buffer.resize(da + v.size());
        char *p = m_buffer.data() + da;
        for (const QChar c : v)
            *p++ = char(c.unicode());
        return;
    }
    const QByteArray b = v.toUtf8();
    for (const char c : b) {
        switch (c) {
        case '\\':
            m_buffer += "\\\\";
            break;
        case '\t':
            m_buffer += "\\t";
            break;
        case '\n':
            m_buffer += "\\n";
            break;
        case '\r':
            m_buffer += "\\r";
            break;
        case '\0':
            // PostgreSQL cannot store a NUL: refused as Query refuses it.
            if (!m_fallita)
                m_db.impostaErrore(ErroreTestoConNul(m_colonne.value(m_campo)));
            m_fallita = true;
            break;
        default:
            m_buffer += c;
        }
    }
}

void CopiaPostgres::data(const QDate &d)
{
    if (!d.isValid()) {
        nullo();
        return;
    }
    valore(QVariant(d));
}

void CopiaPostgres::valore(const QVariant &valore)
{
    const QVariant v = m_db.dialetto().valorePerDb(valore);
    if (v.isNull()) {
        nullo();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        intero(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        numero(v.toDouble());
        return;
    case QMetaType::QByteArray:
        testo(QString::fromLatin1(QByteArray("\\x") + v.toByteArray().toHex()));
        return;
    default:
        testo(v.toString());
        return;
    }
}

void CopiaPostgres::fineRiga()
{
    m_buffer += '\n';
    m_primoCampo = true;
    ++m_righe;
    if (m_continua && !m_fallita && !m_invioFallito && m_buffer.size() >= m_pezzo)
        invia();
}

void CopiaPostgres::avvia()
{
    if (m_fallita || m_aperta || m_avviata || m_chiusa)
        return;
    ContaIstruzione();
    // What is left of a read through Qt's driver is dropped first, as PQexec drops it.
    while (PGresult *r = pq().PQgetResult(m_conn))
        pq().PQclear(r);
    m_avviata = pq().PQsendQuery(m_conn, m_db.dialetto().sql(m_sql).toUtf8().constData()) == 1;
    if (!m_avviata)
        errore(QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed());
}

bool CopiaPostgres::apri()
{
    PGresult *r = nullptr;
    if (std::exchange(m_avviata, false)) {
        r = pq().PQgetResult(m_conn);
    } else {
        ContaIstruzione();
        // PQexec drops what is left of a read through Qt's driver, as the driver itself would.
        r = pq().PQexec(m_conn, m_db.dialetto().sql(m_sql).toUtf8().constData());
    }
    m_aperta = pq().PQresultStatus(r) == PGRES_COPY_IN;
    if (!m_aperta) {
        const char *stato = pq().PQresultErrorField(r, PG_DIAG_SQLSTATE);
        errore(QString::fromUtf8(pq().PQresultErrorMessage(r)).trimmed(),
               stato ? QString::fromLatin1(stato) : QString());
    }
    pq().PQclear(r);
    if (!m_aperta)
        while (PGresult *altro = pq().PQgetResult(m_conn))
            pq().PQclear(altro);
    return m_aperta;
}

void CopiaPostgres::invia()
{
    if (!m_aperta && !apri())
        return;
    // A piece refused mid-way (the server has ended the COPY with an error): chiudi() reads why.
    for (qsizetype da = 0; !m_invioFallito && da < m_buffer.size(); da += Blocco) {
        const qsizetype n = std::min<qsizetype>(Blocco, m_buffer.size() - da);
        m_invioFallito = pq().PQputCopyData(m_conn, m_buffer.constData() + da, int(n)) != 1;
    }
    m_buffer.clear();
}

bool CopiaPostgres::chiudi()
{
    spedisci();
    return esito();
}

void CopiaPostgres::spedisci()
{
    if (m_chiusa) {
        if (!m_attesa)
            m_esito = false;
        return;
    }
    m_chiusa = true;
    if (m_avviata)
        (void) apri();
    if (!m_primoCampo) // a row begun and not ended would join the next one
        errore(QStringLiteral("riga incompleta"));
    if (!m_aperta) {
        if (m_fallita) {
            m_esito = false;
            return;
        }
        if (m_righe == 0) {
            m_esito = true;
            return;
        }
    }
    if (!m_fallita)
        invia();
    if (!m_aperta) {
        m_esito = false;
        return;
    }
    // A value refused here (its reason recorded) ends the COPY with an error: nothing is stored.
    const bool inviata = !m_fallita && !m_invioFallito;
    const bool finita = pq().PQputCopyEnd(m_conn, inviata ? nullptr : "copia interrotta") == 1;
    m_erroreInvio = QString::fromUtf8(pq().PQerrorMessage(m_conn)).trimmed();
    m_spedita = inviata && finita;
    m_attesa = true;
    // Whoever runs the next statement on this thread takes the answer first.
    if (g_inSospeso && g_inSospeso != this)
        AttendiCopiaInSospeso();
    g_inSospeso = this;
}

bool CopiaPostgres::esito()
{
    if (!m_chiusa)
        spedisci();
    if (!m_attesa)
        return m_esito.value_or(false);
    m_attesa = false;
    if (g_inSospeso == this)
        g_inSospeso = nullptr;
    QString erroreServer, statoServer;
    while (PGresult *fine = pq().PQgetResult(m_conn)) {
        if (pq().PQresultStatus(fine) != PGRES_COMMAND_OK && erroreServer.isEmpty()) {
            const char *stato = pq().PQresultErrorField(fine, PG_DIAG_SQLSTATE);
            erroreServer = QString::fromUtf8(pq().PQresultErrorMessage(fine)).trimmed();
            statoServer = stato ? QString::fromLatin1(stato) : QString();
        }
        pq().PQclear(fine);
    }
    m_aperta = false;
    m_buffer.clear();
    if (!m_fallita && (!m_spedita || !erroreServer.isEmpty())) {
        // The server's own reason before the connection's last message.
        if (!erroreServer.isEmpty())
            errore(erroreServer, statoServer);
        else
            errore(m_erroreInvio);
    }
    m_esito = m_spedita && erroreServer.isEmpty();
    return *m_esito;
}

void CopiaPostgres::esitoTardivo()
{
    if (!esito() && m_db.livelloTransazione() > 0)
        m_db.segnaSoloAnnullamento();
}

QString CopiaPostgres::tabellaDiLavoro(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
{
    static std::atomic<int> contatore{0};
    pg_conn *conn = IstruzionePostgres::connessione(db);
    AttendiCopiaInSospeso();
    if (conn)
        while (PGresult *r = pq().PQgetResult(conn)) // a read left open by Qt's driver, see IstruzionePostgres
            pq().PQclear(r);
    // Outside a transaction the table would be dropped as soon as it is made.
    if (!conn || pq().PQtransactionStatus(conn) != PQTRANS_INTRANS) {
        db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("work table outside a transaction")});
        return {};
    }
    const QString nome = QStringLiteral("corvella_lavoro_%1").arg(++contatore);
    IstruzionePostgres q(db,
                         QStringLiteral("CREATE TEMP TABLE %1 ON COMMIT DROP AS SELECT %2 FROM \"%3\" WITH NO DATA")
                             .arg(nome, elencoColonne(colonne), tabella));
    return q.esegui() ? nome : QString();
}
