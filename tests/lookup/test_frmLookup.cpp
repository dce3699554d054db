/*
 * Exercises the F4 lookups through their real windows, with simulated keys and clicks, on database
 * rows that the fixture and the tests insert. A lookup call returns only after its window has
 * closed, so each test first hands quandoAppare the callback that will drive the window and only
 * then makes the call. The callback finds widgets by object name, checks what is shown and closes
 * the window with Return, Enter or Escape; the test then compares the returned key. Where one
 * window opens another, the inner callback is registered inside the outer one, before the key or
 * click that opens the next window. Beeps and messages are read back from avvisi.
 */
#include "DatiRicerca.h"
#include "support/LettereEtichette.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/Finestre.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"
#include "support/OrdineFuoco.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Finds the results grid by object name anywhere below the lookup window. Callers use the pointer
// without checking it, so the grid has to keep the name "vsGriglia".
QTableView *grigliaLookup(QWidget *w)
{
    return w->findChild<QTableView *>(QStringLiteral("vsGriglia"));
}

// Fixture that gives every test the same starting rows: the deposits from DatiRicerca and three
// items. Row counts and first keys expected in the tests follow from these rows, so a change to
// them must be carried into the expectations.
class FinestraRicerca : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that function, so it has
        // to be checked here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(DatiRicerca::depositi(db));
        // Column order for the three items below; each value list must follow it. The final 0 in
        // each row marks the item as not obsolete.
        const QStringList a{QStringLiteral("Codice Articolo"),
                            QStringLiteral("Descrizione Articolo"),
                            QStringLiteral("Descrizione Articolo 2"),
                            QStringLiteral("Obsoleto")};
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("BULL8"), QStringLiteral("Bullone M8"), QStringLiteral(""), 0}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("VITE10"), QStringLiteral("Vite M10"), QStringLiteral(""), 0}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  a,
                                  {QStringLiteral("VITE12"), QStringLiteral("Vite M12"), QStringLiteral(""), 0}));
    }

    void TearDown() override
    {
        // Done before the base teardown, while the fixture's database is still there for the
        // lookup object to let go of.
        OggettoRicerca().ChiudiArchivio();
        DbTest::TearDown();
    }
};

// Return gives the key of the current row, while Escape gives an empty string wherever the current
// row is.
TEST_P(FinestraRicerca, InvioSceglieLaRigaCorrenteEscChiudeSenzaScelta)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Ricerca Depositi"));
        // The five deposits come from DatiRicerca::depositi; the current row starts at 0, so one
        // Down leads to the second code, "02".
        EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 5);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Down);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Return);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QStringLiteral("02"));

    // Down comes before Escape so that a row other than the first is current: the empty result
    // shows that moving alone chooses nothing.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        QTest::keyClick(grigliaLookup(w), Qt::Key_Down);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QString());

    // Enter at once takes the first row: a row is current after every query.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        EXPECT_EQ(grigliaLookup(w)->currentIndex().row(), 0);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Return);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QStringLiteral("01"));
    // Key_Enter is the keypad key, which Qt reports separately from Key_Return, so it needs its
    // own check. The search text "esterno" makes "21" the first row here.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) { QTest::keyClick(grigliaLookup(w), Qt::Key_Enter); });
    EXPECT_EQ(r.F4Depositi(QStringLiteral("esterno"), parametri()), QStringLiteral("21"));
}

// An apostrophe would end an SQL string literal if it were passed on as it is. The text "dell'"
// must find its single deposit, "02", and leave no message in avvisi.voci.
TEST_P(FinestraRicerca, TestoConApostrofoCercaENonRompe)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 1);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Enter);
    });
    EXPECT_EQ(r.F4Depositi(QStringLiteral("dell'"), parametri()), QStringLiteral("02"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(FinestraRicerca, ClicSullIntestazioneOrdinaPerQuellaColonna)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        QTableView *g = grigliaLookup(w);
        QHeaderView *h = g->horizontalHeader();
        // Mouse events of a header view arrive at its viewport, so the click is sent there, in
        // viewport coordinates. Five pixels past the left edge of section 1 and half the height
        // down falls inside the description heading.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        // By description: "Conto_visione" first, and current at once.
        QTest::keyClick(g, Qt::Key_Return);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QStringLiteral("12"));
}

// Letters typed in the grid move to the first row whose sorted column begins with them, without
// regard to case, reading further pages when the row is past the first; a text no row begins
// with beeps and leaves the current row.
TEST_P(FinestraRicerca, DigitareNellaGrigliaPortaAllaPrimaRigaCheIniziaCosi)
{
    const QStringList col{QStringLiteral("Deposito"), QStringLiteral("Descrizione"), QStringLiteral("Proprietà merce")};
    // Adds S000 to S249; for example i = 7 gives "S007". The zero padding makes text order agree
    // with numeric order, which the "s1" case relies on.
    for (int i = 0; i < 250; ++i)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Depositi"),
                                  col,
                                  {QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')),
                                   QStringLiteral("Scaffale %1").arg(i),
                                   1}));
    // "Z1" sorts after all the S codes, so by code it is reached only after the 250 rows above.
    // Its description "Bancale" comes before "Conto_visione", so by description it is ahead of the
    // row the "CONTO" case looks for.
    ASSERT_TRUE(
        inserisciRiga(db, QStringLiteral("Depositi"), col, {QStringLiteral("Z1"), QStringLiteral("Bancale"), 1}));

    // One typing trial: how the grid is sorted, what is typed, the key Return must then give and
    // the number of beeps expected.
    struct Caso
    {
        const char *nome;
        int colonnaOrdine; // -1: the lookup's own order (the code)
        QString digitato;
        QString scelto;
        int beep;
    };
    // Successive keys build up one prefix. For "s1", the "s" leads to S000 and the "1" extends the
    // prefix, passing S000 to S099 and stopping at S100; a search begun afresh with "1" would
    // leave the S codes. In the last case "x" matches nothing, so the first row "01" stays current
    // and one beep is counted.
    const QList<Caso> casi = {
        {"code, one digit", -1, QStringLiteral("2"), QStringLiteral("21"), 0},
        {"code, two keys in a row", -1, QStringLiteral("s1"), QStringLiteral("S100"), 0},
        {"code, past the first page", -1, QStringLiteral("z"), QStringLiteral("Z1"), 0},
        {"description, any case", 1, QStringLiteral("CONTO"), QStringLiteral("12"), 0},
        {"description, on from the first letters", 1, QStringLiteral("mag"), QStringLiteral("01"), 0},
        {"no row begins so", -1, QStringLiteral("x"), QStringLiteral("01"), 1},
    };
    // The same object serves all the cases, so a sort chosen in one opening must not carry over to
    // the next. The last case shows it: after two cases sorted by description it expects "01", the
    // first row by code, and not "Z1", the first by description.
    clsRicerca r;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Clears the beep count, so that each case is compared with its own beeps and not with a
        // running total.
        avvisi.azzera();
        // Capturing c by reference is sound because the callback runs inside the F4Depositi call
        // below, within the same pass of the loop.
        quandoAppare(QStringLiteral("frmLookup"), [&c](QWidget *w) {
            QTableView *g = grigliaLookup(w);
            if (c.colonnaOrdine >= 0) {
                QHeaderView *h = g->horizontalHeader();
                QTest::mouseClick(h->viewport(),
                                  Qt::LeftButton,
                                  {},
                                  QPoint(h->sectionViewportPosition(c.colonnaOrdine) + 5, h->height() / 2));
            }
            g->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(g, c.digitato);
            QTest::keyClick(g, Qt::Key_Return);
        });
        EXPECT_EQ(r.F4Depositi({}, parametri()), c.scelto);
        EXPECT_EQ(avvisi.beep_, c.beep);
    }
}

// Sets a column width, saves it with the toolbar button and reads it back in a second opening. The
// first window is left with Escape and the second is opened with another search text, so the saved
// width depends on neither a choice nor the text.
TEST_P(FinestraRicerca, LarghezzeSalvateTornanoAllaProssimaApertura)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        grigliaLookup(w)->setColumnWidth(1, 222);
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
        QAction *salva = nullptr;
        for (QAction *a : barra->actions())
            if (a->objectName() == QLatin1String("mnuSalvaFormato"))
                salva = a;
        ASSERT_NE(salva, nullptr);
        // Clicks the button that the toolbar made for the action, instead of triggering the
        // action, so the path from the visible button is tested as well.
        QTest::mouseClick(barra->widgetForAction(salva), Qt::LeftButton);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QString());
    // Starts at 0 so that the final comparison with 222 also fails if the second callback never
    // runs.
    int larghezza = 0;
    quandoAppare(QStringLiteral("frmLookup"), [&larghezza](QWidget *w) {
        larghezza = grigliaLookup(w)->columnWidth(1);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4Depositi(QStringLiteral("1"), parametri()), QString());
    EXPECT_EQ(larghezza, 222);
}

TEST_P(FinestraRicerca, LaSchedaSqlNonSiModifica)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        auto *sql = w->findChild<QPlainTextEdit *>(QStringLiteral("txtSQL"));
        const QString prima = sql->toPlainText();
        // Makes sure the text holds the deposits query before the typing test; otherwise two empty
        // texts would compare as equal.
        EXPECT_TRUE(prima.contains(QStringLiteral("FROM \"Depositi\"")));
        QTest::keyClicks(sql, QStringLiteral("x"));
        EXPECT_EQ(sql->toPlainText(), prima);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4Depositi({}, parametri()), QString());
    // The count covers the whole opening, in which a single character was typed into the SQL text.
    EXPECT_EQ(avvisi.beep_, 1);
}

// F4 on a deposit field and on an item field of a window: the flag is up while the lookup
// runs, so the validation that leaving the field triggers returns at once; then the chosen key
// is in the field and the field's own validation runs once with it.
TEST_P(FinestraRicerca, F4SuiCampiCodice)
{
    QWidget finestra;
    // Both fields have the window as parent, so they are deleted with it and need no delete of
    // their own.
    auto *deposito = new QLineEdit(&finestra);
    auto *articolo = new QLineEdit(&finestra);
    auto *layout = new QVBoxLayout(&finestra);
    layout->addWidget(deposito);
    layout->addWidget(articolo);
    // The fields' validations record what they saw; the manager skips them while a lookup runs.
    QStringList convalide;
    // Declared after the window and the list, so it is destroyed before them, while the widgets
    // and the convalide list that its callbacks refer to still exist.
    GestoreCampi campi(&finestra);
    campi.validazione(deposito, [&] {
        convalide << deposito->text();
        return true;
    });
    campi.validazione(articolo, [&] {
        convalide << articolo->text();
        return true;
    });
    const ParametriConnessione p = parametri();
    // The callback receives the lookup object and the field's text, and returns the key to put in
    // the field. It holds its own copy of p.
    CollegaF4(campi, deposito, [p](clsRicerca &r, const QString &t) { return r.F4Depositi(t, p); });
    CollegaF4(campi, articolo, [p](clsRicerca &r, const QString &t) { return r.F4Articoli(t, p); });
    mostra(&finestra);

    deposito->setFocus();
    QTest::keyClicks(deposito, QStringLiteral("magazz"));
    // "magazz" matches two deposits, and Return takes the first, "01", which replaces the typed
    // text.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 2);
        QTest::keyClick(grigliaLookup(w), Qt::Key_Return);
    });
    QTest::keyClick(deposito, Qt::Key_F4);
    EXPECT_EQ(deposito->text(), QStringLiteral("01"));
    // The whole list is compared, not just its end: had leaving the field for the lookup run the
    // validation, "magazz" would stand before "01".
    EXPECT_EQ(convalide, QStringList{QStringLiteral("01")});
    EXPECT_FALSE(Sessione::corrente().consegna.RicercaInCorso);

    // The item lookup asks its filters first; the description narrows it.
    articolo->setFocus();
    // F4 on the item field leads through two windows. This callback works in the filter window
    // and, before its last Return, registers the one for the lookup which that Return opens.
    quandoAppare(QStringLiteral("frmFiltro"), [](QWidget *f) {
        auto *codice = f->findChild<QLineEdit *>(QStringLiteral("txtCodiceArticolo"));
        auto *descrizione = f->findChild<QLineEdit *>(QStringLiteral("txtDescrizioneArticolo"));
        // Every filter and option is reached with its own Alt letter.
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(f), QStringList{});
        codice->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(codice->text(), QString());
        // Compares the complete focus chain, so adding, removing or reordering a control in the
        // filter window means updating this list.
        EXPECT_EQ(ordineFuoco(f),
                  "txtCodiceArticolo, txtDescrizioneArticolo, txtCodiceGruppo, txtCodiceSottogruppo, "
                  "txtCodiceLinea, txtCodiceFornitore, txtLibero1, txtLibero2, txtCodiceListino, "
                  "chkIncludiObsoleti, chkMostraGiacenza, cmdOk");
        QTest::keyClick(codice, Qt::Key_Tab);
        QTest::keyClicks(descrizione, QStringLiteral("vite"));
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            // "vite" matches "Vite M10" and "Vite M12" but not "Bullone M8". Down then moves from
            // VITE10 to VITE12.
            EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 2);
            QTest::keyClick(grigliaLookup(w), Qt::Key_Down);
            QTest::keyClick(grigliaLookup(w), Qt::Key_Return);
        });
        QTest::keyClick(descrizione, Qt::Key_Return);
    });
    QTest::keyClick(articolo, Qt::Key_F4);
    EXPECT_EQ(articolo->text(), QStringLiteral("VITE12"));
    // Only the latest entry is compared, because the list also holds the earlier ones from the
    // deposit field.
    EXPECT_EQ(convalide.last(), QStringLiteral("VITE12"));

    // Cancelled: the field is emptied, and validated.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) { QTest::keyClick(grigliaLookup(w), Qt::Key_Escape); });
    QTest::keyClick(deposito, Qt::Key_F4);
    EXPECT_EQ(deposito->text(), QString());
    EXPECT_EQ(convalide.last(), QString());

    // Opened while another lookup runs (from its filter window): the flag stays up for that one.
    Sessione::corrente().consegna.RicercaInCorso = true;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) { QTest::keyClick(grigliaLookup(w), Qt::Key_Escape); });
    QTest::keyClick(deposito, Qt::Key_F4);
    EXPECT_TRUE(Sessione::corrente().consegna.RicercaInCorso);
    // The flag belongs to the session and not to this test's window, so it is lowered by hand;
    // left up, it would make later lookups look nested.
    Sessione::corrente().consegna.RicercaInCorso = false;
}

// Passes through four windows in one F4Articoli call: filters, lookup, filters again from the
// toolbar, lookup again. Each callback registers the next one before the key or click that opens
// it, and Escape in the last lookup makes the whole call return an empty key.
TEST_P(FinestraRicerca, OpzioniDellArticoloRicordateERiattivaFiltri)
{
    clsRicerca r;
    bool secondaVolta = false;
    quandoAppare(QStringLiteral("frmFiltro"), [&secondaVolta](QWidget *f) {
        auto *obsoleti = f->findChild<QCheckBox *>(QStringLiteral("chkIncludiObsoleti"));
        EXPECT_FALSE(obsoleti->isChecked());
        // Space toggles the check box, which was just seen unticked, so it is now ticked.
        QTest::keyClick(obsoleti, Qt::Key_Space);
        quandoAppare(QStringLiteral("frmLookup"), [&secondaVolta](QWidget *w) {
            // All three items were inserted as not obsolete, so including the obsolete ones still
            // gives three rows.
            EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 3);
            quandoAppare(QStringLiteral("frmFiltro"), [&secondaVolta](QWidget *f2) {
                // Recorded for the check after the call: the expectations in this inner callback
                // would go unnoticed if the second filter window never opened.
                secondaVolta = true;
                auto *ob = f2->findChild<QCheckBox *>(QStringLiteral("chkIncludiObsoleti"));
                EXPECT_TRUE(ob->isChecked());
                quandoAppare(QStringLiteral("frmLookup"),
                             [](QWidget *w2) { QTest::keyClick(grigliaLookup(w2), Qt::Key_Escape); });
                QTest::keyClick(ob, Qt::Key_Return);
            });
            // The filter tool brings the filter window back, the ticked option remembered.
            auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
            for (QAction *a : barra->actions())
                if (a->objectName() == QLatin1String("mnuFiltri")) {
                    EXPECT_TRUE(a->isVisible());
                    QTest::mouseClick(barra->widgetForAction(a), Qt::LeftButton);
                }
        });
        QTest::keyClick(obsoleti, Qt::Key_Return);
    });
    EXPECT_EQ(r.F4Articoli(QString(), parametri()), QString());
    EXPECT_TRUE(secondaVolta);
    // Connects r before the stored option is read back. The ticked box is expected under this
    // exact key as the text "1".
    EXPECT_TRUE(r.DBConnetti(parametri()));
    EXPECT_EQ(r.GetRiferimentoStandard(QStringLiteral("F4Articoli: Includi obsoleti")), QStringLiteral("1"));
}

TEST_P(FinestraRicerca, FiltriAnagraficheCodiceANumeroENomeSiEscludono)
{
    ASSERT_TRUE(
        inserisciRiga(db,
                      QStringLiteral("Anagrafica Clienti"),
                      {QStringLiteral("Codice Cliente"), QStringLiteral("Ragione Sociale"), QStringLiteral("Obsoleto")},
                      {QStringLiteral("000012"), QStringLiteral("Rossi & Figli"), 0}));
    clsRicerca r;
    // The search text "12" arrives in the code field filled with zeros to six digits, "000012",
    // the form in which the customer's code is stored.
    quandoAppare(QStringLiteral("frmFiltriAnagrafiche"), [](QWidget *f) {
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{}); // each Alt letter leads to its own field
        auto *codice = f->findChild<QLineEdit *>(QStringLiteral("txtCodice"));
        auto *nome = f->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"));
        EXPECT_EQ(codice->text(), QStringLiteral("000012"));
        EXPECT_EQ(ordineFuoco(f),
                  "txtCodice, txtRagioneSociale, txtPI, txtTelefono, txtFax, txtCellulare, txtContatto, "
                  "txtLibero1, txtLibero2, chkIncludiObsoleti, cmdOk");
        nome->setFocus();
        // Typing a name must empty the code field, so the search runs on the name alone. "& fig"
        // finds "Rossi & Figli" from the middle of the name, in another case and with the
        // ampersand taken literally.
        QTest::keyClicks(nome, QStringLiteral("& fig"));
        EXPECT_EQ(codice->text(), QString());
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
            EXPECT_EQ(grigliaLookup(w)->model()->rowCount(), 1);
            QTest::keyClick(grigliaLookup(w), Qt::Key_Return);
        });
        QTest::keyClick(nome, Qt::Key_Return);
    });
    // Supplies the address that the call takes as its last argument; the value it holds afterwards
    // is not checked.
    bool conFiltri = false;
    EXPECT_EQ(r.F4CliFor(QStringLiteral("12"), parametri(), QStringLiteral("C"), &conFiltri), QStringLiteral("000012"));
}

// Keys come back in the forms the callers take apart.
TEST_P(FinestraRicerca, ChiaviComposteComeLeAspettanoIChiamanti)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Gruppi Merceologici"),
                              {QStringLiteral("Codice Gruppo"),
                               QStringLiteral("Codice Sottogruppo"),
                               QStringLiteral("Descrizione")},
                              {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("Viti")}));
    ASSERT_TRUE(
        inserisciRiga(db,
                      QStringLiteral("Banche Azienda"),
                      {QStringLiteral("Codice banca"), QStringLiteral("Codice Agenzia"), QStringLiteral("Descrizione")},
                      {QStringLiteral("03069"), QStringLiteral("1"), QStringLiteral("Intesa")}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Lotti"),
                              {QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")},
                              {QStringLiteral("VITE10"), QStringLiteral("L2024")}));
    ASSERT_TRUE(
        inserisciRiga(db,
                      QStringLiteral("Piano Dei Conti"),
                      {QStringLiteral("Gruppo"),
                       QStringLiteral("Conto"),
                       QStringLiteral("Sottoconto"),
                       QStringLiteral("Descrizione")},
                      {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("Cassa")}));
    clsRicerca r;
    // Prepares one window to be closed with Return on its first row. It is called again before
    // each lookup below, since each opens a window of its own.
    const auto primaRiga = [] {
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) { QTest::keyClick(grigliaLookup(w), Qt::Key_Return); });
    };
    primaRiga();
    // The key is the group "1", two blanks and the subgroup "01". The blanks are part of the
    // expected form, so trimming or joining the parts differently breaks the comparison.
    EXPECT_EQ(r.F4Gruppi(QStringLiteral("1"), parametri()), QStringLiteral("1  01"));
    primaRiga();
    // Bank and agency come back in one string, "03069" and "1" with one blank between them.
    EXPECT_EQ(r.F4Banche(QString(), parametri(), QStringLiteral("A")), QStringLiteral("03069 1"));
    primaRiga();
    // The item text only narrows the search: "VITE" leads to the lot of VITE10, and the key is the
    // lot alone, without the item code.
    EXPECT_EQ(r.F4Lotti(QStringLiteral("VITE"), QString(), parametri()), QStringLiteral("L2024"));
    primaRiga();
    // Needs to be a variable because the call rewrites it. The returned key stays compact,
    // "0101001", while the argument becomes "01.01.001", split into two, two and three digits for
    // Gruppo, Conto and Sottoconto.
    QString conto = QStringLiteral("0101001");
    EXPECT_EQ(r.F4PianoDeiConti(conto, parametri()), QStringLiteral("0101001"));
    EXPECT_EQ(conto, QStringLiteral("01.01.001"));
}

// This lookup opens at once, with no filter window before it, so its filter tool must be hidden;
// in the item lookup the same action is visible.
TEST_P(FinestraRicerca, VettoriSenzaStrumentoFiltri)
{
    clsRicerca r;
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *w) {
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("bandaLookUp"));
        for (QAction *a : barra->actions())
            if (a->objectName() == QLatin1String("mnuFiltri")) {
                EXPECT_FALSE(a->isVisible());
            }
        QTest::keyClick(grigliaLookup(w), Qt::Key_Escape);
    });
    EXPECT_EQ(r.F4Vettori(QString(), parametri()), QString());
}

// TEST_P bodies run only for the parameter values that an instantiation supplies, so this line has
// to name the fixture used by the tests above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraRicerca);

} // namespace
