/*
 * Sends a counter sale to the cash register, logs the receipt and saves the stock movement, in
 * that order. TrasmettiScontrino checks the rows, takes the payment from its dialog and calls the
 * driver of the configured register before anything is written. IdScontrinoInviato, kept on the
 * sale's window, remembers that a receipt has gone out, so that a later attempt can save without
 * printing. RegistraVenditaBancoPos hands this command, the sale defaults and the loyalty credit
 * dialog to the warehouse side as callbacks.
 */
#include "pos/ui/ComandoScontrino.h"

#include "controls/ConversioniCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/Finestre.h"
#include "pos/DriverCustom.h"
#include "pos/DriverRCH.h"
#include "pos/ImpostazioniCassa.h"
#include "pos/ModelloScontrino.h"
#include "pos/RegistroScontrini.h"
#include "pos/frmMovimentiMagazzinoCreditoCard.h"
#include "pos/frmTrasmettiDatiScontrino.h"
#include "warehouse/MovimentoMagazzino.h"
#include "warehouse/frmMovimentiMagazzino.h"
#include "warehouse/ui/VenditaBanco.h"

namespace {

void avviso(const QString &testo, const QString &titolo, Avvisi::Icona icona = Avvisi::Icona::Avviso)
{
    // The wait cursor is removed first so that it does not stay on while the message waits for an
    // answer.
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    avvisi().messaggio(testo, titolo, icona);
}

// Saved with the log row's number written in the same transaction; then the next sale.
bool salva(frmMovimentiMagazzino &w, qint64 idScontrino)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    // Set before Salva_Record because the callback needs the movement's number, which it receives
    // as its argument during the save.
    w.movimento().impostaScritturaCollegata(
        [&db, idScontrino](qint32 numero) { return ScriviNumeroMovimentoScontrino(db, idScontrino, numero); });
    // After a failed save FineVenditaBanco is not reached, so the next sale is not started.
    if (!w.Salva_Record())
        return false;
    w.GestisciPartite();
    w.FineVenditaBanco();
    return true;
}

} // namespace

void TrasmettiScontrino(frmMovimentiMagazzino &w)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    const QString titolo = w.didascalia();
    QString temp = Ambiente::cartellaTempSessione();
    NormalizzaPercorso(temp);

    // A receipt already sent for this sale is not printed again by mistake.
    if (w.IdScontrinoInviato != 0) {
        // The value is the id of the log row, or -1 when the receipt was printed but its row could
        // not be written. Either way nothing is printed on this path: Si saves the movement with
        // that value, any other answer leaves everything as it is.
        avvisi().beep();
        if (avvisi().domanda(QStringLiteral("Lo scontrino di questa vendita è già stato inviato.\nSalvo il movimento "
                                            "senza inviarlo di nuovo?"),
                             titolo,
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::No)
            == Avvisi::Risposta::Si)
            salva(w, w.IdScontrinoInviato);
        return;
    }

    const ContestoScontrino contesto = LeggiContestoScontrino(db);
    const QList<RigaScontrino> righe = RigheScontrino(db, w.movimento().righe(), contesto);
    const VerificaScontrino verifica = VerificaRigheScontrino(righe);
    // Warnings are shown even if the rows are then refused; only accettato decides whether the
    // sale goes on.
    for (const QString &a : verifica.avvisi)
        avviso(a, titolo);
    if (!verifica.accettato) {
        avviso(verifica.messaggio, titolo, verifica.icona);
        return;
    }
    // Checked before the payment and the printing, so that a sale with missing fields is stopped
    // while no receipt exists yet.
    if (!w.Verifica_campi_obbligatori())
        return;

    const QString tipo = TipoRegistratoreCassa(db).trimmed();
    frmTrasmettiDatiScontrino dialogo(&w);
    dialogo.impostaTotale(w.testoValoreTotale());
    dialogo.AggiornaImportoPagare();
    dialogo.AggiornaResto();
    dialogo.disabilitaPerRegistratore(tipo);
    dialogo.exec();
    // The sale's window takes the keys again for what follows (the next sale's preparation).
    w.activateWindow();
    // Nothing has been sent or stored at this point, so cancelling leaves the sale untouched.
    if (!dialogo.premutoOk)
        return;

    RecordScontrino r;
    // Taken after the dialog has closed, so it is the moment of payment, while the registration
    // date comes from the sale's window.
    r.data = QDateTime::currentDateTime();
    r.numeroMovimento = MyCdbl(w.testoNumReg());
    r.dataRegistrazione = TestoInData(w.testoDataRegistrazione());
    r.tipoPagamento = dialogo.tipoPagamento;
    r.importoTotale = MyCdbl(w.testoValoreTotale());
    r.importoPagato = dialogo.importoPagato;
    r.resto = dialogo.resto;
    r.driver = TipoRegistratoreCassa(db);
    r.clientName = Sessione::corrente().IdPostazione;
    r.hWnd = TokenFinestra(&w, db);

    ScontrinoCassa sc;
    sc.righe = righe;
    sc.totale = r.importoTotale;
    sc.titolo = titolo;
    sc.pagamento.tipo = dialogo.tipoPagamento;
    sc.pagamento.sconto = dialogo.scontoAPagare;
    sc.pagamento.importoPagare = dialogo.importoPagare;
    sc.pagamento.importoPagato = dialogo.importoPagato;
    sc.pagamento.resto = dialogo.resto;
    sc.pagamento.codiceLotteria = dialogo.codiceFiscaleCliente;
    // Starts as Registrato so that a sale with neither register type, 1 or 2, still goes on to be
    // logged and saved, with nothing printed.
    EsitoRegistratore esito = EsitoRegistratore::Registrato;
    if (r.driver == QLatin1String("2"))
        esito = InviaScontrinoCustom(ImpostazioniCustom::leggi(db), sc);
    else if (r.driver == QLatin1String("1"))
        esito = InviaScontrinoRCH(ImpostazioniRCH::leggi(db), ParametriVenditaBanco::leggi(db), sc);
    // The log holds the receipts sent, each under the number after the last one: a receipt the
    // register refused is not written, so it neither stays in the log nor leaves a number unused.
    if (esito != EsitoRegistratore::Registrato)
        return;
    const bool registratore = r.driver == QLatin1String("1") || r.driver == QLatin1String("2");
    const auto id = AccodaRecordScontrino(db, r);
    if (!id) {
        MostraErroreArchivi(db.ultimoErrore(), titolo);
        // Printed all the same: a retry saves the sale without printing it again.
        if (registratore)
            w.IdScontrinoInviato = -1;
        return;
    }
    // Set before the save: if that fails, the next attempt finds the receipt marked as sent and
    // does not print it twice. Without a register the field is left alone, as no receipt went out.
    if (registratore)
        w.IdScontrinoInviato = *id;
    // The notice says that the sale was saved, so it must wait for salva to succeed.
    if (salva(w, *id) && !registratore)
        avviso(QStringLiteral("Nessun registratore di cassa impostato: la vendita è stata salvata, ma nessuno "
                              "scontrino è stato stampato."),
               titolo,
               Avvisi::Icona::Informazione);
}

void RegistraVenditaBancoPos()
{
    VenditaBancoMovimenti v;
    // The settings are read at each call, so changed defaults apply to the next request without
    // registering again.
    v.predefiniti = [] {
        const ParametriVenditaBanco p = ParametriVenditaBanco::leggi(Sessione::corrente().database());
        PredefinitiVenditaBanco d;
        d.causale = p.causale;
        d.deposito = p.deposito;
        d.commesso = p.commesso;
        d.cliente = p.cliente;
        d.listino = p.listino;
        return d;
    };
    v.trasmettiScontrino = [](frmMovimentiMagazzino &w) { TrasmettiScontrino(w); };
    v.creditoCard =
        [](frmMovimentiMagazzino &w, double accumulato, double stornato, double daConfermare) -> std::optional<double> {
        frmMovimentiMagazzinoCreditoCard c(&w);
        c.impostaCredito(accumulato, stornato, daConfermare);
        c.RefreshCreditoResiduo();
        c.exec();
        // An empty result means cancelled, which the caller can tell from a confirmed amount of 0.
        if (!c.premutoOk)
            return std::nullopt;
        return c.importoDaStornare;
    };
    RegistraVenditaBanco(v);
}
