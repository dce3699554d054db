// The linked movement of a new document: the window is answered before the save, whose
// transaction then writes it with the document.
#include "documents/frmDocumentiVendita.h"

#include "documents/DocumentoVendita.h"
#include "documents/MovimentoCollegatoDocumento.h"
#include "warehouse/frmMovimentiMagazzinoCollegati.h"

void frmDocumentiVendita::chiediMovimentoCollegato()
{
    // A batch run asks nothing: its documents go without one.
    if (!m_doc->nuovo() || noPrompt)
        return;
    const auto proposta = MovimentoCollegatoDaDocumento(m_db, m_doc->documento());
    m_doc->impostaMovimentoCollegato(proposta ? frmMovimentiMagazzinoCollegati::chiedi(this, *proposta) : std::nullopt);
}
