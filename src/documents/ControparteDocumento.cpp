/*
 * Keeps the counterpart part of a document header in step with the customer and supplier masters.
 * ApplicaControparteDocumento normalises the typed code, then either clears the block through
 * AzzeraControparteDocumento or reads the master row and copies it column by column into the
 * header. What does not belong to the header (credit limit, risk, the master's notes) travels back
 * in EsitoControparte, and its figures are what TestoSuperamentoFido takes.
 * VerificaControparteDocumento does the lookup alone, for a code that must exist but fills
 * nothing.
 */
#include "documents/ControparteDocumento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "documents/ColonneLette.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "documents/Documento.h"
#include "documents/ParametriDocumento.h"
#include "documents/TipiDocumento.h"
#include "rules/RischioCliente.h"

#include <cmath>

namespace {

// Reads a yes/no column stored as a number: whatever differs from zero is true, so -1 and 1 both
// count as set.
bool flag(const Query &q, const QString &colonna)
{
    return std::fabs(NumNullToZero(q.valore(colonna))) != 0;
}

} // namespace

// Texts become empty, numbers 0 and flags false. `tipoCliFor` is left alone, so the header still
// says which master the next code is looked up in. A header value not named here survives the
// emptying of the code.
void AzzeraControparteDocumento(const TipoDocumento &tipo, TestataDocumento &t)
{
    t.controparte.clear();
    t.ragioneSociale.clear();
    t.ragioneSociale2.clear();
    t.indirizzo.clear();
    t.cap.clear();
    t.localita.clear();
    t.provincia.clear();
    t.partitaIva.clear();
    t.codiceFiscale.clear();
    t.codiceIvaCliente.clear();
    t.personaFisica = false;
    t.scontoCliente = 0;
    t.scontoCliente2 = 0;
    t.scontoPagamento = 0;
    t.dataDiversaInizio = {};
    t.codicePagamento.clear();
    t.descrizionePagamento.clear();
    t.codiceBanca.clear();
    t.descrizioneBanca.clear();
    t.codiceAgenzia.clear();
    t.descrizioneAgenzia.clear();
    t.codiceZona.clear();
    t.descrizioneZona.clear();
    t.codiceSottozona.clear();
    t.descrizioneSottozona.clear();
    t.agente.clear();
    t.ragioneAgente.clear();
    t.subagente.clear();
    t.ragioneSubagente.clear();
    // The cleared value of this bracket is the text "0", not an empty string as for the texts
    // around it.
    t.scaglioneSubagente = QStringLiteral("0");
    t.listino.clear();
    t.descrizioneListino.clear();
    t.lingua = 0;
    t.codiceDestinazione.clear();
    t.indirizzoDestinazione.clear();
    t.capDestinazione.clear();
    t.localitaDestinazione.clear();
    t.provinciaDestinazione.clear();
    t.codiceRecapito.clear();
    t.indirizzoRecapito.clear();
    t.capRecapito.clear();
    t.localitaRecapito.clear();
    t.provinciaRecapito.clear();
    t.addebitoSpese = false;
    t.addebitoBolli = false;
    t.scorporoIva = false;
    t.annotazioni.clear();
    // Same condition under which ApplicaControparteDocumento fills these fields: a type without
    // transport data keeps them untouched in both directions.
    if (tipo.datiTrasporto) {
        t.codAspettoBeni.clear();
        t.desAspettoBeni.clear();
        t.codPorto.clear();
        t.desPorto.clear();
        t.codMezzo.clear();
        t.desMezzo.clear();
        t.codVettore.clear();
        t.ragVettore.clear();
        t.fatturaRiepilogativa = false;
    }
    t.valuta.clear();
    t.descrizioneValuta.clear();
}

// The header is both input and output: `tipoCliFor` and `controparte` must be set before the call.
// The result's `stato` tells the caller which way it went. On NonTrovata the header holds the
// normalised code and, for the rest, what it held before.
EsitoControparte ApplicaControparteDocumento(DatabaseAzienda &db,
                                             const TipoDocumento &tipo,
                                             const ParametriDocumento &parametri,
                                             const QString &titolo,
                                             TestataDocumento &t,
                                             bool destinazioneAbilitata,
                                             bool recapitoAbilitato)
{
    EsitoControparte e;
    // Normalised before the emptiness test and the query, because the master stores six digits:
    // "123" is searched as "000123", while a code of 0 becomes empty and takes the clearing branch
    // below.
    t.controparte = FormattaCodice6Cifre(t.controparte.trimmed());
    if (t.controparte.isEmpty()) {
        AzzeraControparteDocumento(tipo, t);
        return e;
    }
    const bool fornitore = t.tipoCliFor == QLatin1String("F");
    avvisi().cursoreAttesa(true);
    Query q(db);
    // A table name cannot be a bound parameter, so it is chosen between two fixed names and put
    // into the text; the code itself is bound. A query that fails takes the same branch as a code
    // without a row.
    if (!q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Codice Cliente\" = ?")
                      .arg(fornitore ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti")),
                  {t.controparte})
        || !q.next()) {
        // The wait cursor goes off before the message opens, since the user has to answer it. Each
        // way out after the cursor is switched on must switch it off again.
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Codice ")
                               + (fornitore ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"))
                               + QStringLiteral(" non in archivio."),
                           titolo,
                           Avvisi::Icona::Avviso);
        e.stato = EsitoControparte::NonTrovata;
        return e;
    }
    e.stato = EsitoControparte::Accettata;
    t.ragioneSociale = TestoColonna(q, QStringLiteral("Ragione Sociale"));
    t.ragioneSociale2 = TestoColonna(q, QStringLiteral("Ragione Sociale 2"));
    t.indirizzo = TestoColonna(q, QStringLiteral("Indirizzo"));
    t.cap = TestoColonna(q, QStringLiteral("Cap"));
    t.localita = TestoColonna(q, QStringLiteral("Località"));
    t.provincia = TestoColonna(q, QStringLiteral("Provincia"));
    t.partitaIva = TestoColonna(q, QStringLiteral("Partita Iva"));
    t.codiceFiscale = TestoColonna(q, QStringLiteral("Codice Fiscale"));
    t.scontoCliente = q.numero(QStringLiteral("Sconto %"));
    t.scontoCliente2 = q.numero(QStringLiteral("Sconto2 %"));
    t.personaFisica = flag(q, QStringLiteral("Persona Fisica"));
    t.codiceIvaCliente = TestoColonna(q, QStringLiteral("Codice IVA"));
    t.codicePagamento = TestoColonna(q, QStringLiteral("Codice Pagamento"));
    t.codiceBanca = TestoColonna(q, QStringLiteral("Codice banca"));
    t.descrizioneBanca = TestoColonna(q, QStringLiteral("Descrizione Banca"));
    t.codiceAgenzia = TestoColonna(q, QStringLiteral("Codice Agenzia"));
    t.descrizioneAgenzia = TestoColonna(q, QStringLiteral("Descrizione Agenzia"));
    t.codiceZona = TestoColonna(q, QStringLiteral("Codice Zona"));
    t.codiceSottozona = TestoColonna(q, QStringLiteral("Codice Sottozona"));
    t.descrizioneZona = TestoColonna(q, QStringLiteral("Descrizione Zona"));
    t.descrizioneSottozona = TestoColonna(q, QStringLiteral("Descrizione Sottozona"));
    t.listino = TestoColonna(q, QStringLiteral("Numero Listino"));
    t.descrizioneListino = TestoColonna(q, QStringLiteral("Descrizione Listino"));
    t.valuta = TestoColonna(q, QStringLiteral("Codice Valuta"));
    t.addebitoSpese = flag(q, QStringLiteral("Addebito spese incasso"));
    t.addebitoBolli = flag(q, QStringLiteral("Addebito bolli in fattura"));
    t.lingua = q.numero(QStringLiteral("Lingua"));
    t.scorporoIva = flag(q, QStringLiteral("Scorporo iva"));
    t.annotazioni = TestoColonna(q, QStringLiteral("Note su documenti vendita"));
    // The notes for the window go into the result; the sales-document notes read just above are a
    // different column and belong to the header.
    e.note = TestoColonna(q, QStringLiteral("NOTE"));
    // "D" asks for the first destination, "S" for the first mailing address, by the kind and the
    // code just accepted. With its field disabled, the header's present code stays as it is.
    if (destinazioneAbilitata)
        t.codiceDestinazione = GetPrimaDestinazione(db, t.tipoCliFor, t.controparte, QStringLiteral("D"));
    if (recapitoAbilitato)
        t.codiceRecapito = GetPrimaDestinazione(db, t.tipoCliFor, t.controparte, QStringLiteral("S"));
    if (tipo.datiTrasporto) {
        t.codAspettoBeni = TestoColonna(q, QStringLiteral("Cod Aspetto Beni"));
        t.desAspettoBeni = TestoColonna(q, QStringLiteral("Des Aspetto Beni"));
        t.codPorto = TestoColonna(q, QStringLiteral("Cod Porto"));
        t.desPorto = TestoColonna(q, QStringLiteral("Des Porto"));
        t.codMezzo = TestoColonna(q, QStringLiteral("Cod Mezzo"));
        t.desMezzo = TestoColonna(q, QStringLiteral("Des Mezzo"));
        t.mezzoTrasporto = q.numero(QStringLiteral("Mezzo di trasporto"));
        t.codVettore = TestoColonna(q, QStringLiteral("Cod Vettore"));
        t.ragVettore = TestoColonna(q, QStringLiteral("Rag Vettore"));
        t.fatturaRiepilogativa = flag(q, QStringLiteral("Fattura riepilogativa"));
    }
    // The agent and the subagent depend on two separate parameters. With one off, its fields are
    // not read from the master and keep the header's values.
    if (parametri.gestioneProvvigioni) {
        t.agente = TestoColonna(q, QStringLiteral("Cod agente"));
        t.scaglioneProvvigioni = TestoColonna(q, QStringLiteral("Scaglione Provvigioni"));
    }
    if (parametri.gestioneProvvigioniSub) {
        t.subagente = TestoColonna(q, QStringLiteral("Cod SubAgente"));
        t.scaglioneSubagente = TestoColonna(q, QStringLiteral("Scaglione provvigioni subagente"));
    }
    // Credit is worked out unless the setting is exactly "1". When it is skipped, `fido` stays 0,
    // which TestoSuperamentoFido takes as no limit, so no warning text comes out.
    if (LeggiRiferimentoMemo(db, QStringLiteral("Parametri: disabilita fido documenti"), QStringLiteral("0"))
        != QLatin1String("1")) {
        e.fido = GetFidoCliFor(db, t.controparte, t.tipoCliFor);
        e.rischio = CalcolaRischioCliente(db, t.controparte, t.tipoCliFor);
    }
    // Remembers the last counterpart as kind, blank and code, for example "F 000123". The result
    // is dropped on purpose: failing to store it does not undo an accepted counterpart.
    if (parametri.updateRiferimentoCliFor == QLatin1String("1"))
        (void) ScriviRiferimento(db,
                                 QStringLiteral("Ultimo clifor docven"),
                                 t.tipoCliFor + QLatin1Char(' ') + t.controparte);
    avvisi().cursoreAttesa(false);
    return e;
}

// `codice` is rewritten in its normalised form whatever the outcome, so the caller's field shows
// the six digits even when the code is then refused. An empty code returns Vuota without a query
// or a message.
EsitoControparte::Stato VerificaControparteDocumento(DatabaseAzienda &db,
                                                     const QString &tipoCliFor,
                                                     QString &codice,
                                                     const QString &titolo)
{
    codice = FormattaCodice6Cifre(codice.trimmed());
    if (codice.isEmpty())
        return EsitoControparte::Vuota;
    const bool fornitore = tipoCliFor == QLatin1String("F");
    Query q(db);
    // As in ApplicaControparteDocumento, a failed query falls through to the warning together with
    // a missing row.
    if (q.esegui(QStringLiteral("SELECT \"Codice Cliente\" FROM \"%1\" WHERE \"Codice Cliente\" = ?")
                     .arg(fornitore ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti")),
                 {codice})
        && q.next())
        return EsitoControparte::Accettata;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Codice ") + (fornitore ? QStringLiteral("Fornitore") : QStringLiteral("Cliente"))
                           + QStringLiteral(" non in archivio."),
                       titolo,
                       Avvisi::Icona::Avviso);
    return EsitoControparte::NonTrovata;
}

// With a limit of 1000, a risk of 800 and 300 to pay, the exposure is 1100 and the text names an
// excess of 100. With 200 to pay the exposure equals the limit and nothing is said.
QString TestoSuperamentoFido(Valuta fido, Valuta rischio, Valuta totaleDaPagare)
{
    if (fido.zero() || !(fido < rischio + totaleDaPagare))
        return {};
    return QStringLiteral("     Superato il fido di ") + FormattaImporto(rischio + totaleDaPagare - fido);
}

QString TestoContrattoApplicato(const QString &codiceContratto)
{
    return QStringLiteral(" Applicato contratto attivo: ") + codiceContratto;
}
