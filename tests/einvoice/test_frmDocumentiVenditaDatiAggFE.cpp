#include "einvoice/ProvaFatturaPA.h"
#include "support/LettereEtichette.h"

#include "core/Impostazioni.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "einvoice/ArchivioSDI.h"
#include "einvoice/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// An invoice saved and opened in the real document window, then its extra e-invoice data window
// opened from the window's tool.
class FinestraDatiAggFE : public ProvaFatturaPA
{
protected:
    void SetUp() override
    {
        RegistraFinestreDocuments();
        RegistraFinestreEinvoice();
        RegistraScrittoreFatturaPA();
        ProvaFatturaPA::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaFatturaPA::TearDown();
    }

    // The saved invoice in its window, and the extra data window opened over it.
    QWidget *apriDati(frmDocumentiVendita *&documento)
    {
        auto d = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 2, 50)});
        const qint64 numero = d->testata().numero;
        const QString serie = d->testata().serie;
        d.reset();
        documento = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        documento->ApriDocumento(numero, serie);
        EXPECT_TRUE(documento->inStatoDati());
        QAction *fe = documento->strumento(QStringLiteral("mnuGeneraFE"));
        EXPECT_TRUE(fe->isEnabled());
        fe->trigger();
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmDocumentiVenditaDatiAggFE") && w->isVisible())
                return w;
        ADD_FAILURE() << "extra data window not open " << avvisi.testi().join(u'|').toStdString();
        return nullptr;
    }
    QStringList fileInviare() const
    {
        return QDir(CartellaUscitaSDI(const_cast<DatabaseAzienda &>(db)))
            .entryList({QStringLiteral("*.xml")}, QDir::Files);
    }
};

// The window shows the customer's e-invoice data and the document's own; an unknown contract is
// refused; Enter writes the file into the folder of files to send and the document and the
// setting take the progressive after the stored one; closing hands the causal back.
TEST_P(FinestraDatiAggFE, GeneraFileXmlConInvio)
{
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviFatturaPA::Progressivo, QStringLiteral("4")));
    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_FALSE(doc->isEnabled());
    EXPECT_EQ(campo<QComboBox>(w, "cmbTipoSoggettoFE")->currentIndex(), 2);
    EXPECT_EQ(campo(w, "txtCodiceUnivocoPA")->text(), QStringLiteral("ABC1234"));
    EXPECT_EQ(campo(w, "txtProgressivoFile")->text(), QStringLiteral("0"));
    EXPECT_EQ(campo(w, "txtProgressivoInvioGlobale")->text(), QStringLiteral("4"));
    EXPECT_EQ(campo(w, "txtPasswordWeb")->echoMode(), QLineEdit::Password);

    digitaCodice(campo(w, "txtCodContratto0"), QStringLiteral("x9"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice contratto non in archivio."));
    EXPECT_TRUE(campo(w, "txtCodContratto0")->hasFocus());
    campo(w, "txtCodContratto0")->clear();
    avvisi.azzera();

    auto *causale = campo<QPlainTextEdit>(w, "txtCausaleDescrittiva");
    causale->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(causale, QStringLiteral("Lavori"));
    QTest::keyClick(causale, Qt::Key_Return); // a new line, not the file
    QTest::keyClicks(causale, QStringLiteral("di marzo"));
    EXPECT_TRUE(fileInviare().isEmpty());
    auto *sal = campo(w, "txtSAL0");
    sal->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(sal, QStringLiteral("1a2"));
    EXPECT_EQ(sal->text(), QStringLiteral("12"));
    // The save dialog opens in the folder of files to send on the proposed name; kept as it is.
    QString proposto;
    quandoAppare(QStringLiteral("dlgSalvaFileXml"), [&proposto](QWidget *d) {
        auto *dialogo = qobject_cast<QFileDialog *>(d);
        proposto = dialogo->directory().absolutePath();
        static_cast<QDialog *>(dialogo)->accept();
    });
    QTest::keyClick(sal, Qt::Key_Return);
    EXPECT_EQ(proposto, QDir(CartellaUscitaSDI(db)).absolutePath());
    QFile log(FileLogFatturePA());
    const QString righeLog = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString() << righeLog.toStdString();
    ASSERT_EQ(fileInviare().size(), 1);
    EXPECT_TRUE(fileInviare().first().endsWith(QStringLiteral("_00005.xml"))) << fileInviare().first().toStdString();
    EXPECT_EQ(campo(w, "txtProgressivoFile")->text(), QStringLiteral("5"));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviFatturaPA::Progressivo), QStringLiteral("5"));
    EXPECT_EQ(doc->documento().testata().paProgInvio, 5);

    w->close();
    EXPECT_TRUE(doc->isEnabled());
    EXPECT_EQ(doc->documento().testata().paCausale, QStringLiteral("Lavori\ndi marzo"));
    EXPECT_EQ(doc->documento().testata().paSal[0], QStringLiteral("12"));
}

// A zipped PDF copy among the attachments asks first: No stops before the save dialog.
TEST_P(FinestraDatiAggFE, CopiaPdfCompressaAllegataChiede)
{
    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    const QString zip = GetNomeAllegatoZip(doc->documento());
    doc->documento().documento().allegati << zip.toUpper();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Attenzione, prima di inviare la fattura elettronica occorre assicurarsi di aver "
                             "aggiornato la copia PDF compressa allegata denominata '")
                  + QFileInfo(zip).fileName() + QStringLiteral("', si desidera proseguire?"));
    EXPECT_TRUE(fileInviare().isEmpty());
    EXPECT_EQ(doc->documento().testata().paProgInvio, 0);
}

// A click on a reference's caption lists the contracts as F4 does; the one chosen is shown.
TEST_P(FinestraDatiAggFE, RiferimentoDallEtichetta)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"PA Contratti\" (\"Codice\", \"descrizione\", \"indTipo\") "
                                         "VALUES ('C0001', 'Fornitura uffici', 1)")));
    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    bool vista = false;
    quandoAppare(QStringLiteral("frmLookup"), [&vista](QWidget *l) {
        vista = true;
        QTest::keyClick(l->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Return);
    });
    QTest::mouseClick(w->findChild<QLabel *>(QStringLiteral("lblCodContratto1")), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(vista);
    EXPECT_EQ(campo(w, "txtCodContratto1")->text(), QStringLiteral("C0001"));
    EXPECT_EQ(campo(w, "txtDesContratto1")->text(), QStringLiteral("Fornitura uffici"));
}

// A customer without a subject type stops at once: no file, the progressive untouched.
TEST_P(FinestraDatiAggFE, SenzaTipoSoggetto)
{
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 0"));
    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    w->findChild<QAction *>(QStringLiteral("mnuElabora"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Non è stato specificato in anagrafica il tipo di soggetto, impossibile proseguire."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Dati aggiuntivi fattura elettronica"));
    EXPECT_TRUE(fileInviare().isEmpty());
    EXPECT_EQ(doc->documento().testata().paProgInvio, 0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDatiAggFE);
