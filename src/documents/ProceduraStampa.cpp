/*
 * Runs one document through the whole print sequence: mail data, choice of destination, save, page
 * and font checks, drawing, delivery and archive PDF. The caller's callbacks supply the saving,
 * the drawing and the archive code, and the order is fixed because later steps rely on earlier
 * ones. Each early return leaves in the result how far the run got. The save comes before the
 * checks, so a print that was interrupted or failed may still have saved its document: `salvato`
 * has to be read apart from `esito`.
 */
#include "documents/ProceduraStampa.h"

#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/LettoriCliFor.h"
#include "documents/ComandoStampa.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"

#include <QDir>
#include <QFileInfo>

// A namespace-scope const is local to its file by default; the extern declaration in the included
// header is what lets other files link to it.
const QString TestoFontNonSupportato = QStringLiteral("Utilizzato FONT/CARATTERE non supportato dalla STAMPANTE!");

namespace {

std::optional<QString> NomeFileArchiviazioneOtticaDi(DatabaseAzienda &db, const QString &codice)
{
    return NomeFileArchiviazioneOttica(LeggiRiferimentoMemo(db,
                                                            QStringLiteral("Archiviazione ottica - Path"),
                                                            QString()),
                                       codice);
}

void archivia(DatabaseAzienda &db,
              const RichiestaStampaDocumento &r,
              clsVelograf &v,
              const std::function<void(const QString &)> &avvisa)
{
    // Asked before the switches are read: a request without a code leaves here and touches no
    // setting.
    const QString codice = r.codiceArchivio ? r.codiceArchivio() : QString();
    if (codice.isEmpty())
        return;
    const auto acceso = [&](const char *nome) {
        // The text must be exactly "1"; a missing setting or another spelling counts as off.
        return LeggiRiferimentoMemo(db, QString::fromUtf8(nome), QString()) == QLatin1String("1");
    };
    if (!acceso("Archiviazione ottica - Enabled"))
        return;
    // A DDT needs both switches on, the general one above and its own.
    if (r.archivio == ArchivioStampa::Ddt && !acceso("Archiviazione ottica - IncludeDDT"))
        return;
    const auto nome = NomeFileArchiviazioneOtticaDi(db, codice);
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

} // namespace

RisultatoStampaDocumento EseguiStampaDocumento(DatabaseAzienda &db, const RichiestaStampaDocumento &r, clsVelograf &v)
{
    RisultatoStampaDocumento esito;
    // Questions and warnings go to the batch log when nobody answers.
    const auto avvisa = [&](const QString &testo) {
        // In a batch without `registro` the text is dropped, and the run goes on without a dialog.
        if (r.noPrompt) {
            if (r.registro)
                r.registro(testo);
            return;
        }
        avvisi().beep();
        avvisi().messaggio(testo, r.titolo, Avvisi::Icona::Avviso);
    };

    {
        // The counterpart's address for documents, certified or not.
        bool pec = false;
        // Done before any return and for external print objects too. The lookup comes before
        // setInviaTramitePEC because it settles `pec`.
        v.setEmailDestinatario(GetIndirizzoInvioDocumentiCliFor(db, r.tipoCliFor.toUpper(), r.controparte, pec));
        v.setInviaTramitePEC(pec);
        v.setEmailOggetto(r.oggettoEmail);
        v.setEmailMessaggio(r.testoEmail);
    }
    if (!r.noPrompt && !r.esterno) {
        // The copies chosen become the next print's default.
        int &copie = Sessione::corrente().consegna.NumeroCopie;
        // A stored value outside 1 to 9, such as 0 or 12, is ignored and the print object keeps
        // its own number of copies.
        if (copie >= 1 && copie <= 9)
            v.setCopies(copie);
        v.setXMLDestinationVisible(r.destinazioneXml);
        // On a cancel the result is still the initial Annullata with `salvato` false, and the
        // remembered copies are unchanged.
        if (v.SelectPrintDestination() == 0)
            return esito;
        copie = v.Copies();
    }
    esito.destinazione = v.PrintDestination();

    // An unsaved document may still be printed when the user asks to.
    avvisi().cursoreAttesa(true);
    // A request without a save callback counts as saved, so the question below is not asked.
    esito.salvato = !r.salva || r.salva();
    // Switched off before the question, which would otherwise appear under the wait cursor.
    avvisi().cursoreAttesa(false);
    if (!esito.salvato) {
        const QString domanda = QStringLiteral("Ho avuto problemi durante il salvataggio dei dati del documento. \n"
                                               "Vuoi che continuo con il processo di stampa?");
        // Set ahead of both exits below. If the user chooses to go on, a later exit overwrites it,
        // but `salvato` stays false.
        esito.esito = EsitoStampaDocumento::Interrotta;
        // A batch cannot answer: the print stops, as for any answer but "Sì".
        if (r.noPrompt) {
            avvisa(domanda);
            return esito;
        }
        avvisi().beep();
        if (avvisi().domanda(domanda,
                             r.titolo + QStringLiteral(" - Comando stampa"),
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Avviso,
                             Avvisi::Risposta::No)
            != Avvisi::Risposta::Si)
            return esito;
    }

    if (r.altezzaCm > 0) {
        if (r.noPrompt) {
            // The batch variant reports through `avvisa` and cannot stop the run, while the
            // interactive check can.
            VerificaAreaStampaSenzaDomande(v, r.altezzaCm, r.larghezzaCm, avvisa);
        } else if (!VerificaAreaStampa(v, r.altezzaCm, r.larghezzaCm)) {
            esito.esito = EsitoStampaDocumento::Interrotta;
            return esito;
        }
    }

    // The device would draw another font in its place: said before anything is drawn.
    for (const QString &f : r.font) {
        if (!FontSostituitoStampante(f))
            continue;
        esito.esito = EsitoStampaDocumento::Fallita;
        if (r.noPrompt) {
            avvisa(TestoFontNonSupportato);
        } else {
            avvisi().beep();
            avvisi().messaggio(TestoFontNonSupportato, r.titolo + QStringLiteral(" - Errore!"), Avvisi::Icona::Critico);
        }
        return esito;
    }

    if (!r.esterno)
        InizializzaStampante(v);
    avvisi().cursoreAttesa(true);
    // Without a drawing callback the count is 0, which is not a failure: only a negative count is.
    esito.pagine = r.disegna ? r.disegna(v) : 0;
    avvisi().cursoreAttesa(false);
    if (esito.pagine < 0) {
        // The started document is discarded so that no partial print goes out. An external one
        // belongs to the caller, who decides what happens to it.
        if (!r.esterno)
            v.KillDoc();
        esito.esito = EsitoStampaDocumento::Fallita;
        return esito;
    }
    // Leaves before EndDoc and the archive step, so an external print gets neither from here.
    if (r.esterno) {
        esito.esito = EsitoStampaDocumento::Disegnata;
        return esito;
    }
    if (!v.EndDoc(r.proprietario)) {
        esito.esito = EsitoStampaDocumento::NonConsegnata;
        return esito;
    }
    // Reached only after a successful delivery, so an undelivered print leaves no archive copy. A
    // failure inside it does not change the result.
    archivia(db, r, v, avvisa);
    esito.esito = EsitoStampaDocumento::Consegnata;
    return esito;
}
