/*
 * Checks the catalogue import from its smallest parts up to whole runs on a database. Tables of
 * cases feed the number readers, the line reader and the record layouts, which need no database.
 * The later tests write a text file, fill an OpzioniCatalogo, call ImportaCatalogo on the
 * fixture's db and compare the returned counters and the rows read back with literal values. Where
 * a run must store nothing, a snapshot of the tables taken before it is compared with one taken
 * after it, so the snapshot has to come first. Most of the expected numbers follow from the line
 * numbers and the amounts in cents written into the file.
 */
#include "CatalogoProva.h"

#include "core/db/ControlloIstruzioni.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "exchange/LettoreRighe.h"
#include "warehouse/GuastiElaborazioni.h"

#include <QBuffer>

#include <functional>
#include <tuple>

namespace {

// ---- Number readers -------------------------------------------------------------------------

struct CasoNumero
{
    // Becomes the last part of the test's name, so it has to be unique within the table and made
    // of letters, digits or underscores, as GoogleTest asks.
    const char *nome;
    const char *campo;
    int lettore; // 0 implied decimals, 1 decimal comma, 2 decimal point
    // Read for reader 0 alone; the comma and point readers find the decimals in the text, and
    // their cases carry 0 here.
    int decimali;
    double atteso;
};

// Has no state of its own: it ties the case type to the test body and to the list of cases below.
class NumeriCatalogoTest : public testing::TestWithParam<CasoNumero>
{};

// One body serves three readers, so that a case stays a single table row and a new one needs no
// code.
TEST_P(NumeriCatalogoTest, Legge)
{
    const CasoNumero &c = GetParam();
    const QString t = QString::fromUtf8(c.campo);
    // Reader 0 takes the number of decimals along with the text. Any value other than 0 and 1
    // falls through to the decimal point reader, so a mistyped selector would still run, but
    // against the wrong function.
    const double v = c.lettore == 0   ? NumeriCatalogo::ConDecimaliImpliciti(t, c.decimali)
                     : c.lettore == 1 ? NumeriCatalogo::ConVirgola(t)
                                      : NumeriCatalogo::ConPunto(t);
    // Compares within a few units in the last place, because results such as 0.0025 have no exact
    // binary form and may come out of a division.
    EXPECT_DOUBLE_EQ(v, c.atteso) << c.nome;
}

// With implied decimals the digits are an integer divided by a power of ten: "00000003000" with 2
// is 3000 / 100 = 30, "00000000000250" with 5 is 250 / 100000 = 0.0025. Blank text and text
// without a leading number give 0 and not an error, and "12AB" gives the 12 it starts with. The
// comma reader drops the dots of the thousands, so "1.234,50" is 1234.5; the point reader stops at
// a comma, so "12,50" is 12.
INSTANTIATE_TEST_SUITE_P(Casi,
                         NumeriCatalogoTest,
                         testing::Values(CasoNumero{"MetelPrezzo", "00000003000", 0, 2, 30.0},
                                         CasoNumero{"Metel2Cifre250", "0000000250", 0, 2, 2.5},
                                         CasoNumero{"RemaCinqueDecimali", "00000000000250", 0, 5, 0.0025},
                                         CasoNumero{"VuotoZero", "", 0, 2, 0},
                                         CasoNumero{"SpaziZero", "     ", 0, 2, 0},
                                         CasoNumero{"NumeroIniziale", "12AB", 0, 0, 12},
                                         CasoNumero{"NessunNumero", "ABC", 0, 2, 0},
                                         CasoNumero{"Negativo", "-150", 0, 2, -1.5},
                                         CasoNumero{"SpaziIntorno", "  250 ", 0, 2, 2.5},
                                         CasoNumero{"VirgolaDecimale", "12,50", 1, 0, 12.5},
                                         CasoNumero{"VirgolaConMigliaia", "1.234,50", 1, 0, 1234.5},
                                         CasoNumero{"VirgolaPoiTesto", "12,5x", 1, 0, 12.5},
                                         CasoNumero{"VirgolaNessunNumero", "x", 1, 0, 0},
                                         CasoNumero{"PuntoDecimale", "12.50", 2, 0, 12.5},
                                         CasoNumero{"PuntoFermatoDallaVirgola", "12,50", 2, 0, 12},
                                         CasoNumero{"PuntoNoveNovanta", "9.90", 2, 0, 9.9},
                                         CasoNumero{"PuntoSoloDecimali", ".5", 2, 0, 0.5}),
                         [](const testing::TestParamInfo<CasoNumero> &i) { return std::string(i.param.nome); });

// ---- Line reader ----------------------------------------------------------------------------

struct CasoRighe
{
    const char *nome;
    // Raw bytes and not a QString, because the encoding, the line ends and embedded zero bytes are
    // what the reader is tested on.
    QByteArray byte;
    // The lines handed out before the end of the data or, in a refused case, before the refused
    // line.
    QStringList righe;
    // Otherwise the number of the refused line, counted from 1, which leaves 0 free as the mark
    // for success.
    int rigaErrore; // 0: read whole
};

class LettoreRigheTest : public testing::TestWithParam<CasoRighe>
{};

TEST_P(LettoreRigheTest, Legge)
{
    const CasoRighe &c = GetParam();
    // QBuffer wants a pointer to a modifiable array and the case is const, hence the copy. It is
    // declared before the buffer so that it is destroyed after it; the buffer reads straight from
    // it.
    QByteArray dati = c.byte;
    QBuffer b(&dati);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    LettoreRighe l(b);
    QStringList lette;
    QString r;
    // leggi returns false both at the end of the data and on a refusal, so the loop alone cannot
    // tell them apart; errore() has to be looked at afterwards.
    while (l.leggi(r))
        lette << r;
    if (c.rigaErrore == 0) {
        EXPECT_TRUE(l.errore().isEmpty()) << l.errore().toStdString();
        EXPECT_EQ(lette, c.righe);
        // The count covers all the bytes, those that never reach a line included: line ends, the
        // byte order mark and a closing 0x1A. For "a\r\nb\x1a" it is 5 although the lines hold two
        // characters.
        EXPECT_EQ(l.byteLetti(), c.byte.size());
    } else {
        EXPECT_TRUE(l.errore().contains(QStringLiteral("La riga %1 ").arg(c.rigaErrore))) << l.errore().toStdString();
        // Lines before the refused one have already been handed out. A caller that stores them as
        // they come has to undo that work itself when errore() is filled.
        EXPECT_EQ(lette, c.righe);
    }
}

QByteArray rigaLunga()
{
    return QByteArray("A\r\n") + QByteArray(1 << 20, 'x') + "\r\nB\r\n";
}

// A lone CR, a lone LF and CR LF each end one line, and a last line without an end still counts.
// Bytes that are not valid UTF-8 are read as Windows text: 0xE8 before a blank is "è" and 0x80 is
// "€", while 0xC3 0xA8 is one "è". The literal with the byte order mark is split in two because
// "abc" are hexadecimal digits and would be taken into the escape. The case with a zero byte
// passes its length, 8, since a plain literal would end at that byte.
INSTANTIATE_TEST_SUITE_P(Casi,
                         LettoreRigheTest,
                         testing::Values(CasoRighe{"CrLf", "a\r\nb\r\n", {"a", "b"}, 0},
                                         CasoRighe{"SoloLf", "a\nb\n", {"a", "b"}, 0},
                                         CasoRighe{"SoloCr", "a\rb\r", {"a", "b"}, 0},
                                         CasoRighe{"SenzaFineRiga", "a\r\nb", {"a", "b"}, 0},
                                         CasoRighe{"NessunaFineRiga", "abc", {"abc"}, 0},
                                         CasoRighe{"CtrlZFinale", "a\r\nb\r\n\x1a", {"a", "b"}, 0},
                                         CasoRighe{"CtrlZSullUltimaRiga", "a\r\nb\x1a", {"a", "b"}, 0},
                                         CasoRighe{"RigheVuoteTenute", "a\r\n\r\nb\r\n", {"a", "", "b"}, 0},
                                         CasoRighe{"Vuoto", "", {}, 0},
                                         CasoRighe{"Ansi", "Perch\xe8 \x80\r\n", {QStringLiteral("Perchè €")}, 0},
                                         CasoRighe{"Utf8", "Perch\xc3\xa8\r\n", {QStringLiteral("Perchè")}, 0},
                                         CasoRighe{"Utf8ConMarca",
                                                   "\xef\xbb\xbf"
                                                   "abc\r\n",
                                                   {"abc"},
                                                   0},
                                         CasoRighe{"Nul", QByteArray("a\r\nb\0c\r\n", 8), {"a"}, 2},
                                         CasoRighe{"RigaDaUnMega", rigaLunga(), {"A"}, 2}),
                         [](const testing::TestParamInfo<CasoRighe> &i) { return std::string(i.param.nome); });

// ---- Record layouts -------------------------------------------------------------------------

struct CasoCodice
{
    const char *nome;
    const char *marca;
    const char *prodotto;
    // Text put in front of brand and product to make the item code; empty for none.
    const char *prefisso;
    // Governs the blanks alone. The apostrophe turns into an underscore whether it is set or not,
    // as the first two cases show.
    bool eliminaSpazi;
    const char *atteso;
};

class CodiceMetelTest : public testing::TestWithParam<CasoCodice>
{};

// The item code is put together from prefix, brand and product. The remaining arguments of
// rigaMetel are fillers that make the line complete and do not enter the comparison.
TEST_P(CodiceMetelTest, Costruito)
{
    const CasoCodice &c = GetParam();
    OpzioniCatalogo o;
    o.prefisso = QString::fromUtf8(c.prefisso);
    o.eliminaSpazi = c.eliminaSpazi;
    // The line number passed is 2 because number 1 is the header in several of the formats and
    // would give no record.
    const auto r = LeggiRecordCatalogo(rigaMetel(QString::fromUtf8(c.marca),
                                                 QString::fromUtf8(c.prodotto),
                                                 {},
                                                 QStringLiteral("X"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("1"),
                                                 QStringLiteral("1")),
                                       2,
                                       o);
    // Has to stop the test on failure, as the next line dereferences the optional. The case with
    // everything empty passes here too: a line without a code is still a record, with an empty
    // codice, and it is the import that discards and counts it.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->codice, QString::fromUtf8(c.atteso));
}

// Brand and product together have 3 + 16 = 19 characters. A prefix of 2 leaves them whole, 21 in
// all; a prefix of 13 leaves room for ten of them, "XYZ1234567", 23 in all. The prefix itself is
// kept entire and the cut falls on the end of the code.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    CodiceMetelTest,
    testing::Values(
        CasoCodice{"ApostrofoESpazi", "AB'", "C D", "", true, "AB_CD"},
        CasoCodice{"SpaziTenuti", "AB'", "C D", "", false, "AB_C D"},
        CasoCodice{"PrefissoDueSu19", "XYZ", "1234567890123456", "AB", true, "ABXYZ1234567890123456"},
        CasoCodice{"PrefissoDi13", "XYZ", "1234567890123456", "PREFISSO12345", true, "PREFISSO12345XYZ1234567"},
        CasoCodice{"Vuoto", "", "", "", true, ""}),
    [](const testing::TestParamInfo<CasoCodice> &i) { return std::string(i.param.nome); });

// The header line of METEL 021, 020, old METEL and REMA is no record; METEL 2 and the bookshop
// archive import their first line.
TEST(RecordCatalogo, PrimaRigaEFormati)
{
    OpzioniCatalogo o;
    for (const auto f :
         {FormatoCatalogo::Metel21, FormatoCatalogo::Metel20, FormatoCatalogo::MetelVecchio, FormatoCatalogo::Rema}) {
        o.formato = f;
        EXPECT_FALSE(LeggiRecordCatalogo(QStringLiteral("X"), 1, o).has_value());
        EXPECT_TRUE(LeggiRecordCatalogo(QStringLiteral("X"), 2, o).has_value());
    }
    o.formato = FormatoCatalogo::Metel2;
    EXPECT_EQ(LeggiRecordCatalogo(QStringLiteral("ABC"), 1, o)->codice, QStringLiteral("ABC"));

    // REMA: the suffix field goes in front, cut to 15; the second description joins the
    // additional one and the supplier's code.
    o.formato = FormatoCatalogo::Rema;
    o.prefisso = QStringLiteral("X");
    const auto rema = [&](const QString &codice, const QString &articolo, const QString &agg) {
        return *LeggiRecordCatalogo(rigaFissa(131,
                                              {{1, codice},
                                               {16, articolo},
                                               {55, QStringLiteral("Lampada")},
                                               {85, agg},
                                               {118, QStringLiteral("250"), true, 14}}),
                                    2,
                                    o);
    };
    const RecordCatalogo r = rema(QStringLiteral("ABC"), QStringLiteral("45"), QStringLiteral("LED"));
    EXPECT_EQ(r.codice, QStringLiteral("XABC"));
    // The additional description comes first, then a blank, then the supplier's code: "LED" and
    // "45" give "LED 45".
    EXPECT_EQ(r.descrizione2, QStringLiteral("LED 45"));
    // This layout has five implied decimals: 250 / 100000.
    EXPECT_DOUBLE_EQ(r.prezzo, 0.0025);
    // The prefix and the 15 letters make 16 characters, so the final O is lost. Two supplier codes
    // that differ in the last character would become one item here.
    EXPECT_EQ(rema(QStringLiteral("ABCDEFGHIJKLMNO"), {}, {}).codice, QStringLiteral("XABCDEFGHIJKLMN"));
    // With both parts empty no joining blank may remain, or items without a second description
    // would get one made of a space.
    EXPECT_EQ(rema(QStringLiteral("ABC"), {}, {}).descrizione2, QString());

    // Old METEL: the company's code length, the price with a decimal comma.
    o = {};
    // The options were emptied just above, otherwise the REMA prefix "X" would still stand in
    // front of the codes expected here.
    o.formato = FormatoCatalogo::MetelVecchio;
    // The field of the line holds 16 digits and the company's length cuts it: 1234567890123456
    // becomes 1234567890123.
    o.lunghezzaCodice = 13;
    const auto vecchio = LeggiRecordCatalogo(rigaFissa(113,
                                                       {{1, QStringLiteral("1234567890123456")},
                                                        {30, QStringLiteral("Presa")},
                                                        {105, QStringLiteral("12,50")}}),
                                             2,
                                             o);
    EXPECT_EQ(vecchio->codice, QStringLiteral("1234567890123"));
    // "12,50" is read at its comma. Taken as digits with implied decimals, like the other layouts'
    // prices, it would give a different amount.
    EXPECT_DOUBLE_EQ(vecchio->prezzo, 12.5);
}

// ---- The import through the database ------------------------------------------------------------

class ImportCatalogoTest : public CatalogoTest
{
protected:
    // Puts the injected failure back to empty before the base fixture closes down. GoogleTest
    // calls TearDown also after a failed ASSERT, so a test that ended early hands nothing on to
    // the next one.
    void TearDown() override
    {
        ImpostaGuastoDiProva({});
        CatalogoTest::TearDown();
    }

    // "80" and the number padded to 11 digits make 13 characters, so ean(1) is 8000000000001.
    // Different numbers give different codes, which the tests on repeated codes depend on; no
    // check digit is worked out.
    static QString ean(int i) { return QStringLiteral("80%1").arg(i, 11, 10, QLatin1Char('0')); }

    // The codes held before the EAN runs: two of item ABC1 (an EAN and an internal one), one EAN
    // of another item.
    void codiciGiaTenuti()
    {
        // The order matters: these two calls give ABC1 its rows 0 and 1, so the first code an
        // import adds to it must take row 2. ASSERT needs a function returning void and leaves
        // just this function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("1111111111116"), QStringLiteral("ABC1"), 5, QString()));
        ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("INTERNO"), QStringLiteral("ABC1"), 1, QString()));
        ASSERT_TRUE(
            AggiungiCodiceAggiuntivo(db, QStringLiteral("2222222222222"), QStringLiteral("ALTRO"), 5, QString()));
    }

    // A METEL 021 file of `n` lines, line i naming item ABC<prodotto(i)> with the code codice(i).
    template<class Prodotto, class Codice>
    static QStringList righeEan(int n, Prodotto prodotto, Codice codice)
    {
        QStringList righe{intestazioneMetel(QStringLiteral("021"))};
        // The index starts at 1, in step with the item names ABC1, ABC2 and so on. Each line has
        // base 1.00, price 2.00 and multiplier 1; only item, code and description vary.
        for (int i = 1; i <= n; ++i)
            righe << rigaMetel(QStringLiteral("ABC"),
                               QString::number(prodotto(i)),
                               codice(i),
                               QStringLiteral("Articolo %1").arg(prodotto(i)),
                               QStringLiteral("100"),
                               QStringLiteral("200"),
                               QStringLiteral("1"));
        return righe;
    }
};

// The worked example: multiplier 10, base 20.00, price 30.00, discounts 10 and 10: cost 1.62,
// list 3.00 with both discounts; with net prices 2.43 and no discounts. The trial only counts.
TEST_P(ImportCatalogoTest, Metel21ProvaPoiRealeEPrezziNetti)
{
    // The first description has 30 characters before "SERIE", and the text from there on must land
    // in the second description. The second item leaves the multiplier blank, which counts as 1
    // and not as a refusal. The closing empty line has no item code and is there to be counted as
    // discarded.
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("INT 16A"),
                                      QStringLiteral("8001234567895"),
                                      QStringLiteral("Interruttore bipolare 16A bianSERIE CIVILE"),
                                      QStringLiteral("2000"),
                                      QStringLiteral("3000"),
                                      QStringLiteral("10"),
                                      QStringLiteral("FAM1"),
                                      QStringLiteral("STAT1")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("CAVO"),
                                      QStringLiteral("0000000000000"),
                                      QStringLiteral("Cavo"),
                                      QStringLiteral("150"),
                                      QStringLiteral("199"),
                                      QStringLiteral("")),
                            QString()});
    // The last argument makes it a trial. The same options object then serves the real runs,
    // changed one field at a time, so whatever is set here stays in force to the end.
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel21, f, true);
    o.sconto1 = 10;
    o.sconto2 = 10;
    o.contropartitaCosto = QStringLiteral("0601001");
    o.contropartitaRicavo = QStringLiteral("0501001");
    // Taken before any run. It must still match after the trial, which goes through the whole file
    // and counts but may not write.
    const QStringList prima = fotografia();
    EsitoCatalogo e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // The argument chooses the wording, "Rilevati" for a trial and "Creati" or "Importati" for a
    // real run; the numbers have to be the same, as the master is empty both times.
    EXPECT_EQ(e.conteggio(true),
              QStringLiteral("Rilevati n.2 nuovi articoli da creare in anagrafica articoli.\n"
                             "Rilevati n.2 nuovi record prezzi di listino importabili.\n"
                             "Scartate n.1 righe senza codice articolo."));
    EXPECT_EQ(fotografia(), prima);

    // Overwriting of prices has no effect on this run, which finds none, but it stays on for the
    // later run with net prices.
    o.prova = false;
    o.sovrascriviPrezzi = true;
    e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(e.conteggio(false),
              QStringLiteral("Creati n.2 nuovi articoli con valori minimi in anagrafica articoli.\n"
                             "Importati n.2 nuovi record prezzi di listino.\n"
                             "Scartate n.1 righe senza codice articolo."));
    // Besides the fields of the line this reads what the run fills in by itself: unit PZ, VAT code
    // 022 and the three flags. The blank of "INT 16A" is gone from the code, and the text after
    // the thirtieth character stands in the second description.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unità di Misura\", "
                                   "\"Codice IVA\", \"Scaglione Provvigioni\", \"Flag su inventario\", "
                                   "\"Flag su schede articoli\", \"Classificazione 1\", \"Classificazione 2\", "
                                   "\"Contropartita costo\", \"Contropartita ricavo\", \"Codice Fornitore 1\", "
                                   "\"Ragione Sociale Fornitore 1\" FROM \"Anagrafica Articoli\" WHERE "
                                   "\"Codice Articolo\" = 'ABCINT16A'")),
              QStringList{QStringLiteral("Interruttore bipolare 16A bian|SERIE CIVILE|PZ|022|1|1|1|FAM1|STAT1|0601001|"
                                         "0501001|000007|Grossista elettrico")});
    // 20.00 / 10 = 2.00, then 2.00 x 0.9 x 0.9 = 1.62. The tolerance is needed because neither 0.9
    // nor 1.62 is exact in binary.
    EXPECT_NEAR(numero(QStringLiteral("SELECT \"Costo Standard\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                      "Articolo\" = 'ABCINT16A'")),
                1.62,
                1e-9);
    EXPECT_NEAR(numero(QStringLiteral("SELECT \"Importo Ultimo Acquisto 1\" FROM \"Anagrafica Articoli\" WHERE "
                                      "\"Codice Articolo\" = 'ABCINT16A'")),
                1.62,
                1e-9);
    // The price is kept gross, 30.00 / 10 = 3, with the two discounts beside it; 199 with a blank
    // multiplier is 1.99. The numbers read back have no trailing zeros.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Numero Listino\", \"Descrizione Listino\", "
                                   "\"prezzo\", \"Sconto 1\", \"Sconto 2\", \"Descrizione Articolo\" FROM \"Prezzi Di "
                                   "Listino\" ORDER BY \"Codice Articolo\"")),
              (QStringList{QStringLiteral("ABCCAVO|01|Listino base|1.99|10|10|Cavo"),
                           QStringLiteral("ABCINT16A|01|Listino base|3|10|10|Interruttore bipolare 16A bian")}));
    // The EAN of zeros adds no code.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Tipo Codice\", \"Codice Aggiuntivo\", \"Codice "
                                   "CliFor\" FROM \"Codici Aggiuntivi\"")),
              QStringList{QStringLiteral("ABCINT16A|5|8001234567895|")});

    // The same file again, now with the discounts worked into the price. As the rows exist this
    // also exercises the overwrite, and the discount columns must become 0 or they would be taken
    // off twice.
    o.nettoSconti = true;
    e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // Lines of the summary with a count of zero are left out: no new item and no new price are
    // mentioned. The blank line is discarded afresh in each run.
    EXPECT_EQ(e.conteggio(false),
              QStringLiteral("Aggiornati n.2 record prezzi di listino esistenti.\n"
                             "Scartate n.1 righe senza codice articolo."));
    // 3.00 x 0.81 = 2.43; 1.99 x 0.81 = 1.6119, rounded to the two price decimals.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\", \"Sconto 1\", \"Sconto 2\" FROM \"Prezzi Di Listino\" ORDER "
                                   "BY \"Codice Articolo\"")),
              (QStringList{QStringLiteral("1.61|0|0"), QStringLiteral("2.43|0|0")}));
    // The EAN met again in this third run is already held and must not give a second row.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 1);
}

// Each overwrite box alone: the item keeps its columns unless asked, the price is created or
// overwritten by its own box; a price kept adds no EAN.
TEST_P(ImportCatalogoTest, OpzioniDiSovrascrittura)
{
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("P1"),
                                      QStringLiteral("8001234567895"),
                                      QStringLiteral("Nuova descrizione"),
                                      QStringLiteral("500"),
                                      QStringLiteral("700"),
                                      QStringLiteral("1"))});
    // One row for each combination of the two boxes. The expected values are texts because leggi
    // returns texts, and conteggio is the whole summary.
    const struct
    {
        const char *nome;
        bool articoli, prezzi;
        const char *descrizione;
        const char *prezzo;
        int codici;
        // With the item box alone the item is rewritten, yet the summary still says that nothing
        // could be done: overwritten items do not enter its counts.
        const char *conteggio;
    } casi[] = {
        {"nessuna", false, false, "Vecchia", "9", 0, "Nessuna operazione effettuabile."},
        {"soloArticoli", true, false, "Nuova descrizione", "9", 0, "Nessuna operazione effettuabile."},
        {"soloPrezzi", false, true, "Vecchia", "7", 1, "Aggiornati n.1 record prezzi di listino esistenti."},
        {"entrambe", true, true, "Nuova descrizione", "7", 1, "Aggiornati n.1 record prezzi di listino esistenti."},
    };
    for (const auto &c : casi) {
        // Each case needs the same start, an item and a price already there and no additional
        // code. Rows left by the case before would turn an expected 0 codes into 1.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        esegui(QStringLiteral("DELETE FROM \"Codici Aggiuntivi\""));
        // The unit KG differs from the PZ an import writes, so it shows whether the whole item was
        // rewritten or just its description.
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                              "\"Unità di Misura\") VALUES ('ABCP1', 'Vecchia', 'KG')"));
        esegui(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") "
                              "VALUES ('ABCP1', '01', 9)"));
        OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel21, f);
        o.sovrascriviArticoli = c.articoli;
        o.sovrascriviPrezzi = c.prezzi;
        const EsitoCatalogo e = ImportaCatalogo(db, o);
        ASSERT_TRUE(e.riuscito) << c.nome << e.errore.toStdString();
        EXPECT_EQ(e.conteggio(false), QString::fromUtf8(c.conteggio)) << c.nome;
        // Description and unit must change together: both come from the overwrite of the item and
        // neither depends on the price box.
        EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\", \"Unità di Misura\" FROM \"Anagrafica "
                                       "Articoli\"")),
                  QStringList{QString::fromUtf8(c.descrizione) + (c.articoli ? "|PZ" : "|KG")})
            << c.nome;
        // 9 is the price put in by hand, 7 is the 700 cents of the file.
        EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\"")),
                  QStringList{QString::fromUtf8(c.prezzo)})
            << c.nome;
        // The code follows the price and not the item: with the item box alone the price is kept
        // and the EAN of the line is not stored.
        EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), c.codici) << c.nome;
    }
}

// The filters skip a line whole (item, price and count); a code seen twice in a trial is counted
// twice, in a real run once.
TEST_P(ImportCatalogoTest, FiltriERigheRipetute)
{
    // The additional code is left empty, so that items and prices are the sole effect of these
    // lines.
    const auto riga = [](const char *prodotto, const char *famiglia, const char *statistico) {
        return rigaMetel(QStringLiteral("ABC"),
                         QString::fromUtf8(prodotto),
                         {},
                         QStringLiteral("Articolo"),
                         QStringLiteral("100"),
                         QStringLiteral("200"),
                         QStringLiteral("1"),
                         QString::fromUtf8(famiglia),
                         QString::fromUtf8(statistico));
    };
    // A1 stands first and last, and the two lines between differ from it in one filter each: A2 in
    // the family, A3 in the statistical code.
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            riga("A1", "FAM1", "S1"),
                            riga("A2", "FAM2", "S1"),
                            riga("A3", "FAM1", "S2"),
                            riga("A1", "FAM1", "S1")});
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel21, f, true);
    o.famiglia = QStringLiteral("FAM1");
    EsitoCatalogo e = ImportaCatalogo(db, o);
    // The family alone lets through A1, A3 and A1 again. A trial stores nothing, so the second A1
    // finds no item and counts as new once more: 3 and not 2.
    EXPECT_EQ(e.nuoviArticoli, 3);
    EXPECT_EQ(e.nuoviPrezzi, 3);
    o.codiceStatistico = QStringLiteral("S1");
    o.prova = false;
    o.sovrascriviPrezzi = true;
    e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // With both filters the two lines of A1 remain. The first creates item and price, the second
    // finds them and overwrites the price, hence 1, 1 and 1.
    EXPECT_EQ(e.nuoviArticoli, 1);
    EXPECT_EQ(e.nuoviPrezzi, 1);
    EXPECT_EQ(e.prezziAggiornati, 1);
    // A3 was counted in the trial and must be missing here, which shows that the trial stored
    // nothing and that the second filter cut it out.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\" FROM \"Anagrafica Articoli\"")),
              QStringList{QStringLiteral("ABCA1")});
}

// METEL 2 (first line imported, 250 with multiplier 10 is 0.25), old METEL (no supplier: no
// supplier columns; 12,50 is 12.5), REMA (0.0025, the suffix in front, the supplier's code
// as an additional code of type 2).
TEST_P(ImportCatalogoTest, Metel2VecchioERema)
{
    const QString metel2 = file({rigaFissa(89,
                                           {{1, QStringLiteral("M2COD")},
                                            {16, QStringLiteral("Lampada")},
                                            {46, QStringLiteral("E27")},
                                            {71, QStringLiteral("250"), true, 10},
                                            {84, QStringLiteral("10"), true, 6}})},
                                QStringLiteral("metel2.txt"));
    EsitoCatalogo e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel2, metel2));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // The supplier is written although the line has no base price; cost and last purchase amount
    // then stay at 0.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Codice Fornitore "
                                   "1\", \"Importo Ultimo Acquisto 1\", \"Costo Standard\" FROM \"Anagrafica "
                                   "Articoli\" WHERE \"Codice Articolo\" = 'M2COD'")),
              QStringList{QStringLiteral("Lampada|E27|000007|0|0")});
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = "
                                   "'M2COD'")),
              QStringList{QStringLiteral("0.25")});

    const QString vecchio = file({QStringLiteral("intestazione"),
                                  rigaFissa(113,
                                            {{1, QStringLiteral("OLD1")},
                                             {30, QStringLiteral("Presa schuko")},
                                             {105, QStringLiteral("12,50")}})},
                                 QStringLiteral("vecchio.txt"));
    OpzioniCatalogo o = opzioni(FormatoCatalogo::MetelVecchio, vecchio);
    // An empty supplier code is allowed. The run then has to leave the supplier columns unfilled
    // and not write a code of blanks.
    o.fornitore.clear();
    o.ragioneSociale.clear();
    e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // COALESCE makes a Null and an empty text read alike, since the test asks for no supplier and
    // not for one of the two forms.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\", COALESCE(\"Codice Fornitore 1\", '') FROM "
                                   "\"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'OLD1'")),
              QStringList{QStringLiteral("Presa schuko|")});
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = "
                                   "'OLD1'")),
              QStringList{QStringLiteral("12.5")});

    const QString rema = file({QStringLiteral("intestazione"),
                               rigaFissa(131,
                                         {{1, QStringLiteral("ABC")},
                                          {16, QStringLiteral("45")},
                                          {55, QStringLiteral("Lampada LED")},
                                          {85, QStringLiteral("LED")},
                                          {118, QStringLiteral("250"), true, 14}})},
                              QStringLiteral("rema.txt"));
    o = opzioni(FormatoCatalogo::Rema, rema);
    o.prefisso = QStringLiteral("X");
    e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo 2\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                   "Articolo\" = 'XABC'")),
              QStringList{QStringLiteral("LED 45")});
    // Five decimals have to survive the storing: rounded to two, 0.0025 would become 0. The
    // tolerance is far below the last digit of the price.
    EXPECT_NEAR(numero(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = "
                                      "'XABC'")),
                0.0025,
                1e-12);
    // The code 45 belongs to one supplier, so its row names him, 000007. The rows of EAN codes, of
    // type 5, leave that column blank.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Tipo Codice\", \"Codice Aggiuntivo\", \"Codice CliFor\" FROM \"Codici "
                                   "Aggiuntivi\" WHERE \"Codice Articolo\" = 'XABC'")),
              QStringList{QStringLiteral("2|45|000007")});
}

// The bookshop archive: 17 fields import a title, 16 nothing; classifications, notes, 9.90 as
// price and cost; a status outside the table leaves the status text empty.
TEST_P(ImportCatalogoTest, ArchivioLibrerie)
{
    // campi is the number of fields in the line. It may not fall below 13, as field 12 is set in
    // all cases; the status in field 16 exists from 17 fields on.
    const auto riga = [](const QString &codice, const QString &stato, int campi) {
        QStringList c(campi, QString());
        c[1] = QStringLiteral("2");
        c[3] = QStringLiteral("Il nome della rosa - edizione speciale ill."); // 30 + 13 characters
        c[5] = codice;
        c[8] = QStringLiteral("NARR");
        c[9] = QStringLiteral("ITA");
        c[10] = QStringLiteral("800");
        c[11] = QStringLiteral("GIALLI");
        c[12] = QStringLiteral("9.90");
        if (campi >= 17)
            c[16] = stato;
        return c.join(QLatin1Char('|'));
    };
    // Three lines differing in length and status: 17 fields with a known status, 16 fields, and 18
    // with the unknown "Z". The last shows that fields past the seventeenth do no harm.
    const QString f = file({riga(QStringLiteral("9788800000001"), QStringLiteral("E"), 17),
                            riga(QStringLiteral("9788800000002"), QStringLiteral("E"), 16),
                            riga(QStringLiteral("9788800000003"), QStringLiteral("Z"), 18)},
                           QStringLiteral("lostrana.txt"));
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Lostrana, f);
    o.fornitore.clear();
    // The company's length has to hold the 13 digits of these codes; a longer code is refused here
    // and not cut.
    o.lunghezzaCodice = 13;
    const EsitoCatalogo e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // The line of 16 fields is passed over while the run succeeds, so a short line is no error.
    EXPECT_EQ(e.nuoviArticoli, 2);
    // Fields 8 and 9 are joined into the first classification and 10 and 11 into the second. The
    // notes keep their labels even when a value is missing: the empty publisher leaves two blanks
    // after "Editore:", and the unknown status leaves nothing after "Stato:".
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", "
                                   "\"Classificazione 1\", \"Classificazione 2\", \"Costo Standard\", \"NOTE\", "
                                   "\"Descrizione Iva\", \"Aliquota\" FROM \"Anagrafica Articoli\" ORDER BY 1")),
              (QStringList{QStringLiteral("9788800000001|Il nome della rosa - edizione|speciale ill.|NARR ITA|800 "
                                          "GIALLI|9.9|Editore:  - Priorità: 2 - Stato: Esaurito|IVA 22%|22"),
                           QStringLiteral("9788800000003|Il nome della rosa - edizione|speciale ill.|NARR ITA|800 "
                                          "GIALLI|9.9|Editore:  - Priorità: 2 - Stato:|IVA 22%|22")}));
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" ORDER BY \"Codice Articolo\"")),
              (QStringList{QStringLiteral("9.9"), QStringLiteral("9.9")}));
}

// A price the file gives negative, a multiplier that is no whole number of pieces (it would
// multiply the prices) and a bookshop code longer than the company's item code refuse the line by
// its number, in a trial too; nothing is stored.
TEST_P(ImportCatalogoTest, PrezziECodiciNonAmmessi)
{
    // A valid line ahead of the faulty one, with a code of its own, so that the run has something
    // it could wrongly leave behind.
    const QString buona = rigaMetel(QStringLiteral("ABC"),
                                    QStringLiteral("BUONO"),
                                    QStringLiteral("8001234567895"),
                                    QStringLiteral("Buono"),
                                    QStringLiteral("1000"),
                                    QStringLiteral("2000"),
                                    QStringLiteral("1"));
    const auto metel = [&](const QString &base, const QString &prezzo, const QString &moltiplicatore) {
        return QStringList{intestazioneMetel(QStringLiteral("021")),
                           buona,
                           rigaMetel(QStringLiteral("ABC"),
                                     QStringLiteral("CATTIVO"),
                                     {},
                                     QStringLiteral("Cattivo"),
                                     base,
                                     prezzo,
                                     moltiplicatore)};
    };
    const auto lostrana = [](const QString &codice) {
        QStringList c(17, QString());
        c[3] = QStringLiteral("Titolo");
        c[5] = codice;
        c[12] = QStringLiteral("9.90");
        return c.join(QLatin1Char('|'));
    };
    // The refused multipliers are 0.0001, which would make a price 10,000 times larger, -10 and
    // 0.5; a blank one is allowed elsewhere. The line is 3 after header and valid line, 2 after
    // one line, and 1 for METEL 2, whose first line is data. motivo is a piece of the message, so
    // each case has to fail for its own reason and not for another.
    const struct
    {
        const char *nome;
        FormatoCatalogo formato;
        QStringList righe;
        int rigaErrore;
        const char *motivo;
    } casi[] = {
        {"negativi",
         FormatoCatalogo::Metel21,
         metel(QStringLiteral("-0000001000"), QStringLiteral("-0000002000"), QStringLiteral("1")),
         3,
         "negativo"},
        {"costoNegativo",
         FormatoCatalogo::Metel21,
         metel(QStringLiteral("-0000001000"), QStringLiteral("2000"), QStringLiteral("1")),
         3,
         "negativo"},
        {"moltiplicatoreFrazione",
         FormatoCatalogo::Metel21,
         metel(QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("0.0001")),
         3,
         "moltiplicatore"},
        {"moltiplicatoreNegativo",
         FormatoCatalogo::Metel21,
         metel(QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("-00010")),
         3,
         "moltiplicatore"},
        {"metel2Frazione",
         FormatoCatalogo::Metel2,
         {rigaFissa(89,
                    {{1, QStringLiteral("M2")},
                     {16, QStringLiteral("Presa")},
                     {71, QStringLiteral("100"), true, 10},
                     {84, QStringLiteral("0.5")}})},
         1,
         "moltiplicatore"},
        {"vecchioNegativo",
         FormatoCatalogo::MetelVecchio,
         {QStringLiteral("LISTINO"),
          rigaFissa(113, {{1, QStringLiteral("V1")}, {30, QStringLiteral("Presa")}, {105, QStringLiteral("-12,50")}})},
         2,
         "negativo"},
        {"codiceLibrerieLungo",
         FormatoCatalogo::Lostrana,
         {lostrana(QStringLiteral("9788800000001")), lostrana(QString(40, QLatin1Char('9')))},
         2,
         "ha 40 caratteri"},
    };
    // One snapshot serves all the cases, since none of them may change anything; a case that
    // stored a row would make the following ones fail as well.
    const QStringList prima = fotografia();
    for (const auto &c : casi)
        for (const bool prova : {true, false}) {
            OpzioniCatalogo o = opzioni(c.formato, file(c.righe), prova);
            // Matters for the bookshop case: its first code has exactly 13 characters and passes,
            // the second has 40 and is refused.
            o.lunghezzaCodice = 13;
            const EsitoCatalogo e = ImportaCatalogo(db, o);
            EXPECT_FALSE(e.riuscito) << c.nome;
            EXPECT_EQ(e.rigaErrore, c.rigaErrore) << c.nome << " " << e.errore.toStdString();
            EXPECT_TRUE(e.errore.contains(QString::fromUtf8(c.motivo))) << c.nome << " " << e.errore.toStdString();
            EXPECT_EQ(fotografia(), prima) << c.nome;
        }
}

// The EAN codes of the lines of several blocks: a code already held (by any item, or met on an
// earlier line) is not added again, and each new one takes its item's next row number, counted
// on from the rows the item had and from those the run gave it in earlier blocks and in its own.
TEST_P(ImportCatalogoTest, CodiciEanNumeratiPerArticolo)
{
    // An ASSERT failing inside the helper leaves just the helper; the wrapper ends this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(codiciGiaTenuti());
    // Lines 261-300 come back to the items of lines 11-50 (an earlier block); line 290 to line
    // 255's (the same block); line 280 repeats line 275's code, line 270 carries a code another
    // item holds.
    const QStringList righe = righeEan(
        300,
        [](int i) { return i == 290  ? 255
                           : i > 260 ? i - 250
                                     : i; },
        [](int i) { return i == 280   ? ean(275)
                           : i == 270 ? QStringLiteral("2222222222222")
                                      : ean(i); });
    // The returning lines find a price already there, and they add their codes because these
    // options overwrite prices; with prices kept the codes would not be stored.
    const EsitoCatalogo e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, file(righe)));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 3 + 300 - 2);
    const QString sql = QStringLiteral("SELECT \"Numero rigo\", \"Tipo Codice\", \"Codice Aggiuntivo\" FROM \"Codici "
                                       "Aggiuntivi\" WHERE \"Codice Articolo\" = ? ORDER BY 1");
    // Rows 0 and 1 were there before, so the new code takes 2. The internal code of type 1 counts
    // in the numbering like the EAN codes.
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC1")}),
              (QStringList{QStringLiteral("0|5|1111111111116"),
                           QStringLiteral("1|1|INTERNO"),
                           QStringLiteral("2|5|") + ean(1)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC11")}),
              (QStringList{QStringLiteral("0|5|") + ean(11), QStringLiteral("1|5|") + ean(261)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC255")}),
              (QStringList{QStringLiteral("0|5|") + ean(255), QStringLiteral("1|5|") + ean(290)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC20")}), QStringList{QStringLiteral("0|5|") + ean(20)});
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC30")}), QStringList{QStringLiteral("0|5|") + ean(30)});
    EXPECT_EQ(leggi(sql, {QStringLiteral("ALTRO")}), QStringList{QStringLiteral("0|5|2222222222222")});
    // A second run finds every code held and adds none.
    ASSERT_TRUE(ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, file(righe))).riuscito);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 3 + 300 - 2);
}

// One block over a master holding some of its items and prices: an item held with its price,
// one held with a price of another list only, a new one met twice and a held one again in
// another case. Items and prices are sought as the database compares keys; the counts, the
// last overwrite of each row and the codes are those of the lines written one after the other.
TEST_P(ImportCatalogoTest, BloccoSuArticoliEPrezziInParteTenuti)
{
    // A second list, so that an item can exist while its price in list 01 does not.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\") VALUES "
                          "('02', 'Listino rivenditori')"));
    const auto riga = [](const char *prodotto, int codice, const char *descrizione, const char *prezzo) {
        return rigaMetel(QStringLiteral("ABC"),
                         QString::fromUtf8(prodotto),
                         ean(codice),
                         QString::fromUtf8(descrizione),
                         QStringLiteral("100"),
                         QString::fromUtf8(prezzo),
                         QStringLiteral("1"));
    };
    // The first of two preparing runs gives P1 and P2 a price in list 02 and their codes, ean(1)
    // and ean(2).
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel21,
                                file({intestazioneMetel(QStringLiteral("021")),
                                      riga("P1", 1, "Primo", "100"),
                                      riga("P2", 2, "Secondo", "200")}));
    o.listino = QStringLiteral("02");
    ASSERT_TRUE(ImportaCatalogo(db, o).riuscito);
    // The second preparing run gives P1 alone a price in list 01. P2 is left as an item held with
    // a price of the other list.
    o = opzioni(FormatoCatalogo::Metel21,
                file({intestazioneMetel(QStringLiteral("021")), riga("P1", 1, "Primo", "110")}));
    ASSERT_TRUE(ImportaCatalogo(db, o).riuscito);

    // The five lines meet four situations: P1 overwrites its price, P2 gets a first price in list
    // 01, P3 is created and then overwritten by its second line, and p1 is P1 written in lower
    // case.
    o = opzioni(FormatoCatalogo::Metel21,
                file({intestazioneMetel(QStringLiteral("021")),
                      riga("P1", 1, "Primo nuovo", "120"),
                      riga("P2", 2, "Secondo nuovo", "220"),
                      riga("P3", 3, "Terzo", "300"),
                      riga("P3", 3, "Terzo ancora", "310"),
                      riga("p1", 5, "Primo ultimo", "130")}));
    o.sovrascriviArticoli = true;
    const EsitoCatalogo e = ImportaCatalogo(db, o);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // New item: P3. New prices: P2 and P3. Overwritten: P1, the second line of P3 and p1. Seeking
    // p1 with its case would have created a second item.
    EXPECT_EQ(e.conteggio(false),
              QStringLiteral("Creati n.1 nuovi articoli con valori minimi in anagrafica articoli.\nImportati n.2 "
                             "nuovi record prezzi di listino.\nAggiornati n.3 record prezzi di listino esistenti."));
    // upper makes the result independent of which case is stored. The last line of each item wins,
    // 130 cents for P1 and 310 for P3, while the prices of list 02 stay at 1 and 2 although the
    // description of the item has changed.
    EXPECT_EQ(leggi(QStringLiteral("SELECT upper(A.\"Codice Articolo\"), A.\"Descrizione Articolo\", P.\"Numero "
                                   "Listino\", P.\"prezzo\" FROM \"Anagrafica Articoli\" A JOIN \"Prezzi Di Listino\" "
                                   "P ON P.\"Codice Articolo\" = A.\"Codice Articolo\" ORDER BY 1, 3")),
              (QStringList{QStringLiteral("ABCP1|Primo ultimo|01|1.3"),
                           QStringLiteral("ABCP1|Primo ultimo|02|1"),
                           QStringLiteral("ABCP2|Secondo nuovo|01|2.2"),
                           QStringLiteral("ABCP2|Secondo nuovo|02|2"),
                           QStringLiteral("ABCP3|Terzo ancora|01|3.1")}));
    // P1 already had ean(1) in row 0 and takes ean(5) in row 1 from the line written in lower
    // case. The two lines of P3 carry the same code and give one row.
    EXPECT_EQ(leggi(QStringLiteral("SELECT upper(\"Codice Articolo\"), \"Numero rigo\", \"Codice Aggiuntivo\" FROM "
                                   "\"Codici Aggiuntivi\" ORDER BY 1, 2")),
              (QStringList{QStringLiteral("ABCP1|0|") + ean(1),
                           QStringLiteral("ABCP1|1|") + ean(5),
                           QStringLiteral("ABCP2|0|") + ean(2),
                           QStringLiteral("ABCP3|0|") + ean(3)}));
}

// The same numbering when a whole catalogue goes into an empty master: on PostgreSQL the run,
// alone on the tables, keeps the codes held and the items' row numbers in memory and writes
// its codes by COPY; the code table's index is made again, the same as before.
TEST_P(ImportCatalogoTest, CodiciEanDiUnCatalogoIntero)
{
    const bool pg = GetParam() == MotoreDb::Postgres;
    ASSERT_NO_FATAL_FAILURE(codiciGiaTenuti());
    // Lines past 5,300 come back to the items of lines 51-350 (written thousands of lines before),
    // line 5,500 to line 5,100's; line 5,400 repeats line 350's code, line 3,000 carries a code
    // another item holds.
    const QStringList righe = righeEan(
        5600,
        [](int i) { return i == 5500  ? 5100
                           : i > 5300 ? i - 5250
                                      : i; },
        [](int i) { return i == 5400   ? ean(350)
                           : i == 3000 ? QStringLiteral("2222222222222")
                                       : ean(i); });
    // Returns the name of each index and one more column chosen by the caller. On SQLite it gives
    // an empty list, so comparisons of two results hold there without testing anything.
    const auto indici = [&](const char *colonna) {
        return pg ? leggi(QStringLiteral("SELECT i.indexname, %1 FROM pg_indexes AS i WHERE i.schemaname = "
                                         "current_schema() AND i.tablename = 'codici aggiuntivi' ORDER BY 1")
                              .arg(QLatin1String(colonna)))
                  : QStringList();
    };
    const QStringList definizioniPrima = indici("i.indexdef");
    // The object number tells a rebuilt index from one that was kept: an index dropped and created
    // again has the same name and definition but a new number. quote_ident is needed for the cast,
    // because the names may hold blanks.
    const QStringList oggettiPrima = indici("CAST(CAST(quote_ident(i.indexname) AS regclass) AS oid)");
    const QString f = file(righe);
    const EsitoCatalogo e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, f));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(std::tuple(e.nuoviArticoli, e.nuoviPrezzi, e.prezziAggiornati), std::tuple(5300, 5300, 300));
    if (pg) {
        // Guards the two comparisons that follow, which would say little if no index had been
        // found.
        ASSERT_EQ(definizioniPrima.size(), 2);
        EXPECT_EQ(indici("i.indexdef"), definizioniPrima);
        // The definitions are equal but the numbers are not: the indexes were really made again
        // and not left in place.
        EXPECT_NE(indici("CAST(CAST(quote_ident(i.indexname) AS regclass) AS oid)"), oggettiPrima);
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 3 + 5600 - 2);
    const QString sql = QStringLiteral("SELECT \"Numero rigo\", \"Tipo Codice\", \"Codice Aggiuntivo\" FROM \"Codici "
                                       "Aggiuntivi\" WHERE \"Codice Articolo\" = ? ORDER BY 1");
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC1")}),
              (QStringList{QStringLiteral("0|5|1111111111116"),
                           QStringLiteral("1|1|INTERNO"),
                           QStringLiteral("2|5|") + ean(1)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC51")}),
              (QStringList{QStringLiteral("0|5|") + ean(51), QStringLiteral("1|5|") + ean(5301)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC5100")}),
              (QStringList{QStringLiteral("0|5|") + ean(5100), QStringLiteral("1|5|") + ean(5500)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC100")}),
              (QStringList{QStringLiteral("0|5|") + ean(100), QStringLiteral("1|5|") + ean(5350)}));
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC150")}), QStringList{QStringLiteral("0|5|") + ean(150)});
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC350")}),
              (QStringList{QStringLiteral("0|5|") + ean(350), QStringLiteral("1|5|") + ean(5600)}));
    // Its one line carries a code that ALTRO already holds. The item is created all the same,
    // without any additional code.
    EXPECT_EQ(leggi(sql, {QStringLiteral("ABC3000")}), QStringList());
    EXPECT_EQ(leggi(sql, {QStringLiteral("ALTRO")}), QStringList{QStringLiteral("0|5|2222222222222")});
    // The search finds the codes by their own index again.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Codice Articolo\", \"Numero rigo\" FROM \"Codici Aggiuntivi\" WHERE "
                                   "\"Codice Aggiuntivo\" = ?"),
                    {ean(5500)}),
              QStringList{QStringLiteral("ABC5100|1")});
    // A second run finds every code held and adds none.
    ASSERT_TRUE(ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, f)).riuscito);
    // Here the master is full and no longer empty, so the codes held have to be recognised in the
    // table's own rows.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 3 + 5600 - 2);
}

// The list must exist, also when the list table is empty.
TEST_P(ImportCatalogoTest, ListinoInesistente)
{
    // The line itself is valid, so the refusal can come from nothing but the list.
    const QString f = file({rigaFissa(89, {{1, QStringLiteral("A")}})});
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel2, f);
    o.listino = QStringLiteral("09");
    EsitoCatalogo e = ImportaCatalogo(db, o);
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.errore, QStringLiteral("CODICE LISTINO non in archivio."));
    // An empty table must not be taken as leave to use any list: "01", which the other tests use,
    // is refused as well.
    esegui(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
    o.listino = QStringLiteral("01");
    e = ImportaCatalogo(db, o);
    EXPECT_EQ(e.errore, QStringLiteral("CODICE LISTINO non in archivio."));
    // Neither of the two refused runs may have created the item A before finding that the list is
    // missing.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli")), 0);
}

// Files that are no catalogue are refused naming the line, or read as decided; a refused real
// run leaves every table as it was.
TEST_P(ImportCatalogoTest, FileOstili)
{
    const QByteArray buona = TestoAnsi::codifica(
        rigaFissa(89,
                  {{1, QStringLiteral("BUONA")}, {16, QStringLiteral("Buona")}, {71, QStringLiteral("100"), true, 10}}));
    // The binary literal is split after \x7f, as the E that follows is a hexadecimal digit, and
    // its length of 10 is given for the sake of the zero bytes. The line cut at 40 characters
    // still holds the code BUONA, so it falls on the same item and the count stays 1. With CR
    // alone the second code is "BALTRA", a second item. An empty file succeeds with nothing
    // imported.
    const struct
    {
        const char *nome;
        QByteArray byte;
        int rigaErrore; // 0: imported
        int articoli;
    } casi[] = {
        {"binario",
         buona + "\r\n"
             + QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0",
                          10)
             + "\r\n",
         2,
         0},
        {"rigaDaUnMega", buona + "\r\n" + QByteArray(1 << 20, 'A') + "\r\n", 2, 0},
        {"vuoto", QByteArray(), 0, 0},
        {"soloCr", buona + "\r" + buona.mid(0, 1) + "ALTRA\r", 0, 2},
        {"ultimaRigaTroncata", buona + "\r\n" + buona.left(40), 0, 1},
        {"ctrlZ", buona + "\r\n\x1a", 0, 1},
        {"utf8",
         TestoAnsi::codifica(QStringLiteral("CAFFE")).leftJustified(15, ' ') + QStringLiteral("Caffè tazza").toUtf8(),
         0,
         1},
    };
    for (const auto &c : casi) {
        // Emptied before each case and not after it: the rows of the last case have to stay,
        // because the check after the loop reads them.
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        const QStringList prima = fotografia();
        const EsitoCatalogo e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel2, fileGrezzo(c.byte)));
        if (c.rigaErrore) {
            EXPECT_FALSE(e.riuscito) << c.nome;
            EXPECT_EQ(e.rigaErrore, c.rigaErrore) << c.nome;
            // The message has to tell the user that nothing was kept, since good lines stood
            // before the refused one.
            EXPECT_TRUE(e.errore.contains(QStringLiteral("nessun articolo, prezzo o codice è stato salvato")))
                << c.nome;
            EXPECT_EQ(fotografia(), prima) << c.nome;
        } else {
            EXPECT_TRUE(e.riuscito) << c.nome << e.errore.toStdString();
            EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli")), c.articoli) << c.nome;
        }
    }
    // Reads what the UTF-8 case left, so that case must remain the last of the table. Decoded as
    // Windows text, the two bytes of "è" would have become two wrong characters.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\"")),
              QStringList{QStringLiteral("Caffè tazza")});
    EXPECT_EQ(ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel2, fileGrezzo({}))).conteggio(false),
              QStringLiteral("Nessuna operazione effettuabile."));
}

// A line the database refuses (a text too long for its column) stops the run naming the line and
// its text; a cancel rolls back what was written; nothing stays of either.
TEST_P(ImportCatalogoTest, RigaRifiutataEAnnullamento)
{
    QStringList righe;
    // Seventeen fields, the fewest a bookshop line may have. The last holds one blank, so there is
    // no status.
    righe << QStringLiteral("1|2|3|Titolo|5|C1|7|8|9|10|11|12|1.00|14|15|16| ");
    // The 300 letters stand in field 6, whose text goes into the notes. The line can be read
    // without fault, and the refusal comes from the database when it is written.
    righe << QStringLiteral("1|2|3|Titolo|5|C2|") + QString(300, QLatin1Char('E'))
                 + QStringLiteral("|8|9|10|11|12|1|14|15|16| ");
    const QString f = file(righe, QStringLiteral("lostrana.txt"));
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Lostrana, f);
    const QStringList prima = fotografia();
    EsitoCatalogo e = ImportaCatalogo(db, o);
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.rigaErrore, 2);
    // The message carries the text of the line after its number, so that the user can find it in
    // the file without counting.
    EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Errore alla riga 2 del file:\n1|2|3|Titolo|5|C2|EEE")))
        << e.errore.toStdString();
    // The name of the column is part of the message too.
    EXPECT_TRUE(e.errore.contains(QStringLiteral("NOTE"))) << e.errore.toStdString();
    EXPECT_EQ(fotografia(), prima);

    // The first, valid line alone: without the cancel below this run would succeed.
    o.file = file({righe.at(0)}, QStringLiteral("una.txt"));
    // Returning false asks the run to stop, and this callback does so at its first call.
    o.avanzamento = [](qint64, qint64, int, const QString &) { return false; };
    e = ImportaCatalogo(db, o);
    // A cancelled run is reported as cancelled and also as not successful, so a caller that looks
    // only at riuscito does not take it for a finished one.
    EXPECT_TRUE(e.annullato);
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(fotografia(), prima);

    // A file longer than the lines read ahead of the writing: a refusal near its start, or
    // the run stopped there, ends the run while the rest is still being read.
    QStringList lunghe{intestazioneMetel(QStringLiteral("021"))};
    for (int i = 1; i <= 15000; ++i)
        lunghe << rigaMetel(QStringLiteral("ABC"),
                            QString::number(i),
                            {},
                            QStringLiteral("Articolo %1").arg(i),
                            QStringLiteral("100"),
                            i == 2 ? QStringLiteral("-0000002000") : QStringLiteral("200"),
                            QStringLiteral("1"));
    OpzioniCatalogo m = opzioni(FormatoCatalogo::Metel21, file(lunghe, QStringLiteral("lunga.txt")));
    e = ImportaCatalogo(db, m);
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.rigaErrore, 3);
    EXPECT_EQ(fotografia(), prima);
    // Index 2 is the third line of the file. The faulty line is replaced by a valid one, so that
    // the next run can end early through the cancel alone.
    lunghe[2] = rigaMetel(QStringLiteral("ABC"),
                          QStringLiteral("2"),
                          {},
                          QStringLiteral("Articolo 2"),
                          QStringLiteral("100"),
                          QStringLiteral("200"),
                          QStringLiteral("1"));
    m.file = file(lunghe, QStringLiteral("lunga.txt"));
    m.avanzamento = o.avanzamento;
    e = ImportaCatalogo(db, m);
    EXPECT_TRUE(e.annullato);
    EXPECT_EQ(fotografia(), prima);
}

// Lines are written a few hundred at a time: a code repeated in a later block or within one
// block is one item and one price overwritten by the later line; a line the database refuses in
// the middle of a block is named by its own number and nothing stays.
TEST_P(ImportCatalogoTest, RigheScritteABlocchi)
{
    // Takes functions for product and description, so that each use can bring in its own
    // repetitions while the rest stays the same. The file is named after the brand, and the price
    // of line i is 100 + i cents.
    const auto catalogo = [this](const QString &marca,
                                 const std::function<QString(int)> &prodotto,
                                 const std::function<QString(int)> &descrizione) {
        QStringList righe{intestazioneMetel(QStringLiteral("021"))};
        for (int i = 1; i <= 600; ++i)
            righe << rigaMetel(marca,
                               prodotto(i),
                               {},
                               descrizione(i),
                               QStringLiteral("100"),
                               QString::number(100 + i),
                               QStringLiteral("1"));
        return file(righe, marca + QStringLiteral(".txt"));
    };
    const QString f = catalogo(
        QStringLiteral("ABC"),
        [](int i) {
            return QString::number(i == 400 ? 100 : i == 530 ? 520 : i);
        },
        [](int i) { return QStringLiteral("Articolo %1").arg(i); });
    // A trial reads a block at a time and counts each line alone: nothing is written, so the two
    // codes met twice count twice.
    OpzioniCatalogo prova = opzioni(FormatoCatalogo::Metel21, f);
    prova.prova = true;
    prova.sovrascriviPrezzi = true;
    EsitoCatalogo e = ImportaCatalogo(db, prova);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // 600 and not 598, because the repeated lines find nothing stored.
    EXPECT_EQ(std::tuple(e.nuoviArticoli, e.nuoviPrezzi, e.prezziAggiornati), std::tuple(600, 600, 0));
    e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, f));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // 600 lines name 598 different items; the two repetitions each overwrite a price instead of
    // creating one.
    EXPECT_EQ(e.nuoviArticoli, 598);
    EXPECT_EQ(e.nuoviPrezzi, 598);
    EXPECT_EQ(e.prezziAggiornati, 2);
    // The descriptions remain those of the first lines, as items are not overwritten here, but the
    // prices come from the later ones: 100 + 400 = 500 cents is 5, and 100 + 530 = 630 is 6.3.
    // ABC600, met once, has 7.
    EXPECT_EQ(leggi(
                  QStringLiteral("SELECT A.\"Codice Articolo\", A.\"Descrizione Articolo\", P.\"prezzo\" FROM "
                                 "\"Anagrafica Articoli\" A JOIN \"Prezzi Di Listino\" P ON P.\"Codice Articolo\" = "
                                 "A.\"Codice Articolo\" WHERE A.\"Codice Articolo\" IN ('ABC100', 'ABC520', 'ABC600') "
                                 "ORDER BY 1")),
              (QStringList{QStringLiteral("ABC100|Articolo 100|5"),
                           QStringLiteral("ABC520|Articolo 520|6.3"),
                           QStringLiteral("ABC600|Articolo 600|7")}));
    // PostgreSQL's search tables take the run's items at its end: each has its place, and each
    // trigram of its text a posting there.
    if (GetParam() == MotoreDb::Postgres) {
        // Picks among the table's trigram indexes one that keeps its places in the order of a
        // column; an index without such a column is passed over.
        const IndiceTrigrammi *indice = nullptr;
        for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(QStringLiteral("Anagrafica Articoli")))
            if (!TrigrammiOrdinati::colonna(*i).isEmpty())
                indice = i;
        ASSERT_NE(indice, nullptr);
        const QString luoghi = DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice));
        // Looks for items without a place, so an item the run forgot shows up as a count above 0.
        EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" AS a WHERE \"Codice Articolo\" "
                                       "LIKE 'ABC%' AND NOT EXISTS (SELECT 1 FROM %1 WHERE \"chiave\" = a.\"Codice "
                                       "Articolo\")")
                            .arg(luoghi)),
                  QStringList{QStringLiteral("0")});
        // Works out the expected trigrams from the stored text: the three columns joined, in lower
        // case, then each run of three characters from the first to the last but two. "abcd" would
        // give "abc" and "bcd".
        const QString trigrammi = QStringLiteral(
            "SELECT DISTINCT substr(s, g, 3) FROM (SELECT lower(CAST((\"Codice Articolo\" || \"Descrizione Articolo\" "
            "|| "
            "\"Descrizione Articolo 2\") AS text)) AS s FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = "
            "'ABC520') AS x, generate_series(1, length(s) - 2) AS g ORDER BY 1");
        // A posting row holds a trigram, a starting place and an array of distances from it. The
        // item has a trigram when its place less that start is found in the array.
        EXPECT_EQ(leggi(QStringLiteral("SELECT DISTINCT p.\"trigramma\" FROM %1 AS p JOIN %2 AS l ON l.\"chiave\" = "
                                       "'ABC520' AND l.\"posto\" - p.\"inizio\" = ANY (p.\"posti\") ORDER BY 1")
                            .arg(DialettoSql::id(TrigrammiOrdinati::nomePosti(*indice)), luoghi)),
                  leggi(trigrammi));
    }

    e = ImportaCatalogo(db, prova);
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    // The same trial over a full master: each of the 600 lines finds its price, and the repeated
    // ones count as well.
    EXPECT_EQ(std::tuple(e.nuoviArticoli, e.nuoviPrezzi, e.prezziAggiornati), std::tuple(0, 0, 600));

    const QStringList tabelle{QStringLiteral("Anagrafica Articoli"), QStringLiteral("Prezzi Di Listino")};
    // Covers just the two tables the refused runs write to, and is compared again after each of
    // them.
    const QStringList prima = fotografiaTabelle(db, tabelle);
    // Line 141 refused by the items, then by the prices with the block's items already written:
    // either way the line is named and nothing stays.
    for (const QString &rifiuta : tabelle) {
        // A unique index makes the database itself refuse a repeated description, which the
        // reading of the file cannot foresee. It is created on one table at a time, to have the
        // refusal come from the items first and then from the prices.
        esegui(QStringLiteral("CREATE UNIQUE INDEX \"prova descrizioni\" ON \"%1\" (\"Descrizione Articolo\")")
                   .arg(rifiuta));
        e = ImportaCatalogo(db,
                            opzioni(FormatoCatalogo::Metel21,
                                    catalogo(
                                        QStringLiteral("XYZ"),
                                        [](int i) { return QString::number(i); },
                                        [](int i) { return QStringLiteral("Nuovo %1").arg(i == 140 ? 10 : i); })));
        EXPECT_FALSE(e.riuscito) << rifiuta.toStdString();
        EXPECT_EQ(e.rigaErrore, 141) << rifiuta.toStdString();
        EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Errore alla riga 141 del file:\nXYZ140")))
            << e.errore.toStdString();
        EXPECT_EQ(fotografiaTabelle(db, tabelle), prima) << rifiuta.toStdString();
        // Has to go before the next round, which creates an index of the same name on the other
        // table.
        esegui(QStringLiteral("DROP INDEX \"prova descrizioni\""));
    }
    // An overwrite refused among the block's others (line 141 takes line 11's description, which
    // the prices hold unique): the line is named and nothing stays.
    esegui(QStringLiteral(
        "CREATE UNIQUE INDEX \"prova descrizioni\" ON \"Prezzi Di Listino\" (\"Descrizione Articolo\")"));
    e = ImportaCatalogo(db,
                        opzioni(FormatoCatalogo::Metel21,
                                catalogo(
                                    QStringLiteral("ABC"),
                                    [](int i) { return QString::number(i); },
                                    [](int i) { return QStringLiteral("Articolo %1").arg(i == 140 ? 10 : i); })));
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.rigaErrore, 141);
    EXPECT_TRUE(e.errore.startsWith(QStringLiteral("Errore alla riga 141 del file:\nABC140")))
        << e.errore.toStdString();
    EXPECT_EQ(fotografiaTabelle(db, tabelle), prima);
    esegui(QStringLiteral("DROP INDEX \"prova descrizioni\""));
}

// A whole catalogue into an empty item master: on PostgreSQL the indexes the run does not read
// are made anew after its rows, the same as before, and the search tables hold every item; a
// line refused near the end leaves everything as it was, and a master already holding items
// keeps its indexes through the run.
TEST_P(ImportCatalogoTest, CatalogoInteroInArchivioVuoto)
{
    const bool pg = GetParam() == MotoreDb::Postgres;
    const auto catalogo = [this](const QString &marca, int doppia) {
        QStringList righe{intestazioneMetel(QStringLiteral("021"))};
        for (int i = 1; i <= 2500; ++i)
            righe << rigaMetel(marca,
                               QString::number(i),
                               {},
                               // Some with accented letters: trigrams of characters, not bytes. The
                               // descriptions go down as the codes go up.
                               (i % 7 == 0 ? QStringLiteral("Caffè Città Über %1") : QStringLiteral("Articolo %1"))
                                   .arg(i == doppia ? 2500 : 2501 - i),
                               QStringLiteral("100"),
                               QString::number(100 + i),
                               QStringLiteral("1"));
        return file(righe, marca + QStringLiteral(".txt"));
    };
    // In lower case, as PostgreSQL's catalogue holds the names of these tables.
    const QVariantList tabelle{QStringLiteral("anagrafica articoli"), QStringLiteral("prezzi di listino")};
    const auto indici = [&](const char *colonna) {
        return pg ? leggi(QStringLiteral("SELECT i.indexname, %1 FROM pg_indexes AS i WHERE i.schemaname = "
                                         "current_schema() AND i.tablename IN (?, ?) ORDER BY 1")
                              .arg(QLatin1String(colonna)),
                          tabelle)
                  : QStringList();
    };
    const auto definizioni = [&] { return indici("i.indexdef"); };
    // The object numbers, against which it is seen whether a run kept the indexes or made them
    // again; the definitions alone are the same in both cases.
    const auto oggetti = [&] { return indici("CAST(CAST(quote_ident(i.indexname) AS regclass) AS oid)"); };
    // Both taken before the first run, as the reference for all the checks that follow.
    const QStringList definizioniPrima = definizioni(), oggettiPrima = oggetti();
    const IndiceTrigrammi *indice = nullptr;
    for (const IndiceTrigrammi *i : IndiciTrigrammi::dellaTabella(QStringLiteral("Anagrafica Articoli")))
        if (!TrigrammiOrdinati::colonna(*i).isEmpty())
            indice = i;
    // The table of places keeps its two unique keys, by name, whichever way the run fills it.
    const auto chiaviLuoghi = [&] {
        // Name, kind, definition and validity of each key. The lambda dereferences indice when it
        // is called and not where it is written, so the check for a null pointer has to stand
        // before the first call.
        return pg ? leggi(QStringLiteral("SELECT c.conname, c.contype, pg_get_indexdef(c.conindid), i.indisvalid FROM "
                                         "pg_constraint AS c JOIN pg_index AS i ON i.indexrelid = c.conindid WHERE "
                                         "c.conrelid = CAST(? AS regclass) ORDER BY 1"),
                          {DialettoSql::id(DialettoPostgres::nomeFisico(TrigrammiOrdinati::nomeLuoghi(*indice)))})
                  : QStringList();
    };
    // Which indexes they are: made again by a first load alone on the tables.
    const auto indiciLuoghi = [&] {
        return pg ? leggi(QStringLiteral("SELECT CAST(c.conindid AS int8) FROM pg_constraint AS c WHERE c.conrelid = "
                                         "CAST(? AS regclass) ORDER BY c.conname"),
                          {DialettoSql::id(DialettoPostgres::nomeFisico(TrigrammiOrdinati::nomeLuoghi(*indice)))})
                  : QStringList();
    };
    ASSERT_NE(indice, nullptr);
    const QStringList chiaviLuoghiPrima = chiaviLuoghi();
    if (pg) {
        // The later checks compare lists with one another, and two empty lists would be equal too.
        ASSERT_EQ(chiaviLuoghiPrima.size(), 2);
    }
    if (pg) {
        ASSERT_FALSE(definizioniPrima.isEmpty());
    }

    // The prices refuse line 2,401 (the description of line 1 again) through a unique index.
    const QStringList vuote = fotografia();
    esegui(QStringLiteral("CREATE UNIQUE INDEX \"prova descrizioni\" ON \"Prezzi Di Listino\" (\"Descrizione "
                          "Articolo\")"));
    EsitoCatalogo e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, catalogo(QStringLiteral("ABC"), 2400)));
    EXPECT_FALSE(e.riuscito);
    EXPECT_EQ(e.rigaErrore, 2401);
    EXPECT_EQ(fotografia(), vuote);
    esegui(QStringLiteral("DROP INDEX \"prova descrizioni\""));
    // The numbers are the old ones again: in PostgreSQL the dropping and creating of indexes
    // belongs to the transaction, and its rollback brings the former ones back. The test's own
    // index is dropped before this, or it would appear in the list.
    EXPECT_EQ(oggetti(), oggettiPrima);

    // Another workstation reading the items: the run keeps the indexes, without waiting for it.
    if (pg) {
        // A second connection with an open transaction. Its read keeps a shared lock on the item
        // table until that transaction ends, and dropping an index needs the table exclusively.
        DatabaseAzienda altra;
        ASSERT_TRUE(altra.apri(parametri()));
        ASSERT_TRUE(altra.iniziaTransazione());
        Query lettura(altra);
        ASSERT_TRUE(lettura.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\""), {}));
        e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, catalogo(QStringLiteral("ABC"), 0)));
        ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
        // The same numbers: the indexes were kept and the rows written among them. A run that
        // insisted on rebuilding would hang here, waiting for a lock this same thread releases
        // further down.
        EXPECT_EQ(oggetti(), oggettiPrima);
        // Ends the read and so frees its lock. The rows are then deleted, because the following
        // parts need an empty item master again.
        altra.annullaTransazione();
        altra.chiudi();
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
    }
    // Another workstation still holding the table of places: the run places the rows among its
    // keys, without waiting for it.
    if (pg) {
        // Read before the run, because this time the indexes behind the two keys must be the same
        // objects afterwards. The block has its own variable; the one further down is taken again.
        const QStringList indiciLuoghiPrima = indiciLuoghi();
        DatabaseAzienda altra;
        ASSERT_TRUE(altra.apri(parametri()));
        ASSERT_TRUE(altra.iniziaTransazione());
        Query lettura(altra);
        ASSERT_TRUE(lettura.esegui(QStringLiteral("SELECT COUNT(*) FROM %1")
                                       .arg(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice))),
                                   {}));
        e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, catalogo(QStringLiteral("ABC"), 0)));
        ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
        EXPECT_EQ(chiaviLuoghi(), chiaviLuoghiPrima);
        EXPECT_EQ(indiciLuoghi(), indiciLuoghiPrima);
        // One place for each of the 2,500 items, though the rows went in one by one among the
        // existing keys.
        EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice)))),
                  QStringList{QStringLiteral("2500")});
        altra.annullaTransazione();
        altra.chiudi();
        esegui(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
    }

    // Taken again just before the run that has the tables to itself, for the opposite check: now
    // the numbers must change.
    const QStringList indiciLuoghiPrima = indiciLuoghi();
    e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, catalogo(QStringLiteral("ABC"), 0)));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(std::tuple(e.nuoviArticoli, e.nuoviPrezzi), std::tuple(2500, 2500));
    // Made again with the same names and definitions; an index forgotten or created differently
    // would show here.
    EXPECT_EQ(definizioni(), definizioniPrima);
    EXPECT_EQ(chiaviLuoghi(), chiaviLuoghiPrima);
    if (pg) {
        EXPECT_NE(indiciLuoghi(), indiciLuoghiPrima);
    }
    // The new reference for the second catalogue, which must find these indexes and leave them
    // alone.
    const QStringList oggettiDopo = oggetti();
    if (pg) {
        EXPECT_NE(oggettiDopo, oggettiPrima);
        // Placed as the index made anew places them: in each block by description, ties by
        // code, no block out of order, each block's next place after its last.
        ASSERT_NE(indice, nullptr);
        // Four numbers. The first counts places not greater than the one before them in order of
        // description and code within a block; the second the rows still marked as out of order;
        // the third the blocks whose next free place is not their highest place plus 1; the fourth
        // all the places. A block spans 2 to the power BitsPosto places. IS DISTINCT FROM also
        // catches a block without places, where MAX is Null. The fifth marker is filled by a
        // second call to arg.
        EXPECT_EQ(leggi(QStringLiteral(
                            "SELECT (SELECT COUNT(*) FROM (SELECT l.\"posto\", lag(l.\"posto\") OVER (PARTITION BY "
                            "%3(CAST(a.\"Descrizione Articolo\" AS text)) ORDER BY lower(CAST(a.\"Descrizione "
                            "Articolo\" AS text)), lower(CAST(a.\"Codice Articolo\" AS text))) AS p FROM \"Anagrafica "
                            "Articoli\" AS a JOIN %1 AS l ON l.\"chiave\" = a.\"Codice Articolo\") AS x WHERE x.p >= "
                            "x.\"posto\"), (SELECT COUNT(*) FROM %2), (SELECT COUNT(*) FROM %4 AS s WHERE "
                            "s.\"prossimo\" IS DISTINCT FROM (SELECT MAX(\"posto\") + 1 FROM %1 WHERE \"posto\" >= "
                            "s.\"blocco\" AND \"posto\" < s.\"blocco\" + %5)), (SELECT COUNT(*) FROM %1)")
                            .arg(DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice)),
                                 DialettoSql::id(TrigrammiOrdinati::nomeDisordinati(*indice)),
                                 DialettoSql::id(TrigrammiOrdinati::nomeBlocco(*indice)),
                                 DialettoSql::id(TrigrammiOrdinati::nomeProssimi(*indice)))
                            .arg(qint64(1) << FunzioniSqlite::BitsPosto)),
                  QStringList{QStringLiteral("0|0|0|2500")});
    }

    // Another brand, so none of the codes exist and 2,500 items are added to the 2,500 already
    // there.
    e = ImportaCatalogo(db, opzioni(FormatoCatalogo::Metel21, catalogo(QStringLiteral("XYZ"), 0)));
    ASSERT_TRUE(e.riuscito) << e.errore.toStdString();
    EXPECT_EQ(std::tuple(e.nuoviArticoli, e.nuoviPrezzi), std::tuple(2500, 2500));
    // On a master that holds items the run must not rebuild, so the numbers stay those of the run
    // before.
    EXPECT_EQ(oggetti(), oggettiDopo);
    // Sought in lower case while the stored text has a capital: both engines have to compare
    // without regard to case. One item of each brand has this description.
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Descrizione Articolo\" = ?"),
                    {QStringLiteral("articolo 2500")}),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(chiaviLuoghi(), chiaviLuoghiPrima);
    // A blank option is written as an empty text, a missing date as Null, alike on both engines.
    EXPECT_EQ(leggi(QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Contropartita costo\" = ? "
                                   "AND \"Data Ultimo Acquisto 1\" IS NULL"),
                    {QStringLiteral("")}),
              QStringList{QStringLiteral("5000")});
    // What follows reads PostgreSQL's search tables, so SQLite ends here. The query makes two sets
    // of pairs of place and trigram, one worked out from the text of each item and one unpacked
    // from the postings, and takes the difference both ways: a missing posting shows in the first
    // count, one left over in the second. The third count is 5,000, the places of both catalogues.
    if (!pg)
        return;
    // The places and postings of every item, against its text's trigrams.
    EXPECT_EQ(leggi(
                  QStringLiteral(
                      "WITH a AS (SELECT DISTINCT l.\"posto\" AS p, substr(x.s, g, 3) AS t FROM (SELECT "
                      "\"Codice Articolo\" AS k, lower(CAST((\"Codice Articolo\" || \"Descrizione Articolo\" || "
                      "\"Descrizione Articolo 2\") AS text)) AS s FROM \"Anagrafica Articoli\") AS x JOIN %2 AS l ON "
                      "l.\"chiave\" = x.k CROSS JOIN LATERAL generate_series(1, length(x.s) - 2) AS g), t AS (SELECT "
                      "DISTINCT p.\"inizio\" + e AS p, CAST(p.\"trigramma\" AS text) AS t FROM %1 AS p CROSS JOIN "
                      "LATERAL unnest(p.\"posti\") AS e) SELECT (SELECT COUNT(*) FROM (SELECT * FROM a EXCEPT SELECT * "
                      "FROM t) AS m), (SELECT COUNT(*) FROM (SELECT * FROM t EXCEPT SELECT * FROM a) AS n), (SELECT "
                      "COUNT(*) FROM %2)")
                      .arg(DialettoSql::id(TrigrammiOrdinati::nomePosti(*indice)),
                           DialettoSql::id(TrigrammiOrdinati::nomeLuoghi(*indice)))),
              QStringList{QStringLiteral("0|0|5000")});
}

// Any statement of a real run failing leaves items, prices and codes as they were.
TEST_P(ImportCatalogoTest, GuastoInOgniIstruzione)
{
    // P2 exists with a price and P1 does not, so a single run passes through both the creating and
    // the overwriting statements.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") VALUES "
                          "('ABCP2', 'Esistente')"));
    esegui(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") "
                          "VALUES ('ABCP2', '01', 4)"));
    // Each line has its own EAN, which brings the writing of additional codes among the statements
    // that can fail.
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("P1"),
                                      QStringLiteral("8001234567895"),
                                      QStringLiteral("Uno"),
                                      QStringLiteral("100"),
                                      QStringLiteral("200"),
                                      QStringLiteral("1")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("P2"),
                                      QStringLiteral("8001234567888"),
                                      QStringLiteral("Due"),
                                      QStringLiteral("100"),
                                      QStringLiteral("300"),
                                      QStringLiteral("1"))});
    OpzioniCatalogo o = opzioni(FormatoCatalogo::Metel21, f);
    // Without it the existing item P2 would be left alone, and the statement that overwrites items
    // would never be put to the test.
    o.sovrascriviArticoli = true;
    // The lambda repeats the whole import and reports its outcome as a bool, so the helper can
    // tell a failed run from a finished one. It is given the three tables whose content a failure
    // must leave unchanged.
    OgniIstruzioneGuasta(
        db,
        {QStringLiteral("Anagrafica Articoli"),
         QStringLiteral("Prezzi Di Listino"),
         QStringLiteral("Codici Aggiuntivi")},
        [&] { return ImportaCatalogo(db, o).riuscito; },
        "catalogue");
    // The checks from here on look at a completed import: one code for each of the two lines.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi")), 2);
    // 200 cents for the new P1 and 300 for P2, in place of the 4 it had before.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\" FROM \"Prezzi Di Listino\" ORDER BY \"Codice Articolo\"")),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

// Gives the fixture its parameter, the engine read by GetParam, and so makes each database test
// run once on SQLite and once on PostgreSQL. Without it the bodies above would be compiled but not
// run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportCatalogoTest);

} // namespace
