#include "warehouse/StampeMagazzino.h"

#include "core/Ambiente.h"
#include "core/ricerche/RicercheAzienda.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"
#include "warehouse/CausaliMagazzino.h"
#include "warehouse/Depositi.h"

namespace StampeMagazzino {

namespace {

QString elaborato(DatabaseAzienda &db)
{
    return QStringLiteral("Elaborato presso: ") + GetRagioneSocialeAzienda(db).trimmed() + QStringLiteral(" P.IVA: ")
           + GetPartitaIvaAzienda(db);
}

} // namespace

QString elaboratoPresso(CausaliMagazzino &causali)
{
    return elaborato(causali.db());
}

bool stampaDepositi(Depositi &depositi,
                    const QString &da,
                    const QString &a,
                    const QString &descrizioneDa,
                    const QString &descrizioneA,
                    QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(TitoloDepositi);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa depositi.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QVariantList valori;
    QString sql = Depositi::sqlStampa(da, a, valori);
    if (!report.ConnectReportToDB(depositi.db(), sql))
        return false;
    report.ImpostaValori(valori);
    report.SetTestoParametro(QStringLiteral("@dacodice"), da);
    report.SetTestoParametro(QStringLiteral("@acodice"), a);
    report.SetTestoParametro(QStringLiteral("@dadescrizione"), descrizioneDa);
    report.SetTestoParametro(QStringLiteral("@adescrizione"), descrizioneA);
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), elaborato(depositi.db()));
    return report.ShowReport(finestra);
}

bool stampaCausali(CausaliMagazzino &causali, QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(TitoloCausali);
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa causali magazzino.xml"));
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = CausaliMagazzino::sqlStampa();
    if (!report.ConnectReportToDB(causali.db(), sql))
        return false;
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), elaborato(causali.db()));
    return report.ShowReport(finestra);
}

} // namespace StampeMagazzino
