/*
 * Keeps the progressive number and date stored per document type and series, and guards them
 * against being overwritten unseen when several windows work on the same row. Showing a row stamps
 * it with the window's mark and remembers its state; saving reads the row again, compares it with
 * that state, asks the user if it differs, and compares once more under a lock before writing.
 * Deleting forgets the remembered state, and the navigation methods find neighbouring keys by type
 * and then series. Series pass through SerieDocumento on entry to the public methods, so the
 * remembered key and the searched key have one form.
 */
#include "documents/ProgressiviNumerazione.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/SerieDocumenti.h"

#include <QDebug>

#include <cmath>

namespace {

const QString TabellaProgressivi = QStringLiteral("\"Numerazione Progressiva\"");

// The text holds the placeholder for the type and then the series condition, so callers bind type
// and series, in that order, after the values of any earlier placeholders.
QString condizioneProgressivo(const QString &serie)
{
    return QStringLiteral("\"Tipo di Documento\" = ? AND ") + CondizioneSerie(QStringLiteral("\"Serie\""), serie);
}

QVariant dataProgressivo(const QDate &d)
{
    // An invalid date becomes a null that still carries the date type, so the column receives NULL
    // rather than a meaningless date.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace

ProgressiviNumerazione::ProgressiviNumerazione(DatabaseAzienda &db, qint32 tokenFinestra)
    : m_db(db)
    , m_token(tokenFinestra)
{}

const QStringList &ProgressiviNumerazione::chiaviTipo()
{
    static const QStringList chiavi = {QStringLiteral("DT"),
                                       QStringLiteral("FI"),
                                       QStringLiteral("OF"),
                                       QStringLiteral("IC"),
                                       QStringLiteral("PC")};
    return chiavi;
}

// Nullopt means that the query failed; a missing row is a valid answer with `esiste` false.
// Callers have to keep the two apart, since the second leads to an insert. `blocca` adds the
// dialect's locking clause, which is of use only inside a transaction.
std::optional<ProgressiviNumerazione::Stato> ProgressiviNumerazione::leggi(const QString &tipo,
                                                                           const QString &serie,
                                                                           bool blocca)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Documento\", \"Data Documento\", \"hWnd\", \"ClientName\" FROM %1 "
                                 "WHERE %2%3")
                      .arg(TabellaProgressivi,
                           condizioneProgressivo(serie),
                           blocca ? m_db.dialetto().perAggiornamento() : QString()),
                  {tipo, serie}))
        return std::nullopt;
    Stato s;
    if (q.next()) {
        s.esiste = true;
        // The number travels as a double, so it is rounded: a plain cast would turn 41.9999 into
        // 41.
        s.numero = std::llround(q.valore(0).toDouble());
        s.data = DialettoSql::dataDaDb(q.valore(1)).date();
        s.hWnd = q.valore(2).toLongLong();
        s.clientName = q.valore(3).toString();
    }
    return s;
}

// Nullopt has two meanings, told apart by `m_errore`: true after a database failure, false when
// the key has no row.
std::optional<ProgressivoNumerazione> ProgressiviNumerazione::localizza(const QString &tipo, const QString &serie)
{
    m_errore = false;
    const QString s = SerieDocumento(serie);
    m_tipoMostrato = tipo;
    m_serieMostrata = s;
    // Forgotten before the attempt, so that after a failure salva() does not compare with the
    // state of a row shown earlier.
    m_mostrato.reset();
    // The stamp and the read in one transaction: what the window shows is what its stamp covers.
    TransazioneAzienda tr(m_db);
    Query marca(m_db);
    const QVariantList valoriMarca = ValoriMarca(m_token);
    // Read after the stamp, so the remembered state contains this window's own mark and not that
    // of the previous holder. If the key has no row, the update changes nothing, which is no
    // error, and the read reports the absence.
    std::optional<Stato> letto;
    if (tr.valida()
        && marca.esegui(QStringLiteral("UPDATE %1 SET \"hWnd\" = ?, \"ClientName\" = ? WHERE %2")
                            .arg(TabellaProgressivi, condizioneProgressivo(s)),
                        valoriMarca + QVariantList{tipo, s}))
        letto = leggi(tipo, s, false);
    if (!letto || !tr.commit()) {
        m_errore = true;
        return std::nullopt;
    }
    // Remembered even when there is no row: "absent" is also something the user saw, and salva()
    // compares with it.
    m_mostrato = letto;
    if (!letto->esiste)
        return std::nullopt;
    return ProgressivoNumerazione{tipo, s, letto->numero, letto->data};
}

// The return value says whether the statement ran, `scritta` whether the row was written. An
// insert that meets an existing row gives true with `scritta` false, which sends salva() round its
// loop again.
bool ProgressiviNumerazione::scrivi(const ProgressivoNumerazione &p, bool esiste, bool &scritta)
{
    const QVariantList marca = ValoriMarca(m_token);
    Query q(m_db);
    if (esiste) {
        // No count is needed here: the caller has just read the row with the locking clause in the
        // same transaction.
        scritta = true;
        // The series is set as well as matched, so the row ends up with exactly the text of
        // `p.serie`. Five new values are bound first, then the two of the condition.
        return q.esegui(QStringLiteral("UPDATE %1 SET \"Serie\" = ?, \"Numero Documento\" = ?, \"Data Documento\" = ?, "
                                       "\"hWnd\" = ?, \"ClientName\" = ? WHERE %2")
                            .arg(TabellaProgressivi, condizioneProgressivo(p.serie)),
                        QVariantList{p.serie, double(p.numero), dataProgressivo(p.data)} + marca
                            + QVariantList{p.tipo, p.serie});
    }
    // A document saved meanwhile may have made the row: then nothing is added, and the save
    // goes back to the question.
    if (!q.esegui(QStringLiteral("INSERT INTO %1 (\"Tipo di Documento\", \"Serie\", \"Numero Documento\", "
                                 "\"Data Documento\", \"hWnd\", \"ClientName\") VALUES (?, ?, ?, ?, ?, ?) "
                                 "ON CONFLICT DO NOTHING")
                      .arg(TabellaProgressivi),
                  QVariantList{p.tipo, p.serie, double(p.numero), dataProgressivo(p.data)} + marca))
        return false;
    scritta = q.righeInteressate() > 0;
    return true;
}

ProgressiviNumerazione::Esito ProgressiviNumerazione::salva(const ProgressivoNumerazione &daScrivere)
{
    ProgressivoNumerazione p = daScrivere;
    p.serie = SerieDocumento(p.serie);
    // What the user saw: the row as shown, or no row for a key that was never sought.
    Stato visto = m_mostrato && m_tipoMostrato == p.tipo && m_serieMostrata == p.serie ? *m_mostrato : Stato{};
    // Each pass compares twice. Say the user saw 41 and another window has saved 42: the first
    // read differs, the question is asked, and a yes to overwriting makes 42 the expected state.
    // If the locked read still finds 42, the row is written; if it finds 43, the next pass asks
    // again.
    for (;;) {
        const auto ora = leggi(p.tipo, p.serie, false);
        if (!ora)
            break;
        // Asked before any lock: nothing waits on the answer.
        if (!(*ora == visto)) {
            // True means that the user prefers not to overwrite; nothing has been locked or
            // changed at this point.
            if (ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
            visto = *ora;
        }
        TransazioneAzienda tr(m_db);
        if (!tr.valida())
            break;
        const auto bloccato = leggi(p.tipo, p.serie, true);
        if (!bloccato)
            break;
        // `continue` ends the scope of `tr` without a commit, so the next question is not asked
        // inside this transaction.
        if (!(*bloccato == visto))
            continue; // moved between the question and the lock: asked again
        bool scritta = false;
        if (!scrivi(p, bloccato->esiste, scritta))
            break;
        // Another window inserted the row first; the next pass reads it and finds it different
        // from what was seen.
        if (!scritta)
            continue;
        if (!tr.commit())
            break;
        const QVariantList marca = ValoriMarca(m_token);
        m_tipoMostrato = p.tipo;
        m_serieMostrata = p.serie;
        // Rebuilt from the values just written, including this window's mark, so a further save
        // compares with them and needs no new localizza().
        m_mostrato = Stato{true, p.numero, p.data, marca.at(0).toLongLong(), marca.at(1).toString()};
        return Esito::Salvato;
    }
    // Reached only through a `break`, that is after a database failure. The remembered state is
    // left as it was before the call.
    avvisi().cursoreAttesa(false);
    qWarning() << "counter save:" << m_db.ultimoErrore().descrizione;
    return Esito::Errore;
}

// A key without a row deletes nothing and still returns true; false means that the transaction or
// the statement failed.
bool ProgressiviNumerazione::cancella(const QString &tipo, const QString &serie)
{
    const QString s = SerieDocumento(serie);
    TransazioneAzienda tr(m_db);
    Query q(m_db);
    if (!tr.valida()
        || !q.esegui(QStringLiteral("DELETE FROM %1 WHERE %2").arg(TabellaProgressivi, condizioneProgressivo(s)),
                     {tipo, s}))
        return false;
    if (!tr.commit())
        return false;
    // Deleting another key leaves the shown state alone. For the shown one, a later save starts
    // from "no row" and so inserts it without a question.
    if (m_tipoMostrato == tipo && m_serieMostrata == s)
        m_mostrato.reset();
    return true;
}

// `ordine` is pasted straight after both column names, so it has to begin with a blank, as " DESC"
// does. Nullopt covers a failed query as well as the absence of a neighbour.
std::optional<ProgressiviNumerazione::Chiave> ProgressiviNumerazione::vicina(const QString &condizione,
                                                                             const QString &ordine,
                                                                             const QVariantList &valori)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Tipo di Documento\", \"Serie\" FROM %1%2 ORDER BY \"Tipo di Documento\"%3, "
                                 "\"Serie\"%3 LIMIT 1")
                      .arg(TabellaProgressivi,
                           condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condizione,
                           ordine),
                  valori)
        || !q.next())
        return std::nullopt;
    return Chiave{q.valore(0).toString(), q.valore(1).toString().trimmed()};
}

std::optional<ProgressiviNumerazione::Chiave> ProgressiviNumerazione::primo()
{
    return vicina({}, {}, {});
}

std::optional<ProgressiviNumerazione::Chiave> ProgressiviNumerazione::ultimo()
{
    return vicina({}, QStringLiteral(" DESC"), {});
}

// The series as the rows store it: the trimmed text, so that a blank and an empty series sit
// in one place of the order.
std::optional<ProgressiviNumerazione::Chiave> ProgressiviNumerazione::precedente(const QString &tipo,
                                                                                 const QString &serie)
{
    // Compares type and series as a pair, which is why the type is bound twice. The descending
    // order makes the nearest smaller key come first: with DT/A, DT/B and FI/A stored, the one
    // before FI/A is DT/B. The starting key itself need not exist.
    return vicina(QStringLiteral("(\"Tipo di Documento\" < ? OR (\"Tipo di Documento\" = ? AND TRIM(\"Serie\") < ?))"),
                  QStringLiteral(" DESC"),
                  {tipo, tipo, SerieDocumento(serie)});
}

std::optional<ProgressiviNumerazione::Chiave> ProgressiviNumerazione::successivo(const QString &tipo,
                                                                                 const QString &serie)
{
    // The mirror of precedente(): larger keys in ascending order, so DT/B leads to FI/A, and the
    // last key gives nullopt.
    return vicina(QStringLiteral("(\"Tipo di Documento\" > ? OR (\"Tipo di Documento\" = ? AND TRIM(\"Serie\") > ?))"),
                  {},
                  {tipo, tipo, SerieDocumento(serie)});
}
