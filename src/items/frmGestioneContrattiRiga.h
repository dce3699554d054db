#pragma once

#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmGestioneContrattiRiga;
}
class GestioneContratti;
class QLineEdit;
class QTableWidget;
class frmGestioneContratti;

// One row of a price contract: what it covers, up to which quantity, its price, discounts and
// commission. It hands the row back to the contract window's grid; nothing is written until
// the contract is saved.
class frmGestioneContrattiRiga final : public DialogoBase
{
    Q_OBJECT

public:
    // `codiceValuta`: the contract's currency, which the price's decimals and text follow.
    frmGestioneContrattiRiga(frmGestioneContratti *padre, const QString &codiceValuta);
    ~frmGestioneContrattiRiga() override;

    frmGestioneContratti *objFormPadre = nullptr;
    int CurrentRow = 0; // 0: a new row; else the grid row changed (1 for the first)

    void Ok();
    void InserisciRigo();
    bool Verifica_campi_obbligatori();
    void CaricaRigo(QTableWidget *griglia);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    GestioneContratti &contratti() const;
    int tipoRiga() const; // 0 all, 1 item, 2 line, 3 group
    void applicaTipo();
    void applicaProvvigione();
    bool validaArticolo();
    bool validaLinea();
    bool validaGruppo();
    bool validaSottogruppo();
    bool validaScaglione(int i);
    bool rifiuta(QLineEdit *campo, const QString &testo);
    QString tipoTesto() const;
    QString codiceTesto() const;
    QLineEdit *scaglione(int i) const;
    QLineEdit *percentuale(int i) const;

    std::unique_ptr<Ui::frmGestioneContrattiRiga> ui;
    QString m_valuta;
};
