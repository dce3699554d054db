#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmVariazioneListini;
}
class CampiListini;

// Varies in place the prices of a range of lists for a selection of items; closes itself once
// a batch has run.
class frmVariazioneListini final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmVariazioneListini(QWidget *parent = nullptr);
    ~frmVariazioneListini() override;

    void Elabora();

private:
    std::unique_ptr<Ui::frmVariazioneListini> ui;
    CampiListini *m_listini;
};
