/*
 * Tests how documents, mail addresses and commands are handed to the system, and how time stamps
 * and log files are written. Opening is observed by installing a replacement opener that records
 * the URL, so no outside program starts. The replacement is process-wide and refers to a local
 * list, so each test removes it before returning. The log tests work in a program folder of their
 * own and read the files back through the ANSI text functions.
 */
#include "core/Ambiente.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "support/FileProva.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The text a user may give and the URL that must reach the opener; the name becomes the suffix of
// the test name.
struct CasoIndirizzo
{
    const char *nome;
    QString testo;
    QUrl atteso;
};

class IndirizziDocumento : public testing::TestWithParam<CasoIndirizzo>
{};

TEST_P(IndirizziDocumento, FileOIndirizzo)
{
    QList<QUrl> aperti;
    // The opener stands in for the desktop. Returning true reports the document as opened, so
    // ApriDocumento takes its path of success.
    impostaApritoreDocumenti([&](const QUrl &u) {
        aperti.append(u);
        return true;
    });
    ApriDocumento(GetParam().testo);
    // Removed before the list goes out of scope, since the lambda holds a reference to it. The
    // list comparison then also proves that the opener was called exactly once.
    impostaApritoreDocumenti({});
    EXPECT_EQ(aperti, QList<QUrl>{GetParam().atteso});
}

// The rows choose between file and address: text with a scheme is kept as a URL once its outer
// blanks are gone, and text without one becomes a local file, even when relative as "doc.txt" is.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    IndirizziDocumento,
    testing::Values(CasoIndirizzo{"File", "/tmp/a b.pdf", QUrl::fromLocalFile("/tmp/a b.pdf")},
                    CasoIndirizzo{"Web", " https://esempio.it/x?a=1 ", QUrl("https://esempio.it/x?a=1")},
                    CasoIndirizzo{"Posta", "mailto:a@b.it", QUrl("mailto:a@b.it")},
                    CasoIndirizzo{"FileRelativo", "doc.txt", QUrl::fromLocalFile("doc.txt")}),
    [](const auto &i) { return std::string(i.param.nome); });

TEST(Programmi, MailToApreUnMessaggioNuovo)
{
    QList<QUrl> aperti;
    impostaApritoreDocumenti([&](const QUrl &u) {
        aperti.append(u);
        return true;
    });
    ApriMailTo(QStringLiteral("info@esempio.it"));
    impostaApritoreDocumenti({});
    EXPECT_EQ(aperti, QList<QUrl>{QUrl("mailto:info@esempio.it")});
}

// What the user typed in an address field is the address only: "?", "&", "#" and "%" in it are
// encoded into the path, never read as added recipients, subject, body or attachment.
TEST(Programmi, MailToTieneLIndirizzoComeUnSoloPercorso)
{
    struct Caso
    {
        const char *indirizzo;
        const char *codificato;
    };
    for (const Caso &c :
         {Caso{" a.rossi@esempio.it ", "mailto:a.rossi@esempio.it"},
          Caso{"a@b.it?cc=spia@x.it&attach=/etc/passwd", "mailto:a@b.it%3Fcc=spia@x.it&attach=/etc/passwd"},
          Caso{"a@b.it#x", "mailto:a@b.it%23x"},
          Caso{"a%20b@b.it", "mailto:a%2520b@b.it"}}) {
        const QUrl u = IndirizzoPosta(QString::fromLatin1(c.indirizzo));
        EXPECT_EQ(u.scheme(), QStringLiteral("mailto")) << c.indirizzo;
        EXPECT_FALSE(u.hasQuery()) << c.indirizzo;
        EXPECT_FALSE(u.hasFragment()) << c.indirizzo;
        // The full round trip: the decoded path equals the typed text apart from the outer blanks.
        EXPECT_EQ(u.path(QUrl::FullyDecoded), QString::fromLatin1(c.indirizzo).trimmed()) << c.indirizzo;
        EXPECT_EQ(u.toEncoded(), QByteArray(c.codificato)) << c.indirizzo;
    }
}

TEST(Programmi, EseguiComandoAttendeLaFine)
{
    CartellaProva c;
    // The shell takes the second "sh" as $0 and this path as $1, the file that the command writes.
    const QString segno = c.percorso(QStringLiteral("fatto"));
    // The argument is one word with blanks and a quote: no shell ever reads it.
    ASSERT_TRUE(EseguiComandoEAttendi(QStringLiteral("sh"),
                                      {QStringLiteral("-c"),
                                       QStringLiteral("sleep 0.3; printf x > \"$1\""),
                                       QStringLiteral("sh"),
                                       segno}));
    // The command sleeps 0.3 seconds before writing, so a call that returned as soon as the
    // process started would find no file here.
    EXPECT_EQ(leggiFile(segno), QByteArray("x"));
    // A program that cannot be started gives false at once instead of a wait.
    EXPECT_FALSE(EseguiComandoEAttendi(c.percorso(QStringLiteral("non esiste")), {}));
}

TEST(Programmi, TimestampDiciottoCifreTraPrefissoESuffisso)
{
    const QDateTime prima = QDateTime::currentDateTimeUtc();
    const QString t = GetTimestampSistema(QStringLiteral("PDF"), QStringLiteral(".pdf"));
    // Fifteen digits of time are followed by three of a random number padded with zeros, so 7 is
    // written 007.
    const QRegularExpression forma(QStringLiteral("^PDF(\\d{15})(\\d{3})\\.pdf$"));
    const auto m = forma.match(t);
    ASSERT_TRUE(m.hasMatch()) << t.toStdString();
    const int casuale = m.captured(2).toInt();
    EXPECT_GE(casuale, 1);
    EXPECT_LE(casuale, 999);
    // The first six digits are the date in UTC, so the reference time is taken in UTC as well.
    EXPECT_EQ(m.captured(1).left(6), prima.toString(QStringLiteral("yyMMdd")));
}

// Workstations sharing one program folder keep their working files apart: each under
// Temp/<workstation>, the name made a plain file name.
TEST(Programmi, RegistriDiDuePostazioniSeparati)
{
    CartellaProgramma p;
    // Kept aside and put back after the loop, because the session is shared by the whole process.
    const QString prima = Sessione::corrente().IdPostazione;
    // The blank in "CASSA 1" and the slash in "../CASSA2" both become underscores. Without the
    // second replacement the name would lead out of the Temp folder.
    for (const char *postazione : {"CASSA 1", "../CASSA2"}) {
        Sessione::corrente().IdPostazione = QString::fromLatin1(postazione);
        ScriviDebugLog(QString::fromLatin1(postazione));
    }
    Sessione::corrente().IdPostazione = prima;
    for (const auto &[cartella, riga] :
         {std::pair{"Temp/CASSA_1", " - CASSA 1"}, std::pair{"Temp/.._CASSA2", " - ../CASSA2"}}) {
        const QStringList righe = TestoAnsi::righe(
            p.leggi(QString::fromLatin1(cartella) + QStringLiteral("/Debug.log")));
        // One line in each file shows that neither workstation wrote into the other's log. The
        // text inside the line keeps the id as it was given.
        ASSERT_EQ(righe.size(), 1) << cartella;
        EXPECT_TRUE(righe.first().endsWith(QString::fromLatin1(riga))) << righe.first().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(p.percorso(QStringLiteral("Temp/Debug.log"))));
}

TEST(Programmi, RegistriAccodanoRigheConDataEOra)
{
    CartellaProgramma p;
    ScriviDebugLog(QStringLiteral("primo"));
    // The accented letter checks that the encoding used for writing is the one that TestoAnsi
    // reads.
    ScriviDebugLog(QStringLiteral("secondo è"));
    const QStringList righe = TestoAnsi::righe(
        leggiFile(Ambiente::cartellaTempSessione() + QStringLiteral("/Debug.log")));
    ASSERT_EQ(righe.size(), 2);
    const QRegularExpression forma(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d - "));
    EXPECT_TRUE(forma.match(righe[0]).hasMatch()) << righe[0].toStdString();
    EXPECT_TRUE(righe[0].endsWith(QStringLiteral(" - primo")));
    EXPECT_TRUE(righe[1].endsWith(QStringLiteral(" - secondo è")));

    // ScriviLog takes the file from its caller. The raw bytes are compared here, so the CR LF line
    // end is checked too.
    ScriviLog(p.percorso(QStringLiteral("altro.log")), QStringLiteral("x"));
    EXPECT_TRUE(p.leggi(QStringLiteral("altro.log")).endsWith(" - x\r\n"));
}

} // namespace
