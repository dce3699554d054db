/*
 * Fills the session's company settings from one row of the company table and tells the caller how
 * the load ended. A table without rows gets a fixed set of defaults instead, and both count as
 * loaded. Database errors meet below the query: a locked table lets the user try again, which
 * repeats the whole read, while other errors are shown and end the load. The currency decimals
 * lookup is installed before the first read, so it is in place whatever the outcome.
 */
#include "core/ParametriAzienda.h"

#include "core/Formattazione.h"
#include "core/ricerche/RicercheTabelle.h"

#include "core/Avvisi.h"
#include "core/FunzioniCampo.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"

#include <QSqlError>

namespace {

const QString NomeTabella = QStringLiteral("Tabella Azienda");

// Pads with spaces or cuts to exactly five characters: "Lit." becomes "Lit. ", an empty text
// becomes five spaces and "Dollaro" becomes "Dolla".
QString cinqueCaratteri(const QString &s)
{
    return s.leftJustified(5, u' ', true);
}

// Used when the query succeeds but finds no row. The currency symbol is written already padded to
// the five characters that cinqueCaratteri gives to a stored one, and the two lengths are those of
// codes and descriptions that are not extended.
void valoriSenzaRiga(Sessione &s)
{
    s.azienda.OrigineXStampe = 0;
    s.azienda.OrigineYStampe = 0;
    s.azienda.ValutaDiConto = QStringLiteral("L");
    s.azienda.SimboloValutaConto = QStringLiteral("Lit. ");
    s.azienda.DecimaliImporti = 0;
    s.azienda.CodiceValutaLire.clear();
    s.azienda.CodiceValutaEuro.clear();
    s.azienda.CambioFissoLireEuro = 1;
    s.azienda.DecimaliCambi = 7;
    s.azienda.DecimaliQuantita = 3;
    s.azienda.DecimaliPrezziValutaConto = 2;
    s.azienda.MovimentaPerLotti = false;
    s.azienda.GestioneCostiLavorazione = false;
    s.azienda.CausaleCaricoProduzione.clear();
    s.azienda.ArchivioContropartite = 0;
    s.azienda.LunghezzaCodiceArticolo = 13;
    s.azienda.LunghezzaDesArticolo = 30;
}

} // namespace

EsitoCaricamento CaricaParametriAzienda()
{
    Sessione &s = Sessione::corrente();
    DatabaseAzienda &db = s.database();
    // Amounts in another currency take that currency's decimals from its table.
    parametriFormato().decimaliValuta = [](const QString &codice) -> std::optional<int> {
        // The session is asked again at each call, so the lookup uses the database the session has
        // at that moment, not the one held during this load.
        return GetDecimaliValuta(Sessione::corrente().database(), codice);
    };
    // Only a locked table and a yes from the user start another pass, with a new query; the other
    // paths all return.
    for (;;) {
        Query q(db);
        if (q.esegui(QStringLiteral("SELECT * FROM \"Tabella Azienda\""), {})) {
            if (!q.next()) {
                // A first next() that fails means either an empty table or a read error, and only
                // lastError tells them apart. The error is recorded on db because the common
                // handling below reads it from there.
                if (q.qt().lastError().isValid())
                    db.registraErrore(q.qt().lastError());
                else {
                    valoriSenzaRiga(s);
                    return EsitoCaricamento::Caricato;
                }
            } else {
                // Column names go through fromUtf8 because one of them, "Decimali quantità", has a
                // letter outside ASCII.
                auto campo = [&](const char *nome) { return CampoDi(q, NomeTabella, QString::fromUtf8(nome)); };
                auto intero = [&](const char *nome, int predefinito) {
                    return ValoreCampo(campo(nome), predefinito).toInt();
                };
                // Turns Italian number text into what toFloat reads: "1.234,5" loses its thousands
                // dot, then the comma becomes a point, giving 1234.5. The order matters, since
                // removing dots last would also remove the new decimal point.
                s.azienda.OrigineXStampe = TestoCampo(campo("Origine X stampe"), QStringLiteral("0"))
                                               .remove(u'.')
                                               .replace(u',', u'.')
                                               .toFloat();
                s.azienda.OrigineYStampe = TestoCampo(campo("Origine Y stampe"), QStringLiteral("0"))
                                               .remove(u'.')
                                               .replace(u',', u'.')
                                               .toFloat();
                // An empty value becomes one space; a longer one is kept whole, as no cut is asked
                // for here.
                s.azienda.ValutaDiConto
                    = ValoreCampo(campo("Valuta di conto"), QStringLiteral("L")).toString().leftJustified(1, u' ', true);
                s.azienda.SimboloValutaConto = cinqueCaratteri(TestoCampo(campo("Simbolo valuta conto"), QString()));
                s.azienda.DescrizioneValutaConto = ValoreCampo(campo("Descrizione valuta conto"), QString()).toString();
                s.azienda.DecimaliImporti = intero("Decimali Importi", 0);
                s.azienda.CodiceValutaLire = ValoreCampo(campo("Codice valuta LIRE"), QString()).toString();
                s.azienda.CodiceValutaEuro = ValoreCampo(campo("Codice valuta EURO"), QString()).toString();
                s.azienda.CambioFissoLireEuro = ValoreCampo(campo("Cambio fisso LIRE/EURO"), 1.0).toDouble();
                s.azienda.DecimaliCambi = intero("Decimali Cambi", 7);
                s.azienda.DecimaliQuantita = intero("Decimali quantità", 3);
                s.azienda.DecimaliPrezziValutaConto = intero("Decimali prezzi valuta conto", 3);
                s.azienda.MovimentaPerLotti = ValoreCampo(campo("Movimenta per lotti"), false).toBool();
                s.azienda.CausaleCaricoProduzione = ValoreCampo(campo("Codice causale carico produzione"), QString())
                                                        .toString();
                s.azienda.ArchivioContropartite = ValoreCampo(campo("ArchivioContropartite"), 0).toInt();
                const bool codiciEstesi = ValoreCampo(campo("Codici articolo estesi"), false).toBool();
                const bool desEstese = ValoreCampo(campo("Des articolo estese"), false).toBool();
                // This setting is not a column of the row: it is looked up by name through
                // LeggiRiferimento, and only the text "1", spaces aside, turns it on.
                s.azienda.GestioneCostiLavorazione = LeggiRiferimento(db,
                                                                      QStringLiteral(
                                                                          "Gestione costi lavorazione su articoli"),
                                                                      QStringLiteral("0"))
                                                         .trimmed()
                                                     == QStringLiteral("1");
                // A stored zero counts as not set for exchange rates, so the column's default of 7
                // applies to it too.
                if (s.azienda.DecimaliCambi == 0)
                    s.azienda.DecimaliCambi = 7;
                // Zero here means the same decimals as amounts: with 2 for amounts, prices get 2
                // as well. It has to follow the reading of DecimaliImporti.
                if (s.azienda.DecimaliPrezziValutaConto == 0)
                    s.azienda.DecimaliPrezziValutaConto = s.azienda.DecimaliImporti;
                s.azienda.LunghezzaCodiceArticolo = codiciEstesi ? 23 : 13;
                s.azienda.LunghezzaDesArticolo = desEstese ? 255 : 30;
                return EsitoCaricamento::Caricato;
            }
        }
        // Reached when the query or its first read failed. Both happen before any setting is
        // assigned in this pass, so s.azienda still holds its earlier values.
        const ErroreDb e = db.ultimoErrore();
        avvisi().beep();
        if (e.numero == ErroreDb::TabellaBloccata) {
            if (chiediSiNo(QStringLiteral("'Tabella Azienda' bloccata in modo esclusivo da un altro utente.\n"
                                          "Si desidera riprovare ad accedere all'archivio?"),
                           QStringLiteral("Corvella")))
                continue;
            // The program is not ended here; the result leaves that to the caller.
            return EsitoCaricamento::FineProgramma;
        }
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: ") + QString::number(e.numero) + u' ' + e.descrizione,
                     QStringLiteral("Corvella"));
        return EsitoCaricamento::Errore;
    }
}
