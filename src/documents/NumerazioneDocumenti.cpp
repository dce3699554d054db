/*
 * Proposes, reserves and records document numbers by numbering key and series. A proposal reads
 * the counter alone; at save the counter row is locked first, then the type's own table is scanned
 * from a starting number for a gap, and the counter is rewritten with the number used. Locking,
 * searching and recording exist in a direct form and in one queued on a FilaPostgres, and both
 * take their SQL from the same helpers, so a change there reaches the two paths. The series passes
 * through SerieDocumento before it is used, so counter and headers are searched with one form of
 * it.
 */
#include "documents/NumerazioneDocumenti.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "documents/TipiDocumento.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/SerieDocumenti.h"

std::optional<qint64> ProponiNumeroDocumento(DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie)
{
    const QString s = SerieDocumento(serie);
    avvisi().cursoreAttesa(true);
    Query q(db);
    const bool ok = q.esegui(QStringLiteral("SELECT \"Numero Documento\" FROM \"Numerazione Progressiva\" "
                                            "WHERE \"Tipo di Documento\" = ? AND %1")
                                 .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                             {tipo.chiave, s});
    // Restored before the result is examined, so the error return does not leave the wait cursor
    // on.
    avvisi().cursoreAttesa(false);
    if (!ok)
        return std::nullopt;
    if (!q.next())
        return 1;
    return qint64(q.valore(0).toDouble()) + 1;
}

namespace {

// The numbers at or above `da` in the series, in order.
std::pair<QString, QVariantList> numeriDa(const TipoDocumento &tipo, qint64 da, const QString &s)
{
    // primoLibero() relies on this ascending order: it stops at the first number above its
    // candidate.
    return {QStringLiteral("SELECT \"Numero\" FROM \"%1\" WHERE \"Numero\" >= ? AND %2 ORDER BY \"Numero\"")
                .arg(tipo.tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
            {double(da), s}};
}

// The first number at or above `da` that the rows of numeriDa() leave free.
template<typename Prossimo>
qint64 primoLibero(qint64 da, Prossimo &&prossimo)
{
    // The candidate moves past each taken number and stops at the first gap: from 5 with 5, 6 and
    // 8 stored, 5 and 6 push it to 7, and 8 ends the loop. A repeated number is already below the
    // candidate and is passed over.
    qint64 candidato = da;
    double letto = 0;
    while (prossimo(letto)) {
        const qint64 n = qint64(letto);
        if (n > candidato)
            break;
        if (n == candidato)
            candidato = n + 1;
    }
    return candidato == 0 ? 1 : candidato;
}

// One round trip: the counter's row added when missing (a second writer of the same new row
// waits for this transaction), else locked as FOR UPDATE would lock it. The update's WHERE is
// never true: the row is locked and left as it is.
std::pair<QString, QVariantList> bloccoNumerazione(const TipoDocumento &tipo, const QString &serie)
{
    // The conflict target needs a unique constraint on key and series. A row created here holds 0,
    // so the proposal for a new series is still 1.
    return {QStringLiteral("INSERT INTO \"Numerazione Progressiva\" (\"Tipo di Documento\", \"Serie\", "
                           "\"Numero Documento\") VALUES (?, ?, 0) ON CONFLICT (\"Tipo di Documento\", "
                           "\"Serie\") DO UPDATE SET \"Numero Documento\" = EXCLUDED.\"Numero Documento\" "
                           "WHERE FALSE"),
            {tipo.chiave, SerieDocumento(serie)}};
}

} // namespace

std::optional<qint64> NumeroDocumentoLibero(DatabaseAzienda &db,
                                            const TipoDocumento &tipo,
                                            qint64 da,
                                            const QString &serie)
{
    const auto [sql, valori] = numeriDa(tipo, da, SerieDocumento(serie));
    Query q(db);
    if (!q.esegui(sql, valori))
        return std::nullopt;
    return primoLibero(da, [&q](double &n) {
        if (!q.next())
            return false;
        n = q.valore(0).toDouble();
        return true;
    });
}

bool BloccaNumerazioneDocumento(DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie)
{
    // The clause serves only as a test of the dialect; its text is not used, because the statement
    // from bloccoNumerazione() takes the lock by itself.
    const QString perAggiornamento = db.dialetto().perAggiornamento();
    if (perAggiornamento.isEmpty())
        return true;
    const auto [sql, valori] = bloccoNumerazione(tipo, serie);
    Query c(db);
    return c.esegui(sql, valori);
}

NumeroLiberoInFila::NumeroLiberoInFila(FilaPostgres &fila, const TipoDocumento &tipo, qint64 da, const QString &serie)
    : m_fila(fila)
    , m_da(da)
{
    // The lock has to be queued ahead of the read: in the other order a number could be chosen
    // before a concurrent save of the same series had finished.
    const auto [blocco, chiave] = bloccoNumerazione(tipo, serie);
    // The lock is an insert of values on the counter's key: kept prepared. The numbers above are
    // read with a plan made at each run.
    m_blocco = fila.aggiungi(blocco, chiave, true);
    const auto [sql, valori] = numeriDa(tipo, da, SerieDocumento(serie));
    m_lettura = fila.aggiungi(sql, valori);
}

bool NumeroLiberoInFila::bloccoFallito() const
{
    // The queue reports the position of the entry that failed; comparing it with the position kept
    // at construction tells whose failure it was.
    return m_fila.fallita() == m_blocco;
}

bool NumeroLiberoInFila::letturaFallita() const
{
    return m_fila.fallita() == m_lettura;
}

std::optional<qint64> NumeroLiberoInFila::libero()
{
    // A failure at or before the read leaves no rows to scan. One in an entry queued later does
    // not concern this number and is not reported here.
    if (m_fila.fallita() >= 0 && m_fila.fallita() <= m_lettura)
        return std::nullopt;
    IstruzionePostgres &q = m_fila.risultato(m_lettura);
    return primoLibero(m_da, [&q](double &n) {
        if (!q.passo())
            return false;
        n = q.valore(0).toDouble();
        return true;
    });
}

namespace {

// The counter's update for the key and series.
std::pair<QString, QVariantList> aggiornamentoNumerazione(const TipoDocumento &tipo,
                                                          const QString &s,
                                                          qint64 numero,
                                                          const QVariant &d)
{
    // The series is written as well as matched, so whatever row CondizioneSerie accepts is left
    // holding the SerieDocumento form. It therefore appears twice among the values, first and
    // last.
    return {QStringLiteral("UPDATE \"Numerazione Progressiva\" SET \"Serie\" = ?, \"Numero Documento\" = ?, "
                           "\"Data Documento\" = ? WHERE \"Tipo di Documento\" = ? AND %1")
                .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
            {s, double(numero), d, tipo.chiave, s}};
}

bool aggiungiNumerazione(DatabaseAzienda &db, const QVariantList &riga)
{
    Query i(db);
    return i.esegui(QStringLiteral("INSERT INTO \"Numerazione Progressiva\" (\"Tipo di Documento\", \"Serie\", "
                                   "\"Numero Documento\", \"Data Documento\") VALUES (?, ?, ?, ?)"),
                    riga);
}

QVariant dataNumerazione(const QDate &data)
{
    // The Null carries the date type, so the parameter stays a date even without a value.
    return data.isValid() ? QVariant(data) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

bool AggiornaNumerazioneDocumento(
    DatabaseAzienda &db, const TipoDocumento &tipo, const QString &serie, qint64 numero, const QDate &data)
{
    const QString s = SerieDocumento(serie);
    const QVariant d = dataNumerazione(data);
    const auto [sql, valori] = aggiornamentoNumerazione(tipo, s, numero, d);
    Query u(db);
    if (!u.esegui(sql, valori))
        return false;
    // The insert runs only when no counter row matched, as for the first document of a series that
    // was not locked beforehand.
    if (u.righeInteressate() > 0)
        return true;
    return aggiungiNumerazione(db, {tipo.chiave, s, double(numero), d});
}

AggiornamentoNumerazioneInFila::AggiornamentoNumerazioneInFila(
    FilaPostgres &fila, const TipoDocumento &tipo, const QString &serie, qint64 numero, const QDate &data)
    : m_fila(fila)
{
    const QString s = SerieDocumento(serie);
    const QVariant d = dataNumerazione(data);
    const auto [sql, valori] = aggiornamentoNumerazione(tipo, s, numero, d);
    // Kept prepared: the counters are a row a kind and series, a table that never grows large.
    m_voce = fila.aggiungi(sql, valori, true);
    // Kept in the column order of aggiungiNumerazione(), so completa() needs only the connection.
    m_riga = {tipo.chiave, s, double(numero), d};
}

bool AggiornamentoNumerazioneInFila::completa(DatabaseAzienda &db) const
{
    // The insert is a separate statement on the connection, outside the queue, and is skipped as
    // soon as the update has touched a row.
    return m_fila.righeInteressate(m_voce) > 0 || aggiungiNumerazione(db, m_riga);
}

QString VerificaSequenzaNumerazione(DatabaseAzienda &db,
                                    const TipoDocumento &tipo,
                                    const QString &serie,
                                    qint64 numero,
                                    const QDate &data,
                                    bool documentoNuovo,
                                    bool caricamentoRighe)
{
    if (!documentoNuovo || caricamentoRighe)
        return {};
    QString s = SerieDocumento(serie);
    const qint64 ultimo = GetUltimoNumeroDocumento(db, tipo.parola, s);
    QString parteA, parteB;
    // With 10 as the last number, 11 follows on and adds nothing, while 12 adds the text with 10.
    if (ultimo + 1 < numero)
        parteA = QStringLiteral(", numero ultimo docum. ") + QString::number(ultimo);
    if (numero > 1) {
        // The date is compared with that of the smaller of the last number and the one just before
        // this: with 10 as the last, number 12 is checked against 10 and number 5 against 4.
        const QString precedente = GetDataDocumentoDaTipoDocumento(db, tipo.parola, s, qMin(ultimo, numero - 1));
        const QDate p = QDate::fromString(precedente, QStringLiteral("dd/MM/yyyy"));
        // A text that does not parse, such as an empty one, gives an invalid QDate and the
        // comparison is skipped. Equal dates raise nothing.
        if (p.isValid() && data.isValid() && data < p)
            parteB = QStringLiteral(", data docum. prec. ") + precedente;
    }
    if (parteA.isEmpty() && parteB.isEmpty())
        return {};
    return QStringLiteral("Numeraz. fuori sequenza") + parteA + parteB;
}
