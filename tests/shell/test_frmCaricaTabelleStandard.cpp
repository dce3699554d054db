#include "core/db/Query.h"
#include "shell/TabelleStandard.h"
#include "shell/frmCaricaTabelleStandard.h"
#include "support/DbTest.h"
#include "support/Finestre.h"

#include <QCheckBox>
#include <QTest>

namespace {

class TabelleStandardTest : public DbTest
{
protected:
    QStringList causali()
    {
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT \"Codice Causale\", \"Descrizione Causale\" FROM "
                                            "\"Causali di Magazzino\" ORDER BY \"Codice Causale\""),
                             {}));
        QStringList l;
        while (q.next())
            l << q.testo(QStringLiteral("Codice Causale")) + QLatin1Char('=')
                     + q.testo(QStringLiteral("Descrizione Causale"));
        return l;
    }
    void carica(frmCaricaTabelleStandard &f) { QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier); }
};

TEST_P(TabelleStandardTest, LeCausaliStandardSiAggiungonoSenzaToccareQuelleInUso)
{
    ASSERT_TRUE(
        db.esegui(QStringLiteral("INSERT INTO \"Causali di Magazzino\" (\"Codice Causale\", \"Descrizione Causale\") "
                                 "VALUES ('133', 'Nostra')")));
    auto f = apri<frmCaricaTabelleStandard>(db);
    carica(*f);
    EXPECT_EQ(avvisi.testi(), QStringList{QStringLiteral("Selezionare almeno una elaborazione")});

    avvisi.azzera();
    QTest::keyClick(campo<QCheckBox>(f.get(), "chkElaborazione0"), Qt::Key_Space);
    avvisi.rispondi(Avvisi::Risposta::Si);
    carica(*f);
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Stai procedendo al caricamento dei dati standard. Desideri continuare?"),
                           QStringLiteral("Impossibile accodare la causale '133', codice già utilizzato"),
                           QStringLiteral("Elaborazione completata con successo")}));
    const QStringList c = causali();
    ASSERT_EQ(c.size(), 8);
    EXPECT_TRUE(c.contains(QStringLiteral("133=Nostra")));
    for (const char *codice : {"130", "131", "132", "134", "135", "136", "137"})
        EXPECT_EQ(c.filter(QRegularExpression(QStringLiteral("^%1=.+").arg(QLatin1String(codice)))).size(), 1)
            << codice;

    // A second run adds nothing and tells each code.
    avvisi.azzera();
    avvisi.rispondi(Avvisi::Risposta::Si);
    carica(*f);
    EXPECT_EQ(avvisi.testi().filter(QStringLiteral("codice già utilizzato")).size(), 8);
    EXPECT_EQ(causali(), c);
}

TEST_P(TabelleStandardTest, LeLocalitaSiCopianoConNuoviIdentificatori)
{
    ParametriConnessione p2 = nuovaAzienda(QStringLiteral("002"));
    DatabaseAzienda altra;
    ASSERT_TRUE(altra.apri(p2));
    EXPECT_TRUE(IsTabellaLocalitaVuota(db));
    ASSERT_TRUE(
        altra.esegui(QStringLiteral("INSERT INTO \"Localita\" (\"ID\", \"Codice\", \"Localita\", \"Provincia\", "
                                    "\"Cap\", \"ISTAT\") VALUES (40, 'A001', 'Abano Terme', 'PD', '35031', "
                                    "'028001')")));
    EXPECT_FALSE(IsTabellaLocalitaVuota(altra));
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Localita\" (\"Codice\", \"Localita\") VALUES ('X', 'Mia')")));
    ASSERT_TRUE(CopiaTabellaLocalita(altra, db));
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT * FROM \"Localita\" ORDER BY \"ID\""), {}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.testo(QStringLiteral("Localita")), QStringLiteral("Mia"));
    const qint64 primo = q.intero(QStringLiteral("ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.intero(QStringLiteral("ID")), primo + 1);
    EXPECT_EQ(q.testo(QStringLiteral("Codice")) + q.testo(QStringLiteral("Localita"))
                  + q.testo(QStringLiteral("Provincia")) + q.testo(QStringLiteral("Cap"))
                  + q.testo(QStringLiteral("ISTAT")),
              QStringLiteral("A001Abano TermePD35031028001"));
    EXPECT_FALSE(q.next());
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(TabelleStandardTest);

} // namespace
