/*
 * Declares the agents window, whose overrides let the base window drive key, display, checks and
 * saving while the agent's own conversions stay here.
 */
#pragma once

#include "masterdata/frmAnagraficaSoggettoBase.h"
#include "masterdata/Agenti.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmAgenti;
}
class QLineEdit;

// Sales agents: party data, personal data, VAT code, withholding and Enasarco rates, budgets,
// the commission calculation mode and the ten commission brackets.
class frmAgenti final : public frmAnagraficaSoggettoBase
{
    Q_OBJECT

public:
    explicit frmAgenti(QWidget *parent = nullptr);
    // Defined in the .cpp file, where Ui::frmAgenti is complete; unique_ptr cannot delete an
    // incomplete type.
    ~frmAgenti() override;

    void Azzera_Campi() override;
    void Stampa() override;
    void Carica_Parametri_Predefiniti();

    Agenti &agenti() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    QString tipoRicerca() const override { return QStringLiteral("A"); }

private:
    std::unique_ptr<Ui::frmAgenti> ui;
    // When empty, nuovoRecord() proposes nothing.
    std::optional<Agenti::Predefiniti> m_predefiniti;
    // Positions 0 to 2 are withholding, its taxable share and Enasarco; 3 to 12 are the brackets.
    // The widgets belong to the form, not to this list.
    QList<QLineEdit *> m_percentuali;
};
