/*
 * Checks what the lookups list and how the item search gets its rows. Ricerche builds a statement
 * from filters, ModelloRicerca loads it as the grid does, and ArchivioRicerca reads single pages,
 * along a trigram or sort index where one fits. The fixture writes through db and reads through
 * archivio, two connections to one database. The paging tests run the whole statement on db and
 * demand the same rows in the same order from pages of several sizes. Thresholds set on archivio
 * steer how a page is read and must not change its rows. The tests at the end need no database.
 */
#include "DatiRicerca.h"

#include "core/db/DialettoSql.h"
#include "lookup/ArchivioRicerca.h"
#include "lookup/ModRicerca.h"
#include "lookup/ModelloRicerca.h"
#include "lookup/PaginaOrdinata.h"
#include "lookup/Ricerche.h"
#include "support/DbTest.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/IndiciTrigrammi.h"
#include "core/db/Query.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/db/ProtezioneDb.h"

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

namespace {

// Holds a small data set with obsolete records, missing texts, an apostrophe and stock in a
// deposit that does not count. A test that adds items has to reckon with the four already here,
// since each has "vite" in its first description.
class RicercheTest : public DbTest
{
protected:
    // The first column of the rows read page after page, as the grid reads them, up to a short
    // page or past the start "fino".
    static QStringList primaColonnaPerPagine(ArchivioRicerca &archivio,
                                             const IstruzioneRicerca &istr,
                                             const QString &ordinamento,
                                             int quante,
                                             qsizetype fino)
    {
        QStringList lette;
        // The start may equal "fino" so that a result whose size is a multiple of the page also
        // ends properly: with 4 rows in pages of 2 the starts are 0, 2 and 4, and the page at 4
        // must come back empty. The bound also ends the loop if full pages kept coming.
        for (int inizio = 0; inizio <= fino; inizio += quante) {
            QList<QVariantList> righe;
            // A page that cannot be read is recorded as a failure and ends the reading; the rows
            // collected so far are still returned, so the caller's comparison shows how far it
            // got.
            if (!archivio.pagina(istr, ordinamento, inizio, quante, righe)) {
                ADD_FAILURE() << "page at " << inizio;
                break;
            }
            for (const auto &r : righe)
                lette << r.at(0).toString();
            if (righe.size() < quante)
                break;
        }
        return lette;
    }
    // The item table's ordered index (the one kept in description order).
    static const IndiceTrigrammi *indiceOrdinato(const QString &tabella)
    {
        // Stays null when none of the table's indexes has an ordering column; the callers check
        // for that before they use it. If several had one, the last would win.
        const IndiceTrigrammi *indice = nullptr;
        for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(tabella))
            if (!TrigrammiOrdinati::colonna(*i).isEmpty())
                indice = i;
        return indice;
    }
    // The order matters: it is the order in which the indexed text joins the three columns. The
    // same list serves as the column list of inserts and as the definition of an earlier index, so
    // values are given in this order too.
    static QStringList codiceEDescrizioni()
    {
        return {QStringLiteral("Codice Articolo"),
                QStringLiteral("Descrizione Articolo"),
                QStringLiteral("Descrizione Articolo 2")};
    }

    // PostgreSQL: the ordered index holds exactly the items as they stand.
    ::testing::AssertionResult postingCoerenti(const IndiceTrigrammi &i)
    {
        // The trigrams the items ought to have, worked out from the items alone. Code and both
        // descriptions are joined and lowered, then cut at each position: "vite10" would give
        // "vit", "ite", "te1" and "e10". An item without a first description is ruled out by the
        // last condition, and one without a second description drops out because joining with Null
        // gives Null.
        const QString attese = QStringLiteral(
            "SELECT DISTINCT substr(s, g, 3), CAST(c AS text) FROM (SELECT lower(CAST((\"Codice Articolo\" || "
            "\"Descrizione Articolo\" || \"Descrizione Articolo 2\") AS text)) AS s, \"Descrizione Articolo\" AS d, "
            "\"Codice Articolo\" AS c FROM \"Anagrafica Articoli\") AS x, generate_series(1, length(s) - 2) AS g "
            "WHERE d IS NOT NULL");
        // Two tables make up the index. One gives each item key its place, a number; the other
        // keeps, for each trigram, pieces that list the places of the items containing it.
        const QString luoghi = DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(i));
        const QString posti = DialettoSql::id(TrigrammiOrdinati::nomePosti(i));
        // Turns the stored pieces back into pairs of trigram and item. Places are kept as
        // distances from the start of their piece, so the start is added back before the place is
        // looked up and exchanged for the item's key.
        const QString presenti = QStringLiteral("SELECT p.\"trigramma\", CAST(l.\"chiave\" AS text) FROM %1 AS p "
                                                "CROSS JOIN LATERAL unnest(p.\"posti\") AS u(x) JOIN %2 AS l ON "
                                                "l.\"posto\" = p.\"inizio\" + u.x")
                                     .arg(posti, luoghi);
        Query q(db);
        // Six counts in one row: pairs missing, pairs too many, pairs in all, places listed twice
        // for a trigram, malformed pieces, and pieces of one trigram that overlap. The double
        // places need a count of their own because EXCEPT compares sets and would not see them. A
        // piece is malformed if its count is wrong, zero or above the limit, its distances are
        // negative or unsorted, its end falls short of its last place, or its two ends lie in
        // different windows.
        if (!q.esegui(
                QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2) AS a), (SELECT COUNT(*) FROM (%2 EXCEPT %1) AS b), "
                    "(SELECT COUNT(*) FROM (%2) AS c), (SELECT COUNT(*) - COUNT(DISTINCT (x, y)) FROM (SELECT "
                    "\"trigramma\" AS x, \"inizio\" + unnest(\"posti\") AS y FROM %3) AS d), (SELECT COUNT(*) FROM "
                    "%3 WHERE \"n\" <> cardinality(\"posti\") OR \"n\" = 0 OR \"n\" > %4 OR \"posti\"[1] < 0 OR "
                    "\"fine\" < \"inizio\" + \"posti\"[\"n\"] OR \"inizio\" >> %5 <> \"fine\" >> %5 OR \"posti\" <> "
                    "ARRAY(SELECT e FROM unnest(\"posti\") AS e ORDER BY e)), "
                    "(SELECT COUNT(*) FROM %3 AS a JOIN %3 AS b ON a.\"trigramma\" = b.\"trigramma\" AND a.\"inizio\" "
                    "< b.\"inizio\" AND a.\"fine\" >= b.\"inizio\")")
                    .arg(attese, presenti, posti)
                    .arg(TrigrammiOrdinati::PostiPerPezzo)
                    .arg(TrigrammiOrdinati::BitsFinestra),
                {})
            || !q.next())
            return ::testing::AssertionFailure() << db.ultimoErrore().descrizione.toStdString();
        // Column 2 is left out here because it is the total, which must not be zero.
        for (int k : {0, 1, 3, 4, 5})
            if (q.valore(k).toInt() != 0)
                return ::testing::AssertionFailure() << "column " << k << ": " << q.valore(k).toInt();
        // An empty index over an empty expectation would pass the other counts, so at least one
        // posting is required.
        if (q.valore(2).toInt() == 0)
            return ::testing::AssertionFailure() << "no postings";
        // Outside the blocks marked out of order, places follow the description, then the code.
        Query o(db);
        // Compares each place with the one before it in the same block. The block is the place
        // without its low BitsPosto bits, and shifting those back as zeros gives the block's
        // start, the number kept in the table of disordered blocks. The first place of a block has
        // no predecessor, so its comparison is Null and is not counted. Description and code are
        // compared as a pair: the code counts only where the descriptions are equal.
        if (!o.esegui(QStringLiteral(
                          "SELECT COUNT(*) FROM (SELECT l.\"posto\", a.\"Descrizione Articolo\" AS d, "
                          "a.\"Codice Articolo\" AS c, LAG(a.\"Descrizione Articolo\") OVER w AS d0, "
                          "LAG(a.\"Codice Articolo\") OVER w AS c0 FROM %1 AS l JOIN \"Anagrafica Articoli\" "
                          "AS a ON a.\"Codice Articolo\" = l.\"chiave\" WINDOW w AS (PARTITION BY "
                          "l.\"posto\" >> %3 ORDER BY l.\"posto\")) AS x WHERE (d0, c0) > (d, c) AND "
                          "(\"posto\" >> %3) << %3 NOT IN (SELECT \"blocco\" FROM %2)")
                          .arg(luoghi, DialettoSql::id(TrigrammiOrdinati::nomeDisordinati(i)))
                          .arg(FunzioniSqlite::BitsPosto),
                      {})
            || !o.next())
            return ::testing::AssertionFailure() << db.ultimoErrore().descrizione.toStdString();
        if (o.valore(0).toInt() != 0)
            return ::testing::AssertionFailure() << "places out of order: " << o.valore(0).toInt();
        // Each item's place is in its description's block, as the program codes it.
        Query b(db);
        // The left join keeps items that have no place, so that a missing one is seen and not
        // silently dropped.
        if (!b.esegui(QStringLiteral("SELECT a.\"Descrizione Articolo\", l.\"posto\" FROM \"Anagrafica Articoli\" "
                                     "AS a LEFT JOIN %1 AS l ON l.\"chiave\" = a.\"Codice Articolo\"")
                          .arg(luoghi),
                      {}))
            return ::testing::AssertionFailure() << db.ultimoErrore().descrizione.toStdString();
        while (b.next()) {
            // An item has a place exactly when it has a first description; either one without the
            // other is an error.
            if (b.valore(0).isNull() != b.valore(1).isNull())
                return ::testing::AssertionFailure() << "place of " << b.valore(0).toString().toStdString();
            // The block is worked out from the lowered text, so descriptions that differ only in
            // case fall in the same one.
            const qint64 inizio = FunzioniSqlite::inizioBlocco(b.valore(0).toString().toLower());
            const qint64 posto = b.valore(1).toLongLong();
            // A block spans 2 to the power BitsPosto places from its start, with the end excluded.
            // The shift is done on a 64-bit one because places are 64-bit numbers.
            if (!b.valore(1).isNull() && (posto < inizio || posto >= inizio + (qint64(1) << FunzioniSqlite::BitsPosto)))
                return ::testing::AssertionFailure() << "block of " << b.valore(0).toString().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The reading connection is opened before the rows are written, so the tests also show
        // that it sees what the other connection adds later.
        ASSERT_TRUE(archivio.apri(parametri())) << archivio.database().ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(DatiRicerca::depositi(db));
        // The two telephone numbers run against the codes: 000101 ends in 44 and 000100 in 55, so
        // sorting by telephone reverses the pair. The apostrophe of 000101 is in the second name
        // line, which a search on the name has to cover as well.
        const QStringList cli{QStringLiteral("Codice Cliente"),
                              QStringLiteral("Ragione Sociale"),
                              QStringLiteral("Ragione Sociale 2"),
                              QStringLiteral("Partita Iva"),
                              QStringLiteral("Telefono"),
                              QStringLiteral("Obsoleto")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  cli,
                                  {QStringLiteral("000100"),
                                   QStringLiteral("Rossi Mario"),
                                   QString(),
                                   QStringLiteral("01234567890"),
                                   QStringLiteral("0721 55"),
                                   0}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  cli,
                                  {QStringLiteral("000101"),
                                   QStringLiteral("Bianchi srl"),
                                   QStringLiteral("c/o D'Angelo"),
                                   QStringLiteral("09876543210"),
                                   QStringLiteral("0721 44"),
                                   0}));
        // Obsolete, and its name also begins with "Ross": a search for "ross" shows it only when
        // obsolete records are asked for.
        ASSERT_TRUE(inserisciRiga(
            db,
            QStringLiteral("Anagrafica Clienti"),
            cli,
            {QStringLiteral("000102"), QStringLiteral("Rossini vecchio"), QString(), QString(), QString(), 1}));
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Anagrafica Clienti"),
                          cli,
                          {QStringLiteral("001000"), QStringLiteral("ARANCIO spa"), QString(), QString(), QString(), 0}));
        // "sud" stands only in the notes while Libero2 says "nord", so finding this agent by "sud"
        // proves that the Libero2 filter reads the notes.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Agenti"),
                                  {QStringLiteral("Codice Agente"),
                                   QStringLiteral("Ragione Sociale"),
                                   QStringLiteral("Libero2"),
                                   QStringLiteral("Note"),
                                   QStringLiteral("Obsoleto")},
                                  {QStringLiteral("000001"),
                                   QStringLiteral("Verdi"),
                                   QStringLiteral("zona nord"),
                                   QStringLiteral("solo sud"),
                                   0}));
        // The lookup joins the two codes into one key. The group takes three characters, separator
        // included, so "1" and "01" give "1  01" while "10" and "A" give "10 A". A search for "1"
        // matches the start of both and leaves out group 2.
        const QStringList gr{QStringLiteral("Codice Gruppo"),
                             QStringLiteral("Codice Sottogruppo"),
                             QStringLiteral("Descrizione")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Gruppi Merceologici"),
                                  gr,
                                  {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("Viti")}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Gruppi Merceologici"),
                                  gr,
                                  {QStringLiteral("10"), QStringLiteral("A"), QStringLiteral("Bulloni")}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Gruppi Merceologici"),
                                  gr,
                                  {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Dadi")}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Clienti"),
                                  {QStringLiteral("Codice Banca"),
                                   QStringLiteral("Codice Agenzia"),
                                   QStringLiteral("Descrizione")},
                                  {QStringLiteral("03069"), QStringLiteral("1"), QStringLiteral("Intesa")}));
        // A bank code of three characters shows the padding: the key fills it to five, adds a
        // separator and then the agency, which gives "123   45" with three spaces.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Clienti"),
                                  {QStringLiteral("Codice Banca"),
                                   QStringLiteral("Codice Agenzia"),
                                   QStringLiteral("Descrizione")},
                                  {QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("Piccola")}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Azienda"),
                                  {QStringLiteral("Codice banca"),
                                   QStringLiteral("Codice Agenzia"),
                                   QStringLiteral("descrizione"),
                                   QStringLiteral("Codice ABI"),
                                   QStringLiteral("Codice CAB"),
                                   QStringLiteral("Codice BIC")},
                                  {QStringLiteral("05034"),
                                   QStringLiteral("11701"),
                                   QStringLiteral("Banco BPM"),
                                   QStringLiteral("05034"),
                                   QStringLiteral("11701"),
                                   QStringLiteral("BAPPIT21")}));
        const QStringList li{QStringLiteral("Numero Listino"),
                             QStringLiteral("Descrizione Listino"),
                             QStringLiteral("Obsoleto")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Listini"),
                                  li,
                                  {QStringLiteral("01"), QStringLiteral("Base"), 0}));
        // The obsolete price list is left out of the lookup, though DADO has its only price in it.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Listini"),
                                  li,
                                  {QStringLiteral("02"), QStringLiteral("Vecchio"), 1}));
        // One row of each of two record types, so that a lookup for type P has something to leave
        // out.
        const QStringList sp{QStringLiteral("Tipo record"), QStringLiteral("Codice"), QStringLiteral("Descrizione")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Spedizioni"),
                                  sp,
                                  {QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("Franco")}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Spedizioni"),
                                  sp,
                                  {QStringLiteral("M"), QStringLiteral("V"), QStringLiteral("Vettore")}));
        const QStringList pc{QStringLiteral("Gruppo"),
                             QStringLiteral("Conto"),
                             QStringLiteral("Sottoconto"),
                             QStringLiteral("Descrizione")};
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Piano Dei Conti"),
                          pc,
                          {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("Cassa")}));
        // A second-level account with no third part. The lookup for "0101" must leave it out, and
        // the account under 02 as well, which leaves 01.01.001 alone.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Piano Dei Conti"),
                          pc,
                          {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral(""), QStringLiteral("Liquidità")}));
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Piano Dei Conti"),
                          pc,
                          {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("001"), QStringLiteral("Banca")}));
        articoli();
    }

    void articoli()
    {
        const QStringList a{QStringLiteral("Codice Articolo"),
                            QStringLiteral("Descrizione Articolo"),
                            QStringLiteral("Descrizione Articolo 2"),
                            QStringLiteral("Codice Gruppo"),
                            QStringLiteral("Codice Fornitore 2"),
                            QStringLiteral("Obsoleto")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("VITE10"),
                                   QStringLiteral("Vite a testa piana"),
                                   QStringLiteral("M10"),
                                   QStringLiteral("1"),
                                   QString(),
                                   0}));
        // The second description is Null and not empty. A contains-search joins code and both
        // descriptions, and Null makes the joined text Null, so this item is not found by "vite"
        // there even though its code and description hold it. Its supplier is in the second
        // supplier column, which the supplier filter has to look at too.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("VITE12"),
                                   QStringLiteral("Vite 12"),
                                   QVariant(),
                                   QStringLiteral("1"),
                                   QStringLiteral("000200"),
                                   0}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("DADO"),
                                   QStringLiteral("Dado per vite"),
                                   QStringLiteral("zincato"),
                                   QStringLiteral("2"),
                                   QString(),
                                   0}));
        // The obsolete item: its code and description match the searches for "vite", so its
        // absence from the lists shows that the filter on obsolete items works.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("VITEOLD"),
                                   QStringLiteral("Vite fuori produzione"),
                                   QString(),
                                   QStringLiteral("1"),
                                   QString(),
                                   1}));
        // For list 01 the three items that are not obsolete behave differently: VITE10 has a price
        // there, VITE12 has no price at all and is listed with an empty one, DADO has a price only
        // in list 02 and is left out.
        const QStringList p{QStringLiteral("Codice Articolo"),
                            QStringLiteral("Numero Listino"),
                            QStringLiteral("Prezzo")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Prezzi Di Listino"),
                                  p,
                                  {QStringLiteral("VITE10"), QStringLiteral("01"), 1.5}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Prezzi Di Listino"),
                                  p,
                                  {QStringLiteral("DADO"), QStringLiteral("02"), 0.5}));
        // Stock is opening plus receipts less issues: VITE10 has 10 + 5 - 3 = 12 in deposit 01 and
        // 2 in deposit 02, together 14. The next column adds what is ordered and takes off what is
        // committed: 14 + 4 - 1 = 17.
        const QStringList c{QStringLiteral("Deposito"),
                            QStringLiteral("Codice Articolo"),
                            QStringLiteral("Lotto"),
                            QStringLiteral("Quantità Giacenza Iniziale"),
                            QStringLiteral("Quantità Carichi"),
                            QStringLiteral("Quantità Scarichi"),
                            QStringLiteral("Quantità Ordinato"),
                            QStringLiteral("Quantità Impegnato")};
        // Deposit 12 holds goods that are not the firm's: they never count.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Contabile Articoli"),
                          c,
                          {QStringLiteral("01"), QStringLiteral("VITE10"), QStringLiteral(""), 10.0, 5.0, 3.0, 4.0, 1.0}));
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Contabile Articoli"),
                          c,
                          {QStringLiteral("02"), QStringLiteral("VITE10"), QStringLiteral(""), 0.0, 2.0, 0.0, 0.0, 0.0}));
        ASSERT_TRUE(inserisciRiga(
            db,
            QStringLiteral("Contabile Articoli"),
            c,
            {QStringLiteral("12"), QStringLiteral("VITE10"), QStringLiteral(""), 100.0, 0.0, 0.0, 0.0, 0.0}));
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Contabile Articoli"),
                          c,
                          {QStringLiteral("01"), QStringLiteral("DADO"), QStringLiteral(""), 7.0, 0.0, 0.0, 0.0, 0.0}));
    }

    // Every row the lookup would show, as the texts of the columns asked.
    QStringList righe(const DefinizioneRicerca &d, QList<int> colonne = {0})
    {
        // Reads through the model and not by a query of its own, so the cases cover the column
        // formatting and the loading page by page as well.
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione)) << archivio.database().ultimoErrore().descrizione.toStdString();
        while (m.canFetchMore({}))
            m.fetchMore({});
        QStringList r;
        for (int i = 0; i < m.rowCount(); ++i) {
            QStringList celle;
            for (int c : colonne)
                celle << m.testo(i, c);
            // Several columns are joined with a bar, an empty cell leaving nothing between two
            // bars: "VITE10|14|17", or "VITE12|" where the price is missing.
            r << celle.join(QLatin1Char('|'));
        }
        return r;
    }

    ArchivioRicerca archivio;
};

// The lookup is kept as a function, so it is built when its case runs and not while the program's
// constants are being initialised. A case that names no columns compares the first one only.
struct Caso
{
    const char *nome;
    std::function<DefinizioneRicerca()> ricerca;
    QStringList attese;
    QList<int> colonne = {0};
};

// Starts from a default structure, so a case states just the filters it is about and the rest keep
// their initial values.
FiltriArticoli filtri(std::function<void(FiltriArticoli &)> f)
{
    FiltriArticoli x;
    f(x);
    return x;
}

// A text of digits alone is looked for in the code, any other text in the description: "1" finds
// deposits 01, 12 and 21, while "5 " with its space is a description and finds none. "%" and "_"
// stand for themselves, the asterisk remains a wildcard. Expected lists are in the order of the
// lookup, which depends on the filter used.
const Caso Casi[] = {
    {"DepositiTestoVuotoTuttiPerCodice", [] { return Ricerche::depositi({}); }, {"01", "02", "03", "12", "21"}},
    {"DepositiCifreCodiceCheLeContiene", [] { return Ricerche::depositi(QStringLiteral("1")); }, {"01", "12", "21"}},
    {"DepositiLetteraDescrizioneSenzaMaiuscole",
     [] { return Ricerche::depositi(QStringLiteral("MAGAZZ")); },
     {"01", "21"}},
    {"DepositiCifreConSpazioSonoDescrizione", [] { return Ricerche::depositi(QStringLiteral("5 ")); }, {}},
    {"DepositiApostrofoTrovato", [] { return Ricerche::depositi(QStringLiteral("dell'O")); }, {"02"}},
    {"DepositiPercentualeLetterale", [] { return Ricerche::depositi(QStringLiteral("50%")); }, {"03"}},
    {"DepositiPercentualeSolaNonEJolly", [] { return Ricerche::depositi(QStringLiteral("%")); }, {"03"}},
    {"DepositiSottolineaturaLetterale", [] { return Ricerche::depositi(QStringLiteral("o_v")); }, {"12"}},
    {"DepositiAsteriscoRestaJolly", [] { return Ricerche::depositi(QStringLiteral("magazzino*no")); }, {"21"}},
    {"ClientiCifreInizioCodiceSenzaObsoleti",
     [] { return Ricerche::cliFor(Ricerche::filtriDaTesto(QStringLiteral("0001")), QStringLiteral("C")); },
     {"000100", "000101"}},
    {"ClientiTestoVuotoPerNome",
     [] { return Ricerche::cliFor(Ricerche::filtriDaTesto({}), QStringLiteral("C")); },
     {"001000", "000101", "000100"}},
    {"ClientiNomeSuSecondaRigaConApostrofo",
     [] { return Ricerche::cliFor(Ricerche::filtriDaTesto(QStringLiteral("d'ang")), QStringLiteral("C")); },
     {"000101"}},
    {"ClientiObsoletiInclusi",
     [] {
         // "ross" is also the start of "Rossini vecchio", which appears only because obsolete
         // customers are included here.
         FiltriAnagrafiche f;
         f.Ragione_Sociale = QStringLiteral("ross");
         f.IncludiObsoleti = 1;
         return Ricerche::cliFor(f, QStringLiteral("C"));
     },
     {"000100", "000102"}},
    {"ClientiTelefonoOrdinaPerTelefono",
     [] {
         // The filter also sets the order: "0721 44" of customer 000101 comes before "0721 55" of
         // customer 000100.
         FiltriAnagrafiche f;
         f.Telefono = QStringLiteral("0721");
         return Ricerche::cliFor(f, QStringLiteral("C"));
     },
     {"000101", "000100"}},
    {"AgentiSecondoLiberoCercaNelleNote",
     [] {
         FiltriAnagrafiche f;
         f.Libero2 = QStringLiteral("sud");
         return Ricerche::cliFor(f, QStringLiteral("A"));
     },
     {"000001"}},
    {"MinuscolaNonEClientiMaComuni",
     [] { return Ricerche::cliFor(Ricerche::filtriDaTesto({}), QStringLiteral("c")); },
     {}},
    {"GruppiChiaveCompostaIniziaCon", [] { return Ricerche::gruppi(QStringLiteral("1")); }, {"1  01", "10 A"}},
    {"BancheChiaveAcinqueCaratteri", [] { return Ricerche::banche({}, QStringLiteral("C")); }, {"03069 1", "123   45"}},
    {"BancheAziendaConAbiCabBic",
     [] { return Ricerche::banche({}, QStringLiteral("A")); },
     {"05034 11701|Banco BPM|05034|11701|BAPPIT21"},
     {0, 1, 2, 3, 4}},
    {"ListiniSenzaObsoleti", [] { return Ricerche::listini({}); }, {"01"}},
    {"SpedizioniDelSoloTipo", [] { return Ricerche::spedizioni({}, QStringLiteral("P")); }, {"F"}},
    {"PianoDeiContiChiavePuntataTerzoLivello",
     [] { return Ricerche::pianoDeiConti(QStringLiteral("0101"), nullptr); },
     {"01.01.001"}},
    {"ArticoliCodiceIniziaSenzaObsoleti",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.CodiceFin = QStringLiteral("vite"); }), {}); },
     {"VITE10", "VITE12"}},
    {"ArticoliDescrizioneSuDueRighe",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.DescrizioneFin = QStringLiteral("PIANAm1"); }), {}); },
     {"VITE10"}},
    {"ArticoliContieneConSecondaDescrizioneNullaEscluso",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("vite"); }), {}); },
     {"DADO", "VITE10"}},
    {"ArticoliFornitoreSuQualunqueColonna",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.FornitoreFin = QStringLiteral("000200"); }), {}); },
     {"VITE12"}},
    {"ArticoliListinoConPrezzoOSenzaPrezzo",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.CodiceListino = QStringLiteral("01"); }), {}); },
     {"VITE12|", "VITE10|1.5"},
     {0, 9}},
    {"ArticoliGiacenzaSoloConRigheSoloDepositiPropri",
     [] { return Ricerche::articoli(filtri([](auto &f) { f.MostraGiacenza = 1; }), {}); },
     {"DADO|7|7", "VITE10|14|17"},
     {0, 9, 10}},
    {"ArticoliGiacenzaEListinoPerFornitore",
     [] {
         // With price list and stock both asked for, an item that has neither is still listed,
         // with an empty price and zeros; with stock alone it is left out, as the case before this
         // one shows. The price takes column 9 and moves the two stock columns to 10 and 11.
         return Ricerche::articoli(filtri([](auto &f) {
                                       f.MostraGiacenza = 1;
                                       f.CodiceListino = QStringLiteral("01");
                                       f.FornitoreFin = QStringLiteral("000200");
                                   }),
                                   {});
     },
     {"VITE12||0|0"},
     {0, 9, 10, 11}},
    {"ArticoliColonnaOrdinamentoFissa",
     [] {
         // Sorting by column 2 is sorting by description: "Vite 12", "Vite a testa piana", "Vite
         // fuori produzione". The codes would give VITE10 first, so the two orders cannot be
         // confused.
         return Ricerche::articoli(filtri([](auto &f) {
                                       f.IncludiObsoleti = 1;
                                       f.CodiceFin = QStringLiteral("V");
                                   }),
                                   QStringLiteral("2"));
     },
     {"VITE12", "VITE10", "VITEOLD"}},
};

TEST_P(RicercheTest, OgniRicercaElencaLeRigheAttese)
{
    // The cases share one database filled once, as none of them writes. A failed comparison is
    // reported with its case name and the loop goes on.
    for (const Caso &c : Casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(righe(c.ricerca(), c.colonne), c.attese);
    }
}

// Contains-searches narrowed by the trigram index find exactly what the pattern alone finds:
// accented text, a literal "%" or "_", texts under three letters; and the index follows the
// items as they are changed, removed and added.
TEST_P(RicercheTest, RicercaPerTrigrammiTrovaQuelloCheTrovaIlModello)
{
    const QStringList a = codiceEDescrizioni();
    const QString art = QStringLiteral("Anagrafica Articoli");
    ASSERT_TRUE(
        inserisciRiga(db,
                      art,
                      a,
                      {QStringLiteral("CITTA1"), QStringLiteral("Stemma CITTÀ di Castello"), QStringLiteral("ottone")}));
    ASSERT_TRUE(
        inserisciRiga(db, art, a, {QStringLiteral("PCT50"), QStringLiteral("Sconto 50% netto"), QStringLiteral("x")}));
    ASSERT_TRUE(
        inserisciRiga(db, art, a, {QStringLiteral("TUBO"), QStringLiteral("Tubo_1/2 zincato"), QStringLiteral("inox")}));
    const auto contiene = [](const char *t) {
        return Ricerche::articoli(filtri([t](auto &f) { f.Contiene = QString::fromUtf8(t); }), {});
    };
    struct CasoTrigrammi
    {
        const char *nome;
        DefinizioneRicerca ricerca;
        QStringList attese;
        bool restretta; // a literal run of three characters or more goes through the index
    };
    // Only runs of literal characters between wildcards count. "50%" leaves a run of two and
    // cannot use the index, while "50% netto" adds the run " netto", which is long enough. "o_1"
    // leaves two single characters, "tubo_1/2" leaves "tubo" and "1/2".
    const CasoTrigrammi casi[] = {
        {"Accentato", contiene("città"), {"CITTA1"}, true},
        {"PercentualeLetterale", contiene("50%"), {"PCT50"}, false},
        {"PercentualeInFrase", contiene("50% netto"), {"PCT50"}, true},
        {"SottolineaturaLetterale", contiene("o_1"), {"TUBO"}, false},
        {"SottolineaturaInFrase", contiene("tubo_1/2"), {"TUBO"}, true},
        {"SuDueColonne", contiene("ZINCATO"), {"DADO", "TUBO"}, true},
        {"DueLettere", contiene("vi"), {"DADO", "VITE10"}, false},
        {"Asterisco", contiene("sco*net"), {"PCT50"}, true},
        {"Nessuno", contiene("introvabile"), {}, true},
        {"DescrizioniUnite",
         Ricerche::articoli(filtri([](auto &f) { f.DescrizioneFin = QStringLiteral("castelloOT"); }), {}),
         {"CITTA1"},
         true},
    };
    for (const CasoTrigrammi &c : casi) {
        SCOPED_TRACE(c.nome);
        // The dialect is passed in because the narrowing is written differently for each engine;
        // the statement looked at is the one the archive would run.
        const QString sql = c.ricerca.istruzione.sql({}, &archivio.database().dialetto());
        // On SQLite a narrowed statement names the index's own table, on PostgreSQL it uses ILIKE.
        // Finding neither means the pattern is checked row by row, which is right for the short
        // texts. The rows are compared too, since a wrong narrowing could lose some.
        EXPECT_EQ(sql.contains(QStringLiteral("__trigrammi_")) || sql.contains(QStringLiteral("ILIKE")), c.restretta)
            << sql.toStdString();
        EXPECT_EQ(righe(c.ricerca), c.attese);
    }

    // DADO loses "vite" with its new description. If the old trigrams stayed in the index the item
    // might still be proposed, and if the index were not kept up the later insert would not be
    // found.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = ? "
                                         "WHERE \"Codice Articolo\" = ?"),
                          {QStringLiteral("Dado esagonale"), QStringLiteral("DADO")}));
    EXPECT_EQ(righe(contiene("vite")), QStringList{QStringLiteral("VITE10")});
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                          {QStringLiteral("VITE10")}));
    EXPECT_EQ(righe(contiene("vite")), QStringList());
    // The new item has a second description, without which the joined text would be Null and the
    // search could not find it.
    ASSERT_TRUE(
        inserisciRiga(db, art, a, {QStringLiteral("VITE20"), QStringLiteral("Vite nuova"), QStringLiteral("M20")}));
    EXPECT_EQ(righe(contiene("vite")), QStringList{QStringLiteral("VITE20")});
}

// A contains-search sorted by description reads its pages from the first matches of the
// ordered index on SQLite: page after page it gives the whole sorted result, ties in
// description by code, with obsolete items ruled out ahead of the rest; and the order follows
// renames, removals and additions.
TEST_P(RicercheTest, PagineInOrdineDiDescrizioneDallIndice)
{
    const QStringList a{QStringLiteral("Codice Articolo"),
                        QStringLiteral("Descrizione Articolo"),
                        QStringLiteral("Descrizione Articolo 2"),
                        QStringLiteral("Obsoleto")};
    const QString art = QStringLiteral("Anagrafica Articoli");
    // P05 and P06 are obsolete and would sort ahead of the rest, so the first page has to reach
    // beyond them. P01, P04 and P11 tie once case is ignored. P07 and P08 do not contain "perno",
    // although "Perni" shares two of its three trigrams.
    const struct
    {
        const char *codice;
        const char *descrizione;
        int obsoleto;
    } articoli[] = {
        {"P01", "Perno zincato", 0},
        {"P02", "perno", 0},
        {"P03", "Asta con perno", 0},
        {"P04", "PERNO ZINCATO", 0},
        {"P05", "Aaa perno vecchio", 1},
        {"P06", "Aab perno vecchio", 1},
        {"P07", "Barra", 0},
        {"P08", "Perni", 0},
        {"P09", "Zoccolo perno", 0},
        {"P10", "perno lungo", 0},
        {"P11", "Perno zincato", 1},
    };
    for (const auto &r : articoli)
        ASSERT_TRUE(inserisciRiga(db,
                                  art,
                                  a,
                                  {QString::fromUtf8(r.codice),
                                   QString::fromUtf8(r.descrizione),
                                   QStringLiteral("x"),
                                   r.obsoleto}));
    const DefinizioneRicerca perno = Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("perno"); }),
                                                        {});
    // Establishes that this statement can be paged through the ordered index; otherwise the
    // comparisons below would pass on the plain statement and prove nothing about the index.
    EXPECT_TRUE(paginaOrdinata(perno.istruzione, {}, archivio.database().dialetto()).has_value());
    archivio.impostaTrigrammiRari(0); // walked in order on PostgreSQL, however few
    // Pages of two, then of three, as the grid would read them.
    const auto pagine = [&](int quante) { return primaColonnaPerPagine(archivio, perno.istruzione, {}, quante, 40); };
    // By description without case: "Asta con perno", "perno", "perno lungo", the two "Perno
    // zincato" by code, "Zoccolo perno".
    const QStringList attese{QStringLiteral("P03"),
                             QStringLiteral("P02"),
                             QStringLiteral("P10"),
                             QStringLiteral("P01"),
                             QStringLiteral("P04"),
                             QStringLiteral("P09")};
    EXPECT_EQ(pagine(2), attese);
    EXPECT_EQ(pagine(3), attese);
    EXPECT_EQ(righe(perno), attese);
    if (GetParam() == MotoreDb::Sqlite) {
        // Kept to the blocks up to that of "perno": the items before it and its own only.
        const auto p = paginaOrdinata(perno.istruzione, {}, archivio.database().dialetto());
        ASSERT_TRUE(p.has_value());
        Query q(db);
        // The bound is the first place after the block of "perno", so that block is included and
        // later ones are not. "perno lungo" falls beyond it. The last two values are the page size
        // and the start.
        ASSERT_TRUE(q.esegui(p->sqlLimitata,
                             p->valoriLimitati(FunzioniSqlite::inizioBlocco(QStringLiteral("perno"))
                                               + (qint64(1) << FunzioniSqlite::BitsPosto))
                                 + QVariantList{10, 0}));
        QStringList codici;
        while (q.next())
            codici << q.valore(0).toString();
        EXPECT_EQ(codici, QStringList({QStringLiteral("P03"), QStringLiteral("P02")}));
    } else {
        // Kept to the rows of some places: those of "Asta con perno" and "perno".
        const auto p = paginaOrdinata(perno.istruzione, {}, archivio.database().dialetto());
        ASSERT_TRUE(p.has_value());
        ASSERT_TRUE(p->perChiavi);
        Query luoghi(db);
        // One code is written in lower case on purpose: the key column ignores case, so both
        // places are found, as the size check below confirms.
        ASSERT_TRUE(luoghi.esegui(QStringLiteral("SELECT \"posto\" FROM %1 WHERE \"chiave\" IN ('P03', 'p02') ORDER "
                                                 "BY \"posto\"")
                                      .arg(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*p->indice))),
                                  {}));
        QList<qint64> posti;
        while (luoghi.next())
            posti << luoghi.valore(0).toLongLong();
        ASSERT_EQ(posti.size(), 2);
        Query q(db);
        // The places go in as one bound text made from the list, followed by the page size and the
        // start. Rows outside the listed places must not appear even though they match the
        // pattern.
        ASSERT_TRUE(
            q.esegui(p->sqlLimitata, p->valoriLimitati({TrigrammiOrdinati::testoPosti(posti)}) + QVariantList{10, 0}));
        QStringList codici;
        while (q.next())
            codici << q.valore(0).toString();
        EXPECT_EQ(codici, QStringList({QStringLiteral("P03"), QStringLiteral("P02")}));
        Query trigrammi(db);
        // Lowered, split at the wildcards, each once, the rarest first ("Perni" has no "rno").
        ASSERT_TRUE(
            trigrammi.esegui(TrigrammiOrdinati::trigrammiDelModello(*p->indice), {QStringLiteral("%PERNO_pe%er")}));
        QStringList t;
        while (trigrammi.next())
            t << trigrammi.valore(0).toString();
        // From "%PERNO_pe%er" only the run "perno" is long enough; "pe" and "er" give no trigram.
        // Hence "per", "ern" and "rno", three in all.
        ASSERT_EQ(t.size(), 3);
        EXPECT_EQ(t.first(), QStringLiteral("rno"));
        // Only the rarest trigram has a position the test relies on. The order of the other two
        // depends on how many items hold them, so they are sorted before the comparison.
        t.sort();
        EXPECT_EQ(t, QStringList({QStringLiteral("ern"), QStringLiteral("per"), QStringLiteral("rno")}));
    }
    // Sorted by the description column from the grid's header (the whole statement), the same.
    QList<QVariantList> prime;
    // Two rows are enough to see the order: P02 in second place means obsolete P05 and P06 were
    // not counted in.
    ASSERT_TRUE(archivio.pagina(perno.istruzione, QStringLiteral("2"), 0, 2, prime));
    ASSERT_EQ(prime.size(), 2);
    EXPECT_EQ(prime.at(1).at(0).toString(), QStringLiteral("P02"));

    const auto cambia = [&](const char *sql, const QVariantList &valori) {
        // A failed assertion leaves only this lambda; the comparisons that follow would then show
        // the missing change as well.
        ASSERT_TRUE(db.esegui(QString::fromUtf8(sql), valori)) << db.ultimoErrore().descrizione.toStdString();
    };
    // Renamed to the front; the second description only: nothing moves; one removed; one
    // added that ties with another.
    cambia("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo\" = ? WHERE \"Codice Articolo\" = ?",
           {QStringLiteral("Ancora perno"), QStringLiteral("P09")});
    cambia("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Articolo 2\" = ? WHERE \"Codice Articolo\" = ?",
           {QStringLiteral("y"), QStringLiteral("P01")});
    cambia("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?", {QStringLiteral("P03")});
    // "PERNO" ties with the "perno" of P02 when case is ignored, and the lower code puts the new
    // item first.
    ASSERT_TRUE(inserisciRiga(db, art, a, {QStringLiteral("P00"), QStringLiteral("PERNO"), QStringLiteral("x"), 0}));
    cambia("UPDATE \"Anagrafica Articoli\" SET \"Obsoleto\" = 0 WHERE \"Codice Articolo\" = ?", {QStringLiteral("P11")});
    // P09 now leads as "Ancora perno", P03 is gone, P00 stands ahead of P02, and P11, no longer
    // obsolete, closes the group of equal descriptions after P01 and P04.
    const QStringList dopo{QStringLiteral("P09"),
                           QStringLiteral("P00"),
                           QStringLiteral("P02"),
                           QStringLiteral("P10"),
                           QStringLiteral("P01"),
                           QStringLiteral("P04"),
                           QStringLiteral("P11")};
    EXPECT_EQ(pagine(2), dopo);
    EXPECT_EQ(pagine(3), dopo);
    if (GetParam() == MotoreDb::Postgres) {
        // The postings are exactly those of the items as they now stand, each item's place in
        // its description's block, each trigram's pieces sorted, counted and apart.
        const auto p = paginaOrdinata(perno.istruzione, {}, archivio.database().dialetto());
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(postingCoerenti(*p->indice));
    } else {
        // Every item has one place, inside its description's block.
        Query q(db);
        // The inner join leaves out an item that has no place and repeats one that has two, so the
        // number of rows read is compared with the number of items below.
        ASSERT_TRUE(
            q.esegui(QStringLiteral(
                         "SELECT a.\"Descrizione Articolo\", p.\"posto\" FROM \"Anagrafica Articoli\" AS a JOIN "
                         "\"Anagrafica Articoli__trigrammi_ricerca_posti\" AS p ON p.\"riga\" = a.rowid"),
                     {}));
        int n = 0;
        while (q.next()) {
            ++n;
            const qint64 inizio = FunzioniSqlite::inizioBlocco(q.valore(0).toString());
            EXPECT_GE(q.valore(1).toLongLong(), inizio);
            EXPECT_LT(q.valore(1).toLongLong(), inizio + (qint64(1) << FunzioniSqlite::BitsPosto));
        }
        Query conta(db);
        ASSERT_TRUE(conta.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\""), {}));
        ASSERT_TRUE(conta.next());
        EXPECT_EQ(n, conta.valore(0).toInt());
    }
}

// Whatever the data, pages read through the ordered index are the whole result's rows in
// order: ties in description broken by code, accented and upper-case descriptions, matches in
// the second description only, obsolete items among the first matches, several page sizes.
TEST_P(RicercheTest, PagineDallIndiceSonoLaTestaDelRisultato)
{
    const QStringList a{QStringLiteral("Codice Articolo"),
                        QStringLiteral("Descrizione Articolo"),
                        QStringLiteral("Descrizione Articolo 2"),
                        QStringLiteral("Obsoleto")};
    // Several entries differ only in case, so whole groups of items tie on the description and
    // their order rests on the code alone.
    const char *const descrizioni[] = {"Perno",
                                       "perno",
                                       "PERNO",
                                       "Àncora perno",
                                       "Èlica perno",
                                       "asta PERNO",
                                       "Perni",
                                       "zoccolo",
                                       "perno 10",
                                       "Perno 9",
                                       "pernö",
                                       "Aaa",
                                       "perno-x",
                                       "PERNO!"};
    for (int k = 0; k < 90; ++k) {
        // 37 and 90 have no common factor, so the 90 codes are all different but come in a
        // scattered order: K00, K37, K74, K21 and so on. Codes that followed the insertion would
        // hide a missing sort on the code.
        const QString codice = QStringLiteral("K%1").arg((k * 37) % 90, 2, 10, QLatin1Char('0'));
        // One item in six also matches by its second description, so even "Aaa" or "zoccolo" can
        // turn up in the results. One in five is obsolete and has to be passed over.
        const QString seconda = k % 6 == 0 ? QStringLiteral("con perno") : QStringLiteral("x");
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {codice, QString::fromUtf8(descrizioni[k % 14]), seconda, k % 5 == 1 ? 1 : 0}));
    }
    for (const char *testo : {"perno", "ERN", "per*no", "perno 1"}) {
        SCOPED_TRACE(testo);
        const IstruzioneRicerca istr
            = Ricerche::articoli(filtri([testo](auto &f) { f.Contiene = QString::fromUtf8(testo); }), {}).istruzione;
        // The comparison is worth making only where a page can be read through the ordered index,
        // so this is required of each text.
        ASSERT_TRUE(paginaOrdinata(istr, {}, archivio.database().dialetto()).has_value());
        Query q(db);
        // The reference is the whole statement with no page limit, run on the other connection.
        ASSERT_TRUE(q.esegui(istr.sql({}, &archivio.database().dialetto()), istr.valori()));
        QStringList tutte;
        while (q.next())
            tutte << q.valore(0).toString();
        // Guards against an almost empty reference. The narrowest text, "perno 1", fits "perno
        // 10", which is given to k = 8, 22, 36, 50, 64 and 78; 36 is obsolete, which leaves five.
        ASSERT_GT(tutte.size(), 3);
        // Rare trigrams read whole, and every trigram walked in order.
        for (int rari : {TrigrammiOrdinati::RigheContate, 0}) {
            archivio.impostaTrigrammiRari(rari);
            // Small pages put many page borders inside groups of equal descriptions, where a row
            // could be repeated or skipped; the large one may span the whole result.
            for (int quante : {1, 2, 5, 12, 40}) {
                SCOPED_TRACE(quante);
                EXPECT_EQ(primaColonnaPerPagine(archivio, istr, {}, quante, tutte.size()), tutte);
            }
        }
        // Puts the normal threshold back, as the archive belongs to the fixture and serves the
        // next text too.
        archivio.impostaTrigrammiRari(TrigrammiOrdinati::RigheContate);
    }
}

// Sorted by another column with an index in its order (the code, the second description; from the
// grid's header or by name from the settings), pages read along the index are the statement's rows
// in order: ties broken by code, second descriptions missing, in upper case or accented, obsolete
// items, common and rare words, pages filled within the rows walked and past them.
TEST_P(RicercheTest, PagineInAltroOrdineSonoQuelleDellIstruzione)
{
    const QStringList a{QStringLiteral("Codice Articolo"),
                        QStringLiteral("Descrizione Articolo"),
                        QStringLiteral("Descrizione Articolo 2"),
                        QStringLiteral("Obsoleto")};
    const char *const descrizioni[] = {"Perno", "perno 10", "Dado", "Àncora perno", "PERNO 12", "Rondella", "Perni"};
    // The null entry becomes a database Null, not an empty text. Entries that differ only in case
    // or accent test the order of the second description and its ties.
    const char *const seconde[] = {"zincato", "ZINCATO", nullptr, "inox", "Ìnox", "ottone perno", "brunito"};
    for (int k = 0; k < 90; ++k) {
        // Steps of 5 modulo 7 run through all the second descriptions in another order than the
        // first ones, so sorting by one column does not sort by the other.
        const char *seconda = seconde[(k * 5) % 7];
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("K%1").arg((k * 37) % 90, 2, 10, QLatin1Char('0')),
                                   QString::fromUtf8(descrizioni[k % 7]),
                                   seconda ? QVariant(QString::fromUtf8(seconda)) : QVariant(),
                                   k % 9 == 4 ? 1 : 0}));
    }
    // In each pair used below one of the two is empty: the order comes either from the settings,
    // when the statement is built, or from the grid's header, when it is read.
    struct Ordine
    {
        const char *colonna; // the settings' sort column
        const char *griglia; // the grid header's
    };
    // Also with the price list and the stock joined, grouped by item.
    for (const auto &[ordine, giacenza] : {std::pair{Ordine{"", "1"}, false},
                                           std::pair{Ordine{"", "3"}, false},
                                           std::pair{Ordine{"3", ""}, false},
                                           std::pair{Ordine{"", "3"}, true}}) {
        for (const char *testo : {"perno", "zinc", "perno 1", "pern*inox", "nessuno"}) {
            SCOPED_TRACE(std::string(ordine.colonna) + "/" + ordine.griglia + "/" + testo + (giacenza ? "/+" : ""));
            // A plain copy, because before C++20 a lambda cannot capture a name that comes from a
            // structured binding.
            const bool conGiacenza = giacenza;
            const IstruzioneRicerca istr = Ricerche::articoli(filtri([testo, conGiacenza](auto &f) {
                                                                  f.Contiene = QString::fromUtf8(testo);
                                                                  if (conGiacenza) {
                                                                      f.CodiceListino = QStringLiteral("01");
                                                                      f.MostraGiacenza = 1;
                                                                  }
                                                              }),
                                                              QString::fromUtf8(ordine.colonna))
                                               .istruzione;
            const QString griglia = QString::fromUtf8(ordine.griglia);
            // Requires that an index in this order exists for the statement; without it the pages
            // would come from the statement itself and the comparison would say little.
            ASSERT_TRUE(paginaLungoIndice(istr, griglia, archivio.database().dialetto()).has_value());
            Query q(db);
            // The order of the header is passed here as well, so the reference and the pages are
            // sorted by the same column.
            ASSERT_TRUE(q.esegui(istr.sql(griglia, &archivio.database().dialetto()), istr.valori()));
            QStringList tutte;
            while (q.next())
                tutte << q.valore(0).toString();
            // As the program decides, every pattern walked a few rows at a time, and one row for each.
            for (const auto &[rari, minime, perRiga] :
                 {std::tuple{TrigrammiOrdinati::RigheContate, 2000, 20}, std::tuple{0, 3, 2}, std::tuple{0, 1, 1}}) {
                // These settings bound how much of the index is walked for a page before another
                // way is taken. With the last two triples the bound is soon reached, so pages
                // completed after the walk gives up are compared too, and must not repeat or lose
                // a row at the change.
                archivio.impostaTrigrammiRari(rari);
                archivio.impostaCammino(minime, perRiga);
                for (int quante : {1, 2, 5, 40}) {
                    SCOPED_TRACE(quante);
                    EXPECT_EQ(primaColonnaPerPagine(archivio, istr, griglia, quante, tutte.size()), tutte);
                }
            }
            // Restores the program's own values before the next text and order use the same
            // archive.
            archivio.impostaTrigrammiRari(TrigrammiOrdinati::RigheContate);
            archivio.impostaCammino(ArchivioRicerca::RigheCammino, ArchivioRicerca::RigheCamminoPerRiga);
        }
    }
    // No index in the order of the unit of measure: the statement alone.
    const IstruzioneRicerca perno
        = Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("perno"); }), {}).istruzione;
    EXPECT_FALSE(paginaLungoIndice(perno, QStringLiteral("4"), archivio.database().dialetto()).has_value());
}

// A company database of an older version gets its trigram indexes from the schema alignment,
// filled with the rows it already has.
TEST_P(RicercheTest, AllineamentoCreaGliIndiciMancantiConLeRighePresenti)
{
    const QString art = QStringLiteral("Anagrafica Articoli");
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(art)) {
        if (GetParam() == MotoreDb::Sqlite) {
            // The triggers hang on the item table, so dropping only the index's table would leave
            // them behind, writing to a table that no longer exists.
            for (const char *s : {"_ins", "_del", "_upd"})
                ASSERT_TRUE(db.esegui(QStringLiteral("DROP TRIGGER \"%1%2\"").arg(i->nomeFisico(), QLatin1String(s))));
            ASSERT_TRUE(db.esegui(QStringLiteral("DROP TABLE \"%1\"").arg(i->nomeFisico())));
        } else {
            ASSERT_TRUE(db.esegui(QStringLiteral("DROP INDEX \"%1\"").arg(i->nomeFisico())));
            if (!TrigrammiOrdinati::colonna(*i).isEmpty()) {
                // The ordered index has more to it on PostgreSQL than the index itself: the table
                // of pieces, the table of places and three triggers on the item table. All of them
                // go, so that the alignment has to build each again.
                ASSERT_TRUE(
                    db.esegui(QStringLiteral("DROP TABLE \"%1\"; DROP TABLE \"%2\"; DROP TRIGGER \"%1_ins\" ON "
                                             "\"%3\"; DROP TRIGGER \"%1_del\" ON \"%3\"; DROP TRIGGER \"%1_upd\" "
                                             "ON \"%3\"")
                                  .arg(TrigrammiOrdinati::nomePosti(*i), TrigrammiOrdinati::nomeLuoghi(*i), art)));
            }
        }
        // Confirms the starting point: the dialect must see the index as missing, or the alignment
        // would have nothing to do.
        EXPECT_FALSE(db.dialetto().haTrigrammi(db.connessione(), *i));
    }
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    // The alignment reports what it adds as table, dot, name.
    EXPECT_TRUE(aggiunte.contains(QStringLiteral("Anagrafica Articoli.ricerca"))) << aggiunte.join(u',').toStdString();
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(art))
        EXPECT_TRUE(db.dialetto().haTrigrammi(db.connessione(), *i)) << i->nome.toStdString();
    // The items were written before the index was made anew, so finding them by a contains-search
    // shows that the alignment filled it and did not just create it.
    EXPECT_EQ(righe(Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("vite"); }), {})),
              QStringList({QStringLiteral("DADO"), QStringLiteral("VITE10")}));
}

// PostgreSQL: the database's own block of a text never goes down along the text column's order
// (citext: lowered, by code point), texts equal but for case share one, and it is the number the
// program gives the lowered text.
TEST_P(RicercheTest, BloccoDelDatabaseSegueLOrdineDelTestoSenzaMaiuscole)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "PostgreSQL's block function";
    // The index is looked up by the expression it covers, so this text has to match the one in the
    // definition, quotes and order of columns included; a null result means it does not.
    const IndiceTrigrammi *indice = IndiciTrigrammi::per(
        QStringLiteral("(\"Anagrafica Articoli\".\"Codice Articolo\" || \"Anagrafica Articoli\".\"Descrizione "
                       "Articolo\" || \"Anagrafica Articoli\".\"Descrizione Articolo 2\")"));
    ASSERT_NE(indice, nullptr);
    QStringList testi;
    // The list holds pairs equal but for case, numbers whose text order differs from their value,
    // long texts that differ only in the last letter, and characters from several scripts. These
    // are the spots where a number made from a text could break its order.
    for (const char *t : {"",
                          " ",
                          "'",
                          "l'80%",
                          "L'80% sconto",
                          "0",
                          "00",
                          "10",
                          "9",
                          " 1",
                          "-x",
                          "/x",
                          "a",
                          "A",
                          "aB",
                          "ab",
                          "Ab",
                          "abc",
                          "\u00E0ncora",
                          "\u00C0NCORA",
                          "ancora",
                          "\u00E8lica",
                          "\u00C9lite",
                          "elica",
                          "perno zincato 2",
                          "perno zincato 10",
                          "vite testa svasata piana m10 x 100 zincata a",
                          "vite testa svasata piana m10 x 100 zincata b",
                          "VITE TESTA SVASATA PIANA M10 X 100 ZINCATA B",
                          "zz",
                          "{",
                          "~",
                          "\u00FF",
                          "\u00DF",
                          "\u00B5",
                          "\u00DEorn",
                          "\u03A9mega",
                          "\u03C9",
                          "z\u03C9",
                          "z\u65E5",
                          "\u65E5\u672C"})
        testi << QString::fromUtf8(t);
    // And random texts over an alphabet of such characters.
    const QString alfabeto = QString::fromUtf8(" '.09aAbzZ{\u00E0\u00C0\u00FF\u00DF\u03A9\u65E5");
    // The fixed seed gives the same texts at each run, so a failure can be repeated.
    QRandomGenerator caso(11);
    for (int i = 0; i < 400; ++i) {
        QString t;
        // Lengths run from 0 to 11. A length of zero gives an empty text, which the reading loop
        // passes over.
        for (int n = caso.bounded(12); n > 0; --n)
            t += alfabeto.at(caso.bounded(int(alfabeto.size())));
        testi << t;
    }
    // The column has the type citext, so that ORDER BY follows the same order as the items'
    // description.
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TEMPORARY TABLE \"prova ordine\" (\"t\" citext)")));
    for (const QString &t : testi)
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"prova ordine\" VALUES (?)"), {t}));
    Query q(db);
    // The server does both the sorting and the numbering, and the loop then only has to compare
    // neighbours. The text is cast so that the block function gets plain text and not citext.
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"t\", %1(CAST(\"t\" AS text)), lower(CAST(\"t\" AS text)) FROM "
                                        "\"prova ordine\" ORDER BY \"t\"")
                             .arg(DialettoSql::id(TrigrammiOrdinati::nomeBlocco(*indice))),
                         {}));
    QString prima;
    qint64 bloccoPrima = -1;
    int n = 0;
    while (q.next()) {
        if (q.valore(0).isNull())
            continue; // an empty text is bound as Null: it has no place
        ++n;
        const QString t = q.valore(0).toString();
        const qint64 b = q.valore(1).toLongLong();
        // The first text has nothing before it to be compared with.
        if (n > 1) {
            // Equal texts must share a block. For different ones the number may stay the same, as
            // with long texts that part late, but it may not go down; hence a less-or-equal and
            // not a strict comparison.
            if (t.toLower() == prima.toLower())
                EXPECT_EQ(b, bloccoPrima) << prima.toStdString() << " = " << t.toStdString();
            else
                EXPECT_LE(bloccoPrima, b) << prima.toStdString() << " < " << t.toStdString();
        }
        prima = t;
        bloccoPrima = b;
    }
    // Makes sure the comparison really ran over many texts. About one random text in twelve is
    // empty and is not counted.
    EXPECT_GT(n, 300);
    // The program's own number for the same lowered text (the characters both fold alike).
    for (const char *t : {"perno zincato 10", "L'80% sconto", "\u00C0NCORA", "\u00C9lite", "z\u03C9", "\u65E5"}) {
        const QString testo = QString::fromUtf8(t);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT %1(?)").arg(DialettoSql::id(TrigrammiOrdinati::nomeBlocco(*indice))),
                             {testo}));
        // Both sides must agree, because the program works out block starts itself and uses them
        // as limits on places that the database assigned.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valore(0).toLongLong(), FunzioniSqlite::inizioBlocco(testo.toLower())) << t;
    }
}

// PostgreSQL: a company whose ordered index has an older layout (one row per posting; pieces of
// whole places; a trigram index keeping the server's long list of new entries) gets the new one
// when it opens, filled from the items it has.
TEST_P(RicercheTest, IndiceOrdinatoDiVecchiaFormaRifattoAllApertura)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "PostgreSQL's layout";
    const QString art = QStringLiteral("Anagrafica Articoli");
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    const QString posti = TrigrammiOrdinati::nomePosti(*indice);
    // Each entry turns the present layout into an older one. %1 is the table of pieces, %2 the
    // item table, %3 the table of places and %4 the trigram index. The first takes away both
    // tables and their triggers and leaves one row per posting, the second keeps whole places in
    // the pieces, the third only drops a setting of the index.
    const char *const vecchie[] = {
        "DROP TRIGGER \"%1_ins\" ON \"%2\"; DROP TRIGGER \"%1_del\" ON \"%2\"; DROP TRIGGER \"%1_upd\" ON \"%2\"; "
        "DROP TABLE \"%1\"; DROP TABLE \"%3\"; "
        "CREATE TABLE \"%1\" (\"trigramma\" text NOT NULL, \"chiave\" citext NOT NULL, \"riga\" citext NOT NULL, "
        "PRIMARY KEY (\"trigramma\", \"chiave\", \"riga\")); "
        "CREATE FUNCTION \"%1_agg\"() RETURNS trigger LANGUAGE plpgsql AS $corpo$ BEGIN RETURN NULL; END $corpo$; "
        "CREATE TRIGGER \"%1_agg\" AFTER INSERT OR DELETE ON \"%2\" FOR EACH ROW EXECUTE FUNCTION \"%1_agg\"()",
        // Pieces of whole places, their triggers left off.
        "ALTER TABLE \"%2\" DISABLE TRIGGER \"%1_ins\"; ALTER TABLE \"%2\" DISABLE TRIGGER \"%1_del\"; DROP TABLE "
        "\"%1\"; CREATE TABLE \"%1\" (\"trigramma\" text NOT "
        "NULL, \"inizio\" int8 NOT NULL, \"fine\" int8 NOT NULL, \"n\" int4 NOT NULL, \"posti\" int8[] NOT NULL, "
        "PRIMARY KEY (\"trigramma\", \"inizio\"))",
        // The trigram index with the server's own list of new entries.
        "ALTER INDEX \"%4\" RESET (gin_pending_list_limit)",
    };
    for (const char *vecchia : vecchie) {
        SCOPED_TRACE(vecchia);
        // %4 is replaced by hand first; what is left, %1 to %3, is then filled by a single call
        // that does not look for markers inside the inserted names.
        ASSERT_TRUE(db.esegui(QString::fromUtf8(vecchia)
                                  .replace(QStringLiteral("%4"), indice->nomeFisico())
                                  .arg(posti, art, TrigrammiOrdinati::nomeLuoghi(*indice))));
        // Lets the same item be added in each round: the first time there is nothing to delete,
        // later it removes the one from the round before.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"Codice Articolo\" = 'V01'").arg(art)));
        // Written while the old layout is in place. In the second layout the insert trigger is
        // off, so the item can reach the index only when the alignment fills it from the table.
        ASSERT_TRUE(inserisciRiga(db,
                                  art,
                                  {QStringLiteral("Codice Articolo"),
                                   QStringLiteral("Descrizione Articolo"),
                                   QStringLiteral("Descrizione Articolo 2")},
                                  {QStringLiteral("V01"), QStringLiteral("Vite perno"), QStringLiteral("x")}));
        // The old layout must count as missing, since that is what makes the alignment rebuild it.
        EXPECT_FALSE(db.dialetto().haTrigrammi(db.connessione(), *indice));
        QStringList aggiunte;
        ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
        EXPECT_TRUE(aggiunte.contains(QStringLiteral("Anagrafica Articoli.ricerca")))
            << aggiunte.join(u',').toStdString();
        EXPECT_TRUE(db.dialetto().haTrigrammi(db.connessione(), *indice));
        Query q(db);
        // The first layout has a trigger of its own that the present one lacks. It must be gone
        // after the rebuild; in the other rounds the count is zero anyway.
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT COUNT(*) FROM pg_trigger WHERE tgname = ?"),
                             {DialettoPostgres::nomeFisico(posti + QStringLiteral("_agg"))}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.valore(0).toInt(), 0);
        EXPECT_TRUE(postingCoerenti(*indice));
        archivio.impostaTrigrammiRari(0);
        // "Dado per vite", "Vite a testa piana", "Vite perno": the order by description puts V01
        // last although its code comes before VITE10.
        EXPECT_EQ(righe(Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("vite"); }), {})),
                  QStringList({QStringLiteral("DADO"), QStringLiteral("VITE10"), QStringLiteral("V01")}));
    }
}

// A company with the earlier item search structures (the search's text indexed alone, the two
// descriptions in an index of their own) gets one index over code and both descriptions when it
// opens: the descriptions' own structures go, a second opening changes nothing, and each search
// finds what its pattern finds, an item without a description included where its second one
// matches.
TEST_P(RicercheTest, RicercaEDescrizioniInUnSoloIndiceAllApertura)
{
    const QString art = QStringLiteral("Anagrafica Articoli");
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    const QStringList descrizioni{QStringLiteral("Descrizione Articolo"), QStringLiteral("Descrizione Articolo 2")};
    // The earlier structures: the search text under the name the present index still has, and the
    // two descriptions in a second index. Sharing the name matters, because the old "ricerca" must
    // be told from the new one by its form.
    const IndiceTrigrammi vecchi[] = {{art, QStringLiteral("ricerca"), codiceEDescrizioni(), false, {}},
                                      {art, QStringLiteral("descrizioni"), descrizioni, true, {}}};
    for (const IndiceTrigrammi &v : vecchi) {
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlTrigrammi(v))) << db.ultimoErrore().descrizione.toStdString();
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().riempiTrigrammi(v)));
        if (GetParam() == MotoreDb::Postgres) {
            ASSERT_TRUE(db.esegui(QStringLiteral("COMMENT ON INDEX \"%1\" IS NULL").arg(v.nomeFisico())));
        }
    }
    // An item with no first description. The joined text of code and descriptions is Null for it,
    // so a contains-search cannot find it, but a search on the descriptions must, through the
    // second one.
    ASSERT_TRUE(inserisciRiga(db,
                              art,
                              codiceEDescrizioni(),
                              {QStringLiteral("SOLO2"), QVariant(), QStringLiteral("Vite lunga")}));
    EXPECT_FALSE(db.dialetto().haTrigrammi(db.connessione(), *indice));
    // Before the alignment there is something to take away for the old descriptions index;
    // afterwards the same call has to come back empty.
    EXPECT_FALSE(db.dialetto().togliTrigrammi(db.connessione(), vecchi[1].nomeFisico()).isEmpty());

    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_TRUE(aggiunte.contains(QStringLiteral("Anagrafica Articoli.ricerca"))) << aggiunte.join(u',').toStdString();
    EXPECT_TRUE(db.dialetto().haTrigrammi(db.connessione(), *indice));
    EXPECT_TRUE(db.dialetto().togliTrigrammi(db.connessione(), vecchi[1].nomeFisico()).isEmpty());
    // The list is emptied and passed again. If the rebuilt index were reported a second time, it
    // would be remade at each opening of the company.
    aggiunte.clear();
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_FALSE(aggiunte.contains(QStringLiteral("Anagrafica Articoli.ricerca"))) << aggiunte.join(u',').toStdString();
    if (GetParam() == MotoreDb::Postgres) {
        EXPECT_TRUE(postingCoerenti(*indice));
        // Made anew over existing rows: analysed at once, or the planner guesses over its text
        // until the table changes enough for the server to analyse it.
        Query s(db);
        // The table's name is put in quotes inside the value because it holds a space and
        // capitals, which the server would otherwise fold or reject when it resolves the name.
        ASSERT_TRUE(s.esegui(QStringLiteral("SELECT last_analyze IS NOT NULL FROM pg_stat_user_tables WHERE relid = "
                                            "to_regclass(?)"),
                             {QLatin1Char('"') + DialettoPostgres::nomeFisico(art) + QLatin1Char('"')}));
        ASSERT_TRUE(s.next());
        EXPECT_TRUE(s.valore(0).toBool());
    }

    struct CasoUnito
    {
        const char *nome;
        std::function<void(FiltriArticoli &)> filtro;
        QStringList attese; // in any order: an item without a description sorts first or last by engine
    };
    // The two filters treat a missing text differently. "vite" as a contains-search gives DADO and
    // VITE10, since a Null second description hides VITE12; on the descriptions it gives VITE12
    // and SOLO2 as well, as there a missing one counts as empty. VITEOLD is obsolete and stays out
    // of both. "solo2" occurs only in a code, so the descriptions must not find it.
    const CasoUnito casi[] = {
        {"Contiene", [](auto &f) { f.Contiene = QStringLiteral("vite"); }, {"DADO", "VITE10"}},
        {"Descrizioni",
         [](auto &f) { f.DescrizioneFin = QStringLiteral("vite"); },
         {"DADO", "SOLO2", "VITE10", "VITE12"}},
        {"SecondaDescrizione", [](auto &f) { f.DescrizioneFin = QStringLiteral("lunga"); }, {"SOLO2"}},
        {"CodiceNonNelleDescrizioni", [](auto &f) { f.DescrizioneFin = QStringLiteral("solo2"); }, {}},
        {"EntrambiIFiltri",
         [](auto &f) {
             // Both filters draw on the one index; together they leave only the item that
             // satisfies the two.
             f.Contiene = QStringLiteral("vite");
             f.DescrizioneFin = QStringLiteral("zincato");
         },
         {"DADO"}},
    };
    archivio.impostaTrigrammiRari(0);
    for (const CasoUnito &c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList trovate = righe(Ricerche::articoli(filtri(c.filtro), {}));
        // The expected lists are in code order, so the rows found are sorted the same way before
        // they are compared.
        trovate.sort();
        EXPECT_EQ(trovate, c.attese);
    }
    archivio.impostaTrigrammiRari(TrigrammiOrdinati::RigheContate);
}

// Pieces of postings past their size split, whether the rows come in one statement or one by
// one, and pages read through them stay the head of the whole result.
TEST_P(RicercheTest, PezziPieniSiDividonoELePagineRestanoGiuste)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "PostgreSQL's pieces";
    const QString art = QStringLiteral("Anagrafica Articoli");
    const QStringList a = codiceEDescrizioni();
    // 997 is a prime, so the numbers run through all values from 0 to 996 before repeating, and in
    // a scattered order: 000, 940, 883 and so on. Each new row thus sorts somewhere among the
    // others and not at the end.
    const auto descrizione = [](int k) {
        return QStringLiteral("Perno %1 lungo").arg((k * 7919) % 997, 3, 10, QLatin1Char('0'));
    };
    // One statement of many rows, then rows one at a time falling among them.
    QStringList gruppi;
    QVariantList valori;
    // Every description contains "rno", so this statement alone gives that trigram 2 *
    // PostiPerPezzo + 20 places, more than two pieces can hold.
    for (int k = 0; k < 2 * TrigrammiOrdinati::PostiPerPezzo + 20; ++k) {
        gruppi << QStringLiteral("(?, ?, ?)");
        valori << QStringLiteral("M%1").arg(k, 4, 10, QLatin1Char('0')) << descrizione(k) << QStringLiteral("x");
    }
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ").arg(q(art), q(a.at(0)), q(a.at(1)), q(a.at(2)))
                      + gruppi.join(QStringLiteral(", ")),
                  valori))
        << db.ultimoErrore().descrizione.toStdString();
    // These come one statement at a time and fall among the places already taken. The shift of
    // 5000 leaves 15 over multiples of 997, so N0000 gets the description of M0015, "Perno 142
    // lungo", and the two tie.
    for (int k = 0; k < 60; ++k)
        ASSERT_TRUE(inserisciRiga(db,
                                  art,
                                  a,
                                  {QStringLiteral("N%1").arg(k, 4, 10, QLatin1Char('0')),
                                   descrizione(k + 5000),
                                   QStringLiteral("y")}));
    // Takes away the hundred rows M0000 to M0099 in one statement, so places disappear from the
    // middle of existing pieces.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE 'M00%'").arg(q(art), q(a.at(0)))));
    // Moves the ten rows N0010 to N0019 to one and the same description at the front: their old
    // places have to go and ten new ones are made in another block.
    ASSERT_TRUE(db.esegui(
        QStringLiteral("UPDATE %1 SET %2 = 'Asta perno' WHERE %3 LIKE 'N001%'").arg(q(art), q(a.at(1)), q(a.at(0)))));
    // Rows of far blocks one by one, each sorting before the last: their places fall below the
    // pieces there are, in windows of their own or not.
    for (const char *d : {"Zeta perno", "Tara perno", "Nodo perno", "Gola perno", "Cava perno", "Asta perno b"})
        ASSERT_TRUE(
            inserisciRiga(db, art, a, {QString::fromUtf8(d).left(6), QString::fromUtf8(d), QStringLiteral("z")}));
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    // Run once after all the kinds of change together: the postings must match the items whatever
    // way the pieces were split or emptied.
    EXPECT_TRUE(postingCoerenti(*indice));
    Query pezzi(db);
    ASSERT_TRUE(pezzi.esegui(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"trigramma\" = 'rno'")
                                 .arg(DialettoSql::id(TrigrammiOrdinati::nomePosti(*indice))),
                             {}));
    ASSERT_TRUE(pezzi.next());
    EXPECT_GE(pezzi.valore(0).toInt(), 3);
    const IstruzioneRicerca istr = Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("perno"); }), {})
                                       .istruzione;
    Query tutte(db);
    // Expected rows come from the full statement, as the number of items is too large to list by
    // hand.
    ASSERT_TRUE(tutte.esegui(istr.sql({}, &archivio.database().dialetto()), istr.valori()));
    QStringList attese;
    while (tutte.next())
        attese << tutte.valore(0).toString();
    archivio.impostaTrigrammiRari(0);
    for (int quante : {7, 100}) {
        EXPECT_EQ(primaColonnaPerPagine(archivio, istr, {}, quante, attese.size()), attese) << quante;
    }
    // A walk that gives up at once: the statement, its trigram index asked for the rarest
    // trigrams only (a pattern of common words, rare together, among them), gives the same pages.
    archivio.impostaCammino(0, 0);
    // "o 1*ungo" joins two runs that many rows have, but only descriptions such as "Perno 142
    // lungo" have them together in that order. "a perno" fits the renamed rows and some of those
    // added last.
    for (const char *parole : {"perno", "perno*lungo", "o 1*ungo", "a perno"}) {
        const IstruzioneRicerca p
            = Ricerche::articoli(filtri([&](auto &f) { f.Contiene = QString::fromUtf8(parole); }), {}).istruzione;
        Query intera(db);
        ASSERT_TRUE(intera.esegui(p.sql({}, &archivio.database().dialetto()), p.valori()));
        QStringList righe;
        while (intera.next())
            righe << intera.valore(0).toString();
        for (int quante : {7, 100})
            EXPECT_EQ(primaColonnaPerPagine(archivio, p, {}, quante, righe.size()), righe) << parole << " " << quante;
    }
    // The normal walking limits are set again on the shared archive.
    archivio.impostaCammino(ArchivioRicerca::RigheCammino, ArchivioRicerca::RigheCamminoPerRiga);
}

// PostgreSQL: statements of many rows against the rows already there. One that adds or takes
// away at least half as many rows as the others writes every piece anew, one of a few changes
// only the pieces of its places (a few taken away leave them part full): either way the postings
// are exactly the items' trigrams and the pages the statement's rows.
TEST_P(RicercheTest, MolteRigheInUnaIstruzione)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "PostgreSQL's pieces";
    const QString art = QStringLiteral("Anagrafica Articoli");
    const QStringList a = codiceEDescrizioni();
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    // Writes the rows in a single statement, which is the point of the test: the number of rows in
    // one statement decides how the pieces are rewritten. The codes are the prefix and four
    // digits, so that a pattern can later take away a known group.
    const auto inserisci = [&](const char *prefisso, int da, int quante) {
        QStringList gruppi;
        QVariantList valori;
        for (int k = da; k < da + quante; ++k) {
            gruppi << QStringLiteral("(?, ?, ?)");
            valori << QStringLiteral("%1%2").arg(QLatin1String(prefisso)).arg(k, 4, 10, QLatin1Char('0'))
                   << QStringLiteral("Perno %1 lungo").arg((k * 7919) % 997, 3, 10, QLatin1Char('0'))
                   << QStringLiteral("x");
        }
        return db.esegui(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ")
                                 .arg(q(art), q(a.at(0)), q(a.at(1)), q(a.at(2)))
                             + gruppi.join(QStringLiteral(", ")),
                         valori);
    };
    // The pattern is bound as a value. With four-digit codes "M00%" stands for M0000 to M0099 and
    // "M0%" for those up to M0999.
    const auto togli = [&](const char *modello) {
        return db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 LIKE ?").arg(q(art), q(a.at(0))),
                         {QString::fromLatin1(modello)});
    };
    // The pieces of "rno" (in every row), and whether each but the last is full.
    const auto pezziPieni = [&] {
        Query p(db);
        EXPECT_TRUE(p.esegui(QStringLiteral("SELECT COUNT(*), SUM(\"n\") FROM %1 WHERE \"trigramma\" = 'rno'")
                                 .arg(DialettoSql::id(TrigrammiOrdinati::nomePosti(*indice))),
                             {})
                    && p.next());
        const int posti = p.valore(1).toInt();
        // The right side is the smallest number of pieces that can hold the places, a division
        // rounded up: one place more than a full piece needs two. Equality means no piece but the
        // last has room left.
        return p.valore(0).toInt() == (posti + TrigrammiOrdinati::PostiPerPezzo - 1) / TrigrammiOrdinati::PostiPerPezzo;
    };
    // Built once and read again after each step, since the statement does not depend on the rows.
    const IstruzioneRicerca istr = Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("perno"); }), {})
                                       .istruzione;
    archivio.impostaTrigrammiRari(0);
    struct Passo
    {
        const char *nome;
        std::function<bool()> fai;
        int pieni; // 1 every piece written anew, 0 places taken from some, -1 either
    };
    // The steps build on each other. 700 new rows meet the 4 of the fixture, well above half; 60
    // more meet 704, far below. Taking 100 leaves 664, again few. The last takes the 600 rows
    // M0100 to M0699 and leaves 64, the 60 "N" items and the fixture's 4, so every piece is
    // written anew.
    const Passo passi[] = {
        {"MolteNuove", [&] { return inserisci("M", 0, 700); }, 1},
        {"PocheNuove", [&] { return inserisci("N", 0, 60); }, -1},
        {"PocheTolte", [&] { return togli("M00%"); }, 0},
        {"MolteTolte", [&] { return togli("M0%"); }, 1},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        // A fatal check, as each later step counts on the rows left by the one before.
        ASSERT_TRUE(p.fai()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_TRUE(postingCoerenti(*indice));
        // For the few new rows the result is left open: whether pieces end up full depends on
        // where the new places fall.
        if (p.pieni >= 0) {
            EXPECT_EQ(pezziPieni(), p.pieni == 1);
        }
        Query tutte(db);
        ASSERT_TRUE(tutte.esegui(istr.sql({}, &archivio.database().dialetto()), istr.valori()));
        QStringList attese;
        while (tutte.next())
            attese << tutte.valore(0).toString();
        // After the last step the 60 "N" rows still match, so an empty list would mean that the
        // statement failed and not that the items are gone.
        ASSERT_FALSE(attese.isEmpty());
        for (int quante : {7, 100})
            EXPECT_EQ(primaColonnaPerPagine(archivio, istr, {}, quante, attese.size()), attese) << quante;
    }
}

// PostgreSQL: places after the highest rows of a block were deleted. The next is the one after
// the highest row left (read once from the places), not after the deleted ones; the block stays
// in order while each new row sorts after that row, and is marked out of order when one does not.
TEST_P(RicercheTest, PostiDopoLeRigheTolte)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "PostgreSQL's places";
    const QString art = QStringLiteral("Anagrafica Articoli");
    const QStringList a = codiceEDescrizioni();
    // The long common beginning keeps the descriptions in one block, and the short ending alone
    // decides how they sort.
    const auto descrizione = [](const char *s) { return QStringLiteral("Perno zincato lungo ") + QLatin1String(s); };
    const qint64 blocco = FunzioniSqlite::inizioBlocco(descrizione("B").toLower());
    // The test is about places inside a single block. If the endings led to different blocks the
    // distances below would mean nothing, so this is checked first.
    ASSERT_EQ(FunzioniSqlite::inizioBlocco(descrizione("A").toLower()), blocco);
    ASSERT_EQ(FunzioniSqlite::inizioBlocco(descrizione("D").toLower()), blocco);
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    const auto aggiungi = [&](const char *codice, const char *s) {
        return inserisciRiga(db, art, a, {QString::fromLatin1(codice), descrizione(s), QStringLiteral("x")});
    };
    // The block's rows by place, as "code:distance from the block's start".
    const auto posti = [&] {
        // Distances from the start of the block are listed, as they can be read at a glance while
        // the places themselves are large numbers.
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"chiave\", \"posto\" - ? FROM %1 WHERE \"posto\" >= ? AND "
                                            "\"posto\" < ? ORDER BY \"posto\"")
                                 .arg(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice))),
                             {blocco, blocco, blocco + (qint64(1) << FunzioniSqlite::BitsPosto)}));
        QStringList r;
        while (q.next())
            r << q.valore(0).toString() + QLatin1Char(':') + q.valore(1).toString();
        return r;
    };
    // The query counts the marks for this block start; more than none means that places here no
    // longer follow the description.
    const auto disordinato = [&] {
        Query q(db);
        EXPECT_TRUE(q.esegui(TrigrammiOrdinati::bloccoDisordinato(*indice), {blocco}) && q.next());
        return q.valore(0).toInt() > 0;
    };
    ASSERT_TRUE(aggiungi("R1", "B"));
    ASSERT_TRUE(aggiungi("R2", "C"));
    ASSERT_TRUE(aggiungi("R3", "D"));
    // Each row sorts after the one before and takes the next place, from the block's start on.
    EXPECT_EQ(posti(), QStringList({QStringLiteral("R1:0"), QStringLiteral("R2:1"), QStringLiteral("R3:2")}));
    // Places 1 and 2 become free and R1 at 0 is the highest left, so R4 gets 1 and not 3. "C2"
    // sorts after "B", so the order holds.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 IN ('R2', 'R3')").arg(q(art), q(a.at(0)))));
    ASSERT_TRUE(aggiungi("R4", "C2"));
    EXPECT_EQ(posti(), QStringList({QStringLiteral("R1:0"), QStringLiteral("R4:1")}));
    EXPECT_FALSE(disordinato());
    // R5 takes place 2 and is removed again, which leaves R4 at 1 as the highest. R6 then gets 2,
    // but "A" sorts before "C2": a higher place for a lower description, and the block is marked.
    ASSERT_TRUE(aggiungi("R5", "E"));
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2 = 'R5'").arg(q(art), q(a.at(0)))));
    ASSERT_TRUE(aggiungi("R6", "A"));
    EXPECT_EQ(posti(), QStringList({QStringLiteral("R1:0"), QStringLiteral("R4:1"), QStringLiteral("R6:2")}));
    EXPECT_TRUE(disordinato());
    // In a marked block new rows still go after the highest place, here 3.
    ASSERT_TRUE(aggiungi("R7", "F"));
    EXPECT_EQ(posti().last(), QStringLiteral("R7:3"));
    // The order of a marked block is not checked there; its postings and the range of its places
    // are.
    EXPECT_TRUE(postingCoerenti(*indice));
}

// PostgreSQL: two workstations adding items of the same block at once. The second waits for the
// first's transaction; each item gets its own place, and no posting is lost.
TEST_P(RicercheTest, DuePostazioniAggiungonoArticoliInsieme)
{
    if (GetParam() != MotoreDb::Postgres)
        GTEST_SKIP() << "two PostgreSQL connections";
    const QString art = QStringLiteral("Anagrafica Articoli");
    const QStringList a = codiceEDescrizioni();
    // The transaction stays open across the wait below. The insert inside it keeps the other
    // connection from adding to the same block until it is confirmed.
    ASSERT_TRUE(db.iniziaTransazione());
    ASSERT_TRUE(inserisciRiga(db, art, a, {QStringLiteral("C01"), QStringLiteral("Perno comune"), QStringLiteral("a")}));
    // Read by this thread while the other is still running, so it has to be atomic. "riuscito" is
    // read only after the join and needs no such care.
    std::atomic<bool> fatto{false};
    bool riuscito = false;
    // The thread opens a connection of its own, because the wait can only arise between two
    // separate sessions.
    std::thread altra([&] {
        DatabaseAzienda seconda;
        if (seconda.apri(parametri())) {
            // The chain stops at the first step that fails, so the transaction is confirmed only
            // if both items went in.
            riuscito = seconda.iniziaTransazione()
                       && inserisciRiga(seconda,
                                        art,
                                        a,
                                        {QStringLiteral("C02"), QStringLiteral("PERNO COMUNE"), QStringLiteral("b")})
                       && inserisciRiga(seconda,
                                        art,
                                        a,
                                        {QStringLiteral("C03"), QStringLiteral("perno comune"), QStringLiteral("c")})
                       && seconda.confermaTransazione();
            seconda.chiudi();
        }
        // Set even when the connection could not be opened. The check after the pause would then
        // fail as well, instead of taking a failed opening for a wait.
        fatto = true;
    });
    // The other waits while this transaction holds the index.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // In 400 milliseconds the other thread could have written two rows many times over, so if it
    // is not done it is waiting.
    EXPECT_FALSE(fatto.load());
    // The first transaction goes on writing to the block it holds while the other waits; its
    // second item must not share a place with those that follow.
    ASSERT_TRUE(inserisciRiga(db, art, a, {QStringLiteral("C04"), QStringLiteral("Perno comune"), QStringLiteral("d")}));
    ASSERT_TRUE(db.confermaTransazione());
    // Joined before its result is read and before the index is checked, as its rows are confirmed
    // only after this side has finished.
    altra.join();
    EXPECT_TRUE(riuscito);
    const IndiceTrigrammi *indice = indiceOrdinato(art);
    ASSERT_NE(indice, nullptr);
    EXPECT_TRUE(postingCoerenti(*indice));
    archivio.impostaTrigrammiRari(0);
    // The four descriptions are equal without case, so the code decides. C04 was written before
    // C02 and C03 and still comes last.
    EXPECT_EQ(righe(Ricerche::articoli(filtri([](auto &f) { f.Contiene = QStringLiteral("comune"); }), {})),
              QStringList({QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C03"), QStringLiteral("C04")}));
}

// The item lookup with no filter reads its first page along an index in the order it sorts by
// (description, then code) instead of sorting every item; a company database of an older
// version gets that index from the schema alignment.
TEST_P(RicercheTest, PrimaPaginaSenzaFiltroSegueLIndiceDellOrdine)
{
    const QString art = QStringLiteral("Anagrafica Articoli");
    const QString indice = QStringLiteral("Key Descrizione Articolo");
    // The index has a logical name in the schema and a physical one in the database; the dialect
    // gives the one to drop.
    ASSERT_TRUE(db.esegui(QStringLiteral("DROP INDEX ") + DialettoSql::id(db.dialetto().nomeIndiceFisico(art, indice))));
    QStringList aggiunte;
    ASSERT_TRUE(CreazioneDatabase::allineaSchema(db, Schema::programma(), &aggiunte));
    EXPECT_TRUE(aggiunte.contains(art + QLatin1Char('.') + indice)) << aggiunte.join(u',').toStdString();

    const IstruzioneRicerca istr = Ricerche::articoli(filtri([](auto &) {}), {}).istruzione;
    // No filter means no bound values, so the statement can be explained below without passing
    // any.
    ASSERT_TRUE(istr.valori().isEmpty());
    // The limit is what makes the index worthwhile: with it the engine can stop after the first
    // hundred rows in order, while a sort would have to see every item first.
    const QString pagina = istr.sql({}, &db.dialetto()) + QStringLiteral(" LIMIT 100");
    QStringList piano;
    const bool postgres = GetParam() == MotoreDb::Postgres;
    // A sort made dear leaves one only where no index gives the order.
    if (postgres) {
        ASSERT_TRUE(db.esegui(QStringLiteral("SET enable_sort = off")));
    }
    Query q(db);
    // Each engine describes its plan in its own way: PostgreSQL gives lines of text in the first
    // column, SQLite puts the description in the fourth.
    ASSERT_TRUE(
        q.esegui((postgres ? QStringLiteral("EXPLAIN (COSTS OFF) ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + pagina,
                 {}));
    while (q.next())
        piano << q.valore(postgres ? 0 : 3).toString();
    if (postgres) {
        // The setting lasts as long as the connection, so it is put back before the plan is judged
        // and a failure cannot leave it on.
        ASSERT_TRUE(db.esegui(QStringLiteral("RESET enable_sort")));
    }
    const std::string testo = piano.join(u'\n').toStdString();
    // These are the words the two engines use for a sort of their own, "Sort" on PostgreSQL and a
    // temporary B-tree on SQLite. Their absence together with the index's name shows that the rows
    // come out already in order.
    EXPECT_FALSE(piano.join(u' ').contains(postgres ? QStringLiteral("Sort") : QStringLiteral("TEMP B-TREE"))) << testo;
    EXPECT_TRUE(piano.join(u' ').contains(db.dialetto().nomeIndiceFisico(art, indice), Qt::CaseInsensitive)) << testo;
}

// Every lookup's statement names only tables and columns the company database has, with a
// search text of each kind.
TEST_P(RicercheTest, OgniIstruzioneGiraSulDatabaseDellAzienda)
{
    const auto filtriA = [](std::function<void(FiltriArticoli &)> f) { return filtri(f); };
    QList<std::pair<QString, DefinizioneRicerca>> tutte;
    // An empty text puts no condition, digits alone take the way by code, and the third goes
    // through the descriptions with a quote and a wildcard in it. Between them they reach the
    // different conditions a lookup can build.
    for (const QString &t : {QString(), QStringLiteral("12"), QStringLiteral("d'x%")}) {
        QString iniziale = t;
        tutte << std::pair{QStringLiteral("pagamenti"), Ricerche::pagamenti(t)}
              << std::pair{QStringLiteral("contropartite"), Ricerche::contropartite(t)}
              << std::pair{QStringLiteral("gruppiCliFor"), Ricerche::gruppiCliFor(t)}
              << std::pair{QStringLiteral("contratti"), Ricerche::contratti(t)}
              << std::pair{QStringLiteral("linee"), Ricerche::linee(t)}
              << std::pair{QStringLiteral("causaliMagazzino"), Ricerche::causaliMagazzino(t)}
              << std::pair{QStringLiteral("codiciIva"), Ricerche::codiciIva(t)}
              << std::pair{QStringLiteral("valute"), Ricerche::valute(t)}
              << std::pair{QStringLiteral("nazioni"), Ricerche::nazioni(t)}
              << std::pair{QStringLiteral("depositi"), Ricerche::depositi(t)}
              << std::pair{QStringLiteral("causaliContabili"), Ricerche::causaliContabili(t)}
              << std::pair{QStringLiteral("causaliContabiliColl"), Ricerche::causaliContabiliColl(t)}
              << std::pair{QStringLiteral("listini"), Ricerche::listini(t)}
              << std::pair{QStringLiteral("spedizioni"), Ricerche::spedizioni(t, QStringLiteral("A"))}
              << std::pair{QStringLiteral("pianoDeiConti"), Ricerche::pianoDeiConti(t, nullptr)}
              << std::pair{QStringLiteral("destinazioni"),
                           Ricerche::destinazioni(QStringLiteral("000001"),
                                                  QStringLiteral("C"),
                                                  iniziale,
                                                  QStringLiteral("D"))}
              << std::pair{QStringLiteral("sediDestinazioni"),
                           Ricerche::destinazioni(QStringLiteral("000001"), QStringLiteral("F"), iniziale, {})}
              << std::pair{QStringLiteral("gruppi"), Ricerche::gruppi(t)}
              << std::pair{QStringLiteral("zone"), Ricerche::zone(t)}
              << std::pair{QStringLiteral("bancheAzienda"), Ricerche::banche(t, QStringLiteral("A"))}
              << std::pair{QStringLiteral("bancheCliFor"), Ricerche::banche(t, QStringLiteral("C"))}
              << std::pair{QStringLiteral("lavorazioni"), Ricerche::lavorazioni(t)}
              << std::pair{QStringLiteral("centri"), Ricerche::centri(t, {})}
              << std::pair{QStringLiteral("tipiLavorazione"), Ricerche::centri(t, QStringLiteral("T"))}
              << std::pair{QStringLiteral("noteAggiuntive"), Ricerche::noteAggiuntive(t)}
              << std::pair{QStringLiteral("lotti"), Ricerche::lotti(t, t)}
              << std::pair{QStringLiteral("distinteEffetti"), Ricerche::distinteEffetti(t)}
              << std::pair{QStringLiteral("lingue"), Ricerche::lingue()}
              << std::pair{QStringLiteral("struttureCodici"), Ricerche::struttureCodici()}
              << std::pair{QStringLiteral("vettori"), Ricerche::vettori(t)}
              << std::pair{QStringLiteral("paContratti"), Ricerche::paContratti(t)};
        // The kind of party selects the table to read; the empty kind is tried as well, as it also
        // has to give a statement that runs.
        for (const QString &tipo : {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("A"), QString()}) {
            FiltriAnagrafiche f = Ricerche::filtriDaTesto(t);
            // Filling all the fields at once puts their conditions into one statement, so a wrong
            // column name in any of them makes it fail.
            f.Partita_Iva = f.Telefono = f.Fax = f.Cellulare = f.Contatto = f.Libero1 = f.Libero2 = t;
            tutte << std::pair{QStringLiteral("cliFor ") + tipo, Ricerche::cliFor(f, tipo)};
        }
        // Price list and stock each add joins and columns, so the four combinations give four
        // shapes of statement.
        for (int listino = 0; listino < 2; ++listino)
            for (int giacenza = 0; giacenza < 2; ++giacenza)
                tutte << std::pair{QStringLiteral("articoli %1%2").arg(listino).arg(giacenza),
                                   Ricerche::articoli(filtriA([&](FiltriArticoli &f) {
                                                          f.CodiceFin = f.DescrizioneFin = f.GruppoFin
                                                              = f.SottogruppoFin = t;
                                                          f.FornitoreFin = f.CodiceLineaFin = f.Libero1Fin
                                                              = f.Libero2Fin = f.Contiene = t;
                                                          f.CodiceListino = listino ? QStringLiteral("01") : QString();
                                                          f.MostraGiacenza = giacenza;
                                                      }),
                                                      QStringLiteral("5"))};
        for (bool tutti : {false, true})
            tutte << std::pair{QStringLiteral("diba"), Ricerche::diba(filtriA([&](FiltriArticoli &f) {
                                   f.CodiceFin = f.DescrizioneFin = f.FornitoreFin = t;
                                   f.AncheNonCodificatiFin = tutti;
                               }))};
    }
    for (const auto &[nome, d] : tutte) {
        SCOPED_TRACE(nome.toStdString());
        ModelloRicerca m(archivio);
        EXPECT_TRUE(m.esegui(d.istruzione)) << archivio.database().ultimoErrore().descrizione.toStdString();
        // Sorting runs the statement again with another order. A column that can be shown but not
        // sorted by would be found out only here. Rows are not compared, as this test asks only
        // whether the statements run.
        for (int c = 0; c < d.istruzione.numeroColonne(); ++c)
            EXPECT_TRUE(m.ordinaPerColonna(c)) << c;
    }
}

TEST_P(RicercheTest, LeRigheArrivanoAPagineMentreSiScorre)
{
    // The number is filled with zeros to three digits, so that the order by code is also the
    // numeric order and row 99 must be N099.
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Nazioni"),
                                  {QStringLiteral("Codice Nazione"), QStringLiteral("Descrizione Nazione")},
                                  {QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("Nazione %1").arg(i)}));
    ModelloRicerca m(archivio);
    ASSERT_TRUE(m.esegui(Ricerche::nazioni({}).istruzione));
    EXPECT_EQ(m.rowCount(), ModelloRicerca::PrimaPagina);
    ASSERT_TRUE(m.canFetchMore({}));
    m.fetchMore({});
    // One further load brings in all that was left after the first page, and the model then says
    // there is no more.
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_FALSE(m.canFetchMore({}));
    // No row repeated or skipped across the pages.
    EXPECT_EQ(m.testo(99, 0), QStringLiteral("N099"));
    EXPECT_EQ(m.testo(100, 0), QStringLiteral("N100"));
    EXPECT_EQ(m.testo(249, 0), QStringLiteral("N249"));
}

TEST_P(RicercheTest, DistintaNonNumericaNonTrovaNullaENonRompeLaQuery)
{
    // The helper also demands that the statement runs, so this covers both halves: the text does
    // not break the query and it finds nothing. Read as SQL it would have matched every row.
    EXPECT_EQ(righe(Ricerche::distinteEffetti(QStringLiteral("1 OR 1=1"))), QStringList{});
}

TEST_P(RicercheTest, SpedizioniDiTipoSconosciutoNonApronoFinestra)
{
    // The definition carries a mark for the caller in place of a statement for a type it does not
    // know.
    EXPECT_TRUE(Ricerche::spedizioni({}, QStringLiteral("X")).nessunaFinestra);
}

TEST_P(RicercheTest, ImpostazioniLetteEScritteSulleProprieConnessione)
{
    // The second argument is the answer when the setting has not been written yet.
    EXPECT_EQ(archivio.riferimento(QStringLiteral("Prova"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_TRUE(archivio.scriviRiferimento(QStringLiteral("Prova"), QStringLiteral("1")));
    // Writing the same name again replaces the value, as the next reading shows.
    EXPECT_TRUE(archivio.scriviRiferimento(QStringLiteral("Prova"), QStringLiteral("2")));
    // Spaces around the name are ignored, and a reading that finds the setting needs no default.
    EXPECT_EQ(archivio.riferimento(QStringLiteral(" Prova ")), QStringLiteral("2"));
    // Longer values have a pair of calls of their own for writing and reading, checked here with a
    // name that itself contains a space.
    EXPECT_TRUE(archivio.scriviRiferimentoMemo(QStringLiteral("PC-Ricerca-Colonna 0"), QStringLiteral("1500")));
    EXPECT_EQ(archivio.riferimentoMemo(QStringLiteral("PC-Ricerca-Colonna 0")), QStringLiteral("1500"));
}

TEST_P(RicercheTest, DatabaseProtettoSiApreSoloConLaPasswordDellaSessione)
{
    // On PostgreSQL these stay the test's own parameters, since the login already protects the
    // company; only on SQLite is a password set first.
    ParametriConnessione giusti = parametri();
    ParametriConnessione sbagliati = parametri();
    sbagliati.password = QStringLiteral("sbagliata");
    // SQLite keeps a fingerprint in the database; a PostgreSQL company is protected by its login.
    if (GetParam() == MotoreDb::Sqlite) {
        ASSERT_TRUE(ProtezioneDb::imposta(db, QStringLiteral("segreta")));
        giusti.password = QStringLiteral("segreta");
        ArchivioRicerca senza;
        // After the password is set, the parameters that worked before must no longer open the
        // database.
        EXPECT_FALSE(senza.apri(parametri()));
    }
    ArchivioRicerca errata;
    EXPECT_FALSE(errata.apri(sbagliati));
    ArchivioRicerca con;
    ASSERT_TRUE(con.apri(giusti));
    ModelloRicerca m(con);
    EXPECT_TRUE(m.esegui(Ricerche::depositi({}).istruzione));
    // Reading the fixture's five deposits shows that the archive is really usable and that opening
    // did not merely report success.
    EXPECT_EQ(m.rowCount(), 5);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheTest);

// A row for the tests on plain text functions below; the name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct CasoTesto
{
    const char *nome;
    QString ingresso;
    QString atteso;
};

class FormattaSottoconto : public testing::TestWithParam<CasoTesto>
{};

TEST_P(FormattaSottoconto, ChiavePuntata)
{
    EXPECT_EQ(Ricerche::formattaSottoconto(GetParam().ingresso), GetParam().atteso);
}

// The key is split after the second and the fourth character, and a dot appears only when
// something follows it: "123" gives "12.3" and "1" stays as it is. The last part takes three
// characters at most, so the final two digits of "123456789" are dropped.
INSTANTIATE_TEST_SUITE_P(Casi,
                         FormattaSottoconto,
                         testing::Values(CasoTesto{"Vuoto", {}, {}},
                                         CasoTesto{"UnaCifra", "1", "1"},
                                         CasoTesto{"Tre", "123", "12.3"},
                                         CasoTesto{"Cinque", "12345", "12.34.5"},
                                         CasoTesto{"Nove", "123456789", "12.34.567"}),
                         [](const auto &i) { return std::string(i.param.nome); });

class CurNullToZeroCasi : public testing::TestWithParam<CasoTesto>
{};

TEST_P(CurNullToZeroCasi, Converte)
{
    // A null text in the case stands for a database Null, while an empty but not null one is
    // passed on as a text; the two cases tell them apart although both must give zero.
    const QVariant v = GetParam().ingresso.isNull() ? QVariant() : QVariant(GetParam().ingresso);
    EXPECT_EQ(CurNullToZero(v).testo(2), GetParam().atteso);
}

// Digits at the start are used and the rest ignored, so "12abc" counts as 12. A text with no
// leading number gives zero and not an error.
INSTANTIATE_TEST_SUITE_P(Casi,
                         CurNullToZeroCasi,
                         testing::Values(CasoTesto{"Null", {}, "0.00"},
                                         CasoTesto{"Vuoto", "", "0.00"},
                                         CasoTesto{"NumeroPoiLettere", "12abc", "12.00"},
                                         CasoTesto{"SenzaCifre", "abc", "0.00"},
                                         CasoTesto{"Larghezza", "1500", "1500.00"}),
                         [](const auto &i) { return std::string(i.param.nome); });

TEST(TestoCampoFormattato, PerTipo)
{
    // The raw number counts ten-thousandths: 12345600 is 1234.56. Currency is shown here without
    // decimals and with a dot for thousands, so it is rounded to 1.235.
    EXPECT_EQ(TestoCampoFormattato(Valuta::daGrezzo(12345600).perDb(), TipoColonna::Valuta, {}),
              QStringLiteral("1.235"));
    // A double keeps three decimals after a comma, filled with zeros.
    EXPECT_EQ(TestoCampoFormattato(1234.5, TipoColonna::Doppio, {}), QStringLiteral("1.234,500"));
    // With no value in the field, the text given as third argument comes back unchanged.
    EXPECT_EQ(TestoCampoFormattato(QVariant(), TipoColonna::Testo, QStringLiteral("x")), QStringLiteral("x"));
}

TEST(MakeSqlCondizione, SiFermaAlPrimoVuoto)
{
    // The list ends at the first empty condition: "(c)" is dropped even though it is not empty. A
    // caller therefore has to put the conditions it uses first and leave no gap between them.
    EXPECT_EQ(Ricerche::makeSqlCondizione(
                  {QStringLiteral("(a)"), QStringLiteral("(b)"), QString(), QStringLiteral("(c)")}),
              QStringLiteral("WHERE ((a) AND (b))"));
    // A text of spaces counts as empty. As it comes first, nothing is left and the result has no
    // WHERE at all.
    EXPECT_EQ(Ricerche::makeSqlCondizione({QStringLiteral(" "), QStringLiteral("(a)")}), QString());
}

} // namespace
