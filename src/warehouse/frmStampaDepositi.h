#pragma once

#include <QDialog>

#include <memory>

class Depositi;
class GestoreCampi;
class QLineEdit;

namespace Ui {
class frmStampaDepositi;
}

// The deposit list print: the range of codes to print, then the print itself.
class frmStampaDepositi final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaDepositi(QWidget *parent = nullptr);
    ~frmStampaDepositi() override;

    // Prints the deposits of the range in the fields; false when nothing was printed.
    bool Stampa();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool validaDeposito(QLineEdit *codice, QLineEdit *descrizione);
    void comandoStampa();

    std::unique_ptr<Ui::frmStampaDepositi> ui;
    std::unique_ptr<Depositi> m_depositi;
    GestoreCampi *m_campi;
};
