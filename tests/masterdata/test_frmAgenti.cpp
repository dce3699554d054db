/*
 * Drives the agents window with simulated keys and clicks against a test database, then compares
 * the boxes on screen, the recorded messages and the stored rows. The usual path is to open the
 * window, type a code and leave it with Tab, which takes the window from key entry to the data
 * state, fill in the other fields and save with Enter. Messages pile up in the shared recorder
 * avvisi, so a test that checks several steps empties it in between. Answers and handlers for a
 * list have to be set before the action that brings up the question or the list.
 */
#include "SupportoFinestre.h"
#include "core/Sessione.h"
#include "support/AttesaModale.h"

#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Valuta.h"
#include "core/db/Query.h"
#include "masterdata/frmAgenti.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

// Puts the reference rows of the agents window on top of the shared database fixture, so that the
// linked codes and the company's proposals have known values.
class FinestraAgenti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's own SetUp, not this one.
        // Without this test the inserts below would run on a database that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Codice ISO\", \"Area Nazione\") VALUES ('IT', 'Italia', 'IT', 0)")));
        // A second nation outside Italy's area 0, for the test that saves a foreign agent.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Codice ISO\", \"Area Nazione\") VALUES ('DE', 'Germania', 'DE', 1)")));
        // The code is stored with its leading zero: a typed 22 has to be completed to 022 before
        // it finds this row.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", "
                                             "\"Aliquota\") VALUES ('022', 'IVA 22%', 22)")));
        // The table is emptied so that the row inserted next is the one the window takes its
        // proposals from.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        // These four values come back as proposals in a new agent, shown with two decimals and a
        // comma: 8.5 appears as 8,50.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Tabella Azienda"),
                                  {{QStringLiteral("Codice Iva Standard"), QStringLiteral("022")},
                                   {QStringLiteral("Perc Ritenuta"), 23.0},
                                   {QStringLiteral("Perc Imponibile Ritenuta"), 50.0},
                                   {QStringLiteral("Perc Enasarco"), 8.5}}));
    }

    // Reads from the table, so that a check sees what was saved and not what the window shows. The
    // code must be given as stored, for example 000007 and not 7.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        return valoreDi(db, QStringLiteral("Anagrafica Agenti"), colonna, QStringLiteral("Codice Agente"), codice);
    }
};

// A new agent from the keyboard: the code completed, the company's proposals filled in, the
// brackets and the mode written, Enter saving and going back to key entry.
TEST_P(FinestraAgenti, NuovoAgenteConScaglioniEPredefiniti)
{
    frmAgenti *w = apriFinestra<frmAgenti>();
    auto *codice = campo(w, "txtCodiceAgente");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000000"));
    // One digit is enough: leaving the field completes 7 to 000007 and looks it up. No row has it,
    // so the window goes on with a new agent and gives the focus to the name.
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("000007"));
    EXPECT_TRUE(campo(w, "txtRagioneSociale")->hasFocus());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    // The company row holds just the code 022. The description and the rate are not in it, so they
    // have to be looked up in the VAT table.
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));
    EXPECT_EQ(campo(w, "txtDescrizioneIva")->text(), QStringLiteral("IVA 22%"));
    EXPECT_EQ(campo(w, "txtAliquota")->text(), QStringLiteral("22,00"));
    EXPECT_EQ(campo(w, "txtPercRitenuta")->text(), QStringLiteral("23,00"));
    EXPECT_EQ(campo(w, "txtPercImpRitenuta")->text(), QStringLiteral("50,00"));
    EXPECT_EQ(campo(w, "txtEnasarco")->text(), QStringLiteral("8,50"));
    // Nothing is stored under this code yet, so there is nothing to delete. The same tool is on
    // further down, once the saved agent is loaded again.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    // Personal data only for a natural person.
    EXPECT_FALSE(campo(w, "txtCognome")->isEnabled());
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Rossi Mario"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("it"));
    EXPECT_EQ(campo(w, "txtCodiceNazione")->text(), QStringLiteral("IT"));
    EXPECT_EQ(campo(w, "txtDescrizioneNazione")->text(), QStringLiteral("Italia"));
    scrivi(w, "txtScaglione_0", QStringLiteral("5"));
    EXPECT_EQ(campo(w, "txtScaglione_0")->text(), QStringLiteral("5,00"));
    // The brackets between 0 and 3 stay untouched, so a rate written to the wrong column would
    // show. The comma is the decimal mark: 4,3 is stored as 4.3 and shown as 4,30 when loaded
    // again.
    scrivi(w, "txtScaglione_3", QStringLiteral("4,3"));
    campo<QRadioButton>(w, "optPerCliente")->click();
    campo<QCheckBox>(w, "chkPersonaFisica")->click();
    EXPECT_TRUE(campo(w, "txtCognome")->isEnabled());
    auto *note = w->findChild<QPlainTextEdit *>(QStringLiteral("txtNote"));
    ASSERT_NE(note, nullptr);
    note->setFocus(Qt::OtherFocusReason);
    // The blanks at both ends must reach the table unchanged, so nothing on the way may trim this
    // text.
    QTest::keyClicks(note, QStringLiteral("  a capo "));
    // A QPlainTextEdit takes Enter as a new line, so the focus goes to a one-line field before the
    // key that saves.
    campo(w, "txtContatto")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(w, "txtContatto"), Qt::Key_Return);

    // A save without objections leaves the recorder empty. On failure the collected texts are
    // printed and tell which check refused.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString k = QStringLiteral("000007");
    EXPECT_EQ(valore(k, QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Rossi Mario"));
    EXPECT_EQ(valore(k, QStringLiteral("Calcolo provvigione")).toString(), QStringLiteral("C"));
    // No sex button was touched: M is what a new agent gets by itself.
    EXPECT_EQ(valore(k, QStringLiteral("Sesso")).toString(), QStringLiteral("M"));
    EXPECT_NEAR(valore(k, QStringLiteral("Scaglione 0")).toDouble(), 5.0, 1e-6);
    EXPECT_NEAR(valore(k, QStringLiteral("Scaglione 3")).toDouble(), 4.3, 1e-5);
    EXPECT_NEAR(valore(k, QStringLiteral("Perc Enasarco")).toDouble(), 8.5, 1e-9);
    EXPECT_NEAR(valore(k, QStringLiteral("Aliquota")).toDouble(), 22.0, 1e-9);
    EXPECT_EQ(valore(k, QStringLiteral("Persona Fisica")).toInt(), 1);
    EXPECT_EQ(valore(k, QStringLiteral("NOTE")).toString(), QStringLiteral("  a capo "));
    EXPECT_EQ(valore(k, QStringLiteral("Codice IVA")).toString(), QStringLiteral("022"));
    // Back in key entry, with the new last code.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), k);

    // Loaded again: percentages as shown, the mode and the brackets.
    QTest::keyClicks(codice, QStringLiteral("7"));
    // The same typing that started a new agent now finds the row, so the window loads it.
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtScaglione_3")->text(), QStringLiteral("4,30"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optPerCliente")->isChecked());
    EXPECT_TRUE(campo(w, "txtCognome")->isEnabled());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    // Filling the fields from the row must not count as an edit, or an untouched agent would look
    // changed.
    EXPECT_FALSE(w->variato());
}

// The checks before saving, in order, each keeping the window as it is.
TEST_P(FinestraAgenti, CampiObbligatoriEPercentuali)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""))); // no proposals: no VAT code
    frmAgenti *w = apriFinestra<frmAgenti>();
    auto *codice = campo(w, "txtCodiceAgente");
    QTest::keyClicks(codice, QStringLiteral("1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);

    // Enter goes to whichever field has the focus, which after a refusal is the field at fault.
    // The recorder is emptied first, so the messages read afterwards belong to this attempt alone.
    const auto invio = [&] {
        avvisi.azzera();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // Name, nation and VAT code are all empty here, yet one message is expected: the checks stop
    // at the first missing field.
    invio();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La ragione sociale e' un campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtRagioneSociale")->hasFocus());
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Bianchi"));
    invio();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La nazione e' un campo obbligatorio.")});
    // DE and not IT, because the wrong VAT number at the end is let through for a foreign agent.
    scrivi(w, "txtCodiceNazione", QStringLiteral("DE"));
    invio();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Il codice iva è un campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtCodiceIva")->hasFocus());

    // An unknown VAT code keeps the focus.
    avvisi.azzera();
    QTest::keyClicks(campo(w, "txtCodiceIva"), QStringLiteral("9"));
    QTest::keyClick(campo(w, "txtCodiceIva"), Qt::Key_Tab);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice IVA non in archivio.")});
    EXPECT_TRUE(campo(w, "txtCodiceIva")->hasFocus());
    // The refused text is still in the field: without the selection the new digits would be added
    // to it.
    campo(w, "txtCodiceIva")->selectAll();
    QTest::keyClicks(campo(w, "txtCodiceIva"), QStringLiteral("22"));
    QTest::keyClick(campo(w, "txtCodiceIva"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));

    // A bracket rate beyond 100 is refused and kept.
    avvisi.azzera();
    scrivi(w, "txtScaglione_9", QStringLiteral("150"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Valore errato.")});
    EXPECT_TRUE(campo(w, "txtScaglione_9")->hasFocus());
    campo(w, "txtScaglione_9")->selectAll();
    // The low end of the range is not zero: -10 is accepted, shown as -10,00 and saved as such.
    QTest::keyClicks(campo(w, "txtScaglione_9"), QStringLiteral("-10"));
    QTest::keyClick(campo(w, "txtScaglione_9"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtScaglione_9")->text(), QStringLiteral("-10,00"));

    // A foreign agent is saved without checking a wrong VAT number.
    scrivi(w, "txtPI", QStringLiteral("12345"));
    invio();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("000001"), QStringLiteral("Partita Iva")).toString(), QStringLiteral("12345"));
    EXPECT_NEAR(valore(QStringLiteral("000001"), QStringLiteral("Scaglione 9")).toDouble(), -10.0, 1e-6);
}

// A stored sex other than M or F, a flag stored as -1 and a mode other than A or C: shown as
// the rules say, and a save leaves the sex as stored.
TEST_P(FinestraAgenti, ValoriFuoriListaCaricati)
{
    // The row is written straight to the table to get values that do not match the window's own
    // choices.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Agenti"),
                              {{QStringLiteral("Codice Agente"), QStringLiteral("000003")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Verdi")},
                               {QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                               {QStringLiteral("Codice IVA"), QStringLiteral("022")},
                               {QStringLiteral("Sesso"), QStringLiteral("X")},
                               {QStringLiteral("Obsoleto"), -1},
                               {QStringLiteral("Calcolo provvigione"), QStringLiteral("Z")},
                               {QStringLiteral("Provvigioni maturate"), QVariant::fromValue(Valuta::daIntero(12))}}));
    frmAgenti *w = apriFinestra<frmAgenti>();
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000003"));
    QTest::keyClicks(campo(w, "txtCodiceAgente"), QStringLiteral("3"));
    QTest::keyClick(campo(w, "txtCodiceAgente"), Qt::Key_Tab);
    // X matches neither button, so both stay off. Choosing one here would make the next save
    // replace the stored value.
    EXPECT_FALSE(campo<QRadioButton>(w, "optM")->isChecked());
    EXPECT_FALSE(campo<QRadioButton>(w, "optF")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkObsoleto")->isChecked());
    // Unlike the sex, the mode is not kept: Z is shown as the choice for C, and the save below
    // stores C.
    EXPECT_TRUE(campo<QRadioButton>(w, "optPerCliente")->isChecked());
    // The window already shows C for Z and a tick for -1, but such readings at load do not mark
    // the record as changed.
    EXPECT_FALSE(w->variato());
    // Ticking a box marks the record changed.
    campo<QCheckBox>(w, "chkRichiestaDati")->click();
    EXPECT_TRUE(w->variato());
    QTest::keyClick(campo(w, "txtRagioneSociale"), Qt::Key_Return);
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Sesso")).toString(), QStringLiteral("X"));
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Calcolo provvigione")).toString(), QStringLiteral("C"));
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Richiesta trattamento dati")).toInt(), 1);
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Obsoleto")).toInt(), 1);
    // The test never touches this amount: the save must carry the 12 through and not overwrite it
    // with zero.
    EXPECT_EQ(Valuta::daDb(valore(QStringLiteral("000003"), QStringLiteral("Provvigioni maturate"))),
              Valuta::daIntero(12));
}

// A new agent with another agent's VAT number asks first; No keeps the focus there.
TEST_P(FinestraAgenti, PartitaIvaGiaEsistente)
{
    // The number has a right check digit: 20 from the odd places plus 23 from the doubled even
    // ones makes 43, and 7 brings it to 50. So no objection to the number itself gets in the way
    // of the question about the duplicate.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Anagrafica Agenti"),
                              {{QStringLiteral("Codice Agente"), QStringLiteral("000001")},
                               {QStringLiteral("Ragione Sociale"), QStringLiteral("Primo")},
                               {QStringLiteral("Partita Iva"), QStringLiteral("01234567897")}}));
    frmAgenti *w = apriFinestra<frmAgenti>();
    // The proposed code is the highest stored plus one, here 000002, and the window goes straight
    // to the data state.
    campo<QPushButton>(w, "cmdGenera")->click();
    EXPECT_EQ(campo(w, "txtCodiceAgente")->text(), QStringLiteral("000002"));
    EXPECT_TRUE(campo(w, "txtRagioneSociale")->hasFocus());
    // The answer is prepared first because the question comes up, and is answered, inside the
    // scrivi call.
    avvisi.rispondi(Avvisi::Risposta::No);
    scrivi(w, "txtPI", QStringLiteral("01234567897"));
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Attenzione la partita IVA è già esistente.\rVuoi proseguire?")});
    EXPECT_TRUE(campo(w, "txtPI")->hasFocus());
}

// A click on the town's caption opens the place list as F4 does; the chosen place fills town,
// province and post code and is saved with the agent.
TEST_P(FinestraAgenti, LocalitaDallElencoConClicSullEtichetta)
{
    // The place list holds this test's one place only, not the standard ones.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Localita"),
                              {{QStringLiteral("Localita"), QStringLiteral("Sant'Agata Feltria")},
                               {QStringLiteral("Provincia"), QStringLiteral("RN")},
                               {QStringLiteral("Cap"), QStringLiteral("47866")}}));
    frmAgenti *w = apriFinestra<frmAgenti>();
    auto *codice = campo(w, "txtCodiceAgente");
    QTest::keyClicks(codice, QStringLiteral("3"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Verdi"));
    QLineEdit *citta = campo(w, "txtLocalità");
    citta->setFocus(Qt::OtherFocusReason);
    // Text from inside the name, in another case, with the apostrophe in it: the search must match
    // 'a within Sant'Agata and handle the quote as plain data.
    QTest::keyClicks(citta, QStringLiteral("'a"));
    // Set up before the click, since the list is opened by the click and the fields are checked as
    // soon as it returns.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *m) {
        auto *griglia = m->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        EXPECT_EQ(griglia->model()->rowCount(), 1);
        QTest::keyClick(griglia, Qt::Key_Return);
    });
    QTest::mouseClick(campo<QLabel>(w, "lblLocalità"), Qt::LeftButton);
    EXPECT_EQ(citta->text(), QStringLiteral("Sant'Agata Feltria"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("RN"));
    EXPECT_EQ(campo(w, "txtCap")->text(), QStringLiteral("47866"));
    // The focus may come back only after further events, so the test waits for it, up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([citta] { return citta->hasFocus(); }, 2000));

    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); });
    QTest::keyClick(citta, Qt::Key_F4);
    EXPECT_EQ(citta->text(), QStringLiteral("Sant'Agata Feltria"));
    // No nation was typed, which Enter objects to in an earlier test; the direct call is expected
    // to store the row all the same.
    ASSERT_TRUE(w->Salva_Record());
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Località")).toString(),
              QStringLiteral("Sant'Agata Feltria"));
    EXPECT_EQ(valore(QStringLiteral("000003"), QStringLiteral("Cap")).toString(), QStringLiteral("47866"));
}

// TEST_P only describes the tests; this line supplies their parameter values, and without it none
// of them would run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraAgenti);

} // namespace
