#include "support/DbTest.h"

#include "documents/DocumentiDaImpegni.h"
#include "documents/DocumentoVendita.h"
#include "documents/FattureDaDdt.h"
#include "support/Righe.h"

namespace {

class TestiRiferimentoTest : public DbTest
{};

// The date of the source as dd/mm/yy; a text that is no date is kept: trimmed in a commitment's reference, as read
// in a DDT's.
TEST_P(TestiRiferimentoTest, DataDellaSorgenteBreveOppureComeScritta)
{
    struct Caso
    {
        const char *data;
        const char *impegno;
        const char *ddt;
    } casi[] = {
        {" 05/03/2025 ", "Impegno n.7/B del 05/03/25", "Da D.d.T. n.7/B del 05/03/25"},
        {" 31/02/2025 ", "Impegno n.7/B del 31/02/2025", "Da D.d.T. n.7/B del  31/02/2025 "},
        {"", "Impegno n.7/B del ", "Da D.d.T. n.7/B del "},
    };
    for (const Caso &c : casi) {
        const QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(TestoRiferimentoImpegno(db, QStringLiteral(" 7"), QStringLiteral("B"), data),
                  QString::fromUtf8(c.impegno));
        EXPECT_EQ(TestoRiferimentoDdt(db, QStringLiteral(" 7"), QStringLiteral("B"), data), QString::fromUtf8(c.ddt));
    }
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A DDT with no series (stored as '' or, in older rows, a blank) is named as its causal
// says, read alone or among the DDT read together; one with a series never borrows that name.
TEST_P(TestiRiferimentoTest, DdtSenzaSerieNominatoDallaSuaCausale)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Causali di Magazzino"),
                              {{QStringLiteral("Codice Causale"), QStringLiteral("001")},
                               {QStringLiteral("Des Documento Riferimenti"), QStringLiteral("Bolla")}}));
    const QList<std::pair<int, QVariant>> serie{{8, QStringLiteral("")}, {9, QStringLiteral(" ")}};
    for (const auto &[numero, s] : serie)
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Documenti di trasporto"),
                                  {{QStringLiteral("Numero"), double(numero)},
                                   {QStringLiteral("Serie"), s},
                                   {QStringLiteral("Causale Magazzino"), QStringLiteral("001")}}));
    DocumentiLetti letti;
    ASSERT_TRUE(letti.leggi(db, QStringLiteral("DDT"), {{8, QString()}, {9, QString()}, {8, "B"}}));
    for (const auto &[numero, s] : serie) {
        const QString n = QString::number(numero);
        for (const QString &chiesta : {QString(), QStringLiteral(" ")}) {
            const QString atteso = QStringLiteral("Da Bolla n.") + n + QStringLiteral(" del 05/03/25");
            EXPECT_EQ(TestoRiferimentoDdt(db, n, chiesta, QStringLiteral("05/03/2025")), atteso) << numero;
            EXPECT_EQ(TestoRiferimentoDdt(db, n, chiesta, QStringLiteral("05/03/2025"), &letti), atteso) << numero;
        }
    }
    EXPECT_EQ(TestoRiferimentoDdt(db, QStringLiteral("8"), QStringLiteral("B"), QStringLiteral("05/03/2025")),
              QStringLiteral("Da D.d.T. n.8/B del 05/03/25"));
    EXPECT_EQ(TestoRiferimentoDdt(db, QStringLiteral("8"), QStringLiteral("B"), QStringLiteral("05/03/2025"), &letti),
              QStringLiteral("Da D.d.T. n.8/B del 05/03/25"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestiRiferimentoTest);

} // namespace
