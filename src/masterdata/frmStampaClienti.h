#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaClienti;
}

// "Stampa clienti" / "Stampa fornitori": the customer or supplier lists by code range, zone and
// agent, sorted by code or by name.
class frmStampaClienti final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaClienti(QWidget *parent = nullptr);
    ~frmStampaClienti() override;

    bool Stampa() override;
    // The standard letter layouts copied from the template when missing, and the list of the
    // letters' layouts.
    void InitControlli();

private:
    QString tipo() const;
    void cambiaTipo();
    void abilitaPerTipoStampa();

    std::unique_ptr<Ui::frmStampaClienti> ui;
};
