/*
 * Builds the contract print's statement and hands it to the shared print routine. The text is
 * assembled in three steps, the fixed SELECT, an optional WHERE and the ORDER BY, while the range
 * codes travel beside it as bound values. The print then repeats the same codes as header
 * parameters, so the sheet shows the limits that selected its rows.
 */
#include "items/StampaContratti.h"

#include "core/Sessione.h"
#include "printing/StampaArchivio.h"

namespace StampaContratti {

StampeArticoli::Istruzione istruzione(const QString &daCodice, const QString &aCodice)
{
    StampeArticoli::Istruzione r;
    // The inner join drops a contract header that has no rows; the left joins keep a row whose
    // party, list or item is not found, with null names. The indicator on the row chooses the kind
    // of party and the type on the header chooses the register: indicator '1' with type '0' takes
    // the supplier's name.
    r.sql = QStringLiteral(
        "SELECT t.\"Codice contratto\", t.\"Descrizione contratto 1\", t.\"Descrizione contratto 2\", "
        "CASE r.\"Tipo contratto\" WHEN '0' THEN 'Acquisto' WHEN '1' THEN 'Vendita' END AS \"DesTipo\", "
        "CASE r.\"Indicatore clifor\" WHEN '0' THEN 'Tutti' WHEN '1' THEN 'Cli/For' WHEN '2' THEN 'Gruppo' END "
        "AS \"DesIndCliFor\", t.\"Codice clifor gruppo\", "
        "CASE r.\"Indicatore clifor\" WHEN '0' THEN 'Tutti' WHEN '1' THEN "
        "(CASE t.\"Tipo contratto\" WHEN '0' THEN f.\"Ragione Sociale\" WHEN '1' THEN c.\"Ragione Sociale\" END) "
        "WHEN '2' THEN g.\"Descrizione gruppo\" END AS \"RagCliForGru\", "
        "t.\"Numero Listino\", l.\"Descrizione Listino\", t.\"Data inizio validità\", t.\"Data fine validità\", "
        "r.\"Indicatore Articolo\", r.\"Codice Articolo\", "
        "CASE WHEN r.\"Indicatore Articolo\" = 'A' THEN a.\"Descrizione Articolo\" ELSE '' END AS \"DesArt\", "
        "r.\"Quantità\", r.\"Prezzo Unitario\", r.\"Sconto 1\", r.\"Sconto 2\", r.\"Indicatore Provvigione\", "
        "r.\"Scaglione Provvigioni\", r.\"Perc Provvigioni\", r.\"Scaglione Provvigioni Sub\", "
        "r.\"Perc Provvigioni Sub\" "
        "FROM \"Contratti Righe\" r INNER JOIN \"Contratti Testate\" t ON r.\"Codice contratto\" = t.\"Codice "
        "contratto\" "
        "LEFT JOIN \"Anagrafica Clienti\" c ON t.\"Codice clifor gruppo\" = c.\"Codice Cliente\" "
        "LEFT JOIN \"Anagrafica Fornitori\" f ON t.\"Codice clifor gruppo\" = f.\"Codice Cliente\" "
        "LEFT JOIN \"Gruppi cli/for\" g ON t.\"Codice clifor gruppo\" = g.\"Codice gruppo\" "
        "LEFT JOIN \"Anagrafica Listini\" l ON t.\"Numero Listino\" = l.\"Numero Listino\" "
        "LEFT JOIN \"Anagrafica Articoli\" a ON r.\"Codice Articolo\" = a.\"Codice Articolo\"");
    const QString da = daCodice.trimmed(), a = aCodice.trimmed();
    // Both limits are included. Each branch adds as many values as placeholders: "10" with an
    // empty upper code gives >= ? and the single value "10". Two empty codes add no WHERE.
    if (!da.isEmpty() && !a.isEmpty()) {
        r.sql += QStringLiteral(" WHERE r.\"Codice contratto\" BETWEEN ? AND ?");
        r.valori << da << a;
    } else if (!da.isEmpty()) {
        r.sql += QStringLiteral(" WHERE r.\"Codice contratto\" >= ?");
        r.valori << da;
    } else if (!a.isEmpty()) {
        r.sql += QStringLiteral(" WHERE r.\"Codice contratto\" <= ?");
        r.valori << a;
    }
    r.sql += QStringLiteral(" ORDER BY t.\"Codice contratto\", r.\"Numero Riga\"");
    return r;
}

bool stampa(DatabaseAzienda &db,
            const QString &daCodice,
            const QString &aCodice,
            const QString &daDescrizione,
            const QString &aDescrizione,
            QObject *finestra)
{
    // The codes are trimmed here just as istruzione trims them, so header and selection agree; the
    // descriptions are passed as received.
    return StampaArchivio::stampa(db,
                                  Titolo,
                                  Layout,
                                  istruzione(daCodice, aCodice),
                                  {{QStringLiteral("@dacodice"), daCodice.trimmed()},
                                   {QStringLiteral("@acodice"), aCodice.trimmed()},
                                   {QStringLiteral("@dadescrizione"), daDescrizione},
                                   {QStringLiteral("@adescrizione"), aDescrizione},
                                   {QStringLiteral("@elaboratopresso"),
                                    StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)}},
                                  finestra);
}

} // namespace StampaContratti
