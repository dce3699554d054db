/*
 * Exercises the VAT codes window, and through it the shared behaviour of the master-data windows,
 * with key and mouse events on a test database. A code typed and left with Tab or Enter is
 * completed, checked and loaded, which moves the window from key entry to the data state; saving,
 * leaving or going to the next record starts from there. Messages and beeps are recorded in
 * avvisi, whose answers must be queued before the action that asks. Two small windows built on the
 * same base test field binding and the F3 link, which hands codes over through flags in the
 * current session.
 */
#include "SupportoFinestre.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/FinestreCollegate.h"
#include "masterdata/frmCodiciIva.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTableView>
#include <QVBoxLayout>

#include "../controls/StampaQt.h"

namespace {

class FinestraIva : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The three rows are part of what the tests expect: the lookup counts three, and the
        // record after 004 is 005. Codes 007, 050, 051, 060, 061 and 099 must stay out, because
        // tests type them as new or unknown codes.
        for (const auto &[codice, descrizione, aliquota] :
             {std::tuple{"004", "IVA 4%", 4.0}, std::tuple{"005", "IVA 5%", 5.0}, std::tuple{"022", "IVA 22%", 22.0}})
            ASSERT_TRUE(db.esegui(
                QStringLiteral(
                    "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\") VALUES (?, ?, ?)"),
                {QString::fromLatin1(codice), QString::fromLatin1(descrizione), aliquota}));
    }

    // The fixture's TearDown closes every program window, this one too.
    static bool giallo(QWidget *c) { return ColoriCampo::sfondo(c) == QColor(255, 255, 0); }
    // Reads one column of one VAT code from the database. The column name is placed into the text,
    // since an identifier cannot be bound, while the code is bound. A failed query and a missing
    // row both give an invalid QVariant, which reads as an empty string or as 0.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Codici Iva\" WHERE \"Codice IVA\" = ?").arg(colonna),
                      {codice})
            || !q.next())
            return {};
        return q.valore(0);
    }
};

// Follows one code from key entry to the data state: 5 is completed to 005, the row is loaded, the
// focus and its yellow background go to the description, and the code field is locked so that the
// key cannot change under the loaded data.
TEST_P(FinestraIva, CodiceCompletatoECaricato)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    auto *descrizione = campo(w, "txtDescrizioneIva");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_TRUE(giallo(codice));
    EXPECT_FALSE(campo<QCheckBox>(w, "chkFlagArt8")->isEnabled()); // key entry
    QTest::keyClicks(codice, QStringLiteral("5"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("005"));
    EXPECT_TRUE(descrizione->hasFocus());
    EXPECT_TRUE(giallo(descrizione));
    EXPECT_FALSE(giallo(codice));
    EXPECT_FALSE(codice->isEnabled());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(descrizione->text(), QStringLiteral("IVA 5%"));
    // The stored 5.0 is shown with a decimal comma and two decimals.
    EXPECT_EQ(campo(w, "txtAliquota")->text(), QStringLiteral("5,00"));
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_FALSE(w->variato());
    // Column widths become the fields' limits.
    EXPECT_EQ(descrizione->maxLength(), 50);
    EXPECT_EQ(codice->maxLength(), 3);
}

// Enter in the code field loads the record as Tab does, from the main keys and the keypad.
TEST_P(FinestraIva, InvioNelCodiceCaricaIlRecord)
{
    for (const auto &[tasto, modo] :
         {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
        auto *codice = campo(w, "txtCodiceIva");
        auto *descrizione = campo(w, "txtDescrizioneIva");
        ASSERT_TRUE(codice->hasFocus());
        QTest::keyClicks(codice, QStringLiteral("22"));
        QTest::keyClick(codice, tasto, modo);
        EXPECT_EQ(codice->text(), QStringLiteral("022")) << tasto;
        EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati) << tasto;
        EXPECT_EQ(descrizione->text(), QStringLiteral("IVA 22%")) << tasto;
        EXPECT_TRUE(descrizione->hasFocus()) << tasto;
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
        // This window type keeps a single open instance, so the first one is destroyed before the
        // next turn opens its own.
        delete w;
    }
}

// Whatever moves the focus, a refused code keeps it, with its text selected.
TEST_P(FinestraIva, CodiceRifiutatoTrattieneIlFocus)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    auto *descrizione = campo(w, "txtDescrizioneIva");
    const QString messaggio = QStringLiteral(
        "I codici IVA devono avere come primo carattere lo zero e devono essere di tre caratteri.");

    // 105 already has three characters, so no zero is put in front of it, and its first character
    // breaks the rule.
    QTest::keyClicks(codice, QStringLiteral("105"));
    QTest::keyClick(codice, Qt::Key_Tab);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, messaggio);
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Codici IVA"));
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_EQ(codice->selectedText(), QStringLiteral("105"));
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);

    // A click through the window, as the mouse gives it.
    avvisi.azzera();
    // Sent to the native window in window coordinates, so Qt itself finds the field under the
    // point and moves the focus. The code is still the refused 105 from the step above, and the
    // click must be undone just as Tab was.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, descrizione->mapTo(w, descrizione->rect().center()));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_EQ(codice->selectedText(), QStringLiteral("105"));
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);

    // "0" is no code: it never leaves the field.
    avvisi.azzera();
    codice->setText(QStringLiteral("0"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_GE(avvisi.beep_, 1);
}

// The window's own code moving the focus: the check runs after the focus event, never inside it.
TEST_P(FinestraIva, MessaggioMaiDentroLaPerditaDelFocus)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    auto *descrizione = campo(w, "txtDescrizioneIva");
    QTest::keyClicks(codice, QStringLiteral("105"));
    descrizione->setFocus(Qt::OtherFocusReason);
    // Still empty here: setFocus has returned, but the check waits for the event loop. A message
    // box opened inside a focus event would move the focus again while Qt is still handling the
    // first move.
    EXPECT_TRUE(avvisi.voci.isEmpty());
    // Lets the event loop run, so the postponed check can show its message and take the focus
    // back.
    QTest::qWait(20);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_EQ(codice->selectedText(), QStringLiteral("105"));
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
}

// While a lookup runs, the focus leaves the code field for the lookup's own sake, so the flag in
// the session turns the check off. The same 105 that is refused elsewhere then passes without a
// message and does not hold the focus.
TEST_P(FinestraIva, RicercaInCorsoSaltaLaValidazione)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    Sessione::corrente().consegna.RicercaInCorso = true;
    QTest::keyClicks(codice, QStringLiteral("105"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // Lowered straight after the Tab, before the expectations, since the flag belongs to the
    // session and not to this window.
    Sessione::corrente().consegna.RicercaInCorso = false;
    EXPECT_TRUE(avvisi.voci.isEmpty());
    EXPECT_FALSE(codice->hasFocus());
}

// Takes a code that is not on file through the whole path: 50 becomes 050, the record starts as
// changed and cannot be deleted, Return in the rate field saves it, and the window goes back to an
// empty key entry.
TEST_P(FinestraIva, NuovoCodiceSalvatoConInvio)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("50"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("050"));
    EXPECT_TRUE(w->variato()); // a new code counts as changed
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    QTest::keyClicks(campo(w, "txtDescrizioneIva"), QStringLiteral("IVA prova"));
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_Tab);
    auto *aliquota = campo(w, "txtAliquota");
    ASSERT_TRUE(aliquota->hasFocus());
    QTest::keyClicks(aliquota, QStringLiteral("22"));
    // The field formats while it is being typed in: 22 already reads 22,00 with the focus still
    // there.
    EXPECT_EQ(aliquota->text(), QStringLiteral("22,00"));
    QTest::keyClick(aliquota, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(valore(QStringLiteral("050"), QStringLiteral("Aliquota")).toDouble(), 22.0);
    EXPECT_EQ(valore(QStringLiteral("050"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA prova"));
    // The save also stamps the row with the workstation's name, the same column that a later test
    // alters to play another user.
    EXPECT_EQ(valore(QStringLiteral("050"), QStringLiteral("ClientName")).toString(), QStringLiteral("POSTAZIONE1"));
    // Back to key entry, empty.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
}

// Enter checks the focused field first: a refused rate keeps the focus and saves nothing.
TEST_P(FinestraIva, InvioConCampoRifiutato)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("51"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtDescrizioneIva"), QStringLiteral("Troppo"));
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_Tab);
    auto *aliquota = campo(w, "txtAliquota");
    QTest::keyClicks(aliquota, QStringLiteral("150"));
    QTest::keyClick(aliquota, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore errato."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Attenzione"));
    EXPECT_TRUE(aliquota->hasFocus());
    // The whole text is selected, so the next digits typed replace the refused rate instead of
    // being added to it.
    EXPECT_EQ(aliquota->selectedText(), aliquota->text());
    EXPECT_EQ(righe(QStringLiteral("Codici Iva"), QStringLiteral("\"Codice IVA\" = ?"), {QStringLiteral("051")}), 0);
}

// Esc on a changed record asks whether to save, and the window may close only if the save succeeds
// or the answer is No. Both ways are tried on the same window, so the first must leave it open and
// usable.
TEST_P(FinestraIva, EscSuRecordVariatoChiedeDiSalvare)
{
    QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *descrizione = campo(w, "txtDescrizioneIva");
    QTest::keyClicks(descrizione, QStringLiteral(" bis"));
    ASSERT_TRUE(w->variato());

    // Yes with the description emptied: the check fails and the window stays, with its data.
    descrizione->clear();
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(descrizione, Qt::Key_Escape);
    // Two messages in a fixed order: the question first, then, after Yes, the refusal from the
    // check made before saving.
    ASSERT_GE(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Codici IVA"));
    EXPECT_EQ(avvisi.voci.at(1).testo, QStringLiteral("La DESCRIZIONE IVA e' un campo obbligatorio."));
    // The QPointer turns null if the window is destroyed, so this stops the test before the calls
    // below would use a dead window.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());

    // No closes without saving.
    avvisi.azzera();
    QTest::keyClicks(descrizione, QStringLiteral("Cambiata"));
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(descrizione, Qt::Key_Escape);
    EXPECT_EQ(avvisi.voci.size(), 1);
    // Written this way the check holds whether closing destroys the window or only hides it.
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_EQ(valore(QStringLiteral("004"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA 4%"));
}

// A window of the framework with an editable list on a text column.
class FinestraConLista : public frmAnagraficaBase
{
public:
    // Works on the real VAT codes table, so each control is tied to an actual column: a list on
    // the description, an option button on the Flag Articolo 8 column, and a linked code field
    // that is tied to no column.
    explicit FinestraConLista(DatabaseAzienda &db)
        : frmAnagraficaBase(QStringLiteral("frmProvaLista"),
                            QStringLiteral("Prova"),
                            std::make_unique<AnagraficaBase>(db,
                                                             QStringLiteral("Codici Iva"),
                                                             QStringLiteral("Codice IVA")))
    {
        lista = new QComboBox(contenuto());
        // A combo box has a line edit only while it is editable, and that line edit is what
        // carries the length limit.
        lista->setEditable(true);
        lega(lista, QStringLiteral("Descrizione Iva"));
        // A code of an archive with letters in its codes, linked by F3.
        deposito = new QLineEdit(contenuto());
        codiceCollegato(deposito, QStringLiteral("frmDepositi"), QString(), QString());
        opzione = new QRadioButton(QStringLiteral("Art. 8"), contenuto());
        lega(opzione, QStringLiteral("Flag Articolo 8"));
        auto *l = new QVBoxLayout(contenuto());
        l->addWidget(lista);
        l->addWidget(deposito);
        l->addWidget(opzione);
    }
    using frmAnagraficaBase::valoriCampi;
    // Plain pointers, not owned here: the controls have the content widget as their parent and are
    // destroyed with it.
    QComboBox *lista;
    QLineEdit *deposito;
    QRadioButton *opzione;
};

// The database does not hold a text to its column's width: the field does, editable lists too.
TEST_P(FinestraIva, ListaModificabileLimitataAllaColonna)
{
    // Never shown: the limit of 50, the width of the description column, is already there once the
    // window has been built.
    FinestraConLista f(db);
    ASSERT_NE(f.lista->lineEdit(), nullptr);
    EXPECT_EQ(f.lista->lineEdit()->maxLength(), 50);
}

// An option button shows a yes/no column as a check box does: its caption is never the value.
TEST_P(FinestraIva, PulsanteDiOpzioneComeCasella)
{
    FinestraConLista f(db);
    f.opzione->setChecked(true);
    EXPECT_EQ(f.valoriCampi().value(QStringLiteral("Flag Articolo 8")), QVariant(1));
    // Clearing unticks the option, whose value then goes from 1 to 0 and not to null.
    f.Azzera_Campi();
    EXPECT_FALSE(f.opzione->isChecked());
    EXPECT_EQ(f.opzione->text(), QStringLiteral("Art. 8"));
    EXPECT_EQ(f.valoriCampi().value(QStringLiteral("Flag Articolo 8")), QVariant(0));
}

// A linked code field takes the keys its archive's codes have: letters too, unless told.
TEST_P(FinestraIva, CodiceCollegatoAccettaLettere)
{
    FinestraConLista *f = new FinestraConLista(db);
    mostra(f);
    f->deposito->setFocus();
    // The constructor links this field without naming a filter, so the letter A gets in;
    // FinestraChiamante further down asks for digits only.
    QTest::keyClicks(f->deposito, QStringLiteral("A1"));
    EXPECT_EQ(f->deposito->text(), QStringLiteral("A1"));
    EXPECT_EQ(avvisi.beep_, 0);
}

// Esc leaves a wrong code behind: the closed window has nothing to check and says nothing.
TEST_P(FinestraIva, EscConCodiceErratoChiudeSenzaMessaggi)
{
    QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("105"));
    QTest::keyClick(codice, Qt::Key_Escape);
    // Leaves time for a check postponed by the lost focus: if closing did not cancel it, its
    // message would turn up here.
    QTest::qWait(20);
    EXPECT_FALSE(w && w->isVisible());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// Control+E is both "Cancella" and "Esci" in the standard table: it must close, never delete.
TEST_P(FinestraIva, TastoCondivisoNonCancellaMai)
{
    QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
    EXPECT_EQ(w->strumento(QStringLiteral("mnuCancella"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    EXPECT_EQ(w->strumento(QStringLiteral("mnuEsci"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // A Yes is kept ready on purpose: if Control+E reached the delete command, the answer would
    // confirm it and the row count below would drop to 0.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(righe(QStringLiteral("Codici Iva"), QStringLiteral("\"Codice IVA\" = ?"), {QStringLiteral("004")}), 1);
    EXPECT_FALSE(w && w->isVisible());
}

// F3 in a VAT-code field opens a linked VAT codes window; its Ritorno writes the code back.
TEST_P(FinestraIva, F3RestituisceIlCodice)
{
    frmCodiciIva *chiamante = apriFinestra<frmCodiciIva>();
    auto *codice = campo(chiamante, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("60"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(chiamante, "txtDescrizioneIva"), QStringLiteral("Indetraibile"));
    // This option is what enables the field for the deductible VAT code, where F3 is pressed
    // below.
    QTest::mouseClick(campo<QRadioButton>(chiamante, "optIndetraibilità1"), Qt::LeftButton);
    auto *detraibile = campo(chiamante, "txtCodIvaDetraibile");
    ASSERT_TRUE(detraibile->isEnabled());
    detraibile->setFocus();
    QTest::keyClicks(detraibile, QStringLiteral("7"));
    QTest::keyClick(detraibile, Qt::Key_F3);

    frmCodiciIva *master = nullptr;
    // The caller is itself a VAT codes window, so the linked one is recognised as the other
    // visible window of the same type.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (t != chiamante && qobject_cast<frmCodiciIva *>(t) && t->isVisible())
            master = static_cast<frmCodiciIva *>(t);
    ASSERT_NE(master, nullptr);
    // Ritorno closes this window, and the test still asks it for its visibility afterwards. With
    // the attribute off it outlives the close, and the test deletes it at the end.
    master->setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(master));
    EXPECT_EQ(master->windowTitle(), QStringLiteral("Codici IVA->Codici IVA"));
    // The caller stays disabled for as long as the linked window is open, and is enabled again
    // when the code comes back.
    EXPECT_FALSE(chiamante->isEnabled());
    EXPECT_TRUE(master->strumento(QStringLiteral("mnuRitorno"))->isVisible());
    // The key written by the link, completed; the focus on the description of a new row.
    EXPECT_EQ(campo(master, "txtCodiceIva")->text(), QStringLiteral("007"));
    auto *descrizione = campo(master, "txtDescrizioneIva");
    EXPECT_TRUE(descrizione->hasFocus());
    QTest::keyClicks(descrizione, QStringLiteral("IVA 7"));
    // Control+T is Ritorno: it saves the new row 007, closes the linked window and writes 007 over
    // the 7 typed in the calling field.
    QTest::keyClick(descrizione, Qt::Key_T, Qt::ControlModifier);

    EXPECT_FALSE(master->isVisible());
    EXPECT_EQ(detraibile->text(), QStringLiteral("007"));
    EXPECT_TRUE(chiamante->isEnabled());
    EXPECT_EQ(valore(QStringLiteral("007"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA 7"));
    // The calling field gets the focus back and takes the returned code as a change.
    QApplication::setActiveWindow(chiamante);
    QTest::qWait(50);
    EXPECT_TRUE(detraibile->hasFocus());
    // The flag that announces a returned value must be used up by now, or the next field to get
    // the focus would take the value for its own.
    EXPECT_FALSE(Sessione::corrente().consegna.ValoreLinkRestituito);
    EXPECT_FALSE(CampoInvariato(detraibile));
    delete master;
}

// Control+U goes to the next record. With Yes the change must be saved before the move, so the
// test looks both at row 004 in the database and at row 005 on the screen.
TEST_P(FinestraIva, SuccessivoSuRecordVariatoChiede)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // End drops any selection made when the field got the focus, so the text is added at the end
    // and gives IVA 4% ridotta.
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_End);
    QTest::keyClicks(campo(w, "txtDescrizioneIva"), QStringLiteral(" ridotta"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_U, Qt::ControlModifier);
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_EQ(valore(QStringLiteral("004"), QStringLiteral("Descrizione Iva")).toString(),
              QStringLiteral("IVA 4% ridotta"));
    EXPECT_EQ(codice->text(), QStringLiteral("005"));
    EXPECT_EQ(campo(w, "txtDescrizioneIva")->text(), QStringLiteral("IVA 5%"));
}

// The rate decides which boxes may be used: 0 opens the article 8 box and closes reverse charge,
// and 22 does the opposite. A tick that the new rate does not allow has to be removed as well, or
// it would be saved behind a disabled box.
TEST_P(FinestraIva, RegoleDiAliquotaEIndetraibilita)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("61"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtDescrizioneIva"), QStringLiteral("Esente"));
    QTest::keyClick(campo(w, "txtDescrizioneIva"), Qt::Key_Tab);
    auto *aliquota = campo(w, "txtAliquota");
    QTest::keyClicks(aliquota, QStringLiteral("0"));
    QTest::keyClick(aliquota, Qt::Key_Tab);
    EXPECT_TRUE(campo<QCheckBox>(w, "chkFlagArt8")->isEnabled());
    EXPECT_FALSE(campo<QCheckBox>(w, "chkReverseCharge")->isEnabled());
    campo<QCheckBox>(w, "chkFlagArt8")->setChecked(true);
    aliquota->setFocus();
    QTest::keyClicks(aliquota, QStringLiteral("22"));
    QTest::keyClick(aliquota, Qt::Key_Tab);
    EXPECT_FALSE(campo<QCheckBox>(w, "chkFlagArt8")->isChecked());
    EXPECT_FALSE(campo<QCheckBox>(w, "chkFlagArt8")->isEnabled());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkReverseCharge")->isEnabled());

    // "Altro" with 40 stores 40; "No" stores 0 whatever the field held.
    QTest::mouseClick(campo<QRadioButton>(w, "optIndetraibilità3"), Qt::LeftButton);
    auto *perc = campo(w, "txtPercIndetraibilità");
    ASSERT_TRUE(perc->isEnabled());
    perc->setFocus();
    // The letter is dropped as it is typed, so 4x0 leaves 40.
    QTest::keyClicks(perc, QStringLiteral("4x0"));
    EXPECT_EQ(perc->text(), QStringLiteral("40"));
    // Saving by a direct call leaves the window on record 061, so the option can be changed and
    // the same row saved a second time.
    ASSERT_TRUE(w->Salva_Record());
    EXPECT_EQ(valore(QStringLiteral("061"), QStringLiteral("Percentuale indetraibilità")).toInt(), 40);
    QTest::mouseClick(campo<QRadioButton>(w, "optIndetraibilità0"), Qt::LeftButton);
    EXPECT_TRUE(perc->text().isEmpty());
    ASSERT_TRUE(w->Salva_Record());
    EXPECT_EQ(valore(QStringLiteral("061"), QStringLiteral("Percentuale indetraibilità")).toInt(), 0);
}

// F4 in the code field opens the lookup with the lookup-running flag raised; the chosen code
// comes back into the field and the window moves on to the description.
TEST_P(FinestraIva, F4ScegliDallaRicerca)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    bool ricercaInCorso = false;
    bool scelto = false;
    // Must be set before F4: the lookup is modal, so the key press does not return until this
    // callback has chosen a row.
    quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *modale) {
        scelto = true;
        // Copied while the lookup is open, because by the time F4 returns the flag is lowered
        // again.
        ricercaInCorso = Sessione::corrente().consegna.RicercaInCorso;
        auto *griglia = modale->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        ASSERT_NE(griglia, nullptr);
        // The code field is empty, so nothing narrows the list and the three seeded rows are
        // there, with 004 in the first.
        EXPECT_EQ(griglia->model()->rowCount(), 3);
        griglia->setCurrentIndex(griglia->model()->index(0, 0));
        QTest::keyClick(griglia, Qt::Key_Return);
    });
    QTest::keyClick(codice, Qt::Key_F4);
    QTest::qWait(50);
    // If the lookup never opened, nothing in the callback would have been checked.
    ASSERT_TRUE(scelto);
    EXPECT_TRUE(ricercaInCorso);
    EXPECT_FALSE(Sessione::corrente().consegna.RicercaInCorso);
    EXPECT_EQ(codice->text(), QStringLiteral("004"));
    EXPECT_TRUE(campo(w, "txtDescrizioneIva")->hasFocus());
    EXPECT_EQ(campo(w, "txtDescrizioneIva")->text(), QStringLiteral("IVA 4%"));
}

// A save refused at the stamp check keeps the window open with what was typed.
TEST_P(FinestraIva, SalvataggioRifiutatoTieneIDati)
{
    QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *descrizione = campo(w, "txtDescrizioneIva");
    QTest::keyClicks(descrizione, QStringLiteral("Nuova descrizione"));
    // Another workstation loads the same row meanwhile.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"ClientName\" = 'ALTRA' WHERE \"Codice IVA\" = '004'")));
    // Answers are used in the order they are queued: the first goes to the save question, the
    // second to the warning about the other user's changes.
    avvisi.rispondi(Avvisi::Risposta::Si); // save?
    avvisi.rispondi(Avvisi::Risposta::No); // overwrite the other's changes?
    QTest::keyClick(descrizione, Qt::Key_Escape);
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Il record è stato variato da un altro utente/istanza.\nSi desidera proseguire "
                             "sovrascrivendo le variazioni?"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(descrizione->text(), QStringLiteral("Nuova descrizione"));
    // Refusing the overwrite leaves the row as it was, while the typed text stays on the screen
    // for the user to decide on.
    EXPECT_EQ(valore(QStringLiteral("004"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA 4%"));
}

// A free field's caption renamed with a click is there again at the next opening.
TEST_P(FinestraIva, DidascaliaCampoLiberoRinominata)
{
    QPointer<frmCodiciIva> w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *etichetta = campo<QLabel>(w, "lblLibero1");
    ASSERT_TRUE(etichetta->isEnabled());
    bool chiesto = false;
    // Set before the click, since the dialog is modal and the click returns only when it has been
    // closed.
    quandoAppare<QInputDialog>([&](QInputDialog *d) {
        chiesto = true;
        EXPECT_EQ(d->labelText(), QStringLiteral("Inserire il nuovo titolo per il campo libero."));
        EXPECT_EQ(d->textValue(), QStringLiteral("Libero 2"));
        // The blanks at both ends must be gone in the label: the new caption is trimmed.
        d->setTextValue(QStringLiteral("  Centro di costo  "));
        d->accept();
    });
    QTest::mouseClick(etichetta, Qt::LeftButton);
    ASSERT_TRUE(chiesto);
    EXPECT_EQ(etichetta->text(), QStringLiteral("Centro di costo"));
    w->close();
    EXPECT_FALSE(w->isVisible());

    frmCodiciIva *di_nuovo = apriFinestra<frmCodiciIva>();
    EXPECT_EQ(campo<QLabel>(di_nuovo, "lblLibero1")->text(), QStringLiteral("Centro di costo"));
    // Label numbers start from 0 and default captions from 1, so lblLibero0 shows Libero 1. It was
    // not renamed and keeps its default.
    EXPECT_EQ(campo<QLabel>(di_nuovo, "lblLibero0")->text(), QStringLiteral("Libero 1"));
}

// Enter goes into the note as a new line; Tab walks every field without a check stopping it.
TEST_P(FinestraIva, NotaETabulazione)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("22"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *nota = campo<QPlainTextEdit>(w, "txtNoteIVA");
    nota->setFocus();
    QTest::keyClicks(nota, QStringLiteral("Riga uno"));
    QTest::keyClick(nota, Qt::Key_Return);
    QTest::keyClicks(nota, QStringLiteral("Riga due"));
    EXPECT_EQ(nota->toPlainText(), QStringLiteral("Riga uno\nRiga due"));
    // No row has a note, so neither Return was taken as a save, unlike Return in the rate field.
    EXPECT_EQ(righe(QStringLiteral("Codici Iva"), QStringLiteral("\"Nota su documenti\" IS NOT NULL"), {}), 0);
    campo(w, "txtDescrizioneIva")->setFocus();
    QSet<QString> visitati;
    // Forty Tabs may go round the window more than once, which does no harm because the names go
    // into a set. Were Tab typed into the note as a character, the walk would stop there and the
    // fields after it would be missing.
    for (int i = 0; i < 40; ++i) {
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        visitati.insert(f->objectName());
        QTest::keyClick(f, Qt::Key_Tab);
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    for (const char *n : {"txtAliquota", "txtCodiceEDI", "txtNoteIVA", "txtLibero2", "cmbNaturaFatturePA"})
        EXPECT_TRUE(visitati.contains(QString::fromUtf8(n))) << n;
    EXPECT_FALSE(visitati.contains(QStringLiteral("txtCodiceIva"))); // locked in the data state
}

// A window of another archive with a VAT-code field: F3 takes the VAT codes window.
class FinestraChiamante : public frmAnagraficaBase
{
public:
    explicit FinestraChiamante(DatabaseAzienda &db)
        : frmAnagraficaBase(QStringLiteral("frmProvaChiamante"),
                            QStringLiteral("Prova"),
                            std::make_unique<AnagraficaBase>(db,
                                                             QStringLiteral("Codici Iva"),
                                                             QStringLiteral("Codice IVA")))
    {
        iva = new QLineEdit(contenuto());
        iva->setObjectName(QStringLiteral("txtCodiceIvaCliente"));
        // The link names the window to open and two of its fields, and here it limits the keys to
        // digits, which suits VAT codes.
        codiceCollegato(iva,
                        QStringLiteral("frmCodiciIva"),
                        QStringLiteral("txtDescrizioneIva"),
                        QStringLiteral("txtCodiceIva"),
                        GestoreCampi::Filtro::SoloNumeri);
        auto *l = new QVBoxLayout(contenuto());
        l->addWidget(iva);
    }
    QLineEdit *iva;
};

// Lists the visible VAT codes windows only. Closed ones that still exist, because their deletion
// on close was turned off, are left out, so the callers can ask for exactly one.
QList<frmCodiciIva *> finestreIvaAperte()
{
    QList<frmCodiciIva *> l;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<frmCodiciIva *>(t); f && f->isVisible())
            l << f;
    return l;
}

// A calling window shown, with `codice` typed in its VAT-code field (the focus left there).
FinestraChiamante *chiamanteConCodice(DatabaseAzienda &db, const QString &codice)
{
    auto *chiamante = new FinestraChiamante(db);
    // The caller receives a window that survives its own close and has to delete it.
    chiamante->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(chiamante);
    chiamante->iva->setFocus();
    QTest::keyClicks(chiamante->iva, codice);
    return chiamante;
}

// The VAT window on the new code 61: taken by F3 from a calling window's field (`chiamante`
// set), or opened on its own with the code typed and Tab.
void apriSulCodice61(DatabaseAzienda &db,
                     bool daChiamante,
                     QPointer<FinestraChiamante> &chiamante,
                     QPointer<frmCodiciIva> &w)
{
    // The windows are handed back through the two references because a function that uses ASSERT
    // must return void. Only the F3 path has a caller for Ritorno to go back to, so tests of that
    // command ask for it.
    if (daChiamante) {
        chiamante = chiamanteConCodice(db, QStringLiteral("61"));
        QTest::keyClick(chiamante->iva, Qt::Key_F3);
        ASSERT_EQ(finestreIvaAperte().size(), 1);
        w = finestreIvaAperte().constFirst();
        // Ritorno may close this window; with the attribute off the pointer stays good and the
        // test deletes it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    } else {
        // Here chiamante is left null, and the tests use that to tell the two cases apart.
        w = apriFinestra<frmCodiciIva>();
        QTest::keyClicks(campo(w, "txtCodiceIva"), QStringLiteral("61"));
        QTest::keyClick(campo(w, "txtCodiceIva"), Qt::Key_Tab);
    }
}

// The VAT codes window has one instance: F3 from another window's field takes the open one,
// asks about its changed record, and starts it afresh on the typed code under the new link.
TEST_P(FinestraIva, F3PrendeLIstanzaAperta)
{
    QPointer<frmCodiciIva> aperta = apriFinestra<frmCodiciIva>();
    auto *codice = campo(aperta, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(aperta, "txtDescrizioneIva"), QStringLiteral(" cambiata"));

    auto *chiamante = chiamanteConCodice(db, QStringLiteral("5"));
    avvisi.rispondi(Avvisi::Risposta::No); // the open window's changes: not saved
    QTest::keyClick(chiamante->iva, Qt::Key_F3);
    QTest::qWait(50);

    ASSERT_EQ(finestreIvaAperte().size(), 1);
    // The same object as before, not a second window that looks like it.
    ASSERT_EQ(finestreIvaAperte().constFirst(), aperta.data());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"));
    EXPECT_EQ(valore(QStringLiteral("004"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA 4%"));
    EXPECT_EQ(aperta->windowTitle(), QStringLiteral("Prova->Codici IVA"));
    EXPECT_TRUE(aperta->strumento(QStringLiteral("mnuRitorno"))->isVisible());
    EXPECT_FALSE(chiamante->isEnabled());
    EXPECT_EQ(codice->text(), QStringLiteral("005"));
    EXPECT_EQ(campo(aperta, "txtDescrizioneIva")->text(), QStringLiteral("IVA 5%"));

    // Ritorno gives back 005 where 5 was typed, so the value compared below can only have come
    // through the link or its completion.
    QTest::keyClick(campo(aperta, "txtDescrizioneIva"), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(aperta && aperta->isVisible());
    EXPECT_EQ(chiamante->iva->text(), QStringLiteral("005"));
    EXPECT_TRUE(chiamante->isEnabled());
    delete aperta;
    delete chiamante;
}

// Tools take no focus: "Nuovo" and "Ritorno", however given, check the field being typed in
// first, so a refused value is never saved.
TEST_P(FinestraIva, StrumentiVerificanoIlCampoAttivo)
{
    enum Via { Clic, ControlN, ControlT };
    struct Caso
    {
        const char *nome;
        const char *campo;
        const char *testo;
        const char *messaggio;
        Via via;
    };
    // Each row pairs a value that its field refuses, a rate of 150 or the unknown code 99, with
    // one way of giving the command. Every row must end the same way: one message, nothing saved,
    // the focus in the field.
    const Caso casi[] = {
        {"Nuovo cliccato, aliquota 150", "txtAliquota", "150", "Valore errato.", Clic},
        {"Control+N, aliquota 150", "txtAliquota", "150", "Valore errato.", ControlN},
        {"Nuovo cliccato, codice inesistente", "txtCodIvaDetraibile", "99", "Codice Iva inesistente.", Clic},
        {"Ritorno, aliquota 150", "txtAliquota", "150", "Valore errato.", ControlT},
        {"Ritorno, codice inesistente", "txtCodIvaDetraibile", "99", "Codice Iva inesistente.", ControlT},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        QPointer<FinestraChiamante> chiamante;
        QPointer<frmCodiciIva> w;
        // A fatal failure inside the helper ends only the helper; this wrapper ends the test too,
        // before the window pointers are used.
        ASSERT_NO_FATAL_FAILURE(apriSulCodice61(db, c.via == ControlT, chiamante, w));
        QTest::keyClicks(campo(w, "txtDescrizioneIva"), QStringLiteral("Nuovo codice"));
        // The field for the deductible code opens only with this option.
        if (QString::fromLatin1(c.campo) == QLatin1String("txtCodIvaDetraibile"))
            QTest::mouseClick(campo<QRadioButton>(w, "optIndetraibilità1"), Qt::LeftButton);
        auto *f = campo(w, c.campo);
        f->setFocus();
        QTest::keyClicks(f, QString::fromLatin1(c.testo));
        // Emptied again here, so that the count below takes in only what the command itself
        // causes.
        avvisi.azzera();
        switch (c.via) {
        case Clic:
            // The click goes to the tool button itself. It takes no focus, so the field is not
            // left by the click and the command has to start the check on its own.
            QTest::mouseClick(w->findChild<QToolBar *>()->widgetForAction(w->strumento(QStringLiteral("mnuNuovo"))),
                              Qt::LeftButton);
            break;
        case ControlN:
            QTest::keyClick(f, Qt::Key_N, Qt::ControlModifier);
            break;
        case ControlT:
            QTest::keyClick(f, Qt::Key_T, Qt::ControlModifier);
            break;
        }
        QTest::qWait(20);
        ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromLatin1(c.messaggio));
        EXPECT_EQ(righe(QStringLiteral("Codici Iva"), QStringLiteral("\"Codice IVA\" = ?"), {QStringLiteral("061")}), 0);
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_TRUE(f->hasFocus());
        if (chiamante) {
            // The typed code may or may not have been completed by now; what matters is that no
            // other value was written to it.
            EXPECT_TRUE(chiamante->iva->text() == QStringLiteral("61")
                        || chiamante->iva->text() == QStringLiteral("061"));
            EXPECT_FALSE(chiamante->isEnabled());
        }
        avvisi.rispondi(Avvisi::Risposta::No);
        delete w;
        delete chiamante;
    }
}

// A rate typed and left unchecked when the user went to another window is checked whatever
// starts the save, from whichever window: nothing is saved, and the VAT window comes forward
// with the focus in the refused field.
TEST_P(FinestraIva, ValoreRifiutatoMaiSalvatoDaUnAltraFinestra)
{
    enum Via { Nuovo, Ritorno, PresaConF3, DomandaDiChiusura };
    struct Caso
    {
        const char *nome;
        Via via;
        QStringList messaggi;
    };
    const QString vuoiSalvare = QStringLiteral("I dati sono stati modificati.\nVuoi salvare?");
    const QString errato = QStringLiteral("Valore errato.");
    // The expected messages are in order. Nuovo and Ritorno go straight to the check of the field,
    // while F3 and Esci first ask whether to save and reach the check only after the Yes.
    const Caso casi[] = {
        {"Nuovo cliccato", Nuovo, {errato}},
        {"Ritorno cliccato", Ritorno, {errato}},
        {"F3 da un'altra finestra prende quella aperta", PresaConF3, {vuoiSalvare, errato}},
        {"Esci cliccato, Vuoi salvare? Si", DomandaDiChiusura, {vuoiSalvare, errato}},
    };
    auto pulsante = [](frmCodiciIva *w, const char *nome) {
        return w->findChild<QToolBar *>()->widgetForAction(w->strumento(QString::fromLatin1(nome)));
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        QPointer<FinestraChiamante> chiamante;
        QPointer<frmCodiciIva> w;
        ASSERT_NO_FATAL_FAILURE(apriSulCodice61(db, c.via == Ritorno, chiamante, w));
        auto *descrizione = campo(w, "txtDescrizioneIva");
        ASSERT_TRUE(descrizione->hasFocus());
        QTest::keyClicks(descrizione, QStringLiteral("Nuovo codice"));
        QTest::keyClick(descrizione, Qt::Key_Tab);
        auto *aliquota = campo(w, "txtAliquota");
        ASSERT_TRUE(aliquota->hasFocus());
        QTest::keyClicks(aliquota, QStringLiteral("150"));

        // Going to another window is not leaving the field: nothing is checked yet.
        QLineEdit altrove;
        // A separate top-level window takes the activation, so the rate loses the focus without
        // the user having moved to another field.
        mostra(&altrove);
        ASSERT_FALSE(aliquota->hasFocus());
        QTest::qWait(20);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();

        switch (c.via) {
        case Nuovo:
            QTest::mouseClick(pulsante(w, "mnuNuovo"), Qt::LeftButton);
            break;
        case Ritorno:
            QTest::mouseClick(pulsante(w, "mnuRitorno"), Qt::LeftButton);
            break;
        case DomandaDiChiusura:
            avvisi.rispondi(Avvisi::Risposta::Si);
            QTest::mouseClick(pulsante(w, "mnuEsci"), Qt::LeftButton);
            break;
        case PresaConF3:
            // Only this case creates its caller here, after the rate has been typed: its F3 has to
            // find the VAT window already open with unsaved data.
            chiamante = chiamanteConCodice(db, QStringLiteral("5"));
            avvisi.rispondi(Avvisi::Risposta::Si);
            QTest::keyClick(chiamante->iva, Qt::Key_F3);
            break;
        }
        QTest::qWait(20);
        // Compares the whole list, so an extra message or a different order fails too.
        EXPECT_EQ(avvisi.testi(), c.messaggi);
        EXPECT_EQ(righe(QStringLiteral("Codici Iva"), QStringLiteral("\"Codice IVA\" = ?"), {QStringLiteral("061")}), 0);
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("061"));
        // Bringing a window forward is not immediate, so the focus is awaited for up to two
        // seconds and not read once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return aliquota->hasFocus(); }, 2000));
        EXPECT_EQ(aliquota->text(), QStringLiteral("150,00"));
        EXPECT_EQ(aliquota->selectedText(), aliquota->text());
        if (c.via == PresaConF3) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Codici IVA")); // not taken by the caller
            // The take-over failed, so the caller must not stay locked waiting for a code that
            // will never come.
            EXPECT_TRUE(chiamante->isEnabled());
        }

        // Put right, the same path saves.
        avvisi.azzera();
        // The refused 150,00 is still selected, so these digits replace it.
        QTest::keyClicks(aliquota, QStringLiteral("22"));
        if (c.via == Ritorno || c.via == Nuovo) {
            QTest::mouseClick(pulsante(w, c.via == Ritorno ? "mnuRitorno" : "mnuNuovo"), Qt::LeftButton);
            EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
            EXPECT_DOUBLE_EQ(valore(QStringLiteral("061"), QStringLiteral("Aliquota")).toDouble(), 22.0);
            // The saved row is removed, so that 061 is a new code again in the next turn.
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Codici Iva\" WHERE \"Codice IVA\" = '061'")));
        }
        avvisi.rispondi(Avvisi::Risposta::No);
        delete w;
        delete chiamante;
    }
}

// Focus on a check box or a list shows its hint in the status band, as on a text field.
TEST_P(FinestraIva, SuggerimentoAlFocus)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    QTest::keyClicks(campo(w, "txtCodiceIva"), QStringLiteral("22"));
    QTest::keyClick(campo(w, "txtCodiceIva"), Qt::Key_Tab);
    // Hints are compared exactly, leading blanks included, and read as UTF-8 because some hold
    // accented letters.
    const struct
    {
        const char *campo;
        const char *suggerimento;
    } casi[] = {
        {"chkMonteAcquisti", "Per aziende in ventilazione. Indica se concorre a formare il monte acquisti"},
        {"cmbNaturaFatturePA",
         "Indicatore la natura IVA da riportare nelle fatture elettroniche verso la Pubblica Amministrazione"},
        {"optIndetraibilità2", "Scegliere la percentuale di indetraibilità da applicare all'aliquota IVA"},
        {"txtAliquota", " Digitare la Percentuale Iva ( 0 per abilitare Esenzione Iva)"},
        {"txtDescrizioneIva", " Digitare la Descrizione dell'Iva"},
    };
    for (const auto &c : casi) {
        auto *f = campo<QWidget>(w, c.campo);
        f->setFocus(Qt::TabFocusReason);
        // Gives the window a moment to send the hint to the status band.
        QTest::qWait(10);
        EXPECT_EQ(avvisi.ultimaBarraStato, QString::fromUtf8(c.suggerimento)) << c.campo;
    }
}

// At 1366x768 the window opens showing all its fields: no scroll bars in the main area.
TEST_P(FinestraIva, ApreSenzaBarreDiScorrimento)
{
    QMdiArea area;
    // The area is 1366 by 628, which leaves 140 of the screen's 768 for what stands around it.
    area.resize(1366, 768 - 140);
    area.show();
    auto *w = new frmCodiciIva;
    // Shown through the program's own MDI function and not with apriFinestra, because the size
    // given to the sub-window is what is being tested.
    MostraFinestraMDI(w, &area);
    auto *sfondo = w->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
    ASSERT_NE(sfondo, nullptr);
    // The window settles once laid out at its first size.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !sfondo->horizontalScrollBar()->isVisible() && !sfondo->verticalScrollBar()->isVisible(); }, 3000));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Having no scroll bars is not enough: the frame must also lie wholly inside the area.
    EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry()));
}

// A screenshot for the eye (CORVELLA_SCREENSHOT names the file): the window in its data state.
TEST_P(FinestraIva, Aspetto)
{
    frmCodiciIva *w = apriFinestra<frmCodiciIva>();
    // At least 760 by 700, and larger where the window's own hint asks for more in either
    // direction.
    w->resize(w->sizeHint().expandedTo(QSize(760, 700)));
    auto *codice = campo(w, "txtCodiceIva");
    QTest::keyClicks(codice, QStringLiteral("4"));
    QTest::keyClick(codice, Qt::Key_Tab);
    const QString file = qEnvironmentVariable("CORVELLA_SCREENSHOT");
    // The test runs for more than one database engine; saving for one of them keeps the others
    // from writing over the same file.
    if (!file.isEmpty() && GetParam() == MotoreDb::Sqlite) {
        EXPECT_TRUE(w->grab().save(file));
    }
    // No caption is cut: every label gets at least the width its text needs, as shown (an Alt
    // letter's marker is not drawn).
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty()) {
            // Double markers are set aside first, then the single ones removed, then each pair put
            // back as one. So &Iva && bolli is measured as Iva & bolli; removing the single ones
            // first would lose the real ampersand.
            const QString mostrato
                = QString(l->text()).replace(QLatin1String("&&"), QChar(1)).remove(u'&').replace(QChar(1), u'&');
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(mostrato)) << l->text().toStdString();
        }
}

// TEST_P only declares a test; it takes an instantiation with parameter values, given here for the
// fixture, to run it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraIva);

} // namespace
