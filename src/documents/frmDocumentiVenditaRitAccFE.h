#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/Documento.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace Ui {
class frmDocumentiVenditaRitAccFE;
}
class BoxNumerico;
class QAction;
class QComboBox;
class QLineEdit;

// "Ritenute d'acconto F.E. (dal tracciato 1.6)": up to two withholdings, each with taxable,
// amount, e-invoice type and payment causal. Filled with the document's two withholdings and
// read back after Ok; the dialog never touches the document.
class frmDocumentiVenditaRitAccFE final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaRitAccFE(QWidget *parent = nullptr);
    ~frmDocumentiVenditaRitAccFE() override;

    // The document's currency, its two withholdings and its net goods (the taxable proposed by
    // the calculator buttons).
    void imposta(const QString &valuta,
                 const std::array<RitenutaDocumento, 2> &ritenute,
                 std::function<double()> nettoMerce);

    // `quale` 0 or 1: the first or the second withholding's list.
    void SetTipologiaRitenuta(int quale, const QString &codice);
    void SetCausalePagamento(int quale, const QString &codice);
    void AggiornaRitenuta();
    void AggiornaRitenuta2();
    void Ok();
    void Annulla();
    QAction *strumento(const QString &nome) const;

    // Set by Ok only.
    bool premutoOk = false;
    std::array<RitenutaDocumento, 2> Ritenute;

private:
    struct Campi
    {
        BoxNumerico *imponibile;
        QLineEdit *percentuale;
        BoxNumerico *totale;
        QComboBox *tipo;
        QComboBox *causale;
    };
    void aggiorna(int quale);
    bool verifica(int quale);

    std::unique_ptr<Ui::frmDocumentiVenditaRitAccFE> ui;
    std::array<Campi, 2> m_ritenuta;
    QString m_valuta;
    std::function<double()> m_nettoMerce;
};
