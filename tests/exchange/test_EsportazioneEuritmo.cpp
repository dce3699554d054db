/*
 * Checks the EURITMO export from two sides: the text records composed from an invoice or credit
 * note, and the reference marks written back into a document's rows. The fixture first fills the
 * database with the company, customer, payment, destination and item data that the records draw
 * on. The composing tests then build a header, rows and totals in memory, pass them to Componi or
 * Scrivi and compare the result with records laid out field by field. The remaining database tests
 * drive a real document through AggiungiRiferimenti, while the plain tests call the reference and
 * number readers without a database.
 */
#include "../documents/ProvaDocumenti.h"

#include "core/Impostazioni.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/TotaliDocumento.h"
#include "exchange/EsportazioneEuritmo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

// The EURITMO file of an invoice and of a credit note, record by record and byte by byte, the
// number and reference readers, and the references added through the document's own rows.

namespace {

using namespace EsportazioneEuritmo;

// A record from its fields as the layout tables give them: (text, width), each left-aligned
// and padded with blanks.
QString record(const QList<std::pair<QString, int>> &campi)
{
    QString r;
    // The last argument also cuts a text longer than its field, so a record's length is the sum of
    // its widths whatever the texts hold. A run of empty neighbouring fields can therefore be
    // given as one empty text with the summed width.
    for (const auto &[testo, larghezza] : campi)
        r += testo.leftJustified(larghezza, u' ', true);
    return r;
}

// Scadenze text blocks: type, date "dd/mm/yy", amount right-aligned in twelve.
QString blocco(const char *data, const char *importo)
{
    // Every block must come out at the same length because the blocks are joined with no
    // separator: 3 for the type and its blank, 8 for the date, 1 blank and 12 for the amount make
    // 24 characters.
    return QStringLiteral("RB ") + QLatin1String(data) + u' ' + QString::fromLatin1(importo).rightJustified(12, u' ');
}

// The article code "-D" is what sets a descriptive row apart from a product row. Quantity, price
// and amount keep the defaults of RigaDocumento.
RigaDocumento descrittiva(const QString &testo, const QString &testo2 = {})
{
    RigaDocumento r;
    r.articolo = QStringLiteral("-D");
    r.descrizione = testo;
    r.descrizione2 = testo2;
    return r;
}

// The amount is passed in and not worked out from the other values, so a caller keeps them
// consistent by hand: 10 pieces at 2.5 less 10% is 22.5. It also allows a row with zero quantity
// and price but an amount of -5.
RigaDocumento prodotto(const char *articolo,
                       const QString &descrizione,
                       const char *unita,
                       double quantita,
                       double prezzo,
                       const char *iva,
                       double importo,
                       double sconto1 = 0)
{
    RigaDocumento r;
    r.articolo = QString::fromLatin1(articolo);
    r.descrizione = descrizione;
    r.unitaMisura = QString::fromLatin1(unita);
    r.quantita = quantita;
    r.prezzo = Valuta::daDouble(prezzo);
    r.codiceIva = QString::fromLatin1(iva);
    r.importo = Valuta::daDouble(importo);
    r.sconto1 = sconto1;
    return r;
}

// Holds the database content shared by the parameterised tests and the expected records that
// depend only on that content and on testata(). A change to a value in SetUp usually needs the
// same change in nas(), nai() or a test's expected list.
class EuritmoTest : public ProvaDocumenti
{
protected:
    // The expected records quote these values literally, so each one is chosen to be recognisable
    // in the field where it should land.
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be looked for here. Going on would run statements on a database that may not be
        // ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied first so that the rows inserted below are the only destinations, customer banks
        // and additional item codes the export can find.
        for (const char *t : {"Destinazioni", "Banche Clienti", "Codici Aggiuntivi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // There is no WHERE, so whatever rows the company table holds get these values. They come
        // back in nas(), where the VAT number appears both bare and with the country code in
        // front, and the share capital 10000 as plain digits.
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Ragione Sociale\" = ?, \"Partita Iva\" = ?, "
                              "\"Indirizzo\" = ?, \"Citta\" = ?, \"Provincia\" = ?, \"Cap\" = ?, "
                              "\"Codice Nazione\" = ?, \"Iscrizione Tribunale\" = ?, "
                              "\"Iscrizione CCIAA riforma\" = ?, \"Capitale Sociale\" = ?, \"Codice Fiscale\" = ?, "
                              "\"Telefono\" = ?, \"Fax\" = ?"),
               {QStringLiteral("Corvella Srl"),
                QStringLiteral("01234567890"),
                QStringLiteral("Via Po 3"),
                QStringLiteral("Torino"),
                QStringLiteral("TO"),
                QStringLiteral("10100"),
                QStringLiteral("IT"),
                QStringLiteral("Trib. Torino 123"),
                QStringLiteral("TO-456"),
                10000,
                QStringLiteral("01234567890"),
                QStringLiteral("011 123"),
                QStringLiteral("011 456")});
        // The EDI code is what the tax records carry beside the description. 022 gets S and 015
        // gets E, and rows coded 922 and 915 are expected to come out with these same two codes.
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Codice EDI\" = ? WHERE \"Codice IVA\" = ?"),
               {QStringLiteral("S"), QStringLiteral("022")});
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Codice EDI\" = ? WHERE \"Codice IVA\" = ?"),
               {QStringLiteral("E"), QStringLiteral("015")});
        // The start of 30 days and the period of 30 give the day counts expected in the three PAT
        // records: 30, 30 + 30 = 60 and 60 + 30 = 90. They are terms and not distances between
        // dates, since 10 March to 30 April is 51 days.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("003")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30-60-90")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Numero Rate"), 3},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Periodicità"), 30},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("FM")},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")}}));
        // No starting days and no period are stored here, so the PAT record of a document paid
        // this way is expected to leave its terms and days blank.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("004")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Bonifico")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("BO")},
                                   {QStringLiteral("Numero Rate"), 1},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("SI")}}));
        // The bank and agency codes lead to the row of "Banche Clienti" inserted next, while the
        // account number is kept on the customer. Together they form the bank text of the PAT
        // record, 03069-01000-CC99.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Nazione\" = ?, \"Codice banca\" = ?, "
                              "\"Codice Agenzia\" = ?, \"Numero C/C\" = ? WHERE \"Codice Cliente\" = ?"),
               {QStringLiteral("IT"),
                QStringLiteral("B01"),
                QStringLiteral("A01"),
                QStringLiteral("CC99"),
                QStringLiteral("000012")});
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Banche Clienti"),
                                  {{QStringLiteral("Codice banca"), QStringLiteral("B01")},
                                   {QStringLiteral("Codice Agenzia"), QStringLiteral("A01")},
                                   {QStringLiteral("descrizione"), QStringLiteral("Filiale Centro")},
                                   {QStringLiteral("Codice ABI"), QStringLiteral("03069")},
                                   {QStringLiteral("Codice CAB"), QStringLiteral("01000")}}));
        // One destination serves two records. The header's codiceRecapito brings it into NAT,
        // where the code field stays blank, and the transport document below brings it into NAD,
        // where its EDI code 8012345000017 is expected.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Destinazioni"),
                                  {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                                   {QStringLiteral("Codice Anagrafico"), QStringLiteral("000012")},
                                   {QStringLiteral("Codice destinazione"), QStringLiteral("D01")},
                                   {QStringLiteral("Descrizione destinazione"), QStringLiteral("Magazzino Nord")},
                                   {QStringLiteral("Indirizzo"), QStringLiteral("Via Nord 5")},
                                   {QStringLiteral("Località"), QStringLiteral("Novara")},
                                   {QStringLiteral("Cap"), QStringLiteral("28100")},
                                   {QStringLiteral("Provincia"), QStringLiteral("NO")},
                                   {QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                                   {QStringLiteral("Codice EDI"), QStringLiteral("8012345000017")}}));
        // Number, series and date agree with the descriptive row "DA D.D.T. N. 45/B DEL 10/01/20"
        // of the invoice test. The destination code D01 is the link from that reference to the
        // address in the NAD records.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Documenti di trasporto"),
                                  {{QStringLiteral("Numero"), 45},
                                   {QStringLiteral("Serie"), QStringLiteral("B")},
                                   {QStringLiteral("data"), QDate(2020, 1, 10)},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000012")},
                                   {QStringLiteral("Codice dest"), QStringLiteral("D01")}}));
        // ART1 gets a type 5 code tied to no customer, expected in the EN field of DET, and a type
        // 3 code for customer 000012, expected as the buyer's item code. ART2 and ART3 get none,
        // so those fields stay blank for them.
        for (const auto &[articolo, tipo, codice, cliFor] :
             {std::tuple{"ART1", 5, "8001234567895", ""}, std::tuple{"ART1", 3, "CLI-ART1", "000012"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Codici Aggiuntivi"),
                                      {{QStringLiteral("Codice Articolo"), QString::fromLatin1(articolo)},
                                       {QStringLiteral("Numero rigo"), tipo},
                                       {QStringLiteral("Tipo Codice"), tipo},
                                       {QStringLiteral("Codice Aggiuntivo"), QString::fromLatin1(codice)},
                                       {QStringLiteral("Codice CliFor"), QString::fromLatin1(cliFor)}}));
        // The third quantity of the carton row comes from this value: two cartons of ART2 are
        // expected with 12 PCE, the content of one carton, and not with 24.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Pezzi confezione\" = 12 WHERE \"Codice Articolo\" "
                              "= 'ART2'"));
    }

    // Sets only what both composing tests share. Payment, due dates, recapito and bank are left
    // out because each test adds its own, and their absence decides which records appear: with no
    // codiceRecapito the credit note has no NAT.
    static TestataDocumento testata()
    {
        TestataDocumento t;
        t.numero = 15;
        t.serie = QStringLiteral("A");
        t.data = QDate(2020, 3, 10);
        t.tipoCliFor = QStringLiteral("C");
        t.controparte = QStringLiteral("000012");
        t.ragioneSociale = QStringLiteral("Ditta 000012");
        t.indirizzo = QStringLiteral("Via Roma 1");
        t.localita = QStringLiteral("Milano");
        t.provincia = QStringLiteral("MI");
        t.cap = QStringLiteral("20100");
        t.partitaIva = QStringLiteral("09876543210");
        t.codiceFiscale = QStringLiteral("09876543210");
        return t;
    }

    // Only the sender's identifiers are set. With the other options at their defaults the
    // recipient is identified by the customer's VAT number, and the buyer's item code is taken
    // from the database.
    static Opzioni opzioni()
    {
        Opzioni o;
        o.idMittente1 = QStringLiteral("SENDER1");
        o.idMittente3 = QStringLiteral("S3");
        return o;
    }

    // The widths add up to 676. The last field stands for five empty ones, written as a sum so
    // that each width can still be checked against the layout.
    static QString nas()
    {
        return record({{QStringLiteral("NAS"), 3},
                       {QStringLiteral("01234567890"), 17},
                       {QStringLiteral("VA"), 3},
                       {QStringLiteral("Corvella Srl"), 70},
                       {QStringLiteral("Via Po 3"), 70},
                       {QStringLiteral("Torino"), 35},
                       {QStringLiteral("TO"), 9},
                       {QStringLiteral("10100"), 9},
                       {QStringLiteral("IT"), 3},
                       {QStringLiteral("01234567890"), 35},
                       {QStringLiteral("Trib. Torino 123"), 35},
                       {QString(), 35},
                       {QStringLiteral("TO-456"), 35},
                       {QStringLiteral("10000"), 35},
                       {QStringLiteral("01234567890"), 35},
                       {QStringLiteral("IT01234567890"), 35},
                       {QStringLiteral("011 123"), 25},
                       {QStringLiteral("011 456"), 25},
                       {QString(), 25 + 70 + 35 + 16 + 16}});
    }

    // Name, address and tax numbers are those of testata(), which sets no country; IT is the
    // country SetUp stores for the customer. The widths add up to 324.
    static QString nai()
    {
        return record({{QStringLiteral("NAI"), 3},
                       {QStringLiteral("09876543210"), 17},
                       {QStringLiteral("VA"), 3},
                       {QStringLiteral("Ditta 000012"), 70},
                       {QStringLiteral("Via Roma 1"), 70},
                       {QStringLiteral("Milano"), 35},
                       {QStringLiteral("MI"), 9},
                       {QStringLiteral("20100"), 9},
                       {QStringLiteral("IT"), 3},
                       {QStringLiteral("09876543210"), 35},
                       {QString(), 35},
                       {QStringLiteral("09876543210"), 35}});
    }

    // The rate is passed as finished digits, three whole and four decimal: 22% is "0220000". An
    // exempt code passes an empty text, because a zero rate is written as blanks and not as zeros.
    static QString tax(const char *descrizione, const char *edi, const char *aliquota)
    {
        return record({{QStringLiteral("TAXVAT"), 6},
                       {QString::fromLatin1(descrizione), 35},
                       {QString::fromLatin1(edi), 3},
                       {QString::fromLatin1(aliquota), 7},
                       {QString(), 16}});
    }

    // The callers' texts end in a blank, which is where a second description would follow the
    // first. The padding to 175 makes that blank indistinguishable from the rest of the field.
    static QString des(const QString &testo) { return record({{QStringLiteral("DES"), 3}, {testo, 175}}); }
};

// An invoice with every record kind: the recapito's NAT, three instalments of a Ri.Ba. with its
// bank, a DDT reference with its NAD on every later product row (two-digit year), the buyer's
// reference, an EAN, a carton with its pieces, "MM", a zero quantity and price, a negative
// amount, a row discount, six descriptive rows (five FTL, one of them with an accented letter),
// the note, a positive and a negative header discount, 022 and 922 merged.
TEST_P(EuritmoTest, FatturaRecordPerRecordEByteNelFile)
{
    Documento d;
    d.testata = testata();
    // Ties the header to the D01 destination of SetUp, and so makes the NAT record appear after
    // NAI.
    d.testata.codiceRecapito = QStringLiteral("D01");
    d.testata.codicePagamento = QStringLiteral("003");
    d.testata.codiceBanca = QStringLiteral("B01");
    d.testata.codiceAgenzia = QStringLiteral("A01");
    d.testata.descrizioneBanca = QStringLiteral("Banca Uno");
    d.testata.descrizioneAgenzia = QStringLiteral("Filiale Centro");
    // The two discounts differ in sign on purpose. The sign is not written in the number but
    // chooses the record: 5 gives ALTA with 0050000, and -2 gives ALTC with 0020000.
    d.testata.scontoCliente = 5;
    d.testata.scontoPagamento = -2;
    d.testata.annotazioni = QStringLiteral("Consegna al mattino");
    d.testata.scadenze = blocco("30/04/20", "60,00") + blocco("31/05/20", "60,00") + blocco("30/06/20", "60,00");
    // Order matters here: a reference applies to the product rows that follow it, so both
    // references stand first and all three products get the same NAD. The six descriptive rows
    // exceed the five FTL records expected, and "Nota 4" is the one left out.
    d.righe = {descrittiva(QStringLiteral("DA D.D.T. N. 45/B DEL 10/01/20")),
               descrittiva(QStringLiteral("V.RIF. ORD7 DEL 05/01/2020")),
               prodotto("ART1", QStringLiteral("Vite testa piana"), "PZ", 10, 2.5, "022", 22.5, 10),
               prodotto("ART2", QStringLiteral("Scatola viti"), "CT", 2, 30, "922", 60),
               prodotto("ART3", QStringLiteral("Reso cliente"), "mm", 0, 0, "915", -5),
               descrittiva(QStringLiteral("Caffè")),
               descrittiva(QStringLiteral("Nota 2")),
               descrittiva(QStringLiteral("Nota 3")),
               descrittiva(QStringLiteral("Nota 4"))};
    // These totals are written by hand and do not follow from the rows, whose amounts add up to
    // 77.5. The expected tax and total records can therefore only come from this structure.
    TotaliDocumento t;
    // Codes 22 and 922 are expected in a single IVAVAT record: taxable 100 + 50 + 2 = 152 and tax
    // 22 + 11 = 33. Code 915 goes out under 015 with -5, which brings the taxable total in TMA to
    // 152 - 5 = 147, and 147 + 33 = 180.
    t.tabella[0] = {22, 0, 0, 22, 22, 0, 100};
    t.tabella[1] = {922, 2, 0, 22, 11, 0, 50};
    t.tabella[2] = {915, 0, 0, 0, 0, 0, -5};
    t.totaleDocumento = Valuta::daDouble(180);
    t.nettoMerce = Valuta::daDouble(145);
    t.totaleDaPagare = Valuta::daDouble(180);

    // The three instalments differ only in due date and days, so the rest is fixed here. Each is
    // 60 out of 180, a third of the total, hence the percentage 0333333.
    const auto pat = [](const char *data) {
        return record({{QStringLiteral("PAT"), 3},
                       {QStringLiteral("21"), 3},
                       {QString::fromLatin1(data), 8},
                       {QStringLiteral("5"), 3},
                       {QStringLiteral("6"), 3},
                       {QStringLiteral("D"), 3},
                       {QString(), 3}, // days, filled below
                       {QStringLiteral("+000000000060000"), 16},
                       {QString(), 3},
                       {QStringLiteral("0333333"), 7},
                       {QStringLiteral("Ri.Ba. 30-60-90"), 35},
                       {QStringLiteral("03069-01000-CC99"), 35},
                       {QStringLiteral("Banca Uno Filiale Centro"), 35},
                       {QString(), 35},
                       {QStringLiteral("35"), 3},
                       {QStringLiteral("74"), 3}});
    };
    // The days field starts at offset 23, after widths 3 + 3 + 8 + 3 + 3 + 3. The replacement is
    // padded to three characters, so the fields behind it do not move.
    const auto conGiorni = [](QString r, const char *giorni) {
        return r.replace(23, 3, QString::fromLatin1(giorni).leftJustified(3));
    };
    // Built once and expected after each of the three products, since both references stay in
    // force to the end of the rows. The blank in front of "45/B" and "ORD7" belongs to the
    // extracted number, and the two-digit year of the transport document has become 2020.
    const QString nad = record({{QStringLiteral("NAD"), 3},
                                {QStringLiteral("8012345000017"), 17},
                                {QStringLiteral("92"), 3},
                                {QStringLiteral("Magazzino Nord"), 70},
                                {QStringLiteral("Via Nord 5"), 70},
                                {QStringLiteral("Novara"), 35},
                                {QStringLiteral("NO"), 9},
                                {QStringLiteral("28100"), 9},
                                {QString(), 3},
                                {QStringLiteral(" 45/B"), 35},
                                {QStringLiteral("20200110"), 8},
                                {QStringLiteral(" ORD7"), 35},
                                {QStringLiteral("20200105"), 8}});
    const QString ftl = QStringLiteral("FTLZZZ");
    // The order is part of what is checked: header and parties, instalments, then for each product
    // its DET, DES, TAX, any ALD and the NAD, and after all products the free texts, header
    // discounts, tax summary and totals. In the DET of ART3 the zero quantity and price are blank
    // while their unit MTL remains, and the minus sign stays on the amount.
    const QStringList attesi{
        record({{QStringLiteral("BGM"), 3},
                {QStringLiteral("SENDER1"), 35},
                {QStringLiteral("ZZ"), 4},
                {QStringLiteral("S3"), 14},
                {QStringLiteral("09876543210"), 35},
                {QStringLiteral("ZZ"), 4},
                {QString(), 14},
                {QStringLiteral("INVOIC"), 6},
                {QStringLiteral("15/A"), 35},
                {QStringLiteral("20200310"), 8},
                {QString(), 10}}),
        nas(),
        nai(),
        record({{QStringLiteral("NAT"), 3},
                {QString(), 17},
                {QStringLiteral("VA"), 3},
                {QStringLiteral("Magazzino Nord"), 70},
                {QStringLiteral("Via Nord 5"), 70},
                {QStringLiteral("Novara"), 35},
                {QStringLiteral("NO"), 9},
                {QStringLiteral("28100"), 9},
                {QStringLiteral("IT"), 3},
                {QString(), 35},
                {QString(), 51}}),
        conGiorni(pat("20200430"), "30"),
        conGiorni(pat("20200531"), "60"),
        conGiorni(pat("20200630"), "90"),
        record({{QStringLiteral("DET000001"), 9},
                {QString(), 9},
                {QStringLiteral("8001234567895"), 35},
                {QStringLiteral("EN"), 3},
                {QString(), 35},
                {QStringLiteral("ART1"), 35},
                {QStringLiteral("CLI-ART1"), 35},
                {QStringLiteral("L01"), 3},
                {QStringLiteral("+000000000010000PCE+000000000010000PCE"), 38},
                {QString(), 19},
                {QStringLiteral("+000000000002500AABPCE"), 22},
                {QString(), 22},
                {QStringLiteral("+000000000022500"), 16},
                {QString(), 31}}),
        des(QStringLiteral("Vite testa piana ")),
        tax("Iva 022", "S", "0220000"),
        record(
            {{QStringLiteral("ALDA"), 6}, {QString(), 38}, {QStringLiteral("TD"), 22}, {QStringLiteral("0100000"), 10}}),
        nad,
        record({{QStringLiteral("DET000002"), 9},
                {QString(), 9 + 35 + 3 + 35},
                {QStringLiteral("ART2"), 35},
                {QString(), 35},
                {QStringLiteral("L03"), 3},
                {QStringLiteral("+000000000002000CT +000000000002000CT +000000000012000PCE"), 57},
                {QStringLiteral("+000000000030000AABCT"), 22},
                {QString(), 22},
                {QStringLiteral("+000000000060000"), 16},
                {QString(), 31}}),
        des(QStringLiteral("Scatola viti ")),
        tax("Iva 022", "S", "0220000"),
        nad,
        record({{QStringLiteral("DET000003"), 9},
                {QString(), 9 + 35 + 3 + 35},
                {QStringLiteral("ART3"), 35},
                {QString(), 35},
                {QStringLiteral("L09"), 3},
                {QString(), 16},
                {QStringLiteral("MTL"), 3},
                {QString(), 16},
                {QStringLiteral("MTL"), 3},
                {QString(), 16 + 3 + 16},
                {QStringLiteral("AABMTL"), 6},
                {QString(), 22},
                {QStringLiteral("-000000000005000"), 16},
                {QString(), 31}}),
        des(QStringLiteral("Reso cliente ")),
        tax("Iva 015", "E", ""),
        nad,
        record({{ftl, 6}, {QStringLiteral("DA D.D.T. N. 45/B DEL 10/01/20"), 350}}),
        record({{ftl, 6}, {QStringLiteral("V.RIF. ORD7 DEL 05/01/2020"), 350}}),
        record({{ftl, 6}, {QStringLiteral("Caffè"), 350}}),
        record({{ftl, 6}, {QStringLiteral("Nota 2"), 350}}),
        record({{ftl, 6}, {QStringLiteral("Nota 3"), 350}}),
        record({{QStringLiteral("FTTZZZ"), 6}, {QStringLiteral("Consegna al mattino"), 350}}),
        record(
            {{QStringLiteral("ALTA"), 6}, {QString(), 38}, {QStringLiteral("TD"), 22}, {QStringLiteral("0050000"), 7}}),
        record(
            {{QStringLiteral("ALTC"), 6}, {QString(), 38}, {QStringLiteral("TD"), 22}, {QStringLiteral("0020000"), 7}}),
        record({{QStringLiteral("IVAVAT"), 6},
                {QStringLiteral("Iva 022"), 35},
                {QStringLiteral("S"), 3},
                {QStringLiteral("0220000+000000000152000+000000000033000"), 39}}),
        record({{QStringLiteral("IVAVAT"), 6},
                {QStringLiteral("Iva 015"), 35},
                {QStringLiteral("E"), 3},
                {QString(), 7},
                {QStringLiteral("-000000000005000"), 32}}),
        record({{QStringLiteral("TMA+000000000180000+000000000033000+000000000147000+000000000145000"), 67},
                {QString(), 16},
                {QStringLiteral("+000000000180000"), 16},
                {QString(), 134}}),
    };
    const Records r = Componi(db, QStringLiteral("FATTURA"), d, t, opzioni());
    // Three instalments are below the limit of ten that the credit note test goes beyond.
    EXPECT_FALSE(r.troppeRate);
    // Has to be fatal: the loop below indexes both lists with the same counter, and a shorter
    // result would be read past its end. The message prints all the records, since a wrong count
    // alone does not tell which one is absent or extra.
    ASSERT_EQ(r.righe.size(), attesi.size()) << r.righe.join(u'\n').toStdString();
    for (int i = 0; i < attesi.size(); ++i)
        EXPECT_EQ(r.righe.at(i), attesi.at(i)) << "record " << i;
    // Each record at its layout's length.
    const QList<int> lunghezze{168, 676, 324, 305, 198, 198, 198, 312, 178, 67,  76, 305, 312, 178, 67, 305,
                               312, 178, 67,  305, 356, 356, 356, 356, 356, 356, 73, 73,  83,  83,  233};
    // These lengths are typed independently of the widths given to record(), so a wrong width in
    // an expected record is noticed too. For BGM, 3 + 35 + 4 + 14 + 35 + 4 + 14 + 6 + 35 + 8 + 10
    // = 168.
    for (int i = 0; i < qMin(lunghezze.size(), int(r.righe.size())); ++i)
        EXPECT_EQ(r.righe.at(i).size(), lunghezze.at(i)) << "record " << i;

    // The file: ANSI bytes, every record ended by CR LF.
    const QString percorso = cartella() + QStringLiteral("/fattura.edi");
    // Scrivi receives the same document, totals and options as Componi above, so the records
    // already checked can serve as the expected content of the file.
    ASSERT_TRUE(Scrivi(db, QStringLiteral("FATTURA"), d, t, opzioni(), percorso, QStringLiteral("Euritmo")));
    QFile f(percorso);
    // Opened without the Text flag, because on Windows that flag would turn CR LF into LF on
    // reading and the comparison of the line ends would lose its meaning.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The join puts CR LF only between records, so the last one is added by hand. The accented
    // letter of "Caffè" must be a single byte; UTF-8 would use two and make that record longer
    // than its layout.
    EXPECT_EQ(f.readAll(), (attesi.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    f.close();
    // The customer's data is for its owner: nobody else reads the file.
    EXPECT_FALSE(QFileInfo(percorso).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther));
    // Hidden files are listed as well, so a temporary file left beside the result under a similar
    // name would raise the count above one.
    EXPECT_TRUE(QDir(cartella()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("fattura")).size() == 1);

    // A file that cannot be written (its folder is a file): false.
    EXPECT_FALSE(Scrivi(db,
                        QStringLiteral("FATTURA"),
                        d,
                        t,
                        opzioni(),
                        percorso + QStringLiteral("/altro.edi"),
                        QStringLiteral("Euritmo")));
}

// A credit note: NOTACC, one instalment of a transfer with no terms, the line types of the
// return markers, the invoice reference on every product row after it, the recipient as the
// sender, the item code as the buyer's; eleven instalments give ten PAT records.
TEST_P(EuritmoTest, NotaCreditoRiferimentiETipiRiga)
{
    Documento d;
    d.testata = testata();
    d.testata.codicePagamento = QStringLiteral("004");
    d.testata.scadenze = QStringLiteral("BO 10/04/20       122,00");
    // The first product stands before any reference and must get no RFN. The invoice reference
    // then covers the three products after it, and the second reference adds to it instead of
    // replacing it, so the last product has two RFN records. Unit "XX" has no counterpart and is
    // expected blank.
    d.righe = {prodotto("ART1", QStringLiteral("Prima"), "KG", 1, 10, "022", 10),
               descrittiva(QStringLiteral("RIF.NS.FT. 123 DEL 05/03/2020")),
               prodotto("ART1", QStringLiteral("Vite(DQ)"), "KG", 1, 10, "022", 10),
               prodotto("ART2", QStringLiteral("Dado"), "LT", 1, 10, "022", 10),
               descrittiva(QStringLiteral("RIF.VS.PAR 77/X")),
               prodotto("ART3", QStringLiteral("Rondella"), "XX", 1, 10, "022", 10)};
    // Puts the return marker in the second description, to show that it is looked for there too:
    // this row becomes L08, as "(DQ)" in the first description of the row before makes it L07.
    // Rows without a marker are L02 in this credit note.
    d.righe[3].descrizione2 = QStringLiteral("prezzo(DP)");
    // Left at its defaults, so there are no IVA records, while TMA is still expected as the
    // closing record.
    TotaliDocumento t;
    Opzioni o = opzioni();
    o.destinatarioUgualeMittente = true;
    // With this set, the buyer's code of ART1 is expected to be ART1 itself, although SetUp stores
    // CLI-ART1 for this customer.
    o.codArtUguali = true;
    const Records r = Componi(db, QStringLiteral("NOTA CREDITO"), d, t, o);
    QStringList tipi, det, rfn;
    // Only the record types, three fields of DET and the RFN records are compared, as the invoice
    // test covers the full layout. In DET the buyer's code starts at 9 + 9 + 35 + 3 + 35 + 35 =
    // 126, the line type at 161, and the first unit at 180, behind a quantity of 16.
    for (const QString &s : r.righe) {
        tipi << s.left(3);
        if (s.startsWith(QLatin1String("DET")))
            det << s.mid(126, 35).trimmed() + u'|' + s.mid(161, 3).trimmed() + u'|' + s.mid(180, 3).trimmed();
        if (s.startsWith(QLatin1String("RFN")))
            rfn << s;
    }
    EXPECT_EQ(tipi.join(u' '),
              QStringLiteral("BGM NAS NAI PAT DET DES TAX DET DES RFN TAX DET DES RFN TAX DET DES RFN RFN TAX FTL FTL "
                             "TMA"));
    // The recipient's identifier starts after widths 3 + 35 + 4 + 14 = 56, and the message type
    // after another 35 + 4 + 14, at 109.
    EXPECT_EQ(r.righe.at(0).mid(56, 35).trimmed(), QStringLiteral("SENDER1"));
    EXPECT_EQ(r.righe.at(0).mid(109, 6), QStringLiteral("NOTACC"));
    EXPECT_EQ(det,
              (QStringList{QStringLiteral("ART1|L02|KGM"),
                           QStringLiteral("ART1|L07|KGM"),
                           QStringLiteral("ART2|L08|LTR"),
                           QStringLiteral("ART3|L02|")}));
    // The number has no leading blank here, unlike the transport document's, because the prefix
    // "RIF.NS.FT. " includes the blank.
    const QString rfnFattura = record(
        {{QStringLiteral("RFNIV"), 6}, {QStringLiteral("123"), 35}, {QStringLiteral("20200305"), 8}});
    EXPECT_EQ(rfn,
              (QStringList{rfnFattura,
                           rfnFattura,
                           rfnFattura,
                           record({{QStringLiteral("RFNZZ"), 6}, {QStringLiteral("SZ 77/X"), 35}, {QString(), 8}})}));
    // Index 3 is the first record after BGM, NAS and NAI. The amount of 122 can only come from the
    // due date block, as the totals are empty. With a single instalment no percentage is written.
    EXPECT_EQ(r.righe.at(3),
              record({{QStringLiteral("PAT10E"), 6},
                      {QStringLiteral("20200410"), 8},
                      {QString(), 12},
                      {QStringLiteral("+000000000122000"), 16},
                      {QString(), 10},
                      {QStringLiteral("Bonifico"), 35},
                      {QString(), 105},
                      {QStringLiteral("35"), 3},
                      {QStringLiteral("30"), 3}}));

    // The day is padded to two digits to keep every block at 24 characters; "1/04/20" would shift
    // all the blocks after it.
    QString undici;
    for (int i = 1; i <= 11; ++i)
        undici += QStringLiteral("BO %1/04/20        10,00").arg(i, 2, 10, QLatin1Char('0'));
    d.testata.scadenze = undici;
    const Records molte = Componi(db, QStringLiteral("NOTA CREDITO"), d, t, o);
    // Too many instalments do not make the composition fail: the first ten are written and the
    // flag tells the caller that some were left out. Payment 004 declares one instalment, so the
    // number of PAT records follows the blocks in the text and not the payment table.
    EXPECT_TRUE(molte.troppeRate);
    EXPECT_EQ(molte.righe.filter(QRegularExpression(QStringLiteral("^PAT"))).size(), 10);
}

// One case for EstraiRiferimento: the row's text, the prefix looked for, and the number and date
// expected. An empty number stands for no reference found and an invalid QDate for no usable date.
struct CasoRiferimento
{
    const char *testo;
    const char *prefisso;
    const char *numero;
    QDate data;
};

TEST(EuritmoRiferimenti, NumeroEDataDelleRigheDescrittive)
{
    // Supplies the century for two-digit years, so "05/03/20" is read as 2020.
    const QDate documento(2020, 3, 10);
    // The cases fix these rules: the prefix matches in any letter case; what follows it is kept as
    // it stands, so a prefix without a final blank gives " 45/B"; "DEL" may be left out before the
    // date; and an absent or impossible date, such as 31 February, still leaves the number
    // readable.
    const CasoRiferimento casi[] = {
        {"RIF.NS.FT. 123 DEL 05/03/2020", "RIF.NS.FT. ", "123", QDate(2020, 3, 5)},
        {"rif.ns.ft. 123 del 05/03/20", "RIF.NS.FT. ", "123", QDate(2020, 3, 5)},
        {"DA D.D.T. N. 45/B DEL 10/01/2020", "DA D.D.T. N.", " 45/B", QDate(2020, 1, 10)},
        {"RIF.VS.SOL 9 01/02/2020", "RIF.VS.SOL ", "9", QDate(2020, 2, 1)},
        {"RIF.VS.PAR 77", "RIF.VS.PAR ", "77", QDate()},
        {"RIF.VS.DDT 12 DEL 31/02/2020", "RIF.VS.DDT ", "12", QDate()},
        {"Nessun riferimento", "RIF.NS.FT. ", "", QDate()},
    };
    for (const CasoRiferimento &c : casi) {
        // Two invalid dates compare equal in Qt, so the cases with QDate() need no branch of their
        // own.
        const auto [numero, data] = EstraiRiferimento(QString::fromLatin1(c.testo),
                                                      QString::fromLatin1(c.prefisso),
                                                      documento);
        EXPECT_EQ(numero, QString::fromLatin1(c.numero)) << c.testo;
        EXPECT_EQ(data, c.data) << c.testo;
    }
    // The two-digit year takes the century of the document date.
    EXPECT_EQ(EstraiRiferimento(QStringLiteral("RIF.NS.FT. 1 DEL 05/03/98"),
                                QStringLiteral("RIF.NS.FT. "),
                                QDate(1999, 1, 4))
                  .second,
              QDate(1998, 3, 5));
}

TEST(EuritmoNumeri, FormeDelleCifre)
{
    // The arguments are value, whole digits, decimals and whether to write a sign. The decimal
    // point is implied: 123.45 becomes 123450 thousandths, padded to 12 + 3 = 15 digits, with the
    // sign in front for 16 characters.
    EXPECT_EQ(NumeroEdi(123.45, 12, 3, true), QStringLiteral("+000000000123450"));
    // Rounding goes away from zero: 2000.5 thousandths become 2001, with the minus kept.
    EXPECT_EQ(NumeroEdi(-2.0005, 12, 3, true), QStringLiteral("-000000000002001"));
    // Zero gives an empty text and not a row of zeros. This is why the record of a row without
    // quantity and price shows blanks in those fields.
    EXPECT_EQ(NumeroEdi(0, 12, 3, true), QString());
    EXPECT_EQ(NumeroEdi(22, 3, 4, false), QStringLiteral("0220000"));
    EXPECT_EQ(NumeroEdi(100.0 / 3, 3, 4, false), QStringLiteral("0333333"));
    // With no decimals and no sign this is the form of the row counter, as in DET000001.
    EXPECT_EQ(NumeroEdi(1, 6, 0, false), QStringLiteral("000001"));
    EXPECT_TRUE(TipoSupportato(QStringLiteral("FATTURA ACCOMPAGNATORIA")));
    EXPECT_FALSE(TipoSupportato(QStringLiteral("DDT")));
}

// The references go into the document through its row verbs: markers on product rows (a 40
// character description cut to 26), the reference row on top; a second run does not double
// the marker; the document saved and read again keeps them.
TEST_P(EuritmoTest, RiferimentiNelleRigheDelDocumento)
{
    auto d = documento(QStringLiteral("NOTA CREDITO"));
    // The causale and the customer are set before any row is inserted, and a refusal ends the test
    // here, since the later checks would say nothing about the references.
    ASSERT_EQ(d->applicaCausale(QStringLiteral("002")).stato, EsitoCausale::Accettata);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    d->testata().data = QDate(2020, 3, 10);
    RigaDocumento lunga = riga(QStringLiteral("ART1"), 1, 10);
    // The marker takes four characters, so the 26 that remain of the text make 30 with it. The
    // expected text therefore stops at "zincat" followed by (DQ).
    lunga.descrizione = QStringLiteral("Vite autofilettante zincata testa piana!");
    ASSERT_EQ(lunga.descrizione.size(), 40);
    RigaDocumento doppia = riga(QStringLiteral("ART2"), 1, 10);
    // When a row has a second description the marker goes there and the first is left alone, so
    // this row is expected as "seconda riga(DQ)".
    doppia.descrizione2 = QStringLiteral("seconda riga");
    ASSERT_TRUE(d->inserisciRiga(lunga));
    ASSERT_TRUE(d->inserisciRiga(doppia));
    // A descriptive row that already carries a marker: it is expected to lose it and to receive no
    // new one, leaving just "Nota".
    ASSERT_TRUE(d->inserisciRiga(descrittiva(QStringLiteral("Nota (DP)"))));

    Riferimenti r;
    r.causale = CausaleReso::DifferenzaQuantita;
    r.tipo = TipoDocumentoRiferito::FatturaFornitore;
    r.numero = QStringLiteral("123");
    r.data = QDate(2020, 3, 5);
    ASSERT_TRUE(AggiungiRiferimenti(*d, r));
    // Without a referred document type the second run only marks the rows, even though number and
    // date are still filled in. The single reference row expected at the end is therefore the one
    // from the first run.
    r.tipo = TipoDocumentoRiferito::Nessuno;
    ASSERT_TRUE(AggiungiRiferimenti(*d, r));
    // Loading number 0 reports a new document, and the rows put in so far must survive it, because
    // they are the ones saved next and compared after reading.
    ASSERT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'/').toStdString();
    // Taken after saving, so that it is the number under which the document was stored and can be
    // loaded again.
    const qint64 numero = d->testata().numero;

    // A second object is used so that the rows compared below come from the database and not from
    // the memory of the first one.
    auto letto = documento(QStringLiteral("NOTA CREDITO"));
    ASSERT_EQ(letto->carica(numero, d->testata().serie), DocumentoVendita::EsitoCaricamento::Caricato);
    QStringList righe;
    // Trimming drops the blank that "Nota (DP)" leaves behind once its marker is gone, so only the
    // texts themselves are compared.
    for (const RigaDocumento &x : letto->righe())
        righe << x.articolo + u'|' + x.descrizione.trimmed() + u'|' + x.descrizione2.trimmed();
    EXPECT_EQ(righe,
              (QStringList{QStringLiteral("-D|RIF.NS.FT. 123 DEL 05/03/20|"),
                           QStringLiteral("ART1|Vite autofilettante zincat(DQ)|"),
                           QStringLiteral("ART2|Articolo ART2|seconda riga(DQ)"),
                           QStringLiteral("-D|Nota|")}));
}

// Marking every row reads the totals' context once a run: as many statements for twelve rows as
// for two, and the totals stay those of the rows.
TEST_P(EuritmoTest, RiferimentiSenzaLettureARiga)
{
    // Builds a document with the given number of rows and returns how many statements one marking
    // run executes. EXPECT is used throughout because a fatal ASSERT returns without a value,
    // which a lambda returning a count cannot do.
    const auto istruzioni = [this](int righe) {
        auto d = documento(QStringLiteral("NOTA CREDITO"));
        EXPECT_EQ(d->applicaCausale(QStringLiteral("002")).stato, EsitoCausale::Accettata);
        EXPECT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        for (int i = 0; i < righe; ++i)
            EXPECT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 1, 10)));
        // Read before the hook is installed, so that the statements needed for this first total
        // are not counted.
        const Valuta totale = d->totali().totaleDocumento;
        Riferimenti r;
        // The document type is left at its default, which adds no reference row; the row count
        // checked below depends on that.
        r.causale = CausaleReso::Reso;
        int contate = 0;
        // The hook is called for each statement and its answer says whether that statement should
        // fail. Returning false lets them all through, so it acts as a plain counter.
        ImpostaGuastoDiProva([&contate](const QString &) {
            ++contate;
            return false;
        });
        EXPECT_TRUE(AggiungiRiferimenti(*d, r));
        // Removed straight after the run, because the checks that follow may execute statements of
        // their own and because the hook refers to a local variable that ends with this call.
        ImpostaGuastoDiProva({});
        EXPECT_EQ(d->righe().size(), righe);
        for (const RigaDocumento &x : d->righe())
            EXPECT_TRUE(x.descrizione.endsWith(QLatin1String("(RE)"))) << x.descrizione.toStdString();
        EXPECT_TRUE(d->totali().totaleDocumento == totale);
        return contate;
    };
    // The two counts are compared with each other and not with a fixed number, so the test still
    // holds if a run comes to need one more statement, and fails as soon as the cost grows with
    // the rows. Each call builds its own document, so it does not matter which is evaluated first.
    EXPECT_EQ(istruzioni(12), istruzioni(2));
}

// The TEST_P bodies above run only for the parameters an instantiation supplies. The plain TEST
// cases use no fixture and do not depend on this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(EuritmoTest);

} // namespace
