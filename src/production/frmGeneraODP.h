#pragma once

#include "production/GenerazioneODP.h"

#include <QWidget>

#include <memory>

struct CampiDepositiProduzione;

namespace Ui {
class frmGeneraODP;
}
class GestoreCampi;
class QLineEdit;
class QToolBar;

// "Genera ordini di produzione": the workstation's commitment rows, loaded by the commitments
// dialog, ticked and given a quantity, become production orders in one run; the first one made
// opens in the order window.
class frmGeneraODP final : public QWidget
{
    Q_OBJECT

public:
    explicit frmGeneraODP(QWidget *parent = nullptr);
    ~frmGeneraODP() override;

    void Elabora();
    void CaricaDati(const QList<RigaGenerazione> &righe);
    void SelezionaTutto();
    void DeselezionaTutto();
    // `riuscita`: every row made an order, told with the information icon.
    void ApreODP(qint32 primoODP, const QString &messaggio, bool riuscita = false);
    void Init_Griglie();
    void Init_Combo();
    // The ticked rows with the quantities as the list shows them.
    QList<RigaGenerazione> righeDaProdurre() const;
    OpzioniGenerazioneODP opzioni() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    CampiDepositiProduzione depositi() const;
    void CaricaDaImpegni();
    void CaricaOpzioni();
    void SalvaOpzioni();
    void spunta(bool si);

    std::unique_ptr<Ui::frmGeneraODP> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    QList<RigaGenerazione> m_righe;
    bool m_aperta = false;
};
