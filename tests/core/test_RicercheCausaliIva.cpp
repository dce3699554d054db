/*
 * Checks the lookups on the VAT code table and on the warehouse movement reason table against rows
 * the tests insert themselves. Two helpers fill the tables, and a test calls the one it needs
 * before its first lookup, because the expected values depend on those rows. Many expectations sit
 * in lists passed to verificaCasi, where a case pairs a label and a lambda on the database with
 * the expected value. Rewritten arguments, output parameters and recorded warnings are checked by
 * direct calls on the fixture's db and avvisi. The last test formats codes and uses no database.
 */
#include "core/ricerche/RicercheCausaliIva.h"
#include "support/DbTest.h"
#include "RigheProva.h"

namespace {

using RicercheCausaliIvaTest = DbTest;

// Covers the data shapes the lookups must tell apart: an empty extended description in 022, a
// filled one in 005, a Null description in 008, several flags in 023 and a real zero rate in 000.
// Codes are stored with three digits and a leading 0, the form to which the lookups bring a typed
// code. 044 must stay out of this table, because the tests use it as the absent code.
void codiciIva(DatabaseAzienda &db)
{
    const QString t = QStringLiteral("Codici Iva");
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice IVA"), QStringLiteral("022")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 22%")},
                   {QStringLiteral("Aliquota"), 22},
                   {QStringLiteral("Codice EDI"), QStringLiteral("22")},
                   {QStringLiteral("Descrizione Iva Estesa"), QString()}});
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice IVA"), QStringLiteral("005")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 5%")},
                   {QStringLiteral("Aliquota"), 5},
                   {QStringLiteral("Descrizione Iva Estesa"), QStringLiteral("Aliquota ridotta 5%")}});
    // The Null description separates two readers of this column: GetDescrizioneIva turns it into
    // 0, while GetDatiEsenzioneIva hands it back as an empty text.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice IVA"), QStringLiteral("008")},
                   {QStringLiteral("Descrizione Iva"), QVariant()},
                   {QStringLiteral("Aliquota"), 0},
                   {QStringLiteral("Flag Articolo 8"), 1},
                   {QStringLiteral("Natura operazione fattura PA"), 14},
                   {QStringLiteral("Flag Split Payment fattura PA"), 0}});
    // The extended description is left out here, while 022 sets it to an empty text, so the
    // fallback to the short description is tried both ways.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice IVA"), QStringLiteral("023")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 22% split")},
                   {QStringLiteral("Aliquota"), 22},
                   {QStringLiteral("Percentuale indetraibilità"), 50},
                   {QStringLiteral("Flag Split Payment fattura PA"), 1},
                   {QStringLiteral("Flag Fatture Esenti"), 1},
                   {QStringLiteral("Nota su documenti"), QStringLiteral("Scissione dei pagamenti art. 17-ter")}});
    // A zero rate that exists reads as 0,00, while a code that is not found reads as 0. Without
    // this row the two answers could not be compared.
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice IVA"), QStringLiteral("000")},
                   {QStringLiteral("Descrizione Iva"), QStringLiteral("Zero")},
                   {QStringLiteral("Aliquota"), 0}});
}

// Takes the code by value because GetAliquotaIva rewrites the string it receives. The lambdas can
// then pass a literal, and the padded code stays in this copy.
QVariant aliquota(DatabaseAzienda &d, QString c)
{
    return GetAliquotaIva(d, c);
}

// A short code is padded with zeros to three digits, and a first digit of 8 or 9 is read as 0. So
// 22, 822 and 922 all reach row 022, while 122 is not mapped to it and gives 0.
TEST_P(RicercheCausaliIvaTest, CodiciIvaConLaRegolaDelleSerie)
{
    codiciIva(db);
    // A code that cannot be resolved is an ordinary answer here, not an error: blanks, 122 and 044
    // all give the text 0.
    verificaCasi(
        db,
        {
            {"22 legge 022", [](auto &d) { return aliquota(d, QStringLiteral("22")); }, QStringLiteral("22,00")},
            {"822 legge 022", [](auto &d) { return aliquota(d, QStringLiteral("822")); }, QStringLiteral("22,00")},
            {"922 legge 022", [](auto &d) { return aliquota(d, QStringLiteral("922")); }, QStringLiteral("22,00")},
            {"122 fuori regola", [](auto &d) { return aliquota(d, QStringLiteral("122")); }, QStringLiteral("0")},
            {"vuoto", [](auto &d) { return aliquota(d, QStringLiteral("  ")); }, QStringLiteral("0")},
            {"0 cerca 000", [](auto &d) { return aliquota(d, QStringLiteral("0")); }, QStringLiteral("0,00")},
            {"assente", [](auto &d) { return aliquota(d, QStringLiteral("044")); }, QStringLiteral("0")},
            {"indetraibilità",
             [](auto &d) {
                 // 23 is padded to 023, whose row holds 50.
                 QString c = QStringLiteral("23");
                 return QVariant(GetPercentualeIndetraibilitaIva(d, c));
             },
             QStringLiteral("50")},
            {"esiste vuoto",
             [](auto &d) {
                 QString c;
                 return QVariant(EsisteCodiceIva(d, c));
             },
             false},
            {"esiste 922",
             [](auto &d) {
                 // The table holds no row 922; it counts as existing because the check is made on
                 // 022.
                 QString c = QStringLiteral("922");
                 return QVariant(EsisteCodiceIva(d, c));
             },
             true},
            {"descrizione Null dà 0",
             [](auto &d) {
                 // 8 becomes 008, a row that exists but has a Null description. The answer is the
                 // text 0, not an empty one.
                 QString c = QStringLiteral("8");
                 return QVariant(GetDescrizioneIva(d, c));
             },
             QStringLiteral("0")},
            {"estesa vuota: la descrizione",
             [](auto &d) {
                 // The extended text of 022 is empty, so the reader falls back to the short
                 // description.
                 QString c = QStringLiteral("022");
                 return QVariant(GetDescrizioneIvaEstesa(d, c));
             },
             QStringLiteral("IVA 22%")},
            {"estesa Null: la descrizione",
             [](auto &d) {
                 QString c = QStringLiteral("23");
                 return QVariant(GetDescrizioneIvaEstesa(d, c));
             },
             QStringLiteral("IVA 22% split")},
            {"estesa",
             [](auto &d) {
                 // 905 reads row 005, which has an extended text of its own, so no fallback takes
                 // place.
                 QString c = QStringLiteral("905");
                 return QVariant(GetDescrizioneIvaEstesa(d, c));
             },
             QStringLiteral("Aliquota ridotta 5%")},
            {"nota",
             [](auto &d) {
                 QString c = QStringLiteral("823");
                 return QVariant(GetNotaDocumentiIva(d, c));
             },
             QStringLiteral("Scissione dei pagamenti art. 17-ter")},
            {"EDI",
             [](auto &d) {
                 QString c = QStringLiteral("22");
                 return QVariant(GetCodiceEDIIva(d, c));
             },
             QStringLiteral("22")},
            {"natura", [](auto &d) { return QVariant(GetNaturaIvaPA(d, QStringLiteral("8"))); }, QStringLiteral("14")},
            {"natura di 0: vuoto", [](auto &d) { return QVariant(GetNaturaIvaPA(d, QStringLiteral("0"))); }, QString()},
            {"natura assente: 0",
             [](auto &d) { return QVariant(GetNaturaIvaPA(d, QStringLiteral("044"))); },
             QStringLiteral("0")},
            {"split payment", [](auto &d) { return QVariant(IsSplitPaymentIva(d, QStringLiteral("923"))); }, true},
            {"split payment no", [](auto &d) { return QVariant(IsSplitPaymentIva(d, QStringLiteral("22"))); }, false},
            {"esenti", [](auto &d) { return QVariant(IsFattureEsentiIva(d, QStringLiteral("23"))); }, true},
            {"articolo 8",
             [](auto &d) {
                 // The series rule holds for flags too: 808 reads row 008, where the flag is 1.
                 QString c = QStringLiteral("808");
                 return QVariant(IsIvaArticolo8(d, c));
             },
             true},
            {"articolo 8 no",
             [](auto &d) {
                 QString c = QStringLiteral("22");
                 return QVariant(IsIvaArticolo8(d, c));
             },
             false},
            {"articolo 8 con apostrofo",
             [](auto &d) {
                 // The apostrophe has to reach the database as part of the value, not as the end
                 // of a quoted text in the SQL. No row has this code, so the answer is false
                 // although 008 has the flag.
                 QString c = QStringLiteral("0'8");
                 return QVariant(IsIvaArticolo8(d, c));
             },
             false},
        });
}

// Shows which functions change the caller's variables, and that GetDatiEsenzioneIva treats its
// four outputs differently depending on why it fails.
TEST_P(RicercheCausaliIvaTest, IlCodiceDelChiamanteTornaATreCifre)
{
    codiciIva(db);
    QString c = QStringLiteral("5");
    // The call has to come before the check on c: it returns the rate of 005 and also turns the
    // caller's 5 into 005.
    EXPECT_EQ(GetAliquotaIva(db, c), QStringLiteral("5,00"));
    EXPECT_EQ(c, QStringLiteral("005"));
    QString copia = QStringLiteral("5");
    (void) IsSplitPaymentIva(db, copia);
    EXPECT_EQ(copia, QStringLiteral("5"));

    // The x is a marker that no row contains, so an output that still holds it was not written.
    QString des = QStringLiteral("x"), a8 = QStringLiteral("x"), es = QStringLiteral("x"), al = QStringLiteral("x");
    // 105 is outside the series rule: the function returns false and the four markers survive.
    EXPECT_FALSE(GetDatiEsenzioneIva(db, QStringLiteral("105"), des, a8, es, al));
    EXPECT_EQ(des + a8 + es + al, QStringLiteral("xxxx"));
    // 044 has a valid form but no row. The result is false again, yet now the outputs are reset to
    // an empty description and three 0 values, so false alone does not tell a caller whether they
    // still hold old data.
    EXPECT_FALSE(GetDatiEsenzioneIva(db, QStringLiteral("044"), des, a8, es, al));
    EXPECT_EQ(QStringList({des, a8, es, al}),
              QStringList({QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    // 908 reads row 008: the Null description comes back empty, the article 8 flag is 1, and the
    // exemption flag, which that row does not set, is 0. The rate is a plain 0 here, not the 0,00
    // that GetAliquotaIva gives for a zero rate.
    EXPECT_TRUE(GetDatiEsenzioneIva(db, QStringLiteral("908"), des, a8, es, al));
    EXPECT_EQ(QStringList({des, a8, es, al}),
              QStringList({QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0")}));
}

// 004 is the filled row, 005 has a Null invoice type and sets no linked movement, and 006 has Null
// in Tipo ddt and controparte. 999 must not be added, because the tests use it as the missing
// code.
void causali(DatabaseAzienda &db)
{
    const QString t = QStringLiteral("Causali di Magazzino");
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice Causale"), QStringLiteral("004")},
                   {QStringLiteral("Descrizione Causale"), QStringLiteral("DDT di vendita")},
                   {QStringLiteral("controparte"), QStringLiteral("C")},
                   {QStringLiteral("Tipo ddt"), 1},
                   {QStringLiteral("Tipo fattura"), 1},
                   {QStringLiteral("Deposito"), QStringLiteral("000001")},
                   {QStringLiteral("Movimento Collegato"), 1},
                   {QStringLiteral("Causale Collegata"), QStringLiteral("009")},
                   {QStringLiteral("Serie Proposta"), QStringLiteral("%AAA")}});
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice Causale"), QStringLiteral("005")},
                   {QStringLiteral("Tipo ddt"), 2},
                   {QStringLiteral("Tipo fattura"), QVariant()}});
    inserisciRiga(db,
                  t,
                  {{QStringLiteral("Codice Causale"), QStringLiteral("006")},
                   {QStringLiteral("Tipo ddt"), QVariant()},
                   {QStringLiteral("controparte"), QVariant()}});
}

TEST_P(RicercheCausaliIvaTest, CausaliDiMagazzino)
{
    causali(db);
    // Tipo ddt 1 and 2 both count as a DDT, while Null and a missing row count as no. For the
    // invoice type, too, Null and missing give the same answer, 0. The spaces around 004 do not
    // prevent the match.
    verificaCasi(
        db,
        {
            {"esiste", [](auto &d) { return QVariant(EsisteCausaleMagazzino(d, QStringLiteral(" 004 "))); }, true},
            {"esiste no", [](auto &d) { return QVariant(EsisteCausaleMagazzino(d, QStringLiteral("999"))); }, false},
            {"descrizione",
             [](auto &d) { return QVariant(GetDescrizioneCausale(d, QStringLiteral("004"))); },
             QStringLiteral("DDT di vendita")},
            {"serie",
             [](auto &d) { return QVariant(GetSerieProposta(d, QStringLiteral("004"))); },
             QStringLiteral("%AAA")},
            {"DDT 1", [](auto &d) { return QVariant(IsCausaleDDT(d, QStringLiteral("004"))); }, true},
            {"DDT 2", [](auto &d) { return QVariant(IsCausaleDDT(d, QStringLiteral("005"))); }, true},
            {"DDT Null", [](auto &d) { return QVariant(IsCausaleDDT(d, QStringLiteral("006"))); }, false},
            {"DDT assente", [](auto &d) { return QVariant(IsCausaleDDT(d, QStringLiteral("999"))); }, false},
            {"tipo fattura", [](auto &d) { return QVariant(GetTipoFatturaCausale(d, QStringLiteral("004"))); }, 1},
            {"tipo fattura Null", [](auto &d) { return QVariant(GetTipoFatturaCausale(d, QStringLiteral("005"))); }, 0},
            {"tipo fattura assente",
             [](auto &d) { return QVariant(GetTipoFatturaCausale(d, QStringLiteral("999"))); },
             0},
            {"controparte",
             [](auto &d) { return QVariant(GetControparte(d, QStringLiteral("004"))); },
             QStringLiteral("C")},
            {"controparte Null", [](auto &d) { return QVariant(GetControparte(d, QStringLiteral("006"))); }, QString()},
            {"deposito",
             [](auto &d) { return QVariant(GetDepositoCausale(d, QStringLiteral("004"))); },
             QStringLiteral("000001")},
            {"collegata",
             [](auto &d) { return QVariant(GetCausaleCollegataCausale(d, QStringLiteral("004"))); },
             QStringLiteral("009")},
            {"movimento collegato",
             [](auto &d) { return QVariant(MustGenerateMovimentoCollegato(d, QStringLiteral("004"))); },
             true},
            {"movimento collegato no",
             [](auto &d) { return QVariant(MustGenerateMovimentoCollegato(d, QStringLiteral("005"))); },
             false},
        });
    // Three of the cases above look up 999, and another reads a Null controparte from an existing
    // row. None of them may leave a warning.
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(RicercheCausaliIvaTest, CausaleAssenteAvvisaCodiceVuotoNo)
{
    causali(db);
    // An empty code gives an empty answer without a warning. The list is checked at once, before
    // the next calls add to it.
    EXPECT_EQ(GetControparte(db, QString()), QString());
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(GetControparte(db, QStringLiteral("999")), QString());
    // A code made of three spaces does warn, unlike the empty one passed to GetControparte.
    EXPECT_FALSE(MustGenerateMovimentoCollegato(db, QStringLiteral("   ")));
    // One entry comes from 999 and one from the three spaces. ASSERT ends the test on a wrong
    // count, so at() is not called on a position that does not exist.
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice causale di magazzino non in archivio."));
    // The title carries the name of the function that was called, which tells the two entries
    // apart.
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Funzione GetControparte()"));
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Avviso);
    EXPECT_EQ(avvisi.voci.at(1).titolo, QStringLiteral("Funzione MustGenerateMovimentoCollegato()"));
    EXPECT_EQ(avvisi.beep_, 2);
}

} // namespace

// TEST_P only describes tests; googletest runs them once the suite is instantiated with
// parameters.
CORVELLA_SU_ENTRAMBI_I_MOTORI(RicercheCausaliIvaTest);

// A code typed with decimals becomes a whole number half to even, like every other conversion.
TEST(FormattaCodiceIva, DecimaliAlPariPiuVicino)
{
    // 2,5 lies midway between 2 and 3 and goes to the even 2; rounding halves up would give 003.
    EXPECT_EQ(FormattaCodiceIva(QStringLiteral("2,5")), QStringLiteral("002"));
    EXPECT_EQ(FormattaCodiceIva(QStringLiteral("3,5")), QStringLiteral("004"));
    // A point works as decimal separator as well as a comma. 21.6 is no tie, so it goes to the
    // nearest number, 22.
    EXPECT_EQ(FormattaCodiceIva(QStringLiteral("21.6")), QStringLiteral("022"));
}
