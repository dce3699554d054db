/*
 * Each registry function returns a fixed description of one print, made of title, layout file name
 * and SELECT, without touching the database. stampa() passes such a description to StampaArchivio
 * with the parameters of the layout. The SELECTs are complete as written and have no placeholders.
 */
#include "masterdata/StampaRegistri.h"

#include "core/Sessione.h"
#include "printing/StampaArchivio.h"

namespace StampaRegistri {

Stampa gruppi()
{
    return {QStringLiteral("STAMPA GRUPPI CLI/FOR"),
            QStringLiteral("Stampa gruppi clifor.xml"),
            QStringLiteral("SELECT \"Codice gruppo\", \"Descrizione gruppo\" FROM \"Gruppi cli/for\" "
                           "ORDER BY \"Codice gruppo\"")};
}

// A Null area counts as 0 and is described as 'Italiana'; a value outside 0 to 2 gets an empty
// description. The stored number is selected too, beside its text.
Stampa nazioni()
{
    return {QStringLiteral("STAMPA NAZIONI"),
            QStringLiteral("Stampa nazioni.xml"),
            QStringLiteral("SELECT \"Codice Nazione\", \"Descrizione Nazione\", \"Codice ISO\", \"Area Nazione\", "
                           "CASE COALESCE(\"Area Nazione\", 0) WHEN 0 THEN 'Italiana' WHEN 1 THEN 'Comunitaria' "
                           "WHEN 2 THEN 'Extra-comunitaria' ELSE '' END AS \"DesAreaNazione\", \"Codice UIC\", "
                           "\"Nazione Black List\" FROM \"Nazioni\" ORDER BY \"Codice Nazione\"")};
}

// The means of transport is put into words for rows of type 'M' alone. A row of type 'P' holding 0
// in that column gets an empty text, not 'Cedente'.
Stampa spedizioni()
{
    return {QStringLiteral("STAMPA DATI SPEDIZIONI"),
            QStringLiteral("Stampa spedizioni.xml"),
            QStringLiteral("SELECT \"Tipo record\", CASE \"Tipo record\" WHEN 'A' THEN 'Aspetto beni' "
                           "WHEN 'C' THEN 'Causali spedizione' WHEN 'M' THEN 'Mezzi trasporto' "
                           "WHEN 'P' THEN 'Tipi di porto' ELSE '' END AS \"DesTipoRecord\", \"Codice\", "
                           "\"Descrizione\", \"Mezzo di trasporto\", CASE WHEN \"Tipo record\" = 'M' THEN "
                           "CASE \"Mezzo di trasporto\" WHEN 0 THEN 'Cedente' WHEN 1 THEN 'Cessionario' "
                           "WHEN 2 THEN 'Vettore' ELSE '' END ELSE '' END AS \"DesMezzo\" FROM \"Spedizioni\" "
                           "ORDER BY \"Tipo record\", \"Codice\"")};
}

// Zones and subzones share one table, which is joined to itself: a blank subzone code marks the
// zone's own row. With zone 01 described and subzones 01/A and 01/B, two rows come out. The inner
// join leaves out a zone without subzones, and a subzone whose zone has no row of its own.
Stampa zone()
{
    // Subzones only, each beside the description of its zone's own row.
    return {QStringLiteral("STAMPA ZONE"),
            QStringLiteral("Stampa zone.xml"),
            QStringLiteral("SELECT z.\"Codice Zona\", z.\"Descrizione\" AS \"DesZona\", s.\"Codice Sottozona\", "
                           "s.\"Descrizione\" AS \"DesSottozona\", s.\"Note 1\", s.\"Note 2\", s.\"Libero 1\", "
                           "s.\"Libero 2\" FROM \"Zone Sottozone\" z INNER JOIN \"Zone Sottozone\" s "
                           "ON z.\"Codice Zona\" = s.\"Codice Zona\" AND TRIM(z.\"Codice Sottozona\") = '' "
                           "WHERE TRIM(s.\"Codice Sottozona\") <> '' "
                           "ORDER BY z.\"Codice Zona\", s.\"Codice Sottozona\"")};
}

// The installation's line is appended to the parameters that senzaIntervallo() returns for a print
// without a range.
bool stampa(DatabaseAzienda &db, const Stampa &s, QObject *finestra)
{
    return StampaArchivio::stampa(db,
                                  s.titolo,
                                  s.layout,
                                  {s.sql, {}},
                                  StampaArchivio::senzaIntervallo() << std::pair{QStringLiteral("@elaboratopresso"),
                                                                                 StampaArchivio::elaboratoPresso()},
                                  finestra);
}

} // namespace StampaRegistri
