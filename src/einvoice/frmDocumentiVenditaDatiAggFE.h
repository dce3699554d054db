#pragma once

#include "documents/ui/FinestraDatiAggiuntiviFE.h"
#include "einvoice/ui/FinestraDatiAggiuntivi.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmDocumentiVenditaDatiAggFE;
}
class DatabaseAzienda;
class GestoreCampi;
class QLineEdit;
class QToolBar;

// The extra e-invoice data of the document open in a document window: contract references, work
// progress, causal, attachments and a forced e-invoice type, handed back to the document when the
// window closes; "Genera file XML" writes the e-invoice file. It stands over the document window
// as a modal dialog would, while staying a child window of the program.
class frmDocumentiVenditaDatiAggFE final : public QWidget, public FinestraDatiAggiuntiviFE
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaDatiAggFE(QWidget *parent = nullptr);
    ~frmDocumentiVenditaDatiAggFE() override;

    void Carica_Dati() override;
    void ShowModal(QWidget *Caller, QWidget *Subcaller) override;
    void Salva_Dati();
    // Checks, hands the data to the document, writes the file; false when nothing was written.
    bool Elabora();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void caricaParametriTrasmittente();
    void initControlli();
    bool validaContratto(int indice);
    void cmdAzzera_Click();
    void cmdModifica_Click();
    void cmdAbilitaTipoFattura_Click();
    void cmdInsAttachment_Click();
    void cmdCancAttachment_Click();
    void opzioni();
    QLineEdit *contratto(int indice) const;
    QLineEdit *descrizioneContratto(int indice) const;
    QLineEdit *sal(int indice) const;

    std::unique_ptr<Ui::frmDocumentiVenditaDatiAggFE> ui;
    DatabaseAzienda &m_db;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    ChiamantiSospesi m_chiamanti;
};
