/*
 * Turns customer commitments into the header and rows of a sales document.
 * EseguiGenerazioneImpegni walks a stored plan row by row and hands each commitment to
 * CaricaDaImpegni, which loads it into a DocumentoVendita of its own, checks that something is
 * still open and copies what is needed to the target. Header data are taken once, while expenses
 * and advances add up over the commitments. Rows go into the document or, when the caller gives a
 * list, into that list. The filled document is left to the caller with its totals calculated.
 */
#include "documents/DocumentiDaImpegni.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheContabili.h"
#include "documents/DocumentoVendita.h"
#include "documents/FattureDaDdt.h"
#include "documents/ImpegniDaPreventivi.h"
#include "documents/PianiGenerazione.h"
#include "documents/RiferimentiDocumento.h"
#include "rules/RicercheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <algorithm>

namespace {

const QString TabellaTestateImpegni = QStringLiteral("Impegni da Clienti");

// A text that is no date is written trimmed.
QString dataBreve(const QString &testo)
{
    return DataBreveRiferimento(testo).value_or(testo.trimmed());
}

} // namespace

// Plain assignment throughout: calling it again replaces the earlier source's values. Collection
// expenses and stamps are therefore taken from one source, unlike the amounts
// AccumulaImportiSorgente adds up.
void CopiaControparteSorgente(TestataDocumento &t, const TestataDocumento &s)
{
    t.deposito = s.deposito;
    // Only the first character of the kind is kept, the form compared with "F" elsewhere.
    t.tipoCliFor = s.tipoCliFor.left(1);
    t.controparte = s.controparte;
    t.ragioneSociale = s.ragioneSociale;
    t.ragioneSociale2 = s.ragioneSociale2;
    t.indirizzo = s.indirizzo;
    t.cap = s.cap;
    t.localita = s.localita;
    t.provincia = s.provincia;
    t.codiceRecapito = s.codiceRecapito;
    t.indirizzoRecapito = s.indirizzoRecapito;
    t.capRecapito = s.capRecapito;
    t.localitaRecapito = s.localitaRecapito;
    t.provinciaRecapito = s.provinciaRecapito;
    t.partitaIva = s.partitaIva;
    t.codiceFiscale = s.codiceFiscale;
    t.codiceIvaCliente = s.codiceIvaCliente;
    t.personaFisica = s.personaFisica;
    t.codicePagamento = s.codicePagamento;
    t.descrizionePagamento = s.descrizionePagamento;
    t.codiceBanca = s.codiceBanca;
    t.descrizioneBanca = s.descrizioneBanca;
    t.codiceAgenzia = s.codiceAgenzia;
    t.descrizioneAgenzia = s.descrizioneAgenzia;
    t.codiceZona = s.codiceZona;
    t.codiceSottozona = s.codiceSottozona;
    t.descrizioneZona = s.descrizioneZona;
    t.descrizioneSottozona = s.descrizioneSottozona;
    t.agente = s.agente;
    t.ragioneAgente = s.ragioneAgente;
    t.subagente = s.subagente;
    t.ragioneSubagente = s.ragioneSubagente;
    t.scaglioneProvvigioni = s.scaglioneProvvigioni;
    t.scaglioneSubagente = s.scaglioneSubagente;
    t.commesso = s.commesso;
    t.ragioneCommesso = s.ragioneCommesso;
    t.listino = s.listino;
    t.descrizioneListino = s.descrizioneListino;
    t.scontoPagamento = s.scontoPagamento;
    t.valuta = s.valuta;
    t.descrizioneValuta = s.descrizioneValuta;
    // A source without an exchange rate gets 1, so that a conversion by this rate neither zeroes
    // an amount nor divides by zero.
    t.cambio = s.cambio == 0 ? 1 : s.cambio;
    t.scontoCliente = s.scontoCliente;
    t.scontoCliente2 = s.scontoCliente2;
    t.addebitoBolli = s.addebitoBolli;
    t.addebitoSpese = s.addebitoSpese;
    t.scorporoIva = s.scorporoIva;
    t.speseIncasso = s.speseIncasso;
    t.bolli = s.bolli;
    // The source's instalments are not carried over: the target starts without any.
    t.scadenze.clear();
    t.annotazioni = s.annotazioni;
    t.riferimenti = s.riferimenti;
}

// The header of the first commitment; its "Data DDT" (the expected fulfilment) is not the
// document's. Transport data only where the document carries it.
void CopiaTestataSorgente(DocumentoVendita &doc, const TestataDocumento &i, bool trasporto)
{
    TestataDocumento &t = doc.testata();
    CopiaControparteSorgente(t, i);
    t.codiceDestinazione = i.codiceDestinazione;
    t.indirizzoDestinazione = i.indirizzoDestinazione;
    t.capDestinazione = i.capDestinazione;
    t.localitaDestinazione = i.localitaDestinazione;
    t.provinciaDestinazione = i.provinciaDestinazione;
    t.dataDiversaInizio = i.dataDiversaInizio;
    t.omaggi = i.omaggi;
    if (trasporto) {
        // A code the source leaves empty keeps what the document already holds; the transport
        // reason of the document's own reason comes first, as on a document typed by hand.
        const auto codice = [](QString &cod, QString &des, const QString &codSorgente, const QString &desSorgente) {
            if (codSorgente.trimmed().isEmpty())
                return;
            cod = codSorgente;
            des = desSorgente;
        };
        codice(t.codAspettoBeni, t.desAspettoBeni, i.codAspettoBeni, i.desAspettoBeni);
        // The source's transport reason is used only when the document has no causal, or one that
        // names no transport reason.
        if (!doc.causale() || doc.causale()->codCausaleTrasporto.trimmed().isEmpty())
            codice(t.codCausaleTrasporto, t.desCausaleTrasporto, i.codCausaleTrasporto, i.desCausaleTrasporto);
        codice(t.codPorto, t.desPorto, i.codPorto, i.desPorto);
        // The number follows the source's code, not its own value: without a code the document
        // keeps the number that goes with the code it already has.
        if (!i.codMezzo.trimmed().isEmpty())
            t.mezzoTrasporto = i.mezzoTrasporto;
        codice(t.codMezzo, t.desMezzo, i.codMezzo, i.desMezzo);
        codice(t.codVettore, t.ragVettore, i.codVettore, i.ragVettore);
        // Unlike the codes above, these are copied even when the source holds zero or nothing.
        t.numeroColli = i.numeroColli;
        t.pesoLordo = i.pesoLordo;
        t.pesoNetto = i.pesoNetto;
        t.volume = i.volume;
        t.dataPartenza = i.dataPartenza;
        t.oraPartenza = i.oraPartenza;
        t.fatturaRiepilogativa = i.fatturaRiepilogativa;
    }
    // Only type and causal of the two withholdings are set here. Their taxable base and amount are
    // summed by AccumulaImportiSorgente, and copying them here as well would count the first
    // commitment twice.
    for (int k = 0; k < 2; ++k) {
        t.ritenute[k].tipo = i.ritenute[k].tipo;
        t.ritenute[k].causale = i.ritenute[k].causale;
    }
    // The invoicing state is the document's own causal's, never the source's: a commitment's
    // "Da non fatturare" would keep its delivery notes out of every deferred invoice.
    if (doc.causale())
        StatoDdtDaCausale(*doc.causale(), t);
}

// Every commitment adds its expenses, advances, write-off and withholdings.
void AccumulaImportiSorgente(TestataDocumento &t, const TestataDocumento &i)
{
    // Added to what the target holds, so the target must start from zero: expenses of 10 and 15 on
    // two commitments give 25. Calling this twice for one commitment would double them.
    t.speseTrasporto += i.speseTrasporto;
    t.speseAccessorie += i.speseAccessorie;
    t.speseVarie += i.speseVarie;
    t.acconto += i.acconto;
    t.acconto2 += i.acconto2;
    t.abbuono += i.abbuono;
    for (int k = 0; k < 2; ++k) {
        t.ritenute[k].imponibile += i.ritenute[k].imponibile;
        t.ritenute[k].importo += i.ritenute[k].importo;
    }
}

namespace {

// With a list the row is only collected and always accepted; without one the document engine
// inserts it at the end and may refuse it, which the false result reports.
bool aggiungi(DocumentoVendita &doc, QList<RigaDocumento> *parziali, const RigaDocumento &r)
{
    if (parziali) {
        parziali->append(r);
        return true;
    }
    return doc.inserisciRiga(r, -1, true);
}

// A blank text adds no row and counts as success, so callers can pass a missing reference without
// testing it.
bool riferimento(DocumentoVendita &doc, QList<RigaDocumento> *parziali, const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return true;
    return aggiungi(doc, parziali, RigaRiferimento(testo));
}

// The stored row numbers of the commitment, in the order the document engine reads its rows.
std::optional<QList<int>> numeriRiga(DatabaseAzienda &db, qint64 numero, const QString &serie)
{
    const QString s = SerieDocumento(serie);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Riga\" FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 "
                                 "AND \"Tipo documento\" = 'I' ORDER BY \"Numero Riga\"")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero, s}))
        return std::nullopt;
    QList<int> n;
    while (q.next())
        n << int(q.intero(QStringLiteral("Numero Riga")));
    return n;
}

} // namespace

QString TestoRiferimentoImpegno(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &data)
{
    return NomeRiferimentoDocumento(db, TabellaTestateImpegni, numero, serie, QStringLiteral("Impegno"))
           + QStringLiteral(" n.") + numero.trimmed() + FormattaSerieConBarra(serie) + QStringLiteral(" del ")
           + dataBreve(data);
}

// "I" is the document type under which commitments are stored, the same one numeriRiga filters on
// and CaricaDaImpegni writes as the rows' origin.
QString TestoRiferimentoControparteImpegno(DatabaseAzienda &db, const QString &numero, const QString &serie)
{
    return TestoRiferimentoControparte(db, numero, serie, QStringLiteral("I"));
}

// The checks come first: a number that is not valid, a failed read, or a commitment with nothing
// open returns before anything is written to `doc`. From AccumulaImportiSorgente on, the target
// changes, then the reference rows go in ahead of the commitment's own. A refused row stops the
// loading at once.
EsitoCaricamentoImpegno CaricaDaImpegni(DatabaseAzienda &db,
                                        DocumentoVendita &doc,
                                        bool caricaDatiTestata,
                                        const QString &numero,
                                        const QString &serie,
                                        const QString &riferimenti,
                                        const QString &riferimentiControparte,
                                        QList<RigaDocumento> *righeParziali)
{
    bool valido = false;
    // Text that is no number, zero and negative numbers are reported as not found, without a
    // query.
    const qint64 n = numero.trimmed().toLongLong(&valido);
    if (!valido || n <= 0)
        return EsitoCaricamentoImpegno::NonTrovato;
    // A separate document on the same token, so loading the commitment does not disturb the
    // target.
    DocumentoVendita impegno(db, QStringLiteral("IMPEGNO"), doc.token());
    const auto letto = impegno.carica(n, ValoreSerie(serie), false);
    if (letto == DocumentoVendita::EsitoCaricamento::Errore)
        return EsitoCaricamentoImpegno::Errore;
    if (letto == DocumentoVendita::EsitoCaricamento::Nuovo)
        return EsitoCaricamentoImpegno::NonTrovato;
    const auto numeri = numeriRiga(db, n, serie);
    // Row k of the commitment takes its stored number from position k of this list. If the counts
    // differ the pairing cannot be relied on, and rows would point to the wrong origin, so the
    // loading gives up.
    if (!numeri || numeri->size() != impegno.righe().size())
        return EsitoCaricamentoImpegno::Errore;
    // A commitment with nothing left gives no document of reference rows alone.
    const bool daEvadere = std::any_of(impegno.righe().cbegin(), impegno.righe().cend(), [](const RigaDocumento &r) {
        const QString stato = r.statoRigo.trimmed().toUpper();
        return !r.descrittiva() && stato != QLatin1String("D") && stato != QLatin1String("S")
               && r.quantita - r.quantitaEvasa > 0;
    });
    if (!daEvadere)
        return EsitoCaricamentoImpegno::Evaso;
    const TestataDocumento &i = impegno.documento().testata;
    // Transport data are wanted only for a delivery note or an accompanying invoice, the two types
    // named here.
    if (caricaDatiTestata)
        CopiaTestataSorgente(doc,
                             i,
                             doc.tipo().parola == QLatin1String("DDT")
                                 || doc.tipo().parola == QLatin1String("FATTURA ACCOMPAGNATORIA"));
    AccumulaImportiSorgente(doc.testata(), i);
    if (!riferimento(doc, righeParziali, riferimenti) || !riferimento(doc, righeParziali, riferimentiControparte))
        return EsitoCaricamentoImpegno::RigaRifiutata;
    // Same selection as the check above, with one difference: descriptive rows are copied too,
    // since they explain the priced rows around them. Indexing by k, even for skipped rows, keeps
    // `numeri` aligned.
    for (int k = 0; k < impegno.righe().size(); ++k) {
        RigaDocumento r = impegno.righe().at(k);
        const QString stato = r.statoRigo.trimmed().toUpper();
        if (stato == QLatin1String("D") || stato == QLatin1String("S"))
            continue;
        const double aperta = r.quantita - r.quantitaEvasa;
        if (!r.descrittiva() && aperta <= 0)
            continue;
        // The origin is the link back to the commitment's row: type, number, series and stored row
        // number. The number must be the stored one, because the position in the list shifts when
        // rows are missing.
        r.tipoOrigine = QStringLiteral("I");
        r.numeroOrigine = n;
        r.serieOrigine = serie.trimmed();
        r.rigaOrigine = numeri->at(k);
        // A descriptive row keeps its text but loses every figure, so it cannot weigh on
        // quantities or totals.
        if (r.descrittiva()) {
            r.quantita = 0;
            r.prezzo = Valuta();
            r.importo = Valuta();
            r.sconto1 = r.sconto2 = r.provvigione = r.provvigioneSub = r.colli = r.quantitaEvasa = 0;
            r.moltiplicatore = 0;
        } else {
            // Only the open part is taken, and the amount is worked out again for it, the
            // discounts applied one after the other. With 10 ordered, 4 fulfilled, a price of 5
            // and discounts of 10 and 5 percent: 6 × 5 = 30, then 27, then 25.65.
            r.quantita = aperta;
            r.importo = Valuta::daDouble(aperta * r.prezzo.toDouble() * (1 - r.sconto1 / 100) * (1 - r.sconto2 / 100));
        }
        if (!aggiungi(doc, righeParziali, r))
            return EsitoCaricamentoImpegno::RigaRifiutata;
    }
    // Set only once all rows have been accepted; none of the failing exits reaches it.
    doc.impostaEvasioneImpegni(true);
    return EsitoCaricamentoImpegno::Caricato;
}

bool IsModoEvasioneImpegni(const QString &docGe)
{
    return docGe == ModoDdtImpegno || docGe == ModoFatturaImpegno;
}

// Builds one document from all the rows of the plan. `pianoLetto` stays false when there is no
// target document or the plan cannot be read, so the caller can tell that from a plan whose
// commitments all failed.
EsitoGenerazione EseguiGenerazioneImpegni(DatabaseAzienda &db, const OpzioniGenerazione &o)
{
    EsitoGenerazione e;
    e.titoloCompletamento = o.docGe == ModoDdtImpegno ? QStringLiteral("Generazione D.d.T. da impegni.")
                                                      : QStringLiteral("Generazione Fatture da impegni.");
    if (!o.documento)
        return e;
    const auto piano = LeggiPiano(o.cartellaPiani, TipoPiano::FatturaImpegno);
    if (!piano)
        return e;
    e.pianoLetto = true;
    DocumentoVendita &doc = *o.documento;
    doc.azzera();
    // Every failure goes to the full log, to the list of failures and, when the caller gave one,
    // to the live log callback.
    const auto registra = [&](const QString &riga) {
        e.registro << riga;
        e.fallimenti << riga;
        if (o.registro)
            o.registro(riga);
    };
    bool primaRiga = true;
    int fatti = 0, caricati = 0;
    // Columns of a plan row: 0 and 1 the new document's number and series, 2 its date, 3 and 4 the
    // commitment's number and series, 5 the commitment's date, 6 and 7 the causal and its
    // description, 8 the kind of reference. A column that is absent reads as empty text.
    for (const QStringList &r : *piano) {
        const QString numero = r.value(3).trimmed();
        const QString serie = r.value(4).trimmed();
        const QString nome = QStringLiteral("Impegno n. ") + numero + FormattaSerieConBarra(serie);
        // The document's own data are read from the first plan row alone; in later rows only the
        // commitment's columns count.
        if (primaRiga) {
            TestataDocumento &t = doc.testata();
            t.data = QDate::fromString(r.value(2).trimmed(), QStringLiteral("dd/MM/yyyy"));
            (void) doc.applicaCausale(r.value(6).trimmed());
            // Written after the causal is applied, so that applying it cannot replace the plan's
            // description. An empty column leaves the description alone.
            if (!r.value(7).trimmed().isEmpty())
                t.descrizioneCausale = r.value(7).trimmed();
            e.primoNumero = r.value(0).trimmed().toLongLong();
            e.primaSerie = r.value(1).trimmed();
            // The key of a document still to be written: one stored meanwhile is never overwritten.
            if (doc.carica(e.primoNumero, e.primaSerie, false) != DocumentoVendita::EsitoCaricamento::Nuovo) {
                doc.azzera();
                registra(QStringLiteral("Documento di vendita già esistente."));
                return e;
            }
        }
        const QString modo = r.value(8).trimmed();
        QString riferimenti, controparte;
        // The counterpart's reference alone, both, or, for whatever other value, the commitment's
        // own alone. The text not asked for stays empty and gives no row.
        if (modo == QLatin1String("RIFERIMENTI CONTROPARTE")) {
            riferimenti = TestoRiferimentoControparteImpegno(db, numero, serie);
        } else {
            riferimenti = TestoRiferimentoImpegno(db, numero, serie, r.value(5));
            if (modo == QLatin1String("ENTRAMBI RIFERIMENTI"))
                controparte = TestoRiferimentoControparteImpegno(db, numero, serie);
        }
        const QString testo = QStringLiteral("Elaborazione Impegno n. ") + numero + FormattaSerieConBarra(serie)
                              + QStringLiteral(" del ") + dataBreve(r.value(5));
        avvisi().barraStato(testo);
        if (o.progresso)
            (void) o.progresso({fatti, int(piano->size()), testo});
        // The header from the first commitment that adds rows.
        const auto esito
            = CaricaDaImpegni(db, doc, caricati == 0, numero, serie, riferimenti, controparte, o.righeParziali);
        primaRiga = false;
        ++fatti;
        // Counted as skipped first and taken back on success, so each failing branch is covered:
        // with 5 plan rows and 3 loaded, `saltati` ends at 2.
        ++e.saltati;
        if (esito == EsitoCaricamentoImpegno::Caricato) {
            --e.saltati;
            // Also decides who gives the header: it stays 0 until a commitment is loaded, so one
            // that is missing or already fulfilled leaves that role to the next.
            ++caricati;
        } else if (esito == EsitoCaricamentoImpegno::NonTrovato) {
            registra(nome + QStringLiteral(" non trovato."));
        } else if (esito == EsitoCaricamentoImpegno::Evaso) {
            registra(nome + QStringLiteral(": nessuna riga da evadere."));
        } else if (esito == EsitoCaricamentoImpegno::RigaRifiutata) {
            registra(nome + QStringLiteral(": una riga è stata rifiutata."));
        } else {
            registra(nome + QStringLiteral(": errore nella lettura dell'archivio."));
        }
    }
    // With nothing loaded the document is emptied and the number goes back to 0, so no header
    // without rows is left behind. Otherwise the totals are calculated once, after the last
    // commitment, when rows and summed expenses are complete.
    if (caricati == 0) {
        doc.azzera();
        e.primoNumero = 0;
        return e;
    }
    (void) doc.calcolaTotali();
    return e;
}
