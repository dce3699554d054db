/*
 * Prints customers or suppliers as one of several lists, or as letters built on a named layout.
 * The kind chosen by the options decides the code lookup, the window title and the type in the
 * selection, while the print type decides which letter controls are enabled. Stampa() gathers the
 * filters once into a selection, then takes one of two routes: LettereClienti for the letters,
 * StampaArchivio for the lists. Both use the database of the current session.
 */
#include "masterdata/frmStampaClienti.h"
#include "ui_frmStampaClienti.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheBanche.h"
#include "lookup/ui/CampiCodice.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "printing/StampaArchivio.h"
#include "printing/modStampeParametriche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>
#include "masterdata/LettereClienti.h"
#include "masterdata/StampaClienti.h"
#include "masterdata/StampaListe.h"
#include "masterdata/ui/Registri.h"

namespace {

// Asked for at each use rather than kept, so the code always works on the session's current
// database.
DatabaseAzienda &dbStampaClienti()
{
    return Sessione::corrente().database();
}

} // namespace

frmStampaClienti::frmStampaClienti(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmStampaClienti>())
{
    ui->setupUi(this);
    preparaStampa();
    // The kind is passed as a function, so the lookup can ask for the option checked at that
    // moment; a fixed letter would go stale after a switch to suppliers.
    CampoCodice parte = CampiCodice::cliFor([this] { return tipo(); });
    parte.cifre = true;
    parte.descrizione = ui->txtdaRagSoc;
    parte.etichetta = ui->lblDaCodice;
    codiceArchivio(ui->txtDaCodice, parte);
    // The same settings serve the upper bound; only the description field and the caption are
    // replaced before registering it.
    parte.descrizione = ui->txtaRagSoc;
    parte.etichetta = ui->lblACodice;
    codiceArchivio(ui->txtACodice, parte);
    CampoCodice agente;
    agente.cifre = true;
    agente.cerca = RicercaCodice([](const QString &testo) {
        bool filtri = false;
        return OggettoRicerca().F4CliFor(testo, dbStampaClienti().parametri(), QStringLiteral("A"), &filtri);
    });
    agente.formatta = FormattaCodice6CifreTesto;
    // An agent's code is checked but has no field for a name: a missing agent gives no value, an
    // existing one gives an empty description. The two results must stay distinct, since both
    // would look the same as text.
    agente.descrivi = [](const QString &k) -> std::optional<QString> {
        if (!EsisteAgente(dbStampaClienti(), k))
            return std::nullopt;
        return QString();
    };
    agente.etichetta = ui->lblDaAgente;
    codiceArchivio(ui->txtDaAgente, agente);
    agente.etichetta = ui->lblAAgente;
    codiceArchivio(ui->txtAAgente, agente);
    FinestraStampa::Zone zone = Registri::zoneStampa();
    zone.etichetta = ui->lblCodZona;
    zonaSottozona(ui->txtCodZona, ui->txtZona, ui->txtCodSottozona, ui->txtSottozona, zone);
    // The captions that open a lookup are blue.
    for (QWidget *l : {ui->lblDaCodice, ui->lblACodice, ui->lblDaAgente, ui->lblAAgente, ui->lblCodZona})
        l->setStyleSheet(QStringLiteral("color: #0000C0;"));
    // The layout name and the reprint choice belong to the letters.
    for (QRadioButton *o : {ui->optStampaSintetica,
                            ui->optStampaAnalitica,
                            ui->optRubricaTelefonica,
                            ui->optStampaCodFattCli,
                            ui->optStampaPrivacy,
                            ui->optCircolare})
        connect(o, &QAbstractButton::toggled, this, [this](bool on) {
            // Changing the print type toggles the old option off and the new one on; acting only
            // on the latter runs the update once.
            if (on)
                abilitaPerTipoStampa();
        });
    connect(ui->optClienti, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            cambiaTipo();
    });
    connect(ui->optFornitori, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            cambiaTipo();
    });
    m_campi->aggiungi(ui->cmbNomeStampa, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->chkRistampaPrivacy, GestoreCampi::Aspetto::Proprio);
    // Comes last because it fills the layout list and sets the enabled state of controls
    // registered just above.
    InitControlli();
}

// Brings the standard layouts from the template archive into the company's database before listing
// them, so that those just copied can already be chosen. The copy is optional: with no template
// file, or one that fails to open, the list holds what the database has.
void frmStampaClienti::InitControlli()
{
    DatabaseAzienda &db = dbStampaClienti();
    if (QFileInfo::exists(Ambiente::percorsoTemplate())) {
        ParametriConnessione p;
        p.percorso = Ambiente::percorsoTemplate();
        // The template is only a source here, so it is opened read-only. Its connection is a local
        // object and ends with this block.
        p.soloLettura = true;
        DatabaseAzienda modello;
        // The outcome of the copy is ignored on purpose of keeping the window usable: the list
        // below is filled either way.
        if (modello.apri(p))
            (void) LettereClienti::TrasferisciStampeStandard(db, modello);
    }
    ui->cmbNomeStampa->clear();
    ui->cmbNomeStampa->addItems(ElencoStampeParametriche(db, 3));
    ui->cmbNomeStampa->setCurrentText(QString());
    abilitaPerTipoStampa();
}

// The privacy letter enables the layout name and the reprint choice, the circular only the layout
// name, and the lists neither. Disabling does not clear them, so a name already chosen is still
// there on returning to a letter.
void frmStampaClienti::abilitaPerTipoStampa()
{
    const bool privacy = ui->optStampaPrivacy->isChecked();
    const bool lettera = privacy || ui->optCircolare->isChecked();
    ui->lblNomeStampa->setEnabled(lettera);
    ui->cmbNomeStampa->setEnabled(lettera);
    ui->chkRistampaPrivacy->setEnabled(privacy);
}

frmStampaClienti::~frmStampaClienti() = default;

// Customers are the default: "C" is returned whenever the suppliers option is not checked.
QString frmStampaClienti::tipo() const
{
    return ui->optFornitori->isChecked() ? QStringLiteral("F") : QStringLiteral("C");
}

// The title set here is more than decoration, since Stampa() passes it on to the letters. The
// range is cleared together with its descriptions, because code 15 as a customer and code 15 as a
// supplier are different records.
void frmStampaClienti::cambiaTipo()
{
    // The code range belongs to one table; zone and agents hold for both.
    setWindowTitle(tipo() == QLatin1String("F") ? QStringLiteral("Stampa fornitori") : QStringLiteral("Stampa clienti"));
    for (QLineEdit *e : {ui->txtDaCodice, ui->txtdaRagSoc, ui->txtACodice, ui->txtaRagSoc})
        e->clear();
}

bool frmStampaClienti::Stampa()
{
    using StampaClienti::Elenco;
    // The letters have no value in Elenco: they pass through this chain with the initial one and
    // leave further down before it is used. With no print type checked at all, the method returns
    // false and prints nothing.
    Elenco elenco = Elenco::Sintetico;
    if (ui->optStampaSintetica->isChecked())
        elenco = Elenco::Sintetico;
    else if (ui->optStampaAnalitica->isChecked())
        elenco = Elenco::Analitico;
    else if (ui->optRubricaTelefonica->isChecked())
        elenco = Elenco::Rubrica;
    else if (ui->optStampaCodFattCli->isChecked())
        elenco = Elenco::DatiFatturazione;
    else if (!ui->optCircolare->isChecked() && !ui->optStampaPrivacy->isChecked())
        return false;
    // Codes are trimmed and otherwise passed as typed. An empty field goes on as an empty string,
    // and no check is made here that the lower bound precedes the upper.
    StampaClienti::Selezione s;
    s.tipo = tipo();
    s.daCodice = ui->txtDaCodice->text().trimmed();
    s.aCodice = ui->txtACodice->text().trimmed();
    s.zona = ui->txtCodZona->text().trimmed();
    s.sottozona = ui->txtCodSottozona->text().trimmed();
    s.daAgente = ui->txtDaAgente->text().trimmed();
    s.aAgente = ui->txtAAgente->text().trimmed();
    s.perCodice = ui->optCodice->isChecked();
    // The letters share the same selection as the lists but also need the layout name and the
    // reprint choice.
    if (ui->optCircolare->isChecked() || ui->optStampaPrivacy->isChecked())
        return LettereClienti::stampa(dbStampaClienti(),
                                      ui->optStampaPrivacy->isChecked() ? LettereClienti::Lettera::Privacy
                                                                        : LettereClienti::Lettera::Circolare,
                                      ui->cmbNomeStampa->currentText(),
                                      s,
                                      ui->chkRistampaPrivacy->isChecked(),
                                      windowTitle(),
                                      this);

    StampaArchivio::Testi formati;
    // Only the invoicing list gets a number format, applied to its two discount fields with a mask
    // of two decimals; for the other lists formati stays empty.
    if (elenco == Elenco::DatiFatturazione)
        for (const char *campo : {"txtSconto", "txtSconto2"})
            formati.append({QString::fromLatin1(campo), MascheraDecimali(2)});
    return StampaArchivio::stampa(dbStampaClienti(),
                                  StampaClienti::titolo(elenco, s.tipo),
                                  StampaClienti::layout(elenco),
                                  StampaClienti::istruzione(s),
                                  {{QStringLiteral("@elaboratopresso"),
                                    StampaListe::elaboratoPresso(dbStampaClienti(), QStringLiteral(" P.IVA: "))}},
                                  this,
                                  formati);
}
