#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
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
#include "printing/clsVelograf.h"

#include <QDir>

namespace {

bool isFattura(const QString &tipo)
{
    return tipo == QLatin1String("FATTURA") || tipo == QLatin1String("FATTURA ACCOMPAGNATORIA")
           || tipo == QLatin1String("FATTURA DIFFERITA") || tipo == QLatin1String("NOTA CREDITO");
}

} // namespace

bool frmDocumentiVendita::StampaDisponibile() const
{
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
    if (!m_stampato && !Verifica_campi_obbligatori())
        return;
    // The parametric invoice layout is not built yet: every invoice prints on the standard one.
    (void) GetTipoStampaDocumento(m_db, tipo);

    clsVelograf v;
    const ParametriDocumento &p = m_doc->parametri();
    if (p.emailFatture) {
        const SegnapostiEmail s{tipo,
                                ui->txtNumeroDoc->text(),
                                ui->txtSerie->text(),
                                ui->txtDataDoc->Text(),
                                ui->txtRagioneSociale->text(),
                                GetRagioneSocialeAzienda(m_db)};
        v.setEmailOggetto(SostituisciSegnapostiEmail(p.oggettoEmailFatture, s));
        v.setEmailMessaggio(SostituisciSegnapostiEmail(p.testoEmailFatture, s));
    } else {
        const EmailStampaFattura e = TestiEmailFatturaPredefiniti(ui->txtNumeroDoc->text(),
                                                                  ui->txtSerie->text(),
                                                                  ui->txtDataDoc->Text(),
                                                                  ui->txtRagioneSociale->text());
        v.setEmailOggetto(e.oggetto);
        v.setEmailMessaggio(e.messaggio);
    }
    {
        // The counterpart's address for documents, certified or not.
        bool pec = false;
        v.setEmailDestinatario(GetIndirizzoInvioDocumentiCliFor(m_db,
                                                                m_doc->documento().testata.tipoCliFor.toUpper(),
                                                                m_doc->documento().testata.controparte,
                                                                pec));
        v.setInviaTramitePEC(pec);
    }
    v.setXMLDestinationVisible(true);
    if (v.SelectPrintDestination() == 0)
        return;

    // Questions and warnings go to the batch log when a batch drives the window.
    const auto avvisa = [this](const QString &testo) {
        if (noPrompt && RegistroElaborazione) {
            RegistroElaborazione(testo);
            return;
        }
        avvisi().beep();
        avvisi().messaggio(testo, windowTitle(), Avvisi::Icona::Avviso);
    };

    // An unsaved document may still be printed when the user asks to, but the database does not
    // hold what was printed: nothing is posted or marked then.
    avvisi().cursoreAttesa(true);
    const bool salvato = Salva_Record();
    if (!salvato) {
        avvisi().cursoreAttesa(false);
        const QString domanda = QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento. \n"
                                               "Vuoi che continuo con il processo di stampa?");
        // A batch cannot answer: the print stops, as for any answer but "Sì".
        if (noPrompt) {
            if (RegistroElaborazione)
                RegistroElaborazione(domanda);
            return;
        }
        avvisi().beep();
        if (avvisi().domanda(domanda,
                             windowTitle() + QStringLiteral(" - Comando stampa"),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Avviso,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return;
        avvisi().cursoreAttesa(true);
    }
    InizializzaStampante(v);
    StampaFatturaStandard(m_db, m_doc->documento(), m_doc->totali(), v);
    avvisi().cursoreAttesa(false);
    if (!v.EndDoc(window()))
        return;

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
        if (!nome) {
            // No folder set: warned, never written elsewhere.
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Attenzione per l'archiviazione ottica non è stato impostato il "
                                              "'Riferimento standard': 'Archiviazione ottica - Path' (ricordarsi di "
                                              "indicare i valori nella colonna 'memo')"),
                               QString(),
                               Avvisi::Icona::Avviso);
        } else if (!QDir().mkpath(QFileInfo(*nome).absolutePath()) || !v.ConvertDocumentoToPDF(*nome)) {
            // The print is delivered all the same: the user learns that its archive copy is missing.
            avvisa(QStringLiteral("Impossibile scrivere il file PDF dell'archiviazione ottica:\n")
                   + QDir::toNativeSeparators(*nome));
        }
    }

    if (!salvato)
        return;

    // Delivered: the posting and the mark go together, once.
    const EsitoRegistrazione e = AggiornaScadenziario(m_db, *m_doc);
    for (const QString &a : e.avvisi)
        avvisa(a);
    if (e.riuscita) {
        m_stampato = true;
        RefreshStampato();
        // The due-dates window shows the rows the posting has just committed.
        if (!noPrompt && IsDocumentoDaRegistrare(tipo, m_doc->documento().testata.tipoFattura))
            frmScadenzeDocumento::apriDaStampa(this, TestataScadenzeDaDocumento(m_db, *m_doc), m_doc->token());
    }
    if (v.PrintDestination() == 9)
        GeneraFatturaElettronicaStampa(v);
}
