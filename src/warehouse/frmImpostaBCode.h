#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmImpostaBCode;
}
class QRadioButton;

// The choice of the default barcode reader with memory, kept in barcode.ini; the first
// reader's button opens its own settings.
class frmImpostaBCode final : public QDialog
{
    Q_OBJECT

public:
    explicit frmImpostaBCode(QWidget *parent = nullptr);
    ~frmImpostaBCode() override;

    void Localizza_Record();
    void Salva();
    [[nodiscard]] bool Salva_Record();
    bool Modificato = false;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QRadioButton *opzione(int i) const;
    std::unique_ptr<Ui::frmImpostaBCode> ui;
};
