#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaProvvigioni;
}
class TextBoxDate;

// "Stampa provvigioni": the agents' commission statement over a period of due dates, as a
// trial, as the definitive settlement or as a reprint of settled rows.
class frmStampaProvvigioni final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaProvvigioni(QWidget *parent = nullptr);
    ~frmStampaProvvigioni() override;

    bool Stampa() override;
    void Carica_Parametri_Predefiniti();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void regolaTipoStampa();
    // A refusal: beep, the message, the focus on the field.
    bool rifiuta(QWidget *campo, const QString &testo);

    std::unique_ptr<Ui::frmStampaProvvigioni> ui;
    bool m_gestione = false;
    double m_massEnasarco = 0;
};
