#include "FinestreProduzione.h"

#include "production/frmFabbisogno.h"
#include "support/LettereEtichette.h"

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

// The bill's code is reached by its label's letter, as the other fields are: Alt+S from the
// order's description lands in it.
TEST_P(frmFabbisognoTest, LaDistintaHaLaSuaLettera)
{
    auto *w = apriFinestra<frmFabbisogno>();
    auto *commessa = campo(w, "txtDescrizioneCommessa");
    commessa->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([commessa] { return commessa->hasFocus(); }, 2000));
    QTest::keyClick(commessa, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    const QWidget *fuoco = QApplication::focusWidget();
    EXPECT_EQ(fuoco, campo(w, "txtCodiceArticolo")) << (fuoco ? fuoco->objectName().toStdString() : "");
}

// Every labelled field and every box of the window has a letter of its own that reaches it,
// the discharge kind and the four options included.
TEST_P(frmFabbisognoTest, OgniCampoEOpzioneHaLaSuaLettera)
{
    auto *w = apriFinestra<frmFabbisogno>();
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmFabbisognoTest);

} // namespace
