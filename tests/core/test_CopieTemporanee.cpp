/*
 * Puts the session on a temporary copy of the company's database and back again, on both engines,
 * and makes the safety copy. The fixture seeds one "Lingue" row through its own connection, closes
 * it and opens the session's, so the tests work through the session. That row's description is the
 * marker by which a test tells which database is answering. The session is closed before the
 * copies are dropped from the server.
 */
#include "core/CopieTemporanee.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/db/Query.h"
#include "support/DbTest.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The fixture's company as the session's active company.
class CopieTemporaneeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in DbTest::SetUp does not stop this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sessione &s = Sessione::corrente();
        s.azzeraAzienda();
        s.CodiceAziendaAttiva = QStringLiteral("001");
        s.TipoDatabase = GetParam() == MotoreDb::Sqlite ? QStringLiteral("0") : QStringLiteral("1");
        s.PathArchiviAzienda = GetParam() == MotoreDb::Sqlite
                                   ? cartella() + QStringLiteral("/ARCHIVI")
                                   : parametri().percorso + QStringLiteral(" dbname=") + parametri().database;
        ASSERT_TRUE(
            db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', '0')")));
        // PostgreSQL copies a database only while nobody else is connected to it, so the fixture's
        // connection must go before the session's takes its place.
        db.chiudi();
        ASSERT_TRUE(s.database().apri(parametri()));
    }
    void TearDown() override
    {
        Sessione &s = Sessione::corrente();
        s.database().chiudi();
        // The suffixes match those of copia(): "_corvold", then "_corvold2" to "_corvold5". All
        // five are tried whatever the test made, so dropping an absent one has to succeed too. An
        // empty name is left alone, as the suffix by itself would become the name to drop.
        if (GetParam() == MotoreDb::Postgres && !parametri().database.isEmpty())
            for (int n = 1; n <= 5; ++n) {
                ParametriConnessione p = parametri();
                p.database += QStringLiteral("_corvold") + (n > 1 ? QString::number(n) : QString());
                QString errore;
                EXPECT_TRUE(CreazioneDatabase::eliminaDatabasePostgres(p, &errore)) << errore.toStdString();
            }
        s.azzeraAzienda();
        DbTest::TearDown();
    }

    static QString descrizione(DatabaseAzienda &d)
    {
        // "<manca>" keeps a failed query or a missing row apart from an empty description.
        Query q(d);
        if (!q.esegui(QStringLiteral("SELECT \"Descrizione\" FROM \"Lingue\" WHERE \"Codice\" = 'I'"), {}) || !q.next())
            return QStringLiteral("<manca>");
        return q.testo(QStringLiteral("Descrizione"));
    }
    ParametriConnessione copia(int n) const
    {
        ParametriConnessione p = parametri();
        if (GetParam() == MotoreDb::Sqlite)
            p.percorso = PercorsoCopiaTemporanea(n);
        else
            p.database += QStringLiteral("_corvold") + (n > 1 ? QString::number(n) : QString());
        return p;
    }
};

TEST_P(CopieTemporaneeTest, LaCopiaRiceveLeScrittureELAziendaNo)
{
    DatabaseAzienda &s = Sessione::corrente().database();
    ASSERT_TRUE(ApriCopiaTemporaneaArchivi()) << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(PuntandoSuArchiviTemporanei());
    // Run through the same session object, which now stands on the copy; the company must still
    // hold the '0' of SetUp after the switch back.
    ASSERT_TRUE(s.esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'prova'")));
    ASSERT_TRUE(ChiudiCopiaTemporaneaArchivi());
    EXPECT_FALSE(PuntandoSuArchiviTemporanei());
    EXPECT_EQ(descrizione(s), QStringLiteral("0"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join('\n').toStdString();
}

TEST_P(CopieTemporaneeTest, LaSestaCopiaToglieLaPrima)
{
    DatabaseAzienda &s = Sessione::corrente().database();
    for (int giro = 1; giro <= 6; ++giro) {
        // The round's number is stamped into the company before it is copied. After six rounds
        // copy n holds 7 - n: 6 in copy 1, 2 in copy 5.
        ASSERT_TRUE(s.esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = ?"), {QString::number(giro)}));
        ASSERT_TRUE(ApriCopiaTemporaneaArchivi()) << giro << avvisi.testi().join('\n').toStdString();
        ASSERT_TRUE(ChiudiCopiaTemporaneaArchivi());
    }
    // Newest first: the sixth copy down to the second; the first is gone.
    for (int n = 1; n <= 5; ++n) {
        DatabaseAzienda c;
        ASSERT_TRUE(c.apri(copia(n))) << n;
        EXPECT_EQ(descrizione(c), QString::number(7 - n)) << n;
    }
}

TEST_P(CopieTemporaneeTest, UnaCopiaFallitaRiapreLAziendaNonUnaCopiaVecchia)
{
    DatabaseAzienda &s = Sessione::corrente().database();
    ASSERT_TRUE(ApriCopiaTemporaneaArchivi());
    ASSERT_TRUE(ChiudiCopiaTemporaneaArchivi());
    // The copy left by the first round trip still says '0', so reading 'azienda' after the failure
    // proves that the company itself was reopened.
    ASSERT_TRUE(s.esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'azienda'")));
    DatabaseAzienda altro; // PostgreSQL copies a database nobody else is connected to
    if (GetParam() == MotoreDb::Sqlite) {
        // A folder that is not empty occupies the copy's path plus ".nuovo", where a file then
        // cannot be written.
        ASSERT_TRUE(QDir().mkpath(PercorsoCopiaTemporanea(1) + QStringLiteral(".nuovo/x")));
    } else {
        ASSERT_TRUE(altro.apri(parametri()));
    }

    EXPECT_FALSE(ApriCopiaTemporaneaArchivi());
    EXPECT_FALSE(PuntandoSuArchiviTemporanei());
    ASSERT_TRUE(s.aperto());
    EXPECT_EQ(descrizione(s), QStringLiteral("azienda"));
    EXPECT_FALSE(avvisi.voci.isEmpty());
    if (GetParam() == MotoreDb::Sqlite) {
        EXPECT_EQ(avvisi.voci.first().testo, QStringLiteral("Errore. File non copiato."));
    }
}

TEST_P(CopieTemporaneeTest, CopiaDiSicurezzaAccantoAlDatabase)
{
    Sessione::corrente().database().chiudi();
    ASSERT_TRUE(CreaCopiaSicurezzaBAK());
    const QString bak = PercorsoCopiaSicurezza(parametri());
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Creata la copia di sicurezza ") + bak});
    EXPECT_TRUE(QFileInfo(bak).size() > 0);
    // With no extension to replace, ".BAK" is added at the end.
    ParametriConnessione senzaPunto;
    senzaPunto.percorso = QStringLiteral("/dati/ARCHIVI/001ARCHI");
    EXPECT_EQ(PercorsoCopiaSicurezza(senzaPunto), QStringLiteral("/dati/ARCHIVI/001ARCHI.BAK"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(CopieTemporaneeTest);

} // namespace
