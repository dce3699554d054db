/*
 * Asks for the folder of an earlier installation and checks it before giving it to the caller.
 * Elabora refuses the current folder, then an empty path, then asks for confirmation; only after
 * all three does it set pathPrecedente and premutoOk and accept the dialog. No company is moved
 * here.
 */
#include "shell/frmTrasferisciAziende.h"
#include "ui_frmTrasferisciAziende.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/SfogliaCartella.h"

#include <QDir>
#include <QFileInfo>

frmTrasferisciAziende::frmTrasferisciAziende(QWidget *parent)
    : DialogoElabora(parent)
    , ui(std::make_unique<Ui::frmTrasferisciAziende>())
{
    ui->setupUi(this);
    preparaDialogo();
    m_campi->aggiungi(ui->txtPathPrecedente);
    // The folder another installation of the program usually has.
    ui->txtPathCorrente->setText(Ambiente::cartellaProgramma());
    // The destination is shown for information only: it is the folder of the running program and
    // cannot be edited.
    ui->txtPathCorrente->setEnabled(false);
    ColoraControlliInattivi(ui->txtPathCorrente);
    const QString solita = QDir::homePath() + QStringLiteral("/.local/share/corvella");
    // The usual folder is proposed only if it exists and is not the program's own, which Elabora
    // would refuse as both source and destination.
    if (EsisteCartella(solita) && QDir(solita) != QDir(Ambiente::cartellaProgramma()))
        ui->txtPathPrecedente->setText(solita);
    connect(ui->cmdBrowse, &QPushButton::clicked, this, [this] {
        ui->txtPathPrecedente->setText(
            SfogliaCartella(ui->txtPathPrecedente->text(),
                            this,
                            QStringLiteral("&Selezionare la directory contenente la precedente installazione:")));
    });
    ui->txtPathPrecedente->setFocus();
}

frmTrasferisciAziende::~frmTrasferisciAziende() = default;

void frmTrasferisciAziende::Elabora()
{
    const QString caption = windowTitle();
    const QString precedente = ui->txtPathPrecedente->text().trimmed();
    // Shared by the two refusals: the dialog stays open with the focus on the path to correct.
    auto rifiuta = [this](const QString &testo, const QString &titolo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        ui->txtPathPrecedente->setFocus();
    };
    // Folder names differ by case on Linux: the same folder is told by what it is.
    const bool stessa = TogliBarraFinalePercorso(precedente).toUpper()
                            == TogliBarraFinalePercorso(ui->txtPathCorrente->text().trimmed()).toUpper()
                        || (!precedente.isEmpty() && EsisteCartella(precedente)
                            && QFileInfo(precedente).canonicalFilePath()
                                   == QFileInfo(ui->txtPathCorrente->text()).canonicalFilePath());
    // A symbolic link to the current folder has a different text but the same canonical path, so
    // it is caught too. The existence test comes first because canonicalFilePath() returns an
    // empty string for a missing path, and two empty strings would count as equal.
    if (stessa)
        return rifiuta(QStringLiteral(
                           "La cartella di origine e quella di destinazione coincidono, impossibile continuare."),
                       caption);
    // The path was trimmed above, so one made of spaces alone is refused here as well.
    if (precedente.isEmpty())
        return rifiuta(QStringLiteral("Indicare il percorso di installazione precedente."),
                       caption + QStringLiteral(" - Campo obbligatorio"));
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi i dati per il trasferimento delle aziende?"), caption))
        return;
    pathPrecedente = precedente;
    premutoOk = true;
    accept();
}
