/*
 * Checks a document against an ordered table of rules, each pairing a test with a message and the
 * field to go to, and stops at the first refusal. LeggiContestoObbligatori gathers beforehand what
 * the tests need besides the document, so the tests in the table run no query. An interactive run
 * shows messages, a batch run writes them to a log callback. The check can also change the
 * document: a rate of 0 becomes 1.
 */
#include "documents/CampiObbligatori.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "documents/DocumentoVendita.h"

#include <QSet>

namespace {

bool vuotoObbligatorio(const QString &t)
{
    // Spaces alone count as a missing value.
    return t.trimmed().isEmpty();
}

// The VAT codes of the rows as the summary slots them: three digits, blanks skipped.
int codiciIvaDistintiObbligatori(const QList<RigaDocumento> &righe)
{
    QSet<QString> codici;
    for (const RigaDocumento &r : righe) {
        QString c = r.codiceIva.trimmed();
        if (c.isEmpty())
            continue;
        bool numero = false;
        c.toInt(&numero);
        // Different spellings of one code must count once: "4" and "004" both become "004", and
        // "n1" and "N1" both become "N1". Without this the five-code limit could refuse a valid
        // document.
        codici.insert(numero ? c.rightJustified(3, QLatin1Char('0')) : c.toUpper());
    }
    return int(codici.size());
}

bool tipoConDataEvasioneObbligatoria(const QString &docVe)
{
    // The comparison is exact, so the word must arrive in upper case.
    return docVe == QLatin1String("ORDINE") || docVe == QLatin1String("IMPEGNO")
           || docVe == QLatin1String("PREVENTIVO");
}

} // namespace

const QList<ControlloObbligatorio> &ControlliObbligatori()
{
    using T = ControlloObbligatorio::Tipo;
    using D = const Documento &;
    using C = const ContestoObbligatori &;
    // The order is the order in which the user meets the messages, since the walk stops at the
    // first refusal: a new rule's place decides which message wins. Some rules lean on earlier
    // ones, as the start-date rule follows the one requiring a payment code. The tests capture
    // nothing, so one static list serves every document.
    static const QList<ControlloObbligatorio> l = {
        {T::Rifiuto,
         QStringLiteral("txtNumeroDoc"),
         QStringLiteral("Il numero di documento e' un campo obbligatorio"),
         [](D d, C) { return d.testata.numero == 0; }},
        {T::Rifiuto,
         QStringLiteral("txtDataDoc"),
         QStringLiteral("La data documento e' un campo obbligatorio"),
         [](D d, C) { return !d.testata.data.isValid(); }},
        {T::Rifiuto,
         QStringLiteral("txtCodiceCausale"),
         QStringLiteral("La causale di magazzino è un campo obbligatorio"),
         [](D d, C) { return vuotoObbligatorio(d.testata.causale); },
         true},
        {T::Rifiuto,
         QStringLiteral("txtDeposito"),
         QStringLiteral("Campo obbligatorio."),
         [](D d, C) { return vuotoObbligatorio(d.testata.deposito); }},
        {T::Rifiuto,
         QStringLiteral("txtCodiceCliente"),
         QStringLiteral("Il codice cliente e' un campo obbligatorio"),
         [](D d, C) { return vuotoObbligatorio(d.testata.controparte); }},
        {T::Rifiuto,
         QStringLiteral("txtCodicePagamento"),
         QStringLiteral("Il codice pagamento e' un campo obbligatorio"),
         [](D d, C) { return vuotoObbligatorio(d.testata.codicePagamento); }},
        {T::Domanda,
         QStringLiteral("txtCodValuta"),
         QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in questo caso si "
                        "consiglia di lasciare il campo codice valuta vuoto.\r\nSi desidera proseguire ugualmente?"),
         [](D d, C c) {
             // Two blank codes would compare equal, so the first test keeps the question away from
             // a document without a currency.
             return !vuotoObbligatorio(d.testata.valuta) && d.testata.valuta.trimmed() == c.codiceValutaEuro.trimmed();
         }},
        {T::Rifiuto,
         QStringLiteral("txtScaglioneSubagente"),
         QStringLiteral("Lo scaglione di provvigione assegnato al subagente è un campo obbligatorio."),
         [](D d, C) {
             // The bracket is required only once a subagent is named.
             return !vuotoObbligatorio(d.testata.subagente) && vuotoObbligatorio(d.testata.scaglioneSubagente);
         }},
        {T::Rifiuto,
         QStringLiteral("txtInizioScadenza"),
         QStringLiteral("La data diversa di inizio calcolo scadenze e' un campo obbligatorio"),
         [](D d, C c) { return c.inizioScadenzaRichiesta && !d.testata.dataDiversaInizio.isValid(); }},
        {T::Rifiuto,
         QStringLiteral("txtCodiceArticolo"),
         QStringLiteral("Il documento deve contenere almeno un rigo."),
         [](D d, C) { return d.righe.isEmpty(); }},
        // The summary holds five VAT codes: a sixth would be lost from totals, print and e-invoice.
        {T::Rifiuto,
         QStringLiteral("vsMovimenti"),
         QStringLiteral("Impossibile gestire piu' di 5 codici IVA."),
         [](D d, C) { return codiciIvaDistintiObbligatori(d.righe) > 5; }},
        {T::Rifiuto,
         QStringLiteral("txtCodCausale"),
         QStringLiteral("La causale di trasporto e' un campo obbligatorio."),
         [](D d, C c) { return c.docVe == QLatin1String("DDT") && vuotoObbligatorio(d.testata.codCausaleTrasporto); }},
        {T::Rifiuto,
         QStringLiteral("txtCodMezzo"),
         QStringLiteral("Il mezzo di trasporto e' un campo obbligatorio."),
         [](D d, C c) { return c.docVe == QLatin1String("DDT") && vuotoObbligatorio(d.testata.codMezzo); }},
        {T::Rifiuto,
         QStringLiteral("txtDataDDT"),
         QStringLiteral("La data di prevista evasione e' un campo obbligatorio."),
         [](D d, C c) { return tipoConDataEvasioneObbligatoria(c.docVe) && !d.testata.dataDDT.isValid(); }},
    };
    return l;
}

EsitoObbligatori VerificaCampiObbligatori(Documento &documento, const ContestoObbligatori &c)
{
    EsitoObbligatori e;
    // Done before the rules and not undone by a later refusal; cambioAUno tells the caller that
    // the header changed.
    if (documento.testata.cambio == 0) {
        documento.testata.cambio = 1;
        e.cambioAUno = true;
    }
    const TestataDocumento &t = documento.testata;
    // Builds one log line. Title "Fattura", number 12 and series " A " give "Fattura n. 12/A: "
    // and the message; without a series the slash is left out. Line breaks in the message become
    // spaces, so an entry stays on one line. It calls the log callback without testing it, so each
    // use must check first that one is set.
    const auto registra = [&](const QString &testo) {
        QString chiave = c.titolo + QStringLiteral(" n. ") + QString::number(t.numero);
        if (!vuotoObbligatorio(t.serie))
            chiave += QLatin1Char('/') + t.serie.trimmed();
        c.registro(chiave + QStringLiteral(": ") + QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    };
    // A question answered with Yes moves on to the next rule; whatever else reaches the end of the
    // loop body returns at once, so a refusal reports a single field.
    for (const ControlloObbligatorio &k : ControlliObbligatori()) {
        if (!k.manca(documento, c))
            continue;
        if (k.tipo == ControlloObbligatorio::Tipo::Domanda) {
            // A batch run cannot be asked: the advice goes to its log and the run goes on.
            if (c.noPrompt) {
                // Without a log callback the advice is dropped and the run still goes on.
                if (c.registro)
                    registra(k.messaggio);
                continue;
            }
            avvisi().beep();
            // A reply other than Yes counts as a refusal and falls through to the exit below.
            if (avvisi()
                    .domanda(k.messaggio, c.titolo, Avvisi::Pulsanti::SiNo, Avvisi::Icona::Domanda, Avvisi::Risposta::Si)
                == Avvisi::Risposta::Si)
                continue;
            avvisi().beep();
        } else if (c.noPrompt && c.registro) {
            registra(k.messaggio);
        } else {
            avvisi().beep();
            mostraAvviso(k.messaggio, c.titolo);
        }
        e.ok = false;
        e.campo = k.campo;
        e.attivaCampo = k.attivaCampo;
        return e;
    }
    // Reached only when no rule refused, and it merely warns: the outcome stays positive. It needs
    // an interactive run, a split payment total other than zero and a lookup to classify the
    // codes.
    if (!c.noPrompt && !c.totaleSplitPayment.zero() && c.splitPayment) {
        for (const SlotIvaDocumento &s : c.tabella) {
            // The slot holds the code as a number while the lookup takes text, so 22 becomes
            // "022".
            const QString codice = QString::number(qint64(s.codice)).rightJustified(3, QLatin1Char('0'));
            // Slots without tax are ignored, so a code with zero tax may stand beside split
            // payment codes without a warning.
            if (!c.splitPayment(codice) && s.iva != 0) {
                avvisi().beep();
                mostraAvviso(QStringLiteral("Attenzione su questo documento sono stati utilizzati codici IVA di tipo "
                                            "'Split Payment' insieme a codici IVA senza 'Split Payment': nel caso di "
                                            "documenti verso P.A. tutti i codici IVA utilizzati devono essere di tipo "
                                            "'Split Payment'"),
                             c.titolo);
                // One warning covers the document, however many slots differ.
                break;
            }
        }
    }
    return e;
}

ContestoObbligatori LeggiContestoObbligatori(DatabaseAzienda &db, const DocumentoVendita &documento)
{
    ContestoObbligatori c;
    const TestataDocumento &t = documento.documento().testata;
    c.docVe = documento.tipo().parola;
    c.titolo = documento.titolo();
    c.codiceValutaEuro = Sessione::corrente().azienda.CodiceValutaEuro;
    c.tabella = documento.totali().tabella;
    c.totaleSplitPayment = documento.totali().totaleSplitPayment;
    // The lambda keeps this pointer, so the context must not be used after the database object is
    // gone.
    DatabaseAzienda *d = &db;
    c.splitPayment = [d](const QString &codice) { return IsSplitPaymentIva(*d, codice); };
    // A blank payment code needs no lookup: the rules refuse it before they reach the start date.
    if (!vuotoObbligatorio(t.codicePagamento)) {
        const QString pagamento = t.codicePagamento.trimmed();
        // Once per run of documents: no run writes the payment terms.
        c.inizioScadenzaRichiesta = MemoriaLetture::unaVolta(
            db, MemoriaLetture::Ambito::Tutte, QStringLiteral("InizioScadenzaDD\x01") + pagamento, [&] {
                // Runs only when no remembered answer exists for this payment code.
                Query q(db);
                // A failed query or a missing row gives false, as does another flag, and the start
                // date is then not required. Trimming and ignoring case let " dd " count as DD.
                return q.esegui(
                           QStringLiteral(
                               "SELECT \"Flag Inizio Scadenza\" FROM \"Pagamenti\" WHERE \"Codice Pagamento\" = ?"),
                           {pagamento})
                       && q.next()
                       && q.valore(0).toString().trimmed().compare(QLatin1String("DD"), Qt::CaseInsensitive) == 0;
            });
    }
    return c;
}
