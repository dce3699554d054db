#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaDestinazioniCliFor;
}

// "Stampa sedi/destinazioni": the other premises and destinations of customers or suppliers,
// in a range of codes, optionally for one zone and subzone.
class frmStampaDestinazioniCliFor final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaDestinazioniCliFor(QWidget *parent = nullptr);
    ~frmStampaDestinazioniCliFor() override;

    bool Stampa() override;

private:
    QString tipo() const;

    std::unique_ptr<Ui::frmStampaDestinazioniCliFor> ui;
};
