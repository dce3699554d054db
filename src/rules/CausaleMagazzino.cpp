/*
 * Reads warehouse causals and decides whether their operators make a movement a load or an unload.
 * The column list fixes the order in which sqlTutte selects and daQuery reads, and leggi adds an
 * optional per-batch memory. The direction rule exists twice, in TipoMovimentoOperatori for a
 * causal already read and in EspressioneSensoMovimento for use inside a query; the two must change
 * together.
 */
#include "rules/CausaleMagazzino.h"
#include "core/db/MemoriaLetture.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QSqlError>
#include "rules/IstruzioniPreparate.h"

// The order is a contract: entry i is read into operatori[i], so it must follow the Operatore
// values and the count must equal NumeroOperatori. The double space in "Qta  Ordinato" is part of
// the column name.
const QStringList &CausaleMagazzino::colonneOperatori()
{
    static const QStringList colonne = {
        QStringLiteral("Qta Giacenza Iniziale"),
        QStringLiteral("Valore Giacenza Iniziale"),
        QStringLiteral("Qta Carichi"),
        QStringLiteral("Qta altri Carichi"),
        QStringLiteral("Valore Carichi"),
        QStringLiteral("Qta Scarichi"),
        QStringLiteral("Qta altri Scarichi"),
        QStringLiteral("Valore Scarichi"),
        QStringLiteral("Qta Fisc Carichi"),
        QStringLiteral("Val Fisc Carichi"),
        QStringLiteral("Qta Impegnato"),
        QStringLiteral("Valore Impegnato"),
        QStringLiteral("Qta  Ordinato"),
        QStringLiteral("Valore Ordinato"),
        QStringLiteral("Data Ultimo Acquisto"),
        QStringLiteral("Ultimo Costo Acquisto"),
        QStringLiteral("Data Ultima Vendita"),
    };
    return colonne;
}

// Reduces a stored text to one sign: " +x" gives '+', while an empty or unknown text gives a
// space, meaning no effect.
QChar CausaleMagazzino::normalizzaOperatore(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return QLatin1Char(' ');
    const QChar c = t.at(0);
    if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('=') || c == QLatin1Char('0'))
        return c;
    return QLatin1Char(' ');
}

namespace {

// Column 0 is the code, the operators follow from 1, and three more columns close the list;
// daQuery depends on these positions.
QString elencoColonne()
{
    QStringList c;
    c << QStringLiteral("\"Codice Causale\"");
    for (const auto &n : CausaleMagazzino::colonneOperatori())
        c << QLatin1Char('"') + n + QLatin1Char('"');
    c << QStringLiteral("\"Creazione lotti automatica\"") << QStringLiteral("\"Funzionamento\"")
      << QStringLiteral("\"Descrizione Causale\"");
    return c.join(QStringLiteral(", "));
}

} // namespace

QString CausaleMagazzino::sqlTutte()
{
    return QStringLiteral("SELECT %1 FROM \"Causali di Magazzino\"").arg(elencoColonne());
}

CausaleMagazzino CausaleMagazzino::daQuery(const Query &q)
{
    CausaleMagazzino c;
    c.esiste = true;
    for (int i = 0; i < NumeroOperatori; ++i)
        c.operatori[i] = normalizzaOperatore(q.valore(1 + i).toString());
    const QVariant lotti = q.valore(1 + NumeroOperatori);
    // Null and zero both mean no automatic lots.
    c.creazioneLottiAutomatica = !lotti.isNull() && lotti.toLongLong() != 0;
    c.funzionamento = q.valore(2 + NumeroOperatori).toString();
    c.descrizione = q.valore(3 + NumeroOperatori).toString();
    return c;
}

// Returns a default causal when the code is missing or the read fails; daQuery is what sets
// esiste, so callers can test it.
CausaleMagazzino CausaleMagazzino::leggi(DatabaseAzienda &db, const QString &codice)
{
    // Read once per batch while a MemoriaLetture is open on the database.
    MemoriaLetture *memoria = MemoriaLetture::di(db);
    // The prefix keeps causals apart from other kinds of data in the same memory. The code is
    // trimmed here and in the query, so "01 " and "01" share one entry.
    const QString chiave = memoria ? QStringLiteral("CausaleMagazzino\x01") + codice.trimmed() : QString();
    if (memoria)
        if (const auto *c = memoria->trova<CausaleMagazzino>(chiave))
            return *c;
    static const QString sql = sqlTutte() + QStringLiteral(" WHERE \"Codice Causale\" = ?");
    Query &q = istruzionePreparata(db, sql);
    if (!eseguiPreparata(db, q, {codice.trimmed()}))
        return {};
    if (!q.next()) {
        // A missing code is remembered too, which spares repeated queries. After an error nothing
        // is kept, so that a failed read is not taken for a missing causal.
        if (memoria && !q.qt().lastError().isValid())
            memoria->conserva(chiave, CausaleMagazzino{});
        return {};
    }
    CausaleMagazzino c = daQuery(q);
    // Releases the result set of the prepared statement, which is reused by later calls.
    q.qt().finish();
    if (memoria)
        memoria->conserva(chiave, c);
    return c;
}

QString TipoMovimentoOperatori(const CausaleMagazzino &c, bool storno)
{
    const auto piu = [&](CausaleMagazzino::Operatore o) { return c.op(o) == QLatin1Char('+'); };
    const auto meno = [&](CausaleMagazzino::Operatore o) { return c.op(o) == QLatin1Char('-'); };
    using C = CausaleMagazzino;
    QString tipo;
    // A plus on stock or loads, or a minus on unloads, raises the stock. This test comes first, so
    // a causal with '+' on both loads and unloads counts as "CARICO". Values and reserved or
    // ordered quantities play no part.
    if (piu(C::GiacenzaIniziale) || piu(C::Carichi) || piu(C::AltriCarichi) || meno(C::Scarichi)
        || meno(C::AltriScarichi))
        tipo = QStringLiteral("CARICO");
    else if (meno(C::GiacenzaIniziale) || meno(C::Carichi) || meno(C::AltriCarichi) || piu(C::Scarichi)
             || piu(C::AltriScarichi))
        tipo = QStringLiteral("SCARICO");
    // A reversal swaps the direction: '+' on unloads gives "SCARICO", reversed "CARICO". A causal
    // with no direction stays empty.
    if (storno && !tipo.isEmpty())
        tipo = tipo == QLatin1String("CARICO") ? QStringLiteral("SCARICO") : QStringLiteral("CARICO");
    return tipo;
}

// Builds an SQL expression giving 'C' for a load, 'S' for an unload and '' for neither. The
// arguments are the names or aliases under which the enclosing query knows the two tables.
QString EspressioneSensoMovimento(const QString &movimenti, const QString &causali)
{
    const auto op = [&](const char *colonna, char segno) {
        // Takes the first character after trimming, as normalizzaOperatore does; COALESCE turns a
        // null operator into an empty text that matches no sign.
        return QStringLiteral("SUBSTR(TRIM(COALESCE(%1.\"%2\", '')), 1, 1) = '%3'")
            .arg(causali, QString::fromUtf8(colonna), QChar::fromLatin1(segno));
    };
    const QString carico = QStringLiteral("(%1 OR %2 OR %3 OR %4 OR %5)")
                               .arg(op("Qta Giacenza Iniziale", '+'),
                                    op("Qta Carichi", '+'),
                                    op("Qta altri Carichi", '+'),
                                    op("Qta Scarichi", '-'),
                                    op("Qta altri Scarichi", '-'));
    const QString scarico = QStringLiteral("(%1 OR %2 OR %3 OR %4 OR %5)")
                                .arg(op("Qta Giacenza Iniziale", '-'),
                                     op("Qta Carichi", '-'),
                                     op("Qta altri Carichi", '-'),
                                     op("Qta Scarichi", '+'),
                                     op("Qta altri Scarichi", '+'));
    // A null reversal flag counts as not reversed.
    const QString storno = QStringLiteral("COALESCE(%1.\"Flag Storno\", 0) <> 0").arg(movimenti);
    // The load test stands first here as well, so mixed signs resolve as in
    // TipoMovimentoOperatori; the inner CASE applies the reversal.
    return QStringLiteral("(CASE WHEN %1 THEN (CASE WHEN %3 THEN 'S' ELSE 'C' END) WHEN %2 THEN (CASE WHEN %3 THEN "
                          "'C' ELSE 'S' END) ELSE '' END)")
        .arg(carico, scarico, storno);
}
