#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/PasswordDatabase.h"
#include "core/TestoAnsi.h"
#include "core/db/CreazioneDatabase.h"
#include "shell/ConversioneArchivi.h"
#include "support/DbTest.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The program as built on a fresh program folder, on a screen of 1366x768: the sample company
// is installed at the first start, the login is Supervisore with an empty password, then the
// program's own walk (or, with `variabile` set, its check of itself) runs and its lines are
// returned; the program's output goes into `contesto`. `prepara` may lay files into the program
// folder before the start.
QStringList giro(const char *variabile,
                 std::string &contesto,
                 const std::function<void(const QString &programma)> &prepara = {})
{
    const QString programma = qEnvironmentVariable("CORVELLA_PROGRAMMA");
    EXPECT_FALSE(programma.isEmpty());
    QTemporaryDir cartella;
    EXPECT_TRUE(cartella.isValid());
    const QString uscita = cartella.filePath(QStringLiteral("comandi.txt"));
    const QString schermo = cartella.filePath(QStringLiteral("schermo.json"));
    QFile s(schermo);
    EXPECT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(R"({"screens":[{"name":"1366x768","x":0,"y":0,"width":1366,"height":768,)"
            R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    s.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CORVELLA_RISORSE"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + schermo);
    env.insert(QStringLiteral("CORVELLA_HOME"), cartella.filePath(QStringLiteral("programma")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), cartella.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), cartella.filePath(QStringLiteral("dati")));
    env.insert(QStringLiteral("CORVELLA_PROVA_COMANDI"), uscita);
    if (variabile)
        env.insert(QString::fromLatin1(variabile), QStringLiteral("1"));
    if (prepara)
        prepara(cartella.filePath(QStringLiteral("programma")));

    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cartella.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, {});
    EXPECT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
    const bool finito = p.waitForFinished(180000);
    if (!finito) {
        p.kill();
        p.waitForFinished(5000);
    }
    QFile f(uscita);
    const QString righe = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    contesto = "program output:\n" + p.readAll().toStdString() + "\nwalk:\n" + righe.toStdString();
    EXPECT_TRUE(finito) << "the program did not end within three minutes\n" << contesto;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << contesto;
    EXPECT_EQ(p.exitCode(), 0) << contesto;
    return righe.split(u'\n', Qt::SkipEmptyParts);
}

// The program's own walk runs every command that names a window and writes what it saw: every
// tool and dialog button of each window it opens has a key, a window with a grid closes by its
// exit tool's key given from the grid (the production windows among them), and at the keyboard
// no caption holds a control's name, no two controls share an Alt letter, an Alt letter the
// main menu has too, given as a user's key, leaves the menu shut, every tool's tip names its key, the window
// fits 1366x768 and the focus is in one of its fields as it opens. On PostgreSQL the sample
// company's rows sit in a server database, the first company of the list the walk picks.
class GiroProgramma : public DbTest
{
protected:
    // The sample company on the fixture's server under the code "CPG" (before "DIM", which the
    // program installs at its first start): its database and its parameter file.
    void aziendaSulServer(const QString &programma)
    {
        ParametriConnessione p = nuovaAzienda(QStringLiteral("cpg"));
        {
            DatabaseAzienda d;
            ASSERT_TRUE(d.apri(p)) << d.ultimoErrore().descrizione.toStdString();
            QString errore;
            ASSERT_TRUE(CreazioneDatabase::caricaTsv(d, QStringLiteral(CORVELLA_ESEMPIO), &errore))
                << errore.toStdString();
        }
        const QHash<QString, QString> parti = leggiTestoConnessione(p.percorso);
        QStringList connessione;
        for (auto it = parti.cbegin(); it != parti.cend(); ++it)
            if (it.key() != QLatin1String("user") && it.key() != QLatin1String("password")
                && it.key() != QLatin1String("dbname"))
                connessione << it.key() + u'=' + it.value();
        connessione << QStringLiteral("dbname=") + p.database;
        // The program folder's own settings (its password key among them) serve the files below.
        const QByteArray home = qgetenv("CORVELLA_HOME");
        qputenv("CORVELLA_HOME", programma.toUtf8());
        const auto password = CodificaPasswordSicura(parti.value(QStringLiteral("password")));
        ASSERT_TRUE(password.has_value());
        ASSERT_TRUE(QDir().mkpath(programma + QStringLiteral("/D_AZI")));
        QFile f(programma + QStringLiteral("/D_AZI/CPGPARAM.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(TestoAnsi::unisciRighe({QStringLiteral("[Archivi comuni]"),
                                        QString(),
                                        QStringLiteral("[Archivi azienda]"),
                                        connessione.join(u' '),
                                        QStringLiteral("[Nodo ID]"),
                                        QStringLiteral("PROVA"),
                                        QStringLiteral("[Tipo database]"),
                                        QStringLiteral(" 1 "),
                                        QStringLiteral("[User database]"),
                                        parti.value(QStringLiteral("user")),
                                        QStringLiteral("[Password database]"),
                                        *password}));
        f.close();
        // Made from the program's template as its own company creation makes one: its archives
        // are current.
        ParametriConnessione letta;
        letta.motore = MotoreDb::Postgres;
        letta.percorso = connessione.join(u' ');
        letta.database = p.database;
        RegistraVersioneArchivi(Ambiente::percorsoTemplate(), PercorsoDatabaseAzienda(letta));
        qputenv("CORVELLA_HOME", home);
    }
};

TEST_P(GiroProgramma, OgniFinestraCostruitaSiApreDalSuoComandoESiChiudeSenzaMessaggi)
{
    const QStringList elenco = qEnvironmentVariable("CORVELLA_FINESTRE_COSTRUITE").split(u',', Qt::SkipEmptyParts);
    const QSet<QString> costruite(elenco.begin(), elenco.end());
    std::string contesto;
    bool preparata = GetParam() == MotoreDb::Sqlite;
    const QStringList linee = giro(nullptr, contesto, [this, &preparata](const QString &programma) {
        if (GetParam() == MotoreDb::Postgres) {
            aziendaSulServer(programma);
            preparata = !HasFatalFailure();
        }
    });
    ASSERT_TRUE(preparata);
    ASSERT_FALSE(testing::Test::HasFailure());

    bool fine = false;
    QString azienda;
    int aperte = 0;
    QSet<QString> dallaGriglia;
    for (const QString &riga : linee) {
        const QStringList c = riga.split(u'\t');
        if (c[0] == QLatin1String("FINE"))
            fine = true;
        else if (c[0] == QLatin1String("AZIENDA"))
            azienda = c.value(1) + u'/' + c.value(2);
        else if (c[0] == QLatin1String("APERTA"))
            ++aperte;
        else if (c[0] == QLatin1String("DALLAGRIGLIA"))
            dallaGriglia.insert(c.value(2));
        else if (c[0] == QLatin1String("TASTOPERSO"))
            ADD_FAILURE() << "window " << c.value(2).toStdString() << " (opened by " << c.value(1).toStdString()
                          << "): its exit key given from the grid left it open (" << c.value(3).toStdString() << ")";
        else if (c[0] == QLatin1String("SENZATASTO"))
            ADD_FAILURE() << "window " << c.value(2).toStdString() << " (opened by " << c.value(1).toStdString()
                          << "): command \"" << c.value(4).toStdString() << "\" (" << c.value(3).toStdString()
                          << ") has no key: a tool takes one from ImpostaScorciatoieMenu, a button an Alt letter "
                             "(\"&\" in its caption)";
        else if (c[0] == QLatin1String("NONREGISTRATA"))
            EXPECT_FALSE(costruite.contains(c.value(2)))
                << "built but not reachable from " << c.value(1).toStdString() << ": " << c.value(2).toStdString();
        else
            ADD_FAILURE() << riga.toStdString();
    }
    EXPECT_TRUE(fine) << contesto;
    EXPECT_EQ(azienda.toStdString(), GetParam() == MotoreDb::Postgres ? "CPG/PostgreSQL" : "DIM/SQLite") << contesto;
    EXPECT_GT(aperte, 0) << contesto;
    for (const char *f : {"frmFabbisogno", "frmGeneraODP"})
        EXPECT_TRUE(dallaGriglia.contains(QString::fromLatin1(f))) << f << " not closed from its grid\n" << contesto;
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GiroProgramma);

// The walk's checks find what they look for: a window captioned "frmProva", with one letter
// for two buttons and 1400 px wide, gives each finding.
TEST(Programma, IlGiroTrovaIDifettiDiTastiera)
{
    std::string contesto;
    const QStringList linee = giro("CORVELLA_PROVA_FINESTRA_DIFETTOSA", contesto);
    ASSERT_FALSE(testing::Test::HasFailure());
    QSet<QString> trovati;
    for (const QString &riga : linee)
        trovati.insert(riga.section(u'\t', 0, 0));
    for (const char *atteso : {"NOMEINTERNO", "LETTERADOPPIA", "FUORISCHERMO", "FINE"})
        EXPECT_TRUE(trovati.contains(QString::fromLatin1(atteso))) << atteso << "\n" << contesto;
}

// The libraries the program opens at their first use are not among those the loader maps with
// the program itself, directly or through one of its libraries.
TEST(Programma, LeLibrerieAperteAlPrimoUsoNonPartonoColProgramma)
{
    const QString programma = qEnvironmentVariable("CORVELLA_PROGRAMMA");
    ASSERT_FALSE(programma.isEmpty());
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {programma});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    ASSERT_EQ(ldd.exitCode(), 0);
    const QByteArray mappate = ldd.readAllStandardOutput();
    ASSERT_TRUE(mappate.contains("libcorvella_core.so")) << mappate.toStdString();
    for (const char *libreria : {"libqpdf.so",
                                 "libzip.so",
                                 "libxlsxwriter.so",
                                 "libxml2.so",
                                 "libxslt.so",
                                 "libpq.so",
                                 "libodbcinst.so",
                                 "libQt6Network.so"})
        EXPECT_FALSE(mappate.contains(libreria)) << libreria;
}

} // namespace
