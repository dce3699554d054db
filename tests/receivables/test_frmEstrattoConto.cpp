/*
 * Drives the customer statement and customer risk windows with synthetic keys and clicks, then
 * checks their boxes, grid rows, printed text and the messages gathered in avvisi. Each test
 * writes its instalments to the database before it opens the window, completes the customer code,
 * and then asks for the result with Enter or the print action. Where a test opens an invoice,
 * DocumentoFinto receives the request and keeps it in its own members, with static ones pointing
 * to the last instance and counting them. The moc include at the end is needed because a Q_OBJECT
 * class is declared in this source file.
 */
#include "ProvaScadenze.h"

#include "receivables/frmEstrattoConto.h"
#include "receivables/frmRischioCliente.h"
#include "core/ui/RegistroFinestre.h"
#include "support/Finestre.h"
#include "support/StampaPdfProva.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTest>

// Stands for the document window, which this folder does not link: what the statement asks of it.
class DocumentoFinto final : public QWidget
{
    Q_OBJECT
public:
    // A QPointer turns null when its window is destroyed, so the test can check for a live window
    // before reading it.
    static inline QPointer<DocumentoFinto> ultimo;
    // Counts the windows created by the factory, not those still open: deleting one does not lower
    // it.
    static inline int aperti = 0;
    qint64 numero = 0;
    QString serie;
    // Q_INVOKABLE lets the method be called by name through the meta-object, so the caller needs
    // no knowledge of this class.
    Q_INVOKABLE void ApriDocumento(qint64 n, const QString &s)
    {
        numero = n;
        serie = s;
    }
};

namespace {

class FinestreEstrattoTest : public ProvaScadenze
{};

// The statement typed for by keys: the code completed, Enter builds it, the totals shown.
TEST_P(FinestreEstrattoTest, EstrattoDaTastiera)
{
    scrivi(scadenza(1, QStringLiteral("RD"), euro(100), euro(40)));
    // This one belongs to customer 000002: if the statement did not filter by customer, the
    // invoice total below would be 160 instead of 100. The balance of 60 is the first instalment's
    // 100 less the 40 paid.
    scrivi(scadenza(2, QStringLiteral("RD"), euro(60), {}, QStringLiteral("000002")));
    auto *w = apriFinestra<frmEstrattoConto>();
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtCodiceCliente")->text(), QStringLiteral("000001"));
    EXPECT_EQ(campo(w, "txtRagioneSociale")->text(), QStringLiteral("Rossi Srl"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // An ASSERT, because the next line reads row 1 and would run past the end of a shorter list.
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
    // The risk is 70 less the 10 paid, so 60; against the limit of 50 that is 10 too much, the
    // figure expected in the state label.
    scrivi(scadenza(1, QStringLiteral("RD"), euro(70), euro(10)));
    auto *w = apriFinestra<frmRischioCliente>();
    digitaCodice(campo(w, "txtCliFor"), QStringLiteral("1"));
    EXPECT_EQ(campo(w, "txtFido")->text(), QStringLiteral("50,00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(campo(w, "txtRischio")->text(), QStringLiteral("60,00"));
    EXPECT_EQ(campo<QLabel>(w, "lblStatoFido")->text(), QStringLiteral("Stato rischio: superato il fido di EUR 10,00"));
    EXPECT_EQ(campo<QTableView>(w, "vsMovimenti")->model()->rowCount(), 1);

    // The same window is used again, so the 60,00, the excess text and the grid row of customer 1
    // are still there and have to be replaced.
    digitaCodice(campo(w, "txtCliFor"), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Nessun dato da elaborare")));
    EXPECT_EQ(campo(w, "txtRischio")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(campo<QLabel>(w, "lblStatoFido")->text(),
              QStringLiteral("Stato rischio: ancora disponibile un fido di EUR 0,00"));
    EXPECT_EQ(campo<QTableView>(w, "vsMovimenti")->model()->rowCount(), 0);
}

// A double-click on a document line opens the invoice in a new document window; on an
// instalment line (numbered as no invoice is) it only beeps.
TEST_P(FinestreEstrattoTest, DoppioClicApreLaFattura)
{
    // The factory captures nothing and reports through the static members. It must be registered
    // under this name before the double click asks for a document window.
    RegistroFinestre::registra(QStringLiteral("frmDocumentiVendita"), [] {
        auto *d = new DocumentoFinto;
        DocumentoFinto::ultimo = d;
        ++DocumentoFinto::aperti;
        return d;
    });
    // The counter is static and a TEST_P body can run again in the same process; without the reset
    // a later run would start from 1 and fail the check for 0.
    DocumentoFinto::aperti = 0;
    scrivi(scadenza(1, QStringLiteral("RD"), euro(100)));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Fatture"),
                              {{QStringLiteral("Numero"), 11},
                               {QStringLiteral("Serie"), QStringLiteral("A")},
                               {QStringLiteral("Data"), QDate(2029, 12, 31)}}));
    auto *w = apriFinestra<frmEstrattoConto>();
    digitaCodice(campo(w, "txtCodiceCliente"), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(w->righe().size(), 4);
    auto *g = campo<QTableView>(w, "vsMovimenti");
    // A double click reaches a widget as a plain click followed by a double-click event, so both
    // are sent. They go to the viewport because visualRect gives viewport coordinates.
    const auto doppioClic = [g](int riga) {
        const QRect r = g->visualRect(g->model()->index(riga, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Taken just before the clicks, so beeps made while opening the window or typing the code do
    // not count.
    const int bip = avvisi.beep_;
    doppioClic(2);
    EXPECT_EQ(DocumentoFinto::aperti, 0);
    EXPECT_EQ(avvisi.beep_, bip + 1);
    doppioClic(1);
    ASSERT_EQ(DocumentoFinto::aperti, 1);
    ASSERT_TRUE(DocumentoFinto::ultimo);
    // DocumentoFinto declares no such property, so a value here means that the caller set it
    // dynamically on the window.
    EXPECT_EQ(DocumentoFinto::ultimo->property("DocVe").toString(), QStringLiteral("FATTURA"));
    EXPECT_EQ(DocumentoFinto::ultimo->numero, 11);
    EXPECT_EQ(DocumentoFinto::ultimo->serie, QStringLiteral("A"));
    // The window is created without a parent, so the test deletes it.
    delete DocumentoFinto::ultimo.data();
}

// The risk printed from its window: the workstation's items with the limit, total and state.
TEST_P(FinestreEstrattoTest, StampaRischio)
{
    ASSERT_TRUE(
        Query(db).esegui(QStringLiteral(
                             "UPDATE \"Anagrafica Clienti\" SET \"Fido\" = 50 WHERE \"Codice Cliente\" = '000001'"),
                         {}));
    scrivi(scadenza(1, QStringLiteral("RD"), euro(70), euro(10)));
    StampaPdfProva pdf;
    pdf.in(cartella() + QStringLiteral("/rischio.pdf"));
    auto *w = apriFinestra<frmRischioCliente>();
    digitaCodice(campo(w, "txtCliFor"), QStringLiteral("1"));
    // Enter is not pressed first: the printed total does not depend on the user having built the
    // list in the window.
    w->findChild<QAction *>(QStringLiteral("mnuStampa"))->trigger();
    ASSERT_EQ(pdf.mostrate, 1) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString testo = pdf.testo();
    for (const char *atteso : {"STAMPA RISCHIO CLIENTE", "Rossi Srl", "50,00", "60,00", "superato il fido di EUR 10,00"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreEstrattoTest);

#include "test_frmEstrattoConto.moc"
