/*
 * Checks the import of supplier delivery files in two layouts, Edif and Sonepar, from the bytes of
 * the file to the items, list prices and log it leaves behind. Most tests build the bytes from a
 * list of lines, write them to a file, call ImportaFileConsega with a common set of options and
 * compare the returned records with what the tables and the log then hold. The refusal, fault and
 * cancel tests take a picture of the items beforehand and require the same picture afterwards. The
 * last test calls the reader directly on bytes and needs no database.
 */
#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "warehouse/ImportFileConsegna.h"

#include <QFile>
#include <QSqlRecord>

namespace {

// Builds the file in the ANSI encoding, so accented letters such as the ù and è in the samples are
// tested as well. The line end is added after the last line too.
QByteArray conFineRiga(const QStringList &righe, const QByteArray &fine)
{
    QByteArray b;
    for (const QString &r : righe)
        b += TestoAnsi::codifica(r) + fine;
    return b;
}

// Edif: prefix|.|.|date|number|description|unit|quantity|list price|amount|code
const QStringList righeEdif{
    QStringLiteral(
        "QRT|x|y|12/03/2024|DDT0001234|Cavo unipolare 1,5 mmq blu       matassa da 100 m|MT|100|0,50|40,00|123 45"),
    QStringLiteral(""),
    QStringLiteral("QRT|x|y|12/03/2024|DDT0001234|Interruttore ù|PZ|0|3,00|0|INT 1"),
    QStringLiteral("ABC|x|y|12/03/2024|DDT0001234|Trasporto||1|0|12,5|"),
    QStringLiteral("QRT|x|y|12/03/2024|DDT0001234|Cavo di nuovo|MT|10|0,50|4|123 45"),
};
// Sonepar: number;date;...;code(8);description(9);.;quantity(11);amount(12);unit(13)
const QStringList righeSonepar{
    QStringLiteral("Numero;Data;a;b;c;d;e;f;Codice;Descrizione;g;Quantita;Importo;UM"),
    QStringLiteral("BOL000987;05/04/2024;a;b;c;d;e;f;SCATOLA DERIVAZIONE  100X100X50 IP55;Scatola;g;3;7,5;"),
    QStringLiteral("BOL000987;05/04/2024;a;b;c;d;e;f;S1;Presa è;g;2;5;NR"),
};

// Fixture that puts the item, list and price tables into a known state, so tests can compare whole
// tables and not just the rows they expect to change.
class ImportFileConsegnaTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // tested here before the statements below use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Items and prices start empty, because the tests compare the full content of these
        // tables.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") VALUES "
                              "('03', 'Acquisto')"));
        // Removes this one code before inserting it, so the insert does not meet an existing row
        // with the same code. The VAT code below is handled in the same way.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = '000007'"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                              "('000007', 'Grossista elettrico')"));
        esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '022'"));
        esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES "
                              "('022', 'IVA 22%', 22)"));
        // An item the file names that exists already.
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                              "VALUES ('S1', 'Presa esistente')"));
    }
    // The fault hook is set through a free function and may hold references to a test's local
    // variables. It is cleared here in case a test ended early, and before the base class tears
    // down, so that it cannot be called once those variables are gone.
    void TearDown() override
    {
        ImpostaGuastoDiProva({});
        DbTest::TearDown();
    }

    // A failed assertion ends this helper and not the test that called it.
    void esegui(const QString &sql)
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, {})) << sql.toStdString();
    }
    // Returns each row as one text with its fields joined by a bar. Fields are trimmed, so padding
    // makes no difference, and a NULL reads the same as an empty text.
    QStringList leggi(const QString &sql)
    {
        QStringList r;
        Query q(db);
        EXPECT_TRUE(q.esegui(sql, {})) << sql.toStdString();
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.qt().record().count(); ++i)
                campi << q.valore(i).toString().trimmed();
            r << campi.join(QLatin1Char('|'));
        }
        return r;
    }
    // Reuses one path, and opening it for writing empties it, so each call replaces the previous
    // file. The QFile closes on return, so the content is on disk before the caller imports it.
    QString file(const QByteArray &contenuto)
    {
        const QString p = cartella() + QStringLiteral("/consegna.txt");
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        return p;
    }
    // Options shared by the tests; those that need a code limit or a progress callback change
    // their own copy. The unit NR serves lines that have none, and the description length of 30
    // decides where a long description is split in two.
    static OpzioniImportConsegna opzioni(FormatoConsegna formato)
    {
        OpzioniImportConsegna o;
        o.formato = formato;
        o.fornitore = QStringLiteral("000007");
        // The price list is given for Edif alone, whose lines carry a list price.
        o.listino = formato == FormatoConsegna::Edif ? QStringLiteral("03") : QString();
        o.unita = QStringLiteral("NR");
        o.codiceIva = QStringLiteral("022");
        o.suInventario = true;
        o.dataRegistrazione = QDate(2024, 3, 15);
        o.lunghezzaDescrizione = 30;
        o.decimaliPrezzo = 3;
        o.titolo = QStringLiteral("Import file");
        return o;
    }
    // A missing log gives a marker text, so it cannot be mistaken for a log that exists and is
    // empty.
    QStringList log(FormatoConsegna f)
    {
        QFile l(FileLogConsegna(f));
        return l.open(QIODevice::ReadOnly) ? TestoAnsi::righe(l.readAll()) : QStringList{QStringLiteral("<assente>")};
    }
    // Picture of the whole item table in code order, used both for exact content and for comparing
    // before and after.
    QStringList articoli()
    {
        return leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
                                    "\"Unità di Misura\", \"Codice IVA\", \"Costo Standard\", \"Codice Fornitore 1\", "
                                    "\"Flag su inventario\" FROM \"Anagrafica Articoli\" ORDER BY 1"));
    }
};

// Every line end gives the same records, items and list prices; a second import of the same
// file creates nothing more.
TEST_P(ImportFileConsegnaTest, EdifConOgniFineRiga)
{
    // Each turn goes back to S1 as the sole item and to no prices. Without the two deletes the
    // second turn would find its items already there, and the expected log lines would be missing.
    for (const QByteArray &fine : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        // The line end is shown in hexadecimal, since the characters themselves would not be
        // readable in the test output.
        SCOPED_TRACE(fine.toHex().toStdString());
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" <> 'S1'"));
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        const EsitoImportConsegna e = ImportaFileConsegna(db,
                                                          file(conFineRiga(righeEdif, fine)),
                                                          opzioni(FormatoConsegna::Edif));
        ASSERT_TRUE(e.riuscito);
        QStringList record;
        for (const RecordConsegna &r : e.record)
            record << QStringLiteral("%1 %2 [%3][%4] %5 %6 %7 %8 %9")
                          .arg(r.riga)
                          .arg(r.codice, r.descrizione, r.descrizione2, r.unita)
                          .arg(r.quantita)
                          .arg(r.prezzoUnitario)
                          .arg(r.numeroDocumento, TestoData(r.data));
        EXPECT_EQ(record,
                  (QStringList{QStringLiteral("1 QRT 123 45 [Cavo unipolare 1,5 mmq blu][matassa da 100 m] MT 100 0.4 "
                                              "001234 12/03/2024"),
                               QStringLiteral("3 QRT INT 1 [Interruttore ù][] PZ 0 0 001234 12/03/2024"),
                               QStringLiteral("4 -M [Trasporto][] NR 1 12.5 001234 12/03/2024"),
                               QStringLiteral("5 QRT 123 45 [Cavo di nuovo][] MT 10 0.4 001234 12/03/2024")}));
        // The second line for 123 45 neither adds an item nor changes the description taken from
        // the first. The item -M is created without VAT code, supplier or cost, although its line
        // has a price of 12.5. The other new items take their unit price as standard cost.
        EXPECT_EQ(articoli(),
                  (QStringList{QStringLiteral("-M|Articolo fuori magazzino||NR||0||1"),
                               QStringLiteral(
                                   "QRT 123 45|Cavo unipolare 1,5 mmq blu|matassa da 100 m|MT|022|0.4|000007|1"),
                               QStringLiteral("QRT INT 1|Interruttore ù||PZ|022|0|000007|1"),
                               QStringLiteral("S1|Presa esistente||||0||1")}))
            << articoli().join(QLatin1Char('\n')).toStdString();
        // The stored price is the list price of the line, 0.5, and not the 0.4 obtained from the
        // amount. The -M item gets no price row.
        EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Numero Listino\", \"Descrizione Listino\", "
                                       "\"prezzo\" FROM \"Prezzi Di Listino\" ORDER BY 1")),
                  (QStringList{QStringLiteral("QRT 123 45|03|Acquisto|0.5"),
                               QStringLiteral("QRT INT 1|03|Acquisto|3")}));
        // One line for each item created from a code in the file; the creation of -M is not
        // logged.
        EXPECT_EQ(log(FormatoConsegna::Edif),
                  (QStringList{QStringLiteral(
                                   "- Creato il nuovo articolo con il codice 'QRT 123 45' con i dati minimi, "
                                   "verificare e completare i dati anagrafici."),
                               QStringLiteral("- Creato il nuovo articolo con il codice 'QRT INT 1' con i dati minimi, "
                                              "verificare e completare i dati anagrafici.")}));
    }
    // No deletes this time, so the items of the last turn are still there. The four records come
    // back all the same, since they describe the file and not what was created.
    const EsitoImportConsegna ancora = ImportaFileConsegna(db,
                                                           file(conFineRiga(righeEdif, "\r\n")),
                                                           opzioni(FormatoConsegna::Edif));
    ASSERT_TRUE(ancora.riuscito);
    EXPECT_EQ(ancora.record.size(), 4);
    EXPECT_TRUE(ancora.creati.isEmpty());
    // The log is written anew by each import: the lines of the previous one are gone.
    EXPECT_EQ(log(FormatoConsegna::Edif), QStringList());
}

TEST_P(ImportFileConsegnaTest, SoneparConOgniFineRigaSaltaSoloLIntestazione)
{
    for (const QByteArray &fine : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(fine.toHex().toStdString());
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" <> 'S1'"));
        const EsitoImportConsegna e = ImportaFileConsegna(db,
                                                          file(conFineRiga(righeSonepar, fine)),
                                                          opzioni(FormatoConsegna::Sonepar));
        ASSERT_TRUE(e.riuscito);
        QStringList record;
        for (const RecordConsegna &r : e.record)
            record << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                          .arg(r.riga)
                          .arg(r.codice, r.unita)
                          .arg(r.quantita)
                          .arg(r.prezzoUnitario)
                          .arg(r.numeroDocumento, TestoData(r.data));
        EXPECT_EQ(record,
                  (QStringList{QStringLiteral("2 SCATOLADERIVAZIONE100 NR 3 2.5 000987 05/04/2024"),
                               QStringLiteral("3 S1 NR 2 2.5 000987 05/04/2024")}));
        EXPECT_EQ(e.creati, QStringList{QStringLiteral("SCATOLADERIVAZIONE100")});
        // The file describes S1 as "Presa è"; an item that already exists keeps its own
        // description.
        EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE "
                                       "\"Codice Articolo\" = 'S1'")),
                  QStringList{QStringLiteral("Presa esistente")});
        EXPECT_EQ(log(FormatoConsegna::Sonepar).size(), 1);
    }
}

// A line that stops before its last field: the message names it, nothing is written (the items
// of the lines before it included) and the log says why.
TEST_P(ImportFileConsegnaTest, RigaSpezzataNonScriveNulla)
{
    const QStringList prima = articoli();
    QStringList righe = righeEdif;
    // Placed third, after a good line whose item would be created, so the test can tell whether
    // that item is left behind. The line has 8 fields, while the layout needs 11.
    righe.insert(2, QStringLiteral("QRT|x|y|12/03/2024|DDT0001234|Interrotta|PZ|1"));
    const EsitoImportConsegna e = ImportaFileConsegna(db,
                                                      file(conFineRiga(righe, "\r\n")),
                                                      opzioni(FormatoConsegna::Edif));
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.record.isEmpty());
    const QString atteso = QStringLiteral(
        "Errore alla riga 3 del file: la riga ha 8 campi, ne servono almeno 11. Il file "
        "non è stato importato.");
    EXPECT_TRUE(avvisi.contiene(atteso)) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
    // The log holds the text of the warning, with a dash in front, and nothing about the line that
    // was read before.
    EXPECT_EQ(log(FormatoConsegna::Edif), QStringList{QStringLiteral("- ") + atteso});
    EXPECT_EQ(articoli(), prima);
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Prezzi Di Listino\"")), QStringList{QStringLiteral("0")});
}

// A failure at any statement of the writing leaves the items and prices as they were.
TEST_P(ImportFileConsegnaTest, GuastoAllaEnnesimaIstruzioneNonLasciaNulla)
{
    const QStringList prima = articoli();
    const QString f = file(conFineRiga(righeEdif, "\n"));
    // Makes statement n fail, for n = 1, 2, 3 and so on, until the import runs fewer than n
    // statements and succeeds. Each failed turn must leave the tables as they were, which is also
    // what lets the next turn start from the same state.
    for (int n = 1;; ++n) {
        int contate = 0;
        // Returning true makes the current statement fail. The lambda holds references to contate
        // and n, so it must be removed before contate goes out of scope at the end of the turn.
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        const EsitoImportConsegna e = ImportaFileConsegna(db, f, opzioni(FormatoConsegna::Edif));
        // Removed before the checks, because they run statements of their own, which would
        // otherwise be counted and could be made to fail.
        ImpostaGuastoDiProva({});
        if (e.riuscito) {
            // Success at the first turn would mean that the hook had not been reached; passing 3
            // shows that at least three statements were made to fail.
            EXPECT_GT(n, 3);
            break;
        }
        EXPECT_EQ(articoli(), prima) << n;
        EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Prezzi Di Listino\"")), QStringList{QStringLiteral("0")})
            << n;
        // Upper limit, so that an import which keeps failing ends the test instead of looping
        // forever.
        ASSERT_LT(n, 200);
    }
}

// A line that cannot be taken refuses the whole file with its number before anything is
// written: a code longer than the company's item codes, a quantity or amount that is no number
// or does not fit its column, a date field that is no date.
TEST_P(ImportFileConsegnaTest, RigaNonAccettabileRifiutaIlFile)
{
    // perche is the start of the reason, compared as a prefix, so some cases leave out the rest of
    // the message. In the unit price case quantity and amount are accepted one by one, but
    // 800000000000 / 0.0001 is 8 followed by 15 zeros, and that is refused. In the first case the
    // prefix QRT and its space count towards the 16 characters.
    const struct
    {
        const char *nome, *riga, *perche;
    } casi[] = {
        {"codice lungo",
         "QRT|x|y|12/03/2024|DDT1|Cavo|MT|1|0|1|ABCD EFGH IJ",
         "il codice articolo 'QRT ABCD EFGH IJ' ha 16 caratteri, i codici articolo dell'azienda ne hanno al massimo "
         "13"},
        {"quantità esponenziale", "QRT|x|y|12/03/2024|DDT1|Cavo|MT|1e20|0|1|C1", "la quantità '1e20' non è un numero"},
        {"quantità enorme", "QRT|x|y|12/03/2024|DDT1|Cavo|MT|10000000000|0|1|C1", "la quantità '10000000000'"},
        {"importo enorme", "QRT|x|y|12/03/2024|DDT1|Cavo|MT|1|0|999999999999999|C1", "l'importo '999999999999999'"},
        {"listino non numerico", "QRT|x|y|12/03/2024|DDT1|Cavo|MT|1|abc|1|C1", "il prezzo di listino 'abc'"},
        {"prezzo unitario enorme", "QRT|x|y|12/03/2024|DDT1|Cavo|MT|0,0001|0|800000000000|C1", "il prezzo unitario"},
        {"data impossibile", "QRT|x|y|99/99/9999|DDT1|Cavo|MT|1|0|1|C1", "la data '99/99/9999' non è una data"},
    };
    const QStringList prima = articoli();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        OpzioniImportConsegna o = opzioni(FormatoConsegna::Edif);
        o.lunghezzaCodice = 13;
        const QStringList righe{righeEdif.at(0), QString::fromUtf8(c.riga), righeEdif.at(4)};
        const EsitoImportConsegna e = ImportaFileConsegna(db, file(conFineRiga(righe, "\r\n")), o);
        EXPECT_FALSE(e.riuscito);
        EXPECT_TRUE(e.record.isEmpty());
        // An ASSERT, because the checks below read element 0 and need it to exist.
        ASSERT_EQ(avvisi.testi().size(), 1);
        EXPECT_TRUE(avvisi.testi().at(0).startsWith(QStringLiteral("Errore alla riga 2 del file: ")
                                                    + QString::fromUtf8(c.perche)))
            << avvisi.testi().at(0).toStdString();
        EXPECT_TRUE(avvisi.testi().at(0).endsWith(QStringLiteral("Il file non è stato importato.")));
        EXPECT_EQ(articoli(), prima);
        EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Prezzi Di Listino\"")), QStringList{QStringLiteral("0")});
    }
    // Within the length, with an empty date field: taken.
    OpzioniImportConsegna o = opzioni(FormatoConsegna::Edif);
    // The limit itself is allowed: QRT ABCD EFGH has exactly 13 characters.
    o.lunghezzaCodice = 13;
    const EsitoImportConsegna e
        = ImportaFileConsegna(db, file(conFineRiga({QStringLiteral("QRT|x|y||DDT1|Cavo|MT|1|0|1|ABCD EFGH")}, "\n")), o);
    ASSERT_TRUE(e.riuscito);
    EXPECT_EQ(e.record.value(0).codice, QStringLiteral("QRT ABCD EFGH"));
    // An empty date field gives an invalid QDate, unlike 99/99/9999, which refuses the file.
    EXPECT_FALSE(e.record.value(0).data.isValid());
}

// The items the import creates carry the registration date as their last purchase; a cancel
// from the progress, while reading or while writing, leaves nothing written and says nothing.
TEST_P(ImportFileConsegnaTest, DataDiAcquistoEAnnullamento)
{
    const QStringList prima = articoli();
    // The callback returns false at call 1 or at call 2, which stops the import at two different
    // moments. The complete run further down checks that at least two calls are made, so the
    // second stop is reached.
    for (int fermaAlla : {1, 2}) {
        SCOPED_TRACE(fermaAlla);
        OpzioniImportConsegna o = opzioni(FormatoConsegna::Edif);
        int chiamate = 0;
        o.avanzamento = [&](int, int) { return ++chiamate < fermaAlla; };
        const EsitoImportConsegna e = ImportaFileConsegna(db, file(conFineRiga(righeEdif, "\n")), o);
        EXPECT_FALSE(e.riuscito);
        // annullato tells a cancel apart from an error; both leave riuscito false and the records
        // empty.
        EXPECT_TRUE(e.annullato);
        EXPECT_TRUE(e.record.isEmpty());
        EXPECT_EQ(articoli(), prima);
        EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('\n')).toStdString();
    }
    OpzioniImportConsegna o = opzioni(FormatoConsegna::Edif);
    int chiamate = 0;
    // Receives the work done and the total, and returns true to go on.
    o.avanzamento = [&](int fatti, int tutti) {
        EXPECT_LE(fatti, tutti);
        ++chiamate;
        return true;
    };
    ASSERT_TRUE(ImportaFileConsegna(db, file(conFineRiga(righeEdif, "\n")), o).riuscito);
    EXPECT_GE(chiamate, 2);
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Data Ultimo Acquisto 1\" FROM \"Anagrafica Articoli\" WHERE "
                                        "\"Codice Articolo\" = 'QRT INT 1'"),
                         {}));
    ASSERT_TRUE(q.next());
    // The date is the registration date set in the options, 15 March, and not the 12 March printed
    // on the delivery lines.
    EXPECT_EQ(TestoInData(q.valore(0)), QDate(2024, 3, 15));
}

// Runs the TEST_P bodies above; the plain TEST that follows uses no fixture and does not need it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportFileConsegnaTest);

// Item codes from the two layouts.
TEST(CodiciFileConsegna, PrefissoSpaziETagli)
{
    // Builds a complete line of 11 fields with the code as the last one and returns the code of
    // the first record. If no record is read, value(0) gives a default one.
    const auto edif = [](const QString &prefisso, const QString &codice) {
        const QString riga = prefisso + QStringLiteral("|||01/01/2024|1|D|PZ|1|1|1|") + codice;
        return LeggiFileConsegna(FormatoConsegna::Edif, riga.toLatin1(), 30, 2).record.value(0).codice;
    };
    EXPECT_EQ(edif(QStringLiteral("QRT"), QStringLiteral("123 45")), QStringLiteral("QRT 123 45"));
    // Spaces inside a code are kept when it is short, as in 123 45. This one is longer, so it
    // loses them and then fits whole.
    EXPECT_EQ(edif(QStringLiteral("QRT"), QStringLiteral("1234 5678 901 2345")), QStringLiteral("QRT 123456789012345"));
    // Still too long without its spaces, so it is cut to 17 digits, which makes 21 characters with
    // the prefix and its space.
    EXPECT_EQ(edif(QStringLiteral("QRT"), QStringLiteral("12 34 5678 9012 3456 7890")),
              QStringLiteral("QRT 12345678901234567"));
    // Prefix and code are both turned to upper case.
    EXPECT_EQ(edif(QStringLiteral("qr"), QStringLiteral("ab")), QStringLiteral("QR AB"));
    // With no code the prefix is dropped as well, and the record gets the generic code -M.
    EXPECT_EQ(edif(QStringLiteral("QRT"), QString()), QStringLiteral("-M"));
    // A line of one field is no record.
    EXPECT_TRUE(LeggiFileConsegna(FormatoConsegna::Edif, "solo testo\r\n", 30, 2).record.isEmpty());
}

} // namespace
