/*
 * Exercises the reading of received electronic invoices: plain XML, signed envelopes, other text
 * encodings, damaged input, attachments and the listing of a folder. Most tests build bytes in
 * memory, from a small invoice template or an official sample, write them into a temporary folder
 * of their own and pass the path with the shared options to the reader. They then check the parsed
 * result, the error and its Italian message, and often what is left on disk. The Temp folder of
 * the options lies inside that same folder, so comparing listings taken before and after a call
 * reveals a leftover copy. Tests that need the official samples open with the skip macro.
 */
#include "einvoice/LetturaFatturaRicevuta.h"
#include "einvoice/ElencoFattureRicevute.h"
#include "FirmaProva.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture for each test, so files and changed options never pass from one
// test to another, and QTemporaryDir deletes its folder when the fixture is destroyed.
class LetturaRicevuta : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // built on a folder that was not created.
        ASSERT_TRUE(dir.isValid());
        // Only the path is set here; the folder is not created. A test that writes into it before
        // calling the reader has to make it first, as the UTF-16 test does.
        opz.cartellaTemp = dir.filePath(QStringLiteral("Temp"));
    }
    QTemporaryDir dir;
    OpzioniLetturaFattura opz;

    // Returns the full path, ready for the reader. The file is flushed and closed when `f` goes
    // out of scope, so the bytes are on disk before the caller uses the path. Writing the same
    // name again truncates the old file. The check is EXPECT because a googletest ASSERT cannot be
    // used in a function that returns a value.
    QString scrivi(const QString &nome, const QByteArray &dati)
    {
        const QString p = dir.filePath(nome);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
        return p;
    }
    // Every file under the test folder, relative to it.
    QStringList contenuto()
    {
        QStringList r;
        // Hidden files count too, so a leftover with a dotted name would show. Directories are not
        // listed: creating an empty Temp folder does not change the result.
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QDir(dir.path()).relativeFilePath(it.next());
        // Directory iteration has no fixed order. Sorting lets two listings be compared directly,
        // provided the expected list is sorted as well.
        r.sort();
        return r;
    }
};

// A small ordinary invoice; `radice` opens the root element, `testa` comes before it.
QByteArray fatturaMinima(const QByteArray &radice = "<p:FatturaElettronica versione=\"FPR12\" "
                                                    "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/"
                                                    "fatture/v1.2\">",
                         const QByteArray &chiusura = "</p:FatturaElettronica>",
                         const QByteArray &testa = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
                         const QByteArray &denominazione = "FORNITORE SPA")
{
    // The pieces are joined as raw bytes with no escaping. This lets callers put an entity
    // reference such as `&f;` or a byte that is not UTF-8 in the supplier name. `radice` and
    // `chiusura` must be changed together or the XML is not well formed. The child elements carry
    // no prefix, whatever the root uses.
    return testa + radice
           + "<FatturaElettronicaHeader><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
             "<IdCodice>01234567890</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>"
           + denominazione
           + "</Denominazione></Anagrafica></DatiAnagrafici></CedentePrestatore></FatturaElettronicaHeader>"
             "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
             "<Divisa>EUR</Divisa><Data>2026-03-02</Data><Numero>FT/7</Numero></DatiGeneraliDocumento></DatiGenerali>"
             "<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Vite</Descrizione>"
             "<Quantita>4.00</Quantita><PrezzoTotale>10.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
             "</DettaglioLinee></DatiBeniServizi></FatturaElettronicaBody>"
           + chiusura;
}

TEST_F(LetturaRicevuta, EsempiUfficialiOrdinariaESemplificata)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    FatturaRicevuta f;
    // Stops with a clear hint when the sample folder is set but does not hold the file, instead of
    // failing later on a reading error.
    ASSERT_TRUE(QFileInfo::exists(esempioFatturaPA(QStringLiteral("IT01234567890_FPR03.xml"))))
        << "samples not found: CORVELLA_SCHEMI_FATTURAPA";

    auto e = LeggiFatturaRicevuta(esempioFatturaPA(QStringLiteral("IT01234567890_FPR03.xml")), f, opz);
    ASSERT_TRUE(e.ok()) << e.messaggio.toStdString();
    EXPECT_EQ(f.tipo, TipoFatturaRicevuta::Ordinaria);
    EXPECT_EQ(f.versione, QStringLiteral("FPR12"));
    EXPECT_FALSE(f.firmata);
    EXPECT_EQ(f.fileXml, f.fileRicevuto); // a plain UTF-8 file is read where it is
    EXPECT_EQ(f.cedente.idPaese, QStringLiteral("IT"));
    EXPECT_EQ(f.cedente.idCodice, QStringLiteral("01234567890"));
    EXPECT_EQ(f.cedente.denominazione, QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(f.cessionario.denominazione, QStringLiteral("BETA GAMMA"));
    // ASSERT rather than EXPECT, because the lines below index both bodies and an index out of
    // range would end the whole test program.
    ASSERT_EQ(f.corpi.size(), 2);
    // A reference into `f`, valid only until the second read below refills it. Do not use `c1`
    // after that call.
    const auto &c1 = f.corpi[0];
    EXPECT_EQ(c1.tipoDocumento, QStringLiteral("TD01"));
    EXPECT_EQ(c1.divisa, QStringLiteral("EUR"));
    EXPECT_EQ(c1.data, QStringLiteral("2014-12-18"));
    EXPECT_EQ(c1.numero, QStringLiteral("123"));
    ASSERT_EQ(c1.linee.size(), 2);
    EXPECT_EQ(c1.linee[1].numeroLinea, 2);
    EXPECT_EQ(c1.linee[1].descrizione, QStringLiteral("FORNITURE VARIE PER UFFICIO"));
    EXPECT_DOUBLE_EQ(c1.linee[1].quantita, 10.0);
    EXPECT_DOUBLE_EQ(c1.linee[1].prezzoUnitario, 2.0);
    // Amounts are Valuta and compared exactly, while quantities, unit prices and rates are doubles
    // and need the tolerant comparison. Here 10 × 2.0 gives the line total of 20.
    EXPECT_EQ(c1.linee[1].prezzoTotale, Valuta::daIntero(20));
    EXPECT_DOUBLE_EQ(c1.linee[1].aliquotaIva, 22.0);
    ASSERT_EQ(c1.riepilogo.size(), 1);
    EXPECT_EQ(c1.riepilogo[0].imponibileImporto, Valuta::daIntero(27));
    // The tax is the figure written in the file, not one worked out again: 22% of 27 would be
    // 5.94. The payment below agrees with the stated figure, 27 + 5.95 = 32.95.
    EXPECT_EQ(c1.riepilogo[0].imposta, Valuta::daTesto(QStringLiteral("5.95")).value());
    // The result is a pointer and is dereferenced just below, so null has to stop the test here.
    ASSERT_NE(c1.primoDettaglioPagamento(), nullptr);
    EXPECT_EQ(c1.primoDettaglioPagamento()->modalitaPagamento, QStringLiteral("MP01"));
    EXPECT_EQ(c1.primoDettaglioPagamento()->importoPagamento, Valuta::daTesto(QStringLiteral("32.95")).value());
    EXPECT_EQ(f.corpi[1].numero, QStringLiteral("456"));
    ASSERT_EQ(f.corpi[1].linee.size(), 1);
    EXPECT_EQ(f.corpi[1].linee[0].prezzoTotale, Valuta::daIntero(2000));

    // Reads into the same `f` on purpose. The single body expected below, after the two of the
    // first file, shows that a read replaces the earlier result and does not add to it.
    e = LeggiFatturaRicevuta(esempioFatturaPA(QStringLiteral("IT01234567890_FSM10.xml")), f, opz);
    ASSERT_TRUE(e.ok()) << e.messaggio.toStdString();
    EXPECT_EQ(f.tipo, TipoFatturaRicevuta::Semplificata);
    EXPECT_EQ(f.versione, QStringLiteral("FSM10"));
    EXPECT_EQ(f.cedente.denominazione, QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(f.cedente.comune, QStringLiteral("SASSARI"));
    EXPECT_EQ(f.cessionario.idCodice, QStringLiteral("09876543210"));
    EXPECT_EQ(f.cessionario.denominazione, QStringLiteral("BETA GAMMA"));
    ASSERT_EQ(f.corpi.size(), 1);
    EXPECT_EQ(f.corpi[0].tipoDocumento, QStringLiteral("TD07"));
    // The simplified sample yields a zero document total; its amount, 25 at 22%, is found in
    // `blocchi` instead of in lines.
    EXPECT_EQ(f.corpi[0].importoTotaleDocumento, Valuta());
    ASSERT_EQ(f.corpi[0].blocchi.size(), 1);
    EXPECT_EQ(f.corpi[0].blocchi[0].importo, Valuta::daIntero(25));
    EXPECT_DOUBLE_EQ(f.corpi[0].blocchi[0].aliquota, 22.0);
}

// The same invoice read with any prefix, a default namespace, the older namespace or none; another
// root is no invoice.
TEST_F(LetturaRicevuta, NomiLocaliConQualsiasiPrefissoONamespace)
{
    struct Caso
    {
        const char *nome;
        QByteArray radice, chiusura;
        TipoFatturaRicevuta tipo;
    };
    // Since the inner elements have no prefix, they fall in the default namespace in the
    // "predefinito" case and in no namespace in the others, so lookups must go by local name at
    // each level, not just at the root. "nessuno" also lacks the `versione` attribute and must
    // still be taken as an ordinary invoice. "altraRadice" has the same content under another root
    // name and is refused for that alone.
    const QList<Caso> casi{
        {"prefisso",
         "<ns3:FatturaElettronica versione=\"FPR12\" "
         "xmlns:ns3=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">",
         "</ns3:FatturaElettronica>",
         TipoFatturaRicevuta::Ordinaria},
        {"predefinito",
         "<FatturaElettronica versione=\"FPR12\" "
         "xmlns=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">",
         "</FatturaElettronica>",
         TipoFatturaRicevuta::Ordinaria},
        {"v11",
         "<a:FatturaElettronica versione=\"FPR12\" xmlns:a=\"http://www.fatturapa.gov.it/sdi/fatturapa/v1.1\">",
         "</a:FatturaElettronica>",
         TipoFatturaRicevuta::Ordinaria},
        {"nessuno", "<FatturaElettronica>", "</FatturaElettronica>", TipoFatturaRicevuta::Ordinaria},
        {"altraRadice", "<p:Fattura xmlns:p=\"urn:x\">", "</p:Fattura>", TipoFatturaRicevuta::Nessuna},
    };
    for (const auto &c : casi) {
        FatturaRicevuta f;
        const auto e = LeggiFatturaRicevuta(scrivi(QStringLiteral("%1.xml").arg(QLatin1String(c.nome)),
                                                   fatturaMinima(c.radice, c.chiusura)),
                                            f,
                                            opz);
        EXPECT_EQ(f.tipo, c.tipo) << c.nome;
        // A refused root leaves the type at Nessuna and gives a fixed message without the file's
        // path, unlike the other refusals tested further down.
        if (c.tipo == TipoFatturaRicevuta::Nessuna) {
            EXPECT_EQ(e.errore, ErroreLetturaFattura::NonFattura) << c.nome;
            EXPECT_EQ(e.messaggio,
                      QStringLiteral("Il file che si sta tentando di importare non è una fattura elettronica"));
            continue;
        }
        // Fatal, because the body and line are indexed next; a failure here also skips the
        // remaining cases.
        ASSERT_TRUE(e.ok()) << c.nome;
        EXPECT_EQ(f.cedente.denominazione, QStringLiteral("FORNITORE SPA")) << c.nome;
        ASSERT_EQ(f.corpi.size(), 1);
        EXPECT_EQ(f.corpi[0].numero, QStringLiteral("FT/7")) << c.nome;
        ASSERT_EQ(f.corpi[0].linee.size(), 1);
        EXPECT_EQ(f.corpi[0].linee[0].prezzoTotale, Valuta::daIntero(10)) << c.nome;
    }
}

// Base64 in lines of 76 characters, each closed by CRLF, the last one included. For example, 58
// bytes encode to 80 characters and give one line of 76 and one of 4. Empty input gives an empty
// result.
QByteArray base64ARighe(const QByteArray &dati)
{
    const QByteArray b = dati.toBase64();
    QByteArray r;
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// Every envelope the exchange system hands over opens to the same invoice; the received file is
// left as it was and the XML read is a copy in the Temp folder, named after it.
TEST_F(LetturaRicevuta, BusteFirmateInOgniForma)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    auto &firma = FirmaProva::istanza();
    ASSERT_TRUE(firma.pronta()) << "openssl could not make a test key";
    const QByteArray xml = leggiFileProva(esempioFatturaPA(QStringLiteral("IT01234567890_FPR02.xml")));
    ASSERT_FALSE(xml.isEmpty());
    const QByteArray der = firma.firma(xml, QStringLiteral("DER"));
    // The third argument asks for the second encoding of the same envelope. The ASSERT_NE below
    // makes sure the two really differ; otherwise the "berIndefinita" case would only repeat
    // "der".
    const QByteArray ber = firma.firma(xml, QStringLiteral("DER"), true);
    ASSERT_FALSE(der.isEmpty());
    ASSERT_FALSE(ber.isEmpty());
    ASSERT_NE(der, ber);
    struct Caso
    {
        const char *nome;
        QByteArray busta;
    };
    // The last case nests the most: XML, signed, base64 in lines, signed again, base64 in lines
    // again. The reader must therefore look for base64 anew at each layer and keep opening until
    // it reaches XML, not stop after one signature.
    const QList<Caso> casi{
        {"der", der},
        {"berIndefinita", ber},
        {"base64SenzaRighe", der.toBase64()},
        {"base64ARighe", base64ARighe(der)},
        {"pem", firma.firma(xml, QStringLiteral("PEM"))},
        {"doppia", firma.firma(der, QStringLiteral("DER"))},
        {"doppiaBase64", base64ARighe(firma.firma(base64ARighe(der), QStringLiteral("DER")))},
    };
    for (const auto &c : casi) {
        // The upper-case extension is deliberate: the copy is expected to end in `.xml`, so the
        // envelope's suffix has to be recognised and dropped whatever its case.
        const QString nome = QStringLiteral("IT01234567890_%1.xml.P7M").arg(QLatin1String(c.nome));
        const QString p = scrivi(nome, c.busta);
        FatturaRicevuta f;
        const auto e = LeggiFatturaRicevuta(p, f, opz);
        ASSERT_TRUE(e.ok()) << c.nome << " " << e.messaggio.toStdString();
        EXPECT_TRUE(f.firmata) << c.nome;
        // The case name is part of the file name, so each case has a copy of its own and cannot
        // pass by finding the one a previous case left.
        EXPECT_EQ(f.fileXml,
                  QDir(opz.cartellaTemp).filePath(QStringLiteral("IT01234567890_%1.xml").arg(QLatin1String(c.nome))));
        // The copy must match the signed XML byte for byte, even after two layers, and the next
        // line checks that the received envelope was not touched.
        EXPECT_EQ(leggiFileProva(f.fileXml), xml) << c.nome;
        EXPECT_EQ(leggiFileProva(p), c.busta) << c.nome;
        // The log entries are joined first, so the check does not depend on which entry holds the
        // phrase or on how many there are.
        EXPECT_TRUE(e.registro.join(QLatin1Char(' ')).contains(QStringLiteral("non viene verificato"))) << c.nome;
        ASSERT_EQ(f.corpi.size(), 1) << c.nome;
        EXPECT_EQ(f.corpi[0].linee.size(), 2) << c.nome;
        EXPECT_EQ(f.cessionario.denominazione, QStringLiteral("BETA GAMMA")) << c.nome;
    }
}

// A signed envelope whose content was changed afterwards, keeping its length (a payment of 30.50
// made 90.50), is refused with the extraction message and leaves nothing behind; so is one whose
// signature was changed.
TEST_F(LetturaRicevuta, BustaAlterataDopoLaFirmaRifiutata)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    auto &firma = FirmaProva::istanza();
    ASSERT_TRUE(firma.pronta());
    const QByteArray xml = leggiFileProva(esempioFatturaPA(QStringLiteral("IT01234567890_FPR02.xml")));
    // Guards the premise of the test: if the sample no longer held this payment, the alterations
    // below would change nothing.
    ASSERT_TRUE(xml.contains("<ImportoPagamento>30.50<"));
    // The same bytes with one character changed at the first occurrence of `dove`, `scarto` on.
    const auto altera = [](QByteArray b, const QByteArray &dove, int scarto, char nuovo) {
        // Works on its own copy of the envelope, so `der` and `ber` stay intact for the control at
        // the end. One byte is overwritten and none is added, so the lengths stored in the
        // envelope still hold and the refusal has to come from the signature check, not from a
        // broken structure. Text that is not found fails the test here, which also covers an
        // encoding that splits the content inside the searched text.
        const qsizetype at = b.indexOf(dove);
        EXPECT_GE(at, 0) << dove.toStdString();
        if (at >= 0)
            b[at + scarto] = nuovo;
        return b;
    };
    const QByteArray der = firma.firma(xml, QStringLiteral("DER"));
    const QByteArray ber = firma.firma(xml, QStringLiteral("DER"), true);
    ASSERT_FALSE(der.isEmpty());
    ASSERT_FALSE(ber.isEmpty());
    const QByteArray pagamento = "<ImportoPagamento>30.50<";
    // Offset of the first digit of the amount: the opening tag is 18 characters long, so position
    // 18 is the '3' of 30.50, which becomes 90.50.
    const int cifra = int(QByteArray("<ImportoPagamento>").size());
    struct Caso
    {
        const char *nome;
        QByteArray busta;
    };
    const QByteArray derAlterata = altera(der, pagamento, cifra, '9');
    const QList<Caso> casi{
        {"der", derAlterata},
        {"berIndefinita", altera(ber, pagamento, cifra, '9')},
        {"base64", derAlterata.toBase64()},
        {"denominazione", altera(der, "BETA GAMMA", 0, 'Z')},
        // The last byte of the signature value, which closes the DER envelope.
        {"firma",
         [&] {
             QByteArray b = der;
             // Flipping the lowest bit changes the byte whatever its value was, which writing a
             // fixed character would not guarantee.
             b[b.size() - 1] = char(b[b.size() - 1] ^ 0x01);
             return b;
         }()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Taken anew for each case because the envelopes of earlier cases stay in the folder.
        // After the call the listing may differ by the new envelope alone, so an extracted copy
        // left in Temp would fail the test.
        const QStringList prima = contenuto();
        const QString p = scrivi(QStringLiteral("IT01234567890_%1.xml.p7m").arg(QLatin1String(c.nome)), c.busta);
        FatturaRicevuta f;
        const auto e = LeggiFatturaRicevuta(p, f, opz);
        EXPECT_EQ(e.errore, ErroreLetturaFattura::EstrazioneFallita);
        EXPECT_EQ(e.messaggio,
                  QStringLiteral("Impossibile estrarre il contenuto del file '%1', verificare che il file sia nel "
                                 "formato corretto e che si disponga dei permessi di scrittura nella cartella che lo "
                                 "contiene (necessari per l'operazione di estrazione), operazione interrotta.")
                      .arg(p));
        // A refusal must also leave the result empty: a caller that looked at `f` without testing
        // the error would find no invoice data from the altered file.
        EXPECT_FALSE(f.firmata);
        EXPECT_TRUE(f.corpi.isEmpty());
        QStringList dopo = prima;
        dopo << QFileInfo(p).fileName();
        dopo.sort();
        EXPECT_EQ(contenuto(), dopo);
    }
    // The envelopes they were made from read.
    for (const QByteArray &b : {der, ber}) {
        // The control for the cases above: the untouched envelopes read with the same options, so
        // the refusals are due to the changed byte and not to the test key or the sample.
        FatturaRicevuta f;
        ASSERT_TRUE(LeggiFatturaRicevuta(scrivi(QStringLiteral("valida.xml.p7m"), b), f, opz).ok());
        EXPECT_TRUE(f.firmata);
    }
}

// Hostile and broken files: each is refused with its message or read as it should be, and
// nothing is written but the one copy of a file that reads.
TEST_F(LetturaRicevuta, FileOstiliEDanneggiati)
{
    auto &firma = FirmaProva::istanza();
    ASSERT_TRUE(firma.pronta());
    // Each entity repeats the previous one ten times: `b` holds 10 times "ha", `c` 100, up to `f`
    // with 100,000, so a single `&f;` would grow to 200,000 characters.
    const QByteArray risate
        = "<?xml version=\"1.0\"?>\n<!DOCTYPE FatturaElettronica [\n"
          "<!ENTITY a \"ha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
          "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>\n";
    // No nesting here, just one long entity used many times: 100,000 characters referenced 1000
    // times would become 100 million, from a file of little more than 100 kB. A limit on nesting
    // depth alone would not catch it.
    const QByteArray quadratica = "<?xml version=\"1.0\"?>\n<!DOCTYPE FatturaElettronica [<!ENTITY x \""
                                  + QByteArray(100000, 'x') + "\">]>\n";
    // The entity points to a local file. The expected Doctype error means the document is refused
    // for its declaration, without the content of that file becoming a supplier name.
    const QByteArray esterna = "<?xml version=\"1.0\"?>\n<!DOCTYPE FatturaElettronica [<!ENTITY segreto SYSTEM "
                               "\"file:///etc/passwd\">]>\n";
    // The comment ahead of the DOCTYPE means the declaration does not directly follow the XML
    // declaration and still has to be found. No entity is used in this invoice, so the DOCTYPE
    // alone is reason enough to refuse it.
    const QByteArray dtdUrl = "<?xml version=\"1.0\"?>\n<!-- fattura -->\n<!DOCTYPE FatturaElettronica SYSTEM "
                              "\"http://127.0.0.1:9/fattura.dtd\">\n";
    const QByteArray xml = fatturaMinima();
    const QByteArray radice = "<FatturaElettronica>";
    const QByteArray chiusura = "</FatturaElettronica>";
    // The byte C0 is "À" in windows-1252 but cannot occur in valid UTF-8, so the same name reads
    // or fails depending on the encoding the file declares.
    const QByteArray nomeAccentato = "SOCIET\xC0 S.R.L.";

    struct Caso
    {
        const char *nome;
        QString file;
        QByteArray dati;
        ErroreLetturaFattura errore;
        const char *denominazione = ""; // the supplier read, when the file reads
    };
    // The errors tell apart the stage that fails. A cut envelope or a signature without its
    // content is EstrazioneFallita; an envelope that opens on something else, an empty file or a
    // PDF is NonXml; a file that starts as XML but breaks off is XmlNonValido. A DOCTYPE is
    // refused inside an envelope too. Without a declared encoding the C0 byte is an error, not a
    // guess at windows-1252.
    const QList<Caso> casi{
        {"miliardoDiRisate", "a.xml", fatturaMinima(radice, chiusura, risate, "&f;"), ErroreLetturaFattura::Doctype},
        {"espansioneQuadratica",
         "b.xml",
         fatturaMinima(radice, chiusura, quadratica, QByteArray("&x;").repeated(1000)),
         ErroreLetturaFattura::Doctype},
        {"entitaEsterna", "c.xml", fatturaMinima(radice, chiusura, esterna, "&segreto;"), ErroreLetturaFattura::Doctype},
        {"dtdEsternoUrl", "d.xml", fatturaMinima(radice, chiusura, dtdUrl), ErroreLetturaFattura::Doctype},
        {"doctypeInBusta",
         "e.xml.p7m",
         firma.firma(fatturaMinima(radice, chiusura, esterna, "&segreto;"), QStringLiteral("DER")),
         ErroreLetturaFattura::Doctype},
        {"troncato", "f.xml", xml.left(xml.size() / 2), ErroreLetturaFattura::XmlNonValido},
        {"bustaTroncata",
         "g.xml.p7m",
         firma.firma(xml, QStringLiteral("DER")).left(200),
         ErroreLetturaFattura::EstrazioneFallita},
        {"bustaSenzaXml",
         "h.xml.p7m",
         firma.firma(QByteArray("%PDF-1.4\n\x01\x02\x03 binario"), QStringLiteral("DER")),
         ErroreLetturaFattura::NonXml},
        {"firmaStaccata",
         "i.xml.p7m",
         firma.firma(xml, QStringLiteral("DER"), false, true),
         ErroreLetturaFattura::EstrazioneFallita},
        {"vuoto", "j.xml", QByteArray(), ErroreLetturaFattura::NonXml},
        {"nonXml", "k.pdf", "%PDF-1.4", ErroreLetturaFattura::NonXml},
        {"windows1252Dichiarato",
         "l.xml",
         fatturaMinima(radice, chiusura, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", nomeAccentato),
         ErroreLetturaFattura::Nessuno,
         "SOCIET\xC3\x80 S.R.L."},
        {"windows1252NonDichiarato",
         "m.xml",
         fatturaMinima(radice, chiusura, "<?xml version=\"1.0\"?>\n", nomeAccentato),
         ErroreLetturaFattura::XmlNonValido},
    };
    for (const auto &c : casi) {
        // Files pile up from case to case, so the listing is taken again before each write and
        // each case answers only for its own file.
        const QStringList prima = contenuto();
        const QString p = scrivi(c.file, c.dati);
        FatturaRicevuta f;
        const auto e = LeggiFatturaRicevuta(p, f, opz);
        EXPECT_EQ(e.errore, c.errore) << c.nome << " " << e.messaggio.toStdString();
        EXPECT_EQ(leggiFileProva(p), c.dati) << c.nome;
        QStringList dopo = prima;
        dopo << c.file;
        dopo.sort();
        // This holds for the windows-1252 file as well: it reads without a UTF-8 copy in Temp,
        // unlike the UTF-16 files of the next test. The DOCTYPE and the PDF inside envelopes are
        // found after extraction, and nothing extracted may remain either.
        EXPECT_EQ(contenuto(), dopo) << c.nome; // no copy, nothing else
        if (c.errore == ErroreLetturaFattura::Nessuno) {
            EXPECT_EQ(f.cedente.denominazione, QString::fromUtf8(c.denominazione)) << c.nome;
        } else {
            EXPECT_FALSE(e.messaggio.isEmpty()) << c.nome;
            // The message must name the file so that the user knows which one was refused.
            // NonFattura is exempt because its text carries no path.
            EXPECT_TRUE(e.messaggio.contains(QDir::toNativeSeparators(p)) || c.errore == ErroreLetturaFattura::NonFattura)
                << c.nome;
        }
    }
    // The texts the windows show.
    FatturaRicevuta f;
    // Uses the files the loop left behind: `g.xml.p7m` and `k.pdf` must keep these names in the
    // table above, or the reads would fail because the file is missing and give another message.
    const QString busta = dir.filePath(QStringLiteral("g.xml.p7m"));
    EXPECT_EQ(LeggiFatturaRicevuta(busta, f, opz).messaggio,
              QStringLiteral("Impossibile estrarre il contenuto del file '%1', verificare che il file sia nel formato "
                             "corretto e che si disponga dei permessi di scrittura nella cartella che lo contiene "
                             "(necessari per l'operazione di estrazione), operazione interrotta.")
                  .arg(busta));
    const QString pdf = dir.filePath(QStringLiteral("k.pdf"));
    EXPECT_EQ(LeggiFatturaRicevuta(pdf, f, opz).messaggio,
              QStringLiteral("Impossibile elaborare il file '%1' in quanto non in formato XML, operazione interrotta.")
                  .arg(pdf));
    // A missing file has an error of its own, distinct from the empty file above, which opens but
    // is not XML.
    EXPECT_EQ(LeggiFatturaRicevuta(dir.filePath(QStringLiteral("manca.xml")), f, opz).errore,
              ErroreLetturaFattura::FileNonApribile);
}

// UTF-16 files, by BOM or by pattern, and a UTF-8 file declared as UTF-16, are read through a UTF-8
// copy in the Temp folder; the received file keeps its bytes, also when it lies in the Temp folder
// itself.
TEST_F(LetturaRicevuta, Utf16LettoDaUnaCopia)
{
    // The declaration says UTF-16 while these bytes are UTF-8. Encoded by `codifica` the text
    // becomes true to its declaration; used as it is, in the last case, it is the file with the
    // wrong declaration.
    const QByteArray xml = fatturaMinima("<FatturaElettronica>",
                                         "</FatturaElettronica>",
                                         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n",
                                         "SOCIET\xC3\x80 SRL");
    const QString testo = QString::fromUtf8(xml);
    // `encode` returns a light object that refers to the encoder and does the conversion when it
    // is turned into bytes. The explicit QByteArray forces that here, while the local encoder
    // still exists.
    auto codifica = [&](QStringConverter::Encoding enc, bool bom) {
        QStringEncoder e(enc, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(e.encode(testo));
    };
    QDir().mkpath(opz.cartellaTemp);
    // The little-endian files start with a BOM. The big-endian one has none and has to be
    // recognised by the zero byte before each ASCII character, starting with 00 3C for "<". The
    // third file already lies in Temp, where a copy under its own name would overwrite it.
    const QList<std::pair<QString, QByteArray>> casi{
        {dir.filePath(QStringLiteral("le.xml")), codifica(QStringConverter::Utf16LE, true)},
        {dir.filePath(QStringLiteral("be.xml")), codifica(QStringConverter::Utf16BE, false)},
        {QDir(opz.cartellaTemp).filePath(QStringLiteral("temp.xml")), codifica(QStringConverter::Utf16LE, true)},
        {dir.filePath(QStringLiteral("dichiarato.xml")), xml},
    };
    for (const auto &[p, dati] : casi) {
        QFile o(p);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(dati);
        // Closed by hand because `o` lives until the end of the loop body: the reader would
        // otherwise open the file while the data could still be in the buffer.
        o.close();
        FatturaRicevuta f;
        const auto e = LeggiFatturaRicevuta(p, f, opz);
        ASSERT_TRUE(e.ok()) << p.toStdString() << " " << e.messaggio.toStdString();
        EXPECT_EQ(f.cedente.denominazione, QStringLiteral("SOCIETÀ SRL"));
        EXPECT_NE(f.fileXml, p);
        EXPECT_TRUE(f.fileXml.startsWith(opz.cartellaTemp));
        EXPECT_EQ(leggiFileProva(p), dati);
        // The declaration in the copy has to be rewritten along with the bytes; left at UTF-16 it
        // would contradict the UTF-8 content.
        EXPECT_TRUE(leggiFileProva(f.fileXml).contains("encoding=\"utf-8\""));
    }
}

// Attachment names from the file are reduced to a plain name inside the invoice's folder; the
// format and the compression complete a name without them.
TEST_F(LetturaRicevuta, AllegatiSoloNellaLoroCartella)
{
    struct Caso
    {
        const char *nome, *algoritmo, *formato, *atteso;
    };
    // The name is cut to what follows the last slash or backslash, and one that leaves nothing
    // usable becomes "allegato". Then the format is added, and after it the compression in lower
    // case: "fattura", ZIP and PDF give "fattura.PDF.zip". A leading dot in the format is not
    // doubled, and an extension already present is not repeated, as with "doc.zip". The two
    // "allegato" and the two spellings of "doc.zip" are there to collide when saved.
    const QList<Caso> casi{
        {"../../fuori.txt", "", "", "fuori.txt"},
        {"..\\..\\fuori2", "", "PDF", "fuori2.PDF"},
        {"/etc/passwd", "", "", "passwd"},
        {"..", "", "", "allegato"},
        {"", "", "", "allegato"},
        {"fattura", "ZIP", "PDF", "fattura.PDF.zip"},
        {"allegato2", "rar", ".PDF", "allegato2.PDF.rar"},
        {"doc.zip", "zip", "", "doc.zip"},
        {"DOC.zip", "", "", "DOC.zip"},
    };
    // 304 characters in all, more than the 255 bytes that common file systems allow for a name.
    const QByteArray lungo = QByteArray(300, 'x') + ".pdf";
    QByteArray allegati;
    // Each content names its attachment's index: none may overwrite another.
    int indice = 0;
    for (const auto &c : casi)
        allegati += QByteArray("<Allegati><NomeAttachment>") + c.nome + "</NomeAttachment><AlgoritmoCompressione>"
                    + c.algoritmo + "</AlgoritmoCompressione><FormatoAttachment>" + c.formato
                    + "</FormatoAttachment><Attachment>" + QByteArray::number(indice++).toBase64()
                    + "</Attachment></Allegati>";
    allegati += "<Allegati><NomeAttachment>" + lungo + "</NomeAttachment><Attachment>"
                + QByteArray::number(indice++).toBase64() + "</Attachment></Allegati>";
    QByteArray xml = fatturaMinima("<FatturaElettronica>", "</FatturaElettronica>");
    // Puts the attachments at the end of the body by replacing its closing tag, so the tag has to
    // be written back after them.
    xml.replace("</FatturaElettronicaBody>", allegati + "</FatturaElettronicaBody>");
    const QString p = scrivi(QStringLiteral("IT01 A.xml"), xml);
    FatturaRicevuta f;
    ASSERT_TRUE(LeggiFatturaRicevuta(p, f, opz).ok());
    ASSERT_EQ(f.corpi[0].allegati.size(), casi.size() + 1);
    // `nomeFile()` looks at one attachment alone, so both nameless ones still give "allegato"
    // here. The numbers that keep names apart come only with saving.
    for (qsizetype i = 0; i < casi.size(); ++i)
        EXPECT_EQ(f.corpi[0].allegati[i].nomeFile(), QString::fromLatin1(casi[i].atteso)) << casi[i].nome;

    const QString radice = dir.filePath(QStringLiteral("Temp_Extract_Attachment"));
    QStringList salvati;
    ASSERT_TRUE(SalvaAllegatiFatturaRicevuta(f, radice, salvati));
    // The folder is named after the invoice file, with the space and the dot turned into
    // underscores: "IT01 A.xml" gives "IT01_A_xml".
    const QString cartella = radice + QStringLiteral("/IT01_A_xml");
    EXPECT_EQ(GetPathAttachmentTmp(radice, p), cartella);
    // Every attachment saved under a name of its own, in order; the long name shortened.
    ASSERT_EQ(salvati.size(), casi.size() + 1);
    QStringList nomi;
    for (qsizetype i = 0; i < salvati.size(); ++i) {
        EXPECT_EQ(QFileInfo(salvati[i]).absolutePath(), cartella);
        // The content of each attachment is its own index, so this catches both a wrong order and
        // a file overwritten by a later one of the same name.
        EXPECT_EQ(leggiFileProva(salvati[i]), QByteArray::number(i)) << salvati[i].toStdString();
        nomi << QFileInfo(salvati[i]).fileName();
    }
    // The number goes before the extension. "DOC.zip" gets one although it differs from "doc.zip"
    // in case, since on a file system that ignores case the two would be the same file.
    EXPECT_EQ(nomi.mid(0, casi.size()),
              (QStringList{QStringLiteral("fuori.txt"),
                           QStringLiteral("fuori2.PDF"),
                           QStringLiteral("passwd"),
                           QStringLiteral("allegato"),
                           QStringLiteral("allegato (2)"),
                           QStringLiteral("fattura.PDF.zip"),
                           QStringLiteral("allegato2.PDF.rar"),
                           QStringLiteral("doc.zip"),
                           QStringLiteral("DOC (2).zip")}));
    // The long name is shortened to 200 characters with its extension kept: 196 plus the 4 of
    // ".pdf".
    EXPECT_EQ(nomi.last(), QString(196, QLatin1Char('x')) + QStringLiteral(".pdf"));

    // A file that cannot be written is told, the others are saved.
    QStringList nonSalvati;
    salvati.clear();
    // A directory takes the place of the saved file, so opening it for writing fails whatever
    // rights the test runs with. The other nine files still exist from the first call, so this one
    // also has to write over them: 9 saved, 1 reported, and false as the overall result.
    ASSERT_TRUE(QFile::remove(cartella + QStringLiteral("/passwd")));
    ASSERT_TRUE(QDir().mkpath(cartella + QStringLiteral("/passwd")));
    EXPECT_FALSE(SalvaAllegatiFatturaRicevuta(f, radice, salvati, &nonSalvati));
    EXPECT_EQ(salvati.size(), casi.size());
    EXPECT_EQ(nonSalvati,
              QStringList{QStringLiteral("Impossibile salvare l'allegato 'passwd' nella cartella '%1'.").arg(cartella)});
    QDir(cartella + QStringLiteral("/passwd")).removeRecursively();
    QStringList tutti = contenuto();
    // With the invoice's attachment folder set aside, only the invoice itself may remain. A name
    // such as "../../fuori.txt" that had climbed one or two levels would have left a file in this
    // list.
    tutti.removeIf([](const QString &s) { return s.startsWith(QLatin1String("Temp_Extract_Attachment/IT01_A_xml/")); });
    EXPECT_EQ(tutti, QStringList{QStringLiteral("IT01 A.xml")});

    // Without attachments asked for, none is decoded.
    opz.allegati = false;
    // The same `f` still holds ten attachments, so the empty list also shows that they were
    // cleared.
    ASSERT_TRUE(LeggiFatturaRicevuta(p, f, opz).ok());
    EXPECT_TRUE(f.corpi[0].allegati.isEmpty());
}

// An envelope the library cannot open goes to the exchange client when one is set, with the paths
// as separate arguments.
TEST_F(LetturaRicevuta, ClienteDiScambioComeRiserva)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    // The space in this name and in the envelope's is intended: a command line put together as one
    // string and split at spaces would break here.
    const QString client = dir.filePath(QStringLiteral("cliente scambio.sh"));
    const QString argomenti = dir.filePath(QStringLiteral("argomenti.txt"));
    {
        QFile c(client);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argomenti.toUtf8() + "'\nout=\"${3#-2:}\"\ncat '"
                + esempioFatturaPA(QStringLiteral("IT01234567890_FSM10.xml")).toUtf8() + "' > \"$out\"\n");
        // Closed before it is made executable and run, because Linux refuses to execute a file
        // that is still open for writing.
        c.close();
        c.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString p = scrivi(QStringLiteral("busta strana.xml.p7m"), QByteArray("\x30\x03\x02\x01\x01 non una busta"));
    FatturaRicevuta f;
    // The same envelope fails without a client, which shows that the later success is due to the
    // command set on the next line.
    EXPECT_EQ(LeggiFatturaRicevuta(p, f, opz).errore, ErroreLetturaFattura::EstrazioneFallita);
    opz.comandoClienteScambio = client;
    const auto e = LeggiFatturaRicevuta(p, f, opz);
    ASSERT_TRUE(e.ok()) << e.messaggio.toStdString();
    EXPECT_EQ(f.tipo, TipoFatturaRicevuta::Semplificata);
    EXPECT_TRUE(f.firmata);
    const QStringList a = QString::fromUtf8(leggiFileProva(argomenti)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly three lines mean that the paths with spaces arrived whole. The empty piece after the
    // final newline is dropped by the split.
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0], QStringLiteral("-E:EX"));
    EXPECT_TRUE(a[1].startsWith(QStringLiteral("-1:")));
    EXPECT_TRUE(a[2].startsWith(QStringLiteral("-2:")));
}

// A folder lists every file by name: invoices with their summary (a signed one read through its
// envelope, a person named surname first), other files and unreadable envelopes with name and
// date only, each failed envelope reported once.
TEST_F(LetturaRicevuta, ElencoDellaCartella)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    auto &firma = FirmaProva::istanza();
    ASSERT_TRUE(firma.pronta());
    const QString cartella = dir.filePath(QStringLiteral("IN_FAT"));
    QDir().mkpath(cartella);
    // The ASSERT is allowed because the lambda returns nothing, but it leaves only the lambda: a
    // failed copy does not stop the test at once.
    auto copia = [&](const QString &nome, const QByteArray &dati) {
        QFile f(cartella + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    };
    QByteArray persona = fatturaMinima();
    // The file gives the first name before the surname, so the "Rossi Mario" expected below proves
    // the order is chosen by the listing and not copied from the XML.
    persona.replace("<Denominazione>FORNITORE SPA</Denominazione>", "<Nome>Mario</Nome><Cognome>Rossi</Cognome>");
    persona.replace("</DatiGeneraliDocumento>",
                    "<ImportoTotaleDocumento>1234.50</ImportoTotaleDocumento></DatiGeneraliDocumento>");
    // The letters at the start of the names fix the order of the listing, so the checks below can
    // go by index.
    copia(QStringLiteral("a_ordinaria.xml"),
          leggiFileProva(esempioFatturaPA(QStringLiteral("IT01234567890_FPR02.xml"))));
    copia(QStringLiteral("b_semplificata.xml"),
          leggiFileProva(esempioFatturaPA(QStringLiteral("IT01234567890_FSM10.xml"))));
    copia(QStringLiteral("c_firmata.xml.p7m"), firma.firma(persona, QStringLiteral("DER")));
    copia(QStringLiteral("d_copia.pdf"), "%PDF-1.4");
    copia(QStringLiteral("e_rotta.xml.p7m"), "\x30\x82 rotta");
    QStringList messaggi;
    const auto voci = CaricaFattureCartella(cartella, opz, messaggi);
    ASSERT_EQ(voci.size(), 5);
    EXPECT_EQ(voci[0].nome, QStringLiteral("a_ordinaria.xml"));
    EXPECT_TRUE(voci[0].letta);
    EXPECT_EQ(voci[0].numero, QStringLiteral("123"));
    // The listing shows the date day first, while the reader itself keeps the 2014-12-18 of the
    // file.
    EXPECT_EQ(voci[0].data, QStringLiteral("18/12/2014"));
    EXPECT_EQ(voci[0].cedente, QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(voci[0].cessionario, QStringLiteral("BETA GAMMA"));
    EXPECT_TRUE(voci[1].letta);
    // The amount comes from the document total, which this simplified invoice does not give, so it
    // stays zero even though its block is worth 25.
    EXPECT_EQ(voci[1].importo, Valuta());
    EXPECT_TRUE(voci[2].letta);
    // The entry must point to the received envelope and not to the XML extracted from it.
    EXPECT_EQ(voci[2].percorso, QDir(cartella).absoluteFilePath(QStringLiteral("c_firmata.xml.p7m")));
    EXPECT_EQ(voci[2].cedente, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(voci[2].importo, Valuta::daTesto(QStringLiteral("1234.50")).value());
    EXPECT_FALSE(voci[3].letta);
    EXPECT_TRUE(voci[3].modifica.isValid());
    EXPECT_FALSE(voci[4].letta);
    // The PDF is listed without a message, since a folder may hold other files; only the envelope
    // that fails to open is reported.
    ASSERT_EQ(messaggi.size(), 1);
    EXPECT_TRUE(messaggi[0].startsWith(QStringLiteral("Impossibile estrarre il contenuto del file '")));
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("e_rotta.xml.p7m")));

    EXPECT_TRUE(CaricaFattureCartella(dir.filePath(QStringLiteral("manca")), opz, messaggi).isEmpty());
    // A missing folder gives an empty list and no message. The count still being 1 also shows that
    // messages are added to the caller's list, which is not cleared.
    EXPECT_EQ(messaggi.size(), 1);
}

TEST(NumeriFatturaRicevuta, PuntoDecimaleEDate)
{
    struct Caso
    {
        const char *testo;
        double atteso;
    };
    // Blanks around the number are accepted, while text that is not wholly a number gives 0: "1,5"
    // is neither 1.5 nor 1, because only the point is a decimal mark. A caller cannot tell a
    // missing value from a true zero by the result.
    for (const Caso &c :
         {Caso{"22.00", 22}, Caso{"-5.50", -5.5}, Caso{" 1.25 ", 1.25}, Caso{"", 0}, Caso{"1,5", 0}, Caso{"abc", 0}})
        EXPECT_DOUBLE_EQ(NumeroFatturaRicevuta(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
    EXPECT_EQ(DataFatturaRicevuta(QStringLiteral("2019-01-31")), QStringLiteral("31/01/2019"));
    EXPECT_EQ(DataFatturaRicevuta(QString()), QString());
}

} // namespace
