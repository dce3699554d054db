/*
 * Runs one test body in two processes at once. The parent hands each child its connection,
 * workstation name and barrier folder in CORVELLA_PROVA_* variables, which the child reads back
 * through ProgrammaFiglioCorrente. The children meet through marker files in the shared folder,
 * and the parent takes their results from standard output. Start both children before collecting:
 * ValoriDeiFigli blocks on each in turn, while a child at the barrier waits for the other's mark.
 */
#include "DuePostazioni.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

std::optional<ProgrammaFiglio> ProgrammaFiglioCorrente()
{
    const QString percorso = qEnvironmentVariable("CORVELLA_PROVA_PERCORSO");
    // The path alone tells a child from a program run by itself, so the parent's connection must
    // have a non-empty percorso.
    if (percorso.isEmpty())
        return std::nullopt;
    ProgrammaFiglio f;
    f.postazione = qEnvironmentVariable("CORVELLA_PROVA_POSTAZIONE");
    f.altra = f.postazione == QLatin1String("PC01") ? QStringLiteral("PC02") : QStringLiteral("PC01");
    f.barriera = qEnvironmentVariable("CORVELLA_PROVA_CARTELLA");
    f.connessione.motore = qEnvironmentVariable("CORVELLA_PROVA_MOTORE") == QLatin1String("1") ? MotoreDb::Postgres
                                                                                               : MotoreDb::Sqlite;
    f.connessione.percorso = percorso;
    f.connessione.database = qEnvironmentVariable("CORVELLA_PROVA_DATABASE");
    return f;
}

void AttendiAltraPostazione(const ProgrammaFiglio &figlio, const QString &nome)
{
    // With the default name, PC01 leaves "pronto.PC01" and looks for "pronto.PC02". Marks stay in
    // the folder, so a second meeting there needs another nome.
    const QString base = figlio.barriera + QLatin1Char('/') + nome + QLatin1Char('.');
    QFile segno(base + figlio.postazione);
    (void) segno.open(QIODevice::WriteOnly);
    segno.close();
    for (int i = 0; i < 3000 && !QFile::exists(base + figlio.altra); ++i)
        QThread::msleep(10);
}

QProcess *AvviaProgrammaFiglio(const ParametriConnessione &connessione,
                               const QString &postazione,
                               const QString &barriera,
                               const QString &filtro,
                               const QList<QPair<QString, QString>> &altre)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs whole, whatever shard of the suite its parent runs in.
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.insert(QStringLiteral("CORVELLA_PROVA_PERCORSO"), connessione.percorso);
    env.insert(QStringLiteral("CORVELLA_PROVA_DATABASE"), connessione.database);
    env.insert(QStringLiteral("CORVELLA_PROVA_MOTORE"),
               connessione.motore == MotoreDb::Postgres ? QStringLiteral("1") : QStringLiteral("0"));
    env.insert(QStringLiteral("CORVELLA_PROVA_POSTAZIONE"), postazione);
    env.insert(QStringLiteral("CORVELLA_PROVA_CARTELLA"), barriera);
    // Inserted last, so an entry of altre replaces a variable of the same name set above.
    for (const auto &[nome, valore] : altre)
        env.insert(nome, valore);
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtro});
    return p;
}

QStringList ValoriDeiFigli(const QList<QProcess *> &programmi, const QString &etichetta)
{
    QStringList valori;
    const QRegularExpression riga(QRegularExpression::escape(etichetta) + QStringLiteral(" ([^\\n]*)"));
    for (QProcess *p : programmi) {
        EXPECT_TRUE(p->waitForFinished(240000));
        const QString uscita = QString::fromLocal8Bit(p->readAllStandardOutput());
        // EXPECT lets the loop go on after a failure, so the remaining children are still waited
        // for and deleted.
        EXPECT_EQ(p->exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QLatin1String("ERRORE"))) << uscita.toStdString();
        const auto m = riga.match(uscita);
        EXPECT_TRUE(m.hasMatch()) << uscita.toStdString();
        // For the label "numeri", the line "numeri 4,7" adds "4" and "7"; a label followed by a
        // space and nothing else adds no value.
        valori << m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        delete p;
    }
    return valori;
}
