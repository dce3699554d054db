#pragma once

#include "pos/ui/FinestraImpostazioniCassa.h"

#include <memory>

namespace Ui {
class frmImpostaRCH;
}

// How this workstation reaches its RCH register: the line the exchange file names (serial port
// and speed, or LAN address and port), the register's program, the exchange folder and file.
class frmImpostaRCH final : public FinestraImpostazioniCassa
{
    Q_OBJECT

public:
    explicit frmImpostaRCH(QWidget *parent = nullptr);
    ~frmImpostaRCH() override;

    void CaricaImpostazioniRCH();
    [[nodiscard]] bool Salva_Record() override;

private:
    void abilita();
    std::unique_ptr<Ui::frmImpostaRCH> ui;
};
