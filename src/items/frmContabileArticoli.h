#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/ContabileArticoli.h"

#include <memory>

namespace Ui {
class frmContabileArticoli;
}
class BoxNumerico;

// The stock progressives of an item in a deposit and lot, shown with the figures derived from
// them and corrected by hand; the item's reorder data beside them.
class frmContabileArticoli final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmContabileArticoli(QWidget *parent = nullptr);
    ~frmContabileArticoli() override;

    ContabileArticoli &contabile() const;

    void Azzera_Campi() override;
    bool Salva_Record() override;
    void Stampa() override;
    void calcoli_articolo();
    void Carica_Parametri_Predefiniti();

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    bool chiaveVuotaLasciataPer(QWidget *campo) const override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void dopoStatoChiave() override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool validaDeposito();
    bool validaLotto();
    void mostraIntestazione();
    void bloccaChiavi(bool bloccate);
    RigaProgressivi rigaMostrata() const;
    void pulisci();
    void caricaODP();

    std::unique_ptr<Ui::frmContabileArticoli> ui;
    QList<BoxNumerico *> m_totali; // in the order of the stock engine's columns
    bool m_primaVolta = true;
};
