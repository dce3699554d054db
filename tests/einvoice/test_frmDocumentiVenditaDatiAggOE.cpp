#include "einvoice/ProvaFatturaPA.h"
#include "support/LettereEtichette.h"

#include "core/Impostazioni.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "einvoice/OrdineElettronico.h"
#include "einvoice/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// A saved document with an attachment, opened in the real document window, and the
// electronic-order data window opened from its "OE" button by the keyboard.
class FinestraDatiAggOE : public ProvaFatturaPA
{
protected:
    void SetUp() override
    {
        RegistraFinestreDocuments();
        RegistraFinestreEinvoice();
        ProvaFatturaPA::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    void TearDown() override
    {
        ImpostaScrittoreOrdinePreconcordato({});
        ChiudiFinestreProgramma();
        ProvaFatturaPA::TearDown();
    }

    QWidget *apriDati(frmDocumentiVendita *&documento)
    {
        auto d = salvato(QStringLiteral("FATTURA"), {riga(QStringLiteral("ART1"), 2, 50)});
        d->documento().allegati << cartella() + QStringLiteral("/capitolato.pdf");
        EXPECT_TRUE(d->salvaAllegati());
        const qint64 numero = d->testata().numero;
        const QString serie = d->testata().serie;
        d.reset();
        documento = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        documento->ApriDocumento(numero, serie);
        EXPECT_TRUE(documento->inStatoDati());
        auto *oe = documento->findChild<QPushButton *>(QStringLiteral("Command1"));
        if (!oe) {
            ADD_FAILURE() << "no OE button";
            return nullptr;
        }
        EXPECT_EQ(oe->text(), QStringLiteral("OE"));
        // From the keyboard: Tab from the last box of its line, then Enter.
        auto *scorporo = documento->findChild<QWidget *>(QStringLiteral("chkScorporoIva"));
        scorporo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(scorporo, Qt::Key_Tab);
        if (QApplication::focusWidget() != oe) {
            ADD_FAILURE() << "Tab did not reach the OE button";
            return nullptr;
        }
        QTest::keyClick(oe, Qt::Key_Return);
        QCoreApplication::processEvents();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmDocumentiVenditaDatiAggOE") && w->isVisible()) {
                // Typing starts in the first field.
                EXPECT_EQ(QApplication::focusWidget(),
                          w->findChild<QWidget *>(QStringLiteral("txtAccountingCustomerParty")));
                return w;
            }
        ADD_FAILURE() << "order data window not open " << avvisi.testi().join(u'|').toStdString();
        return nullptr;
    }

    // Enter in a field of the window; the save dialog, when it comes, gets `nome` in `cartella`
    // and tells the folder and name it proposed.
    void genera(QWidget *w, const QString &cartellaScelta, QString &proposta)
    {
        quandoAppare(QStringLiteral("dlgSalvaFileXml"), [&](QWidget *d) {
            auto *dialogo = qobject_cast<QFileDialog *>(d);
            proposta = dialogo->directory().absolutePath() + QLatin1Char('|')
                       + dialogo->selectedFiles().value(0).section(QLatin1Char('/'), -1);
            dialogo->setDirectory(cartellaScelta);
            static_cast<QDialog *>(dialogo)->accept();
        });
        // The window comes back to the front after an earlier dialog, as a user's click would bring it.
        w->window()->activateWindow();
        QCoreApplication::processEvents();
        auto *campo = w->findChild<QLineEdit *>(QStringLiteral("txtContract"));
        campo->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(campo->hasFocus());
        QTest::keyClick(campo, Qt::Key_Return);
    }
};

// Without the EDI exports the order command says so: nothing is asked nor written, and closing
// hands the attachments back with the document window enabled again.
TEST_P(FinestraDatiAggOE, SenzaScrittoreNonDisponibile)
{
    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_FALSE(doc->isEnabled());
    EXPECT_EQ(w->findChild<QComboBox *>(QStringLiteral("cmbOrderReference"))->currentText(),
              QStringLiteral("Nessuno (iniziale)"));
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txtProgressivoFile"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w->findChild<QListWidget *>(QStringLiteral("lstAllegati"))->count(), 1);
    QString proposta;
    genera(w, cartella(), proposta);
    EXPECT_TRUE(proposta.isEmpty());
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(avvisi.voci.at(0).testo.contains(QStringLiteral("non è disponibile")));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Dati aggiuntivi generazione ordine elettronico"));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("<assente>")),
              QStringLiteral("<assente>"));

    delete w->findChild<QListWidget *>(QStringLiteral("lstAllegati"))->takeItem(0);
    w->close();
    EXPECT_TRUE(doc->isEnabled());
    EXPECT_TRUE(doc->documento().documento().allegati.isEmpty());
}

// With an order writer: the document without a progressive takes the setting's + 1, the dialog
// starts in the folder of the last file, and after the file both hold the new progressive and
// the folder is remembered; a document with its own keeps it; a refused file changes nothing.
TEST_P(FinestraDatiAggOE, ProgressivoECartellaDelloScrittore)
{
    struct Chiamata
    {
        DatiOrdinePreconcordato dati;
        QString nomeFile;
    };
    QList<Chiamata> chiamate;
    bool accetta = true;
    ImpostaScrittoreOrdinePreconcordato(
        [&](DatabaseAzienda &, DocumentoVendita &, const DatiOrdinePreconcordato &d, const QString &f, int &errori) {
            chiamate << Chiamata{d, f};
            if (!accetta) {
                ++errori;
                return false;
            }
            QFile file(f);
            return file.open(QIODevice::WriteOnly) && file.write("<Order/>") > 0;
        });
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("4")));
    const QString prima = cartella() + QStringLiteral("/ordini");
    const QString dopo = cartella() + QStringLiteral("/inviati");
    ASSERT_TRUE(QDir().mkpath(prima) && QDir().mkpath(dopo));
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviOrdineElettronico::InitDir, prima));

    frmDocumentiVendita *doc = nullptr;
    QPointer<QWidget> w = apriDati(doc);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txtProgressivoInvioGlobale"))->text(), QStringLiteral("4"));
    w->findChild<QComboBox *>(QStringLiteral("cmbOrderReference"))->setCurrentIndex(2);
    w->findChild<QLineEdit *>(QStringLiteral("txtSalesOrderID"))->setText(QStringLiteral("OFF-7"));
    w->findChild<QLineEdit *>(QStringLiteral("txtAccountingCustomerParty"))->setText(QStringLiteral("000012"));
    QString proposta;
    genera(w, dopo, proposta);
    const QString nome = QStringLiteral("IT01234567890_00005.xml");
    EXPECT_EQ(proposta, QDir(prima).absolutePath() + QLatin1Char('|') + nome);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate.at(0).dati.indOrderReference, 2);
    EXPECT_EQ(chiamate.at(0).dati.salesOrderID, QStringLiteral("OFF-7"));
    EXPECT_EQ(chiamate.at(0).dati.codiceAccountingCustomerParty, QStringLiteral("000012"));
    EXPECT_TRUE(QFile::exists(dopo + QLatin1Char('/') + nome));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo), QStringLiteral("5"));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::InitDir), QDir(dopo).absolutePath());
    EXPECT_EQ(doc->documento().testata().paProgInvio, 5);
    EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("txtProgressivoFile"))->text(), QStringLiteral("5"));

    // Its own progressive again, whatever the setting says; a folder gone proposes the bare name.
    ASSERT_TRUE(ScriviRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("40")));
    ASSERT_TRUE(QDir(dopo).removeRecursively());
    accetta = false;
    genera(w, prima, proposta);
    EXPECT_TRUE(proposta.endsWith(QLatin1Char('|') + nome)) << proposta.toStdString();
    EXPECT_FALSE(proposta.startsWith(QDir(dopo).absolutePath())) << proposta.toStdString();
    ASSERT_EQ(chiamate.size(), 2) << proposta.toStdString() << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(chiamate.at(1).nomeFile.endsWith(QLatin1Char('/') + nome));
    ASSERT_GE(avvisi.voci.size(), 2) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Sono stati riscontrati degli errori bloccanti in fase di generazione dell'ordine "
                             "elettronico."));
    EXPECT_TRUE(avvisi.voci.at(1).testo.startsWith(QLatin1String("Attenzione durante la generazione degli ordini")));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo), QStringLiteral("40"));
    EXPECT_EQ(LeggiRiferimento(db, ChiaviOrdineElettronico::InitDir), QDir(dopo).absolutePath());
    EXPECT_EQ(doc->documento().testata().paProgInvio, 5);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDatiAggOE);

} // namespace
