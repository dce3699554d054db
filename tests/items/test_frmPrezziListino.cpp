/*
 * Drives the window that edits the list prices of one item, and compares what its grid shows with
 * what the database holds. The fixture stores item A1 with two prices and then builds the window;
 * the helpers type into it as a user would, and two readers return the grid lines and the stored
 * rows in the same "list=price" form. Insertions and removals stay in the grid until a save, so
 * the tests look at the stored rows both before and after it. A test that changes currencies or
 * lists, or needs a fresh window, builds the window again.
 */
#include "SupportoArticoli.h"

#include "controls/ui/BoxNumerico.h"
#include "core/db/Query.h"

#include "items/frmPrezziListino.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Item A1 (group 01/A) priced in lists 01 and 05.
class FinestraPrezziListino : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // Returning early leaves w null, which the reset in TearDown accepts.
        if (IsSkipped() || HasFatalFailure())
            return;
        eseguiOk(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        eseguiOk(QStringLiteral("DELETE FROM \"Prezzi Di Listino\""));
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                "\"Codice Gruppo\", \"Codice Sottogruppo\") VALUES ('A1', 'Vite', '01', 'A')"));
        // The two lists show different decimals in the grid: 10.01 appears as "10,01" and 2.5 as
        // "2,500".
        for (const auto &[l, p] : {std::pair{"01", 10.01}, std::pair{"05", 2.5}})
            eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                                    "\"Descrizione Listino\", \"prezzo\") VALUES ('A1', ?, 'vecchia', ?)"),
                     {QString::fromLatin1(l), p});
        // Built after the rows are in place, so whatever it reads on creation is the test's own
        // data.
        w = std::make_unique<frmPrezziListino>();
    }
    void TearDown() override
    {
        // The window works on the database of the base fixture, so it is destroyed before that
        // fixture is taken down.
        w.reset();
        ArticoliDbTest::TearDown();
    }
    QLineEdit *campo(const char *nome) const { return w->findChild<QLineEdit *>(QString::fromLatin1(nome)); }
    BoxNumerico *prezzoBox() const { return w->findChild<BoxNumerico *>(QStringLiteral("txtPrezzoListino")); }
    QTableWidget *griglia() const { return w->findChild<QTableWidget *>(QStringLiteral("vsPrezzi")); }
    // Joins column 0, the list number, and column 4, the price as displayed. The order is that of
    // the grid, where a new list goes to the end and is not sorted in.
    QStringList listiniGriglia() const
    {
        QStringList l;
        for (int r = 0; r < griglia()->rowCount(); ++r)
            l << griglia()->item(r, 0)->text() + QLatin1Char('=') + griglia()->item(r, 4)->text();
        return l;
    }
    // "list=price" of the item's stored rows, in list order.
    QStringList listiniSalvati()
    {
        // Reads the table directly, independent of the window. If the query fails the list stays
        // empty and the caller's comparison reports it. QString::number drops trailing zeros, so
        // 11.0 gives "11", unlike the "11,00" of the grid.
        Query q(db);
        QStringList l;
        if (q.esegui(QStringLiteral("SELECT \"Numero Listino\", \"prezzo\" FROM \"Prezzi Di Listino\" WHERE "
                                    "\"Codice Articolo\" = 'A1' ORDER BY \"Numero Listino\""),
                     {}))
            while (q.next())
                l << q.valore(0).toString() + QLatin1Char('=') + QString::number(q.valore(1).toDouble());
        return l;
    }
    // Shows the window and loads A1 through its code field. The code is typed in lower case on
    // purpose: it has to match the stored "A1".
    void apriArticolo()
    {
        mostra(w.get());
        auto *codice = campo("txtCodiceArticolo");
        codice->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(codice, QStringLiteral("a1"));
        QTest::keyClick(codice, Qt::Key_Return);
        // Lets events queued by the load run before a test looks at the state.
        QApplication::processEvents();
    }
    // Types one line and puts it in the grid with the insert button; nothing is saved here. The
    // list may be typed short, as "2" for 02.
    void inserisci(const char *listino, const char *prezzo)
    {
        auto *numero = campo("txtNumeroListino");
        numero->setFocus(Qt::OtherFocusReason);
        numero->clear();
        QTest::keyClicks(numero, QString::fromLatin1(listino));
        // Leaving the number with Tab makes the window take that list, and the price box may then
        // be filled with the price it already has.
        QTest::keyClick(numero, Qt::Key_Tab);
        auto *p = prezzoBox()->casella();
        // Any price brought in by the list is removed first, otherwise the typed digits would be
        // mixed with it.
        p->selectAll();
        QTest::keyClick(p, Qt::Key_Delete);
        QTest::keyClicks(p, QString::fromLatin1(prezzo));
        QTest::keyClick(p, Qt::Key_Tab);
        w->findChild<QPushButton *>(QStringLiteral("cmdIns"))->click();
    }
    // Owned by the fixture; a test may assign a new window, which destroys the previous one.
    std::unique_ptr<frmPrezziListino> w;
};

// Lines inserted, replaced in place and removed in the grid only; the save rewrites the item's
// rows with the item's group and description.
TEST_P(FinestraPrezziListino, GrigliaESalvataggio)
{
    apriArticolo();
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo("txtDescrizioneArticolo")->text(), QStringLiteral("Vite"));
    EXPECT_EQ(listiniGriglia(), (QStringList{QStringLiteral("01=10,01"), QStringLiteral("05=2,500")}));
    // List 02 has no line yet, so it is appended; the empty number field afterwards shows that the
    // entry fields are ready for another line.
    inserisci("2", "3,5");
    EXPECT_EQ(campo("txtNumeroListino")->text(), QString());
    // List 01 is already in the grid, so its line changes in place and keeps its position ahead of
    // 05.
    inserisci("01", "11");
    EXPECT_EQ(listiniGriglia(),
              (QStringList{QStringLiteral("01=11,00"), QStringLiteral("05=2,500"), QStringLiteral("02=3,50")}));
    EXPECT_EQ(listiniSalvati(), (QStringList{QStringLiteral("01=10.01"), QStringLiteral("05=2.5")}))
        << "nothing is written before the save";
    griglia()->clearSelection();
    // Row 1 is list 05, since the grid order at this point is 01, 05, 02.
    griglia()->selectRow(1);
    w->findChild<QPushButton *>(QStringLiteral("cmdCanc"))->click();
    // Enter on the empty list number saves the grid.
    QTest::keyClick(campo("txtNumeroListino"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listiniSalvati(), (QStringList{QStringLiteral("01=11"), QStringLiteral("02=3.5")}));
    // The group was never typed: it comes from the item, stored in group 01.
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Codice Gruppo\" FROM \"Prezzi Di Listino\" WHERE \"Numero Listino\" = '02'"))
                  .toString(),
              QStringLiteral("01"));
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Descrizione Listino\" FROM \"Prezzi Di Listino\" WHERE \"Numero Listino\" = "
                                 "'02'"))
                  .toString(),
              QStringLiteral("Dettaglio"));
    // A completed save takes the window back to asking for an item.
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_TRUE(campo("txtCodiceArticolo")->text().isEmpty());
}

// A line typed in the entry fields and saved by Enter or "Salva" without "Inserisci" is saved
// with the others; a list only looked at, or named with no price, writes nothing for it.
TEST_P(FinestraPrezziListino, RigaDigitataSenzaInserisciSalvata)
{
    struct Passo
    {
        const char *listino;
        const char *prezzo; // nullptr: the list is only taken, its price left as shown
        bool conIlPulsante;
        // The stored rows expected after the step, in list order.
        QStringList salvati;
    };
    // The steps build on each other, as the database is not reset between them: the 3.5 saved by
    // the second is still expected in the third and fourth. The first and last only look at a
    // list, one without a price and one with 10.01, and must change nothing.
    const Passo passi[] = {
        {"02", nullptr, false, {QStringLiteral("01=10.01"), QStringLiteral("05=2.5")}},
        {"02", "3,5", false, {QStringLiteral("01=10.01"), QStringLiteral("02=3.5"), QStringLiteral("05=2.5")}},
        {"05", "4", true, {QStringLiteral("01=10.01"), QStringLiteral("02=3.5"), QStringLiteral("05=4")}},
        {"01", nullptr, false, {QStringLiteral("01=10.01"), QStringLiteral("02=3.5"), QStringLiteral("05=4")}},
    };
    for (const Passo &p : passi) {
        // Names the failing step in the output, for example "023,5", or "02-" when no price is
        // typed.
        SCOPED_TRACE(std::string(p.listino) + (p.prezzo ? p.prezzo : "-"));
        apriArticolo();
        ASSERT_TRUE(w->inStatoDati());
        auto *numero = campo("txtNumeroListino");
        numero->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(numero, QString::fromLatin1(p.listino));
        QTest::keyClick(numero, Qt::Key_Tab);
        auto *casella = prezzoBox()->casella();
        // Tab on the list number must lead to the price box, where the keys below are sent.
        ASSERT_TRUE(casella->hasFocus());
        if (p.prezzo) {
            casella->selectAll();
            QTest::keyClick(casella, Qt::Key_Delete);
            QTest::keyClicks(casella, QString::fromLatin1(p.prezzo));
        }
        // click() triggers the button without moving the focus, so the price is still being edited
        // when the save starts; Enter is the other way to save without leaving the box.
        if (p.conIlPulsante)
            w->findChild<QPushButton *>(QStringLiteral("mnuSalva"))->click();
        else
            QTest::keyClick(casella, Qt::Key_Return);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(listiniSalvati(), p.salvati);
        EXPECT_FALSE(w->inStatoDati());
    }
}

// Every caption of the grid can be read whole.
TEST_P(FinestraPrezziListino, IntestazioniLeggibili)
{
    // Shown first, so that the column widths are those of a laid-out window.
    mostra(w.get());
    QHeaderView *h = griglia()->horizontalHeader();
    for (int c = 0; c < griglia()->columnCount(); ++c) {
        const QString testo = griglia()->horizontalHeaderItem(c)->text();
        // The width of the caption in the header's own font is the minimum for its column.
        EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(testo)) << testo.toStdString();
    }
}

// Rows stamped by another window since the load: keeping them writes nothing and loses
// nothing; overwriting goes on.
TEST_P(FinestraPrezziListino, RigheVariateDaAltri)
{
    apriArticolo();
    inserisci("02", "7");
    // The stamp changes after the load while the price stays 2.5, so only the stamp can reveal the
    // other window.
    eseguiOk(QStringLiteral("UPDATE \"Prezzi Di Listino\" SET \"hWnd\" = -5, \"ClientName\" = 'ALTRA' WHERE "
                            "\"Numero Listino\" = '05'"));
    // The answer is set before the key press because the question is asked while that key is being
    // handled.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(campo("txtNumeroListino"), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_EQ(listiniSalvati(), (QStringList{QStringLiteral("01=10.01"), QStringLiteral("05=2.5")}));
    // Refusing keeps the window on its data, so the line for 02 is not lost and the second Enter
    // can still save it.
    EXPECT_TRUE(w->inStatoDati());
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo("txtNumeroListino"), Qt::Key_Return);
    EXPECT_EQ(listiniSalvati(),
              (QStringList{QStringLiteral("01=10.01"), QStringLiteral("02=7"), QStringLiteral("05=2.5")}));
}

// A list in a currency without decimals: 1234 is shown "1.234" and stays 1234 when its line is
// taken back into the fields and inserted again, as when the price is typed there.
TEST_P(FinestraPrezziListino, ValutaSenzaDecimaliRestaIntera)
{
    eseguiOk(
        QStringLiteral("INSERT INTO \"Valute\" (\"Codice Valuta\", \"Descrizione valuta\", \"Numero decimali valuta\") "
                       "VALUES ('Y0', 'Yen', 0)"));
    eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione Listino\", "
                            "\"Codice Valuta\") VALUES ('07', 'Giappone', 'Y0')"));
    // The window made in SetUp predates this currency and list, so a new one is built after the
    // inserts.
    w = std::make_unique<frmPrezziListino>();
    apriArticolo();
    inserisci("07", "1234");
    // Row 2 follows lists 01 and 05. The point groups thousands here; with no decimals 1234 has no
    // comma part.
    EXPECT_EQ(griglia()->item(2, 4)->text(), QStringLiteral("1.234"));
    // The list typed again takes its line back: the box shows it as the grid does; inserted
    // unchanged.
    auto *numero = campo("txtNumeroListino");
    QTest::keyClicks(numero, QStringLiteral("07"));
    QTest::keyClick(numero, Qt::Key_Tab);
    // The text has the same shape as a decimal number, so inserting it unchanged checks that it is
    // not read back as 1.234.
    EXPECT_EQ(prezzoBox()->Text(), QStringLiteral("1.234"));
    EXPECT_TRUE(prezzoBox()->casella()->hasFocus());
    w->findChild<QPushButton *>(QStringLiteral("cmdIns"))->click();
    // Typed again with its thousands point, in the same line.
    inserisci("07", "1.234");
    EXPECT_EQ(listiniGriglia(),
              (QStringList{QStringLiteral("01=10,01"), QStringLiteral("05=2,500"), QStringLiteral("07=1.234")}));
    QTest::keyClick(campo("txtNumeroListino"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listiniSalvati(),
              (QStringList{QStringLiteral("01=10.01"), QStringLiteral("05=2.5"), QStringLiteral("07=1234")}));
}

// Child mode: opens on the caller's item; Enter saves and closes, Esc closes without saving.
TEST_P(FinestraPrezziListino, ModalitaFiglio)
{
    // Esc comes first: the row saved by the Enter round would stay in the table and spoil the
    // count of 0.
    for (const bool salva : {false, true}) {
        w = std::make_unique<frmPrezziListino>();
        // The caller's part is played here: the code and description are set directly, and no
        // Enter is sent to load the item.
        campo("txtCodiceArticolo")->setText(QStringLiteral("A1"));
        campo("txtDescrizioneArticolo")->setText(QStringLiteral("Vite"));
        w->ModalitàFormFiglio();
        mostra(w.get());
        QApplication::processEvents();
        ASSERT_TRUE(w->inStatoDati());
        EXPECT_FALSE(w->findChild<QPushButton *>(QStringLiteral("mnuSalva"))->isVisible());
        inserisci("02", "1");
        QTest::keyClick(campo("txtNumeroListino"), salva ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        // Both rounds insert list 02 in the grid, so the stored count alone tells a save from a
        // cancelled edit.
        EXPECT_EQ(righe(QStringLiteral("Prezzi Di Listino"), QStringLiteral("\"Numero Listino\" = '02'")),
                  salva ? 1 : 0);
    }
}

// Supplies the parameter that the TEST_P bodies need, so it has to name this fixture.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraPrezziListino);

} // namespace
