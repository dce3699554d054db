#include "einvoice/ProvaImportMagazzino.h"

#include "core/RecordCondivisi.h"
#include "core/Sessione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <set>

namespace {

constexpr int GiriImport = 6;

} // namespace

// The other program of the two-workstation test: runs only when the parent starts it. Each
// invoice comes from a supplier of its own, new to the company, and names the item "COMUNE"
// that both workstations create if nobody has yet.
TEST(ProgrammaImportFatture, ImportaFatture)
{
    const QString percorso = qEnvironmentVariable("CORVELLA_PROVA_PERCORSO");
    if (percorso.isEmpty())
        GTEST_SKIP() << "started only by the two-workstation test";
    AvvisiScriptati avvisi;
    const QString io = qEnvironmentVariable("CORVELLA_PROVA_POSTAZIONE");
    Sessione::corrente().IdPostazione = io;
    ParametriConnessione p;
    p.motore = qEnvironmentVariable("CORVELLA_PROVA_MOTORE") == QLatin1String("1") ? MotoreDb::Postgres
                                                                                   : MotoreDb::Sqlite;
    p.percorso = percorso;
    p.database = qEnvironmentVariable("CORVELLA_PROVA_DATABASE");
    DatabaseAzienda db;
    ASSERT_TRUE(db.apri(p)) << db.ultimoErrore().descrizione.toStdString();
    OpzioniImportMagazzino opzioni = OpzioniImportDiProva();
    opzioni.hWnd = NuovoTokenFinestra(db);
    const QString cartella = qEnvironmentVariable("CORVELLA_PROVA_CARTELLA");
    QFile segno(cartella + QStringLiteral("/pronto.") + io);
    (void) segno.open(QIODevice::WriteOnly);
    segno.close();
    const QString altro = io == QLatin1String("PC01") ? QStringLiteral("PC02") : QStringLiteral("PC01");
    for (int i = 0; i < 3000 && !QFile::exists(cartella + QStringLiteral("/pronto.") + altro); ++i)
        QThread::msleep(10);
    QStringList uscite;
    for (int i = 0; i < GiriImport; ++i) {
        FatturaRicevuta f = FatturaRicevutaDiProva(io + QLatin1Char('/') + QString::number(i));
        f.cedente.idCodice = io.right(1) + QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
        f.cedente.denominazione = QStringLiteral("Fornitore ") + f.cedente.idCodice;
        f.corpi[0].linee << LineaDiProva(QStringLiteral("Comune"),
                                         1,
                                         10,
                                         22,
                                         {{QStringLiteral("INT"), QStringLiteral("COMUNE")}})
                         << LineaDiProva(QStringLiteral("Proprio"),
                                         2,
                                         8,
                                         22,
                                         {{QStringLiteral("INT"), io + QLatin1Char('-') + QString::number(i)}});
        ImportFattureMagazzino imp(db, opzioni);
        EsitoImportMagazzino esito;
        if (imp.ImportFatturaPAPRMagazzino(f, esito))
            uscite << QString::number(esito.numeroMovimento);
        else
            printf("ERRORE %s\n", qPrintable(esito.registro.join(QLatin1Char('|'))));
    }
    printf("MOVIMENTI %s\n", qPrintable(uscite.join(QLatin1Char(','))));
    fflush(stdout);
}

namespace {

class ImportDuePostazioni : public ProvaImportMagazzino
{};

// Two workstations importing at once: every import is written, no movement number and no new
// supplier code is given twice, and the item both name is created once.
TEST_P(ImportDuePostazioni, NumeriECodiciMaiCondivisi)
{
    QDir(cartella()).mkpath(QStringLiteral("barriera"));
    QList<QProcess *> programmi;
    for (const char *postazione : {"PC01", "PC02"}) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.insert(QStringLiteral("CORVELLA_PROVA_PERCORSO"), parametri().percorso);
        env.insert(QStringLiteral("CORVELLA_PROVA_DATABASE"), parametri().database);
        env.insert(QStringLiteral("CORVELLA_PROVA_MOTORE"), GetParam() == MotoreDb::Postgres ? "1" : "0");
        env.insert(QStringLiteral("CORVELLA_PROVA_POSTAZIONE"), QString::fromLatin1(postazione));
        env.insert(QStringLiteral("CORVELLA_PROVA_CARTELLA"), cartella() + QStringLiteral("/barriera"));
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ProgrammaImportFatture.*")});
        programmi << p;
    }
    std::set<qint32> movimenti;
    int scritti = 0;
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QLatin1String("ERRORE"))) << uscita.toStdString();
        const auto m = QRegularExpression(QStringLiteral("MOVIMENTI ([^\\n]*)")).match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        for (const QString &n : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            movimenti.insert(n.toInt());
            ++scritti;
        }
        delete p;
    }
    EXPECT_EQ(scritti, 2 * GiriImport);
    EXPECT_EQ(int(movimenti.size()), scritti);
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(DISTINCT \"Numero Movimento\"), COUNT(*) FROM \"Movimenti Magazzino\"")),
              QStringList{QStringLiteral("%1|%2").arg(2 * GiriImport).arg(4 * GiriImport)});
    // Each new supplier has its own code and every code its one supplier.
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT \"Codice Cliente\"), COUNT(DISTINCT \"Partita Iva\") "
                                 "FROM \"Anagrafica Fornitori\"")),
              QStringList{QStringLiteral("%1|%1|%1").arg(1 + 2 * GiriImport)});
    EXPECT_EQ(righe(QStringLiteral("SELECT COUNT(DISTINCT m.\"Codice Cliente\") FROM \"Movimenti Magazzino\" m")),
              QStringList{QString::number(2 * GiriImport)});
    EXPECT_EQ(righe(
                  QStringLiteral("SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"Codice Articolo\" = 'COMUNE'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(righe(QStringLiteral("SELECT \"Quantità Carichi\" FROM \"Contabile Articoli\" "
                                   "WHERE \"Codice Articolo\" = 'COMUNE'")),
              QStringList{QString::number(2 * GiriImport)});
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(ImportDuePostazioni);

} // namespace
