#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaOrdiniImpegniCliFor;
}
struct SelezioneOrdiniCliFor;

// The filters of the order books by counterpart and by date and of the order portfolio; the
// command that opens it says which of the three it prints (`StampaRichiesta`).
class frmStampaOrdiniImpegniCliFor final : public FinestraStampa
{
    Q_OBJECT
    Q_PROPERTY(QString StampaRichiesta MEMBER StampaRichiesta)

public:
    explicit frmStampaOrdiniImpegniCliFor(QWidget *parent = nullptr);
    ~frmStampaOrdiniImpegniCliFor() override;

    // Prints what `StampaRichiesta` names; another text prints nothing.
    bool Stampa() override;
    SelezioneOrdiniCliFor selezione() const;

    QString StampaRichiesta;

private:
    QString tipoDocumento() const;

    std::unique_ptr<Ui::frmStampaOrdiniImpegniCliFor> ui;
};
