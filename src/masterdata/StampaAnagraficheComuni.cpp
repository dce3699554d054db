#include "masterdata/StampaAnagraficheComuni.h"

#include "core/Ambiente.h"
#include "masterdata/AnagraficheComuni.h"
#include "masterdata/StampaListe.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaAnagraficheComuni {

bool stampa(AnagraficheComuni &anagrafiche, QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(Titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QLatin1Char('/') + Layout);
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = AnagraficheComuni::sqlStampa();
    if (!report.ConnectReportToDB(anagrafiche.db(), sql))
        return false;
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), StampaListe::elaboratoPresso(anagrafiche.db(), QStringLiteral(" P.IVA: ")));
    return report.ShowReport(finestra);
}

} // namespace StampaAnagraficheComuni
