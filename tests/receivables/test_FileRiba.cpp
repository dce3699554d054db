/*
 * Checks the fixed-width bill file that FileRiba builds, and the text cleaning it shares with
 * other fixed-record writers. Sample bank, company and bills are fed through one sequence: inizia
 * writes the header, aggiungi adds seven records for each accepted bill, and chiudi adds the
 * closing totals. After that the results are read as a list of records, as bytes, or from a
 * written file. Expected values are spelled out by column, so a field that moves, overflows or is
 * cut elsewhere fails a comparison. The last tests run TestoCampoFisso alone and then pass one
 * dirty string through several writers.
 */
#include "receivables/FileRiba.h"

#include "RecordRiba.h"

#include "core/CampoRecordFisso.h"
#include "core/RecordFisso.h"
#include "receivables/TrasferimentiContabilita.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Returns a fresh copy on each call, so a test can blank or lengthen a field for its own case
// without affecting the others.
BancaRiba banca()
{
    BancaRiba b;
    b.descrizione = QStringLiteral("Banca della Brianza");
    b.codiceSia = QStringLiteral("A1B2C");
    b.abi = QStringLiteral("05428");
    b.cab = QStringLiteral("11101");
    b.riferimentoMittente = QStringLiteral("DIMOSTRAZIONE SRL");
    b.contoOrdinante = QStringLiteral("000000123456");
    b.firmaAzienda = QStringLiteral("DIMOSTRAZIONE SRL");
    b.intendenza = QStringLiteral("MILANO");
    b.numeroAutorizzazione = QStringLiteral("12345");
    // Day, month and year all differ, so the expected "010203" in record 51 also proves their
    // order.
    b.dataAutorizzazione = QDate(2003, 2, 1);
    return b;
}

AziendaRiba azienda()
{
    // The values fill the struct by position and are all strings, so swapping two would still
    // compile. The order is name, address, town and tax number, which the records show at columns
    // 11, 59, 83 and in record 50 at 101.
    return {QStringLiteral("Officine Meccaniche Brianza Srl"),
            QStringLiteral("Via Roma 1"),
            QStringLiteral("Monza"),
            QStringLiteral("01234567890")};
}

EffettoRiba primo()
{
    EffettoRiba e;
    // Deliberately not 1: records carry a running position in the file at column 4 ("0000001"),
    // while this number appears only at column 11 of record 51 ("0000000007"). Equal values would
    // hide a mix-up of the two.
    e.numero = 7;
    // The raw value counts ten-thousandths, so 12345000 is 1,234.50 and must come out as 123450
    // cents in the record.
    e.importo = Valuta::daGrezzo(12345000); // 1,234.50
    e.scadenza = QDate(2026, 1, 31);
    e.codiceCliente = QStringLiteral("000001");
    e.ragioneSociale = QStringLiteral("Costruzioni Bianchi e Figli di Rossi Mario Sa"); // 45 characters
    e.partitaIva = QStringLiteral("02345670364");
    e.indirizzo = QStringLiteral("Via Giuseppe Verdi 21");
    e.cap = QStringLiteral("41012");
    e.localita = QStringLiteral("Carpi");
    e.provincia = QStringLiteral("MO");
    e.descrizioneBanca = QStringLiteral("BPER Banca");
    e.descrizioneAgenzia = QStringLiteral("Carpi sede");
    e.abi = QStringLiteral("05387");
    e.cab = QStringLiteral("66701");
    e.riferimento = QStringLiteral("901/A");
    e.dataDocumento = QDate(2025, 12, 15);
    // Differs from the bill's own amount, so the text in record 50 shows that the document's total
    // is printed there, not the 1,234.50 due.
    e.importoDocumento = Valuta::daIntero(2469);
    return e;
}

EffettoRiba secondo()
{
    EffettoRiba e;
    e.numero = 8;
    e.importo = Valuta::daIntero(100);
    e.scadenza = QDate(2026, 2, 28);
    e.codiceCliente = QStringLiteral("000003");
    e.ragioneSociale = QStringLiteral("Comune di Soliera");
    e.partitaIva = QStringLiteral("00123450369");
    e.indirizzo = QStringLiteral("Piazza della Repubblica 1");
    e.cap = QStringLiteral("41019");
    e.localita = QStringLiteral("Soliera");
    e.provincia = QStringLiteral("MO");
    e.descrizioneBanca = QStringLiteral("Intesa Sanpaolo");
    e.descrizioneAgenzia = QStringLiteral("Modena centro");
    e.abi = QStringLiteral("03069");
    e.cab = QStringLiteral("12900");
    e.riferimento = QStringLiteral("902");
    e.dataDocumento = QDate(2025, 12, 20);
    e.importoDocumento = Valuta::daIntero(100);
    // Only this bill has a CIG. In its record 50 the CIG stands at column 51, where the first bill
    // has its document date and amount, and the date follows the invoice number in the first half.
    e.cig = QStringLiteral("Z1234567890");
    return e;
}

// Two bills in euro: header, the seven records of each (a company name over 24 characters, a
// debtor name of 45, a plain invoice reference with the document amount as text, one with a
// CIG only) and the closing record with 2 bills, their total and 16 records; CR LF after every
// record, and none with "Senza separatori".
TEST(FileRiba, DueEffettiInEuro)
{
    // The first flag selects euro (currency "E", amounts in cents) and the second the
    // internet-banking header. With false the first record starts with " RB", with true " IB".
    FileRiba f(true, false, QDate(2026, 1, 15), banca(), azienda());
    f.inizia();
    ASSERT_TRUE(f.aggiungi(primo()));
    ASSERT_TRUE(f.aggiungi(secondo()));
    f.chiudi();
    // The columns given to rec count from 1, while the mid calls in the later tests count from 0:
    // the amount at column 34 here is mid(33, 13) there. Names are split by character count, not
    // by word, so "Officine Meccaniche Brianza Srl" breaks after 24 characters into "Bria" and
    // "nza Srl", and the debtor's name after 30, leaving a leading space in the second part. In
    // the closing record the total is 123450 + 10000 = 133450 cents, and 16 records are 1 + 2 × 7
    // + 1, so the header and the closing record count themselves.
    const QStringList atteso{
        rec({{1, " RB"}, {4, "A1B2C"}, {9, "05428"}, {14, "150126"}, {20, "DIMOSTRAZIONE SRL"}, {114, "E"}}),
        rec({{2, "14"},
             {4, "0000001"},
             {11, "150126"},
             {23, "310126"},
             {29, "30000"},
             {34, "0000000123450"},
             {47, "-"},
             {48, "05428"},
             {53, "11101"},
             {58, "000000123456"},
             {70, "05387"},
             {75, "66701"},
             {92, "A1B2C"},
             {97, "4"},
             {98, "000001"},
             {120, "E"}}),
        rec({{2, "20"},
             {4, "0000001"},
             {11, "Officine Meccaniche Bria"},
             {35, "nza Srl"},
             {59, "Via Roma 1"},
             {83, "Monza"}}),
        rec({{2, "30"},
             {4, "0000001"},
             {11, "Costruzioni Bianchi e Figli di"},
             {41, " Rossi Mario Sa"},
             {71, "02345670364"}}),
        rec({{2, "40"},
             {4, "0000001"},
             {11, "Via Giuseppe Verdi 21"},
             {41, "41012"},
             {46, "Carpi"},
             {69, "MO"},
             {71, "BPER Banca"},
             {86, "Carpi sede"}}),
        rec({{2, "50"},
             {4, "0000001"},
             {11, "PER LA FATTURA N.901/A"},
             {51, "DEL 15/12/25 DI IMPORTO:            2469"},
             {101, "01234567890"}}),
        rec({{2, "51"},
             {4, "0000001"},
             {11, "0000000007"},
             {21, "DIMOSTRAZIONE SRL"},
             {41, "MILANO"},
             {56, "     12345"},
             {66, "010203"}}),
        rec({{2, "70"}, {4, "0000001"}}),
        rec({{2, "14"},
             {4, "0000002"},
             {11, "150126"},
             {23, "280226"},
             {29, "30000"},
             {34, "0000000010000"},
             {47, "-"},
             {48, "05428"},
             {53, "11101"},
             {58, "000000123456"},
             {70, "03069"},
             {75, "12900"},
             {92, "A1B2C"},
             {97, "4"},
             {98, "000003"},
             {120, "E"}}),
        rec({{2, "20"},
             {4, "0000002"},
             {11, "Officine Meccaniche Bria"},
             {35, "nza Srl"},
             {59, "Via Roma 1"},
             {83, "Monza"}}),
        rec({{2, "30"}, {4, "0000002"}, {11, "Comune di Soliera"}, {71, "00123450369"}}),
        rec({{2, "40"},
             {4, "0000002"},
             {11, "Piazza della Repubblica 1"},
             {41, "41019"},
             {46, "Soliera"},
             {69, "MO"},
             {71, "Intesa Sanpaolo"},
             {86, "Modena centro"}}),
        rec({{2, "50"},
             {4, "0000002"},
             {11, "PER LA FATTURA N.902 DEL 20/12/25"},
             {51, " - CIG: Z1234567890"},
             {101, "01234567890"}}),
        rec({{2, "51"},
             {4, "0000002"},
             {11, "0000000008"},
             {21, "DIMOSTRAZIONE SRL"},
             {41, "MILANO"},
             {56, "     12345"},
             {66, "010203"}}),
        rec({{2, "70"}, {4, "0000002"}}),
        rec({{2, "EF"},
             {4, "A1B2C"},
             {9, "05428"},
             {14, "150126"},
             {20, "DIMOSTRAZIONE SRL"},
             {46, "0000002"},
             {53, "000000000133450"},
             {68, "000000000000000"},
             {83, "0000016"},
             {114, "E"}}),
    };
    // Stops the test here on a mismatch, because the byte comparisons below are built from the
    // same expected list and would only repeat the failure.
    ASSERT_EQ(f.record(), atteso);
    QByteArray righe;
    for (const QString &r : atteso)
        righe += r.toLatin1() + "\r\n";
    EXPECT_EQ(f.contenuto(false), righe);
    const QByteArray unica = f.contenuto(true);
    // 16 records of 120 bytes with nothing between them.
    EXPECT_EQ(unica.size(), 1920);
    EXPECT_FALSE(unica.contains('\r') || unica.contains('\n'));

    // The folder is deleted when dir goes out of scope. letto is declared later and so is
    // destroyed first, which closes the file before the removal.
    QTemporaryDir dir;
    ASSERT_TRUE(f.scrivi(dir.path(), FileRiba::nomeFile(QStringLiteral("05428"), QStringLiteral("00001"), 7), false));
    // The name is written out rather than taken from nomeFile again, so it also checks that the
    // ABI is preferred to the code "00001" and that 7 is padded to three digits.
    QFile letto(dir.filePath(QStringLiteral("RIB05428_007.TXT")));
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    EXPECT_EQ(letto.readAll(), righe);
}

// Lire as account currency and the internet-banking header: whole amounts, currency "I"; a CIG
// with a CUP cut at 40 characters; an accented name in Windows-1252, a character outside it "?".
TEST(FileRiba, LireIntestazioneIBEAccenti)
{
    BancaRiba b = banca();
    // With no authorisation date or number, record 51 must leave columns 56 and 66 blank instead
    // of printing zeros or a placeholder. The expected record below therefore ends at "MILANO".
    b.dataAutorizzazione = {};
    b.numeroAutorizzazione.clear();
    FileRiba f(false, true, QDate(2001, 6, 30), b, azienda());
    f.inizia();
    EffettoRiba e = secondo();
    // Lire have no cents, so 1234500 is written with the same digits. In euro the same value would
    // gain two more.
    e.importo = Valuta::daIntero(1234500);
    e.ragioneSociale = QStringLiteral("Società Più Łódź");
    // Fifteen characters long. The CIG part takes 19 of the 40 columns and " - CUP: " another 8,
    // so 13 remain and the final "56" is lost.
    e.cup = QStringLiteral("J12B34000123456");
    ASSERT_TRUE(f.aggiungi(e));
    f.chiudi();
    // One header, seven records for the single bill and one closing record. The indexes used below
    // rely on this count.
    ASSERT_EQ(f.record().size(), 9);
    EXPECT_EQ(f.record().at(0),
              rec({{1, " IB"}, {4, "A1B2C"}, {9, "05428"}, {14, "300601"}, {20, "DIMOSTRAZIONE SRL"}, {114, "I"}}));
    EXPECT_EQ(f.record().at(1).mid(33, 13), QStringLiteral("0000001234500"));
    EXPECT_EQ(f.record().at(1).right(1), QStringLiteral("I"));
    EXPECT_EQ(f.record().at(5).mid(50, 40), QStringLiteral(" - CIG: Z1234567890 - CUP: J12B340001234"));
    EXPECT_EQ(f.record().at(6),
              rec({{2, "51"}, {4, "0000001"}, {11, "0000000008"}, {21, "DIMOSTRAZIONE SRL"}, {41, "MILANO"}}));
    EXPECT_EQ(f.record().at(8).mid(52, 15), QStringLiteral("000000001234500"));
    // Each record takes 122 bytes with its CR LF, so this skips three records and ten columns to
    // reach the debtor's name in the fourth, record 30.
    const QByteArray b3 = f.contenuto(false).mid(122 * 3 + 10, 30);
    // Plain ASCII, as the banks read the records: accents dropped, a letter without a plain
    // form a "?".
    EXPECT_EQ(b3, QByteArray("Societa Piu ?odz") + QByteArray(14, ' '));
}

// An amount of 0 or below, or wider than its field, refuses the bill, naming it; the file name
// is the bank's ABI or, without one, its code, and stays a plain name in the chosen folder.
TEST(FileRiba, ImportiRifiutatiENomeDelFile)
{
    FileRiba f(true, false, QDate(2026, 1, 15), banca(), azienda());
    f.inizia();
    // The last value is 100,000,000,000.00, which needs 14 digits in cents against the 13 of the
    // field.
    for (const Valuta v : {Valuta(), Valuta::daIntero(-5), Valuta::daIntero(100000000000)}) {
        EffettoRiba e = primo();
        e.importo = v;
        EXPECT_FALSE(f.aggiungi(e)) << v.testo(2).toStdString();
        EXPECT_TRUE(f.errore().contains(QStringLiteral("n. 7"))) << f.errore().toStdString();
    }
    // Only the header is present: a refused bill leaves no partial records behind, and the object
    // can still take the valid bill that follows.
    EXPECT_EQ(f.record().size(), 1);
    EffettoRiba massimo = primo();
    // The largest amount that fits: 9999999999999 cents fills all 13 digits.
    massimo.importo = Valuta::daGrezzo(999999999999900); // 99,999,999,999.99
    EXPECT_TRUE(f.aggiungi(massimo));
    EXPECT_EQ(f.record().at(1).mid(33, 13), QStringLiteral("9999999999999"));

    // An empty ABI falls back to the second argument. In the next two cases dots and slashes each
    // become an underscore, and a number over 999 keeps all its digits instead of being cut to
    // three.
    EXPECT_EQ(FileRiba::nomeFile(QString(), QStringLiteral("00002"), 12), QStringLiteral("RIB00002_012.TXT"));
    EXPECT_EQ(FileRiba::nomeFile(QStringLiteral("../x"), QString(), 1), QStringLiteral("RIB___x_001.TXT"));
    EXPECT_EQ(FileRiba::nomeFile(QString(), QStringLiteral("a/b"), 1234), QStringLiteral("RIBa_b_1234.TXT"));
    QTemporaryDir dir;
    // A subfolder is used so that its parent can be inspected too. The final check finds no file
    // there, which shows that "../.." did not move the output up a level.
    const QString cartella = dir.filePath(QStringLiteral("scelta"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    f.chiudi();
    ASSERT_TRUE(f.scrivi(cartella, FileRiba::nomeFile(QStringLiteral("../.."), QString(), 1), false));
    // Five underscores come from the five characters of "../.." and the sixth is the separator
    // before the number.
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files), QStringList{QStringLiteral("RIB______001.TXT")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Bills of three and four decimals, names and addresses holding line ends, control characters
// and accents: every record 120 bytes of ASCII, each amount rounded once to the cent and the
// closing total the sum of the records; two lists of one day, two support names.
TEST(FileRiba, ValoriSporchiEImportiAlCentesimo)
{
    BancaRiba b = banca();
    // Longer than the 20 columns of the support name, so the list number has to displace the end
    // of the text to stay visible.
    b.riferimentoMittente = QStringLiteral("RIFERIMENTO MITTENTE LUNGO");
    QStringList supporti;
    for (const qint32 distinta : {3, 14}) {
        FileRiba f(true, false, QDate(2026, 1, 15), b, azienda());
        f.inizia(distinta);
        EffettoRiba e = primo();
        // 12.345 is 1234.5 cents and rounds up to 1235. The bill is added twice, so a total that
        // summed the exact amounts before rounding would differ from the records.
        e.importo = Valuta::daGrezzo(123450); // 12.345
        e.ragioneSociale = QStringLiteral("Rossi\r\nS.r.l. \u00e8 d\u2019Italia\x01");
        e.indirizzo = QStringLiteral("Via Po 1\nScala B\tint. 3");
        e.localita = QStringLiteral("Forl\u00ec");
        ASSERT_TRUE(f.aggiungi(e));
        e.numero = 9;
        ASSERT_TRUE(f.aggiungi(e));
        e.numero = 10;
        // Half a cent, the smallest case that still rounds to a valid amount: it is written as 1
        // and is not refused as zero.
        e.importo = Valuta::daGrezzo(50); // 0.0050
        ASSERT_TRUE(f.aggiungi(e));
        f.chiudi();
        const QByteArray file = f.contenuto(false);
        // Splitting on LF alone leaves the CR at the end of each piece, hence the length of 121
        // checked below. A line end surviving inside a field would change both the number of
        // pieces and their lengths.
        const QList<QByteArray> righe = file.split('\n');
        ASSERT_EQ(righe.size(), 1 + 3 * 7 + 1 + 1); // the last line end leaves an empty tail
        EXPECT_TRUE(righe.last().isEmpty());
        qint64 somma = 0;
        // Stops one short to skip the empty piece after the last LF.
        for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
            const QByteArray &r = righe.at(i);
            // Must stop the test on failure, since taking the first 120 bytes below needs a record
            // at least that long.
            ASSERT_EQ(r.size(), 121) << i;
            EXPECT_EQ(r.back(), '\r');
            for (const char c : r.first(120))
                EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "record " << i << ": " << int(c);
            // Columns 2 and 3 hold the record type, and only type 14 carries the bill's amount.
            if (r.mid(1, 2) == "14")
                somma += r.mid(33, 13).toLongLong();
        }
        EXPECT_EQ(somma, 1235 + 1235 + 1);
        EXPECT_EQ(f.record().last().mid(52, 15).toLongLong(), somma);
        // 2471 cents, or 24.71. Adding first and rounding afterwards would turn 24.695 into 24.70,
        // one cent away from the sum of the records.
        EXPECT_EQ(f.totale(), Valuta::daGrezzo(247100));
        // CR and LF become one space each, hence the double gap. The curly apostrophe and the
        // control character are also replaced by a space, so the text after them keeps its column.
        EXPECT_EQ(f.record().at(3).mid(10, 30), QStringLiteral("Rossi  S.r.l. e d Italia      "));
        EXPECT_EQ(f.record().at(4).mid(10, 30), QStringLiteral("Via Po 1 Scala B int. 3       "));
        EXPECT_EQ(f.record().at(4).mid(45, 22), QStringLiteral("Forli").leftJustified(22));
        const QString supporto = f.record().first().mid(19, 20);
        // The header and the closing record must carry the same support name.
        EXPECT_EQ(f.record().last().mid(19, 20), supporto);
        supporti << supporto;
    }
    // One digit replaces the last character of the 20 and two digits replace the last two. Without
    // this both lists would share the name "RIFERIMENTO MITTENTE".
    EXPECT_EQ(supporti, (QStringList{QStringLiteral("RIFERIMENTO MITTENT3"), QStringLiteral("RIFERIMENTO MITTEN14")}));
    // A short name has the number appended directly, with no padding between them.
    EXPECT_EQ(FileRiba::nomeSupporto(QStringLiteral("BANCA"), 7), QStringLiteral("BANCA7"));
}

// One input for TestoCampoFisso with the character set to apply and the text expected. nome
// becomes part of the test's name, so it must be unique and use only letters, digits or
// underscores.
struct CasoCampo
{
    const char *nome;
    QString testo;
    CaratteriCampo caratteri;
    QString atteso;
};

class TestoCampoFissoTest : public testing::TestWithParam<CasoCampo>
{};

TEST_P(TestoCampoFissoTest, Caso)
{
    EXPECT_EQ(TestoCampoFisso(GetParam().testo, GetParam().caratteri), GetParam().atteso);
}

// Control characters and Unicode line separators become spaces in both modes, one for each and
// never merged, while accents are dropped only in Ascii. The last case shows that length is not
// always kept: the emoji takes two UTF-16 units in a QString but gives a single "?".
INSTANTIATE_TEST_SUITE_P(
    Casi,
    TestoCampoFissoTest,
    testing::Values(
        CasoCampo{"Pulito", QStringLiteral("Rossi Srl"), CaratteriCampo::Ascii, QStringLiteral("Rossi Srl")},
        CasoCampo{"FineRiga", QStringLiteral("a\r\nb\tc\x7f"), CaratteriCampo::CodePage, QStringLiteral("a  b c ")},
        CasoCampo{"C1ESeparatoreRiga",
                  QStringLiteral("a\u0085b\u2028c"),
                  CaratteriCampo::CodePage,
                  QStringLiteral("a b c")},
        CasoCampo{"AccentiNelCodePage", QStringLiteral("Più è"), CaratteriCampo::CodePage, QStringLiteral("Più è")},
        CasoCampo{"AccentiInAscii",
                  QStringLiteral("Più è ÀÉÎÕÜ ç ñ"),
                  CaratteriCampo::Ascii,
                  QStringLiteral("Piu e AEIOU c n")},
        CasoCampo{"EuroEVirgolette",
                  QStringLiteral("\u20ac \u2018x\u2019 \u201cy\u201d"),
                  CaratteriCampo::Ascii,
                  QStringLiteral("E  x   y ")},
        CasoCampo{"SenzaFormaSemplice", QStringLiteral("Ł\U0001F600x"), CaratteriCampo::Ascii, QStringLiteral("??x")}),
    [](const testing::TestParamInfo<CasoCampo> &i) { return std::string(i.param.nome); });

// Every fixed-record writer takes its fields through the same cleaning: a line end in a value
// never splits a record, and the width stays the field's.
TEST(CampiRecordFisso, OgniScrittore)
{
    // Cleans to exactly 13 characters: 5 + 2 spaces + 3 + 1 space + 1 + 1. With fields of 13 no
    // padding is involved, so left- and right-aligning writers can be compared on the same text.
    const QString sporco = QStringLiteral("Rossi\r\nSrl\x01 \u00e8");
    EffettoRiba e = primo();
    e.ragioneSociale = sporco;
    FileRiba riba(true, false, QDate(2026, 1, 15), banca(), azienda());
    riba.inizia();
    ASSERT_TRUE(riba.aggiungi(e));
    // The expected texts differ only in the last letter: the RIBA file reduces the accent to a
    // plain "e", while the other writers keep it.
    const struct
    {
        const char *scrittore;
        QString campo, atteso;
    } casi[] = {
        {"RIBA", riba.record().at(3).mid(10, 13), QStringLiteral("Rossi  Srl  e")},
        {"record fisso (Team System, EURITMO, Filconad, FATTCONT.TXT)",
         RecordFisso().testo(sporco, 13).valore(),
         QStringLiteral("Rossi  Srl  \u00e8")},
        {"record fisso ANSI",
         QString::fromLatin1(RecordFissoAnsi().testo(sporco, 13).valore()),
         QStringLiteral("Rossi  Srl  \u00e8")},
        {"contabilità", TrasferimentiContabilita::AllineaDestra(sporco, 13), QStringLiteral("Rossi  Srl  \u00e8")},
    };
    // Uses a non-fatal check and prints the writer's name, so one run reports each writer that
    // differs.
    for (const auto &c : casi)
        EXPECT_EQ(c.campo, c.atteso) << c.scrittore;
}

} // namespace
