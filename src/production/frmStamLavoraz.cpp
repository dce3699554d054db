#include "production/frmStamLavoraz.h"
#include "ui_frmStamLavoraz.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/IntervalloCodici.h"
#include "production/ui/PannelloDistinte.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>

frmStamLavoraz::frmStamLavoraz(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStamLavoraz>())
{
    ui->setupUi(this);
    preparaStampa();
    const auto descrivi = [](const QString &k) { return StampeArchiviProduzione::DescrizioneScheda(dbAzienda(), k); };
    const auto cerca = [](clsRicerca &r, const QString &t) { return r.F4Lavorazioni(t, dbAzienda().parametri()); };
    new IntervalloCodici(this,
                         *m_campi,
                         ui->txtDaCodLavorazione,
                         ui->txtDaDesLavorazione,
                         ui->lblDaCodice,
                         descrivi,
                         cerca,
                         QStringLiteral("mnuSchedeLavorazione"));
    new IntervalloCodici(this,
                         *m_campi,
                         ui->txtACodLavorazione,
                         ui->txtADesLavorazione,
                         ui->lblACodice,
                         descrivi,
                         cerca,
                         QStringLiteral("mnuSchedeLavorazione"));
    statoDelCampo(PannelloDistinte::PrimoPannello(ui->stbStato));
}

frmStamLavoraz::~frmStamLavoraz() = default;

bool frmStamLavoraz::Stampa()
{
    const auto esito = StampeArchiviProduzione(dbAzienda())
                           .StampaSchede({ui->txtDaCodLavorazione->text().trimmed(),
                                          ui->txtACodLavorazione->text().trimmed(),
                                          ui->txtDaDesLavorazione->text(),
                                          ui->txtADesLavorazione->text()},
                                         this);
    return PannelloDistinte::Esito(esito, this);
}
