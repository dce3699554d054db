#include "shell/ui/AspettoProgramma.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(AspettoProgramma, PulsantiInItalianoEIconaDelProgramma)
{
    ASSERT_TRUE(ImpostaAspettoProgramma(*qApp));
    QMessageBox box(QMessageBox::Question,
                    QStringLiteral("Corvella"),
                    QStringLiteral("Vuoi salvare?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    auto testo = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    EXPECT_EQ(testo(QMessageBox::Yes), QStringLiteral("Sì"));
    EXPECT_EQ(testo(QMessageBox::No), QStringLiteral("No"));
    EXPECT_EQ(testo(QMessageBox::Cancel), QStringLiteral("Annulla"));
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
    // The other tests of this program run with Qt's own texts.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
