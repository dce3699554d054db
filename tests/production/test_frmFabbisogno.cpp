#include "FinestreProduzione.h"

#include "production/frmFabbisogno.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

namespace {

using frmFabbisognoTest = FinestreProduzioneTest;

// The tools' keys work with the focus in the grid of the bills to analyse: Control+R runs the
// analysis (which asks first for the finished goods' deposit), Control+E closes the window.
TEST_P(frmFabbisognoTest, StrumentiDaTastieraDallaGriglia)
{
    auto *w = apriFinestra<frmFabbisogno>();
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    g->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), g);

    avvisi.azzera();
    QTest::keyClick(g, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio."))) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtDepositoPF"));

    g->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> aperta(w);
    QTest::keyClick(g, Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(!aperta || !aperta->isVisible());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmFabbisognoTest);

} // namespace
