#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/CodiciIva.h"

#include <memory>

namespace Ui {
class frmCodiciIva;
}

// The VAT codes window: keeps [Codici Iva]; opened from the command bar or by F3 from a
// VAT-code field of another window, to which it returns the chosen code.
class frmCodiciIva final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCodiciIva(QWidget *parent = nullptr);
    ~frmCodiciIva() override;

    void Azzera_Campi() override;
    void Stampa() override;
    void Init_Controlli();

    CodiciIva &codiciIva() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override { return CodiciIva::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void regolaAliquota();
    void regolaMonteAcquisti();
    void regolaIndetraibile(int opzione, bool svuota);

    std::unique_ptr<Ui::frmCodiciIva> ui;
};
