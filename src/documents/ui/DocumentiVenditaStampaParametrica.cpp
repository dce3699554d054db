#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "documents/DocumentoVendita.h"
#include "documents/ProceduraStampa.h"
#include "documents/StampaParametricaDocumento.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"

// The document window's prints on user-designed layouts: the window only chooses the layout,
// shows the messages and hands the typed document to the drawing.

namespace {

// A refusal goes to the batch log when a batch drives the window, else to the user.
void segnala(frmDocumentiVendita &w, const QString &testo, const QString &titolo)
{
    if (w.noPrompt && w.RegistroElaborazione) {
        w.RegistroElaborazione(testo);
        return;
    }
    avvisi().beep();
    avvisi().messaggio(testo, titolo, Avvisi::Icona::Critico);
}

} // namespace

bool frmDocumentiVendita::SceltaStampaParametrica(const QString &richiesta, QString &nome, const QString &docVe)
{
    const QString tipo = docVe.isEmpty() ? m_doc->tipo().parola : docVe;
    const auto famiglia = FamigliaDaTipoDocumento(tipo);
    if (!famiglia)
        return false;
    nome = NomeStampaParametricaDocumento(m_db, *famiglia, tipo, m_doc->documento().testata.causale, richiesta);
    const QString errore = VerificaStampaParametrica(m_db, nome);
    if (errore.isEmpty())
        return true;
    segnala(*this, errore, windowTitle());
    nome.clear();
    return false;
}

void frmDocumentiVendita::PreparaStampaParametrica(RichiestaStampaDocumento &r,
                                                   const QString &nome,
                                                   const QString &docVe)
{
    // The layout's fields bring their own fonts: the drawing checks them.
    r.font.clear();
    // A batch asks nothing about the page, except for a DDT, whose page is always checked.
    if (!noPrompt || m_doc->tipo().parola == QLatin1String("DDT")) {
        r.altezzaCm = GetValoreStampaParametrica(m_db, nome, QStringLiteral("AltezzaPagina"), 0).toDouble() - 0.4;
        r.larghezzaCm = GetValoreStampaParametrica(m_db, nome, QStringLiteral("LarghezzaPagina"), 0).toDouble() - 0.4;
    }
    r.disegna = [this, nome, docVe](clsVelograf &v) { return DisegnaDocumentoParametrico(v, nome, docVe); };
}

int frmDocumentiVendita::DisegnaDocumentoParametrico(clsVelograf &v, const QString &nome, const QString &docVe)
{
    // A commitment printed as an offer hands over the fields of the quotes and offers.
    const auto famiglia = FamigliaDaTipoDocumento(docVe.isEmpty() ? m_doc->tipo().parola : docVe);
    if (!famiglia)
        return -1;
    const CampiStampaParametrica campi(m_db,
                                       *famiglia,
                                       m_doc->documento(),
                                       m_doc->totali(),
                                       m_doc->parametri().testoLibero);
    const EsitoStampaParametrica e = DisegnaStampaParametrica(v, m_db, nome, campi);
    if (e.riuscita) {
        NumeroPagina = e.pagine;
        return e.pagine;
    }
    segnala(*this, e.messaggio, windowTitle() + (e.fontNonSupportato ? QStringLiteral(" - Errore") : QString()));
    return -1;
}

void frmDocumentiVendita::ConcludiStampaParametrica()
{
    tornaAllaChiave();
}
