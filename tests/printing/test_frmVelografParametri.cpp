/*
 * Drives the print font window with synthesised key and mouse events, then checks what it shows,
 * what it stores in the settings and what reaches the session. The fixture empties the stored
 * group and installs a message recorder before each test, so a test starts from the defaults.
 * Window tests call apri() first, because the control lookups search inside the current window.
 * Stored values are read back as text through a separate settings object. The last test needs no
 * window and checks number formatting alone.
 */
#include "core/Sessione.h"
#include "printing/ParametriStampaCaratteri.h"
#include "printing/frmVelografParametri.h"
#include "support/AvvisiScriptati.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// QSettings cannot be copied, so returning it by value relies on guaranteed copy elision. A new
// object on each call also keeps the tests from holding one of their own across a save by the
// window.
QSettings impostazioni()
{
    return QSettings(QSettings::NativeFormat,
                     QSettings::UserScope,
                     QStringLiteral("Corvella"),
                     QStringLiteral("Corvella"));
}

class FinestraParametriStampa : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removing a group name removes the keys below it too, so values saved by an earlier test
        // cannot leak into this one.
        impostazioni().remove(QStringLiteral("Parametri Stampa"));
        installaAvvisi(&avvisi);
    }
    void TearDown() override
    {
        // The window goes first, while the recorder it may report to is still installed; the
        // recorder is then detached because it dies with the fixture.
        delete f;
        installaAvvisi(nullptr);
    }
    frmVelografParametri *apri()
    {
        // Deleting null is harmless, so the first call works. A later call replaces the window and
        // makes it load from the settings again; control pointers taken earlier dangle from then
        // on.
        delete f;
        f = new frmVelografParametri;
        f->show();
        // Focus changes and QApplication::focusWidget() depend on an active window, so typing must
        // wait for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    template<class T>
    T *c(const char *nome)
    {
        auto *x = f->findChild<T *>(QString::fromLatin1(nome));
        // EXPECT and not ASSERT, because ASSERT can only return from a void function.
        EXPECT_NE(x, nullptr) << nome;
        return x;
    }
    static void scrivi(QWidget *w, const QString &t)
    {
        // Typing goes through the field's validator, which setText() would bypass. Selecting
        // everything and pressing Backspace empties the field even when t is empty. A combo box
        // must be editable here, as otherwise it has no line edit.
        w->setFocus();
        QLineEdit *e = qobject_cast<QLineEdit *>(w);
        if (!e)
            e = qobject_cast<QComboBox *>(w)->lineEdit();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, t);
    }
    QString salvato(const QString &chiave)
    {
        return impostazioni().value(QStringLiteral("Parametri Stampa/") + chiave).toString();
    }

    AvvisiScriptati avvisi;
    frmVelografParametri *f = nullptr;
};

TEST_F(FinestraParametriStampa, SenzaImpostazioniIValoriPredefiniti)
{
    apri();
    EXPECT_EQ(c<QComboBox>("cmbFontName")->currentText(), QStringLiteral("Courier New"));
    EXPECT_EQ(c<QComboBox>("cmbFontSize")->currentText(), QStringLiteral("7"));
    EXPECT_FALSE(c<QCheckBox>("chkFontBold")->isChecked());
    EXPECT_FALSE(c<QCheckBox>("chkFontItalic")->isChecked());
    EXPECT_EQ(c<QLineEdit>("txtRighePagina")->text(), QStringLiteral("110"));
    EXPECT_EQ(c<QComboBox>("cmbFontSize")->count(), 18);
    EXPECT_EQ(c<QComboBox>("cmbFontName")->findText(QStringLiteral("Printer Font")), -1);
}

TEST_F(FinestraParametriStampa, MinimiAllUscitaDeiCampi)
{
    struct Caso
    {
        const char *campo;
        const char *scritto;
        const char *atteso;
    };
    // Sizes below 6 and text that is not a number both end as 6, and fewer than 7 lines or none
    // end as 7; larger values such as 300 and 200 stay. The cases share one window, so each starts
    // from the text the previous one left.
    const Caso casi[] = {
        {"cmbFontSize", "5", "6"},
        {"cmbFontSize", "ab", "6"},
        {"cmbFontSize", "300", "300"},
        {"txtRighePagina", "3", "7"},
        {"txtRighePagina", "", "7"},
        {"txtRighePagina", "200", "200"},
    };
    apri();
    for (const auto &k : casi) {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(k.campo));
        scrivi(w, QString::fromLatin1(k.scritto));
        // The correction runs when the field loses focus. Tab goes to the focused widget because
        // in a combo box that can be the inner line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString testo = qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w)->text()
                                                           : qobject_cast<QComboBox *>(w)->currentText();
        EXPECT_EQ(testo, QString::fromLatin1(k.atteso)) << k.campo << " " << k.scritto;
    }
    // Letters cannot be typed into the lines.
    scrivi(c<QLineEdit>("txtRighePagina"), QStringLiteral("4x2"));
    // The letter is dropped and the digits around it are kept, so "4x2" leaves 42.
    EXPECT_EQ(c<QLineEdit>("txtRighePagina")->text(), QStringLiteral("42"));
    // Values are corrected silently, without a message.
    EXPECT_TRUE(avvisi.testi().isEmpty());
}

TEST_F(FinestraParametriStampa, InvioSalvaDimensioniConLaVirgolaERilegge)
{
    apri();
    scrivi(c<QComboBox>("cmbFontSize"), QStringLiteral("7,5"));
    // On the box itself: a check box takes clicks on its box and caption only.
    QTest::mouseClick(c<QCheckBox>("chkFontBold"),
                      Qt::LeftButton,
                      {},
                      QPoint(8, c<QCheckBox>("chkFontBold")->height() / 2));
    EXPECT_TRUE(c<QCheckBox>("chkFontBold")->isChecked());
    scrivi(c<QLineEdit>("txtRighePagina"), QStringLiteral("66"));
    // The hint belongs to the field that scrivi() has just focused, so it is checked before Return
    // closes the window.
    EXPECT_EQ(f->findChild<QStatusBar *>(QStringLiteral("stbStato"))->currentMessage(),
              QStringLiteral("Indicare il numero di righe di pagina da proporre per le stampa."));
    QTest::keyClick(c<QLineEdit>("txtRighePagina"), Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(salvato(QStringLiteral("FontSize")), QStringLiteral("7,5"));
    // Check boxes are stored as "1" and "0", not as "true" and "false".
    EXPECT_EQ(salvato(QStringLiteral("FontBold")), QStringLiteral("1"));
    EXPECT_EQ(salvato(QStringLiteral("FontItalic")), QStringLiteral("0"));
    EXPECT_EQ(salvato(QStringLiteral("RighePagina")), QStringLiteral("66"));
    // Confirming updates the running session as well as the stored settings.
    EXPECT_EQ(Sessione::corrente().stampa.RighePaginaStampa, 66);
    EXPECT_TRUE(Sessione::corrente().stampa.FontBoldStampa);

    // Esc leaves without saving.
    apri();
    scrivi(c<QLineEdit>("txtRighePagina"), QStringLiteral("90"));
    QTest::keyClick(c<QLineEdit>("txtRighePagina"), Qt::Key_Escape);
    // Still the 66 saved by the first half of the test, not the 90 typed before Esc.
    EXPECT_EQ(salvato(QStringLiteral("RighePagina")), QStringLiteral("66"));
}

TEST_F(FinestraParametriStampa, CaratteriGrandiENomeVuoto)
{
    apri();
    c<QAction>("mnuBigFont")->trigger();
    EXPECT_EQ(c<QComboBox>("cmbFontName")->currentText(), QStringLiteral("NK57 Monospace Cd Rg"));
    EXPECT_EQ(c<QLineEdit>("txtRighePagina")->text(), QStringLiteral("77"));
    // Size 8 also comes from the big font command; it is checked through the saved value below.
    c<QAction>("mnuOk")->trigger();
    EXPECT_EQ(salvato(QStringLiteral("FontName")), QStringLiteral("NK57 Monospace Cd Rg"));
    EXPECT_EQ(salvato(QStringLiteral("FontSize")), QStringLiteral("8"));
    apri();
    // Where the font is not installed, the window falls back to Courier New although the other
    // name is stored. Where it is installed, nothing is checked here.
    if (!QFontDatabase::families().contains(QStringLiteral("NK57 Monospace Cd Rg"))) {
        EXPECT_EQ(c<QComboBox>("cmbFontName")->currentText(), QStringLiteral("Courier New"));
    }

    // An empty name blocks the confirmation: one message, the window stays open and the stored
    // name is untouched.
    scrivi(c<QComboBox>("cmbFontName"), QString());
    c<QAction>("mnuOk")->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare un carattere valido.")});
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(salvato(QStringLiteral("FontName")), QStringLiteral("NK57 Monospace Cd Rg"));
}

TEST(ParametriStampaCaratteri, NumeriComeTesto)
{
    // The decimal sign is a comma, whole numbers get no decimals and thousands are not separated.
    EXPECT_EQ(ParametriStampaCaratteri::testoNumero(7), QStringLiteral("7"));
    EXPECT_EQ(ParametriStampaCaratteri::testoNumero(7.5), QStringLiteral("7,5"));
    EXPECT_EQ(ParametriStampaCaratteri::testoNumero(1100), QStringLiteral("1100"));
}

} // namespace
