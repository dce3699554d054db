/*
 * Exercises the import of received invoices into the warehouse through its real window, from the
 * typed file name to the written movement and the archived file. The fixture stores the import
 * settings and the archive folders before it opens the session, and each test then opens the
 * window through finestra() and triggers its confirm action. Results are read from the window, the
 * database tables, the folders, the collected messages and the list of opened documents. Helpers
 * copy a sample into the test's folder and, where asked, replace it with a signed envelope.
 * Windows must be gone before the session's database is closed.
 */
#include "einvoice/ProvaImportMagazzino.h"
#include "support/LettereEtichette.h"

#include "FirmaProva.h"
#include "core/Programmi.h"
#include "core/db/ControlloIstruzioni.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "einvoice/ImportFattureXML.h"
#include "einvoice/frmImportFattureXML.h"
#include "einvoice/ui/RegistrazioneFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

namespace {

// The tool's exit code, its chatter kept out of the test's output.
int eseguiOpenssl(const QStringList &argomenti)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), argomenti);
    // A tool that cannot start or runs beyond 60 seconds gives -1, and so does a crash below, so a
    // caller that compares with 0 sees each of these as a failure.
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The import window on the session: its settings stored, the SDI archive in the test's folder,
// imported files moved into IN_FAT/ElaborateMagazzino, and the desktop's opener recording.
class FinestraImport : public ProvaImportMagazzino
{
protected:
    void SetUp() override
    {
        RegistraFinestreEinvoice();
        ProvaImportMagazzino::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ImportFattureXML::Impostazioni i;
        i.causaleFatture = QStringLiteral("010");
        i.causaleNoteCredito = QStringLiteral("011");
        i.deposito = QStringLiteral("000001");
        i.pagamento = QStringLiteral("001");
        i.listino = QStringLiteral("01");
        i.nazione = QStringLiteral("001");
        i.sottoconto = QStringLiteral("0401001");
        i.contropartitaCosto = QStringLiteral("0601");
        i.contropartitaRicavo = QStringLiteral("0501");
        i.codiceIva = QStringLiteral("022");
        ASSERT_TRUE(ImportFattureXML::SalvaImpostazioniImport(db, i));
        // The custom path makes the test's own sdi folder the root of the archive. archiviate()
        // builds the same path by hand, so the two must stay in step.
        ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::UsaPathPersonalizzato, QStringLiteral("1")));
        ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::PathPersonalizzato, cartella() + QStringLiteral("/sdi")));
        ASSERT_TRUE(ImportFattureXML::SalvaIndiciCartelle(db, QStringLiteral("magazzino"), 1, 4));
        // Returning true reports the document as opened while only its local path is kept. The
        // function holds this fixture's pointer, which is why TearDown replaces it with an empty
        // one.
        impostaApritoreDocumenti([this](const QUrl &u) {
            aperti << u.toLocalFile();
            return true;
        });
        apriSessione();
    }

    void TearDown() override
    {
        // The windows are collected first and deleted afterwards. Should deleting one take another
        // with it, its QPointer becomes null and the second delete does nothing.
        QList<QPointer<QWidget>> finestre;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmImportFattureXML *>(w))
                finestre << w;
        for (const auto &w : finestre)
            delete w.data();
        impostaApritoreDocumenti({});
        OggettoRicerca().ChiudiArchivio();
        Sessione::corrente().database().chiudi();
        ProvaImportMagazzino::TearDown();
    }

    // A copy of the agency's sample in the test's folder.
    QString copiaEsempio(const QString &nome)
    {
        // The environment variable points to the folder of the schemas, and the samples are looked
        // for in a folder beside it.
        const QString origine = QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA"))
                                + QStringLiteral("/../samples/") + nome;
        QDir().mkpath(cartella() + QStringLiteral("/arrivi"));
        const QString copia = cartella() + QStringLiteral("/arrivi/") + nome;
        // QFile::copy does not overwrite, so asking twice for the same name fails while the
        // earlier copy is still in the folder.
        EXPECT_TRUE(QFile::copy(origine, copia)) << origine.toStdString();
        return copia;
    }

    // The sample signed by a certificate made for the test: a binary envelope, the same as
    // Base64 text with line breaks, or PEM.
    enum class Busta { Der, Base64, Pem };
    // Signs the file with openssl and returns the path of the envelope, which is the XML's name
    // with .p7m added: IT01234567890_FPR02.xml becomes IT01234567890_FPR02.xml.p7m. The XML itself
    // is removed, so callers must go on with the returned path.
    QString firmato(const QString &xml, Busta busta = Busta::Der)
    {
        const QString k = cartella() + QStringLiteral("/chiave.pem"), c = cartella() + QStringLiteral("/cert.pem");
        // Key and certificate are made once in the test's folder and used again by later calls.
        // The key is written without a password (-nodes), so signing never stops to ask for one.
        if (!QFileInfo::exists(c)) {
            EXPECT_EQ(eseguiOpenssl({QStringLiteral("req"),
                                     QStringLiteral("-x509"),
                                     QStringLiteral("-newkey"),
                                     QStringLiteral("ec"),
                                     QStringLiteral("-pkeyopt"),
                                     QStringLiteral("ec_paramgen_curve:prime256v1"),
                                     QStringLiteral("-nodes"),
                                     QStringLiteral("-subj"),
                                     QStringLiteral("/CN=Prova"),
                                     QStringLiteral("-days"),
                                     QStringLiteral("2"),
                                     QStringLiteral("-keyout"),
                                     k,
                                     QStringLiteral("-out"),
                                     c}),
                      0);
        }
        const QString p7m = xml + QStringLiteral(".p7m");
        // With -nodetach the invoice travels inside the envelope, which the import needs as the
        // XML is deleted next; -binary keeps its bytes from being converted as text.
        EXPECT_EQ(eseguiOpenssl({QStringLiteral("cms"),
                                 QStringLiteral("-sign"),
                                 QStringLiteral("-nodetach"),
                                 QStringLiteral("-binary"),
                                 QStringLiteral("-in"),
                                 xml,
                                 QStringLiteral("-signer"),
                                 c,
                                 QStringLiteral("-inkey"),
                                 k,
                                 QStringLiteral("-outform"),
                                 busta == Busta::Pem ? QStringLiteral("PEM") : QStringLiteral("DER"),
                                 QStringLiteral("-out"),
                                 p7m}),
                  0);
        QFile::remove(xml);
        // Openssl has written DER here too; the same file is now rewritten as text in lines of at
        // most 76 characters. An envelope of 100 bytes gives 136 Base64 characters, so one line of
        // 76 and one of 60. The file is closed between reading and writing because it is opened
        // again in another mode, and leaving this block closes it before the path is returned.
        if (busta == Busta::Base64) {
            QFile f(p7m);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray der = f.readAll();
            f.close();
            QByteArray testo;
            const QByteArray b64 = der.toBase64();
            for (qsizetype i = 0; i < b64.size(); i += 76)
                testo += b64.mid(i, 76) + "\r\n";
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(testo);
        }
        return p7m;
    }

    // Opens the import window, checks its captions' letters and types the file name as a user
    // would. An empty name types nothing, which leaves the field for the test to fill.
    frmImportFattureXML *finestra(const QString &file)
    {
        auto *w = apriFinestra<frmImportFattureXML>();
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        // The boxes' letters take the focus from field to field of an empty company: their
        // checks' words are not the test's.
        avvisi.azzera();
        auto *nome = campo(w, "txtNomeFile");
        nome->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(nome, file);
        return w;
    }

    QString archiviate() const { return cartella() + QStringLiteral("/sdi/IN_FAT/ElaborateMagazzino/"); }

    // Counts movements and not their rows: three rows that share one number count as 1. An empty
    // table gives 0.
    int movimenti()
    {
        return righe(QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\") FROM \"Movimenti Magazzino\""))
            .value(0)
            .toInt();
    }

    // Local paths handed to the desktop's opener since the last clear, in order of opening.
    QStringList aperti;
};

// A plain sample and signed ones (binary, Base64 with line breaks, PEM), each imported through the window: its movement written, the log
// shown, the file the user chose moved into the archive, and the invoice shown.
TEST_P(FinestraImport, ImportaESpostaIlFileScelto)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    struct Caso
    {
        const char *nome;
        // Without a value the sample is imported as it is; otherwise it is signed in this form
        // first.
        std::optional<Busta> busta;
    };
    // The database is kept from one case to the next, so the expected count grows from 1 to 4
    // instead of starting again.
    int scritti = 0;
    for (const Caso &c : {Caso{"IT01234567890_FPR01.xml", std::nullopt},
                          Caso{"IT01234567890_FPR02.xml", Busta::Der},
                          Caso{"IT01234567890_FPA01.xml", Busta::Base64},
                          Caso{"IT01234567890_FSM10.xml", Busta::Pem}}) {
        QString file = copiaEsempio(QString::fromLatin1(c.nome));
        if (c.busta)
            file = firmato(file, *c.busta);
        avvisi.azzera();
        aperti.clear();
        // The QPointer tells whether the window survived its own confirm: it has to be hidden but
        // not deleted, since its result and movement number are read afterwards.
        QPointer<frmImportFattureXML> w = finestra(file);
        w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->risultatoImport) << c.nome << avvisi.testi().join(u'|').toStdString();
        EXPECT_FALSE(w->isVisible()) << c.nome;
        EXPECT_EQ(movimenti(), ++scritti) << c.nome;
        // The movement just written has the highest number, so the maximum in the table must be
        // the number the window reports.
        EXPECT_EQ(righe(QStringLiteral("SELECT MAX(\"Numero Movimento\") FROM \"Movimenti Magazzino\"")),
                  QStringList{QString::number(w->numeroMovimento)});
        const QString destinazione = archiviate() + QFileInfo(file).fileName();
        EXPECT_FALSE(QFileInfo::exists(file)) << c.nome;
        EXPECT_TRUE(QFileInfo::exists(destinazione)) << c.nome;
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("File '") + file + QStringLiteral("' spostato in '") + destinazione
                                    + QStringLiteral("'.")))
            << avvisi.testi().join(u'|').toStdString();
        // The ordinary samples name no customer VAT number: their log has the addressee's line;
        // the simplified one is addressed to the company and logs nothing.
        const bool conLog = !QString::fromLatin1(c.nome).contains(QLatin1String("FSM"));
        EXPECT_EQ(aperti.contains(ImportFattureXML::PercorsoLog()), conLog) << c.nome;
        // Log and invoice make 2 opened documents, the invoice alone makes 1. The exact count also
        // catches a document opened twice.
        EXPECT_EQ(aperti.size(), conLog ? 2 : 1) << aperti.join(u'|').toStdString();
        // Removed before the next case, so that each import starts from a newly opened window.
        delete w;
    }
}

// A move that cannot be made is told, the received file stays in its inbox, and nothing says it moved.
TEST_P(FinestraImport, SpostamentoFallitoLasciaIlFile)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    const QString file = copiaEsempio(QStringLiteral("IT01234567890_FPR01.xml"));
    // A plain file where the archive's folder should be.
    QDir().mkpath(cartella() + QStringLiteral("/sdi/IN_FAT"));
    // A file that already bears the folder's name keeps the folder from being created, so the move
    // has nowhere to go.
    QFile ostacolo(cartella() + QStringLiteral("/sdi/IN_FAT/ElaborateMagazzino"));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    QPointer<frmImportFattureXML> w = finestra(file);
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    ASSERT_TRUE(w);
    // The import counts as done even though the move failed: the movement does not depend on where
    // the file ends up.
    EXPECT_TRUE(w->risultatoImport);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(avvisi.testi().join(u'|').contains(QStringLiteral("spostato")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("Impossibile spostare il file '") + file))
        << avvisi.testi().join(u'|').toStdString();
}

// Failing any one statement of the window's import writes nothing and leaves the file where it
// is; the window stays open.
TEST_P(FinestraImport, GuastoAllaEnnesimaIstruzioneNonSpostaIlFile)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    const QString file = copiaEsempio(QStringLiteral("IT01234567890_FPR02.xml"));
    const QStringList prima = tabelleImport();
    bool riuscito = false;
    // Run n makes the n-th statement fail, and the loop ends at the first run whose import
    // succeeds. The limit of 500 only keeps it from running forever.
    for (int n = 1; !riuscito && n < 500; ++n) {
        QPointer<frmImportFattureXML> w = finestra(file);
        int contate = 0;
        QString fallita;
        // Set after the window is open, so statements run while opening it are not counted. Only
        // the n-th call returns true: with n = 3 the first two statements pass, the third fails,
        // and later ones run normally, including any the import needs to undo its work.
        ImpostaGuastoDiProva([&](const QString &sql) {
            if (++contate != n)
                return false;
            fallita = sql;
            return true;
        });
        w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
        // Removed before the checks, because tabelleImport() reads the database too, and because
        // the function refers to variables that end with this run.
        ImpostaGuastoDiProva({});
        ASSERT_TRUE(w);
        riuscito = w->risultatoImport;
        // Fewer statements than n means that no failure took place, so the import had no reason to
        // stop.
        if (contate < n) {
            ASSERT_TRUE(riuscito);
        } else if (riuscito) {
            // Only the settings the window keeps as it closes come after the move.
            ASSERT_TRUE(fallita.contains(QLatin1String("Riferimenti standard"), Qt::CaseInsensitive))
                << n << fallita.toStdString();
        } else {
            ASSERT_TRUE(w->isVisible()) << "statement " << n;
            ASSERT_TRUE(QFileInfo::exists(file)) << "statement " << n;
            // The whole content of the import's tables is compared with the state before the first
            // run, so rows left by a half-done import show up at the statement that caused them.
            ASSERT_EQ(tabelleImport(), prima) << "statement " << n;
        }
        delete w;
    }
    ASSERT_TRUE(riuscito);
    EXPECT_FALSE(QFileInfo::exists(file));
    // One movement in spite of all the failed runs before it: none of them left anything behind.
    EXPECT_EQ(movimenti(), 1);
}

// The checks before anything is read, in their order, each keeping the focus on its field.
TEST_P(FinestraImport, CampiRichiesti)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    QPointer<frmImportFattureXML> w = finestra(QString());
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare il file da cui importare i dati.")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtNomeFile"));
    avvisi.azzera();
    QTest::keyClicks(campo(w, "txtNomeFile"), cartella() + QStringLiteral("/manca.xml"));
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido.")});
    avvisi.azzera();
    // setText replaces the missing path typed above. The name must be valid now, otherwise its own
    // check would stop the import before the causal's.
    campo(w, "txtNomeFile")->setText(copiaEsempio(QStringLiteral("IT01234567890_FPR01.xml")));
    campo(w, "txtCodCausale1")->clear();
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Indicare la causale di magazzino da utilizzare per le note di credito")});
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodCausale1"));
    EXPECT_EQ(movimenti(), 0);
}

// The browse button opens the folder browser on the options' start folder: the file confirmed
// there comes into the file name; closing it without one changes nothing.
TEST_P(FinestraImport, SfogliaDallaCartellaIniziale)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    const QString arrivi = cartella() + QStringLiteral("/sdi/IN_FAT/DaElaborare");
    ASSERT_TRUE(QDir().mkpath(arrivi));
    const QString file = arrivi + QStringLiteral("/IT01234567890_FPR01.xml");
    // The browser's start folder receives a single file, which makes row 0 the right one to select
    // below.
    ASSERT_TRUE(QFile::copy(copiaEsempio(QStringLiteral("IT01234567890_FPR01.xml")), file));
    QPointer<frmImportFattureXML> w = finestra(QString());
    auto *sfoglia = w->findChild<QPushButton *>(QStringLiteral("cmdSfoglia"));
    // The answer is prepared before the click, because the file name is checked as soon as the
    // click returns and the browser has to be dealt with by then.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmBrowseFE"), [](QWidget *b) {
        auto *g = b->findChild<QTableWidget *>(QStringLiteral("vsGriglia"));
        g->setFocus(Qt::OtherFocusReason);
        g->selectRow(0);
        b->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    });
    QTest::mouseClick(sfoglia, Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtNomeFile")->text(), file);
    // Each opening of the browser gets its own answer. This one cancels, and the name chosen the
    // first time must still be in the field.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmBrowseFE"), [](QWidget *b) {
        b->findChild<QAction *>(QStringLiteral("mnuAnnulla"))->trigger();
    });
    QTest::mouseClick(sfoglia, Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtNomeFile")->text(), file);
}

// TEST_P bodies run only for a suite that is instantiated with parameters, so the fixture's tests
// depend on this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraImport);

} // namespace
