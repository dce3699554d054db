/*
 * Drives the electronic invoice generator from saved documents to the XML on disk. The first test
 * walks a table of cases: each one adjusts master data, rows or a header model, then the document
 * is saved, the file is generated, validated against the schema, reconciled with the document
 * total and searched for the expected element texts. The cases share one database and one output
 * folder, so the master data is prepared again before each case and the file number keeps rising
 * from one to the next. The second test starts from two delivery notes and lets the generation
 * build the deferred invoice before it is exported.
 */
#include "einvoice/ProvaFatturaPA.h"

#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "documents/RitenuteDocumento.h"
#include "einvoice/ArchivioSDI.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The table's lambdas receive the fixture as a reference to this class. Protected members of the
// bases cannot be reached through such a reference from inside a test body, so the three names
// used there are made public here.
class GenerazioneFatturaPATest : public ProvaFatturaPA
{
public:
    using DbTest::cartella;
    using DbTest::db;
    using ProvaDocumenti::esegui;
};

// One row of the table. The strings are plain literals converted with fromLatin1 when used, and
// the name does more than label failures: the loop compares it to attach files and to choose the
// expected file prefix, so renaming a case can change what is checked.
struct CasoFattura
{
    const char *nome;
    const char *tipo;
    // Runs before the document exists. The rows are the case's own copy and may be changed or
    // replaced, while the header is only a model: a field set here reaches the document only if
    // the copying callback in the loop below also names it.
    std::function<void(GenerazioneFatturaPATest &, QList<RigaDocumento> &, TestataDocumento &)> prepara;
    // Element and the texts it must hold, in order.
    QList<std::pair<const char *, QStringList>> attesi;
};

TEST_P(GenerazioneFatturaPATest, OgniFileValidoERiconciliatoAlCentesimo)
{
    // Each case ends by validating its file with xmllint, so without the schema the whole table is
    // skipped rather than run in part.
    if (!conSchema())
        GTEST_SKIP() << "schemi FatturaPA non presenti";
    using R = QList<RigaDocumento>;
    using T = TestataDocumento;
    // Returns fresh rows on each call, so one case's changes do not reach the next. The amounts
    // are 3 x 12.35 = 37.05 and 7 x 3.30 = 23.10; the second row has VAT code 010, which gives the
    // file two VAT summaries.
    const auto base = [] {
        return R{riga(QStringLiteral("ART1"), 3, 12.35), riga(QStringLiteral("ART2"), 7, 3.3, QStringLiteral("010"))};
    };
    const QList<CasoFattura> casi = {
        {"privato",
         "FATTURA",
         [](auto &, R &, T &) {},
         {{"FormatoTrasmissione", {QStringLiteral("FPR12")}},
          {"TipoDocumento", {QStringLiteral("TD01")}},
          {"CodiceDestinatario", {QStringLiteral("ABC1234")}},
          {"ImponibileImporto", {QStringLiteral("37.05"), QStringLiteral("23.10")}}}},
        {"nota di credito", "NOTA CREDITO", [](auto &, R &, T &) {}, {{"TipoDocumento", {QStringLiteral("TD04")}}}},
        {"pubblica amministrazione",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &) {
             // Without a WHERE clause this changes the customers already stored, so it depends on
             // anagrafiche() having run before prepara.
             f.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 1, "
                                     "\"Codice Univoco PA\" = 'UF8XYZ'"));
         },
         {{"FormatoTrasmissione", {QStringLiteral("FPA12")}}, {"CodiceDestinatario", {QStringLiteral("UF8XYZ")}}}},
        {"sconti, spese e arrotondamenti",
         "FATTURA",
         [](auto &, R &r, T &t) {
             // The customer and payment discounts, the row discount, the charges and the rounding
             // are set together because each must leave the document total and the file in
             // agreement. The base rows have two VAT codes, and the charges line (15.00 + 2.50)
             // and the adjustment line are both expected twice. Only the charges lines are marked
             // AC, hence two AC values for six descriptions.
             t.scontoCliente = 10;
             t.scontoPagamento = 3;
             t.speseTrasporto = Valuta::daDouble(15);
             t.speseVarie = Valuta::daDouble(2.5);
             t.abbuono = Valuta::daDouble(0.33);
             r[0].sconto1 = 5;
         },
         {{"Descrizione",
           {QStringLiteral("Articolo ART1"),
            QStringLiteral("Articolo ART2"),
            QStringLiteral("Spese ripartite (Spese trasporto=15,00 Spese Varie=2,50)"),
            QStringLiteral("Spese ripartite (Spese trasporto=15,00 Spese Varie=2,50)"),
            QStringLiteral("Sconti / Arrotondamenti / Differenze"),
            QStringLiteral("Sconti / Arrotondamenti / Differenze")}},
          {"TipoCessionePrestazione", {QStringLiteral("AC"), QStringLiteral("AC")}}}},
        {"bollo addebitato e virtuale su esente",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &r, T &t) {
             // The table is emptied first so that the row inserted next is the only source of the
             // threshold and of the stamp amount.
             f.esegui(QStringLiteral("DELETE FROM \"Importi Fissi\""));
             // ASSERT_TRUE inside a lambda returns from the lambda only, so the loop has to look
             // for the fatal failure itself after calling prepara.
             ASSERT_TRUE(
                 inserisciRiga(f.db,
                               QStringLiteral("Importi Fissi"),
                               {{QStringLiteral("Importo minimo fattura"), QVariant::fromValue(Valuta::daDouble(77.47))},
                                {QStringLiteral("Bollo fattura esente"), QVariant::fromValue(Valuta::daDouble(2))}}));
             // The exempt row is worth 1 x 100, above the 77.47 threshold just stored, so the 2.00
             // stamp duty is due.
             r << riga(QStringLiteral("ART3"), 1, 100, QStringLiteral("015"));
             // Charging the duty to the customer adds a line to the invoice, which is why Natura
             // is expected three times and not two.
             t.addebitoBolli = true;
         },
         {{"BolloVirtuale", {QStringLiteral("SI")}},
          {"ImportoBollo", {QStringLiteral("2.00")}},
          // The exempt row, the stamp-duty line and the summary of the out-of-scope code.
          {"Natura", {QStringLiteral("N1"), QStringLiteral("N1"), QStringLiteral("N1")}}}},
        {"ritenuta e cassa previdenza",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &t) {
             // This setting marks the withholding as belonging to a social security fund, which is
             // what the CASSA-PREV data on the lines depends on.
             ASSERT_TRUE(ScriviRiferimento(f.db, ChiaviFatturaPA::CassaPrevidenza, QStringLiteral("1")));
             // No rate is given: the file must show 20.00, which follows from 7.41 / 37.05.
             t.ritenute[0].importo = Valuta::daDouble(7.41);
             t.ritenute[0].imponibile = Valuta::daDouble(37.05);
             t.ritenute[0].tipo = QStringLiteral("RT01");
             t.ritenute[0].causale = QStringLiteral("A");
             // The contribution is 4% of 37.05, that is 1.482, rounded to the 1.48 put in acconto2
             // below. The two figures have to be changed together.
             t.annotazioni = TestoAnnotazioniCassaPrev(Valuta::daDouble(37.05), 4);
             t.acconto2 = Valuta::daDouble(1.48);
         },
         {{"TipoRitenuta", {QStringLiteral("RT01")}},
          {"ImportoRitenuta", {QStringLiteral("7.41")}},
          {"AliquotaRitenuta", {QStringLiteral("20.00")}},
          {"Ritenuta", {QStringLiteral("SI"), QStringLiteral("SI")}},
          {"CodiceTipo", {QStringLiteral("AswArtFor"), QStringLiteral("AswArtFor")}},
          {"TipoDato", {QStringLiteral("CASSA-PREV")}}}},
        {"split payment",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &) {
             f.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Flag Split Payment fattura PA\" = 1 "
                                     "WHERE \"Codice IVA\" = '022'"));
         },
         {{"EsigibilitaIVA", {QStringLiteral("S"), QStringLiteral("I")}}}},
        {"autofattura",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &t) {
             t.tipoFattura = 9; // TD17
             // In a self-invoice the parties change places: the customer's name is expected first,
             // as the supplier, and the company comes second as the recipient, with its own code
             // AZI0001. The empty list for CondizioniPagamento asserts that no payment block is
             // written.
             f.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"IndTipoSoggettoFE\" = 2, "
                                     "\"CodiceUnivocoFE\" = 'AZI0001'"));
         },
         {{"TipoDocumento", {QStringLiteral("TD17")}},
          {"CodiceDestinatario", {QStringLiteral("AZI0001")}},
          {"RegimeFiscale", {QStringLiteral("RF18")}},
          {"Denominazione", {QStringLiteral("Ditta 000012"), QStringLiteral("Ditta Dimostrativa Srl")}},
          {"CondizioniPagamento", {}}}},
        {"cliente estero",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &t) {
             // The recipient code is emptied on purpose, so that XXXXXXX has to come from the
             // customer being foreign. The third IdCodice is the placeholder used when the
             // customer has no VAT number to give.
             f.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Nazione\" = '003', "
                                     "\"IndTipoSoggettoFE\" = 4, \"Codice Univoco PA\" = ''"));
             // A non-empty postcode is what makes the loop copy both address fields. The province
             // EE must not reach the file: the only Provincia expected is the company's MI.
             t.cap = QStringLiteral("00000");
             t.provincia = QStringLiteral("EE");
         },
         {{"IdCodice", {QStringLiteral("01234567890"), QStringLiteral("01234567890"), QStringLiteral("OO99999999999")}},
          {"CodiceDestinatario", {QStringLiteral("XXXXXXX")}},
          {"Provincia", {QStringLiteral("MI")}}}},
        {"fattura accompagnatoria",
         "FATTURA ACCOMPAGNATORIA",
         [](auto &, R &, T &t) {
             // The carrier is given by code only, and its name must be looked up: it is the third
             // Denominazione, after the company and the customer.
             t.codVettore = QStringLiteral("000034");
             t.desMezzo = QStringLiteral("Vettore");
             t.numeroColli = 3;
             t.pesoLordo = 12.5;
             t.dataPartenza = QDate(2026, 3, 2);
             t.oraPartenza = QTime(9, 15);
         },
         {{"NumeroColli", {QStringLiteral("3")}},
          {"PesoLordo", {QStringLiteral("12.50")}},
          {"Denominazione",
           {QStringLiteral("Ditta Dimostrativa Srl"), QStringLiteral("Ditta 000012"), QStringLiteral("Ditta 000034")}}}},
        {"riferimenti ai DDT",
         "FATTURA DIFFERITA",
         [](auto &, R &r, T &t) {
             // The first delivery note is held in the header, the second only in the text of a
             // descriptive row.
             t.numeroDDT = 44;
             t.dataDDT = QDate(2026, 2, 27);
             // A row with no quantity, price or VAT code. Number and date are read from its text,
             // so the expected number keeps the space that follows "n.", giving " 45/A", and
             // 28/02/2026 becomes 2026-02-28. The row still takes a line number, hence 1, 2 and 3.
             RigaDocumento d = riga(QStringLiteral("-D"), 0, 0, QString());
             d.descrizione = QStringLiteral("Da D.d.T. n. 45/A del 28/02/2026");
             r.insert(1, d);
         },
         {{"TipoDocumento", {QStringLiteral("TD24")}},
          {"NumeroDDT", {QStringLiteral("44"), QStringLiteral(" 45/A")}},
          {"DataDDT", {QStringLiteral("2026-02-27"), QStringLiteral("2026-02-28")}},
          {"NumeroLinea", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}}},
        {"allegati",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &) {
             // Three files probe the rules for attachments. The format is what follows the last
             // dot, so Offerta.rev.PDF gives PDF; a file without extension is attached with no
             // format; an empty file is left out. The one-byte content "x" must appear as its
             // base64 form, eA==.
             QFile a(f.cartella() + QStringLiteral("/Offerta.rev.PDF"));
             ASSERT_TRUE(a.open(QIODevice::WriteOnly));
             a.write("%PDF-1.4 prova");
             a.close();
             QFile vuoto(f.cartella() + QStringLiteral("/vuoto.txt"));
             ASSERT_TRUE(vuoto.open(QIODevice::WriteOnly));
             vuoto.close();
             QFile leggimi(f.cartella() + QStringLiteral("/LEGGIMI"));
             ASSERT_TRUE(leggimi.open(QIODevice::WriteOnly));
             leggimi.write("x");
             leggimi.close();
         },
         {{"NomeAttachment", {QStringLiteral("Offerta.rev.PDF"), QStringLiteral("LEGGIMI")}},
          {"FormatoAttachment", {QStringLiteral("PDF")}},
          {"Attachment", {QString::fromLatin1(QByteArray("%PDF-1.4 prova").toBase64()), QStringLiteral("eA==")}}}},
        {"azienda di San Marino",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &, T &) {
             // Only the issuer's identity changes: the first IdCodice, the transmitter's, stays
             // 01234567890 and the second becomes SM12345. The same value also prefixes the file
             // name, which the loop checks separately. The TM data is expected once for each of
             // the two base rows.
             f.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice Nazione\" = '004', "
                                     "\"Partita Iva\" = 'SM12345', \"Cap\" = '47890', \"Provincia\" = ''"));
         },
         {{"IdCodice", {QStringLiteral("01234567890"), QStringLiteral("SM12345"), QStringLiteral("09876543210")}},
          {"TipoDato", {QStringLiteral("TM"), QStringLiteral("TM")}},
          {"RiferimentoNormativo", {QStringLiteral("TM:0"), QStringLiteral("TM:0")}}}},
        // A gift code beside its ordinary code share one summary, whose VAT is the two VATs the
        // document charged (2.20 + 2.20), not 20.04 at 22% rounded once (4.41).
        {"omaggio accanto al codice ordinario",
         "FATTURA",
         [](GenerazioneFatturaPATest &f, R &r, T &) {
             // Any row already holding code 822 is removed first, so the insert below cannot
             // collide with it and the rate is known to be 22.
             f.esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '822'"));
             ASSERT_TRUE(inserisciRiga(f.db,
                                       QStringLiteral("Codici Iva"),
                                       {{QStringLiteral("Codice IVA"), QStringLiteral("822")},
                                        {QStringLiteral("Descrizione Iva"), QStringLiteral("Omaggio 22%")},
                                        {QStringLiteral("Aliquota"), 22}}));
             // The base rows are replaced, leaving two rows of 10.02 at the same rate. Each is
             // charged 2.2044, rounded to 2.20, and the total is 20.04 + 4.40 = 24.44.
             r = R{riga(QStringLiteral("ART1"), 1, 10.02),
                   riga(QStringLiteral("ART2"), 1, 10.02, QStringLiteral("822"))};
         },
         {{"ImponibileImporto", {QStringLiteral("20.04")}},
          {"Imposta", {QStringLiteral("4.40")}},
          {"ImportoTotaleDocumento", {QStringLiteral("24.44")}}}},
    };
    // Counts the files written so far. It is not reset per case because the generator's numbering
    // also runs on: the first case ends in _00001.xml and the San Marino case, the thirteenth, in
    // SM12345_00013.xml.
    int progressivo = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The previous case's invoice is deleted and the master data prepared again before prepara
        // runs, since its UPDATE statements need rows to act on.
        esegui(QStringLiteral("DELETE FROM \"Fatture\""));
        anagrafiche();
        R righe = base();
        T modello;
        std::function<void(T &)> testata;
        c.prepara(*this, righe, modello);
        // Stops the whole table when a preparation failed: going on would check a file built from
        // half-prepared data and hide the real cause.
        if (HasFatalFailure())
            return;
        // The fields are copied one by one because assigning the whole model would also wipe
        // header values this test does not set. The copy is unconditional, so a field the case
        // left alone arrives with the model's default, such as a customer discount of 0.
        auto d = salvato(QString::fromLatin1(c.tipo), righe, [&modello](T &t) {
            t.scontoCliente = modello.scontoCliente;
            t.scontoPagamento = modello.scontoPagamento;
            t.speseTrasporto = modello.speseTrasporto;
            t.speseVarie = modello.speseVarie;
            t.abbuono = modello.abbuono;
            t.addebitoBolli = modello.addebitoBolli;
            t.ritenute = modello.ritenute;
            t.annotazioni = modello.annotazioni;
            t.acconto2 = modello.acconto2;
            t.tipoFattura = modello.tipoFattura;
            t.numeroDDT = modello.numeroDDT;
            t.dataDDT = modello.dataDDT;
            t.codVettore = modello.codVettore;
            t.desMezzo = modello.desMezzo;
            t.numeroColli = modello.numeroColli;
            t.pesoLordo = modello.pesoLordo;
            t.dataPartenza = modello.dataPartenza;
            t.oraPartenza = modello.oraPartenza;
            // The address is the exception to the unconditional copy: an empty postcode in the
            // model means that the document keeps the address it has.
            if (!modello.cap.isEmpty()) {
                t.cap = modello.cap;
                t.provincia = modello.provincia;
            }
        });
        // Attachments are set on the document after it was saved, directly in memory, and the
        // generator is given that same object. The empty file is listed too, to show that it gets
        // dropped.
        if (QString::fromLatin1(c.nome) == QLatin1String("allegati"))
            d->documento().allegati = {cartella() + QStringLiteral("/Offerta.rev.PDF"),
                                       cartella() + QStringLiteral("/vuoto.txt"),
                                       cartella() + QStringLiteral("/LEGGIMI")};
        const EsitoFileXml e = GeneraFatturaPA(db, *d, {});
        // Fatal, because the checks that follow need the file; the notices are printed to say what
        // stopped it.
        ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(ErroriBloccanti(e.segnalazioni));
        // section(0, -2) drops the last part of the path, leaving the folder to compare.
        EXPECT_EQ(e.nomeFile.section(QLatin1Char('/'), 0, -2), CartellaUscitaSDI(db));
        // The counter advances inside this check, so it has to be evaluated exactly once per case.
        // The number is padded with zeros to five digits.
        EXPECT_TRUE(e.nomeFile.endsWith(QStringLiteral("OUT_FAT/DaInviare/")
                                        + (QString::fromLatin1(c.nome).contains(QLatin1String("San Marino"))
                                               ? QStringLiteral("SM12345")
                                               : QStringLiteral("IT01234567890"))
                                        + QStringLiteral("_%1.xml").arg(++progressivo, 5, 10, QLatin1Char('0'))))
            << e.nomeFile.toStdString();
        QFile f(e.nomeFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        xmllint(e.nomeFile);
        // The schema only proves the form of the file; this ties its amounts to the total the
        // document itself computed.
        riconcilia(xml, d->totali().totaleDocumento);
        if (QString::fromLatin1(c.nome).startsWith(QLatin1String("omaggio"))) {
            // The document is checked as well as the file, so that both cannot agree on a wrong
            // total of 24.45.
            EXPECT_EQ(d->totali().totaleDocumento, Valuta::daDouble(24.44));
            EXPECT_DOUBLE_EQ(d->totali().totaleImposta, 4.40);
        }
        // The whole list is compared, in file order: an extra, missing or reordered element fails,
        // and an empty list means the element must be absent.
        for (const auto &[elemento, testi] : c.attesi)
            EXPECT_EQ(valori(xml, QString::fromLatin1(elemento)), testi) << elemento;
    }
}

// A deferred invoice made by the generation from two DDT: the first DDT goes to the header, the
// second is named by its reference row ("Da D.d.T. n.2 del 16/12/26"), whose date must reach
// DataDDT; the file passes the schema.
TEST_P(GenerazioneFatturaPATest, FatturaDifferitaDaiDdtDiventaFatturaElettronica)
{
    // The invoice to be generated uses causale 006, while the two delivery notes below are saved
    // with 001.
    causale(QStringLiteral("006"), QStringLiteral("C"), {});
    esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Tipo ddt\" = 1 WHERE \"Codice Causale\" = '001'"));
    // The number doubles as the quantity, so the two notes are worth 12.35 and 24.70 and cannot be
    // mistaken for each other.
    for (const auto &[numero, giorno] : {std::pair{1, 15}, std::pair{2, 16}}) {
        auto d = documento(QStringLiteral("DDT"));
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        d->testata().data = QDate(2026, 12, giorno);
        // Set after applicaControparte, so that no discount taken over from the customer remains.
        d->testata().scontoCliente = 0;
        ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), numero, 12.35)));
        // Nuovo confirms that no document with this number was there, so salva() adds one instead
        // of changing another.
        ASSERT_EQ(d->carica(numero, {}), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }
    const QString piani = cartella() + QStringLiteral("/piani");
    QDir().mkpath(piani);
    QList<QStringList> campi;
    // One plan line per delivery note. Both have invoice number 7 and date 31/12/2026, and that
    // shared number is what joins the two notes into a single invoice.
    for (const auto &[numero, data] : {std::pair{"1", "15/12/2026"}, std::pair{"2", "16/12/2026"}})
        campi << QStringList{QStringLiteral("7"),
                             QString(),
                             QStringLiteral("31/12/2026"),
                             QString::fromLatin1(numero),
                             QString(),
                             QString::fromLatin1(data),
                             QStringLiteral("006"),
                             QStringLiteral("Fattura differita"),
                             QStringLiteral("31/12/2026")};
    ASSERT_TRUE(ScriviPiano(piani, TipoPiano::FatturaDifferita, campi));
    OpzioniGenerazione o;
    // The generation reads its plan from disk, so this must be the folder ScriviPiano wrote to.
    o.cartellaPiani = piani;
    o.token = 9;
    const EsitoGenerazione g = EseguiGenerazione(db, o);
    // One saved document for two plan lines proves the grouping; two would mean one invoice per
    // note.
    ASSERT_EQ(g.salvati, 1) << g.registro.join(QLatin1Char('\n')).toStdString();

    auto f = documento(QStringLiteral("FATTURA DIFFERITA"));
    // Caricato, unlike Nuovo, means that the generated invoice was found and read back from the
    // database.
    ASSERT_EQ(f->carica(7, {}), DocumentoVendita::EsitoCaricamento::Caricato);
    QStringList riferimenti;
    // Both notes have a reference row, although the first is in the header as well. The file must
    // still list note 1 only once, as the NumeroDDT check below requires.
    for (const auto &r : f->righe())
        if (r.descrittiva())
            riferimenti << r.descrizione;
    EXPECT_EQ(riferimenti,
              (QStringList{QStringLiteral("Da D.d.T. n.1 del 15/12/26"), QStringLiteral("Da D.d.T. n.2 del 16/12/26")}));
    const EsitoFileXml e = GeneraFatturaPA(db, *f, {});
    ASSERT_TRUE(e.scritto) << e.segnalazioni.join(QLatin1Char('\n')).toStdString();
    QFile file(e.nomeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    // Unlike the table above, this test still runs without the schema and only leaves out the
    // validation.
    if (conSchema())
        xmllint(e.nomeFile);
    EXPECT_EQ(valori(xml, QStringLiteral("TipoDocumento")), QStringList{QStringLiteral("TD24")});
    EXPECT_EQ(valori(xml, QStringLiteral("NumeroDDT")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The reference rows carry a two-digit year, so 16/12/26 has to be read as 2026 and not as
    // 1926.
    EXPECT_EQ(valori(xml, QStringLiteral("DataDDT")),
              (QStringList{QStringLiteral("2026-12-15"), QStringLiteral("2026-12-16")}));
    riconcilia(xml, f->totali().totaleDocumento);
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so without this line
// neither test above would run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneFatturaPATest);

} // namespace
