/*
 * Runs prints through the real Qt windows, with simulated clicks and keys in place of a user. Each
 * test first registers what to do when a window appears, then makes the call that opens it, since
 * that call returns only after the window has been dealt with. The print object v carries the
 * choice from the destination window on to the drawing and to EndDoc, which shows the preview or
 * sends the mail.
 */
#include "SupportoStampa.h"

#include "printing/clsVelograf.h"
#include "printing/frmVelografAnteprima.h"
#include "printing/frmVelografDestinazioneStampa.h"
#include "printing/ui/InterfacciaStampaQt.h"
#include "printing/ui/VistaPagine.h"
#include "support/AttesaModale.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds the real windows to the common print fixture; the constructor installs them before a test
// body starts.
class FinestreVereTest : public StampaTest
{
protected:
    FinestreVereTest() { installaFinestreStampaQt(); }
};

// The real road of a screen print: destination window, drawing, preview, closing.
TEST_F(FinestreVereTest, VideoConLaFinestraEDallAnteprima)
{
    clsVelograf v;
    v.setCopies(4);
    SceltaDestinazione vista;
    quandoAppare<frmVelografDestinazioneStampa>([&vista](frmVelografDestinazioneStampa *f) {
        vista.report = f->Report();
        vista.copie = f->Copies();
        // Records 7 if that option is disabled and -1 if it is enabled, so the check after the
        // window closes tells the two apart.
        vista.disabilitate.append(f->optTipoStampa[7]->isEnabled() ? -1 : 7);
        QTest::mouseClick(f->optTipoStampa[1], Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Return);
    });
    // The value returned is not the button's index: button 1 gives 1, but in the mail test below
    // button 4 gives 5.
    ASSERT_EQ(v.SelectPrintDestination(), 1);
    EXPECT_EQ(vista.report, QStringLiteral("(stampa interna)"));
    EXPECT_EQ(vista.copie, 4);
    EXPECT_EQ(vista.disabilitate, QList<int>{7});
    EXPECT_EQ(v.Copies(), 1); // "Video" puts one copy in the box

    disegnaDocumentoEsempio(v, 3);
    int pagineViste = 0;
    QString paginaMostrata;
    quandoAppare<frmVelografAnteprima>([&](frmVelografAnteprima *f) {
        pagineViste = f->vspAnteprima->pagine();
        // The preview opens on page 1, so one Page Down must bring the page box to 2.
        QTest::keyClick(f->vspAnteprima, Qt::Key_PageDown);
        paginaMostrata = f->txtPagina->text();
        // Ctrl+H hides the preview, which lets EndDoc return.
        QTest::keyClick(f->vspAnteprima, Qt::Key_H, Qt::ControlModifier);
    });
    ASSERT_TRUE(v.EndDoc());
    EXPECT_EQ(pagineViste, 3);
    EXPECT_EQ(paginaMostrata, QStringLiteral("2"));
    EXPECT_EQ(v.Pages(), 3); // hidden, not unloaded: the document stays
    EXPECT_TRUE(frmVelografAnteprima::caricata());
}

TEST_F(FinestreVereTest, EmailPdfDallaFinestra)
{
    clsVelograf v;
    v.setEmailDestinatario(QStringLiteral("cliente@example.com"));
    quandoAppare<frmVelografDestinazioneStampa>([](frmVelografDestinazioneStampa *f) {
        QTest::mouseClick(f->optTipoStampa[4], Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Return);
    });
    ASSERT_EQ(v.SelectPrintDestination(), 5);
    disegnaDocumentoEsempio(v, 2);
    ASSERT_TRUE(v.EndDoc());
    // The message is looked up in the fixture's record of what was sent.
    ASSERT_EQ(posta.invii.size(), 1);
    EXPECT_EQ(posta.invii[0].messaggio.destinatario, QStringLiteral("cliente@example.com"));
    EXPECT_EQ(paginePdf(v.FileNamePDF()), 2);
    EXPECT_TRUE(v.FileNamePDF().startsWith(cartella.percorso() + QStringLiteral("/Documenti PDF/DOC_")));
}

} // namespace
