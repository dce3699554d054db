#include "shell/ui/AspettoProgramma.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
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
    // The sizes drawn ahead for the window system and one drawn when asked for.
    for (const int lato : {16, 32, 128, 22}) {
        const QPixmap p = QApplication::windowIcon().pixmap(lato, lato);
        EXPECT_EQ(p.size(), QSize(lato, lato)) << lato;
        EXPECT_NE(p.toImage().pixel(lato / 2, lato / 2), 0u) << lato;
    }
    // The other tests of this program run with Qt's own texts.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace
