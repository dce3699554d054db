// Two workstations importing one catalogue at once, as two programs: both runs go through and no
// item, price or additional code is written twice.
#include "CatalogoProva.h"

#include "core/Sessione.h"
#include "support/DuePostazioni.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

// Article codes run from P1 to P300, so the created total, the updated total and the row count of
// each of the three tables are compared with this one number.
constexpr int Righe = 300;

} // namespace

TEST(ProgrammaImportCatalogo, ImportaLoStessoFile)
{
    // In an ordinary run no parent has described a workstation, so the test skips itself; its work
    // is done when the parent below starts it by name as a child process.
    const auto figlio = ProgrammaFiglioCorrente();
    if (!figlio)
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    Sessione::corrente().IdPostazione = figlio->postazione;
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(figlio->connessione)) << db.ultimoErrore().descrizione.toStdString();
    OpzioniCatalogo o;
    o.formato = FormatoCatalogo::Metel21;
    o.file = qEnvironmentVariable("CORVELLA_CATALOGO");
    o.listino = QStringLiteral("01");
    o.prova = false;
    o.sovrascriviPrezzi = true;
    o.fornitore = QStringLiteral("000007");
    // The wait comes after the database is open and the options are filled, so the two programs
    // overlap in the import and not merely in their start-up.
    AttendiAltraPostazione(*figlio);
    const EsitoCatalogo e = ImportaCatalogo(db, o);
    if (!e.riuscito)
        printf("ERRORE %s\n", qPrintable(e.errore));
    // The parent reads this line with a regular expression, so its wording is a contract between
    // the two tests. It is printed after a failure too, and then the ERRORE line makes the parent
    // fail.
    printf("CREATI %d AGGIORNATI %d\n", e.nuoviArticoli, e.prezziAggiornati);
    fflush(stdout);
}

namespace {

class ImportCatalogoDuePostazioni : public DbTest
{};

TEST_P(ImportCatalogoDuePostazioni, NessunaRigaDoppia)
{
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("DELETE FROM \"Anagrafica Listini\""), {}));
    ASSERT_TRUE(q.esegui(QStringLiteral("INSERT INTO \"Anagrafica Listini\" (\"Numero Listino\", \"Descrizione "
                                        "Listino\") VALUES ('01', 'Base')"),
                         {}));
    QStringList righe{intestazioneMetel(QStringLiteral("021"))};
    for (int i = 1; i <= Righe; ++i)
        righe << rigaMetel(QStringLiteral("ABC"),
                           QStringLiteral("P%1").arg(i),
                           QStringLiteral("80012345%1").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("Articolo %1").arg(i),
                           QStringLiteral("100"),
                           QStringLiteral("200"),
                           QStringLiteral("1"));
    const QString catalogo = cartella() + QStringLiteral("/catalogo.txt");
    QFile f(catalogo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TestoAnsi::unisciRighe(righe));
    f.close();

    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    // Both programs are started before either is waited for. Waiting inside this loop would leave
    // the first one at the barrier with no partner.
    for (const char *postazione : {"PC01", "PC02"})
        programmi << AvviaProgrammaFiglio(parametri(),
                                          QString::fromLatin1(postazione),
                                          cartella() + QStringLiteral("/barriera"),
                                          QStringLiteral("ProgrammaImportCatalogo.*"),
                                          {{QStringLiteral("CORVELLA_CATALOGO"), catalogo}});
    int creati = 0, aggiornati = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QLatin1String("ERRORE"))) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("CREATI (\\d+) AGGIORNATI (\\d+)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        creati += m.captured(1).toInt();
        aggiornati += m.captured(2).toInt();
        delete p;
    }
    // One workstation created every item and price, the other found them and overwrote the prices.
    EXPECT_EQ(creati, Righe);
    EXPECT_EQ(aggiornati, Righe);
    // The filter joins the producer ABC and the article P1 into ABCP1, which keeps rows with other
    // codes out of the counts.
    const QString nostri = QStringLiteral("\"Codice Articolo\" LIKE 'ABCP%'");
    EXPECT_EQ(contaRighe(db, QStringLiteral("Anagrafica Articoli"), nostri), Righe);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Prezzi Di Listino"), nostri), Righe);
    EXPECT_EQ(contaRighe(db, QStringLiteral("Codici Aggiuntivi"), nostri), Righe);
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportCatalogoDuePostazioni);

} // namespace
