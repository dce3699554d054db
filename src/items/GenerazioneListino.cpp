#include "items/GenerazioneListino.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <vector>

namespace {

struct Candidato
{
    QString codice;
    VariazioniPrezzo::Riga base;
    VariazioniPrezzo::Riga attuale;
    Valuta ricarico;
    bool esiste = false;
};

Valuta numero(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

} // namespace

EsitoListini GenerazioneListino::esegui(const Parametri &p, const AvanzamentoListini &avanzamento)
{
    EsitoListini esito;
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
    Query q(m_db);
    // Every item with its source price and the target row it may already have.
    if (!q.esegui(QStringLiteral("SELECT a.\"Codice Articolo\", a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", "
                                 "a.\"Codice Fornitore 1\", a.\"Codice Fornitore 2\", a.\"Codice Fornitore 3\", "
                                 "a.\"Codice Fornitore 4\", a.\"Costo Standard\", a.\"Ultimo Costo Acquisto\", "
                                 "a.\"Ricarico Standard\", s.\"Codice Articolo\", s.\"prezzo\", s.\"Sconto 1\", "
                                 "s.\"Sconto 2\", t.\"Codice Articolo\", t.\"prezzo\", t.\"Sconto 1\", t.\"Sconto 2\" "
                                 "FROM \"Anagrafica Articoli\" a "
                                 "LEFT JOIN \"Prezzi Di Listino\" s ON s.\"Codice Articolo\" = a.\"Codice Articolo\" "
                                 "AND s.\"Numero Listino\" = ? "
                                 "LEFT JOIN \"Prezzi Di Listino\" t ON t.\"Codice Articolo\" = a.\"Codice Articolo\" "
                                 "AND t.\"Numero Listino\" = ? "
                                 "ORDER BY a.\"Codice Articolo\""),
                  {partenza, generato}))
        return errore();
    std::vector<Candidato> righe;
    bool vuoto = true;
    while (q.next()) {
        vuoto = false;
        const QString codice = q.valore(0).toString();
        if (!sel.nelIntervallo(codice)
            || !sel.accetta(q.valore(1).toString(),
                            q.valore(2).toString(),
                            {q.valore(3).toString(), q.valore(4).toString(), q.valore(5).toString(),
                             q.valore(6).toString()}))
            continue;
        Candidato c;
        c.codice = codice;
        c.esiste = !q.valore(14).isNull();
        if (p.soloEsistenti && !c.esiste)
            continue;
        switch (p.origine) {
        case Origine::CostoStandard:
            c.base.prezzo = numero(q.valore(7));
            break;
        case Origine::UltimoCostoAcquisto:
            c.base.prezzo = numero(q.valore(8));
            break;
        case Origine::PrezzoListino:
            if (q.valore(10).isNull())
                continue; // no price to start from
            c.base = {numero(q.valore(11)), numero(q.valore(12)), numero(q.valore(13))};
            break;
        }
        c.ricarico = numero(q.valore(9));
        if (c.esiste)
            c.attuale = {numero(q.valore(15)), numero(q.valore(16)), numero(q.valore(17))};
        righe.push_back(std::move(c));
    }
    if (vuoto) {
        esito.stato = EsitoListini::Stato::Vuoto;
        return esito;
    }

    Query aggiorna(m_db);
    Query inserisci(m_db);
    if (!aggiorna.prepara(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Descrizione Listino\" = ?, \"prezzo\" = ?, "
                                         "\"Sconto 1\" = ?, \"Sconto 2\" = ? WHERE \"Codice Articolo\" = ? AND "
                                         "\"Numero Listino\" = ?"))
        || !inserisci.prepara(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                             "\"Descrizione Listino\", \"prezzo\", \"Sconto 1\", \"Sconto 2\") VALUES "
                                             "(?, ?, ?, ?, ?, ?)")))
        return errore();
    const std::int64_t totale = std::int64_t(righe.size());
    const QString descrizione = p.descrizioneGenerato.left(30);
    for (std::int64_t i = 0; i < totale; ++i) {
        const Candidato &c = righe[std::size_t(i)];
        if (avanzamento && i % 256 == 0 && !avanzamento(i, totale, c.codice)) {
            esito.stato = EsitoListini::Stato::Annullato;
            esito.righe = 0;
            return esito;
        }
        const auto nuova = VariazioniPrezzo::applica(p.regole, c.base, c.attuale, c.ricarico);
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
    if (avanzamento && !avanzamento(totale, totale, QString())) {
        esito.stato = EsitoListini::Stato::Annullato;
        esito.righe = 0;
        return esito;
    }
    if (!tr.commit())
        return errore();
    return esito;
}
