#pragma once

#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <memory>

namespace Ui {
class frmDownloadAttesa;
}

// The wait window of the update download: an animation for a second, then the download.
class frmDownloadAttesa : public QDialog
{
    Q_OBJECT
public:
    explicit frmDownloadAttesa(QWidget *parent = nullptr);
    ~frmDownloadAttesa() override;

    QString NomeFileUrl;
    QString NomeFilePc;
    bool RisultatoDownload = false;
    QString MotivoErrore;

    void StartDownload();

private:
    void tick();

    std::unique_ptr<Ui::frmDownloadAttesa> ui;
    std::array<QPixmap, 3> Fotogramma;
    QTimer Timer1;
    int m_fotogramma = 0;
    int m_tick = 0;
};
