/*
 * Asks for the folder of a RIBA file and keeps the answer in the settings. scegli runs the whole
 * exchange: the constructor fills the field from the stored path, Ok checks it and copies it to
 * PercorsoRiba, and done stores the field's text as the dialog ends.
 */
#include "receivables/frmRIBA.h"
#include "ui_frmRIBA.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/SfogliaCartella.h"

#include <QDir>

namespace {

// Settings named after the window's caption.
const QString Destinazione = QStringLiteral("Indicatore destinazione RIBA frmRIBA");
const QString Percorso = QStringLiteral("Percorso RIBA frmRIBA");

} // namespace

frmRIBA::frmRIBA(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmRIBA>())
{
    ui->setupUi(this);
    m_campi->aggiungi(ui->txtPercorso);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(ui->cmdSfoglia, &QPushButton::clicked, this, [this] { Sfoglia(); });
    suInvio([this] { Ok(); });
    LoadControlli();
    CentraForm(this);
}

frmRIBA::~frmRIBA() = default;

QString frmRIBA::CartellaPredefinita()
{
    // The program's own folder for the files it hands to the banks, made when first proposed.
    const QString c = Ambiente::cartellaProgramma() + QStringLiteral("/RIBA");
    QDir().mkpath(c);
    return QDir::toNativeSeparators(c);
}

void frmRIBA::setDesBanca(const QString &testo)
{
    ui->lblDesBanca->setText(testo);
}

void frmRIBA::setDesAggiuntiva(const QString &testo)
{
    ui->lblDesAggiuntiva->setText(testo);
}

void frmRIBA::LoadControlli()
{
    // No diskette drive here: every stored choice reads as a folder.
    ui->optAltro->setChecked(true);
    // The default is an argument, so CartellaPredefinita runs, and makes its folder, even when a
    // stored path is then used.
    ui->txtPercorso->setText(LeggiRiferimentoMemo(Percorso, CartellaPredefinita()));
}

void frmRIBA::SaveControlli()
{
    (void) ScriviRiferimento(Destinazione, QStringLiteral("2"));
    (void) ScriviRiferimentoMemo(Percorso, ui->txtPercorso->text());
}

// In QDialog accept, reject and Esc all end here, so this one override covers them.
void frmRIBA::done(int r)
{
    // Remembered also when the window is left without confirming.
    SaveControlli();
    DialogoBase::done(r);
}

void frmRIBA::Sfoglia()
{
    ui->optAltro->setChecked(true);
    ui->txtPercorso->setText(
        SfogliaCartella(ui->txtPercorso->text(),
                        this,
                        QStringLiteral("&Selezionare la directory di destinazione per il file riba generato")));
    ui->txtPercorso->setFocus(Qt::OtherFocusReason);
}

void frmRIBA::Ok()
{
    // Trimmed only for the check, so that a field of blanks counts as empty; on failure the dialog
    // stays open with the focus in the field.
    const QString p = ui->txtPercorso->text().trimmed();
    if (p.isEmpty() || !IsPercorsoValido(p)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Indicare un percorso valido per il file da generare."), windowTitle());
        ui->txtPercorso->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Kept as typed; scegli trims it before handing it to the caller.
    PercorsoRiba = ui->txtPercorso->text();
    accept();
}

std::optional<QString> frmRIBA::scegli(const QString &desBanca, qint32 distinta, QWidget *parent)
{
    frmRIBA f(parent);
    f.setDesBanca(desBanca);
    f.setDesAggiuntiva(QStringLiteral("Distinta n. ") + QString::number(distinta));
    // A caller may have the wait cursor on, which has to go before the user is asked for input.
    avvisi().cursoreAttesa(false);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.PercorsoRiba.trimmed();
}
