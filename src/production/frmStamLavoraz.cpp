/*
 * Sets up the print window for work-cycle sheets over a code range; the base class does the work
 * with the functions passed to it.
 */
#include "production/frmStamLavoraz.h"
#include "ui_frmStamLavoraz.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/StrumentiProduzione.h"

frmStamLavoraz::frmStamLavoraz(QWidget *parent)
    : StampaIntervalloArchivio(parent)
    , ui(std::make_unique<Ui::frmStamLavoraz>())
{
    ui->setupUi(this);
    // Both ends name the same menu command, and one description reader and one lookup serve both
    // codes.
    preparaIntervallo(
        {ui->txtDaCodLavorazione, ui->txtDaDesLavorazione, ui->lblDaCodice, QStringLiteral("mnuSchedeLavorazione")},
        {ui->txtACodLavorazione, ui->txtADesLavorazione, ui->lblACodice, QStringLiteral("mnuSchedeLavorazione")},
        [](const QString &k) { return StampeArchiviProduzione::DescrizioneScheda(dbAzienda(), k); },
        [](clsRicerca &r, const QString &t) { return r.F4Lavorazioni(t, dbAzienda().parametri()); },
        ui->stbStato,
        &StampeArchiviProduzione::StampaSchede);
}

frmStamLavoraz::~frmStamLavoraz() = default;
