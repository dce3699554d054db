/*
 * Sends mail over SMTP, optionally after a POP3 log-in, through calls that look synchronous but
 * run a local event loop while they wait. The socket's slots cut the incoming bytes into replies,
 * and gestisciRisposta turns these into flags that attendi watches. Slots just record an error and
 * set m_daSollevare; the waiting code then calls solleva, which emits SendFailed, closes the line
 * and empties the error list. Send checks the properties, connects if needed, then sends the
 * envelope, the headers, the body and the attachments in that order.
 */
#include "mail/clsInternalMailer.h"

#include "core/Rete.h"
#include "mail/CodificaMail.h"
#include "mail/RisoluzioneNomi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>

namespace {

// These texts also serve as keys: AddError and RemoveError compare whole strings, so a setter can
// withdraw its earlier complaint only with the identical text.
const QString ErroreTimeout = QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request");
const QString ErroreHostSmtp = QStringLiteral("Invalid or Missing SMTP Host Name");
const QString ErroreHostPop3 = QStringLiteral("Invalid or Missing POP3 Host Name");
const QString ErroreMittente = QStringLiteral("Missing or Invalid Sender E-mail Address");
const QString ErroreAllegato = QStringLiteral("The file you tried to attach does not exist");
const QString ErrorePorta = QStringLiteral("Invalid Remote Port");
// Attachments are read in blocks of whole base64 lines (57 bytes each) and written while the
// socket's queue stays under CodaMassima; past it the sender waits for the socket to drain.
constexpr qint64 ChunkBase64 = 57 * 1000;
constexpr qint64 CodaMassima = 512 * 1024;

// Removes line ends and tabs from the middle of the text too, since addresses cleaned here are
// placed in commands and header lines, where a line end would start a new one.
QString pulito(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QLatin1Char('\t'));
    return s.trimmed();
}

// The limit is 126, so character 127 counts as not plain. An empty text answers true.
bool soloAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() > 126)
            return false;
    return true;
}

} // namespace

clsInternalMailer::clsInternalMailer(QObject *parent)
    : QObject(parent)
    , m_socket(new PresaRete(this))
{
    connect(m_socket, &PresaRete::connected, this, &clsInternalMailer::suConnesso);
    connect(m_socket, &PresaRete::encrypted, this, &clsInternalMailer::suCifrato);
    connect(m_socket, &PresaRete::disconnected, this, &clsInternalMailer::suChiuso);
    connect(m_socket, &PresaRete::errorOccurred, this, &clsInternalMailer::suErrore);
    connect(m_socket, &PresaRete::readyRead, this, &clsInternalMailer::suDati);
    connect(m_socket, &PresaRete::bytesWritten, this, &clsInternalMailer::suScritti);
    // A refused certificate is recorded with its reasons; the wait in progress raises it at its
    // next look.
    connect(m_socket, &PresaRete::sslErrors, this, [this](const QStringList &testi) {
        AddError(QStringLiteral("TLS certificate not accepted, nothing was sent: ") + testi.join(QStringLiteral("; ")));
        m_daSollevare = true;
    });
}

clsInternalMailer::~clsInternalMailer()
{
    if (m_socket->stato() != Rete::StatoPresa::Scollegata) {
        // Marks the closing as wanted, so that suErrore ignores an error the abort may report.
        m_inChiusura = true;
        m_socket->abort();
    }
}

// Properties.

QStringList clsInternalMailer::dividi(const QString &v) const
{
    if (v.isEmpty())
        return {};
    // Empty pieces are kept, because names and addresses are paired by position. With a semicolon
    // as delimiter "Anna;;Carlo" gives three names, the second one blank.
    QStringList r;
    for (const QString &p : v.split(m_delimitatore))
        r << pulito(p);
    return r;
}

void clsInternalMailer::validaElenco(const QString &grezzo, const QString &testoErrore)
{
    // The old complaint goes first, so assigning a corrected list is enough to clear it. Addresses
    // are examined only when the validation mode is 1.
    RemoveError(testoErrore);
    if (m_validazioneIndirizzi != 1)
        return;
    for (const QString &p : grezzo.split(m_delimitatore))
        if (!IsValidEmailAddress(pulito(p))) {
            AddError(testoErrore);
            return;
        }
}

void clsInternalMailer::setRecipient(const QString &v)
{
    m_a = dividi(v);
    validaElenco(v, QStringLiteral("Missing or Invalid Recipient E-mail Address"));
}

void clsInternalMailer::setCcRecipient(const QString &v)
{
    m_cc = dividi(v);
    validaElenco(v, QStringLiteral("Invalid Cc: Recipient E-mail Address"));
}

void clsInternalMailer::setBccRecipient(const QString &v)
{
    m_bcc = dividi(v);
    validaElenco(v, QStringLiteral("Invalid Bcc: Recipient E-mail Address"));
}

void clsInternalMailer::setRecipientDisplayName(const QString &v)
{
    m_nomiA = dividi(v);
}

void clsInternalMailer::setCcDisplayName(const QString &v)
{
    m_nomiCc = dividi(v);
}

// Line ends never reach a header or the envelope, whatever the validation.
void clsInternalMailer::setReplyToAddress(const QString &v)
{
    m_rispondiA = pulito(v);
}

void clsInternalMailer::setFrom(const QString &v)
{
    m_mittente = pulito(v);
    RemoveError(ErroreMittente);
    if (m_validazioneIndirizzi == 1 && !IsValidEmailAddress(m_mittente))
        AddError(ErroreMittente);
}

void clsInternalMailer::setAttachment(const QString &v)
{
    RemoveError(ErroreAllegato);
    // Paths, names and embedded marks are parallel lists sharing one index, and the two totals
    // feed stima, so all five are reset and filled together. A path that is not a file stops the
    // filling, and the recorded error then makes Send fail.
    m_allegati.clear();
    m_nomiAllegati.clear();
    m_incorporati.clear();
    m_byteAllegati = 0;
    m_lunghezzaNomi = 0;
    if (v.isEmpty())
        return;
    for (const QString &p : v.split(m_delimitatore)) {
        const QFileInfo f(p);
        if (!f.isFile()) {
            AddError(ErroreAllegato);
            return;
        }
        m_allegati << p;
        m_nomiAllegati << f.fileName();
        m_incorporati << false;
        m_byteAllegati += f.size();
        m_lunghezzaNomi += f.fileName().size();
    }
}

void clsInternalMailer::setConnectRetry(int v)
{
    // A value out of range is ignored and the previous one stays.
    if (v >= 1 && v <= 20)
        m_tentativi = v;
}

void clsInternalMailer::setConnectTimeout(int v)
{
    if (v >= 1 && v <= 120)
        m_timeoutConnessione = v;
}

void clsInternalMailer::setContentBase(const QString &v)
{
    QString b = v;
    if (!b.isEmpty()) {
        b.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!b.contains(QLatin1String("http://"), Qt::CaseInsensitive))
            b.prepend(QLatin1String("http://"));
        if (!b.endsWith(QLatin1Char('/')))
            b += QLatin1Char('/');
    }
    m_contentBase = b;
}

void clsInternalMailer::setDelimiter(const QString &v)
{
    // Lists are split at the moment they are assigned, so the delimiter must be set before the
    // recipients, names and attachments that use it.
    if (!v.isEmpty())
        m_delimitatore = v.left(1);
}

void clsInternalMailer::setMessage(const QString &v)
{
    m_corpo = CodificaMail::preparaCorpo(v);
    // Set from the prepared body, not the raw text. Both the transfer encoding header and the
    // encoding of the body in Send follow this flag.
    m_corpo8bit = !soloAscii(m_corpo);
}

void clsInternalMailer::setPriority(int v)
{
    m_priorita = v;
    if (v == 3)
        m_parolaPriorita = QStringLiteral("Normal");
    else if (v == 1)
        m_parolaPriorita = QStringLiteral("High");
    else if (v == 5)
        m_parolaPriorita = QStringLiteral("Low");
}

// Takes the host by reference because mode 2 replaces the name with the address that answered the
// ping. Mode 3 accepts an address or a name that resolves, and modes other than 1, 2 and 3 accept
// anything.
bool clsInternalMailer::validaHost(QString &host) const
{
    switch (m_validazioneHost) {
    case 1:
        return IsValidDomain(host);
    case 2: {
        const RisoluzioneNomi::EsitoPing p = RisoluzioneNomi::Ping(host);
        if (p.riuscito)
            host = p.indirizzo;
        return p.riuscito;
    }
    case 3:
        return RisoluzioneNomi::IsIPAddress(host) || !RisoluzioneNomi::GetIPAddress(host).isEmpty();
    default:
        return true;
    }
}

void clsInternalMailer::setSMTPHost(const QString &v)
{
    QString h = v;
    h.remove(QChar(0));
    h = h.trimmed();
    // An empty host is accepted and clears the setting; connetti then looks for one through
    // MXQuery. A host that fails the check leaves the previous one in place.
    if (!h.isEmpty() && !validaHost(h)) {
        AddError(ErroreHostSmtp);
        return;
    }
    RemoveError(ErroreHostSmtp);
    m_host = h;
}

void clsInternalMailer::setPOP3Host(const QString &v)
{
    QString h = v;
    h.remove(QChar(0));
    h = h.trimmed();
    if (!h.isEmpty() && !validaHost(h)) {
        AddError(ErroreHostPop3);
        return;
    }
    RemoveError(ErroreHostPop3);
    m_hostPop3 = h;
}

void clsInternalMailer::setSMTPHostValidation(int v)
{
    // Runs the current SMTP host through its setter again, so the new mode applies to it at once.
    // The POP3 host meets the new mode only when it is next assigned.
    m_validazioneHost = v;
    if (!m_host.isEmpty())
        setSMTPHost(m_host);
}

void clsInternalMailer::setSMTPPort(int v)
{
    if (v >= 1 && v <= 65535) {
        m_porta = v;
        RemoveError(ErrorePorta);
    } else {
        AddError(ErrorePorta);
    }
}

void clsInternalMailer::AddError(const QString &testo)
{
    // Each text is held once, so SendFailed does not repeat a complaint that was recorded several
    // times.
    if (!m_errori.contains(testo))
        m_errori << testo;
}

void clsInternalMailer::RemoveError(const QString &testo)
{
    m_errori.removeAll(testo);
}

// A domain is a dotted IPv4 address or names joined by dots ending with a top-level domain of
// two or more letters.
bool clsInternalMailer::IsValidDomain(const QString &dominio)
{
    const QString d = dominio.trimmed();
    if (d.isEmpty())
        return false;
    if (RisoluzioneNomi::IsIPAddress(d))
        return true;
    // Each name has 1 to 63 characters and neither starts nor ends with a hyphen. "localhost"
    // fails for want of a dot, and "-a.org" for its leading hyphen.
    static const QRegularExpression Nome(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}$"));
    return d.size() <= 253 && Nome.match(d).hasMatch();
}

bool clsInternalMailer::IsValidEmailAddress(const QString &indirizzo) const
{
    // With exactly one "@" the two sections below are the whole address, and neither part can hide
    // a second one.
    if (indirizzo.count(QLatin1Char('@')) != 1)
        return false;
    const QString locale = indirizzo.section(QLatin1Char('@'), 0, 0);
    // The envelope carries the address between angle brackets: nothing may close them early.
    static const QRegularExpression Vietati(QStringLiteral("[\\s<>\\x00-\\x1F]"));
    if (locale.isEmpty() || locale.contains(Vietati))
        return false;
    return IsValidDomain(indirizzo.section(QLatin1Char('@'), 1));
}

QString clsInternalMailer::DecodeBase64String(const QString &testo)
{
    return QString::fromLatin1(CodificaMail::decodificaBase64(testo.toLatin1()));
}

QString clsInternalMailer::GetContentType(const QString &nomeFile, const QString &predefinito)
{
    const qsizetype punto = nomeFile.lastIndexOf(QLatin1Char('.'));
    if (punto < 0)
        return predefinito;
    // The type is found from the name alone, without opening the file. An extension Qt does not
    // know yields its generic default type, and then the caller's own default is returned.
    const QMimeType t = QMimeDatabase().mimeTypeForFile(nomeFile, QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault())
        return predefinito;
    return t.name();
}

QString clsInternalMailer::MXQuery(const QString &dominio)
{
    const QString d = dominio.trimmed();
    emit Status(d.isEmpty() ? QStringLiteral("Performing MX Query")
                            : QStringLiteral("Performing MX Query, Domain: ") + d);
    const RisoluzioneNomi::RisultatoMx r = RisoluzioneNomi::QueryMXRecord(d);
    // A failed query is reported through Status and an empty result, not through the error list;
    // connetti records its own error when it gets nothing back.
    if (!r.errore.isEmpty()) {
        emit Status(r.errore);
        return {};
    }
    return r.migliore;
}

// Dialogue.

bool clsInternalMailer::socketAperto() const
{
    return m_socket->stato() != Rete::StatoPresa::Scollegata;
}

// A short wait that ends early at the socket's next event (a reply, a write, the close), so
// that a dialogue goes at the server's pace rather than at the timer's.
void clsInternalMailer::pausa()
{
    QEventLoop ciclo;
    // The timer and the connections below are tied to the loop object, so they end with it. The
    // class's own slots were connected first, in the constructor, and therefore have already
    // updated the flags when the loop quits.
    QTimer::singleShot(10, &ciclo, &QEventLoop::quit);
    connect(m_socket, &PresaRete::readyRead, &ciclo, &QEventLoop::quit);
    connect(m_socket, &PresaRete::connected, &ciclo, &QEventLoop::quit);
    connect(m_socket, &PresaRete::disconnected, &ciclo, &QEventLoop::quit);
    connect(m_socket, &PresaRete::encrypted, &ciclo, &QEventLoop::quit);
    connect(m_socket, &PresaRete::errorOccurred, &ciclo, &QEventLoop::quit);
    ciclo.exec();
}

// The flag is taken by reference because slots change it while pausa runs the event loop; a copy
// would stay false until the timeout.
bool clsInternalMailer::attendi(const bool &flag, int secondi, bool sollevaSeScade)
{
    if (secondi <= 0)
        return false;
    QElapsedTimer t;
    t.start();
    // The flag is looked at before the errors, so a wait whose reply has already arrived succeeds
    // at once. A pending error is raised here, outside the socket's slots.
    while (!flag) {
        if (m_daSollevare) {
            solleva();
            return false;
        }
        if (m_fallito)
            return false;
        if (t.elapsed() >= secondi * 1000LL) {
            if (sollevaSeScade)
                timeout();
            return false;
        }
        pausa();
    }
    return true;
}

void clsInternalMailer::timeout()
{
    AddError(ErroreTimeout);
    solleva();
}

void clsInternalMailer::solleva()
{
    // Cleared before the connection is closed, because chiudiConnessione waits through attendi,
    // which would otherwise raise the same error again.
    m_daSollevare = false;
    QString spiegazione;
    for (const QString &e : std::as_const(m_errori))
        spiegazione += e + QStringLiteral("\r\n");
    emit SendFailed(spiegazione);
    if (socketAperto())
        chiudiConnessione();
    // Set after the closing and left set, so the callers that are still unwinding return false
    // without a second SendFailed. The errors go last, together with those added while closing.
    m_fallito = true;
    m_errori.clear();
}

void clsInternalMailer::chiudiConnessione()
{
    // The second condition stops a nested call: the wait for the QUIT reply runs the event loop,
    // and attendi may itself end up in solleva.
    if (!socketAperto() || m_inChiusura)
        return;
    m_inChiusura = true;
    emit Status(QStringLiteral("Closing Connection..."));
    if (m_connesso && m_socket->stato() == Rete::StatoPresa::Collegata) {
        m_positiva = false;
        // A failure already noted would make attendi return at once, so it is set aside for the
        // QUIT exchange and then restored. The goodbye gets at most 2 seconds, and its absence is
        // not an error.
        const bool fallito = m_fallito;
        m_fallito = false;
        invia("QUIT");
        attendi(m_positiva, 2, false);
        m_fallito = fallito;
    }
    m_socket->abort();
    m_connesso = false;
    m_inChiusura = false;
    m_modoPop3 = false;
    m_ricevuto.clear();
    m_risposta.clear();
    QCoreApplication::processEvents();
}

void clsInternalMailer::invia(const QByteArray &riga)
{
    m_socket->write(riga + "\r\n");
}

bool clsInternalMailer::comando(const QByteArray &riga, const bool &flag, int secondi)
{
    // Cleared before the line goes out, so a positive reply to an earlier command cannot pass for
    // this one's. Only m_positiva is cleared: a caller waiting for another flag must reset that
    // one itself, as Send does before DATA.
    m_positiva = false;
    invia(riga);
    return attendi(flag, secondi, true);
}

bool clsInternalMailer::Connect()
{
    // Makes Send leave the line open when it has finished, so several messages can share one
    // connection until Disconnect.
    m_tenutoAperto = true;
    return connetti();
}

void clsInternalMailer::Disconnect()
{
    m_tenutoAperto = false;
    chiudiConnessione();
}

bool clsInternalMailer::connettiPop3()
{
    emit Status(QStringLiteral("Connecting to POP3 Server (") + m_hostPop3 + QStringLiteral(")..."));
    m_fallito = false;
    m_connesso = false;
    m_pop3Loggato = false;
    m_passoPop3 = 0;
    if (m_hostPop3.isEmpty()) {
        AddError(ErroreHostPop3);
        solleva();
        return false;
    }
    // Must be set before connecting, since it tells suDati to treat each line as a whole reply and
    // the greeting can arrive during the first wait.
    m_modoPop3 = true;
    m_raggiunto = false;
    for (int i = 0; i < m_tentativi; ++i) {
        // A quick server may finish the log-in and close before the wait looks.
        if (m_raggiunto)
            break;
        if (m_socket->stato() == Rete::StatoPresa::Scollegata) {
            if (m_sicurezza == Sicurezza::TlsImplicito)
                m_socket->connectToHostEncrypted(m_hostPop3, static_cast<quint16>(m_portaPop3));
            else
                m_socket->connectToHost(m_hostPop3, static_cast<quint16>(m_portaPop3));
        }
        if (attendi(m_raggiunto, m_timeoutConnessione, false))
            break;
        if (m_fallito)
            return false;
        // A new attempt starts only from a disconnected socket, so the stalled one is dropped
        // first.
        m_socket->abort();
    }
    // The log-in itself is carried on by gestisciRisposta, reply after reply; here there is only
    // the wait for its end.
    attendi(m_pop3Loggato, m_timeoutConnessione, false);
    const bool loggato = m_pop3Loggato;
    m_inChiusura = true;
    m_socket->abort();
    m_inChiusura = false;
    m_modoPop3 = false;
    m_connesso = false;
    // SMTP uses the same socket next, so no half-received POP3 line may remain in the buffer.
    m_ricevuto.clear();
    QCoreApplication::processEvents();
    if (m_daSollevare)
        solleva();
    if (m_fallito)
        return false;
    if (!loggato) {
        // A POP3 server that never completes the log-in leaves the SMTP server to refuse us.
        emit Status(QStringLiteral("POP3 Authentication Successful..."));
        return true;
    }
    emit Status(QStringLiteral("POP3 Authentication Successful..."));
    return true;
}

bool clsInternalMailer::startTls()
{
    // Refuses to go on in clear text: without the server's offer the connection ends before the
    // sender or the message is sent.
    if (!m_startTlsOfferto) {
        AddError(QStringLiteral("The SMTP Host does not offer STARTTLS: nothing was sent unencrypted"));
        solleva();
        return false;
    }
    emit Status(QStringLiteral("Starting TLS..."));
    if (!comando("STARTTLS", m_positiva, m_timeoutConnessione))
        return false;
    m_cifrato = false;
    // Bytes that came before the encryption starts must not be read later as replies from the
    // encrypted line.
    m_ricevuto.clear();
    m_socket->startClientEncryption();
    if (!attendi(m_cifrato, m_timeoutConnessione, true))
        return false;
    // What the server announced in the clear no longer counts. The second EHLO fills these flags
    // again from the encrypted reply.
    m_authOfferta = false;
    m_startTlsOfferto = false;
    const QString dominio = m_mittente.contains(QLatin1Char('@')) ? m_mittente.section(QLatin1Char('@'), 1)
                                                                  : m_mittente;
    return comando("EHLO " + dominio.toLatin1(), m_positiva, m_timeoutConnessione);
}

bool clsInternalMailer::connetti()
{
    if (m_connesso && m_socket->stato() == Rete::StatoPresa::Collegata)
        return true;
    // A socket that is open but not usable, for instance halfway through connecting, is dropped so
    // the attempts below start clean.
    if (socketAperto()) {
        m_inChiusura = true;
        m_socket->abort();
        m_inChiusura = false;
        QCoreApplication::processEvents();
    }
    if (m_host.isEmpty()) {
        m_host = MXQuery(QString());
        if (m_host.isEmpty()) {
            AddError(ErroreHostSmtp);
            solleva();
            return false;
        }
    }
    if (m_autenticazionePop && !connettiPop3())
        return false;

    // A flag left over from an earlier dialogue would end one of the waits below at once, so all
    // of them are reset before the socket is started.
    m_positiva = m_datiPronti = m_authOfferta = m_startTlsOfferto = m_autenticato = false;
    m_fallito = m_connesso = m_cifrato = false;
    m_daSollevare = false;
    m_ricevuto.clear();
    m_risposta.clear();
    emit Status(QStringLiteral("Connecting to SMTP Server (") + m_host + QStringLiteral(")..."));
    for (int i = 0; i < m_tentativi; ++i) {
        if (m_connesso)
            break;
        if (m_socket->stato() == Rete::StatoPresa::Scollegata) {
            if (m_sicurezza == Sicurezza::TlsImplicito)
                m_socket->connectToHostEncrypted(m_host, static_cast<quint16>(m_porta));
            else
                m_socket->connectToHost(m_host, static_cast<quint16>(m_porta));
        }
        if (attendi(m_connesso, m_timeoutConnessione, false))
            break;
        if (m_fallito)
            return false;
        if (m_socket->stato() != Rete::StatoPresa::Collegata) {
            m_inChiusura = true;
            m_socket->abort();
            m_inChiusura = false;
        }
    }
    // No command has been sent yet: this waits for the server's 220 greeting, which sets
    // m_positiva. A missing greeting ends in the timeout error below.
    attendi(m_positiva, m_timeoutConnessione, false);
    if (m_fallito)
        return false;
    if (!(m_connesso && m_positiva && m_socket->stato() == Rete::StatoPresa::Collegata)) {
        timeout();
        return false;
    }
    emit Status(QStringLiteral("Initializing Communications..."));
    const QString dominio = m_mittente.contains(QLatin1Char('@')) ? m_mittente.section(QLatin1Char('@'), 1)
                                                                  : m_mittente;
    // A HELO reply carries no list of extensions, so EHLO is used whenever AUTH or STARTTLS has to
    // be found in it.
    const bool estesa = m_autenticazione || m_sicurezza == Sicurezza::StartTls;
    if (!comando((estesa ? "EHLO " : "HELO ") + dominio.toLatin1(), m_positiva, m_timeoutConnessione))
        return false;
    if (m_sicurezza == Sicurezza::StartTls && !startTls())
        return false;
    if (!m_autenticazione)
        return true;
    // The log-in never goes in the clear to a server that offers encryption.
    if (m_sicurezza == Sicurezza::Nessuna && m_startTlsOfferto && !startTls())
        return false;
    // The EHLO reply normally has set this flag already, so the wait ends at once. Without the
    // offer the run continues unauthenticated, and the server decides whether to accept the mail.
    if (!attendi(m_authOfferta, 5, false)) {
        if (m_fallito)
            return false;
        emit Status(QStringLiteral("Login Not Supported by Host, Continuing..."));
        return true;
    }
    emit Status(QStringLiteral("Sending Login Authentication..."));
    // Upper case: some servers take the mechanism's name only as registered.
    invia("AUTH LOGIN");
    // Between the command and the final 235 the server asks for the user and the password;
    // gestisciRisposta answers both while this wait runs.
    if (attendi(m_autenticato, 5, false) && !m_fallito) {
        emit Status(QStringLiteral("Host Login OK!"));
        return true;
    }
    if (m_daSollevare)
        solleva();
    if (!m_fallito) {
        // The server never confirmed the log-in: the caller hears why, the line is closed.
        AddError(QStringLiteral("Host Login Failed!"));
        emit Status(QStringLiteral("Host Login Failed!"));
        solleva();
    }
    m_fallito = true;
    return false;
}

void clsInternalMailer::suConnesso()
{
    // Records that the host was reached, whatever the security mode. With implicit TLS the line
    // counts as connected only once suCifrato reports the encryption.
    m_raggiunto = true;
    if (m_sicurezza != Sicurezza::TlsImplicito)
        m_connesso = true;
}

void clsInternalMailer::suCifrato()
{
    m_cifrato = true;
    m_connesso = true;
}

void clsInternalMailer::suChiuso()
{
    m_connesso = false;
}

void clsInternalMailer::suErrore()
{
    // The POP3 server closes the line after its last reply: that is the log-in ending.
    if (m_inChiusura || (m_modoPop3 && (m_pop3Loggato || m_passoPop3 == 3)))
        return;
    AddError(m_socket->errorString());
    m_daSollevare = true;
}

// Progress counts the bytes of the message being sent only (not the log-in before it), and
// stays under 100 until the server has taken the message.
void clsInternalMailer::suScritti(qint64 byte)
{
    if (!m_inInvio || m_stima <= 0 || m_socket->stato() != Rete::StatoPresa::Collegata)
        return;
    m_byteInviati += byte;
    // With an estimate of 2000 bytes, 500 written give 25, while 2500 would give 125 and are held
    // at 99. The signal goes out only when the whole number changes.
    const int p = static_cast<int>(std::min<qint64>(99, std::llround(100.0 * m_byteInviati / m_stima)));
    if (p != m_ultimoPercento) {
        m_ultimoPercento = p;
        emit Progress(p);
    }
}

// Replies are framed by lines: a multi-line SMTP reply ends at its "NNN " line, whatever
// the packets it came in.
void clsInternalMailer::suDati()
{
    if (m_socket->stato() != Rete::StatoPresa::Collegata)
        return;
    m_ricevuto += m_socket->readAll();
    qsizetype fine;
    // An unfinished line stays in m_ricevuto until the rest of it arrives.
    while ((fine = m_ricevuto.indexOf('\n')) >= 0) {
        QByteArray riga = m_ricevuto.left(fine);
        m_ricevuto.remove(0, fine + 1);
        if (riga.endsWith('\r'))
            riga.chop(1);
        if (m_modoPop3) {
            gestisciRisposta(riga);
            continue;
        }
        m_risposta += riga + "\r\n";
        // For "250-AUTH LOGIN" followed by "250 OK", the hyphen at index 3 holds the first line
        // back; the second completes the reply, and both reach gestisciRisposta as one text.
        if (riga.size() >= 4 && riga[3] == '-')
            continue;
        const QByteArray risposta = m_risposta;
        m_risposta.clear();
        gestisciRisposta(risposta);
    }
}

void clsInternalMailer::gestisciRisposta(const QByteArray &risposta)
{
    // Only flags, log-in answers and error records come out of this method; nothing is raised
    // here. A code without a branch of its own counts as an error, except while closing, when it
    // is ignored.
    const QByteArray codice = risposta.left(3).toUpper();
    if (codice == "220" || codice == "221" || codice == "251") {
        m_positiva = true;
    } else if (codice == "250") {
        m_positiva = true;
        const QByteArray minuscolo = risposta.toLower();
        // Both words are looked for in the whole multi-line reply, whatever their case or order.
        if (minuscolo.contains("auth") && minuscolo.contains("login"))
            m_authOfferta = true;
        if (minuscolo.contains("starttls"))
            m_startTlsOfferto = true;
    } else if (codice == "235") {
        m_autenticato = true;
    } else if (codice == "334") {
        // Some servers ask for the "User Name": blanks and NULs do not count.
        QString sfida = DecodeBase64String(QString::fromLatin1(risposta.mid(4).trimmed())).toLower();
        // "User Name:" becomes "username:" and matches. A challenge that asks for neither item
        // gets a lone "*", which under the SMTP AUTH rules cancels the exchange.
        sfida.remove(QLatin1Char(' '));
        sfida.remove(QChar(0));
        if (sfida.contains(QLatin1String("username")))
            m_socket->write(m_utente.toUtf8().toBase64() + "\r\n");
        else if (sfida.contains(QLatin1String("password")))
            m_socket->write(m_password.toUtf8().toBase64() + "\r\n");
        else
            m_socket->write("*\r\n");
    } else if (codice == "354") {
        m_datiPronti = true;
    } else if (codice == "211" || codice == "214") {
    } else if (codice == "+OK" && m_inChiusura) {
        m_positiva = true;
    } else if (codice == "+OK") {
        // Each +OK moves the log-in one step: the greeting at step 0 brings USER, its reply PASS,
        // the next one QUIT. The goodbye reply, at step 3, marks the log-in as complete and resets
        // the count.
        if (m_passoPop3 == 0)
            invia("USER " + m_utente.toUtf8());
        else if (m_passoPop3 == 1)
            invia("PASS " + m_password.toUtf8());
        else if (m_passoPop3 == 2)
            invia("QUIT");
        if (m_passoPop3 < 3) {
            ++m_passoPop3;
        } else {
            m_pop3Loggato = true;
            m_passoPop3 = 0;
        }
    } else if (m_inChiusura) {
    } else if (codice == "-ER") {
        // The codes are cut to three characters, so "-ERR" is recognised as "-ER". The server's
        // whole line becomes the error text.
        m_pop3Loggato = false;
        m_passoPop3 = 0;
        AddError(QString::fromUtf8(risposta.trimmed()));
        m_daSollevare = true;
    } else {
        // While a RCPT command is in progress, its address is added so that the user can tell
        // which recipient was refused.
        QString testo = QString::fromUtf8(risposta.trimmed());
        if (!m_destinatarioInCorso.isEmpty())
            testo += QStringLiteral("\r\nRecipient: ") + m_destinatarioInCorso;
        AddError(testo);
        m_daSollevare = true;
    }
}

// Message.

qint64 clsInternalMailer::stima() const
{
    // An approximate size of the whole exchange, used as the 100% of Progress. It need not be
    // exact, because suScritti holds the percentage below 100 until the end.
    qint64 s = m_mittente.size();
    if (m_autenticazione) {
        s += m_mittente.size() + 118;
        if (!m_utente.isEmpty())
            s += m_utente.size() * 4 / 3;
        if (!m_password.isEmpty())
            s += m_password.size() * 4 / 3;
    } else {
        s += 93;
    }
    // To and Cc addresses count twice because they appear both in the envelope and in the headers;
    // Bcc ones appear in the envelope alone.
    auto elenco = [&s](const QStringList &indirizzi, const QStringList &nomi, bool doppio) {
        for (int i = 0; i < indirizzi.size(); ++i)
            s += (doppio ? 2 : 1) * indirizzi[i].size() + 21 - (i == 0 ? 6 : 0);
        for (const QString &n : nomi)
            s += n.size() + 11;
    };
    elenco(m_a, m_nomiA, true);
    elenco(m_cc, m_nomiCc, true);
    elenco(m_bcc, {}, false);
    if (!m_nomeMittente.isEmpty())
        s += m_nomeMittente.size() + 3;
    s += m_mittente.size();
    if (!m_rispondiA.isEmpty())
        s += m_rispondiA.size() + 14;
    s += m_oggetto.size() + m_corpo.size();
    if (m_codifica == 0) {
        s += (m_asHtml && !m_contentBase.isEmpty()) ? m_contentBase.size() + 82 : 64;
        if (m_ricevuta)
            s += m_nomeMittente.size() + m_mittente.size() + 36;
    }
    const qint64 n = m_allegati.size();
    if (n > 0) {
        const qint64 b = m_byteAllegati;
        // Both encodings turn 3 bytes into 4 characters. Base64 adds a line end for every 57
        // bytes, so 5700 bytes give 7600 + 200; the other form adds 3 characters for every 45, so
        // 4500 give 6000 + 300. The file name counts twice in the MIME form, which writes it as
        // both name and filename.
        if (m_codifica == 1)
            s += 4 * b / 3 + (b / 45) * 3 + m_lunghezzaNomi + 20 * n;
        else
            s += 4 * b / 3 + (b / 57) * 2 + 2 * m_lunghezzaNomi + 182 * n + 332;
    }
    // The result is used as a divisor, so it is at least 1.
    return std::max<qint64>(1, s);
}

void clsInternalMailer::incorpora()
{
    if (!m_asHtml || m_allegati.isEmpty())
        return;
    for (int i = 0; i < m_nomiAllegati.size(); ++i) {
        const QString &nome = m_nomiAllegati[i];
        const QString &percorso = m_allegati[i];
        // The body may name the file by its full path or by its bare name.
        for (const QString &cercato : {percorso, nome}) {
            qsizetype da = 0;
            while ((da = m_corpo.indexOf(cercato, da, Qt::CaseInsensitive)) >= 0) {
                // A match is replaced only inside a tag and after an equals sign; the file's name
                // in the visible text is left alone and the search moves past it.
                const qsizetype apre = m_corpo.lastIndexOf(QLatin1Char('<'), da);
                const qsizetype chiude = apre >= 0 ? m_corpo.indexOf(QLatin1Char('>'), apre) : -1;
                const qsizetype uguale = m_corpo.lastIndexOf(QLatin1Char('='), da);
                if (apre < 0 || chiude < da || uguale < apre) {
                    da += cercato.size();
                    continue;
                }
                // The replacement starts just after the equals sign or the opening quote, so a
                // folder before the name goes too: src="img/logo.png" becomes src="cid:logo.png".
                qsizetype tieni = uguale + 1;
                const qsizetype virgolette = m_corpo.indexOf(QLatin1Char('"'), uguale);
                if (virgolette >= 0 && virgolette < da)
                    tieni = virgolette + 1;
                const QString riferimento = QStringLiteral("cid:") + nome;
                m_corpo = m_corpo.left(tieni) + riferimento + m_corpo.mid(da + cercato.size());
                m_incorporati[i] = true;
                // Resumes after the new reference, which contains the file's name itself;
                // searching from the old place would find it again without end.
                da = tieni + riferimento.size();
            }
        }
    }
}

QByteArray clsInternalMailer::intestazioni(const QByteArray &separatore) const
{
    const QDateTime adesso = QDateTime::currentDateTime();
    // The machine's name goes into the Message-ID, with the SMTP host in its place when there is
    // none.
    QString dominio = QSysInfo::machineHostName();
    if (dominio.isEmpty())
        dominio = m_host;
    QByteArray h;
    h += "Message-ID: <" + CodificaMail::idMessaggio(adesso.toUTC(), dominio) + ">\r\n";
    const QByteArray mittente = m_nomeMittente.isEmpty() ? CodificaMail::nomeVisualizzato(m_mittente)
                                                         : CodificaMail::nomeVisualizzato(m_nomeMittente);
    const QByteArray daRiga = mittente + " <" + m_mittente.toLatin1() + ">";
    h += "From: " + daRiga + "\r\n";
    auto elenco = [](const QStringList &indirizzi, const QStringList &nomi) {
        QByteArray r;
        for (int i = 0; i < indirizzi.size(); ++i) {
            if (i > 0)
                r += ",\r\n\t";
            // Names are paired with addresses by position; where a name is missing or blank, the
            // address is shown in its place.
            const QString nome = i < nomi.size() ? nomi[i] : QString();
            r += (nome.isEmpty() ? CodificaMail::nomeVisualizzato(indirizzi[i]) : CodificaMail::nomeVisualizzato(nome));
            r += " <" + indirizzi[i].toLatin1() + ">";
        }
        return r;
    };
    h += "To: " + elenco(m_a, m_nomiA) + "\r\n";
    // Bcc recipients get no header at all: they are named in the envelope, where the other
    // recipients do not see them.
    if (!m_cc.isEmpty())
        h += "Cc: " + elenco(m_cc, m_nomiCc) + "\r\n";
    h += "Subject: " + CodificaMail::parolaIntestazione(m_oggetto) + "\r\n";
    if (!m_rispondiA.isEmpty())
        h += "Reply-to: <" + m_rispondiA.toLatin1() + ">\r\n";
    h += "Date: " + CodificaMail::dataMessaggio(adesso) + "\r\n";
    // Without MIME the headers end here. In both cases the caller adds the blank line that
    // separates them from the body.
    if (m_codifica != 0)
        return h;
    h += "MIME-Version: 1.0\r\n";
    if (m_priorita != 3) {
        h += "X-Priority: " + QByteArray::number(m_priorita) + "\r\n";
        h += "X-MSMail-Priority: " + m_parolaPriorita.toLatin1() + "\r\n";
    }
    if (m_ricevuta)
        h += "Disposition-Notification-To: " + daRiga + "\r\n";
    if (!m_allegati.isEmpty()) {
        // One embedded file makes the whole message "related", the type that lets the HTML refer
        // to other parts through their Content-ID.
        const bool correlato = m_incorporati.contains(true);
        h += correlato ? "Content-Type: multipart/related;\r\n" : "Content-Type: multipart/mixed;\r\n";
        h += "\tboundary=\"" + separatore + "\"\r\n\r\n";
        h += "This is a multi-part message in MIME format.\r\n\r\n";
        h += "--" + separatore + "\r\n";
    }
    // With attachments the boundary has just been written, so these lines head the first part;
    // without them they are headers of the message itself.
    h += m_asHtml ? "Content-Type: text/html;\r\n" : "Content-Type: text/plain;\r\n";
    h += "\tcharset=\"utf-8\"\r\n";
    h += m_corpo8bit ? "Content-Transfer-Encoding: quoted-printable\r\n" : "Content-Transfer-Encoding: 7bit\r\n";
    if (m_asHtml && !m_contentBase.isEmpty())
        h += "Content-Base: \"" + m_contentBase.toLatin1() + "\"\r\n";
    return h;
}

// Lines starting with a dot get a second one: the server takes a lone dot as the end.
bool clsInternalMailer::scriviDati(const QByteArray &righe)
{
    if (m_socket->stato() != Rete::StatoPresa::Collegata) {
        AddError(QStringLiteral("Socket not Open"));
        solleva();
        return false;
    }
    // Base64 lines never start with a dot: most blocks go out as they are.
    if (!righe.startsWith('.') && !righe.contains("\n.")) {
        m_socket->write(righe);
        return true;
    }
    QByteArray r;
    r.reserve(righe.size() + 16);
    // The start of the block counts as the start of a line, so a block must not begin in the
    // middle of one. ".a\n.b" goes out as "..a\n..b".
    bool inizioRiga = true;
    for (char c : righe) {
        if (inizioRiga && c == '.')
            r += '.';
        r += c;
        inizioRiga = c == '\n';
    }
    m_socket->write(r);
    return true;
}

// Waits, without polling, until the socket has handed enough of its queue to the system: each
// write it reports wakes the wait. A queue that does not move for the message timeout fails.
bool clsInternalMailer::attendiCoda()
{
    QElapsedTimer fermo;
    fermo.start();
    qint64 ultimo = m_socket->bytesToWrite();
    while (m_socket->bytesToWrite() > CodaMassima) {
        if (m_daSollevare) {
            solleva();
            return false;
        }
        if (m_fallito)
            return false;
        if (m_socket->stato() != Rete::StatoPresa::Collegata) {
            AddError(QStringLiteral("Socket not Open"));
            solleva();
            return false;
        }
        // The time is measured from the last change of the queue, not from the start of the wait.
        const qint64 resto = m_timeoutMessaggio * 1000LL - fermo.elapsed();
        if (resto <= 0) {
            timeout();
            return false;
        }
        QEventLoop ciclo;
        QTimer scadenza;
        scadenza.setSingleShot(true);
        connect(&scadenza, &QTimer::timeout, &ciclo, &QEventLoop::quit);
        connect(m_socket, &PresaRete::bytesWritten, &ciclo, &QEventLoop::quit);
        connect(m_socket, &PresaRete::encryptedBytesWritten, &ciclo, &QEventLoop::quit);
        connect(m_socket, &PresaRete::disconnected, &ciclo, &QEventLoop::quit);
        connect(m_socket, &PresaRete::errorOccurred, &ciclo, &QEventLoop::quit);
        // The loop wakes at least once a second, so errors and the state of the line are looked at
        // even if no signal comes.
        scadenza.start(static_cast<int>(std::min<qint64>(resto, 1000)));
        ciclo.exec();
        // Any movement restarts the clock, so a slow line that still makes progress does not time
        // out however large the attachment is.
        if (m_socket->bytesToWrite() != ultimo) {
            ultimo = m_socket->bytesToWrite();
            fermo.restart();
        }
    }
    return true;
}

bool clsInternalMailer::inviaAllegato(int i, const QByteArray &separatore)
{
    const QString &nome = m_nomiAllegati[i];
    emit Status((m_incorporati[i] ? QStringLiteral("Sending Embedded File, ") : QStringLiteral("Sending Attachment, "))
                + nome + QStringLiteral("..."));
    QFile f(m_allegati[i]);
    // The file may have gone since it was assigned. By now the message is partly sent, and the
    // line is closed without the final dot, so the server does not get a complete message.
    if (!f.open(QIODevice::ReadOnly)) {
        AddError(ErroreAllegato);
        solleva();
        return false;
    }
    const QByteArray nomeIntestazione = CodificaMail::parolaIntestazione(nome);
    // If the header encoder changed the name, the result has its own syntax and must not be
    // altered. A plain name has its backslashes and quotes escaped, so a quote in it does not end
    // the quoted value.
    const bool codificato = nomeIntestazione != nome.toLatin1();
    auto citato = [&](const QByteArray &v) {
        QByteArray r = v;
        if (!codificato) {
            r.replace('\\', "\\\\");
            r.replace('"', "\\\"");
        }
        return '"' + r + '"';
    };
    if (m_codifica == 1) {
        if (!scriviDati("begin 600 " + nome.toUtf8() + "\r\n"))
            return false;
        int righe = 0;
        while (!f.atEnd()) {
            if (!scriviDati(CodificaMail::rigaUU(f.read(45)) + "\r\n"))
                return false;
            // Lines are short here, 45 bytes of file each, so the queue is checked once every 50
            // of them, that is every 2250 bytes.
            if (++righe % 50 == 0 && !attendiCoda())
                return false;
        }
        return scriviDati("end\r\n") && attendiCoda();
    }
    QByteArray h = "--" + separatore + "\r\n";
    h += "Content-Type: " + GetContentType(nome, QStringLiteral("application/octet-stream")).toLatin1() + ";\r\n";
    h += "\tname=" + citato(nomeIntestazione) + "\r\n";
    h += "Content-Transfer-Encoding: base64\r\n";
    h += "Content-Disposition: attachment;\r\n";
    h += "\tfilename=" + citato(nomeIntestazione) + "\r\n";
    // Must be the same name that incorpora wrote after "cid:", or the HTML would not find the
    // picture.
    if (m_incorporati[i])
        h += "Content-ID: <" + nome.toUtf8() + ">\r\n";
    h += "\r\n";
    if (!scriviDati(h))
        return false;
    while (!f.atEnd()) {
        // A full block of 57000 bytes becomes 76000 base64 characters before line ends. On a
        // stalled socket the seventh block takes the queue past 524288 bytes and the sender waits,
        // so memory use does not grow with the file.
        if (!scriviDati(CodificaMail::base64InRighe(f.read(ChunkBase64))) || !attendiCoda())
            return false;
    }
    return scriviDati("\r\n") && attendiCoda();
}

bool clsInternalMailer::Send()
{
    if (m_mittente.isEmpty())
        AddError(ErroreMittente);
    if (m_asHtml && m_codifica == 1)
        AddError(QStringLiteral("Sending HTML requires MIME encoding"));
    if (m_a.isEmpty() && m_cc.isEmpty() && m_bcc.isEmpty())
        AddError(QStringLiteral("No Recipient E-mail Address Specified"));
    if (m_a.size() + m_cc.size() + m_bcc.size() > m_maxDestinatari)
        AddError(QStringLiteral("Too many recipients"));
    while (m_nomiA.size() < m_a.size())
        m_nomiA << QString();
    while (m_nomiCc.size() < m_cc.size())
        m_nomiCc << QString();
    // Complaints left by the property setters count as well as those just added, and all of them
    // go out in one SendFailed before the network is touched.
    if (!m_errori.isEmpty()) {
        solleva();
        return false;
    }
    m_fallito = false;
    // Must come before the estimate and the headers: it changes the length of the body, and its
    // marks decide between related and mixed.
    incorpora();
    m_stima = stima();
    m_byteInviati = 0;
    m_ultimoPercento = -1;
    m_inInvio = true;
    // Ends the progress count on every early return, so that later traffic, such as the QUIT, is
    // not counted as message bytes.
    const auto fine = qScopeGuard([this] { m_inInvio = false; });
    if (!(m_connesso && m_socket->stato() == Rete::StatoPresa::Collegata) && !connetti())
        return false;
    // On a connection kept open an error may have been recorded since the last call; it is raised
    // before the first command.
    if (m_daSollevare) {
        solleva();
        return false;
    }

    emit Status(QStringLiteral("Sending Sender Information..."));
    if (!comando("MAIL FROM: <" + m_mittente.toLatin1() + ">", m_positiva, m_timeoutMessaggio))
        return false;
    emit Status(QStringLiteral("Sending Recipient Information..."));
    // All three lists get the same command. One refused recipient ends the whole send, before any
    // message text has gone out.
    for (const QStringList *elenco : {&m_a, &m_cc, &m_bcc})
        for (const QString &d : *elenco) {
            m_destinatarioInCorso = d.trimmed();
            const bool ok = comando("RCPT TO: <" + d.trimmed().toLatin1() + ">", m_positiva, m_timeoutMessaggio);
            m_destinatarioInCorso.clear();
            if (!ok)
                return false;
        }
    emit Status(QStringLiteral("Sending Message..."));
    // DATA is answered with 354, which sets this flag and not m_positiva, and comando does not
    // clear it.
    m_datiPronti = false;
    if (!comando("DATA", m_datiPronti, m_timeoutMessaggio))
        return false;

    const QByteArray sep = CodificaMail::separatore(QDateTime::currentDateTime());
    // The added line end makes the blank line that closes the headers.
    QByteArray testa = intestazioni(sep) + "\r\n";
    // The same two conditions decide the transfer encoding announced in intestazioni, so the body
    // matches its header. Without MIME the text goes out as plain UTF-8 bytes.
    const QByteArray corpo = m_corpo8bit && m_codifica == 0 ? CodificaMail::quotedPrintable(m_corpo.toUtf8())
                                                            : m_corpo.toUtf8();
    testa += corpo + "\r\n";
    if (!m_allegati.isEmpty())
        testa += "\r\n";
    if (!scriviDati(testa) || !attendiCoda())
        return false;
    for (int i = 0; i < m_allegati.size(); ++i)
        if (!inviaAllegato(i, sep))
            return false;
    // The boundary with two more hyphens at its end closes the multipart message; the first
    // boundary is written by intestazioni and the others by inviaAllegato.
    if (m_codifica == 0 && !m_allegati.isEmpty() && !scriviDati("--" + sep + "--\r\n"))
        return false;
    m_positiva = false;
    if (m_socket->stato() != Rete::StatoPresa::Collegata) {
        AddError(QStringLiteral("Socket not Open"));
        solleva();
        return false;
    }
    // Written straight to the socket because scriviDati would double the dot, and the server would
    // go on waiting for the end. Its positive reply means that the message has been taken.
    m_socket->write(".\r\n");
    if (!attendi(m_positiva, m_timeoutMessaggio, true))
        return false;
    // Cleared before 100 is reported, so a late bytesWritten cannot bring the progress back to 99.
    m_inInvio = false;
    m_ultimoPercento = 100;
    emit Progress(100);
    emit Status(QStringLiteral("Transmission Complete..."));
    if (!m_tenutoAperto)
        chiudiConnessione();
    // Emitted last, so when the handler runs the line is already closed, unless Connect asked to
    // keep it open.
    emit SendSuccesful();
    return true;
}
