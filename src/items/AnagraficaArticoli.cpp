/*
 * Reads, saves, copies and deletes items together with their list prices and language texts. A
 * read of the prices with a window token stamps the rows and remembers the stamps and the item
 * they belong to; salvaArticolo later hands those stamps to ScritturaMarcata, which compares them
 * with the rows it finds. The order therefore matters: load the prices with the token, then save.
 * The lookups return nullopt both for a missing row and for a failed query, so callers cannot tell
 * the two apart.
 */
#include "items/AnagraficaArticoli.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/PrezziListino.h"

#include <QDebug>
#include <QMap>
#include <QSqlRecord>

namespace {

const QString TabellaArticoli = QStringLiteral("Anagrafica Articoli");

} // namespace

AnagraficaArticoli::AnagraficaArticoli(DatabaseAzienda &db)
    : AnagraficaBase(db, TabellaArticoli, QStringLiteral("Codice Articolo"))
{}

// The form in which codes are compared and stored: " ab1 " becomes "AB1".
QString AnagraficaArticoli::formattaCodice(const QString &testo)
{
    return testo.trimmed().toUpper();
}

// The apostrophe delimits SQL text and the percent sign is a LIKE wildcard, so a code with either
// is refused: "AB%1" gives false. An empty code passes, as only these two characters are tested.
bool AnagraficaArticoli::caratteriValidi(const QString &codice)
{
    return !codice.contains(QLatin1Char('\'')) && !codice.contains(QLatin1Char('%'));
}

// Returns the first row as a map from column name to value; further rows are ignored. The map is
// sorted by name and not by position in the query, so callers that take first() must select a
// single column.
std::optional<QVariantMap> AnagraficaArticoli::riga(const QString &sql, const QVariantList &valori)
{
    Query q(db());
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    QVariantMap m;
    const QSqlRecord r = q.qt().record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i), q.valore(i));
    return m;
}

// Reads the company's proposals for new items. If the query fails or the table is empty, the
// result is a Predefiniti as constructed, with no error raised here. The values are taken by
// position, so the column list and the indexes below must change together.
AnagraficaArticoli::Predefiniti AnagraficaArticoli::predefiniti()
{
    Predefiniti p;
    Query q(db());
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Unità di Misura prop\", \"Scaglione provvigioni prop\", \"Codice Iva Standard\", "
                      "\"Contropartita costo\", \"Contropartita ricavo\", \"Lunghezza des estesa\", "
                      "\"Ricarico Standard\" FROM \"Tabella Azienda\" LIMIT 1"),
                  {})
        || !q.next())
        return p;
    p.unita = q.valore(0).toString().trimmed();
    // Only the first character counts: "12" would be proposed as "1".
    p.scaglione = q.valore(1).toString().trimmed().left(1);
    p.codiceIva = q.valore(2).toString().trimmed();
    p.contropartitaCosto = q.valore(3).toString().trimmed();
    p.contropartitaRicavo = q.valore(4).toString().trimmed();
    p.lunghezzaDesEstesa = int(NumNullToZero(q.valore(5)));
    p.ricarico = NumNullToZero(q.valore(6));
    return p;
}

QString AnagraficaArticoli::testoPrezzo(double prezzo, const QString &valuta)
{
    return FormattaNumero(prezzo, decimaliPrezzo(valuta));
}

// A blank currency means the company's account currency; another one is looked up in its table. A
// negative answer is raised to 0, so that formatting never gets a negative number of decimals.
int AnagraficaArticoli::decimaliPrezzo(const QString &valuta)
{
    const int decimali = valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                                    : GetDecimaliValuta(db(), valuta.trimmed());
    return qMax(0, decimali);
}

// Prepares a grid row for a list without a price yet: number, description and currency are filled
// in, price and discounts are left as constructed. A list that does not exist gives nullopt.
std::optional<AnagraficaArticoli::Prezzo> AnagraficaArticoli::listino(const QString &numero)
{
    if (!EsisteListino(db(), numero))
        return std::nullopt;
    Prezzo p;
    p.listino = numero.trimmed();
    p.descrizioneListino = GetDescrizioneListino(db(), numero).trimmed();
    p.valuta = GetValutaListino(db(), numero).trimmed();
    // A list with no currency gets an empty description without a lookup.
    p.descrizioneValuta = p.valuta.isEmpty() ? QString() : GetDescrizioneValuta(db(), p.valuta).trimmed();
    return p;
}

// Without a token this is a plain read for display. With one, the rows are also stamped for the
// window, and become the state that the next save compares with. An empty list can mean no prices
// or a failure.
QList<AnagraficaArticoli::Prezzo> AnagraficaArticoli::prezzi(const QString &codice, std::optional<qint32> tokenFinestra)
{
    QList<Prezzo> l;
    // Stamped and read in one transaction: the rows read are the rows stamped.
    std::optional<TransazioneAzienda> tr;
    if (tokenFinestra) {
        tr.emplace(db());
        // The stamping is tried only in a valid transaction; if either fails nothing is read, as
        // rows without the stamp could not be compared later.
        if (!tr->valida() || !marcaPrezzi(codice.trimmed(), *tokenFinestra))
            return l;
    }
    Query q(db());
    // The list's currency comes from the list itself: a price of a list since removed is
    // shown (and written back) with no currency.
    if (!q.esegui(QStringLiteral(
                      "SELECT p.\"Numero Listino\", p.\"Descrizione Listino\", p.\"prezzo\", p.\"Sconto 1\", "
                      "p.\"Sconto 2\", l.\"Codice Valuta\", v.\"Descrizione valuta\" "
                      "FROM \"Prezzi Di Listino\" p "
                      "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
                      "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                      "WHERE p.\"Codice Articolo\" = ? ORDER BY p.\"Numero Listino\""),
                  {codice.trimmed()}))
        return l;
    while (q.next()) {
        Prezzo p;
        p.listino = q.valore(0).toString();
        p.descrizioneListino = q.valore(1).toString();
        // The currency is read before the price because it decides how many decimals the price
        // text gets.
        p.valuta = q.valore(5).toString().trimmed();
        p.descrizioneValuta = q.valore(6).toString().trimmed();
        // A NULL price or discount is shown as zero.
        p.prezzo = testoPrezzo(NumNullToZero(q.valore(2)), p.valuta);
        p.sconto1 = FormattaNumero(NumNullToZero(q.valore(3)), 2);
        p.sconto2 = FormattaNumero(NumNullToZero(q.valore(4)), 2);
        l.append(p);
    }
    // Ends the select before the stamps are read and the transaction is committed.
    q.qt().finish();
    // The rows shown are the rows the save compares with: one removed or added meanwhile (a
    // list zeroed, another window) is asked about.
    const auto lette = ScritturaMarcata::leggiMarche(db(),
                                                     QStringLiteral("Prezzi Di Listino"),
                                                     {QStringLiteral("Codice Articolo")},
                                                     {codice.trimmed()},
                                                     {QStringLiteral("Numero Listino")});
    // If the stamps cannot be read or the commit fails, the rows already collected are dropped:
    // they would be shown without a matching state to compare with at save time.
    if (!lette || (tr && !tr->commit()))
        return {};
    // Remembered only after the commit, and only for a read with a token, so a plain read of
    // another item does not disturb the stamps of the item being edited.
    if (tokenFinestra) {
        m_prezziLetti = *lette;
        m_articoloPrezzi = codice.trimmed();
    }
    return l;
}

// The key holds the item code alone, so one call stamps the item's prices in all lists.
bool AnagraficaArticoli::marcaPrezzi(const QString &codice, qint32 token)
{
    return MarcaRecord(db(),
                       ChiaveRecord{QStringLiteral("Prezzi Di Listino"), {QStringLiteral("Codice Articolo")}, {codice}},
                       token);
}

// The result has NumeroLingue entries even when rows are missing or the query fails; the gaps are
// blank. Progressivo counts from 1 and the list from 0, so row 3 goes to index 2, and numbers
// outside the range are skipped.
QList<AnagraficaArticoli::Lingua> AnagraficaArticoli::lingue(const QString &codice)
{
    QList<Lingua> l(NumeroLingue);
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Progressivo\", \"Descrizione1\", \"Descrizione2\" FROM \"Descrizioni Lingua "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {codice.trimmed()}))
        return l;
    while (q.next()) {
        const int i = q.valore(0).toInt();
        if (i >= 1 && i <= NumeroLingue)
            l[i - 1] = {q.valore(1).toString(), q.valore(2).toString()};
    }
    return l;
}

// Saves the item row, its prices and its language texts through one ScritturaMarcata. The fields
// are converted first, and a value that cannot be converted ends the save before anything is
// written. The result is what esitoScrittura makes of the writer's answer.
AnagraficaBase::Esito AnagraficaArticoli::salvaArticolo(const QString &codice,
                                                        const QVariantMap &valori,
                                                        const QList<Prezzo> &prezzi,
                                                        const QList<Lingua> &lingue,
                                                        qint32 tokenFinestra)
{
    const QString k = codice.trimmed();
    QList<ScritturaMarcata::Campo> campi;
    QVariantMap convertiti;
    if (!campiDaSalvare(k, valori, campi, convertiti))
        return Esito::Errore;
    // Prices never loaded here: checked by their stamps alone.
    if (m_articoloPrezzi.compare(k, Qt::CaseInsensitive) != 0) {
        // Stamps left over from another item must not be compared with this one's rows, so they
        // are cleared and the item's code is recorded in their place.
        m_prezziLetti = {};
        m_articoloPrezzi = k;
    }
    ScritturaMarcata scrittura(db(), tokenFinestra);
    // The item row is written (and so held) before its prices are checked, as the prices
    // window holds it first: the two saves meet in one order.
    scrittura.riga(tabella(), colonneChiave(), valoriChiave(k), campi, caricata(valoriChiave(k)))
        .righe(QStringLiteral("Prezzi Di Listino"),
               {QStringLiteral("Codice Articolo")},
               {k},
               {QStringLiteral("Numero Listino")},
               righePrezzi(valori, prezzi),
               &m_prezziLetti)
        .poi([&] { return scriviLingue(k, lingue); });
    const Esito e = esitoScrittura(scrittura.salva(), valoriChiave(k));
    // Only a completed save updates the last saved item. A failure to note it is ignored, because
    // the item itself is already stored.
    if (e == Esito::Salvato)
        (void) ScriviRiferimento(db(), QStringLiteral("Ultimo articolo salvato"), k);
    return e;
}

// Turns the grid rows into the field lists that the writer expects, one for each list number.
QList<QList<ScritturaMarcata::Campo>> AnagraficaArticoli::righePrezzi(const QVariantMap &valori,
                                                                      const QList<Prezzo> &prezzi)
{
    // A list the grid holds twice is written once, with its last row.
    QMap<QString, Prezzo> perListino;
    // Rows whose list is blank, not a whole number or zero are left out: "", "abc" and "0" are
    // skipped, " 12 " is kept as "12".
    for (const Prezzo &p : prezzi) {
        const QString n = p.listino.trimmed();
        bool numero = false;
        const int v = n.toInt(&numero);
        if (numero && v != 0)
            perListino.insert(n, p);
    }
    // Group, subgroup and description are repeated in each price row, so they are taken from the
    // values being saved and stay in step with the item. A key missing from the map gives an empty
    // text.
    const QString gruppo = valori.value(QStringLiteral("Codice Gruppo")).toString();
    const QString sottogruppo = valori.value(QStringLiteral("Codice Sottogruppo")).toString();
    const QString descrizione = valori.value(QStringLiteral("Descrizione Articolo")).toString();
    QList<QList<ScritturaMarcata::Campo>> righe;
    // The texts of the grid go to the writer as they are: one that is no number is refused.
    for (auto it = perListino.cbegin(); it != perListino.cend(); ++it) {
        const Prezzo &p = it.value();
        // The list's description is cut to 30 characters. The prices and discounts are only
        // trimmed.
        righe << QList<ScritturaMarcata::Campo>{{QStringLiteral("Numero Listino"), it.key()},
                                                {QStringLiteral("Descrizione Listino"), p.descrizioneListino.left(30)},
                                                {QStringLiteral("prezzo"), p.prezzo.trimmed()},
                                                {QStringLiteral("Sconto 1"), p.sconto1.trimmed()},
                                                {QStringLiteral("Sconto 2"), p.sconto2.trimmed()},
                                                {QStringLiteral("Codice Gruppo"), gruppo},
                                                {QStringLiteral("Codice Sottogruppo"), sottogruppo},
                                                {QStringLiteral("Descrizione Articolo"), descrizione}};
    }
    return righe;
}

// Runs as a later step of the save, after the item and price rows have been given to the writer.
// Returning false reports the failure to it, which matters because the old texts are deleted
// before the new ones go in.
bool AnagraficaArticoli::scriviLingue(const QString &codice, const QList<Lingua> &lingue)
{
    // Every row of the item goes, whatever its number: nine rows are written back.
    if (!db().esegui(QStringLiteral("DELETE FROM \"Descrizioni Lingua Articoli\" WHERE \"Codice Articolo\" = ?"),
                     {codice}))
        return false;
    // Prepared once and run again for each language with new values.
    Query q(db());
    if (!q.prepara(QStringLiteral("INSERT INTO \"Descrizioni Lingua Articoli\" (\"Codice Articolo\", \"Progressivo\", "
                                  "\"Descrizione1\", \"Descrizione2\") VALUES (?, ?, ?, ?)")))
        return false;
    for (int i = 0; i < NumeroLingue; ++i) {
        // A short list is filled up with blank texts, and entries beyond NumeroLingue are ignored.
        // With two texts given, rows 1 and 2 hold them and the remaining rows are empty.
        const Lingua l = i < lingue.size() ? lingue.at(i) : Lingua{};
        // The values must be added in the order of the columns in the INSERT. The number stored is
        // i + 1, which lingue turns back into the same index.
        q.aggiungi(codice).aggiungi(i + 1).aggiungi(l.descrizione1).aggiungi(l.descrizione2);
        if (!q.esegui())
            return false;
    }
    return true;
}

// The prices and additional codes go before the item they refer to, all in one transaction. The
// first statement that fails skips the rest and the commit.
bool AnagraficaArticoli::elimina(const QString &codice)
{
    const QString k = codice.trimmed();
    TransazioneAzienda tr(db());
    if (!db().esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = ?"), {k})
        || !db().esegui(QStringLiteral("DELETE FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" = ?"), {k})
        || !db().esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"), {k})
        || !tr.commit())
        return false;
    // The loaded record is forgotten only once the deletion is committed; after a failure it still
    // stands for the row in the table.
    ricordaCaricata({}, false);
    return true;
}

// A group is stored as a row with a blank subgroup, so its description is found through the
// subgroup lookup.
std::optional<QString> AnagraficaArticoli::descrizioneGruppo(const QString &gruppo)
{
    return descrizioneSottogruppo(gruppo, QStringLiteral(" "));
}

std::optional<QString> AnagraficaArticoli::descrizioneSottogruppo(const QString &gruppo, const QString &sottogruppo)
{
    // The group's own row has the subgroup " ": it is sought as it is stored.
    const QString s = sottogruppo.trimmed().isEmpty() ? QStringLiteral(" ") : sottogruppo.trimmed();
    const auto r = riga(QStringLiteral(
                            "SELECT \"Descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? "
                            "AND \"Codice Sottogruppo\" = ?"),
                        {gruppo.trimmed(), s});
    if (!r)
        return std::nullopt;
    // first() is the description because the query selects that one column.
    return r->first().toString().trimmed();
}

// A line that exists without a description gives an empty text, while an unknown line gives
// nullopt; callers can use this to tell whether the code is valid.
std::optional<QString> AnagraficaArticoli::descrizioneLinea(const QString &linea)
{
    const auto r = riga(QStringLiteral(
                            "SELECT \"Descrizione linea\" FROM \"Linee prodotti\" WHERE \"Codice linea\" = ?"),
                        {linea.trimmed()});
    if (!r)
        return std::nullopt;
    return r->first().toString().trimmed();
}

// In the suppliers table the key column is called "Codice Cliente", and it is the supplier's code
// that is compared with it.
std::optional<QString> AnagraficaArticoli::ragioneSocialeFornitore(const QString &fornitore)
{
    const auto r = riga(QStringLiteral(
                            "SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" "
                            "= ?"),
                        {fornitore.trimmed()});
    if (!r)
        return std::nullopt;
    return r->first().toString().trimmed();
}

// Returns both descriptions as stored, without trimming. The columns are read by position, since a
// map sorted by name would not be a good source for an ordered pair.
std::optional<std::pair<QString, QString>> AnagraficaArticoli::descrizioniArticolo(const QString &codice)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\" FROM \"Anagrafica "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return std::pair{q.valore(0).toString(), q.valore(1).toString()};
}

// Gives the description and the rate. A NULL rate becomes 0, so a zero rate does not mean that the
// code is unknown; only nullopt does.
std::optional<std::pair<QString, double>> AnagraficaArticoli::codiceIva(const QString &codice)
{
    Query q(db());
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Descrizione Iva\", \"Aliquota\" FROM \"Codici Iva\" WHERE \"Codice IVA\" = ?"),
                  {codice.trimmed()})
        || !q.next())
        return std::nullopt;
    return std::pair{q.valore(0).toString().trimmed(), NumNullToZero(q.valore(1))};
}

// The copy and the clearing of its stamps share one transaction, so the new item does not become
// visible to others while it still carries the source's stamps.
bool AnagraficaArticoli::duplica(const QString &origine, const QString &destinazione)
{
    const QString a = destinazione.trimmed();
    TransazioneAzienda tr(db());
    // If the copy fails the function leaves without showing a message of its own; the error shown
    // further down covers the clearing of the stamps and the commit.
    if (!tr.valida() || !DuplicaArticolo(db(), origine.trimmed(), a, true))
        return false;
    // The copies are nobody's yet: the source's stamps would let the window that holds the
    // source overwrite them unasked.
    if (!db().esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"hWnd\" = NULL, \"ClientName\" = NULL WHERE "
                                    "\"Codice Articolo\" = ?"),
                     {a})
        || !db().esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"hWnd\" = NULL, \"ClientName\" = NULL WHERE "
                                       "\"Codice Articolo\" = ?"),
                        {a})
        || !tr.commit()) {
        // The wait cursor is switched off before the error is shown, so that the message does not
        // appear under it.
        avvisi().cursoreAttesa(false);
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return false;
    }
    return true;
}
