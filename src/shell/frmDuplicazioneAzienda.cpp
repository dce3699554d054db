/*
 * Takes a source company code, shown for reference, and lets the user type the code of the copy.
 * Nothing is copied here: Elabora checks the typed code, asks for confirmation and leaves the
 * result in CodiceNuovaAzienda, with premutoOk telling the caller that it is valid.
 */
#include "shell/frmDuplicazioneAzienda.h"
#include "ui_frmDuplicazioneAzienda.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"

frmDuplicazioneAzienda::frmDuplicazioneAzienda(const QString &codiceAzienda, QWidget *parent)
    : DialogoElabora(parent)
    , ui(std::make_unique<Ui::frmDuplicazioneAzienda>())
{
    ui->setupUi(this);
    preparaDialogo();
    m_campi->aggiungi(ui->txtCodNuovaAzienda, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::LettereNumeri);
    m_campi->allUscita(ui->txtCodNuovaAzienda,
                       [this] { ui->txtCodNuovaAzienda->setText(ui->txtCodNuovaAzienda->text().trimmed().toUpper()); });
    ui->txtCodAzienda->setText(codiceAzienda);
    ColoraControlliInattivi(ui->txtCodAzienda);
    ui->txtCodNuovaAzienda->setFocus();
}

frmDuplicazioneAzienda::~frmDuplicazioneAzienda() = default;

void frmDuplicazioneAzienda::Elabora()
{
    const QString caption = windowTitle();
    // Trimmed and put in capitals again, so the checks do not depend on the field's exit handler
    // having run: " ab1 " becomes "AB1".
    const QString nuovo = ui->txtCodNuovaAzienda->text().trimmed().toUpper();
    auto rifiuta = [this](const QString &testo, const QString &titolo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        ui->txtCodNuovaAzienda->setFocus();
    };
    // Each refusal returns with the window still open and the focus back on the code.
    if (nuovo == ui->txtCodAzienda->text().trimmed().toUpper())
        return rifiuta(QStringLiteral("Indicare un codice azienda diverso dal codice azienda da duplicare."), caption);
    if (nuovo.isEmpty())
        return rifiuta(QStringLiteral("Indicare il codice azienda di tre caratteri (di solito i tre caratteri iniziali "
                                      "della denominazione o ragione sociale dell'azienda)."),
                       caption + QStringLiteral(" - Campo obbligatorio"));
    if (nuovo.size() < 3)
        return rifiuta(QStringLiteral("Il codice azienda deve essere composto di 3 caratteri."), caption);
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Confermi i dati di creazione?"), caption))
        return;
    // Written only after every check and the confirmation; a caller that finds premutoOk unset
    // must ignore the code.
    CodiceNuovaAzienda = nuovo;
    premutoOk = true;
    accept();
}
