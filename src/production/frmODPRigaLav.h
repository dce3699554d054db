#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/clsODP.h"

#include <memory>

namespace Ui {
class frmODPRigaLav;
}

// One operation row of a production order, new or changed; the order window puts it in its grid.
class frmODPRigaLav final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmODPRigaLav(QWidget *parent = nullptr);
    ~frmODPRigaLav() override;

    void imposta(const QString &numeroODP, int riga, const LavorazioneODP &l);
    LavorazioneODP riga() const;
    void Ok();
    bool Verifica_campi_obbligatori();
    void AggiornaCostoUnitario();

private:
    bool txtcodcentro_Validate();
    bool txtIDLavorazione_Validate();

    std::unique_ptr<Ui::frmODPRigaLav> ui;
};
