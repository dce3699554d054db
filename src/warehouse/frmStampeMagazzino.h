#pragma once

#include "controls/ui/FinestraStampa.h"
#include "warehouse/AnalisiMagazzino.h"

#include <memory>

namespace Ui {
class frmStampeMagazzino;
}
class QLineEdit;

// The stock-analysis prints of a deposit: stock on hand, ordered and committed, under or over
// stock, unsold items; the kind comes from the property "StampaRichiesta" its command sets.
class frmStampeMagazzino final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmStampeMagazzino(QWidget *parent = nullptr);
    ~frmStampeMagazzino() override;

    bool Stampa() override;
    QString StampaRichiesta() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraTipo();
    bool validaGruppo();
    bool validaSottogruppo();
    bool validaLinea();
    void cercaGruppo();

    std::unique_ptr<Ui::frmStampeMagazzino> ui;
    AnalisiMagazzino m_motore;
    QString m_depositoPredefinito;
    bool m_aperta = false;
};
