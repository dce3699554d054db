#include "items/StampaLineeProdotto.h"

#include "core/Ambiente.h"
#include "items/LineeProdotto.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaLineeProdotto {

bool stampa(LineeProdotto &linee, QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(Titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa linee prodotti.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = QStringLiteral("SELECT \"Codice linea\", \"Descrizione linea\" FROM \"Linee prodotti\" ORDER BY "
                                 "\"Codice linea\"");
    if (!report.ConnectReportToDB(linee.db(), sql))
        return false;
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), QString());
    return report.ShowReport(finestra);
}

} // namespace StampaLineeProdotto
