/*
 * Checks the electronic order file from the document to the disk: an order is built in memory,
 * written as XML, then compared as text, validated against the UBL schema or refused by it. Most
 * tests share one fixture, which prepares the customer, company and item records, the schema
 * setting and the error log that the writer reads or fills. Numbering is checked through a stored
 * progressive, first in one process and then in two child processes that start together, generate
 * orders in one folder and report what they took on standard output.
 */
#include "einvoice/ProvaFatturaPA.h"
#include "support/DuePostazioni.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "einvoice/OrdineElettronico.h"
#include "exchange/clsExportOrdiniXML.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

// The pre-agreed order file: its tree, valid UBL 2.1 against the standard's schema, the
// progressive taken once across workstations, and a refused file leaving nothing behind.

namespace {

// Orders generated by each of the two programs, ten in all; the parent starts the progressive at
// 20 and so expects 21 to 30.
constexpr int GiriOrdini = 5;

QString schemaUbl()
{
    // With the variable unset the result is just the path from /maindoc on, so callers test that
    // the file exists before relying on it.
    return QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_UBL"))
           + QStringLiteral("/maindoc/UBL-OrderResponse-2.1.xsd");
}

// A customer commitment of the customer 000012, a public body, on the document company.
std::unique_ptr<DocumentoVendita> impegno(DatabaseAzienda &db,
                                          const QList<RigaDocumento> &righe,
                                          const std::function<void(TestataDocumento &)> &testata = {})
{
    // The helper returns a pointer, which rules out the fatal ASSERT macros; a refused reason,
    // customer or row is recorded as a failure and the document is still handed back to the
    // caller.
    auto d = std::make_unique<DocumentoVendita>(db, QStringLiteral("IMPEGNO"), 7);
    d->azzera();
    EXPECT_EQ(d->applicaCausale(QStringLiteral("004")).stato, EsitoCausale::Accettata);
    EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    d->testata().numero = 31;
    d->testata().serie = QStringLiteral("P");
    d->testata().data = QDate(2026, 3, 2);
    d->testata().dataDDT = QDate(2026, 4, 15);
    d->testata().scontoCliente = 0;
    d->testata().descrizionePagamento = QStringLiteral("Rimessa diretta");
    // The caller's changes come after the defaults, so they can override them, and before the
    // totals, so a discount set here is already counted. A header changed after this function
    // returns needs calcolaTotali again.
    if (testata)
        testata(d->testata());
    for (const auto &r : righe)
        EXPECT_TRUE(d->inserisciRiga(r)) << r.articolo.toStdString();
    EXPECT_TRUE(d->calcolaTotali());
    return d;
}

RigaDocumento rigaOrdine(const char *articolo, const char *um, double quantita, double prezzo, const char *iva)
{
    RigaDocumento r;
    r.articolo = QString::fromLatin1(articolo);
    r.descrizione = QStringLiteral("Articolo ") + r.articolo;
    r.unitaMisura = QString::fromLatin1(um);
    r.quantita = quantita;
    r.prezzo = Valuta::daDouble(prezzo);
    r.codiceIva = QString::fromLatin1(iva);
    // Callers that want another date overwrite it on the returned row, as the discounted row of
    // the tree test does with 20 April.
    r.dataEvasione = QDate(2026, 4, 30); // a commitment's row needs one
    return r;
}

// One order line of the expected file, from the values a plain line writes (the first line,
// with its note, discount and description, is written out whole).
struct RigaAttesa
{
    // Only consegna may be null, and then the line has no delivery element. The others are joined
    // to a std::string, where a null pointer is undefined behaviour, so an absent value is written
    // as an empty string.
    const char *id, *unita, *quantita, *importo, *consegna, *prezzo, *nome, *codice, *categoria, *aliquota;
};

// The result is compared character by character with the file, so the indentation, the line ends
// and the order of the elements here are part of the expectation.
std::string rigaAttesa(const RigaAttesa &r)
{
    std::string t = std::string("  <cac:OrderLine>\n    <cac:LineItem>\n      <cbc:ID>") + r.id
                    + "</cbc:ID>\n      <cbc:Quantity unitCode=\"" + r.unita + "\">" + r.quantita
                    + "</cbc:Quantity>\n      <cbc:LineExtensionAmount currencyID=\"EUR\">" + r.importo
                    + "</cbc:LineExtensionAmount>\n";
    if (r.consegna)
        t += std::string("      <cac:Delivery>\n        <cac:PromisedDeliveryPeriod>\n          <cbc:StartDate>")
             + r.consegna + "</cbc:StartDate>\n          <cbc:EndDate>" + r.consegna
             + "</cbc:EndDate>\n        </cac:PromisedDeliveryPeriod>\n      </cac:Delivery>\n";
    return t + "      <cac:Price>\n        <cbc:PriceAmount currencyID=\"EUR\">" + r.prezzo
           + "</cbc:PriceAmount>\n      </cac:Price>\n      <cac:Item>\n        <cbc:Name>" + r.nome
           + "</cbc:Name>\n        <cac:SellersItemIdentification>\n          <cbc:ID>" + r.codice
           + "</cbc:ID>\n        </cac:SellersItemIdentification>\n        <cac:ClassifiedTaxCategory>\n"
             "          <cbc:ID>"
           + r.categoria + "</cbc:ID>\n          <cbc:Percent>" + r.aliquota
           + "</cbc:Percent>\n          <cac:TaxScheme>\n            <cbc:ID>VAT</cbc:ID>\n          "
             "</cac:TaxScheme>\n        </cac:ClassifiedTaxCategory>\n      </cac:Item>\n    </cac:LineItem>\n"
             "  </cac:OrderLine>\n";
}

// The using declaration makes esegui public because the case table's lambdas call it through a
// reference to this class, and protected access from a derived test does not reach through a base
// reference.
class OrdinePreconcordato : public ProvaFatturaPA
{
public:
    using ProvaFatturaPA::esegui;

protected:
    void SetUp() override
    {
        ProvaFatturaPA::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this check the updates below would run on a database that may not have been opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azienda.CodiceValutaEuro = QStringLiteral("EUR");
        // There is no WHERE, so every customer becomes a public body (type 1) with the code
        // UFE7K2. The expected tree finds the code in the buyer's EndpointID and the other three
        // values in its Contact element.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 1, \"Codice Univoco PA\" = ?, "
                              "\"Contatto\" = ?, \"Telefono\" = ?, \"E-mail\" = ?"),
               {QStringLiteral("UFE7K2"),
                QStringLiteral("Ufficio acquisti"),
                QStringLiteral("011 555123"),
                QStringLiteral("acquisti@ente.it")});
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Telefono\" = ?, \"E-mail\" = ?"),
               {QStringLiteral("02 1234567"), QStringLiteral("info@dimostrativa.it")});
        // The blanks at both ends are deliberate: the expected file has "Risma carta A4 80 g"
        // without them, which shows that the writer trims the extended description.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Descrizione Estesa\" = ? WHERE "
                              "\"Codice Articolo\" = 'ART1'"),
               {QStringLiteral("  Risma carta A4 80 g  ")});
        // The setting is written in both cases. Where the schema is not installed it names a path
        // in the test's own folder that nobody creates, and the tests that do not depend on
        // validation still expect their file to be written.
        if (QFile::exists(schemaUbl()))
            ASSERT_TRUE(ScriviRiferimentoMemo(db, ChiaviOrdineElettronico::CartellaSchemi, schemaUbl()));
        else
            ASSERT_TRUE(
                ScriviRiferimentoMemo(db, ChiaviOrdineElettronico::CartellaSchemi, cartella() + QStringLiteral("/no")));
        clsExportOrdiniXML::Registra();
        ApriLogErroriOrdiniXML();
    }
    void TearDown() override
    {
        // The writer is set for the whole process and not for one fixture, so it is cleared here
        // and registered again by the next SetUp.
        ImpostaScrittoreOrdinePreconcordato({});
        ProvaFatturaPA::TearDown();
    }

    static QString testoFile(const QString &nome)
    {
        QFile f(nome);
        // A file that cannot be opened gives an empty string, so a missing output shows up as a
        // failed comparison in the caller.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QStringList righeErrore()
    {
        QStringList out;
        // Only lines that begin with a number and a bracket, such as "1) Impossibile allegare...",
        // are problems. The heading with the order's number and any other text in the log are
        // dropped.
        for (const QString &r : testoFile(FileLogOrdiniXML()).split(QStringLiteral("\r\n")))
            if (QRegularExpression(QStringLiteral("^\\d+\\) ")).match(r).hasMatch())
                out << r;
        return out;
    }
    static void xmllintUbl(const QString &file)
    {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // An outside check that is made only where both the tool and the schema are present;
        // elsewhere it returns without failing or skipping the test.
        if (xmllint.isEmpty() || !QFile::exists(schemaUbl()))
            return;
        QProcess p;
        // The --nonet option forbids fetching over the network, so the schemas that the main one
        // imports must be found on the local disk.
        p.start(xmllint,
                {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schemaUbl(), file});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// The tree of a commitment with a discounted row, a descriptive row, units from the table and
// an exempt row, two attachments of which one is gone, answering a cancelled order.
TEST_P(OrdinePreconcordato, AlberoDelloEsempio)
{
    const QString allegato = cartella() + QStringLiteral("/capitolato.txt");
    {
        // The inner scope closes the file, and so flushes it, before the document reads it. Its 11
        // bytes, line end included, are the Q2FwaXRvbGF0bwo= of the expected attachment.
        QFile f(allegato);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Capitolato\n");
    }
    // The two discounts apply one after the other: 10.50 x 0.90 x 0.95 = 8.9775, which for two
    // pieces gives 17.96 in the goods total. In the file the line keeps 2 x 10.50 = 21.00, and the
    // discount of one piece, 1.52, stands under its price.
    RigaDocumento scontata = rigaOrdine("ART1", "PZ", 2, 10.5, "022");
    scontata.sconto1 = 10;
    scontata.sconto2 = 5;
    scontata.dataEvasione = QDate(2026, 4, 20);
    // Quantity, price, VAT code and delivery date stay unset. The row still takes number 2 in the
    // file, with zero amounts, an empty tax category and no delivery period.
    RigaDocumento descrittiva;
    descrittiva.articolo = QStringLiteral("-D");
    descrittiva.descrizione = QStringLiteral("Consegna al piano terra");
    // Each row covers one way of choosing the unit code: ml becomes MLT, MQ becomes MTK, while PZ,
    // the unknown XX and the descriptive row's empty unit all come out as C62. The price 0.125 is
    // written, and counted, as 0.13.
    auto d = impegno(db,
                     {scontata,
                      descrittiva,
                      rigaOrdine("ART2", "ml", 3, 4, "022"),
                      rigaOrdine("ART3", "MQ", 1.5, 20, "015"),
                      rigaOrdine("ART4", "XX", 1, 0.125, "022")},
                     [](TestataDocumento &t) { t.scontoPagamento = 2; });
    // The second file is never created. It must cost one logged problem and nothing else: the
    // first attachment is still embedded and the order is still written.
    d->documento().allegati = {allegato, cartella() + QStringLiteral("/sparito.pdf")};
    DatiOrdinePreconcordato dati;
    // Value 2 adds the word Cancelled to the reference. The parts are joined with #, and the date
    // is read day first, so 05/03/2020 becomes 2020-03-05 in ORD1#2020-03-05#X#Cancelled.
    dati.indOrderReference = 2;
    dati.idOrderReference = QStringLiteral("ORD1");
    dati.issueDateOrderReference = QStringLiteral("05/03/2020");
    dati.endpointIDOrderReference = QStringLiteral("X");
    dati.originatorDocumentReference = QStringLiteral("CIG123");
    int errori = 0;
    const QString file = cartella() + QStringLiteral("/ordine.xml");
    // The return value and the counter are separate results: the call succeeds although errori
    // ends at 1 for the lost attachment.
    ASSERT_TRUE(MakeOrdinePreconcordato(db, *d, dati, file, errori));
    // Worked from the rows: 17.96 (2 x 10.50 less 10 % and 5 %) + 12 + 0.13 at 22 %, 30 exempt;
    // 2 % off the goods 60.09 is 1.20, VAT 22 % of 30.09 x 0.98 is 6.49.
    // The UBL 2.1 schemas' namespaces, to the letter.
    const std::string ns = "urn:oasis:names:specification:ubl:schema:xsd:";
    // The totals follow from the figures above: 60.09 - 1.20 = 58.89 without tax, and 58.89 + 6.49
    // = 65.38 to pay. The raw strings are broken only where the namespace is inserted, and their
    // line breaks count in the comparison.
    const std::string atteso
        = std::string(R"XML(<?xml version="1.0" encoding="UTF-8"?>
<OrderResponse xmlns=")XML")
          + ns + R"XML(OrderResponse-2" xmlns:cac=")XML" + ns + R"XML(CommonAggregateComponents-2" xmlns:cbc=")XML" + ns
          + std::string(R"XML(CommonBasicComponents-2">
  <cbc:CustomizationID>urn:fdc:peppol.eu:poacc:trns:order_agreement:3</cbc:CustomizationID>
  <cbc:ProfileID>urn:fdc:peppol.eu:poacc:bis:order_agreement:3</cbc:ProfileID>
  <cbc:ID>31</cbc:ID>
  <cbc:IssueDate>2026-03-02</cbc:IssueDate>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:OrderReference>
    <cbc:ID>ORD1#2020-03-05#X#Cancelled</cbc:ID>
  </cac:OrderReference>
  <cac:OriginatorDocumentReference>
    <cbc:ID>CIG123</cbc:ID>
  </cac:OriginatorDocumentReference>
  <cac:AdditionalDocumentReference>
    <cbc:ID>capitolato.txt_1</cbc:ID>
    <cbc:DocumentType>File allegato</cbc:DocumentType>
    <cac:Attachment>
      <cbc:EmbeddedDocumentBinaryObject mimeCode="text/plain" filename="capitolato.txt">Q2FwaXRvbGF0bwo=</cbc:EmbeddedDocumentBinaryObject>
    </cac:Attachment>
  </cac:AdditionalDocumentReference>
  <cac:SellerSupplierParty>
    <cac:Party>
      <cbc:EndpointID schemeID="9906">IT01234567890</cbc:EndpointID>
      <cac:PartyIdentification>
        <cbc:ID schemeID="9906">IT01234567890</cbc:ID>
      </cac:PartyIdentification>
      <cac:PostalAddress>
        <cbc:StreetName>Via Roma 1</cbc:StreetName>
        <cbc:CityName>Milano</cbc:CityName>
        <cbc:PostalZone>20100</cbc:PostalZone>
        <cbc:CountrySubentity>MI</cbc:CountrySubentity>
        <cac:Country>
          <cbc:IdentificationCode>IT</cbc:IdentificationCode>
        </cac:Country>
      </cac:PostalAddress>
      <cac:PartyLegalEntity>
        <cbc:RegistrationName>Ditta Dimostrativa Srl</cbc:RegistrationName>
      </cac:PartyLegalEntity>
      <cac:Contact>
        <cbc:Telephone>02 1234567</cbc:Telephone>
        <cbc:ElectronicMail>info@dimostrativa.it</cbc:ElectronicMail>
      </cac:Contact>
    </cac:Party>
  </cac:SellerSupplierParty>
  <cac:BuyerCustomerParty>
    <cac:Party>
      <cbc:EndpointID schemeID="0201">UFE7K2</cbc:EndpointID>
      <cac:PartyIdentification>
        <cbc:ID schemeID="9906">IT09876543210</cbc:ID>
      </cac:PartyIdentification>
      <cac:PostalAddress>
        <cbc:StreetName>Via Roma 1</cbc:StreetName>
        <cbc:CityName>Torino</cbc:CityName>
        <cbc:PostalZone>10100</cbc:PostalZone>
        <cbc:CountrySubentity>TO</cbc:CountrySubentity>
        <cac:Country>
          <cbc:IdentificationCode>IT</cbc:IdentificationCode>
        </cac:Country>
      </cac:PostalAddress>
      <cac:PartyLegalEntity>
        <cbc:RegistrationName>Ditta 000012</cbc:RegistrationName>
      </cac:PartyLegalEntity>
      <cac:Contact>
        <cbc:Name>Ufficio acquisti</cbc:Name>
        <cbc:Telephone>011 555123</cbc:Telephone>
        <cbc:ElectronicMail>acquisti@ente.it</cbc:ElectronicMail>
      </cac:Contact>
    </cac:Party>
  </cac:BuyerCustomerParty>
  <cac:Delivery>
    <cac:PromisedDeliveryPeriod>
      <cbc:StartDate>2026-04-15</cbc:StartDate>
      <cbc:EndDate>2026-04-15</cbc:EndDate>
    </cac:PromisedDeliveryPeriod>
  </cac:Delivery>
  <cac:PaymentTerms>
    <cbc:Note>Rimessa diretta</cbc:Note>
  </cac:PaymentTerms>
  <cac:AllowanceCharge>
    <cbc:ChargeIndicator>false</cbc:ChargeIndicator>
    <cbc:AllowanceChargeReason>Discount</cbc:AllowanceChargeReason>
    <cbc:MultiplierFactorNumeric>2.00</cbc:MultiplierFactorNumeric>
    <cbc:Amount currencyID="EUR">1.20</cbc:Amount>
    <cbc:BaseAmount currencyID="EUR">60.09</cbc:BaseAmount>
  </cac:AllowanceCharge>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="EUR">6.49</cbc:TaxAmount>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:LineExtensionAmount currencyID="EUR">60.09</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount currencyID="EUR">58.89</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount currencyID="EUR">65.38</cbc:TaxInclusiveAmount>
    <cbc:PrepaidAmount currencyID="EUR">0.00</cbc:PrepaidAmount>
    <cbc:PayableAmount currencyID="EUR">65.38</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
  <cac:OrderLine>
    <cbc:Note>Freetext note on line 1</cbc:Note>
    <cac:LineItem>
      <cbc:ID>1</cbc:ID>
      <cbc:Quantity unitCode="C62">2.00000</cbc:Quantity>
      <cbc:LineExtensionAmount currencyID="EUR">21.00</cbc:LineExtensionAmount>
      <cac:Delivery>
        <cac:PromisedDeliveryPeriod>
          <cbc:StartDate>2026-04-20</cbc:StartDate>
          <cbc:EndDate>2026-04-20</cbc:EndDate>
        </cac:PromisedDeliveryPeriod>
      </cac:Delivery>
      <cac:Price>
        <cbc:PriceAmount currencyID="EUR">10.50</cbc:PriceAmount>
        <cac:AllowanceCharge>
          <cbc:ChargeIndicator>false</cbc:ChargeIndicator>
          <cbc:Amount currencyID="EUR">1.52</cbc:Amount>
        </cac:AllowanceCharge>
      </cac:Price>
      <cac:Item>
        <cbc:Description>Risma carta A4 80 g</cbc:Description>
        <cbc:Name>Articolo ART1</cbc:Name>
        <cac:SellersItemIdentification>
          <cbc:ID>ART1</cbc:ID>
        </cac:SellersItemIdentification>
        <cac:ClassifiedTaxCategory>
          <cbc:ID>S</cbc:ID>
          <cbc:Percent>22.00000</cbc:Percent>
          <cac:TaxScheme>
            <cbc:ID>VAT</cbc:ID>
          </cac:TaxScheme>
        </cac:ClassifiedTaxCategory>
      </cac:Item>
    </cac:LineItem>
  </cac:OrderLine>
)XML") + rigaAttesa({"2", "C62", "0.00000", "0.00", nullptr, "0.00", "Consegna al piano terra", "-D", "", "0.00000"})
          + rigaAttesa({"3", "MLT", "3.00000", "12.00", "2026-04-30", "4.00", "Articolo ART2", "ART2", "S", "22.00000"})
          + rigaAttesa({"4", "MTK", "1.50000", "30.00", "2026-04-30", "20.00", "Articolo ART3", "ART3", "O", "0.00000"})
          + rigaAttesa({"5", "C62", "1.00000", "0.13", "2026-04-30", "0.13", "Articolo ART4", "ART4", "S", "22.00000"})
          + "</OrderResponse>\n";
    EXPECT_EQ(testoFile(file).toStdString(), atteso);
    EXPECT_EQ(errori, 1);
    // The whole list is compared, so a further problem, or the same one logged twice, fails here
    // too.
    EXPECT_EQ(righeErrore(),
              QStringList{QStringLiteral("1) Impossibile allegare il file ") + cartella()
                          + QStringLiteral("/sparito.pdf, file non trovato o percorso non accessibile.")});
    const QString log = testoFile(FileLogOrdiniXML());
    EXPECT_TRUE(log.contains(QStringLiteral(" - GENERAZIONE FILE XML ORDINE N. 31 P")));
    xmllintUbl(file);
}

// A price with more decimals than the file's amounts: the line's amount is the quantity times the
// price as written (12.5 x 0.33), never the exact product (4.17 from 0.3333), and a row without a
// second description has no trailing blank in its name.
TEST_P(OrdinePreconcordato, ImportoDiRigaDalPrezzoScritto)
{
    // The price is first rounded to 0.33, then 12.5 x 0.33 = 4.125 is rounded to 4.13. Going
    // through the full price would give 4.16625, hence 4.17.
    auto d = impegno(db, {rigaOrdine("ART2", "PZ", 12.5, 0.3333, "022")});
    int errori = 0;
    const QString file = cartella() + QStringLiteral("/ordine.xml");
    ASSERT_TRUE(MakeOrdinePreconcordato(db, *d, {}, file, errori));
    const QString x = testoFile(file);
    EXPECT_TRUE(x.contains(QStringLiteral("<cbc:PriceAmount currencyID=\"EUR\">0.33</cbc:PriceAmount>")))
        << x.toStdString();
    // The monetary total uses the same element name and may hold another figure. Including the
    // Delivery tag that follows ties the match to the order line.
    EXPECT_TRUE(
        x.contains(QStringLiteral("<cbc:LineExtensionAmount currencyID=\"EUR\">4.13</cbc:LineExtensionAmount>\n      "
                                  "<cac:Delivery>")))
        << x.toStdString();
    EXPECT_TRUE(x.contains(QStringLiteral("<cbc:Name>Articolo ART2</cbc:Name>"))) << x.toStdString();
}

struct CasoOrdine
{
    const char *nome;
    // It receives the fixture to change database records, the header of a document already built,
    // and the extra order data, so that one case can touch all three.
    std::function<void(OrdinePreconcordato &, TestataDocumento &, DatiOrdinePreconcordato &)> prepara;
    QStringList errori; // the log's lines, numbered
};

// Each file of a table of orders is valid UBL 2.1 (the program's own check and xmllint) and
// logs the problems of its case.
TEST_P(OrdinePreconcordato, OgniFileValidoColloSchema)
{
    if (!QFile::exists(schemaUbl()))
        GTEST_SKIP() << "UBL schema not found beside the checkout: " << schemaUbl().toStdString();
    // A case may expect problems and still expect a file: what is logged about the currency or the
    // customer does not stop the writing, and the result must satisfy the schema all the same.
    const QList<CasoOrdine> casi = {
        {"iniziale senza data di consegna",
         [](OrdinePreconcordato &, TestataDocumento &t, DatiOrdinePreconcordato &) { t.dataDDT = QDate(); },
         {}},
        {"sostituito con parti, note e tre sconti",
         [](OrdinePreconcordato &, TestataDocumento &t, DatiOrdinePreconcordato &d) {
             // Two customer discounts and one payment discount, all different from zero, so that
             // the file has to carry three reductions at once and remain valid.
             t.scontoCliente = 5;
             t.scontoCliente2 = 2.5;
             t.scontoPagamento = 1;
             d.indOrderReference = 3;
             d.idOrderReference = QStringLiteral("A-7");
             d.issueDateOrderReference = QStringLiteral("01/02/2026");
             d.endpointIDOrderReference = QStringLiteral("UFE7K2");
             d.salesOrderID = QStringLiteral("OFF-9");
             // The ampersand and the angle brackets must be escaped on writing, otherwise the file
             // would not even be well-formed XML.
             d.noteTestata = QStringLiteral("Consegna & montaggio <urgente>");
             d.customerReference = QStringLiteral("Sig. Bianchi");
             d.contract = QStringLiteral("CONV-2026");
             d.codiceOriginatorCustomerParty = QStringLiteral("000012");
             d.codiceAccountingCustomerParty = QStringLiteral("000012");
         },
         {}},
        {"cliente senza tipo di soggetto, in dollari",
         [](OrdinePreconcordato &p, TestataDocumento &t, DatiOrdinePreconcordato &) {
             // Two faults in one order fix the sequence of the log as well: the currency is
             // reported first and the customer's missing type second.
             p.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 0"));
             t.valuta = QStringLiteral("USD");
         },
         {QStringLiteral("1) Gli ordini/impegni elettronici sono gestiti solo nella valuta Euro (valuta errata)"),
          QStringLiteral("2) Per il cliente non è stata indicata in anagrafica la tipologia di soggetto per i "
                         "documenti elettronici")}},
        {"ente pubblico senza codice",
         [](OrdinePreconcordato &p, TestataDocumento &, DatiOrdinePreconcordato &) {
             p.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Univoco PA\" = ''"));
         },
         {QStringLiteral("1) Per la tipologia di soggetto indicata deve essere indicato il codice SDI")}},
        {"soggetto privato",
         [](OrdinePreconcordato &p, TestataDocumento &, DatiOrdinePreconcordato &) {
             p.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 2"));
         },
         {QStringLiteral("1) Gli ordini preconcordati possono essere emessi solo verso soggetti di tipo Ente "
                         "Pubblico, verificare in anagrafica la tipologia di soggetto per documento elettronico")}},
    };
    int n = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases change the customers in the shared database, so each round first puts the
        // public body and its code back. Otherwise the type 0 of the third case would still be
        // there in the fourth and change its message.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 1, \"Codice Univoco PA\" = "
                              "'UFE7K2'"));
        DatiOrdinePreconcordato dati;
        auto d = impegno(db, {rigaOrdine("ART1", "KG", 2.5, 3.3, "022"), rigaOrdine("ART2", "GG", 1, 99.99, "010")});
        // The preparation runs when the document has already taken its customer, so the expected
        // messages depend on the writer looking at the customer's record when it generates the
        // file.
        c.prepara(*this, d->testata(), dati);
        // The totals computed while building the order do not know the discounts and currency just
        // set, so they are worked out again before writing.
        ASSERT_TRUE(d->calcolaTotali());
        // Opening the log again for each case starts the numbering from 1 and leaves out the lines
        // of the case before, which the exact comparison below needs.
        ApriLogErroriOrdiniXML();
        int errori = 0;
        // The counter gives each case its own file, ordine1.xml to ordine5.xml, so a case cannot
        // pass on a file left by another.
        const QString file = cartella() + QStringLiteral("/ordine%1.xml").arg(++n);
        ASSERT_TRUE(MakeOrdinePreconcordato(db, *d, dati, file, errori)) << testoFile(FileLogOrdiniXML()).toStdString();
        EXPECT_EQ(righeErrore(), c.errori);
        EXPECT_EQ(errori, c.errori.size());
        xmllintUbl(file);
    }
}

// A file the schema refuses is not written: the former file stays, the progressive is not
// taken, and the log says why.
TEST_P(OrdinePreconcordato, FileRifiutatoNonLasciaNiente)
{
    const QString schema = cartella() + QStringLiteral("/altro.xsd");
    {
        QFile f(schema);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The schema is well formed but declares only an element named Altro. The check can
        // therefore run, and it refuses the order because its root element is not known.
        f.write(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="Altro"/></xs:schema>)");
    }
    ASSERT_TRUE(ScriviRiferimentoMemo(db, ChiaviOrdineElettronico::CartellaSchemi, schema));
    // With 4 stored, the next progressive is 5, which is why the file that already exists is named
    // with 00005: it is the one this order would replace.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("4")));
    const QString cartellaOrdini = cartella() + QStringLiteral("/ordini");
    ASSERT_TRUE(QDir().mkpath(cartellaOrdini));
    const QString nome = cartellaOrdini + QStringLiteral("/IT01234567890_00005.xml");
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("prima");
    }
    auto d = impegno(db, {rigaOrdine("ART1", "PZ", 1, 10, "022")});
    int errori = 0;
    const EsitoOrdineElettronico e = GeneraOrdineElettronico(db, *d, {}, nome, nome, errori);
    EXPECT_FALSE(e.scritto);
    EXPECT_EQ(testoFile(nome), QStringLiteral("prima"));
    // The listing must hold the old file alone, so a temporary or partly written file left in the
    // folder also fails the test.
    EXPECT_EQ(QDir(cartellaOrdini).entryList(QDir::Files), QStringList{QStringLiteral("IT01234567890_00005.xml")});
    // The number must not be consumed in either place: the stored setting stays at 4 and the
    // document's own progressive stays at 0, so the next attempt can take 5.
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo), QStringLiteral("4"));
    EXPECT_EQ(d->testata().paProgInvio, 0);
    // How many lines the validator adds is left open; the test asks for at least two and checks
    // only how the first begins. With an empty log value(0) gives an empty string, so that check
    // fails without a crash.
    ASSERT_GE(errori, 2);
    EXPECT_TRUE(righeErrore().value(0).startsWith(QLatin1String("1) VERIFICA OFFLINE DEL FILE 'ORDINE ELETTRONICO'")));

    // With the right schema the same order takes 5, the setting keeps it, the file is replaced.
    if (!QFile::exists(schemaUbl()))
        return;
    // The same document object is used again, which also shows that the refused attempt left it
    // fit for a new one.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, ChiaviOrdineElettronico::CartellaSchemi, schemaUbl()));
    errori = 0;
    const EsitoOrdineElettronico ok = GeneraOrdineElettronico(db, *d, {}, nome, nome, errori);
    ASSERT_TRUE(ok.scritto) << testoFile(FileLogOrdiniXML()).toStdString();
    EXPECT_EQ(ok.nomeFile, nome);
    EXPECT_EQ(d->testata().paProgInvio, 5);
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo), QStringLiteral("5"));
    EXPECT_TRUE(testoFile(nome).startsWith(QLatin1String("<?xml")));
}

// The parametrised suite is expanded when the tests run, so the two-workstation test defined
// further down belongs to it as well.
CORVELLA_SU_ENTRAMBI_I_MOTORI(OrdinePreconcordato);

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it.
TEST(ProgrammaOrdiniElettronici, GeneraOrdini)
{
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione &s = Sessione::corrente();
    s.IdPostazione = figlio->postazione;
    // A child is a separate process and this is a plain TEST, so no fixture SetUp has run here.
    // The decimals and the writer must be set by hand before any order is built.
    s.azienda.DecimaliImporti = 2;
    s.azienda.DecimaliPrezziValutaConto = 2;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    clsExportOrdiniXML::Registra();
    const QString cartellaOrdini = QString::fromLocal8Bit(qgetenv("CORVELLA_CARTELLA_ORDINI"));
    // Both programs reach this point with the database open, so their first readings of the
    // progressive can fall together, which is the situation under test.
    AttendiAltraPostazione(*figlio);
    QStringList uscite;
    for (int i = 0; i < GiriOrdini; ++i) {
        // A new document each round, with quantities from 1 to 5. A failed expectation inside the
        // helper makes this program's exit code non-zero.
        auto d = impegno(db, {rigaOrdine("ART1", "PZ", 1 + i, 10, "022")});
        // Both propose the name of the progressive they read; each file takes the one it got.
        const QString proposta = cartellaOrdini + QLatin1Char('/')
                                 + NomeFileOrdineElettronico(db, QString::number(ProssimoProgressivoOrdine(db)));
        int errori = 0;
        // If both read 20 and propose the name for 21, one gets 21 and the other must get 22 with
        // a file name to match. This is why the name reported below comes from the result and not
        // from the proposal.
        const EsitoOrdineElettronico e = GeneraOrdineElettronico(db, *d, {}, proposta, proposta, errori);
        if (e.scritto)
            uscite << QString::number(e.progressivo) + QLatin1Char(':') + QFileInfo(e.nomeFile).fileName();
        else
            printf("ERRORE %d\n", errori);
    }
    // One line carries all the entries as number:name, separated by commas. The parent looks for
    // the word FILE and splits each entry at its first colon, so neither sign may appear in a file
    // name.
    printf("FILE %s\n", qPrintable(uscite.join(QLatin1Char(','))));
    fflush(stdout);
    ImpostaScrittoreOrdinePreconcordato({});
}

namespace {

TEST_P(OrdinePreconcordato, DuePostazioniMaiLoStessoProgressivo)
{
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("20")));
    const QString cartellaOrdini = cartella() + QStringLiteral("/ordini");
    // Both folders must exist before the programs start: one is where they wait for each other,
    // the other is where they write their orders.
    ASSERT_TRUE(QDir(cartella()).mkpath(QStringLiteral("barriera")) && QDir().mkpath(cartellaOrdini));
    QList<QProcess *> programmi;
    // The loop only starts the programs; their output is collected afterwards, so that both are
    // alive to meet at the barrier.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaOrdiniElettronici.*"),
                                          {{QStringLiteral("CORVELLA_CARTELLA_ORDINI"), cartellaOrdini}});
    std::set<qint64> progressivi;
    std::set<QString> nomi;
    int scritti = 0;
    // The sets drop repeated values while scritti counts every entry, so a number or name given to
    // both programs shows up as a set smaller than the count.
    for (const QString &f : ValoriDeiFigli(programmi, QStringLiteral("FILE"))) {
        progressivi.insert(f.section(QLatin1Char(':'), 0, 0).toLongLong());
        nomi.insert(f.section(QLatin1Char(':'), 1));
        ++scritti;
    }
    EXPECT_EQ(scritti, 2 * GiriOrdini);
    std::set<qint64> attesi;
    // Comparing with the full range also excludes gaps: ten orders must take exactly 21 to 30,
    // whichever program got which number.
    for (qint64 n = 21; n <= 20 + 2 * GiriOrdini; ++n)
        attesi.insert(n);
    EXPECT_EQ(progressivi, attesi);
    EXPECT_EQ(int(nomi.size()), scritti);
    // Ten files on the disk as well as ten reported names: one program overwriting the other's
    // file, or leaving an extra one, would change this count.
    EXPECT_EQ(int(QDir(cartellaOrdini).entryList(QDir::Files).size()), scritti);
    // The stored setting ends at the last number taken, 30, so an update lost between the two
    // programs would be seen here.
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo), QString::number(20 + 2 * GiriOrdini));
}

} // namespace
