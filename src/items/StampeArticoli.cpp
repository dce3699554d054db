/*
 * Builds the statements, titles, layout names and number masks of the item prints. A Tipo selects
 * matching pieces from parallel switches: the columns a statement returns, the layout that shows
 * them and the masks for that layout's controls must be changed together. The item print is
 * delivered from here, while the stock and additional-code statements are returned for a caller to
 * use. The builders share one pattern: conditions and bound values are collected side by side, and
 * the helper dove then turns the conditions into a WHERE clause.
 */
#include "items/StampeArticoli.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"

namespace StampeArticoli {

namespace {

// An empty list gives an empty text, so the result can be appended without a test. Two parts such
// as x = ? and y = ? become " WHERE (x = ? AND y = ?)".
QString dove(const QStringList &parti)
{
    return parti.isEmpty() ? QString()
                           : QStringLiteral(" WHERE (") + parti.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

const QString Art = QStringLiteral("a");

} // namespace

// The analytic title is returned after the switch, so a value outside the enumeration gets it too
// and every path returns a text.
QString titolo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::DatiContabili:
        return QStringLiteral("STAMPA DATI CONTABILI ARTICOLI");
    case Tipo::Sintetica:
        return QStringLiteral("STAMPA ARTICOLI SINTETICA");
    case Tipo::Analitica:
        break;
    }
    return QStringLiteral("STAMPA ARTICOLI ANALITICA");
}

// Follows the same cases as titolo, with the analytic layout as the final return; a new kind of
// print needs its own case in both.
QString layout(Tipo tipo)
{
    switch (tipo) {
    case Tipo::DatiContabili:
        return QStringLiteral("Stampa articoli contabile.xml");
    case Tipo::Sintetica:
        return QStringLiteral("Stampa articoli sintetica.xml");
    case Tipo::Analitica:
        break;
    }
    return QStringLiteral("Stampa articoli analitica.xml");
}

// Codes and filters are taken as given, without trimming: a group made of one blank is not empty
// and becomes a real filter. The select text varies with the kind, but the item table has the
// alias a in each, which lets the conditions and the order below serve all three.
Istruzione sqlArticoli(Tipo tipo, const Selezione &s)
{
    QString select;
    switch (tipo) {
    case Tipo::DatiContabili:
        select = QStringLiteral(
            "SELECT a.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", a.\"Unità di "
            "Misura\", "
            "a.\"Data Ultimo Acquisto\", a.\"Ultimo Costo Acquisto\", a.\"Penultimo costo acquisto\", "
            "a.\"Tot fiscale qta car\", a.\"Tot fiscale val car\", a.\"Qta car ultimo mese\", a.\"Val car ultimo "
            "mese\" "
            "FROM \"Anagrafica Articoli\" a");
        break;
    case Tipo::Sintetica:
        // The two descriptions are trimmed and null-proofed before joining, since || with a null
        // would make the whole result null. The left join keeps items whose VAT code is not found.
        select = QStringLiteral(
            "SELECT a.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
            "TRIM(COALESCE(a.\"Descrizione Articolo\", '')) || ' ' || TRIM(COALESCE(a.\"Descrizione Articolo 2\", '')) "
            "AS \"Descrizione1e2\", a.\"Unità di Misura\", a.\"Codice IVA\", i.\"Descrizione Iva\", i.\"Aliquota\", "
            "a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", a.\"Peso Netto\", a.\"Peso Lordo\" "
            "FROM \"Anagrafica Articoli\" a LEFT JOIN \"Codici Iva\" i ON a.\"Codice IVA\" = i.\"Codice IVA\"");
        break;
    case Tipo::Analitica: {
        select = QStringLiteral(
            "SELECT a.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
            "a.\"Descrizione estesa\", a.\"Unità di Misura\", a.\"Codice IVA\", i.\"Descrizione Iva\", i.\"Aliquota\", "
            "a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", a.\"Peso Netto\", a.\"Peso Lordo\"");
        // The FROM part grows in its own string because the loop adds a supplier's columns and its
        // join in one pass, and the columns must all come before FROM.
        QString da = QStringLiteral(" FROM \"Anagrafica Articoli\" a LEFT JOIN \"Codici Iva\" i ON a.\"Codice IVA\" = "
                                    "i.\"Codice IVA\"");
        for (int n = 1; n <= 4; ++n) {
            // The slot number makes the names unique: for n = 2 the columns are CodForn2,
            // RagForn2, DataUA2 and ImpUA2, and the name comes from the join alias f2. The layout
            // reads these aliases, so renaming one breaks its field.
            select += QStringLiteral(", a.\"Codice Fornitore %1\" AS \"CodForn%1\", f%1.\"Ragione Sociale\" AS "
                                     "\"RagForn%1\", a.\"Data Ultimo Acquisto %1\" AS \"DataUA%1\", a.\"Importo Ultimo "
                                     "Acquisto %1\" AS \"ImpUA%1\"")
                          .arg(n);
            // One join per slot lets an item show four different suppliers on a single record; a
            // left join keeps items with empty slots.
            da += QStringLiteral(" LEFT JOIN \"Anagrafica Fornitori\" f%1 ON a.\"Codice Fornitore %1\" = f%1.\"Codice "
                                 "Cliente\"")
                      .arg(n);
        }
        // The last item columns are added after the supplier ones, then the FROM part closes the
        // statement.
        select += QStringLiteral(", a.\"Codice statistico\", a.\"Max Mesi Invenduto\", a.\"Lotto Riordino\", "
                                 "a.\"Scorta Minima\", a.\"Scorta Massima\", a.\"Costo Standard\", a.\"Contropartita "
                                 "costo\", a.\"Contropartita ricavo\"")
                  + da;
        break;
    }
    }
    QStringList parti;
    Istruzione r;
    // From here the order matters: the values must follow the order of the placeholders, first the
    // code range, then group, subgroup and supplier.
    CondizioneIntervallo(QStringLiteral("a.\"Codice Articolo\""), s.daCodice, s.aCodice, parti, r.valori);
    if (!s.gruppo.isEmpty()) {
        parti << QStringLiteral("(a.\"Codice Gruppo\" = ?)");
        r.valori << s.gruppo;
    }
    if (!s.sottogruppo.isEmpty()) {
        parti << QStringLiteral("(a.\"Codice Sottogruppo\" = ?)");
        r.valori << s.sottogruppo;
    }
    if (!s.fornitore.isEmpty()) {
        // The supplier matches in any of the four slots, so the same value is bound four times,
        // once for each placeholder.
        parti << QStringLiteral("(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR a.\"Codice Fornitore "
                                "3\" = ? OR a.\"Codice Fornitore 4\" = ?)");
        r.valori << s.fornitore << s.fornitore << s.fornitore << s.fornitore;
    }
    // Items with equal descriptions are ordered by code, which keeps the sequence stable between
    // prints.
    r.sql = select + dove(parti)
            + (s.perDescrizione ? QStringLiteral(" ORDER BY a.\"Descrizione Articolo\", a.\"Codice Articolo\"")
                                : QStringLiteral(" ORDER BY a.\"Codice Articolo\""));
    return r;
}

Istruzione sqlContabile(const QString &daCodice, const QString &aCodice)
{
    // Stock on hand is the opening quantity plus both kinds of loads minus both kinds of unloads,
    // with nulls as zero; without COALESCE one null would blank the total. Opening 10, loads 5 and
    // 2, unloads 4 and 1 give 12.
    const QString esistenza = QStringLiteral(
        "COALESCE(c.\"Quantità Giacenza Iniziale\", 0) + COALESCE(c.\"Quantità Carichi\", 0) + COALESCE(c.\"Quantità "
        "altri Carichi\", 0) - COALESCE(c.\"Quantità Scarichi\", 0) - COALESCE(c.\"Quantità altri Scarichi\", 0)");
    Istruzione r;
    QStringList parti;
    CondizioneIntervallo(QStringLiteral("c.\"Codice Articolo\""), daCodice, aCodice, parti, r.valori);
    // The expression replaces %1 in two places: alone as the stock, and with ordered added and
    // committed subtracted as the availability. A stock of 12 with 6 ordered and 3 committed gives
    // 15. Being made of sums and differences, it needs no parentheses there; a multiplication
    // around %1 would. The left joins keep stock rows whose warehouse or item is not found.
    r.sql = QStringLiteral(
                "SELECT c.\"Deposito\", d.\"descrizione\" AS \"Descrizione\", c.\"Codice Articolo\", c.\"Lotto\", "
                "a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", a.\"Unità di Misura\", %1 AS "
                "\"Esistenza\", %1 + COALESCE(c.\"Quantità Ordinato\", 0) - COALESCE(c.\"Quantità "
                "Impegnato\", 0) AS \"Disponibilità\", c.\"Quantità Giacenza Iniziale\", c.\"Valore Giacenza "
                "Iniziale\", c.\"Quantità Carichi\", c.\"Quantità altri Carichi\", c.\"Valore Carichi\", "
                "c.\"Quantità Scarichi\", c.\"Quantità altri Scarichi\", c.\"Valore Scarichi\", c.\"Quantità "
                "Impegnato\", c.\"Valore Impegnato\", c.\"Quantità Ordinato\", c.\"Valore Ordinato\", "
                "c.\"Data Ultimo Acquisto\", c.\"Data Ultima Vendita\" "
                "FROM \"Contabile Articoli\" c LEFT JOIN \"Depositi\" d ON c.\"Deposito\" = d.\"Deposito\" "
                "LEFT JOIN \"Anagrafica Articoli\" a ON c.\"Codice Articolo\" = a.\"Codice Articolo\"")
                .arg(esistenza)
            + dove(parti) + QStringLiteral(" ORDER BY c.\"Deposito\", c.\"Codice Articolo\", c.\"Lotto\"");
    return r;
}

Istruzione sqlCodiciAggiuntivi(const QString &daCodice, const QString &aCodice)
{
    Istruzione r;
    QStringList parti;
    CondizioneIntervallo(QStringLiteral("a.\"Codice Articolo\""), daCodice, aCodice, parti, r.valori);
    // The inner join leaves out items without additional codes, and an item with several gives one
    // record for each. A code type outside 1 to 9 has no label and yields a null "Tipo". Rows of
    // one item follow their row number, which is used for sorting though not selected.
    r.sql = QStringLiteral(
                "SELECT a.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
                "a.\"Unità di Misura\", CASE k.\"Tipo Codice\" WHEN 1 THEN '01 - Altro' WHEN 2 THEN "
                "'02-Fornitore' WHEN 3 THEN '03-Cliente' WHEN 4 THEN '04-Ean8' WHEN 5 THEN '05-Ean13' WHEN 6 "
                "THEN '06-ISBN' WHEN 7 THEN '07-Code39' WHEN 8 THEN '08-Codebar' WHEN 9 THEN "
                "'09-2/5Interleaved' END AS \"Tipo\", k.\"Codice Aggiuntivo\", k.\"Codice CliFor\", "
                "k.\"Quantità\", k.\"Codice selezione\", k.\"Ind Prezzo Peso\" "
                "FROM \"Anagrafica Articoli\" a INNER JOIN \"Codici Aggiuntivi\" k ON a.\"Codice Articolo\" = "
                "k.\"Codice Articolo\"")
            + dove(parti) + QStringLiteral(" ORDER BY a.\"Codice Articolo\", k.\"Numero rigo\"");
    return r;
}

// The header texts arrive by value, so the entry appended here does not reach the caller's list.
bool stampa(DatabaseAzienda &db, Tipo tipo, const Selezione &s, StampaArchivio::Testi testi, QObject *finestra)
{
    testi.append(
        {QStringLiteral("@elaboratopresso"), StampaArchivio::elaboratoPresso(QStringLiteral("  -  P.IVA: "), true)});
    return StampaArchivio::stampa(db, titolo(tipo), layout(tipo), sqlArticoli(tipo, s), testi, finestra, formati(tipo));
}

namespace {

// Pairs each control name with a mask built from the current session's company decimals, one
// setting for amounts and another for quantities. A name put in the wrong list is therefore shown
// with the other setting's decimals.
StampaArchivio::Testi maschere(const QStringList &importi, const QStringList &quantita)
{
    const Sessione &s = Sessione::corrente();
    StampaArchivio::Testi r;
    for (const QString &c : importi)
        r.append({c, MascheraDecimali(s.azienda.DecimaliImporti)});
    for (const QString &c : quantita)
        r.append({c, MascheraDecimali(s.azienda.DecimaliQuantita)});
    return r;
}

} // namespace

// The names must match the controls of the layout chosen by layout(tipo).
StampaArchivio::Testi formati(Tipo tipo)
{
    switch (tipo) {
    case Tipo::DatiContabili:
        return maschere({QStringLiteral("txtUltCosto"),
                         QStringLiteral("txtPenCosto"),
                         QStringLiteral("txtValCar"),
                         QStringLiteral("txtValMese")},
                        {QStringLiteral("txtQtaCar"), QStringLiteral("txtQtaMese")});
    // The short print sets no masks, so its list is empty.
    case Tipo::Sintetica:
        return {};
    case Tipo::Analitica:
        break;
    }
    // The loop adds txtImpUA1 to txtImpUA4, one for each supplier slot of the analytic statement.
    // With the standard cost that makes five amounts, and the three quantities below bring the
    // list to eight masks.
    QStringList importi{QStringLiteral("txtCostoStd")};
    for (int n = 1; n <= 4; ++n)
        importi << QStringLiteral("txtImpUA%1").arg(n);
    return maschere(importi,
                    {QStringLiteral("txtScortaMin"),
                     QStringLiteral("txtScortaMax"),
                     QStringLiteral("txtLottoRiordino")});
}

// Serves the columns of sqlContabile: the values take the amount decimals, while stock,
// availability and the movement quantities take the quantity decimals.
StampaArchivio::Testi formatiContabile()
{
    return maschere({QStringLiteral("txtValGiacIni"),
                     QStringLiteral("txtValCarichi"),
                     QStringLiteral("txtValScarichi"),
                     QStringLiteral("txtValOrdinato"),
                     QStringLiteral("txtValImpegnato")},
                    {QStringLiteral("txtEsistenza"),
                     QStringLiteral("txtDisponibilità"),
                     QStringLiteral("txtQtaGiacIni"),
                     QStringLiteral("txtQtaCarichi"),
                     QStringLiteral("txtQtaAltriCarichi"),
                     QStringLiteral("txtQtaScarichi"),
                     QStringLiteral("txtQtaAltriScarichi"),
                     QStringLiteral("txtQtaOrdinato"),
                     QStringLiteral("txtQtaImpegnato")});
}

} // namespace StampeArticoli
