// The lot field of the document rows: F4 the single-lot picker on the document's deposit and
// the row's item, F3 the lots register, the check of items with lot handling.
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "warehouse/ui/CampoLotto.h"

void frmDocumentiVendita::preparaLotti()
{
    CampoLotto::collega(*m_campi,
                        ui->txtLotto,
                        {[this] { return ui->txtDeposito->text().trimmed(); },
                         [this] { return ui->txtCodiceArticolo->text().trimmed(); },
                         [this] { return windowTitle(); }});
}
