/*
 * Checks, on both database engines, the grid model over a document: column captions, display text
 * against typed edit values, and the blank value cells of description rows.
 */
#include "ProvaDocumenti.h"

#include "documents/ModelloRigheDocumento.h"

namespace {

class ModelloRigheTest : public ProvaDocumenti
{};

TEST_P(ModelloRigheTest, TestoComeLaGrigliaEValoriTipizzati)
{
    auto d = documento(QStringLiteral("FATTURA"));
    ModelloRigheDocumento m(*d);
    EXPECT_EQ(m.columnCount(), 30);
    EXPECT_EQ(m.headerData(int(ColonnaRiga::CodiceIva), Qt::Horizontal).toString(), QStringLiteral("C.IVA"));
    m.impostaDidascalieLiberi(QStringLiteral("Matricola"), QStringLiteral("Libero3"));
    EXPECT_EQ(m.headerData(int(ColonnaRiga::Libero2), Qt::Horizontal).toString(), QStringLiteral("Matricola"));

    // 1234.5 pieces at 2.50 make 3086.25, large enough to show both the thousands point and the
    // decimal comma; the edit role below must give the same amount as a Valuta, not as text.
    RigaDocumento r = riga(QStringLiteral("ART1"), 1234.5, 2.5);
    ASSERT_TRUE(d->inserisciRiga(r));
    ASSERT_TRUE(d->inserisciRiga(riga(QStringLiteral("-D"), 0, 0, QString())));
    // Both rows went straight into the document, not through the model, so the model is refreshed
    // before its rows are counted.
    m.aggiorna();
    ASSERT_EQ(m.rowCount(), 2);
    const auto cella = [&](int riga, ColonnaRiga c, int ruolo = Qt::DisplayRole) {
        return m.data(m.index(riga, int(c)), ruolo);
    };
    EXPECT_EQ(cella(0, ColonnaRiga::Importo).toString(), QStringLiteral("3.086,25"));
    EXPECT_EQ(cella(0, ColonnaRiga::Importo, Qt::EditRole).value<Valuta>(), Valuta::daTesto(QStringLiteral("3086.25")));
    EXPECT_EQ(cella(0, ColonnaRiga::PrezzoUnitario).toString(), QStringLiteral("2,50"));
    EXPECT_EQ(cella(0, ColonnaRiga::DataEvasione).toString(), QStringLiteral("01/07/2025"));
    EXPECT_EQ(cella(1, ColonnaRiga::Quantita).toString(), QString()) << "a description row shows no values";
    EXPECT_EQ(cella(1, ColonnaRiga::Importo).toString(), QString());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ModelloRigheTest);

} // namespace
