#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmUnificaScadenze;
}

// "Unifica scadenze": the kind of payment and the due date of the instalment a merge makes.
// Both properties stay empty when the dialog is left any way but "mnuOk".
class frmUnificaScadenze final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmUnificaScadenze(QWidget *parent = nullptr);
    ~frmUnificaScadenze() override;

    QString Tipo_di_Effetto; // in: the kind to preselect; out: the kind chosen
    QString Data_Scadenza;   // out: "dd/mm/yyyy"

    // The kind preselected and the date proposed.
    void Preimposta(const QString &tipoEffetto, const QDate &data);
    void Ok();

private:
    std::unique_ptr<Ui::frmUnificaScadenze> ui;
};
