/*
 * Drives clsInternalMailer through complete SMTP dialogues and checks both the signals it emits
 * and what the server received. A common helper fills in a valid message, each test changes the
 * few properties it is about, and another helper sends it and gathers the signals into one result.
 * ServerProva stands for a well-behaved server that saves messages to disk, and ServerScriptato
 * for one that answers from a list of replies, used for faults and odd packets. The last tests
 * need no server: they follow the errors that the property setters collect and Send reports.
 */
#include "mail/clsInternalMailer.h"

#include "ServerProva.h"
#include "support/FileProva.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Esito
{
    bool riuscito = false;
    QStringList fallimenti;
    QStringList stati;
    // Starts at -1 so that a run without any progress differs from one that reported 0.
    int ultimoProgresso = -1;
    QList<int> progressi;
};

// The outcome is taken from the signals and Send's own return value is dropped. This relies on
// Send running the dialogue to its end before it returns, since the result is handed back right
// afterwards.
Esito spedisci(clsInternalMailer &m)
{
    Esito e;
    QObject::connect(&m, &clsInternalMailer::SendFailed, [&e](const QString &s) { e.fallimenti << s; });
    QObject::connect(&m, &clsInternalMailer::Status, [&e](const QString &s) { e.stati << s; });
    QObject::connect(&m, &clsInternalMailer::Progress, [&e](int p) {
        e.ultimoProgresso = p;
        e.progressi << p;
    });
    QObject::connect(&m, &clsInternalMailer::SendSuccesful, [&e] { e.riuscito = true; });
    (void) m.Send();
    return e;
}

// The messages the SMTP server received: each one's envelope lines and bytes.
struct Ricevuto
{
    QStringList busta;
    QByteArray dati;
};

// Reads the pairs 1.env and 1.eml, 2.env and 2.eml and so on, and stops at the first missing .eml.
// An empty list therefore means that no message was stored.
QList<Ricevuto> ricevuti(const QString &cartella)
{
    QList<Ricevuto> r;
    for (int i = 1; QFile::exists(cartella + QStringLiteral("/%1.eml").arg(i)); ++i)
        r.append({QString::fromUtf8(leggiFile(cartella + QStringLiteral("/%1.env").arg(i)))
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  leggiFile(cartella + QStringLiteral("/%1.eml").arg(i))});
    return r;
}

// The decoded content of the part whose headers name the file.
QByteArray parteAllegata(const QByteArray &messaggio, const QByteArray &nomeFile)
{
    // The header line has to end right after the quoted file name, so a longer name that merely
    // begins the same way is not taken for it.
    const qsizetype inizio = messaggio.indexOf("filename=\"" + nomeFile + "\"\r\n");
    if (inizio < 0)
        return {};
    const qsizetype dati = messaggio.indexOf("\r\n\r\n", inizio) + 4;
    // The encoded content runs from the blank line that ends the part's headers to the next blank
    // line.
    const qsizetype fine = messaggio.indexOf("\r\n\r\n", dati);
    const QByteArray base64 = messaggio.mid(dati, fine - dati);
    // Splitting at the line feed leaves the carriage return on each line, so 77 stands for the 76
    // characters that MIME allows in a base64 line.
    for (const QByteArray &riga : base64.split('\n'))
        EXPECT_LE(riga.size(), 77) << "line of " << riga.size();
    // fromBase64 skips characters outside its alphabet by default, so the line ends need not be
    // removed first.
    return QByteArray::fromBase64(base64);
}

// Gives a message that is valid as it stands, for a server on loopback. Tests call it first and
// then override properties, since a later assignment replaces the earlier one.
void mittenteDiProva(clsInternalMailer &m, int porta)
{
    m.setSMTPHost(QStringLiteral("127.0.0.1"));
    m.setSMTPPort(porta);
    m.setConnectTimeout(5);
    m.setMessageTimeout(5);
    m.setFrom(QStringLiteral("uffici@ditta-prova.it"));
    m.setRecipient(QStringLiteral("cliente@esempio.it"));
    m.setSubject(QStringLiteral("Prova"));
    m.setMessage(QStringLiteral("Testo"));
}

class MailerSmtp : public testing::Test
{
protected:
    // The TLS tests depend on this: the certificate from certificatoFidato is accepted afterwards,
    // while the one from certificatoEstraneo is still refused.
    void SetUp() override { fidatiAncheCertificatiDiProva(); }
    QTemporaryDir arrivi;
    QTemporaryDir file;
};

TEST_F(MailerSmtp, AMessageWithAccentsCopiesAndAttachmentsArrivesWhole)
{
    ServerProva server({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    // Because 7 and 256 share no factor, i * 7 % 256 runs through all byte values, so the
    // attachment contains NUL, carriage returns and line feeds that a text path would damage.
    QByteArray pdf("%PDF-1.4\n");
    for (int i = 0; i < 3000; ++i)
        pdf += static_cast<char>(i * 7 % 256);
    // The lengths are given explicitly because the last piece begins with a NUL byte, where a
    // plain C string would end.
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(20000, 'z') + QByteArray("\x00\x01\xff", 3);
    scriviFile(file.filePath(QStringLiteral("Fattura 12.pdf")), pdf);
    scriviFile(file.filePath(QStringLiteral("archivio.zip")), zip);

    clsInternalMailer m;
    mittenteDiProva(m, server.porta());
    m.setFromDisplayName(QStringLiteral("Società Àlfa"));
    // Two recipients but a single display name: the name goes with the first, and the second is
    // shown under its own address.
    m.setRecipient(QStringLiteral("uno@esempio.it;due@esempio.it"));
    m.setRecipientDisplayName(QStringLiteral("Mario \"Bi\" Rossi"));
    m.setCcRecipient(QStringLiteral("copia@esempio.it"));
    m.setBccRecipient(QStringLiteral("nascosta@esempio.it"));
    m.setSubject(QStringLiteral("Fattura n° 12 – 1.000 €"));
    // The line holding a single dot would end the SMTP message early if it were sent as it is. It
    // has to arrive as one dot, with neither the text after it lost nor a second dot left in.
    m.setMessage(QStringLiteral("Gentile cliente,\nin allegato la fattura: 1.000 €.\n.\nSaluti"));
    m.setPriority(1);
    // A line end in the reply address would start a header of its own.
    m.setReplyToAddress(QStringLiteral("risposte@ditta.it\r\nBcc: spia@altrove.it\n"));
    m.setAttachment(file.filePath(QStringLiteral("Fattura 12.pdf")) + QLatin1Char(';')
                    + file.filePath(QStringLiteral("archivio.zip")));

    const Esito e = spedisci(m);
    ASSERT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(e.ultimoProgresso, 100);
    EXPECT_TRUE(e.stati.contains(QStringLiteral("Transmission Complete...")));

    const QList<Ricevuto> r = ricevuti(arrivi.path());
    ASSERT_EQ(r.size(), 1);
    // Cc and Bcc recipients reach the server as ordinary envelope recipients after the To ones.
    // The empty AUTH and TLS 0 show that neither a log-in nor encryption took place.
    EXPECT_EQ(r[0].busta,
              (QStringList{QStringLiteral("FROM uffici@ditta-prova.it"),
                           QStringLiteral("TO uno@esempio.it"),
                           QStringLiteral("TO due@esempio.it"),
                           QStringLiteral("TO copia@esempio.it"),
                           QStringLiteral("TO nascosta@esempio.it"),
                           QStringLiteral("AUTH "),
                           QStringLiteral("TLS 0")}));
    const QByteArray &d = r[0].dati;
    // A display name with characters outside ASCII becomes an encoded word in UTF-8 and base64,
    // without quotes. The plain ASCII name below is a quoted string with its inner quotes escaped.
    EXPECT_TRUE(d.contains("\r\nFrom: =?UTF-8?B?U29jaWV0w6Agw4BsZmE=?= <uffici@ditta-prova.it>\r\n"))
        << d.left(600).toStdString();
    EXPECT_TRUE(d.contains(
        "\r\nTo: \"Mario \\\"Bi\\\" Rossi\" <uno@esempio.it>,\r\n\t\"due@esempio.it\" <due@esempio.it>\r\n"));
    EXPECT_TRUE(d.contains("\r\nCc: \"copia@esempio.it\" <copia@esempio.it>\r\n"));
    // The blind copy may appear in the envelope only; a trace of it in the headers would show it
    // to the other recipients.
    EXPECT_FALSE(d.contains("nascosta"));
    EXPECT_TRUE(d.contains("\r\nSubject: =?UTF-8?B?RmF0dHVyYSBuwrAgMTIg4oCTIDEuMDAwIOKCrA==?=\r\n"));
    EXPECT_TRUE(d.contains("\r\nX-Priority: 1\r\nX-MSMail-Priority: High\r\n"));
    // The line ends are taken out and the rest is kept, so the text after them stays inside the
    // Reply-to line and can't become a header.
    EXPECT_TRUE(d.contains("\r\nReply-to: <risposte@ditta.itBcc: spia@altrove.it>\r\n"));
    EXPECT_FALSE(d.contains("\nBcc:"));
    EXPECT_TRUE(d.contains("Content-Type: multipart/mixed;\r\n\tboundary=\"----_=_NextPart_000_"));
    // The line feeds of the message become CR LF, and the euro sign is written as its three UTF-8
    // bytes, =E2=82=AC.
    EXPECT_TRUE(d.contains("Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                           "Gentile cliente,\r\nin allegato la fattura: 1.000 =E2=82=AC.\r\n.\r\nSaluti\r\n"));
    EXPECT_TRUE(d.contains("Content-Type: application/pdf;\r\n\tname=\"Fattura 12.pdf\"\r\n"));
    EXPECT_TRUE(d.contains("Content-Type: application/zip;\r\n\tname=\"archivio.zip\"\r\n"));
    EXPECT_EQ(parteAllegata(d, "Fattura 12.pdf"), pdf);
    EXPECT_EQ(parteAllegata(d, "archivio.zip"), zip);
    // The carriage return is still counted here, so 999 means the 998 characters that the mail
    // format allows in a line.
    for (const QByteArray &riga : d.split('\n'))
        EXPECT_LE(riga.size(), 999);
}

TEST_F(MailerSmtp, ProgressFollowsTheMessageAndReaches100OnlyWhenTheServerHasIt)
{
    ServerProva server({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    // Three megabytes, so that the transfer goes through several progress steps and not straight
    // to the end.
    QByteArray dati(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < dati.size(); ++i)
        dati[i] = static_cast<char>((i * 131) >> 3);
    scriviFile(file.filePath(QStringLiteral("grande.bin")), dati);
    clsInternalMailer m;
    mittenteDiProva(m, server.porta());
    m.setAttachment(file.filePath(QStringLiteral("grande.bin")));
    QList<int> primaDelMessaggio;
    const auto c = QObject::connect(&m, &clsInternalMailer::Progress, [&](int p) { primaDelMessaggio << p; });
    // The windows connect first: the dialogue of the log-in is not the message.
    ASSERT_TRUE(m.Connect());
    // Removes the first listener, which would otherwise go on collecting while spedisci listens
    // with its own.
    QObject::disconnect(c);
    EXPECT_TRUE(primaDelMessaggio.isEmpty()) << primaDelMessaggio.size();
    const Esito e = spedisci(m);
    m.Disconnect();
    ASSERT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
    ASSERT_GE(e.progressi.size(), 3);
    EXPECT_EQ(e.progressi.last(), 100);
    // The value 100 must come once and last, because it tells the user that the server has
    // accepted the message and not just that the bytes were handed over.
    EXPECT_EQ(e.progressi.count(100), 1);
    // A first value of 50 or more would mean that progress ran ahead of the data.
    EXPECT_LT(e.progressi.first(), 50);
    EXPECT_TRUE(std::is_sorted(e.progressi.cbegin(), e.progressi.cend()));
    const QList<Ricevuto> r = ricevuti(arrivi.path());
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(parteAllegata(r[0].dati, "grande.bin"), dati);
}

TEST_F(MailerSmtp, LogsInOverTlsAndDeliversThroughBothTlsForms)
{
    struct Caso
    {
        const char *nome;
        QStringList argomenti;
        clsInternalMailer::Sicurezza sicurezza;
    };
    const CertificatoProva &c = certificatoFidato();
    // The two forms differ in when encryption begins: STARTTLS opens in the clear and upgrades,
    // while the implicit form starts with the handshake. The server is started with the matching
    // option, since a client using the other form could not talk to it.
    const QList<Caso> casi{
        {"STARTTLS", {QStringLiteral("--starttls")}, clsInternalMailer::Sicurezza::StartTls},
        {"TLS from the first byte", {QStringLiteral("--tls")}, clsInternalMailer::Sicurezza::TlsImplicito},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir cartella;
        ServerProva server(QStringList{QStringLiteral("smtp"),
                                       QStringLiteral("--out"),
                                       cartella.path(),
                                       QStringLiteral("--auth"),
                                       QStringLiteral("mario:segreta è"),
                                       QStringLiteral("--cert"),
                                       c.certificato,
                                       QStringLiteral("--key"),
                                       c.chiave}
                           + caso.argomenti);
        ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
        clsInternalMailer m;
        mittenteDiProva(m, server.porta());
        m.setSicurezza(caso.sicurezza);
        m.setUseAuthentication(true);
        m.setUsername(QStringLiteral("mario"));
        // The blank and the accented letter check that the password reaches the server unchanged;
        // the server compares it with the one given on its command line.
        m.setPassword(QStringLiteral("segreta è"));
        const Esito e = spedisci(m);
        ASSERT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(e.stati.contains(QStringLiteral("Host Login OK!")));
        const QList<Ricevuto> r = ricevuti(cartella.path());
        ASSERT_EQ(r.size(), 1);
        // The log-in and the encryption are read from the server's own record, not only from what
        // the mailer says about itself.
        EXPECT_TRUE(r[0].busta.contains(QStringLiteral("AUTH mario")));
        EXPECT_TRUE(r[0].busta.contains(QStringLiteral("TLS 1")));
    }
}

TEST_F(MailerSmtp, WithoutTlsChosenTheLogInStillTakesTheStartTlsTheServerOffers)
{
    // The server offers STARTTLS and would take the log-in in the clear too.
    const CertificatoProva &c = certificatoFidato();
    for (const bool autenticazione : {true, false}) {
        SCOPED_TRACE(autenticazione);
        QTemporaryDir cartella;
        QStringList argomenti{QStringLiteral("smtp"),
                              QStringLiteral("--out"),
                              cartella.path(),
                              QStringLiteral("--cert"),
                              c.certificato,
                              QStringLiteral("--key"),
                              c.chiave,
                              QStringLiteral("--starttls-offerto")};
        if (autenticazione)
            argomenti << QStringLiteral("--auth") << QStringLiteral("mario:segreta");
        ServerProva server(argomenti);
        ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
        clsInternalMailer m;
        mittenteDiProva(m, server.porta());
        // User name and password are set in both rounds, so the only thing that differs on the
        // mailer's side is whether authentication is switched on.
        m.setSicurezza(clsInternalMailer::Sicurezza::Nessuna);
        m.setUseAuthentication(autenticazione);
        m.setUsername(QStringLiteral("mario"));
        m.setPassword(QStringLiteral("segreta"));
        const Esito e = spedisci(m);
        ASSERT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
        const QList<Ricevuto> r = ricevuti(cartella.path());
        // The message has to arrive in both rounds: taking up STARTTLS must not cost the delivery,
        // nor may its absence when no log-in is wanted.
        ASSERT_EQ(r.size(), 1);
        // With a log-in to protect the line is encrypted first; without one it stays as chosen.
        EXPECT_EQ(e.stati.contains(QStringLiteral("Starting TLS...")), autenticazione);
        EXPECT_TRUE(r[0].busta.contains(autenticazione ? QStringLiteral("TLS 1") : QStringLiteral("TLS 0")));
        if (autenticazione) {
            EXPECT_TRUE(r[0].busta.contains(QStringLiteral("AUTH mario")));
        }
    }
}

TEST_F(MailerSmtp, RefusedTlsAndLogInStopTheMessageWithAClearText)
{
    struct Caso
    {
        const char *nome;
        QStringList argomenti;
        clsInternalMailer::Sicurezza sicurezza;
        QString password;
        QString atteso;
    };
    const CertificatoProva &estraneo = certificatoEstraneo();
    const QStringList tlsEstraneo{QStringLiteral("--cert"),
                                  estraneo.certificato,
                                  QStringLiteral("--key"),
                                  estraneo.chiave};
    // The first two cases present a certificate outside the trusted ones, once in each TLS form.
    // The third server has no certificate options at all, so a mailer told to use STARTTLS must
    // stop and not fall back to a clear connection.
    const QList<Caso> casi{
        {"untrusted certificate, STARTTLS",
         tlsEstraneo + QStringList{QStringLiteral("--starttls")},
         clsInternalMailer::Sicurezza::StartTls,
         QStringLiteral("p"),
         QStringLiteral("TLS certificate not accepted")},
        {"untrusted certificate, implicit TLS",
         tlsEstraneo + QStringList{QStringLiteral("--tls")},
         clsInternalMailer::Sicurezza::TlsImplicito,
         QStringLiteral("p"),
         QStringLiteral("TLS certificate not accepted")},
        {"STARTTLS wanted, not offered",
         {},
         clsInternalMailer::Sicurezza::StartTls,
         QStringLiteral("p"),
         QStringLiteral("The SMTP Host does not offer STARTTLS: nothing was sent unencrypted")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir cartella;
        // The server would accept u with password p, so a wrong log-in can't be the reason for a
        // refusal and only TLS is left.
        ServerProva server(QStringList{QStringLiteral("smtp"),
                                       QStringLiteral("--out"),
                                       cartella.path(),
                                       QStringLiteral("--auth"),
                                       QStringLiteral("u:p")}
                           + caso.argomenti);
        ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
        clsInternalMailer m;
        mittenteDiProva(m, server.porta());
        m.setSicurezza(caso.sicurezza);
        m.setUseAuthentication(true);
        m.setUsername(QStringLiteral("u"));
        m.setPassword(caso.password);
        const Esito e = spedisci(m);
        EXPECT_FALSE(e.riuscito);
        // A failure is signalled exactly once. The text is searched and not compared whole, since
        // more may surround it.
        ASSERT_EQ(e.fallimenti.size(), 1);
        EXPECT_TRUE(e.fallimenti[0].contains(caso.atteso)) << e.fallimenti[0].toStdString();
        // Proves that nothing was delivered before the refusal.
        EXPECT_TRUE(ricevuti(cartella.path()).isEmpty());
    }
}

TEST_F(MailerSmtp, Pop3LogInComesBeforeTheSmtpDialogue)
{
    // For the POP3 server the output is a single log file that grows over both rounds, while the
    // SMTP server gets a folder for its messages.
    const QString registro = file.filePath(QStringLiteral("pop3.log"));
    ServerProva pop3({QStringLiteral("pop3"),
                      QStringLiteral("--out"),
                      registro,
                      QStringLiteral("--password"),
                      QStringLiteral("giusta")});
    ServerProva smtp({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(pop3.avviato() && smtp.avviato()) << pop3.errori().toStdString() << smtp.errori().toStdString();
    // The right password comes first and the wrong one second. Both rounds use the same two
    // servers, so the totals after the loop cover the two together.
    for (const QString &password : {QStringLiteral("giusta"), QStringLiteral("sbagliata")}) {
        SCOPED_TRACE(password.toStdString());
        clsInternalMailer m;
        mittenteDiProva(m, smtp.porta());
        m.setUsePopAuthentication(true);
        m.setPOP3Host(QStringLiteral("127.0.0.1"));
        m.setPOP3Port(pop3.porta());
        m.setUsername(QStringLiteral("mario"));
        m.setPassword(password);
        const Esito e = spedisci(m);
        if (password == QStringLiteral("giusta")) {
            EXPECT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(e.stati.contains(QStringLiteral("POP3 Authentication Successful...")));
        } else {
            EXPECT_FALSE(e.riuscito);
            ASSERT_EQ(e.fallimenti.size(), 1);
            // The POP3 server's refusal is passed on word for word, line end included.
            EXPECT_EQ(e.fallimenti[0], QStringLiteral("-ERR invalid password\r\n"));
        }
    }
    // One message for two attempts: after the refused POP3 log-in the mailer does not go on to
    // deliver.
    EXPECT_EQ(ricevuti(arrivi.path()).size(), 1);
    // QUIT is sent after the refused password too, so the POP3 session is closed properly in both
    // rounds.
    EXPECT_EQ(leggiFile(registro).toStdString(),
              std::string("USER mario\nPASS giusta\nQUIT\nUSER mario\nPASS sbagliata\nQUIT\n"));
}

// Servers that misbehave: each gives its text and nothing waits past its bound.
using Risposte = QList<QPair<QByteArray, QByteArray>>;

TEST(MailerGuasti, EveryFaultEndsWithItsTextAndNothingHangs)
{
    // The ordinary dialogue. Each pair holds the beginning of a line from the client and the reply
    // to it; the dot is the line that ends the message.
    const Risposte normali{{"HELO", "250 ok\r\n"},
                           {"EHLO", "250 ok\r\n"},
                           {"MAIL", "250 ok\r\n"},
                           {"RCPT", "250 ok\r\n"},
                           {"DATA", "354 go\r\n"},
                           {".", "250 queued\r\n"},
                           {"QUIT", "221 bye\r\n"}};
    // Puts the special replies before the ordinary ones. For a command that appears twice, such as
    // EHLO in the first case, the earlier pair has to win.
    auto con = [&normali](Risposte prima) { return prima + normali; };
    struct Caso
    {
        const char *nome;
        QByteArray saluto;
        Risposte risposte;
        QString atteso;
        bool autenticazione = false;
    };
    // In two cases the server stays silent, once by sending no greeting and once by an empty reply
    // to the final dot; both must end in the timeout text. The reply CHIUDI makes the server drop
    // the line. Where the server did give an answer, that answer is the error text, and a refused
    // recipient is named on a line of its own.
    const QList<Caso> casi{
        {"log-in refused",
         "220 hi\r\n",
         con({{"EHLO", "250-srv\r\n250 AUTH LOGIN\r\n"}, {"AUTH LOGIN", "535 5.7.8 Bad credentials\r\n"}}),
         QStringLiteral("535 5.7.8 Bad credentials\r\n"),
         true},
        {"no greeting",
         {},
         normali,
         QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request\r\n")},
        {"recipient refused",
         "220 hi\r\n",
         con({{"RCPT TO: <cliente@", "550 5.1.1 No such user\r\n"}}),
         QStringLiteral("550 5.1.1 No such user\r\nRecipient: cliente@esempio.it\r\n")},
        {"busy at MAIL FROM",
         "220 hi\r\n",
         con({{"MAIL", "451 4.3.0 Try later\r\n"}}),
         QStringLiteral("451 4.3.0 Try later\r\n")},
        {"line dropped at DATA",
         "220 hi\r\n",
         con({{"DATA", "CHIUDI"}}),
         QStringLiteral("The remote host closed the connection\r\n")},
        {"stall after the message",
         "220 hi\r\n",
         con({{".", ""}}),
         QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request\r\n")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        ServerScriptato server(caso.saluto, caso.risposte);
        clsInternalMailer m;
        mittenteDiProva(m, server.porta());
        // Retries and timeouts are cut to the minimum so that the silent cases end quickly; the
        // timeout is what ends them.
        m.setConnectTimeout(1);
        m.setConnectRetry(1);
        m.setMessageTimeout(1);
        m.setUseAuthentication(caso.autenticazione);
        m.setUsername(QStringLiteral("u"));
        const Esito e = spedisci(m);
        EXPECT_FALSE(e.riuscito);
        ASSERT_EQ(e.fallimenti.size(), 1);
        // The text is compared whole, so the closing line end and the added recipient line are
        // part of what callers can rely on.
        EXPECT_EQ(e.fallimenti[0], caso.atteso);
    }
}

TEST(MailerGuasti, ARecipientWithAnglesInItsAddressStopsTheMessageBeforeTheServer)
{
    // "<x>" in the local part would close the envelope's brackets early: refused in any list,
    // before anything reaches the server.
    const Risposte tutto{{"HELO", "250 ok\r\n"},
                         {"EHLO", "250 ok\r\n"},
                         {"MAIL", "250 ok\r\n"},
                         {"RCPT", "250 ok\r\n"},
                         {"DATA", "354 go\r\n"},
                         {".", "250 queued\r\n"},
                         {"QUIT", "221 bye\r\n"}};
    struct Caso
    {
        // A pointer to the setter lets one loop body put the same faulty list into To, Cc and Bcc
        // in turn.
        void (clsInternalMailer::*imposta)(const QString &);
        QString atteso;
    };
    // The list begins with a good address, yet the whole message is stopped: a valid recipient
    // beside a bad one is not served on its own. In the Cc and Bcc cases the To address from
    // mittenteDiProva stays valid, so the error can only come from the list under test.
    const Caso casi[] = {
        {&clsInternalMailer::setRecipient, QStringLiteral("Missing or Invalid Recipient E-mail Address\r\n")},
        {&clsInternalMailer::setCcRecipient, QStringLiteral("Invalid Cc: Recipient E-mail Address\r\n")},
        {&clsInternalMailer::setBccRecipient, QStringLiteral("Invalid Bcc: Recipient E-mail Address\r\n")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.atteso.toStdString());
        ServerScriptato server("220 hi\r\n", tutto);
        clsInternalMailer m;
        mittenteDiProva(m, server.porta());
        (m.*caso.imposta)(QStringLiteral("buono@esempio.it;cliente<x>@esempio.it"));
        const Esito e = spedisci(m);
        EXPECT_FALSE(e.riuscito);
        EXPECT_EQ(e.fallimenti, QStringList{caso.atteso});
        // Lets anything still waiting in the event loop reach the server object first; otherwise
        // its list could be empty merely because nothing had been read yet.
        QCoreApplication::processEvents();
        EXPECT_TRUE(server.ricevute().isEmpty());
    }
}

TEST(MailerGuasti, LogInOfferedInALaterPacketOfTheReplyIsSeen)
{
    // The bar in the EHLO reply marks where the server splits it into packets, so the line
    // offering AUTH arrives after the first read. The mailer must read on until the line with a
    // blank after 250, as the hyphen in the others announces more. The keys after AUTH LOGIN are
    // the user name and password set below, in base64.
    ServerScriptato server("220 hi\r\n",
                           {{"EHLO", "250-srv\r\n|250-SIZE 1000\r\n250 AUTH PLAIN LOGIN\r\n"},
                            {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                            {"bWFyaW8=", "334 UGFzc3dvcmQ6\r\n"},
                            {"cw==", "235 ok\r\n"},
                            {"MAIL", "250 ok\r\n"},
                            {"RCPT", "250 ok\r\n"},
                            {"DATA", "354 go\r\n"},
                            {".", "250 queued\r\n"},
                            {"QUIT", "221 bye\r\n"}});
    clsInternalMailer m;
    mittenteDiProva(m, server.porta());
    m.setUseAuthentication(true);
    m.setUsername(QStringLiteral("mario"));
    m.setPassword(QStringLiteral("s"));
    const Esito e = spedisci(m);
    EXPECT_TRUE(e.riuscito) << e.fallimenti.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(server.ricevute().contains("AUTH LOGIN"));
    // A clean end of the session: QUIT is the last thing sent, after the message was accepted.
    EXPECT_EQ(server.ricevute().last(), "QUIT");
}

TEST(MailerProprieta, AssignmentsCollectTheirProblemsUntilSend)
{
    QTemporaryDir cartella;
    scriviFile(cartella.filePath(QStringLiteral("c.pdf")), "x");
    clsInternalMailer m;
    // A rejected port leaves the old value, 25, in place. Two bad assignments in a row leave one
    // error and not two.
    m.setSMTPPort(0);
    m.setSMTPPort(70000);
    EXPECT_EQ(m.SMTPPort(), 25);
    EXPECT_EQ(m.Errori(), QStringList{QStringLiteral("Invalid Remote Port")});
    // A good assignment withdraws the error that the same property had raised.
    m.setSMTPPort(587);
    EXPECT_TRUE(m.Errori().isEmpty());
    // Excessive values here are no error: they read back as 4 and 40, and the list of errors
    // checked below has no line for them.
    m.setConnectRetry(50);
    m.setConnectTimeout(200);
    EXPECT_EQ(m.ConnectRetry(), 4);
    EXPECT_EQ(m.ConnectTimeout(), 40);
    // The trailing semicolon makes an empty second address, which is enough to reject the list.
    // The Cc address fails because its domain has no dot.
    m.setRecipient(QStringLiteral("a@b.it;"));
    m.setCcRecipient(QStringLiteral("c@senzapunto"));
    // One existing and one missing file: a single missing attachment raises the error.
    m.setAttachment(cartella.filePath(QStringLiteral("c.pdf")) + QStringLiteral(";")
                    + cartella.filePath(QStringLiteral("manca.pdf")));
    EXPECT_EQ(m.Errori(),
              (QStringList{QStringLiteral("Missing or Invalid Recipient E-mail Address"),
                           QStringLiteral("Invalid Cc: Recipient E-mail Address"),
                           QStringLiteral("The file you tried to attach does not exist")}));
    // Errors are kept for each property, so correcting the recipient and the attachment leaves the
    // one about Cc standing.
    m.setRecipient(QStringLiteral("a@b.it"));
    m.setAttachment(cartella.filePath(QStringLiteral("c.pdf")));
    EXPECT_EQ(m.Errori(), QStringList{QStringLiteral("Invalid Cc: Recipient E-mail Address")});
    m.setPriority(7);
    m.setPriority(5);
    EXPECT_EQ(m.PriorityWord(), QStringLiteral("Low"));
    m.setContentBase(QStringLiteral("www.ditta.it\\immagini"));
    EXPECT_EQ(m.ContentBase(), QStringLiteral("http://www.ditta.it/immagini/"));

    const Esito e = spedisci(m);
    EXPECT_FALSE(e.riuscito);
    // Everything is reported in one signal, one problem to a line: first the Cc error left by the
    // setter, then the missing sender, which no assignment could reveal and only Send finds.
    EXPECT_EQ(e.fallimenti,
              QStringList{QStringLiteral("Invalid Cc: Recipient E-mail Address\r\n"
                                         "Missing or Invalid Sender E-mail Address\r\n")});
    // Send empties the list once it has reported it, so the same problems are not reported again
    // by a later attempt.
    EXPECT_TRUE(m.Errori().isEmpty());
}

TEST(MailerProprieta, AddressesNeedOneAtAndARealDomain)
{
    struct Caso
    {
        const char *indirizzo;
        bool valido;
    };
    const Caso casi[] = {
        {"mario@ditta.it", true},
        {"m@sub.ditta.co.uk", true},
        {"m@ditta.museum", true},
        {"m@ditta.technology", true},
        {"m@10.0.0.1", true},
        {"m@240.0.0.1", false},
        {"m@ditta.m", false},
        {"m@localhost", false},
        {"m@@ditta.it", false},
        {"ditta.it", false},
        {"@ditta.it", false},
        {"m@ditta.it>\r\nDATA", false},
        {"m r@ditta.it", false},
        {"m@ditta..it", false},
        {"m@-ditta.it", false},
        {"m<x>@ditta.it", false},
        {"<x>@ditta.it", false},
        {"m>@ditta.it", false},
    };
    clsInternalMailer m;
    for (const Caso &c : casi)
        EXPECT_EQ(m.IsValidEmailAddress(QString::fromUtf8(c.indirizzo)), c.valido) << c.indirizzo;
}

TEST(MailerProprieta, HostChecksFollowTheValidationMode)
{
    clsInternalMailer m;
    // The .invalid ending is reserved and never resolves, so the check fails wherever the test
    // runs. The refused name is not stored, which leaves the host empty.
    m.setSMTPHost(QStringLiteral("nessun-host.invalid"));
    EXPECT_EQ(m.Errori(), QStringList{QStringLiteral("Invalid or Missing SMTP Host Name")});
    EXPECT_TRUE(m.SMTPHost().isEmpty());
    m.setSMTPHost(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(m.Errori().isEmpty());
    // In mode 1 a dotted name is accepted and stored, without an error.
    m.setSMTPHostValidation(1);
    m.setSMTPHost(QStringLiteral("posta.ditta.it"));
    EXPECT_EQ(m.SMTPHost(), QStringLiteral("posta.ditta.it"));
    // Mode 0 goes further and takes a single word with no dot. The mode applies to assignments
    // made after it, so it has to be set before the host.
    m.setSMTPHostValidation(0);
    m.setSMTPHost(QStringLiteral("qualsiasi"));
    EXPECT_EQ(m.SMTPHost(), QStringLiteral("qualsiasi"));
    EXPECT_TRUE(m.Errori().isEmpty());
}

} // namespace
