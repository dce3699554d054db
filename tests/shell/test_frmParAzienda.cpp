/*
 * Drives the company parameters window with synthetic keys and clicks, then checks what the user
 * sees, what reaches the database and what the running session holds. The fixture seeds the lookup
 * archives with a few codes; the tests open the window, bring up the page of a field, type into it
 * and leave it with Tab, so that the checks made on leaving run as they do for a user. Messages
 * are recorded in the inherited `avvisi`: it has to be cleared before an action whose messages are
 * compared exactly, and given its answer before the action that asks. Values are read back from
 * the table by separate queries, not from the window that wrote them. The tests are parameterised
 * by database engine, because the SQL that makes a save fail differs between engines.
 */
#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/db/Query.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "shell/frmParAzienda.h"
#include "support/AttesaModale.h"
#include "support/SessioneDbTest.h"
#include "support/Finestre.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>

namespace {

class FinestraParametri : public SessioneDbTest
{
protected:
    // The base may skip the test or fail, and either one only ends the base's own function.
    // Without the check on its outcome the inserts below would run on a database that may not be
    // ready.
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session is one shared object and a successful save changes it, so it goes back to
        // defaults here; otherwise a test would start with the settings of the one before.
        Sessione::corrente().azienda = ImpostazioniAzienda();
        // The codes are stored at full width, while the tests type them short: 5 has to become 005
        // to be found. Payment 002 exists but is not of the cash type, and 'Reso' is the one
        // description that starts with "Res", which the lookup test relies on.
        const char *const righe[] = {
            "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") VALUES ('005', "
            "'Vendita')",
            "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") VALUES ('006', 'Reso')",
            "INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')",
            "INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\", \"Tipo Pagamento\") "
            "VALUES ('001', 'Contanti', 'CO')",
            "INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", \"Descrizione Pagamento\", \"Tipo Pagamento\") "
            "VALUES ('002', 'Ricevuta bancaria', 'RB')",
            "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\") VALUES ('022', 'Iva 22%')",
            "INSERT INTO \"Valute\" (\"Codice Valuta\", \"Descrizione valuta\") VALUES ('01', 'Euro')",
        };
        // A fatal failure here keeps the test body from running, and the failing statement is
        // printed with it.
        for (const char *r : righe)
            ASSERT_TRUE(db.esegui(QString::fromUtf8(r))) << r;
    }
    // The leading `::` is needed: inside the class the plain name would find this member, which is
    // no template, and not the free function.
    std::unique_ptr<frmParAzienda> apri() { return ::apri<frmParAzienda>(); }

    // The field's page shown and the field focused, as a user clicking into it.
    template<class T = QLineEdit>
    static T *vai(frmParAzienda *w, const char *nome)
    {
        // The result is null when no control of type T has that name; then neither the page nor
        // the focus changes, and the caller has to deal with the null.
        auto *c = campo<T>(w, nome);
        auto *tab = w->findChild<QTabWidget *>(QStringLiteral("tabParametri"));
        // The page comes before the focus, because a widget on a hidden page cannot take the focus
        // at once. A field that lies outside the tab pages leaves the current page as it is.
        for (int i = 0; c && i < tab->count(); ++i)
            if (tab->widget(i)->isAncestorOf(c))
                tab->setCurrentIndex(i);
        if (c)
            c->setFocus(Qt::OtherFocusReason);
        return c;
    }
    // Types a new text into a field and leaves it with Tab.
    static void digita(frmParAzienda *w, const char *nome, const QString &testo)
    {
        // Asking for a plain QWidget lets the same helper serve line edits and composite controls
        // alike.
        QWidget *c = vai<QWidget>(w, nome);
        ASSERT_NE(c, nullptr) << nome;
        // Keys go to the widget that really holds the focus, since a composite control may hand it
        // to an inner editor; the named field is used only when nothing has the focus.
        QWidget *bersaglio = QApplication::focusWidget() ? QApplication::focusWidget() : c;
        // Selecting all makes the typed text replace the old one. For other kinds of widget
        // nothing is selected, so the keys add to what is there.
        if (auto *le = qobject_cast<QLineEdit *>(bersaglio)) {
            le->selectAll();
            // Typing an empty string sends no key at all, so emptying a field takes a real Delete
            // on the selection.
            if (testo.isEmpty())
                QTest::keyClick(le, Qt::Key_Delete);
        }
        QTest::keyClicks(bersaglio, testo);
        // Tab is what sets off the checks and the reformatting of the field. When the window
        // refuses the value, the focus is still in the field after this returns.
        QTest::keyClick(bersaglio, Qt::Key_Tab);
    }
    // Space toggles the box, so it is sent only when the state differs; asking for the state the
    // box already has sends no key. The page and the focus move in both cases.
    static void spunta(frmParAzienda *w, const char *nome, bool valore)
    {
        auto *c = vai<QCheckBox>(w, nome);
        if (c->isChecked() != valore)
            QTest::keyClick(c, Qt::Key_Space);
    }
    // The required fields, valid.
    void compilaObbligatori(frmParAzienda *w)
    {
        // Leaving the year also fills the start of the fiscal year if that is still empty: 2025
        // gives 01/01/2025. The deposit typed as 1 becomes 000001, which has to be among the
        // seeded ones.
        digita(w, "txtAnnoCorrente", QStringLiteral("2025"));
        digita(w, "txtMeseChiusuraFiscale", QStringLiteral("12"));
        digita(w, "txtScaglioneProvvigioni", QStringLiteral("1"));
        digita(w, "txtDeposito", QStringLiteral("1"));
    }
    // Triggering the action moves no focus, unlike a user who tabs away first, so the save meets
    // the current field while it is still being edited.
    void salva(frmParAzienda *w) { w->strumento(QStringLiteral("mnuSalva"))->trigger(); }
    // The name is put between double quotes as an identifier. A failed query and an empty table
    // both give an invalid QVariant, which reads as 0 or as empty text, so a test that expects
    // such a value should first know that the row exists.
    QVariant colonna(const QString &nome)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Tabella Azienda\"").arg(nome), {}) || !q.next())
            return {};
        return q.valore(0);
    }
    // A failed query gives -1, so a check for 0 rows cannot pass by accident.
    int righe()
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Tabella Azienda\""), {}) || !q.next())
            return -1;
        return q.valore(0).toInt();
    }
};

// Every page's fields typed with real keys are written to the row and the settings, reach the
// session at once, and come back when the window opens again.
TEST_P(FinestraParametri, OgniPaginaSalvataERiletta)
{
    // With no row in the table the window opens as for a new company and the save has to insert.
    // The inner block destroys the first window before the second one opens, so what the second
    // shows can only come from what was stored.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    {
        auto w = apri();
        // A new company: first items, default fonts, the fixed validity note, nothing ticked.
        EXPECT_EQ(campo<QComboBox>(w.get(), "cmbFatture")->currentText(), QStringLiteral("Su carta bianca"));
        EXPECT_EQ(campo<QComboBox>(w.get(), "cmbIntestazioneAzienda")->currentText(), QStringLiteral("Nessuna"));
        EXPECT_EQ(campo<QComboBox>(w.get(), "cmbFontNameNoteAggiuntive")->currentText(), QStringLiteral("Arial"));
        EXPECT_EQ(campo<QComboBox>(w.get(), "cmbFontSizeNoteAggiuntiveDDT")->currentText(), QStringLiteral("8"));
        EXPECT_EQ(campo<QComboBox>(w.get(), "cmbFontBoldNoteAggiuntive")->currentText(), QStringLiteral("No"));
        EXPECT_FALSE(campo<QCheckBox>(w.get(), "chkNoteValiditaFE")->isChecked());
        // The note has a default text from the start, but it cannot be edited until its box is
        // ticked.
        EXPECT_FALSE(campo<QPlainTextEdit>(w.get(), "txtNoteValiditaFE")->toPlainText().isEmpty());
        EXPECT_FALSE(campo<QPlainTextEdit>(w.get(), "txtNoteValiditaFE")->isEnabled());
        // Filling in the defaults must not count as a change, or closing an untouched window would
        // ask whether to save.
        EXPECT_FALSE(w->DatiModificati());

        // Currency and year.
        vai<QRadioButton>(w.get(), "optValutaConto1")->click();
        digita(w.get(), "txtDecimali", QStringLiteral("2"));
        digita(w.get(), "txtDecimaliQtà", QStringLiteral("4"));
        // The comma is the decimal sign. On leaving, the field adds the thousands dot and pads to
        // three decimals, so 1936,27 shows as 1.936,270, while the row below still holds the
        // number 1936.27.
        digita(w.get(), "txtCambio", QStringLiteral("1936,27"));
        EXPECT_EQ(campo(w.get(), "txtCambio")->text(), QStringLiteral("1.936,270"));
        // The code is padded to two digits before the search, so 1 finds '01' and brings its
        // description along.
        digita(w.get(), "txtCodValutaE", QStringLiteral("1"));
        EXPECT_EQ(campo(w.get(), "txtCodValutaE")->text(), QStringLiteral("01"));
        EXPECT_EQ(campo(w.get(), "txtDesValutaE")->text(), QStringLiteral("Euro"));
        compilaObbligatori(w.get());
        EXPECT_EQ(campo<TextBoxDate>(w.get(), "txtInizioAnnoFiscale")->Text(), QStringLiteral("01/01/2025"));
        // This choice goes into the session as soon as it is made, not with the save. Closing
        // without saving therefore has to take it back, which ControlliDeiCampi checks.
        auto *archivio = vai<QComboBox>(w.get(), "cmbArchivioContropartite");
        archivio->setCurrentIndex(1);
        EXPECT_EQ(Sessione::corrente().azienda.ArchivioContropartite, 1); // before any save
        // Proposed codes.
        digita(w.get(), "txtCodCausale2", QStringLiteral("5"));
        // Three digits here: 5 becomes 005. Every code field has its own width, six for the
        // deposit.
        EXPECT_EQ(campo(w.get(), "txtCodCausale2")->text(), QStringLiteral("005"));
        EXPECT_EQ(campo(w.get(), "txtDesCausale2")->text(), QStringLiteral("Vendita"));
        EXPECT_EQ(campo(w.get(), "txtDesDeposito")->text(), QStringLiteral("Sede"));
        digita(w.get(), "txtCodicePagamento", QStringLiteral("1"));
        EXPECT_EQ(campo(w.get(), "txtDesPagamento")->text(), QStringLiteral("Contanti"));
        digita(w.get(), "txtCodIvaArt15", QStringLiteral("22"));
        EXPECT_EQ(campo(w.get(), "txtDesIvaArt15")->text(), QStringLiteral("Iva 22%"));
        digita(w.get(), "txtUnitaMisura", QStringLiteral("PZ"));
        digita(w.get(), "txtLenDesEstesa", QStringLiteral("40"));
        // Options and commissions.
        spunta(w.get(), "chkMovimentaPerLotti", true);
        spunta(w.get(), "chkCodiciArticoloEstesi", true);
        spunta(w.get(), "chkDisabilitaFido", true);
        // The order counts: the second option depends on this one, and clearing this one would
        // clear and disable it.
        spunta(w.get(), "chkGestioneProvv", true);
        spunta(w.get(), "chkGestioneProvvSub", true);
        digita(w.get(), "txtPercRitenuta", QStringLiteral("23"));
        digita(w.get(), "txtGiorniEsitoEffetti1", QStringLiteral("30"));
        digita(w.get(), "txtComandoBackup", QStringLiteral("tar czf /tmp/copia.tgz ."));
        // Print and mail.
        auto *ddt = vai<QComboBox>(w.get(), "cmbDDT");
        ddt->setCurrentIndex(1);
        vai<QComboBox>(w.get(), "cmbEffetti")->setCurrentIndex(1);
        vai<QComboBox>(w.get(), "cmbIntestazioneAzienda")->setCurrentIndex(2);
        // The blanks around the word are deliberate: the row is expected to hold just "Grazie".
        digita(w.get(), "txtTestiAgg0", QStringLiteral("  Grazie  "));
        // The box has to be ticked before typing, because an unticked one keeps its note disabled.
        spunta(w.get(), "chkNoteAggiuntiveFatture", true);
        // The notes are typed directly and not through digita, whose closing Tab a QPlainTextEdit
        // takes as text by default.
        auto *note = vai<QPlainTextEdit>(w.get(), "txtNoteAggiuntiveFatture");
        QTest::keyClicks(note, QStringLiteral("Riga uno"));
        QTest::keyClick(note, Qt::Key_Return); // a new line, not a save
        QTest::keyClicks(note, QStringLiteral("Riga due"));
        // The required fields are already valid at this point, so a Return that started a save
        // would have left one row here.
        EXPECT_EQ(righe(), 0);
        vai<QComboBox>(w.get(), "cmbFontBoldNoteAggiuntive")->setCurrentIndex(1);
        spunta(w.get(), "chkEmailAutoPers1", true);
        digita(w.get(), "txtOggettoEmailAuto1", QStringLiteral("Documento %n"));
        spunta(w.get(), "chkNoteValiditaFE", true);
        auto *fe = vai<QPlainTextEdit>(w.get(), "txtNoteValiditaFE");
        // The default note is still in the field; without the selection the new text would be
        // added to it.
        fe->selectAll();
        QTest::keyClicks(fe, QStringLiteral("Copia di cortesia"));
        EXPECT_TRUE(w->DatiModificati());

        salva(w.get());
        // If the save does complain, the failure prints the recorded messages joined by a bar.
        EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w->DatiModificati());
    }
    // Fatal on purpose: without the row, the reads below would all come back invalid and hide the
    // real cause.
    ASSERT_EQ(righe(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Valuta di conto")).toString(), QStringLiteral("E"));
    EXPECT_EQ(colonna(QStringLiteral("Decimali Importi")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(colonna(QStringLiteral("Cambio fisso LIRE/EURO")).toDouble(), 1936.27);
    EXPECT_EQ(colonna(QStringLiteral("Anno Corrente")).toDouble(), 2025);
    EXPECT_EQ(colonna(QStringLiteral("Mese chiusura fiscale")).toDouble(), 12);
    EXPECT_EQ(colonna(QStringLiteral("Deposito")).toString(), QStringLiteral("000001"));
    EXPECT_EQ(colonna(QStringLiteral("Codice causale DDT")).toString(), QStringLiteral("005"));
    EXPECT_EQ(colonna(QStringLiteral("Codice Iva Art 15")).toString(), QStringLiteral("022"));
    EXPECT_FLOAT_EQ(colonna(QStringLiteral("Lunghezza des estesa")).toFloat(), 40);
    EXPECT_EQ(colonna(QStringLiteral("Movimenta per lotti")).toInt(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Gestione provvigioni sub")).toInt(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Scaglione provvigioni prop")).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(colonna(QStringLiteral("Perc Ritenuta")).toDouble(), 23);
    EXPECT_FLOAT_EQ(colonna(QStringLiteral("Giorni esito RB")).toFloat(), 30);
    // The sheet choices are stored as letters, not as positions, and each document has its own:
    // the second item gives X for the DDT and P for the effetti, while the invoices, left on the
    // first item, give B. The heading choice below is stored as its position, 2.
    EXPECT_EQ(colonna(QStringLiteral("Tipo foglio stampa DDT")).toString(), QStringLiteral("X"));
    EXPECT_EQ(colonna(QStringLiteral("Tipo foglio stampa fatture")).toString(), QStringLiteral("B"));
    EXPECT_EQ(colonna(QStringLiteral("Tipo foglio stampa effetti")).toString(), QStringLiteral("P"));
    EXPECT_EQ(colonna(QStringLiteral("Stampare intestazione ditta")).toInt(), 2);
    EXPECT_EQ(colonna(QStringLiteral("ArchivioContropartite")).toInt(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Testo libero fatture")).toString(), QStringLiteral("Grazie"));
    EXPECT_EQ(colonna(QStringLiteral("Note aggiuntive su fatture")).toString(), QStringLiteral("Riga uno\nRiga due"));
    EXPECT_EQ(colonna(QStringLiteral("Specchietto note aggiuntive su fatture")).toInt(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Fontname note aggiuntive su fatture")).toString(), QStringLiteral("Arial"));
    EXPECT_EQ(colonna(QStringLiteral("Fontbold note aggiuntive su fatture")).toInt(), 1);
    EXPECT_EQ(colonna(QStringLiteral("Oggetto email altri doc")).toString(), QStringLiteral("Documento %n"));
    // Some options are not columns of the row but settings found by key, with a tick kept as the
    // text "1". A save therefore has to write to more than one place.
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Parametri: stampa note validita FE"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Parametri: note validita FE"), QString()),
              QStringLiteral("Copia di cortesia"));
    EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Parametri: disabilita fido documenti"), QString()),
              QStringLiteral("1"));
    // Nothing typed above concerns this setting, and it is still expected to read "0".
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Ultimi prezzi: check date before update"), QString()),
              QStringLiteral("0"));
    // The session works with the new values at once.
    const ImpostazioniAzienda &a = Sessione::corrente().azienda;
    EXPECT_EQ(a.ValutaDiConto, QStringLiteral("E"));
    EXPECT_EQ(a.DecimaliImporti, 2);
    EXPECT_EQ(a.DecimaliQuantita, 4);
    EXPECT_TRUE(a.MovimentaPerLotti);
    EXPECT_EQ(a.LunghezzaCodiceArticolo, 23);

    // Opened again, the window shows what was saved.
    auto w = apri();
    // A stored code that is missing from its archive is reported while the window opens, so an
    // empty list also shows that the codes were written at full width.
    EXPECT_TRUE(avvisi.testi().isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(campo<QRadioButton>(w.get(), "optValutaConto1")->isChecked());
    EXPECT_EQ(campo(w.get(), "txtCambio")->text(), QStringLiteral("1.936,270"));
    EXPECT_EQ(campo(w.get(), "txtMeseChiusuraFiscale")->text(), QStringLiteral("12"));
    EXPECT_EQ(campo<TextBoxDate>(w.get(), "txtInizioAnnoFiscale")->Text(), QStringLiteral("01/01/2025"));
    EXPECT_EQ(campo(w.get(), "txtDesCausale2")->text(), QStringLiteral("Vendita"));
    EXPECT_EQ(campo(w.get(), "txtDesPagamento")->text(), QStringLiteral("Contanti"));
    // The number typed as 40 comes back formatted with three decimals, and the percentage below
    // with two, so the text differs from what was typed although the value is the same.
    EXPECT_EQ(campo(w.get(), "txtLenDesEstesa")->text(), QStringLiteral("40,000"));
    EXPECT_EQ(campo(w.get(), "txtPercRitenuta")->text(), QStringLiteral("23,00"));
    EXPECT_TRUE(campo<QCheckBox>(w.get(), "chkGestioneProvvSub")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w.get(), "chkDisabilitaFido")->isChecked());
    EXPECT_EQ(campo<QComboBox>(w.get(), "cmbDDT")->currentIndex(), 1);
    EXPECT_EQ(campo<QComboBox>(w.get(), "cmbArchivioContropartite")->currentIndex(), 1);
    EXPECT_EQ(campo<QComboBox>(w.get(), "cmbFontBoldNoteAggiuntive")->currentText(), QStringLiteral("Si"));
    EXPECT_EQ(campo<QPlainTextEdit>(w.get(), "txtNoteAggiuntiveFatture")->toPlainText(),
              QStringLiteral("Riga uno\nRiga due"));
    // Whether a note can be edited is worked out again from the stored tick while loading; nobody
    // has clicked the box in this window.
    EXPECT_TRUE(campo<QPlainTextEdit>(w.get(), "txtNoteAggiuntiveFatture")->isEnabled());
    EXPECT_EQ(campo<QPlainTextEdit>(w.get(), "txtNoteValiditaFE")->toPlainText(), QStringLiteral("Copia di cortesia"));
    EXPECT_FALSE(w->DatiModificati());
}

// Each required field stops the save with its message and the focus on it; nothing is written.
TEST_P(FinestraParametri, CampiObbligatori)
{
    struct Caso
    {
        const char *campo;
        const char *testo;
        const char *messaggio;
    };
    // Each case spoils one field after the others have been filled in correctly, so one message is
    // expected. The month shows an indirect path: 13 is blanked silently when the field is left,
    // and the save then finds it empty and reports it as required.
    const Caso casi[] = {
        // Set behind the field's back, the year is still checked by its own rule before the save.
        {"txtAnnoCorrente", "1929", "Esercizio di magazzino non valido"},
        {"txtMeseChiusuraFiscale", "13", "Campo necessario: mese di chiusura fiscale"},
        {"txtScaglioneProvvigioni", "", "Valore non consentito: campo necessario"},
        {"txtDeposito", "", "Campo obbligatorio."},
    };
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    for (const Caso &c : casi) {
        // A new window for each case, so that the value spoiled by one case does not stop the save
        // of the next.
        auto w = apri();
        compilaObbligatori(w.get());
        // The year refuses 1929 as it is left: here it is set behind the field's back.
        if (QByteArray(c.campo) == "txtAnnoCorrente")
            campo(w.get(), c.campo)->setText(QString::fromLatin1(c.testo));
        else
            digita(w.get(), c.campo, QString::fromLatin1(c.testo));
        // The focus is sent elsewhere first; finding it on the spoiled field afterwards shows that
        // the save put it there.
        campo(w.get(), "txtComandoBackup")->setFocus();
        // Filling in the fields may have recorded messages of its own, and the comparison below is
        // with the whole list.
        avvisi.azzera();
        salva(w.get());
        ASSERT_EQ(avvisi.testi(), QStringList{QString::fromUtf8(c.messaggio)}) << c.campo;
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Parametri azienda"));
        // This also proves that the save turned to the right page, since a field on a hidden page
        // cannot hold the focus.
        EXPECT_EQ(QApplication::focusWidget(), campo<QWidget>(w.get(), c.campo)) << c.campo;
        EXPECT_EQ(righe(), 0) << c.campo;
        // A refused save must keep the changes marked as pending, or closing would drop them
        // without asking.
        EXPECT_TRUE(w->DatiModificati());
    }
}

// A save refused for a required field of another page leaves the focus colour on that field
// alone, whether Enter or a click on the tool started it.
TEST_P(FinestraParametri, SalvataggioRifiutatoColoraSoloIlCampoRifiutato)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    auto w = apri();
    compilaObbligatori(w.get());
    digita(w.get(), "txtDeposito", QString());
    // Gives the names of the form's controls that have the highlight background. Comparing the
    // whole list catches both a missing colour and one left behind on the field the user was in.
    const auto gialli = [&w] {
        QStringList c;
        for (QWidget *x : controlliForm(w.get()))
            if (ColoriCampo::sfondo(x) == ColoriCampo::evidenziato())
                c << x->objectName();
        return c;
    };
    QAction *salvaStrumento = w->strumento(QStringLiteral("mnuSalva"));
    QWidget *pulsante = nullptr;
    // widgetForAction returns null for a toolbar that does not hold the action, so the search goes
    // on until a button turns up. The button is needed for a real mouse click, which triggering
    // the action would bypass.
    for (QToolBar *b : w->findChildren<QToolBar *>())
        if (QWidget *p = b->widgetForAction(salvaStrumento))
            pulsante = p;
    ASSERT_NE(pulsante, nullptr);
    for (const bool conClic : {false, true}) {
        SCOPED_TRACE(conClic ? "tool" : "Enter");
        // The second round starts with the focus and the colour on the deposit, left there by the
        // first, so the highlight has to move to this field and back again.
        auto *backup = vai(w.get(), "txtComandoBackup");
        ASSERT_TRUE(backup->hasFocus());
        avvisi.azzera();
        if (conClic)
            QTest::mouseClick(pulsante, Qt::LeftButton);
        else
            QTest::keyClick(backup, Qt::Key_Return);
        ASSERT_EQ(avvisi.testi(), QStringList{QStringLiteral("Campo obbligatorio.")});
        EXPECT_EQ(QApplication::focusWidget(), campo(w.get(), "txtDeposito"));
        EXPECT_EQ(gialli(), QStringList{QStringLiteral("txtDeposito")});
    }
}

// Typed codes are checked against their archives; letters open the lookup; a payment that is
// not cash is told but kept; a stored code gone from its archive is told while the window opens.
TEST_P(FinestraParametri, CodiciControllati)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    // The row is written directly so that it holds a code the window would refuse: 009 is not
    // among the seeded ones, while deposit 000001 is.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Codice causale fatture\", \"Deposito\", "
                                         "\"ModalitaContabilizzEffetti\", \"Specchietto note aggiuntive su DDT\", "
                                         "\"Anno Corrente\") VALUES ('009', '000001', -1, -1, 2024)")));
    auto w = apri();
    // Just one message: the deposit is found, and the codes left empty in the row are not
    // reported.
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice causale di magazzino non in archivio.")});
    EXPECT_EQ(avvisi.voci.value(0).titolo, QStringLiteral("Parametri azienda - Codice causale"));
    EXPECT_EQ(campo(w.get(), "txtDesDeposito")->text(), QStringLiteral("Sede"));
    // Switches stored as -1 tick their boxes.
    EXPECT_TRUE(campo<QCheckBox>(w.get(), "chkContabilizzaEffettiDiretta")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w.get(), "chkNoteAggiuntiveDDT")->isChecked());
    // Neither the report of the missing code nor the reading of -1 as a tick may mark the data as
    // changed.
    EXPECT_FALSE(w->DatiModificati());

    struct Caso
    {
        const char *campo;
        const char *testo;
        const char *messaggio;
        int resta; // the focus stays in the field (1), leaves it (0), either (-1)
        const char *mostrato;
    };
    // The last column is the code padded to the width of its field, shown even when it is refused:
    // 2 becomes 000002 for a deposit and 03 comes from 3 for a currency. Payment 2 does exist but
    // is not cash, so it is reported and kept; 006 is found and gives no message.
    const Caso casi[] = {
        {"txtCodCausale4", "7", "Codice causale di magazzino non in archivio.", true, "007"},
        {"txtDeposito", "2", "Codice deposito non in archivio.", true, "000002"},
        {"txtCodicePagamento", "9", "Codice pagamento non in archivio.", true, "009"},
        {"txtCodicePagamento", "2", "Inserire pagamento CONTANTI.", -1, "002"},
        {"txtCodiceIvaStd", "4", "Codice Iva inesistente!", true, "004"},
        {"txtCodValutaL", "3", "Codice valuta non in archivio.", true, "03"},
        {"txtCodCausale4", "6", nullptr, 0, "006"},
    };
    for (const Caso &c : casi) {
        avvisi.azzera();
        digita(w.get(), c.campo, QString::fromLatin1(c.testo));
        EXPECT_EQ(avvisi.testi(), c.messaggio ? QStringList{QString::fromUtf8(c.messaggio)} : QStringList()) << c.campo;
        // With -1 the place of the focus is not checked at all.
        if (c.resta >= 0) {
            EXPECT_EQ(QApplication::focusWidget() == campo<QWidget>(w.get(), c.campo), c.resta == 1)
                << c.campo << c.testo;
        }
        EXPECT_EQ(campo(w.get(), c.campo)->text(), QString::fromLatin1(c.mostrato)) << c.campo;
        // A refused code holds the focus in its field, so it is emptied and left before the next
        // case. Messages that this may cause are dropped by the clearing at the top of the loop.
        campo(w.get(), c.campo)->clear();
        QTest::keyClick(campo(w.get(), c.campo), Qt::Key_Tab);
    }

    // A word searches the archive by description; the chosen code comes back checked.
    bool aperta = false;
    // The handler has to be in place before the typing, because it is the typing that opens the
    // lookup. The flag is checked later: had the lookup not appeared, the checks in here would not
    // have run and nobody would notice.
    quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *l) {
        aperta = true;
        auto *griglia = l->findChild<QAbstractItemView *>();
        ASSERT_NE(griglia, nullptr);
        QTest::keyClick(griglia, Qt::Key_Return);
    });
    avvisi.azzera();
    digita(w.get(), "txtCodCausale4", QStringLiteral("Res"));
    // The chosen code may reach the field only after digita has returned, so the event loop is
    // kept running until it shows, for ten seconds at most.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return campo(w.get(), "txtCodCausale4")->text() == QStringLiteral("006"); }, 10000));
    EXPECT_TRUE(aperta);
    EXPECT_EQ(campo(w.get(), "txtDesCausale4")->text(), QStringLiteral("Reso"));
}

// The options that govern others, and the commission scale's keys.
TEST_P(FinestraParametri, OpzioniCollegate)
{
    auto w = apri();
    auto *provv = campo<QCheckBox>(w.get(), "chkGestioneProvv");
    auto *sub = campo<QCheckBox>(w.get(), "chkGestioneProvvSub");
    spunta(w.get(), "chkGestioneProvv", true);
    spunta(w.get(), "chkGestioneProvvSub", true);
    // Clearing the governing option both disables and clears the dependent one. Ticking it again,
    // below, only enables it: the earlier tick is lost and the user has to set it anew.
    spunta(w.get(), "chkGestioneProvv", false);
    EXPECT_FALSE(sub->isEnabled());
    EXPECT_FALSE(sub->isChecked());
    spunta(w.get(), "chkGestioneProvv", true);
    EXPECT_TRUE(provv->isChecked());
    EXPECT_TRUE(sub->isEnabled());
    EXPECT_FALSE(sub->isChecked());

    // The box changes its own label with its state, so both texts are checked, and the label has
    // to be looked at after each toggle.
    auto *barcode = campo<QCheckBox>(w.get(), "chkQuantitàBarcode");
    spunta(w.get(), "chkQuantitàBarcode", true);
    EXPECT_EQ(barcode->text(), QStringLiteral("Richiedi quantità per lettori barcode"));
    spunta(w.get(), "chkQuantitàBarcode", false);
    EXPECT_EQ(barcode->text(), QStringLiteral("Quantità 1 per lettori barcode"));

    // If the box is already clear no key is sent, and the check is then on the state the window
    // set up by itself.
    spunta(w.get(), "chkNoteAggiuntiveDDT", false);
    EXPECT_FALSE(campo<QPlainTextEdit>(w.get(), "txtNoteAggiuntiveDDT")->isEnabled());
    EXPECT_FALSE(campo<QComboBox>(w.get(), "cmbFontNameNoteAggiuntiveDDT")->isEnabled());
    spunta(w.get(), "chkEmailAutoPers0", true);
    EXPECT_TRUE(campo(w.get(), "txtOggettoEmailAuto0")->isEnabled());

    auto *scaglione = vai(w.get(), "txtScaglioneProvvigioni");
    scaglione->clear();
    // The beeps are counted from here, because earlier steps may have added to the counter.
    const int beep = avvisi.beep_;
    QTest::keyClick(scaglione, Qt::Key_A);
    EXPECT_TRUE(scaglione->text().isEmpty());
    EXPECT_EQ(avvisi.beep_, beep + 1);
    QTest::keyClick(scaglione, Qt::Key_N);
    EXPECT_EQ(scaglione->text(), QStringLiteral("N"));

    // Percentages from -100 to 100.
    struct Caso
    {
        const char *testo;
        bool accettato;
    };
    // The limits themselves are allowed: 100 and -100 pass, 150 does not. The refused 150 does no
    // harm to the next case, since digita selects and replaces it.
    for (const Caso &c : {Caso{"150", false}, Caso{"100", true}, Caso{"-100", true}}) {
        avvisi.azzera();
        digita(w.get(), "txtPercImpRitenuta", QString::fromLatin1(c.testo));
        EXPECT_EQ(avvisi.testi().contains(QStringLiteral("Valore errato.")), !c.accettato) << c.testo;
    }
}

// Closing: without changes nothing is asked; with changes Yes saves only what passes its
// checks, and a save the database refuses is told and keeps the window open and changed.
TEST_P(FinestraParametri, ChiusuraESalvataggioFallito)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    {
        // The required fields are empty here, and closing still goes through: they are checked
        // only when something is to be saved.
        auto w = apri();
        w->close();
        EXPECT_TRUE(avvisi.voci.isEmpty());
        EXPECT_FALSE(w->isVisible());
    }
    // The stored row passes every required check, so that the refusals below come only from the
    // year and later from the database.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Anno Corrente\", \"Mese chiusura fiscale\", "
                                 "\"Scaglione provvigioni prop\", \"Deposito\", \"Comando backup\") "
                                 "VALUES (2025, 12, 'N', '000001', 'vecchio')")));
    auto w = apri();
    // A year refused on Yes keeps the window open.
    campo(w.get(), "txtAnnoCorrente")->setText(QStringLiteral("1929"));
    avvisi.azzera();
    // The answer has to be set before the close, which asks its question before returning.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->close();
    // Through this route the year is reported with the general message for required fields, not
    // with the one about the year that the save tool gives in CampiObbligatori.
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                           QStringLiteral("Campo obbligatorio.")}));
    EXPECT_TRUE(w->isVisible());
    // A valid year again, so that the next save gets past the checks and reaches the database.
    campo(w.get(), "txtAnnoCorrente")->setText(QStringLiteral("2026"));

    // Both forms make every UPDATE of the table fail while reading still works. PostgreSQL needs
    // the trigger function to exist before the trigger that calls it, so the order of the
    // statements matters.
    const QStringList rifiuto
        = GetParam() == MotoreDb::Sqlite
              ? QStringList{QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON \"Tabella Azienda\" "
                                           "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")}
              : QStringList{QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$ BEGIN RAISE EXCEPTION 'rifiutato'; END $$"),
                            QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE ON \"Tabella Azienda\" "
                                           "FOR EACH ROW EXECUTE FUNCTION rifiuta()")};
    for (const QString &sql : rifiuto)
        ASSERT_TRUE(db.esegui(sql)) << sql.toStdString();
    // One change belongs to the row and the other to the settings. The trigger blocks only the
    // row, so the checks in the loop show that a refused row leaves the setting unwritten too.
    digita(w.get(), "txtComandoBackup", QStringLiteral("nuovo"));
    spunta(w.get(), "chkDisabilitaFido", true);
    // Saving with Enter comes first and must leave the window open with its changes, which the
    // second round, closing with Yes, then needs.
    for (bool daChiusura : {false, true}) {
        avvisi.azzera();
        if (daChiusura) {
            avvisi.rispondi(Avvisi::Risposta::Si);
            w->close();
        } else {
            QTest::keyClick(vai(w.get(), "txtComandoBackup"), Qt::Key_Return);
        }
        // Fatal because last() must not be called on an empty list. The last message is the one to
        // look at, since on closing the question comes before the error.
        ASSERT_FALSE(avvisi.voci.isEmpty());
        EXPECT_TRUE(avvisi.voci.last().testo.startsWith(QStringLiteral("Errore non gestito. Codice: ")))
            << avvisi.voci.last().testo.toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->DatiModificati());
        EXPECT_EQ(campo(w.get(), "txtComandoBackup")->text(), QStringLiteral("nuovo"));
        EXPECT_EQ(colonna(QStringLiteral("Comando backup")).toString(), QStringLiteral("vecchio"));
        EXPECT_EQ(LeggiRiferimentoMemo(db, QStringLiteral("Parametri: disabilita fido documenti"), QStringLiteral("0")),
                  QStringLiteral("0"));
        // The session must not take over values that were never stored.
        EXPECT_EQ(Sessione::corrente().azienda.DecimaliImporti, ImpostazioniAzienda().DecimaliImporti);
    }
    // No closes without saving.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// The checks of single fields as they are left.
TEST_P(FinestraParametri, ControlliDeiCampi)
{
    struct Caso
    {
        const char *campo;
        const char *testo;
        const char *messaggio; // nullptr: none
        const char *mostrato;
    };
    // The pairs stand on either side of a limit: 1929 is refused and 1930 accepted; 5 decimals are
    // reported and cut to 4, while 4 passes in silence. A month of 3 becomes 03, but 13 is simply
    // blanked, without a message.
    const Caso casi[] = {
        {"txtAnnoCorrente", "1929", "Esercizio di magazzino non valido", "1929"},
        {"txtAnnoCorrente", "1930", nullptr, "1930"},
        {"txtDecimali",
         "5",
         "Attenzione i campi del database di tipo valuta possono avere un massimo di 4 decimali. "
         "Valore impostato a 4 decimali.",
         "4"},
        {"txtDecimali", "4", nullptr, "4"},
        {"txtMeseChiusuraFiscale", "3", nullptr, "03"},
        {"txtMeseChiusuraFiscale", "13", nullptr, ""},
    };
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    // One window serves all the cases, so their order matters: the refused 1929 leaves the fiscal
    // start empty, and 1930 is the year that fills it.
    auto w = apri();
    for (const Caso &c : casi) {
        avvisi.azzera();
        digita(w.get(), c.campo, QString::fromLatin1(c.testo));
        EXPECT_EQ(avvisi.testi(), c.messaggio ? QStringList{QString::fromUtf8(c.messaggio)} : QStringList())
            << c.campo << c.testo;
        EXPECT_EQ(campo(w.get(), c.campo)->text(), QString::fromLatin1(c.mostrato)) << c.campo << c.testo;
        // In these cases a message and a held focus go together: the field keeps the focus exactly
        // when something was reported, even if the value was corrected as with the decimals.
        EXPECT_EQ(QApplication::focusWidget() == campo<QWidget>(w.get(), c.campo), c.messaggio != nullptr)
            << c.campo << c.testo;
    }
    // A start of the fiscal year already set is kept when the year changes; the help text of
    // the field shows as it takes the focus.
    EXPECT_EQ(campo<TextBoxDate>(w.get(), "txtInizioAnnoFiscale")->Text(), QStringLiteral("01/01/1930"));
    // The start was derived from 1930; a second year must not replace it, because the user may
    // have set a date of their own.
    digita(w.get(), "txtAnnoCorrente", QStringLiteral("2026"));
    EXPECT_EQ(campo<TextBoxDate>(w.get(), "txtInizioAnnoFiscale")->Text(), QStringLiteral("01/01/1930"));
    vai(w.get(), "txtScaglioneProvvigioni");
    EXPECT_EQ(avvisi.ultimaBarraStato.trimmed(),
              QStringLiteral("Digitare lo scaglione di provvigione proposto negli archivi (Valori ammessi 0-9,N)"));
    // With the shared chart of accounts, F3 on an account sends the user to that program.
    vai<QComboBox>(w.get(), "cmbArchivioContropartite")->setCurrentIndex(1);
    avvisi.azzera();
    // The second archive choice made above takes effect without a save, so the key already answers
    // with the message instead of a lookup.
    QTest::keyClick(vai(w.get(), "txtContropartita0"), Qt::Key_F3);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codificare le contropartite su Brunasco, Piano dei conti.")});
    // Closing without saving leaves the session's archive as it was.
    avvisi.rispondi(Avvisi::Risposta::No);
    // The choice had already changed the session to 1, so answering No has to put back the 0 it
    // held when the window opened.
    w->close();
    EXPECT_EQ(Sessione::corrente().azienda.ArchivioContropartite, 0);
}

// A row saved by another window since this one read it is overwritten only when the user says so.
TEST_P(FinestraParametri, RigaVariataDaAltri)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Anno Corrente\", \"Mese chiusura fiscale\", "
                                 "\"Scaglione provvigioni prop\", \"Deposito\", \"Comando backup\") "
                                 "VALUES (2025, 12, 'N', '000001', 'vecchio')")));
    auto w = apri();
    digita(w.get(), "txtComandoBackup", QStringLiteral("nuovo"));
    // Only the two marks of who saved last are changed, not the data. That is enough for the save
    // to see that the row is no longer the one it read.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"hWnd\" = 77, \"ClientName\" = 'ALTRA'")));
    // No comes first: it must leave both the row and the conflict as they are, so that the next
    // save asks again and Yes can overwrite.
    for (auto risposta : {Avvisi::Risposta::No, Avvisi::Risposta::Si}) {
        avvisi.azzera();
        avvisi.rispondi(risposta);
        salva(w.get());
        // One entry and no more: the question itself, with no error after it whichever way it is
        // answered.
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_TRUE(avvisi.voci[0].domanda);
        EXPECT_TRUE(avvisi.voci[0].testo.startsWith(QStringLiteral("Il record è stato variato da un altro utente")));
        const bool sovrascritto = risposta == Avvisi::Risposta::Si;
        EXPECT_EQ(colonna(QStringLiteral("Comando backup")).toString(),
                  sovrascritto ? QStringLiteral("nuovo") : QStringLiteral("vecchio"));
        EXPECT_EQ(w->DatiModificati(), !sovrascritto);
    }
    // Overwriting also stamps the row with this station's name in place of 'ALTRA', so that other
    // windows can notice the change in their turn.
    EXPECT_EQ(colonna(QStringLiteral("ClientName")).toString(), QStringLiteral("POSTAZIONE1"));
}

// Esc closes the window from any control of the page shown, its frame too.
TEST_P(FinestraParametri, EscChiudeDaOgniCampo)
{
    // The helper gets a function that makes windows and not one window, since an Esc that works
    // closes the one it was tried on. It returns the controls where Esc failed, so a failure names
    // them.
    EXPECT_EQ(campiDoveEscNonChiude([] { return new frmParAzienda; }, true), QStringList());
    // No question may appear either, because nothing was changed before Esc.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

} // namespace

// A TEST_P suite does not run until it is instantiated with its parameters, which here are the
// database engines that GetParam returns.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraParametri);
