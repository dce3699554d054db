/*
 * Turns one message into a modal sending window filled with the stored mail settings. The plain
 * SMTP path fills its own window, while the CDO and PEC paths share inviaCDO and differ only in
 * which set of settings it loads. Settings are read again for each message, so a change made in
 * the parameter windows applies from the next send. The result is 0 whatever happens in the
 * window, so callers cannot use it to detect a failed send.
 */
#include "mail/ui/modInternalMailer.h"

#include "core/Sessione.h"
#include "mail/ParametriMailer.h"
#include "mail/frmInternalMailer.h"
#include "mail/frmInternalMailerCDO.h"
#include "mail/frmInternalMailerParameters.h"

#include <QApplication>

namespace modInternalMailer {

namespace {

// Joins the first n attachments with semicolons. The count is clamped to the list: with two files,
// n = 5 gives both, and a negative n gives an empty string.
QString unisci(const QStringList &allegati, int n)
{
    return allegati.mid(0, std::clamp<qsizetype>(n, 0, allegati.size())).join(QLatin1Char(';'));
}

int inviaCDO(bool pec,
             const QString &destinatario,
             const QString &oggetto,
             const QString &corpo,
             const QStringList &allegati,
             int priorita,
             bool ricevuta,
             int n)
{
    // The pec flag picks the settings to load and has no other effect here.
    const ParametriMailer p = ParametriMailer::carica(Sessione::corrente().database(), pec);
    frmInternalMailerCDO f(QApplication::activeWindow());
    f.Destinatario = destinatario;
    f.TestoSubject = oggetto;
    f.TestoBody = corpo;
    f.Allegati = unisci(allegati, n);
    // This window counts priority the other way round, from 0 to 2: high 1 becomes 2, low 5
    // becomes 0, and any other value, including an unset 0, becomes the normal 1.
    f.Priorita = priorita == 1 ? 2 : priorita == 5 ? 0 : 1;
    f.ConfermaLettura = ricevuta;
    f.SMTPServer = p.server;
    f.SMTPServerPort = p.porta;
    f.SMTPAuthenticate = p.login;
    f.SendUserName = p.utente;
    f.SendPassword = p.password;
    f.Mittente = p.mailMittente;
    f.bHtml = p.html;
    f.SMTPConnectionTimeout = p.timeout;
    f.SMTPUseSSL = p.ssl;
    // The stored copy address is used only while the carbon copy option is on; otherwise the field
    // is explicitly emptied.
    f.CC = p.carbonCopy ? p.mailCC : QString();
    f.exec();
    return 0;
}

} // namespace

// The unnamed bool keeps the signature equal to that of the other two senders; its value has no
// effect.
int InviaEmailSMTP(const QString &destinatario,
                   const QString &oggetto,
                   const QString &corpo,
                   const QStringList &allegati,
                   bool,
                   int priorita,
                   bool ricevuta,
                   int numeroAllegati)
{
    // False loads the ordinary settings, not the PEC ones.
    const ParametriMailer p = ParametriMailer::carica(Sessione::corrente().database(), false);
    frmInternalMailer f(QApplication::activeWindow());
    f.Recipient = destinatario;
    f.Subject = oggetto;
    f.Message = corpo;
    f.Attachment = unisci(allegati, numeroAllegati);
    // Only high (1) and low (5) travel as headers; a priority never chosen (0) goes as normal.
    f.etPriority = priorita == 1 || priorita == 5 ? priorita : 3;
    f.bReceipt = ricevuta;
    f.SMTPHost = p.server;
    f.SMTPPort = p.porta;
    f.bAuthLogin = p.login;
    f.SmtpUsername = p.utente;
    f.SmtpPassword = p.password;
    f.FromDisplayName = p.nomeMittente;
    f.From = p.mailMittente;
    f.bHtml = p.html;
    // With the option off, the window's copy fields keep their initial values. The settings hold
    // no separate name for the copy, so the address doubles as the display name.
    if (p.carbonCopy) {
        f.CcRecipient = p.mailCC;
        f.CcDisplayName = p.mailCC;
    }
    // All fields must be filled before this call, which blocks until the window closes.
    f.exec();
    return 0;
}

// Same ordinary settings as InviaEmailSMTP, but sent through the CDO window.
int InviaEmailCDO(const QString &destinatario,
                  const QString &oggetto,
                  const QString &corpo,
                  const QStringList &allegati,
                  bool,
                  int priorita,
                  bool ricevuta,
                  int numeroAllegati)
{
    return inviaCDO(false, destinatario, oggetto, corpo, allegati, priorita, ricevuta, numeroAllegati);
}

// Differs from InviaEmailCDO only in the true that selects the PEC settings.
int InviaEmailPEC(const QString &destinatario,
                  const QString &oggetto,
                  const QString &corpo,
                  const QStringList &allegati,
                  bool,
                  int priorita,
                  bool ricevuta,
                  int numeroAllegati)
{
    return inviaCDO(true, destinatario, oggetto, corpo, allegati, priorita, ricevuta, numeroAllegati);
}

void ApriParametriMailer()
{
    frmInternalMailerParameters f(Sessione::corrente().database(), false, QApplication::activeWindow());
    f.exec();
}

// Opens the same window as ApriParametriMailer, with the flag that makes it work on the PEC
// settings.
void ApriParametriMailerPEC()
{
    frmInternalMailerParameters f(Sessione::corrente().database(), true, QApplication::activeWindow());
    f.exec();
}

} // namespace modInternalMailer
