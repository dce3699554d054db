#pragma once

#include "pos/ui/FinestraImpostazioniCassa.h"

#include <memory>

namespace Ui {
class frmImpostazioneCustom;
}

// How this workstation reaches its Custom fiscal printer (serial port or LAN address and port,
// always at 19200 baud), buffered printing, the test mode and the program that talks to it.
class frmImpostazioneCustom final : public FinestraImpostazioniCassa
{
    Q_OBJECT

public:
    explicit frmImpostazioneCustom(QWidget *parent = nullptr);
    ~frmImpostazioneCustom() override;

    void CaricaImpostazioniCustom();
    [[nodiscard]] bool Salva_Record() override;

private:
    void abilita();
    std::unique_ptr<Ui::frmImpostazioneCustom> ui;
};
