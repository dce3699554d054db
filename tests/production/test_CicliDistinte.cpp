#include "production/clsDistinteBasi.h"

#include "core/db/TransazioneAzienda.h"
#include "production/DatiDistinte.h"

namespace {

class CicliDistinte : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A chain B > C > D > E > F under bills that do not lead back to A, a stored cycle
        // X > Y > X apart, and a shared part everyone uses.
        scriviDistinta(db, QStringLiteral("B"), {QStringLiteral("VITE"), QStringLiteral("C")});
        scriviDistinta(db, QStringLiteral("C"), {QStringLiteral("D"), QStringLiteral("VITE")});
        scriviDistinta(db, QStringLiteral("D"), {QStringLiteral("E")});
        scriviDistinta(db, QStringLiteral("E"), {QStringLiteral("F")});
        scriviDistinta(db, QStringLiteral("X"), {QStringLiteral("Y"), QStringLiteral("VITE")});
        scriviDistinta(db, QStringLiteral("Y"), {QStringLiteral("X")});
        scriviDistinta(db, QStringLiteral("P'1"), {QStringLiteral("X"), QStringLiteral("B")});
    }
};

TEST_P(CicliDistinte, PercorsoDelCicloOVuoto)
{
    struct Caso
    {
        const char *nome;
        QString distinta; // the bill being edited
        QString chiude;   // a stored bill that gets the edited bill as its last row, if any
        QString componente;
        QString atteso;
    };
    const QList<Caso> casi{
        {"diretto", QStringLiteral("A"), {}, QStringLiteral("A"), QStringLiteral("A > A")},
        {"due livelli", QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A > B > C > A")},
        {"cinque livelli",
         QStringLiteral("A"),
         QStringLiteral("F"),
         QStringLiteral("B"),
         QStringLiteral("A > B > C > D > E > F > A")},
        {"senza maiuscole",
         QStringLiteral("a"),
         QStringLiteral("D"),
         QStringLiteral("c"),
         QStringLiteral("a > c > D > a")},
        {"con apostrofo",
         QStringLiteral("Q'2"),
         QStringLiteral("E"),
         QStringLiteral("P'1"),
         QStringLiteral("Q'2 > P'1 > B > C > D > E > Q'2")},
        // A cycle elsewhere in the stored bills ends the walk, and is not this bill's.
        {"ciclo altrove", QStringLiteral("A"), {}, QStringLiteral("P'1"), QString()},
        {"componente senza distinta", QStringLiteral("A"), {}, QStringLiteral("VITE"), QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        TransazioneAzienda tr(db); // every case leaves the stored bills as they were
        ASSERT_TRUE(tr.valida());
        if (!c.chiude.isEmpty()) {
            const int righe = int(leggiUno(db,
                                           QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\" WHERE "
                                                          "\"Codice distinta\" = ?"),
                                           {c.chiude})
                                      .toLongLong());
            scriviRiga(db,
                       QStringLiteral("Distinte basi"),
                       {{QStringLiteral("Codice distinta"), c.chiude},
                        {QStringLiteral("Numero riga"), righe + 1},
                        {QStringLiteral("Codice componente"), c.distinta.toUpper()}});
        }
        EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, c.distinta, c.componente), c.atteso);
    }
}

TEST_P(CicliDistinte, LaPrimaDeiComponentiERigheDopoUnBuco)
{
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("X")},
                {QStringLiteral("Numero riga"), 4},
                {QStringLiteral("Codice componente"), QStringLiteral("A")}});
    // Row 4 of X follows a gap: no reader sees it, so it closes no cycle.
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, QStringLiteral("A"), QStringLiteral("X")), QString());
    scriviRiga(db,
               QStringLiteral("Distinte basi"),
               {{QStringLiteral("Codice distinta"), QStringLiteral("F")},
                {QStringLiteral("Numero riga"), 1},
                {QStringLiteral("Codice componente"), QStringLiteral("A")}});
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db,
                                             QStringLiteral("A"),
                                             QStringList{QStringLiteral("VITE"),
                                                         QStringLiteral("X"),
                                                         QStringLiteral("D")}),
              QStringLiteral("A > D > E > F > A"));
    EXPECT_EQ(clsDistinteBasi::PercorsoCiclo(db, QStringLiteral("A"), QStringList{}), QString());
    EXPECT_TRUE(clsDistinteBasi::MessaggioCiclo(QStringLiteral("A > D > A")).contains(QStringLiteral("(A > D > A)")));
}

TEST_P(CicliDistinte, BloccoSoloInTransazione)
{
    EXPECT_FALSE(clsDistinteBasi::BloccaDistinte(db));
    TransazioneAzienda tr(db);
    ASSERT_TRUE(tr.valida());
    EXPECT_TRUE(clsDistinteBasi::BloccaDistinte(db));
    EXPECT_TRUE(clsDistinteBasi::BloccaDistinte(db)); // held again by the same transaction
    EXPECT_TRUE(tr.commit());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CicliDistinte);

} // namespace
