/*
 * Collects a file and a from/to selection of number, series and date, then runs the import of
 * orders and commitments into the session's current company database. The constructor registers
 * each field with `m_campi` and routes Enter and the OK button to `Ok()`. `Ok()` checks the file,
 * asks for confirmation, copies the fields into a selection, hands it to `ImportImpegni` and
 * reports the count it gets back. It never closes the window, so another selection can be imported
 * straight away.
 */
#include "documents/frmImportImpegni.h"
#include "ui_frmImportImpegni.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/Finestre.h"
#include "documents/ImportImpegni.h"

#include <QFileDialog>
#include <QFileInfo>

frmImportImpegni::frmImportImpegni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmImportImpegni>())
{
    ui->setupUi(this);
    ui->optTipo1->setChecked(true);
    m_campi->aggiungi(ui->txtNomeFile);
    for (QLineEdit *e : {ui->txtDaNumero, ui->txtANumero})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    for (QLineEdit *e : {ui->txtDaSerie, ui->txtASerie}) {
        m_campi->aggiungi(e);
        // This validation never refuses a value; it is there only for its side effect of turning
        // the series into capitals.
        m_campi->validazione(e, [e] {
            e->setText(e->text().toUpper());
            return true;
        });
    }
    // A single series unless the to-series is changed afterwards.
    connect(ui->txtDaSerie, &QLineEdit::textEdited, this, [this](const QString &t) { ui->txtASerie->setText(t); });
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, [this] {
        // The preselected filter must be spelled exactly like one of the entries passed below,
        // otherwise the dialog falls back to the first one, which shows all files.
        QString filtro = QStringLiteral("Archivi Corvella (*.mdb *.MDB)");
        const QString f = QFileDialog::getOpenFileName(this,
                                                       windowTitle(),
                                                       ui->txtNomeFile->text(),
                                                       QStringLiteral(
                                                           "Tutti Files (*);;Archivi Corvella (*.mdb *.MDB)"),
                                                       &filtro);
        // A cancelled dialog returns an empty name, and the path already in the field is kept.
        if (!f.isEmpty())
            ui->txtNomeFile->setText(f);
    });
    suInvio([this] { Ok(); });
    connect(ui->mnuOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuEsci, &QPushButton::clicked, this, &QDialog::reject);
}

frmImportImpegni::~frmImportImpegni() = default;

void frmImportImpegni::Ok()
{
    const QString percorso = ui->txtNomeFile->text().trimmed();
    const QFileInfo f(percorso);
    // isFile() is false for a folder as well as for a missing path, so both end in the same
    // message. An empty path is tested apart only to word the message differently.
    if (percorso.isEmpty() || !f.isFile() || !f.isReadable()) {
        avvisi().beep();
        avvisi().messaggio(percorso.isEmpty()
                               ? QStringLiteral("Indicare il file da cui importare i dati.")
                               : QStringLiteral(
                                   "File inesistente o percorso non accessibile. Indicare un percorso valido."),
                           windowTitle(),
                           Avvisi::Icona::Avviso);
        ui->txtNomeFile->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only an explicit yes goes on. No or a closed box stops here, before the selection is built
    // or the import started.
    if (avvisi().domanda(QStringLiteral("Attenzione gli ordini/impegni selezionati saranno importati.\rSi desidera "
                                        "proseguire?"),
                         windowTitle(),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    SelezioneImportImpegni s;
    s.daNumero = ui->txtDaNumero->text();
    s.aNumero = ui->txtANumero->text();
    s.daSerie = ui->txtDaSerie->text();
    s.aSerie = ui->txtASerie->text();
    s.daData = ui->txtDaData->Text();
    s.aData = ui->txtAData->Text();
    DatabaseAzienda &db = Sessione::corrente().database();
    EsitoImportImpegni e;
    QLabel *stato = ui->stbStato;
    // The import runs inside this call, so the event loop does not get to paint the label.
    // setText() alone would only schedule a paint; repaint() draws each progress text at once.
    const bool ok = ImportImpegni(db, TokenFinestra(this, db)).Esegui_Import(percorso, s, e, [stato](const QString &t) {
        stato->setText(t);
        stato->repaint();
    });
    // A failed import ends without a message from this window, and the counts in `e` are not
    // looked at.
    if (!ok)
        return;
    if (e.importati > 0)
        avvisi().messaggio(QStringLiteral("Importati n. ") + QString::number(e.importati)
                               + QStringLiteral(" ordini/impegni."),
                           windowTitle(),
                           Avvisi::Icona::Informazione);
    else
        avvisi().messaggio(QStringLiteral("Nessun documento da elaborare."), windowTitle(), Avvisi::Icona::Avviso);
}
