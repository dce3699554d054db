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
    const QByteArray d = qgetenv("CORVELLA_SCHEMI_FATTURAPA");
    return QString::fromLocal8Bit(d) + QStringLiteral("/Schema_VFPR12_v1.2.3.offline.xsd");
}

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
    r.importo = Valuta::daDouble(q * prezzo * (1 - s1 / 100));
    return r;
}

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
    RigaDocumento note;
    note.articolo = QStringLiteral("-D");
    note.descrizione = QStringLiteral("Consegna urgente");
    d.righe << note;
    return d;
}

DatiFatturaPA dati()
{
    DatiFatturaPA x;
    x.idCodiceTrasmittente = QStringLiteral("01234567890");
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
    x.codiciIva.insert(QStringLiteral("22"), {22, {}, {}});
    x.codiciIva.insert(QStringLiteral("10"), {10, {}, {}});
    x.codiciIva.insert(QStringLiteral("E15"), {0, QStringLiteral("N1"), QStringLiteral("Escluso art. 15")});
    return x;
}

// The texts of every element with the given name, in document order.
QStringList valori(const QByteArray &xml, const QString &nome)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == nome)
            out << r.readElementText();
    }
    return out;
}

TEST(ScrittoreFatturaPA, FileValidiControllatiConLoSchema)
{
    if (!QFile::exists(schemaFatturaPA()))
        GTEST_SKIP() << "schemi FatturaPA non presenti";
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
             x.cessionario.tipoSoggetto = 1;
             x.cessionario.codiceDestinatario = QStringLiteral("uf8xyz");
             x.cessionario.partitaIva.clear();
             x.cessionario.codiceFiscale = QStringLiteral("80012345678");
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
             x.cessionario.tipoSoggetto = 3;
             x.cessionario.pec = QStringLiteral("rossi@pec.example.it");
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
        const QString nome = dir.filePath(
            QStringLiteral("OUT_FAT/DaInviare/")
            + NomeFileFatturaPA(x.idPaeseTrasmittente, x.idCodiceTrasmittente, x.progressivoInvio));
        const EsitoFatturaPA e = ScriviFatturaPA(d, x, nome, schemaFatturaPA());
        EXPECT_TRUE(e.scritto) << e.errori.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(e.errori.isEmpty()) << e.errori.join(QLatin1Char('\n')).toStdString();
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // The command-line validator, where installed, agrees with the library.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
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
        EXPECT_EQ(valori(xml, QStringLiteral("FormatoTrasmissione")), QStringList{c.formato});
        EXPECT_EQ(valori(xml, QStringLiteral("CodiceDestinatario")), QStringList{c.destinatario});
        EXPECT_EQ(valori(xml, QStringLiteral("ProgressivoInvio")), QStringList{QStringLiteral("00042")});
        EXPECT_EQ(valori(xml, QStringLiteral("TipoDocumento")), QStringList{c.tipo});
        EXPECT_EQ(valori(xml, QStringLiteral("ImportoTotaleDocumento")), QStringList{c.totale});
        EXPECT_EQ(valori(xml, QStringLiteral("ImponibileImporto")), c.imponibili);
        EXPECT_EQ(valori(xml, QStringLiteral("Imposta")), c.imposte);
        EXPECT_EQ(valori(xml, QStringLiteral("PrezzoTotale")).mid(0, 2),
                  (QStringList{QStringLiteral("3.71"), QStringLiteral("2.08")}));
    }
}

TEST(ScrittoreFatturaPA, ControlliBloccantiNonScrivonoIlFile)
{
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
        const EsitoFatturaPA e = ScriviFatturaPA(d, x, nome, {});
        EXPECT_FALSE(e.scritto);
        EXPECT_FALSE(QFile::exists(nome));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // no temporary left behind
        const QString tutti = e.errori.join(QLatin1Char('\n'));
        EXPECT_TRUE(tutti.contains(c.elemento)) << tutti.toStdString();
    }
}

TEST(ScrittoreFatturaPA, CaratteriNonLatiniSostituitiEAnnotati)
{
    Documento d = fattura();
    d.righe[0].descrizione = QStringLiteral("Vite \u2013 M6 \u20AC");
    const EsitoFatturaPA e = CreaFatturaPA(d, dati());
    ASSERT_FALSE(e.xml.isEmpty());
    EXPECT_EQ(e.errori.size(), 2);
    EXPECT_EQ(valori(e.xml.toUtf8(), QStringLiteral("Descrizione")).first(), QStringLiteral("Vite ? M6 ?"));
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
    QString xml = CreaFatturaPA(fattura(), dati()).xml;
    xml.replace(QStringLiteral("<TipoDocumento>TD01</TipoDocumento>"),
                QStringLiteral("<TipoDocumento>TD99</TipoDocumento>"));
    QStringList err;
    EXPECT_FALSE(ValidaSchemaFatturaPA(xml.toUtf8(), schemaFatturaPA(), err));
    EXPECT_TRUE(err.join(QLatin1Char('\n')).contains(QLatin1String("TipoDocumento")));
}

TEST(ScrittoreFatturaPA, NomeFile)
{
    EXPECT_EQ(NomeFileFatturaPA(QStringLiteral("it"), QStringLiteral("01234567890"), FormatProgressivoInvio(7)),
              QStringLiteral("IT01234567890_00007.xml"));
}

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
        EXPECT_EQ(ValoreProgressivoInvio(c), std::max<qint64>(n, 1));
        EXPECT_EQ(c.size(), 5);
        EXPECT_EQ(c.at(0).isLetter(), n > 99999);
    }
    EXPECT_TRUE(FormatProgressivoInvio(100000 + 26LL * 36 * 36 * 36 * 36).isEmpty());
    EXPECT_EQ(ValoreProgressivoInvio(QStringLiteral("1A2B3")), 0);
    QString avviso;
    EXPECT_EQ(NomeFileFatturaRSM(QStringLiteral("SM"), QStringLiteral("sm12345"), FormatProgressivoInvio(7), avviso),
              QStringLiteral("SM12345_00007.xml"));
    EXPECT_TRUE(avviso.isEmpty());
    EXPECT_EQ(NomeFileFatturaRSM(QStringLiteral("SM"), QStringLiteral("SM1234"), FormatProgressivoInvio(7), avviso),
              QStringLiteral("SM1234_00007.xml"));
    EXPECT_FALSE(avviso.isEmpty());
}

} // namespace
