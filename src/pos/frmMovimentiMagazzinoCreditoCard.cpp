/*
 * Asks how much loyalty credit to reverse and returns the amount through two public fields. The
 * caller must call impostaCredito and then RefreshCreditoResiduo before showing the dialog,
 * because the confirm compares against the residual text field and does not compute it again.
 * Cancelling leaves premutoOk false and the amount at zero.
 */
#include "pos/frmMovimentiMagazzinoCreditoCard.h"
#include "ui_frmMovimentiMagazzinoCreditoCard.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"

#include <QPushButton>

frmMovimentiMagazzinoCreditoCard::frmMovimentiMagazzinoCreditoCard(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmMovimentiMagazzinoCreditoCard>())
{
    ui->setupUi(this);
    m_campi->aggiungi(ui->txtImportoDaStornare, GestoreCampi::Aspetto::Proprio);
    // The field being edited is validated first, and the confirm goes on only if it passes.
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            cmdOk_Click();
    });
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    suInvio([this] { cmdOk_Click(); });
    ImpostaAltezzaDecimali(this, 315);
    // Centred at its own size, known only once laid out.
    adjustSize();
    CentraForm(this);
}

frmMovimentiMagazzinoCreditoCard::~frmMovimentiMagazzinoCreditoCard() = default;

void frmMovimentiMagazzinoCreditoCard::impostaCredito(double accumulato, double stornato, double daConfermare)
{
    ui->txtCreditoAccumulato->setText(FormattaImporto(Valuta::daDouble(accumulato)));
    ui->txtCreditoStornato->setText(FormattaImporto(Valuta::daDouble(stornato)));
    ui->txtCreditoStornatoTmp->setText(FormattaImporto(Valuta::daDouble(daConfermare)));
}

void frmMovimentiMagazzinoCreditoCard::RefreshCreditoResiduo()
{
    // Credit already reversed and credit still to be confirmed both reduce what is left: 50
    // accumulated, 20 reversed and 5 to confirm leave 25.
    const Valuta r = MyCcur(ui->txtCreditoAccumulato->Text()) - MyCcur(ui->txtCreditoStornato->Text())
                     - MyCcur(ui->txtCreditoStornatoTmp->Text());
    ui->txtCreditoResiduo->setText(FormattaImporto(r));
}

void frmMovimentiMagazzinoCreditoCard::cmdOk_Click()
{
    const Valuta importo = MyCcur(ui->txtImportoDaStornare->Text());
    // An amount equal to the residual passes, so the whole credit can be used.
    if (importo.toDouble() > MyCcur(ui->txtCreditoResiduo->Text()).toDouble()) {
        avvisi().messaggio(QStringLiteral("Attenzione il credito da stornare non può essere superiore al credito "
                                          "residuo"),
                           windowTitle(),
                           Avvisi::Icona::Informazione);
        return;
    }
    const QString soglia = LeggiRiferimento(Sessione::corrente().database(),
                                            QStringLiteral("Fidelity card: soglia minima storno credito"),
                                            QStringLiteral("0"));
    // With a threshold of 0 this refuses only negative amounts; with 5, an amount of 4.99 is
    // refused and 5 is accepted.
    if (MyCdbl(soglia) > importo.toDouble()) {
        avvisi().messaggio(QStringLiteral("Attenzione il credito da stornare non può essere inferiore alla soglia "
                                          "minima di euro ")
                               + soglia,
                           windowTitle(),
                           Avvisi::Icona::Informazione);
        return;
    }
    // Written only after both checks, and before the dialog closes, since the caller reads them
    // once exec has returned.
    importoDaStornare = importo.toDouble();
    premutoOk = true;
    accept();
}
