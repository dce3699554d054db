/*
 * Runs sales documents of several types through their header and row operations on a test
 * database: applying a causal, applying a counterpart, proposing an article's values, inserting
 * and deleting rows, applying a contract. A call is judged by the state it returns, by the fields
 * it leaves in testata() or in the row, and by the warnings gathered in avvisi. Archive records
 * are changed before the document meant to meet them is created. Header values carry over from one
 * step of a test to the next, so the steps cannot be reordered freely.
 */
#include "ProvaDocumenti.h"

#include "documents/CausaleDocumento.h"
#include "documents/ControparteDocumento.h"
#include "documents/RigheDocumento.h"

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own, which TEST_P and the
// instantiation at the end must share.
class TestataERigheTest : public ProvaDocumenti
{};

// The verdict on a causal depends on the document type: 001 suits the invoice but not the order,
// while 003 suits the credit note but neither the invoice nor the commitment.
TEST_P(TestataERigheTest, CausaleFormattataControllataPerTipo)
{
    auto fattura = documento(QStringLiteral("FATTURA"));
    // Clears what has been collected so far, so that the warnings read below come from the causals
    // applied here.
    avvisi.azzera();
    // The short code 1 ends up in the header as 001, and the causal brings its description and the
    // counterpart kind C with it.
    auto e = fattura->applicaCausale(QStringLiteral("1"));
    EXPECT_EQ(e.stato, EsitoCausale::Accettata);
    EXPECT_EQ(fattura->testata().causale, QStringLiteral("001"));
    EXPECT_EQ(fattura->testata().descrizioneCausale, QStringLiteral("Causale 001"));
    EXPECT_EQ(fattura->testata().tipoCliFor, QStringLiteral("C"));
    EXPECT_EQ(fattura->testata().deposito, QStringLiteral("000001")) << "the company's deposit";

    // The warning's title joins the document's title and the name of the field at fault, so both
    // are checked along with the text.
    e = fattura->applicaCausale(QStringLiteral("9"));
    EXPECT_EQ(e.stato, EsitoCausale::NonTrovata);
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Causale di magazzino non in archivio."));
    EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Fattura immediata - Codice causale"));

    // A supplier causal does not fit an invoice, but is applied all the same.
    ASSERT_EQ(fattura->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    // Counterpart 12 was accepted while the causal called for a customer. Causal 003 turns
    // tipoCliFor into F, under which a customer's code no longer holds, so the counterpart is
    // emptied and controparteAzzerata tells the caller. NonAdatta therefore warns without undoing
    // the change.
    e = fattura->applicaCausale(QStringLiteral("003"));
    EXPECT_EQ(e.stato, EsitoCausale::NonAdatta);
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Causale di magazzino non utilizzabile perche' la controparte deve essere un cliente."));
    EXPECT_EQ(fattura->testata().tipoCliFor, QStringLiteral("F"));
    EXPECT_TRUE(e.controparteAzzerata);
    EXPECT_TRUE(fattura->testata().controparte.isEmpty());

    auto nota = documento(QStringLiteral("NOTA CREDITO"));
    EXPECT_EQ(nota->applicaCausale(QStringLiteral("003")).stato, EsitoCausale::Accettata);

    auto ordine = documento(QStringLiteral("ORDINE"));
    EXPECT_EQ(ordine->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::NonAdatta);
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Causale di magazzino non utilizzabile poiche' non incrementa l'ordinato"));
    auto impegno = documento(QStringLiteral("IMPEGNO"));
    EXPECT_EQ(impegno->applicaCausale(QStringLiteral("003")).stato, EsitoCausale::NonAdatta);
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Causale di non utilizzabile poiche' non incrementa l'impegnato."));

    // The same kind keeps the counterpart.
    auto ddt = documento(QStringLiteral("DDT"));
    ASSERT_EQ(ddt->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    // A counterpart has to be in the header first, otherwise there would be nothing to keep and
    // the check would prove little.
    EXPECT_FALSE(ddt->applicaCausale(QStringLiteral("002")).controparteAzzerata);
    EXPECT_EQ(ddt->testata().controparte, QStringLiteral("000012"));
    // The header does not hold the causal's own value: type 0 becomes 2 here.
    EXPECT_EQ(ddt->testata().emessaFattura, 2) << "Tipo ddt 0: Da non fatturare";
}

// Applying a counterpart pads its code to six digits, 12 becoming 000012, and copies its master
// data into the header. What is copied varies with the document type, which is why the same
// customer is applied to a DDT and to an invoice.
TEST_P(TestataERigheTest, ControparteCopiataDallAnagrafica)
{
    auto ddt = documento(QStringLiteral("DDT"));
    auto e = ddt->applicaControparte(QStringLiteral("12"));
    ASSERT_EQ(e.stato, EsitoControparte::Accettata);
    const auto &t = ddt->testata();
    EXPECT_EQ(t.controparte, QStringLiteral("000012"));
    EXPECT_EQ(t.ragioneSociale, QStringLiteral("Ditta 000012"));
    EXPECT_EQ(t.indirizzo, QStringLiteral("Via Roma 1"));
    EXPECT_EQ(t.scontoCliente, 5);
    EXPECT_EQ(t.codPorto, QStringLiteral("01")) << "transport defaults on a DDT";

    auto fattura = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(fattura->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    EXPECT_TRUE(fattura->testata().codPorto.isEmpty()) << "no transport defaults on an immediate invoice";

    // Emptying the list first lets it be compared whole: the unknown code must raise this one
    // warning and no other.
    avvisi.azzera();
    EXPECT_EQ(fattura->applicaControparte(QStringLiteral("99")).stato, EsitoControparte::NonTrovata);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice Cliente non in archivio.")});
    // Code 0 counts as no counterpart at all. After it the name and the discount are blank and
    // zero, so nothing of customer 12 stays behind in the header.
    EXPECT_EQ(fattura->applicaControparte(QStringLiteral("0")).stato, EsitoControparte::Vuota);
    EXPECT_TRUE(fattura->testata().ragioneSociale.isEmpty());
    EXPECT_EQ(fattura->testata().scontoCliente, 0);

    // The excess is 800 + 300 - 1000 = 100. A limit of zero gives no text whatever the amounts,
    // and neither does a limit met exactly, as with 1100.
    EXPECT_EQ(TestoSuperamentoFido(Valuta::daIntero(1000), Valuta::daIntero(800), Valuta::daIntero(300)),
              QStringLiteral("     Superato il fido di 100,00"));
    EXPECT_EQ(TestoSuperamentoFido(Valuta(), Valuta::daIntero(800), Valuta::daIntero(300)), QString());
    EXPECT_EQ(TestoSuperamentoFido(Valuta::daIntero(1100), Valuta::daIntero(800), Valuta::daIntero(300)), QString());
}

TEST_P(TestataERigheTest, PropostePrezzoScontiIvaDaRegoleCondivise)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Prezzi Di Listino"),
                              {{QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                               {QStringLiteral("Numero Listino"), QStringLiteral("01")},
                               {QStringLiteral("prezzo"), 12.5},
                               {QStringLiteral("Sconto 1"), 10.0}}));
    esegui(QStringLiteral(
        "UPDATE \"Causali di Magazzino\" SET \"Prezzo proposto\" = 'P' WHERE \"Codice Causale\" = '001'"));
    // With the customer's article discount at zero, the 10 % of the price list is the one left to
    // propose.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Sconto articolo %\" = 0"));
    auto fattura = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(fattura->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    // The price list is taken from the header when the article is proposed, so it must be set
    // before proponiArticolo.
    fattura->testata().listino = QStringLiteral("01");

    RigaDocumento r;
    // Lower case and a trailing blank are deliberate: the row is filled in place, and its code
    // must come back as ART1.
    r.articolo = QStringLiteral("art1 ");
    r.quantita = 3;
    auto e = fattura->proponiArticolo(r);
    ASSERT_EQ(e.stato, EsitoArticolo::Proposto);
    EXPECT_EQ(r.articolo, QStringLiteral("ART1"));
    EXPECT_EQ(r.descrizione, QStringLiteral("Articolo ART1"));
    EXPECT_EQ(r.unitaMisura, QStringLiteral("PZ"));
    EXPECT_EQ(r.prezzo, Valuta::daTesto(QStringLiteral("12.50")));
    EXPECT_EQ(r.codiceIva, QStringLiteral("022"));
    EXPECT_EQ(r.sconto1, 10) << "the list's discount: the customer has none of its own";
    // 3 x 12.50 = 37.50, less 10 % = 33.75; the proposal also works out the amount from the
    // quantity already in the row.
    EXPECT_EQ(r.importo, Valuta::daTesto(QStringLiteral("33.75")));

    // A customer with its own VAT code gives it to every row.
    fattura->testata().codiceIvaCliente = QStringLiteral("015");
    RigaDocumento m;
    m.articolo = QStringLiteral("-m");
    ASSERT_EQ(fattura->proponiArticolo(m).stato, EsitoArticolo::Proposto);
    EXPECT_EQ(m.codiceIva, QStringLiteral("015"));
    // Once the customer's code is cleared, the same special row falls back to 022. The two rows
    // also differ in case, which must not matter.
    fattura->testata().codiceIvaCliente.clear();
    RigaDocumento m2;
    m2.articolo = QStringLiteral("-M");
    ASSERT_EQ(fattura->proponiArticolo(m2).stato, EsitoArticolo::Proposto);
    EXPECT_EQ(m2.codiceIva, QStringLiteral("022")) << "the company's standard code";

    // A -D row carries text alone: the quantity 5 and the price 10 given here are wiped and no VAT
    // code is proposed, while the description survives.
    RigaDocumento d = riga(QStringLiteral("-D"), 5, 10);
    d.descrizione = QStringLiteral("Solo testo");
    ASSERT_EQ(fattura->proponiArticolo(d).stato, EsitoArticolo::Proposto);
    EXPECT_EQ(d.quantita, 0);
    EXPECT_EQ(d.prezzo, Valuta());
    EXPECT_TRUE(d.codiceIva.isEmpty());
    EXPECT_EQ(d.descrizione, QStringLiteral("Solo testo"));

    avvisi.azzera();
    RigaDocumento x;
    x.articolo = QStringLiteral("NONCE");
    EXPECT_EQ(fattura->proponiArticolo(x).stato, EsitoArticolo::NonTrovato);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Codice non in archivio.\nPremere F4 per la lista degli articoli caricati.")});
}

// A refused row makes inserisciRiga return false with a warning and is not added. Each faulty row
// lacks one thing at a time, so the last warning can be tied to its cause.
TEST_P(TestataERigheTest, InserimentoControllaIvaDataEvasioneEObblighiDellaCausale)
{
    auto ordine = documento(QStringLiteral("ORDINE"));
    avvisi.azzera();
    RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
    r.codiceIva.clear();
    EXPECT_FALSE(ordine->inserisciRiga(r));
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("Il codice IVA e' un campo obbligatorio."));
    // The VAT code is put back before the date is removed, leaving the date as the only reason to
    // refuse.
    r.codiceIva = QStringLiteral("022");
    r.dataEvasione = {};
    EXPECT_FALSE(ordine->inserisciRiga(r));
    EXPECT_EQ(avvisi.testi().last(), QStringLiteral("La data evasione e' un campo obbligatorio."));

    // No causal is applied in this test, so the demands are set on 001, the one the invoice starts
    // with, before the invoice is created.
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Quantità Obbligatoria\" = '1', "
                          "\"Valore Obbligatorio\" = '1' WHERE \"Codice Causale\" = '001'"));
    auto fattura = documento(QStringLiteral("FATTURA"));
    RigaDocumento zero = riga(QStringLiteral("ART1"), 0, 10);
    EXPECT_FALSE(fattura->inserisciRiga(zero));
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Attenzione è stata indicata una quantità zero, ma non è consentito dalla causale."));
    EXPECT_TRUE(fattura->inserisciRiga(zero, -1, true)) << "generated rows skip the causal's demands";
    RigaDocumento gratis = riga(QStringLiteral("ART1"), 1, 0);
    EXPECT_FALSE(fattura->inserisciRiga(gratis));
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Attenzione è stato indicato un prezzo zero, ma non è consentito dalla causale."));

    ASSERT_TRUE(fattura->inserisciRiga(riga(QStringLiteral("ART2"), 4, 2.5)));
    ASSERT_TRUE(fattura->inserisciRiga(riga(QStringLiteral("-D"), 0, 0), 0));
    // The refused rows left no trace: the three are the generated zero row, ART2 and -D. Inserting
    // -D at 0 moved the others down, so ART2 is now at 2, worth 4 x 2.5 = 10.
    ASSERT_EQ(fattura->righe().size(), 3);
    EXPECT_EQ(fattura->righe().at(0).articolo, QStringLiteral("-D"));
    EXPECT_EQ(fattura->righe().at(2).importo, Valuta::daIntero(10));
    EXPECT_EQ(fattura->totali().nettoMerce, Valuta::daIntero(10));
    EXPECT_TRUE(fattura->righeVariate());
    // This removes ART2, the only row with a value, so a net of zero shows that totals follow a
    // deletion.
    fattura->eliminaRiga(2);
    EXPECT_EQ(fattura->totali().nettoMerce, Valuta());
}

TEST_P(TestataERigheTest, ContrattoSullaQuantita)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Contratti Testate"),
                              {{QStringLiteral("Codice contratto"), QStringLiteral("C1")},
                               {QStringLiteral("Data inizio validità"), QDate(2020, 1, 1)},
                               {QStringLiteral("Data fine validità"), QDate(2030, 1, 1)}}));
    // The contract row ties article ART1 to customer 000012; the invoice below has to match both,
    // and its quantity of 10 stays within the 100 agreed.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Contratti Righe"),
                              {{QStringLiteral("Codice contratto"), QStringLiteral("C1")},
                               {QStringLiteral("Numero Riga"), 1},
                               {QStringLiteral("Tipo contratto"), QStringLiteral("1")},
                               {QStringLiteral("Indicatore Articolo"), QStringLiteral("A")},
                               {QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                               {QStringLiteral("Indicatore clifor"), QStringLiteral("1")},
                               {QStringLiteral("Codice clifor gruppo"), QStringLiteral("000012")},
                               {QStringLiteral("Quantità"), 100.0},
                               {QStringLiteral("Prezzo Unitario"), 8.0},
                               {QStringLiteral("Sconto 1"), 2.0}}));
    auto fattura = documento(QStringLiteral("FATTURA"));
    ASSERT_EQ(fattura->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    // A fixed date inside the contract's validity keeps the result independent of the day the test
    // runs.
    fattura->testata().data = QDate(2025, 5, 5);
    RigaDocumento r = riga(QStringLiteral("ART1"), 10, 20);
    // The row is changed in place and the contract's code returned. Price 20 gives way to 8 and
    // the discount becomes 2 %, so the amount is 10 x 8 = 80, less 2 % = 78.40.
    const auto contratto = fattura->applicaContratto(r);
    ASSERT_TRUE(contratto.has_value());
    EXPECT_EQ(*contratto, QStringLiteral("C1"));
    EXPECT_EQ(r.prezzo, Valuta::daIntero(8));
    EXPECT_EQ(r.sconto1, 2);
    EXPECT_EQ(r.importo, Valuta::daTesto(QStringLiteral("78.40")));
    EXPECT_EQ(TestoContrattoApplicato(*contratto), QStringLiteral(" Applicato contratto attivo: C1"));
}

// TEST_P only defines the tests; without an instantiation none of them would run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(TestataERigheTest);

} // namespace
