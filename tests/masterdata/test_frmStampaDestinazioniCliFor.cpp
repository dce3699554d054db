/*
 * Checks the print window for the addresses of customers and suppliers: codes are validated as the
 * fields are left, and the range is validated when the print is asked for. One test walks through
 * a single window, so each step starts from the values left by the one before. The messages are
 * cleared between steps to keep their counts separate.
 */
#include "SupportoFinestre.h"

#include "masterdata/frmStampaDestinazioniCliFor.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Adds nothing to the base fixture; the separate type gives these tests a suite name of their own.
class FinestraStampaDestinazioni : public FinestraDbTest
{
protected:
};

// Party and zone codes are checked in the fields; a to-code lower than the from-code stops the
// print before anything is asked.
TEST_P(FinestraStampaDestinazioni, CodiciEIntervallo)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Fornitori\" (\"Codice Cliente\", \"Ragione Sociale\") "
                                 "VALUES ('000007', 'Fornitore D''Oro')")));
    // Zone NO has two rows: the blank subzone carries the zone's own description, and subzone A
    // carries "Nord A".
    ASSERT_TRUE(db.esegui(
        QStringLiteral("INSERT INTO \"Zone Sottozone\" (\"Codice Zona\", \"Codice Sottozona\", \"Descrizione\") "
                       "VALUES ('NO', ' ', 'Nord'), ('NO', 'A', 'Nord A')")));
    frmStampaDestinazioniCliFor w;
    mostra(&w);
    // A customer's code that only a supplier has.
    scrivi(&w, "txtDaCodice", QStringLiteral("7"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("CODICE non in archivio."));
    EXPECT_TRUE(campo(&w, "txtDaCodice")->hasFocus());
    // The refused code is still in the field, so changing the kind and pressing Tab again is
    // enough to have it checked against the suppliers.
    w.findChild<QRadioButton *>(QStringLiteral("optFornitori"))->setChecked(true);
    QTest::keyClick(campo(&w, "txtDaCodice"), Qt::Key_Tab);
    EXPECT_EQ(campo(&w, "txtDaCodice")->text(), QStringLiteral("000007"));
    EXPECT_EQ(campo(&w, "txtdaRagSoc")->text(), QStringLiteral("Fornitore D'Oro"));

    avvisi.azzera();
    scrivi(&w, "txtCodZona", QStringLiteral("no"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo(&w, "txtZona")->text(), QStringLiteral("Nord"));
    scrivi(&w, "txtCodSottozona", QStringLiteral("a"));
    EXPECT_EQ(campo(&w, "txtSottozona")->text(), QStringLiteral("Nord A"));
    avvisi.azzera();
    scrivi(&w, "txtCodZona", QStringLiteral("zz"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("CODICE ZONA non in archivio."));
    // An empty zone is accepted, and it takes the subzone and its description with it, as a
    // subzone has meaning only inside a zone.
    campo(&w, "txtCodZona")->clear();
    QTest::keyClick(campo(&w, "txtCodZona"), Qt::Key_Tab);
    EXPECT_TRUE(campo(&w, "txtCodSottozona")->text().isEmpty());
    EXPECT_TRUE(campo(&w, "txtSottozona")->text().isEmpty());

    // The from-code is still 000007, so 000003 makes the range run backwards. The text is set
    // without leaving the field, which leaves the comparison to Stampa().
    campo(&w, "txtACodice")->setText(QStringLiteral("000003"));
    avvisi.azzera();
    EXPECT_FALSE(w.Stampa());
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Valore inferiore al precedente."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Stampa sedi/destinazioni - a codice"));
    EXPECT_TRUE(campo(&w, "txtACodice")->hasFocus());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraStampaDestinazioni);

} // namespace
