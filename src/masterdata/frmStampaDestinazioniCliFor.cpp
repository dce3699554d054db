/*
 * Collects a code range, a zone and subzone, and the choice between customers and suppliers, then
 * hands them to StampaArchivio as one print request. The constructor ties the code and zone fields
 * to their lookups, and tipo() turns the option button into the "C" or "F" used by both the
 * lookups and the print. Stampa reads the widgets afresh at each run, and the query and the
 * heading parameters are filled from that same reading.
 */
#include "masterdata/frmStampaDestinazioniCliFor.h"
#include "ui_frmStampaDestinazioniCliFor.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/CampiCodice.h"
#include "printing/StampaArchivio.h"
#include "masterdata/StampaListe.h"
#include "masterdata/ui/Registri.h"

namespace {

DatabaseAzienda &dbStampaDestinazioniCliFor()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaDestinazioniCliFor::frmStampaDestinazioniCliFor(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaDestinazioniCliFor>())
{
    ui->setupUi(this);
    // This window has no keys of its own: Enter does not print.
    preparaStampa(false);
    // The type goes in as a function and not as a value, so that a read made later follows the
    // option button. One setup serves both ends of the range: only the box for the description
    // changes before the second call.
    CampoCodice parte = CampiCodice::cliFor([this] { return tipo(); });
    parte.cifre = true;
    parte.descrizione = ui->txtdaRagSoc;
    codiceArchivio(ui->txtDaCodice, parte);
    parte.descrizione = ui->txtaRagSoc;
    codiceArchivio(ui->txtACodice, parte);
    zonaSottozona(ui->txtCodZona, ui->txtZona, ui->txtCodSottozona, ui->txtSottozona, Registri::zoneStampa());
}

frmStampaDestinazioniCliFor::~frmStampaDestinazioniCliFor() = default;

QString frmStampaDestinazioniCliFor::tipo() const
{
    return ui->optFornitori->isChecked() ? QStringLiteral("F") : QStringLiteral("C");
}

bool frmStampaDestinazioniCliFor::Stampa()
{
    // The trimmed text is written back to the fields, so a code made of blanks counts as empty in
    // the range check below.
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtACodice, ui->txtCodZona, ui->txtCodSottozona})
        e->setText(e->text().trimmed());
    StampaListe::SelezioneDestinazioni s;
    s.tipo = tipo();
    s.perCodice = ui->optCodice->isChecked();
    s.tutti = ui->chkTuttiCliFor->isChecked();
    s.daCodice = ui->txtDaCodice->text();
    s.aCodice = ui->txtACodice->text();
    s.zona = ui->txtCodZona->text();
    s.sottozona = ui->txtCodSottozona->text();
    // An empty end leaves the range open and skips the check. The codes are compared as text,
    // character by character: from "000200" to "000100" is refused, while two equal codes pass.
    if (!s.daCodice.isEmpty() && !s.aCodice.isEmpty() && s.aCodice < s.daCodice) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle() + QStringLiteral(" - a codice"));
        ui->txtACodice->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return StampaArchivio::stampa(dbStampaDestinazioniCliFor(),
                                  StampaListe::titoloDestinazioni(s.tipo),
                                  StampaListe::LayoutDestinazioni,
                                  StampaListe::istruzioneDestinazioni(s),
                                  {{QStringLiteral("@dacodice"), s.daCodice},
                                   {QStringLiteral("@dadescrizione"), ui->txtdaRagSoc->text()},
                                   {QStringLiteral("@acodice"), s.aCodice},
                                   {QStringLiteral("@adescrizione"), ui->txtaRagSoc->text()},
                                   {QStringLiteral("@zona"), s.zona},
                                   {QStringLiteral("@deszona"), ui->txtZona->text()},
                                   {QStringLiteral("@sottozona"), s.sottozona},
                                   {QStringLiteral("@dessottozona"), ui->txtSottozona->text()},
                                   {QStringLiteral("@elaboratopresso"),
                                    StampaListe::elaboratoPresso(dbStampaDestinazioniCliFor(),
                                                                 QStringLiteral("  -  P.IVA: "))}},
                                  this);
}
