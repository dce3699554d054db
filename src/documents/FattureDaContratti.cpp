/*
 * Turns periodic contracts into invoice rows in memory, and later records in the contract tables
 * what was invoiced. CaricaDaContratti is called for each contract or instalment, in the order the
 * rows should appear, and collects in `contratti` the reference dates and once-only row numbers it
 * used. MarcaContrattiFatturati then takes that list and updates the database with conditional
 * statements, so that a contract or row taken in the meantime is noticed. The list is the only
 * link between the two steps: a contract that is not in it is not marked.
 */
#include "documents/FattureDaContratti.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/DescrizioneContratto.h"
#include "documents/DocumentoVendita.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/TotaliDocumento.h"

#include <algorithm>

namespace fatture_da_contratti {

constexpr int LarghezzaRiga = 30;

QDate dataPiano(const QString &testo)
{
    return QDate::fromString(testo.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The payment terms of the invoice as the document's payment field sets them.
void applicaPagamento(DatabaseAzienda &db, DocumentoVendita &fattura, const QString &codice)
{
    TestataDocumento &t = fattura.testata();
    PagamentoDocumento p;
    const EsitoCodiceDocumento esito = LeggiPagamentoDocumento(db, codice, p);
    // An unknown code warns the user and leaves the terms already on the header, so a customer's
    // own terms survive a wrong code in the plan. Any other failure returns below without a
    // message.
    if (esito == EsitoCodiceDocumento::NonTrovato) {
        avvisi().messaggio(QStringLiteral("Codice pagamento non in archivio."), fattura.titolo(), Avvisi::Icona::Avviso);
        return;
    }
    if (esito != EsitoCodiceDocumento::Trovato)
        return;
    t.codicePagamento = codice;
    t.descrizionePagamento = p.descrizione;
    double cambio = t.cambio;
    // The collection charge is converted at the invoice's exchange rate, so currency and rate must
    // already be on the header.
    t.speseIncasso = t.addebitoSpese ? ImportoDocumento(MoltiplicaImportoPerCambio(p.speseIncasso, cambio), t.valuta)
                                     : Valuta();
    t.scontoPagamento = p.sconto;
    t.dataDiversaInizio = p.dataDiversa() ? t.data : QDate();
}

// The customer's own data come first, then the plan's payment code over them, then the company's
// cash payment if the code is still blank. The order matters because each later step overwrites or
// tests what the earlier one left in `codicePagamento`.
void caricaTestata(DatabaseAzienda &db, DocumentoVendita &fattura, const QString &cliente, const QString &pagamento)
{
    TestataDocumento &t = fattura.testata();
    t.serieDDT.clear();
    t.tipoCliFor = QStringLiteral("C");
    t.controparte = cliente;
    Query q(db);
    if (q.esegui(QStringLiteral("SELECT \"Codice Cliente\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                 {cliente})
        && q.next())
        (void) fattura.applicaControparte(cliente);
    if (!pagamento.trimmed().isEmpty())
        applicaPagamento(db, fattura, pagamento.trimmed());
    if (t.codicePagamento.trimmed().isEmpty()) {
        const QString contanti = GetPagamentoContantiAzienda(db).trimmed();
        if (!contanti.isEmpty())
            applicaPagamento(db, fattura, contanti);
    }
    t.noteAggiuntive = fattura.parametri().noteAggiuntiveFatture;
}

RigaDocumento rigaDescrittiva(const QString &descrizione, const QString &descrizione2 = {})
{
    RigaDocumento r;
    r.articolo = QStringLiteral("-D");
    r.descrizione = descrizione;
    r.descrizione2 = descrizione2;
    r.quantita = 0;
    r.moltiplicatore = 0;
    return r;
}

} // namespace fatture_da_contratti

// The date text is read strictly as dd/MM/yyyy: code " 12 " with "05/03/2024" gives "Contr.12 del
// 05/03/24", and with a blank date just "Contr.12".
QString TestoRiferimentoContratto(const QString &codice, const QString &dataContratto)
{
    const QDate d = fatture_da_contratti::dataPiano(dataContratto);
    return QStringLiteral("Contr.") + codice.trimmed()
           + (d.isValid() ? QStringLiteral(" del ") + d.toString(QStringLiteral("dd/MM/yy")) : QString());
}

// Rows go in as they are built: reference, description, then the contract's stored rows. A refusal
// or a database error midway leaves the earlier ones on the invoice and adds no entry to
// `contratti`, so the invoice may then be only partly filled.
EsitoCaricamentoContratto CaricaDaContratti(DatabaseAzienda &db,
                                            DocumentoVendita &fattura,
                                            bool caricaDatiTestata,
                                            const QString &codice,
                                            const QString &cliente,
                                            const QString &codPagamento,
                                            const QString &dataRiferimento,
                                            const QString &riferimenti,
                                            QList<ContrattoFatturato> &contratti,
                                            const QString &dataRata)
{
    using namespace fatture_da_contratti;
    const QString c = codice.trimmed();
    const QString cli = cliente.trimmed();
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Contratti periodici\" WHERE \"Codice contratto\" = ? AND \"Codice "
                                 "Cliente\" = ?"),
                  {c, cli}))
        return EsitoCaricamentoContratto::Errore;
    if (!q.next())
        return EsitoCaricamentoContratto::NonTrovato;
    const bool conRiferimenti = q.intero(QStringLiteral("Riferimenti in fattura")) != 0;
    const QString descrizione = q.testo(QStringLiteral("Descrizione contratto"));
    const int scadenza = int(q.intero(QStringLiteral("Scadenza contratto")));
    const double quantita = q.numero(QStringLiteral("Quantità"));
    const double prezzo = q.numero(QStringLiteral("Prezzo Unitario"));
    const QString articolo = q.testo(QStringLiteral("Codice Articolo")).trimmed();
    const QString unita = q.testo(QStringLiteral("Unita Misura"));
    const QString iva = q.testo(QStringLiteral("Codice IVA"));
    const QString contropartita = q.testo(QStringLiteral("contropartita"));
    // The needed columns have been copied out, so the cursor is released before the calls below
    // run queries of their own on the same database.
    q.qt().finish();

    if (caricaDatiTestata)
        caricaTestata(db, fattura, cli, codPagamento);
    // The date to be recorded is the reference date, not `dataRata`, which only serves the wording
    // of the description.
    ContrattoFatturato fatturato{c, cli, dataPiano(dataRiferimento), {}};
    // A contract with several instalments in the period comes once for each: its once-only rows
    // go in with the first, and it is marked once.
    const auto gia = std::find_if(contratti.cbegin(), contratti.cend(), [&](const ContrattoFatturato &f) {
        return f.codice == c && f.cliente == cli;
    });
    const bool ripetuto = gia != contratti.cend();
    const QList<qint64> righePrese = ripetuto ? gia->righeUnaTantum : QList<qint64>();

    if (conRiferimenti) {
        const QString testo = TestoADimensione(riferimenti, LarghezzaRiga);
        if (!fattura.inserisciRiga(rigaDescrittiva(testo.left(LarghezzaRiga).trimmed(),
                                                   testo.mid(LarghezzaRiga, LarghezzaRiga).trimmed()),
                                   -1,
                                   true))
            return EsitoCaricamentoContratto::RigaRifiutata;
    }

    // Each instalment's rows name the months of its own period, not of the run's.
    const QDate rata = dataPiano(dataRata);
    // For example, dataRata "31/01/2024" with dataRiferimento "31/03/2024" gives 31 January; a
    // blank dataRata gives 31 March, and with both blank the invoice's date is used, which must
    // therefore be set beforehand.
    const QDate riferimento = rata.isValid()                        ? rata
                              : fatturato.dataRiferimento.isValid() ? fatturato.dataRiferimento
                                                                    : fattura.testata().data;
    const bool prezzoSuUltima
        = LeggiRiferimentoMemo(db, QStringLiteral("Contratti periodici: prezzo su ultima riga"), {}).trimmed()
          == QLatin1String("1");
    for (const RigaDescrizioneContratto &l :
         RigheDescrizioneContratto(descrizione, riferimento, scadenza, prezzoSuUltima, quantita == 0)) {
        RigaDocumento r = rigaDescrittiva(l.testo);
        // Text rows keep "-D"; the row flagged with the price becomes the charged one and takes
        // the contract's quantity, price and VAT code. Without an article code it uses "-M"
        // instead.
        if (l.prezzo) {
            r.articolo = articolo.isEmpty() ? QStringLiteral("-M") : articolo;
            r.unitaMisura = unita;
            r.codiceIva = iva;
            r.contropartita = contropartita;
            r.quantita = quantita;
            r.prezzo = Valuta::daDouble(prezzo);
            r.moltiplicatore = 1;
        }
        if (!fattura.inserisciRiga(r, -1, true))
            return EsitoCaricamentoContratto::RigaRifiutata;
    }

    // The contract's rows still to invoice: once-only (0) and every-time (2) ones.
    Query righe(db);
    if (!righe.esegui(QStringLiteral("SELECT * FROM \"Contratti periodici righe\" WHERE \"Codice contratto\" = ? AND "
                                     "\"Codice Cliente\" = ? AND (\"Stato riga\" = 0 OR \"Stato riga\" = 2) ORDER BY "
                                     "\"Data inserimento\", \"riga\""),
                      {c, cli}))
        return EsitoCaricamentoContratto::Errore;
    // Collected first and inserted after the cursor is closed, because the weight lookup and the
    // row checks query the database themselves.
    QList<RigaDocumento> daAggiungere;
    while (righe.next()) {
        const bool unaTantum = righe.intero(QStringLiteral("Stato riga")) == 0;
        const qint64 numeroRiga = righe.intero(QStringLiteral("riga"));
        // Say the first instalment took once-only row 4 and every-time row 5: the second
        // instalment skips 4 and adds 5 again.
        if (unaTantum && righePrese.contains(numeroRiga))
            continue;
        RigaDocumento r;
        r.articolo = righe.testo(QStringLiteral("Codice Articolo")).trimmed();
        r.descrizione = righe.testo(QStringLiteral("Descrizione Articolo"));
        r.descrizione2 = righe.testo(QStringLiteral("Descrizione Articolo 2"));
        r.unitaMisura = righe.testo(QStringLiteral("Unita Misura"));
        r.codiceIva = righe.testo(QStringLiteral("Codice IVA"));
        r.contropartita = righe.testo(QStringLiteral("contropartita"));
        if (r.descrittiva()) {
            r.moltiplicatore = 0;
        } else {
            r.quantita = righe.numero(QStringLiteral("Quantità"));
            r.prezzo = Valuta::daDouble(righe.numero(QStringLiteral("Prezzo Unitario")));
            r.moltiplicatore = 1;
        }
        if (unaTantum)
            fatturato.righeUnaTantum.append(numeroRiga);
        daAggiungere.append(r);
    }
    righe.qt().finish();
    for (RigaDocumento &r : daAggiungere) {
        if (!r.descrittiva())
            (void) GetPesiVolumeArticolo(db, r.articolo, r.unitaMisura, r.pesoNetto, r.pesoLordo, r.volume);
        if (!fattura.inserisciRiga(r, -1, true))
            return EsitoCaricamentoContratto::RigaRifiutata;
    }
    // Added last, so that only a fully loaded contract is listed for marking. On a repeat the
    // first visit's entry stands, which keeps one update per contract: a second one with the same
    // date would match no row and fail the save.
    if (!ripetuto)
        contratti.append(fatturato);
    return EsitoCaricamentoContratto::Caricato;
}

// Each update carries its own check in the WHERE clause, and the count of affected rows tells
// whether it took hold. Reading the state first and writing afterwards would leave a gap in which
// another run could invoice the same contract.
bool MarcaContrattiFatturati(DatabaseAzienda &db,
                             qint32 token,
                             const QList<ContrattoFatturato> &contratti,
                             QString &perche)
{
    const QVariantList marca = ValoriMarca(token);
    for (const ContrattoFatturato &c : contratti) {
        const QString nome = QStringLiteral("contratto ") + c.codice + QStringLiteral(" del cliente ") + c.cliente;
        // Without a valid reference date the contract's date and marker columns stay as they are;
        // its once-only rows are still marked below.
        if (c.dataRiferimento.isValid()) {
            Query q(db);
            if (!q.esegui(QStringLiteral("UPDATE \"Contratti periodici\" SET \"Data ultima fatturazione\" = ?, "
                                         "\"hWnd\" = ?, \"ClientName\" = ? WHERE \"Codice contratto\" = ? AND \"Codice "
                                         "Cliente\" = ? AND (\"Data ultima fatturazione\" IS NULL OR \"Data ultima "
                                         "fatturazione\" < ?)"),
                          {c.dataRiferimento, marca.at(0), marca.at(1), c.codice, c.cliente, c.dataRiferimento})) {
                perche = QStringLiteral("errore nella marcatura del ") + nome;
                return false;
            }
            // With a last invoicing of 31/01/2024 and a reference date of 29/02/2024 one row
            // changes; a second run for 29/02/2024 finds the dates equal, changes none and stops
            // here. A contract deleted meanwhile also ends here.
            if (q.righeInteressate() < 1) {
                perche = QStringLiteral("il ") + nome + QStringLiteral(" è già stato fatturato al ")
                         + c.dataRiferimento.toString(QStringLiteral("dd/MM/yyyy"));
                return false;
            }
        }
        for (const qint64 riga : c.righeUnaTantum) {
            Query q(db);
            if (!q.esegui(QStringLiteral("UPDATE \"Contratti periodici righe\" SET \"Stato riga\" = 1 WHERE \"Codice "
                                         "contratto\" = ? AND \"Codice Cliente\" = ? AND \"riga\" = ? AND \"Stato "
                                         "riga\" = 0"),
                          {c.codice, c.cliente, riga})) {
                perche = QStringLiteral("errore nella marcatura delle righe del ") + nome;
                return false;
            }
            // No change means that the row is no longer in state 0 or no longer exists. The
            // earlier updates of this call stand until the caller rolls back.
            if (q.righeInteressate() < 1) {
                perche = QStringLiteral("la riga ") + QString::number(riga) + QStringLiteral(" del ") + nome
                         + QStringLiteral(" è già stata fatturata");
                return false;
            }
        }
    }
    return true;
}
