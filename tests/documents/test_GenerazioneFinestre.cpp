/*
 * Drives deferred invoicing through its windows, with simulated keys and scripted answers, and
 * compares the result with the database. SetUp stores two delivery notes and points the shared
 * session at the fixture's database. A test first calls pianifica(), which only prepares the
 * answer and the keys for the planning window, and then finestra(), which opens the document
 * window and returns when the run is over. The order matters, because the planning window appears
 * while finestra() is still running.
 */
#include "ProvaFattureDifferite.h"

#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/frmDocumentiVendita.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <utility>

namespace {

// Deferred invoicing through the windows: the document window opened in its generation mode
// shows the planning window, runs the plan and lists (or, in a trial, prints) the invoices.
class GenerazioneFinestreTest : public ProvaFattureDifferite
{
protected:
    void SetUp() override
    {
        ProvaFattureDifferite::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The company's own plans folder: a trial's copy of the database lies elsewhere.
        cartellaPiani = CartellaPiani(db, QStringLiteral("001"));
        esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice causale fatture diff\" = '006'"));
        // Two notes of two customers, so the plan yields two invoices.
        ddt(1, QString(), QStringLiteral("000012"), {{"ART1", 2, 10}, {"ART2", 1, 5}});
        ddt(2, QString(), QStringLiteral("000013"), {{"ART3", 3, 7}});
        apriSessione();
        // The company as a trial finds it to copy its database (the fixture's own file).
        Sessione &s = Sessione::corrente();
        s.CodiceAziendaAttiva = QStringLiteral("001");
        s.TipoDatabase = GetParam() == MotoreDb::Sqlite ? QStringLiteral("0") : QStringLiteral("1");
        s.PathArchiviAzienda = GetParam() == MotoreDb::Sqlite
                                   ? cartella() + QStringLiteral("/ARCHIVI")
                                   : parametri().percorso + QStringLiteral(" dbname=") + parametri().database;
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma([](QWidget *w) { return w->objectName() == QLatin1String("frmDocumentiGenerati"); });
        // The generation mode lives in the shared session and stays at 1 after a final run, so it
        // is cleared for the next test.
        Sessione::corrente().consegna.ModoGenerazione = 0;
        ProvaFattureDifferite::TearDown();
    }

    // Plans March 2025 in the planning window with the keys and confirms the run.
    void pianifica(bool definitiva)
    {
        avvisi.rispondi(Avvisi::Risposta::Si);
        // The handler runs after pianifica() has returned, so definitiva is captured by value.
        quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmFatturaDifferita"), [definitiva](QWidget *f) {
            const auto data = [f](const char *nome, const char *testo) {
                auto *d = f->findChild<TextBoxDate *>(QString::fromLatin1(nome));
                // Selecting the old text lets the typed digits replace it, and Tab leaves the box
                // as a user would. The key goes to whichever widget has the focus at that moment.
                d->casella()->setFocus();
                d->casella()->selectAll();
                QTest::keyClicks(d->casella(), QString::fromLatin1(testo));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            };
            data("txtDaDataDDT", "01032025");
            data("txtADataDDT", "31032025");
            data("txtCompetenzaIVA", "31032025");
            // Option 1 is the final run and option 0 the trial.
            f->findChild<QRadioButton *>(definitiva ? QStringLiteral("optTipoElaborazione1")
                                                    : QStringLiteral("optTipoElaborazione0"))
                ->setChecked(true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    }

    frmDocumentiVendita *finestra()
    {
        auto *w = new frmDocumentiVendita;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setProperty("finestraCorvella", true);
        w->setDocVe(QStringLiteral("FATTURA DIFFERITA"));
        w->setDocGe(QStringLiteral("FATTURA DIFFERITA"));
        w->show();
        return w;
    }
};

TEST_P(GenerazioneFinestreTest, DefinitivaSalvaMarcaEdElencaLeFatture)
{
    pianifica(true);
    frmDocumentiVendita *w = finestra();
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2);
    EXPECT_EQ(verificaInvarianti(db), 2);
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Possono essere generate n. 2 fatture.\nProcede con la loro generazione?")));
    frmDocumentiGenerati *lista = w->documentiGenerati();
    EXPECT_TRUE(lista->isVisible());
    // The checks below read the second row, so the test stops here if it is not there.
    ASSERT_EQ(lista->righe().size(), 2);
    EXPECT_EQ(lista->righe().at(1).codice, QStringLiteral("000013"));
    // A row opens its invoice in the document window.
    lista->Apri(2);
    // Apri(2) must reach the same customer as righe().at(1), the second invoice.
    EXPECT_TRUE(w->inStatoDati());
    EXPECT_EQ(w->documento().testata().controparte, QStringLiteral("000013"));
}

// Another workstation runs the same plan while this one is asked to confirm it: its invoices
// are saved once, and this run, which saves none, lists none of them as its own.
class AltraPostazioneSullaConferma final : public Avvisi
{
public:
    // Takes the place of the scripted answers while it lives and passes the calls on to them, so
    // registro has to outlive it.
    AltraPostazioneSullaConferma(AvvisiScriptati &registro, std::function<void()> altra)
        : m_registro(registro)
        , m_altra(std::move(altra))
    {
        installaAvvisi(this);
    }
    // Puts the scripted answers back, so that no message reaches this object once it is gone.
    ~AltraPostazioneSullaConferma() override { installaAvvisi(&m_registro); }
    void messaggio(const QString &testo, const QString &titolo, Icona icona) override
    {
        m_registro.messaggio(testo, titolo, icona);
    }
    Risposta domanda(
        const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita) override
    {
        // The exchange empties m_altra before calling it, so the other run happens once, even if
        // the question comes again. It is finished before the answer is given.
        if (testo.startsWith(QLatin1String("Possono essere generate")) && m_altra)
            std::exchange(m_altra, nullptr)();
        return m_registro.domanda(testo, titolo, pulsanti, icona, predefinita);
    }
    void beep() override { m_registro.beep(); }
    void cursoreAttesa(bool attivo) override { m_registro.cursoreAttesa(attivo); }
    void barraStato(const QString &testo) override { m_registro.barraStato(testo); }

private:
    AvvisiScriptati &m_registro;
    std::function<void()> m_altra;
};

TEST_P(GenerazioneFinestreTest, PianoGiaEseguitoDaAltraPostazioneNonElencaLeSueFatture)
{
    // When the question appears the plan is already in cartellaPiani, so the other workstation can
    // run it and save both invoices first.
    AltraPostazioneSullaConferma altra(avvisi, [this] {
        OpzioniGenerazione o;
        o.cartellaPiani = cartellaPiani;
        o.idPostazione = QStringLiteral("ALTRA");
        const EsitoGenerazione esito = EseguiGenerazione(db, o);
        EXPECT_EQ(esito.salvati, 2) << esito.fallimenti.join(QLatin1Char('/')).toStdString();
    });
    pianifica(true);
    frmDocumentiVendita *w = finestra();
    // Two invoices and not four: this run finds the notes already billed.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 2);
    EXPECT_EQ(verificaInvarianti(db), 2);
    frmDocumentiGenerati *lista = w->documentiGenerati();
    EXPECT_TRUE(lista->righe().isEmpty()) << lista->righe().size();
}

TEST_P(GenerazioneFinestreTest, ProvaStampaELasciaTuttoComEra)
{
    // Catches the trial's print as a PDF file, whose text can then be searched for the second
    // customer.
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/prova.pdf"));
    pianifica(false);
    frmDocumentiVendita *w = finestra();
    (void) w;
    EXPECT_TRUE(QFile::exists(pdf.file));
    EXPECT_NE(pdf.testo().indexOf(QStringLiteral("000013")), -1) << pdf.testo().toStdString();
    // The window closes after a trial: nothing is left to generate.
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 0);
    // The session's own connection is read as well as the fixture's: neither may show a trace of
    // the trial.
    EXPECT_EQ(contaRighe(Sessione::corrente().database(), QStringLiteral("Fatture")), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto"), QStringLiteral("\"Emessa fattura\" <> 0")), 0);
    // The company's folder, noted in SetUp before the trial, must hold no plan.
    EXPECT_FALSE(LeggiPiano(cartellaPiani, TipoPiano::FatturaDifferita));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GenerazioneFinestreTest);

} // namespace
