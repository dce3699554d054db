/*
 * Tests the engine of the VAT codes: limits on the rate, saving, loading and deleting, rows
 * changed by another window, moving between codes, the required-field checks and the rows for the
 * print. The fixture creates the engine on the test database and offers helpers that write and
 * read the table directly, so what the engine did can be compared with what is stored. The last
 * two tests use only static functions of the engine and need no database.
 */
#include "masterdata/CodiciIva.h"

#include "core/Sessione.h"
#include "core/db/Query.h"
#include "support/Righe.h"
#include "support/DbTest.h"

#include <gtest/gtest.h>

#include "../controls/StampaQt.h"

namespace {

class MotoreIva : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione::corrente().IdPostazione = QStringLiteral("POSTAZIONE1");
        // Created only now because it works on the database that the base fixture has just opened.
        iva = std::make_unique<CodiciIva>(db);
    }
    void TearDown() override
    {
        // The engine goes first, while the database it was built on is still there.
        iva.reset();
        DbTest::TearDown();
    }
    // Writes the row past the engine, so it carries no window's stamp and goes through none of the
    // engine's checks. The description is "IVA " plus the code, which RigaVariataDaAltri relies
    // on.
    void inserisci(const QString &codice, double aliquota, int indetraibile = 0, int spesometro = 0)
    {
        ASSERT_TRUE(
            db.esegui(QStringLiteral(
                          "INSERT INTO \"Codici Iva\" (\"Codice IVA\", \"Descrizione Iva\", \"Aliquota\", "
                          "\"Percentuale indetraibilità\", \"Tipo operazione spesometro\") VALUES (?, ?, ?, ?, ?)"),
                      {codice, QStringLiteral("IVA ") + codice, aliquota, indetraibile, spesometro}));
    }
    // Reads the column from the table itself. The tests count on an invalid QVariant when the code
    // has no row.
    QVariant valore(const QString &codice, const QString &colonna)
    {
        return valoreDi(db, QStringLiteral("Codici Iva"), colonna, QStringLiteral("Codice IVA"), codice);
    }

    std::unique_ptr<CodiciIva> iva;
};

// The engine refuses a rate outside 0-100 whoever asks, with its message, and writes nothing.
TEST_P(MotoreIva, AliquotaFuoriDa0a100Rifiutata)
{
    // The rate is a QVariant so that a row can pass it as text: "150" must be refused just like
    // the number 150.
    struct Caso
    {
        const char *codice;
        QVariant aliquota;
        bool salvato;
    };
    // Both ends are allowed: 0 and 100 are saved, while -0.01 and 100.01 are refused.
    const Caso casi[] = {
        {"061", 150.0, false},
        {"062", -0.01, false},
        {"063", 100.01, false},
        {"064", QStringLiteral("150"), false},
        {"065", 100.0, true},
        {"066", 0.0, true},
        {"067", 22.5, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        avvisi.azzera();
        QVariantMap v;
        v.insert(QStringLiteral("Descrizione Iva"), QStringLiteral("Prova"));
        v.insert(QStringLiteral("Aliquota"), c.aliquota);
        const auto esito = iva->salva(QString::fromLatin1(c.codice), v, 41);
        EXPECT_EQ(esito, c.salvato ? AnagraficaBase::Esito::Salvato : AnagraficaBase::Esito::Errore);
        // A valid value means that the row exists, so this line proves that a refused rate wrote
        // nothing.
        EXPECT_EQ(valore(QString::fromLatin1(c.codice), QStringLiteral("Aliquota")).isValid(), c.salvato);
        if (c.salvato) {
            EXPECT_TRUE(avvisi.voci.isEmpty());
        } else {
            ASSERT_EQ(avvisi.voci.size(), 1);
            EXPECT_EQ(avvisi.voci.at(0).testo,
                      QStringLiteral("Aliquota non valida: l'aliquota IVA deve essere compresa tra 0 e 100."));
        }
    }
}

TEST_P(MotoreIva, SalvaCaricaEliminaConLoStampo)
{
    // The keys are the column names of the table, and the apostrophe in the description must
    // survive the save.
    QVariantMap v;
    v.insert(QStringLiteral("Descrizione Iva"), QStringLiteral("Aliquota dell'anno"));
    v.insert(QStringLiteral("Aliquota"), 22.0);
    v.insert(QStringLiteral("Flag Reverse Charge"), 1);
    v.insert(QStringLiteral("Natura operazione fattura PA"), 8);
    ASSERT_EQ(iva->salva(QStringLiteral("022"), v, 41), AnagraficaBase::Esito::Salvato);
    // The code is trimmed before the search, so " 022 " finds the row saved as "022".
    const auto riga = iva->carica(QStringLiteral(" 022 "));
    ASSERT_TRUE(riga.has_value());
    EXPECT_EQ(riga->value(QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("Aliquota dell'anno"));
    EXPECT_DOUBLE_EQ(riga->value(QStringLiteral("Aliquota")).toDouble(), 22.0);
    EXPECT_EQ(riga->value(QStringLiteral("Flag Reverse Charge")).toInt(), 1);
    EXPECT_EQ(riga->value(QStringLiteral("Natura operazione fattura PA")).toInt(), 8);
    // The last argument of salva, 41, comes back in this column and the session's workstation in
    // "ClientName". Together they stamp the row with who touched it.
    EXPECT_EQ(riga->value(QStringLiteral("hWnd")).toInt(), 41);
    EXPECT_EQ(riga->value(QStringLiteral("ClientName")).toString(), QStringLiteral("POSTAZIONE1"));
    // The table keeps the nature as a number, and the code printed for it is looked up: 8 gives
    // "N2.1".
    EXPECT_EQ(CodiciIva::codiceNatura(8), QStringLiteral("N2.1"));
    ASSERT_TRUE(iva->elimina(QStringLiteral("022")));
    // A row that is not there gives an empty result and is not an error, as the next line checks.
    EXPECT_FALSE(iva->carica(QStringLiteral("022")).has_value());
    EXPECT_FALSE(iva->errore());
}

// A row stamped by another window since it was loaded: the user is asked, No keeps it.
TEST_P(MotoreIva, RigaVariataDaAltri)
{
    inserisci(QStringLiteral("010"), 10);
    // Loading with a window number stamps the row for that window. The second engine only loads
    // and never saves, yet window 7 is then asked: its stamp has been replaced by 8.
    ASSERT_TRUE(iva->carica(QStringLiteral("010"), 7).has_value());
    CodiciIva altra(db);
    ASSERT_TRUE(altra.carica(QStringLiteral("010"), 8).has_value()); // another window loads it

    QVariantMap v{{QStringLiteral("Descrizione Iva"), QStringLiteral("Mia")}};
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(iva->salva(QStringLiteral("010"), v, 7), AnagraficaBase::Esito::Rinunciato);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral("Il record è stato variato da un altro utente/istanza.\nSi desidera proseguire "
                             "sovrascrivendo le variazioni?"));
    // After No the row still has the description it was inserted with.
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("IVA 010"));

    // Yes overwrites the row and stamps it for window 7 again.
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(iva->salva(QStringLiteral("010"), v, 7), AnagraficaBase::Esito::Salvato);
    EXPECT_EQ(valore(QStringLiteral("010"), QStringLiteral("Descrizione Iva")).toString(), QStringLiteral("Mia"));
    // Now stamped by this window: the next save asks nothing.
    avvisi.azzera();
    EXPECT_EQ(iva->salva(QStringLiteral("010"), v, 7), AnagraficaBase::Esito::Salvato);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(MotoreIva, NavigazioneInOrdineDiCodice)
{
    // On an empty table there is no first code, which is told apart from a code that is empty
    // text.
    EXPECT_FALSE(iva->primo().has_value());
    // Inserted out of order, so the answers below can come only from sorting by code.
    for (const char *c : {"010", "004", "022"})
        inserisci(QString::fromLatin1(c), 1);
    EXPECT_EQ(iva->primo(), QStringLiteral("004"));
    EXPECT_EQ(iva->ultimo(), QStringLiteral("022"));
    EXPECT_EQ(iva->successivo(QStringLiteral("004")), QStringLiteral("010"));
    EXPECT_EQ(iva->precedente(QStringLiteral("010")), QStringLiteral("004"));
    // Moving past either end gives nothing and does not wrap round to the other.
    EXPECT_FALSE(iva->precedente(QStringLiteral("004")).has_value());
    EXPECT_FALSE(iva->successivo(QStringLiteral("022")).has_value());
}

// One case of the required-field checks: the data typed in, the answer queued for a possible
// question, and the field expected back. A null `messaggio` means that the message is not
// compared, not that none appears.
struct CasoObbligatori
{
    const char *nome;
    const char *codice;
    const char *descrizione;
    double aliquota;
    // The choice of the non-deductible share: 0 is none, 1 is 50 per cent, 2 is 100 and 3 a typed
    // value, as IndetraibilitaIva checks below.
    int opzione;
    bool monte;
    const char *detraibile;
    int natura;
    Avvisi::Risposta risposta;
    CodiciIva::Campo atteso;
    const char *messaggio;
};

TEST_P(MotoreIva, VerificheObbligatorie)
{
    // The codes that a case can name for the deductible part: 022 has no non-deductible share, 023
    // has the same rate but 50 per cent non-deductible, and 064 has a rate with decimals.
    inserisci(QStringLiteral("022"), 22);
    inserisci(QStringLiteral("023"), 22, 50);
    inserisci(QStringLiteral("064"), 6.4);
    // The code for the deductible part must have the same rate as the record and no non-deductible
    // share: 022 fails against a rate of 10, 023 fails at 22 for its 50 per cent. The 6.4 row
    // guards the comparison of rates with decimals. The two nature rows give the same answer No,
    // but only the one at 22 per cent is sent back; at zero the nature passes.
    const CasoObbligatori casi[] = {
        {"CodiceVuoto",
         "",
         "x",
         22,
         0,
         false,
         "",
         0,
         Avvisi::Risposta::Si,
         CodiciIva::Campo::Codice,
         "Il CODICE IVA e' un campo obbligatorio."},
        {"DescrizioneVuota",
         "050",
         " ",
         22,
         0,
         false,
         "",
         0,
         Avvisi::Risposta::Si,
         CodiciIva::Campo::Descrizione,
         "La DESCRIZIONE IVA e' un campo obbligatorio."},
        {"MonteConIndetraibileNo",
         "050",
         "x",
         22,
         1,
         true,
         "",
         0,
         Avvisi::Risposta::No,
         CodiciIva::Campo::MonteAcquisti,
         nullptr},
        {"MonteConIndetraibileSi", "050", "x", 22, 1, true, "", 0, Avvisi::Risposta::Si, CodiciIva::Campo::Nessuno, nullptr},
        {"DetraibileAltraAliquota",
         "050",
         "x",
         10,
         1,
         false,
         "22",
         0,
         Avvisi::Risposta::Si,
         CodiciIva::Campo::CodiceDetraibile,
         "Attenzione, il codice da utilizzare per la parte IVA detraibile ha un'aliquota diversa, impossibile "
         "proseguire."},
        {"DetraibileIndetraibile",
         "050",
         "x",
         22,
         1,
         false,
         "023",
         0,
         Avvisi::Risposta::Si,
         CodiciIva::Campo::CodiceDetraibile,
         "Attenzione, il codice da utilizzare per la parte IVA detraibile deve avere una percentuale indetraibile "
         "uguale a zero"},
        {"DetraibileBuono", "050", "x", 22, 2, false, "022", 0, Avvisi::Risposta::Si, CodiciIva::Campo::Nessuno, nullptr},
        {"DetraibileAliquotaConDecimali",
         "050",
         "x",
         6.4,
         2,
         false,
         "064",
         0,
         Avvisi::Risposta::Si,
         CodiciIva::Campo::Nessuno,
         nullptr},
        {"NaturaConAliquotaNo", "050", "x", 22, 0, false, "", 4, Avvisi::Risposta::No, CodiciIva::Campo::Natura, nullptr},
        {"NaturaConAliquotaZero", "050", "x", 0, 0, false, "", 4, Avvisi::Risposta::No, CodiciIva::Campo::Nessuno, nullptr},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        avvisi.azzera();
        // An answer is queued for every row, also where only a plain message is expected.
        avvisi.rispondi(c.risposta);
        CodiciIva::Dati d;
        d.codice = QString::fromLatin1(c.codice);
        d.descrizione = QString::fromLatin1(c.descrizione);
        d.aliquota = c.aliquota;
        d.opzioneIndetraibile = c.opzione;
        d.monteAcquisti = c.monte;
        d.codiceDetraibile = QString::fromLatin1(c.detraibile);
        d.natura = c.natura;
        EXPECT_EQ(iva->verificaObbligatori(d, QStringLiteral("Codici IVA")), c.atteso);
        if (c.messaggio) {
            ASSERT_FALSE(avvisi.voci.isEmpty());
            // The last message is compared, so a question asked before it does not disturb the
            // case.
            EXPECT_EQ(avvisi.voci.last().testo, QString::fromUtf8(c.messaggio));
            EXPECT_EQ(avvisi.voci.last().titolo, QStringLiteral("Codici IVA"));
        }
    }
}

TEST_P(MotoreIva, RigheDellaStampa)
{
    // Inserted with the higher code first; the rows for the print must come back sorted, 004
    // before 022.
    inserisci(QStringLiteral("022"), 22, 0, 1);
    inserisci(QStringLiteral("004"), 4);
    // A null in the column must print as "Non definito" and not as empty text.
    ASSERT_TRUE(db.esegui(
        QStringLiteral("UPDATE \"Codici Iva\" SET \"Tipo allegato clifor\" = NULL WHERE \"Codice IVA\" = '004'")));
    const auto righe = iva->righeStampa();
    ASSERT_EQ(righe.size(), 2);
    // The rows are read with lower-case keys, unlike the column names used elsewhere in these
    // tests.
    EXPECT_EQ(righe.at(0).value(QStringLiteral("codice iva")).toString(), QStringLiteral("004"));
    EXPECT_EQ(righe.at(0).value(QStringLiteral("destipoallegato")).toString(), QStringLiteral("Non definito"));
    EXPECT_EQ(righe.at(1).value(QStringLiteral("destipoopspesometro")).toString(), QStringLiteral("Escludi"));
}

// Applies to MotoreIva alone; the suite below has its own list of values.
CORVELLA_SU_ENTRAMBI_I_MOTORI(MotoreIva);

// `accettabile` is judged on the formatted code and not on the text typed.
struct CasoCodice
{
    const char *digitato;
    const char *atteso;
    bool accettabile;
};

// A suite of its own, because its parameter is a code to try and no database is needed.
class CodiceIva : public testing::TestWithParam<CasoCodice>
{};

TEST_P(CodiceIva, FormatoEPrimoCarattere)
{
    // Formatting must come first: "5" is accepted only because it has become "005".
    const QString c = CodiciIva::formattaCodice(QString::fromLatin1(GetParam().digitato));
    EXPECT_EQ(c, QString::fromLatin1(GetParam().atteso));
    EXPECT_EQ(CodiciIva::codiceAccettabile(c), GetParam().accettabile);
}

// An accepted code starts with zero once padded to three digits, so "105" and "905" keep their
// form but are refused. Zero and empty text both format to nothing, which is refused as well.
INSTANTIATE_TEST_SUITE_P(Codici,
                         CodiceIva,
                         testing::Values(CasoCodice{"5", "005", true},
                                         CasoCodice{" 22 ", "022", true},
                                         CasoCodice{"105", "105", false},
                                         CasoCodice{"0", "", false},
                                         CasoCodice{"", "", false},
                                         CasoCodice{"905", "905", false}));

// The typed percentage counts only with option 3; option 0 gives 0 even when "40" is typed. In the
// other direction a stored 100 goes back to option 2, and 40, which has no option of its own, to
// option 3.
TEST(IndetraibilitaIva, OpzioniEPercentuali)
{
    EXPECT_EQ(CodiciIva::percentualeIndetraibile(0, QStringLiteral("40")), 0);
    EXPECT_EQ(CodiciIva::percentualeIndetraibile(1, QString()), 50);
    EXPECT_EQ(CodiciIva::percentualeIndetraibile(2, QString()), 100);
    EXPECT_EQ(CodiciIva::percentualeIndetraibile(3, QStringLiteral("40")), 40);
    EXPECT_EQ(CodiciIva::opzioneIndetraibile(40), 3);
    EXPECT_EQ(CodiciIva::opzioneIndetraibile(100), 2);
}

} // namespace
