/*
 * Drives the price list window with simulated keys, clicks and triggered actions, then checks the
 * outcome on the widgets and in the database. The tests open the window through the fixture and
 * find its fields by object name. Warnings and questions land in the inherited avvisi record: an
 * answer is queued before the action that asks for it, and the record is emptied before the next
 * outcome is checked.
 */
#include "SupportoArticoli.h"

#include "core/Sessione.h"
#include "items/frmAnagraficaListini.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraListini : public ArticoliDbTest
{
protected:
    frmAnagraficaListini *apri() { return apriFinestra<frmAnagraficaListini>(); }
    // findChild searches the whole widget tree and gives null unless both object name and type
    // match, so the name must be spelled exactly as in the window.
    static QLineEdit *campo(QWidget *w, const char *nome)
    {
        return w->findChild<QLineEdit *>(QString::fromLatin1(nome));
    }
    static QCheckBox *casella(QWidget *w, const char *nome)
    {
        return w->findChild<QCheckBox *>(QString::fromLatin1(nome));
    }
    // The column name is pasted into the statement because SQL cannot bind an identifier; the list
    // number is bound as a value, in its stored form, 07 and not 7.
    QString colonna(const char *nome, const QString &numero)
    {
        return valore(QStringLiteral("SELECT \"%1\" FROM \"Anagrafica Listini\" WHERE \"Numero Listino\" = ?")
                          .arg(QString::fromLatin1(nome)),
                      {numero})
            .toString();
    }
};

// A new list typed from the number: padded number, currency checked and described, flags and
// trimmed notes stored; the window returns to an empty number.
TEST_P(FinestraListini, NuovoListinoConValuta)
{
    frmAnagraficaListini *w = apri();
    auto *numero = campo(w, "txtNumeroListino");
    QTest::keyClicks(numero, QStringLiteral("0"));
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_TRUE(numero->hasFocus()) << "a number worth 0 cannot leave the field";
    // Without the clear, the 7 could land after the 0 and give 07 by typing alone, and the padding
    // check below would prove nothing.
    numero->clear();
    QTest::keyClicks(numero, QStringLiteral("7"));
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_EQ(numero->text(), QStringLiteral("07"));
    auto *descrizione = campo(w, "txtDescrizioneListino");
    ASSERT_TRUE(descrizione->hasFocus());
    QTest::keyClicks(descrizione, QStringLiteral("Promozioni"));
    QTest::keyClick(descrizione, Qt::Key_Tab);
    auto *valuta = campo(w, "txtCodiceValuta");
    ASSERT_TRUE(valuta->hasFocus());
    QTest::keyClicks(valuta, QStringLiteral("33"));
    QTest::keyClick(valuta, Qt::Key_Tab);
    EXPECT_TRUE(valuta->hasFocus());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice valuta non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Anagrafica listini - Codice valuta"));
    avvisi.azzera();
    valuta->clear();
    QTest::keyClicks(valuta, QStringLiteral("9"));
    QTest::keyClick(valuta, Qt::Key_Tab);
    EXPECT_EQ(valuta->text(), QStringLiteral("09"));
    EXPECT_EQ(campo(w, "txtDescrizioneValuta")->text(), QStringLiteral("Dollaro"));
    casella(w, "chkPrezzoIvaInclusa")->click();
    auto *note = campo(w, "txtNote1");
    note->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(note, QStringLiteral("  solo clienti esteri  "));
    // Return in this field saves the whole record, not just the notes; the emptied number below is
    // the visible sign of it.
    QTest::keyClick(note, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(numero->text().isEmpty());
    EXPECT_EQ(colonna("Descrizione Listino", QStringLiteral("07")), QStringLiteral("Promozioni"));
    EXPECT_EQ(colonna("Codice Valuta", QStringLiteral("07")), QStringLiteral("09"));
    EXPECT_EQ(colonna("Flag Prezzo Iva Inclusa", QStringLiteral("07")).toInt(), 1);
    EXPECT_EQ(colonna("Obsoleto", QStringLiteral("07")).toInt(), 0);
    EXPECT_EQ(colonna("Note 1", QStringLiteral("07")), QStringLiteral("solo clienti esteri"));
}

// Required description; a currency equal to the account currency asks, and No keeps the
// focus on it with nothing saved.
TEST_P(FinestraListini, ObbligatoriEValutaDiConto)
{
    // Set before the window opens, so that it holds whenever the window reads it. With 09 here,
    // the 09 typed below brings up the question.
    Sessione::corrente().azienda.CodiceValutaEuro = QStringLiteral("09");
    frmAnagraficaListini *w = apri();
    auto *numero = campo(w, "txtNumeroListino");
    QTest::keyClicks(numero, QStringLiteral("8"));
    QTest::keyClick(numero, Qt::Key_Tab);
    auto *descrizione = campo(w, "txtDescrizioneListino");
    QTest::keyClick(descrizione, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("La descrizione listino e' un campo obbligatorio."));
    EXPECT_TRUE(descrizione->hasFocus());
    avvisi.azzera();
    QTest::keyClicks(descrizione, QStringLiteral("Euro"));
    auto *valuta = campo(w, "txtCodiceValuta");
    valuta->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(valuta, QStringLiteral("09"));
    // The answer has to be queued beforehand, since the question comes up while keyClick is still
    // running.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::keyClick(valuta, Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_TRUE(avvisi.voci.at(0).testo.startsWith(QStringLiteral("Il codice valuta indicato è uguale")));
    EXPECT_TRUE(valuta->hasFocus());
    // The condition uses the padded 08, because a search for the typed 8 would find no row even if
    // the list had been saved.
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Listini"), QStringLiteral("\"Numero Listino\" = '08'")), 0);
    Sessione::corrente().azienda.CodiceValutaEuro.clear();
}

// Moves from an empty number reach the first and the last list; ticking only "Prezzo IVA
// inclusa" counts as a change; deleting a list keeps its prices.
TEST_P(FinestraListini, ScorrimentoModificaECancellazione)
{
    // A price for list 05 must exist before the deletion, or the final count could not show that
    // it survives.
    eseguiOk(QStringLiteral("INSERT INTO \"Prezzi Di Listino\" (\"Codice Articolo\", \"Numero Listino\", \"prezzo\") "
                            "VALUES ('A1', '05', 3)"));
    frmAnagraficaListini *w = apri();
    auto *numero = campo(w, "txtNumeroListino");
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(numero->text(), QStringLiteral("05"));
    EXPECT_EQ(campo(w, "txtDescrizioneValuta")->text(), QStringLiteral("Dollaro"));
    // From 05 the previous list is 02: a move goes to the neighbouring stored number and does not
    // count down by one.
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(numero->text(), QStringLiteral("02"));

    casella(w, "chkPrezzoIvaInclusa")->click();
    EXPECT_TRUE(w->variato());
    avvisi.rispondi(Avvisi::Risposta::Si); // save before moving on
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(numero->text(), QStringLiteral("01"));
    // The flag is read for 02, the list just left: the answer Si saved it there and let the move
    // go on to 01.
    EXPECT_EQ(colonna("Flag Prezzo Iva Inclusa", QStringLiteral("02")).toInt(), 1);

    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    // Two steps from 01 pass 02 and reach 05. ASSERT ends the test if they do not, before the
    // deletion hits another list.
    ASSERT_EQ(numero->text(), QStringLiteral("05"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Anagrafica Listini"), QStringLiteral("\"Numero Listino\" = '05'")), 0);
    EXPECT_EQ(righe(QStringLiteral("Prezzi Di Listino"), QStringLiteral("\"Numero Listino\" = '05'")), 1);
}

// TEST_P bodies run only for a suite that is instantiated with parameters, so a new fixture needs
// its own line like this one.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraListini);

} // namespace
