/*
 * Works the sales document window through its eight kinds with key presses, clicks and modal
 * windows, and checks the result in the window's document and in the database. Most tests follow
 * one path: apri creates the window for a kind, apriConTab passes the key fields until the
 * document is open, then the party, the expected date and the rows are typed in. Answers go to
 * avvisi before the key that raises the question, and quandoAppare is told how to handle a modal
 * window before the call that opens it. After steps that change the stock,
 * progressiviComeIlRicalcolo compares the running totals with a rebuild from the ledger.
 */
#include "ProvaDocumenti.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "core/ui/FinestreCollegate.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmScadenzeDocumento.h"
#include "warehouse/frmMovimentiArticolo.h"
#include "warehouse/ui/RegistrazioneFinestre.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RicalcoloProgressivi.h"
#include "support/AttesaModale.h"
#include "support/EsportaGriglia.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/StampaPdfProva.h"

#include "core/Formattazione.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/Impostazioni.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QMenu>
#include <QFileDialog>
#include <QTimer>
#include <QContextMenuEvent>
#include <QFile>

namespace {

// The fixture's company opened as the session's, where the window works.
class FinestraDocumentiTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base does not stop this method by itself; without the
        // return a session would be opened on a company that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    // The windows go first: they still hold documents of the session that the base takes down
    // afterwards.
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    // The kind travels as the DocVe property. Pending events are handled before returning, so the
    // first focus and layout checks see a settled window.
    frmDocumentiVendita *apri(const char *tipo)
    {
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QString::fromLatin1(tipo)}});
        QCoreApplication::processEvents();
        return w;
    }

    // The key goes to whatever has the focus, as from a real keyboard, and w is just the fallback
    // when nothing has it. A run of calls therefore follows the focus from field to field; passing
    // another widget does not redirect the key.
    static void tasto(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k, m);
        QCoreApplication::processEvents();
    }

    // Series, proposed number, the type's causal and the date entered with Tab as a user does:
    // the document opens.
    static void apriConTab(frmDocumentiVendita *w)
    {
        // A fatal failure here returns from this helper and not from the test that called it, so
        // the steps after the call still run.
        ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
        // The first Tab leaves the series for the number, the second accepts the proposed number,
        // and the third leaves the field after it and opens the document.
        tasto(w, Qt::Key_Tab);
        tasto(w, Qt::Key_Tab);
        tasto(w, Qt::Key_Tab);
        ASSERT_TRUE(w->inStatoDati());
    }

    // A row typed into the row strip and inserted with Enter in the price.
    static void rigaDigitata(frmDocumentiVendita *w,
                             const QString &articolo,
                             const QString &quantita,
                             const QString &prezzo)
    {
        // The price comes last because Enter in it is what inserts the row; item, quantity and
        // date must already be in the strip. Nothing is checked here: the callers count the
        // document's rows.
        scrivi(w, "txtCodiceArticolo", articolo);
        auto *q = campo<QuantitaBox>(w, "txtQuantita");
        // Quantity, date and price are composite widgets, so the focus and the keys go to the
        // inner edit box returned by casella().
        q->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(q->casella(), quantita);
        auto *d = campo<TextBoxDate>(w, "txtDataEvasione");
        // In the kinds that disable the row's date it cannot be typed, and a date already there is
        // kept. Otherwise the digits 01072025 give 1 July 2025.
        if (d->isEnabled() && !d->data().isValid()) {
            d->casella()->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(d->casella(), QStringLiteral("01072025"));
        }
        auto *p = campo<PrezzoBox>(w, "txtPrezzoUnitario");
        p->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(p->casella(), prezzo);
        QTest::keyClick(p->casella(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // The expected fulfilment date quotes, commitments and orders cannot be saved without.
    static void dataPrevistaEvasione(frmDocumentiVendita *w)
    {
        // For the other five kinds this does nothing, so a test that loops over kinds can call it
        // without asking which one it has.
        if (w->DocVe() != QLatin1String("ORDINE") && w->DocVe() != QLatin1String("IMPEGNO")
            && w->DocVe() != QLatin1String("PREVENTIVO"))
            return;
        // The same field has two uses: on invoices it is the date of the referenced DDT, on these
        // three kinds it is captioned "Data evasione prev.", as the layout test checks.
        auto *d = campo<TextBoxDate>(w, "txtDataDDT");
        d->casella()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(d->casella(), QStringLiteral("30062025"));
        // Leaving with Tab lets the field take the typed digits, 30 June 2025, as a date.
        QTest::keyClick(d->casella(), Qt::Key_Tab);
    }

    static void clic(frmDocumentiVendita *w, const char *strumento)
    {
        // The button is reached through its action in the tool bar. With no bar or no button the
        // pointer stays null and the assertion names the tool, instead of a click on a null
        // widget.
        auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
        QWidget *pulsante = barra ? barra->widgetForAction(w->strumento(QString::fromLatin1(strumento))) : nullptr;
        ASSERT_NE(pulsante, nullptr) << strumento;
        QTest::mouseClick(pulsante, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Sums one stock column over the whole table and returns it in thousandths, so 2.5 becomes
    // 2500. Whole numbers can be compared for equality where doubles could differ in their last
    // digits. The column name is put into the text because SQL cannot bind an identifier.
    qint64 totaleColonna(const QString &colonna)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT SUM(\"%1\") FROM \"Contabile Articoli\"").arg(colonna), {}));
        return q.next() ? qRound64(q.valore(0).toDouble() * 1000) : 0;
    }

    // The stock totals as the windows left them equal a replay of the ledger.
    void progressiviComeIlRicalcolo(const char *passo)
    {
        SCOPED_TRACE(passo);
        // Only the leading NumeroTotali names are totals to compare; any further column of the
        // list is left out.
        const QStringList colonne = TotaliMagazzino::colonne().mid(0, TotaliMagazzino::NumeroTotali);
        QList<qint64> vivi;
        // The live totals must be read before the rebuild, which writes the same table; read
        // later, they would be compared with themselves.
        for (const auto &c : colonne)
            vivi << totaleColonna(c);
        // The rebuilt totals stay in the table, so the next step of a test starts from them and a
        // difference found here is not reported again there.
        ASSERT_TRUE(RicostruisciProgressivi(db));
        for (int i = 0; i < colonne.size(); ++i)
            EXPECT_EQ(vivi.at(i), totaleColonna(colonne.at(i))) << colonne.at(i).toStdString();
    }
};

// One kind of document: the DocVe value, the window's caption, the table of its headers, the
// letter that marks its rows in the ledger and the code of its party as typed.
struct Tipo
{
    const char *tipo;
    const char *didascalia;
    const char *tabella;
    const char *lettera;
    const char *controparte;
};

// The first four kinds share the table Fatture and the letter F. ORDINE alone has the supplier,
// 34; the others use customer 12.
const Tipo Tipi[] = {
    {"FATTURA", "Fattura immediata", "Fatture", "F", "12"},
    {"FATTURA ACCOMPAGNATORIA", "Fattura accompagnatoria", "Fatture", "F", "12"},
    {"FATTURA DIFFERITA", "Fattura differita", "Fatture", "F", "12"},
    {"NOTA CREDITO", "Nota di credito", "Fatture", "F", "12"},
    {"DDT", "Documento di trasporto", "Documenti di trasporto", "D", "12"},
    {"ORDINE", "Ordine a fornitore", "Ordini a Fornitori", "O", "34"},
    {"IMPEGNO", "Impegno da cliente", "Impegni da Clienti", "I", "12"},
    {"PREVENTIVO", "Preventivo", "Preventivi", "P", "12"},
};

// The eight types through the real window: create, save with Nuovo, reopen with next,
// change and restore, change and save on moving to the previous one, delete; after every
// step the stock totals equal a replay of the ledger.
TEST_P(FinestraDocumentiTest, OgniTipoCreaRiapreVariaRipristinaElimina)
{
    for (const Tipo &t : Tipi) {
        SCOPED_TRACE(t.tipo);
        const QString tabella = QString::fromLatin1(t.tabella);
        // Filters the ledger by kind of document; the number is added where the rows of one
        // document are counted.
        const QString righeDoc = QStringLiteral("\"Tipo documento\" = '%1'").arg(QLatin1String(t.lettera));
        // A QPointer turns null if closing the window deletes it, so the delete at the end of the
        // loop works in both cases: deleting null does nothing.
        QPointer<frmDocumentiVendita> w = apri(t.tipo);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(t.didascalia));
        apriConTab(w);
        // Kept to find this document again in the header table, in the ledger and after moving
        // between documents.
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        EXPECT_GT(numero, 0);
        EXPECT_EQ(campo<QLabel>(w, "lblNuovo")->text(), QStringLiteral("Nuovo"));
        // The party's field asks for the party of the type: a supplier order for its supplier.
        campo(w, "txtCodiceCliente")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        const QString chi = QLatin1String(t.tipo) == QLatin1String("ORDINE") ? QStringLiteral("fornitore")
                                                                             : QStringLiteral("cliente");
        EXPECT_EQ(avvisi.ultimaBarraStato,
                  QStringLiteral(" Digitare il codice del %1.  (Premere F4 per la lista dei codici) (Premere F3 per "
                                 "inserire un nuovo %1)")
                      .arg(chi));
        scrivi(w, "txtCodiceCliente", QString::fromLatin1(t.controparte));
        // The typed 12 is completed to 000012, so the name expected is "Ditta 000012".
        EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Ditta 0000") + QLatin1String(t.controparte));
        dataPrevistaEvasione(w);
        rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));
        rigaDigitata(w, QStringLiteral("ART2"), QStringLiteral("2"), QStringLiteral("5"));
        // Fatal, because the steps that follow count on both rows; the messages raised so far are
        // printed to show why a row was refused.
        ASSERT_EQ(w->documento().righe().size(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        EXPECT_TRUE(w->Modificato());
        EXPECT_FALSE(campo<BoxNumerico>(w, "txtNettoMerce")->Text().isEmpty());

        // Ctrl+N saves the open document and returns the window to key entry.
        tasto(w, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 1);
        // One ledger row for each document row: two typed, two stored.
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  2);
        EXPECT_FALSE(w->inStatoDati());
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        progressiviComeIlRicalcolo("salvato con Nuovo");

        // Next from key entry: the last document of the table, the one just saved.
        tasto(w, Qt::Key_U, Qt::ControlModifier);
        ASSERT_TRUE(w->inStatoDati());
        EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        EXPECT_EQ(w->documento().righe().size(), 2);
        // "Nuovo" marks a document not yet stored; reopened from the table, this one no longer
        // carries it.
        EXPECT_TRUE(campo<QLabel>(w, "lblNuovo")->text().isEmpty());
        EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
        EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("0000") + QLatin1String(t.controparte));
        // Filling the fields from the database must not count as a change, or moving away would
        // ask to save.
        EXPECT_FALSE(w->Modificato());

        // A row added, then restored away.
        rigaDigitata(w, QStringLiteral("ART3"), QStringLiteral("1"), QStringLiteral("7"));
        ASSERT_EQ(w->documento().righe().size(), 3);
        avvisi.rispondi(Avvisi::Risposta::Si);
        tasto(w, Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi ripristinare?")));
        // Restoring brings back the two stored rows and keeps the document open under the same
        // number.
        EXPECT_EQ(w->documento().righe().size(), 2);
        EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        progressiviComeIlRicalcolo("ripristinato");

        // A row added and saved by moving to the previous document.
        rigaDigitata(w, QStringLiteral("ART4"), QStringLiteral("4"), QStringLiteral("2"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        tasto(w, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));
        // Three rows are the two stored first plus ART4; ART3 was restored away and must not have
        // reached the ledger.
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  3);
        progressiviComeIlRicalcolo("variato");
        // If an earlier document exists the window has moved to it and Ctrl+U comes back; if not,
        // it is still on this one and no key is needed.
        if (campo(w, "txtNumeroDoc")->text().toLongLong() != numero)
            tasto(w, Qt::Key_U, Qt::ControlModifier);
        ASSERT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
        EXPECT_EQ(w->documento().righe().size(), 3);

        // Delete takes no key shared with closing: its tool is clicked.
        avvisi.rispondi(Avvisi::Risposta::Si);
        clic(w, "mnuCancella");
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Cancellazione dei dati dall'archivio.\nVuoi cancellare?")));
        // Header and ledger rows must go together: a ledger row left behind would still count in
        // the next rebuild of the totals.
        EXPECT_EQ(contaRighe(db, tabella, QStringLiteral("\"Numero\" = %1").arg(numero)), 0);
        EXPECT_EQ(contaRighe(db,
                             QStringLiteral("Movimenti Magazzino"),
                             righeDoc + QStringLiteral(" AND \"Numero\" = %1").arg(numero)),
                  0);
        EXPECT_FALSE(w->inStatoDati());
        progressiviComeIlRicalcolo("eliminato");

        tasto(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "Esc closes the window";
        // Done before the next kind opens, so that no window of this kind is left to take the
        // focus.
        delete w.data();
        // Without this a question recorded for this kind would satisfy the contiene() checks of
        // the next one.
        avvisi.azzera();
    }
}

// What one kind must show: fields hidden, fields disabled, fields both visible and enabled, the
// caption of txtDataDDT and the tools visible or hidden. An empty caption means that it is not
// checked.
struct Disposizione
{
    const char *tipo;
    QStringList nascosti;
    QStringList spenti;
    QStringList accesi;
    QString didascaliaDataDDT;
    QStringList strumentiVisibili;
    QStringList strumentiNascosti;
};

// What each type shows, hides, enables and disables once a document is open.
TEST_P(FinestraDocumentiTest, LaDisposizioneSegueIlTipo)
{
    const auto l = [](std::initializer_list<const char *> n) {
        QStringList r;
        for (const char *x : n)
            r << QString::fromLatin1(x);
        return r;
    };
    // The lists hold selected fields and not the whole layout. mnuGeneraFE is expected on the four
    // kinds stored in Fatture and mnuOfferta on IMPEGNO alone. A field may change role: txtColli
    // is disabled on FATTURA and enabled on DDT.
    const Disposizione casi[] = {
        {"FATTURA",
         l({"txtQtaEvasa", "cmbStatoRigo"}),
         l({"txtColli",
            "txtDataEvasione",
            "txtDataDocCon",
            "txtCompetenzaIVA",
            "txtCodAspettoBeni",
            "txtCodDest",
            "txtNoteAggiuntive"}),
         l({"txtDataDDT", "txtNumeroDDT"}),
         QStringLiteral("del"),
         l({"mnuGeneraFE"}),
         l({"mnuOfferta"})},
        {"FATTURA ACCOMPAGNATORIA",
         l({"txtQtaEvasa"}),
         l({"cmbStatoDoc", "chkFattRiep", "txtDataEvasione"}),
         l({"txtCodAspettoBeni", "txtCodDest", "txtColli", "txtNumColli"}),
         QStringLiteral("del"),
         l({"mnuGeneraFE"}),
         l({"mnuOfferta"})},
        {"FATTURA DIFFERITA",
         l({"cmbStatoRigo"}),
         l({"txtColli", "txtCodAspettoBeni"}),
         l({"txtCompetenzaIVA"}),
         QStringLiteral("del"),
         l({"mnuGeneraFE"}),
         l({"mnuOfferta"})},
        {"NOTA CREDITO",
         l({"txtDataDDT", "txtNumeroDDT", "txtSerieDDT"}),
         l({"txtCodAspettoBeni", "txtCompetenzaIVA"}),
         l({}),
         QString(),
         l({"mnuGeneraFE"}),
         l({"mnuOfferta"})},
        {"DDT",
         l({"txtDataDDT", "txtNumeroDDT", "txtCompetenzaIVA", "txtQtaEvasa"}),
         l({"txtCodCauContabile", "txtDataEvasione"}),
         l({"txtCodAspettoBeni", "txtColli", "cmbStatoDoc"}),
         QString(),
         l({}),
         l({"mnuGeneraFE", "mnuOfferta"})},
        {"ORDINE",
         l({"txtNumeroDDT", "txtCompetenzaIVA"}),
         l({"txtColli", "cmbStatoDoc", "txtNoteAggiuntive"}),
         l({"txtDataDDT", "txtDataEvasione", "txtCodAspettoBeni", "cmbStatoRigo"}),
         QStringLiteral("Data evasione prev."),
         l({}),
         l({"mnuGeneraFE", "mnuOfferta"})},
        {"IMPEGNO",
         l({"txtNumeroDDT"}),
         l({"chkFattRiep", "txtCodCauContabile"}),
         l({"txtColli", "txtDataEvasione"}),
         QStringLiteral("Data evasione prev."),
         l({"mnuOfferta"}),
         l({"mnuGeneraFE"})},
        {"PREVENTIVO",
         l({"txtNumeroDDT", "txtSerieDDT"}),
         l({"cmbStatoDoc"}),
         l({"cmbStatoRigo", "txtQtaEvasa"}),
         QStringLiteral("Data evasione prev."),
         l({"mnuDatiAggPrev"}),
         l({"mnuGeneraFE", "mnuOfferta"})},
    };
    // Shown: visible once its page is the one in front.
    const auto visibile = [](QWidget *w, QWidget *x) {
        // A tab widget hides the pages that are not current, so a field on one of them would count
        // as hidden. Its page is brought forward first and stays there. A field outside the tabs
        // matches no page, and the current one is left as it is.
        auto *schede = campo<QTabWidget>(w, "tabTestata");
        for (int i = 0; i < schede->count(); ++i)
            if (schede->widget(i)->isAncestorOf(x))
                schede->setCurrentIndex(i);
        return x->isVisibleTo(w);
    };
    for (const Disposizione &c : casi) {
        SCOPED_TRACE(c.tipo);
        QPointer<frmDocumentiVendita> w = apri(c.tipo);
        apriConTab(w);
        for (const QString &n : c.nascosti)
            EXPECT_FALSE(visibile(w, campo<QWidget>(w, n.toLatin1().constData()))) << n.toStdString();
        // Here only the enabled state is tested; a disabled field may be visible or hidden.
        for (const QString &n : c.spenti)
            EXPECT_FALSE(campo<QWidget>(w, n.toLatin1().constData())->isEnabled()) << n.toStdString();
        for (const QString &n : c.accesi) {
            auto *x = campo<QWidget>(w, n.toLatin1().constData());
            EXPECT_TRUE(visibile(w, x) && x->isEnabled()) << n.toStdString();
        }
        // NOTA CREDITO and DDT hide the field and leave the caption empty in the table, so their
        // label is not looked at.
        if (!c.didascaliaDataDDT.isEmpty()) {
            EXPECT_EQ(campo<QLabel>(w, "lblDataDDT")->text(), c.didascaliaDataDDT);
        }
        for (const QString &n : c.strumentiVisibili)
            EXPECT_TRUE(w->strumento(n)->isVisible()) << n.toStdString();
        for (const QString &n : c.strumentiNascosti)
            EXPECT_FALSE(w->strumento(n)->isVisible()) << n.toStdString();
        // Deleted and not closed, so no question about the open document can come up between two
        // kinds.
        delete w.data();
    }
}

// An invoice window that opens a stored credit note takes the credit note's layout; cleared,
// it is an immediate invoice again and the referenced-DDT fields stay hidden.
TEST_P(FinestraDocumentiTest, UnaNotaDiCreditoApertaDaFatturaNeCambiaLaDisposizione)
{
    // The credit note is made through the document class, so the window under test meets it as a
    // stored document and has never shown it.
    auto nota = documento(QStringLiteral("NOTA CREDITO"));
    ASSERT_EQ(nota->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    nota->testata().data = QDate(2025, 3, 1);
    ASSERT_TRUE(nota->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10)));
    // With number 0 the call must answer Nuovo: a new document, not a stored one loaded in place
    // of the row just added.
    ASSERT_EQ(nota->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(nota->salva());
    // Read after the save, when the document has the number it was stored under.
    const qint64 numero = nota->testata().numero;

    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fattura immediata"));
    EXPECT_EQ(campo(w, "txtSerie")->text(), QString());
    tasto(w, Qt::Key_Tab);
    // If the note got number 1, the invoice window must propose 2.
    EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero + 1) << "one counter for invoices and notes";
    campo(w, "txtNumeroDoc")->selectAll();
    // The note's own number replaces the proposed one, which is how an invoice window comes to
    // open a credit note.
    QTest::keyClicks(campo(w, "txtNumeroDoc"), QString::number(numero));
    tasto(w, Qt::Key_Tab);
    tasto(w, Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota di credito"));
    // The kind itself changes and not just the title, so whatever reads DocVe from here on works
    // with a credit note.
    EXPECT_EQ(w->DocVe(), QStringLiteral("NOTA CREDITO"));
    EXPECT_EQ(w->documento().righe().size(), 1);
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataDoc")->data(), QDate(2025, 3, 1));
    EXPECT_FALSE(campo<QWidget>(w, "txtNumeroDDT")->isVisibleTo(w));

    // Ctrl+N saves the note and clears the window, which must then fall back to the kind it was
    // opened with.
    tasto(w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fattura immediata"));
    EXPECT_EQ(w->DocVe(), QStringLiteral("FATTURA"));
    EXPECT_FALSE(campo<QWidget>(w, "txtNumeroDDT")->isVisibleTo(w));
    // Still one header: the save updated the note and did not add an invoice under the same
    // number.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 1) << "saved again as it was";
}

// F4 in the number opens the document lookup of the window's kind; the chosen document opens.
// Cancelled from the series, the window stays in key entry.
TEST_P(FinestraDocumentiTest, F4NelNumeroApreIlDocumentoScelto)
{
    // A stored delivery note gives the lookup a row to choose.
    auto ddt = documento(QStringLiteral("DDT"));
    ASSERT_EQ(ddt->applicaControparte(QStringLiteral("12")).stato, EsitoControparte::Accettata);
    ddt->testata().data = QDate(2025, 3, 1);
    ASSERT_TRUE(ddt->inserisciRiga(riga(QStringLiteral("ART1"), 2, 10)));
    ASSERT_EQ(ddt->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
    ASSERT_TRUE(ddt->salva());
    const qint64 numero = ddt->testata().numero;

    QPointer<frmDocumentiVendita> w = apri("DDT");
    tasto(w, Qt::Key_Tab);
    ASSERT_TRUE(campo(w, "txtNumeroDoc")->hasFocus());
    QString titolo;
    // Both handlers are set before F4: the filter window opens during the key press, and the
    // lookup during the click on cmdOk, so the inner handler has to be registered before that
    // click.
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [&titolo](QWidget *f) {
        quandoAppare(QStringLiteral("frmLookup"), [&titolo](QWidget *l) {
            titolo = l->windowTitle();
            auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
            ASSERT_NE(g, nullptr);
            // Enter in the grid chooses its current row, here the delivery note just stored.
            QTest::keyClick(g, Qt::Key_Return);
        });
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    tasto(w, Qt::Key_F4);
    // Leaves time for what is still queued after the two modal windows before the document is
    // looked at.
    QTest::qWait(20);
    // The title was caught while the lookup was open; it shows that the search was on delivery
    // notes and not on another kind.
    EXPECT_EQ(titolo, QStringLiteral("Ricerca documenti di trasporto"));
    ASSERT_TRUE(w->inStatoDati());
    EXPECT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
    EXPECT_EQ(w->documento().righe().size(), 1);
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataDoc")->data(), QDate(2025, 3, 1));

    // A second window, cancelled from the series this time, where no number has been entered yet.
    QPointer<frmDocumentiVendita> altra = apri("DDT");
    ASSERT_TRUE(campo(altra, "txtSerie")->hasFocus());
    quandoAppare(QStringLiteral("frmFiltriDocVe"), [](QWidget *f) {
        quandoAppare(QStringLiteral("frmLookup"), [](QWidget *l) {
            // Esc leaves the lookup without a choice, so there is no document to open.
            QTest::keyClick(l->findChild<QTableView *>(QStringLiteral("vsGriglia")), Qt::Key_Escape);
        });
        QTest::mouseClick(f->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    });
    tasto(altra, Qt::Key_F4);
    EXPECT_FALSE(altra->inStatoDati());
    // Asks the window for its own focus widget and not the application's, so the check does not
    // depend on which window is active.
    EXPECT_EQ(altra->focusWidget(), campo(altra, "txtSerie"));
}

// A date entered while the number is 0 opens nothing and sends the user back to the number.
TEST_P(FinestraDocumentiTest, UnaDataConNumeroZeroNonApreNulla)
{
    QPointer<frmDocumentiVendita> w = apri("DDT");
    tasto(w, Qt::Key_Tab);
    QLineEdit *numero = campo(w, "txtNumeroDoc");
    ASSERT_TRUE(numero->hasFocus());
    // Selecting the proposed number and pressing Backspace empties the field, which stands for a
    // number of 0.
    numero->selectAll();
    QTest::keyClick(numero, Qt::Key_Backspace);
    const int beep = avvisi.beep_;
    tasto(w, Qt::Key_Tab);
    tasto(w, Qt::Key_Tab);
    // Queued events are handled first, so that the focus is read where it finally rests.
    QTest::qWait(10);
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_GT(avvisi.beep_, beep);
    EXPECT_TRUE(numero->hasFocus());
    // The refused key must not leave a header behind in the table.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Documenti di trasporto")), 0);
}

// Closing a changed document: Cancel keeps it, Yes with a failed save keeps it with the
// save-problem message and the database untouched, No closes without saving.
TEST_P(FinestraDocumentiTest, ChiusuraConModificheChiedeESalvataggioFallitoTieneAperto)
{
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));
    ASSERT_EQ(w->documento().righe().size(), 1);

    // Cancel is the answer for the first Esc: the question appears and the window stays.
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    tasto(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));

    // The header's insert fails, as the engine's text reaches either database.
    ImpostaGuastoDiProva([](const QString &sql) {
        // Matches an INSERT whose text contains the name fatture followed by its closing quote, in
        // either letter case. Reads, updates and the ledger's own inserts go through, so the
        // failure falls on the header.
        return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
               && sql.contains(QLatin1String("fatture\""), Qt::CaseInsensitive);
    });
    avvisi.rispondi(Avvisi::Risposta::Si);
    tasto(w, Qt::Key_Escape);
    // Removed as soon as the failing save is over; left in place, it would hit any later insert
    // into the invoices.
    ImpostaGuastoDiProva({});
    EXPECT_TRUE(w->isVisible()) << "a failed save keeps the window and its document";
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento.")));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
    // Neither header nor ledger rows: the failure must not leave half a document.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Movimenti Magazzino")), 0);
    // The row typed by the user is still in the window, so the save can be tried again.
    EXPECT_EQ(w->documento().righe().size(), 1);

    // The document is still changed after the failed save, so Esc asks again and "No" lets it go.
    avvisi.rispondi(Avvisi::Risposta::No);
    tasto(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
}

// Printing an invoice whose save fails asks whether to go on: "No" prints nothing, "Sì" prints
// but posts and marks nothing. An archive copy that cannot be written is reported, and the
// delivered print is posted and marked all the same.
TEST_P(FinestraDocumentiTest, StampaConSalvataggioFallitoOArchivioNonScritto)
{
    // Emptied so that the counts of due dates below come from this invoice alone.
    esegui(QStringLiteral("DELETE FROM \"Scadenziario\""));
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    // Takes the printed PDF; in() gives the file for the next print, and pdf.file is that path.
    StampaPdfProva pdf;
    const QString domanda = QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento. \n"
                                           "Vuoi che continuo con il processo di stampa?");

    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));

    ImpostaGuastoDiProva([](const QString &sql) {
        // The same failure as for closing: the invoice header cannot be inserted, so the save
        // before the print fails.
        return sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive)
               && sql.contains(QLatin1String("fatture\""), Qt::CaseInsensitive);
    });
    pdf.in(cartella.filePath(QStringLiteral("no.pdf")));
    avvisi.rispondi(Avvisi::Risposta::No);
    w->Stampa();
    EXPECT_TRUE(avvisi.contiene(domanda));
    // A missing file is the proof that the print stopped at the question.
    EXPECT_FALSE(QFile::exists(pdf.file)) << "any answer but Sì ends the print";

    // A new file name for each print, so an earlier PDF cannot pass for this one.
    pdf.in(cartella.filePath(QStringLiteral("si.pdf")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->Stampa();
    // Kept until here because both prints need a failing save; the third one below has to succeed.
    ImpostaGuastoDiProva({});
    EXPECT_TRUE(QFile::exists(pdf.file));
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 0);
    // The invoice was printed without being stored, so no due dates may exist for it.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Scadenziario")), 0);
    EXPECT_EQ(w->documento().righe().size(), 1);

    // The archive folder lies under a plain file: it cannot be made.
    QFile ostacolo(cartella.filePath(QStringLiteral("file")));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    // Just an empty file is needed: a path that runs through it, file/archivio, cannot become a
    // folder.
    ostacolo.close();
    const QString archivio = cartella.filePath(QStringLiteral("file/archivio"));
    // The archive settings are written to the database before the print that has to find them.
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Enabled"), QStringLiteral("1")));
    ASSERT_TRUE(ScriviRiferimentoMemo(db, QStringLiteral("Archiviazione ottica - Path"), archivio));
    // Clears the messages of the two failed saves, so those checked below belong to this print.
    avvisi.azzera();
    pdf.in(cartella.filePath(QStringLiteral("archivio.pdf")));
    // Posted: the due-dates window follows; its instalments add up, so Esc closes it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    // The archive folder cannot be made, yet the file asked for is printed, the invoice stored,
    // its due dates posted and Stampata set to 1.
    w->Stampa();
    EXPECT_TRUE(QFile::exists(pdf.file));
    const QStringList testi = avvisi.testi();
    // Just the start is compared, leaving the rest of the message free.
    EXPECT_TRUE(std::any_of(testi.begin(), testi.end(), [](const QString &t) {
        return t.startsWith(QLatin1String("Impossibile scrivere il file PDF dell'archiviazione ottica"));
    })) << testi.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(contaRighe(db, QStringLiteral("Fatture")), 1);
    EXPECT_GT(contaRighe(db, QStringLiteral("Scadenziario")), 0);
    // NumNullToZero turns a column never set into 0, so an unmarked invoice fails the comparison
    // with 1.
    EXPECT_EQ(NumNullToZero(valoreDi(db,
                                     QStringLiteral("Fatture"),
                                     QStringLiteral("Stampata"),
                                     QStringLiteral("Numero"),
                                     double(w->documento().documento().testata.numero))),
              1);
}

// Row commands: an inserted row goes before the selected inner row and after the last one;
// delete without a selection takes the last row; on a commitment a row already partly
// fulfilled may not drop below the fulfilled quantity.
TEST_P(FinestraDocumentiTest, ComandiDiRiga)
{
    // A commitment is used because the check against the fulfilled quantity further down applies
    // to it.
    QPointer<frmDocumentiVendita> w = apri("IMPEGNO");
    apriConTab(w);
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    dataPrevistaEvasione(w);
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("10"), QStringLiteral("1"));
    rigaDigitata(w, QStringLiteral("ART2"), QStringLiteral("5"), QStringLiteral("1"));
    QTableView *g = w->griglia();
    // With the first of two rows selected, the next row goes in before it: ART1,ART2 becomes
    // ART3,ART1,ART2.
    g->selectRow(0);
    rigaDigitata(w, QStringLiteral("ART3"), QStringLiteral("1"), QStringLiteral("1"));
    // Joins the item codes in row order, so one comparison checks number, content and order of the
    // rows.
    const auto codici = [&w] {
        QStringList c;
        for (const auto &r : w->documento().righe())
            c << r.articolo;
        return c.join(QLatin1Char(','));
    };
    EXPECT_EQ(codici(), QStringLiteral("ART3,ART1,ART2"));
    // Row 2 is the last of three, so the new row goes after it and not before.
    g->selectRow(2);
    rigaDigitata(w, QStringLiteral("ART4"), QStringLiteral("1"), QStringLiteral("1"));
    EXPECT_EQ(codici(), QStringLiteral("ART3,ART1,ART2,ART4"));
    // With nothing selected, cmdCanc has to fall back on the last row, ART4.
    g->clearSelection();
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(codici(), QStringLiteral("ART3,ART1,ART2"));
    tasto(w, Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(contaRighe(db, QStringLiteral("Impegni da Clienti")), 1);

    // 4 of the 10 pieces of ART1 fulfilled elsewhere.
    esegui(
        QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = 4 WHERE \"Codice Articolo\" = 'ART1'"));
    // The document is loaded again so that the window reads the fulfilled quantity just written to
    // the ledger.
    tasto(w, Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    // Row 1 is ART1, behind ART3. The rectangle is taken once and serves the later clicks on the
    // same row too.
    const QRect r = g->visualRect(g->model()->index(1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // The double click loads the row into the strip, where it can be changed.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("ART1"));
    auto *q = campo<QuantitaBox>(w, "txtQuantita");
    q->casella()->setFocus(Qt::OtherFocusReason);
    q->casella()->selectAll();
    // 3 is below the 4 pieces already fulfilled, so the change must be refused and the row must
    // keep its 10.
    QTest::keyClicks(q->casella(), QStringLiteral("3"));
    // The row is selected again before the button is pressed, so the change is aimed at ART1
    // whatever the focus moves did to the selection.
    g->selectRow(1);
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("La quantità non puo' essere inferiore alla quantità evasa.")));
    EXPECT_EQ(w->documento().righe().at(1).quantita, 10);
    q->casella()->setFocus(Qt::OtherFocusReason);
    q->casella()->selectAll();
    // 4 equals the fulfilled quantity: the limit itself is allowed, so the row goes from 10 to 4.
    QTest::keyClicks(q->casella(), QStringLiteral("4"));
    g->selectRow(1);
    QTest::mouseClick(campo<QPushButton>(w, "cmdVar"), Qt::LeftButton);
    EXPECT_EQ(w->documento().righe().at(1).quantita, 4);
    EXPECT_EQ(w->documento().righe().at(1).quantitaEvasa, 4);

    // A row's description changed, then one click on "Var".
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("ART1"));
    auto *descrizione = campo(w, "txtDescrizioneArticolo");
    QTest::mouseClick(descrizione, Qt::LeftButton);
    descrizione->selectAll();
    QTest::keyClicks(descrizione, QStringLiteral("Vite speciale"));
    // Pressed and released as a hand does, the events between handled.
    auto *varia = campo<QPushButton>(w, "cmdVar");
    // Pressing moves the focus off the description, and the code that runs on leaving it does so
    // between press and release. The change must still reach the row with this one click.
    QTest::mousePress(varia, Qt::LeftButton);
    QTest::qWait(20);
    QTest::mouseRelease(varia, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->documento().righe().at(1).descrizione, QStringLiteral("Vite speciale"));
}

// Enter in the item code, as a barcode reader ends its code or a user ends a typed one: the row
// goes in at once with one piece, a barcode as its item; an unknown code stays in the field and
// adds nothing; an item that asks for its quantity waits on it; a description row goes on to its
// text; a row loaded from the grid is never added again.
TEST_P(FinestraDocumentiTest, InvioNelCodiceArticoloInserisceIlRigo)
{
    // The barcode is registered as a further code of ART2, so the row must carry ART2 and not the
    // barcode.
    ASSERT_TRUE(AggiungiCodiceAggiuntivo(db, QStringLiteral("8001234567890"), QStringLiteral("ART2"), 1, {}));
    // ART3 is marked as an item that asks for its quantity, the one case below where Enter in the
    // code does not add the row.
    esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Richiedi quantità per barcode\" = 1 "
                          "WHERE \"Codice Articolo\" = 'ART3'"));
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    auto *codice = campo(w, "txtCodiceArticolo");
    auto *quantita = campo<QuantitaBox>(w, "txtQuantita");
    // Selecting everything first replaces a refused code such as NONCE, which stays in the field,
    // instead of typing after it.
    const auto digita = [&](const QString &testo) {
        codice->setFocus(Qt::OtherFocusReason);
        codice->selectAll();
        QTest::keyClicks(codice, testo);
        tasto(w, Qt::Key_Return);
    };

    // Typed in lower case: the row must hold the code as ART1.
    digita(QStringLiteral("art1"));
    digita(QStringLiteral("8001234567890"));
    ASSERT_EQ(w->documento().righe().size(), 2);
    EXPECT_EQ(w->documento().righe().at(0).articolo, QStringLiteral("ART1"));
    EXPECT_EQ(w->documento().righe().at(1).articolo, QStringLiteral("ART2"));
    for (const auto &r : w->documento().righe())
        EXPECT_EQ(r.quantita, 1);
    // The field is empty and has the focus, so the next code can follow at once without touching
    // the mouse.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());

    digita(QStringLiteral("NONCE"));
    EXPECT_EQ(w->documento().righe().size(), 2);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_EQ(codice->text(), QStringLiteral("NONCE"));

    digita(QStringLiteral("ART3"));
    EXPECT_EQ(w->documento().righe().size(), 2);
    // Fatal, because the quantity typed below would otherwise go to a box that does not have the
    // focus.
    ASSERT_TRUE(quantita->casella()->hasFocus());
    EXPECT_EQ(MyCdbl(quantita->Text()), 1);
    // The box already shows 1; the typed 5 must replace it, giving 5 and not 15 or 51.
    QTest::keyClicks(quantita->casella(), QStringLiteral("5"));
    tasto(w, Qt::Key_Return);
    ASSERT_EQ(w->documento().righe().size(), 3);
    EXPECT_EQ(w->documento().righe().at(2).articolo, QStringLiteral("ART3"));
    EXPECT_EQ(w->documento().righe().at(2).quantita, 5);

    // The code of a description row: the focus goes to the text and the row is not added yet, so
    // the count stays at three.
    digita(QStringLiteral("-D"));
    EXPECT_TRUE(campo(w, "txtDescrizioneArticolo")->hasFocus());
    EXPECT_EQ(w->documento().righe().size(), 3);

    // The first row loaded to be changed: Enter in its code moves on, the rows stay three.
    auto *g = w->findChild<QTableView *>(QStringLiteral("vsMovimenti"));
    const QRect r = g->visualRect(g->model()->index(0, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    // Makes sure that the strip really holds a loaded row; with an empty strip the next step would
    // prove nothing.
    ASSERT_EQ(codice->text(), QStringLiteral("ART1"));
    codice->setFocus(Qt::OtherFocusReason);
    tasto(w, Qt::Key_Return);
    EXPECT_EQ(w->documento().righe().size(), 3);
    EXPECT_FALSE(codice->hasFocus());
}

// Enter in the series, the number and the causal moves on as Tab does, on every kind: the
// series, the proposed number and the type's causal open the document.
TEST_P(FinestraDocumentiTest, InvioNellaChiaveVaAvanti)
{
    // A quotation and an invoice are tried, one kind with an expected fulfilment date and one
    // without.
    for (const char *tipo : {"PREVENTIVO", "FATTURA"}) {
        SCOPED_TRACE(tipo);
        QPointer<frmDocumentiVendita> w = apri(tipo);
        ASSERT_TRUE(campo(w, "txtSerie")->hasFocus());
        tasto(w, Qt::Key_Return);
        EXPECT_TRUE(campo(w, "txtNumeroDoc")->hasFocus());
        tasto(w, Qt::Key_Return);
        tasto(w, Qt::Key_Return);
        EXPECT_TRUE(w->inStatoDati());
        // The focus is in the edit box inside the date field, so the field is asked whether it
        // contains the focus and not whether it has it.
        EXPECT_TRUE(campo<TextBoxDate>(w, "txtDataDoc")->isAncestorOf(QApplication::focusWidget()));
        delete w.data();
    }
}

// A number past the sequence shows the warning beside the date without stopping anything, and
// Enter in a header field saves the document and clears the window for the next one.
TEST_P(FinestraDocumentiTest, AvvisoDiSequenzaEInvioInTestata)
{
    QPointer<frmDocumentiVendita> w = apri("DDT");
    tasto(w, Qt::Key_Tab);
    QLineEdit *numero = campo(w, "txtNumeroDoc");
    // Selected, so that 5 replaces the proposed number instead of being added to it.
    numero->selectAll();
    QTest::keyClicks(numero, QStringLiteral("5"));
    tasto(w, Qt::Key_Tab);
    tasto(w, Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    // No delivery note is stored, so the last number is 0 and 5 leaves a gap. The document is open
    // all the same: the label only warns.
    EXPECT_EQ(campo<QLabel>(w, "lblSequenzaNumerazione")->text(),
              QStringLiteral("Numeraz. fuori sequenza, numero ultimo docum. 0"));
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("12"), QStringLiteral("3"));
    ASSERT_EQ(w->documento().righe().size(), 1);
    // A quantity of two digits shows that both keys reached the box and that 12 was not cut to 1
    // or 2.
    EXPECT_EQ(w->documento().righe().at(0).quantita, 12);
    QLineEdit *rif = campo(w, "txtRif");
    rif->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(rif, QStringLiteral("ordine 7"));
    // Enter is pressed while the reference is still being edited; the query below shows that its
    // text was saved with the document.
    QTest::keyClick(rif, Qt::Key_Return);
    EXPECT_FALSE(w->inStatoDati());
    EXPECT_EQ(contaRighe(db,
                         QStringLiteral("Documenti di trasporto"),
                         QStringLiteral("\"Numero\" = 5 AND \"riferimenti\" = 'ordine 7'")),
              1);
    EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
}

// F6 in the item code: the window's own item inquiry, named after it, on the row's item and
// the document's customer; again the same inquiry; it closes with the document window.
TEST_P(FinestraDocumentiTest, F6ApreLeInterrogazioniDellArticolo)
{
    // Two ledger rows of the same item for different customers: an inquiry that ignored the
    // customer would show both.
    for (const auto &[movimento, cliente] : {std::pair{1, "000012"}, std::pair{2, "000099"}})
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Movimenti Magazzino"),
                                  {{"Numero Movimento", movimento},
                                   {"Numero Riga", 0},
                                   {"Tipo documento", "M"},
                                   {"Data Registrazione", QDateTime(QDate(2025, 1, movimento), QTime(0, 0))},
                                   {"Deposito", "000001"},
                                   {"Codice Articolo", "ART1"},
                                   {"Causale Magazzino", "001"},
                                   {"Tipo cli/for", "C"},
                                   {"Codice Cliente", cliente},
                                   {"Quantità", 2},
                                   {"moltiplicatore", 1}}));
    RegistraFinestreWarehouse(); // as the program has them
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    // The inquiry takes its title from the document window that opened it, and the setting written
    // below is filed under that title.
    const QString titolo = w->windowTitle() + QStringLiteral("->Visualizza movimenti magazzino");
    // Must be written before the inquiry opens under this title; "C" is also the party type of the
    // two ledger rows above.
    ASSERT_TRUE(ScriviRiferimento(titolo + QStringLiteral("-TipoCon"), QStringLiteral("C")));
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    QLineEdit *articolo = campo(w, "txtCodiceArticolo");
    articolo->setFocus(Qt::OtherFocusReason);
    // Searches all widgets of the program, hidden ones too, so an inquiry opened a second time
    // cannot go unnoticed.
    const auto inchieste = [] {
        QList<frmMovimentiArticolo *> r;
        for (QWidget *x : QApplication::allWidgets())
            if (auto *f = qobject_cast<frmMovimentiArticolo *>(x))
                r << f;
        return r;
    };
    QTest::keyClick(articolo, Qt::Key_F6);
    EXPECT_TRUE(inchieste().isEmpty()) << "no item code: a beep";
    QTest::keyClicks(articolo, QStringLiteral("ART1"));
    QTest::keyClick(articolo, Qt::Key_F6);
    QCoreApplication::processEvents();
    ASSERT_EQ(inchieste().size(), 1);
    // Followed through a QPointer because closing the document may delete the inquiry as well as
    // hide it.
    QPointer<frmMovimentiArticolo> inchiesta = inchieste().at(0);
    EXPECT_EQ(inchiesta->windowTitle(), titolo);
    EXPECT_EQ(campo(inchiesta, "txtCodCliFor")->text(), QStringLiteral("000012"));
    ASSERT_EQ(inchiesta->righe().size(), 1) << "ART1 sold to 000012";
    // Movement 1 is the one of 000012; movement 2, of 000099, is filtered out.
    EXPECT_EQ(inchiesta->righe().at(0).numeroMovimento, 1);
    // The open inquiry has taken the focus, so it goes back to the item code before F6 is pressed
    // again.
    articolo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(articolo, Qt::Key_F6);
    QCoreApplication::processEvents();
    EXPECT_EQ(inchieste().size(), 1);
    avvisi.rispondi(Avvisi::Risposta::No); // the document is not kept
    EXPECT_TRUE(w->close());
    QCoreApplication::processEvents();
    // Either outcome counts as closed: the object is gone, or it is no longer visible.
    EXPECT_TRUE(inchiesta.isNull() || !inchiesta->isVisible());
}

// A deposit or VAT code not in its table keeps the focus with its message; found ones are
// written back in full with the deposit's description.
TEST_P(FinestraDocumentiTest, DepositoECodiceIvaInesistentiTengonoIlFuoco)
{
    // The full code is stored, while the test types just its last digits.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Depositi"),
                              {{QStringLiteral("Deposito"), QStringLiteral("000777")},
                               {QStringLiteral("descrizione"), QStringLiteral("Magazzino esterno")}}));
    QPointer<frmDocumentiVendita> w = apri("FATTURA");
    apriConTab(w);
    QLineEdit *deposito = campo(w, "txtDeposito");
    deposito->setFocus(Qt::OtherFocusReason);
    deposito->selectAll();
    QTest::keyClicks(deposito, QStringLiteral("778"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice deposito non in archivio.")));
    // The wrong code keeps the focus, so the user cannot leave the field with a deposit that does
    // not exist.
    EXPECT_TRUE(deposito->hasFocus());
    deposito->selectAll();
    // 777 is completed to 000777 before the search, which is how it finds the stored row.
    QTest::keyClicks(deposito, QStringLiteral("777"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    EXPECT_FALSE(deposito->hasFocus());
    EXPECT_EQ(deposito->text(), QStringLiteral("000777"));
    EXPECT_EQ(campo(w, "txtDesDeposito")->text(), QStringLiteral("Magazzino esterno"));
    // Emptied and entered again, the field proposes the company's deposit.
    deposito->setFocus(Qt::OtherFocusReason);
    deposito->selectAll();
    QTest::keyClick(deposito, Qt::Key_Backspace);
    // The focus has to leave the emptied field and return, because the deposit is proposed on
    // entering it.
    campo(w, "txtDesDeposito")->setFocus(Qt::OtherFocusReason);
    deposito->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(deposito->text(), QStringLiteral("000001"));
    EXPECT_EQ(avvisi.ultimaBarraStato, QStringLiteral(" Digitare il deposito proposto."));
    // The field goes back to a valid deposit, so the VAT checks that follow start from an accepted
    // header.
    deposito->selectAll();
    QTest::keyClicks(deposito, QStringLiteral("777"));
    QTest::keyClick(deposito, Qt::Key_Tab);

    // The VAT code belongs to the row strip, so an item is entered there first.
    scrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"));
    QLineEdit *iva = campo(w, "txtCodiceIva");
    iva->setFocus(Qt::OtherFocusReason);
    iva->selectAll();
    QTest::keyClicks(iva, QStringLiteral("99"));
    QTest::keyClick(iva, Qt::Key_Tab);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice iva inesistente.")));
    EXPECT_TRUE(iva->hasFocus());
    iva->selectAll();
    // 10 is in the VAT table and is written back with three digits, as 010.
    QTest::keyClicks(iva, QStringLiteral("10"));
    QTest::keyClick(iva, Qt::Key_Tab);
    EXPECT_EQ(iva->text(), QStringLiteral("010"));
    EXPECT_FALSE(iva->hasFocus());
}

// At 1366x768 a document shows ten rows with their amounts and discounts, and the totals, with
// no scrolling: the window opened in the main window's area as the program opens it.
TEST_P(FinestraDocumentiTest, DieciRigheConImportiETotaliA1366x768)
{
    // A bare MDI area takes the place of the main window's; 768 less 116 leaves a height of 652
    // pixels.
    QMdiArea area;
    area.resize(1366, 768 - 116); // the menu, the two tool bars and the status bar take the rest
    area.show();
    for (const char *tipo : {"FATTURA", "DDT", "PREVENTIVO"}) {
        SCOPED_TRACE(tipo);
        // Created by hand and not with apri, because it has to be shown inside this area.
        QPointer<frmDocumentiVendita> w = new frmDocumentiVendita;
        // Set before the window is shown, so that it opens with the layout of its kind.
        w->setProperty("DocVe", QString::fromLatin1(tipo));
        MostraFinestraMDI(w, &area);
        QTest::qWait(50);
        // apriConTab requires the focus in the series and stops if it is elsewhere.
        campo(w, "txtSerie")->setFocus(Qt::OtherFocusReason);
        apriConTab(w);
        scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
        dataPrevistaEvasione(w);
        // Row r takes item ART(r % 4 + 1) and quantity r + 1: the first is ART1 with 1 piece, the
        // tenth ART2 with 10.
        for (int r = 0; r < 10; ++r)
            rigaDigitata(w, QStringLiteral("ART%1").arg(r % 4 + 1), QString::number(r + 1), QStringLiteral("1234"));
        ASSERT_EQ(w->documento().righe().size(), 10);
        QCoreApplication::processEvents();

        auto *sfondo = w->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
        ASSERT_NE(sfondo, nullptr);
        // Had the content been too large for the area, one of these bars would show.
        EXPECT_FALSE(sfondo->verticalScrollBar()->isVisible());
        EXPECT_FALSE(sfondo->horizontalScrollBar()->isVisible());
        // Maps the widget's rectangle to the visible part of the scroll area and wants it inside
        // as a whole; a total cut off by a single pixel does not pass.
        const auto inVista = [sfondo](QWidget *c) {
            const QRect r(c->mapTo(sfondo->viewport(), QPoint(0, 0)), c->size());
            return c->isVisible() && sfondo->viewport()->rect().contains(r);
        };
        QTableView *g = w->griglia();
        for (ColonnaRiga c : {ColonnaRiga::Quantita, ColonnaRiga::Importo, ColonnaRiga::Sconto1, ColonnaRiga::Sconto2})
            for (int r = 0; r < 10; ++r) {
                // A hidden column gives an empty rectangle and a scrolled one a rectangle outside
                // the viewport; both must fail, hence the two conditions.
                const QRect cella = g->visualRect(g->model()->index(r, int(c)));
                EXPECT_TRUE(!cella.isEmpty() && g->viewport()->rect().contains(cella)) << int(c) << " " << r;
            }
        // The tenth row: 10 pieces at 1234 make 12.340,00.
        EXPECT_EQ(g->model()->index(9, int(ColonnaRiga::Importo)).data().toString(), QStringLiteral("12.340,00"));
        EXPECT_TRUE(inVista(g));
        for (const char *totale : {"txtNettoMerce", "txtTotaleDocumento", "txtTotaleDaPagare", "txtTotaleQuantita"})
            EXPECT_TRUE(inVista(campo<QWidget>(w, totale))) << totale;
        EXPECT_TRUE(inVista(campo<QWidget>(w, "txtCodiceCliente")));
        EXPECT_TRUE(inVista(campo<QWidget>(w, "txtCodiceArticolo")));
        // A whole fulfilment date fits its box: none of its figures scrolls out at the left.
        auto *evasione = campo<TextBoxDate>(w, "txtDataEvasione");
        // Where the row's date is not shown there is nothing to measure.
        if (evasione->isVisible()) {
            QLineEdit *casella = evasione->casella();
            // A full date of ten characters; with the cursor moved to the end, the text stands as
            // it does after typing.
            casella->setText(QStringLiteral("15/01/2027"));
            casella->end(false);
            QStyleOptionFrame opt;
            opt.initFrom(casella);
            // The style works out the room for the text from the frame width, so it has to be
            // filled in before asking for the contents rectangle.
            opt.lineWidth = casella->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, casella);
            const QRect testo = casella->style()->subElementRect(QStyle::SE_LineEditContents, &opt, casella);
            // The width of the text plus four pixels of margin must fit; a narrower box would
            // scroll and hide the first figures.
            EXPECT_LE(casella->fontMetrics().horizontalAdvance(casella->text()) + 4, testo.width());
            EXPECT_TRUE(inVista(evasione));
            // The date was there just to be measured and is taken out again.
            casella->clear();
        }
        // Pictures are saved on request: the variable holds a path where %1 becomes the kind, so
        // righe-%1.png gives righe-fattura.png. They are taken with SQLite alone, or the run on
        // the other engine would write the same files again.
        const QString file = qEnvironmentVariable("CORVELLA_SCREENSHOT");
        if (!file.isEmpty() && GetParam() == MotoreDb::Sqlite) {
            EXPECT_TRUE(area.grab().save(file.arg(QString::fromLatin1(tipo).toLower())));
        }
        // The ten rows were never saved; clearing the flag keeps the window from asking about them
        // as it goes.
        w->setProperty("Modificato", false);
        // The window's parent holds it in the MDI area; deleting the parent deletes the window
        // with it and leaves the area free for the next kind.
        delete w->parentWidget();
    }
}

// The header's pages are in the keyboard flow: Tab and Backtab go on into a page not shown and
// bring it forward, and a field the window gives the focus to (a check, a command) does the same.
TEST_P(FinestraDocumentiTest, PagineNelPercorsoDaTastiera)
{
    // This kind enables the goods and parcel fields, such as txtCodAspettoBeni, so the keyboard
    // path can pass through their page.
    QPointer<frmDocumentiVendita> w = apri("FATTURA ACCOMPAGNATORIA");
    apriConTab(w);
    auto *schede = campo<QTabWidget>(w, "tabTestata");
    // One key press: the field it starts from, the key, the field that must receive the focus and
    // the page that must then be in front.
    struct Passo
    {
        const char *da;
        Qt::Key tasto;
        const char *a;
        const char *pagina;
    };
    // Command1 and txtCapDest are tried in both directions, over the border between two pages. The
    // steps with vsMovimenti cross between the grid and the footer, and expect the footer page in
    // front both ways.
    const Passo passi[] = {
        {"txtCodicePagamento", Qt::Key_Tab, "txtDataDDT", "pagTestata"},
        {"chkScorporoIva", Qt::Key_Tab, "Command1", "pagTestata"},
        {"Command1", Qt::Key_Tab, "txtCapDest", "fraAltriDati"},
        {"txtCapDest", Qt::Key_Backtab, "Command1", "pagTestata"},
        {"txtCodCommesso", Qt::Key_Tab, "txtCodAspettoBeni", "fraDatiAccompagnatori"},
        {"txtCodiceArticolo", Qt::Key_Backtab, "txtOraRif", "fraDatiAccompagnatori"},
        {"txtSpeseDiTrasporto", Qt::Key_Backtab, "vsMovimenti", "fraPiede"},
        {"vsMovimenti", Qt::Key_Tab, "txtSpeseDiTrasporto", "fraPiede"},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.da);
        // Each step sets its own starting point, so it does not depend on where the step before it
        // ended.
        campo<QWidget>(w, p.da)->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        tasto(w, p.tasto);
        QWidget *arrivo = campo<QWidget>(w, p.a);
        QWidget *fuoco = QApplication::focusWidget();
        // A composite field passes the focus to its inner box, so being an ancestor of the focused
        // widget counts as arriving.
        EXPECT_TRUE(fuoco == arrivo || arrivo->isAncestorOf(fuoco)) << (fuoco ? fuoco->objectName().toStdString() : "");
        EXPECT_EQ(schede->currentWidget()->objectName().toStdString(), p.pagina);
        EXPECT_TRUE(fuoco && fuoco->isVisible());
    }
    // Given the focus by the window, a field on a page not shown brings its page forward.
    campo(w, "txtRif")->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(schede->currentWidget()->objectName(), QStringLiteral("fraPiede"));
}

// A saved invoice opened in the window asks the same number of statements whatever its rows
// (its VAT codes read once, not once a row), and shows the totals its codes give: ten a row at
// 22, 10 and 4 % in turn, no discount.
TEST_P(FinestraDocumentiTest, AperturaConIstruzioniCheNonCresconoConLeRighe)
{
    static const char *const codici[] = {"022", "010", "004"};
    // The number of rows and the document total they must give.
    struct Caso
    {
        int righe;
        double totale;
    };
    // 4 rows: 40 + 2.20 + 1 + 0.40 + 2.20; 40 rows (14 at 22 %, 13 at 10 %, 13 at 4 %): 400 + 30.80 + 13 + 5.20.
    const Caso casi[] = {{4, 45.80}, {40, 449.00}};
    QList<quint64> conti;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.righe);
        auto d = documento(QStringLiteral("FATTURA"));
        ASSERT_EQ(d->applicaCausale(QStringLiteral("001")).stato, EsitoCausale::Accettata);
        ASSERT_EQ(d->applicaControparte(QStringLiteral("000012")).stato, EsitoControparte::Accettata);
        // Set after the party, so that whatever discount came with the customer is overwritten;
        // the expected totals allow for none.
        d->testata().scontoCliente = 0;
        d->testata().data = QDate(2025, 3, 1);
        for (int i = 0; i < c.righe; ++i)
            ASSERT_TRUE(d->inserisciRiga(
                riga(QStringLiteral("ART%1").arg(i % 4 + 1), 1, 10, QString::fromLatin1(codici[i % 3]))));
        ASSERT_EQ(d->carica(0, QString()), DocumentoVendita::EsitoCaricamento::Nuovo);
        ASSERT_TRUE(d->salva()) << avvisi.testi().join(QLatin1Char('/')).toStdString();

        QPointer<frmDocumentiVendita> w = apri("FATTURA");
        // Read after the window has been created, so the difference covers the opening of the
        // document and not that of the window.
        const quint64 prima = IstruzioniEseguite();
        w->ApriDocumento(d->testata().numero, QString());
        conti << IstruzioniEseguite() - prima;
        ASSERT_EQ(w->documento().righe().size(), c.righe);
        // The expected figure is turned into the currency type first, so two amounts are compared
        // and not two doubles.
        EXPECT_EQ(w->documento().totali().totaleDocumento, Valuta::daDouble(c.totale));
        w->setProperty("Modificato", false);
        delete w;
    }
    // Guards the comparison below: if nothing were counted, both figures would be 0 and would pass
    // as equal.
    EXPECT_GT(conti.at(0), 0u);
    // Ten times the rows, the same number of statements: one read repeated for each row would
    // already make the second count larger.
    EXPECT_EQ(conti.at(1), conti.at(0));
}

// A stored commitment only looked at: opened, a row clicked, keys that leave the empty row date
// as it was, a row loaded for change, the grid exported: nobody changed it and closing asks
// nothing. A date typed in the row asks.
TEST_P(FinestraDocumentiTest, GuardareEdEsportareNonModifica)
{
    QPointer<frmDocumentiVendita> w = apri("IMPEGNO");
    apriConTab(w);
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    dataPrevistaEvasione(w);
    rigaDigitata(w, QStringLiteral("ART1"), QStringLiteral("3"), QStringLiteral("10"));
    rigaDigitata(w, QStringLiteral("ART2"), QStringLiteral("2"), QStringLiteral("5"));
    // Saved and opened again, because the test is about a stored document and not one just typed.
    tasto(w, Qt::Key_N, Qt::ControlModifier);
    tasto(w, Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    ASSERT_EQ(w->documento().righe().size(), 2);
    QTableView *g = w->griglia();
    // The middle of the second row in viewport coordinates; it is used again further down on the
    // new window, which shows the same two rows.
    const QPoint seconda = g->visualRect(g->model()->index(1, 0)).center();
    auto *dataRiga = campo<TextBoxDate>(w, "txtDataEvasione");
    const QTemporaryDir cartella;
    const QString csv = cartella.path() + QStringLiteral("/righe.csv");
    // A step that must leave the document unchanged: a name for the failure message and the action
    // itself.
    struct Passo
    {
        const char *nome;
        std::function<void()> fai;
    };
    // The steps run in this order on one window and nothing is reset between them, so a failure
    // names the first step that set the flag.
    const Passo passi[] = {
        {"aperta", [] {}},
        {"clic su una riga", [&] { QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, seconda); }},
        {"tasti nella data vuota",
         [&] {
             // The step is about an empty date; with one already there, Backspace and Delete would
             // really change it. A failure here leaves the lambda only.
             ASSERT_FALSE(dataRiga->data().isValid());
             dataRiga->casella()->setFocus(Qt::TabFocusReason);
             for (Qt::Key k : {Qt::Key_Home, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_End, Qt::Key_Backspace})
                 QTest::keyClick(dataRiga->casella(), k);
             // Leaving the field is part of the step, since a date field may rewrite its content
             // when it loses the focus.
             tasto(w, Qt::Key_Tab);
         }},
        {"riga caricata per variarla",
         [&] { QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, seconda); }},
        {"griglia esportata", [&] { esportaGrigliaInCsv(g, seconda, csv); }},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.nome);
        p.fai();
        EXPECT_FALSE(w->Modificato());
    }
    avvisi.azzera();
    // Cancel is chosen on purpose: if the question did come up the window would stay open, and the
    // check on its visibility would fail as well.
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    tasto(w, Qt::Key_Escape);
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));
    EXPECT_FALSE(w->isVisible());

    // The first window has closed; the second one loads the same commitment from key entry with
    // Ctrl+U.
    w = apri("IMPEGNO");
    tasto(w, Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    QTest::mouseDClick(w->griglia()->viewport(), Qt::LeftButton, Qt::NoModifier, seconda);
    auto *data = campo<TextBoxDate>(w, "txtDataEvasione");
    data->casella()->setFocus(Qt::TabFocusReason);
    data->casella()->selectAll();
    // 2 July 2025 typed over the date of the loaded row. The document counts as changed already,
    // before the row is confirmed with its button.
    QTest::keyClicks(data->casella(), QStringLiteral("02072025"));
    EXPECT_TRUE(w->Modificato());
    // "No" lets the window close after the question, without storing the typed date.
    avvisi.rispondi(Avvisi::Risposta::No);
    tasto(w, Qt::Key_Escape);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));
}

// The header and the row strip of an invoice and of a delivery note at the keyboard: the labels
// below carry an Alt letter and lead to their own field, no letter has two targets and each one
// reaches its field.
TEST_P(FinestraDocumentiTest, LettereDelleEtichette)
{
    // Each label with the field that its Alt letter must reach.
    const QList<std::pair<const char *, const char *>> etichette{
        {"lblCod1", "txtCodiceCausale"},
        {"lblDeposito", "txtDeposito"},
        {"lblCliFo", "txtCodiceCliente"},
        {"lblCodicePagamento", "txtCodicePagamento"},
        {"lblCodiceArticolo", "txtCodiceArticolo"},
        {"lblDescrizione", "txtDescrizioneArticolo"},
        {"lblUnitaMisura", "txtUnitaMisura"},
        {"lblQuantita", "txtQuantita"},
        {"lblPrezzoUnitario", "txtPrezzoUnitario"},
    };
    for (const char *tipo : {"FATTURA", "DDT"}) {
        SCOPED_TRACE(tipo);
        QPointer<frmDocumentiVendita> w = apri(tipo);
        // The labels of the key fields are checked while the window is still in key entry, before
        // the document opens.
        for (const char *chiave : {"lblSerie", "lblNumeroDoc", "lblDataDoc"})
            EXPECT_FALSE(QKeySequence::mnemonic(campo<QLabel>(w, chiave)->text()).isEmpty()) << chiave;
        apriConTab(w);
        for (const auto &[etichetta, suo] : etichette) {
            auto *l = campo<QLabel>(w, etichetta);
            // mnemonic() gives an empty sequence when the text has no letter marked with an
            // ampersand.
            EXPECT_FALSE(QKeySequence::mnemonic(l->text()).isEmpty()) << etichetta;
            // Qt gives the focus to the label's buddy when its letter is pressed, so a wrong buddy
            // would lead to another field.
            EXPECT_EQ(l->buddy(), campo<QWidget>(w, suo)) << etichetta;
        }
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        // Answered in advance, in case closing the open document asks whether to save it.
        avvisi.rispondi(Avvisi::Risposta::No);
        w->close();
    }
}

// Instantiates the suite with its engine parameter, the value that GetParam() returns in the
// screenshot condition above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDocumentiTest);

} // namespace
