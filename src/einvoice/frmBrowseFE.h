#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmBrowseFE;
}

// The received e-invoices of one folder with their number, date, parties and total, to pick the
// one to import by its content. The file handed back is always the folder's own file.
class frmBrowseFE final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmBrowseFE(QWidget *parent = nullptr);
    ~frmBrowseFE() override;

    void Init_Griglie();
    void SetDirectoryIniziale(const QString &cartella);
    void CaricaFattureCartella(const QString &cartella);
    void Ok();
    void Esci();

    bool premutoOk = false;
    QString nomeFileSelezionato;

private:
    void cmdSfogliaCartella_Click();

    std::unique_ptr<Ui::frmBrowseFE> ui;
};
