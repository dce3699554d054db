/*
 * Fills, prices and checks a single document row, using the document's header and the registries.
 * ProponiArticolo completes the row from its article code, and ApplicaContrattoRiga can then
 * overwrite price and discounts, and at times commissions, with contract terms. Both recompute the
 * amount through AggiornaImporto once the price is settled, while VerificaRigaDocumento only reads
 * the row and tells whether it can be accepted. Rows are changed in place, and problems for the
 * user are shown through avvisi().
 */
#include "documents/RigheDocumento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/Query.h"
#include "documents/ColonneLette.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCliFor.h"
#include "documents/CausaleDocumento.h"
#include "documents/ParametriDocumento.h"
#include "documents/TipiDocumento.h"
#include "documents/TotaliDocumento.h"
#include "rules/ContrattiPrezzo.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/EsistenzaMagazzino.h"
#include "rules/Provvigioni.h"
#include "rules/Sconti.h"

namespace {

// The price is written as text in the currency's format and read back, so the row holds the figure
// that the formatted price shows. Text that does not read as a number gives 0.
Valuta prezzoDocumento(double prezzo, const QString &codiceValuta)
{
    return Valuta::daDouble(TestoInNumero(FormattaImporto(Valuta::daDouble(prezzo), codiceValuta, true)).value_or(0));
}

// Agent and subagent each have their own bracket in the header, unlike the article's bracket,
// which serves both.
void provvigioniPerCliente(DatabaseAzienda &db, const ContestoRiga &c, RigaDocumento &r)
{
    r.provvigione = ArrotondaMezzoSu(PercProvv(db, c.testata.agente, c.testata.scaglioneProvvigioni), 2);
    r.provvigioneSub = ArrotondaMezzoSu(PercProvv(db, c.testata.subagente, c.testata.scaglioneSubagente), 2);
}

// The first account that is not blank wins: the counterpart's, then the article's, then the
// company's default. An "ORDINE" takes the cost accounts in the last two steps, other documents
// the revenue ones. An empty article skips the middle step.
QString contropartita(DatabaseAzienda &db, const ContestoRiga &c, const QString &articolo)
{
    QString conto = GetContropartitaCostoRicavoCliFor(db, c.testata.tipoCliFor, c.testata.controparte);
    const bool costo = c.tipo.parola == QLatin1String("ORDINE");
    if (conto.trimmed().isEmpty() && !articolo.isEmpty())
        conto = costo ? GetContropartitaCostoArticolo(db, articolo) : GetContropartitaRicavoArticolo(db, articolo);
    if (conto.trimmed().isEmpty())
        conto = (costo ? GetContropartitaCostoAzienda(db) : GetContropartitaRicavoAzienda(db)).toString();
    return conto;
}

} // namespace

Valuta PrezzoDocumento(double prezzo, const QString &codiceValuta)
{
    return prezzoDocumento(prezzo, codiceValuta);
}

bool AggiornaImporto(RigaDocumento &r, const QString &codiceValuta)
{
    // The raw amount is tested as well as the rounded one, since rounding can carry a value just
    // inside the limit over it. The row's moltiplicatore plays no part in the amount.
    const double importo = CalcolaImportoScontato(r.prezzo, r.quantita, r.sconto1, r.sconto2);
    // Beyond the currency's range the row has no amount: refused, never stored as 0.
    if (!Valuta::daDoubleControllato(importo) || !Valuta::daDoubleControllato(ArrotondaImporto(importo, codiceValuta))) {
        r.importo = {};
        return false;
    }
    r.importo = ImportoDocumento(importo, codiceValuta);
    return true;
}

// Completes the row from the code in r.articolo and returns what the row itself does not hold: the
// outcome, the second unit and the stock figures. An empty code returns the default outcome, with
// only the code and the row state touched.
EsitoArticolo ProponiArticolo(DatabaseAzienda &db, const ContestoRiga &c, RigaDocumento &r)
{
    EsitoArticolo e;
    const TestataDocumento &t = c.testata;
    // Normalised before the comparisons below, so " -d " is recognised as "-D".
    r.articolo = r.articolo.trimmed().toUpper();
    r.statoRigo = c.parametri.statoDaConfermare ? QStringLiteral("D") : QStringLiteral(" ");
    // A descriptive row must not carry figures, an account or a link to a source row left from an
    // earlier article. The two descriptions are kept, so text already entered survives.
    if (r.articolo == QLatin1String("-D")) {
        r.unitaMisura.clear();
        r.quantita = 0;
        r.prezzo = {};
        r.codiceIva.clear();
        r.importo = {};
        r.sconto1 = r.sconto2 = 0;
        r.provvigione = r.provvigioneSub = 0;
        r.colli = 0;
        r.moltiplicatore = 0;
        r.lotto.clear();
        r.contropartita.clear();
        r.quantitaEvasa = 0;
        r.libero2.clear();
        r.libero3.clear();
        r.tipoOrigine.clear();
        r.numeroOrigine = 0;
        r.serieOrigine.clear();
        r.rigaOrigine = 0;
        r.dataEvasione = {};
        e.stato = EsitoArticolo::Proposto;
        return e;
    }
    // No registry record is read for this code: description, quantity and price stay as they are,
    // and the amount is not recomputed here. Commissions are proposed only when they go by
    // customer, because there is no article bracket to use.
    if (r.articolo == QLatin1String("-M")) {
        r.codiceIva = t.codiceIvaCliente.trimmed().isEmpty() ? GetCodiceIvaStandard(db).toString()
                                                             : t.codiceIvaCliente.trimmed();
        if (c.parametri.gestioneProvvigioni && c.provvigioniPerCliente)
            provvigioniPerCliente(db, c, r);
        r.moltiplicatore = 1;
        r.contropartita = contropartita(db, c, {});
        e.stato = EsitoArticolo::Proposto;
        return e;
    }
    if (r.articolo.isEmpty())
        return e;
    // Both exits from here on must restore the cursor; the failing one does so before its message
    // opens.
    avvisi().cursoreAttesa(true);
    Query q(db);
    // A query that fails is treated like a code that is not found.
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"), {r.articolo})
        || !q.next()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Codice non in archivio.\nPremere F4 per la lista degli articoli caricati."),
                           c.titolo,
                           Avvisi::Icona::Avviso);
        e.stato = EsitoArticolo::NonTrovato;
        return e;
    }
    e.stato = EsitoArticolo::Proposto;
    // The code as stored replaces the one typed, and the lookups below use it.
    r.articolo = TestoColonna(q, QStringLiteral("Codice Articolo"));
    if (t.lingua == 0) {
        r.descrizione = TestoColonna(q, QStringLiteral("Descrizione Articolo"));
        r.descrizione2 = TestoColonna(q, QStringLiteral("Descrizione Articolo 2"));
    } else {
        const QString lingua = QString::number(t.lingua);
        r.descrizione = GetDescrizione1LinguaArticolo(db, r.articolo, lingua);
        r.descrizione2 = GetDescrizione2LinguaArticolo(db, r.articolo, lingua);
    }
    r.lotto.clear();
    r.contropartita = contropartita(db, c, r.articolo);
    r.unitaMisura = TestoColonna(q, QStringLiteral("Unità di Misura"));
    r.pesoNetto = q.numero(QStringLiteral("Peso Netto"));
    r.pesoLordo = q.numero(QStringLiteral("Peso Lordo"));
    r.volume = q.numero(QStringLiteral("volume"));
    // Without price data for the article the row keeps the price it had.
    if (const auto a = LeggiArticoloPrezzo(db, r.articolo))
        r.prezzo = prezzoDocumento(DeterminaPrezzo(db, *a, t.listino, c.prezzoProposto, t.tipoCliFor, t.controparte),
                                   t.valuta);
    r.sconto1
        = ArrotondaMezzoSu(PropostaSconto1(db, r.articolo, t.listino, c.prezzoProposto, t.tipoCliFor, t.controparte), 2);
    r.sconto2
        = ArrotondaMezzoSu(PropostaSconto2(db, r.articolo, t.listino, c.prezzoProposto, t.tipoCliFor, t.controparte), 2);
    // A VAT code set for the customer overrides the article's.
    r.codiceIva = t.codiceIvaCliente.trimmed().isEmpty() ? TestoColonna(q, QStringLiteral("Codice IVA"))
                                                         : t.codiceIvaCliente.trimmed();
    r.moltiplicatore = 1;
    e.unitaMisura2 = TestoColonna(q, QStringLiteral("Unità di Misura 2"));
    if (!e.unitaMisura2.trimmed().isEmpty()) {
        // A stored multiplier of 0 counts as 1. The row itself starts in the first unit with
        // multiplier 1: an article with 12 in its second unit gives e.moltiplicatore2 = 12 and
        // r.moltiplicatore = 1.
        const double m = q.numero(QStringLiteral("moltiplicatore"));
        e.moltiplicatore2 = m == 0 ? 1 : m;
    }
    if (c.parametri.gestioneProvvigioni) {
        if (c.provvigioniPerCliente) {
            provvigioniPerCliente(db, c, r);
        } else {
            // Only a null bracket becomes "N"; an empty one is passed on as it is.
            const QVariant s = q.valore(QStringLiteral("Scaglione Provvigioni"));
            const QString scaglione = s.isNull() ? QStringLiteral("N") : s.toString();
            r.provvigione = ArrotondaMezzoSu(PercProvv(db, t.agente, scaglione), 2);
            r.provvigioneSub = ArrotondaMezzoSu(PercProvv(db, t.subagente, scaglione), 2);
        }
    }
    // A date already in the row is kept. VerificaRigaDocumento refuses these document types
    // without one, so the header's date is proposed.
    if (c.tipo.dataEvasioneObbligatoria && !r.dataEvasione.isValid())
        r.dataEvasione = t.dataDDT;
    e.esistenza = GetEsistenzaDeposito(db, t.deposito, r.articolo);
    e.disponibilita = GetDisponibilitaDeposito(db, t.deposito, r.articolo);
    // Must follow the price and the discounts, which it reads together with the quantity already
    // in the row.
    AggiornaImporto(r, t.valuta);
    if (c.parametri.gestioneLibero2)
        r.libero2 = GetCampoLiberoDocumento(db,
                                            t.tipoCliFor,
                                            t.controparte.trimmed(),
                                            r.articolo,
                                            c.parametri.valorePropostoLibero2);
    if (c.parametri.gestioneLibero3)
        r.libero3 = GetCampoLiberoDocumento(db,
                                            t.tipoCliFor,
                                            t.controparte.trimmed(),
                                            r.articolo,
                                            c.parametri.valorePropostoLibero3);
    avvisi().cursoreAttesa(false);
    return e;
}

// Returns the code of the contract applied; when nothing is returned, the row has not been
// touched.
std::optional<QString> ApplicaContrattoRiga(DatabaseAzienda &db, const ContestoRiga &c, RigaDocumento &r)
{
    if (r.articolo.trimmed().isEmpty())
        return std::nullopt;
    // A document without a valid date is matched against contracts as of today.
    const QDate data = c.testata.data.isValid() ? c.testata.data : QDate::currentDate();
    PrezzoContratto p;
    // The quantity takes part in the search, so it must be in the row before this call.
    if (!CercaPrezzoContratto(db, r.articolo.trimmed(), c.testata.tipoCliFor, c.testata.controparte, r.quantita, data, p))
        return std::nullopt;
    r.prezzo = prezzoDocumento(p.prezzo.toDouble(), c.testata.valuta);
    r.sconto1 = ArrotondaMezzoSu(p.sconto1, 2);
    r.sconto2 = ArrotondaMezzoSu(p.sconto2, 2);
    // With any other indicator the row keeps the commissions it had. The agent's bracket alone
    // decides the source for both: if it is filled, both percentages are looked up by bracket,
    // otherwise both are copied from the contract.
    if (p.indicatoreProvvigione == QLatin1String("0")) {
        if (!p.scaglioneAgente.trimmed().isEmpty()) {
            r.provvigione = ArrotondaMezzoSu(PercProvv(db, c.testata.agente, p.scaglioneAgente), 2);
            r.provvigioneSub = ArrotondaMezzoSu(PercProvv(db, c.testata.subagente, p.scaglioneSubagente), 2);
        } else {
            r.provvigione = p.percentualeAgente;
            r.provvigioneSub = p.percentualeSubagente;
        }
    }
    AggiornaImporto(r, c.testata.valuta);
    return p.codiceContratto;
}

// Stops at the first rule broken, so the user sees one message at a time; the row is never
// changed.
bool VerificaRigaDocumento(const TipoDocumento &tipo,
                           const CausaleDocumento *causale,
                           const RigaDocumento &r,
                           bool generazione,
                           const QString &titolo)
{
    // ProponiArticolo empties the VAT code and zeroes the quantity and price of a "-D" row, so the
    // checks below would refuse it.
    if (r.descrittiva())
        return true;
    const auto rifiuta = [&](const QString &testo) {
        avvisi().beep();
        avvisi().messaggio(testo, titolo, Avvisi::Icona::Avviso);
        return false;
    };
    if (r.codiceIva.trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice IVA e' un campo obbligatorio."));
    if (tipo.dataEvasioneObbligatoria && !r.dataEvasione.isValid())
        return rifiuta(QStringLiteral("La data evasione e' un campo obbligatorio."));
    // Generated rows, and documents without a stock reason, still need the VAT code and the due
    // date but skip the reason's own demands.
    if (generazione || !causale)
        return true;
    // Only an exact zero is refused; a negative quantity passes.
    if (causale->quantitaObbligatoria() && r.quantita == 0)
        return rifiuta(
            QStringLiteral("Attenzione è stata indicata una quantità zero, ma non è consentito dalla causale."));
    if (causale->valoreObbligatorio() && r.prezzo.zero())
        return rifiuta(
            QStringLiteral("Attenzione è stato indicato un prezzo zero, ma non è consentito dalla causale."));
    return true;
}
