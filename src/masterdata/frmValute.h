#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/Valute.h"

#include <memory>

namespace Ui {
class frmValute;
}

// The currencies window: keeps [Valute]; opened from the command bar or by F3 from a currency
// field of another window, to which it returns the chosen code.
class frmValute final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmValute(QWidget *parent = nullptr);
    ~frmValute() override;

    void Azzera_Campi() override;
    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override { return Valute::formattaCodice(testo); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override { return Valute::codiceAccettabile(chiave); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;

private:
    void regolaDidascaliaCambio();

    std::unique_ptr<Ui::frmValute> ui;
};
