/*
 * Tests the window that keeps product groups and subgroups in one table, where a group's own row
 * has a single space as subgroup code. Codes are typed and left with Tab, which loads what exists,
 * and Return saves. The delete command acts on the subgroup when one is loaded, otherwise on the
 * group. A last test runs the print's query directly. The tests count on group 01 with its
 * subgroup A being there from the base fixture.
 */
#include "SupportoArticoli.h"

#include "core/db/Query.h"
#include "items/StampaGruppiMerceologici.h"
#include "items/frmGruppiMerceologici.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

class FinestraGruppi : public ArticoliDbTest
{
protected:
    frmGruppiMerceologici *apri() { return apriFinestra<frmGruppiMerceologici>(); }
    static QLineEdit *campo(QWidget *w, const char *nome)
    {
        return w->findChild<QLineEdit *>(QString::fromLatin1(nome));
    }
    // Reads a description straight from the table, past the window. For a group's own row pass " "
    // as the second code, not an empty string.
    QString descrizione(const QString &gruppo, const QString &sotto)
    {
        return valore(QStringLiteral(
                          "SELECT \"Descrizione\" FROM \"Gruppi Merceologici\" WHERE \"Codice Gruppo\" = ? AND "
                          "\"Codice Sottogruppo\" = ?"),
                      {gruppo, sotto})
            .toString();
    }
};

// A new group is saved as its own row (subgroup " "); loaded again, a subgroup of it is added.
TEST_P(FinestraGruppi, GruppoPoiSottogruppo)
{
    frmGruppiMerceologici *w = apri();
    auto *gruppo = campo(w, "txtCodiceGruppo");
    QTest::keyClicks(gruppo, QStringLiteral("tx"));
    QTest::keyClick(gruppo, Qt::Key_Tab);
    // The code typed in lower case is turned to upper case, so the row is stored and searched as
    // "TX".
    EXPECT_EQ(gruppo->text(), QStringLiteral("TX"));
    EXPECT_FALSE(campo(w, "txtCodiceSottogruppo")->isEnabled()); // a new group has no subgroups yet
    QTest::keyClicks(campo(w, "txtDescrizioneGruppo"), QStringLiteral("Tessili"));
    QTest::keyClick(campo(w, "txtDescrizioneGruppo"), Qt::Key_Return);
    // A good save raises no message at all; if one appears, its text is printed with the failure.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(descrizione(QStringLiteral("TX"), QStringLiteral(" ")), QStringLiteral("Tessili"));

    // Nothing is cleared here, so this relies on the save having left the code field ready for a
    // new entry.
    QTest::keyClicks(gruppo, QStringLiteral("TX"));
    QTest::keyClick(gruppo, Qt::Key_Tab);
    auto *sotto = campo(w, "txtCodiceSottogruppo");
    // Lets pending focus changes finish. For a group already stored the focus goes on to the
    // subgroup, which is now enabled.
    QApplication::processEvents();
    ASSERT_TRUE(sotto->hasFocus());
    QTest::keyClicks(sotto, QStringLiteral("c1"));
    QTest::keyClick(sotto, Qt::Key_Tab);
    QTest::keyClicks(campo(w, "txtDescrizioneSottogruppo"), QStringLiteral("Cotone"));
    QTest::keyClick(campo(w, "txtDescrizioneSottogruppo"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(descrizione(QStringLiteral("TX"), QStringLiteral("C1")), QStringLiteral("Cotone"));
    // Both rows share the group code, so this makes sure that saving the subgroup did not
    // overwrite the group's description.
    EXPECT_EQ(descrizione(QStringLiteral("TX"), QStringLiteral(" ")), QStringLiteral("Tessili"));
}

// A group with subgroups cannot go; its last subgroup first, then the group.
TEST_P(FinestraGruppi, CancellazioneDiUnGruppoConSottogruppi)
{
    frmGruppiMerceologici *w = apri();
    auto *gruppo = campo(w, "txtCodiceGruppo");
    QTest::keyClicks(gruppo, QStringLiteral("01"));
    QTest::keyClick(gruppo, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizioneGruppo")->text(), QStringLiteral("Ferramenta"));
    // No answer is queued, because the refusal comes as a plain message and not as a question.
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Non e' possibile cancellare un gruppo con sottogruppi!")));
    // The two rows are the group and its subgroup, both still there after the refusal.
    EXPECT_EQ(righe(QStringLiteral("Gruppi Merceologici")), 2);

    avvisi.azzera();
    // The group is still loaded, so the test carries on from it to the subgroup, as a click into
    // that field would.
    QApplication::processEvents();
    auto *sotto = campo(w, "txtCodiceSottogruppo");
    sotto->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(sotto, QStringLiteral("A"));
    QTest::keyClick(sotto, Qt::Key_Tab);
    EXPECT_EQ(campo(w, "txtDescrizioneSottogruppo")->text(), QStringLiteral("Viti"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    // The filter names the subgroup alone. The group's own row must survive, as the steps below
    // load it again and delete it.
    EXPECT_EQ(righe(QStringLiteral("Gruppi Merceologici"), QStringLiteral("\"Codice Sottogruppo\" = 'A'")), 0);

    QTest::keyClicks(gruppo, QStringLiteral("01"));
    QTest::keyClick(gruppo, Qt::Key_Tab);
    // With its last subgroup gone, the same command that was refused before now asks for
    // confirmation, and a Yes is needed for it to go through.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    EXPECT_EQ(righe(QStringLiteral("Gruppi Merceologici")), 0);
}

// The print lists subgroups only, each with its group's description.
TEST_P(FinestraGruppi, RigheDellaStampa)
{
    // A group that has only its own row, added to show that the print leaves it out.
    eseguiOk(QStringLiteral(
        "INSERT INTO \"Gruppi Merceologici\" (\"Codice Gruppo\", \"Codice Sottogruppo\", \"Descrizione\") "
        "VALUES ('02', ' ', 'Senza sottogruppi')"));
    Query q(db);
    ASSERT_TRUE(q.esegui(StampaGruppiMerceologici::sql(), {}));
    QStringList righeStampa;
    while (q.next())
        righeStampa << q.testo(QStringLiteral("Codice Gruppo")) + QLatin1Char('|')
                           + q.testo(QStringLiteral("DesGruppo")) + QLatin1Char('|')
                           + q.testo(QStringLiteral("Codice Sottogruppo")) + QLatin1Char('|')
                           + q.testo(QStringLiteral("DesSottogruppo"));
    // One line from three stored rows: the rows of groups 01 and 02 themselves give no line, and
    // "Ferramenta" reaches the subgroup's line from the row of its group.
    EXPECT_EQ(righeStampa, QStringList{QStringLiteral("01|Ferramenta|A|Viti")});
}

// Tests written with TEST_P run only when their suite is instantiated with parameters, so a new
// fixture of this kind needs its own line like this.
CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraGruppi);

} // namespace
