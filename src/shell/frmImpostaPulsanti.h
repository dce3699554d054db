#pragma once

#include <QDialog>

#include <memory>

class DatabaseAzienda;
class QAction;
class QComboBox;
class QLineEdit;
class QToolBar;

namespace Ui {
class frmImpostaPulsanti;
}

// "Parametri barra degli strumenti": type, command and parameter of the ten custom buttons.
class frmImpostaPulsanti : public QDialog
{
    Q_OBJECT
public:
    explicit frmImpostaPulsanti(DatabaseAzienda &db, QWidget *parent = nullptr);
    ~frmImpostaPulsanti() override;

    // Saves the ten rows; false when the database refused.
    bool Ok();

    QComboBox *cmbTipo(int i) const { return m_tipo[i]; }
    QLineEdit *txtComando(int i) const { return m_comando[i]; }
    QLineEdit *txtParametro(int i) const { return m_parametro[i]; }
    QAction *strumento(const QString &nome) const;
    bool modificato() const { return m_modificato; }

protected:
    void closeEvent(QCloseEvent *e) override;
    // Esc goes through the question on unsaved changes too.
    void reject() override { close(); }
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<Ui::frmImpostaPulsanti> ui;
    DatabaseAzienda &m_db;
    QComboBox *m_tipo[10];
    QLineEdit *m_comando[10];
    QLineEdit *m_parametro[10];
    QString m_tipoMemorizzato[10];
    QToolBar *m_barra;
    bool m_modificato = false;
};
