/*
 * One timer drives both the picture and the start of the work: the constructor draws three frames
 * and starts it, and the tenth tick calls StartDownload. NomeFileUrl and NomeFilePc must therefore
 * be set before that tick. The window closes by itself when the download returns.
 */
#include "shell/frmDownloadAttesa.h"

#include "core/ui/ControlliForm.h"
#include "shell/AggiornamentoProgramma.h"
#include "ui_frmDownloadAttesa.h"

#include <QPainter>

namespace {

// A ring with its bright dot at one of three places.
QPixmap fotogramma(int indice)
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x90, 0xa4, 0xc0), 4));
    g.drawEllipse(QRectF(8, 8, 32, 32));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x20, 0x60, 0xc0));
    const QPointF centri[] = {{24, 8}, {38, 32}, {10, 32}};
    g.drawEllipse(centri[indice], 6, 6);
    return p;
}

} // namespace

frmDownloadAttesa::frmDownloadAttesa(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDownloadAttesa>())
{
    ui->setupUi(this);
    for (int i = 0; i < 3; ++i)
        Fotogramma[i] = fotogramma(i);
    ui->Image1->setPixmap(Fotogramma[0]);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmDownloadAttesa::tick);
    Timer1.start();
    adjustSize();
    CentraForm(this);
}

frmDownloadAttesa::~frmDownloadAttesa() = default;

void frmDownloadAttesa::tick()
{
    ++m_fotogramma;
    ++m_tick;
    ui->Image1->setPixmap(Fotogramma[m_fotogramma - 1]);
    if (m_fotogramma == 3)
        m_fotogramma = 0;
    // Equality lets the download start once: ticks that arrive while it runs already count 11 and
    // more.
    if (m_tick == 10)
        StartDownload();
}

// accept() follows a failed download too, so the outcome is in RisultatoDownload, not in the
// dialog's result.
void frmDownloadAttesa::StartDownload()
{
    // The animation goes on while the download waits for the network.
    RisultatoDownload = ScaricaFileDaURL(QUrl(NomeFileUrl), NomeFilePc, &MotivoErrore);
    Timer1.stop();
    accept();
}
