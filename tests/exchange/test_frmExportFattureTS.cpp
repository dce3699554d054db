/*
 * Exports two invoices through the window and checks the messages, the file size and the settings
 * found by a second window. The fixture empties the tables first, so the expected count depends
 * only on the rows it inserts. The main test moves in a fixed order: a run stopped by a missing
 * field, the filling of the fields, a good run, then a repeat that finds nothing. Messages collect
 * in avvisi, which is cleared between runs so that an earlier one cannot satisfy a later check.
 */
#include "core/db/Query.h"
#include "exchange/frmExportFattureTS.h"
#include "exchange/ui/RegistrazioneFinestre.h"
#include "support/Finestre.h"
#include "support/LettereEtichette.h"
#include "support/Righe.h"
#include "support/SessioneDbTest.h"

#include "controls/ui/TextBoxDate.h"
#include "core/Impostazioni.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTest>

// The Team System export window with the keys: required fields, the run and its count, a
// second run with nothing left, the settings kept for the next opening.

namespace {

class frmExportFattureTSTest : public SessioneDbTest
{
protected:
    frmExportFattureTSTest()
        : SessioneDbTest(RegistraFinestreExchange)
    {}

    void SetUp() override
    {
        SessioneDbTest::SetUp();
        // A skip or fatal failure in the base SetUp does not leave this function, so it is tested
        // before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rows already present would change the count of exported documents and the size of the
        // file.
        for (const char *t : {"Fatture", "Movimenti Magazzino"})
            ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
        // The loop value is both number and day, giving 7 and 8 February 2024, inside the range
        // typed by the test. Both rows start with Elaborata at 0.
        for (int n : {7, 8})
            ASSERT_TRUE(inserisciRiga(db,
                                      QStringLiteral("Fatture"),
                                      {{QStringLiteral("Numero"), n},
                                       {QStringLiteral("Serie"), QStringLiteral("")},
                                       {QStringLiteral("Tipo documento"), QStringLiteral("FATTURA")},
                                       {QStringLiteral("data"), QDate(2024, 2, n)},
                                       {QStringLiteral("Ragione Sociale"), QStringLiteral("Cliente")},
                                       {QStringLiteral("Totale Documento"), 10},
                                       {QStringLiteral("Elaborata"), 0}}));
    }

    // Fills a field as a user would, leaving it with Tab so that whatever the window does on exit
    // takes place. An empty text sends the Tab alone, which is how a field's value on exit is
    // tested.
    static void scriviCampo(QWidget *w, const char *nome, const QString &testo)
    {
        auto *c = campo<QWidget>(w, nome);
        // A field on a hidden tab page cannot take the focus, so the page that contains it is
        // brought forward first. A field outside the tabs leaves the current page as it is.
        if (auto *t = w->findChild<QTabWidget *>(QStringLiteral("tabStandard")))
            for (int i = 0; i < t->count(); ++i)
                if (t->widget(i)->isAncestorOf(c))
                    t->setCurrentIndex(i);
        c->setFocus(Qt::OtherFocusReason);
        // Keys go to the widget that has the focus, which may be an editor inside the field and
        // not the field itself.
        QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
};

TEST_P(frmExportFattureTSTest, EsportaUnaVoltaETieneLeImpostazioni)
{
    const QString file = cartella() + QStringLiteral("/ts.txt");
    auto w = apri<frmExportFattureTS>();
    // The expected start is 1 January of the current year, worked out at run time so that the test
    // holds in any year.
    EXPECT_EQ(campo<TextBoxDate>(w.get(), "txtDaData")->Text(),
              QStringLiteral("01/01/") + QString::number(QDate::currentDate().year()));
    // This field already holds a date, so its text is replaced outright. The end date is typed as
    // 29022024, a valid day because 2024 is a leap year.
    campo<TextBoxDate>(w.get(), "txtDaData")->setText(QStringLiteral("01/02/2024"));
    scriviCampo(w.get(), "txtAData", QStringLiteral("29022024"));
    QAction *elabora = w->findChild<QAction *>(QStringLiteral("mnuElabora"));
    ASSERT_NE(elabora, nullptr);
    elabora->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Campo obbligatorio.")));
    // The run stops at a required field still empty and puts the focus on it.
    EXPECT_EQ(QApplication::focusWidget(), campo(w.get(), "txtCodiceDittaMulti"));

    for (const auto &[nome, testo] : {std::pair{"txtCodiceDittaMulti", "D1"},
                                      std::pair{"txtRicaviStandard", "5801001"},
                                      std::pair{"txtRicaviAccessori", "5805001"},
                                      std::pair{"txtCausaleFattura", "1"},
                                      std::pair{"txtDesCausaleFattura", "FATTURA"},
                                      std::pair{"txtCausaleNotaCredito", "2"},
                                      std::pair{"txtDesCausaleNotaCredito", "NOTA CREDITO"},
                                      std::pair{"txtCausaleFatturaINTRA", "11"},
                                      std::pair{"txtDesCausaleFatturaINTRA", "FATT INTRA"},
                                      std::pair{"txtCausaleNotaCreditoINTRA", "12"},
                                      std::pair{"txtDesCausaleNotaCreditoINTRA", "NC INTRA"},
                                      std::pair{"txtContoCassa", "1801001"},
                                      std::pair{"txtSerie_0", "A"}})
        scriviCampo(w.get(), nome, QString::fromLatin1(testo));
    // Leaving the field empty turns it into "0", the value also found in the settings at the end.
    scriviCampo(w.get(), "txtSezionaleMulti_0", QString());
    EXPECT_EQ(campo(w.get(), "txtSezionaleMulti_0")->text(), QStringLiteral("0"));
    scriviCampo(w.get(), "txtCodiceIva_0", QStringLiteral("4"));
    // Leaving the field pads 4 to three digits, and the warning about an unknown code does not
    // undo the padding.
    EXPECT_EQ(campo(w.get(), "txtCodiceIva_0")->text(), QStringLiteral("004"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice Iva inesistente!")));
    // The unknown code is taken out so that it is not there when the export runs.
    campo(w.get(), "txtCodiceIva_0")->clear();
    scriviCampo(w.get(), "txtNomeFile", file);
    // Needed for the check on the last message, which must be the one from this run and not a
    // warning from the fields.
    avvisi.azzera();
    // The good run starts with Return from the field reached by the last Tab, while the other two
    // runs trigger the action directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Esportati n.2 documenti."))) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(avvisi.voci.last().icona, Avvisi::Icona::Informazione) << "a success is no warning";
    // Two invoices at 7002 bytes each make 14004. A missing file would have size 0, so this also
    // proves that it was written.
    EXPECT_EQ(QFile(file).size(), 2 * 7002);
    avvisi.azzera();
    // Same window and same dates: the two invoices just exported are no longer picked up.
    elabora->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun documento esportabile.")));
    w->close();
    // The window is destroyed before the settings are read, so the values below come from the
    // database and not from live fields.
    w.reset();

    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export fatture TS: causale nota credito INTRA")),
              QStringLiteral("12"));
    // Setting names count from 1 and field names from 0, so "MULTI 1" belongs to
    // txtSezionaleMulti_0.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Export fatture TS: sezionale MULTI 1")), QStringLiteral("0"));
    // A new window has only the stored settings to fill its fields from.
    auto di = apri<frmExportFattureTS>();
    EXPECT_EQ(campo(di.get(), "txtNomeFile")->text(), file);
    EXPECT_EQ(campo(di.get(), "txtSerie_0")->text(), QStringLiteral("A"));
}

// Every field and option of the window has an Alt letter of its own that reaches it.
TEST_P(frmExportFattureTSTest, OgniCampoHaLaSuaLettera)
{
    auto w = apri<frmExportFattureTS>();
    // Each helper returns a list of what is wrong. Comparing it with an empty list makes a failure
    // print the entries at fault, where a plain true or false would not.
    EXPECT_EQ(etichetteSenzaLettera(w.get()), QStringList{});
    EXPECT_EQ(difettiLettereEtichette(w.get()), QStringList{});
    EXPECT_EQ(difettiLettereCaselle(w.get()), QStringList{});
}

// TEST_P cases run only for the parameters their suite is instantiated with, so the fixture
// depends on this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmExportFattureTSTest);

} // namespace
