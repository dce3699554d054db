/*
 * Exercises the schema-change functions against a real test database and then reads the catalogue
 * and the rows back to see what they left. Each test calls one or two functions through the
 * fixture's db, checks the column through colonna(), and looks at two side channels: avvisi, which
 * collects the messages shown to the user, and the rapporto list, which collects lines about
 * changes made or still to be made by hand. Rows are inserted before a column is altered, so that
 * a rebuild losing data would be noticed.
 */
#include "core/Valuta.h"
#include "core/db/DialettoSql.h"
#include "core/db/ModificheSchema.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

namespace {

class ModificheSchemaTest : public DbTest
{
protected:
    // Scans the table's columns ignoring case. When nothing matches it returns a default
    // InfoColonna, so a lost column shows up as a wrong type or width in the caller's comparison.
    InfoColonna colonna(const QString &tabella, const QString &campo)
    {
        for (const auto &c : db.colonne(tabella))
            if (c.nome.compare(campo, Qt::CaseInsensitive) == 0)
                return c;
        return {};
    }
    // A failed query and a missing row both give "<manca>", so a comparison with the expected
    // description fails with a readable value.
    QString descrizioneNazione(const QString &codice)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"Descrizione Nazione\" FROM \"Nazioni\" WHERE \"Codice Nazione\" = ?"),
                      {codice})
            || !q.next())
            return QStringLiteral("<manca>");
        return q.testo(QStringLiteral("Descrizione Nazione"));
    }
};

TEST_P(ModificheSchemaTest, TabelleECampiSenzaRiguardoAMaiuscoleESpazi)
{
    struct Caso
    {
        const char *tabella;
        const char *campo;
        bool tabellaEsiste;
        bool campoEsiste;
    };
    // The first row has blanks on both sides and small letters, the second capitals. The third
    // pairs an existing table with a missing field, and the last has neither.
    for (const Caso &c : {Caso{" lingue ", " codice ", true, true},
                          Caso{"LINGUE", "Note 1", true, true},
                          Caso{"Lingue", "Note 3", true, false},
                          Caso{"Linguine", "Codice", false, false}}) {
        EXPECT_EQ(EsisteTabella(db, QString::fromUtf8(c.tabella)), c.tabellaEsiste) << c.tabella;
        EXPECT_EQ(EsisteCampo(db, QString::fromUtf8(c.campo), QString::fromUtf8(c.tabella)), c.campoEsiste)
            << c.tabella << "." << c.campo;
    }
}

TEST_P(ModificheSchemaTest, UnImportoDiventaDoppioConIlSuoValore)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Anagrafica Agenti\" (\"Codice Agente\", \"Budget 1\") VALUES (?, ?)"),
                  {QStringLiteral("000001"), QVariant::fromValue(Valuta::daGrezzo(123456))}));
    // Left behind by an interrupted run.
    ASSERT_TRUE(db.esegui(QStringLiteral("ALTER TABLE \"Anagrafica Agenti\" ADD COLUMN \"AlterTempField\" INTEGER")));

    // The temporary column added above already exists when this runs, so the conversion has to
    // cope with that name being taken. The table name is in small letters on purpose: the match
    // must ignore case.
    ASSERT_TRUE(
        AlterFieldType(db, QStringLiteral("anagrafica agenti"), QStringLiteral("Budget 1"), TipoColonna::Doppio));

    EXPECT_EQ(colonna(QStringLiteral("Anagrafica Agenti"), QStringLiteral("Budget 1")).tipo, TipoColonna::Doppio);
    EXPECT_FALSE(EsisteCampo(db, QStringLiteral("AlterTempField"), QStringLiteral("Anagrafica Agenti")));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"Budget 1\" FROM \"Anagrafica Agenti\""), {}));
    ASSERT_TRUE(q.next());
    // The raw amount counts ten-thousandths, so 123456 must come out as 12.3456 and not as the
    // bare integer.
    EXPECT_DOUBLE_EQ(q.numero(QStringLiteral("Budget 1")), 12.3456);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_P(ModificheSchemaTest, UnTestoSiAllargaEOIRigheRestano)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\") "
                                         "VALUES ('FR', 'Francia')")));
    QStringList rapporto;
    // The width arrives as text with blanks around it, and " 40 " has to end up as 40.
    AlterTextFieldSize(db,
                       QStringLiteral("Nazioni"),
                       QStringLiteral("Descrizione Nazione"),
                       QStringLiteral(" 40 "),
                       &rapporto);
    EXPECT_EQ(colonna(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione")).dimensione, 40);

    // Forcing towards a width not larger changes nothing; a larger one rebuilds the column.
    ASSERT_TRUE(
        AlterTextFieldSizeForced(db, QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione"), 40, &rapporto));
    // Neither the plain widening to 40 nor the forced call to the same 40 may add a line here.
    EXPECT_TRUE(rapporto.isEmpty());
    ASSERT_TRUE(
        AlterTextFieldSizeForced(db, QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione"), 60, &rapporto));
    EXPECT_EQ(colonna(QStringLiteral("Nazioni"), QStringLiteral("Descrizione Nazione")).dimensione, 60);
    EXPECT_EQ(descrizioneNazione(QStringLiteral("FR")), QStringLiteral("Francia"));
    // The whole list is compared, so the forced change to 60 must be reported exactly once.
    EXPECT_EQ(rapporto,
              QStringList{QStringLiteral(
                  "Cambiata la dimesione del campo Descrizione Nazione in modo forzato a 60 caratteri.")});
}

TEST_P(ModificheSchemaTest, UnaDimensioneRifiutataSiForzaOSiAnnotaNelRapporto)
{
    QStringList rapporto;
    // The answer has to be queued before the call, because the question is asked while
    // AlterTextFieldSize is running.
    avvisi.rispondi(Avvisi::Risposta::No);
    AlterTextFieldSize(db, QStringLiteral("Nazioni"), QStringLiteral("Codice ISO"), QStringLiteral("tre"), &rapporto);
    // A fatal check, since first() on an empty list would be invalid.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.first().titolo, QStringLiteral("Metodo AlterTextFieldSize"));
    // After a No, the statement goes into the report for someone to run by hand, with the width
    // copied as it was given, "tre".
    EXPECT_EQ(rapporto,
              QStringList{QStringLiteral("Eseguire manualmente le seguenti istruzioni : ALTER TABLE [Nazioni] ALTER "
                                         "COLUMN [Codice ISO] TEXT(tre);")});
    EXPECT_EQ(colonna(QStringLiteral("Nazioni"), QStringLiteral("Codice ISO")).dimensione, 3);
}

TEST_P(ModificheSchemaTest, EliminaQueryTogliePrimaVistaConQuelNome)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("CREATE VIEW \"Vista Prova\" AS SELECT \"Codice\" FROM \"Lingue\"")));
    // The name differs from the created one in case, yet the view must go; the SELECT below fails
    // once it has.
    ASSERT_TRUE(EliminaQuery(db, QStringLiteral("VISTA PROVA")));
    Query q(db);
    EXPECT_FALSE(q.esegui(QStringLiteral("SELECT * FROM \"Vista Prova\""), {}));
    // A name that matches no view counts as success, so the call can be repeated.
    EXPECT_TRUE(EliminaQuery(db, QStringLiteral("Nessuna")));
}

// TEST_P bodies are only templates: without an instantiation like this one the suite's tests would
// not run.
CORVELLA_SU_ENTRAMBI_I_MOTORI(ModificheSchemaTest);

} // namespace
