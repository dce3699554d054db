#include "production/frmStamDistinte.h"
#include "ui_frmStamDistinte.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/IntervalloCodici.h"
#include "production/ui/PannelloDistinte.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>

frmStamDistinte::frmStamDistinte(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStamDistinte>())
{
    ui->setupUi(this);
    preparaStampa();
    const auto descrivi = [](const QString &k) { return StampeArchiviProduzione::DescrizioneDistinta(dbAzienda(), k); };
    const auto cerca = [](clsRicerca &r, const QString &t) { return r.F4Diba(t, dbAzienda().parametri(), QString()); };
    new IntervalloCodici(this,
                         *m_campi,
                         ui->txtDaCodice,
                         ui->txtDaDescrizione,
                         ui->lblDaCodice,
                         descrivi,
                         cerca,
                         QStringLiteral("mnuDistinteBasi"));
    new IntervalloCodici(this, *m_campi, ui->txtACodice, ui->txtADescrizione, ui->lblACodice, descrivi, cerca, QString());
    statoDelCampo(PannelloDistinte::PrimoPannello(ui->stbStato));
}

frmStamDistinte::~frmStamDistinte() = default;

bool frmStamDistinte::Stampa()
{
    const auto esito = StampeArchiviProduzione(dbAzienda())
                           .StampaDistinte({ui->txtDaCodice->text().trimmed(),
                                            ui->txtACodice->text().trimmed(),
                                            ui->txtDaDescrizione->text(),
                                            ui->txtADescrizione->text()},
                                           this);
    return PannelloDistinte::Esito(esito, this);
}

void frmStamDistinte::ImpostaDistinta(const QString &codice)
{
    const QString descrizione = StampeArchiviProduzione::DescrizioneDistinta(dbAzienda(), codice).value_or(QString());
    ui->txtDaCodice->setText(codice);
    ui->txtACodice->setText(codice);
    ui->txtDaDescrizione->setText(descrizione);
    ui->txtADescrizione->setText(descrizione);
}
