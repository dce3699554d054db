/*
 * Drives the warehouse movement window from the keyboard and checks what a save leaves in the
 * movements table when the reason asks for a linked movement. SetUp seeds reasons, deposits and
 * items, nuovoMovimento types a movement of two rows, ok saves it and righe reads the stored rows
 * back as text. The linked window appears during the save, so its handler is registered with
 * quandoAppare before ok is called, and the table is checked after ok returns. The decimals of the
 * session's company are shared state, set in SetUp and put back in TearDown.
 */
#include "FinestreMagazzino.h"
#include "support/LettereEtichette.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "core/db/Query.h"
#include "support/AttesaModale.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/frmMovimentiMagazzinoCollegati.h"
#include "warehouse/frmMovimentiMagazzinoCollegatiDettagli.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Reason 001 unloads deposit 000001 and asks for a linked movement under reason 020, which
// loads deposit 000002 (the counterpart deposit of 001).
class FinestraCollegati : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        // Skipping or failing in the base SetUp only returns from that call, so without this test
        // the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // righe reads the whole movements table, so a row left there would break the exact
        // comparisons; the other tables are emptied so that the codes inserted below cannot meet
        // existing ones.
        for (const char *t :
             {"Causali di Magazzino", "Anagrafica Articoli", "Contabile Articoli", "Movimenti Magazzino", "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Prezzo proposto\", \"Qta Scarichi\", \"Movimento Collegato\", "
                              "\"Causale Collegata\", \"Deposito Controparte\") VALUES ('001', 'Trasferimento', 'N', "
                              "'S', '+', 1, '020', '000002')"));
        // Reason 020 asks for no further linked movement, and its 'N' counterpart is why the
        // linked window is expected to show txtCodiceCliente disabled.
        esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                              "\"controparte\", \"Qta Carichi\") VALUES ('020', 'Arrivo', 'N', '+')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000002', 'Filiale')"));
        // These costs give the amounts expected later: 3 x 10 = 30.00 for A1 and 2 x 2.5 = 5.00
        // for A2, or 5 x 2.5 = 12.50 once the linked quantity is changed.
        for (const auto &[codice, costo] : {std::pair{"A1", 10.0}, std::pair{"A2", 2.5}})
            esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                  "\"Unità di Misura\", \"Costo Standard\") VALUES (?, ?, 'PZ', ?)"),
                   {QString::fromUtf8(codice), QStringLiteral("Articolo ") + QString::fromUtf8(codice), costo});
        auto &a = Sessione::corrente().azienda;
        // Read before the two lines below overwrite them. The pair holds amount decimals first and
        // price decimals second, and TearDown depends on that order.
        m_decimali = {a.DecimaliImporti, a.DecimaliPrezziValutaConto};
        a.DecimaliImporti = 2;
        a.DecimaliPrezziValutaConto = 2;
    }

    void TearDown() override
    {
        auto &a = Sessione::corrente().azienda;
        a.DecimaliImporti = m_decimali.first;
        a.DecimaliPrezziValutaConto = m_decimali.second;
        FinestreMagazzino::TearDown();
    }
    std::pair<int, int> m_decimali{2, 2};

    // A failed assertion here returns from this helper alone: the failure is recorded with the
    // statement and the database error, but the caller goes on with its next line.
    void esegui(const QString &sql, const QVariantList &valori = {})
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(sql, valori)) << sql.toStdString() << ": " << db.ultimoErrore().descrizione.toStdString();
    }

    // Gives the named widget the focus, types the text and presses a closing key, Tab unless told
    // otherwise, so that the field is left as a user would leave it. An empty text types nothing:
    // the field keeps its content and only the key is sent.
    static void digita(QWidget *w, const char *nome, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        // A BoxNumerico wraps the field that takes the input, so focus and keys go to its inner
        // widget.
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            c = b->casella();
        c->setFocus(Qt::OtherFocusReason);
        // With the content selected, the typed text replaces it instead of being added to it.
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, tasto);
    }

    // A new movement of reason 001 from deposit 000001: A1 x 3 and A2 x 2, at standard cost.
    static void nuovoMovimento(frmMovimentiMagazzino *w, qint32 numero)
    {
        // The number comes first: leaving it with Tab is what brings the window into the data
        // state, asserted below before the other fields are typed.
        auto *n = campo(w, "txtNumReg");
        n->setFocus(Qt::OtherFocusReason);
        n->selectAll();
        QTest::keyClicks(n, QString::number(numero));
        QTest::keyClick(n, Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
        // Codes are typed short and completed by the window: the tests later find this 1 stored as
        // 001 and the deposit as 000001.
        digita(w, "txtCodiceCausale", QStringLiteral("1"));
        digita(w, "txtDeposito", QStringLiteral("1"));
        digita(w, "txtCodiceArticolo", QStringLiteral("A1"));
        // Return in the quantity confirms the row, so each item and quantity pair adds one row to
        // the grid.
        digita(w, "txtQuantità", QStringLiteral("3"), Qt::Key_Return);
        digita(w, "txtCodiceArticolo", QStringLiteral("A2"));
        digita(w, "txtQuantità", QStringLiteral("2"), Qt::Key_Return);
        ASSERT_EQ(w->griglia()->model()->rowCount(), 2);
    }

    static void ok(frmMovimentiMagazzino *w)
    {
        // The action is triggered directly rather than clicked, so its enabled state is asserted
        // first: a user could not choose it otherwise.
        QAction *a = w->strumento(QStringLiteral("mnuOk"));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
    }

    // Rows by movement: number, row, reason, deposit, item, quantity, value, link.
    QStringList righe()
    {
        Query q(db);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a list.
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Causale Magazzino\", "
                                            "\"Deposito\", \"Codice Articolo\", \"Quantità\", \"IMPORTO\", "
                                            "\"NumeroMovimentoColl\" FROM \"Movimenti Magazzino\" ORDER BY 1, 2"),
                             {}));
        QStringList r;
        // For example, "1/0 001 000001 A1 3 30.00 >2" is row 0 of movement 1, linked to movement
        // 2. A null link converts to 0, so ">0" stands for no link.
        while (q.next())
            r << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 >%8")
                     .arg(q.valore(0).toInt())
                     .arg(q.valore(1).toInt())
                     .arg(q.valore(2).toString(), q.valore(3).toString(), q.valore(4).toString())
                     .arg(q.valore(5).toDouble())
                     .arg(Valuta::daDb(q.valore(6)).testo(2))
                     .arg(q.valore(7).toInt());
        return r;
    }
};

// Ok on a new movement opens the linked window filled from it; the second row changed through
// the row dialog stays second; Enter writes both movements in the save and links the origin.
// Saved again, the movement asks nothing.
TEST_P(FinestraCollegati, MovimentoCollegatoDalSalvataggio)
{
    frmMovimentiMagazzino *w = apriFinestra<frmMovimentiMagazzino>();
    nuovoMovimento(w, 1);
    // Shows that the handler ran; if the window never opened, the checks inside it would be passed
    // over silently.
    bool visto = false;
    quandoAppare<frmMovimentiMagazzinoCollegati>([&](frmMovimentiMagazzinoCollegati *f) {
        visto = true;
        EXPECT_EQ(etichetteSenzaLettera(f), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(f), QStringList{});
        EXPECT_EQ(campo(f, "txtCodiceCausale")->text(), QStringLiteral("020"));
        EXPECT_EQ(campo(f, "txtDescrizioneCausale")->text(), QStringLiteral("Arrivo"));
        EXPECT_EQ(campo(f, "txtDeposito")->text(), QStringLiteral("000002"));
        EXPECT_EQ(campo(f, "txtDesDeposito")->text(), QStringLiteral("Filiale"));
        EXPECT_EQ(campo(f, "txtNumReg")->text(), QStringLiteral("2")) << "the origin takes 1";
        EXPECT_FALSE(campo(f, "txtCodiceCliente")->isEnabled()) << "no counterpart for the reason";
        QTableView *g = f->griglia();
        ASSERT_EQ(g->model()->rowCount(), 2);
        EXPECT_EQ(g->model()->index(1, 5).data().toString(), QStringLiteral("2,50000"));
        g->selectRow(1);
        // Registered before the click on cmdVar, because the row dialog opens and closes within
        // that click.
        quandoAppare<frmMovimentiMagazzinoCollegatiDettagli>([&](frmMovimentiMagazzinoCollegatiDettagli *d) {
            EXPECT_EQ(campo(d, "txtCodiceArticolo")->text(), QStringLiteral("A2"));
            digita(d, "txtQuantità", QStringLiteral("5"));
            EXPECT_EQ(campo<BoxNumerico>(d, "txtImporto")->Text(), QStringLiteral("12,50")) << "5 x 2.50";
            // Nothing is typed here; Tab just passes through the lot field.
            digita(d, "txtLotto", QString(), Qt::Key_Tab);
            QTest::keyClick(campo(d, "txtLibero2"), Qt::Key_Return);
        });
        QTest::mouseClick(campo<QPushButton>(f, "cmdVar"), Qt::LeftButton);
        ASSERT_EQ(g->model()->rowCount(), 2);
        EXPECT_EQ(g->model()->index(1, 0).data().toString(), QStringLiteral("A2")) << "replaced in its place";
        EXPECT_EQ(MyCdbl(g->model()->index(1, 4).data()), 5);
        QTest::keyClick(campo(f, "txtSerie"), Qt::Key_Return);
    });
    ok(w);
    ASSERT_TRUE(visto);
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // The change to 5 reaches only the linked movement, while the origin keeps A2 x 2. The link
    // goes one way: the origin rows carry >2 and the linked rows >0.
    EXPECT_EQ(righe().join(u'\n').toStdString(),
              QStringList({QStringLiteral("1/0 001 000001 A1 3 30.00 >2"),
                           QStringLiteral("1/1 001 000001 A2 2 5.00 >2"),
                           QStringLiteral("2/0 020 000002 A1 3 30.00 >0"),
                           QStringLiteral("2/1 020 000002 A2 5 12.50 >0")})
                  .join(u'\n')
                  .toStdString());

    // Stored already: saved again with no window and the link kept.
    w->activateWindow();
    // Other windows have held the focus during the save, and the focus changes that follow need
    // this one active again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto *n = campo(w, "txtNumReg");
    n->setFocus(Qt::OtherFocusReason);
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("1"));
    QTest::keyClick(n, Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    bool riaperta = false;
    // Here the window must not come. If it did, the handler would note it and close it, so the
    // test would fail on riaperta instead of waiting on an open window.
    seAppare(
        AttesaModale::contestoProva(),
        QStringLiteral("frmMovimentiMagazzinoCollegati"),
        [&](QWidget *f) {
            riaperta = true;
            f->close();
        },
        2000);
    ok(w);
    EXPECT_FALSE(riaperta);
    EXPECT_EQ(righe().first(), QStringLiteral("1/0 001 000001 A1 3 30.00 >2"));
}

// An emptied grid is refused with the window kept open; Esc then leaves the movement saved
// alone, with no link.
TEST_P(FinestraCollegati, GrigliaVuotaRifiutataEdEscSenzaCollegamento)
{
    frmMovimentiMagazzino *w = apriFinestra<frmMovimentiMagazzino>();
    nuovoMovimento(w, 1);
    quandoAppare<frmMovimentiMagazzinoCollegati>([&](frmMovimentiMagazzinoCollegati *f) {
        // Each click removes one row with no selection made here, so two clicks empty the grid of
        // two.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(campo<QPushButton>(f, "cmdCan"), Qt::LeftButton);
        EXPECT_EQ(f->griglia()->model()->rowCount(), 0);
        QTest::keyClick(campo(f, "txtSerie"), Qt::Key_Return);
        EXPECT_TRUE(f->isVisible()) << "an empty grid is not processed";
        EXPECT_EQ(avvisi.testi(),
                  QStringList{QStringLiteral("Il movimento collegato non ha righe: indicare almeno una riga.")});
        QTest::keyClick(campo(f, "txtSerie"), Qt::Key_Escape);
    });
    ok(w);
    EXPECT_EQ(righe(),
              (QStringList{QStringLiteral("1/0 001 000001 A1 3 30.00 >0"),
                           QStringLiteral("1/1 001 000001 A2 2 5.00 >0")}));
}

} // namespace

// GoogleTest runs TEST_P cases only once their suite is instantiated with parameters, so the
// fixture has to be passed on here.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCollegati);
