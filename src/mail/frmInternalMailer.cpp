#include "mail/frmInternalMailer.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "mail/clsInternalMailer.h"
#include "ui_frmInternalMailer.h"

#include <QElapsedTimer>
#include <QLocale>

frmInternalMailer::frmInternalMailer(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmInternalMailer>())
    , poSendMail(std::make_unique<clsInternalMailer>())
{
    ui->setupUi(this);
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
    tmrAttiva.setInterval(1000);
    tmrChiudi.setInterval(1000);
    connect(&tmrAttiva, &QTimer::timeout, this, [this] {
        if (--m_avvio > 0) {
            ui->lblMessage->setText(QStringLiteral("Inizializzazione in corso ..."));
            return;
        }
        ui->lblMessage->setText(QStringLiteral("Invio in corso ..."));
        ui->lblMessage->repaint();
        tmrAttiva.stop();
        invia();
    });
    connect(&tmrChiudi, &QTimer::timeout, this, [this] {
        if (--m_chiusura > 0) {
            ui->lblMessage->setText(QStringLiteral("Disconnessione in corso ..."));
            return;
        }
        ui->lblMessage->setText(QStringLiteral("Chiusura in corso ..."));
        tmrChiudi.stop();
        accept();
    });
    CentraForm(this);
}

frmInternalMailer::~frmInternalMailer()
{
    avvisi().cursoreAttesa(false);
}

void frmInternalMailer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_partito) {
        m_partito = true;
        tmrAttiva.start();
    }
}

void frmInternalMailer::aggiungiStato(const QString &testo)
{
    ui->lstStatus->addItem(testo);
    ui->lstStatus->setCurrentRow(ui->lstStatus->count() - 1);
    ui->lstStatus->scrollToBottom();
    ui->lstStatus->clearSelection();
}

void frmInternalMailer::invia()
{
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
    if (!SMTPPort.isEmpty())
        m.setSMTPPort(static_cast<int>(NumNullToZero(SMTPPort)));
    QElapsedTimer tempo;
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
    if (connesso && !m_fallito)
        ui->lblTime->setText(QStringLiteral("Messaggio spedito in ")
                             + QLocale().toString(tempo.elapsed() / 1000.0, 'f', 1) + QStringLiteral(" secondi."));
    tmrChiudi.start();
}
