/*
 * Checks what clsDistinteBasi works out from exploded bills: the cut list, the cost of work sheets
 * and the choice of bills by validity. A test writes its own bills, explodes them for the
 * workstation PC under a bill id, and then asks for results by that same pair, so the explosion
 * has to come before any reading or valuing. The cut list and the sheet cost are also worked out
 * in memory, and both ways have to agree.
 */
#include "production/clsDistinteBasi.h"

#include "production/DatiDistinte.h"
#include "rules/DistinteBase.h"

namespace {

// Adds nothing to DbTest: there is no shared data, so each test writes the bills it needs.
class TaglioDistinte : public DbTest
{};

TEST_P(TaglioDistinte, UnaRigaPerComponenteTipoEScarico)
{
    // K reached through S1 (6) and S2 (4); Q once opened and once "solo articolo"; S3 not opened.
    scriviDistinta(db,
                   QStringLiteral("P"),
                   {{QStringLiteral("S1"), 2},
                    {QStringLiteral("S2"), 1},
                    {QStringLiteral("S3"), 1, 0, QStringLiteral("N")},
                    {QStringLiteral("Q"), 1}});
    scriviDistinta(db,
                   QStringLiteral("S1"),
                   {{QStringLiteral("K"), 3}, {QStringLiteral("Q"), 2, 0, QStringLiteral("N")}});
    scriviDistinta(db, QStringLiteral("S2"), {{QStringLiteral("k"), 4}}); // one line with "K"
    scriviDistinta(db, QStringLiteral("S3"), {{QStringLiteral("KK"), 1}});
    // The 7 and the 100 are outside processing costs, used by the last value check below. The 100
    // of S3 must not count, because S3 is not opened.
    scriviArticolo(db, QStringLiteral("S1"), 7, 0, {}, 0, true);
    scriviArticolo(db, QStringLiteral("S3"), 100, 0, {}, 0, true);
    clsDistinteBasi m(db);
    // One P is exploded under bill id 1. K comes to 2 x 3 through S1 plus 1 x 4 through S2, which
    // is 10.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 1, {}, {}, 1, false, false).fatto());
    const auto t = m.GetDistintaTaglio(PC, 1);
    ASSERT_TRUE(t.fatto());
    const auto testo = [](const QList<RigaTaglio> &taglio) {
        QStringList righe;
        // Upper case, because K and k are merged into one line and the spelling that line keeps
        // does not matter here.
        for (const auto &r : taglio)
            righe << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(r.padre, r.componente.toUpper(), r.tipoComponente, r.tipoScarico)
                         .arg(r.qta);
        return righe;
    };
    // The first code is the exploded bill, not the direct parent: K sits under S1 and S2 but is
    // listed under P. Q stays on two lines, 2 x 2 = 4 unopened and 1 opened, because the unload
    // type is part of the key. KK is missing, since S3 is not opened.
    const QStringList attese{QStringLiteral("P K C S 10"),
                             QStringLiteral("P Q C N 4"),
                             QStringLiteral("P Q C S 1"),
                             QStringLiteral("P S1 S S 2"),
                             QStringLiteral("P S2 S S 1"),
                             QStringLiteral("P S3 S N 1")};
    EXPECT_EQ(testo(t.valore), attese);
    // The same cut list of the explosion kept in memory.
    EXPECT_EQ(testo(clsDistinteBasi::DistintaTaglio(
                  m.EsplosioneInMemoria(QStringLiteral("P"), 1, {}, {}, 1, false, false).valore)),
              attese);
    // Outside processing on the opened semi-finished items only: S1 for 2 at 7.
    EXPECT_EQ(m.GetValoreLavorazioniSuSemilavorati(PC, 1, QStringLiteral("P"), QStringLiteral("S"), false).valore, 14);
    // Nothing was exploded under id 2, and the result is an empty list.
    EXPECT_TRUE(m.GetDistintaTaglio(PC, 2).valore.isEmpty());
}

TEST_P(TaglioDistinte, SchedaDiLavorazioneEIlSuoCosto)
{
    // A fixed cost of 7 and two phases, 2 x 10 and 3 x 5. The fixed part is in no phase but counts
    // in the whole sheet: 7 + 20 + 15 = 42.
    scriviScheda(db, QStringLiteral("SC"), 7, {{2, 10}, {3, 5}});
    scriviRiga(db,
               QStringLiteral("Schede di Lavorazione"),
               {{QStringLiteral("Codice Scheda"), QStringLiteral("SC")},
                {QStringLiteral("Numero Riga"), 2},
                {QStringLiteral("Codice centro"), QStringLiteral("NO")},
                {QStringLiteral("ID Lavorazione"), QStringLiteral("XX")},
                {QStringLiteral("Quantità"), 9}});
    clsDistinteBasi m(db);
    const auto fasi = m.GetSchedaLavorazione(QStringLiteral("SC"));
    ASSERT_TRUE(fasi.fatto());
    // Stops the test if the count differs, since the lines below index the list.
    ASSERT_EQ(fasi.valore.size(), 3);
    EXPECT_EQ(fasi.valore[0].descrizioneCentro, QStringLiteral("Centro taglio"));
    EXPECT_EQ(fasi.valore[0].costo, 20);
    EXPECT_EQ(fasi.valore[1].costo, 15);
    EXPECT_EQ(fasi.valore[1].tipoLavorazione, QStringLiteral("Taglio"));
    // A phase whose operation is missing keeps its row, with nothing of the centre and no cost.
    EXPECT_EQ(fasi.valore[2].codiceCentro, QStringLiteral("NO"));
    EXPECT_EQ(fasi.valore[2].descrizioneCentro, QString());
    EXPECT_EQ(fasi.valore[2].costo, 0);
    EXPECT_EQ(GetCostoSchedaLavorazione(db, QStringLiteral("SC")), 42);
    EXPECT_TRUE(m.GetSchedaLavorazione(QStringLiteral("NESSUNA")).valore.isEmpty());

    // The bill's work value: 42 for each unit.
    scriviDistinta(db, QStringLiteral("P"), {{QStringLiteral("V"), 1}}, 0, QStringLiteral("SC"));
    // Two units of P, so the sheet cost of 42 gives 84. Valuing works on the stored rows and has
    // to follow the explosion.
    ASSERT_TRUE(m.EsplosioneDistinta(PC, QStringLiteral("P"), 2, {}, {}, 1, false, false).fatto());
    ASSERT_TRUE(m.ValorizzazioneDistinta(PC, 1, false, false, true, false).fatto());
    EXPECT_EQ(m.GetValorePadre(PC, 1, QStringLiteral("P")).valore, 84);
    // Read together with others, in memory: the same cost, 0 for a sheet without phases.
    const auto costi = GetCostiSchedeLavorazione(db, {QStringLiteral("sc"), QStringLiteral("NESSUNA"), QString()});
    ASSERT_TRUE(costi.has_value());
    EXPECT_EQ(*costi,
              (QHash<QString, double>{{QStringLiteral("sc"), 42}, {QStringLiteral("NESSUNA"), 0}, {QString(), 0}}));
    ASSERT_TRUE(m.PreparaLettura({QStringLiteral("P")}, {}).fatto());
    const auto righe
        = m.EsplosioneValorizzataInMemoria(QStringLiteral("P"), 2, {}, {}, 1, false, false, true, false, true);
    ASSERT_TRUE(righe.fatto());
    // The first row is the bill itself. A missing value turns into -1, so it cannot be mistaken
    // for a cost of 0.
    EXPECT_EQ(righe.valore.value(0).valore.value_or(-1), 84);
}

TEST_P(TaglioDistinte, EsplosioneScalarePerValidita)
{
    const auto distinta = [&](const QString &codice, const QDate &inizio, const QDate &fine) {
        scriviArticolo(db, codice, 0);
        scriviDistinta(db, codice, {QStringLiteral("V")});
        // An invalid date is bound as a null of date type. ASSERT_TRUE in a lambda leaves the
        // lambda alone, so the test goes on after a failed update.
        ASSERT_TRUE(
            db.esegui(QStringLiteral("UPDATE \"Distinte basi\" SET \"Inizio validità\" = ?, \"Fine validità\" = ? "
                                     "WHERE \"Codice distinta\" = ?"),
                      {inizio.isValid() ? QVariant(QDateTime(inizio, QTime()))
                                        : QVariant(QMetaType::fromType<QDateTime>()),
                       fine.isValid() ? QVariant(QDateTime(fine, QTime())) : QVariant(QMetaType::fromType<QDateTime>()),
                       codice}));
    };
    distinta(QStringLiteral("V1"), QDate(2024, 1, 1), QDate(2024, 12, 31));
    distinta(QStringLiteral("V2"), QDate(2024, 4, 1), QDate(2024, 12, 31));
    distinta(QStringLiteral("V3"), {}, {});
    const QDate data(2024, 3, 15);
    struct Caso
    {
        QString validita;
        QStringList attese; // by explosion id
    };
    // On 15 March 2024 V1 is in its period and V2 starts on 1 April. V3 has no dates and comes out
    // under T alone.
    const QList<Caso> casi{
        {QStringLiteral("V"), {QStringLiteral("V1")}},
        {QStringLiteral("N"), {QStringLiteral("V2")}},
        {QStringLiteral("S"), {}},
        {QStringLiteral("T"), {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.validita.toStdString());
        clsDistinteBasi m(db);
        // The cases use the same workstation and ids, so rows of the case before would be read as
        // results of this one.
        ASSERT_TRUE(m.AzzeraEsplosioneDistinteBasi(PC).fatto());
        ASSERT_TRUE(m.EsplosioneScalareDistinteBasi(PC, {}, {}, {}, {}, c.validita, data, 0, {}, false).fatto());
        QStringList esplose;
        // The ids go one past the three bills, so a surplus explosion would show up.
        for (qint32 id = 1; id <= 4; ++id) {
            const auto r = m.RigheEsplosione(PC, id).valore;
            if (!r.isEmpty())
                esplose << r.first().distintaPadre;
        }
        EXPECT_EQ(esplose, c.attese);
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TaglioDistinte);

} // namespace
