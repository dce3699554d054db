#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/Destinazioni.h"

#include <memory>

namespace Ui {
class frmDestinazioni;
}

// "Destinazioni": the delivery destinations and other premises of customers and suppliers.
// The key is entered in three stages: the party's kind and code ("C"), then the address code
// ("D"), then the data.
class frmDestinazioni final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmDestinazioni(QWidget *parent = nullptr);
    ~frmDestinazioni() override;

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Precedente() override;
    void Successivo() override;
    void Stampa() override;
    void RettificaTipoCliFor();

    Destinazioni &destinazioni() const;
    QString passo() const { return m_passo; }

protected:
    QString formattaChiave(const QString &testo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void mostraSpeciali(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F3Chiave() override {}

private:
    QString tipoCliFor() const;
    bool confermaControparte();
    void regolaTipo();
    void vai(bool indietro);

    std::unique_ptr<Ui::frmDestinazioni> ui;
    QString m_passo = QStringLiteral("C");
    bool m_nuovo = false;
};
