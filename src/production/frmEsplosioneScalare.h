#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmEsplosioneScalare;
}
class PannelloDistinte;
class QLabel;

// "Esplosione scalare distinte basi": the bills of a group and code range printed level by
// level, as valid at the analysis date.
class frmEsplosioneScalare final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmEsplosioneScalare(QWidget *parent = nullptr);
    ~frmEsplosioneScalare() override;

    // Explodes the selected bills and prints them.
    bool Stampa() override;
    void Init_Combo();
    // "V", "S", "N" from the validity choice; "" for all.
    QString codiceValidita() const;

private:
    std::unique_ptr<Ui::frmEsplosioneScalare> ui;
    PannelloDistinte *m_pannello = nullptr;
    QLabel *m_stato = nullptr;
};
