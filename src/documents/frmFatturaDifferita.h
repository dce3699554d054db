#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/PianiGenerazione.h"

#include <memory>

namespace Ui {
class frmFatturaDifferita;
}
class QAction;
class QLineEdit;
class QToolBar;

// "Fattura differita": chooses the DDT to invoice and the data of the invoices, plans which DDT
// share an invoice and writes the plan. A confirmed run leaves the session's generation mode at
// 1 (definitive) or 2 (trial) with the plan's lock held for the run that follows; any other way
// out leaves it at 0.
class frmFatturaDifferita final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmFatturaDifferita(QWidget *parent = nullptr);
    ~frmFatturaDifferita() override;

    void Elabora();
    void Init_Campi();
    void Carica_Parametri_Predefiniti();
    qint64 Trova_numero_doc();
    bool Verifica_campi_obbligatori();
    // Open windows other than the main window, document windows and this one.
    int VerificaFormAperte() const;

    // The plan's lock after a confirmed run; the generation run holds it to its end.
    std::unique_ptr<BloccoPiano> prendiBlocco() { return std::move(m_blocco); }
    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    bool validaCausale();
    void ricalcolaNumero();
    void scriviImpostazioni();

    std::unique_ptr<Ui::frmFatturaDifferita> ui;
    QToolBar *m_barra;
    QString m_serieProposta;
    std::unique_ptr<BloccoPiano> m_blocco;
    bool m_impostazioniScritte = false;
};
