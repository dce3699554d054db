/*
 * Runs the export of a saved credit note largely by key presses, then checks the written file, the
 * rows held by the open document window, the saved document and the stored settings. The export
 * window and its save dialog hold up the key press that opens them, so what to do in each is
 * registered with quandoAppare beforehand. The export changes the rows of the open document in
 * memory, and they reach the database only with Salva_Record. The second opening relies on the
 * first, for the settings it finds and for the file already on disk.
 */
#include "../documents/ProvaDocumenti.h"

#include "core/Impostazioni.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "exchange/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

// The EURITMO window from a credit note's document window, with the keys: the settings of a
// fresh company, the references added to the document's rows and saved with it, the file, the
// settings kept; a file that cannot be written gives the window's message and keeps it open.

namespace {

class frmExportEuritmoTest : public ProvaDocumenti
{
protected:
    // Window registration comes before the base SetUp. A skip or fatal failure in the base SetUp
    // returns only from that function, so it is tested here before going on to riapriSessione.
    void SetUp() override
    {
        RegistraFinestreDocuments();
        RegistraFinestreExchange();
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    // The windows are closed first, while what the base class set up for them is still there.
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    // The save dialog answers with `percorso`.
    static void rispondiFile(const QString &percorso)
    {
        // Registered before the key that opens the dialog, because that key press does not return
        // until the dialog is closed. The path is captured by value, since the handler runs after
        // this function has ended.
        quandoAppare(QStringLiteral("dlgSfoglia"), [percorso](QWidget *d) {
            auto *dialogo = qobject_cast<QFileDialog *>(d);
            // The name typed, as the user would: selectFile does not take a file not yet there.
            auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            nome->setText(percorso);
            // QFileDialog makes done protected, while in QDialog it is public. The cast makes the
            // call possible, and being virtual it still runs the file dialog's own acceptance.
            static_cast<QDialog *>(dialogo)->done(QDialog::Accepted);
        });
    }

    // The focused widget is looked up again at each call, so after a Tab the next keys go to the
    // field just reached.
    static void tasti(const QString &testo) { QTest::keyClicks(QApplication::focusWidget(), testo); }
    static void tasto(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
};

TEST_P(frmExportEuritmoTest, RiferimentiNelDocumentoFileEImpostazioni)
{
    auto d = documento(QStringLiteral("NOTA CREDITO"));
    ASSERT_EQ(d->applicaCausale(QStringLiteral("002")).stato, EsitoCausale::Accettata);
    ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
    d->testata().data = QDate(2020, 3, 10);
    RigaDocumento r = riga(QStringLiteral("ART1"), 2, 10);
    // The text is 40 characters long on purpose: with the return reason added it has to be cut, as
    // the row check further down shows.
    r.descrizione = QStringLiteral("Vite autofilettante zincata testa piana!");
    ASSERT_TRUE(d->inserisciRiga(r));
    ASSERT_TRUE(d->calcolaTotali());
    // The due dates text is built from the totals, so it has to follow calcolaTotali.
    d->testata().scadenze = GeneraTestoScadenze(db, d->testata(), d->totali(), d->titolo());
    ASSERT_EQ(d->carica(0, d->testata().serie), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(u'/').toStdString();
    // Number and series are copied after salva and before the document is released, as the window
    // needs them to open the same document.
    const qint64 numero = d->testata().numero;
    const QString serie = d->testata().serie;
    d.reset();

    auto *doc = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("NOTA CREDITO")}});
    doc->ApriDocumento(numero, serie);
    ASSERT_TRUE(doc->inStatoDati());
    QAction *edi = doc->strumento(QStringLiteral("mnuGeneraEDI"));
    // The shortcut must not be empty, because both openings below are made through it.
    ASSERT_TRUE(edi && edi->isEnabled() && !edi->shortcut().isEmpty());

    const QString file = cartella() + QStringLiteral("/nota.edi");
    // Set by the handler and tested after the key press. Without it, a window that failed to
    // appear would skip the handler's checks in silence.
    bool vista = false;
    quandoAppare(QStringLiteral("frmDocumentiVenditaExportEuritmo"), [&](QWidget *w) {
        vista = true;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Genera documento elettronico in formato Euritmo"));
        EXPECT_EQ(campo(w, "txtIdEdiMitt2")->text(), QStringLiteral("ZZ"));
        EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("chkDestinatarioUgualeMittente"))->isChecked());
        EXPECT_FALSE(w->findChild<QCheckBox *>(QStringLiteral("chkCodArtUguali"))->isChecked());
        campo(w, "txtIdEdiMitt1")->setFocus(Qt::OtherFocusReason);
        tasti(QStringLiteral("SENDER1"));
        tasto(Qt::Key_Tab);
        // Two Tabs lead from the first sender field to the third, as the stored S3 confirms at the
        // end.
        tasto(Qt::Key_Tab);
        tasti(QStringLiteral("S3"));
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Tab);
        // The key sequence depends on the tab order. Checking the focus here keeps Space from
        // toggling some other control.
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("chkAggiungiRiferimenti"));
        tasto(Qt::Key_Space);
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Down);
        // Two steps down in the first list and one in the second; the texts chosen are compared
        // below, after the date is typed.
        tasto(Qt::Key_Down);
        tasto(Qt::Key_Tab);
        tasto(Qt::Key_Down);
        tasto(Qt::Key_Tab);
        tasti(QStringLiteral("12 A"));
        tasto(Qt::Key_Tab);
        // The space typed in the number has become an underscore once the field is left, and the
        // file and the row carry that form.
        EXPECT_EQ(campo(w, "txtNumeroDocRif")->text(), QStringLiteral("12_A"));
        // Typed as day, month, year: 05032020 becomes 20200305 in the file and 05/03/20 in the
        // document row.
        tasti(QStringLiteral("05032020"));
        EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbCausaleReso"))->currentText(),
                  QStringLiteral("Differenza di quantità (DQ)"));
        EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbTipoDocRif"))->currentText(),
                  QStringLiteral("Fattura fornitore (RIF.NS.FT.)"));
        // The answer for the save dialog must be ready before Return, which opens it.
        rispondiFile(file);
        tasto(Qt::Key_Return);
    });
    QTest::keySequence(doc, edi->shortcut());
    ASSERT_TRUE(vista);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Splitting on the line feed leaves the carriage return at the end of each record, so the
    // comparisons below include it.
    const QList<QByteArray> righe = f.readAll().split('\n');
    ASSERT_GT(righe.size(), 5);
    EXPECT_TRUE(righe.at(0).startsWith("BGMSENDER1")) << righe.at(0).toStdString();
    EXPECT_EQ(righe.at(0).mid(109, 6), QByteArray("NOTACC"));
    EXPECT_TRUE(righe.at(0).endsWith("\r"));
    // Stays empty if the file has no RFN record, and the comparison then fails.
    QByteArray rfn;
    for (const QByteArray &x : righe)
        if (x.startsWith("RFN"))
            rfn = x;
    // The number starts at offset 6 and blanks follow it: 10 characters plus 31 spaces put the
    // date at offset 41.
    EXPECT_EQ(rfn, QByteArray("RFNIV 12_A") + QByteArray(31, ' ') + QByteArray("20200305\r"));

    // The rows are the document's: shown by its window, saved with it.
    const auto &scritte = doc->documento().righe();
    // The document had one row; the reference row now stands before it.
    ASSERT_EQ(scritte.size(), 2);
    EXPECT_EQ(scritte.at(0).descrizione, QStringLiteral("RIF.NS.FT. 12_A DEL 05/03/20"));
    // The result is 30 characters: the first 26 of the description and the 4 of "(DQ)".
    EXPECT_EQ(scritte.at(1).descrizione, QStringLiteral("Vite autofilettante zincat(DQ)"));
    EXPECT_EQ(doc->griglia()->model()->rowCount(), 2);
    EXPECT_TRUE(doc->Modificato());
    ASSERT_TRUE(doc->Salva_Record()) << avvisi.testi().join(u'|').toStdString();
    // A second document object reads the rows back from the database, apart from the window's
    // copy. The description is trimmed so that padding does not matter.
    auto letto = documento(QStringLiteral("NOTA CREDITO"));
    ASSERT_EQ(letto->carica(numero, serie), DocumentoVendita::EsitoCaricamento::Caricato);
    ASSERT_EQ(letto->righe().size(), 2);
    EXPECT_EQ(letto->righe().at(0).articolo, QStringLiteral("-D"));
    EXPECT_EQ(letto->righe().at(0).descrizione.trimmed(), QStringLiteral("RIF.NS.FT. 12_A DEL 05/03/20"));

    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export documento vendita EDI - ID Edi Mittente 1")),
              QStringLiteral("SENDER1"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export documento vendita EDI - ID Edi Mittente 3")),
              QStringLiteral("S3"));
    // The box left unticked is stored as "0".
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export documento vendita EDI - Cod Art Uguali")),
              QStringLiteral("0"));

    // Again: the identifiers come back; a file under a file cannot be written.
    vista = false;
    quandoAppare(QStringLiteral("frmDocumentiVenditaExportEuritmo"), [&](QWidget *w) {
        vista = true;
        EXPECT_EQ(campo(w, "txtIdEdiMitt1")->text(), QStringLiteral("SENDER1"));
        EXPECT_EQ(campo(w, "txtIdEdiMitt3")->text(), QStringLiteral("S3"));
        // nota.edi is a regular file, so no path beneath it can be created and the write must
        // fail.
        rispondiFile(file + QStringLiteral("/altro.edi"));
        campo(w, "txtIdEdiMitt1")->setFocus(Qt::OtherFocusReason);
        tasto(Qt::Key_Return);
        EXPECT_TRUE(avvisi.contiene(
            QStringLiteral("Errore non gestito in fase di generazione del documento elettronico nel formato Euritmo")))
            << avvisi.testi().join(u'|').toStdString();
        EXPECT_TRUE(w->isVisible());
        // The failed export leaves the window open, so Escape is needed to close it and let the
        // shortcut call below return.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Back in the document window, as the user's click would bring it.
    doc->activateWindow();
    doc->griglia()->setFocus(Qt::OtherFocusReason);
    // Lets the activation and focus changes be delivered before the shortcut is sent.
    QCoreApplication::processEvents();
    QTest::keySequence(doc, edi->shortcut());
    EXPECT_TRUE(vista);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmExportEuritmoTest);

} // namespace
