#include "ProvaStampaFinestra.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Formattazione.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmOfferta.h"
#include "printing/InterfacciaStampa.h"
#include "printing/RendererStampa.h"
#include "printing/SuperficieStampa.h"
#include "printing/ui/StampaSuStampante.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/PagineStampaProva.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QLineEdit>

namespace {

// DDT, supplier orders, commitments and quotes typed into the real document window and printed
// through its print command on the standard layouts.
class StampeStandardFinestraTest : public ProvaStampaFinestra
{
protected:
    void preparaAzienda() override
    {
        esegui(QStringLiteral("DELETE FROM \"Scadenziario\""));
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"E-mail\" = 'acquisti@example.com', "
                              "\"IndModalitaCorrisp\" = 1"));
    }

    // A document of the type with one row of ART1, typed and left open.
    frmDocumentiVendita *digitato(const char *tipo, const QString &controparte)
    {
        return ProvaStampaFinestra::digitato(tipo, {controparte, QStringLiteral("3"), QStringLiteral("10"), true, true});
    }

    // The text of what was delivered: the PDF file, or the previewed document written as one.
    QString testoConsegnato()
    {
        const QString file = fileConsegnato();
        return file.isEmpty() ? QString() : testoPdf(file);
    }
};

struct CasoStandard
{
    const char *tipo;
    const char *tabella;
    const char *controparte;
    const char *colonnaFoglio;
    const char *foglio;
    int destinazione;    // 1 preview, 2 printer (a PDF file), 4 PDF, 5 e-mail
    const char *titolo;  // printed on blank paper only
    const char *oggetto; // of the mail
    bool tenuto;         // the form keeps the document
};

const CasoStandard CasiStandard[] = {
    {"DDT",
     "Documenti di trasporto",
     "12",
     "Tipo foglio stampa DDT",
     "B",
     4,
     "Documento di Trasporto (D.d.T.)",
     nullptr,
     false},
    {"DDT", "Documenti di trasporto", "12", "Tipo foglio stampa DDT", "P", 1, nullptr, nullptr, false},
    {"ORDINE", "Ordini a Fornitori", "34", "Tipo foglio stampa Impegni", "P", 2, nullptr, nullptr, false},
    {"ORDINE", "Ordini a Fornitori", "34", "Tipo foglio stampa Impegni", "B", 4, "ORDINE A FORNITORE", nullptr, false},
    {"IMPEGNO",
     "Impegni da Clienti",
     "12",
     "Tipo foglio stampa Impegni",
     "B",
     5,
     "IMPEGNO DA CLIENTE",
     "IMPEGNO n. ",
     false},
    {"PREVENTIVO", "Preventivi", "12", "Tipo foglio stampa Impegni", "P", 1, "PREVENTIVO", nullptr, true},
};

// Each print saves the document and delivers it to the destination chosen; the DDT, the order
// and the commitment clear the form for the next document, the quote keeps it; none of them
// marks the document printed or posts a due date.
TEST_P(StampeStandardFinestraTest, OgniTipoFoglioEDestinazione)
{
    int n = 0;
    for (const CasoStandard &c : CasiStandard) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.foglio + " " + std::to_string(c.destinazione));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"%1\" = ?").arg(QLatin1String(c.colonnaFoglio)),
               {QString::fromLatin1(c.foglio)});
        frmDocumentiVendita *w = digitato(c.tipo, QString::fromLatin1(c.controparte));
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        destinazioni.destinazione = c.destinazione;
        destinazioni.file = cartellaFile.filePath(QStringLiteral("stampa%1.pdf").arg(++n));
        destinazioni.anteprimaMostrata.reset();
        const qsizetype invii = posta.invii.size();
        stampa(w);

        const QString tabella = QString::fromLatin1(c.tabella);
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
        EXPECT_NE(valoreDi(db, tabella, QStringLiteral("Stampata"), QStringLiteral("Numero"), double(numero)).toString(),
                  QStringLiteral("1"));
        EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
        if (c.destinazione == 5) {
            ASSERT_EQ(posta.invii.size(), invii + 1);
            EXPECT_EQ(posta.invii.last().destinatario, QStringLiteral("acquisti@example.com"));
            EXPECT_TRUE(posta.invii.last().oggetto.startsWith(QString::fromLatin1(c.oggetto) + QString::number(numero)))
                << posta.invii.last().oggetto.toStdString();
        }
        const QString testo = testoConsegnato();
        EXPECT_TRUE(testo.contains(QStringLiteral("Ditta 0000") + QLatin1String(c.controparte))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("ART1")));
        if (c.titolo) {
            EXPECT_TRUE(testo.contains(QString::fromUtf8(c.titolo))) << testo.toStdString();
        }
        // Quotes are always on blank paper; pre-printed stationery is larger than the A4 sheet, which
        // the page check asks about (printed all the same by default).
        const bool bianco = QLatin1String(c.foglio) == QLatin1String("B") || c.tenuto;
        EXPECT_EQ(testo.contains(QStringLiteral("Cod.Articolo")), bianco);
        EXPECT_EQ(avvisi.contiene(QStringLiteral("Dimensioni della pagina inferiori a quelle necessarie per il "
                                                 "documento.\nProseguo ugualmente con la stampa?")),
                  !bianco);
        avvisi.azzera();

        controllaModulo(w, c.tenuto);
        delete w;
    }
}

// The quote printed to the preview and then to a PDF: the same pages.
TEST_P(StampeStandardFinestraTest, AnteprimaEPdfUguali)
{
    frmDocumentiVendita *w = digitato("PREVENTIVO", QStringLiteral("12"));
    destinazioni.destinazione = 1;
    stampa(w);
    ASSERT_TRUE(destinazioni.anteprimaMostrata);
    destinazioni.destinazione = 4;
    destinazioni.file = cartellaFile.filePath(QStringLiteral("preventivo.pdf"));
    stampa(w);
    ASSERT_TRUE(QFile::exists(destinazioni.file));
    ASSERT_EQ(destinazioni.anteprimaMostrata->numeroPagine(), 1);
    EXPECT_LT(pagine_stampa::differenza(pagine_stampa::anteprima(*destinazioni.anteprimaMostrata, 0),
                                        pagine_stampa::rasterizza(destinazioni.file, 1)),
              0.2);
    delete w;
}

// The offer texts typed in their window reach the document (trimmed, the document changed) and
// are saved with it; a quote's window has no print tool and the quote prints them; a
// commitment's window prints the commitment as an offer, at prices net of the discounts.
TEST_P(StampeStandardFinestraTest, TestiOffertaSalvatiEStampati)
{
    const auto digitaTesti = [](frmOfferta *f, const QString &oggetto, bool stampa) {
        auto *barra = f->findChild<QToolBar *>(QStringLiteral("acbControlli"));
        QAction *strumentoStampa = f->findChild<QAction *>(QStringLiteral("mnuStampa"));
        EXPECT_EQ(barra && strumentoStampa && barra->widgetForAction(strumentoStampa)
                      && barra->widgetForAction(strumentoStampa)->isVisible(),
                  stampa);
        auto *o = f->findChild<QLineEdit *>(QStringLiteral("txtOggetto"));
        o->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(o, QStringLiteral("  ") + oggetto + QStringLiteral("  "));
        QTest::keyClick(o, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sig. Bianchi"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Entro marzo"));
        if (stampa)
            QTest::mouseClick(barra->widgetForAction(strumentoStampa), Qt::LeftButton);
        QTest::keyClick(f, Qt::Key_Escape);
    };

    // A quote: texts typed, the window closed with Esc; the form's print shows them.
    frmDocumentiVendita *w = digitato("PREVENTIVO", QStringLiteral("12"));
    w->setModificato(false);
    quandoAppare<frmOfferta>([&](frmOfferta *f) { digitaTesti(f, QStringLiteral("Fornitura scaffali"), false); });
    ASSERT_TRUE(w->strumento(QStringLiteral("mnuDatiAggPrev"))->isVisible());
    w->strumento(QStringLiteral("mnuDatiAggPrev"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->documento().documento().testata.offOggetto, QStringLiteral("Fornitura scaffali"));
    EXPECT_TRUE(w->Modificato());
    destinazioni.destinazione = 4;
    destinazioni.file = cartellaFile.filePath(QStringLiteral("preventivo.pdf"));
    stampa(w);
    const qint64 preventivo = campo(w, "txtNumeroDoc")->text().toLongLong();
    EXPECT_EQ(valoreDi(db,
                       QStringLiteral("Preventivi"),
                       QStringLiteral("Oggetto offerta"),
                       QStringLiteral("Numero"),
                       double(preventivo))
                  .toString(),
              QStringLiteral("Fornitura scaffali"));
    QString testo = testoConsegnato();
    for (const char *atteso : {"PREVENTIVO", "Fornitura scaffali", "Sig. Bianchi", "Entro marzo"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso;
    delete w;

    // A commitment printed from its offer window: the quote layout titled "OFFERTA".
    w = digitato("IMPEGNO", QStringLiteral("12"));
    destinazioni.file = cartellaFile.filePath(QStringLiteral("offerta.pdf"));
    quandoAppare<frmOfferta>([&](frmOfferta *f) { digitaTesti(f, QStringLiteral("Offerta scaffali"), true); });
    ASSERT_TRUE(w->strumento(QStringLiteral("mnuOfferta"))->isVisible());
    w->strumento(QStringLiteral("mnuOfferta"))->trigger();
    QCoreApplication::processEvents();
    const qint64 impegno = campo(w, "txtNumeroDoc")->text().toLongLong();
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(valoreDi(db,
                       QStringLiteral("Impegni da Clienti"),
                       QStringLiteral("Oggetto offerta"),
                       QStringLiteral("Numero"),
                       double(impegno))
                  .toString(),
              QStringLiteral("Offerta scaffali"));
    testo = testoConsegnato();
    for (const char *atteso : {"OFFERTA", "Offerta scaffali", "Sig. Bianchi"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso;
    EXPECT_FALSE(testo.contains(QStringLiteral("IMPEGNO DA CLIENTE")));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    delete w;
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeStandardFinestraTest);
