/*
 * Moves the rows of a price contract between the database and the texts of a grid, and ties their
 * writing and deletion to those of the header. Reading formats each stored row into a list of
 * texts in the order of the Colonna enum; saving takes the texts held in m_righe and replaces all
 * stored rows with them. The window must therefore hand over its full set of rows before each
 * save, since an empty set leaves the contract with none. The lookups of names beside the codes
 * all go through one helper that returns the first column of the first row.
 */
#include "items/GestioneContratti.h"

#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/ScritturaChiave.h"

namespace {

// These two texts are both shown in the grid and compared again on saving, so reading and writing
// must use the same constants.
const QString Contratto = QStringLiteral("Contratto");
const QString Documento = QStringLiteral("Documento");

// Gives exactly the length asked for: longer text is cut, shorter text is filled with blanks on
// the right.
QString allinea(const QString &testo, int lunghezza)
{
    return testo.left(lunghezza).leftJustified(lunghezza, QLatin1Char(' '));
}

} // namespace

GestioneContratti::GestioneContratti(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Contratti Testate"), QStringLiteral("Codice contratto"))
{}

QString GestioneContratti::chiaveGruppo(const QString &gruppo, const QString &sottogruppo)
{
    // The key has 6 characters whatever the input: group A and subgroup 12 give A, two blanks, 12
    // and a closing blank. The parts are not trimmed first, so leading blanks count.
    return allinea(gruppo, 2) + QLatin1Char(' ') + allinea(sottogruppo, 3);
}

// Kind and code must match as exact text, case included, while quantities match when they convert
// to the same number. The row is not told apart from itself: if it is already in the grid passed
// in, the answer is true, so a caller checking an edited row must leave it out.
bool GestioneContratti::rigaDuplicata(const QList<RigaGriglia> &griglia, const RigaGriglia &riga)
{
    const double quantita = NumNullToZero(riga.value(Quantita));
    for (const RigaGriglia &r : griglia)
        if (r.value(Tipo) == riga.value(Tipo) && r.value(Codice) == riga.value(Codice)
            && NumNullToZero(r.value(Quantita)) == quantita)
            return true;
    return false;
}

QString GestioneContratti::testoPrezzo(double prezzo, const QString &valuta)
{
    return FormattaImporto(Valuta::daDouble(prezzo), valuta.trimmed(), true);
}

QString GestioneContratti::testoProvvigione(const QVariant &indicatore)
{
    // Only 0 counts as Contratto; Null, blank and other values show as Documento. As saving writes
    // 0 or 1, a stored value other than these two becomes 1 at the next save.
    return indicatore.toString().trimmed() == QLatin1String("0") ? Contratto : Documento;
}

// Returns nullopt when the query fails and an empty list when the contract has no rows, so a
// caller can avoid taking a failed read for an empty contract and saving it back.
std::optional<QList<GestioneContratti::RigaGriglia>> GestioneContratti::righe(const QString &codice,
                                                                              const QString &valuta)
{
    Query q(db());
    if (!q.esegui(QStringLiteral(
                      "SELECT \"Indicatore Articolo\", \"Codice Articolo\", \"Quantità\", \"Prezzo Unitario\", "
                      "\"Sconto 1\", \"Sconto 2\", \"Indicatore Provvigione\", \"Scaglione Provvigioni\", "
                      "\"Perc Provvigioni\", \"Scaglione Provvigioni Sub\", \"Perc Provvigioni Sub\" "
                      "FROM \"Contratti Righe\" WHERE \"Codice contratto\" = ? "
                      "ORDER BY \"Indicatore Articolo\", \"Codice Articolo\", \"Quantità\""),
                  {codice.trimmed()}))
        return std::nullopt;
    QList<RigaGriglia> elenco;
    while (q.next()) {
        RigaGriglia r;
        // The order of these texts must follow the Colonna enum, because the duplicate check and
        // the save pick them by that index. The item code is the one text field not trimmed: a
        // group key made by chiaveGruppo keeps the trailing blanks that belong to it.
        r << q.valore(0).toString().trimmed() << q.valore(1).toString() << FormattaQuantita(NumNullToZero(q.valore(2)))
          << testoPrezzo(NumNullToZero(q.valore(3)), valuta) << FormattaNumero(NumNullToZero(q.valore(4)))
          << FormattaNumero(NumNullToZero(q.valore(5))) << testoProvvigione(q.valore(6))
          << q.valore(7).toString().trimmed() << FormattaNumero(NumNullToZero(q.valore(8)))
          << q.valore(9).toString().trimmed() << FormattaNumero(NumNullToZero(q.valore(10)));
        elenco << r;
    }
    return elenco;
}

// Replaces the stored rows by deleting them all and inserting the grid's again, so removed, added
// and reordered rows need no comparison. The rows stay in m_righe afterwards: saving another
// contract without a new call to impostaRighe would write these rows under its code.
bool GestioneContratti::dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori)
{
    const QVariant codice = chiave.value(0);
    if (!db().esegui(QStringLiteral("DELETE FROM \"Contratti Righe\" WHERE \"Codice contratto\" = ?"), {codice}))
        return false;
    // Counts only the rows written, so a skipped one leaves no gap: a filled, an empty and a
    // filled row are numbered 1 and 2.
    int numero = 0;
    // The grid's texts go to the writer as they are: one too wide, or no number where a
    // number goes, is refused and undoes the whole save.
    for (const RigaGriglia &r : std::as_const(m_righe)) {
        // A row without a kind, such as a blank line of the grid, is passed over without an error.
        // A list too short to have the column reads as empty as well.
        if (r.value(Tipo).isEmpty())
            continue;
        using C = ScritturaChiave::Campo;
        // A code the grid never filled stays Null, as the price lookup expects of it.
        const auto testo = [&r](int colonna) {
            // A null QString differs from an empty one here: the first is stored as Null, the
            // second as an empty text. A Null code read by righe comes back as a null string and
            // so is stored as Null again.
            return r.value(colonna).isNull() ? QVariant() : QVariant(r.value(colonna));
        };
        // The contract type and the customer or supplier fields are copied from the header's
        // values into every row, so the rows follow a change made in the header at the same save.
        const QList<C> campi{
            {QStringLiteral("Codice contratto"), codice},
            {QStringLiteral("Tipo contratto"), valori.value(QStringLiteral("Tipo contratto"))},
            {QStringLiteral("Numero Riga"), ++numero},
            {QStringLiteral("Indicatore clifor"), valori.value(QStringLiteral("Indicatore clifor"))},
            {QStringLiteral("Codice clifor gruppo"), valori.value(QStringLiteral("Codice clifor gruppo"))},
            {QStringLiteral("Indicatore Articolo"), testo(Tipo)},
            {QStringLiteral("Codice Articolo"), testo(Codice)},
            {QStringLiteral("Quantità"), r.value(Quantita)},
            {QStringLiteral("Prezzo Unitario"), r.value(Prezzo)},
            {QStringLiteral("Sconto 1"), r.value(Sconto1)},
            {QStringLiteral("Sconto 2"), r.value(Sconto2)},
            {QStringLiteral("Indicatore Provvigione"),
             r.value(Provvigione) == Contratto ? QStringLiteral("0") : QStringLiteral("1")},
            {QStringLiteral("Scaglione Provvigioni"), testo(Scaglione)},
            {QStringLiteral("Perc Provvigioni"), r.value(Percentuale)},
            {QStringLiteral("Scaglione Provvigioni Sub"), testo(ScaglioneSub)},
            {QStringLiteral("Perc Provvigioni Sub"), r.value(PercentualeSub)},
        };
        if (!ScritturaChiave::inserisci(db(), QStringLiteral("Contratti Righe"), campi))
            return false;
    }
    return true;
}

bool GestioneContratti::prima_di_eliminare(const QString &chiave)
{
    // The rows go with their header, in its transaction.
    return db().esegui(QStringLiteral("DELETE FROM \"Contratti Righe\" WHERE \"Codice contratto\" = ?"), {chiave});
}

// A failed query and a missing code both give nullopt, so callers cannot tell them apart. A row
// found with a Null or blank name gives an empty string instead.
std::optional<QString> GestioneContratti::descrizione(const QString &sql, const QVariantList &valori)
{
    Query q(db());
    if (!q.esegui(sql, valori) || !q.next())
        return std::nullopt;
    return q.valore(0).toString().trimmed();
}

// The supplier archive names its key column Codice Cliente too, so the two statements differ only
// in the table.
std::optional<QString> GestioneContratti::ragioneSociale(const QString &codice, bool vendita)
{
    return descrizione(vendita ? QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Clienti\" WHERE "
                                                "\"Codice Cliente\" = ?")
                               : QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE "
                                                "\"Codice Cliente\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneGruppoCliFor(const QString &codice)
{
    return descrizione(QStringLiteral(
                           "SELECT \"Descrizione gruppo\" FROM \"Gruppi cli/for\" WHERE \"Codice gruppo\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneListino(const QString &numero)
{
    return descrizione(QStringLiteral("SELECT \"Descrizione Listino\" FROM \"Anagrafica Listini\" WHERE "
                                      "\"Numero Listino\" = ?"),
                       {numero.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneValuta(const QString &codice)
{
    return descrizione(QStringLiteral("SELECT \"Descrizione valuta\" FROM \"Valute\" WHERE \"Codice Valuta\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneContratto(const QString &codice)
{
    return descrizione(QStringLiteral("SELECT \"Descrizione contratto 1\" FROM \"Contratti Testate\" WHERE "
                                      "\"Codice contratto\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneArticolo(const QString &codice)
{
    return descrizione(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE "
                                      "\"Codice Articolo\" = ?"),
                       {codice.trimmed()});
}

std::optional<QString> GestioneContratti::descrizioneLinea(const QString &codice)
{
    return descrizione(QStringLiteral(
                           "SELECT \"Descrizione linea\" FROM \"Linee prodotti\" WHERE \"Codice linea\" = ?"),
                       {codice.trimmed()});
}

// Looks up a product group by both parts of its key.
std::optional<QString> GestioneContratti::descrizioneGruppo(const QString &gruppo, const QString &sottogruppo)
{
    // Trimming would also remove the single blank that marks the group's own row, so it is put
    // back: group 01 with an empty or blank subgroup searches for 01 and one blank.
    const QString s = sottogruppo.trimmed();
    return descrizione(QStringLiteral("SELECT \"descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? "
                                      "AND \"Codice Sottogruppo\" = ?"),
                       {gruppo.trimmed(), s.isEmpty() ? QStringLiteral(" ") : s});
}
