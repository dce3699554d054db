/*
 * Types an invoice into the real sales document window, prints it to the e-invoice destination and
 * checks the file, the stored progressive and the messages shown. StampaXmlProva answers the
 * destination choice, while the quandoAppare handlers answer the due-dates and save windows. Those
 * handlers have to be set before Stampa() is called, because the windows open during that call and
 * the checks follow straight after it.
 */
#include "einvoice/ProvaFatturaPA.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmLogFattureXml.h"
#include "documents/frmScadenzeDocumento.h"
#include "printing/InterfacciaStampa.h"
#include "rules/RegoleFatturaElettronica.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The print's "Fatt. XML" destination through the real document window.

namespace {

// The destination window answered with the e-invoice destination.
class StampaXmlProva final : public FinestreStampa
{
public:
    // Installs itself for the whole program and withdraws on destruction. The tests declare it
    // before the window pointer, and it must stay alive for as long as Stampa() can run.
    StampaXmlProva() { installaFinestreStampa(this); }
    ~StampaXmlProva() override { installaFinestreStampa(nullptr); }
    bool xmlOfferto = false;
    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        // Remembers whether the print offered the XML choice at all, because the destination is
        // then forced whatever was on offer.
        xmlOfferto = s.xmlVisibile;
        s.destinazione = 9;
        s.apriDocumento = false;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &, QObject *) override {}
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
};

class StampaFatturaXmlTest : public ProvaFatturaPA
{
protected:
    void SetUp() override
    {
        // A skip or fatal failure raised in the base class returns only from that function, so it
        // is tested here before anything relies on a prepared database.
        ProvaFatturaPA::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistraScrittoreFatturaPA();
        riapriSessione();
    }
    void TearDown() override
    {
        // The windows are closed while the base fixture is still set up, and the XML file
        // generator is reset so that it does not reach later tests.
        ChiudiFinestreProgramma();
        ImpostaGeneratoreFileXml({});
        ProvaFatturaPA::TearDown();
    }

    static void tasto(QWidget *w, Qt::Key k)
    {
        // Each key goes to the widget that has the focus at that moment, since a Tab moves it; w
        // is used only when nothing has it. Processing events lets the move settle before the next
        // key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k);
        QCoreApplication::processEvents();
    }

    // A new invoice typed as a user does: series, number, causal, date, customer, one row.
    frmDocumentiVendita *fatturaDigitata()
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        // Three Tabs leave series, number and causal with their proposed values; after them the
        // window must have entered its data state, which the rows need.
        for (int i = 0; i < 3; ++i)
            tasto(w, Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        // The numeric and date controls wrap an inner edit box, so focus and keystrokes go to
        // casella() and not to the control itself.
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), QStringLiteral("3"));
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
        // The date is typed only when the field accepts it and still lacks a valid one, so a value
        // already proposed is kept.
        if (d->isEnabled() && !d->data().isValid()) {
            d->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(d->casella(), QStringLiteral("01072025"));
        }
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), QStringLiteral("10"));
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
        return w;
    }

    // The save dialog answered: the proposed name kept, or another name typed.
    static void salvaCome(const QString &nome = {}, QString *proposto = nullptr)
    {
        quandoAppare(QStringLiteral("dlgSalvaFileXml"), [nome, proposto](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(d);
            // This is the object name inside Qt's own file dialog; a native system dialog would
            // have no such child.
            auto *riga = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(riga);
            // The proposal has to be read before the next step overwrites it.
            if (proposto)
                *proposto = QDir(d->directory()).filePath(riga->text());
            if (!nome.isEmpty())
                riga->setText(nome);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own handling still runs.
            static_cast<QDialog *>(d)->accept();
        });
    }

    QStringList fileScritti()
    {
        return QDir(CartellaUscitaSDI(db)).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }
};

TEST_P(StampaFatturaXmlTest, DestinazioneFattXmlScriveIlFileConIlPdfZippato)
{
    StampaXmlProva stampa;
    // The PDF attachment is switched on before the invoice is typed and printed; the zip checks at
    // the end depend on it.
    ASSERT_TRUE(
        ScriviRiferimento(db, QStringLiteral("Export documento vendita FEPA - Allega PDF"), QStringLiteral("1")));
    QPointer<frmDocumentiVendita> w = fatturaDigitata();
    // Posted: the due-dates window follows; its instalments add up, so Esc closes it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    QString proposto;
    salvaCome({}, &proposto);
    w->Stampa();
    EXPECT_TRUE(stampa.xmlOfferto);
    // No invoice has been sent yet in this database, so the first progressive gives 00001 in the
    // proposed name and 1 in the stored counter.
    EXPECT_EQ(proposto, CartellaUscitaSDI(db) + QStringLiteral("/IT01234567890_00001.xml"));
    EXPECT_EQ(fileScritti(), QStringList{QStringLiteral("IT01234567890_00001.xml")})
        << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 1);
    QFile f(CartellaUscitaSDI(db) + QStringLiteral("/IT01234567890_00001.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray xml = f.readAll();
    const QStringList allegati = valori(xml, QStringLiteral("NomeAttachment"));
    ASSERT_EQ(allegati.size(), 1);
    EXPECT_TRUE(allegati.first().startsWith(QLatin1String("FV-"))) << allegati.first().toStdString();
    EXPECT_EQ(valori(xml, QStringLiteral("FormatoAttachment")), QStringList{QStringLiteral("zip")});
    // The zip joined the document's attachments once.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti Collegati")), 1);
    if (conSchema())
        xmllint(f.fileName());
}

TEST_P(StampaFatturaXmlTest, DestinazioneFattXmlRiportaIlFallimento)
{
    StampaXmlProva stampa;
    // Every customer gets subject type 0 before the window loads one, which makes the writer
    // refuse the invoice with a blocking error.
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 0"));
    QPointer<frmDocumentiVendita> w = fatturaDigitata();
    // Posted: the due-dates window follows; its instalments add up, so Esc closes it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    salvaCome();
    w->Stampa();
    EXPECT_TRUE(fileScritti().isEmpty());
    // The refused invoice must not use up a progressive.
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
    const QStringList testi = avvisi.testi();
    EXPECT_TRUE(std::any_of(testi.begin(), testi.end(), [](const QString &t) {
        return t.startsWith(QLatin1String("Sono stati riscontrati degli errori bloccanti"))
               && t.contains(QLatin1String("tipo soggetto non definito"));
    })) << testi.join(QLatin1Char('/')).toStdString();
    // The warning of the log follows, and the log shows itself in a window of the program.
    EXPECT_TRUE(testi.contains(QStringLiteral("Attenzione durante la generazione delle fatture elettroniche sono "
                                              "stati riscontrati una serie di errori, si consiglia di correggerli e "
                                              "di rigenerarle.")));
    // The log stays open after Stampa() returns, so it is looked up among the visible top-level
    // windows instead of being answered by a handler.
    frmLogFattureXml *log = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<frmLogFattureXml *>(t); l && l->isVisible())
            log = l;
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->testo().contains(QLatin1String("tipo soggetto non definito"))) << log->testo().toStdString();
    delete log;
    // The invoice was printed all the same.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
}

// Another name typed in the save dialog is the file's; cancelling the dialog writes nothing and
// keeps the progressive.
TEST_P(StampaFatturaXmlTest, NomeDigitatoNelDialogoOAnnullato)
{
    StampaXmlProva stampa;
    QPointer<frmDocumentiVendita> w = fatturaDigitata();
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    quandoAppare(QStringLiteral("dlgSalvaFileXml"), [](QWidget *d) { qobject_cast<QDialog *>(d)->reject(); });
    w->Stampa();
    EXPECT_TRUE(fileScritti().isEmpty());
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
    // The pointer turns null if the window was destroyed, so this proves that cancelling left the
    // document open. It is then closed before a second invoice is typed.
    ASSERT_TRUE(w);
    w->close();
    QCoreApplication::processEvents();

    // An absolute path outside the output folder, with a space in the name. The folder is created
    // here, before the dialog is given it.
    const QString altro = cartella() + QStringLiteral("/altrove/Fattura marzo.xml");
    ASSERT_TRUE(QDir().mkpath(cartella() + QStringLiteral("/altrove")));
    QPointer<frmDocumentiVendita> w2 = fatturaDigitata();
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    salvaCome(altro);
    w2->Stampa();
    EXPECT_TRUE(QFile::exists(altro)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // The file went only where it was asked to go, and the counter reads 1 because the cancelled
    // attempt consumed nothing.
    EXPECT_TRUE(fileScritti().isEmpty());
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaFatturaXmlTest);

} // namespace
