/*
 * Checks how the program finds a folder it cannot write to, the shell commands it proposes and the
 * window that names the folder. The first two tests call ControlloPermessi directly on folders
 * made under a CartellaProva. The last goes through SegnalaCartellaNonScrivibile, which gets its
 * folders from CORVELLA_HOME and the session's database, so it sets both up first and puts them
 * back after.
 */
#include "core/Sessione.h"
#include "shell/ControlloPermessi.h"
#include "shell/frmDisabilitaUAC.h"
#include "support/AttesaModale.h"
#include "support/AvvisiScriptati.h"
#include "support/FileProva.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ControlloPermessi, PrimaCartellaMancanteONonScrivibile)
{
    CartellaProva c;
    const QString buona = c.percorso();
    const QString manca = c.percorso(QStringLiteral("manca"));
    // An empty entry is passed over, and an empty result means that no folder was refused.
    EXPECT_EQ(ControlloPermessi::cartellaNonScrivibile({buona, QString()}), QString());
    // The first folder that fails is returned. Since manca comes before "/", the answer is the
    // same whether or not the user running the tests may write to the root.
    EXPECT_EQ(ControlloPermessi::cartellaNonScrivibile({buona, manca, QStringLiteral("/")}), manca);
    // A file where a folder is expected cannot take files, whoever runs the program.
    c.scrivi(QStringLiteral("file"), "x");
    EXPECT_EQ(ControlloPermessi::cartellaNonScrivibile({c.percorso(QStringLiteral("file"))}),
              c.percorso(QStringLiteral("file")));
}

TEST(ControlloPermessi, IstruzioniConIlPercorsoCitato)
{
    CartellaProva c;
    scriviFile(c.percorso(QStringLiteral("l'archivio/x")), "x");
    const QString cartella = c.percorso(QStringLiteral("l'archivio"));
    const QString t = ControlloPermessi::istruzioni(cartella, QStringLiteral("anna"));
    // Inside single quotes the shell takes no escapes, so a quote in the path closes the string,
    // adds \' and opens it again: l'archivio is written as 'l'\''archivio'.
    const QString citato = u'\'' + c.percorso(QStringLiteral("l'\\''archivio")) + u'\'';
    EXPECT_TRUE(t.contains(QStringLiteral("sudo chown -R anna ") + citato)) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("chmod -R u+rwX ") + citato));
    EXPECT_TRUE(t.contains(QStringLiteral("CORVELLA_HOME")));
    // A folder that does not exist yet has to be made, so here mkdir -p is expected.
    EXPECT_TRUE(ControlloPermessi::istruzioni(c.percorso(QStringLiteral("nuova")), QStringLiteral("anna"))
                    .contains(QStringLiteral("mkdir -p '") + c.percorso(QStringLiteral("nuova")) + u'\''));
}

TEST(ControlloPermessi, FinestraNominaLaCartellaEChiudeIlProgramma)
{
    AvvisiScriptati avvisi;
    CartellaProva c;
    // The folder of the company database last tried counts too: here one that can be written, not
    // whatever an earlier test left in the session.
    ParametriConnessione ditta;
    ditta.percorso = c.percorso(QStringLiteral("ditta.sqlite"));
    (void) Sessione::corrente().database().apri(ditta);
    const QString manca = c.percorso(QStringLiteral("programma"));
    const QByteArray prima = qgetenv("CORVELLA_HOME");
    qputenv("CORVELLA_HOME", QFile::encodeName(manca));
    QString mostrata;
    // Set up before the call that shows the window; the label is copied while the window is still
    // there, then Return closes it.
    quandoAppare(QStringLiteral("frmDisabilitaUAC"), [&](QWidget *w) {
        mostrata = w->findChild<QLabel *>(QStringLiteral("lblCartella"))->text();
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_TRUE(SegnalaCartellaNonScrivibile(nullptr));
    EXPECT_EQ(mostrata, manca);

    qputenv("CORVELLA_HOME", QFile::encodeName(c.percorso()));
    EXPECT_FALSE(SegnalaCartellaNonScrivibile(nullptr));
    qputenv("CORVELLA_HOME", prima);
    // The session is shared with other tests, so the connection opened here must not outlive this
    // one.
    Sessione::corrente().database().chiudi();
}

} // namespace
