#pragma once

#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "printing/InterfacciaStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/ui/StampaSuStampante.h"
#include "support/Finestre.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The destination window answered from the test: it counts its choices and previews, keeps the
// document last previewed, and its printer writes the PDF file named, or fails when broken.
class DestinazioniProva final : public FinestreStampa
{
public:
    int destinazione = 4;
    QString file;
    bool stampanteGuasta = false;
    int scelte = 0;
    int anteprime = 0;
    std::optional<DocumentoStampa> anteprimaMostrata;

    void sceltaDestinazione(SceltaDestinazione &s) override
    {
        ++scelte;
        s.destinazione = destinazione;
        s.fileNamePDF = file;
        s.fileName = file;
        s.emailDiretto = true;
        s.apriDocumento = false;
    }
    void sceltaStampante(SuperficieStampa &) override {}
    void impostaPagina(SuperficieStampa &) override {}
    void anteprima(SuperficieStampa &s, QObject *) override
    {
        ++anteprime;
        anteprimaMostrata = s.documento();
    }
    QString gestioneFile(TipoGestioneFile, const QString &, QObject *) override { return {}; }
    bool stampa(const DocumentoStampa &d, const QString &, int da, int a, int copie) override
    {
        return !stampanteGuasta && StampaSuStampante(d, QString(), da, a, copie, {}, file);
    }
};

// The mail the prints hand over, kept instead of sent.
class PostaProva final : public PostaStampa
{
public:
    QList<MessaggioEmail> invii;
    void inviaDirettamente(const MessaggioEmail &m) override { invii << m; }
    void componi(const MessaggioEmail &m) override { invii << m; }
};

// The text of a PDF file (with `impaginato`, in its columns); empty when it is not read in time.
inline QString testoPdf(const QString &file, bool impaginato = false)
{
    QStringList argomenti{file, QStringLiteral("-")};
    if (impaginato)
        argomenti.prepend(QStringLiteral("-layout"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), argomenti);
    return p.waitForFinished(20000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// What a test types into the document window: one row of ART1 for the counterpart.
struct DocumentoDigitato
{
    QString controparte = QStringLiteral("12");
    QString quantita = QStringLiteral("1");
    QString prezzo = QStringLiteral("100");
    bool dataPrevista = false; // the expected date typed, where the type asks for it
    bool dataEvasione = true;  // the row's fulfilment date typed, where it is asked and empty
};

// Documents typed into the real document window and printed through its print command: the
// session opened on the company, the test's destination and mail windows installed, and every
// window of the program closed at the end.
class ProvaStampaFinestra : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        preparaAzienda();
        riapriSessione();
        installaFinestreStampa(&destinazioni);
        installaPostaStampa(&posta);
        ASSERT_TRUE(cartellaFile.isValid());
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        installaFinestreStampa(nullptr);
        installaPostaStampa(nullptr);
        ProvaDocumenti::TearDown();
    }

    // What the test's company has beyond the documents' one, written before the session opens.
    virtual void preparaAzienda() {}

    // A document of the type, typed and left open.
    frmDocumentiVendita *digitato(const char *tipo, const DocumentoDigitato &dd = {})
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", dd.controparte);
        auto *prevista = campo<TextBoxDate>(w, "txtDataDDT");
        if (dd.dataPrevista && QLatin1String(tipo) != QLatin1String("DDT") && prevista->isEnabled()) {
            prevista->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(prevista->casella(), QStringLiteral("30062025"));
            QTest::keyClick(prevista->casella(), Qt::Key_Tab);
        }
        scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), dd.quantita);
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
        if (dd.dataEvasione && d->isEnabled() && !d->data().isValid()) {
            d->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(d->casella(), QStringLiteral("01072025"));
        }
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), dd.prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->documento().righe().size(), 1);
        return w;
    }

    // The print command's tool, as the user clicks it.
    void stampa(frmDocumentiVendita *w)
    {
        ASSERT_TRUE(w->strumento(QStringLiteral("mnuStampa"))->isEnabled());
        w->strumento(QStringLiteral("mnuStampa"))->trigger();
        QCoreApplication::processEvents();
    }

    // After its print the form keeps the document (`tenuto`), or is cleared for the next one
    // with the focus on the series.
    void controllaModulo(frmDocumentiVendita *w, bool tenuto)
    {
        EXPECT_EQ(w->inStatoDati(), tenuto);
        EXPECT_EQ(w->documento().righe().size(), tenuto ? 1 : 0);
        if (!tenuto) {
            EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        }
    }

    // The file delivered: the one named, or the previewed document written as one (empty when
    // nothing was previewed).
    QString fileConsegnato()
    {
        if (destinazioni.destinazione == 1) {
            if (!destinazioni.anteprimaMostrata)
                return {};
            destinazioni.file = cartellaFile.filePath(QStringLiteral("anteprima.pdf"));
            EXPECT_TRUE(RendererStampa::scriviPdf(*destinazioni.anteprimaMostrata, destinazioni.file));
        }
        return destinazioni.file;
    }

    DestinazioniProva destinazioni;
    PostaProva posta;
    QTemporaryDir cartellaFile;
};
