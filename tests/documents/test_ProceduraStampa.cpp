/*
 * Runs EseguiStampaDocumento on a fake document and checks which steps it reaches and where it
 * stops. The request carries callbacks for logging, saving and drawing that write into the
 * fixture, so the outcome is read from the returned result and from the counters. Each test
 * changes one request between runs and the call counters add up, so an expected count includes the
 * runs before it. The order pinned down is destination, save, fonts, pages, then delivery and
 * archive.
 */
#include "documents/ProceduraStampa.h"

#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "printing/clsVelograf.h"
#include "support/DbTest.h"
#include "support/StampaPdfProva.h"

#include <QFileInfo>

namespace {

// The steps around the pages, with a drawer that writes one line and counts its calls.
class ProceduraStampaTest : public DbTest
{
protected:
    // The callbacks capture the fixture, not copies of its members, so flipping
    // salvataggioRiuscito after the request is built changes what the next save returns. The
    // request must not outlive the test object.
    RichiestaStampaDocumento richiesta()
    {
        RichiestaStampaDocumento r;
        r.tipoCliFor = QStringLiteral("C");
        r.controparte = QStringLiteral("12");
        r.titolo = QStringLiteral("Documento");
        r.registro = [this](const QString &t) { registro << t; };
        r.salva = [this] {
            ++salvataggi;
            return salvataggioRiuscito;
        };
        r.font = {QStringLiteral("Courier New")};
        r.disegna = [this](clsVelograf &v) {
            ++disegni;
            v.setCurrentX(20);
            v.setCurrentY(20);
            v.DrawText(QStringLiteral("Pagina di prova"));
            // The count returned here is what the result reports as pagine.
            return 1;
        };
        return r;
    }

    QStringList registro;
    int salvataggi = 0, disegni = 0;
    bool salvataggioRiuscito = true;
};

// A batch run never asks: a failed save stops it with the question in the log, a page smaller
// than the layout is logged and printed all the same, a font the device lacks stops it before
// anything is drawn.
TEST_P(ProceduraStampaTest, InLottoOgniDomandaVaAlRegistro)
{
    StampaPdfProva pdf;
    RichiestaStampaDocumento r = richiesta();
    r.noPrompt = true;

    salvataggioRiuscito = false;
    {
        clsVelograf v;
        const auto e = EseguiStampaDocumento(db, r, v);
        EXPECT_EQ(e.esito, EsitoStampaDocumento::Interrotta);
        EXPECT_FALSE(e.salvato);
    }
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro.at(0).startsWith(QStringLiteral("Ho avuto problemi durante il salvataggio")));
    EXPECT_EQ(disegni, 0);

    salvataggioRiuscito = true;
    registro.clear();
    r.esterno = true;
    r.altezzaCm = 80;
    r.larghezzaCm = 60;
    {
        clsVelograf v;
        // With esterno set the caller looks after the document: it prepares the printer before the
        // call and drops the document with KillDoc afterwards. The result is Disegnata, drawn but
        // not delivered, against Consegnata in the interactive test.
        InizializzaStampante(v);
        const auto e = EseguiStampaDocumento(db, r, v);
        EXPECT_EQ(e.esito, EsitoStampaDocumento::Disegnata);
        EXPECT_EQ(e.pagine, 1);
        EXPECT_EQ(v.Pages(), 1);
        v.KillDoc();
    }
    EXPECT_EQ(disegni, 1);
    ASSERT_EQ(registro.size(), 1);
    EXPECT_TRUE(registro.at(0).startsWith(QStringLiteral("Dimensioni della pagina inferiori")));

    registro.clear();
    // Zero sizes raise no page-size message, which leaves the font text as the only line in the
    // log.
    r.altezzaCm = r.larghezzaCm = 0;
    r.font = {QStringLiteral("Courier New"), QStringLiteral("Carattere Che Nessuno Ha")};
    {
        clsVelograf v;
        InizializzaStampante(v);
        EXPECT_EQ(EseguiStampaDocumento(db, r, v).esito, EsitoStampaDocumento::Fallita);
        v.KillDoc();
    }
    EXPECT_EQ(registro, QStringList{TestoFontNonSupportato});
    EXPECT_EQ(disegni, 1);
    EXPECT_EQ(pdf.mostrate, 0);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// Interactive: a cancelled destination saves nothing; a missing font is said with the critical
// message before drawing; a delivered DDT is archived only with its own switch on too; the copies
// chosen become the next print's default.
TEST_P(ProceduraStampaTest, DestinazioneFontConsegnaEArchivio)
{
    StampaPdfProva pdf;
    QTemporaryDir cartellaFile;
    RichiestaStampaDocumento r = richiesta();
    r.archivio = ArchivioStampa::Ddt;
    r.codiceArchivio = [] { return QStringLiteral("BV-2025--7"); };
    // The test never creates this folder, so the last run also shows that archiving makes it.
    const QString archivio = cartellaFile.filePath(QStringLiteral("archivio"));
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("1")));
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Path"), archivio));
    const QString archiviato = archivio + QStringLiteral("/BV-2025--7.PDF");

    {
        clsVelograf v;
        // pdf.in has not been called yet, so no destination is chosen and the print ends as
        // cancelled.
        EXPECT_EQ(EseguiStampaDocumento(db, r, v).esito, EsitoStampaDocumento::Annullata);
    }
    EXPECT_EQ(pdf.mostrate, 1);
    EXPECT_EQ(salvataggi, 0);

    r.font << QStringLiteral("Carattere Che Nessuno Ha");
    pdf.in(cartellaFile.filePath(QStringLiteral("uno.pdf")));
    {
        clsVelograf v;
        EXPECT_EQ(EseguiStampaDocumento(db, r, v).esito, EsitoStampaDocumento::Fallita);
    }
    // The save comes before the font check, so the document is stored although its print fails.
    // The drawing count still at 0 shows that fonts are checked ahead of the first page.
    EXPECT_EQ(salvataggi, 1);
    EXPECT_EQ(disegni, 0);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, TestoFontNonSupportato);
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Documento - Errore!"));
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Critico);
    EXPECT_FALSE(QFileInfo::exists(pdf.file));

    avvisi.azzera();
    r.font = {QStringLiteral("Courier New")};
    // The session outlives the test, so the value is put back to 0 at the end; otherwise later
    // prints in the same process would start from three copies.
    Sessione::corrente().consegna.NumeroCopie = 3;
    {
        clsVelograf v;
        const auto e = EseguiStampaDocumento(db, r, v);
        EXPECT_EQ(e.esito, EsitoStampaDocumento::Consegnata);
        EXPECT_TRUE(e.salvato);
        EXPECT_EQ(v.Copies(), 3);
    }
    EXPECT_TRUE(pdf.testo().contains(QStringLiteral("Pagina di prova")));
    EXPECT_FALSE(QFileInfo::exists(archiviato));

    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - IncludeDDT"), QStringLiteral("1")));
    pdf.in(cartellaFile.filePath(QStringLiteral("due.pdf")));
    {
        clsVelograf v;
        EXPECT_EQ(EseguiStampaDocumento(db, r, v).esito, EsitoStampaDocumento::Consegnata);
    }
    EXPECT_TRUE(QFileInfo::exists(archiviato));
    EXPECT_TRUE(avvisi.voci.isEmpty());
    Sessione::corrente().consegna.NumeroCopie = 0;
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ProceduraStampaTest);

} // namespace
