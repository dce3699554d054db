#pragma once

#include "controls/ui/DialogoBase.h"
#include "warehouse/MovimentoCollegato.h"

#include <memory>

namespace Ui {
class frmMovimentiMagazzinoCollegatiDettagli;
}
class QLineEdit;

// One row of the linked movement, added or changed: the opener gives the row and the linked
// movement's deposit, counterpart and currency, and reads `riga` once the dialog closes with
// `premutoOk`.
class frmMovimentiMagazzinoCollegatiDettagli final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmMovimentiMagazzinoCollegatiDettagli(QWidget *parent = nullptr);
    ~frmMovimentiMagazzinoCollegatiDettagli() override;

    // The row to change (a new row: a default one); `deposito` is where the lot picker looks,
    // `tipoCliFor` and `controparte` turn barcodes, `codiceValuta` gives the amount's decimals.
    void CaricaDati(const RigaCollegata &r,
                    const QString &deposito,
                    const QString &tipoCliFor,
                    const QString &controparte,
                    const QString &codiceValuta);
    bool txtCodiceArticolo_Validate();
    bool Verifica_campi_obbligatori();
    void Ok();
    void CalcolaImporto();
    // F4 on the price: the item's known prices; the one chosen fills price and discounts.
    void PrezzoF4();

    bool premutoOk = false;
    RigaCollegata riga;

private:
    bool validaCodiceIva();
    bool validaSconto(QLineEdit *campo);
    RigaCollegata rigaDaCampi() const;
    bool eventFilter(QObject *o, QEvent *e) override;

    std::unique_ptr<Ui::frmMovimentiMagazzinoCollegatiDettagli> ui;
    QString m_deposito, m_tipoCliFor, m_controparte, m_valuta;
    RigaCollegata m_originale; // the values no field shows (multiplier)
};
