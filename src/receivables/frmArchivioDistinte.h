#pragma once

#include "controls/frmAnagraficaBase.h"
#include "receivables/ArchivioDistinte.h"

#include <memory>

namespace Ui {
class frmArchivioDistinte;
}

// A bank list: a company bank, a kind of presentation, a ceiling and a latest due date per
// kind of bill, and the bills picked for it. Saving presents them; the number is proposed as
// the next free one whenever the number field is entered.
class frmArchivioDistinte final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmArchivioDistinte(QWidget *parent = nullptr);
    ~frmArchivioDistinte() override;

    bool Salva_Record() override;
    void Azzera_Campi() override;
    void Cancella() override;
    void Precedente() override;
    void Successivo() override;
    void Stampa() override;
    void AnnullaEmissione();
    void AggiungiEffetti();
    void RimuoviEffetto();
    void Aggiorna_Totali();
    Valuta GetTotaleEffettiPerTipo(const QString &tipo) const;

    const QList<RigaDistinta> &righe() const { return m_righe; }

protected:
    QString formattaChiave(const QString &testo) const override;
    bool chiaveAccettabile(const QString &chiave) const override;
    bool verificaChiave(const QString &chiave) override;
    QString testoStatoChiave() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    void F4Chiave() override;

private:
    ArchivioDistinte &archivio() const;
    clsDistinteEffetti &store() const;
    void entrataData();
    void mostraRighe();
    void AggiornaResidui();
    bool validaAgenzia();
    void cercaBanca();
    TestataDistinta testata() const;

    std::unique_ptr<Ui::frmArchivioDistinte> ui;
    QList<RigaDistinta> m_righe;
    bool m_nuova = true;
    bool m_caricaContabilizzata = false;
};
