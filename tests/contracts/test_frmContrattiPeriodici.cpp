#include "ProvaContratti.h"

#include "contracts/frmContrattiPeriodici.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/PrecedenzaAcceleratore.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/ui/RegistroFinestre.h"
#include "documents/PianiGenerazione.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QEnterEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

// The contract window driven with the keys: a new contract with its rows, navigation, the code
// already used by another customer, delete, and the invoicing run handing its plan over.

namespace {

// The document form the contract window opens, stood in for by a plain window.
QPointer<QWidget> documentoAperto;

// Adds to the contract fixture one known item and the helpers that type into the window, plus the
// two shared by the invoicing tests, defined further down next to them.
class frmContrattiPeriodiciTest : public ProvaContratti
{
protected:
    void SetUp() override
    {
        ProvaContratti::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function only, so it has
        // to be looked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        esegui(QStringLiteral("DELETE FROM \"Anagrafica Articoli\""));
        // The description is in two parts so that the tests can tell a field that joins them from
        // one that takes the first alone.
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Anagrafica Articoli"),
                                  {{QStringLiteral("Codice Articolo"), QStringLiteral("ART1")},
                                   {QStringLiteral("Descrizione Articolo"), QStringLiteral("Manutenzione")},
                                   {QStringLiteral("Descrizione Articolo 2"), QStringLiteral("caldaia")},
                                   {QStringLiteral("Unità di Misura"), QStringLiteral("HH")}}));
    }

    // Sends the keys to whichever widget holds the focus after setFocus, so that a field that
    // passes its focus to an inner editor still receives them. The final Tab leaves the field,
    // which is when codes are completed and looked up.
    static void digita(QWidget *campo, const QString &testo)
    {
        campo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Needs an item in each cell of the column, since item() gives a null pointer for a cell never
    // filled.
    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, c)->text();
        return l;
    }

    // Gives the saved rows in the order of their number, each as
    // number/item/description/quantity/state.
    QStringList righe(const QString &codice, const QString &cliente)
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT * FROM \"Contratti periodici righe\" WHERE \"Codice contratto\" = ? AND "
                              "\"Codice Cliente\" = ? ORDER BY \"riga\""),
                          {codice, cliente},
                          {QStringLiteral("riga"),
                           QStringLiteral("Codice Articolo"),
                           QStringLiteral("Descrizione Articolo"),
                           QStringLiteral("Quantità"),
                           QStringLiteral("Stato riga")});
    }

    // The key typed: code, customer, then on to the contract date, which loads the contract.
    void aziendaPerFatture();
    // Needs aziendaPerFatture() first: the dialog is expected to propose the reason code and the
    // series stored there.
    void fattureDiMaggio(frmContrattiPeriodici *w);

    // Replaces the code with the one given, then types the customer. Leaving the customer is what
    // loads the contract, or starts a new one if the pair is not stored.
    static void chiave(frmContrattiPeriodici *w, const QString &codice, const QString &cliente)
    {
        auto *k = campo(w, "txtCodiceContratto");
        k->setFocus(Qt::OtherFocusReason);
        k->selectAll();
        QTest::keyClicks(k, codice);
        QTest::keyClick(k, Qt::Key_Tab);
        digitaCodice(campo(w, "txtCodiceCliente"), cliente);
    }
};

// With a contract on screen every field is open, and each Alt letter reaches one control only.
TEST_P(frmContrattiPeriodiciTest, UnaLetteraPerControlloConIlContrattoAperto)
{
    auto *w = apriFinestra<frmContrattiPeriodici>();
    // Before the key is complete the fields are closed, and a letter shared by two of them would
    // go unnoticed.
    chiave(w, QStringLiteral("c1"), QStringLiteral("12"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    for (char c = 'A'; c <= 'Z'; ++c) {
        QStringList nomi;
        for (QWidget *b : BersagliLettera(w, QKeyCombination(Qt::Key(c))))
            nomi << b->objectName();
        // A letter without a control is fine. EXPECT and not ASSERT, so that one run reports all
        // the letters in conflict.
        EXPECT_LE(nomi.size(), 1) << c << ": " << nomi.join(u',').toStdString();
    }
}

TEST_P(frmContrattiPeriodiciTest, NuovoContrattoConRigheDaTastiera)
{
    auto *w = apriFinestra<frmContrattiPeriodici>();
    EXPECT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceContratto"));
    chiave(w, QStringLiteral("c1"), QStringLiteral("12"));
    // Both parts of the key are completed on leaving: c1 becomes C1 and 12 becomes 000012.
    EXPECT_EQ(campo(w, "txtCodiceContratto")->text(), QStringLiteral("C1"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000012"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Rossi Impianti"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    // The customer is part of the key, so it is locked while the contract is open.
    EXPECT_FALSE(campo(w, "txtCodiceCliente")->isEnabled());
    EXPECT_FALSE(campo<QLabel>(w, "lblCodiceUtilizzato")->isVisible());
    // A new contract starts with unit NR and with option 2, monthly.
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("NR"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optScadenza2")->isChecked());

    // The focus is already on the contract date, where the key leaves it; the digits go in without
    // separators and 10012024 is read as 10/01/2024.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10012024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The activation date starts as the contract's.
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataAttivazione")->data(), QDate(2024, 1, 10));
    digita(campo(w, "txtCodiceArticoloContratto"), QStringLiteral("art1"));
    // The heading joins the two parts of the item's description, while the row further down takes
    // only the first.
    EXPECT_EQ(campo(w, "txtDescrizioneContratto")->text(), QStringLiteral("Manutenzione caldaia"));
    digita(campo<QuantitaBox>(w, "txtQuantita"), QStringLiteral("2"));
    digita(campo<PrezzoBox>(w, "txtPrezzoUnitario"), QStringLiteral("45"));
    digita(campo(w, "txtCodiceIva"), QStringLiteral("22"));
    // Filled with zeros to three digits.
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));
    for (const char *opzione : {"optScadenza4", "optTipoRate1"}) {
        // The focus alone does not choose a radio button, Space does. The saved contract below
        // shows the two choices as 1 and 4.
        campo<QRadioButton>(w, opzione)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }

    // Rows: entering the row date brings the rows' page forward with today's date.
    auto *data = campo<TextBoxDate>(w, "txtDataInserimento");
    data->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(campo<QTabWidget>(w, "tabDettagli")->currentIndex(), 1);
    EXPECT_EQ(data->data(), QDate::currentDate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("art1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Manutenzione"));
    EXPECT_EQ(campo(w, "txtUM")->text(), QStringLiteral("HH"));
    digita(campo<QuantitaBox>(w, "txtQta"), QStringLiteral("3"));
    // Inserting also empties the entry fields, so the next click finds no item and is refused.
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    // A row without an item is refused.
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatori.")));
    // -D marks a row of description only: no item of that code exists in the table, and the text
    // is typed by hand.
    digita(campo(w, "txtCodiceArticolo"), QStringLiteral("-D"));
    digita(campo(w, "txtDescrizioneArticolo"), QStringLiteral("Nota"));
    campo<QComboBox>(w, "cmbStatoRigo")->setCurrentIndex(2);
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    auto *g = campo<QTableWidget>(w, "vsMovimenti");
    // With the first row selected the next one goes before it.
    g->selectRow(0);
    digita(campo(w, "txtCodiceArticolo"), QStringLiteral("ART1"));
    digita(campo<QuantitaBox>(w, "txtQta"), QStringLiteral("5"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    // The two ART1 rows look alike in this column; the saved quantities at the end, 5 before 3,
    // show that the new one went first.
    EXPECT_EQ(colonna(g, 1), (QStringList{"ART1", "ART1", "-D"}));
    EXPECT_EQ(colonna(g, 9), (QStringList{"0", "0", "2"}));

    // Enter saves the contract whole and starts the next one.
    campo(w, "txtNote")->setFocus(Qt::OtherFocusReason);
    // Return in the notes saves. The empty state that follows means the window is ready for
    // another key; if the save was refused, the warnings are the failure text.
    QTest::keyClick(campo(w, "txtNote"), Qt::Key_Return);
    EXPECT_EQ(StatoForm::tag(w), QString()) << avvisi.testi().join(u'|').toStdString();
    // No filter, so the list also proves that one contract only was written. The last three values
    // are the rate type, the periodicity and the invoice reference, which was not touched and
    // keeps its initial value.
    EXPECT_EQ(righeLette(db,
                         QStringLiteral("SELECT * FROM \"Contratti periodici\""),
                         {},
                         {QStringLiteral("Codice contratto"),
                          QStringLiteral("Codice Cliente"),
                          QStringLiteral("Ragione Sociale"),
                          QStringLiteral("Codice Articolo"),
                          QStringLiteral("Quantità"),
                          QStringLiteral("Prezzo Unitario"),
                          QStringLiteral("Tipo rate"),
                          QStringLiteral("Scadenza contratto"),
                          QStringLiteral("Riferimenti in fattura")}),
              QStringList{QStringLiteral("C1/000012/Rossi Impianti/ART1/2/45/1/4/1")});
    // The activation date was not typed: what is stored is the date taken over from the contract.
    EXPECT_EQ(valoreDi(db,
                       QStringLiteral("Contratti periodici"),
                       QStringLiteral("Data attivazione"),
                       QStringLiteral("Codice contratto"),
                       QStringLiteral("C1"))
                  .toDate(),
              QDate(2024, 1, 10));
    // Rows are numbered from 1 in the order of the grid, not in the order they were entered. The
    // note has quantity 0 and keeps its state 2.
    EXPECT_EQ(righe(QStringLiteral("C1"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("1/ART1/Manutenzione/5/0"),
                           QStringLiteral("2/ART1/Manutenzione/3/0"),
                           QStringLiteral("3/-D/Nota/0/2")}));
}

TEST_P(frmContrattiPeriodiciTest, NavigazioneCodiceUsatoECancellazione)
{
    contratto(QStringLiteral("K1"), QStringLiteral("000012"), QDate(2024, 1, 1));
    // Differs from K1 in customer, periodicity and rows, so each move can be seen in all three.
    contratto(QStringLiteral("K2"), QStringLiteral("000042"), QDate(2024, 1, 1), 7);
    riga(QStringLiteral("K2"), QStringLiteral("000042"), 1, 1, 10, 0);
    riga(QStringLiteral("K2"), QStringLiteral("000042"), 2, 2, 20, 2);

    auto *w = apriFinestra<frmContrattiPeriodici>();
    // From key entry, next shows the last contract and previous the first.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceContratto")->text(), QStringLiteral("K2"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000042"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Verdi Uffici"));
    // The option's number is the stored periodicity, 7.
    EXPECT_TRUE(campo<QRadioButton>(w, "optScadenza7")->isChecked());
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 2);
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceContratto")->text(), QStringLiteral("K1"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000012"));
    // K1 has no rows: the two of K2 must be gone from the grid and not stay under the new key.
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 0);

    // K2 for another customer: a new contract, told the code is used elsewhere.
    w = apriFinestra<frmContrattiPeriodici>();
    chiave(w, QStringLiteral("K2"), QStringLiteral("13"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_TRUE(campo<QLabel>(w, "lblCodiceUtilizzato")->isVisible());
    // The pair K2 and 000013 is not stored, so there is nothing to delete, though a K2 exists for
    // another customer.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());

    // Enter leaves each part of the key as Tab does: the code, then the customer, loads K2.
    w = apriFinestra<frmContrattiPeriodici>();
    campo(w, "txtCodiceContratto")->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("K2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // ASSERT, because the keys that follow go to whichever widget has the focus and would
    // otherwise land in the wrong field.
    ASSERT_EQ(QApplication::focusWidget(), campo(w, "txtCodiceCliente"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 2);

    // K2 of its customer deleted with its rows.
    w = apriFinestra<frmContrattiPeriodici>();
    chiave(w, QStringLiteral("K2"), QStringLiteral("42"));
    // Makes sure the rows are there before the deletion, or the zero count below would prove
    // little.
    ASSERT_EQ(campo<QTableWidget>(w, "vsMovimenti")->rowCount(), 2);
    // The question is asked while the action runs, so the answer has to be waiting before
    // trigger().
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    // The contract left is K1. The two rows belonged to K2, so none may remain.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contratti periodici")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Contratti periodici righe")), 0);
    EXPECT_EQ(StatoForm::tag(w), QString());
}

// Going back to the contract code with the mouse over it skips the unknown customer's message;
// F5 on the row's item takes an additional note as a description row, cut at the description's
// length; the window keeps the details and the grid short of its right edge.
TEST_P(frmContrattiPeriodiciTest, NotaAggiuntivaEClienteLasciatoVersoIlCodice)
{
    // The line break inside the text is there on purpose: it has to become a single blank in the
    // row's description.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Note aggiuntive"),
                              {{QStringLiteral("Codice"), QStringLiteral("N1")},
                               {QStringLiteral("Testo"),
                                QStringLiteral("Intervento annuale\r\ncon ricambi inclusi e uscita del tecnico")}}));
    auto *w = apriFinestra<frmContrattiPeriodici>();
    auto *codice = campo(w, "txtCodiceContratto");
    digita(codice, QStringLiteral("C2"));
    auto *cliente = campo(w, "txtCodiceCliente");
    QTest::keyClicks(cliente, QStringLiteral("999"));
    // The pointer does not really move in the test, so the window is told by an event that the
    // mouse is over the code. sendEvent delivers at once and does not take the event over, which
    // may therefore live on the stack.
    QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(codice, &entra);
    codice->setFocus(Qt::MouseFocusReason);
    // Lets anything put off by the change of focus run first, or a late message would escape the
    // check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("Codice cliente inesistente")));
    EXPECT_EQ(QApplication::focusWidget(), codice);
    // Takes the mouse away from the code again, so that the next exit from the customer is an
    // ordinary one and the same unknown code is reported.
    QEvent esce(QEvent::Leave);
    QApplication::sendEvent(codice, &esce);
    cliente->setFocus(Qt::OtherFocusReason);
    // 999 is still in the field; selected, it is replaced and does not become 999999.
    cliente->selectAll();
    QTest::keyClicks(cliente, QStringLiteral("999"));
    QTest::keyClick(cliente, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice cliente inesistente")));

    // The company's item descriptions of 30 characters.
    int &lunghezza = Sessione::corrente().azienda.LunghezzaDesArticolo;
    // exchange sets 30 and hands back the former length, kept for the line below.
    const int prima = std::exchange(lunghezza, 30);
    // Used as a guard at the end of the scope: the deleter puts the old length back and frees
    // nothing, since the pointer is to a field of the session. It also runs when an ASSERT leaves
    // the test early, so the next tests do not inherit 30.
    const std::unique_ptr<int, std::function<void(int *)>> ripristina(&lunghezza, [prima](int *l) { *l = prima; });
    // Opened again after the change, so that this window works with the length of 30 from the
    // start.
    w = apriFinestra<frmContrattiPeriodici>();
    chiave(w, QStringLiteral("C1"), QStringLiteral("12"));
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    const int larghezza = 30;
    auto *articolo = campo(w, "txtCodiceArticolo");
    campo<QTabWidget>(w, "tabDettagli")->setCurrentIndex(1);
    articolo->setFocus(Qt::OtherFocusReason);
    // Set before F5, because the lookup holds the test until it is closed. Return in its grid
    // takes the current note, the only one stored.
    quandoAppare(QStringLiteral("frmLookup"), [](QWidget *l) {
        QTest::keyClick(l->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Return);
    });
    QTest::keyClick(articolo, Qt::Key_F5);
    const QString testo = QStringLiteral("Intervento annuale con ricambi inclusi e uscita del tecnico");
    EXPECT_EQ(articolo->text(), QStringLiteral("-D"));
    // The first 30 characters are "Intervento annuale con ricambi"; the other 29, starting with
    // the blank before "inclusi", go to the second description. The cut does not look for the end
    // of a word.
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), testo.left(larghezza));
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo2")->text(), testo.mid(larghezza, larghezza));

    w->resize(1300, 700);
    // The new size reaches the inner widgets through events, so they are processed before the
    // widths are read.
    QCoreApplication::processEvents();
    auto *sfondo = w->findChild<QWidget *>(QStringLiteral("sfondo"));
    // Whole-number division: 500 / 15 is 33 and 650 / 15 is 43, so the grid's limit is ten pixels
    // below that of the details.
    EXPECT_EQ(campo<QTabWidget>(w, "tabDettagli")->maximumWidth(), sfondo->width() - 500 / 15);
    EXPECT_EQ(campo<QTableWidget>(w, "vsMovimenti")->maximumWidth(), sfondo->width() - 650 / 15);
    // And the grid fills its page up to that width, not only its few columns' own.
    auto *griglia = campo<QTableWidget>(w, "vsMovimenti");
    const int posto = griglia->parentWidget()->layout()->contentsRect().width();
    // Makes sure the page is wide enough for the next check to mean something: a narrow page would
    // be filled by the columns alone.
    EXPECT_GT(posto, 1000);
    // The grid takes the room of its page or its own limit, whichever is less.
    EXPECT_EQ(griglia->width(), qMin(griglia->maximumWidth(), posto));
}

// The invoicing run from the contract window: the plan written for the due instalments, one
// invoice per customer, and the document form opened in contract mode on it.
void frmContrattiPeriodiciTest::aziendaPerFatture()
{
    esegui(QStringLiteral("DELETE FROM \"Causali di Magazzino\""));
    // Reason code 001 carries series A, and the company row below names 001 as the code for
    // invoices: from these two the dialog takes what it proposes.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Causali di Magazzino"),
                              {{QStringLiteral("Codice Causale"), QStringLiteral("001")},
                               {QStringLiteral("Descrizione Causale"), QStringLiteral("VENDITE")},
                               {QStringLiteral("controparte"), QStringLiteral("C")},
                               {QStringLiteral("Serie Proposta"), QStringLiteral("A")}}));
    esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Tabella Azienda"),
                              {{QStringLiteral("Codice causale fatture"), QStringLiteral("001")},
                               {QStringLiteral("Codice pagamento contanti"), QStringLiteral("002")}}));
    // With no invoices stored the numbering starts at 1.
    esegui(QStringLiteral("DELETE FROM \"Fatture\""));
    // Weekly from 2 January gives five instalments in May 2023. The monthly one from 31 January
    // has moved to the 28th since February and gives one, on 28 May.
    contratto(QStringLiteral("W"), QStringLiteral("000012"), QDate(2023, 1, 2), 0);
    contratto(QStringLiteral("M"), QStringLiteral("000042"), QDate(2023, 1, 31));
    // From here on a request for the document window by name makes this plain widget. The pointer
    // to it is kept at file level so that the tests can look at the properties set on it, and
    // turns null if the widget is destroyed.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVendita"), [] {
        auto *d = new QWidget;
        d->setObjectName(QStringLiteral("frmDocumentiVendita"));
        d->setProperty("finestraCorvella", true);
        documentoAperto = d;
        return d;
    });
}

// The invoicing run of May 2023 from the contract window, the question answered Yes.
void frmContrattiPeriodiciTest::fattureDiMaggio(frmContrattiPeriodici *w)
{
    // Meant for the question whether to generate the invoices, which comes after the dialog is
    // confirmed.
    avvisi.rispondi(Avvisi::Risposta::Si);
    // Runs while trigger() below is still waiting on the dialog, so the checks on its proposed
    // values have to be made in here.
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmFattureContratti"), [](QWidget *d) {
        EXPECT_EQ(campo(d, "txtCodiceCausale")->text(), QStringLiteral("001"));
        EXPECT_EQ(campo(d, "txtSerieDoc")->text(), QStringLiteral("A"));
        // Leaving the first date fills the last one with the end of that month, 31 May.
        digita(campo<TextBoxDate>(d, "txtDaData"), QStringLiteral("01052023"));
        EXPECT_EQ(campo<TextBoxDate>(d, "txtAData")->data(), QDate(2023, 5, 31));
        campo<TextBoxDate>(d, "txtDataDoc")->setText(QStringLiteral("05/06/2023"));
        // Return confirms the dialog from whichever field has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    w->strumento(QStringLiteral("mnuFattureContratti"))->trigger();
}

TEST_P(frmContrattiPeriodiciTest, FattureContrattiScriveIlPianoEApreIlDocumento)
{
    aziendaPerFatture();
    auto *w = apriFinestra<frmContrattiPeriodici>();
    fattureDiMaggio(w);
    // Two invoices for six instalments, because those of one customer go together.
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Possono essere generate n. 2 fatture.\nProcede con la loro generazione?")))
        << avvisi.testi().join(u'|').toStdString();
    QPointer<QWidget> documento = documentoAperto;
    // ASSERT, since the properties are read through this pointer just below.
    ASSERT_TRUE(documento);
    EXPECT_EQ(documento->property("DocGe").toString(), QStringLiteral("FATTURA CONTRATTO"));
    EXPECT_EQ(documento->property("DocVe").toString(), QStringLiteral("FATTURA"));
    // The session tells the document window that it is opened to generate from a plan; the refused
    // run further down leaves 0 here.
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 1);
    const auto piano = LeggiPiano(CartellaPiani(db, Sessione::corrente().CodiceAziendaAttiva),
                                  TipoPiano::FatturaContratto);
    ASSERT_TRUE(piano);
    QStringList numeri;
    // Fields 0, 3, 7 and 9 are the invoice number, the contract, the customer and the end of the
    // period. The first two are narrower than their columns and are trimmed.
    for (const QStringList &l : *piano)
        numeri << l.value(0).trimmed() + u'/' + l.value(3).trimmed() + u'/' + l.value(7) + u'/' + l.value(9);
    // One line for each instalment, the five of W under the same number. The date is the end of
    // the period chosen in the dialog, not the due date, so it is the same on all lines.
    EXPECT_EQ(numeri,
              (QStringList{QStringLiteral("1/W/000012/31/05/2023"),
                           QStringLiteral("1/W/000012/31/05/2023"),
                           QStringLiteral("1/W/000012/31/05/2023"),
                           QStringLiteral("1/W/000012/31/05/2023"),
                           QStringLiteral("1/W/000012/31/05/2023"),
                           QStringLiteral("2/M/000042/31/05/2023")}));
}

// Another workstation holds the plan: this one is told, writes no plan and opens no document.
TEST_P(frmContrattiPeriodiciTest, PianoInUsoAltrove)
{
    aziendaPerFatture();
    // Stands for the other workstation: same folder and same kind of plan, or the two would not
    // meet. The lock is held until the end of the test.
    BloccoPiano altrove(CartellaPiani(db, Sessione::corrente().CodiceAziendaAttiva), TipoPiano::FatturaContratto);
    ASSERT_TRUE(altrove.acquisisci());
    // The pointer is shared by the tests of this file, so a window left by an earlier one must not
    // count as opened here.
    documentoAperto = nullptr;
    auto *w = apriFinestra<frmContrattiPeriodici>();
    quandoAppare(AttesaModale::contestoProva(), QStringLiteral("frmFattureContratti"), [](QWidget *d) {
        // setText does not pass through the fields as typing does, so both ends of the period are
        // given.
        campo<TextBoxDate>(d, "txtDaData")->setText(QStringLiteral("01/05/2023"));
        campo<TextBoxDate>(d, "txtAData")->setText(QStringLiteral("31/05/2023"));
        campo(d, "txtNumeroDoc")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Refused: the window stays for another try.
        EXPECT_TRUE(d->isVisible());
        // The dialog is still open after the refusal, and without this trigger() would not return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuFattureContratti"))->trigger();
    EXPECT_TRUE(avvisi.testi().join(u'|').contains(QStringLiteral("è in uso su un'altra postazione")))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_FALSE(documentoAperto);
    // The refusal comes before anything is handed over: no mode in the session and, below, no plan
    // to read.
    EXPECT_EQ(Sessione::corrente().consegna.ModoGenerazione.toInt(), 0);
    EXPECT_FALSE(LeggiPiano(CartellaPiani(db, Sessione::corrente().CodiceAziendaAttiva), TipoPiano::FatturaContratto));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmContrattiPeriodiciTest);

} // namespace
