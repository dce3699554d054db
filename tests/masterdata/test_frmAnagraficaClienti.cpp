/*
 * Runs the window shared by customers and suppliers through keys, clicks and tool actions, and
 * compares its fields, the recorded messages and the stored rows. The property TipoForm, C or F,
 * picks the kind; with none given the window works on customers. A typical test inserts rows,
 * opens the window, leaves the code field with Tab to load or start a record, edits it and presses
 * Enter, which saves and returns to key entry. Replies to questions and handlers for modal windows
 * are set before the action that needs them. Two tests also run the agents window, which has the
 * same base class.
 */
#include "SupportoFinestre.h"
#include "support/AttesaModale.h"

#include "controls/ui/CommandBrowse.h"
#include "controls/ui/CommandMappe.h"
#include "controls/ui/CommandPhone.h"
#include "controls/ui/CommandWSFE.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "core/ui/ControlliForm.h"
#include "masterdata/frmAgenti.h"
#include "masterdata/frmAnagraficaClienti.h"
#include "support/CorniceMdi.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWindow>
#include <QToolBar>
#include <QTest>

namespace {

// Adds one nation and one payment code to the shared database fixture: the linked codes that the
// tests fill in before a save.
class FinestraClienti : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // This method goes on even when the base's SetUp was skipped or failed, so the state is
        // tested before the first insert.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Codice ISO\", \"Area Nazione\") VALUES ('IT', 'Italia', 'IT', 0)")));
        // Stored with leading zeros: a typed 1 has to become 001 to find this row and show its
        // description.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Pagamenti\" (\"Codice Pagamento\", "
                                             "\"Descrizione Pagamento\", \"Tipo Pagamento\") "
                                             "VALUES ('001', 'Rimessa diretta', 'RD')")));
    }

    // Types into a field of any page, then leaves it with Tab.
    void inserisci(const QString &codice, const QString &ragione)
    {
        // Goes straight to the table, so it serves both for rows that exist beforehand and for
        // rows another workstation adds while the window is open. The code must be complete, as
        // 000007. No descriptions are written, so those shown after a load must have been looked
        // up. A failed ASSERT leaves this helper only: the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", "
                                             "\"Ragione Sociale\", \"Codice Nazione\", \"Codice Pagamento\") "
                                             "VALUES (?, ?, 'IT', '001')"),
                              {codice, ragione}));
    }
    // Reads one column of the party from the table, with the code as a bound value. Column and
    // table names cannot be bound and are put into the text, so they must be exact, accents
    // included. Suppliers too have their key in "Codice Cliente". With no row or a failed query
    // the result is an invalid QVariant, which reads as 0 or as empty text: a check for 0 proves
    // something only beside another one that finds the row.
    QVariant valore(const QString &codice, const QString &colonna, const QString &tabella = "Anagrafica Clienti")
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"Codice Cliente\" = ?").arg(colonna, tabella),
                      {codice})
            || !q.next())
            return {};
        return q.valore(0);
    }
};

// One class serves both kinds, and TipoForm decides title, captions, table and whether the carrier
// box is there. The supplier window is opened first and the customer one after it, so a caption
// carried over from one kind to the other would be noticed.
TEST_P(FinestraClienti, DidascaliePerTipo)
{
    auto *f = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "F"}});
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anagrafica Fornitori"));
    EXPECT_EQ(campo<QLabel>(f, "lblCod")->text(), QStringLiteral("&Cod. Fornit."));
    EXPECT_EQ(campo<QLabel>(f, "lblSconto")->text(), QStringLiteral("&Sconti forn."));
    EXPECT_EQ(campo<QLabel>(f, "lblSottoconto1")->text(), QStringLiteral("C/costi"));
    EXPECT_FALSE(campo<QCheckBox>(f, "chkFlagVettore")->isHidden());
    EXPECT_EQ(f->anagrafica().tabella(), QStringLiteral("Anagrafica Fornitori"));

    auto *c = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "C"}});
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Anagrafica clienti"));
    EXPECT_EQ(campo<QLabel>(c, "lblCod")->text(), QStringLiteral("&Cod. cliente"));
    EXPECT_EQ(campo<QLabel>(c, "lblSottoconto1")->text(), QStringLiteral("C/ricavi"));
    EXPECT_TRUE(campo<QCheckBox>(c, "chkFlagVettore")->isHidden());
}

// A new customer typed in: the missing payment terms stop the save and keep what was typed.
TEST_P(FinestraClienti, NuovoClienteConObbligatori)
{
    auto *w = apriFinestra<frmAnagraficaClienti>();
    auto *codice = campo(w, "txtCodiceCliente");
    auto *ragione = campo(w, "txtRagioneSociale");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000000"));
    // 12 is completed to 000012. No such row exists, so leaving the field starts a new customer
    // and moves on to the name.
    QTest::keyClicks(codice, QStringLiteral("12"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("000012"));
    ASSERT_TRUE(ragione->hasFocus());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    QTest::keyClicks(ragione, QStringLiteral("Bianchi S.p.A."));
    QTest::keyClick(ragione, Qt::Key_Tab);
    scrivi(w, "txtLocalità", QStringLiteral("Cesena"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("it"));
    EXPECT_EQ(campo(w, "txtCodiceNazione")->text(), QStringLiteral("IT"));
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));

    // Enter is pressed on the general page, while the missing payment code is on another one. A
    // field on a hidden page cannot hold the focus, so the refusal must also bring its page to the
    // front for the focus check below to pass.
    QTest::keyClick(campo(w, "txtPI"), Qt::Key_Return);
    // A fatal check, because the first element is read next and reading it from an empty list
    // would stop the whole run.
    ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Il codice pagamento e' un campo obbligatorio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica clienti"));
    EXPECT_TRUE(campo(w, "txtCodicePagamento")->hasFocus());
    // The refusal comes before anything is written: the table stays empty, with no half-filled
    // row.
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Clienti")), 0);
    EXPECT_EQ(ragione->text(), QStringLiteral("Bianchi S.p.A."));

    // The refusal just checked would otherwise still be in the list and fail the check that the
    // second save is silent.
    avvisi.azzera();
    QLineEdit *pagamento = campo(w, "txtCodicePagamento");
    QTest::keyClicks(pagamento, QStringLiteral("1"));
    QTest::keyClick(pagamento, Qt::Key_Tab);
    EXPECT_EQ(pagamento->text(), QStringLiteral("001"));
    EXPECT_EQ(campo(w, "txtDesPagamento")->text(), QStringLiteral("Rimessa diretta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore("000012", "Ragione Sociale").toString(), QStringLiteral("Bianchi S.p.A."));
    EXPECT_EQ(valore("000012", "Località").toString(), QStringLiteral("Cesena"));
    // This description was not typed: it came from the payment table when the code field was left,
    // and it is saved with the customer.
    EXPECT_EQ(valore("000012", "Descrizione Pagamento").toString(), QStringLiteral("Rimessa diretta"));
    // Neither box was touched, so these are the values of a new customer: summary invoicing on,
    // carrier flag off.
    EXPECT_EQ(valore("000012", "Fattura riepilogativa").toInt(), 1);
    EXPECT_EQ(valore("000012", "FlagVettore").toInt(), 0);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000012"));
}

// Leaving a linked code that no table knows gives one message and keeps the focus in the field.
// The cases differ just in field, text and message, so another linked code can be covered with one
// more line in the list.
TEST_P(FinestraClienti, CodiciCollegatiVerificati)
{
    inserisci(QStringLiteral("000007"), QStringLiteral("Verdi"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("7"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Verdi"));
    // Descriptions the row does not keep come from their tables at load.
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));
    // The descriptions looked up during the load must not mark the customer as changed.
    EXPECT_FALSE(w->variato());

    struct Caso
    {
        const char *campo, *testo, *messaggio;
    };
    for (const Caso &c : {Caso{"txtCodiceNazione", "ZZ", "Codice nazione non in archivio."},
                          Caso{"txtCodicePagamento", "9", "Codice pagamento non in archivio."},
                          Caso{"txtCodiceValuta", "5", "Codice valuta non in archivio."},
                          Caso{"txtCodAgente", "3", "Codice agente non in archivio."}}) {
        // One message per case is expected, so those of the case before have to go.
        avvisi.azzera();
        scrivi(w, c.campo, QString::fromLatin1(c.testo));
        ASSERT_EQ(avvisi.voci.size(), 1) << c.campo;
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio));
        EXPECT_TRUE(campo(w, c.campo)->hasFocus()) << c.campo;
        // A refused code would hold the focus and disturb the next case. Once emptied, the field
        // can be left with Tab.
        campo(w, c.campo)->clear();
        QTest::keyClick(campo(w, c.campo), Qt::Key_Tab);
    }
}

// The proposed code is the highest stored plus one, so 000099 gives 000100. Nothing reserves it
// until the save: the second half of the test lets another workstation take 000100 in between, and
// the save then has to find that out.
TEST_P(FinestraClienti, GeneraEProssimoCodiceLibero)
{
    inserisci(QStringLiteral("000099"), QStringLiteral("Ultimo"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000099"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdGenera"), Qt::LeftButton);
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000100"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    auto *ragione = campo(w, "txtRagioneSociale");
    QTest::keyClicks(ragione, QStringLiteral("Nuovo"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));

    // Another workstation saves the same code first: it is not overwritten, the next one is offered.
    inserisci(QStringLiteral("000100"), QStringLiteral("Altra postazione"));
    // The reply is set before Enter because the question appears, and is answered, while the save
    // is running.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Il codice 000100 è stato appena usato da un altro utente.\rVuoi salvare con il codice "
                             "000101?"));
    // Both rows must be there: the other workstation's untouched under 000100, and this one under
    // 000101, the code offered in the question.
    EXPECT_EQ(valore("000100", "Ragione Sociale").toString(), QStringLiteral("Altra postazione"));
    EXPECT_EQ(valore("000101", "Ragione Sociale").toString(), QStringLiteral("Nuovo"));
}

// The same clash with a code typed by hand and with the answer No: the other row keeps its name,
// and the window stays in the data state with its code and fields, so nothing typed is lost.
TEST_P(FinestraClienti, NuovoCodiceRubatoRifiutatoTieneICampi)
{
    auto *w = apriFinestra<frmAnagraficaClienti>();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("5"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Mio"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));
    // Added after the window has looked up 000005 and found it free. The outcome of that lookup is
    // out of date by now, so the save must check again by itself.
    inserisci(QStringLiteral("000005"), QStringLiteral("Suo"));
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(valore("000005", "Ragione Sociale").toString(), QStringLiteral("Suo"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Mio"));
    EXPECT_EQ(codice->text(), QStringLiteral("000005"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
}

// A supplier with the same kind of data must end up in the suppliers' table and leave the
// customers' one empty. That is why the count of customers is checked as well as the row itself.
TEST_P(FinestraClienti, FornitoreSalvatoNellaSuaTabella)
{
    auto *w = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "F"}});
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("3"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral("Trasporti Rossi"));
    scrivi(w, "txtCodiceNazione", QStringLiteral("IT"));
    scrivi(w, "txtCodicePagamento", QStringLiteral("001"));
    // The carrier box is hidden for customers, so its way to the table is tested here.
    campo<QCheckBox>(w, "chkFlagVettore")->setChecked(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore("000003", "FlagVettore", "Anagrafica Fornitori").toInt(), 1);
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Clienti")), 0);
}

// The balances of the row give the opening and current balance with their side; the excluded
// months show their names.
TEST_P(FinestraClienti, SaldiEMesiAlCaricamento)
{
    // Amounts without decimals, whatever an earlier test of the run left in the session.
    Sessione::corrente().azienda.DecimaliImporti = 0;
    inserisci(QStringLiteral("000021"), QStringLiteral("Neri"));
    // Amounts are kept in ten-thousandths: 100 opening, 50 debits, 200 credits in the period.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"SaldoInizPeriodo\" = 1000000, "
                                         "\"SaldoDarePeriodo\" = 500000, \"SaldoAverePeriodo\" = 2000000, "
                                         "\"1 Mese Escluso\" = 8 WHERE \"Codice Cliente\" = '000021'")));
    // A second customer right after the first, with no balances and no excluded months, for the
    // step to the next record.
    inserisci(QStringLiteral("000022"), QStringLiteral("Gialli"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    scrivi(w, "txtCodiceCliente", QStringLiteral("21"));
    // The test company keeps amounts without decimals.
    EXPECT_EQ(campo(w, "txtImporto6")->text().trimmed(), QStringLiteral("100"));
    EXPECT_EQ(campo(w, "txtDA6")->text(), QStringLiteral("D"));
    // The balance works out at -50. The sign is not shown with the amount: it becomes the side, A
    // here, while the positive opening balance of 100 has D.
    EXPECT_EQ(campo(w, "txtImporto7")->text().trimmed(), QStringLiteral("50")); // 100 + 50 - 200
    EXPECT_EQ(campo(w, "txtDA7")->text(), QStringLiteral("A"));
    // The month is stored as the number 8, shown with two digits and named beside it.
    EXPECT_EQ(campo(w, "txt1MeseEs")->text(), QStringLiteral("08"));
    EXPECT_EQ(campo(w, "txtDes1MeseEs")->text(), QStringLiteral("Agosto"));
    EXPECT_TRUE(campo(w, "txt2MeseEs")->isEnabled());

    // All balances zero: zero shown, no side.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    // The same boxes held D, A and Agosto a moment ago. They have to be emptied for this customer,
    // since text left from the record before would be taken for its own.
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000022"));
    EXPECT_EQ(campo(w, "txtImporto7")->text().trimmed(), QStringLiteral("0"));
    EXPECT_TRUE(campo(w, "txtDA6")->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtDA7")->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtDes1MeseEs")->text().isEmpty());
    EXPECT_FALSE(campo(w, "txt2MeseEs")->isEnabled()); // no first month, no second
    // The day depends on the first excluded month as well, so it is closed along with the second
    // month.
    EXPECT_FALSE(campo(w, "txtGiornoAl")->isEnabled());
}

// Excluded months: out of range empties, the second cannot repeat the first, the day stops at 31.
TEST_P(FinestraClienti, MesiEsclusiEGiorno)
{
    auto *w = apriFinestra<frmAnagraficaClienti>();
    scrivi(w, "txtCodiceCliente", QStringLiteral("30"));
    // 13 is no month, so the text is dropped. With the first month empty again, the second one
    // stays closed.
    scrivi(w, "txt1MeseEs", QStringLiteral("13"));
    EXPECT_TRUE(campo(w, "txt1MeseEs")->text().isEmpty());
    EXPECT_FALSE(campo(w, "txt2MeseEs")->isEnabled());
    // 3 is completed to 03 and named, and this is what opens the second month.
    scrivi(w, "txt1MeseEs", QStringLiteral("3"));
    EXPECT_EQ(campo(w, "txt1MeseEs")->text(), QStringLiteral("03"));
    EXPECT_EQ(campo(w, "txtDes1MeseEs")->text(), QStringLiteral("Marzo"));
    ASSERT_TRUE(campo(w, "txt2MeseEs")->isEnabled());
    avvisi.azzera();
    // The second month is compared by value with the first, which shows 03. The repeated month is
    // refused with a message and removed, unlike the day below, whose field keeps the focus until
    // it is put right.
    scrivi(w, "txt2MeseEs", QStringLiteral("3"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Campo errato"));
    EXPECT_TRUE(campo(w, "txt2MeseEs")->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtDes2MeseEs")->text().isEmpty());

    avvisi.azzera();
    scrivi(w, "txtGiornoAl", QStringLiteral("32"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore errato."));
    EXPECT_TRUE(campo(w, "txtGiornoAl")->hasFocus());
    // The refused 32 is still in the field, so it is selected for the new digits to take its
    // place.
    campo(w, "txtGiornoAl")->selectAll();
    QTest::keyClicks(campo(w, "txtGiornoAl"), QStringLiteral("31"));
    QTest::keyClick(campo(w, "txtGiornoAl"), Qt::Key_Tab);
    // 31 is the highest day accepted: the field lets the focus go.
    EXPECT_FALSE(campo(w, "txtGiornoAl")->hasFocus());
}

// Last prices are proposed only while they are kept.
TEST_P(FinestraClienti, UltimiPrezzi)
{
    auto *w = apriFinestra<frmAnagraficaClienti>();
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    auto *gestione = campo<QCheckBox>(w, "chkGesUltimiPrezzi");
    auto *proposta = campo<QCheckBox>(w, "chkProUltimiPrezzi");
    // Ticking the first box has to open the second one at once, with no need to move the focus or
    // save.
    gestione->setChecked(true);
    ASSERT_TRUE(proposta->isEnabled());
    proposta->setChecked(true);
    gestione->setFocus(Qt::OtherFocusReason);
    // Unticked with the space bar, as from the keyboard. The dependent box must lose its tick as
    // well as being closed: a tick left on a disabled box could no longer be removed by the user
    // and would still count as chosen.
    QTest::keyClick(gestione, Qt::Key_Space);
    EXPECT_FALSE(proposta->isChecked());
    EXPECT_FALSE(proposta->isEnabled());
}

// Free-field captions are settings per window title: the customers' are not the suppliers'.
TEST_P(FinestraClienti, DidascalieLiberePerTitolo)
{
    // The name of a setting is made of the field, a number and the window title. "Libero 0
    // Anagrafica clienti" therefore feeds lblLibero_0 and "Libero1 9 Anagrafica clienti" feeds
    // lblLibero1, while the suppliers' title leads to other names. The settings are written before
    // the window opens.
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("Libero 0 Anagrafica clienti"), QStringLiteral("Rating")));
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("Libero1 9 Anagrafica clienti"), QStringLiteral("Ricerca")));
    auto *clienti = apriFinestra<frmAnagraficaClienti>();
    EXPECT_EQ(campo<QLabel>(clienti, "lblLibero_0")->text(), QStringLiteral("Rating"));
    EXPECT_EQ(campo<QLabel>(clienti, "lblLibero1")->text(), QStringLiteral("Ricerca"));
    auto *fornitori = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "F"}});
    // Checked as different from the customers' caption and not against a fixed text, so the
    // suppliers' own default may change without touching this test.
    EXPECT_NE(campo<QLabel>(fornitori, "lblLibero_0")->text(), QStringLiteral("Rating"));
    // A caption changed in the window is written back under the same name when it closes.
    campo<QLabel>(clienti, "lblLibero_1")->setText(QStringLiteral("Settore"));
    clienti->close();
    EXPECT_EQ(LeggiRiferimento(QStringLiteral("Libero 1 Anagrafica clienti")), QStringLiteral("Settore"));
}

// The contact buttons beside their fields: each reads its own field; the web script is the
// window's kind; the recipient-code query only for the kinds that have a code.
TEST_P(FinestraClienti, PulsantiDeiContatti)
{
    struct Caso
    {
        const char *pulsante;
        const char *campo;
    };
    auto *w = apriFinestra<frmAnagraficaClienti>();
    // Pointers are compared and not texts: the fields are all empty here, so two buttons with
    // their fields swapped would pass a comparison of texts.
    for (const Caso &c : {Caso{"phoTelefono", "txtTelefono"},
                          Caso{"phoTelefono2", "txtTelefono2"},
                          Caso{"phoFax", "txtFax"},
                          Caso{"phoFax2", "txtFax2"},
                          Caso{"phoCellulare", "txtCellulare"},
                          Caso{"phoCellulare2", "txtCellulare2"}})
        EXPECT_EQ(campo<CommandPhone>(w, c.pulsante)->TextboxTelefono, campo(w, c.campo)) << c.pulsante;
    EXPECT_EQ(campo<CommandBrowse>(w, "broSitoWeb")->NomeScript, QStringLiteral("Script Autosubmit C/"));
    EXPECT_EQ(campo<CommandBrowse>(w, "broSitoWeb")->TextboxIndirizzo, campo(w, "txtWeb"));
    EXPECT_EQ(campo<CommandMappe>(w, "mapStandard")->TextboxLocalita, campo(w, "txtLocalità"));

    scrivi(w, "txtCodiceCliente", QStringLiteral("40"));
    auto *tipo = campo<QComboBox>(w, "cmbTipoSoggettoFE");
    // The query button follows the list at once, without a save or a change of focus: the entry at
    // index 1 has a recipient code, the one at index 3 has none. A new order of the entries would
    // need other indexes here.
    tipo->setCurrentIndex(1);
    EXPECT_TRUE(campo<CommandWSFE>(w, "cwsFE")->isEnabled());
    tipo->setCurrentIndex(3);
    EXPECT_FALSE(campo<CommandWSFE>(w, "cwsFE")->isEnabled());

    auto *f = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "F"}});
    EXPECT_EQ(campo<CommandBrowse>(f, "broSitoWeb")->NomeScript, QStringLiteral("Script Autosubmit F/"));
}

// "Pulisci" leaves a shown record without saving, after asking when something was typed.
TEST_P(FinestraClienti, PulisciSenzaSalvare)
{
    inserisci(QStringLiteral("000050"), QStringLiteral("Azzurri"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    QAction *pulisci = w->strumento(QStringLiteral("mnuPulisci"));
    ASSERT_NE(pulisci, nullptr);
    // In key entry there is no record on screen to leave, so the tool is off until a code has been
    // entered.
    EXPECT_FALSE(pulisci->isEnabled());
    scrivi(w, "txtCodiceCliente", QStringLiteral("50"));
    ASSERT_TRUE(pulisci->isEnabled());
    // Without this edit the tool would have nothing to ask about, and the first answer would not
    // be used.
    QTest::keyClicks(campo(w, "txtRagioneSociale"), QStringLiteral(" e Blu"));
    avvisi.rispondi(Avvisi::Risposta::No);
    pulisci->trigger();
    EXPECT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati); // "No" keeps what was typed
    // The edit is still there after No, so the same question comes again; this time it is answered
    // with Yes.
    avvisi.rispondi(Avvisi::Risposta::Si);
    pulisci->trigger();
    EXPECT_TRUE(campo(w, "txtCodiceCliente")->hasFocus());
    EXPECT_TRUE(campo(w, "txtRagioneSociale")->text().isEmpty());
    // The stored name lacks the text typed after it, which shows that leaving the record did not
    // pass through a save.
    EXPECT_EQ(valore("000050", "Ragione Sociale").toString(), QStringLiteral("Azzurri"));
}

// F4 in the town lists the places holding what is typed; the chosen one fills town, province
// and post code, and the town keeps the focus. Esc in the list leaves the three fields as they
// were.
TEST_P(FinestraClienti, LocalitaDallElencoConF4)
{
    // The place list holds this test's places only, not the standard ones.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Localita\"")));
    // Both names start with the letters typed later, so the search has to list two rows. The
    // accented one is the one chosen, which also checks that the accent survives from the table to
    // the field. The source texts are UTF-8, hence fromUtf8.
    for (const auto &[citta, cap] : {std::pair{"Forlì", "47121"}, std::pair{"Forlimpopoli", "47034"}})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Localita"),
                                  {{QStringLiteral("Localita"), QString::fromUtf8(citta)},
                                   {QStringLiteral("Provincia"), QStringLiteral("FC")},
                                   {QStringLiteral("Cap"), QString::fromUtf8(cap)}}));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    auto *codice = campo(w, "txtCodiceCliente");
    QTest::keyClicks(codice, QStringLiteral("5"));
    QTest::keyClick(codice, Qt::Key_Tab);
    QLineEdit *citta = campo(w, "txtLocalità");
    citta->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(citta, QStringLiteral("forl"));
    // The session flag is up while the list is open and down again once it is closed. It has to be
    // read inside the handler, because the list is already gone when the F4 call returns.
    bool ricercaInCorso = false;
    // Set up before F4 is pressed: the key opens the list, and the fields are checked right after
    // that call.
    quandoAppare(QStringLiteral("frmLookup"), [&](QWidget *m) {
        ricercaInCorso = Sessione::corrente().consegna.RicercaInCorso;
        auto *griglia = m->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        EXPECT_EQ(griglia->model()->rowCount(), 2);
        QTest::keyClick(griglia, Qt::Key_Down);
        QTest::keyClick(griglia, Qt::Key_Return);
    });
    QTest::keyClick(citta, Qt::Key_F4);
    EXPECT_TRUE(ricercaInCorso);
    EXPECT_FALSE(Sessione::corrente().consegna.RicercaInCorso);
    EXPECT_EQ(citta->text(), QStringLiteral("Forlì"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("FC"));
    EXPECT_EQ(campo(w, "txtCap")->text(), QStringLiteral("47121"));
    // The focus can take a few more events to come back from the closed list, so it is waited for
    // and not checked on the spot.
    EXPECT_TRUE(QTest::qWaitFor([citta] { return citta->hasFocus(); }, 2000));
    EXPECT_TRUE(w->variato());

    citta->selectAll();
    QTest::keyClicks(citta, QStringLiteral("ces"));
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *m) { QTest::keyClick(m, Qt::Key_Escape); });
    QTest::keyClick(citta, Qt::Key_F4);
    EXPECT_EQ(citta->text(), QStringLiteral("ces"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("FC"));
    EXPECT_EQ(campo(w, "txtCap")->text(), QStringLiteral("47121"));
    EXPECT_TRUE(QTest::qWaitFor([citta] { return citta->hasFocus(); }, 2000));
}

// "Saldo scadenze" shows the exposure worked out at each load (one open due date of 700, one
// paid), not the stored "Saldo"; the next save stores what the box shows. With the credit
// check off the box shows 0, and a save stores 0.
TEST_P(FinestraClienti, SaldoScadenzeMostraESalvaLEsposizione)
{
    inserisci(QStringLiteral("000031"), QStringLiteral("Verdi"));
    // 999 is neither the computed balance nor zero, so a box that showed the stored value would be
    // found out in both halves of the test.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Saldo\" = 999 WHERE \"Codice Cliente\" = "
                                         "'000031'")));
    // Counted from today, so that the due dates lie ahead whenever the test runs.
    const QDate tra10 = QDate::currentDate().addDays(10);
    // Number, amount and paid amount. The first due date leaves 1700 - 0 = 1700 open and the
    // second 300 - 300 = 0, so the balance expected is 1700.
    for (const auto &[n, importo, pagato] : {std::tuple{1, 1700, 0}, std::tuple{2, 300, 300}})
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Scadenziario\" (\"Numero Progressivo\", \"tipo\", "
                                     "\"Codice Cliente\", \"Tipo di Effetto\", \"Data Scadenza\", "
                                     "\"Importo Scadenza\", \"Importo Pagato\", \"Cambio\", \"Flag Unificata\") "
                                     "VALUES (?, 'CL', '000031', 'BO', ?, ?, ?, 1, 0)"),
                      {n, tra10, Valuta::daIntero(importo).perDb(), Valuta::daIntero(pagato).perDb()}));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    // Adds text to the name and saves. The end of the field is sought first because the new text
    // must follow the old one: Verdi becomes Verdi srl and then Verdi srl spa. The focus is given
    // with the mouse reason since a QLineEdit entered by Tab selects its whole text, which typing
    // would replace. A message here means the save was refused, and the stored values checked by
    // the caller would then be the old ones.
    const auto salvaCon = [&](const QString &aggiunta) {
        auto *ragione = campo(w, "txtRagioneSociale");
        ragione->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(ragione, Qt::Key_End);
        QTest::keyClicks(ragione, aggiunta);
        QTest::keyClick(ragione, Qt::Key_Return);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    };

    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    ASSERT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Verdi"));
    EXPECT_EQ(campo(w, "txtSaldo")->text().trimmed(), QStringLiteral("1.700"));
    // The box shows 1.700 where the row has 999, yet the record does not count as changed: a
    // balance worked out at load is not an edit.
    EXPECT_FALSE(w->variato());
    salvaCon(QStringLiteral(" srl"));
    EXPECT_EQ(valore("000031", "Ragione Sociale").toString(), QStringLiteral("Verdi srl"));
    // The save replaced the 999 although nobody typed in the balance box; the edit was made in the
    // name.
    EXPECT_DOUBLE_EQ(valore("000031", "Saldo").toDouble(), 1700.0);

    // The parameter is written while the window is open. It takes effect at the next load, so the
    // code is entered once more; that is possible because the save went back to key entry.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Parametri: disabilita fido documenti"), QStringLiteral("1")));
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    EXPECT_EQ(campo(w, "txtSaldo")->text().trimmed(), QStringLiteral("0"));
    salvaCon(QStringLiteral(" spa"));
    EXPECT_DOUBLE_EQ(valore("000031", "Saldo").toDouble(), 0.0);
}

// The "Documenti collegati" tool opens the attached documents of the party on screen, modal,
// with the party's kind, code and name and its list loaded; customers and suppliers alike.
TEST_P(FinestraClienti, DocumentiCollegatiDalloStrumento)
{
    // Customer and supplier get the same code, 000031, and the same name. What tells their
    // documents apart is the archive name, so a window opened for the wrong kind is caught by that
    // name.
    struct Caso
    {
        const char *tipoForm, *tabella, *archivio;
    };
    for (const Caso &c : {Caso{"C", "Anagrafica Clienti", "Clienti"}, Caso{"F", "Anagrafica Fornitori", "Fornitori"}}) {
        SCOPED_TRACE(c.archivio);
        // A table name cannot be a bound value, so it is put into the text of the statement.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"%1\" (\"Codice Cliente\", \"Ragione Sociale\", "
                                             "\"Codice Nazione\", \"Codice Pagamento\") VALUES ('000031', 'Verdi', "
                                             "'IT', '001')")
                                  .arg(QString::fromLatin1(c.tabella))));
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", "
                                     "\"Progressivo\", \"Percorso\") VALUES (?, '000031', 1, '/srv/disegno.pdf')"),
                      {QString::fromLatin1(c.archivio)}));
        auto *w = apriFinestra<frmAnagraficaClienti>({{"TipoForm", QString::fromLatin1(c.tipoForm)}});
        scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
        ASSERT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Verdi"));
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
        ASSERT_NE(barra, nullptr);
        // The button on the bar is clicked, and not the action triggered, to go the way the user
        // goes. widgetForAction gives null when the action is not on the bar, hence the check that
        // follows.
        QWidget *pulsante = barra->widgetForAction(w->strumento(QStringLiteral("mnuLink")));
        ASSERT_NE(pulsante, nullptr);
        // The checks on the opened window sit inside the handler. If the window did not appear,
        // none of them would run and the test would pass in silence; this flag turns that into a
        // failure.
        bool aperta = false;
        quandoAppare(QStringLiteral("frmDocCollegati"), [&](QWidget *d) {
            aperta = true;
            EXPECT_TRUE(d->isModal());
            EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("cmbTipo"))->currentText(),
                      QString::fromLatin1(c.archivio));
            EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtCod"))->text(), QStringLiteral("000031"));
            EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtDes"))->text(), QStringLiteral("Verdi"));
            // The path in the first row shows that the list was filled as the window opened, with
            // no further step by the user.
            EXPECT_EQ(d->findChild<QTableWidget *>(QStringLiteral("vsGriglia"))->item(0, 2)->text(),
                      QStringLiteral("/srv/disegno.pdf"));
            // Closes the modal window, so that the click which opened it can return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(pulsante, Qt::LeftButton);
        EXPECT_TRUE(aperta);
        delete w;
    }
}

// "Genera" from the keyboard in a party window shown as the program shows it, under a menu bar
// whose "&Archivi" takes the same letter: Alt+A proposes the next code and starts the new
// party; the menu stays shut and the code field gets no letter.
TEST_P(FinestraClienti, GeneraConAltAInVeceDelMenuArchivi)
{
    // The function builds the window without showing it, so that the kind can be set in between.
    // As it returns a plain QWidget, windows of different classes fit into one array.
    struct Caso
    {
        const char *nome, *tabella, *colonna, *campoCodice;
        std::function<QWidget *()> crea;
    };
    const Caso casi[] = {
        {"clienti", "Anagrafica Clienti", "Codice Cliente", "txtCodiceCliente", [] { return new frmAnagraficaClienti; }},
        {"fornitori",
         "Anagrafica Fornitori",
         "Codice Cliente",
         "txtCodiceCliente",
         [] {
             // The kind is set before the window is shown, since title, table and the code
             // proposed all depend on it.
             auto *w = new frmAnagraficaClienti;
             w->setTipoForm(QStringLiteral("F"));
             return w;
         }},
        {"agenti", "Anagrafica Agenti", "Codice Agente", "txtCodiceAgente", [] { return new frmAgenti; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // With 000041 as the last code, the one proposed must be 000042; on an empty table a fixed
        // first code could pass for the right one.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"Ragione Sociale\") VALUES ('000041', 'Ultimo')")
                          .arg(QString::fromLatin1(c.tabella), QString::fromLatin1(c.colonna))));
        // Created inside the loop, so each window gets a frame of its own with its menus shut.
        CorniceMdi cornice;
        QWidget *w = c.crea();
        cornice.mostraFiglia(w);
        auto *codice = campo(w, c.campoCodice);
        codice->setFocus(Qt::OtherFocusReason);
        // The key is meant to be pressed in the code field, and the focus may arrive a little
        // after the window is shown, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitFor([codice] { return codice->hasFocus(); }, 2000));
        // Button and menu claim the same letter, and in key entry the button has to win. Three
        // things show it: no menu is open, the code is 000042 and nothing else, and the focus has
        // moved to the name.
        QTest::keyClick(codice, Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(cornice.menuAperti().isEmpty()) << cornice.menuAperti().join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(codice->text(), QStringLiteral("000042"));
        EXPECT_TRUE(campo(w, "txtRagioneSociale")->hasFocus());
        EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);

        // In the data state the button is off: the letter is the menu's again.
        QTest::keyClick(campo(w, "txtRagioneSociale"), Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Archivi")});
        // The letter went to the menu and was not typed into the name.
        EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QString());
    }
}

// "Ultimo codice" follows the table after a move and after a delete, rows another workstation
// added meanwhile included.
TEST_P(FinestraClienti, UltimoCodiceDopoSpostamentoECancellazione)
{
    // Here the function returns the common base class, because the moves between records are
    // called on the window directly and both classes get them from there.
    struct Caso
    {
        const char *nome, *tabella, *colonna, *campoCodice;
        std::function<frmAnagraficaSoggettoBase *()> crea;
    };
    const Caso casi[] = {
        {"clienti", "Anagrafica Clienti", "Codice Cliente", "txtCodiceCliente", [] { return new frmAnagraficaClienti; }},
        {"agenti", "Anagrafica Agenti", "Codice Agente", "txtCodiceAgente", [] { return new frmAgenti; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Adds a row behind the window's back, as another workstation would. The code is given
        // complete, because nothing pads it on this way.
        const auto aggiungi = [&](const char *codice) {
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"%1\" (\"%2\", \"Ragione Sociale\") VALUES (?, 'Riga')")
                                      .arg(QString::fromLatin1(c.tabella), QString::fromLatin1(c.colonna)),
                                  {QString::fromLatin1(codice)}));
        };
        aggiungi("000010");
        aggiungi("000020");
        std::unique_ptr<frmAnagraficaSoggettoBase> w(c.crea());
        // The unique_ptr owns the window. If closing it deleted it too, the pointer would later
        // delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        mostra(w.get());
        auto *ultimo = campo(w.get(), "txtUltimoCodice");
        EXPECT_EQ(ultimo->text(), QStringLiteral("000020"));

        // The window opened with 000020 as the last code. The move goes to 000010, so the 000030
        // expected afterwards can come neither from the record reached nor from a value kept since
        // the opening: the table must be read again.
        aggiungi("000030");
        w->Precedente(); // from an empty code: the first row
        EXPECT_EQ(campo(w.get(), c.campoCodice)->text(), QStringLiteral("000010"));
        EXPECT_EQ(ultimo->text(), QStringLiteral("000030"));

        // The same for a move forward: the record reached is 000020, the last code 000040.
        aggiungi("000040");
        w->Successivo();
        EXPECT_EQ(campo(w.get(), c.campoCodice)->text(), QStringLiteral("000020"));
        EXPECT_EQ(ultimo->text(), QStringLiteral("000040"));

        // The highest row goes away outside the window, then the tool deletes 000020, the record
        // on screen. That leaves 000010 and 000030: the box must show 000030, and two rows must be
        // counted.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\" WHERE \"%2\" = '000040'")
                                  .arg(QString::fromLatin1(c.tabella), QString::fromLatin1(c.colonna))));
        // The tool asks before it deletes, so the reply is set first.
        avvisi.rispondi(Avvisi::Risposta::Si);
        w->strumento(QStringLiteral("mnuCancella"))->trigger();
        EXPECT_EQ(ultimo->text(), QStringLiteral("000030"));
        EXPECT_EQ(righe(QString::fromLatin1(c.tabella)), 2);
    }
}

// Every field, check box and list of the window says what it is for in the status band when it
// takes the focus.
TEST_P(FinestraClienti, TestiDellaBarraDiStato)
{
    // The agent code typed below has to exist, or its field would refuse it and keep the focus.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Ragione Sociale\") "
                                         "VALUES ('000001', 'Agente')")));
    // The supplier kind is used because the list below includes the carrier box, which is hidden
    // for customers.
    auto *w = apriFinestra<frmAnagraficaClienti>({{"TipoForm", "F"}});
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    // The fields that open only with another filled in.
    QTest::mouseClick(campo<QCheckBox>(w, "chkPersonaFisica"), Qt::LeftButton);
    QTest::mouseClick(campo<QCheckBox>(w, "chkGesUltimiPrezzi"), Qt::LeftButton);
    // With a first excluded month given, txt2MeseEs and txtGiornoAl can be entered; both are in
    // the list below.
    scrivi(w, "txt1MeseEs", QStringLiteral("8"));
    scrivi(w, "txtCodAgente", QStringLiteral("1"));
    // The texts are compared exactly, leading blank included. Some begin with a blank and others
    // do not, such as those of txtBban, txtIBAN and the three lists, so the blank must not be
    // evened out when an entry is added.
    const struct
    {
        const char *campo, *testo;
    } casi[] = {
        {"txtRagioneSociale2", " Digitare l'attività esercitata dal cliente/fornitore"},
        {"txtIndirizzo", " Digitare l'Indirizzo del cliente/fornitore"},
        {"txtCap", " Digitare il Cap del cliente/fornitore"},
        {"txtProvincia", " Digitare la sigla della Provincia del cliente/fornitore"},
        {"txtPI", " Digitare la Partita Iva del Cliente/Fornitore"},
        {"txtCF", " Digitare il Codice Fiscale del Cliente/Fornitore"},
        {"txtLibero1", " Campo libero visibile nella finestra di ricerca."},
        {"txtLibero_0", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_1", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_2", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_3", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_4", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_5", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_6", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_7", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtLibero_8", " Campo libero (doppio click sull'etichetta del campo per modificarla)."},
        {"txtTelefono", " Digitare il numero telefonico del soggetto"},
        {"txtTelefono2", " Digitare il secondo numero telefonico del soggetto"},
        {"txtFax", " Digitare il numero di fax del soggetto"},
        {"txtFax2", " Digitare il secondo numero di fax del soggetto"},
        {"txtCellulare", " Digitare il numero del cellulare del soggetto"},
        {"txtCellulare2", " Digitare il secondo numero di cellulare del soggetto"},
        {"txtContatto", " Digitare il nome del contatto del cli/for"},
        {"txtEmail", " Digitare l'e-mail del cli/for"},
        {"txtPEC", " Digitare l'indirizzo di Posta Elettronica Certificata (PEC) del cli/for"},
        {"txtWeb", " Indirizzo del sito Internet"},
        {"txtUtenteWeb", " Nome utente su sito (per aree con restrizioni)"},
        {"txtPasswordWeb", " Password su sito (per aree con restrizioni)"},
        {"txtCodiceSelezione", " Codice di selezione per la stampa"},
        {"txtIscrizioneAlbo", " Numero di iscrizione all'Albo"},
        {"txtCognome", " Digitare il cognome dell'anagrafico"},
        {"txtNome", " Digitare il nome dell'anagrafico"},
        {"txtLocalitàNascita", " Digitare la Località di nascita dell'anagrafico"},
        {"txtProvinciaNascita", " Digitare la sigla della Provincia di nascita dell'anagrafico"},
        {"txtDataNascita", " Digitare la data di nascita"},
        {"txtDataEsenzione", " Digitare la Data di autorizzazione di esenzione IVA"},
        {"txtNumeroEsenzione",
         " Digitare il protocollo di autorizzazione di esenzione IVA rilasciato dall'Agenzia delle Entrate"},
        {"txtProtocolloEsenzione", " Digitare il protocollo di esenzione IVA attribuito internamente"},
        {"txt1MeseEs", " Indicare il primo Mese escluso dai pagamenti"},
        {"txt2MeseEs", " Indicare il secondo Mese escluso dai pagamenti"},
        {"txtGiornoAl", " Giorno del mese successivo in cui scade l'effetto"},
        {"txtSconto", " Indicare lo Sconto previsto per il cliente/dal fornitore"},
        {"txtSconto2", " Indicare il secondo sconto previsto per il cliente/dal fornitore"},
        {"txtScontoArticolo", " Indicare il primo sconto a corpo (sostituisce il primo sconto indicato nel listino)"},
        {"txtScontoArticolo2",
         " Indicare il secondo sconto a corpo (sostituisce il secondo sconto indicato nel listino)"},
        {"txtScaglioneProvvigioni", " Digitare lo scaglione di provvigione per l'agente (Valori ammessi 0-9,N)"},
        {"txtScaglioneSubagente",
         " Digitare lo scaglione di provvigione da assegnare al subagente (Valori ammessi 0-9,N)"},
        {"txtNumeroCC", " Numero di C/C sulla banca del cliente"},
        {"txtBban", "Codice BBAN formato da CIN(1 car.)+ABI(5 car.)+CAB(5 car.)+C/C(12 car.)"},
        {"txtIBAN", "Codice IBAN formato da Codice ISO Nazione (2 car.)+check digit(2 car.)+BBAN"},
        {"txtSaldo", " Visualizza il Saldo dei movimenti effettuati dal cliente/fornitore"},
        {"txtFido", " Indicare l'importo del fido."},
        {"txtNoteDocVen", " Indicare eventuali note da riportare sui documenti di vendita nel campo annotazioni."},
        {"txtNote", " Indicare eventuali note da mostrare in fase di creazione dei documenti di vendita."},
        {"txtNote2", " Indicare eventuali note da non mostrare in fase di creazione dei documenti di vendita."},
        {"chkPersonaFisica", " Indica che il cliente/fornitore è una Persona Fisica"},
        {"chkObsoleto", " Indica che il cliente/fornitore è obsoleto."},
        {"chkFlagVettore", " Indica che il soggetto è un vettore"},
        {"chkRichiestaDati", " Indica se è stata stampata la richiesta di autorizzazione trattamento dati personali."},
        {"chkAutorizzazioneDati", " Selezionare per l'autorizzazione al trattamento dei dati personali."},
        {"chkProvvigioniRicavo", " Provvigioni calcolate sulla differenza tra prezzo di vendita e costo di acquisto."},
        {"chkGesUltimiPrezzi", " Se selezionato abilita la gestione degli ultimi prezzi di vendita."},
        {"chkProUltimiPrezzi", " Se selezionato abilita la visualizzazione degli ultimi prezzi di vendita."},
        {"chkAddebitoSpese", " Se spuntata indica l'addebito in fattura delle spese d'incasso"},
        {"chkAddebitoBolli", " Se spuntata indica l'addebito in fattura dei bolli"},
        {"chkScorporoIva", " Indicare se si vuole lo scoporo IVA prima del calcolo del totale documento."},
        {"chkFattRiepilogativa", " Indica se si desidera la fatturazione riepilogativa dai D.D.T."},
        {"chkPrezziDDT",
         " Indica se si desidera la stampa dei prezzi nei D.d.T. (valore proposto impostato in parametri azienda)"},
        {"chkNoCodiciDocVe",
         " Indica se si desidera disabilitare la stampa dei codici articolo sui documenti di vendita."},
        {"chkNoSuAllegati", " Indicatore per escludere il soggetto dall'elaborazione della comunicazione Spesometro"},
        {"cmbTipoSoggetto", "Tipo di soggetto per dichiarazione Spesometro/IVA"},
        {"cmbModalitaCorrisp", "Modalità di invio della corrispondenza per il soggetto"},
        {"cmbTipoSoggettoFE",
         "Tipo di soggetto destinatario della fattura elettronica (Ente Pubblico / Soggetto privato / Soggetto "
         "esonerato)"},
    };
    for (const auto &c : casi) {
        auto *f = campo<QWidget>(w, c.campo);
        // A disabled field cannot take the focus and would leave the band empty. Stopping here
        // with the name of the field points to the cause: a field that opens only with another
        // one, which has to be filled in above.
        ASSERT_TRUE(f->isEnabled()) << c.campo;
        // Several fields in a row have the same text, as txtLibero_0 to txtLibero_8. Without
        // emptying the band, the text of the field before would pass for that of a field that
        // shows nothing.
        avvisi.ultimaBarraStato.clear();
        f->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(avvisi.ultimaBarraStato, QString::fromUtf8(c.testo)) << c.campo;
    }
}

// An unknown code of another table is refused with its own message and title.
TEST_P(FinestraClienti, TitoliDeiCodiciNonInArchivio)
{
    // The second key of this row and of the zone below is a single blank: these are the rows by
    // which the bank 1 and the zone NO are accepted further down, while no row has an agency 7 or
    // a subzone XX.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Banche Clienti\" (\"Codice banca\", \"Codice Agenzia\", "
                                         "\"descrizione\", \"Codice ABI\") VALUES ('00001', ' ', 'Banca', '01234')")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", "
                                         "\"Descrizione\") VALUES ('NO', ' ', 'Nord')")));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    // Known codes come first and must pass without a message. This shows that the inserted rows
    // are found, so the refusals that follow are due to the codes typed and not to empty tables.
    scrivi(w, "txtCodiceBanca", QStringLiteral("1"));
    scrivi(w, "txtCodiceBancaAz", QStringLiteral("1"));
    scrivi(w, "txtCodiceZona", QStringLiteral("no"));
    ASSERT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    struct Caso
    {
        const char *campo, *testo, *messaggio, *titolo;
    };
    // Wording and capitals of messages and titles differ from field to field, so each case has its
    // own pair. The two agency fields differ as well: the customer's one speaks of an agency, the
    // company's one of a bank.
    for (const Caso &c : {
             Caso{"txtCodiceZona", "ZZ", "CODICE ZONA non in archivio.", "Anagrafica clienti - Codice zona"},
             Caso{"txtCodiceSottozona", "XX", "Codice sottozona non in archivio.", "Anagrafica clienti - Sottozona"},
             Caso{"txtCodiceBanca", "9", "Codice banca non in archivio.", "ANAGRAFICA CLIENTI/FORN. - Codice banca"},
             Caso{"txtCodiceAgenzia",
                  "7",
                  "Codice agenzia non in archivio.",
                  "ANAGRAFICA CLIENTI/FORN. - Codice agenzia"},
             Caso{"txtCodiceAgenziaAz",
                  "7",
                  "Codice banca non in archivio.",
                  "Anagrafica clienti - Codice banca azienda"},
             Caso{"txtCodAspettoBeni", "9", "CODICE non in archivio.", "Anagrafica clienti - Codice"},
             Caso{"txtCodPorto", "9", "CODICE non in archivio.", "Anagrafica clienti - Codice"},
             Caso{"txtCodMezzo", "9", "CODICE non in archivio.", "Anagrafica clienti - Codice"},
             Caso{"txtCodVettore",
                  "9",
                  "Codice vettore(fornitore) non in archivio.",
                  "SCHEDA CLIENTE - Codice cliente/fornitore"},
         }) {
        avvisi.azzera();
        // A known zone is put back for both cases, since each case empties its own field at the
        // end and the zone would be missing when the subzone is tried. The names are compared
        // through string_view because == on two character pointers would compare their addresses.
        if (c.campo == std::string_view("txtCodiceZona") || c.campo == std::string_view("txtCodiceSottozona"))
            scrivi(w, "txtCodiceZona", QStringLiteral("NO"));
        scrivi(w, c.campo, QString::fromLatin1(c.testo));
        ASSERT_EQ(avvisi.voci.size(), 1) << c.campo << ": " << avvisi.testi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio)) << c.campo;
        EXPECT_EQ(avvisi.voci.at(0).titolo, QString::fromUtf8(c.titolo)) << c.campo;
        // The wrong code would hold the focus; once emptied, the field can be left and the next
        // case can begin.
        campo(w, c.campo)->clear();
        QTest::keyClick(campo(w, c.campo), Qt::Key_Tab);
    }
}

// A field gives up its focus colour when the focus leaves it: after Enter saves from a field
// and after a tool moves the focus on, only the field with the focus is coloured.
TEST_P(FinestraClienti, ColoreDelFuocoSoloSulCampoAttivo)
{
    // Two customers, so that the tool for the next record has one to go to from 000031.
    inserisci(QStringLiteral("000031"), QStringLiteral("Verdi"));
    inserisci(QStringLiteral("000032"), QStringLiteral("Bianchi"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    // Looks through the form's controls for those that have the focus colour without having the
    // focus. It gives names and not a count, so a failure says which field kept the colour.
    const auto coloratiSenzaFuoco = [w] {
        QStringList colorati;
        for (QWidget *c : controlliForm(w))
            if (ColoriCampo::sfondo(c) == ColoriCampo::evidenziato() && !c->hasFocus())
                colorati << c->objectName();
        return colorati;
    };
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    auto *pi = campo(w, "txtPI");
    pi->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pi, Qt::Key_Return);
    // Had the save been refused, the focus would not have gone back to the code and the colour
    // check below would prove nothing, so both conditions are fatal.
    ASSERT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(campo(w, "txtCodiceCliente")->hasFocus());
    EXPECT_EQ(coloratiSenzaFuoco(), QStringList());

    // The save went back to key entry. The customer is loaded again, so that txtPI can lose the
    // focus in the second way.
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    pi->setFocus(Qt::TabFocusReason);
    // Triggering the action moves no focus by itself: txtPI loses it through what the window does
    // while it loads 000032.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    ASSERT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000032"));
    EXPECT_EQ(coloratiSenzaFuoco(), QStringList());
}

// A wrong nation left by a click on another page's tab, or by that page's Alt key: the page
// does not change, the refusal is told once and the focus stays in the nation field, so a key
// typed at once goes there and never into the other page's field.
TEST_P(FinestraClienti, NazioneErrataTrattieneLaPaginaAlCambioDiScheda)
{
    inserisci(QStringLiteral("000031"), QStringLiteral("Verdi"));
    auto *w = apriFinestra<frmAnagraficaClienti>();
    scrivi(w, "txtCodiceCliente", QStringLiteral("31"));
    auto *schede = campo<QTabWidget>(w, "tabDati");
    auto *nazione = campo(w, "txtCodiceNazione");
    auto *pagamento = campo(w, "txtCodicePagamento");
    // The value before the attempt. A key that strayed to the other page would land in this field,
    // which is why it is read again at the end of each round.
    ASSERT_EQ(pagamento->text(), QStringLiteral("001"));
    // The pages are found by their widgets and not by fixed numbers, so a new order of the tabs
    // does not upset the test.
    const int generale = schede->indexOf(campo<QWidget>(w, "tabGenerale"));
    const int pagina = schede->indexOf(campo<QWidget>(w, "tabPagamento"));
    for (const bool conTasto : {false, true}) {
        SCOPED_TRACE(conTasto ? "Alt key" : "click");
        // In the second round this also confirms that the refused click left the general page in
        // front.
        ASSERT_EQ(schede->currentIndex(), generale);
        QTest::mouseClick(nazione, Qt::LeftButton);
        ASSERT_TRUE(nazione->hasFocus());
        nazione->selectAll();
        // The code is judged when the field is left and not while it is typed, so no message is
        // due yet.
        QTest::keyClicks(nazione, QStringLiteral("ZQ"));
        avvisi.azzera();
        // For the click, the centre of the tab is converted from the tab bar's coordinates to the
        // window's, because the event is sent to the window.
        if (conTasto)
            QTest::keyClick(nazione, Qt::Key_B, Qt::AltModifier);
        else // through the window, as the user's click comes
            QTest::mouseClick(w->window()->windowHandle(),
                              Qt::LeftButton,
                              {},
                              schede->tabBar()->mapTo(w->window(), schede->tabBar()->tabRect(pagina).center()));
        // Sent to whichever field has the focus at this moment. The nation then holds X alone and
        // not ZQX, which means that the refusal left the wrong code selected, ready to be typed
        // over.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        // Lets waiting events run. A second refusal or a page change put off to the event loop
        // would show up only after this pause.
        QTest::qWait(20);
        EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice nazione non in archivio.")});
        EXPECT_EQ(schede->currentIndex(), generale);
        EXPECT_TRUE(nazione->hasFocus());
        EXPECT_EQ(nazione->text(), QStringLiteral("X"));
        EXPECT_EQ(pagamento->text(), QStringLiteral("001"));
    }
}

// Every page at the keyboard: the labels below carry an Alt letter and lead to their own field;
// on each page, with the key group above it, no letter has two targets and each one reaches its
// field.
TEST_P(FinestraClienti, LettereDelleEtichette)
{
    // For each page, the labels with the field their letter must lead to. Both are looked up by
    // name in the window, so a label or field renamed there has to be renamed here too. Labels not
    // listed are not tied to a field by this table; clashes between letters are looked for
    // separately at the end of each page.
    const QList<std::pair<const char *, QList<std::pair<const char *, const char *>>>> pagine{
        {"tabGenerale",
         {{"lblIndirizzo", "txtIndirizzo"},
          {"lblCap", "txtCap"},
          {"lblProvincia", "txtProvincia"},
          {"lblNazione", "txtCodiceNazione"},
          {"lblPartitaIva", "txtPI"},
          {"lblCodiceFiscale", "txtCF"}}},
        {"tabContatti",
         {{"lblTelefono", "txtTelefono"},
          {"lblFax", "txtFax"},
          {"lblCellulare", "txtCellulare"},
          {"lblPEC", "txtPEC"},
          {"lblModalitaCorrisp", "cmbModalitaCorrisp"},
          {"lblWeb", "txtWeb"},
          {"lblUtenteWeb", "txtUtenteWeb"},
          {"lblCodiceSelezione", "txtCodiceSelezione"}}},
        {"tabFiscali",
         {{"lblCognome", "txtCognome"},
          {"lblNazioneNascita", "txtCodiceNazioneNascita"},
          {"lblDataNascita", "txtDataNascita"},
          {"lblNazioneDomicilio", "txtCodiceNazioneDomicilio"},
          {"lblCodIva", "txtCodiceIva"},
          {"lblNumeroEsenzione", "txtNumeroEsenzione"},
          {"lblDataEsenzione", "txtDataEsenzione"}}},
        {"tabPagamento",
         {{"lblCodicePagamento", "txtCodicePagamento"},
          {"lblMesiEsclusi", "txt1MeseEs"},
          {"lblBancadappoggio", "txtCodiceBanca"},
          {"lblAgenzia", "txtCodiceAgenzia"},
          {"lblNumeroCC", "txtNumeroCC"},
          {"lblBancaAz", "txtCodiceBancaAz"}}},
        {"tabCommerciale",
         {{"lblNumListino", "txtNumeroListino"},
          {"lblValuta", "txtCodiceValuta"},
          {"lblSconto", "txtSconto"},
          {"lblFido", "txtFido"},
          {"lblSubagente", "txtCodSubagente"}}},
        {"tabTrasporto",
         {{"lblAspettoBeni", "txtCodAspettoBeni"},
          {"lblPorto", "txtCodPorto"},
          {"lblMezzoTrasporto", "txtCodMezzo"},
          {"lblCodiceCliente", "txtCodVettore"}}},
        {"tabNote", {{"lblNoteDocVen", "txtNoteDocVen"}, {"lblNote", "txtNote"}, {"lblNote2", "txtNote2"}}},
        {"tabFE", {{"lblTipoSoggettoFE", "cmbTipoSoggettoFE"}, {"lblCodiceUnivocoPA", "txtCodiceUnivocoPA"}}},
    };
    // Both kinds are gone through because their captions differ, and the letters with them: the
    // discount label, for one, has a text of its own for suppliers.
    for (const char *tipo : {"C", "F"}) {
        auto *w = apriFinestra<frmAnagraficaClienti>({{"TipoForm", tipo}});
        auto *codice = campo(w, "txtCodiceCliente");
        // A record is opened first, because the letters are to be tried in the data state, where
        // the fields of the pages are in use.
        QTest::keyClicks(codice, QStringLiteral("5"));
        QTest::keyClick(codice, Qt::Key_Tab);
        ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
        auto *schede = campo<QTabWidget>(w, "tabDati");
        for (const auto &[pagina, etichette] : pagine) {
            SCOPED_TRACE(std::string(tipo) + " " + pagina);
            auto *p = campo<QWidget>(w, pagina);
            // A page may be absent or hidden for one of the kinds and is then passed over. indexOf
            // gives -1 for a page that is not among the tabs, so that is tested before asking
            // whether the tab can be seen.
            if (schede->indexOf(p) < 0 || !schede->isTabVisible(schede->indexOf(p)))
                continue;
            schede->setCurrentWidget(p);
            // The change of page is carried out in full before the letters are looked at, so that
            // they are judged with this page in front.
            QApplication::processEvents();
            // A copy, because the list is constant and is used again for the other kind. The
            // labels of code and name stand above the pages and are in view with each of them, so
            // they join the pairs of the page.
            auto conLettere = etichette;
            conLettere << std::pair{"lblCod", "txtCodiceCliente"} << std::pair{"lblDes", "txtRagioneSociale"};
            for (const auto &[etichetta, suo] : conLettere) {
                auto *l = campo<QLabel>(w, etichetta);
                // mnemonic gives an empty sequence when the text has no letter marked with &, so
                // this finds a caption that lost its mark.
                EXPECT_FALSE(QKeySequence::mnemonic(l->text()).isEmpty()) << etichetta;
                // The Alt letter of a QLabel moves the focus to its buddy. A letter without a
                // buddy, or with another field as buddy, would look right on screen and lead
                // nowhere or to the wrong place.
                EXPECT_EQ(l->buddy(), campo<QWidget>(w, suo)) << etichetta;
            }
            // Compared with an empty list and not just tested for emptiness, so that a failure
            // prints the defects found.
            EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        }
        w->close();
    }
}

// Gives the tests above the parameter values that TEST_P needs in order to run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraClienti);

} // namespace
