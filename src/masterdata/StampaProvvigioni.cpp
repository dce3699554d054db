/*
 * Turns ledger commission rows into a printed statement per agent, by way of two work tables keyed
 * by workstation. stampa asks for the destination, calls elabora to select the rows and fill the
 * tables in one transaction, then opens the report on sqlStampa, which joins detail and totals.
 * calcola works out the tax and contribution figures of one agent from rates read in elabora. The
 * definitive run also settles the ledger within that same transaction, so the destination has to
 * be confirmed before elabora starts.
 */
#include "masterdata/StampaProvvigioni.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "printing/ReportStampa.h"
#include "printing/StampaArchivio.h"
#include "printing/clsVelograf.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// Midnight at the start of the day, the form in which the date bounds are given to the query.
// Callers test the date for validity first.
QVariant giorno(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// One selected ledger row held in memory between the reading and the writing. The amounts already
// carry their final sign, negative for credit notes, and the two dates stay as QVariant so that
// they are handed to the insert just as they were read.
struct Riga
{
    QString agente, ragAgente, indirizzo, localita, provincia, cap, cliente, ragCliente;
    qint64 numero = 0, riga = 0, effetto = 0, numeroDoc = 0;
    QVariant scadenza, dataDoc;
    QString tipoPagamento, tipoDoc, serie;
    Valuta imponibile, provvigione;
    bool maturata = false;
};

} // namespace

// Keeps a reference only, so the database object must outlive this one.
StampaProvvigioni::StampaProvvigioni(DatabaseAzienda &db)
    : m_db(db)
{}

// Percentages are applied without rounding, and withholding is taken on a share of the commission
// rather than on the whole. With p 1000, a 22, b 50, r 23, e 8 and a ceiling of 60: VAT 220,
// taxable share 500, withholding 115, Enasarco 80 cut to 60, net 1000 + 220 - 115 - 60 = 1045.
StampaProvvigioni::Totali StampaProvvigioni::calcola(double p, double a, double b, double r, double e, double massimale)
{
    Totali t;
    t.iva = p / 100 * a;
    t.impRitenuta = p / 100 * b;
    t.ritenuta = t.impRitenuta / 100 * r;
    t.enasarco = p / 100 * e;
    // Only the upper side is limited: a ceiling of 0 brings any positive contribution down to 0,
    // while a negative commission, as from credit notes, keeps its negative contribution under a
    // ceiling of 0 or more.
    if (t.enasarco > massimale)
        t.enasarco = massimale;
    t.netto = p + t.iva - t.ritenuta - t.enasarco;
    return t;
}

// When the query fails or the table has no row, the defaults come back: commission handling off
// and a ceiling of 0. The caller gets no sign of which of the two happened.
StampaProvvigioni::Impostazioni StampaProvvigioni::leggiImpostazioni()
{
    Impostazioni i;
    Query q(m_db);
    if (q.esegui(QStringLiteral("SELECT \"Gestione provvigioni\", \"Mass Enasarco\" FROM \"Tabella Azienda\""), {})
        && q.next()) {
        i.gestione = q.intero(QStringLiteral("Gestione provvigioni")) != 0;
        i.massEnasarco = q.numero(QStringLiteral("Mass Enasarco"));
    }
    return i;
}

// Works in four steps: clear this workstation's rows, read the selection, write detail rows and
// totals agent by agent, commit. Every failure leaves through errore before the commit, so the
// transaction object goes out of scope uncommitted.
bool StampaProvvigioni::elabora(const QString &postazione,
                                const Selezione &s,
                                double massimale,
                                const std::function<void(const QString &)> &avanzamento)
{
    // Reset before anything can fail, so the counts of an earlier run do not survive into this
    // one.
    m_righe = 0;
    m_agenti = 0;
    // Shared exit for every failure: it shows the database's last error, clears the progress text
    // and returns false, so callers can write return errore(). It must run straight after the
    // failing call, before another statement can replace that error.
    const auto errore = [this, &avanzamento] {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: %1 %2")
                         .arg(m_db.ultimoErrore().numero)
                         .arg(m_db.ultimoErrore().descrizione),
                     QStringLiteral("Stampa provvigioni"));
        // The callback is optional, and calling an empty std::function throws, hence the test here
        // and at each other use.
        if (avanzamento)
            avanzamento(QString());
        return false;
    };
    // Opened before the deletes, so that the clearing, the refill and the settlement stand or fall
    // together.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    // Only the rows of this ClientName go, which lets several workstations keep their own
    // statement in the same tables.
    for (const char *tabella : {"Elaborazione provvigioni agenti", "Elaborazione provvigioni agenti totali"})
        if (!m_db.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(QString::fromUtf8(tabella)),
                         {postazione}))
            return errore();

    // The selection: rows with a due date (and, without document bounds, headers with a date).
    QStringList dove;
    // Values are bound by position, so each one must be appended in the same order as its question
    // mark in dove; a new condition has to keep the two lists aligned.
    QVariantList valori;
    dove << QStringLiteral("r.\"Data Scadenza\" IS NOT NULL");
    if (s.daScadenza.isValid()) {
        dove << QStringLiteral("r.\"Data Scadenza\" >= ?");
        valori << giorno(s.daScadenza);
    }
    if (s.aScadenza.isValid()) {
        dove << QStringLiteral("r.\"Data Scadenza\" < ?");
        // The upper bound is the day after, excluded, so times within the last day still count. An
        // end date of 31/03 gives < 01/04 00:00, which takes a row dated 31/03 15:30.
        valori << giorno(s.aScadenza.addDays(1));
    }
    const bool definitiva = s.tipo == Tipo::Definitiva;
    dove << QStringLiteral("t.\"Data Documento\" IS NOT NULL");
    // The definitive run skips both document bounds even when the selection carries them, so it
    // settles by due date and agent alone.
    if (!definitiva && s.daDocumento.isValid()) {
        dove << QStringLiteral("t.\"Data Documento\" >= ?");
        valori << giorno(s.daDocumento);
    }
    if (!definitiva && s.aDocumento.isValid()) {
        dove << QStringLiteral("t.\"Data Documento\" < ?");
        valori << giorno(s.aDocumento.addDays(1));
    }
    // A reprint takes rows already marked as printed, the other two types those not yet marked. A
    // Null flag counts as not printed. The trial run marks nothing, so it can be repeated over the
    // same rows.
    dove << (s.tipo == Tipo::Ristampa ? QStringLiteral("COALESCE(r.\"Stampata\", 0) <> 0")
                                      : QStringLiteral("COALESCE(r.\"Stampata\", 0) = 0"));
    // The definitive run always takes accrued rows.
    const Maturazione m = definitiva ? Maturazione::Maturate : s.maturazione;
    // Maturazione::Tutte adds no condition at all; a Null flag counts as not accrued.
    if (m == Maturazione::Maturate)
        dove << QStringLiteral("COALESCE(r.\"Maturata\", 0) <> 0");
    else if (m == Maturazione::NonMaturate)
        dove << QStringLiteral("COALESCE(r.\"Maturata\", 0) = 0");
    dove << QStringLiteral("t.\"Codice Agente\" >= ?") << QStringLiteral("t.\"Codice Agente\" <= ?");
    // An empty bound becomes the lowest or highest six-digit code. Codes are compared with text
    // bounds, which agrees with numeric order as long as they are all six digits long. Headers
    // with a Null agent code never match.
    valori << (s.daAgente.trimmed().isEmpty() ? QStringLiteral("000000") : s.daAgente.trimmed())
           << (s.aAgente.trimmed().isEmpty() ? QStringLiteral("999999") : s.aAgente.trimmed());

    Query q(m_db);
    // Customers and agents are joined with LEFT JOIN so that a ledger row whose customer or agent
    // is missing from the registry is still taken. The order by agent comes first because the
    // grouping loop below depends on it.
    if (!q.esegui(QStringLiteral(
                      "SELECT t.\"Codice Agente\", a.\"Ragione Sociale\" AS \"RagAgente\", a.\"Indirizzo\", "
                      "a.\"Località\", a.\"Provincia\", a.\"Cap\", t.\"Codice Cliente\", c.\"Ragione Sociale\" AS "
                      "\"RagCliente\", r.\"Numero Provvigione\", r.\"Numero Riga\", r.\"Data Scadenza\", "
                      "r.\"Tipo di Pagamento\", r.\"Numero Effetto\", t.\"Tipo documento\", t.\"Numero Doc\", "
                      "t.\"Serie Doc\", t.\"Data Documento\", r.\"Imponibile\", r.\"Provvigione\", r.\"Maturata\" "
                      "FROM \"Provvigioni Testate\" t "
                      "INNER JOIN \"Provvigioni Righe\" r ON t.\"Numero Provvigione\" = r.\"Numero Provvigione\" "
                      "LEFT JOIN \"Anagrafica Clienti\" c ON t.\"Codice Cliente\" = c.\"Codice Cliente\" "
                      "LEFT JOIN \"Anagrafica Agenti\" a ON t.\"Codice Agente\" = a.\"Codice Agente\" "
                      "WHERE %1 ORDER BY t.\"Codice Agente\", t.\"Data Documento\", t.\"Numero Doc\", "
                      "r.\"Numero Provvigione\", r.\"Numero Riga\"")
                      .arg(dove.join(QStringLiteral(" AND "))),
                  valori))
        return errore();
    // The whole selection is read before the first write, so the updates of Stampata, a column
    // this query filters on, do not happen while rows are still being fetched.
    QList<Riga> righe;
    while (q.next()) {
        Riga x;
        x.agente = q.testo(QStringLiteral("Codice Agente"));
        x.ragAgente = q.testo(QStringLiteral("RagAgente"));
        x.indirizzo = q.testo(QStringLiteral("Indirizzo"));
        x.localita = q.testo(QStringLiteral("Località"));
        x.provincia = q.testo(QStringLiteral("Provincia"));
        x.cap = q.testo(QStringLiteral("Cap"));
        x.cliente = q.testo(QStringLiteral("Codice Cliente"));
        x.ragCliente = q.testo(QStringLiteral("RagCliente"));
        x.numero = q.intero(QStringLiteral("Numero Provvigione"));
        x.riga = q.intero(QStringLiteral("Numero Riga"));
        x.scadenza = q.valore(QStringLiteral("Data Scadenza"));
        x.tipoPagamento = q.testo(QStringLiteral("Tipo di Pagamento"));
        x.effetto = q.intero(QStringLiteral("Numero Effetto"));
        x.tipoDoc = q.testo(QStringLiteral("Tipo documento"));
        x.numeroDoc = q.intero(QStringLiteral("Numero Doc"));
        x.serie = q.testo(QStringLiteral("Serie Doc"));
        x.dataDoc = q.valore(QStringLiteral("Data Documento"));
        // Credit notes count against the agent.
        const bool nota = x.tipoDoc == QLatin1String("N");
        // The sign is turned once, here, and then holds for the detail row, the agent's totals and
        // the accrued amounts. A document of type N with taxable 100 and commission 5 is carried
        // as -100 and -5.
        x.imponibile = nota ? -q.valuta(QStringLiteral("Imponibile")) : q.valuta(QStringLiteral("Imponibile"));
        x.provvigione = nota ? -q.valuta(QStringLiteral("Provvigione")) : q.valuta(QStringLiteral("Provvigione"));
        x.maturata = q.flag(QStringLiteral("Maturata"));
        righe << x;
    }

    // No increment here: the inner loop moves i past all the rows of one agent. With agents
    // 000001, 000001, 000002 the first pass takes i from 0 to 2 and the second from 2 to 3. It
    // always advances, since the code compared is that of row i itself.
    for (qsizetype i = 0; i < righe.size();) {
        const QString agente = righe.at(i).agente;
        if (avanzamento)
            avanzamento(QStringLiteral("Elaborazione provvigioni agente: ") + agente);
        Valuta totImponibile, totProvvigione;
        int scritte = 0;
        for (; i < righe.size() && righe.at(i).agente == agente; ++i) {
            const Riga &x = righe.at(i);
            if (definitiva) {
                // Marked only when still unsettled: a row another run settled meanwhile is
                // neither counted nor accrued twice.
                Query marca(m_db);
                // The condition on Stampata is repeated in the update because the row was read
                // earlier. The number of rows changed then tells whether this run is the one that
                // settled it.
                if (!marca.esegui(QStringLiteral("UPDATE \"Provvigioni Righe\" SET \"Stampata\" = 1 WHERE "
                                                 "\"Numero Provvigione\" = ? AND \"Numero Riga\" = ? AND "
                                                 "COALESCE(\"Stampata\", 0) = 0"),
                                  {x.numero, x.riga}))
                    return errore();
                // A row not marked here is left out of everything: no accrual, no detail row, no
                // share in the totals.
                if (marca.righeInteressate() != 1)
                    continue;
                Query agg(m_db);
                // Adds to the agent's running amounts, with COALESCE so that a Null starts from 0;
                // a credit note lowers them. For a code with no agent row the update touches
                // nothing, and the run goes on.
                if (!agg.esegui(QStringLiteral(
                                    "UPDATE \"Anagrafica Agenti\" SET \"Imponibile provvigioni\" = "
                                    "COALESCE(\"Imponibile provvigioni\", 0) + ?, \"Provvigioni maturate\" = "
                                    "COALESCE(\"Provvigioni maturate\", 0) + ? WHERE \"Codice Agente\" = ?"),
                                {QVariant::fromValue(x.imponibile), QVariant::fromValue(x.provvigione), agente}))
                    return errore();
            }
            Query ins(m_db);
            // The agent's and customer's names and addresses are copied in with the amounts, so
            // the print reads the work tables alone and shows the data as it stood at this run.
            // The 21 values follow the order of the column list.
            if (!ins.esegui(
                    QStringLiteral(
                        "INSERT INTO \"Elaborazione provvigioni agenti\" (\"ClientName\", \"Codice Agente\", "
                        "\"RagAgente\", \"Indirizzo\", \"Località\", \"Provincia\", \"Cap\", \"Codice Cliente\", "
                        "\"RagCliente\", \"Numero Provvigione\", \"Numero Riga\", \"Data Scadenza\", "
                        "\"Tipo di Pagamento\", \"Numero Effetto\", \"Tipo documento\", \"Numero Doc\", "
                        "\"Serie Doc\", \"Data Documento\", \"Imponibile\", \"Provvigione\", \"Maturata\") "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {postazione,
                     agente,
                     x.ragAgente,
                     x.indirizzo,
                     x.localita,
                     x.provincia,
                     x.cap,
                     x.cliente,
                     x.ragCliente,
                     x.numero,
                     x.riga,
                     x.scadenza,
                     x.tipoPagamento,
                     x.effetto,
                     x.tipoDoc,
                     x.numeroDoc,
                     x.serie,
                     x.dataDoc,
                     QVariant::fromValue(x.imponibile),
                     QVariant::fromValue(x.provvigione),
                     x.maturata ? 1 : 0}))
                return errore();
            // Totals grow only after the insert has succeeded, so they match the detail rows of
            // the same agent.
            totImponibile += x.imponibile;
            totProvvigione += x.provvigione;
            ++scritte;
        }
        // Possible only in the definitive run, when none of the agent's rows could be marked.
        // Without detail rows the agent gets no totals row and is not counted.
        if (scritte == 0)
            continue;
        m_righe += scritte;
        ++m_agenti;
        // The agent's rates; a code with no agent row has none, so its net is its commission.
        QString codiceIva;
        // Zero rates make every derived figure 0, which covers an agent code missing from the
        // registry.
        double a = 0, b = 0, r = 0, e = 0;
        Query ag(m_db);
        if (!ag.esegui(QStringLiteral(
                           "SELECT \"Codice IVA\", \"Aliquota\", \"Perc Ritenuta\", \"Perc Imponibile Ritenuta\", "
                           "\"Perc Enasarco\" FROM \"Anagrafica Agenti\" WHERE \"Codice Agente\" = ?"),
                       {agente}))
            return errore();
        if (ag.next()) {
            codiceIva = ag.testo(QStringLiteral("Codice IVA"));
            a = ag.numero(QStringLiteral("Aliquota"));
            b = ag.numero(QStringLiteral("Perc Imponibile Ritenuta"));
            r = ag.numero(QStringLiteral("Perc Ritenuta"));
            e = ag.numero(QStringLiteral("Perc Enasarco"));
        }
        const double p = totProvvigione.toDouble();
        // Worked out once on the agent's total, not row by row, so the Enasarco ceiling applies to
        // the whole statement. Two rows with contributions of 40 each under a ceiling of 60 give
        // 60, not 80.
        const Totali t = calcola(p, a, b, r, e, massimale);
        Query tot(m_db);
        // The rates used are stored beside the results, so the print does not go back to the
        // registry. In the values r comes before b, following the column list, whereas calcola
        // takes b before r.
        if (!tot.esegui(QStringLiteral(
                            "INSERT INTO \"Elaborazione provvigioni agenti totali\" (\"ClientName\", "
                            "\"Codice Agente\", \"TotaleImponibile\", \"TotaleProvvigione\", \"Codice IVA\", "
                            "\"Aliquota\", \"Perc Ritenuta\", \"Perc Imponibile Ritenuta\", \"Perc Enasarco\", "
                            "\"IvaProvvigione\", \"ImpRitenuta\", \"RitProvvigione\", \"EnaProvvigione\", "
                            "\"NettoProvvigione\", \"MassEnasarco\") "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {postazione,
                         agente,
                         QVariant::fromValue(totImponibile),
                         QVariant::fromValue(totProvvigione),
                         codiceIva,
                         a,
                         r,
                         b,
                         e,
                         t.iva,
                         t.impRitenuta,
                         t.ritenuta,
                         t.enasarco,
                         t.netto,
                         massimale}))
            return errore();
    }
    // Until this succeeds nothing is final, neither the work rows nor the marks and accruals of
    // the definitive run.
    if (!tr.commit())
        return errore();
    if (avanzamento)
        avanzamento(QString());
    return true;
}

// Each detail row carries the totals of its agent, so an agent with three rows shows the same
// TotaleProvvigione three times: it is to be printed once per agent, not summed. The join needs
// ClientName as well as the agent code, or one workstation's rows would pair with another's
// totals. Within an agent the rows run by customer, unlike the document order used while filling.
QString StampaProvvigioni::sqlStampa()
{
    return QStringLiteral(
        "SELECT e.\"Codice Agente\", e.\"RagAgente\", e.\"Indirizzo\", e.\"Cap\", e.\"Località\", e.\"Provincia\", "
        "e.\"Codice Cliente\", e.\"RagCliente\", e.\"Numero Provvigione\", e.\"Numero Riga\", e.\"Data Scadenza\", "
        "e.\"Tipo di Pagamento\", e.\"Numero Effetto\", e.\"Tipo documento\", e.\"Numero Doc\", e.\"Serie Doc\", "
        "e.\"Data Documento\", e.\"Imponibile\", e.\"Provvigione\", "
        "CASE WHEN COALESCE(e.\"Maturata\", 0) <> 0 THEN 'Si' ELSE 'No' END AS \"Maturata\", "
        "t.\"TotaleImponibile\", t.\"TotaleProvvigione\", t.\"Codice IVA\", t.\"Aliquota\", t.\"Perc Ritenuta\", "
        "t.\"Perc Imponibile Ritenuta\", t.\"Perc Enasarco\", t.\"IvaProvvigione\", t.\"ImpRitenuta\", "
        "t.\"RitProvvigione\", t.\"EnaProvvigione\", t.\"NettoProvvigione\" "
        "FROM \"Elaborazione provvigioni agenti\" e INNER JOIN \"Elaborazione provvigioni agenti totali\" t "
        "ON e.\"Codice Agente\" = t.\"Codice Agente\" AND e.\"ClientName\" = t.\"ClientName\" "
        "WHERE e.\"ClientName\" = ? "
        "ORDER BY e.\"Codice Agente\", e.\"Codice Cliente\", e.\"Numero Provvigione\", e.\"Numero Riga\"");
}

// Returns false at the first step that does not succeed. From the moment elabora returns true its
// transaction is committed, so a false from a later step does not undo the work rows or a
// settlement.
bool StampaProvvigioni::stampa(const QString &postazione,
                               const Selezione &s,
                               double massimale,
                               bool completa,
                               QObject *finestra,
                               const std::function<void(const QString &)> &avanzamento)
{
    clsVelograf v;
    v.setMostraReport(true);
    v.setTitoloReport(completa ? QStringLiteral("STAMPA PROVVIGIONI COMPLETA") : QStringLiteral("STAMPA PROVVIGIONI"));
    v.setNomeReport(
        Ambiente::cartellaProgramma()
        + (completa ? QStringLiteral("/Stampa provvigioni completa.xml") : QStringLiteral("/Stampa provvigioni.xml")));
    // Comes before elabora on purpose: a cancelled dialog must leave the ledger untouched, because
    // rows settled by a definitive run are not selected by the next one.
    if (v.SelectPrintDestination() == 0)
        return false;
    if (!elabora(postazione, s, massimale, avanzamento))
        return false;
    ReportStampa report(v);
    QString sql = sqlStampa();
    if (!report.ConnectReportToDB(m_db, sql))
        return false;
    // Supplies the single question mark of sqlStampa; it has to be the same workstation name that
    // elabora wrote into ClientName.
    report.ImpostaValori({postazione});
    // An unset bound is printed as empty text.
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    const bool definitiva = s.tipo == Tipo::Definitiva;
    report.SetTestoParametro(QStringLiteral("@daagente"), s.daAgente);
    report.SetTestoParametro(QStringLiteral("@adagente"), s.aAgente);
    report.SetTestoParametro(QStringLiteral("@daragagente"), GetRagioneSocialeAgente(m_db, s.daAgente).trimmed());
    report.SetTestoParametro(QStringLiteral("@aragagente"), GetRagioneSocialeAgente(m_db, s.aAgente).trimmed());
    report.SetTestoParametro(QStringLiteral("@dadatascadenza"), data(s.daScadenza));
    report.SetTestoParametro(QStringLiteral("@adatascadenza"), data(s.aScadenza));
    // Left blank in the definitive run, since elabora ignores the document dates there and the
    // header would otherwise show a limit that was not applied.
    report.SetTestoParametro(QStringLiteral("@dadatadocumento"), definitiva ? QString() : data(s.daDocumento));
    report.SetTestoParametro(QStringLiteral("@adatadocumento"), definitiva ? QString() : data(s.aDocumento));
    // Repeats the rule used in elabora, so that the header names the state really selected; the
    // two must change together. A definitive run asked for with Tutte prints Maturate.
    const Maturazione m = definitiva ? Maturazione::Maturate : s.maturazione;
    report.SetTestoParametro(QStringLiteral("@stato"),
                             m == Maturazione::Tutte      ? QStringLiteral("Tutte")
                             : m == Maturazione::Maturate ? QStringLiteral("Maturate")
                                                          : QStringLiteral("Non maturate"));
    const Sessione &se = Sessione::corrente();
    report.SetTestoParametro(QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso());
    // Monetary fields, in the detail and in the totals, follow the company's number of decimals.
    // The figures were stored unrounded, so it is this mask that decides how many decimals are
    // shown.
    const QString importi = MascheraDecimali(se.azienda.DecimaliImporti);
    for (const char *c : {"txtImponibile",
                          "txtProvvigione",
                          "txtTotaleImponibile",
                          "txtTotaleProvvigione",
                          "txtImpRitenuta",
                          "txtImponibileGen",
                          "txtProvvigioneGen",
                          "txtIvaProvvigione",
                          "txtRitProvvigione",
                          "txtEnaProvvigione",
                          "txtNettoProvvigione"})
        report.SetOutputFormatCampo(QString::fromUtf8(c), importi);
    // Percentages show two decimals whatever the company's setting for amounts.
    for (const char *c : {"txtAliquota", "txtPercRitenuta", "txtPercEnasarco", "txtPercImpRitenuta"})
        report.SetOutputFormatCampo(QString::fromUtf8(c), MascheraDecimali(2));
    return report.ShowReport(finestra);
}
