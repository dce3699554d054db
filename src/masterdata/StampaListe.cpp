/*
 * Holds the queries of the bank agency list and the destination list, together with small lookups
 * that supply texts for prints. The two istruzione functions only build SQL with its bound values
 * and never touch the database, while descrizioneZona and elaboratoPresso read it at once. Both
 * queries collect conditions and values side by side, and the order of the two lists must stay the
 * same because the values are bound by position.
 */
#include "masterdata/StampaListe.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"

namespace StampaListe {

// Joins the bank table to itself: the derived table "Banche" holds the banks' own rows, the plain
// one supplies the agencies. A bank with its own row and two agencies gives two lines, each
// repeating the bank's name and ABI code. A bank without agencies matches only itself, and the
// blank-agency condition then drops it.
IstruzioneReport istruzioneBanche(const QString &daCodice, const QString &aCodice)
{
    QStringList condizioni;
    QVariantList valori;
    CondizioneIntervallo(QStringLiteral("\"Banche\".\"Codice banca\""),
                         daCodice.trimmed(),
                         aCodice.trimmed(),
                         condizioni,
                         valori);
    // A bank's own row has a blank agency code.
    condizioni << QStringLiteral("(TRIM(COALESCE(\"Banche Clienti\".\"Codice Agenzia\", '')) <> '')");
    // WHERE can be written unconditionally here, since the agency condition is always in the list.
    return {
        QStringLiteral(
            "SELECT \"Banche\".\"Codice banca\" AS \"Codice Banca\", \"Banche\".\"descrizione\" AS \"DesBanca\", "
            "\"Banche Clienti\".\"Codice Agenzia\", \"Banche Clienti\".\"descrizione\" AS \"DesAgenzia\", "
            "\"Banche\".\"Codice ABI\", \"Banche Clienti\".\"Codice CAB\", \"Banche Clienti\".\"Codice BIC\" "
            "FROM (SELECT * FROM \"Banche Clienti\" WHERE TRIM(COALESCE(\"Codice Agenzia\", '')) = '') AS \"Banche\" "
            "INNER JOIN \"Banche Clienti\" ON \"Banche\".\"Codice banca\" = \"Banche Clienti\".\"Codice banca\" "
            "WHERE (")
            + condizioni.join(QStringLiteral(" AND "))
            + QStringLiteral(") ORDER BY \"Banche\".\"Codice banca\", \"Banche Clienti\".\"Codice Agenzia\""),
        valori};
}

// Lists parties with their destinations, one line for each pair. `tutti` decides the join: LEFT
// also keeps parties that have no destination, with those columns NULL, while INNER leaves them
// out.
IstruzioneReport istruzioneDestinazioni(const SelezioneDestinazioni &s)
{
    const bool fornitori = s.tipo == QLatin1String("F");
    const QString parti = fornitori ? QStringLiteral("\"Anagrafica Fornitori\"")
                                    : QStringLiteral("\"Anagrafica Clienti\"");
    // These names are only aliases for the filtered "Destinazioni" table, which holds the records
    // of both party types.
    const QString dest = fornitori ? QStringLiteral("\"Destinazioni Fornitori\"")
                                   : QStringLiteral("\"Destinazioni Clienti\"");
    QStringList condizioni;
    QVariantList valori;
    CondizioneIntervallo(parti + QStringLiteral(".\"Codice Cliente\""),
                         s.daCodice.trimmed(),
                         s.aCodice.trimmed(),
                         condizioni,
                         valori);
    // The limits apply to the zone of the party, not of the destination, and an empty one adds
    // nothing.
    for (const auto &[colonna, valore] : {std::pair{QStringLiteral("Codice Zona"), s.zona.trimmed()},
                                          std::pair{QStringLiteral("Codice Sottozona"), s.sottozona.trimmed()}})
        if (!valore.isEmpty()) {
            condizioni << QStringLiteral("(%1.\"%2\" = ?)").arg(parti, colonna);
            valori << valore;
        }
    // The party type is filtered inside the subquery because customers and suppliers may share a
    // code; as a WHERE condition it would also remove the parties that `tutti` means to keep. It
    // is written into the text, but can only be F or C as chosen here. A record type other than D
    // or S gets a NULL description.
    QString sql
        = QStringLiteral(
              "SELECT %1.\"Codice Cliente\", %1.\"Ragione Sociale\", %1.\"Ragione Sociale 2\", %1.\"Indirizzo\", "
              "%1.\"Cap\", %1.\"Località\", %1.\"Provincia\", %1.\"Telefono\", %1.\"Fax\", "
              "%1.\"Codice Nazione\" AS \"CodNazioneCliFor\", \"Nazioni\".\"Descrizione Nazione\" AS "
              "\"DesNazioneCliFor\", "
              "%2.\"Tipo record\", CASE %2.\"Tipo record\" WHEN 'D' THEN 'Destinazione' WHEN 'S' THEN 'Sede diversa' "
              "END AS \"DesTipoRecord\", %2.\"Tipo clifor\", %2.\"Codice destinazione\", "
              "%2.\"Descrizione destinazione\", %2.\"Indirizzo\" AS \"IndirizzoDest\", %2.\"Località\" AS "
              "\"LocalitàDest\", "
              "%2.\"Cap\" AS \"CapDest\", %2.\"Provincia\" AS \"ProvinciaDest\", %2.\"Telefono\" AS \"TelefonoDest\", "
              "%2.\"Fax\" AS \"FaxDest\", %2.\"Codice Nazione\" AS \"CodNazioneDest\", "
              "\"Nazioni_1\".\"Descrizione Nazione\" AS \"DesNazioneDest\" "
              "FROM %1 LEFT JOIN \"Nazioni\" ON %1.\"Codice Nazione\" = \"Nazioni\".\"Codice Nazione\" "
              "%3 JOIN (SELECT * FROM \"Destinazioni\" WHERE \"Tipo clifor\" = '%4') AS %2 "
              "ON %1.\"Codice Cliente\" = %2.\"Codice Anagrafico\" "
              "LEFT JOIN \"Nazioni\" AS \"Nazioni_1\" ON %2.\"Codice Nazione\" = \"Nazioni_1\".\"Codice Nazione\"")
              .arg(parti,
                   dest,
                   s.tutti ? QStringLiteral("LEFT") : QStringLiteral("INNER"),
                   fornitori ? QStringLiteral("F") : QStringLiteral("C"));
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE (") + condizioni.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    // The second key follows the first: destinations go by code under party codes, and by
    // description under party names.
    sql += s.perCodice
               ? QStringLiteral(" ORDER BY %1.\"Codice Cliente\", %2.\"Codice destinazione\"").arg(parti, dest)
               : QStringLiteral(" ORDER BY %1.\"Ragione Sociale\", %2.\"Descrizione destinazione\"").arg(parti, dest);
    return {sql, valori};
}

QString titoloDestinazioni(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("STAMPA SEDI DIVERSE/DESTINAZIONI FORNITORI")
                                      : QStringLiteral("STAMPA SEDI DIVERSE/DESTINAZIONI CLIENTI");
}

// Gives nullopt both when the read fails and when there is no such row, so the caller cannot tell
// the two apart; a row with a blank description gives an empty string instead. An empty
// `sottozona` asks for the zone itself.
std::optional<QString> descrizioneZona(DatabaseAzienda &db, const QString &zona, const QString &sottozona)
{
    Query qy(db);
    // A zone's own row has a blank subzone.
    if (!qy.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Zone Sottozone\" WHERE \"Codice Zona\" = ? AND "
                                  "TRIM(COALESCE(\"Codice Sottozona\", '')) = ?"),
                   {zona.trimmed(), QVariant(QStringLiteral("") + sottozona.trimmed())})
        || !qy.next())
        return std::nullopt;
    return qy.valore(0).toString().trimmed();
}

// If the company row cannot be read, the line is still returned with its fixed text and separator,
// only without name and VAT number.
QString elaboratoPresso(DatabaseAzienda &db, const QString &separatore)
{
    Query qy(db);
    QString ragione, partitaIva;
    if (qy.esegui(QStringLiteral("SELECT \"Ragione Sociale\", \"Partita Iva\" FROM \"Tabella Azienda\""), {})
        && qy.next()) {
        // Cut first and trimmed after, so a blank left at the cut goes too: a name whose 40th
        // character is a blank comes out with 39 at most.
        ragione = qy.valore(0).toString().left(40).trimmed();
        partitaIva = qy.valore(1).toString().left(11);
    }
    return QStringLiteral("Elaborato presso: ") + ragione + separatore + partitaIva;
}

} // namespace StampaListe
