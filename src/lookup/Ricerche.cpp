/*
 * Turns what the user typed, or a filled filter form, into the definition of a lookup: a title, a
 * few window settings and a statement with its columns, FROM clause, conditions and ordering.
 * Nothing here reads the database; a model such as ModelloRicerca runs the finished statement. The
 * simple code-and-description lookups share one builder driven by constant descriptors, two-part
 * codes share another, and the larger searches write their conditions filter by filter. An empty
 * filter normally adds no condition. Column positions kept in a definition count from 1 in the
 * order the columns are added, so adding or moving a column means checking those positions too.
 */
#include "lookup/Ricerche.h"

#include "controls/ConversioniCampi.h"
#include "core/db/IndiciTrigrammi.h"

#include <array>

namespace Ricerche {

namespace {

struct Col
{
    const char *tabella;
    const char *nome;
};

// A lookup whose code or description contains the text, ordered by the one searched.
struct PerCodiceODescrizione
{
    // Empty for Spedizioni alone, whose title depends on the record type and is set by
    // spedizioni() after the definition is built.
    const char *titolo;
    // Table and column names are plain names in UTF-8. They are quoted through q() and qc() when
    // the statement is put together, so they carry no quotes here. Some contain accents, such as
    // "Località", which is why they are decoded with fromUtf8.
    const char *tabella;
    const char *codice;
    const char *descrizione;
    // Entries left out of an initialiser become null pointers. Depositi fills all six places, so a
    // null at the end cannot be counted on: a reader has to stop at the array's size as well.
    std::array<const char *, 6> colonne; // up to the first null
    // Copied as it is into the definition. It stays 0 unless the descriptor states it, as the two
    // lists of accounting reasons and Spedizioni do.
    int larghezza = 0;
};

const PerCodiceODescrizione Pagamenti{"Ricerca pagamenti",
                                      "Pagamenti",
                                      "Codice Pagamento",
                                      "Descrizione Pagamento",
                                      {"Codice Pagamento", "Descrizione Pagamento", "Tipo Pagamento"}};
const PerCodiceODescrizione Contropartite{"Ricerca contropartite",
                                          "Contropartite",
                                          "Codice sottoconto",
                                          "Descrizione sottoconto",
                                          {"Codice sottoconto", "Descrizione sottoconto"}};
const PerCodiceODescrizione GruppiCliFor{"Ricerca gruppi clienti/fornitori",
                                         "Gruppi cli/for",
                                         "Codice gruppo",
                                         "Descrizione gruppo",
                                         {"Codice gruppo", "Descrizione gruppo"}};
const PerCodiceODescrizione Contratti{"Ricerca contratti",
                                      "Contratti Testate",
                                      "Codice contratto",
                                      "Descrizione contratto 1",
                                      {"Codice contratto", "Descrizione contratto 1", "Descrizione contratto 2"}};
const PerCodiceODescrizione Linee{"Ricerca linee prodotti",
                                  "Linee prodotti",
                                  "Codice linea",
                                  "Descrizione linea",
                                  {"Codice linea", "Descrizione linea"}};
const PerCodiceODescrizione CausaliMagazzino{"Ricerca causali magazzino",
                                             "Causali di Magazzino",
                                             "Codice Causale",
                                             "Descrizione Causale",
                                             {"Codice Causale", "Descrizione Causale"}};
const PerCodiceODescrizione CodiciIva{"Ricerca codici IVA",
                                      "Codici Iva",
                                      "Codice Iva",
                                      "Descrizione Iva",
                                      {"Codice Iva", "Descrizione Iva", "Aliquota"}};
const PerCodiceODescrizione Valute{"Ricerca valute",
                                   "Valute",
                                   "Codice Valuta",
                                   "Descrizione Valuta",
                                   {"Codice valuta", "Descrizione valuta", "Simbolo valuta"}};
const PerCodiceODescrizione Nazioni{"Ricerca nazioni",
                                    "Nazioni",
                                    "Codice Nazione",
                                    "Descrizione Nazione",
                                    {"Codice Nazione", "Descrizione Nazione", "Codice ISO", "Area Nazione"}};
// Uses all six places of the column array; a seventh column needs a larger array in
// PerCodiceODescrizione.
const PerCodiceODescrizione Depositi{"Ricerca Depositi",
                                     "Depositi",
                                     "Deposito",
                                     "Descrizione",
                                     {"Deposito", "Descrizione", "Indirizzo", "Località", "Provincia", "Cap"}};
const PerCodiceODescrizione CausaliContabili{"Ricerca Causali Contabili Brunasco",
                                             "Causali Contabili",
                                             "CodiceCausale",
                                             "DescrizioneCausale",
                                             {"CodiceCausale", "DescrizioneCausale"},
                                             5500};
const PerCodiceODescrizione CausaliContabiliColl{"Ricerca Causali Contabili",
                                                 "Causali Contabili Collegamento",
                                                 "Codice",
                                                 "Descrizione",
                                                 {"Codice", "Descrizione"},
                                                 4000};
const PerCodiceODescrizione Listini{"Ricerca listini",
                                    "Anagrafica Listini",
                                    "Numero Listino",
                                    "Descrizione Listino",
                                    {"Numero Listino", "Descrizione Listino", "Flag Prezzo Iva Inclusa"}};
// One table holds several kinds of record, so this descriptor is not usable alone: spedizioni()
// adds both the title and the condition on the record type.
const PerCodiceODescrizione Spedizioni{"", "Spedizioni", "Codice", "Descrizione", {"Codice", "Descrizione"}, 5000};

// Builds the whole definition from a descriptor. The columns go in first, in descriptor order,
// then the table, then a single search condition with the matching order. A caller may still add
// conditions to the result, as listini() and spedizioni() do.
DefinizioneRicerca codiceODescrizione(const PerCodiceODescrizione &r, const QString &testo)
{
    const QString tabella = QString::fromUtf8(r.tabella);
    DefinizioneRicerca d;
    d.titolo = QString::fromUtf8(r.titolo);
    d.larghezza = r.larghezza;
    // Null entries are skipped rather than ending the loop, which always runs over the six places
    // of the array.
    for (const char *c : r.colonne)
        if (c)
            d.istruzione.colonna(tabella, QString::fromUtf8(c));
    d.istruzione.da(QStringLiteral("FROM ") + q(tabella));
    const QString codiceSql = qc(tabella, QString::fromUtf8(r.codice));
    const QString descrSql = qc(tabella, QString::fromUtf8(r.descrizione));
    // The text decides which column is searched. When contieneNonCifre holds, the description must
    // contain the text and the rows come in description order; otherwise the code is searched and
    // gives the order. Searching and sorting by the same column keeps the statement in the shape
    // the ordered page readers look for.
    if (contieneNonCifre(testo)) {
        d.istruzione.contiene(descrSql, testo);
        d.istruzione.ordina(descrSql);
    } else {
        // With no text there is no condition, so the lookup lists the whole table by code.
        if (!testo.isEmpty())
            d.istruzione.contiene(codiceSql, testo);
        d.istruzione.ordina(codiceSql);
    }
    return d;
}

// a padded with blanks to n characters, a blank, b: the two parts line up as columns.
QString chiaveComposta(const QString &a, const QString &b, int n)
{
    // A missing first part counts as empty text and is padded like any other, so it cannot make
    // the whole key Null. With n = 2, the parts '7' and '15' give '7', one blank of padding, the
    // separating blank and '15'; the parts '12' and '15' give '12 15'. A first part longer than n
    // is kept whole, and then the second part starts further right.
    const QString ca = QStringLiteral("COALESCE(") + a + QStringLiteral(", '')");
    return QStringLiteral("(CASE WHEN LENGTH(%1) < %2 THEN %1 || SUBSTR('%3', 1, %2 - LENGTH(%1)) ELSE %1 END"
                          " || ' ' || COALESCE(%4, ''))")
        .arg(ca)
        .arg(n)
        .arg(QString(n, QLatin1Char(' ')), b);
}

} // namespace

// The test itself is ContieneNonCifre. The builders go through this wrapper, so they share one
// rule for telling a code from a description.
bool contieneNonCifre(const QString &testo)
{
    return ContieneNonCifre(testo);
}

// Puts the dots of a ledger account into undotted text, by position only: two characters, two,
// then up to three. "12" stays "12", "123" becomes "12.3", "12345" becomes "12.34.5" and "1234567"
// becomes "12.34.567". Characters after the seventh are dropped. The text is not checked for
// digits or for dots already present, so it has to arrive without them.
QString formattaSottoconto(const QString &testo)
{
    const auto n = testo.size();
    if (n <= 2)
        return testo;
    if (n <= 4)
        return testo.left(2) + QLatin1Char('.') + testo.mid(2, 2);
    return testo.left(2) + QLatin1Char('.') + testo.mid(2, 2) + QLatin1Char('.') + testo.mid(4, 3);
}

// Joins ready-made conditions into one WHERE clause, or returns an empty string when there are
// none. The entries are pasted as they stand, without parentheses of their own, so an entry
// containing OR must bring its own, because AND binds tighter.
QString makeSqlCondizione(const QStringList &condizioni)
{
    QStringList usate;
    for (const auto &c : condizioni) {
        // A blank entry ends the list instead of being passed over: "a = 1", "", "b = 2" gives
        // "WHERE (a = 1)". At most 100 conditions are used, and further ones are left out.
        if (c.trimmed().isEmpty() || usate.size() == 100)
            break;
        usate << c;
    }
    if (usate.isEmpty())
        return {};
    return QStringLiteral("WHERE (") + usate.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

DefinizioneRicerca pagamenti(const QString &t)
{
    return codiceODescrizione(Pagamenti, t);
}

DefinizioneRicerca contropartite(const QString &t)
{
    return codiceODescrizione(Contropartite, t);
}

DefinizioneRicerca gruppiCliFor(const QString &t)
{
    return codiceODescrizione(GruppiCliFor, t);
}

DefinizioneRicerca contratti(const QString &t)
{
    return codiceODescrizione(Contratti, t);
}

DefinizioneRicerca linee(const QString &t)
{
    return codiceODescrizione(Linee, t);
}

DefinizioneRicerca causaliMagazzino(const QString &t)
{
    return codiceODescrizione(CausaliMagazzino, t);
}

DefinizioneRicerca codiciIva(const QString &t)
{
    return codiceODescrizione(CodiciIva, t);
}

DefinizioneRicerca valute(const QString &t)
{
    return codiceODescrizione(Valute, t);
}

DefinizioneRicerca nazioni(const QString &t)
{
    return codiceODescrizione(Nazioni, t);
}

DefinizioneRicerca depositi(const QString &t)
{
    return codiceODescrizione(Depositi, t);
}

DefinizioneRicerca causaliContabili(const QString &t)
{
    return codiceODescrizione(CausaliContabili, t);
}

DefinizioneRicerca causaliContabiliColl(const QString &t)
{
    return codiceODescrizione(CausaliContabiliColl, t);
}

DefinizioneRicerca listini(const QString &t)
{
    auto d = codiceODescrizione(Listini, t);
    // Added after the search condition, so it narrows whatever the text found. A row whose flag is
    // Null is left out too, since Null = 0 is not true in SQL.
    d.istruzione.condizione(qc(QStringLiteral("Anagrafica Listini"), QStringLiteral("Obsoleto"))
                            + QStringLiteral(" = 0"));
    return d;
}

// Looks up one kind of record in the shared Spedizioni table. The type picks the title and is also
// the value the rows are filtered by, so a new type needs a title here before its rows can be
// listed.
DefinizioneRicerca spedizioni(const QString &t, const QString &tipo)
{
    QString titolo;
    if (tipo == QLatin1String("A"))
        titolo = QStringLiteral("Ricerca aspetto beni");
    else if (tipo == QLatin1String("C"))
        titolo = QStringLiteral("Ricerca causali trasporto");
    else if (tipo == QLatin1String("P"))
        titolo = QStringLiteral("Ricerca porto");
    else if (tipo == QLatin1String("M"))
        titolo = QStringLiteral("Ricerca mezzo trasporto");
    // An unknown type has no title and yields a definition marked as having no window, with an
    // empty statement. Callers must look at nessunaFinestra before using the statement.
    if (titolo.isEmpty()) {
        DefinizioneRicerca d;
        d.nessunaFinestra = true;
        return d;
    }
    auto d = codiceODescrizione(Spedizioni, t);
    d.titolo = titolo;
    // Without this condition the records of the other types in the table would be listed under
    // this title.
    d.istruzione.condizione(qc(QStringLiteral("Spedizioni"), QStringLiteral("Tipo record")) + QStringLiteral(" = ?"),
                            {tipo});
    return d;
}

// Looks up ledger accounts by a dotted key that the statement puts together from group, account
// and subaccount. Text for which contieneNonCifre holds is sought in the description; other text
// is dotted by formattaSottoconto and compared with the start of the key, so "1234" finds the keys
// that begin with "12.34". In that second case the dotted text is also handed back through
// `dotted`, if given.
DefinizioneRicerca pianoDeiConti(const QString &testo, QString *dotted)
{
    const QString tab = QStringLiteral("Piano Dei Conti");
    const QString chiave = QStringLiteral("(%1 || '.' || %2 || '.' || %3)")
                               .arg(qc(tab, QStringLiteral("Gruppo")),
                                    qc(tab, QStringLiteral("Conto")),
                                    qc(tab, QStringLiteral("Sottoconto")));
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca sottoconto Brunasco");
    auto &i = d.istruzione;
    // The same expression is the first column, the order and the target of the prefix search. Keep
    // the three built from `chiave`, so that what is shown, sorted and searched stays one and the
    // same text.
    i.espressione(chiave, QStringLiteral("CodiceSottoconto"))
        .colonna(tab, QStringLiteral("Descrizione"))
        .colonna(tab, QStringLiteral("SottocontoInBilancio"))
        .da(QStringLiteral("FROM ") + q(tab))
        .ordina(chiave);
    // Stays empty for a description search and for empty text, and then no condition on the key is
    // added further down.
    QString codice;
    if (contieneNonCifre(testo)) {
        i.contiene(qc(tab, QStringLiteral("Descrizione")), testo);
    } else {
        codice = formattaSottoconto(testo);
        // `dotted` may be null. It is written only in this branch, so after a description search
        // the caller's string keeps its earlier value; for empty text it is set to an empty
        // string.
        if (dotted)
            *dotted = codice;
    }
    // Rows without an account or a subaccount are not complete ledger accounts and are left out.
    // Their key would be cut short, such as "12..", or be Null as a whole when a part is Null,
    // since "||" with a Null gives Null.
    i.condizione(QStringLiteral("(%1 <> '' AND %1 IS NOT NULL)").arg(qc(tab, QStringLiteral("Conto"))));
    i.condizione(QStringLiteral("(%1 <> '' AND %1 IS NOT NULL)").arg(qc(tab, QStringLiteral("Sottoconto"))));
    if (!codice.isEmpty())
        i.iniziaCon(chiave, codice);
    return d;
}

// Lists the addresses kept for one customer or supplier. The owner's code and type are always
// conditions, so even an empty search text stays within that owner. An empty record type lists the
// kinds together under the general title; a type other than "D" or "S" gets that title too, but
// still filters the rows.
DefinizioneRicerca destinazioni(const QString &codiceAnagrafico,
                                const QString &tipoArchivio,
                                const QString &stringaIniziale,
                                const QString &tipoRecord)
{
    const QString tab = QStringLiteral("Destinazioni");
    DefinizioneRicerca d;
    d.titolo = tipoRecord == QLatin1String("D")   ? QStringLiteral("Ricerca destinazioni")
               : tipoRecord == QLatin1String("S") ? QStringLiteral("Ricerca sedi diverse")
                                                  : QStringLiteral("Ricerca sedi e destinazioni");
    auto &i = d.istruzione;
    for (const char *c :
         {"Codice destinazione", "Descrizione destinazione", "Indirizzo", "Località", "Cap", "Provincia", "Tipo record"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab));
    i.condizione(qc(tab, QStringLiteral("Codice anagrafico")) + QStringLiteral(" = ?"), {codiceAnagrafico});
    // Anything other than "F" counts as a customer, an empty type included.
    i.condizione(qc(tab, QStringLiteral("Tipo clifor")) + QStringLiteral(" = ?"),
                 {tipoArchivio == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("C")});
    if (!tipoRecord.isEmpty())
        i.condizione(qc(tab, QStringLiteral("Tipo record")) + QStringLiteral(" = ?"), {tipoRecord});
    // The text picks the column searched, description or code, but the order stays by code in both
    // cases, unlike codiceODescrizione, where the order follows the search.
    if (!stringaIniziale.isEmpty())
        i.contiene(qc(tab,
                      contieneNonCifre(stringaIniziale) ? QStringLiteral("Descrizione destinazione")
                                                        : QStringLiteral("Codice destinazione")),
                   stringaIniziale);
    i.ordina(qc(tab, QStringLiteral("Codice destinazione")));
    return d;
}

namespace {

// Shared by the lookups whose code has two parts. Parts `a` and `b` become one aligned key, shown
// as the first column "Codice", and the same expression sorts the rows and is searched from its
// start. `n` is the width given to the first part, and `altre` are the further columns, shown in
// the order passed.
DefinizioneRicerca composta(const QString &titolo,
                            const QString &tab,
                            const QString &a,
                            const QString &b,
                            int n,
                            const QString &testo,
                            const QStringList &altre)
{
    DefinizioneRicerca d;
    d.titolo = titolo;
    const QString chiave = chiaveComposta(qc(tab, a), qc(tab, b), n);
    auto &i = d.istruzione;
    i.espressione(chiave, QStringLiteral("Codice"));
    for (const auto &c : altre)
        i.colonna(tab, c);
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(chiave);
    // The comparison is with the padded key, so text that reaches into the second part must carry
    // the same blanks. With a width of 2, group '7' and subgroup '15' are found by "7", two blanks
    // and "15", not by "7 15".
    if (!testo.isEmpty())
        i.iniziaCon(chiave, testo);
    return d;
}

} // namespace

DefinizioneRicerca gruppi(const QString &testo)
{
    return composta(QStringLiteral("Ricerca gruppi merceologici"),
                    QStringLiteral("Gruppi Merceologici"),
                    QStringLiteral("Codice Gruppo"),
                    QStringLiteral("Codice Sottogruppo"),
                    2,
                    testo,
                    {QStringLiteral("Descrizione"), QStringLiteral("Note 1"), QStringLiteral("Note 2")});
}

DefinizioneRicerca zone(const QString &testo)
{
    return composta(QStringLiteral("Ricerca zone/sottozone"),
                    QStringLiteral("Zone Sottozone"),
                    QStringLiteral("Codice Zona"),
                    QStringLiteral("Codice Sottozona"),
                    2,
                    testo,
                    {QStringLiteral("Descrizione"), QStringLiteral("Note 1"), QStringLiteral("Note 2")});
}

// "A" reads the firm's own banks; any other type reads the banks of customers and suppliers. Both
// tables go through the same column names, so a column added here must exist in both. The bank
// code is padded to 5 characters before the agency code.
DefinizioneRicerca banche(const QString &testo, const QString &tipoArchivio)
{
    const bool azienda = tipoArchivio == QLatin1String("A");
    return composta(azienda ? QStringLiteral("Ricerca banche azienda") : QStringLiteral("Ricerca banche cli/for"),
                    azienda ? QStringLiteral("Banche Azienda") : QStringLiteral("Banche Clienti"),
                    QStringLiteral("Codice Banca"),
                    QStringLiteral("Codice Agenzia"),
                    5,
                    testo,
                    {QStringLiteral("Descrizione"),
                     QStringLiteral("Codice ABI"),
                     QStringLiteral("Codice CAB"),
                     QStringLiteral("Codice BIC")});
}

DefinizioneRicerca lavorazioni(const QString &testo)
{
    const QString tab = QStringLiteral("Schede di Lavorazione");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca schede lavorazione");
    auto &i = d.istruzione;
    for (const char *c :
         {"Codice Scheda", "Descrizione Scheda", "Data creazione", "Inizio validità", "Fine validità", "Numero Riga"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("Codice Scheda")));
    if (!testo.isEmpty())
        i.contiene(qc(tab, QStringLiteral("Codice Scheda")), testo);
    // A sheet code can stand on several rows of this table; keeping to row number 0 leaves the
    // numbered lines of a sheet out of the list.
    i.condizione(qc(tab, QStringLiteral("Numero Riga")) + QStringLiteral(" = 0"));
    return d;
}

// Serves two lookups on one table. With type "T" the text is the code of a work centre and the
// rows are the kinds of work of that centre; with any other type the text is searched within the
// centre codes and the rows are the centres themselves.
DefinizioneRicerca centri(const QString &testo, const QString &tipoArchivio)
{
    const QString tab = QStringLiteral("Centri di Lavoro");
    const QString centro = qc(tab, QStringLiteral("Codice centro"));
    DefinizioneRicerca d;
    auto &i = d.istruzione;
    if (tipoArchivio == QLatin1String("T")) {
        d.titolo = QStringLiteral("Ricerca tipi lavorazioni");
        d.larghezza = 5500;
        i.colonna(tab, QStringLiteral("ID Lavorazione")).colonna(tab, QStringLiteral("Tipo Lavorazione"));
        i.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("ID Lavorazione")));
        // An exact match, and it is added even when the text is empty: without a centre the list
        // does not open on the kinds of work of all centres.
        i.condizione(centro + QStringLiteral(" = ?"), {testo});
        return d;
    }
    d.titolo = QStringLiteral("Ricerca centri di lavoro");
    i.colonna(tab, QStringLiteral("Codice centro")).colonna(tab, QStringLiteral("Descrizione centro"));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(centro);
    if (!testo.isEmpty())
        i.contiene(centro, testo);
    // Only the rows with work number 0 stand for a centre here. Without this condition a centre
    // would appear again for its numbered kinds of work.
    i.condizione(qc(tab, QStringLiteral("Numero Lavorazione")) + QStringLiteral(" = 0"));
    return d;
}

DefinizioneRicerca noteAggiuntive(const QString &testo)
{
    const QString tab = QStringLiteral("Note aggiuntive");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca note");
    auto &i = d.istruzione;
    i.colonna(tab, QStringLiteral("Codice")).colonna(tab, QStringLiteral("Testo"));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("Codice")));
    // The code must match exactly, while most lookups here accept a part of it. Empty text lists
    // all the notes.
    if (!testo.isEmpty())
        i.condizione(qc(tab, QStringLiteral("Codice")) + QStringLiteral(" = ?"), {testo});
    return d;
}

// Item and lot are separate filters and either may be empty; when both are given a row must
// satisfy both.
DefinizioneRicerca lotti(const QString &articolo, const QString &lotto)
{
    const QString tab = QStringLiteral("Anagrafica Lotti");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca Lotti");
    // The lot is the second column, after the item code, and it is the lot that this lookup is
    // about. Keep the number in step with the column list below.
    d.colonnaCodice = 2;
    auto &i = d.istruzione;
    for (const char *c : {"Codice Articolo",
                          "Lotto",
                          "Descrizione lotto",
                          "Data creazione",
                          "Data scadenza",
                          "Lotto fornitore",
                          "Fornitore"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab))
        .ordina(qc(tab, QStringLiteral("Codice Articolo")) + QStringLiteral(", ") + qc(tab, QStringLiteral("Lotto")));
    if (!articolo.isEmpty())
        i.contiene(qc(tab, QStringLiteral("Codice Articolo")), articolo);
    if (!lotto.isEmpty())
        i.contiene(qc(tab, QStringLiteral("Lotto")), lotto);
    return d;
}

DefinizioneRicerca distinteEffetti(const QString &numero)
{
    const QString dis = QStringLiteral("Distinte");
    const QString ban = QStringLiteral("Banche Azienda");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca distinte effetti");
    auto &i = d.istruzione;
    i.colonna(dis, QStringLiteral("Numero Distinta"))
        .colonna(dis, QStringLiteral("Data Distinta"))
        .colonna(dis, QStringLiteral("Codice Banca"))
        .colonna(dis, QStringLiteral("Codice Agenzia"))
        .colonna(ban, QStringLiteral("Descrizione"))
        .colonna(dis, QStringLiteral("Tipo presentazione"))
        .colonna(dis, QStringLiteral("ImportoDistinta"));
    // The left join keeps a list of bills whose bank is not on file; its bank description is then
    // Null. Bank and agency must both match, because an agency code alone does not identify a
    // bank.
    i.da(QStringLiteral("FROM %1 LEFT JOIN %2 ON (%3 = %4) AND (%5 = %6)")
             .arg(q(dis),
                  q(ban),
                  qc(dis, QStringLiteral("Codice Agenzia")),
                  qc(ban, QStringLiteral("Codice agenzia")),
                  qc(dis, QStringLiteral("Codice Banca")),
                  qc(ban, QStringLiteral("Codice banca"))));
    i.ordina(qc(dis, QStringLiteral("Numero Distinta")) + QStringLiteral(", ")
             + qc(dis, QStringLiteral("Data Distinta")));
    if (!numero.isEmpty()) {
        bool ok = false;
        // The number is converted before it is bound, so the column is compared with a number and
        // not with text: " 42 " looks for 42. Text such as "42a" fails the conversion and takes
        // the branch that matches no row, instead of dropping the filter and listing everything.
        const qlonglong n = numero.trimmed().toLongLong(&ok);
        // Text that is not a number finds no list.
        if (ok)
            i.condizione(qc(dis, QStringLiteral("Numero Distinta")) + QStringLiteral(" = ?"), {n});
        else
            i.condizione(QStringLiteral("1 = 0"));
    }
    return d;
}

namespace {

// Every row of a small table, ordered by its code.
DefinizioneRicerca tutteLeRighe(const QString &titolo, const QString &tab, const QStringList &colonne)
{
    // The table must have a column named "Codice", because the order is fixed on it, whatever
    // columns the caller asks to show.
    DefinizioneRicerca d;
    d.titolo = titolo;
    for (const auto &c : colonne)
        d.istruzione.colonna(tab, c);
    d.istruzione.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("Codice")));
    return d;
}

} // namespace

DefinizioneRicerca lingue()
{
    return tutteLeRighe(QStringLiteral("Ricerca lingue"),
                        QStringLiteral("Lingue"),
                        {QStringLiteral("Codice"),
                         QStringLiteral("Descrizione"),
                         QStringLiteral("Note 1"),
                         QStringLiteral("Note 2")});
}

DefinizioneRicerca struttureCodici()
{
    return tutteLeRighe(QStringLiteral("Ricerca strutture codici articolo"),
                        QStringLiteral("Struttura codici"),
                        {QStringLiteral("Codice"), QStringLiteral("Descrizione")});
}

// Carriers are suppliers with a flag set, so this reads the suppliers' table, where the code
// column is named "Codice Cliente". Rows whose flag is 0 or Null are left out.
DefinizioneRicerca vettori(const QString &testo)
{
    const QString tab = QStringLiteral("Anagrafica Fornitori");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca vettori");
    d.margineSchermo = 1500;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    for (const char *c : {"Codice Cliente",
                          "Ragione Sociale",
                          "Partita Iva",
                          "Libero1",
                          "Località",
                          "Provincia",
                          "Telefono",
                          "Fax",
                          "Cellulare",
                          "Contatto",
                          "Libero2"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab));
    i.condizione(qc(tab, QStringLiteral("FlagVettore")) + QStringLiteral(" <> 0"));
    // A name may match anywhere and sorts by name; a code must match from its beginning and sorts
    // by code. With no text the rows come in name order.
    if (contieneNonCifre(testo)) {
        i.contiene(qc(tab, QStringLiteral("Ragione Sociale")), testo);
        i.ordina(qc(tab, QStringLiteral("Ragione Sociale")));
    } else if (!testo.isEmpty()) {
        i.iniziaCon(qc(tab, QStringLiteral("Codice Cliente")), testo);
        i.ordina(qc(tab, QStringLiteral("Codice Cliente")));
    } else {
        i.ordina(qc(tab, QStringLiteral("Ragione Sociale")));
    }
    return d;
}

DefinizioneRicerca paContratti(const QString &testo)
{
    const QString tab = QStringLiteral("PA Contratti");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca contratti pubblica amministrazione");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    i.colonna(tab, QStringLiteral("Codice")).colonna(tab, QStringLiteral("Descrizione"));
    // The stored numbers are turned into words inside the statement, so the grid receives plain
    // text. Neither CASE has an ELSE: a number outside those listed gives Null and shows as empty.
    i.espressione(QStringLiteral("(CASE %1 WHEN 0 THEN 'Ordine di acquisto' WHEN 1 THEN 'Contratto' "
                                 "WHEN 2 THEN 'Convenzione' END)")
                      .arg(qc(tab, QStringLiteral("IndTipo"))),
                  QStringLiteral("Tipo"));
    i.espressione(QStringLiteral("(CASE %1 WHEN 0 THEN 'Attivo' WHEN 1 THEN 'Annullato' WHEN 2 THEN 'Scaduto' "
                                 "WHEN 3 THEN 'Evaso' END)")
                      .arg(qc(tab, QStringLiteral("IndStato"))),
                  QStringLiteral("Stato"));
    i.espressione(qc(tab, QStringLiteral("Numero")), QStringLiteral("NumeroDoc"));
    // An expression carries no format unless one is passed, so the date format is stated here to
    // have the value shown as a date.
    i.espressione(qc(tab, QStringLiteral("Data")), QStringLiteral("DataDoc"), FormatoColonna::Data);
    for (const char *c : {"Commessa", "CUP", "CIG", "Note"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("Codice")));
    if (!testo.isEmpty())
        i.contiene(qc(tab, QStringLiteral("Codice")), testo.trimmed());
    return d;
}

DefinizioneRicerca localita(const FiltriLocalita &f)
{
    const QString tab = QStringLiteral("Localita");
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca località");
    d.margineSchermo = 1500;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    for (const char *c : {"ID", "Codice", "Localita", "Provincia", "Cap", "ISTAT"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(qc(tab, QStringLiteral("Localita")));
    // The pairs hold pointers into the caller's filters, which outlive the loop, so no text is
    // copied. The filters that are filled in add up: a row has to satisfy all of them.
    for (const auto &[colonna, valore] :
         {std::pair{"Localita", &f.Localita}, std::pair{"Provincia", &f.Provincia}, std::pair{"Cap", &f.Cap}})
        if (!valore->isEmpty())
            i.contiene(qc(tab, QString::fromUtf8(colonna)), *valore);
    return d;
}

// Searches the register of public offices by code, name and place, in any combination, always
// sorted by code whichever filter is used.
DefinizioneRicerca paUO(const FiltriPAUO &f)
{
    const QString tab = QStringLiteral("PA UO");
    const auto col = [&tab](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca su anagrafica pubbliche amministrazioni");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    // The name is cut to its first 50 characters for display only, and a missing one reads as
    // empty text. The filter further down works on the column itself, so a word after the fiftieth
    // character is still found even though the grid does not show it.
    i.colonna(tab, QStringLiteral("Codice"))
        .espressione(QStringLiteral("SUBSTR(CAST(COALESCE(%1, '') AS TEXT), 1, 50)").arg(col("Denominazione")),
                     QStringLiteral("Denominazione"));
    for (const char *c : {"Indirizzo",
                          "Località",
                          "Regione",
                          "Telefono",
                          "Fax",
                          "Email 1",
                          "Tipo email 1",
                          "Email 2",
                          "Tipo email 2",
                          "Email 3",
                          "Tipo email 3",
                          "Nome responsabile",
                          "Cognome responsabile",
                          "Email responsabile",
                          "Telefono responsabile",
                          "Codice ente app",
                          "Codice UO",
                          "Codice UO padre",
                          "Codice AOO"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(col("Codice"));
    for (const auto &[colonna, valore] : {std::pair{"Codice", &f.Codice},
                                          std::pair{"Denominazione", &f.Denominazione},
                                          std::pair{"Località", &f.Localita}})
        if (!valore->isEmpty())
            i.contiene(col(colonna), *valore);
    return d;
}

// Turns a single search text into the filters of cliFor(). Just one field is set, the name when
// contieneNonCifre holds and the code otherwise. Empty text leaves both empty, and cliFor() then
// lists everybody in name order.
FiltriAnagrafiche filtriDaTesto(const QString &testo)
{
    FiltriAnagrafiche f;
    if (contieneNonCifre(testo))
        f.Ragione_Sociale = testo;
    else
        f.Codice = testo;
    return f;
}

// One search for customers, suppliers, agents and common records. The type picks the table, the
// name of its code column and the title, and an unknown type falls back to the common records. The
// filled filters are joined with AND, while a separate rule picks one of them for the order.
DefinizioneRicerca cliFor(const FiltriAnagrafiche &f, const QString &tipo)
{
    QString tab, codice;
    DefinizioneRicerca d;
    if (tipo == QLatin1String("F")) {
        tab = QStringLiteral("Anagrafica Fornitori");
        codice = QStringLiteral("Codice Cliente");
        d.titolo = QStringLiteral("Ricerca fornitori");
    } else if (tipo == QLatin1String("C")) {
        tab = QStringLiteral("Anagrafica Clienti");
        codice = QStringLiteral("Codice Cliente");
        d.titolo = QStringLiteral("Ricerca clienti");
    } else if (tipo == QLatin1String("A")) {
        tab = QStringLiteral("Anagrafica Agenti");
        codice = QStringLiteral("Codice Agente");
        d.titolo = QStringLiteral("Ricerca agenti");
    } else {
        tab = QStringLiteral("Anagrafiche Comuni");
        codice = QStringLiteral("Codice Anagrafico");
        d.titolo = QStringLiteral("Ricerca anagrafiche comuni");
    }
    // Customers and suppliers have two free columns to show, the other tables only one. This flag
    // keeps the column list and the filter on Libero2 from naming a column where it does not
    // belong.
    const bool cliforn = tipo == QLatin1String("F") || tipo == QLatin1String("C");
    d.margineSchermo = 1500;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    i.colonna(tab, codice);
    for (const char *c : {"Ragione Sociale", "Ragione Sociale 2", "Partita Iva"})
        i.colonna(tab, QString::fromUtf8(c));
    if (cliforn)
        i.colonna(tab, QStringLiteral("Libero1"));
    for (const char *c : {"Indirizzo", "Località", "Provincia", "Telefono", "Fax", "Cellulare", "Contatto"})
        i.colonna(tab, QString::fromUtf8(c));
    i.colonna(tab, cliforn ? QStringLiteral("Libero2") : QStringLiteral("Libero1"));
    i.da(QStringLiteral("FROM ") + q(tab));

    // Picks the sort column. The tests run in sequence and a later one overrides an earlier one,
    // so fax wins over telephone, telephone over VAT number, and that over the code. A code of
    // "12" together with a telephone number gives 1 and then 4: sorted by telephone. With no code
    // the starting point is 2, the name; a code and a name together sort by code.
    int chiave = 1;
    if (f.Codice.isEmpty())
        chiave = 2;
    if (!f.Partita_Iva.isEmpty())
        chiave = 3;
    if (!f.Telefono.isEmpty())
        chiave = 4;
    if (!f.Fax.isEmpty())
        chiave = 5;

    const auto col = [&](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    if (!f.Codice.isEmpty())
        i.iniziaCon(qc(tab, codice), f.Codice);
    if (!f.Ragione_Sociale.isEmpty()) {
        // The name is looked for in both name columns, and a match in either is enough. Each
        // comparison has its own place for the pattern, hence the same value twice. The outer
        // parentheses keep the OR apart from the conditions joined with AND.
        const QString m = IstruzioneRicerca::modello(f.Ragione_Sociale, true, true);
        i.condizione(QLatin1Char('(') + IstruzioneRicerca::like(col("Ragione Sociale"), true) + QStringLiteral(" OR ")
                         + IstruzioneRicerca::like(col("Ragione Sociale 2"), true) + QLatin1Char(')'),
                     {m, m});
        const QString t1 = IstruzioneRicerca::trigrammi(col("Ragione Sociale"));
        const QString t2 = IstruzioneRicerca::trigrammi(col("Ragione Sociale 2"));
        const QString mt = IstruzioneRicerca::trigrammiModello(m);
        // The trigram condition comes on top of the comparison above and only serves to narrow the
        // rows. It needs an index on both columns: since the two sides are joined with OR, leaving
        // one side out would lose the rows that match only there. It is also skipped when the
        // pattern is not one that restringe() accepts.
        if (!t1.isEmpty() && !t2.isEmpty() && IndiciTrigrammi::restringe(mt)) {
            i.condizione(QLatin1Char('(') + t1 + QStringLiteral(" OR ") + t2 + QLatin1Char(')'), {mt, mt});
        }
    }
    if (!f.Partita_Iva.isEmpty())
        i.contiene(col("Partita Iva"), f.Partita_Iva);
    if (!f.Telefono.isEmpty())
        i.contiene(col("Telefono"), f.Telefono);
    if (!f.Fax.isEmpty())
        i.contiene(col("Fax"), f.Fax);
    if (!f.Cellulare.isEmpty())
        i.contiene(col("Cellulare"), f.Cellulare);
    if (!f.Contatto.isEmpty())
        i.contiene(col("Contatto"), f.Contatto);
    if (!f.Libero1.isEmpty())
        i.contiene(col("Libero1"), f.Libero1);
    // Outside customers and suppliers this filter searches the Note column, which is not among the
    // columns shown.
    if (!f.Libero2.isEmpty())
        i.contiene(cliforn ? col("Libero2") : col("Note"), f.Libero2);
    // Last, as for items: the text conditions rule most rows out first.
    if (f.IncludiObsoleti == 0)
        i.condizione(col("Obsoleto") + QStringLiteral(" = 0"));

    switch (chiave) {
    case 5:
        i.ordina(col("Fax"));
        break;
    case 4:
        i.ordina(col("Telefono"));
        break;
    case 3:
        i.ordina(col("Partita Iva"));
        break;
    case 2:
        i.ordina(col("Ragione Sociale"));
        break;
    default:
        i.ordina(qc(tab, codice));
        break;
    }
    return d;
}

namespace {

// Stands at namespace scope, so the lambdas below can use it without capturing it. It is built
// during static initialisation, so the builders must not be called from the static initialisers of
// another source file, whose order relative to this one is not fixed.
const QString Art = QStringLiteral("Anagrafica Articoli");

// The order matters: articoli() accepts a sort column by its position in this list, through its
// own table of names. Moving or inserting an entry among the first seven requires the same change
// there.
QStringList colonneArticolo()
{
    QStringList c;
    for (const char *n : {"Codice Articolo",
                          "Descrizione Articolo",
                          "Descrizione Articolo 2",
                          "Unità di Misura",
                          "Codice statistico",
                          "Codice Gruppo",
                          "Codice Sottogruppo",
                          "Codice linea",
                          "Obsoleto"})
        c << QString::fromUtf8(n);
    return c;
}

// Kept apart from colonneArticolo() because articoli() places the price and stock columns between
// the two lists.
QStringList colonneLibere()
{
    return {QStringLiteral("Libero1"), QStringLiteral("Libero2"), QStringLiteral("Libero3"), QStringLiteral("Libero4")};
}

// Conditions shared by the item and the bill-of-materials lookups.
void condizioniArticolo(IstruzioneRicerca &i, const FiltriArticoli &f)
{
    const auto col = [](const char *c) { return qc(Art, QString::fromUtf8(c)); };
    // Both description columns are searched as one text. COALESCE keeps an item with a missing
    // second description searchable, since a Null part would make the whole Null. There is no
    // separator between them, so a match may run across the join: "AB" followed by "CD" is found
    // by "BC".
    if (!f.DescrizioneFin.isEmpty())
        i.contiene(QStringLiteral("(COALESCE(%1, '') || COALESCE(%2, ''))")
                       .arg(col("Descrizione Articolo"), col("Descrizione Articolo 2")),
                   f.DescrizioneFin);
    if (!f.GruppoFin.isEmpty())
        i.contiene(col("Codice Gruppo"), f.GruppoFin);
    if (!f.SottogruppoFin.isEmpty())
        i.contiene(col("Codice Sottogruppo"), f.SottogruppoFin);
    // The supplier may stand in any of the four places and must match exactly. The value is bound
    // four times, once for each placeholder.
    if (!f.FornitoreFin.isEmpty())
        i.condizione(QStringLiteral("(%1 = ? OR %2 = ? OR %3 = ? OR %4 = ?)")
                         .arg(col("Codice Fornitore 1"),
                              col("Codice Fornitore 2"),
                              col("Codice Fornitore 3"),
                              col("Codice Fornitore 4")),
                     {f.FornitoreFin, f.FornitoreFin, f.FornitoreFin, f.FornitoreFin});
    if (!f.CodiceLineaFin.isEmpty())
        i.condizione(col("Codice linea") + QStringLiteral(" = ?"), {f.CodiceLineaFin});
}

// Last: SQLite tests the conditions in the order written, and the flag lies deep in the row,
// so the text conditions rule most rows out first.
void condizioneObsoleti(IstruzioneRicerca &i, const FiltriArticoli &f)
{
    // Any value other than 0 in the filter lists the obsolete items as well. With 0, an item whose
    // flag is Null is left out together with the obsolete ones.
    if (f.IncludiObsoleti == 0)
        i.condizione(qc(Art, QStringLiteral("Obsoleto")) + QStringLiteral(" = 0"));
}

// Turns the sort key worked out by articoli() and diba() into a column. The two number their keys
// alike, so a change here affects both; any number outside 2 to 5 sorts by item code.
QString ordinePerChiave(int chiave)
{
    switch (chiave) {
    case 5:
        return qc(Art, QStringLiteral("Codice Fornitore 1"));
    case 4:
        return qc(Art, QStringLiteral("Codice Sottogruppo"));
    case 3:
        return qc(Art, QStringLiteral("Codice Gruppo"));
    case 2:
        return qc(Art, QStringLiteral("Descrizione Articolo"));
    default:
        return qc(Art, QStringLiteral("Codice Articolo"));
    }
}

} // namespace

// Searches items, with two optional additions that change the shape of the statement: the price
// from one price list and the stock summed over the deposits. Stock makes the statement a grouped
// one, so a plain column added to the output must also go into `gruppo`.
DefinizioneRicerca articoli(const FiltriArticoli &f, const QString &colonnaOrdinamento)
{
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca articoli");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    const auto col = [](const char *c) { return qc(Art, QString::fromUtf8(c)); };
    const QString ca = QStringLiteral("Contabile Articoli");
    const QString pl = QStringLiteral("Prezzi Di Listino");

    // As in cliFor(), a later test overrides an earlier one. A code with a group sorts by group
    // (1, then 3); adding the free text search brings it back to 2, the description, because that
    // test comes last. This choice counts only when the caller names no sort column.
    int chiave = 1;
    if (f.CodiceFin.isEmpty())
        chiave = 2;
    if (!f.DescrizioneFin.isEmpty())
        chiave = 2;
    if (!f.GruppoFin.isEmpty())
        chiave = 3;
    if (!f.SottogruppoFin.isEmpty())
        chiave = 4;
    if (!f.FornitoreFin.isEmpty())
        chiave = 5;
    if (!f.Contiene.isEmpty())
        chiave = 2;

    // The two switches are independent, which gives the four FROM clauses below. The columns,
    // joins, grouping and price condition have to follow the same pair of flags, or the statement
    // would name a table it does not join.
    const bool listino = !f.CodiceListino.isEmpty();
    const bool giacenza = f.MostraGiacenza == 1;
    // Gathers the plain columns while they are added to the output. PostgreSQL wants the columns
    // that are not summed listed in GROUP BY. The list is used only when stock is shown.
    QStringList gruppo;
    for (const auto &c : colonneArticolo()) {
        i.colonna(Art, c);
        gruppo << qc(Art, c);
    }
    if (listino)
        i.colonna(pl, QStringLiteral("Prezzo"));
    if (giacenza) {
        const auto qa = [&](const char *c) {
            return QStringLiteral("COALESCE(%1, 0)").arg(qc(ca, QString::fromUtf8(c)));
        };
        // Opening stock plus both kinds of loads, less both kinds of unloads: 10 + 5 + 0 - 3 - 1
        // gives 11. Each quantity reads Null as 0, since a single Null would make the whole sum
        // Null. The text has no outer parentheses, so it may only be placed where adding and
        // subtracting around it is correct.
        const QString esistenza = qa("Quantità Giacenza Iniziale") + QLatin1Char('+') + qa("Quantità Carichi")
                                  + QLatin1Char('+') + qa("Quantità altri Carichi") + QLatin1Char('-')
                                  + qa("Quantità Scarichi") + QLatin1Char('-') + qa("Quantità altri Scarichi");
        // The deposit comes from a left join. When it is not on file, or its flag is Null, the
        // comparison is not true and the CASE counts the row as 0.
        const QString proprieta = qc(QStringLiteral("Depositi"), QStringLiteral("Proprietà merce"))
                                  + QStringLiteral(" <> 0");
        // Only deposits whose goods belong to the firm count.
        i.espressione(QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END)").arg(proprieta, esistenza),
                      QStringLiteral("EsistenzaGlobale"));
        // Availability is the stock plus what is on order, less what is committed: a stock of 11
        // with 4 ordered and 6 committed gives 9. It uses the same deposit test as the stock
        // column, so the two figures cover the same goods.
        i.espressione(QStringLiteral("SUM(CASE WHEN %1 THEN %2 + %3 - %4 ELSE 0 END)")
                          .arg(proprieta, esistenza, qa("Quantità Ordinato"), qa("Quantità Impegnato")),
                      QStringLiteral("DisponGlobale"));
    }
    for (const auto &c : colonneLibere()) {
        i.colonna(Art, c);
        gruppo << qc(Art, c);
    }

    // Without a price list the inner join drops the items that have no stock record. With one, the
    // left join keeps them, and their sums come out as 0.
    const QString joinCa = QStringLiteral("%1 JOIN %2 ON %3 = %4")
                               .arg(listino ? QStringLiteral("LEFT") : QStringLiteral("INNER"),
                                    q(ca),
                                    col("Codice Articolo"),
                                    qc(ca, QStringLiteral("Codice Articolo")));
    // Joined on the item alone, so an item with several price lists yields several rows here; the
    // condition on the list number further down chooses among them.
    const QString joinPl = QStringLiteral("LEFT JOIN %1 ON %2 = %3")
                               .arg(q(pl), col("Codice Articolo"), qc(pl, QStringLiteral("Codice Articolo")));
    // Takes the deposit code from the stock record, so this join can only stand after joinCa in
    // the FROM clause.
    const QString joinDep = QStringLiteral("LEFT JOIN \"Depositi\" ON %1 = \"Depositi\".\"Deposito\"")
                                .arg(qc(ca, QStringLiteral("Deposito")));
    if (listino && giacenza)
        i.da(QStringLiteral("FROM ") + q(Art) + QLatin1Char(' ') + joinCa + QLatin1Char(' ') + joinPl + QLatin1Char(' ')
             + joinDep);
    else if (listino)
        i.da(QStringLiteral("FROM ") + q(Art) + QLatin1Char(' ') + joinPl);
    else if (giacenza)
        i.da(QStringLiteral("FROM ") + q(Art) + QLatin1Char(' ') + joinCa + QLatin1Char(' ') + joinDep);
    else
        i.da(QStringLiteral("FROM ") + q(Art));
    // Grouping brings the stock records of an item, one or more per deposit, together into one row
    // with their sums. With a price list the price and list number are part of the group, so rows
    // with different prices stay apart instead of adding up.
    if (giacenza) {
        // Conditions stay in WHERE (they name item columns only); the suppliers are grouped
        // too so that sorting by the first supplier works on a grouped statement.
        if (listino)
            gruppo << qc(pl, QStringLiteral("Prezzo")) << qc(pl, QStringLiteral("Numero Listino"));
        for (const char *c : {"Codice Fornitore 1", "Codice Fornitore 2", "Codice Fornitore 3", "Codice Fornitore 4"})
            gruppo << col(c);
        i.raggruppa(gruppo.join(QStringLiteral(", ")));
    }

    // An item code must match from its beginning here, whereas diba() accepts the text anywhere in
    // the code.
    if (!f.CodiceFin.isEmpty())
        i.iniziaCon(col("Codice Articolo"), f.CodiceFin);
    condizioniArticolo(i, f);
    if (!f.Contiene.isEmpty())
        // "||" joins to Null when a part is Null: such an item never matches.
        i.contiene(QStringLiteral("(%1 || %2 || %3)")
                       .arg(col("Codice Articolo"), col("Descrizione Articolo"), col("Descrizione Articolo 2")),
                   f.Contiene);
    // The Null case keeps the items without any price: the left join gives them a row with no list
    // number, which a plain comparison would throw out. Their price column stays empty.
    if (listino)
        i.condizione(QStringLiteral("(%1 = ? OR %1 IS NULL)").arg(qc(pl, QStringLiteral("Numero Listino"))),
                     {f.CodiceListino});
    if (!f.Libero1Fin.isEmpty())
        i.contiene(col("Libero1"), f.Libero1Fin);
    if (!f.Libero2Fin.isEmpty())
        i.contiene(col("Libero2"), f.Libero2Fin);
    condizioneObsoleti(i, f);

    // A column chosen by the caller replaces the order worked out from the filters. It arrives as
    // text holding a position counted from 1 in the item columns.
    if (!colonnaOrdinamento.isEmpty()) {
        // Text that is not a number converts to 0, which the range test below turns into the order
        // by item code.
        const int n = colonnaOrdinamento.trimmed().toInt();
        static const char *const perNumero[] = {"Codice Articolo",
                                                "Codice Articolo",
                                                "Descrizione Articolo",
                                                "Descrizione Articolo 2",
                                                "Unità di Misura",
                                                "Codice Statistico",
                                                "Codice Gruppo",
                                                "Codice Sottogruppo"};
        // "3" sorts by "Descrizione Articolo 2"; positions outside 2 to 7 sort by item code. The
        // range test also keeps the index inside the table of names, whose entry 0 only fills the
        // place so that positions can be used directly.
        i.ordina(col(n >= 2 && n <= 7 ? perNumero[n] : "Codice Articolo"));
        d.colonnaSort1 = n;
    } else {
        i.ordina(ordinePerChiave(chiave));
    }
    return d;
}

// Searches the items that have a bill of materials, or all items when AncheNonCodificatiFin is
// set. It takes the same filter structure as articoli() but applies neither the price list, nor
// the stock, nor the free text and free column filters.
DefinizioneRicerca diba(const FiltriArticoli &f)
{
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca distinte base");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    for (const auto &c : colonneArticolo())
        i.colonna(Art, c);
    const QString db = QStringLiteral("Distinte basi");
    // The inner join is what limits the list to items with a bill. Leaving it out also means that
    // no condition may name its table, which is why the row number is tested only when the join is
    // there.
    if (f.AncheNonCodificatiFin)
        i.da(QStringLiteral("FROM ") + q(Art));
    else
        i.da(QStringLiteral("FROM %1 INNER JOIN %2 ON %3 = %4")
                 .arg(q(Art),
                      q(db),
                      qc(Art, QStringLiteral("Codice Articolo")),
                      qc(db, QStringLiteral("Codice distinta"))));
    // Later tests override earlier ones, as in articoli(), but with no filter at all the order is
    // by item code here and not by description.
    int chiave = 1;
    if (!f.DescrizioneFin.isEmpty())
        chiave = 2;
    if (!f.GruppoFin.isEmpty())
        chiave = 3;
    if (!f.SottogruppoFin.isEmpty())
        chiave = 4;
    if (!f.FornitoreFin.isEmpty())
        chiave = 5;
    if (!f.CodiceFin.isEmpty())
        i.contiene(qc(Art, QStringLiteral("Codice Articolo")), f.CodiceFin);
    condizioniArticolo(i, f);
    // A bill has a row for each of its components. Keeping to row 1 lists the item once; without
    // it a bill of ten rows would show its item ten times.
    if (!f.AncheNonCodificatiFin)
        i.condizione(qc(db, QStringLiteral("Numero riga")) + QStringLiteral(" = 1"));
    condizioneObsoleti(i, f);
    i.ordina(ordinePerChiave(chiave));
    return d;
}

namespace {

// What sets one document archive apart from another. The pointers refer to string literals, so the
// structure can be copied and returned freely.
struct ArchivioDocumenti
{
    const char *tabella;
    const char *titoloFiltri;
    const char *titolo;
    bool evasione; // the evasion date column, before the reason
};

// Maps the archive type to its table and titles. A type that is not listed, an empty one included,
// means invoices, so a new archive must be added here or its lookup would silently read the
// invoices.
ArchivioDocumenti archivioDocumenti(const QString &tipo)
{
    if (tipo == QLatin1String("D"))
        return {"Documenti di Trasporto", "Ricerca documenti di trasporto", "Ricerca documenti di trasporto", false};
    if (tipo == QLatin1String("O"))
        return {"Ordini a fornitori", "Ricerca ordini a fornitori", "Ricerca ordini a fornitori", true};
    if (tipo == QLatin1String("I"))
        return {"Impegni da Clienti", "Ricerca impegni da clienti", "Ricerca impegni da clienti", true};
    if (tipo == QLatin1String("P"))
        return {"Preventivi", "Ricerca preventivi", "Ricerca preventivi", true};
    return {"Fatture", "Ricerca fatture/note di credito", "Ricerca fatture/note credito", false};
}

// "(column op ?)" with its value, when a comparison was chosen and the value is usable.
void confrontoSe(IstruzioneRicerca &i, const QString &colonna, const QString &op, bool valido, const QVariant &valore)
{
    // The operator text carries its own placeholder, such as " > ?", and comes from the fixed
    // strings in this file; only the value is bound. If either the operator or a usable value is
    // missing, no condition is added and the filter does not restrict anything.
    if (!op.isEmpty() && valido)
        i.condizione(QLatin1Char('(') + colonna + op + QLatin1Char(')'), {valore});
}

// "(column = ?)" when the filter holds a value.
void ugualeSe(IstruzioneRicerca &i, const QString &colonna, const QString &valore)
{
    confrontoSe(i, colonna, QStringLiteral(" = ?"), !valore.isEmpty(), valore);
}

// The comparison of a list's flag, empty for none.
QString confronto(const QString &flag)
{
    // The empty result for an unknown flag is what makes confrontoSe() skip the filter, even when
    // the user left a value in its field.
    if (flag == QLatin1String("Ug"))
        return QStringLiteral(" = ?");
    if (flag == QLatin1String("Ma"))
        return QStringLiteral(" > ?");
    if (flag == QLatin1String("Mi"))
        return QStringLiteral(" < ?");
    return {};
}

} // namespace

QString titoloFiltriDocumenti(const QString &tipoArchivio)
{
    return QString::fromUtf8(archivioDocumenti(tipoArchivio).titoloFiltri);
}

// Searches one of the document archives. They share their column names, apart from the evasion
// date that some of them have, so a single builder serves them all. The rows carry a key made of
// number and series, which DocumentoScelto::daKeyDoc() takes apart again.
DefinizioneRicerca documenti(const FiltriDocumenti &f, const QString &tipoArchivio)
{
    const ArchivioDocumenti a = archivioDocumenti(tipoArchivio);
    const QString tab = QString::fromUtf8(a.tabella);
    const auto col = [&tab](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    DefinizioneRicerca d;
    d.titolo = QString::fromUtf8(a.titolo);
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    i.colonna(tab, QStringLiteral("Numero")).colonna(tab, QStringLiteral("Serie"));
    i.espressione(col("data"), QStringLiteral("Data"), FormatoColonna::Data);
    if (a.evasione)
        i.espressione(col("Data DDT"), QStringLiteral("Data Evasione"), FormatoColonna::Data);
    for (const char *c :
         {"Causale Magazzino", "Descrizione Causale", "Tipo cli/for", "Codice Cliente", "Ragione Sociale"})
        i.colonna(tab, QString::fromUtf8(c));
    // The key: the number padded with blanks to six characters, then the series.
    const QString numero = QStringLiteral("CAST(CAST(%1 AS BIGINT) AS TEXT)").arg(col("Numero"));
    // Number 42 of series A becomes "42", four blanks and "A", so the series starts at the seventh
    // character for numbers of up to six digits. The inner cast to an integer drops a decimal
    // part, so that 42.0 does not read "42.0". The width of six must stay equal to the one in
    // daKeyDoc(). A missing series reads as empty text.
    i.espressione(QStringLiteral("(CASE WHEN LENGTH(%1) >= 6 THEN %1 ELSE SUBSTR(%1 || '      ', 1, 6) END"
                                 " || CAST(COALESCE(%2, '') AS TEXT))")
                      .arg(numero, col("Serie")),
                  QStringLiteral("KeyDoc"));
    // The key is the last column: eight columns stand before it, nine when the evasion date is
    // shown. A column added above shifts both numbers.
    d.colonnaCodice = a.evasione ? 10 : 9;
    // Position 2 is the series, which is also the first column of the ORDER BY below.
    d.colonnaSort1 = 2;
    d.colonnaSort2 = d.colonnaCodice;
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(col("Serie") + QStringLiteral(", ") + col("Numero"));

    confrontoSe(i, col("Causale Magazzino"), confronto(f.FlagCauMagInt), !f.CauMagInt.isEmpty(), f.CauMagInt);
    bool ok = false;
    // When the text is empty or not a whole number `ok` is false and the number filter is dropped,
    // unlike distinteEffetti(), where such text finds nothing.
    const qint64 n = f.NumeroDocInt.toLongLong(&ok);
    confrontoSe(i, col("Numero"), confronto(f.FlagNumeroDocInt), ok, double(n));
    confrontoSe(i, col("Serie"), QStringLiteral(" = ?"), !f.SerieDocInt.isEmpty(), f.SerieDocInt.trimmed());
    // The text must follow this exact pattern. A text that does not gives an invalid date, and the
    // filter is then left out; movimenti() treats the same case differently, through dataFiltro().
    const QDate data = QDate::fromString(f.DataDocInt, QStringLiteral("dd/MM/yyyy"));
    confrontoSe(i, col("data"), confronto(f.FlagDataDocInt), data.isValid(), data);
    // The counterpart can only be compared for equality, so the flags for greater and less leave
    // this filter out.
    if (f.FlagControparteInt == QLatin1String("Ug"))
        ugualeSe(i, col("Codice Cliente"), f.ControparteInt);
    return d;
}

namespace {

// The comparison of a list index: 1 equal to, 2 greater than, 3 less than.
QString confrontoIndice(int flag)
{
    switch (flag) {
    case 1:
        return QStringLiteral(" = ?");
    case 2:
        return QStringLiteral(" > ?");
    case 3:
        return QStringLiteral(" < ?");
    default:
        return {};
    }
}

// A text that is no date compares with a date no row holds, as a blank date would.
QDate dataFiltro(const QString &t)
{
    // Because a date is always returned, the filter stays in force for text such as a 31st of
    // February: with "=" it matches nothing, while with ">" it lets through the rows with a later
    // date. Callers leave the filter out themselves when the field is empty.
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate(1899, 12, 30);
}

} // namespace

// Searches the warehouse movements. Many columns are added as expressions only to give them a
// short heading or a format; the conditions and the order use the real column names, not those
// headings.
DefinizioneRicerca movimenti(const FiltriMovimenti &f)
{
    const QString tab = QStringLiteral("Movimenti Magazzino");
    const auto col = [&tab](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca Movimenti Magazzino");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    i.espressione(col("Numero Movimento"), QStringLiteral("NumReg"))
        .espressione(col("Numero Riga"), QStringLiteral("Riga"))
        .espressione(col("Data Registrazione"), QStringLiteral("DataReg"), FormatoColonna::Data)
        .espressione(col("Numero"), QStringLiteral("NumDoc"))
        .espressione(col("Serie"), QStringLiteral("S"))
        .espressione(col("Data Documento"), QStringLiteral("DataDoc"), FormatoColonna::Data)
        .espressione(col("Tipo documento"), QStringLiteral("TipoDoc"))
        .espressione(col("Flag Storno"), QStringLiteral("Storno"), FormatoColonna::SiNo)
        // A missing part of the reason reads as empty text, not as a missing whole.
        .espressione(QStringLiteral("(COALESCE(%1, '') || ' ' || COALESCE(%2, ''))")
                         .arg(col("Causale Magazzino"), col("Descrizione Causale")),
                     QStringLiteral("Causale"))
        .colonna(tab, QStringLiteral("Deposito"))
        .espressione(col("Tipo cli/for"), QStringLiteral("T"))
        .espressione(col("Codice Cliente"), QStringLiteral("CodCliFor"));
    for (const char *c : {"Ragione Sociale",
                          "Codice Articolo",
                          "Descrizione Articolo",
                          "Descrizione Articolo 2",
                          "Lotto",
                          "Unita Misura",
                          "Quantità",
                          "Prezzo Unitario",
                          "Codice IVA",
                          "1°sconto",
                          "2°sconto"})
        i.colonna(tab, QString::fromUtf8(c));
    i.espressione(col("IMPORTO"), QStringLiteral("Importo"), FormatoColonna::Valuta)
        .espressione(col("Numero Orim"), QStringLiteral("NumOrd"))
        .espressione(col("Serie Orim"), QStringLiteral("SO"))
        .espressione(col("Riga Orim"), QStringLiteral("RigaOrd"));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(col("Numero Movimento") + QStringLiteral(", ") + col("Numero Riga"));

    // The flag counts from 1 and the array from 0, so flag 3 stands for "D". The range test
    // protects the index, and any other flag, 0 included, lists movements of all types.
    static const char *const tipi[] = {"M", "F", "D", "O", "I", "P"};
    if (f.FlagTipoMovimento >= 1 && f.FlagTipoMovimento <= 6)
        i.condizione(QLatin1Char('(') + col("Tipo documento") + QStringLiteral(" = ?)"),
                     {QString::fromLatin1(tipi[f.FlagTipoMovimento - 1])});
    bool ok = false;
    const qint64 n = f.NumeroDocumento.toLongLong(&ok);
    confrontoSe(i, col("Numero"), confrontoIndice(f.FlagNumeroDocumento), ok, double(n));
    ugualeSe(i, col("Serie"), f.SerieDocumento);
    // An empty field adds no condition, whatever the flag says. The last argument is worked out in
    // any case, which does no harm because it is ignored when the fourth one is false.
    confrontoSe(i,
                col("Data Documento"),
                confrontoIndice(f.FlagDataDocumento),
                !f.DataDocumento.isEmpty(),
                dataFiltro(f.DataDocumento));
    confrontoSe(i,
                col("Data Registrazione"),
                confrontoIndice(f.FlagDataRegistrazione),
                !f.DataRegistrazione.isEmpty(),
                dataFiltro(f.DataRegistrazione));
    ugualeSe(i, col("Codice Articolo"), f.CodiceArticolo);
    // The flag restricts the kind of counterpart, 1 for customers and 2 for suppliers. The code
    // that follows is a condition of its own and applies even when the flag names neither kind.
    if (f.FlagControparte == 1 || f.FlagControparte == 2)
        ugualeSe(i, col("Tipo cli/for"), f.FlagControparte == 1 ? QStringLiteral("C") : QStringLiteral("F"));
    ugualeSe(i, col("Codice Cliente"), f.Controparte);
    ugualeSe(i, col("Causale Magazzino"), f.CausaleMagazzino);
    ugualeSe(i, col("Deposito"), f.Deposito);
    ugualeSe(i, col("Lotto"), f.Lotto);
    return d;
}

// Searches production orders by number, date, job and parent item. The number and date filters
// behave as in movimenti(): a number that cannot be read is dropped, while a date that cannot be
// read goes through dataFiltro().
DefinizioneRicerca odp(const FiltriODP &f)
{
    const QString tab = QStringLiteral("ODP Testate");
    const auto col = [&tab](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca O.D.P.");
    d.margineSchermo = 200;
    d.pulsanteFiltri = true;
    auto &i = d.istruzione;
    for (const char *c : {"Numero ODP",
                          "Data ODP",
                          "Commessa",
                          "Codice padre",
                          "Descrizione padre",
                          "Descrizione padre 2",
                          "Quantità",
                          "Data Consegna",
                          "Stato",
                          "Deposito prodotti finiti",
                          "Deposito componenti",
                          "Numero movimento carico",
                          "Numero movimento scarico"})
        i.colonna(tab, QString::fromUtf8(c));
    i.da(QStringLiteral("FROM ") + q(tab)).ordina(col("Numero ODP"));
    bool ok = false;
    const qint64 n = f.NumeroDocumento.toLongLong(&ok);
    confrontoSe(i, col("Numero ODP"), confrontoIndice(f.FlagNumeroDocumento), ok, double(n));
    confrontoSe(i,
                col("Data ODP"),
                confrontoIndice(f.FlagDataDocumento),
                !f.DataDocumento.isEmpty(),
                dataFiltro(f.DataDocumento));
    ugualeSe(i, col("Commessa"), f.Commessa);
    ugualeSe(i, col("Codice padre"), f.CodiceArticolo);
    return d;
}

// Searches periodic contracts by contract code, customer code and name. All three accept a part of
// the text and add up, while the last one filled in gives the order.
DefinizioneRicerca contrattiPeriodici(const FiltriContrattiPeriodici &f)
{
    const QString tab = QStringLiteral("Contratti periodici");
    const auto col = [&tab](const char *c) { return qc(tab, QString::fromUtf8(c)); };
    DefinizioneRicerca d;
    d.titolo = QStringLiteral("Ricerca contratti periodici");
    d.margineSchermo = 200;
    auto &i = d.istruzione;
    // The cancelled flag is shown as "Si" or "No", with Null read as "No". The last column is a
    // key of contract and customer: the contract code is padded or cut to exactly ten characters,
    // so "C12" takes seven blanks and the customer code starts at the eleventh character.
    i.colonna(tab, QStringLiteral("Codice contratto"))
        .colonna(tab, QStringLiteral("Codice Cliente"))
        .colonna(tab, QStringLiteral("Ragione Sociale"))
        .espressione(QStringLiteral("(CASE WHEN COALESCE(%1, 0) <> 0 THEN 'Si' ELSE 'No' END)").arg(col("Disdetto")),
                     QStringLiteral("Disdetto"))
        .colonna(tab, QStringLiteral("Data contratto"))
        .colonna(tab, QStringLiteral("Data attivazione"))
        .espressione(col("Data ultima fatturazione"), QStringLiteral("Ultima fattura"), FormatoColonna::Data)
        .colonna(tab, QStringLiteral("Descrizione contratto"))
        .espressione(QStringLiteral("(SUBSTR(CAST(COALESCE(%1, '') AS TEXT) || '          ', 1, 10)"
                                    " || CAST(COALESCE(%2, '') AS TEXT))")
                         .arg(col("Codice contratto"), col("Codice Cliente")),
                     QStringLiteral("Chiave"));
    // The position of the composed key, the ninth and last column added above. It has to change if
    // a column is added before it.
    d.colonnaCodice = 9;
    i.da(QStringLiteral("FROM ") + q(tab));
    // Points to the name of the sort column and is replaced as filters are found. With both a
    // customer code and a name the name wins, because it is tested last.
    const char *ordine = "Codice contratto";
    if (!f.CodiceContratto.isEmpty())
        i.contiene(col("Codice contratto"), f.CodiceContratto);
    if (!f.Codice.isEmpty()) {
        i.contiene(col("Codice Cliente"), f.Codice);
        ordine = "Codice Cliente";
    }
    if (!f.RagioneSociale.isEmpty()) {
        i.contiene(col("Ragione Sociale"), f.RagioneSociale);
        ordine = "Ragione Sociale";
    }
    i.ordina(col(ordine));
    return d;
}

} // namespace Ricerche

// Takes apart the key that documenti() builds in its "KeyDoc" column: "42", four blanks and "A"
// give number 42 and series "A". The key itself is kept untouched in KeyDoc. An empty key, or one
// whose first six characters are not a number, gives number 0 without reporting an error, so the
// caller has to check for it.
DocumentoScelto DocumentoScelto::daKeyDoc(const QString &keyDoc)
{
    DocumentoScelto c;
    c.KeyDoc = keyDoc;
    // The number fills the first six characters (padded with blanks), the series follows.
    const qsizetype fine = 6;
    c.Numero = keyDoc.left(fine).trimmed().toLongLong();
    c.Serie = keyDoc.mid(fine).trimmed();
    return c;
}
