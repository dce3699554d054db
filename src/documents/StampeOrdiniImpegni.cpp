/*
 * Builds the SQL, titles, number masks and heading parameters for three prints of supplier orders
 * or customer commitments, then hands them to the archive printer. A selection becomes one
 * FROM/WHERE text plus a list of bound values, shared by the three queries, which differ in
 * columns, grouping and sort order. Markers and values are paired by position, so each condition
 * with a question mark must append its value at the same step. The document type "I" picks
 * commitments; any other value means supplier orders.
 */
#include "documents/StampeOrdiniImpegni.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "printing/StampaArchivio.h"

#include <QStringList>

namespace StampeOrdiniImpegni {

namespace {

// An invalid date is an open end: two valid dates give an inclusive BETWEEN, one gives a single
// comparison, none adds nothing. The column name is spliced into the text as it stands, while the
// dates travel as bound values.
void intervalloDate(
    const QString &colonna, const QDate &da, const QDate &a, QStringList &condizioni, QVariantList &valori)
{
    if (da.isValid() && a.isValid()) {
        condizioni << QStringLiteral("(%1 BETWEEN ? AND ?)").arg(colonna);
        // Same order as the two markers just added, start before end.
        valori << da << a;
    } else if (da.isValid()) {
        condizioni << QStringLiteral("(%1 >= ?)").arg(colonna);
        valori << da;
    } else if (a.isValid()) {
        condizioni << QStringLiteral("(%1 <= ?)").arg(colonna);
        valori << a;
    }
}

} // namespace

// The caller's query must alias the header table as h and the movement rows as m. Conditions and
// values are appended to what the lists already hold, so this can be combined with other filters
// as long as both lists grow together.
void condizioniDateEvasione(const QDate &daDataOrdine,
                            const QDate &aDataOrdine,
                            const QDate &daDataEvasione,
                            const QDate &aDataEvasione,
                            const QString &statoEvasione,
                            QStringList &condizioni,
                            QVariantList &valori)
{
    intervalloDate(QStringLiteral("h.\"Data\""), daDataOrdine, aDataOrdine, condizioni, valori);
    intervalloDate(QStringLiteral("m.\"Data Evasione\""), daDataEvasione, aDataEvasione, condizioni, valori);
    // The two states overlap. A row of 10 with 4 fulfilled passes "E" because 4 > 0 and also "I"
    // because 10 - 4 = 6 > 0. With 12 fulfilled the residue is -2, so only "E" keeps it. Any other
    // code leaves the rows unfiltered.
    if (statoEvasione == QStringLiteral("E"))
        condizioni << QStringLiteral("(m.\"Quantità Evasa\" > 0)");
    else if (statoEvasione == QStringLiteral("I"))
        condizioni << QStringLiteral("((m.\"Quantità\" - m.\"Quantità Evasa\") > 0)");
}

namespace {

// A table name cannot be a bound value, so it is chosen here between two fixed texts.
QString testate(const SelezioneOrdiniCliFor &s)
{
    return s.tipoDocumento == QStringLiteral("I") ? QStringLiteral("Impegni da Clienti")
                                                  : QStringLiteral("Ordini a Fornitori");
}

// FROM and WHERE, common to the three prints.
QString origine(const SelezioneOrdiniCliFor &s, QVariantList &valori)
{
    // This list is never empty when joined, because the article condition below is added
    // unconditionally; the WHERE parentheses therefore always have content, even for a selection
    // with no filters.
    QStringList c;
    condizioniDateEvasione(s.daDataOrdine, s.aDataOrdine, s.daDataEvasione, s.aDataEvasione, s.statoEvasione, c, valori);
    CondizioneIntervallo(QStringLiteral("h.\"Codice Cliente\""), s.daCliFor, s.aCliFor, c, valori);
    // Drops the rows coded '-D'. In SQL a NULL code fails this comparison too, so rows without an
    // article code are left out as well.
    c << QStringLiteral("(m.\"Codice Articolo\" <> '-D')");
    if (!s.numeroDocControparte.isEmpty()) {
        c << QStringLiteral("(h.\"Numero doc controp\" = ?)");
        valori << s.numeroDocControparte;
    }
    // The inner join leaves out documents with no movement rows, while the left join keeps rows
    // whose article is missing from the registry.
    return QStringLiteral("FROM \"%1\" h INNER JOIN \"Movimenti Magazzino\" m ON m.\"Numero Movimento\" = "
                          "h.\"Numero Movimento\" LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = "
                          "m.\"Codice Articolo\" WHERE (%2)")
        .arg(testate(s), c.join(QStringLiteral(" AND ")));
}

// The value of `quantita` net of the row's two discounts and of the three document discounts
// read from `documento` (the movement row repeats them; the portfolio takes the header's).
QString netto(const QString &quantita, const QString &documento)
{
    // The parentheses around the quantity matter when a subtraction is passed in. With 10 ordered,
    // 4 fulfilled, price 5 and one discount of 10%, the result is 6 * 5 * 0.9 = 27; without them
    // only the 4 would be multiplied. Discounts compound: 10% and 10% leave 0.81, not 0.80. The
    // percent signs inside column names survive arg() because no digit follows them.
    return QStringLiteral("(%1) * m.\"Prezzo Unitario\" * (1 - m.\"1°sconto\" / 100) * (1 - m.\"2°sconto\" / 100) * "
                          "(1 - %2.\"Sconto Pagamento %\" / 100) * (1 - %2.\"Sconto (cliente)%\" / 100) * "
                          "(1 - %2.\"Sconto2 (cliente)%\" / 100)")
        .arg(quantita, documento);
}

// Bare subtraction without parentheses: anything that multiplies it must wrap it first, as netto
// does. It goes negative when more than the ordered quantity was fulfilled.
const QString Residuo = QStringLiteral("m.\"Quantità\" - m.\"Quantità Evasa\"");

// An open end of an interval becomes empty text in the print's parameters.
QString data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Wording for the same codes that condizioniDateEvasione filters on; a new state has to be added
// in both places, or the heading would announce all documents over a filtered list.
QString tipoDiStampa(const QString &statoEvasione)
{
    if (statoEvasione == QStringLiteral("E"))
        return QStringLiteral("Documenti evasi");
    if (statoEvasione == QStringLiteral("I"))
        return QStringLiteral("Documenti inevasi o parz. evasi");
    return QStringLiteral("Tutti i documenti");
}

IstruzioneReport sqlPerCliFor(const SelezioneOrdiniCliFor &s)
{
    IstruzioneReport r;
    // Fills r.valori as a side effect. The column list adds no markers of its own, so the values
    // stay aligned with the WHERE.
    const QString da = origine(s, r.valori);
    r.sql = QStringLiteral(
                "SELECT h.\"Tipo cli/for\", h.\"Codice Cliente\", h.\"Ragione Sociale\", h.\"Tipo documento\", "
                "h.\"Numero\", h.\"Serie\", m.\"Numero Riga\", h.\"Data\", h.\"Numero Movimento\", h.\"Annotazioni\", "
                "h.\"Riferimenti\", h.\"Numero doc controp\", h.\"Data doc controp\", m.\"Codice Articolo\", "
                "m.\"Descrizione Articolo\", m.\"Descrizione Articolo 2\", m.\"Unita Misura\", m.\"Quantità\", "
                "m.\"Prezzo Unitario\", m.\"1°sconto\", m.\"2°sconto\", h.\"Sconto Pagamento %\", "
                "h.\"Sconto (cliente)%\", h.\"Sconto2 (cliente)%\", m.\"Codice Iva\", m.\"Quantità Evasa\", "
                "%1 AS \"Residuo\", %2 AS \"ImportoNettoSconti\", %3 AS \"ResiduoNettoSconti\", "
                "h.\"Totale Imponibile\", h.\"Totale Documento\", m.\"Data Evasione\" %4 "
                "ORDER BY h.\"Codice Cliente\", h.\"Numero\", h.\"Serie\", m.\"Numero Riga\"")
                .arg(Residuo,
                     netto(QStringLiteral("m.\"Quantità\""), QStringLiteral("m")),
                     netto(Residuo, QStringLiteral("m")),
                     da);
    return r;
}

// Sorts by the header's "Data DDT", whereas the fulfilment interval filters on each row's "Data
// Evasione"; the two dates are independent columns. Unlike the other two queries, this one
// computes no net amounts.
IstruzioneReport sqlPerData(const SelezioneOrdiniCliFor &s)
{
    IstruzioneReport r;
    const QString da = origine(s, r.valori);
    r.sql = QStringLiteral(
                "SELECT h.\"Data DDT\" AS \"DataEvasioneTestata\", h.\"Data\", h.\"Tipo documento\", "
                "h.\"Numero\", h.\"Serie\", h.\"Tipo cli/for\", h.\"Codice Cliente\", h.\"Ragione Sociale\", "
                "m.\"Numero Riga\", h.\"Numero Movimento\", h.\"Annotazioni\", h.\"Riferimenti\", "
                "m.\"Codice Articolo\", m.\"Descrizione Articolo\", m.\"Descrizione Articolo 2\", "
                "m.\"Unita Misura\", m.\"Quantità\", m.\"Prezzo Unitario\", m.\"1°sconto\", m.\"2°sconto\", "
                "h.\"Sconto Pagamento %\", h.\"Sconto (cliente)%\", h.\"Sconto2 (cliente)%\", "
                "m.\"Codice Iva\", m.\"Quantità Evasa\", %1 AS \"Residuo\", h.\"Totale Imponibile\", "
                "h.\"Totale Documento\", m.\"Data Evasione\" %2 "
                "ORDER BY h.\"Data DDT\", h.\"Numero\", h.\"Serie\", m.\"Numero Riga\"")
                .arg(Residuo, da);
    return r;
}

// One line per article, description pair and unit: the same code with a changed description or
// another unit gives separate lines. Residues are summed with their sign, so rows with 6 and -2
// left give 4; under state "I" the -2 row is filtered out first and the sum is 6.
IstruzioneReport sqlPortafoglio(const SelezioneOrdiniCliFor &s)
{
    IstruzioneReport r;
    const QString da = origine(s, r.valori);
    r.sql = QStringLiteral("SELECT m.\"Codice Articolo\", m.\"Descrizione Articolo\", m.\"Descrizione Articolo 2\", "
                           "m.\"Unita Misura\", SUM(m.\"Quantità\") AS \"SommaDiQuantità\", SUM(%1) AS \"Residuo\", "
                           "SUM(%2) AS \"ImportoNetto\", SUM(%3) AS \"ImportoResiduoNetto\" %4 "
                           "GROUP BY m.\"Codice Articolo\", m.\"Descrizione Articolo\", m.\"Descrizione Articolo 2\", "
                           "m.\"Unita Misura\" ORDER BY m.\"Descrizione Articolo\", m.\"Codice Articolo\"")
                .arg(Residuo,
                     netto(QStringLiteral("m.\"Quantità\""), QStringLiteral("h")),
                     netto(Residuo, QStringLiteral("h")),
                     da);
    return r;
}

// An unknown request gets the counterpart title, but stampa rejects such a request before asking
// for one.
QString titolo(const QString &richiesta, const QString &tipoDocumento)
{
    const bool impegni = tipoDocumento == QStringLiteral("I");
    if (richiesta == PerData)
        return impegni ? QStringLiteral("STAMPA IMPEGNI DA CLIENTI PER DATA")
                       : QStringLiteral("STAMPA ORDINI A FORNITORI PER DATA");
    if (richiesta == Portafoglio)
        return impegni ? QStringLiteral("STAMPA PORTAFOGLIO IMPEGNI DA CLIENTI")
                       : QStringLiteral("STAMPA PORTAFOGLIO ORDINI A FORNITORI");
    return impegni ? QStringLiteral("STAMPA IMPEGNI DA CLIENTI") : QStringLiteral("STAMPA ORDINI A FORNITORI");
}

// Returns false for an unknown request without printing; otherwise the result is the archive
// printer's. The query, the layout and the masks below must all belong to the same request.
bool stampa(DatabaseAzienda &db, const QString &richiesta, const SelezioneOrdiniCliFor &s, QObject *finestra)
{
    IstruzioneReport istruzione;
    QString layout;
    if (richiesta == PerCliFor) {
        istruzione = sqlPerCliFor(s);
        layout = QStringLiteral("Stampa ordini clifor.xml");
    } else if (richiesta == PerData) {
        istruzione = sqlPerData(s);
        layout = QStringLiteral("Stampa ordini data.xml");
    } else if (richiesta == Portafoglio) {
        istruzione = sqlPortafoglio(s);
        layout = QStringLiteral("Stampa ordini portafoglio.xml");
    } else {
        return false;
    }
    const ImpostazioniAzienda &az = Sessione::corrente().azienda;
    const QString quantita = MascheraDecimali(az.DecimaliQuantita);
    const QString prezzi = MascheraDecimali(az.DecimaliPrezziValutaConto);
    const QString due = MascheraDecimali(2);
    const QString importi = MascheraDecimali(az.DecimaliImporti);
    StampaArchivio::Testi formati;
    // Gives one mask to several layout fields. The names are decoded as UTF-8 because some contain
    // accented letters, which must match the layout's names exactly.
    const auto aggiungi = [&formati](std::initializer_list<const char *> campi, const QString &maschera) {
        for (const char *c : campi)
            formati.append({QString::fromUtf8(c), maschera});
    };
    if (richiesta == Portafoglio) {
        aggiungi({"txtSommaDiQuantità", "txtResiduo"}, quantita);
        aggiungi({"txtImportoNetto", "txtImportoResiduoNetto", "txtImportoNettoTot", "txtImportoResiduoNettoTot"},
                 importi);
    } else {
        aggiungi({"txtQuantità", "txtQuantitàEvasa", "txtResiduo"}, quantita);
        aggiungi({"txtPrezzo"}, prezzi);
        aggiungi({"txtSconto1", "txtSconto2"}, due);
        aggiungi({"txtTotaleImp", "txtTotaleDoc"}, importi);
        // Only the counterpart query supplies net amounts per row, so only its print has these
        // totals to format.
        if (richiesta == PerCliFor)
            aggiungi({"txtTotaleValore", "txtTotaleResiduo", "txtGranTotaleValore", "txtGranTotaleResiduo"}, importi);
    }
    // Texts for the print's heading. The counterpart names are passed on just for display; the
    // rows are selected by the codes alone.
    const StampaArchivio::Testi parametri{
        {QStringLiteral("@tipodistampa"), tipoDiStampa(s.statoEvasione)},
        {QStringLiteral("@dadataordine"), data(s.daDataOrdine)},
        {QStringLiteral("@adataordine"), data(s.aDataOrdine)},
        {QStringLiteral("@dadataevasione"), data(s.daDataEvasione)},
        {QStringLiteral("@adataevasione"), data(s.aDataEvasione)},
        {QStringLiteral("@daclifor"), s.daCliFor},
        {QStringLiteral("@aclifor"), s.aCliFor},
        {QStringLiteral("@daragclifor"), s.daRagSoc},
        {QStringLiteral("@aragclifor"), s.aRagSoc},
        {QStringLiteral("@elaboratopresso"),
         StampaArchivio::elaboratoPresso(richiesta == Portafoglio ? QStringLiteral("  -  P.IVA: ")
                                                                  : QStringLiteral(" - P.IVA: "))},
    };
    return StampaArchivio::stampa(db,
                                  titolo(richiesta, s.tipoDocumento),
                                  layout,
                                  istruzione,
                                  parametri,
                                  finestra,
                                  formati);
}

} // namespace StampeOrdiniImpegni
