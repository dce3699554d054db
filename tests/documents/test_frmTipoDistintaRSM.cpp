/*
 * Checks the window that chooses an RSM list type and its use from the references field of an
 * invoice. A type is stored in the references as a tag such as <TD05>: the window reads the tag to
 * preselect a row, and gives back a new tag when the choice is confirmed. The cases cover the
 * window alone, an empty table, and the full path from F4 in the invoice. The fixture empties the
 * type table first, so each case sees the types it inserts itself.
 */
#include "ProvaDocumenti.h"

#include "documents/TipiDistintaRSM.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmTipoDistintaRSM.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class FinestraTipoDistinta : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
        esegui(QStringLiteral("DELETE FROM \"RSMTipiDistinta\""));
    }
    void TearDown() override
    {
        // Windows still open are closed before the base fixture takes down what they work on.
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }
    void tipo(const QString &codice, const QString &descrizione)
    {
        esegui(QStringLiteral("INSERT INTO \"RSMTipiDistinta\" (\"CodiceTipo\", \"DescrizioneTipo\") VALUES (?, ?)"),
               {codice, descrizione});
    }
    // A list can have a current row that is not selected, so both are required. An empty string
    // means that nothing is chosen.
    static QString scelto(frmTipoDistintaRSM &d)
    {
        auto *l = d.findChild<QListWidget *>(QStringLiteral("lstTipoDistinta"));
        return l->currentItem() && l->currentItem()->isSelected() ? l->currentItem()->text() : QString();
    }
};

// The list shows each code fitted to two characters; the tagged type is preselected, a
// one-character code included; a text without the tag selects nothing; Enter gives the tag.
TEST_P(FinestraTipoDistinta, SceltaDalRiferimento)
{
    tipo(QStringLiteral("05"), QStringLiteral("Beni"));
    tipo(QStringLiteral("5"), QStringLiteral("Servizi"));
    tipo(QStringLiteral("9"), QString());
    struct Caso
    {
        const char *riferimenti, *scelto;
    };
    // The code 5 is padded to two characters and followed by a space, hence the two spaces in "5
    // Servizi". In the third text the tag comes after other words, and nothing is selected.
    const Caso casi[] = {
        {"<TD05>", "05 Beni"},
        {"<TD5>", "5  Servizi"},
        {"Ordine 12 <TD05>", ""},
        {"", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riferimenti);
        // A new window for each text, so that a row selected by one case cannot pass for the
        // result of the next.
        frmTipoDistintaRSM d;
        d.CaricaRecord();
        EXPECT_EQ(d.findChild<QListWidget *>(QStringLiteral("lstTipoDistinta"))->count(), 3);
        d.SelezionaTipoAttivo(QString::fromUtf8(c.riferimenti));
        EXPECT_EQ(scelto(d), QString::fromUtf8(c.scelto));
    }
    // A code longer than two characters is cut, 123 to 12. The way back drops the padding, so "5
    // Servizi" gives <TD5> and not a tag with a space in it.
    EXPECT_EQ(VoceTipoDistintaRSM({QStringLiteral("123"), QStringLiteral("Lungo")}), QStringLiteral("12 Lungo"));
    EXPECT_EQ(TagTipoDistintaRSM(QStringLiteral("5  Servizi")), QStringLiteral("<TD5>"));

    frmTipoDistintaRSM d;
    d.CaricaRecord();
    d.SelezionaTipoAttivo(QStringLiteral("<TD5>"));
    // Shown without being modal, so the test keeps control and can read the outcome from the
    // window's members after Enter.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::keyClick(d.findChild<QListWidget *>(QStringLiteral("lstTipoDistinta")), Qt::Key_Return);
    EXPECT_TRUE(d.premutoOk);
    EXPECT_EQ(d.CodiceTipo, QStringLiteral("<TD5>"));
}

// An empty table shows an empty list, and Ok asks for a type.
TEST_P(FinestraTipoDistinta, OkSenzaScelta)
{
    frmTipoDistintaRSM d;
    d.CaricaRecord();
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Selezionare un tipo di distinta."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Scelta tipo distinta RSM"));
    // After the warning the window stays open and unconfirmed, so the user can still choose.
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.premutoOk);
}

// F4 in the references of an invoice opens the choice on the tagged type; the chosen one replaces
// the whole text.
TEST_P(FinestraTipoDistinta, F4NeiRiferimenti)
{
    tipo(QStringLiteral("01"), QStringLiteral("Beni"));
    tipo(QStringLiteral("02"), QStringLiteral("Servizi"));
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
    QCoreApplication::processEvents();
    // Three Tabs pass through the key fields. The references are used once the document has
    // reached its data state, which the next check makes certain.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    auto *rif = campo(w, "txtRif");
    rif->setText(QStringLiteral("<TD01> ordine 7"));
    rif->setFocus(Qt::OtherFocusReason);
    // Armed before F4, since that key press returns only after the choice has been closed. Row 0
    // is type 01, named by the tag; Down moves to 02.
    quandoAppare(QStringLiteral("frmTipoDistintaRSM"), [](QWidget *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("lstTipoDistinta"));
        EXPECT_EQ(l->currentRow(), 0);
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Return);
    });
    QTest::keyClick(rif, Qt::Key_F4);
    // The words "ordine 7" after the old tag are gone too: the new tag replaces the text and is
    // not merged into it.
    EXPECT_EQ(rif->text(), QStringLiteral("<TD02>"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

} // namespace

// Supplies the parameters without which the TEST_P cases above would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraTipoDistinta);
