/*
 * Writes single rows of small master tables (payments, price lists, currencies, items) from values
 * the caller already holds. The four Scrivi functions each build one list of column and value
 * pairs, hand it to ScritturaChiave::scrivi() with the table and the key, and return its result.
 * For items, the VAT description and rate are first looked up from the VAT code and stored beside
 * it. CreaArticoloSpecialeSeMancante() differs in that it asks whether the row exists and writes
 * only when it does not.
 */
#include "core/ricerche/ScrittureRapide.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/ScritturaChiave.h"

namespace {
using CampoScritto = ScritturaChiave::Campo;
// Shared by the existence test and both item writes, so that they cannot end up on different
// tables.
const QString Articoli = QStringLiteral("Anagrafica Articoli");
} // namespace

// The code goes to scrivi() twice, as the key value and as a field of the row; `k` names the
// column in both places, so the two must change together. No value is checked here: the result is
// whatever scrivi() returns.
bool ScriviPagamento(DatabaseAzienda &db, const QString &codice, const QString &descrizione, qint32 hWnd)
{
    const QString k = QStringLiteral("Codice Pagamento");
    return ScritturaChiave::scrivi(db,
                                   QStringLiteral("Pagamenti"),
                                   {k},
                                   {codice},
                                   {{k, codice}, {QStringLiteral("Descrizione Pagamento"), descrizione}},
                                   hWnd);
}

// Built like ScriviPagamento(). The list number is handled as text from end to end, with no
// conversion to a number.
bool ScriviListino(DatabaseAzienda &db, const QString &numero, const QString &descrizione, qint32 hWnd)
{
    const QString k = QStringLiteral("Numero Listino");
    return ScritturaChiave::scrivi(db,
                                   QStringLiteral("Anagrafica Listini"),
                                   {k},
                                   {numero},
                                   {{k, numero}, {QStringLiteral("Descrizione Listino"), descrizione}},
                                   hWnd);
}

// The key field carries a third value, true, which the other writers leave out; keep it when the
// field list is edited. Decimals and exchange rate go in as numbers, not as formatted text.
bool ScriviValuta(DatabaseAzienda &db,
                  const QString &codice,
                  const QString &descrizione,
                  const QString &simbolo,
                  int decimali,
                  double cambio,
                  qint32 hWnd)
{
    const QString k = QStringLiteral("Codice Valuta");
    return ScritturaChiave::scrivi(db,
                                   QStringLiteral("Valute"),
                                   {k},
                                   {codice},
                                   {{k, codice, true},
                                    {QStringLiteral("Descrizione valuta"), descrizione},
                                    {QStringLiteral("Simbolo valuta"), simbolo},
                                    {QStringLiteral("Numero decimali valuta"), decimali},
                                    {QStringLiteral("Cambio"), cambio}},
                                   hWnd);
}

// The VAT description and rate are not taken from `a` but looked up from its VAT code at each
// save, so the row gets the texts valid at that moment.
bool ScriviDatiArticolo(DatabaseAzienda &db, DatiArticoloRapido &a, qint32 hWnd)
{
    // Copied before the lookups, so the row gets the code as the caller passed it, even if a
    // lookup alters its argument.
    const QString codiceIva = a.codiceIva;
    // The description lookup works on its own copy, so the rate lookup after it still starts from
    // the code in `a`.
    QString perDescrizione = a.codiceIva;
    const QString descrizioneIva = GetDescrizioneIva(db, perDescrizione);
    const QString aliquota = GetAliquotaIva(db, a.codiceIva);
    // A date that does not convert to a valid one is written as a null QVariant further down, not
    // as an invalid QDateTime.
    const QDateTime data = DialettoSql::dataDaDb(a.dataUltimoAcquisto1);
    const QString k = QStringLiteral("Codice Articolo");
    return ScritturaChiave::scrivi(db,
                                   Articoli,
                                   {k},
                                   {a.codice},
                                   {{k, a.codice},
                                    {QStringLiteral("Descrizione Articolo"), a.descrizione},
                                    {QStringLiteral("Descrizione Articolo 2"), a.descrizione2},
                                    {QStringLiteral("Unità di Misura"), a.unitaMisura},
                                    {QStringLiteral("Codice IVA"), codiceIva},
                                    {QStringLiteral("Descrizione Iva"), descrizioneIva},
                                    {QStringLiteral("Aliquota"), aliquota},
                                    {QStringLiteral("Contropartita costo"), a.contropartitaCosto},
                                    {QStringLiteral("Contropartita ricavo"), a.contropartitaRicavo},
                                    {QStringLiteral("Flag su inventario"), a.suInventario},
                                    {QStringLiteral("Flag su schede articoli"), a.suSchedeArticoli},
                                    {QStringLiteral("Costo Standard"), a.costoStandard},
                                    {QStringLiteral("Codice Fornitore 1"), a.fornitore1},
                                    {QStringLiteral("Ragione Sociale Fornitore 1"), a.ragioneSocialeFornitore1},
                                    {QStringLiteral("Codice Articolo Fornitore 1"), a.codiceArticoloFornitore1},
                                    {QStringLiteral("Data Ultimo Acquisto 1"),
                                     data.isValid() ? QVariant(data) : QVariant()},
                                    {QStringLiteral("Importo Ultimo Acquisto 1"), a.importoUltimoAcquisto1}},
                                   hWnd);
}

// Returns true when the item is there at the end, found or just written. An existing row is left
// as it is, even if its description or flags differ from the defaults below.
bool CreaArticoloSpecialeSeMancante(DatabaseAzienda &db, const QString &codice)
{
    if (RicercaChiave::esiste(db, Articoli, {codice}))
        return true;
    // esiste() gives false for a failed read as well as for a missing row; without this test a
    // failure would go on to the write.
    if (db.ultimoErrore().presente())
        return false;
    // Stays empty for a code other than the three below, and the description is then written as
    // null; such a code still gets a row, with the same flags and VAT fields as "-M".
    QString descrizione;
    if (codice == QLatin1String("-M"))
        descrizione = QStringLiteral("Articolo fuori magazzino");
    else if (codice == QLatin1String("-D"))
        descrizione = QStringLiteral("Rigo descrittivo");
    else if (codice == QLatin1String("-F"))
        descrizione = QStringLiteral("Articolo calcolato a forfait");
    const QString k = QStringLiteral("Codice Articolo");
    QList<CampoScritto> campi{{k, codice},
                              {QStringLiteral("Descrizione Articolo"),
                               descrizione.isEmpty() ? QVariant() : QVariant(descrizione)},
                              {QStringLiteral("Unità di Misura"), QStringLiteral("NR")},
                              {QStringLiteral("Scaglione Provvigioni"), 0}};
    // "-D" gets both flags at "0" and no VAT columns in its list; "-M" and "-F" get both flags at
    // "1" and the standard VAT code with its description and rate.
    if (codice == QLatin1String("-D")) {
        campi << CampoScritto{QStringLiteral("Flag su schede articoli"), QStringLiteral("0")}
              << CampoScritto{QStringLiteral("Flag su inventario"), QStringLiteral("0")};
    } else {
        QString iva = GetCodiceIvaStandard(db).toString();
        QString perDescrizione = iva;
        // Operands of << are evaluated left to right, so the VAT code field is built before the
        // rate lookup receives `iva`; keep that order.
        campi << CampoScritto{QStringLiteral("Flag su schede articoli"), QStringLiteral("1")}
              << CampoScritto{QStringLiteral("Flag su inventario"), QStringLiteral("1")}
              << CampoScritto{QStringLiteral("Codice IVA"), iva}
              << CampoScritto{QStringLiteral("Descrizione Iva"), GetDescrizioneIva(db, perDescrizione)}
              << CampoScritto{QStringLiteral("Aliquota"), GetAliquotaIva(db, iva)};
    }
    // No window is involved here, so 0 goes where the other writers pass their caller's hWnd.
    return ScritturaChiave::scrivi(db, Articoli, {k}, {codice}, campi, 0);
}
