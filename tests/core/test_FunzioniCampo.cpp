/*
 * Checks how database fields turn into displayed text and typed values, and how search criteria
 * turn into SQL fragments. A table of cases runs through TestoCampo, with the session's amount
 * decimals set for the length of one case. Plain tests then cover defaults, dates, quoting and the
 * pairing of each "?" with an entry in a shared value list. The last test joins these steps: it
 * builds a query from two criteria, runs it on a real database and formats the columns it reads
 * back.
 */
#include "core/FunzioniCampo.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QDateTime>

namespace {

struct CasoTesto
{
    const char *nome;
    Campo campo;
    // Returned as it stands when the field is null, so "0" stays "0" even on a Doppio field, where
    // a stored number gets at least three decimals.
    QString predefinito;
    // Wins over both the field and the default, unless it is blank: three spaces leave "colonna"
    // in place, while "X" replaces a null. An empty initializer gives an invalid QVariant, meaning
    // nothing is forced.
    QVariant forzato;
    // Takes precedence over the session's decimals for a Valuta field. An explicit 0 differs from
    // no value: with 2 in the session, 0 gives "1.235" and no value gives "1.234,56".
    std::optional<int> decimali;
    int decimaliImporti;
    QString atteso;
};

class TestoCampoCasi : public testing::TestWithParam<CasoTesto>
{};

TEST_P(TestoCampoCasi, TestoPerTipo)
{
    const CasoTesto &c = GetParam();
    // The session is shared by the whole process, so the old value is kept and put back to stop
    // one case from changing the next.
    const int prima = Sessione::corrente().azienda.DecimaliImporti;
    Sessione::corrente().azienda.DecimaliImporti = c.decimaliImporti;
    // EXPECT rather than ASSERT matters here: a mismatch doesn't leave the function, so the
    // restore below still runs.
    EXPECT_EQ(TestoCampo(c.campo, c.predefinito, c.forzato, c.decimali), c.atteso);
    Sessione::corrente().azienda.DecimaliImporti = prima;
}

// Carries a type but no value, which is how a null text column looks; it is not the same as an
// empty string.
const QVariant Nullo = QVariant(QMetaType(QMetaType::QString));
// Holds the amount in the form written to the database, so the Valuta cases start from what a
// query would return. The text uses a dot as its decimal separator, unlike the formatted output.
const QVariant Importo = Valuta::daTesto(QStringLiteral("1234.56"))->perDb();

// Doppio shows three to nine decimals: 2.5 becomes "2,500", and 0.1234567891 is cut to nine as
// "0,123456789". Singolo shows two. In 8587.4045710045 the tenth decimal is a 5, so the ninth goes
// from 4 to 5. Dates lose their time, and text keeps its outer blanks.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    TestoCampoCasi,
    testing::Values(
        CasoTesto{"NulloPredefinitoVuoto", {Nullo, TipoColonna::Testo}, QString(), {}, {}, 2, QString()},
        CasoTesto{"NulloPredefinitoZeroNonFormattato",
                  {QVariant(QMetaType(QMetaType::Double)), TipoColonna::Doppio},
                  QStringLiteral("0"),
                  {},
                  {},
                  2,
                  QStringLiteral("0")},
        CasoTesto{"ValutaZeroDecimali", {Importo, TipoColonna::Valuta}, QString(), {}, {}, 0, QStringLiteral("1.235")},
        CasoTesto{"ValutaDueDecimali", {Importo, TipoColonna::Valuta}, QString(), {}, {}, 2, QStringLiteral("1.234,56")},
        CasoTesto{"ValutaQuattroDecimaliDati",
                  {Importo, TipoColonna::Valuta},
                  QString(),
                  {},
                  4,
                  2,
                  QStringLiteral("1.234,5600")},
        CasoTesto{"ValutaZeroDecimaliDati", {Importo, TipoColonna::Valuta}, QString(), {}, 0, 2, QStringLiteral("1.235")},
        CasoTesto{"DoppioTreDecimaliAlmeno", {2.5, TipoColonna::Doppio}, QString(), {}, {}, 2, QStringLiteral("2,500")},
        CasoTesto{"DoppioNoveDecimaliAlPiu",
                  {0.1234567891, TipoColonna::Doppio},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("0,123456789")},
        CasoTesto{"DoppioNegativoRaggruppato",
                  {-1234567.5, TipoColonna::Doppio},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("-1.234.567,500")},
        // Single precision rounds its shortest decimal image (1.005, 2.675), half away from zero.
        CasoTesto{"SingoloDueDecimali",
                  {QVariant(1.005f), TipoColonna::Singolo},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("1,01")},
        CasoTesto{"SingoloImmagineBreve",
                  {QVariant(2.675f), TipoColonna::Singolo},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("2,68")},
        // Double rounds the decimal value it stands for, not the binary one just below it.
        CasoTesto{"DoppioValoreDecimale",
                  {8587.4045710045, TipoColonna::Doppio},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("8.587,404571005")},
        CasoTesto{"InteroZero", {0, TipoColonna::Lungo}, QString(), {}, {}, 2, QStringLiteral("0")},
        CasoTesto{"InteroRaggruppato", {1234567, TipoColonna::Lungo}, QString(), {}, {}, 2, QStringLiteral("1.234.567")},
        CasoTesto{"DataSenzaOra",
                  {QDateTime(QDate(2024, 12, 31), QTime(23, 59)), TipoColonna::DataOra},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral("31/12/2024")},
        CasoTesto{"TestoNonToccato",
                  {QStringLiteral(" a b "), TipoColonna::Testo},
                  QString(),
                  {},
                  {},
                  2,
                  QStringLiteral(" a b ")},
        CasoTesto{"ForzatoDiSoliSpaziIgnorato",
                  {QStringLiteral("colonna"), TipoColonna::Testo},
                  QString(),
                  QStringLiteral("   "),
                  {},
                  2,
                  QStringLiteral("colonna")},
        CasoTesto{"ForzatoVinceSulNullo",
                  {Nullo, TipoColonna::Testo},
                  QStringLiteral("d"),
                  QStringLiteral("X"),
                  {},
                  2,
                  QStringLiteral("X")}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(FunzioniCampo, ValoreCampoEDataBreve)
{
    const Campo data{QDateTime(QDate(2024, 3, 5), QTime(10, 0)), TipoColonna::DataOra};
    EXPECT_EQ(ValoreCampoDataBreve(data, QVariant()).toString(), QStringLiteral("05/03/24"));
    // A null field yields the default, with the default's own type.
    EXPECT_EQ(ValoreCampo({Nullo, TipoColonna::Testo}, 7).toInt(), 7);
    EXPECT_EQ(ValoreCampo({QStringLiteral("abc  "), TipoColonna::Testo}, QString()).toString(), QStringLiteral("abc  "));
    // The stored integer 1 must come back as a real Bool, so the column type decides the result
    // type, not the type of the stored value.
    EXPECT_EQ(ValoreCampo({1, TipoColonna::SiNo}, false).typeId(), QMetaType::Bool);
    // Round trip: the database form is turned back into a Valuta equal to the one it came from.
    EXPECT_EQ(ValoreCampo({Importo, TipoColonna::Valuta}, 0).value<Valuta>(),
              *Valuta::daTesto(QStringLiteral("1234.56")));
}

TEST(FunzioniCampo, CriteriConValoriLegati)
{
    // Shared by the six calls below. A criterion appends to it only when its fragment holds a "?",
    // so the order of calls must match the order of placeholders.
    QVariantList valori;
    // An empty text search matches both empty strings and nulls, and needs no bound value. The
    // leading space lets the fragment follow WHERE or AND directly.
    EXPECT_EQ(CriterioSQLTesto(QString(), QStringLiteral("\"Serie\""), &valori),
              QStringLiteral(" ((\"Serie\")='' Or (\"Serie\") Is Null)"));
    EXPECT_TRUE(valori.isEmpty());
    EXPECT_EQ(CriterioSQLTesto(QStringLiteral("A"), QStringLiteral("\"Serie\""), &valori),
              QStringLiteral(" ((\"Serie\")=?)"));
    EXPECT_EQ(CriterioSQLNumero(QString(), QStringLiteral("\"Numero\""), &valori),
              QStringLiteral(" ((\"Numero\")=0 Or (\"Numero\") Is Null)"));
    EXPECT_EQ(CriterioSQLNumero(12, QStringLiteral("\"Numero\""), &valori), QStringLiteral(" ((\"Numero\")=?)"));
    // Dates have no empty value to compare with, so a missing date tests for null alone.
    EXPECT_EQ(CriterioSQLData(QVariant(), QStringLiteral("\"Data\""), &valori), QStringLiteral(" ((\"Data\") Is Null)"));
    EXPECT_EQ(CriterioSQLData(QStringLiteral("31/01/2024"), QStringLiteral("\"Data\""), &valori),
              QStringLiteral(" ((\"Data\")=?)"));
    // ASSERT, because the indexing below would run past the end of a shorter list. Six criteria
    // leave three values: the text, the number and the date.
    ASSERT_EQ(valori.size(), 3);
    EXPECT_EQ(valori[0].toString(), QStringLiteral("A"));
    EXPECT_EQ(valori[1].toInt(), 12);
    // The day-first text 31/01/2024 is bound as a date and time at midnight.
    EXPECT_EQ(valori[2].toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(0, 0)));

    EXPECT_EQ(RaddoppiaApici(QStringLiteral("l'acqua")), QStringLiteral("l''acqua"));
    // Each apostrophe is doubled on its own, so two become four; an existing pair is not taken as
    // already escaped.
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("''")), QStringLiteral("''''"));
    EXPECT_EQ(QuotaStringaSQL(QStringLiteral("d'Italia")), QStringLiteral("'d''Italia'"));
    // An untouched input mask counts as null, but a partly filled one comes back unchanged as
    // text.
    EXPECT_TRUE(DataControlloONull(QStringLiteral("__/__/____")).isNull());
    EXPECT_EQ(DataControlloONull(QStringLiteral("01/02/____")).toString(), QStringLiteral("01/02/____"));
    EXPECT_FALSE(DataDaValore(QStringLiteral("abc")).isValid());
}

class FunzioniCampoDb : public DbTest
{};

// An apostrophe in a value reaches the database as a bound value, on both engines.
TEST_P(FunzioniCampoDb, CriterioTrovaLaRigaConUnApostrofo)
{
    // The fiscal year start is left out of the insert, so that the null criterion and the "-"
    // default below have a null column to work on.
    ASSERT_TRUE(
        db.esegui(QStringLiteral(
                      "INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\", \"Decimali Importi\") VALUES (?, ?)"),
                  {QStringLiteral("Dell'Orto S.p.A."), 2}));
    QVariantList valori;
    // The search text is lower case while the stored name has capitals, so finding the row also
    // depends on a comparison that ignores case. The date criterion adds no placeholder, which
    // leaves one bound value for the query.
    const QString sql = QStringLiteral("SELECT \"Ragione Sociale\", \"Decimali Importi\", \"Inizio anno fiscale\" FROM "
                                       "\"Tabella Azienda\" WHERE")
                        + CriterioSQLTesto(QStringLiteral("dell'orto s.p.a."),
                                           QStringLiteral("\"Ragione Sociale\""),
                                           &valori)
                        + QStringLiteral(" AND")
                        + CriterioSQLData(QVariant(), QStringLiteral("\"Inizio anno fiscale\""), &valori);
    Query q(db);
    ASSERT_TRUE(q.esegui(sql, valori));
    ASSERT_TRUE(q.next());
    // Shows the spelling stored in the row, not the one searched for.
    EXPECT_EQ(TestoCampo(CampoDi(q, QStringLiteral("Tabella Azienda"), QStringLiteral("Ragione Sociale")), QString()),
              QStringLiteral("Dell'Orto S.p.A."));
    // The stored 2 gains three decimals, as a Doppio field does.
    EXPECT_EQ(TestoCampo(CampoDi(q, QStringLiteral("Tabella Azienda"), QStringLiteral("Decimali Importi")), QString()),
              QStringLiteral("2,000"));
    EXPECT_EQ(TestoCampo(CampoDi(q, QStringLiteral("Tabella Azienda"), QStringLiteral("Inizio anno fiscale")),
                         QStringLiteral("-")),
              QStringLiteral("-"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FunzioniCampoDb);

} // namespace
