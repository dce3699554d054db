/*
 * Ties the two ends of a deposit code range to the deposit archive and passes the range on to the
 * deposit list print. The constructor fills in one field descriptor and registers it for both
 * ends; Stampa() later reads codes and descriptions straight from the widgets, so the window keeps
 * no copy of the range.
 */
#include "warehouse/frmStampaDepositi.h"
#include "ui_frmStampaDepositi.h"

#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/Depositi.h"
#include "warehouse/StampeMagazzino.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

frmStampaDepositi::frmStampaDepositi(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaDepositi>())
    , m_depositi(std::make_unique<Depositi>(Sessione::corrente().database()))
{
    ui->setupUi(this);
    preparaStampa();
    CampoCodice deposito;
    deposito.cifre = true;
    deposito.comando = QStringLiteral("mnuDepositi");
    deposito.cerca = RicercaCodice([](const QString &testo) {
        return OggettoRicerca().F4Depositi(testo, Sessione::corrente().database().parametri());
    });
    deposito.formatta = Depositi::formattaCodice;
    // Descriptions come from the same Depositi object that Stampa() hands to the print.
    deposito.descrivi = [this](const QString &k) { return m_depositi->descrizione(k); };
    deposito.messaggio = QStringLiteral("Codice deposito non in archivio.");
    deposito.descrizione = ui->txtDesDaDeposito;
    codiceArchivio(ui->txtDaDeposito, deposito);
    // Only the description box differs between the two ends, so it is switched before the second
    // registration; the rest of the descriptor serves both fields.
    deposito.descrizione = ui->txtDesADeposito;
    codiceArchivio(ui->txtADeposito, deposito);
    statoDelCampo(ui->lblStato);
    PrimoCampoAllApertura(this, ui->txtDaDeposito);
    setWindowTitle(StampeMagazzino::TitoloDepositi);
}

frmStampaDepositi::~frmStampaDepositi() = default;

bool frmStampaDepositi::Stampa()
{
    return StampeMagazzino::stampaDepositi(*m_depositi,
                                           ui->txtDaDeposito->text().trimmed(),
                                           ui->txtADeposito->text().trimmed(),
                                           ui->txtDesDaDeposito->text(),
                                           ui->txtDesADeposito->text(),
                                           this);
}
