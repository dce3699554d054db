#pragma once

#include "controls/frmAnagraficaBase.h"
#include "warehouse/StoricoLifo.h"

#include <memory>

namespace Ui {
class frmScorte;
}
class QStandardItemModel;
class DelegatoScorte;

// The ten yearly LIFO/FIFO layers of one item, shown as a grid and keyed in or corrected.
class frmScorte final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmScorte(QWidget *parent = nullptr);
    ~frmScorte() override;

    StoricoLifo &storico() const;
    void Azzera_Campi() override;
    bool ValidateControls() override;
    void Carica_Parametri_Predefiniti();
    void Init_Griglia();
    // The layers on the grid, layer 1 first (the grid's rows as typed).
    StratiStorico stratiGriglia() const;

protected:
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void leggiSpeciali(QVariantMap &valori) const override;
    void F3Chiave() override;
    void showEvent(QShowEvent *e) override;

private:
    void mostraStrati(const StratiStorico &s);
    void mostraDescrizione();

    std::unique_ptr<Ui::frmScorte> ui;
    QStandardItemModel *m_griglia;
    DelegatoScorte *m_delegato;
    int m_anno = 0; // year of the fiscal-year start
    bool m_primaVolta = true;
};
