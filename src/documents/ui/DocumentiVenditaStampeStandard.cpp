/*
 * Prints the open document on a standard layout by filling one request, which a shared procedure
 * then carries out. The request holds the mail texts, the counterpart, page size and fonts, plus
 * callbacks that save, draw and build the archive code. The callbacks read the window and its
 * document when they are called, not when the request is filled. A user's layout takes the same
 * path and replaces part of the request just before it runs.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/ParametriDocumento.h"
#include "documents/ProceduraStampa.h"
#include "documents/StampeDocumentiStandard.h"
#include "printing/clsVelograf.h"

void frmDocumentiVendita::StampaStandard(const QString &docVe, clsVelograf *esterno, const QString &parametrica)
{
    const ModelloStampaStandard modello = ModelloStandardDelTipo(docVe);
    const TestataDocumento &t = m_doc->documento().testata;
    RichiestaStampaDocumento r;
    const ParametriDocumento &p = m_doc->parametri();
    if (p.emailAltriDoc) {
        // The braces fill the placeholders by position, so the order of these values must follow
        // the declaration of SegnapostiEmail.
        const SegnapostiEmail s{m_doc->tipo().parola,
                                ui->txtNumeroDoc->text(),
                                ui->txtSerie->text(),
                                ui->txtDataDoc->Text(),
                                ui->txtRagioneSociale->text(),
                                GetRagioneSocialeAzienda(m_db)};
        r.oggettoEmail = SostituisciSegnapostiEmail(p.oggettoEmailAltriDoc, s);
        r.testoEmail = SostituisciSegnapostiEmail(p.testoEmailAltriDoc, s);
    } else {
        // A quote on the user's layout always goes out with the offer's texts.
        const bool offerta = !parametrica.isEmpty() && modello == ModelloStampaStandard::PreventivoOfferta;
        const TestiEmailStandard e = TestiEmailStampaStandard(modello,
                                                              offerta ? QStringLiteral("OFFERTA") : docVe,
                                                              ui->txtNumeroDoc->text(),
                                                              ui->txtSerie->text(),
                                                              ui->txtDataDoc->Text(),
                                                              ui->txtRagioneSociale->text());
        r.oggettoEmail = e.oggetto;
        r.testoEmail = e.messaggio;
    }
    r.tipoCliFor = t.tipoCliFor;
    r.controparte = t.controparte;
    r.esterno = esterno != nullptr;
    r.noPrompt = noPrompt;
    r.registro = RegistroElaborazione;
    r.titolo = windowTitle();
    r.salva = [this] { return Salva_Record(); };
    const bool prestampato = FoglioPrestampatoStandard(m_db, modello);
    r.altezzaCm = AltezzaStampaStandard(prestampato);
    r.larghezzaCm = LarghezzaStampaStandard(prestampato);
    r.font = {QStringLiteral("Courier New")};
    if (modello == ModelloStampaStandard::Ddt && p.specchiettoNoteDDT)
        r.font << p.fontNoteDDT;
    // The layout and docVe are copied into the callback, while the document's data are read only
    // when drawing starts, so the print shows the document as it stands then.
    r.disegna = [this, modello, docVe](clsVelograf &v) {
        return DisegnaStampaStandard(v, LeggiDatiStampaStandard(m_db, *m_doc, modello, docVe));
    };
    r.archivio = modello == ModelloStampaStandard::Ddt ? ArchivioStampa::Ddt : ArchivioStampa::Documento;
    // The code is built from the document's own type, not from docVe: a commitment printed as an
    // offer is still filed as a commitment.
    r.codiceArchivio = [this] {
        return GetCodiceDocumentoArchivioOttico(m_doc->tipo().parola,
                                                m_doc->documento().testata.data,
                                                ui->txtSerie->text(),
                                                ui->txtNumeroDoc->text());
    };
    r.proprietario = window();
    // This must come after the standard values, because it replaces the drawing, empties the fonts
    // and may overwrite the page size. In a batch, a type other than DDT keeps the standard size
    // set above.
    if (!parametrica.isEmpty())
        PreparaStampaParametrica(r, parametrica, docVe);
    clsVelograf proprio;
    const RisultatoStampaDocumento esito = EseguiStampaDocumento(m_db, r, esterno ? *esterno : proprio);
    // Only a print that ran to its end clears the form; the quote and the offer keep it, and so
    // does a document that could not be saved (clearing would lose it).
    if (modello == ModelloStampaStandard::PreventivoOfferta || !esito.salvato)
        return;
    if (esito.esito == EsitoStampaDocumento::Consegnata || esito.esito == EsitoStampaDocumento::Disegnata)
        tornaAllaChiave();
}
