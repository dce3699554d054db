/*
 * Checks the table of document types and the progressive numbering built on it, the numbering on
 * both database engines. A type supplies the counter key and the header table, while a counter
 * belongs to a key and a series. Numbering proposes the last recorded number plus one, looks for a
 * free number among the stored headers, and locks and records the counter inside a transaction.
 * The company parameters and the captions of the free fields are also looked up by type.
 */
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/NumerazioneDocumenti.h"
#include "documents/ParametriDocumento.h"
#include "documents/TipiDocumento.h"
#include "support/DbTest.h"
#include "support/Righe.h"

namespace {

// Expected values for one type. The four invoice kinds, credit note included, share key FI and
// table Fatture, which is why they draw on one number sequence in the tests below.
struct CasoTipo
{
    const char *parola;
    const char *didascalia;
    const char *chiave;
    const char *lettera;
    const char *tabella;
    const char *prefisso;
};

class TipiDocumentoTest : public testing::TestWithParam<CasoTipo>
{};

TEST_P(TipiDocumentoTest, OgniParolaFissaDidascaliaChiaveLetteraTabella)
{
    const CasoTipo &c = GetParam();
    // The word is passed as "fattura " or "ddt ", so the lookup has to ignore case and trailing
    // blanks.
    const TipoDocumento *t = TrovaTipoDocumento(QString::fromUtf8(c.parola).toLower() + QStringLiteral(" "));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->didascalia, QString::fromUtf8(c.didascalia));
    EXPECT_EQ(t->chiave, QString::fromUtf8(c.chiave));
    EXPECT_EQ(t->lettera, QString::fromUtf8(c.lettera));
    EXPECT_EQ(t->tabella, QString::fromUtf8(c.tabella));
    EXPECT_EQ(t->prefisso, QString::fromUtf8(c.prefisso));
}

// The cases are filled by position and every field is a plain string, so two swapped values still
// compile and show only as a failed comparison.
INSTANTIATE_TEST_SUITE_P(
    Otto,
    TipiDocumentoTest,
    testing::Values(CasoTipo{"FATTURA", "Fattura immediata", "FI", "F", "Fatture", "FATTURA"},
                    CasoTipo{"FATTURA ACCOMPAGNATORIA", "Fattura accompagnatoria", "FI", "F", "Fatture", "FATTURA"},
                    CasoTipo{"FATTURA DIFFERITA", "Fattura differita", "FI", "F", "Fatture", "FATTURA"},
                    CasoTipo{"NOTA CREDITO", "Nota di credito", "FI", "F", "Fatture", "FATTURA"},
                    CasoTipo{"DDT", "Documento di trasporto", "DT", "D", "Documenti di trasporto", "DDT"},
                    CasoTipo{"ORDINE", "Ordine a fornitore", "OF", "O", "Ordini a Fornitori", "ORDINE"},
                    CasoTipo{"IMPEGNO", "Impegno da cliente", "IC", "I", "Impegni da Clienti", "IMPEGNO"},
                    CasoTipo{"PREVENTIVO", "Preventivo", "PC", "P", "Preventivi", "PREVENTIVO"}));

// The columns of the company table each type reads its causal, colour and free text from.
TEST(TipiDocumento, ColonneDellaTabellaAziendaPerTipo)
{
    const struct
    {
        const char *parola, *causale, *colore, *testo;
    } casi[] = {
        {"FATTURA", "Codice causale fatture", "Colore fatture", "Testo libero fatture"},
        {"FATTURA ACCOMPAGNATORIA", "Codice causale fatture", "Colore fatture", "Testo libero fatture"},
        {"FATTURA DIFFERITA", "Codice causale fatture", "Colore fatture", "Testo libero fatture"},
        {"NOTA CREDITO", "Codice causale n/credito", "Colore fatture", "Testo libero note credito"},
        {"DDT", "Codice causale DDT", "Colore ddt", "Testo libero DdT"},
        {"ORDINE", "Codice causale ordini", "Colore ordini", "Testo libero ordini"},
        {"IMPEGNO", "Codice causale impegni", "Colore impegni", "Testo libero impegni"},
        {"PREVENTIVO", "Codice causale preventivi", "Colore preventivi", "Testo libero preventivi"},
    };
    for (const auto &c : casi) {
        const TipoDocumento *t = TrovaTipoDocumento(QString::fromUtf8(c.parola));
        // Stops the whole loop on a missing type, because the next lines dereference the pointer.
        ASSERT_NE(t, nullptr) << c.parola;
        EXPECT_EQ(t->colonnaCausale, QString::fromUtf8(c.causale)) << c.parola;
        EXPECT_EQ(t->colonnaColore, QString::fromUtf8(c.colore)) << c.parola;
        EXPECT_EQ(t->colonnaTestoLibero, QString::fromUtf8(c.testo)) << c.parola;
    }
    // The accompanying invoice names a second causal column besides the one it shares with the
    // other invoices; the parameters test further down shows which of the two wins.
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("FATTURA ACCOMPAGNATORIA"))->colonnaCausaleAlternativa,
              QStringLiteral("Codice causale fatture acc"));
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("ORDINE"))->comandoF3, QStringLiteral("mnuOrdini"));
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("IMPEGNO"))->comandoF3, QStringLiteral("mnuImpegni"));
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("PREVENTIVO"))->comandoF3, QStringLiteral("mnuPreventivi"));
}

TEST(TipiDocumento, DifferenzeDiLayoutEDiSalvataggio)
{
    // An unknown word gives a null pointer and not a default type, so callers must check before
    // using the result.
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("BOLLA")), nullptr);
    const auto *nc = TrovaTipoDocumento(QStringLiteral("NOTA CREDITO"));
    EXPECT_TRUE(nc->nascosti.contains(QStringLiteral("txtNumeroDDT")));
    EXPECT_EQ(nc->requisito, TipoDocumento::Requisito::Nessuno);
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("FATTURA"))->requisito, TipoDocumento::Requisito::ControparteCliente);
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("ORDINE"))->requisito, TipoDocumento::Requisito::IncrementaOrdinato);
    // Transport columns: written by all but the immediate invoice and the credit note, read back
    // by the five types that show them.
    for (const auto &t : TipiDocumento())
        EXPECT_EQ(t.salvaTrasporto, t.parola != QLatin1String("FATTURA") && t.parola != QLatin1String("NOTA CREDITO"))
            << t.parola.toStdString();
    // The deferred invoice passes the loop above as a writer of the transport columns, yet it does
    // not read them back.
    EXPECT_FALSE(TrovaTipoDocumento(QStringLiteral("FATTURA DIFFERITA"))->datiTrasporto);
    EXPECT_TRUE(
        TrovaTipoDocumento(QStringLiteral("FATTURA DIFFERITA"))->abilitati.contains(QStringLiteral("txtCompetenzaIVA")));
    EXPECT_EQ(TrovaTipoDocumento(QStringLiteral("IMPEGNO"))->didascaliaDataDDT, QStringLiteral("Data evasione prev."));
    // Four types share the letter F and the lookup answers with the plain invoice, so the exact
    // kind cannot be recovered from the letter alone. Lower case is accepted.
    EXPECT_EQ(TipoDocumentoDaLettera(QStringLiteral("f"))->parola, QStringLiteral("FATTURA"));
}

class NumerazioneDocumentiTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Query q(db);
        // With no counters left, every key and series starts from 1 in each test.
        ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Numerazione Progressiva\""), {}));
    }

    // Writes a document header directly, without a save and without moving the counter, so a test
    // can have numbers taken that the counter knows nothing about.
    void testata(
        const QString &tabella, qint64 numero, const QString &serie, const QDate &data = {}, const QString &tipo = {})
    {
        ASSERT_TRUE(inserisciRiga(db,
                                  tabella,
                                  {{QStringLiteral("Numero"), double(numero)},
                                   {QStringLiteral("Serie"), serie.isNull() ? QStringLiteral("") : serie},
                                   {QStringLiteral("data"), data.isValid() ? QVariant(data) : QVariant()},
                                   {QStringLiteral("Tipo documento"), tipo}}));
    }

    // Reads the stored counter, or -1 when the row does not exist, which keeps "no counter" apart
    // from a counter of 0. A null series is turned into empty text first, since SQL equality never
    // matches NULL.
    qint64 contatore(const QString &chiave, const QString &serie)
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Numero Documento\" FROM \"Numerazione Progressiva\" "
                                            "WHERE \"Tipo di Documento\" = ? AND \"Serie\" = ?"),
                             {chiave, serie.isNull() ? QStringLiteral("") : serie}));
        return q.next() ? qint64(q.valore(0).toDouble()) : -1;
    }

    // These refer to the looked-up entries themselves, not to copies, so the entries must outlive
    // the fixture and all three words must exist in the table.
    const TipoDocumento &fattura = *TrovaTipoDocumento(QStringLiteral("FATTURA"));
    const TipoDocumento &nota = *TrovaTipoDocumento(QStringLiteral("NOTA CREDITO"));
    const TipoDocumento &ddt = *TrovaTipoDocumento(QStringLiteral("DDT"));
};

TEST_P(NumerazioneDocumentiTest, PropostaDalContatoreCondivisoDaFattureENote)
{
    EXPECT_EQ(ProponiNumeroDocumento(db, fattura, QString()), 1);
    {
        TransazioneAzienda tr(db);
        // Recorded through the credit note with a blank series, then read back through the invoice
        // with a null one: both must reach the same row.
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, nota, QStringLiteral(" "), 7, QDate(2025, 3, 1)));
        ASSERT_TRUE(tr.commit());
    }
    // One counter for the empty series whatever blank was passed, shared by every invoice kind.
    EXPECT_EQ(contatore(QStringLiteral("FI"), QString()), 7);
    EXPECT_EQ(ProponiNumeroDocumento(db, fattura, QString()), 8);
    EXPECT_EQ(ProponiNumeroDocumento(db, nota, QStringLiteral("  ")), 8);
    // The delivery note has its own key and series A its own row, so neither sees the 7 and both
    // start from 1.
    EXPECT_EQ(ProponiNumeroDocumento(db, ddt, QString()), 1);
    EXPECT_EQ(ProponiNumeroDocumento(db, fattura, QStringLiteral("A")), 1);
    // The counter moves back when a lower number is recorded (a gap filled by hand).
    {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, fattura, QString(), 3, QDate()));
        ASSERT_TRUE(tr.commit());
    }
    EXPECT_EQ(ProponiNumeroDocumento(db, fattura, QString()), 4);
    // The proposals for the delivery note and for series A left no rows behind: proposing only
    // reads, and recording creates the counter.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Numerazione Progressiva")), 1);
}

TEST_P(NumerazioneDocumentiTest, NumeroLiberoSaltaINumeriPresiDaOgniTipoDellaTabella)
{
    testata(QStringLiteral("Fatture"), 5, QString(), {}, QStringLiteral("NOTA CREDITO"));
    testata(QStringLiteral("Fatture"), 6, QString(), {}, QStringLiteral("FATTURA"));
    testata(QStringLiteral("Fatture"), 8, QString(), {}, QStringLiteral("FATTURA"));
    testata(QStringLiteral("Fatture"), 5, QStringLiteral("B"), {}, QStringLiteral("FATTURA"));
    // The search climbs from the requested number to the first one not stored. In the empty series
    // 5, 6 and 8 are taken, so 5 leads to 7 and 8 leads to 9. The 5 belongs to a credit note and
    // still blocks an invoice.
    EXPECT_EQ(NumeroDocumentoLibero(db, fattura, 5, QStringLiteral(" ")), 7);
    EXPECT_EQ(NumeroDocumentoLibero(db, fattura, 7, QString()), 7);
    EXPECT_EQ(NumeroDocumentoLibero(db, fattura, 8, QString()), 9);
    // "b " is normalised to B, where only 5 is taken, so the answer is 6 and the 6 of the empty
    // series does not count.
    EXPECT_EQ(NumeroDocumentoLibero(db, fattura, 5, QStringLiteral("b ")), 6);
    // Zero is not a usable number, so the search begins at 1.
    EXPECT_EQ(NumeroDocumentoLibero(db, fattura, 0, QString()), 1);
    // Delivery notes are stored in another table, where 5 is still free.
    EXPECT_EQ(NumeroDocumentoLibero(db, ddt, 5, QString()), 5);
}

TEST_P(NumerazioneDocumentiTest, IlBloccoEIlContatoreSiAnnullanoConLaTransazione)
{
    {
        TransazioneAzienda tr(db);
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, ddt, QStringLiteral("X"), 10, QDate(2025, 1, 2)));
        ASSERT_TRUE(tr.commit());
    }
    {
        // This block ends without a commit, so its destructor rolls back everything done inside
        // it: the step of X from 10 to 11 and the new counter for Y.
        TransazioneAzienda tr(db);
        ASSERT_TRUE(BloccaNumerazioneDocumento(db, ddt, QStringLiteral("X")));
        ASSERT_TRUE(BloccaNumerazioneDocumento(db, ddt, QStringLiteral("Y")));
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, ddt, QStringLiteral("X"), 11, QDate(2025, 1, 3)));
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, ddt, QStringLiteral("Y"), 1, QDate(2025, 1, 3)));
    }
    EXPECT_EQ(contatore(QStringLiteral("DT"), QStringLiteral("X")), 10);
    // Y had no counter before the transaction, so after the rollback its row must be gone, not
    // left at zero.
    EXPECT_EQ(contatore(QStringLiteral("DT"), QStringLiteral("Y")), -1);
    // Series are trimmed and put in upper case, so differently typed forms meet in one counter.
    EXPECT_EQ(SerieDocumento(QStringLiteral(" ab ")), QStringLiteral("AB"));
    // A null series must become empty text that is not null, or comparisons with the stored empty
    // series would find nothing.
    EXPECT_FALSE(SerieDocumento(QString()).isNull());
}

TEST_P(NumerazioneDocumentiTest, AvvisoDiSequenzaNonBloccaENonAppareSuiDocumentiSalvati)
{
    testata(QStringLiteral("Fatture"), 40, QString(), QDate(2025, 5, 10), QStringLiteral("FATTURA"));
    testata(QStringLiteral("Fatture"), 41, QString(), QDate(2025, 5, 20), QStringLiteral("NOTA CREDITO"));
    // The last stored number is 41, so 42 would be in sequence and 50 is not; the date, 1 June, is
    // later than 20 May and adds no warning.
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 50, QDate(2025, 6, 1), true),
              QStringLiteral("Numeraz. fuori sequenza, numero ultimo docum. 41"));
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 42, QDate(2025, 6, 1), true), QString());
    // The same day as the previous document is accepted; the next check, one day earlier, is not.
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 42, QDate(2025, 5, 20), true), QString());
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 42, QDate(2025, 5, 19), true),
              QStringLiteral("Numeraz. fuori sequenza, data docum. prec. 20/05/2025"));
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 50, QDate(2025, 5, 1), true),
              QStringLiteral("Numeraz. fuori sequenza, numero ultimo docum. 41, data docum. prec. 20/05/2025"));
    // For 41 itself the previous document is number 40, so the date is compared with 10 May and
    // not with 20 May, and the number raises no warning.
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 41, QDate(2025, 5, 1), true),
              QStringLiteral("Numeraz. fuori sequenza, data docum. prec. 10/05/2025"));
    // The same number and date gave the double warning above; turning the sixth argument off, or
    // the seventh on as in the next check, silences it.
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 50, QDate(2025, 5, 1), false), QString());
    EXPECT_EQ(VerificaSequenzaNumerazione(db, fattura, QString(), 50, QDate(2025, 5, 1), true, true), QString());
}

TEST_P(NumerazioneDocumentiTest, ParametriPerTipoEImportiFissi)
{
    Query q(db);
    // Both tables are emptied so that the values read below can come only from the rows inserted
    // here or from defaults.
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\""), {}));
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Importi Fissi\""), {}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Tabella Azienda"),
                              {{QStringLiteral("Codice causale fatture"), QStringLiteral("001")},
                               {QStringLiteral("Codice causale fatture acc"), QStringLiteral("")},
                               {QStringLiteral("Codice causale n/credito"), QStringLiteral("004")},
                               {QStringLiteral("Testo libero note credito"), QStringLiteral("Reso")},
                               {QStringLiteral("Colore fatture"), 255},
                               {QStringLiteral("Abilita email fatture"), -1},
                               {QStringLiteral("Codice Iva Standard"), QStringLiteral("")}}));
    const auto *fa = TrovaTipoDocumento(QStringLiteral("FATTURA ACCOMPAGNATORIA"));
    auto p = LeggiParametriDocumento(db, fa, QStringLiteral("Fattura accompagnatoria"));
    // The accompanying invoice's own causal column is blank, so the shared invoice column supplies
    // 001.
    EXPECT_EQ(p.causalePredefinita, QStringLiteral("001"));
    // The flag is stored as -1 and must read as true.
    EXPECT_TRUE(p.emailFatture);
    // The inserted row gives no font for the notes, so Arial at size 8 is the default.
    EXPECT_EQ(p.fontNoteFatture, QStringLiteral("Arial"));
    EXPECT_EQ(p.fontSizeNoteFatture, 8);
    // An empty table of fixed amounts gives default amounts and is not an error.
    EXPECT_EQ(p.importiFissi.bolloFatturaEsente, Valuta());
    // The blank standard VAT code raises exactly one notice; the count is checked again after the
    // code is filled in, to show that the second read adds none.
    ASSERT_EQ(avvisi.testi().size(), 1);
    EXPECT_EQ(avvisi.testi().first(),
              QStringLiteral("Attenzione: per un calcolo corretto dei documenti completare i parametri azienda "
                             "indicando il codice iva standard."));

    ASSERT_TRUE(q.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"Codice causale fatture acc\" = '002', "
                                        "\"Codice Iva Standard\" = '022'"),
                         {}));
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Importi Fissi"),
                              {{QStringLiteral("Bollo fattura esente"), Valuta::daIntero(2).perDb()},
                               {QStringLiteral("Fino a 2"), Valuta::daIntero(1000).perDb()}}));
    p = LeggiParametriDocumento(db, fa, QString());
    // Once filled, the type's own causal column takes precedence over the shared one.
    EXPECT_EQ(p.causalePredefinita, QStringLiteral("002"));
    EXPECT_EQ(p.importiFissi.bolloFatturaEsente, Valuta::daIntero(2));
    // The column captions count from 1 and the array from 0, so "Fino a 2" lands at index 1.
    EXPECT_EQ(p.importiFissi.finoA[1], Valuta::daIntero(1000));
    EXPECT_EQ(avvisi.testi().size(), 1);

    // The same company row read for another type: causal and free text come from the credit note's
    // own columns, the colour from the one it shares with invoices.
    p = LeggiParametriDocumento(db, TrovaTipoDocumento(QStringLiteral("NOTA CREDITO")), QString());
    EXPECT_EQ(p.causalePredefinita, QStringLiteral("004"));
    EXPECT_EQ(p.testoLibero, QStringLiteral("Reso"));
    EXPECT_EQ(p.coloreDocumento, 255);
}

TEST_P(NumerazioneDocumentiTest, UnaSecondaPostazioneAttendeIlBloccoDellaNumerazione)
{
    // A second connection to the same database plays the other workstation.
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(parametri()));
    Query breve(altra);
    // The second workstation gives up at once instead of waiting the usual few seconds.
    ASSERT_TRUE(breve.esegui(GetParam() == MotoreDb::Sqlite ? QStringLiteral("PRAGMA busy_timeout = 100")
                                                            : QStringLiteral("SET lock_timeout TO '100ms'"),
                             {}));
    {
        TransazioneAzienda tr(db);
        // Gives W a counter of 7, while Z stays without one; the loop must find both equally
        // lockable.
        ASSERT_TRUE(AggiornaNumerazioneDocumento(db, fattura, QStringLiteral("W"), 7, QDate(2025, 1, 2)));
        ASSERT_TRUE(tr.commit());
    }
    // A series with no counter yet, and one already counted: held alike, the counter kept.
    for (const QString &s : {QStringLiteral("Z"), QStringLiteral("W")}) {
        {
            TransazioneAzienda prima(db);
            ASSERT_TRUE(BloccaNumerazioneDocumento(db, fattura, s));
            {
                TransazioneAzienda seconda(altra);
                // The refusal may come at either step, when the second transaction starts or when
                // it asks for the counter, since SQLite locks the whole database for writing;
                // either counts as held. The lower-case series must reach the same lock as the
                // upper-case one.
                EXPECT_FALSE(seconda.valida() && BloccaNumerazioneDocumento(altra, nota, s.toLower()))
                    << "invoices and credit notes share one counter: " << s.toStdString();
            }
            // The lock lasts as long as the first transaction, so this commit is what lets the
            // second workstation through below.
            ASSERT_TRUE(prima.commit());
        }
        TransazioneAzienda seconda(altra);
        ASSERT_TRUE(seconda.valida());
        EXPECT_TRUE(BloccaNumerazioneDocumento(altra, nota, s));
        ASSERT_TRUE(seconda.commit());
    }
    // Locking W several times did not move its counter: it is still 7, so 8 is proposed.
    EXPECT_EQ(ProponiNumeroDocumento(db, fattura, QStringLiteral("W")), 8);
    altra.chiudi();
}

TEST_P(NumerazioneDocumentiTest, DidascalieDeiCampiLiberiPerPrefisso)
{
    const auto &differita = *TrovaTipoDocumento(QStringLiteral("FATTURA DIFFERITA"));
    // With nothing stored, the caption passed as the last argument comes back.
    EXPECT_EQ(LeggiDidascaliaLibero(db, fattura, 2, QStringLiteral("Libero2")), QStringLiteral("Libero2"));
    // Captions are kept by type prefix. The credit note and the deferred invoice both have
    // FATTURA, so text written through one is read through the other, while the delivery note
    // keeps its default.
    ASSERT_TRUE(ScriviDidascaliaLibero(db, nota, 2, QStringLiteral("Matricola")));
    EXPECT_EQ(LeggiDidascaliaLibero(db, differita, 2, QStringLiteral("Libero2")), QStringLiteral("Matricola"))
        << "one pair for every invoice kind";
    EXPECT_EQ(LeggiDidascaliaLibero(db, ddt, 2, QStringLiteral("Libero2")), QStringLiteral("Libero2"));
    // The new caption is trimmed and cut to 50 characters: 60 letters and a blank give 50 letters.
    EXPECT_EQ(NuovaDidascaliaLibero(QString(60, QLatin1Char('x')) + QStringLiteral(" "), QStringLiteral("A")),
              QString(50, QLatin1Char('x')));
    // Text made only of blanks counts as no entry, so the caption passed as the second argument
    // stays.
    EXPECT_EQ(NuovaDidascaliaLibero(QStringLiteral("   "), QStringLiteral("A")), QStringLiteral("A"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(NumerazioneDocumentiTest);

} // namespace
