/*
 * Drives the lot master window as a user would, with keys, clicks and toolbar actions, and checks
 * both what the fields show and what reaches the database. The fixture inserts two items and one
 * supplier; a test opens the window, fills item and lot, lets the window propose the remaining
 * data and saves with Enter. Focus carries much of the flow, since leaving a field is what
 * triggers its lookup, so the order of the keystrokes is part of each test. The item's lot counter
 * is read separately, because only generated codes may move it.
 */
#include "FinestreMagazzino.h"

#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/db/Query.h"
#include "warehouse/frmAnagraficaLotti.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class FinestraLotti : public FinestreMagazzino
{
protected:
    // The base SetUp() may skip or fail, and a return there does not stop this one, hence the
    // check before the database is used. ART has a root and no shelf life, BIS no root, a counter
    // at 4 and 30 days: the tests rely on these differences.
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Articoli\" (\"Codice Articolo\", "
                                             "\"Descrizione Articolo\", \"Radice lotto\", \"Progressivo lotto\", "
                                             "\"Giorni scadenza lotto\") VALUES ('ART', 'Farina', 'F', 0, 0), "
                                             "('BIS', 'Biscotti', '', 4, 30)")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", "
                                             "\"Ragione Sociale\") VALUES ('000007', 'Mulino')")));
    }
    // The column name is put into the text because an identifier cannot be bound as a parameter;
    // the key values are bound. An invalid QVariant stands for no such lot or a failed query.
    QVariant lotto(const QString &articolo, const QString &codice, const QString &colonna)
    {
        Query q(db);
        const bool ok = q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Anagrafica Lotti\" WHERE \"Codice Articolo\" = ? "
                                                "AND \"Lotto\" = ?")
                                     .arg(colonna),
                                 {articolo, codice});
        return ok && q.next() ? q.valore(0) : QVariant();
    }
    // -1 keeps a missing item apart from a counter that is still 0.
    int contatore(const QString &articolo)
    {
        Query q(db);
        const bool ok
            = q.esegui(QStringLiteral(
                           "SELECT \"Progressivo lotto\" FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = ?"),
                       {articolo});
        return ok && q.next() ? q.valore(0).toInt() : -1;
    }
    // The closing key is what makes the window act: Tab leaves the field and so confirms it, while
    // Enter is passed by the tests that save.
    static void digita(QWidget *c, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, tasto);
    }
};

// A generated code: the item's root and counter + 1, the new lot prepared, saved with Enter, the
// counter advanced by the save only.
TEST_P(FinestraLotti, CodiceGeneratoSalvatoConInvio)
{
    auto *w = apriFinestra<frmAnagraficaLotti>();
    auto *articolo = campo(w, "txtCodiceArticolo");
    // Lets the pending events run once, so that the opening focus has settled before it is
    // checked.
    QTest::qWait(0);
    ASSERT_TRUE(articolo->hasFocus());
    digita(articolo, QStringLiteral("art"));
    EXPECT_EQ(articolo->text(), QStringLiteral("ART"));
    EXPECT_EQ(campo(w, "txtDesArticolo")->text(), QStringLiteral("Farina"));
    EXPECT_TRUE(campo(w, "txtLotto")->hasFocus());

    QTest::mouseClick(campo<QPushButton>(w, "cmdGeneraLotto"), Qt::LeftButton);
    // Root F followed by the counter plus one, 0 + 1, padded to nine digits.
    EXPECT_EQ(campo(w, "txtLotto")->text(), QStringLiteral("F000000001"));
    EXPECT_TRUE(campo<QLabel>(w, "lblAuto")->isVisible());
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_TRUE(campo(w, "txtDesLotto")->hasFocus());
    EXPECT_EQ(campo(w, "txtDesLotto")->text(), QStringLiteral("Lotto: F000000001"));
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataCreazione")->data(), QDate::currentDate());
    // ART has 0 days of shelf life, which means no expiry date rather than one falling today.
    EXPECT_FALSE(campo<TextBoxDate>(w, "txtDataScadenza")->data().isValid());
    EXPECT_FALSE(articolo->isEnabled());
    // Still 0: a code that is generated but not saved must not use up a number.
    EXPECT_EQ(contatore(QStringLiteral("ART")), 0);

    // Sent to whichever widget has the focus, here the description, as checked above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(lotto(QStringLiteral("ART"), QStringLiteral("F000000001"), QStringLiteral("Descrizione lotto")).toString(),
              QStringLiteral("Lotto: F000000001"));
    EXPECT_EQ(contatore(QStringLiteral("ART")), 1);
    // Back to key entry on the item, "Auto" gone.
    EXPECT_TRUE(articolo->isEnabled());
    EXPECT_TRUE(articolo->text().isEmpty());
    EXPECT_FALSE(campo<QLabel>(w, "lblAuto")->isVisible());
}

// A typed lot: shelf life proposed, "Prodotto" empties the supplier, the checks in order.
TEST_P(FinestraLotti, LottoDigitatoProdottoSenzaFornitore)
{
    auto *w = apriFinestra<frmAnagraficaLotti>();
    QTest::qWait(0);
    auto *articolo = campo(w, "txtCodiceArticolo");
    digita(articolo, QStringLiteral("BIS"));
    digita(campo(w, "txtLotto"), QStringLiteral("B-17"));
    EXPECT_EQ(campo(w, "txtDesLotto")->text(), QStringLiteral("Lotto: B-17"));
    // The 30 days of BIS counted from today.
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataScadenza")->data(), QDate::currentDate().addDays(30));
    // The lot is not stored yet, so there is nothing to delete.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());

    // An unknown supplier keeps the focus; a known one shows its name.
    scrivi(w, "txtCliFor", QStringLiteral("9"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice cliente inesistente")});
    avvisi.azzera();
    // The refused 9 is still in the field; selecting it makes the 7 replace it instead of being
    // added after it. The code is then padded to the six digits of the stored key, 000007.
    campo(w, "txtCliFor")->selectAll();
    digita(campo(w, "txtCliFor"), QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtCliFor")->text(), QStringLiteral("000007"));
    EXPECT_EQ(campo(w, "txtRagSoc")->text(), QStringLiteral("Mulino"));
    scrivi(w, "txtLottoForn", QStringLiteral("M-1"));

    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    tipo->setFocus(Qt::OtherFocusReason);
    // One step down in the list is enough to reach "Prodotto", and the change alone clears and
    // locks the supplier, with no save needed.
    QTest::keyClick(tipo, Qt::Key_Down);
    EXPECT_EQ(tipo->currentText(), QStringLiteral("Prodotto"));
    EXPECT_TRUE(campo(w, "txtCliFor")->text().isEmpty());
    EXPECT_TRUE(campo(w, "txtLottoForn")->text().isEmpty());
    EXPECT_FALSE(campo(w, "txtCliFor")->isEnabled());

    // An emptied description is refused, nothing written.
    campo(w, "txtDesLotto")->setFocus(Qt::OtherFocusReason);
    campo(w, "txtDesLotto")->clear();
    QTest::keyClick(campo(w, "txtDesLotto"), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La descrizione del lotto e' un campo obbligatorio.")});
    // Asks for a key column, which has a value in any row found, so an invalid result means the
    // row is absent.
    EXPECT_FALSE(lotto(QStringLiteral("BIS"), QStringLiteral("B-17"), QStringLiteral("Lotto")).isValid());

    avvisi.azzera();
    // The refusal left the window on the same lot, so only the description has to be typed again
    // before Enter.
    digita(campo(w, "txtDesLotto"), QStringLiteral("Biscotti di marzo"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(lotto(QStringLiteral("BIS"), QStringLiteral("B-17"), QStringLiteral("Tipo lotto")).toInt(), 1);
    // NULL and an empty string both pass here; the type read just above has already shown that the
    // row exists.
    EXPECT_TRUE(lotto(QStringLiteral("BIS"), QStringLiteral("B-17"), QStringLiteral("Fornitore")).toString().isEmpty());
    EXPECT_EQ(lotto(QStringLiteral("BIS"), QStringLiteral("B-17"), QStringLiteral("Descrizione lotto")).toString(),
              QStringLiteral("Biscotti di marzo"));
    EXPECT_EQ(contatore(QStringLiteral("BIS")), 4); // typed, not generated
}

// With no item the moves go to the first and last lots of the table, each with its item.
TEST_P(FinestraLotti, SpostamentiPortanoLArticolo)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Lotti\" (\"Codice Articolo\", \"Lotto\", "
                                         "\"Descrizione lotto\") VALUES ('ART', 'A1', 'primo'), ('BIS', 'Z9', "
                                         "'ultimo')")));
    auto *w = apriFinestra<frmAnagraficaLotti>();
    QTest::qWait(0);
    // From empty keys this lands on BIS/Z9, the last row. The next move starts from that row and
    // crosses to ART/A1, so the item and its description have to change along with the lot.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("BIS"));
    EXPECT_EQ(campo(w, "txtLotto")->text(), QStringLiteral("Z9"));
    EXPECT_EQ(campo(w, "txtDesLotto")->text(), QStringLiteral("ultimo"));
    EXPECT_EQ(campo(w, "txtDesArticolo")->text(), QStringLiteral("Biscotti"));
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("ART"));
    EXPECT_EQ(campo(w, "txtLotto")->text(), QStringLiteral("A1"));
    EXPECT_EQ(campo(w, "txtDesLotto")->text(), QStringLiteral("primo"));
}

} // namespace

// The TEST_P cases above run only once their suite is given parameters, so this line must stay
// after the class it names.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraLotti);
