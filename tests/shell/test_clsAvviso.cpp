/*
 * Drives the notice window through clsAvviso, both as a question that waits for an answer and as a
 * plain notice that returns at once, and checks how text is loaded into it. The question cases run
 * from a parameter list: an action scheduled beforehand presses a button or closes the window
 * while MostraAvviso is still waiting, and the returned choice is compared with the expected one.
 * Warnings and beeps are captured by AvvisiScriptati.
 */
#include "shell/frmAvviso.h"
#include "shell/ui/clsAvviso.h"
#include "support/AvvisiScriptati.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns void because ASSERT_NE needs it; a failed assertion leaves only this helper, not the
// calling test. The button is null when the action is not on the toolbar.
void clicca(frmAvviso *f, const char *strumento)
{
    QToolBar *barra = f->findChild<QToolBar *>(QStringLiteral("tlbStandard"));
    QWidget *pulsante = barra->widgetForAction(f->strumento(QString::fromLatin1(strumento)));
    ASSERT_NE(pulsante, nullptr);
    QTest::mouseClick(pulsante, Qt::LeftButton);
}

struct CasoDomanda
{
    const char *nome;
    std::function<void(frmAvviso *)> azione;
    // The value MostraAvviso must return: closing the window counts as a refusal, just like
    // mnuArresta.
    bool prosegui;
};

class DomandaAvviso : public testing::TestWithParam<CasoDomanda>
{
protected:
    AvvisiScriptati avvisi;
};

TEST_P(DomandaAvviso, ReturnsTheChoice)
{
    clsAvviso avviso;
    frmAvviso *f = avviso.finestra();
    // Both start at the opposite of what is expected, so the test fails if the callback never
    // runs.
    bool chiudiVisibile = true, proseguiVisibile = false;
    // This must be set up before MostraAvviso, which does not return until the window is answered.
    // Visibility is read first, because the action ends the question.
    quandoAppare<frmAvviso>([&](frmAvviso *) {
        chiudiVisibile = f->strumento(QStringLiteral("mnuChiudi"))->isVisible();
        proseguiVisibile = f->strumento(QStringLiteral("mnuProsegui"))->isVisible();
        GetParam().azione(f);
    });
    EXPECT_EQ(avviso.MostraAvviso(QStringLiteral("Import documenti"), true, true), GetParam().prosegui);
    EXPECT_FALSE(chiudiVisibile);
    EXPECT_TRUE(proseguiVisibile);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Import documenti"));
    EXPECT_EQ(avvisi.beep_, 1);
}

INSTANTIATE_TEST_SUITE_P(Pulsanti,
                         DomandaAvviso,
                         testing::Values(CasoDomanda{"Prosegui", [](frmAvviso *f) { clicca(f, "mnuProsegui"); }, true},
                                         CasoDomanda{"Arresta", [](frmAvviso *f) { clicca(f, "mnuArresta"); }, false},
                                         CasoDomanda{"Chiusura", [](frmAvviso *f) { f->close(); }, false}),
                         [](const testing::TestParamInfo<CasoDomanda> &i) { return std::string(i.param.nome); });

TEST(clsAvviso, PlainNoticeShowsOnlyChiudiAndModelessReturnsAtOnce)
{
    AvvisiScriptati avvisi;
    clsAvviso avviso;
    EXPECT_FALSE(avviso.MostraAvviso(QStringLiteral("Errori"), false, false));
    frmAvviso *f = avviso.finestra();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->strumento(QStringLiteral("mnuChiudi"))->isVisible());
    EXPECT_FALSE(f->strumento(QStringLiteral("mnuProsegui"))->isVisible());
    EXPECT_FALSE(f->strumento(QStringLiteral("mnuArresta"))->isVisible());
    // No waiting call has run the event loop here, so the window must be exposed before a mouse
    // click can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    clicca(f, "mnuChiudi");
    EXPECT_FALSE(f->isVisible());
}

TEST(clsAvviso, FileLinesFollowALineBreakAndAMissingFileKeepsTheText)
{
    AvvisiScriptati avvisi;
    CartellaProgramma cartella;
    const QString nome = cartella.percorso() + QStringLiteral("/log.txt");
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("uno\r\ndue\r\ntre\r\n");
    f.close();

    clsAvviso avviso;
    avviso.CaricaFileAvviso(nome);
    // Each line is added with a break in front of it, even when the text is still empty, and the
    // break that ends the file adds no blank last line. Text added directly gets no break, so "
    // fine" continues the line "tre".
    EXPECT_EQ(avviso.testo(), QStringLiteral("\r\nuno\r\ndue\r\ntre"));
    avviso.AggiungiTestoAvviso(QStringLiteral(" fine"));
    EXPECT_EQ(avviso.testo(), QStringLiteral("\r\nuno\r\ndue\r\ntre fine"));

    const QString manca = cartella.percorso() + QStringLiteral("/manca.txt");
    avviso.CaricaFileAvviso(manca);
    EXPECT_EQ(avviso.testo(), QStringLiteral("\r\nuno\r\ndue\r\ntre fine"));
    // The recorder covers the whole test, so a single entry also shows that loading the existing
    // file raised no warning.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("File ") + manca + QStringLiteral(" non trovato."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Avviso"));
    EXPECT_EQ(avvisi.beep_, 1);
}

} // namespace
