/*
 * Checks a script window through its dynamic properties, its shortcuts and one toolbar button. The
 * first test fills the window, types at the end of the script and closes it twice, once with
 * Ctrl+E and once with Ctrl+S, comparing premutoOk. The second replaces the document opener with a
 * recorder, so the click yields a list of URLs to compare.
 */
#include "core/Ambiente.h"
#include "core/Programmi.h"
#include "core/ui/StrumentiFinestra.h"
#include "shell/frmScriptWeb.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(frmScriptWeb, SalvaRestituisceIlTestoEdEsciNo)
{
    auto f = apri<frmScriptWeb>();
    f->setProperty("txtScript", QStringLiteral("a.value=1\r\n"));
    f->setProperty("txtVariabili", QStringLiteral("<User> = Valore indicato nel campo nome utente\r\n"));
    EXPECT_EQ(campo<QPlainTextEdit>(f.get(), "txtVariabili")->toPlainText(),
              QStringLiteral("<User> = Valore indicato nel campo nome utente"));
    auto *t = campo<QPlainTextEdit>(f.get(), "txtScript");
    t->setFocus();
    t->moveCursor(QTextCursor::End);
    QTest::keyClicks(t, QStringLiteral("ok.click"));
    QTest::keyClick(t, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->property("premutoOk").toBool());

    auto g = apri<frmScriptWeb>();
    g->setProperty("txtScript", QStringLiteral("a.value=1\r\n"));
    auto *s = campo<QPlainTextEdit>(g.get(), "txtScript");
    s->setFocus();
    s->moveCursor(QTextCursor::End);
    QTest::keyClicks(s, QStringLiteral("ok.click"));
    QTest::keyClick(s, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(g->isVisible());
    EXPECT_TRUE(g->property("premutoOk").toBool());
    // No Return was typed, so the line break before "ok.click" is the one set through the
    // property; it comes back as CRLF although the editor's plain text uses a bare newline.
    EXPECT_EQ(g->property("testoScript").toString(), QStringLiteral("a.value=1\r\nok.click"));
}

TEST(frmScriptWeb, EsempioScrittoEApertoNelVisualizzatore)
{
    CartellaProgramma p;
    QList<QUrl> aperti;
    impostaApritoreDocumenti([&](const QUrl &u) {
        aperti.append(u);
        return true;
    });
    auto f = apri<frmScriptWeb>();
    auto *barra = campo<QToolBar>(f.get(), "acbControlli");
    QAction *esempio = strumentoPerNome(barra, QStringLiteral("mnuEsempio"));
    ASSERT_NE(esempio, nullptr);
    QTest::mouseClick(barra->widgetForAction(esempio), Qt::LeftButton);
    // The recorder refers to the local list aperti, so it must be replaced before the test
    // returns.
    impostaApritoreDocumenti({});
    const QString file = Ambiente::cartellaTempSessione()
                         + QStringLiteral("/esempio di script compilazione automatica.txt");
    EXPECT_EQ(aperti, QList<QUrl>{QUrl::fromLocalFile(file)});
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace
