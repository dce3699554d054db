/*
 * Checks the test that a document must pass on its mandatory fields, through
 * VerificaCampiObbligatori. Each case starts from a complete document and a matching context,
 * changes a few values, and looks at the result, the field it names and the notices collected by
 * avvisi. Refusals are a table run through one parameterised test, first interactively and then as
 * a batch run that writes to a log. The plain tests cover what passes, the question about the
 * currency, the exchange rate corrected in place and the split-payment warning, which does not
 * refuse.
 */
#include "documents/CampiObbligatori.h"
#include "support/AvvisiScriptati.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A document that passes every check for its type; each case takes one value away.
Documento documentoCompleto(const QString &docVe)
{
    // Delivery date and transport data are filled whatever the type, so one function serves them
    // all. The currency is not set, which keeps the question about the account currency out of the
    // other tests.
    Documento d;
    TestataDocumento &t = d.testata;
    t.tipoDocumento = docVe;
    t.numero = 7;
    t.data = QDate(2026, 12, 15);
    t.causale = QStringLiteral("001");
    t.deposito = QStringLiteral("000001");
    t.controparte = QStringLiteral("000012");
    t.codicePagamento = QStringLiteral("001");
    t.codCausaleTrasporto = QStringLiteral("01");
    t.codMezzo = QStringLiteral("1");
    t.dataDDT = QDate(2026, 12, 20);
    RigaDocumento r;
    r.articolo = QStringLiteral("ART1");
    r.codiceIva = QStringLiteral("022");
    // This one row already uses VAT code 022, which counts towards the limit of five in the cases
    // that add rows.
    d.righe << r;
    return d;
}

// Here noPrompt and the log are not set, so a run is interactive unless the test changes that. The
// currency code 01 and the split-payment code 010 are the values the later tests play against.
ContestoObbligatori contesto(const QString &docVe)
{
    ContestoObbligatori c;
    c.docVe = docVe;
    c.titolo = QStringLiteral("Documento");
    c.codiceValutaEuro = QStringLiteral("01");
    c.splitPayment = [](const QString &codice) { return codice == QLatin1String("010"); };
    return c;
}

// One refusal: togli spoils a complete document, or its context, and messaggio and campo are what
// must come back. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct Rifiuto
{
    const char *nome;
    const char *docVe;
    std::function<void(Documento &, ContestoObbligatori &)> togli;
    const char *messaggio;
    const char *campo;
};

// Google Test finds this by argument-dependent lookup, so it has to stay in the namespace of
// Rifiuto. Without it a failing case would be printed as raw bytes.
void PrintTo(const Rifiuto &r, std::ostream *os)
{
    *os << r.nome;
}

class CampiObbligatoriRifiuto : public testing::TestWithParam<Rifiuto>
{
protected:
    // Made anew for each test, so the notices of one case cannot be counted in another.
    AvvisiScriptati avvisi;
};

TEST_P(CampiObbligatoriRifiuto, MessaggioECampo)
{
    const Rifiuto &r = GetParam();
    const QString docVe = QString::fromLatin1(r.docVe);
    Documento d = documentoCompleto(docVe);
    ContestoObbligatori c = contesto(docVe);
    // The untouched document has to pass in silence first; otherwise the refusal below might not
    // come from what togli changed.
    ASSERT_TRUE(VerificaCampiObbligatori(d, c).ok);
    ASSERT_TRUE(avvisi.voci.isEmpty());

    r.togli(d, c);
    const EsitoObbligatori e = VerificaCampiObbligatori(d, c);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.campo, QString::fromLatin1(r.campo));
    // Exactly one notice: the check stops at the first refusal instead of listing them all.
    ASSERT_EQ(avvisi.voci.size(), 1);
    // The comparison is exact, and the expected text is read as UTF-8 because some messages have
    // accented letters.
    EXPECT_EQ(avvisi.voci[0].testo, QString::fromUtf8(r.messaggio));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Documento"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Avviso);
    EXPECT_GE(avvisi.beep_, 1);

    // A batch run gets the same refusal in its log, with no message box.
    avvisi.azzera();
    QStringList registro;
    // The same spoiled document goes through again, now with a log to write to. The notices were
    // cleared just before, so one appearing now could come from this run alone.
    c.noPrompt = true;
    c.registro = [&registro](const QString &riga) { registro << riga; };
    const EsitoObbligatori b = VerificaCampiObbligatori(d, c);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.campo, QString::fromLatin1(r.campo));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro[0].endsWith(QString::fromUtf8(r.messaggio))) << registro[0].toStdString();
    // The log line opens with the title and the number, which a batch run needs to tell documents
    // apart. The number is read from the document because one case sets it to 0.
    EXPECT_TRUE(registro[0].startsWith(QStringLiteral("Documento n. ") + QString::number(d.testata.numero)));
}

// A row with an item and a VAT code and nothing else, for the cases that count distinct codes.
RigaDocumento rigaIva(const char *codice)
{
    RigaDocumento r;
    r.articolo = QStringLiteral("ART1");
    r.codiceIva = QString::fromLatin1(codice);
    return r;
}

// Several cases spoil two values at once to fix the order of the checks. The sixth VAT code is
// reached from the 022 of the complete document: 22 adds nothing, then 010, 004, 822, 922 and 005
// bring the count from one to six.
INSTANTIATE_TEST_SUITE_P(
    Rifiuti,
    CampiObbligatoriRifiuto,
    testing::Values(Rifiuto{"Numero",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) { d.testata.numero = 0; },
                            "Il numero di documento e' un campo obbligatorio",
                            "txtNumeroDoc"},
                    Rifiuto{"Data",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) { d.testata.data = {}; },
                            "La data documento e' un campo obbligatorio",
                            "txtDataDoc"},
                    Rifiuto{"Causale",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) { d.testata.causale = QStringLiteral("  "); },
                            "La causale di magazzino è un campo obbligatorio",
                            "txtCodiceCausale"},
                    Rifiuto{"Deposito",
                            "DDT",
                            [](Documento &d, ContestoObbligatori &) { d.testata.deposito.clear(); },
                            "Campo obbligatorio.",
                            "txtDeposito"},
                    Rifiuto{"Controparte",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) { d.testata.controparte.clear(); },
                            "Il codice cliente e' un campo obbligatorio",
                            "txtCodiceCliente"},
                    // Whatever the rows: the payment terms come first.
                    Rifiuto{"PagamentoPrimaDeiRighi",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) {
                                // Both are removed, so a check that looked at the rows first would
                                // answer with the message about the rows.
                                d.testata.codicePagamento.clear();
                                d.righe.clear();
                            },
                            "Il codice pagamento e' un campo obbligatorio",
                            "txtCodicePagamento"},
                    Rifiuto{"ScaglioneSubagente",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) {
                                // The scale is required only with a subagent, so one is set before
                                // the scale is cleared. Clearing is needed because the scale's
                                // default value passes.
                                d.testata.subagente = QStringLiteral("000003");
                                d.testata.scaglioneSubagente.clear();
                            },
                            "Lo scaglione di provvigione assegnato al subagente è un campo obbligatorio.",
                            "txtScaglioneSubagente"},
                    Rifiuto{"DataDiversaInizioScadenze",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &c) {
                                // The flag makes the date mandatory; without it the same empty
                                // date passes, as the table of accepted cases shows.
                                c.inizioScadenzaRichiesta = true;
                                d.testata.dataDiversaInizio = {};
                            },
                            "La data diversa di inizio calcolo scadenze e' un campo obbligatorio",
                            "txtInizioScadenza"},
                    // A DDT without rows is refused for the rows before its transport causal is looked at.
                    Rifiuto{"RighiPrimaDellaCausaleTrasporto",
                            "DDT",
                            [](Documento &d, ContestoObbligatori &) {
                                // With both missing, the message tells which check runs first.
                                d.righe.clear();
                                d.testata.codCausaleTrasporto.clear();
                            },
                            "Il documento deve contenere almeno un rigo.",
                            "txtCodiceArticolo"},
                    Rifiuto{"SestoCodiceIva",
                            "FATTURA",
                            [](Documento &d, ContestoObbligatori &) {
                                // "22" and "022" are one code; the gift variants count apart.
                                for (const char *c : {"22", "010", "004", "822", "922", "005"})
                                    d.righe << rigaIva(c);
                            },
                            "Impossibile gestire piu' di 5 codici IVA.",
                            "vsMovimenti"},
                    Rifiuto{"CausaleTrasportoDDT",
                            "DDT",
                            [](Documento &d, ContestoObbligatori &) { d.testata.codCausaleTrasporto.clear(); },
                            "La causale di trasporto e' un campo obbligatorio.",
                            "txtCodCausale"},
                    Rifiuto{"MezzoDDT",
                            "DDT",
                            [](Documento &d, ContestoObbligatori &) { d.testata.codMezzo.clear(); },
                            "Il mezzo di trasporto e' un campo obbligatorio.",
                            "txtCodMezzo"},
                    Rifiuto{"EvasionePreventivo",
                            "PREVENTIVO",
                            [](Documento &d, ContestoObbligatori &) { d.testata.dataDDT = {}; },
                            "La data di prevista evasione e' un campo obbligatorio.",
                            "txtDataDDT"},
                    Rifiuto{"EvasioneOrdine",
                            "ORDINE",
                            [](Documento &d, ContestoObbligatori &) { d.testata.dataDDT = {}; },
                            "La data di prevista evasione e' un campo obbligatorio.",
                            "txtDataDDT"}),
    [](const testing::TestParamInfo<Rifiuto> &i) { return std::string(i.param.nome); });

class CampiObbligatoriTest : public testing::Test
{
protected:
    AvvisiScriptati avvisi;
};

// What passes: checks of other types, a subagent with its scale or none, five codes.
TEST_F(CampiObbligatoriTest, CasiCheNonRifiutano)
{
    struct Caso
    {
        const char *nome;
        const char *docVe;
        std::function<void(Documento &)> cambia;
    };
    // Mostly the counterparts of the refusals above: the same values taken away where the document
    // type, or the absence of a subagent, makes them optional.
    const Caso casi[] = {
        {"fattura senza evasione ne' trasporto",
         "FATTURA",
         [](Documento &d) {
             // The delivery date is required of quotes and orders, and the transport data of a
             // DDT, so an invoice passes without the three.
             d.testata.dataDDT = {};
             d.testata.codCausaleTrasporto.clear();
             d.testata.codMezzo.clear();
         }},
        {"accompagnatoria senza trasporto", "FATTURA ACCOMPAGNATORIA", [](Documento &d) { d.testata.codMezzo.clear(); }},
        {"subagente con scaglione 0", "FATTURA", [](Documento &d) { d.testata.subagente = QStringLiteral("000003"); }},
        {"nessun subagente, scaglione vuoto", "FATTURA", [](Documento &d) { d.testata.scaglioneSubagente.clear(); }},
        {"cinque codici IVA",
         "FATTURA",
         [](Documento &d) {
             // With the 022 already there these make five codes, the most allowed. The blank one
             // is not counted, or it would be the sixth.
             for (const char *c : {"010", "004", "822", "922", " "})
                 d.righe << rigaIva(c);
         }},
        {"data diversa non richiesta", "FATTURA", [](Documento &d) { d.testata.dataDiversaInizio = {}; }},
    };
    for (const Caso &k : casi) {
        // A new document for each case, so the changes do not add up.
        Documento d = documentoCompleto(QString::fromLatin1(k.docVe));
        k.cambia(d);
        EXPECT_TRUE(VerificaCampiObbligatori(d, contesto(QString::fromLatin1(k.docVe))).ok) << k.nome;
    }
    // Checked once after the loop: none of the cases may raise so much as a warning.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// The account currency typed as the document's: No keeps the document, Yes goes on; a batch
// run is not asked and writes the advice to its log.
TEST_F(CampiObbligatoriTest, ValutaUgualeAllaValutaDiConto)
{
    Documento d = documentoCompleto(QStringLiteral("FATTURA"));
    // The same code as codiceValutaEuro in the context, which is what brings up the question.
    d.testata.valuta = QStringLiteral("01");
    ContestoObbligatori c = contesto(QStringLiteral("FATTURA"));
    // The answer is given before the call, because the question is put and answered inside it.
    avvisi.rispondi(Avvisi::Risposta::No);
    const EsitoObbligatori no = VerificaCampiObbligatori(d, c);
    EXPECT_FALSE(no.ok);
    // After No the result names the currency field, so this counts as a refusal like the others.
    EXPECT_EQ(no.campo, QStringLiteral("txtCodValuta"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].domanda);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Il codice valuta indicato è uguale al codice della 'Valuta di conto', in questo caso si "
                             "consiglia di lasciare il campo codice valuta vuoto.\r\nSi desidera proseguire "
                             "ugualmente?"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_TRUE(VerificaCampiObbligatori(d, c).ok);

    avvisi.azzera();
    QStringList registro;
    c.noPrompt = true;
    c.registro = [&registro](const QString &r) { registro << r; };
    // With nobody to ask, the batch run goes on as if the answer were Yes, and the advice takes
    // one line in the log.
    EXPECT_TRUE(VerificaCampiObbligatori(d, c).ok);
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_EQ(registro.size(), 1);
}

// A rate of 0 becomes 1 even when a later check refuses.
TEST_F(CampiObbligatoriTest, CambioZeroDiventaUno)
{
    Documento d = documentoCompleto(QStringLiteral("FATTURA"));
    d.testata.cambio = 0;
    // The missing customer forces a refusal, which shows that the rate is corrected before that
    // check or in spite of it.
    d.testata.controparte.clear();
    const EsitoObbligatori e = VerificaCampiObbligatori(d, contesto(QStringLiteral("FATTURA")));
    EXPECT_FALSE(e.ok);
    // The document itself is changed, and the flag tells the caller that it was, so a caller has
    // to look at the flag even after a refusal.
    EXPECT_TRUE(e.cambioAUno);
    EXPECT_DOUBLE_EQ(d.testata.cambio, 1);
}

// Split-payment codes mixed with ordinary ones warn once and let the document go; all of one
// kind, or a batch run, warn nothing.
TEST_F(CampiObbligatoriTest, SplitPaymentMisto)
{
    const QString testo = QStringLiteral(
        "Attenzione su questo documento sono stati utilizzati codici IVA di tipo 'Split Payment' insieme a codici IVA "
        "senza 'Split Payment': nel caso di documenti verso P.A. tutti i codici IVA utilizzati devono essere di tipo "
        "'Split Payment'");
    Documento d = documentoCompleto(QStringLiteral("FATTURA"));
    ContestoObbligatori c = contesto(QStringLiteral("FATTURA"));
    // The leading 10 is the VAT code as a number, the 010 that the context marks as split payment.
    // Alone in the table it is no mixture, so nothing is said.
    c.tabella[0] = {10, 0, 100, 10, 10, 100, 100};
    c.totaleSplitPayment = Valuta::daIntero(10);
    EXPECT_TRUE(VerificaCampiObbligatori(d, c).ok);
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // Two ordinary codes join the split-payment one, yet a single warning is expected, not one for
    // each code.
    c.tabella[1] = {22, 0, 100, 22, 22, 100, 100};
    c.tabella[2] = {4, 0, 100, 4, 4, 100, 100};
    EXPECT_TRUE(VerificaCampiObbligatori(d, c).ok);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, testo);

    avvisi.azzera();
    // No log is set here, and calling an empty std::function throws, so the batch run also has to
    // get through this mixture without one.
    c.noPrompt = true;
    EXPECT_TRUE(VerificaCampiObbligatori(d, c).ok);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

} // namespace
