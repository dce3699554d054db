/*
 * Checks the rules for bills of materials, work centres and processing sheets by writing rows
 * straight into the tables, calling one rule and reading the tables back. A bill is the set of
 * rows sharing one code, numbered from 1 without gaps, and row 1 also carries the data of the
 * whole bill. The fixture's helpers load rows and turn a bill into a short text such as "1:C1
 * 2:C3", so one comparison checks both numbering and content. Steps inside a test build on each
 * other, so their order matters.
 */
#include "rules/DistinteBase.h"

#include "core/Sessione.h"
#include "rules/Dati.h"

namespace {

// The class name is also the suite name that TEST_P and the macro on the last line refer to, so
// the three must change together.
class DistinteBase : public DbTest
{
protected:
    // Only row 1 gets the description "Telaio" and the sheet "SC1"; other rows get null texts.
    // Tests on header data rely on this: if "Telaio" is read from a bill whose first row was
    // deleted, it must have been moved there.
    void riga(const QString &distinta, int numero, const QString &componente)
    {
        inserisci(db,
                  QStringLiteral("Distinte basi"),
                  QStringLiteral("Codice distinta"),
                  distinta,
                  {{QStringLiteral("Numero riga"), numero},
                   {QStringLiteral("Codice componente"), componente},
                   {QStringLiteral("Descrizione aggiuntiva"), numero == 1 ? QStringLiteral("Telaio") : QString()},
                   {QStringLiteral("Codice scheda lavorazione"), numero == 1 ? QStringLiteral("SC1") : QString()},
                   {QStringLiteral("ClientName"), QStringLiteral("PC1")}});
    }
    QString righe(const QString &distinta)
    {
        // The check below is an EXPECT because a fatal ASSERT cannot be used in a function that
        // returns a value. After a failed query the test goes on.
        Query q(db);
        EXPECT_TRUE(
            q.esegui(QStringLiteral("SELECT \"Numero riga\", \"Codice componente\" FROM \"Distinte basi\" WHERE "
                                    "\"Codice distinta\" = ? ORDER BY \"Numero riga\""),
                     {distinta}));
        QStringList s;
        // Each row becomes "number:component", joined by blanks in row order, so a gap or a wrong
        // renumbering shows up in the text. A bill with no rows gives an empty text.
        while (q.next())
            s << QStringLiteral("%1:%2")
                     .arg(q.intero(QStringLiteral("Numero riga")))
                     .arg(q.testo(QStringLiteral("Codice componente")));
        return s.join(QLatin1Char(' '));
    }
    // Gives a bill's code its group and obsolete flag, which the replacement rule uses to select
    // bills.
    void articolo(const QString &codice, const QString &gruppo, bool obsoleto)
    {
        inserisci(db,
                  QStringLiteral("Anagrafica Articoli"),
                  QStringLiteral("Codice Articolo"),
                  codice,
                  {{QStringLiteral("Codice Gruppo"), gruppo}, {QStringLiteral("Obsoleto"), obsoleto ? 1 : 0}});
    }
};

TEST_P(DistinteBase, CancellaDuplicaERinumera)
{
    for (int i = 1; i <= 4; ++i)
        riga(QStringLiteral("D1"), i, QStringLiteral("C%1").arg(i));
    // Row 2 goes and the rows after it move up by one: C3 from 3 to 2, C4 from 4 to 3.
    ASSERT_TRUE(CancellaRigaDistinta(db, QStringLiteral("D1"), 2));
    EXPECT_EQ(righe(QStringLiteral("D1")), QStringLiteral("1:C1 2:C3 3:C4"));
    EXPECT_EQ(GetUltimoNumeroRigaDistinta(db, QStringLiteral("D1")), 3);
    // An unknown bill answers 0, so last number plus one is 1 for a new bill too.
    EXPECT_EQ(GetUltimoNumeroRigaDistinta(db, QStringLiteral("NUOVA")), 0);

    ASSERT_TRUE(DuplicaDistinta(db, QStringLiteral("D1"), QStringLiteral("D2"), 77));
    EXPECT_EQ(righe(QStringLiteral("D2")), QStringLiteral("1:C1 2:C3 3:C4"));
    // The copy's rows carry the copying window's stamp, not the source's.
    Query marca(db);
    ASSERT_TRUE(marca.esegui(QStringLiteral("SELECT DISTINCT \"ClientName\", \"hWnd\" FROM \"Distinte basi\" WHERE "
                                            "\"Codice distinta\" = 'D2'"),
                             {}));
    // DISTINCT folds the three copied rows into one result only if they all carry the same stamp.
    // The second next() further down must therefore fail; a row still marked "PC1" would make it
    // succeed.
    ASSERT_TRUE(marca.next());
    EXPECT_EQ(marca.valore(0).toString(), Sessione::corrente().IdPostazione);
    EXPECT_EQ(marca.valore(1).toLongLong(), 77);
    EXPECT_FALSE(marca.next());
    // Starts with a dummy text so that the empty value expected afterwards proves the call cleared
    // it. The copy is refused because "d2" matches the existing D2 regardless of case, which is
    // not a cycle, so no path is reported.
    QString ciclo = QStringLiteral("x");
    EXPECT_FALSE(DuplicaDistinta(db, QStringLiteral("D1"), QStringLiteral("d2"), 77, &ciclo));
    EXPECT_TRUE(ciclo.isEmpty());
    EXPECT_EQ(righe(QStringLiteral("D2")), QStringLiteral("1:C1 2:C3 3:C4"));

    // The trailing blank in the code is ignored by the lookup.
    EXPECT_TRUE(EsisteDistinta(db, QStringLiteral("D2 ")));
    EXPECT_EQ(GetDescrizioneDistinta(db, QStringLiteral("D2")), QStringLiteral("Telaio"));
    EXPECT_EQ(GetSchedaLavorazioneDistinta(db, QStringLiteral("D2")), QStringLiteral("SC1"));
    ASSERT_TRUE(CancellaDistinta(db, QStringLiteral("D2")));
    EXPECT_FALSE(EsisteDistinta(db, QStringLiteral("D2")));
    EXPECT_EQ(GetDescrizioneDistinta(db, QStringLiteral("D2")), QString());
    // Deleting the copy must leave the source bill as it was.
    EXPECT_EQ(righe(QStringLiteral("D1")), QStringLiteral("1:C1 2:C3 3:C4"));
}

// A copy whose components lead back to the new code is refused with the path, nothing written;
// so is a copy onto one of its own components.
TEST_P(DistinteBase, CopiaCheChiudeUnCiclo)
{
    // Builds the chain D1 > C3 > X > n9, where C3 and X are both components and bills of their
    // own. The last code is in lower case so that the search has to match N9 regardless of case.
    riga(QStringLiteral("D1"), 1, QStringLiteral("C1"));
    riga(QStringLiteral("D1"), 2, QStringLiteral("C3"));
    riga(QStringLiteral("C3"), 1, QStringLiteral("X"));
    riga(QStringLiteral("X"), 1, QStringLiteral("n9"));
    // Counts the rows of the whole table, not of one bill, so a partial copy is noticed whatever
    // code it was written under.
    const auto tutte = [&] {
        return leggiUno(db, QStringLiteral("SELECT COUNT(*) FROM \"Distinte basi\"")).toLongLong();
    };
    const qint64 prima = tutte();
    const struct
    {
        // For N9 the path runs through C3 and X back to N9. For c1 the source already lists C1 as
        // a direct component, so the path has one step. Both ends show the code as the caller
        // typed it, not as stored.
        const char *nuova, *percorso;
    } casi[] = {{"N9", "N9 > C3 > X > N9"}, {"c1", "c1 > c1"}};
    for (const auto &c : casi) {
        QString ciclo;
        EXPECT_FALSE(DuplicaDistinta(db, QStringLiteral("D1"), QString::fromLatin1(c.nuova), 5, &ciclo));
        EXPECT_EQ(ciclo, QString::fromLatin1(c.percorso));
        EXPECT_EQ(tutte(), prima);
    }
    EXPECT_TRUE(MessaggioCicloCopia(QStringLiteral("N9 > C3 > X > N9")).contains(QStringLiteral("N9 > C3 > X > N9")));
    // The same source copies normally under a code its components do not lead to, so the refusals
    // depend on the new code and not on D1.
    ASSERT_TRUE(DuplicaDistinta(db, QStringLiteral("D1"), QStringLiteral("N8"), 5));
    EXPECT_EQ(righe(QStringLiteral("N8")), QStringLiteral("1:C1 2:C3"));
}

TEST_P(DistinteBase, LaRigaUnoCancellataLasciaLaTestataAllaNuova)
{
    for (int i = 1; i <= 3; ++i)
        riga(QStringLiteral("D1"), i, QStringLiteral("C%1").arg(i));
    // The condition names no bill, which is enough here because D1 is the only one loaded. The
    // null QTime beside a valid date gives midnight.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Distinte basi\" SET \"Percentuale ricarico globale\" = 12.5, "
                                         "\"Costo fisso\" = 3, \"Inizio validità\" = ? WHERE \"Numero riga\" = 1"),
                          {QDateTime(QDate(2024, 1, 1), QTime())}));
    // C2 becomes row 1 and must take over the header values of the deleted row, while keeping its
    // own component code.
    ASSERT_TRUE(CancellaRigaDistinta(db, QStringLiteral("D1"), 1));
    EXPECT_EQ(righe(QStringLiteral("D1")), QStringLiteral("1:C2 2:C3"));
    EXPECT_EQ(GetDescrizioneDistinta(db, QStringLiteral("D1")), QStringLiteral("Telaio"));
    EXPECT_EQ(GetSchedaLavorazioneDistinta(db, QStringLiteral("D1")), QStringLiteral("SC1"));
    Query q(db);
    ASSERT_TRUE(
        q.esegui(QStringLiteral("SELECT \"Percentuale ricarico globale\", \"Costo fisso\", \"Inizio validità\" "
                                "FROM \"Distinte basi\" WHERE \"Codice distinta\" = 'D1' AND \"Numero riga\" = 1"),
                 {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.numero(QStringLiteral("Percentuale ricarico globale")), 12.5);
    EXPECT_EQ(q.numero(QStringLiteral("Costo fisso")), 3);
    EXPECT_EQ(q.data(QStringLiteral("Inizio validità")).date(), QDate(2024, 1, 1));
    // The last row of a bill goes with its header: the bill is gone.
    ASSERT_TRUE(CancellaRigaDistinta(db, QStringLiteral("D1"), 1));
    // Two rows were left, C2 and C3. After the first deletion C3 is renumbered to 1, so asking for
    // row 1 again removes the last one.
    ASSERT_TRUE(CancellaRigaDistinta(db, QStringLiteral("D1"), 1));
    EXPECT_FALSE(EsisteDistinta(db, QStringLiteral("D1")));
}

TEST_P(DistinteBase, SostituzioneDelComponente)
{
    // The three bills differ in group and obsolete flag, so each filter of the replacement can be
    // seen to leave out a particular one.
    articolo(QStringLiteral("A"), QStringLiteral("01"), false);
    articolo(QStringLiteral("B"), QStringLiteral("02"), false);
    articolo(QStringLiteral("C"), QStringLiteral("01"), true);
    for (const char *d : {"A", "B", "C"}) {
        riga(QString::fromLatin1(d), 1, QStringLiteral("VITE"));
        riga(QString::fromLatin1(d), 2, QStringLiteral("DADO"));
    }
    // Shows the three bills side by side, so every check also proves that the bills outside the
    // selection were not touched.
    const auto stato = [&] {
        return righe(QStringLiteral("A")) + QLatin1Char('|') + righe(QStringLiteral("B")) + QLatin1Char('|')
               + righe(QStringLiteral("C"));
    };
    // The upper limit "A" with an open lower one selects bill A alone.
    ASSERT_TRUE(SostituisciComponenteDistinte(
        db, QStringLiteral("VITE"), QStringLiteral("V2"), {}, QStringLiteral("A"), {}, {}, false));
    EXPECT_EQ(stato(), QStringLiteral("1:V2 2:DADO|1:VITE 2:DADO|1:VITE 2:DADO"));
    // With no limits, B changes, but C stays as it is because it is obsolete and the last argument
    // is false. A no longer contains VITE.
    ASSERT_TRUE(SostituisciComponenteDistinte(db, QStringLiteral("VITE"), QStringLiteral("V3"), {}, {}, {}, {}, false));
    EXPECT_EQ(stato(), QStringLiteral("1:V2 2:DADO|1:V3 2:DADO|1:VITE 2:DADO"));
    // Starting from B leaves out A, group 01 leaves out B, and true lets in the obsolete C, so
    // only C gets D9.
    ASSERT_TRUE(SostituisciComponenteDistinte(
        db, QStringLiteral("DADO"), QStringLiteral("D9"), QStringLiteral("B"), {}, QStringLiteral("01"), {}, true));
    EXPECT_EQ(stato(), QStringLiteral("1:V2 2:DADO|1:V3 2:DADO|1:VITE 2:D9"));
}

TEST_P(DistinteBase, CentriESchedeDiLavorazione)
{
    inserisci(db,
              QStringLiteral("Centri di Lavoro"),
              QStringLiteral("Codice centro"),
              QStringLiteral("TOR"),
              {{QStringLiteral("Numero Lavorazione"), 1},
               {QStringLiteral("ID Lavorazione"), QStringLiteral("T1")},
               {QStringLiteral("Descrizione centro"), QStringLiteral("Tornio")},
               {QStringLiteral("Unità di Misura"), QStringLiteral("HH")},
               {QStringLiteral("Tipo lavorazione"), QStringLiteral("Sgrossatura")},
               {QStringLiteral("Costo Lavorazione"), 30}});
    // A centre has one row per processing, told apart by number and ID. The costs of 30 and 12.5
    // feed the totals below.
    inserisci(db,
              QStringLiteral("Centri di Lavoro"),
              QStringLiteral("Codice centro"),
              QStringLiteral("TOR"),
              {{QStringLiteral("Numero Lavorazione"), 2},
               {QStringLiteral("ID Lavorazione"), QStringLiteral("T2")},
               {QStringLiteral("Costo Lavorazione"), 12.5}});
    EXPECT_TRUE(EsisteCentroLavoro(db, QStringLiteral("TOR")));
    EXPECT_FALSE(EsisteCentroLavoro(db, QStringLiteral("FRE")));
    EXPECT_TRUE(EsisteLavorazioneCentro(db, QStringLiteral("TOR "), QStringLiteral("T2")));
    EXPECT_FALSE(EsisteLavorazioneCentro(db, QStringLiteral("TOR"), QStringLiteral("T3")));
    EXPECT_EQ(GetDescrizioneCentroLavoro(db, QStringLiteral("TOR"), 1), QStringLiteral("Tornio"));
    EXPECT_EQ(GetUnitaMisuraCentroLavoro(db, QStringLiteral("TOR"), 1), QStringLiteral("HH"));
    EXPECT_EQ(GetTipoLavorazioneCentro(db, QStringLiteral("TOR"), QStringLiteral("T1")), QStringLiteral("Sgrossatura"));
    // An unknown processing number gives an empty text even though the centre exists.
    EXPECT_EQ(GetDescrizioneCentroLavoro(db, QStringLiteral("TOR"), 9), QString());

    // A sheet with no rows costs 0.
    EXPECT_EQ(GetCostoSchedaLavorazione(db, QStringLiteral("SC1")), 0);
    // Adds one row to sheet SC1, always on centre TOR; the ID decides which unit cost applies.
    const auto fase = [&](int n, const char *id, double quantita, double fisso) {
        inserisci(db,
                  QStringLiteral("Schede di Lavorazione"),
                  QStringLiteral("Codice Scheda"),
                  QStringLiteral("SC1"),
                  {{QStringLiteral("Numero Riga"), n},
                   {QStringLiteral("Codice centro"), QStringLiteral("TOR")},
                   {QStringLiteral("ID Lavorazione"), QString::fromLatin1(id)},
                   {QStringLiteral("Quantità"), quantita},
                   {QStringLiteral("Costo fisso"), fisso}});
    };
    fase(1, "T1", 2, 0);
    fase(2, "T2", 4, 0);
    fase(3, "XX", 9, 0); // a processing no centre has adds nothing
    // Both start at -1, a value the rule does not return here, so the 0 expected for the fixed
    // part proves it was written.
    double fisso = -1, variabile = -1;
    // T1 gives 2 x 30 = 60 and T2 gives 4 x 12.5 = 50, together 110, all of it variable.
    EXPECT_EQ(GetCostiSchedaLavorazione(db, QStringLiteral("SC1"), fisso, variabile), 110);
    EXPECT_EQ(fisso, 0);
    EXPECT_EQ(variabile, 110);
    // A row with no processing still contributes its fixed cost: 110 + 15 = 125.
    fase(0, "", 0, 15);
    EXPECT_EQ(GetCostoSchedaLavorazione(db, QStringLiteral("SC1")), 125);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(DistinteBase);

} // namespace
