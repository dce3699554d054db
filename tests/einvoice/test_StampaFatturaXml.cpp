#include "einvoice/ProvaFatturaPA.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmScadenzeDocumento.h"
#include "printing/InterfacciaStampa.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>

// The print's "Fatt. XML" destination through the real document window.

namespace {

// The destination window answered with the e-invoice destination.
class StampaXmlProva final : public FinestreStampa
{
public:
    StampaXmlProva() { installaFinestreStampa(this); }
    ~StampaXmlProva() override { installaFinestreStampa(nullptr); }
    bool xmlOfferto = false;
    void sceltaDestinazione(SceltaDestinazione &s) override
    {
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
        ProvaFatturaPA::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistraScrittoreFatturaPA();
        Sessione &s = Sessione::corrente();
        s.database().chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
        s.consegna.RicercaInCorso = false;
        s.consegna.CaricamentoRecordInCorso = false;
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> finestre;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->property("finestraCorvella").toBool())
                finestre << w;
        for (const auto &w : finestre)
            delete w.data();
        ImpostaGeneratoreFileXml({});
        Sessione::corrente().database().chiudi();
        ProvaFatturaPA::TearDown();
    }

    static void tasto(QWidget *w, Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k);
        QCoreApplication::processEvents();
    }

    // A new invoice typed as a user does: series, number, causal, date, customer, one row.
    frmDocumentiVendita *fatturaDigitata()
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        for (int i = 0; i < 3; ++i)
            tasto(w, Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), QStringLiteral("3"));
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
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

    QStringList fileScritti()
    {
        return QDir(CartellaUscitaSDI(db)).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    }
};

TEST_P(StampaFatturaXmlTest, DestinazioneFattXmlScriveIlFileConIlPdfZippato)
{
    StampaXmlProva stampa;
    ASSERT_TRUE(
        ScriviRiferimento(db, QStringLiteral("Export documento vendita FEPA - Allega PDF"), QStringLiteral("1")));
    QPointer<frmDocumentiVendita> w = fatturaDigitata();
    // Posted: the due-dates window follows; its instalments add up, so Esc closes it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    w->Stampa();
    EXPECT_TRUE(stampa.xmlOfferto);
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
    esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"IndTipoSoggettoFE\" = 0"));
    QPointer<frmDocumentiVendita> w = fatturaDigitata();
    // Posted: the due-dates window follows; its instalments add up, so Esc closes it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    w->Stampa();
    EXPECT_TRUE(fileScritti().isEmpty());
    EXPECT_EQ(GetUltimoProgressivoInvioPA(db), 0);
    const QStringList testi = avvisi.testi();
    EXPECT_TRUE(std::any_of(testi.begin(), testi.end(), [](const QString &t) {
        return t.startsWith(QLatin1String("Sono stati riscontrati degli errori bloccanti"))
               && t.contains(QLatin1String("tipo soggetto non definito"));
    })) << testi.join(QLatin1Char('/')).toStdString();
    // The invoice was printed all the same.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaFatturaXmlTest);

} // namespace
