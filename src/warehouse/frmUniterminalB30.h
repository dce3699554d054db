#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmUniterminalB30;
}
class QRadioButton;

// The barcode terminal's serial port, speed and identifier, and the command line built from
// them, kept in barcode.ini.
class frmUniterminalB30 final : public QDialog
{
    Q_OBJECT

public:
    explicit frmUniterminalB30(QWidget *parent = nullptr);
    ~frmUniterminalB30() override;

    void Localizza_Record();
    [[nodiscard]] bool Salva_Record();
    bool Modificato = false;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Salva();
    QRadioButton *opzione(const char *nome, int i) const;
    int scelta(const char *nome) const;
    std::unique_ptr<Ui::frmUniterminalB30> ui;
};
