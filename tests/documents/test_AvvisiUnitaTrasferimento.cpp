/*
 * Drives the sales document window, and the windows opened from it, with simulated keys and
 * clicks, then reads back both what the screen shows and the rows held by the document. The
 * fixture's helpers build on each other: documentoAperto brings a window to data entry, then riga,
 * or scrivi with quantita, fills the row strip. The tests follow the second unit of measure, the
 * blinking warnings, and rows brought in by drag or paste. The functions that build unit lines and
 * transfer rows are also called directly, without a window. Database values a test relies on are
 * written before its window opens.
 */
#include "GrigliaRigheProva.h"
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "controls/ui/TrascinamentoRighe.h"
#include "core/Formattazione.h"
#include "documents/TrasferimentoRighe.h"
#include "rules/UnitaMisuraRiga.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmTrasferimentoRigheArticoli.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The document window on the fixture's company, as the user drives it.
class AvvisiUnitaTrasferimentoTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be looked for here before the session is reopened.
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    void TearDown() override
    {
        // The transfer list stays open after a transfer, so a test that stops early can leave one
        // behind. The predicate yields null for other kinds of window, and this runs before the
        // base class takes down its own setup.
        ChiudiFinestreProgramma([](QWidget *w) { return qobject_cast<frmTrasferimentoRigheArticoli *>(w); });
        ProvaDocumenti::TearDown();
    }

    // A document of the type opened with Tab through series, number and causal, its customer 12.
    frmDocumentiVendita *documentoAperto(const char *tipo)
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        // Pending events run first, so that the new window can take the focus the Tabs below are
        // sent to.
        QCoreApplication::processEvents();
        // The focus widget is looked up again on each pass, because a Tab moves the focus on.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        // EXPECT and not ASSERT, since Google Test's fatal checks need a function returning void.
        // A failure is recorded and the test goes on.
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        return w;
    }

    // Types over the quantity: selectAll makes the keys replace the old text. The focus stays in
    // the box, so the caller moves on with Tab, Enter or a change of focus, as riga does by going
    // to the price.
    static void quantita(frmDocumentiVendita *w, const QString &testo)
    {
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        q->casella()->selectAll();
        QTest::keyClicks(q->casella(), testo);
    }

    // Code, quantity and price typed, the row inserted with Enter in the price.
    static void riga(frmDocumentiVendita *w, const QString &articolo, const QString &q, const QString &prezzo)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        quantita(w, q);
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
        // The due date is typed only where the field is enabled and holds no valid date yet. In
        // the paste test a quote's typed row therefore carries 01/07/2025, while an invoice's has
        // no date.
        if (d->isEnabled() && !d->data().isValid()) {
            d->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(d->casella(), QStringLiteral("01072025"));
        }
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        p->casella()->selectAll();
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Item codes in row order joined by commas, for example ART1,ART2,-D, so one comparison checks
    // the number of rows, their order and their items.
    static QString codici(const frmDocumentiVendita *w)
    {
        QStringList c;
        for (const auto &r : w->documento().righe())
            c << r.articolo;
        return c.join(QLatin1Char(','));
    }

    // Clicks the button the toolbar shows for the action instead of calling trigger(), so an
    // action missing from the bar is noticed. The ASSERTs leave this helper alone: after a failure
    // the calling test still carries on.
    static void clicStrumento(QWidget *finestra, const char *barra, QAction *a)
    {
        auto *b = finestra->findChild<QToolBar *>(QString::fromLatin1(barra));
        ASSERT_NE(b, nullptr);
        QWidget *pulsante = b->widgetForAction(a);
        ASSERT_NE(pulsante, nullptr);
        QTest::mouseClick(pulsante, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table. On the transfer list a click toggles the row: with three selected, clicking one
    // leaves two.
    static void clicRiga(QTableView *g, int riga)
    {
        const QRect r = g->visualRect(g->model()->index(riga, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
};

// The row unit list of an item with two units, its choice, and the quantity in the other unit.
TEST_P(AvvisiUnitaTrasferimentoTest, SecondaUnitaDiMisuraNelRigo)
{
    // One CF holds 12 PZ and the item's figures are per CF, so for PZ they are divided by 12: the
    // net weight 6 becomes 0.5 and the list price 24 becomes 2.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Articoli"),
                              {{QStringLiteral("Codice Articolo"), QStringLiteral("SCAT")},
                               {QStringLiteral("Descrizione Articolo"), QStringLiteral("Scatola")},
                               {QStringLiteral("Unità di Misura"), QStringLiteral("CF")},
                               {QStringLiteral("Unità di Misura 2"), QStringLiteral("PZ")},
                               {QStringLiteral("moltiplicatore"), 12.0},
                               {QStringLiteral("Peso Netto"), 6.0},
                               {QStringLiteral("Codice IVA"), QStringLiteral("022")}}));
    // Existing lists are removed first, so that list 01 below cannot collide with one already
    // there.
    esegui(QStringLiteral("DELETE FROM \"Anagrafica Listini\""));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Listini"),
                              {{QStringLiteral("Numero Listino"), QStringLiteral("01")},
                               {QStringLiteral("Descrizione Listino"), QStringLiteral("Listino 01")}}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Prezzi Di Listino"),
                              {{QStringLiteral("Codice Articolo"), QStringLiteral("SCAT")},
                               {QStringLiteral("Numero Listino"), QStringLiteral("01")},
                               {QStringLiteral("prezzo"), 24.0}}));
    // The test types no price, so the one it reads later has to be proposed by the window. The
    // causal, the price list and the customer are prepared for that.
    esegui(QStringLiteral(
        "UPDATE \"Causali di Magazzino\" SET \"Prezzo proposto\" = 'P' WHERE \"Codice Causale\" = '001'"));
    // There is no WHERE clause: all customers get list 01 and an item discount of 0, so nothing is
    // taken off the list price.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Numero Listino\" = '01', \"Sconto articolo %\" = 0"));
    QPointer<frmDocumentiVendita> w = documentoAperto("FATTURA");
    auto *lista = campo<QComboBox>(w, "lstUnitaMisura");
    QLineEdit *um = campo(w, "txtUnitaMisura");
    QLineEdit *q2 = campo(w, "txtQuantità2UM");
    auto *l2 = campo<QLabel>(w, "lblQuantità2UM");

    scrivi(w, "txtCodiceArticolo", QStringLiteral("SCAT"));
    // isHidden reads the widget's own hidden state, so the result does not depend on its parents
    // being on screen. The list and the plain unit field take turns: one is hidden while the other
    // shows.
    ASSERT_FALSE(lista->isHidden());
    EXPECT_TRUE(um->isHidden());
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->currentIndex(), 0);
    EXPECT_TRUE(lista->itemText(0).startsWith(QStringLiteral("CF ")));
    EXPECT_TRUE(lista->itemText(1).startsWith(QStringLiteral("PZ ")));
    quantita(w, QStringLiteral("2"));
    // Leaving the quantity with Tab fills in the other unit: 2 CF x 12 = 24 PZ, shown with three
    // decimals.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(q2->text(), QStringLiteral("24,000"));
    EXPECT_EQ(l2->text(), QStringLiteral("PZ"));

    // The second line, chosen with the keys: the price per piece, the quantity in cartons.
    lista->setFocus(Qt::OtherFocusReason);
    // Down picks the second line. The typed 2 is kept but now counts pieces, so the other unit
    // shows 2 / 12 = 0,167 CF, and the price goes from 24 to 24 / 12 = 2,00.
    QTest::keyClick(lista, Qt::Key_Down);
    EXPECT_EQ(um->text(), QStringLiteral("PZ"));
    EXPECT_EQ(campo<PrezzoBox>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("2,00"));
    EXPECT_EQ(q2->text(), QStringLiteral("0,167"));
    EXPECT_EQ(l2->text(), QStringLiteral("CF"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    ASSERT_EQ(w->documento().righe().size(), 1);
    // A copy, so the checks below see the row as it was inserted. It keeps the multiplier 12
    // although its price and weight are already per piece; the amount is 2 x 2 = 4.
    const RigaDocumento r = w->documento().righe().at(0);
    EXPECT_EQ(r.unitaMisura, QStringLiteral("PZ"));
    EXPECT_EQ(r.prezzo, Valuta::daIntero(2));
    EXPECT_EQ(r.moltiplicatore, 12);
    EXPECT_DOUBLE_EQ(r.pesoNetto, 0.5);
    EXPECT_EQ(r.importo, Valuta::daIntero(4));
    // The row strip cleared: the unit field back, nothing in the other unit.
    EXPECT_TRUE(lista->isHidden());
    EXPECT_FALSE(um->isHidden());
    EXPECT_TRUE(q2->text().isEmpty());
    EXPECT_TRUE(l2->text().isEmpty());

    // A row loaded back from the grid shows its quantity in the other unit again.
    QTableView *g = w->griglia();
    const QRect rc = g->visualRect(g->model()->index(0, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    // The double click loads the row into the strip. Its own unit, quantity and multiplier are
    // enough to get 2 / 12 = 0,167 CF again.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    EXPECT_EQ(q2->text(), QStringLiteral("0,167"));
    EXPECT_EQ(l2->text(), QStringLiteral("CF"));
    // An item with one unit shows none.
    scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
    // Changing the item must remove both the list and the figure left over from SCAT.
    EXPECT_TRUE(lista->isHidden());
    EXPECT_TRUE(q2->text().isEmpty());
}

// The exceeded credit limit blinks its picture for eight ticks with the text steady; an applied
// contract blinks its text for five with the picture steady; clearing the window stops both.
TEST_P(AvvisiUnitaTrasferimentoTest, FidoSuperatoEContrattoApplicatoLampeggiano)
{
    // The first row will come to 181,73, so a limit of 100 makes that row alone enough to raise
    // the warning.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Fido\" = 100 WHERE \"Codice Cliente\" = '000012'"));
    // The contract applies only while the document falls within its validity, so the range is kept
    // wide, from 2020 to the start of 2040.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Contratti Testate"),
                              {{QStringLiteral("Codice contratto"), QStringLiteral("C1")},
                               {QStringLiteral("Data inizio validità"), QDate(2020, 1, 1)},
                               {QStringLiteral("Data fine validità"), QDate(2040, 1, 1)}}));
    // Ties the contract to ART1 and to customer 12, whose code is stored padded to six digits. The
    // price 8 and the 2 % discount are where the expected total further down starts.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Contratti Righe"),
                              {{QStringLiteral("Codice contratto"), QStringLiteral("C1")},
                               {QStringLiteral("Numero Riga"), 1},
                               {QStringLiteral("Tipo contratto"), QStringLiteral("1")},
                               {QStringLiteral("Indicatore Articolo"), QStringLiteral("A")},
                               {QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                               {QStringLiteral("Indicatore clifor"), QStringLiteral("1")},
                               {QStringLiteral("Codice clifor gruppo"), QStringLiteral("000012")},
                               {QStringLiteral("Quantità"), 100.0},
                               {QStringLiteral("Prezzo Unitario"), 8.0},
                               {QStringLiteral("Sconto 1"), 2.0}}));
    QPointer<frmDocumentiVendita> w = documentoAperto("FATTURA");
    // Limit and balance are already shown once the customer is confirmed, before there is a row.
    EXPECT_EQ(campo(w, "txtFido")->text(), QStringLiteral("100,00"));
    EXPECT_EQ(campo(w, "txtSaldo")->text(), QStringLiteral("0,00"));
    auto *tmrFido = w->findChild<QTimer *>(QStringLiteral("tmrAvvisiRischio"));
    auto *tmrContratto = w->findChild<QTimer *>(QStringLiteral("tmrAvvisi"));
    ASSERT_TRUE(tmrFido && tmrContratto);
    // The window's own intervals are checked here, before the test shortens them.
    EXPECT_EQ(tmrFido->interval(), 400);
    EXPECT_EQ(tmrContratto->interval(), 400);
    auto *lblFido = campo<QLabel>(w, "lblAvvisiRischio");
    auto *imgFido = campo<QLabel>(w, "imgAvvisiRischio");
    auto *lblContratto = campo<QLabel>(w, "lblAvvisi");
    auto *imgContratto = campo<QLabel>(w, "imgAvvisi");
    // What each tick leaves on screen: text and picture shown ("TP"), hidden ("--").
    const auto registra = [](QTimer *t, QLabel *testo, QLabel *figura, QStringList &passi) {
        // Qt calls slots in the order they were connected. The window's handler is connected
        // earlier, so each entry records the labels as that tick left them. The list is captured
        // by reference and has to exist for as long as the timer can tick.
        QObject::connect(t, &QTimer::timeout, t, [testo, figura, &passi] {
            passi << QString(testo->isHidden() ? u'-' : u'T') + QString(figura->isHidden() ? u'-' : u'P');
        });
    };
    QStringList passiFido, passiContratto;
    registra(tmrFido, lblFido, imgFido, passiFido);
    registra(tmrContratto, lblContratto, imgContratto, passiContratto);
    // Shortened before either warning is raised, so that both sequences run in milliseconds.
    tmrContratto->setInterval(5);
    tmrFido->setInterval(5);

    // 20 at the contract's price 8 less 2 % = 156,80, less the customer's 5 % = 148,96, + VAT
    // 32,77 = 181,73 against a limit of 100.
    scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
    quantita(w, QStringLiteral("20"));
    // Leaving the quantity is enough to find the contract: its warning is up before the row is
    // inserted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(lblContratto->text(), QStringLiteral(" Applicato contratto attivo: C1"));
    EXPECT_TRUE(tmrContratto->isActive());
    // Enter inserts the row. The document then stands at 181,73, which is 81,73 over the limit of
    // 100.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->documento().righe().size(), 1);
    EXPECT_EQ(lblFido->text(), QStringLiteral("     Superato il fido di 81,73"));
    EXPECT_TRUE(tmrFido->isActive());
    // Runs the event loop in steps of 5 ms until both timers have stopped. The cap of 200 passes
    // makes a timer that keeps running fail the comparisons below instead of hanging the test.
    for (int i = 0; i < 200 && (tmrFido->isActive() || tmrContratto->isActive()); ++i)
        QTest::qWait(5);
    // Eight ticks: the text stays for seven while the picture alternates, and the eighth hides
    // both. The contract's five ticks alternate the text instead, with the picture steady for
    // four, and the fifth hides both.
    EXPECT_EQ(passiFido.join(u' '), QStringLiteral("TP T- TP T- TP T- TP --"));
    EXPECT_EQ(passiContratto.join(u' '), QStringLiteral("TP -P TP -P --"));

    // A second row warns again; the window cleared by Nuovo stops the warning at once.
    tmrFido->setInterval(400);
    scrivi(w, "txtCodiceArticolo", QStringLiteral("ART2"));
    quantita(w, QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->documento().righe().size(), 2);
    // Still running because the interval went back to 400 ms. At 5 ms the eight ticks could be
    // over before Ctrl+N, and the test could not tell a stopped warning from a finished one.
    EXPECT_TRUE(tmrFido->isActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tmrFido->isActive());
    EXPECT_TRUE(lblFido->isHidden());
    EXPECT_TRUE(imgFido->isHidden());
    EXPECT_TRUE(campo(w, "txtFido")->text().isEmpty());

    // The stored document reopened shows no credit until its customer is confirmed again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Fatal, because an empty limit on a window without a document would prove nothing.
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_TRUE(campo(w, "txtFido")->text().isEmpty());
}

// Rows of one open document dragged onto another: the source armed from its menu, the drop
// opening the transfer list, the chosen rows typed into the destination and inserted.
TEST_P(AvvisiUnitaTrasferimentoTest, RigheTrasferiteTraDueDocumenti)
{
    QPointer<frmDocumentiVendita> fattura = documentoAperto("FATTURA");
    // The amounts will be 2 x 7 = 14 here and 3 x 4 = 12 for the next row; the transfer list and
    // the destination are checked against them.
    riga(fattura, QStringLiteral("ART1"), QStringLiteral("2"), QStringLiteral("7"));
    riga(fattura, QStringLiteral("ART2"), QStringLiteral("3"), QStringLiteral("4"));
    // The -D row has a description but no quantity or price, so it goes in with the button and not
    // with Enter in the price.
    scrivi(fattura, "txtCodiceArticolo", QStringLiteral("-D"));
    scrivi(fattura, "txtDescrizioneArticolo", QStringLiteral("Nota di consegna"));
    QTest::mouseClick(campo<QPushButton>(fattura, "cmdIns"), Qt::LeftButton);
    ASSERT_EQ(codici(fattura), QStringLiteral("ART1,ART2,-D"));

    QPointer<frmDocumentiVendita> impegno = documentoAperto("IMPEGNO");
    // The destination's own delivery date, 15/08/2025, is the one the transferred item row has to
    // take.
    auto *consegna = campo<TextBoxDate>(impegno, "txtDataDDT");
    consegna->casella()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(consegna->casella(), QStringLiteral("15082025"));
    QTest::keyClick(consegna->casella(), Qt::Key_Tab);

    // Armed from the menu: the hand pointer; the drop disarms it.
    voceMenuGriglia(fattura, 1);
    ASSERT_TRUE(fattura->trascinamento()->armata());
    EXPECT_EQ(fattura->griglia()->viewport()->cursor().shape(), Qt::OpenHandCursor);
    rilascia(fattura, impegno);
    EXPECT_FALSE(fattura->trascinamento()->armata());
    // The drop opens the list by itself, so the test fetches it through aperta(), which gives null
    // when none is open. The QPointer later tells whether the window has been destroyed.
    QPointer<frmTrasferimentoRigheArticoli> t = frmTrasferimentoRigheArticoli::aperta();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Trasferimento righe articoli"));
    QTableView *lista = t->griglia();
    ASSERT_EQ(lista->model()->rowCount(), 3);
    // Dropped rows arrive already selected, so starting the transfer at once would take all three.
    EXPECT_EQ(lista->selectionModel()->selectedRows().size(), 3);
    auto *prezzi = campo<QCheckBox>(t, "chkTrasferisciPrezzi");
    EXPECT_TRUE(prezzi->isChecked()) << "document rows bring their prices";
    // Column 5 is the unit price and column 7 the amount, both with five decimals; for ART2 that
    // is 3 x 4 = 12.
    EXPECT_EQ(lista->model()->index(0, 5).data().toString(), QStringLiteral("7,00000"));
    EXPECT_EQ(lista->model()->index(1, 7).data().toString(), QStringLiteral("12,00000"));

    // ART2 deselected with a click; the others go in with their prices and the delivery date.
    clicRiga(lista, 1);
    EXPECT_EQ(lista->selectionModel()->selectedRows().size(), 2);
    clicStrumento(t, "tlbStandard", t->strumento(QStringLiteral("mnuElabora")));
    // The deselected ART2 stays out, and the rest keep the order of the list.
    ASSERT_EQ(codici(impegno), QStringLiteral("ART1,-D"));
    const RigaDocumento a = impegno->documento().righe().at(0);
    EXPECT_EQ(a.quantita, 2);
    EXPECT_EQ(a.prezzo, Valuta::daIntero(7));
    EXPECT_EQ(a.importo, Valuta::daIntero(14));
    EXPECT_EQ(a.dataEvasione, QDate(2025, 8, 15));
    // The new row starts afresh: nothing fulfilled, and an empty origin type instead of a
    // reference to the invoice.
    EXPECT_EQ(a.quantitaEvasa, 0);
    EXPECT_TRUE(a.tipoOrigine.isEmpty());
    EXPECT_EQ(impegno->documento().righe().at(1).descrizione, QStringLiteral("Nota di consegna"));
    // The descriptive row gets no due date even though the destination has a delivery date.
    EXPECT_FALSE(impegno->documento().righe().at(1).dataEvasione.isValid());
    // Just the 14,00 of ART1 counts, as -D adds no amount: 14,00 x 0,95 = 13,30. The text given to
    // daTesto has a decimal point, unlike the comma on screen.
    EXPECT_EQ(impegno->documento().totali().nettoMerce, Valuta::daTesto(QStringLiteral("13.30")))
        << "the totals run: 14,00 less the customer's 5 %";
    EXPECT_TRUE(t->isVisible()) << "the list stays open for another transfer";

    // Without prices the destination's own rules price the row: ART2 has no price there.
    prezzi->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(prezzi, Qt::Key_Space);
    EXPECT_FALSE(prezzi->isChecked());
    // Clicks toggle rows, so the old selection is cleared first; the click on row 1 then leaves
    // ART2 as the one row chosen.
    clicStrumento(t, "tlbStandard", t->strumento(QStringLiteral("mnuDeselezionaTutto")));
    clicRiga(lista, 1);
    clicStrumento(t, "tlbStandard", t->strumento(QStringLiteral("mnuElabora")));
    ASSERT_EQ(codici(impegno), QStringLiteral("ART1,-D,ART2"));
    EXPECT_EQ(impegno->documento().righe().at(2).quantita, 3);
    // The quantity 3 still comes from the source, but its price 4 stays behind and the row holds a
    // default Valuta.
    EXPECT_EQ(impegno->documento().righe().at(2).prezzo, Valuta());

    // Nothing chosen, nothing inserted; the source never changes.
    clicStrumento(t, "tlbStandard", t->strumento(QStringLiteral("mnuDeselezionaTutto")));
    clicStrumento(t, "tlbStandard", t->strumento(QStringLiteral("mnuElabora")));
    EXPECT_EQ(impegno->documento().righe().size(), 3);
    EXPECT_EQ(codici(fattura), QStringLiteral("ART1,ART2,-D"));

    // A second drop appends to the list; Esc closes it, and a drop on a window in key entry
    // opens nothing.
    voceMenuGriglia(fattura, 1);
    rilascia(fattura, impegno);
    // Three rows from the first drop and three from the second: the open list is reused, so lista
    // still points to its grid.
    EXPECT_EQ(lista->model()->rowCount(), 6);
    QTest::keyClick(lista, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Closing destroys the window, which is why the QPointer is null. From here on lista and
    // prezzi must not be used.
    EXPECT_FALSE(t);
    voceMenuGriglia(fattura, 2);
    EXPECT_FALSE(fattura->trascinamento()->armata()) << "\"Annulla operaz. trasfer.\" disarms";
    // Opened without documentoAperto, so no Tab has gone through its key fields and it has not
    // reached data entry.
    auto *vuoto = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("DDT")}});
    rilascia(fattura, vuoto);
    EXPECT_EQ(frmTrasferimentoRigheArticoli::aperta(), nullptr);
}

// Takes the fixture class and not a single test, so the TEST_P cases written further down are
// covered as well.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AvvisiUnitaTrasferimentoTest);

// Unit-list lines read back as written, and the quantity in the other unit.
TEST(UnitaMisuraRiga, LineeELettura)
{
    const UnitaArticolo u{QStringLiteral("CF"), QStringLiteral("PZ"), 12};
    // After the units come the price, net weight, gross weight and volume, each for one unit of
    // the first kind, here CF.
    const QStringList l = LineeUnitaMisura(u, 24, 6, 7.2, 0.036);
    ASSERT_EQ(l.size(), 2);
    // The lines have a fixed width and LeggiLineaUnitaMisura gets the values back out of that
    // text, so the writer and the reader must change together.
    for (const QString &x : l)
        EXPECT_EQ(x.size(), 72) << x.toStdString();
    // The first unit has multiplier 1 and keeps the figures as they were passed.
    const LineaUnitaMisura a = LeggiLineaUnitaMisura(l[0]);
    EXPECT_EQ(a.unita, QStringLiteral("CF"));
    EXPECT_EQ(a.moltiplicatore, 1);
    EXPECT_EQ(a.prezzo, 24);
    EXPECT_DOUBLE_EQ(a.pesoLordo, 7.2);
    // For the second unit the figures are divided by the multiplier: 24 / 12 = 2, 6 / 12 = 0.5,
    // 7.2 / 12 = 0.6 and 0.036 / 12 = 0.003.
    const LineaUnitaMisura b = LeggiLineaUnitaMisura(l[1]);
    EXPECT_EQ(b.unita, QStringLiteral("PZ"));
    EXPECT_EQ(b.moltiplicatore, 12);
    EXPECT_EQ(b.prezzo, 2);
    EXPECT_DOUBLE_EQ(b.pesoNetto, 0.5);
    EXPECT_DOUBLE_EQ(b.pesoLordo, 0.6);
    EXPECT_DOUBLE_EQ(b.volume, 0.003);
    // A price that does not divide evenly still fits its 13 places and reads back close.
    const LineaUnitaMisura c = LeggiLineaUnitaMisura(
        LineeUnitaMisura({QStringLiteral("KG"), QStringLiteral("G"), 3}, 12345678.9, 0, 0, 0)[1]);
    // The expected price is about 4115226.3. The tolerance of 0.01 leaves room for digits that the
    // text does not carry.
    EXPECT_NEAR(c.prezzo, 12345678.9 / 3, 0.01);
    EXPECT_EQ(c.unita, QStringLiteral("G"));
    // A small multiplier reads back as it was, not rounded to the quantity decimals.
    const QStringList piccolo = LineeUnitaMisura({QStringLiteral("PZ"), QStringLiteral("CF"), 0.0005}, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(LeggiLineaUnitaMisura(piccolo[1]).moltiplicatore, 0.0005);
    // Dividing by a multiplier below 1 raises the price: 1 / 0.0005 = 2000. With the three
    // decimals used for quantities, 0.0005 could not be kept and this price would come out quite
    // different.
    EXPECT_DOUBLE_EQ(LeggiLineaUnitaMisura(piccolo[1]).prezzo, 2000);

    struct Caso
    {
        const char *unita;
        double quantita;
        const char *attesa;
        const char *etichetta;
    };
    // The first unit multiplies, 2 x 12 = 24, and the second divides, 6 / 12 = 0.5. The lower-case
    // pz shows that case is ignored. KG is neither unit of the item, so quantity and label are
    // both empty.
    const Caso casi[] = {
        {"CF", 2, "24,000", "PZ"},
        {"pz", 6, "0,500", "CF"},
        {"KG", 2, "", ""},
    };
    for (const Caso &c : casi) {
        const Quantita2UM q = CalcolaQuantita2UM(u, QString::fromLatin1(c.unita), c.quantita);
        EXPECT_EQ(q.quantita, QString::fromLatin1(c.attesa)) << c.unita;
        EXPECT_EQ(q.unita, QString::fromLatin1(c.etichetta)) << c.unita;
    }
    // With no second unit, or with no unit data for the item as in the next check, there is
    // nothing to convert and the text stays empty.
    EXPECT_TRUE(
        CalcolaQuantita2UM(UnitaArticolo{QStringLiteral("PZ"), {}, 1}, QStringLiteral("PZ"), 3).quantita.isEmpty());
    EXPECT_TRUE(CalcolaQuantita2UM(std::nullopt, QStringLiteral("PZ"), 3).quantita.isEmpty());
}

// Rows of a movement and of a bill of materials as the transfer list takes them.
TEST_P(AvvisiUnitaTrasferimentoTest, RigheDaMovimentoEDistinta)
{
    // The account and the second description are what the transfer rows must pick up from the
    // item; the multiplier 0 is there to be read as 1.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Contropartita ricavo\" = '0401001', "
                          "\"Descrizione Articolo 2\" = 'seconda', \"moltiplicatore\" = 0 "
                          "WHERE \"Codice Articolo\" = 'ART1'"));
    RigaCorpoMovimento m;
    m.codice = QStringLiteral("ART1");
    m.quantita = 4;
    m.valore = 10;
    m.lotto = QStringLiteral("L1");
    m.codiceIva = QStringLiteral("022");
    // The movement row holds a total value, so the unit price is worked out as 10 / 4 = 2.5. The
    // account was not set on the row and comes from the item, while the lot is carried over.
    const RigaTrasferimento a = RigaTrasferimentoDaMovimento(db, m);
    EXPECT_DOUBLE_EQ(a.prezzo, 2.5);
    EXPECT_EQ(a.contropartita, QStringLiteral("0401001"));
    EXPECT_EQ(a.lotto, QStringLiteral("L1"));
    m.quantita = 0;
    // A quantity of 0 gives a price of 0 instead of a division by zero.
    EXPECT_EQ(RigaTrasferimentoDaMovimento(db, m).prezzo, 0);
    // A bill of materials row brings a quantity but no price, hence 0. The rest is looked up
    // through the item code, and the multiplier 0 stored there comes out as 1.
    const RigaTrasferimento d = RigaTrasferimentoDaDistinta(db, {QStringLiteral("ART1"), QStringLiteral("Uno"), {}, 3});
    EXPECT_EQ(d.prezzo, 0);
    EXPECT_EQ(d.moltiplicatore, 1);
    EXPECT_EQ(d.descrizione2, QStringLiteral("seconda"));
    EXPECT_EQ(d.contropartita, QStringLiteral("0401001"));
    // Prices are proposed for rows of documents and not for those of movements or bills of
    // materials, which agrees with the price box being checked after the drag from an invoice.
    EXPECT_TRUE(PrezziProposti(TipoCorpo::Documento));
    EXPECT_FALSE(PrezziProposti(TipoCorpo::Movimenti));
    EXPECT_FALSE(PrezziProposti(TipoCorpo::DistintaBase));
    // The optional is dereferenced without a test, so ART1 has to exist in the database. An
    // unknown code gives an empty optional.
    EXPECT_EQ(LeggiUnitaArticolo(db, QStringLiteral("ART1"))->moltiplicatore, 1) << "0 in the master counts as 1";
    EXPECT_FALSE(LeggiUnitaArticolo(db, QStringLiteral("NESSUNO")).has_value());

    // The list: amount to five decimals, no fulfilled quantity, no origin, discounts applied.
    RigaTrasferimento r;
    r.codice = QStringLiteral("ART1");
    r.quantita = 3;
    r.prezzo = 2.5;
    r.sconto1 = 10;
    r.sconto2 = 5;
    r.dataEvasione = QDate(2025, 3, 4);
    // Captures r by reference, so the same lambda sees the date when it is cleared further down.
    const auto cella = [&r](ColonnaRiga c) { return ModelloTrasferimentoRighe::testo(r, int(c)); };
    // The discounts apply one after the other: 3 x 2.5 = 7.5, less 10 % = 6.75, less 5 % = 6.4125.
    // Added up to 15 % they would give 6.375.
    EXPECT_EQ(cella(ColonnaRiga::Importo), QStringLiteral("6,41250"));
    EXPECT_EQ(cella(ColonnaRiga::PrezzoUnitario), QStringLiteral("2,50000"));
    EXPECT_EQ(cella(ColonnaRiga::QuantitaEvasa), FormattaQuantita(0));
    EXPECT_EQ(cella(ColonnaRiga::NumeroOrigine), QStringLiteral("0"));
    EXPECT_EQ(cella(ColonnaRiga::TipoOrigine), QString());
    EXPECT_EQ(cella(ColonnaRiga::DataEvasione), QStringLiteral("04/03/2025"));
    r.dataEvasione = {};
    // An invalid date appears as the empty date mask and not as an empty text.
    EXPECT_EQ(cella(ColonnaRiga::DataEvasione), QStringLiteral("__/__/____"));
}

// Rows copied from a spreadsheet through the window's "Excel" tool, prices transferred: the rows
// take the paste window's revenue account over the item's that a typed row gets; a quote's rows
// fall due today when its delivery date is empty, an invoice's rows never.
TEST_P(AvvisiUnitaTrasferimentoTest, RigheIncollateDaFoglioDiCalcolo)
{
    // Two different accounts show where a row came from: a typed ART1 takes the item's 0401001, a
    // pasted one the 0402002 set on the company table.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Contropartita ricavo\" = '0401001' WHERE "
                          "\"Codice Articolo\" = 'ART1'"));
    esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Contropartita ricavo\" = '0402002'"));
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Each expected row reads item|quantity|price|account|due date, with nothing after the last
    // bar when there is no date. The first row of each case is the typed one, the other two are
    // pasted.
    const struct
    {
        const char *tipo;
        QStringList righe;
    } casi[] = {
        {"FATTURA",
         {QStringLiteral("ART1|1|1|0401001|"),
          QStringLiteral("ART1|2|3.5|0402002|"),
          QStringLiteral("NUOVO|1|2|0402002|")}},
        {"PREVENTIVO",
         {QStringLiteral("ART1|1|1|0401001|01/07/2025"),
          QStringLiteral("ART1|2|3.5|0402002|") + oggi,
          QStringLiteral("NUOVO|1|2|0402002|") + oggi}},
    };
    for (const auto &c : casi) {
        // Tab-separated cells with CR LF line ends: code, description, quantity, price. The code
        // art1 must come out as ART1, and 3,5 is written with a decimal comma.
        QGuiApplication::clipboard()->setText(QStringLiteral("art1\tPasta\t2\t3,5\r\nNUOVO\tNuovo articolo\t1\t2\r\n"));
        QPointer<frmDocumentiVendita> w = documentoAperto(c.tipo);
        riga(w, QStringLiteral("ART1"), QStringLiteral("1"), QStringLiteral("1"));
        // Registered before the tool is triggered: the rows are read as soon as trigger() returns,
        // so the paste window has to be dealt with during that call. The handler pastes, switches
        // the price box with Space and then starts the transfer.
        quandoAppare(QStringLiteral("frmImportaDaExcel"), [](QWidget *d) {
            d->findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
            auto *prezzi = d->findChild<QCheckBox *>(QStringLiteral("chkTrasferisciPrezzi"));
            prezzi->setFocus(Qt::TabFocusReason);
            QTest::keyClick(prezzi, Qt::Key_Space);
            d->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
        });
        w->strumento(QStringLiteral("imgImportExcel"))->trigger();
        QStringList righe;
        // QString::number writes a decimal point whatever the locale, hence 3.5 in the expected
        // rows against 3,5 on the clipboard.
        for (const auto &r : w->documento().righe())
            righe << QStringList{r.articolo,
                                 QString::number(r.quantita),
                                 QString::number(r.prezzo.toDouble()),
                                 r.contropartita,
                                 r.dataEvasione.isValid() ? r.dataEvasione.toString(QStringLiteral("dd/MM/yyyy"))
                                                          : QString()}
                         .join(QLatin1Char('|'));
        EXPECT_EQ(righe, c.righe) << c.tipo << ": " << righe.join(QLatin1Char(',')).toStdString() << " "
                                  << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // The next document type then starts with a new window and no earlier rows.
        delete w.data();
    }
}

} // namespace
