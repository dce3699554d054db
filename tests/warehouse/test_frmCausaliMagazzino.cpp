/*
 * Drives the window of the warehouse reasons with key events and button clicks, then compares its
 * fields, the recorded messages and the database rows with what is expected. A test opens the
 * window with apri(), passes the key field with entra(), and only then works on the data fields,
 * because leaving the code is what takes the form into its data state. The messages collect in
 * avvisi, so a test clears it before a step whose messages it compares exactly. Codes are typed
 * short and stored padded: three digits for a reason, two for a transport reason, six for a
 * deposit.
 */
#include "FinestreMagazzino.h"
#include "support/LettereEtichette.h"

#include "controls/ui/StatiForm.h"
#include "warehouse/frmCausaliMagazzino.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Adds to the base fixture the two lookup rows that the typed codes resolve to, and the helpers to
// enter a reason and to read back a saved column.
class FinestraCausali : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        // A skip or a failed ASSERT in the base SetUp() returns from that function only, so both
        // states are tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stored with six digits: the deposit typed as "1" finds SEDE only after the window has
        // padded it to 000001.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Codice Nazione\") "
                                     "VALUES ('000001', 'SEDE', 'IT')")));
        // The transport reason that SalvaECarica types as "1". Its description is looked up here
        // and then saved within the warehouse reason itself.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Spedizioni\" (\"Tipo record\", \"Codice\", \"Descrizione\") "
                                     "VALUES ('C', '01', 'Vendita')")));
    }
    frmCausaliMagazzino *apri() { return apriFinestra<frmCausaliMagazzino>(); }
    // Reads one column of a saved reason. The code must be given as stored, for example 004, and
    // not as typed, 4.
    QVariant colonna(const QString &codice, const QString &nome)
    {
        return valore(QStringLiteral("Causali di Magazzino"), nome, QStringLiteral("Codice Causale"), codice);
    }
    // Types the code and leaves with Tab, which pads it (7 becomes 007) and either loads the
    // record or starts a new one. Nothing is cleared first and the keys go in at the cursor, so
    // the field is expected to be empty or selected.
    void entra(frmCausaliMagazzino *w, const QString &codice)
    {
        auto *c = campo(w, "txtCodiceCausale");
        QTest::keyClicks(c, codice);
        QTest::keyClick(c, Qt::Key_Tab);
    }
};

// The load side and the stock direction follow the operators typed.
TEST_P(FinestraCausali, OperatoriGuidanoICampi)
{
    frmCausaliMagazzino *w = apri();
    entra(w, QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtCodiceCausale")->text(), QStringLiteral("007"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    // A new code is not yet a change: variato() turns true only with the first accepted operator
    // below.
    EXPECT_FALSE(w->variato());

    auto *scarichi = campo(w, "txtQtaScarichi");
    auto *carichi = campo(w, "txtQtaCarichi");
    auto *valoreScarichi = campo(w, "txtValoreScarichi");
    // keyClick delivers to the widget it is given whatever has the focus, so the focus is moved
    // explicitly to enter the field as a user would.
    scarichi->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(scarichi, Qt::Key_X); // not an operator
    EXPECT_TRUE(scarichi->text().isEmpty());
    // A refused key is told by a beep. At least one is asked for, so the exact number of beeps
    // does not matter.
    EXPECT_GE(avvisi.beep_, 1);
    // The unloads count against the stock, so the signs read reversed: "-" on the unloads shows an
    // increase and "+" a decrease. An operator here also closes the loads and the opening
    // quantity, while the value of the unloads keeps its own field open.
    QTest::keyClick(scarichi, Qt::Key_Minus);
    EXPECT_EQ(scarichi->text(), QStringLiteral("-"));
    EXPECT_TRUE(w->variato());
    EXPECT_FALSE(carichi->isEnabled());
    EXPECT_FALSE(campo(w, "txtQtaGiacenzaIniziale")->isEnabled());
    EXPECT_TRUE(valoreScarichi->isEnabled());
    EXPECT_EQ(campo(w, "txtEsistenza")->text(), QStringLiteral(" + Incremento"));
    // The second operator takes the place of the first: a single Backspace below is enough to
    // empty the field, which would not be so if it held "-+".
    QTest::keyClick(scarichi, Qt::Key_Plus);
    EXPECT_EQ(campo(w, "txtEsistenza")->text(), QStringLiteral(" - Decremento"));
    QTest::keyClick(scarichi, Qt::Key_Backspace);
    EXPECT_TRUE(scarichi->text().isEmpty());
    // Emptying the operator undoes all it had caused: the loads open again and the stock direction
    // is blank.
    EXPECT_TRUE(carichi->isEnabled());
    EXPECT_TRUE(campo(w, "txtEsistenza")->text().isEmpty());

    // The last-sale operator takes "=" and "0" only.
    auto *dataVendita = campo(w, "txtDataUltimaVendita");
    dataVendita->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(dataVendita, Qt::Key_Plus);
    EXPECT_TRUE(dataVendita->text().isEmpty());
    QTest::keyClick(dataVendita, Qt::Key_Equal);
    EXPECT_EQ(dataVendita->text(), QStringLiteral("="));
}

// At the keyboard: each field's label has its own Alt letter, but for the operators' fields and
// the linked movement's, which the window has no letters left for.
TEST_P(FinestraCausali, LettereDelleEtichette)
{
    frmCausaliMagazzino *w = apri();
    entra(w, QStringLiteral("4"));
    // The labels excused from having a letter. One that is given a letter later should leave this
    // list, or the check would no longer notice if it lost it again.
    const QStringList senzaLettera{QStringLiteral("lblValFiscCarichi"),
                                   QStringLiteral("lblValoreImpegnato"),
                                   QStringLiteral("lblQtaOrdinato"),
                                   QStringLiteral("lblValoreOrdinato"),
                                   QStringLiteral("lblDataUltimoAcquisto"),
                                   QStringLiteral("lblUltimoCostoAcquisto"),
                                   QStringLiteral("lblDataUltimaVendita"),
                                   QStringLiteral("lblCausaleCollegata"),
                                   QStringLiteral("lblDepositoControparte"),
                                   QStringLiteral("lblTipoFattura")};
    // The code has been entered by now, so the labels are examined with the form in its data
    // state. The first check looks for letters that are absent, the second for defects in the
    // letters.
    EXPECT_EQ(etichetteSenzaLettera(w, senzaLettera), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

// One reason goes through a refused save, a refused deposit, a good save and a reload, all in the
// same window. What is typed before the refusals must survive them, since the good save is
// expected to store it.
TEST_P(FinestraCausali, SalvaECarica)
{
    frmCausaliMagazzino *w = apri();
    entra(w, QStringLiteral("4"));
    QTest::keyClicks(campo(w, "txtDescrizioneCausale"), QStringLiteral("DDT di vendita"));
    campo<QRadioButton>(w, "optCliente")->click();
    campo<QRadioButton>(w, "optListino")->click();
    campo<QCheckBox>(w, "chkQuantita")->click();
    campo<QCheckBox>(w, "chkFunzionamento")->click();
    EXPECT_EQ(campo<QCheckBox>(w, "chkFunzionamento")->text(), QStringLiteral("No memorizzazione movim."));
    auto *ddt = campo<QComboBox>(w, "cmbTipoDDT");
    // Index 1 of the list is stored as the number 1 in "Tipo ddt". With a delivery-note type
    // chosen, optNessuna must be closed.
    ddt->setCurrentIndex(1);
    EXPECT_FALSE(campo<QRadioButton>(w, "optNessuna")->isEnabled());
    EXPECT_FALSE(campo<QComboBox>(w, "cmbTipoFattura")->isEnabled()); // locked until its button

    // A delivery-note reason wants its transport causal.
    QTest::keyClick(campo(w, "txtDescrizioneCausale"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtCausaleTrasporto")->hasFocus());
    // The mandatory field is checked before the write: no partial row may be left behind.
    EXPECT_EQ(righe(QStringLiteral("Causali di Magazzino")), 0);

    // Cleared so that the next comparison sees the deposit's message alone.
    avvisi.azzera();
    QTest::keyClicks(campo(w, "txtCausaleTrasporto"), QStringLiteral("1"));
    QTest::keyClick(campo(w, "txtCausaleTrasporto"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtCausaleTrasporto")->text(), QStringLiteral("01"));
    EXPECT_EQ(campo(w, "txtDesCausaleTrasporto")->text(), QStringLiteral("Vendita"));
    auto *deposito = campo(w, "txtDeposito");
    deposito->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(deposito, QStringLiteral("9"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice deposito non in archivio.")});
    EXPECT_TRUE(deposito->hasFocus());
    avvisi.azzera();
    // Selected so that the new digit replaces whatever the refused code left in the field;
    // otherwise it would be added to it.
    deposito->selectAll();
    QTest::keyClicks(deposito, QStringLiteral("1"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("SEDE"));
    auto *scarichi = campo(w, "txtQtaScarichi");
    scarichi->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(scarichi, Qt::Key_Plus);
    QTest::keyClick(scarichi, Qt::Key_Return);
    // Return in the operator's field saves too. An empty recorder means that no check objected; on
    // failure the messages are printed.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();

    // The choices are stored as short codes: optCliente as C, optListino as P, the ticked
    // chkFunzionamento as M, a ticked quantity box as 1 and the untouched value box as 0.
    const QString k = QStringLiteral("004");
    EXPECT_EQ(colonna(k, QStringLiteral("Descrizione Causale")).toString(), QStringLiteral("DDT di vendita"));
    EXPECT_EQ(colonna(k, QStringLiteral("controparte")).toString(), QStringLiteral("C"));
    EXPECT_EQ(colonna(k, QStringLiteral("Prezzo proposto")).toString(), QStringLiteral("P"));
    EXPECT_EQ(colonna(k, QStringLiteral("Quantità Obbligatoria")).toString(), QStringLiteral("1"));
    EXPECT_EQ(colonna(k, QStringLiteral("Valore Obbligatorio")).toString(), QStringLiteral("0"));
    EXPECT_EQ(colonna(k, QStringLiteral("Funzionamento")).toString(), QStringLiteral("M"));
    EXPECT_EQ(colonna(k, QStringLiteral("Tipo ddt")).toInt(), 1);
    EXPECT_EQ(colonna(k, QStringLiteral("Cod Causale Trasporto")).toString(), QStringLiteral("01"));
    EXPECT_EQ(colonna(k, QStringLiteral("Des Causale Trasporto")).toString(), QStringLiteral("Vendita"));
    EXPECT_EQ(colonna(k, QStringLiteral("Deposito")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(colonna(k, QStringLiteral("Qta Scarichi")).toString(), QStringLiteral("+"));
    // A good save goes back to key entry, which lets entra() be used again on the same window.
    EXPECT_TRUE(campo(w, "txtCodiceCausale")->hasFocus());

    // Loaded again, every field as saved.
    entra(w, QStringLiteral("4"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optCliente")->isChecked());
    EXPECT_TRUE(campo<QRadioButton>(w, "optListino")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkQuantita")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkFunzionamento")->isChecked());
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoDDT")->currentIndex(), 1);
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("SEDE"));
    // A loaded operator must have the same effects as a typed one: "+" on the unloads shows the
    // decrease and closes the loads. Filling the fields from the record still must not count as a
    // change.
    EXPECT_EQ(campo(w, "txtQtaScarichi")->text(), QStringLiteral("+"));
    EXPECT_EQ(campo(w, "txtEsistenza")->text(), QStringLiteral(" - Decremento"));
    EXPECT_FALSE(campo(w, "txtQtaCarichi")->isEnabled());
    EXPECT_FALSE(w->variato());
}

// The linked reason and its deposit are open only while the linked movement is asked for.
TEST_P(FinestraCausali, MovimentoCollegato)
{
    frmCausaliMagazzino *w = apri();
    entra(w, QStringLiteral("8"));
    auto *collegato = campo<QCheckBox>(w, "chkMovimentoCollegato");
    EXPECT_FALSE(campo(w, "txtCausaleCollegata")->isEnabled());
    collegato->click();
    EXPECT_TRUE(w->variato());
    auto *causale = campo(w, "txtCausaleCollegata");
    ASSERT_TRUE(causale->isEnabled());
    causale->setFocus(Qt::OtherFocusReason);
    // The code is padded before it is looked up, so the field shows 055 even though that reason
    // does not exist.
    QTest::keyClicks(causale, QStringLiteral("55"));
    QTest::keyClick(causale, Qt::Key_Tab);
    EXPECT_EQ(causale->text(), QStringLiteral("055"));
    // An ASSERT, because the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice causale di magazzino non in archivio."));
    EXPECT_TRUE(causale->hasFocus());
    collegato->setFocus(Qt::OtherFocusReason); // refused: the focus stays
    // Lets the event loop run for a moment, so that a focus change handled by a queued event has
    // taken place before the check.
    QTest::qWait(20);
    EXPECT_TRUE(causale->hasFocus());
}

// TEST_P bodies run only when their fixture is instantiated, so the suite has to be named here.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCausali);

} // namespace
