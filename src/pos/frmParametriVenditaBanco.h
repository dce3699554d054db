#pragma once

#include "lookup/ui/RicercaDaCampo.h"
#include "pos/ui/FinestraImpostazioniCassa.h"

#include <QHash>

#include <memory>

namespace Ui {
class frmParametriVenditaBanco;
}
class QLineEdit;

// This workstation's counter-sale defaults (causal, customer, deposit, clerk, price list), the
// VAT rates of the register's five departments and the payment identifiers sent to an RCH
// register.
class frmParametriVenditaBanco final : public FinestraImpostazioniCassa
{
    Q_OBJECT

public:
    explicit frmParametriVenditaBanco(QWidget *parent = nullptr);
    ~frmParametriVenditaBanco() override;

    void CaricaParametriVenditaBanco();
    [[nodiscard]] bool Salva_Record() override;

private:
    bool validaCausale();
    bool validaCliente();
    bool validaDeposito();
    bool validaCommesso();
    bool validaListino();
    bool validaAliquota(QLineEdit *campo);
    bool cercaSeNonCifre(QLineEdit *campo, bool (frmParametriVenditaBanco::*valida)());
    QLineEdit *aliquota(int i) const;
    QLineEdit *idPagamento(int i) const;

    std::unique_ptr<Ui::frmParametriVenditaBanco> ui;
    QHash<QLineEdit *, FunzioneRicerca> m_ricerche;
    bool m_caricamento = false;
};
