/*
 * Exports a period's invoices as long fixed-width records and marks the exported ones in the
 * database. Esporta reads headers, company VAT codes and revenue sums up front, then fills each
 * document's revenue lines and VAT groups, has Record lay out the bytes and passes them to
 * Scrittura, which writes to a temporary file. The marks are set afterwards in a transaction, and
 * the documents that could be marked decide what the final file holds. Record depends on its
 * arguments alone, so a document can be built again with the same result. The settings are loaded
 * and saved through one shared table of names.
 */
#include "exchange/EsportazioneTeamSystem.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Valuta.h"
#include "core/db/CopieDatabase.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/TotaliDocumento.h"
#include "core/RecordFisso.h"
#include "core/ricerche/RicercheAzienda.h"
#include "rules/RiepilogoIva.h"
#include "rules/Sconti.h"

#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <vector>

namespace EsportazioneTeamSystem {

namespace {

const QString TitoloAvvisi = QStringLiteral("ExportFattureTS");

QString documentoDi(const DocumentoTS &d)
{
    return QString::number(d.numero) + QLatin1Char(' ') + d.serie;
}

// The 1-based position of the first blank, 0 when there is none.
int primoSpazio(const QString &t)
{
    return int(t.indexOf(QLatin1Char(' '))) + 1;
}

// Has the same fields and widths as a filled VAT slot in Record; the two must change together, or
// the fields after them shift.
void rigaIvaVuota(RecordFissoAnsi &r)
{
    r.importo(0, 2, 12).zeri(3).zeri(3).zeri(2).importo(0, 2, 11);
}

// Follows the layout of rigaPrimaNotaVuota, so a filled journal line takes the same room as an
// empty one. segno is the single letter, D or A, between account and amount.
void rigaPrimaNota(RecordFissoAnsi &r, const QString &conto, char segno, double importo)
{
    r.testo(conto, 7).letterale(QByteArray(1, segno)).importo(importo, 2, 12).spazi(18).zeri(6).zeri(4).importo(0, 3, 16);
}

} // namespace

// Fields are appended strictly left to right, so one that is skipped or widened moves everything
// after it; that is why a branch with nothing to say still pads its full width. Notices are left
// for the caller to show and do not stop the record. No value is returned only when there are too
// many revenue lines.
std::optional<QByteArray> Record(const DocumentoTS &d, const Impostazioni &imp, QStringList &avvisi)
{
    // The accessory charges take one of the eight revenue slots: seven accounts plus charges fit,
    // eight plus charges are refused.
    if (d.ricavi.size() > 8) {
        avvisi << QStringLiteral("Attenzione per il documento ") + documentoDi(d)
                      + QStringLiteral(" sono state riscontrate più di otto contropartite di ricavo, il documento non "
                                       "è stato esportato.");
        return std::nullopt;
    }
    RecordFissoAnsi r(7000);
    r.testo(imp.codiceDitta, 5).letterale("30").zeri(5);

    QString nome = d.ragioneSociale;
    int posizione = 0;
    if (d.personaFisica) {
        // posizione is the 1-based place of the blank that ends the surname. With both names at
        // hand it is the surname's length plus one, 8 for seven characters, which holds even when
        // the surname contains a blank. Otherwise the first blank of the business name is taken as
        // the divider, and 0 is written when there is none.
        if (imp.cognomeNomePersoneFisiche && !d.cognome.trimmed().isEmpty() && !d.nome.trimmed().isEmpty()) {
            nome = d.cognome.trimmed() + QLatin1Char(' ') + d.nome.trimmed();
            posizione = int(d.cognome.trimmed().size()) + 1;
        } else {
            posizione = primoSpazio(d.ragioneSociale);
        }
    }
    r.testo(nome, 32).testo(d.indirizzo, 30).numero(d.cap, 5).testo(d.localita, 25).testo(d.provincia, 2);
    // The tax numbers go to one of two places: area 0 fills this pair of 16 and 11, other areas
    // fill the later pair of 12 and 20, where the order is reversed. The unused pair is written as
    // blanks.
    if (d.area == 0)
        r.testo(d.codiceFiscale, 16).numero(d.partitaIva, 11);
    else
        r.spazi(16).spazi(11);
    r.letterale(d.personaFisica ? "S" : "N").numero(posizione, 2).zeri(4);
    if (d.area != 0)
        r.testo(d.partitaIva, 12).testo(d.codiceFiscale, 20);
    else
        r.spazi(12).spazi(20);
    r.spazi(1).zeri(8).spazi(25).spazi(2).spazi(4).testo(d.telefono, 20).spazi(4).testo(d.fax, 9);
    r.zeri(7).zeri(4).zeri(5).zeri(5).letterale("0");

    // EU customers take the INTRA reasons, unless marked as having no valid VAT number.
    const bool intra = d.area == 1 && !d.libero10.trimmed().startsWith(QLatin1Char('1'));
    const Coppia &causale = intra ? (d.notaCredito() ? imp.causaleNotaCreditoIntra : imp.causaleFatturaIntra)
                                  : (d.notaCredito() ? imp.causaleNotaCredito : imp.causaleFattura);
    r.testo(causale.first, 3).testo(causale.second, 15).spazi(18).spazi(34).spazi(34);
    r.zeri(8).data(d.data).zeri(8).numero(d.numero, 5);

    const QString serie = d.serie.trimmed();
    QString registro;
    // A document without a series skips both the search and the notice. The first matching pair
    // wins. registro is tested for null because it stays null when no pair matches.
    if (!serie.isEmpty()) {
        for (const Coppia &s : imp.sezionali)
            if (s.first.trimmed() == serie) {
                registro = s.second;
                break;
            }
        if (registro.isNull())
            avvisi << QStringLiteral("Attenzione per il documento ") + documentoDi(d)
                          + QStringLiteral(" è stato riscontrato l'utilizzo della serie '") + d.serie
                          + QStringLiteral("' per la quale non è stato indicato il corrispondente 'Sezionale IVA' "
                                           "(Registro IVA) su MULTI.");
    }
    r.numero(registro, 2).zeri(6).zeri(4).zeri(3).importo(0, 6, 13).zeri(8).importo(0, 3, 16).importo(0, 3, 16).zeri(6);

    // Eight slots are written whatever the number of groups, and only the first five can carry
    // one.
    for (int i = 0; i < 8; ++i) {
        if (i >= d.iva.size() || i >= 5) {
            rigaIvaVuota(r);
            continue;
        }
        const GruppoIva &g = d.iva.at(i);
        r.importo(g.imponibile, 2, 12);
        // These three columns hold the rate, or for a zero-rate group the exemption code
        // configured for it. The match is on text, so the configured code needs the three-digit
        // form that leggiIva gives: 015, not 15.
        if (g.aliquota != 0) {
            r.numero(g.aliquota, 3);
        } else {
            // The exemption of a zero-rate group is the one of its own first code.
            QString esenzione;
            for (const Coppia &e : imp.esenzioni)
                if (!e.first.trimmed().isEmpty() && e.first.trimmed() == g.codice) {
                    esenzione = e.second;
                    break;
                }
            if (esenzione.isNull())
                avvisi << QStringLiteral("Attenzione per il documento ") + documentoDi(d)
                              + QStringLiteral(" è stato riscontrato l'utilizzo del codice IVA '") + g.codice
                              + QStringLiteral("' con aliquota zero, per il quale non è stato indicato il "
                                               "corrispondente codice IVA esente su MULTI.");
            r.numero(esenzione, 3);
        }
        r.zeri(3).zeri(2).importo(g.iva, 2, 11);
    }
    r.importo(d.totaleDocumento, 2, 12);
    // The check at the top ensures that no revenue line is left over after the eighth slot.
    for (int i = 0; i < 8; ++i) {
        if (i < d.ricavi.size())
            r.testo(d.ricavi.at(i).first, 7).importo(d.ricavi.at(i).second, 2, 12);
        else
            r.zeri(7).importo(0, 2, 12);
    }
    // Drives both the collection reason here and the two journal lines below, so they are filled
    // together or left empty together.
    const bool acconto = d.acconto != 0;
    if (acconto)
        r.numero(imp.causaleIncasso.first, 3).testo(imp.causaleIncasso.second, 15);
    else
        r.zeri(3).spazi(15);
    r.spazi(34).spazi(34);
    // The record's unused slots and its closing fields are the same text in every record:
    // built once, the first two journal lines apart for the advance.
    static const QByteArray rigaPrimaNotaVuota
        = RecordFissoAnsi().zeri(7).spazi(1).importo(0, 2, 12).spazi(18).zeri(6).zeri(4).importo(0, 3, 16).valore();
    // Starts at 2 because the first two lines are written separately: 2 + 78 make the 80 journal
    // lines of the record. Ten blocks of one blank and 18 zeros follow.
    static const QByteArray righeVuote = [] {
        RecordFissoAnsi v;
        for (int i = 2; i < 80; ++i)
            v.letterale(rigaPrimaNotaVuota);
        for (int i = 0; i < 10; ++i)
            v.spazi(1).zeri(2 + 8 + 8);
        return v.valore();
    }();
    // Nothing in this tail depends on the document or the settings, which is what allows it to be
    // static. A field that has to vary must be taken out and written through r.
    static const QByteArray chiusura = [] {
        RecordFissoAnsi v;
        v.zeri(80 * 2);
        v.zeri(7).zeri(8);
        for (int i = 0; i < 6; ++i)
            v.importo(0, 2, 12);
        v.zeri(88 * 2);
        v.spazi(4).spazi(20).spazi(2);
        v.zeri(6 * 7);
        v.spazi(2).zeri(8).zeri(3).spazi(2).zeri(8).zeri(8).spazi(1).spazi(20).zeri(2).letterale("0");
        v.zeri(7).zeri(11).spazi(12).spazi(32).zeri(8).spazi(1).zeri(6).spazi(1).zeri(2).spazi(1);
        v.zeri(8 * 3);
        v.spazi(1).spazi(16).spazi(3).letterale("0").spazi(4).zeri(6).spazi(20);
        v.letterale("SS S").spazi(4);
        return v.valore();
    }();
    // The advance is a balanced pair: 100 on an invoice gives the cash account D 100 and the other
    // account A 100, and a credit note swaps the letters. Without an advance two empty lines keep
    // the count at 80.
    if (acconto) {
        rigaPrimaNota(r, imp.contoCassa, d.notaCredito() ? 'A' : 'D', d.acconto);
        rigaPrimaNota(r, QStringLiteral("9999999"), d.notaCredito() ? 'D' : 'A', d.acconto);
    } else {
        r.letterale(rigaPrimaNotaVuota).letterale(rigaPrimaNotaVuota);
    }
    r.letterale(righeVuote);
    r.numero(d.numero, 6).letterale("S0");
    r.letterale(chiusura);
    return r.valore();
}

namespace {

// The key of an invoice's rows: number and series as the ledger stores them.
using ChiaveFattura = std::pair<qint64, QString>;

// An invoice's rows summed by account, in the order each account is first met.
using SommeRicavi = QList<std::pair<QString, double>>;

// The revenue lines: the rows' net amounts by account, discounted as the header is, then the
// accessory charges.
void leggiRicavi(const SommeRicavi &somme,
                 DocumentoTS &d,
                 const Impostazioni &imp,
                 double sconto1,
                 double sconto2,
                 double sconto3,
                 double accessori)
{
    // Discounts of 10, 5 and 0 give 0.9 * 0.95 * 1 = 0.855. The factor applies to the row sums;
    // the accessory charges are added below undiscounted.
    const double sconti = (1 - sconto1 / 100) * (1 - sconto2 / 100) * (1 - sconto3 / 100);
    d.ricavi.clear();
    // Sums are tested in millionths, so the tiny remainder that rows cancelling each other can
    // leave in floating point counts as zero and takes no slot. Rows without an account go to the
    // standard revenue account.
    for (const auto &[conto, somma] : somme)
        if (std::llround(somma * 1e6) != 0)
            d.ricavi.append({conto.isEmpty() ? imp.ricaviStandard : conto, somma * sconti});
    // A document whose rows are absent or cancel out still gets one line, at zero.
    if (d.ricavi.isEmpty())
        d.ricavi.append({imp.ricaviStandard, 0});
    if (accessori != 0)
        d.ricavi.append({imp.ricaviAccessori, accessori});
}

// Every ledger row of the period's invoices in one statement, by invoice in row order, summed
// by account as it is read (an invoice keeps a few accounts, not its rows): the invoices'
// numbers select them, the series is matched per invoice as the header holds it.
std::optional<QHash<ChiaveFattura, SommeRicavi>> leggiSommeRicavi(DatabaseAzienda &db,
                                                                  const QString &condizioni,
                                                                  const QVariantList &valori)
{
    Query q(db);
    // condizioni is the header query's own filter, written for the alias f, so the subquery must
    // keep that alias and take the same values. The left join keeps rows whose VAT code has no
    // entry; their rate is then null.
    if (!q.esegui(QStringLiteral("SELECT m.\"Numero\", m.\"Serie\", m.\"IMPORTO\", m.\"Scorporo iva\", "
                                 "m.\"Contropartita\", i.\"Aliquota\" FROM \"Movimenti Magazzino\" m LEFT JOIN "
                                 "\"Codici Iva\" i ON m.\"Codice IVA\" = i.\"Codice IVA\" WHERE m.\"Tipo documento\" "
                                 "= 'F' AND m.\"Numero\" IN (SELECT f.\"Numero\" FROM \"Fatture\" f WHERE ")
                      + condizioni + QStringLiteral(") ORDER BY m.\"Numero\", m.\"Serie\", m.\"Numero Riga\""),
                  valori))
        return std::nullopt;
    QHash<ChiaveFattura, SommeRicavi> somme;
    // Points into the hash, so it holds only until the next insertion, and insertions happen just
    // where it is refreshed. As the rows of an invoice arrive together, the hash is searched once
    // per invoice and not once per row.
    SommeRicavi *ultime = nullptr;
    ChiaveFattura ultima;
    while (q.next()) {
        ChiaveFattura chiave{q.valore(0).toLongLong(), q.valore(1).toString()};
        if (!ultime || chiave != ultima) {
            ultime = &somme[chiave];
            ultima = std::move(chiave);
        }
        double importo = Valuta::daDb(q.valore(2)).toDouble();
        const QVariant scorporo = q.valore(3);
        // A flagged row has its VAT taken out of the amount: 122 at 22 per cent becomes 122 / 1.22
        // = 100. Without a rate the divisor is 1 and the amount stays as it is.
        if (!scorporo.isNull() && scorporo.toLongLong() != 0)
            importo /= 1 + (q.valore(5).isNull() ? 0.0 : q.valore(5).toDouble()) / 100;
        QString conto = q.valore(4).toString().trimmed();
        auto it = std::find_if(ultime->begin(), ultime->end(), [&](const auto &s) { return s.first == conto; });
        if (it == ultime->end())
            ultime->append({std::move(conto), importo});
        else
            it->second += importo;
    }
    return somme;
}

// Each record goes to the file (under its temporary name) as soon as it is built, a few of
// them a write: the records are never all held in memory, and the block, small enough to stay
// in the heap and in the cache, is the same memory all along.
class Scrittura
{
public:
    explicit Scrittura(QSaveFile &f)
        : m_f(f)
    {
        // The limit is tested after the append, so the block can pass 64 KiB by part of a record
        // before it is written out; the extra room is for that.
        m_blocco.reserve(Blocco + 8 * 1024);
    }
    // True while the block is still filling, otherwise the result of the write. The last, partly
    // filled block does not go out by itself: the caller must finish with svuota() or lose it.
    bool aggiungi(const QByteArray &record)
    {
        m_blocco += record;
        m_blocco += "\r\n";
        return m_blocco.size() < Blocco || svuota();
    }
    bool svuota()
    {
        // A short write counts as a failure. The block is emptied either way, so after false the
        // file has to be given up, not tried again.
        const bool scritto = m_f.write(m_blocco) == m_blocco.size();
        m_blocco.resize(0); // the room stays for the next block
        return scritto;
    }

private:
    static constexpr qsizetype Blocco = 64 * 1024;
    QSaveFile &m_f;
    QByteArray m_blocco;
};

// Marks the exported documents a block at a time, each while still unmarked (or with
// `rielabora`); gives the keys of the documents this run marked.
std::optional<QSet<ChiaveFattura>> marca(DatabaseAzienda &db,
                                         const QList<const DocumentoTS *> &documenti,
                                         bool rielabora)
{
    // Two parameters go with each document, so a full block binds 400 values; 450 documents are
    // sent as 200, 200 and 50.
    constexpr qsizetype Blocco = 200;
    QSet<ChiaveFattura> marcati;
    for (qsizetype i = 0; i < documenti.size(); i += Blocco) {
        QStringList condizioni;
        QVariantList valori;
        for (const DocumentoTS *d : documenti.mid(i, Blocco)) {
            condizioni << QStringLiteral("(\"Numero\" = ? AND \"Serie\" = ?)");
            valori << d->numero << d->serie;
        }
        Query q(db);
        // The ORs need their own parentheses, or the test on Elaborata would bind to the last pair
        // alone. RETURNING lists the rows this statement really updated, so a document already
        // marked elsewhere is simply missing from the result, with no error.
        if (!q.esegui(QStringLiteral("UPDATE \"Fatture\" SET \"Elaborata\" = 1 WHERE (")
                          + condizioni.join(QStringLiteral(" OR ")) + QLatin1Char(')')
                          + (rielabora ? QString() : QStringLiteral(" AND \"Elaborata\" = 0"))
                          + QStringLiteral(" RETURNING \"Numero\", \"Serie\""),
                      valori))
            return std::nullopt;
        while (q.next())
            marcati.insert({q.valore(0).toLongLong(), q.valore(1).toString()});
    }
    return marcati;
}

// The company's VAT codes of collection expenses and stamp duty with their rates, read once and
// checked: a failed read is no empty code.
struct IvaAzienda
{
    QString incasso, art15;
    double aliquotaIncasso = 0, aliquotaArt15 = 0;
};

std::optional<IvaAzienda> leggiIvaAzienda(DatabaseAzienda &db)
{
    IvaAzienda i;
    // The lookups hand back a plain value, so a failure shows only in the database's last error,
    // which is asked after each of them.
    const auto letto = [&db] { return db.ultimoErrore().numero == ErroreDb::Nessuno; };
    i.incasso = GetCodiceIvaSpeseIncasso(db).toString().trimmed();
    if (!letto())
        return std::nullopt;
    i.art15 = GetCodiceIvaArt15(db).toString().trimmed();
    if (!letto())
        return std::nullopt;
    // Having no code configured is a valid state: the rate is not looked up and 0 is used.
    i.aliquotaIncasso = i.incasso.isEmpty() ? 0 : AliquotaIva(db, i.incasso);
    if (!letto())
        return std::nullopt;
    i.aliquotaArt15 = i.art15.isEmpty() ? 0 : AliquotaIva(db, i.art15);
    if (!letto())
        return std::nullopt;
    return i;
}

// The VAT groups: the invoice's summary completed, slots whose codes share their last two digits
// together (022 with 822 and 922); a code ending in 00 groups under itself.
bool leggiIva(const IvaAzienda &azienda, DocumentoTS &d, const QString &tabella, const SpeseDocumento &spese)
{
    RiepilogoIva r{};
    const TabellaIva t = TabellaIvaDaTesto(tabella);
    // A slot with code 0 is unused and keeps its default state. The table holds codes as numbers,
    // padded here to three digits: 22 becomes 022.
    for (int i = 0; i < 5; ++i) {
        if (t.at(i).codice == 0)
            continue;
        r[i].codice = QString::number(qint64(t.at(i).codice)).rightJustified(3, QLatin1Char('0'));
        r[i].imponibile = t.at(i).imponibile;
        r[i].aliquota = t.at(i).aliquota;
    }
    // Has to run before the grouping, which sums imponibile3, spese and iva: the loop above does
    // not set them.
    if (!CalcolaTotaliDocumento(r, spese, azienda.incasso, azienda.aliquotaIncasso, azienda.art15, azienda.aliquotaArt15))
        return false;
    QList<std::pair<QString, GruppoIva>> gruppi;
    for (const SlotIva &s : r) {
        if (s.libero())
            continue;
        // Leading zeros go first, then the last two digits are read as a number: 5 and 105 both
        // give 5, while 100 ends in 00 and stays 100.
        const QString senzaZeri = QString::number(s.codice.toLongLong());
        const QString chiave = senzaZeri.endsWith(QStringLiteral("00")) ? senzaZeri
                                                                        : QString::number(senzaZeri.right(2).toInt());
        auto it = std::find_if(gruppi.begin(), gruppi.end(), [&](const auto &g) { return g.first == chiave; });
        if (it == gruppi.end()) {
            // The first slot of a group lends it code and rate, later ones only add amounts: 022
            // with 100 and 822 with 50 make one group 022 with 150. The iterator is taken again
            // because append may move the list's storage.
            gruppi.append({chiave, GruppoIva{s.codice.rightJustified(3, QLatin1Char('0')), s.aliquota, 0, 0}});
            it = gruppi.end() - 1;
        }
        it->second.imponibile += s.imponibile3 + s.spese;
        it->second.iva += s.iva;
    }
    d.iva.clear();
    for (const auto &g : std::as_const(gruppi))
        d.iva.append(g.second);
    return true;
}

} // namespace

// QSaveFile replaces its target only on commit(), so an exit before the last step leaves an
// earlier file of that name as it was. Finding nothing to export, or finding that everything was
// marked by others meanwhile, ends the run early without setting errore.
Esito Esporta(
    DatabaseAzienda &db, const QString &file, const QDate &da, const QDate &a, bool rielabora, const Impostazioni &imp)
{
    Esito e;
    Query q(db);
    QString sql = QStringLiteral(
        "SELECT f.\"Ragione Sociale\", f.\"Indirizzo\", f.\"Cap\", f.\"Località\", f.\"Provincia\", f.\"Codice "
        "Fiscale\", f.\"Partita Iva\", c.\"Persona Fisica\", n.\"Area Nazione\", c.\"Telefono\", c.\"Fax\", "
        "c.\"Cognome\", c.\"Nome\", f.\"Tipo documento\", f.\"data\", f.\"Numero\", f.\"Serie\", f.\"Codice Valuta\", "
        "f.\"Sconto (cliente)%\", f.\"Sconto2 (cliente)%\", f.\"Sconto Pagamento %\", f.\"TabellaIVA\", f.\"Spese di "
        "trasporto\", f.\"Spese di incasso\", f.\"Spese accessorie\", f.\"Spese varie\", f.\"Totale Righe\", "
        "f.\"Bolli\", f.\"Totale Documento\", f.\"acconto\", c.\"Libero10\" FROM \"Fatture\" f LEFT JOIN "
        "\"Anagrafica Clienti\" c ON c.\"Codice Cliente\" = f.\"Codice Cliente\" LEFT JOIN \"Nazioni\" n ON "
        "n.\"Codice Nazione\" = c.\"Codice Nazione\" WHERE ");
    // Shared with leggiSommeRicavi, so it may name no alias but f. The end date is the next
    // midnight, excluded: up to 31 January means before 1 February 00:00. rielabora lifts the
    // filter on documents already exported.
    const QString condizioni = QStringLiteral("f.\"data\" >= ? AND f.\"data\" < ?")
                               + (rielabora ? QString() : QStringLiteral(" AND f.\"Elaborata\" = 0"));
    const QVariantList valori{QDateTime(da, QTime(0, 0)), QDateTime(a.addDays(1), QTime(0, 0))};
    sql += condizioni + QStringLiteral(" ORDER BY f.\"data\", f.\"Serie\", f.\"Numero\"");
    if (!q.esegui(sql, valori)) {
        e.errore = true;
        return e;
    }
    // Keeps what Record needs, in d, beside the charges, discounts and VAT table that are only
    // input to the calculations.
    struct Letto
    {
        DocumentoTS d;
        SpeseDocumento spese;
        QString tabella;
    };
    // esportati later points at documents inside this vector, so it must not grow or be reordered
    // once the reading loop has ended.
    std::vector<Letto> letti;
    // By position, in the order of the SELECT above.
    const auto testo = [&q](int c) { return q.valore(c).toString(); };
    const auto numero = [&q](int c) {
        const QVariant v = q.valore(c);
        return v.isNull() ? 0.0 : v.toDouble();
    };
    while (q.next()) {
        Letto l;
        DocumentoTS &d = l.d;
        d.ragioneSociale = testo(0);
        d.indirizzo = testo(1);
        d.cap = testo(2).trimmed();
        d.localita = testo(3);
        d.provincia = testo(4);
        d.codiceFiscale = testo(5);
        d.partitaIva = testo(6).trimmed();
        // Customer and country come through left joins: where either is missing the columns are
        // null, and the document goes on as no natural person, or as area 0.
        d.personaFisica = !q.valore(7).isNull() && q.valore(7).toLongLong() != 0;
        d.area = q.valore(8).isNull() ? 0 : int(q.valore(8).toLongLong());
        d.telefono = testo(9);
        d.fax = testo(10);
        d.cognome = testo(11);
        d.nome = testo(12);
        d.tipoDocumento = testo(13);
        d.data = DialettoSql::giornoDaDb(q.valore(14));
        d.numero = q.valore(15).isNull() ? 0 : q.valore(15).toLongLong();
        d.serie = testo(16);
        d.codiceValuta = testo(17).trimmed();
        d.totaleDocumento = numero(28);
        d.acconto = numero(29);
        d.libero10 = testo(30);
        l.spese.sconto1 = numero(18);
        l.spese.sconto2 = numero(19);
        l.spese.sconto3 = numero(20);
        l.spese.speseIncasso = numero(23);
        l.spese.speseTrasporto = numero(22);
        // Two columns, accessory and other charges, are carried as one amount from here on.
        l.spese.altreSpese = numero(24) + numero(25);
        l.spese.totaleRighe = Valuta::daDb(q.valore(26)).toDouble();
        l.spese.bolli = numero(27);
        l.tabella = testo(21);
        letti.push_back(std::move(l));
    }
    q.qt().finish();
    const auto ivaAzienda = leggiIvaAzienda(db);
    if (!ivaAzienda) {
        e.errore = true;
        return e;
    }

    // An empty period ends before the output file is opened. The company VAT codes have been read
    // by then, so a failure there is reported even when there are no documents.
    if (letti.empty())
        return e;
    const auto sommeRicavi = leggiSommeRicavi(db, condizioni, valori);
    if (!sommeRicavi) {
        e.errore = true;
        return e;
    }
    // Written aside under a temporary name, readable by its owner as the company files: the
    // accountant's file holds customers' tax data.
    QSaveFile f(file);
    // Permissions are set while the temporary file is still empty, before customer data reaches
    // it.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(CopieDatabase::permessiFileAzienda(file))) {
        e.errore = true;
        return e;
    }
    Scrittura scrittura(f);
    QList<const DocumentoTS *> esportati;
    for (Letto &l : letti) {
        DocumentoTS &d = l.d;
        QStringList avvisiDocumento;
        // This is only a notice: the document is still exported, with its amounts as they stand.
        if (!d.codiceValuta.isEmpty())
            avvisiDocumento << QStringLiteral("Attenzione per il documento ") + documentoDi(d)
                                   + QStringLiteral(
                                       " è stato riscontrato il campo 'codice valuta' valorizzato, per una "
                                       "corretta esportazione dei dati il campo 'codice valuta' deve essere "
                                       "vuoto (la procedura è progettata per esportare i dati nella valuta "
                                       "di conto)");
        // The four charges reach the revenue lines as one sum on one account, while leggiIva gets
        // them separately through l.spese.
        const double accessori = l.spese.bolli + l.spese.altreSpese + l.spese.speseTrasporto + l.spese.speseIncasso;
        leggiRicavi(sommeRicavi->value({d.numero, d.serie.trimmed()}),
                    d,
                    imp,
                    l.spese.sconto1,
                    l.spese.sconto2,
                    l.spese.sconto3,
                    accessori);
        if (!leggiIva(*ivaAzienda, d, l.tabella, l.spese)) {
            e.errore = true;
            return e;
        }
        const auto record = Record(d, imp, avvisiDocumento);
        // Shown before a refused document is skipped, since the reason for the refusal is in this
        // list.
        for (const QString &t : std::as_const(avvisiDocumento)) {
            avvisi().beep();
            avvisi().messaggio(t, TitoloAvvisi, Avvisi::Icona::Avviso);
        }
        if (!record)
            continue;
        if (!scrittura.aggiungi(*record)) {
            e.errore = true;
            return e;
        }
        esportati << &d;
    }
    if (esportati.isEmpty())
        return e;
    // Sends out the partly filled last block, so a write error here still comes before any mark is
    // set.
    if (!scrittura.svuota()) {
        e.errore = true;
        return e;
    }

    // Marked and written together: a document another workstation marked meanwhile is left to it.
    TransazioneAzienda tr(db);
    if (!tr.valida()) {
        e.errore = true;
        return e;
    }
    const auto marcati = marca(db, esportati, rielabora);
    if (!marcati) {
        e.errore = true;
        return e;
    }
    // A document another workstation marked meanwhile leaves its record out: the file is
    // written again with the others' records.
    QList<const DocumentoTS *> scritti;
    // Keys are compared with the series as read from the header, untrimmed, which is the form
    // marca gets back from the same table.
    for (const DocumentoTS *d : std::as_const(esportati))
        if (marcati->contains({d->numero, d->serie}))
            scritti << d;
    if (scritti.isEmpty())
        return e;
    // Stays empty when every exported document was marked, and f is then the final file. Otherwise
    // f is not committed and its temporary copy is discarded.
    std::optional<QSaveFile> altro;
    if (scritti.size() < esportati.size()) {
        altro.emplace(file);
        if (!altro->open(QIODevice::WriteOnly) || !altro->setPermissions(CopieDatabase::permessiFileAzienda(file))) {
            e.errore = true;
            return e;
        }
        Scrittura riscrittura(*altro);
        for (const DocumentoTS *d : std::as_const(scritti)) {
            // Takes the notices of the second build and drops them, as they were shown the first
            // time.
            QStringList giaDetti;
            if (!riscrittura.aggiungi(Record(*d, imp, giaDetti).value_or(QByteArray()))) {
                e.errore = true;
                return e;
            }
        }
        if (!riscrittura.svuota()) {
            e.errore = true;
            return e;
        }
    }
    // The file is put in place only once its marks are committed; until then a failure drops it.
    QSaveFile &uscita = altro ? *altro : f;
    // flush pushes the buffered bytes out first, so a full disk can show before the marks are
    // final. The tests run left to right and the first failure skips the rest.
    if (!uscita.flush() || !tr.commit() || !uscita.commit()) {
        e.errore = true;
        return e;
    }
    // Counts the documents in the final file, not those read or first built.
    e.documenti = int(scritti.size());
    return e;
}

namespace {

// Joined with a name from voci it forms the key a setting is stored under; if either changes,
// values saved earlier are no longer found.
const QString Prefisso = QStringLiteral("Export fatture TS: ");

// Each setting: its name and the text it holds.
QList<std::pair<QString, QString *>> voci(Impostazioni &imp, QString &nomeFile, QString &pf)
{
    // The pointers lead into the caller's objects, so the list is good only while those live.
    // Loading and saving both go through it, so a setting added here is covered by both under the
    // same name.
    QList<std::pair<QString, QString *>> v{
        {QStringLiteral("codice ditta MULTI"), &imp.codiceDitta},
        {QStringLiteral("cognome nome PF"), &pf},
        {QStringLiteral("causale incasso"), &imp.causaleIncasso.first},
        {QStringLiteral("des causale incasso"), &imp.causaleIncasso.second},
        {QStringLiteral("causale fattura"), &imp.causaleFattura.first},
        {QStringLiteral("des causale fattura"), &imp.causaleFattura.second},
        {QStringLiteral("causale nota credito"), &imp.causaleNotaCredito.first},
        {QStringLiteral("des causale nota credito"), &imp.causaleNotaCredito.second},
        {QStringLiteral("causale fattura INTRA"), &imp.causaleFatturaIntra.first},
        {QStringLiteral("des causale fattura INTRA"), &imp.causaleFatturaIntra.second},
        {QStringLiteral("causale nota credito INTRA"), &imp.causaleNotaCreditoIntra.first},
        {QStringLiteral("des causale nota credito INTRA"), &imp.causaleNotaCreditoIntra.second},
        {QStringLiteral("conto cassa"), &imp.contoCassa},
        {QStringLiteral("ricavi standard"), &imp.ricaviStandard},
        {QStringLiteral("ricavi accessori"), &imp.ricaviAccessori},
        {QStringLiteral("nomefile"), &nomeFile},
    };
    // Stored names count from 1 and the arrays from 0: "cod IVA esente 1" is esenzioni[0]. The
    // loop limits must not exceed the arrays' sizes.
    for (int i = 0; i < 8; ++i) {
        v.append({QStringLiteral("cod IVA esente ") + QString::number(i + 1), &imp.esenzioni[i].first});
        v.append({QStringLiteral("cod IVA esente MULTI ") + QString::number(i + 1), &imp.esenzioni[i].second});
    }
    for (int i = 0; i < 5; ++i) {
        v.append({QStringLiteral("serie interna ") + QString::number(i + 1), &imp.sezionali[i].first});
        v.append({QStringLiteral("sezionale MULTI ") + QString::number(i + 1), &imp.sezionali[i].second});
    }
    return v;
}

} // namespace

// nomeFile is an output, filled from the same table as the settings. The option on natural
// persons' names is stored as text and passes through pf: its default is 0, and only 1 turns it
// on.
Impostazioni LeggiImpostazioni(DatabaseAzienda &db, QString &nomeFile)
{
    Impostazioni imp;
    QString pf;
    for (auto &[nome, valore] : voci(imp, nomeFile, pf))
        *valore = LeggiRiferimento(db,
                                   Prefisso + nome,
                                   nome == QLatin1String("cognome nome PF") ? QStringLiteral("0") : QString());
    imp.cognomeNomePersoneFisiche = pf.trimmed() == QLatin1String("1");
    return imp;
}

// voci wants pointers to modifiable text, hence the copies of the const arguments. The settings
// are saved in one transaction, and the first failed write returns without reaching the commit.
bool ScriviImpostazioni(DatabaseAzienda &db, const Impostazioni &imp, const QString &nomeFile)
{
    Impostazioni copia = imp;
    QString file = nomeFile;
    QString pf = imp.cognomeNomePersoneFisiche ? QStringLiteral("1") : QStringLiteral("0");
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    for (const auto &[nome, valore] : voci(copia, file, pf))
        if (!ScriviRiferimento(db, Prefisso + nome, *valore))
            return false;
    return tr.commit();
}

} // namespace EsportazioneTeamSystem
