/*
 * Exercises the deposits window and the print selection opened from it: a new deposit, loading and
 * deleting, and the two codes of the print. The tests type into the fields and compare the form,
 * the messages recorded in avvisi and the rows of the table. Leaving the code pads it to six
 * digits, so 12 is shown and stored as 000012. Whatever an action will need while it runs, such as
 * the answer to a question or the callback that works on the print dialog, has to be set before
 * that action is triggered.
 */
#include "FinestreMagazzino.h"

#include "controls/ui/StatiForm.h"
#include "core/ui/RegistroFinestre.h"
#include "warehouse/frmDepositi.h"
#include "warehouse/frmStampaDepositi.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Adds to the base fixture the one nation the deposits refer to. The deposits themselves are left
// to each test, since the first one needs the table empty.
class FinestraDepositi : public FinestreMagazzino
{
protected:
    void SetUp() override
    {
        FinestreMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                             "VALUES ('IT', 'Italia')")));
    }
    frmDepositi *apri() { return apriFinestra<frmDepositi>(); }
    // Reads one column of a saved deposit; the code must be the padded one, such as 000012.
    QVariant colonna(const QString &codice, const QString &nome)
    {
        return valore(QStringLiteral("Depositi"), nome, QStringLiteral("Deposito"), codice);
    }
    // Moves the focus to the field, types and leaves with Tab, so the field's checks on leaving
    // run as well. It does not clear what is already there, so it suits empty fields.
    void scrivi(QWidget *w, const char *nome, const QString &testo)
    {
        auto *c = campo(w, nome);
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
};

// A new deposit is refused without a nation, refused again with an unknown one, and saved at last.
// The same window serves throughout, so the description and the province typed before the refusals
// must still be there for the good save to store them.
TEST_P(FinestraDepositi, NuovoDepositoConNazioneObbligatoria)
{
    frmDepositi *w = apri();
    auto *codice = campo(w, "txtDeposito");
    ASSERT_TRUE(codice->hasFocus());
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000000")); // empty table
    QTest::keyClicks(codice, QStringLiteral("12"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(codice->text(), QStringLiteral("000012"));
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_TRUE(campo<QCheckBox>(w, "chkProprietaMerce")->isChecked()); // a new deposit holds own goods
    // Nothing is stored under 000012 yet, so there is no record to delete.
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    QTest::keyClicks(campo(w, "txtDescrizione"), QStringLiteral("Magazzino nord"));
    QTest::keyClick(campo(w, "txtDescrizione"), Qt::Key_Tab);
    // Small letters become capitals on entry: "mo" shows as MO and is stored so.
    scrivi(w, "txtProvincia", QStringLiteral("mo"));
    EXPECT_EQ(campo(w, "txtProvincia")->text(), QStringLiteral("MO"));

    // No nation: refused, nothing written.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La nazione e' un campo obbligatorio.")});
    EXPECT_TRUE(campo(w, "txtCodiceNazione")->hasFocus());
    EXPECT_EQ(righe(QStringLiteral("Depositi")), 0);

    // A nation not in the table keeps the focus.
    avvisi.azzera();
    QTest::keyClicks(campo(w, "txtCodiceNazione"), QStringLiteral("xx"));
    QTest::keyClick(campo(w, "txtCodiceNazione"), Qt::Key_Tab);
    // An ASSERT, since the lines below read entry 0.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Codice nazione non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Depositi - Codice nazione"));
    EXPECT_TRUE(campo(w, "txtCodiceNazione")->hasFocus());

    avvisi.azzera();
    // Selected so that "it" replaces what the refused nation left in the field.
    campo(w, "txtCodiceNazione")->selectAll();
    QTest::keyClicks(campo(w, "txtCodiceNazione"), QStringLiteral("it"));
    QTest::keyClick(campo(w, "txtCodiceNazione"), Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtCodiceNazione")->text(), QStringLiteral("IT"));
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));
    // Return is sent to whichever widget Tab has reached: the save does not depend on one
    // particular field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(colonna(QStringLiteral("000012"), QStringLiteral("descrizione")).toString(),
              QStringLiteral("Magazzino nord"));
    EXPECT_EQ(colonna(QStringLiteral("000012"), QStringLiteral("Provincia")).toString(), QStringLiteral("MO"));
    EXPECT_EQ(colonna(QStringLiteral("000012"), QStringLiteral("Codice Nazione")).toString(), QStringLiteral("IT"));
    // The 1 comes from the default of a new deposit; the test never touches the box.
    EXPECT_EQ(colonna(QStringLiteral("000012"), QStringLiteral("Proprietà merce")).toInt(), 1);
    // Back to key entry, with the new last code.
    EXPECT_TRUE(codice->hasFocus());
    // With a single row in the table this reads 000012, not 000001: it is the last code used and
    // not a count.
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000012"));
}

// Loads a deposit, tries to delete it while a movement uses it, then moves to an unused one and
// deletes that. Only the second delete may change the table.
TEST_P(FinestraDepositi, CaricaECancella)
{
    // The flags of 000001 are the reverse of those of 000002. Its goods flag is 0 while a new
    // deposit starts with 1, so the unticked box below shows that the value was read from the row.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Codice Nazione\", "
                                         "\"Proprietà merce\", \"Obsoleto\") "
                                         "VALUES ('000001', 'SEDE', 'IT', 0, 1), ('000002', 'Esterno', 'IT', 1, 0)")));
    // This single movement is what holds 000001 in place, and it is the "1 righe" counted in the
    // refusal.
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", "
                                         "\"Deposito\", \"Codice Articolo\") VALUES (1, 0, '000001', 'ART')")));
    frmDepositi *w = apri();
    auto *codice = campo(w, "txtDeposito");
    QTest::keyClicks(codice, QStringLiteral("1"));
    QTest::keyClick(codice, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizione")->text(), QStringLiteral("SEDE"));
    EXPECT_EQ(campo(w, "txtDesNazione")->text(), QStringLiteral("Italia"));
    EXPECT_FALSE(campo<QCheckBox>(w, "chkProprietaMerce")->isChecked());
    EXPECT_TRUE(campo<QCheckBox>(w, "chkObsoleto")->isChecked());
    // The last code belongs to the table and not to the record on screen: 000001 is loaded, yet
    // 000002 is shown.
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000002"));
    EXPECT_FALSE(w->variato());

    // Still named by a movement: the delete is refused and says where.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    // The question comes first and the refusal second, so the use of the deposit is reported only
    // after the Yes. The ASSERT keeps entry 1 within range.
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Il deposito 000001 è utilizzato nei movimenti di magazzino (1 righe): non può essere "
                             "cancellato."));
    EXPECT_EQ(righe(QStringLiteral("Depositi")), 2);
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati); // the record stays on screen

    // The next one is free: deleted, and the last code follows.
    avvisi.azzera();
    // Moves straight from 000001 to 000002 with no return to key entry, so the refused delete must
    // have left the window usable.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(codice->text(), QStringLiteral("000002"));
    // Set after azzera(), so that clearing the recorder cannot affect the answer.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Depositi")), 1);
    // The last code goes down as well: with 000002 deleted it falls back to 000001.
    EXPECT_EQ(campo(w, "txtUltimoCodice")->text(), QStringLiteral("000001"));
    EXPECT_TRUE(codice->hasFocus());
}

// In the print selection an unknown code keeps the focus, while a good one is padded, described
// and lets the focus pass to the second code.
TEST_P(FinestraDepositi, StampaControllaICodici)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\", \"Codice Nazione\") "
                                         "VALUES ('000001', 'SEDE', 'IT')")));
    frmDepositi *w = apri();
    // Turned on inside the callback. If the dialog never appeared, the checks in there would not
    // run at all and the test would pass without them.
    bool vista = false;
    // Registered before the print is triggered, because the checks run while the dialog is open.
    // The lambda holds references to locals of this test, so it must run before the test ends.
    quandoAppare(QStringLiteral("frmStampaDepositi"), [&](QWidget *d) {
        vista = true;
        auto *da = campo(d, "txtDaDeposito");
        EXPECT_TRUE(da->hasFocus());
        QTest::keyClicks(da, QStringLiteral("5"));
        QTest::keyClick(da, Qt::Key_Tab);
        EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Codice deposito non in archivio.")});
        EXPECT_TRUE(da->hasFocus());
        da->selectAll();
        QTest::keyClicks(da, QStringLiteral("1"));
        QTest::keyClick(da, Qt::Key_Tab);
        EXPECT_EQ(da->text(), QStringLiteral("000001"));
        EXPECT_EQ(campo(d, "txtDesDaDeposito")->text(), QStringLiteral("SEDE"));
        EXPECT_TRUE(campo(d, "txtADeposito")->hasFocus());
        // Escape leaves the dialog, so that the test can go on after trigger().
        QTest::keyClick(campo(d, "txtADeposito"), Qt::Key_Escape);
    });
    w->strumento(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_TRUE(vista);
}

// F3 in a code of the print selection opens the deposits through the program's command.
TEST_P(FinestraDepositi, StampaF3ApreIDepositi)
{
    QStringList comandi;
    // Replaces the program's command executor with one that only notes the names, so no second
    // window is opened by F3.
    RegistroFinestre::impostaEsecutoreComandi([&](const QString &c) { comandi << c; });
    frmDepositi *w = apri();
    quandoAppare(QStringLiteral("frmStampaDepositi"), [&](QWidget *d) {
        // Both codes are tried in the same dialog, with nothing typed in either.
        for (const char *nome : {"txtDaDeposito", "txtADeposito"}) {
            auto *c = campo(d, nome);
            c->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(c, Qt::Key_F3);
        }
        QTest::keyClick(campo(d, "txtADeposito"), Qt::Key_Escape);
    });
    w->strumento(QStringLiteral("mnuStampa"))->trigger();
    // Taken away before comandi goes out of scope: the lambda refers to that local, and a later
    // command would write to a dead object.
    RegistroFinestre::impostaEsecutoreComandi({});
    // One command for each of the two fields, and the same one for both.
    EXPECT_EQ(comandi, (QStringList{QStringLiteral("mnuDepositi"), QStringLiteral("mnuDepositi")}));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraDepositi);

} // namespace
