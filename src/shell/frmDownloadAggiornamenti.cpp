/*
 * Lets the user start the download of the program's update. scarica() obtains the address and the
 * destination file, hands them to a modal frmDownloadAttesa and then reads the outcome from that
 * window's fields. Success closes this dialog as accepted; a failure leaves it open, so the user
 * can try again or cancel.
 */
#include "shell/frmDownloadAggiornamenti.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "shell/AggiornamentoProgramma.h"
#include "shell/frmDownloadAttesa.h"
#include "ui_frmDownloadAggiornamenti.h"

#include <QUrl>

frmDownloadAggiornamenti::frmDownloadAggiornamenti(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDownloadAggiornamenti>())
{
    ui->setupUi(this);
    ui->lblNomeFileSetup->setText(AggiornamentoProgramma::nomeFileSetup(Ambiente::cartellaProgramma()));
    connect(ui->cmdScaricaAggiornamento, &QPushButton::clicked, this, &frmDownloadAggiornamenti::scarica);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    CentraForm(this);
}

frmDownloadAggiornamenti::~frmDownloadAggiornamenti() = default;

void frmDownloadAggiornamenti::scarica()
{
    QUrl indirizzo;
    QString file, motivo;
    bool riuscito = AggiornamentoProgramma::preparaDownload(&indirizzo, &file, &motivo);
    // When the preparation fails the waiting window is skipped, and both kinds of failure end in
    // the same message below.
    if (riuscito) {
        frmDownloadAttesa attesa(this);
        attesa.NomeFileUrl = indirizzo.toString();
        attesa.NomeFilePc = file;
        avvisi().cursoreAttesa(true);
        attesa.exec();
        avvisi().cursoreAttesa(false);
        // Read after exec() has returned; the outcome comes from this field, not from the dialog's
        // return code.
        riuscito = attesa.RisultatoDownload;
        motivo = attesa.MotivoErrore;
    }
    if (!riuscito) {
        mostraAvviso(QStringLiteral("Download degli aggiornamenti non riuscito.\n") + motivo, windowTitle());
        return;
    }
    mostraInformazione(QStringLiteral("Gli aggiornamenti sono stati scaricati con successo nel file:\n") + file
                           + QStringLiteral("\nChiudere il programma e avviare l'installazione degli aggiornamenti."),
                       windowTitle());
    accept();
}
