#pragma once

#include <QDialog>

#include <memory>

class CadenzaInvio;

namespace Ui {
class frmInternalMailerCDO;
}

// The sending monitor of encrypted and certified mail: the same own sender over TLS (TLS from
// the first byte on port 465, STARTTLS on any other port), with the connection time-out of
// the settings. A failure is listed, not shown in a box, and the window stays six seconds.
class frmInternalMailerCDO : public QDialog
{
    Q_OBJECT
public:
    explicit frmInternalMailerCDO(QWidget *parent = nullptr);
    ~frmInternalMailerCDO() override;

    QString Destinatario;
    QString TestoSubject;
    QString TestoBody;
    QString Allegati;
    int Priorita = 1; // 0 low, 1 normal, 2 high
    bool ConfermaLettura = false;
    QString SMTPServer;
    QString SMTPServerPort;
    bool SMTPAuthenticate = false;
    QString SendUserName;
    QString SendPassword;
    QString Mittente;
    bool bHtml = false;
    QString SMTPConnectionTimeout;
    bool SMTPUseSSL = false;
    QString CC;

    bool inviato() const { return m_inviato; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void invia();
    void aggiungiStato(const QString &testo);

    std::unique_ptr<Ui::frmInternalMailerCDO> ui;
    std::unique_ptr<CadenzaInvio> m_cadenza;
    bool m_inviato = false;
};
