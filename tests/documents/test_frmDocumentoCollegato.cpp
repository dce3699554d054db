/*
 * Types sales documents into the real window and checks what saving them leaves in the warehouse
 * ledger when the document's reason asks for a linked movement. The fixture prepares reasons and
 * deposits, then reopens the session. The test enters two documents in the same window, and a
 * handler armed before each save answers the linked window that the save opens. Only at the end is
 * the whole ledger read back as text, so rows of the first document that the second save altered
 * would show too.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "core/Formattazione.h"
#include "documents/frmDocumentiVendita.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "warehouse/frmMovimentiMagazzinoCollegati.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// The document window with the keys: a DDT under causal 001, which asks for a linked movement
// under reason 020 into the counterpart deposit 000002.
class FinestraDocumentoCollegato : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // An ASSERT or skip in the base leaves just the base's SetUp, so the check after it is
        // needed to keep the queries below from running on a half-built fixture.
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("020"), QStringLiteral("N"), {{"Qta Carichi", "+"}});
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"Movimento Collegato\" = 1, \"Causale Collegata\" "
                              "= '020', \"Deposito Controparte\" = '000002' WHERE \"Codice Causale\" = '001'"));
        // Clearing the table first means the two inserts cannot meet a deposit that is already
        // there.
        esegui(QStringLiteral("DELETE FROM \"Depositi\""));
        for (const char *d : {"000001", "000002"})
            esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES (?, ?)"),
                   {QString::fromLatin1(d), QStringLiteral("Deposito ") + QString::fromLatin1(d)});
        // Comes after all the writes, so that whatever the session reads on reopening includes the
        // link on reason 001 and both deposits.
        riapriSessione();
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    static void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The key goes to whatever holds the focus, and w serves only when nothing does. Repeated
        // Tabs therefore move on from field to field instead of restarting at w.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, m);
        QCoreApplication::processEvents();
    }

    // Enters one row. Quantity and price are composite controls, so the keys go to their inner
    // box, and moving the focus makes the previous field see itself being left. Return in the
    // price closes the row, so the price has to come last.
    static void riga(frmDocumentiVendita *w, const QString &articolo, const QString &quantita, const QString &prezzo)
    {
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), quantita);
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Movement, row, reason, deposit, item, quantity, value and link of every ledger row.
    QStringList righe()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Causale Magazzino\", "
                                            "\"Deposito\", \"Codice Articolo\", \"Quantità\", \"IMPORTO\", "
                                            "\"NumeroMovimentoColl\" FROM \"Movimenti Magazzino\" ORDER BY 1, 2"),
                             {}));
        QStringList r;
        // Movement 1, row 0, of 3 ART1 at 10 linked to movement 2 reads "1/0 001 000001 ART1 3
        // 30.00 >2". A row with no link ends in ">0".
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

// A new DDT saved with Ctrl+N opens the linked window with its rows; Enter there writes the
// linked movement in the counterpart deposit and links the document's rows to it. Esc on the
// next document saves it with no linked movement.
TEST_P(FinestraDocumentoCollegato, DocumentoNuovoConIlSuoMovimentoCollegato)
{
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("DDT")}});
    QCoreApplication::processEvents();
    // Both passes use one window, so the second also proves that a save leaves it ready for a new
    // document. Pass 0 accepts the linked movement, pass 1 declines it.
    for (int passo = 0; passo < 2; ++passo) {
        SCOPED_TRACE(passo);
        // The linked window of the previous pass may have taken activation, and hasFocus() is true
        // only inside the active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
        for (int i = 0; i < 3; ++i)
            tasto(w, Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        riga(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));
        riga(w, QStringLiteral("ART2"), QStringLiteral("2"), QStringLiteral("5"));
        ASSERT_EQ(w->documento().righe().size(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // Expectations inside the handler count for nothing if it is never called; this flag turns
        // a linked window that fails to appear into a failure.
        bool visto = false;
        quandoAppare<frmMovimentiMagazzinoCollegati>([&](frmMovimentiMagazzinoCollegati *f) {
            visto = true;
            EXPECT_EQ(campo(f, "txtCodiceCausale")->text(), QStringLiteral("020"));
            EXPECT_EQ(campo(f, "txtDeposito")->text(), QStringLiteral("000002"));
            EXPECT_EQ(campo<BoxNumerico>(f, "txtCambio")->Text(), FormattaCambio(1)) << "with the rate's decimals";
            ASSERT_EQ(f->griglia()->model()->rowCount(), 2);
            EXPECT_EQ(f->griglia()->model()->index(0, 0).data().toString(), QStringLiteral("ART1"));
            QTest::keyClick(campo(f, "txtSerie"), passo == 0 ? Qt::Key_Return : Qt::Key_Escape);
        });
        tasto(w, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(visto);
        EXPECT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    }
    // Pass 0 writes movement 1 and its counterpart 2, and the link runs one way: the rows of 1
    // carry 2, those of 2 carry 0. Pass 1 takes number 3 with no counterpart. Amounts are quantity
    // by price, 3 x 10 = 30.00 and 2 x 5 = 10.00.
    EXPECT_EQ(righe().join(u'\n').toStdString(),
              QStringList({QStringLiteral("1/0 001 000001 ART1 3 30.00 >2"),
                           QStringLiteral("1/1 001 000001 ART2 2 10.00 >2"),
                           QStringLiteral("2/0 020 000002 ART1 3 30.00 >0"),
                           QStringLiteral("2/1 020 000002 ART2 2 10.00 >0"),
                           QStringLiteral("3/0 001 000001 ART1 3 30.00 >0"),
                           QStringLiteral("3/1 001 000001 ART2 2 10.00 >0")})
                  .join(u'\n')
                  .toStdString());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDocumentoCollegato);

} // namespace
