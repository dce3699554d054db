/*
 * Computes stock figures for an item by summing its balance rows in "Contabile Articoli", for all
 * deposits, one deposit or a lot. Stock on hand is opening quantity plus loads minus unloads;
 * availability adds what is ordered and subtracts what is committed. The per-deposit
 * availabilities also subtract the components required by production orders in state 1, which come
 * from separate queries on the order tables. The reading functions pass through somme(), which
 * turns one row of sums into numbers, and they answer 0 where it has none. Some expressions are
 * built as SQL text so that other queries can embed them.
 */
#include "rules/EsistenzaMagazzino.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <optional>

namespace {

// Both sums name their columns through the alias c, so a query that embeds them must give
// "Contabile Articoli" that alias.
const QString E = QStringLiteral("SUM(") + EspressioneEsistenza(QStringLiteral("c")) + QLatin1Char(')');
// Each column is wrapped in COALESCE because a single Null would make the whole row's sum Null and
// drop it from the total. Example: opening 10, loads 5, unloads 3, ordered 4, committed 6 gives 12
// on hand and 10 available.
const QString D = QStringLiteral(
    "SUM(COALESCE(c.\"Quantità Giacenza Iniziale\", 0) + COALESCE(c.\"Quantità Carichi\", 0) + "
    "COALESCE(c.\"Quantità altri Carichi\", 0) - COALESCE(c.\"Quantità Scarichi\", 0) - "
    "COALESCE(c.\"Quantità altri Scarichi\", 0) + COALESCE(c.\"Quantità Ordinato\", 0) - "
    "COALESCE(c.\"Quantità Impegnato\", 0))");

// The first row's values, nullopt when the query gives no row (a SUM over nothing is Null).
std::optional<QList<double>> somme(DatabaseAzienda &db, const QString &sql, const QVariantList &valori, int n)
{
    // Only the first column is tested for Null; a Null in a later one reads as 0. A failed query
    // and an empty result both give nullopt, so callers cannot tell them apart. The query must
    // return at least n columns.
    Query q(db);
    if (!q.esegui(sql, valori) || !q.next() || q.valore(0).isNull())
        return std::nullopt;
    QList<double> r;
    for (int i = 0; i < n; ++i)
        r << q.valore(i).toDouble();
    return r;
}

// The values come in a fixed order that callers use by index: 0 on hand, 1 available, 2 ordered, 3
// committed. Rows of different lots are added together.
std::optional<QList<double>> perDeposito(DatabaseAzienda &db, const QString &deposito, const QString &articolo)
{
    return somme(db,
                 QStringLiteral("SELECT %1, %2, SUM(COALESCE(c.\"Quantità Ordinato\", 0)), "
                                "SUM(COALESCE(c.\"Quantità Impegnato\", 0)) FROM \"Contabile Articoli\" c "
                                "WHERE c.\"Deposito\" = ? AND c.\"Codice Articolo\" = ?")
                     .arg(E, D),
                 {deposito, articolo},
                 4);
}

} // namespace

// The alias is inserted as SQL text at each column, so it must be a table alias valid in the query
// around it. The outer parentheses let the expression stand inside a SUM or a larger formula.
QString EspressioneEsistenza(const QString &alias)
{
    return QStringLiteral("(COALESCE(%1.\"Quantità Giacenza Iniziale\", 0) + COALESCE(%1.\"Quantità Carichi\", 0) + "
                          "COALESCE(%1.\"Quantità altri Carichi\", 0) - COALESCE(%1.\"Quantità Scarichi\", 0) - "
                          "COALESCE(%1.\"Quantità altri Scarichi\", 0))")
        .arg(alias);
}

// Adds up every deposit, without the test on "Proprietà merce" that GetGiacenzaAltriDepositi()
// makes.
double GetEsistenzaTotaleArticolo(DatabaseAzienda &db, const QString &articolo)
{
    const auto r = somme(db,
                         QStringLiteral("SELECT %1 FROM \"Contabile Articoli\" c WHERE c.\"Codice Articolo\" = ?").arg(E),
                         {articolo},
                         1);
    return r ? r->at(0) : 0;
}

// Works from the balance rows alone; the demand of production orders is not subtracted here, as it
// is in the per-deposit version.
double GetDisponibilitaTotaleArticolo(DatabaseAzienda &db, const QString &articolo)
{
    const auto r = somme(db,
                         QStringLiteral("SELECT %1 FROM \"Contabile Articoli\" c WHERE c.\"Codice Articolo\" = ?").arg(D),
                         {articolo},
                         1);
    return r ? r->at(0) : 0;
}

double GetEsistenzaDeposito(DatabaseAzienda &db, const QString &deposito, const QString &articolo)
{
    const auto r = perDeposito(db, deposito, articolo);
    return r ? r->at(0) : 0;
}

// An item without balances in the deposit can still be required by production, so the result may
// be negative: nothing on hand and 4 required gives -4.
double GetDisponibilitaDeposito(DatabaseAzienda &db, const QString &deposito, const QString &articolo)
{
    const double produzione = GetImpegnatoProduzione(db, deposito, articolo);
    const auto r = perDeposito(db, deposito, articolo);
    return (r ? r->at(1) : 0) - produzione;
}

double GetDisponibilitaOrdinatoImpegnatoDeposito(
    DatabaseAzienda &db, const QString &deposito, const QString &articolo, double &ordinato, double &impegnato)
{
    const double produzione = GetImpegnatoProduzione(db, deposito, articolo);
    const auto r = perDeposito(db, deposito, articolo);
    if (!r) {
        ordinato = 0;
        impegnato = 0;
        return -produzione;
    }
    // Production demand counts as committed and lowers availability by the same amount. With 4
    // ordered, 6 committed, 10 available in the balances and 3 required by production, this gives
    // ordinato 4, impegnato 9 and a result of 7.
    ordinato = r->at(2);
    impegnato = r->at(3) + produzione;
    return r->at(1) - produzione;
}

// Covers the deposits other than the one given whose "Proprietà merce" is not 0. The production
// query applies the same two tests to the components' deposit, so both figures speak of the same
// deposits.
bool GetGiacenzaAltriDepositi(
    DatabaseAzienda &db, const QString &deposito, const QString &articolo, double &esistenza, double &disponibilita)
{
    const double produzione = GetQtaComponenteODPAltriDepositi(db, deposito, articolo);
    const auto r = somme(db,
                         QStringLiteral("SELECT %1, %2 FROM \"Contabile Articoli\" c INNER JOIN \"Depositi\" d ON "
                                        "c.\"Deposito\" = d.\"Deposito\" WHERE d.\"Proprietà merce\" <> 0 AND "
                                        "d.\"Deposito\" <> ? AND c.\"Codice Articolo\" = ?")
                             .arg(E, D),
                         {deposito, articolo},
                         2);
    // False says that no balances were read, yet disponibilita still carries the production
    // demand, so it may be below zero.
    if (!r) {
        esistenza = 0;
        disponibilita = -produzione;
        return false;
    }
    esistenza = r->at(0);
    disponibilita = r->at(1) - produzione;
    return true;
}

// The argument is SQL text, either a placeholder or a column of the outer query, not an item code.
// The deposit has its own placeholder, which comes before the component. COALESCE makes the
// subquery 0 when no order matches, so it can be used directly in a formula.
QString EspressioneImpegnatoProduzione(const QString &componente)
{
    return QStringLiteral("(SELECT COALESCE(SUM(r.\"Quantità richiesta\"), 0) FROM \"ODP Righe\" r INNER JOIN "
                          "\"ODP Testate\" t ON r.\"Numero ODP\" = t.\"Numero ODP\" WHERE t.\"Stato\" = 1 AND "
                          "t.\"Deposito componenti\" = ? AND r.\"Codice componente\" = %1)")
        .arg(componente);
}

double GetImpegnatoProduzione(DatabaseAzienda &db, const QString &deposito, const QString &componente)
{
    const auto r = somme(db,
                         QStringLiteral("SELECT %1").arg(EspressioneImpegnatoProduzione(QStringLiteral("?"))),
                         {deposito, componente},
                         1);
    return r ? r->at(0) : 0;
}

// Takes no deposit value, but counts only orders whose components' deposit has "Proprietà merce"
// not 0. Without matching orders it is Null, not 0, so a query that embeds it has to allow for
// that.
QString EspressioneQtaComponenteODPRilasciati(const QString &componente)
{
    return QStringLiteral("(SELECT SUM(r.\"Quantità richiesta\") FROM (\"ODP Righe\" r INNER JOIN \"ODP Testate\" t "
                          "ON r.\"Numero ODP\" = t.\"Numero ODP\") INNER JOIN \"Depositi\" d ON "
                          "t.\"Deposito componenti\" = d.\"Deposito\" WHERE t.\"Stato\" = 1 AND "
                          "r.\"Codice componente\" = %1 AND d.\"Proprietà merce\" <> 0)")
        .arg(componente);
}

// The Null of an item with no matching orders becomes nullopt in somme(), and so 0 here.
double GetQtaComponenteODPRilasciati(DatabaseAzienda &db, const QString &componente)
{
    const auto r = somme(db,
                         QStringLiteral("SELECT %1").arg(EspressioneQtaComponenteODPRilasciati(QStringLiteral("?"))),
                         {componente},
                         1);
    return r ? r->at(0) : 0;
}

double GetQtaComponenteODPAltriDepositi(DatabaseAzienda &db, const QString &deposito, const QString &componente)
{
    const auto r = somme(db,
                         QStringLiteral(
                             "SELECT SUM(r.\"Quantità richiesta\") FROM (\"ODP Righe\" r INNER JOIN "
                             "\"ODP Testate\" t ON r.\"Numero ODP\" = t.\"Numero ODP\") INNER JOIN \"Depositi\" d "
                             "ON t.\"Deposito componenti\" = d.\"Deposito\" WHERE t.\"Stato\" = 1 AND "
                             "t.\"Deposito componenti\" <> ? AND r.\"Codice componente\" = ? AND "
                             "d.\"Proprietà merce\" <> 0"),
                         {deposito, componente},
                         1);
    return r ? r->at(0) : 0;
}

// The join means a balance counts only if its lot is registered in "Anagrafica Lotti" for the same
// item.
double GetEsistenzaLotto(DatabaseAzienda &db, const QString &deposito, const QString &articolo, const QString &lotto)
{
    const auto r = somme(db,
                         QStringLiteral("SELECT %1 FROM \"Anagrafica Lotti\" l INNER JOIN \"Contabile Articoli\" c ON "
                                        "l.\"Lotto\" = c.\"Lotto\" AND l.\"Codice Articolo\" = c.\"Codice Articolo\" "
                                        "WHERE c.\"Deposito\" = ? AND c.\"Codice Articolo\" = ? AND c.\"Lotto\" = ?")
                             .arg(E),
                         {deposito, articolo, lotto},
                         1);
    return r ? r->at(0) : 0;
}

// Writes one row for each deposit with "Proprietà merce" not 0 where the item has balances, its
// lots summed. MAX only picks the description, which is not among the grouped columns. Rows
// already stored under the same ID are not removed here.
bool InserisciSaldiDepositiFabbisogno(DatabaseAzienda &db, const QString &postazione, qint32 id, const QString &articolo)
{
    Query q(db);
    return q.esegui(QStringLiteral(
                        "INSERT INTO \"Elaborazione analisi fabbisogni saldi depositi\" (\"ID\", \"ClientName\", "
                        "\"Deposito\", \"DesDeposito\", \"Codice Articolo\", \"Esistenza\", \"Disponibilità\") "
                        "SELECT ?, ?, c.\"Deposito\", MAX(d.\"descrizione\"), c.\"Codice Articolo\", %1, %2 "
                        "FROM \"Contabile Articoli\" c INNER JOIN \"Depositi\" d ON c.\"Deposito\" = d.\"Deposito\" "
                        "WHERE d.\"Proprietà merce\" <> 0 AND c.\"Codice Articolo\" = ? "
                        "GROUP BY c.\"Deposito\", c.\"Codice Articolo\"")
                        .arg(E, D),
                    {id, postazione, articolo});
}

// Divides the value of opening stock and loads by the quantity taken in; unloads play no part.
// Example: 10 opening worth 100 and 5 loaded worth 80 give 180 / 15 = 12.
double GetCostoMedioContabileArticolo(DatabaseAzienda &db, const QString &articolo)
{
    const auto r = somme(db,
                         QStringLiteral(
                             "SELECT SUM(COALESCE(c.\"Quantità Giacenza Iniziale\", 0) + "
                             "COALESCE(c.\"Quantità Carichi\", 0) + COALESCE(c.\"Quantità altri Carichi\", 0)), "
                             "SUM(COALESCE(c.\"Valore Giacenza Iniziale\", 0) + COALESCE(c.\"Valore Carichi\", 0)) "
                             "FROM \"Contabile Articoli\" c WHERE c.\"Codice Articolo\" = ?"),
                         {articolo},
                         2);
    // Without a positive quantity there is no average to give: zero would divide by zero and a
    // negative one would turn the sign of the cost.
    if (!r || r->at(0) <= 0)
        return 0;
    return r->at(1) / r->at(0);
}
