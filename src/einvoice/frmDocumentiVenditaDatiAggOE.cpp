/*
 * Collects the extra data of an electronic order for the sales document held by objDocVendita and
 * writes the order file. The document supplies and receives back little more than its attachments
 * and progressive; the other fields live in this window and are passed to the generator in one
 * structure. Elabora saves the attachments, checks that the order writer is available, asks for a
 * file name, opens the log and generates. Problems counted on the way are shown from that log at
 * the end, whether or not a file was written.
 */
#include "einvoice/frmDocumentiVenditaDatiAggOE.h"
#include "ui_frmDocumentiVenditaDatiAggOE.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/DocumentoVendita.h"
#include "documents/frmDocumentiVendita.h"
#include "documents/frmLogFattureXml.h"
#include "einvoice/OrdineElettronico.h"
#include "einvoice/ui/FinestraDatiAggiuntivi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QUrl>

namespace {

// The end of an order export: with problems counted, the warning and the log in its window.
void ChiudiLogErroriOrdiniXML(QWidget *proprietario, int errori)
{
    // With no problems counted, neither the warning nor the log window appears.
    if (errori <= 0)
        return;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Attenzione durante la generazione degli ordini elettronici sono stati riscontrati "
                                "una serie di errori, si consiglia di correggerli e di rigenerarle."),
                 QStringLiteral("Metodo MakeOrdineElettronico"));
    auto *finestra = new frmLogFattureXml(proprietario ? proprietario->window() : nullptr);
    // The window frees itself when closed. If the log cannot be loaded it is never shown and so
    // never closed, which is why that path deletes it by hand.
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    if (!finestra->carica(FileLogOrdiniXML())) {
        delete finestra;
        return;
    }
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

} // namespace

frmDocumentiVenditaDatiAggOE::frmDocumentiVenditaDatiAggOE(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaDatiAggOE>())
    , m_db(Sessione::corrente().database())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmDocumentiVenditaDatiAggOE"),
                                 QStringLiteral("Dati aggiuntivi generazione ordine elettronico"),
                                 contenuto);
    const auto [esci, elabora] = aggiungiStrumentiDatiAggiuntivi(m_barra, this);
    // The options tool has no action of its own here: shown, never enabled.
    QAction *opzioni = aggiungiStrumento(m_barra, "mnuOpzioni", QStringLiteral("&Opzioni"), "preferences-system");
    opzioni->setEnabled(false);
    // The active field is checked before the run, as the Enter key does below.
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { (void) Elabora(); });
    registraStrumenti(this, {esci, elabora, opzioni});

    // The issue date field is admitted by its pointer, so it is registered whatever its widget
    // type.
    for (QWidget *w : controlliForm(this))
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || w == ui->txtIssueDateOrderReference)
            m_campi->aggiungi(w);
    m_campi->aggiungi(ui->txtProgressivoFile, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    // Enter anywhere writes the file; Esc goes back to the document.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Enter is consumed even when the active field is refused; no field of this window is
        // exempt from it.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (m_campi->validaCampoAttivo())
                (void) Elabora();
            return true;
        }
        return false;
    });

    // The position of each entry is the value sent as indOrderReference, from 0 for no reference
    // to 3 for a replaced order, so the order must not change.
    ui->cmbOrderReference->addItems({QStringLiteral("Nessuno (iniziale)"),
                                     QStringLiteral("Collegato"),
                                     QStringLiteral("Revocato"),
                                     QStringLiteral("Sostituito")});
    ui->cmbOrderReference->setCurrentIndex(0);
    // A counter never saved is shown as "0".
    ui->txtProgressivoInvioGlobale->setText(
        LeggiRiferimento(m_db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("0")));
    ui->tabSfondo->setCurrentIndex(0);
}

frmDocumentiVenditaDatiAggOE::~frmDocumentiVenditaDatiAggOE() = default;

// Needs objDocVendita to be set and does nothing without it. The order fields are not touched,
// because the document does not supply them.
void frmDocumentiVenditaDatiAggOE::Carica_Dati()
{
    if (!objDocVendita)
        return;
    const Documento &d = objDocVendita->documento().documento();
    ui->txtProgressivoFile->setText(QString::number(d.testata.paProgInvio));
    ui->lstAllegati->clear();
    ui->lstAllegati->addItems(d.allegati);
    // Comes after the fields are filled, so that the values accepted are the loaded ones.
    m_campi->accettaValori();
}

// Only the attachments return to the document, rebuilt from the list as shown; the order fields
// are read directly by Elabora and are not kept in the document here.
void frmDocumentiVenditaDatiAggOE::Salva_Dati()
{
    if (!objDocVendita)
        return;
    Documento &d = objDocVendita->documento().documento();
    d.allegati.clear();
    for (int i = 0; i < ui->lstAllegati->count(); ++i)
        d.allegati << ui->lstAllegati->item(i)->text();
}

void frmDocumentiVenditaDatiAggOE::ShowModal(QWidget *Caller, QWidget *Subcaller)
{
    // The window is shown first and the focus set afterwards, so that showing it does not take the
    // focus elsewhere.
    m_chiamanti.mostra(this, Caller, Subcaller, QSize(860, 560));
    // Typing starts in the first field, as Tab would first reach it.
    ui->txtAccountingCustomerParty->setFocus(Qt::OtherFocusReason);
}

bool frmDocumentiVenditaDatiAggOE::Elabora()
{
    if (!objDocVendita)
        return false;
    const QString titolo = windowTitle();
    // Saving precedes the checks, so the attachments reach the document even if no order can be
    // made or the file name is cancelled.
    Salva_Dati();
    // The order writer comes with the EDI exports; without them no order file can be made.
    if (!ScrittoreOrdinePreconcordatoDisponibile()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("La generazione dell'ordine elettronico non è disponibile: il modulo degli "
                                    "scambi EDI non è installato."),
                     titolo);
        return false;
    }
    DocumentoVendita &doc = objDocVendita->documento();
    // A document that already has a number keeps the one in the box; with 0 the next number is
    // proposed. The file name below is built from the box, so this has to run first.
    if (doc.testata().paProgInvio == 0)
        ui->txtProgressivoFile->setText(QString::number(ProssimoProgressivoOrdine(m_db)));
    const QString nome = NomeFileOrdineElettronico(m_db, ui->txtProgressivoFile->text());
    const QString cartella = LeggiRiferimento(m_db, ChiaviOrdineElettronico::InitDir, QString()).trimmed();
    // The last folder is used only if it still exists: "/ordini" and "x.xml" give "/ordini/x.xml",
    // otherwise the bare name is proposed.
    const QString proposta = !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella + QLatin1Char('/') + nome
                                                                                : nome;
    const QString scelto = ChiediNomeFileXml(this, proposta);
    if (scelto.isEmpty()) {
        avvisi().beep();
        return false;
    }

    // The log is opened after the name is confirmed, so a cancelled request does not touch it, and
    // before generation, whose problems are read from it at the end.
    ApriLogErroriOrdiniXML();
    int errori = 0;
    DatiOrdinePreconcordato dati;
    dati.salesOrderID = ui->txtSalesOrderID->text();
    dati.noteTestata = ui->txtNoteTestata->text();
    dati.customerReference = ui->txtCustomerReference->text();
    // A combo without a selection returns -1, which is sent as 0, no reference.
    dati.indOrderReference = qMax(0, ui->cmbOrderReference->currentIndex());
    dati.idOrderReference = ui->txtIdOrderReference->text();
    dati.issueDateOrderReference = ui->txtIssueDateOrderReference->Text();
    dati.endpointIDOrderReference = ui->txtEndpointIDOrderReference->text();
    dati.originatorDocumentReference = ui->txtOriginatorDocumentReference->text();
    dati.contract = ui->txtContract->text();
    dati.codiceOriginatorCustomerParty = ui->txtOriginCustomerParty->text();
    dati.codiceAccountingCustomerParty = ui->txtAccountingCustomerParty->text();
    // The progressive shown is a proposal: the file takes it under the lock, or the next one
    // free when another workstation took it meanwhile.
    avvisi().cursoreAttesa(true);
    // Both the chosen and the proposed name are passed, which lets a name left as proposed be told
    // from one the user changed.
    const EsitoOrdineElettronico esito = GeneraOrdineElettronico(m_db, doc, dati, scelto, proposta, errori);
    avvisi().cursoreAttesa(false);
    const bool scritto = esito.scritto;
    // The boxes and the last folder are updated only after a file was written. The number comes
    // from the document, since it may not be the one proposed, and the file is then opened with
    // the system's associated program.
    if (scritto) {
        ui->txtProgressivoFile->setText(QString::number(doc.testata().paProgInvio));
        ui->txtProgressivoInvioGlobale->setText(
            LeggiRiferimento(m_db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("0")));
        (void) ScriviRiferimento(m_db, ChiaviOrdineElettronico::InitDir, QFileInfo(esito.nomeFile).absolutePath());
        QDesktopServices::openUrl(QUrl::fromLocalFile(esito.nomeFile));
    } else {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Sono stati riscontrati degli errori bloccanti in fase di generazione "
                                    "dell'ordine elettronico."),
                     titolo);
    }
    // Runs on both outcomes, because a file can be written and still have problems counted; the
    // return value depends on the writing alone.
    ChiudiLogErroriOrdiniXML(this, errori);
    return scritto;
}

// Closing saves the attachments and marks the document as modified even if nothing changed, then
// gives back the windows held by ShowModal. The order fields are not stored.
void frmDocumentiVenditaDatiAggOE::closeEvent(QCloseEvent *e)
{
    Salva_Dati();
    if (objDocVendita)
        objDocVendita->setModificato(true);
    m_chiamanti.restituisci();
    QWidget::closeEvent(e);
}
