#pragma once

#include "controls/ui/DialogoBase.h"
#include "production/FabbisognoDaImpegni.h"

#include <memory>

struct CampiSelezioneImpegni;

namespace Ui {
class frmFabbisognoDaImpegni;
}

// "Analisi fabbisogno da impegni": customer commitments searched and chosen in a list; their rows,
// with the value and unload kinds chosen here, and a job description naming them go back to the
// requirements window, which adds the rows through its own entry.
class frmFabbisognoDaImpegni final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmFabbisognoDaImpegni(QWidget *parent = nullptr);
    ~frmFabbisognoDaImpegni() override;

    void Init_Controlli();
    void Ricerca();
    void Elabora();
    SelezioneImpegni selezione() const;

    // What Elabora gathered, in list order.
    const QList<RigaDaImpegno> &righe() const { return m_righe; }
    QString tipoValorizzazione() const;
    QString tipoScarico() const;
    const QString &descrizioneCommessa() const { return m_descrizione; }

    bool premutoOk = false;

private:
    CampiSelezioneImpegni campiSelezione() const;

    std::unique_ptr<Ui::frmFabbisognoDaImpegni> ui;
    QList<ImpegnoFabbisogno> m_trovati;
    QList<RigaDaImpegno> m_righe;
    QString m_descrizione;
};
