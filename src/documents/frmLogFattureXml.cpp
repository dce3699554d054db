/*
 * Shows an error log in a window of its own after e-invoices have been generated, and asks for the
 * name under which an e-invoice file is saved. `ChiudiLogErroriFattureXML()` creates the log
 * window, fills it through `carica()` and shows it only if the file could be read.
 * `ChiediNomeFileXml()` stands apart and only returns the chosen name, without writing anything.
 */
#include "documents/frmLogFattureXml.h"
#include "ui_frmLogFattureXml.h"

#include "core/Avvisi.h"
#include "core/TestoUtf8.h"
#include "core/ui/ControlliForm.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

frmLogFattureXml::frmLogFattureXml(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmLogFattureXml>())
{
    ui->setupUi(this);
    // The log's boxes line up only in a fixed-pitch font.
    ui->txtLog->setFont(QFont(QStringLiteral("Courier New"), 9));
    ui->txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(ui->cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    CentraForm(this);
}

frmLogFattureXml::~frmLogFattureXml() = default;

bool frmLogFattureXml::carica(const QString &file)
{
    // The text and the title change only once the file is open, so a failed call leaves the window
    // as it was.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    ui->txtLog->setPlainText(TestoUtf8::righe(f.readAll()).join(QLatin1Char('\n')));
    setWindowTitle(QFileInfo(file).fileName());
    return true;
}

QString frmLogFattureXml::testo() const
{
    return ui->txtLog->toPlainText();
}

void ChiudiLogErroriFattureXML(QWidget *proprietario, int errori, const QString &fileLog)
{
    if (errori <= 0)
        return;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Attenzione durante la generazione delle fatture elettroniche sono stati riscontrati "
                                "una serie di errori, si consiglia di correggerli e di rigenerarle."),
                 QStringLiteral("Metodo MakeFatturaElettronicaPAPR"));
    if (fileLog.isEmpty())
        return;
    // The parent is the owner's top-level window, so the log window is destroyed with it at the
    // latest.
    auto *finestra = new frmLogFattureXml(proprietario ? proprietario->window() : nullptr);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    if (!finestra->carica(fileLog)) {
        // The window has not been shown, so no close will ever trigger WA_DeleteOnClose; it must
        // be deleted by hand.
        delete finestra;
        return;
    }
    finestra->show();
    finestra->raise();
    finestra->activateWindow();
}

QString ChiediNomeFileXml(QWidget *proprietario, const QString &proposto)
{
    const QString filtri = QStringLiteral("Tutti Files (*.*);;File di testo (*.xml)");
    QFileDialog dialogo(proprietario, QString(), QString(), filtri);
    dialogo.setObjectName(QStringLiteral("dlgSalvaFileXml"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // Section 1 of the list split at ";;" is the second entry, "File di testo (*.xml)", which
    // starts selected in place of the first.
    dialogo.selectNameFilter(filtri.section(QStringLiteral(";;"), 1, 1));
    const QFileInfo info(proposto);
    // The folder is made when missing; one that cannot be made: the name alone is proposed.
    if (info.isAbsolute() && QDir().mkpath(info.absolutePath()))
        dialogo.setDirectory(info.absolutePath());
    // Only the bare name goes in here, since the folder was set just above when it was usable. For
    // a relative proposal the dialog keeps its own starting folder.
    dialogo.selectFile(info.fileName());
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().first();
}
