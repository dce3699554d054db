/*
 * Turns the header of one document into its rows in "Scadenziario", and reads, totals and deletes
 * those rows. A header is filled from a sales document or a counterpart, with descriptions looked
 * up last because they follow the codes it ends up holding. VerificaCampiObbligatoriScadenze is a
 * separate step that GeneraScadenzeTestata does not call, so it belongs before a generation.
 * Loading and generating find the document through the same condition and key values, while
 * deleting goes by progressive number.
 */
#include "documents/ScadenzePerDocumento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DocumentoVendita.h"
#include "documents/LettureDocumento.h"
#include "rules/GenerazioneScadenze.h"
#include "rules/SerieDocumenti.h"

namespace {

QString tabellaControparte(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti");
}

// Ends in AND because condizione() completes it with the series test. The four placeholders here
// take the first four values of valoriChiave(), and the fifth goes to the series, so a change of
// order in one must be made in the other.
const QString CondizioneDocumento = QStringLiteral(
    "\"tipo\" = ? AND \"Codice Cliente\" = ? AND \"Data Documento\" = ? AND \"Numero Documento\" = ? AND ");

QVariantList valoriChiave(const ChiaveScadenzeDocumento &c)
{
    return {c.tipo, c.codice.trimmed(), c.data, double(c.numero), ValoreSerie(c.serie)};
}

// The series goes through ValoreSerie both here and in valoriChiave(), so the text of the
// condition and the value bound to it are built from the same form of the series.
QString condizione(const ChiaveScadenzeDocumento &c)
{
    return CondizioneDocumento + CondizioneSerie(QStringLiteral("\"Serie\""), ValoreSerie(c.serie));
}

} // namespace

// Works in two layers: the counterpart's data first, then the document's own codes and amounts
// over it. A counterpart that is not found does not stop it: name and VAT number stay empty and
// the rest still comes from the document.
TestataScadenzeDocumento TestataScadenzeDaDocumento(DatabaseAzienda &db, const DocumentoVendita &doc)
{
    const TestataDocumento &d = doc.documento().testata;
    const TotaliDocumento &tot = doc.totali();
    TestataScadenzeDocumento t;
    t.tipoCliFor = QStringLiteral("CL");
    t.codice = d.controparte.trimmed();
    t.data = d.data;
    t.numero = d.numero;
    t.serie = d.serie;
    t.valuta = d.valuta;
    t.cambio = d.cambio;
    // The counterpart brings its bank and terms; the document's own replace them.
    LeggiControparteScadenze(db, t);
    t.banca = d.codiceBanca;
    t.agenzia = d.codiceAgenzia;
    t.pagamento = d.codicePagamento;
    // Needed after the three codes are replaced: the descriptions read with the counterpart belong
    // to its own bank and agency, which may differ from the document's.
    LeggiDescrizioniScadenze(db, t);
    // A credit note is owed back: its amounts are shown and generated with the sign changed.
    const bool nota = d.tipoDocumento == QLatin1String("NOTA CREDITO");
    // Applied to every amount alike, so their proportions hold: a credit note of 122.00 with 22.00
    // of VAT becomes -122.00 and -22.00, the form that VerificaCampiObbligatoriScadenze expects
    // for negative totals.
    const auto s = [nota](Valuta v) { return nota ? -v : v; };
    t.totale = s(tot.totaleDocumento);
    t.iva = s(GetTotaleImpostaIva(tot));
    t.spese = s(GetTotaleSpese(d));
    t.acconto = s(d.acconto);
    t.acconto2 = s(d.acconto2);
    t.omaggi = s(tot.omaggi);
    t.splitPayment = s(tot.totaleSplitPayment);
    t.ritenuta1 = s(d.ritenute[0].importo);
    t.ritenuta2 = s(d.ritenute[1].importo);
    t.abbuono = s(d.abbuono);
    t.dataDiversa = d.dataDiversaInizio;
    return t;
}

// The values are read back by position, so VT(0) to VT(6) must follow the order of the column
// list. When the counterpart is not found the header is left as it was, earlier bank and terms
// included.
bool LeggiControparteScadenze(DatabaseAzienda &db, TestataScadenzeDocumento &t)
{
    const auto r = RicercaChiave::leggi(db,
                                        tabellaControparte(t.tipoCliFor),
                                        RicercaChiave::codice(t.codice),
                                        {QStringLiteral("Ragione Sociale"),
                                         QStringLiteral("Partita Iva"),
                                         QStringLiteral("Codice banca"),
                                         QStringLiteral("Descrizione Banca"),
                                         QStringLiteral("Codice Agenzia"),
                                         QStringLiteral("Descrizione Agenzia"),
                                         QStringLiteral("Codice Pagamento")});
    if (!r)
        return false;
    t.ragioneSociale = r->VT(0);
    t.partitaIva = r->VT(1);
    t.banca = r->VT(2);
    t.descrizioneBanca = r->VT(3);
    t.agenzia = r->VT(4);
    t.descrizioneAgenzia = r->VT(5);
    t.pagamento = r->VT(6);
    return true;
}

// Starts by emptying the descriptions, so a blank code or one not found shows nothing instead of
// the text of the code held before.
void LeggiDescrizioniScadenze(DatabaseAzienda &db, TestataScadenzeDocumento &t)
{
    t.descrizioneBanca.clear();
    t.descrizioneAgenzia.clear();
    t.descrizionePagamento.clear();
    if (!t.banca.trimmed().isEmpty()) {
        // Banks and agencies share one table keyed by bank and agency. The row of the bank itself
        // is the one whose agency is a single space.
        if (const auto b = RicercaChiave::leggi(db,
                                                QStringLiteral("Banche Clienti"),
                                                {t.banca.trimmed(), QStringLiteral(" ")},
                                                {QStringLiteral("descrizione")}))
            t.descrizioneBanca = b->VT(0);
        // Looked up only inside a bank, since the agency code is just the second half of the key:
        // an agency without a bank gets no description.
        if (!t.agenzia.trimmed().isEmpty())
            if (const auto a = RicercaChiave::leggi(db,
                                                    QStringLiteral("Banche Clienti"),
                                                    {t.banca.trimmed(), t.agenzia.trimmed()},
                                                    {QStringLiteral("descrizione")}))
                t.descrizioneAgenzia = a->VT(0);
    }
    if (!t.pagamento.trimmed().isEmpty())
        if (const auto p = RicercaChiave::leggi(db,
                                                QStringLiteral("Pagamenti"),
                                                RicercaChiave::codice(t.pagamento),
                                                {QStringLiteral("Descrizione Pagamento")}))
            t.descrizionePagamento = p->VT(0);
    t.descrizioneValuta = t.valuta.trimmed().isEmpty() ? QString() : GetDescrizioneValuta(db, t.valuta.trimmed());
    t.decimali = GetDecimaliValuta(db, t.valuta.trimmed());
}

// The list is emptied before the query, so after an error the caller holds no rows of an earlier
// document. A document without instalments gives true and an empty list.
bool CaricaScadenze(DatabaseAzienda &db, const ChiaveScadenzeDocumento &c, QList<RigaScadenzaDocumento> &righe)
{
    righe.clear();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Progressivo\", \"Tipo di Effetto\", \"Data Scadenza\", \"Importo "
                                 "Scadenza\", \"Importo Pagato\", \"Codice Valuta\", \"Importo Documento\", "
                                 "\"Distinta\", \"Emesso\" FROM \"Scadenziario\" WHERE ")
                      + condizione(c) + QStringLiteral(" ORDER BY \"Numero Progressivo\""),
                  valoriChiave(c)))
        return false;
    while (q.next()) {
        RigaScadenzaDocumento r;
        r.numero = qint32(q.intero(QStringLiteral("Numero Progressivo")));
        r.tipoEffetto = q.testo(QStringLiteral("Tipo di Effetto"));
        r.scadenza = q.data(QStringLiteral("Data Scadenza")).date();
        r.importo = q.valuta(QStringLiteral("Importo Scadenza"));
        r.pagato = q.valuta(QStringLiteral("Importo Pagato"));
        r.valuta = q.testo(QStringLiteral("Codice Valuta"));
        r.importoDocumento = q.valuta(QStringLiteral("Importo Documento"));
        r.distinta = q.flag(QStringLiteral("Distinta"));
        r.emesso = q.flag(QStringLiteral("Emesso"));
        righe << r;
    }
    return true;
}

bool ScadenzaElaborata(const RigaScadenzaDocumento &r)
{
    // One mark is enough. The paid amount is tested against zero and not for being positive, so
    // -10.00 paid on a credit note's instalment counts as well.
    return r.distinta || r.emesso || !r.pagato.zero();
}

// Reads just the three fields the other overload tests and leaves the rule to it, so the two
// cannot drift apart. A number with no row counts as not processed.
bool ScadenzaElaborata(DatabaseAzienda &db, qint32 numero)
{
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Importo Pagato\", \"Distinta\", \"Emesso\" FROM \"Scadenziario\" WHERE "
                                 "\"Numero Progressivo\" = ?"),
                  {numero})
        || !q.next())
        return false;
    RigaScadenzaDocumento r;
    r.pagato = q.valuta(QStringLiteral("Importo Pagato"));
    r.distinta = q.flag(QStringLiteral("Distinta"));
    r.emesso = q.flag(QStringLiteral("Emesso"));
    return ScadenzaElaborata(r);
}

// Only the commit at the end confirms the deletions; each earlier return leaves without reaching
// it. An empty list deletes nothing and still ends as Eliminate.
EsitoEliminazioneScadenze EliminaScadenze(DatabaseAzienda &db, const QList<qint32> &numeri)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return EsitoEliminazioneScadenze::Errore;
    // A full pass of checks before the first delete: with 11, 12 and 13 asked for and 12 already
    // paid, the answer is Elaborate and 11 has not been touched.
    for (const qint32 n : numeri)
        if (ScadenzaElaborata(db, n))
            return EsitoEliminazioneScadenze::Elaborate;
    for (const qint32 n : numeri) {
        Query q(db);
        if (!q.esegui(QStringLiteral("DELETE FROM \"Scadenziario\" WHERE \"Numero Progressivo\" = ?"), {n}))
            return EsitoEliminazioneScadenze::Errore;
    }
    return tr.commit() ? EsitoEliminazioneScadenze::Eliminate : EsitoEliminazioneScadenze::Errore;
}

// The checks run in a fixed order and the first that fails is the one reported, so a header
// lacking both code and date names the code.
CampoMancante VerificaCampiObbligatoriScadenze(const TestataScadenzeDocumento &t)
{
    if (t.codice.trimmed().isEmpty())
        return {QStringLiteral("Il codice cliente e' un campo obbligatorio"), QStringLiteral("codice")};
    if (!t.data.isValid())
        return {QStringLiteral("La data documento e' un campo obbligatorio"), QStringLiteral("data")};
    if (t.numero == 0)
        return {QStringLiteral("Il numero documento e' un campo obbligatorio"), QStringLiteral("numero")};
    if (t.pagamento.trimmed().isEmpty())
        return {QStringLiteral("Il codice pagamento e' un campo obbligatorio"), QStringLiteral("pagamento")};
    // Tests whether a total was entered, not its value: a total of zero passes here and goes on to
    // the comparison below.
    if (!t.totale)
        return {QStringLiteral("L' importo documento e' un campo obbligatorio"), QStringLiteral("totale")};
    // Credit notes and payables are negative: the same check on the magnitudes.
    const Valuta totale = *t.totale;
    const Valuta ivaSpese = t.iva + t.spese;
    // With 100.00 against 27.00 of VAT and expenses the total is the larger, and -100.00 against
    // -27.00 passes too. A total of -20.00 against -27.00 is refused, because -20.00 is greater.
    // Equal values pass.
    const bool eccede = totale.grezzo() >= 0 ? totale < ivaSpese : totale > ivaSpese;
    if (eccede)
        return {QStringLiteral("La somma dell'iva + le spese non puo' essere superiore all'importo documento"),
                QStringLiteral("iva")};
    return {};
}

bool GeneraScadenzeTestata(DatabaseAzienda &db, const TestataScadenzeDocumento &t, qint32 token)
{
    TransazioneAzienda tr(db);
    // Always returns false, so a failing step can end the method with "return errore()". It also
    // switches off the wait cursor before the message appears.
    const auto errore = [] {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Ho avuto problemi nella generazione delle scadenze."),
                           QStringLiteral("Generazione automatica scadenze"),
                           Avvisi::Icona::Avviso);
        return false;
    };
    if (!tr.valida())
        return errore();
    const ChiaveScadenzeDocumento c = t.chiave();
    Query q(db);
    // Counted inside the transaction and with the same condition that CaricaScadenze uses, so what
    // blocks a generation is what the list would show.
    if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Scadenziario\" WHERE ") + condizione(c), valoriChiave(c))
        || !q.next())
        return errore();
    if (q.valore(0).toLongLong() > 0) {
        avvisi().beep();
        avvisi().messaggio(QString::fromUtf8(MessaggioScadenzeNonVuote),
                           QStringLiteral("Scadenze per documento"),
                           Avvisi::Icona::Avviso);
        return false;
    }
    DocumentoScadenze d;
    // The generator gets the one-letter kind: "CL" becomes "C" and "FO" becomes "F".
    d.tipoCliFor = t.tipoCliFor.left(1);
    d.codiceCliFor = t.codice.trimmed();
    d.data = t.data;
    d.numero = qint32(t.numero);
    d.serie = t.serie;
    // An empty total would go in as zero.
    d.totale = t.totale.value_or(Valuta());
    d.iva = t.iva;
    d.spese = t.spese;
    d.acconto = t.acconto;
    d.acconto2 = t.acconto2;
    d.ritenuta1 = t.ritenuta1;
    d.ritenuta2 = t.ritenuta2;
    d.abbuono = t.abbuono;
    d.omaggi = t.omaggi;
    d.splitPayment = t.splitPayment;
    d.valuta = t.valuta.trimmed();
    d.cambio = t.cambio;
    d.codicePagamento = t.pagamento.trimmed();
    // The header does not carry the account codes, so they are read here. If the counterpart is
    // not found they keep their initial values and the generation goes on.
    if (const auto r = RicercaChiave::leggi(db,
                                            tabellaControparte(t.tipoCliFor),
                                            RicercaChiave::codice(t.codice),
                                            {QStringLiteral("Numero C/C"),
                                             QStringLiteral("IBAN"),
                                             QStringLiteral("BBAN")})) {
        d.contoCorrente = r->VT(0);
        d.iban = r->VT(1);
        d.bban = r->VT(2);
    }
    d.inizioAlternativo = t.dataDiversa;
    // The generator's guard joins this one: the check and the rows commit together.
    if (!GeneraScadenzeDocumento(db, d, token))
        return false;
    // The rows count as generated only once the commit succeeds; a failed commit shows the same
    // message as the other errors.
    return tr.commit() || errore();
}

// Rounding row by row can differ from dividing the sum: at a rate of 3 and rounding to cents,
// three rows of 10.00 give 3.33 each and 9.99 in all, not 10.00.
TotaliScadenze CalcolaTotaliScadenze(const QList<RigaScadenzaDocumento> &righe, double cambio)
{
    TotaliScadenze t;
    for (const RigaScadenzaDocumento &r : righe) {
        double c = cambio == 0 ? 1 : cambio;
        t.scadenze += DividiImportoPerCambio(r.importo, c);
        // Set afresh, so that whatever the first division may do to c does not reach the second.
        c = cambio == 0 ? 1 : cambio;
        t.pagato += DividiImportoPerCambio(r.pagato, c);
    }
    return t;
}
