/*
 * Drives the folder browser of electronic invoices through one path: fill a folder, load it, try
 * to confirm without a row, confirm a signed one, then cancel in a second window. The files
 * written at the start decide the grid rows checked later, so names, row numbers and expected
 * cells must change together. The outcome is read from the window's premutoOk and
 * nomeFileSelezionato after it has closed.
 */
#include "FirmaProva.h"
#include "SupportoFinestre.h"

#include "einvoice/frmBrowseFE.h"

#include <QAction>
#include <QTableWidget>

namespace {

using FinestraBrowseFE = FinestraFeTest;

// The list shows the folder's invoices; confirming a signed row hands back the envelope itself,
// confirming nothing says so, and cancelling hands back nothing.
TEST_P(FinestraBrowseFE, ElencoESceltaDelFile)
{
    SALTA_SENZA_ESEMPI_FATTURAPA();
    auto &firma = FirmaProva::istanza();
    ASSERT_TRUE(firma.pronta());
    const QString cartella = DbTest::cartella() + QStringLiteral("/SDI_FILES/IN_FAT/DaElaborare");
    QDir().mkpath(cartella);
    const QByteArray xml = leggiFileProva(esempioFatturaPA(QStringLiteral("IT01234567890_FPR01.xml")));
    ASSERT_FALSE(xml.isEmpty());
    // One plain invoice, the same invoice signed as DER, and a text file: the signed row must show
    // the same data as its source, and the text file gives a row without any.
    for (const auto &[nome, dati] :
         {std::pair{QStringLiteral("IT01234567890_00001.xml"), xml},
          std::pair{QStringLiteral("IT01234567890_00002.xml.p7m"), firma.firma(xml, QStringLiteral("DER"))},
          std::pair{QStringLiteral("nota.txt"), QByteArray("nota")}}) {
        QFile f(cartella + QLatin1Char('/') + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    auto *w = apriFinestra<frmBrowseFE>();
    w->setWindowTitle(QStringLiteral("Sfoglia fatture elettroniche cartella"));
    w->SetDirectoryIniziale(cartella);
    w->CaricaFattureCartella(cartella);
    auto *g = w->findChild<QTableWidget *>(QStringLiteral("vsGriglia"));
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->horizontalHeaderItem(6)->text(), QStringLiteral("Importo doc."));
    EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("IT01234567890_00002.xml.p7m"));
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("123"));
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("18/12/2014"));
    EXPECT_EQ(g->item(1, 4)->text(), QStringLiteral("SOCIETA' ALPHA SRL"));
    EXPECT_EQ(g->item(1, 5)->text(), QStringLiteral("DITTA BETA"));
    // The text file still counts among the 3 rows, but its cell in column 2 has no item at all,
    // and loading it raises no message.
    EXPECT_EQ(g->item(2, 2), nullptr);
    EXPECT_TRUE(avvisi.voci.isEmpty());

    // Both the selection and the current cell are cleared, so no row is left for the confirm to
    // fall back on.
    g->clearSelection();
    g->setCurrentItem(nullptr);
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Selezionare il file da importare"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Sfoglia fatture elettroniche cartella"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->premutoOk);

    g->setFocus(Qt::OtherFocusReason);
    g->selectRow(1);
    w->findChild<QAction *>(QStringLiteral("mnuOk"))->trigger();
    EXPECT_TRUE(w->premutoOk);
    EXPECT_EQ(w->nomeFileSelezionato, cartella + QStringLiteral("/IT01234567890_00002.xml.p7m"));
    EXPECT_FALSE(w->isVisible());

    // A fresh window is needed here, since the first one already holds premutoOk true and a file
    // name.
    auto *x = apriFinestra<frmBrowseFE>();
    x->CaricaFattureCartella(cartella);
    QTest::keyClick(x, Qt::Key_Escape);
    EXPECT_FALSE(x->premutoOk);
    EXPECT_TRUE(x->nomeFileSelezionato.isEmpty());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestraBrowseFE);

} // namespace
