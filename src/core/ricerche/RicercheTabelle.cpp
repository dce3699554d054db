/*
 * Answers single questions about small lookup tables by reading one row by its key and handing
 * back one column, or a struct for payment terms. Readers that need no more than a value go
 * through Lettore, passing what to answer when nothing is found where that matters. The others
 * call RicercaChiave::leggi and decide for themselves what a missing row means. Nothing is kept
 * here between calls, so the functions can be called in any order. What varies from one to the
 * next is whether the key passes through RicercaChiave::codice or is used exactly as received.
 */
#include "core/ricerche/RicercheTabelle.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/Lettori.h"

namespace {

// Table names used by several readers below. Tables read by a single function are named in that
// function instead.
const QString Listini = QStringLiteral("Anagrafica Listini");
const QString Valute = QStringLiteral("Valute");
const QString Pagamenti = QStringLiteral("Pagamenti");
const QString Depositi = QStringLiteral("Depositi");
const QString Nazioni = QStringLiteral("Nazioni");
const QString Lingue = QStringLiteral("Lingue");

// A code past the end of the table puts the normal pointer back.
QString conPuntatore(DatabaseAzienda &db, const QString &tabella, const QString &codice, const QString &colonna)
{
    // The code goes in as it came, without RicercaChiave::codice, so surrounding blanks count as
    // part of the key.
    const auto r = RicercaChiave::leggi(db, tabella, {codice}, {colonna});
    if (!r) {
        // Runs only when no row came back. The caller still gets just an empty text, the same
        // answer as for a row whose column is Null.
        avvisi().cursoreAttesa(false);
        return {};
    }
    return r->T(0);
}

// Turns a display text back into an integer. T groups the digits of integers, so a plain toInt
// could fail on them; numeroDaTesto reads the text under the same settings. The cast drops any
// fraction, so "1.234,5" becomes 1234.5 and then 1234, and a text that is no number gives 0.
int numeroIntero(const QString &testo)
{
    return int(RigaLetta::numeroDaTesto(testo));
}

} // namespace

bool EsisteListino(DatabaseAzienda &db, const QString &n)
{
    return RicercaChiave::esiste(db, Listini, RicercaChiave::codice(n));
}
QString GetDescrizioneListino(DatabaseAzienda &db, const QString &n)
{
    return conPuntatore(db, Listini, n, QStringLiteral("Descrizione Listino"));
}
QString GetValutaListino(DatabaseAzienda &db, const QString &n)
{
    // Goes through Lettore with a normalised key, so unlike GetValutaListinoBis it does not touch
    // the wait cursor itself when the list is missing.
    return Lettore::T(db, Listini, RicercaChiave::codice(n), QStringLiteral("Codice Valuta"));
}

QString GetValutaListinoBis(DatabaseAzienda &db, const QString &n)
{
    // The test for an empty code comes first, so a blank field costs no query and leaves the
    // pointer as it is.
    return n.isEmpty() ? QString() : conPuntatore(db, Listini, n, QStringLiteral("Codice Valuta"));
}

bool IsListinoIvaInclusa(DatabaseAzienda &db, const QString &n)
{
    // Compares the stored flag as text: just "1" means VAT included, and other contents answer
    // false.
    return Lettore::VT(db, Listini, RicercaChiave::codice(n), QStringLiteral("Flag Prezzo Iva Inclusa"))
           == QLatin1String("1");
}

bool EsisteValuta(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, Valute, RicercaChiave::codice(c));
}
QString GetDescrizioneValuta(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Valute, RicercaChiave::codice(c), QStringLiteral("Descrizione valuta"));
}
QString GetSimboloValuta(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Valute, RicercaChiave::codice(c), QStringLiteral("Simbolo valuta"));
}

int GetDecimaliValuta(DatabaseAzienda &db, const QString &c)
{
    const auto r = RicercaChiave::leggi(db,
                                        Valute,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("Numero decimali valuta")});
    // Two different fallbacks meet here. A row with a Null count reads as "0" and gives 0
    // decimals, while a missing row gives the decimals of the current session's company.
    return r ? numeroIntero(r->T(0, QStringLiteral("0"))) : Sessione::corrente().azienda.DecimaliImporti;
}

double GetCambioValuta(DatabaseAzienda &db, const QString &c)
{
    // Both fallbacks are 1, the neutral rate, so an amount multiplied or divided by it stays
    // unchanged.
    return Lettore::N(db, Valute, RicercaChiave::codice(c), QStringLiteral("Cambio"), 1, 1);
}

bool EsistePagamento(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, Pagamenti, RicercaChiave::codice(c));
}
QString GetDescrizionePagamento(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Pagamenti, RicercaChiave::codice(c), QStringLiteral("Descrizione Pagamento"));
}
QString GetTipoPagamento(DatabaseAzienda &db, const QString &c)
{
    // The key is the code as passed, so a padded code that GetDescrizionePagamento finds may not
    // be found here.
    return Lettore::T(db, Pagamenti, {c}, QStringLiteral("Tipo Pagamento"));
}

int GetNumeroRatePagamento(DatabaseAzienda &db, const QString &c)
{
    // Reads the display text and parses it back through numeroIntero. Both fallbacks are "1", so a
    // payment counts as one instalment when the number is not there.
    return numeroIntero(Lettore::T(db,
                                   Pagamenti,
                                   RicercaChiave::codice(c),
                                   QStringLiteral("Numero Rate"),
                                   QStringLiteral("1"),
                                   QStringLiteral("1")));
}

bool IsMaturazioneProvvigioniAutomatica(DatabaseAzienda &db, const QString &c)
{
    // Just the exact code "AU" answers true; the comparison is case-sensitive.
    return Lettore::VT(db, Pagamenti, RicercaChiave::codice(c), QStringLiteral("Flag maturazione provvigioni"))
           == QLatin1String("AU");
}

bool GetDatiPagamento(DatabaseAzienda &db, const QString &c, DatiPagamento &d)
{
    // The order of this list fixes the indices used below: a column added in the middle shifts the
    // later ones, so add new ones at the end or renumber.
    const auto r = RicercaChiave::leggi(db,
                                        Pagamenti,
                                        RicercaChiave::codice(c),
                                        {QStringLiteral("Descrizione Pagamento"),
                                         QStringLiteral("Tipo Pagamento"),
                                         QStringLiteral("Numero Rate"),
                                         QStringLiteral("Numero Giorni Inizio Scadenza"),
                                         QStringLiteral("Flag Inizio Scadenza"),
                                         QStringLiteral("Giorno Fisso"),
                                         QStringLiteral("GF Da Fine Mese"),
                                         QStringLiteral("Periodicità"),
                                         QStringLiteral("Flag prima rata")});
    // Reset before the row is tested, so on false the caller finds the struct's defaults (one
    // instalment, zeros, empty texts) and no leftovers from an earlier payment.
    d = DatiPagamento();
    if (!r)
        return false;
    d.descrizione = r->T(0);
    d.tipo = r->T(1);
    // V gives the stored number and not its grouped display text, so toInt can be used directly. A
    // Null count becomes 1, matching the struct's default; the other numbers fall back to 0.
    d.numeroRate = r->V(2, 1).toInt();
    d.giorniInizioScadenza = r->V(3, 0).toInt();
    d.inizioScadenza = r->T(4);
    d.giornoFisso = r->V(5, 0).toInt();
    d.giornoFissoDaFineMese = r->V(6, 0).toInt();
    d.periodicita = r->V(7, 0).toInt();
    d.primaRata = r->T(8);
    return true;
}

QString GetDescrizioneDeposito(DatabaseAzienda &db, const QString &c)
{
    // The five deposit readers share this form: one query for one column, with the code used as
    // received. Reading a full address therefore costs several lookups.
    return Lettore::T(db, Depositi, {c}, QStringLiteral("descrizione"));
}
QString GetIndirizzoDeposito(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Depositi, {c}, QStringLiteral("Indirizzo"));
}
QString GetLocalitaDeposito(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Depositi, {c}, QStringLiteral("Località"));
}
QString GetCapDeposito(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Depositi, {c}, QStringLiteral("Cap"));
}
QString GetProvinciaDeposito(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Depositi, {c}, QStringLiteral("Provincia"));
}

int GetAreaNazione(DatabaseAzienda &db, const QString &c)
{
    // Both fallbacks are 0, so a caller cannot tell a nation without an area from a code that does
    // not exist.
    return Lettore::V(db, Nazioni, RicercaChiave::codice(c), QStringLiteral("Area Nazione"), 0, 0).toInt();
}
QString GetDescrizioneNazione(DatabaseAzienda &db, const QString &c)
{
    return Lettore::VT(db, Nazioni, RicercaChiave::codice(c), QStringLiteral("Descrizione Nazione"));
}
QString GetCodiceISONazione(DatabaseAzienda &db, const QString &c)
{
    return Lettore::VT(db, Nazioni, RicercaChiave::codice(c), QStringLiteral("Codice ISO"));
}

QString GetDescrizioneLingua(DatabaseAzienda &db, const QString &c)
{
    // Only the exact text "0" gets this fallback; " 0" does not, although the key below is
    // normalised. It goes in as the answer for a missing row, so a language row stored under "0"
    // takes precedence.
    const QString mancante = c == QLatin1String("0") ? QStringLiteral("Italiano") : QString();
    return Lettore::T(db, Lingue, RicercaChiave::codice(c), QStringLiteral("descrizione"), {}, mancante);
}

QString GetTestoNotaAggiuntiva(DatabaseAzienda &db, const QString &c)
{
    return conPuntatore(db, QStringLiteral("Note aggiuntive"), c, QStringLiteral("Testo"));
}
QString GetDescrizioneLinea(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db,
                      QStringLiteral("Linee prodotti"),
                      RicercaChiave::codice(c),
                      QStringLiteral("Descrizione linea"));
}

QString GetDescrizioneGruppoSottogruppo(DatabaseAzienda &db, const QString &gruppo, QString &sottogruppo)
{
    // Must happen before the key is built, since the blank is part of it: group "A" with an empty
    // subgroup is sought as ("A", " "). As the parameter is a reference, the caller's variable
    // keeps the blank.
    if (sottogruppo.isEmpty())
        sottogruppo = QStringLiteral(" ");
    return Lettore::T(db, QStringLiteral("Gruppi merceologici"), {gruppo, sottogruppo}, QStringLiteral("descrizione"));
}
