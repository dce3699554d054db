/*
 * Gathers the registry keys a block of documents will need in print and reads them ahead in bulk,
 * so that drawing finds the rows already kept. Reading goes in two rounds: first the codes written
 * on the documents, then the nations and banks named by the counterpart and destination rows that
 * the first round brought in. The second round therefore depends on the first having been read.
 * The loader at the end builds the documents under a read memory of its own, lets that one go, and
 * then starts the preload for those that loaded.
 */
#include "documents/LettureStampaDocumenti.h"

#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/MemoriaLetture.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "documents/Documento.h"
#include "documents/DocumentoVendita.h"
#include "documents/TotaliDocumento.h"

#include <QSet>

namespace {

// Keys gathered per table, each once.
class Chiavi
{
public:
    // Queues a key for the table unless the same one was queued before, even in an earlier round.
    void aggiungi(const QString &tabella, const QVariantList &chiave)
    {
        // Each value is followed by character 1, so that ("AB", "C") and ("A", "BC") stay two
        // different keys; joined bare, both would read "ABC" and the second would be dropped.
        QString k;
        for (const QVariant &v : chiave)
            k += v.toString() + QChar(1);
        if (m_viste[tabella].contains(k))
            return;
        m_viste[tabella].insert(k);
        m_chiavi[tabella].append(chiave);
    }
    // An empty code too: the reads ask for it all the same (and find no row).
    void codice(const QString &tabella, const QString &c) { aggiungi(tabella, RicercaChiave::codice(c)); }
    // One bulk read per table, then only the waiting keys are emptied. The seen texts stay, so a
    // nation or VAT code read in the first round is not asked for again in the second.
    void leggi(DatabaseAzienda &db)
    {
        for (auto it = m_chiavi.cbegin(); it != m_chiavi.cend(); ++it)
            RicercaChiave::precarica(db, it.key(), it.value());
        m_chiavi.clear();
    }

private:
    // Joined key texts already queued, by table; they last as long as the object.
    QHash<QString, QSet<QString>> m_viste;
    // Keys still waiting for the next leggi, by table.
    QHash<QString, QList<QVariantList>> m_chiavi;
};

const QString Clienti = QStringLiteral("Anagrafica Clienti");
const QString Fornitori = QStringLiteral("Anagrafica Fornitori");

// Only "F", in either case, means the suppliers; every other type, an empty one included, falls to
// the customers.
QString tabellaCliFor(const TestataDocumento &t)
{
    return t.tipoCliFor.toUpper() == QLatin1String("F") ? Fornitori : Clienti;
}

// Unlike Chiavi::codice, this drops blank codes, and also those for which no key comes out after
// formatting.
void codiceIva(Chiavi &chiavi, const QString &codice)
{
    if (codice.trimmed().isEmpty())
        return;
    if (const QString k = ChiaveCodiceIva(FormattaCodiceIva(codice)); !k.isEmpty())
        chiavi.aggiungi(QStringLiteral("Codici Iva"), {k});
}

} // namespace

void PrecaricaLettureStampa(DatabaseAzienda &db,
                            const QList<const Documento *> &documenti,
                            const QList<const TotaliDocumento *> &totali)
{
    // Without a memory open for prints the rows read ahead would have nowhere to stay, so nothing
    // is read at all.
    if (documenti.isEmpty() || !MemoriaLetture::di(db, MemoriaLetture::Ambito::Stampe))
        return;
    RicercaChiave::precaricaPrimoRecord(db, QStringLiteral("Tabella Azienda"));
    PrecaricaRiferimenti(db,
                         {QStringLiteral("Parametri: stampa note validita FE"),
                          QStringLiteral("Parametri: note validita FE")});

    // The documents' own codes.
    Chiavi chiavi;
    QList<CodiceAggiuntivoCercato> aggiuntivi;
    // This VAT code comes from the company's settings and not from a document, so it is queued
    // once, outside the loop.
    const QString bolli = GetCodiceIvaArt15(db).toString().trimmed();
    codiceIva(chiavi, bolli);
    for (const Documento *d : documenti) {
        const TestataDocumento &t = d->testata;
        // Brought down to "F" or "C" because it is the first part of a destination's key, and it
        // must agree with the registry chosen for the counterpart.
        const QString tipo = tabellaCliFor(t) == Fornitori ? QStringLiteral("F") : QStringLiteral("C");
        const QString codice = t.controparte.trimmed();
        // The customers' row is queued for supplier documents too, since the exemption data are
        // looked up there. For a customer document the next line gives the same key again, and
        // aggiungi drops it.
        chiavi.codice(Clienti, codice);
        chiavi.codice(tabellaCliFor(t), codice);
        chiavi.codice(Fornitori, t.codVettore);
        chiavi.codice(QStringLiteral("Anagrafiche Comuni"), t.commesso);
        for (const QString &destinazione : {t.codiceRecapito, t.codiceDestinazione})
            if (!codice.isEmpty() && !destinazione.trimmed().isEmpty())
                chiavi.aggiungi(QStringLiteral("Destinazioni"), {tipo, codice, destinazione.trimmed()});
        chiavi.codice(QStringLiteral("Pagamenti"), t.codicePagamento);
        chiavi.codice(QStringLiteral("Valute"), t.valuta);
        if (!t.deposito.isEmpty())
            chiavi.aggiungi(QStringLiteral("Depositi"), {t.deposito});
        chiavi.codice(QStringLiteral("Codici Iva"), t.codiceIvaCliente);
        for (const RigaDocumento &r : d->righe) {
            codiceIva(chiavi, r.codiceIva);
            // Collected for every row, even one without an item code, and handed over in one go
            // after the first round.
            aggiuntivi.append({r.articolo, TipoCodiceCliFor(t.tipoCliFor), t.controparte});
            // Read by the code as typed and as trimmed.
            if (!r.articolo.trimmed().isEmpty()) {
                chiavi.codice(QStringLiteral("Anagrafica Articoli"), r.articolo);
                chiavi.aggiungi(QStringLiteral("Anagrafica Articoli"), {r.articolo});
                // A row without a lot asks for the empty one all the same.
                chiavi.aggiungi(QStringLiteral("Anagrafica Lotti"), {r.articolo.trimmed(), r.lotto.trimmed()});
            }
        }
        // The customer's bank: its own row is keyed " ", or saved with an empty agency.
        const QString agenzia = t.codiceAgenzia.trimmed();
        for (const QString &a : agenzia.isEmpty() ? QStringList{QStringLiteral(" "), QString()} : QStringList{agenzia})
            chiavi.aggiungi(QStringLiteral("Banche Clienti"), {t.codiceBanca.trimmed(), a});
    }
    // The totals hold the VAT code as a number, so its text is rebuilt with at least three digits:
    // 4 gives "004" and 22 gives "022". Free slots have no code to look up.
    for (const TotaliDocumento *tot : totali)
        for (const SlotIvaDocumento &s : tot->tabella)
            if (!s.libero())
                codiceIva(chiavi, QStringLiteral("%1").arg(qRound(s.codice), 3, 10, QLatin1Char('0')));
    // Must come before the loop below, which reads the counterpart and destination rows brought in
    // here.
    chiavi.leggi(db);
    PrenotaCodiciAggiuntiviCliFor(db, aggiuntivi);

    // What the counterparts' rows, now kept, point to: their nations and banks (a document
    // without a destination asks for the nation of none).
    chiavi.codice(QStringLiteral("Nazioni"), QString());
    for (const Documento *d : documenti) {
        const TestataDocumento &t = d->testata;
        const auto r = RicercaChiave::leggi(db,
                                            tabellaCliFor(t),
                                            RicercaChiave::codice(t.controparte),
                                            {QStringLiteral("Codice Nazione"),
                                             QStringLiteral("Codice Banca Azienda"),
                                             QStringLiteral("Codice Agenzia Azienda")});
        // A counterpart without a row adds neither a nation nor a bank.
        if (r) {
            chiavi.codice(QStringLiteral("Nazioni"), r->T(0));
            chiavi.aggiungi(QStringLiteral("Banche Azienda"), {r->T(1).trimmed(), r->T(2).trimmed()});
        }
        // Type and codes are put together as in the first round: a key built otherwise would not
        // match the row already read.
        const QString tipo = tabellaCliFor(t) == Fornitori ? QStringLiteral("F") : QStringLiteral("C");
        for (const QString &destinazione : {t.codiceRecapito, t.codiceDestinazione})
            if (!t.controparte.trimmed().isEmpty() && !destinazione.trimmed().isEmpty())
                if (const auto n = RicercaChiave::leggi(db,
                                                        QStringLiteral("Destinazioni"),
                                                        {tipo, t.controparte.trimmed(), destinazione.trimmed()},
                                                        {QStringLiteral("Codice Nazione")}))
                    chiavi.codice(QStringLiteral("Nazioni"), n->T(0));
    }
    // Second round: only the keys added since the first are left to read.
    chiavi.leggi(db);
}

// The result keeps the order and length of `numeri`, so entry i answers to number i even when some
// are nullptr. The lists passed to the preload hold the loaded documents only.
std::vector<std::unique_ptr<DocumentoVendita>> CaricaDocumentiDaStampare(DatabaseAzienda &db,
                                                                         const QString &docVe,
                                                                         const QList<std::pair<qint64, QString>> &numeri)
{
    std::vector<std::unique_ptr<DocumentoVendita>> caricati;
    QList<const Documento *> documenti;
    QList<const TotaliDocumento *> totali;
    {
        // The loads write none of the company's parameters, causals, payment terms, VAT codes or
        // items they read: each read once for the block.
        const MemoriaLetture letture(db);
        // Stamps, headers, rows and attachments of the block read together; each alone when that fails.
        DocumentiLetti letti;
        const bool insieme = letti.leggiMarcati(db, docVe, numeri, 0);
        for (const auto &[numero, serie] : numeri) {
            auto d = std::make_unique<DocumentoVendita>(db, docVe);
            d->caricaParametri();
            // Any outcome other than Caricato ends as nullptr, not just a document that is
            // missing.
            if (d->carica(numero, serie, true, insieme ? &letti : nullptr)
                != DocumentoVendita::EsitoCaricamento::Caricato)
                d.reset();
            else {
                // These pointers stay good after the move below: moving the unique_ptr hands over
                // ownership and leaves the document where it is.
                documenti << &d->documento();
                totali << &d->totali();
            }
            caricati.push_back(std::move(d));
        }
    }
    // Placed after the inner block so that the loading memory is already closed when the print
    // reads start.
    PrecaricaLettureStampa(db, documenti, totali);
    return caricati;
}
