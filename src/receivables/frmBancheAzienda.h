#pragma once

#include "controls/frmAnagraficaBase.h"
#include "receivables/BancheAzienda.h"

#include <memory>

namespace Ui {
class frmBancheAzienda;
}

// The company's bank accounts: the bank and agency codes are the key, typed one after the
// other; the record loads when the description is reached. The stamps used are a grid of
// every stored value, rewritten with the bank.
class frmBancheAzienda final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmBancheAzienda(QWidget *parent = nullptr);
    ~frmBancheAzienda() override;

    bool Salva_Record() override;
    void Azzera_Campi() override;
    void Precedente() override;
    void Successivo() override;
    void Stampa() override;
    void CalcolaBBAN();

    // The grid's rows as typed (tests read them too).
    QList<BancheAzienda::Bollo> bolliGriglia() const;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    QString testoStatoChiave() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F4Chiave() override;

private:
    BancheAzienda &banche() const;
    void entrataDescrizione();
    void mostraBolli(const QList<BancheAzienda::Bollo> &bolli);
    void cercaBanca(bool perAgenzia);
    void agenziaNelMotore();

    std::unique_ptr<Ui::frmBancheAzienda> ui;
    bool m_mostraBolli = false;
};
