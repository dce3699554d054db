#include "SupportoFinestre.h"

#include "support/TestiInteri.h"

namespace {

class TestiInteriMasterdata : public FinestraDbTest
{};

// Every master window of the folder shows a row with each text at its column's full width and
// saves it unchanged: no box cuts a stored value.
TEST_P(TestiInteriMasterdata, CaricatoESalvatoOgniTestoResta)
{
    // What each window's rules rewrite in a row of made-up texts, and why.
    const QHash<QString, QStringList> riscritte = {
        // A commission basis outside its list shows the first entry.
        {QStringLiteral("frmAgenti"), {QStringLiteral("Calcolo provvigione")}},
        // Descriptions of codes found in no table are emptied on loading.
        {QStringLiteral("frmAnagraficaClienti"),
         {QStringLiteral("Descrizione Banca"),
          QStringLiteral("Descrizione Agenzia"),
          QStringLiteral("Descrizione Listino")}},
        // A sex other than F shows M.
        {QStringLiteral("frmAnagraficheComuni"), {QStringLiteral("Sesso")}},
        // No purchases total: no ventilation code.
        {QStringLiteral("frmCodiciIva"), {QStringLiteral("Codice IVA ventilare")}},
        // A first-instalment flag other than its choices shows "NO".
        {QStringLiteral("frmPagamenti"), {QStringLiteral("Flag prima rata")}},
        // Two-level records: the made-up row is no row of the level the window shows first.
        {QStringLiteral("frmBancheClienti"), {QStringLiteral("*")}},
        {QStringLiteral("frmDestinazioni"), {QStringLiteral("*")}},
    };
    const QStringList fatte = verificaTestiInteriDiOgniFinestra(db,
                                                                {{QStringLiteral("frmAnagraficaClienti"),
                                                                  {{QStringLiteral("TipoForm"), QStringLiteral("C")}}}},
                                                                riscritte);
    EXPECT_TRUE(fatte.contains(QStringLiteral("frmCodiciIva"))) << fatte.join(u' ').toStdString();
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TestiInteriMasterdata);

} // namespace
