/*
 * Builds invoices from DDT in one of two ways. CaricaDaDdT copies one DDT at a time, with its
 * reference row and item rows; called again for the same invoice, it adds to what is there. The
 * summarised way needs a fixed order: AzzeraRiepilogoDDT empties the workstation's part of the
 * work table, AccodaRigheRiepilogoDDT copies each DDT's rows into it, and CaricaDaDdTRiepilogati
 * turns the whole into one invoice with like rows added up. Both ways list the DDT they used in
 * `sorgenti` and leave out the article codes excluded by a setting.
 */
#include "documents/FattureDaDdt.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "documents/ColonneLette.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/DocumentoVendita.h"
#include "documents/RiferimentiDocumento.h"
#include "rules/SerieDocumenti.h"

namespace {

const QString TabellaDdt = QStringLiteral("Documenti di trasporto");
const QString TabellaRiepilogo = QStringLiteral("Elaborazione movimenti riepilogo DDT");

// The row columns the work table copies from the ledger, in the order it holds them.
const QStringList &colonneRigheRiepilogo()
{
    // The list serves both as the copied columns and, without the quantity, as the grouping key of
    // the summarised invoice. A column added here must exist in both tables, and it also splits
    // rows that differ in it.
    static const QStringList c = {QStringLiteral("Codice Articolo"),
                                  QStringLiteral("Descrizione Articolo"),
                                  QStringLiteral("Descrizione Articolo 2"),
                                  QStringLiteral("Unita Misura"),
                                  QStringLiteral("Moltiplicatore"),
                                  QStringLiteral("Quantità"),
                                  QStringLiteral("Prezzo Unitario"),
                                  QStringLiteral("Codice Iva"),
                                  QStringLiteral("1°sconto"),
                                  QStringLiteral("2°sconto"),
                                  QStringLiteral("Scorporo iva"),
                                  QStringLiteral("Perc Provvigioni"),
                                  QStringLiteral("Perc Provvigioni Sub"),
                                  QStringLiteral("Numero Colli"),
                                  QStringLiteral("Lotto"),
                                  QStringLiteral("Contropartita"),
                                  QStringLiteral("Libero2"),
                                  QStringLiteral("Libero3")};
    return c;
}

QString elencoColonneRiepilogo(const QStringList &colonne)
{
    QStringList c;
    for (const QString &n : colonne)
        c << DialettoSql::id(n);
    return c.join(QStringLiteral(", "));
}

} // namespace

// The setting is one text with the codes split by bars: "ab1| |X2 " gives AB1 and X2. Blank
// entries are dropped, since an empty code in the list would exclude the rows that have no article
// code.
QStringList CodiciArticoloEsclusi(DatabaseAzienda &db)
{
    QStringList esclusi;
    const QString v = LeggiRiferimentoMemo(db, QStringLiteral("Fattura Differita - CodiciArticoloDaEscludere"), {});
    for (const QString &c : v.split(QLatin1Char('|')))
        if (!c.trimmed().isEmpty())
            esclusi << c.trimmed().toUpper();
    return esclusi;
}

namespace {

// Only the row's code is trimmed and put in upper case here; the list must already be in that
// form, as CodiciArticoloEsclusi returns it. The match is on the whole code, not on a prefix.
bool codiceEscluso(const QStringList &esclusi, const QString &articolo)
{
    return esclusi.contains(articolo.trimmed().toUpper());
}

// The counterpart's "Fattura riepilogativa": its invoice names no single DDT nor destination.
bool controparteRiepilogativa(DatabaseAzienda &db, const QString &tipoCliFor, const QString &codice)
{
    // Through the keyed reader: a run that read its counterparts together answers from them.
    const bool fornitore = tipoCliFor.trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    const auto r = RigaCliFor(db,
                              fornitore ? QStringLiteral("F") : QStringLiteral("C"),
                              codice,
                              RegolaCliFor::Permissiva,
                              {QStringLiteral("Fattura riepilogativa")});
    // A counterpart that is not found counts as one without the flag, so the DDT's number and
    // destination stay on the invoice.
    return r && r->N(0) != 0;
}

// Payment terms whose instalments start from a date given on the document.
bool isDataDiversa(DatabaseAzienda &db, const QString &pagamento)
{
    // Once per run: no run writes the payment terms.
    return MemoriaLetture::unaVolta(db, MemoriaLetture::Ambito::Tutte, QStringLiteral("DataDiversa\x01") + pagamento, [&] {
        Query q(db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Flag Inizio Scadenza\" FROM \"Pagamenti\" WHERE \"Codice Pagamento\" = ?"),
                      {pagamento}))
            return false;
        // Terms that are not in the table answer no, as a failed read does, and the invoice then
        // gets no separate start date.
        return q.next() && q.testo(QStringLiteral("Flag Inizio Scadenza")).trimmed() == QLatin1String("DD");
    });
}

// With Righe the item rows come straight from the DDT, and the header copy brings the first one's
// amounts. With Riepilogo the rows come from the work table, and accumulaDdt brings the amounts of
// the first DDT as well.
enum class Copia { Righe, Riepilogo };

// The invoice header from the first DDT. A summarised invoice takes the summed amounts and the
// withholdings elsewhere and names no single DDT.
void copiaTestata(DatabaseAzienda &db,
                  DocumentoVendita &fattura,
                  const TestataDocumento &d,
                  qint64 numeroDdt,
                  const QString &serieDdt,
                  Copia copia)
{
    TestataDocumento &t = fattura.testata();
    const bool riepilogativa = controparteRiepilogativa(db, d.tipoCliFor, d.controparte);
    t.serieDDT.clear();
    if (copia == Copia::Righe) {
        t.numeroDDT = riepilogativa ? 0 : numeroDdt;
        t.serieDDT = riepilogativa ? QString() : ValoreSerie(serieDdt);
        t.dataDDT = riepilogativa ? QDate() : d.data;
    }
    CopiaControparteSorgente(t, d);
    if (riepilogativa) {
        t.codiceDestinazione.clear();
        t.indirizzoDestinazione.clear();
        t.capDestinazione.clear();
        t.localitaDestinazione.clear();
        t.provinciaDestinazione.clear();
    } else {
        t.codiceDestinazione = d.codiceDestinazione;
        t.indirizzoDestinazione = d.indirizzoDestinazione;
        t.capDestinazione = d.capDestinazione;
        t.localitaDestinazione = d.localitaDestinazione;
        t.provinciaDestinazione = d.provinciaDestinazione;
    }
    // The start date is the invoice's own date, not the DDT's, so `t.data` must be set before the
    // load.
    t.dataDiversaInizio = isDataDiversa(db, d.codicePagamento) ? t.data : QDate();
    // Plain assignment, so it suits only the first DDT. The summarised way skips it because it
    // calls accumulaDdt for the first DDT too: transport costs of 10 would otherwise come out as
    // 20.
    if (copia == Copia::Righe) {
        t.speseTrasporto = d.speseTrasporto;
        t.speseAccessorie = d.speseAccessorie;
        t.speseVarie = d.speseVarie;
        t.omaggi = d.omaggi;
        t.acconto = d.acconto;
        t.acconto2 = d.acconto2;
        t.abbuono = d.abbuono;
        t.ritenute = d.ritenute;
    }
    t.noteAggiuntive = fattura.parametri().noteAggiuntiveFatture;
}

// A later DDT of the same invoice adds its expenses, advances, write-off and withholdings.
void accumulaDdt(TestataDocumento &t, const TestataDocumento &d)
{
    t.speseTrasporto += d.speseTrasporto;
    t.speseAccessorie += d.speseAccessorie;
    t.speseVarie += d.speseVarie;
    t.omaggi += d.omaggi;
    t.acconto += d.acconto;
    t.acconto2 += d.acconto2;
    t.abbuono += d.abbuono;
    for (int i = 0; i < 2; ++i) {
        t.ritenute[i].imponibile += d.ritenute[i].imponibile;
        t.ritenute[i].importo += d.ritenute[i].importo;
    }
}

bool aggiungiRiferimento(DocumentoVendita &fattura, const QString &testo)
{
    return fattura.inserisciRiga(RigaRiferimento(testo), -1, true);
}

// A text that is no date stays as read.
QString dataBreveDdt(const QString &testo)
{
    return DataBreveRiferimento(testo).value_or(testo);
}

} // namespace

QString TestoRiferimentoDdt(
    DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &data, const DocumentiLetti *letti)
{
    const std::optional<QString> causale = letti ? letti->causale(numero.trimmed().toLongLong(),
                                                                  ValoreSerie(serie),
                                                                  NormalizzaSerie(serie))
                                                 : std::nullopt;
    QString nome = QStringLiteral("D.d.T.");
    // The document name tied to the causal wins; a causal without one keeps "D.d.T.".
    if (causale) {
        if (const QString n = GetDesDocumentoRiferimentiCausale(db, *causale).trimmed(); !n.isEmpty())
            nome = n;
    } else {
        nome = NomeRiferimentoDocumento(db, TabellaDdt, numero, serie, nome);
    }
    return QStringLiteral("Da ") + nome + QStringLiteral(" n.") + numero.trimmed() + FormattaSerieConBarra(serie)
           + QStringLiteral(" del ") + dataBreveDdt(data);
}

// Wraps text at word boundaries: width 10 turns "Da D.d.T. n.15" into "Da D.d.T." (9 characters)
// and "n.15", as joining them would take 14. Runs of spaces and line breaks count as one space,
// and blank text gives an empty list. The width must be at least 1, because the cutting loop
// shortens a word by that much each time.
QStringList DividiInRighe(const QString &testo, int larghezza)
{
    QString t = testo;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList righe;
    QString riga;
    for (QString parola : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!riga.isEmpty() && riga.size() + 1 + parola.size() <= larghezza) {
            riga += QLatin1Char(' ') + parola;
            continue;
        }
        if (!riga.isEmpty())
            righe << riga;
        // A word longer than a line is cut: 25 characters at width 10 give two pieces of 10, and
        // the last 5 start a line that later words can still join.
        while (parola.size() > larghezza) {
            righe << parola.left(larghezza);
            parola = parola.mid(larghezza);
        }
        riga = parola;
    }
    if (!riga.isEmpty())
        righe << riga;
    return righe;
}

// The checks on the DDT itself come before the invoice is touched, so NonTrovato and Errore leave
// it as it was. After RigaRifiutata the header, the source entry and some rows may already be in,
// and the invoice is only partly filled.
EsitoCaricamentoDdt CaricaDaDdT(DatabaseAzienda &db,
                                DocumentoVendita &fattura,
                                bool caricaDatiTestata,
                                const QString &numero,
                                const QString &serie,
                                const QString &riferimenti,
                                QList<SorgenteDocumento> &sorgenti,
                                const QStringList *codici,
                                const DocumentiLetti *letti)
{
    bool valido = false;
    const qint64 n = numero.trimmed().toLongLong(&valido);
    if (!valido || n <= 0)
        return EsitoCaricamentoDdt::NonTrovato;
    DocumentoVendita ddt(db, QStringLiteral("DDT"), fattura.token());
    const auto letto = ddt.carica(n, ValoreSerie(serie), false, letti);
    if (letto == DocumentoVendita::EsitoCaricamento::Errore)
        return EsitoCaricamentoDdt::Errore;
    if (letto == DocumentoVendita::EsitoCaricamento::Nuovo)
        return EsitoCaricamentoDdt::NonTrovato;
    const TestataDocumento &d = ddt.documento().testata;
    // The first DDT sets header and amounts, later ones only add amounts: with transport costs of
    // 10 and then 5 the invoice holds 15. Passing true again for a later DDT would overwrite the
    // first one's amounts.
    if (caricaDatiTestata)
        copiaTestata(db, fattura, d, n, serie, Copia::Righe);
    else
        accumulaDdt(fattura.testata(), d);
    // Recorded before the rows are looked at, so a DDT whose rows are all excluded still counts as
    // a source of the invoice.
    sorgenti.append({n, ValoreSerie(serie)});
    if (!fattura.parametri().noRiferimentiDDTSuDifferite && !aggiungiRiferimento(fattura, riferimenti))
        return EsitoCaricamentoDdt::RigaRifiutata;
    // A caller with many DDT can pass `codici` to spare one read of the setting for each; the
    // codes must be trimmed and in upper case.
    const QStringList esclusi = codici ? *codici : CodiciArticoloEsclusi(db);
    // Every row in row order: a gap in the numbering never leaves rows of an invoiced DDT out.
    for (const RigaDocumento &r : ddt.righe()) {
        if (codiceEscluso(esclusi, r.articolo))
            continue;
        if (!fattura.inserisciRiga(r, -1, true))
            return EsitoCaricamentoDdt::RigaRifiutata;
    }
    return EsitoCaricamentoDdt::Caricato;
}

// Removes only the rows of the given workstation, so others can keep theirs in the same table. If
// this were left out between two invoices, the DDT of the first would be summed into the second
// too.
bool AzzeraRiepilogoDDT(DatabaseAzienda &db, const QString &postazione)
{
    Query q(db);
    return q.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"ClientName\" = ?").arg(TabellaRiepilogo), {postazione});
}

// `contatore` runs across the DDT of one invoice: starting at 12, a DDT with 3 rows gets 13, 14
// and 15 and leaves 15 for the next call. These numbers later decide the order among rows of the
// same article, so the caller must pass the same variable on.
bool AccodaRigheRiepilogoDDT(
    DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &postazione, qint32 &contatore)
{
    const QString s = ValoreSerie(serie);
    const QStringList chiave = {QStringLiteral("Numero Movimento"),
                                QStringLiteral("Numero Riga"),
                                QStringLiteral("Numero"),
                                QStringLiteral("Serie"),
                                QStringLiteral("Data Documento")};
    const QString colonne = elencoColonneRiepilogo(chiave + colonneRigheRiepilogo());
    // All the DDT's rows in one statement, numbered on in movement and row order.
    Query q(db);
    // The bound values follow the placeholders from left to right: workstation, counter, number,
    // and last the series inside the CondizioneSerie text. Only movements of document type 'D' are
    // taken.
    if (!q.esegui(QStringLiteral(
                      "INSERT INTO \"%1\" (\"ClientName\", \"Progressivo\", %2) SELECT ?, ? + ROW_NUMBER() "
                      "OVER (ORDER BY \"Numero Movimento\", \"Numero Riga\"), %2 FROM \"Movimenti Magazzino\" "
                      "WHERE \"Numero\" = ? AND %3 AND \"Tipo documento\" = 'D'")
                      .arg(TabellaRiepilogo, colonne, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {postazione, contatore, numero.trimmed().toDouble(), s}))
        return false;
    contatore += qint32(q.righeInteressate());
    return true;
}

// Works in two passes: first the DDT, for header, amounts and reference rows, then the grouped
// items. The reference rows therefore stand before the first item, unlike in CaricaDaDdT, where
// each is followed by its own DDT's rows.
EsitoCaricamentoDdt CaricaDaDdTRiepilogati(DatabaseAzienda &db,
                                           DocumentoVendita &fattura,
                                           const QString &postazione,
                                           QList<SorgenteDocumento> &sorgenti)
{
    struct DdtRiepilogo
    {
        qint64 numero = 0;
        QString serie;
        QDate data;
    };
    QList<DdtRiepilogo> ddtElenco;
    {
        Query q(db);
        // The grouping gives one line per DDT, provided that its rows carry the same date. The
        // sort offers the DDT with the lowest series and number first as the source of the header,
        // whatever order they were added in. A DDT with no rows in the work table does not appear
        // at all.
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Serie\", \"Numero\", \"Data Documento\" FROM \"%1\" WHERE \"ClientName\" "
                          "= ? GROUP BY \"Serie\", \"Numero\", \"Data Documento\" ORDER BY \"Serie\", "
                          "\"Numero\"")
                          .arg(TabellaRiepilogo),
                      {postazione}))
            return EsitoCaricamentoDdt::Errore;
        while (q.next())
            ddtElenco.append({qint64(q.numero(QStringLiteral("Numero"))),
                              ValoreSerie(q.testo(QStringLiteral("Serie"))),
                              DialettoSql::dataDaDb(q.valore(QStringLiteral("Data Documento"))).date()});
    }
    // An empty work table would lead to an invoice with no customer and no rows, so the user is
    // told and the invoice is left unchanged.
    if (ddtElenco.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral(
                               "Attenzione, errore in fase di fatturazione, non è stato possibile determinare "
                               "il numero del primo DDT per la fattura che si sta generando"),
                           fattura.titolo(),
                           Avvisi::Icona::Avviso);
        return EsitoCaricamentoDdt::NonTrovato;
    }
    TestataDocumento &t = fattura.testata();
    // The DDT read together, not one by one.
    DocumentiLetti letti;
    {
        // The result of this joint read is ignored, because each DDT's own carica call below still
        // reports whether it was loaded.
        QList<std::pair<qint64, QString>> chiavi;
        for (const DdtRiepilogo &r : std::as_const(ddtElenco))
            chiavi.append({r.numero, r.serie});
        (void) letti.leggi(db, QStringLiteral("DDT"), chiavi);
    }
    bool primo = true;
    for (const DdtRiepilogo &r : std::as_const(ddtElenco)) {
        DocumentoVendita ddt(db, QStringLiteral("DDT"), fattura.token());
        const auto letto = ddt.carica(r.numero, r.serie, false, &letti);
        if (letto == DocumentoVendita::EsitoCaricamento::Errore)
            return EsitoCaricamentoDdt::Errore;
        if (letto == DocumentoVendita::EsitoCaricamento::Nuovo) {
            primo = false; // the header is the first DDT's only
            continue;
        }
        const TestataDocumento &d = ddt.documento().testata;
        if (primo)
            copiaTestata(db, fattura, d, r.numero, r.serie, Copia::Riepilogo);
        primo = false;
        // Every DDT, the first included, adds to the cleared invoice.
        accumulaDdt(t, d);
        sorgenti.append({r.numero, r.serie});
        if (!aggiungiRiferimento(fattura,
                                 TestoRiferimentoDdt(db,
                                                     QString::number(r.numero),
                                                     r.serie,
                                                     r.data.toString(QStringLiteral("dd/MM/yyyy")),
                                                     &letti)))
            return EsitoCaricamentoDdt::RigaRifiutata;
    }
    const QStringList esclusi = CodiciArticoloEsclusi(db);
    QStringList gruppo = colonneRigheRiepilogo();
    // Quantity is summed, so it must not be part of the key. Two otherwise equal rows of one
    // article with 3 and 5 pieces become one row of 8; if their discount or lot differs, they stay
    // two rows.
    gruppo.removeAll(QStringLiteral("Quantità"));
    // Rows of one item that differ in another column follow the order they were first met.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT %1, SUM(\"Quantità\") AS \"SommaDiQuantità\", MIN(\"Progressivo\") AS "
                                 "\"PrimoProgressivo\" FROM \"%2\" WHERE \"ClientName\" = ? AND \"Codice Articolo\" <> "
                                 "'-D' GROUP BY %1 ORDER BY \"Codice Articolo\", MIN(\"Progressivo\")")
                      .arg(elencoColonneRiepilogo(gruppo), TabellaRiepilogo),
                  {postazione}))
        return EsitoCaricamentoDdt::Errore;
    // Read to the end first: the row checks and the weights query the database.
    QList<RigaDocumento> righe;
    while (q.next()) {
        RigaDocumento r;
        r.articolo = q.testo(QStringLiteral("Codice Articolo"));
        // Excluded codes are filtered after the grouping, with the same rule as in CaricaDaDdT;
        // their DDT stay in `sorgenti` all the same.
        if (codiceEscluso(esclusi, r.articolo))
            continue;
        r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        r.descrizione2 = q.testo(QStringLiteral("Descrizione Articolo 2"));
        r.unitaMisura = q.testo(QStringLiteral("Unita Misura"));
        r.moltiplicatore = q.numero(QStringLiteral("Moltiplicatore"));
        r.quantita = q.numero(QStringLiteral("SommaDiQuantità"));
        r.prezzo = Valuta::daDouble(q.numero(QStringLiteral("Prezzo Unitario")));
        r.codiceIva = q.testo(QStringLiteral("Codice Iva"));
        r.sconto1 = q.numero(QStringLiteral("1°sconto"));
        r.sconto2 = q.numero(QStringLiteral("2°sconto"));
        r.provvigione = q.numero(QStringLiteral("Perc Provvigioni"));
        r.provvigioneSub = q.numero(QStringLiteral("Perc Provvigioni Sub"));
        r.colli = q.numero(QStringLiteral("Numero Colli"));
        r.lotto = q.testo(QStringLiteral("Lotto"));
        r.contropartita = q.testo(QStringLiteral("Contropartita"));
        r.libero2 = q.testo(QStringLiteral("Libero2"));
        r.libero3 = q.testo(QStringLiteral("Libero3"));
        r.statoRigo = QStringLiteral("0");
        righe.append(r);
    }
    QStringList articoli;
    for (const RigaDocumento &r : std::as_const(righe))
        articoli << r.articolo;
    PrecaricaPesiArticoli(db, articoli);
    for (RigaDocumento &r : righe) {
        (void) GetPesiVolumeArticolo(db, r.articolo, r.unitaMisura, r.pesoNetto, r.pesoLordo, r.volume);
        if (!fattura.inserisciRiga(r, -1, true))
            return EsitoCaricamentoDdt::RigaRifiutata;
    }
    return EsitoCaricamentoDdt::Caricato;
}
