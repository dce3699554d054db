/*
 * Sets up the print window for bills of materials over a code range. The base class runs the
 * range, given the fields, a description reader, a lookup and the print function.
 */
#include "production/frmStamDistinte.h"
#include "ui_frmStamDistinte.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/StrumentiProduzione.h"

frmStamDistinte::frmStamDistinte(QWidget *parent)
    : StampaIntervalloArchivio(parent)
    , ui(std::make_unique<Ui::frmStamDistinte>())
{
    ui->setupUi(this);
    // Only the lower end names a menu command; the upper one passes an empty string.
    preparaIntervallo(
        {ui->txtDaCodice, ui->txtDaDescrizione, ui->lblDaCodice, QStringLiteral("mnuDistinteBasi")},
        {ui->txtACodice, ui->txtADescrizione, ui->lblACodice, QString()},
        [](const QString &k) { return StampeArchiviProduzione::DescrizioneDistinta(dbAzienda(), k); },
        [](clsRicerca &r, const QString &t) { return r.F4Diba(t, dbAzienda().parametri(), QString()); },
        ui->stbStato,
        &StampeArchiviProduzione::StampaDistinte);
}

frmStamDistinte::~frmStamDistinte() = default;

void frmStamDistinte::ImpostaDistinta(const QString &codice)
{
    // An unknown code gives an empty description, and the code is still set at both ends.
    const QString descrizione = StampeArchiviProduzione::DescrizioneDistinta(dbAzienda(), codice).value_or(QString());
    ui->txtDaCodice->setText(codice);
    ui->txtACodice->setText(codice);
    ui->txtDaDescrizione->setText(descrizione);
    ui->txtADescrizione->setText(descrizione);
}
