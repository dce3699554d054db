#pragma once

#include "contracts/ui/SelezioneContratti.h"
#include "controls/ui/DialogoBase.h"
#include "documents/PianiGenerazione.h"

#include <memory>

namespace Ui {
class frmFattureContratti;
}
class QAction;
class QToolBar;

// "Fatture da contratti": the contracts that fall due in a range of dates, one invoice per
// customer numbered in the chosen series, written as the plan the document form runs. A
// confirmed run leaves the session's generation mode at 1 with the plan's lock held for that run;
// "mnuRiepilogo" leaves it at -1 (the list of the last plan's invoices); any other way out at 0.
class frmFattureContratti final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmFattureContratti(QWidget *parent = nullptr);
    ~frmFattureContratti() override;

    void Elabora();
    void Carica_Parametri_Predefiniti();
    qint64 Trova_numero_doc();
    // After the selection's own checks: the reason, the invoices' date and first number.
    bool Verifica_campi_obbligatori();

    std::unique_ptr<BloccoPiano> prendiBlocco() { return std::move(m_blocco); }
    QAction *strumento(const QString &nome) const;

private:
    bool validaPagamento();
    bool validaCausale();
    void ricalcolaNumero();
    SelezioneContratti::Campi campiSelezione() const;

    std::unique_ptr<Ui::frmFattureContratti> ui;
    QToolBar *m_barra;
    QString m_serieProposta;
    std::unique_ptr<BloccoPiano> m_blocco;
};
