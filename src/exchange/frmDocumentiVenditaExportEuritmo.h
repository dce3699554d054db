#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/ui/FinestraSuDocumento.h"

#include <memory>

namespace Ui {
class frmDocumentiVenditaExportEuritmo;
}
class QToolBar;

// "Genera documento elettronico in formato Euritmo": the sender's EDI identifiers and the
// options of one export of the document window that opened it, the references of a credit or
// debit note added to its rows, and the file written where the user chooses.
class frmDocumentiVenditaExportEuritmo final : public DialogoBase, public FinestraSuDocumento
{
    Q_OBJECT

public:
    explicit frmDocumentiVenditaExportEuritmo(QWidget *parent = nullptr);
    ~frmDocumentiVenditaExportEuritmo() override;

    // Chooses the file and writes it; the window closes when written.
    void Elabora();
    // The document of `documento` written to `percorso`: false, after a message, when its type
    // is not supported or the file cannot be written.
    bool MakeFatturaEDIEuritmo(frmDocumentiVendita *documento, const QString &percorso);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString SelezionaFileEDI();
    void riferimentiAttivi(bool attivi);
    void scriviImpostazioni();

    std::unique_ptr<Ui::frmDocumentiVenditaExportEuritmo> ui;
    QToolBar *m_barra;
    bool m_scritte = false;
};
