#pragma once

#include "controls/ui/DialogoBase.h"
#include "core/Valuta.h"

#include <QString>

#include <memory>

namespace Ui {
class frmDocumentiVenditaRitAcc;
}
class QAction;

// "Calcolo ritenuta d'acconto / Cassa previdenza": one withholding with its type and payment
// causal and, when the company keeps it, the pension fund. The document window fills it with
// values, shows it, and reads the results after Ok; the dialog never touches the document.
class frmDocumentiVenditaRitAcc final : public DialogoBase
{
    Q_OBJECT

public:
    struct Valori
    {
        QString valuta; // the document's currency code: amounts in its decimals
        Valuta imponibile;
        double percentuale = 0;
        QString tipo;
        QString causale;
        bool cassaPrevidenza = false;
        Valuta imponibileCassa;
        double percentualeCassa = 0;
        Valuta totaleCassa; // the document's second advance, shown until the fund is recomputed
    };

    explicit frmDocumentiVenditaRitAcc(QWidget *parent = nullptr);
    ~frmDocumentiVenditaRitAcc() override;

    // Fills the fields as the document window does before showing the dialog.
    void imposta(const Valori &v);

    void SetTipologiaRitenuta(const QString &codice);
    void SetCausalePagamento(const QString &codice);
    void AggiornaRitenuta();
    void AggiornaCassaPrev();
    void DisabilitaCampiCassaPrev();
    void Ok();
    void Annulla();
    QAction *strumento(const QString &nome) const;

    // Set by Ok only.
    bool premutoOk = false;
    Valuta TotaleRitenuta;
    double PercentualeRitenuta = 0;
    QString tipologiaRitenuta;
    QString causalePagamento;
    Valuta ImponibileCassaPrev;
    double PercentualeCassaPrev = 0;
    Valuta TotaleCassaPrev;

private:
    std::unique_ptr<Ui::frmDocumentiVenditaRitAcc> ui;
    QString m_valuta;
};
