/*
 * Rewrites price rows in one transaction, in two passes. The first reads the whole price table
 * joined to the items and keeps in memory the rows that the list range and the item selection
 * accept; the second computes the new values of each kept row and updates it by its key. Progress
 * is reported during the second pass, and the commit comes last, so a return before it leaves the
 * work unconfirmed.
 */
#include "items/VariazioneListino.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <vector>

namespace {

struct Riga
{
    QString codice;
    QString listino;
    VariazioniPrezzo::Riga valori;
};

Valuta valutaVariazione(const QVariant &v)
{
    // A null price or discount counts as zero in the rules.
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

} // namespace

EsitoListini VariazioneListino::esegui(const Parametri &p, const AvanzamentoListini &avanzamento)
{
    EsitoListini esito;
    // Resets the row count too, since rows updated before the failure are not going to be
    // committed.
    const auto errore = [&](const QString &testo = {}) {
        esito.stato = EsitoListini::Stato::Errore;
        esito.errore = testo.isEmpty() ? TestoErroreListini(m_db) : testo;
        esito.righe = 0;
        return esito;
    };
    const SelezioneListini sel = p.selezione.normalizzata();
    const QString da = p.daListino.trimmed().isEmpty() ? QStringLiteral("01") : p.daListino.trimmed();
    const QString a = p.aListino.trimmed().isEmpty() ? QStringLiteral("99") : p.aListino.trimmed();

    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT p.\"Codice Articolo\", p.\"Numero Listino\", p.\"prezzo\", p.\"Sconto 1\", "
                      "p.\"Sconto 2\", a.\"Codice Articolo\", a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", "
                      "a.\"Codice Fornitore 1\", a.\"Codice Fornitore 2\", a.\"Codice Fornitore 3\", "
                      "a.\"Codice Fornitore 4\" FROM \"Prezzi Di Listino\" p "
                      "LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = p.\"Codice Articolo\" "
                      "ORDER BY p.\"Codice Articolo\", p.\"Numero Listino\""),
                  {}))
        return errore();
    std::vector<Riga> righe;
    bool vuoto = true;
    while (q.next()) {
        // Set before any filter: a table whose rows are all left out ends as a normal run with
        // zero rows, not as Vuoto.
        vuoto = false;
        if (q.valore(0).isNull() || q.valore(1).isNull())
            continue;
        const QString codice = q.valore(0).toString();
        const QString listino = q.valore(1).toString();
        // The range is compared as text on two characters: "5" becomes "5 ", which sorts after
        // "49" and before "99", and "100" is compared as "10".
        const QString due = dueCaratteri(listino);
        if (!sel.nelIntervallo(codice) || due < da || due > a)
            continue;
        // A row with an empty item code skips the item checks; for the others a null joined code
        // means that the item is missing.
        if (!codice.isEmpty()
            && (q.valore(5).isNull()
                || !sel.accetta(q.valore(6).toString(),
                                q.valore(7).toString(),
                                {q.valore(8).toString(),
                                 q.valore(9).toString(),
                                 q.valore(10).toString(),
                                 q.valore(11).toString()})))
            continue;
        righe.push_back({codice,
                         listino,
                         {valutaVariazione(q.valore(2)), valutaVariazione(q.valore(3)), valutaVariazione(q.valore(4))}});
    }
    if (vuoto) {
        esito.stato = EsitoListini::Stato::Vuoto;
        return esito;
    }
    // The stamps are cleared: a window holding these rows sees them changed by others on its
    // next save, and asks before overwriting the new prices.
    Query aggiorna(m_db);
    if (!aggiorna.prepara(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"prezzo\" = ?, \"Sconto 1\" = ?, "
                                         "\"Sconto 2\" = ?, \"hWnd\" = NULL, \"ClientName\" = NULL WHERE "
                                         "\"Codice Articolo\" = ? AND \"Numero Listino\" = ?")))
        return errore();
    const std::int64_t totale = std::int64_t(righe.size());
    for (std::int64_t i = 0; i < totale; ++i) {
        // The row keeps the list number as it was read, not its two-character form, because the
        // update finds the row by it.
        const Riga &r = righe[std::size_t(i)];
        // Asked at row 0 and then every 256 rows; a false answer cancels.
        if (avanzamento && i % 256 == 0 && !avanzamento(i, totale, r.codice)) {
            esito.stato = EsitoListini::Stato::Annullato;
            esito.righe = 0;
            return esito;
        }
        const auto nuova = VariazioniPrezzo::applica(p.regole, r.valori, r.valori);
        if (!nuova)
            return errore(QStringLiteral("Prezzo fuori dai limiti per l'articolo ") + r.codice + QLatin1Char('.'));
        aggiorna.aggiungi(nuova->prezzo.toDouble())
            .aggiungi(nuova->sconto1.toDouble())
            .aggiungi(nuova->sconto2.toDouble())
            .aggiungi(r.codice)
            .aggiungi(r.listino);
        if (!aggiorna.esegui())
            return errore();
        ++esito.righe;
    }
    // The last chance to cancel, with the updates done but not yet committed.
    if (avanzamento && !avanzamento(totale, totale, QString())) {
        esito.stato = EsitoListini::Stato::Annullato;
        esito.righe = 0;
        return esito;
    }
    if (!tr.commit())
        return errore();
    return esito;
}
