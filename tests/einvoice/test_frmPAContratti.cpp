/*
 * Drives the contracts window through simulated clicks and key presses, then checks both what the
 * widgets show and what ends up in "PA Contratti". Each test opens a fresh window, and the save
 * tests enter or generate a code first, fill the other fields next and press Enter last, since
 * Enter is what saves. The database and the list of recorded messages come from the base fixture,
 * so rows inserted before the window opens are visible to it, and any message it raises can be
 * counted afterwards.
 */
#include "SupportoFinestre.h"

#include "einvoice/frmPAContratti.h"
#include "support/LettereEtichette.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class FinestraPAContratti : public FinestraFeTest
{
protected:
    // Binds the three values and leaves the other columns to the table. A failed ASSERT_TRUE here
    // returns from this helper only: the test is marked as failed, but its next lines still run.
    void contratto(const QString &codice, const QString &descrizione, const QString &cig)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"PA Contratti\" (\"Codice\", \"descrizione\", \"CIG\") "
                                             "VALUES (?, ?, ?)"),
                              {codice, descrizione, cig}));
    }
};

// "Genera" proposes the highest numeric code plus one; a reference with only a CIG is saved with
// its kind and state, a Null date and the notes.
TEST_P(FinestraPAContratti, CodiceGeneratoESalvataggio)
{
    // Of these codes 3 and 7 are numeric and A1 is not, so the proposal must be 7 + 1 = 8.
    // Counting the rows would give 4, which tells the two rules apart.
    contratto(QStringLiteral("3"), QStringLiteral("Tre"), QStringLiteral("C3"));
    contratto(QStringLiteral("7"), QStringLiteral("Sette"), QStringLiteral("C7"));
    contratto(QStringLiteral("A1"), QStringLiteral("Lettere"), QStringLiteral("CA"));
    auto *w = apriFinestra<frmPAContratti>();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contratti pubblica amministrazione"));
    auto *genera = w->findChild<QPushButton *>(QStringLiteral("cmdGenera"));
    ASSERT_TRUE(genera->isEnabled());
    QTest::mouseClick(genera, Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtCodice")->text(), QStringLiteral("8"));
    auto *des = campo(w, "txtDescrizione");
    ASSERT_TRUE(des->hasFocus());
    EXPECT_FALSE(genera->isEnabled());
    QTest::keyClicks(des, QStringLiteral("Convenzione pulizie"));
    auto *tipo = w->findChild<QComboBox *>(QStringLiteral("cmbTipo"));
    tipo->setFocus(Qt::OtherFocusReason);
    // Two presses of Down must end as a stored indTipo of 2, checked below.
    QTest::keyClick(tipo, Qt::Key_Down);
    QTest::keyClick(tipo, Qt::Key_Down);
    auto *note = w->findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
    note->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(note, QStringLiteral("riga uno"));
    // Return must add a line inside the notes and not save. If it saved here, "riga due" would be
    // missing from row 8.
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, QStringLiteral("riga due"));
    auto *cig = campo(w, "txtCIG");
    cig->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(cig, QStringLiteral("Z1234567"));
    QTest::keyClick(cig, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("PA Contratti"), QStringLiteral("descrizione"), QStringLiteral("8")).toString(),
              QStringLiteral("Convenzione pulizie"));
    EXPECT_EQ(valore(QStringLiteral("PA Contratti"), QStringLiteral("indTipo"), QStringLiteral("8")).toInt(), 2);
    EXPECT_EQ(valore(QStringLiteral("PA Contratti"), QStringLiteral("CIG"), QStringLiteral("8")).toString(),
              QStringLiteral("Z1234567"));
    EXPECT_TRUE(valore(QStringLiteral("PA Contratti"), QStringLiteral("data"), QStringLiteral("8")).isNull());
    EXPECT_TRUE(valore(QStringLiteral("PA Contratti"), QStringLiteral("NOTE"), QStringLiteral("8"))
                    .toString()
                    .contains(QStringLiteral("riga due")));
    // After a save the window is ready for the next contract: the focus is back on the code and
    // the generate button, disabled while a contract was on screen, works again.
    EXPECT_TRUE(campo(w, "txtCodice")->hasFocus());
    EXPECT_TRUE(genera->isEnabled());
}

// A description without any reference is refused with the focus on the CIG; a lower-case code
// is stored upper-case once a reference is given.
TEST_P(FinestraPAContratti, AlmenoUnRiferimento)
{
    auto *w = apriFinestra<frmPAContratti>();
    digita(campo(w, "txtCodice"), QStringLiteral("abc"));
    EXPECT_EQ(campo(w, "txtCodice")->text(), QStringLiteral("ABC"));
    auto *des = campo(w, "txtDescrizione");
    ASSERT_TRUE(des->hasFocus());
    QTest::keyClicks(des, QStringLiteral("Solo descrizione"));
    QTest::keyClick(des, Qt::Key_Return);
    // The fatal check on the size protects at(0) below, which must not be called on an empty list.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Indicare almeno un riferimento fra Numero Documento, Commessa, Codice CUP, Codice CIG."));
    EXPECT_TRUE(campo(w, "txtCIG")->hasFocus())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(righe(QStringLiteral("PA Contratti")), 0);
    // Drops the refusal just checked, so that the empty list expected below speaks for the second
    // attempt alone.
    avvisi.azzera();
    auto *num = campo(w, "txtNumeroDoc");
    // Code and description are still in the window after the refusal, so one document number is
    // enough to complete the save.
    num->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(num, QStringLiteral("ORD-1"));
    QTest::keyClick(num, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("PA Contratti"), QStringLiteral("Numero"), QStringLiteral("ABC")).toString(),
              QStringLiteral("ORD-1"));
}

// With a contract on screen every labelled field has an Alt letter of its own that reaches it.
TEST_P(FinestraPAContratti, OgniCampoHaLaSuaLettera)
{
    auto *w = apriFinestra<frmPAContratti>();
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdGenera")), Qt::LeftButton);
    ASSERT_TRUE(campo(w, "txtDescrizione")->hasFocus());
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

} // namespace

// TEST_P bodies run only once their suite is instantiated, so without this line the tests above
// would not be executed.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraPAContratti);
