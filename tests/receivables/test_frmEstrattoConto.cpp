#include "ProvaScadenze.h"

#include "receivables/frmEstrattoConto.h"
#include "receivables/frmRischioCliente.h"
#include "support/Finestre.h"

#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

class FinestreEstrattoTest : public ProvaScadenze
{};

// The statement typed for by keys: the code completed, Enter builds it, the totals shown.
TEST_P(FinestreEstrattoTest, EstrattoDaTastiera)
{
    scrivi(scadenza(1, QStringLiteral("RD"), euro(100), euro(40)));
    scrivi(scadenza(2, QStringLiteral("RD"), euro(60), {}, QStringLiteral("000002")));
    auto *w = apriFinestra<frmEstrattoConto>();
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Rossi Srl"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 4);
    EXPECT_EQ(w->righe().at(1).descrizione, QStringLiteral("    Fattura emessa"));
    EXPECT_EQ(campo(w, "txtTotaleFatture")->text().trimmed(), QStringLiteral("100,00"));
    EXPECT_EQ(campo(w, "txtSaldoSelezione")->text().trimmed(), QStringLiteral("60,00"));
    EXPECT_EQ(campo(w, "txtSaldo")->text(), QStringLiteral("60,00"));
    // A code that is not there keeps the focus with its message.
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("99"));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("CODICE CLI/FOR non in archivio.")));
}

// The risk of a customer against its credit limit, then of one without items: total 0 and its
// own state, nothing left from the previous one.
TEST_P(FinestreEstrattoTest, RischioDaTastiera)
{
    ASSERT_TRUE(
        Query(db).esegui(QStringLiteral(
                             "UPDATE \"Anagrafica Clienti\" SET \"Fido\" = 50 WHERE \"Codice Cliente\" = '000001'"),
                         {}));
    scrivi(scadenza(1, QStringLiteral("RD"), euro(70), euro(10)));
    auto *w = apriFinestra<frmRischioCliente>();
    digitaCodice(campo(w, "txtCliFor"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtFido")->text(), QStringLiteral("50,00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(campo(w, "txtRischio")->text(), QStringLiteral("60,00"));
    EXPECT_EQ(campo<QLabel>(w, "lblStatoFido")->text(), QStringLiteral("Stato rischio: superato il fido di EUR 10,00"));
    EXPECT_EQ(campo<QTableView>(w, "vsMovimenti")->model()->rowCount(), 1);

    digitaCodice(campo(w, "txtCliFor"), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun dato da elaborare")));
    EXPECT_EQ(campo(w, "txtRischio")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(campo<QLabel>(w, "lblStatoFido")->text(),
              QStringLiteral("Stato rischio: ancora disponibile un fido di EUR 0,00"));
    EXPECT_EQ(campo<QTableView>(w, "vsMovimenti")->model()->rowCount(), 0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreEstrattoTest);
