/*
 * Prints a sales document of the invoice family and carries out what follows from it. Stampa goes
 * through fixed stages: checks, choice of destination, save, print, optional PDF archive, posting.
 * Each stage up to the end of the print can stop the run, so a document is posted only after it
 * has been saved and its print has ended well.
 */
#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheAzienda.h"
#include "documents/ComandoStampa.h"
#include "documents/DocumentoVendita.h"
#include "documents/RegistrazioneStampa.h"
#include "documents/StampaFatturaStandard.h"
#include "printing/clsVelograf.h"

#include <QDir>

namespace {

// Whole, case-sensitive match on the four type words; a type outside them is not an invoice here.
bool isFattura(const QString &tipo)
{
    return tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")
           || tipo == QLatin1String("FATTURA DIFFERITA") || tipo == QLatin1String("NOTA CREDITO");
}

} // namespace

bool frmDocumentiVendita::StampaDisponibile() const
{
    // Same test that Stampa applies, so the two agree on which types can be printed.
    return isFattura(m_doc->tipo().parola);
}

void frmDocumentiVendita::Stampa()
{
    const QString tipo = m_doc->tipo().parola;
    // The other families print with layouts of their own, not built yet.
    if (!isFattura(tipo)) {
        avvisi().beep();
        return;
    }
    // The mandatory fields are not checked again once m_stampato is set.
    if (!m_stampato && !Verifica_campi_obbligatori())
        return;
    // The parametric invoice layout is not built yet: every invoice prints on the standard one.
    (void) GetTipoStampaDocumento(m_db, tipo);

    clsVelograf v;
    const ParametriDocumento &p = m_doc->parametri();
    if (p.emailFatture) {
        // The values are matched by position, and number, series, date and customer name come from
        // the form's fields as they read now.
        const SegnapostiEmail s{tipo,
                                ui->txtNumeroDoc->text(),
                                ui->txtSerie->text(),
                                ui->txtDataDoc->Text(),
                                ui->txtRagioneSociale->text(),
                                GetRagioneSocialeAzienda(m_db)};
        v.setEmailOggetto(SostituisciSegnapostiEmail(p.oggettoEmailFatture, s));
        v.setEmailMessaggio(SostituisciSegnapostiEmail(p.testoEmailFatture, s));
    }
    // Leaving at this point changes nothing: the save comes only after a destination is chosen.
    if (v.SelectPrintDestination() == 0)
        return;

    // A document that cannot be saved is neither printed nor posted.
    avvisi().cursoreAttesa(true);
    if (!Salva_Record()) {
        // The wait cursor has to be taken off on this way out as well as after the print.
        avvisi().cursoreAttesa(false);
        return;
    }
    InizializzaStampante(v);
    StampaFatturaStandard(m_db, m_doc->documento(), m_doc->totali(), v);
    avvisi().cursoreAttesa(false);
    // When the print does not end well the document stays saved, but it is neither archived nor
    // posted.
    if (!v.EndDoc(window()))
        return;

    // Archiving is on only when the setting is exactly "1"; a missing one reads as empty and
    // leaves it off.
    if (LeggiRiferimentoMemo(m_db, QStringLiteral("Archiviazione ottica - Enabled"), QString()) == QLatin1String("1")) {
        const QString codice = GetCodiceDocumentoArchivioOttico(tipo,
                                                                m_doc->documento().testata.data,
                                                                ui->txtSerie->text(),
                                                                ui->txtNumeroDoc->text());
        const auto nome = NomeFileArchiviazioneOttica(LeggiRiferimentoMemo(m_db,
                                                                           QStringLiteral(
                                                                               "Archiviazione ottica - Path"),
                                                                           QString()),
                                                      codice);
        // A missing folder costs only the archive copy: the posting below still goes ahead.
        if (!nome) {
            // No folder set: warned, never written elsewhere.
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Attenzione per l'archiviazione ottica non è stato impostato il "
                                              "'Riferimento standard': 'Archiviazione ottica - Path' (ricordarsi di "
                                              "indicare i valori nella colonna 'memo')"),
                               QString(),
                               Avvisi::Icona::Avviso);
        } else {
            (void) QDir().mkpath(QFileInfo(*nome).absolutePath());
            (void) v.ConvertDocumentoToPDF(*nome);
        }
    }

    // Delivered: the posting and the mark go together, once.
    const EsitoRegistrazione e = AggiornaScadenziario(m_db, *m_doc);
    // Warnings are reported whether or not the posting succeeded. In a run without prompts they go
    // to the log callback if there is one, otherwise they appear as messages.
    for (const QString &a : e.avvisi) {
        if (noPrompt && RegistroElaborazione) {
            RegistroElaborazione(a);
            continue;
        }
        avvisi().beep();
        avvisi().messaggio(a, windowTitle(), Avvisi::Icona::Avviso);
    }
    // Without a successful posting the document is not marked, so the next print checks its
    // mandatory fields again if it was not marked before.
    if (e.riuscita) {
        m_stampato = true;
        RefreshStampato();
    }
}
