/*
 * Prints the open document and, once an invoice or credit note has been delivered, posts its due
 * dates. Stampa first settles whatever can stop it: the type, the mandatory fields and the user
 * layout. Delivery notes, orders and quotes then go to StampaStandard, while invoices fill a
 * request whose callbacks save, draw and archive the document during EseguiStampaDocumento.
 * Posting and the printed mark follow only when that run was delivered and the document saved.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/EmailStampaFattura.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/ScadenzePerDocumento.h"
#include "documents/StampaFatturaStandard.h"
#include "documents/frmScadenzeDocumento.h"
#include "documents/ProceduraStampa.h"
#include "printing/clsVelograf.h"

#include <QDir>

namespace {

// Credit notes belong here because they share the invoices' request, e-mail texts and posting.
bool isFattura(const QString &tipo)
{
    return tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")
           || tipo == QLatin1String("FATTURA DIFFERITA") || tipo == QLatin1String("NOTA CREDITO");
}

// These types leave Stampa through StampaStandard and never reach the posting below. A type in
// neither list cannot be printed.
bool isStampaStandard(const QString &tipo)
{
    return tipo == QLatin1String("DDT") || tipo == QLatin1String("ORDINE") || tipo == QLatin1String("IMPEGNO")
           || tipo == QLatin1String("PREVENTIVO");
}

} // namespace

// Same test as the guard at the top of Stampa; the two must agree, or a print would be offered
// that only beeps.
bool frmDocumentiVendita::StampaDisponibile() const
{
    return isFattura(m_doc->tipo().parola) || isStampaStandard(m_doc->tipo().parola);
}

void frmDocumentiVendita::Stampa()
{
    const QString tipo = m_doc->tipo().parola;
    if (!isFattura(tipo) && !isStampaStandard(tipo)) {
        avvisi().beep();
        return;
    }
    // Once m_stampato is set a reprint skips the mandatory checks.
    if (!m_stampato && !Verifica_campi_obbligatori())
        return;
    // A user-designed layout is chosen, and must be able to print, before anything is asked.
    QString stampaParametrica;
    // Matches part of the name, so any print type containing "PARAMETRIC" asks for a layout. For
    // the others stampaParametrica stays empty, and the tests further down read that as no user
    // layout.
    if (GetTipoStampaDocumento(m_db, tipo).contains(QLatin1String("PARAMETRIC"))
        && !SceltaStampaParametrica(QString(), stampaParametrica))
        return;
    if (isStampaStandard(tipo)) {
        StampaStandard(tipo, nullptr, stampaParametrica);
        return;
    }

    RichiestaStampaDocumento r;
    const ParametriDocumento &p = m_doc->parametri();
    if (p.emailFatture) {
        // Filled by position, so the values must keep the order of the fields in SegnapostiEmail;
        // two strings swapped here would still compile.
        const SegnapostiEmail s{tipo,
                                ui->txtNumeroDoc->text(),
                                ui->txtSerie->text(),
                                ui->txtDataDoc->Text(),
                                ui->txtRagioneSociale->text(),
                                GetRagioneSocialeAzienda(m_db)};
        r.oggettoEmail = SostituisciSegnapostiEmail(p.oggettoEmailFatture, s);
        r.testoEmail = SostituisciSegnapostiEmail(p.testoEmailFatture, s);
    } else {
        const EmailStampaFattura e = TestiEmailFatturaPredefiniti(ui->txtNumeroDoc->text(),
                                                                  ui->txtSerie->text(),
                                                                  ui->txtDataDoc->Text(),
                                                                  ui->txtRagioneSociale->text());
        r.oggettoEmail = e.oggetto;
        r.testoEmail = e.messaggio;
    }
    r.tipoCliFor = m_doc->documento().testata.tipoCliFor;
    r.controparte = m_doc->documento().testata.controparte;
    r.destinazioneXml = true;
    r.noPrompt = noPrompt;
    r.registro = RegistroElaborazione;
    r.titolo = windowTitle();
    r.salva = [this] { return Salva_Record(); };
    r.font = {QStringLiteral("Courier New")};
    // Reads the document and its totals when called, not now, so the drawing reflects anything
    // r.salva has changed in the meantime. The archive code below works the same way, apart from
    // tipo, which is copied.
    r.disegna = [this](clsVelograf &stampa) {
        return StampaFatturaStandard(m_db, m_doc->documento(), m_doc->totali(), stampa);
    };
    r.codiceArchivio = [this, tipo] {
        return GetCodiceDocumentoArchivioOttico(tipo,
                                                m_doc->documento().testata.data,
                                                ui->txtSerie->text(),
                                                ui->txtNumeroDoc->text());
    };
    r.proprietario = window();
    // Comes after the standard values are in place, so whatever it sets in the request is not
    // overwritten.
    if (!stampaParametrica.isEmpty())
        PreparaStampaParametrica(r, stampaParametrica);
    clsVelograf v;
    const RisultatoStampaDocumento esito = EseguiStampaDocumento(m_db, r, v);
    // An unsaved document printed on the user's word: the database does not hold what was
    // printed, so nothing is posted or marked.
    if (esito.esito != EsitoStampaDocumento::Consegnata || !esito.salvato)
        return;

    // Questions and warnings go to the batch log when a batch drives the window.
    const auto avvisa = [this](const QString &testo) {
        // Both are needed: with noPrompt but no log function the warning still appears on screen
        // rather than being lost.
        if (noPrompt && RegistroElaborazione) {
            RegistroElaborazione(testo);
            return;
        }
        avvisi().beep();
        avvisi().messaggio(testo, windowTitle(), Avvisi::Icona::Avviso);
    };

    // Delivered: the posting and the mark go together, once.
    const EsitoRegistrazione e = AggiornaScadenziario(m_db, *m_doc);
    // Shown whether or not the posting succeeded, so the reason for a failure reaches the user or
    // the log.
    for (const QString &a : e.avvisi)
        avvisa(a);
    // After a failed posting m_stampato is not set here, so a document not yet marked goes through
    // the mandatory checks again at the next print.
    if (e.riuscita) {
        m_stampato = true;
        RefreshStampato();
        // The due-dates window shows the rows the posting has just committed.
        if (!noPrompt && IsDocumentoDaRegistrare(tipo, m_doc->documento().testata.tipoFattura))
            frmScadenzeDocumento::apriDaStampa(this, TestataScadenzeDaDocumento(m_db, *m_doc), m_doc->token());
    }
    // The destination is read after the run, from the same object that was passed to it. This step
    // and the next do not depend on the posting's result.
    if (v.PrintDestination() == 9)
        GeneraFatturaElettronicaStampa(v);
    // A user layout's print leaves the form clear for the next document.
    if (!stampaParametrica.isEmpty())
        ConcludiStampaParametrica();
}
