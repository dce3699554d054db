/*
 * Drives the print-file managers through their real windows and checks what the user would notice:
 * the list, the disk, the notices, the mail and the files opened. GestioneTest fills a scratch
 * folder, points one live form at it and acts through toolbar actions found by object name.
 * Answers to questions are prepared in avvisi before the action that asks, because the question is
 * settled while the action is still running. The last part builds three managers from a parameter
 * table and compares captions, tools and Tab order.
 */
#include "SupportoStampa.h"
#include "core/Ambiente.h"
#include "support/OrdineFuoco.h"

#include "printing/frmGestioneDocumentiPDF.h"
#include "printing/frmGestioneDocumentiXML.h"
#include "printing/frmVelografGestioneStampe.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The form is a member, so it is built with the fixture and each test gets a fresh one; SetUp then
// gives it a folder and shows it.
class GestioneTest : public StampaTest
{
protected:
    // The two files are written before the folder is set, so the list already holds both when a
    // test starts. The window must be active because shortcuts such as Ctrl+O are only delivered
    // in an active window. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        stampe = percorso(QStringLiteral("Stampe"));
        scriviFile(stampe + QStringLiteral("/a.ant"), "uno");
        scriviFile(stampe + QStringLiteral("/b.pdf"), "due");
        f.setCurrentDirectory(stampe);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Searches only the toolbar, so an action that exists but was left off the bar counts as
    // missing. The ASSERT ends just this helper: the failure is recorded with the name and the
    // calling test goes on.
    void strumento(const char *nome)
    {
        QAction *a = nullptr;
        for (QAction *x : f.tlbStandard->actions())
            if (x->objectName() == QLatin1String(nome))
                a = x;
        ASSERT_TRUE(a) << nome;
        a->trigger();
    }
    // Exactly one entry must match, so a duplicate or a stale list is reported here and not as a
    // puzzling failure later in the test.
    void seleziona(const QString &nome)
    {
        const auto voci = f.filListaFile->findItems(nome, Qt::MatchExactly);
        ASSERT_EQ(voci.size(), 1);
        f.filListaFile->setCurrentItem(voci.first());
    }

    QString stampe;
    frmVelografGestioneStampe f;
};

TEST_F(GestioneTest, ElencoEScelta)
{
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestione stampe"));
    ASSERT_EQ(f.filListaFile->count(), 2);
    // With nothing chosen the form warns and stays open, and the same window is used for the rest
    // of the test.
    strumento("mnuOk");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare il file da gestire.")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
    EXPECT_TRUE(f.isVisible());
    f.filListaFile->setFocus();
    // End goes to b.pdf and Home back to a.ant, so the name expected below also shows that the
    // keys moved through the list. The choice is then confirmed by shortcut and not through
    // strumento().
    QTest::keyClick(f.filListaFile, Qt::Key_End);
    QTest::keyClick(f.filListaFile, Qt::Key_Home);
    QTest::keyClick(f.filListaFile, Qt::Key_O, Qt::ControlModifier); // mnuOk
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.fileName(), stampe + QStringLiteral("/a.ant"));
}

// Esc leaves as "Esci" does, from the list and from the folder box, with no file chosen.
TEST_F(GestioneTest, EscEsceSenzaFile)
{
    // The casts give both elements one type, without which the braced list cannot be deduced. Each
    // round shows the form again because the Esc of the round before has hidden it.
    for (QWidget *w : {static_cast<QWidget *>(f.filListaFile), static_cast<QWidget *>(f.txtPercorso)}) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // An entry is selected on purpose: the empty fileName() below then means that Esc dropped
        // a choice, not that there was none.
        seleziona(QStringLiteral("a.ant"));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(f.result(), QDialog::Rejected);
        EXPECT_TRUE(f.fileName().isEmpty());
    }
}

// A folder that cannot be shown leads back to the manager's own folder, then to the program
// folder; never to the root of the file system.
TEST_F(GestioneTest, CartellaMancanteTornaAllaPropria)
{
    // Two files in the list show that the folder was really read again, not just its name put
    // back.
    f.setCurrentDirectory(percorso(QStringLiteral("non esiste")));
    EXPECT_EQ(f.CurrentDirectory(), stampe);
    EXPECT_EQ(f.filListaFile->count(), 2);

    // With the form's own folder gone the first fallback fails too, which leaves the program
    // folder. This time the bad path comes in through the text box, so typing follows the same
    // rule as setCurrentDirectory().
    ASSERT_TRUE(QDir(stampe).removeRecursively());
    f.txtPercorso->setText(percorso(QStringLiteral("altra")));
    EXPECT_EQ(f.CurrentDirectory(), cartella.percorso());
}

TEST_F(GestioneTest, CancellaDopoLaDomanda)
{
    seleziona(QStringLiteral("b.pdf"));
    // No comes first, while the file still exists, so one file serves both answers. Two identical
    // questions in the list below show that each attempt asked once and that nothing else was
    // reported.
    avvisi.rispondi(Avvisi::Risposta::No);
    strumento("mnuCancella");
    EXPECT_TRUE(QFileInfo::exists(stampe + QStringLiteral("/b.pdf")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuCancella");
    EXPECT_FALSE(QFileInfo::exists(stampe + QStringLiteral("/b.pdf")));
    EXPECT_EQ(f.filListaFile->count(), 1);
    EXPECT_EQ(avvisi.testi(), (QStringList{QStringLiteral("Sei sicuro?"), QStringLiteral("Sei sicuro?")}));

    // Deleting with no entry selected ends in the general error notice. Only its beginning is
    // compared, since a code follows it.
    f.filListaFile->clearSelection();
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuCancella");
    EXPECT_TRUE(avvisi.testi().last().startsWith(QStringLiteral("Errore non gestito. Codice: ")));
}

TEST_F(GestioneTest, InviaPerEmail)
{
    // The attempt without a selection must send nothing: the single mail counted below belongs to
    // the second attempt.
    strumento("mnuInvia");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare il file da invare.")});
    seleziona(QStringLiteral("b.pdf"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuInvia");
    ASSERT_EQ(posta.invii.size(), 1);
    const MessaggioEmail &m = posta.invii[0].messaggio;
    const QString file = stampe + QStringLiteral("/b.pdf");
    // The recipient is left empty. The subject carries the bare file name, while the text and the
    // attachment carry the full path.
    EXPECT_TRUE(m.destinatario.isEmpty());
    EXPECT_EQ(m.oggetto, QStringLiteral("Invio in corso posta elettronica: b.pdf"));
    EXPECT_EQ(m.messaggio,
              QStringLiteral("Il messaggio è pronto per l'invio con i seguenti file o collegamenti allegati: ") + file);
    EXPECT_EQ(m.allegati, QStringList{file});
}

TEST_F(GestioneTest, FileFirmatoEstrattoInTemp)
{
    // A signed envelope made with the OpenSSL tool, as a signed invoice arrives.
    const QString xml = percorso(QStringLiteral("firma/fattura.xml"));
    scriviFile(xml, "<?xml version=\"1.0\"?><Fattura>123</Fattura>");
    const QString chiave = percorso(QStringLiteral("firma/k.pem"));
    const QString cert = percorso(QStringLiteral("firma/c.pem"));
    // execute() waits for the tool to end, so the key and certificate exist before the signing
    // step reads them. With -nodes the key has no passphrase and nothing prompts. Exit codes are
    // not looked at; a missing or failing tool shows up at the check that the envelope exists.
    QProcess::execute(QStringLiteral("openssl"),
                      {QStringLiteral("req"),
                       QStringLiteral("-x509"),
                       QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"),
                       QStringLiteral("-subj"),
                       QStringLiteral("/CN=Prova"),
                       QStringLiteral("-days"),
                       QStringLiteral("1"),
                       QStringLiteral("-keyout"),
                       chiave,
                       QStringLiteral("-out"),
                       cert});
    const QString p7m = percorso(QStringLiteral("firma/fattura.xml.p7m"));
    // -nodetach puts the document inside the envelope, which is what the extraction needs, and
    // -binary keeps its bytes from being converted, so the result can be compared byte for byte.
    QProcess::execute(QStringLiteral("openssl"),
                      {QStringLiteral("smime"),
                       QStringLiteral("-sign"),
                       QStringLiteral("-binary"),
                       QStringLiteral("-nodetach"),
                       QStringLiteral("-in"),
                       xml,
                       QStringLiteral("-signer"),
                       cert,
                       QStringLiteral("-inkey"),
                       chiave,
                       QStringLiteral("-outform"),
                       QStringLiteral("DER"),
                       QStringLiteral("-out"),
                       p7m});
    ASSERT_TRUE(QFileInfo::exists(p7m));
    // The target is the envelope's name without .p7m. A file already there with other content
    // shows that extraction replaces it and does not reuse it.
    const QString vecchio = Ambiente::cartellaTempSessione() + QStringLiteral("/fattura.xml");
    scriviFile(vecchio, "vecchio");

    // The hook supplies the path and receives the filter text, which lets the test check the
    // filter as well.
    f.scegliFileFirmato = [&p7m](const QString &filtro) {
        EXPECT_EQ(filtro, QStringLiteral("Tutti Files (*.*);;File firmato p7m (*.p7m)"));
        return p7m;
    };
    strumento("mnuDecodificaP7M");
    EXPECT_EQ(leggiFile(vecchio), QByteArray("<?xml version=\"1.0\"?><Fattura>123</Fattura>"));
    EXPECT_EQ(aperti, QStringList{vecchio});
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // Not an envelope: the long message, nothing opened.
    const QString falso = percorso(QStringLiteral("firma/falso.xml.p7m"));
    scriviFile(falso, "nessuna firma");
    f.scegliFileFirmato = [&falso](const QString &) { return falso; };
    strumento("mnuDecodificaP7M");
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Impossibile estrarre il contenuto del file '") + falso));
    // The count is still 1 from the good envelope, so the refused file was not opened.
    EXPECT_EQ(aperti.size(), 1);

    // The envelope with its content changed after signing, of the same length: refused too.
    QByteArray busta = leggiFile(p7m);
    // The content sits unencoded in the DER data, so its bytes can be found directly; the ASSERT
    // stops the test if they are not.
    const qsizetype at = busta.indexOf("<Fattura>123<");
    ASSERT_GE(at, 0);
    // "<Fattura>" takes offsets 0 to 8, so offset 9 is the first digit and 123 becomes 923. No
    // length in the DER structure changes, so the envelope still parses and only the signature
    // check can reject it.
    busta[at + 9] = '9';
    const QString alterato = percorso(QStringLiteral("firma/alterato.xml.p7m"));
    scriviFile(alterato, busta);
    f.scegliFileFirmato = [&alterato](const QString &) { return alterato; };
    strumento("mnuDecodificaP7M");
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(
        avvisi.voci[1].testo.startsWith(QStringLiteral("Impossibile estrarre il contenuto del file '") + alterato));
    EXPECT_EQ(aperti.size(), 1);
    // A refusal must also leave no extracted file behind in the session's temporary folder.
    EXPECT_FALSE(QFileInfo::exists(Ambiente::cartellaTempSessione() + QStringLiteral("/alterato.xml")));
}

TEST_F(GestioneTest, FileUtf16MostratoSenzaRiscrivereLOriginale)
{
    const QString xml = percorso(QStringLiteral("archivio/fattura.xml"));
    // The declaration says utf-16 but the bytes are plain 8-bit text. The viewer is therefore
    // given another file, declared as utf-8, while the original stays byte for byte the same.
    const QByteArray contenuto("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Fattura/>\n");
    scriviFile(xml, contenuto);
    f.scegliFileFirmato = [&xml](const QString &) { return xml; };
    strumento("mnuDecodificaP7M");
    EXPECT_EQ(leggiFile(xml), contenuto);
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_NE(aperti[0], xml);
    EXPECT_TRUE(leggiFile(aperti[0]).contains("encoding=\"utf-8\""));

    f.scegliFileFirmato = [this](const QString &) { return percorso(QStringLiteral("manca.p7m")); };
    strumento("mnuDecodificaP7M");
    // The list holds this one notice, so the first half of the test raised none.
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido.")});
}

// Each manager is a form of its own: its caption, its prompt, the unwrap tool only where it
// belongs, the same controls in the same Tab order.
struct Gestore
{
    // Serves both as the expected object name and as the suffix of the test's name, so it may hold
    // only letters, digits and underscores.
    const char *nome;
    // A factory and not a ready form, because a widget can only be built once the QApplication
    // exists; the caller owns what it returns.
    std::function<frmGestioneFileStampaBase *()> crea;
    QString didascalia;
    QString invito;
    bool decodifica;
};

class GestoriTest : public StampaTest, public testing::WithParamInterface<Gestore>
{};

TEST_P(GestoriTest, FormDelGestore)
{
    const Gestore &g = GetParam();
    std::unique_ptr<frmGestioneFileStampaBase> f(g.crea());
    EXPECT_EQ(f->objectName(), QLatin1String(g.nome));
    EXPECT_EQ(f->windowTitle(), g.didascalia);
    auto *invito = f->findChild<QLabel *>(QStringLiteral("lblInvito"));
    ASSERT_TRUE(invito);
    EXPECT_EQ(invito->text(), g.invito);
    // The buddy is what makes the & in the prompt work: its Alt key moves the focus to the folder
    // box.
    EXPECT_EQ(invito->buddy(), f->txtPercorso);
    // The whole form is searched, not just the toolbar, so the action must not exist at all where
    // it is not expected.
    EXPECT_EQ(f->findChild<QAction *>(QStringLiteral("mnuDecodificaP7M")) != nullptr, g.decodifica);
    QStringList strumenti;
    for (QAction *a : f->tlbStandard->actions())
        if (!a->isSeparator())
            strumenti << a->objectName();
    QStringList attesi{QStringLiteral("mnuOk"),
                       QStringLiteral("mnuCancella"),
                       QStringLiteral("mnuInvia"),
                       QStringLiteral("mnuApri"),
                       QStringLiteral("mnuEsci")};
    // Position 4 falls between mnuApri and mnuEsci, so the exit tool stays last in both cases.
    if (g.decodifica)
        attesi.insert(4, QStringLiteral("mnuDecodificaP7M"));
    EXPECT_EQ(strumenti, attesi);
    // Hidden widgets take no focus, so the window has to be up and active before its Tab order is
    // walked.
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(ordineFuoco(f.get()), "txtPercorso, cmdSfoglia, filListaFile");
}

// The closing lambda names each case after its form, so a failure reads as a form name and not as
// an index.
INSTANTIATE_TEST_SUITE_P(
    Gestori,
    GestoriTest,
    testing::Values(
        Gestore{"frmVelografGestioneStampe",
                [] { return new frmVelografGestioneStampe; },
                QStringLiteral("Gestione stampe"),
                QStringLiteral("&Selezionare la directory contenente le stampe da gestire:"),
                true},
        Gestore{"frmGestioneDocumentiPDF",
                [] { return new frmGestioneDocumentiPDF; },
                QStringLiteral("Gestione documenti PDF generati"),
                QStringLiteral("&Selezionare la directory contenente i documenti PDF da gestire:"),
                false},
        Gestore{"frmGestioneDocumentiXML",
                [] { return new frmGestioneDocumentiXML; },
                QStringLiteral("Gestione fatture XML"),
                QStringLiteral("&Selezionare la directory contenente le fatture in formato XML da gestire:"),
                false}),
    [](const testing::TestParamInfo<Gestore> &i) { return std::string(i.param.nome); });

} // namespace
