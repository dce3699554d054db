/*
 * Builds the SQL and the bound values for the two contract prints, and fills the work table the
 * second one reads. The register reads contracts and rows straight from their tables, while the
 * due-date print needs `RiempiScadenze` to succeed first and then `IstruzioneScadenze` with the
 * same workstation name, because that name picks the rows. Codes become captions inside the SQL
 * through CASE expressions built from ordered lists. Values travel apart from the text, so the
 * order in which they are appended must follow the order of the question marks.
 */
#include "contracts/StampeContratti.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

namespace StampeContratti {

namespace {

// A code's value as a list of captions, the first for 0.
QString scegli(const QString &espr, const QStringList &voci)
{
    // For the rate type this gives (CASE c."Tipo rate" WHEN 0 THEN 'Anticipate' WHEN 1 THEN
    // 'Posticipate' END). There is no ELSE, so a NULL or a code past the end of the list gives
    // NULL. Captions go between the quotes as they are and must hold no apostrophe.
    QString s = QStringLiteral("(CASE ") + espr;
    for (int i = 0; i < voci.size(); ++i)
        s += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(voci.at(i));
    return s + QStringLiteral(" END)");
}

const QString Rate = QStringLiteral("\"Tipo rate\"");
const QStringList VociRate{QStringLiteral("Anticipate"), QStringLiteral("Posticipate")};
// The position is the stored periodicity code, in the same order as `ScadenzeContratti::passo`: 0
// steps by a week, 3 by two months, 7 by a year. Moving an entry would print a wrong caption
// without any error.
const QStringList VociPeriodicita{QStringLiteral("Settimanale"),
                                  QStringLiteral("Quindicinale"),
                                  QStringLiteral("Mensile"),
                                  QStringLiteral("Bimestrale"),
                                  QStringLiteral("Trimestrale"),
                                  QStringLiteral("Quadrimestrale"),
                                  QStringLiteral("Semestrale"),
                                  QStringLiteral("Annuale")};

// A range over a column: both ends give BETWEEN, one end >= or <=, none nothing.
void intervallo(
    QStringList &condizioni, QVariantList &valori, const QString &colonna, const QString &da, const QString &a)
{
    // Each branch appends a condition together with as many values as it has question marks, which
    // keeps the two lists in step over several calls. Ends given in reverse order are not swapped:
    // BETWEEN then matches no row.
    if (!da.isEmpty() && !a.isEmpty()) {
        condizioni << QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
        valori << da << a;
    } else if (!da.isEmpty()) {
        condizioni << QStringLiteral("(%1 >= ?)").arg(colonna);
        valori << da;
    } else if (!a.isEmpty()) {
        condizioni << QStringLiteral("(%1 <= ?)").arg(colonna);
        valori << a;
    }
}

} // namespace

IstruzioneReport IstruzioneRegistro(DatabaseAzienda &, const SelezioneRegistro &s)
{
    QStringList condizioni;
    QVariantList valori;
    // Contract first, customer second: the joined conditions and the bound values both take this
    // order.
    intervallo(condizioni, valori, QStringLiteral("c.\"Codice contratto\""), s.daContratto, s.aContratto);
    intervallo(condizioni, valori, QStringLiteral("c.\"Codice Cliente\""), s.daCliente, s.aCliente);
    // Cancelled contracts are left out, and since this condition is there even when no bound was
    // typed, the WHERE clause below is never empty.
    condizioni << QStringLiteral("(c.\"Disdetto\" = 0)");
    // The LEFT JOIN keeps a contract that has no rows, printed once with every r. column NULL.
    // "Gruppo1" joins contract code and customer because the same code may belong to two
    // customers. All the texts go to a single `arg` call, which fills the markers in one pass and
    // doesn't search the inserted text for more of them.
    const QString sql
        = QStringLiteral(
              "SELECT c.\"Codice Cliente\", c.\"Codice contratto\", c.\"Codice contratto\" || c.\"Codice Cliente\" AS "
              "\"Gruppo1\", c.\"Ragione Sociale\", c.\"Data contratto\", c.\"Data attivazione\", c.\"Data ultima "
              "fatturazione\", c.\"Codice Articolo\" AS \"Codice Articolo Contratto\", c.\"Descrizione contratto\", "
              "c.\"Unita Misura\" AS \"Unita Misura Contratto\", c.\"Quantità\" AS \"Quantità Contratto\", c.\"Prezzo "
              "Unitario\" AS \"Prezzo Contratto\", c.\"Codice IVA\" AS \"Codice IVA Contratto\", c.\"contropartita\" "
              "AS \"Contropartita Contratto\", c.\"Riferimenti in fattura\", c.\"Data inizio validità\", c.\"Data fine "
              "validità\", c.\"Tipo rate\", %1 AS \"DesTipoRate\", c.\"Scadenza contratto\", %2 AS "
              "\"DesScadenzaContratto\", c.\"Disdetto\", c.\"Data disdetta\", c.\"NOTE\", r.\"riga\", r.\"Data "
              "inserimento\", r.\"Codice Articolo\", r.\"Descrizione Articolo\", r.\"Descrizione Articolo 2\", "
              "r.\"Unita Misura\", r.\"Quantità\", r.\"Prezzo Unitario\", r.\"Codice IVA\", r.\"contropartita\", "
              "r.\"Stato riga\", %3 AS \"DesStatoRiga\" FROM \"Contratti periodici\" c LEFT JOIN \"Contratti "
              "periodici righe\" r ON c.\"Codice contratto\" = r.\"Codice contratto\" AND c.\"Codice Cliente\" = "
              "r.\"Codice Cliente\" WHERE %4 ORDER BY c.\"Codice Cliente\", c.\"Codice contratto\", r.\"riga\"")
              .arg(scegli(QStringLiteral("c.") + Rate, VociRate),
                   scegli(QStringLiteral("c.\"Scadenza contratto\""), VociPeriodicita),
                   scegli(QStringLiteral("r.\"Stato riga\""),
                          {QStringLiteral("Da fatturare"),
                           QStringLiteral("Fatturato"),
                           QStringLiteral("Da fatturare sempre")}),
                   condizioni.join(QStringLiteral(" AND ")));
    return {sql, valori};
}

bool RiempiScadenze(DatabaseAzienda &db, const QString &postazione, const FattureContratti::Scadenze &scadenze)
{
    // The delete and the inserts share one transaction, and each early return leaves before the
    // commit. Other workstations' rows are untouched, as the delete is bound to this name.
    TransazioneAzienda tr(db);
    if (!tr.valida()
        || !db.esegui(QStringLiteral(
                          "DELETE FROM \"Esplosione contratti periodici in scadenza\" WHERE \"ClientName\" = ?"),
                      {postazione}))
        return false;
    // One prepared statement serves all the due dates. With an empty list the loop does nothing
    // and the commit leaves the workstation without rows.
    Query q(db);
    if (!q.prepara(QStringLiteral("INSERT INTO \"Esplosione contratti periodici in scadenza\" (\"ClientName\", "
                                  "\"Codice contratto\", \"Data Scadenza\", \"Codice Cliente\") VALUES (?, ?, ?, ?)")))
        return false;
    for (const FattureContratti::Scadenza &s : scadenze.date) {
        const FattureContratti::Contratto &c = scadenze.di(s);
        // The values follow the column list of the INSERT: workstation, contract, due date,
        // customer.
        q.aggiungi(postazione).aggiungi(c.codice).aggiungi(s.scadenza()).aggiungi(c.cliente);
        if (!q.esegui())
            return false;
    }
    return tr.commit();
}

IstruzioneReport IstruzioneScadenze(DatabaseAzienda &db, const QString &postazione)
{
    const DialettoSql &d = db.dialetto();
    // The due date's column, handed to the dialect for the month and the year, whose SQL differs
    // between databases.
    const QString data = QStringLiteral("e.\"Data Scadenza\"");
    // The rows are ordered by year before month, so December 2024 comes ahead of January 2025.
    // Captions count from 0 and months from 1, hence the minus 1 below: March is 3, 3 - 1 = 2,
    // which gives "Marzo". Contract data comes by LEFT JOIN on both parts of the key, so a due row
    // is printed even if its contract is gone.
    const QString sql
        = QStringLiteral(
              "SELECT e.\"Codice contratto\", e.\"Data Scadenza\", %1 AS \"MeseScad\", %2 AS \"DesMeseScad\", %3 AS "
              "\"AnnoScad\", c.\"Data contratto\", e.\"Codice Cliente\", c.\"Ragione Sociale\", c.\"Descrizione "
              "contratto\", c.\"Quantità\", c.\"Prezzo Unitario\", c.\"Quantità\" * c.\"Prezzo Unitario\" AS "
              "\"Totale\", %4 AS \"TipoRate\", %5 AS \"Periodicità\" FROM \"Esplosione contratti periodici in "
              "scadenza\" e LEFT JOIN \"Contratti periodici\" c ON e.\"Codice contratto\" = c.\"Codice contratto\" AND "
              "e.\"Codice Cliente\" = c.\"Codice Cliente\" WHERE e.\"ClientName\" = ? ORDER BY %3, %1, e.\"Codice "
              "Cliente\", e.\"Data Scadenza\"")
              .arg(d.mese(data),
                   scegli(QStringLiteral("(") + d.mese(data) + QStringLiteral(" - 1)"),
                          {QStringLiteral("Gennaio"),
                           QStringLiteral("Febbraio"),
                           QStringLiteral("Marzo"),
                           QStringLiteral("Aprile"),
                           QStringLiteral("Maggio"),
                           QStringLiteral("Giugno"),
                           QStringLiteral("Luglio"),
                           QStringLiteral("Agosto"),
                           QStringLiteral("Settembre"),
                           QStringLiteral("Ottobre"),
                           QStringLiteral("Novembre"),
                           QStringLiteral("Dicembre")}),
                   d.anno(data),
                   scegli(QStringLiteral("c.") + Rate, VociRate),
                   scegli(QStringLiteral("c.\"Scadenza contratto\""), VociPeriodicita));
    // The statement has a single question mark, the workstation's name.
    return {sql, {postazione}};
}

} // namespace StampeContratti
