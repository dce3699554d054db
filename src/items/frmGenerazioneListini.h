#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmGenerazioneListini;
}
class CampiListini;

// Generates or updates one price list from another list or from the items' costs, with a
// variation, discount treatments and a rounding; closes itself once a batch has run.
class frmGenerazioneListini final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmGenerazioneListini(QWidget *parent = nullptr);
    ~frmGenerazioneListini() override;

    // The batch: asks, checks, runs under a progress window and reports.
    void Elabora();
    // True enables the source-list frame, false disables and empties it.
    void ListinoPartenza(bool attivo);

private:
    std::unique_ptr<Ui::frmGenerazioneListini> ui;
    CampiListini *m_listini;
};
