#include "production/frmStampaCentriLavoro.h"
#include "ui_frmStampaCentriLavoro.h"

#include "lookup/ui/clsRicerca.h"
#include "production/StampeArchiviProduzione.h"
#include "production/ui/IntervalloCodici.h"
#include "production/ui/PannelloDistinte.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>

frmStampaCentriLavoro::frmStampaCentriLavoro(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaCentriLavoro>())
{
    ui->setupUi(this);
    preparaStampa();
    const auto descrivi = [](const QString &k) { return StampeArchiviProduzione::DescrizioneCentro(dbAzienda(), k); };
    const auto cerca = [](clsRicerca &r, const QString &t) { return r.F4Centri(t, dbAzienda().parametri(), QString()); };
    new IntervalloCodici(this,
                         *m_campi,
                         ui->txtDaCodice,
                         ui->txtDaDescrizione,
                         ui->lblDaCodice,
                         descrivi,
                         cerca,
                         QStringLiteral("mnuCentriLavoro"));
    new IntervalloCodici(this,
                         *m_campi,
                         ui->txtACodice,
                         ui->txtADescrizione,
                         ui->lblACodice,
                         descrivi,
                         cerca,
                         QStringLiteral("mnuCentriLavoro"));
    statoDelCampo(PannelloDistinte::PrimoPannello(ui->stbStato));
}

frmStampaCentriLavoro::~frmStampaCentriLavoro() = default;

bool frmStampaCentriLavoro::Stampa()
{
    const auto esito = StampeArchiviProduzione(dbAzienda())
                           .StampaCentri({ui->txtDaCodice->text().trimmed(),
                                          ui->txtACodice->text().trimmed(),
                                          ui->txtDaDescrizione->text(),
                                          ui->txtADescrizione->text()},
                                         this);
    return PannelloDistinte::Esito(esito, this);
}
