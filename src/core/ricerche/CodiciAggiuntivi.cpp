/*
 * Resolves an additional code to an item, checks whether a code exists and gives the next row
 * number for a new one. The resolving functions go through cerca, which runs the SQL searches and
 * reports a database error separately from a code that is not found. The Converti pair goes on to
 * converti, which also tries the in-store barcode before taking the text as an item code. Database
 * errors are read from the connection's shared last-error state, so cerca clears it before
 * searching.
 */
#include "core/ricerche/CodiciAggiuntivi.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/Lettori.h"

namespace {

const QString Aggiuntivi = QStringLiteral("Codici Aggiuntivi");
// Makes the choice repeatable when a code is stored on more than one row: the lowest item code
// wins, then its lowest row number.
const QString Ordine = QStringLiteral(" ORDER BY \"Codice Articolo\", \"Numero rigo\" LIMIT 1");

bool privato(const QString &tipo)
{
    return tipo == QLatin1String("2") || tipo == QLatin1String("3");
}

// The three searches: by code alone, a private code of one customer or supplier, a generic code.
std::optional<RigaLetta> q1(DatabaseAzienda &db, const QString &codice)
{
    return RicercaChiave::interroga(
        db,
        QStringLiteral(
            "SELECT \"Codice Articolo\", \"Quantità\" FROM \"Codici Aggiuntivi\" WHERE \"Codice Aggiuntivo\" = ?")
            + Ordine,
        {codice},
        Aggiuntivi);
}

// The type is bound as a number, so "2" is compared as 2. Code, type and counterpart must all
// match, so the same code held by another customer or supplier is not found here.
std::optional<RigaLetta> q2(DatabaseAzienda &db, const QString &codice, const QString &tipo, const QString &cliFor)
{
    return RicercaChiave::interroga(
        db,
        QStringLiteral("SELECT \"Codice Articolo\", \"Quantità\" FROM \"Codici Aggiuntivi\" WHERE \"Tipo Codice\" = ? "
                       "AND \"Codice Aggiuntivo\" = ? AND \"Codice CliFor\" = ?")
            + Ordine,
        {tipo.toInt(), codice, cliFor},
        Aggiuntivi);
}

std::optional<RigaLetta> q3(DatabaseAzienda &db, const QString &codice)
{
    return RicercaChiave::interroga(
        db,
        QStringLiteral("SELECT \"Codice Articolo\", \"Quantità\" FROM \"Codici Aggiuntivi\" WHERE \"Tipo Codice\" <> 2 "
                       "AND \"Tipo Codice\" <> 3 AND \"Codice Aggiuntivo\" = ?")
            + Ordine,
        {codice},
        Aggiuntivi);
}

// The cut comes before the trim, so leading spaces count towards the length: with a length of 5, "
// ab12xyz" becomes " ab12" and then "AB12".
QString comeArticolo(const QString &codice)
{
    return codice.left(Sessione::corrente().azienda.LunghezzaCodiceArticolo).toUpper().trimmed();
}

// The resolutions trap database errors: a beep, and the item found so far.
bool errore(DatabaseAzienda &db)
{
    if (!db.ultimoErrore().presente())
        return false;
    avvisi().beep();
    return true;
}

// Item and quantity of the first search that finds the code, private before generic.
std::optional<RigaLetta> cerca(DatabaseAzienda &db,
                               const QString &codice,
                               const QString &tipo,
                               const QString &cliFor,
                               bool cliForPrima,
                               bool *fallito)
{
    // An error left by an earlier statement would otherwise be taken for a failure of this search.
    db.azzeraErrore();
    std::optional<RigaLetta> r;
    if (cliForPrima) {
        r = q2(db, codice, tipo, cliFor);
        // A failed private search stops here. Going on to the generic one could give a different
        // item from the one the private code stands for.
        if (!r && !(*fallito = errore(db)))
            r = q3(db, codice);
    } else {
        r = q1(db, codice);
    }
    // Skipped when the private search has already failed, so that one error beeps once.
    if (!r && !*fallito)
        *fallito = errore(db);
    return r;
}

// Tries the stored code first, then the price or weight barcode, then the text as an item code. A
// full barcode stored as an additional code is therefore never decoded. After a database error the
// result is empty and the numbers are not reset.
QString converti(DatabaseAzienda &db,
                 const QString &codice,
                 int &indicatore,
                 double &valore,
                 double &quantita,
                 const QString &tipo,
                 const QString &cliFor,
                 bool cliForPrima)
{
    bool fallito = false;
    const auto r = cerca(db, codice, tipo, cliFor, cliForPrima, &fallito);
    if (fallito)
        return {};
    if (r) {
        indicatore = 0;
        valore = 0;
        quantita = r->N(1);
        return r->T(0);
    }
    QString articolo;
    if (DecodificaBarcodePrezzoPeso(db, codice, articolo, indicatore, valore, quantita))
        return articolo;
    if (errore(db))
        return {};
    // The decoder leaves its outputs untouched when it returns false, so the caller's old values
    // must be cleared here.
    indicatore = 0;
    valore = 0;
    quantita = 0;
    return comeArticolo(codice);
}

} // namespace

bool EsisteCodiceAggiuntivo(DatabaseAzienda &db, const QString &codice, const QString &tipo, const QString &cliFor)
{
    return privato(tipo) ? EsisteCodiceAggiuntivoCliFor(db, codice, tipo, cliFor) : q1(db, codice).has_value();
}

bool EsisteCodiceAggiuntivoCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo, const QString &cliFor)
{
    return q2(db, codice, tipo, cliFor).has_value() || q3(db, codice).has_value();
}

// Unlike the conversions, this does not try to decode an in-store price or weight barcode; one not
// stored whole comes back as an item code.
QString GetArticoloDaCodiceAggiuntivo(DatabaseAzienda &db,
                                      const QString &codice,
                                      const QString &tipo,
                                      const QString &cliFor)
{
    if (privato(tipo))
        return GetArticoloDaCodiceAggiuntivoCliFor(db, codice, tipo, cliFor);
    bool fallito = false;
    const auto r = cerca(db, codice, tipo, cliFor, false, &fallito);
    return fallito ? QString() : r ? r->T(0) : comeArticolo(codice);
}

QString GetArticoloDaCodiceAggiuntivoCliFor(DatabaseAzienda &db,
                                            const QString &codice,
                                            const QString &tipo,
                                            const QString &cliFor)
{
    bool fallito = false;
    const auto r = cerca(db, codice, tipo, cliFor, true, &fallito);
    return fallito ? QString() : r ? r->T(0) : comeArticolo(codice);
}

// Case matters here: " F " gives "2", but "f" gives the empty text, with which
// ConvertiCodiceAggiuntivoInArticolo searches by code alone.
QString TipoCodicePrivato(const QString &controparte)
{
    const QString c = controparte.trimmed();
    return c == QLatin1String("F") ? QStringLiteral("2") : c == QLatin1String("C") ? QStringLiteral("3") : QString();
}

QString ConvertiCodiceAggiuntivoInArticolo(DatabaseAzienda &db,
                                           const QString &codice,
                                           int &indicatore,
                                           double &valore,
                                           double &quantita,
                                           const QString &tipo,
                                           const QString &cliFor)
{
    return converti(db, codice, indicatore, valore, quantita, tipo, cliFor, privato(tipo));
}

QString ConvertiCodiceAggiuntivoCliForInArticolo(DatabaseAzienda &db,
                                                 const QString &codice,
                                                 int &indicatore,
                                                 double &valore,
                                                 double &quantita,
                                                 const QString &tipo,
                                                 const QString &cliFor)
{
    return converti(db, codice, indicatore, valore, quantita, tipo, cliFor, true);
}

// The query may land on the last row of a preceding item when this one has none below 10000; the
// comparison of item codes catches that and gives 0.
int GetNuovoNumeroRigoCodiceAggiuntivo(DatabaseAzienda &db, const QString &articolo)
{
    const QString a = articolo.trimmed().toUpper();
    // The last index entry below (item, 10000).
    const auto r = RicercaChiave::interroga(
        db,
        QStringLiteral("SELECT \"Codice Articolo\", \"Numero rigo\" FROM \"Codici Aggiuntivi\" "
                       "WHERE \"Codice Articolo\" < ? OR (\"Codice Articolo\" = ? AND \"Numero rigo\" < 10000) "
                       "ORDER BY \"Codice Articolo\" DESC, \"Numero rigo\" DESC LIMIT 1"),
        {a, a},
        Aggiuntivi);
    // Compared with the normalised code: the case the caller typed must not give an
    // existing row number again.
    if (!r || r->VT(0).compare(a, Qt::CaseInsensitive) != 0)
        return 0;
    // With rows 0, 1, 4 and 10000 the query returns 4 and the new number is 5; gaps are not
    // filled.
    return int(r->N(1)) + 1;
}
