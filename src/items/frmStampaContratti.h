/*
 * Declares the contract print dialog, which owns its form and the GestioneContratti used to look
 * up descriptions.
 */
#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmStampaContratti;
}
class GestioneContratti;
class QLineEdit;

// The price contracts print: all contracts or a range of codes.
class frmStampaContratti final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmStampaContratti(QWidget *parent = nullptr);
    ~frmStampaContratti() override;

    void Stampa();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Returns false only for a non-empty code that has no description in the archive.
    bool validaCodice(QLineEdit *codice, QLineEdit *descrizione);

    std::unique_ptr<Ui::frmStampaContratti> ui;
    std::unique_ptr<GestioneContratti> m_contratti;
};
