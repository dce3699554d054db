/*
 * Shows a frameless window with the firm's details, the program version and a picture, and closes
 * it by itself. The caller fills the public fields before mostra(); its exec() leads to showEvent,
 * which puts them in place and starts the timer whose accept() ends exec().
 */
#include "shell/frmViewLogo.h"
#include "ui_frmViewLogo.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "shell/LogoAzienda.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

frmViewLogo::frmViewLogo(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmViewLogo>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::FramelessWindowHint);
    CentraForm(this);
}

frmViewLogo::~frmViewLogo() = default;

int frmViewLogo::mostra()
{
    return exec();
}

void frmViewLogo::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A later show event must not start a second timer.
    if (m_avviato)
        return;
    m_avviato = true;
    ui->lblDitta->setText(RagioneSociale.trimmed());
    ui->lblVersione->setText(QStringLiteral("Versione ")
                             + InformazioniProgramma::Revisione(InformazioniProgramma::Versione()));
    ui->lblPartitaIva->setText(PartitaIva.trimmed().isEmpty() ? QString()
                                                              : QStringLiteral("P.IVA ") + PartitaIva.trimmed());
    if (!QFileInfo::exists(Immagine)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare l'immagine"), windowTitle().toUpper());
        // Queued, so accept() runs from the event loop and not while the window is still being
        // shown.
        QTimer::singleShot(0, this, &QDialog::accept);
        return;
    }
    QImageReader lettore(Immagine);
    const QImage i = lettore.read();
    // A file that exists but cannot be decoded leaves the picture out; the wait still runs.
    if (!i.isNull())
        ui->imgLogo->setPixmap(
            QPixmap::fromImage(i).scaled(width() - 9, height() - 9, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A timer, not the clock: the wait lasts the given seconds across midnight too.
    QTimer::singleShot(qMax(0, Durata) * 1000, this, &QDialog::accept);
}
