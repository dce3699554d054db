#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

namespace {

// Statements kept with the connection under their text: lent to one Query at a time, never
// carrying a value or a result of an earlier user, dropped by a schema change and by closing.
class IstruzioniConservateTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("CREATE TABLE \"Prova Conservate\" (\"Codice\" INTEGER, \"Nome\" "
                                             "VARCHAR(20), \"Gruppo\" VARCHAR(5))")));
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Prova Conservate\" (\"Codice\", \"Nome\", \"Gruppo\") "
                                                 "VALUES (?, ?, ?)"),
                                  {i, QStringLiteral("N%1").arg(i), i % 2 ? QStringLiteral("D") : QStringLiteral("P")}));
    }

    QStringList nomi(Query &q)
    {
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Nome"));
        return l;
    }
};

CORVELLA_SU_ENTRAMBI_I_MOTORI(IstruzioniConservateTest);

const QString PerGruppo = QStringLiteral(
    "SELECT \"Nome\" FROM \"Prova Conservate\" WHERE \"Gruppo\" = ? ORDER BY \"Codice\"");

TEST_P(IstruzioniConservateTest, UnUtenteAllaVoltaEIlSecondoDiUnTestoInUsoNeHaUnaNuova)
{
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(PerGruppo, {QStringLiteral("D")}));
        EXPECT_EQ(nomi(q), (QStringList{QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N5")}));
    }
    // Lent again: the earlier value and result are gone.
    Query esterna(db);
    ASSERT_TRUE(esterna.esegui(PerGruppo, {QStringLiteral("P")}));
    EXPECT_TRUE(esterna.conservata());
    ASSERT_TRUE(esterna.next());
    EXPECT_EQ(esterna.testo(QStringLiteral("Nome")), QStringLiteral("N2"));
    {
        // The same text while the first one is still being read: its own statement.
        Query interna(db);
        ASSERT_TRUE(interna.esegui(PerGruppo, {QStringLiteral("D")}));
        EXPECT_FALSE(interna.conservata());
        EXPECT_EQ(nomi(interna), (QStringList{QStringLiteral("N1"), QStringLiteral("N3"), QStringLiteral("N5")}));
    }
    // The first one goes on where it was, on a server too.
    EXPECT_EQ(nomi(esterna), (QStringList{QStringLiteral("N4"), QStringLiteral("N6")}));

    // A loop that queries for every row it reads sees every row.
    {
        Query fuori(db);
        ASSERT_TRUE(fuori.esegui(QStringLiteral("SELECT \"Codice\" FROM \"Prova Conservate\" ORDER BY \"Codice\""), {}));
        QStringList visti;
        while (fuori.next()) {
            Query dentro(db);
            ASSERT_TRUE(dentro.esegui(QStringLiteral("SELECT \"Nome\" FROM \"Prova Conservate\" WHERE \"Codice\" = ?"),
                                      {fuori.intero(QStringLiteral("Codice"))}));
            visti << nomi(dentro);
            ASSERT_TRUE(
                db.esegui(QStringLiteral("UPDATE \"Prova Conservate\" SET \"Nome\" = \"Nome\" WHERE \"Codice\" = ?"),
                          {fuori.intero(QStringLiteral("Codice"))}));
        }
        EXPECT_EQ(visti.size(), 6) << visti.join(u',').toStdString();
    }

    // Named values: the ones an earlier user bound are not left behind for the next.
    const QString perNome = QStringLiteral(
        "SELECT COUNT(*) AS n FROM \"Prova Conservate\" WHERE \"Nome\" = :nome OR \"Gruppo\" = :gruppo");
    {
        Query q(db, perNome);
        q.bind(QStringLiteral(":nome"), QStringLiteral("N1")).bind(QStringLiteral(":gruppo"), QStringLiteral("P"));
        ASSERT_TRUE(q.esegui() && q.next());
        EXPECT_EQ(q.intero(QStringLiteral("n")), 4);
    }
    Query q(db, perNome);
    EXPECT_TRUE(q.conservata());
    q.bind(QStringLiteral(":nome"), QStringLiteral("N2")).bind(QStringLiteral(":gruppo"), QStringLiteral("X"));
    ASSERT_TRUE(q.esegui() && q.next());
    EXPECT_EQ(q.intero(QStringLiteral("n")), 1);
}

TEST_P(IstruzioniConservateTest, CambioDiSchemaAnnullamentoEChiusuraNonLascianoIstruzioniVecchie)
{
    const QString tutte = QStringLiteral("SELECT * FROM \"Prova Conservate\" WHERE \"Codice\" = ?");
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(tutte, {1}) && q.next());
    }
    // A column added: the same text reads it (a server keeps a prepared plan of the old columns).
    ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Prova Conservate\" ADD COLUMN \"Note\" VARCHAR(10)")));
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Prova Conservate\" SET \"Note\" = ? WHERE \"Codice\" = ?"),
                          {QStringLiteral("nuova"), 1}));
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(tutte, {1}) && q.next()) << db.ultimoErrore().descrizione.toStdString();
        EXPECT_EQ(q.testo(QStringLiteral("Note")), QStringLiteral("nuova"));
    }

    // Prepared inside a transaction rolled back: still usable, and the writes are undone.
    const QString rinomina = QStringLiteral("UPDATE \"Prova Conservate\" SET \"Nome\" = ? WHERE \"Codice\" = ?");
    ASSERT_TRUE(db.iniziaTransazione());
    ASSERT_TRUE(db.esegui(rinomina, {QStringLiteral("annullato"), 2}));
    ASSERT_TRUE(db.annullaTransazione());
    ASSERT_TRUE(db.esegui(rinomina, {QStringLiteral("scritto"), 3}));
    {
        Query q(db);
        ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Nome\" FROM \"Prova Conservate\" WHERE \"Codice\" IN (?, ?) "
                                            "ORDER BY \"Codice\""),
                             {2, 3}));
        EXPECT_EQ(nomi(q), (QStringList{QStringLiteral("N2"), QStringLiteral("scritto")}));
    }

    // Closed and opened again: the statements of the old connection are not lent on the new one.
    db.chiudi();
    ASSERT_TRUE(db.apri(parametri())) << db.ultimoErrore().descrizione.toStdString();
    Query q(db);
    ASSERT_TRUE(q.esegui(tutte, {3}) && q.next()) << db.ultimoErrore().descrizione.toStdString();
    EXPECT_EQ(q.testo(QStringLiteral("Nome")), QStringLiteral("scritto"));
}

} // namespace
