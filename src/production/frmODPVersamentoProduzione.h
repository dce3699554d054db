#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/clsODP.h"

#include <memory>

class QLineEdit;

namespace Ui {
class frmODPVersamentoProduzione;
}

// What a pay-in needs before it writes: dates, document, the two causals, the clerk and whether
// negative component stock stops it. It writes nothing itself.
class frmODPVersamentoProduzione final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmODPVersamentoProduzione(QWidget *parent = nullptr);
    ~frmODPVersamentoProduzione() override;

    // The order's number and date as the document's.
    void impostaDocumento(const QString &numero, const QString &data);
    void Elabora();
    void Esci();
    void Carica_Parametri_Predefiniti();
    OpzioniVersamento opzioni() const;

    bool premutoOk = false;
    QString DataReg, DataDoc, NumeroDoc, SerieDoc, CausaleCarico, CausaleScarico, Commesso;
    int BloccaGiacenzaZero = 0;

protected:
    void done(int r) override;

private:
    bool validaCausale(QLineEdit *codice, QLineEdit *descrizione);
    bool validaCommesso();
    bool validaDate(QWidget *campo);

    std::unique_ptr<Ui::frmODPVersamentoProduzione> ui;
};
