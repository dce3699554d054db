/*
 * Fills a work table with supplier order rows, customer commitment rows or both, follows the
 * availability row by row, and prints the result. A print first runs elabora, which replaces the
 * workstation's rows, and then hands the report the query of sorgenteStampa, which reads those
 * rows back. The statement is put together from one SELECT per kind of document, and its bound
 * values are positional: text and values must grow in the same order. The running sum and the
 * print share one sort expression, so that each printed availability follows from the row above
 * it.
 */
#include "documents/OrdiniPerArticolo.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/StampeOrdiniImpegni.h"
#include "printing/StampaArchivio.h"
#include "rules/EsistenzaMagazzino.h"

#include <QStringList>

namespace {

// The rows of one kind of document, each with the quantity it moves the availability by.
QString righeDi(const QString &testate, const QString &tipo, const QString &condizioni)
{
    // The sign goes in front of the whole COALESCE of the open quantity. A row of 10 with 4
    // already fulfilled moves the availability by +6 on an order and by -6 on a commitment; a Null
    // quantity moves it by 0.
    const QString segno = tipo == QStringLiteral("ORDINE") ? QString() : QStringLiteral("-");
    // The left joins keep a row whose item or stock record is missing. Without a stock record
    // "esi" stays Null, so the table can tell "no record" from a stock of 0. A Null lot is read as
    // '' here and in the join, so it finds the stock kept under the empty lot. The column aliases
    // are what the outer statement of elabora selects by, and both kinds must give the same
    // columns in the same order for the UNION ALL.
    return QStringLiteral(
               "SELECT m.\"Deposito\" AS dep, m.\"Codice Articolo\" AS art, COALESCE(m.\"Lotto\", '') AS lot, "
               "m.\"Descrizione Articolo\" AS des, m.\"Descrizione Articolo 2\" AS des2, m.\"Unita Misura\" AS um, "
               "h.\"Tipo cli/for\" AS tcf, h.\"Codice Cliente\" AS cod, h.\"Ragione Sociale\" AS rag, '%2' AS tipo, "
               "h.\"Data\" AS dat, h.\"Numero\" AS num, h.\"Serie\" AS ser, m.\"Numero Riga\" AS rig, "
               "m.\"Data Evasione\" AS dev, m.\"Quantità\" AS qta, m.\"Quantità Evasa\" AS eva, "
               "m.\"Quantità\" - m.\"Quantità Evasa\" AS res, "
               "CASE WHEN c.\"Deposito\" IS NULL THEN NULL ELSE %4 END AS esi, "
               "a.\"Scorta Minima\" AS smin, a.\"Scorta Massima\" AS smax, "
               "%3COALESCE(m.\"Quantità\" - m.\"Quantità Evasa\", 0) AS mov "
               "FROM \"%1\" h INNER JOIN \"Movimenti Magazzino\" m ON m.\"Numero Movimento\" = h.\"Numero Movimento\" "
               "LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = m.\"Codice Articolo\" "
               "LEFT JOIN \"Contabile Articoli\" c ON c.\"Lotto\" = COALESCE(m.\"Lotto\", '') "
               "AND c.\"Codice Articolo\" = m.\"Codice Articolo\" AND c.\"Deposito\" = m.\"Deposito\" ")
               .arg(testate, tipo, segno, EspressioneEsistenza(QStringLiteral("c")))
           + condizioni;
}

// Builds the WHERE clause for one kind of document and appends its values to `valori`, one for
// each "?" and in the same order. The values are added to those already there, so a second call
// for the other kind repeats the selection after the first. The conditions use the aliases h, m
// and a of righeDi. A bound on a column of "a" also drops the rows whose item is missing from the
// item table, since a Null never equals the value.
QString dove(const SelezioneOrdiniArticolo &s, QVariantList &valori)
{
    QStringList c;
    // The list and the values are passed together, so each condition added has to bring its own
    // values before the next one is added.
    StampeOrdiniImpegni::condizioniDateEvasione(s.daDataOrdine,
                                                s.aDataOrdine,
                                                s.daDataEvasione,
                                                s.aDataEvasione,
                                                s.statoEvasione,
                                                c,
                                                valori);
    CondizioneIntervallo(QStringLiteral("m.\"Codice Cliente\""), s.daCliFor, s.aCliFor, c, valori);
    CondizioneIntervallo(QStringLiteral("m.\"Codice Articolo\""), s.daArticolo, s.aArticolo, c, valori);
    if (!s.gruppo.isEmpty()) {
        c << QStringLiteral("(a.\"Codice Gruppo\" = ?)");
        valori << s.gruppo;
    }
    if (!s.sottogruppo.isEmpty()) {
        c << QStringLiteral("(a.\"Codice Sottogruppo\" = ?)");
        valori << s.sottogruppo;
    }
    // The supplier matches in whichever of the item's four supplier columns holds it. The code is
    // bound four times because each "?" takes a value of its own.
    if (!s.fornitore.isEmpty()) {
        c << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR "
                            "a.\"Codice Fornitore 3\" = ? OR a.\"Codice Fornitore 4\" = ?)");
        valori << s.fornitore << s.fornitore << s.fornitore << s.fornitore;
    }
    if (!s.agente.isEmpty()) {
        c << QStringLiteral("(h.\"Cod agente\" = ?)");
        valori << s.agente;
    }
    // This condition has no test before it, so the list is never empty and the WHERE always has
    // something to join. It also leaves out rows with a Null item code, because comparing Null
    // gives neither true nor false.
    c << QStringLiteral("(m.\"Codice Articolo\" <> '-D')");
    return QStringLiteral("WHERE (") + c.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// Rows without a fulfilment date come first on both engines (one sorts Null first, the other
// last); the document keys after the date make the order total, so the print follows the rows
// in the order their availability was added up.
QString ordineRighe(const QString &dev,
                    const QString &dat,
                    const QString &num,
                    const QString &ser,
                    const QString &rig,
                    const QString &tipo)
{
    // The kind of document comes last to part two rows that agree on everything else: commitment 5
    // and order 5 with equal dates, series and row number sort as IMPEGNO, then ORDINE. Callers
    // must pass their columns in the same sequence, or the print would no longer follow the sum.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, %2, %3, %4, %5, %6")
        .arg(dev, dat, num, ser, rig, tipo);
}

} // namespace

// The database is held by reference, so it must outlive this object.
OrdiniPerArticolo::OrdiniPerArticolo(DatabaseAzienda &db)
    : m_db(db)
{}

// "O" has no test of its own: a code other than "I" and "E" gets the title of the orders.
QString OrdiniPerArticolo::titolo(const QString &tipoDocumento)
{
    if (tipoDocumento == QStringLiteral("I"))
        return QStringLiteral("STAMPA IMPEGNI PER ARTICOLO");
    if (tipoDocumento == QStringLiteral("E"))
        return QStringLiteral("STAMPA ORDINI/IMPEGNI PER ARTICOLO");
    return QStringLiteral("STAMPA ORDINI PER ARTICOLO");
}

// A failed query also gives nullopt, so the caller can't tell it from a missing item.
std::optional<QString> OrdiniPerArticolo::descrizioneArticolo(DatabaseAzienda &db, const QString &articolo)
{
    Query q(db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {articolo})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("Descrizione Articolo"));
}

// Both codes are trimmed before the search, and a blank subgroup becomes the single space. Group "
// A1 " with an empty subgroup looks for "A1" and " "; with subgroup " 02 " it looks for "A1" and
// "02". The description comes back trimmed, and a failed query gives nullopt like a missing row.
std::optional<QString> OrdiniPerArticolo::descrizioneGruppo(DatabaseAzienda &db,
                                                            const QString &gruppo,
                                                            const QString &sottogruppo)
{
    // The group's own row has the subgroup " ".
    const QString s = sottogruppo.trimmed().isEmpty() ? QStringLiteral(" ") : sottogruppo.trimmed();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? AND "
                                 "\"Codice Sottogruppo\" = ?"),
                  {gruppo.trimmed(), s})
        || !q.next())
        return std::nullopt;
    return q.testo(QStringLiteral("descrizione")).trimmed();
}

// The text and its values are complete before the transaction opens, so the transaction holds just
// the delete and the insert.
bool OrdiniPerArticolo::elabora(const QString &postazione, const SelezioneOrdiniArticolo &s)
{
    // The workstation comes first because its "?" is in the outer SELECT, ahead of those in the
    // nested rows. For "E" with group "A1" and no other bound the values of the group conditions
    // follow as "A1", "A1", one for each kind of document.
    QVariantList valori{postazione};
    QStringList parti;
    // Each test excludes the opposite kind, so "E" passes both, and at least one part is present
    // whatever the code. The calls to dove extend `valori`, so the orders' part must stay first
    // both here and in the joined text.
    if (s.tipoDocumento != QStringLiteral("I"))
        parti << righeDi(QStringLiteral("Ordini a Fornitori"), QStringLiteral("ORDINE"), dove(s, valori));
    if (s.tipoDocumento != QStringLiteral("O"))
        parti << righeDi(QStringLiteral("Impegni da Clienti"), QStringLiteral("IMPEGNO"), dove(s, valori));
    // The running availability of each deposit, item and lot is a running sum over its rows,
    // taken as the rows are written. A Null part of the key counts as empty, so rows of another
    // item never join its sum.
    const QString disponibilita
        = QStringLiteral("COALESCE(u.esi, 0) + SUM(u.mov) OVER (PARTITION BY COALESCE(u.dep, ''), COALESCE(u.art, ''), "
                         "u.lot ORDER BY %1 ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)")
              .arg(ordineRighe(QStringLiteral("u.dev"),
                               QStringLiteral("u.dat"),
                               QStringLiteral("u.num"),
                               QStringLiteral("u.ser"),
                               QStringLiteral("u.rig"),
                               QStringLiteral("u.tipo")));
    // Three levels are needed: "u" holds the joined rows, "w" adds the running availability as
    // "disp", and the outer SELECT can then test "disp" by name. With a stock of 10, a minimum of
    // 0 and a maximum of 12, an order row of 5 gives 15 and the warning above the maximum; a
    // commitment row of 20 after it gives -5 and the warning below the minimum. A value equal to a
    // limit gives no warning. Texts are inserted in one pass, so none is searched again for place
    // markers.
    const QString sql
        = QStringLiteral(
              "INSERT INTO \"%1\" (\"ClientName\", \"Deposito\", \"Codice Articolo\", \"Lotto\", \"Descrizione "
              "Articolo\", "
              "\"Descrizione Articolo 2\", \"Unita Misura\", \"Tipo cli/for\", \"Codice Cliente\", \"Ragione "
              "Sociale\", "
              "\"Tipo documento\", \"Data\", \"Numero\", \"Serie\", \"Numero Riga\", \"Data Evasione\", \"Quantità\", "
              "\"Quantità Evasa\", \"Residuo\", \"Esistenza\", \"DisponibilitàProg\", \"Scorta Minima\", "
              "\"Scorta Massima\", \"Situazione\") "
              "SELECT ?, dep, art, lot, des, des2, um, tcf, cod, rag, tipo, dat, num, ser, rig, dev, qta, eva, res, "
              "esi, "
              "disp, smin, smax, CASE WHEN disp > COALESCE(smax, 0) THEN '%2' WHEN disp < COALESCE(smin, 0) "
              "THEN '%3' ELSE '' END FROM (SELECT u.*, %4 AS disp FROM (%5) u) w")
              .arg(Tabella,
                   SopraScortaMassima,
                   SottoScortaMinima,
                   disponibilita,
                   parti.join(QStringLiteral(" UNION ALL ")));
    // The delete is limited to this workstation, so rows filled by others remain. It is not tried
    // unless the transaction has opened.
    TransazioneAzienda tr(m_db);
    Query cancella(m_db);
    if (!tr.valida()
        || !cancella.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(Tabella), {postazione}))
        return false;
    // Leaving here skips the commit, so the delete above is not kept either.
    Query riempi(m_db);
    if (!riempi.esegui(sql, valori))
        return false;
    return tr.commit();
}

// Deposit, item and lot lead the order with Null read as empty, just as in the partition of the
// running sum, so the rows of one sum print together. The lot needs no such treatment because
// elabora writes a Null lot as ''. The left join keeps rows whose deposit has no description.
IstruzioneReport OrdiniPerArticolo::sorgenteStampa(const QString &postazione)
{
    return {QStringLiteral("SELECT w.\"Deposito\", d.\"Descrizione\", w.\"Codice Articolo\", w.\"Lotto\", "
                           "w.\"Descrizione Articolo\", w.\"Descrizione Articolo 2\", w.\"Unita Misura\", "
                           "w.\"Tipo cli/for\", w.\"Codice Cliente\", w.\"Ragione Sociale\", w.\"Tipo documento\", "
                           "w.\"Data\", w.\"Numero\", w.\"Serie\", w.\"Numero Riga\", w.\"Data Evasione\", "
                           "w.\"Quantità\", w.\"Quantità Evasa\", w.\"Residuo\", w.\"Esistenza\", "
                           "w.\"DisponibilitàProg\", w.\"Scorta Minima\", w.\"Scorta Massima\", w.\"Situazione\" "
                           "FROM \"%1\" w LEFT JOIN \"Depositi\" d ON d.\"Deposito\" = w.\"Deposito\" "
                           "WHERE w.\"ClientName\" = ? ORDER BY COALESCE(w.\"Deposito\", ''), "
                           "COALESCE(w.\"Codice Articolo\", ''), w.\"Lotto\", %2")
                .arg(Tabella,
                     ordineRighe(QStringLiteral("w.\"Data Evasione\""),
                                 QStringLiteral("w.\"Data\""),
                                 QStringLiteral("w.\"Numero\""),
                                 QStringLiteral("w.\"Serie\""),
                                 QStringLiteral("w.\"Numero Riga\""),
                                 QStringLiteral("w.\"Tipo documento\""))),
            {postazione}};
}

// The rows are filled afresh on each call, and a failure there ends the call before anything is
// asked or printed. They stay in the table after the print, until the workstation's next run
// replaces them.
bool OrdiniPerArticolo::stampa(const QString &postazione, const SelezioneOrdiniArticolo &s, QObject *finestra)
{
    if (!elabora(postazione, s))
        return false;
    // An open bound prints as an empty text.
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    // These texts show the selection on the print. The names and descriptions among them, such as
    // `daRagSoc` and `desGruppo`, filter nothing: the rows are chosen by codes, dates and state.
    StampaArchivio::Testi parametri{
        {QStringLiteral("@tipodistampa"), StampeOrdiniImpegni::tipoDiStampa(s.statoEvasione)},
        {QStringLiteral("@dadataordine"), data(s.daDataOrdine)},
        {QStringLiteral("@adataordine"), data(s.aDataOrdine)},
        {QStringLiteral("@dadataevasione"), data(s.daDataEvasione)},
        {QStringLiteral("@adataevasione"), data(s.aDataEvasione)},
        {QStringLiteral("@daclifor"), s.daCliFor},
        {QStringLiteral("@aclifor"), s.aCliFor},
        {QStringLiteral("@daragclifor"), s.daRagSoc},
        {QStringLiteral("@aragclifor"), s.aRagSoc},
        {QStringLiteral("@dacodice"), s.daArticolo},
        {QStringLiteral("@acodice"), s.aArticolo},
        {QStringLiteral("@dadescrizione"), s.daDescrizione},
        {QStringLiteral("@adescrizione"), s.aDescrizione},
        {QStringLiteral("@gruppo"), s.gruppo},
        {QStringLiteral("@desgruppo"), s.desGruppo},
        {QStringLiteral("@sottogruppo"), s.sottogruppo},
        {QStringLiteral("@dessottogruppo"), s.desSottogruppo},
        {QStringLiteral("@fornitore"), s.fornitore},
        {QStringLiteral("@desfornitore"), s.ragFornitore},
        {QStringLiteral("@agente"), s.agente},
        {QStringLiteral("@ragagente"), s.ragAgente},
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral(" - P.IVA: "))},
    };
    // The listed quantity fields share one mask, made from the company's number of quantity
    // decimals.
    const QString quantita = MascheraDecimali(Sessione::corrente().azienda.DecimaliQuantita);
    StampaArchivio::Testi formati;
    // Some of these names hold accented letters, so they are decoded as UTF-8; they have to match
    // the field names in the report.
    for (const char *c :
         {"txtQuantità", "txtQuantitàEvasa", "txtResiduo", "txtDisponibilitàProg", "txtScortaMinima", "txtScortaMassima"})
        formati.append({QString::fromUtf8(c), quantita});
    return StampaArchivio::stampa(m_db,
                                  titolo(s.tipoDocumento),
                                  QStringLiteral("Stampa ordini articolo.xml"),
                                  sorgenteStampa(postazione),
                                  parametri,
                                  finestra,
                                  formati);
}
