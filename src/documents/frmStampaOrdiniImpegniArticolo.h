#pragma once

#include "controls/ui/FinestraStampa.h"
#include "lookup/ui/CampiGruppo.h"

#include <memory>

namespace Ui {
class frmStampaOrdiniImpegniArticolo;
}
struct SelezioneOrdiniArticolo;

// "Stampa ordini per articolo": the filters of the order book by item, then its print.
class frmStampaOrdiniImpegniArticolo final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaOrdiniImpegniArticolo(QWidget *parent = nullptr);
    ~frmStampaOrdiniImpegniArticolo() override;

    bool Stampa() override;
    // The filters as the window holds them.
    SelezioneOrdiniArticolo selezione() const;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString tipoDocumento() const;
    void cambiaTipo();

    std::unique_ptr<Ui::frmStampaOrdiniImpegniArticolo> ui;
    CampiGruppo m_gruppo;
};
