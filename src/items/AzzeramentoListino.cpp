/*
 * Works in two passes within one transaction: the first reads the price rows with their items'
 * group and suppliers and collects the keys that match, the second runs one prepared statement for
 * each key. The selection and the list number are tested here in code, not in the SQL. The
 * progress callback is called in the second pass and can stop it. Any return before the commit
 * leaves the transaction uncommitted, which is what keeps the prices whole after a cancel or an
 * error.
 */
#include "items/AzzeramentoListino.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "items/VariazioneListino.h"

#include <utility>
#include <vector>

EsitoListini AzzeramentoListino::esegui(const Parametri &p, const AvanzamentoListini &avanzamento)
{
    EsitoListini esito;
    // Shared by the failing steps: the row count goes back to 0, because rows already handled in
    // this run do not stay changed.
    const auto errore = [&] {
        esito.stato = EsitoListini::Stato::Errore;
        esito.errore = TestoErroreListini(m_db);
        esito.righe = 0;
        return esito;
    };
    const SelezioneListini sel = p.selezione.normalizzata();
    // The wanted number and the stored ones go through the same two-character form, so a
    // difference in how they were written does not hide a match.
    const QString listino = VariazioneListino::dueCaratteri(p.listino.trimmed());

    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT p.\"Codice Articolo\", p.\"Numero Listino\", a.\"Codice Articolo\", "
                                 "a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", a.\"Codice Fornitore 1\", "
                                 "a.\"Codice Fornitore 2\", a.\"Codice Fornitore 3\", a.\"Codice Fornitore 4\" "
                                 "FROM \"Prezzi Di Listino\" p "
                                 "LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = p.\"Codice Articolo\" "
                                 "ORDER BY p.\"Codice Articolo\", p.\"Numero Listino\""),
                  {}))
        return errore();
    std::vector<std::pair<QString, QString>> righe;
    bool vuoto = true;
    while (q.next()) {
        vuoto = false;
        if (q.valore(0).isNull() || q.valore(1).isNull() || q.valore(2).isNull())
            continue; // no code, no list, or an item no longer in the item table
        const QString codice = q.valore(0).toString();
        const QString numero = q.valore(1).toString();
        if (!sel.nelIntervallo(codice) || VariazioneListino::dueCaratteri(numero) != listino
            || !sel.accetta(q.valore(3).toString(),
                            q.valore(4).toString(),
                            {q.valore(5).toString(),
                             q.valore(6).toString(),
                             q.valore(7).toString(),
                             q.valore(8).toString()}))
            continue;
        // The number is kept as stored, not in its two-character form, because the statement's
        // WHERE compares it with the stored value. Writing starts only when the reading is over,
        // so the total for the progress is known by then.
        righe.emplace_back(codice, numero);
    }
    // Only a table without rows ends here. A selection that matches nothing goes on, writes
    // nothing and commits.
    if (vuoto) {
        esito.stato = EsitoListini::Stato::Vuoto;
        return esito;
    }
    // Discounts reset clear the rows' stamps: a window holding them sees them changed by others
    // on its next save, and asks before overwriting them.
    QString sql;
    // The three texts take the same two placeholders in the same order, item then list, so the
    // loop below binds them alike.
    switch (p.operazione) {
    case Operazione::PrezziESconti:
        sql = QStringLiteral(
            "DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ? AND \"Numero Listino\" = ?");
        break;
    case Operazione::Sconto1ESconto2:
        sql = QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Sconto 1\" = 0, \"Sconto 2\" = 0, \"hWnd\" = NULL, "
                             "\"ClientName\" = NULL WHERE "
                             "\"Codice Articolo\" = ? AND \"Numero Listino\" = ?");
        break;
    case Operazione::Sconto2:
        sql = QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Sconto 2\" = 0, \"hWnd\" = NULL, \"ClientName\" = "
                             "NULL WHERE \"Codice Articolo\" = ? AND \"Numero Listino\" = ?");
        break;
    }
    Query scrivi(m_db);
    if (!scrivi.prepara(sql))
        return errore();
    const std::int64_t totale = std::int64_t(righe.size());
    for (std::int64_t i = 0; i < totale; ++i) {
        const auto &[codice, numero] = righe[std::size_t(i)];
        // Asked before the row is written, on rows 0, 256, 512 and so on: 600 rows give three
        // calls here and one more after the loop. An empty callback means no progress and no
        // cancelling.
        if (avanzamento && i % 256 == 0 && !avanzamento(i, totale, codice)) {
            esito.stato = EsitoListini::Stato::Annullato;
            esito.righe = 0;
            return esito;
        }
        scrivi.aggiungi(codice).aggiungi(numero);
        if (!scrivi.esegui())
            return errore();
        ++esito.righe;
    }
    // The last chance to cancel, with everything written but not committed. When no row matched,
    // this is the only call, with 0 of 0.
    if (avanzamento && !avanzamento(totale, totale, QString())) {
        esito.stato = EsitoListini::Stato::Annullato;
        esito.righe = 0;
        return esito;
    }
    if (!tr.commit())
        return errore();
    return esito;
}
