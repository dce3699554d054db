/*
 * Lists an item's stock by deposit and lot in one read: a joined query returns a row per
 * progressive and the loop copies its columns into the caller's list. The database is held by
 * reference and must outlive the object.
 */
#include "warehouse/EsistenzeArticolo.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "rules/EsistenzaMagazzino.h"

EsistenzeArticolo::EsistenzeArticolo(DatabaseAzienda &db)
    : m_db(db)
{}

bool EsistenzeArticolo::leggi(const QString &articolo, QList<RigaEsistenzaArticolo> &righe)
{
    righe.clear();
    const QString esistenza = EspressioneEsistenza(QStringLiteral("ca"));
    Query q(m_db);
    // Both %1 marks take the same stock expression, so availability starts from the stock shown
    // beside it: 10 on hand, 5 ordered and 8 committed give 7. The left joins keep a row whose
    // deposit, lot or supplier has no record.
    if (!q.esegui(QStringLiteral(
                      "SELECT ca.\"Deposito\", d.\"Descrizione\", ca.\"Lotto\", %1, %1 + "
                      "COALESCE(ca.\"Quantità Ordinato\", 0) - COALESCE(ca.\"Quantità Impegnato\", 0), "
                      "l.\"Data Scadenza\", l.\"Fornitore\", f.\"Ragione Sociale\" FROM \"Contabile Articoli\" ca "
                      "LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = ca.\"Deposito\" "
                      "LEFT JOIN \"Anagrafica Lotti\" l ON l.\"Lotto\" = ca.\"Lotto\" AND l.\"Codice Articolo\" "
                      "= ca.\"Codice Articolo\" LEFT JOIN \"Anagrafica Fornitori\" f ON f.\"Codice Cliente\" = "
                      "l.\"Fornitore\" WHERE ca.\"Codice Articolo\" = ? ORDER BY ca.\"Deposito\", ca.\"Lotto\"")
                      .arg(esistenza),
                  {articolo}))
        return false;
    while (q.next()) {
        RigaEsistenzaArticolo r;
        // Positions follow the SELECT list: a column added in its middle shifts the ones after it.
        r.deposito = q.valore(0).toString();
        r.descrizioneDeposito = q.valore(1).toString();
        r.lotto = q.valore(2).toString();
        r.esistenza = q.valore(3).toDouble();
        r.disponibilita = q.valore(4).toDouble();
        r.scadenza = DialettoSql::dataDaDb(q.valore(5)).date();
        r.fornitore = q.valore(6).toString();
        r.ragioneSocialeFornitore = q.valore(7).toString();
        righe << r;
    }
    return true;
}
