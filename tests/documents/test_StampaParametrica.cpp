/*
 * Prints an invoice with known data on user-defined layouts and compares the result with expected
 * values, both in the PDF's text and in the field lists handed to the print. fattura() prepares
 * the company, warehouse, customer and carrier records and a two-row document whose totals are
 * already computed, and the tests build a CampiStampaParametrica on it. One test reads the pages
 * back, one compares separate reads with a preloaded run and counts the SQL statements, and the
 * last checks the names stored for the designer. The figures in fattura() feed the expected maps,
 * so the two must change together.
 */
#include "ProvaStampaParametrica.h"

#include "core/Formattazione.h"
#include "core/db/MemoriaLetture.h"
#include "documents/LettureStampaDocumenti.h"

#include <QMap>

namespace {

// Each field of a list placed on a line of its own beside a fixed text "@name", so the PDF's text
// gives back which value went under which name.
class StampaParametricaTest : public ProvaStampaParametrica
{
protected:
    // An invoice 15 of 10/03/2025 to customer 000012 with all the data its layout can show.
    std::unique_ptr<DocumentoVendita> fattura()
    {
        // The company's values come back under the names ending in "Azienda". The code '015' is
        // the one the stamp duty is expected to print under, as the third VAT line "CIva3".
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = 'Corvella Prova srl', "
                              "\"Rappresentante Azienda\" = 'Mario Bianchi', \"Indirizzo\" = 'Via Dante 3', "
                              "\"Cap\" = '20121', \"Citta\" = 'Milano', \"Provincia\" = 'MI', "
                              "\"Partita Iva\" = '01234567890', \"Codice Fiscale\" = 'BNCMRA80A01F205X', "
                              "\"Telefono\" = '02 555', \"Fax\" = '02 556', \"NOTE\" = 'Capitale 10.000', "
                              "\"Codice Iva Art 15\" = '015'"));
        // EXPECT_ is used here because a fatal ASSERT_ only compiles in a function returning void,
        // and this one returns the document. A failed insert is therefore reported while the
        // set-up carries on.
        EXPECT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Depositi"),
                                  {{QStringLiteral("Deposito"), QStringLiteral("000001")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Magazzino centrale")},
                                   {QStringLiteral("Indirizzo"), QStringLiteral("Via Po 9")},
                                   {QStringLiteral("Cap"), QStringLiteral("10100")},
                                   {QStringLiteral("Località"), QStringLiteral("Torino")},
                                   {QStringLiteral("Provincia"), QStringLiteral("TO")}}));
        // The phone number is stored with a space on either side, while "TelefonoCliente" is
        // expected as "011 777". There is no WHERE, so every customer in the table gets these
        // values, 000012 among them.
        esegui(
            QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Ragione Sociale 2\" = 'Ufficio acquisti', "
                           "\"Telefono\" = ' 011 777 ', \"E-mail\" = 'ordini@example.com', \"Libero1\" = 'Zona nord'"));
        // These are the carrier's details: the document names supplier 000034 as its carrier, and
        // "LocVettore", "PartitaIVAVettore" and "AlboVettore" are expected from this record rather
        // than from the header.
        esegui(QStringLiteral("UPDATE \"Anagrafica Fornitori\" SET \"Cap\" = '40100', \"Località\" = 'Bologna', "
                              "\"Provincia\" = 'BO', \"Partita Iva\" = '09876543210', "
                              "\"NumeroIscrizioneAlbo\" = 'BO/123'"));
        auto d = documento(QStringLiteral("FATTURA"));
        // The counterpart is applied before the header is filled in, so the values assigned below
        // are the ones that stay. Data not assigned here, such as the address "Via Roma 1", is
        // still expected in the print.
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        TestataDocumento &t = d->testata();
        t.numero = 15;
        t.data = QDate(2025, 3, 10);
        t.deposito = QStringLiteral("000001");
        // Postcode, town and province are three header fields but print as one, "20100 -
        // Milano(MI)", under "LocalitàCliente".
        t.cap = QStringLiteral("20100");
        t.localita = QStringLiteral("Milano");
        t.provincia = QStringLiteral("MI");
        t.partitaIva = QStringLiteral("11122233344");
        t.codiceFiscale = QStringLiteral("CFDITTA12");
        t.descrizionePagamento = QStringLiteral("Rimessa diretta");
        t.riferimenti = QStringLiteral("Ordine 7");
        t.annotazioni = QStringLiteral("Urgente");
        t.noteAggiuntive = QStringLiteral("Consegna al piano");
        t.numeroDDT = 4;
        t.serieDDT = QStringLiteral("B");
        t.dataDDT = QDate(2025, 3, 8);
        t.numeroDocControparte = QStringLiteral("C-9");
        // The three discounts apply one after the other, not as a sum: 0.90 x 0.95 x 0.98 leaves
        // 83.79 % of the goods, where 17 % taken at once would leave 83 %.
        t.scontoCliente = 10;
        t.scontoCliente2 = 5;
        t.scontoPagamento = 2;
        t.acconto = Valuta::daIntero(10);
        // Only the base and the amount are set: 10 withheld on 50 gives the 20,00 per cent
        // expected in the label and in "PercentualeRitenuta1". The second withholding is left
        // alone and prints as zeros.
        t.ritenute[0].imponibile = Valuta::daIntero(50);
        t.ritenute[0].importo = Valuta::daIntero(10);
        t.paCausale = QStringLiteral("Fornitura marzo");
        t.codPorto = QStringLiteral("1");
        t.desPorto = QStringLiteral("Franco");
        t.codAspettoBeni = QStringLiteral("2");
        t.desAspettoBeni = QStringLiteral("Scatole");
        // The header says 3 packages and a gross weight of 12.5, while the rows add up to 2 and 4.
        // The difference is what tells "TotaleColli" and "TotalePesoLordo" from their "Calcolato"
        // twins.
        t.numeroColli = 3;
        t.pesoLordo = 12.5;
        t.desCausaleTrasporto = QStringLiteral("Vendita");
        t.desMezzo = QStringLiteral("Camion");
        t.mezzoTrasporto = 2;
        t.codVettore = QStringLiteral("000034");
        t.ragVettore = QStringLiteral("Ditta 000034");
        t.oraPartenza = QTime(8, 30);
        t.dataPartenza = QDate(2025, 3, 11);
        RigaDocumento r1 = riga(QStringLiteral("ART1"), 2, 50);
        r1.descrizione2 = QStringLiteral("Rosso");
        r1.sconto1 = 10;
        r1.sconto2 = 5;
        // The row amount is given, so it has to agree with the row's own data: 2 x 50 is 100, less
        // 10 % is 90, less 5 % is 85.50. Half of that is the net unit price of 42,75.
        r1.importo = Valuta::daDouble(85.5);
        r1.lotto = QStringLiteral("L01");
        r1.colli = 2;
        r1.pesoNetto = 1.5;
        r1.pesoLordo = 2;
        r1.contropartita = QStringLiteral("0401");
        r1.libero2 = QStringLiteral("X2");
        r1.libero3 = QStringLiteral("X3");
        r1.provvigione = 3;
        EXPECT_TRUE(d->inserisciRiga(r1, -1, true));
        // A second VAT code gives the totals a second slot, so the numbered VAT fields can be
        // checked for 022 at 22 % and 004 at 4 % side by side.
        RigaDocumento r2 = riga(QStringLiteral("ART2"), 1, 30, QStringLiteral("004"));
        r2.importo = Valuta::daIntero(30);
        EXPECT_TRUE(d->inserisciRiga(r2, -1, true));
        // The totals are computed once both rows are in, because the callers read totali()
        // straight from the returned document. A row added later would need this call again.
        EXPECT_TRUE(d->calcolaTotali());
        return d;
    }
};

// Every name of the invoice's vocabulary on a layout: each shows the value its definition gives,
// read back from the PDF; the header on both pages, the first row on page 1, the second row and
// the closing fields on page 2.
TEST_P(StampaParametricaTest, OgniCampoDellaFatturaLettoDalPdf)
{
    auto d = fattura();
    // A copy, so the stamp duty set below leaves the document's own totals as they are. The amount
    // to pay was computed before it and does not include the 2,00.
    TotaliDocumento totali = d->totali();
    // A stamp duty whose out-of-scope code has no slot: a VAT line of its own.
    totali.bolli = Valuta::daIntero(2);
    // The last argument is the free text, expected back under "TestoLibero" among the closing
    // fields.
    const CampiStampaParametrica campi(db, FamigliaStampaParametrica::Fattura, d->documento(), totali, "Grazie");

    // The list of names comes from the vocabulary itself, so a name added there is put on the
    // layout and checked without any change here.
    QStringList nomi = NomiCampiStampaParametrica(FamigliaStampaParametrica::Fattura);
    // Texts of several lines are checked on their own below.
    nomi.removeAll(QStringLiteral("RagioneSocialeIndirizzoCliFor"));
    // Page fields, compared on page 1. An empty string is an expectation too: "LocalitàRecapito"
    // must print nothing. An unset date still prints its mask, as "DataDocumentoContr" shows.
    const QMap<QString, QString> intestazione{
        {"CodiceDocArchivioOttico", "FV-2025--15"},
        {"RagioneSocialeAzienda", "Corvella Prova srl"},
        {"RappresentanteAzienda", "Mario Bianchi"},
        {"IndirizzoAzienda", "Via Dante 3"},
        {"LocalitàAzienda", "20121 - Milano (MI)"},
        {"PartitaIvaAzienda", "01234567890"},
        {"CodiceFiscaleAzienda", "BNCMRA80A01F205X"},
        {"TelefonoAzienda", "02 555"},
        {"FaxAzienda", "02 556"},
        {"NoteAzienda", "Capitale 10.000"},
        {"Deposito", "000001"},
        {"DesDeposito", "Magazzino centrale"},
        {"IndirizzoDeposito", "Via Po 9"},
        {"LocalitàDeposito", "Torino"},
        {"ProvinciaDeposito", "TO"},
        {"CapDeposito", "10100"},
        {"CodiceCliente", "000012"},
        {"RagioneSociale", "Ditta 000012"},
        {"RagioneSociale2", "Ufficio acquisti"},
        {"IndirizzoCliente", "Via Roma 1"},
        {"LocalitàCliente", "20100 - Milano(MI)"},
        {"TelefonoCliente", "011 777"},
        {"EmailCliente", "ordini@example.com"},
        {"Libero1CliFor", "Zona nord"},
        {"LocalitàRecapito", ""},
        {"DescrizioneDestinazione", "Idem"},
        {"NumeroDDT", "4/B"},
        {"DataDDT", "08/03/2025"},
        {"PartitaIvaCliente", "11122233344"},
        {"PartitaIvaClienteCodiceISO", "11122233344"},
        {"CodiceFiscaleCliente", "CFDITTA12"},
        {"TipoDocumento", "Fattura immediata"},
        {"NumeroDocumento", "15"},
        {"DataDocumento", "10/03/2025"},
        {"NumeroPagina", "1"},
        {"Pagamento", "001 Rimessa diretta"},
        {"DesPagamento", "Rimessa diretta"},
        {"Riferimento", "Ordine 7"},
        {"Annotazioni", "Urgente"},
        {"Valuta", "00 EURO"},
        {"DesValuta", "EURO"},
        {"DataDocumentoContr", "__/__/____"},
        {"NumeroDocumentoContr", "C-9"},
    };
    // Fields of the first row. The unit weights are multiplied by the quantity of 2: 1,500 net
    // gives 3,000 for the row and 2,000 gross gives 4,000. The "Descrizione1e2" variants differ in
    // whether a space separates the two descriptions.
    const QMap<QString, QString> riga1{
        {"CodiceArticolo", "ART1"},
        {"UM", "PZ"},
        {"Quantità", "2,000"},
        // The item's first unit: "converted" into its empty second one.
        {"QuantitàUM2", "0,000"},
        {"PrezzoUnitarioUM2", "0,00"},
        {"Colli", "2"},
        {"PesoNettoUnitarioRiga", "1,500"},
        {"PesoLordoUnitarioRiga", "2,000"},
        {"PesoNettoRiga", "3,000"},
        {"PesoLordoRiga", "4,000"},
        {"PrezzoUnitario", "50,00"},
        {"PrezzoNettoScontiRiga", "42,75"},
        {"ScontiArticolo", "10+5"},
        {"ScontoArticolo1", "10,00"},
        {"ScontoArticolo2", "5,00"},
        {"Civa", "022"},
        {"Importo", "85,50"},
        {"Lotto", "L01"},
        {"Contropartita", "0401"},
        {"PercProvvigioni", "3"},
        {"PercProvvigioniSub", "0"},
        {"Libero2MovMag", "X2"},
        {"Libero3MovMag", "X3"},
        {"Descrizione", "Articolo ART1"},
        {"Descrizione2", "Rosso"},
        {"Descrizione1e2", "Articolo ART1 Rosso"},
        {"Descrizione1e2NonRiformattata", "Articolo ART1Rosso"},
        {"Descrizione1e2+DesEstesaNoCR", "Articolo ART1 Rosso"},
        {"Descrizione+DesEstesa", "Articolo ART1"},
        {"Descrizione1e2+DesEstesa", "Articolo ART1Rosso"},
    };
    // Closing fields, expected on page 2 and blank on page 1. "TotaleMerce" is 85.50 + 30 =
    // 115,50, before the customer's and payment discounts. The VAT slots follow the rows, 022 then
    // 004, with the stamp duty's 015 after them.
    const QMap<QString, QString> chiusura{
        {"NoteAggiuntive", "Consegna al piano"},
        {"TotaleMerce", "115,50"},
        {"TotaleQuantità", "3,000"},
        {"ScontiCliPag", "10+5+2"},
        {"ScontoCliFor1", "10,00"},
        {"ScontoCliFor2", "5,00"},
        {"ScontoPagamento", "2,00"},
        {"ImpNettoOmaggi", "115,50"},
        {"SpeseTrasporto", "0,00"},
        {"SpeseAccessorie", "0,00"},
        {"SpeseIncasso", "0,00"},
        {"CIva1", "022"},
        {"SpeseIva1", "0,00"},
        {"PercIva1", "22"},
        {"PercIvaDesEstesa1", "22"},
        {"CIva2", "004"},
        {"SpeseIva2", "0,00"},
        {"PercIva2", "4"},
        {"PercIvaDesEstesa2", "4"},
        {"CIva3", "015"},
        {"ImponIva3", "2,00"},
        {"PercIva3", "Iva 015"},
        {"PercIvaDesEstesa3", "Iva 015"},
        {"SpeseVarie", "0,00"},
        {"Bolli", "2,00"},
        {"Acconto", "10,00"},
        {"Acconto2", "0,00"},
        {"Abbuono", "0,00"},
        {"Omaggi", "0,00"},
        {"EtichettaRitenuta1", "Rit. acc. del 20,00% su 50,00"},
        {"ImponibileRitenuta1", "50,00"},
        {"PercentualeRitenuta1", "20,00"},
        {"Ritenuta1", "10,00"},
        {"EtichettaRitenuta2", "Rit. acc. del 0,00% su 0,00"},
        {"ImponibileRitenuta2", "0,00"},
        {"PercentualeRitenuta2", "0,00"},
        {"Ritenuta2", "0,00"},
        {"TestoLibero", "Grazie"},
        {"PACausale", "Fornitura marzo"},
        {"EtichettaAccontoRitenuta", "Acconto"},
        {"PercentualeRitenuta", "0"},
        {"ImponCassaPrev", "0"},
        {"PercCassaPrev", "0"},
        {"Porto", "1 Franco"},
        {"AspettoBeni", "2 Scatole"},
        {"DesPorto", "Franco"},
        {"DesAspettoBeni", "Scatole"},
        {"TotaleColli", "3,000"},
        {"TotalePesoLordo", "12,500"},
        {"TotalePesoNetto", "0,000"},
        {"TotaleVolume", "0,000"},
        {"TotaleColliCalcolato", "2,000"},
        {"TotalePesoLordoCalcolato", "4,000"},
        {"TotalePesoNettoCalcolato", "3,000"},
        {"TotaleVolumeCalcolato", "0,000"},
        {"DesCausaleTrasporto", "Vendita"},
        {"DesMezzo", "Camion"},
        {"CodiceVettore", "000034"},
        {"RagVettore", "Ditta 000034"},
        {"IndVettore", "Via Roma 1"},
        {"LocVettore", "40100 Bologna BO"},
        {"PartitaIVAVettore", "09876543210"},
        {"AlboVettore", "BO/123"},
        {"OraRifVettore", "08.30"},
        {"DataRifVettore", "11/03/2025"},
    };
    // Values that follow from the totals the document computed.
    const TotaliDocumento &tot = totali;
    // Brings the double amounts of the VAT table to the same type and format as the printed
    // values, so that the comparison is between strings.
    const auto importo = [](double v) { return FormattaImporto(Valuta::daDouble(v), QString()); };
    // These expectations are worked out from the totals instead of written down.
    // "TotaleImponibile" starts from the 2 of the stamp duty, and "TotaleImposta" rounds each
    // slot's tax before adding, as rounding only the sum could differ by a cent.
    QMap<QString, QString> calcolati{
        {"NettoMerce", FormattaImporto(tot.nettoMerce)},
        {"TotaleDocumento", FormattaImporto(tot.totaleDocumento)},
        {"TotalePagare", FormattaImporto(tot.totaleDaPagare)},
        {"TotaleSplitPayment", FormattaImporto(tot.totaleSplitPayment)},
        {"ImponIva1", importo(tot.tabella[0].spese + tot.tabella[0].imponibile3)},
        {"ImpostaIva1", importo(tot.tabella[0].iva)},
        {"ImponIva2", importo(tot.tabella[1].spese + tot.tabella[1].imponibile3)},
        {"ImpostaIva2", importo(tot.tabella[1].iva)},
        {"TotaleImponibile",
         importo(2 + tot.tabella[0].spese + tot.tabella[0].imponibile3 + tot.tabella[1].spese
                 + tot.tabella[1].imponibile3)},
        {"TotaleImposta",
         importo(ArrotondaImporto(Valuta::daDouble(tot.tabella[0].iva))
                 + ArrotondaImporto(Valuta::daDouble(tot.tabella[1].iva)))},
    };
    // 85.50 less 10, 5 and 2 % is 71.64; 30 less the same is 25.14 (rounded per slot).
    EXPECT_EQ(calcolati.value("ImponIva1"), QStringLiteral("71,64"));
    // Checking two computed values against plain figures keeps the test from merely comparing the
    // totals with themselves.
    EXPECT_EQ(calcolati.value("ImponIva2"), QStringLiteral("25,14"));
    // The instalments the document's terms give (one on the document date) after the advance.
    calcolati.insert("DataScad1", "CO al 10/03/25");
    // The advance of 10 takes the first instalment, which moves the payment's own instalment to
    // the second place.
    calcolati.insert("ImpScad1", "10,00");
    calcolati.insert("DataScad2", "RD al 10/03/25");
    // The taxable 71.64 and 25.14 carry 15.76 and 1.01 of VAT, which makes 113.55; less 10 of
    // advance and 10 withheld, 93.55 is left to pay.
    calcolati.insert("ImpScad2", FormattaImporto(tot.totaleDaPagare));
    // 113.55 of goods and VAT less the advance and the withholding.
    EXPECT_EQ(calcolati.value("ImpScad2").toStdString(), "93,55");

    const QString pdf = cartella() + QStringLiteral("/campi.pdf");
    QMap<QString, QString> pagina1, pagina2;
    // The names are spread over the layouts that layoutCon() returns. Each print goes to the same
    // file, so its text is read and merged into the two maps before the next one starts.
    for (const QString &nome : layoutCon(nomi)) {
        // Two pages are needed for the checks below, one for each row. With any other count the
        // page maps would not mean what the comparisons assume.
        ASSERT_EQ(stampa(campi, nome, pdf), 2) << nome.toStdString();
        pagina1.insert(letti(pdf, 1));
        pagina2.insert(letti(pdf, 2));
    }
    for (const QString &n : nomi) {
        SCOPED_TRACE(n.toStdString());
        // The fixed "@name" text must be found even where the value is empty. Otherwise a name
        // that never reached the page would pass as one with nothing to show.
        ASSERT_TRUE(pagina1.contains(n));
        if (intestazione.contains(n) || riga1.contains(n)) {
            // The second map serves as the default of the first lookup, so a name found in both
            // would be compared with its value in the header map.
            EXPECT_EQ(pagina1.value(n).toStdString(), intestazione.value(n, riga1.value(n)).toStdString());
        } else if (chiusura.contains(n) || calcolati.contains(n)) {
            // A closing field has to show its value on the last page and stay blank on the first,
            // where the document goes on.
            EXPECT_EQ(pagina2.value(n).toStdString(), chiusura.value(n, calcolati.value(n)).toStdString());
            EXPECT_EQ(pagina1.value(n).toStdString(), "");
        } else if (n == QLatin1String("TestoSegue")) {
            EXPECT_EQ(pagina1.value(n).toStdString(), "Segue --->");
        } else {
            // Nothing to show for this document (or only on the second row: checked below).
            EXPECT_EQ(pagina1.value(n).toStdString(), "");
        }
    }
    // The header again on page 2, with the second row and its page number; the archive code
    // only on page 1.
    EXPECT_EQ(pagina2.value("RagioneSocialeAzienda"), QStringLiteral("Corvella Prova srl"));
    EXPECT_EQ(pagina2.value("NumeroPagina"), QStringLiteral("2"));
    EXPECT_EQ(pagina2.value("CodiceDocArchivioOttico"), QString());
    EXPECT_EQ(pagina2.value("CodiceArticolo"), QStringLiteral("ART2"));
    EXPECT_EQ(pagina2.value("Importo"), QStringLiteral("30,00"));
    EXPECT_EQ(pagina2.value("ScontiArticolo"), QString());
    EXPECT_EQ(pagina2.value("Civa"), QStringLiteral("004"));

    // The texts of several lines, as handed over.
    const CampiValori valori = campi.testata(1);
    const auto valore = [&](const QString &n) {
        for (const CampoValore &c : valori)
            if (c.nome == n)
                return c.valore.toString();
        return QString();
    };
    EXPECT_EQ(valore("RagioneSocialeIndirizzoCliFor"),
              QStringLiteral("Ditta 000012\r\nUfficio acquisti\r\nVia Roma 1\r\n20100 - Milano(MI)"));
}

// A print run reads the registries for all its invoices at once before drawing: every value of
// the invoice, page, rows and closing, as its own reads give it, with one statement meanwhile
// (the rows' additional codes, all read when the first is asked, each the lowest row of its
// item, kind and counterpart, whatever order the rows were written in).
TEST_P(StampaParametricaTest, AnagraficheLetteInsiemePerTuttaLaCorsa)
{
    auto d = fattura();
    // Only the second entry is right for ART1. Row 5 comes first in the table but has a higher
    // number, row 1 belongs to another counterpart and row 0 to another kind. The lower-case
    // "art2" must still be found for article ART2.
    const struct
    {
        const char *articolo;
        int rigo, tipo;
        const char *cliFor, *codice;
    } aggiuntivi[] = {{"ART1", 5, 3, "000012", "CLI-B"},
                      {"ART1", 2, 3, "000012", "CLI-A"},
                      {"ART1", 1, 3, "000099", "ALTRO"},
                      {"ART1", 0, 2, "000012", "FORN"},
                      {"art2", 1, 3, "000012", "CLI-2"}};
    for (const auto &a : aggiuntivi)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Codici Aggiuntivi"),
                                  {{QStringLiteral("Codice Articolo"), QString::fromLatin1(a.articolo)},
                                   {QStringLiteral("Numero rigo"), a.rigo},
                                   {QStringLiteral("Tipo Codice"), a.tipo},
                                   {QStringLiteral("Codice CliFor"), QString::fromLatin1(a.cliFor)},
                                   {QStringLiteral("Codice Aggiuntivo"), QString::fromLatin1(a.codice)}}));
    QSet<QString> nomi;
    for (const QString &n : NomiCampiStampaParametrica(FamigliaStampaParametrica::Fattura))
        nomi.insert(n);
    // Collects every value as "name=value" and reports through its argument how many statements
    // that took. The object is built inside the counted stretch, so reads made on construction
    // count as well.
    const auto valori = [&](quint64 &istruzioni) {
        const quint64 prima = IstruzioniEseguite();
        CampiStampaParametrica campi(db, FamigliaStampaParametrica::Fattura, d->documento(), d->totali(), "Grazie");
        // The whole vocabulary is passed, so both runs are asked for the same full set of names.
        campi.limitaA(nomi);
        CampiValori tutti = campi.testata(1) + campi.chiusura();
        for (const RigaDocumento &r : d->documento().righe)
            tutti += campi.riga(r);
        istruzioni = IstruzioniEseguite() - prima;
        QStringList out;
        for (const CampoValore &c : tutti)
            out << c.nome + QLatin1Char('=') + c.valore.toString();
        return out;
    };
    quint64 proprie = 0, dallaCorsa = 0;
    const QStringList attesi = valori(proprie);
    // Makes sure the separate reads really cost statements; without it, the single statement
    // expected of the preloaded run would prove little.
    ASSERT_GT(proprie, 10u);
    EXPECT_TRUE(attesi.contains(QStringLiteral("DesDeposito=Magazzino centrale")));
    EXPECT_TRUE(attesi.contains(QStringLiteral("RagioneSociale2=Ufficio acquisti")));
    EXPECT_TRUE(attesi.contains(QStringLiteral("PartitaIVAVettore=09876543210")));
    // One code for each document row, in row order: row 2 wins over row 5 for ART1, and ART2 gets
    // its only match.
    EXPECT_EQ(attesi.filter(QStringLiteral("CodiceAggiuntivoControparte=")),
              QStringList({QStringLiteral("CodiceAggiuntivoControparte=CLI-A"),
                           QStringLiteral("CodiceAggiuntivoControparte=CLI-2")}));

    // Created after the first collection, so that one made its own reads, and kept in scope until
    // the end of the test, so that the second can use what is held here.
    const MemoriaLetture corsa(db, MemoriaLetture::Ambito::Stampe);
    // Called outside the counted stretch: the statements it runs itself are not part of the one
    // allowed below. It takes pointers to the document and totals owned by d.
    PrecaricaLettureStampa(db, {&d->documento()}, {&d->totali()});
    EXPECT_EQ(valori(dallaCorsa), attesi);
    EXPECT_EQ(dallaCorsa, 1u);
}

// The designer offers, for the layouts of each family, every name that family's print hands over.
TEST_P(StampaParametricaTest, IlModelloOffreOgniNomeDiOgniFamiglia)
{
    // The check goes one way: a name the print hands over must be offered, while an offered name
    // the print does not know goes unnoticed.
    for (const auto f : {FamigliaStampaParametrica::Fattura,
                         FamigliaStampaParametrica::OrdineImpegno,
                         FamigliaStampaParametrica::Ddt,
                         FamigliaStampaParametrica::Preventivo}) {
        QStringList offerti;
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi disponibili\" "
                                            "WHERE \"TipoStampa\" = ?"),
                             {TipoStampaFamiglia(f)}));
        while (q.next())
            offerti << q.valore(0).toString();
        // Missing names are gathered with their type number and shown in a single failure, so one
        // run gives the complete list for a family.
        QStringList mancanti;
        for (const QString &n : NomiCampiStampaParametrica(f))
            if (!offerti.contains(n))
                mancanti << QString::number(TipoStampaFamiglia(f)) + QLatin1Char('\t') + n;
        EXPECT_TRUE(mancanti.isEmpty()) << mancanti.join(QLatin1Char('\n')).toStdString();
    }
    // The kinds of graphic object too.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Stampe parametriche oggetti")), 6);
}

} // namespace

// TEST_P bodies run only for parameters the suite is instantiated with, and nothing else in the
// file does that. The line stands outside the unnamed namespace, which is still visible here.
CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaParametricaTest);
