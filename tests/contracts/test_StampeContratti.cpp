/*
 * Drives the contract print window and reads back the text of the PDF it makes. The window has two
 * prints: the register, read straight from the contracts, and the due dates of a period, which
 * first go into a work table shared by the workstations and told apart by ClientName.
 * RiempiScadenze fills that table, and the last test calls it directly to check that it replaces
 * one workstation's rows and leaves the others alone.
 */
#include "ProvaContratti.h"

#include "contracts/StampeContratti.h"
#include "contracts/frmStampaContrattiPeriodici.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

// The contract prints: the register of the active contracts, the due dates of a period through
// the workstation's rows of the work table, each to a PDF.

namespace {

class StampeContrattiTest : public ProvaContratti
{
protected:
    // Gives code/customer for the rows of one workstation, by due date; a workstation without rows
    // gives an empty list.
    QStringList scadenzeDi(const QString &postazione)
    {
        return righeLette(db,
                          QStringLiteral("SELECT * FROM \"Esplosione contratti periodici in scadenza\" WHERE "
                                         "\"ClientName\" = ? ORDER BY \"Data Scadenza\""),
                          {postazione},
                          {QStringLiteral("Codice contratto"), QStringLiteral("Codice Cliente")});
    }

    // The date, 2 March 2024, falls in the period printed below, so ClientName alone keeps this
    // row out of the other workstation's work.
    void altraPostazione()
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Esplosione contratti periodici in scadenza"),
                                  {{QStringLiteral("ClientName"), QStringLiteral("ALTRA")},
                                   {QStringLiteral("Codice contratto"), QStringLiteral("Q")},
                                   {QStringLiteral("Data Scadenza"), QDate(2024, 3, 2)},
                                   {QStringLiteral("Codice Cliente"), QStringLiteral("000013")}}));
    }

    // A missing action ends this helper only, not the test that called it; the check on the number
    // of prints then fails as well.
    static void stampa(QWidget *w)
    {
        QAction *a = w->findChild<QAction *>(QStringLiteral("mnuStampa"));
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
};

// A monthly contract in advance from 31/01/2024 falls due on 29/03/2024 in March; the other
// workstation's rows stay; a cancelled contract is never listed.
TEST_P(StampeContrattiTest, ScadenzeDelPeriodoInPdf)
{
    contratto(QStringLiteral("M31"), QStringLiteral("000012"), QDate(2024, 1, 31));
    // Monthly from 1 January, it would fall due on 01/03/2024, inside the period: only the last
    // argument, the cancellation, keeps it out.
    contratto(QStringLiteral("DIS"), QStringLiteral("000012"), QDate(2024, 1, 1), 2, 0, 1, 1);
    altraPostazione();
    auto w = apri<frmStampaContrattiPeriodici>();
    // Chooses the print of the due dates; the register test leaves the window's initial choice.
    QTest::mouseClick(campo<QRadioButton>(w.get(), "optTipo1"), Qt::LeftButton);
    campo<TextBoxDate>(w.get(), "txtDaData")->setText(QStringLiteral("01/03/2024"));
    campo<TextBoxDate>(w.get(), "txtAData")->setText(QStringLiteral("31/03/2024"));
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/scadenze.pdf"));
    stampa(w.get());
    // One print shown, with the warnings as the failure text, since a refused print says its
    // reason there.
    EXPECT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    const QString testo = pdf.testo();
    for (const char *atteso : {"STAMPA CONTRATTI PERIODICI IN SCADENZA",
                               "M31",
                               "29/03/2024",
                               "Marzo",
                               "Rossi Impianti",
                               "Contratti da fatturare"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    EXPECT_FALSE(testo.contains(QStringLiteral("DIS"))) << testo.toStdString();
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(scadenzeDi(QStringLiteral("POSTAZIONE1")), QStringList{QStringLiteral("M31/000012")});
    EXPECT_EQ(scadenzeDi(QStringLiteral("ALTRA")), QStringList{QStringLiteral("Q/000013")});

    // A first customer with no last one is refused and the rows stay as they were.
    digitaCodice(campo(w.get(), "txtDaCodCli"), QStringLiteral("12"));
    stampa(w.get());
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Valore inferiore al precedente.")));
    // Still the one print from before: the second request stopped at the warning.
    EXPECT_EQ(pdf.mostrate, 1);
}

// The register: active contracts with their rows; from the first customer code given on.
TEST_P(StampeContrattiTest, AnagraficaContrattiInPdf)
{
    contratto(QStringLiteral("R1"), QStringLiteral("000012"), QDate(2024, 1, 31));
    riga(QStringLiteral("R1"), QStringLiteral("000012"), 1, 2, 10, 2);
    contratto(QStringLiteral("R2"), QStringLiteral("000042"), QDate(2024, 1, 31), 7);
    // Same customer as R2, so its absence from the print comes from the cancellation and not from
    // the customer limit.
    contratto(QStringLiteral("RDIS"), QStringLiteral("000042"), QDate(2024, 1, 31), 2, 0, 1, 1);
    auto w = apri<frmStampaContrattiPeriodici>();
    // No contract belongs to 13: R2 of customer 000042 has to appear because the register takes an
    // empty last customer as no upper limit, where the due dates print refuses it.
    digitaCodice(campo(w.get(), "txtDaCodCli"), QStringLiteral("13"));
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/registro.pdf"));
    stampa(w.get());
    EXPECT_EQ(pdf.mostrate, 1) << avvisi.testi().join(u'|').toStdString();
    const QString testo = pdf.testo();
    // Annuale comes from periodicity 7 and Anticipate from the default rate type, both printed as
    // words.
    for (const char *atteso : {"STAMPA CONTRATTI PERIODICI", "R2", "Verdi Uffici", "Annuale", "Anticipate"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    for (const char *assente : {"R1", "RDIS"})
        EXPECT_FALSE(testo.contains(QString::fromUtf8(assente))) << assente << "\n" << testo.toStdString();

    campo(w.get(), "txtDaCodCli")->clear();
    // A second path, so that the text read next comes from this print and not from the earlier
    // file.
    pdf.in(cartella() + QStringLiteral("/registro2.pdf"));
    stampa(w.get());
    const QString tutti = pdf.testo();
    for (const char *atteso : {"R1", "ART", "Da fatturare sempre", "R2"})
        EXPECT_TRUE(tutti.contains(QString::fromUtf8(atteso))) << atteso << "\n" << tutti.toStdString();
}

TEST_P(StampeContrattiTest, RigheDellaPostazioneSostituiteInteroOGuastoSenzaEffetti)
{
    altraPostazione();
    // Two lists: the contracts, then the dates, whose first number is the index of their contract.
    // Here A falls due on 1 March and B on 5 March.
    const FattureContratti::Scadenze prime{{{QStringLiteral("A"), QStringLiteral("000012"), {}},
                                            {QStringLiteral("B"), QStringLiteral("000013"), {}}},
                                           {{0, QDate(2024, 3, 1)}, {1, QDate(2024, 3, 5)}}};
    ASSERT_TRUE(StampeContratti::RiempiScadenze(db, QStringLiteral("P1"), prime));
    // The helper receives the refill to run and a snapshot of the work table, against which a
    // refill broken off halfway can be compared: the old rows must survive it whole.
    guastoInOgniIstruzione(
        "riempimento",
        {},
        [this] {
            return StampeContratti::RiempiScadenze(db,
                                                   QStringLiteral("P1"),
                                                   {{{QStringLiteral("C"), QStringLiteral("000042"), {}}},
                                                    {{0, QDate(2024, 3, 9)}}});
        },
        [this] { return fotografiaTabelle(db, {QStringLiteral("Esplosione contratti periodici in scadenza")}); });
    // A and B are gone: the refill deletes the workstation's earlier rows before it adds C.
    EXPECT_EQ(scadenzeDi(QStringLiteral("P1")), QStringList{QStringLiteral("C/000042")});
    EXPECT_EQ(scadenzeDi(QStringLiteral("ALTRA")), QStringList{QStringLiteral("Q/000013")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(StampeContrattiTest);

} // namespace
