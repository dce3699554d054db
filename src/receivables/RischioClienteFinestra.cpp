/*
 * Works out how much of a customer's credit limit is used and prints the detail.
 * CaricaDettaglioRischioCliente fills the table "Elaborazione rischio cliente", where "ClientName"
 * keeps the rows of one workstation apart from the others. carica refills and reads that share,
 * while stampa runs its own query on the same rows without refilling them. So carica must run
 * before stampa with the same workstation name, or the report shows what an earlier run left.
 * stato works from its arguments alone.
 */
#include "receivables/RischioClienteFinestra.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "printing/ReportStampa.h"
#include "printing/StampaArchivio.h"
#include "printing/clsVelograf.h"
#include "rules/RischioCliente.h"

RischioClienteFinestra::RischioClienteFinestra(DatabaseAzienda &db)
    : m_db(db)
{}

std::optional<RischioClienteFinestra::Cliente> RischioClienteFinestra::cliente(const QString &codice)
{
    // Values come back by position, 0 for the name and 1 for the limit, so a change to this field
    // list must be carried into the indexes used below.
    const auto r = RicercaChiave::leggi(m_db,
                                        QStringLiteral("Anagrafica Clienti"),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Ragione Sociale"), QStringLiteral("Fido")});
    if (!r)
        return std::nullopt;
    return Cliente{r->VT(0), r->V(1).toDouble()};
}

bool RischioClienteFinestra::carica(const QString &postazione, const QString &codice, QList<VoceRischio> &voci)
{
    // Emptied before anything can fail, so a failed refill or query does not leave the previous
    // customer's items in the caller's list.
    voci.clear();
    if (!CaricaDettaglioRischioCliente(m_db, postazione, codice.trimmed()))
        return false;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"ID\", \"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", "
                                 "\"Descrizione\", \"TipoDoc\", \"NumeroDoc\", \"SerieDoc\", \"DataDoc\", \"Totale\" "
                                 "FROM \"Elaborazione rischio cliente\" WHERE \"ClientName\" = ? ORDER BY \"ID\""),
                  {postazione}))
        return false;
    while (q.next()) {
        VoceRischio v;
        v.id = q.intero(QStringLiteral("ID"));
        v.tipoCliFor = q.testo(QStringLiteral("Tipo cli/for"));
        v.codice = q.testo(QStringLiteral("Codice Cliente"));
        v.ragioneSociale = q.testo(QStringLiteral("Ragione Sociale"));
        v.descrizione = q.testo(QStringLiteral("Descrizione"));
        v.tipoDoc = q.testo(QStringLiteral("TipoDoc"));
        v.numeroDoc = q.intero(QStringLiteral("NumeroDoc"));
        v.serieDoc = q.testo(QStringLiteral("SerieDoc"));
        v.dataDoc = q.data(QStringLiteral("DataDoc")).date();
        v.totale = q.numero(QStringLiteral("Totale"));
        voci << v;
    }
    // False therefore covers a failed refill, a failed query and a customer with no items.
    return !voci.isEmpty();
}

StatoRischio RischioClienteFinestra::stato(const QString &codice, double fido, double rischio, const QString &simbolo)
{
    if (codice.trimmed().isEmpty())
        return {QStringLiteral("Stato rischio: cliente non specificato"), StatoRischio::Colore::Nessuno};
    // The symbol is cut to five characters and trimmed, so a single space separates it from the
    // amount whatever padding it came with.
    const QString s = simbolo.left(5).trimmed() + QLatin1Char(' ');
    // Comparison and printed difference use the same Valuta amounts. With a limit of 1000, a risk
    // of 1250 gives red and 250 over, 800 gives green and 200 left, and 1000 gives green and 0
    // left.
    const Valuta f = Valuta::daDouble(fido), r = Valuta::daDouble(rischio);
    // A limit of 0 counts as a limit; a risk equal to it leaves nothing more available.
    if (r > f)
        return {QStringLiteral("Stato rischio: superato il fido di ") + s + FormattaImporto(r - f),
                StatoRischio::Colore::Rosso};
    return {QStringLiteral("Stato rischio: ancora disponibile un fido di ") + s + FormattaImporto(f - r),
            StatoRischio::Colore::Verde};
}

bool RischioClienteFinestra::stampa(const QString &postazione,
                                    const QString &codice,
                                    const QString &ragioneSociale,
                                    const QString &fido,
                                    const QString &rischio,
                                    const QString &stato,
                                    QObject *finestra)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(QStringLiteral("STAMPA RISCHIO CLIENTE"));
    v.setNomeReport(Ambiente::cartellaProgramma() + QStringLiteral("/Stampa rischio.xml"));
    // A 0 here ends the print before the report is built or the database is queried.
    if (v.SelectPrintDestination() == 0)
        return false;
    ReportStampa report(v);
    QString sql = QStringLiteral(
        "SELECT \"ID\", \"ClientName\", \"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", \"Descrizione\", "
        "\"TipoDoc\", \"NumeroDoc\", \"SerieDoc\", \"DataDoc\", \"Totale\" FROM \"Elaborazione rischio cliente\" WHERE "
        "\"ClientName\" = ? ORDER BY \"ID\"");
    if (!report.ConnectReportToDB(m_db, sql))
        return false;
    // Fills the "?" of the query above, which limits the report to this workstation's rows.
    report.ImpostaValori({postazione});
    // These texts print as the caller passes them and are not recomputed from the rows, so they
    // must belong to the customer last loaded by carica.
    report.SetTestoParametro(QStringLiteral("@codicecliente"), codice);
    report.SetTestoParametro(QStringLiteral("@ragionesociale"), ragioneSociale);
    report.SetTestoParametro(QStringLiteral("@fido"), fido);
    report.SetTestoParametro(QStringLiteral("@totalerischio"), rischio);
    report.SetTestoParametro(QStringLiteral("@statorischio"), stato);
    const Sessione &se = Sessione::corrente();
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"),
                             StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: ")));
    // One mask serves both the item amounts and the group total, so they show the same number of
    // decimals.
    const QString maschera = MascheraDecimali(se.azienda.DecimaliPrezziValutaConto);
    report.SetOutputFormatCampo(QStringLiteral("txtTotale"), maschera);
    report.SetOutputFormatCampo(QStringLiteral("txtTotaleGruppo"), maschera);
    return report.ShowReport(finestra);
}
