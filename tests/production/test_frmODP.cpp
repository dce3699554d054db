/*
 * Runs the production order window through whole jobs, using keys, clicks and menu actions, then
 * checks both what the widgets show and what the database holds. Each test starts from the small
 * archive the fixture writes; the tests that need an existing order store one through the order
 * service before opening the window, then reach it with the menu's next and previous. Modal
 * dialogs are handled by a callback registered before the click or action that opens them.
 * Messages shown on the way are collected in `avvisi`, which also supplies the answers to
 * questions.
 */
#include "FinestreProduzione.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/StatiForm.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Sessione.h"
#include "production/DatiDistinte.h"
#include "production/clsODP.h"
#include "production/frmODP.h"
#include "support/AttesaModale.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// The archive behind each test is one deposit, two stock reasons, the item P with its component
// C1, and one work centre with a single operation. The expected texts and figures in the tests
// depend on these records.
class frmODPTest : public FinestreProduzioneTest
{
protected:
    void SetUp() override
    {
        FinestreProduzioneTest::SetUp();
        // A return or failed assertion in the base set-up does not stop this one by itself, so
        // both outcomes are checked before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Deposits and stock reasons are emptied first, so that the codes used by the tests are
        // the only ones present.
        eseguiOk(QStringLiteral("DELETE FROM \"Depositi\""));
        eseguiOk(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        eseguiOk(QStringLiteral("DELETE FROM \"Causali di Magazzino\""));
        // Reason 100 gets its '+' in the loads column and 200 in the unloads column, which lets
        // the pay-in write one movement of each kind. The column name is put in with arg() because
        // an SQL placeholder can stand only for a value.
        for (const auto &[c, colonna] : {std::pair{"100", "Qta Carichi"}, std::pair{"200", "Qta Scarichi"}})
            eseguiOk(QStringLiteral(
                         "INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\", "
                         "\"%1\") VALUES (?, ?, '+')")
                         .arg(QString::fromLatin1(colonna)),
                     {QString::fromLatin1(c), QStringLiteral("Causale ") + QString::fromLatin1(c)});
        articolo(QStringLiteral("P"), QStringLiteral("Staffa"));
        articolo(QStringLiteral("C1"), QStringLiteral("Vite"));
        centro(QStringLiteral("CT"), QStringLiteral("Taglio"), {{QStringLiteral("T1"), QStringLiteral("Laser"), 40}});
    }

    // An order stored as another window would have left it.
    void ordine(qint32 numero, int stato)
    {
        // Goes through the service and not plain SQL, so header and rows are written together as
        // one order. The assertion ends only this helper when it fails; the calling test goes on.
        clsODP s(db);
        OrdineProduzione o;
        o.testata.numero = numero;
        o.testata.data = QDate(2024, 5, 1);
        o.testata.codicePadre = QStringLiteral("P");
        o.testata.quantita = 2;
        o.testata.stato = stato;
        o.testata.depositoProdottiFiniti = QStringLiteral("000001");
        o.testata.depositoComponenti = QStringLiteral("000001");
        // One row of C1 with quantity 4, which the grid shows as "4,000". The description "Vite"
        // is not given here, though the tests expect it in the grid.
        o.materiali = {
            {QStringLiteral("C1"), {}, {}, QStringLiteral("NR"), 4, 0, 8, QStringLiteral("C"), QStringLiteral("S"), 0}};
        ASSERT_EQ(s.Salva(o, 1, false), clsODP::Esito::Salvato);
    }

    // Types a text as a user would and leaves the field with Tab, which sets off the field's
    // lookup or padding. The keys go to whichever widget holds the focus after setFocus, since
    // boxes such as QuantitaBox have an inner edit. The window must be active, otherwise there may
    // be no focus widget to type into.
    static void digita(QWidget *campo, const QString &testo)
    {
        campo->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), testo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    // Texts of one grid column from top to bottom, counted from 0; an empty grid gives an empty
    // list. Each cell read must have an item, because item() returns null for a cell never filled.
    static QStringList colonna(QTableWidget *g, int c)
    {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r)
            l << g->item(r, c)->text();
        return l;
    }
};

// A new order typed with the keys: the number proposed, the item's texts, deposits padded, a
// material and an operation through their dialogs, the totals; Enter saves it whole and starts
// the next number.
TEST_P(frmODPTest, NuovoOrdineDaTastiera)
{
    auto *w = apriFinestra<frmODP>();
    auto *numero = campo(w, "txtNumeroODP");
    EXPECT_EQ(numero->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), numero);
    // Leaving the proposed number with Tab moves the window from key entry to data entry.
    QTest::keyClick(numero, Qt::Key_Tab);
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_EQ(campo<TextBoxDate>(w, "txtDataODP")->data(), QDate::currentDate());
    digita(campo(w, "txtCodiceArticolo"), QStringLiteral("p"));
    EXPECT_EQ(campo(w, "txtCodiceArticolo")->text(), QStringLiteral("P"));
    EXPECT_EQ(campo(w, "txtDesArticolo1")->text(), QStringLiteral("Staffa"));
    EXPECT_EQ(campo(w, "txtUnitaMisura")->text(), QStringLiteral("NR"));
    digita(campo<QuantitaBox>(w, "txtQuantità"), QStringLiteral("2"));
    digita(campo(w, "txtDepositoPF"), QStringLiteral("1"));
    digita(campo(w, "txtDepositoC"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtDepositoC")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtDesDepositoC")->text(), QStringLiteral("Sede"));

    // Registered before the click, because the click returns only once the dialog has closed; the
    // grid can therefore be checked straight after it.
    quandoAppare(QStringLiteral("frmODPRiga"), [](QWidget *d) {
        digita(campo(d, "txtCodComponente"), QStringLiteral("C1"));
        EXPECT_EQ(campo(d, "txtDesComponente")->text(), QStringLiteral("Vite"));
        digita(campo<QuantitaBox>(d, "txtQuantità"), QStringLiteral("4"));
        digita(campo<PrezzoBox>(d, "txtCostoTotale"), QStringLiteral("8"));
        // The unit cost follows from the total: 8 / 4 = 2,00.
        EXPECT_EQ(campo<PrezzoBox>(d, "txtCostoUnitario")->Text(), QStringLiteral("2,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(campo<QPushButton>(w, "cmdIns"), Qt::LeftButton);
    auto *materiali = campo<QTableWidget>(w, "vsMateriali");
    EXPECT_EQ(colonna(materiali, 0), QStringList{"C1"});
    EXPECT_TRUE(w->variato());

    // An unknown centre is refused in its dialog; the right one goes through.
    quandoAppare(QStringLiteral("frmODPRigaLav"), [this](QWidget *d) {
        digita(campo(d, "txtCodCentro"), QStringLiteral("xx"));
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Codice non in archivio.")));
        // The refused "xx" is still in the field, so it is selected for the new code to replace
        // it.
        campo(d, "txtCodCentro")->selectAll();
        QTest::keyClicks(campo(d, "txtCodCentro"), QStringLiteral("ct"));
        QTest::keyClick(campo(d, "txtCodCentro"), Qt::Key_Tab);
        EXPECT_EQ(campo(d, "txtDesCentro")->text(), QStringLiteral("Taglio"));
        digita(campo(d, "txtIDLavorazione"), QStringLiteral("t1"));
        EXPECT_EQ(campo(d, "txtDesIDLavorazione")->text(), QStringLiteral("Laser"));
        digita(campo<QuantitaBox>(d, "txtQuantità"), QStringLiteral("1,5"));
        digita(campo<PrezzoBox>(d, "txtCostoTotale"), QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::mouseClick(campo<QPushButton>(w, "cmdInsLav"), Qt::LeftButton);
    EXPECT_EQ(colonna(campo<QTableWidget>(w, "vsLavorazioni"), 3), QStringList{"T1"});
    // Materials and operations are totalled apart: 8 from the C1 row, 7 from the T1 row. Only the
    // start of the text is compared, leaving the decimals free.
    EXPECT_TRUE(campo(w, "txtTotaleCosto")->text().startsWith(QStringLiteral("8")));
    EXPECT_TRUE(campo(w, "txtTotaleCostoLavorazioni")->text().startsWith(QStringLiteral("7")));

    // After the dialogs the window has to be active again before a field can take the focus and
    // the Enter that saves.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    campo(w, "txtCommessa")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(campo(w, "txtCommessa"), Qt::Key_Return);
    // Header, material row and operation row are read from their three tables, to show that one
    // Enter stored them all.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Codice padre\" FROM \"ODP Testate\" WHERE \"Numero ODP\" = 1")).toString(),
              QStringLiteral("P"))
        << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Quantità richiesta\" FROM \"ODP Righe\" WHERE \"Numero ODP\" = 1"))
                  .toDouble(),
              4);
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Costo\" FROM \"ODP Righe Lavorazioni\" WHERE \"Numero ODP\" = 1"))
                  .toDouble(),
              7);
    EXPECT_EQ(numero->text(), QStringLiteral("2"));
    // Being out of data entry shows that the window is ready for a new key, not still editing the
    // saved order.
    EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
}

// Next from key entry shows the highest order, previous the one before; a released order is paid
// in through its dialog: both movements written, the order completed with their numbers.
TEST_P(frmODPTest, NavigazioneEVersamento)
{
    ordine(5, ODPRilasciato);
    ordine(9, ODPProposto);
    auto *w = apriFinestra<frmODP>();
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(campo(w, "txtNumeroODP")->text(), QStringLiteral("9"));
    // Only a released order is paid in.
    w->strumento(QStringLiteral("mnuVersaProduzione"))->trigger();
    EXPECT_TRUE(avvisi.contiene(
        QStringLiteral("Attenzione può essere versata la produzione solo per gli ODP in stato 'Rilasciato'")));
    // Back from 9, the proposed order just refused, to 5, the released one.
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(campo(w, "txtNumeroODP")->text(), QStringLiteral("5"));
    EXPECT_EQ(campo<QComboBox>(w, "cmbStato")->currentText(), QStringLiteral("Rilasciato"));
    EXPECT_EQ(colonna(campo<QTableWidget>(w, "vsMateriali"), 1), QStringList{"Vite"});

    quandoAppare(QStringLiteral("frmODPVersamentoProduzione"), [](QWidget *d) {
        digita(campo(d, "txtCodiceCausale0"), QStringLiteral("100"));
        EXPECT_EQ(campo(d, "txtDescrizioneCausale0")->text(), QStringLiteral("Causale 100"));
        // A short code is padded to three digits, "2" becoming "002". That is not the reason
        // wanted, so it is then selected and overtyped with 200.
        digita(campo(d, "txtCodiceCausale1"), QStringLiteral("2"));
        EXPECT_EQ(campo(d, "txtCodiceCausale1")->text(), QStringLiteral("002"));
        campo(d, "txtCodiceCausale1")->selectAll();
        QTest::keyClicks(campo(d, "txtCodiceCausale1"), QStringLiteral("200"));
        QTest::keyClick(campo(d, "txtCodiceCausale1"), Qt::Key_Return);
    });
    w->strumento(QStringLiteral("mnuVersaProduzione"))->trigger();
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Operazione completata con successo, registrati n. 1 movimenti di carico e "
                                       "n. 1 movimenti di scarico.")))
        << avvisi.testi().join(u'|').toStdString();
    // The combo's index is compared with the state's value, so the entries must stay in the order
    // of the state constants.
    EXPECT_EQ(campo<QComboBox>(w, "cmbStato")->currentIndex(), ODPCompletato);
    const QString carico = campo(w, "txtMovimentiCarico")->text();
    EXPECT_FALSE(carico.isEmpty());
    // The load is numbered first and the unload takes the next number; the count below looks for
    // exactly this pair.
    EXPECT_EQ(campo(w, "txtMovimentiScarico")->text().toInt(), carico.toInt() + 1);
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Stato\" FROM \"ODP Testate\" WHERE \"Numero ODP\" = 5")).toInt(),
              ODPCompletato);
    EXPECT_EQ(valore(QStringLiteral(
                         "SELECT COUNT(*) FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" IN (?, ?)"),
                     {carico.toInt(), carico.toInt() + 1})
                  .toInt(),
              2);
    EXPECT_FALSE(w->variato());
}

// A pay-in the stock blocks writes the report of the blocking components; a viewer that cannot
// open it is told, with the file's place.
TEST_P(frmODPTest, VersamentoBloccatoEReportNonAperto)
{
    ordine(5, ODPRilasciato);
    auto *w = apriFinestra<frmODP>();
    QStringList aperti;
    // Stands in for the viewer: it notes the path and returns false, as a failed opening would.
    // `aperti` is captured by reference and so must outlive the calls.
    w->apriReport = [&](const QString &percorso) {
        aperti << percorso;
        return false;
    };
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    ASSERT_EQ(campo(w, "txtNumeroODP")->text(), QStringLiteral("5"));
    quandoAppare(QStringLiteral("frmODPVersamentoProduzione"), [](QWidget *d) {
        digita(campo(d, "txtCodiceCausale0"), QStringLiteral("100"));
        digita(campo(d, "txtCodiceCausale1"), QStringLiteral("200"));
        // The same order is paid in by the navigation test without touching this box. Ticked, it
        // makes the pay-in stop on C1, for which the fixture enters no stock.
        auto *blocca = d->findChild<QCheckBox *>(QStringLiteral("chkBloccaGiacenzaZero"));
        ASSERT_NE(blocca, nullptr);
        blocca->setChecked(true);
        QTest::keyClick(campo(d, "txtCodiceCausale1"), Qt::Key_Return);
    });
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuVersaProduzione"))->trigger();
    // Has to be an ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_TRUE(QFile::exists(aperti.first()));
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Impossibile aprire l'elenco dei componenti che bloccano il versamento: ")
                        + QDir::toNativeSeparators(aperti.first())))
        << avvisi.testi().join(u'|').toStdString();
    // A blocked pay-in must leave the stored order released, so that it can be tried again.
    EXPECT_EQ(valore(QStringLiteral("SELECT \"Stato\" FROM \"ODP Testate\" WHERE \"Numero ODP\" = 5")).toInt(),
              ODPRilasciato);
}

// The materials rebuilt from the bill through the options dialog: a change the close asks about.
TEST_P(frmODPTest, RiesplosioneDallaFinestra)
{
    ordine(3, ODPProposto);
    // The bill asks for 3 of C1 per P while the stored row holds 4, so a rebuilt row can be told
    // from the old one.
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("C1"), 3}});
    auto *w = apriFinestra<frmODP>();
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    ASSERT_EQ(campo(w, "txtNumeroODP")->text(), QStringLiteral("3"));
    {
        // Each labelled field and each row command of a loaded order has a letter of its own.
        QWidget *prima = QApplication::focusWidget();
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        auto *schede = w->findChild<QTabWidget *>();
        ASSERT_NE(schede, nullptr);
        // The letters are checked again with the second page in front; then the first page and the
        // earlier focus are restored for the steps that follow.
        schede->setCurrentIndex(1);
        EXPECT_EQ(difettiLettereEtichette(w), QStringList{});
        schede->setCurrentIndex(0);
        if (prima)
            prima->setFocus(Qt::OtherFocusReason);
    }
    // The replacement question first: "No" leaves the grid.
    avvisi.rispondi(Avvisi::Risposta::No);
    QTest::mouseClick(campo<QPushButton>(w, "cmdRiesplodiDistinta"), Qt::LeftButton);
    EXPECT_EQ(colonna(campo<QTableWidget>(w, "vsMateriali"), 4), QStringList{"4,000"});
    avvisi.rispondi(Avvisi::Risposta::Si);
    // Enter accepts the options as proposed. The dialog itself receives the key when no widget has
    // the focus, as keyClick needs a target.
    quandoAppare(QStringLiteral("frmODPParametriEsplosione"), [](QWidget *d) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Return);
    });
    QTest::mouseClick(campo<QPushButton>(w, "cmdRiesplodiDistinta"), Qt::LeftButton);
    // Order quantity 2 x 3 per piece = 6, in place of the stored 4.
    EXPECT_EQ(colonna(campo<QTableWidget>(w, "vsMateriali"), 4), QStringList{"6,000"});
    EXPECT_TRUE(w->variato());
    EXPECT_TRUE(
        avvisi.contiene(QStringLiteral("Elaborazione 'componenti previsti' da distinta base terminata con successo.")));
}

// "Stampa" saves the order and prints it to the destination chosen: title, order, item and rows.
TEST_P(frmODPTest, StampaInPdf)
{
    ordine(4, ODPProposto);
    auto *w = apriFinestra<frmODP>();
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    ASSERT_EQ(campo(w, "txtNumeroODP")->text(), QStringLiteral("4"));
    // Set up before the print command, so that the output goes to a file in the test's folder
    // whose text can be read back.
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/odp.pdf"));
    w->strumento(QStringLiteral("mnuStampa"))->trigger();
    EXPECT_EQ(pdf.mostrate, 1);
    const QString testo = pdf.testo();
    for (const char *atteso : {"STAMPA ODP", "ST", "Vite", "C1", "4,000"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
    // A successful print gives no message at all, so even an unrelated notice fails the test.
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// TEST_P bodies run only once their suite is instantiated, which this line does for the tests
// above.
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmODPTest);

} // namespace
