#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaContabile;
}
class GestoreCampi;

// The stock progressives print over a range of items.
class frmStampaContabile final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaContabile(QWidget *parent = nullptr);
    ~frmStampaContabile() override;

    void Stampa();

private:
    std::unique_ptr<Ui::frmStampaContabile> ui;
    GestoreCampi *m_campi;
};
