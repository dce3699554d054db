#pragma once

#include "controls/frmAnagraficaBase.h"
#include "warehouse/Depositi.h"

#include <memory>

namespace Ui {
class frmDepositi;
}

// The deposits window: keeps [Depositi]; opened from the command bar or by F3 from a deposit
// field of another window, to which it returns the chosen code.
class frmDepositi final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmDepositi(QWidget *parent = nullptr);
    ~frmDepositi() override;

    void Azzera_Campi() override;
    void Stampa() override;
    void Aggiorna_ultimo_codice();

    Depositi &depositi() const;

protected:
    QString formattaChiave(const QString &testo) const override { return Depositi::formattaCodice(testo); }
    bool chiaveAccettabile(const QString &chiave) const override { return Depositi::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    bool validaNazione();

    std::unique_ptr<Ui::frmDepositi> ui;
};
