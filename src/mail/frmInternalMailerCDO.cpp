/*
 * Sends one message with a clsInternalMailer that lives only as long as invia(), and lists each
 * step in the window. The public fields must be filled before the dialog is shown, because
 * showEvent() starts the CadenzaInvio that holds invia() as its callback. Error texts are gathered
 * from the SendFailed signal and listed once Send() has returned false. inviato() becomes true
 * only when Send() returns true.
 */
#include "mail/frmInternalMailerCDO.h"

#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "mail/ui/CadenzaInvio.h"
#include "mail/clsInternalMailer.h"
#include "ui_frmInternalMailerCDO.h"

#include <QCoreApplication>

frmInternalMailerCDO::frmInternalMailerCDO(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmInternalMailerCDO>())
{
    ui->setupUi(this);
    m_cadenza = std::make_unique<CadenzaInvio>(this, ui->lblMessage, [this] { invia(); });
    CentraForm(this);
}

// Defined here because the unique_ptr members need the complete Ui and CadenzaInvio types to
// delete them, and the header only declares those.
frmInternalMailerCDO::~frmInternalMailerCDO() = default;

void frmInternalMailerCDO::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_cadenza->mostrata();
}

// invia() holds the GUI thread, so the new line is painted and pending events are run at once;
// otherwise it could stay unseen until the sending is over.
void frmInternalMailerCDO::aggiungiStato(const QString &testo)
{
    ui->lstStatus->addItem(testo);
    ui->lstStatus->scrollToBottom();
    ui->lstStatus->repaint();
    QCoreApplication::processEvents();
}

void frmInternalMailerCDO::invia()
{
    aggiungiStato(QStringLiteral("Impostazione configurazione ..."));
    clsInternalMailer m;
    QStringList errori;
    // One explanation may hold several lines: each becomes an entry of its own and blank ones are
    // dropped, so "A\r\n\r\nB" gives A and B.
    connect(&m, &clsInternalMailer::SendFailed, this, [&errori](const QString &s) {
        errori << s.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    });
    m.setSMTPHostValidation(3);
    m.setEmailAddressValidation(1);
    m.setDelimiter(QStringLiteral(";"));
    m.setSMTPHost(SMTPServer);
    const int porta = static_cast<int>(NumNullToZero(SMTPServerPort));
    m.setSMTPPort(porta);
    int attesa = static_cast<int>(NumNullToZero(SMTPConnectionTimeout));
    // A time-out of zero or less becomes 30. The message time-out is at least 60: 0 gives 30 and
    // 60, while 90 gives 90 for both.
    if (attesa <= 0)
        attesa = 30;
    m.setConnectTimeout(attesa);
    m.setMessageTimeout(std::max(attesa, 60));
    m.setConnectRetry(1);
    // Certified-mail providers take TLS from the first byte on 465, STARTTLS elsewhere; never
    // the clear text once encryption was asked for.
    if (SMTPUseSSL)
        m.setSicurezza(porta == 465 ? clsInternalMailer::Sicurezza::TlsImplicito
                                    : clsInternalMailer::Sicurezza::StartTls);
    m.setUseAuthentication(SMTPAuthenticate);
    m.setUsername(SendUserName);
    m.setPassword(SendPassword);
    m.setFrom(Mittente);
    m.setAsHTML(bHtml);
    m.setMessage(TestoBody);
    m.setSubject(TestoSubject);
    m.setRecipient(Destinatario);
    if (!CC.trimmed().isEmpty())
        m.setCcRecipient(CC);
    aggiungiStato(QStringLiteral("Aggiunta allegati ..."));
    QStringList allegati;
    // The semicolon separates paths, and blank pieces are dropped: "a.pdf;;b.pdf;" becomes
    // "a.pdf;b.pdf".
    for (const QString &a : Allegati.split(QLatin1Char(';')))
        if (!a.trimmed().isEmpty())
            allegati << a;
    m.setAttachment(allegati.join(QLatin1Char(';')));
    // Turns the scale round for the mailer: 2 becomes 1, 0 becomes 5, and any other value becomes
    // 3.
    m.setPriority(Priorita == 2 ? 1 : Priorita == 0 ? 5 : 3);
    m.setReceipt(ConfermaLettura);
    aggiungiStato(QStringLiteral("Invio email ..."));
    if (m.Send()) {
        m_inviato = true;
        aggiungiStato(QStringLiteral("Invio eseguito correttamente ..."));
        m_cadenza->chiudi();
        return;
    }
    for (const QString &e : std::as_const(errori))
        aggiungiStato(e);
    aggiungiStato(QStringLiteral("Invio fallito ..."));
    // A failure passes its own delay instead of the default used after success, as there are error
    // lines to read.
    m_cadenza->chiudi(3000);
}
