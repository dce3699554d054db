/*
 * Exercises the e-invoice writer by building a valid document with fattura() and its companion
 * data with dati(), changing some aspect of them, and reading the outcome back as XML texts or
 * error messages. ScriviFatturaPA is called where a file on disk matters, CreaFatturaPA where the
 * XML in memory is enough. The table-driven writer tests rebuild both inputs inside the loop, so a
 * change made by one case cannot leak into the next. Checks that need the schema file are skipped
 * when it is absent; the others run without it.
 */
#include "einvoice/ScrittoreFatturaPA.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The agency's schemas are not part of the program: the tests take them from the folder the
// environment names (ctest names the reference copies beside the checkout).
QString schemaFatturaPA()
{
    // With the variable unset the folder part is empty and the path points at the file system
    // root; callers test QFile::exists() first, so that ends in a skip rather than a failure.
    const QByteArray d = qgetenv("CORVELLA_SCHEMI_FATTURAPA");
    return QString::fromLocal8Bit(d) + QStringLiteral("/Schema_VFPR12_v1.2.3.offline.xsd");
}

// Builds a row whose amount agrees with its quantity, price and discount. The writer refuses a row
// where they disagree, so a test that wants that error overwrites importo afterwards.
RigaDocumento riga(
    const QString &codice, const QString &descr, double q, double prezzo, const QString &iva, double s1 = 0)
{
    RigaDocumento r;
    r.articolo = codice;
    r.descrizione = descr;
    r.unitaMisura = QStringLiteral("PZ");
    r.quantita = q;
    r.prezzo = Valuta::daDouble(prezzo);
    r.codiceIva = iva;
    r.sconto1 = s1;
    // s1 is a percentage: 7 pieces at 0.33 with s1 = 10 give 7 * 0.33 * 0.9 = 2.079. The rounding
    // to 2.08 is checked later on the written PrezzoTotale.
    r.importo = Valuta::daDouble(q * prezzo * (1 - s1 / 100));
    return r;
}

// The valid starting document. The row order matters: tests reach the two priced rows as righe[0]
// and righe[1], and the descriptive row as righe[2].
Documento fattura()
{
    Documento d;
    d.testata.tipoDocumento = QStringLiteral("Fattura");
    d.testata.numero = 15;
    d.testata.data = QDate(2026, 3, 2);
    d.testata.controparte = QStringLiteral("C001");
    d.testata.ragioneSociale = QStringLiteral("Rossi Srl");
    d.righe << riga(QStringLiteral("ART1"), QStringLiteral("Vite M6"), 3, 1.235, QStringLiteral("22"))
            << riga(QStringLiteral("ART2"), QStringLiteral("Dado M6"), 7, 0.33, QStringLiteral("22"), 10);
    // Only code and description are set, so this row has no VAT code and adds nothing to the
    // totals. Tests replace its description to turn it into a reference to a DDT or an earlier
    // invoice.
    RigaDocumento note;
    note.articolo = QStringLiteral("-D");
    note.descrizione = QStringLiteral("Consegna urgente");
    d.righe << note;
    return d;
}

// The valid companion of fattura(): sender, customer and VAT table. A VAT code used in a row must
// have its entry in codiciIva, otherwise the writer reports the row's AliquotaIVA.
DatiFatturaPA dati()
{
    DatiFatturaPA x;
    x.idCodiceTrasmittente = QStringLiteral("01234567890");
    // Becomes "00042", the text later expected both in the ProgressivoInvio element and, through
    // NomeFileFatturaPA, in the file name.
    x.progressivoInvio = FormatProgressivoInvio(42);
    x.cedente.partitaIva = QStringLiteral("01234567890");
    x.cedente.denominazione = QStringLiteral("Ditta Dimostrativa Srl");
    x.cedente.indirizzo = QStringLiteral("Via Roma 1");
    x.cedente.cap = QStringLiteral("20100");
    x.cedente.comune = QStringLiteral("Milano");
    x.cedente.provincia = QStringLiteral("MI");
    x.cessionario.partitaIva = QStringLiteral("09876543210");
    x.cessionario.denominazione = QStringLiteral("Rossi Srl");
    x.cessionario.indirizzo = QStringLiteral("Corso Italia 5");
    x.cessionario.cap = QStringLiteral("10100");
    x.cessionario.comune = QStringLiteral("Torino");
    x.cessionario.provincia = QStringLiteral("TO");
    x.cessionario.tipoSoggetto = 2;
    x.cessionario.codiceDestinatario = QStringLiteral("ABC1234");
    // The entries hold rate, nature and description. The nature may stay empty at 22 or 10, but a
    // zero rate needs one, as E15 has with N1.
    x.codiciIva.insert(QStringLiteral("22"), {22, {}, {}});
    x.codiciIva.insert(QStringLiteral("10"), {10, {}, {}});
    x.codiciIva.insert(QStringLiteral("E15"), {0, QStringLiteral("N1"), QStringLiteral("Escluso art. 15")});
    return x;
}

// The texts of every element with the given name, in document order.
QStringList valori(const QByteArray &xml, const QString &nome)
{
    // Elements are matched by local name alone, whatever their parent, so "Data" or "Natura" may
    // gather texts from several sections. readElementText() expects an element without children,
    // so pass leaf names only. Malformed XML ends the loop early and returns what was found until
    // then.
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            out << r.readElementText();
    }
    return out;
}

// Takes documents that must be accepted through the whole path: checks, file writing, schema
// validation, then a reading of the file's elements against the figures in the table.
TEST(ScrittoreFatturaPA, FileValidiControllatiConLoSchema)
{
    if (!QFile::exists(schemaFatturaPA()))
        GTEST_SKIP() << "schemi FatturaPA non presenti";
    // prepara adapts the fresh document and data before writing; the remaining fields are the
    // exact texts expected in the XML. imponibili and imposte run in parallel, one entry for each
    // VAT summary.
    struct Caso
    {
        const char *nome;
        std::function<void(Documento &, DatiFatturaPA &)> prepara;
        QString formato, destinatario, tipo, totale;
        QStringList imponibili, imposte;
    };
    // Lines: 3 x 1.235 = 3.705 -> 3.71; 7 x 0.33 less 10% = 2.079 -> 2.08; VAT 22% on 5.79 = 1.2738 -> 1.27.
    const QList<Caso> casi = {
        {"privato",
         [](Documento &, DatiFatturaPA &) {},
         QStringLiteral("FPR12"),
         QStringLiteral("ABC1234"),
         QStringLiteral("TD01"),
         QStringLiteral("7.06"),
         {QStringLiteral("5.79")},
         {QStringLiteral("1.27")}},
        {"nota di credito",
         [](Documento &, DatiFatturaPA &x) { x.notaCredito = true; },
         QStringLiteral("FPR12"),
         QStringLiteral("ABC1234"),
         QStringLiteral("TD04"),
         QStringLiteral("7.06"),
         {QStringLiteral("5.79")},
         {QStringLiteral("1.27")}},
        {"pubblica amministrazione con esente",
         [](Documento &d, DatiFatturaPA &x) {
             // A public body is reached through a six-character office code. It is given in lower
             // case here and expected as UF8XYZ in the file.
             x.cessionario.tipoSoggetto = 1;
             x.cessionario.codiceDestinatario = QStringLiteral("uf8xyz");
             x.cessionario.partitaIva.clear();
             x.cessionario.codiceFiscale = QStringLiteral("80012345678");
             // Taxable amounts are 5.79 + 2.00 + 20.01 = 27.80 and taxes 1.27 + 0.00 + 2.00 =
             // 3.27, hence the total of 31.07. The new rows follow the 22% ones, yet their
             // summaries must come before it.
             d.righe << riga({}, QStringLiteral("Bollo"), 1, 2, QStringLiteral("E15"))
                     << riga(QStringLiteral("LIB"), QStringLiteral("Libro"), 2, 10.005, QStringLiteral("10"));
         },
         QStringLiteral("FPA12"),
         QStringLiteral("UF8XYZ"),
         QStringLiteral("TD01"),
         QStringLiteral("31.07"),
         // Ordered by rate: 0% N1 2.00; 10% 20.01 -> 2.00; 22% 5.79 -> 1.27.
         {QStringLiteral("2.00"), QStringLiteral("20.01"), QStringLiteral("5.79")},
         {QStringLiteral("0.00"), QStringLiteral("2.00"), QStringLiteral("1.27")}},
        {"soggetto con PEC e persona fisica",
         [](Documento &, DatiFatturaPA &x) {
             // The code ABC1234 from dati() is left in place, yet the file must carry 0000000: for
             // this kind of subject with a PEC, the address takes the place of the code.
             x.cessionario.tipoSoggetto = 3;
             x.cessionario.pec = QStringLiteral("rossi@pec.example.it");
             // A natural person is given by first name and surname, so the company name is
             // emptied. The tax code replaces the VAT number, because a customer with neither is
             // refused.
             x.cessionario.denominazione.clear();
             x.cessionario.nome = QStringLiteral("Mario");
             x.cessionario.cognome = QStringLiteral("Rossi");
             x.cessionario.partitaIva.clear();
             x.cessionario.codiceFiscale = QStringLiteral("RSSMRA80A01L219X");
         },
         QStringLiteral("FPR12"),
         QStringLiteral("0000000"),
         QStringLiteral("TD01"),
         QStringLiteral("7.06"),
         {QStringLiteral("5.79")},
         {QStringLiteral("1.27")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        Documento d = fattura();
        DatiFatturaPA x = dati();
        c.prepara(d, x);
        // The two subfolders do not exist in the new temporary folder and the test does not create
        // them, so opening the file below also proves that the writer made them.
        const QString nome = dir.filePath(
            QStringLiteral("OUT_FAT/DaInviare/")
            + NomeFileFatturaPA(x.idPaeseTrasmittente, x.idCodiceTrasmittente, x.progressivoInvio));
        // Success takes both signs: the written flag and an empty error list. A remark about a
        // replaced character, for instance, would fill the list without stopping the XML.
        const EsitoFatturaPA e = ScriviFatturaPA(d, x, nome, schemaFatturaPA());
        EXPECT_TRUE(e.scritto) << e.errori.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(e.errori.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // The command-line validator, where installed, agrees with the library.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // An absent tool only drops this second opinion; the validation done inside
        // ScriviFatturaPA has already taken place.
        if (!xmllint.isEmpty()) {
            QProcess p;
            p.start(xmllint,
                    {QStringLiteral("--noout"),
                     QStringLiteral("--nonet"),
                     QStringLiteral("--schema"),
                     schemaFatturaPA(),
                     nome});
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        // Comparing with a list of one entry also proves that the element occurs exactly once,
        // which a search for its text would not.
        EXPECT_EQ(valori(xml, QStringLiteral("FormatoTrasmissione")), QStringList{c.formato});
        EXPECT_EQ(valori(xml, QStringLiteral("CodiceDestinatario")), QStringList{c.destinatario});
        EXPECT_EQ(valori(xml, QStringLiteral("ProgressivoInvio")), QStringList{QStringLiteral("00042")});
        EXPECT_EQ(valori(xml, QStringLiteral("TipoDocumento")), QStringList{c.tipo});
        EXPECT_EQ(valori(xml, QStringLiteral("ImportoTotaleDocumento")), QStringList{c.totale});
        EXPECT_EQ(valori(xml, QStringLiteral("ImponibileImporto")), c.imponibili);
        EXPECT_EQ(valori(xml, QStringLiteral("Imposta")), c.imposte);
        // Only the first two rows are compared because the public administration case appends
        // more; the two rows from fattura() come out the same in all the cases.
        EXPECT_EQ(valori(xml, QStringLiteral("PrezzoTotale")).mid(0, 2),
                  (QStringList{QStringLiteral("3.71"), QStringLiteral("2.08")}));
    }
}

// Each case damages a valid invoice and must leave the folder untouched. No schema is handed to
// the writer, so the refusals come from its own checks.
TEST(ScrittoreFatturaPA, ControlliBloccantiNonScrivonoIlFile)
{
    // elemento is a piece of the expected message. Row positions in messages count from one, so
    // damage to righe[0] is reported as DettaglioLinee[1].
    struct Caso
    {
        const char *nome;
        std::function<void(Documento &, DatiFatturaPA &)> guasta;
        QString elemento;
    };
    const QList<Caso> casi = {
        {"tipo soggetto 0",
         [](Documento &, DatiFatturaPA &x) { x.cessionario.tipoSoggetto = 0; },
         QStringLiteral("tipo soggetto non definito per il cliente \"Rossi Srl\"")},
        {"ente pubblico senza codice ufficio",
         [](Documento &, DatiFatturaPA &x) {
             // Subject type 1 without a code is refused on the same element as the unchanged type
             // 2 in the next case, so both kinds of customer depend on that field.
             x.cessionario.tipoSoggetto = 1;
             x.cessionario.codiceDestinatario.clear();
         },
         QStringLiteral("DatiTrasmissione/CodiceDestinatario")},
        {"codice SDI mancante",
         [](Documento &, DatiFatturaPA &x) { x.cessionario.codiceDestinatario.clear(); },
         QStringLiteral("DatiTrasmissione/CodiceDestinatario")},
        {"CAP estero",
         [](Documento &, DatiFatturaPA &x) { x.cessionario.cap = QStringLiteral("SW1A 1AA"); },
         QStringLiteral("CessionarioCommittente/Sede/CAP")},
        {"codice IVA sconosciuto",
         [](Documento &d, DatiFatturaPA &) { d.righe[0].codiceIva = QStringLiteral("99"); },
         QStringLiteral("DettaglioLinee[1]/AliquotaIVA")},
        {"aliquota zero senza natura",
         [](Documento &d, DatiFatturaPA &x) {
             // The code is known and its rate is valid, so the missing nature is the only defect.
             // It sits on righe[1], which the message calls DettaglioLinee[2].
             x.codiciIva.insert(QStringLiteral("E"), {0, {}, {}});
             d.righe[1].codiceIva = QStringLiteral("E");
         },
         QStringLiteral("DettaglioLinee[2]/Natura")},
        {"totale di riga incoerente",
         [](Documento &d, DatiFatturaPA &) { d.righe[0].importo = Valuta::daDouble(9); },
         QStringLiteral("DettaglioLinee[1]/PrezzoTotale")},
        {"descrizione vuota",
         [](Documento &d, DatiFatturaPA &) { d.righe[0].descrizione.clear(); },
         QStringLiteral("DettaglioLinee[1]/Descrizione")},
        {"senza partita IVA e codice fiscale",
         [](Documento &, DatiFatturaPA &x) { x.cessionario.partitaIva.clear(); },
         QStringLiteral("CessionarioCommittente/DatiAnagrafici")},
        {"numero mancante",
         [](Documento &d, DatiFatturaPA &) { d.testata.numero = 0; },
         QStringLiteral("DatiGeneraliDocumento/Numero")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        Documento d = fattura();
        DatiFatturaPA x = dati();
        c.guasta(d, x);
        const QString nome = dir.filePath(QStringLiteral("IT01234567890_00042.xml"));
        // The target lies directly in the temporary folder, so the listing below can show that
        // nothing at all was left there.
        const EsitoFatturaPA e = ScriviFatturaPA(d, x, nome, {});
        EXPECT_FALSE(e.scritto);
        EXPECT_FALSE(QFile::exists(nome));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // no temporary left behind
        const QString tutti = e.errori.join(QLatin1Char('\n'));
        // The messages are joined and searched, so a case still passes when the same defect raises
        // further errors beside the expected one.
        EXPECT_TRUE(tutti.contains(c.elemento)) << tutti.toStdString();
    }
}

// The nature of a zero-rate code as the exchange system takes it on the document's date, and a
// deferred invoice that names no DDT: each refused with its message, the others written.
TEST(ScrittoreFatturaPA, NatureSecondoLaDataEFatturaDifferitaSenzaDdt)
{
    // The row uses the code "30" while the messages show '030': the writer pads the code to three
    // digits there. %1 receives the nature of the case.
    const QString dal2021 = QStringLiteral("Dal 1 gennaio 2021 per il codice IVA '030' con aliquota 0 di natura "
                                           "'%1' occorre specificare il sottocodice natura specifico");
    const QString fino2020 = QStringLiteral("fino al 30/09/2020 per il codice IVA '030' con aliquota 0 la natura IVA "
                                            "deve essere uno dei valori fra N1,N2,N3,N4,N5,N6,N7 (non va indicato il "
                                            "sottocodice)");
    struct Caso
    {
        QDate data;
        const char *natura;
        QString messaggio; // empty: written
    };
    // The dates sit on both sides of each limit. Up to 30/09/2020 only plain natures pass, from
    // 01/10/2020 to 31/12/2020 N2 and N2.1 both pass, and from 01/01/2021 N2, N3 and N6 need a
    // subcode. N4 stays valid in its plain form.
    const QList<Caso> casi = {
        {QDate(2026, 3, 2), "N2", dal2021.arg(QStringLiteral("N2"))},
        {QDate(2021, 1, 1), "N3", dal2021.arg(QStringLiteral("N3"))},
        {QDate(2021, 1, 1), "N6", dal2021.arg(QStringLiteral("N6"))},
        {QDate(2020, 12, 31), "N2", {}},
        {QDate(2021, 1, 1), "N2.1", {}},
        {QDate(2021, 1, 1), "N4", {}},
        {QDate(2020, 9, 30), "N2.1", fino2020},
        {QDate(2020, 10, 1), "N2.1", {}},
        {QDate(2020, 9, 30), "N2", {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.data.toString(Qt::ISODate).toStdString() + " " + c.natura);
        Documento d = fattura();
        d.testata.data = c.data;
        DatiFatturaPA x = dati();
        // The added row is the only one with a zero rate, so any Natura in the XML, or any error
        // about it, belongs to this case.
        x.codiciIva.insert(QStringLiteral("30"), {0, QString::fromLatin1(c.natura), QStringLiteral("Esente")});
        d.righe << riga(QStringLiteral("ART3"), QStringLiteral("Esente"), 1, 10, QStringLiteral("30"));
        const EsitoFatturaPA e = CreaFatturaPA(d, x);
        const QString tutti = e.errori.join(QLatin1Char('\n'));
        if (c.messaggio.isEmpty()) {
            EXPECT_FALSE(e.xml.isEmpty()) << tutti.toStdString();
            EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("Natura")).last(), QString::fromLatin1(c.natura));
        } else {
            EXPECT_TRUE(e.xml.isEmpty());
            // The "/Natura: " prefix ties the message to its element, so the right words reported
            // against another field would not pass.
            EXPECT_TRUE(tutti.contains(QStringLiteral("/Natura: ") + c.messaggio)) << tutti.toStdString();
        }
    }

    // A deferred invoice (TD24) needs a DDT, in its header or in a reference row.
    Documento d = fattura();
    DatiFatturaPA x = dati();
    // Sets the document type outright. The starting invoice has no DDT number, and its descriptive
    // row reads "Consegna urgente", so the first attempt finds no reference.
    x.tipoDocumento = QStringLiteral("TD24");
    EsitoFatturaPA e = CreaFatturaPA(d, x);
    EXPECT_TRUE(e.xml.isEmpty());
    EXPECT_TRUE(
        e.errori.contains(QStringLiteral("FatturaElettronicaBody/DatiGenerali/DatiDDT: Per il documento è stata "
                                         "indicata la tipologia 'TD24=Fattura differita' ma non sono stati "
                                         "riscontrati riferimenti validi ai DDT.")))
        << e.errori.join(QLatin1Char('\n')).toStdString();
    // Rewording the descriptive row is enough: the writer parses number and date out of the text,
    // and 27/02/26 becomes 2026-02-27.
    d.righe[2].descrizione = QStringLiteral("Da D.d.T. n.7 del 27/02/26");
    e = CreaFatturaPA(d, x);
    ASSERT_FALSE(e.xml.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("DataDDT")), QStringList{QStringLiteral("2026-02-27")});
    // The row's reference is removed first, so the success below can come only from the number and
    // date in the header.
    d.righe[2].descrizione.clear();
    d.testata.numeroDDT = 7;
    d.testata.dataDDT = QDate(2026, 2, 27);
    EXPECT_FALSE(CreaFatturaPA(d, x).xml.isEmpty());
}

// Without a schema, the program's own checks refuse the values the schema's patterns refuse, field
// by field (no file is written).
TEST(ScrittoreFatturaPA, ControlliPropriComeLoSchema)
{
    // elemento is again searched for in the joined messages. Here the row paths carry no position,
    // as in DettaglioLinee/UnitaMisura, unlike the DettaglioLinee[1] of the blocking checks above.
    struct Caso
    {
        const char *elemento;
        std::function<void(Documento &, DatiFatturaPA &)> guasta;
    };
    const QList<Caso> casi = {
        {"DatiTrasmissione/PECDestinatario",
         [](Documento &, DatiFatturaPA &x) {
             // The type changes together with the address, because type 3 is the one shown to
             // deliver by PEC. This address lacks the @ sign; the next case has two.
             x.cessionario.tipoSoggetto = 3;
             x.cessionario.pec = QStringLiteral("rossi.pec.example.it");
         }},
        {"DatiTrasmissione/PECDestinatario",
         [](Documento &, DatiFatturaPA &x) {
             x.cessionario.tipoSoggetto = 3;
             x.cessionario.pec = QStringLiteral("rossi@pec@example.it");
         }},
        {"ContattiTrasmittente/Email",
         [](Documento &, DatiFatturaPA &x) { x.emailTrasmittente = QStringLiteral("trasmittente@esempio"); }},
        {"ContattiTrasmittente/Email",
         [](Documento &, DatiFatturaPA &x) { x.emailTrasmittente = QStringLiteral("a@b.c"); }},
        {"ContattiTrasmittente/Telefono",
         [](Documento &, DatiFatturaPA &x) { x.telefonoTrasmittente = QStringLiteral("06 1234 à"); }},
        {"CedentePrestatore/Contatti/Email",
         [](Documento &, DatiFatturaPA &x) { x.cedente.email = QStringLiteral("a@b.c"); }},
        {"CedentePrestatore/DatiAnagrafici/CodiceFiscale",
         [](Documento &, DatiFatturaPA &x) { x.cedente.codiceFiscale = QStringLiteral("01234-567890"); }},
        {"CessionarioCommittente/DatiAnagrafici/CodiceFiscale",
         [](Documento &, DatiFatturaPA &x) { x.cessionario.codiceFiscale = QStringLiteral("RSSMRA80A01L219/"); }},
        {"CedentePrestatore/IscrizioneREA/NumeroREA",
         [](Documento &, DatiFatturaPA &x) {
             // dati() leaves the REA registration out, so it is switched on with a plausible
             // office, and the ü in the number is the one bad character.
             x.cedente.iscrizioneRea = true;
             x.cedente.ufficioRea = QStringLiteral("MI");
             x.cedente.numeroRea = QStringLiteral("MI-12345ü");
         }},
        {"DatiGeneraliDocumento/Numero", [](Documento &d, DatiFatturaPA &) { d.testata.serie = QStringLiteral("À"); }},
        {"DatiDDT/NumeroDDT",
         [](Documento &d, DatiFatturaPA &) {
             // The number and date are valid on their own. The error falls on NumeroDDT because
             // the series is part of the written number, just as testata.serie is part of Numero
             // in the case before.
             d.testata.numeroDDT = 4;
             d.testata.serieDDT = QStringLiteral("é");
             d.testata.dataDDT = QDate(2026, 3, 1);
         }},
        {"DatiOrdineAcquisto/CodiceCIG",
         [](Documento &, DatiFatturaPA &x) {
             RiferimentoPAFE r;
             r.numero = QStringLiteral("12");
             r.cig = QStringLiteral("CIGò");
             x.riferimentiPA << r;
         }},
        {"DettaglioLinee/UnitaMisura",
         [](Documento &d, DatiFatturaPA &) { d.righe[0].unitaMisura = QStringLiteral("m²"); }},
        {"DettaglioLinee/CodiceArticolo/CodiceTipo",
         [](Documento &, DatiFatturaPA &x) {
             // The key has to match the article of a row in the document; ART1 is the first one.
             // The degree sign in the code type is the defect, while the code itself is plain
             // digits.
             x.codiciArticolo.insert(QStringLiteral("ART1"),
                                     {{QStringLiteral("EAN°"), QStringLiteral("8001234567890")}});
         }},
        {"DatiRiepilogo/Natura",
         [](Documento &d, DatiFatturaPA &x) {
             // N8 lies outside N1 to N7. The entry is otherwise complete for a zero rate, so the
             // check for a missing nature is not what stops it.
             x.codiciIva.insert(QStringLiteral("E8"), {0, QStringLiteral("N8"), {}});
             d.righe[1].codiceIva = QStringLiteral("E8");
         }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.elemento);
        Documento d = fattura();
        DatiFatturaPA x = dati();
        c.guasta(d, x);
        const EsitoFatturaPA e = CreaFatturaPA(d, x);
        EXPECT_TRUE(e.xml.isEmpty());
        // A non-empty error list alone does not mean refusal, since remarks on replaced characters
        // share it. ErroriBloccanti tells the two apart and must agree with the empty XML.
        EXPECT_TRUE(ErroriBloccanti(e.errori));
        const QString tutti = e.errori.join(QLatin1Char('\n'));
        EXPECT_TRUE(tutti.contains(QLatin1String(c.elemento))) << tutti.toStdString();
    }
}

// Reference rows as the program writes them: two-digit years (deferred invoices, contracts) take
// the century nearest the document's date.
TEST(ScrittoreFatturaPA, DateDelleRigheDiRiferimento)
{
    // attesa is the date expected in DataDDT; an invalid QDate means that the row's date must be
    // refused.
    struct Caso
    {
        QDate documento;
        const char *riga;
        QDate attesa;
    };
    // Seen from 10/01/2100, "28/12/99" is 13 days back in 2099 and not in 2199; seen from
    // 31/12/2099, "02/01/00" is two days ahead in 2100. Four-digit years are taken as they stand,
    // single-digit days and months are read too, and 31/02/26 is no real date.
    const QList<Caso> casi = {
        {QDate(2026, 12, 31), "Da D.d.T. n.1 del 15/12/26", QDate(2026, 12, 15)},
        {QDate(2026, 12, 31), "Da D.d.T. n.1/B del 15/12/2026", QDate(2026, 12, 15)},
        {QDate(2026, 12, 31), "Da D.d.T. n.1 del 5/1/2026", QDate(2026, 1, 5)},
        {QDate(2100, 1, 10), "Da D.d.T. n.1 del 28/12/99", QDate(2099, 12, 28)},
        {QDate(2099, 12, 31), "Da D.d.T. n.1 del 02/01/00", QDate(2100, 1, 2)},
        {QDate(2026, 3, 2), "Da D.d.T. n.1 del 31/02/26", QDate()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.riga);
        Documento d = fattura();
        d.testata.data = c.documento;
        d.righe[2].descrizione = QString::fromLatin1(c.riga);
        const EsitoFatturaPA e = CreaFatturaPA(d, dati());
        if (c.attesa.isValid()) {
            ASSERT_FALSE(e.xml.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("DataDDT")), QStringList{c.attesa.toString(Qt::ISODate)});
        } else {
            EXPECT_TRUE(e.errori.join(QLatin1Char('\n')).contains(QLatin1String("DataDDT obbligatorio")));
        }
    }
    Documento d = fattura();
    // This wording refers to an earlier invoice, so its date lands in a Data element. The
    // document's own Data is 2026-03-02, hence the check on the last one, with 15/01/26 read as
    // 2026-01-15.
    d.righe[2].descrizione = QStringLiteral("RIF.NS.FT. 12 del 15/01/26");
    EXPECT_EQ(valori(CreaFatturaPA(d, dati()).xml.toUtf8(), QStringLiteral("Data")).last(),
              QStringLiteral("2026-01-15"));
}

// Characters outside the accepted set are replaced and the invoice is still produced; only a
// replacement that loses meaning leaves a remark.
TEST(ScrittoreFatturaPA, CaratteriNonLatiniSostituitiEAnnotati)
{
    Documento d = fattura();
    d.righe[0].descrizione = QStringLiteral("Vite \u2013 M6 \u20AC");
    // Each curly quote becomes one space, which explains the runs of blanks expected below: three
    // between Dado and M6, two after M6. The @TOTALE@ text must survive as typed by the user.
    d.righe[1].descrizione = QStringLiteral("\u201CDado\u201D \u2018M6\u2019 @TOTALE@");
    DatiFatturaPA x = dati();
    x.causali << QStringLiteral("Totale @TOTALE@");
    const EsitoFatturaPA e = CreaFatturaPA(d, x);
    ASSERT_FALSE(e.xml.isEmpty());
    // The dash alone has no plain form; the euro sign and the quotes have one.
    EXPECT_EQ(e.errori.size(), 1) << e.errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("Descrizione")).mid(0, 2),
              (QStringList{QStringLiteral("Vite ? M6 E"), QStringLiteral(" Dado   M6  @TOTALE@")}));
    // The total goes to its element only.
    EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("Causale")), QStringList{QStringLiteral("Totale @TOTALE@")});
    EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("ImportoTotaleDocumento")), QStringList{QStringLiteral("7.06")});
    // The checks above hold without the schema, so its absence drops only this last one instead of
    // skipping the test.
    if (QFile::exists(schemaFatturaPA())) {
        QStringList err;
        EXPECT_TRUE(ValidaSchemaFatturaPA(e.xml.toUtf8(), schemaFatturaPA(), err))
            << err.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(ScrittoreFatturaPA, SchemaRifiutaUnFileNonConforme)
{
    if (!QFile::exists(schemaFatturaPA()))
        GTEST_SKIP() << "schemi FatturaPA non presenti";
    // The bad value is put in after generation, so only the schema can catch it. If the
    // replacement matched nothing, the XML would stay valid and the first expectation below would
    // fail.
    QString xml = CreaFatturaPA(fattura(), dati()).xml;
    xml.replace(QStringLiteral("<TipoDocumento>TD01</TipoDocumento>"),
                QStringLiteral("<TipoDocumento>TD99</TipoDocumento>"));
    QStringList err;
    EXPECT_FALSE(ValidaSchemaFatturaPA(xml.toUtf8(), schemaFatturaPA(), err));
    EXPECT_TRUE(err.join(QLatin1Char('\n')).contains(QLatin1String("TipoDocumento")));
}

TEST(ScrittoreFatturaPA, NomeFile)
{
    // The country code is given in lower case and must come out in upper case in the name.
    EXPECT_EQ(NomeFileFatturaPA(QStringLiteral("it"), QStringLiteral("01234567890"), FormatProgressivoInvio(7)),
              QStringLiteral("IT01234567890_00007.xml"));
}

// Checks both directions of the five-character code. After 99999 comes a letter followed by four
// base-36 digits, so one letter covers 36^4 = 1,679,616 numbers. For 123456 the remainder is 23456
// = 18 * 1296 + 3 * 36 + 20, which gives A, 0, I, 3, K.
TEST(ScrittoreFatturaPA, ProgressiviOltre99999ConLeLettere)
{
    // One fixed order: the decimal codes, then a letter first so no code repeats a decimal one.
    const std::pair<qint64, const char *> casi[] = {{0, "00001"},
                                                    {7, "00007"},
                                                    {99999, "99999"},
                                                    {100000, "A0000"},
                                                    {100001, "A0001"},
                                                    {100035, "A000Z"},
                                                    {100036, "A0010"},
                                                    {123456, "A0I3K"},
                                                    {100000 + 36 * 36 * 36 * 36, "B0000"},
                                                    {99999 + 26LL * 36 * 36 * 36 * 36, "ZZZZZ"}};
    QString prima;
    for (const auto &[n, codice] : casi) {
        SCOPED_TRACE(n);
        const QString c = FormatProgressivoInvio(n);
        EXPECT_EQ(c, QString::fromLatin1(codice));
        // Zero is written as "00001", the same as one, so it reads back as 1; the other numbers
        // return unchanged.
        EXPECT_EQ(ValoreProgressivoInvio(c), std::max<qint64>(n, 1));
        EXPECT_EQ(c.size(), 5);
        EXPECT_EQ(c.at(0).isLetter(), n > 99999);
    }
    // This is the number right after ZZZZZ. An empty text reports that the codes are used up,
    // where wrapping round would repeat one.
    EXPECT_TRUE(FormatProgressivoInvio(100000 + 26LL * 36 * 36 * 36 * 36).isEmpty());
    // A leading digit belongs to the purely decimal codes, so letters after it make a text that
    // the sequence does not contain; the answer is 0.
    EXPECT_EQ(ValoreProgressivoInvio(QStringLiteral("1A2B3")), 0);
    QString avviso;
    // The code already starts with SM, so the country is not put in front a second time, and lower
    // case is raised.
    EXPECT_EQ(NomeFileFatturaRSM(QStringLiteral("SM"), QStringLiteral("sm12345"), FormatProgressivoInvio(7), avviso),
              QStringLiteral("SM12345_00007.xml"));
    EXPECT_TRUE(avviso.isEmpty());
    EXPECT_EQ(NomeFileFatturaRSM(QStringLiteral("SM"), QStringLiteral("SM1234"), FormatProgressivoInvio(7), avviso),
              QStringLiteral("SM1234_00007.xml"));
    // Four digits instead of five still give a usable name, but the problem is reported through
    // avviso, which the first call left empty.
    EXPECT_FALSE(avviso.isEmpty());
}

} // namespace
