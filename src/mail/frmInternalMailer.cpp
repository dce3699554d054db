/*
 * Sends one mail through clsInternalMailer while a dialog lists the steps. The caller fills the
 * public fields first, because invia() copies them into the mailer when it runs. showEvent() hands
 * over to CadenzaInvio, which holds invia() as its callback. The outcome comes back through the
 * mailer's signals: SendSuccesful sets m_inviato, which the caller reads through inviato(), and
 * SendFailed sets m_fallito, which invia() tests at the end.
 */
#include "mail/frmInternalMailer.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "mail/ui/CadenzaInvio.h"
#include "mail/clsInternalMailer.h"
#include "ui_frmInternalMailer.h"

#include <QElapsedTimer>
#include <QLocale>

// Sets what is the same for every send and connects the signals; what belongs to the single
// message is set in invia().
frmInternalMailer::frmInternalMailer(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmInternalMailer>())
    , poSendMail(std::make_unique<clsInternalMailer>())
{
    ui->setupUi(this);
    // Must follow setupUi(), which creates the lblMessage passed here.
    m_cadenza = std::make_unique<CadenzaInvio>(this, ui->lblMessage, [this] { invia(); });
    ui->lblProgress->clear();
    ui->lblTime->clear();
    poSendMail->setSMTPHostValidation(3);
    poSendMail->setEmailAddressValidation(1);
    poSendMail->setDelimiter(QStringLiteral(";"));
    connect(poSendMail.get(), &clsInternalMailer::Status, this, &frmInternalMailer::aggiungiStato);
    connect(poSendMail.get(), &clsInternalMailer::Progress, this, [this](int p) {
        ui->lblProgress->setText(QString::number(p) + QStringLiteral("% completo"));
    });
    connect(poSendMail.get(), &clsInternalMailer::SendSuccesful, this, [this] {
        ui->lblProgress->setText(QStringLiteral("Invio eseguito!"));
        m_inviato = true;
    });
    // The wait cursor set by invia() goes off first, so that it does not stay over the message
    // box.
    connect(poSendMail.get(), &clsInternalMailer::SendFailed, this, [this](const QString &spiegazione) {
        avvisi().cursoreAttesa(false);
        // The recipient is named: a composer sending to a list shows which one failed.
        mostraErrore(QStringLiteral("Invio dell'email fallito, messaggio di errore: \n")
                         + QStringLiteral("Destinatario: ") + Recipient + QLatin1Char('\n') + spiegazione,
                     windowTitle());
        m_fallito = true;
        ui->lblProgress->clear();
        ui->lblTime->clear();
    });
    CentraForm(this);
}

frmInternalMailer::~frmInternalMailer()
{
    // Covers a dialog destroyed while the wait cursor is still on.
    avvisi().cursoreAttesa(false);
}

void frmInternalMailer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    m_cadenza->mostrata();
}

void frmInternalMailer::aggiungiStato(const QString &testo)
{
    ui->lstStatus->addItem(testo);
    ui->lstStatus->setCurrentRow(ui->lstStatus->count() - 1);
    ui->lstStatus->scrollToBottom();
    // setCurrentRow() also selects the row; the selection is dropped so that the newest step is in
    // view but not highlighted.
    ui->lstStatus->clearSelection();
}

void frmInternalMailer::invia()
{
    // Cleared before each run, since a failure left from an earlier one would suppress the closing
    // time message.
    m_fallito = false;
    ui->lstStatus->clear();
    ui->lblTime->clear();
    avvisi().cursoreAttesa(true);
    clsInternalMailer &m = *poSendMail;
    m.setSMTPHost(SMTPHost);
    m.setFrom(From);
    m.setFromDisplayName(FromDisplayName);
    m.setMessage(Message);
    m.setAttachment(Attachment);
    m.setAsHTML(bHtml);
    m.setContentBase(QString());
    m.setPriority(etPriority);
    m.setReceipt(bReceipt);
    m.setUseAuthentication(bAuthLogin);
    m.setUsername(SmtpUsername);
    m.setPassword(SmtpPassword);
    m.setMaxRecipients(100);
    // An empty port leaves the mailer's own port setting untouched.
    if (!SMTPPort.isEmpty())
        m.setSMTPPort(static_cast<int>(NumNullToZero(SMTPPort)));
    QElapsedTimer tempo;
    // Started before Connect(), so the time shown covers connecting, sending and disconnecting.
    tempo.start();
    const bool connesso = m.Connect();
    if (connesso) {
        ui->lblTime->setText(QStringLiteral("Invio messaggio  0"));
        m.setRecipient(Recipient);
        m.setRecipientDisplayName(RecipientDisplayName);
        if (!CcRecipient.isEmpty()) {
            m.setCcRecipient(CcRecipient);
            m.setCcDisplayName(CcDisplayName);
        }
        m.setSubject(Subject);
        (void) m.Send();
        m.Disconnect();
    }
    avvisi().cursoreAttesa(false);
    // The result of Send() is not used: m_fallito, set by the SendFailed handler, tells a failure.
    // The elapsed milliseconds become seconds with one decimal, so 2340 is shown as 2.3 with the
    // separator of the locale.
    if (connesso && !m_fallito)
        ui->lblTime->setText(QStringLiteral("Messaggio spedito in ")
                             + QLocale().toString(tempo.elapsed() / 1000.0, 'f', 1) + QStringLiteral(" secondi."));
    // Reached after success and failure alike, so the dialog is closed in both cases.
    m_cadenza->chiudi();
}
