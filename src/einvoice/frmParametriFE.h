#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmParametriFE;
}
class DatabaseAzienda;
class QLineEdit;
class QToolBar;

// The e-invoice parameters: every company-wide e-invoice setting in one modal window, saved
// together by "Salva"; the global transmission progressive is changed at once by its button.
class frmParametriFE final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmParametriFE(QWidget *parent = nullptr);
    ~frmParametriFE() override;

    bool Verifica_campi_obbligatori();
    void Salva();
    void Esci();

private:
    void caricaParametri();
    void abilitaPercorso();
    bool validaFornitore();
    bool validaConto(QLineEdit *conto, QLineEdit *descrizione);
    void cmdModifica_Click();
    void cmdGenera_Click();
    void cmdSfogliaPathArchivioSDI_Click();

    std::unique_ptr<Ui::frmParametriFE> ui;
    DatabaseAzienda &m_db;
    QToolBar *m_barra;
};
