/*
 * Checks the tools that help fill in a stock movement row: the second unit of measure, price
 * lookup, lookup by caption, contract prices, items outside the master table and loyalty card
 * codes, plus the price lookup of the linked row dialog. The fixture fixes the decimals and seeds
 * a tiny archive, then each test enters item, quantity and price in the order a user would, since
 * each field fills in others. Where a dialog is expected, its handler is registered before the key
 * or click that opens it. The session's decimals and the tool rights callback outlive a test, so
 * TearDown puts them back.
 */
#include "FinestreMagazzino.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "core/ui/RegistroFinestre.h"
#include "items/frmListaPrezzi.h"
#include "support/AttesaModale.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/frmMovimentiMagazzinoCollegatiDettagli.h"
#include "warehouse/frmRichiestaLotto.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// The movement window's row tools driven with the keys: an item sold by the piece and by the
// box of 12, a list price with its discount, a customer.
class StrumentiRiga : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        // The base class may skip or fail the test. Returning here leaves the session and the
        // database alone, and m_decimali keeps its defaults.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        // Saved before being overwritten, because the session object is shared with the other
        // tests of the process. Two decimals are what the expected texts such as "24,00" and
        // "36,00" rely on.
        m_decimali = {a.DecimaliImporti, a.DecimaliPrezziValutaConto};
        a.DecimaliImporti = 2;
        a.DecimaliPrezziValutaConto = 2;
        // Emptied so that the rows inserted below are the only ones the lookups can find.
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Prezzi Di Listino",
                              "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The tests rely on this cause proposing the standard cost as price: 24 for A1, and 3 for
        // A2 even though A2 also has a list price.
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\", \"Valore Scarichi\") VALUES "
                              "('001', 'Scarico a cliente', 'C', 'S', '+', '+')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                              "('000001', 'Ditta Uno')"));
        // One CF is tied to PZ by the multiplier 12, and the cost 24 divides evenly by it, so the
        // price per CF is exactly 2.
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                              "\"Unità di Misura\", \"Unità di Misura 2\", \"moltiplicatore\", \"Costo Standard\") "
                              "VALUES ('A1', 'Vite', 'PZ', 'CF', 12, 24)"));
        // No second unit, and a cost of 3 that differs clearly from the list price of 20, so the
        // price shown tells which source it came from.
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                              "\"Unità di Misura\", \"Costo Standard\") VALUES ('A2', 'Dado', 'PZ', 3)"));
        esegui(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", "
                              "\"prezzo\", \"Sconto 1\") VALUES ('A2', '01', 20, 10)"));
    }

    // Runs even when SetUp returned early. The empty callback drops the rights rule that the
    // linked row test installs.
    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliPrezziValutaConto = m_decimali.second;
        RegistroFinestre::impostaStatoStrumenti({});
        FinestreMagazzino::TearDown();
    }
    // The defaults are what TearDown writes back when SetUp stopped before saving the real values.
    std::pair<int, int> m_decimali{2, 2};

    // Runs one statement and, on failure, shows both its SQL and the database error. The ASSERT
    // leaves only this helper, so the test itself goes on.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }

    // Finds the widget that really takes the keys. A BoxNumerico is a container around an inner
    // edit field, so focus and key events must go to that one; other widgets are returned as they
    // are, and null if the name is not found.
    static QWidget *casella(QWidget *w, const char *nome)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            return b->casella();
        return c;
    }

    // Types into a field as a user would: the old text is selected first so the new one replaces
    // it, and the closing key, Tab by default, makes the window process the entry. Passing
    // Key_unknown sends no closing key and leaves the field being edited.
    static void digita(QWidget *w, const char *nome, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QWidget *c = casella(w, nome);
        ASSERT_NE(c, nullptr) << nome;
        c->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        if (tasto != Qt::Key_unknown)
            QTest::keyClick(c, tasto);
    }

    // A new movement of the customer's unload, the focus in the item code.
    frmMovimentiMagazzino *nuovo()
    {
        auto *w = apriFinestra<frmMovimentiMagazzino>();
        auto *n = campo(w, "txtNumReg");
        n->setFocus(Qt::OtherFocusReason);
        // Tab on the number field, with nothing typed, is what starts a new movement and brings
        // the window to its data state.
        QTest::keyClick(n, Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        // Short codes are enough: "1" stands for the seeded cause 001, and below for warehouse and
        // customer 000001.
        digita(w, "txtCodiceCausale", QStringLiteral("1"));
        digita(w, "txtDeposito", QStringLiteral("1"));
        digita(w, "txtCodiceCliente", QStringLiteral("1"));
        return w;
    }

    // Returns the text as displayed, decimals included. The tests use column 3 for the unit, 5 for
    // the value and 6 for the multiplier.
    static QString cella(frmMovimentiMagazzino *w, int riga, int colonna)
    {
        return w->griglia()->model()->index(riga, colonna).data().toString();
    }
};

// An item with a second unit offers both units in a list that takes the unit field's place;
// the box line divides the price by the multiplier, and the quantity shows in the other unit.
TEST_P(StrumentiRiga, SecondaUnitaDiMisura)
{
    frmMovimentiMagazzino *w = nuovo();
    digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
    auto *lista = campo<QComboBox>(w, "lstUnitaMisura");
    // The focus may reach the list only after pending events are handled, so this polls instead of
    // checking once.
    QTRY_VERIFY(lista->hasFocus());
    EXPECT_FALSE(campo(w, "txtUnitaMisura")->isVisible());
    ASSERT_EQ(lista->count(), 2);
    // Only the first two characters are compared, because a list entry may go on after the unit
    // code.
    EXPECT_EQ(lista->itemText(0).left(2), QStringLiteral("PZ"));
    EXPECT_EQ(lista->itemText(1).left(2), QStringLiteral("CF"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("24,00"));

    // By the piece: 2 pieces are 24 in boxes.
    digita(w, "txtQuantità", QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtQuantità2UM")->text(), QStringLiteral("24,000"));
    EXPECT_EQ(campo<QLabel>(w, "lblQuantità2UM")->text(), QStringLiteral("CF"));

    // The box line: price 24 / 12, multiplier 12; 6 boxes are half a piece.
    lista->setFocus(Qt::OtherFocusReason);
    // Moving down picks CF. The hidden unit field still follows the choice, and the checks below
    // read it, since its text is what ends up in the row.
    QTest::keyClick(lista, Qt::Key_Down);
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("CF"));
    EXPECT_EQ(campo(w, "txtMoltiplicatore")->text(), QStringLiteral("12,000"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("2,00"));
    // Return confirms the row instead of moving to the next field: 6 at 2,00 gives a value of
    // 12,00.
    digita(w, "txtQuantità", QStringLiteral("6"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1);
    EXPECT_EQ(cella(w, 0, 3), QStringLiteral("CF"));
    EXPECT_EQ(cella(w, 0, 5), QStringLiteral("12,00")) << "6 x 2.00";
    EXPECT_EQ(cella(w, 0, 6), QStringLiteral("12,000"));
    EXPECT_TRUE(campo(w, "txtUnitaMisura")->isVisible()) << "the unit field is back for the next row";
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(campo(w, "txtQuantità2UM")->text().isEmpty());

    // Taken back from the grid: 6 boxes shown as half a piece.
    QTableView *g = w->griglia();
    // visualRect works in viewport coordinates, so the clicks go to the viewport and not to the
    // table itself. The double click brings the row back into the entry fields.
    const QPoint p = g->visualRect(g->model()->index(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(campo(w, "txtQuantità2UM")->text(), QStringLiteral("0,500"));
    EXPECT_EQ(campo<QLabel>(w, "lblQuantità2UM")->text(), QStringLiteral("PZ"));

    // An item with one unit keeps the unit field and shows nothing in another unit.
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("4"));
    EXPECT_TRUE(campo(w, "txtUnitaMisura")->isVisible());
    EXPECT_FALSE(lista->isVisible());
    EXPECT_TRUE(campo(w, "txtQuantità2UM")->text().isEmpty());
}

// F4 on the price lists the item's prices: the list price chosen comes back with its discount
// and the value follows.
TEST_P(StrumentiRiga, PrezzoDalleListeDellArticolo)
{
    frmMovimentiMagazzino *w = nuovo();
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("2"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtValore")->Text(), QStringLiteral("6,00")) << "the standard cost";
    // Set inside the handler. Without it, a dialog that never opened would leave the checks in the
    // handler unrun and the test would not notice.
    bool visto = false;
    quandoAppare<frmListaPrezzi>([&](frmListaPrezzi *d) {
        visto = true;
        EXPECT_EQ(campo(d, "txtCodiceArticolo")->text(), QStringLiteral("A2"));
        auto *t = d->findChild<QTableWidget *>(QStringLiteral("vsPrezzi"));
        ASSERT_NE(t, nullptr);
        // The row is searched by list number, so the test does not depend on the order of the
        // prices. The ASSERT leaves only the lambda.
        int riga = -1;
        for (int i = 0; i < t->rowCount(); ++i)
            if (t->item(i, 0)->text() == QLatin1String("01"))
                riga = i;
        ASSERT_GE(riga, 0);
        t->selectRow(riga);
        QTest::mouseClick(campo<QPushButton>(d, "mnuOk"), Qt::LeftButton);
    });
    casella(w, "txtPrezzoUnitario")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(casella(w, "txtPrezzoUnitario"), Qt::Key_F4);
    ASSERT_TRUE(visto);
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("20,00"));
    EXPECT_EQ(campo(w, "txt1Sconto")->text(), QStringLiteral("10,00"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtValore")->Text(), QStringLiteral("36,00")) << "2 x 20 less 10%";
    // hasFocus is true only in the active window, so the movement window is made active again
    // after the dialog closes.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(casella(w, "txtPrezzoUnitario")->hasFocus()) << "back in the price";
    // Confirming the row shows that the price from the list, with its discount, reaches the grid:
    // 2 x 20 = 40, less 10% = 36.
    QTest::keyClick(casella(w, "txtPrezzoUnitario"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(cella(w, 0, 5), QStringLiteral("36,00"));
}

// A click on a caption opens its field's lookup: the lot caption the lot picker of the row.
TEST_P(StrumentiRiga, DidascaliaApreLaRicercaDelCampo)
{
    // Replaces the company row with one that enables lots, before the window is opened.
    esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""));
    esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Abilita Lotto\") VALUES (1)"));
    frmMovimentiMagazzino *w = nuovo();
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    bool visto = false;
    quandoAppare<frmRichiestaLotto>([&](frmRichiestaLotto *d) {
        visto = true;
        // Only the opening of the picker matters here, so it is dismissed at once and no lot is
        // chosen.
        d->reject();
    });
    auto *etichetta = campo<QLabel>(w, "lblLotto");
    QTest::mouseClick(etichetta, Qt::LeftButton, {}, etichetta->rect().center());
    EXPECT_TRUE(visto);
}

// A quantity that a price contract covers takes the contract's price and discount, and the
// notice blinks: shown, shown, hidden, shown, shown, hidden, then gone with its timer stopped.
TEST_P(StrumentiRiga, ContrattoApplicatoLampeggia)
{
    // Rows are deleted before headers and inserted after them, so a contract row never stands
    // without its header.
    esegui(QStringLiteral("DELETE FROM \"Contratti Righe\""));
    esegui(QStringLiteral("DELETE FROM \"Contratti Testate\""));
    esegui(QStringLiteral("INSERT INTO \"Contratti Testate\" (\"Codice contratto\") VALUES ('TUTTI')"));
    // The contract carries a quantity of 1000, so the 5 typed below lies well within it. Its price
    // of 7 differs from both the standard cost 3 and the list price 20.
    esegui(QStringLiteral("INSERT INTO \"Contratti Righe\" (\"Codice contratto\", \"Numero Riga\", \"Tipo contratto\", "
                          "\"Indicatore Articolo\", \"Indicatore clifor\", \"Quantità\", \"Prezzo Unitario\", "
                          "\"Sconto 1\", \"Sconto 2\") VALUES ('TUTTI', 1, '1', 'T', '0', 1000, 7, 2, 0)"));
    frmMovimentiMagazzino *w = nuovo();
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("5"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("7,00"));
    EXPECT_EQ(campo(w, "txt1Sconto")->text(), QStringLiteral("2,00"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtValore")->Text(), QStringLiteral("34,30")) << "5 x 7 less 2%";
    auto *avviso = campo<QLabel>(w, "lblAvvisi");
    // The second discount is 0 and is left out of the text.
    EXPECT_EQ(avviso->text(), QStringLiteral(" Applicato contratto: TUTTI - Prezzo: 7,00 - Sconti: 2,00"));
    auto *timer = w->findChild<QTimer *>(QStringLiteral("tmrAvvisi"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 750);
    // With the timer stopped, ticks come only from the direct calls below, and the sequence does
    // not depend on real time.
    timer->stop();
    QList<bool> visto;
    for (int i = 0; i < 7; ++i) {
        w->tmrAvvisi_Timer();
        // Label and icon must be visible together to count as shown, so one lagging behind the
        // other would break the expected sequence.
        visto << (avviso->isVisible() && campo<QLabel>(w, "imgAvvisi")->isVisible());
    }
    // Two cycles of shown, shown, hidden take six ticks; on the seventh the notice stays hidden
    // instead of starting a third cycle.
    EXPECT_EQ(visto, (QList<bool>{true, true, false, true, true, false, false}));
    EXPECT_FALSE(timer->isActive());
}

// "-M" is made with its defaults the first time it is typed, with descriptions and unit open
// (the unit picked with F4);
// "$F" and a customer code read from a loyalty card make that customer the counterpart.
TEST_P(StrumentiRiga, ArticoloFuoriAnagraficaETesseraFedelta)
{
    frmMovimentiMagazzino *w = nuovo();
    digita(w, "txtCodiceArticolo", QStringLiteral("-M"));
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Reads the item master directly, since "-M" was not among the seeded items and must have been
    // added when it was typed.
    EXPECT_EQ(valore(QStringLiteral("Anagrafica Articoli"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("Codice Articolo"),
                     QStringLiteral("-M"))
                  .toString(),
              QStringLiteral("-M"));
    for (const char *c : {"txtDescrizioneArticolo", "txtDescrizioneArticolo2", "txtUnitaMisura"})
        EXPECT_TRUE(campo(w, c)->isEnabled()) << c;
    // Its unit is typed or picked with F4 from the coded units.
    auto *u = campo(w, "txtUnitaMisura");
    u->setFocus(Qt::OtherFocusReason);
    // Set without a closing key, so the field keeps the focus and F4 acts on a unit that is
    // already filled in.
    u->setText(QStringLiteral("MT"));
    QString corrente;
    quandoAppare(QStringLiteral("frmLookupUnitaMisura"), [&corrente](QWidget *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("lstUnitaMisura"));
        // Records which entry the lookup starts on; it should be the field's own unit. Down then
        // moves to the next entry and Return accepts it.
        corrente = l->currentItem() ? l->currentItem()->text() : QString();
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Return);
    });
    QTest::keyClick(u, Qt::Key_F4);
    EXPECT_EQ(corrente, QStringLiteral("MT Metri"));
    // Only the unit code comes back to the field, not the description shown in the list.
    EXPECT_EQ(u->text(), QStringLiteral("MQ"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));

    // The movement was opened for customer 000001, so a second one is needed to see the
    // counterpart change.
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                          "('000002', 'Ditta Due')"));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("1")));
    campo(w, "txtCodiceArticolo")->clear();
    // The prefix is typed in lower case, and what follows it is the customer code. The item field
    // is then emptied, ready for the real item.
    digita(w, "txtCodiceArticolo", QStringLiteral("$f000002"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000002"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta Due"));
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->text().isEmpty());

    // Without the loyalty setting the same text is an item code.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Sconto fedelta attivo"), QStringLiteral("0")));
    // Here the code names the first customer, so a counterpart still at 000002 proves the text was
    // not read as a card. The exact list comparison works because no message had been raised
    // before.
    digita(w, "txtCodiceArticolo", QStringLiteral("$f000001"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice articolo non in archivio.")});
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000002"));
}

// The linked row dialog's F4 on the price: the item's prices for a user allowed the price
// lists' tool; a user without it, or a row with no coded item, gets a beep.
TEST_P(StrumentiRiga, PrezzoDellaRigaCollegata)
{
    // A right of 0 lets the user open the price lists, and 1 denies it. Each pass builds a new
    // dialog, so nothing carries over from the first.
    for (const int diritto : {0, 1}) {
        SCOPED_TRACE(diritto);
        // diritto is captured by value because the registry keeps the callback beyond this pass.
        // Every other tool is answered with 0, so only the price list right varies.
        RegistroFinestre::impostaStatoStrumenti([diritto](const QString &banda, const QString &strumento) {
            return banda == QLatin1String("popListini") && strumento == QLatin1String("mnuPrezziListino") ? diritto : 0;
        });
        frmMovimentiMagazzinoCollegatiDettagli d;
        RigaCollegata r;
        r.articolo = QStringLiteral("A2");
        r.quantita = 2;
        r.prezzo = 3;
        d.CaricaDati(r, QStringLiteral("000001"), QStringLiteral("C"), QStringLiteral("000001"), QString());
        mostra(&d);
        bool visto = false;
        // Unlike the other handlers, this one must also cope with a dialog that does not come. In
        // the denied pass that is the expected result, so the wait is cut to 1000 ms.
        seAppare(
            AttesaModale::contestoProva(),
            QStringLiteral("frmListaPrezzi"),
            [&](QWidget *f) {
                visto = true;
                auto *t = f->findChild<QTableWidget *>(QStringLiteral("vsPrezzi"));
                for (int i = 0; t && i < t->rowCount(); ++i)
                    if (t->item(i, 0)->text() == QLatin1String("01"))
                        t->selectRow(i);
                QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("mnuOk")), Qt::LeftButton);
            },
            diritto == 0 ? AttesaModale::limitePredefinitoMs : 1000);
        // The counter keeps growing, so the check compares it with its value just before the key
        // press.
        const int beep = avvisi.beep_;
        casella(&d, "txtPrezzoUnitario")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(casella(&d, "txtPrezzoUnitario"), Qt::Key_F4);
        EXPECT_EQ(visto, diritto == 0);
        if (diritto == 0) {
            // This dialog shows unit prices with five decimals, where the movement window showed
            // two; the amount still has two, 2 x 20 less 10% = 36,00.
            EXPECT_EQ(campo<BoxNumerico>(&d, "txtPrezzoUnitario")->Text(), QStringLiteral("20,00000"));
            EXPECT_EQ(campo(&d, "txt1Sconto")->text(), QStringLiteral("10,00"));
            EXPECT_EQ(campo<BoxNumerico>(&d, "txtImporto")->Text(), QStringLiteral("36,00"));
        } else {
            EXPECT_EQ(avvisi.beep_, beep + 1);
            // A denied F4 leaves the price passed to CaricaDati as it was.
            EXPECT_EQ(campo<BoxNumerico>(&d, "txtPrezzoUnitario")->Text(), QStringLiteral("3,00000"));
        }
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StrumentiRiga);

} // namespace
