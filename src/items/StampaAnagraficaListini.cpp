#include "items/StampaAnagraficaListini.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "items/AnagraficaListini.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaAnagraficaListini {

QString elaboratoPresso()
{
    const Sessione &s = Sessione::corrente();
    return QStringLiteral("Elaborato presso: ") + s.RagioneSocialeInstallazione.trimmed() + QStringLiteral(" P.IVA: ")
           + s.PartitaIvaInstallazione;
}

bool stampa(AnagraficaListini &listini, QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(Titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa anagrafica listini.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = AnagraficaListini::sqlStampa();
    if (!report.ConnectReportToDB(listini.db(), sql))
        return false;
    for (const char *p : {"@dacodice", "@acodice", "@dadescrizione", "@adescrizione"})
        report.SetTestoParametro(QString::fromLatin1(p), QString());
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), elaboratoPresso());
    return report.ShowReport(finestra);
}

} // namespace StampaAnagraficaListini
