/*
 * Reads single fields of customer and supplier rows and checks whether codes or tax numbers are
 * already present. TabellaCliFor turns the type letter and a rule into a table, RigaCliFor reads
 * the row, and the small helpers t and n turn one column into text or a number for the public
 * functions. Those functions differ in the rule they pass, which decides what happens to a letter
 * other than "C" or "F". They also differ in the order of code and type: both are strings, so a
 * swapped call still compiles. The duplicate checks use a table choice of their own, with two more
 * letters.
 */
#include "core/ricerche/RicercheCliFor.h"

#include "core/Formattazione.h"
#include "core/db/DialettoSql.h"
#include "core/ricerche/Lettori.h"
#include "core/ricerche/RicercheTabelle.h"

namespace {

const QString Clienti = QStringLiteral("Anagrafica Clienti");
const QString Fornitori = QStringLiteral("Anagrafica Fornitori");

// The failure is reported in two ways, as the database's last error for the caller and as a line
// in the log. The calling function still has to return its own missing result.
void tipoNonValido(DatabaseAzienda &db, const QString &tipo)
{
    ErroreDb e;
    e.numero = ErroreDb::ErroreGenerico;
    e.descrizione = QStringLiteral("Tipo anagrafica non valido: \"%1\"").arg(tipo);
    db.impostaErrore(e);
    qWarning().noquote() << "lookup:" << e.descrizione;
}

// The nullo text stands in only for a Null column. With no table or no row the result is empty
// text whatever nullo is, so "0" as nullo does not cover a missing customer.
QString t(DatabaseAzienda &db,
          const QString &tipo,
          const QString &codice,
          RegolaCliFor regola,
          const QString &colonna,
          const QString &nullo = {})
{
    const auto r = RigaCliFor(db, tipo, codice, regola, {colonna});
    return r ? r->T(0, nullo) : QString();
}

// Uses the lenient rule for its callers, so a letter other than "F" reads customers. A missing row
// gives 0, which the yes/no functions built on it read as false.
double n(DatabaseAzienda &db, const QString &tipo, const QString &codice, const QString &colonna)
{
    const auto r = RigaCliFor(db, tipo, codice, RegolaCliFor::Permissiva, {colonna});
    return r ? r->N(0) : 0;
}

int intero(const QString &testo)
{
    return int(RigaLetta::numeroDaTesto(testo));
}

// Customers, suppliers, the common registry or agents for the duplicate checks.
QString tabellaDuplicati(DatabaseAzienda &db, const QString &tipo)
{
    if (tipo == QLatin1String("C"))
        return Clienti;
    if (tipo == QLatin1String("F"))
        return Fornitori;
    if (tipo == QLatin1String("A"))
        return QStringLiteral("Anagrafiche Comuni");
    if (tipo == QLatin1String("G"))
        return QStringLiteral("Anagrafica Agenti");
    // Unlike the lenient rule, an unknown letter does not fall back to customers: the error is
    // recorded and the empty name makes esisteValore answer false without a query.
    tipoNonValido(db, tipo);
    return {};
}

bool esisteValore(DatabaseAzienda &db, const QString &tabella, const QString &colonna, const QString &valore)
{
    if (tabella.isEmpty())
        return false;
    const DialettoSql &d = db.dialetto();
    // Table and column names cannot be bound, so they are quoted by the dialect and put into the
    // text, while the value goes in as a parameter. One row is enough to prove a duplicate, hence
    // the limit.
    return RicercaChiave::interroga(db,
                                    QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ? LIMIT 1")
                                        .arg(d.id(tabella), d.id(colonna)),
                                    {valore},
                                    tabella)
        .has_value();
}

} // namespace

std::optional<RigaLetta> RigaCliFor(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, RegolaCliFor regola, const QStringList &colonne)
{
    // An empty table name must stop here, before the read. Whether an error was recorded for it
    // depends on the rule, so a caller that needs to know has to look at ultimoErrore().
    const QString t = TabellaCliFor(db, tipo, regola);
    if (t.isEmpty())
        return std::nullopt;
    return RicercaChiave::leggi(db, t, RicercaChiave::codice(codice), colonne);
}

QString TabellaCliFor(DatabaseAzienda &db, const QString &tipo, RegolaCliFor regola)
{
    if (tipo == QLatin1String("F"))
        return Fornitori;
    // By this point "F" is settled, so the lenient rule sends the remaining letters to customers,
    // even a lower-case "f" or an empty type.
    if (tipo == QLatin1String("C") || regola == RegolaCliFor::Permissiva)
        return Clienti;
    // Both strict rules give an empty name; only Stretta records the error as well. With type "X",
    // StrettaVuota is silent and Stretta leaves "Tipo anagrafica non valido".
    if (regola == RegolaCliFor::Stretta)
        tipoNonValido(db, tipo);
    return {};
}

using R = RegolaCliFor;
QString GetRagioneSocialeCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("Ragione Sociale"));
}
// Reads the same column as GetRagioneSocialeCliFor but under the silent strict rule: type "X"
// gives empty text here and a customer's name there.
QString GetRagioneSocialeCliForBis(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return t(db, tp, c, R::StrettaVuota, QStringLiteral("Ragione Sociale"));
}
QString GetRagioneSociale2CliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("Ragione Sociale 2"));
}
QString GetCodiceSelezioneCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("Codice selezione"));
}
QString GetEmailCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("E-mail"));
}
QString GetPECCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("PEC"));
}
// The stored text is trimmed, so a column holding only blanks reads as empty, the same as a
// missing row.
QString GetCodiceUnivocoPA(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::Permissiva, QStringLiteral("Codice Univoco PA")).trimmed();
}
QString GetLinguaCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    // The language is stored as a number: its code is the whole number ("1"), not the
    // two-decimal display text ("1,00") that no language row has.
    const auto r = RigaCliFor(db, tp, c, R::Permissiva, {QStringLiteral("Lingua")});
    // The Null test keeps a language that was not set, which gives empty text, apart from a stored
    // 0, which gives "0".
    return r && !r->nullo(0) ? QString::number(ArrotondaIntero(r->N(0))) : QString();
}
QString GetCodiceNazioneCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    // A strict lookup: with a wrong type letter the empty result comes with an error in
    // ultimoErrore(), which tells it from a row whose nation is empty.
    return t(db, tp, c, R::Stretta, QStringLiteral("Codice Nazione"));
}
QString GetListinoCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::Stretta, QStringLiteral("Numero Listino"));
}
QString GetGruppoCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::StrettaVuota, QStringLiteral("Codice Gruppo"));
}
QString GetAgenteCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::Stretta, QStringLiteral("Cod agente"));
}
QString GetContropartitaCostoRicavoCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::Stretta, QStringLiteral("ContrCostoRic"));
}
QString GetNumeroCCCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::StrettaVuota, QStringLiteral("Numero C/C")).trimmed();
}
QString GetIBANCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::StrettaVuota, QStringLiteral("IBAN")).trimmed();
}
QString GetBBANCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return t(db, tp, c, R::StrettaVuota, QStringLiteral("BBAN")).trimmed();
}

QString GetIBANBBANCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    const auto r = RigaCliFor(db, tp, c, R::StrettaVuota, {QStringLiteral("IBAN"), QStringLiteral("BBAN")});
    // Trimming the joined text removes the separator when one part is empty: an empty IBAN and
    // BBAN "X" give " X", then "X". With both empty the result is empty.
    return r ? (r->T(0) + QLatin1Char(' ') + r->T(1)).trimmed() : QString();
}

// The amount is read as text, with "0" for Null, then converted to a number and only then to a
// Valuta.
Valuta GetFidoCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return Valuta::daDouble(
        RigaLetta::numeroDaTesto(t(db, tp, c, R::Permissiva, QStringLiteral("Fido"), QStringLiteral("0"))));
}

double GetScontoArticoloCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return n(db, tp, c, QStringLiteral("Sconto articolo %"));
}
double GetSconto2ArticoloCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return n(db, tp, c, QStringLiteral("Sconto2 articolo %"));
}
int GetFatturaRiepilogativaCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return intero(t(db, tp, c, R::Permissiva, QStringLiteral("Fattura riepilogativa"), QStringLiteral("0")));
}
int GetModalitaCorrispCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    return intero(t(db, tp, c, R::Permissiva, QStringLiteral("IndModalitaCorrisp"), QStringLiteral("0")));
}
// Follows the strict rule, unlike the two whole-number lookups above, so an unknown type leaves an
// error behind besides the missing value.
int GetTipoSoggettoFE(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return intero(t(db, tp, c, R::Stretta, QStringLiteral("IndTipoSoggettoFE"), QStringLiteral("0")));
}
bool IsStampaPrezziInDDTCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return n(db, tp, c, QStringLiteral("Stampa prezzi in DDT")) != 0;
}
bool IsNoStampaCodiceArticoloCliFor(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    return n(db, tp, c, QStringLiteral("No stampa codart docven")) != 0;
}

bool IsGestioneUltimiPrezzi(DatabaseAzienda &db, const QString &tp, const QString &c)
{
    // Traps its own errors: any failure reads as "not kept".
    const bool v = n(db, tp, c, QStringLiteral("Gestione ultimi prezzi")) != 0;
    // The check has to come after the read. Clearing the error keeps a failure of this optional
    // setting from showing up later as the caller's own.
    if (db.ultimoErrore().presente()) {
        db.azzeraErrore();
        return false;
    }
    return v;
}

bool GetNazioneCliFor(DatabaseAzienda &db,
                      const QString &tp,
                      const QString &c,
                      QString &codiceNazione,
                      QString &descrizioneNazione,
                      QString &codiceISO)
{
    const auto r = RigaCliFor(db, tp, c, R::Stretta, {QStringLiteral("Codice Nazione")});
    // The outs are written in both cases, empty when there is no row. The result tells whether the
    // customer or supplier was found, not whether a nation was: a row with an unknown nation code
    // still returns true.
    codiceNazione = r ? r->T(0) : QString();
    descrizioneNazione = r ? GetDescrizioneNazione(db, codiceNazione) : QString();
    codiceISO = r ? GetCodiceISONazione(db, codiceNazione) : QString();
    return r.has_value();
}

bool EsisteCliFor(DatabaseAzienda &db, const QString &c, const QString &tp)
{
    // An empty column list makes this a plain test for the row.
    return RigaCliFor(db, tp, c, R::Permissiva, {}).has_value();
}
bool EsisteAnagraficaComune(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, QStringLiteral("Anagrafiche Comuni"), {c.trimmed()});
}

bool EsistePartitaIva(DatabaseAzienda &db, const QString &tp, const QString &v)
{
    // The empty value is tested first, so it returns false before the type is looked at and an
    // unknown letter records no error.
    return !v.isEmpty() && esisteValore(db, tabellaDuplicati(db, tp), QStringLiteral("Partita Iva"), v);
}

bool EsisteCodiceFiscale(DatabaseAzienda &db, const QString &tp, const QString &v)
{
    return !v.isEmpty() && esisteValore(db, tabellaDuplicati(db, tp), QStringLiteral("Codice Fiscale"), v);
}

bool EsistePartitaIvaCliFor(DatabaseAzienda &db, const QString &tp, const QString &v)
{
    // Types "A" and "G" check customers here, because the lenient rule is used instead of the
    // duplicate-check tables. An empty value is searched too, and is true when a row stores an
    // empty text.
    return esisteValore(db, TabellaCliFor(db, tp, R::Permissiva), QStringLiteral("Partita Iva"), v);
}
