/*
 * Checks the payment dialog and the card credit dialog on their own, without the sale that
 * normally opens them. Amounts are typed into the numeric boxes and left with Tab, which
 * recalculates or refuses them; a button then closes the dialog and its public result fields are
 * read. The flag premutoOk separates a confirmed payment from a cancelled or refused one, so it is
 * checked along with the amounts. Questions are answered through the shared message collector,
 * where the answer must be set before the click that asks.
 */
#include "FinestrePos.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "pos/frmMovimentiMagazzinoCreditoCard.h"
#include "pos/frmTrasmettiDatiScontrino.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class PagamentoScontrino : public FinestrePos
{
protected:
    // Typing replaces what the box shows because its content is selected first. Tab then tries to
    // leave the box, which is when the amount is taken or refused; after a refusal the focus is
    // still there. The keys go to casella(), the editor inside the composite box, not to the box
    // itself.
    static void importo(QWidget *w, const char *nome, const QString &testo)
    {
        auto *b = campo<BoxNumerico>(w, nome);
        b->casella()->setFocus(Qt::OtherFocusReason);
        b->casella()->selectAll();
        QTest::keyClicks(b->casella(), testo);
        QTest::keyClick(b->casella(), Qt::Key_Tab);
    }
    // Goes through the number, not the text, so expectations do not depend on decimals: "23,00"
    // compares equal to 23.
    static double valore(QWidget *w, const char *nome) { return MyCdbl(campo<BoxNumerico>(w, nome)->Text()); }
    frmTrasmettiDatiScontrino *dialogo(const QString &totale)
    {
        auto *d = apriFinestra<frmTrasmettiDatiScontrino>();
        // The order matters: the amount due derives from the total, and the change derives from
        // the amount due.
        d->impostaTotale(totale);
        d->AggiornaImportoPagare();
        d->AggiornaResto();
        return d;
    }
};

// Amount due and change as typed: never negative; the results read when a button is pressed.
TEST_P(PagamentoScontrino, ImportiEResto)
{
    auto *d = dialogo(QStringLiteral("25,00"));
    importo(d, "txtScontoPagare", QStringLiteral("2"));
    importo(d, "txtImportoPagato", QStringLiteral("30"));
    // 25 less the discount of 2 leaves 23 to pay, and 30 paid gives 7 back.
    EXPECT_EQ(valore(d, "txtImportoPagare"), 23);
    EXPECT_EQ(valore(d, "txtResto"), 7);
    importo(d, "txtImportoPagato", QStringLiteral("20"));
    // 20 against 23 would be a change of -3, which is shown as 0.
    EXPECT_EQ(valore(d, "txtResto"), 0);
    // A discount beyond the total, or below zero, is refused in its field: no change for money
    // never paid; the whole total as discount is taken.
    for (const QString &sconto : {QStringLiteral("30"), QStringLiteral("25,01"), QStringLiteral("-1")}) {
        SCOPED_TRACE(sconto.toStdString());
        avvisi.azzera();
        importo(d, "txtScontoPagare", sconto);
        EXPECT_EQ(avvisi.testi(),
                  QStringList{QStringLiteral("Lo sconto a pagare deve essere compreso tra zero e l'importo totale.")});
        EXPECT_TRUE(campo<BoxNumerico>(d, "txtScontoPagare")->casella()->hasFocus());
        // The amount due still reflects the accepted discount of 2, so a refused value does not
        // enter the calculation.
        EXPECT_EQ(valore(d, "txtImportoPagare"), 23);
        // Paying while the refused discount is still in its box must not confirm, or the dialog
        // would return a discount it has just rejected.
        d->pulsante(2)->click();
        EXPECT_FALSE(d->premutoOk);
    }
    avvisi.azzera();
    importo(d, "txtScontoPagare", QStringLiteral("25"));
    EXPECT_TRUE(avvisi.testi().isEmpty());
    // The upper limit is inclusive: 25 off 25 leaves nothing due.
    EXPECT_EQ(valore(d, "txtImportoPagare"), 0);
    d->pulsante(2)->click();
    EXPECT_TRUE(d->premutoOk);
    EXPECT_EQ(d->tipoPagamento, 2);
    EXPECT_EQ(d->scontoAPagare, 25);
    EXPECT_EQ(d->importoPagato, 20);
    // The 20 typed earlier is still the amount paid, and with 0 due the whole of it is change.
    EXPECT_EQ(d->resto, 20);

    // The kinds a register does not take are disabled; Annulla confirms nothing.
    auto *rch = dialogo(QStringLiteral("5,00"));
    rch->disabilitaPerRegistratore(QStringLiteral("1"));
    EXPECT_FALSE(rch->pulsante(6)->isEnabled());
    EXPECT_TRUE(rch->pulsante(5)->isEnabled());
    EXPECT_FALSE(campo<BoxNumerico>(rch, "txtScontoPagare")->isEnabled());
    EXPECT_TRUE(campo(rch, "txtCF")->isEnabled());
    // The same dialog is switched to another register: "1" left the code field enabled, "0"
    // disables it.
    rch->disabilitaPerRegistratore(QStringLiteral("0"));
    EXPECT_FALSE(campo(rch, "txtCF")->isEnabled());
    campo<QPushButton>(rch, "cmdAnnulla")->click();
    EXPECT_FALSE(rch->premutoOk);
}

// Enter on the button Tab reached pays with that kind; on "Annulla" it confirms nothing; in the
// amount paid it pays nothing.
TEST_P(PagamentoScontrino, InvioSulPulsantePaga)
{
    auto *d = dialogo(QStringLiteral("4,33"));
    importo(d, "txtImportoPagato", QStringLiteral("5"));
    // Tab has moved the focus on, so it is put back in the amount. The key then goes to whichever
    // widget really holds the focus, as a keyboard press would.
    campo<BoxNumerico>(d, "txtImportoPagato")->casella()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(d->premutoOk);
    d->pulsante(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->pulsante(0), Qt::Key_Return);
    EXPECT_TRUE(d->premutoOk);
    EXPECT_EQ(d->tipoPagamento, 0);
    EXPECT_EQ(d->importoPagato, 5);
    // 5 less 4.33 has no exact binary form, so the comparison allows for rounding in the last
    // digits.
    EXPECT_DOUBLE_EQ(d->resto, 0.67);

    auto *annulla = dialogo(QStringLiteral("4,33"));
    auto *c = campo<QPushButton>(annulla, "cmdAnnulla");
    c->setFocus(Qt::TabFocusReason);
    // The numeric keypad's Enter is a different key code from Return, used above, and the dialog
    // has to treat them alike.
    QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(annulla->premutoOk);
    // The closed window proves that the key was acted upon; premutoOk alone would also be false
    // had it been ignored.
    EXPECT_FALSE(annulla->isVisible());
}

// The ten payment kinds under their own captions; each Alt-key of the dialog reaches one control.
TEST_P(PagamentoScontrino, DidascalieEAcceleratori)
{
    auto *d = dialogo(QStringLiteral("5,00"));
    // The position in this list is the kind number passed to pulsante() and returned in
    // tipoPagamento, so the order is part of the check.
    const char *const attese[] = {"Pagamento in contanti",
                                  "Corrispettivo non riscosso (beni)",
                                  "Pagamento con assegno",
                                  "Pagamento con carta di credito",
                                  "Pagamento con bonifico bancario",
                                  "Scegli la modalità di pagamento sul registratore di cassa",
                                  "Pagamento con carta di credito e-commerce - no lott. scon.",
                                  "Pagamento non riscosso (beni) - XML V.7",
                                  "Pagamento non riscosso (servizi) - XML V.7",
                                  "Pagamento con carta di debito"};
    // text() returns a copy, so removing the ampersand that marks the Alt letter leaves the button
    // as it was.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(d->pulsante(i)->text().remove(QLatin1Char('&')), QString::fromUtf8(attese[i])) << i;
    // Buttons and labels share the dialog's Alt letters, so both are gathered before looking for
    // duplicates.
    QStringList testi;
    for (const QAbstractButton *p : d->findChildren<QAbstractButton *>())
        testi << p->text();
    for (const QLabel *l : d->findChildren<QLabel *>())
        testi << l->text();
    // Maps a letter to the text that uses it, so that a clash can name both.
    QHash<QChar, QString> tasti;
    for (const QString &t : std::as_const(testi)) {
        // For a text like "&Ok", k is 0 and the letter is "o". Texts with no ampersand, or with
        // one at the very end, have no letter and are skipped. Lower case is used because Alt does
        // not tell cases apart.
        const qsizetype k = t.indexOf(QLatin1Char('&'));
        if (k < 0 || k + 1 >= t.size())
            continue;
        const QChar c = t.at(k + 1).toLower();
        EXPECT_FALSE(tasti.contains(c)) << t.toStdString() << " / " << tasti.value(c).toStdString();
        tasti.insert(c, t);
    }
}

// The lottery questions: a code with cash asks first (No keeps the dialog open); a card payment
// under one euro asks the second only; with nothing paid the amount due is tested; a code of
// blanks is no code.
TEST_P(PagamentoScontrino, DomandeLotteria)
{
    // Both questions are compared in full, so a change of wording in the dialog has to be repeated
    // here.
    const QString carta = QStringLiteral("Attenzione la partecipazione alla lotteria degli scontrini è prevista per i "
                                         "soli pagamenti con carta, i dati della Lotteria Scontrini non verranno "
                                         "trasmessi.\nProseguire ugualmente?");
    const QString euro = QStringLiteral("Attenzione la partecipazione alla lotteria degli scontrini è prevista solo "
                                        "per importi pari o superiori ad 1 euro, i dati della Lotteria Scontrini non "
                                        "verranno trasmessi.\nProseguire ugualmente?");
    auto *d = dialogo(QStringLiteral("5,00"));
    scrivi(d, "txtCF", QStringLiteral("ABCD1234"));
    // With No the dialog stays usable, which lets the same button be pressed again below with the
    // opposite answer.
    avvisi.rispondi(Avvisi::Risposta::No);
    d->pulsante(0)->click();
    EXPECT_EQ(avvisi.testi(), QStringList{carta});
    EXPECT_FALSE(d->premutoOk);
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    d->pulsante(0)->click();
    EXPECT_EQ(avvisi.testi(), QStringList{carta});
    EXPECT_TRUE(d->premutoOk);
    EXPECT_EQ(d->codiceFiscaleCliente, QStringLiteral("ABCD1234"));

    // No amount is typed, so the 0,80 due is what falls short of one euro. Kind 3 is the credit
    // card, so the question about card payments does not arise.
    auto *c = dialogo(QStringLiteral("0,80"));
    scrivi(c, "txtCF", QStringLiteral("ABCD1234"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    c->pulsante(3)->click();
    EXPECT_EQ(avvisi.testi(), QStringList{euro});
    EXPECT_TRUE(c->premutoOk);

    auto *b = dialogo(QStringLiteral("5,00"));
    scrivi(b, "txtCF", QStringLiteral("   "));
    avvisi.azzera();
    b->pulsante(0)->click();
    EXPECT_TRUE(avvisi.testi().isEmpty());
    EXPECT_TRUE(b->premutoOk);
    // The blanks are gone from the result as well, so a caller can test it for emptiness.
    EXPECT_TRUE(b->codiceFiscaleCliente.isEmpty());
}

// The card credit: 30 accrued, 10 reversed, 5 to confirm leave 15; 15.01 is refused; with a
// minimum of 5, 4.99 is refused; 15 is taken.
TEST_P(PagamentoScontrino, CreditoCarta)
{
    auto *w = apriFinestra<frmMovimentiMagazzinoCreditoCard>();
    w->impostaCredito(30, 10, 5);
    w->RefreshCreditoResiduo();
    // 30 - 10 - 5 = 15.
    EXPECT_EQ(valore(w, "txtCreditoResiduo"), 15);
    importo(w, "txtImportoDaStornare", QStringLiteral("15,01"));
    campo<QPushButton>(w, "cmdOk")->click();
    EXPECT_EQ(avvisi.testi(),
              QStringList{
                  QStringLiteral("Attenzione il credito da stornare non può essere superiore al credito residuo")});
    EXPECT_FALSE(w->premutoOk);
    // The minimum is stored after the dialog has opened, so the refusal below requires the dialog
    // to read the setting after that point.
    ASSERT_TRUE(
        ScriviRiferimento(db, QStringLiteral("Fidelity card: soglia minima storno credito"), QStringLiteral("5")));
    avvisi.azzera();
    importo(w, "txtImportoDaStornare", QStringLiteral("4,99"));
    campo<QPushButton>(w, "cmdOk")->click();
    EXPECT_EQ(avvisi.testi(),
              QStringList{
                  QStringLiteral("Attenzione il credito da stornare non può essere inferiore alla soglia minima "
                                 "di euro 5")});
    // Exactly the credit left is accepted; the limit excludes just what exceeds it, as 15,01 did
    // by one cent.
    importo(w, "txtImportoDaStornare", QStringLiteral("15"));
    campo<QPushButton>(w, "cmdOk")->click();
    EXPECT_TRUE(w->premutoOk);
    EXPECT_EQ(w->importoDaStornare, 15);
}

// Supplies the parameters without which the TEST_P cases above would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(PagamentoScontrino);

} // namespace
