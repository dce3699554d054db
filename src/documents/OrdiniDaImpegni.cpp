/*
 * Turns customers' open commitments into orders to suppliers, through a work table where
 * ClientName keeps each workstation's rows apart. PreparaGenerazioneDocumenti has to run first: it
 * replaces the workstation's rows in one transaction. GetNumeroDocGenerabili and
 * TestateOrdiniDaGenerare then read from them how many orders will come out and with which
 * headers. CaricaDaGenerazioneDocumenti handles one supplier at a time, filling the order with
 * reference rows, then with goods merged by item and their notes beside them, and hands back the
 * source rows. An empty supplier code stands for items without a primary supplier all along this
 * path.
 */
#include "documents/OrdiniDaImpegni.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercheCliFor.h"
#include "documents/DocumentoVendita.h"
#include "documents/FattureDaDdt.h"
#include "documents/RigheDocumento.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/SerieDocumenti.h"
#include "rules/Sconti.h"

#include <QHash>

namespace ordini_da_impegni {

// The name already carries its quotes, so it goes into the SQL as it is.
const QString TabellaGenerazione = QStringLiteral("\"Generazione documenti\"");
// The supplier's rows of the workstation; "" stands for the items without a primary supplier.
const QString RigheFornitore = QStringLiteral("\"ClientName\" = ? AND COALESCE(\"CodCliFor\", '') = ?");

// Codes are compared as text, so they are padded to six places: "42" becomes "000042" and sorts as
// its number would. Blank text gives the fallback, and a code longer than six characters is kept
// whole.
QString codice(const QString &testo, const QString &vuoto)
{
    const QString t = testo.trimmed();
    return t.isEmpty() ? vuoto : t.rightJustified(6, QLatin1Char('0'));
}

// The fallback serves blank text alone; text that is not a number gives 0 from toLongLong().
qint64 limite(const QString &testo, qint64 vuoto)
{
    const QString t = testo.trimmed();
    return t.isEmpty() ? vuoto : t.toLongLong();
}

// An invalid date becomes a Null of date type, so the column stays empty.
QVariant data(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace ordini_da_impegni

bool PreparaGenerazioneDocumenti(DatabaseAzienda &db, const SelezioneOrdiniDaImpegni &s, const QString &postazione)
{
    using namespace ordini_da_impegni;
    // Clearing and refilling share one transaction, and commit is reached only after every insert
    // has succeeded.
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("DELETE FROM %1 WHERE \"ClientName\" = ?").arg(TabellaGenerazione), {postazione}))
            return false;
    }
    // The LEFT JOINs keep rows whose item is not on file or has no primary supplier; their
    // supplier columns come back Null. A Null row state is treated as an empty one, which would
    // otherwise fail the IN test.
    QString sql = QStringLiteral(
        "SELECT m.\"Codice Articolo\", m.\"Descrizione Articolo\", m.\"Descrizione Articolo 2\", m.\"Unita Misura\", "
        "m.\"Quantità\", m.\"Quantità Evasa\", f.\"Codice Cliente\" AS \"Fornitore\", f.\"Ragione Sociale\" AS "
        "\"RagioneFornitore\", m.\"Numero Movimento\", m.\"Numero Riga\", m.\"Numero\", m.\"Serie\", m.\"Data "
        "Documento\", m.\"Tipo documento\", m.\"Causale Magazzino\", m.\"Stato rigo ordine\" FROM (\"Movimenti "
        "Magazzino\" m LEFT JOIN \"Anagrafica Articoli\" a ON m.\"Codice Articolo\" = a.\"Codice Articolo\") LEFT "
        "JOIN \"Anagrafica Fornitori\" f ON a.\"Codice Fornitore 1\" = f.\"Codice Cliente\" WHERE m.\"Tipo "
        "documento\" = 'I' AND m.\"Numero\" BETWEEN ? AND ? AND m.\"Codice Cliente\" BETWEEN ? AND ? AND "
        "COALESCE(m.\"Stato rigo ordine\", '') IN ('', ' ', 'C')");
    // Blank limits open the range: numbers 1 to 999999 and customer codes 000001 to 999999.
    QVariantList valori{double(limite(s.daNumero, 1)),
                        double(limite(s.aNumero, 999999)),
                        codice(s.daCliente, QStringLiteral("000001")),
                        codice(s.aCliente, QStringLiteral("999999"))};
    // Each optional filter appends its clause and its value together, which keeps the values in
    // the order of the placeholders.
    if (!s.serie.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + CondizioneSerie(QStringLiteral("m.\"Serie\""), s.serie.trimmed());
        valori << s.serie.trimmed();
    }
    if (!s.causale.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND m.\"Causale Magazzino\" = ?");
        valori << s.causale.trimmed();
    }
    // The pass over descriptive rows below depends on this order: rows of one commitment must be
    // adjacent and in their own sequence.
    sql += QStringLiteral(" ORDER BY m.\"Numero Movimento\", m.\"Numero Riga\"");
    // Missing limits become very distant dates, so a single comparison serves open and closed
    // ranges.
    const QDate daData = s.daData.isValid() ? s.daData : QDate(1900, 1, 1);
    const QDate aData = s.aData.isValid() ? s.aData : QDate(3000, 12, 31);
    QList<QVariantList> righe;
    {
        Query q(db);
        if (!q.esegui(sql, valori))
            return false;
        while (q.next()) {
            // A row without a valid document date is left out even when no date limits were
            // chosen.
            const QDate d = q.data(QStringLiteral("Data Documento")).date();
            // Dates compared as dates: a stored time of day never drops the last day.
            if (!d.isValid() || d < daData || d > aData)
                continue;
            const QVariant fornitore = q.valore(QStringLiteral("Fornitore"));
            // The values follow the column order of the insert further down, position by position.
            // Quantity and residue are both stored: 10 committed with 4 fulfilled gives 10 and 6.
            righe << QVariantList{q.testo(QStringLiteral("Codice Articolo")),
                                  q.testo(QStringLiteral("Descrizione Articolo")),
                                  q.testo(QStringLiteral("Descrizione Articolo 2")),
                                  q.testo(QStringLiteral("Unita Misura")),
                                  q.numero(QStringLiteral("Quantità")),
                                  q.numero(QStringLiteral("Quantità")) - q.numero(QStringLiteral("Quantità Evasa")),
                                  fornitore.isNull() ? QVariant(QMetaType(QMetaType::QString))
                                                     : QVariant(fornitore.toString().trimmed()),
                                  q.valore(QStringLiteral("RagioneFornitore")),
                                  double(s.numero),
                                  s.serieOrdini.trimmed(),
                                  data(s.dataOrdini),
                                  s.causaleOrdini.trimmed(),
                                  data(s.dataEvasione),
                                  s.fornitoreStandard.trimmed(),
                                  q.intero(QStringLiteral("Numero Movimento")),
                                  q.intero(QStringLiteral("Numero Riga")),
                                  q.numero(QStringLiteral("Numero")),
                                  q.testo(QStringLiteral("Serie")).trimmed(),
                                  data(d),
                                  q.testo(QStringLiteral("Tipo documento")),
                                  q.testo(QStringLiteral("Causale Magazzino")),
                                  q.testo(QStringLiteral("Stato rigo ordine")),
                                  postazione,
                                  double(s.finestra)};
        }
    }
    // A descriptive row goes to the order of the goods it describes: the goods row before it in
    // its commitment, or the first one after it when it leads; a commitment with no goods left
    // gives no row at all, so no supplier receives a customer's notes alone.
    {
        // Positions in the lists built above; adding or moving a value there means changing these
        // too.
        constexpr int Articolo = 0, Fornitore = 6, Ragione = 7, Movimento = 14;
        const auto descrittiva = [](const QVariantList &r) {
            return r.at(Articolo).toString().trimmed().compare(QLatin1String("-D"), Qt::CaseInsensitive) == 0;
        };
        QList<QVariantList> tenute;
        // The kept rows go to a second list, so the searches for a neighbour always run over the
        // complete original sequence and its indexes.
        for (qsizetype i = 0; i < righe.size(); ++i) {
            QVariantList r = righe.at(i);
            if (descrittiva(r)) {
                const QVariant movimento = r.at(Movimento);
                qsizetype merce = -1;
                // Looking back comes first, and the forward loop runs only while nothing has been
                // found; both stop where the movement number changes. In a commitment made of
                // note, A, note, B, the first note finds A ahead of it and the second finds A
                // behind it.
                for (qsizetype k = i - 1; k >= 0 && righe.at(k).at(Movimento) == movimento && merce < 0; --k)
                    if (!descrittiva(righe.at(k)))
                        merce = k;
                for (qsizetype k = i + 1; k < righe.size() && righe.at(k).at(Movimento) == movimento && merce < 0; ++k)
                    if (!descrittiva(righe.at(k)))
                        merce = k;
                if (merce < 0)
                    continue;
                // Only the supplier's code and name are taken from the goods; the note keeps its
                // own text and source row.
                r[Fornitore] = righe.at(merce).at(Fornitore);
                r[Ragione] = righe.at(merce).at(Ragione);
            }
            tenute << r;
        }
        righe = tenute;
    }
    // With nothing selected no insert runs, and the commit simply leaves the workstation without
    // rows; the result is still true.
    for (const QVariantList &r : std::as_const(righe)) {
        Query q(db);
        if (!q.esegui(QStringLiteral("INSERT INTO %1 (\"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione "
                                     "Articolo 2\", \"Unita Misura\", \"Quantità\", \"Residuo\", \"CodCliFor\", "
                                     "\"RagCliFor\", \"NumPrimoDocGen\", \"SerPrimoDocGen\", \"DataDocGen\", "
                                     "\"CausDocGen\", \"DataEvasDocGen\", \"CliForStandard\", \"NumMovPart\", "
                                     "\"RigaMovPart\", \"NumDocPart\", \"SerDocPart\", \"DataDocPart\", "
                                     "\"TipoDocPart\", \"CauPart\", \"StatoRigaPart\", \"ClientName\", \"HWnd\") "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                          .arg(TabellaGenerazione),
                      r))
            return false;
    }
    return tr.commit();
}

std::optional<int> GetNumeroDocGenerabili(DatabaseAzienda &db, const QString &postazione)
{
    Query q(db);
    // COUNT(DISTINCT) skips Nulls, so without COALESCE the order for items with no supplier would
    // not be counted. Rows for two suppliers and some with none give 3.
    if (!q.esegui(QStringLiteral("SELECT COUNT(DISTINCT COALESCE(\"CodCliFor\", '')) FROM \"Generazione documenti\" "
                                 "WHERE \"ClientName\" = ?"),
                  {postazione})
        || !q.next())
        return std::nullopt;
    return int(q.valore(0).toLongLong());
}

std::optional<QList<TestataOrdineDaGenerare>> TestateOrdiniDaGenerare(DatabaseAzienda &db, const QString &postazione)
{
    Query q(db);
    // After one preparation the columns other than the supplier are equal on all the workstation's
    // rows, so the grouping yields one header per supplier. Each header thus carries the same
    // first number, not one of its own. The empty supplier sorts first.
    if (!q.esegui(QStringLiteral("SELECT COALESCE(\"CodCliFor\", '') AS \"Fornitore\", \"NumPrimoDocGen\", "
                                 "\"SerPrimoDocGen\", \"DataDocGen\", \"CausDocGen\", \"DataEvasDocGen\", "
                                 "\"CliForStandard\" FROM \"Generazione documenti\" WHERE \"ClientName\" = ? GROUP BY "
                                 "COALESCE(\"CodCliFor\", ''), \"NumPrimoDocGen\", \"SerPrimoDocGen\", \"DataDocGen\", "
                                 "\"CausDocGen\", \"DataEvasDocGen\", \"CliForStandard\" ORDER BY 1"),
                  {postazione}))
        return std::nullopt;
    QList<TestataOrdineDaGenerare> testate;
    while (q.next())
        testate.append({q.testo(QStringLiteral("Fornitore")).trimmed(),
                        qint64(q.numero(QStringLiteral("NumPrimoDocGen"))),
                        q.testo(QStringLiteral("SerPrimoDocGen")).trimmed(),
                        q.data(QStringLiteral("DataDocGen")).date(),
                        q.testo(QStringLiteral("CausDocGen")).trimmed(),
                        q.data(QStringLiteral("DataEvasDocGen")).date(),
                        q.testo(QStringLiteral("CliForStandard")).trimmed()});
    return testate;
}

EsitoCaricamentoOrdine CaricaDaGenerazioneDocumenti(DatabaseAzienda &db,
                                                    DocumentoVendita &ordine,
                                                    const QString &fornitore,
                                                    const QString &fornitoreStandard,
                                                    const QString &postazione,
                                                    QList<RigaSorgente> &righe)
{
    using namespace ordini_da_impegni;
    TestataDocumento &t = ordine.testata();
    // Set early because the price and discount lookups further down read the kind from this
    // header.
    t.tipoCliFor = QStringLiteral("F");
    const QString codiceFornitore = fornitore.trimmed().isEmpty() ? fornitoreStandard.trimmed() : fornitore.trimmed();
    // A supplier not on file leaves the header without its data: the mandatory check decides.
    if (EsisteCliFor(db, codiceFornitore, QStringLiteral("F")))
        (void) ordine.applicaControparte(codiceFornitore);
    else
        t.controparte = codiceFornitore;
    // Rows are sought by the code as passed, not by the standard supplier that may have replaced
    // it in the header: the work table holds no code for those items, and the condition matches
    // them as ''.
    const QVariantList chiave{postazione, fornitore.trimmed()};

    struct Riferimento
    {
        qint64 numero;
        QString serie;
        QDate data;
    };
    QList<Riferimento> riferimenti;
    {
        Query q(db);
        // The grouping gives one reference per commitment, however many of its rows go to this
        // supplier.
        if (!q.esegui(QStringLiteral("SELECT \"NumDocPart\", \"SerDocPart\", \"DataDocPart\" FROM %1 WHERE %2 GROUP BY "
                                     "\"NumDocPart\", \"SerDocPart\", \"DataDocPart\" ORDER BY \"NumDocPart\", "
                                     "\"SerDocPart\", \"DataDocPart\"")
                          .arg(TabellaGenerazione, RigheFornitore),
                      chiave))
            return EsitoCaricamentoOrdine::Errore;
        while (q.next())
            riferimenti.append({qint64(q.numero(QStringLiteral("NumDocPart"))),
                                q.testo(QStringLiteral("SerDocPart")).trimmed(),
                                q.data(QStringLiteral("DataDocPart")).date()});
    }
    if (riferimenti.isEmpty())
        return EsitoCaricamentoOrdine::NessunaRiga;
    for (const Riferimento &r : std::as_const(riferimenti)) {
        // The text is divided with a width of 30 to fit the two description fields. value() gives
        // an empty string when there is no second part, and parts after the second are not used.
        const QStringList testo = DividiInRighe(QStringLiteral("Rif.Int. ") + QString::number(r.numero)
                                                    + FormattaSerieConBarra(r.serie) + QStringLiteral(" del ")
                                                    + r.data.toString(QStringLiteral("dd/MM/yyyy")),
                                                30);
        RigaDocumento d;
        d.articolo = QStringLiteral("-D");
        d.descrizione = testo.value(0).trimmed();
        d.descrizione2 = testo.value(1).trimmed();
        d.moltiplicatore = 0;
        // A refusal ends the load at once, and the reference rows accepted before it remain in the
        // order.
        if (!ordine.inserisciRiga(d, -1, true))
            return EsitoCaricamentoOrdine::RigaRifiutata;
    }

    // One row per item, descriptions, unit and fulfilment date, in item order: summed here, where
    // texts compare as the program compares them on either engine. Each descriptive row stays
    // beside the goods row it describes: after it, or before it when it leads its commitment.
    struct Gruppo
    {
        // Holds the first goods row of the group; later equal rows add only their quantity to it.
        RigaDocumento merce;
        QList<RigaDocumento> prima, dopo;
    };
    QList<Gruppo> gruppi;
    // Shared by the two passes below, which must therefore both select the columns listed in
    // colonne.
    const auto leggiRiga = [](const Query &q) {
        RigaDocumento r;
        r.articolo = q.testo(QStringLiteral("Codice Articolo")).trimmed();
        r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        r.descrizione2 = q.testo(QStringLiteral("Descrizione Articolo 2"));
        r.unitaMisura = q.testo(QStringLiteral("Unita Misura"));
        r.dataEvasione = q.data(QStringLiteral("DataEvasDocGen")).date();
        r.quantita = q.numero(QStringLiteral("Quantità"));
        return r;
    };
    const QString colonne = QStringLiteral("\"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
                                           "\"Unita Misura\", \"DataEvasDocGen\", \"Quantità\", \"NumMovPart\", "
                                           "\"RigaMovPart\"");
    // Leads from a source movement and row to its group. The first pass, in item order, fills it;
    // the second, in commitment order, uses it to find where a note belongs.
    QHash<QPair<qint64, qint64>, qsizetype> gruppoDellaRiga;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY \"Codice Articolo\", \"NumMovPart\", "
                                     "\"RigaMovPart\"")
                          .arg(colonne, TabellaGenerazione, RigheFornitore),
                      chiave))
            return EsitoCaricamentoOrdine::Errore;
        // Holds indexes rather than pointers, which would not survive the growth of gruppi.
        QHash<QString, qsizetype> posti;
        while (q.next()) {
            RigaDocumento r = leggiRiga(q);
            // Notes are left to the second pass, which sees them in their place within the
            // commitment.
            if (r.descrittiva())
                continue;
            const QPair<qint64, qint64> sorgente{q.intero(QStringLiteral("NumMovPart")),
                                                 q.intero(QStringLiteral("RigaMovPart"))};
            // The separator keeps adjacent fields apart: "AB" with "C" and "A" with "BC" give
            // different keys. Folding the case makes "abc" and "ABC" one item, and the order shows
            // the spelling of the row read first.
            const QString chiaveRiga = QStringList{r.articolo,
                                                   r.descrizione.trimmed(),
                                                   r.descrizione2.trimmed(),
                                                   r.unitaMisura.trimmed(),
                                                   r.dataEvasione.toString(Qt::ISODate)}
                                           .join(QChar(0x1f))
                                           .toCaseFolded();
            // Rows of 3 and 5 with the same key leave one group of 8, and both source rows lead to
            // it.
            if (const auto p = posti.constFind(chiaveRiga); p != posti.cend()) {
                gruppi[*p].merce.quantita += r.quantita;
                gruppoDellaRiga.insert(sorgente, *p);
                continue;
            }
            // The size is taken before the append, so it is the index the new group is about to
            // get.
            posti.insert(chiaveRiga, gruppi.size());
            gruppoDellaRiga.insert(sorgente, gruppi.size());
            gruppi.append({r, {}, {}});
        }
    }
    // Notes alone do not make an order, although the reference rows have already been inserted by
    // this point.
    if (gruppi.isEmpty())
        return EsitoCaricamentoOrdine::NessunaRiga;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY \"NumMovPart\", \"RigaMovPart\"")
                          .arg(colonne, TabellaGenerazione, RigheFornitore),
                      chiave))
            return EsitoCaricamentoOrdine::Errore;
        qint64 movimento = -1;
        qsizetype ultimo = -1;
        QList<RigaDocumento> inAttesa; // leading the commitment, before its first goods
        while (q.next()) {
            const RigaDocumento r = leggiRiga(q);
            const qint64 m = q.intero(QStringLiteral("NumMovPart"));
            // Notes do not pass from one commitment to the next: those still waiting when the
            // movement changes are dropped.
            if (m != movimento) {
                movimento = m;
                ultimo = -1;
                inAttesa.clear();
            }
            if (r.descrittiva()) {
                if (ultimo >= 0)
                    gruppi[ultimo].dopo << r;
                else
                    inAttesa << r;
                continue;
            }
            // Goods that were merged lead to the shared group, so notes from two commitments for
            // the same item gather around one row.
            ultimo = gruppoDellaRiga.value({m, q.intero(QStringLiteral("RigaMovPart"))}, -1);
            if (ultimo >= 0) {
                // The waiting notes are handed over once, then cleared, so the next goods of the
                // commitment do not repeat them.
                gruppi[ultimo].prima << inAttesa;
                inAttesa.clear();
            }
        }
    }
    // Flattens the groups into insertion order: a leading note, its goods and a following note
    // come out in that sequence.
    QList<RigaDocumento> daOrdinare;
    for (const Gruppo &g : std::as_const(gruppi))
        daOrdinare << g.prima << g.merce << g.dopo;
    for (RigaDocumento &r : daOrdinare) {
        r.statoRigo = QStringLiteral("C");
        r.provvigione = r.provvigioneSub = r.colli = r.quantitaEvasa = 0;
        if (r.descrittiva()) {
            // The source row of a note may hold a quantity; it is not carried into the order.
            r.quantita = 0;
            r.moltiplicatore = 0;
        } else {
            r.moltiplicatore = 1;
            (void) GetPesiVolumeArticolo(db, r.articolo, r.unitaMisura, r.pesoNetto, r.pesoLordo, r.volume);
            // An item that cannot be read here still goes into the order, with price, discounts,
            // VAT code and account left at their defaults.
            if (const auto a = LeggiArticoloPrezzo(db, r.articolo)) {
                // Price and discounts depend on the header's price list and counterparty, and the
                // price on its currency too, so the header must be settled before this loop.
                const QString fonte = ordine.prezzoProposto();
                r.prezzo = PrezzoDocumento(DeterminaPrezzo(db, *a, t.listino, fonte, t.tipoCliFor, t.controparte),
                                           t.valuta);
                r.sconto1
                    = ArrotondaMezzoSu(PropostaSconto1(db, r.articolo, t.listino, fonte, t.tipoCliFor, t.controparte),
                                       2);
                r.sconto2
                    = ArrotondaMezzoSu(PropostaSconto2(db, r.articolo, t.listino, fonte, t.tipoCliFor, t.controparte),
                                       2);
                Query q(db);
                if (!q.esegui(QStringLiteral("SELECT \"Codice IVA\", \"Contropartita costo\" FROM \"Anagrafica "
                                             "Articoli\" WHERE \"Codice Articolo\" = ?"),
                              {r.articolo}))
                    return EsitoCaricamentoOrdine::Errore;
                if (q.next()) {
                    r.codiceIva = q.testo(QStringLiteral("Codice IVA")).trimmed();
                    r.contropartita = q.testo(QStringLiteral("Contropartita costo")).trimmed();
                }
            }
        }
        if (!ordine.inserisciRiga(r, -1, true))
            return EsitoCaricamentoOrdine::RigaRifiutata;
    }

    Query q(db);
    // Reached only when the whole order has been accepted. Notes are listed as well as goods, each
    // with the state it had at preparation, trimmed so that blank and empty look the same. The
    // rows are appended to what righe already holds, and the text begins like "la riga 2
    // dell'impegno n. 15", followed by the series.
    if (!q.esegui(QStringLiteral("SELECT \"NumMovPart\", \"RigaMovPart\", \"StatoRigaPart\", \"NumDocPart\", "
                                 "\"SerDocPart\" FROM %1 WHERE %2 ORDER BY \"NumMovPart\", \"RigaMovPart\"")
                      .arg(TabellaGenerazione, RigheFornitore),
                  chiave))
        return EsitoCaricamentoOrdine::Errore;
    while (q.next())
        righe.append({qint32(q.intero(QStringLiteral("NumMovPart"))),
                      int(q.intero(QStringLiteral("RigaMovPart"))),
                      q.testo(QStringLiteral("StatoRigaPart")).trimmed(),
                      QStringLiteral("la riga ") + QString::number(q.intero(QStringLiteral("RigaMovPart")))
                          + QStringLiteral(" dell'impegno n. ")
                          + QString::number(qint64(q.numero(QStringLiteral("NumDocPart"))))
                          + FormattaSerieConBarra(q.testo(QStringLiteral("SerDocPart")))});
    return EsitoCaricamentoOrdine::Caricato;
}
