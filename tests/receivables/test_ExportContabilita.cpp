/*
 * Checks the export of invoices to an accounting program, from single fields up to a whole run.
 * The first tests need no database and look at amounts, customer codes and the customer record.
 * The others share a fixture whose SetUp empties the tables, seeds a few invoices with known
 * figures and fills the parameters. They call Elabora and then compare the journal file, the
 * customer file and the invoices marked as exported. These three results belong together: after a
 * run that fails, the old files and the old marks must all still be there.
 */
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "receivables/ExportContabilita.h"
#include "receivables/TrasferimentiContabilita.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fields joined as the layouts join them, each written out by hand at its width.
QString unisciCampi(const QStringList &campi)
{
    return campi.join(u'|');
}

// A right-aligned amount field of 18, the number written by hand.
QString n18(const char *numero)
{
    // rightJustified pads but does not cut, so a number longer than 18 characters would give a
    // wider field and not a shortened one.
    return QString::fromUtf8(numero).rightJustified(18, u' ');
}

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one. No text mode is used: CR LF reaches the comparison as it is on disk.
QByteArray leggiFileExport(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(mancante)");
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. The bytes go out
// unchanged, and the file is closed when f goes out of scope, before a test reads it back.
void scriviFileExport(const QString &percorso, const QByteArray &byte)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(byte);
}

// A slot of "TabellaIVA" as the document saves it: code, taxable and rate in 14 characters each,
// zero-padded with three decimals after a comma.
QString slotIva(double codice, double imponibile, double aliquota)
{
    // The minus sign takes one of the 14 places, so a negative value is padded to 13 and the sign
    // put in front: 22 gives 0000000022,000 and -10 gives -000000010,000.
    const auto campo = [](double v) {
        const QString t = QString::asprintf("%0*.3f", v < 0 ? 13 : 14, v < 0 ? -v : v).replace(u'.', u',');
        return v < 0 ? QStringLiteral("-") + t : t;
    };
    return campo(codice) + campo(imponibile) + campo(aliquota);
}

// Currency columns hold the amount in its stored units, as every writer binds it.
QVariant importo(double euro)
{
    return QVariant::fromValue(Valuta::daDouble(euro));
}

TEST(TracciatiContabilita, ImportiEAllineamenti)
{
    // Importo rounds to the decimals of the session, so the cases below hold only for two.
    Sessione::corrente().azienda.DecimaliImporti = 2;
    const struct
    {
        double valore;
        const char *atteso;
    } casi[] = {
        {1234.5, "            1234.5"},
        {0, "                 0"},
        {-10, "               -10"},
        {100, "               100"},
        {1234.567, "           1234.57"},
        {-0.001, "                 0"},
    };
    // Trailing zeros are dropped and the decimal sign is a point. 1234.567 is rounded to 1234.57,
    // and -0.001 becomes a plain 0 with no minus sign left over.
    for (const auto &c : casi)
        EXPECT_EQ(TrasferimentiContabilita::Importo(c.valore), QString::fromUtf8(c.atteso)) << c.valore;
    const struct
    {
        const char *codice, *prefisso, *atteso;
    } codici[] = {
        {"000042", "12", "120042"},
        {"000042", "", "42"},
        {"000042", "1", "100042"},
        {"000042", "123", "123042"},
        {"", "12", ""},
        {"ABC", "12", "ABC"},
    };
    // The prefix takes the place of the leading digits and the length stays six: 000042 with 12 is
    // 12 followed by 0042. With no prefix the code is written as a number, without its zeros. An
    // empty code or one with letters comes back unchanged.
    for (const auto &c : codici)
        EXPECT_EQ(ExportContabilita::RemakeCodiceCliente(QString::fromUtf8(c.codice), QString::fromUtf8(c.prefisso)),
                  QString::fromUtf8(c.atteso))
            << c.codice << " " << c.prefisso;
}

// A customer record keeps its 143 fields and 1,171 characters whatever its texts hold; the
// columns are those of the layout's table.
TEST(TracciatiContabilita, RecordClienteAlleSueColonne)
{
    RecordCliFor r;
    r.codice = QStringLiteral("120009");
    // One name with four difficulties: the field separator, a line end, letters outside
    // Windows-1252 and more text than the 40 characters of its field.
    r.ragioneSociale = QStringLiteral("Ditta|Uno\r\nŁódź e figli di una ragione sociale lunghissima");
    r.indirizzo = QStringLiteral("Via Roma 1");
    r.contoClienti = QStringLiteral("1201001");
    r.cellulare = QStringLiteral("333 1234567");
    // Written before the bank and payment codes are set, then again after, from the same record,
    // so the two lines should differ only in those fields.
    const QString senza = TrasferimentiContabilita::ScriviRecordCliFor(r);
    r.codiceBanca = QStringLiteral("03069");
    r.codiceAgenzia = QStringLiteral("01600");
    r.codicePagamento = QStringLiteral("RB1");
    const QString con = TrasferimentiContabilita::ScriviRecordCliFor(r);
    for (const QString &riga : {senza, con}) {
        EXPECT_EQ(riga.size(), 1171);
        EXPECT_EQ(riga.split(u'|').size(), 143);
    }
    // Columns are counted from 1, as in a table of the layout, while mid counts from 0.
    const auto a = [&](const QString &riga, int colonna, int larghezza) { return riga.mid(colonna - 1, larghezza); };
    EXPECT_EQ(a(senza, 1, 6), QStringLiteral("120009"));
    EXPECT_EQ(a(senza, 8, 1), QStringLiteral("0"));
    // The separator, the CR and the LF each become one blank, which keeps later columns in place;
    // then the text is cut at 40, in the middle of the last word.
    EXPECT_EQ(a(senza, 10, 40), QStringLiteral("Ditta Uno  Łódź e figli di una ragione s"));
    EXPECT_EQ(a(senza, 127, 35), QStringLiteral("Via Roma 1").leftJustified(35));
    // The one address is written twice, in two places of the record.
    EXPECT_EQ(a(senza, 244, 35), QStringLiteral("Via Roma 1").leftJustified(35));
    EXPECT_EQ(a(senza, 361, 8), QStringLiteral("       0"));
    EXPECT_EQ(a(senza, 574, 18), QStringLiteral("              0.00"));
    EXPECT_EQ(a(senza, 663, 7), QStringLiteral("1201001"));
    EXPECT_EQ(a(senza, 847, 3), QStringLiteral("   "));
    EXPECT_EQ(a(senza, 851, 11), QStringLiteral("    0|    0"));
    // Bank and branch are written as numbers aligned to the right in five places, so 03069 loses
    // its zero and becomes a blank and 3069. When they are not given, both read 0, as in the check
    // on column 851 above.
    EXPECT_EQ(a(con, 847, 15), QStringLiteral("RB1| 3069| 1600"));
    EXPECT_EQ(a(senza, 890, 9), QStringLiteral("   0.0000"));
    EXPECT_EQ(a(senza, 1011, 11), QStringLiteral("    0|    0"));
    EXPECT_EQ(a(senza, 1148, 18), QStringLiteral("333 1234567       "));
    // These are the last six characters: 1166 + 6 - 1 = 1171, the full length.
    EXPECT_EQ(a(senza, 1166, 6), QStringLiteral("|0|0|0"));
    // Windows-1252 with CR LF: a character outside it becomes "?".
    const QByteArray byte = TrasferimentiContabilita::ContenutoFile({senza, con});
    // Windows-1252 uses one byte for each character, so the length in bytes is that of the line
    // plus two for the line end.
    EXPECT_EQ(byte.size(), 2 * (1171 + 2));
    EXPECT_EQ(byte.mid(1171, 2), QByteArray("\r\n"));
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow it,
    // and the d would become part of the number.
    EXPECT_EQ(byte.mid(9, 17),
              QByteArray("Ditta Uno  ?\xF3"
                         "d? e"));
}

class ExportTest : public SessioneDbTest
{
protected:
    ExportTest()
        : SessioneDbTest(&RegistraFinestreReceivables)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function. Without this check
        // the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().azienda.DecimaliImporti = 2;
        ASSERT_TRUE(cartella.isValid());
        // The tests count lines and compare whole files, so rows already in these tables would
        // change the results.
        for (const char *t :
             {"Fatture", "Movimenti Magazzino", "Anagrafica Clienti", "Anagrafica Fornitori", "Codici Iva"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // Every goods row seeded by riga uses this code; its rate is needed to take the VAT out of
        // a price that includes it.
        ASSERT_TRUE(
            inserisciRiga(db,
                          QStringLiteral("Codici Iva"),
                          {{QStringLiteral("Codice IVA"), QStringLiteral("022")}, {QStringLiteral("Aliquota"), 22}}));
        cliente(QStringLiteral("000042"), QStringLiteral("Rossi Srl"), QStringLiteral("03069"));
        cliente(QStringLiteral("000009"), QStringLiteral("Ditta|Uno\r\nŁódź"), {});
        // Invoice 7: revenue on the standard account (a row with VAT included), on 0501001 and a
        // negative one on 0509000; transport charges; VAT codes 4 and 104 together; two down
        // payments; a free-goods slot 801.
        fattura(7,
                {},
                QDate(2026, 1, 15),
                QStringLiteral("FATTURA"),
                QStringLiteral("000042"),
                QStringLiteral("Rossi Srl"),
                {{QStringLiteral("Totale Documento"), 1234.5},
                 {QStringLiteral("Spese di trasporto"), 15},
                 {QStringLiteral("Totale Righe"), importo(1500)},
                 {QStringLiteral("acconto"), 100},
                 {QStringLiteral("acconto2"), 50},
                 {QStringLiteral("TabellaIVA"),
                  slotIva(4, 1000, 4) + slotIva(104, 200, 4) + slotIva(801, 30, 22) + slotIva(0, 0, 0)
                      + slotIva(0, 0, 0)}});
        // The row names its own account, so its 1000 gets a journal line apart from the standard
        // revenue.
        riga(7, {}, 0, QStringLiteral("0501001"), 1000, false);
        // Without an account the revenue goes to ricaviStandard, and the VAT is taken out first:
        // 200 / 1.22 = 163.93.
        riga(7, {}, 1, {}, 200, true);
        riga(7, {}, 2, QStringLiteral("0509000"), -10, false);
        // Credit note 12/B with a customer discount of 10%.
        fattura(12,
                QStringLiteral("B"),
                QDate(2026, 1, 20),
                QStringLiteral("NOTA CREDITO"),
                QStringLiteral("000009"),
                QStringLiteral("Ditta Uno"),
                {{QStringLiteral("Totale Documento"), 54.9},
                 {QStringLiteral("Sconto (cliente)%"), 10},
                 {QStringLiteral("Totale Righe"), importo(50)},
                 {QStringLiteral("TabellaIVA"),
                  slotIva(22, 50, 22) + slotIva(0, 0, 0) + slotIva(0, 0, 0) + slotIva(0, 0, 0) + slotIva(0, 0, 0)}});
        // With the customer discount of 10% the 50 becomes 45 of revenue; VAT at 22% is 9.9, and
        // the two make the document total of 54.9.
        riga(12, QStringLiteral("B"), 0, {}, 50, false);
        // Already exported, and out of the range.
        fattura(8,
                {},
                QDate(2026, 1, 16),
                QStringLiteral("FATTURA"),
                QStringLiteral("000042"),
                QStringLiteral("Rossi Srl"),
                {{QStringLiteral("Totale Documento"), 10}, {QStringLiteral("Elaborata"), 1}});
        fattura(9,
                {},
                QDate(2026, 2, 1),
                QStringLiteral("FATTURA"),
                QStringLiteral("000042"),
                QStringLiteral("Rossi Srl"),
                {{QStringLiteral("Totale Documento"), 10}});

        // Each role has a different account and each kind of registration its own causal, so a
        // line of the file shows which parameter it was built from. Invoice 9 of 1 February falls
        // after the end date.
        p.daData = QDate(2026, 1, 1);
        p.aData = QDate(2026, 1, 31);
        p.causaleIncassi = QStringLiteral("IN");
        p.causaleFatture = QStringLiteral("FV");
        p.causaleNoteCredito = QStringLiteral("NC");
        p.cassa = QStringLiteral("1601001");
        p.causaleOmaggi = QStringLiteral("OM");
        p.imponibileOmaggi = QStringLiteral("0810001");
        p.ivaOmaggi = QStringLiteral("0810002");
        p.clienti = QStringLiteral("1201001");
        p.ricaviStandard = QStringLiteral("0501000");
        p.ricaviAccessori = QStringLiteral("0502000");
        p.ivaVendite = QStringLiteral("2201001");
        p.prefissoCodiceCliente = QStringLiteral("12");
        // Both files go into the temporary folder, which is removed along with the fixture.
        p.fileGenerato = cartella.filePath(QStringLiteral("primanota.txt"));
        p.fileClienti = cartella.filePath(QStringLiteral("clienti.txt"));
    }

    void cliente(const QString &codice, const QString &nome, const QString &banca)
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{QStringLiteral("Codice Cliente"), codice},
                                   {QStringLiteral("Ragione Sociale"), nome},
                                   {QStringLiteral("Codice banca"), banca}}));
    }
    void fattura(qint64 numero,
                 const QString &serie,
                 const QDate &data,
                 const QString &tipo,
                 const QString &codice,
                 const QString &nome,
                 const QList<std::pair<QString, QVariant>> &altri)
    {
        // A null series is stored as an empty string and not as NULL, here and in riga, so that
        // invoice and rows carry the same value; marcate then shows such an invoice as "7/".
        QList<std::pair<QString, QVariant>> v = {{QStringLiteral("Numero"), numero},
                                                 {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie},
                                                 {QStringLiteral("data"), data},
                                                 {QStringLiteral("Tipo documento"), tipo},
                                                 {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                                                 {QStringLiteral("Codice Cliente"), codice},
                                                 {QStringLiteral("Ragione Sociale"), nome},
                                                 {QStringLiteral("Codice Pagamento"), QStringLiteral("RB1")}};
        v += altri;
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Fatture"), v));
    }
    void riga(qint64 numero, const QString &serie, int n, const QString &conto, double euro, bool ivaInclusa)
    {
        // The movement number is made from the invoice number, with a last digit of 1 when there
        // is a series: 7 gives 70 and 12/B gives 121. Equal numbers with and without a series
        // therefore do not meet.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{QStringLiteral("Numero Movimento"), qint32(numero * 10 + (serie.isEmpty() ? 0 : 1))},
                                   {QStringLiteral("Numero Riga"), n},
                                   {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                   {QStringLiteral("Numero"), numero},
                                   {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie},
                                   {QStringLiteral("Contropartita"), conto},
                                   {QStringLiteral("IMPORTO"), importo(euro)},
                                   {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                                   {QStringLiteral("Scorporo iva"), ivaInclusa ? 1 : 0}}));
    }
    // Lists the marked invoices as number/series in order of number. Invoice 8 is seeded as
    // already marked, so it is in the result even before a run.
    QStringList marcate()
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Numero\", \"Serie\" FROM \"Fatture\" WHERE \"Elaborata\" <> 0 ORDER BY "
                              "\"Numero\""),
                          {},
                          {QStringLiteral("Numero"), QStringLiteral("Serie")});
    }

    QTemporaryDir cartella;
    // Filled by SetUp; a test that needs other values changes a copy.
    ExportContabilita::Parametri p;
};

TEST_P(ExportTest, PrimaNotaEClientiByteAByte)
{
    ExportContabilita e(db);
    ASSERT_TRUE(e.Elabora(p, QStringLiteral("Export dati per contabilità")));
    // One for invoice 7, one for each of its two down payments, one for the free goods and one for
    // credit note 12/B. Invoices 8 and 9 give none.
    EXPECT_EQ(e.registrazioni(), 5);
    // Customers' tax data: readable by the files' owner only.
    for (const QString &f : {p.fileGenerato, p.fileClienti})
        EXPECT_EQ(QFileInfo(f).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0) << f.toStdString();
    const QStringList righe = TestoAnsi::righe(leggiFileExport(p.fileGenerato));
    // Seven lines for invoice 7, two for each down payment, three for the free goods and three for
    // the credit note. The assertion also keeps the loop below within the 17 expected entries.
    ASSERT_EQ(righe.size(), 17);

    // The customer line and the VAT line of invoice 7, whole.
    const QString data = QStringLiteral("20260115");
    EXPECT_EQ(righe[0],
              unisciCampi({data,
                           "    1",
                           "0",
                           "1201001",
                           "1",
                           "120042",
                           data,
                           "0",
                           " 0",
                           "           0",
                           data,
                           "",
                           "7           ",
                           "FV ",
                           "1",
                           "0",
                           QString(25, u' '),
                           n18("1234.5"),
                           n18("0"),
                           "00 ",
                           "0",
                           "       ",
                           "0",
                           "     0",
                           n18("0"),
                           " 0",
                           "     0",
                           "0",
                           "0",
                           "0",
                           " ",
                           " ",
                           " ",
                           "RB1",
                           " ",
                           " ",
                           "   ",
                           n18("1234.5"),
                           "          1.000000",
                           "       0",
                           "0",
                           "  1",
                           data,
                           "         0",
                           n18("0"),
                           n18("0"),
                           "1",
                           "19990101"}));
    // 353 is the length of a line with an empty series, the one field that is not padded to a
    // fixed width.
    EXPECT_EQ(righe[0].size(), 353);
    // The transport charge is spread over the taxable amounts in proportion to the goods: 15 on
    // 1500 is 1%. Codes 4 and 104 share the key 04, so (1000 + 200) * 1.01 = 1212, and 4% of that
    // is 48.48.
    EXPECT_EQ(righe[5],
              unisciCampi({data,
                           "    1",
                           "1",
                           "2201001",
                           "0",
                           "      ",
                           data,
                           "1",
                           " 1",
                           "           0",
                           data,
                           "",
                           "7           ",
                           "FV ",
                           "1",
                           "0",
                           "Rossi Srl                ",
                           n18("48.48"),
                           n18("1212"),
                           "04 ",
                           "0",
                           "       ",
                           "1",
                           "120042",
                           n18("1234.5"),
                           " 0",
                           "     0",
                           "0",
                           "0",
                           "0",
                           " ",
                           " ",
                           " ",
                           "RB1",
                           " ",
                           " ",
                           "   ",
                           n18("48.48"),
                           "          1.000000",
                           "       0",
                           "1",
                           "  1",
                           data,
                           "         0",
                           n18("1234.5"),
                           n18("1212"),
                           "1",
                           "19990101"}));

    // Every line by its fields: registration, side, account, counterpart, amount, taxable, VAT
    // key, line number; the credit note's series moves its fields by one.
    const struct
    {
        // Slot 801 appears twice. As VAT of the invoice it has key 01 and its share of transport:
        // 30 * 1.01 = 30.3, at 22% 6.67. As free goods it is registration 4, without transport: 30
        // + 6.6 = 36.6. Each down payment is a pair of equal amounts, customer against cash. VAT
        // lines start again from line number 1, after the revenue and transport lines.
        const char *registrazione, *segno, *conto, *tipo, *codice, *importo, *imponibile, *iva, *rigo, *causale,
            *descrizione;
    } attese[] = {
        {"    1", "0", "1201001", "1", "120042", "1234.5", "0", "00 ", "  1", "FV ", ""},
        {"    1", "1", "0501000", "0", "      ", "163.93", "0", "00 ", "  2", "FV ", "Rossi Srl"},
        {"    1", "1", "0501001", "0", "      ", "1000", "0", "00 ", "  2", "FV ", "Rossi Srl"},
        {"    1", "1", "0509000", "0", "      ", "-10", "0", "00 ", "  2", "FV ", "Rossi Srl"},
        {"    1", "1", "0502000", "0", "      ", "15", "0", "00 ", "  3", "FV ", "Rossi Srl"},
        {"    1", "1", "2201001", "0", "      ", "48.48", "1212", "04 ", "  1", "FV ", "Rossi Srl"},
        {"    1", "1", "2201001", "0", "      ", "6.67", "30.3", "01 ", "  1", "FV ", "Rossi Srl"},
        {"    2", "1", "1201001", "1", "120042", "100", "0", "00 ", "  1", "IN ", "Contanti al 15/01/20"},
        {"    2", "0", "1601001", "0", "      ", "100", "0", "00 ", "  2", "IN ", "Contanti al 15/01/20"},
        {"    3", "1", "1201001", "1", "120042", "50", "0", "00 ", "  1", "IN ", "Contanti al 15/01/20"},
        {"    3", "0", "1601001", "0", "      ", "50", "0", "00 ", "  2", "IN ", "Contanti al 15/01/20"},
        {"    4", "1", "1201001", "1", "120042", "36.6", "0", "00 ", "  1", "OM ", "Rossi Srl"},
        {"    4", "0", "0810001", "0", "      ", "30", "0", "00 ", "  2", "OM ", "Rossi Srl"},
        {"    4", "0", "0810002", "0", "      ", "6.6", "0", "00 ", "  3", "OM ", "Rossi Srl"},
        {"    5", "1", "1201001", "1", "120009", "54.9", "0", "00 ", "  1", "NC ", ""},
        {"    5", "0", "0501000", "0", "      ", "45", "0", "00 ", "  2", "NC ", "Ditta Uno"},
        {"    5", "0", "2201001", "0", "      ", "9.9", "45", "22 ", "  1", "NC ", "Ditta Uno"},
    };
    for (int i = 0; i < righe.size(); ++i) {
        const QStringList c = righe[i].split(u'|');
        // Must stop the test on failure, since the checks below read fields by position up to 41.
        ASSERT_EQ(c.size(), 48) << i;
        const auto &a = attese[i];
        EXPECT_EQ(c[1], QString::fromUtf8(a.registrazione)) << i;
        EXPECT_EQ(c[2], QString::fromUtf8(a.segno)) << i;
        EXPECT_EQ(c[3], QString::fromUtf8(a.conto)) << i;
        EXPECT_EQ(c[4], QString::fromUtf8(a.tipo)) << i;
        EXPECT_EQ(c[5], QString::fromUtf8(a.codice)) << i;
        EXPECT_EQ(c[17], n18(a.importo)) << i;
        EXPECT_EQ(c[18], n18(a.imponibile)) << i;
        EXPECT_EQ(c[19], QString::fromUtf8(a.iva)) << i;
        EXPECT_EQ(c[41], QString::fromUtf8(a.rigo)) << i;
        EXPECT_EQ(c[13], QString::fromUtf8(a.causale)) << i;
        // The field is padded to 25, but the text of the cash lines stops at 20 characters, in the
        // middle of the year. The customer line of an invoice or credit note has no description.
        EXPECT_EQ(c[16], QString::fromUtf8(a.descrizione).leftJustified(25)) << i;
        // The series is written at its own length, so B makes the lines of the credit note 354
        // characters long.
        EXPECT_EQ(righe[i].size(), 353 + c[11].size()) << i;
    }
    // The credit note: its series, its kind, its sides the other way round, a discounted revenue.
    const QStringList nota = righe[14].split(u'|');
    EXPECT_EQ(nota[11], QStringLiteral("B"));
    EXPECT_EQ(nota[14], QStringLiteral("2"));
    // With an empty series the number would begin at 71; the B pushes it on by one.
    EXPECT_EQ(righe[14].indexOf(QStringLiteral("12          |NC")), 72);

    // The customers in code order, the "|" and line end of a name as blanks.
    const QByteArray clienti = leggiFileExport(p.fileClienti);
    // Two customers, one record each, with the same length as in the test of the single record.
    EXPECT_EQ(clienti.size(), 2 * (1171 + 2));
    EXPECT_EQ(clienti.left(24),
              QByteArray("120009|0|Ditta Uno  ?\xF3"
                         "d?"));
    // The second record begins after 1171 characters and a line end. Adding 850 on the next line
    // leads to its column 851, the bank: still 0, although this customer has bank 03069 in the
    // database.
    EXPECT_EQ(clienti.mid(1173, 6), QByteArray("120042"));
    EXPECT_EQ(clienti.mid(1173 + 850, 5), QByteArray("    0")); // the bank only with the invoicing data

    // Invoices 7 and 12/B are new, 8 was marked from the start, and 9 stays unmarked because it is
    // out of range.
    EXPECT_EQ(marcate(), (QStringList{"7/", "8/", "12/B"}));
}

TEST_P(ExportTest, GuastiLascianoFileEFattureComeErano)
{
    // Both targets hold old content beforehand, so a file that is overwritten, emptied or removed
    // by a failed run would be noticed.
    scriviFileExport(p.fileGenerato, "vecchia prima nota\r\n");
    scriviFileExport(p.fileClienti, "vecchi clienti\r\n");
    const QStringList prima = marcate();
    // Checks the three results of a run together; the text passed in says which failure was being
    // tried.
    const auto invariato = [&](const char *caso) {
        EXPECT_EQ(leggiFileExport(p.fileGenerato), QByteArray("vecchia prima nota\r\n")) << caso;
        EXPECT_EQ(leggiFileExport(p.fileClienti), QByteArray("vecchi clienti\r\n")) << caso;
        EXPECT_EQ(marcate(), prima) << caso;
    };

    // A customer file that cannot be put in place.
    ExportContabilita::Parametri cartellaAlPosto = p;
    // A folder stands where the customer file should go, so that file cannot be put in place while
    // the journal file could be. The journal must not be replaced on its own.
    cartellaAlPosto.fileClienti = cartella.path();
    EXPECT_FALSE(ExportContabilita(db).Elabora(cartellaAlPosto, QStringLiteral("Export")));
    invariato("cartella");
    // Only the two old files may be in the folder: a failed run leaves no working file behind.
    EXPECT_TRUE(QDir(cartella.path()).entryList(QDir::Files).size() == 2);

    // Nothing new in the range.
    ExportContabilita::Parametri soloFatte = p;
    // Ends one day before invoice 7, the earliest one not yet exported, so the selection is empty.
    // That counts as a failed run, with a message, and not as an export of empty files.
    soloFatte.aData = QDate(2026, 1, 14);
    EXPECT_FALSE(ExportContabilita(db).Elabora(soloFatte, QStringLiteral("Export")));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun documento da elaborare.")));
    invariato("niente");

    // Any statement failing.
    bool riuscito = false;
    // Run n makes its n-th statement fail. Once n is greater than the number of statements in a
    // run, no fault occurs, the export succeeds and the loop ends. The limit of 200 only keeps it
    // from going on for ever.
    for (int n = 1; n < 200 && !riuscito; ++n) {
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = ExportContabilita(db).Elabora(p, QStringLiteral("Export"));
        // Lifted before the checks, whose own queries would be counted too, and before contate,
        // which the hook refers to, goes out of scope.
        ImpostaGuastoDiProva({});
        // The fault was reached, so the run must report failure, whichever statement it was, and
        // leave files and marks alone.
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << n;
            invariato("istruzione");
        }
    }
    // Shows that the loop ended through a complete run and not at its limit; the marks below come
    // from that run.
    EXPECT_TRUE(riuscito);
    EXPECT_EQ(marcate(), (QStringList{"7/", "8/", "12/B"}));
}

// Every marked invoice has exactly one registration with its own causal in the file, and a
// second run without re-export finds nothing.
TEST_P(ExportTest, OgniFatturaMarcataUnaRegistrazione)
{
    // The different divisors mix the cases: every third invoice has a series, every fourth is a
    // credit note, every fifth has a down payment. Days stay between 1 and 28, so each date is
    // valid and within the range.
    for (int i = 0; i < 30; ++i)
        fattura(100 + i,
                i % 3 ? QString() : QStringLiteral("X"),
                QDate(2026, 1, 1 + i % 28),
                i % 4 ? QStringLiteral("FATTURA") : QStringLiteral("NOTA CREDITO"),
                QStringLiteral("000042"),
                QStringLiteral("Rossi Srl"),
                {{QStringLiteral("Totale Documento"), i}, {QStringLiteral("acconto"), i % 5 ? 0 : 1}});
    ExportContabilita e(db);
    ASSERT_TRUE(e.Elabora(p, QStringLiteral("Export")));
    QMap<QString, int> registrazioni;
    for (const QString &r : TestoAnsi::righe(leggiFileExport(p.fileGenerato))) {
        const QStringList c = r.split(u'|');
        // Picks one line for each registration of a document. Line number 1 is not enough, because
        // VAT lines have it too; field 7 is 0 on the customer line and 1 on those. Down payments
        // and free goods drop out by their causal.
        if ((c[13] == QLatin1String("FV ") || c[13] == QLatin1String("NC ")) && c[41] == QLatin1String("  1")
            && c[7] == QLatin1String("0"))
            ++registrazioni[c[12].trimmed() + u'/' + c[11]];
    }
    const QStringList marcateOra = marcate();
    QStringList esportate;
    // Invoice 8 was marked by SetUp and is not written by this run, so it has no line to look for.
    for (const QString &m : marcateOra)
        if (m != QLatin1String("8/"))
            esportate << m;
    // Equal counts, with each marked invoice found once below, also rule out a registration for an
    // invoice that was not marked.
    EXPECT_EQ(registrazioni.size(), esportate.size());
    for (const QString &m : std::as_const(esportate))
        EXPECT_EQ(registrazioni.value(m), 1) << m.toStdString();
    // The first run marked everything in the range, so with the same parameters nothing is left
    // and Elabora returns false.
    EXPECT_FALSE(ExportContabilita(db).Elabora(p, QStringLiteral("Export")));
}

// Tests written with TEST_P do not run until their suite is instantiated, which is done here for
// the fixture; the plain TEST cases above need no such line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ExportTest);

} // namespace
