#pragma once

#include "controls/ui/DialogoBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QToolBar;

namespace Ui {
class frmVelografDestinazioneStampa;
}

// "Scelta destinazione di stampa": where a print goes, how many copies, how an e-mail is
// sent and whether the generated file is opened; asks the file name of the file destinations.
// It draws and sends nothing: the print object fills it, shows it and reads it back.
class frmVelografDestinazioneStampa : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmVelografDestinazioneStampa(QWidget *parent = nullptr);
    ~frmVelografDestinazioneStampa() override;

    void Ok();
    int DestinazioneStampa() const { return m_destinazione; }
    void setDestinazioneStampa(int v) { m_destinazione = v; }
    QString CurrentPrinter() const;
    void setCurrentPrinter(const QString &v);
    QString Port() const;
    void setPort(const QString &v);
    QString Report() const;
    void setReport(const QString &v);
    QString EMAIL() const;
    void setEMAIL(const QString &v);
    int Copies() const { return m_copie; }
    void setCopies(int v);
    bool EmailDiretto() const { return m_emailDiretto; }
    void setEmailDiretto(bool v);
    bool ApriDocumento() const { return m_apriDocumento; }
    void setApriDocumento(bool v);
    bool ConfermaLettura() const { return m_confermaLettura; }
    void setConfermaLettura(bool v);
    long Priorita() const { return m_priorita; }
    void setPriorita(long v);
    bool Comprimi() const { return m_comprimi; }
    void setComprimi(bool v);
    int ClientPosta() const { return m_clientPosta; }
    void setClientPosta(int v);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    QString FileNamePDF() const { return m_fileNamePDF; }
    void setFileNamePDF(const QString &v) { m_fileNamePDF = v; }
    void DisabledPeripheral(int NumberPeripheral);
    int ClientPostaPEC() const { return m_clientPostaPEC; }
    void setClientPostaPEC(int v);
    long PrioritaPEC() const { return m_prioritaPEC; }
    void setPrioritaPEC(long v);
    bool ConfermaLetturaPEC() const { return m_confermaLetturaPEC; }
    void setConfermaLetturaPEC(bool v);
    bool StampaMultidocumenti() const { return m_stampaMultidocumenti; }
    void setStampaMultidocumenti(bool v) { m_stampaMultidocumenti = v; }
    // Certified mail: the recipient reads "PEC:" and the PEC tab comes to the front.
    void impostaPec(bool pec);
    void mostraFatturaXml(bool visibile);
    // Selects a destination as a click on its option does.
    void scegliOpzione(int indice);

    // The Save dialog (folder, filter, proposed name) -> chosen path, empty when cancelled.
    // Tests replace it.
    std::function<QString(const QString &cartella, const QString &filtro, const QString &proposto)> dialogoSalva;
    // The settings windows of the internal mail sender (plain and certified), when the mail
    // subsystem provides them.
    static std::function<void(bool pec)> &apriParametriMailer();

    QToolBar *tlbStandard;
    QLineEdit *txtCopie;
    QScrollBar *vscCopie;
    QLabel *lblStampante;
    QLabel *lblPercorso;
    QLabel *lblReport;
    QLabel *lblEmailLabel;
    QLabel *lblEmail;
    QCheckBox *chkEmailDiretto;
    QCheckBox *chkComprimi;
    QRadioButton *optTipoStampa[9];
    QLabel *picOutput[9];
    QCheckBox *chkApriDocumento;
    QTabWidget *tabParametriEmail;
    QComboBox *cmbClientPosta;
    QComboBox *cmbClientPostaPEC;
    QPushButton *cmdConfiguraEmailSender;
    QPushButton *cmdConfiguraEmailSenderPEC;
    QLabel *lblPriorita;
    QLabel *lblPrioritaPEC;
    QComboBox *cmbPriorita;
    QComboBox *cmbPrioritaPEC;
    QCheckBox *chkConfermaLettura;
    QCheckBox *chkConfermaLetturaPEC;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void collegaSchedaPosta(bool pec);
    void cliccaOpzione(int indice);
    void cliccaClientPosta(bool pec, int indice);
    void leggiCopie();
    QString dialogoFile(const QString &cartella, const QString &filtro, const QString &proposto);
    void chiudiCon(int risultato);

    std::unique_ptr<Ui::frmVelografDestinazioneStampa> ui;
    int m_destinazione = 0;
    int m_copie = 1;
    bool m_emailDiretto = false;
    bool m_apriDocumento = false;
    bool m_confermaLettura = false;
    long m_priorita = 0;
    bool m_comprimi = false;
    int m_clientPosta = 0;
    QString m_fileName;
    QString m_fileNamePDF;
    int m_clientPostaPEC = 0;
    long m_prioritaPEC = 0;
    bool m_confermaLetturaPEC = false;
    bool m_stampaMultidocumenti = false;
};
