/*
 * Supplies the rules and queries behind the deposit records: code formatting and checking, lookups
 * of descriptions, required fields, the print query, and the checks around saving and deleting.
 * Typed text is first normalised to six digits, and a separate test then decides whether the
 * result can serve as a code. The lookups and counts each run their own query on the base class's
 * database. The two overrides act on a row about to be saved or deleted, and returning false from
 * the delete one refuses it.
 */
#include "warehouse/Depositi.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

namespace {

// How many rows of a table name the code in a column.
qint64 conta(DatabaseAzienda &db, const QString &tabella, const QString &colonna, const QString &codice)
{
    // Table and column names cannot be bound as parameters, so they are spliced into the text and
    // must come from fixed literals; the code itself is bound. A failed query gives -1, which
    // callers must keep apart from 0, no use found.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(tabella, colonna), {codice})
        || !q.next())
        return -1;
    return q.valore(0).toLongLong();
}

} // namespace

Depositi::Depositi(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Depositi"), QStringLiteral("Deposito"))
{}

QString Depositi::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return {};
    // Only ASCII digits go on to the padding; isDigit alone would also accept digits of other
    // scripts.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return t;
    // toLongLong also returns 0 on overflow, so the length limit keeps a very long number from
    // being taken for zero: 18 digits always fit.
    if (t.toLongLong() == 0 && t.size() <= 18)
        return {};
    // "12" becomes "000012"; a longer number keeps its last six digits, so "1234567" becomes
    // "234567".
    return t.size() >= 6 ? t.right(6) : QString(6 - t.size(), QLatin1Char('0')) + t;
}

bool Depositi::codiceAccettabile(const QString &codice)
{
    if (codice.size() != 6)
        return false;
    for (const QChar c : codice)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return codice != QStringLiteral("000000");
}

QString Depositi::ultimoCodice()
{
    Query q(db());
    // MAX over an empty table still returns one row, holding NULL, hence the isNull test. With
    // zero-padded codes of equal length, text order and number order agree. A failed query also
    // ends in "000000".
    if (q.esegui(QStringLiteral("SELECT MAX(\"Deposito\") FROM \"Depositi\""), {}) && q.next() && !q.valore(0).isNull())
        return q.valore(0).toString().trimmed();
    return QStringLiteral("000000");
}

std::optional<QString> Depositi::descrizione(const QString &codice)
{
    Query q(db());
    // A failed query gives nullopt too, just like an unknown code.
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Depositi\" WHERE \"Deposito\" = ?"), {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("descrizione"));
}

std::optional<QString> Depositi::descrizioneNazione(const QString &codice)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Nazione\" FROM \"Nazioni\" WHERE \"Codice Nazione\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("Descrizione Nazione"));
}

Depositi::Campo Depositi::verificaObbligatori(const QString &codice,
                                              const QString &descrizione,
                                              const QString &nazione,
                                              const QString &titolo)
{
    const auto manca = [&](const QString &messaggio) {
        avvisi().beep();
        mostraAvviso(messaggio, titolo);
    };
    // Stops at the first missing field, so the user sees one message at a time and the returned
    // value names that field. Text made only of spaces counts as missing.
    if (codice.trimmed().isEmpty()) {
        manca(QStringLiteral("Il codice e' un campo obbligatorio."));
        return Campo::Codice;
    }
    if (descrizione.trimmed().isEmpty()) {
        manca(QStringLiteral("La descrizione e' un campo obbligatorio."));
        return Campo::Descrizione;
    }
    if (nazione.trimmed().isEmpty()) {
        manca(QStringLiteral("La nazione e' un campo obbligatorio."));
        return Campo::Nazione;
    }
    return Campo::Nessuno;
}

QString Depositi::sqlStampa(const QString &da, const QString &a, QVariantList &valori)
{
    // The LEFT JOIN keeps deposits whose country code has no match in Nazioni; their country name
    // is then NULL.
    QString sql = QStringLiteral(
        "SELECT d.\"Deposito\", d.\"descrizione\" AS \"Descrizione\", d.\"Codice Nazione\", "
        "n.\"Descrizione Nazione\", d.\"Indirizzo\", d.\"Cap\", d.\"Località\", d.\"Provincia\", d.\"Telefono\", "
        "d.\"Fax\", d.\"Proprietà merce\", d.\"Obsoleto\", d.\"Libero1\" "
        "FROM \"Depositi\" d LEFT JOIN \"Nazioni\" n ON n.\"Codice Nazione\" = d.\"Codice Nazione\"");
    // Emptied first so that the values match the placeholders one for one, in order: from "000002"
    // with no upper limit gives one ">= ?" and one value.
    valori.clear();
    if (!da.isEmpty() && !a.isEmpty()) {
        sql += QStringLiteral(" WHERE d.\"Deposito\" BETWEEN ? AND ?");
        valori << da << a;
    } else if (!da.isEmpty()) {
        sql += QStringLiteral(" WHERE d.\"Deposito\" >= ?");
        valori << da;
    } else if (!a.isEmpty()) {
        sql += QStringLiteral(" WHERE d.\"Deposito\" <= ?");
        valori << a;
    }
    return sql + QStringLiteral(" ORDER BY d.\"Deposito\"");
}

bool Depositi::prima_di_salvare(const QString &, QVariantMap &valori)
{
    const QString provincia = QStringLiteral("Provincia");
    const QString nazione = QStringLiteral("Codice Nazione");
    // A key absent from the map is added with an empty string.
    valori.insert(provincia, valori.value(provincia).toString().trimmed().toUpper());
    valori.insert(nazione, valori.value(nazione).toString().trimmed().toUpper());
    return true;
}

bool Depositi::prima_di_eliminare(const QString &chiave)
{
    struct Uso
    {
        QString tabella, colonna, dove;
    };
    // Causali di Magazzino is listed twice because two of its columns can name a deposit.
    const Uso usi[] = {
        {QStringLiteral("Movimenti Magazzino"),
         QStringLiteral("Deposito"),
         QStringLiteral("nei movimenti di magazzino")},
        {QStringLiteral("Contabile Articoli"),
         QStringLiteral("Deposito"),
         QStringLiteral("nei progressivi di magazzino degli articoli")},
        {QStringLiteral("Causali di Magazzino"),
         QStringLiteral("Deposito"),
         QStringLiteral("nelle causali di magazzino")},
        {QStringLiteral("Causali di Magazzino"),
         QStringLiteral("Deposito Controparte"),
         QStringLiteral("nelle causali di magazzino (movimento collegato)")},
    };
    for (const Uso &u : usi) {
        const qint64 n = conta(db(), u.tabella, u.colonna, chiave);
        if (n == 0)
            continue;
        avvisi().beep();
        // A count that failed refuses the deletion as well, since the deposit might be in use; the
        // database error is shown instead of the usage message.
        if (n < 0)
            erroreNonGestito(db().ultimoErrore(), titoloErrori);
        else
            mostraAvviso(QStringLiteral("Il deposito %1 è utilizzato %2 (%3 righe): non può essere cancellato.")
                             .arg(chiave, u.dove)
                             .arg(n),
                         titoloErrori);
        return false;
    }
    return true;
}
