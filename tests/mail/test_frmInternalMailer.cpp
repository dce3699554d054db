/*
 * Sends mail through the internal mailer to SMTP servers started by the tests, then checks what
 * came out at the other end. The usual path is the same: start a server, store its port in the
 * settings, call a send function or print, then read the .eml files the server left in the arrivi
 * folder. The refusal test uses a scripted server instead and looks at the recorded alerts. The
 * server has to be up before the settings are written, because its port is known only then.
 */
#include "mail/frmInternalMailer.h"

#include "ServerProva.h"
#include "SupportoPosta.h"
#include "mail/ParametriMailer.h"
#include "mail/ui/RegistrazioneFinestre.h"
#include "mail/ui/modInternalMailer.h"
#include "printing/InterfacciaStampa.h"
#include "printing/clsVelograf.h"
#include "support/FileProva.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Counts up from 1.eml and stops at the first number with no file, so entry 0 is 1.eml and an
// empty folder gives an empty list. A gap in the numbering would hide the later files.
QList<QByteArray> messaggiArrivati(const QString &cartella)
{
    QList<QByteArray> r;
    for (int i = 1; QFile::exists(cartella + QStringLiteral("/%1.eml").arg(i)); ++i)
        r << leggiFile(cartella + QStringLiteral("/%1.eml").arg(i));
    return r;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty arrivi folder
// and its first message is 1.eml again.
class InvioInterno : public PostaDbTest
{
protected:
    void SetUp() override
    {
        // Only the most derived SetUp is called by GoogleTest, so without this explicit call the
        // base class would prepare nothing.
        PostaDbTest::SetUp();
        fidatiAncheCertificatiDiProva();
    }
    QTemporaryDir arrivi;
};

TEST_P(InvioInterno, TheMonitorSendsWithThisWorkstationsSettingsAndClosesItself)
{
    ServerProva server({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    impostaServer(server.porta());
    // Declared in the test body so that the attachment still exists on disk while the message is
    // being sent.
    QTemporaryDir file;
    scriviFile(file.filePath(QStringLiteral("listino.pdf")), "%PDF-1.4 listino");
    // The sixth argument is the priority, here 1, which must come out as the X-Priority header
    // checked below. A return of 0 goes with a message that arrived and no alert.
    EXPECT_EQ(modInternalMailer::InviaEmailSMTP(QStringLiteral("cliente@esempio.it"),
                                                QStringLiteral("Listino"),
                                                QStringLiteral("In allegato."),
                                                {file.filePath(QStringLiteral("listino.pdf"))},
                                                true,
                                                1,
                                                false,
                                                1),
              0);
    const QList<QByteArray> m = messaggiArrivati(arrivi.path());
    // A fatal check, because m[0] below would be out of range if nothing had arrived.
    ASSERT_EQ(m.size(), 1);
    // The leading line break ties the match to the start of a header line, so the same text
    // further along a line would not pass.
    EXPECT_TRUE(m[0].contains("\r\nFrom: \"Ditta Prova\" <uffici@ditta-prova.it>\r\n"));
    EXPECT_TRUE(m[0].contains("\r\nX-Priority: 1\r\n"));
    EXPECT_TRUE(m[0].contains("filename=\"listino.pdf\""));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

// The priority handed to the sender becomes the headers a mail program reads: high and low as
// "X-Priority" with its word, normal and a priority never chosen (0) as no header at all.
TEST_P(InvioInterno, PriorityHeadersCarryOnlyValidValues)
{
    ServerProva server({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    impostaServer(server.porta());
    struct Caso
    {
        int priorita;
        const char *intestazioni; // empty: no priority header
    };
    const Caso casi[] = {
        {1, "\r\nX-Priority: 1\r\nX-MSMail-Priority: High\r\n"},
        {5, "\r\nX-Priority: 5\r\nX-MSMail-Priority: Low\r\n"},
        {0, ""},
    };
    // One server takes all three messages in table order, so message i belongs to casi[i]. The
    // return values are not looked at here; a message that got lost shows up in the count check
    // after the loop.
    for (const Caso &c : casi)
        modInternalMailer::InviaEmailSMTP(QStringLiteral("cliente@esempio.it"),
                                          QStringLiteral("Prova"),
                                          QStringLiteral("x"),
                                          {},
                                          true,
                                          c.priorita,
                                          false,
                                          0);
    const QList<QByteArray> m = messaggiArrivati(arrivi.path());
    ASSERT_EQ(m.size(), std::size(casi));
    for (size_t i = 0; i < std::size(casi); ++i) {
        // Adds the priority to any failure printed inside the loop, which would otherwise not say
        // which case broke.
        SCOPED_TRACE(casi[i].priorita);
        const QByteArray atteso(casi[i].intestazioni);
        // Absence needs its own branch: contains() with an empty argument is true for any message
        // and would prove nothing.
        if (atteso.isEmpty()) {
            EXPECT_FALSE(m[i].contains("X-Priority")) << m[i].left(600).toStdString();
            EXPECT_FALSE(m[i].contains("X-MSMail-Priority"));
        } else {
            EXPECT_TRUE(m[i].contains(atteso)) << m[i].left(600).toStdString();
        }
    }
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
}

TEST_P(InvioInterno, ARefusedRecipientIsNamedInTheFailureMessage)
{
    // Each reply is chosen by the SMTP verb. Connection, greeting and sender are accepted and only
    // RCPT gets a 550, so the failure can come from nothing but the recipient.
    ServerScriptato server("220 hi\r\n",
                           {{"HELO", "250 ok\r\n"},
                            {"MAIL", "250 ok\r\n"},
                            {"RCPT", "550 5.1.1 No such user\r\n"},
                            {"QUIT", "221 bye\r\n"}});
    impostaServer(server.porta());
    modInternalMailer::InviaEmailSMTP(QStringLiteral("nessuno@esempio.it"),
                                      QStringLiteral("Prova"),
                                      QStringLiteral("x"),
                                      {},
                                      true,
                                      3,
                                      false,
                                      0);
    ASSERT_EQ(avvisi.voci.size(), 1);
    // The text names the recipient first and then carries the server's own reply, code included,
    // followed by the recipient again.
    EXPECT_EQ(avvisi.voci[0].testo,
              QStringLiteral("Invio dell'email fallito, messaggio di errore: \nDestinatario: nessuno@esempio.it\n"
                             "550 5.1.1 No such user\r\nRecipient: nessuno@esempio.it\r\n"));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Monitor Internal Mail Sender"));
    EXPECT_EQ(avvisi.voci[0].icona, Avvisi::Icona::Critico);
}

TEST_P(InvioInterno, CertifiedMailGoesOverTlsWithItsOwnSettings)
{
    const CertificatoProva &c = certificatoFidato();
    // The user and password given to --auth must match the ones stored in the certified mail
    // settings below, and the certificate and key serve the STARTTLS step.
    ServerProva server({QStringLiteral("smtp"),
                        QStringLiteral("--out"),
                        arrivi.path(),
                        QStringLiteral("--auth"),
                        QStringLiteral("pec:pw"),
                        QStringLiteral("--cert"),
                        c.certificato,
                        QStringLiteral("--key"),
                        c.chiave,
                        QStringLiteral("--starttls")});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    impostaServer(1); // the ordinary settings point nowhere
    // The second argument picks the certified mail set. It is loaded, changed and saved back under
    // the same flag, so the ordinary set written just above keeps its useless port and a send that
    // used it would not arrive.
    ParametriMailer p = ParametriMailer::carica(db, true);
    p.server = QStringLiteral("127.0.0.1");
    p.porta = QString::number(server.porta());
    p.ssl = true;
    p.login = true;
    p.utente = QStringLiteral("pec");
    p.password = QStringLiteral("pw");
    p.mailMittente = QStringLiteral("ditta@pec.ditta-prova.it");
    p.timeout = QStringLiteral("0");
    ASSERT_TRUE(p.salva(db, true));
    modInternalMailer::InviaEmailPEC(QStringLiteral("cliente@pec.esempio.it"),
                                     QStringLiteral("Fattura"),
                                     QStringLiteral("x"),
                                     {},
                                     true,
                                     1,
                                     false,
                                     0);
    const QList<QByteArray> m = messaggiArrivati(arrivi.path());
    ASSERT_EQ(m.size(), 1);
    // The test fills in a sender address but no display name, and the address is expected in both
    // places.
    EXPECT_TRUE(m[0].contains("\r\nFrom: \"ditta@pec.ditta-prova.it\" <ditta@pec.ditta-prova.it>\r\n"));
    // The server leaves 1.env beside 1.eml, and its TLS entry shows that the session really
    // switched to encryption.
    EXPECT_TRUE(leggiFile(arrivi.path() + QStringLiteral("/1.env")).contains("TLS 1"));
}

TEST_P(InvioInterno, APrintSentByMailArrivesAsItsPdf)
{
    ServerProva server({QStringLiteral("smtp"), QStringLiteral("--out"), arrivi.path()});
    ASSERT_TRUE(server.avviato()) << server.errori().toStdString();
    impostaServer(server.porta());
    // Has to come before the print, which reaches the mailer through what is registered here.
    RegistraFinestreMail();
    const QString pdf = QDir(cartella()).filePath(QStringLiteral("DOC_7.PDF"));
    {
        // The inner block destroys the print object before the arrived message is examined.
        clsVelograf v;
        v.setPrintDestination(5);
        v.setFileNamePDF(pdf);
        v.setEmailDestinatario(QStringLiteral("cliente@esempio.it"));
        v.setEmailDiretto(true);
        v.ClientPosta = 2;
        v.StartDoc();
        v.setFontName(QStringLiteral("Arial"));
        v.setFontSize(12);
        v.setCurrentX(20);
        v.setCurrentY(20);
        v.DrawText(QStringLiteral("Documento di prova"));
        ASSERT_TRUE(v.EndDoc());
    }
    installaPostaStampa(nullptr);
    const QList<QByteArray> m = messaggiArrivati(arrivi.path());
    ASSERT_EQ(m.size(), 1);
    // No subject is set on the print object, so this is the one supplied by default.
    EXPECT_TRUE(m[0].contains("\r\nSubject: Invio File\r\n"));
    // No priority was ever chosen for the print: the message goes at normal priority.
    EXPECT_FALSE(m[0].contains("X-Priority"));
    EXPECT_TRUE(m[0].contains("Content-Type: application/pdf;\r\n\tname=\"DOC_7.PDF\"\r\n"));
    // The search starts at the attachment's file name because the first blank line of the message
    // only ends the main headers. The next blank line after the name ends the part's own headers,
    // and the 4 skips its two line breaks.
    const qsizetype inizio = m[0].indexOf("\r\n\r\n", m[0].indexOf("filename=\"DOC_7.PDF\"")) + 4;
    // The encoded data runs up to the following blank line. Its wrapped lines end in single line
    // breaks, which fromBase64 ignores.
    const QByteArray allegato = QByteArray::fromBase64(m[0].mid(inizio, m[0].indexOf("\r\n\r\n", inizio) - inizio));
    EXPECT_EQ(allegato, leggiFile(pdf));
    EXPECT_TRUE(allegato.startsWith("%PDF"));
}

// TEST_P only defines the test bodies; they run once the suite is instantiated, so this line must
// stay.
CORVELLA_SU_ENTRAMBI_I_MOTORI(InvioInterno);

} // namespace
