/*
 * Sums the packages, weights and volume of document rows, and checks typed transport and agent
 * codes against the company database. The two checks follow the same path: normalise the text,
 * leave early when there is no code, run one query, then report the outcome in an EsitoCodice.
 * They show their own messages for a failed read or a missing code, so the caller has just the
 * state and the values to act on. The wait cursor is set before the query and must be cleared on
 * every way out.
 */
#include "documents/TrasportoDocumento.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "documents/ColonneLette.h"

// Packages count once per row, the rest per unit: a row with 2 packages, quantity 10 and net
// weight 0.5 adds 2 and 5. No rows give all zeros.
PesiVolumi CalcolaPesiVolumi(const QList<RigaDocumento> &righe)
{
    PesiVolumi p;
    for (const RigaDocumento &r : righe) {
        p.colli += r.colli;
        p.pesoNetto += r.pesoNetto * r.quantita;
        p.pesoLordo += r.pesoLordo * r.quantita;
        p.volume += r.volume * r.quantita;
    }
    return p;
}

namespace {

// Accepts the ASCII digits alone, so signs, separators and inner spaces fail. An empty text
// passes, which is why the caller tests for it first.
bool soloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString tipoSpedizione(CodiceTrasporto c)
{
    switch (c) {
    case CodiceTrasporto::AspettoBeni:
        return QStringLiteral("A");
    case CodiceTrasporto::Causale:
        return QStringLiteral("C");
    case CodiceTrasporto::Porto:
        return QStringLiteral("P");
    case CodiceTrasporto::Mezzo:
        return QStringLiteral("M");
    // The carrier has no record type, being looked up among the suppliers; the caller never asks
    // for its letter.
    case CodiceTrasporto::Vettore:
        break;
    }
    return {};
}

} // namespace

EsitoCodice ValidaCodiceTrasporto(DatabaseAzienda &db,
                                  CodiceTrasporto campo,
                                  const QString &testo,
                                  const QString &titolo)
{
    EsitoCodice e;
    e.codice = testo;
    const QString t = testo.trimmed();
    // Leaves the state Vuoto and the text exactly as typed, untrimmed, for "", "000" or "12a". A
    // digit string too long for 64 bits also ends here, because toLongLong returns 0 on overflow.
    if (t.isEmpty() || !soloCifre(t) || t.toLongLong() == 0)
        return e;
    const bool vettore = campo == CodiceTrasporto::Vettore;
    // The padded code is both the search key and what the field gets back, even when the search
    // fails: "5" becomes "05", or "000005" for a carrier.
    e.codice = vettore ? FormattaCodice6CifreTesto(t) : FormattaCodiceTesto(t, QStringLiteral("00"));
    avvisi().cursoreAttesa(true);
    Query q(db);
    // The supplier table's key column is named "Codice Cliente" too. The other four fields share
    // one table, so the record type must go with the code, in the order of the placeholders.
    const bool letto = vettore ? q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" "
                                                         "WHERE \"Codice Cliente\" = ?"),
                                          {e.codice})
                               : q.esegui(QStringLiteral("SELECT \"Descrizione\", \"Mezzo di trasporto\" FROM "
                                                         "\"Spedizioni\" WHERE \"Tipo record\" = ? AND \"Codice\" = ?"),
                                          {tipoSpedizione(campo), e.codice});
    if (!letto) {
        // The cursor is restored before the message, so that the user does not face a dialog under
        // the wait cursor.
        avvisi().cursoreAttesa(false);
        e.stato = EsitoCodice::Errore;
        erroreNonGestito(db.ultimoErrore(), titolo);
        return e;
    }
    if (!q.next()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        const QString messaggio = QStringLiteral("Codice non in archivio.");
        if (campo == CodiceTrasporto::Porto || campo == CodiceTrasporto::Mezzo)
            mostraErrore(messaggio, titolo + QStringLiteral(" - Attenzione!"));
        else
            mostraAvviso(messaggio, titolo);
        e.stato = EsitoCodice::NonTrovato;
        return e;
    }
    e.stato = EsitoCodice::Trovato;
    e.descrizione = vettore ? TestoColonna(q, QStringLiteral("Ragione Sociale"))
                            : TestoColonna(q, QStringLiteral("Descrizione"));
    // This column is selected by the "Spedizioni" query but not by the carrier's; for the other
    // fields the value stays 0.
    if (campo == CodiceTrasporto::Mezzo)
        e.mezzo = q.numero(QStringLiteral("Mezzo di trasporto"));
    avvisi().cursoreAttesa(false);
    return e;
}

// Agents and subagents share one table and one query; `subagente` changes nothing but the
// not-found message. Unlike the transport codes, the text gets no digit or zero test here.
EsitoCodice ValidaAgenteDocumento(DatabaseAzienda &db, bool subagente, const QString &testo, const QString &titolo)
{
    EsitoCodice e;
    const QString t = testo.trimmed();
    e.codice = t.isEmpty() ? QString() : FormattaCodice6CifreTesto(t);
    if (e.codice.isEmpty())
        return e;
    avvisi().cursoreAttesa(true);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"Ragione Sociale\", \"Calcolo provvigione\" FROM \"Anagrafica Agenti\" "
                                 "WHERE \"Codice Agente\" = ?"),
                  {e.codice})) {
        avvisi().cursoreAttesa(false);
        e.stato = EsitoCodice::Errore;
        erroreNonGestito(db.ultimoErrore(), titolo);
        return e;
    }
    if (!q.next()) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(subagente ? QStringLiteral("Codice subagente non in archivio.")
                               : QStringLiteral("Codice agente non in archivio."),
                     titolo);
        e.stato = EsitoCodice::NonTrovato;
        return e;
    }
    e.stato = EsitoCodice::Trovato;
    e.descrizione = TestoColonna(q, QStringLiteral("Ragione Sociale"));
    // Exactly "A" after trimming gives true, any other value false. In the other outcomes the
    // field keeps its default, true, so read it after checking for Trovato.
    e.perArticolo = TestoColonna(q, QStringLiteral("Calcolo provvigione")).trimmed() == QLatin1String("A");
    avvisi().cursoreAttesa(false);
    return e;
}
