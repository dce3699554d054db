#pragma once

#include "controls/ui/DialogoElabora.h"
#include "warehouse/ChiusuraMagazzino.h"

#include <memory>

namespace Ui {
class frmChiusuraMagazzino;
}

// The year-end closing of the warehouse: the closing date, the opening movements' reason,
// number, series and dates, the valuation method; the run closes the window.
class frmChiusuraMagazzino final : public DialogoElabora
{
    Q_OBJECT

public:
    explicit frmChiusuraMagazzino(QWidget *parent = nullptr);
    ~frmChiusuraMagazzino() override;

    void Elabora() override;
    bool Verifica_campi_obbligatori();
    void Carica_Parametri_Predefiniti();
    void RefreshInfoLifo();
    ParametriChiusura parametri() const;
    // The closing's outcome once the window ran it.
    bool eseguita() const { return m_eseguita; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool validaCausale();
    bool rifiuta(QWidget *campo, const QString &testo, const QString &suffisso);

    std::unique_ptr<Ui::frmChiusuraMagazzino> ui;
    ChiusuraMagazzino m_chiusura;
    bool m_eseguita = false;
    bool m_primaVolta = true;
};
