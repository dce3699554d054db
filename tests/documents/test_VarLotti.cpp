/*
 * Checks how VarLotti rewrites the fulfilled quantities of a commitment that is already stored.
 * The fixture writes one commitment with three rows of 10 pieces and applies it to the item
 * totals; each test loads it with Localizza_Record, edits evasa in the loaded rows and passes
 * header and rows to AggiornaQtaEvasa. The result is read back as text: scritte() lists the new
 * movement rows, while istantanea() copies three whole tables, so that a refused or failed update
 * can be compared before and after.
 */
#include "rules/ProvaMagazzino.h"

#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "documents/VarLotti.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "support/Righe.h"

#include <QSqlRecord>

namespace {

// A commitment (reason 050, committed +) of three rows, its fulfilment reason 051 (committed -).
class VarLottiTest : public ProvaMagazzino
{
protected:
    void SetUp() override
    {
        ProvaMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        causale(QStringLiteral("050"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("+")}});
        causale(QStringLiteral("051"), {{QStringLiteral("Qta Impegnato"), QStringLiteral("-")}});
        esegui(QStringLiteral("INSERT INTO \"Causali evasione\" (\"Causale ord/imp\", \"Causale evasione\", "
                              "\"Causale carico\", \"Causale bolla\", \"Causale fattura\") VALUES "
                              "('050', '051', '051', '051', '051')"));
        articolo(QStringLiteral("A1"));
        ASSERT_TRUE(inserisciRiga(db,
                                  QStringLiteral("Impegni da Clienti"),
                                  {{QStringLiteral("Numero"), 8.0},
                                   {QStringLiteral("Serie"), QStringLiteral("")},
                                   {QStringLiteral("data"), QDate(2024, 3, 1)},
                                   {QStringLiteral("Causale Magazzino"), QStringLiteral("050")}}));
        m_movimento = GetNuovoNumeroMovimento(db).value_or(0);
        QList<RigaMagazzino> righe;
        // Already fulfilled out of the 10 on each row, 6 in all. This is only noted on the
        // commitment rows; no 051 movement is written for it.
        const double evase[] = {4, 0, 2};
        for (int i = 0; i < 3; ++i) {
            RigaMagazzino r = riga(QStringLiteral("050"), QStringLiteral("A1"), 10, 100);
            r.numeroMovimento = m_movimento;
            r.numeroRiga = i;
            r.numero = 8;
            r.serie = QStringLiteral("");
            r.tipoDocumento = QStringLiteral("I");
            r.prezzoUnitario = 10;
            r.sconto1 = 10;
            r.sconto2 = 5;
            r.quantitaEvasa = evase[i];
            righe << r;
        }
        ASSERT_TRUE(InserisciRigheMagazzino(db, righe));
        // Only the 050 rows reach the totals: 3 x 10 gives a committed quantity of 30, from which
        // the sums in the tests start.
        ASSERT_TRUE(ApplicaMovimentiAProgressivi(db, righe));
    }

    QStringList istantanea()
    {
        QStringList righe;
        for (const char *t : {"Movimenti Magazzino", "Contabile Articoli", "Impegni da Clienti"}) {
            Query q(db);
            EXPECT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(t)), {}));
            while (q.next()) {
                const QSqlRecord r = q.qt().record();
                QStringList v;
                for (int i = 0; i < r.count(); ++i)
                    v << r.value(i).toString();
                righe << QString::fromUtf8(t) + QLatin1Char(':') + v.join(QLatin1Char('|'));
            }
        }
        // The SELECT has no ORDER BY, so sorting keeps a mere change in row order from looking
        // like a change in the data.
        righe.sort();
        return righe;
    }

    // The written movement rows: number offset, row, reversal, quantity, value, note.
    QStringList scritte()
    {
        // Type M leaves out the commitment's own rows, stored with type I. The last two values are
        // the reason and the commitment row the movement row refers to.
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Flag Storno\", \"Quantità\", "
                                    "\"IMPORTO\", \"Note movimento\", \"Causale Magazzino\", \"Riga Orim\" "
                                    "FROM \"Movimenti Magazzino\" WHERE \"Tipo documento\" = 'M' ORDER BY 1, 2"),
                     {}));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8")
                     .arg(q.valore(0).toInt() - m_movimento)
                     .arg(q.valore(1).toInt())
                     .arg(q.valore(2).toInt())
                     .arg(q.valore(3).toDouble())
                     .arg(Valuta::daDb(q.valore(4)).testo(2))
                     .arg(q.valore(5).toString(), q.valore(6).toString())
                     .arg(q.valore(7).toInt());
        return r;
    }

    // Movement number of the commitment. scritte() subtracts it, so the expected texts hold
    // whatever number the database hands out.
    qint32 m_movimento = 0;
};

// 4 set to 6, 0 left at 0, 2 set to 0: the reversal of 4 and 2, the new 6; each discount on the
// gross value.
TEST_P(VarLottiTest, StornoDelleEvasePrecedentiENuoveEvase)
{
    VarLotti v(db, 31);
    TestataVarLotti t;
    QList<RigaVarLotti> righe;
    // The rows were stored with an empty series; the null QString here has to find them all the
    // same.
    ASSERT_TRUE(v.Localizza_Record(QStringLiteral("I"), 8, QString(), t, righe));
    EXPECT_EQ(t.causale, QStringLiteral("050"));
    EXPECT_EQ(t.movimento, m_movimento);
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe.at(0).evasa, 4);
    // 10.5 is more than the 10 committed, so it is refused with one notice, cleared before the
    // update is checked for its own.
    EXPECT_FALSE(VarLotti::quantitaAmmessa(righe.at(0), 10.5));
    EXPECT_EQ(avvisi.voci.size(), 1);
    avvisi.azzera();
    righe[0].evasa = 6;
    righe[2].evasa = 0;
    // The old quantities are reversed in the first movement after the commitment, the new ones go
    // in the second. Row 1 is 0 before and after and gives no line; row 2 ends at 0 and appears
    // only in the reversal. Taking the 5% after the 10% would give 34.20, not 34.00.
    ASSERT_TRUE(v.AggiornaQtaEvasa(t, righe));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // 40 - 4 - 2, 20 - 2 - 1, 60 - 6 - 3.
    EXPECT_EQ(scritte(),
              (QStringList{QStringLiteral("1/0 1 4 34.00 STORNO EVASIONE PREC. AUTOM. 051 0"),
                           QStringLiteral("1/1 1 2 17.00 STORNO EVASIONE PREC. AUTOM. 051 2"),
                           QStringLiteral("2/0 0 6 51.00 NUOVI MOVIM.EVASIONE AUTOM. 051 0")}));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Quantità Evasa\" FROM \"Movimenti Magazzino\" WHERE "
                                        "\"Numero Movimento\" = ? ORDER BY \"Numero Riga\""),
                         {m_movimento}));
    QList<double> evase;
    while (q.next())
        evase << q.valore(0).toDouble();
    EXPECT_EQ(evase, (QList<double>{6, 0, 0}));
    // Committed 30, less the old 6 fulfilled given back, less the new 6.
    EXPECT_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("A1")), 30 + 6 - 6);
}

// No fulfilment reason for the commitment's reason, or a failure at any statement: nothing written.
TEST_P(VarLottiTest, NienteScrittoSenzaCausaleOConUnGuasto)
{
    VarLotti v(db, 31);
    TestataVarLotti t;
    QList<RigaVarLotti> righe;
    ASSERT_TRUE(v.Localizza_Record(QStringLiteral("I"), 8, QString(), t, righe));
    for (auto &r : righe)
        r.evasa = r.quantita;
    // With the row moved to 059, reason 050 has no fulfilment reason. It is put back before the
    // loop, which needs the lookup to succeed.
    esegui(QStringLiteral("UPDATE \"Causali evasione\" SET \"Causale ord/imp\" = '059'"));
    QStringList prima = istantanea();
    EXPECT_FALSE(v.AggiornaQtaEvasa(t, righe));
    EXPECT_EQ(avvisi.testi().value(0), QStringLiteral("Causale evasione 050 non trovata."));
    EXPECT_EQ(istantanea(), prima);
    esegui(QStringLiteral("UPDATE \"Causali evasione\" SET \"Causale ord/imp\" = '050'"));

    bool riuscito = false;
    // Each pass makes the n-th statement fail. Once n is larger than the number of statements the
    // update runs, no fault strikes, contate stays below n and the call succeeds, which ends the
    // loop; 500 is only a stop in case that never happens.
    for (int n = 1; n < 500 && !riuscito; ++n) {
        prima = istantanea();
        int contate = 0;
        ImpostaGuastoDiProva([&](const QString &) { return ++contate == n; });
        riuscito = v.AggiornaQtaEvasa(t, righe);
        // The fault is taken away before istantanea() runs, so the comparison reads the tables
        // undisturbed.
        ImpostaGuastoDiProva({});
        if (contate >= n) {
            ASSERT_FALSE(riuscito) << "statement " << n;
            ASSERT_EQ(istantanea(), prima) << "statement " << n;
        }
    }
    EXPECT_TRUE(riuscito);
    // 30 committed; the 6 fulfilled before given back, the 30 now fulfilled taken off.
    EXPECT_EQ(numero(QStringLiteral("Quantità Impegnato"), QStringLiteral("A1")), 6);
}

// The commitment stamped by another window since it was loaded: asked first; No writes nothing.
TEST_P(VarLottiTest, TestataMarcataDaAltriChiedePrima)
{
    VarLotti v(db, 31);
    TestataVarLotti t;
    QList<RigaVarLotti> righe;
    ASSERT_TRUE(v.Localizza_Record(QStringLiteral("I"), 8, QString(), t, righe));
    // The second object has to load after the first, since its load is what marks the header. The
    // snapshot comes later still, so the mark itself does not count as a change.
    VarLotti altra(db, 32);
    TestataVarLotti t2;
    QList<RigaVarLotti> r2;
    ASSERT_TRUE(altra.Localizza_Record(QStringLiteral("I"), 8, QString(), t2, r2));
    righe[1].evasa = 3;
    const QStringList prima = istantanea();
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_FALSE(v.AggiornaQtaEvasa(t, righe));
    ASSERT_FALSE(avvisi.voci.isEmpty());
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_EQ(istantanea(), prima);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(VarLottiTest);

} // namespace
