/*
 * Gathers the filters of the order prints and passes them, with the name held in StampaRichiesta,
 * to StampeOrdiniImpegni. The constructor sets up the fields and their lookups; Stampa then reads
 * the filters afresh through selezione, so nothing is cached between two prints. The choice
 * between orders and commitments is shared by the lookups, the labels and the selection, and they
 * get it from tipoDocumento.
 */
#include "documents/frmStampaOrdiniImpegniCliFor.h"
#include "ui_frmStampaOrdiniImpegniCliFor.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "documents/StampeOrdiniImpegni.h"
#include "documents/ui/CampiOrdiniImpegni.h"

frmStampaOrdiniImpegniCliFor::frmStampaOrdiniImpegniCliFor(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaOrdiniImpegniCliFor>())
{
    ui->setupUi(this);
    preparaStampa();
    CampiOrdiniImpegni::date(*m_campi, {ui->txtDaDataOr, ui->txtADataOr, ui->txtDaDataEv, ui->txtADataEv});
    // Handed over as a function rather than a value, so that the counterpart fields can ask for
    // the kind in force when they are used, after the user has switched buttons.
    const auto tipo = [this] { return tipoDocumento(); };
    CampoCodice parte = CampiOrdiniImpegni::controparte(tipo, true);
    parte.descrizione = ui->txtdaRagSoc;
    parte.etichetta = ui->lblDaCliFor;
    codiceArchivio(ui->txtDaCodice, parte);
    parte = CampiOrdiniImpegni::controparte(tipo, false);
    parte.descrizione = ui->txtaRagSoc;
    parte.etichetta = ui->lblACliFor;
    codiceArchivio(ui->txtACodice, parte);
    m_campi->aggiungi(ui->txtNumeroDocCon, GestoreCampi::Aspetto::Campo);
    // The names already shown stay as they are when the kind changes.
    for (QRadioButton *o : {ui->optOrdini, ui->optImpegni})
        connect(o, &QAbstractButton::toggled, this, [this](bool on) {
            // Switching makes both radio buttons emit toggled; acting on the one turned on
            // relabels once, when tipoDocumento already gives the new kind.
            if (on)
                CampiOrdiniImpegni::etichetteControparte(tipoDocumento(), ui->lblDaCliFor, ui->lblACliFor);
        });
    statoDelCampo(ui->lblStato);
}

frmStampaOrdiniImpegniCliFor::~frmStampaOrdiniImpegniCliFor() = default;

QString frmStampaOrdiniImpegniCliFor::tipoDocumento() const
{
    return ui->optImpegni->isChecked() ? QStringLiteral("I") : QStringLiteral("O");
}

SelezioneOrdiniCliFor frmStampaOrdiniImpegniCliFor::selezione() const
{
    SelezioneOrdiniCliFor s;
    CampiOrdiniImpegni::selezioneComune(*ui, tipoDocumento(), s);
    s.numeroDocControparte = ui->txtNumeroDocCon->text();
    return s;
}

bool frmStampaOrdiniImpegniCliFor::Stampa()
{
    avvisi().cursoreAttesa(true);
    const bool ok = StampeOrdiniImpegni::stampa(Sessione::corrente().database(), StampaRichiesta, selezione(), this);
    avvisi().cursoreAttesa(false);
    return ok;
}
