/*
 * Runs whole counter sales in the movement window, from the prepared header to the saved movement,
 * with the payment dialog, the receipt log and a simulated or stubbed register in between. A test
 * chooses the register by storing its workstation's settings, opens the window, lets a timer
 * finish the preparation, enters items and triggers the receipt tool. Dialogs open inside that
 * trigger, so their answers are armed beforehand. Results are read from the log and movement
 * tables, turned into strings that compare as lists. The current computer name, the fault hook and
 * the Custom channel are process-wide, so whoever sets one must restore or replace it before it
 * affects another step.
 */
#include "FinestrePos.h"
#include "support/AttesaModale.h"
#include "../warehouse/GuastiElaborazioni.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "pos/DriverCustom.h"
#include "pos/frmMovimentiMagazzinoCreditoCard.h"
#include "pos/frmTrasmettiDatiScontrino.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The movement window as a till: a sale's header from the workstation's defaults, rows typed
// with the keys, the payment dialog, the receipt log and the register.
class VenditaBancoFinestra : public FinestrePos
{
protected:
    void SetUp() override
    {
        RegistraFinestreWarehouse();
        FinestrePos::SetUp();
        // A skip or fatal failure in the base set-up does not stop this override by itself, and
        // the statements below need the database it prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        // With no movements left, the next free number is 1, and the log holds nothing but the
        // receipts of the running test. Several expectations rely on both.
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Depositi",
                              "Scontrini"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The two causals differ in their code alone, so the code found in a saved row tells which
        // workstation's settings made the sale.
        for (const char *c : {"005", "006"})
            esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                                  "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\", \"Valore Scarichi\") VALUES "
                                  "(?, 'Vendita al banco', 'N', 'S', '+', '+')"),
                   {QString::fromUtf8(c)});
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Negozio')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000002', 'Banco 2')"));
        // The standard cost is what the sales end up charging: CAFFE gives an amount of 1.20 and
        // PANE 2.50. The shared description contains an accent and parentheses, which matter to
        // the file written for the register. ZERO carries the code with rate 0 that stops a
        // receipt.
        for (const auto &[codice, costo, iva] :
             {std::tuple{"CAFFE", 1.2, "022"}, std::tuple{"PANE", 2.5, "004"}, std::tuple{"ZERO", 1.0, "999"}})
            esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                  "\"Unità di Misura\", \"Costo Standard\", \"Codice IVA\") VALUES (?, ?, 'PZ', ?, ?)"),
                   {QString::fromUtf8(codice), QStringLiteral("Caffè (tazza)"), costo, QString::fromUtf8(iva)});
        // Just these three codes are replaced, so that their rates are known; other rows of the
        // table stay.
        esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" IN ('022', '004', '999')"));
        esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES "
                              "('022', 'Iva 22', 22), ('004', 'Iva 4', 4), ('999', 'Esente', 0)"));
        // Register "0" makes the sale end without a printed receipt. Tests that need a register
        // call postazione again for the same name, which replaces the value.
        postazione(QStringLiteral("CASSA1"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("0"));
        postazione(QStringLiteral("CASSA2"), QStringLiteral("006"), QStringLiteral("000002"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        // Tests hand over the address of a simulator on their own stack, and that object is gone
        // by the time this runs. The pointer is dropped before the rest of the fixture is taken
        // down.
        ImpostaCanaleCustomDiProva(nullptr);
        FinestrePos::TearDown();
    }
    void postazione(const QString &nome, const QString &causale, const QString &deposito, const QString &registratore)
    {
        // The computer name is the prefix of the five keys, which is what keeps two tills apart.
        // Departments 1 and 2 get 22 and 10 percent and no department gets 4, so PANE has none of
        // its own. The failing assertion leaves this function but not the test that called it.
        for (const auto &[k, v] : {std::pair{"/RORO/Causale", causale},
                                   std::pair{"/RORO/Deposito", deposito},
                                   std::pair{"/RORO/PercIVAR1", QStringLiteral("22")},
                                   std::pair{"/RORO/PercIVAR2", QStringLiteral("10")},
                                   std::pair{"/RegCassa/Predefinito", registratore}})
            ASSERT_TRUE(ScriviRiferimento(db, nome + QString::fromUtf8(k), v));
    }

    frmMovimentiMagazzino *finestra()
    {
        // The preparation uses the settings of the computer name current at this moment, so a test
        // that wants another till must switch the name before calling.
        auto *w = apriFinestra<frmMovimentiMagazzino>();
        preparaVendita(w);
        return w;
    }
    // The tool, then the four ticks of the preparation.
    static void preparaVendita(frmMovimentiMagazzino *w)
    {
        w->strumento(QStringLiteral("mnuVenditaBanco"))->trigger();
        attendiPreparazione(w);
    }
    static void attendiPreparazione(frmMovimentiMagazzino *w)
    {
        // The preparation advances on timer ticks and needs a running event loop. The wait turns
        // the loop in steps of 20 ms, up to 500 times or about 10 seconds, and ends as soon as the
        // timer stops. Header fields read before that could still be half filled. As with any
        // assertion in a helper, a failure here returns to the caller, which carries on.
        auto *timer = w->findChild<QTimer *>(QStringLiteral("tmrVenditaBanco"));
        ASSERT_NE(timer, nullptr);
        for (int i = 0; i < 500 && timer->isActive(); ++i)
            QTest::qWait(20);
        ASSERT_FALSE(timer->isActive());
    }
    // A scanned code: Enter puts the row in with quantity 1.
    static void articolo(frmMovimentiMagazzino *w, const QString &codice)
    {
        auto *c = campo(w, "txtCodiceArticolo");
        // The keys are added to whatever the field holds, so it must be empty, as it is after the
        // preparation or after the previous item.
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Return);
    }
    // The receipt tool with the payment dialog answered by `paga` (nothing: Annulla).
    void scontrino(frmMovimentiMagazzino *w, std::function<void(frmTrasmettiDatiScontrino *)> paga)
    {
        // Armed before the trigger because the dialog is handled inside it: the lines after a call
        // to this helper already look at the outcome of the payment. The function is copied into
        // the callback, so it does not depend on the argument's lifetime.
        quandoAppare<frmTrasmettiDatiScontrino>([paga](frmTrasmettiDatiScontrino *d) {
            if (paga)
                paga(d);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        w->strumento(QStringLiteral("mnuScontrino"))->trigger();
    }
    static std::function<void(frmTrasmettiDatiScontrino *)> contanti(const QString &pagato = {})
    {
        // The amount is captured by value since the returned function runs later, when the dialog
        // is open. With no amount the box is left alone, and the log then shows 0.00 paid and 0.00
        // change. With one, Tab leaves the box so that the change is worked out before button 0,
        // cash, is pressed.
        return [pagato](frmTrasmettiDatiScontrino *d) {
            if (!pagato.isEmpty()) {
                auto *p = campo<BoxNumerico>(d, "txtImportoPagato");
                p->casella()->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(p->casella(), pagato);
                QTest::keyClick(p->casella(), Qt::Key_Tab);
            }
            d->pulsante(0)->click();
        };
    }
    static QByteArray ProvaLettura(const QString &file)
    {
        QFile f(file);
        // An absent file gives a marker instead of empty bytes, so a failed comparison tells a
        // file not written from one written empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList scontrini()
    {
        // Ordering by ID gives the rows in the order in which they were logged.
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Data Registrazione\", \"tipoPagamento\", "
                                    "\"ImportoTotale\", \"importoPagato\", \"resto\", \"Driver\", \"ClientName\" "
                                    "FROM \"Scontrini\" ORDER BY \"ID\""),
                     {}));
        QStringList r;
        // A row becomes number, day, payment kind, total, paid, change, driver and client name,
        // such as "2 oggi 0 3.70 5.00 1.30 0 POSTAZIONE1". Today's date is replaced by a word so
        // that expectations do not age, and money is fixed to two decimals so that both database
        // engines give the same text.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(q.valore(0).toDouble())
                     .arg(q.valore(1).toDate() == QDate::currentDate() ? QStringLiteral("oggi") : q.valore(1).toString())
                     .arg(q.valore(2).toInt())
                     .arg(Valuta::daDb(q.valore(3)).testo(2),
                          Valuta::daDb(q.valore(4)).testo(2),
                          Valuta::daDb(q.valore(5)).testo(2))
                     .arg(q.valore(6).toString(), q.valore(7).toString());
        return r;
    }
    QStringList movimenti()
    {
        // ORDER BY 1 sorts by the movement number, and the row number then keeps items in the
        // order of entry. A line reads number, item, causal, deposit and amount, such as "2 PANE
        // 005 000001 2.50".
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Codice Articolo\", \"Causale Magazzino\", "
                                            "\"Deposito\", \"IMPORTO\" FROM \"Movimenti Magazzino\" ORDER BY 1, "
                                            "\"Numero Riga\""),
                             {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toString(), q.valore(2).toString(), q.valore(3).toString())
                     .arg(Valuta::daDb(q.valore(4)).testo(2));
        return r;
    }
    // The n-th statement inside a transaction fails (the save's, not the reads before it).
    static void guastaNelSalvataggio(int n, int &contate, QString &fallita)
    {
        contate = 0;
        // The hook keeps references to the caller's variables, so the caller must clear it before
        // they go out of scope.
        ImpostaGuastoDiProva([n, &contate, &fallita](const QString &sql) {
            // Outside a transaction the test stops at its first half and the counter does not
            // move. Inside one, with n = 3, the first two statements pass with counts 1 and 2 and
            // the third is made to fail. Later ones pass again, so a rollback and whatever follows
            // it can proceed.
            if (Sessione::corrente().database().livelloTransazione() == 0 || ++contate != n)
                return false;
            fallita = sql;
            return true;
        });
    }
};

// Each workstation prepares its own sale: the next number, today, its causal and deposit; the
// rows are cut when the tool runs again on an open sale.
TEST_P(VenditaBancoFinestra, PreparazionePerPostazione)
{
    frmMovimentiMagazzino *w = finestra();
    // The table is empty, so the proposed number is 1. It is a proposal: the number in the
    // database is settled by the save.
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("1"));
    EXPECT_FALSE(campo(w, "txtNumReg")->isEnabled());
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("005"));
    EXPECT_EQ(campo(w, "txtDeposito")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Negozio"));
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->hasFocus());
    articolo(w, QStringLiteral("CAFFE"));
    EXPECT_EQ(w->movimento().righe().size(), 1);
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuScontrino"))->isEnabled());

    // The new name takes effect on the next run of the tool in the same window, so the settings
    // are read at each preparation and not kept from the opening.
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA2"));
    preparaVendita(w);
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("006"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Banco 2"));
    // The row entered for the first till is discarded, and the empty message list below shows that
    // this happens without a question.
    EXPECT_TRUE(w->movimento().righe().isEmpty());
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(u'|').toStdString();

    // A workstation without settings: number and date, nothing else, nothing said; the causal
    // waits to be typed.
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA3"));
    auto *altra = apriFinestra<frmMovimentiMagazzino>();
    preparaVendita(altra);
    EXPECT_TRUE(campo(altra, "txtCodiceCausale")->text().isEmpty());
    EXPECT_TRUE(campo(altra, "txtDeposito")->text().isEmpty());
    // On a configured till the focus lands on the item code; here the causal is still needed, so
    // the cursor waits there.
    EXPECT_TRUE(campo(altra, "txtCodiceCausale")->hasFocus());
    EXPECT_EQ(campo<TextBoxDate>(altra, "txtDataRegistrazione")->data(), QDate::currentDate());
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// A prepared sale nobody touched closes without a question, however the focus went through the
// header; a note typed or a row put in asks to save.
TEST_P(VenditaBancoFinestra, ChiusuraSenzaModificheNonChiede)
{
    // A case with a null function leaves the sale untouched and is the one that must close
    // silently.
    struct Caso
    {
        const char *nome;
        std::function<void(frmMovimentiMagazzino *)> cambia;
    };
    const Caso casi[] = {
        {"intatta", nullptr},
        {"nota",
         [](frmMovimentiMagazzino *w) {
             auto *n = campo(w, "txtNote");
             n->setFocus(Qt::OtherFocusReason);
             QTest::keyClicks(n, QStringLiteral("x"));
         }},
        {"riga", [](frmMovimentiMagazzino *w) { articolo(w, QStringLiteral("CAFFE")); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        frmMovimentiMagazzino *w = finestra();
        // Entering and leaving a field can reformat or look up its content. Passing through these
        // fields verifies that such handling alone does not mark the sale as modified.
        for (const char *nome : {"txtDeposito",
                                 "txtCodiceCliente",
                                 "txtCodCommesso",
                                 "txtNumeroListino",
                                 "txtCambio",
                                 "txtSpese",
                                 "txtNote",
                                 "txtCodiceArticolo"}) {
            // A field that is absent or disabled is passed over, so the list can name more than a
            // given window state offers.
            if (QWidget *f = w->findChild<QWidget *>(QString::fromUtf8(nome)); f && f->isEnabled()) {
                // QWidget::setFocus is not virtual, so the cast is what allows a version declared
                // by BoxNumerico to be called instead of the base one.
                if (auto *box = qobject_cast<BoxNumerico *>(f))
                    box->setFocus(Qt::TabFocusReason);
                else
                    f->setFocus(Qt::TabFocusReason);
                // Lets work queued by the focus change run before the next field is entered.
                QApplication::processEvents();
            }
        }
        if (c.cambia)
            c.cambia(w);
        // The answer is set in the untouched case too, where it must remain unused. No discards
        // the sale, so the next case again starts from the data of the set-up.
        avvisi.rispondi(Avvisi::Risposta::No);
        w->close();
        QApplication::processEvents();
        // The list is compared as a whole: exactly one question after a change, and no message of
        // another kind in either case.
        EXPECT_EQ(avvisi.testi(),
                  c.cambia ? QStringList{QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")}
                           : QStringList());
        EXPECT_FALSE(w->isVisible());
    }
}

// No register: the payment asked, the log row written with the number the save took, the
// movement saved and the window ready for the next sale; a cancelled payment writes nothing; the
// checks stop before the dialog.
TEST_P(VenditaBancoFinestra, VenditaSenzaRegistratore)
{
    frmMovimentiMagazzino *w = finestra();
    // Triggered directly, with no answer armed for the payment dialog, because the check for an
    // empty sale has to stop the tool before that dialog opens.
    w->strumento(QStringLiteral("mnuScontrino"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{
                  QStringLiteral("Inserire almeno un articolo, impossibile proseguire con l'invio dei dati dello "
                                 "scontrino.")});
    articolo(w, QStringLiteral("CAFFE"));
    articolo(w, QStringLiteral("PANE"));
    avvisi.azzera();
    // An empty function makes the helper press Esc in the dialog. Both rows must survive so that
    // the customer can still pay, as happens further down.
    scontrino(w, {});
    EXPECT_TRUE(scontrini().isEmpty());
    EXPECT_EQ(w->movimento().righe().size(), 2);
    avvisi.azzera();
    // Another workstation saves movement 1 meanwhile: the sale takes 2, and its log row says so.
    esegui(QStringLiteral(
        "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", "
        "\"Causale Magazzino\", \"Deposito\", \"IMPORTO\") VALUES (1, 0, 'ALTRO', '006', '000002', 0)"));
    scontrino(w, contanti(QStringLiteral("5")));
    // 1.20 + 2.50 = 3.70, and 5.00 paid gives 1.30 back. The window was prepared with number 1, so
    // the 2 in the log shows that the row follows the saved movement, not the number on screen.
    // The client name logged is not the computer name used as the settings prefix.
    EXPECT_EQ(scontrini(), QStringList{QStringLiteral("2 oggi 0 3.70 5.00 1.30 0 POSTAZIONE1")})
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(movimenti(),
              (QStringList{QStringLiteral("1 ALTRO 006 000002 0.00"),
                           QStringLiteral("2 CAFFE 005 000001 1.20"),
                           QStringLiteral("2 PANE 005 000001 2.50")}));
    // The price without VAT is told, then the sale goes on, saved with no receipt printed, as
    // said; ready again for the next one.
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("Attenzione per la corretta trasmissione dei dati dello scontrino tutti i "
                                          "prezzi dovrebbero essere IVA compresa e dovrebbero prevedere lo scorporo "
                                          "dell'IVA."),
                           QStringLiteral("Nessun registratore di cassa impostato: la vendita è stata salvata, ma "
                                          "nessuno scontrino è stato stampato.")}));
    // The next sale is prepared on the timer once more, so the header is read after it stops. Its
    // number is 3 because 1 and 2 are now taken.
    attendiPreparazione(w);
    // Asks the window for its focus widget instead of using hasFocus(), which would also need the
    // window to be the active one after the dialog has closed.
    EXPECT_EQ(w->focusWidget(), campo(w, "txtCodiceArticolo"));
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("3"));
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("005"));
    EXPECT_TRUE(w->movimento().righe().isEmpty());

    // A zero rate stops before the payment.
    articolo(w, QStringLiteral("ZERO"));
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuScontrino"))->trigger();
    // The last message is the one tested, since others may come before it.
    EXPECT_EQ(avvisi.testi().last(),
              QStringLiteral("Attenzione per l'articolo ZERO è stata riscontrata una aliquota IVA zero, impossibile "
                             "proseguire con l'invio dei dati dello scontrino."));
    // The one row is the sale made earlier, so the stopped receipt has logged nothing.
    EXPECT_EQ(scontrini().size(), 1);
}

// A Custom printer: the receipt sent, the log row written with its number. A refused opening
// keeps the sale in the window and no log row (no receipt went out); a save refused after a sent
// receipt asks before saving again, and no second receipt is sent.
TEST_P(VenditaBancoFinestra, CustomRifiutiESalvataggioRipetuto)
{
    // Value "2" selects the Custom driver, whose calls go to the simulator through the test
    // channel. The simulator has to exist for as long as the channel may use it.
    postazione(QStringLiteral("CASSA1"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("2"));
    SimulatoreCustom sim;
    ImpostaCanaleCustomDiProva(&sim);
    frmMovimentiMagazzino *w = finestra();
    articolo(w, QStringLiteral("CAFFE"));
    avvisi.azzera();
    // The payment is confirmed in the dialog and the refusal comes afterwards, from the printer.
    sim.rifiutaApertura = true;
    scontrino(w, contanti());
    EXPECT_TRUE(avvisi.testi().last().startsWith(QStringLiteral("Errore durante il tentativo di di avvio")));
    EXPECT_TRUE(scontrini().isEmpty());
    EXPECT_TRUE(movimenti().isEmpty());
    EXPECT_EQ(w->movimento().righe().size(), 1);

    // The receipt sent, then every statement of the save failing in turn: each failure leaves
    // no movement and the log row as written; each retry asks, and sends nothing again.
    sim = SimulatoreCustom();
    // Cash with no amount typed, hence 0.00 paid and 0.00 change. The 2 before the client name is
    // the driver.
    const QStringList loggato{QStringLiteral("1 oggi 0 1.20 0.00 0.00 2 POSTAZIONE1")};
    int contate = 0;
    QString fallita;
    // Fails the first INSERT into the movements and nothing else, so the receipt is sent and
    // logged before the save breaks. The recorded statement doubles as a switch: once it is
    // filled, the hook lets everything pass.
    ImpostaGuastoDiProva([&fallita](const QString &sql) {
        if (!fallita.isEmpty() || !sql.contains(QLatin1String("INSERT"), Qt::CaseInsensitive)
            || !sql.contains(QLatin1String("Movimenti Magazzino"), Qt::CaseInsensitive))
            return false;
        fallita = sql;
        return true;
    });
    scontrino(w, contanti());
    ImpostaGuastoDiProva({});
    // Without this check, a hook that never fired would leave the sale saved and the retries below
    // would test nothing.
    ASSERT_FALSE(fallita.isEmpty());
    // This call serves as the mark of one receipt sent. The simulator was renewed before the
    // attempt, so the count also covers the retries that follow.
    EXPECT_EQ(sim.chiamate.count(QStringLiteral("VbCEFWrite 3013")), 1);
    // The log row is there although the movement is not, so the two are not undone together. That
    // is what allows the tool to know on the next attempt that the receipt went out.
    EXPECT_EQ(scontrini(), loggato);
    EXPECT_TRUE(movimenti().isEmpty());
    bool salvato = false;
    // The same window is retried with the failure one statement further on. If the save had five
    // statements in its transactions, attempts 1 to 5 would fail and attempt 6 would go through.
    // The bound of 400 stops a save that does not succeed.
    for (int n = 1; n < 400 && !salvato; ++n) {
        avvisi.azzera();
        avvisi.rispondi(Avvisi::Risposta::Si);
        guastaNelSalvataggio(n, contate, fallita);
        // The tool is triggered without arming the payment dialog: after a sent receipt the retry
        // asks its question and goes straight to the save.
        w->strumento(QStringLiteral("mnuScontrino"))->trigger();
        // Cleared before the tables are read, so that the checks do not run under the fault.
        ImpostaGuastoDiProva({});
        // value(0) yields a default entry when nothing was said, so a missing question shows as a
        // mismatch and not as an access beyond the list.
        ASSERT_EQ(avvisi.voci.value(0).testo,
                  QStringLiteral("Lo scontrino di questa vendita è già stato inviato.\nSalvo il movimento senza "
                                 "inviarlo di nuovo?"));
        salvato = !movimenti().isEmpty();
        // The failure was delivered, so the movement must be absent in full and the log row
        // neither changed, removed nor doubled. An assertion is used because a partial save would
        // make the following attempts meaningless.
        if (contate >= n) {
            ASSERT_FALSE(salvato) << n << " " << fallita.toStdString();
            ASSERT_EQ(scontrini(), loggato) << n;
        }
    }
    EXPECT_TRUE(salvato);
    // Still one after all the retries, none of which reached the printer again.
    EXPECT_EQ(sim.chiamate.count(QStringLiteral("VbCEFWrite 3013")), 1);
    EXPECT_EQ(movimenti(), QStringList{QStringLiteral("1 CAFFE 005 000001 1.20")});
    EXPECT_EQ(scontrini(), loggato);
}

// The clerk typed by name: its letters open the clerk's lookup (they were dropped, and "CV2525"
// became "002525"), and the code chosen there is the sale's, with its name.
TEST_P(VenditaBancoFinestra, CommessoDigitatoConLettere)
{
    // Leaves a single name in the archive, so the first row of the lookup is known.
    esegui(QStringLiteral("DELETE FROM \"Anagrafiche Comuni\""));
    esegui(QStringLiteral("INSERT INTO \"Anagrafiche Comuni\" (\"Codice Anagrafico\", \"Ragione Sociale\") VALUES "
                          "('000007', 'Bianchi Carla')"));
    frmMovimentiMagazzino *w = finestra();
    // The typing and the lookup rely on keyboard focus, which an inactive window does not have.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    avvisi.azzera();
    // Armed before the letters are typed, since the lookup opens and closes within the next call.
    primaRigaDelLookup();
    digitaCodice(campo(w, "txtCodCommesso"), QStringLiteral("BIA"));
    EXPECT_EQ(campo(w, "txtCodCommesso")->text(), QStringLiteral("000007"));
    EXPECT_EQ(campo(w, "txtRagCommesso")->text(), QStringLiteral("Bianchi Carla"));
    // The sale's own header is checked besides the field, because that is where the code belongs
    // once it has been accepted.
    EXPECT_EQ(w->movimento().testata().commesso, QStringLiteral("000007"));
    EXPECT_EQ(avvisi.testi(), QStringList{});
}

// A receipt the register refused between two sent ones takes no number of the log: the two rows
// sent follow each other, as the receipts do.
TEST_P(VenditaBancoFinestra, ScontrinoRifiutatoNonLasciaUnNumeroVuoto)
{
    postazione(QStringLiteral("CASSA1"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("2"));
    SimulatoreCustom sim;
    ImpostaCanaleCustomDiProva(&sim);
    frmMovimentiMagazzino *w = finestra();
    articolo(w, QStringLiteral("CAFFE"));
    scontrino(w, contanti());
    // The second item can be entered once the header of the next sale is in place; typed earlier,
    // it could be cleared by the preparation still running.
    attendiPreparazione(w);
    articolo(w, QStringLiteral("PANE"));
    sim.rifiutaApertura = true;
    scontrino(w, contanti());
    EXPECT_EQ(scontrini().size(), 1);
    // Assigning a fresh simulator lifts the refusal but keeps the object's address, so the channel
    // set above stays valid. The refused sale is still in the window and can be sent as it is.
    sim = SimulatoreCustom();
    scontrino(w, contanti());
    EXPECT_EQ(scontrini(),
              (QStringList{QStringLiteral("1 oggi 0 1.20 0.00 0.00 2 POSTAZIONE1"),
                           QStringLiteral("2 oggi 0 2.50 0.00 0.00 2 POSTAZIONE1")}));
    // Two rows with consecutive identifiers differ by 1. Had the refused receipt used up one, the
    // difference would be 2, although the movement numbers above would look the same.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT MAX(\"ID\") - MIN(\"ID\") FROM \"Scontrini\""), {}) && q.next());
    EXPECT_EQ(q.valore(0).toInt(), 1);
    EXPECT_EQ(movimenti(),
              (QStringList{QStringLiteral("1 CAFFE 005 000001 1.20"), QStringLiteral("2 PANE 005 000001 2.50")}));
}

// The RCH exchange folder missing: the warning, no receipt, so no log row and no movement; the
// retry once the folder is there logs its one row and saves.
TEST_P(VenditaBancoFinestra, CartellaRCHMancanteNonRegistraLoScontrino)
{
    // The folder and its content are removed when the test ends, so nothing is left for another
    // run to find.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    postazione(QStringLiteral("CASSA1"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("1"));
    // The path points to a subfolder that does not exist yet, which is created later for the
    // retry.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("CASSA1/RCH/PathScambio"), cartella.path() + "/manca"));
    frmMovimentiMagazzino *w = finestra();
    articolo(w, QStringLiteral("CAFFE"));
    avvisi.azzera();
    scontrino(w, contanti());
    // Just the start is compared, because the message goes on with a path that changes at every
    // run.
    EXPECT_TRUE(avvisi.testi().last().startsWith(QStringLiteral("Attenzione il percorso ")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(scontrini().isEmpty());
    EXPECT_TRUE(movimenti().isEmpty());
    EXPECT_EQ(w->movimento().righe().size(), 1);

    ASSERT_TRUE(QDir().mkpath(cartella.path() + "/manca"));
    // The sale kept from the failed attempt is sent again without entering the item anew. It is
    // logged and saved as number 1, so the failure took no number.
    scontrino(w, contanti());
    EXPECT_EQ(scontrini(), QStringList{QStringLiteral("1 oggi 0 1.20 0.00 0.00 1 POSTAZIONE1")});
    EXPECT_EQ(movimenti(), QStringList{QStringLiteral("1 CAFFE 005 000001 1.20")});
}

// The RCH register: the file written in the exchange folder and the register's program (a stub
// that takes the file) started; then Custom through its bridge program (a stub answering 0 to
// every call, which is given the port and the calls): both sales saved with their log rows.
TEST_P(VenditaBancoFinestra, RegistratoriRCHEPonteCustom)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    // Writes an executable shell script and returns its path. Closing comes before anything else
    // uses the file: it flushes the text, and a program still open for writing cannot be started
    // on some systems. The execute permission has to be set explicitly, since a newly written file
    // does not have it.
    const auto script = [&cartella](const QString &nome, const QByteArray &testo) {
        const QString p = cartella.path() + QLatin1Char('/') + nome;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + testo);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    };
    const QString letto = cartella.path() + QStringLiteral("/letto.inp");
    postazione(QStringLiteral("CASSA1"), QStringLiteral("005"), QStringLiteral("000001"), QStringLiteral("1"));
    // Both registers are configured at once and the default-register setting decides which is
    // used. The first stub moves "scontrino.inp" by its bare name, so it works only if started
    // with the exchange folder as its current directory. The second writes its first two arguments
    // to "porta" and then answers "0" once for every line of the file given as its third argument.
    for (const auto &[k, v] :
         {std::pair{"/RCH/PathScambio", cartella.path()},
          std::pair{"/RCH/Exe", script(QStringLiteral("multidriver"), "mv scontrino.inp '" + letto.toUtf8() + "'\n")},
          std::pair{"/Custom/Programma",
                    script(QStringLiteral("ponte"),
                           "echo \"$1 $2\" > '" + cartella.path().toUtf8()
                               + "/porta'\n"
                                 "while IFS= read -r l; do echo 0; done < \"$3\"\n")},
          std::pair{"/Custom/Com", QStringLiteral("COM3")}})
        ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("CASSA1") + QString::fromUtf8(k), v));

    frmMovimentiMagazzino *w = finestra();
    articolo(w, QStringLiteral("CAFFE"));
    articolo(w, QStringLiteral("PANE"));
    scontrino(w, [](frmTrasmettiDatiScontrino *d) { d->pulsante(3)->click(); });
    // The register's program runs as a separate process, so its result is awaited for up to 200
    // steps of 50 ms, about 10 seconds. In the expected text amounts are in cents, 1.20 as 120 and
    // 2.50 as 250, the accent is a single byte and the parentheses of the description have become
    // blanks, as parentheses enclose the description itself.
    for (int i = 0; i < 200 && !QFile::exists(letto); ++i)
        QTest::qWait(50);
    // CAFFE at 22% in department 1, PANE at 4% in none: department 1 after the warning.
    EXPECT_EQ(ProvaLettura(letto),
              QByteArray("1\r\n9600,N,8,1\r\n=K\r\n=R1/$120/(Caff\xe8  tazza )\r\n"
                         "=R1/$250/(Caff\xe8  tazza )\r\n=S\r\n=T4\r\n"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Attenzione per l'articolo PANE è stata indicata un'aliquota IVA del "
                                               "4.00 non associata ad alcun reparto, utilizzato il reparto 1")));
    // The first sale must be finished and the next prepared before the register is changed. The
    // change is made in the settings while the window stays open, so the driver is chosen at each
    // receipt.
    attendiPreparazione(w);
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("CASSA1/RegCassa/Predefinito"), QStringLiteral("2")));
    articolo(w, QStringLiteral("CAFFE"));
    scontrino(w, contanti());
    // Read without waiting, unlike the other stub's file: the sale needs the bridge's answers, so
    // the program has already run when the tool returns. COM3 is the port stored above.
    EXPECT_EQ(ProvaLettura(cartella.path() + QStringLiteral("/porta")), QByteArray("0 COM3\n"));
    // The same window logs one sale per driver: kind 3, the credit card, for 1.20 + 2.50 through
    // driver 1, then cash through driver 2.
    EXPECT_EQ(scontrini(),
              (QStringList{QStringLiteral("1 oggi 3 3.70 0.00 0.00 1 POSTAZIONE1"),
                           QStringLiteral("2 oggi 0 1.20 0.00 0.00 2 POSTAZIONE1")}));
    EXPECT_EQ(movimenti(),
              (QStringList{QStringLiteral("1 CAFFE 005 000001 1.20"),
                           QStringLiteral("1 PANE 005 000001 2.50"),
                           QStringLiteral("2 CAFFE 005 000001 1.20")}));
}

// Two tills on one company prepare their sales at once (both show number 1): the first sold is
// saved as 1, the second as 2, and each log row gets its own movement's number.
TEST_P(VenditaBancoFinestra, DueCasseInsieme)
{
    frmMovimentiMagazzino *prima = finestra();
    // Both tills live in one process and share one current name, so the test sets the name to the
    // till that acts next. The first window keeps the header it was prepared with.
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA2"));
    auto *seconda = apriFinestra<frmMovimentiMagazzino>();
    preparaVendita(seconda);
    EXPECT_EQ(campo(prima, "txtNumReg")->text(), QStringLiteral("1"));
    EXPECT_EQ(campo(seconda, "txtNumReg")->text(), QStringLiteral("1"));
    // Typing needs keyboard focus, so the window is brought forward before its item is entered.
    seconda->activateWindow();
    articolo(seconda, QStringLiteral("PANE"));
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA1"));
    prima->activateWindow();
    (void) QTest::qWaitForWindowActive(prima);
    articolo(prima, QStringLiteral("CAFFE"));
    // PANE was entered before CAFFE but is sold after it. The numbers must follow the order of the
    // saves, not that of preparation or entry.
    scontrino(prima, contanti());
    ImpostazioniCassa::impostaNomeComputer(QStringLiteral("CASSA2"));
    seconda->activateWindow();
    (void) QTest::qWaitForWindowActive(seconda);
    scontrino(seconda, contanti());
    // Each row keeps the causal and deposit of the till that prepared it, 005 with 000001 and 006
    // with 000002, even though the name was switched back and forth in between.
    EXPECT_EQ(movimenti(),
              (QStringList{QStringLiteral("1 CAFFE 005 000001 1.20"), QStringLiteral("2 PANE 006 000002 2.50")}));
    EXPECT_EQ(scontrini(),
              (QStringList{QStringLiteral("1 oggi 0 1.20 0.00 0.00 0 POSTAZIONE1"),
                           QStringLiteral("2 oggi 0 2.50 0.00 0.00 0 POSTAZIONE1")}));
}

// F12 on the item code: the card's credit (30 accrued at 10% of 300, 10 already reversed, and
// what the open sale reverses) and the amount asked go into the sale as a reversal row.
TEST_P(VenditaBancoFinestra, CreditoCartaConF12)
{
    esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                          "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\", \"Valore Scarichi\") VALUES "
                          "('007', 'Vendita tessera', 'C', 'S', '+', '+')"));
    // The date is built from the current year so that the card data does not age as the test is
    // run in later years; the movements below are dated today for the same reason.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", \"Libero2\", "
                          "\"Libero3\") VALUES ('000001', 'Cliente tessera', 'si', ?)"),
           {QStringLiteral("01/01/%1").arg(QDate::currentDate().year())});
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                          "\"Unità di Misura\", \"Costo Standard\", \"Codice IVA\") VALUES ('STCARD', 'Storno "
                          "credito', 'NR', 0, '022')"));
    // One earlier movement holds a purchase of 300 and a reversal of -10. The sign also gives the
    // row number, 0 for the purchase and 1 for the reversal, so the two rows stay distinct within
    // movement 1.
    for (const auto &[articolo, importo] : {std::pair{"CAFFE", 300}, std::pair{"STCARD", -10}})
        esegui(QStringLiteral(
                   "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                   "\"Codice Articolo\", \"Causale Magazzino\", \"Tipo cli/for\", \"Codice Cliente\", "
                   "\"Data Registrazione\", \"IMPORTO\", \"Cambio\") VALUES (1, ?, ?, '007', 'C', '000001', ?, "
                   "?, 1)"),
               {importo < 0 ? 1 : 0,
                QString::fromUtf8(articolo),
                QDate::currentDate(),
                QVariant::fromValue(Valuta::daIntero(importo))});
    // These keys have no computer name in front, unlike the two stored next, so they hold for
    // every till.
    for (const auto &[k, v] : {std::pair{"Fidelity card: gestione credito card attivo", "1"},
                               std::pair{"Fidelity card: codice storno credito card", "STCARD"},
                               std::pair{"Fidelity card: percentuale accredito card", "10"}})
        ASSERT_TRUE(ScriviRiferimento(db, QString::fromUtf8(k), QString::fromUtf8(v)));
    for (const auto &[k, v] : {std::pair{"CASSA1/RORO/Causale", "007"}, std::pair{"CASSA1/RORO/Cliente", "1"}})
        ASSERT_TRUE(ScriviRiferimento(db, QString::fromUtf8(k), QString::fromUtf8(v)));

    frmMovimentiMagazzino *w = finestra();
    // The customer is stored as "1" and shown padded to six digits, the form used in the archive
    // and in the earlier movement.
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000001"));
    articolo(w, QStringLiteral("CAFFE"));
    // Starts at a value the credit cannot take here, so a dialog that fails to appear makes the
    // check below fail.
    double residuo = -1;
    // Armed before F12, since the dialog opens and is answered while the key is being handled. The
    // reference to residuo is valid because the variable outlives both callbacks.
    quandoAppare<frmMovimentiMagazzinoCreditoCard>([&residuo](frmMovimentiMagazzinoCreditoCard *c) {
        residuo = MyCdbl(campo<BoxNumerico>(c, "txtCreditoResiduo")->Text());
        auto *b = campo<BoxNumerico>(c, "txtImportoDaStornare");
        b->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(b->casella(), QStringLiteral("5"));
        QTest::keyClick(b->casella(), Qt::Key_Tab);
        c->cmdOk_Click();
    });
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_F12);
    // 10 percent of 300 is 30, less the 10 reversed leaves 20. The CAFFE of 1.20 already in the
    // open sale adds nothing: its share would have made it 20.12.
    EXPECT_EQ(residuo, 20);
    ASSERT_EQ(w->movimento().righe().size(), 2);
    EXPECT_EQ(w->movimento().righe().at(1).riga.articolo, QStringLiteral("STCARD"));
    // The 5 typed as a positive amount enters the sale with its sign turned, so it lowers the
    // total.
    EXPECT_EQ(w->movimento().righe().at(1).riga.importo.toDouble(), -5);
    // The reversal just entered counts against the credit left.
    (void) QTest::qWaitForWindowActive(w);
    quandoAppare<frmMovimentiMagazzinoCreditoCard>([&residuo](frmMovimentiMagazzinoCreditoCard *c) {
        residuo = MyCdbl(campo<BoxNumerico>(c, "txtCreditoResiduo")->Text());
        // The second dialog is opened to read the credit and is then left, so the sale must still
        // have two rows afterwards.
        c->reject();
    });
    QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_F12);
    // 20 less the 5 in the open, unsaved sale.
    EXPECT_EQ(residuo, 15);
    EXPECT_EQ(w->movimento().righe().size(), 2);
}

// Gives the TEST_P cases of this fixture their parameters; without an instantiation none of them
// would be run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(VenditaBancoFinestra);

} // namespace
