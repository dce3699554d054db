#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/GenerazioneODP.h"

#include <memory>

struct CampiSelezioneImpegni;

namespace Ui {
class frmGeneraODPCaricaImpegni;
}

// "Carica articoli da produrre da impegni": the commitment rows not yet in an order, chosen by
// number, series and dates, become the workstation's generation list.
class frmGeneraODPCaricaImpegni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmGeneraODPCaricaImpegni(QWidget *parent = nullptr);
    ~frmGeneraODPCaricaImpegni() override;

    void Elabora();
    void Init_Controlli() {}
    // The selection as the fields give it.
    SelezioneImpegni selezione() const;
    // The rows loaded by the last run.
    const QList<RigaGenerazione> &righe() const { return m_righe; }

    bool premutoOk = false;

private:
    CampiSelezioneImpegni campiSelezione() const;

    std::unique_ptr<Ui::frmGeneraODPCaricaImpegni> ui;
    QList<RigaGenerazione> m_righe;
};
