#pragma once

#include "controls/ui/DialogoBase.h"
#include "receivables/RegistroScadenze.h"

#include <memory>

namespace Ui {
class frmFiltriScadenze;
}

// "Parametri di selezione": the due-date manager's filters. The opener presets the Filtro
// members and reads them back; "mnuEsci" answers FiltroTipo "Annulla", Esc leaves them as they
// were.
class frmFiltriScadenze final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmFiltriScadenze(QWidget *parent = nullptr);
    ~frmFiltriScadenze() override;

    QString FiltroTipo, FiltroCliFor;
    QDate FiltroDaData, FiltroAData;
    int FiltroStatoScadenze = 0;

    // The dialog's fields from the Filtro members.
    void Preimposta();
    void Ok();
    void cmbTipo_Click();

private:
    bool validaCodice();

    std::unique_ptr<Ui::frmFiltriScadenze> ui;
    RegistroScadenze m_registro;
    int m_tipoIniziale = 0;
};
