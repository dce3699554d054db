/*
 * Dialog that exports the open sales document as a Euritmo file. Elabora asks for a path and calls
 * MakeFatturaEDIEuritmo, which checks the document type, adds the optional reference rows to the
 * document, and then writes the file with the options on screen. The sender identifiers and the
 * two check boxes on codes and recipient are loaded from the settings in the constructor and saved
 * once when the dialog goes away. The opener has to set objDocVendita before the export is
 * started, since without it the export fails.
 */
#include "exchange/frmDocumentiVenditaExportEuritmo.h"
#include "ui_frmDocumentiVenditaExportEuritmo.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/DocumentoVendita.h"
#include "documents/frmDocumentiVendita.h"
#include "exchange/EsportazioneEuritmo.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Asks the session for its database at each use, so the dialog keeps no reference of its own.
DatabaseAzienda &dbEuritmo()
{
    return Sessione::corrente().database();
}

} // namespace

frmDocumentiVenditaExportEuritmo::frmDocumentiVenditaExportEuritmo(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmDocumentiVenditaExportEuritmo>())
{
    ui->setupUi(this);
    m_barra = barraElaboraEsci([this] { Elabora(); }, [this] { close(); });

    for (QLineEdit *e : {ui->txtIdEdiMitt1, ui->txtIdEdiMitt2, ui->txtIdEdiMitt3, ui->txtNumeroDocRif})
        m_campi->aggiungi(e);
    m_campi->aggiungi(ui->txtDataDocRif, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtDataDocRif, [this] { return VerificaDataCampo(ui->txtDataDocRif); });
    // A reference number is one word in the reference row: its blanks become "_".
    m_campi->allUscita(ui->txtNumeroDocRif,
                       [this] { ui->txtNumeroDocRif->setText(ui->txtNumeroDocRif->text().replace(u' ', u'_')); });
    for (QWidget *w : std::initializer_list<QWidget *>{ui->chkDestinatarioUgualeMittente,
                                                       ui->chkCodArtUguali,
                                                       ui->chkAggiungiRiferimenti,
                                                       ui->cmbCausaleReso,
                                                       ui->cmbTipoDocRif})
        m_campi->aggiungi(w);

    // The position of an entry is cast straight to CausaleReso on export, so the texts must keep
    // the order of that enumeration.
    ui->cmbCausaleReso->addItems({QStringLiteral("Nessuna variazione"),
                                  QStringLiteral("Reso (RE)"),
                                  QStringLiteral("Differenza di quantità (DQ)"),
                                  QStringLiteral("Differenza di prezzo (DP)")});
    // These follow TipoDocumentoRiferito in the same way; an entry inserted in the middle would
    // shift the meaning of those after it.
    ui->cmbTipoDocRif->addItems({QStringLiteral("Nessun riferimento"),
                                 QStringLiteral("Fattura fornitore (RIF.NS.FT.)"),
                                 QStringLiteral("Bolla fornitore (RIF.NS.DDT)"),
                                 QStringLiteral("Bolla di reso (RIF.VS.DDT)"),
                                 QStringLiteral("Lettera di sollecito (RIF.VS.SOL)"),
                                 QStringLiteral("Numero di partita (RIF.VS.PAR)")});
    ui->cmbCausaleReso->setCurrentIndex(0);
    ui->cmbTipoDocRif->setCurrentIndex(0);
    connect(ui->chkAggiungiRiferimenti, &QCheckBox::toggled, this, [this](bool c) { riferimentiAttivi(c); });
    // toggled fires only on a change, so the initial disabled state has to be set by hand.
    riferimentiAttivi(false);

    const EsportazioneEuritmo::Opzioni o = EsportazioneEuritmo::LeggiImpostazioni(dbEuritmo());
    ui->txtIdEdiMitt1->setText(o.idMittente1);
    ui->txtIdEdiMitt2->setText(o.idMittente2);
    ui->txtIdEdiMitt3->setText(o.idMittente3);
    ui->chkCodArtUguali->setChecked(o.codArtUguali);
    ui->chkDestinatarioUgualeMittente->setChecked(o.destinatarioUgualeMittente);
    m_campi->accettaValori();
    adjustSize();
    CentraForm(this);
}

// Covers a dialog destroyed without a close event. The widgets can still be read here, because
// members are destroyed after the destructor's body.
frmDocumentiVenditaExportEuritmo::~frmDocumentiVenditaExportEuritmo()
{
    scriviImpostazioni();
}

void frmDocumentiVenditaExportEuritmo::closeEvent(QCloseEvent *e)
{
    scriviImpostazioni();
    DialogoBase::closeEvent(e);
}

// Reached from both closeEvent and the destructor, with m_scritte letting only the first write
// through. The flag is set before the attempt, so a failed save is reported once and not tried
// again. With the database closed nothing is written and the flag stays clear. The reference
// fields are not saved, as they concern a single document.
void frmDocumentiVenditaExportEuritmo::scriviImpostazioni()
{
    if (m_scritte || !dbEuritmo().aperto())
        return;
    m_scritte = true;
    EsportazioneEuritmo::Opzioni o;
    o.idMittente1 = ui->txtIdEdiMitt1->text().trimmed();
    o.idMittente2 = ui->txtIdEdiMitt2->text().trimmed();
    o.idMittente3 = ui->txtIdEdiMitt3->text().trimmed();
    o.codArtUguali = ui->chkCodArtUguali->isChecked();
    o.destinatarioUgualeMittente = ui->chkDestinatarioUgualeMittente->isChecked();
    if (!EsportazioneEuritmo::ScriviImpostazioni(dbEuritmo(), o))
        erroreNonGestito(dbEuritmo().ultimoErrore(), windowTitle());
}

// Switches the labels together with their fields. The values are left as they are, since the
// export reads them only when the box is ticked.
void frmDocumentiVenditaExportEuritmo::riferimentiAttivi(bool attivi)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbCausaleReso,
                                                       ui->cmbTipoDocRif,
                                                       ui->txtNumeroDocRif,
                                                       ui->txtDataDocRif,
                                                       ui->lblCausaleReso,
                                                       ui->lblTipoDocRif,
                                                       ui->lblNumeroDocRif,
                                                       ui->lblDataDocRif}) {
        if (attivi)
            ColoraControlliAttivi(w);
        else
            ColoraControlliInattivi(w);
    }
}

// Returns an empty string when the user cancels. AnyFile lets the user type a name that does not
// exist yet.
QString frmDocumentiVenditaExportEuritmo::SelezionaFileEDI()
{
    const QString filtri = QStringLiteral("Tutti Files (*.*);;File di testo (*.TXT)");
    QFileDialog dialogo(this, QString(), QString(), filtri);
    dialogo.setObjectName(QStringLiteral("dlgSfoglia"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Section 1 of the list split at ";;" is the second filter, so the dialog starts on the *.TXT
    // files.
    dialogo.selectNameFilter(filtri.section(QStringLiteral(";;"), 1, 1));
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}

// Cancelling the file choice only beeps and leaves the dialog open, as does a failed export after
// its message. Success closes the dialog, and closing it saves the settings.
void frmDocumentiVenditaExportEuritmo::Elabora()
{
    const QString percorso = SelezionaFileEDI();
    if (percorso.isEmpty()) {
        avvisi().beep();
        return;
    }
    if (MakeFatturaEDIEuritmo(objDocVendita, percorso)) {
        close();
        return;
    }
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore non gestito in fase di generazione del documento elettronico nel formato "
                                "Euritmo"),
                 windowTitle());
}

bool frmDocumentiVenditaExportEuritmo::MakeFatturaEDIEuritmo(frmDocumentiVendita *documento, const QString &percorso)
{
    if (!documento)
        return false;
    DocumentoVendita &doc = documento->documento();
    const QString tipo = documento->DocVe();
    // Tested before anything else, so an unsupported document is turned down with its rows still
    // unchanged.
    if (!EsportazioneEuritmo::TipoSupportato(tipo)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il tipo di documento ") + tipo
                         + QStringLiteral(" attualmente non è supportato per la trasmissione elettronica."),
                     windowTitle());
        return false;
    }
    if (ui->chkAggiungiRiferimenti->isChecked()) {
        EsportazioneEuritmo::Riferimenti r;
        // A combo box without a selection gives index -1; qMax turns it into 0, the first entry,
        // before the cast.
        r.causale = static_cast<EsportazioneEuritmo::CausaleReso>(qMax(0, ui->cmbCausaleReso->currentIndex()));
        r.tipo = static_cast<EsportazioneEuritmo::TipoDocumentoRiferito>(qMax(0, ui->cmbTipoDocRif->currentIndex()));
        r.numero = ui->txtNumeroDocRif->text().trimmed();
        r.data = ui->txtDataDocRif->data();
        const bool aggiunti = EsportazioneEuritmo::AggiungiRiferimenti(doc, r);
        // Called before the result is tested, so the document window learns of changed rows even
        // if adding the references failed.
        documento->RigheVariateAltrove();
        if (!aggiunti)
            return false;
    }
    // Read from the fields rather than from the settings, because what the user has just typed is
    // saved only on closing.
    EsportazioneEuritmo::Opzioni o;
    o.idMittente1 = ui->txtIdEdiMitt1->text().trimmed();
    o.idMittente2 = ui->txtIdEdiMitt2->text().trimmed();
    o.idMittente3 = ui->txtIdEdiMitt3->text().trimmed();
    o.destinatarioUgualeMittente = ui->chkDestinatarioUgualeMittente->isChecked();
    o.codArtUguali = ui->chkCodArtUguali->isChecked();
    avvisi().cursoreAttesa(true);
    const bool scritto
        = EsportazioneEuritmo::Scrivi(dbEuritmo(), tipo, doc.documento(), doc.totali(), o, percorso, windowTitle());
    // The cursor is restored before the result is tested, so a failed write does not leave it
    // waiting.
    avvisi().cursoreAttesa(false);
    if (!scritto)
        return false;
    // Opens the new file with the program the system associates with it. Whether that works has no
    // bearing on the result, as the file is already written.
    QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
    return true;
}
