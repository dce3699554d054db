/*
 * Prints the accounting data of the items between two codes. The fields and buttons are connected
 * by the shared helper CollegaIntervalloArticoliStampa, which receives Stampa as its action; Enter
 * reaches it through suInvio. Stampa checks the range, prepares the report's texts and the query,
 * and also passes StampaArchivio the formats from StampeArticoli::formatiContabile.
 */
#include "items/frmStampaContabile.h"
#include "ui_frmStampaContabile.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Sessione.h"
#include "items/StampeArticoli.h"
#include "items/ui/CampiStampaArticoli.h"
#include "printing/StampaArchivio.h"

frmStampaContabile::frmStampaContabile(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmStampaContabile>())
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
    suInvio([this] { Stampa(); });
}

frmStampaContabile::~frmStampaContabile() = default;

// Nothing is printed when the range is refused. The print's result is not used, and the dialog
// stays open in either case.
void frmStampaContabile::Stampa()
{
    if (!IntervalloArticoliValido(ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, windowTitle()))
        return;
    // The codes are trimmed once, and both the query and the report's texts use these copies, so
    // spaces typed around a code cannot make them differ.
    const QString da = ui->txtDaCodiceArticolo->text().trimmed(), a = ui->txtACodiceArticolo->text().trimmed();
    // The two descriptions are passed as fields, next to the codes they belong to, so the order of
    // the arguments matters: from, to, then their descriptions in the same order.
    const StampaArchivio::Testi parametri = ParametriIntervalloArticoli(da,
                                                                        a,
                                                                        ui->txtDaDescrizioneArticolo,
                                                                        ui->txtADescrizioneArticolo,
                                                                        QStringLiteral("  -  P.IVA: "));
    (void) StampaArchivio::stampa(Sessione::corrente().database(),
                                  QStringLiteral("STAMPA CONTABILE ARTICOLI"),
                                  QStringLiteral("Stampa articoli dati contabili.xml"),
                                  StampeArticoli::sqlContabile(da, a),
                                  parametri,
                                  parentWidget() ? parentWidget() : this,
                                  StampeArticoli::formatiContabile());
}
