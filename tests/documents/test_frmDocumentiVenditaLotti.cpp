#include "ProvaDocumenti.h"

#include "documents/frmDocumentiVendita.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace {

// The document window on a company with lots enabled: item ART1 keeps coded lots only, with
// L1 holding stock in the document's deposit and L2 never moved.
class LottiDocumentoTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // F3 opens the lots register by its registered name.
        RegistraFinestreWarehouse();
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Abilita Lotto\" = 1"));
        esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Gestione lotti\" = 1 WHERE \"Codice Articolo\" = "
                              "'ART1'"));
        esegui(
            QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", \"Descrizione lotto\") "
                           "VALUES ('ART1', 'L1', 'primo'), ('ART1', 'L2', 'secondo')"));
        esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                              "\"Quantità Carichi\") VALUES ('000001', 'ART1', 'L1', 5)"));
        riapriSessione();
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }
    static void tasto(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    }
};

TEST_P(LottiDocumentoTest, F4SceglieIlLottoEIlControlloVuoleUnLottoCodificato)
{
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
    QCoreApplication::processEvents();
    ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
    for (int i = 0; i < 3; ++i)
        tasto(Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
    auto *lotto = campo(w, "txtLotto");
    ASSERT_TRUE(lotto->isEnabled());

    // A lot the item does not code is refused, and the field keeps the focus.
    scrivi(w, "txtLotto", QStringLiteral("XX"));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("L'articolo ha la gestione dei lotti/matricole attiva.\nIndicare un "
                                         "lotto/matricola esistente (F4 = Lista)")});
    EXPECT_TRUE(lotto->hasFocus());

    // F4: the picker on the document's deposit lists the lot with stock; Enter chooses it.
    avvisi.azzera();
    QStringList elencati;
    quandoAppare(QStringLiteral("frmRichiestaLotto"), [&](QWidget *p) {
        auto *g = p->findChild<QTableWidget *>(QStringLiteral("vsGriglia"));
        for (int r = 0; r < g->rowCount(); ++r)
            elencati << g->item(r, 0)->text();
        g->setFocus(Qt::OtherFocusReason);
        g->selectRow(0);
        QTest::keyClick(g, Qt::Key_Return);
    });
    QTest::keyClick(lotto, Qt::Key_F4);
    EXPECT_EQ(elencati, QStringList{QStringLiteral("L1")});
    EXPECT_EQ(lotto->text(), QStringLiteral("L1"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();

    // F3: the lots register linked to the field, on the row's item and lot, the lot loaded.
    QTest::keyClick(lotto, Qt::Key_F3);
    QWidget *registro = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("frmAnagraficaLotti") && t->isVisible())
            registro = t;
    ASSERT_NE(registro, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(campo(registro, "txtCodiceArticolo")->text(), QStringLiteral("ART1"));
    EXPECT_EQ(campo(registro, "txtLotto")->text(), QStringLiteral("L1"));
    EXPECT_EQ(campo(registro, "txtDesLotto")->text(), QStringLiteral("primo"));
    delete registro;
    QCoreApplication::processEvents();

    // Closing the picker leaves the field as it was.
    quandoAppare(QStringLiteral("frmRichiestaLotto"), [](QWidget *p) { QTest::keyClick(p, Qt::Key_Escape); });
    QTest::keyClick(lotto, Qt::Key_F4);
    EXPECT_EQ(lotto->text(), QStringLiteral("L1"));
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(LottiDocumentoTest);
