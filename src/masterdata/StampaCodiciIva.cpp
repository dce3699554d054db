#include "masterdata/StampaCodiciIva.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "masterdata/CodiciIva.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaCodiciIva {

bool stampa(CodiciIva &codici, QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(Titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa codici IVA.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = CodiciIva::sqlStampa();
    if (!report.ConnectReportToDB(codici.db(), sql))
        return false;
    for (const auto &p : {QStringLiteral("@dacodice"),
                          QStringLiteral("@acodice"),
                          QStringLiteral("@dadescrizione"),
                          QStringLiteral("@adescrizione"),
                          QStringLiteral("@elaboratopresso")})
        report.SetTestoParametro(p, QString());
    report.SetOutputFormatCampo(QStringLiteral("txtAliquota"), MascheraDecimali(2));
    report.SetOutputFormatCampo(QStringLiteral("txtPercInd"), MascheraDecimali(2));
    return report.ShowReport(finestra);
}

} // namespace StampaCodiciIva
