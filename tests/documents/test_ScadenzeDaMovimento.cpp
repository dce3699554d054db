/*
 * Drives the warehouse movement window with key presses, as a user would, and checks that saving a
 * movement opens the due-dates window filled from it. SetUp writes the payment terms, the
 * customer's link to them and a reason that asks for due dates. The test then enters one movement
 * and triggers the save, which returns only after the second window has closed. That window is
 * therefore inspected, filled and confirmed by a callback set up beforehand, and the stored
 * instalments are counted at the end.
 */
#include "ProvaDocumenti.h"
#include "support/LettereEtichette.h"

#include "controls/ui/BoxNumerico.h"
#include "controls/ui/TextBoxDate.h"
#include "documents/frmScadenzeDocumento.h"
#include "documents/ui/RegistrazioneFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "support/AttesaModale.h"
#include "support/Finestre.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/RegistrazioneFinestre.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Reason 006 unloads to a customer and asks for due dates; customer 000012 (5 % discount) pays
// by "003", three bank receipts at 30, 60 and 90 days.
class ScadenzeMovimentoTest : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        // The movement window makes the due-dates window by its registered name.
        RegistraFinestreWarehouse();
        RegistraFinestreDocuments();
        ProvaDocumenti::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so this one
        // must stop by itself before it uses the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Emptied so that the instalments counted at the end are those of this test, and the
        // deposit added below is the only one.
        for (const char *t : {"Scadenziario", "Progressivi Scadenze", "Depositi"})
            esegui(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        esegui(QStringLiteral("INSERT INTO \"Depositi\" (\"Deposito\", \"descrizione\") VALUES ('000001', 'Sede')"));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Pagamenti"),
                                  {{QStringLiteral("Codice Pagamento"), QStringLiteral("003")},
                                   {QStringLiteral("Descrizione Pagamento"), QStringLiteral("Ri.Ba. 30/60/90")},
                                   {QStringLiteral("Tipo Pagamento"), QStringLiteral("RB")},
                                   {QStringLiteral("Numero Rate"), 3},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza"), 30},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 2"), 60},
                                   {QStringLiteral("Numero Giorni Inizio Scadenza 3"), 90},
                                   {QStringLiteral("Flag Inizio Scadenza"), QStringLiteral("DF")},
                                   {QStringLiteral("Flag prima rata"), QStringLiteral("NO")}}));
        esegui(QStringLiteral("UPDATE \"Anagrafica Clienti\" SET \"Codice Pagamento\" = '003' WHERE \"Codice "
                              "Cliente\" = '000012'"));
        causale(QStringLiteral("006"), QStringLiteral("C"), {{"Qta Scarichi", "+"}, {"Valore Scarichi", "+"}});
        // This flag is what makes a saved movement of reason 006 ask for due dates; without it the
        // second window would not open.
        esegui(QStringLiteral("UPDATE \"Causali di Magazzino\" SET \"OperativitàScadenze\" = 1 WHERE \"Codice "
                              "Causale\" = '006'"));
        // Comes after all the writes, so that the reopened session starts from them.
        riapriSessione();
    }
    void TearDown() override
    {
        // Windows go first, then the lookup's connection, then the base fixture, so that nothing
        // still uses the database when it is released.
        ChiudiFinestreProgramma();
        // The lookup keeps its own connection between lookups: let the database go.
        OggettoRicerca().ChiudiArchivio();
        ProvaDocumenti::TearDown();
    }

    // Enters text the way a user does: focus, typing, then a closing key. The default Tab leaves
    // the field, which lets it complete its value, such as 12 to 000012. A missing field fails the
    // test but returns only from this helper, so the test goes on to its next step.
    static void digita(QWidget *w, const char *nome, const QString &testo, Qt::Key tasto = Qt::Key_Tab)
    {
        QWidget *c = w->findChild<QWidget *>(QString::fromUtf8(nome));
        ASSERT_NE(c, nullptr) << nome;
        // Numeric and date controls wrap an inner box; focus and keys must go to that box, not to
        // the control.
        if (auto *b = qobject_cast<BoxNumerico *>(c))
            c = b->casella();
        if (auto *d = qobject_cast<TextBoxDate *>(c))
            c = d->casella();
        c->setFocus(Qt::OtherFocusReason);
        // With the old content selected, the typed text replaces it instead of being added to it.
        if (auto *e = qobject_cast<QLineEdit *>(c))
            e->selectAll();
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, tasto);
    }

    // Gives -1 when the query fails or has no row, so that an error cannot pass for a count of
    // zero.
    int conta(const QString &sql)
    {
        Query q(db);
        return q.esegui(sql, {}) && q.next() ? q.valore(0).toInt() : -1;
    }
};

// A saved movement of the reason opens the due-dates window on the movement: counterpart, date,
// number, total and VAT given, the key locked, the customer's payment terms; the instalments
// generated there add up to the total, and the window closes balanced.
TEST_P(ScadenzeMovimentoTest, MovimentoSalvatoApreLeSueScadenze)
{
    auto *w = apriFinestra<frmMovimentiMagazzino>();
    // The registration number comes first: leaving its field brings the window into the data
    // state, which is checked before the other fields are filled.
    auto *n = campo(w, "txtNumReg");
    n->setFocus(Qt::OtherFocusReason);
    n->selectAll();
    QTest::keyClicks(n, QStringLiteral("1"));
    QTest::keyClick(n, Qt::Key_Tab);
    ASSERT_TRUE(w->inStatoDati());
    digita(w, "txtCodiceCausale", QStringLiteral("6"));
    digita(w, "txtDeposito", QStringLiteral("1"));
    // Day, month and year are typed without separators: 15012024 must become 15 January 2024, the
    // date the due-dates window has to show later.
    digita(w, "txtDataDocumento", QStringLiteral("15012024"));
    ASSERT_EQ(campo<TextBoxDate>(w, "txtDataDocumento")->data(), QDate(2024, 1, 15));
    digita(w, "txtNumeroDocumento", QStringLiteral("44"));
    digita(w, "txtCodiceCliente", QStringLiteral("12"));
    digita(w, "txtCodiceArticolo", QStringLiteral("ART1"));
    digita(w, "txtQuantità", QStringLiteral("1"));
    // Return in the price field, instead of Tab, confirms the row and sends it to the grid.
    digita(w, "txtPrezzoUnitario", QStringLiteral("100"), Qt::Key_Return);
    ASSERT_EQ(w->griglia()->model()->rowCount(), 1) << avvisi.testi().join(u'/').toStdString();

    // Set by the callback: if the window never appeared, none of the checks inside it would run,
    // and only this flag would tell.
    bool vista = false;
    // Must be registered before the save is triggered, because trigger does not come back while
    // the window is open.
    quandoAppare<frmScadenzeDocumento>([&](frmScadenzeDocumento *s) {
        vista = true;
        EXPECT_EQ(etichetteSenzaLettera(s), QStringList{});
        EXPECT_EQ(difettiLettereEtichette(s), QStringList{});
        EXPECT_EQ(s->TipoForm(), 2);
        // 100.00 less 5 %: 95.00 taxable, 20.90 VAT at 22 %.
        EXPECT_EQ(campo(s, "txtCodCliente")->text(), QStringLiteral("000012"));
        EXPECT_EQ(campo(s, "txtRagCliente")->text(), QStringLiteral("Ditta 000012"));
        EXPECT_EQ(campo(s, "txtNumeroDocumento")->text(), QStringLiteral("44"));
        EXPECT_EQ(campo<TextBoxDate>(s, "txtDataDocumento")->data(), QDate(2024, 1, 15));
        // Taxable plus VAT: 95.00 + 20.90 = 115.90, shown with a decimal comma.
        EXPECT_EQ(campo<BoxNumerico>(s, "txtImportoDocumento")->Text(), QStringLiteral("115,90"));
        EXPECT_EQ(campo<BoxNumerico>(s, "txtImportoIva")->Text(), QStringLiteral("20,90"));
        EXPECT_EQ(campo(s, "txtCodicePagamento")->text(), QStringLiteral("003"));
        for (const char *chiave : {"txtCodCliente", "txtNumeroDocumento", "txtSerie", "txtCodValuta"})
            EXPECT_FALSE(campo(s, chiave)->isEnabled()) << chiave;
        EXPECT_FALSE(campo<QComboBox>(s, "cmbTipo")->isEnabled());
        EXPECT_TRUE(campo(s, "txtCodicePagamento")->isEnabled());
        EXPECT_TRUE(campo<BoxNumerico>(s, "txtImportoSpese")->isEnabled());
        QTest::mouseClick(campo<QPushButton>(s, "cmdGeneraScadenze"), Qt::LeftButton);
        EXPECT_EQ(s->findChild<QTableView *>(QStringLiteral("vsScadenze"))->model()->rowCount(), 3)
            << avvisi.testi().join(u'/').toStdString();
        // 115.90 does not divide evenly by three: 3 x 38.63 is 115.89, so equal rounded
        // instalments would leave a cent over and miss this total.
        EXPECT_EQ(campo(s, "txtTotaleScadenze")->text(), QStringLiteral("115,90"));
        // Return confirms and closes the window, which lets the save below finish.
        QTest::keyClick(campo(s, "txtCodicePagamento"), Qt::Key_Return);
    });
    QAction *ok = w->strumento(QStringLiteral("mnuOk"));
    // A disabled action ignores trigger, so the state is checked first; otherwise the failure
    // would show only as a window that never came.
    ASSERT_TRUE(ok && ok->isEnabled());
    ok->trigger();
    EXPECT_TRUE(vista);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM \"Scadenziario\" WHERE \"tipo\" = 'CL' AND \"Codice "
                                   "Cliente\" = '000012' AND \"Numero Documento\" = 44")),
              3);
    EXPECT_FALSE(w->inStatoDati()) << "cleared after the due dates";
}

} // namespace

// Runs the suite for each engine the macro supplies; without an instantiation the TEST_P above
// would not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ScadenzeMovimentoTest);
