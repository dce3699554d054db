/*
 * Runs the duplication of a bill by key presses, first in the dialog alone and then through
 * EsecutoreComandi, which also writes the copy. The fixture gives P1 a one-row bill and leaves P2
 * without one, so a valid source and a free destination are ready in each test. Results are read
 * from two places: the messages gathered in avvisi and, for the command, the rows of "Distinte
 * basi". Where the command opens the dialog, its keys are handed to quandoAppare before the
 * command runs, since the messages are checked as soon as the call returns.
 */
#include "FinestreProduzione.h"

#include "production/frmDuplicaDistinta.h"
#include "rules/DistinteBase.h"
#include "shell/ui/EsecutoreComandi.h"
#include "support/AttesaModale.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

namespace {

class DuplicaDistintaTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // A skip or fatal failure raised in the base SetUp returns only from that function, so it
        // is checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        articolo(QStringLiteral("P1"), QStringLiteral("Sedia"));
        articolo(QStringLiteral("P2"), QStringLiteral("Sedia alta"));
        articolo(QStringLiteral("C1"), QStringLiteral("Gamba"));
        // P1 > 4 C1 is the only bill. P2 and C1 are articles without one, which the refusals below
        // rely on.
        eseguiOk(QStringLiteral(
            "INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice componente\", "
            "\"Quantità\") VALUES ('P1', 1, 'C1', 4)"));
    }
};

// The source and the new code typed; each refusal keeps the dialog with the focus on the code
// to change, and only a confirmed Ok hands the two codes over.
TEST_P(DuplicaDistintaTest, RifiutiEConferma)
{
    struct Caso
    {
        // A null messaggio marks the case that must be accepted.
        const char *da, *a, *messaggio;
    };
    // C1 is an article but has no bill, so it is refused as a source. "p1" in lower case must
    // still find P1's bill, and ZZ is no article at all.
    const Caso casi[] = {
        {"C1", "P2", "Codice non in archivio."},
        {"P1", "p1", "L'articolo scelto come nuova distinta ha già una distinta base, impossibile continuare."},
        {"P1", "ZZ", "L'articolo di destinazione è inesistente."},
        {"P1", "p2", nullptr},
    };
    for (const Caso &c : casi) {
        avvisi.azzera();
        auto *d = apriFinestra<frmDuplicaDistinta>();
        auto *da = campo(d, "txtDaCodiceArticolo");
        auto *a = campo(d, "txtACodiceArticolo");
        QTest::keyClicks(da, QString::fromLatin1(c.da));
        QTest::keyClick(da, Qt::Key_Tab);
        // Checked for C1 too: a source without a bill does not hold the focus when Tab leaves it.
        EXPECT_EQ(QApplication::focusWidget(), a);
        QTest::keyClicks(a, QString::fromLatin1(c.a));
        QTest::keyClick(a, Qt::Key_Return);
        if (c.messaggio) {
            // The whole list is compared, so a second message would fail as well. The texts hold
            // accented letters and need fromUtf8, while the typed codes are plain ASCII.
            EXPECT_EQ(avvisi.testi(), QStringList{QString::fromUtf8(c.messaggio)}) << c.a;
            EXPECT_FALSE(d->premutoOk);
            EXPECT_TRUE(d->isVisible());
        } else {
            EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
            EXPECT_EQ(campo(d, "txtADescrizioneArticolo")->text(), QStringLiteral("Sedia alta"));
            EXPECT_TRUE(d->premutoOk);
            EXPECT_EQ(d->property("DistintaPartenza").toString(), QStringLiteral("P1"));
            // "p2" was typed, so the code handed over is the archive's spelling and not the keys
            // as entered.
            EXPECT_EQ(d->property("DistintaDestinazione").toString(), QStringLiteral("P2"));
            EXPECT_FALSE(d->isVisible());
        }
        // A refused dialog is still visible at this point; deleting it lets the next case start
        // with empty fields and its own focus.
        delete d;
    }
    // Esc closes it handing nothing over.
    auto *d = apriFinestra<frmDuplicaDistinta>();
    QTest::keyClicks(campo(d, "txtDaCodiceArticolo"), QStringLiteral("P1"));
    QTest::keyClick(campo(d, "txtDaCodiceArticolo"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->premutoOk);
    delete d;
}

// The main window's command "mnuCopiaDistinta": the dialog, then the copy written and told;
// Esc in the dialog copies nothing.
TEST_P(DuplicaDistintaTest, DalComandoDelProgramma)
{
    QMainWindow principale;
    principale.setWindowTitle(QStringLiteral("Corvella"));
    auto *area = new QMdiArea(&principale);
    principale.setCentralWidget(area);
    // Declared after the main window, so it is destroyed before the window and the area it was
    // given.
    EsecutoreComandi esecutore(&principale, area);
    principale.show();
    quandoAppare(QStringLiteral("frmDuplicaDistinta"), [](QWidget *d) {
        auto *da = campo(d, "txtDaCodiceArticolo");
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(da, QStringLiteral("p1"));
        QTest::keyClick(da, Qt::Key_Tab);
        QTest::keyClicks(campo(d, "txtACodiceArticolo"), QStringLiteral("p2"));
        QTest::keyClick(campo(d, "txtACodiceArticolo"), Qt::Key_Return);
    });
    esecutore.Esegui_Comando_Form(QStringLiteral("mnuCopiaDistinta"));
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("La nuova distinta P2 è stata creata con successo.")});
    // One string per row, fields joined by '|': the source row stays as it was and P2 gains the
    // same row, 4 of C1.
    const QStringList dopo{QStringLiteral("P1|1|C1|4"), QStringLiteral("P2|1|C1|4")};
    EXPECT_EQ(fotografia(QStringLiteral("Distinte basi"),
                         {QStringLiteral("Codice distinta"),
                          QStringLiteral("Numero riga"),
                          QStringLiteral("Codice componente"),
                          QStringLiteral("Quantità")}),
              dopo);

    // Cleared so that the success message of the first run does not count against the second,
    // which must stay silent.
    avvisi.azzera();
    quandoAppare(QStringLiteral("frmDuplicaDistinta"), [](QWidget *d) {
        auto *da = campo(d, "txtDaCodiceArticolo");
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(da, Qt::Key_Escape);
    });
    esecutore.Esegui_Comando_Form(QStringLiteral("mnuCopiaDistinta"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(fotografia(QStringLiteral("Distinte basi"),
                         {QStringLiteral("Codice distinta"),
                          QStringLiteral("Numero riga"),
                          QStringLiteral("Codice componente"),
                          QStringLiteral("Quantità")}),
              dopo);
}

// A copy that would close a cycle (C1's own bill holds P2) is refused with its path, under the
// main window's caption, and writes nothing.
TEST_P(DuplicaDistintaTest, CopiaCheChiudeUnCicloRifiutata)
{
    // With this row, copying P1's bill onto P2 would make P2 hold C1, which already holds P2.
    eseguiOk(
        QStringLiteral("INSERT INTO \"Distinte basi\" (\"Codice distinta\", \"Numero riga\", \"Codice componente\", "
                       "\"Quantità\") VALUES ('C1', 1, 'P2', 1)"));
    const QStringList colonne{QStringLiteral("Codice distinta"),
                              QStringLiteral("Numero riga"),
                              QStringLiteral("Codice componente")};
    // Taken after the insert above, so it holds both P1's and C1's rows; the refused copy must
    // leave exactly these.
    const QStringList prima = fotografia(QStringLiteral("Distinte basi"), colonne);
    QMainWindow principale;
    principale.setWindowTitle(QStringLiteral("Corvella"));
    auto *area = new QMdiArea(&principale);
    principale.setCentralWidget(area);
    EsecutoreComandi esecutore(&principale, area);
    principale.show();
    // P1 has a bill and P2 is an article without one, so the refusals tested on the dialog do not
    // apply and the cycle is what stops the copy.
    quandoAppare(QStringLiteral("frmDuplicaDistinta"), [](QWidget *d) {
        auto *da = campo(d, "txtDaCodiceArticolo");
        da->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(da, QStringLiteral("P1"));
        QTest::keyClick(da, Qt::Key_Tab);
        QTest::keyClicks(campo(d, "txtACodiceArticolo"), QStringLiteral("P2"));
        QTest::keyClick(campo(d, "txtACodiceArticolo"), Qt::Key_Return);
    });
    esecutore.Esegui_Comando_Form(QStringLiteral("mnuCopiaDistinta"));
    EXPECT_EQ(avvisi.testi(), QStringList{MessaggioCicloCopia(QStringLiteral("P2 > C1 > P2"))});
    EXPECT_EQ(fotografia(QStringLiteral("Distinte basi"), colonne), prima);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DuplicaDistintaTest);

} // namespace
