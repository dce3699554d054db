/*
 * Works the instalment manager and the windows it opens as a user would, and compares what the
 * grid and total boxes show with what the database holds. Rows are written first and gestione()
 * then opens the manager, since its list is read while the window comes up. For a step that opens
 * a modal window, a handler is left with quandoAppare before the button is pressed; it types,
 * checks and closes the window, and the test goes on afterwards. The later tests cover the reread
 * after a bank list is saved, and the keyboard paths between rows, buttons and labels.
 */
#include "ProvaScadenze.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/ui/ControlliForm.h"
#include "receivables/ModelloScadenziario.h"
#include "receivables/clsDistinteEffetti.h"
#include "receivables/frmEffetto.h"
#include "receivables/frmGestioneScadenze.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class FinestreScadenzeTest : public ProvaScadenze
{
protected:
    // Rows a test needs in the first list must be written before this call, because the model is
    // already filled when it returns.
    frmGestioneScadenze *gestione()
    {
        auto *w = apriFinestra<frmGestioneScadenze>();
        QTest::qWait(50); // the first load runs once the window is up
        QCoreApplication::processEvents();
        return w;
    }
    static QString testo(QWidget *w, const char *nome) { return campo(w, nome)->text(); }
    // When the button opens a modal window, the click does not return until that window is closed.
    // The handler must therefore be set before this call, and the lines after it see the finished
    // result.
    static void premi(QWidget *w, const char *pulsante)
    {
        QTest::mouseClick(w->findChild<QPushButton *>(QString::fromLatin1(pulsante)), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Types into a date or amount box as the user does, then leaves it with Tab.
    static void digita(QWidget *finestra, const char *nome, const QString &t)
    {
        QWidget *w = finestra->findChild<QWidget *>(QString::fromLatin1(nome));
        // A failed ASSERT in a helper leaves just the helper; the test that called it carries on.
        ASSERT_NE(w, nullptr) << nome;
        // The named widget may be a box built around a line edit, so the keys are sent to the
        // inner edit that casellaDi finds.
        QLineEdit *e = casellaDi(w);
        ASSERT_NE(e, nullptr) << nome;
        e->setFocus(Qt::TabFocusReason);
        // Selecting the old text makes the typed one replace it: putting 0 over a typed 40 must
        // not end up as a longer number.
        e->selectAll();
        QTest::keyClicks(e, t);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static void scegliRighe(frmGestioneScadenze *w, const QList<int> &righe)
    {
        QTableView *g = w->griglia();
        // Ctrl+click toggles a row, so a row left selected from an earlier step would be switched
        // off instead of on.
        g->clearSelection();
        for (const int r : righe)
            QTest::mouseClick(g->viewport(),
                              Qt::LeftButton,
                              Qt::ControlModifier,
                              g->visualRect(g->model()->index(r, 2)).center());
    }
    // Reads one column from top to bottom, so a single list comparison checks the values, their
    // order and the number of rows.
    QStringList celle(frmGestioneScadenze *w, int colonna)
    {
        QStringList c;
        for (int r = 0; r < w->modello()->rowCount(); ++r)
            c << w->modello()->testo(r, colonna);
        return c;
    }
};

// A new instalment typed in: the counterpart completes name, bank and account, the button
// computes BBAN and IBAN (CIN X, check 60), Enter saves it and the manager lists and counts it.
TEST_P(FinestreScadenzeTest, NuovaScadenzaConIbanDaTastiera)
{
    frmGestioneScadenze *g = gestione();
    EXPECT_EQ(g->modello()->rowCount(), 0);
    bool salvato = false;
    // The handler captures the test's locals by reference; this works because premi returns after
    // the window has closed, with those locals still alive.
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
        auto *e = static_cast<frmEffetto *>(w);
        EXPECT_EQ(testo(w, "txtNumeroProgressivo"), QStringLiteral("1"));
        digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
        EXPECT_EQ(testo(w, "txtCodiceCliente"), QStringLiteral("000001"));
        EXPECT_EQ(testo(w, "txtRagioneSociale"), QStringLiteral("Rossi Srl"));
        EXPECT_EQ(testo(w, "txtDescrizioneAgenzia"), QStringLiteral("Agenzia Centro"));
        EXPECT_EQ(testo(w, "txtContoCorrente"), QStringLiteral("123456"));
        premi(w, "cmdCalcolaBBAN");
        // The parts are the check letter X, bank 05428, branch 11101 and the account 123456 padded
        // with zeros to twelve digits.
        EXPECT_EQ(testo(w, "txtBban"), QStringLiteral("X0542811101000000123456"));
        // This box holds just the country and the two check digits; followed by the BBAN they make
        // the full IBAN.
        EXPECT_EQ(testo(w, "txtIBAN"), QStringLiteral("IT60"));
        digitaCodice(campo(w, "txtNumeroDocumento"), QStringLiteral("15"));
        // Dates are typed as day, month and year without separators, so this is 1 February 2025.
        digita(w, "txtDataDocumento", QStringLiteral("01022025"));
        digita(w, "txtImportoDocumento", QStringLiteral("150"));
        digita(w, "txtDataScadenza", QStringLiteral("31032025"));
        digita(w, "txtImportoScadenza", QStringLiteral("150"));
        // 40 is neither nothing nor the whole 150, so the first Enter is refused and the window
        // stays open. With 0 the same key saves.
        digita(w, "txtImportoPagato", QStringLiteral("40"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A bank receipt is paid all or nothing.
        EXPECT_TRUE(avvisi.contiene(
            QStringLiteral("Per i pagamenti bancari l'importo pagato deve essere uguale all'importo da pagare.")));
        EXPECT_TRUE(w->isVisible());
        digita(w, "txtImportoPagato", QStringLiteral("0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Read inside the handler, while the window is certain to exist.
        salvato = e->EffettoSalvato;
    });
    premi(g, "cmdIns");
    EXPECT_TRUE(salvato);
    ASSERT_EQ(g->modello()->rowCount(), 1);
    EXPECT_EQ(celle(g, 3), QStringList{QStringLiteral("Rossi Srl")});
    EXPECT_EQ(celle(g, 6), QStringList{QStringLiteral("150,00")});
    EXPECT_EQ(testo(g, "txtTotaleScadenze"), QStringLiteral("150,00"));
    EXPECT_EQ(testo(g, "txtTotaleRB"), QStringLiteral("150,00"));
    EXPECT_EQ(testo(g, "txtNumeroRB"), QStringLiteral("1"));
    // From here the values are read from the database, so they prove what was saved and not just
    // what the grid shows.
    EXPECT_EQ(valore(1, QStringLiteral("IBAN")).toString(), QStringLiteral("IT60"));
    EXPECT_EQ(valore(1, QStringLiteral("BBAN")).toString(), QStringLiteral("X0542811101000000123456"));
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Scadenza"))), Valuta::daIntero(150));
    // The handler does not touch the kind of payment: RB is there without being chosen by hand.
    EXPECT_EQ(valore(1, QStringLiteral("Tipo di Effetto")).toString(), QStringLiteral("RB"));
}

// A change of the amount paid through the window moves the totals; Esc leaves nothing saved;
// a kind of payment the list does not know is written back as it was.
TEST_P(FinestreScadenzeTest, VariazioneETipoSconosciuto)
{
    scrivi(scadenza(1, QStringLiteral("RD"), Valuta::daIntero(100)));
    scrivi(scadenza(2, QStringLiteral("ZZ"), Valuta::daIntero(40)));
    frmGestioneScadenze *g = gestione();
    ASSERT_EQ(g->modello()->rowCount(), 2);
    // Open amounts are 100 and 40. Paying 30 on the first brings the total to 110, and raising the
    // second from 40 to 45 brings it to 115.
    EXPECT_EQ(testo(g, "txtTotaleAttive"), QStringLiteral("140,00"));
    g->griglia()->setCurrentIndex(g->modello()->index(0, 0));
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
        // The focus is on an edit inside the amount box, hence the ancestor check. The condition
        // in front avoids passing a null pointer when no widget has the focus.
        EXPECT_EQ(QApplication::focusWidget()
                      ? campo<QWidget>(w, "txtImportoPagato")->isAncestorOf(QApplication::focusWidget())
                      : false,
                  true);
        digita(w, "txtImportoPagato", QStringLiteral("30"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(g, "cmdVar");
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta::daIntero(30));
    EXPECT_EQ(testo(g, "txtTotaleAttive"), QStringLiteral("110,00"));
    EXPECT_EQ(celle(g, 7).first(), QStringLiteral("30,00"));

    g->griglia()->setCurrentIndex(g->modello()->index(1, 0));
    // Starts as true, so the false expected below can come only from the window.
    bool salvato = true;
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
        EXPECT_EQ(campo<QComboBox>(w, "cmbTipoPagamento")->currentText(), QStringLiteral("ZZ"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        salvato = static_cast<frmEffetto *>(w)->EffettoSalvato;
    });
    premi(g, "cmdVar");
    EXPECT_FALSE(salvato);
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
        digita(w, "txtImportoScadenza", QStringLiteral("45"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(g, "cmdVar");
    EXPECT_EQ(valore(2, QStringLiteral("Tipo di Effetto")).toString(), QStringLiteral("ZZ"));
    EXPECT_EQ(testo(g, "txtTotaleAttive"), QStringLiteral("115,00"));
}

// Pay, unpaid replacement and merge from the manager's buttons; after each the totals equal a
// fresh load's.
TEST_P(FinestreScadenzeTest, PagaInsolutoEUnificaDallaGestione)
{
    scrivi(scadenza(1, QStringLiteral("RB"), Valuta::daIntero(100)));
    scrivi(scadenza(2, QStringLiteral("RB"), Valuta::daIntero(60), Valuta::daIntero(0)));
    scrivi(scadenza(3, QStringLiteral("RB"), Valuta::daIntero(40)));
    // The three instalments were written with their numbers given directly, so the counter is set
    // to 3 to match. The replacement made below then gets number 4.
    ASSERT_TRUE(Query(db).esegui(
        QStringLiteral("INSERT INTO \"Progressivi Scadenze\" (\"IndicatoreFisso\", \"Progressivo\") VALUES ('SCA', 3)"),
        {}));
    frmGestioneScadenze *g = gestione();
    // Adds up the totals again from a new read of the database. Comparing them with the manager's
    // after each operation shows whether its own figures have drifted from the stored rows. EXPECT
    // is used because ASSERT does not compile in a function that returns a value.
    const auto fresco = [&] {
        RegistroScadenze r(db);
        QList<RigaScadenziario> righe;
        EXPECT_TRUE(r.elenco({}, righe));
        TotaliScadenziario t;
        for (const auto &x : std::as_const(righe))
            t.aggiorna(QLatin1Char('+'), x.voce(), QDate::currentDate());
        return t;
    };

    // The grid row counts from 0, so this is instalment 1.
    scegliRighe(g, {0});
    premi(g, "cmdPagaScadenza");
    EXPECT_EQ(Valuta::daDb(valore(1, QStringLiteral("Importo Pagato"))), Valuta::daIntero(100));
    EXPECT_EQ(g->totali(), fresco());

    // Bill 3 came back unpaid: a replacement due on a new date.
    g->griglia()->setCurrentIndex(g->modello()->index(2, 0));
    quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Nuova scadenza generata da scadenza insoluta"));
        EXPECT_EQ(testo(w, "txtNumeroProgressivo"), QStringLiteral("4"));
        EXPECT_EQ(testo(w, "txtNote"), QStringLiteral("Gener.da eff. n.3 insoluto."));
        EXPECT_FALSE(campo<QWidget>(w, "chkEffInsoluto")->isEnabled());
        digita(w, "txtDataScadenza", QStringLiteral("30062030"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(g, "cmdInsoluta");
    // The unpaid bill is closed by recording its 40 as paid, while the replacement carries the
    // debt on and keeps a link to number 3. The same money is therefore not counted twice.
    EXPECT_EQ(valore(3, QStringLiteral("NOTE")).toString(), QStringLiteral("Scadenza insoluta"));
    EXPECT_EQ(Valuta::daDb(valore(3, QStringLiteral("Importo Pagato"))), Valuta::daIntero(40));
    EXPECT_EQ(valore(4, QStringLiteral("Numero effetto insoluto")).toInt(), 3);
    EXPECT_EQ(g->modello()->rowCount(), 4);
    EXPECT_EQ(g->totali(), fresco());

    // Rows 2 and 4 merged into one.
    scegliRighe(g, {1, 3});
    // The answer is set in advance, because the question is asked while premi is still running.
    avvisi.rispondi(Avvisi::Risposta::Si);
    quandoAppare(QStringLiteral("frmUnificaScadenze"), [&](QWidget *w) {
        EXPECT_EQ(campo<QComboBox>(w, "cmbTipoPagamento")->currentText(), QStringLiteral("RB Ric.Bancaria"));
        // The date proposed is 30 June 2030, the one typed for the replacement.
        EXPECT_EQ(campo<TextBoxDate>(w, "txtDataScadenza")->data(), QDate(2030, 6, 30));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    premi(g, "cmdUnifica");
    EXPECT_EQ(valore(5, QStringLiteral("Flag Unificata")).toInt(), 1);
    // The sum of the two merged instalments: 60 from number 2 and 40 from number 4.
    EXPECT_EQ(Valuta::daDb(valore(5, QStringLiteral("Importo Scadenza"))), Valuta::daIntero(100));
    // The merged instalments stay in the list, marked A, and the new one is marked x. Their
    // amounts leave the active total: 1 and 3 are paid, 2 and 4 are absorbed, and the 100 of
    // number 5 remains.
    EXPECT_EQ(celle(g, 14),
              (QStringList{QString(), QStringLiteral("A"), QString(), QStringLiteral("A"), QStringLiteral("x")}));
    EXPECT_EQ(g->totali(), fresco());
    EXPECT_EQ(testo(g, "txtTotaleAttive"), QStringLiteral("100,00"));
}

// The register open while a bank list presents its bills: back on the register, its list shows
// them presented, with the current row kept; nothing changed, nothing is read again.
TEST_P(FinestreScadenzeTest, RilettaDopoLaDistinta)
{
    scrivi(scadenza(1, QStringLiteral("RB"), euro(100)));
    scrivi(scadenza(2, QStringLiteral("RB"), euro(200)));
    frmGestioneScadenze *w = gestione();
    ASSERT_EQ(w->modello()->rowCount(), 2);
    w->griglia()->setCurrentIndex(w->modello()->index(0, 2));
    ASSERT_FALSE(w->modello()->righe().at(0).distinta);
    TestataDistinta t;
    t.numero = 7;
    t.data = QDate(2030, 1, 10);
    t.banca = t.agenzia = QStringLiteral("00001");
    // The bank list takes bill 1 alone; bill 2 stays out and must still read as not presented at
    // the end.
    RigaDistinta r;
    r.numeroProgressivo = 1;
    r.tipoEffetto = QStringLiteral("RB");
    // The list is saved through a separate object, so the open manager still holds the old rows
    // until it reads them again.
    ASSERT_EQ(clsDistinteEffetti(db).salva(t, {r}, true, 99), clsDistinteEffetti::Esito::Salvato);
    // The activation event is sent by hand, so the test does not depend on the window system
    // really moving the focus between windows.
    QEvent attiva(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w->window(), &attiva);
    // Keeps handling events until the reread shows up, and fails after a timeout if it does not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->modello()->righe().at(0).distinta; }));
    EXPECT_EQ(w->griglia()->currentIndex().row(), 0);
    EXPECT_FALSE(w->modello()->righe().at(1).distinta);
}

// Enter on a row opens that instalment as a double click does, once either way; in the
// instalment every lettered label reaches its own field, and those left without a letter are
// the ones the window ran out of letters for. Tab moves from the rows to the buttons.
TEST_P(FinestreScadenzeTest, InvioApreLaScadenzaUnaVolta)
{
    scrivi(scadenza(1, QStringLiteral("RB"), euro(100)));
    scrivi(scadenza(2, QStringLiteral("RB"), euro(200)));
    frmGestioneScadenze *g = gestione();
    ASSERT_EQ(g->modello()->rowCount(), 2);
    // Tab leaves the rows for the buttons below, Shift+Tab comes back.
    g->griglia()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(g->griglia(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), campo<QPushButton>(g, "cmdIns"));
    QTest::keyClick(campo<QPushButton>(g, "cmdIns"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), g->griglia());
    // Both ways share one signature so that the loop can run them alike. Enter acts on the current
    // row and ignores the number, while the double click needs it to find where to click.
    const std::function<void(QTableView *, int)> modi[] = {
        [](QTableView *v, int) { QTest::keyClick(v, Qt::Key_Return); },
        [](QTableView *v, int r) {
            const QPoint p = v->visualRect(v->model()->index(r, 3)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
        },
    };
    for (const auto &[modo, apri] : {std::pair{"Enter", modi[0]}, std::pair{"double click", modi[1]}}) {
        // Going from 1 to 0 makes the current row change at each pass, so a window opened for the
        // previous row would show the wrong number.
        for (const int r : {1, 0}) {
            g->griglia()->setFocus(Qt::OtherFocusReason);
            g->griglia()->setCurrentIndex(g->modello()->index(r, 3));
            const QString atteso = QString::number(g->modello()->righe().at(r).numero);
            // Collects the number shown by each instalment window that opens. A second opening
            // adds a second entry, and the comparison with a one-item list fails.
            QStringList aperte;
            QStringList difetti;
            QStringList senza;
            quandoAppare(QStringLiteral("frmEffetto"), [&](QWidget *w) {
                aperte << campo(w, "txtNumeroProgressivo")->text();
                // The labels are examined once for each way of opening, on the first window for
                // row 1.
                if (aperte.size() == 1 && r == 1) {
                    difetti = difettiLettereEtichette(w);
                    senza = etichetteSenzaLettera(w,
                                                  {"lblCap",
                                                   "lblProvincia",
                                                   "lblContoCorrente",
                                                   "lblIBAN",
                                                   "lblSerie",
                                                   "lblImportoDocumento",
                                                   "lblImportoScadenza",
                                                   "lblDataPagamento",
                                                   "lblImportoBollo",
                                                   "lblContratto",
                                                   "lblUnificazione",
                                                   "lblTipoPresentazione",
                                                   "lblDataPresentazione"});
                }
                // The first window is closed before the second watch begins. If the same key or
                // click has opened another one, the watch notes its number and closes it too, so
                // the test does not stay blocked in a modal window.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                seAppare(
                    AttesaModale::contestoProva(),
                    QStringLiteral("frmEffetto"),
                    [&](QWidget *w2) {
                        aperte << campo(w2, "txtNumeroProgressivo")->text();
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    },
                    300);
            });
            apri(g->griglia(), r);
            // Longer than the 300 ms of the second watch, so a late second window is recorded
            // before the check and the watch does not outlive the lists it refers to.
            QTest::qWait(400);
            EXPECT_EQ(aperte, QStringList{atteso}) << modo << ", row " << r;
            EXPECT_TRUE(difetti.isEmpty()) << difetti.join(u';').toStdString();
            EXPECT_TRUE(senza.isEmpty()) << senza.join(u';').toStdString();
        }
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreScadenzeTest);
