/*
 * Tests the proposal of the next free item code, first on clsConfiguratoreCodici alone and then
 * through its window. The fixture seeds item codes and a two-part structure. A counter method
 * gives a starting number, and primoLibero steps on from it, asking the caller's function to build
 * each candidate code. The window test expects the same answer, 12, in the field, its label and
 * the composed code.
 */
#include "SupportoArticoli.h"

#include "core/Sessione.h"
#include "items/clsConfiguratoreCodici.h"
#include "items/frmConfiguratoreCodici.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Counters read the greatest portion in text order ("9" after "10" and "11"): the proposal
// passes over every code already there, whichever way it was made.
class ConfiguratoreCodici : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The gap at AB12 is the point of this set: a search that only stepped past one taken
        // code, or that went beyond the highest, would not land on 12. "9" and "10" do the same
        // for codes made of a number alone.
        for (const char *c : {"AB9", "AB10", "AB11", "AB13", "9", "10"})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                         "VALUES (?, 'x')"),
                     {QString::fromLatin1(c)});
        // "AB" then a left-aligned four-place counter.
        eseguiOk(QStringLiteral("INSERT INTO \"Struttura codici\" (\"Codice\", \"descrizione\", \"Lunghezza1\", "
                                "\"Valori1\", \"Descrizione1\", \"Lunghezza2\", \"Valori2\", \"Descrizione2\", "
                                "\"Allineamento2\") VALUES ('S1', 'Famiglia e numero', 2, 'AB', 'Famiglia', 4, "
                                "'@PROGR', 'Numero', 'S')"));
    }
};

TEST_P(ConfiguratoreCodici, IlContatoreSaltaICodiciGiaPresenti)
{
    clsConfiguratoreCodici c(db);
    // Builds the candidate as it would be stored. The counter comes back laid out on four places,
    // so the padding is trimmed: 12 gives "AB12".
    const auto codice = [](qint64 n) {
        return QStringLiteral("AB")
               + clsConfiguratoreCodici::propostaContatore(n, 4, QStringLiteral("S"), {}).trimmed();
    };
    const qint64 dopoIlMassimo = c.GetValoreContatore(QStringLiteral("AB"), 4);
    // In text order the greatest portion after "AB" is "9", so the start is 9 + 1 = 10, a code
    // already taken.
    EXPECT_EQ(dopoIlMassimo, 10);
    // AB10 and AB11 exist and AB12 does not, so the search stops at 12. A free start is returned
    // as it is, and from 13, taken, the next is 14.
    EXPECT_EQ(c.primoLibero(dopoIlMassimo, codice), 12);
    EXPECT_EQ(c.primoLibero(12, codice), 12);
    EXPECT_EQ(c.primoLibero(13, codice), 14);
    // A counter that opens the code: "9" is the greatest numeric first part, "10" is taken.
    const qint64 primo = c.GetValoreContatorePrimoElemento(3);
    EXPECT_EQ(primo, 10);
    EXPECT_EQ(c.primoLibero(primo, [](qint64 n) { return QString::number(n); }), 11);
}

TEST_P(ConfiguratoreCodici, LaFinestraProponeIlPrimoCodiceLibero)
{
    auto *w = apriFinestra<frmConfiguratoreCodici>();
    auto *struttura = campo<QComboBox>(w, "cmbStruttura");
    struttura->setFocus();
    QTest::keyClick(struttura, Qt::Key_Down); // "@PROG"
    QTest::keyClick(struttura, Qt::Key_Down); // "S1"
    ASSERT_EQ(struttura->currentIndex(), 1);
    EXPECT_EQ(campo(w, "txtValore0")->text(), QStringLiteral("AB"));
    // The counter is proposed when its field receives the focus, hence the real focus change and
    // the events processed before reading.
    campo(w, "txtValore1")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(campo(w, "txtValore1")->text().trimmed(), QStringLiteral("12"));
    EXPECT_EQ(campo<QLabel>(w, "lblDesValore1")->text(), QStringLiteral("Numero 12"));
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("AB12"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ConfiguratoreCodici);

} // namespace
