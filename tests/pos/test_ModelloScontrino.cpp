/*
 * Checks the rules applied to a receipt's data apart from any register: amounts in cents, the
 * department for a VAT rate, the lottery condition and the acceptance of the rows. Two helpers
 * build a valid sale row and the context with the reversal articles and the departments' rates.
 * Rows are classified against that context first, and the verification then reads the classified
 * rows. The tests work on values in memory and share no state.
 */
#include "pos/ModelloScontrino.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Valid as it stands, so a case can spoil one thing at a time. The messages name the row by its
// code, not by its description.
RigaScontrino vendita(const char *codice, double valore, double quantita = 1, double aliquota = 22)
{
    RigaScontrino r;
    r.codice = QString::fromUtf8(codice);
    r.descrizione = QStringLiteral("Articolo ") + r.codice;
    r.valore = valore;
    r.quantita = quantita;
    r.aliquota = aliquota;
    r.prezzoIvaCompresa = true;
    return r;
}

// The position in aliquoteReparti gives the department, counted from 1: the rate 10 belongs to
// department 1 and the rate 4 to department 4.
ContestoScontrino contesto()
{
    ContestoScontrino c;
    c.articoloStornoCredito = QStringLiteral("STCARD");
    c.articoloStornoAcconto = QStringLiteral("STACC");
    c.aliquoteReparti = {10, 22, 22, 4, 0};
    return c;
}

// Amounts in cents from the amount's decimal text, halves away from zero.
TEST(ModelloScontrino, CentesimiDalTestoDecimale)
{
    // The double nearest 1.005 lies slightly below it, so multiplying by 100 and rounding would
    // give 100, while the decimal text gives 101. 0.125 is exact in binary and shows that a half
    // goes to 13, not to the even 12.
    const struct
    {
        double importo;
        qint64 centesimi;
    } casi[] = {
        {10.0 * 3 * 0.9 * 0.95, 2565}, // 25.65 in binary is a hair below
        {1.005, 101},
        {2.675, 268},
        {0.125, 13},
        {-0.125, -13},
        {-50.0, -5000},
        {0.0, 0},
        {1234567.005, 123456701},
        {0.004999, 0},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CentesimiImporto(c.importo), c.centesimi) << c.importo;

    // The counter-sale price with its discounts wins over the row value.
    RigaScontrino r = vendita("A", 99.99, 3);
    // The discounts apply one after the other: 3 x 10 is 30, less 10% is 27, less 5% is 25.65.
    r.prezzoRoro = 10;
    r.sconto1 = 10;
    r.sconto2 = 5;
    EXPECT_EQ(CentesimiRiga(r), 2565);
    // A price of 0 means there is no counter-sale price: the row value is taken as it is, neither
    // multiplied by 3 nor discounted.
    r.prezzoRoro = 0;
    EXPECT_EQ(CentesimiRiga(r), 9999);
}

TEST(ModelloScontrino, RepartoDellAliquota)
{
    const QList<double> reparti{10, 22, 22, 4, 0};
    // Departments 2 and 3 both have 22, and the first wins. A rate of 0 is matched like the
    // others, so a missing match is told by nullopt.
    EXPECT_EQ(RepartoAliquota(22, reparti), 2);
    EXPECT_EQ(RepartoAliquota(4, reparti), 4);
    EXPECT_EQ(RepartoAliquota(0, reparti), 5);
    EXPECT_EQ(RepartoAliquota(5, reparti), std::nullopt);

    QList<RigaScontrino> righe{vendita("A", 10, 1, 5)};
    ClassificaRigheScontrino(righe, contesto());
    // Department 1 is the fallback, and repartoAssociato tells it apart from a real match.
    EXPECT_EQ(righe[0].reparto, 1);
    EXPECT_FALSE(righe[0].repartoAssociato);
    EXPECT_EQ(AvvisoRepartoNonAssociato(righe[0]),
              QStringLiteral("Attenzione per l'articolo A è stata indicata un'aliquota IVA del 5.00 non associata ad "
                             "alcun reparto, utilizzato il reparto 1"));
    EXPECT_EQ(DescrizioneScontrino(QStringLiteral("Caffè (tazza) 1/2")), QStringLiteral("Caffè  tazza  1 2"));
}

TEST(ModelloScontrino, Lotteria)
{
    PagamentoScontrino p;
    p.codiceLotteria = QStringLiteral(" ABCD1234 ");
    p.importoPagare = 5;
    // With 0 paid the amount due counts instead, so kind 3 passes on the 5 to pay. Exactly 1 is
    // enough and 0.5 is not; kinds 0 and 6 do not send the code even at 5.
    const struct
    {
        int tipo;
        double pagato;
        bool invia;
    } casi[] = {{3, 0, true}, {9, 1, true}, {3, 0.5, false}, {0, 5, false}, {6, 5, false}};
    for (const auto &c : casi) {
        p.tipo = c.tipo;
        p.importoPagato = c.pagato;
        EXPECT_EQ(p.inviaLotteria(), c.invia) << c.tipo << " " << c.pagato;
    }
    p.tipo = 3;
    p.codiceLotteria = QStringLiteral("   ");
    EXPECT_FALSE(p.inviaLotteria());
}

// The checks before the payment, in their order: the first refusal wins.
TEST(ModelloScontrino, VerificheDelleRighe)
{
    // STCARD and STACC are recognised by their codes through the context, a gift card by this
    // flag.
    const auto storno = [](const char *codice, double valore, bool giftCard = false) {
        RigaScontrino r = vendita(codice, valore);
        r.giftCard = giftCard;
        return r;
    };
    const QString nonProseguire = QStringLiteral(", impossibile proseguire con l'invio dei dati dello scontrino.");
    // A reversal is measured against the sale row before it: 50 of 50 passes, 50.01 is refused. A
    // rate of 0 is refused even though department 5 has that rate.
    const struct
    {
        const char *nome;
        QList<RigaScontrino> righe;
        QString messaggio; // empty: accepted
    } casi[] = {
        {"none", {}, QStringLiteral("Inserire almeno un articolo") + nonProseguire},
        {"card 50 of 50", {vendita("A", 50), storno("STCARD", -50)}, {}},
        {"card 50.01 of 50",
         {vendita("A", 50), storno("STCARD", -50.01)},
         QStringLiteral("Attenzione: per l'articolo A è stato richiesto lo storno Tolvimo maggiore del valore")},
        {"card positive",
         {vendita("A", 50), storno("STCARD", 10)},
         QStringLiteral("Attenzione: per l'articolo A è stato richiesto lo storno Tolvimo con valore positivo (gli "
                        "storni devono avere valore negativo)")},
        {"down payment first",
         {storno("STACC", -5), vendita("A", 50)},
         QStringLiteral("Attenzione: è stato indicato un importo di acconto prima dell'articolo a cui stornarlo")},
        {"card first",
         {storno("STCARD", -5)},
         QStringLiteral("Attenzione: è stato indicato storno Tolvimo prima dell'articolo a cui stornarlo")},
        {"gift card first",
         {storno("GC1", -5, true)},
         QStringLiteral("Attenzione: è stato indicato un importo negativo di una GIFT CARD prima dell'articolo a cui "
                        "stornarlo")},
        {"down payment positive",
         {vendita("A", 50), storno("STACC", 1)},
         QStringLiteral("Attenzione: per l'articolo A è stato richiesto lo storno di un acconto con valore positivo "
                        "(gli storni devono avere valore negativo)")},
        {"down payment too large",
         {vendita("A", 50), storno("STACC", -60)},
         QStringLiteral("Attenzione: per l'articolo A è stato richiesto lo storno di un acconto maggiore del valore")},
        // A sold gift card is a sale row, reversed by a later negative one; each reversal is
        // compared with the whole last sale row.
        {"gift card sold then reversed", {storno("GC1", 30, true), storno("GC1", -30, true)}, {}},
        {"gift card too large",
         {vendita("B", 20), storno("GC1", -20.01, true)},
         QStringLiteral("Attenzione: per l'articolo B è stato richiesto lo storno di una GIFT CARD maggiore del "
                        "valore")},
        {"two reversals each within", {vendita("A", 50), storno("STCARD", -40), storno("STACC", -40)}, {}},
        {"zero value",
         {vendita("A", 0)},
         QStringLiteral("Attenzione per l'articolo A è stato riscontrato un valore 0 o negativo") + nonProseguire},
        {"zero quantity",
         {vendita("A", 5, 0)},
         QStringLiteral("Attenzione per l'articolo A è stata riscontrata una quantità 0 o negativa") + nonProseguire},
        {"zero rate",
         {vendita("A", 5, 1, 0)},
         QStringLiteral("Attenzione per l'articolo A è stata riscontrata una aliquota IVA zero") + nonProseguire},
    };
    for (const auto &c : casi) {
        // Copied because classification writes into the rows and the table is const.
        QList<RigaScontrino> righe = c.righe;
        ClassificaRigheScontrino(righe, contesto());
        const VerificaScontrino v = VerificaRigheScontrino(righe);
        EXPECT_EQ(v.accettato, c.messaggio.isEmpty()) << c.nome;
        EXPECT_EQ(v.messaggio, c.messaggio) << c.nome;
    }

    // A price without VAT is only a notice.
    QList<RigaScontrino> netto{vendita("A", 5)};
    // The notice goes into avvisi and leaves accettato true, so acceptance alone does not mean
    // there is nothing to report.
    netto[0].prezzoIvaCompresa = false;
    ClassificaRigheScontrino(netto, contesto());
    const VerificaScontrino v = VerificaRigheScontrino(netto);
    EXPECT_TRUE(v.accettato);
    EXPECT_EQ(v.avvisi.size(), 1);
}

} // namespace
