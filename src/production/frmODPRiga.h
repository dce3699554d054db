#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/clsODP.h"

#include <memory>

namespace Ui {
class frmODPRiga;
}

// One material row of a production order, new or changed; the order window puts it in its grid.
class frmODPRiga final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmODPRiga(QWidget *parent = nullptr);
    ~frmODPRiga() override;

    // The order number, the grid row (-1: a new row) and the row's values.
    void imposta(const QString &numeroODP, int riga, const MaterialeODP &m);
    MaterialeODP riga() const;
    void Ok();
    bool Verifica_campi_obbligatori();
    void AggiornaCostoUnitario();

private:
    bool txtCodComponente_Validate();

    std::unique_ptr<Ui::frmODPRiga> ui;
};
