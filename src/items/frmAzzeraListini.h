#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmAzzeraListini;
}
class CampiListini;
class GestoreCampi;

// Resets the prices of one list for a selection of items (rows removed, both discounts or the
// second one zeroed); closes itself once a batch has run.
class frmAzzeraListini final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAzzeraListini(QWidget *parent = nullptr);
    ~frmAzzeraListini() override;

    void Elabora();

private:
    std::unique_ptr<Ui::frmAzzeraListini> ui;
    GestoreCampi *m_campi;
    CampiListini *m_listini;
};
