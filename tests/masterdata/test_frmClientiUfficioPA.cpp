/*
 * Checks that F4 in the recipient code field of the customer window picks an office of a public
 * body. The test runs the same steps twice, with TipoForm C and then F, so one window class is
 * tried on customers and on suppliers. The F4 that is accepted leads through two modal windows in
 * a row, a filter and a list, handled by callbacks that must be set before the key is sent.
 */
#include "SupportoFinestre.h"
#include "support/AttesaModale.h"

#include "masterdata/frmAnagraficaClienti.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

class UfficioPAClienti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", "
                                             "\"Ragione Sociale\") VALUES ('000031', 'Comune di Cesena')")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"PA UO\" (\"Codice\", \"Denominazione\", \"Località\") "
                                             "VALUES ('UFZ9X1', 'Comune di Cesena - Tributi', 'Cesena'), "
                                             "('A1B2C3', 'Comune di Forlì', 'Forlì')")));
    }
};

// The recipient code of a public body: F4 shows the office filter first, preset with the typed
// code, and the office chosen fills the field; for another recipient kind F4 only beeps.
TEST_P(UfficioPAClienti, F4SceglieLUfficio)
{
    for (const char *tipo : {"C", "F"}) {
        SCOPED_TRACE(tipo);
        if (QString::fromLatin1(tipo) == QLatin1String("F")) {
            // The F turn needs the same code 000031 in the suppliers' table, which SetUp leaves
            // empty of it.
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", "
                                                 "\"Ragione Sociale\") VALUES ('000031', 'Comune di Cesena')")));
        }
        auto *w = apriFinestra<frmAnagraficaClienti>({{"TipoForm", QString::fromLatin1(tipo)}});
        scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
        auto *codicePA = campo(w, "txtCodiceUnivocoPA");
        auto *soggetto = campo<QComboBox>(w, "cmbTipoSoggettoFE");
        soggetto->setCurrentIndex(2);
        codicePA->setFocus(Qt::OtherFocusReason);
        const int beep = avvisi.beep_;
        QTest::keyClick(codicePA, Qt::Key_F4);
        EXPECT_EQ(avvisi.beep_, beep + 1);

        soggetto->setCurrentIndex(1);
        codicePA->setFocus(Qt::OtherFocusReason);
        codicePA->setText(QStringLiteral("UFZ"));
        bool vista = false;
        // Set before F4, since the key press returns only after both modal windows have closed;
        // the watch for the list is likewise set before Return confirms the filter.
        quandoAppare(QStringLiteral("frmFiltriPAUO"), [&](QWidget *f) {
            EXPECT_EQ(f->findChild<QLineEdit *>(QStringLiteral("txtCodice"))->text(), QStringLiteral("UFZ"));
            quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *l) {
                vista = true;
                auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
                // The filter UFZ keeps UFZ9X1 and leaves out A1B2C3.
                EXPECT_EQ(g->model()->rowCount(), 1);
                QTest::keyClick(g, Qt::Key_Return);
            });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(codicePA, Qt::Key_F4);
        // Expectations inside a callback that never runs cannot fail, so the flag proves the list
        // appeared.
        EXPECT_TRUE(vista);
        EXPECT_EQ(codicePA->text(), QStringLiteral("UFZ9X1"));
        delete w;
    }
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(UfficioPAClienti);
