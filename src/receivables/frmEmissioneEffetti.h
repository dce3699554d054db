#pragma once

#include "controls/ui/DialogoElabora.h"
#include "receivables/EmissioneEffetti.h"

#include <memory>

namespace Ui {
class frmEmissioneEffetti;
}

// "Emissione effetti": bank receipts, bills of exchange and direct remittances printed, or the
// RIBA files of the bank lists written; a trial run changes nothing, a definitive one marks
// what it issued once delivered.
class frmEmissioneEffetti final : public DialogoElabora
{
    Q_OBJECT

public:
    explicit frmEmissioneEffetti(QWidget *parent = nullptr);
    ~frmEmissioneEffetti() override;

    void Elabora() override;
    void Quantità_effetti();
    void Quantità_RD();
    void Carica_Parametri_Predefiniti();
    OperazioneEmissione operazione() const;

protected:
    void done(int r) override;

private:
    void sceltaOperazione(OperazioneEmissione o);
    bool validaAgenzia();
    void cercaBanca();
    void cercaCliente();
    bool validaCliente();
    void stato(const QString &t);

    std::unique_ptr<Ui::frmEmissioneEffetti> ui;
    EmissioneEffetti m_motore;
    ImpostazioniEffetti m_impostazioni;
};
