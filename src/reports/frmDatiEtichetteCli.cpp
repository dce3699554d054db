/*
 * Lets the user pick a range of customer codes, a zone and a subzone, and has the Etichette class
 * build customer labels from them. The constructor ties the fields to their archives. Elabora,
 * which Stampa also calls, reads them trimmed, runs the creation and closes the window unless it
 * ended in error.
 */
#include "reports/frmDatiEtichetteCli.h"
#include "ui_frmDatiEtichetteCli.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "masterdata/ui/Registri.h"
#include "reports/Etichette.h"

#include <QAction>
#include <QToolBar>

frmDatiEtichetteCli::frmDatiEtichetteCli(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmDatiEtichetteCli>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();
    // One set of field settings serves both ends of the range; the description box has to be
    // switched before the second call.
    CampoCodice cliente = CampiCodice::cliFor([] { return QStringLiteral("C"); });
    cliente.cifre = true;
    cliente.descrizione = ui->txtdaRagSoc;
    codiceArchivio(ui->txtDaCodice, cliente);
    cliente.descrizione = ui->txtaRagSoc;
    codiceArchivio(ui->txtACodice, cliente);
    zonaSottozona(ui->txtCodZona, ui->txtZona, ui->txtCodSottozona, ui->txtSottozona, Registri::zoneStampa());
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Genera dati per etichette clienti"));
    CentraForm(this);
}

frmDatiEtichetteCli::~frmDatiEtichetteCli() = default;

bool frmDatiEtichetteCli::Elabora()
{
    const SelezioneEtichetteClienti s{ui->txtDaCodice->text().trimmed(),
                                      ui->txtACodice->text().trimmed(),
                                      ui->txtCodZona->text().trimmed(),
                                      ui->txtCodSottozona->text().trimmed()};
    avvisi().cursoreAttesa(true);
    const EsitoEtichette r = Etichette(Sessione::corrente().database()).CreaDaClienti(s);
    avvisi().cursoreAttesa(false);
    // An error returns with the window still open, so the selection stays; Nessuna warns, closes
    // and still returns false.
    if (r.stato == EsitoEtichette::Errore)
        return false;
    if (r.stato == EsitoEtichette::Nessuna) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun record etichette generato."), windowTitle());
    }
    close();
    return r.stato == EsitoEtichette::Fatto;
}
