/*
 * Types into the causals, accounts and accounting export windows and checks grids, messages,
 * database rows and the exported file. The two table windows are driven alike: nelRecord leaves a
 * task on the window, a menu action opens the record dialog, and the task runs inside the dialog's
 * event loop until it closes. SetUp empties four tables, so the exact lists and counts depend on
 * what the test itself inserts or types. The export runs on one invoice, writes into a temporary
 * folder, and is then opened a second time to see whether its settings were kept.
 */
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "receivables/frmExportContabilita.h"
#include "receivables/ui/DialogoVoceContabile.h"
#include "receivables/ui/FinestraTabellaContabile.h"
#include "receivables/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class FinestreContabiliTest : public SessioneDbTest
{
protected:
    FinestreContabiliTest()
        : SessioneDbTest(&RegistraFinestreReceivables)
    {}
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows already in these tables would upset the exact grid lists and the count of one
        // processed invoice. The names contain spaces, hence the quotes in the statement.
        for (const char *t : {"Causali Contabili Collegamento", "Contropartite", "Fatture", "Movimenti Magazzino"})
            ASSERT_TRUE(Query(db).esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
    }
    // Gives entries such as AB/Vendite in grid order. Both cells of a row must hold an item,
    // because item() returns null for a cell without one.
    QStringList righe(QTableWidget *g)
    {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, 0)->text() + u'/' + g->item(i, 1)->text();
        return r;
    }
    // Runs `tasti` in the record window once it is shown modally.
    void nelRecord(FinestraTabellaContabile *w, std::function<void(DialogoVoceContabile *)> tasti)
    {
        // The hook runs before the dialog is shown, too early for keys to reach it. A zero timer
        // delays the task until the modal loop is running, and having the dialog as context
        // cancels it if the dialog is destroyed first. The task is copied because it runs after
        // this function has returned.
        w->primaDiMostrare = [tasti](DialogoVoceContabile *d) { QTimer::singleShot(0, d, [d, tasti] { tasti(d); }); };
    }
};

// Causals by keys: the code upper-cased, an existing code overwritten only when the user says
// so, several selected rows deleted at once.
TEST_P(FinestreContabiliTest, CausaliDaTastiera)
{
    auto *w = apriFinestra<frmCausaliContabili>();
    QTableWidget *g = w->griglia();
    const auto nuova = [&](const QString &codice, const QString &descrizione, bool esc) {
        // Captured by value: the function stays stored in the window after this call, when
        // references to the code and description would dangle.
        nelRecord(w, [=](DialogoVoceContabile *d) {
            QTest::keyClicks(campo(d, "txtCausale"), codice);
            QTest::keyClick(campo(d, "txtCausale"), Qt::Key_Tab);
            QTest::keyClicks(campo(d, "txtDescrizione"), descrizione);
            QTest::keyClick(campo(d, "txtDescrizione"), Qt::Key_Return);
            // If the overwrite is refused the dialog may still be open, and the action would not
            // return until it closes; Escape ends it.
            if (esc && d->isVisible())
                QTest::keyClick(d, Qt::Key_Escape);
        });
        w->findChild<QAction *>(QStringLiteral("mnuAggiungi"))->trigger();
    };
    nuova(QStringLiteral("ab"), QStringLiteral("Vendite"), false);
    nuova(QStringLiteral("cd"), QStringLiteral("Acquisti"), false);
    EXPECT_EQ(righe(g), (QStringList{"AB/Vendite", "CD/Acquisti"}));
    // The answer is set before the dialog opens, because the question comes up while its keys are
    // being handled. With No, the text Altro must not reach the grid.
    avvisi.rispondi(Avvisi::Risposta::No);
    nuova(QStringLiteral("AB"), QStringLiteral("Altro"), true);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Il codice AB esiste già (Vendite).\nSostituirne la descrizione?")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    nuova(QStringLiteral("ab"), QStringLiteral("Ricavi"), true);
    EXPECT_EQ(righe(g), (QStringList{"AB/Ricavi", "CD/Acquisti"}));
    // The same list is read from the table too, so a change made in the grid alone would not pass.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Causali Contabili Collegamento\" ORDER BY \"Codice\""),
                         {},
                         {QStringLiteral("Codice"), QStringLiteral("descrizione")}),
              (QStringList{"AB/Ricavi", "CD/Acquisti"}));

    g->selectAll();
    // One answer is set for the whole selection of two rows.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->findChild<QAction *>(QStringLiteral("mnuElimina"))->trigger();
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Causali Contabili Collegamento")), 0);
}

// Accounts: letters refused key by key; a row opened and its description changed in place.
TEST_P(FinestreContabiliTest, ContropartiteDaTastiera)
{
    // Inserted before the window opens, so that the first reading of the grid contains it.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Contropartite"),
                              {{QStringLiteral("Codice sottoconto"), QStringLiteral("0501001")},
                               {QStringLiteral("Descrizione sottoconto"), QStringLiteral("Ricavi")}}));
    auto *w = apriFinestra<frmContropartite>();
    QTableWidget *g = w->griglia();
    ASSERT_EQ(righe(g), QStringList{"0501001/Ricavi"});
    nelRecord(w, [](DialogoVoceContabile *d) {
        QTest::keyClicks(campo(d, "txtSottoconto"), QStringLiteral("12a3b4"));
        // The a and the b are dropped as they are typed, and the digits around them stay in order.
        EXPECT_EQ(campo(d, "txtSottoconto")->text(), QStringLiteral("1234"));
        QTest::keyClick(campo(d, "txtSottoconto"), Qt::Key_Tab);
        // The description is still empty, so this Enter must be refused. The message is checked
        // after the action returns, since the dialog stays open until the second Enter.
        QTest::keyClick(campo(d, "txtDescrizione"), Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()); // the description is required
        QTest::keyClicks(campo(d, "txtDescrizione"), QStringLiteral("Cassa"));
        QTest::keyClick(campo(d, "txtDescrizione"), Qt::Key_Return);
    });
    w->findChild<QAction *>(QStringLiteral("mnuAggiungi"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("La descrizione del sottoconto campo obbligatorio.")));
    EXPECT_EQ(righe(g), (QStringList{"0501001/Ricavi", "1234/Cassa"}));

    g->setCurrentCell(0, 1);
    nelRecord(w, [](DialogoVoceContabile *d) {
        // End moves the cursor behind the existing text, so the typed word is added even if the
        // box opens with its text selected.
        QTest::keyClick(campo(d, "txtDescrizione"), Qt::Key_End);
        QTest::keyClicks(campo(d, "txtDescrizione"), QStringLiteral(" vendite"));
        QTest::keyClick(campo(d, "txtDescrizione"), Qt::Key_Return);
    });
    w->findChild<QAction *>(QStringLiteral("mnuModifica"))->trigger();
    EXPECT_EQ(righe(g), (QStringList{"0501001/Ricavi vendite", "1234/Cassa"}));
}

// The export typed for: a required field missing first, then the run with its file shown; the
// codes are there again when the window opens next time.
TEST_P(FinestreContabiliTest, ExportDaTastiera)
{
    QTemporaryDir cartella;
    // The invoice is dated 2 March 2026, inside the range from 1 to 31 March typed below, so the
    // export has one document to process.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Fatture"),
                              {{QStringLiteral("Numero"), 1},
                               {QStringLiteral("Serie"), QStringLiteral("")},
                               {QStringLiteral("data"), QDate(2026, 3, 2)},
                               {QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                               {QStringLiteral("Tipo cli/for"), QStringLiteral("C")},
                               {QStringLiteral("Codice Cliente"), QStringLiteral("000001")},
                               {QStringLiteral("Totale Documento"), 122}}));
    auto *w = apriFinestra<frmExportContabilita>();
    QString mostrato;
    // Replaces the step that shows the finished file, so the test gets its path instead. The local
    // string is captured by reference and must outlive the calls.
    w->mostraFile = [&](const QString &f) { mostrato = f; };
    // The date box is built around a line edit, and the keys have to go to that inner edit.
    digitaCodice(campo<TextBoxDate>(w, "txtDaData")->casella(), QStringLiteral("01032026"));
    digitaCodice(campo<TextBoxDate>(w, "txtAData")->casella(), QStringLiteral("31032026"));
    const QList<std::pair<const char *, const char *>> codici = {{"txtCausaleIncassi", "IN"},
                                                                 {"txtCausaleFatture", "FV"},
                                                                 {"txtCausaleNoteCredito", "NC"},
                                                                 {"txtCassa", "1601001"},
                                                                 {"txtCausaleOmaggi", "OM"},
                                                                 {"txtImponibileOmaggi", "0810001"},
                                                                 {"txtIvaOmaggi", "0810002"},
                                                                 {"txtClienti", "1201001"},
                                                                 {"txtRicaviStandard", "0501000"},
                                                                 {"txtRicaviAccessori", "0502000"}};
    for (const auto &[nome, testo] : codici)
        scrivi(w, nome, QString::fromUtf8(testo));
    // The codes and dates are filled in but the output file is not, so the export stops with the
    // message and moves the focus to the missing field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtFileGenerato"));
    const QString primaNota = cartella.filePath(QStringLiteral("pn.txt"));
    scrivi(w, "txtFileGenerato", primaNota);
    scrivi(w, "txtFileClienti", cartella.filePath(QStringLiteral("cli.txt")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(mostrato, primaNota);
    EXPECT_TRUE(QFile::exists(primaNota));
    // The invoice has been marked as processed, which shows that the run reached the database and
    // did not just write the file.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture"), QStringLiteral("\"Elaborata\" <> 0")), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A new window object, so the account and file name found in it must come from what the first
    // one stored.
    auto *di = apriFinestra<frmExportContabilita>();
    EXPECT_EQ(campo(di, "txtCassa")->text(), QStringLiteral("1601001"));
    EXPECT_EQ(campo(di, "txtFileGenerato")->text(), primaNota);
}

// The export's fields at the keyboard: each lettered label reaches its own field with no letter
// shared; the labels left to Tab are those the window ran out of letters for.
TEST_P(FinestreContabiliTest, LettereDellExport)
{
    auto *w = apriFinestra<frmExportContabilita>();
    // Compared with an empty list, not just tested for emptiness, so a failure prints the labels
    // at fault.
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    EXPECT_EQ(etichetteSenzaLettera(w,
                                    {"lblCassa",
                                     "lblImponibileOmaggi",
                                     "lblIvaOmaggi",
                                     "lblRicaviStandard",
                                     "lblSottocontoTratte",
                                     "lblSottocontoRicevuteBancarie"}),
              QStringList{});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreContabiliTest);

} // namespace
