/*
 * Checks the engine of the common registry: code formatting and numbering, the identity checks
 * with the user's answers, and the query behind the analytic print. The code tests call static
 * functions and need no database; the others share a fixture that seeds one home and one foreign
 * country, whose area decides whether the tax numbers are checked. Expected messages are read from
 * the scripted `avvisi`, cleared before each case.
 */
#include "support/DbTest.h"

#include "core/db/Query.h"
#include "masterdata/AnagraficheComuni.h"

#include <QSqlRecord>

namespace {

// A plain TEST, since both functions work on text alone and no database has to be opened.
TEST(CodiciAnagraficheComuni, FormatoESeguente)
{
    struct Caso
    {
        const char *testo, *codice, *seguente;
    };
    // Text that formats to nothing still has a next code: "0" and "" count as zero and give
    // "000001". Six is a minimum width and not a limit, so after "999999" comes the seven-digit
    // "1000000", with no wrap and no cut.
    for (const Caso &c : {Caso{"7", "000007", "000008"},
                          Caso{" 41 ", "000041", "000042"},
                          Caso{"0", "", "000001"},
                          Caso{"", "", "000001"},
                          Caso{"999999", "999999", "1000000"}}) {
        EXPECT_EQ(AnagraficheComuni::formattaCodice(QString::fromLatin1(c.testo)), QString::fromLatin1(c.codice))
            << c.testo;
        EXPECT_EQ(AnagraficheComuni::codiceSeguente(QString::fromLatin1(c.testo)), QString::fromLatin1(c.seguente))
            << c.testo;
    }
}

class AnagraficheComuniDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Area 0 is home and 1 is abroad. The check table below relies on it: "D" lets tax numbers
        // pass that "IT" would question.
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", "
                                             "\"Area Nazione\") VALUES ('IT', 'Italia', 0), ('D', 'Germania', 1)")));
    }
};

// The identity checks: other areas pass untouched; an invalid number is kept when the user
// answers No; a tax code of 11 characters is checked as a VAT number.
TEST_P(AnagraficheComuniDb, VerificaObbligatori)
{
    using C = AnagraficheComuni::Campo;
    // `risposta` is filled only where a Yes/No question is expected; the plain "required field"
    // messages need no answer. A null `domanda` means that no message may appear.
    struct Caso
    {
        const char *nome, *codice, *ragione, *nazione, *pi, *cf;
        std::optional<Avvisi::Risposta> risposta;
        C atteso;
        const char *domanda;
    };
    // The two rows with "01234567890" as VAT number differ only in the answer: Yes returns the
    // field to correct, No keeps the number and passes. The German row has a VAT number and a tax
    // code that are both malformed and must raise nothing.
    const Caso casi[] = {
        {"senza codice", "", "Rossi", "IT", "", "", {}, C::Codice, "Il codice e' un campo obbligatorio."},
        {"senza ragione",
         "000001",
         " ",
         "IT",
         "",
         "",
         {},
         C::RagioneSociale,
         "La ragione sociale e' un campo obbligatorio."},
        {"senza nazione", "000001", "Rossi", "", "", "", {}, C::Nazione, "La nazione e' un campo obbligatorio."},
        {"estero qualsiasi", "000001", "Müller", "D", "12", "XX", {}, C::Nessuno, nullptr},
        {"pi valida", "000001", "Rossi", "IT", "01234567897", "", {}, C::Nessuno, nullptr},
        {"pi errata corretta",
         "000001",
         "Rossi",
         "IT",
         "01234567890",
         "",
         Avvisi::Risposta::Si,
         C::PartitaIva,
         "Partita IVA errata.\rVuoi correggere ?"},
        {"pi errata tenuta",
         "000001",
         "Rossi",
         "IT",
         "01234567890",
         "",
         Avvisi::Risposta::No,
         C::Nessuno,
         "Partita IVA errata.\rVuoi correggere ?"},
        {"cf di 11 come pi",
         "000001",
         "Rossi",
         "IT",
         "",
         "01234567890",
         Avvisi::Risposta::Si,
         C::CodiceFiscale,
         "Codice Fiscale/Partita IVA errato.\rVuoi correggere ?"},
        {"cf personale errato",
         "000001",
         "Rossi",
         "IT",
         "",
         "RSSMRA80A01H501X",
         Avvisi::Risposta::Si,
         C::CodiceFiscale,
         "Codice fiscale errato.\rVuoi correggere ?"},
        {"cf personale valido", "000001", "Rossi", "IT", "", "RSSMRA80A01H501U", {}, C::Nessuno, nullptr},
    };
    AnagraficheComuni a(db);
    for (const Caso &c : casi) {
        avvisi.azzera();
        if (c.risposta)
            avvisi.rispondi(*c.risposta);
        // The values fill the struct by position, so they must follow the order of its fields. The
        // name alone is read as UTF-8, because of "Müller".
        const AnagraficheComuni::Dati d{QString::fromLatin1(c.codice),
                                        QString::fromUtf8(c.ragione),
                                        QString::fromLatin1(c.nazione),
                                        QString::fromLatin1(c.pi),
                                        QString::fromLatin1(c.cf)};
        EXPECT_EQ(a.verificaObbligatori(d, QStringLiteral("Altre anagrafiche")), c.atteso) << c.nome;
        if (c.domanda) {
            ASSERT_EQ(avvisi.voci.size(), 1) << c.nome;
            EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromLatin1(c.domanda)) << c.nome;
            EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Altre anagrafiche")) << c.nome;
        } else {
            EXPECT_TRUE(avvisi.voci.isEmpty()) << c.nome;
        }
    }
}

// The analytic print joins the three countries by their aliases; names with apostrophes pass.
TEST_P(AnagraficheComuniDb, RigheDellaStampa)
{
    // The rows go in with the higher code first, so the expected order proves that the query
    // sorts. The name with the apostrophe is bound as a value and needs no escaping.
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafiche Comuni\" (\"Codice Anagrafico\", \"Ragione Sociale\", "
                                 "\"Codice Nazione\", \"Nazione nascita\", \"Nazione domicilio\") VALUES "
                                 "('000002', ?, 'IT', 'D', ''), ('000001', 'Bianchi', 'D', '', 'IT')"),
                  {QStringLiteral("D'Angelo")}));
    Query q(db);
    ASSERT_TRUE(q.esegui(AnagraficheComuni::sqlStampa(), {}));
    QStringList righe;
    while (q.next()) {
        const QSqlRecord r = q.qt().record();
        // The three country names come from one table, so only the aliases tell them apart. A
        // country left empty must give empty text and not drop the row: 000001 has no country of
        // birth and reads "Bianchi|Germania||Italia".
        righe << QStringList{r.value(QStringLiteral("Codice Anagrafico")).toString(),
                             r.value(QStringLiteral("Ragione Sociale")).toString(),
                             r.value(QStringLiteral("Descrizione Nazione")).toString(),
                             r.value(QStringLiteral("DesNazioneNascita")).toString(),
                             r.value(QStringLiteral("DesNazioneDomicilio")).toString()}
                     .join(QLatin1Char('|'));
    }
    EXPECT_EQ(righe,
              (QStringList{QStringLiteral("000001|Bianchi|Germania||Italia"),
                           QStringLiteral("000002|D'Angelo|Italia|Germania|")}));
    AnagraficheComuni a(db);
    EXPECT_EQ(a.ultimoCodice(), QStringLiteral("000002"));
}

// Needed for the TEST_P cases above to run; the plain TEST at the top does without it.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AnagraficheComuniDb);

} // namespace
