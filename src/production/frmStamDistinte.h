#pragma once

#include "production/ui/StampaIntervalloArchivio.h"

#include <memory>

namespace Ui {
class frmStamDistinte;
}

// "Stampa distinte": the stored bills of a code range with their rows.
class frmStamDistinte final : public StampaIntervalloArchivio
{
    Q_OBJECT

public:
    explicit frmStamDistinte(QWidget *parent = nullptr);
    ~frmStamDistinte() override;

    // Both ends of the range set to one bill and its description (the editor's bill).
    void ImpostaDistinta(const QString &codice);

private:
    std::unique_ptr<Ui::frmStamDistinte> ui;
};
