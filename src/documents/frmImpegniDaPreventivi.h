#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/PianiGenerazione.h"

#include <memory>

namespace Ui {
class frmImpegniDaPreventivi;
}
class QAction;
class QLineEdit;
class QToolBar;

// "Impegni da preventivi": chooses the quotes and the data of the commitments, numbers one
// commitment per customer and writes the plan. A confirmed run leaves the session's generation
// mode at 1 with the plan's lock held for the run that follows; any other way out leaves it at 0.
class frmImpegniDaPreventivi final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmImpegniDaPreventivi(QWidget *parent = nullptr);
    ~frmImpegniDaPreventivi() override;

    void Elabora();
    void Carica_Parametri_Predefiniti();
    void Init_Controlli();
    qint64 Trova_numero_doc();
    bool Verifica_campi_obbligatori();

    std::unique_ptr<BloccoPiano> prendiBlocco() { return std::move(m_blocco); }
    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool validaCausale();
    void ricalcolaNumero();
    void scriviImpostazioni();

    std::unique_ptr<Ui::frmImpegniDaPreventivi> ui;
    QToolBar *m_barra;
    QString m_serieProposta;
    std::unique_ptr<BloccoPiano> m_blocco;
    bool m_impostazioniScritte = false;
};
