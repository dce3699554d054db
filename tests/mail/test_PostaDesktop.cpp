/*
 * Tests how a message is handed to the desktop's mail program and what the user is told when that
 * fails. The first fixture replaces the starter with a function that records the command, so
 * nothing is launched. The second keeps the real starter and puts small shell scripts named
 * xdg-email on the PATH. In both, AvvisiScriptati collects the notices, and an empty list means
 * the user saw none.
 */
#include "mail/PostaDesktop.h"

#include "support/AvvisiScriptati.h"
#include "support/FileProva.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records each command the code under test would launch and answers with the value of "riesce", so
// a test decides whether the launch succeeds.
class PostaDesktopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The starter is static and holds a pointer to this fixture, so TearDown must take it away
        // before the object is gone.
        PostaDesktop::impostaAvviatore([this](const QString &programma, const QStringList &argomenti) {
            // The program name comes first, followed by its arguments, so a single comparison
            // covers the whole command.
            avviati << (QStringList{programma} + argomenti);
            return riesce;
        });
        scriviFile(cartella.filePath(QStringLiteral("a.pdf")), "pdf");
    }
    void TearDown() override { PostaDesktop::impostaAvviatore(nullptr); }

    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
    QList<QStringList> avviati;
    bool riesce = true;
};

TEST_F(PostaDesktopTest, TheMailProgramGetsAnArgumentListWithoutOptionLikeRecipients)
{
    const QString a = cartella.filePath(QStringLiteral("a.pdf"));
    // The recipients are split at semicolons and trimmed, and the empty one at the end is dropped.
    // "--help" is left out because xdg-email would read it as an option. The attachment that does
    // not exist is dropped without a notice.
    PostaDesktop::InviaMessaggioMAPI(QStringLiteral("uno@ditta.it; --help ;due@ditta.it;"),
                                     QStringLiteral("Oggetto; rm -rf"),
                                     QStringLiteral("Testo \"citato\""),
                                     {a, cartella.filePath(QStringLiteral("manca.pdf"))},
                                     2);
    ASSERT_EQ(avviati.size(), 1);
    // The subject and body stay single arguments with their semicolon and quotes, because the list
    // does not pass through a shell.
    EXPECT_EQ(avviati[0],
              (QStringList{QStringLiteral("xdg-email"),
                           QStringLiteral("--utf8"),
                           QStringLiteral("--subject"),
                           QStringLiteral("Oggetto; rm -rf"),
                           QStringLiteral("--body"),
                           QStringLiteral("Testo \"citato\""),
                           QStringLiteral("--attach"),
                           a,
                           QStringLiteral("uno@ditta.it"),
                           QStringLiteral("due@ditta.it")}));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_F(PostaDesktopTest, ExtendedPathFailuresShowTheirCodeAndText)
{
    struct Caso
    {
        const char *nome;
        QString destinatario;
        QStringList allegati;
        bool avvio;
        int codice;
        QString testo;
    };
    const QString a = cartella.filePath(QStringLiteral("a.pdf"));
    // Each failure has its own code and title: 14 for no recipient, 11 for a missing attachment, 3
    // when the starter reports failure. Unlike the simple path above, a missing attachment stops
    // the message here.
    const QList<Caso> casi{
        {"handed over", QStringLiteral("uno@ditta.it"), {a}, true, 0, {}},
        {"no recipient",
         QString(),
         {a},
         true,
         14,
         QStringLiteral("MAPIResolveName fallito. Errore = 14 - Descrizione errore: Unknown Recipient")},
        {"missing attachment",
         QStringLiteral("uno@ditta.it"),
         {a, cartella.filePath(QStringLiteral("x.pdf"))},
         true,
         11,
         QStringLiteral("Messaggio non inviato. Errore = 11 - Descrizione errore: Attachment Not Found")},
        {"mail program missing",
         QStringLiteral("uno@ditta.it"),
         {},
         false,
         3,
         QStringLiteral("Logon fallito. Errore = 3 - Descrizione errore: LogIn Failure")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Notices of the previous row would otherwise be counted in this one.
        avvisi.azzera();
        riesce = c.avvio;
        EXPECT_EQ(PostaDesktop::InviaEmailMapiAvanzata(c.destinatario,
                                                       QStringLiteral("S"),
                                                       QStringLiteral("B"),
                                                       c.allegati,
                                                       static_cast<int>(c.allegati.size())),
                  c.codice);
        if (c.testo.isEmpty()) {
            // Success is silent.
            EXPECT_TRUE(avvisi.voci.isEmpty());
        } else {
            ASSERT_EQ(avvisi.voci.size(), 1);
            EXPECT_EQ(avvisi.voci[0].testo, c.testo);
            EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("InviaEmailMapiAvanzata"));
        }
    }
    // 21 has a text of its own, while 7 and 27 fall back to the number.
    EXPECT_EQ(PostaDesktop::DescrizioneErroreMAPI(7), QStringLiteral("MAPI Error 7"));
    EXPECT_EQ(PostaDesktop::DescrizioneErroreMAPI(21), QStringLiteral("Ambiguous Recipient"));
    EXPECT_EQ(PostaDesktop::DescrizioneErroreMAPI(27), QStringLiteral("MAPI Error 27"));
}

// The real starter, against stand-ins for xdg-email on the PATH.
class XdgEmailTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        m_path = qgetenv("PATH");
        // The PATH is replaced, not extended, so an installed xdg-email cannot be found. The
        // scripts can therefore use only what the shell has built in, such as echo, exit and kill.
        qputenv("PATH", cartella.path().toLocal8Bit());
    }
    // Without this, later tests in the same process would not find programs such as openssl or
    // qpdf.
    void TearDown() override { qputenv("PATH", m_path); }
    void programma(const QByteArray &script)
    {
        const QString f = cartella.filePath(QStringLiteral("xdg-email"));
        scriviFile(f, "#!/bin/sh\n" + script + "\n");
        // The execute permission is needed for the script to be started as a program.
        QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
    QByteArray m_path;
};

// The exit status of xdg-email decides the result. A failure gives one notice with the exit code
// and whatever the program wrote to standard error; a success gives none.
TEST_F(XdgEmailTest, ItsFailureIsToldAndItsHandOverIsNot)
{
    struct Caso
    {
        const char *nome;
        QByteArray script; // empty: no xdg-email at all
        bool riuscito;
        QString testo;
    };
    // The parts of the notice are separated by a bare CR, not by LF.
    const QString base = QStringLiteral("Errore non gestito. Codice: 2\rFailure\r");
    // In the "killed" row "$$" is the shell's own process number, so the script ends by a signal
    // and has no exit code to report. In the last row both the script and the expected text are
    // empty.
    const QList<Caso> casi{
        {"handed over", "exit 0", true, {}},
        {"no mail program",
         "echo \"xdg-email: no method available for opening 'mailto:'\" >&2; exit 3",
         false,
         base + QStringLiteral("xdg-email: codice di uscita 3\rxdg-email: no method available for opening 'mailto:'")},
        {"killed", "kill -9 $$", false, base + QStringLiteral("xdg-email: terminato in modo anomalo")},
        {"not installed", {}, false, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The script of the previous row must go, or the "not installed" row would still find it.
        QFile::remove(cartella.filePath(QStringLiteral("xdg-email")));
        if (!c.script.isEmpty())
            programma(c.script);
        avvisi.azzera();
        EXPECT_EQ(PostaDesktop::InviaMessaggioMAPI(QStringLiteral("uno@ditta.it"),
                                                   QStringLiteral("S"),
                                                   QStringLiteral("B"),
                                                   {},
                                                   0),
                  c.riuscito);
        if (c.riuscito) {
            EXPECT_TRUE(avvisi.voci.isEmpty());
            continue;
        }
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Invio messaggio"));
        // When the program cannot be started the reason comes from the system, so only the fixed
        // start of the text is compared.
        if (c.testo.isEmpty()) {
            EXPECT_TRUE(avvisi.voci[0].testo.startsWith(base + QStringLiteral("xdg-email: ")))
                << avvisi.voci[0].testo.toStdString();
        } else {
            EXPECT_EQ(avvisi.voci[0].testo, c.testo);
        }
    }
    // The extended path tells the same.
    programma("exit 4");
    avvisi.azzera();
    // The same kind of failure returns code 3 here instead of false, and the detail about the exit
    // code follows the MAPI text after a CR.
    EXPECT_EQ(PostaDesktop::InviaEmailMapiAvanzata(QStringLiteral("uno@ditta.it"),
                                                   QStringLiteral("S"),
                                                   QStringLiteral("B"),
                                                   {},
                                                   0),
              3);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral(
                  "Logon fallito. Errore = 3 - Descrizione errore: LogIn Failure\rxdg-email: codice di uscita 4"));
}

} // namespace
