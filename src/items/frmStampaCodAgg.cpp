/*
 * Prints the additional codes of the items between two codes. The shared helper
 * CollegaIntervalloArticoliStampa connects the two code fields, their descriptions and the
 * buttons, and receives Stampa as the action to run. Stampa checks the range, builds the report's
 * texts and the query from the same two codes, and passes both to StampaArchivio.
 */
#include "items/frmStampaCodAgg.h"
#include "ui_frmStampaCodAgg.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "items/StampeArticoli.h"
#include "items/ui/CampiStampaArticoli.h"
#include "printing/StampaArchivio.h"

frmStampaCodAgg::frmStampaCodAgg(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaCodAgg>())
{
    ui->setupUi(this);
    CollegaIntervalloArticoliStampa(this,
                                    *m_campi,
                                    ui->txtDaCodiceArticolo,
                                    ui->txtDaDescrizioneArticolo,
                                    ui->txtACodiceArticolo,
                                    ui->txtADescrizioneArticolo,
                                    ui->mnuStampa,
                                    ui->mnuEsci,
                                    [this] { Stampa(); });
    // Enter leads to the same Stampa as the function given to the helper above.
    suInvio([this] { Stampa(); });
}

frmStampaCodAgg::~frmStampaCodAgg() = default;

// An invalid range ends the call before any query is built. The dialog is not closed after
// printing, so a second range can be printed.
void frmStampaCodAgg::Stampa()
{
    if (!IntervalloArticoliValido(ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, windowTitle()))
        return;
    const QString da = ui->txtDaCodiceArticolo->text().trimmed(), a = ui->txtACodiceArticolo->text().trimmed();
    // The trimmed codes used here also go into the query, so the range named on the report is the
    // one selected.
    const StampaArchivio::Testi parametri = ParametriIntervalloArticoli(da,
                                                                        a,
                                                                        ui->txtDaDescrizioneArticolo,
                                                                        ui->txtADescrizioneArticolo,
                                                                        QStringLiteral(" P.IVA: "));
    (void) StampaArchivio::stampa(Sessione::corrente().database(),
                                  QStringLiteral("Stampa codici aggiuntivi articoli"),
                                  QStringLiteral("Stampa codici aggiuntivi.xml"),
                                  StampeArticoli::sqlCodiciAggiuntivi(da, a),
                                  parametri,
                                  parentWidget() ? parentWidget() : this);
}
