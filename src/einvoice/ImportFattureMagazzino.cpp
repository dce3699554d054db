/*
 * Turns a received e-invoice into supplier load movements in the warehouse, one movement for each
 * invoice body. The ordinary and the simplified entry point differ by one flag and share a loop
 * that stops at the first body not imported; bodies committed before it stay. A body first passes
 * the addressee, currency and duplicate checks, then one transaction covers the lock, bank data,
 * supplier, items, rows, stock progressives and last-movement reference. Warnings and refusals
 * reach the log at once, while notes on created records wait for the commit, so the log never
 * reports a record that was not kept.
 */
#include "einvoice/ImportFattureMagazzino.h"
#include "einvoice/CodiciIvaImport.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/ScrittureRapide.h"
#include "items/UnitaMisura.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"

#include <QFile>
#include <QSaveFile>

#include <map>
#include <utility>

namespace {

// Held by every import until its body is written: two workstations never take the same new
// supplier code, nor both create one new item.
constexpr qint64 BloccoImportFatture = 0x494d5046; // "IMPF"

const QString TitoloDomandeImport = QStringLiteral("Metodo ImportFatturaXML");

// The leading whole number of a text (0 when it starts with none).
qint64 interoInizialeTesto(const QString &testo)
{
    // Accepts one sign and then ASCII digits only: "125/A" gives 125, "-7x" gives -7, "A125" gives
    // 0. The test against 128 is needed because isDigit also accepts the digits of other scripts.
    const QString t = testo.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    const qsizetype inizio = i;
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
        ++i;
    if (i == inizio)
        return 0;
    // A run of digits too long for 64 bits fails the conversion and answers 0, the same as a text
    // without a number.
    bool ok = false;
    const qint64 n = t.left(i).toLongLong(&ok);
    return ok ? n : 0;
}

// A rate as the log writes it: decimal comma, no trailing zeros.
QString aliquotaPerLog(double aliquota)
{
    return QString::number(aliquota, 'g', 15).replace(u'.', u',');
}

// Pads to five digits, so "1234" becomes "01234"; longer codes are not cut. An empty code stays
// empty, because PreparaDatiBancari reads that as "no code given" and "00000" would pass for a
// real one.
QString codiceBancaA5(const QString &codice)
{
    if (codice.isEmpty() || !IsSoloCifre(codice))
        return codice;
    return codice.rightJustified(5, u'0');
}

// What the import reads of one line, the same for both kinds of invoice.
struct LineaImport
{
    QString codiceFornitore; // the supplier's article code, or the barcode in its place
    QString barcode;
    // Still at full length here: importaCorpo splits it over the two description columns.
    QString descrizione;
    QString unitaMisura;
    double quantita = 0;
    // The total of the line, not the price of one unit; importaCorpo derives the unit price from
    // it.
    Valuta importo;
    // The rate the VAT code is searched with; for simplified invoices it may be computed from the
    // tax.
    double aliquota = 0;
    double aliquotaLog = 0; // the rate the log names when no code is found
    QString natura;
};

// Sorts the codes of the line into barcode and article code by their type. When several of one
// kind are present the last one wins.
LineaImport lineaImportOrdinaria(const LineaFatturaRicevuta &l)
{
    LineaImport r;
    std::optional<CodiceArticoloRicevuto> articolo, barcode;
    for (const auto &c : l.codici) {
        if (c.tipo == QLatin1String("EN") || c.tipo == QLatin1String("EAN"))
            barcode = c;
        else
            articolo = c;
    }
    // A line that carries only a barcode uses it as article code too, so a new item can still get
    // a code.
    if (!articolo)
        articolo = barcode;
    r.codiceFornitore = articolo ? articolo->valore.trimmed() : QString();
    r.barcode = barcode ? barcode->valore.trimmed() : QString();
    r.descrizione = l.descrizione;
    // The unit is cut to two characters after its translation to the internal one, so the cut
    // never disturbs the lookup.
    r.unitaMisura = GetUnitaMisuraInterna(l.unitaMisura).trimmed().left(2);
    r.quantita = l.quantita;
    r.importo = l.prezzoTotale;
    r.aliquota = l.aliquotaIva;
    r.aliquotaLog = l.aliquotaIva;
    r.natura = l.natura;
    return r;
}

// A simplified block brings no quantity, unit or article code, so it becomes one piece at the full
// amount.
LineaImport lineaImportSemplificata(const BloccoSemplificataRicevuto &b)
{
    LineaImport r;
    r.descrizione = b.descrizione;
    r.unitaMisura = QStringLiteral("NR");
    r.quantita = 1;
    r.importo = b.importo;
    // The rate is taken as written only when the block gives no tax. Otherwise it comes from the
    // amounts: tax 22 on 100 gives 22 / 100 * 100 = 22. With a tax but a zero amount it stays 0,
    // which avoids the division by zero.
    if (b.imposta.zero())
        r.aliquota = b.aliquota;
    else if (!b.importo.zero())
        r.aliquota = b.imposta.toDouble() / b.importo.toDouble() * 100;
    r.aliquotaLog = b.aliquota;
    r.natura = b.natura;
    return r;
}

// The company name wins; a person is named by first name and surname. The outer trim removes the
// joining space when one of the two is missing, and with nothing filled in the result is empty.
QString nomeNuovoFornitore(const SoggettoFatturaRicevuta &s)
{
    const QString d = s.denominazione.trimmed();
    if (!d.isEmpty())
        return d;
    return (s.nome.trimmed() + u' ' + s.cognome.trimmed()).trimmed();
}

} // namespace

ImportFattureMagazzino::ImportFattureMagazzino(DatabaseAzienda &db, OpzioniImportMagazzino opzioni)
    : m_db(db)
    , m_opzioni(std::move(opzioni))
{}

// Ordinary layout: rows come from corpo.linee, with item search, item creation and bank data.
bool ImportFattureMagazzino::ImportFatturaPAPRMagazzino(const FatturaRicevuta &fattura, EsitoImportMagazzino &esito)
{
    return importa(fattura, false, esito);
}

// Simplified layout: rows come from corpo.blocchi, and the steps for items and bank data are
// skipped.
bool ImportFattureMagazzino::ImportFatturaPRSMagazzino(const FatturaRicevuta &fattura, EsitoImportMagazzino &esito)
{
    return importa(fattura, true, esito);
}

bool ImportFattureMagazzino::importa(const FatturaRicevuta &fattura, bool semplificata, EsitoImportMagazzino &esito)
{
    esito.riuscito = false;
    // An invoice without bodies counts as not imported, since the loop would otherwise end with
    // nothing done and report success.
    bool tutti = !fattura.corpi.isEmpty();
    for (const auto &corpo : fattura.corpi) {
        if (!importaCorpo(fattura, corpo, semplificata, esito)) {
            tutti = false;
            break;
        }
    }
    // The wait cursor is put back here, once for all the exits of importaCorpo, many of which
    // leave it on.
    avvisi().cursoreAttesa(false);
    esito.riuscito = tutti;
    return tutti;
}

// Returns true only after the commit. Questions are put before the transaction opens where
// possible, so that no lock is held while the user reads; only a supplier first determined under
// the lock can still cause one later.
bool ImportFattureMagazzino::importaCorpo(const FatturaRicevuta &fattura,
                                          const CorpoFatturaRicevuta &corpo,
                                          bool semplificata,
                                          EsitoImportMagazzino &esito)
{
    // An alias of the caller's log: what is added through it remains even when the body is then
    // given up.
    QStringList &log = esito.registro;
    const SoggettoFatturaRicevuta &cedente = fattura.cedente;
    const SoggettoFatturaRicevuta &cessionario = fattura.cessionario;
    const QString numeroFattura = corpo.numero;
    // A read that failed answered a default: nothing is kept after any failed statement.
    const quint64 fallitePrima = IstruzioniFallite();

    // Another addressee: asked before anything is written.
    if (cessionario.idCodice != GetPartitaIvaAzienda(m_db)) {
        const QString chi = cessionario.denominazione + QStringLiteral(" - P.IVA ") + cessionario.idCodice;
        avvisi().beep();
        avvisi().cursoreAttesa(false);
        if (avvisi().domanda(QStringLiteral("Attenzione la fattura n. ") + numeroFattura
                                 + QStringLiteral(" risulta intestata ad un cessionario diverso (") + chi
                                 + QStringLiteral("),  si desidera proseguire ugualmente?"),
                             TitoloDomandeImport,
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            != Avvisi::Risposta::Si) {
            log << QStringLiteral("Elaborazione annullata, la fattura n. ") + numeroFattura
                       + QStringLiteral(" risulta intestata ad un cessionario diverso (") + chi + u')';
            return false;
        }
        // Going on still leaves a trace in the log, written now and so kept even if a later step
        // fails.
        log << QStringLiteral("Attenzione, la fattura n. ") + numeroFattura
                   + QStringLiteral(" risulta intestata ad un cessionario diverso (") + chi + u')';
    }

    // The rows are written with exchange rate 1, so amounts in another currency would enter the
    // stock values as if they were euros.
    if (corpo.divisa.trimmed() != QLatin1String("EUR")) {
        log << QStringLiteral("Attenzione la divisa della fattura è '") + corpo.divisa
                   + QStringLiteral("', il software importa solo fatture in divisa 'EUR', impossibile proseguire");
        return false;
    }

    QString parteNumero, parteSerie;
    SeparaNumeroSerie(numeroFattura, parteNumero, parteSerie);
    // Only the last six digits are kept. "2024000123" leaves SeparaNumeroSerie as "24000123", its
    // last six characters are "000123", and the movement gets number 123.
    const qint64 numero = interoInizialeTesto(parteNumero.right(6));
    const QString serie = parteSerie.right(6);
    const QDate data = QDate::fromString(corpo.data.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QString causale = IsNotaCreditoFE(corpo.tipoDocumento) ? m_opzioni.causaleNoteCredito
                                                                 : m_opzioni.causaleFatture;

    // The VAT number is tried first and the tax code only when that finds nothing. It is a lambda
    // because the search runs twice: before the transaction, and again under the lock.
    const auto cercaFornitore = [&]() -> QString {
        QString codice;
        if (!cedente.idCodice.trimmed().isEmpty())
            codice = GetFornitoreDaPartitaIva(cedente.idCodice, cedente.idPaese);
        if (codice.isEmpty() && !cedente.codiceFiscale.trimmed().isEmpty())
            codice = GetFornitoreDaCodiceFiscale(cedente.codiceFiscale, cedente.idPaese);
        return codice;
    };
    std::optional<qint32> giaChiesto; // the movement the user already agreed to duplicate
    // True means "go on": no such movement exists, or the user accepted it. The accepted number is
    // remembered, so a second call that finds the same movement does not ask again.
    const auto doppione = [&](const QString &fornitore) -> bool {
        qint32 esistente = 0;
        if (!CercaMovimentoCaricoDocumento(
                m_db, esistente, numero, serie, m_opzioni.deposito, data, QStringLiteral("F"), fornitore)
            || giaChiesto == esistente)
            return true;
        avvisi().beep();
        avvisi().cursoreAttesa(false);
        const QString n = QString::number(esistente);
        if (avvisi().domanda(QStringLiteral("Attenzione esiste già la registrazione n. ") + n
                                 + QStringLiteral(" con i medesimi dati, si desidera proseguire ugualmente?"),
                             TitoloDomandeImport,
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            != Avvisi::Risposta::Si) {
            log << QStringLiteral("- Elaborazione annullata, esiste già la registrazione n. ") + n
                       + QStringLiteral(" con i medesimi dati.");
            return false;
        }
        log << QStringLiteral("- Attenzione, esiste già la registrazione n. ") + n
                   + QStringLiteral(" con i medesimi dati.");
        giaChiesto = esistente;
        return true;
    };

    // A supplier already known is asked about its duplicate before the transaction opens.
    const QString fornitoreNoto = cercaFornitore();
    // An unknown supplier cannot be checked yet; its turn comes once the code is settled under the
    // lock.
    if (!fornitoreNoto.isEmpty() && !doppione(fornitoreNoto))
        return false;

    avvisi().cursoreAttesa(true);
    // Lines logged while writing stay only when the body is written.
    QStringList scritto;
    // Ends a failed step in one statement: logs the database error, or a general text when it has
    // no description, and returns false for the caller to pass on. Call it right after the
    // failure, while the last error still belongs to it.
    const auto guasto = [&]() {
        const ErroreDb e = m_db.ultimoErrore();
        log << QStringLiteral("Errore durante la scrittura della fattura n. ") + numeroFattura
                   + QStringLiteral(", nessun dato importato: ")
                   + (e.descrizione.isEmpty() ? QStringLiteral("errore del database") : e.descrizione);
        return false;
    };

    // From here every early return leaves without a commit, including the refusals that are not
    // database errors.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return guasto();
    // The dialect gives the locking statement, or an empty text when it needs none. It must run
    // before the highest supplier code and the movement number are read, or two imports could read
    // the same value.
    const QString blocco = m_db.dialetto().bloccoTransazione();
    if (!blocco.isEmpty()) {
        Query l(m_db);
        if (!l.esegui(blocco, {BloccoImportFatture}))
            return guasto();
    }

    // Prepared before the supplier because a new supplier record takes these fields. For a
    // supplier already on file the result is not used, though a missing bank or agency may still
    // be added.
    DatiBancariFornitore banca;
    if (!semplificata) {
        const DettaglioPagamentoRicevuto *p = nullptr;
        // Takes the first detail of the first payment that has any; later payments are ignored.
        // The ABI and CAB are copied below because PreparaDatiBancari pads them in place.
        for (const auto &pagamento : corpo.pagamenti)
            if (!p && !pagamento.dettagli.isEmpty())
                p = &pagamento.dettagli.first();
        if (p) {
            QString abi = p->abi, cab = p->cab;
            if (!PreparaDatiBancari(cedente.idPaese, abi, cab, p->bic, p->iban, p->istitutoFinanziario, banca))
                return guasto();
        }
    }

    // Searched again now that the lock is held: another workstation may have created this supplier
    // since the first search, and the earlier answer would lead to a second record.
    QString fornitore = cercaFornitore();
    if (fornitore.isEmpty()) {
        // The next code after the highest: "000041" is read as 41 and gives "000042". Six digits
        // are the limit, so after 999999 the import stops instead of writing a seven-digit code.
        const qint64 nuovo = interoInizialeTesto(GetMassimoCodiceFornitore()) + 1;
        if (nuovo >= 1000000) {
            log << QStringLiteral("Attenzione il codice attribuito al nuovo fornitore ha superato il valore limite "
                                  "999999, impossibile proseguire");
            return false;
        }
        const QString codice = QStringLiteral("%1").arg(nuovo, 6, 10, QLatin1Char('0'));
        // An invoice without a country takes the nation of the options; one with a country must
        // find it in the table. An empty result stops the import, since the supplier searches join
        // on the nation and would not find such a record again.
        const QString nazione = cedente.idPaese.isEmpty() ? m_opzioni.codiceNazione
                                                          : GetCodiceNazioneDaISO(cedente.idPaese);
        if (nazione.isEmpty()) {
            log << QStringLiteral("Attenzione non esiste nessuna nazione con il codice ISO '") + cedente.idPaese
                       + QStringLiteral("', impossibile proseguire");
            return false;
        }
        const QString nome = nomeNuovoFornitore(cedente);
        DatiCliForImportati d;
        // The name is spread over two fields of 40 characters: one of 55 gives 40 and 15. What
        // lies beyond 80 is dropped.
        d.ragioneSociale = nome.left(40).trimmed();
        d.ragioneSociale2 = nome.mid(40, 40).trimmed();
        d.partitaIva = cedente.idCodice.trimmed();
        d.codiceFiscale = cedente.codiceFiscale.trimmed();
        d.codiceNazione = nazione;
        d.indirizzo = (cedente.indirizzo.trimmed() + u' ' + cedente.numeroCivico.trimmed()).left(40).trimmed();
        d.cap = cedente.cap.left(5).trimmed();
        d.localita = cedente.comune.left(30).trimmed();
        d.provincia = cedente.provincia.left(2).trimmed();
        d.email = semplificata ? QString() : cedente.email.left(255).trimmed();
        d.codicePagamento = m_opzioni.codicePagamento;
        d.numeroListino = m_opzioni.listino;
        d.sottoconto = m_opzioni.sottoconto;
        // These stay empty when the invoice gave no usable payment data, and for simplified
        // invoices.
        d.banca = banca.banca;
        d.agenzia = banca.agenzia;
        d.numeroConto = banca.conto;
        d.iban = banca.prefissoIban;
        d.bban = banca.bban;
        if (!ScriviCliFor(m_db, QStringLiteral("F"), codice, d, m_opzioni.hWnd))
            return guasto();
        scritto << QStringLiteral("Creato il nuovo fornitore con codice '") + codice
                       + QStringLiteral("' con i dati minimi, verificare e completare i dati anagrafici.");
        fornitore = codice;
    }
    // Asks about duplicates only when the supplier is not the one checked before the transaction.
    // A refusal here also gives up a supplier just created, because nothing has been committed.
    if (fornitore != fornitoreNoto && !doppione(fornitore))
        return false;
    const QString ragioneSociale = GetRagioneSocialeCliFor(m_db, fornitore, QStringLiteral("F"));

    const int lunghezza = Sessione::corrente().azienda.LunghezzaDesArticolo;
    const int lunghezzaCodice = Sessione::corrente().azienda.LunghezzaCodiceArticolo;
    // The form in which the additional-code lookup gives back a code it does not know. An answer
    // equal to it therefore counts as "not found", and both sides must be cut and uppercased
    // alike.
    const auto normale = [&](const QString &c) { return c.left(lunghezzaCodice).toUpper().trimmed(); };
    QList<LineaImport> linee;
    if (semplificata)
        for (const auto &b : corpo.blocchi)
            linee << lineaImportSemplificata(b);
    else
        for (const auto &l : corpo.linee)
            linee << lineaImportOrdinaria(l);

    // Rows are gathered first and written together after the loop, when the movement number is
    // known.
    QList<RigaMagazzino> righe;
    righe.reserve(linee.size());
    std::map<std::pair<double, QString>, QString> codiciIva;
    for (const LineaImport &l : linee) {
        RigaMagazzino r;
        r.numero = numero;
        r.serie = serie;
        r.tipoDocumento = QStringLiteral("M");
        r.dataRegistrazione = data;
        r.dataDocumento = data;
        r.deposito = m_opzioni.deposito;
        r.causale = causale;
        r.tipoCliFor = QStringLiteral("F");
        r.controparte = fornitore;
        r.ragioneSociale = ragioneSociale;
        r.cambio = 1;
        r.moltiplicatore = 1;

        QString articolo = semplificata ? QStringLiteral("-M") : l.codiceFornitore;
        QString descrizione = l.descrizione.left(lunghezza).trimmed();
        QString descrizione2 = l.descrizione.mid(lunghezza, lunghezza).trimmed();
        QString unita = l.unitaMisura;
        if (!semplificata) {
            // The barcode is tried before the article code, as the first match decides. An item
            // found this way brings its own description and unit in place of those on the invoice.
            std::optional<QString> trovato;
            if (!l.barcode.isEmpty()) {
                const QString a = GetArticoloDaCodiceAggiuntivo(m_db, l.barcode, QString(), QString());
                if (a != normale(l.barcode))
                    trovato = a;
            }
            if (!trovato) {
                const QString a = GetArticoloDaCodiceAggiuntivo(m_db, articolo, QString(), QString());
                if (a != normale(articolo))
                    trovato = a;
            }
            if (trovato) {
                articolo = *trovato;
                descrizione = GetDescrizioneArticolo(m_db, articolo);
                descrizione2 = GetDescrizioneArticolo2(m_db, articolo);
                unita = GetUnitaMisura(m_db, articolo);
            }
            articolo = articolo.left(23);
            // Only a line with an amount needs a unit; a purely descriptive line may keep it
            // empty.
            if (unita.isEmpty() && !l.importo.zero())
                unita = QStringLiteral("NR");
            // A line without any code gets a generic one: "-D" when both quantity and amount are
            // zero, otherwise "-M". A line with quantity 0 and amount 50 is therefore "-M".
            if (articolo.isEmpty())
                articolo = l.quantita == 0 && l.importo.zero() ? QStringLiteral("-D") : QStringLiteral("-M");
        }
        r.articolo = articolo;
        r.descrizione = descrizione;
        r.descrizione2 = descrizione2;
        r.unitaMisura = unita;
        // An amount without a quantity counts as one piece, so 50 with quantity 0 becomes 1 at 50
        // rather than a row with value and no price.
        r.quantita = l.quantita == 0 && !l.importo.zero() ? 1 : l.quantita;
        r.importo = l.importo;
        // Worked back from the total: 50 for 4 pieces gives 12.5. The zero test covers descriptive
        // lines, where the division has no meaning.
        r.prezzoUnitario = r.quantita * r.moltiplicatore == 0 ? 0
                                                              : r.importo.toDouble() / r.quantita * r.moltiplicatore;

        // The lines of an invoice repeat a few rates: each asked of the settings and the table once.
        const auto chiaveIva = std::pair{l.aliquota, l.natura};
        auto trovata = codiciIva.find(chiaveIva);
        if (trovata == codiciIva.end()) {
            // The lookup takes the nature by reference and may change it, so it gets a copy and
            // the key keeps the value read from the line.
            QString natura = l.natura;
            trovata = codiciIva.emplace(chiaveIva, GetCodiceIvaImport(l.aliquota, natura)).first;
        }
        QString iva = trovata->second;
        // An empty answer is remembered in the map as well, so each line with that rate logs the
        // warning and takes the standard code.
        if (iva.isEmpty()) {
            scritto << QStringLiteral("Attenzione non è stato possibile trovare un codice IVA con aliquota '")
                           + aliquotaPerLog(l.aliquotaLog) + QStringLiteral("', utilizzato il codice IVA standard");
            iva = m_opzioni.codiceIvaStandard;
        }
        r.codiceIva = iva;
        r.altri.insert(QStringLiteral("Commesso"), QString());
        r.altri.insert(QStringLiteral("Flag Schede"), QStringLiteral("0"));
        r.altri.insert(QStringLiteral("Flag Elaborato Scontrini"), 0);
        r.altri.insert(QStringLiteral("Prezzo Unitario Roro"), 0.0);
        r.altri.insert(QStringLiteral("1°sconto Roro"), 0.0);
        r.altri.insert(QStringLiteral("2°sconto Roro"), 0.0);

        if (!semplificata) {
            // Checked line by line inside the transaction, so a new code repeated on the invoice
            // is created by its first line and found by the next.
            if (!EsisteArticolo(m_db, articolo)) {
                DatiArticoloRapido a;
                a.codice = articolo;
                a.descrizione = descrizione;
                a.descrizione2 = descrizione2;
                a.unitaMisura = unita;
                // The item gets the standard VAT code, whatever code was found for the rate of
                // this row.
                a.codiceIva = m_opzioni.codiceIvaStandard;
                a.contropartitaCosto = m_opzioni.contropartitaCosti;
                a.contropartitaRicavo = m_opzioni.contropartitaRicavi;
                a.suInventario = m_opzioni.suInventario ? QStringLiteral("1") : QStringLiteral("0");
                a.suSchedeArticoli = m_opzioni.suSchede ? QStringLiteral("1") : QStringLiteral("0");
                a.fornitore1 = fornitore;
                // The item keeps the supplier's name as far as its column holds it.
                a.ragioneSocialeFornitore1 = ragioneSociale.left(30);
                a.codiceArticoloFornitore1 = articolo.left(20);
                a.dataUltimoAcquisto1 = data.isValid() ? QVariant(data) : QVariant();
                // Despite the field's name this is the unit price, not the amount of the line.
                a.importoUltimoAcquisto1 = r.prezzoUnitario;
                if (!ScriviDatiArticolo(m_db, a, m_opzioni.hWnd))
                    return guasto();
                scritto << QStringLiteral("Creato il nuovo articolo con il codice '") + articolo
                               + QStringLiteral("' con i dati minimi, verificare e completare i dati anagrafici.");
            }
            // A code longer than the additional codes hold is no barcode of ours.
            if (!l.barcode.isEmpty() && l.barcode != articolo && l.barcode.size() <= 25
                && !EsisteCodiceAggiuntivo(m_db, l.barcode, QString(), QString())
                && !AggiungiCodiceAggiuntivo(m_db, l.barcode, articolo, 5, QString()))
                return guasto();
        }
        righe << r;
    }

    // Taken after all the rows are built, and under the lock, so the number is used for one
    // movement only.
    const auto numeroMovimento = GetNuovoNumeroMovimento(m_db);
    if (!numeroMovimento)
        return guasto();
    const QString descrizioneCausale = GetDescrizioneCausale(m_db, causale);
    // All rows of the body share one movement number; the row numbers start from 0.
    for (int i = 0; i < righe.size(); ++i) {
        righe[i].numeroMovimento = *numeroMovimento;
        righe[i].numeroRiga = i;
        righe[i].descrizioneCausale = descrizioneCausale;
    }
    // A reason that stores nothing still moves the stock, as the movement window does.
    if (GetFunzionamentoCausale(m_db, causale) != QLatin1String("M") && !InserisciRigheMagazzino(m_db, righe))
        return guasto();
    DestinazioneProgressivi dove;
    if (m_opzioni.hWnd)
        dove.token = m_opzioni.hWnd;
    // Runs in the same transaction as the rows, so stock figures and movement are kept or given up
    // together. A failure is shown to the user as well as logged.
    if (!ApplicaMovimentiAProgressivi(m_db, righe, false, dove)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore durante la movimentazione del magazzino."),
                     semplificata ? QStringLiteral("Metodo ImportFatturaPRSMagazzino")
                                  : QStringLiteral("Metodo ImportFatturaPAPRMagazzino"));
        log << QStringLiteral("Errore durante la movimentazione del magazzino.");
        return guasto();
    }
    // The order matters: the reference is written, then the count of failed statements is compared
    // with the one at the start, and only then comes the commit. A search that failed and answered
    // "not found" is caught here, before its consequences become permanent.
    if (!ScriviRiferimento(m_db, QStringLiteral("Ultimo movimento magazzino movmag"), QString::number(*numeroMovimento))
        || IstruzioniFallite() != fallitePrima || !tr.commit())
        return guasto();
    // Reached only after the commit. The list collects one number for each body, while the single
    // field keeps the latest.
    log << scritto;
    esito.movimenti << *numeroMovimento;
    esito.numeroMovimento = *numeroMovimento;
    return true;
}

// Splits an invoice number into number and series: "125/A" gives 125 and "A", "FT-125" gives 125
// and "FT", "125A" gives 125 and "A". An empty text leaves both empty; otherwise the number is
// never empty, and the series has at most six characters.
void ImportFattureMagazzino::SeparaNumeroSerie(const QString &testo, QString &numero, QString &serie)
{
    const QString t = testo.trimmed();
    numero.clear();
    serie.clear();
    if (t.isEmpty())
        return;
    qsizetype separatore = -1;
    // The separators are tried by kind, not by position: "12/A 3" is split at the space although
    // the slash comes first.
    for (const QChar c : {u' ', u'-', u'/', u'\\', u'_'}) {
        separatore = t.indexOf(c);
        if (separatore >= 0)
            break;
    }
    if (separatore >= 0) {
        const QString sinistra = t.left(separatore);
        const QString destra = t.mid(separatore + 1);
        // A number on the left wins and all the rest is series: "125/2024/A" gives 125 and
        // "2024/A". Otherwise the digits are collected from the right-hand side and the left
        // becomes the series.
        if (TestoInNumero(sinistra.trimmed()).has_value()) {
            numero = sinistra.right(9);
            serie = destra;
        } else {
            numero = EstraiCifre(destra);
            if (numero.isEmpty())
                numero = QStringLiteral("999999");
            numero = numero.right(9);
            serie = sinistra;
        }
        // The passage through an integer drops leading zeros, so "00125" and "125" give the same
        // number and the duplicate search can match them.
        numero = QString::number(interoInizialeTesto(numero)).trimmed();
        serie = serie.left(6);
        return;
    }
    // Digits alone carry no series; the last nine are kept.
    if (IsSoloCifre(t)) {
        numero = QString::number(interoInizialeTesto(t.right(9)));
        return;
    }
    const auto cifra = [](QChar c) { return c.isDigit() && c.unicode() < 128; };
    if (cifra(t.front())) {
        qsizetype i = 0;
        while (i < t.size() && cifra(t.at(i)))
            ++i;
        numero = t.left(i);
        serie = t.mid(i);
    } else {
        // The text starts with something other than a digit, so the number is read backwards from
        // the end: "FT2024125" gives series "FT" and digits "2024125", of which the last six
        // become 24125.
        qsizetype i = t.size();
        while (i > 0 && cifra(t.at(i - 1)))
            --i;
        numero = t.mid(i);
        serie = t.left(i);
    }
    // Happens when the text neither starts nor ends with a digit: "ABC" gets number 999999 and
    // keeps "ABC" as series.
    if (numero.isEmpty())
        numero = QStringLiteral("999999");
    numero = QString::number(interoInizialeTesto(numero.right(6).trimmed()));
    serie = serie.left(6);
}

bool ImportFattureMagazzino::IsNotaCreditoFE(const QString &tipoDocumento)
{
    return tipoDocumento == QLatin1String("TD04");
}

// The one rule of the standard VAT codes, shared with their window.
QString ImportFattureMagazzino::GetCodiceIvaDaImpostazioni(double aliquota, QString &natura)
{
    // The leading :: reaches the free function; without it the name would mean this member, which
    // takes no database.
    return ::GetCodiceIvaDaImpostazioni(m_db, aliquota, natura);
}

QString ImportFattureMagazzino::GetCodiceIvaImport(double aliquota, QString &natura)
{
    return ::GetCodiceIvaImport(m_db, aliquota, natura);
}

// Matches number and country exactly and takes the lowest code when several suppliers share them.
// A supplier whose nation is not in the table drops out of the join. Empty means no match or a
// failed query; importaCorpo tells them apart by the failure count.
QString ImportFattureMagazzino::GetFornitoreDaPartitaIva(const QString &partitaIva, const QString &paese)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT f.\"Codice Cliente\" FROM \"Anagrafica Fornitori\" f INNER JOIN \"Nazioni\" n "
                                 "ON f.\"Codice Nazione\" = n.\"Codice Nazione\" WHERE f.\"Partita Iva\" = ? AND "
                                 "n.\"Codice ISO\" = ? ORDER BY f.\"Codice Cliente\", f.\"Obsoleto\" DESC"),
                  {partitaIva, paese})
        || !q.next())
        return {};
    return q.valore(0).toString();
}

// Same rules as the search by VAT number, on the tax code.
QString ImportFattureMagazzino::GetFornitoreDaCodiceFiscale(const QString &codiceFiscale, const QString &paese)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT f.\"Codice Cliente\" FROM \"Anagrafica Fornitori\" f INNER JOIN \"Nazioni\" n "
                                 "ON f.\"Codice Nazione\" = n.\"Codice Nazione\" WHERE f.\"Codice Fiscale\" = ? AND "
                                 "n.\"Codice ISO\" = ? ORDER BY f.\"Codice Cliente\", f.\"Obsoleto\" DESC"),
                  {codiceFiscale, paese})
        || !q.next())
        return {};
    return q.valore(0).toString();
}

// An empty table answers "000000", so the first supplier becomes "000001". A failed query answers
// the same, but the failure count in importaCorpo then prevents the commit.
QString ImportFattureMagazzino::GetMassimoCodiceFornitore()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Codice Cliente\") FROM \"Anagrafica Fornitori\""), {}) || !q.next()
        || q.valore(0).isNull())
        return QStringLiteral("000000");
    return q.valore(0).toString();
}

// Takes the lowest nation code when several share the ISO code; empty when there is none.
QString ImportFattureMagazzino::GetCodiceNazioneDaISO(const QString &paese)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Codice Nazione\" FROM \"Nazioni\" WHERE \"Codice ISO\" = ? "
                                 "ORDER BY \"Codice Nazione\""),
                  {paese})
        || !q.next())
        return {};
    return q.valore(0).toString();
}

// False means a database failure; missing or unusable bank data return true with the fields left
// empty, so they never stop an import.
bool ImportFattureMagazzino::PreparaDatiBancari(const QString &paese,
                                                QString &abi,
                                                QString &cab,
                                                const QString &bic,
                                                const QString &iban,
                                                const QString &nomeBanca,
                                                DatiBancariFornitore &dati)
{
    dati = {};
    const QString ibanCompleto = iban.trimmed();
    // For a foreign supplier only the IBAN is kept, as its first four characters and the rest; ABI
    // and CAB are Italian codes and no bank record is touched.
    if (paese != QLatin1String("IT")) {
        if (!ibanCompleto.isEmpty()) {
            dati.prefissoIban = ibanCompleto.left(4);
            dati.bban = ibanCompleto.mid(4);
        }
        return true;
    }
    abi = codiceBancaA5(abi);
    cab = codiceBancaA5(cab);
    // An Italian IBAN has 27 characters: country, check digits, CIN, ABI and CAB fill the first
    // 15, and the remaining 12 are the account. Any other length leaves the three fields empty.
    if (ibanCompleto.size() == 27) {
        dati.prefissoIban = ibanCompleto.left(4);
        dati.bban = ibanCompleto.mid(4);
        dati.conto = ibanCompleto.mid(15);
    }
    if (abi.isEmpty())
        return true;
    // Reports whether the statement ran, not whether it found a row: with no row the value stays
    // as it was passed, so an empty text means "not found" and false means "failed".
    const auto primo = [&](const QString &sql, const QVariantList &valori, QString &valore) {
        Query q(m_db);
        if (!q.esegui(sql, valori))
            return false;
        if (q.next())
            valore = q.valore(0).toString();
        return true;
    };
    QString bancaTrovata;
    if (!primo(QStringLiteral("SELECT \"Codice banca\" FROM \"Banche Clienti\" WHERE \"Codice ABI\" = ? "
                              "ORDER BY \"Codice banca\", \"Codice Agenzia\""),
               {abi},
               bancaTrovata))
        return false;
    if (!bancaTrovata.isEmpty()) {
        dati.banca = bancaTrovata;
    } else {
        QString propria;
        // A new bank would use the ABI as its code. If a record already has that code, it is left
        // alone and the supplier gets no bank.
        if (EsisteBancaCliente(m_db, abi, propria))
            return true;
        QString agenzia = QStringLiteral(" ");
        if (!ScriviBancaCliente(
                m_db, abi, agenzia, nomeBanca.left(15), abi, QString(), QString(), QString(), QString(), m_opzioni.hWnd))
            return false;
        dati.banca = abi;
    }
    // Without a CAB the bank alone is enough and no agency is searched or created.
    if (cab.isEmpty())
        return true;
    QString agenziaTrovata;
    if (!primo(QStringLiteral("SELECT \"Codice Agenzia\" FROM \"Banche Clienti\" WHERE \"Codice ABI\" = ? AND "
                              "\"Codice CAB\" = ? ORDER BY \"Codice banca\", \"Codice Agenzia\""),
               {abi, cab},
               agenziaTrovata))
        return false;
    if (!agenziaTrovata.isEmpty()) {
        dati.agenzia = agenziaTrovata;
        return true;
    }
    QString agenzia = cab;
    if (EsisteBancaCliente(m_db, abi, agenzia))
        return true;
    // Set again because the check above receives this variable, and the new record must have the
    // CAB as its agency.
    agenzia = cab;
    if (!ScriviBancaCliente(
            m_db, abi, agenzia, QStringLiteral("Agenzia"), abi, cab, bic, QString(), QString(), m_opzioni.hWnd))
        return false;
    dati.agenzia = cab;
    return true;
}

// Writes one UTF-8 line with CR LF for each entry. QSaveFile replaces the target only at commit,
// so a failed write leaves an earlier log intact; it also remembers write errors, which is why
// only the result of commit is tested.
bool ScriviLogImport(const QString &percorso, const QStringList &righe)
{
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString &r : righe)
        f.write((r + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}
