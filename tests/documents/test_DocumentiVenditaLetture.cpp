#include "ProvaDocumenti.h"

#include "core/Impostazioni.h"
#include "documents/frmDocumentiVendita.h"
#include "support/Finestre.h"
#include "warehouse/TerminaleBarcode.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

// The document window filled from the barcode terminal and from a text, on the fixture's
// company opened as the session's.
class LettureDocumento : public ProvaDocumenti
{
protected:
    void SetUp() override
    {
        ProvaDocumenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        riapriSessione();
    }
    void TearDown() override
    {
        ImpostaScaricatoreTerminale(nullptr);
        ChiudiFinestreProgramma();
        ProvaDocumenti::TearDown();
    }

    QStringList righeSalvate()
    {
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral(
                         "SELECT \"Codice Articolo\", \"Descrizione Articolo\", \"Unita Misura\", "
                         "\"Quantità\", \"Codice IVA\", \"moltiplicatore\" FROM \"Movimenti Magazzino\" WHERE \"Tipo "
                         "documento\" = 'D' ORDER BY \"Numero Riga\""),
                     {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(q.valore(0).toString().trimmed(), q.valore(1).toString(), q.valore(2).toString().trimmed())
                     .arg(q.valore(3).toDouble())
                     .arg(q.valore(4).toString().trimmed())
                     .arg(q.valore(5).toDouble());
        return r;
    }
};

// Readings become rows with the item's VAT code (the standard one for a code the archive
// lacks), in the item's first unit (multiplier 1, even for an item sold also by the box of 100);
// a text becomes description rows of 30 characters; the document saves them all.
TEST_P(LettureDocumento, TerminaleETestoInRigheDelDocumento)
{
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Anagrafica Articoli\" SET \"Unità di Misura 2\" = 'CF', "
                                            "\"moltiplicatore\" = 0.01 WHERE \"Codice Articolo\" = 'ART1'"),
                             {}));
    }
    ASSERT_TRUE(ScriviImpostazioniUniterminal({0, 0, QStringLiteral("3")}, QString()));
    const QString lungo = QStringLiteral("CODICEMOLTOLUNGODIPROVA12345");
    ImpostaScaricatoreTerminale(std::make_shared<ScaricatoreSimulato>(
        QStringList{QStringLiteral("ART1").leftJustified(47) + QStringLiteral("  5"),
                    QString(47, QLatin1Char(' ')) + QStringLiteral("  4"),
                    lungo.leftJustified(47) + QStringLiteral("  1")}));
    auto *w = apriFinestra<frmDocumentiVendita>({{QStringLiteral("DocVe"), QStringLiteral("DDT")}});
    QCoreApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(w->inStatoDati());
    scrivi(w, "txtCodiceCliente", QStringLiteral("12"));
    QAction *bc = w->strumento(QStringLiteral("mnuImportaBc"));
    ASSERT_NE(bc, nullptr);
    bc->trigger();
    ASSERT_EQ(w->documento().righe().size(), 2) << avvisi.testi().join(QLatin1Char('/')).toStdString();

    QString testo = QStringLiteral("Merce consegnata\nal magazzino centrale di Bologna entro venerdi");
    EXPECT_TRUE(w->InserisciTestoACorpo(testo));
    EXPECT_EQ(testo, QStringLiteral("Merce consegnata al magazzino centrale di Bologna entro     venerdi"));
    ASSERT_EQ(w->documento().righe().size(), 5);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The code field keeps as much of the code as an item code holds; the save makes the item.
    EXPECT_EQ(righeSalvate(),
              (QStringList{QStringLiteral("ART1|Articolo ART1|PZ|5|022|1"),
                           QStringLiteral("CODICEMOLTOLU|Articolo non codificato.|NR|1|022|1"),
                           QStringLiteral("-D|Merce consegnata al magazzino||0||1"),
                           QStringLiteral("-D|centrale di Bologna entro||0||1"),
                           QStringLiteral("-D|venerdi||0||1")}))
        << righeSalvate().join(QLatin1Char('\n')).toStdString() << avvisi.testi().join(QLatin1Char('/')).toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(LettureDocumento);

} // namespace
