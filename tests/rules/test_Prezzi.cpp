/*
 * Checks the price rules against a database: last and second-last prices, choice of a price by
 * source, supplier slots, discounts, VAT removal, list prices and item duplication. Every test
 * builds its own rows through the small insert helpers or the rules' own write functions, calls
 * the rule, then compares exact figures or stored columns. The database handle and the collected
 * warnings come from the base fixture. Within a test the order of steps matters, because later
 * expectations rest on the rows that earlier calls left.
 */
#include "rules/ContrattiPrezzo.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/PrezziListino.h"
#include "rules/Sconti.h"
#include "rules/UltimiPrezzi.h"

#include "core/Sessione.h"
#include "core/db/TransazioneAzienda.h"

#include "rules/Dati.h"

namespace {

// The helpers live in the fixture because they need its database handle. The type inherits from
// the parameterised base, so its tests must be written with TEST_P and instantiated at the end.
class Prezzi : public DbTest
{
protected:
    // Returns void because ASSERT_TRUE needs a void function. A failure here leaves only this
    // helper: the calling test goes on without the row, so later mismatches may be mere
    // consequences of it.
    void listino(const QString &articolo, const QString &numero, double prezzo, double s1 = 0, double s2 = 0)
    {
        ASSERT_TRUE(ScriviPrezzoListino(db, articolo, numero, QStringLiteral("Listino ") + numero, prezzo, s1, s2));
    }
    // Reads the item afresh on every call, so a price or cost changed between two calls is seen.
    // It returns a double, which rules out ASSERT macros, hence EXPECT_TRUE and a result of -1 for
    // an item not found, a value no test here expects as a price.
    double determina(const QString &codice,
                     const QString &fonte,
                     const QString &tipo,
                     const QString &cliFor,
                     const QString &numeroListino = QStringLiteral("01"))
    {
        const auto a = LeggiArticoloPrezzo(db, codice);
        EXPECT_TRUE(a.has_value());
        return a ? DeterminaPrezzo(db, *a, numeroListino, fonte, tipo, cliFor) : -1;
    }
};

// Adds one item row with its code and whatever columns the test names. With no list given only the
// code is passed, which the supplier test uses for an item without any supplier.
void articoloDb(DatabaseAzienda &db,
                const QString &codice,
                std::initializer_list<std::pair<QString, QVariant>> altri = {})
{
    inserisci(db, QStringLiteral("Anagrafica Articoli"), QStringLiteral("Codice Articolo"), codice, altri);
}

// Four updates run on one record and each starts from the state left by the one before:
// last/second-last goes 10.5/none, 12/10.5, unchanged, then 99/12. Moving or removing one of them
// changes all the figures after it.
TEST_P(Prezzi, UltimoPrezzoSiSpostaNelPenultimoSenzaPerdereNullaEControllaLaData)
{
    // First update: the record with an empty second-last price.
    ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                     QStringLiteral("c"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("ART"),
                                     QStringLiteral("non è una data"),
                                     10.5,
                                     33.333,
                                     5,
                                     true,
                                     7));
    // The price was written under "c" and is read under "C": the type letter must lead to the same
    // record in either case.
    EXPECT_EQ(GetUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 10.5);
    // Text that is not a date does not make the update fail; the price is kept and its date reads
    // back empty.
    EXPECT_EQ(GetDataUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), QString());
    // A record that has never shifted gives 0 as its second-last price, so 0 stands for "none" to
    // a caller.
    EXPECT_EQ(GetPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 0);
    EXPECT_EQ(GetDataPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")),
              QString());

    // Second: the empty last date stays empty in the second-last, the discount keeps its decimals.
    ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                     QStringLiteral("C"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("ART"),
                                     QStringLiteral("15/03/2024"),
                                     12,
                                     10,
                                     0,
                                     true,
                                     7));
    EXPECT_EQ(GetPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 10.5);
    EXPECT_EQ(GetDataPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")),
              QString());
    // The tolerance allows for the precision of the stored column but still catches a discount cut
    // to fewer decimals: 33.33 would be off by 0.003.
    EXPECT_NEAR(GetSconto1PenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")),
                33.333,
                1e-5);
    EXPECT_EQ(GetSconto2PenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 5);
    EXPECT_EQ(GetDataUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")),
              QStringLiteral("15/03/2024"));

    // An earlier date with the check on changes nothing; an equal date shifts.
    ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                     QStringLiteral("C"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("ART"),
                                     QStringLiteral("01/03/2024"),
                                     99,
                                     0,
                                     0,
                                     true,
                                     7));
    // The refused update still returned true, so the result tells that nothing went wrong, not
    // that the price was written.
    EXPECT_EQ(GetUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 12);
    // Same date and price as the refused call, with only the date check turned off: now 99 is
    // written and 12 moves back.
    ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                     QStringLiteral("C"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("ART"),
                                     QStringLiteral("01/03/2024"),
                                     99,
                                     0,
                                     0,
                                     false,
                                     7));
    EXPECT_EQ(GetUltimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 99);
    EXPECT_EQ(GetPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")), 12);
    // The second-last date is now later than the last one, 15 March against 1 March. The two
    // places follow the order of writing, not the order of dates.
    EXPECT_EQ(GetDataPenultimoPrezzo(db, QStringLiteral("C"), QStringLiteral("000001"), QStringLiteral("ART")),
              QStringLiteral("15/03/2024"));
    // A supplier's record is another record.
    EXPECT_EQ(GetUltimoPrezzo(db, QStringLiteral("F"), QStringLiteral("000001"), QStringLiteral("ART")), 0);
    // Neither the unreadable date nor the refused update may raise a warning to the user.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A document's rows recorded together end as one by one would leave them: an item met twice
// moves its first price back, a code in other letters is the same record, a stored later date
// with the check on keeps its record. On a server this goes in set statements.
TEST_P(Prezzi, UltimiPrezziDiUnDocumentoComeRigaPerRiga)
{
    const QString c = QStringLiteral("C"), cliente = QStringLiteral("000001");
    // The two stored dates stand on either side of the document's 15 March: ART1 on the 10th must
    // give way, ART2 on the 20th must stay. Both carry stamp 7, to tell them from what the
    // document writes with 9.
    ASSERT_TRUE(
        AggiornaUltimoPrezzo(db, c, cliente, QStringLiteral("ART1"), QStringLiteral("10/03/2024"), 5, 1, 0, true, 7));
    ASSERT_TRUE(
        AggiornaUltimoPrezzo(db, c, cliente, QStringLiteral("ART2"), QStringLiteral("20/03/2024"), 7, 0, 0, true, 7));
    // As a document's save does: the writer declares its stamp, so that a record written twice
    // keeps it.
    TransazioneAzienda tr(db);
    // The declared stamp is the same 9 passed to the update below, and it is declared inside the
    // transaction before any row is written.
    ASSERT_TRUE(db.dichiaraMarcaPropria(9, Sessione::corrente().IdPostazione));
    // ART1 goes from 5 to 10 and then to 30, so 10 ends as second-last and the stored 5 drops out.
    // Its second row meets the date just written by the first, which shows that an equal date
    // passes the check. ART3 has no record at first: 40 creates it and 50, under "art3", shifts
    // it.
    ASSERT_TRUE(AggiornaUltimiPrezzi(db,
                                     c,
                                     cliente,
                                     {{QStringLiteral("ART1"), 10, 2, 0},
                                      {QStringLiteral("ART2"), 20, 0, 0},
                                      {QStringLiteral("ART1"), 30, 0, 3},
                                      {QStringLiteral("ART3"), 40, 0, 0},
                                      {QStringLiteral("art3"), 50, 0, 0}},
                                     QStringLiteral("15/03/2024"),
                                     true,
                                     9));
    ASSERT_TRUE(tr.commit());
    // One expected record per item, with dates as text in the form the reading function returns
    // and an empty string for no date.
    struct Atteso
    {
        const char *articolo;
        double ultimo, sconto1, sconto2;
        const char *data;
        double penultimo, sconto1Penultimo;
        const char *dataPenultimo;
    };
    // Discounts move together with their price: ART1 keeps 0 and 3 from its last row, while the 2
    // of the row before goes with 10 to the second-last place. ART2 shows its seeded values
    // untouched.
    for (const Atteso &a : {Atteso{"ART1", 30, 0, 3, "15/03/2024", 10, 2, "15/03/2024"},
                            Atteso{"ART2", 7, 0, 0, "20/03/2024", 0, 0, ""},
                            Atteso{"ART3", 50, 0, 0, "15/03/2024", 40, 0, "15/03/2024"}}) {
        SCOPED_TRACE(a.articolo);
        const UltimiPrezziParte u = LeggiUltimiPrezzi(db, c, cliente, QString::fromLatin1(a.articolo));
        EXPECT_EQ(u.ultimo, a.ultimo);
        EXPECT_EQ(u.sconto1Ultimo, a.sconto1);
        EXPECT_EQ(u.sconto2Ultimo, a.sconto2);
        EXPECT_EQ(u.dataUltimo, QString::fromLatin1(a.data));
        EXPECT_EQ(u.penultimo, a.penultimo);
        EXPECT_EQ(u.sconto1Penultimo, a.sconto1Penultimo);
        EXPECT_EQ(u.dataPenultimo, QString::fromLatin1(a.dataPenultimo));
    }
    // The stamp is not among the values compared above, so it is read straight from the table. The
    // ordering makes the joined text predictable.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Articolo\", \"hWnd\" FROM \"Ultimi prezzi\" ORDER BY "
                                        "\"Codice Articolo\""),
                         {}));
    QStringList righe;
    while (q.next())
        righe << q.valore(0).toString() + QLatin1Char(':') + q.valore(1).toString();
    // The kept record keeps its stamp; the written ones carry the writer's.
    EXPECT_EQ(righe.join(QLatin1Char(' ')), QStringLiteral("ART1:9 ART2:7 ART3:9"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(Prezzi, DeterminaPrezzoPerFonteEUltimoPrezzo)
{
    // Only supplier slot 3 is filled, so the lookup has to go past empty slots. Its amount of 6.75
    // differs from the item's general last cost of 8.5, which makes it plain which of the two was
    // used.
    articoloDb(db,
               QStringLiteral("ART"),
               {{QStringLiteral("Costo Standard"), 7.25},
                {QStringLiteral("Ultimo Costo Acquisto"), 8.5},
                {QStringLiteral("Ricarico Standard"), 20},
                {QStringLiteral("Codice Fornitore 3"), QStringLiteral("000300")},
                {QStringLiteral("Importo Ultimo Acquisto 3"), 6.75}});
    listino(QStringLiteral("ART"), QStringLiteral("01"), 100);
    // Only customer 000001 has the flag that proposes last prices; 000002 has no row at all and
    // must still get a price by source.
    inserisci(db,
              QStringLiteral("Anagrafica Clienti"),
              QStringLiteral("Codice Cliente"),
              QStringLiteral("000001"),
              {{QStringLiteral("Proposta ultimi prezzi"), 1}});
    struct Caso
    {
        const char *nome;
        const char *fonte;
        const char *tipo;
        const char *cliFor;
        double atteso;
    };
    // Source R adds the item's 20% markup to the list price, 100 to 120. Code 000300 appears both
    // as supplier and as customer: only as supplier may it match the slot, as customer it gets the
    // general 8.5. The last case has the flag set but no last price, so the source still decides.
    const Caso casi[] = {
        {"listino", "P", "C", "000002", 100},
        {"listino con ricarico, in decimale", "R", "C", "000002", 120},
        {"ultimo costo dello slot del fornitore", "U", "F", "000300", 6.75},
        {"ultimo costo senza slot", "U", "F", "000999", 8.5},
        {"ultimo costo per un cliente", "U", "C", "000300", 8.5},
        {"costo standard", "S", "C", "000002", 7.25},
        {"nessuna fonte", "N", "C", "000002", 0},
        {"proposta ultimi prezzi senza ultimo prezzo", "S", "C", "000001", 7.25},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(determina(QStringLiteral("ART"),
                            QString::fromLatin1(c.fonte),
                            QString::fromLatin1(c.tipo),
                            QString::fromLatin1(c.cliFor)),
                  c.atteso);
    }
    // An empty list number gives 0 and does not fall back to list 01, which does have a price for
    // this item.
    EXPECT_EQ(determina(QStringLiteral("ART"),
                        QStringLiteral("P"),
                        QStringLiteral("C"),
                        QStringLiteral("000002"),
                        QString()),
              0);
    // Must come after the table of cases, whose last entry needs customer 000001 to have no last
    // price yet.
    ASSERT_TRUE(AggiornaUltimoPrezzo(db,
                                     QStringLiteral("C"),
                                     QStringLiteral("000001"),
                                     QStringLiteral("ART"),
                                     QStringLiteral("01/01/2024"),
                                     12.5,
                                     0,
                                     0,
                                     false,
                                     1));
    // Once a last price exists the flag puts it ahead of the source: 12.5 replaces the standard
    // cost of 7.25, the list price of 100 and even the 0 of source N.
    for (const char *fonte : {"S", "P", "N"})
        EXPECT_EQ(determina(QStringLiteral("ART"),
                            QString::fromLatin1(fonte),
                            QStringLiteral("C"),
                            QStringLiteral("000001")),
                  12.5);
}

TEST_P(Prezzi, FornitoriDellArticolo)
{
    // Slot 3 is left empty between filled ones. Slots 1 and 4 share the latest date, while slot 2
    // has the highest amount but the oldest date, so choosing the last supplier by amount would
    // give a different answer.
    articoloDb(db,
               QStringLiteral("ART"),
               {{QStringLiteral("Codice Fornitore 1"), QStringLiteral("000100")},
                {QStringLiteral("Data Ultimo Acquisto 1"), QDate(2024, 5, 10)},
                {QStringLiteral("Importo Ultimo Acquisto 1"), 3},
                {QStringLiteral("Codice Fornitore 2"), QStringLiteral("000200")},
                {QStringLiteral("Data Ultimo Acquisto 2"), QDate(2024, 1, 1)},
                {QStringLiteral("Importo Ultimo Acquisto 2"), 9},
                {QStringLiteral("Codice Fornitore 4"), QStringLiteral("000400")},
                {QStringLiteral("Data Ultimo Acquisto 4"), QDate(2024, 5, 10)},
                {QStringLiteral("Importo Ultimo Acquisto 4"), 4}});
    const auto ultimo = GetUltimoFornitoreArticolo(db, QStringLiteral("ART"));
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(ultimo->codice, QStringLiteral("000400")); // a tie goes to the later slot
    EXPECT_EQ(GetImportoUltimoAcquistoFornitore(db, QStringLiteral("ART"), QStringLiteral("F"), QStringLiteral("000100")),
              3);
    // The same code asked for as a customer does not match slot 1. The answer is 9, the largest of
    // the three amounts, instead of the supplier's own 3.
    EXPECT_EQ(GetImportoUltimoAcquistoFornitore(db, QStringLiteral("ART"), QStringLiteral("C"), QStringLiteral("000100")),
              9);
    EXPECT_EQ(GetImportoUltimoAcquistoFornitore(db, QStringLiteral("NO"), QStringLiteral("F"), QStringLiteral("000100")),
              0);
    // A missing item gives no result at all, unlike the item without suppliers below.
    EXPECT_FALSE(GetDatiFornitoriArticolo(db, QStringLiteral("NO")));

    articoloDb(db, QStringLiteral("VUOTO"));
    const auto vuoto = GetUltimoFornitoreArticolo(db, QStringLiteral("VUOTO"));
    ASSERT_TRUE(vuoto);
    // An existing item without purchases does give a result, so callers must look at the validity
    // of the date to know whether there is a last supplier.
    EXPECT_FALSE(vuoto->dataUltimoAcquisto.isValid());
}

TEST_P(Prezzi, PropostaScontiPerFonteEParte)
{
    // List discounts of 5 and 3 differ from each other and from the customers' 10, so each result
    // shows where it came from.
    listino(QStringLiteral("ART"), QStringLiteral("01"), 100, 5, 3);
    inserisci(db,
              QStringLiteral("Anagrafica Clienti"),
              QStringLiteral("Codice Cliente"),
              QStringLiteral("000010"),
              {{QStringLiteral("Sconto articolo %"), 10}});
    inserisci(db, QStringLiteral("Anagrafica Clienti"), QStringLiteral("Codice Cliente"), QStringLiteral("000020"));
    inserisci(db,
              QStringLiteral("Anagrafica Clienti"),
              QStringLiteral("Codice Cliente"),
              QStringLiteral("000030"),
              {{QStringLiteral("Sconto articolo %"), 10}, {QStringLiteral("Proposta ultimi prezzi"), 1}});
    // Fixes item, list and customer type, leaving only the source and the customer code to vary.
    const auto s1 = [&](const char *fonte, const char *cli) {
        return PropostaSconto1(db,
                               QStringLiteral("ART"),
                               QStringLiteral("01"),
                               QString::fromLatin1(fonte),
                               QStringLiteral("C"),
                               QString::fromLatin1(cli));
    };
    // The customer's own 10 goes before the 5 of the list.
    EXPECT_EQ(s1("P", "000010"), 10);
    // This customer has no discount of its own, so the list's 5 is used, also for source R.
    EXPECT_EQ(s1("R", "000020"), 5);
    // Cost sources S and U give no discount, even to a customer who has one.
    EXPECT_EQ(s1("S", "000010"), 0);
    EXPECT_EQ(s1("U", "000010"), 0);
    // This differs from DeterminaPrezzo, which with the same flag and no last price goes back to
    // the source.
    EXPECT_EQ(s1("P", "000030"), 0); // last prices proposed, none recorded: nothing else is asked
    EXPECT_EQ(PropostaSconto2(db,
                              QStringLiteral("ART"),
                              QStringLiteral("01"),
                              QStringLiteral("P"),
                              QStringLiteral("C"),
                              QStringLiteral("000020")),
              3);
    // Blanks around the list number are ignored when the row is looked up.
    EXPECT_EQ(GetSconto1Listino(db, QStringLiteral("ART"), QStringLiteral(" 01 ")), 5);
}

TEST_P(Prezzi, ImportiScontatiEScorporo)
{
    inserisci(db,
              QStringLiteral("Codici Iva"),
              QStringLiteral("Codice IVA"),
              QStringLiteral("022"),
              {{QStringLiteral("Aliquota"), 22}});
    // Discounts apply one after the other: 100 x 2 = 200, less 10% is 180, less 5% is 171. Adding
    // them up to 15% would give 170.
    EXPECT_DOUBLE_EQ(CalcolaImportoScontato(Valuta::daIntero(100), 2, 10, 5), 171);
    EXPECT_EQ(CalcolaImportoScontato(Valuta::daIntero(100), 2, 100), 0);
    // A negative discount is a surcharge: -10 turns 100 into 110.
    EXPECT_DOUBLE_EQ(CalcolaImportoScontato(Valuta::daIntero(100), 1, -10), 110);
    // With the last argument true the 22% VAT is taken out first: 122 / 1.22 = 100.
    EXPECT_DOUBLE_EQ(CalcolaImportoScontatoIva(db, Valuta::daIntero(122), 1, 0, 0, 0, 0, 0, QStringLiteral("022"), true),
                     100);
    EXPECT_DOUBLE_EQ(
        CalcolaImportoScontatoIva(db, Valuta::daIntero(122), 1, 50, 0, 0, 0, 0, QStringLiteral("022"), false), 61);
    // 10 / 1.22 = 8.19672..., rounded to the currency's four decimals before the discount.
    EXPECT_DOUBLE_EQ(CalcolaImportoScontatoIva(db, Valuta::daIntero(10), 1, 0, 0, 0, 0, 0, QStringLiteral("022"), true),
                     8.1967);
    // Called directly, the VAT removal keeps the decimals that the discounted amount above rounds
    // away.
    EXPECT_NEAR(ScorporaIva(db, Valuta::daIntero(10), QStringLiteral("022"), true), 8.196721311, 1e-9);
    EXPECT_EQ(ScorporaIva(db, Valuta::daIntero(10), QStringLiteral("022"), false), 10);
    // A VAT code with no row leaves the amount as it is, without an error.
    EXPECT_EQ(ScorporaIva(db, Valuta::daIntero(10), QStringLiteral("099"), true), 10);
}

TEST_P(Prezzi, RigheDiListinoEDuplicazioneArticolo)
{
    // Each item has a cost the other lacks, so the copy can be told from a merge of the two rows.
    articoloDb(db,
               QStringLiteral("A"),
               {{QStringLiteral("Descrizione Articolo"), QStringLiteral("Vite")},
                {QStringLiteral("Costo Standard"), 2.5}});
    articoloDb(db,
               QStringLiteral("B"),
               {{QStringLiteral("Descrizione Articolo"), QStringLiteral("Dado")},
                {QStringLiteral("Ultimo Costo Acquisto"), 9}});
    listino(QStringLiteral("A"), QStringLiteral("01"), 10);
    listino(QStringLiteral("A"), QStringLiteral("02"), 20);
    listino(QStringLiteral("B"), QStringLiteral("01"), 1);
    listino(QStringLiteral("B"), QStringLiteral("03"), 3);
    Query q(db);
    // Marks the description of every list row, so that the next write to one of them can be seen
    // to clear it.
    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"Descrizione Articolo\" = 'x'"), {}));
    listino(QStringLiteral("B"), QStringLiteral("03"), 4);
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Prezzi Di Listino\" WHERE "
                                      "\"Codice Articolo\" = 'B' AND \"Numero Listino\" = '03'"))
                  .toString(),
              QString());

    // The target B already exists, and the last argument asks for the list prices to be copied
    // too.
    ASSERT_TRUE(DuplicaArticolo(db, QStringLiteral("A"), QStringLiteral("B"), true));
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE "
                                      "\"Codice Articolo\" = 'B'"))
                  .toString(),
              QStringLiteral("Vite"));
    // A has no last purchase cost, so B's 9 must go: the copy replaces B's values instead of
    // filling only the gaps.
    EXPECT_EQ(leggiUno(db,
                       QStringLiteral("SELECT \"Ultimo Costo Acquisto\" FROM \"Anagrafica Articoli\" WHERE "
                                      "\"Codice Articolo\" = 'B'"))
                  .toDouble(),
              0);
    // List 01 goes from 1 to 10 and list 02 is added. List 03, which A does not have, keeps its 4,
    // so the target's other lists are not deleted.
    EXPECT_EQ(GetPrezzoListino(db, QStringLiteral("B"), QStringLiteral("01")), 10);
    EXPECT_EQ(GetPrezzoListino(db, QStringLiteral("B"), QStringLiteral("02")), 20);
    EXPECT_EQ(GetPrezzoListino(db, QStringLiteral("B "), QStringLiteral(" 03")), 4);
    EXPECT_EQ(GetPrezzoListino(db, QStringLiteral("A"), QStringLiteral("01")), 10);

    // A missing source returns false with one warning. The apostrophe in the code also shows that
    // it reaches the query without breaking its text.
    EXPECT_FALSE(DuplicaArticolo(db, QStringLiteral("NONC'E"), QStringLiteral("C"), false));
    // Fatal on purpose, since the next line reads element 0. A count of one also proves that the
    // successful duplication raised no warning.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Funzione DuplicaArticolo()"));
    // An invalid value means that the query found no row: the failed call must not leave a new
    // item C behind.
    EXPECT_FALSE(
        leggiUno(db, QStringLiteral("SELECT 1 FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'C'")).isValid());
}

// TEST_P bodies run only for the parameters their suite is instantiated with, so without this line
// none of the tests above would run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(Prezzi);

} // namespace
