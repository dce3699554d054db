/*
 * Drives the item window as a user would, with keys and clicks, and checks fields, focus, messages
 * and the stored rows. A test types a code and leaves the field, which loads an item or starts a
 * new one, then works in the data state and saves with Enter. Messages are recorded by avvisi,
 * where a test sets its answer before the action that asks. For modal dialogs it likewise prepares
 * a handler before the key or click that opens them.
 */
#include "SupportoArticoli.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "items/frmAnagraficaArticoli.h"
#include "core/ui/RegistroFinestre.h"
#include "masterdata/frmDocCollegati.h"
#include "support/AttesaModale.h"
#include "support/CorniceMdi.h"
#include "support/LettereEtichette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Sets up the company defaults that a new item takes over, and gives the tests short ways to open
// the window, store an item and change page.
class FinestraArticoli : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Inserted only when the table is empty, so the defaults below have a company record to go
        // into.
        if (righe(QStringLiteral("Tabella Azienda")) == 0)
            eseguiOk(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES ('Prova')"));
        eseguiOk(
            QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Unità di Misura prop\" = 'PZ', \"Codice Iva Standard\" = "
                           "'022', \"Scaglione provvigioni prop\" = '2', \"Ricarico Standard\" = 30"));
    }
    frmAnagraficaArticoli *apri() { return apriFinestra<frmAnagraficaArticoli>(); }
    // Unit NR and VAT code 010 differ from the company's PZ and 022, so a loaded item cannot be
    // mistaken for a new one filled with defaults.
    void articolo(const QString &codice, const QString &descrizione)
    {
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\", "
                                "\"Unità di Misura\", \"Codice IVA\") VALUES (?, ?, 'NR', '010')"),
                 {codice, descrizione});
    }
    // The fields of a page that is not current are hidden and cannot take the focus, so tests
    // switch page before using them.
    static void tab(QWidget *w, const char *pagina)
    {
        auto *t = campo<QTabWidget>(w, "tabDati");
        t->setCurrentWidget(campo<QWidget>(w, pagina));
    }
};

// A new item: the code is upper-cased, the company's defaults fill it, a price is put in the
// grid with the keys, and Enter saves it all and goes back to the code.
TEST_P(FinestraArticoli, NuovoArticoloConPrezzoDaTastiera)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    ASSERT_TRUE(codice->hasFocus());
    QTest::keyClicks(codice, QStringLiteral("ab1"));
    // Enter on the code is what leaves key entry: the code is unknown, so a new item starts and
    // the defaults are filled in.
    QTest::keyClick(codice, Qt::Key_Return);
    auto *descrizione = campo(w, "txtDescrizioneArticolo");
    EXPECT_TRUE(descrizione->hasFocus());
    EXPECT_EQ(codice->text(), QStringLiteral("AB1"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("PZ"));
    EXPECT_EQ(campo(w, "txtCodiceIva")->text(), QStringLiteral("022"));
    // Only the code 022 is a company default; description and rate are looked up from it.
    EXPECT_EQ(campo(w, "txtDescrizioneIva")->text(), QStringLiteral("IVA 22%"));
    EXPECT_EQ(campo(w, "txtAliquota")->text(), QStringLiteral("22,00"));
    EXPECT_EQ(campo(w, "txtScaglioneProvvigioni")->text(), QStringLiteral("2"));
    EXPECT_EQ(campo(w, "txtRicaricoStandard")->text(), QStringLiteral("30,00"));
    // Nothing is stored under this code yet, so there is nothing to delete; after the reload at
    // the end of the test the tool is enabled.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    QTest::keyClicks(descrizione, QStringLiteral("Vite zincata"));

    tab(w, "tabPrezzi");
    auto *listino = campo(w, "txtNumeroListino");
    listino->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(listino, QStringLiteral("5"));
    // Leaving the field does the work: "5" is filled to "05", the list's description and currency
    // are read, and the focus goes straight to the price.
    QTest::keyClick(listino, Qt::Key_Tab);
    EXPECT_EQ(listino->text(), QStringLiteral("05"));
    EXPECT_EQ(campo(w, "txtDescrizioneListino")->text(), QStringLiteral("Estero"));
    EXPECT_EQ(campo(w, "txtCodValuta")->text(), QStringLiteral("09"));
    // The numeric box wraps an inner edit field; keys and focus go to that one, while the text is
    // read from the box.
    auto *prezzo = campo<BoxNumerico>(w, "txtPrezzoListino");
    EXPECT_TRUE(prezzo->casella()->hasFocus());
    QTest::keyClicks(prezzo->casella(), QStringLiteral("2,5"));
    QTest::keyClick(prezzo->casella(), Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtSconto1"), QStringLiteral("10"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    auto *griglia = campo<QTableWidget>(w, "vsPrezzi");
    ASSERT_EQ(griglia->rowCount(), 1);
    EXPECT_EQ(griglia->item(0, 0)->text(), QStringLiteral("05"));
    EXPECT_EQ(griglia->item(0, 4)->text(), QStringLiteral("2,500"));
    EXPECT_EQ(griglia->item(0, 5)->text(), QStringLiteral("10,00"));
    // After the insertion the focus is back on the list number, ready for the next price.
    EXPECT_TRUE(listino->hasFocus());
    EXPECT_TRUE(w->variato());

    // The same list again replaces its row in place.
    QTest::keyClicks(listino, QStringLiteral("05"));
    QTest::keyClick(listino, Qt::Key_Tab);
    // Typing a list that is already in the grid brings its price back into the box, so inserting
    // again replaces the row with the same figure.
    EXPECT_EQ(prezzo->Text(), QStringLiteral("2,500"));
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    EXPECT_EQ(griglia->rowCount(), 1);

    // Sent to whichever field has the focus, since Enter saves from there and not from one field
    // in particular.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Articoli"), QStringLiteral("\"Codice Articolo\" = 'AB1'")), 1);
    EXPECT_EQ(valore(QStringLiteral(
                         "SELECT \"Unità di Misura\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'AB1'"))
                  .toString(),
              QStringLiteral("PZ"));
    EXPECT_DOUBLE_EQ(valore(QStringLiteral(
                                "SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = 'AB1'"))
                         .toDouble(),
                     2.5);
    // The save writes nine language rows for the item even though no translation was typed.
    EXPECT_EQ(righe(QStringLiteral("Descrizioni Lingua Articoli"), QStringLiteral("\"Codice Articolo\" = 'AB1'")), 9);

    // Loaded again: the grid shows the price, the item is unchanged.
    QTest::keyClicks(codice, QStringLiteral("AB1"));
    QTest::keyClick(codice, Qt::Key_Return);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite zincata"));
    EXPECT_EQ(griglia->rowCount(), 1);
    // Filling the fields from the database must not count as a change, or leaving an item just
    // looked at would ask to save it.
    EXPECT_FALSE(w->variato());
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
}

// A barcode typed in the code field is the item it belongs to.
TEST_P(FinestraArticoli, BarcodeNelCodiceTrovaLArticolo)
{
    articolo(QStringLiteral("A1"), QStringLiteral("Martello"));
    eseguiOk(QStringLiteral("INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
                            "\"Codice Aggiuntivo\") VALUES ('A1', 0, 1, '8001234567890')"));
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("8001234567890"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // The field ends up with the item's own code and not with the barcode, so what follows works
    // on A1.
    EXPECT_EQ(codice->text(), QStringLiteral("A1"));
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Martello"));
    EXPECT_EQ(campo(w, "txtDescrizioneIva")->text(), QStringLiteral("IVA 10%"));
}

// An apostrophe in the code stops the window at key entry: one message, the focus held on the
// code, and no item started or stored.
TEST_P(FinestraArticoli, CaratteriNonValidiNelCodice)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("A'B"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // Fatal, because the next lines read the first message and would go past the end of an empty
    // list.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Inseriti caratteri non validi nel codice articolo."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica articoli"));
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Articoli")), 0);
}

// The required fields, in their order, each sending the focus to its field.
TEST_P(FinestraArticoli, CampiObbligatoriEMoltiplicatore)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Return);
    auto *descrizione = campo(w, "txtDescrizioneArticolo");
    // Enter tries to save, and the first required field that is empty stops it.
    QTest::keyClick(descrizione, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La descrizione articolo e' un campo obbligatorio."));
    EXPECT_TRUE(descrizione->hasFocus());

    QTest::keyClicks(descrizione, QStringLiteral("Pinza"));
    auto *molt = campo<BoxNumerico>(w, "txtMoltiplicatore");
    auto *unita2 = campo(w, "txtUnitaMisura2");
    molt->casella()->setFocus(Qt::MouseFocusReason);
    // A multiplier of 12 means that the item has a second unit, so leaving the box unlocks that
    // field and makes it required.
    QTest::keyClicks(molt->casella(), QStringLiteral("12"));
    QTest::keyClick(molt->casella(), Qt::Key_Tab);
    EXPECT_TRUE(unita2->isEnabled());
    // Clears the earlier message so that the count below refers to the next Enter only.
    avvisi.azzera();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La seconda unità di misura e' un campo obbligatorio."));
    EXPECT_TRUE(unita2->hasFocus());
    QTest::keyClicks(unita2, QStringLiteral("CF"));
    // Back to 0: the second unit is emptied and locked.
    molt->casella()->setFocus(Qt::MouseFocusReason);
    // Emptied first, or the 0 would be typed next to the 12 already in the box.
    molt->setText(QString());
    QTest::keyClicks(molt->casella(), QStringLiteral("0"));
    QTest::keyClick(molt->casella(), Qt::Key_Tab);
    // "CF", typed just before, is gone, so the save that follows no longer asks for the unit and
    // stores it empty.
    EXPECT_TRUE(unita2->text().isEmpty());
    avvisi.azzera();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Unità di Misura 2\" FROM \"Anagrafica Articoli\"")).toString(), QString());
}

// Codes of other tables, left with Tab: a supplier is described or refused under the supplier
// field's own title, an unknown alternative item goes silently, an unknown line is refused.
TEST_P(FinestraArticoli, CodiciDiAltreTabelle)
{
    articolo(QStringLiteral("A1"), QStringLiteral("Martello"));
    eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") "
                            "VALUES ('000007', 'Ferramenta Sette')"));
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Return);
    struct Caso
    {
        // A null messaggio means that the code is accepted or dropped without a word; atteso is
        // the text left in the field either way.
        const char *pagina, *campo, *testo, *descrizione, *descritto, *atteso, *messaggio, *titolo;
    };
    // The code is completed before it is looked up: "7" becomes "000007" and is found, while "8"
    // becomes "000008" and is refused in that form. The alternative item is upper-cased, so "a1"
    // finds A1, and an unknown "zz" leaves the field empty.
    const Caso casi[] = {
        {"tabFornitori",
         "txtCodiceFornitore0",
         "7",
         "txtRagioneSocialeFornitore0",
         "Ferramenta Sette",
         "000007",
         nullptr,
         nullptr},
        {"tabFornitori",
         "txtCodiceFornitore1",
         "8",
         "txtRagioneSocialeFornitore1",
         "",
         "000008",
         "Codice non in archivio.",
         "ANAGRAFICA ARTICOLI - Codice fornitore"},
        {"tabGenerale", "txtCodiceArticoloAlt", "a1", "txtDescrizioneArticoloAlt", "Martello", "A1", nullptr, nullptr},
        {"tabGenerale", "txtCodiceArticoloAlt", "zz", "txtDescrizioneArticoloAlt", "", "", nullptr, nullptr},
        {"tabGenerale",
         "txtCodLinea",
         "L9",
         "txtDesLinea",
         "",
         "L9",
         "Codice linea non in archivio.",
         "Anagrafica articoli"},
    };
    // The cases share one window, so each has to leave its field in a state that lets the next one
    // move on.
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.testo);
        tab(w, c.pagina);
        auto *f = campo(w, c.campo);
        f->setFocus(Qt::MouseFocusReason);
        f->clear();
        // After the field is emptied and before typing, so that only messages about the typed code
        // are counted.
        avvisi.azzera();
        QTest::keyClicks(f, QString::fromLatin1(c.testo));
        QTest::keyClick(f, Qt::Key_Tab);
        EXPECT_EQ(f->text(), QString::fromLatin1(c.atteso));
        EXPECT_EQ(campo(w, c.descrizione)->text(), QString::fromUtf8(c.descritto));
        if (c.messaggio) {
            ASSERT_EQ(avvisi.voci.size(), 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromLatin1(c.messaggio));
            EXPECT_EQ(avvisi.voci.at(0).titolo, QString::fromLatin1(c.titolo));
            EXPECT_TRUE(f->hasFocus());
            // A refused code keeps the focus; unless it is cleared and left here, moving to the
            // next case's field would bring the same message up again.
            f->clear();
            QTest::keyClick(f, Qt::Key_Tab);
        } else {
            EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(f->hasFocus());
        }
    }
}

// The commission band takes digits and N ("n" becomes "N"); other keys beep.
TEST_P(FinestraArticoli, ScaglioneProvvigioni)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Return);
    auto *s = campo(w, "txtScaglioneProvvigioni");
    s->setFocus(Qt::MouseFocusReason);
    // The field already holds the company's "2"; selecting it lets the accepted letter replace it,
    // so the text ends as "N" and not "2N".
    s->selectAll();
    // The test compares with the count so far, as earlier steps may have beeped too.
    const int beep = avvisi.beep_;
    QTest::keyClicks(s, QStringLiteral("x"));
    EXPECT_EQ(avvisi.beep_, beep + 1);
    QTest::keyClicks(s, QStringLiteral("n"));
    EXPECT_EQ(s->text(), QStringLiteral("N"));
}

// Closing with changes and Cancel keeps the window and what was typed.
TEST_P(FinestraArticoli, ChiusuraAnnullataTieneIDati)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Return);
    QTest::keyClicks(campo(w, "txtDescrizioneArticolo"), QStringLiteral("Tenaglia"));
    // Set before close(), which asks its question while it runs.
    avvisi.rispondi(Avvisi::Risposta::Annulla);
    // close() returns false when the window refuses to close.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Tenaglia"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("I dati sono stati modificati.\nVuoi salvare?")));
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Articoli")), 0);
}

// F4 on a unit opens the coded list on the unit's entry.
TEST_P(FinestraArticoli, ListaUnitaMisura)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Return);
    auto *u = campo(w, "txtUnitaMisura");
    u->setFocus(Qt::MouseFocusReason);
    // BA is shared by two entries of the list, and the lookup opens on the later one, "Barre".
    u->setText(QStringLiteral("BA"));
    QString corrente;
    // Prepared before F4 because the key press returns only after the dialog is closed. The
    // selected entry is copied out for the check below, since the dialog is gone by then.
    quandoAppare(QStringLiteral("frmLookupUnitaMisura"), [&corrente](QWidget *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("lstUnitaMisura"));
        corrente = l->currentItem() ? l->currentItem()->text() : QString();
        // The entry after "BA Barre" has the code PA; choosing it puts only the code in the field,
        // without the description.
        QTest::keyClick(l, Qt::Key_Down);
        QTest::keyClick(l, Qt::Key_Return);
    });
    QTest::keyClick(u, Qt::Key_F4);
    EXPECT_EQ(corrente, QStringLiteral("BA Barre"));
    EXPECT_EQ(u->text(), QStringLiteral("PA"));
}

// Cancelling the unit list keeps the unit, and a loaded item stays unchanged.
TEST_P(FinestraArticoli, ListaUnitaMisuraAnnullataNonCambiaNulla)
{
    articolo(QStringLiteral("A1"), QStringLiteral("Martello"));
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("A1"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Martello"));
    // The starting point has to be unchanged, or the same check after the list is cancelled would
    // say nothing about the list.
    ASSERT_FALSE(w->variato());
    auto *u = campo(w, "txtUnitaMisura");
    u->setFocus(Qt::MouseFocusReason);
    quandoAppare(QStringLiteral("frmLookupUnitaMisura"), [](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
    QTest::keyClick(u, Qt::Key_F4);
    EXPECT_EQ(u->text(), QStringLiteral("NR"));
    EXPECT_FALSE(w->variato());
    // Esc leaves without a question: nothing was changed.
    QTest::keyClick(u, Qt::Key_Escape);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// Enter with a price typed but not inserted: the price is saved with the item, in place of
// the list's line when the list already had one.
TEST_P(FinestraArticoli, InvioSalvaIlPrezzoNonAncoraInserito)
{
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("ab2"));
    QTest::keyClick(codice, Qt::Key_Return);
    QTest::keyClicks(campo(w, "txtDescrizioneArticolo"), QStringLiteral("Dado"));
    tab(w, "tabPrezzi");
    auto *listino = campo(w, "txtNumeroListino");
    auto *prezzo = campo<BoxNumerico>(w, "txtPrezzoListino");
    listino->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(listino, QStringLiteral("1"));
    QTest::keyClick(listino, Qt::Key_Tab);
    QTest::keyClicks(prezzo->casella(), QStringLiteral("4"));
    // The only insertion of this test: list 01 is in the grid at 4 when the new price is typed.
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    // List 01 again with a new price, then list 02: neither inserted.
    QTest::keyClicks(listino, QStringLiteral("1"));
    QTest::keyClick(listino, Qt::Key_Tab);
    // Recalling the list fills the box with its 4; without selecting it, the 6 would be added to
    // that figure.
    prezzo->casella()->selectAll();
    QTest::keyClicks(prezzo->casella(), QStringLiteral("6"));
    QTest::keyClick(prezzo->casella(), Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtSconto1"), QStringLiteral("5"));
    // Enter from the discount saves the item with what is still in the boxes: list 01 goes from 4
    // to 6 with a 5 discount, and no second row appears.
    QTest::keyClick(campo(w, "txtSconto1"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_DOUBLE_EQ(valore(QStringLiteral(
                                "SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = 'AB2' "
                                "AND \"Numero Listino\" = '01'"))
                         .toDouble(),
                     6.0);
    EXPECT_DOUBLE_EQ(valore(QStringLiteral(
                                "SELECT \"Sconto 1\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = 'AB2'"))
                         .toDouble(),
                     5.0);
    // Still one row: the pending price took the place of the inserted one. After list 02 is saved
    // in the same way further down there are two.
    EXPECT_EQ(righe(QStringLiteral("Prezzi Di Listino"), QStringLiteral("\"Codice Articolo\" = 'AB2'")), 1);

    // The same on an item loaded again, with the price typed in the box and Enter there.
    QTest::keyClicks(codice, QStringLiteral("AB2"));
    QTest::keyClick(codice, Qt::Key_Return);
    tab(w, "tabPrezzi");
    listino->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(listino, QStringLiteral("2"));
    QTest::keyClick(listino, Qt::Key_Tab);
    QTest::keyClicks(prezzo->casella(), QStringLiteral("7"));
    QTest::keyClick(prezzo->casella(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Prezzi Di Listino"), QStringLiteral("\"Codice Articolo\" = 'AB2'")), 2);
    EXPECT_DOUBLE_EQ(valore(QStringLiteral(
                                "SELECT \"prezzo\" FROM \"Prezzi Di Listino\" WHERE \"Codice Articolo\" = 'AB2' "
                                "AND \"Numero Listino\" = '02'"))
                         .toDouble(),
                     7.0);
}

// "Genera" with an empty code, by click and by key, in the window as the program shows it under
// a menu bar whose "&Archivi" takes the same letter: the next numeric code goes into the code
// field and the new item starts; no menu opens and the field gets no letter.
TEST_P(FinestraArticoli, GeneraConCodiceVuotoDaClicEDaTasto)
{
    // The next code comes from the numeric ones only: 41 gives 42, and VITE, though it sorts
    // later, does not count.
    articolo(QStringLiteral("41"), QStringLiteral("Ultimo numerico"));
    articolo(QStringLiteral("VITE"), QStringLiteral("Non numerico"));
    struct Caso
    {
        const char *nome;
        // Each way of pressing the button is a function, so both run through the same checks.
        std::function<void(QWidget *w)> premi;
    };
    // Neither case saves, so the second run starts from the same items and gets 42 again.
    const Caso casi[] = {
        {"clic", [](QWidget *w) { QTest::mouseClick(campo<QPushButton>(w, "cmdGenera"), Qt::LeftButton); }},
        {"Alt+A", [](QWidget *w) { QTest::keyClick(campo(w, "txtCodiceArticolo"), Qt::Key_A, Qt::AltModifier); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A new frame for each case, so that no menu or focus left by the first can affect the
        // second.
        CorniceMdi cornice;
        auto *w = new frmAnagraficaArticoli;
        cornice.mostraFiglia(w);
        auto *codice = campo(w, "txtCodiceArticolo");
        codice->setFocus(Qt::OtherFocusReason);
        // Focus may arrive only after the window system has activated the window, so the test
        // waits for it before sending keys.
        ASSERT_TRUE(QTest::qWaitFor([codice] { return codice->hasFocus(); }, 2000));
        ASSERT_TRUE(codice->text().isEmpty());
        c.premi(w);
        EXPECT_TRUE(cornice.menuAperti().isEmpty()) << cornice.menuAperti().join(QLatin1Char(',')).toStdString();
        // Also shows that the A of Alt+A was not typed into the field.
        EXPECT_EQ(codice->text(), QStringLiteral("42"));
        EXPECT_TRUE(campo(w, "txtDescrizioneArticolo")->hasFocus());
        EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    }
}

// Alt+M opens the main window's "Magazzino" menu, from key entry and from the data state; the
// window's pages keep their place.
TEST_P(FinestraArticoli, AltMApreIlMenuMagazzino)
{
    CorniceMdi cornice;
    auto *w = new frmAnagraficaArticoli;
    cornice.mostraFiglia(w);
    auto *codice = campo(w, "txtCodiceArticolo");
    codice->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([codice] { return codice->hasFocus(); }, 2000));
    auto *pagine = campo<QTabWidget>(w, "tabDati");
    // This window has a stock page too, tabMagazzino; the index shows that the letter went to the
    // menu and did not change page.
    const int pagina = pagine->currentIndex();
    QTest::keyClick(codice, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Magazzino")});
    EXPECT_EQ(pagine->currentIndex(), pagina);
    // An open menu takes the keyboard, so it is closed before typing goes on.
    cornice.chiudiMenu();

    QTest::keyClicks(codice, QStringLiteral("A1"));
    QTest::keyClick(codice, Qt::Key_Return);
    auto *descrizione = campo(w, "txtDescrizioneArticolo");
    ASSERT_TRUE(QTest::qWaitFor([descrizione] { return descrizione->hasFocus(); }, 2000));
    // The same key again, now from a field of the data state.
    QTest::keyClick(descrizione, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(cornice.menuAperti(), QStringList{QStringLiteral("Magazzino")});
    EXPECT_EQ(pagine->currentIndex(), pagina);
}

// The "Documenti collegati" tool opens the item's attached documents, modal, on "Articoli"
// with the item's code and description and its list loaded; with the item changed it asks to
// save first, and No opens nothing.
TEST_P(FinestraArticoli, DocumentiCollegatiDalloStrumento)
{
    // The program registers it with the master-data windows; the others stay out of this process.
    RegistroFinestre::registra(QStringLiteral("frmDocCollegati"), [] { return new frmDocCollegati; });
    articolo(QStringLiteral("VITE"), QStringLiteral("Vite zincata"));
    eseguiOk(QStringLiteral("INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
                            "\"Percorso\") VALUES ('Articoli', 'VITE', 1, '/srv/scheda.pdf')"));
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("vite"));
    QTest::keyClick(codice, Qt::Key_Return);
    ASSERT_EQ(campo(w, "txtDescrizioneArticolo")->text(), QStringLiteral("Vite zincata"));
    auto *barra = w->findChild<QToolBar *>(QStringLiteral("acbControlli"));
    ASSERT_NE(barra, nullptr);
    // The button that shows the action on the toolbar, so that the test clicks what the user does.
    // It is null if the action is not on that bar, hence the check.
    QWidget *pulsante = barra->widgetForAction(w->strumento(QStringLiteral("mnuLink")));
    ASSERT_NE(pulsante, nullptr);

    // Set by the handler: if the dialog never opened, the checks inside it would not run and
    // nothing else here would notice.
    bool aperta = false;
    quandoAppare(QStringLiteral("frmDocCollegati"), [&](QWidget *d) {
        aperta = true;
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("cmbTipo"))->currentText(), QStringLiteral("Articoli"));
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtCod"))->text(), QStringLiteral("VITE"));
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("txtDes"))->text(), QStringLiteral("Vite zincata"));
        EXPECT_EQ(d->findChild<QTableWidget *>(QStringLiteral("vsGriglia"))->item(0, 2)->text(),
                  QStringLiteral("/srv/scheda.pdf"));
        // Closes the dialog, which lets the click that opened it return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(pulsante, Qt::LeftButton);
    EXPECT_TRUE(aperta);

    auto *descrizione = campo(w, "txtDescrizioneArticolo");
    descrizione->setFocus(Qt::OtherFocusReason);
    // Any edit will do: the loaded item now counts as changed, and the tool has to ask before
    // opening.
    QTest::keyClicks(descrizione, QStringLiteral(" M6"));
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::No);
    // Here the dialog appearing is the failure. The handler reports it and closes the dialog, so
    // the click is not left waiting on it.
    seAppare(
        AttesaModale::contestoProva(),
        QStringLiteral("frmDocCollegati"),
        [&](QWidget *d) {
            ADD_FAILURE() << "opened without saving";
            d->close();
        },
        1000);
    QTest::mouseClick(pulsante, Qt::LeftButton);
    EXPECT_EQ(avvisi.testi(),
              QStringList{QStringLiteral("Per accedere ai documenti collegati occorre salvare il record.\n"
                                         "Eseguo il salvataggio?")});
    // No means neither opening nor saving: the stored description is still without " M6".
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Descrizione Articolo\" FROM \"Anagrafica Articoli\" WHERE "
                                    "\"Codice Articolo\" = 'VITE'"))
                  .toString(),
              QStringLiteral("Vite zincata"));
}
// Every page at the keyboard: the labels below carry an Alt letter and lead to their own field;
// on each page, with the key group above it, no letter has two targets and each one reaches its
// field.
TEST_P(FinestraArticoli, LettereDelleEtichette)
{
    // For each page, the labels that must have a letter, each paired with the field it leads to. A
    // label added to a page is held to this rule only once it is listed here.
    const QList<std::pair<const char *, QList<std::pair<const char *, const char *>>>> pagine{
        {"tabGenerale",
         {{"lblCodAlt", "txtCodiceArticoloAlt"},
          {"lblUnitaMisura", "txtUnitaMisura"},
          {"lblUnitaMisura2", "txtUnitaMisura2"},
          {"lblMoltiplicatore", "txtMoltiplicatore"},
          {"lblPezziConfezione", "txtPezziConfezione"},
          {"lblPesoNetto", "txtPesoNetto"},
          {"lblCodiceIva", "txtCodiceIva"},
          {"lblAliquota", "txtAliquota"},
          {"lblClassificazione1", "txtClassificazione1"}}},
        {"tabMagazzino",
         {{"lblScortaMinima", "txtScortaMinima"},
          {"lblScortaMassima", "txtScortaMassima"},
          {"lblLottoRiordino", "txtLottoDiRiordino"},
          {"lblGiorniApprovvigionamento", "txtGiorniDiApprovvigionamento"},
          {"lblPrezzoMinimo", "txtPrezzoMinimoVen"},
          {"lblMaxMesi", "txtMaxMesiInvenduto"},
          {"lblContropartita1", "txtContropartita1"}}},
        {"tabLotti",
         {{"lblTipoScaricoLotto", "cmbTipoScaricoLotto"},
          {"lblRadiceLotto", "txtRadiceLotto"},
          {"lblProgressivoLotto", "txtProgressivoLotto"},
          {"lblGiorniLotto", "txtGiorniLotto"},
          {"lblNote", "txtnote"},
          {"lblDescrizioneEstesa", "txtDescrizioneEstesa"}}},
        {"tabPrezzi",
         {{"lblNumeroListino", "txtNumeroListino"},
          {"lblCodValuta", "txtCodValuta"},
          {"lblPrezzoListino", "txtPrezzoListino"},
          {"lblSconto1", "txtSconto1"},
          {"lblSconto2", "txtSconto2"}}},
    };
    frmAnagraficaArticoli *w = apri();
    auto *codice = campo(w, "txtCodiceArticolo");
    QTest::keyClicks(codice, QStringLiteral("X1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    // The letters are checked in the data state, so the test stops here if the new item did not
    // start.
    ASSERT_EQ(StatoForm::tag(w), StatoForm::Dati);
    auto *schede = campo<QTabWidget>(w, "tabDati");
    for (const auto &[pagina, etichette] : pagine) {
        SCOPED_TRACE(pagina);
        schede->setCurrentWidget(campo<QWidget>(w, pagina));
        // Lets the page change take effect before the visible labels are examined.
        QApplication::processEvents();
        auto conLettere = etichette;
        // The two description fields sit above the pages and stay visible, so their letters
        // compete with those of each page and are added to each list.
        conLettere << std::pair{"lblDes", "txtDescrizioneArticolo"} << std::pair{"lblDes2", "txtDescrizioneArticolo2"};
        for (const auto &[etichetta, suo] : conLettere) {
            auto *l = campo<QLabel>(w, etichetta);
            EXPECT_FALSE(QKeySequence::mnemonic(l->text()).isEmpty()) << etichetta;
            // A label's letter moves the focus to its buddy; without one, or with the wrong one,
            // the letter would be shown but lead elsewhere.
            EXPECT_EQ(l->buddy(), campo<QWidget>(w, suo)) << etichetta;
        }
        // Compared with an empty list and not just counted, so a failure prints the defects found.
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraArticoli);

} // namespace
