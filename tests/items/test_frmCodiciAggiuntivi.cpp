/*
 * Checks the window that attaches additional codes to an article, from typing the article code to
 * the row stored in the database. The fixture adds article A1, which the first test loads, gives a
 * barcode through the grid and saves; the second asks for an article that does not exist. Entries
 * pass through the grid first, and Return on the emptied code field writes them to the table.
 */
#include "SupportoArticoli.h"

#include "controls/ui/StatiForm.h"
#include "items/frmCodiciAggiuntivi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class FinestraCodiciAgg : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it is
        // tested here before the insert relies on a working database.
        if (IsSkipped() || HasFatalFailure())
            return;
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                                "VALUES ('A1', 'Martello')"));
    }
    frmCodiciAggiuntivi *apri() { return apriFinestra<frmCodiciAggiuntivi>(); }
    template<class T = QLineEdit>
    static T *campo(QWidget *w, const char *nome)
    {
        return w->findChild<T *>(QString::fromLatin1(nome));
    }
};

// An EAN-13 gets its check digit, goes into the grid, and Enter saves the list.
TEST_P(FinestraCodiciAgg, Ean13ConCheckDigitESalvataggio)
{
    frmCodiciAggiuntivi *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("a1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    ASSERT_TRUE(tipo->hasFocus());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Martello"));
    EXPECT_FALSE(campo<QComboBox>(w, "cmbIndPrezzoPeso")->isEnabled());
    // Four steps down from index 0 reach index 4, the EAN-13 entry, which also enables the
    // price/weight choice.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("05-EAN-13"));
    EXPECT_TRUE(campo<QComboBox>(w, "cmbIndPrezzoPeso")->isEnabled());
    auto *agg = campo(w, "txtCodiceAgg");
    agg->setFocus(Qt::MouseFocusReason);
    // Twelve digits, the thirteenth is computed: with weights 1 and 3 in turn the sum is 8*1 + 1*3
    // = 11, and 9 more reach 20, hence the final 9.
    QTest::keyClicks(agg, QStringLiteral("800000000001"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdCalcolaCheck"), Qt::LeftButton);
    EXPECT_EQ(agg->text(), QStringLiteral("8000000000019"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    ASSERT_EQ(griglia->rowCount(), 1);
    EXPECT_EQ(griglia->item(0, 0)->text(), QStringLiteral("05-EAN-13"));
    EXPECT_EQ(tipo->currentIndex(), 0);
    EXPECT_TRUE(tipo->hasFocus());

    // The special item codes are no additional codes, whether added or put in place of a row.
    agg->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(agg, QStringLiteral("-m"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore non valido.")));
    griglia->selectRow(0);
    // Both buttons give the same message, so the one from cmdIns must be dropped before cmdVar is
    // tried, or the next check would pass on the old entry.
    avvisi.azzera();
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore non valido.")));
    EXPECT_EQ(griglia->item(0, 2)->text(), QStringLiteral("8000000000019"));

    agg->clear();
    avvisi.azzera();
    QTest::keyClick(agg, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Codice Articolo\" FROM \"Codici Aggiuntivi\" WHERE \"Codice Aggiuntivo\" = "
                                 "'8000000000019'"))
                  .toString(),
              QStringLiteral("A1"));
    EXPECT_TRUE(codice->hasFocus());
}

// ZZ is not among the articles the fixture inserts, so Tab must warn and leave the focus on the
// code.
TEST_P(FinestraCodiciAgg, ArticoloInesistente)
{
    frmCodiciAggiuntivi *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("ZZ"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Articolo non trovato o Archivio vuoto.")));
    EXPECT_TRUE(codice->hasFocus());
}

// Runs both tests above once for each parameter the macro supplies, with SetUp repeated every
// time.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraCodiciAgg);

} // namespace
