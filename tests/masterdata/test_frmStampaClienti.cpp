/*
 * Drives the customer and supplier print window through its fields, radio buttons and captions,
 * and reads back the codes and names it fills in. Each test inserts its rows first and opens the
 * window afterwards, so typed codes have something to match. Refused codes show up as entries in
 * avvisi.voci, which is emptied between steps so that a count concerns just the latest one.
 * Lookups that open on a caption click are answered by handlers set up before the click.
 */
#include "SupportoFinestre.h"

#include "masterdata/frmStampaClienti.h"

#include "support/AttesaModale.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Supplies rows on demand instead of in SetUp, so a test calls anagrafiche() itself before it
// opens the window.
class FinestraStampaClienti : public FinestraDbTest
{
protected:
    // Customer 000003, agent 000004 and zone NO.
    void anagrafiche()
    {
        // The helper has to return void, because a failing ASSERT macro leaves the function with a
        // bare return.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Clienti\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                     "VALUES ('000003', 'Cliente Tre')")));
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Ragione Sociale\") "
                                     "VALUES ('000004', 'Agente')")));
        // The row whose subzone is a single blank describes the zone itself, which is why zone NO
        // later shows "Nord".
        ASSERT_TRUE(db.esegui(
            QStringLiteral("INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", \"Descrizione\") "
                           "VALUES ('NO', ' ', 'Nord')")));
    }
};

// Party codes are checked in the table of the chosen kind; switching kind empties the code range
// and keeps the zone and agent selections; agent codes are checked in the agents.
TEST_P(FinestraStampaClienti, CodiciAgentiETipo)
{
    anagrafiche();
    // Code 000007 is inserted for suppliers and not for customers, so the same typed "7" is
    // refused first and accepted after the switch. The doubled quote is SQL escaping: the stored
    // name is Fornitore D'Oro.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                 "VALUES ('000007', 'Fornitore D''Oro')")));
    frmStampaClienti w;
    mostra(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stampa clienti"));
    EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("optStampaSintetica"))->isChecked());

    // The size is asserted before at(0) is read, since an index outside the list would abort the
    // whole run. After the refusal the focus is still in the field, ready for a correction.
    scrivi(&w, "txtDaCodice", QStringLiteral("7"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("CODICE non in archivio."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Stampa clienti"));
    EXPECT_TRUE(campo(&w, "txtDaCodice")->hasFocus());
    // Setting the text replaces the refused code in one go, and Tab then triggers the check. "3"
    // is padded to six digits, 000003, before it is matched and described.
    campo(&w, "txtDaCodice")->setText(QStringLiteral("3"));
    QTest::keyClick(campo(&w, "txtDaCodice"), Qt::Key_Tab);
    EXPECT_EQ(campo(&w, "txtDaCodice")->text(), QStringLiteral("000003"));
    EXPECT_EQ(campo(&w, "txtdaRagSoc")->text(), QStringLiteral("Cliente Tre"));
    // "0" is the empty code.
    scrivi(&w, "txtACodice", QStringLiteral("0"));
    EXPECT_TRUE(campo(&w, "txtACodice")->text().isEmpty());

    // The refusal of the party code is still in the list, so without this the count after the
    // agent check would be 2.
    avvisi.azzera();
    // The agent inserted is 000004, so "5" finds nothing while "4" below becomes 000004.
    scrivi(&w, "txtDaAgente", QStringLiteral("5"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("CODICE non in archivio."));
    campo(&w, "txtDaAgente")->setText(QStringLiteral("4"));
    QTest::keyClick(campo(&w, "txtDaAgente"), Qt::Key_Tab);
    EXPECT_EQ(campo(&w, "txtDaAgente")->text(), QStringLiteral("000004"));
    // Typed in lower case and matched all the same; the field holds "NO" when it is read again
    // after the switch of kind.
    scrivi(&w, "txtCodZona", QStringLiteral("no"));
    EXPECT_EQ(campo(&w, "txtZona")->text(), QStringLiteral("Nord"));

    w.findChild<QRadioButton *>(QStringLiteral("optFornitori"))->setChecked(true);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stampa fornitori"));
    for (const char *nome : {"txtDaCodice", "txtdaRagSoc", "txtACodice", "txtaRagSoc"})
        EXPECT_TRUE(campo(&w, nome)->text().isEmpty()) << nome;
    EXPECT_EQ(campo(&w, "txtDaAgente")->text(), QStringLiteral("000004"));
    EXPECT_EQ(campo(&w, "txtCodZona")->text(), QStringLiteral("NO"));
    avvisi.azzera();
    // The very code refused at the start now raises no message, which shows that the check has
    // moved to the supplier table.
    scrivi(&w, "txtDaCodice", QStringLiteral("7"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo(&w, "txtdaRagSoc")->text(), QStringLiteral("Fornitore D'Oro"));
}

// A click on each code caption opens that field's lookup as F4 does: the party and the agent
// through the filter window, the zone straight in its list; the answer is checked and described.
TEST_P(FinestraStampaClienti, DidascalieApronoLeRicerche)
{
    anagrafiche();
    frmStampaClienti w;
    mostra(&w);
    // Runs while the filter window is open. The answer to the list is prepared before Return is
    // pressed, because that key leads on to the list and the handler has to be waiting for it.
    const auto conFiltri = [](QWidget *f) {
        primaRigaDelLookup();
        QTest::keyClick(f->findChild<QLineEdit *>(QStringLiteral("txtCodice")), Qt::Key_Return);
    };
    struct Caso
    {
        const char *didascalia, *campo, *finestra, *codice;
    };
    // Both ends of each range are covered, and the last case differs in its window: the zone has
    // no filter step. Each table was given one row, so taking the first row of the list settles
    // the expected code.
    for (const Caso &c : {Caso{"lblDaCodice", "txtDaCodice", "frmFiltriAnagrafiche", "000003"},
                          Caso{"lblACodice", "txtACodice", "frmFiltriAnagrafiche", "000003"},
                          Caso{"lblDaAgente", "txtDaAgente", "frmFiltriAnagrafiche", "000004"},
                          Caso{"lblAAgente", "txtAAgente", "frmFiltriAnagrafiche", "000004"},
                          Caso{"lblCodZona", "txtCodZona", "frmLookup", "NO"}}) {
        // The handler must be in place before the click, since a modal window runs its own event
        // loop and the click does not return until that window closes.
        if (QLatin1String(c.finestra) == QLatin1String("frmLookup"))
            primaRigaDelLookup();
        else
            quandoAppare(QString::fromLatin1(c.finestra), conFiltri);
        QTest::mouseClick(w.findChild<QLabel *>(QString::fromLatin1(c.didascalia)), Qt::LeftButton);
        // The caption is added to the failure text because the same line serves all five cases.
        EXPECT_EQ(campo(&w, c.campo)->text(), QString::fromLatin1(c.codice)) << c.didascalia;
    }
    EXPECT_EQ(campo(&w, "txtdaRagSoc")->text(), QStringLiteral("Cliente Tre"));
    EXPECT_EQ(campo(&w, "txtZona")->text(), QStringLiteral("Nord"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraStampaClienti);

} // namespace
