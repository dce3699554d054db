/*
 * Drives two settings dialogs by keyboard and checks both what they show and what they write to
 * their ini files. Each test creates its CartellaProgramma first, so the folder and any starting
 * file are in place before a dialog loads. The check box cases share one table of starting file,
 * expected state and written value. The phone test opens its dialog three times on the same
 * folder, so each opening sees what the one before left behind.
 */
#include "core/clsIni.h"
#include "shell/frmParametriGenerali.h"
#include "shell/frmParametriPhone.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// When leggiChiave returns no value the result is "<manca>", so an absent value differs from an
// empty one in the comparisons below.
QString chiave(const QString &file, const QString &nome)
{
    return clsIni::leggiChiave(file, QStringLiteral("ParametriGenerali"), nome).value_or(QStringLiteral("<manca>"));
}

struct CasoTransazioni
{
    const char *nome;
    QByteArray ini; // Corvella.ini before opening ("" = no file)
    bool spuntata;
    bool clic;
    QString scritto;
};

class ParametriGeneraliFinestra : public testing::TestWithParam<CasoTransazioni>
{};

TEST_P(ParametriGeneraliFinestra, CaricaEConfermaConInvio)
{
    const CasoTransazioni &c = GetParam();
    CartellaProgramma p;
    if (!c.ini.isEmpty())
        p.scrivi(QStringLiteral("Corvella.ini"), c.ini);
    auto f = apri<frmParametriGenerali>();
    auto *chk = campo<QCheckBox>(f.get(), "chkDisabilitaTransazioni");
    EXPECT_EQ(chk->isChecked(), c.spuntata);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametri generali"));
    // Space toggles the box: the "Disabilitate" case starts checked from 1, ends unchecked and
    // expects "0".
    if (c.clic)
        QTest::keyClick(chk, Qt::Key_Space);
    QTest::keyClick(chk, Qt::Key_Return);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(chiave(p.percorso(QStringLiteral("Corvella.ini")), QStringLiteral("TransazioniDisabilitaTutte")),
              c.scritto);
}

// Confirming writes "0" even when nothing was touched: with no file at all, and with a key whose
// value is empty.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    ParametriGeneraliFinestra,
    testing::Values(
        CasoTransazioni{"SenzaFile", "", false, false, "0"},
        CasoTransazioni{"SenzaFileSpunta", "", false, true, "1"},
        CasoTransazioni{"Disabilitate", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=1\r\n", true, true, "0"},
        CasoTransazioni{"ValoreVuoto", "[ParametriGenerali]\r\nTransazioniDisabilitaTutte=\r\n", false, false, "0"}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(ParametriPhone, PrefissoScrittoComeDigitatoEAnnullaNonScrive)
{
    CartellaProgramma p;
    const QString phone = p.percorso(QStringLiteral("Phone.ini"));
    {
        auto f = apri<frmParametriPhone>();
        auto *t = campo<QLineEdit>(f.get(), "txtPrefissoCentralino");
        EXPECT_EQ(t->text(), QString());
        t->setFocus();
        QTest::keyClicks(t, QStringLiteral(" 0, "));
        EXPECT_EQ(f->findChild<QStatusBar *>("stbStato")->currentMessage(),
                  QStringLiteral(" Digitare il prefisso telefonico per la linea esterna (per centralini telefonici)"));
        // Escape drops the typed text, and the ini file is not even created.
        QTest::keyClick(t, Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_FALSE(QFile::exists(phone));
    }
    {
        auto f = apri<frmParametriPhone>();
        auto *t = campo<QLineEdit>(f.get(), "txtPrefissoCentralino");
        t->setFocus();
        QTest::keyClicks(t, QStringLiteral(" 0, "));
        QTest::keyClick(t, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
        // Of the typed " 0, " the outer blanks are dropped and the comma stays, giving "0,".
        EXPECT_EQ(chiave(phone, QStringLiteral("PrefissoCentralino")), QStringLiteral("0,"));
    }
    auto f = apri<frmParametriPhone>();
    EXPECT_EQ(campo<QLineEdit>(f.get(), "txtPrefissoCentralino")->text(), QStringLiteral("0,"));
}

} // namespace
