#include "ProvaOrdiniImpegni.h"
#include "support/LettereEtichette.h"

#include "documents/frmImportImpegni.h"
#include "documents/frmSituazioneOrdImp.h"
#include "documents/frmStampaOrdiniImpegniArticolo.h"
#include "documents/frmStampaOrdiniImpegniCliFor.h"
#include "printing/clsVelograf.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "printing/InterfacciaStampa.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <tuple>

namespace {

// The destination window answered with the preview (counted) or a PDF file.
class DestinazioneProva final : public FinestreStampa
{
public:
    // Installing itself makes this object the one the print code asks. The destructor takes it out
    // again, so it has to live as long as anything may print, and two of them should not overlap.
    DestinazioneProva() { installaFinestreStampa(this); }
    ~DestinazioneProva() override { installaFinestreStampa(nullptr); }

    // The tests read the PDF after a print made with 4, and count a preview after one made with 1.
    int destinazione = 4;
    QString file;
    int anteprime = 0;
    // Counts how many prints got as far as choosing a destination. An unchanged count is how the
    // tests tell that nothing was printed.
    int scelte = 0;

    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        ++scelte;
        s.destinazione = destinazione;
        s.fileNamePDF = file;
        s.apriDocumento = false;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override { ++anteprime; }
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
    // Runs pdftotext on the file and takes the text from its standard output, with -layout to keep
    // the columns in place. If the program cannot start, or takes more than 20 seconds, the result
    // is empty and the searches for expected text fail.
    QString testo() const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        if (!p.waitForFinished(20000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

class FinestreOrdini : public ProvaOrdiniImpegni
{
protected:
    void SetUp() override
    {
        ProvaOrdiniImpegni::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        libro();
        // Both tables keep the code in a column named "Codice Cliente", suppliers included, so one
        // insert serves for the two. The codes are six digits, which is why typing 9 or 7 must
        // come back as 000009 or 000007.
        for (const auto &[tabella, codice, nome] : {std::tuple{"Anagrafica Clienti", "000009", "Rossi Mario"},
                                                    std::tuple{"Anagrafica Fornitori", "000007", "Bianchi Spa"}})
            ASSERT_TRUE(inserisciRiga(db,
                                      QString::fromUtf8(tabella),
                                      {{QStringLiteral("Codice Cliente"), QString::fromUtf8(codice)},
                                       {QStringLiteral("Ragione Sociale"), QString::fromUtf8(nome)}}));
    }

    // Replaces the content of a field and leaves it with Tab, which is when codes are completed
    // and names looked up. The explicit Delete matters when testo is empty: no key is then typed,
    // and the old content would otherwise remain.
    static void scrivi(QWidget *w, const char *nome, const QString &testo)
    {
        auto *e = campo(w, nome);
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

// The order book by item from its window: the kind relabels the counterpart range and names it;
// Enter prints the chosen items with the running availability and the warnings, to the preview
// and to a PDF.
TEST_P(FinestreOrdini, LibroPerArticoloInAnteprimaEPdf)
{
    // Declared before the window, so it is still installed while the window is being destroyed.
    DestinazioneProva destinazioni;
    destinazioni.file = cartella() + QStringLiteral("/articolo.pdf");
    // The print dialogs are not program windows the fixture closes: each test deletes its own.
    std::unique_ptr<frmStampaOrdiniImpegniArticolo> finestra(apriFinestra<frmStampaOrdiniImpegniArticolo>());
    auto *w = finestra.get();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa ordini per articolo"));
    campo<QRadioButton>(w, "optImpegni")->click();
    // The ampersand marks the Alt letter in the label, so the check covers the letter as well as
    // the wording.
    EXPECT_EQ(campo<QLabel>(w, "lblDaCliFor")->text(), QStringLiteral("&da cliente"));
    scrivi(w, "txtDaCodice", QStringLiteral("9"));
    EXPECT_EQ(campo(w, "txtDaCodice")->text(), QStringLiteral("000009"));
    EXPECT_EQ(campo(w, "txtdaRagSoc")->text(), QStringLiteral("Rossi Mario"));
    // With both kinds chosen the code could belong to a customer or to a supplier, so the name
    // found earlier must go and the label turns neutral.
    campo<QRadioButton>(w, "optEntrambi")->click();
    EXPECT_EQ(campo<QLabel>(w, "lblACliFor")->text(), QStringLiteral("&a cli/for"));
    EXPECT_TRUE(campo(w, "txtdaRagSoc")->text().isEmpty());
    // Empties the code left from the customer check, so that the print is not narrowed to
    // counterpart 000009.
    scrivi(w, "txtDaCodice", QString());
    scrivi(w, "txtDaCodiceArticolo", QStringLiteral("art-a"));
    EXPECT_EQ(campo(w, "txtDaCodiceArticolo")->text(), QStringLiteral("ART-A"));
    EXPECT_EQ(campo(w, "txtDaDescrizioneArticolo")->text(), QStringLiteral("Descr. ART-A"));
    // The same item at both ends of the range limits the print to ART-A, which the search for
    // ART-B relies on below.
    scrivi(w, "txtACodiceArticolo", QStringLiteral("ART-A"));
    scrivi(w, "txtCodiceFornitore", QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtRagioneSocialeFornitore")->text(), QStringLiteral("Bianchi Spa"));
    QTest::keyClick(campo(w, "txtCodiceFornitore"), Qt::Key_Return);
    // Stops here if the print never asked for a destination, since there would be no PDF to read.
    // The warnings shown by the window are printed as a hint.
    ASSERT_EQ(destinazioni.scelte, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString testo = destinazioni.testo();
    for (const QString &atteso : {QStringLiteral("STAMPA ORDINI/IMPEGNI PER ARTICOLO"),
                                  QStringLiteral("Documenti inevasi o parz. evasi"),
                                  QStringLiteral("Bianchi Spa"),
                                  QStringLiteral("-32,000"),
                                  QStringLiteral("23,000"),
                                  QStringLiteral("SOTTO LA SCORTA MINIMA"),
                                  QStringLiteral("SOPRA LA SCORTA MASSIMA"),
                                  QStringLiteral("Elaborato presso:")})
        EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
    // An empty text would pass this check by itself. It means something because the searches above
    // have already found the expected contents.
    EXPECT_FALSE(testo.contains(QStringLiteral("ART-B")));

    // The second print takes the other route on both sides: the menu action in place of Enter, and
    // the preview in place of the file.
    destinazioni.destinazione = 1;
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_EQ(destinazioni.scelte, 2) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // Exactly one preview after two prints: the one sent to the PDF must not have opened any.
    EXPECT_EQ(destinazioni.anteprime, 1);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// The window of the three lists prints the one its command asked for, with its title and
// totals; any other request prints nothing.
TEST_P(FinestreOrdini, TreElenchiDallaStessaFinestra)
{
    DestinazioneProva destinazioni;
    destinazioni.file = cartella() + QStringLiteral("/clifor.pdf");
    const struct
    {
        const char *richiesta;
        const char *titolo;
        const char *valore; // a value of supplier order 1
    } casi[] = {{"OrdiniCliFor", "STAMPA ORDINI A FORNITORI", "487,66"},
                {"OrdiniData", "STAMPA ORDINI A FORNITORI PER DATA", "Consegna:"},
                {"PortafoglioOrdini", "STAMPA PORTAFOGLIO ORDINI A FORNITORI", "60,000"}};
    // One window, as the commands show their single instance with the print they ask for.
    std::unique_ptr<frmStampaOrdiniImpegniCliFor> finestra(apriFinestra<frmStampaOrdiniImpegniCliFor>());
    auto *w = finestra.get();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stampa ordini per cliente/fornitore"));
    // Asks for documents in any state, which each of the three prints must then declare with
    // "Tutti i documenti".
    campo<QRadioButton>(w, "optTuttiStati")->click();
    scrivi(w, "txtDaCodice", QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtdaRagSoc")->text(), QStringLiteral("Bianchi Spa"));
    scrivi(w, "txtACodice", QStringLiteral("7"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.richiesta);
        // The window looks at this property when it prints, so changing it between two prints is
        // enough to get another list from the same window and the same range.
        w->setProperty("StampaRichiesta", QString::fromUtf8(c.richiesta));
        const int prima = destinazioni.scelte;
        QTest::keyClick(campo(w, "txtACodice"), Qt::Key_Return);
        // The three prints write to the same file. Without this stop, a print that did not start
        // would leave the text of the previous case to be read.
        ASSERT_EQ(destinazioni.scelte, prima + 1);
        const QString testo = destinazioni.testo();
        EXPECT_TRUE(testo.contains(QString::fromUtf8(c.titolo))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QString::fromUtf8(c.valore))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Tutti i documenti")));
    }
    // A request the window does not know must end before the choice of destination, so the count
    // stays where it was.
    w->setProperty("StampaRichiesta", QStringLiteral("Altro"));
    const int prima = destinazioni.scelte;
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_EQ(destinazioni.scelte, prima);
}

// The situation of an item: every order and commitment row by fulfilment date (the undated one
// first), the availability from the stock over all deposits; the state filter hides fulfilled
// rows without changing it. A customer's rows list the items and no availability.
TEST_P(FinestreOrdini, SituazioneDiArticoloEDiCliente)
{
    // No owner is kept here, unlike for the print dialogs: this is a program window, and the
    // fixture closes it.
    auto *w = apriFinestra<frmSituazioneOrdImp>();
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
    // This state filter lets fulfilled rows through too, giving six rows. The other one used below
    // leaves five.
    campo<QRadioButton>(w, "optStato_2")->click();
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    // Reads a whole column as displayed. A cell without an item counts as empty text, so the lists
    // keep one entry per row.
    const auto colonna = [griglia](int c) {
        QStringList r;
        for (int i = 0; i < griglia->rowCount(); ++i)
            r << (griglia->item(i, c) ? griglia->item(i, c)->text() : QString());
        return r;
    };
    auto *codice = campo(w, "txtCodice");
    codice->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(codice, QStringLiteral("ART-A"));
    QTest::keyClick(codice, Qt::Key_Return);
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("Descr. ART-A"));
    EXPECT_EQ(campo(w, "txtEsistenza")->text(), QStringLiteral("14,000"));
    EXPECT_EQ(colonna(0), (QStringList{"I", "O", "I", "I", "O", "O"}));
    EXPECT_EQ(colonna(8), (QStringList{"1", "2/X", "1", "1", "1", "2/X"}));
    // The running availability starts from the stock of 14: the undated commitment takes 30 and
    // gives -16, the second row changes nothing, then -12 gives -28, -1 gives -29, +50 gives 21
    // and +5 gives 26.
    EXPECT_EQ(colonna(7), (QStringList{"-16,000", "-16,000", "-28,000", "-29,000", "21,000", "26,000"}));
    EXPECT_EQ(colonna(14).first(), QString());
    EXPECT_EQ(colonna(16).first(), QStringLiteral("L1-ART-A"));

    campo<QRadioButton>(w, "optStato_0")->click();
    // Choosing another state does not refill the grid by itself in this test: the command is
    // triggered to apply it. The row that repeated -16,000 disappears and the other figures stay
    // the same.
    w->strumento(QStringLiteral("mnuElabora"))->trigger();
    EXPECT_EQ(colonna(7), (QStringList{"-16,000", "-28,000", "-29,000", "21,000", "26,000"}));

    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    // Switching from item to customer empties the grid and the code, since neither applies to the
    // new kind.
    tipo->setCurrentIndex(1);
    EXPECT_EQ(griglia->rowCount(), 0);
    EXPECT_TRUE(codice->text().isEmpty());
    codice->setFocus(Qt::OtherFocusReason);
    // For a customer the field takes digits and drops the letter, so "x9" leaves 9, which Return
    // then completes to 000009.
    QTest::keyClicks(codice, QStringLiteral("x9"));
    EXPECT_EQ(codice->text(), QStringLiteral("9"));
    QTest::keyClick(codice, Qt::Key_Return);
    EXPECT_EQ(codice->text(), QStringLiteral("000009"));
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("Rossi Mario"));
    EXPECT_EQ(colonna(1), (QStringList{"ART-A", "ART-A", "ART-A"}));
    // A customer's rows cover items with separate stocks, so the column holds a slash followed by
    // eleven spaces in place of a running figure.
    EXPECT_EQ(colonna(7).first(), QStringLiteral("/") + QString(11, QLatin1Char(' ')));
    EXPECT_TRUE(campo(w, "txtEsistenza")->text().isEmpty());
}

// The order prints and the commitments import give every field and option an Alt letter of its
// own that reaches it, whichever counterpart the kind of document names.
TEST_P(FinestreOrdini, OgniCampoHaLaSuaLettera)
{
    // These windows are held by the test because the fixture does not close them. The common
    // QWidget type lets one loop check the three.
    std::unique_ptr<QWidget> clifor(apriFinestra<frmStampaOrdiniImpegniCliFor>());
    std::unique_ptr<QWidget> articolo(apriFinestra<frmStampaOrdiniImpegniArticolo>());
    std::unique_ptr<QWidget> importa(apriFinestra<frmImportImpegni>());
    for (QWidget *w : {clifor.get(), articolo.get(), importa.get()}) {
        SCOPED_TRACE(w->metaObject()->className());
        mostra(w);
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        // Choosing the kind rewrites some labels, and with them their Alt letters, so the check is
        // repeated after each click. A window without one of these buttons skips that step.
        for (const char *tipo : {"optImpegni", "optOrdini"})
            if (auto *b = w->findChild<QRadioButton *>(QString::fromLatin1(tipo))) {
                b->click();
                EXPECT_EQ(difettiLettereEtichette(w), QStringList{}) << tipo;
            }
        w->close();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreOrdini);

} // namespace
