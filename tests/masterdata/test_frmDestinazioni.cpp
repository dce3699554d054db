/*
 * Drives the address form with simulated key presses and checks the outcome twice: on the widgets,
 * and by reading the "Destinazioni" table directly. The fixture seeds one customer and one
 * supplier under the same code, so a mix-up between the two kinds shows in the results. A test
 * opens the window, usually lets scegli complete the party stage, then types the address code and
 * the data itself. Two helpers bypass the form: inserisci plants rows and descrizione reads them
 * back. Timing matters, because rows planted before the window opens, or after a code has been
 * accepted, exercise different paths.
 */
#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/db/Query.h"
#include "masterdata/frmDestinazioni.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraDestinazioni : public FinestraDbTest
{
protected:
    void SetUp() override
    {
        FinestraDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here; otherwise the inserts would run without a usable setup.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                             "VALUES ('IT', 'Italia')")));
        // Both tables get code 000005, but the names differ ("Clienti D'Este", "Fornitori
        // D'Este"), which reveals the table the form read. The table name is put into the text
        // because identifiers cannot be bound; the name with its apostrophe goes through a bound
        // parameter.
        for (const char *t : {"Clienti", "Fornitori"})
            ASSERT_TRUE(
                db.esegui(QStringLiteral("INSERT INTO \"Anagrafica %1\" (\"Codice Cliente\", \"Ragione Sociale\", "
                                         "\"Indirizzo\", \"Località\") VALUES ('000005', ?, 'Via Roma 1', 'Forlì')")
                              .arg(QLatin1String(t)),
                          {QStringLiteral("%1 D'Este").arg(QLatin1String(t))}));
    }
    // The party chosen from the keyboard: kind, code, Tab.
    static void scegli(frmDestinazioni *w, bool fornitore, const QString &codice)
    {
        auto *tipo = campo<QComboBox>(w, "cmbTipoCliFor");
        // Focus arrives through the event loop, so it is waited for. On failure the macro does a
        // bare return, so this helper must stay void.
        QTRY_VERIFY(tipo->hasFocus());
        // Up also works when the customer entry is already current: at the first entry the key
        // changes nothing.
        QTest::keyClick(tipo, fornitore ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(tipo, Qt::Key_Tab);
        auto *parte = campo(w, "txtCodAnagrafico");
        EXPECT_TRUE(parte->hasFocus());
        QTest::keyClicks(parte, codice);
        // Leaving the field makes the form check the code. The outcome is not asserted here,
        // because one caller passes an unknown code and expects focus to stay.
        QTest::keyClick(parte, Qt::Key_Tab);
    }
    // Writes a row behind the form's back, always with record type 'D'. An empty tipo is allowed
    // and gives a row without a party kind.
    void inserisci(const char *tipo, const char *parte, const char *dest, const char *descrizione)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Destinazioni\" (\"Tipo clifor\", \"Codice Anagrafico\", "
                                             "\"Codice destinazione\", \"Tipo record\", \"Descrizione destinazione\") "
                                             "VALUES (?, ?, ?, 'D', ?)"),
                              {QString::fromLatin1(tipo),
                               QString::fromLatin1(parte),
                               QString::fromLatin1(dest),
                               QString::fromLatin1(descrizione)}));
    }
    // Reads one column of the row identified by kind, party and address code. "<nessuna>" stands
    // for a missing row or a failed query, which keeps both apart from an empty description. The
    // column name becomes part of the SQL text, so pass literals only.
    QString descrizione(const char *tipo,
                        const char *parte,
                        const char *dest,
                        const char *colonna = "Descrizione destinazione")
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"Destinazioni\" WHERE \"Tipo clifor\" = ? AND "
                                     "\"Codice Anagrafico\" = ? AND \"Codice destinazione\" = ?")
                          .arg(QLatin1String(colonna)),
                      {QString::fromLatin1(tipo), QString::fromLatin1(parte), QString::fromLatin1(dest)})
            || !q.next())
            return QStringLiteral("<nessuna>");
        return q.valore(0).toString();
    }
};

// The three stages from the keyboard: the party, the address code (12 becomes 000012), the
// data; the same number is a separate address of the supplier with the same code.
TEST_P(FinestraDestinazioni, TreFasiDaTastiera)
{
    frmDestinazioni *w = apriFinestra<frmDestinazioni>();
    EXPECT_EQ(w->passo(), QStringLiteral("C"));
    scegli(w, false, QStringLiteral("5"));
    auto *parte = campo(w, "txtCodAnagrafico");
    auto *dest = campo(w, "txtCodDest");
    EXPECT_EQ(parte->text(), QStringLiteral("000005"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Clienti D'Este"));
    EXPECT_EQ(w->passo(), QStringLiteral("D"));
    ASSERT_TRUE(dest->hasFocus());
    EXPECT_FALSE(parte->isEnabled());
    EXPECT_FALSE(campo<QComboBox>(w, "cmbTipoCliFor")->isEnabled());

    QTest::keyClicks(dest, QStringLiteral("12"));
    QTest::keyClick(dest, Qt::Key_Tab);
    EXPECT_EQ(dest->text(), QStringLiteral("000012"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    auto *des = campo(w, "txtDesDest");
    ASSERT_TRUE(des->hasFocus());
    QTest::keyClicks(des, QStringLiteral("Magazzino Sant'Anna"));
    QTest::keyClick(des, Qt::Key_Tab);
    auto *tipo = campo<QComboBox>(w, "cmbTipo");
    ASSERT_TRUE(tipo->hasFocus());
    QTest::keyClick(tipo, Qt::Key_Down);
    // The title follows the selection at once, before anything is saved.
    EXPECT_EQ(campo<QGroupBox>(w, "fraDestinazione")->title(), QStringLiteral("Altra sede"));
    QTest::keyClick(tipo, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(descrizione("C", "000005", "000012"), QStringLiteral("Magazzino Sant'Anna"));
    EXPECT_EQ(descrizione("C", "000005", "000012", "Tipo record"), QStringLiteral("S"));
    // The supplier has the same party code, so this proves that the kind was saved as part of the
    // key.
    EXPECT_EQ(descrizione("F", "000005", "000012"), QStringLiteral("<nessuna>"));
    // Back to the start: the party is chosen again.
    EXPECT_EQ(w->passo(), QStringLiteral("C"));
    QTRY_VERIFY(campo<QComboBox>(w, "cmbTipoCliFor")->hasFocus());

    scegli(w, true, QStringLiteral("5"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Fornitori D'Este"));
    QTest::keyClicks(dest, QStringLiteral("12"));
    QTest::keyClick(dest, Qt::Key_Tab);
    EXPECT_TRUE(des->text().isEmpty()); // a new address of the supplier
    QTest::keyClicks(des, QStringLiteral("Deposito"));
    // Return saves from the description too, without passing through the type combo.
    QTest::keyClick(des, Qt::Key_Return);
    EXPECT_EQ(descrizione("F", "000005", "000012"), QStringLiteral("Deposito"));
    EXPECT_EQ(descrizione("C", "000005", "000012"), QStringLiteral("Magazzino Sant'Anna"));
}

// Refused input leaves the form where it was: an unknown party, address code 0 and an empty
// description are tried in turn.
TEST_P(FinestraDestinazioni, ControparteECodiceRifiutati)
{
    frmDestinazioni *w = apriFinestra<frmDestinazioni>();
    scegli(w, true, QStringLiteral("9"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice cliente non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Destinazioni - Codice anagrafico"));
    auto *parte = campo(w, "txtCodAnagrafico");
    EXPECT_TRUE(parte->hasFocus());
    EXPECT_EQ(w->passo(), QStringLiteral("C"));
    // Without the selection the 5 would be added to the rejected code instead of replacing it.
    parte->selectAll();
    QTest::keyClicks(parte, QStringLiteral("5"));
    QTest::keyClick(parte, Qt::Key_Tab);
    auto *dest = campo(w, "txtCodDest");
    ASSERT_TRUE(dest->hasFocus());
    // Code 0 is refused with a beep, not a message, so the count is compared with its value just
    // before.
    const int beep = avvisi.beep_;
    QTest::keyClicks(dest, QStringLiteral("0"));
    QTest::keyClick(dest, Qt::Key_Tab);
    EXPECT_TRUE(dest->hasFocus());
    EXPECT_GT(avvisi.beep_, beep);
    // No description, no save.
    QTest::keyClicks(dest, QStringLiteral("3"));
    QTest::keyClick(dest, Qt::Key_Tab);
    // Earlier messages are dropped so that the count below covers the save alone.
    avvisi.azzera();
    QTest::keyClick(campo(w, "txtDesDest"), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("La DESCRIZIONE della sede/destinazione e' un campo obbligatorio."));
    EXPECT_EQ(descrizione("F", "000005", "000003"), QStringLiteral("<nessuna>"));
}

// Rows without a party kind become customers' addresses once; moving runs over the whole
// table in key order, across parties and kinds.
TEST_P(FinestraDestinazioni, RettificaEScorrimento)
{
    // These rows must exist before the window opens, since opening it is what corrects the missing
    // kind.
    inserisci("", "000005", "000001", "Senza tipo");
    inserisci("C", "000005", "000002", "Seconda");
    inserisci("F", "000005", "000001", "Del fornitore");
    frmDestinazioni *w = apriFinestra<frmDestinazioni>();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Rettificati record senza flag tipo record."));
    EXPECT_EQ(descrizione("C", "000005", "000001"), QStringLiteral("Senza tipo"));
    // The second opening finds no row left to correct and must stay silent.
    delete w;
    avvisi.azzera();
    w = apriFinestra<frmDestinazioni>();
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // Triggers a toolbar action and returns what the form then shows as
    // kind/party/address/description, so one comparison covers the whole position.
    const auto passa = [&](const char *strumento) {
        w->strumento(QString::fromLatin1(strumento))->trigger();
        return campo<QComboBox>(w, "cmbTipoCliFor")->currentText() + QLatin1Char('/')
               + campo(w, "txtCodAnagrafico")->text() + QLatin1Char('/') + campo(w, "txtCodDest")->text()
               + QLatin1Char('/') + campo(w, "txtDesDest")->text();
    };
    EXPECT_EQ(passa("mnuPrecedente"), QStringLiteral("Cliente/000005/000001/Senza tipo"));
    EXPECT_EQ(passa("mnuSuccessivo"), QStringLiteral("Cliente/000005/000002/Seconda"));
    // Key order is kind, party, address: after C/000005/000002 comes F/000005/000001, where the
    // address number starts again.
    EXPECT_EQ(passa("mnuSuccessivo"), QStringLiteral("Fornitore/000005/000001/Del fornitore"));
    EXPECT_TRUE(campo(w, "txtDesDest")->hasFocus());
    EXPECT_EQ(passa("mnuPrecedente"), QStringLiteral("Cliente/000005/000002/Seconda"));

    // Changed and saved from there: the row of that party and kind.
    QTest::keyClick(campo(w, "txtDesDest"), Qt::Key_End);
    QTest::keyClicks(campo(w, "txtDesDest"), QStringLiteral(" bis"));
    QTest::keyClick(campo(w, "txtDesDest"), Qt::Key_Return);
    EXPECT_EQ(descrizione("C", "000005", "000002"), QStringLiteral("Seconda bis"));
    EXPECT_EQ(descrizione("F", "000005", "000001"), QStringLiteral("Del fornitore"));
}

// A new code another workstation saved meanwhile for the same party is not overwritten.
TEST_P(FinestraDestinazioni, NuovoCodicePresoDaAltri)
{
    frmDestinazioni *w = apriFinestra<frmDestinazioni>();
    scegli(w, false, QStringLiteral("5"));
    auto *dest = campo(w, "txtCodDest");
    QTest::keyClicks(dest, QStringLiteral("1"));
    QTest::keyClick(dest, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtDesDest"), QStringLiteral("Mia"));
    // Planted after Tab, when the form has already taken 000001 as new; planted earlier, the code
    // would have been found as an existing address.
    inserisci("C", "000005", "000001", "Sua");
    // The answer is set before Return because the question comes up during the save.
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(campo(w, "txtDesDest"), Qt::Key_Return);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Il codice 000001 è stato appena usato da un altro utente.\rVuoi salvare con il codice "
                             "000002?"));
    // The other row keeps its text, and the typed one goes to the next code, 000002.
    EXPECT_EQ(descrizione("C", "000005", "000001"), QStringLiteral("Sua"));
    EXPECT_EQ(descrizione("C", "000005", "000002"), QStringLiteral("Mia"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDestinazioni);

} // namespace
