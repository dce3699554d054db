/*
 * Drives the warehouse inquiry, print and card windows with keystrokes and compares what they
 * show, print and store with a three-movement ledger written by SetUp. The fixture empties and
 * seeds its tables and changes two decimal settings of the shared session, which TearDown puts
 * back. A test then opens a window, types codes, presses a shortcut and reads the grid, the
 * captured messages, the text of the test PDF or the database. Messages gather in avvisi between
 * steps, so it is cleared where an earlier one could satisfy a later check. Expected balances come
 * from the seeded rows, so a changed seed affects several tests.
 */
#include "FinestreMagazzino.h"
#include "GuastiElaborazioni.h"
#include "support/Righe.h"
#include "support/StampaPdfProva.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/Query.h"
#include "warehouse/SchedeArticoli.h"
#include "warehouse/frmEsistenzeArticolo.h"
#include "warehouse/frmMovimentiArticolo.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/frmSchedeArticoli.h"
#include "warehouse/frmSchedeLotti.h"
#include "warehouse/frmStampaDepositi.h"
#include "warehouse/frmStampaMovMag.h"
#include "warehouse/frmStampeMagazzino.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// The item inquiry and the stock window driven with the keys over a small ledger: A1 loaded 10
// and sold 4 to customer 000001, A2 loaded 3.
class FinestraMovimentiArticolo : public FinestreMagazzino
{
protected:
    // A failing ASSERT leaves this method at once; the framework then skips the test body but
    // still calls TearDown.
    void SetUp() override
    {
        // The base runs first because it supplies db. A skip or a fatal failure inside it merely
        // returns here, so both are checked before the database is touched.
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        // The session outlives the test, so the old values are kept before they are overwritten.
        // With 2 decimals for amounts and 0 for quantities the inquiry shows 20,00 and 10.
        m_decimali = {a.DecimaliImporti, a.DecimaliQuantita};
        a.DecimaliImporti = 2;
        a.DecimaliQuantita = 0;
        // A table name cannot be bound as a parameter, so it is placed in the statement from this
        // fixed list. Leftover rows would upset the exact counts in the tests, such as the 3
        // ledger rows.
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Depositi"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The column holding the plus sign decides the direction: 001 has it under the unloads and
        // works with a customer, while 002 below has it under the loads and takes no counterpart.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Causali di Magazzino"),
                                  {{"Codice Causale", "001"},
                                   {"Descrizione Causale", "Vendita"},
                                   {"controparte", "C"},
                                   {"Qta Scarichi", "+"}}));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Causali di Magazzino"),
                                  {{"Codice Causale", "002"},
                                   {"Descrizione Causale", "Carico"},
                                   {"controparte", "N"},
                                   {"Qta Carichi", "+"}}));
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Depositi"), {{"Deposito", "000001"}, {"descrizione", "Sede"}}));
        // The archive holds the full six-digit key; the tests type 1 and expect the field to
        // complete it.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Clienti"),
                                  {{"Codice Cliente", "000001"}, {"Ragione Sociale", "Ditta Uno"}}));
        for (const char *c : {"A1", "A2"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Anagrafica Articoli"),
                                      {{"Codice Articolo", c},
                                       {"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(c)},
                                       {"Unità di Misura", "PZ"}}));
        // Amounts are in cents: 20.00 for ten pieces, 12.00 for four, 3.00 for three. The first
        // argument is also the day of January 2024, which the unlock test uses to split the
        // period.
        riga(1, "A1", "002", 10, 2000, "", "");
        riga(2, "A1", "001", 4, 1200, "C", "000001");
        riga(3, "A2", "002", 3, 300, "", "");
        // Balances are stored apart from the ledger and are seeded here to agree with A1's
        // movements: 10 loaded less 4 unloaded is 6 in stock, less 1 committed is 5 available. A2
        // gets no row, so the stock print also meets an item without balances.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Contabile Articoli"),
                                  {{"Deposito", "000001"},
                                   {"Codice Articolo", "A1"},
                                   {"Lotto", ""},
                                   {"Quantità Carichi", 10},
                                   {"Quantità Scarichi", 4},
                                   {"Quantità Impegnato", 1}}));
    }

    // Runs even when SetUp returned early; the pair then still holds its initial values and those
    // are written to the session.
    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliQuantita = m_decimali.second;
        FinestreMagazzino::TearDown();
    }

    // Writes one ledger row for deposit 000001. The number n serves as movement number and as day,
    // so it must stay between 1 and 31 to give a valid date. A failed insert ends this helper
    // alone, but the fatal failure it records still keeps the test body from running.
    void riga(int n,
              const char *articolo,
              const char *causale,
              double q,
              qint64 centesimi,
              const char *tipo,
              const char *cliente)
    {
        // The raw unit of Valuta is a ten-thousandth, hence the factor of 100 on cents: 2000
        // becomes 200000 raw, which the grid shows as 20,00.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{"Numero Movimento", n},
                                   {"Numero Riga", 0},
                                   {"Numero", 0},
                                   {"Tipo documento", "M"},
                                   {"Data Registrazione", QDateTime(QDate(2024, 1, n), QTime(0, 0))},
                                   {"Deposito", "000001"},
                                   {"Causale Magazzino", causale},
                                   {"Tipo cli/for", tipo},
                                   {"Codice Cliente", cliente},
                                   {"Codice Articolo", articolo},
                                   {"Descrizione Articolo", QStringLiteral("Articolo ") + QString::fromUtf8(articolo)},
                                   {"Quantità", q},
                                   {"moltiplicatore", 1},
                                   {"IMPORTO", QVariant::fromValue(Valuta::daGrezzo(centesimi * 100))},
                                   {"Cambio", 1}}));
    }

    // Returns the display text of one column from top to bottom, formatted as the grid shows it.
    // Comparing the list therefore checks values, row order and row count together; an empty model
    // gives an empty list.
    static QStringList colonna(QTableView *g, int c)
    {
        QStringList v;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            v << g->model()->index(r, c).data().toString();
        return v;
    }

    // Finds a window that another window opened and that the test has no pointer to. allWidgets()
    // also returns hidden widgets and promises no order, so the answer is definite only while at
    // most one T exists. Null means there is none.
    template<class T>
    static T *finestraAperta()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *f = qobject_cast<T *>(w))
                return f;
        return nullptr;
    }

    // Amount decimals first, quantity decimals second.
    std::pair<int, int> m_decimali{2, 0};
};

// Follows one inquiry window from its first focus through two searches to its closing. The second
// search relies on the item code still being in its field from the first.
TEST_P(FinestraMovimentiArticolo, FiltriTotaliEApertura)
{
    auto *w = apriFinestra<frmMovimentiArticolo>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Visualizza movimenti magazzino"));
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->hasFocus());
    // Under "Tutti" the counterpart code cannot be typed.
    EXPECT_FALSE(campo(w, "txtCodCliFor")->isEnabled());
    digitaCodice(campo(w, "txtCodiceArticolo"), QStringLiteral("A1"));
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Articolo A1"));
    campo(w, "txtCodiceArticolo")->setFocus(Qt::OtherFocusReason);
    // Return in the item code runs the search and turns to the results tab. The item filter leaves
    // out A2's load, so two of the three movements remain.
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_Return);
    EXPECT_EQ(campo<QTabWidget>(w, "tabSfondo")->currentIndex(), 1);
    QTableView *g = w->griglia();
    ASSERT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(colonna(g, 0), (QStringList{"1", "2"}));
    // Column 21 tells loads (C) from unloads (S). The amounts in column 19 are positive for both,
    // so the direction has to be applied when the totals are worked out.
    EXPECT_EQ(colonna(g, 21), (QStringList{"C", "S"}));
    EXPECT_EQ(colonna(g, 19), (QStringList{"20,00", "12,00"}));
    EXPECT_EQ(g->model()->headerData(29, Qt::Horizontal).toString(), QStringLiteral("Libero1"));
    EXPECT_EQ(campo(w, "txtQtaCarichi")->text(), QStringLiteral("10"));
    EXPECT_EQ(campo(w, "txtQtaScarichi")->text(), QStringLiteral("4"));
    // The balance is loads less unloads: 10 - 4 = 6 pieces, and 20,00 - 12,00 = 8,00 in value.
    EXPECT_EQ(campo(w, "txtQtaSaldo")->text(), QStringLiteral("6"));
    EXPECT_EQ(campo(w, "txtValSaldo")->text(), QStringLiteral("8,00"));

    // Customers: the code can be typed; an unknown one keeps the focus with its message.
    campo<QTabWidget>(w, "tabSfondo")->setCurrentIndex(0);
    auto *clienti = campo<QRadioButton>(w, "optTipoControparte_1");
    clienti->setFocus(Qt::OtherFocusReason);
    // Space selects the radio button as a user would, so the change of label and the enabling of
    // the code field are tested through the button's own signals.
    QTest::keyClick(clienti, Qt::Key_Space);
    EXPECT_EQ(campo<QLabel>(w, "lblCliFor")->text(), QStringLiteral("Cliente"));
    EXPECT_TRUE(campo(w, "txtCodCliFor")->isEnabled());
    digitaCodice(campo(w, "txtCodCliFor"), QStringLiteral("9"));
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Codice non in archivio.")))
        << avvisi.testi().join('/').toStdString();
    EXPECT_TRUE(campo(w, "txtCodCliFor")->hasFocus());
    // Cleared so that the message just checked cannot satisfy a later check.
    avvisi.azzera();
    digitaCodice(campo(w, "txtCodCliFor"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtCodCliFor")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtRagSoc")->text(), QStringLiteral("Ditta Uno"));
    digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("9"));
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Codice causale di magazzino non in archivio.")));
    avvisi.azzera();
    digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDesCausale")->text(), QStringLiteral("Vendita"));
    digitaCodice(campo(w, "txtDaDeposito"), QStringLiteral("7"));
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Codice deposito non in archivio.")));
    avvisi.azzera();
    digitaCodice(campo(w, "txtDaDeposito"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDesDaDeposito")->text(), QStringLiteral("Sede"));
    campo(w, "txtCodiceArticolo")->setFocus(Qt::OtherFocusReason);
    // Ctrl+R searches with the filters in force together: item A1, customer 000001, reason 001 and
    // a range that starts at deposit 000001. The load has another reason and no customer, so
    // movement 2 alone is left.
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(colonna(g, 9), QStringList{"000001"});

    // F5 on a row opens its movement in a new movement window.
    g->setFocus(Qt::OtherFocusReason);
    // F5 works on the current row, so one is made current first.
    g->setCurrentIndex(g->model()->index(0, 0));
    QTest::keyClick(g, Qt::Key_F5);
    auto *m = finestraAperta<frmMovimentiMagazzino>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(campo(m, "txtNumReg")->text(), QStringLiteral("2"));
    EXPECT_EQ(campo(m, "txtCodiceCausale")->text(), QStringLiteral("001"));
    m->close();

    // Closing remembers the deposit range and the options under the caption.
    w->close();
    // The keys are the window's caption plus a suffix. An inquiry opened under a different caption
    // therefore remembers its choices separately, which the F6 test relies on.
    EXPECT_EQ(LeggiRiferimento(QStringLiteral("Visualizza movimenti magazzino-DaDeposito")), QStringLiteral("000001"));
    EXPECT_EQ(LeggiRiferimento(QStringLiteral("Visualizza movimenti magazzino-TipoCon")), QStringLiteral("C"));
    EXPECT_TRUE(w->FlagIsUnload);
}

// F3 in the inquiry's code fields opens the archive's window on the typed code; a hostile text
// typed in the description and the lot fields is searched as typed: nothing found, nothing said.
TEST_P(FinestraMovimentiArticolo, F3ETestiOstili)
{
    // An empty codice means that F3 is pressed with nothing typed. The window that opens is
    // recognised by its object name, so the test does not need the classes of those windows.
    const struct
    {
        const char *campo, *codice, *finestra;
    } collegate[] = {{"txtCodCausale", "1", "frmCausaliMagazzino"},
                     {"txtDaDeposito", "1", "frmDepositi"},
                     {"txtADeposito", "1", "frmDepositi"},
                     {"txtDaLotto", "", "frmAnagraficaLotti"}};
    for (const auto &c : collegate) {
        // A new inquiry for each case keeps the code typed in one from acting as a filter in the
        // next. QPointer turns null if the window is destroyed on the way, which makes the later
        // delete a no-op.
        QPointer<frmMovimentiArticolo> w = apriFinestra<frmMovimentiArticolo>();
        QLineEdit *e = campo(w, c.campo);
        if (*c.codice)
            digitaCodice(e, QString::fromLatin1(c.codice));
        e->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(e, Qt::Key_F3);
        QCoreApplication::processEvents();
        QWidget *aperta = nullptr;
        for (QWidget *x : QApplication::allWidgets())
            if (x->objectName() == QLatin1String(c.finestra))
                aperta = x;
        ASSERT_NE(aperta, nullptr) << c.campo;
        aperta->close();
        // Must be gone before the next case, because the search above goes through the live
        // widgets: frmDepositi is expected twice, and a leftover would satisfy the second check
        // without F3 doing anything.
        delete aperta;
        delete w.data();
        QCoreApplication::processEvents();
    }
    auto *w = apriFinestra<frmMovimentiArticolo>();
    QTableView *g = w->griglia();
    // A percent sign taken as a wildcard would bring rows back, and so would a quote that ended
    // the SQL text early. A count of 0 shows that the characters were compared literally.
    for (const char *nome : {"txtDescrizioneArticolo", "txtDaLotto"})
        for (const QString &t : {QStringLiteral("x' OR '1'='1"), QStringLiteral("%"), QStringLiteral("_")}) {
            QLineEdit *e = campo(w, nome);
            e->setFocus(Qt::OtherFocusReason);
            e->clear();
            QTest::keyClicks(e, t);
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(g->model()->rowCount(), 0) << nome << " " << t.toStdString();
            e->clear();
            campo<QTabWidget>(w, "tabSfondo")->setCurrentIndex(0);
        }
    // The three seeded movements are still there after the searches.
    EXPECT_EQ(righe(QStringLiteral("Movimenti Magazzino")), 3);
}

// F6 in the movement window's item code: its own inquiry, named after it, with the counterpart
// when the inquiry remembers customers under that caption.
TEST_P(FinestraMovimentiArticolo, F6DallaFinestraMovimenti)
{
    auto *m = apriFinestra<frmMovimentiMagazzino>();
    // The inquiry opened from here gets this window's caption, an arrow and its own name as
    // caption, and looks up its remembered choices under it. The value is stored before F6 because
    // the inquiry must find it when it opens.
    ASSERT_TRUE(ScriviRiferimento(m->windowTitle() + QStringLiteral("->Visualizza movimenti magazzino-TipoCon"),
                                  QStringLiteral("C")));
    auto *numero = campo(m, "txtNumReg");
    numero->setFocus(Qt::OtherFocusReason);
    numero->selectAll();
    // Number 9 is not in the ledger, so leaving the field starts a new movement. The fields typed
    // below belong to that state, hence the ASSERT on it.
    QTest::keyClicks(numero, QStringLiteral("9"));
    QTest::keyClick(numero, Qt::Key_Tab);
    ASSERT_TRUE(m->inStatoDati());
    // The reason comes before the counterpart because it decides which kind is expected: 001 works
    // with customers.
    digitaCodice(campo(m, "txtCodiceCausale"), QStringLiteral("1"));
    digitaCodice(campo(m, "txtDeposito"), QStringLiteral("1"));
    digitaCodice(campo(m, "txtCodiceCliente"), QStringLiteral("1"));
    auto *articolo = campo(m, "txtCodiceArticolo");
    articolo->setFocus(Qt::OtherFocusReason);
    // With an empty item code nothing may open. The check would find an inquiry left by an earlier
    // step too, so it has to come before the first successful F6.
    QTest::keyClick(articolo, Qt::Key_F6);
    EXPECT_EQ(finestraAperta<frmMovimentiArticolo>(), nullptr) << "no item code: a beep";
    QTest::keyClicks(articolo, QStringLiteral("A1"));
    QTest::keyClick(articolo, Qt::Key_F6);
    auto *w = finestraAperta<frmMovimentiArticolo>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), m->windowTitle() + QStringLiteral("->Visualizza movimenti magazzino"));
    EXPECT_EQ(campo(w, "txtCodCliFor")->text(), QStringLiteral("000001"));
    // A1 has two movements, but its load carries no counterpart, so the customer filter leaves
    // movement 2.
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1) << "A1 sold to 000001";
    EXPECT_EQ(w->righe().at(0).numeroMovimento, 2);
    // Again: the same instance, refreshed.
    articolo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(articolo, Qt::Key_F6);
    // Counting the live instances shows whether the second F6 reused the window; the single row
    // checked afterwards shows that the refresh replaced the rows instead of adding to them.
    int quante = 0;
    for (QWidget *x : QApplication::allWidgets())
        quante += qobject_cast<frmMovimentiArticolo *>(x) ? 1 : 0;
    EXPECT_EQ(quante, 1);
    EXPECT_EQ(w->righe().size(), 1);
}

// Takes the stock window from an empty code to a found item. The availability it expects depends
// on the seeded balance row, since the ledger rows hold no committed quantity.
TEST_P(FinestraMovimentiArticolo, EsistenzeDellArticolo)
{
    auto *w = apriFinestra<frmEsistenzeArticolo>();
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->hasFocus());
    // With no code there is nothing to add up, so a message appears and the total stays at zero.
    // Its five decimals do not follow DecimaliQuantita, which SetUp puts at 0.
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Nessun dato da elaborare.")));
    EXPECT_EQ(campo(w, "txtTotEsistenza")->text(), QStringLiteral("0,00000"));
    avvisi.azzera();
    digitaCodice(campo(w, "txtCodiceArticolo"), QStringLiteral("A1"));
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Articolo A1"));
    campo(w, "txtCodiceArticolo")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_Return);
    QTableWidget *g = w->griglia();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Sede"));
    // Columns 3 and 4 hold stock and availability: 10 - 4 = 6, then 6 - 1 committed = 5. With a
    // single deposit the totals below equal its row.
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("6,00000"));
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("5,00000"));
    EXPECT_EQ(campo(w, "txtTotEsistenza")->text(), QStringLiteral("6,00000"));
    EXPECT_EQ(campo(w, "txtTotDisponibilità")->text(), QStringLiteral("5,00000"));
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join('/').toStdString();
}

// The movement print with the keys: the reason typed, Ctrl+S; the PDF holds the group, the
// signed rows and the general balances.
// Each inquiry and print window opens with the keys in its first field and every choice of its
// option groups on its first button.
TEST_P(FinestraMovimentiArticolo, PrimoCampoEScelteAllApertura)
{
    // The windows have different types, so the table stores a function that opens one and returns
    // it as a plain QWidget. An empty scelti skips the check on the options.
    const struct
    {
        std::function<QWidget *()> apri;
        const char *primo;
        std::vector<const char *> scelti;
    } casi[] = {
        {[] { return apriFinestra<frmStampaMovMag>(); }, "txtCodCausale", {"optTipoMov_0", "optTipoControparte_0"}},
        {[] { return apriFinestra<frmMovimentiArticolo>(); },
         "txtCodiceArticolo",
         {"optTipoMov_0", "optTipoControparte_0"}},
        {[] { return apriFinestra<frmSchedeArticoli>(); }, "optTipo_0", {"optTipo_0"}},
        {[] { return apriFinestra<frmSchedeLotti>(); }, "txtDaData", {}},
        {[] { return apriFinestra<frmEsistenzeArticolo>(); }, "txtCodiceArticolo", {}},
        {[] { return apriFinestra<frmStampaDepositi>(); }, "txtDaDeposito", {}},
        {[] {
             // This window serves several prints and learns which one is wanted from
             // StampaRichiesta when it opens.
             return apriFinestra<frmStampeMagazzino>(
                 {{QStringLiteral("StampaRichiesta"), QStringLiteral("Sotto/Sopra Scorta")}});
         },
         "txtCodiceGruppo",
         {}},
    };
    for (const auto &c : casi) {
        QWidget *w = c.apri();
        // Lets the event loop run for a moment, so that the events from showing the window and
        // placing the focus are handled before the focus is read.
        QTest::qWait(20);
        const QWidget *primo = campo<QWidget>(w, c.primo);
        const QWidget *f = QApplication::focusWidget();
        // A composite field can pass the focus on to an editor inside it, so a focused descendant
        // of the named field counts as well. The focus widget may also be null, which fails here
        // with its own text instead of being dereferenced.
        EXPECT_TRUE(f && (f == primo || primo->isAncestorOf(f)))
            << w->metaObject()->className() << ": " << (f ? f->objectName().toStdString() : "no focus");
        for (const char *s : c.scelti)
            EXPECT_TRUE(campo<QRadioButton>(w, s)->isChecked()) << w->metaObject()->className() << ": " << s;
        w->close();
    }
}

// Each analysis print shows its own options only and is as tall as they are: the status line
// under them gets no spare room (the window kept the height of all four option frames).
TEST_P(FinestraMovimentiArticolo, StampeMagazzinoAltezzaDelleSueScelte)
{
    for (const char *tipo : {"Giacenze", "Ordinato/Impegnato", "Sotto/Sopra Scorta", "Invenduto"}) {
        auto *w = apriFinestra<frmStampeMagazzino>({{QStringLiteral("StampaRichiesta"), QString::fromUtf8(tipo)}});
        QTest::qWait(20);
        const auto *stato = campo<QLabel>(w, "lblStato");
        // Spare height in the window would stretch this label, so its height is what gets
        // measured. With a font 16 px high, for example, the label may reach 48 px.
        EXPECT_LE(stato->height(), 3 * stato->fontMetrics().height()) << tipo << ": " << w->height() << " px";
        w->close();
    }
}

// Each analysis print gives every field and option it shows a letter of its own that reaches it.
TEST_P(FinestraMovimentiArticolo, StampeMagazzinoUnaLetteraPerScelta)
{
    for (const char *tipo : {"Giacenze", "Ordinato/Impegnato", "Sotto/Sopra Scorta", "Invenduto"}) {
        // Adds the print's name to a failure below; the compared lists alone would not tell which
        // of the four openings was at fault.
        SCOPED_TRACE(tipo);
        auto *w = apriFinestra<frmStampeMagazzino>({{QStringLiteral("StampaRichiesta"), QString::fromUtf8(tipo)}});
        QTest::qWait(20);
        // The three helpers return what they object to, so an empty list is a pass and a failure
        // shows the culprits.
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        w->close();
    }
}

// Prints one selection twice, first cancelled and then delivered, and checks both the text of the
// PDF and the rows in the work table.
TEST_P(FinestraMovimentiArticolo, StampaMovimentiConISaldi)
{
    // Until in() names a file, pdf behaves like a user who cancels at the destination. The request
    // is still counted in mostrate.
    StampaPdfProva pdf;
    auto *w = apriFinestra<frmStampaMovMag>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa movimenti magazzino"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoControparte_0")->isChecked()) << "every counterpart";
    digitaCodice(campo(w, "txtCodCausale"), QStringLiteral("9"));
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Codice causale di magazzino non in archivio.")));
    avvisi.azzera();
    // The unknown reason is removed so that the print is not restricted to it.
    campo(w, "txtCodCausale")->clear();
    // The range runs from A1 to A1, which keeps A2's load out of the print and of its balances.
    digitaCodice(campo(w, "txtDaCodiceArticolo"), QStringLiteral("A1"));
    EXPECT_EQ(campo(w, "txtDaDescrizioneArticolo")->text(), QStringLiteral("Articolo A1"));
    digitaCodice(campo(w, "txtACodiceArticolo"), QStringLiteral("A1"));
    campo(w, "txtDaCodiceArticolo")->setFocus(Qt::OtherFocusReason);
    // A print cancelled at its destination leaves no item's progress in the status bar.
    QTest::keyClick(campo(w, "txtDaCodiceArticolo"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Pronto"));
    pdf.in(cartella() + QStringLiteral("/movimenti.pdf"));
    QTest::keyClick(campo(w, "txtDaCodiceArticolo"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 2) << avvisi.testi().join('/').toStdString();
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Completato"));
    const QString t = pdf.testo();
    for (const char *atteso :
         {"STAMPA MOVIMENTI ARTICOLI", "Articolo A1", "Vendita", "TOTALE GENERALE QUANTITA'", "TOTALE GENERALE VALORE"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << atteso << "\n" << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("-4"))) << "the unload is negative";
    EXPECT_TRUE(t.contains(QStringLiteral("8,00"))) << "20.00 loaded less 12.00 unloaded";
    // One row for each of A1's two movements: the cancelled run before it has not left rows that
    // add to these.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Elaborazione movimenti per articolo")), 2);
}

// Checks that the deposit is mandatory and that the print also lists an item of the archive that
// has no balance row.
TEST_P(FinestraMovimentiArticolo, StampaGiacenzeDelDeposito)
{
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/giacenze.pdf"));
    auto *w = apriFinestra<frmStampeMagazzino>({{QStringLiteral("StampaRichiesta"), QStringLiteral("Giacenze")}});
    // The window holds the option frames of several prints and shows the one for the print
    // requested.
    EXPECT_TRUE(campo<QWidget>(w, "frameGiacenza")->isVisible());
    EXPECT_FALSE(campo<QWidget>(w, "frameScorta")->isVisible());
    // Emptied whatever it holds on opening, to reach the check on the mandatory field.
    campo(w, "txtDeposito")->clear();
    campo(w, "txtCodiceGruppo")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(w, "txtCodiceGruppo"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Campo obbligatorio.")));
    avvisi.azzera();
    digitaCodice(campo(w, "txtDeposito"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Sede"));
    QTest::keyClick(campo(w, "txtDeposito"), Qt::Key_S, Qt::ControlModifier);
    // The count is 1 and not 2 because the refused run stopped before a destination was asked.
    EXPECT_EQ(pdf.mostrate, 1) << avvisi.testi().join('/').toStdString();
    const QString t = pdf.testo();
    EXPECT_TRUE(t.contains(QStringLiteral("STAMPA GIACENZE MAGAZZINO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Articolo A1")));
    EXPECT_TRUE(t.contains(QStringLiteral("Articolo A2"))) << "never moved: a zero row";
}

// Definitive stock cards with the keys: the period proposed after the last print, a cancelled
// print marks nothing, a delivered one marks what it printed and moves the last print date.
TEST_P(FinestraMovimentiArticolo, SchedeDefinitiveSegnateDopoLaStampa)
{
    // SetUp does not touch the company table. A row must exist here, because an UPDATE on an empty
    // table succeeds without storing the date.
    if (contaRighe(db, QStringLiteral("Tabella Azienda")) == 0) {
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{"Ragione Sociale", "Prova"}}));
    }
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultima stampa schede\" = ?"),
                          {QDateTime(QDate(2023, 12, 31), QTime(0, 0))}));
    StampaPdfProva pdf;
    auto *w = apriFinestra<frmSchedeArticoli>();
    EXPECT_EQ(campo(w, "txtUltimaStampa")->text(), QStringLiteral("31/12/2023"));
    auto *definitiva = campo<QRadioButton>(w, "optTipo_1");
    definitiva->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(definitiva, Qt::Key_Space);
    // The day after 31/12/2023 opens the period and the end of that month closes it, so it takes
    // in the movements of 1, 2 and 3 January.
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDaData")->Text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtAData")->Text(), QStringLiteral("31/01/2024"));
    // No file has been named yet, so this print ends as cancelled.
    QTest::keyClick(definitiva, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Flag Schede\" = 'S'")), 0)
        << "a cancelled print marks nothing";
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral("Pronto")) << "no step of the item selection left behind";
    pdf.in(cartella() + QStringLiteral("/schede.pdf"));
    QTest::keyClick(definitiva, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 2) << avvisi.testi().join('/').toStdString();
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("Saldo precedente")));
    // Marks and date move together: the three movements are flagged, the last print date becomes
    // the end of the period, and the next period starts on the day after it.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Flag Schede\" = 'S'")), 3);
    EXPECT_EQ(campo(w, "txtUltimaStampa")->text(), QStringLiteral("31/01/2024"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDaData")->Text(), QStringLiteral("01/02/2024")) << "the next period";
}

// A definitive run whose delivery fails, or any of whose statements up to the marking fails,
// marks nothing and keeps the last print date; its hold is let go (or, when letting go is what failed, kept by
// this workstation, which runs again).
TEST_P(FinestraMovimentiArticolo, SchedeDefinitiveConUnGuasto)
{
    if (contaRighe(db, QStringLiteral("Tabella Azienda")) == 0) {
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{"Ragione Sociale", "Prova"}}));
    }
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultima stampa schede\" = ?"),
                          {QDateTime(QDate(2023, 12, 31), QTime(0, 0))}));
    // This lambda and the next query the database at each call, so they report what a run really
    // left and not what the window remembers. The hold is trimmed, so blanks alone count as no
    // hold.
    const auto segnati = [&] {
        return contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Flag Schede\" = 'S'"));
    };
    const auto blocco = [&] { return LeggiRiferimento(db, SchedeArticoli::NomeBlocco).trimmed(); };
    StampaPdfProva pdf;
    auto *w = apriFinestra<frmSchedeArticoli>();
    auto *definitiva = campo<QRadioButton>(w, "optTipo_1");
    definitiva->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(definitiva, Qt::Key_Space);
    // A folder in place of the file: the print cannot be written.
    pdf.in(cartella());
    QTest::keyClick(definitiva, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_EQ(segnati(), 0);
    // A new SchedeArticoli reads the stored date without going through the open window.
    EXPECT_EQ(SchedeArticoli(db).dataUltimaStampa(), QDate(2023, 12, 31));
    EXPECT_TRUE(blocco().isEmpty());

    pdf.in(cartella() + QStringLiteral("/schede.pdf"));
    bool riuscito = false;
    // Each round makes the n-th statement of a whole print fail. A failed round leaves marks and
    // date as they were, so the next one starts from the same point and gets one statement
    // further. If a print ran 40 statements, round 41 would count 40, which is less than n, and
    // the loop would end. The limit of 2000 stops it if that moment does not come.
    for (int n = 1; n < 2000 && !riuscito; ++n) {
        int contate = 0;
        QString fallita;
        GuastaIstruzione(n, contate, fallita);
        QTest::keyClick(definitiva, Qt::Key_S, Qt::ControlModifier);
        // The fault is taken away before the checks, whose own queries would otherwise be counted
        // or made to fail. It also writes to contate and fallita, which cease to exist at the end
        // of the round.
        ImpostaGuastoDiProva({});
        // Through once the marking is in: what fails after it only shows the new period.
        riuscito = contate < n || segnati() == 3;
        if (riuscito)
            break;
        // These are ASSERTs because a run that left marks or a new date behind would give the
        // following rounds a different starting point.
        ASSERT_EQ(segnati(), 0) << "statement " << n << ": " << fallita.toStdString();
        ASSERT_EQ(SchedeArticoli(db).dataUltimaStampa(), QDate(2023, 12, 31)) << "statement " << n;
        ASSERT_TRUE(blocco().isEmpty() || blocco() == Sessione::corrente().IdPostazione) << "statement " << n;
    }
    EXPECT_TRUE(riuscito);
    // The final state is that of one complete print, with no hold remaining even if an earlier
    // round had left this workstation's.
    EXPECT_EQ(segnati(), 3);
    EXPECT_EQ(SchedeArticoli(db).dataUltimaStampa(), QDate(2024, 1, 31));
    EXPECT_TRUE(blocco().isEmpty());
}

// The unlock waits for a definitive print running on another workstation, as a second
// definitive print does, and goes through once that one lets go.
TEST_P(FinestraMovimentiArticolo, SbloccoAttendeLaDefinitiva)
{
    if (contaRighe(db, QStringLiteral("Tabella Azienda")) == 0) {
        ASSERT_TRUE(inserisciRiga(db, QStringLiteral("Tabella Azienda"), {{"Ragione Sociale", "Prova"}}));
    }
    // Builds the state that follows a definitive print of January: the date at the end of the
    // month and, with the next statement, the three movements flagged.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Data ultima stampa schede\" = ?"),
                          {QDateTime(QDate(2024, 1, 31), QTime(0, 0))}));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Flag Schede\" = 'S'"), {}));
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Postazioni Connesse\""), {}));
    const QDateTime ora = QDateTime::currentDateTimeUtc();
    // PC99 gets a presence row whose last signal is the current time, so the hold written next
    // belongs to a workstation that appears to be connected.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Postazioni Connesse"),
                              {{"Id Sessione", "s9"},
                               {"Nome Computer", "pc9"},
                               {"IdPostazione", "PC99"},
                               {"Inizio", ora},
                               {"Ultimo Segnale", ora}}));
    ASSERT_TRUE(ScriviRiferimento(db, SchedeArticoli::NomeBlocco, QStringLiteral("PC99")));
    const auto segnati = [&] {
        return contaRighe(db, QStringLiteral("Movimenti Magazzino"), QStringLiteral("\"Flag Schede\" = 'S'"));
    };
    auto *w = apriFinestra<frmSchedeArticoli>();
    campo<TextBoxDate>(w, "txtDaData")->setText(QStringLiteral("02/01/2024"));
    auto *sblocca = w->findChild<QAction *>(QStringLiteral("mnuSblocca"));
    ASSERT_NE(sblocca, nullptr);
    // The answer is given beforehand because trigger() runs the action to its end before it
    // returns.
    avvisi.rispondi(Avvisi::Risposta::Si);
    sblocca->trigger();
    EXPECT_TRUE(avvisi.testi().join('/').contains(QStringLiteral("in corso sulla postazione PC99")))
        << avvisi.testi().join('/').toStdString();
    // The refused unlock leaves marks, date and the other workstation's hold as they were.
    EXPECT_EQ(segnati(), 3);
    EXPECT_EQ(SchedeArticoli(db).dataUltimaStampa(), QDate(2024, 1, 31));
    EXPECT_EQ(LeggiRiferimento(db, SchedeArticoli::NomeBlocco).trimmed(), QStringLiteral("PC99"));

    // An empty value means no hold, so this plays the part of PC99 finishing its print.
    ASSERT_TRUE(ScriviRiferimento(db, SchedeArticoli::NomeBlocco, QString()));
    avvisi.rispondi(Avvisi::Risposta::Si);
    sblocca->trigger();
    EXPECT_EQ(segnati(), 1) << "movements 2 and 3 are printable again";
    // The start date typed above was 02/01/2024, so the last print date falls back to the day
    // before it, and the movement of 1 January keeps its flag.
    EXPECT_EQ(SchedeArticoli(db).dataUltimaStampa(), QDate(2024, 1, 1));
    EXPECT_TRUE(LeggiRiferimento(db, SchedeArticoli::NomeBlocco).trimmed().isEmpty());
}

// Lot cards with the keys: no lot in the ledger says so; the lotless movements on request print.
TEST_P(FinestraMovimentiArticolo, SchedeLottiConLottiNulli)
{
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/lotti.pdf"));
    auto *w = apriFinestra<frmSchedeLotti>();
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoMov_1")->isChecked()) << "loads and unloads by default";
    auto *nulli = campo<QCheckBox>(w, "chkStampaLottiNulli");
    // The seeded movements carry no lot. With the box unticked there is nothing to print, and the
    // run ends with a message before a destination is asked.
    nulli->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(nulli, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(avvisi.testi().contains(QStringLiteral("Nessun movimento per i lotti selezionati.")));
    EXPECT_EQ(pdf.mostrate, 0);
    // Space ticks the box, and the same shortcut now takes in the movements without a lot.
    QTest::keyClick(nulli, Qt::Key_Space);
    QTest::keyClick(nulli, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("Stampa carichi/scarichi lotti"))) << pdf.testo().toStdString();
    w->close();
    // The tick is stored when the window closes, so it is read after close().
    EXPECT_EQ(LeggiRiferimento(QStringLiteral("Schede lotti: stampa lotti nulli")), QStringLiteral("1"));
}

// Instantiates the suite; without an instantiation the TEST_P bodies above would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraMovimentiArticolo);

} // namespace
