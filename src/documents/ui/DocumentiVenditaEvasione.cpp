#include "documents/frmDocumentiVendita.h"
#include "ui_frmDocumentiVendita.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/LegameCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/DocumentoVendita.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/ModelloRigheDocumento.h"
#include "documents/PianiGenerazione.h"
#include "documents/frmDocumentiVenditaRighe.h"
#include "documents/frmEvasioneImpegni.h"

#include <QTimer>

// A DDT or invoice from commitments: the selection writes the plan, the driver builds the one
// document on this window's engine and leaves it unsaved, in the data state, for the user to
// complete; the fulfilment is recorded by its save. With partial fulfilment the rows wait in
// their own window and come in one at a time through the row fields.
void frmDocumentiVendita::EseguiEvasioneImpegni()
{
    Sessione &s = Sessione::corrente();
    s.consegna.ModoGenerazione = 0;
    std::unique_ptr<BloccoPiano> blocco;
    bool ok = false;
    bool parziale = false;
    {
        ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
        avvisi().cursoreAttesa(true);
        frmEvasioneImpegni selezione(m_docGe, this);
        avvisi().cursoreAttesa(false);
        selezione.exec();
        ok = selezione.premutoOk();
        blocco = selezione.prendiBlocco();
        parziale = s.consegna.EvasioneParziale;
        if (ok && !selezione.docVe().isEmpty())
            setDocVe(selezione.docVe());
    }
    if (!ok || !blocco) {
        s.consegna.ModoGenerazione = 0;
        return;
    }
    Azzera_Campi();
    QList<RigaDocumento> righeParziali;
    OpzioniGenerazione o;
    o.docGe = m_docGe;
    o.docVe = DocVe();
    o.cartellaPiani = CartellaPiani(m_db, s.CodiceAziendaAttiva);
    o.documento = m_doc.get();
    o.righeParziali = parziale ? &righeParziali : nullptr;
    avvisi().cursoreAttesa(true);
    const EsitoGenerazione esito = EseguiGenerazione(m_db, o);
    avvisi().cursoreAttesa(false);
    blocco.reset();
    if (!esito.pianoLetto || esito.primoNumero == 0) {
        // No commitment gave a row: say why, the window closes with no document.
        if (esito.pianoLetto && !esito.fallimenti.isEmpty()) {
            avvisi().beep();
            avvisi().messaggio(esito.fallimenti.join(QLatin1Char('\n')),
                               esito.titoloCompletamento,
                               Avvisi::Icona::Avviso);
        }
        s.consegna.ModoGenerazione = 0;
        return;
    }

    // The document built, shown as a new one in the data state.
    m_legame->carica();
    StatoDati3(this,
               {QStringLiteral("txtSerie"), QStringLiteral("txtNumeroDoc"), QStringLiteral("txtCodiceCausale")},
               QStringLiteral("txtDataDoc"));
    ColoraControlliInattivi(ui->txtNumeroDoc);
    ColoraControlliInattivi(ui->txtSerie);
    ImpostaLayoutForm();
    m_modello->aggiorna();
    mostraDerivati();
    RefreshNuovo();
    RefreshStampato();
    strumentiDopoCaricamento();
    m_campi->accettaValori();

    avvisi().beep();
    QString testo = QStringLiteral("Elaborazione completata.");
    if (!esito.fallimenti.isEmpty())
        testo += QLatin1Char('\n') + esito.fallimenti.join(QLatin1Char('\n'));
    avvisi().messaggio(testo, esito.titoloCompletamento, esito.iconaCompletamento());
    ui->txtDataDoc->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtDataDoc);
    (void) validaCausale();
    // Built, not saved: leaving asks first.
    m_modificato = true;

    if (parziale) {
        m_righeEvasione = new frmDocumentiVenditaRighe(window());
        m_righeEvasione->setAttribute(Qt::WA_DeleteOnClose);
        connect(this, &QObject::destroyed, m_righeEvasione.data(), &QWidget::close);
        m_righeEvasione->imposta(righeParziali, m_doc->documento().testata.valuta, [this](const RigaDocumento &r) {
            return inserisciRigaEvasione(r);
        });
        m_righeEvasione->show();
        m_righeEvasione->raise();
        // The keys go to the rows window (Esc closes it), once whoever opened the document
        // window has done activating it.
        QTimer::singleShot(0, m_righeEvasione.data(), [r = m_righeEvasione.data()] {
            r->raise();
            r->activateWindow();
        });
    }
}

// The row's own values win over the item's defaults its code brings; the commitment row it
// fulfils goes with it.
bool frmDocumentiVendita::inserisciRigaEvasione(const RigaDocumento &r)
{
    if (!inStatoDati()) {
        avvisi().beep();
        return false;
    }
    const int prima = int(m_doc->righe().size());
    Fase_CaricaRighe = true;
    m_rigoCaricatoPerVariazione = false;
    m_codiceEntrata.clear();
    ui->txtCodiceArticolo->setText(r.articolo.trimmed());
    if (!txtCodiceArticolo_Validate()) {
        Azzera_Campi_Inserimento();
        Fase_CaricaRighe = false;
        return false;
    }
    RigaDocumento x = m_rigaInCorso;
    x.articolo = r.articolo.trimmed();
    x.descrizione = r.descrizione;
    x.descrizione2 = r.descrizione2;
    x.unitaMisura = r.unitaMisura;
    x.quantita = r.quantita;
    x.prezzo = r.prezzo;
    x.codiceIva = r.codiceIva;
    x.importo = r.importo;
    x.sconto1 = r.sconto1;
    x.sconto2 = r.sconto2;
    x.moltiplicatore = r.moltiplicatore;
    x.pesoNetto = r.pesoNetto;
    x.pesoLordo = r.pesoLordo;
    x.volume = r.volume;
    x.contropartita = r.contropartita;
    x.lotto = r.lotto;
    x.libero2 = r.libero2;
    x.libero3 = r.libero3;
    x.dataEvasione = r.dataEvasione;
    x.quantitaEvasa = r.quantitaEvasa;
    x.tipoOrigine = r.tipoOrigine.trimmed();
    x.numeroOrigine = r.numeroOrigine;
    x.serieOrigine = r.serieOrigine.trimmed();
    x.rigaOrigine = r.rigaOrigine;
    mostraRiga(x);
    cmdIns_Click();
    Fase_CaricaRighe = false;
    return m_doc->righe().size() > prima;
}

frmDocumentiVenditaRighe *frmDocumentiVendita::righeEvasione() const
{
    return m_righeEvasione;
}
