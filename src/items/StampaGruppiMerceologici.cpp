/*
 * Prints the merchandise groups by handing the shared print routine one fixed statement without
 * bound values. The statement reads the single groups table twice, once for the group and once for
 * its subgroups.
 */
#include "items/StampaGruppiMerceologici.h"

#include "core/Ambiente.h"
#include "items/GruppiMerceologici.h"
#include "printing/StampaArchivio.h"

namespace StampaGruppiMerceologici {

// Alias g takes the row whose subgroup code is one blank, which carries the group's description.
// The WHERE on s keeps that same row from being joined to itself and listed as a subgroup.
QString sql()
{
    // The groups' own rows joined to their subgroups' rows; a group without subgroups is not
    // listed.
    return QStringLiteral("SELECT g.\"Codice Gruppo\", g.\"Descrizione\" AS \"DesGruppo\", s.\"Codice Sottogruppo\", "
                          "s.\"Descrizione\" AS \"DesSottogruppo\", s.\"Note 1\", s.\"Note 2\" "
                          "FROM \"Gruppi Merceologici\" g INNER JOIN \"Gruppi Merceologici\" s "
                          "ON g.\"Codice Gruppo\" = s.\"Codice Gruppo\" AND g.\"Codice Sottogruppo\" = ' ' "
                          "WHERE s.\"Codice Sottogruppo\" <> ' ' AND s.\"Codice Sottogruppo\" <> '' "
                          "ORDER BY g.\"Codice Gruppo\", s.\"Codice Sottogruppo\"");
}

bool stampa(GruppiMerceologici &gruppi, QObject *finestra)
{
    return StampaArchivio::stampa(gruppi.db(),
                                  Titolo,
                                  QStringLiteral("Stampa gruppi merceologici.xml"),
                                  {sql(), {}},
                                  StampaArchivio::senzaIntervallo()
                                      << std::pair{QStringLiteral("@elaboratopresso"), QString()},
                                  finestra);
}

} // namespace StampaGruppiMerceologici
