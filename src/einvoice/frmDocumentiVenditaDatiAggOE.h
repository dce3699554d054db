#pragma once

#include "documents/ui/FinestraDatiAggiuntiviFE.h"
#include "einvoice/ui/FinestraDatiAggiuntivi.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmDocumentiVenditaDatiAggOE;
}
class DatabaseAzienda;
class GestoreCampi;
class QToolBar;

// What the pre-agreed electronic order of the customer order open in a document window needs
// beyond the document: the referenced order, offer and tender, the parties, the header note; the
// attachments are handed back to the document when the window closes. "Genera file XML" hands
// all of it to the order writer. It stands over the document window as a modal dialog would,
// while staying a child window of the program.
class frmDocumentiVenditaDatiAggOE final : public QWidget, public FinestraDatiAggiuntiviFE
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaDatiAggOE(QWidget *parent = nullptr);
    ~frmDocumentiVenditaDatiAggOE() override;

    void Carica_Dati() override;
    void ShowModal(QWidget *Caller, QWidget *Subcaller) override;
    void Salva_Dati();
    // Hands the data to the document and writes the order file; false when nothing was written.
    bool Elabora();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    std::unique_ptr<Ui::frmDocumentiVenditaDatiAggOE> ui;
    DatabaseAzienda &m_db;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    ChiamantiSospesi m_chiamanti;
};
