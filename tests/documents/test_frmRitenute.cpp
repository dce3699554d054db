/*
 * Tests the two withholding dialogs, first from a real invoice window and then by themselves. In
 * the invoice tests fattura() builds the document, quandoAppare() registers the steps to perform
 * inside the dialog, and nellAcconto() sends the key that opens it, so the registration has to
 * come first. F4 keeps its result in the withholdings of the document header, while F5 spreads it
 * over the advance fields and over tags in the reference and annotation texts. Both are then
 * saved, reopened and compared with what was entered.
 */
#include "ProvaDocumenti.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmDocumentiVenditaRitAcc.h"
#include "documents/frmDocumentiVenditaRitAccFE.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// An invoice through the real window: ART1, 10 pieces at 100.00, the customer's 5 % discount and
// 22 % VAT: net goods 950.00, total 1,159.00.
class FinestraRitenuteTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skipped or failed base set-up does not stop this function by itself, and the session
        // must not be reopened after one.
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    void TearDown() override
    {
        // The windows are closed before the base tear-down, so none is left open while the fixture
        // they work on is dismantled.
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    // Sends the key to whichever widget has the focus, so callers steer it by moving the focus
    // first. The ASSERT leaves only this function: without a focused field the key is dropped, the
    // test is marked as failed and its next lines still run. Pending events are processed before
    // returning, so the effects can be checked at once.
    static void premi(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr) << "no field has the focus";
        QTest::keyClick(f, k, m);
        QCoreApplication::processEvents();
    }

    // The keys go to the inner casella(), which is the widget that takes the input. The closing
    // Tab leaves the field, which is what makes the dialog recalculate its totals. Existing text
    // is not cleared first.
    static void digita(BoxNumerico *b, const QString &testo)
    {
        b->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(b->casella(), testo);
        QTest::keyClick(b->casella(), Qt::Key_Tab);
    }

    // Returns the window in data entry with one row entered. The goods are 10 x 100.00 = 1,000.00,
    // less 5 % = 950.00, plus 209.00 of VAT = 1,159.00. The checks are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    frmDocumentiVendita *fattura()
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        QCoreApplication::processEvents();
        // Each Tab acts on the field focused at that moment; three of them pass the key fields and
        // bring the window into data entry.
        for (int i = 0; i < 3; ++i)
            premi(Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), QStringLiteral("10"));
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), QStringLiteral("100"));
        // Enter in the price field confirms the row, which the count of one checks below.
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(u'/').toStdString();
        return w;
    }

    static QString testo(const QWidget *w, const char *nome) { return campo<BoxNumerico>(w, nome)->Text(); }

    // The advance field with the focus, then the key; the window active again once the dialog
    // has gone (off screen nothing gives it back by itself).
    static void nellAcconto(frmDocumentiVendita *w, Qt::Key k)
    {
        campo<BoxNumerico>(w, "txtAcconto")->casella()->setFocus(Qt::OtherFocusReason);
        // The dialog opens and closes within this call, so the caller's quandoAppare() steps must
        // already be registered, and its results can be read as soon as the call returns.
        premi(k);
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
};

// F4: two withholdings with type and causal; the amount is refused until both are chosen; Ok
// takes it off the amount to pay; saved into the header and shown again on reopening.
TEST_P(FinestraRitenuteTest, F4RitenuteFatturaElettronica)
{
    // QPointer turns null if the window is destroyed, which the ASSERT_TRUE(w) after the dialog
    // relies on to stop the test before w is used.
    QPointer<frmDocumentiVendita> w = fattura();
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("1.159,00"));
    // Read now because the window leaves this document on Ctrl+N, and the saved row is looked up
    // by its number.
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();

    quandoAppare(QStringLiteral("frmDocumentiVenditaRitAccFE"), [this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ritenute d'acconto F.E. (dal tracciato 1.6)"));
        EXPECT_EQ(etichetteSenzaLettera(d), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(d), QStringList{});
        // The button fills the taxable amount with the net goods of the invoice, 950.00; at 20 %
        // this gives the 190.00 checked below.
        QTest::mouseClick(campo<QToolButton>(d, "cmdCalcolaImpon"), Qt::LeftButton);
        EXPECT_EQ(campo<BoxNumerico>(d, "txtImponibileRitAcc")->Text(), QStringLiteral("950,00"));
        auto *perc = campo(d, "txtPercRitAcc");
        perc->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(perc, QStringLiteral("20"));
        QTest::keyClick(perc, Qt::Key_Tab);
        EXPECT_EQ(perc->text(), QStringLiteral("20,00"));
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleRitAcc")->Text(), QStringLiteral("190,00"));
        // No type: refused, the type list gets the focus.
        premi(Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(avvisi.testi().value(0), QStringLiteral("La tipologia di ritenuta è un campo obbligatorio"));
        EXPECT_EQ(avvisi.voci.value(0).icona, Avvisi::Icona::Informazione);
        EXPECT_EQ(QApplication::focusWidget(), campo<QComboBox>(d, "cmbTipologiaRitenuta"));
        // Down moves from the empty entry to the first type, RT01. Enter then passes the type
        // check and stops at the next one, the causal.
        premi(Qt::Key_Down);
        premi(Qt::Key_Return);
        EXPECT_EQ(avvisi.testi().value(1), QStringLiteral("La causale di pagamento è un campo obbligatorio"));
        EXPECT_EQ(QApplication::focusWidget(), campo<QComboBox>(d, "cmbCausalePagamento"));
        // The first causal is "A". With both lists chosen, this Enter is accepted and closes the
        // dialog.
        premi(Qt::Key_Down);
        premi(Qt::Key_Return);
    });
    nellAcconto(w, Qt::Key_F4);
    ASSERT_TRUE(w);
    const RitenutaDocumento &r = w->documento().documento().testata.ritenute[0];
    EXPECT_EQ(r.imponibile, Valuta::daIntero(950));
    EXPECT_EQ(r.importo, Valuta::daIntero(190));
    EXPECT_EQ(r.tipo, QStringLiteral("RT01"));
    EXPECT_EQ(r.causale, QStringLiteral("A"));
    // The withholding leaves the document total alone and lowers only the amount to pay: 1,159.00
    // - 190.00 = 969.00.
    EXPECT_EQ(testo(w, "txtTotaleDocumento"), QStringLiteral("1.159,00"));
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("969,00"));
    EXPECT_TRUE(w->Modificato());

    // Ctrl+N saves the invoice and returns to key entry. If the save is refused the window stays
    // in data entry, and the ASSERT prints the messages.
    premi(Qt::Key_N, Qt::ControlModifier);
    ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(u'/').toStdString();
    // The columns come back joined by slashes, with the amount in ten-thousandths: 190.00 reads as
    // 1900000.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Fatture\" WHERE \"Numero\" = ?"),
                         {numero},
                         {QStringLiteral("Ritenuta1"), QStringLiteral("TipoRitenuta1"), QStringLiteral("CausRitenuta1")}),
              QStringList{QStringLiteral("1900000/RT01/A")});

    // Reopened: the stored withholding shows 20 %; Esc leaves the document as it was.
    premi(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("969,00"));
    quandoAppare(QStringLiteral("frmDocumentiVenditaRitAccFE"), [](QWidget *d) {
        EXPECT_EQ(campo(d, "txtPercRitAcc")->text(), QStringLiteral("20,00"));
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleRitAcc")->Text(), QStringLiteral("190,00"));
        EXPECT_EQ(campo<QComboBox>(d, "cmbCausalePagamento")->currentIndex(), 1);
        // Only the first withholding was entered, so the second must come back as zero.
        EXPECT_EQ(campo<BoxNumerico>(d, "txtImponibileRitAcc2")->Text(), QStringLiteral("0,00"));
        premi(Qt::Key_Escape);
    });
    nellAcconto(w, Qt::Key_F4);
    EXPECT_EQ(w->documento().documento().testata.ritenute[0].importo, Valuta::daIntero(190));
    EXPECT_EQ(w->documento().documento().testata.ritenute[0].tipo, QStringLiteral("RT01"));
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("969,00"));
}

// F5: the proposed taxable and the standard percentage; after Ok at 20 % the advance holds the
// withholding, the reference its tags, and the pension fund goes to the second advance and the
// annotations; the advance is taken off the amount to pay and all of it is saved.
TEST_P(FinestraRitenuteTest, F5RitenutaECassaPrevidenza)
{
    // Both settings are written before fattura() opens the window, so they are already in place
    // when it and the dialog are created.
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Documenti - Gestione cassa previdenza"), QStringLiteral("1")));
    ASSERT_TRUE(ScriviRiferimento(db, QStringLiteral("Documenti - Gestione acconto 2"), QStringLiteral("1")));
    QPointer<frmDocumentiVendita> w = fattura();
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
    quandoAppare(QStringLiteral("frmDocumentiVenditaRitAcc"), [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Calcolo ritenuta d'acconto / Cassa previdenza"));
        // Here the taxable amount is proposed without pressing a button, and 4 % of 950.00 gives
        // 38.00.
        EXPECT_EQ(campo<BoxNumerico>(d, "txtImponibileRitAcc")->Text(), QStringLiteral("950,00"));
        EXPECT_EQ(campo(d, "txtPercRitAcc")->text(), QStringLiteral("4,00"));
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleRitAcc")->Text(), QStringLiteral("38,00"));
        EXPECT_EQ(campo<QGroupBox>(d, "fraCassaPrev")->title(), QStringLiteral("Cassa previdenza (ENASARCO)"));
        auto *perc = campo(d, "txtPercRitAcc");
        perc->setFocus(Qt::OtherFocusReason);
        // The field already holds the proposed 4,00, so it is selected for the 20 to replace it.
        perc->selectAll();
        QTest::keyClicks(perc, QStringLiteral("20"));
        QTest::keyClick(perc, Qt::Key_Tab);
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleRitAcc")->Text(), QStringLiteral("190,00"));
        // Type RT02 and causal B from the lists.
        campo<QComboBox>(d, "cmbTipologiaRitenuta")->setFocus(Qt::OtherFocusReason);
        // Two steps down from the empty entry reach index 2, the position checked again when the
        // dialog is reopened.
        premi(Qt::Key_Down);
        premi(Qt::Key_Down);
        campo<QComboBox>(d, "cmbCausalePagamento")->setFocus(Qt::OtherFocusReason);
        premi(Qt::Key_Down);
        premi(Qt::Key_Down);
        // 4 % of 1,234.56 is 49.3824, shown as 49,38.
        digita(campo<BoxNumerico>(d, "txtImponibileCassaPrev"), QStringLiteral("1234,56"));
        auto *cassa = campo(d, "txtPercCassaPrev");
        cassa->setFocus(Qt::OtherFocusReason);
        cassa->selectAll();
        QTest::keyClicks(cassa, QStringLiteral("4"));
        QTest::keyClick(cassa, Qt::Key_Tab);
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleCassaPrev")->Text(), QStringLiteral("49,38"));
        // Ok is clicked on the toolbar button that belongs to the action, so the mouse path is
        // tested here, while the F4 test confirms with Enter.
        QTest::mouseClick(qobject_cast<QWidget *>(
                              d->findChild<QToolBar *>(QStringLiteral("acbControlli"))
                                  ->widgetForAction(d->findChild<QAction *>(QStringLiteral("mnuOk")))),
                          Qt::LeftButton);
    });
    nellAcconto(w, Qt::Key_F5);
    ASSERT_TRUE(w);
    EXPECT_EQ(testo(w, "txtAcconto"), QStringLiteral("190,00"));
    EXPECT_EQ(testo(w, "txtAcconto2"), QStringLiteral("49,38"));
    // The percentages are written in hundredths with four digits: 20.00 % becomes RA2000 and 4.00
    // % becomes PC0400. TR and CP are followed by the chosen type and causal, IC by the fund's
    // taxable amount with a decimal comma.
    EXPECT_EQ(campo(w, "txtRif")->text(), QStringLiteral("<RA2000><TRRT02><CPB>"));
    EXPECT_EQ(campo(w, "txtAnnota")->text(), QStringLiteral("<IC1234,56><PC0400>"));
    // The window reads the values back out of the tags: 2000 becomes 20 again, and the amount
    // after IC becomes 1,234.56.
    EXPECT_DOUBLE_EQ(w->GetPercentualeRitenutaDaRif(), 20);
    EXPECT_EQ(w->GetImponibileCassaPrevDaAnn(), *Valuta::daTesto(QStringLiteral("1234.56")));
    // Ok also stores the percentage just used as the new standard one.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Percentuale ritenuta acconto standard")), QStringLiteral("20"));
    // Leaving the advance recomputes: 1,159.00 less 190.00 and 49.38.
    premi(Qt::Key_Tab);
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("919,62"));

    // Saving and calling the invoice up again shows that the tags and both advances survive in the
    // database, since the amount to pay is still 919.62.
    premi(Qt::Key_N, Qt::ControlModifier);
    ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(u'/').toStdString();
    premi(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
    EXPECT_EQ(campo(w, "txtRif")->text(), QStringLiteral("<RA2000><TRRT02><CPB>"));
    EXPECT_EQ(testo(w, "txtTotaleDaPagare"), QStringLiteral("919,62"));

    // Opened again, the tags come back into the dialog; Annulla changes nothing.
    quandoAppare(QStringLiteral("frmDocumentiVenditaRitAcc"), [](QWidget *d) {
        EXPECT_EQ(campo(d, "txtPercRitAcc")->text(), QStringLiteral("20,00"));
        // The lists and the fund amounts are the telling checks here, because 20 is by now the
        // standard percentage as well.
        EXPECT_EQ(campo<QComboBox>(d, "cmbTipologiaRitenuta")->currentIndex(), 2);
        EXPECT_EQ(campo<QComboBox>(d, "cmbCausalePagamento")->currentIndex(), 2);
        EXPECT_EQ(campo<BoxNumerico>(d, "txtImponibileCassaPrev")->Text(), QStringLiteral("1.234,56"));
        EXPECT_EQ(campo<BoxNumerico>(d, "txtTotaleCassaPrev")->Text(), QStringLiteral("49,38"));
        premi(Qt::Key_Escape);
    });
    nellAcconto(w, Qt::Key_F5);
    EXPECT_EQ(testo(w, "txtAcconto"), QStringLiteral("190,00"));
    // Opening the dialog and leaving it with Esc must not mark the freshly read invoice as
    // changed.
    EXPECT_FALSE(w->Modificato());
}

// A refusal of the checks shows its message and puts the focus in its field; nothing is saved.
TEST_P(FinestraRitenuteTest, ObbligatorioMostraIlMessaggioEDaIlFuoco)
{
    QPointer<frmDocumentiVendita> w = fattura();
    // Writing an empty text through scrivi() still leaves code 001 in the document, so the field
    // is emptied below with real keys: select, Delete, then move to another field.
    scrivi(w, "txtCodicePagamento", QString());
    EXPECT_EQ(w->documento().documento().testata.codicePagamento, QStringLiteral("001"));
    auto *pagamento = campo(w, "txtCodicePagamento");
    pagamento->setFocus(Qt::OtherFocusReason);
    pagamento->selectAll();
    premi(Qt::Key_Delete);
    // The focus is parked in another field, so finding it on the payment code later proves that
    // the refusal moved it there.
    campo(w, "txtRif")->setFocus(Qt::OtherFocusReason);
    // Drops earlier messages, so that the single one counted below comes from the attempt to save.
    avvisi.azzera();
    premi(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(w->inStatoDati());
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'/').toStdString();
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Il codice pagamento e' un campo obbligatorio"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Fattura immediata"));
    EXPECT_EQ(QApplication::focusWidget(), pagamento);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraRitenuteTest);

// The dialogs alone: Esc and Annulla hand nothing back; without the pension fund its fields are
// off; a second withholding of 0.00 needs neither type nor causal.
class DialoghiRitenuteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The number of decimals lives in the session shared by the whole process. It is fixed at
        // 2 so that amounts read like "200,00", and TearDown puts the old value back for the tests
        // that follow.
        m_decimali = Sessione::corrente().azienda.DecimaliImporti;
        Sessione::corrente().azienda.DecimaliImporti = 2;
    }
    void TearDown() override { Sessione::corrente().azienda.DecimaliImporti = m_decimali; }

    // Collects the messages raised by the dialogs, so a test can check that there were none.
    AvvisiScriptati avvisi;

private:
    int m_decimali = 0;
};

TEST_F(DialoghiRitenuteTest, SenzaCassaEAnnulla)
{
    auto d = apri<frmDocumentiVenditaRitAcc>();
    // The pension fund is not switched on in these values, so its two fields must be disabled,
    // while 20 % of 1,000.00 is still calculated.
    frmDocumentiVenditaRitAcc::Valori v;
    v.imponibile = Valuta::daIntero(1000);
    v.percentuale = 20;
    v.causale = QStringLiteral("L1");
    d->imposta(v);
    EXPECT_EQ(campo<BoxNumerico>(d.get(), "txtTotaleRitAcc")->Text(), QStringLiteral("200,00"));
    EXPECT_FALSE(campo<BoxNumerico>(d.get(), "txtImponibileCassaPrev")->isEnabled());
    EXPECT_FALSE(campo(d.get(), "txtPercCassaPrev")->isEnabled());
    // One character compared: "L1" selects nothing in this list.
    EXPECT_EQ(campo<QComboBox>(d.get(), "cmbCausalePagamento")->currentIndex(), 0);
    campo(d.get(), "txtPercRitAcc")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(d.get(), "txtPercRitAcc"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    // The dialog was showing 200.00, yet after Esc the public result is still zero: callers should
    // look at premutoOk before using the totals.
    EXPECT_FALSE(d->premutoOk);
    EXPECT_TRUE(d->TotaleRitenuta.zero());
}

TEST_F(DialoghiRitenuteTest, SecondaRitenutaAZeroSenzaTipo)
{
    auto d = apri<frmDocumentiVenditaRitAccFE>();
    std::array<RitenutaDocumento, 2> r;
    // The values are taxable amount, withheld amount, type and causal. No percentage is given: the
    // dialog derives the 20,00 from 200 / 1,000. The second element keeps its defaults and stands
    // for an unused withholding.
    r[0] = {Valuta::daIntero(1000), Valuta::daIntero(200), QStringLiteral("RT01"), QStringLiteral("ZO")};
    d->imposta(QString(), r, [] { return 0.0; });
    EXPECT_EQ(campo(d.get(), "txtPercRitAcc")->text(), QStringLiteral("20,00"));
    // This list finds the two-character causal "ZO", whereas the other dialog compares one
    // character only.
    EXPECT_EQ(campo<QComboBox>(d.get(), "cmbCausalePagamento")->currentText(),
              QStringLiteral("ZO - Titolo diverso dai precedenti."));
    // Enter in a field of the second withholding confirms the whole dialog. Its amount is zero, so
    // the missing type and causal raise no message and the first withholding is handed back
    // unchanged.
    campo(d.get(), "txtPercRitAcc2")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(d.get(), "txtPercRitAcc2"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'/').toStdString();
    EXPECT_TRUE(d->premutoOk);
    EXPECT_EQ(d->Ritenute[0].importo, Valuta::daIntero(200));
    EXPECT_EQ(d->Ritenute[0].causale, QStringLiteral("ZO"));
    EXPECT_TRUE(d->Ritenute[1].importo.zero());
    EXPECT_TRUE(d->Ritenute[1].tipo.isEmpty());
}

} // namespace
