#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmStampaBrogliaccio;
}
struct SelezioneBrogliaccio;

// "Stampa brogliaccio": the issued delivery notes or invoices of a selection, as a synthetic or
// analytic report or as the text print.
class frmStampaBrogliaccio final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampaBrogliaccio(QWidget *parent = nullptr);
    ~frmStampaBrogliaccio() override;

    bool Stampa() override;
    bool StampaReportBrogliaccioSintetico();
    bool StampaReportBrogliaccioAnalitico();
    bool StampaBrogliaccioTesto();
    SelezioneBrogliaccio selezione() const;

    void done(int r) override;

private:
    std::unique_ptr<Ui::frmStampaBrogliaccio> ui;
};
