/*
 * Loads, edits, totals, saves and deletes one document, whose header sits in its type's table and
 * whose rows sit in the shared ledger "Movimenti Magazzino". A load stamps the header with the
 * window's token before reading, or takes the document from a batch read beforehand. A save
 * settles totals and header, then in one transaction fixes number and movement, undoes the stored
 * rows, writes the present ones and ends with counters, links and attachments. New documents and
 * stored ones take different writers that meet in scriviDopoTestata. Kept totals, reserved number
 * and queued movement serve one save, which consumes them. A failed save or deletion restores the
 * document in memory.
 */
#include "documents/DocumentoVendita.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaPerElenco.h"
#include "documents/AltriDatiTestata.h"
#include "documents/CollegamentiDocumenti.h"
#include "documents/EvasioneImpegni.h"
#include "documents/ColonneLette.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "documents/NotificheDocumenti.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/ScadenzeDocumento.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/SerieDocumenti.h"
#include "rules/UltimiPrezzi.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <utility>

NotificheDocumenti &NotificheDocumenti::istanza()
{
    // Built at the first call and shared by the whole process: a window that connects to this
    // object hears the saves and deletions of documents held by other DocumentoVendita objects
    // too.
    static NotificheDocumenti n;
    return n;
}

// A stored row as a load reads it: the ledger part and the document's own columns.
struct DocumentiLetti::Riga
{
    RigaMagazzino m;
    // Keyed by the names in colonneRigaDocumento(); carica looks the values up by the same texts,
    // so a column renamed in one place must be renamed in the other.
    QVariantHash altri;
};

namespace {

// The "Archivio" value under which a movement's attachments are filed, with the movement number as
// text in "Codice". The reads, the inserts and the deletes share it: a different value would leave
// the stored attachment rows unreachable.
const QString ArchivioMovimenti = QStringLiteral("Mov.Mag.");

// An invalid date becomes a Null that still carries the date type, so the statement binds an empty
// date and not an untyped value.
QVariant data(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// The time goes to storage as a date and time on 30 December 1899: 14:30 becomes 1899-12-30 14:30.
// leggiTestata takes back the time part alone, so that day never shows. An invalid time becomes a
// typed Null, which keeps "no time" apart from midnight.
QVariant ora(const QTime &t)
{
    return t.isValid() ? QVariant(QDateTime(QDate(1899, 12, 30), t)) : QVariant(QMetaType::fromType<QDateTime>());
}

// Readers of a row by name: Query, or RigaPerNome on a native read.
template<class Riga>
QDate dataLetta(const Riga &q, const QString &colonna)
{
    return DialettoSql::dataDaDb(q.valore(colonna)).date();
}

template<class Riga>
Valuta doppio(const Riga &q, const QString &colonna)
{
    return Valuta::daDouble(q.numero(colonna));
}

// The load runs with the session's loading flag on, off again on every path.
class GuardiaCaricamento
{
public:
    // The flag found is remembered and put back by the destructor instead of a plain false, so
    // that a load started inside another leaves the outer one's flag on.
    GuardiaCaricamento()
        : m_precedente(Sessione::corrente().consegna.CaricamentoRecordInCorso)
    {
        Sessione::corrente().consegna.CaricamentoRecordInCorso = true;
    }
    ~GuardiaCaricamento() { Sessione::corrente().consegna.CaricamentoRecordInCorso = m_precedente; }

private:
    bool m_precedente;
};

// The header columns in the order the save writes them, with their values.
QList<std::pair<QString, QVariant>> colonneTestata(const TipoDocumento &tipo,
                                                   const TestataDocumento &t,
                                                   const TotaliDocumento &tot,
                                                   std::optional<qint32> token)
{
    QList<std::pair<QString, QVariant>> c;
    // The names hold accented letters ("Località"), so the literals are decoded as UTF-8; a
    // Latin-1 conversion would give a column name that the table lacks.
    const auto add = [&](const char *nome, const QVariant &v) { c.append({QString::fromUtf8(nome), v}); };
    add("Tipo documento", t.tipoDocumento);
    add("Numero", double(t.numero));
    // The same SerieDocumento form that the loads and the save's key use; another form here would
    // store a header that its own key might not find again.
    add("Serie", SerieDocumento(t.serie));
    add("data", data(t.data));
    add("Causale Magazzino", t.causale);
    add("Descrizione Causale", t.descrizioneCausale);
    add("Causale Contabile", t.causaleContabile);
    add("Numero DDT", double(t.numeroDDT));
    add("Serie DDT", ValoreSerie(t.serieDDT));
    add("Data DDT", data(t.dataDDT));
    add("Deposito", t.deposito);
    add("Tipo cli/for", t.tipoCliFor);
    add("Codice Cliente", t.controparte);
    add("Ragione Sociale", t.ragioneSociale);
    add("Ragione Sociale 2", t.ragioneSociale2);
    add("Indirizzo", t.indirizzo);
    add("Cap", t.cap);
    add("Località", t.localita);
    add("Provincia", t.provincia);
    add("Codice dest", t.codiceDestinazione);
    add("Indirizzo dest", t.indirizzoDestinazione);
    add("Cap dest", t.capDestinazione);
    add("Località dest", t.localitaDestinazione);
    add("Provincia dest", t.provinciaDestinazione);
    add("Numero doc controp", t.numeroDocControparte);
    add("Data doc controp", data(t.dataDocControparte));
    add("Codice recap", t.codiceRecapito);
    add("Indirizzo recap", t.indirizzoRecapito);
    add("Cap recap", t.capRecapito);
    add("Località recap", t.localitaRecapito);
    add("Provincia recap", t.provinciaRecapito);
    add("Partita Iva", t.partitaIva);
    add("Codice Fiscale", t.codiceFiscale);
    add("Codice Iva Cliente", t.codiceIvaCliente);
    add("Persona Fisica", t.personaFisica ? 1 : 0);
    add("Codice Pagamento", t.codicePagamento);
    add("Descrizione Pagamento", t.descrizionePagamento);
    add("Data Diversa Inizio", data(t.dataDiversaInizio));
    add("Codice banca", t.codiceBanca);
    add("Descrizione Banca", t.descrizioneBanca);
    add("Codice Agenzia", t.codiceAgenzia);
    add("Descrizione Agenzia", t.descrizioneAgenzia);
    add("Codice Zona", t.codiceZona);
    add("Codice Sottozona", t.codiceSottozona);
    add("Descrizione Zona", t.descrizioneZona);
    add("Descrizione Sottozona", t.descrizioneSottozona);
    add("Cod agente", t.agente);
    add("Rag agente", t.ragioneAgente);
    add("Cod SubAgente", t.subagente);
    add("Rag Subagente", t.ragioneSubagente);
    add("Scaglione Provvigioni", t.scaglioneProvvigioni);
    add("Scaglione provvigioni subagente", t.scaglioneSubagente);
    add("Commesso", t.commesso);
    add("Rag Commesso", t.ragioneCommesso);
    add("Numero Listino", t.listino);
    add("Descrizione Listino", t.descrizioneListino);
    add("Codice Valuta", t.valuta);
    add("Descrizione valuta", t.descrizioneValuta);
    add("Lingua", t.lingua);
    // A rate of zero is stored as 1, the same rule leggiTestata applies to a stored Null or zero,
    // so code that divides or multiplies by the rate meets a usable number.
    add("Cambio", t.cambio == 0 ? 1.0 : t.cambio);
    add("Sconto Pagamento %", t.scontoPagamento);
    add("Sconto (cliente)%", t.scontoCliente);
    add("Sconto2 (cliente)%", t.scontoCliente2);
    add("Addebito bolli", t.addebitoBolli);
    add("Addebito spese", t.addebitoSpese);
    add("Scorporo iva", t.scorporoIva);
    add("Spese di trasporto", t.speseTrasporto.toDouble());
    add("Spese di incasso", t.speseIncasso.toDouble());
    add("Spese accessorie", t.speseAccessorie.toDouble());
    add("Spese varie", t.speseVarie.toDouble());
    // Taken from the totals and not from the header. calcolaTotali copies the stamp duty and the
    // gifts back into the header, so the two agree as long as the totals were computed after the
    // last change; salva sees to that before it gets here.
    add("Bolli", tot.bolli.toDouble());
    add("Scadenze", t.scadenze);
    add("Totale Righe", QVariant::fromValue(tot.nettoMerce));
    add("Totale Imponibile", tot.totaleImponibile);
    add("Totale Imposta iva", tot.totaleImposta);
    add("PA Totale Split Payment", QVariant::fromValue(tot.totaleSplitPayment));
    add("TabellaIVA", TestoTabellaIva(tot.tabella));
    add("Totale Documento", tot.totaleDocumento.toDouble());
    add("Omaggi", tot.omaggi.toDouble());
    add("acconto", t.acconto.toDouble());
    add("acconto2", t.acconto2.toDouble());
    add("Abbuono", t.abbuono.toDouble());
    add("Totale da Pagare", tot.totaleDaPagare.toDouble());
    // The array counts from 0 and the columns from 1: ritenute[0] goes to "ImponRitenuta1",
    // "Ritenuta1", "TipoRitenuta1" and "CausRitenuta1", ritenute[1] to those ending in 2.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        c.append({QStringLiteral("ImponRitenuta") + n, QVariant::fromValue(t.ritenute[i].imponibile)});
        c.append({QStringLiteral("Ritenuta") + n, QVariant::fromValue(t.ritenute[i].importo)});
        c.append({QStringLiteral("TipoRitenuta") + n, t.ritenute[i].tipo});
        c.append({QStringLiteral("CausRitenuta") + n, t.ritenute[i].causale});
    }
    add("Annotazioni", t.annotazioni.trimmed());
    add("riferimenti", t.riferimenti.trimmed());
    add("Note aggiuntive", t.noteAggiuntive.trimmed());
    // Writing looks at salvaTrasporto while leggiTestata looks at datiTrasporto. They are two
    // separate flags of the type, so a new transport column needs a line in both functions, each
    // under its own flag.
    if (tipo.salvaTrasporto) {
        add("Cod Aspetto Beni", t.codAspettoBeni);
        add("Des Aspetto Beni", t.desAspettoBeni);
        add("Cod Causale Trasporto", t.codCausaleTrasporto);
        add("Des Causale Trasporto", t.desCausaleTrasporto);
        add("Cod Porto", t.codPorto);
        add("Des Porto", t.desPorto);
        add("Cod Mezzo", t.codMezzo);
        add("Des Mezzo", t.desMezzo);
        add("Mezzo di trasporto", t.mezzoTrasporto);
        add("Cod Vettore", t.codVettore);
        add("Rag Vettore", t.ragVettore);
        add("Numero Colli", t.numeroColli);
        add("Tot peso lordo", t.pesoLordo);
        add("Tot peso netto", t.pesoNetto);
        add("Tot volume", t.volume);
        add("Data partenza", data(t.dataPartenza));
        add("Ora partenza", ora(t.oraPartenza));
        add("Emessa fattura", t.emessaFattura);
        add("Fattura riepilogativa", t.fatturaRiepilogativa ? 1 : 0);
    }
    if (tipo.offerta) {
        add("Oggetto offerta", t.offOggetto);
        add("Attenzione offerta", t.offAttenzione);
        add("Consegna offerta", t.offConsegna);
        add("Note apertura offerta", t.offNoteApertura);
        add("Note chiusura offerta", t.offNoteChiusura);
    }
    for (int i = 0; i < 3; ++i)
        c.append({QStringLiteral("PA codice contratto %1").arg(i + 1), t.paCodiceContratto[i]});
    for (int i = 0; i < 5; ++i)
        c.append({QStringLiteral("PA SAL %1").arg(i + 1), t.paSal[i]});
    add("PA causale", t.paCausale);
    add("PA prog invio", t.paProgInvio);
    add("Tipo fattura", t.tipoFattura);
    // The column is written for the other types as well, but as Null: a VAT date left in the
    // header has a meaning on invoices alone.
    add("DataCompetenzaIva", tipo.fattura ? data(t.dataCompetenzaIva) : data({}));
    if (token) {
        // A new header is stamped here; a stored one by the stamped writer.
        const QVariantList marca = ValoriMarca(*token);
        add("hWnd", marca.at(0));
        add("ClientName", marca.at(1));
    }
    // The movement must be assigned before this list is built. A new document gets it from
    // assegnaMovimento first; for a stored one the list is built earlier, and salvaMarcato
    // corrects the column afterwards if the number turns out different.
    add("Numero Movimento", t.numeroMovimento);
    return c;
}

// One body serves Qt's query and the two direct readers, which offer the same access by column
// name. Transport and offer fields are filled for the types that have them and otherwise keep the
// defaults of a new TestataDocumento, so callers pass a fresh one. The linked movement is not a
// header column: carica takes it from the first ledger row.
template<class Riga>
void leggiTestata(const Riga &q, const TipoDocumento &tipo, TestataDocumento &t)
{
    t.tipoDocumento = TestoColonna(q, QStringLiteral("Tipo documento"));
    t.numero = qint64(q.numero(QStringLiteral("Numero")));
    t.serie = TestoColonna(q, QStringLiteral("Serie"));
    // The absolute value lets both 1 and -1 count as printed, the two ways a true value may have
    // been stored; a Null counts as not printed.
    t.stampata = std::fabs(NumNullToZero(q.valore(QStringLiteral("Stampata")))) == 1;
    t.causale = TestoColonna(q, QStringLiteral("Causale Magazzino"));
    t.descrizioneCausale = TestoColonna(q, QStringLiteral("Descrizione Causale"));
    t.causaleContabile = TestoColonna(q, QStringLiteral("Causale Contabile"));
    t.data = dataLetta(q, QStringLiteral("data"));
    t.numeroDDT = qint64(q.numero(QStringLiteral("Numero DDT")));
    t.serieDDT = TestoColonna(q, QStringLiteral("Serie DDT"));
    t.dataDDT = dataLetta(q, QStringLiteral("Data DDT"));
    t.deposito = TestoColonna(q, QStringLiteral("Deposito"));
    t.tipoCliFor = TestoColonna(q, QStringLiteral("Tipo cli/for"));
    t.controparte = TestoColonna(q, QStringLiteral("Codice Cliente"));
    t.ragioneSociale = TestoColonna(q, QStringLiteral("Ragione Sociale"));
    t.ragioneSociale2 = TestoColonna(q, QStringLiteral("Ragione Sociale 2"));
    t.indirizzo = TestoColonna(q, QStringLiteral("Indirizzo"));
    t.cap = TestoColonna(q, QStringLiteral("Cap"));
    t.localita = TestoColonna(q, QStringLiteral("Località"));
    t.provincia = TestoColonna(q, QStringLiteral("Provincia"));
    t.dataDocControparte = dataLetta(q, QStringLiteral("Data doc controp"));
    t.numeroDocControparte = TestoColonna(q, QStringLiteral("Numero doc controp"));
    t.codiceDestinazione = TestoColonna(q, QStringLiteral("Codice dest"));
    t.indirizzoDestinazione = TestoColonna(q, QStringLiteral("Indirizzo dest"));
    t.capDestinazione = TestoColonna(q, QStringLiteral("Cap dest"));
    t.localitaDestinazione = TestoColonna(q, QStringLiteral("Località dest"));
    t.provinciaDestinazione = TestoColonna(q, QStringLiteral("Provincia dest"));
    t.codiceRecapito = TestoColonna(q, QStringLiteral("Codice recap"));
    t.indirizzoRecapito = TestoColonna(q, QStringLiteral("Indirizzo recap"));
    t.capRecapito = TestoColonna(q, QStringLiteral("Cap recap"));
    t.localitaRecapito = TestoColonna(q, QStringLiteral("Località recap"));
    t.provinciaRecapito = TestoColonna(q, QStringLiteral("Provincia recap"));
    t.partitaIva = TestoColonna(q, QStringLiteral("Partita Iva"));
    t.codiceFiscale = TestoColonna(q, QStringLiteral("Codice Fiscale"));
    t.codiceIvaCliente = TestoColonna(q, QStringLiteral("Codice Iva Cliente"));
    t.personaFisica = q.numero(QStringLiteral("Persona Fisica")) != 0;
    t.codicePagamento = TestoColonna(q, QStringLiteral("Codice Pagamento"));
    t.descrizionePagamento = TestoColonna(q, QStringLiteral("Descrizione Pagamento"));
    t.dataDiversaInizio = dataLetta(q, QStringLiteral("Data Diversa Inizio"));
    t.addebitoSpese = q.flag(QStringLiteral("Addebito spese"));
    t.addebitoBolli = q.flag(QStringLiteral("Addebito bolli"));
    t.scorporoIva = q.flag(QStringLiteral("Scorporo iva"));
    t.codiceBanca = TestoColonna(q, QStringLiteral("Codice banca"));
    t.descrizioneBanca = TestoColonna(q, QStringLiteral("Descrizione Banca"));
    t.codiceAgenzia = TestoColonna(q, QStringLiteral("Codice Agenzia"));
    t.descrizioneAgenzia = TestoColonna(q, QStringLiteral("Descrizione Agenzia"));
    t.codiceZona = TestoColonna(q, QStringLiteral("Codice Zona"));
    t.codiceSottozona = TestoColonna(q, QStringLiteral("Codice Sottozona"));
    t.descrizioneZona = TestoColonna(q, QStringLiteral("Descrizione Zona"));
    t.descrizioneSottozona = TestoColonna(q, QStringLiteral("Descrizione Sottozona"));
    t.agente = TestoColonna(q, QStringLiteral("Cod agente"));
    t.ragioneAgente = TestoColonna(q, QStringLiteral("Rag agente"));
    t.scaglioneProvvigioni = TestoColonna(q, QStringLiteral("Scaglione Provvigioni"));
    t.subagente = TestoColonna(q, QStringLiteral("Cod SubAgente"));
    t.ragioneSubagente = TestoColonna(q, QStringLiteral("Rag Subagente"));
    t.scaglioneSubagente = TestoColonna(q, QStringLiteral("Scaglione provvigioni subagente"));
    t.commesso = TestoColonna(q, QStringLiteral("Commesso"));
    t.ragioneCommesso = TestoColonna(q, QStringLiteral("Rag Commesso"));
    t.listino = TestoColonna(q, QStringLiteral("Numero Listino"));
    t.descrizioneListino = TestoColonna(q, QStringLiteral("Descrizione Listino"));
    t.lingua = q.numero(QStringLiteral("Lingua"));
    t.valuta = TestoColonna(q, QStringLiteral("Codice Valuta"));
    t.descrizioneValuta = TestoColonna(q, QStringLiteral("Descrizione valuta"));
    const QVariant cambio = q.valore(QStringLiteral("Cambio"));
    // Null and zero both read as 1, so an unset rate leaves amounts unchanged.
    t.cambio = cambio.isNull() || cambio.toDouble() == 0 ? 1 : cambio.toDouble();
    t.scontoPagamento = q.numero(QStringLiteral("Sconto Pagamento %"));
    t.scontoCliente = q.numero(QStringLiteral("Sconto (cliente)%"));
    t.scontoCliente2 = q.numero(QStringLiteral("Sconto2 (cliente)%"));
    t.speseTrasporto = doppio(q, QStringLiteral("Spese di trasporto"));
    t.speseIncasso = doppio(q, QStringLiteral("Spese di incasso"));
    t.speseAccessorie = doppio(q, QStringLiteral("Spese accessorie"));
    t.speseVarie = doppio(q, QStringLiteral("Spese varie"));
    t.bolli = doppio(q, QStringLiteral("Bolli"));
    t.omaggi = doppio(q, QStringLiteral("Omaggi"));
    t.acconto = doppio(q, QStringLiteral("acconto"));
    t.acconto2 = doppio(q, QStringLiteral("acconto2"));
    t.abbuono = doppio(q, QStringLiteral("Abbuono"));
    t.scadenze = TestoColonna(q, QStringLiteral("Scadenze"));
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        t.ritenute[i].imponibile = q.valuta(QStringLiteral("ImponRitenuta") + n);
        t.ritenute[i].importo = q.valuta(QStringLiteral("Ritenuta") + n);
        t.ritenute[i].tipo = TestoColonna(q, QStringLiteral("TipoRitenuta") + n);
        t.ritenute[i].causale = TestoColonna(q, QStringLiteral("CausRitenuta") + n);
    }
    t.annotazioni = TestoColonna(q, QStringLiteral("Annotazioni"));
    t.riferimenti = TestoColonna(q, QStringLiteral("riferimenti"));
    t.noteAggiuntive = TestoColonna(q, QStringLiteral("Note aggiuntive"));
    if (tipo.datiTrasporto) {
        t.codAspettoBeni = TestoColonna(q, QStringLiteral("Cod Aspetto Beni"));
        t.desAspettoBeni = TestoColonna(q, QStringLiteral("Des Aspetto Beni"));
        t.codCausaleTrasporto = TestoColonna(q, QStringLiteral("Cod Causale Trasporto"));
        t.desCausaleTrasporto = TestoColonna(q, QStringLiteral("Des Causale Trasporto"));
        t.codPorto = TestoColonna(q, QStringLiteral("Cod Porto"));
        t.desPorto = TestoColonna(q, QStringLiteral("Des Porto"));
        t.codMezzo = TestoColonna(q, QStringLiteral("Cod Mezzo"));
        t.desMezzo = TestoColonna(q, QStringLiteral("Des Mezzo"));
        t.mezzoTrasporto = q.numero(QStringLiteral("Mezzo di trasporto"));
        t.codVettore = TestoColonna(q, QStringLiteral("Cod Vettore"));
        t.ragVettore = TestoColonna(q, QStringLiteral("Rag Vettore"));
        t.numeroColli = q.numero(QStringLiteral("Numero Colli"));
        t.pesoLordo = q.numero(QStringLiteral("Tot peso lordo"));
        t.pesoNetto = q.numero(QStringLiteral("Tot peso netto"));
        t.volume = q.numero(QStringLiteral("Tot volume"));
        t.dataPartenza = dataLetta(q, QStringLiteral("Data partenza"));
        const QVariant o = q.valore(QStringLiteral("Ora partenza"));
        // A Null stays an invalid time; converting it blindly could show a departure at midnight
        // that nobody entered.
        t.oraPartenza = o.isNull() ? QTime() : DialettoSql::dataDaDb(o).time();
        const int stato = int(q.intero(QStringLiteral("Emessa fattura")));
        // Values outside the three known states fall back to 0: a stored 3 or -1 is shown as "Da
        // fatturare".
        t.emessaFattura = stato >= 0 && stato <= 2 ? stato : 0;
        // Remembers the state as loaded, after the fallback above. salvaMarcato hands it to the
        // writer, which can then tell a change made in this window from a mark that a batch stored
        // meanwhile.
        t.marcheLette.insert(QStringLiteral("Emessa fattura"), t.emessaFattura);
        t.fatturaRiepilogativa = q.numero(QStringLiteral("Fattura riepilogativa")) != 0;
    }
    if (tipo.offerta) {
        t.offOggetto = TestoColonna(q, QStringLiteral("Oggetto offerta"));
        t.offAttenzione = TestoColonna(q, QStringLiteral("Attenzione offerta"));
        t.offConsegna = TestoColonna(q, QStringLiteral("Consegna offerta"));
        t.offNoteApertura = TestoColonna(q, QStringLiteral("Note apertura offerta"));
        t.offNoteChiusura = TestoColonna(q, QStringLiteral("Note chiusura offerta"));
    }
    for (int i = 0; i < 3; ++i)
        t.paCodiceContratto[i] = TestoColonna(q, QStringLiteral("PA codice contratto %1").arg(i + 1));
    for (int i = 0; i < 5; ++i)
        t.paSal[i] = TestoColonna(q, QStringLiteral("PA SAL %1").arg(i + 1));
    t.paCausale = TestoColonna(q, QStringLiteral("PA causale"));
    t.paProgInvio = qint32(q.intero(QStringLiteral("PA prog invio")));
    t.tipoFattura = int(q.intero(QStringLiteral("Tipo fattura")));
    t.dataCompetenzaIva = dataLetta(q, QStringLiteral("DataCompetenzaIva"));
    t.numeroMovimento = qint32(q.intero(QStringLiteral("Numero Movimento")));
}

// Ledger columns of a document row beyond those RigaMagazzino names.
const QStringList &colonneRigaDocumento()
{
    // The order counts: elencoRighe() selects the columns in this sequence and
    // DocumentiLetti::leggi reads them back by position. righeDaScrivere writes the same names, so
    // a column added here needs its value there too.
    static const QStringList c = {QStringLiteral("Commesso"),
                                  QStringLiteral("Sconto (cliente)%"),
                                  QStringLiteral("Sconto2 (cliente)%"),
                                  QStringLiteral("Sconto Pagamento %"),
                                  QStringLiteral("Perc Provvigioni"),
                                  QStringLiteral("Perc Provvigioni Sub"),
                                  QStringLiteral("Numero Colli"),
                                  QStringLiteral("Data Evasione"),
                                  QStringLiteral("Contropartita"),
                                  QStringLiteral("Flag Schede"),
                                  QStringLiteral("Flag Elaborato Scontrini"),
                                  QStringLiteral("Prezzo Unitario Roro"),
                                  QStringLiteral("1°sconto Roro"),
                                  QStringLiteral("2°sconto Roro"),
                                  QStringLiteral("Libero2"),
                                  QStringLiteral("Libero3")};
    return c;
}

QString elencoRighe()
{
    // The ledger's own columns come first and the document's follow. The positional reads depend
    // on this split: the first extra column, "Commesso", stands right after the last column of
    // RigaMagazzino.
    QString s = RigaMagazzino::elencoColonne();
    for (const auto &c : colonneRigaDocumento())
        s += QStringLiteral(", \"") + c + QLatin1Char('"');
    return s;
}

using RigaDocumentoLetta = DocumentiLetti::Riga;

// Every ledger row of a document, in row order, whatever gaps the row numbers have.
// The current row of `q` in `rec`: the fields come from the first row only and each later row
// sets its values (Qt's server driver describes every column again at each record() asked, most
// of a long document's load).
void rigaCorrente(const QSqlQuery &q, QSqlRecord &rec)
{
    if (rec.isEmpty()) {
        rec = q.record();
        return;
    }
    // Values are replaced by position under the fields of the first row, so one record may serve
    // several results only while their column lists are identical.
    for (int i = 0; i < rec.count(); ++i)
        rec.setValue(i, q.value(i));
}

// The read of a document's rows.
std::pair<QString, QVariantList> letturaRighe(const TipoDocumento &tipo,
                                              qint64 numero,
                                              const QString &serie,
                                              const QString &blocco = {})
{
    // The three values follow the placeholders in the text: number, series (the one inside the
    // series condition), type letter. The lock clause goes after ORDER BY and is empty for a plain
    // read.
    const QString s = SerieDocumento(serie);
    return {QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %2 AND "
                           "\"Tipo documento\" = ? ORDER BY \"Numero Riga\"%3")
                .arg(elencoRighe(), CondizioneSerie(QStringLiteral("\"Serie\""), s), blocco),
            {numero, s, tipo.lettera}};
}

// bloccate: held until the transaction ends, where the engine holds rows.
std::optional<QList<RigaDocumentoLetta>> leggiRighe(
    DatabaseAzienda &db, const TipoDocumento &tipo, qint64 numero, const QString &serie, bool bloccate = false)
{
    // No value means that the read failed, an empty list that the document has no rows. Callers
    // rely on the difference: assegnaMovimento gives up in the first case and takes a new movement
    // number in the second.
    const auto [sql, valori] = letturaRighe(tipo,
                                            numero,
                                            serie,
                                            bloccate ? db.dialetto().perAggiornamento() : QString());
    Query q(db);
    if (!q.esegui(sql, valori))
        return std::nullopt;
    QList<RigaDocumentoLetta> righe;
    QList<int> posti; // of the document's own columns, found by name once
    QSqlRecord rec;
    while (q.next()) {
        RigaDocumentoLetta r;
        rigaCorrente(q.qt(), rec);
        r.m = RigaMagazzino::daRecord(rec);
        if (posti.isEmpty())
            for (const auto &c : colonneRigaDocumento())
                posti << rec.indexOf(c);
        for (int i = 0; i < posti.size(); ++i)
            r.altri.insert(colonneRigaDocumento().at(i), rec.value(posti.at(i)));
        righe.append(r);
    }
    return righe;
}

// The ledger part of rows read by leggiRighe.
std::optional<QList<RigaMagazzino>> righeMagazzino(const std::optional<QList<RigaDocumentoLetta>> &lette)
{
    // A failed read stays "no value" instead of turning into an empty list, which would be taken
    // for a document without rows and given a new movement.
    if (!lette)
        return std::nullopt;
    QList<RigaMagazzino> righe;
    righe.reserve(lette->size());
    for (const auto &r : *lette)
        righe << r.m;
    return righe;
}

double num(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// The type a stored header names, within the table of the one asked for.
const TipoDocumento *tipoLetto(const TipoDocumento &chiesto, const QString &parola)
{
    // The stored word may name another type than the one asked, which is accepted when both share
    // a header table. An unknown or blank word, or one of another table, leaves the type that was
    // asked for.
    const TipoDocumento *letto = TrovaTipoDocumento(parola.trimmed());
    return letto && letto->tabella == chiesto.tabella ? letto : &chiesto;
}

} // namespace

// What the batch found for one key. An entry whose testata has no value means that the key was
// asked and no header exists, which carica turns into a new document; a key that was not asked has
// no entry at all, and carica then reads by itself.
struct DocumentiLetti::Letto
{
    const TipoDocumento *tipo = nullptr;
    std::optional<TestataDocumento> testata;
    QList<RigaDocumentoLetta> righe;
    QStringList allegati; // read by leggiMarcati only
};

struct DocumentiLetti::Dati
{
    QList<std::pair<std::pair<qint64, QString>, Letto>> letti; // in the order asked
    std::optional<qint32> marcati;                             // the token of leggiMarcati

    // The series must already be in SerieDocumento form, the one leggi stores in the keys; a raw
    // series typed by the user could miss its entry.
    const Letto *trova(qint64 numero, const QString &s) const
    {
        for (const auto &[chiave, l] : letti)
            if (chiave.first == numero && chiave.second == s)
                return &l;
        return nullptr;
    }
    // The entry belongs to this non-const object, so removing the const that the shared search
    // adds is allowed.
    Letto *trova(qint64 numero, const QString &s) { return const_cast<Letto *>(std::as_const(*this).trova(numero, s)); }
};

// Defined here and not in the header, because Dati is complete only in this file and destroying
// the object it points to needs the full type.
DocumentiLetti::DocumentiLetti() = default;
DocumentiLetti::~DocumentiLetti() = default;

// Reads many documents in few statements: the headers by number, then the ledger rows of the
// headers found, then item weights and registry rows for the work that follows. Everything is
// gathered in a local object that replaces m_dati at the end, so after a failed read or an unknown
// type the object is empty and holds neither old nor partial data.
bool DocumentiLetti::leggi(DatabaseAzienda &db, const QString &docVe, const QList<std::pair<qint64, QString>> &chiavi)
{
    m_dati.reset();
    const TipoDocumento *tipo = TrovaTipoDocumento(docVe);
    if (!tipo)
        return false;
    auto dati = std::make_unique<Dati>();
    QVariantList numeri;
    QSet<qint64> visti;
    for (const auto &[numero, serie] : chiavi) {
        const QString s = SerieDocumento(serie);
        // A key asked twice gets one entry, and a number asked in two series is sent once. For (5,
        // A), (5, B), (5, A) there are two entries and the single number 5 in the list.
        if (dati->trova(numero, s))
            continue;
        dati->letti.append({{numero, s}, Letto{tipo, std::nullopt, {}, {}}});
        if (!visti.contains(numero)) {
            visti.insert(numero);
            numeri << double(numero);
        }
    }
    // The embedded engine is read straight: through Qt's driver every value of every column
    // became a QVariant first, a third of a deferred invoice's time.
    const bool nativa = IstruzioneNativa::disponibile(db);
    // Headers: each key takes the first stored header that meets its series, as a lone read.
    const auto testata = [&dati, tipo](const auto &q) {
        const double numero = q.numero(QStringLiteral("Numero"));
        const QVariant serie = q.valore(QStringLiteral("Serie"));
        // The statement filters by number alone, so the series is matched here. The loop does not
        // stop at a match, since one stored header may answer more than one of the keys asked.
        for (auto &[chiave, l] : dati->letti) {
            if (l.testata || double(chiave.first) != numero || !SerieCorrisponde(serie, chiave.second))
                continue;
            l.tipo = tipoLetto(*tipo, TestoColonna(q, QStringLiteral("Tipo documento")));
            l.testata.emplace();
            leggiTestata(q, *l.tipo, *l.testata);
        }
    };
    // The second argument puts a literal %1 where %2 stood, leaving a slot for the reader to fill
    // with the list of numbers. Replacing both in one call keeps that new %1 from being taken for
    // the table's slot.
    const QString sqlTestate = QStringLiteral("SELECT * FROM \"%1\" WHERE \"Numero\" IN (%2)")
                                   .arg(tipo->tabella, QStringLiteral("%1"));
    // A server's too, through libpq: Qt's driver turned each of some 150 columns into a QVariant
    // found by its folded name, most of a deferred invoice's work on the client.
    const bool server = !nativa && IstruzionePostgres::disponibile(db);
    const bool testate = nativa   ? LeggiPerElencoNativo(db, sqlTestate, {}, numeri, testata)
                         : server ? LeggiPerElencoPostgres(db, sqlTestate, {}, numeri, testata)
                                  : LeggiPerElenco(db, sqlTestate, {}, numeri, testata);
    if (!testate)
        return false;
    // Rows: those a lone load reads by the stored header's number and series, in row order.
    QHash<qint64, QList<Letto *>> perNumero;
    QVariantList numeriLetti;
    for (auto &[chiave, l] : dati->letti) {
        if (!l.testata)
            continue;
        const qint64 n = l.testata->numero;
        if (!perNumero.contains(n))
            numeriLetti << n;
        // These are pointers into dati->letti: from here on the list must not grow or be copied
        // and changed, or the rows would be appended through dangling pointers.
        perNumero[n].append(&l);
    }
    QStringList articoli;
    // A row by the position of its columns in elencoRighe(): the ledger's, then the document's own.
    const int primaPropria = int(RigaMagazzino().colonne().size());
    // `leggiRiga` fills the row the first time it is taken.
    const auto riga = [&](const std::function<QVariant(int)> &valore,
                          const std::function<void(RigaMagazzino &)> &leggiRiga) {
        // Positions 3 and 2 of the column list are the row's series and number. They follow the
        // order of RigaMagazzino's columns, so a column inserted before them there must be
        // reflected here.
        const QVariant serie = valore(3);
        RigaDocumentoLetta r;
        bool presa = false;
        const double numero = num(valore(2));
        for (Letto *l : perNumero.value(qint64(numero))) {
            if (double(l->testata->numero) != numero || !SerieCorrisponde(serie, SerieDocumento(l->testata->serie)))
                continue;
            // Decoding waits for the first document that claims the row. A row whose series
            // matches none costs two values, and a row claimed by two entries is decoded once and
            // copied, with its item listed once.
            if (!presa) {
                leggiRiga(r.m);
                for (int i = 0; i < colonneRigaDocumento().size(); ++i)
                    r.altri.insert(colonneRigaDocumento().at(i), valore(primaPropria + i));
                articoli << r.m.articolo;
                presa = true;
            }
            l->righe.append(r);
        }
    };
    const QString sqlRighe = QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = ? AND "
                                            "\"Numero\" IN (%2) ORDER BY \"Numero\", \"Numero Riga\"")
                                 .arg(elencoRighe(), QStringLiteral("%1"));
    QSqlRecord rec;
    // The three readers differ in how a value is fetched, but all pass through the lambda above,
    // so the matching of rows to documents is the same on each engine.
    const bool righe = nativa
                           ? LeggiPerElencoNativo(db,
                                                  sqlRighe,
                                                  {tipo->lettera},
                                                  numeriLetti,
                                                  [&](const RigaPerNome &q) {
                                                      const IstruzioneNativa &n = q.istruzione();
                                                      riga([&n](int i) { return n.valore(i); },
                                                           [&n](RigaMagazzino &m) { m = RigaMagazzino::daNativa(n); });
                                                  })
                       : server
                           ? LeggiPerElencoPostgres(db,
                                                    sqlRighe,
                                                    {tipo->lettera},
                                                    numeriLetti,
                                                    [&](const RigaPostgresPerNome &q) {
                                                        const IstruzionePostgres &p = q.istruzione();
                                                        riga([&p](int i) { return p.valore(i); },
                                                             [&p](RigaMagazzino &m) {
                                                                 m = RigaMagazzino::daPostgres(p);
                                                             });
                                                    })
                           : LeggiPerElenco(db, sqlRighe, {tipo->lettera}, numeriLetti, [&](Query &q) {
                                 rigaCorrente(q.qt(), rec);
                                 const auto valore = [&rec](int i) { return rec.value(i); };
                                 riga(valore, [&valore](RigaMagazzino &m) { m = RigaMagazzino::daValori(valore); });
                             });
    if (!righe)
        return false;
    PrecaricaPesiArticoli(db, articoli);
    // The counterparts' registry rows, kept while a memory of reads is open: building a document
    // from these reads its counterpart's flags and address several times.
    QList<QVariantList> clienti, fornitori;
    // Supplier codes and customer codes live in separate registries. A counterpart type other than
    // F, a blank one included, is looked up among the customers; headers without a counterpart add
    // nothing.
    for (const auto &[chiave, l] : dati->letti)
        if (l.testata && !l.testata->controparte.trimmed().isEmpty())
            (l.testata->tipoCliFor.trimmed() == QLatin1String("F") ? fornitori : clienti)
                << RicercaChiave::codice(l.testata->controparte);
    if (!clienti.isEmpty())
        RicercaChiave::precarica(db, QStringLiteral("Anagrafica Clienti"), clienti);
    if (!fornitori.isEmpty())
        RicercaChiave::precarica(db, QStringLiteral("Anagrafica Fornitori"), fornitori);
    m_dati = std::move(dati);
    return true;
}

// The batch form of a marked load: stamps, reads, attachments and the last-movement setting share
// one transaction, so a document handed out by trova() afterwards is in the state that its stamp
// covers. Any failure empties the object, and carica then goes back to stamping and reading
// document by document.
bool DocumentiLetti::leggiMarcati(DatabaseAzienda &db,
                                  const QString &docVe,
                                  const QList<std::pair<qint64, QString>> &chiavi,
                                  qint32 token)
{
    m_dati.reset();
    const TipoDocumento *tipo = TrovaTipoDocumento(docVe);
    if (!tipo)
        return false;
    // As each load alone: the stamps first, the reads in their transaction.
    TransazioneAzienda tr(db);
    QList<QVariantList> marche;
    for (const auto &[numero, serie] : chiavi)
        marche.append({double(numero), SerieDocumento(serie)});
    // The stamps go before leggi: a save that commits after them finds its stamp changed, one that
    // committed before them is seen by the reads. With the reads first, a save in between would go
    // unnoticed.
    if (!tr.valida()
        || !MarcaRecord(db, tipo->tabella, {QStringLiteral("Numero"), QStringLiteral("Serie")}, marche, token)
        || !leggi(db, docVe, chiavi))
        return false;
    // A document's movement is its first row's, else its header's.
    const auto movimento = [](const Letto &l) {
        // Rows are attached to entries with a header alone, and the callers check testata first,
        // so the header is there when the list of rows is empty.
        return l.righe.isEmpty() ? l.testata->numeroMovimento : l.righe.first().m.numeroMovimento;
    };
    QHash<QString, Letto *> perMovimento;
    QVariantList codici;
    const Letto *ultimo = nullptr;
    for (const auto &[numero, serie] : chiavi) {
        // leggi made an entry for every key asked, so the pointer is not null here; what may be
        // absent is the header.
        Letto *l = m_dati->trova(numero, SerieDocumento(serie));
        if (!l->testata)
            continue;
        // Ends on the last existing document in the order asked, whose movement goes into the
        // setting below, as it would after loading them one after the other.
        ultimo = l;
        // Movement 0 means that none was assigned, hence no attachments. When two keys lead to the
        // same movement, the first entry receives its attachments.
        if (const qint32 m = movimento(*l); m != 0 && !perMovimento.contains(QString::number(m))) {
            perMovimento.insert(QString::number(m), l);
            codici << QString::number(m);
        }
    }
    // Attachments in their order; a code the database matched and this does not fails the read.
    bool estranei = false;
    const bool allegati = LeggiPerElenco(db,
                                         QStringLiteral("SELECT \"Codice\", \"Percorso\" FROM \"Documenti Collegati\" "
                                                        "WHERE \"Archivio\" = ? AND \"Codice\" IN (%1) "
                                                        "ORDER BY \"Archivio\", \"Codice\", \"Progressivo\""),
                                         {ArchivioMovimenti},
                                         codici,
                                         [&](Query &q) {
                                             Letto *l = perMovimento.value(q.valore(0).toString());
                                             if (!l) {
                                                 estranei = true;
                                                 return;
                                             }
                                             l->allegati.append(q.valore(1).isNull() ? QString()
                                                                                     : q.valore(1).toString());
                                         });
    if (!allegati || estranei
        || (ultimo
            && !ScriviRiferimento(db,
                                  QStringLiteral("Ultimo movimento magazzino docven"),
                                  QString::number(movimento(*ultimo))))
        || !tr.commit()) {
        m_dati.reset();
        return false;
    }
    // Recorded after the commit, so marcati() cannot answer true for stamps that were rolled back.
    m_dati->marcati = token;
    return true;
}

// An object filled by leggi alone has no token, and an empty optional differs from any number:
// carica with marca then stamps and reads by itself instead of trusting unstamped data.
bool DocumentiLetti::marcati(qint32 token) const
{
    return m_dati && m_dati->marcati == token;
}

const DocumentiLetti::Letto *DocumentiLetti::trova(qint64 numero, const QString &serie) const
{
    return m_dati ? m_dati->trova(numero, SerieDocumento(serie)) : nullptr;
}

// Three answers: no value when the key was not read in this batch, an empty text when it was read
// but has no header with the series as written, otherwise the stored reason. The comparison
// ignores case and outer spaces, so "a" meets "A ".
std::optional<QString> DocumentiLetti::causale(qint64 numero, const QString &serie, const QString &serieStorica) const
{
    const Letto *l = trova(numero, serie);
    if (!l)
        return std::nullopt;
    // The header found by the series as written ("Serie" = that text, no series matching a
    // blank): the read one only when its stored series is that text.
    if (!l->testata || l->testata->serie.trimmed().compare(serieStorica.trimmed(), Qt::CaseInsensitive) != 0)
        return QString();
    return l->testata->causale;
}

// m_tipoProposto is the type the object was opened for, m_tipo the one in use, which a load may
// change to another type of the same table. An unknown word falls back to the first type of the
// list, so m_tipo can be dereferenced everywhere without a check.
DocumentoVendita::DocumentoVendita(DatabaseAzienda &db, const QString &docVe, qint32 token)
    : m_db(db)
    , m_tipo(TrovaTipoDocumento(docVe))
    , m_tipoProposto(m_tipo)
    , m_token(token)
{
    if (!m_tipo)
        m_tipo = m_tipoProposto = &TipiDocumento().first();
    m_documento.testata.tipoDocumento = m_tipo->parola;
}

void DocumentoVendita::impostaTipo(const QString &docVe)
{
    if (const TipoDocumento *t = TrovaTipoDocumento(docVe)) {
        m_tipo = m_tipoProposto = t;
        m_documento.testata.tipoDocumento = t->parola;
    }
}

void DocumentoVendita::caricaParametri()
{
    // Parameters enter the totals, so totals kept for the next save no longer stand once they are
    // read again.
    m_totaliTenuti.reset();
    m_parametri = LeggiParametriDocumento(m_db, m_tipo, titolo());
}

QString DocumentoVendita::prezzoProposto() const
{
    return m_causale ? m_causale->prezzoProposto : QStringLiteral("N");
}

QString DocumentoVendita::serieProposta(const QString &testoData) const
{
    return EspandiMascheraNumero(m_causale ? m_causale->serieProposta : QString(), testoData);
}

// Returns to the type the object was opened for, since the last load may have switched it. The
// order counts: the parameters depend on the type, and the default reason on the parameters.
void DocumentoVendita::azzera()
{
    m_tipo = m_tipoProposto;
    m_documento = Documento();
    m_documento.testata.tipoDocumento = m_tipo->parola;
    m_totali = TotaliDocumento();
    m_totaliTenuti.reset();
    m_nuovo = false;
    m_righeVariate = false;
    m_fido = m_rischio = {};
    m_fidoLetto = false;
    m_evasioneImpegni = false;
    caricaParametri();
    m_documento.testata.causale = m_parametri.causalePredefinita;
    if (!m_documento.testata.causale.trimmed().isEmpty())
        (void) applicaCausale(m_documento.testata.causale);
}

// A proposal for the window, not a reservation. Unless the number was reserved beforehand,
// salvaNuovoInTransazione asks again under the numbering lock and may store the document under
// another one.
std::optional<qint64> DocumentoVendita::proponiNumero(const QString &serie) const
{
    return ProponiNumeroDocumento(m_db, *m_tipo, serie);
}

QString DocumentoVendita::avvisoSequenza(bool caricamentoRighe) const
{
    const auto &t = m_documento.testata;
    return VerificaSequenzaNumerazione(m_db, *m_tipo, t.serie, t.numero, t.data, m_nuovo, caricamentoRighe);
}

// The header is passed on to be completed in place, and the reason found becomes the current one.
// When no reason is found the previous m_causale stays. If the new reason calls for clearing the
// counterpart, its credit figures go too, since they would describe somebody no longer on the
// document.
EsitoCausale DocumentoVendita::applicaCausale(const QString &codice)
{
    auto &t = m_documento.testata;
    t.causale = codice;
    const EsitoCausale e = ApplicaCausaleDocumento(m_db, *m_tipo, m_parametri, titolo(), t);
    if (e.causale)
        m_causale = e.causale;
    if (e.controparteAzzerata) {
        AzzeraControparteDocumento(*m_tipo, t);
        m_fido = m_rischio = {};
        m_fidoLetto = false;
    }
    return e;
}

// The code is stored in the header before it is looked up, so it stays there even when nobody has
// it. When the counterpart exists, its data and credit are taken and the totals computed again, as
// its discounts and VAT settings enter them; m_fidoLetto turns true for an accepted counterpart
// alone.
EsitoControparte DocumentoVendita::applicaControparte(const QString &codice,
                                                      bool destinazioneAbilitata,
                                                      bool recapitoAbilitato)
{
    m_documento.testata.controparte = codice;
    const EsitoControparte e = ApplicaControparteDocumento(m_db,
                                                           *m_tipo,
                                                           m_parametri,
                                                           titolo(),
                                                           m_documento.testata,
                                                           destinazioneAbilitata,
                                                           recapitoAbilitato);
    if (e.stato != EsitoControparte::NonTrovata) {
        CompletaControparteTestata(m_db, titolo(), m_documento.testata, destinazioneAbilitata, recapitoAbilitato);
        m_fido = e.fido;
        m_rischio = e.rischio;
        m_fidoLetto = e.stato == EsitoControparte::Accettata;
        (void) calcolaTotali();
    }
    return e;
}

ContestoRiga DocumentoVendita::contestoRiga(bool provvigioniPerCliente) const
{
    return ContestoRiga{*m_tipo, m_parametri, m_documento.testata, prezzoProposto(), provvigioniPerCliente, titolo()};
}

EsitoArticolo DocumentoVendita::proponiArticolo(RigaDocumento &riga, bool provvigioniPerCliente) const
{
    return ProponiArticolo(m_db, contestoRiga(provvigioniPerCliente), riga);
}

std::optional<QString> DocumentoVendita::applicaContratto(RigaDocumento &riga) const
{
    return ApplicaContrattoRiga(m_db, contestoRiga(), riga);
}

// Checks the row, computes its amount and inserts it, then computes the totals to see whether they
// still fit. During a generation the totals are skipped for each row, so the caller or the save
// computes them once at the end. Descriptive rows skip the checks and the amount. False means that
// the row was not added.
bool DocumentoVendita::inserisciRiga(RigaDocumento riga, int posizione, bool generazione)
{
    riga.articolo = riga.articolo.trimmed();
    if (riga.articolo.isEmpty()) {
        avvisi().beep();
        return false;
    }
    if (!riga.descrittiva()
        && !VerificaRigaDocumento(*m_tipo, m_causale ? &*m_causale : nullptr, riga, generazione, titolo()))
        return false;
    if (!riga.descrittiva() && !AggiornaImporto(riga, m_documento.testata.valuta))
        return traboccata();
    // A row just entered has been fulfilled by nothing yet, whatever quantity the row it was
    // copied from carried.
    riga.quantitaEvasa = 0;
    auto &righe = m_documento.righe;
    // The totals read the rows and never change them: taking the new one out again restores
    // the list (a copy of every row at each insert made a long document's build quadratic).
    const qsizetype dove = posizione >= 0 && posizione < righe.size() ? posizione : righe.size();
    righe.insert(dove, riga);
    // Only an overflow takes the row back out. calcolaTotali can also fail for other reasons, such
    // as too many VAT codes; the row then stays, and salva refuses the document until its totals
    // can be computed.
    if (!riga.descrittiva() && !generazione && !calcolaTotali() && m_traboccato) {
        // Totals beyond the currency's range: the row goes back out.
        righe.removeAt(dove);
        (void) calcolaTotali();
        return false;
    }
    m_righeVariate = true;
    return true;
}

// Returns false in every case, so that a caller can tell the user and refuse in a single return.
bool DocumentoVendita::traboccata() const
{
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore di OVERFLOW!"), titolo(), Avvisi::Icona::Avviso);
    return false;
}

// Unlike an insertion, the position must exist: outside the list the change is refused. Totals are
// computed for a descriptive row as well, because it may take the place of a priced one. On
// overflow the old row goes back and the totals are computed again from it.
bool DocumentoVendita::sostituisciRiga(int posizione, RigaDocumento riga)
{
    auto &righe = m_documento.righe;
    if (posizione < 0 || posizione >= righe.size() || riga.articolo.trimmed().isEmpty()) {
        avvisi().beep();
        return false;
    }
    if (!riga.descrittiva() && !VerificaRigaDocumento(*m_tipo, m_causale ? &*m_causale : nullptr, riga, false, titolo()))
        return false;
    if (!riga.descrittiva() && !AggiornaImporto(riga, m_documento.testata.valuta))
        return traboccata();
    const RigaDocumento prima = righe.at(posizione);
    riga.rigaLetta = prima.rigaLetta; // the same row, changed
    riga.quantitaEvasaLetta = prima.quantitaEvasaLetta;
    riga.statoRigoLetto = prima.statoRigoLetto;
    righe[posizione] = riga;
    if (!calcolaTotali() && m_traboccato) {
        righe[posizione] = prima;
        (void) calcolaTotali();
        return false;
    }
    m_righeVariate = true;
    return true;
}

// Replaces several rows with one computation of the totals. It stops at the first refused row but
// keeps those already replaced: if the second of three is refused, the first stays changed, the
// third is not tried and the answer is false. An overflow of the totals, instead, puts the whole
// list back.
bool DocumentoVendita::sostituisciRighe(const QList<std::pair<int, RigaDocumento>> &nuove)
{
    auto &righe = m_documento.righe;
    const QList<RigaDocumento> prima = righe;
    bool tutte = true;
    int sostituite = 0;
    // Position and row are copies on purpose: the checks and the amount are worked out on the
    // copy, and a refused row leaves both the caller's list and the document's as they were.
    for (auto [posizione, riga] : nuove) {
        if (posizione < 0 || posizione >= righe.size() || riga.articolo.trimmed().isEmpty()) {
            avvisi().beep();
            tutte = false;
            break;
        }
        if (!riga.descrittiva()
            && !VerificaRigaDocumento(*m_tipo, m_causale ? &*m_causale : nullptr, riga, false, titolo())) {
            tutte = false;
            break;
        }
        if (!riga.descrittiva() && !AggiornaImporto(riga, m_documento.testata.valuta)) {
            tutte = traboccata();
            break;
        }
        riga.rigaLetta = righe.at(posizione).rigaLetta; // the same row, changed
        riga.quantitaEvasaLetta = righe.at(posizione).quantitaEvasaLetta;
        riga.statoRigoLetto = righe.at(posizione).statoRigoLetto;
        righe[posizione] = riga;
        ++sostituite;
    }
    // With nothing replaced there are no totals to redo. The answer is true for an empty list and
    // false when the very first row was refused.
    if (sostituite == 0)
        return tutte;
    if (!calcolaTotali() && m_traboccato) {
        righe = prima;
        (void) calcolaTotali();
        return false;
    }
    m_righeVariate = true;
    return tutte;
}

// A position outside the list is ignored. The rows below move up but keep their rigaLetta; this
// difference between old and present place is what seguiRigheSpostate works from at the save.
void DocumentoVendita::eliminaRiga(int posizione)
{
    if (posizione < 0 || posizione >= m_documento.righe.size())
        return;
    m_documento.righe.removeAt(posizione);
    m_righeVariate = true;
    (void) calcolaTotali();
}

// Lets a caller compute the totals ahead, so that the save need not repeat them. The copy is taken
// after calcolaTotali, which both clears the kept one and writes duty and gifts into the header;
// taken earlier it would not match. True tells that the totals were computed, not that they were
// kept.
bool DocumentoVendita::calcolaTotaliPerSalvare()
{
    const quint64 fallite = IstruzioniFallite();
    if (!calcolaTotali())
        return false;
    // Totals built on a read that failed are never kept: the save computes them again.
    if (IstruzioniFallite() == fallite)
        m_totaliTenuti = TotaliTenuti{m_documento.testata, m_documento.righe};
    return true;
}

bool DocumentoVendita::totaliTenuti()
{
    // The kept totals are consumed whatever the answer, so they serve one save at most.
    const auto tenuti = std::exchange(m_totaliTenuti, std::nullopt);
    // Rows touched since are a copy of their own (the list was shared): only the very same
    // rows and an equal header stand.
    return tenuti && tenuti->righe.size() == m_documento.righe.size()
           && std::as_const(tenuti->righe).constData() == std::as_const(m_documento.righe).constData()
           && tenuti->testata == m_documento.testata;
}

// Works on a local result: on failure m_totali and the header keep their previous figures, and
// m_traboccato tells an overflow from other causes. On success the duty and the gifts are copied
// into the header, where the window and the next comparison of kept totals find them.
bool DocumentoVendita::calcolaTotali()
{
    m_totaliTenuti.reset();
    const ContestoTotali c = LeggiContestoTotali(m_db, m_parametri, m_documento.testata, titolo());
    TotaliDocumento t;
    if (!CalcolaTotali(m_documento.testata, m_documento.righe, c, t, &m_traboccato))
        return false;
    m_totali = t;
    auto &h = m_documento.testata;
    h.bolli = t.bolli;
    h.omaggi = t.omaggi;
    return true;
}

QString DocumentoVendita::avvisoFido() const
{
    return TestoSuperamentoFido(m_fido, m_rischio, m_totali.totaleDaPagare);
}

// Loads a document, or prepares a new one when no header has that key. With marca the header is
// stamped, totals and attachments are made ready and the last movement is recorded; without it the
// data is just read. For a new document only number, series, additional notes and a zero rate are
// set here: rows and other fields stay as they were, so azzera comes first when an empty document
// is wanted.
DocumentoVendita::EsitoCaricamento DocumentoVendita::carica(qint64 numero,
                                                            const QString &serie,
                                                            bool marca,
                                                            const DocumentiLetti *letti)
{
    GuardiaCaricamento guardia;
    avvisi().cursoreAttesa(true);
    auto &t = m_documento.testata;
    t.numero = numero;
    t.serie = SerieDocumento(serie);
    const QString s = t.serie;
    // The stamp goes on first and the reads follow in its transaction: a save that another
    // workstation commits meanwhile is either read here or finds the stamp changed. A busy
    // file is waited for by the transaction's start, as for any write.
    std::optional<TransazioneAzienda> tr;
    const auto fallito = [this, &tr] {
        // The error is copied before the transaction is dropped, because the rollback may run
        // statements of its own and replace the last error.
        const ErroreDb errore = m_db.ultimoErrore();
        tr.reset();
        avvisi().cursoreAttesa(false);
        MostraErroreArchivi(errore, titolo());
        return EsitoCaricamento::Errore;
    };
    // A batch is used when it holds the key and, for a marked load, when it was stamped with this
    // same token. Otherwise the pointer is null and everything below is read from the database.
    const DocumentiLetti::Letto *letto = letti && (!marca || letti->marcati(m_token)) ? letti->trova(numero, s)
                                                                                      : nullptr;
    // Read with its batch, the stamp and the movement's record are written there.
    if (marca && !letto) {
        tr.emplace(m_db);
        if (!tr->valida()
            || !MarcaRecord(m_db,
                            ChiaveRecord{m_tipo->tabella,
                                         {QStringLiteral("Numero"), QStringLiteral("Serie")},
                                         {double(numero), s}},
                            m_token))
            return fallito();
    }
    Query q(m_db);
    if (!letto
        && !q.esegui(QStringLiteral("SELECT * FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                         .arg(m_tipo->tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                     {double(numero), s}))
        return fallito();
    if (letto ? !letto->testata : !q.next()) {
        // The open result is closed before the commit, which some engines refuse or delay while a
        // statement is still reading.
        q.qt().finish();
        if (tr && !tr->commit())
            return fallito();
        if (m_tipo->parola == QLatin1String("DDT"))
            t.noteAggiuntive = m_parametri.noteAggiuntiveDDT;
        else if (m_tipo->fattura)
            t.noteAggiuntive = m_parametri.noteAggiuntiveFatture;
        if (t.cambio == 0)
            t.cambio = 1;
        m_nuovo = true;
        avvisi().cursoreAttesa(false);
        return EsitoCaricamento::Nuovo;
    }
    m_nuovo = false;
    TestataDocumento nuova;
    if (letto) {
        // From here on the stored type rules: it decides the header fields, the letter used to
        // find the rows and the origin rules below. azzera returns to the proposed type.
        m_tipo = letto->tipo;
        nuova = *letto->testata;
    } else {
        m_tipo = tipoLetto(*m_tipo, TestoColonna(q, QStringLiteral("Tipo documento")));
        leggiTestata(q, *m_tipo, nuova);
    }
    if (nuova.tipoDocumento.trimmed().isEmpty())
        nuova.tipoDocumento = m_tipo->parola;
    m_causale = LeggiCausaleDocumento(m_db, nuova.causale);
    // A header stored without a customer or supplier mark takes the one of its reason, as the
    // registry to search depends on it.
    if (nuova.tipoCliFor.trimmed().isEmpty() && m_causale)
        nuova.tipoCliFor = m_causale->controparte;
    t = nuova;

    q.qt().finish();
    const auto righe = letto ? std::optional(letto->righe) : leggiRighe(m_db, *m_tipo, t.numero, t.serie);
    if (!righe)
        return fallito();
    m_documento.righe.clear();
    // The rows' items read in one set statement for the whole document (or run), not one per row.
    std::optional<MemoriaLetture> memoria;
    // Opened only when no caller holds one: a run over many documents keeps its own memory, shared
    // by all its loads. This one lasts to the end of the method, so the weights asked row by row
    // below come from the set read.
    if (!MemoriaLetture::di(m_db))
        memoria.emplace(m_db);
    QStringList articoli;
    for (const auto &r : std::as_const(*righe))
        articoli << r.m.articolo;
    PrecaricaPesiArticoli(m_db, articoli);
    for (int i = 0; i < righe->size(); ++i) {
        const RigaMagazzino &m = righe->at(i).m;
        const QVariantHash &a = righe->at(i).altri;
        // The first row settles the movement, replacing the header's number when they differ; the
        // linked movement is known from the rows alone. A document without rows keeps the header's
        // number.
        if (i == 0) {
            t.numeroMovimento = m.numeroMovimento;
            t.numeroMovimentoCollegato = m.numeroMovimentoCollegato;
        }
        RigaDocumento r;
        r.rigaLetta = m.numeroRiga;
        r.articolo = m.articolo;
        r.descrizione = m.descrizione;
        r.descrizione2 = m.descrizione2;
        // Only trailing spaces go; leading ones may be indentation typed by the user.
        // righeDaScrivere trims in the same way, so an unchanged description is stored as it was
        // shown.
        while (r.descrizione.endsWith(QLatin1Char(' ')))
            r.descrizione.chop(1);
        while (r.descrizione2.endsWith(QLatin1Char(' ')))
            r.descrizione2.chop(1);
        r.unitaMisura = m.unitaMisura;
        r.codiceIva = m.codiceIva;
        r.lotto = m.lotto;
        r.contropartita = a.value(QStringLiteral("Contropartita")).toString();
        r.statoRigo = m.statoRigo.trimmed().isEmpty() ? QStringLiteral(" ") : m.statoRigo;
        r.flagSchede = a.value(QStringLiteral("Flag Schede")).toString().trimmed() == QLatin1String("S");
        r.elaboratoScontrini = std::fabs(num(a.value(QStringLiteral("Flag Elaborato Scontrini")))) != 0;
        r.libero2 = a.value(QStringLiteral("Libero2")).toString();
        r.libero3 = a.value(QStringLiteral("Libero3")).toString();
        r.dataEvasione = DialettoSql::dataDaDb(a.value(QStringLiteral("Data Evasione"))).date();
        // For these types a row is its own origin, numbered by its place in the list and not by
        // its stored number, as the save will write it. Stored rows 0, 2 and 3 get origins 0, 1
        // and 2, while rigaLetta keeps 0, 2 and 3.
        if (m_tipo->origineDaSe) {
            r.tipoOrigine = m_tipo->lettera;
            r.numeroOrigine = t.numero;
            r.serieOrigine = t.serie.trimmed();
            r.rigaOrigine = i;
        } else {
            r.tipoOrigine = m.tipoOrim;
            r.numeroOrigine = m.numeroOrim;
            r.serieOrigine = m.serieOrim;
            r.rigaOrigine = m.rigaOrim;
        }
        // A descriptive row keeps zero for quantity, price and amount whatever the ledger holds,
        // and a multiplier of 0 instead of the default 1.
        if (!r.descrittiva()) {
            r.quantita = m.quantita;
            r.moltiplicatore = m.moltiplicatore;
            r.quantitaEvasa = m.quantitaEvasa;
            r.prezzo = Valuta::daDouble(m.prezzoUnitario);
            r.importo = m.importo;
            r.sconto1 = m.sconto1;
            r.sconto2 = m.sconto2;
            r.provvigione = num(a.value(QStringLiteral("Perc Provvigioni")));
            r.provvigioneSub = num(a.value(QStringLiteral("Perc Provvigioni Sub")));
            r.colli = num(a.value(QStringLiteral("Numero Colli")));
            (void) GetPesiVolumeArticolo(m_db, r.articolo, r.unitaMisura, r.pesoNetto, r.pesoLordo, r.volume);
        } else {
            r.moltiplicatore = 0;
        }
        // The fulfilled quantity and status as shown, kept apart: at the save, equality with these
        // tells that the user left them alone, and a mark stored meanwhile may then replace them.
        r.quantitaEvasaLetta = r.quantitaEvasa;
        r.statoRigoLetto = r.statoRigo;
        m_documento.righe.append(r);
    }
    if (tr
        && (!ScriviRiferimento(m_db,
                               QStringLiteral("Ultimo movimento magazzino docven"),
                               QString::number(t.numeroMovimento))
            || !tr->commit()))
        return fallito();
    tr.reset();
    // A loaded document shows no credit until its counterpart is confirmed again.
    m_fido = m_rischio = {};
    m_fidoLetto = false;
    m_righeVariate = false;
    // Without marca neither the totals nor the attachment list are refreshed, so callers that need
    // them after such a load have to ask for them.
    if (marca) {
        (void) calcolaTotali();
        if (letto)
            m_documento.allegati = letto->allegati;
        else
            leggiAllegati();
    }
    avvisi().cursoreAttesa(false);
    return EsitoCaricamento::Caricato;
}

// Attachments hang on the movement number, not on the document's own, so that number must already
// be loaded; 0 means none was assigned. A Null path is kept as an empty text so that the other
// paths hold their places.
void DocumentoVendita::leggiAllegati()
{
    m_documento.allegati.clear();
    const qint32 movimento = m_documento.testata.numeroMovimento;
    if (movimento == 0)
        return;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Percorso\" FROM \"Documenti Collegati\" WHERE \"Archivio\" = ? AND "
                                 "\"Codice\" = ? ORDER BY \"Archivio\", \"Codice\", \"Progressivo\""),
                  {ArchivioMovimenti, QString::number(movimento)}))
        return;
    while (q.next())
        m_documento.allegati.append(q.valore(0).isNull() ? QString() : q.valore(0).toString());
}

namespace {

// The header insert's text for the columns a save writes. A type writes the same names save
// after save: the text is built again only when they change.
const QString &testoInserimentoTestata(const QString &tabella, const QList<std::pair<QString, QVariant>> &colonne)
{
    // One remembered text per thread, which needs no lock. The reference returned is valid until
    // the next call on the same thread, and inserimentoTestata copies it at once. The names are
    // compared as well as the table, since the transport and offer flags change the columns.
    thread_local QString ultimaTabella;
    thread_local QStringList ultimiNomi;
    thread_local QString testo;
    bool uguali = tabella == ultimaTabella && ultimiNomi.size() == colonne.size();
    for (qsizetype i = 0; uguali && i < colonne.size(); ++i)
        uguali = ultimiNomi.at(i) == colonne.at(i).first;
    if (!uguali) {
        QStringList nomi, segni;
        ultimiNomi.clear();
        for (const auto &c : colonne) {
            ultimiNomi << c.first;
            nomi << DialettoSql::id(c.first);
            segni << QStringLiteral("?");
        }
        ultimaTabella = tabella;
        testo = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")));
    }
    return testo;
}

} // namespace

std::optional<DocumentoVendita::InserimentoTestata> DocumentoVendita::inserimentoTestata()
{
    const auto colonne = colonneTestata(*m_tipo, m_documento.testata, m_totali, m_token);
    // Each value is checked against its column before anything is sent. The error is placed on the
    // database object, where salva finds it after the failure and shows its description; no
    // partial header reaches the table.
    for (const auto &[n, v] : colonne) {
        if (const ErroreDb e = ScritturaChiave::verificaValore(m_tipo->tabella, n, v)) {
            m_db.impostaErrore(e);
            return std::nullopt;
        }
    }
    InserimentoTestata i;
    i.sql = testoInserimentoTestata(m_tipo->tabella, colonne);
    i.valori.reserve(colonne.size());
    for (const auto &c : colonne)
        i.valori << c.second;
    return i;
}

bool DocumentoVendita::inserisciTestata()
{
    const auto testata = inserimentoTestata();
    if (!testata)
        return false;
    // The embedded engine takes the values straight: through Qt's driver each of some 130
    // values went through a named placeholder.
    if (IstruzioneNativa::disponibile(m_db)) {
        if (GuastoDiProvaNativo(m_db, testata->sql))
            return false;
        const std::shared_ptr<IstruzioneNativa> q = IstruzioneNativaConservata(m_db, testata->sql);
        if (!q)
            return false;
        for (int i = 0; i < testata->valori.size(); ++i)
            q->bindValore(i, testata->valori.at(i));
        // The result is taken before the reset: the statement is kept for later inserts with the
        // same text and must be left ready to be bound again, even after a failure.
        const bool ok = q->esegui();
        q->reset();
        return ok;
    }
    Query q(m_db);
    return q.esegui(testata->sql, testata->valori);
}

bool DocumentoVendita::ripristinaRighe(qint32 numeroMovimento,
                                       bool soloRimosse,
                                       const QString &messaggioStorno,
                                       const QList<RigaMagazzino> &vecchie)
{
    const auto &t = m_documento.testata;
    std::optional<qint32> ripristino;
    int linea = 0;
    DestinazioneProgressivi dove;
    dove.token = m_token;
    // Reversals wait to go together, until a restore movement is written among them.
    QList<RigaMagazzino> stornate;
    const auto storna = [&] {
        // The list is emptied whether or not the reversal succeeded, so that no row is reversed
        // twice.
        const bool ok = ApplicaMovimentiAProgressivi(m_db, stornate, true, dove);
        stornate.clear();
        if (!ok) {
            avvisi().beep();
            avvisi().messaggio(messaggioStorno, titolo(), Avvisi::Icona::Avviso);
        }
        return ok;
    };
    for (const RigaMagazzino &m : vecchie) {
        // A row stored without a type letter is treated as M, hence not as one that needs a
        // restore movement.
        const QString lettera = m.tipoDocumento.isEmpty() ? QStringLiteral("M") : m.tipoDocumento;
        if ((lettera == QLatin1String("O") || lettera == QLatin1String("I")) && m.quantitaEvasa > 0) {
            bool presente = false;
            if (soloRimosse)
                for (const auto &r : m_documento.righe)
                    // A document's own row is known by the number it was loaded with.
                    if (m_tipo->origineDaSe
                            ? r.rigaLetta == m.numeroRiga
                            : r.numeroOrigine == m.numero && ValoreSerie(r.serieOrigine) == ValoreSerie(m.serie)
                                  && r.rigaOrigine == m.numeroRiga) {
                        presente = true;
                        break;
                    }
            if (!presente) {
                // The reversals gathered so far go first, so that the restore movement meets the
                // progressives in the state that row-by-row work would have given.
                if (!storna())
                    return false;
                if (!ripristino) {
                    ripristino = GetNuovoNumeroMovimento(m_db);
                    if (!ripristino)
                        return false;
                    // The restore movement must not share the document's number: if the document
                    // has 120 and the number asked for is also 120, 121 is used. One number serves
                    // all restore rows of this call, with lines counted from 0.
                    if (*ripristino <= numeroMovimento)
                        ripristino = numeroMovimento + 1;
                }
                if (!ScriviMovimentoMagazzino(
                        m_db, titolo(), m, *ripristino, linea++, std::nullopt, false, m.quantitaEvasa, m_token))
                    return false;
            }
        }
        // The row is reversed in any case; a restore movement comes in addition to the reversal,
        // not in its place.
        stornate << m;
    }
    if (!storna())
        return false;
    const QString s = SerieDocumento(t.serie);
    Query d(m_db);
    // All rows of the document go, with no look at their numbers, because scriviRighe writes the
    // whole list again from row 0; one left behind could clash with a new row.
    return d.esegui(QStringLiteral("DELETE FROM \"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 AND "
                                   "\"Tipo documento\" = ?")
                        .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                    {t.numero, s, m_tipo->lettera});
}

// Turns header and rows into ledger rows without touching the database. Header data such as date,
// reason and counterpart is repeated on each row. precedenti gives the production orders to carry
// over; altri false leaves out the document's own columns, which the stock reads do not look at.
QList<RigaMagazzino> DocumentoVendita::righeDaScrivere(const QList<RigaMagazzino> &precedenti, bool altri) const
{
    const auto &t = m_documento.testata;
    // A row keeps the production order it went into, as stored when the save began (an order
    // generated while the document was open marks the stored row, not this copy).
    QHash<int, qint32> ordini;
    for (const RigaMagazzino &m : precedenti)
        if (m.numeroODP != 0)
            ordini.insert(m.numeroRiga, m.numeroODP);
    QList<RigaMagazzino> scritte;
    scritte.reserve(m_documento.righe.size());
    for (int i = 0; i < m_documento.righe.size(); ++i) {
        const RigaDocumento &r = m_documento.righe.at(i);
        RigaMagazzino m;
        m.numeroMovimento = t.numeroMovimento;
        // Rows are numbered by their place, from 0 without gaps. The number a row had before stays
        // in rigaLetta, the link to what was stored.
        m.numeroRiga = i;
        m.numero = t.numero;
        m.serie = SerieDocumento(t.serie);
        m.tipoDocumento = m_tipo->lettera;
        m.storno = false;
        m.dataDocumento = t.data;
        m.dataRegistrazione = t.data;
        m.causale = t.causale;
        m.descrizioneCausale = t.descrizioneCausale;
        m.numeroMovimentoCollegato = t.numeroMovimentoCollegato;
        m.tipoCliFor = t.tipoCliFor;
        m.controparte = t.controparte;
        m.ragioneSociale = t.ragioneSociale;
        m.deposito = t.deposito;
        m.codiceValuta = t.valuta;
        m.cambio = t.cambio == 0 ? 1 : t.cambio;
        m.articolo = r.articolo.trimmed();
        m.descrizione = r.descrizione;
        m.descrizione2 = r.descrizione2;
        while (m.descrizione.endsWith(QLatin1Char(' ')))
            m.descrizione.chop(1);
        while (m.descrizione2.endsWith(QLatin1Char(' ')))
            m.descrizione2.chop(1);
        m.unitaMisura = r.unitaMisura.trimmed();
        m.quantita = r.quantita;
        m.prezzoUnitario = r.prezzo.toDouble();
        m.importo = r.importo;
        m.sconto1 = r.sconto1;
        m.sconto2 = r.sconto2;
        m.codiceIva = r.codiceIva.trimmed();
        m.scorporoIva = t.scorporoIva;
        m.moltiplicatore = r.moltiplicatore;
        m.quantitaEvasa = r.quantitaEvasa;
        m.lotto = r.lotto.trimmed();
        m.statoRigo = r.statoRigo.trimmed();
        // A row added since the load has -1 and no production order; a loaded row whose stored
        // copy has none gets 0 from the lookup.
        if (r.rigaLetta >= 0)
            m.numeroODP = ordini.value(r.rigaLetta);
        if (m_tipo->origineDaSe) {
            m.tipoOrim = m_tipo->lettera;
            m.numeroOrim = t.numero;
            m.serieOrim = m.serie;
            m.rigaOrim = i;
        } else {
            m.tipoOrim = r.tipoOrigine;
            m.numeroOrim = r.numeroOrigine;
            m.serieOrim = ValoreSerie(r.serieOrigine);
            m.rigaOrim = r.rigaOrigine;
        }
        if (!altri) {
            scritte << m;
            continue;
        }
        m.altri = {{QStringLiteral("Commesso"), t.commesso},
                   {QStringLiteral("Sconto (cliente)%"), t.scontoCliente},
                   {QStringLiteral("Sconto2 (cliente)%"), t.scontoCliente2},
                   {QStringLiteral("Sconto Pagamento %"), t.scontoPagamento},
                   {QStringLiteral("Perc Provvigioni"), r.provvigione},
                   {QStringLiteral("Perc Provvigioni Sub"), r.provvigioneSub},
                   {QStringLiteral("Numero Colli"), r.colli},
                   {QStringLiteral("Data Evasione"), data(r.dataEvasione)},
                   {QStringLiteral("Contropartita"), r.contropartita.trimmed()},
                   {QStringLiteral("Flag Schede"), r.flagSchede ? QStringLiteral("S") : QStringLiteral("")},
                   {QStringLiteral("Flag Elaborato Scontrini"), r.elaboratoScontrini ? 1 : 0},
                   {QStringLiteral("Prezzo Unitario Roro"), 0.0},
                   {QStringLiteral("1°sconto Roro"), 0.0},
                   {QStringLiteral("2°sconto Roro"), 0.0},
                   {QStringLiteral("Libero2"), r.libero2.trimmed()},
                   {QStringLiteral("Libero3"), r.libero3.trimmed()}};
        scritte << m;
    }
    return scritte;
}

void DocumentoVendita::tieniMarcheDelleElaborazioni(const QList<RigaMagazzino> &precedenti)
{
    // The stored rows were read in this transaction: what a batch marked on them since the load
    // (fulfilled, elaborated) is what gets written again, unless the user changed it here.
    QHash<int, const RigaMagazzino *> perNumero;
    // Three values are compared: loaded, present and stored now. Loaded with 4 fulfilled and still
    // 4 in the window, a row that a batch has brought to 10 is written with 10; if the user typed
    // 6, then 6 differs from the loaded 4 and is written.
    for (const RigaMagazzino &m : precedenti)
        perNumero.insert(m.numeroRiga, &m);
    for (RigaDocumento &r : m_documento.righe) {
        const RigaMagazzino *m = r.rigaLetta >= 0 ? perNumero.value(r.rigaLetta) : nullptr;
        if (!m)
            continue;
        // Taken as read now, so that a save that runs again (another writer came in between)
        // takes what is stored then.
        if (!r.descrittiva() && r.quantitaEvasa == r.quantitaEvasaLetta)
            r.quantitaEvasa = r.quantitaEvasaLetta = m->quantitaEvasa;
        // Compared without spaces, since a blank status may be an empty text in one place and a
        // single space in the other; that alone is no change by the user.
        if (r.statoRigo.trimmed() == r.statoRigoLetto.trimmed())
            r.statoRigo = r.statoRigoLetto = m->statoRigo.trimmed().isEmpty() ? QStringLiteral(" ") : m->statoRigo;
    }
}

// Writes the rows to the ledger, applies them to the progressives and, where the counterpart has
// it enabled, records the last prices. With inSospeso the row copy is started but its answer is
// left to the caller or to the first step here that needs it; with progressivi the stock write is
// queued and its outcome is known when the queue runs.
bool DocumentoVendita::scriviRighe(const QList<RigaMagazzino> &precedenti,
                                   ScritturaProgressiviInFila *progressivi,
                                   const LetturaProgressiviInFila *lettura,
                                   std::unique_ptr<CopiaPostgres> *inSospeso)
{
    const auto &t = m_documento.testata;
    DestinazioneProgressivi dove;
    dove.token = m_token;
    dove.inFila = progressivi;
    dove.letturaInFila = lettura;
    const bool ultimiPrezzi = (m_righeVariate || m_nuovo) && IsGestioneUltimiPrezzi(m_db, t.tipoCliFor, t.controparte);
    // Must come before righeDaScrivere, which copies the fulfilled quantity and the status out of
    // the document's rows; afterwards the batches' marks would be overwritten with old values.
    tieniMarcheDelleElaborazioni(precedenti);
    const QList<RigaMagazzino> scritte = righeDaScrivere(precedenti);
    // The rows go to the ledger and the progressives together: a few statements on a server.
    if (!(inSospeso ? InserisciRigheMagazzino(m_db, scritte, *inSospeso) : InserisciRigheMagazzino(m_db, scritte)))
        return false;
    // The rows' answer when it is still to come: their failure stands before any later one.
    const auto righeScritte = [inSospeso] {
        // The exchange empties the pointer, so the answer is asked once; with nothing pending the
        // result is true.
        return !inSospeso || !*inSospeso || std::exchange(*inSospeso, nullptr)->esito();
    };
    if (!ApplicaMovimentiAProgressivi(m_db, scritte, false, dove)) {
        // The stock message is shown only if the rows themselves went in. When the copy had
        // failed, the stock error is a mere consequence and would point the user to the wrong
        // cause.
        if (righeScritte())
            avvisiMovimentazione();
        return false;
    }
    if (!ultimiPrezzi)
        return true;
    // Updating the prices runs statements of its own, so the pending copy has to be finished
    // first.
    if (!righeScritte())
        return false;
    QList<PrezzoRiga> prezzi;
    for (const RigaMagazzino &m : std::as_const(scritte))
        // Descriptive and uncoded rows name no item whose price could be remembered.
        if (!m.articolo.isEmpty() && !m.articolo.startsWith(QLatin1String("-D"), Qt::CaseInsensitive)
            && !m.articolo.startsWith(QLatin1String("-M"), Qt::CaseInsensitive))
            prezzi.append({m.articolo, m.prezzoUnitario, m.sconto1, m.sconto2});
    return AggiornaUltimiPrezzi(m_db,
                                t.tipoCliFor,
                                t.controparte,
                                prezzi,
                                t.data.toString(QStringLiteral("dd/MM/yyyy")),
                                m_parametri.controllaDataUltimiPrezzi,
                                m_token);
}

void DocumentoVendita::avvisiMovimentazione() const
{
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Errore durante la movimentazione del magazzino, impossibile continuare."),
                       titolo(),
                       Avvisi::Icona::Avviso);
}

namespace {

// The movement's attachment rows written again: run through `esegui(sql, valori)`.
bool scriviAllegatiMovimento(qint32 movimento,
                             const QStringList &allegati,
                             qint32 token,
                             const std::function<bool(const QString &, const QVariantList &)> &esegui)
{
    // Deletes the movement's attachments and inserts the present list, numbered from 1, so
    // removals and changes of order need no comparison. How a statement runs is the caller's
    // choice: run at once, a failure stops here; queued, the function answers true and the failure
    // shows when the queue is sent.
    if (movimento == 0)
        return true;
    const QString codice = QString::number(movimento);
    if (!esegui(QStringLiteral("DELETE FROM \"Documenti Collegati\" WHERE \"Archivio\" = ? AND \"Codice\" = ?"),
                {ArchivioMovimenti, codice}))
        return false;
    const QVariantList marca = ValoriMarca(token);
    for (int i = 0; i < allegati.size(); ++i) {
        if (!esegui(QStringLiteral("INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
                                   "\"Percorso\", \"hWnd\", \"ClientName\") VALUES (?, ?, ?, ?, ?, ?)"),
                    {ArchivioMovimenti, codice, i + 1, allegati.at(i), marca.at(0), marca.at(1)}))
            return false;
    }
    return true;
}

} // namespace

bool DocumentoVendita::scriviAllegati()
{
    return scriviAllegatiMovimento(m_documento.testata.numeroMovimento,
                                   m_documento.allegati,
                                   m_token,
                                   [this](const QString &sql, const QVariantList &valori) {
                                       Query q(m_db);
                                       return q.esegui(sql, valori);
                                   });
}

// Brings the header to the form in which it is stored, before the due dates and the column list
// are built. The reason is read again, so its description follows the registry, and its
// counterpart type wins over the header's when it has one. If the reason is not found, m_causale
// becomes empty and the header keeps its texts.
void DocumentoVendita::preparaTestata()
{
    auto &t = m_documento.testata;
    if (m_causale = LeggiCausaleDocumento(m_db, t.causale); m_causale) {
        t.descrizioneCausale = m_causale->descrizione;
        if (!m_causale->controparte.trimmed().isEmpty())
            t.tipoCliFor = m_causale->controparte;
    }
    if (t.tipoDocumento.trimmed().isEmpty())
        t.tipoDocumento = m_tipo->parola;
    t.serie = SerieDocumento(t.serie);
    if (t.cambio == 0)
        t.cambio = 1;
}

void DocumentoVendita::accodaMovimento(FilaPostgres &fila)
{
    const auto &t = m_documento.testata;
    const auto [sql, valori] = letturaRighe(*m_tipo, t.numero, t.serie);
    const int righe = fila.aggiungi(sql, valori);
    // Type, number and series are kept beside the positions in the queue: assegnaMovimento uses
    // the answers only if the document is still the same when saved. The rows are queued before
    // the number, an order that the check of failed statements there depends on.
    m_movimentoInFila = MovimentoInFila{&fila,
                                        righe,
                                        AccodaNuovoNumeroMovimento(m_db, fila),
                                        m_tipo,
                                        t.numero,
                                        SerieDocumento(t.serie),
                                        {}};
    // Then its stock rows and items under a lock, after the movement's lock as the save takes them;
    // not for a document that fulfils commitments, whose save reads them itself (the answer would
    // go unused).
    if (m_evasioneImpegni)
        return;
    DestinazioneProgressivi dove;
    dove.token = m_token;
    // The stock reads look at the ledger's own fields only.
    m_movimentoInFila->progressivi.accoda(m_db, fila, righeDaScrivere({}, false), dove);
}

// Sets the movement number and returns the rows now stored. A document that has rows keeps the
// movement of the first, one without takes a new number; no value means that a read or a lock
// failed and the save must stop. It runs before any row is written, since the returned rows are
// what gets undone and compared.
std::optional<QList<RigaMagazzino>> DocumentoVendita::assegnaMovimento(const MovimentoInFila *accodato)
{
    auto &t = m_documento.testata;
    // An open transaction is required because the lock on the movement number lasts until it ends;
    // outside one, two saves could take the same number.
    if (m_nuovo && m_db.livelloTransazione() > 0 && FilaPostgres::disponibile(m_db)) {
        // A new document on a server: its stored rows (none, but for rows left behind) and a new
        // movement number in one round trip, or in the batch's queue before the save. The number
        // is taken under its lock as when asked alone; with earlier rows it goes unused, as their
        // movement's number is kept.
        std::optional<FilaPostgres> propria;
        int righe = 0;
        int numero = 0;
        if (accodato && accodato->tipo == m_tipo && accodato->numeroDocumento == t.numero
            && accodato->serie == SerieDocumento(t.serie)) {
            righe = accodato->righe;
            numero = accodato->numero;
        } else {
            // Answers queued for another type, number or series are dropped: the pointer is
            // cleared, which also selects the local queue below, and both statements are asked
            // again.
            accodato = nullptr;
            propria.emplace(m_db);
            const auto [sql, valori] = letturaRighe(*m_tipo, t.numero, t.serie);
            righe = propria->aggiungi(sql, valori);
            numero = AccodaNuovoNumeroMovimento(m_db, *propria);
            (void) propria->esegui();
        }
        FilaPostgres &fila = accodato ? *accodato->fila : *propria;
        // A failure at the rows' read or before it leaves no usable list. One further on is judged
        // in the two branches below, according to whether the new number is needed.
        if (fila.fallita() >= 0 && fila.fallita() <= righe)
            return std::nullopt;
        QList<RigaMagazzino> vecchie;
        IstruzionePostgres &q = fila.risultato(righe);
        while (q.passo())
            vecchie << RigaMagazzino::daPostgres(q);
        if (vecchie.isEmpty()) {
            const auto movimento = NuovoNumeroMovimentoInFila(fila, numero);
            if (!movimento)
                return std::nullopt;
            t.numeroMovimento = *movimento;
        } else {
            // A failed lock or read fails the transaction all the same.
            if (fila.fallita() >= 0)
                return std::nullopt;
            t.numeroMovimento = vecchie.first().numeroMovimento;
        }
        return vecchie;
    }
    // Held from here: a batch's mark on them either is read now and kept, or waits for the save.
    auto vecchie = righeMagazzino(leggiRighe(m_db, *m_tipo, t.numero, t.serie, true));
    if (!vecchie)
        return std::nullopt;
    if (vecchie->isEmpty()) {
        const auto movimento = GetNuovoNumeroMovimento(m_db);
        if (!movimento)
            return std::nullopt;
        t.numeroMovimento = *movimento;
    } else {
        t.numeroMovimento = vecchie->first().numeroMovimento;
    }
    return vecchie;
}

// The part of a save common to new and stored documents, run inside the caller's transaction once
// the movement is known. It undoes old rows, writes the present ones, lets other documents'
// references follow, updates fulfilments and closes with setting, counter, links and attachments.
// testata is given only where FilaPostgres is available: it is the header still to be inserted,
// and the path without a queue does not send it.
bool DocumentoVendita::scriviDopoTestata(const QList<RigaMagazzino> &precedenti,
                                         bool aggiunta,
                                         const InserimentoTestata *testata,
                                         const LetturaProgressiviInFila *lettura)
{
    const auto &t = m_documento.testata;
    // The old rows go before the new ones are written, as both use the same document key and
    // movement and their row numbers overlap.
    if (!precedenti.isEmpty()
        && !ripristinaRighe(t.numeroMovimento,
                            true,
                            QStringLiteral("Errore durante la movimentazione di storno del magazzino, impossibile "
                                           "continuare."),
                            precedenti))
        return false;
    // A new document on a server: its stock write goes with the save's last statements, a round
    // trip less. Nothing run before them touches the stock rows or items it locked (no rows left
    // behind, no commitments to fulfil).
    std::optional<FilaPostgres> fila;
    if (FilaPostgres::disponibile(m_db))
        fila.emplace(m_db);
    std::optional<ScritturaProgressiviInFila> progressivi;
    if (fila && testata)
        progressivi.emplace(*fila);
    // A new document's rows stored while the statements that follow them are built: the COPY's
    // answer is taken just before they go, its failure told before any later one.
    std::unique_ptr<CopiaPostgres> copia;
    const auto righeScritte = [&copia] { return !copia || std::exchange(copia, nullptr)->esito(); };
    if (!scriviRighe(precedenti,
                     progressivi ? &*progressivi : nullptr,
                     testata ? lettura : nullptr,
                     progressivi ? &copia : nullptr)) {
        (void) righeScritte();
        return false;
    }
    // Rows that move run statements of their own.
    if ((m_tipo->origineDaSe && !righeScritte()) || !seguiRigheSpostate())
        return false;
    // No earlier rows: the movement number was just taken past the highest stored, so no
    // fulfilment is linked to it yet and there is nothing to undo.
    const bool movimentoNuovo = precedenti.isEmpty();
    if ((m_evasioneImpegni || !movimentoNuovo)
        && (!righeScritte()
            || !AggiornaEvasioneImpegni(m_db, t, m_documento.righe, m_evasioneImpegni, m_token, titolo())))
        return false;
    const QString ultimoMovimento = QStringLiteral("Ultimo movimento magazzino docven");
    if (fila) {
        // A server takes the stock write, the header, the last movement's setting, the counter,
        // the links and the attachments in one round trip: none of them needs another's answer.
        // The header is an insert of values: kept prepared, its plan cannot go stale.
        if (testata)
            fila->aggiungi(testata->sql, testata->valori, true);
        AccodaScritturaRiferimento(m_db, *fila, ultimoMovimento, QString::number(t.numeroMovimento));
        std::optional<AggiornamentoNumerazioneInFila> numerazione;
        // The counter moves when the document is new; saving a stored one again must not touch it.
        if (aggiunta)
            numerazione.emplace(*fila, *m_tipo, t.serie, t.numero, t.data);
        const bool accodati = Update_Collegamenti_Documenti(m_db,
                                                            {m_tipo->parola, t.data, t.numero, t.serie},
                                                            m_documento.righe,
                                                            &*fila)
                              && scriviAllegatiMovimento(t.numeroMovimento,
                                                         m_documento.allegati,
                                                         m_token,
                                                         [&fila](const QString &sql, const QVariantList &valori) {
                                                             fila->aggiungi(sql, valori);
                                                             return true;
                                                         });
        // The copy's answer is collected first, then the queue is sent: statements cannot go out
        // on a connection still busy with a copy, and a failure of the rows is reported as such.
        if (!righeScritte() || !accodati || !fila->esegui())
            return false;
        // The stock write was merely queued by scriviRighe, so its outcome can be read only now
        // that the queue has run; a failure here stops the save before the caller commits.
        if (progressivi && !progressivi->verifica(m_db)) {
            avvisiMovimentazione();
            return false;
        }
        RiferimentoScrittoInFila(m_db, ultimoMovimento, QString::number(t.numeroMovimento));
        return !numerazione || numerazione->completa(m_db);
    }
    if (!ScriviRiferimento(m_db, ultimoMovimento, QString::number(t.numeroMovimento)))
        return false;
    if (aggiunta && !AggiornaNumerazioneDocumento(m_db, *m_tipo, t.serie, t.numero, t.data))
        return false;
    return Update_Collegamenti_Documenti(m_db, {m_tipo->parola, t.data, t.numero, t.serie}, m_documento.righe)
           && scriviAllegati();
}

// Keeps the links of other documents when rows change place. If rows 0, 1 and 2 were loaded and
// the second was deleted, the row loaded as 2 is now 1, and the rows elsewhere that point at 2
// must point at 1. Rows that kept their number, and those added since with -1, need nothing.
bool DocumentoVendita::seguiRigheSpostate()
{
    if (!m_tipo->origineDaSe)
        return true;
    const auto &t = m_documento.testata;
    QList<std::pair<int, int>> spostate; // stored number -> the number written now
    for (int i = 0; i < m_documento.righe.size(); ++i)
        if (const int letta = m_documento.righe.at(i).rigaLetta; letta >= 0 && letta != i)
            spostate.append({letta, i});
    if (spostate.isEmpty())
        return true;
    // The rows of other documents that fulfil these rows follow them: first to a negative
    // number, so that a row moved onto another's old number is never taken for it.
    const QString s = SerieDocumento(t.serie);
    // The document's own ledger rows are left out: scriviRighe has just written them with their
    // new origin. The values in chiave repeat letter, number and series because the condition
    // names the key twice, once as origin and once as owner.
    const QString dove = QStringLiteral(
                             "\"Tipo Orim\" = ? AND \"Numero Orim\" = ? AND %1 AND NOT (\"Tipo documento\" = ? "
                             "AND \"Numero\" = ? AND %2)")
                             .arg(CondizioneSerie(QStringLiteral("\"Serie Orim\""), s),
                                  CondizioneSerie(QStringLiteral("\"Serie\""), s));
    const QVariantList chiave{m_tipo->lettera, t.numero, s, m_tipo->lettera, t.numero, s};
    for (const auto &[letta, nuova] : std::as_const(spostate)) {
        // The new number n is parked as -1 - n, which is negative even for row 0. Swapping rows 0
        // and 1 turns references to 0 into -2 and those to 1 into -1; the closing update gives 1
        // and 0. Written directly, the first step would merge the two groups.
        Query q(m_db);
        if (!q.esegui(QStringLiteral(
                          "UPDATE \"Movimenti Magazzino\" SET \"Riga Orim\" = ? WHERE %1 AND \"Riga Orim\" = ?")
                          .arg(dove),
                      QVariantList{-1 - nuova} + chiave + QVariantList{letta}))
            return false;
    }
    Query q(m_db);
    return q.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Riga Orim\" = -1 - \"Riga Orim\" WHERE %1 AND "
                                   "\"Riga Orim\" < 0")
                        .arg(dove),
                    chiave);
}

// Fixes the number, then the movement, then writes header and rows. It expects an open
// transaction, as the numbering lock must hold until the commit. A reserved number skips lock and
// checks because the caller holds them already; a number of zero or less goes through them in any
// case.
bool DocumentoVendita::salvaNuovoInTransazione(bool numeroRiservato, const MovimentoInFila *accodato)
{
    auto &t = m_documento.testata;
    if (!numeroRiservato || t.numero <= 0) {
        if (!BloccaNumerazioneDocumento(m_db, *m_tipo, t.serie))
            return false;
        if (t.numero <= 0) {
            const auto proposto = ProponiNumeroDocumento(m_db, *m_tipo, t.serie);
            if (!proposto)
                return false;
            t.numero = *proposto;
        }
        // The number is free under the numbering lock: the header is added, never rewritten.
        const auto libero = NumeroDocumentoLibero(m_db, *m_tipo, t.numero, t.serie);
        if (!libero)
            return false;
        t.numero = *libero;
    }
    const auto righePrecedenti = assegnaMovimento(accodato);
    if (!righePrecedenti)
        return false;
    // On a server the new header travels with the save's last statements, a round trip less:
    // nothing written before them reads it. Rows left behind or commitments to fulfil may.
    if (righePrecedenti->isEmpty() && !m_evasioneImpegni && FilaPostgres::disponibile(m_db)) {
        // Built after the movement is assigned, as the header carries its number, and before any
        // row is written, so a value refused by its column stops the save early.
        const auto testata = inserimentoTestata();
        return testata
               && scriviDopoTestata(*righePrecedenti, true, &*testata, accodato ? &accodato->progressivi : nullptr);
    }
    return inserisciTestata() && scriviDopoTestata(*righePrecedenti, true);
}

// Writes a stored document through the writer that checks the stamp first. The header is written
// by the writer, and everything else runs in the function given to poi, within the same
// transaction, so a false answer there undoes the header too. Marks changed by a batch since the
// load are compared through marcheLette.
ScritturaMarcata::Esito DocumentoVendita::salvaMarcato(const std::function<bool()> &senzaErrori)
{
    const auto &t = m_documento.testata;
    const QVariantList chiave{double(t.numero), SerieDocumento(t.serie)};
    QList<ScritturaMarcata::Campo> campi;
    for (const auto &[n, v] : colonneTestata(*m_tipo, t, m_totali, std::nullopt))
        campi << ScritturaMarcata::Campo{n, v};
    const qint32 movimentoScritto = t.numeroMovimento;
    ScritturaMarcata w(m_db, m_token);
    // A stored document missing now was deleted elsewhere since it was loaded.
    w.riga(m_tipo->tabella, {QStringLiteral("Numero"), QStringLiteral("Serie")}, chiave, campi, true, t.marcheLette);
    // The rest goes in the writer's transaction, after the header it checked and wrote.
    w.poi([this, &w, &chiave, movimentoScritto, &senzaErrori] {
        const auto righePrecedenti = assegnaMovimento();
        if (!righePrecedenti)
            return false;
        const auto &h = m_documento.testata;
        // The header was written with the movement known before the rows were read. If the stored
        // rows say another one, or a new number was taken because there were none, the column is
        // corrected here.
        if (h.numeroMovimento != movimentoScritto) {
            Query q(m_db);
            if (!q.esegui(QStringLiteral("UPDATE \"%1\" SET \"Numero Movimento\" = ? WHERE \"Numero\" = ? AND %2")
                              .arg(m_tipo->tabella,
                                   CondizioneSerie(QStringLiteral("\"Serie\""), chiave.at(1).toString())),
                          {h.numeroMovimento, chiave.at(0), chiave.at(1)}))
                return false;
        }
        // The error count is looked at last, so that a read which failed on the way, answering a
        // default value, still cancels the whole transaction.
        return scriviDopoTestata(*righePrecedenti, w.aggiunta()) && senzaErrori();
    });
    const auto esito = w.salva();
    if (esito == ScritturaMarcata::Esito::Salvato) {
        // What a batch marked meanwhile is what the window shows from now on.
        auto &h = m_documento.testata;
        const QVariantMap marche = w.marcheSalvate();
        if (const auto e = marche.constFind(QStringLiteral("Emessa fattura"));
            e != marche.cend() && m_tipo->datiTrasporto) {
            const int stato = int(NumNullToZero(*e));
            h.emessaFattura = stato >= 0 && stato <= 2 ? stato : 0;
            h.marcheLette.insert(e.key(), h.emessaFattura);
        }
    }
    return esito;
}

// Runs the whole save and answers true when everything is committed. Totals and due dates are
// prepared before any transaction; then a new document is written in one opened here, a stored one
// through salvaMarcato. On failure the document and its reason return to what they were, so the
// window can try again.
bool DocumentoVendita::salva()
{
    const Documento prima = m_documento;
    const auto causalePrima = m_causale;
    // Any statement that failed on the way, a read included, makes the whole save fail: the
    // readers of the shared rules answer a default on an error, which must never be stored.
    m_db.azzeraErrore();
    const quint64 fallite = IstruzioniFallite();
    const std::function<bool()> senzaErrori = [fallite] { return IstruzioniFallite() == fallite; };
    // This and the two values below are taken out and cleared at once: they belong to this
    // attempt, and a later save must not reuse a linked movement, a reserved number or queued
    // answers from a failed one.
    const auto collegato = std::exchange(m_collegato, std::nullopt);
    // Only within the caller's transaction, where its lock still holds.
    const bool numeroRiservato = std::exchange(m_numeroRiservato, false) && m_db.livelloTransazione() > 0;
    const auto movimentoInFila = std::exchange(m_movimentoInFila, std::nullopt);
    // Each reason, VAT code and item read once for the whole save, not once per row: a save
    // writes none of what is kept.
    std::optional<MemoriaLetture> memoria;
    if (!MemoriaLetture::di(m_db))
        memoria.emplace(m_db);
    bool ok = false;
    auto esito = ScritturaMarcata::Esito::Errore;
    // A document whose summary needs a sixth VAT code is never stored with partial totals.
    if ((totaliTenuti() || calcolaTotali()) && senzaErrori()) {
        preparaTestata();
        // Payment terms: the due-date text is rebuilt at every save.
        m_documento.testata.scadenze = GeneraTestoScadenze(m_db, m_documento.testata, m_totali, titolo());
        if (!senzaErrori()) {
            ok = false;
        } else if (m_nuovo) {
            TransazioneAzienda tr(m_db);
            // The header written here is this window's: its own rows that go do not change its stamp.
            ok = tr.valida() && m_db.dichiaraMarcaPropria(m_token, Sessione::corrente().IdPostazione)
                 && salvaNuovoInTransazione(numeroRiservato, movimentoInFila ? &*movimentoInFila : nullptr)
                 && senzaErrori();
            // The linked movement answered before the transaction is written inside it.
            if (ok && collegato) {
                // A number left as proposed follows the one the document has taken.
                MovimentoCollegato c = *collegato;
                // If 7 was proposed and the document took 9, a linked movement carrying 7 gets 9;
                // one where the user typed 3 keeps 3.
                if (c.numeroDocumento == prima.testata.numero)
                    c.numeroDocumento = m_documento.testata.numero;
                const auto n = MovimentiCollegati::scrivi(m_db, c, m_documento.testata.numeroMovimento);
                ok = n.has_value();
                if (n)
                    m_documento.testata.numeroMovimentoCollegato = *n;
            }
            // The failed statements are counted once more just before the commit; without it,
            // leaving the block drops the transaction and nothing is stored.
            ok = ok && senzaErrori() && tr.commit();
        } else {
            // A stored document: asked first with nothing held, then written while its stamp holds.
            esito = salvaMarcato(senzaErrori);
            ok = esito == ScritturaMarcata::Esito::Salvato;
        }
    }
    if (!ok) {
        // Read before anything else can touch the database and replace it, since the messages
        // below are built from it.
        const ErroreDb errore = m_db.ultimoErrore();
        m_documento = prima;
        m_causale = causalePrima;
        // A failed statement is reported with its number, a refused value with its description.
        // Other outcomes get no message at this point.
        if (!senzaErrori()) {
            // The kind of failure in words where the number does not tell it (a full disk).
            QString testo = QStringLiteral("Errore non gestito durante la fase di scrittura record. Codice:")
                            + QString::number(errore.numero);
            if (const QString s = errore.spiegazione(); !s.isEmpty())
                testo += QLatin1Char('\n') + s;
            avvisi().beep();
            avvisi().messaggio(testo, titolo(), Avvisi::Icona::Avviso);
        } else if (esito == ScritturaMarcata::Esito::Errore && errore) {
            // A value its column refuses: nothing was written.
            avvisi().beep();
            avvisi().messaggio(errore.descrizione, titolo(), Avvisi::Icona::Avviso);
        }
        return false;
    }
    m_nuovo = false;
    m_righeVariate = false;
    // A document just created was not loaded, so its billing state was not recorded. Noted now as
    // stored, it lets the next save tell a change made here from a batch's mark.
    if (m_tipo->datiTrasporto && !m_documento.testata.marcheLette.contains(QStringLiteral("Emessa fattura")))
        m_documento.testata.marcheLette.insert(QStringLiteral("Emessa fattura"), m_documento.testata.emessaFattura);
    // Brings the rows to the state a fresh load would give: their stored number is their place in
    // the list. Without this a second save from the same window would compare with the numbers and
    // marks of the first load and move the references of other documents again.
    for (int i = 0; i < m_documento.righe.size(); ++i) {
        RigaDocumento &r = m_documento.righe[i];
        r.rigaLetta = i;
        r.quantitaEvasaLetta = r.quantitaEvasa;
        r.statoRigoLetto = r.statoRigo;
        if (m_tipo->origineDaSe) // as a load of what was written would give
            r.rigaOrigine = i;
    }
    const auto &t = m_documento.testata;
    emit NotificheDocumenti::istanza().documentoSalvato(t.tipoDocumento, t.numero, t.serie);
    return true;
}

// elimina does not ask by itself, so the caller asks through this first. No is the default answer,
// so a hasty Enter deletes nothing.
bool DocumentoVendita::confermaEliminazione() const
{
    avvisi().beep();
    return avvisi().domanda(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?"),
                            titolo(),
                            Avvisi::Pulsanti::SiNo,
                            Avvisi::Icona::Domanda,
                            Avvisi::Risposta::No)
           == Avvisi::Risposta::Si;
}

bool DocumentoVendita::eliminaDopoTestata()
{
    auto &t = m_documento.testata;
    const auto righe = righeMagazzino(leggiRighe(m_db, *m_tipo, t.numero, t.serie));
    if (!righe)
        return false;
    if (!righe->isEmpty())
        t.numeroMovimento = righe->first().numeroMovimento;
    if (!ripristinaRighe(t.numeroMovimento,
                         false,
                         QStringLiteral("Errore durante la movimentazione del magazzino."),
                         *righe))
        return false;
    if (!StornaEvasioneImpegni(m_db, t.numeroMovimento, m_token, titolo()))
        return false;
    // The attachment rows go with the document (their files stay on disk): a later movement
    // that takes the same number must not inherit them.
    if (t.numeroMovimento != 0) {
        Query d(m_db);
        if (!d.esegui(QStringLiteral("DELETE FROM \"Documenti Collegati\" WHERE \"Archivio\" = ? AND \"Codice\" = ?"),
                      {ArchivioMovimenti, QString::number(t.numeroMovimento)}))
            return false;
    }
    return CancellaCollegamentiDocumento(m_db, {m_tipo->parola, t.data, t.numero, t.serie});
}

// Deletes the document, provided that the header's stamp still holds. Header, rows, fulfilments,
// attachments and links go in the writer's one transaction. On failure the copy in memory is
// restored, since the movement number may have been changed on the way, and a message is shown if
// a statement failed.
bool DocumentoVendita::elimina()
{
    const Documento prima = m_documento;
    m_db.azzeraErrore();
    const quint64 fallite = IstruzioniFallite();
    const auto &t = m_documento.testata;
    // The header goes as a record of rows replaced by none: asked first when another window
    // stamped it, then deleted only while its stamp holds, the rows and links after it.
    ScritturaMarcata w(m_db, m_token);
    // The key with empty lists of fields and rows means "replace with nothing", which is how the
    // writer is asked to delete the header.
    w.righe(m_tipo->tabella,
            {QStringLiteral("Numero"), QStringLiteral("Serie")},
            {double(t.numero), SerieDocumento(t.serie)},
            {},
            {},
            nullptr);
    // Failed reads count too: a helper that answered a default after an error must not let half a
    // deletion be committed.
    w.poi([this, fallite] { return eliminaDopoTestata() && IstruzioniFallite() == fallite; });
    const bool ok = w.salva() == ScritturaMarcata::Esito::Salvato;
    if (!ok) {
        const ErroreDb errore = m_db.ultimoErrore();
        m_documento = prima;
        if (IstruzioniFallite() != fallite) {
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Errore in fase di cancellazione.\nErrore non gestito. Codice: ")
                                   + QString::number(errore.numero),
                               titolo(),
                               Avvisi::Icona::Critico);
        }
        return false;
    }
    // Copied out before the signal: a listener may reset or reload this very document while the
    // signal is being delivered, and the later listeners still need the key of the one deleted.
    const QString tipo = m_documento.testata.tipoDocumento;
    const qint64 numero = m_documento.testata.numero;
    const QString serie = SerieDocumento(m_documento.testata.serie);
    m_nuovo = false;
    m_righeVariate = false;
    emit NotificheDocumenti::istanza().documentoEliminato(tipo, numero, serie);
    return true;
}
