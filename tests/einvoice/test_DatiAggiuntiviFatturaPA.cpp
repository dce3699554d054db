/*
 * Saves an invoice through the shared fixture, generates its file with GeneraFatturaPA and
 * compares the texts of chosen XML elements with expected lists. One test runs a table of cases on
 * the same database, so before each case it clears or rewrites what an earlier one may have left.
 * Settings and master data go in first, then the document is saved, and the file is generated
 * last. Two tests expect a refusal that writes nothing and leaves the progressive number at 0. The
 * last one counts the SQL statements for two invoice sizes.
 */
#include "einvoice/ProvaFatturaPA.h"

#include <QDir>

// What the e-invoice parameters and the customer's data add to the file: line references of the
// DDT, the enriched file, delivery points, lots, receipts, the declaration of intent, the third
// intermediary and the issuing subject, the causals and the item codes and descriptions. Every file passes the schema and reconciles to the cent.

namespace {

// The using declarations make these members public. The case functions receive the fixture as a
// reference to this class, while the test body belongs to a class derived from it, and protected
// members cannot be reached through a base reference.
class DatiAggiuntiviFatturaPA : public ProvaFatturaPA
{
public:
    using DbTest::cartella;
    using DbTest::db;
    using ProvaDocumenti::esegui;

    // The key is the part after the common prefix. The table test deletes its settings by that
    // same prefix, so a setting written in another way would leak into the next case.
    void imposta(const char *chiave, const QString &valore)
    {
        ASSERT_TRUE(ScriviRiferimento(db,
                                      QStringLiteral("Export documento vendita FEPA - ") + QString::fromUtf8(chiave),
                                      valore));
    }

    // A row of text alone: no quantity, price, VAT code or unit of measure. The tests use it for
    // remarks and for the references to DDT and receipts, which are recognised from the wording of
    // the description.
    static RigaDocumento descrittiva(const QString &testo)
    {
        RigaDocumento d = riga(QStringLiteral("-D"), 0, 0, QString());
        d.descrizione = testo;
        d.unitaMisura.clear();
        return d;
    }

    // Turns the company into a San Marino one. The change stays in the database, so a test with
    // further cases has to set the master data again.
    void sanMarino()
    {
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice Nazione\" = '004', "
                              "\"Partita Iva\" = 'SM12345', \"Cap\" = '47890', \"Provincia\" = ''"));
    }

    // The customer's declaration of intent on the exempt code 041 (nature N3.5, article 8).
    void intento(const QString &numero)
    {
        // The table test calls this twice on one database; without the delete the second insertion
        // of 041 would meet the first.
        esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '041'"));
        iva(QStringLiteral("041"), 0);
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Natura operazione fattura PA\" = 14, \"Flag Articolo 8\" = "
                              "1, \"Descrizione Iva Estesa\" = 'Non imponibile art. 8' WHERE \"Codice IVA\" = '041'"));
        // The number is the part that varies between callers. The date and the protocol are fixed,
        // and come back in the file as 2021-03-15 and, for the older form of declaration, 17.00.
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice IVA\" = '041', \"Numero Esenzione\" = ?, "
                              "\"Data Esenzione\" = ?, \"Protocollo Esenzione\" = '17'"),
               {numero, QDate(2021, 3, 15)});
    }
};

// One row of the table test. prepara works on the fixture and the document rows before saving;
// testata adjusts the header during saving and may be left empty.
struct CasoAggiuntivo
{
    const char *nome;
    std::function<void(DatiAggiuntiviFatturaPA &, QList<RigaDocumento> &)> prepara;
    std::function<void(TestataDocumento &)> testata;
    // Pairs an element name with all its texts, in the order they stand in the file. An element
    // that is not listed is not checked.
    QList<std::pair<const char *, QStringList>> attesi;
};

TEST_P(DatiAggiuntiviFatturaPA, OgniFileValidoConIDatiAggiuntivi)
{
    if (!conSchema())
        GTEST_SKIP() << "schemi FatturaPA non presenti";
    using R = QList<RigaDocumento>;
    using F = DatiAggiuntiviFatturaPA;
    const QList<CasoAggiuntivo> casi = {
        {"linee dei DDT",
         [](F &f, R &r) {
             // With the setting on, the reference to a DDT is tied to the numbers of the lines
             // that follow it.
             f.imposta("Riporta linee DDT", QStringLiteral("1"));
             r = {riga(QStringLiteral("ART1"), 3, 12.35),
                  descrittiva(QStringLiteral("Da D.d.T. n. 45/A del 28/02/2026")),
                  riga(QStringLiteral("ART2"), 2, 5),
                  descrittiva(QString()),
                  riga(QStringLiteral("ART3"), 1, 7)};
         },
         {},
         // The empty descriptive row takes no number: the goods after the reference are 3 and 4.
         {{"NumeroDDT", {QStringLiteral(" 45/A")}},
          {"RiferimentoNumeroLinea", {QStringLiteral("3"), QStringLiteral("4")}},
          {"NumeroLinea", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}}}},
        {"San Marino con le linee dei DDT",
         [](F &f, R &r) {
             // San Marino invoices with DDT references are refused without this setting, so it is
             // needed for the file to be written at all.
             f.imposta("Riporta linee DDT", QStringLiteral("1"));
             f.sanMarino();
             r.insert(1, descrittiva(QStringLiteral("Da D.d.T. n. 45/A del 28/02/2026")));
         },
         [](TestataDocumento &t) { t.speseTrasporto = Valuta::daDouble(10); },
         // The goods after the reference, then the expense lines of the two rates.
         {{"RiferimentoNumeroLinea", {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
          {"TipoCessionePrestazione", {QStringLiteral("AC"), QStringLiteral("AC")}}}},
        {"arricchimento",
         [](F &f, R &r) {
             // The lists expected for this case cannot be paired by index: there are eight
             // TipoDato but seven RiferimentoTesto and one RiferimentoNumero, since not every
             // entry carries a text.
             f.imposta("Arricchimento", QStringLiteral("1"));
             // The customer's discount of 10 per cent is written as amounts on this account, which
             // is why 6100001 is expected twice, with goods under two VAT codes.
             f.imposta("Contropartita abbuoni", QStringLiteral("6100001"));
             // No line of this document uses the stamp duty account, so 5810009 is in none of the
             // expected lists.
             f.imposta("Contropartita ricavi bolli", QStringLiteral("5810009"));
             // Just the first goods row gets an account, so 5810002 is expected once.
             r[0].contropartita = QStringLiteral("5810002");
             // The descriptive row is marked as such in the file and has no unit, which leaves two
             // UnitaMisura for three rows.
             r.insert(1, descrittiva(QStringLiteral("Consegna al piano")));
         },
         [](TestataDocumento &t) { t.scontoCliente = 10; },
         {{"UnitaMisura", {QStringLiteral("pezzi"), QStringLiteral("pezzi")}},
          {"TipoDato",
           {QStringLiteral("AswConCont"),
            QStringLiteral("AswTRiga"),
            QStringLiteral("AswConCont"),
            QStringLiteral("AswConCont"),
            QStringLiteral("AswConCont"),
            QStringLiteral("AswTRiga"),
            QStringLiteral("AswTratSco"),
            QStringLiteral("AswTipoPag")}},
          {"RiferimentoTesto",
           {QStringLiteral("5810002"),
            QStringLiteral("Descrittivo #DE#"),
            QStringLiteral("6100001"),
            QStringLiteral("6100001"),
            QStringLiteral("Informazioni documento #ID#"),
            QStringLiteral("Percentuali come righe sconto #PRS#"),
            QStringLiteral("Rimessa Diretta #TP02#")}},
          {"RiferimentoNumero", {QStringLiteral("1.00")}}}},
        {"punti di consegna",
         [](F &f, R &r) {
             // The three settings are on together, so one delivery point is written in several
             // forms and their order in the file is checked as well.
             f.imposta("FILCONAD punto consegna", QStringLiteral("1"));
             f.imposta("AUTOGRILL punto consegna", QStringLiteral("1"));
             f.imposta("COOP ADRIATICA punto consegna", QStringLiteral("1"));
             // The reference text has 45/A in one piece while the table keeps number and series
             // apart. The text must be split to find this DDT, and through it the destination D01.
             ASSERT_TRUE(inserisciRiga(f.db,
                                       QStringLiteral("Documenti di trasporto"),
                                       {{QStringLiteral("Numero"), 45},
                                        {QStringLiteral("Serie"), QStringLiteral("A")},
                                        {QStringLiteral("Codice dest"), QStringLiteral("D01")}}));
             // The destination is looked up by kind, customer and code together. Its fields are
             // joined for the file: street, postcode, town and province become "Via Po 3 - 10100
             // Torino (TO)".
             ASSERT_TRUE(inserisciRiga(f.db,
                                       QStringLiteral("Destinazioni"),
                                       {{QStringLiteral("Tipo clifor"), QStringLiteral("C")},
                                        {QStringLiteral("Codice Anagrafico"), QStringLiteral("000012")},
                                        {QStringLiteral("Codice destinazione"), QStringLiteral("D01")},
                                        {QStringLiteral("Descrizione destinazione"), QStringLiteral("Magazzino Nord")},
                                        {QStringLiteral("Indirizzo"), QStringLiteral("Via Po 3")},
                                        {QStringLiteral("Località"), QStringLiteral("Torino")},
                                        {QStringLiteral("Cap"), QStringLiteral("10100")},
                                        {QStringLiteral("Provincia"), QStringLiteral("TO")},
                                        {QStringLiteral("Codice EDI"), QStringLiteral("EDI123")}}));
             // Placed between the two goods rows so that the case has goods both before and after
             // the reference.
             r.insert(1, descrittiva(QStringLiteral("Da D.d.T. n. 45/A del 28/02/2026")));
         },
         {},
         // The goods before the reference have no delivery point; the reference row names it.
         {{"TipoDato",
           {QStringLiteral("PV"),
            QStringLiteral("PCONSEGNA"),
            QStringLiteral("PV"),
            QStringLiteral("DEST.MERCI"),
            QStringLiteral("INDIRIZZO"),
            QStringLiteral("DP")}},
          {"RiferimentoTesto",
           {QStringLiteral("EDI123"),
            QStringLiteral("EDI123 Magazzino Nord"),
            QStringLiteral("EDI123"),
            QStringLiteral("Magazzino Nord"),
            QStringLiteral("Via Po 3 - 10100 Torino (TO)"),
            QStringLiteral("EDI123")}}}},
        {"lotti e scontrini",
         [](F &f, R &r) {
             f.imposta("Riporta dati lotto", QStringLiteral("1"));
             // The expiry date is not on the document row; it is taken from this record, found by
             // item and lot.
             ASSERT_TRUE(inserisciRiga(f.db,
                                       QStringLiteral("Anagrafica Lotti"),
                                       {{QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                                        {QStringLiteral("Lotto"), QStringLiteral("L01")},
                                        {QStringLiteral("Data Scadenza"), QDate(2027, 1, 31)}}));
             // The lot is written with the quantity of its row, so the 3 pieces of ART1 give 3.00.
             r[0].lotto = QStringLiteral("L01");
             // The receipt's data are read out of the text: number 15 becomes 15.00, the date
             // becomes 2026-02-03 and the id ABC is expected in lower case.
             r << descrittiva(QStringLiteral("Scontrino n. 15 id: ABC del 03/02/2026"));
         },
         {},
         {{"TipoDato", {QStringLiteral("AswLottSca"), QStringLiteral("SCONTRINO")}},
          {"RiferimentoTesto", {QStringLiteral("L01"), QStringLiteral("abc")}},
          {"RiferimentoNumero", {QStringLiteral("3.00"), QStringLiteral("15.00")}},
          {"RiferimentoData", {QStringLiteral("2027-01-31"), QStringLiteral("2026-02-03")}}}},
        {"dichiarazione d'intento fino al 2021",
         [](F &f, R &r) {
             // In the form used up to 2021 the number is completed with the year of the
             // declaration: 12 dated 15 March 2021 gives 12/2021.
             f.intento(QStringLiteral("12"));
             // One row alone moves to the exempt code, yet N3.5 is expected twice: once on the
             // line and once in the VAT summary.
             r[1].codiceIva = QStringLiteral("041");
         },
         [](TestataDocumento &t) { t.data = QDate(2021, 6, 1); },
         {{"Natura", {QStringLiteral("N3.5"), QStringLiteral("N3.5")}},
          {"TipoDato", {QStringLiteral("AswDichInt")}},
          {"RiferimentoTesto", {QStringLiteral("12/2021")}},
          {"RiferimentoNumero", {QStringLiteral("17.00")}},
          {"RiferimentoData", {QStringLiteral("2021-03-15")}}}},
        // The agency's 24 characters fit the customer's column.
        {"dichiarazione d'intento dal 2022",
         [](F &f, R &r) {
             // This case leaves the header as it is, so it relies on the default document date
             // being in 2022 or later. The number is then written as it stands, without a year,
             // and the type is INTENTO instead of AswDichInt.
             f.intento(QStringLiteral("21031512345678901-000001"));
             r[1].codiceIva = QStringLiteral("041");
         },
         {},
         {{"TipoDato", {QStringLiteral("INTENTO")}},
          {"RiferimentoTesto", {QStringLiteral("21031512345678901-000001")}},
          {"RiferimentoData", {QStringLiteral("2021-03-15")}}}},
        {"terzo intermediario e soggetto emittente",
         [](F &f, R &) {
             // The intermediary is given as a code of the master data; its name, Ditta 000034, is
             // expected after those of seller and buyer.
             f.imposta("Codice Terzo Intermediario", QStringLiteral("000034"));
             // Value 2 of this setting comes out as TZ in the file.
             f.imposta("Indicatore Soggetto Emittente", QStringLiteral("2"));
         },
         {},
         {{"Denominazione",
           {QStringLiteral("Ditta Dimostrativa Srl"), QStringLiteral("Ditta 000012"), QStringLiteral("Ditta 000034")}},
          {"SoggettoEmittente", {QStringLiteral("TZ")}}}},
        {"autofattura senza terzo intermediario",
         [](F &f, R &) {
             // The intermediary stays configured on purpose: the self-invoice must leave it out,
             // so two names are expected and not three. They are also swapped, with Ditta 000012
             // as seller and the company as buyer, and the issuer is CC.
             f.imposta("Codice Terzo Intermediario", QStringLiteral("000034"));
             f.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"IndTipoSoggettoFE\" = 2, "
                                     "\"CodiceUnivocoFE\" = 'AZI0001'"));
         },
         [](TestataDocumento &t) { t.tipoFattura = 9; }, // TD17: the buyer issues it
         {{"Denominazione", {QStringLiteral("Ditta 000012"), QStringLiteral("Ditta Dimostrativa Srl")}},
          {"SoggettoEmittente", {QStringLiteral("CC")}}}},
        // The header's causal first, then each text the parameters add, in their fixed order; the
        // VAT notes in the order of the document's VAT table.
        {"causali dai parametri",
         [](F &f, R &) {
             f.imposta("Riporta testo libero", QStringLiteral("1"));
             // The outer blanks are there to be trimmed: the file is expected to hold "Ufficio
             // acquisti".
             f.imposta("FILCONAD tipologia fattura", QStringLiteral(" Ufficio acquisti "));
             f.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Testo libero fatture\" = ?"),
                      {QStringLiteral("Contributo CONAI assolto ove dovuto")});
             // Both codes are used by the default rows, so the two notes end up in one causal,
             // joined by " - ".
             f.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Nota su documenti\" = ? WHERE \"Codice IVA\" = ?"),
                      {QStringLiteral("Nota ventidue"), QStringLiteral("022")});
             f.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Nota su documenti\" = ? WHERE \"Codice IVA\" = ?"),
                      {QStringLiteral("Nota dieci"), QStringLiteral("010")});
         },
         [](TestataDocumento &t) { t.paCausale = QStringLiteral("Fornitura di marzo"); },
         {{"Causale",
           {QStringLiteral("Fornitura di marzo"),
            QStringLiteral("Contributo CONAI assolto ove dovuto"),
            QStringLiteral("Ufficio acquisti"),
            QStringLiteral("Nota ventidue - Nota dieci")}}}},
        // Each code the item has (its own pair, its free fields) after the generic ones; a pair
        // with one side blank writes nothing; the extended description ends the line's text.
        {"codici e descrizione estesa degli articoli",
         [](F &f, R &) {
             // The three settings are independent: the first adds the SA code beside the generic
             // one, the second reads the pair in Libero9 and Libero10, the third appends the
             // extended description.
             f.imposta("Riporta TipoCodice SA", QStringLiteral("1"));
             f.imposta("Articoli da campi liberi", QStringLiteral("1"));
             f.imposta("Stampa descrizione aggiuntiva", QStringLiteral("1"));
             // ART1 has everything filled in. The blanks around EAN and X-1 are trimmed, and the
             // line break in the description becomes a single blank, giving "Articolo ART1 -
             // Confezione da 6".
             f.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"codiceTipo1\" = ?, \"codiceValore1\" = ?, "
                                     "\"Libero9\" = ?, \"Libero10\" = ?, \"Descrizione estesa\" = ? "
                                     "WHERE \"Codice Articolo\" = ?"),
                      {QStringLiteral(" EAN "),
                       QStringLiteral("8001234567890"),
                       QStringLiteral("FORN"),
                       QStringLiteral(" X-1 "),
                       QStringLiteral("Confezione\r\nda 6"),
                       QStringLiteral("ART1")});
             // ART2 has one pair without a value and one whose type is just a blank, so its two
             // generic codes are all that remains.
             f.esegui(
                 QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"codiceTipo1\" = 'EAN', \"codiceValore1\" = '', "
                                "\"Libero9\" = ' ', \"Libero10\" = 'Y-2' WHERE \"Codice Articolo\" = 'ART2'"));
         },
         {},
         {{"CodiceTipo",
           {QStringLiteral("AswArtFor"),
            QStringLiteral("SA"),
            QStringLiteral("EAN"),
            QStringLiteral("FORN"),
            QStringLiteral("AswArtFor"),
            QStringLiteral("SA")}},
          {"CodiceValore",
           {QStringLiteral("ART1"),
            QStringLiteral("ART1"),
            QStringLiteral("8001234567890"),
            QStringLiteral("X-1"),
            QStringLiteral("ART2"),
            QStringLiteral("ART2")}},
          {"Descrizione", {QStringLiteral("Articolo ART1 - Confezione da 6"), QStringLiteral("Articolo ART2")}}}},
    };
    // The order of the steps matters: clean up, restore the master data, apply the case, save,
    // generate, compare.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        for (const char *t : {"Fatture", "Documenti di trasporto", "Destinazioni", "Anagrafica Lotti"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("DELETE FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" LIKE ?"),
               {QStringLiteral("Export documento vendita FEPA - %")});
        esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Nota su documenti\" = NULL"));
        // The fields set by the item code case are emptied by hand, together with the VAT notes
        // above.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"codiceTipo1\" = NULL, \"codiceValore1\" = NULL, "
                              "\"Libero9\" = NULL, \"Libero10\" = NULL, \"Descrizione estesa\" = NULL"));
        // Called after the clean-up and before prepara, because cases change company, customer and
        // VAT code data and their changes must come last.
        anagrafiche();
        // The default rows are 3 x 12.35 = 37.05 and 7 x 3.3 = 23.10 under two different VAT
        // codes, which makes expenses and discounts split over two rates.
        R righe{riga(QStringLiteral("ART1"), 3, 12.35), riga(QStringLiteral("ART2"), 7, 3.3, QStringLiteral("010"))};
        // The rows go by reference: a case may edit them, insert among them or replace them all.
        c.prepara(*this, righe);
        // A failed ASSERT inside prepara or imposta leaves just that function, so the test has to
        // stop here itself or it would go on with half prepared data.
        if (HasFatalFailure())
            return;
        // The wrapper is needed because calling an empty std::function throws, and several cases
        // leave testata empty.
        auto d = salvato(QStringLiteral("FATTURA"), righe, [&c](TestataDocumento &t) {
            if (c.testata)
                c.testata(t);
        });
        const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
        ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(e.errori, 0) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
        QFile f(e.nomeFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        xmllint(e.nomeFile);
        // The amounts in the file are compared with the total the document itself computed, so
        // lines added by a setting must not change what is due.
        riconcilia(xml, d->totali().totaleDocumento);
        // Whole lists are compared, so a missing, extra or misplaced occurrence fails the case,
        // not just a wrong text.
        for (const auto &[elemento, testi] : c.attesi)
            EXPECT_EQ(valori(xml, QString::fromLatin1(elemento)), testi) << elemento;
    }
}

// From 2022 the declaration's number is the agency's 24 characters with the date of its receipt:
// a shorter one, or one without the date, writes no file and says why.
TEST_P(DatiAggiuntiviFatturaPA, DichiarazioneIntentoDal2022ControllataNonScritta)
{
    // Two faults are set up at once, a number of 2 characters instead of 24 and no date. Both
    // messages are expected from one attempt, so the check must not stop at the first.
    intento(QStringLiteral("12"));
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Data Esenzione\" = NULL"));
    // One row under 041 is enough to bring the declaration into play; the other row is ordinary.
    auto d = salvato(QStringLiteral("FATTURA"),
                     {riga(QStringLiteral("ART1"), 3, 12.35),
                      riga(QStringLiteral("ART2"), 1, 5, QStringLiteral("041"))});
    const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
    EXPECT_FALSE(e.scritto);
    EXPECT_TRUE(QDir(CartellaUscitaSDI(db)).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
    const QString testo = e.segnalazioni.join(QLatin1Char('\n'));
    EXPECT_TRUE(testo.contains(QLatin1String("deve avere una lunghezza di 24 caratteri"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QLatin1String("Per la dichiarazione d'intento n. 12 deve essere indicata "
                                             "obbligatoriamente la data")))
        << testo.toStdString();
    // A refused file must not use up a progressive number.
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
}

// A San Marino invoice naming DDT in its rows needs their line numbers: without the setting
// nothing is written, and the reason names the setting.
TEST_P(DatiAggiuntiviFatturaPA, DdtDiSanMarinoSenzaLineeNonScritto)
{
    sanMarino();
    // The reference in the middle row is what makes the line numbers necessary; the setting is
    // deliberately not written in this test.
    auto d = salvato(QStringLiteral("FATTURA"),
                     {riga(QStringLiteral("ART1"), 3, 12.35),
                      descrittiva(QStringLiteral("Da D.d.T. n. 45/A del 28/02/2026")),
                      riga(QStringLiteral("ART2"), 1, 5)});
    const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
    EXPECT_FALSE(e.scritto);
    // The message quotes the parameter's label, which differs from the key "Riporta linee DDT"
    // used to store it.
    EXPECT_TRUE(e.segnalazioni.join(QLatin1Char('\n'))
                    .contains(QLatin1String("occorre attivare il parametro 'Riporta il numero di linea dei DDT'")))
        << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
}

// A saved invoice's file asks the database the same statements for 40 lines of as many items as
// for 4, with every per-item option on: the items' codes, free fields and extended descriptions
// come in one set statement, each unit and VAT code once.
TEST_P(DatiAggiuntiviFatturaPA, IstruzioniCheNonCresconoConLeRighe)
{
    imposta("Arricchimento", QStringLiteral("1"));
    imposta("Articoli da campi liberi", QStringLiteral("1"));
    imposta("Stampa descrizione aggiuntiva", QStringLiteral("1"));
    imposta("Riporta dati lotto", QStringLiteral("1"));
    // The code is padded to two digits, so item 7 is FE07 and all 40 codes have the same length.
    const auto codice = [](int i) { return QStringLiteral("FE%1").arg(i, 2, 10, QLatin1Char('0')); };
    // All 40 items exist before either measurement, so the two runs differ in the number of
    // document rows and not in the size of the tables.
    for (int i = 0; i < 40; ++i) {
        articolo(codice(i), QStringLiteral("022"));
        // The lot code is the same for all items and the expiry moves by one day each, so a lookup
        // by lot alone would give wrong dates. Item 5 expires on 2027-01-06.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Lotti"),
                                  {{QStringLiteral("Codice Articolo"), codice(i)},
                                   {QStringLiteral("Lotto"), QStringLiteral("L1")},
                                   {QStringLiteral("Data Scadenza"), QDate(2027, 1, 1).addDays(i)}}));
        // Every text contains the item's own index, so data attached to the wrong line would be
        // noticed.
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"codiceTipo1\" = 'EAN', \"codiceValore1\" = ?, "
                              "\"Libero9\" = 'FORN', \"Libero10\" = ?, \"Descrizione estesa\" = ? WHERE \"Codice "
                              "Articolo\" = ?"),
               {QStringLiteral("80012345%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("X%1").arg(i),
                QStringLiteral("Estesa %1").arg(i),
                codice(i)});
    }
    QMap<int, quint64> istruzioni;
    for (const int righe : {4, 40}) {
        SCOPED_TRACE(righe);
        // The invoice of the previous round is removed so that both rounds start with an empty
        // invoice table.
        esegui(QStringLiteral("DELETE FROM \"Fatture\""));
        QList<RigaDocumento> r;
        for (int i = 0; i < righe; ++i) {
            r << riga(codice(i), 1 + i % 3, 2.5);
            r.last().lotto = QStringLiteral("L1");
        }
        const auto salvata = salvato(QStringLiteral("FATTURA"), r);
        // The invoice is loaded again into a new object, so what is measured is the file of a
        // stored document and not of the one just built in memory.
        DocumentoVendita d(db, QStringLiteral("FATTURA"), 8);
        d.caricaParametri();
        ASSERT_EQ(d.carica(salvata->testata().numero, QString()), DocumentoVendita::EsitoCaricamento::Caricato);
        // The counter is cumulative, so the difference is taken. It is read after loading, because
        // the statements that load the rows are not part of the measure.
        const quint64 prima = IstruzioniEseguite();
        const EsitoFileXml e = GeneraFatturaPA(db, d, {});
        istruzioni[righe] = IstruzioniEseguite() - prima;
        ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
        QFile f(e.nomeFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // Each line with its item's own codes and extended description; the enriched file ends
        // with its auxiliary line.
        const QStringList valoriCodici = valori(xml, QStringLiteral("CodiceValore"));
        const QStringList descrizioni = valori(xml, QStringLiteral("Descrizione"));
        // That makes 5 descriptions for 4 rows and 41 for 40. The size is asserted first because
        // the loop below reads by index.
        ASSERT_EQ(descrizioni.size(), righe + 1) << descrizioni.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < righe; ++i) {
            // Descriptions are compared by position, while the codes below just have to be present
            // somewhere in the file.
            EXPECT_EQ(descrizioni.at(i), QStringLiteral("Articolo %1 - Estesa %2").arg(codice(i)).arg(i));
            EXPECT_TRUE(valoriCodici.contains(QStringLiteral("80012345%1").arg(i, 2, 10, QLatin1Char('0'))));
            EXPECT_TRUE(valoriCodici.contains(QStringLiteral("X%1").arg(i)));
        }
        // Each line's lot with its own expiry.
        const QStringList date = valori(xml, QStringLiteral("RiferimentoData"));
        for (int i = 0; i < righe; ++i)
            EXPECT_TRUE(date.contains(QDate(2027, 1, 1).addDays(i).toString(Qt::ISODate))) << i;
    }
    // Equality is stricter than a limit: a single extra query per row would add 36 statements to
    // the larger invoice.
    EXPECT_EQ(istruzioni[40], istruzioni[4]);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DatiAggiuntiviFatturaPA);

} // namespace
