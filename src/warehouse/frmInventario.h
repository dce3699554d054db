#pragma once

#include "controls/ui/FinestraStampa.h"
#include "lookup/ui/CampiGruppo.h"
#include "warehouse/Inventario.h"

#include <memory>

class Depositi;

namespace Ui {
class frmInventario;
}

// The inventory at a date: what to value and how, then the run and its print.
class frmInventario final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmInventario(QWidget *parent = nullptr);
    ~frmInventario() override;

    // The run and its print (the tool "mnuElabora" and Enter).
    bool Stampa() override;
    bool Elabora() { return Stampa(); }
    void Carica_Parametri_Predefiniti();
    // The selection the fields give.
    SelezioneInventario selezione() const;
    // After a run: false when it failed (the print is then not offered).
    bool elaborato() const { return m_elaborato; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void applicaTipo();

    std::unique_ptr<Ui::frmInventario> ui;
    std::unique_ptr<Depositi> m_depositi;
    Inventario m_inventario;
    CampiGruppo m_gruppo;
    bool m_elaborato = false;
    bool m_posizionata = false;
};
