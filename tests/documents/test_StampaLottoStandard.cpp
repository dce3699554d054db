/*
 * Prints two saved transport documents from the generated-documents window into one PDF and checks
 * the text of each page. The fixture saves the documents and then opens the session; the test
 * loads the list, prints it, and looks at the pages, the printed marks, the due dates and the
 * notices.
 */
#include "ProvaDocumenti.h"

#include "documents/frmDocumentiGenerati.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QFile>

namespace {

// Two DDT of the generated-documents list printed in one job on their fixed layout: one page
// each, nothing marked printed, nothing posted.
class StampaLottoStandardTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // The base setup may have skipped or failed without stopping this method, hence the check
        // that follows.
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied so that the test can expect exactly zero due dates after the print.
        esegui(QStringLiteral("DELETE FROM \"Scadenziario\""));
        for (const char *descrizione : {"Primo trasporto", "Secondo trasporto"}) {
            auto d = documento(QStringLiteral("DDT"));
            ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
            d->testata().data = QDate(2025, 3, 10);
            RigaDocumento r = riga(QStringLiteral("ART1"), 1, 100);
            // The description is what tells the two pages apart, and saving order is the expected
            // page order.
            r.descrizione = QString::fromLatin1(descrizione);
            ASSERT_TRUE(d->inserisciRiga(r));
            ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
            ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        }
        apriSessione();
    }
    void TearDown() override
    {
        // The session's database is closed before the base teardown runs.
        Sessione::corrente().database().chiudi();
        ProvaDocumenti::TearDown();
    }
};

TEST_P(StampaLottoStandardTest, DdtDellaListaInUnSoloLavoro)
{
    auto w = apri<frmDocumentiGenerati>();
    w->imposta(QStringLiteral("DDT"), {});
    w->CaricaTuttiDocumenti();
    ASSERT_EQ(w->righe().size(), 2);
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/ddt.pdf"));
    EXPECT_TRUE(w->Stampa_Automatica(false));
    ASSERT_TRUE(QFile::exists(pdf.file));
    const QStringList pagine = pdf.testo().split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Fatal because pages 0 and 1 are read next; further pages would be accepted.
    ASSERT_GE(pagine.size(), 2);
    EXPECT_TRUE(pagine.at(0).contains(QStringLiteral("Primo trasporto")));
    EXPECT_TRUE(pagine.at(1).contains(QStringLiteral("Secondo trasporto")));
    EXPECT_TRUE(pagine.at(1).contains(QStringLiteral("Documento di Trasporto (D.d.T.)")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto"), QStringLiteral("\"Stampata\" = '1'")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
    // The batch must not raise this completion notice.
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Elaborazione completata con successo.")));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampaLottoStandardTest);

} // namespace
