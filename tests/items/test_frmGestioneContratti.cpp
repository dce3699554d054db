/*
 * Takes a price contract through its whole life in the window: typed, given rows in a modal row
 * dialog, saved, applied by the price rule, read back and deleted. A second test covers the party
 * kinds. The fixture supplies two items and one customer, and nuovaRiga drives the row dialog.
 * Saving is done with Enter from a header field and is checked both on the emptied form and in the
 * two contract tables.
 */
#include "SupportoArticoli.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "items/frmGestioneContratti.h"
#include "items/frmGestioneContrattiRiga.h"
#include "rules/ContrattiPrezzo.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

class FinestraContratti : public ArticoliDbTest
{
protected:
    void SetUp() override
    {
        ArticoliDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Two items are needed: VITE gets a bracket of its own, while CHIODO has none and shows
        // what the row for all items does.
        for (const char *c : {"VITE", "CHIODO"})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", \"Descrizione Articolo\") "
                         "VALUES (?, ?)"),
                     {QString::fromLatin1(c), QStringLiteral("Articolo ") + QString::fromLatin1(c)});
        eseguiOk(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") VALUES "
                                "('000001', 'Rossi Mario')"));
    }
    frmGestioneContratti *apri() { return apriFinestra<frmGestioneContratti>(); }
    template<class T = QLineEdit>
    static T *campo(QWidget *w, const char *nome)
    {
        // The names are read as UTF-8 because one of them, "txtQuantità", has a letter outside
        // ASCII.
        return w->findChild<T *>(QString::fromUtf8(nome));
    }
    // Adds a row through the row dialog: kind option, item code typed, bound and price.
    static void nuovaRiga(frmGestioneContratti *w,
                          const char *opzione,
                          const char *articolo,
                          const char *quantita,
                          const char *prezzo,
                          bool annullaDopoAvviso = false)
    {
        // The steps are registered now and run when the dialog appears, during the click at the
        // end. Capturing by value is enough, since the pointers passed by the tests are string
        // literals, which stay valid.
        quandoAppare<frmGestioneContrattiRiga>([=](frmGestioneContrattiRiga *d) {
            EXPECT_EQ(etichetteSenzaLettera(d), QStringList{});
            EXPECT_EQ(difettiLettereEtichette(d), QStringList{});
            QTest::mouseClick(campo<QRadioButton>(d, opzione), Qt::LeftButton);
            // An empty code means a row for all items, so the item field is skipped. Otherwise the
            // Tab makes the field look the code up, and the description proves it was found.
            if (*articolo) {
                auto *art = campo(d, "txtCodArticolo");
                art->setFocus(Qt::OtherFocusReason);
                QTest::keyClicks(art, QString::fromLatin1(articolo));
                QTest::keyClick(art, Qt::Key_Tab);
                EXPECT_EQ(campo(d, "txtDesArticolo")->text(),
                          QStringLiteral("Articolo ") + QString::fromLatin1(articolo));
            }
            // With an empty string the quantity keeps the dialog's own default, which gives a row
            // that is not limited by a bracket.
            if (*quantita)
                campo<BoxNumerico>(d, "txtQuantità")->setText(QString::fromLatin1(quantita));
            campo<BoxNumerico>(d, "txtPrezzo")->setText(QString::fromLatin1(prezzo));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // For a row expected to be refused: Return must leave the dialog open, and Esc then
            // drops the row. Without the Esc the modal dialog would never hand control back to the
            // test.
            if (annullaDopoAvviso) {
                EXPECT_TRUE(d->isVisible());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            }
        });
        // The click opens the modal dialog and returns after it has closed, so callers find the
        // grid already updated.
        QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    }
};

// A sale contract for one customer typed in the window, its brackets added in the row dialog,
// saved with Enter, then read back and applied by the document price rule.
TEST_P(FinestraContratti, ContrattoConScaglioniSalvatoEApplicato)
{
    frmGestioneContratti *w = apri();
    auto *codice = campo(w, "txtCodice");
    QTest::keyClicks(codice, QStringLiteral("c1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *des1 = campo(w, "txtDes1");
    ASSERT_TRUE(des1->hasFocus());
    EXPECT_EQ(codice->text(), QStringLiteral("C1"));
    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    // The starting state of a new contract: purchase, all parties, and so no party code to type.
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Acquisto"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoCli0")->isChecked());
    EXPECT_FALSE(campo(w, "txtCodCliFor")->isEnabled());
    QTest::keyClicks(des1, QStringLiteral("Vendite Rossi"));
    tipo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Vendita"));
    EXPECT_EQ(campo<QLabel>(w, "lblCodCliFor")->text(), QStringLiteral("Cliente"));
    // Choosing the single-party option is what enables the code field. The Tab then completes "1"
    // to "000001" and fetches the name.
    QTest::mouseClick(campo<QRadioButton>(w, "optTipoCli1"), Qt::LeftButton);
    auto *cliFor = campo(w, "txtCodCliFor");
    ASSERT_TRUE(cliFor->isEnabled());
    cliFor->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(cliFor, QStringLiteral("1"));
    QTest::keyClick(cliFor, Qt::Key_Tab);
    EXPECT_EQ(cliFor->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtRagSoc")->text(), QStringLiteral("Rossi Mario"));

    // Row for all items with no bound, price 2, then a row for VITE up to 10 at price 5. The price
    // checks further down rest on these two.
    nuovaRiga(w, "optTipo0", "", "", "2");
    nuovaRiga(w, "optTipo1", "VITE", "10", "5");
    // The same kind, code and bound again is refused; the dialog stays until closed.
    nuovaRiga(w, "optTipo1", "VITE", "10,000", "6", true);
    // "10,000" is ten with a decimal comma, the same bound as the "10" already entered. The
    // duplicate is found by value, even when the text and the price differ.
    EXPECT_TRUE(avvisi.contiene(QStringLiteral(" Esiste già un rigo per lo scaglione indicato.")));
    auto *griglia = campo<QTableWidget>(w, "grdRighe");
    // Two rows, so the refused one was not added. This is asserted because item() returns null for
    // a cell that does not exist.
    ASSERT_EQ(griglia->rowCount(), 2);
    // Before saving, the grid keeps the order of entry: the row for all items is first.
    EXPECT_EQ(griglia->item(0, 0)->text(), QStringLiteral("T"));
    EXPECT_EQ(griglia->item(1, 1)->text(), QStringLiteral("VITE"));
    // nuovaRiga never touches this choice, so the cell shows the dialog's default.
    EXPECT_EQ(griglia->item(1, 6)->text(), QStringLiteral("Documento"));

    mostra(w); // active again once the dialog has closed
    des1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(des1, Qt::Key_Return);
    // A successful save empties the form and goes back to the code, ready for the next contract.
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(codice->text().isEmpty());
    EXPECT_EQ(griglia->rowCount(), 0);
    // The three columns are read as one text: "1" for a sale, "1" for a single party, then the
    // code "000001".
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT \"Tipo contratto\" || \"Indicatore clifor\" || \"Codice clifor gruppo\" FROM "
                                 "\"Contratti Testate\" WHERE \"Codice contratto\" = 'C1'"))
                  .toString(),
              QStringLiteral("11000001"));
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe"), QStringLiteral("\"Codice contratto\" = 'C1'")), 2);
    // Asks the price rule for this customer on a fixed day. -1 stands for "no contract price
    // found" and cannot be mistaken for a price used in this test.
    auto prezzo = [this](const char *articolo, double quantita) {
        PrezzoContratto p;
        return CercaPrezzoContratto(db,
                                    QString::fromLatin1(articolo),
                                    QStringLiteral("C"),
                                    QStringLiteral("000001"),
                                    quantita,
                                    QDate(2026, 6, 1),
                                    p)
                   ? p.prezzo.toDouble()
                   : -1.0;
    };
    // The bound is inclusive: a quantity of exactly 10 still gets the price 5.
    EXPECT_EQ(prezzo("VITE", 10), 5.0);
    // Beyond 10 no bracket of VITE fits, and the row for all items, at 2, is not used as a
    // fallback.
    EXPECT_EQ(prezzo("VITE", 10.5), -1.0); // the item's own brackets decide
    // CHIODO has no row of its own, so the row for all items applies, whatever the quantity: 1000
    // still costs 2.
    EXPECT_EQ(prezzo("CHIODO", 1000), 2.0);

    // Read back: rows sorted by kind, the customer shown; only a date changed still counts.
    QTest::keyClicks(codice, QStringLiteral("C1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    ASSERT_EQ(griglia->rowCount(), 2);
    // The order has changed from the one typed: the "A" row of VITE now comes before the "T" row.
    EXPECT_EQ(griglia->item(0, 0)->text(), QStringLiteral("A"));
    EXPECT_TRUE(campo<QRadioButton>(w, "optTipoCli1")->isChecked());
    EXPECT_EQ(campo(w, "txtRagSoc")->text(), QStringLiteral("Rossi Mario"));
    // Loading must not count as a change. It is checked before the date is set, so the next check
    // can only be due to that date.
    EXPECT_FALSE(w->variato());
    campo<TextBoxDate>(w, "txtDaData")->setText(QStringLiteral("01/01/2026"));
    EXPECT_TRUE(w->variato());

    // Rows deleted from the grid, then the whole contract.
    griglia->selectRow(0);
    QTest::mouseClick(campo<QPushButton>(w, "cmdCanc"), Qt::LeftButton);
    EXPECT_EQ(griglia->rowCount(), 1);
    // Deleting the contract asks for confirmation, so the Yes is queued first. The row left in the
    // grid must go from the table together with the header.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Contratti Testate")), 0);
    EXPECT_EQ(righe(QStringLiteral("Contratti Righe")), 0);
}

// The party kind decides which code is required.
TEST_P(FinestraContratti, GruppoRichiestoConTipoGruppi)
{
    frmGestioneContratti *w = apri();
    auto *codice = campo(w, "txtCodice");
    QTest::keyClicks(codice, QStringLiteral("G1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    auto *des1 = campo(w, "txtDes1");
    QTest::keyClicks(des1, QStringLiteral("Gruppo"));
    // The group option keeps the single-party code disabled and makes the group code the required
    // one.
    QTest::mouseClick(campo<QRadioButton>(w, "optTipoCli2"), Qt::LeftButton);
    EXPECT_FALSE(campo(w, "txtCodCliFor")->isEnabled());
    des1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(des1, Qt::Key_Return);
    // The complete list is compared, so exactly one message is allowed, and the focus must move to
    // the field still to be filled.
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral(" Campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtCodGruppoCliFor")->hasFocus());
    EXPECT_EQ(righe(QStringLiteral("Contratti Testate")), 0);

    // "Tutti" needs no code: saved with kind 0 and no party.
    QTest::mouseClick(campo<QRadioButton>(w, "optTipoCli0"), Qt::LeftButton);
    des1->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(des1, Qt::Key_Return);
    // With no party the third column may be null, and a null would turn the whole concatenation
    // into null. COALESCE avoids that, leaving "0" for purchase and "0" for all parties.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Tipo contratto\" || \"Indicatore clifor\" || COALESCE(\"Codice clifor "
                                    "gruppo\", '') FROM \"Contratti Testate\""))
                  .toString(),
              QStringLiteral("00"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraContratti);

} // namespace
