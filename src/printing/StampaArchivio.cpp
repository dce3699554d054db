/*
 * Carries an archive print through from the choice of destination to delivery, using one print
 * object and one ReportStampa, and builds the standard texts such prints show. Any step that fails
 * or is cancelled ends it with false.
 */
#include "printing/StampaArchivio.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "printing/ReportStampa.h"
#include "printing/clsVelograf.h"

namespace StampaArchivio {

bool stampa(DatabaseAzienda &db,
            const QString &titolo,
            const QString &layout,
            const IstruzioneReport &istruzione,
            const Testi &parametri,
            QObject *finestra,
            const Testi &formati,
            const QStringList &nascosti)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(titolo);
    v.setNomeReport(Ambiente::cartellaProgramma() + QLatin1Char('/') + layout);
    // Cancelling here returns before the layout is loaded or the database read.
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    // A copy, because ConnectReportToDB may rewrite the statement it is given.
    QString sql = istruzione.sql;
    if (!report.ConnectReportToDB(db, sql))
        return false;
    // Values, texts and masks follow the connection, which empties the values and loads the layout
    // they change.
    report.ImpostaValori(istruzione.valori);
    for (const auto &[nome, testo] : parametri)
        report.SetTestoParametro(nome, testo);
    for (const auto &[nome, formato] : formati)
        report.SetOutputFormatCampo(nome, formato);
    for (const QString &controllo : nascosti)
        report.NascondiControllo(controllo);
    return report.ShowReport(finestra);
}

Testi senzaIntervallo()
{
    return {{QStringLiteral("@dacodice"), QString()},
            {QStringLiteral("@acodice"), QString()},
            {QStringLiteral("@dadescrizione"), QString()},
            {QStringLiteral("@adescrizione"), QString()}};
}

QString elaboratoPresso(const QString &separatore, bool corto)
{
    const Sessione &s = Sessione::corrente();
    // Cut first and trimmed below, so a cut that ends on a space leaves none before the separator.
    const QString ragione = corto ? s.RagioneSocialeInstallazione.left(40) : s.RagioneSocialeInstallazione;
    const QString partitaIva = corto ? s.PartitaIvaInstallazione.left(11) : s.PartitaIvaInstallazione;
    return QStringLiteral("Elaborato presso: ") + ragione.trimmed() + separatore + partitaIva;
}

} // namespace StampaArchivio
