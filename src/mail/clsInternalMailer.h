/*
 * Holds one mail message, its server settings and the state of one network conversation, and
 * declares the methods that work on them. Simple setters store the value here, some after trimming
 * or bounding it; the others are defined outside the header. The conversation is declared in two
 * halves: handlers for connection, data, written bytes and errors, and methods that wait for a
 * bool with a limit in seconds. Both halves share the members at the end of the class, so a change
 * to one of those touches both.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

// A forward declaration is enough because the class holds only a pointer. Inline code added here
// could not call the socket's methods without its full definition.
class PresaRete;

// The program's own mail sender: a caller fills the message and the server, then Connect
// (optional), Send and Disconnect, and follows the work through the four signals. Problems
// found while properties are set are collected and reported together when sending. The texts
// are English; the windows around the sender speak Italian.
class clsInternalMailer : public QObject
{
    Q_OBJECT

public:
    // How the connection is protected: none, TLS from the first byte, or STARTTLS (required:
    // a server that does not offer it gets nothing in the clear).
    enum class Sicurezza { Nessuna, TlsImplicito, StartTls };

    // A parent, when given, deletes this object with itself, as QObject does for its children.
    explicit clsInternalMailer(QObject *parent = nullptr);
    ~clsInternalMailer() override;

    void setAsHTML(bool v) { m_asHtml = v; }
    void setAttachment(const QString &v);
    void setBccRecipient(const QString &v);
    void setCcDisplayName(const QString &v);
    void setCcRecipient(const QString &v);
    void setConnectRetry(int v);
    void setConnectTimeout(int v);
    void setContentBase(const QString &v);
    void setDelimiter(const QString &v);
    void setEmailAddressValidation(int v) { m_validazioneIndirizzi = v; }
    void setEncodeType(int v) { m_codifica = v; }
    void setFrom(const QString &v);
    // Surrounding blanks are removed, so a name made only of spaces is stored as empty. The
    // subject, by contrast, is kept exactly as given.
    void setFromDisplayName(const QString &v) { m_nomeMittente = v.trimmed(); }
    // The sign is dropped and zero falls back to the default: -20 gives 20, 0 gives 100. The
    // stored limit is thus at least 1 for such input.
    void setMaxRecipients(int v) { m_maxDestinatari = std::abs(v) < 1 ? 100 : std::abs(v); }
    void setMessage(const QString &v);
    // The sign is dropped here too, but zero has no fallback and stays 0: -30 gives 30, 0 gives 0.
    void setMessageTimeout(int v) { m_timeoutMessaggio = std::abs(v); }
    void setPassword(const QString &v) { m_password = v; }
    void setPriority(int v);
    void setReceipt(bool v) { m_ricevuta = v; }
    void setRecipient(const QString &v);
    void setRecipientDisplayName(const QString &v);
    void setReplyToAddress(const QString &v);
    void setPOP3Host(const QString &v);
    void setPOP3Port(int v) { m_portaPop3 = v; }
    void setSMTPHost(const QString &v);
    void setSMTPHostValidation(int v);
    void setSMTPPort(int v);
    void setSubject(const QString &v) { m_oggetto = v; }
    void setUseAuthentication(bool v) { m_autenticazione = v; }
    void setUsePopAuthentication(bool v) { m_autenticazionePop = v; }
    void setUsername(const QString &v) { m_utente = v; }
    void setSicurezza(Sicurezza s) { m_sicurezza = s; }

    // The text is rebuilt at each call with the current delimiter, not the one in force when the
    // addresses were set. With the entries a and b it returns a;b under the default delimiter, and
    // an empty list gives an empty string.
    QString Recipient() const { return m_a.join(m_delimitatore); }
    QString CcRecipient() const { return m_cc.join(m_delimitatore); }
    QString BccRecipient() const { return m_bcc.join(m_delimitatore); }
    QString Attachment() const { return m_allegati.join(m_delimitatore); }
    QString From() const { return m_mittente; }
    QString Message() const { return m_corpo; }
    QString ContentBase() const { return m_contentBase; }
    QString SMTPHost() const { return m_host; }
    QString POP3Host() const { return m_hostPop3; }
    int SMTPPort() const { return m_porta; }
    int ConnectRetry() const { return m_tentativi; }
    int ConnectTimeout() const { return m_timeoutConnessione; }
    int Priority() const { return m_priorita; }
    QString PriorityWord() const { return m_parolaPriorita; }
    QStringList Errori() const { return m_errori; }

    bool Connect();
    void Disconnect();
    // The compiler is asked to warn when a caller drops the result.
    [[nodiscard]] bool Send();
    void Shutdown() {}

    QString MXQuery(const QString &dominio);
    static QString GetContentType(const QString &nomeFile, const QString &predefinito);
    bool IsValidEmailAddress(const QString &indirizzo) const;
    static bool IsValidDomain(const QString &dominio);
    static QString DecodeBase64String(const QString &testo);

signals:
    // The spelling is part of the interface: connections written with the SIGNAL macro match by
    // name at run time, so a rename would break them without a compile error.
    void SendSuccesful();
    void SendFailed(const QString &spiegazione);
    void Status(const QString &testo);
    void Progress(int percento);

private:
    void AddError(const QString &testo);
    void RemoveError(const QString &testo);
    QStringList dividi(const QString &v) const;
    void validaElenco(const QString &grezzo, const QString &testoErrore);
    // The host is a non-const reference, so the caller's string may be rewritten by the check.
    bool validaHost(QString &host) const;

    // Dialogue.
    bool connetti();
    bool connettiPop3();
    bool startTls();
    void chiudiConnessione();
    void solleva();
    void timeout();
    // The flag comes by reference so that a change made during the wait can be seen; a copy would
    // keep the value it had at the call.
    bool attendi(const bool &flag, int secondi, bool sollevaSeScade);
    void pausa();
    void invia(const QByteArray &riga);
    bool comando(const QByteArray &riga, const bool &flag, int secondi);
    bool socketAperto() const;

    // These handlers are ordinary methods, not declared as slots, so they can be connected by
    // member pointer or lambda but not through the SLOT macro.
    void suConnesso();
    void suCifrato();
    void suChiuso();
    void suErrore();
    void suDati();
    void suScritti(qint64 byte);
    void gestisciRisposta(const QByteArray &risposta);

    // Message.
    qint64 stima() const;
    QByteArray intestazioni(const QByteArray &separatore) const;
    bool inviaAllegato(int indice, const QByteArray &separatore);
    bool scriviDati(const QByteArray &righe);
    bool attendiCoda();
    void incorpora();

    PresaRete *m_socket = nullptr;

    QStringList m_a, m_nomiA, m_cc, m_nomiCc, m_bcc;
    QString m_mittente, m_nomeMittente, m_rispondiA, m_oggetto, m_corpo;
    bool m_corpo8bit = false;
    QStringList m_allegati, m_nomiAllegati;
    QList<bool> m_incorporati;
    qint64 m_byteAllegati = 0;
    qint64 m_lunghezzaNomi = 0;

    QString m_host, m_hostPop3, m_utente, m_password, m_contentBase;
    QString m_delimitatore = QStringLiteral(";");
    int m_porta = 25;
    int m_portaPop3 = 110;
    bool m_autenticazione = false;
    bool m_autenticazionePop = false;
    int m_timeoutConnessione = 40;
    int m_tentativi = 4;
    int m_timeoutMessaggio = 60;
    int m_validazioneHost = 3;
    int m_validazioneIndirizzi = 1;
    int m_codifica = 0;
    bool m_asHtml = false;
    int m_maxDestinatari = 100;
    int m_priorita = 3;
    QString m_parolaPriorita;
    bool m_ricevuta = false;
    Sicurezza m_sicurezza = Sicurezza::Nessuna;

    QStringList m_errori;

    // Keep these as whole bools: a bit-field passed to attendi would bind to a temporary copy, and
    // the wait would never see it change.
    bool m_connesso = false;
    bool m_raggiunto = false;
    bool m_positiva = false;
    bool m_datiPronti = false;
    bool m_authOfferta = false;
    bool m_startTlsOfferto = false;
    bool m_autenticato = false;
    bool m_cifrato = false;
    int m_passoPop3 = 0;
    bool m_pop3Loggato = false;
    bool m_modoPop3 = false;
    bool m_fallito = false;
    bool m_daSollevare = false;
    bool m_inChiusura = false;
    bool m_tenutoAperto = false;
    QByteArray m_ricevuto;
    QByteArray m_risposta;
    QString m_destinatarioInCorso;
    bool m_inInvio = false; // a message is being sent: its bytes count for the progress
    qint64 m_byteInviati = 0;
    qint64 m_stima = 1;
    // Lies outside 0 to 100, so even a first value of 0 differs from it.
    int m_ultimoPercento = -1;
};
