/*
 * Checks the window that asks where a print should go, mainly through the values its caller reads
 * back once it has closed. A typical test sets properties, shows the window, clicks a destination
 * and confirms with Enter. The save dialog is replaced by a callback that records what it was
 * asked and returns a scripted answer, so file destinations run without a real dialog. Other tests
 * cover which controls each destination or mail client enables, and how the keyboard reaches them.
 */
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/OrdineFuoco.h"

#include "printing/frmVelografDestinazioneStampa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DestinazioneTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The report name decides the preview file type offered for destination 2: this one leads
        // to .ant, while Clienti.xml leads to .xml.
        f.setReport(QStringLiteral("(stampa interna)"));
        // The answer is read from the fixture at each call, so a test can change it between two
        // attempts. Left unset it is an empty string, which the window treats as a cancelled
        // dialog.
        f.dialogoSalva = [this](const QString &cartella, const QString &filtro, const QString &proposto) {
            dialoghi.append({cartella, filtro, proposto});
            return rispostaDialogo;
        };
    }

    struct Dialogo
    {
        QString cartella, filtro, proposto;
    };
    // Declared before the window, so the program folder is set up before the window is built and
    // outlives it.
    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    frmVelografDestinazioneStampa f;
    QList<Dialogo> dialoghi;
    QString rispostaDialogo;
};

TEST_F(DestinazioneTest, EscAnnulla)
{
    mostra(&f);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    // Zero is the result for a cancelled choice; the confirmed destinations tested here give 2 to
    // 8.
    EXPECT_EQ(f.DestinazioneStampa(), 0);
}

TEST_F(DestinazioneTest, CopieDigitatePerLaStampante)
{
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[0], Qt::LeftButton);
    EXPECT_TRUE(f.txtCopie->isEnabled());
    f.txtCopie->setFocus();
    // Selecting everything first makes the digits replace the current number instead of being
    // added to it.
    QTest::keyClick(f.txtCopie, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.txtCopie, QStringLiteral("1x2")); // the letter is refused
    EXPECT_EQ(f.txtCopie->text(), QStringLiteral("12"));
    QTest::keyClick(f.txtCopie, Qt::Key_Return);
    // The printer is option 0 but its result is 2, so the result can't be taken as the index plus
    // one for every destination.
    EXPECT_EQ(f.DestinazioneStampa(), 2);
    EXPECT_EQ(f.Copies(), 12);
    EXPECT_FALSE(f.isVisible());
}

// The number of copies belongs to the printer: 5 survives choosing option 0, but option 3 puts it
// back to 1 and locks the box.
TEST_F(DestinazioneTest, AltraDestinazioneRiportaUnaCopia)
{
    f.setCopies(5);
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[0], Qt::LeftButton);
    EXPECT_EQ(f.txtCopie->text(), QStringLiteral("5"));
    QTest::mouseClick(f.optTipoStampa[3], Qt::LeftButton);
    EXPECT_EQ(f.txtCopie->text(), QStringLiteral("1"));
    EXPECT_FALSE(f.txtCopie->isEnabled());
}

TEST_F(DestinazioneTest, PdfChiedeIlNomeEAnnullatoResta)
{
    mostra(&f);
    QTest::mouseClick(f.picOutput[3], Qt::LeftButton); // the picture selects its option
    EXPECT_TRUE(f.optTipoStampa[3]->isChecked());
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()); // the dialog was cancelled
    // Enter must have asked exactly once; the check is fatal because the first record is read
    // below.
    ASSERT_EQ(dialoghi.size(), 1);
    EXPECT_EQ(dialoghi[0].cartella, cartella.percorso() + QStringLiteral("/Documenti PDF"));
    EXPECT_EQ(dialoghi[0].filtro, QStringLiteral("Tutti Files (*.*)|*.*|File PDF (*.pdf)|*.pdf"));
    // The proposed name is a full path in the PDF folder: DOC_, exactly 18 digits, then the
    // extension in capitals.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("/Documenti PDF/DOC_\\d{18}\\.PDF$")).match(dialoghi[0].proposto).hasMatch());
    // The folder is there even though no file has been chosen yet.
    EXPECT_TRUE(QDir(dialoghi[0].cartella).exists());

    // The window stayed open after the refusal, so a second Enter asks again and this time
    // receives a path, which comes back unchanged.
    rispostaDialogo = cartella.percorso() + QStringLiteral("/fattura.pdf");
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.DestinazioneStampa(), 4);
    EXPECT_EQ(f.FileNamePDF(), rispostaDialogo);
}

// One destination that asks for a file: opzione is the index of its button, risultato the code the
// caller reads afterwards.
struct CasoFile
{
    const char *nome;
    int opzione;
    const char *report;
    const char *filtro;
    int risultato;
};

class DialoghiFile : public DestinazioneTest, public testing::WithParamInterface<CasoFile>
{};

TEST_P(DialoghiFile, FiltroECartella)
{
    const CasoFile &c = GetParam();
    // Replaces the name given in SetUp, and does so before the window is shown.
    f.setReport(QString::fromLatin1(c.report));
    rispostaDialogo = cartella.percorso() + QStringLiteral("/uscita");
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[c.opzione], Qt::LeftButton);
    QTest::keyClick(&f, Qt::Key_Return);
    ASSERT_EQ(dialoghi.size(), 1);
    EXPECT_EQ(dialoghi[0].filtro, QString::fromLatin1(c.filtro));
    EXPECT_EQ(dialoghi[0].cartella, cartella.percorso() + QStringLiteral("/Stampe"));
    EXPECT_EQ(f.DestinazioneStampa(), c.risultato);
    // The answer has no extension and must come back exactly as given, with none added. These
    // destinations return it through fileName, not through FileNamePDF.
    EXPECT_EQ(f.fileName(), rispostaDialogo);
}

// Only the preview file's extension follows the report: the Excel row also uses Clienti.xml and
// still offers .XLSX. For these rows the result is the index plus one, for example 2 gives 3 and 7
// gives 8.
INSTANTIATE_TEST_SUITE_P(
    Destinazioni,
    DialoghiFile,
    testing::Values(
        CasoFile{"FileDisegno", 2, "(stampa interna)", "Tutti Files (*.*)|*.*|File anteprima (*.ant)|*.ant", 3},
        CasoFile{"FileReport", 2, "Clienti.xml", "Tutti Files (*.*)|*.*|File anteprima (*.xml)|*.xml", 3},
        CasoFile{"Html", 5, "(stampa interna)", "Tutti Files (*.*)|*.*|File HTML (*.HTML)|*.HTML", 6},
        CasoFile{"Rtf", 6, "(stampa interna)", "Tutti Files (*.*)|*.*|File RTF (*.RTF)|*.RTF", 7},
        CasoFile{"Excel", 7, "Clienti.xml", "Tutti Files (*.*)|*.*|File EXCEL (*.XLSX)|*.XLSX", 8}),
    [](const auto &i) { return std::string(i.param.nome); });

// A PDF meant for mail needs no question: the window closes at once with a generated DOC_ name in
// the same folder used for ordinary PDFs.
TEST_F(DestinazioneTest, EmailPdfNomeAutomatico)
{
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[4], Qt::LeftButton);
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.DestinazioneStampa(), 5);
    EXPECT_TRUE(dialoghi.isEmpty());
    EXPECT_TRUE(f.FileNamePDF().startsWith(cartella.percorso() + QStringLiteral("/Documenti PDF/DOC_")));
    EXPECT_TRUE(QDir(cartella.percorso() + QStringLiteral("/Documenti PDF")).exists());
}

struct CasoApri
{
    const char *nome;
    int opzione;
    // True when several documents are printed in one batch.
    bool multidocumenti;
    bool abilitato;
};

class ApriDocumento : public DestinazioneTest, public testing::WithParamInterface<CasoApri>
{};

TEST_P(ApriDocumento, AbilitatoPerLaDestinazione)
{
    // Set before the click, since the same destination enables the box or not depending on it.
    f.setStampaMultidocumenti(GetParam().multidocumenti);
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[GetParam().opzione], Qt::LeftButton);
    EXPECT_EQ(f.chkApriDocumento->isEnabled(), GetParam().abilitato);
}

// Opening afterwards is offered for PDF, HTML and Excel, but not for printer, screen, preview file
// or mailed PDF. A batch withdraws it: option 3 is enabled alone and disabled with multidocumenti
// set, and option 5 behaves the same way.
INSTANTIATE_TEST_SUITE_P(Opzioni,
                         ApriDocumento,
                         testing::Values(CasoApri{"Stampante", 0, false, false},
                                         CasoApri{"Video", 1, false, false},
                                         CasoApri{"File", 2, false, false},
                                         CasoApri{"Pdf", 3, false, true},
                                         CasoApri{"EmailPdf", 4, false, false},
                                         CasoApri{"Html", 5, false, true},
                                         CasoApri{"Excel", 7, false, true},
                                         CasoApri{"PdfInUnLotto", 3, true, false},
                                         CasoApri{"HtmlInUnLotto", 5, true, false}),
                         [](const auto &i) { return std::string(i.param.nome); });

// At the keyboard: each destination, box and field label has an Alt letter of its own that
// reaches it, on either mail tab.
TEST_F(DestinazioneTest, OgniOpzioneECampoConLaSuaLettera)
{
    mostra(&f);
    QTest::mouseClick(f.optTipoStampa[4], Qt::LeftButton);
    // Only the tab in front shows its fields, so the letters are checked once for each tab.
    for (int scheda : {0, 1}) {
        SCOPED_TRACE(scheda);
        f.tabParametriEmail->setCurrentIndex(scheda);
        // The helpers return the names of offending controls, so an empty list means success and a
        // failure prints the culprits.
        EXPECT_EQ(etichetteSenzaLettera(&f), QStringList());
        EXPECT_EQ(difettiLettereEtichette(&f), QStringList());
        EXPECT_EQ(difettiLettereCaselle(&f), QStringList());
        QTest::mouseClick(f.optTipoStampa[4], Qt::LeftButton);
    }
}

// The window is never shown here: its properties must act on the controls even while it is hidden.
TEST_F(DestinazioneTest, ProprietaDellaFinestra)
{
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Scelta destinazione di stampa"));
    f.DisabledPeripheral(7);
    // Exactly one of the nine destinations is turned off; the others must stay available.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.optTipoStampa[i]->isEnabled(), i != 7) << i;
    f.setPriorita(0);
    EXPECT_EQ(f.cmbPriorita->currentText(), QStringLiteral("Normale"));
    EXPECT_EQ(f.Priorita(), 0);
    f.setPriorita(5);
    EXPECT_EQ(f.cmbPriorita->currentText(), QStringLiteral("Bassa"));
    f.setClientPostaPEC(2);
    EXPECT_EQ(f.cmbClientPostaPEC->currentText(), QStringLiteral("Mail sender interno"));
    f.impostaPec(true);
    EXPECT_EQ(f.lblEmailLabel->text(), QStringLiteral("PEC:"));
    // Disabling destination 1 also resets the copies, so the 3 set here is back to 1 afterwards.
    f.setCopies(3);
    f.DisabledPeripheral(1);
    EXPECT_EQ(f.txtCopie->text(), QStringLiteral("1"));
}

// Each arrow press takes effect without Enter. From client 0, two presses reach 2, which enables
// both priority and receipt; going back to 1 keeps only the receipt, and 0 disables that too.
TEST_F(DestinazioneTest, SceltaDelClientDiPosta)
{
    mostra(&f);
    f.cmbClientPosta->setFocus();
    QTest::keyClick(f.cmbClientPosta, Qt::Key_Down);
    QTest::keyClick(f.cmbClientPosta, Qt::Key_Down);
    EXPECT_EQ(f.ClientPosta(), 2);
    EXPECT_TRUE(f.cmbPriorita->isEnabled());
    EXPECT_TRUE(f.chkConfermaLettura->isEnabled());
    QTest::keyClick(f.cmbClientPosta, Qt::Key_Up);
    EXPECT_EQ(f.ClientPosta(), 1);
    EXPECT_FALSE(f.cmbPriorita->isEnabled());
    EXPECT_TRUE(f.chkConfermaLettura->isEnabled());
    QTest::keyClick(f.cmbClientPosta, Qt::Key_Up);
    EXPECT_FALSE(f.chkConfermaLettura->isEnabled());
}

// Reopened with a saved mail path, the window shows it as chosen: with the internal sender
// (ordinary or certified) its settings button, priority and read receipt are ready at once;
// the other paths leave them read-only as a click does.
TEST_F(DestinazioneTest, PercorsoDiPostaSalvatoRiapertoComeScelto)
{
    // A reference to a hook shared by all these windows, so assigning to it changes the real one.
    // The stub keeps the mailer settings from opening during the test, and the saved copy must be
    // put back at the end.
    auto &apri = frmVelografDestinazioneStampa::apriParametriMailer();
    const auto prima = apri;
    apri = [](bool) {};
    // impostazioni covers the settings button, the priority list and its label, which go together;
    // conferma covers the read receipt, which is also allowed for path 1.
    struct Caso
    {
        int percorso;
        bool impostazioni, conferma;
    };
    for (const Caso c : {Caso{2, true, true}, Caso{1, false, true}, Caso{0, false, false}}) {
        for (const bool pec : {false, true}) {
            SCOPED_TRACE(testing::Message() << "percorso " << c.percorso << (pec ? " PEC" : ""));
            // A new window for each of the six combinations, with the path set before showing,
            // because the state right after opening is what counts.
            frmVelografDestinazioneStampa g;
            if (pec)
                g.setClientPostaPEC(c.percorso);
            else
                g.setClientPosta(c.percorso);
            mostra(&g);
            EXPECT_EQ((pec ? g.cmdConfiguraEmailSenderPEC : g.cmdConfiguraEmailSender)->isEnabled(), c.impostazioni);
            EXPECT_EQ((pec ? g.cmbPrioritaPEC : g.cmbPriorita)->isEnabled(), c.impostazioni);
            EXPECT_EQ((pec ? g.lblPrioritaPEC : g.lblPriorita)->isEnabled(), c.impostazioni);
            EXPECT_EQ((pec ? g.chkConfermaLetturaPEC : g.chkConfermaLettura)->isEnabled(), c.conferma);
            EXPECT_EQ(pec ? g.ClientPostaPEC() : g.ClientPosta(), c.percorso);
        }
    }
    // Reached even when a check above fails, since those checks don't stop the test.
    apri = prima;
}

// Tab reaches the chosen destination only (arrows move among them), then the print and mail
// fields; the mail fields are those of the tab in front.
TEST_F(DestinazioneTest, TabPercorreLaFinestraNellOrdineDeiCampi)
{
    mostra(&f);
    EXPECT_EQ(ordineFuoco(&f),
              "optTipoStampa0, txtCopie, vscCopie, chkApriDocumento, chkEmailDiretto, chkComprimi, "
              "tabParametriEmail, cmbClientPosta, cmdConfiguraEmailSender, cmbPriorita, chkConfermaLettura");
    // Changing tab swaps the four mail fields for their PEC counterparts, and the click makes
    // option 4 the single entry for the destinations; the fields in between keep their order.
    f.tabParametriEmail->setCurrentIndex(1);
    QTest::mouseClick(f.optTipoStampa[4], Qt::LeftButton);
    EXPECT_EQ(ordineFuoco(&f),
              "optTipoStampa4, txtCopie, vscCopie, chkApriDocumento, chkEmailDiretto, chkComprimi, "
              "tabParametriEmail, cmbClientPostaPEC, cmdConfiguraEmailSenderPEC, cmbPrioritaPEC, "
              "chkConfermaLetturaPEC");
}

} // namespace
