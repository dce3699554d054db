/*
 * Checks the window that alters stored documents in place, and the two small dialogs that ask for
 * a document number and a number of copies. In the window test the steps build on each other:
 * invoice 5 becomes 9/X, then changes reason, then gets its flag, and each step expects what the
 * previous one left in the list and in the tables. Answers to dialogs and questions are prepared
 * before the command that raises them is triggered. The dialog tests need no database and read the
 * outcome from the dialog's own fields or from the session.
 */
#include "core/Sessione.h"
#include "documents/frmManipolazioneDocumenti.h"
#include "documents/frmNumeroCopie.h"
#include "documents/frmRichiediDocumento.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Two invoices with two movement rows each: the first is the one changed, the second supplies a
// number already taken and shows that other documents are left alone.
class FinestraManipolazione : public SessioneDbTest
{
protected:
    FinestraManipolazione()
        : SessioneDbTest(RegistraFinestreDocuments)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A failed ASSERT in the base returns from the base's SetUp alone, so the inserts below
        // must be held back here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 001 is the reason the invoices start with and 002 the one they can move to; 999, used
        // later, is deliberately absent.
        for (const char *c : {"001", "002"})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Causali di Magazzino"),
                                      {{QStringLiteral("Codice Causale"), QString::fromLatin1(c)},
                                       {QStringLiteral("Descrizione Causale"),
                                        QStringLiteral("Causale ") + QString::fromLatin1(c)}}));
        // The number also serves as the day, so invoice 5 is dated 05/03/2025 and a list row can
        // be recognised by its date after the number has changed.
        for (int numero : {5, 6}) {
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Fatture"),
                                      {{QStringLiteral("Numero"), double(numero)},
                                       {QStringLiteral("Serie"), QStringLiteral("")},
                                       {QStringLiteral("data"), QDate(2025, 3, numero)},
                                       {QStringLiteral("Codice Cliente"), QStringLiteral("000012")},
                                       {QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi S.p.A.")},
                                       {QStringLiteral("Causale Magazzino"), QStringLiteral("001")},
                                       {QStringLiteral("Descrizione Causale"), QStringLiteral("Causale 001")}}));
            // The rows repeat the invoice's number, series and reason but get no reason
            // description, which is why they first read back with an empty last field.
            for (int r = 0; r < 2; ++r)
                ASSERT_TRUE(inserisciRiga(db,
                                          QStringLiteral("Movimenti Magazzino"),
                                          {{QStringLiteral("Numero Movimento"), numero},
                                           {QStringLiteral("Numero Riga"), r},
                                           {QStringLiteral("Numero"), numero},
                                           {QStringLiteral("Serie"), QStringLiteral("")},
                                           {QStringLiteral("Tipo documento"), QStringLiteral("F")},
                                           {QStringLiteral("Causale Magazzino"), QStringLiteral("001")}}));
        }
    }

    // Each row becomes its fields joined by slashes: "6//001/" has an empty series and no
    // description. Sorting is by movement number, not document number, so the rows of the first
    // invoice stay in front even after it becomes 9.
    QStringList movimenti()
    {
        return righeLette(db,
                          QStringLiteral(
                              "SELECT \"Numero\", \"Serie\", \"Causale Magazzino\", \"Descrizione Causale\" FROM "
                              "\"Movimenti Magazzino\" ORDER BY \"Numero Movimento\", \"Numero Riga\""),
                          {},
                          {QStringLiteral("Numero"),
                           QStringLiteral("Serie"),
                           QStringLiteral("Causale Magazzino"),
                           QStringLiteral("Descrizione Causale")});
    }
};

// The invoice renumbered through the number dialog (0 refused, a taken number refused, then the
// confirmation), its causal changed through the box (an unknown one asked again, Cancel leaves
// it), its due-dates flag set; the other tables hide the invoice tools.
TEST_P(FinestraManipolazione, RinumeraCambiaCausaleEImpostaIlFlag)
{
    auto *w = apriFinestra<frmManipolazioneDocumenti>();
    auto *lista = campo<QListWidget>(w, "lstDocumenti");
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(campo<QLabel>(w, "lblTestata")->text(),
              QStringLiteral("Numero         Data       Controparte                    Gener.Scad.  Contabil. Cau."));
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuVariaGenScad"))->isVisible());
    // The commands act on the current row, here invoice 5.
    lista->setCurrentRow(0);

    // A taken number, then 0, then 9 with a lower-case series.
    const auto rispondi = [](const QString &numero, const QString &serie) {
        // Has to be called before the command, which opens the dialog. Every run tries 0 first, so
        // each renumbering leaves the "Indicare un valore valido." message ahead of any other.
        quandoAppare(QStringLiteral("frmRichiediDocumento"), [numero, serie](QWidget *d) {
            auto *n = d->findChild<QLineEdit *>(QStringLiteral("txtNumeroDocumento"));
            auto *s = d->findChild<QLineEdit *>(QStringLiteral("txtSerie"));
            QTest::keyClicks(n, QStringLiteral("0"));
            QTest::keyClick(n, Qt::Key_Return);
            EXPECT_TRUE(d->isVisible()) << "0 is no number";
            // Selecting first makes the new digits replace a 0 still in the field instead of
            // following it.
            n->selectAll();
            QTest::keyClicks(n, numero);
            QTest::keyClick(n, Qt::Key_Tab);
            QTest::keyClicks(s, serie);
            QTest::keyClick(s, Qt::Key_Return);
        });
    };
    // 6 belongs to the second invoice: the dialog accepts it as a number, and the refusal comes
    // afterwards from the window.
    rispondi(QStringLiteral("6"), QString());
    w->strumento(QStringLiteral("mnuVariaNumeroDoc"))->trigger();
    EXPECT_EQ(avvisi.testi(),
              (QStringList{QStringLiteral("Indicare un valore valido."),
                           QStringLiteral("Il documento inserito è già esistente, impossibile proseguire.")}));
    avvisi.azzera();
    rispondi(QStringLiteral("9"), QStringLiteral("x"));
    // The confirmation is asked while trigger() is running, so its answer must be queued
    // beforehand.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuVariaNumeroDoc"))->trigger();
    // Entry 0 is the refusal of the zero, entry 1 the confirmation.
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci.at(1).domanda);
    EXPECT_TRUE(avvisi.voci.at(1).testo.contains(QStringLiteral("mantengono il vecchio numero")));
    // The number is right-aligned in six characters, and the series typed as "x" is stored in
    // capitals.
    EXPECT_TRUE(lista->item(0)->text().startsWith(QStringLiteral("     9 X      05/03/2025")));
    EXPECT_EQ(movimenti().mid(0, 2), (QStringList{QStringLiteral("9/X/001/"), QStringLiteral("9/X/001/")}));

    avvisi.azzera();
    // 999 does not exist, so the box is asked a second time; " 002 " is then accepted without its
    // spaces. The proposal stays 001 on both calls, as the refused answer is not carried over.
    QStringList risposte = {QStringLiteral("999"), QStringLiteral(" 002 ")};
    w->chiediCausale = [&](const QString &proposta) -> std::optional<QString> {
        EXPECT_EQ(proposta, QStringLiteral("001"));
        return risposte.takeFirst();
    };
    w->strumento(QStringLiteral("mnuVariaCausale"))->trigger();
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Causale nulla o inesistente.")});
    EXPECT_TRUE(lista->item(0)->text().endsWith(QStringLiteral(" 002")));
    // The change writes the description along with the code on both rows of the invoice, while
    // those of invoice 6 keep 001 and their empty description.
    EXPECT_EQ(movimenti(),
              (QStringList{QStringLiteral("9/X/002/Causale 002"),
                           QStringLiteral("9/X/002/Causale 002"),
                           QStringLiteral("6//001/"),
                           QStringLiteral("6//001/")}));
    // An empty optional stands for Cancel: the command ends and the reason remains 002.
    w->chiediCausale = [](const QString &) { return std::nullopt; };
    w->strumento(QStringLiteral("mnuVariaCausale"))->trigger();
    EXPECT_TRUE(lista->item(0)->text().endsWith(QStringLiteral(" 002")));

    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuVariaGenScad"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Fattura n. 9/X del 05/03/2025\n\nGenerato scadenze?"));
    // The flag is one character at position 66 of the row text. The table is then read by number
    // 9, which also confirms that the invoice itself was renumbered and not just its list entry.
    EXPECT_EQ(lista->item(0)->text().mid(66, 1), QStringLiteral("1"));
    EXPECT_EQ(valoreDi(db, QStringLiteral("Fatture"), QStringLiteral("Stampata"), QStringLiteral("Numero"), 9.0).toInt(),
              1);

    avvisi.azzera();
    // No document of this second kind was inserted, so the list empties with a message, and the
    // two commands checked below disappear.
    campo<QComboBox>(w, "cmbTipoDocumento")->setCurrentIndex(1);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Archivio vuoto.")});
    EXPECT_EQ(lista->count(), 0);
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuVariaGenScad"))->isVisible());
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuVariaElaborata"))->isVisible());
}

// The kind of document is reached by its letter.
TEST_P(FinestraManipolazione, TipoDocumentoConLaSuaLettera)
{
    auto *w = apriFinestra<frmManipolazioneDocumenti>();
    EXPECT_EQ(etichetteSenzaLettera(w), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraManipolazione);

// Covers how the dialog reports its outcome: premutoOk tells a confirmation from an exit, and the
// number and series are read from it after closing.
TEST(DialogoRichiediDocumento, NumeroValidoSerieMaiuscolaEscAnnulla)
{
    {
        auto d = apri<frmRichiediDocumento>();
        auto *n = campo(d.get(), "txtNumeroDocumento");
        // Return on an empty number neither closes the dialog nor marks it confirmed.
        QTest::keyClick(n, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible()) << "an empty number";
        EXPECT_FALSE(d->premutoOk);
        // The letter is dropped as it is typed, leaving "12".
        QTest::keyClicks(n, QStringLiteral("a12"));
        EXPECT_EQ(n->text(), QStringLiteral("12"));
        QTest::keyClick(n, Qt::Key_Tab);
        QTest::keyClicks(campo(d.get(), "txtSerie"), QStringLiteral("ab"));
        QTest::keyClick(campo(d.get(), "txtSerie"), Qt::Key_Return);
        EXPECT_TRUE(d->premutoOk);
        EXPECT_EQ(d->NumeroDoc, QStringLiteral("12"));
        EXPECT_EQ(d->SerieDoc, QStringLiteral("AB"));
    }
    // A valid number is typed before Esc, so it is the key and not a missing value that keeps
    // premutoOk false.
    auto d = apri<frmRichiediDocumento>();
    QTest::keyClicks(campo(d.get(), "txtNumeroDocumento"), QStringLiteral("3"));
    QTest::keyClick(campo(d.get(), "txtNumeroDocumento"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->premutoOk);
}

// The dialog takes its starting value from the session and writes the confirmed one back there, so
// the test works through a reference to that field and watches it change.
TEST(DialogoNumeroCopie, ZeroDiventaUnoEIlTestoVuotoAncheDaConfermato)
{
    int &copie = Sessione::corrente().consegna.NumeroCopie;
    copie = 0;
    {
        auto d = apri<frmNumeroCopie>();
        auto *t = campo(d.get(), "txtCopie");
        EXPECT_EQ(t->text(), QStringLiteral("1"));
        auto *barra = campo<QScrollBar>(d.get(), "vscCopie");
        EXPECT_EQ(barra->value(), 1);
        barra->setValue(4);
        EXPECT_EQ(t->text(), QStringLiteral("4"));
        // The bar does not go below 1, so a request for 0 ends at 1.
        barra->setValue(0);
        EXPECT_EQ(barra->value(), 1);
        t->setFocus();
        t->selectAll();
        // An emptied field goes back to 1 when the focus leaves it.
        QTest::keyClick(t, Qt::Key_Backspace);
        QTest::keyClick(t, Qt::Key_Tab);
        EXPECT_EQ(t->text(), QStringLiteral("1"));
        t->setFocus();
        t->selectAll();
        QTest::keyClicks(t, QStringLiteral("7"));
        // click() does not move the focus, so the typed 7 must be picked up by the confirmation
        // itself, without the field being left first.
        campo<QPushButton>(d.get(), "cmdOk")->click();
        EXPECT_EQ(copie, 7);
    }
    // A starting value of 1200 puts the bar at 1. It also differs from the expected result, so the
    // final 1 can come only from the confirmation having been written.
    copie = 1200;
    auto d = apri<frmNumeroCopie>();
    EXPECT_EQ(campo<QScrollBar>(d.get(), "vscCopie")->value(), 1);
    auto *t = campo(d.get(), "txtCopie");
    t->setFocus();
    t->selectAll();
    QTest::keyClick(t, Qt::Key_Backspace);
    // Return confirms straight from the emptied field, with no Tab before it, so the fallback to 1
    // has to work on this path too.
    QTest::keyClick(t, Qt::Key_Return);
    EXPECT_EQ(copie, 1);
    // The session outlives the test, so the count is put back to 0 for whatever runs next.
    copie = 0;
}

} // namespace
