/*
 * Tests two note windows: one keeps texts under a code in "Note aggiuntive", the other edits the
 * NOTE column of a customer and pastes selected text into a document body. The tests type or set a
 * text, trigger an action and compare the column read by valore with what was entered. What
 * matters throughout is that text survives exactly, with its line breaks, apostrophes and outer
 * blanks, and that a refused save loses neither the user's text nor the stored one.
 */
#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/RecordCondivisi.h"
#include "core/db/Query.h"
#include "masterdata/frmNote.h"
#include "masterdata/frmNoteAggiuntive.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class FinestraNote : public FinestraDbTest
{
protected:
    // Runs a query with bound values and returns the first column of the first row. Failure and no
    // row both give an invalid QVariant, which becomes an empty string, so a comparison with a
    // text that is not empty still fails.
    QVariant valore(const QString &sql, const QVariantList &valori)
    {
        Query q(db);
        if (!q.esegui(sql, valori) || !q.next())
            return {};
        return q.valore(0);
    }
};

// A code typed in lower case with blanks is stored trimmed and upper case, with the text as
// typed on several lines; the row loads again from its code.
TEST_P(FinestraNote, TestoSalvatoSottoIlCodiceMaiuscolo)
{
    auto *w = new frmNoteAggiuntive;
    // Without this attribute, closing does not delete the window while the test holds pointers to
    // it and its fields.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(w);
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuStampa"))->isVisible());
    auto *codice = campo(w, "txtCodice");
    auto *testo = campo<QPlainTextEdit>(w, "txtDescrizione");
    // Two blanks before and one after: leaving the field must turn this into GARANZIA.
    QTest::keyClicks(codice, QStringLiteral("  garanzia "));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("GARANZIA"));
    ASSERT_TRUE(testo->hasFocus());
    QTest::keyClicks(testo, QStringLiteral("Garanzia di 24 mesi"));
    // In the text box Return starts a new line and does not save; it is stored as a single \n.
    QTest::keyClick(testo, Qt::Key_Return);
    QTest::keyClicks(testo, QStringLiteral("dall'acquisto."));
    // mnuNuovo saves the record, then empties the window and returns to the code.
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Testo\" FROM \"Note aggiuntive\" WHERE \"Codice\" = ?"),
                     {QStringLiteral("GARANZIA")})
                  .toString(),
              QStringLiteral("Garanzia di 24 mesi\ndall'acquisto."));
    EXPECT_TRUE(codice->hasFocus());
    // Lower case again finds the row, and loading it must not count as a change.
    QTest::keyClicks(codice, QStringLiteral("garanzia"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(testo->toPlainText(), QStringLiteral("Garanzia di 24 mesi\ndall'acquisto."));
    EXPECT_FALSE(w->variato());

    // An empty text is refused.
    testo->clear();
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La descrizione e' un campo obbligatorio."));
    EXPECT_TRUE(testo->hasFocus());
}

// A save the user gives up (the row was changed by another window) says so and keeps the text.
TEST_P(FinestraNote, SalvataggioFallitoTieneIlTesto)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Note aggiuntive\" (\"Codice\", \"Testo\") VALUES ('A', 'Vecchio')")));
    auto *w = new frmNoteAggiuntive;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    mostra(w);
    auto *codice = campo(w, "txtCodice");
    auto *testo = campo<QPlainTextEdit>(w, "txtDescrizione");
    QTest::keyClicks(codice, QStringLiteral("a"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // The cursor goes to the end first, so that the typed text gives "Vecchio nuovo".
    QTest::keyClick(testo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(testo, QStringLiteral(" nuovo"));
    // This plays the other window. It must run after the row is loaded and before it is saved, or
    // there would be no conflict to detect.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Note aggiuntive\" SET \"Testo\" = 'Altrui', \"hWnd\" = 999, "
                                         "\"ClientName\" = 'ALTRA' WHERE \"Codice\" = 'A'")));
    avvisi.rispondi(Avvisi::Risposta::No);
    w->strumento(QStringLiteral("mnuNuovo"))->trigger();
    ASSERT_FALSE(avvisi.voci.isEmpty());
    // Other messages may come before the error, so the last one is checked.
    EXPECT_EQ(avvisi.voci.last().testo, QStringLiteral("Errore durante la scrittura del record."));
    EXPECT_EQ(testo->toPlainText(), QStringLiteral("Vecchio nuovo"));
    EXPECT_EQ(codice->text(), QStringLiteral("A"));
    // The other window's text stays in the table, so the abandoned save wrote nothing over it.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Testo\" FROM \"Note aggiuntive\" WHERE \"Codice\" = 'A'"), {}).toString(),
              QStringLiteral("Altrui"));
}

// Plays the document the notes are pasted into, keeping the pasted texts in order of arrival.
class Corpo : public CorpoDocumento
{
public:
    void InserisciTestoACorpo(const QString &testo) override { righe << testo; }
    QStringList righe;
};

// The counterpart's notes: shown only when not blank, never carried to the next counterpart,
// written back as typed, pasted into the body only from a selection.
TEST_P(FinestraNote, NoteDellaControparte)
{
    // The note is bound as a parameter, so its line break and apostrophe need no escaping. The
    // second customer has three blanks, to be treated as no note at all.
    ASSERT_TRUE(db.esegui(QStringLiteral(
                              "INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\", \"NOTE\") "
                              "VALUES ('000001', 'Con note', ?), ('000002', 'Vuote', '   ')"),
                          {QStringLiteral("Consegna al mattino\nCitofono D'Angelo")}));
    // Declared before the window that keeps its address, so it is destroyed after it.
    Corpo corpo;
    frmNote note;
    note.objFormPadre = &corpo;
    note.NomeArchivio = QStringLiteral("Anagrafica Clienti");
    // The trailing blank is deliberate: the code must still find 000001.
    note.controparte = QStringLiteral("000001 ");
    note.CaricaNote();
    ASSERT_TRUE(note.isVisible());
    auto *testo = campo<QPlainTextEdit>(&note, "txtNote");
    EXPECT_EQ(testo->toPlainText(), QStringLiteral("Consegna al mattino\nCitofono D'Angelo"));

    note.findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Selezionare il testo da incollare a corpo del documento."));
    EXPECT_TRUE(corpo.righe.isEmpty());
    // textCursor() returns a copy, so the selection takes effect only with setTextCursor.
    // Positions 0 to 9 cover "Consegna" and the blank after it, and the body must receive the word
    // without the blank.
    QTextCursor c = testo->textCursor();
    c.setPosition(0);
    c.setPosition(9, QTextCursor::KeepAnchor);
    testo->setTextCursor(c);
    note.findChild<QAction *>(QStringLiteral("mnuIncolla"))->trigger();
    EXPECT_EQ(corpo.righe, QStringList{QStringLiteral("Consegna")});

    // Blanks around a note are kept on saving, unlike those around a pasted selection.
    testo->setPlainText(QStringLiteral("  Solo il pomeriggio "));
    note.findChild<QAction *>(QStringLiteral("mnuSalva"))->trigger();
    EXPECT_EQ(valore(QStringLiteral("SELECT \"NOTE\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = '000001'"),
                     {})
                  .toString(),
              QStringLiteral("  Solo il pomeriggio "));

    // The same window is used again. It must hide and drop the first customer's text, or a later
    // save could write it under the wrong code.
    note.controparte = QStringLiteral("000002");
    note.CaricaNote();
    EXPECT_FALSE(note.isVisible());
    EXPECT_TRUE(testo->toPlainText().isEmpty());
    // A table that is no table of parties is never named in a statement.
    note.NomeArchivio = QStringLiteral("Anagrafica Clienti\" SET \"NOTE\" = 'x' --");
    // SalvaNote must return false, and the three blanks of 000002 must still be there.
    EXPECT_FALSE(note.SalvaNote());
    EXPECT_EQ(valore(QStringLiteral("SELECT \"NOTE\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = '000002'"),
                     {})
                  .toString(),
              QStringLiteral("   "));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraNote);

} // namespace
