/*
 * Checks an item's additional codes from two sides: the check digit, computed from a table of
 * cases without a database, and the stored list, handled by CodiciAggiuntivi on the test database.
 * Starting rows go in by plain SQL, then the class looks for duplicates or rewrites the list, and
 * the result is read back from the table. The token passed to carica and salvaLista identifies the
 * window, so a save can tell that another window has loaded the item meanwhile.
 */
#include "SupportoArticoli.h"

#include "core/RecordCondivisi.h"
#include "items/CodiciAggiuntivi.h"

namespace {

using Riga = CodiciAggiuntivi::Riga;

struct CasoCheck
{
    // Becomes the last part of the test's name, so GoogleTest needs it unique in the list and made
    // of letters and digits.
    const char *nome;
    // Type 5 wants 13 digits in the result and type 4 wants 8. An input one digit short gets the
    // check digit appended, and one of full length has its last digit replaced. For 9638507 the
    // weighted sum is 86, so the digit is 4. Type 1 is refused even with twelve digits.
    int tipo;
    const char *codice;
    const char *atteso; // empty: refused
};

class CheckDigit : public testing::TestWithParam<CasoCheck>
{};

TEST_P(CheckDigit, Gs1)
{
    const auto &c = GetParam();
    // QString treats null and empty as equal, so a refusal may come back as either.
    EXPECT_EQ(CodiciAggiuntivi::conCheckDigit(QString::fromLatin1(c.codice), c.tipo), QString::fromLatin1(c.atteso));
}

// Check digits worked out by hand with the GS1 rule (weights 3 and 1 from the right).
INSTANTIATE_TEST_SUITE_P(Casi,
                         CheckDigit,
                         testing::Values(CasoCheck{"Ean13Legenda", 5, "800000000001", "8000000000019"},
                                         CasoCheck{"Ean13Sostituisce", 5, "4006381333930", "4006381333931"},
                                         CasoCheck{"Ean13InStore", 5, "200000167890", "2000001678909"},
                                         CasoCheck{"Ean8", 4, "9638507", "96385074"},
                                         CasoCheck{"Ean8Sostituisce", 4, "96385070", "96385074"},
                                         CasoCheck{"Ean13Corto", 5, "12345", ""},
                                         CasoCheck{"Ean8Lungo", 4, "123456789", ""},
                                         CasoCheck{"AltroTipo", 1, "800000000001", ""}),
                         [](const auto &i) { return std::string(i.param.nome); });

class CodiciAgg : public ArticoliDbTest
{
protected:
    // Inserts directly, past the duplicate check and the renumbering of salvaLista, so a test can
    // plant clashing codes or a gap in the row numbers.
    void riga(const QString &articolo, int numero, int tipo, const QString &codice, const QString &cliFor = {})
    {
        eseguiOk(QStringLiteral(
                     "INSERT INTO \"Codici Aggiuntivi\" (\"Codice Articolo\", \"Numero rigo\", \"Tipo Codice\", "
                     "\"Codice Aggiuntivo\", \"Codice CliFor\") VALUES (?, ?, ?, ?, ?)"),
                 {articolo, numero, tipo, codice, cliFor});
    }
    QStringList codiciDi(const QString &articolo)
    {
        QStringList l;
        // A fresh object, so the list comes from the table and not from state held by the object
        // under test.
        CodiciAggiuntivi c(db);
        for (const auto &r : c.righe(articolo))
            l << r.codice;
        return l;
    }
};

// Two suppliers may share a code; a generic code may not take a supplier's, nor a supplier
// a generic one.
TEST_P(CodiciAgg, UnicitaPerTipoEFornitore)
{
    CodiciAggiuntivi c(db);
    riga(QStringLiteral("A1"), 0, 2, QStringLiteral("A100"), QStringLiteral("000001"));
    EXPECT_FALSE(c.IsDuplicatoCodiceAgg(QStringLiteral("A100"), 2, QStringLiteral("000002")));
    EXPECT_FALSE(c.IsDuplicatoCodiceAgg(QStringLiteral("A100"), 3, QStringLiteral("000001")));
    EXPECT_TRUE(c.IsDuplicatoCodiceAgg(QStringLiteral("A100"), 2, QStringLiteral("000001")));
    EXPECT_TRUE(c.IsDuplicatoCodiceAgg(QStringLiteral("A100"), 1, QString()));
    riga(QStringLiteral("B2"), 0, 5, QStringLiteral("8000000000019"));
    EXPECT_TRUE(c.IsDuplicatoCodiceAgg(QStringLiteral("8000000000019"), 2, QStringLiteral("000003")));
    EXPECT_TRUE(CodiciAggiuntivi::riservato(QStringLiteral("-d")));
    EXPECT_FALSE(CodiciAggiuntivi::riservato(QStringLiteral("-X")));
}

// The list is rewritten whole: every former row goes (gaps included), rows are numbered from
// 0, and a duplicate is dropped with its message.
TEST_P(CodiciAgg, SalvataggioRiscriveLaListaEScartaIDoppioni)
{
    CodiciAggiuntivi c(db);
    riga(QStringLiteral("A1"), 0, 1, QStringLiteral("VECCHIO"));
    // Row 7 follows row 0 directly: a rewrite that deleted by counting up to the first absent
    // number would leave this one behind.
    riga(QStringLiteral("A1"), 7, 1, QStringLiteral("OLTRE-IL-BUCO"));
    riga(QStringLiteral("B2"), 0, 1, QStringLiteral("DI-B2"));
    // The second row repeats the first within the list itself, and the third collides with the
    // code stored for B2. The two that remain are numbered 0 and 1, hence the maximum of 1 checked
    // below.
    const QList<Riga> nuove = {{5, {}, QStringLiteral("8000000000019"), 0, QStringLiteral("sel"), 1},
                               {5, {}, QStringLiteral("8000000000019"), 0, {}, 0},
                               {1, {}, QStringLiteral("DI-B2"), 0, {}, 0},
                               {2, QStringLiteral("000001"), QStringLiteral("F-1"), 2.5, {}, 0}};
    QStringList scartati;
    const qint32 t = NuovoTokenFinestra(db);
    ASSERT_TRUE(c.carica(QStringLiteral("A1"), t)); // the window's load stamps the list
    ASSERT_EQ(c.salvaLista(QStringLiteral("A1"), nuove, t, &scartati), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(scartati, (QStringList{QStringLiteral("8000000000019"), QStringLiteral("DI-B2")}));
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Record eliminato: Codice 8000000000019 già esistente.")));
    EXPECT_EQ(codiciDi(QStringLiteral("A1")), (QStringList{QStringLiteral("8000000000019"), QStringLiteral("F-1")}));
    EXPECT_EQ(valore(
                  QStringLiteral("SELECT MAX(\"Numero rigo\") FROM \"Codici Aggiuntivi\" WHERE \"Codice Articolo\" = "
                                 "'A1'"))
                  .toInt(),
              1);
    const auto lette = c.righe(QStringLiteral("A1"));
    EXPECT_EQ(lette.at(0).indicatore, 1);
    EXPECT_EQ(lette.at(1).tipo, 2);
    EXPECT_DOUBLE_EQ(lette.at(1).quantita, 2.5);
    EXPECT_EQ(codiciDi(QStringLiteral("B2")), QStringList{QStringLiteral("DI-B2")});
}

TEST_P(CodiciAgg, SovrascritturaRifiutataLasciaLaLista)
{
    CodiciAggiuntivi c(db);
    const qint32 mia = NuovoTokenFinestra(db), altra = NuovoTokenFinestra(db);
    ASSERT_EQ(c.salvaLista(QStringLiteral("A1"), {{1, {}, QStringLiteral("UNO"), 0, {}, 0}}, mia),
              AnagraficaBase::Esito::Salvato);
    // This load under the second token is all that happens between the two saves, and it is enough
    // to turn the second save into an overwrite that must be confirmed.
    ASSERT_TRUE(c.carica(QStringLiteral("A1"), altra));
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(c.salvaLista(QStringLiteral("A1"), {{1, {}, QStringLiteral("DUE"), 0, {}, 0}}, mia),
              AnagraficaBase::Esito::Rinunciato);
    EXPECT_EQ(codiciDi(QStringLiteral("A1")), QStringList{QStringLiteral("UNO")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CodiciAgg);

} // namespace
