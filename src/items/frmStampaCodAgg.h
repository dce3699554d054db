#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmStampaCodAgg;
}
class GestoreCampi;

// The additional codes of a range of items.
class frmStampaCodAgg final : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampaCodAgg(QWidget *parent = nullptr);
    ~frmStampaCodAgg() override;

    void Stampa();

private:
    std::unique_ptr<Ui::frmStampaCodAgg> ui;
    GestoreCampi *m_campi;
};
