/*
 * Drives the document import/export window and the commitments import dialog with key, mouse and
 * action events, then checks the messages shown, the rows in the archive and the remembered
 * settings. The fixture's company gets one price list in the set-up, and the window's list field
 * is tested against it. Messages are collected in `avvisi`, which is cleared before a command and
 * given its answer beforehand. The steps within a test build on each other: the export fills the
 * exchange tables that the following import reads, and the settings are read back only after the
 * window has closed.
 */
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "documents/DocumentiVenditaImpExp.h"
#include "documents/frmDocumentiVenditaImpExp.h"
#include "documents/frmImportImpegni.h"
#include "core/Ambiente.h"
#include "core/db/CreazioneDatabase.h"
#include "ProvaDocumenti.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The fixture's company opened as the session's, where the window works.
class FinestraImpExpTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so without
        // this check the lines below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
        // The code "01" is what the window must make of a typed "1", and the description is what
        // it must show beside it.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Listini"),
                                  {{QStringLiteral("Numero Listino"), QStringLiteral("01")},
                                   {QStringLiteral("Descrizione Listino"), QStringLiteral("Pubblico")}}));
    }
    void TearDown() override
    {
        // Windows go first, while the database and session they work on are still there; the base
        // tear-down follows.
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }
};

// "DB corrente" names the company database on either engine: the export writes its invoice into
// the company's own exchange tables, the import then finds it already there and says so, and the
// choices are remembered when the window closes.
TEST_P(FinestraImpExpTest, ExportNelDbCorrenteImportDelGiaEsistenteEImpostazioniRicordate)
{
    // The invoice is built through the document class and not through a window. The result `Nuovo`
    // confirms that it is still a new document, header and row included, before `salva` stores it.
    auto d = documento(QStringLiteral("FATTURA"));
    d->testata().data = QDate(2025, 2, 3);
    d->testata().deposito = QStringLiteral("000001");
    ASSERT_NE(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::NonTrovata);
    ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10)));
    ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

    auto *w = apriFinestra<frmDocumentiVenditaImpExp>();
    QTest::mouseClick(campo<QPushButton>(w, "cmdDBCorrente"), Qt::LeftButton);
    // The same path is expected again at the end of the test, as the remembered file name.
    EXPECT_EQ(campo(w, "txtNomeFile")->text(), PercorsoDbCorrente(db));
    digitaCodice(campo(w, "txtNumeroListino"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtNumeroListino")->text(), QStringLiteral("01"));
    EXPECT_EQ(campo(w, "txtDescrizioneListino")->text(), QStringLiteral("Pubblico"));

    // Option 0 is the import and option 1 the export. The keys move within the radio group, so
    // Down both selects and checks the export, and Up later returns to the import.
    auto *import = campo<QRadioButton>(w, "optTipoOperazione0");
    import->setFocus(Qt::TabFocusReason);
    QTest::keyClick(import, Qt::Key_Down);
    ASSERT_TRUE(campo<QRadioButton>(w, "optTipoOperazione1")->isChecked());
    // The two operations enable opposite fields: the date range belongs to the export, the choice
    // of marked documents to the import. The way back is checked further down.
    EXPECT_FALSE(campo<QCheckBox>(w, "chkImportaContrassegnati")->isEnabled());
    EXPECT_TRUE(campo<QWidget>(w, "txtDaData")->isEnabled());
    // Clearing first lets the comparison below cover the complete list of messages of this
    // command. The Yes must be in place before `trigger()`, which runs the command before it
    // returns.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("Attenzione verrà eseguito l'export dei documenti selezionati nelle tabelle "
                                          "frontiera.\nSi desidera proseguire?"),
                           QStringLiteral("Esportati n. 1 documenti nelle tabelle frontiera 'ImpExp Documenti "
                                          "Testate' e 'ImpExp Documenti Righe'.")}));
    // The chosen columns are joined with a slash: type F for the invoice, year 2025 from its date
    // of 3 February 2025, and the item of its only row.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"ImpExp Documenti Righe\""),
                         {},
                         {QStringLiteral("TipoDocumento"), QStringLiteral("Anno"), QStringLiteral("Codice Articolo")}),
              QStringList{QStringLiteral("F/2025/ART1")});

    QTest::keyClick(campo<QRadioButton>(w, "optTipoOperazione1"), Qt::Key_Up);
    ASSERT_TRUE(import->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkImportaContrassegnati")->isEnabled());
    EXPECT_FALSE(campo<QWidget>(w, "txtDaData")->isEnabled());
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    // The indexes 1 and 2 used below need at least three messages; stopping here avoids reading
    // past the end of the list. The first message is not compared.
    ASSERT_GE(avvisi.testi().size(), 3);
    EXPECT_EQ(avvisi.testi().at(1),
              QStringLiteral("Riscontrati n. 1 documenti che non è stato possibile importare perchè erano già "
                             "esistenti."));
    EXPECT_EQ(avvisi.testi().at(2),
              QStringLiteral("Documento n.") + QString::number(d->testata().numero)
                  + QStringLiteral(" non importato perchè già esistente."));
    // The import met the invoice it had been exported from, so the count stays at one and no
    // second copy was added.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);

    w->close();
    // The last operation chosen was the import, hence "0" and not the "1" of the export. The list
    // is remembered in its completed form, "01", not as typed.
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Imp/Exp documenti: tipo operazione"), {}), QStringLiteral("0"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Imp/Exp documenti: numero listino"), {}), QStringLiteral("01"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Imp/Exp documenti: nomefile"), {}), PercorsoDbCorrente(db));
}

// Ok checks the file and the standard price list before anything runs.
TEST_P(FinestraImpExpTest, OkSenzaFileOListinoNonEsegueNulla)
{
    auto *w = apriFinestra<frmDocumentiVenditaImpExp>();
    // Each step below removes the cause of the previous message, so the next check is reached: no
    // file name, then a name with no file behind it, then a valid database but no price list. The
    // lists hold exactly one message, which shows that the confirmation question did not come up
    // either.
    campo(w, "txtNomeFile")->clear();
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Indicare il file da cui importare i dati.")});
    campo(w, "txtNomeFile")->setText(cartella() + QStringLiteral("/manca.mdb"));
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("File inesistente o percorso non accessibile. Indicare un percorso valido.")});
    QTest::mouseClick(campo<QPushButton>(w, "cmdDBCorrente"), Qt::LeftButton);
    campo(w, "txtNumeroListino")->clear();
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuOk"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral(
                  "Indicare il numero di listino standard, da associare ai clienti e ai documenti generati.")});
}

// The commitments window: a file typed, a number range, Enter; the series typed in the first
// box is copied into the second; the answer Yes copies the commitment in.
TEST_P(FinestraImpExpTest, ImportImpegniDaTastiera)
{
    // A second company database is the source of the import. The inner block ends the life of its
    // connection before the dialog opens the same file.
    const QString file = cartella() + QStringLiteral("/ALTRAARCHI.MDB");
    {
        ParametriConnessione p;
        p.percorso = file;
        QString errore;
        ASSERT_TRUE(CreazioneDatabase::creaDaTemplate(p, Ambiente::percorsoTemplate(), &errore))
            << errore.toStdString();
        DatabaseAzienda altra;
        ASSERT_TRUE(altra.apri(p));
        // Two commitments on either side of the upper limit: with the range 1 to 5 typed later,
        // number 3 is taken and number 8 is left out.
        for (const int numero : {3, 8}) {
            ASSERT_TRUE(inserisciRiga(altra,
                                      QStringLiteral("Impegni da Clienti"),
                                      {{QStringLiteral("Numero"), numero},
                                       {QStringLiteral("Serie"), QStringLiteral("A")},
                                       {QStringLiteral("data"), QDate(2025, 5, 5)},
                                       {QStringLiteral("Codice Cliente"), QStringLiteral("000012")},
                                       {QStringLiteral("Numero Movimento"), numero}}));
            // The commitment's goods row is tied to its header by the same "Numero Movimento", and
            // repeats its number and series.
            ASSERT_TRUE(inserisciRiga(altra,
                                      QStringLiteral("Movimenti Magazzino"),
                                      {{QStringLiteral("Numero Movimento"), numero},
                                       {QStringLiteral("Numero Riga"), 0},
                                       {QStringLiteral("Numero"), numero},
                                       {QStringLiteral("Serie"), QStringLiteral("A")},
                                       {QStringLiteral("Tipo documento"), QStringLiteral("I")},
                                       {QStringLiteral("Causale Magazzino"), QStringLiteral("004")},
                                       {QStringLiteral("Deposito"), QStringLiteral("000001")},
                                       {QStringLiteral("Codice Articolo"), QStringLiteral("ART2")},
                                       {QStringLiteral("Quantità"), 5.0}}));
        }
    }
    // A dialog: owned by the test, so that no window of it outlives the test.
    const auto finestra = apri<frmImportImpegni>();
    frmImportImpegni *w = finestra.get();
    auto *nome = campo(w, "txtNomeFile");
    nome->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(nome, file);
    QTest::keyClick(nome, Qt::Key_Tab);
    // The second Tab goes to whichever control took the focus after the file name, so the test
    // depends only on the number field being two steps away.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto *daNumero = campo(w, "txtDaNumero");
    ASSERT_TRUE(daNumero->hasFocus());
    // The letter is refused while typing, so "1x" leaves "1".
    QTest::keyClicks(daNumero, QStringLiteral("1x"));
    EXPECT_EQ(daNumero->text(), QStringLiteral("1"));
    QTest::keyClick(daNumero, Qt::Key_Tab);
    auto *daSerie = campo(w, "txtDaSerie");
    ASSERT_TRUE(daSerie->hasFocus());
    QTest::keyClicks(daSerie, QStringLiteral("a"));
    // The copy into the second box happens at each key, still in lower case; the first box turns
    // to upper case only when it is left, as checked after the Tab.
    EXPECT_EQ(campo(w, "txtASerie")->text(), QStringLiteral("a"));
    QTest::keyClick(daSerie, Qt::Key_Tab);
    EXPECT_EQ(daSerie->text(), QStringLiteral("A"));
    auto *aNumero = campo(w, "txtANumero");
    ASSERT_TRUE(aNumero->hasFocus());
    QTest::keyClicks(aNumero, QStringLiteral("5"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    // Enter in the last field starts the import by itself; no button or menu action is used.
    QTest::keyClick(aNumero, Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("Attenzione gli ordini/impegni selezionati saranno importati.\rSi desidera "
                                          "proseguire?"),
                           QStringLiteral("Importati n. 1 ordini/impegni.")}));
    // Only the commitment inside the range arrived, with its number and series kept.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Impegni da Clienti\""),
                         {},
                         {QStringLiteral("Numero"), QStringLiteral("Serie")}),
              QStringList{QStringLiteral("3/A")});
}

// Whatever operation is chosen, every field and option shown has an Alt letter of its own that
// reaches it.
TEST_P(FinestraImpExpTest, OgniCampoHaLaSuaLettera)
{
    auto *w = apriFinestra<frmDocumentiVenditaImpExp>();
    // Changing the operation changes which fields are in use, so the letters are checked again
    // after every choice. The helpers return the faults they find, and an empty list means none;
    // the trace names the option in a failure.
    for (const char *operazione :
         {"optTipoOperazione0", "optTipoOperazione1", "optTipoOperazione3", "optTipoOperazione2"}) {
        SCOPED_TRACE(operazione);
        campo<QRadioButton>(w, operazione)->click();
        EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        EXPECT_EQ(difettiLettereCaselle(w), QStringList{});
    }
}

// Tests written with TEST_P run only for the parameters given by an instantiation, which this line
// supplies.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraImpExpTest);
