/*
 * Drives the catalogue import windows from the keyboard against a test database and checks
 * messages, fields and stored rows. A test writes a small price file, opens a window, fills its
 * fields with scrivi and digitaCodice, and starts the run through ok. Notices collect in avvisi,
 * which is emptied between steps because many checks compare its whole content. The choices a run
 * depends on, including the answer to a question, must be in place before ok is called.
 */
#include "CatalogoProva.h"

#include "core/Impostazioni.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportArchivioLibrerie.h"
#include "exchange/frmImportMetel2.h"
#include "exchange/frmImportMetel20.h"
#include "exchange/frmImportMetel21.h"
#include "exchange/frmImportRema.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace {

class frmImportCatalogoTest : public CatalogoTest
{
protected:
    // The hook is static, and one test sets it to a lambda that holds a reference to its own local
    // string. Left in place, it would point to a dead variable in the tests that follow.
    void TearDown() override
    {
        FinestraImportCatalogo::apriTracciato = {};
        CatalogoTest::TearDown();
    }
    // Starts the import the way a user would: the key goes to whatever widget has the focus, not
    // to w itself, so the focus must already be inside the window. The action is looked up first
    // so that a missing or changed shortcut is reported by name. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void ok(QWidget *w)
    {
        auto *a = w->findChild<QAction *>(QStringLiteral("mnuOk"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    }
};

// The METEL 021 window from its keys: the advice at the opening, trial mode, the checks before
// the run in order, the trial's count, then the real run and the second real run that only
// updates; the net-price choice is kept for the next opening.
TEST_P(frmImportCatalogoTest, Metel21ProvaERealeDaTastiera)
{
    // One header and one item row. The item code expected later, ABCP1, is the first two values
    // joined, and 2000, 3000 and 10 lead to the cost and price worked out below.
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("P1"),
                                      QStringLiteral("8001234567895"),
                                      QStringLiteral("Presa"),
                                      QStringLiteral("2000"),
                                      QStringLiteral("3000"),
                                      QStringLiteral("10"))});
    auto *w = apriFinestra<frmImportMetel21>();
    // Lets pending events run, so that the notice shown at the opening is in the list before it is
    // read.
    QCoreApplication::processEvents();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Importa prezzi"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importazione METEL (version 21)"));
    EXPECT_TRUE(campo<QCheckBox>(w, "chkImportProva")->isChecked());
    // While trial mode is on, overwriting is both off and locked.
    EXPECT_FALSE(campo<QCheckBox>(w, "chkSovrascrivi")->isEnabled());
    EXPECT_FALSE(campo<QCheckBox>(w, "chkSovrascrivi")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkEliminaSpazi")->isChecked());
    avvisi.azzera();

    // The shortcut is sent to the focused widget, so a field of this window has to hold the focus
    // before the first run.
    campo(w, "txtNomefile")->setFocus(Qt::OtherFocusReason);
    ok(w);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare il nome del file prezzi")});
    EXPECT_TRUE(campo(w, "txtNomefile")->hasFocus());
    avvisi.azzera();
    // From here each run has one more field filled in and must give exactly one message, the next
    // in order: file, then price list, then supplier. Swapping two checks in the window would
    // break these comparisons.
    scrivi(w, "txtNomefile", f);
    ok(w);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare il listino in cui scaricare i prezzi.")});
    avvisi.azzera();
    // A short code is completed when it is typed: 1 becomes 01 and the description of that list is
    // filled in. Further down, 22 becomes 022 in the same way.
    digitaCodice(campo(w, "txtListinoDest"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtListinoDest")->text(), QStringLiteral("01"));
    EXPECT_EQ(campo(w, "txtDesListinoDest")->text(), QStringLiteral("Listino base"));
    ok(w);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare il codice del fornitore.")});
    avvisi.azzera();
    digitaCodice(campo(w, "txtCodiceFornitore1"), QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtRagioneSocialeFornitore1")->text(), QStringLiteral("Grossista elettrico"));
    scrivi(w, "txtUnitaMisura", QStringLiteral("PZ"));
    digitaCodice(campo(w, "txtCodiceIva"), QStringLiteral("22"));
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));
    scrivi(w, "txtSconto1", QStringLiteral("10"));
    // The discount is shown again with two decimals, so 10 reads 10,00.
    EXPECT_EQ(campo(w, "txtSconto1")->text(), QStringLiteral("10,00"));
    scrivi(w, "txtSconto2", QStringLiteral("10"));

    // The required fields are now filled, so the trial reaches the file and reports what it would
    // do: one item to create and one price to import.
    ok(w);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Import prezzi di listino"));
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Rilevati n.1 nuovi articoli da creare in anagrafica articoli.\n"
                             "Rilevati n.1 nuovi record prezzi di listino importabili."));
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Informazione);
    // The trial counted a new item but wrote none, so the real run below still finds it missing
    // and creates it.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli")), 0);
    avvisi.azzera();

    // Space on the focused box switches trial mode off as a user would, which also runs the
    // window's reaction to it: overwriting prices becomes ticked, while overwriting items stays
    // off.
    auto *prova = campo<QCheckBox>(w, "chkImportProva");
    prova->setFocus(Qt::TabFocusReason);
    QTest::keyClick(prova, Qt::Key_Space);
    EXPECT_TRUE(campo<QCheckBox>(w, "chkSovrascrivi")->isChecked());
    EXPECT_FALSE(campo<QCheckBox>(w, "chkSovrascriviArt")->isChecked());
    ok(w);
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Creati n.1 nuovi articoli con valori minimi in anagrafica articoli.\n"
                             "Importati n.1 nuovi record prezzi di listino."));
    EXPECT_EQ(avvisi.voci.at(0).icona, Avvisi::Icona::Informazione);
    // The cost comes from the 2000 in the row, which counts as 2.00, less the two discounts of 10
    // one after the other: 2.00, then 1.80, then 1.62. Taking 20 off at once would give 1.60.
    EXPECT_NEAR(numero(QStringLiteral("SELECT \"Costo Standard\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                      "Articolo\" = 'ABCP1'")),
                1.62,
                1e-9);
    avvisi.azzera();

    // With this box ticked the discounts are worked into the price instead of being stored beside
    // it.
    auto *netto = campo<QCheckBox>(w, "chkPrezziNettoSconti");
    netto->setFocus(Qt::TabFocusReason);
    QTest::keyClick(netto, Qt::Key_Space);
    ok(w);
    ASSERT_EQ(avvisi.voci.size(), 1);
    // The item and its price exist after the first real run, so the second one reports a single
    // update and no creation.
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Aggiornati n.1 record prezzi di listino esistenti."));
    // The 3000 in the row counts as 3.00, and two discounts of 10 give 2.70 and then 2.43. The
    // first discount is stored as 0, otherwise it would be taken off twice.
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"prezzo\", \"Sconto 1\" FROM \"Prezzi Di Listino\"")),
              QStringList{QStringLiteral("2.43|0")});
    // Leaves the first window before the stored choice is read and a second window is opened to
    // pick it up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Import listini metel 21, prezzi netto sconti")), QStringLiteral("1"));
    auto *w2 = apriFinestra<frmImportMetel21>();
    EXPECT_TRUE(campo<QCheckBox>(w2, "chkPrezziNettoSconti")->isChecked());
}

// A header of another version asks; No imports nothing. The layout text is written.
TEST_P(frmImportCatalogoTest, VersioneDiversaETracciato)
{
    // The header says 021 while the window opened below expects 020, and this mismatch is what
    // raises the question. The third value, the barcode in the first test, is left empty.
    const QString f = file({intestazioneMetel(QStringLiteral("021")),
                            rigaMetel(QStringLiteral("ABC"),
                                      QStringLiteral("P1"),
                                      {},
                                      QStringLiteral("Presa"),
                                      QStringLiteral("100"),
                                      QStringLiteral("200"),
                                      QStringLiteral("1"))});
    auto *w = apriFinestra<frmImportMetel20>();
    QCoreApplication::processEvents();
    avvisi.azzera();
    scrivi(w, "txtNomefile", f);
    digitaCodice(campo(w, "txtListinoDest"), QStringLiteral("01"));
    digitaCodice(campo(w, "txtCodiceFornitore1"), QStringLiteral("000007"));
    // The answer has to be queued first, because the question comes up while ok is still running.
    avvisi.rispondi(Avvisi::Risposta::No);
    ok(w);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral(
                  "La versione del file METEL è diversa da 020, vuoi proseguire ugualmente con l'import?")});
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli")), 0);

    QString aperto;
    // Takes the path the window would have opened, so the test can read the file itself.
    FinestraImportCatalogo::apriTracciato = [&](const QString &p) { aperto = p; };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_FALSE(aperto.isEmpty());
    QFile t(aperto);
    // Opened without the Text flag, so the line ends stay as \r\n and the checks below see the
    // bytes as written.
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray testo = t.readAll();
    EXPECT_TRUE(testo.startsWith("'-----------------------------------\r\n'Tracciato record Metel versione 20\r\n"));
    // The three numbers are first position, last position and length: from 97 to 97 is 1
    // character.
    EXPECT_TRUE(testo.contains("'Lead Time         97    97     1\r\n"));
    EXPECT_FALSE(testo.contains("Electroc."));
}

// The other members show their own fields: REMA's suffix field, the bookshop archive's
// separator (0 refused) and no supplier required there.
TEST_P(frmImportCatalogoTest, CampiDeiFormati)
{
    auto *rema = apriFinestra<frmImportRema>();
    EXPECT_NE(rema->findChild<QLineEdit *>(QStringLiteral("txtSuffissoCodArt")), nullptr);
    // These fields must not exist at all in this window, which is stricter than being hidden.
    for (const char *nome : {"chkSuSchede", "txtSconto1", "fraFiltri", "chkEliminaSpazi", "txtSeparatore"})
        EXPECT_EQ(rema->findChild<QWidget *>(QString::fromLatin1(nome)), nullptr) << nome;
    EXPECT_EQ(rema->findChild<QAction *>(QStringLiteral("mnuTracciato")), nullptr);

    // Seventeen fields, with different values in the numbered places so that a shifted column
    // shows up. The sixth, L1, becomes the item code, and Ed, Ita and the 2 turn up in the notes
    // checked at the end.
    const QStringList campi{QStringLiteral("1"),
                            QStringLiteral("2"),
                            QStringLiteral("3"),
                            QStringLiteral("Titolo"),
                            QStringLiteral("5"),
                            QStringLiteral("L1"),
                            QStringLiteral("Ed"),
                            QStringLiteral("Ita"),
                            QString(),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("4.5"),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral(" ")};
    const QString f = file({campi.join(QLatin1Char(';'))}, QStringLiteral("lostrana.txt"));
    auto *w = apriFinestra<frmImportArchivioLibrerie>();
    QCoreApplication::processEvents();
    // The separator is entered as a character code: 124 is the vertical bar, while the file above
    // is joined with semicolons, whose code is 59.
    EXPECT_EQ(campo(w, "txtSeparatore")->text(), QStringLiteral("124"));
    avvisi.azzera();
    scrivi(w, "txtNomefile", f);
    digitaCodice(campo(w, "txtListinoDest"), QStringLiteral("01"));
    // Emptying the field makes the run stop with the required-field message. File and list are
    // already filled in, so nothing else can be the cause.
    campo(w, "txtSeparatore")->clear();
    campo(w, "txtSeparatore")->setFocus(Qt::OtherFocusReason);
    ok(w);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
    avvisi.azzera();
    scrivi(w, "txtSeparatore", QStringLiteral("59"));
    auto *prova = campo<QCheckBox>(w, "chkImportProva");
    prova->setFocus(Qt::TabFocusReason);
    QTest::keyClick(prova, Qt::Key_Space);
    // No supplier has been entered, yet the import completes.
    ok(w);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Creati n.1 nuovi articoli con valori minimi in anagrafica articoli.\n"
                                         "Importati n.1 nuovi record prezzi di listino.")});
    EXPECT_EQ(leggi(QStringLiteral("SELECT \"NOTE\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'L1'")),
              QStringList{QStringLiteral("Editore: Ed Ita - Priorità: 2 - Stato: Titolo in catalogo")});
}

// Each catalogue import window gives every field and option an Alt letter of its own that
// reaches it.
TEST_P(frmImportCatalogoTest, OgniCampoHaLaSuaLettera)
{
    // The windows have different types, so each is wrapped in a function returning a plain
    // QWidget. They are created one at a time inside the loop, not all at once here.
    const std::vector<std::pair<const char *, std::function<QWidget *()>>> finestre{
        {"METEL", [] { return apriFinestra<frmImport>(); }},
        {"METEL 2", [] { return apriFinestra<frmImportMetel2>(); }},
        {"METEL 20", [] { return apriFinestra<frmImportMetel20>(); }},
        {"METEL 21", [] { return apriFinestra<frmImportMetel21>(); }},
        {"REMA", [] { return apriFinestra<frmImportRema>(); }},
        {"librerie", [] { return apriFinestra<frmImportArchivioLibrerie>(); }},
    };
    for (const auto &[nome, apri] : finestre) {
        SCOPED_TRACE(nome);
        QWidget *w = apri();
        QCoreApplication::processEvents();
        // Trial mode changes which options are enabled, so the letters are checked in both states.
        for (bool prova : {true, false}) {
            campo<QCheckBox>(w, "chkImportProva")->setChecked(prova);
            EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
            EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
        }
        // Closed before the next window opens, so the windows do not pile up.
        w->close();
    }
}

// TEST_P bodies run only for an instantiated suite, so the tests above depend on this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmImportCatalogoTest);

} // namespace
