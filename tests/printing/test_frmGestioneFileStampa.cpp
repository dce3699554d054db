#include "SupportoStampa.h"
#include "support/OrdineFuoco.h"

#include "printing/frmGestioneDocumentiPDF.h"
#include "printing/frmVelografGestioneStampe.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class GestioneTest : public StampaTest
{
protected:
    void SetUp() override
    {
        stampe = percorso(QStringLiteral("Stampe"));
        scriviFile(stampe + QStringLiteral("/a.ant"), "uno");
        scriviFile(stampe + QStringLiteral("/b.pdf"), "due");
        f.setCurrentDirectory(stampe);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    void strumento(const char *nome)
    {
        QAction *a = nullptr;
        for (QAction *x : f.tlbStandard->actions())
            if (x->objectName() == QLatin1String(nome))
                a = x;
        ASSERT_TRUE(a) << nome;
        a->trigger();
    }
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
    strumento("mnuOk");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare il file da gestire.")});
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Gestione stampe"));
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(f.filListaFile, Qt::Key_Escape); // no close key
    EXPECT_TRUE(f.isVisible());
    f.filListaFile->setFocus();
    QTest::keyClick(f.filListaFile, Qt::Key_End);
    QTest::keyClick(f.filListaFile, Qt::Key_Home);
    QTest::keyClick(f.filListaFile, Qt::Key_O, Qt::ControlModifier); // mnuOk
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.fileName(), stampe + QStringLiteral("/a.ant"));
}

// A folder that cannot be shown leads back to the manager's own folder, then to the program
// folder; never to the root of the file system.
TEST_F(GestioneTest, CartellaMancanteTornaAllaPropria)
{
    f.setCurrentDirectory(percorso(QStringLiteral("non esiste")));
    EXPECT_EQ(f.CurrentDirectory(), stampe);
    EXPECT_EQ(f.filListaFile->count(), 2);

    ASSERT_TRUE(QDir(stampe).removeRecursively());
    f.txtPercorso->setText(percorso(QStringLiteral("altra")));
    EXPECT_EQ(f.CurrentDirectory(), cartella.percorso());
}

TEST_F(GestioneTest, CancellaDopoLaDomanda)
{
    seleziona(QStringLiteral("b.pdf"));
    avvisi.rispondi(Avvisi::Risposta::No);
    strumento("mnuCancella");
    EXPECT_TRUE(QFileInfo::exists(stampe + QStringLiteral("/b.pdf")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuCancella");
    EXPECT_FALSE(QFileInfo::exists(stampe + QStringLiteral("/b.pdf")));
    EXPECT_EQ(f.filListaFile->count(), 1);
    EXPECT_EQ(avvisi.testi(), (QStringList{QStringLiteral("Sei sicuro?"), QStringLiteral("Sei sicuro?")}));

    f.filListaFile->clearSelection();
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuCancella");
    EXPECT_TRUE(avvisi.testi().last().startsWith(QStringLiteral("Errore non gestito. Codice: ")));
}

TEST_F(GestioneTest, InviaPerEmail)
{
    strumento("mnuInvia");
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare il file da invare.")});
    seleziona(QStringLiteral("b.pdf"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    strumento("mnuInvia");
    ASSERT_EQ(posta.invii.size(), 1);
    const MessaggioEmail &m = posta.invii[0].messaggio;
    const QString file = stampe + QStringLiteral("/b.pdf");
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
    const QString vecchio = percorso(QStringLiteral("Temp/fattura.xml"));
    scriviFile(vecchio, "vecchio");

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
    EXPECT_EQ(aperti.size(), 1);
}

TEST_F(GestioneTest, FileUtf16MostratoSenzaRiscrivereLOriginale)
{
    const QString xml = percorso(QStringLiteral("archivio/fattura.xml"));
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
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido.")});
}

TEST_F(StampaTest, GestionePdfSenzaDecodifica)
{
    frmGestioneDocumentiPDF f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestione documenti PDF generati"));
    EXPECT_FALSE(f.findChild<QAction *>(QStringLiteral("mnuDecodificaP7M")));
    EXPECT_EQ(ordineFuoco(&f), "txtPercorso, cmdSfoglia, filListaFile");
}

} // namespace
