/*
 * Tests the currency record window: loading by code, entering a new currency from the keyboard,
 * the mandatory fields and the question on closing with changes. The code field is the key, and
 * leaving it with a valid code opens the record or starts a new one. The tests then move by Tab
 * and Return as a user would and read the stored row back to see what was saved. The fixture
 * supplies one currency and sets the number of rate decimals in the shared session.
 */
#include "SupportoFinestre.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/frmValute.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Starts each test with currency 05 alone in its own inserted data, so 05 loads a record while
// codes 01 and 7 begin new ones.
class FinestraValute : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The setting has to be in the session before a window opens. It decides how the rate is
        // shown: 1936.27 appears as 1.936,2700000, with seven decimals.
        Sessione::corrente().azienda.DecimaliCambi = 7;
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Valute"),
                                  {{QStringLiteral("Codice Valuta"), QStringLiteral("05")},
                                   {QStringLiteral("Descrizione valuta"), QStringLiteral("Lira")},
                                   {QStringLiteral("Simbolo valuta"), QStringLiteral("L.")},
                                   {QStringLiteral("Numero decimali valuta"), 0},
                                   {QStringLiteral("Flag valuta EMU"), 1},
                                   {QStringLiteral("Cambio"), 1936.27},
                                   {QStringLiteral("Data cambio"), QDate(1998, 12, 31)}}));
    }
    // Returns "assente" when there is no row for the code. A test can thus tell a currency that
    // was never saved from one whose column is Null.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        return valoreDi(db,
                        QStringLiteral("Valute"),
                        colonna,
                        QStringLiteral("Codice Valuta"),
                        codice,
                        QStringLiteral("assente"));
    }
    void vaiAlCodice(frmValute *w, const QString &codice) { digitaCodice(campo(w, "txtCodice"), codice); }
};

// A code typed short is completed and brings up the whole record, and loading it does not mark it
// as changed.
TEST_P(FinestraValute, CaricaLaValutaConIlSuoCambio)
{
    frmValute *w = apriFinestra<frmValute>();
    vaiAlCodice(w, QStringLiteral("5"));
    EXPECT_EQ(campo(w, "txtCodice")->text(), QStringLiteral("05"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("Lira"));
    EXPECT_EQ(campo<CambioBox>(w, "txtCambio")->Text(), QStringLiteral("1.936,2700000"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCambio")->Text(), QStringLiteral("31/12/1998"));
    EXPECT_TRUE(campo<QCheckBox>(w, "chkValutaEmu")->isChecked());
    // The caption follows the EMU flag: a fixed rate while it is set, a variable one once it is
    // cleared. The ampersand marks the shortcut letter and is part of the text.
    EXPECT_EQ(campo<QLabel>(w, "lblCambio")->text(), QStringLiteral("Ca&mbio fisso contro 1 Euro"));
    EXPECT_FALSE(w->variato());

    // Every edit marks the record, the EMU flag and the decimals too.
    QTest::keyClick(campo<QCheckBox>(w, "chkValutaEmu"), Qt::Key_Space);
    EXPECT_EQ(campo<QLabel>(w, "lblCambio")->text(), QStringLiteral("Ca&mbio variabile contro 1 Euro"));
    EXPECT_TRUE(w->variato());
}

// A new currency: the code completed to two digits, a rate of 0 refused, an empty date
// stored as Null.
TEST_P(FinestraValute, NuovaValutaSalvataConInvio)
{
    frmValute *w = apriFinestra<frmValute>();
    vaiAlCodice(w, QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtCodice")->text(), QStringLiteral("01"));
    auto *descrizione = campo(w, "txtDescrizione");
    QTest::keyClicks(descrizione, QStringLiteral("Dollaro USA"));
    QTest::keyClick(descrizione, Qt::Key_Tab);
    // From here the keys go to whichever widget has the focus, so the tab order is tested too: the
    // symbol follows the description, and the decimals follow the symbol.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("$"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    // Return asks for the save from the decimals field. The rate has not been touched and is still
    // 0, so it is the one field refused.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Campo obbligatorio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Valute"));
    // The focus must have jumped to the rate, the field that needs correcting.
    auto *cambio = campo<CambioBox>(w, "txtCambio");
    EXPECT_TRUE(cambio->casella()->hasFocus());
    // A refused save writes nothing at all, not even the fields that were already valid.
    EXPECT_EQ(valore(QStringLiteral("01"), QStringLiteral("Descrizione valuta")), QStringLiteral("assente"));

    avvisi.azzera();
    // Only the rate is typed now; the description, symbol and decimals entered before the refusal
    // must still be there for the save to succeed.
    QTest::keyClicks(cambio->casella(), QStringLiteral("1,0875"));
    QTest::keyClick(cambio->casella(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("01"), QStringLiteral("Descrizione valuta")), QStringLiteral("Dollaro USA"));
    EXPECT_EQ(valore(QStringLiteral("01"), QStringLiteral("Simbolo valuta")), QStringLiteral("$"));
    EXPECT_EQ(valore(QStringLiteral("01"), QStringLiteral("Numero decimali valuta")).toInt(), 2);
    // The comma entry "1,0875" must be stored as the number 1.0875.
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("01"), QStringLiteral("Cambio")).toDouble(), 1.0875);
    EXPECT_TRUE(valore(QStringLiteral("01"), QStringLiteral("Data cambio")).isNull());
    // A successful save returns to the key field, ready for the next code.
    EXPECT_TRUE(campo(w, "txtCodice")->hasFocus());
}

// A code of 0 never leaves the key field; an empty description is refused on saving.
TEST_P(FinestraValute, CodiceZeroEDescrizioneObbligatoria)
{
    frmValute *w = apriFinestra<frmValute>();
    vaiAlCodice(w, QStringLiteral("0"));
    EXPECT_TRUE(campo(w, "txtCodice")->hasFocus());
    // The state must not become Dati, the one that a loaded record has, or the fields could be
    // filled in for a currency without a valid code.
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
    campo(w, "txtCodice")->clear();
    // No currency 07 has been inserted, so this starts a new record with an empty description, and
    // Return tries to save it at once.
    vaiAlCodice(w, QStringLiteral("7"));
    ASSERT_TRUE(campo(w, "txtDescrizione")->hasFocus());
    QTest::keyClick(campo(w, "txtDescrizione"), Qt::Key_Return);
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("La descrizione valuta e' un campo obbligatorio."));
    EXPECT_TRUE(campo(w, "txtDescrizione")->hasFocus());
}

// Changing only the decimals marks the record: closing asks, and No leaves the row as it was.
TEST_P(FinestraValute, ChiusuraDopoIDecimaliChiedeDiSalvare)
{
    // The window may be deleted by close(), so it is held through a pointer that becomes null in
    // that case.
    QPointer<frmValute> w = apriFinestra<frmValute>();
    vaiAlCodice(w, QStringLiteral("5"));
    // Two Tabs lead from the description past the symbol to the decimals, and the assertion below
    // confirms the arrival before anything is typed.
    QTest::keyClick(campo(w, "txtDescrizione"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *decimali = campo(w, "txtDecimali");
    ASSERT_TRUE(decimali->hasFocus());
    QTest::keyClicks(decimali, QStringLiteral("2"));
    EXPECT_TRUE(w->variato());
    // Must be set before close(), which asks the question before it returns.
    avvisi.rispondi(Avvisi::Risposta::No);
    w->close();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    // The 2 typed in the window is dropped, and the row keeps the 0 decimals it was inserted with.
    EXPECT_EQ(valore(QStringLiteral("05"), QStringLiteral("Numero decimali valuta")).toInt(), 0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraValute);
