/*
 * Opens the payment-type dialog over a plain parent widget that carries two named line edits, then
 * picks a code with the mouse. Each case checks that the code reached the parent's field and that
 * the dialog is no longer visible.
 */
#include "masterdata/frmSceltaPagamenti.h"
#include "support/Finestre.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The payment-type list writes its code into the opener's field: "RB" when confirmed as it
// opens, the option double-clicked otherwise.
TEST(SceltaPagamenti, ConfermaRicevutaBancariaODoppioClic)
{
    QWidget padre;
    auto *tipo = new QLineEdit(&padre);
    // The parent is a plain QWidget with no members for its fields, so the object names are what
    // identify them.
    tipo->setObjectName(QStringLiteral("txtTipoPag"));
    auto *numero = new QLineEdit(&padre);
    numero->setObjectName(QStringLiteral("txtNumeroEff"));
    mostra(&padre);

    {
        frmSceltaPagamenti s(&padre);
        s.objFormPadre = &padre;
        mostra(&s);
        QTest::mouseClick(s.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        EXPECT_EQ(tipo->text(), QStringLiteral("RB"));
        EXPECT_FALSE(s.isVisible());
    }
    {
        // The field still holds "RB" from the first dialog, so finding "BO" proves that the old
        // code is replaced.
        frmSceltaPagamenti s(&padre);
        s.objFormPadre = &padre;
        mostra(&s);
        auto *bonifico = s.findChild<QRadioButton *>(QStringLiteral("optBonifico"));
        ASSERT_NE(bonifico, nullptr);
        QTest::mouseDClick(bonifico, Qt::LeftButton);
        EXPECT_EQ(tipo->text(), QStringLiteral("BO"));
        EXPECT_FALSE(s.isVisible());
    }
}

} // namespace
