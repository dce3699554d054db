#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmConfiguratoreCodiciAttributo;
}
class clsConfiguratoreCodici;
class QLineEdit;

// A value of an attribute table, new or to change; the configurator stores what it returns.
class frmConfiguratoreCodiciAttributo final : public QDialog
{
    Q_OBJECT

public:
    explicit frmConfiguratoreCodiciAttributo(QWidget *parent = nullptr);
    ~frmConfiguratoreCodiciAttributo() override;

    bool Verifica_campi_obbligatori();
    void Ok();
    void Annulla();
    QLineEdit *txtCodice() const;
    QLineEdit *txtDescrizione() const;

    QString Tabella;
    clsConfiguratoreCodici *objConfiguratoreCodici = nullptr;
    QString Attributo;
    QString descrizione;
    bool premutoOk = false;

private:
    std::unique_ptr<Ui::frmConfiguratoreCodiciAttributo> ui;
};
