/*
 * Extracts warehouse movements into a statistics table, where each workstation has its own rows,
 * and prints them as detail or totals. The work has two steps that must run in this order:
 * CreaArchivioStatistico filters the movements, works out signed quantities and net values and
 * replaces the workstation's rows; StampaReportStatistiche then reads those rows and does not
 * filter again. The same short codes for print type and grouping choose the query, the title and
 * the layout, so a new code has to be handled in all three. Amounts are stored in the document's
 * currency with their rate and converted when they are read.
 */
#include "reports/Statistiche.h"

#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "printing/StampaArchivio.h"

#include <QDate>
#include <QDateTime>

#include <tuple>

namespace {

// Blank text, another format or an impossible day such as 31/02/2024 gives an invalid date. The
// callers take that as no limit on that side, or print an empty text for it.
QDate dataDi(const QString &testo)
{
    return QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A column of the row's counterpart: customers for "C", suppliers for "F", an empty text for a
// row without a kind, Null for any other kind.
QString diControparte(const QString &colonna)
{
    // The name replaces both %1 marks. The expression works just in a statement that has the
    // movements as m, the customers as ac and the suppliers as af.
    return QStringLiteral("(CASE WHEN m.\"Tipo cli/for\" = 'C' THEN ac.\"%1\" WHEN m.\"Tipo cli/for\" = 'F' THEN "
                          "af.\"%1\" WHEN m.\"Tipo cli/for\" IS NULL OR m.\"Tipo cli/for\" = '' THEN '' END)")
        .arg(colonna);
}

// The agent of the row's document: the delivery note's or the invoice's, empty for the rest.
const QString AgenteDocumento = QStringLiteral(
    "(CASE WHEN m.\"Tipo documento\" = 'D' THEN d.\"Cod agente\" WHEN m.\"Tipo documento\" = 'F' THEN "
    "f.\"Cod agente\" ELSE '' END)");

// A value in the account currency: divided by its rate, a rate of 0 or Null counting as 1 (the
// rule of DividiImportoPerCambio, written for the statement).
const QString ValoreInConto = QStringLiteral(
    "(s.\"Importo\" / (CASE WHEN s.\"Cambio\" IS NULL OR s.\"Cambio\" = 0 THEN 1 ELSE s.\"Cambio\" END))");

} // namespace

Statistiche::Statistiche(DatabaseAzienda &db)
    : m_db(db)
{}

// Conditions and values grow side by side and are joined into one INSERT ... SELECT, so the rows
// never pass through the program. Whatever adds a question mark to the conditions must add its
// value at the same point. False means a failed transaction, deletion, insertion or commit.
bool Statistiche::CreaArchivioStatistico(const QString &postazione, const SelezioneStatistiche &s)
{
    const bool acquisti = s.tipo == QLatin1String("A");
    // The reason's column for the direction asked for, holding '+' or '-'. It gives the sign to
    // the quantity and to the value alike, so a return lowers both. For the value below, 12200000
    // is 1220.00; with 22% VAT included it becomes 1000.00, and discounts of 10% and 5% are
    // applied one after the other: 900.00, then 855.00.
    const QString op = acquisti ? QStringLiteral("c.\"Qta Carichi\"") : QStringLiteral("c.\"Qta Scarichi\"");
    // Net value: the amount (ten-thousandths) signed by the reason, VAT taken out when the row
    // includes it (a missing VAT code gives no value), less the three header discounts.
    const QString importo
        = QStringLiteral(
              "((CASE WHEN %1 = '-' THEN -1 ELSE 1 END) * COALESCE(m.\"IMPORTO\", 0) / 10000.0 "
              "/ (CASE WHEN COALESCE(m.\"Scorporo iva\", 0) <> 0 THEN 1 + i.\"Aliquota\" / 100.0 ELSE 1 END) "
              "* (1 - COALESCE(m.\"Sconto Pagamento %\", 0) / 100.0) * (1 - COALESCE(m.\"Sconto (cliente)%\", 0) / "
              "100.0) * (1 - COALESCE(m.\"Sconto2 (cliente)%\", 0) / 100.0))")
              .arg(op);
    QStringList condizioni;
    // The workstation comes first because its question mark is in the select list, ahead of those
    // in the WHERE clause.
    QVariantList valori{postazione};
    CondizioneIntervallo(QStringLiteral("m.\"Codice Articolo\""),
                         s.daArticolo.trimmed(),
                         s.aArticolo.trimmed(),
                         condizioni,
                         valori);
    // Whole days: a registration stored with a time still falls in its day.
    const QDate da = dataDi(s.daData), a = dataDi(s.aData);
    if (da.isValid()) {
        condizioni << QStringLiteral("(m.\"Data Registrazione\" >= ?)");
        valori << QDateTime(da, QTime(0, 0));
    }
    // The last day is included by stopping before the next midnight: a limit of 31/03/2024 becomes
    // earlier than 01/04/2024 00:00, so a movement at 17:45 on the 31st is kept.
    if (a.isValid()) {
        condizioni << QStringLiteral("(m.\"Data Registrazione\" < ?)");
        valori << QDateTime(a.addDays(1), QTime(0, 0));
    }
    // Purchases keep the movements with suppliers and sales those with customers, so the code
    // range further down is compared within one kind. Two counterparts of different kinds may
    // share a code.
    condizioni << QStringLiteral("(m.\"Tipo cli/for\" = ?)");
    valori << (acquisti ? QStringLiteral("F") : QStringLiteral("C"));
    // Ranges with the same treatment, as column, lower and upper end. Zone, subzone and selection
    // code are not read from the movement but from the counterpart's own record, and the agent
    // from the document.
    const std::tuple<QString, QString, QString> intervalli[]
        = {{QStringLiteral("m.\"Codice Cliente\""), s.daCliFor, s.aCliFor},
           {diControparte(QStringLiteral("Codice selezione")), s.daCodSel, s.aCodSel},
           {QStringLiteral("m.\"Deposito\""), s.daDeposito, s.aDeposito},
           {QStringLiteral("a.\"Codice statistico\""), s.daCodStat, s.aCodStat},
           {AgenteDocumento, s.daAgente, s.aAgente},
           {diControparte(QStringLiteral("Codice Zona")), s.daZona, s.aZona},
           {diControparte(QStringLiteral("Codice Sottozona")), s.daSottozona, s.aSottozona}};
    // Inside the loop `da` and `a` are the texts of the range and hide the two dates declared
    // above.
    for (const auto &[colonna, da, a] : intervalli)
        CondizioneIntervallo(colonna, da.trimmed(), a.trimmed(), condizioni, valori);
    // A reason with any other mark in this column does not count for the direction chosen. Testing
    // both signs also means that the sign expressions meet nothing but '+' or '-'.
    condizioni << QStringLiteral("(%1 = '+' OR %1 = '-')").arg(op);
    condizioni << QStringLiteral("(c.\"Genera Statistiche\" = '1')");
    // Besides the code named here this drops rows whose article is Null, since a comparison with
    // Null is not true in SQL.
    condizioni << QStringLiteral("(m.\"Codice Articolo\" <> '-D')");

    // The select list must keep the order of the column list. The reason is an inner join because
    // the filter depends on it; the rest are left joins, so a movement whose article, counterpart
    // or agent is not found stays in with Null fields. Invoices and delivery notes are joined
    // under their own document type, as the same movement number could otherwise match both. The
    // pieces go in through one call of arg(), which does not look for marks again in text it has
    // just inserted.
    const QString sql
        = QStringLiteral(
              "INSERT INTO \"Statistiche\" (\"ClientName\", \"Numero Movimento\", \"Numero Riga\", \"Tipo Documento\", "
              "\"Data\", \"Numero\", \"Serie\", \"Data documento\", \"Deposito\", \"Codice Articolo\", "
              "\"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Tipo cli/for\", \"Codice Cliente\", "
              "\"Ragione Sociale\", \"Codice Zona\", \"Codice Sottozona\", \"Codice selezione\", \"Causale "
              "Magazzino\", "
              "\"Unita Misura\", \"Moltiplicatore\", \"Quantità\", \"Cambio\", \"Importo\", \"Cod agente\", "
              "\"Rag agente\", \"Codice statistico\") "
              "SELECT ?, m.\"Numero Movimento\", m.\"Numero Riga\", m.\"Tipo documento\", m.\"Data Registrazione\", "
              "m.\"Numero\", m.\"Serie\", m.\"Data Documento\", m.\"Deposito\", m.\"Codice Articolo\", "
              "a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", m.\"Tipo cli/for\", m.\"Codice Cliente\", "
              "%1, %2, %3, %4, m.\"Causale Magazzino\", m.\"Unita Misura\", m.\"moltiplicatore\", "
              "(CASE WHEN %5 = '-' THEN -m.\"Quantità\" ELSE m.\"Quantità\" END), m.\"Cambio\", %6, %7, "
              "(CASE WHEN m.\"Tipo documento\" IN ('D', 'F') THEN ag.\"Ragione Sociale\" ELSE '' END), "
              "a.\"Codice statistico\" "
              "FROM \"Movimenti Magazzino\" m "
              "INNER JOIN \"Causali di Magazzino\" c ON c.\"Codice Causale\" = m.\"Causale Magazzino\" "
              "LEFT JOIN \"Fatture\" f ON m.\"Tipo documento\" = 'F' AND f.\"Numero Movimento\" = m.\"Numero "
              "Movimento\" "
              "LEFT JOIN \"Documenti di trasporto\" d ON m.\"Tipo documento\" = 'D' "
              "AND d.\"Numero Movimento\" = m.\"Numero Movimento\" "
              "LEFT JOIN \"Anagrafica Clienti\" ac ON ac.\"Codice Cliente\" = m.\"Codice Cliente\" "
              "LEFT JOIN \"Anagrafica Fornitori\" af ON af.\"Codice Cliente\" = m.\"Codice Cliente\" "
              "LEFT JOIN \"Anagrafica Agenti\" ag ON ag.\"Codice Agente\" = %7 "
              "LEFT JOIN \"Codici Iva\" i ON i.\"Codice IVA\" = m.\"Codice IVA\" "
              "LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = m.\"Codice Articolo\" "
              "WHERE (%8)")
              .arg(diControparte(QStringLiteral("Ragione Sociale")),
                   diControparte(QStringLiteral("Codice Zona")),
                   diControparte(QStringLiteral("Codice Sottozona")),
                   diControparte(QStringLiteral("Codice selezione")),
                   op,
                   importo,
                   AgenteDocumento,
                   condizioni.join(QStringLiteral(" AND ")));

    // Deletion and insertion belong together: with the commit at the end, a failed extraction does
    // not leave the workstation with an emptied table.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return false;
    MessaggioBarraStato(QStringLiteral("Azzeramento tabella 'Statistiche'"));
    Query cancella(m_db);
    if (!cancella.esegui(QStringLiteral("DELETE FROM \"Statistiche\" WHERE \"ClientName\" = ?"), {postazione}))
        return false;
    MessaggioBarraStato(QStringLiteral("Estrazione dei dati statistici"));
    Query inserisci(m_db);
    // The commit is reached only if the insertion succeeded, because || stops at the first
    // failure.
    if (!inserisci.esegui(sql, valori) || !tr.commit())
        return false;
    MessaggioBarraStato(QStringLiteral("Pronto"));
    return true;
}

// Builds the query from five parts: fields, source, grouping, order and the two measures. A print
// type other than "A" gives totals, and a grouping other than "C", "R" or "Z" gives the one by
// article. In the totals version a plain field must also be in `gruppo`, as SQL demands; the keys
// may stay out because they are computed from grouped columns.
IstruzioneReport Statistiche::istruzione(const QString &postazione,
                                         const QString &tipoStampa,
                                         const QString &raggruppamento)
{
    const bool analitica = tipoStampa == QLatin1String("A");
    const QString valore = ValoreInConto;
    // Group keys of the layouts: a counterpart is its kind and code, a subzone belongs to its zone.
    const QString cliFor = QStringLiteral(
        "COALESCE(s.\"Tipo cli/for\", '') || COALESCE(s.\"Codice Cliente\", '') AS \"Chiave CliFor\"");
    // The key holds the zone as well, so subzone 02 of zone 01 ("01/02") and subzone 02 of zone 03
    // ("03/02") form two groups. COALESCE is needed because joining text with Null gives Null,
    // which would lose the whole key.
    const QString zona = QStringLiteral(
        "COALESCE(s.\"Codice Zona\", '') AS \"Chiave Zona\", COALESCE(s.\"Codice Zona\", "
        "'') || '/' || COALESCE(s.\"Codice Sottozona\", '') AS \"Chiave Sottozona\"");
    QString campi, gruppo, ordine;
    QString da = QStringLiteral("FROM \"Statistiche\" s");
    if (raggruppamento == QLatin1String("C")) {
        campi = QStringLiteral("s.\"Tipo cli/for\", s.\"Codice Cliente\", s.\"Ragione Sociale\", ") + cliFor;
        if (analitica)
            campi += QStringLiteral(
                ", s.\"Codice Articolo\", s.\"Descrizione Articolo\", s.\"Descrizione Articolo 2\", "
                "s.\"Unita Misura\", s.\"Data\"");
        else
            campi += QStringLiteral(", s.\"Unita Misura\"");
        // The unit of measure is part of the group, so quantities in different units are not added
        // together: a customer with articles in two units gets two rows.
        gruppo = QStringLiteral("s.\"Tipo cli/for\", s.\"Codice Cliente\", s.\"Ragione Sociale\", s.\"Unita Misura\"");
        // The detail adds the date after the counterpart, so rows of one counterpart stay together
        // and run in time order.
        ordine = analitica ? QStringLiteral("s.\"Tipo cli/for\", s.\"Codice Cliente\", s.\"Data\"")
                           : QStringLiteral("s.\"Tipo cli/for\", s.\"Codice Cliente\"");
    } else if (raggruppamento == QLatin1String("R")) {
        campi = QStringLiteral("s.\"Cod agente\", s.\"Rag agente\", s.\"Tipo cli/for\", s.\"Codice Cliente\", "
                               "s.\"Ragione Sociale\", COALESCE(s.\"Cod agente\", '') AS \"Chiave Agente\", ")
                + cliFor;
        if (analitica)
            campi += QStringLiteral(
                ", s.\"Codice Articolo\", s.\"Descrizione Articolo\", s.\"Descrizione Articolo 2\", "
                "s.\"Unita Misura\", s.\"Data\"");
        else
            campi += QStringLiteral(", s.\"Unita Misura\"");
        gruppo = QStringLiteral("s.\"Cod agente\", s.\"Rag agente\", s.\"Tipo cli/for\", s.\"Codice Cliente\", "
                                "s.\"Ragione Sociale\", s.\"Unita Misura\"");
        // The agent is sorted by the same expression as its key. Rows with a Null and with an
        // empty agent therefore come together and do not split the group without an agent.
        ordine = QStringLiteral("COALESCE(s.\"Cod agente\", ''), s.\"Tipo cli/for\", s.\"Codice Cliente\"");
        if (analitica)
            ordine += QStringLiteral(", s.\"Data\"");
    } else if (raggruppamento == QLatin1String("Z")) {
        // The descriptions come from two joins on the same table: z is the zone's own row and zs
        // the row of the exact subzone. Both are left joins, so statistics with an unknown zone
        // remain. The sums rely on a zone having one such row of its own, since a second would
        // repeat the statistics rows.
        campi = QStringLiteral("s.\"Codice Zona\", s.\"Codice Sottozona\", z.\"Descrizione\" AS \"DesZona\", "
                               "zs.\"Descrizione\" AS \"DesSottozona\", s.\"Tipo cli/for\", s.\"Codice Cliente\", "
                               "s.\"Ragione Sociale\", ")
                + zona + QStringLiteral(", ") + cliFor;
        if (analitica)
            campi += QStringLiteral(
                ", s.\"Codice Articolo\", s.\"Descrizione Articolo\", s.\"Descrizione Articolo 2\", "
                "s.\"Unita Misura\", s.\"Data\"");
        else
            campi += QStringLiteral(", s.\"Unita Misura\"");
        // A zone's own row has a blank subzone.
        da += QStringLiteral(
            " LEFT JOIN (SELECT * FROM \"Zone Sottozone\" WHERE TRIM(COALESCE(\"Codice Sottozona\", "
            "'')) = '') z ON s.\"Codice Zona\" = z.\"Codice Zona\" LEFT JOIN \"Zone Sottozone\" zs ON "
            "s.\"Codice Sottozona\" = zs.\"Codice Sottozona\" AND s.\"Codice Zona\" = zs.\"Codice Zona\"");
        // The two descriptions are here because the totals version selects them; they follow from
        // the codes and do not split the groups further.
        gruppo = QStringLiteral("s.\"Codice Zona\", s.\"Codice Sottozona\", z.\"Descrizione\", zs.\"Descrizione\", "
                                "s.\"Tipo cli/for\", s.\"Codice Cliente\", s.\"Ragione Sociale\", s.\"Unita Misura\"");
        // Rows without a zone first on both engines.
        ordine = QStringLiteral("COALESCE(s.\"Codice Zona\", ''), COALESCE(s.\"Codice Sottozona\", ''), "
                                "s.\"Tipo cli/for\", s.\"Codice Cliente\"");
        if (analitica)
            ordine += QStringLiteral(", s.\"Codice Articolo\", s.\"Data\"");
    } else {
        // Grouping by article has no key column of its own: the article code serves for it.
        campi = QStringLiteral("s.\"Codice Articolo\", s.\"Descrizione Articolo\", s.\"Descrizione Articolo 2\"");
        if (analitica)
            campi += QStringLiteral(", s.\"Tipo cli/for\", s.\"Codice Cliente\", s.\"Ragione Sociale\", s.\"Data\", "
                                    "s.\"Unita Misura\"");
        else
            campi += QStringLiteral(", s.\"Unita Misura\"");
        gruppo = QStringLiteral("s.\"Codice Articolo\", s.\"Descrizione Articolo\", s.\"Descrizione Articolo 2\", "
                                "s.\"Unita Misura\"");
        ordine = analitica ? QStringLiteral("s.\"Codice Articolo\", s.\"Data\"")
                           : QStringLiteral("s.\"Codice Articolo\"");
    }
    // The detail shows quantity and value row by row, the totals sum them under the same two
    // names, so a layout finds "Quantità" and "Valore" in both. Each row is converted by its own
    // rate before the sum, as one group can hold several currencies.
    QString sql = QStringLiteral("SELECT ") + campi;
    if (analitica)
        sql += QStringLiteral(", s.\"Quantità\", %1 AS \"Valore\" ").arg(valore);
    else
        sql += QStringLiteral(", SUM(s.\"Quantità\") AS \"Quantità\", SUM(%1) AS \"Valore\" ").arg(valore);
    // Limits the print to the rows this workstation extracted; the returned list carries the value
    // for this one question mark.
    sql += da + QStringLiteral(" WHERE (s.\"ClientName\" = ?)");
    if (!analitica)
        sql += QStringLiteral(" GROUP BY ") + gruppo;
    // The order is set in both versions, because the groups of the print need their rows next to
    // each other.
    sql += QStringLiteral(" ORDER BY ") + ordine;
    return {sql, {postazione}};
}

// "A" has two meanings here: detail in `tipoStampa`, purchases in `tipo`. With "A", "A" and "C"
// the title is STAMPA ANALITICA ACQUISTATO PER FORNITORE; with sales the same grouping ends in
// CLIENTE.
QString Statistiche::titolo(const QString &tipoStampa, const QString &tipo, const QString &raggruppamento)
{
    const bool acquisti = tipo == QLatin1String("A");
    QString t = tipoStampa == QLatin1String("A") ? QStringLiteral("STAMPA ANALITICA ")
                                                 : QStringLiteral("STAMPA SINTETICA ");
    t += acquisti ? QStringLiteral("ACQUISTATO PER ") : QStringLiteral("VENDUTO PER ");
    if (raggruppamento == QLatin1String("C"))
        t += acquisti ? QStringLiteral("FORNITORE") : QStringLiteral("CLIENTE");
    else if (raggruppamento == QLatin1String("R"))
        t += QStringLiteral("AGENTE");
    else if (raggruppamento == QLatin1String("Z"))
        t += QStringLiteral("ZONA/SOTTOZONA");
    else
        t += QStringLiteral("ARTICOLO");
    return t;
}

// The codes are read as in istruzione(), including what an unknown code falls back to, so that the
// layout fits the fields of the query. "A" with "R" gives "Stampa statistiche agente
// analitica.xml". Purchases and sales share the layouts.
QString Statistiche::layout(const QString &tipoStampa, const QString &raggruppamento)
{
    const QString gruppo = raggruppamento == QLatin1String("C")   ? QStringLiteral("clifor")
                           : raggruppamento == QLatin1String("R") ? QStringLiteral("agente")
                           : raggruppamento == QLatin1String("Z") ? QStringLiteral("zona")
                                                                  : QStringLiteral("articolo");
    return QStringLiteral("Stampa statistiche %1 %2.xml")
        .arg(gruppo, tipoStampa == QLatin1String("A") ? QStringLiteral("analitica") : QStringLiteral("sintetica"));
}

// The selection serves here for the title and the printed limits, not for filtering: it must be
// the one given to CreaArchivioStatistico, or the heading would describe other rows than those
// printed.
bool Statistiche::StampaReportStatistiche(const QString &postazione,
                                          const QString &tipoStampa,
                                          const QString &raggruppamento,
                                          const SelezioneStatistiche &s,
                                          QObject *finestra)
{
    // Goes through a date and back, so a limit that the extraction ignored as unreadable is
    // printed empty too.
    const auto data = [](const QString &t) {
        const QDate d = dataDi(t);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    // Looks up a description when there is a code; a blank limit gives an empty text without a
    // query.
    const auto se = [](const QString &codice, auto leggi) {
        return codice.trimmed().isEmpty() ? QString() : leggi(codice.trimmed());
    };
    // The same choice as in the extraction: purchases look up the names among suppliers, sales
    // among customers.
    const QString tipoCliFor = s.tipo == QLatin1String("A") ? QStringLiteral("F") : QStringLiteral("C");
    const auto articolo = [this](const QString &c) { return GetDescrizioneArticolo(m_db, c); };
    const auto cliFor = [this, tipoCliFor](const QString &c) { return GetRagioneSocialeCliFor(m_db, c, tipoCliFor); };
    const auto deposito = [this](const QString &c) { return GetDescrizioneDeposito(m_db, c); };
    const auto agente = [this](const QString &c) { return GetRagioneSocialeAgente(m_db, c); };
    // The codes are passed as they were entered, with the descriptions of both ends read now from
    // the database. The names on the left tie each text to its place, so they have to stay as they
    // are spelled.
    StampaArchivio::Testi parametri{
        {QStringLiteral("@dadata"), data(s.daData)},
        {QStringLiteral("@adata"), data(s.aData)},
        {QStringLiteral("@daarticolo"), s.daArticolo},
        {QStringLiteral("@adarticolo"), s.aArticolo},
        {QStringLiteral("@dadesarticolo"), se(s.daArticolo, articolo)},
        {QStringLiteral("@adesarticolo"), se(s.aArticolo, articolo)},
        {QStringLiteral("@daclifor"), s.daCliFor},
        {QStringLiteral("@aclifor"), s.aCliFor},
        {QStringLiteral("@daragclifor"), se(s.daCliFor, cliFor)},
        {QStringLiteral("@aragclifor"), se(s.aCliFor, cliFor)},
        {QStringLiteral("@dadeposito"), s.daDeposito},
        {QStringLiteral("@adeposito"), s.aDeposito},
        {QStringLiteral("@dadesdeposito"), se(s.daDeposito, deposito)},
        {QStringLiteral("@adesdeposito"), se(s.aDeposito, deposito)},
        {QStringLiteral("@dacodicestatistico"), s.daCodStat},
        {QStringLiteral("@acodicestatistico"), s.aCodStat},
        {QStringLiteral("@dacodiceselezione"), s.daCodSel},
        {QStringLiteral("@acodiceselezione"), s.aCodSel},
        {QStringLiteral("@dacodicezona"), s.daZona},
        {QStringLiteral("@dacodicesottozona"), s.daSottozona},
        {QStringLiteral("@acodicezona"), s.aZona},
        {QStringLiteral("@acodicesottozona"), s.aSottozona},
        {QStringLiteral("@daagente"), s.daAgente},
        {QStringLiteral("@adagente"), s.aAgente},
        {QStringLiteral("@daragagente"), se(s.daAgente, agente)},
        {QStringLiteral("@aragagente"), se(s.aAgente, agente)},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral(" P.IVA: "), true)},
    };
    const auto &az = Sessione::corrente().azienda;
    // The number of decimals comes from the current company's settings, so the print follows them
    // without a change to the layouts.
    const QString quantita = MascheraDecimali(az.DecimaliQuantita);
    // Values are amounts in the account currency: printed to its cents, as the invoices they sum.
    const QString importo = MascheraDecimali(az.DecimaliImporti);
    StampaArchivio::Testi formati;
    // Builds the field names from a suffix: the empty one gives txtQuantità and txtValore, "Zona"
    // gives txtQuantitàZona and txtValoreZona. One list goes to whichever layout is chosen; a
    // total field with a new suffix needs an entry here to get its mask.
    for (const char *nome : {"", "Parziale", "Agente", "Cliente", "Sottozona", "Zona", "Zone", "Totale"}) {
        formati.append({QStringLiteral("txtQuantità") + QLatin1String(nome), quantita});
        formati.append({QStringLiteral("txtValore") + QLatin1String(nome), importo});
    }
    return StampaArchivio::stampa(m_db,
                                  titolo(tipoStampa, s.tipo, raggruppamento),
                                  layout(tipoStampa, raggruppamento),
                                  istruzione(postazione, tipoStampa, raggruppamento),
                                  parametri,
                                  finestra,
                                  formati);
}

// Gives "zone" or "zone/subzone" in words: with descriptions Nord and Costa the result is
// Nord/Costa. It is empty for a blank zone, a failed read or a zone without a row of its own, even
// if the subzone has one.
QString Statistiche::GetZonaSottozona(const QString &zona, const QString &sottozona)
{
    if (zona.trimmed().isEmpty())
        return {};
    Query q(m_db);
    // One query fetches both rows, the zone's own with a blank subzone and the one asked for.
    // Their order does not matter, since the loop tells them apart by the subzone code.
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Codice Sottozona\", \"Descrizione\" FROM \"Zone Sottozone\" WHERE \"Codice "
                      "Zona\" = ? AND (TRIM(COALESCE(\"Codice Sottozona\", '')) = '' OR \"Codice Sottozona\" = ?)"),
                  {zona.trimmed(), sottozona.trimmed()})) {
        erroreNonGestito(m_db.ultimoErrore(), QStringLiteral("Statistiche"));
        return {};
    }
    QString descrizioneZona, descrizioneSottozona;
    bool trovata = false;
    while (q.next()) {
        // Null, empty and blank codes all mark the zone's own row, matching the TRIM and COALESCE
        // in the query.
        if (q.valore(0).toString().trimmed().isEmpty()) {
            descrizioneZona = q.valore(1).toString();
            trovata = true;
        } else if (!sottozona.trimmed().isEmpty()) {
            descrizioneSottozona = q.valore(1).toString();
        }
    }
    if (!trovata)
        return {};
    // A subzone that is not found, or that has no description, leaves the zone's description
    // alone, without a trailing slash.
    return descrizioneSottozona.isEmpty() ? descrizioneZona : descrizioneZona + QLatin1Char('/') + descrizioneSottozona;
}
