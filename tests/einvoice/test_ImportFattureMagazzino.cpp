/*
 * Exercises the import of received invoices into warehouse movements. Most tests build an invoice
 * in memory, pass it to importa() and compare the log and the tables with exact expected rows; the
 * official samples are first read from XML. Questions to the user are answered by scripted replies
 * queued before the call that asks them. Tests of refusals and injected failures compare snapshots
 * of the import tables taken before and after, and two further tests call the VAT code lookup and
 * the splitting of invoice numbers directly.
 */
#include "einvoice/ProvaImportMagazzino.h"

#include "FirmaProva.h"
#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class ImportMagazzino : public ProvaImportMagazzino
{};

// The arguments are the code's type and then its value, both converted from Latin-1, so literals
// with other characters would be garbled.
CodiceArticoloRicevuto codice(const char *tipo, const char *valore)
{
    return {QString::fromLatin1(tipo), QString::fromLatin1(valore)};
}

// A new supplier with its bank, new items with their barcode, a barcode of a known item, the
// special rows and a rate no code has: one movement, the stock loaded, every notice logged.
TEST_P(ImportMagazzino, FatturaOrdinariaCreaFornitoreArticoliECodici)
{
    FatturaRicevuta f = fattura();
    CorpoFatturaRicevuta &c = f.corpi[0];
    // The five lines each take a different path. A quantity of 0 with an amount becomes one piece
    // of item "-M"; a quantity of 0 with no amount becomes the descriptive item "-D". Otherwise
    // the unit price is the line amount divided by the quantity: 10 / 4 = 2.5 and 11 / 2 = 5.5.
    // The second line has only the barcode of ART1 to be recognised by.
    c.linee << linea(QStringLiteral("Vite a testa piana in acciaio inox lunghezza 40 mm"),
                     4,
                     10,
                     22,
                     {codice("CODFORN", "abc-1"), codice("EAN", "8001234567890")},
                     QStringLiteral("NR"))
            << linea(QStringLiteral("Come ART1"), 3, 30, 22, {codice("EAN", "8000000000017")})
            << linea(QStringLiteral("Trasporto"), 0, 12.5, 10) << linea(QStringLiteral("Nota descrittiva"), 0, 0, 22)
            << linea(QStringLiteral("Spedizione speciale"), 2, 11, 5.5, {codice("INT", "XYZ")});
    DettaglioPagamentoRicevuto p;
    p.istitutoFinanziario = QStringLiteral("BANCA DI PROVA SPA ROMA");
    p.iban = QStringLiteral("IT60X0542811101000000123456");
    // Written with four digits on purpose: the bank code must be stored padded to five, as 05428.
    p.abi = QStringLiteral("5428");
    p.cab = QStringLiteral("11101");
    p.bic = QStringLiteral("BPROITRR");
    c.pagamenti << DatiPagamentoRicevuti{QStringLiteral("TP02"), {p}};

    EsitoImportMagazzino esito;
    ASSERT_TRUE(importa(f, esito)) << esito.registro.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(esito.movimenti.size(), 1);
    const qint32 mov = esito.numeroMovimento;
    // The log follows the work: the supplier first, then the lines in order. ART1 leaves no notice
    // because it was found by its barcode. For the last line the missing 5.5% rate is reported
    // before the new item, as the VAT code is needed to create it.
    EXPECT_EQ(esito.registro,
              QStringList({QStringLiteral("Creato il nuovo fornitore con codice '000035' con i dati minimi, verificare "
                                          "e completare i dati anagrafici."),
                           QStringLiteral("Creato il nuovo articolo con il codice 'abc-1' con i dati minimi, "
                                          "verificare e completare i dati anagrafici."),
                           QStringLiteral("Creato il nuovo articolo con il codice '-M' con i dati minimi, verificare "
                                          "e completare i dati anagrafici."),
                           QStringLiteral("Creato il nuovo articolo con il codice '-D' con i dati minimi, verificare "
                                          "e completare i dati anagrafici."),
                           QStringLiteral("Attenzione non è stato possibile trovare un codice IVA con aliquota '5,5', "
                                          "utilizzato il codice IVA standard"),
                           QStringLiteral("Creato il nuovo articolo con il codice 'XYZ' con i dati minimi, verificare "
                                          "e completare i dati anagrafici.")}));

    // The invoice number FT-2026-45 is stored as number 202645 and series FT. The long description
    // is cut between words: "Vite a testa piana in acciaio" has 29 characters, and "inox" would
    // bring it to 34, so it opens the second field. The row whose rate has no code falls back to
    // 022. Rows are numbered from 0.
    EXPECT_EQ(righe(QStringLiteral(
                        "SELECT \"Numero Riga\", \"Codice Articolo\", \"Descrizione Articolo\", "
                        "\"Descrizione Articolo 2\", \"Unita Misura\", \"Quantità\", \"Prezzo Unitario\", "
                        "\"Codice IVA\", \"Numero\", \"Serie\", \"Causale Magazzino\", "
                        "\"Descrizione Causale\", \"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", "
                        "\"Deposito\", \"Tipo documento\" FROM \"Movimenti Magazzino\" "
                        "WHERE \"Numero Movimento\" = ? ORDER BY \"Numero Riga\""),
                    {mov}),
              QStringList({QStringLiteral("0|abc-1|Vite a testa piana in acciaio|inox lunghezza 40 mm|NR|4|2.5|022|"
                                          "202645|FT|010|Causale 010|F|000035|SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|"
                                          "000001|M"),
                           QStringLiteral("1|ART1|Articolo ART1||PZ|3|10|022|202645|FT|010|Causale 010|F|000035|"
                                          "SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|000001|M"),
                           QStringLiteral("2|-M|Trasporto||NR|1|12.5|010|202645|FT|010|Causale 010|F|000035|"
                                          "SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|000001|M"),
                           QStringLiteral("3|-D|Nota descrittiva|||0|0|022|202645|FT|010|Causale 010|F|000035|"
                                          "SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|000001|M"),
                           QStringLiteral("4|XYZ|Spedizione speciale||NR|2|5.5|022|202645|FT|010|Causale 010|F|"
                                          "000035|SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|000001|M")}));
    {
        // The amounts are read as Valuta and compared as money, not as text. They must equal the
        // line amounts of the invoice, with zero for the descriptive row.
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("SELECT \"IMPORTO\" FROM \"Movimenti Magazzino\" ORDER BY \"Numero Riga\""), {}));
        QList<Valuta> importi;
        while (q.next())
            importi << Valuta::daDb(q.valore(0));
        EXPECT_EQ(importi,
                  QList<Valuta>({Valuta::daIntero(10),
                                 Valuta::daIntero(30),
                                 Valuta::daDouble(12.5),
                                 Valuta(),
                                 Valuta::daIntero(11)}));
    }
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Data Documento\" = ? AND "
                                   "\"Data Registrazione\" = ?"),
                    {QDate(2026, 3, 2), QDate(2026, 3, 2)}),
              QStringList{QStringLiteral("5")});

    // The supplier's name is divided after 40 characters, with the rest in the second field. The
    // bank account is spread over three columns: the IBAN one holds just IT60, the BBAN one the
    // remainder, and the account number the last twelve digits.
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT \"Ragione Sociale\", \"Ragione Sociale 2\", \"Partita Iva\", "
                                 "\"Codice Nazione\", \"Indirizzo\", \"Cap\", \"Località\", \"Provincia\", \"E-mail\", "
                                 "\"Codice Pagamento\", \"Numero Listino\", \"SottocontoApparten\", \"Codice banca\", "
                                 "\"Codice Agenzia\", \"IBAN\", \"BBAN\", \"Numero C/C\" FROM \"Anagrafica Fornitori\" "
                                 "WHERE \"Codice Cliente\" = '000035'")),
              QStringList{QStringLiteral("SOCIETA' ALPHA SRL FORNITURE INDUSTRIALI|E COMMERCIALI|01234567890|001|"
                                         "VIALE ROMA 543|07100|SASSARI|SS|alpha@example.com|001|1|0401001|05428|11101|"
                                         "IT60|X0542811101000000123456|000000123456")});
    // One bank gives two rows: one for the bank itself, whose agency code is a single blank, and
    // one for the agency. The bank's name is cut to 15 characters, which is why a trailing space
    // is expected.
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT \"Codice banca\", \"Codice Agenzia\", \"descrizione\", \"Codice ABI\", "
                                 "\"Codice CAB\", \"Codice BIC\" FROM \"Banche Clienti\" ORDER BY \"Codice Agenzia\"")),
              QStringList({QStringLiteral("05428| |BANCA DI PROVA |05428||"),
                           QStringLiteral("05428|11101|Agenzia|05428|11101|BPROITRR")}));

    // The new item remembers where it came from: supplier, supplier's own code and last price of
    // 2.5. Here the supplier's name is cut at 30 characters, shorter than in the movement rows.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unità di Misura\", "
                                   "\"Codice IVA\", \"Contropartita costo\", \"Flag su inventario\", "
                                   "\"Codice Fornitore 1\", \"Ragione Sociale Fornitore 1\", "
                                   "\"Codice Articolo Fornitore 1\", \"Importo Ultimo Acquisto 1\" "
                                   "FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'abc-1'")),
              QStringList{QStringLiteral("Vite a testa piana in acciaio|inox lunghezza 40 mm|NR|022|0601|1|000035|"
                                         "SOCIETA' ALPHA SRL FORNITURE I|abc-1|2.5")});
    {
        // The invoice's date is the new item's last purchase, stored as a date.
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Data Ultimo Acquisto 1\" FROM \"Anagrafica Articoli\" WHERE "
                                            "\"Codice Articolo\" = 'abc-1'"),
                             {}));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(TestoInData(q.valore(0)), QDate(2026, 3, 2));
    }
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Codice Articolo\", \"Tipo Codice\" FROM \"Codici Aggiuntivi\" "
                                   "WHERE \"Codice Aggiuntivo\" = '8001234567890'")),
              QStringList{QStringLiteral("abc-1|5")});
    // Two rows are the barcode ART1 had before and the one just given to abc-1.
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM \"Codici Aggiuntivi\"")), QStringList{QStringLiteral("2")})
        << "the known barcode is not added again";
    // The charge "-M" loads one piece like an ordinary item, while the descriptive "-D" is missing
    // from the list: it leaves a movement row but no stock.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Codice Articolo\", \"Quantità Carichi\" FROM \"Contabile Articoli\" "
                                   "WHERE \"Deposito\" = '000001' ORDER BY \"Codice Articolo\"")),
              QStringList({QStringLiteral("-M|1"),
                           QStringLiteral("abc-1|4"),
                           QStringLiteral("ART1|3"),
                           QStringLiteral("XYZ|2")}));
    // The counter must hold the number just used, because the next movement is numbered from it.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Ultimo movimento magazzino movmag")), QString::number(mov));
    // A first import asks nothing. This also shows that the question met below comes from the
    // repeated invoice alone.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

    // The same invoice again: the supplier is found by VAT number, the new items are known now,
    // and the movement already there is asked about.
    avvisi.rispondi(Avvisi::Risposta::Si);
    // Passes the same invoice object again, so the duplicate is exact. The VAT notice returns
    // because the fallback to 022 creates no code for 5.5%, while the notices about new records do
    // not.
    EsitoImportMagazzino di_nuovo;
    ASSERT_TRUE(importa(f, di_nuovo));
    EXPECT_EQ(di_nuovo.registro,
              QStringList({QStringLiteral("- Attenzione, esiste già la registrazione n. ") + QString::number(mov)
                               + QStringLiteral(" con i medesimi dati."),
                           QStringLiteral("Attenzione non è stato possibile trovare un codice IVA con aliquota '5,5', "
                                          "utilizzato il codice IVA standard")}));
    // Accepting the duplicate adds a second movement with the next number; it does not replace the
    // first.
    EXPECT_EQ(di_nuovo.numeroMovimento, mov + 1);
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Fornitori\"")), QStringList{QStringLiteral("2")});
}

// The stops, each before anything is written, with its log line.
TEST_P(ImportMagazzino, FermateSenzaScrivereNulla)
{
    // Taken once, before the loop: since no case may write anything, the same snapshot serves them
    // all.
    const QStringList prima = tabelleImport();
    // A case without a reply is one that must stop on its own, with no question to the user. The
    // log is compared whole, so a second message would fail it.
    struct Caso
    {
        const char *nome;
        std::function<void(FatturaRicevuta &)> prepara;
        std::optional<Avvisi::Risposta> risposta;
        QString log;
    };
    // The three stops have different causes: a currency other than EUR, a customer that is not
    // this company and is refused by the user, and a supplier country that is not in the table.
    const QList<Caso> casi = {
        {"divisa",
         [](FatturaRicevuta &f) { f.corpi[0].divisa = QStringLiteral("USD"); },
         std::nullopt,
         QStringLiteral("Attenzione la divisa della fattura è 'USD', il software importa solo fatture in divisa 'EUR', "
                        "impossibile proseguire")},
        {"cessionario",
         [](FatturaRicevuta &f) { f.cessionario.idCodice = QStringLiteral("IT09876543210"); },
         Avvisi::Risposta::No,
         QStringLiteral("Elaborazione annullata, la fattura n. FT-2026-45 risulta intestata ad un cessionario diverso "
                        "(DITTA BETA - P.IVA IT09876543210)")},
        {"nazione",
         [](FatturaRicevuta &f) { f.cedente.idPaese = QStringLiteral("XX"); },
         std::nullopt,
         QStringLiteral("Attenzione non esiste nessuna nazione con il codice ISO 'XX', impossibile proseguire")},
    };
    for (const Caso &c : casi) {
        FatturaRicevuta f = fattura();
        // The new item and the bank are there to be caught: if a stop came too late, one of them
        // would already be in the tables and the snapshots would differ.
        f.corpi[0].linee << linea(QStringLiteral("Riga"), 1, 10, 22, {codice("INT", "NUOVO")});
        DettaglioPagamentoRicevuto p;
        p.abi = QStringLiteral("01234");
        f.corpi[0].pagamenti << DatiPagamentoRicevuti{QString(), {p}};
        c.prepara(f);
        // Clears messages and replies of the previous case, so that an unused answer cannot serve
        // the next question.
        avvisi.azzera();
        if (c.risposta)
            avvisi.rispondi(*c.risposta);
        EsitoImportMagazzino esito;
        EXPECT_FALSE(importa(f, esito)) << c.nome;
        EXPECT_EQ(esito.registro, QStringList{c.log}) << c.nome;
        EXPECT_EQ(esito.numeroMovimento, 0) << c.nome;
        EXPECT_EQ(tabelleImport(), prima) << c.nome << ": no bank, supplier, item or movement";
    }

    // The supplier codes are used up to 999999.
    esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Codice Cliente\" = '999999'"));
    // The invoice's supplier is unknown, so it needs a new code, and the one after 999999 no
    // longer fits six digits. The import must refuse, not wrap round or reuse a code.
    FatturaRicevuta f = fattura();
    EsitoImportMagazzino esito;
    EXPECT_FALSE(importa(f, esito));
    EXPECT_EQ(esito.registro,
              QStringList{QStringLiteral("Attenzione il codice attribuito al nuovo fornitore ha superato il valore "
                                         "limite 999999, impossibile proseguire")});

    // A duplicate declined.
    esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Codice Cliente\" = '000034'"));
    // A different VAT number makes this a supplier of its own. The code sequence was put back to
    // 000034 just above, so a new code can be assigned again.
    f.cedente.idCodice = QStringLiteral("11111111111");
    f.corpi[0].linee << linea(QStringLiteral("Riga"), 1, 10, 22, {codice("INT", "ART2")});
    ASSERT_TRUE(importa(f, esito));
    // This snapshot already contains the accepted movement; the refused repetition must leave it
    // exactly so.
    const QStringList dopo = tabelleImport();
    avvisi.rispondi(Avvisi::Risposta::No);
    EsitoImportMagazzino doppio;
    EXPECT_FALSE(importa(f, doppio));
    EXPECT_EQ(doppio.registro,
              QStringList{QStringLiteral("- Elaborazione annullata, esiste già la registrazione n. ")
                          + QString::number(esito.numeroMovimento) + QStringLiteral(" con i medesimi dati.")});
    EXPECT_EQ(tabelleImport(), dopo);
}

// Failing any one statement of an import leaves the database as it was; the import that runs
// with no failure writes everything.
TEST_P(ImportMagazzino, GuastoAllaEnnesimaIstruzioneNonLasciaNulla)
{
    // The invoice mixes a new supplier with a bank, a new item with a barcode, a known item and a
    // charge, so that the failing statement can fall in many different stages of the import.
    FatturaRicevuta f = fattura();
    f.corpi[0].linee << linea(QStringLiteral("Nuovo"), 2, 10, 22, {codice("INT", "N1"), codice("EAN", "8009999999995")})
                     << linea(QStringLiteral("Noto"), 1, 5, 10, {codice("EAN", "8000000000017")})
                     << linea(QStringLiteral("Spese"), 0, 3, 22);
    DettaglioPagamentoRicevuto p;
    p.iban = QStringLiteral("IT60X0542811101000000123456");
    p.abi = QStringLiteral("05428");
    p.cab = QStringLiteral("11101");
    f.corpi[0].pagamenti << DatiPagamentoRicevuti{QString(), {p}};
    const QStringList prima = tabelleImport();
    bool riuscito = false;
    // Round n lets n - 1 statements pass and fails the next one. If an import took 40 statements,
    // rounds 1 to 40 would fail and round 41 would succeed and end the loop. The limit of 500
    // keeps a persistent error from looping for ever.
    for (int n = 1; !riuscito && n < 500; ++n) {
        int contate = 0;
        // The hook is called for each statement and returns true just once, at number n.
        // Statements after the failure are still counted, so contate can go beyond n.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        EsitoImportMagazzino esito;
        riuscito = importa(f, esito);
        // Removed straight after the import, for two reasons: the queries of tabelleImport() must
        // neither be counted nor fail, and the lambda holds a reference to contate, which ends
        // with this round.
        ImpostaGuastoDiProva({});
        // Reaching n means that a failure was really injected. With fewer statements than n the
        // import ran undisturbed, and it is the round expected to succeed.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n << " failed and the import went through";
            ASSERT_EQ(tabelleImport(), prima) << "statement " << n;
            ASSERT_FALSE(esito.registro.isEmpty()) << "statement " << n << ": the log says why";
        }
    }
    // The loop can also end at its limit, so success has to be checked apart.
    ASSERT_TRUE(riuscito);
    // Three rows, one per line, come from the last round alone; rows left by an earlier failed
    // round would raise the count.
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM \"Movimenti Magazzino\"")), QStringList{QStringLiteral("3")});
}

// A simplified invoice: one "-M" row per block, the rate from tax and amount, a new supplier
// without e-mail or bank; two bodies give two movements.
TEST_P(ImportMagazzino, SemplificataEDueCorpi)
{
    FatturaRicevuta f = fattura(QStringLiteral("123"));
    f.tipo = TipoFatturaRicevuta::Semplificata;
    // The first block has no rate, only tax: 22 on 100 gives 22% and so code 022. The second
    // states its rate of 10 and no tax. The third has neither, and its code must come from the
    // nature N2.2. The amounts become the unit prices unchanged.
    BloccoSemplificataRicevuto b1{QStringLiteral("Consulenza"), Valuta::daDouble(100), 0, Valuta::daDouble(22), {}};
    BloccoSemplificataRicevuto b2{QStringLiteral("Materiale"), Valuta::daDouble(50), 10, Valuta(), {}};
    BloccoSemplificataRicevuto b3{QStringLiteral("Esente"), Valuta::daDouble(5), 0, Valuta(), QStringLiteral("N2.2")};
    f.corpi[0].tipoDocumento = QStringLiteral("TD07");
    f.corpi[0].blocchi << b1 << b2 << b3;
    // Copied after the blocks are filled, then given its own number, type and single block. The
    // document type selects the causale: TD07 is expected to give 010, and the credit note TD04
    // gives 011.
    CorpoFatturaRicevuta secondo = f.corpi[0];
    secondo.numero = QStringLiteral("124");
    secondo.tipoDocumento = QStringLiteral("TD04");
    secondo.blocchi = {b2};
    f.corpi << secondo;
    // Only the plain nature N2 is configured, so N2.2 must fall back to it to reach code 015.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Import documento FE - Codice IVA N2"), QStringLiteral("015")));

    EsitoImportMagazzino esito;
    ASSERT_TRUE(importa(f, esito)) << esito.registro.join(QLatin1Char('\n')).toStdString();
    // One movement per body, in the order of the bodies; numeroMovimento reports the last of them.
    ASSERT_EQ(esito.movimenti.size(), 2);
    EXPECT_EQ(esito.numeroMovimento, esito.movimenti.last());
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", "
                                   "\"Descrizione Articolo\", \"Unita Misura\", \"Quantità\", \"Prezzo Unitario\", "
                                   "\"Codice IVA\", \"Numero\", \"Causale Magazzino\" FROM \"Movimenti Magazzino\" "
                                   "ORDER BY \"Numero Movimento\", \"Numero Riga\"")),
              QStringList({QStringLiteral("%1|0|-M|Consulenza|NR|1|100|022|123|010").arg(esito.movimenti[0]),
                           QStringLiteral("%1|1|-M|Materiale|NR|1|50|010|123|010").arg(esito.movimenti[0]),
                           QStringLiteral("%1|2|-M|Esente|NR|1|5|015|123|010").arg(esito.movimenti[0]),
                           QStringLiteral("%1|0|-M|Materiale|NR|1|50|010|124|011").arg(esito.movimenti[1])}));
    // The supplier gets empty fields, not leftovers or placeholders, when the invoice has no
    // e-mail or payment data.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"E-mail\", \"Codice banca\", \"IBAN\" FROM \"Anagrafica Fornitori\" "
                                   "WHERE \"Codice Cliente\" = '000035'")),
              QStringList{QStringLiteral("||")});
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Fornitori\"")), QStringList{QStringLiteral("2")})
        << "the second body finds the supplier the first created";
}

// The VAT code of a rate and nature: detailed nature, its plain nature, the rate slots, then
// the lowest code of the table with that rate (and the nature's flags).
TEST_P(ImportMagazzino, CodiceIvaDaImpostazioniPoiDallaTabella)
{
    // Code 122 shares the 22% rate with 022, to show that the lower code wins. Code 030 has rate 0
    // and is told apart from other zero-rate codes by the flag set below.
    iva(QStringLiteral("122"), 22);
    iva(QStringLiteral("030"), 0);
    esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Flag Altre Esenzioni\" = 1 WHERE \"Codice IVA\" = '030'"));
    // The rate slot is stored as text with a decimal comma, "10,00", and must still match the
    // number 10. Its code 110 differs from the 010 used elsewhere for 10%, so the result shows
    // which source was used.
    for (const auto &[nome, valore] : {std::pair{"Codice IVA N3.5", "035"},
                                       std::pair{"Codice IVA N3", "033"},
                                       std::pair{"Aliquota 2", "10,00"},
                                       std::pair{"Codice IVA 2", "110"}})
        ASSERT_TRUE(ScriviRiferimento(db,
                                      QStringLiteral("Import documento FE - ") + QString::fromLatin1(nome),
                                      QString::fromLatin1(valore)));
    ImportFattureMagazzino imp(db, opzioni);
    // The nature is passed by reference and may be shortened by the call, so each case also states
    // what it must hold afterwards.
    struct Caso
    {
        double aliquota;
        const char *natura;
        const char *codice;
        const char *naturaDopo;
    };
    // N3.5 has its own setting and stays whole; N3.2 has none, so it is cut to N3 and gets 033.
    // N2.2 is cut too, but N2 has no setting either and the flagged 030 is taken from the table.
    // Rate 10 stops at the slot with 110, while 22 and 4 reach the table. No code has rate 7, and
    // the answer is an empty string.
    for (const Caso &c : {Caso{0, "N3.5", "035", "N3.5"},
                          Caso{0, "N3.2", "033", "N3"},
                          Caso{0, "N2.2", "030", "N2"},
                          Caso{0, "N1", "015", "N1"},
                          Caso{10, "", "110", ""},
                          Caso{22, "N7", "022", "N7"},
                          Caso{4, "", "004", ""},
                          Caso{7, "", "", ""}}) {
        // A fresh copy for each case, since the call may change it.
        QString natura = QString::fromLatin1(c.natura);
        EXPECT_EQ(imp.GetCodiceIvaImport(c.aliquota, natura), QString::fromLatin1(c.codice))
            << c.aliquota << " " << c.natura;
        EXPECT_EQ(natura, QString::fromLatin1(c.naturaDopo));
    }
}

// The agency's samples, read by the one reader: every body becomes its movement; the supplier
// is created by the first and found by the others; the invoices name no customer VAT number,
// so each asks (answered yes) and logs it.
TEST_P(ImportMagazzino, EsempiUfficiali)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    // The environment variable names the schema folder; the samples are expected in a folder
    // called samples beside it.
    const QDir esempi(QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA")) + QStringLiteral("/../samples"));
    ASSERT_TRUE(esempi.exists()) << "samples not found: CORVELLA_SCHEMI_FATTURAPA";
    QTemporaryDir temp;
    OpzioniLetturaFattura opz;
    opz.cartellaTemp = temp.path();
    int movimenti = 0;
    // The number beside each name is how many invoice bodies the file holds; together they make 1
    // + 1 + 1 + 2 + 1 = 6 movements.
    for (const auto &[nome, corpi] : {std::pair{"IT01234567890_FPA01.xml", 1},
                                      std::pair{"IT01234567890_FPR01.xml", 1},
                                      std::pair{"IT01234567890_FPR02.xml", 1},
                                      std::pair{"IT01234567890_FPR03.xml", 2},
                                      std::pair{"IT01234567890_FSM10.xml", 1}}) {
        FatturaRicevuta f;
        const auto letta = LeggiFatturaRicevuta(esempi.absoluteFilePath(QString::fromLatin1(nome)), f, opz);
        ASSERT_TRUE(letta.ok()) << nome << ": " << letta.messaggio.toStdString();
        EsitoImportMagazzino esito;
        ASSERT_TRUE(importa(f, esito)) << nome << esito.registro.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(esito.movimenti.size(), corpi) << nome;
        movimenti += corpi;
        // The notice about the customer is required only for ordinary invoices; the simplified
        // sample is held just to its number of movements.
        if (f.tipo == TipoFatturaRicevuta::Ordinaria) {
            ASSERT_FALSE(esito.registro.isEmpty()) << nome;
            EXPECT_TRUE(esito.registro.first().startsWith(QStringLiteral("Attenzione, la fattura n. "))) << nome;
        }
    }
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\"")),
              QStringList{QString::number(movimenti)});
    // Leaving out the supplier 000034 of the fixture, one row must remain: five files from the
    // same VAT number create a single supplier.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Codice Cliente\", \"Ragione Sociale\", \"Partita Iva\" FROM "
                                   "\"Anagrafica Fornitori\" WHERE \"Codice Cliente\" <> '000034'")),
              QStringList{QStringLiteral("000035|ALPHA SRL|01234567890")});
    // FPR03's second body: one line of 2000.00 at 22 %, number 456.
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Codice Articolo\", \"Quantità\", \"Prezzo Unitario\", \"Codice IVA\" "
                                   "FROM \"Movimenti Magazzino\" WHERE \"Numero\" = 456")),
              QStringList{QStringLiteral("-M|1|2000|022")});
}

// Splits an invoice number as printed into digits and series. Digits from separate groups are
// joined, so FT-2023-45 gives 202345, and separators are dropped from the series. More than nine
// digits keep the last nine: 12345678901 becomes 345678901. Text with no digit gets 999999, and
// the series holds at most six characters, so FATTURA becomes FATTUR. An empty text is a case
// apart: both results stay empty, with no 999999.
TEST(SeparaNumeroSerie, Esempi)
{
    struct Caso
    {
        const char *testo, *numero, *serie;
    };
    for (const Caso &c : {Caso{"123/A", "123", "A"},
                          Caso{"FT-2023-45", "202345", "FT"},
                          Caso{"A2023", "2023", "A"},
                          Caso{"2023A", "2023", "A"},
                          Caso{"FATTURA", "999999", "FATTUR"},
                          Caso{"12345678901", "345678901", ""},
                          Caso{" 45 BIS", "45", "BIS"},
                          Caso{"FT_", "999999", "FT"},
                          Caso{"", "", ""}}) {
        // Declared anew for each case, so that a result left unset shows up as empty and not as
        // the previous value.
        QString numero, serie;
        ImportFattureMagazzino::SeparaNumeroSerie(QString::fromLatin1(c.testo), numero, serie);
        EXPECT_EQ(numero, QString::fromLatin1(c.numero)) << c.testo;
        EXPECT_EQ(serie, QString::fromLatin1(c.serie)) << c.testo;
    }
}

// Covers the TEST_P bodies of this fixture only; SeparaNumeroSerie is a plain TEST without a
// database and runs once.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportMagazzino);

} // namespace
