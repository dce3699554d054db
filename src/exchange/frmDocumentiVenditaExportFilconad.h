#pragma once

#include "controls/ui/FinestraStampa.h"

#include <memory>

namespace Ui {
class frmDocumentiVenditaExportFilconad;
}

// "Export fatture in formato Filconad": one Conad customer's invoices of a period written as the
// retailer's file, the problems met shown in the error file. The customer is kept between runs.
class frmDocumentiVenditaExportFilconad final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaExportFilconad(QWidget *parent = nullptr);
    ~frmDocumentiVenditaExportFilconad() override;

    // "mnuElabora" and Enter.
    bool Stampa() override { return Elabora(); }
    bool Elabora();
    bool Verifica_campi_obbligatori();

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void scriviCliente();

    std::unique_ptr<Ui::frmDocumentiVenditaExportFilconad> ui;
    bool m_scritto = false;
};
