#include "mail/frmInternalMailerCDO.h"

#include "core/Formattazione.h"
#include "core/ui/ControlliForm.h"
#include "mail/clsInternalMailer.h"
#include "ui_frmInternalMailerCDO.h"

#include <QCoreApplication>

frmInternalMailerCDO::frmInternalMailerCDO(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmInternalMailerCDO>())
{
    ui->setupUi(this);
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

frmInternalMailerCDO::~frmInternalMailerCDO() = default;

void frmInternalMailerCDO::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_partito) {
        m_partito = true;
        tmrAttiva.start();
    }
}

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
    for (const QString &a : Allegati.split(QLatin1Char(';')))
        if (!a.trimmed().isEmpty())
            allegati << a;
    m.setAttachment(allegati.join(QLatin1Char(';')));
    m.setPriority(Priorita == 2 ? 1 : Priorita == 0 ? 5 : 3);
    m.setReceipt(ConfermaLettura);
    aggiungiStato(QStringLiteral("Invio email ..."));
    if (m.Send()) {
        m_inviato = true;
        aggiungiStato(QStringLiteral("Invio eseguito correttamente ..."));
        tmrChiudi.start();
        return;
    }
    for (const QString &e : std::as_const(errori))
        aggiungiStato(e);
    aggiungiStato(QStringLiteral("Invio fallito ..."));
    tmrChiudi.setInterval(3000);
    tmrChiudi.start();
}
