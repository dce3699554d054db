/*
 * Checks how the rate and nature of an imported e-invoice become one of the company's VAT codes,
 * and how the settings behind that choice are verified and stored. Tests start from the eight VAT
 * codes entered by SetUp and add settings through imposta where they need them. GetCodiceIvaImport
 * asks the settings before the table, so the first test, which writes none, sees the table alone.
 * The verification and saving tests work on Valori, where the position in a list tells which box a
 * value belongs to.
 */
#include "einvoice/CodiciIvaImport.h"

#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

namespace {

class CodiciIvaImportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 022 is entered before 021 on purpose: the search must still give 021.
        codice("022", 22, 0, 0, 0, 0);
        codice("021", 22, 0, 0, 0, 0);
        codice("010", 10, 0, 0, 0, 0);
        codice("041", 0, 0, 0, 1, 0);   // other exemptions: N2, N3, N4
        codice("040", 0, 0, 1, 0, 0);   // exempt invoices: N1
        codice("042", 0, 1, 1, 0, 0);   // article 8: not N1
        codice("046", 0, 0, 0, 0, 6);   // reverse charge N6
        codice("061", 22, 0, 0, 0, 16); // reverse charge N6.1 with a rate
    }
    // The last four arguments are the columns the search and the checks tell codes apart by; the
    // description is derived from the code.
    void codice(const char *c, double aliquota, int art8, int esenti, int altre, int natura)
    {
        Query q(db);
        ASSERT_TRUE(
            q.esegui(QStringLiteral("INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\", "
                                    "\"Flag Articolo 8\", \"Flag Fatture Esenti\", \"Flag Altre Esenzioni\", "
                                    "\"Natura operazione fattura PA\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QString::fromLatin1(c),
                      QStringLiteral("Iva %1").arg(QLatin1String(c)),
                      aliquota,
                      art8,
                      esenti,
                      altre,
                      natura}));
    }
    void imposta(const QString &chiave, const QString &valore) { ASSERT_TRUE(ScriviRiferimento(db, chiave, valore)); }
};

// Without settings the table decides, by code; the nature adds its exemption flags and is cut to
// two characters for the caller.
TEST_P(CodiciIvaImportTest, RicercaInTabellaOrdinataPerCodice)
{
    struct Caso
    {
        double aliquota;
        const char *natura, *codice, *naturaDopo;
    };
    // N7 and N6.1 at rate 0 find no code of their own here: 046 has the nature but is not taken,
    // and 061 has rate 22. Both get 040, the lowest code at rate 0. N2.2 needs the other
    // exemptions flag, so it passes over 040 and gives 041. Rate 7 is in no row and gives an empty
    // code.
    for (const Caso &c : {Caso{22, "", "021", ""},
                          Caso{10, "", "010", ""},
                          Caso{0, "N1", "040", "N1"},
                          Caso{0, "N2.2", "041", "N2"},
                          Caso{0, "N4", "041", "N4"},
                          Caso{0, "N7", "040", "N7"},
                          Caso{0, "N6.1", "040", "N6"},
                          Caso{7, "", "", ""}}) {
        // The nature is both input and output: the call shortens it in place, N2.2 to N2 for
        // example. Each case therefore needs its own variable.
        QString natura = QString::fromLatin1(c.natura);
        EXPECT_EQ(GetCodiceIvaImport(db, c.aliquota, natura), QString::fromLatin1(c.codice)) << c.natura << c.aliquota;
        EXPECT_EQ(natura, QString::fromLatin1(c.naturaDopo));
    }
}

// The settings come first: a detailed nature, then its plain nature, then the rate slots in order.
TEST_P(CodiciIvaImportTest, ImpostazioniPrimaDellaTabella)
{
    imposta(QStringLiteral("Import documento FE - Codice IVA N2"), QStringLiteral("042"));
    imposta(QStringLiteral("Import documento FE - Codice IVA N3.5"), QStringLiteral("040"));
    // Slots 2 and 3 hold the same rate on purpose, with different codes, so that the result shows
    // which slot is read first.
    imposta(QStringLiteral("Import documento FE - Aliquota 2"), QStringLiteral("22,00"));
    imposta(QStringLiteral("Import documento FE - Codice IVA 2"), QStringLiteral("022"));
    imposta(QStringLiteral("Import documento FE - Aliquota 3"), QStringLiteral("22,00"));
    imposta(QStringLiteral("Import documento FE - Codice IVA 3"), QStringLiteral("061"));
    struct Caso
    {
        double aliquota;
        const char *natura, *codice;
    };
    // N2.2 has no setting of its own and takes that of N2, 042. The step goes one way only: N3
    // does not borrow the setting of N3.5 and ends in the table with 041. Rate 22 with N7, a
    // nature without a setting, goes on to the rate slots and stops at slot 2.
    for (const Caso &c : {Caso{0, "N3.5", "040"},
                          Caso{0, "N2.2", "042"},
                          Caso{0, "N2", "042"},
                          Caso{22, "", "022"},
                          Caso{22, "N7", "022"},
                          Caso{0, "N3", "041"},
                          Caso{10, "", "010"}}) {
        QString natura = QString::fromLatin1(c.natura);
        EXPECT_EQ(GetCodiceIvaImport(db, c.aliquota, natura), QString::fromLatin1(c.codice)) << c.natura;
    }
    // A plain nature's setting answers even when empty: the table is asked only by the import.
    QString n = QStringLiteral("N5");
    EXPECT_EQ(GetCodiceIvaDaImpostazioni(db, 0, n), QString());
}

// The checks before saving stop at the first incompatible box with its message.
TEST_P(CodiciIvaImportTest, VerificaCompatibilita)
{
    // Both lists are filled to their full length first, because the cases assign by index and an
    // index past the end of a QList is not allowed.
    auto vuoti = [] {
        CodiciIvaImport::Valori v;
        for (int i = 0; i < CodiciIvaImport::NumeroAliquote; ++i)
            v.aliquote << QString();
        for (int i = 0; i < CodiciIvaImport::NumeroCodici; ++i)
            v.codici << QString();
        return v;
    };
    struct Caso
    {
        const char *nome;
        int aliquota; // slot given the rate text, -1 none
        const char *testoAliquota;
        int box;
        const char *codice;
        int boxAtteso;
        const char *messaggio;
    };
    // Boxes count from 0 and the messages from 1, so slot 3 is reported as "aliquota 4". Boxes 0
    // to 3 belong to the rates, 4 is N1, 17 is N3.5 and 28 to 30 are N6, N6.1 and N6.2. Code 061
    // therefore passes in box 29 but fails in box 30, which wants another reverse charge nature.
    const QList<Caso> casi{
        {"tuttoVuoto", -1, "", -1, "", -1, ""},
        {"aliquotaZeroQualsiasiCodice", 0, "0,00", 0, "010", -1, ""},
        {"aliquotaCompatibile", 1, "22,00", 1, "021", -1, ""},
        {"aliquotaIncompatibile",
         3,
         "22,00",
         3,
         "010",
         3,
         "Per l'aliquota 4 non è stato indicato un codice IVA compatibile"},
        {"aliquotaSenzaCodice", 0, "10,00", -1, "", 0, "Per l'aliquota 1 non è stato indicato un codice IVA compatibile"},
        {"naturaConAliquota", -1, "", 4, "022", 4, "Per la natura IVA N1 non è stato indicato un codice IVA compatibile"},
        {"naturaCodiceMancante",
         -1,
         "",
         17,
         "099",
         17,
         "Per la natura IVA N3.5 non è stato indicato un codice IVA compatibile"},
        {"n6DettagliatoAZero", -1, "", 19, "041", -1, ""},
        {"reverseChargeGiusto", -1, "", 29, "061", -1, ""},
        {"reverseChargeConAliquota", -1, "", 28, "046", -1, ""},
        {"reverseChargeAltraNatura",
         -1,
         "",
         30,
         "061",
         30,
         "Per la natura IVA N6.2 non è stato indicato un codice IVA compatibile"},
        {"reverseChargeSenzaNatura",
         -1,
         "",
         28,
         "022",
         28,
         "Per la natura IVA N6 non è stato indicato un codice IVA compatibile"},
    };
    for (const auto &c : casi) {
        auto v = vuoti();
        if (c.aliquota >= 0)
            v.aliquote[c.aliquota] = QString::fromUtf8(c.testoAliquota);
        if (c.box >= 0)
            v.codici[c.box] = QString::fromLatin1(c.codice);
        const auto r = CodiciIvaImport::verifica(db, v);
        // Here codice is the index of the offending box, not a VAT code; it is -1 when the check
        // passes.
        EXPECT_EQ(r.ok, c.boxAtteso < 0) << c.nome;
        EXPECT_EQ(r.codice, c.boxAtteso) << c.nome;
        EXPECT_EQ(r.messaggio, QString::fromUtf8(c.messaggio)) << c.nome;
    }
}

// Saving writes all 42 settings, empty boxes as empty values, rates with two decimals.
TEST_P(CodiciIvaImportTest, SalvataggioDiTutteLeImpostazioni)
{
    CodiciIvaImport::Valori v;
    // One rate is filled and three are left empty: "22" is stored as "22,00" and an empty rate as
    // "0,00", not as an empty text.
    v.aliquote << QStringLiteral("22") << QString() << QString() << QString();
    for (int i = 0; i < CodiciIvaImport::NumeroCodici; ++i)
        v.codici << QString();
    v.codici[0] = QStringLiteral("022");
    // Index 37 is the last box, N6.9 R.C.; a shift in the order of the boxes would show up in the
    // setting read back below.
    v.codici[37] = QStringLiteral("061");
    ASSERT_TRUE(CodiciIvaImport::scrivi(db, v));
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Riferimenti standard\" WHERE \"Nome riferimento\" LIKE ?"),
                 {QStringLiteral("Import documento FE - %")}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.valore(0).toInt(), 42);
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Import documento FE - Aliquota 1")), QStringLiteral("22,00"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Import documento FE - Aliquota 2")), QStringLiteral("0,00"));
    // The default "x" would come back if the setting were missing, so the empty text expected for
    // N1 proves that its row was written.
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Import documento FE - Codice IVA N6.9 R.C."), QStringLiteral("x")),
              QStringLiteral("061"));
    EXPECT_EQ(LeggiRiferimento(db, QStringLiteral("Import documento FE - Codice IVA N1"), QStringLiteral("x")),
              QString());
    EXPECT_EQ(CodiciIvaImport::leggi(db).codici, v.codici);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CodiciIvaImportTest);

} // namespace
