/*
 * Tests how cells copied from a spreadsheet become document rows and new items. The clipboard text
 * is first cut into rows of at most four cells; these are then turned into transfer rows, or used
 * to create the items missing from the database, and both walks stop at the first row without a
 * code. The database tests compare the item table before and after a refused or failed run to show
 * that nothing was left behind. The last one drives the whole path through the window, from the
 * paste to the rows received by a recording destination.
 */
#include "controls/RigheIncollate.h"
#include "controls/frmImportaDaExcel.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "support/DbTest.h"
#include "support/Finestre.h"
#include "support/Righe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>

namespace {

struct CasoCelle
{
    // Also used as the suffix of the generated test's name, so it must be unique in the list and
    // hold only letters, digits and underscores.
    const char *nome;
    QString testo;
    QList<QStringList> atteso;
};

class CelleIncollateTest : public testing::TestWithParam<CasoCelle>
{};

TEST_P(CelleIncollateTest, Lette)
{
    EXPECT_EQ(CelleIncollate(GetParam().testo), GetParam().atteso) << GetParam().nome;
}

// CRLF, LF and CR each end a row; an empty line in the middle stays as a row with one empty cell,
// while a final line end adds no row. A quote counts only at the start of a cell and only if it is
// closed later: tabs and line ends inside are then kept, and a doubled quote reads as one.
// Otherwise it is an ordinary character, so "aperta ends at the next tab with its quote still
// there.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    CelleIncollateTest,
    testing::Values(
        CasoCelle{"Tabulazioni",
                  QStringLiteral("A1\tUno\t2\t3,5\r\nB2\tDue\t1\t0\r\n"),
                  {{"A1", "Uno", "2", "3,5"}, {"B2", "Due", "1", "0"}}},
        CasoCelle{"SoloLfEUltimaSenzaFine", QStringLiteral("A\tx\nB\ty"), {{"A", "x"}, {"B", "y"}}},
        CasoCelle{"SoloCr", QStringLiteral("A\rB\r"), {{"A"}, {"B"}}},
        CasoCelle{"OltreQuattroColonne", QStringLiteral("A\tB\tC\tD\tE\tF\n"), {{"A", "B", "C", "D"}}},
        CasoCelle{"RigaVuotaTenuta", QStringLiteral("A\n\nB\n"), {{"A"}, {""}, {"B"}}},
        CasoCelle{"VirgoletteConTabEAcapo",
                  QStringLiteral("A\t\"Riga uno\nriga\tdue \"\"x\"\"\"\t3\n"),
                  {{"A", "Riga uno\nriga\tdue \"x\"", "3"}}},
        CasoCelle{"VirgolettaNonChiusa", QStringLiteral("A\t\"aperta\t3\nB\n"), {{"A", "\"aperta", "3"}, {"B"}}},
        CasoCelle{"VirgolettaInMezzo", QStringLiteral("A\t12\" pollici\n"), {{"A", "12\" pollici"}}},
        CasoCelle{"Vuoto", QString(), {}}),
    [](const testing::TestParamInfo<CasoCelle> &i) { return std::string(i.param.nome); });

// Hostile clipboards: rows beyond 9,999 and cells beyond their cut are dropped as they are read.
TEST(CelleIncollate, TestiEnormi)
{
    QString righe;
    for (int i = 0; i < 100000; ++i)
        righe += QStringLiteral("C%1\tDescrizione\t1\t2\n").arg(i);
    const auto r = CelleIncollate(righe);
    ASSERT_EQ(r.size(), MassimeRigheIncollate);
    // Codes start at C0, so C9998 is the 9,999th row and the last one kept.
    EXPECT_EQ(r.last().at(0), QStringLiteral("C9998"));

    const auto c = CelleIncollate(QStringLiteral("A\t") + QString(1 << 20, QLatin1Char('x')) + QStringLiteral("\t5\n"));
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c.at(0).at(1).size(), MassimaCellaIncollata);
    // The long cell is cut but still read to its end, so the one after it keeps its place and
    // value.
    EXPECT_EQ(c.at(0).at(2), QStringLiteral("5"));
    // This quote is never closed, so the text is read as a plain cell, and the cut has to hold on
    // that path too.
    const auto q = CelleIncollate(QStringLiteral("A\t\"") + QString(1 << 20, QLatin1Char('y')));
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q.at(0).at(1).size(), MassimaCellaIncollata);
}

// Rows up to the first without a code; the description split at the company's length (only the
// first part in a bill); prices only when asked, the date and account by the document's type.
TEST(RigheIncollate, PerDestinazione)
{
    // The third row has no code and ends the reading, so B2 is left out although it is well
    // formed: four rows give two. The row "-d" is a note, which is kept but gets no unit of
    // measure.
    const QList<QStringList> righe{{"a1", QString(40, QLatin1Char('D')), "2,5", "10,25"},
                                   {"-d", "Nota"},
                                   {"", "x"},
                                   {"B2", "dopo il vuoto"}};
    OpzioniIncolla o;
    o.unitaMisura = QStringLiteral("PZ");
    o.codiceIva = QStringLiteral("022");
    o.contropartitaCosto = QStringLiteral("C");
    o.contropartitaRicavo = QStringLiteral("R");
    o.oggi = QDate(2026, 12, 16);
    o.tipoDocumento = QStringLiteral("ORDINE");
    auto r = RigheIncollate(righe, o);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.at(0).codice, QStringLiteral("A1"));
    // Forty characters split into 30 and 10, with no length set on the options here.
    EXPECT_EQ(r.at(0).descrizione, QString(30, QLatin1Char('D')));
    EXPECT_EQ(r.at(0).descrizione2, QString(10, QLatin1Char('D')));
    EXPECT_EQ(r.at(0).unitaMisura, QStringLiteral("PZ"));
    EXPECT_DOUBLE_EQ(r.at(0).quantita, 2.5);
    // Without trasferisciPrezzi the price cell "10,25" is ignored and the date stays unset, even
    // though the options hold one.
    EXPECT_DOUBLE_EQ(r.at(0).prezzo, 0);
    EXPECT_FALSE(r.at(0).dataEvasione.isValid());
    EXPECT_EQ(r.at(1).codice, QStringLiteral("-D"));
    EXPECT_EQ(r.at(1).unitaMisura, QString());

    o.trasferisciPrezzi = true;
    r = RigheIncollate(righe, o);
    EXPECT_DOUBLE_EQ(r.at(0).prezzo, 10.25);
    EXPECT_EQ(r.at(0).codiceIva, QStringLiteral("022"));
    EXPECT_EQ(r.at(0).dataEvasione, QDate(2026, 12, 16));
    EXPECT_EQ(r.at(0).contropartita, QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(r.at(1).prezzo, 0);
    // The account follows the document: the order above took the cost one, C, with today's date;
    // an invoice takes the revenue one, R, and no date; the processing bill below takes no
    // account.
    o.tipoDocumento = QStringLiteral("FATTURA");
    r = RigheIncollate(righe, o);
    EXPECT_FALSE(r.at(0).dataEvasione.isValid());
    EXPECT_EQ(r.at(0).contropartita, QStringLiteral("R"));
    o.tipoDocumento = QStringLiteral("BOLLA DI LAVORAZIONE");
    EXPECT_EQ(RigheIncollate(righe, o).at(0).contropartita, QString());

    // For this destination the second part of the description is dropped and the price stays 0,
    // although trasferisciPrezzi is still on.
    o.destinazione = TipoCorpo::DistintaBase;
    r = RigheIncollate(righe, o);
    EXPECT_EQ(r.at(0).descrizione2, QString());
    EXPECT_DOUBLE_EQ(r.at(0).prezzo, 0);
}

// Leaves a single item, ESISTE, in the table before each test, so whatever else is found there
// afterwards was created by the code under test.
class ArticoliIncollatiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that call, so without this
        // check the statements below would run on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""), {}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{"Codice Articolo", "ESISTE"}, {"Descrizione Articolo", "Già presente"}}));
    }
    void TearDown() override
    {
        // Runs even when a test ends early, so that a fault neither reaches the next test nor
        // calls a lambda whose captured locals are gone. It comes before the base TearDown, whose
        // own statements must not be made to fail.
        ImpostaGuastoDiProva({});
        DbTest::TearDown();
    }
};

// The missing items of the rows up to the first empty code, a pasted heading line among them;
// a failed write creates none.
TEST_P(ArticoliIncollatiTest, CreatiInsiemeFinoAlPrimoVuoto)
{
    // The heading row counts as an item, CODICE. Codes are compared in upper case, so "esiste" is
    // already there and the second NUOVO is a repeat. "-D" is a note and creates nothing; the code
    // made of one blank counts as empty and ends the walk before DOPO.
    const QList<QStringList> righe{{"Codice", "Descrizione", "Quantità", "Prezzo Unit."},
                                   {"nuovo", QString(35, QLatin1Char('N')), "1", "4,5"},
                                   {"esiste", "x", "1", "1"},
                                   {"-D", "nota"},
                                   {"NUOVO", "doppio"},
                                   {" ", ""},
                                   {"DOPO", "mai"}};
    OpzioniIncolla o;
    o.unitaMisura = QStringLiteral("NR");
    o.aggiornaCostoStandard = true;
    const QStringList prima = fotografiaTabelle(db, {QStringLiteral("Anagrafica Articoli")});
    int n = 0;
    // Lets the first INSERT through and fails the second, so one item is already written when the
    // run breaks off and the unchanged table shows it was undone. The && makes n count INSERT
    // statements alone.
    ImpostaGuastoDiProva([&n](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT")) && ++n == 2; });
    EXPECT_FALSE(CreaArticoliIncollati(db, righe, o));
    ImpostaGuastoDiProva({});
    EXPECT_EQ(fotografiaTabelle(db, {QStringLiteral("Anagrafica Articoli")}), prima);

    QStringList creati;
    ASSERT_TRUE(CreaArticoliIncollati(db, righe, o, &creati));
    EXPECT_EQ(creati, (QStringList{QStringLiteral("CODICE"), QStringLiteral("NUOVO")}));
    // Of the 35 N's, 30 fill the first description and 5 go to the second. "4,5" is stored as 4.5,
    // while the heading's "Prezzo Unit." is no number and gives 0. ESISTE keeps its cost of 0
    // although its pasted row has a price of 1: existing items are not updated.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" ORDER BY \"Codice Articolo\""),
                         {},
                         {QStringLiteral("Codice Articolo"),
                          QStringLiteral("Descrizione Articolo 2"),
                          QStringLiteral("Unità di Misura"),
                          QStringLiteral("Costo Standard"),
                          QStringLiteral("Flag su schede articoli")}),
              (QStringList{QStringLiteral("CODICE//NR/0/1"),
                           QStringLiteral("ESISTE///0/1"),
                           QStringLiteral("NUOVO/NNNNN/NR/4.5/1")}));
}

// A quantity or price beyond an amount's range refuses the paste by its row, nothing created; a
// quoted cell's tabs and line ends reach neither the item nor the row.
TEST_P(ArticoliIncollatiTest, NumeriFuoriScalaETestiConControlli)
{
    const QStringList buona{"N1", "Vite\tda\r\nlegno", "2", "1,5"};
    OpzioniIncolla o;
    o.aggiornaCostoStandard = true;
    o.trasferisciPrezzi = true;
    const QStringList prima = fotografiaTabelle(db, {QStringLiteral("Anagrafica Articoli")});
    // One bad price, then one bad quantity. The good row stands before the bad one, so the refusal
    // must come before anything is written, or be undone. Rows are numbered from 1 in the message.
    for (const QStringList &cattiva :
         {QStringList{"N2", "x", "1", "-99999999999999999999"}, QStringList{"N2", "x", "99999999999999999999", "1"}}) {
        const QList<QStringList> righe{buona, cattiva};
        EXPECT_TRUE(RifiutoRigheIncollate(righe).startsWith(QStringLiteral("Riga 2: ")))
            << cattiva.join('|').toStdString();
        EXPECT_FALSE(CreaArticoliIncollati(db, righe, o));
        EXPECT_EQ(fotografiaTabelle(db, {QStringLiteral("Anagrafica Articoli")}), prima);
    }
    ASSERT_TRUE(RifiutoRigheIncollate({buona}).isEmpty());
    ASSERT_TRUE(CreaArticoliIncollati(db, {buona}, o));
    // Each control character becomes one blank: the tab gives one, the CR and LF pair gives two,
    // hence the double space before "legno".
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'N1'"),
                         {},
                         {QStringLiteral("Descrizione Articolo"), QStringLiteral("Costo Standard")}),
              QStringList{QStringLiteral("Vite da  legno/1.5")});
    const QList<RigaTrasferimento> r = RigheIncollate({buona}, o);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.at(0).descrizione, QStringLiteral("Vite da  legno"));
}

// The window: the clipboard pasted into the grid, Elabora hands the rows to the destination.
class DestinazioneProva final : public DestinazioneTrasferimento
{
public:
    TipoCorpo tipoCorpoDestinazione() const override { return TipoCorpo::Movimenti; }
    void inserisciRigaTrasferita(const RigaTrasferimento &riga, bool conPrezzi) override
    {
        // One text for each row, such as P1/2/1.5/prezzi, lets a single comparison cover code,
        // quantity, price, flag and order.
        righe << riga.codice + QLatin1Char('/') + QString::number(riga.quantita) + QLatin1Char('/')
                     + QString::number(riga.prezzo) + (conPrezzi ? QStringLiteral("/prezzi") : QString());
    }
    QStringList righe;
};

TEST_P(ArticoliIncollatiTest, FinestraIncollaEdElabora)
{
    apriSessione();
    // Declared before the window that is given it, so that it outlives the window.
    DestinazioneProva d;
    QGuiApplication::clipboard()->setText(QStringLiteral("P1\tPrimo\t2\t1,5\r\nP2\tSecondo\t3\t2\r\n"));
    auto w = apri<frmImportaDaExcel>(d, QString());
    EXPECT_EQ(w->tipoGrigliaDestinazione, 2);
    QTest::keyClick(w.get(), Qt::Key_I, Qt::ControlModifier);
    auto *g = campo<QTableWidget>(w.get(), "vsMovimenti");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("Secondo"));
    auto *prezzi = campo<QCheckBox>(w.get(), "chkTrasferisciPrezzi");
    // Ticked from the keyboard, as a user would; the rows are expected with their prices because
    // of it.
    prezzi->setFocus(Qt::TabFocusReason);
    QTest::keyClick(prezzi, Qt::Key_Space);
    // Elabora from its key, whichever the command bar gave it.
    auto *elabora = w->findChild<QAction *>(QStringLiteral("mnuElabora"));
    ASSERT_NE(elabora, nullptr);
    // An empty shortcut would send no key at all, and the test would fail further down with a less
    // clear cause.
    ASSERT_FALSE(elabora->shortcut().isEmpty());
    QTest::keySequence(w.get(), elabora->shortcut());
    EXPECT_TRUE(w->premutoOk);
    EXPECT_EQ(d.righe, (QStringList{QStringLiteral("P1/2/1.5/prezzi"), QStringLiteral("P2/3/2/prezzi")}));
    // Elabora creates the missing items as well as handing over the rows: SetUp had left only
    // ESISTE, so both were added by this run.
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Anagrafica Articoli"),
                         QStringLiteral("\"Codice Articolo\" IN ('P1', 'P2')")),
              2);
    Sessione::corrente().database().chiudi();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ArticoliIncollatiTest);

} // namespace
