#include "documents/frmDocumentiVendita.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "documents/DocumentiDaImpegni.h"
#include "documents/GenerazioneDocumenti.h"
#include "documents/PianiGenerazione.h"
#include "documents/frmDocumentiGenerati.h"
#include "documents/frmFatturaDifferita.h"
#include "documents/frmImpegniDaPreventivi.h"
#include "documents/frmOrdiniDaImpegni.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>

// The driver behind a progress bar whose cancel stops after the document being saved.
static EsitoGenerazione generaConBarra(QWidget &w, DatabaseAzienda &db, const QString &testo, OpzioniGenerazione o)
{
    QProgressDialog barra(testo, QStringLiteral("Annulla"), 0, 0, &w);
    barra.setObjectName(QStringLiteral("prbGenerazione"));
    barra.setWindowTitle(w.windowTitle());
    barra.setWindowModality(Qt::WindowModal);
    barra.setMinimumDuration(0);
    o.progresso = [&barra](const ProgressoGenerazione &p) {
        barra.setMaximum(p.totale);
        barra.setValue(p.fatti);
        barra.setLabelText(p.testo);
        QApplication::processEvents();
        return !barra.wasCanceled();
    };
    avvisi().cursoreAttesa(true);
    const EsitoGenerazione esito = EseguiGenerazione(db, o);
    avvisi().cursoreAttesa(false);
    barra.reset();
    return esito;
}

// Invoices from periodic contracts: no selection window (the contracts' window has written the
// plan), the driver with its progress bar, the completion message and the list of the invoices.
static void fattureDaContratti(frmDocumentiVendita &w, DatabaseAzienda &db)
{
    Sessione &s = Sessione::corrente();
    const QString cartella = CartellaPiani(db, s.CodiceAziendaAttiva);
    const bool soloRiepilogo = s.consegna.ModoGenerazione.toInt() == -1;
    s.consegna.ModoGenerazione = 0;
    frmDocumentiGenerati *lista = w.documentiGenerati();
    // The summary lists the invoices of the last plan without running it again.
    if (soloRiepilogo) {
        lista->impostaCartellaPiani(cartella);
        lista->ImpostazioneAutomaticaTitoloForm();
        lista->CaricaFattureGenerateDaContratti();
        lista->show();
        lista->raise();
        return;
    }
    OpzioniGenerazione o;
    o.docGe = ModoFatturaContratto;
    o.docVe = w.DocVe();
    o.cartellaPiani = cartella;
    const EsitoGenerazione esito = generaConBarra(w, db, QStringLiteral("Generazione fatture da contratti"), o);
    // A plan that cannot be read stops the run without a word.
    if (!esito.pianoLetto)
        return;
    MostraCompletamentoGenerazione(esito);
    lista->impostaCartellaPiani(cartella);
    lista->ImpostazioneAutomaticaTitoloForm();
    lista->CaricaFattureGenerateDaContratti(esito.documenti);
    lista->show();
    lista->raise();
}

// Commitments from quotes and supplier orders from commitments: the selection window, then the
// driver with its progress bar, the completion message and the window left on the first
// document saved; the orders saved are listed.
static void impegniOrdini(frmDocumentiVendita &w, DatabaseAzienda &db, const QString &docGe)
{
    Sessione &s = Sessione::corrente();
    s.consegna.ModoGenerazione = 0;
    const bool ordini = docGe == ModoOrdineDaImpegno;
    std::unique_ptr<BloccoPiano> blocco;
    avvisi().cursoreAttesa(true);
    if (ordini) {
        frmOrdiniDaImpegni selezione(&w);
        avvisi().cursoreAttesa(false);
        selezione.exec();
    } else {
        frmImpegniDaPreventivi selezione(&w);
        avvisi().cursoreAttesa(false);
        selezione.exec();
        blocco = selezione.prendiBlocco();
    }
    if (s.consegna.ModoGenerazione.toInt() == 0 || (!ordini && !blocco)) {
        s.consegna.ModoGenerazione = 0;
        return;
    }
    OpzioniGenerazione o;
    o.docGe = docGe;
    o.docVe = w.DocVe();
    o.cartellaPiani = CartellaPiani(db, s.CodiceAziendaAttiva);
    const EsitoGenerazione esito = generaConBarra(w,
                                                  db,
                                                  ordini ? QStringLiteral("Generazione ordini a fornitori")
                                                         : QStringLiteral("Generazione impegni da clienti"),
                                                  o);
    // An unreadable plan stops the run without a word.
    if (!esito.pianoLetto)
        return;
    MostraCompletamentoGenerazione(esito);
    if (!esito.documenti.isEmpty())
        w.ApriDocumento(esito.documenti.first().numero, esito.documenti.first().serie);
    if (!ordini)
        return;
    frmDocumentiGenerati *lista = w.documentiGenerati();
    lista->ImpostazioneAutomaticaTitoloForm();
    lista->CaricaOrdiniGenerati(esito.documenti);
    lista->show();
    lista->raise();
}

// The generation modes run on the document window: the planning window, then the driver with a
// progress bar whose cancel stops after the document being saved, then the list of the documents
// made (a trial prints them all at once and leaves nothing behind).
void frmDocumentiVendita::EseguiGenerazioneDocumenti()
{
    Sessione &s = Sessione::corrente();
    if (m_docGe == ModoFatturaContratto) {
        fattureDaContratti(*this, m_db);
        return;
    }
    if (IsModoEvasioneImpegni(m_docGe)) {
        EseguiEvasioneImpegni();
        return;
    }
    if (m_docGe == ModoImpegnoDaPreventivo || m_docGe == ModoOrdineDaImpegno) {
        impegniOrdini(*this, m_db, m_docGe);
        return;
    }
    if (m_docGe != ModoFatturaDifferita)
        return;
    s.consegna.ModoGenerazione = 0;
    std::unique_ptr<BloccoPiano> blocco;
    {
        frmFatturaDifferita pianificazione(this);
        pianificazione.exec();
        blocco = pianificazione.prendiBlocco();
    }
    const int modo = s.consegna.ModoGenerazione.toInt();
    if (modo == 0 || !blocco) {
        s.consegna.ModoGenerazione = 0;
        return;
    }
    const bool prova = modo == 2;
    // Read before a trial moves the session to its copy, whose folder is another one.
    const QString cartella = CartellaPiani(m_db, s.CodiceAziendaAttiva);
    ProvaGenerazione sandbox(m_db);
    if (prova && !sandbox.inizia()) {
        s.consegna.ModoGenerazione = 0;
        return;
    }

    OpzioniGenerazione o;
    o.cartellaPiani = cartella;
    o.riepilogaPerQuantita = s.consegna.RiepilogaPerQuantita;
    o.prova = prova;
    const EsitoGenerazione esito = generaConBarra(*this, m_db, QStringLiteral("Generazione fatture differite"), o);
    MostraCompletamentoGenerazione(esito);
    // A trial says nothing when it completes, but what it could not generate is still told.
    if (prova && !esito.fallimenti.isEmpty()) {
        avvisi().beep();
        avvisi().messaggio(esito.testoCompletamento(), esito.titoloCompletamento, Avvisi::Icona::Avviso);
    }

    frmDocumentiGenerati *lista = documentiGenerati();
    lista->impostaProva(prova);
    lista->impostaCartellaPiani(cartella);
    lista->ImpostazioneAutomaticaTitoloForm();
    // Only the invoices this run saved: a plan's number that another workstation took first
    // names that workstation's invoice, which is not to be printed or sent again from here.
    lista->CaricaFattureGenerate(esito.documenti);
    if (prova) {
        // The trial's invoices exist only in the sandbox: printed, then gone with it.
        (void) lista->Stampa_Automatica(false);
        lista->close();
        (void) sandbox.termina();
        QFile::remove(cartella + QLatin1Char('/') + NomeFilePiano(TipoPiano::FatturaDifferita));
        s.consegna.ModoGenerazione = 0;
        return;
    }
    lista->show();
    lista->raise();
}

frmDocumentiGenerati *frmDocumentiVendita::documentiGenerati()
{
    if (!m_documentiGenerati) {
        m_documentiGenerati = new frmDocumentiGenerati(window());
        m_documentiGenerati->imposta(DocVe(),
                                     [this](qint64 numero, const QString &serie) { ApriDocumento(numero, serie); });
        connect(this, &QObject::destroyed, m_documentiGenerati.data(), &QObject::deleteLater);
    }
    return m_documentiGenerati;
}
