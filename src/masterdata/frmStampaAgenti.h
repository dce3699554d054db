#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaAgenti;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// "Stampa dati agenti": the agents' master data or billing figures, by code or by name.
class frmStampaAgenti final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaAgenti(QWidget *parent = nullptr);
    ~frmStampaAgenti() override;

    bool Stampa();
    void Init_Combo();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void regolaOrdinamento();
    void cerca(QLineEdit *campo);

    std::unique_ptr<Ui::frmStampaAgenti> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
};
