/*
 * Lets the user pick two archive folders from fixed lists and stores the choices as list
 * positions. The owner sets nomeOggettoParametri, calls CaricaImpostazioni and then exec, because
 * the constructor only fills the lists. Ok stores and accepts, while cancelling leaves the
 * settings untouched.
 */
#include "einvoice/frmImportFattureXMLOpzioni.h"
#include "ui_frmImportFattureXMLOpzioni.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/ImportFattureXML.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>

frmImportFattureXMLOpzioni::frmImportFattureXMLOpzioni(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmImportFattureXMLOpzioni>())
    , m_db(Sessione::corrente().database())
{
    ui->setupUi(this);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *ok = aggiungiStrumento(barra, "mnuOk", QStringLiteral("&Ok"), "dialog-ok");
    QAction *annulla = aggiungiStrumento(barra, "mnuAnnulla", QStringLiteral("&Annulla"), "dialog-cancel");
    layout()->setMenuBar(barra);
    ImpostaScorciatoieMenu(barra);
    connect(ok, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(annulla, &QAction::triggered, this, &QDialog::reject);
    // The position is what gets stored, so reordering entries or inserting one before the end
    // would change the meaning of settings already saved. The two lists differ only at position 1,
    // DaElaborare here and DaConservare below; position 4, for instance, is ElaborateMagazzino in
    // both.
    ui->cmbDirectoryIniziale->addItems({QString(),
                                        QStringLiteral("IN_FAT\\DaElaborare"),
                                        QStringLiteral("IN_FAT\\DaElaborareMagazzino"),
                                        QStringLiteral("IN_FAT\\DaElaborarePrimaNota"),
                                        QStringLiteral("IN_FAT\\ElaborateMagazzino"),
                                        QStringLiteral("IN_FAT\\ElaboratePrimaNota")});
    ui->cmbDirectorySpostamento->addItems({QString(),
                                           QStringLiteral("IN_FAT\\DaConservare"),
                                           QStringLiteral("IN_FAT\\DaElaborareMagazzino"),
                                           QStringLiteral("IN_FAT\\DaElaborarePrimaNota"),
                                           QStringLiteral("IN_FAT\\ElaborateMagazzino"),
                                           QStringLiteral("IN_FAT\\ElaboratePrimaNota")});
    m_campi->aggiungi(ui->cmbDirectoryIniziale);
    m_campi->aggiungi(ui->cmbDirectorySpostamento);
    suInvio([this] { Ok(); });
    CentraForm(this);
}

frmImportFattureXMLOpzioni::~frmImportFattureXMLOpzioni() = default;

void frmImportFattureXMLOpzioni::CaricaImpostazioni()
{
    // Never saved: the empty entry shows, whatever the browse then starts from.
    const auto indice = [this](const QString &chiave) {
        // The key is a fixed text plus the import's name, so with "magazzino" it ends in "file
        // import magazzino". A stored text that is not a number becomes 0 through toInt.
        return LeggiRiferimento(m_db, chiave + nomeOggettoParametri, QStringLiteral("0")).toInt();
    };
    ui->cmbDirectoryIniziale->setCurrentIndex(
        indice(QStringLiteral("Archivio SDI: Indice directory iniziale file import ")));
    ui->cmbDirectorySpostamento->setCurrentIndex(
        indice(QStringLiteral("Archivio SDI: Indice directory spostamento file import ")));
}

void frmImportFattureXMLOpzioni::SalvaImpostazioni()
{
    if (!ImportFattureXML::SalvaIndiciCartelle(m_db,
                                               nomeOggettoParametri,
                                               ui->cmbDirectoryIniziale->currentIndex(),
                                               ui->cmbDirectorySpostamento->currentIndex()))
        qWarning("import options: settings not saved");
}

// Stores whatever positions are showing, so running the dialog without CaricaImpostazioni would
// write the two empty entries over the saved ones. A failed save is only logged, and the dialog
// closes all the same.
void frmImportFattureXMLOpzioni::Ok()
{
    SalvaImpostazioni();
    accept();
}

// An empty text is passed on empty whatever pausa says, so no lone waiting note appears. Otherwise
// "Lettura" with pausa set becomes "Lettura, attendere...".
void frmImportFattureXMLOpzioni::MsgBar(const QString &testo, bool pausa)
{
    avvisi().barraStato(testo.isEmpty() ? QString() : pausa ? testo + QStringLiteral(", attendere...") : testo);
}
