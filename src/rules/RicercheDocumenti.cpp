/*
 * Answers questions about single documents: whether one exists, its date, the counterparty's
 * references, its header data, how far its rows are fulfilled. The header functions go through one
 * shared read, keyed by number and series, on a table chosen from the type the caller passes. A
 * type its mapper refuses becomes an empty table name, which the read treats as not found. The
 * last two functions differ: one updates the header, the other sums the movement rows instead of
 * reading a header. Nothing is kept between calls.
 */
#include "rules/RicercheDocumenti.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheBanche.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/RigheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <optional>

namespace {

// A number as the keyed reads take it: a number, empty text counting as 0.
double numeroDocumento(const QString &numero)
{
    // The whole trimmed text must parse: " 12 " gives 12, while "12/A" gives 0 and the search goes
    // on for number 0 rather than failing.
    bool ok = false;
    const double n = numero.trimmed().toDouble(&ok);
    return ok ? n : 0;
}

// Returns the first matching header's values in the order of `colonne`, so callers read them by
// position. An empty table name, a failed query and a missing row all give nullopt, and callers
// can't tell them apart.
std::optional<QVariantList> leggiTestata(DatabaseAzienda &db,
                                         const QString &tabella,
                                         const QString &numero,
                                         const QString &serie,
                                         const QStringList &colonne)
{
    if (tabella.isEmpty())
        return std::nullopt;
    QStringList c;
    // Quoted because the column names hold spaces and slashes, as in "Tipo cli/for". They go into
    // the SQL as text, not as bound values, so they must be constants from the code.
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QLatin1Char('"');
    const QString s = ValoreSerie(serie);
    Query q(db);
    // The single arg() call with three strings fills all the markers in one pass, so a percent
    // sign inside one of them is not expanded again. The series condition and the bound value both
    // come from the same `s`, bound after the number.
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"Numero\" = ? AND %3")
                      .arg(c.join(QStringLiteral(", ")), tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numeroDocumento(numero), s})
        || !q.next())
        return std::nullopt;
    QVariantList v;
    for (int i = 0; i < colonne.size(); ++i)
        v << q.valore(i);
    return v;
}

// A query that fails counts as an empty table too.
bool tabellaVuota(DatabaseAzienda &db, const QString &tabella)
{
    Query q(db);
    return !q.esegui(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(tabella), {}) || !q.next();
}

bool esisteConControllo(DatabaseAzienda &db, const QString &tabella, const QString &numero, const QString &serie)
{
    // Only this exit turns the wait cursor off. When the table has rows but the document isn't
    // among them, the cursor stays as the caller left it.
    if (tabellaVuota(db, tabella)) {
        avvisi().cursoreAttesa(false);
        return false;
    }
    return leggiTestata(db, tabella, numero, serie, {QStringLiteral("Numero")}).has_value();
}

// A null or unreadable date gives empty text; 5 March 2024 gives "05/03/2024".
QString dataTesto(const QVariant &v)
{
    const QDate d = DialettoSql::dataDaDb(v).date();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Takes the whole words, in any case and with outer spaces: " ordine " is accepted, "O" is not and
// gives an empty table name.
QString tabellaOrdineImpegno(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("ORDINE") || t == QLatin1String("IMPEGNO") ? TabellaTestateDaTipo(t) : QString();
}

QString tabellaConPreventivi(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("O") || t == QLatin1String("I") || t == QLatin1String("P") ? TabellaTestateDaLettera(t)
                                                                                         : QString();
}

// Refuses P before the general letter mapping, so the functions using it report such a document as
// not found.
QString tabellaFDOI(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    return t == QLatin1String("P") ? QString() : TabellaTestateDaLettera(t);
}

// Needs a read of at least one column. Empty text stands both for a missing document and for an
// empty field.
QString campo(const std::optional<QVariantList> &r)
{
    return r ? r->at(0).toString() : QString();
}

} // namespace

bool EsisteFattura(DatabaseAzienda &db, const QString &numero, const QString &serie)
{
    return esisteConControllo(db, QStringLiteral("Fatture"), numero, serie);
}

bool EsisteOrdineFornitore(DatabaseAzienda &db, const QString &numero, const QString &serie)
{
    return esisteConControllo(db, QStringLiteral("Ordini a Fornitori"), numero, serie);
}

bool EsisteImpegnoCliente(DatabaseAzienda &db, const QString &numero, const QString &serie)
{
    return esisteConControllo(db, QStringLiteral("Impegni da Clienti"), numero, serie);
}

bool EsisteDocumentoNumeroSerieTipo(DatabaseAzienda &db,
                                    const QString &numero,
                                    const QString &serie,
                                    const QString &tipo)
{
    return leggiTestata(db, tabellaFDOI(tipo), numero, serie, {QStringLiteral("Numero")}).has_value();
}

// Same check with the type first. All three arguments are strings, so swapping them between the
// two functions still compiles.
bool EsisteDocumento(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie)
{
    return EsisteDocumentoNumeroSerieTipo(db, numero, serie, tipo);
}

QString GetDataDocumento(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &tipo)
{
    const auto r = leggiTestata(db, tabellaFDOI(tipo), numero, serie, {QStringLiteral("data")});
    return r ? dataTesto(r->at(0)) : QString();
}

QString GetDataDocControparte(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie)
{
    const auto r = leggiTestata(db, tabellaOrdineImpegno(tipo), numero, serie, {QStringLiteral("Data doc controp")});
    return r ? dataTesto(r->at(0)) : QString();
}

QString GetNumeroDocControparte(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie)
{
    return campo(leggiTestata(db, tabellaOrdineImpegno(tipo), numero, serie, {QStringLiteral("Numero doc controp")}));
}

QString GetCausaleDocumentoOrdine(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie)
{
    return campo(leggiTestata(db, tabellaOrdineImpegno(tipo), numero, serie, {QStringLiteral("Causale Magazzino")}));
}

QString GetDataDocControparteConPreventivi(DatabaseAzienda &db,
                                           const QString &numero,
                                           const QString &serie,
                                           const QString &tipo)
{
    const auto r = leggiTestata(db, tabellaConPreventivi(tipo), numero, serie, {QStringLiteral("Data doc controp")});
    return r ? dataTesto(r->at(0)) : QString();
}

QString GetNumeroDocControparteConPreventivi(DatabaseAzienda &db,
                                             const QString &numero,
                                             const QString &serie,
                                             const QString &tipo)
{
    // Trimmed here, whereas GetNumeroDocControparte returns the stored text as it is.
    return campo(leggiTestata(db, tabellaConPreventivi(tipo), numero, serie, {QStringLiteral("Numero doc controp")}))
        .trimmed();
}

QString GetCliForDocumento(DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie)
{
    const auto r = leggiTestata(db,
                                TabellaTestateDaTipo(tipo),
                                numero,
                                serie,
                                {QStringLiteral("Tipo cli/for"),
                                 QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Ragione Sociale")});
    if (!r)
        return {};
    // A header found with all three fields empty gives "||", a missing one gives empty text. The
    // name comes last, so a bar inside it doesn't shift the first two parts.
    return r->at(0).toString() + QLatin1Char('|') + r->at(1).toString() + QLatin1Char('|') + r->at(2).toString();
}

bool GetDatiTestataDocumento(
    DatabaseAzienda &db, const QString &tipo, const QString &numero, const QString &serie, DatiTestataDocumento &dati)
{
    // Cleared before the read, so a false return never leaves the previous document's data in
    // `dati`.
    dati = {};
    const auto r = leggiTestata(db,
                                TabellaTestateDaTipo(tipo),
                                numero,
                                serie,
                                {QStringLiteral("Tipo cli/for"),
                                 QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Ragione Sociale"),
                                 QStringLiteral("Codice dest"),
                                 QStringLiteral("Codice recap")});
    if (!r)
        return false;
    dati.tipoCliFor = r->at(0).toString();
    dati.controparte = r->at(1).toString();
    dati.ragioneSociale = r->at(2).toString();
    dati.codiceDestinazione = r->at(3).toString();
    dati.codiceRecapito = r->at(4).toString();
    // Both descriptions are looked up with the counterparty's type and code, so those fields must
    // be filled first.
    dati.descrizioneDestinazione = GetDescrizioneDestinazione(db,
                                                              dati.tipoCliFor,
                                                              dati.controparte,
                                                              dati.codiceDestinazione);
    dati.descrizioneRecapito = GetDescrizioneDestinazione(db, dati.tipoCliFor, dati.controparte, dati.codiceRecapito);
    return true;
}

bool MarcaDocumentoElaborato(DatabaseAzienda &db, const QString &tabella, const QString &numero, const QString &serie)
{
    // The table name becomes part of the UPDATE text, so only header tables are let through.
    if (!IsTabellaTestateDocumenti(tabella))
        return false;
    // An UPDATE matching no row is not an SQL error; this read is what makes a missing document
    // return false.
    if (!leggiTestata(db, tabella, numero, serie, {QStringLiteral("Numero")}))
        return false;
    const QString s = ValoreSerie(serie);
    Query q(db);
    return q.esegui(QStringLiteral("UPDATE \"%1\" SET \"Elaborata\" = 1 WHERE \"Numero\" = ? AND %2")
                        .arg(tabella, CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                    {numeroDocumento(numero), s});
}

QString GetRigheImpegnoDocumento(DatabaseAzienda &db, const QString &numero, const QString &serie, const QString &tipo)
{
    const QString s = ValoreSerie(serie);
    Query q(db);
    // The first sum counts the rows still open: a quantity left to fulfil and a state other than
    // S. The second counts rows with anything fulfilled, whatever their state. Without a GROUP BY
    // one row always comes back, so empty text means the query failed.
    if (!q.esegui(QStringLiteral("SELECT SUM(CASE WHEN COALESCE(\"Quantità\", 0) - COALESCE(\"Quantità Evasa\", 0) > 0 "
                                 "AND COALESCE(\"Stato rigo ordine\", '') <> 'S' THEN 1 ELSE 0 END), "
                                 "SUM(CASE WHEN COALESCE(\"Quantità Evasa\", 0) > 0 THEN 1 ELSE 0 END) FROM "
                                 "\"Movimenti Magazzino\" WHERE \"Numero\" = ? AND %1 AND \"Tipo documento\" = ?")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), s)),
                  {numero.trimmed().toLongLong(), s, tipo})
        || !q.next())
        return {};
    // Tested first, since a completely fulfilled document also has fulfilled rows and would
    // otherwise give P. Rows of 10 with 4 fulfilled and 5 with 0 give two open and one fulfilled,
    // so P; with 0 fulfilled on both, I. With no rows the sums are null, read as 0, and the result
    // is E.
    if (q.valore(0).toLongLong() == 0)
        return QStringLiteral("E");
    return q.valore(1).toLongLong() > 0 ? QStringLiteral("P") : QStringLiteral("I");
}
