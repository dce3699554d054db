#pragma once

#include <QDialog>

#include <memory>

class CadenzaInvio;

namespace Ui {
class frmInternalMailer;
}
class clsInternalMailer;

// The sending monitor of the program's own sender: starts one second after it is shown,
// lists each step, and closes itself two seconds after the end.
class frmInternalMailer : public QDialog
{
    Q_OBJECT
public:
    explicit frmInternalMailer(QWidget *parent = nullptr);
    ~frmInternalMailer() override;

    QString Recipient;
    QString RecipientDisplayName;
    QString Subject;
    QString Message;
    QString Attachment;
    int etPriority = 0;
    bool bReceipt = false;
    QString SMTPHost;
    QString SMTPPort;
    bool bAuthLogin = false;
    QString SmtpUsername;
    QString SmtpPassword;
    QString FromDisplayName;
    QString From;
    bool bHtml = false;
    QString CcRecipient;
    QString CcDisplayName;

    bool inviato() const { return m_inviato; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void invia();
    void aggiungiStato(const QString &testo);

    std::unique_ptr<Ui::frmInternalMailer> ui;
    std::unique_ptr<clsInternalMailer> poSendMail;
    std::unique_ptr<CadenzaInvio> m_cadenza;
    bool m_fallito = false;
    bool m_inviato = false;
};
