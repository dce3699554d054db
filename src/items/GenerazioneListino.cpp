/*
 * Builds one price list from three bulk reads that are matched in memory by case-folded item code.
 * The prices of the source and target lists go into hashes, then the item table is read once and
 * each item that passes the selection becomes a candidate holding its base price, current price
 * and markup. The candidates are sorted, run through the variation rules and written one by one as
 * an update or an insert. Reads and writes share one transaction, and the commit is the last step,
 * so the counts and states set before it describe work that is not yet kept.
 */
#include "items/GenerazioneListino.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

#include <vector>

namespace {

// An item that passed the selection, with all that the price rules need, so that the write loop
// has nothing more to read.
struct Candidato
{
    QString codice;
    VariazioniPrezzo::Riga base;
    // Keeps its default values when the target list has no row for the item.
    VariazioniPrezzo::Riga attuale;
    // Filled only when the variation is RicaricoStandard, as the column is not read otherwise.
    Valuta ricarico;
    // Decides between the update and the insert in the write loop.
    bool esiste = false;
};

// A Null price, cost, discount or markup becomes a default Valuta, so an item with no cost is
// still priced and not skipped.
Valuta valutaGenerazione(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

// Codes match as the database compares them: without regard to case.
QString chiave(const QString &codice)
{
    return codice.toCaseFolded();
}

} // namespace

EsitoListini GenerazioneListino::esegui(const Parametri &p, const AvanzamentoListini &avanzamento)
{
    EsitoListini esito;
    // The error text is taken from the database object at the moment of the call, so this must run
    // right after the failed step, before another statement is issued. The row count goes back to
    // 0 because the rows written so far are not committed.
    const auto errore = [&] {
        esito.stato = EsitoListini::Stato::Errore;
        esito.errore = TestoErroreListini(m_db);
        esito.righe = 0;
        return esito;
    };
    const SelezioneListini sel = p.selezione.normalizzata();
    const QString partenza = p.listinoPartenza.trimmed();
    const QString generato = p.listinoGenerato.trimmed();

    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    // The items, then the source and target prices of the two lists, each read once and
    // matched by code here: one pass over each table instead of two keyed joins per item.
    const bool filtri = !sel.gruppo.isEmpty() || !sel.sottogruppo.isEmpty() || !sel.fornitore.isEmpty();
    // One query object serves the three reads in turn, so each result must be read to its end
    // before the next statement starts.
    Query q(m_db);
    const auto prezziListino = [&](const QString &listino, QHash<QString, VariazioniPrezzo::Riga> &prezzi) {
        if (!q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"prezzo\", \"Sconto 1\", \"Sconto 2\" FROM "
                                     "\"Prezzi Di Listino\" WHERE \"Numero Listino\" = ?"),
                      {listino}))
            return false;
        // A later row replaces an earlier one whose code differs only by case.
        while (q.next())
            prezzi.insert(chiave(q.valore(0).toString()),
                          {valutaGenerazione(q.valore(1)),
                           valutaGenerazione(q.valore(2)),
                           valutaGenerazione(q.valore(3))});
        return true;
    };
    // Both lists are held in memory before the first write, so a list generated from itself starts
    // from its old prices. The source is read only when prices come from a list; for the cost
    // origins it stays empty.
    QHash<QString, VariazioniPrezzo::Riga> sorgente, destinazione;
    if ((p.origine == Origine::PrezzoListino && !prezziListino(partenza, sorgente))
        || !prezziListino(generato, destinazione))
        return errore();
    // Only the columns this run needs; the codes are put in order here, not by the database.
    QStringList colonne{QStringLiteral("\"Codice Articolo\"")};
    if (filtri)
        colonne << QStringLiteral("\"Codice Gruppo\", \"Codice Sottogruppo\", \"Codice Fornitore 1\", "
                                  "\"Codice Fornitore 2\", \"Codice Fornitore 3\", \"Codice Fornitore 4\"");
    // The six filter columns take positions 1 to 6 when present and push the rest along. With
    // filters and a cost origin the cost is at 7 and the markup at 8; without filters and starting
    // from a list, no cost is read and the markup is at 1. Adding a column above means shifting
    // these positions too.
    const int colCosto = filtri ? 7 : 1;
    if (p.origine == Origine::CostoStandard)
        colonne << QStringLiteral("\"Costo Standard\"");
    else if (p.origine == Origine::UltimoCostoAcquisto)
        colonne << QStringLiteral("\"Ultimo Costo Acquisto\"");
    const bool ricarico = p.regole.variazione == VariazioniPrezzo::Variazione::RicaricoStandard;
    const int colRicarico = colCosto + (p.origine == Origine::PrezzoListino ? 0 : 1);
    if (ricarico)
        colonne << QStringLiteral("\"Ricarico Standard\"");
    if (!q.esegui(QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", "))
                      + QStringLiteral(" FROM \"Anagrafica Articoli\""),
                  {}))
        return errore();
    std::vector<Candidato> righe;
    righe.reserve(std::size_t(destinazione.size() + sorgente.size()));
    // Cleared before any filter runs, so Vuoto means an empty item table. A selection that matches
    // nothing goes on and ends with 0 rows.
    bool vuoto = true;
    while (q.next()) {
        vuoto = false;
        const QString codice = q.valore(0).toString();
        if (!sel.nelIntervallo(codice))
            continue;
        // The test on filtri must come first, as columns 1 to 6 hold these codes only when filters
        // were asked for.
        if (filtri
            && !sel.accetta(q.valore(1).toString(),
                            q.valore(2).toString(),
                            {q.valore(3).toString(),
                             q.valore(4).toString(),
                             q.valore(5).toString(),
                             q.valore(6).toString()}))
            continue;
        const QString k = chiave(codice);
        // The iterator is used again below for the current price; it stays valid because the hash
        // is not changed once filled.
        const auto esistente = destinazione.constFind(k);
        Candidato c;
        c.codice = codice;
        c.esiste = esistente != destinazione.cend();
        if (p.soloEsistenti && !c.esiste)
            continue;
        switch (p.origine) {
        case Origine::CostoStandard:
        case Origine::UltimoCostoAcquisto:
            c.base.prezzo = valutaGenerazione(q.valore(colCosto));
            break;
        case Origine::PrezzoListino: {
            const auto base = sorgente.constFind(k);
            // This continue acts on the item loop, not on the switch: the item is dropped and a
            // price it already has in the target list stays as it is.
            if (base == sorgente.cend())
                continue; // no price to start from
            c.base = *base;
            break;
        }
        }
        if (ricarico)
            c.ricarico = valutaGenerazione(q.valore(colRicarico));
        if (c.esiste)
            c.attuale = *esistente;
        righe.push_back(std::move(c));
    }
    if (vuoto) {
        esito.stato = EsitoListini::Stato::Vuoto;
        return esito;
    }
    // In code order, as the key of the price table: the writes go through it in sequence.
    std::sort(righe.begin(), righe.end(), [](const Candidato &a, const Candidato &b) { return a.codice < b.codice; });

    // Rows are written unstamped (existing ones have their stamps cleared): a window holding
    // them sees them changed by others on its next save, and asks before overwriting them.
    Query aggiorna(m_db);
    Query inserisci(m_db);
    // The two statements take their values in different orders: the update ends with item and
    // list, the insert begins with them. The chains of aggiungi calls below must follow the same
    // order.
    if (!aggiorna.prepara(
            QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Descrizione Listino\" = ?, \"prezzo\" = ?, "
                           "\"Sconto 1\" = ?, \"Sconto 2\" = ?, \"hWnd\" = NULL, \"ClientName\" = NULL "
                           "WHERE \"Codice Articolo\" = ? AND "
                           "\"Numero Listino\" = ?"))
        || !inserisci.prepara(
            QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                           "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\") VALUES "
                           "(?, ?, ?, ?, ?, ?)")))
        return errore();
    const std::int64_t totale = std::int64_t(righe.size());
    const QString descrizione = p.descrizioneGenerato.left(30);
    for (std::int64_t i = 0; i < totale; ++i) {
        const Candidato &c = righe[std::size_t(i)];
        // Progress is reported at every 256th row, starting from the first: 600 rows give calls at
        // 0, 256 and 512, then the closing one at 600. A false answer cancels the batch.
        if (avanzamento && i % 256 == 0 && !avanzamento(i, totale, c.codice)) {
            esito.stato = EsitoListini::Stato::Annullato;
            esito.righe = 0;
            return esito;
        }
        const auto nuova = VariazioniPrezzo::applica(p.regole, c.base, c.attuale, c.ricarico);
        // One price that the rules cannot give stops the whole batch, and the message names the
        // item.
        if (!nuova) {
            esito.stato = EsitoListini::Stato::Errore;
            esito.errore = QStringLiteral("Prezzo fuori dai limiti per l'articolo ") + c.codice + QLatin1Char('.');
            esito.righe = 0;
            return esito;
        }
        bool ok;
        if (c.esiste) {
            aggiorna.aggiungi(descrizione)
                .aggiungi(nuova->prezzo.toDouble())
                .aggiungi(nuova->sconto1.toDouble())
                .aggiungi(nuova->sconto2.toDouble())
                .aggiungi(c.codice)
                .aggiungi(generato);
            ok = aggiorna.esegui();
        } else {
            inserisci.aggiungi(c.codice)
                .aggiungi(generato)
                .aggiungi(descrizione)
                .aggiungi(nuova->prezzo.toDouble())
                .aggiungi(nuova->sconto1.toDouble())
                .aggiungi(nuova->sconto2.toDouble());
            ok = inserisci.esegui();
        }
        if (!ok)
            return errore();
        ++esito.righe;
    }
    // Last chance to cancel before the commit. The code is empty here, and both figures are 0 when
    // no item was selected, so a receiver working out a percentage must allow for a total of 0.
    if (avanzamento && !avanzamento(totale, totale, QString())) {
        esito.stato = EsitoListini::Stato::Annullato;
        esito.righe = 0;
        return esito;
    }
    if (!tr.commit())
        return errore();
    return esito;
}
