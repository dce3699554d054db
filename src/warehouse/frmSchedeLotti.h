#pragma once

#include "controls/ui/FinestraStampa.h"
#include "warehouse/SchedeArticoli.h"

#include <memory>

namespace Ui {
class frmSchedeLotti;
}
class QButtonGroup;

// "Stampa schede lotti": the movements of each lot and deposit of a period, printed from the
// stock cards' work table.
class frmSchedeLotti final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmSchedeLotti(QWidget *parent = nullptr);
    ~frmSchedeLotti() override;

    bool Stampa() override;
    bool Elabora() { return Stampa(); }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    std::unique_ptr<Ui::frmSchedeLotti> ui;
    SchedeArticoli m_motore;
    QButtonGroup *m_tipo;
};
