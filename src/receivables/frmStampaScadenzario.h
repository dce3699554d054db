#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaScadenzario;
}
struct SelezioneScadenzario;

// "Stampa scadenzario": the due-date register printed over a layout for customers, suppliers or
// both, in three orders, or as the text listing of customers by agent.
class frmStampaScadenzario final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaScadenzario(QWidget *parent = nullptr);
    ~frmStampaScadenzario() override;

    bool Stampa() override;
    // The report print's selection from the fields.
    SelezioneScadenzario selezione() const;

private:
    void InitCombo();
    void cambiaTipo();
    int tipoScadenze() const;
    bool validaBanca(bool presentazione);
    bool validaAgenzia(bool presentazione);

    std::unique_ptr<Ui::frmStampaScadenzario> ui;
};
