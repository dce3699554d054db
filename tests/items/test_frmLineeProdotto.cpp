#include "SupportoArticoli.h"

#include "items/frmLineeProdotto.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraLinee : public ArticoliDbTest
{
protected:
    frmLineeProdotto *apri() { return apriFinestra<frmLineeProdotto>(); }
};

// A new line with Enter, back to an empty code; the description is required.
TEST_P(FinestraLinee, NuovaLineaEObbligatori)
{
    frmLineeProdotto *w = apri();
    auto *codice = w->findChild<QLineEdit *>(QStringLiteral("txtCodice"));
    auto *descrizione = w->findChild<QLineEdit *>(QStringLiteral("txtDescrizione"));
    QTest::keyClicks(codice, QStringLiteral("eco"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("ECO"));
    ASSERT_TRUE(descrizione->hasFocus());
    QTest::keyClick(descrizione, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La descrizione linea e' un campo obbligatorio."));
    QTest::keyClicks(descrizione, QStringLiteral("Linea ecologica"));
    QTest::keyClick(descrizione, Qt::Key_Return);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Descrizione linea\" FROM \"Linee prodotti\" WHERE \"Codice linea\" = 'ECO'"))
                  .toString(),
              QStringLiteral("Linea ecologica"));

    // "Next" with an empty code goes to the last line in code order (LUX after ECO).
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(codice->text(), QStringLiteral("LUX"));
    EXPECT_EQ(descrizione->text(), QStringLiteral("Linea lusso"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraLinee);

} // namespace
