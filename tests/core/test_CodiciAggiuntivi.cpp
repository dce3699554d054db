/*
 * Seeds a database with additional codes and articles, then checks how a scanned or typed code
 * turns into an article code. The first test resolves codes and finds the next row number, the
 * second also reads quantity, price and weight out of barcodes, and the third adds codes and
 * converts units and weights. Each test calls dati first, because its expected results rest on
 * those rows and their numbering. The article code length comes from the current session, not from
 * the database passed to the calls.
 */
#include "core/Sessione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using CodiciAggiuntiviTest = DbTest;

// Inserts one additional code row. The defaults describe a generic code: no customer or supplier,
// quantity 0 and indicator 0. Nothing here assigns the row number, so the caller must keep rigo
// distinct within an article.
void codice(DatabaseAzienda &db,
            const QString &articolo,
            int rigo,
            int tipo,
            const QString &codice,
            const QString &cliFor = {},
            double quantita = 0,
            int indicatore = 0)
{
    inserisciRiga(db,
                  QStringLiteral("Codici Aggiuntivi"),
                  {{QStringLiteral("Codice Articolo"), articolo},
                   {QStringLiteral("Numero rigo"), rigo},
                   {QStringLiteral("Tipo Codice"), tipo},
                   {QStringLiteral("Codice Aggiuntivo"), codice},
                   {QStringLiteral("Codice CliFor"), cliFor},
                   {QStringLiteral("Quantità"), quantita},
                   {QStringLiteral("Ind Prezzo Peso"), indicatore}});
}

// Inserts one article with its two units. m is how many of um2 make one um, and the weights and
// volume refer to one um.
void articolo(DatabaseAzienda &db,
              const QString &c,
              const QString &um,
              const QString &um2,
              double m,
              double netto,
              double lordo,
              double volume)
{
    inserisciRiga(db,
                  QStringLiteral("Anagrafica Articoli"),
                  {{QStringLiteral("Codice Articolo"), c},
                   {QStringLiteral("Unità di Misura"), um},
                   {QStringLiteral("Unità di Misura 2"), um2},
                   {QStringLiteral("moltiplicatore"), m},
                   {QStringLiteral("Peso Netto"), netto},
                   {QStringLiteral("Peso Lordo"), lordo},
                   {QStringLiteral("volume"), volume}});
}

// Row numbers of X run from 0 to 3 without a gap, and the tests count on 4 being the next free
// one. Adding a row for X here changes those expectations.
void dati(DatabaseAzienda &db)
{
    // A generic code: the empty customer or supplier field lets it match whoever asks. The 6 is
    // the quantity that conversion must hand back.
    codice(db, QStringLiteral("X"), 0, 5, QStringLiteral("8001234567890"), {}, 6);
    // A private code of type 2, tied to supplier 000001. It pairs with the type 3 row below, which
    // is tied to customer 000004.
    codice(db, QStringLiteral("X"), 1, 2, QStringLiteral("FORN-77"), QStringLiteral("000001"));
    codice(db, QStringLiteral("X"), 2, 3, QStringLiteral("CLI-9"), QStringLiteral("000004"));
    codice(db, QStringLiteral("X"), 3, 1, QStringLiteral("ALTRO-X"));
    // Seven digits only: this is the fixed head of a thirteen-digit barcode whose remaining digits
    // carry a value. The last argument, 1 here and 2 on the next row, decides how that value is
    // scaled.
    codice(db, QStringLiteral("PANE"), 0, 5, QStringLiteral("2100001"), {}, 1, 1);
    codice(db, QStringLiteral("FORMAGGIO"), 0, 5, QStringLiteral("2200002"), {}, 1, 2);
    // Also a seven-digit head, but with indicator 0, so a barcode starting with it must not be
    // decoded as price or weight.
    codice(db, QStringLiteral("NONPESO"), 0, 4, QStringLiteral("2300003"));
}

TEST_P(CodiciAggiuntiviTest, RisoluzioneDelCodice)
{
    dati(db);
    // Sets the limit at which unknown codes are cut. The case with seventeen letters below expects
    // exactly the first thirteen.
    Sessione::corrente().azienda.LunghezzaCodiceArticolo = 13;
    // Each case gives a label, a call on the database and the expected value. Wrapping results in
    // QVariant lets strings, numbers and booleans share one table.
    verificaCasi(
        db,
        {
            {"barcode generico, tipo 2",
             [](auto &d) {
                 // Supplier 000009 has no row of its own, yet the code resolves, since a generic
                 // row is open to any supplier.
                 return QVariant(GetArticoloDaCodiceAggiuntivo(d,
                                                               QStringLiteral("8001234567890"),
                                                               QStringLiteral("2"),
                                                               QStringLiteral("000009")));
             },
             QStringLiteral("X")},
            {"barcode generico, tipo 3",
             [](auto &d) {
                 return QVariant(
                     GetArticoloDaCodiceAggiuntivo(d, QStringLiteral("8001234567890"), QStringLiteral("3"), QString()));
             },
             QStringLiteral("X")},
            {"codice del fornitore",
             [](auto &d) {
                 return QVariant(GetArticoloDaCodiceAggiuntivo(d,
                                                               QStringLiteral("FORN-77"),
                                                               QStringLiteral("2"),
                                                               QStringLiteral("000001")));
             },
             QStringLiteral("X")},
            {"codice del fornitore, tipo 1",
             [](auto &d) {
                 // Type 1 searches without regard to ownership, so a supplier's private code is
                 // found even with no supplier given.
                 return QVariant(
                     GetArticoloDaCodiceAggiuntivo(d, QStringLiteral("FORN-77"), QStringLiteral("1"), QString()));
             },
             QStringLiteral("X")},
            {"codice del fornitore, altro fornitore",
             [](auto &d) {
                 // The row belongs to 000001, so for 000002 the code counts as unknown and comes
                 // back as it was, rather than as an empty string.
                 return QVariant(GetArticoloDaCodiceAggiuntivo(d,
                                                               QStringLiteral("FORN-77"),
                                                               QStringLiteral("2"),
                                                               QStringLiteral("000002")));
             },
             QStringLiteral("FORN-77")},
            {"codice del fornitore, tipo 3",
             [](auto &d) {
                 // The owner's number matches but the type does not: a type 3 search must not pick
                 // up a type 2 row.
                 return QVariant(GetArticoloDaCodiceAggiuntivo(d,
                                                               QStringLiteral("FORN-77"),
                                                               QStringLiteral("3"),
                                                               QStringLiteral("000001")));
             },
             QStringLiteral("FORN-77")},
            {"codice ignoto: sé stesso",
             [](auto &d) {
                 // An unknown code is trimmed and put in capitals before it is returned, so
                 // callers get it in the form of an article code.
                 return QVariant(
                     GetArticoloDaCodiceAggiuntivo(d, QStringLiteral("abc "), QStringLiteral("1"), QString()));
             },
             QStringLiteral("ABC")},
            {"codice ignoto lungo: tagliato",
             [](auto &d) {
                 return QVariant(GetArticoloDaCodiceAggiuntivo(d,
                                                               QStringLiteral("abcdefghijklmnopq"),
                                                               QStringLiteral("1"),
                                                               QString()));
             },
             QStringLiteral("ABCDEFGHIJKLM")},
            {"codice con apostrofo",
             [](auto &d) {
                 // An apostrophe would end a quoted SQL literal early, so this case checks that
                 // the code reaches the query as plain data.
                 return QVariant(
                     GetArticoloDaCodiceAggiuntivo(d, QStringLiteral("l'x"), QStringLiteral("1"), QString()));
             },
             QStringLiteral("L'X")},
            {"esiste generico con tipo 1 (anche privato)",
             [](auto &d) {
                 // The same ownership rules as in the resolution cases hold for the existence
                 // check: type 1 sees private rows, while type 2 needs the right supplier.
                 return QVariant(EsisteCodiceAggiuntivo(d, QStringLiteral("FORN-77"), QStringLiteral("1"), QString()));
             },
             true},
            {"esiste privato, stesso fornitore",
             [](auto &d) {
                 return QVariant(EsisteCodiceAggiuntivo(d,
                                                        QStringLiteral("FORN-77"),
                                                        QStringLiteral("2"),
                                                        QStringLiteral("000001")));
             },
             true},
            {"esiste privato, altro fornitore",
             [](auto &d) {
                 return QVariant(EsisteCodiceAggiuntivo(d,
                                                        QStringLiteral("FORN-77"),
                                                        QStringLiteral("2"),
                                                        QStringLiteral("000002")));
             },
             false},
            {"esiste privato come generico",
             [](auto &d) {
                 // This row has type 1 and no owner, so it is found under type 3 for a customer
                 // who appears nowhere in the data.
                 return QVariant(EsisteCodiceAggiuntivo(d,
                                                        QStringLiteral("ALTRO-X"),
                                                        QStringLiteral("3"),
                                                        QStringLiteral("000123")));
             },
             true},
            {"nuovo rigo",
             [](auto &d) { return QVariant(GetNuovoNumeroRigoCodiceAggiuntivo(d, QStringLiteral("X"))); },
             4},
            {"nuovo rigo minuscolo",
             [](auto &d) { return QVariant(GetNuovoNumeroRigoCodiceAggiuntivo(d, QStringLiteral(" x"))); },
             4},
            {"nuovo rigo, voce sotto di un altro articolo",
             [](auto &d) { return QVariant(GetNuovoNumeroRigoCodiceAggiuntivo(d, QStringLiteral("PIPPO"))); },
             0},
            {"nuovo rigo, tabella senza righe prima",
             [](auto &d) { return QVariant(GetNuovoNumeroRigoCodiceAggiuntivo(d, QStringLiteral("AAA"))); },
             0},
            {"primo codice del tipo",
             [](auto &d) { return QVariant(GetPrimoCodiceAggiuntivo(d, QStringLiteral("X"), 5)); },
             QStringLiteral("8001234567890")},
            {"primo codice, nessuno",
             [](auto &d) { return QVariant(GetPrimoCodiceAggiuntivo(d, QStringLiteral("X"), 9)); },
             QString()},
            {"codice presso il fornitore",
             [](auto &d) {
                 // The letter selects the kind of row: F reads the type 2 code of the supplier,
                 // and C in the next case the type 3 code of the customer.
                 return QVariant(
                     GetCodiceArticoloCliFor(d, QStringLiteral("X"), QStringLiteral("F"), QStringLiteral("000001")));
             },
             QStringLiteral("FORN-77")},
            {"codice presso il cliente",
             [](auto &d) {
                 return QVariant(
                     GetCodiceArticoloCliFor(d, QStringLiteral("X"), QStringLiteral("C"), QStringLiteral("000004")));
             },
             QStringLiteral("CLI-9")},
            {"struttura codici vuota", [](auto &d) { return QVariant(EsisteStrutturaCodici(d)); }, false},
        });
    // Unknown codes are an ordinary outcome here, so none of the lookups above may sound the beep.
    EXPECT_EQ(avvisi.beep_, 0);
}

TEST_P(CodiciAggiuntiviTest, ConversioneConQuantitaEBarcodeDiPrezzoEPeso)
{
    dati(db);
    // The outputs start at 9, a value no check expects, so a call that leaves one untouched is
    // caught.
    int ind = 9;
    double valore = 9, quantita = 9;
    EXPECT_EQ(ConvertiCodiceAggiuntivoInArticolo(
                  db, QStringLiteral("8001234567890"), ind, valore, quantita, QStringLiteral("1"), QString()),
              QStringLiteral("X"));
    EXPECT_EQ(ind, 0);
    EXPECT_EQ(valore, 0.0);
    EXPECT_EQ(quantita, 6.0);

    // The barcode splits as 2100001, 01250 and 8. The head finds PANE, whose indicator 1 makes the
    // five digits hundredths: 1250 / 100 = 12.50. The final digit stays out of the value.
    EXPECT_EQ(ConvertiCodiceAggiuntivoInArticolo(
                  db, QStringLiteral("2100001012508"), ind, valore, quantita, QStringLiteral("1"), QString()),
              QStringLiteral("PANE"));
    EXPECT_EQ(ind, 1);
    EXPECT_DOUBLE_EQ(valore, 12.50);
    EXPECT_EQ(quantita, 1.0);
    // The same five digits under indicator 2 are thousandths: 1250 / 1000 = 1.250. The head row
    // has no owner, so customer 000004 can use it.
    EXPECT_EQ(ConvertiCodiceAggiuntivoCliForInArticolo(db,
                                                       QStringLiteral("2200002012508"),
                                                       ind,
                                                       valore,
                                                       quantita,
                                                       QStringLiteral("3"),
                                                       QStringLiteral("000004")),
              QStringLiteral("FORMAGGIO"));
    EXPECT_EQ(ind, 2);
    EXPECT_DOUBLE_EQ(valore, 1.250);

    // A marker text that shows whether a refused barcode alters the article.
    QString art = QStringLiteral("prima");
    // Three reasons for refusal, one per line: twelve characters instead of thirteen, a letter
    // among the value digits, and a head whose row has indicator 0.
    EXPECT_FALSE(DecodificaBarcodePrezzoPeso(db, QStringLiteral("230000301250"), art, ind, valore, quantita));
    EXPECT_FALSE(DecodificaBarcodePrezzoPeso(db, QStringLiteral("2300003A12508"), art, ind, valore, quantita));
    EXPECT_FALSE(DecodificaBarcodePrezzoPeso(db, QStringLiteral("2300003012508"), art, ind, valore, quantita));
    EXPECT_EQ(art, QStringLiteral("prima"));

    EXPECT_EQ(ConvertiCodiceAggiuntivoInArticolo(
                  db, QStringLiteral("zz9"), ind, valore, quantita, QStringLiteral("1"), QString()),
              QStringLiteral("ZZ9"));
    // With no row found, the numbers left by earlier calls must be cleared, or an unknown code
    // would carry the previous price or quantity.
    EXPECT_EQ(ind + valore + quantita, 0.0);
}

TEST_P(CodiciAggiuntiviTest, AggiuntaNumeroNuovoCodiceUnita)
{
    dati(db);
    // The additional codes are already loaded, but the article table is still empty, so numbering
    // starts at 1.
    EXPECT_EQ(GetNuovoCodiceArticolo(db), QStringLiteral("1"));
    articolo(db, QStringLiteral("A1"), QStringLiteral("NR"), {}, 0, 0, 0, 0);
    articolo(db, QStringLiteral("7"), QStringLiteral("NR"), {}, 0, 0, 0, 0);
    articolo(db, QStringLiteral("12"), QStringLiteral("NR"), {}, 0, 0, 0, 0);
    // The highest code is sought by number: 12 + 1 = 13. Compared as text, 7 would rank above 12,
    // and A1 above both; A1 is not a number and is passed over.
    EXPECT_EQ(GetNuovoCodiceArticolo(db), QStringLiteral("13"));

    ASSERT_TRUE(
        AggiungiCodiceAggiuntivo(db, QStringLiteral("CLI-10"), QStringLiteral("X"), 3, QStringLiteral("000004")));
    // Adding the same code again succeeds without inserting a row. The first call took row 4, so
    // the next free number checked below is 5, not 6.
    ASSERT_TRUE(
        AggiungiCodiceAggiuntivo(db, QStringLiteral("CLI-10"), QStringLiteral("X"), 3, QStringLiteral("000004")));
    EXPECT_EQ(GetNuovoNumeroRigoCodiceAggiuntivo(db, QStringLiteral("X")), 5);
    // Customer 000004 now has two codes for X. The one with the lower row number wins: CLI-9 on
    // row 2 comes before CLI-10 on row 4.
    EXPECT_EQ(GetPrimoCodiceAggiuntivoCliFor(db, QStringLiteral("X"), 3, QStringLiteral("000004")),
              QStringLiteral("CLI-9"));
    ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("d'uso"), QStringLiteral("7"), 1, QString()));
    EXPECT_EQ(GetArticoloDaCodiceAggiuntivo(db, QStringLiteral("d'uso"), QStringLiteral("1"), QString()),
              QStringLiteral("7"));

    articolo(db, QStringLiteral("VITI"), QStringLiteral("NR"), QStringLiteral("CF"), 100, 2.5, 3, 0.5);
    double q = 0, p = 0;
    QString u;
    // One NR holds 100 CF, so 2 NR become 200 CF and the price drops from 10 to 10 / 100 = 0.1.
    // The line total stays 20.
    EXPECT_TRUE(ConvertiUnitaMisuraAlternativa(db, QStringLiteral("VITI"), 2, QStringLiteral("NR"), 10, q, u, p));
    EXPECT_EQ(u, QStringLiteral("CF"));
    EXPECT_EQ(q, 200.0);
    EXPECT_EQ(p, 0.1);
    // The way back divides the quantity and multiplies the price: 300 / 100 = 3 and 0.1 * 100 =
    // 10.
    EXPECT_TRUE(ConvertiUnitaMisuraAlternativa(db, QStringLiteral("VITI"), 300, QStringLiteral("CF"), 0.1, q, u, p));
    EXPECT_EQ(u, QStringLiteral("NR"));
    EXPECT_EQ(q, 3.0);
    EXPECT_EQ(p, 10.0);
    EXPECT_FALSE(ConvertiUnitaMisuraAlternativa(db, QStringLiteral("VITI"), 1, QStringLiteral("KG"), 1, q, u, p));
    // KG is neither unit of the article, so all three outputs are reset. An empty unit followed by
    // two zeros gives the text 00.
    EXPECT_EQ(u + QString::number(q) + QString::number(p), QStringLiteral("00"));

    double netto = 0, lordo = 0, volume = 0;
    // Weights are stored per NR, so for CF each is divided by 100: 2.5 becomes 0.025, 3 becomes
    // 0.03 and 0.5 becomes 0.005.
    EXPECT_TRUE(GetPesiVolumeArticolo(db, QStringLiteral("VITI"), QStringLiteral("CF"), netto, lordo, volume));
    EXPECT_EQ(netto, 0.025);
    EXPECT_EQ(lordo, 0.03);
    EXPECT_EQ(volume, 0.005);
    EXPECT_TRUE(GetPesiVolumeArticolo(db, QStringLiteral("VITI"), QStringLiteral("NR"), netto, lordo, volume));
    EXPECT_EQ(netto, 2.5);
    // A missing article returns false and zeroes the outputs, which still held the values for
    // VITI.
    EXPECT_FALSE(GetPesiVolumeArticolo(db, QStringLiteral("NESSUNO"), QStringLiteral("NR"), netto, lordo, volume));
    EXPECT_EQ(netto + lordo + volume, 0.0);
}

} // namespace

// GoogleTest runs TEST_P bodies only for an instantiated suite, so the three tests above depend on
// this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(CodiciAggiuntiviTest);
