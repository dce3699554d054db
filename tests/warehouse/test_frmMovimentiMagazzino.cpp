/*
 * Drives the stock movement window as a user would, with key presses, mouse clicks and toolbar
 * actions, then checks its fields, grid, messages and stored rows. The fixture prepares a small
 * known data set before each test, and its helpers type into fields, open a movement by number,
 * trigger actions and read the ledger and stock totals back from the database. A test goes from
 * number entry to header, to rows, to the Ok action, and this order matters because the other
 * fields stay disabled until a number is accepted. The messages shown collect in one list, which
 * tests clear between steps when they compare it whole.
 */
#include "FinestreMagazzino.h"
#include "support/LettereEtichette.h"
#include "support/Righe.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/frmMovimentiMagazzino.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// The movement window driven with the keys: a customer's unload by a reason whose prices are
// the items' standard costs, the customer's 10% discount on every row, expenses spread by value.
class FinestraMovimenti : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        // The base must run first because it prepares the database used below. A skip or fatal
        // failure in it only returns from the base method, so it has to be tested here before any
        // SQL is sent.
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto &a = Sessione::corrente().azienda;
        // The session outlives the single test, so its decimals are kept before being overwritten.
        // Two decimals are then forced because the expected texts depend on them, such as 36,00
        // and 45.23.
        m_decimali = {a.DecimaliImporti, a.DecimaliPrezziValutaConto};
        a.DecimaliImporti = 2;
        a.DecimaliPrezziValutaConto = 2;
        // Empty ledger and totals make the first proposed number 1, let importi() return just the
        // rows a test saved, and start the stock at zero.
        for (const char *t : {"Causali di Magazzino",
                              "Anagrafica Articoli",
                              "Contabile Articoli",
                              "Movimenti Magazzino",
                              "Anagrafica Clienti",
                              "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        // The two plus signs make a row of this reason add to the unloaded quantity and value:
        // saving 4 pieces of A1 takes scarichi("A1") from 0 to 4. The code is stored with its
        // zeros, while the tests type just 1 and expect the window to complete it.
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\", \"Valore Scarichi\") VALUES "
                              "('001', 'Scarico a cliente', 'C', 'S', '+', '+')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", "
                              "\"Sconto %\") VALUES ('000001', 'Ditta Uno', 10)"));
        // No minimum selling price is set, so the price check stays quiet in the ordinary tests;
        // the test that needs one writes it itself.
        for (const auto &[codice, costo] : {std::pair{"A1", 10.0}, std::pair{"A2", 2.5}})
            esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                  "\"Unità di Misura\", \"Costo Standard\", \"Codice IVA\") VALUES (?, ?, 'PZ', ?, ?)"),
                   {QString::fromUtf8(codice),
                    QStringLiteral("Articolo ") + QString::fromUtf8(codice),
                    costo,
                    QStringLiteral("022")});
        // This table is not emptied above, so the code is inserted just when it is absent; a
        // second 022 would otherwise be added beside an existing one. An existing 022 keeps its
        // own rate.
        if (righe(QStringLiteral("Codici Iva")) == 0
            || !valore(QStringLiteral("Codici Iva"),
                       QStringLiteral("Aliquota"),
                       QStringLiteral("Codice IVA"),
                       QStringLiteral("022"))
                    .isValid())
            esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") "
                                  "VALUES ('022', 'Iva 22', 22)"));
    }

    // GoogleTest calls this even when SetUp skipped or failed, so it can rely only on members that
    // have a value from construction.
    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliPrezziValutaConto = m_decimali.second;
        FinestreMagazzino::TearDown();
    }
    // Decimals for amounts first, for prices second. The initial 2 and 2 are what TearDown writes
    // when SetUp returned before reading the session.
    std::pair<int, int> m_decimali{2, 2};

    // ASSERT needs a function returning void, and on failure it leaves just this helper: the
    // caller goes on, with the failure recorded together with the statement and the database
    // error.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }

    frmMovimentiMagazzino *apri() { return apriFinestra<frmMovimentiMagazzino>(); }

    // Types as a user does: focus, select, keys, then a closing key that leaves or confirms the
    // field. The closing key matters, since the window's reactions, such as completing a code or
    // proposing a price, are expected once the field is left. Pass Key_Return on the quantity to
    // put the row in the grid.
    static void digita(QWidget *w, const char *nome, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        // A numeric box is a composite widget, so focus and keys must go to its inner line edit.
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            c = b->casella();
        c->setFocus(Qt::OtherFocusReason);
        // Selecting the old text makes the typing replace it; without this, 20 typed over a
        // quantity of 10 would be added to the old digits.
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, tasto);
    }

    // Number typed, then the date entered: the movement opens (or starts).
    static void apriNumero(frmMovimentiMagazzino *w, qint32 numero)
    {
        auto *n = campo(w, "txtNumReg");
        // The number can be typed just in key entry, so a movement still open from an earlier step
        // stops here rather than sending keys to a disabled field.
        ASSERT_TRUE(n->isEnabled());
        n->setFocus(Qt::OtherFocusReason);
        n->selectAll();
        QTest::keyClicks(n, QString::number(numero));
        QTest::keyClick(n, Qt::Key_Tab);
        // Holds for a stored number and for a new one. It is also true when the window replaces
        // the number, as when 7 becomes 1 on an empty ledger.
        ASSERT_TRUE(w->inStatoDati());
    }

    static void strumento(frmMovimentiMagazzino *w, const char *nome)
    {
        QAction *a = w->strumento(QString::fromUtf8(nome));
        // Triggering a disabled QAction does nothing and reports nothing, so its state is checked
        // first; a test would otherwise go on as if the command had run.
        ASSERT_TRUE(a && a->isEnabled()) << nome;
        a->trigger();
    }

    // Gives one text per stored row, in movement and row order, so a whole ledger compares in one
    // step. In "1/0 A1 4 45.23 10 0 022 000001 000001" the parts are movement/row, item, quantity,
    // amount, unit price, first row discount, VAT code, warehouse and customer. Row numbers start
    // from 0.
    QStringList importi()
    {
        Query q(db);
        // EXPECT is used here because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", "
                                            "\"Quantità\", \"IMPORTO\", \"Prezzo Unitario Roro\", \"1°sconto Roro\", "
                                            "\"Codice IVA\", \"Deposito\", \"Codice Cliente\" FROM "
                                            "\"Movimenti Magazzino\" ORDER BY 1, 2"),
                             {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9 %10")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toInt())
                     .arg(q.valore(2).toString())
                     .arg(q.valore(3).toDouble())
                     .arg(Valuta::daDb(q.valore(4)).testo(2))
                     .arg(q.valore(5).toDouble())
                     .arg(q.valore(6).toDouble())
                     .arg(q.valore(7).toString(), q.valore(8).toString(), q.valore(9).toString());
        return r;
    }

    // The stock totals as stored equal a replay of the whole ledger.
    void progressiviComeIlRicalcolo()
    {
        // Just the first NumeroTotali names are totals to compare. They are quoted because the
        // column names go straight into the SQL and can hold spaces.
        QStringList colonne;
        for (const auto &c : TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali))
            colonne << QLatin1Char('"') + c + QLatin1Char('"');
        // Reads the totals as one text per warehouse and item, so the same reading serves before
        // and after the rebuild.
        const auto leggi = [&] {
            QStringList v;
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", %1 FROM \"Contabile "
                                                "Articoli\" ORDER BY 1, 2")
                                     .arg(colonne.join(QStringLiteral(", "))),
                                 {}));
            while (q.next()) {
                QStringList r{q.valore(0).toString(), q.valore(1).toString()};
                bool mosso = false;
                for (int i = 2; i < colonne.size() + 2; ++i) {
                    mosso = mosso || q.valore(i).toDouble() != 0;
                    r << QString::number(q.valore(i).toDouble());
                }
                // Rows whose totals are all zero are left out. A row that one side keeps at zero
                // and the other does not have at all then counts as equal, which matters after a
                // movement is deleted.
                if (mosso)
                    v << r.join(QLatin1Char('|'));
            }
            return v;
        };
        // The live totals must be read before the rebuild, because the rebuild writes the same
        // table. Afterwards the table holds the rebuilt figures, so later steps of a test start
        // from those.
        const QStringList vivi = leggi();
        ASSERT_TRUE(RicostruisciProgressivi(db));
        EXPECT_EQ(leggi(), vivi);
    }

    double scarichi(const QString &articolo)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"Quantità Scarichi\") FROM \"Contabile Articoli\" WHERE "
                                            "\"Codice Articolo\" = ?"),
                             {articolo}));
        // SUM over no rows still gives one row holding NULL, which reads as 0, so an item never
        // moved and one whose unloads were deleted both return 0. The -1 appears just when no row
        // can be read, and so cannot pass for a quantity.
        return q.next() ? q.valore(0).toDouble() : -1;
    }
};

// Header by reason, rows with their proposals, the customer's discount and spread expenses;
// saved, reopened ten times and saved unchanged, a row changed, then the movement deleted. The
// stored amounts never move by a load and save, and the stock always equals the ledger replay.
TEST_P(FinestraMovimenti, MovimentoSalvatoRiapertoVariatoCancellato)
{
    // The movement goes through its whole life in one test because each stage starts from what the
    // one before stored.
    frmMovimentiMagazzino *w = apri();
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("1")) << "the next number proposed";
    EXPECT_FALSE(campo(w, "txtCodiceCausale")->isEnabled()) << "key entry";
    apriNumero(w, 1);
    EXPECT_EQ(campo<QLabel>(w, "lblNuovo")->text(), QStringLiteral("Nuovo"));
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("001"));
    EXPECT_EQ(campo(w, "txtDescrizioneCausale")->text(), QStringLiteral("Scarico a cliente"));
    EXPECT_EQ(campo<QLabel>(w, "lblCliFor")->text(), QStringLiteral("C&liente"));
    EXPECT_FALSE(campo(w, "txtNumeroListino")->isEnabled()) << "prices not from a list";
    digita(w, "txtDeposito", QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Sede"));
    digita(w, "txtCodiceCliente", QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta Uno"));
    EXPECT_EQ(campo(w, "txtScontoCliente")->text(), QStringLiteral("10,00"));
    // The expenses belong to the header and do not touch the rows yet: the grid shows 36,00 and
    // 22,50 and the total 58,50 until the save spreads the 15.
    digita(w, "txtSpese", QStringLiteral("15"));

    // A1: standard cost 10.00 proposed; Enter in the quantity puts the row in the grid.
    digita(w, "txtCodiceArticolo", QStringLiteral("a1"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("10,00"));
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("PZ"));
    digita(w, "txtQuantità", QStringLiteral("4"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // Column 5 of the grid holds the row value and column 0 the item code.
    EXPECT_EQ(w->griglia()->model()->index(0, 5).data().toString(), QStringLiteral("36,00")) << "4 x 10 less 10%";
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->hasFocus());
    EXPECT_TRUE(campo(w, "txtCodiceArticolo")->text().isEmpty());
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("10"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 2);
    // 10 x 2.50 is 25.00, less 10% is 22.50.
    EXPECT_EQ(w->griglia()->model()->index(1, 5).data().toString(), QStringLiteral("22,50"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtValoreTotale")->Text(), QStringLiteral("58,50"));

    strumento(w, "mnuOk");
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_FALSE(w->inStatoDati()) << "cleared after the save";
    // 15.00 over 58.50 by value: 9.23 and 5.77.
    const QStringList salvati = {QStringLiteral("1/0 A1 4 45.23 10 0 022 000001 000001"),
                                 QStringLiteral("1/1 A2 10 28.27 2.5 0 022 000001 000001")};
    ASSERT_EQ(importi(), salvati);
    EXPECT_EQ(scarichi(QStringLiteral("A1")), 4);
    progressiviComeIlRicalcolo();

    // Repeating the cycle shows up even a small drift. If loading took the discount off again,
    // 45.23 would become 40.71 at the first pass, and a second spreading of the expenses would
    // raise it.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        apriNumero(w, 1);
        ASSERT_EQ(w->griglia()->model()->rowCount(), 2);
        EXPECT_EQ(w->griglia()->model()->index(0, 5).data().toString(), QStringLiteral("45,23"))
            << "the stored value, the discount not applied again";
        EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("001"));
        if (i == 0) {
            // A row taken back and put again unchanged keeps its value.
            QTableView *g = w->griglia();
            // visualRect gives viewport coordinates, so the mouse events go to the viewport and
            // not to the table. The double click is what brings the row back into the entry
            // fields.
            const QPoint p = g->visualRect(g->model()->index(0, 0)).center();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
            EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("10,00"));
            EXPECT_EQ(campo<BoxNumerico>(w, "txtValore")->Text(), QStringLiteral("45,23"));
            // Puts the row back over its old position in the grid instead of adding a new one, so
            // the save below still finds two rows.
            QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
        }
        strumento(w, "mnuOk");
        EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        ASSERT_EQ(importi(), salvati) << importi().join(QLatin1Char('\n')).toStdString();
    }
    progressiviComeIlRicalcolo();

    // A changed quantity computes the row again from its own price and the header discount.
    apriNumero(w, 1);
    QTableView *g = w->griglia();
    const QPoint p = g->visualRect(g->model()->index(1, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(campo<BoxNumerico>(w, "txtQuantità")->casella()->hasFocus());
    // 20 x 2.50 is 50.00, less the header's 10% is 45.00. The new value starts from price and
    // discount, not from the stored 28.27, so the 5.77 of expenses that was in it is gone.
    digita(w, "txtQuantità", QStringLiteral("20"));
    EXPECT_EQ(campo<BoxNumerico>(w, "txtValore")->Text(), QStringLiteral("45,00"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    strumento(w, "mnuOk");
    // The row not touched keeps 45.23 and the changed one is stored at 45.00: this save spreads no
    // expenses over them again.
    ASSERT_EQ(importi(),
              (QStringList{QStringLiteral("1/0 A1 4 45.23 10 0 022 000001 000001"),
                           QStringLiteral("1/1 A2 20 45.00 2.5 0 022 000001 000001")}));
    EXPECT_EQ(scarichi(QStringLiteral("A2")), 20);
    progressiviComeIlRicalcolo();

    apriNumero(w, 1);
    // The answer has to be set before the action, since the question is asked and answered while
    // trigger() runs.
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento(w, "mnuCancella");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Cancellazione dati dall'archivio.\nVuoi cancellare?")});
    EXPECT_TRUE(importi().isEmpty());
    EXPECT_EQ(scarichi(QStringLiteral("A1")), 0);
    progressiviComeIlRicalcolo();
}

// A customer in dollars brings currency 02 and its rate 1.1; a rate typed over it, the field left
// by a click, is the one stored by Ok, whatever the check before the save runs again.
TEST_P(FinestraMovimenti, IlCambioDigitatoRestaAllOk)
{
    esegui(QStringLiteral("DELETE FROM \"Valute\""));
    // The rate 1.1 differs from the 1.2 typed later, so the final check can tell the typed rate
    // from the one proposed with the currency.
    esegui(QStringLiteral("INSERT INTO \"Valute\" (\"Codice Valuta\", \"Descrizione valuta\", \"Numero decimali "
                          "valuta\", \"Cambio\") VALUES ('02', 'Dollaro USA', 2, 1.1)"));
    esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", "
                          "\"Codice Valuta\") VALUES ('000002', 'Ditta Due', '02')"));
    frmMovimentiMagazzino *w = apri();
    apriNumero(w, 1);
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    digita(w, "txtCodiceCliente", QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtCodValuta")->text(), QStringLiteral("02"));
    EXPECT_EQ(campo(w, "txtDesValuta")->text(), QStringLiteral("Dollaro USA"));
    EXPECT_DOUBLE_EQ(w->movimento().testata().cambio, 1.1);
    QLineEdit *cambio = campo<BoxNumerico>(w, "txtCambio")->casella();
    // The field is entered and left by clicks, not by digita(), because Tab would take another
    // path out of it; the click on the item code is what ends the entry.
    QTest::mouseClick(cambio, Qt::LeftButton);
    ASSERT_TRUE(cambio->hasFocus());
    cambio->selectAll();
    QTest::keyClicks(cambio, QStringLiteral("1,2"));
    QTest::mouseClick(campo(w, "txtCodiceArticolo"), Qt::LeftButton);
    digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
    digita(w, "txtQuantità", QStringLiteral("1"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // The check before a command, twice: the header stays.
    EXPECT_TRUE(w->ValidateControls());
    EXPECT_TRUE(w->ValidateControls());
    EXPECT_EQ(campo(w, "txtCodValuta")->text(), QStringLiteral("02"));
    EXPECT_DOUBLE_EQ(w->movimento().testata().cambio, 1.2);
    strumento(w, "mnuOk");
    EXPECT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_DOUBLE_EQ(valoreDi(db,
                              QStringLiteral("Movimenti Magazzino"),
                              QStringLiteral("Cambio"),
                              QStringLiteral("Numero Movimento"),
                              1.0)
                         .toDouble(),
                     1.2);
}

// What the window writes into its fields is no change of the movement: a stored movement opened
// and a row taken into the row fields leave it unchanged; a price typed there changes it.
TEST_P(FinestraMovimenti, SoloIlDigitatoModificaIlMovimento)
{
    frmMovimentiMagazzino *w = apri();
    apriNumero(w, 1);
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    digita(w, "txtCodiceCliente", QStringLiteral("1"));
    digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
    digita(w, "txtQuantità", QStringLiteral("4"), Qt::Key_Return);
    strumento(w, "mnuOk");
    ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

    apriNumero(w, 1);
    // Loading fills header and grid by program, and none of that may count as an edit.
    EXPECT_FALSE(w->Modificato());
    QTableView *g = w->griglia();
    const QPoint p = g->visualRect(g->model()->index(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    EXPECT_EQ(campo<BoxNumerico>(w, "txtPrezzoUnitario")->Text(), QStringLiteral("10,00"));
    EXPECT_FALSE(w->Modificato());
    // It is the same field the window has just filled with 10,00, so the difference lies in who
    // writes, not in which field. The movement counts as changed at once, before the row is put
    // back in the grid.
    digita(w, "txtPrezzoUnitario", QStringLiteral("12"));
    EXPECT_TRUE(w->Modificato());
}

// Mandatory header fields refuse the save with the focus on the field; a number beyond the next
// one is replaced; previous and next move between stored movements.
TEST_P(FinestraMovimenti, ObbligatoriNumeroENavigazione)
{
    frmMovimentiMagazzino *w = apri();
    // With an empty ledger the next number is 1, so 7 is replaced; the movement opens all the
    // same, as apriNumero() checks.
    apriNumero(w, 7);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Il numero di movimento deve essere progressivo all'ultimo numero "
                                         "inserito.\nIl nuovo numero di movimento è 1")});
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("1"));
    // Messages add up in the list, so it is cleared before each step that compares the whole of
    // it.
    avvisi.azzera();
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    // The checks stop at the first empty field: with warehouse and customer both missing just the
    // warehouse is reported, and the customer is named at the next Ok.
    strumento(w, "mnuOk");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtDeposito")->hasFocus());
    avvisi.azzera();
    digita(w, "txtDeposito", QStringLiteral("1"));
    strumento(w, "mnuOk");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Il codice cliente e' un campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtCodiceCliente")->hasFocus());
    avvisi.azzera();
    digita(w, "txtCodiceCliente", QStringLiteral("1"));
    digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
    digita(w, "txtQuantità", QStringLiteral("1"), Qt::Key_Return);
    strumento(w, "mnuOk");
    apriNumero(w, 2);
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    digita(w, "txtCodiceCliente", QStringLiteral("1"));
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("2"), Qt::Key_Return);
    strumento(w, "mnuOk");
    // The list was last cleared before the customer was entered, so this covers the saving of both
    // movements.
    ASSERT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(importi().size(), 2);

    // Key entry: previous goes to the first, next to the last; then one step at a time.
    strumento(w, "mnuPrecedente");
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("1"));
    EXPECT_EQ(w->griglia()->model()->index(0, 0).data().toString(), QStringLiteral("A1"));
    strumento(w, "mnuSuccessivo");
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("2"));
    EXPECT_EQ(w->griglia()->model()->index(0, 0).data().toString(), QStringLiteral("A2"));
    // Going past the last movement is signalled by a beep and not by a message, so the count is
    // taken before and compared after. The window stays on movement 2.
    const int beep = avvisi.beep_;
    strumento(w, "mnuSuccessivo");
    EXPECT_EQ(avvisi.beep_, beep + 1) << "no movement after the last";
    EXPECT_EQ(campo(w, "txtNumReg")->text(), QStringLiteral("2"));
    strumento(w, "mnuPulisci");
    EXPECT_FALSE(w->inStatoDati());
}

// The price and stock checks of an unload row: under the minimum selling price refused with
// the block setting, asked without it; beyond the stock refused on a new movement.
TEST_P(FinestraMovimenti, PrezzoMinimoEdEsistenzaDelloScarico)
{
    // A1 is proposed at its standard cost of 10, so a minimum of 12 makes the row fall below it
    // without any price being typed.
    esegui(
        QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Prezzo minimo vendita\" = 12 WHERE \"Codice Articolo\" = "
                       "'A1'"));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Blocca vendite < prezzo minimo"), QStringLiteral("1")));
    frmMovimentiMagazzino *w = apri();
    apriNumero(w, 1);
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    // No customer is entered: these checks run when the row is put in the grid, while the missing
    // customer is refused just at Ok.
    digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
    digita(w, "txtQuantità", QStringLiteral("1"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il prezzo che si sta applicando è minore del prezzo minimo di "
                                         "vendita di 12,00, impossibile proseguire.")});
    EXPECT_EQ(w->griglia()->model()->rowCount(), 0);
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("A1")) << "the row stays in the fields";

    // The window stays open while the setting changes, so the new value must be read at the next
    // check and not just when the window opens.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Blocca vendite < prezzo minimo"), QStringLiteral("0")));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    // The refused row is still in the fields, so the insert button sends the same row through the
    // check again.
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione il prezzo che si sta applicando è minore del prezzo minimo di "
                                         "vendita di 12,00 , vuoi proseguire ugualmente?")});
    EXPECT_EQ(w->griglia()->model()->rowCount(), 0);
    // Answering No leaves the row out of the grid and takes the user to the value, ready to be
    // corrected.
    EXPECT_TRUE(campo<BoxNumerico>(w, "txtValore")->casella()->hasFocus());

    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Blocca vendite esistenze < 0"), QStringLiteral("1")));
    avvisi.azzera();
    // A2 has no minimum price, so just the stock check can speak. The totals were emptied in
    // SetUp, so the stock is 0 and 3 pieces exceed it.
    digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
    digita(w, "txtQuantità", QStringLiteral("3"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione, la quantità che si sta scaricando è maggiore dell'esistenza "
                                         "dell'articolo, impossibile proseguire.")});
    EXPECT_EQ(w->griglia()->model()->rowCount(), 0);
}

// The header and the row at the keyboard: the labels below carry an Alt letter and lead to their
// own field, no letter has two targets and each one reaches its field.
TEST_P(FinestraMovimenti, LettereDelleEtichette)
{
    // Each pair is a label and the field its letter must reach. A new labelled field of the header
    // or row belongs here too.
    const QList<std::pair<const char *, const char *>> etichette{
        {"lblDataRegistrazione", "txtDataRegistrazione"},
        {"lblCausale", "txtCodiceCausale"},
        {"lblDeposito", "txtDeposito"},
        {"lblNumeroDocumento", "txtNumeroDocumento"},
        {"lblSerie", "txtSerie"},
        {"lblDataDocumento", "txtDataDocumento"},
        {"lblCliFor", "txtCodiceCliente"},
        {"lblCodiceArticolo", "txtCodiceArticolo"},
        {"lblUnitaMisura", "txtUnitaMisura"},
        {"lblQuantita", "txtQuantità"},
        {"lblPrezzoUnitario", "txtPrezzoUnitario"},
        {"lblScontiRiga", "txt1Sconto"},
        {"lblValore", "txtValore"},
        {"lblCodiceIva", "txtCodiceIva"},
        {"lblLotto", "txtLotto"},
    };
    frmMovimentiMagazzino *w = apri();
    apriNumero(w, 1);
    // The header is filled first because the reason changes the window: it sets the text of
    // lblCliFor, letter included, and the labels have to be checked in that state.
    digita(w, "txtCodiceCausale", QStringLiteral("1"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    digita(w, "txtCodiceCliente", QStringLiteral("1"));
    for (const auto &[etichetta, suo] : etichette) {
        auto *l = campo<QLabel>(w, etichetta);
        // mnemonic() is empty when the text has no letter marked with an ampersand. The buddy is
        // the widget Qt activates for that letter, so both are needed for the shortcut to work.
        EXPECT_FALSE(QKeySequence::mnemonic(l->text()).isEmpty()) << etichetta;
        EXPECT_EQ(l->buddy(), campo<QWidget>(w, suo)) << etichetta;
    }
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

// Key entry by Enter as by Tab: the number typed and Enter starts the movement.
TEST_P(FinestraMovimenti, InvioNelNumeroComeTab)
{
    frmMovimentiMagazzino *w = apri();
    auto *n = campo(w, "txtNumReg");
    n->setFocus(Qt::OtherFocusReason);
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("1"));
    QTest::keyClick(n, Qt::Key_Return);
    ASSERT_TRUE(w->inStatoDati());
    // The two states exclude each other: once the movement is open the header can be typed and the
    // number is locked, so the key cannot change under the data.
    EXPECT_TRUE(campo(w, "txtCodiceCausale")->isEnabled());
    EXPECT_FALSE(n->isEnabled());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
}
} // namespace

// TEST_P bodies run for the parameters of an instantiation, which is made here for the whole
// fixture, so a further TEST_P on it needs no line of its own.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraMovimenti);
