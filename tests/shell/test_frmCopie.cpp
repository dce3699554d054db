#include "core/db/Query.h"
#include "shell/frmCopie.h"
#include "support/DbTest.h"
#include "support/FileProva.h"
#include "support/Finestre.h"

#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

class frmCopieTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(
            QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('I', 'Italiano')")));
    }

    // Chooses an option by its accelerator and runs it with Enter, as a user does.
    void elabora(frmCopie &f, const char *opzione)
    {
        auto *o = campo<QRadioButton>(&f, opzione);
        QTest::mouseClick(o, Qt::LeftButton);
        ASSERT_TRUE(o->isChecked());
        QTest::keyClick(&f, Qt::Key_Return);
    }

    QStringList lingue()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice\", \"Descrizione\" FROM \"Lingue\" ORDER BY \"Codice\""), {}))
            << db.ultimoErrore().descrizione.toStdString();
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Codice")) + QLatin1Char('=') + q.testo(QStringLiteral("Descrizione"));
        return l;
    }

    void comandoBackup(const QString &comando)
    {
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Comando backup\") VALUES (?)"), {comando}));
    }

    QString copiaInterna() const { return cartella() + QStringLiteral("/COPIE_IN/001COPIA.MDB"); }
};

TEST_P(frmCopieTest, UnaCopiaInternaRipristinataRiportaIDatiDiAllora)
{
    {
        auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
        EXPECT_EQ(campo<QLabel>(f.get(), "lblDataCopiaInterna")->text(), QStringLiteral("Copia assente"));
        avvisi.rispondi(Avvisi::Risposta::Si);
        elabora(*f, "optCopiaInterna");
        EXPECT_TRUE(avvisi.contiene(QStringLiteral("Operazione terminata con successo."))) << avvisi.testi().join('\n').toStdString();
        EXPECT_FALSE(f->isVisible());
    }
    ASSERT_TRUE(QFileInfo::exists(copiaInterna()));
    ASSERT_TRUE(db.aperto());
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Lingue\" SET \"Descrizione\" = 'Cambiata'")));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('E', 'Inglese')")));

    avvisi.azzera();
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    EXPECT_NE(campo<QLabel>(f.get(), "lblDataCopiaInterna")->text(), QStringLiteral("Copia assente"));
    // No to the second question changes nothing.
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::No);
    elabora(*f, "optRipristinoInterno");
    EXPECT_EQ(lingue().size(), 2);
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("Operazione terminata con successo."))) << avvisi.testi().join('\n').toStdString();
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, RipristinoSenzaCopiaLoDiceENonToccaNulla)
{
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f, "optRipristinoInterno");
    EXPECT_TRUE(avvisi.contiene(QStringLiteral("File ") + copiaInterna()
                                + QStringLiteral(" non trovato.\r\rImpossibile continuare.")))
        << avvisi.testi().join('\n').toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, IlProgrammaDiBackupSiAttendeFinoAllaFine)
{
    const QString segno = cartella() + QStringLiteral("/copia esterna fatta");
    comandoBackup(QStringLiteral("sh -c \"sleep 1; touch '%1'\"").arg(segno));
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    auto *etichetta = campo<QLabel>(f.get(), "lblMwbackup");
    QTest::mouseClick(campo<QRadioButton>(f.get(), "optCopiaEsterna"), Qt::LeftButton);
    EXPECT_TRUE(etichetta->isVisible());
    EXPECT_TRUE(etichetta->text().startsWith(QStringLiteral("sh -c")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    QTest::keyClick(f.get(), Qt::Key_Return);
    EXPECT_TRUE(QFileInfo::exists(segno));
    EXPECT_FALSE(f->isVisible());
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

TEST_P(frmCopieTest, UnRipristinoEsternoCheRovinaIlDatabaseLasciaQuelloDiPrima)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "an outside program restores a server database through the server, not over a file";
    comandoBackup(QStringLiteral("truncate -s 100 \"%1\"").arg(parametri().percorso));
    auto f = apri<frmCopie>(db, parametri(), QStringLiteral("001"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    elabora(*f, "optRipristinoEsterno");
    EXPECT_TRUE(avvisi.voci.last().testo.startsWith(QStringLiteral("Ho avuto problemi durante il backup/ripristino.")))
        << avvisi.testi().join('\n').toStdString();
    ASSERT_TRUE(db.aperto());
    EXPECT_EQ(lingue(), QStringList{QStringLiteral("I=Italiano")});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(frmCopieTest);

} // namespace
