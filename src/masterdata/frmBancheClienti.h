#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmBancheClienti;
}

class AnagraficaDueLivelli;

// The banks of customers and suppliers and their agencies over [Banche Clienti]: the bank is
// found first, then an agency of it. Every save gives the bank and all its agencies the ABI
// code on the screen.
class frmBancheClienti final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmBancheClienti(QWidget *parent = nullptr);
    ~frmBancheClienti() override;

    void Azzera_Campi() override;
    void Stampa() override;
    void Localizza_Agenzia();
    void ApriRicercaWeb();
    // The address the web tool opens: the setting "Link sito abi cab", else a public page.
    static QString indirizzoRicercaWeb();

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override { return QStringLiteral(" Digitare la Descrizione della banca"); }
    void dopoStatoChiave() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool verificaCancellazione() override;
    void F4Chiave() override;

private:
    bool inAgenzia() const;
    void chiudiAgenzia(bool svuota);
    AnagraficaDueLivelli &banche() const;

    std::unique_ptr<Ui::frmBancheClienti> ui;
};
