#pragma once

#include <QDialog>

#include <memory>

class DatabaseAzienda;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace Ui {
class frmAccesso;
}

// The login to the company database, at every company opening. The third failed attempt,
// Annulla and the close box end the program: the caller reads esito() and ends it.
class frmAccesso : public QDialog
{
    Q_OBJECT
public:
    enum class Esito { InCorso, Accesso, Annullato, TroppiTentativi };

    frmAccesso(DatabaseAzienda &db, const QString &codiceAzienda, QWidget *parent = nullptr);
    ~frmAccesso() override;

    void ImpostaAzienda();
    bool VerificaPassword();
    void RefreshData();
    void RefreshOra();

    Esito esito() const { return m_esito; }
    // The stored name of the user who logged in.
    QString utente() const { return m_utente; }
    int tentativiFalliti() const { return m_falliti; }

    // The setting that keeps the last user of this computer.
    static QString nomeRiferimentoUltimoUtente();

    QComboBox *cmbUtente() const { return m_cmbUtente; }
    QLineEdit *txtPwd() const { return m_pwd; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdAnnulla() const { return m_annulla; }
    QLineEdit *txtData(int i) const { return m_data[i]; }

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    void ok();

    std::unique_ptr<Ui::frmAccesso> ui;
    DatabaseAzienda &m_db;
    QString m_codiceAzienda;
    QComboBox *m_cmbUtente;
    QLineEdit *m_pwd;
    QPushButton *m_ok;
    QPushButton *m_annulla;
    QPushButton *m_reset;
    QLabel *m_azienda;
    QLineEdit *m_data[6];
    QTimer *m_timer;
    Esito m_esito = Esito::InCorso;
    QString m_utente;
    int m_falliti = 0;
    bool m_caricato = false;
};
