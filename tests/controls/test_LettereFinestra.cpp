#include "controls/ui/GestoreCampi.h"
#include "controls/ui/PrecedenzaAcceleratore.h"
#include "support/CorniceMdi.h"
#include "support/Finestre.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A child window whose letters meet the menu bar's (V, D, S, O, M are menus of the frame):
// buttons "&Varia" and "&Duplica", a field labelled "&Stato", a page "&Ordini", a group
// "Dati &fiscali"; "&Nota" is a letter the menu bar does not have.
struct Finestra : QWidget
{
    QLineEdit *primo = new QLineEdit;
    QPushButton *varia = new QPushButton(QStringLiteral("&Varia"));
    QPushButton *duplica = new QPushButton(QStringLiteral("&Duplica"));
    QPushButton *spento = new QPushButton(QStringLiteral("&Magazzino"));
    QLabel *etichetta = new QLabel(QStringLiteral("&Stato"));
    QLineEdit *stato = new QLineEdit;
    QTabWidget *pagine = new QTabWidget;
    QGroupBox *gruppo = new QGroupBox(QStringLiteral("Dati &fiscali"));
    QLineEdit *nelGruppo = new QLineEdit;
    QCheckBox *nota = new QCheckBox(QStringLiteral("&Nota"));
    int variate = 0;
    int duplicate = 0;

    Finestra()
    {
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{primo, varia, duplica, spento, etichetta, stato})
            l->addWidget(w);
        etichetta->setBuddy(stato);
        spento->setEnabled(false);
        pagine->addTab(new QWidget, QStringLiteral("&Generale"));
        pagine->addTab(new QWidget, QStringLiteral("&Ordini"));
        l->addWidget(pagine);
        (new QVBoxLayout(gruppo))->addWidget(nelGruppo);
        l->addWidget(gruppo);
        l->addWidget(nota);
        QObject::connect(varia, &QPushButton::clicked, this, [this] { ++variate; });
        QObject::connect(duplica, &QPushButton::clicked, this, [this] { ++duplicate; });
    }
};

// In a child window of the main window the window's own Alt letters come first: the button is
// pressed, the labelled field, the group's first field and the page are reached, and no menu
// opens. A letter the window does not use, or uses only on a disabled button, opens the menu;
// so do F10 and Alt alone.
TEST(LettereFinestra, LeLettereDellaFinestraPrimaDiQuelleDelMenu)
{
    CorniceMdi cornice;
    auto *w = new Finestra;
    cornice.mostraFiglia(w);
    w->primo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->primo->hasFocus(); }, 2000));

    const auto nessunMenu = [&cornice] { return cornice.menuAperti().join(u',').toStdString(); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(w->variate, 1);
    EXPECT_TRUE(cornice.menuAperti().isEmpty()) << nessunMenu();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(w->duplicate, 1);
    EXPECT_TRUE(cornice.menuAperti().isEmpty()) << nessunMenu();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(w->stato->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(w->pagine->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(w->nelGruppo->hasFocus());
    // A letter no menu has stays Qt's own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->nota->isChecked(); }, 1000));
    EXPECT_TRUE(cornice.menuAperti().isEmpty()) << nessunMenu();

    w->primo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->primo, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Magazzino")});
    cornice.chiudiMenu();
    QTest::keyClick(w->primo, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Archivi")});
    cornice.chiudiMenu();
    w->primo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->primo, Qt::Key_F10);
    EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Archivi")});
    cornice.chiudiMenu();
    w->primo->setFocus(Qt::OtherFocusReason);
    // Alt alone puts the keyboard on the bar, its first menu lit.
    QTest::keyPress(w->primo, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(w->primo, Qt::Key_Alt);
    ASSERT_NE(cornice.principale.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(cornice.principale.menuBar()->activeAction()->text(), QStringLiteral("&Archivi"));
    QTest::keyClick(cornice.principale.menuBar(), Qt::Key_Escape);
    EXPECT_EQ(w->variate, 1);
    EXPECT_EQ(w->duplicate, 1);
}

// Two targets of one letter: the letter moves the focus between them in turn and presses
// neither.
TEST(LettereFinestra, UnaLetteraDoppiaSpostaIlFuocoSenzaPremere)
{
    CorniceMdi cornice;
    auto *w = new Finestra;
    w->duplica->setText(QStringLiteral("&Vedi"));
    cornice.mostraFiglia(w);
    w->primo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->primo->hasFocus(); }, 2000));
    EXPECT_EQ(BersagliLettera(w, QKeyCombination(Qt::Key_V)).size(), 2);
    QTest::keyClick(w->primo, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(w->varia->hasFocus());
    QTest::keyClick(w->varia, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(w->duplica->hasFocus());
    QTest::keyClick(w->duplica, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(w->varia->hasFocus());
    EXPECT_EQ(w->variate, 0);
    EXPECT_EQ(w->duplicate, 0);
    EXPECT_TRUE(cornice.menuAperti().isEmpty());
}

} // namespace

namespace {

// Enter typed in a grid's cell still being edited: the window's command (here a key of its own,
// as "Elabora" on Enter) reads the value typed in the cell, not the one before it.
TEST(LettereFinestra, InvioNellaCellaConfermaPrimaDelComando)
{
    QWidget w;
    auto *l = new QVBoxLayout(&w);
    auto *griglia = new QTableWidget(1, 1, &w);
    griglia->setItem(0, 0, new QTableWidgetItem(QString()));
    l->addWidget(griglia);
    GestoreCampi campi(&w);
    QString letto = QStringLiteral("-");
    campi.tastiFinestra([&](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return)
            return false;
        letto = griglia->item(0, 0)->text();
        return true;
    });
    mostra(&w);
    griglia->setCurrentCell(0, 0);
    griglia->editItem(griglia->item(0, 0));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, griglia);
    QTest::keyClicks(editor, QStringLiteral("ST0100"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(letto, QStringLiteral("ST0100"));
}

} // namespace
