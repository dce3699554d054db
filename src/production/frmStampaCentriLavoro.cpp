/*
 * Sets up the print window for work centres over a code range, leaving the running of it to the
 * base class.
 */
#include "production/frmStampaCentriLavoro.h"
#include "ui_frmStampaCentriLavoro.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/StrumentiProduzione.h"

frmStampaCentriLavoro::frmStampaCentriLavoro(QWidget *parent)
    : StampaIntervalloArchivio(parent)
    , ui(std::make_unique<Ui::frmStampaCentriLavoro>())
{
    ui->setupUi(this);
    // The lookup passes an empty kind to F4Centri, as the search for centres does in the sheet
    // window, where "T" lists operations instead.
    preparaIntervallo(
        {ui->txtDaCodice, ui->txtDaDescrizione, ui->lblDaCodice, QStringLiteral("mnuCentriLavoro")},
        {ui->txtACodice, ui->txtADescrizione, ui->lblACodice, QStringLiteral("mnuCentriLavoro")},
        [](const QString &k) { return StampeArchiviProduzione::DescrizioneCentro(dbAzienda(), k); },
        [](clsRicerca &r, const QString &t) { return r.F4Centri(t, dbAzienda().parametri(), QString()); },
        ui->stbStato,
        &StampeArchiviProduzione::StampaCentri);
}

frmStampaCentriLavoro::~frmStampaCentriLavoro() = default;
