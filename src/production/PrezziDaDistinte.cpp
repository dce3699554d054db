/*
 * Turns valued bills of materials into the prices of one list. Genera refuses a list it cannot
 * find, has the engine value the selection for the workstation, then hands the same engine on,
 * because the rows to price are found by its execution id. GenerazionePrezziListinoDaDiba reads
 * the root rows, applies the price rules to each and updates or inserts its price. All of that
 * runs in one transaction, so a return before the commit leaves the list as it was.
 */
#include "production/PrezziDaDistinte.h"

#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "production/clsDistinteBasi.h"

namespace {

// leggiOpzioni and scriviOpzioni both take their names from here, so a choice is looked up under
// the name it was saved with.
QStringList opzioniGeneraListiniDiba()
{
    return {QStringLiteral("GeneraListiniDiba: tipo valorizzazione"),
            QStringLiteral("GeneraListiniDiba: tipo scarico"),
            QStringLiteral("GeneraListiniDiba: usa CS se UCA 0"),
            QStringLiteral("GeneraListiniDiba: elabora schede lavorazione"),
            QStringLiteral("GeneraListiniDiba: flag costi semilavorati"),
            QStringLiteral("GeneraListiniDiba: applica ricarichi")};
}

// A NULL becomes a default Valuta. This happens, for example, to the mark-up of a root whose item
// the left join does not find.
Valuta valutaDistinta(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

} // namespace

// Only text made wholly of digits is padded: " 7 " becomes "07", while "12" and "123" stay as they
// are, since rightJustified does not shorten by default. "A1" is only trimmed.
QString PrezziDaDistinte::NumeroListino(const QString &testo)
{
    const QString t = testo.trimmed();
    // The loop does not run on empty text, so the flag has to start false there; otherwise an
    // empty field would come back as "00".
    bool numero = !t.isEmpty();
    for (const QChar c : t)
        numero = numero && c.isDigit();
    return numero ? t.rightJustified(2, QLatin1Char('0')) : t;
}

QString PrezziDaDistinte::MessaggioListino()
{
    return QStringLiteral("CODICE LISTINO non in archivio.\n\nPremi [F4] per l'elenco dei listini caricati ...");
}

VariazioniPrezzo::Regole PrezziDaDistinte::RegoleDi(const RichiestaPrezziDaDistinte &r)
{
    using namespace VariazioniPrezzo;
    VariazioniPrezzo::Regole regole;
    // Position 0 is "Nessuno", so the enum value is one less than the position: 3 gives
    // Variazione(2). A position outside 1 to 7 means no variation, which keeps an out-of-range
    // number from being cast to the enum.
    regole.variazione = r.variazione >= 1 && r.variazione <= 7 ? std::optional(Variazione(r.variazione - 1))
                                                               : std::nullopt;
    regole.valore = r.valore;
    // Both discounts start from 0; "Nuovo sconto" writes the typed one.
    regole.sconto1 = r.sconto1 == 1 ? std::optional(TrattamentoSconto::NuovoSconto) : std::nullopt;
    regole.valoreSconto1 = r.valoreSconto1;
    regole.sconto2 = r.sconto2 == 1 ? std::optional(TrattamentoSconto::NuovoSconto) : std::nullopt;
    regole.valoreSconto2 = r.valoreSconto2;
    regole.passo = passoArrotondamento(r.arrotondamento);
    return regole;
}

// The number is only trimmed here, so typed text has to pass through NumeroListino first, as
// Genera does. A list with a NULL description gives an empty string, which still counts as found;
// nullopt stands for a missing list and for a failed query alike.
std::optional<QString> PrezziDaDistinte::Listino(const QString &numero)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione Listino\" FROM \"Anagrafica Listini\" WHERE \"Numero Listino\" = ?"),
                  {numero.trimmed()})
        || !q.next())
        return std::nullopt;
    return q.valore(0).isNull() ? QString() : q.valore(0).toString();
}

// The engine must already have completed its valuation for this clientName, because its execution
// id selects the rows. Roots are copied into memory first, so the reading query is closed before
// the writes to the price table begin.
EsitoPrezziDaDistinte PrezziDaDistinte::GenerazionePrezziListinoDaDiba(clsDistinteBasi &motore,
                                                                       const QString &clientName,
                                                                       const RichiestaPrezziDaDistinte &richiesta,
                                                                       const AvanzamentoDistinte &avanzamento)
{
    EsitoPrezziDaDistinte esito;
    // The count goes back to 0 because the prices counted so far are not committed. The text comes
    // from the connection's last error, so this has to be called straight after the failing step,
    // before another statement runs.
    const auto errore = [&] {
        esito.generati = 0;
        esito.esito = EsitoDistinte::fallito(QStringLiteral("Generazione prezzi di listino: ")
                                             + m_db.ultimoErrore().descrizione);
        return esito;
    };
    const QString listino = NumeroListino(richiesta.listino);
    const VariazioniPrezzo::Regole regole = RegoleDi(richiesta);
    // Opened before the roots are read, so that finding out whether a price exists and the update
    // or insert that depends on it belong to the same transaction.
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return errore();
    // The run's root rows with their item's mark-up and whether the list already prices it.
    struct Radice
    {
        QString articolo;
        Valuta valore;
        Valuta ricarico;
        bool esiste = false;
    };
    QList<Radice> radici;
    {
        // Both joins are left joins, so a root without an item record or without a price is still
        // returned. The list number stands in the ON clause for the same reason: in the WHERE it
        // would drop the roots not yet priced, and they would not be inserted. The last column is
        // the price row's own key, NULL when no price matched, and it sets `esiste`.
        Query q(m_db);
        if (!q.esegui(QStringLiteral(
                          "SELECT e.\"DistintaPadre\", e.\"Valore\", a.\"Ricarico Standard\", p.\"Codice Articolo\" "
                          "FROM (\"Esplosione distinte basi\" e LEFT JOIN \"Anagrafica Articoli\" a ON "
                          "a.\"Codice Articolo\" = e.\"DistintaPadre\") LEFT JOIN \"Prezzi Di Listino\" p ON "
                          "p.\"Codice Articolo\" = e.\"DistintaPadre\" AND p.\"Numero Listino\" = ? WHERE "
                          "e.\"ClientName\" = ? AND e.\"IDEsecuzione\" = ? AND e.\"ProgressivoEsplosione\" = 1 AND "
                          "e.\"Tipo componente\" = 'P' ORDER BY e.\"IDDistinta\""),
                      {listino, clientName, motore.idEsecuzione()}))
            return errore();
        while (q.next())
            radici.append({q.valore(0).toString(),
                           valutaDistinta(q.valore(1)),
                           valutaDistinta(q.valore(2)),
                           !q.valore(3).isNull()});
    }
    // Rows are written unstamped (existing ones have their stamps cleared), as the other
    // price-list batches write them.
    // New prices go in blocks of rows, existing ones one by one.
    Query aggiorna(m_db);
    InserimentoRighe inserisci(m_db,
                               QStringLiteral("Prezzi Di Listino"),
                               {QStringLiteral("Codice Articolo"),
                                QStringLiteral("Numero Listino"),
                                QStringLiteral("Descrizione Listino"),
                                QStringLiteral("prezzo"),
                                QStringLiteral("Sconto 1"),
                                QStringLiteral("Sconto 2")});
    if (!aggiorna.prepara(
            QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Descrizione Listino\" = ?, \"prezzo\" = ?, "
                           "\"Sconto 1\" = ?, \"Sconto 2\" = ?, \"hWnd\" = NULL, \"ClientName\" = NULL "
                           "WHERE \"Codice Articolo\" = ? AND \"Numero Listino\" = ?")))
        return errore();
    QString descrizione; // empty for a list that is not in the price lists
    {
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Descrizione Listino\" FROM \"Anagrafica Listini\" WHERE "
                                     "\"Numero Listino\" = ?"),
                      {listino}))
            return errore();
        // The description is copied into each price row, cut to 30 characters.
        if (q.next())
            descrizione = q.valore(0).toString().left(30);
    }
    for (const Radice &r : std::as_const(radici)) {
        // A false answer stops the run before this item. Returning without a commit also drops the
        // prices written for earlier items, hence the count of 0. Without a callback the run
        // cannot be cancelled.
        if (avanzamento && !avanzamento(QStringLiteral("Codice distinta elaborato: ") + r.articolo)) {
            esito.generati = 0;
            esito.esito = EsitoDistinte::annullato();
            return esito;
        }
        // Skipped roots are not counted: with 10 roots of which 4 are already in the list,
        // `generati` ends at 4.
        if (richiesta.soloSePrezziEsistenti && !r.esiste)
            continue;
        // The starting price is the bill's value, with both discounts at their default. The price
        // now in the list is not read, so a second run with the same values and choices does not
        // add its variation on top of the first.
        const VariazioniPrezzo::Riga base{r.valore, {}, {}};
        const auto nuova = VariazioniPrezzo::applica(regole, base, base, r.ricarico);
        // One price out of range ends the whole run, not just this item, and nothing is committed.
        if (!nuova) {
            esito.generati = 0;
            esito.esito = EsitoDistinte::fallito(QStringLiteral("Prezzo fuori dai limiti per l'articolo ") + r.articolo
                                                 + QLatin1Char('.'));
            return esito;
        }
        bool ok;
        if (r.esiste) {
            // Values are added in the order of the statement's question marks: the four new values
            // first, then the two keys.
            aggiorna.aggiungi(descrizione)
                .aggiungi(nuova->prezzo.toDouble())
                .aggiungi(nuova->sconto1.toDouble())
                .aggiungi(nuova->sconto2.toDouble())
                .aggiungi(r.articolo)
                .aggiungi(listino);
            ok = aggiorna.esegui();
        } else {
            ok = inserisci.aggiungi({r.articolo,
                                     listino,
                                     descrizione,
                                     nuova->prezzo.toDouble(),
                                     nuova->sconto1.toDouble(),
                                     nuova->sconto2.toDouble()});
        }
        if (!ok)
            return errore();
        // The count includes new prices that may still be waiting in the current block, so it
        // holds only once concludi and the commit have succeeded.
        ++esito.generati;
    }
    // Sends the rows of the last, partly filled block. It must come before the commit, or those
    // prices would be left out of it.
    if (!inserisci.concludi())
        return errore();
    // The answer to this last call, made with an empty text, is ignored: a cancel no longer stops
    // the commit.
    if (avanzamento)
        (void) avanzamento(QString());
    if (!tr.commit())
        return errore();
    return esito;
}

EsitoPrezziDaDistinte PrezziDaDistinte::Genera(const SelezioneStampaDistinte &selezione,
                                               const OpzioniStampaValorizzata &valorizzazione,
                                               const RichiestaPrezziDaDistinte &richiesta,
                                               const AvanzamentoDistinte &avanzamento)
{
    EsitoPrezziDaDistinte esito;
    // Checked again here: the run's tool does not wait for the field's own check.
    if (richiesta.listino.trimmed().isEmpty() || !Listino(NumeroListino(richiesta.listino))) {
        esito.esito = EsitoDistinte::fallito(MessaggioListino());
        return esito;
    }
    // The same workstation name is used to value the bills and then to read their rows back.
    const QString postazione = Sessione::corrente().IdPostazione;
    clsDistinteBasi motore(m_db);
    motore.impostaAvanzamento(avanzamento);
    esito.esito = motore.MakeStampaValorizzata(postazione,
                                               selezione.daCodice,
                                               selezione.aCodice,
                                               selezione.gruppo,
                                               selezione.sottogruppo,
                                               QString::number(valorizzazione.tipoValorizzazione),
                                               QString::number(valorizzazione.tipoScarico),
                                               valorizzazione.usaCostoStandardSeUCA0,
                                               valorizzazione.costiSemilavorati,
                                               valorizzazione.schedeLavorazione,
                                               valorizzazione.applicaRicarichi);
    // A cancelled or failed valuation goes back to the caller as it is, with `generati` still 0
    // and the price list untouched.
    if (!esito.esito.fatto())
        return esito;
    return GenerazionePrezziListinoDaDiba(motore, postazione, richiesta, avanzamento);
}

OpzioniStampaValorizzata PrezziDaDistinte::leggiOpzioni()
{
    return StampeDistinte::LeggiOpzioni(m_db, opzioniGeneraListiniDiba());
}

bool PrezziDaDistinte::scriviOpzioni(const OpzioniStampaValorizzata &o)
{
    return StampeDistinte::ScriviOpzioni(m_db, opzioniGeneraListiniDiba(), o);
}
