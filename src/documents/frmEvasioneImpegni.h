#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/PianiGenerazione.h"

#include <QVariantList>

#include <memory>

namespace Ui {
class frmEvasioneImpegni;
}
class QAction;
class QToolBar;

// "D.d.T. da impegni" / "Fattura da impegni": chooses the customer commitments to fulfil into one
// DDT or invoice and the data of that document, checks the choice and writes the plan. A
// confirmed run sets premutoOk, the session's generation values and, for an invoice, the kind
// chosen (docVe); the plan's lock is held for the run that follows.
class frmEvasioneImpegni final : public DialogoBase
{
    Q_OBJECT

public:
    // `docGe` is "DDT IMPEGNO" or "FATTURA IMPEGNO".
    frmEvasioneImpegni(const QString &docGe, QWidget *parent = nullptr);
    ~frmEvasioneImpegni() override;

    void Init_Controlli();
    void LoadControlli();
    void SaveControlli();
    qint64 Trova_numero_doc();
    bool Verifica_campi_obbligatori();
    void Elabora();
    void cmdRicerca_Click();

    bool premutoOk() const { return m_premutoOk; }
    // "FATTURA" or "FATTURA ACCOMPAGNATORIA" for an invoice; empty for a DDT.
    QString docVe() const;
    std::unique_ptr<BloccoPiano> prendiBlocco() { return std::move(m_blocco); }
    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void cmbEvasione_Click();
    bool validaRicerca();
    bool validaCausale();
    void cercaImpegno();
    bool rifiuta(const QString &testo, QWidget *campo, bool seleziona = false);
    QString didascaliaBreve() const;

    std::unique_ptr<Ui::frmEvasioneImpegni> ui;
    QToolBar *m_barra;
    QString m_docGe;
    bool m_premutoOk = false;
    bool m_impostazioniScritte = false;
    QVariantList m_datiTestata;
    std::unique_ptr<BloccoPiano> m_blocco;
};
