/*
 * Reads groups of columns from the row of a customer or supplier into the caller's variables, and
 * writes an imported one. Most readers call RigaCliFor with a type, a code and a rule (Stretta or
 * Permissiva), then pick the values by their position in the requested column list, so list and
 * indexes must change together. Carriers and common registry contacts are read by key from a fixed
 * table instead. Outputs are emptied when no row is found, so nothing from an earlier call
 * survives. ScriviCliFor goes the other way, looking up the descriptions first and then saving
 * them beside their codes.
 */
#include "core/ricerche/LettoriCliFor.h"

#include "core/ricerche/Lettori.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScritturaChiave.h"

namespace {

using R = RegolaCliFor;

// Common body of the two company bank readers, which differ just in the rule. True means that the
// row exists; both codes may still be empty.
bool bancaAzienda(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, R regola, QString &banca, QString &agenzia)
{
    const auto r = RigaCliFor(db,
                              tipo,
                              codice,
                              regola,
                              {QStringLiteral("Codice Banca Azienda"), QStringLiteral("Codice Agenzia Azienda")});
    banca = r ? r->T(0) : QString();
    agenzia = r ? r->T(1) : QString();
    return r.has_value();
}

// The order is that of the fields filled in contatti. The same list is used on Anagrafiche Comuni,
// so a column added here must exist in that table too.
const QStringList ColonneContatti{QStringLiteral("Telefono"),
                                  QStringLiteral("Telefono2"),
                                  QStringLiteral("Fax"),
                                  QStringLiteral("Fax2"),
                                  QStringLiteral("Cellulare"),
                                  QStringLiteral("Contatto"),
                                  QStringLiteral("Sito Web"),
                                  QStringLiteral("E-mail")};

// The reset comes first so that a missing row leaves every contact empty. The values are then
// assigned by position, column 0 to the first field and column 7 to the eighth.
void contatti(const std::optional<RigaLetta> &r, ContattiCliFor &c)
{
    c = ContattiCliFor();
    if (r)
        c = {r->T(0), r->T(1), r->T(2), r->T(3), r->T(4), r->T(5), r->T(6), r->T(7)};
}

} // namespace

// Type comes before code here, while GetAccessoWebCliFor and the readers of fiscal data and
// contacts take the code first. Both are plain strings, so the compiler does not notice a swap.
bool GetBancaAziendaCliFor(DatabaseAzienda &db, const QString &tp, const QString &c, QString &b, QString &a)
{
    return bancaAzienda(db, tp, c, R::Stretta, b, a);
}
bool GetBancaAziendaCliForBis(DatabaseAzienda &db, const QString &tp, const QString &c, QString &b, QString &a)
{
    return bancaAzienda(db, tp, c, R::Permissiva, b, a);
}

// Works in two steps: the row gives the bank and branch codes and the account number, then
// GetABICABBancaCliente turns the two codes into ABI and CAB.
bool GetABICABContoCliFor(
    DatabaseAzienda &db, const QString &tp, const QString &c, QString &abi, QString &cab, QString &conto)
{
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Stretta,
                              {QStringLiteral("Codice banca"),
                               QStringLiteral("Codice Agenzia"),
                               QStringLiteral("Numero C/C")});
    // Cleared before the missing-row return, so a false result comes with three empty texts.
    abi.clear();
    cab.clear();
    conto.clear();
    if (!r)
        return false;
    (void) GetABICABBancaCliente(db, r->T(0), r->T(1), abi, cab);
    // The outcome of the bank lookup is deliberately dropped: the account number is given whatever
    // it was, and true says only that the customer or supplier row was found.
    conto = r->T(2);
    return true;
}

bool GetAccessoWebCliFor(
    DatabaseAzienda &db, const QString &c, const QString &tp, QString &email, QString &utente, QString &password)
{
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Permissiva,
                              {QStringLiteral("E-mail"), QStringLiteral("User Web"), QStringLiteral("Password Web")});
    email = r ? r->T(0) : QString();
    utente = r ? r->T(1) : QString();
    password = r ? r->T(2) : QString();
    return r.has_value();
}

// Read with VT, the value as text, where the bank and web readers use T. A missing row empties all
// four outputs and gives false.
bool GetDatiFiscaliCliFor(
    DatabaseAzienda &db, const QString &c, const QString &tp, QString &rs, QString &rs2, QString &cf, QString &pi)
{
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Permissiva,
                              {QStringLiteral("Ragione Sociale"),
                               QStringLiteral("Ragione Sociale 2"),
                               QStringLiteral("Codice Fiscale"),
                               QStringLiteral("Partita Iva")});
    rs = r ? r->VT(0) : QString();
    rs2 = r ? r->VT(1) : QString();
    cf = r ? r->VT(2) : QString();
    pi = r ? r->VT(3) : QString();
    return r.has_value();
}

// The row is handed on without testing it, so LeggiPersonaFisica decides the result for a missing
// one as well. It receives the values by position, so the order of these seven columns is part of
// the agreement with it.
bool GetDatiPersonaFisicaCliFor(DatabaseAzienda &db, const QString &c, const QString &tp, DatiPersonaFisica &d)
{
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Permissiva,
                              {QStringLiteral("Persona Fisica"),
                               QStringLiteral("Nome"),
                               QStringLiteral("Cognome"),
                               QStringLiteral("Data nascita"),
                               QStringLiteral("Sesso"),
                               QStringLiteral("Località nascita"),
                               QStringLiteral("Provincia nascita")});
    return LeggiPersonaFisica(r, QStringLiteral("F"), d);
}

// There is no result to test: a missing row and a row with blank contacts both leave empty fields.
void GetContattiCliFor(DatabaseAzienda &db, const QString &c, const QString &tp, ContattiCliFor &k)
{
    contatti(RigaCliFor(db, tp, c, R::Permissiva, ColonneContatti), k);
}

// No type or rule applies, since the table is fixed; the code is trimmed here before it is used as
// the key.
void GetContattiAnagraficaComune(DatabaseAzienda &db, const QString &c, ContattiCliFor &k)
{
    contatti(RicercaChiave::leggi(db, QStringLiteral("Anagrafiche Comuni"), {c.trimmed()}, ColonneContatti), k);
}

// The list has ten entries on return even when the row is missing, so positions 0 to 9 can be read
// without checking its size. GetCampoLiberoDocumento relies on this.
bool GetCampiLiberiCliFor(DatabaseAzienda &db, const QString &tp, const QString &c, QStringList &liberi)
{
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Permissiva,
                              {QStringLiteral("Libero1"),
                               QStringLiteral("libero2"),
                               QStringLiteral("libero3"),
                               QStringLiteral("Libero4"),
                               QStringLiteral("Libero5"),
                               QStringLiteral("Libero6"),
                               QStringLiteral("Libero7"),
                               QStringLiteral("Libero8"),
                               QStringLiteral("Libero9"),
                               QStringLiteral("Libero10")});
    // The entries are appended below, so anything the caller left in the list would shift the
    // positions.
    liberi.clear();
    for (int i = 0; i < 10; ++i)
        liberi << (r ? r->VT(i) : QString());
    return r.has_value();
}

// A carrier is a row of the supplier table, read by its trimmed code without going through
// RigaCliFor. A missing row leaves the structure at its defaults.
void GetDatiVettore(DatabaseAzienda &db, const QString &c, DatiVettore &d)
{
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Anagrafica Fornitori"),
                                        {c.trimmed()},
                                        {QStringLiteral("Ragione Sociale"),
                                         QStringLiteral("Indirizzo"),
                                         QStringLiteral("Cap"),
                                         QStringLiteral("Località"),
                                         QStringLiteral("Provincia"),
                                         QStringLiteral("Codice Nazione"),
                                         QStringLiteral("Partita Iva"),
                                         QStringLiteral("Codice Fiscale"),
                                         QStringLiteral("NumeroIscrizioneAlbo"),
                                         QStringLiteral("Libero1"),
                                         QStringLiteral("libero2"),
                                         QStringLiteral("libero3"),
                                         QStringLiteral("Libero4"),
                                         QStringLiteral("Libero5"),
                                         QStringLiteral("Telefono"),
                                         QStringLiteral("Fax"),
                                         QStringLiteral("Cellulare"),
                                         QStringLiteral("E-mail")});
    d = DatiVettore();
    if (!r)
        return;
    d.ragioneSociale = r->VT(0);
    d.indirizzo = r->VT(1);
    d.cap = r->T(2);
    d.localita = r->VT(3);
    d.provincia = r->T(4);
    d.codiceNazione = r->T(5);
    // Needs the nation code assigned just above; the description comes from a lookup of its own
    // and not from the supplier row.
    d.descrizioneNazione = GetDescrizioneNazione(db, d.codiceNazione);
    // Runs parallel to the requested columns from position 6 on: the first entry takes column 6
    // (Partita Iva), the ninth column 14 (Telefono) and the last column 17 (E-mail). A column
    // inserted or moved in the list above needs the same change here.
    QString *resto[] = {&d.partitaIva,
                        &d.codiceFiscale,
                        &d.numeroIscrizioneAlbo,
                        &d.libero1,
                        &d.libero2,
                        &d.libero3,
                        &d.libero4,
                        &d.libero5,
                        &d.telefono,
                        &d.fax,
                        &d.cellulare,
                        &d.email};
    // The 12 is the length of the array and the 6 is the number of columns already read one by
    // one; both must follow any change to the list.
    for (int i = 0; i < 12; ++i)
        *resto[i] = r->T(6 + i);
}

// Chooses between the ordinary and the PEC address by the correspondence mode stored in the row.
// The flag tells the caller which kind was returned, and is set to false first so that it holds on
// the early returns too.
QString GetIndirizzoInvioDocumentiCliFor(DatabaseAzienda &db, const QString &tp, const QString &c, bool &pec)
{
    pec = false;
    const auto r = RigaCliFor(db,
                              tp,
                              c,
                              R::Permissiva,
                              {QStringLiteral("IndModalitaCorrisp"), QStringLiteral("E-mail"), QStringLiteral("PEC")});
    if (!r)
        return {};
    switch (int(r->N(0))) {
    // Modes 0 and 2 prefer the ordinary address and fall back to PEC. An address made only of
    // spaces counts as missing: with "  " as E-mail and a filled PEC, the PEC address is returned
    // and the flag is set.
    case 0:
    case 2:
        if (!r->T(1).trimmed().isEmpty())
            return r->T(1).trimmed();
        if (!r->T(2).trimmed().isEmpty()) {
            pec = true;
            return r->T(2).trimmed();
        }
        return {};
    // Mode 1 has no fallback: an empty E-mail gives an empty result even when a PEC address is
    // stored.
    case 1:
        return r->T(1);
    case 3:
        // The flag is set even if the PEC column is empty, so a caller must check the text as
        // well.
        pec = true;
        return r->T(2);
    default:
        return {};
    }
}

// One numbering covers two sources: 1 to 10 are the free fields of the customer or supplier, 11 to
// 20 those of the item. Number 13 reads index 2, the item's third field. Any other number gives
// the empty text without a read.
QString GetCampoLiberoDocumento(
    DatabaseAzienda &db, const QString &tp, const QString &c, const QString &articolo, int numero)
{
    QStringList liberi;
    if (numero >= 1 && numero <= 10)
        return GetCampiLiberiCliFor(db, tp, c, liberi) ? liberi.at(numero - 1) : QString();
    if (numero >= 11 && numero <= 20)
        return GetCampiLiberiArticolo(db, articolo, liberi) ? liberi.at(numero - 11) : QString();
    return {};
}

// Saves the imported data under the code exactly as passed, in the table that TabellaCliFor gives
// for the type. The key column has the same name whichever table that is.
bool ScriviCliFor(DatabaseAzienda &db, const QString &tp, const QString &c, DatiCliForImportati &d, qint32 hWnd)
{
    const QString tabella = TabellaCliFor(db, tp, R::Permissiva);
    QString agenziaPropria;
    // Asked with an empty branch, held in a local variable so that d.agenzia stays out of this
    // first lookup. The second one passes the real branch and supplies the branch description.
    const QString descrizioneBanca = GetDescrizioneBancaCliente(db, d.banca, agenziaPropria);
    // Copied before d.agenzia is handed to the lookup, so the row gets the branch code that the
    // caller supplied whatever the lookup does to its argument.
    const QString agenziaScritta = d.agenzia;
    const QString descrizioneAgenzia = GetDescrizioneBancaCliente(db, d.banca, d.agenzia);
    const QString k = QStringLiteral("Codice Cliente");
    // The code appears both as the key and among the values. The payment and price list
    // descriptions are looked up while the list is built, so they are stored as they read at the
    // time of the import.
    return ScritturaChiave::scrivi(db,
                                   tabella,
                                   {k},
                                   {c},
                                   {{k, c},
                                    {QStringLiteral("Ragione Sociale"), d.ragioneSociale},
                                    {QStringLiteral("Ragione Sociale 2"), d.ragioneSociale2},
                                    {QStringLiteral("Partita Iva"), d.partitaIva},
                                    {QStringLiteral("Codice Fiscale"), d.codiceFiscale},
                                    {QStringLiteral("Codice Nazione"), d.codiceNazione},
                                    {QStringLiteral("Indirizzo"), d.indirizzo},
                                    {QStringLiteral("Cap"), d.cap},
                                    {QStringLiteral("Località"), d.localita},
                                    {QStringLiteral("Provincia"), d.provincia},
                                    {QStringLiteral("E-mail"), d.email},
                                    {QStringLiteral("Codice Pagamento"), d.codicePagamento},
                                    {QStringLiteral("Descrizione Pagamento"),
                                     GetDescrizionePagamento(db, d.codicePagamento)},
                                    {QStringLiteral("Numero Listino"), d.numeroListino},
                                    {QStringLiteral("Descrizione Listino"), GetDescrizioneListino(db, d.numeroListino)},
                                    {QStringLiteral("Codice Valuta"), d.codiceValuta},
                                    {QStringLiteral("SottocontoApparten"), d.sottoconto},
                                    {QStringLiteral("User Web"), d.utenteWeb},
                                    {QStringLiteral("Password Web"), d.passwordWeb},
                                    {QStringLiteral("Libero1"), d.libero1},
                                    {QStringLiteral("libero2"), d.libero2},
                                    {QStringLiteral("Codice banca"), d.banca},
                                    {QStringLiteral("Descrizione Banca"), descrizioneBanca},
                                    {QStringLiteral("Codice Agenzia"), agenziaScritta},
                                    {QStringLiteral("Descrizione Agenzia"), descrizioneAgenzia},
                                    {QStringLiteral("Numero C/C"), d.numeroConto},
                                    {QStringLiteral("IBAN"), d.iban},
                                    {QStringLiteral("BBAN"), d.bban}},
                                   hWnd);
}
