/*
 * Types header values into the sales document window, stores the document and reads it back, to
 * check that typed values survive the defaults brought by customer, payment terms and price list.
 * `CasiTestata` pairs the steps of each case with its expectation, and one test runs them all on
 * the same database; the others cover printing, a quote's fulfilment date and the customer lookup.
 * The key helpers act on the focused control, so every step depends on where the previous one left
 * the focus. Stored values are read through a separate document object, never from the window.
 */
#include "ProvaDocumenti.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmScadenzeDocumento.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The header keeps what the user typed: a customer whose terms bring a payment discount of 2 and
// collection expenses of 3.00 (charged), typed in by keys, then each row's steps through the real
// window; the stored header is read back from the archive.
//
// Customers: 000002 (terms 004: 2 %, 3.00; list 01 without currency; mailing address 000001
// "Via Recapito 1"), 000003 (terms 005: 6 %, 4.00; list 03; mailing address "Via Tre 3"),
// 000004 (as 000002, currency 02 at 1.1). Lists: 01 and 03 without currency, 02 in currency 02.
class TestataDigitataTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied so that the lists, currencies and addresses added below are the only ones. The
        // payments and customers tables are not emptied, so the codes added there must not already
        // be taken.
        for (const char *t : {"Destinazioni", "Valute", "Anagrafica Listini", "Scadenziario"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        riga("Pagamenti",
             {{"Codice Pagamento", "004"},
              {"Descrizione Pagamento", "Rimessa 30"},
              {"Tipo Pagamento", "RD"},
              {"Flag Inizio Scadenza", "DF"},
              {"Sconto pagamento", 2.0},
              {"Spese incasso", QVariant::fromValue(Valuta::daIntero(3))}});
        // Both values differ from those of 004 (6 against 2, 4.00 against 3.00), so a test can
        // tell which terms a stored figure came from.
        riga("Pagamenti",
             {{"Codice Pagamento", "005"},
              {"Descrizione Pagamento", "Rimessa 60"},
              {"Tipo Pagamento", "RD"},
              {"Flag Inizio Scadenza", "DF"},
              {"Sconto pagamento", 6.0},
              {"Spese incasso", QVariant::fromValue(Valuta::daIntero(4))}});
        // The rate of 1.1 is the default a document takes with this currency; one case types 1.2
        // over it.
        riga("Valute",
             {{"Codice Valuta", "02"},
              {"Descrizione valuta", "Dollaro USA"},
              {"Simbolo valuta", "$"},
              {"Numero decimali valuta", 2},
              {"Cambio", 1.1}});
        riga("Anagrafica Listini", {{"Numero Listino", "01"}, {"Descrizione Listino", "Base"}});
        riga("Anagrafica Listini",
             {{"Numero Listino", "02"}, {"Descrizione Listino", "Dollari"}, {"Codice Valuta", "02"}});
        riga("Anagrafica Listini", {{"Numero Listino", "03"}, {"Descrizione Listino", "Rivenditori"}});
        cliente("000002", "004", "01", "", "Via Recapito 1");
        cliente("000003", "005", "03", "", "Via Tre 3");
        cliente("000004", "004", "01", "02", "Via Recapito 4");
        // Comes last, so that the reopened session finds the tables already filled.
        riapriSessione();
    }
    void TearDown() override
    {
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    // This name hides the `riga` that builds a document row elsewhere in the tests, so inside this
    // class it means an insert into a table. A failed insert ends only this helper and the caller
    // goes on, hence the table's name in the message.
    void riga(const char *tabella, const QList<std::pair<const char *, QVariant>> &valori)
    {
        QList<std::pair<QString, QVariant>> v;
        for (const auto &[c, x] : valori)
            v.append({QString::fromUtf8(c), x});
        ASSERT_TRUE(inserisciRiga(db, QString::fromUtf8(tabella), v)) << tabella;
    }

    // Adds a customer together with its one mailing address, whose code is 000001 for everybody.
    // Collection expenses are set as charged; the cases rely on that to see 3.00 or 4.00 in the
    // header.
    void cliente(const char *codice, const char *pagamento, const char *listino, const char *valuta, const char *recapito)
    {
        riga("Anagrafica Clienti",
             {{"Codice Cliente", codice},
              {"Ragione Sociale", QStringLiteral("Cliente ") + QLatin1String(codice)},
              {"Codice Pagamento", pagamento},
              {"Numero Listino", listino},
              {"Codice Valuta", valuta},
              {"Addebito spese incasso", 1}});
        riga("Destinazioni",
             {{"Tipo clifor", "C"},
              {"Codice Anagrafico", codice},
              {"Codice destinazione", "000001"},
              {"Tipo record", "S"},
              {"Indirizzo", recapito}});
    }

    // A key where the focus is; with none (a dialog just closed), to the document window.
    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // The window is looked for in two ways because `findChild` searches only descendants:
        // first as a child of a top-level widget, then as a top-level widget itself. If several
        // are visible the last one found is used, so a test should keep one open.
        QWidget *bersaglio = QApplication::focusWidget();
        if (!bersaglio)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = w->findChild<frmDocumentiVendita *>(); f && f->isVisible())
                    bersaglio = f;
        if (!bersaglio)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<frmDocumentiVendita *>(w) && w->isVisible())
                    bersaglio = w;
        // Stops this helper only; the calling test continues with the failure recorded.
        ASSERT_NE(bersaglio, nullptr);
        bersaglio->activateWindow();
        QTest::keyClick(bersaglio, k, m);
        // Lets queued focus changes take place, so that the next key goes to the right control.
        QCoreApplication::processEvents();
    }

    // Numeric and date boxes wrap a line edit, and the keys must go to that inner one. A widget of
    // another kind gives null, which the caller checks.
    static QLineEdit *casella(QWidget *w)
    {
        if (auto *b = qobject_cast<BoxNumerico *>(w))
            return b->casella();
        if (auto *d = qobject_cast<TextBoxDate *>(w))
            return d->casella();
        return qobject_cast<QLineEdit *>(w);
    }

public:
    // A click into the field, its text selected as by a triple click, the keys typed; with `tab`
    // the field is left with Tab.
    static void clicEScrivi(frmDocumentiVendita *w, const char *nome, const QString &testo, bool tab = false)
    {
        QLineEdit *c = casella(campo<QWidget>(w, nome));
        ASSERT_NE(c, nullptr) << nome;
        // The click also takes the focus away from the previous field, which is how a value typed
        // without Tab gets left and checked.
        QTest::mouseClick(c, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Fails if the click did not bring the focus, for example because the field being left
        // kept it.
        ASSERT_TRUE(c->hasFocus()) << nome;
        // With the text selected, the first key replaces the old value instead of adding to it.
        c->selectAll();
        QTest::keyClicks(c, testo);
        if (tab)
            tasto(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Enters one row of ART1, quantity 2 at price 10. The item is left with Tab before the other
    // fields are filled, and Return in the price confirms the row.
    static void rigaDigitata(frmDocumentiVendita *w)
    {
        clicEScrivi(w, "txtCodiceArticolo", QStringLiteral("ART1"), true);
        clicEScrivi(w, "txtQuantita", QStringLiteral("2"));
        clicEScrivi(w, "txtPrezzoUnitario", QStringLiteral("10"));
        tasto(Qt::Key_Return);
    }

protected:
    // A new invoice with the customer typed into its code and Tab.
    frmDocumentiVendita *nuova(const char *cliente = "2")
    {
        // From the series field three Tabs complete the document's key and bring the window to
        // data entry. The checks are EXPECT because the ASSERT macros cannot be used in a function
        // that returns a value. A short code such as "2" is completed to 000002 when the field is
        // left.
        auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
        QCoreApplication::processEvents();
        EXPECT_TRUE(campo(w, "txtSerie")->hasFocus());
        for (int i = 0; i < 3; ++i)
            tasto(Qt::Key_Tab);
        EXPECT_TRUE(w->inStatoDati());
        scrivi(w, "txtCodiceCliente", QString::fromLatin1(cliente));
        QCoreApplication::processEvents();
        return w;
    }

    // Loads the document afresh from the archive, so the result owes nothing to what the window
    // holds. No value is returned if the number cannot be loaded.
    std::optional<TestataDocumento> salvata(qint64 numero)
    {
        auto d = documento(QStringLiteral("FATTURA"));
        if (d->carica(numero, QString()) != DocumentoVendita::EsitoCaricamento::Caricato)
            return std::nullopt;
        return d->documento().testata;
    }
};

// The stored header's values a user sees, as text: equal texts, equal headers.
QStringList testoTestata(const TestataDocumento &t)
{
    // Only the values listed here are compared, so a header field left out can change unnoticed.
    // `QString::number` writes a double with six significant digits, and smaller differences do
    // not show.
    return {t.controparte,
            t.ragioneSociale,
            t.codicePagamento,
            QString::number(t.scontoPagamento),
            QString::number(t.scontoCliente),
            t.speseIncasso.testo(),
            t.speseTrasporto.testo(),
            QString::number(t.addebitoSpese),
            t.codiceRecapito,
            t.indirizzoRecapito,
            t.codiceDestinazione,
            t.listino,
            t.valuta,
            QString::number(t.cambio),
            t.codiceBanca,
            t.codiceZona,
            t.agente,
            t.codPorto,
            t.annotazioni,
            t.deposito,
            t.causale};
}

// `passi` runs on an open window whose customer is already in, before any row is typed. `atteso`
// is called twice, on the window's header and on the stored one, so it must hold for both.
struct CasoTestata
{
    const char *nome;
    const char *cliente;
    std::function<void(frmDocumentiVendita *)> passi;
    std::function<void(const TestataDocumento &)> atteso;
};

// The expenses come in cents and the raw currency value counts ten-thousandths, hence the factor:
// 300 cents become 30000, that is 3.00.
void scontoESpeseSalvati(const TestataDocumento &t, double sconto, qint64 speseCentesimi)
{
    EXPECT_EQ(t.scontoPagamento, sconto);
    EXPECT_EQ(t.speseIncasso.testo(), Valuta::daGrezzo(speseCentesimi * 100).testo());
}

// The steps are free lambdas outside the fixture, which is why the typing helpers they call are
// public and static.
const CasoTestata CasiTestata[] = {
    {"ScontoDigitato",
     "2",
     [](frmDocumentiVendita *w) { TestataDigitataTest::clicEScrivi(w, "txtScontoPagamento", QStringLiteral("5")); },
     [](const TestataDocumento &t) { scontoESpeseSalvati(t, 5, 300); }},
    {"SpeseDigitate",
     "2",
     [](frmDocumentiVendita *w) { TestataDigitataTest::clicEScrivi(w, "txtSpeseDiIncasso", QStringLiteral("7")); },
     [](const TestataDocumento &t) { scontoESpeseSalvati(t, 2, 700); }},
    {"RecapitoDigitato",
     "2",
     [](frmDocumentiVendita *w) {
         TestataDigitataTest::clicEScrivi(w, "txtIndirizzoRec", QStringLiteral("Via Nuova 9"));
     },
     [](const TestataDocumento &t) {
         // Typing over the address changes the text only: the code of the address it started from
         // stays.
         EXPECT_EQ(t.codiceRecapito, QStringLiteral("000001"));
         EXPECT_EQ(t.indirizzoRecapito, QStringLiteral("Via Nuova 9"));
     }},
    {"ValutaDelCliente",
     "4",
     [](frmDocumentiVendita *) {},
     [](const TestataDocumento &t) {
         // List 01 has no currency, so 02 and its rate of 1.1 can only come from the customer.
         EXPECT_EQ(t.listino, QStringLiteral("01"));
         EXPECT_EQ(t.valuta, QStringLiteral("02"));
         EXPECT_DOUBLE_EQ(t.cambio, 1.1);
     }},
    {"NienteDigitato",
     "2",
     [](frmDocumentiVendita *) {},
     [](const TestataDocumento &t) {
         // The reference case: with nothing typed, the terms 004 give 2 and 3.00, and the address
         // and list are those of customer 000002.
         scontoESpeseSalvati(t, 2, 300);
         EXPECT_EQ(t.codicePagamento, QStringLiteral("004"));
         EXPECT_EQ(t.indirizzoRecapito, QStringLiteral("Via Recapito 1"));
         EXPECT_EQ(t.listino, QStringLiteral("01"));
         EXPECT_TRUE(t.valuta.isEmpty());
     }},
    {"ScontoDigitatoPoiAltroPagamento",
     "2",
     [](frmDocumentiVendita *w) {
         TestataDigitataTest::clicEScrivi(w, "txtScontoPagamento", QStringLiteral("5"));
         // The Tab makes the new terms apply at once. They would bring a discount of 6, but the
         // typed 5 stays; the expenses were not typed, so they move from 3.00 to 4.00.
         TestataDigitataTest::clicEScrivi(w, "txtCodicePagamento", QStringLiteral("5"), true);
     },
     [](const TestataDocumento &t) {
         EXPECT_EQ(t.codicePagamento, QStringLiteral("005"));
         EXPECT_EQ(t.descrizionePagamento, QStringLiteral("Rimessa 60"));
         scontoESpeseSalvati(t, 5, 400);
     }},
    {"ScontoDigitatoPoiAltroCliente",
     "2",
     [](frmDocumentiVendita *w) {
         TestataDigitataTest::clicEScrivi(w, "txtScontoPagamento", QStringLiteral("5"));
         // A new customer replaces payment, address and list with its own, and the expenses follow
         // the new terms; only the discount typed earlier is kept.
         TestataDigitataTest::clicEScrivi(w, "txtCodiceCliente", QStringLiteral("3"), true);
     },
     [](const TestataDocumento &t) {
         EXPECT_EQ(t.controparte, QStringLiteral("000003"));
         EXPECT_EQ(t.codicePagamento, QStringLiteral("005"));
         EXPECT_EQ(t.indirizzoRecapito, QStringLiteral("Via Tre 3"));
         EXPECT_EQ(t.listino, QStringLiteral("03"));
         scontoESpeseSalvati(t, 5, 400);
     }},
    {"ListinoInDollariECambioDigitato",
     "2",
     [](frmDocumentiVendita *w) {
         TestataDigitataTest::clicEScrivi(w, "txtNumeroListino", QStringLiteral("02"), true);
         // The list's currency came, and the rate's box took the focus.
         EXPECT_EQ(campo(w, "txtCodValuta")->text(), QStringLiteral("02"));
         // The decimal comma is read as 1.2, which replaces the 1.1 brought by the currency.
         TestataDigitataTest::clicEScrivi(w, "txtCambio", QStringLiteral("1,2"));
     },
     [](const TestataDocumento &t) {
         EXPECT_EQ(t.listino, QStringLiteral("02"));
         EXPECT_EQ(t.valuta, QStringLiteral("02"));
         EXPECT_DOUBLE_EQ(t.cambio, 1.2);
     }},
};

TEST_P(TestataDigitataTest, IlDigitatoResta)
{
    for (const CasoTestata &c : CasiTestata) {
        SCOPED_TRACE(c.nome);
        // The guarded pointer turns null if the window is destroyed on its own, and the delete at
        // the end of the loop then does nothing.
        QPointer<frmDocumentiVendita> w = nuova(c.cliente);
        ASSERT_TRUE(w->inStatoDati());
        c.passi(w);
        rigaDigitata(w);
        ASSERT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        // The forced validation before a command, twice: nothing changes.
        const QStringList prima = testoTestata(w->documento().documento().testata);
        EXPECT_TRUE(w->ValidateControls());
        EXPECT_TRUE(w->ValidateControls());
        EXPECT_EQ(testoTestata(w->documento().documento().testata), prima);
        c.atteso(w->documento().documento().testata);
        // Read before Ctrl+N, which stores the document and takes the window out of data entry.
        const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
        tasto(Qt::Key_N, Qt::ControlModifier);
        ASSERT_FALSE(w->inStatoDati()) << avvisi.testi().join(QLatin1Char('/')).toStdString();
        const auto t = salvata(numero);
        ASSERT_TRUE(t.has_value());
        c.atteso(*t);
        // The stored header must equal the one shown before the two validations, so neither they
        // nor the saving altered a value.
        EXPECT_EQ(testoTestata(*t), prima);
        // The next case needs a new window, and `tasto` must not find this one. Clearing the
        // messages keeps them from appearing in the next case's failures.
        delete w.data();
        avvisi.azzera();
    }
}

// A stored invoice opened, a row added, printed and saved with Ctrl+N: the header is the stored
// one.
TEST_P(TestataDigitataTest, StampaESalvataggioNonCambianoLaTestata)
{
    StampaPdfProva pdf;
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    QPointer<frmDocumentiVendita> w = nuova("2");
    clicEScrivi(w, "txtScontoPagamento", QStringLiteral("5"));
    clicEScrivi(w, "txtIndirizzoRec", QStringLiteral("Via Nuova 9"));
    rigaDigitata(w);
    const qint64 numero = campo(w, "txtNumeroDoc")->text().toLongLong();
    tasto(Qt::Key_N, Qt::ControlModifier);
    const auto memorizzata = salvata(numero);
    ASSERT_TRUE(memorizzata.has_value());

    // Ctrl+U brings back the invoice just stored; the number is compared to be sure it is that
    // one.
    tasto(Qt::Key_U, Qt::ControlModifier);
    ASSERT_TRUE(w->inStatoDati());
    ASSERT_EQ(campo(w, "txtNumeroDoc")->text().toLongLong(), numero);
    EXPECT_EQ(testoTestata(w->documento().documento().testata), testoTestata(*memorizzata));
    rigaDigitata(w);
    ASSERT_EQ(w->documento().righe().size(), 2);
    pdf.in(cartella.filePath(QStringLiteral("fattura.pdf")));
    // Must be set up before Ctrl+S: the due dates dialog comes up while that key is being handled,
    // and the test gets control back only once Escape has closed it.
    quandoAppare<frmScadenzeDocumento>([](frmScadenzeDocumento *f) { QTest::keyClick(f, Qt::Key_Escape); });
    tasto(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(pdf.file)) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(testoTestata(w->documento().documento().testata), testoTestata(*memorizzata));
    // Saving again makes sense only if the document is still open after the print.
    if (w->inStatoDati())
        tasto(Qt::Key_N, Qt::ControlModifier);
    const auto dopo = salvata(numero);
    ASSERT_TRUE(dopo.has_value());
    EXPECT_EQ(testoTestata(*dopo), testoTestata(*memorizzata));
    // Two equal headers could both have lost what was typed, so the figures are also checked
    // directly: discount 5 as typed, expenses 3.00 from the terms.
    scontoESpeseSalvati(*dopo, 5, 300);
    EXPECT_EQ(dopo->indirizzoRecapito, QStringLiteral("Via Nuova 9"));
}

// The expected fulfilment date typed in a new quote's header reaches its first row, which needs it.
TEST_P(TestataDigitataTest, LaDataEvasioneDellaTestataArrivaAllaPrimaRiga)
{
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("PREVENTIVO")}});
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        tasto(Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    scrivi(w, "txtCodiceCliente", QStringLiteral("2"));
    // Eight digits without separators are read as day, month and year, here 30 June 2025. No Tab
    // is sent: the click on the item field, in `rigaDigitata`, leaves the date.
    clicEScrivi(w, "txtDataDDT", QStringLiteral("30062025"));
    rigaDigitata(w);
    ASSERT_EQ(w->documento().righe().size(), 1) << avvisi.testi().join(QLatin1Char('/')).toStdString();
    // The row was accepted without asking for its date, and the next check shows that it took the
    // header's.
    EXPECT_FALSE(avvisi.contiene(QStringLiteral("La data evasione e' un campo obbligatorio.")));
    EXPECT_EQ(w->documento().righe().at(0).dataEvasione, QDate(2025, 6, 30));
}

// Letters typed in the counterpart's code start its lookup from them; the customer chosen there
// is checked and brings its values.
TEST_P(TestataDigitataTest, LettereNelCodiceClienteApronoLaRicerca)
{
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("FATTURA")}});
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i)
        tasto(Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    bool aperta = false;
    // Set up before the typing, because the lookup opens on the Tab at the end of it. The flag
    // tells a lookup that never opened from one that returned the wrong customer.
    quandoAppare(QStringLiteral("frmLookup"), [&aperta](QWidget *l) {
        aperta = true;
        auto *g = l->findChild<QTableView *>(QStringLiteral("vsGriglia"));
        // Inside the lambda this ends only the lambda, not the test.
        ASSERT_NE(g, nullptr);
        g->setFocus(Qt::OtherFocusReason);
        g->selectRow(0);
        QTest::keyClick(g, Qt::Key_Return);
    });
    clicEScrivi(w, "txtCodiceCliente", QStringLiteral("Cliente"), true);
    // Gives the events left over from closing the lookup time to run; the window is then made
    // active again before its fields are read.
    QTest::qWait(20);
    w->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aperta);
    // The first row of the lookup is customer 000002, and its payment 004 shows that the choice
    // was processed like a typed code.
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000002"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Cliente 000002"));
    EXPECT_EQ(campo(w, "txtCodicePagamento")->text(), QStringLiteral("004"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestataDigitataTest);

} // namespace
