/*
 * Rows handed one at a time to InserimentoRighe must reach the table in order and unchanged, and a
 * refused block must fail the write. The fixture builds its own table from a textual declaration,
 * through Schema and the dialect's DDL, so one text serves both engines. The tests add rows with
 * aggiungi(), then call concludi() to write what is still pending and learn of a late failure.
 * Keeping or undoing the rows is left to the TransazioneAzienda around the writer.
 */
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "support/DbTest.h"
#include "support/Righe.h"

namespace {

// "Numero" is assigned by the engine and so shows the order of insertion; the unique index on
// "Codice" is what makes the engine refuse a block below.
const char *const DichiarazioneBlocchi = R"(
TABLE "Prova Blocchi"
"Numero" COUNTER
"Codice" TEXT(20) REQUIRED
"Testo" TEXT(60)
"Importo" CURRENCY
"Data" DATETIME
"Note" MEMO
INDEX "PrimaryKey" PRIMARY ("Numero")
INDEX "Codice" UNIQUE ("Codice")
)";

class InserimentoRigheTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function only, so this
        // one has to stop by itself before using db.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString errore;
        const auto s = Schema::leggi(QString::fromUtf8(DichiarazioneBlocchi), QStringLiteral("prova"), &errore);
        ASSERT_TRUE(s.has_value()) << errore.toStdString();
        ASSERT_TRUE(db.eseguiTutti(db.dialetto().ddlTabella(s->tabelle().first())))
            << db.ultimoErrore().descrizione.toStdString();
    }

    // The values given to aggiungi() follow this order. "Numero" is left out so that the engine
    // numbers the rows.
    const QStringList colonne{QStringLiteral("Codice"),
                              QStringLiteral("Testo"),
                              QStringLiteral("Importo"),
                              QStringLiteral("Data"),
                              QStringLiteral("Note")};
};

// Full blocks and a last short one land in the order given, each value as it was: texts that
// look like SQL, quotes, accents, Null, amounts to the fourth decimal, dates.
TEST_P(InserimentoRigheTest, LeRigheArrivanoInOrdineConIValoriIntatti)
{
    const QStringList testi{QStringLiteral("l'apostrofo"),
                            QStringLiteral("'); DROP TABLE \"Prova Blocchi\"; --"),
                            QStringLiteral("Forlì è più"),
                            QStringLiteral("?, ?, $1 \\ %"),
                            QString()};
    TransazioneAzienda tr(db);
    InserimentoRighe ins(db, QStringLiteral("Prova Blocchi"), colonne);
    // Two full blocks and three rows more, so that concludi() still has a short block to write.
    const int n = ins.righePerBlocco() * 2 + 3;
    QStringList attese;
    for (int i = 0; i < n; ++i) {
        const QString codice = QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString testo = testi.at(i % testi.size());
        // An empty QVariant stores Null, where a text would be stored as text.
        const QVariant valoreTesto = testo.isNull() ? QVariant() : QVariant(testo);
        const Valuta importo = Valuta::daGrezzo(12345 + i); // 1.2345 and on
        // The dates go round 28 February, 29 February and 1 March 2024, over a leap day and a
        // change of month.
        const QDate data = QDate(2024, 2, 28).addDays(i % 3);
        ASSERT_TRUE(
            ins.aggiungi({codice, valoreTesto, QVariant::fromValue(importo), QDateTime(data, QTime()), QVariant()}))
            << db.ultimoErrore().descrizione.toStdString();
        attese << QStringList{codice, testo, importo.testo(), data.toString(Qt::ISODate), QString()}.join(u'|');
    }
    ASSERT_TRUE(ins.concludi()) << db.ultimoErrore().descrizione.toStdString();
    ASSERT_TRUE(tr.commit());

    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Prova Blocchi\" ORDER BY \"Numero\""), {}));
    QStringList lette;
    // The numbers must grow strictly from row to row; together with the equal lists below, this
    // shows that the rows were inserted in the order given.
    qint64 precedente = 0;
    while (q.next()) {
        EXPECT_GT(q.intero(QStringLiteral("Numero")), precedente);
        precedente = q.intero(QStringLiteral("Numero"));
        EXPECT_TRUE(q.nullo(QStringLiteral("Note")));
        lette << QStringList{q.testo(QStringLiteral("Codice")),
                             q.testo(QStringLiteral("Testo")),
                             q.valuta(QStringLiteral("Importo")).testo(),
                             q.data(QStringLiteral("Data")).date().toString(Qt::ISODate),
                             q.testo(QStringLiteral("Note"))}
                     .join(u'|');
    }
    EXPECT_EQ(lette, attese);
    // The joined texts cannot tell Null from an empty text, so the Nulls are counted. They fall on
    // rows 4, 9, 14 and so on: with n = 13 there are two, which is 13 / 5.
    EXPECT_EQ(contaRighe(db, QStringLiteral("Prova Blocchi"), QStringLiteral("\"Testo\" IS NULL")), n / 5);
}

// A block the engine refuses fails with the engine's error and the caller's transaction takes
// back every block written before it; a row of the wrong width is refused before the engine.
TEST_P(InserimentoRigheTest, UnBloccoRifiutatoAnnullaTutto)
{
    {
        // Never committed: leaving the scope rolls back whatever the writer sent.
        TransazioneAzienda tr(db);
        InserimentoRighe ins(db, QStringLiteral("Prova Blocchi"), colonne);
        bool ok = true;
        // Two rows more than a block, so a full block has gone to the engine before the refusal.
        for (int i = 0; ok && i < ins.righePerBlocco() + 2; ++i)
            ok = ins.aggiungi({QStringLiteral("R%1").arg(i), {}, {}, {}, {}});
        ASSERT_TRUE(ok);
        // The same code twice in the last block.
        ASSERT_TRUE(ins.aggiungi({QStringLiteral("R0"), {}, {}, {}, {}}));
        // aggiungi() accepted the repeated code because the row was only waiting; the engine sees
        // it when concludi() sends the last block.
        EXPECT_FALSE(ins.concludi());
        EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ChiaveDuplicata);
    }
    EXPECT_EQ(contaRighe(db, QStringLiteral("Prova Blocchi")), 0);

    InserimentoRighe ins(db, QStringLiteral("Prova Blocchi"), colonne);
    // One value for five columns. The refused row is not kept, so concludi() then has nothing to
    // write and succeeds.
    EXPECT_FALSE(ins.aggiungi({QStringLiteral("X")}));
    EXPECT_EQ(db.ultimoErrore().numero, ErroreDb::ValoreNonValido);
    EXPECT_TRUE(ins.concludi());
    EXPECT_EQ(contaRighe(db, QStringLiteral("Prova Blocchi")), 0);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(InserimentoRigheTest);

} // namespace
