/*
 * Declares the last-prices print dialog, which keeps no state of its own beyond the form: kind and
 * ranges are read from the fields at the moment they are needed.
 */
#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmStampaUP;
}
class QLineEdit;

// The last-prices print: party kind, item range and party range.
class frmStampaUP final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaUP(QWidget *parent = nullptr);
    ~frmStampaUP() override;

    void Init_Combo();
    void Stampa();
    void StampaReportUltimiPrezzi(const QString &tipo,
                                  const QString &daArticolo,
                                  const QString &aArticolo,
                                  const QString &daCliFor,
                                  const QString &aCliFor);

private:
    // Pads a numeric code or opens the lookup for other text.
    bool validaCliFor(QLineEdit *campo);
    QString tipo() const;

    std::unique_ptr<Ui::frmStampaUP> ui;
};
