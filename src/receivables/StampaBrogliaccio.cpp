/*
 * Produces the journal of invoices or delivery notes in two ways from one selection. The report
 * path builds a single SQL statement, summary or detailed, and hands it with parameters and number
 * masks to StampaArchivio. The text path reads article rows and documents in two queries, lays
 * them out as pages of fixed-width lines in memory, and only then draws them. Both share the
 * filter builder, the charges expression and the rule that totals are converted by the rate, with
 * credit notes subtracted. In the filters, conditions and bound values are appended together and
 * must stay in the same order.
 */
#include "receivables/StampaBrogliaccio.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheTabelle.h"
#include "printing/StampaArchivio.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"

#include <QHash>

namespace StampaBrogliaccio {

namespace {

// As wide as the document line up to the end of its total: the columns before the total take 78
// characters and the total 14, which makes 92.
const QString Trattini = QString(92, QLatin1Char('-'));

// The name goes into the statement text through arg, so the double quotes belong to it; the values
// of the filters are bound instead.
QString tabella(bool fatture)
{
    return fatture ? QStringLiteral("\"Fatture\"") : QStringLiteral("\"Documenti di trasporto\"");
}

// The same selections as conditions on the header "t": dates from the first day's start to the
// end of the last; `dataNullaPrima` lets a document without date pass the upper bound, as the
// earliest date would.
void condizioni(const SelezioneBrogliaccio &s, bool clienti, bool dataNullaPrima, QStringList &c, QVariantList &v)
{
    if (s.daData.isValid()) {
        // A document without date fails this comparison in SQL, so giving a first day leaves it
        // out even when the upper bound would let it pass.
        c << QStringLiteral("(t.\"data\" >= ?)");
        v << QDateTime(s.daData, QTime(0, 0));
    }
    if (s.aData.isValid()) {
        c << (dataNullaPrima ? QStringLiteral("(t.\"data\" < ? OR t.\"data\" IS NULL)")
                             : QStringLiteral("(t.\"data\" < ?)"));
        // The bound is the start of the following day, excluded, so times within the last day
        // still count: with 31 March as the end, a document of 31 March 17:30 passes and one of 1
        // April 00:00 does not.
        v << QDateTime(s.aData.addDays(1), QTime(0, 0));
    }
    if (!s.causale.isEmpty()) {
        c << QStringLiteral("(t.\"Causale Magazzino\" = ?)");
        v << s.causale;
    }
    if (!s.serie.isEmpty()) {
        c << QStringLiteral("(t.\"Serie\" = ?)");
        v << s.serie;
    }
    if (!s.daNumero.isEmpty()) {
        c << QStringLiteral("(t.\"Numero\" >= ?)");
        // Bound as an integer, so the comparison is numeric and 9 comes before 10. toLongLong
        // gives 0 for text that does not parse.
        v << s.daNumero.toLongLong();
    }
    if (!s.aNumero.isEmpty()) {
        c << QStringLiteral("(t.\"Numero\" <= ?)");
        v << s.aNumero.toLongLong();
    }
    if (!s.agente.isEmpty()) {
        c << QStringLiteral("(t.\"Cod agente\" = ?)");
        v << s.agente;
    }
    // istruzione asks for the customer range, pagineTesto does not.
    if (clienti)
        CondizioneIntervallo(QStringLiteral("t.\"Codice Cliente\""), s.daCliente, s.aCliente, c, v);
}

// Gives an empty string without conditions, so the result can be appended to a statement as it is.
// The outer parentheses keep the conditions together as one group.
QString dove(const QStringList &c)
{
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE (") + c.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// Serves the report statements only; pagineTesto has its own order, with the number ahead of the
// series. Both variants end with the document number, so istruzione can append the row number as
// the last key.
QString ordine(const SelezioneBrogliaccio &s)
{
    return s.perCliente
               ? QStringLiteral(" ORDER BY t.\"Tipo cli/for\", t.\"Codice Cliente\", t.\"Serie\", t.\"Numero\"")
               : QStringLiteral(" ORDER BY t.\"Serie\", t.\"Numero\"");
}

// Each charge has its own COALESCE because one NULL would make the whole sum NULL: 10, NULL, 5 and
// 0 give 15. The outer parentheses are needed, as the callers put a sign in front and a division
// behind.
const QString Spese = QStringLiteral("(COALESCE(t.\"Spese di trasporto\", 0) + COALESCE(t.\"Spese di incasso\", 0) + "
                                     "COALESCE(t.\"Spese accessorie\", 0) + COALESCE(t.\"Spese varie\", 0))");
// Amounts are multiplied by this to take credit notes off; a document whose type is NULL falls to
// the ELSE and counts as positive.
const QString SegnoNota = QStringLiteral("(CASE WHEN t.\"Tipo documento\" = 'NOTA CREDITO' THEN -1 ELSE 1 END)");
// The grand totals are in euro: a foreign-currency document's amounts divided by its rate.
const QString Cambio = QStringLiteral("(CASE WHEN COALESCE(t.\"Cambio\", 0) = 0 THEN 1.0 ELSE t.\"Cambio\" END)");

// Builds the SQL expression for the state, with longer wording in the detailed report. For
// invoices a NULL flag counts as 0, not posted.
QString stato(bool fatture, bool analitica)
{
    if (fatture)
        return analitica
                   ? QStringLiteral("(CASE WHEN COALESCE(t.\"Elaborata\", 0) = 0 THEN 'FATTURA NON CONTABILIZZATA' "
                                    "ELSE 'FATTURA CONTABILIZZATA' END)")
                   : QStringLiteral("(CASE WHEN COALESCE(t.\"Elaborata\", 0) = 0 THEN 'FATT. NON CONTAB.' ELSE "
                                    "'FATT. CONTAB.' END)");
    // These CASEs have no ELSE, so a delivery note whose value is NULL or outside 0 to 3 gets a
    // NULL state.
    return analitica
               ? QStringLiteral("(CASE t.\"Emessa fattura\" WHEN 0 THEN 'DDT non fatturato' WHEN 1 THEN 'DDT "
                                "fatturato' WHEN 2 THEN 'DDT da non fatturare' WHEN 3 THEN 'DDT cons.fattur.prova' "
                                "END)")
               : QStringLiteral("(CASE t.\"Emessa fattura\" WHEN 0 THEN 'DDT NON FATT.' WHEN 1 THEN 'DDT FATTUR.' "
                                "WHEN 2 THEN 'DDT DA NON FATT.' WHEN 3 THEN 'DDT FATT.PROVA' END)");
}

// Cuts as well as pads, so a long text cannot shift the columns after it. Unlike destra, it loses
// what does not fit.
QString colonna(const QString &testo, int larghezza)
{
    return testo.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

// Pads on the left but does not cut: a number longer than the width is printed whole and pushes
// the rest of the line to the right. At width 6, a text of 7 characters moves what follows by one
// column.
QString destra(const QString &testo, int larghezza)
{
    return testo.rightJustified(larghezza, QLatin1Char(' '));
}

QString importo(double valore, const QString &valuta, bool prezzo = false)
{
    return FormattaImporto(Valuta::daDouble(valore), valuta, prezzo);
}

// An article row as the text listing prints it. The currency is the row's own code, and it decides
// how the price is formatted, separately from the currency of the document line.
struct Riga
{
    QString articolo, descrizione, unita, valuta, iva;
    double quantita = 0, prezzo = 0, sconto1 = 0, sconto2 = 0, provvigione = 0;
};

// Code and description share the first 35 characters, so a long code shortens the description: a
// code of 15 leaves 19 after the blank. The widths follow the third line of intestazioneTesto and
// have to change together with it.
QString lineaRiga(const Riga &r)
{
    return colonna(r.articolo + QLatin1Char(' ') + r.descrizione, 35) + QLatin1Char(' ') + colonna(r.unita, 2)
           + QLatin1Char(' ') + destra(TestoNumero(r.quantita), 14) + QLatin1Char(' ')
           + destra(importo(r.prezzo, r.valuta, true), 14) + QLatin1Char(' ') + destra(TestoNumero(r.sconto1), 6)
           + QLatin1Char(' ') + destra(TestoNumero(r.sconto2), 6) + QLatin1Char(' ') + colonna(r.iva, 3)
           + QLatin1Char(' ') + colonna(TestoNumero(r.provvigione), 6);
}

// Pages of at most RighePaginaTesto counted lines; a line that would be one more closes the page
// with the dashes and the installation's line, which are not counted.
class Impaginatore
{
public:
    // Opens the first page at once, so aggiungi can rely on last() and even a listing without
    // documents has a page. The list belongs to the caller and must outlive this object.
    explicit Impaginatore(QList<PaginaTesto> &pagine)
        : m_pagine(pagine)
    {
        m_pagine.append(PaginaTesto());
    }
    void aggiungi(const QString &testo, bool grassetto = false)
    {
        // Tested before the line is added, so the closing lines appear only where another page
        // follows and the last page ends without them. A full page therefore holds
        // RighePaginaTesto lines plus these two. Documents are not kept together: their rows may
        // continue on the next page.
        if (m_contate == RighePaginaTesto) {
            const Sessione &s = Sessione::corrente();
            m_pagine.last().append(RigaTesto{Trattini, false});
            m_pagine.last().append(RigaTesto{QStringLiteral("ELABORATA PRESSO: ")
                                                 + colonna(s.RagioneSocialeInstallazione, 40) + QStringLiteral(" P.I.")
                                                 + colonna(s.PartitaIvaInstallazione, 11)
                                                 + QStringLiteral("   Segue ---> "),
                                             true});
            m_pagine.append(PaginaTesto());
            m_contate = 0;
        }
        m_pagine.last().append(RigaTesto{testo, grassetto});
        ++m_contate;
    }

private:
    QList<PaginaTesto> &m_pagine;
    int m_contate = 0;
};

} // namespace

QString titolo(bool fatture)
{
    return fatture ? QStringLiteral("Stampa brogliaccio Fatture/Note Credito")
                   : QStringLiteral("Stampa brogliaccio D.d.T.");
}

QString titoloReport(bool fatture, bool analitica)
{
    return QStringLiteral("STAMPA BROGLIACCIO ")
           + (fatture ? QStringLiteral("FATTURE") : QStringLiteral("DOCUMENTI DI TRASPORTO"))
           + (analitica ? QString() : QStringLiteral(" SINTETICA"));
}

QString layout(bool analitica)
{
    return analitica ? QStringLiteral("Stampa brogliaccio.xml") : QStringLiteral("Stampa brogliaccio sintetico.xml");
}

// Assembles the statement in pieces: the document columns, then the article columns and grand
// totals when detailed or just the totals when not, then joins, filters and order. The summary
// gives one row per document, the detailed form one per article row with the document's columns
// repeated.
IstruzioneReport istruzione(const SelezioneBrogliaccio &s, bool analitica)
{
    IstruzioneReport r;
    // Only the invoice summary signs the document's own amounts: a credit note of 100 shows as
    // -100 there. The detailed form keeps the stored amounts in these columns and applies the sign
    // in the ones for the grand totals.
    const QString segno = s.fatture && !analitica ? SegnoNota + QStringLiteral(" * ") : QString();
    QString sql = QStringLiteral(
                      "SELECT t.\"Tipo documento\", t.\"Tipo cli/for\", t.\"Codice Cliente\", "
                      "t.\"Ragione Sociale\", t.\"Causale Magazzino\", c.\"Descrizione Causale\", t.\"Numero\", "
                      "t.\"Serie\", t.\"data\" AS \"Data\", t.\"Cod agente\", a.\"Ragione Sociale\" AS "
                      "\"RagAgente\", %1%2 AS \"Spese\", %1COALESCE(t.\"Totale Imponibile\", 0) AS "
                      "\"TotaleImponibile\", %1COALESCE(t.\"Totale Documento\", 0) AS \"TotaleDocumento\", "
                      "%3 AS \"Stato\"")
                      .arg(segno, Spese, stato(s.fatture, analitica));
    // A template for the alias, filled with p in the subquery and with m in the outer filter.
    // COALESCE keeps rows without an article code, which a plain comparison with NULL would drop.
    const QString commenti = QStringLiteral("COALESCE(%1.\"Codice Articolo\", '') <> '-D'");
    if (analitica) {
        // Each document's amounts go to the grand totals once, from its first printed row, a
        // credit note's taken off.
        const QString prima = QStringLiteral(
                                  "(m.\"Numero Riga\" = (SELECT MIN(p.\"Numero Riga\") FROM \"Movimenti Magazzino\" p "
                                  "WHERE p.\"Numero Movimento\" = m.\"Numero Movimento\"%1))")
                                  .arg(s.commenti ? QString()
                                                  : QStringLiteral(" AND ") + commenti.arg(QLatin1Char('p')));
        // The four-argument arg replaces its markers in one pass, so the %1 given as the third
        // value survives and is filled later with each amount; chained calls would overwrite it. A
        // document of 100 at rate 2 with three rows yields 50, 0 and 0. With comment rows hidden,
        // the minimum skips them too: if row 0 is a comment, row 1 carries the amount, which would
        // otherwise be missing from the totals.
        const QString unaVolta = QStringLiteral("(CASE WHEN %1 THEN %2 * %3 / %4 ELSE 0 END)")
                                     .arg(prima,
                                          s.fatture ? SegnoNota : QStringLiteral("1"),
                                          QStringLiteral("%1"),
                                          Cambio);
        // The row number is printed one higher than stored, so a stored 0 shows as 1.
        sql += QStringLiteral(
                   ", m.\"Numero Riga\" + 1 AS \"Riga\", m.\"Codice Articolo\", m.\"Descrizione Articolo\", "
                   "m.\"Descrizione Articolo 2\", m.\"Unita Misura\", m.\"Quantità\", m.\"Prezzo Unitario\" AS "
                   "\"PrezzoUnitario\", m.\"1°sconto\", m.\"2°sconto\", m.\"Codice IVA\" AS \"Codice Iva\", "
                   "m.\"IMPORTO\" AS \"Importo\", m.\"Perc Provvigioni\", m.\"Lotto\", m.\"Contropartita\", ")
               + unaVolta.arg(Spese) + QStringLiteral(" AS \"SpeseGen\", ")
               + unaVolta.arg(QStringLiteral("COALESCE(t.\"Totale Imponibile\", 0)"))
               + QStringLiteral(" AS \"ImponibileGen\", ")
               + unaVolta.arg(QStringLiteral("COALESCE(t.\"Totale Documento\", 0)"))
               + QStringLiteral(" AS \"TotaleGen\"");
    } else {
        // Each row is a whole document here, so no test for the first row is needed. The inner %1
        // is again left open for the amount. An invoice credit note of 200 at rate 2 gives -100;
        // for delivery notes the sign is empty.
        const QString totale = QStringLiteral("%1%2 / %3").arg(segno, QStringLiteral("%1"), Cambio);
        sql += QStringLiteral(", ") + totale.arg(Spese) + QStringLiteral(" AS \"SpeseGen\", ")
               + totale.arg(QStringLiteral("COALESCE(t.\"Totale Imponibile\", 0)"))
               + QStringLiteral(" AS \"ImponibileGen\", ")
               + totale.arg(QStringLiteral("COALESCE(t.\"Totale Documento\", 0)"))
               + QStringLiteral(" AS \"TotaleGen\"");
    }
    sql += QStringLiteral(" FROM %1 t ").arg(tabella(s.fatture));
    // An inner join, so a document without article rows is absent from the detailed report though
    // it appears in the summary.
    if (analitica)
        sql += QStringLiteral(
            "INNER JOIN \"Movimenti Magazzino\" m ON t.\"Numero Movimento\" = m.\"Numero Movimento\" ");
    // Left joins, so a document stays in the list when its cause or agent is empty or not in the
    // tables.
    sql += QStringLiteral("LEFT JOIN \"Causali di Magazzino\" c ON t.\"Causale Magazzino\" = c.\"Codice Causale\" "
                          "LEFT JOIN \"Anagrafica Agenti\" a ON t.\"Cod agente\" = a.\"Codice Agente\"");
    QStringList c;
    // The text ahead of WHERE has no placeholders, so the values collected here match the question
    // marks in order. The condition on comment rows adds no value and can follow without
    // disturbing them.
    condizioni(s, true, false, c, r.valori);
    if (analitica && !s.commenti)
        c << QLatin1Char('(') + commenti.arg(QLatin1Char('m')) + QLatin1Char(')');
    // The row number is appended after this as the last sort key, so the rows of a document come
    // out in sequence.
    sql += dove(c) + ordine(s);
    if (analitica)
        sql += QStringLiteral(", m.\"Numero Riga\"");
    r.sql = sql;
    return r;
}

namespace {

// Common to both reports: the same flag chooses title, layout, statement and masks, so they cannot
// get out of step. Dates that are not set are passed as empty texts.
bool stampaReport(DatabaseAzienda &db, const SelezioneBrogliaccio &s, bool analitica, QObject *finestra)
{
    const Sessione &se = Sessione::corrente();
    const auto testoData = [](const QDate &d) { return d.isValid() ? TestoData(d) : QString(); };
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@daclifor"), s.daCliente},
        {QStringLiteral("@aclifor"), s.aCliente},
        {QStringLiteral("@daragclifor"), QString()},
        {QStringLiteral("@aragclifor"), QString()},
        {QStringLiteral("@dadata"), testoData(s.daData)},
        {QStringLiteral("@adata"), testoData(s.aData)},
        {QStringLiteral("@danumero"), s.daNumero},
        {QStringLiteral("@anumero"), s.aNumero},
        {QStringLiteral("@serie"), s.serie},
        {QStringLiteral("@causale"), s.causale},
        {QStringLiteral("@descausale"), s.descrizioneCausale},
        {QStringLiteral("@agente"), s.agente},
        {QStringLiteral("@ragagente"), s.ragioneAgente},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: "))},
    };
    const QString importi = MascheraDecimali(se.azienda.DecimaliImporti);
    StampaArchivio::Testi formati;
    for (const char *campo :
         {"txtSpese", "txtImponibile", "txtTotaleDoc", "txtSpeseGen", "txtTotaleImpGen", "txtTotaleDocGen"})
        formati.append({QString::fromLatin1(campo), importi});
    // Only the detailed statement reads article rows, so their masks are added just for it.
    // Quantities and prices follow the company's settings; discounts and commission have two
    // decimals whatever those say.
    if (analitica) {
        formati.append({QStringLiteral("txtQuantità"), MascheraDecimali(se.azienda.DecimaliQuantita)});
        formati.append({QStringLiteral("txtPrezzo"), MascheraDecimali(se.azienda.DecimaliPrezziValutaConto)});
        for (const char *campo : {"txtSconto1", "txtSconto2", "txtPercProvv"})
            formati.append({QString::fromLatin1(campo), MascheraDecimali(2)});
    }
    return StampaArchivio::stampa(db,
                                  titoloReport(s.fatture, analitica),
                                  layout(analitica),
                                  istruzione(s, analitica),
                                  parametri,
                                  finestra,
                                  formati);
}

} // namespace

bool StampaReportBrogliaccioSintetico(DatabaseAzienda &db, const SelezioneBrogliaccio &s, QObject *finestra)
{
    return stampaReport(db, s, false, finestra);
}

bool StampaReportBrogliaccioAnalitico(DatabaseAzienda &db, const SelezioneBrogliaccio &s, QObject *finestra)
{
    return stampaReport(db, s, true, finestra);
}

// Returns exactly three lines, which intestazione takes by position: the filters, the columns of
// the document line and those of the article line. A limit left empty is shown as a word such as
// Inizio or Ultimo.
QStringList intestazioneTesto(const SelezioneBrogliaccio &s)
{
    const auto o = [](const QString &t, const char *altrimenti) {
        return t.isEmpty() ? QString::fromUtf8(altrimenti) : t;
    };
    const auto d = [](const QDate &t) { return t.isValid() ? TestoData(t) : QString(); };
    return {QStringLiteral("Da Data:") + o(d(s.daData), "Inizio") + QStringLiteral("  A Data:")
                + o(d(s.aData), "Ultima") + QStringLiteral("  Da num. doc.:") + o(s.daNumero, "Primo")
                + QStringLiteral("  A num.doc.:") + o(s.aNumero, "Ultimo") + QStringLiteral("  Serie:") + s.serie,
            QStringLiteral(
                "Cod.   Ragione sociale       Cau. Num.Doc  Data Doc. Agente Val.        Spese         Totale"),
            QStringLiteral(
                "Articolo                            UM       Quantità         Prezzo   Sc.1   Sc.2 Iva %Prov")};
}

QString dataEPagina(const QDate &oggi, int pagina)
{
    return QStringLiteral("Data: ") + TestoData(oggi) + QStringLiteral("  Pag. ") + destra(QString::number(pagina), 4);
}

// Builds the whole listing before anything is drawn. The result is nullopt when a query fails, and
// archivioVuoto is set when the table holds no document at all. A selection that matches nothing
// is neither: it gives one page with the totals at zero.
std::optional<Testo> pagineTesto(DatabaseAzienda &db,
                                 const SelezioneBrogliaccio &s,
                                 const std::function<void(const QString &)> &stato)
{
    Testo risultato;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM %1) THEN 1 ELSE 0 END").arg(tabella(s.fatture)),
                  {})
        || !q.next()) {
        qWarning().noquote() << "journal:" << db.ultimoErrore().descrizione;
        return std::nullopt;
    }
    if (q.valore(0).toInt() == 0) {
        risultato.archivioVuoto = true;
        return risultato;
    }

    QStringList c;
    QVariantList v;
    condizioni(s, false, true, c, v);
    // Every row of each document in row order, whatever gaps its numbers have.
    QVariantList valoriRighe{s.fatture ? QStringLiteral("F") : QStringLiteral("D")};
    // The document type's placeholder stands ahead of the filters in the WHERE clause, so its
    // letter must be first in the list.
    valoriRighe += v;
    if (!q.esegui(QStringLiteral("SELECT t.\"Numero\", t.\"Serie\", m.\"Codice Articolo\", m.\"Descrizione Articolo\", "
                                 "m.\"Unita Misura\", m.\"Quantità\", m.\"Prezzo Unitario\", m.\"Codice Valuta\", "
                                 "m.\"1°sconto\", m.\"2°sconto\", m.\"Codice IVA\", m.\"Perc Provvigioni\" FROM "
                                 "\"Movimenti Magazzino\" m INNER JOIN %1 t ON m.\"Numero\" = t.\"Numero\" AND "
                                 "m.\"Serie\" = t.\"Serie\" WHERE m.\"Tipo documento\" = ?%2 ORDER BY m.\"Numero\", "
                                 "m.\"Serie\", m.\"Numero Riga\"")
                      .arg(tabella(s.fatture),
                           c.isEmpty() ? QString() : QStringLiteral(" AND ") + c.join(QStringLiteral(" AND "))),
                  valoriRighe)) {
        qWarning().noquote() << "journal:" << db.ultimoErrore().descrizione;
        return std::nullopt;
    }
    // The article rows are collected by number and series, which spares a query for each document.
    // They arrive sorted by row number and are appended in that order, so each list is already in
    // sequence.
    QHash<QPair<qint64, QString>, QList<Riga>> righe;
    while (q.next()) {
        Riga r;
        r.articolo = q.testo(QStringLiteral("Codice Articolo"));
        r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        r.unita = q.testo(QStringLiteral("Unita Misura"));
        r.quantita = q.numero(QStringLiteral("Quantità"));
        r.prezzo = q.numero(QStringLiteral("Prezzo Unitario"));
        r.valuta = q.testo(QStringLiteral("Codice Valuta"));
        r.sconto1 = q.numero(QStringLiteral("1°sconto"));
        r.sconto2 = q.numero(QStringLiteral("2°sconto"));
        r.iva = q.testo(QStringLiteral("Codice IVA"));
        r.provvigione = q.numero(QStringLiteral("Perc Provvigioni"));
        righe[{q.intero(QStringLiteral("Numero")), q.testo(QStringLiteral("Serie"))}].append(r);
    }

    // Runs on the same query object, which is why the article rows were moved to the hash first.
    // It reuses the same conditions and values, so both queries select the same documents.
    if (!q.esegui(QStringLiteral(
                      "SELECT t.\"Numero\", t.\"Serie\", t.\"data\", t.\"Codice Cliente\", t.\"Ragione Sociale\", "
                      "t.\"Causale Magazzino\", t.\"Cod agente\", t.\"Codice Valuta\", t.\"Cambio\", "
                      "t.\"Tipo documento\", t.\"Emessa fattura\", %1 AS \"Spese\", t.\"Totale Documento\" "
                      "FROM %2 t")
                          .arg(Spese, tabella(s.fatture))
                      + dove(c)
                      + (s.perCliente ? QStringLiteral(" ORDER BY t.\"Codice Cliente\", t.\"Numero\", t.\"Serie\"")
                                      : QStringLiteral(" ORDER BY t.\"Numero\", t.\"Serie\"")),
                  v)) {
        qWarning().noquote() << "journal:" << db.ultimoErrore().descrizione;
        return std::nullopt;
    }
    const Sessione &se = Sessione::corrente();
    QHash<QString, QString> simboli;
    // Looks up each currency's symbol once and keeps it for the following documents. A blank code
    // takes the symbol of the account currency without a lookup.
    const auto simbolo = [&](const QString &valuta) {
        if (valuta.trimmed().isEmpty())
            return se.azienda.SimboloValutaConto;
        auto it = simboli.find(valuta);
        if (it == simboli.end())
            it = simboli.insert(valuta, GetSimboloValuta(db, valuta));
        return *it;
    };
    Impaginatore pagine(risultato.pagine);
    double totaleSpese = 0, totaleDocumenti = 0;
    while (q.next()) {
        const qint64 numero = q.intero(QStringLiteral("Numero"));
        const QString serie = q.testo(QStringLiteral("Serie"));
        if (stato)
            stato(QStringLiteral(" Stampa dati documento n. ") + QString::number(numero) + QLatin1Char(' ') + serie);
        const QString valuta = q.testo(QStringLiteral("Codice Valuta"));
        const double spese = q.numero(QStringLiteral("Spese"));
        const double totale = q.numero(QStringLiteral("Totale Documento"));
        // A rate of 0 counts as 1, as in the Cambio expression of the reports, so the division
        // below always has a divisor.
        const double cambio = q.numero(QStringLiteral("Cambio")) == 0 ? 1 : q.numero(QStringLiteral("Cambio"));
        const double segno = q.testo(QStringLiteral("Tipo documento")) == QLatin1String("NOTA CREDITO") ? -1 : 1;
        // Only the totals are signed and converted: a credit note of 500 at rate 2 takes 250 off.
        // The document's line below prints the stored amounts in its own currency.
        totaleSpese += segno * spese / cambio;
        totaleDocumenti += segno * totale / cambio;
        const QDateTime data = q.data(QStringLiteral("data"));
        // Marks delivery notes already invoiced with a star at the end of the line; invoices never
        // get it.
        const bool fatturato = !s.fatture && q.intero(QStringLiteral("Emessa fattura")) == 1;
        // Number and series share seven characters with no blank before the date, so 12345/A fills
        // the column and anything longer is cut.
        pagine.aggiungi(colonna(q.testo(QStringLiteral("Codice Cliente")), 6) + QLatin1Char(' ')
                            + colonna(q.testo(QStringLiteral("Ragione Sociale")), 23) + QLatin1Char(' ')
                            + colonna(q.testo(QStringLiteral("Causale Magazzino")), 3) + QLatin1Char(' ')
                            + colonna(QString::number(numero) + (serie.isEmpty() ? QString() : QLatin1Char('/') + serie),
                                      7)
                            + colonna(data.isValid() ? TestoData(data.date()) : QString(), 10) + QLatin1Char(' ')
                            + colonna(q.testo(QStringLiteral("Cod agente")), 6) + QLatin1Char(' ')
                            + colonna(simbolo(valuta), 5) + QLatin1Char(' ') + destra(importo(spese, valuta), 11)
                            + QLatin1Char(' ') + destra(importo(totale, valuta), 14) + QLatin1Char(' ')
                            + (fatturato ? QLatin1Char('*') : QLatin1Char(' ')),
                        true);
        // value gives an empty list for a document without rows, which then prints as its own line
        // and the dashes.
        for (const Riga &r : righe.value({numero, serie}))
            pagine.aggiungi(lineaRiga(r));
        pagine.aggiungi(Trattini);
    }
    // The blank line, the dashes and the totals go through the paginator too, so they count as
    // lines and may fall on a new page.
    pagine.aggiungi(QString());
    pagine.aggiungi(Trattini);
    // The sums use the widths 11 and 14 of the document line and are formatted without a currency
    // code, as they are no longer in the currency of one document.
    pagine.aggiungi(QStringLiteral("                                       TOTALI DOCUMENTI: ")
                        + colonna(se.azienda.SimboloValutaConto, 5) + QStringLiteral("    ")
                        + destra(importo(totaleSpese, {}), 11) + QLatin1Char(' ')
                        + destra(importo(totaleDocumenti, {}), 14),
                    true);
    return risultato;
}

namespace {

// Needs the three lines of intestazioneTesto and has to run after NewPage, since it prints
// v.page(). It leaves the font at size 10 for the body, which sets only bold and X.
void intestazione(clsVelograf &v, const SelezioneBrogliaccio &s, const QStringList &righe)
{
    RiquadroStampante(v, 196, 5, 11, 4);
    RiquadroStampante(v, 196, 11, 17, 2);
    RiquadroStampante(v, 196, 17, 27, 2);
    v.setFontName(QStringLiteral("Courier New"));
    v.setFontSize(13);
    v.setFontBold(true);
    v.setCurrentX(1);
    v.setCurrentY(5.5);
    v.DrawText(titolo(s.fatture));
    v.setFontSize(10);
    v.setCurrentX(136);
    v.setCurrentY(6);
    v.DrawText(dataEPagina(QDate::currentDate(), v.page()));
    v.setFontBold(false);
    v.setCurrentX(1);
    v.setCurrentY(12);
    v.DrawText(righe.at(0));
    v.setCurrentX(0);
    v.setCurrentY(19);
    v.DrawText(righe.at(1));
    v.setCurrentX(0);
    v.DrawText(righe.at(2));
    v.setCurrentX(0);
    // Drawn without text after the column headings; the body begins wherever this leaves the
    // vertical position.
    v.DrawText();
}

} // namespace

// Asks for the destination first, so a cancel costs no query, then builds all pages and draws
// them. The result is that of EndDoc once the drawing is done, and false on each earlier exit.
bool StampaBrogliaccioTesto(DatabaseAzienda &db,
                            const SelezioneBrogliaccio &s,
                            QObject *finestra,
                            const std::function<void(const QString &)> &stato)
{
    clsVelograf v;
    if (v.SelectPrintDestination() == 0)
        return false;
    if (!VerificaAreaStampa(v, 29.66, 20.96))
        return false;
    avvisi().cursoreAttesa(true);
    const std::optional<Testo> testo = pagineTesto(db, s, stato);
    // The missing result is tested first because archivioVuoto can be read only when there is one.
    // The wait cursor is taken off before the message, as this exit does not reach the call at the
    // end.
    if (!testo || testo->archivioVuoto) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(testo ? QStringLiteral("Archivio vuoto.") : QStringLiteral("Errore non gestito."),
                     titolo(s.fatture));
        return false;
    }
    InizializzaStampante(v);
    v.setOffsetX(5);
    v.setOffsetY(2);
    const QStringList righe = intestazioneTesto(s);
    for (int p = 0; p < testo->pagine.size(); ++p) {
        // A new page is started between pages, not before the first: three pages need two calls.
        // The closing lines are already in the page's own list, so nothing is added here.
        if (p > 0) {
            v.NewPage();
            ReimpostaPaginaStampante(v);
        }
        intestazione(v, s, righe);
        for (const RigaTesto &r : testo->pagine.at(p)) {
            // Set for each line, because bold document lines alternate with plain article rows and
            // the setting would otherwise carry over.
            v.setFontBold(r.grassetto);
            v.setCurrentX(0);
            v.DrawText(r.testo);
        }
    }
    // The progress callback is optional, so it is tested before each use, here as in pagineTesto.
    if (stato)
        stato(QStringLiteral("Elaborazione completata - stampa in corso"));
    avvisi().cursoreAttesa(false);
    return v.EndDoc(finestra);
}

} // namespace StampaBrogliaccio
