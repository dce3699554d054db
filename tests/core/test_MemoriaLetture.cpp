#include "RigheProva.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "support/DbTest.h"
#include "support/Righe.h"

namespace {

// A batch's memory of reads: kept while it is open and only then, never an answer of a failed
// statement.
using MemoriaLettureTest = DbTest;

CORVELLA_SU_ENTRAMBI_I_MOTORI(MemoriaLettureTest);

TEST_P(MemoriaLettureTest, TieneSoloLeLettureRiusciteEFinoAllaSuaChiusura)
{
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Codici Iva"),
                              {{QStringLiteral("Codice IVA"), QStringLiteral("022")},
                               {QStringLiteral("Descrizione Iva"), QStringLiteral("IVA 22%")},
                               {QStringLiteral("Aliquota"), 22}}));
    const auto aliquota = [this] {
        QString codice = QStringLiteral("22");
        return GetAliquotaIva(db, codice);
    };
    const auto cambia = [this](int valore) {
        ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Codici Iva\" SET \"Aliquota\" = ? WHERE \"Codice IVA\" = '022'"),
                              {valore}));
    };
    {
        MemoriaLetture memoria(db);
        // A read whose statement fails is not kept: the next one reads again.
        ImpostaGuastoDiProva([](const QString &sql) { return sql.contains(QLatin1String("Codici Iva")); });
        (void) aliquota();
        ImpostaGuastoDiProva({});
        EXPECT_EQ(aliquota(), QStringLiteral("22,00"));
        cambia(10);
        EXPECT_EQ(aliquota(), QStringLiteral("22,00"));
    }
    EXPECT_EQ(MemoriaLetture::di(db), nullptr);
    EXPECT_EQ(aliquota(), QStringLiteral("10,00"));
    cambia(4);
    EXPECT_EQ(aliquota(), QStringLiteral("4,00"));
}

} // namespace
