#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmEstrattoContoOpzioni;
}

// "Opzioni estratto conto": the subject and text of the statement e-mail, company-wide.
class frmEstrattoContoOpzioni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmEstrattoContoOpzioni(QWidget *parent = nullptr);
    ~frmEstrattoContoOpzioni() override;

    void CaricaImpostazioni();
    bool SalvaImpostazioni();
    void Ok();
    void MsgBar(const QString &testo, bool attesa);

private:
    std::unique_ptr<Ui::frmEstrattoContoOpzioni> ui;
};
