#include "items/StampaGruppiMerceologici.h"

#include "core/Ambiente.h"
#include "items/GruppiMerceologici.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaGruppiMerceologici {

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
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(Titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa gruppi merceologici.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString s = sql();
    if (!report.ConnectReportToDB(gruppi.db(), s))
        return false;
    for (const auto &p : {QStringLiteral("@dacodice"), QStringLiteral("@acodice"), QStringLiteral("@dadescrizione"),
                          QStringLiteral("@adescrizione"), QStringLiteral("@elaboratopresso")})
        report.SetTestoParametro(p, QString());
    return report.ShowReport(finestra);
}

} // namespace StampaGruppiMerceologici
