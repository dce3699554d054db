/*
 * Builds the data-entry window over the [PA UO] table on top of frmRegistroBase. regoleUO gives
 * the base its storage engine, key formatting, search and required fields; the constructor then
 * ties the form's boxes to table columns and adds the IPA update tool to the bar. The state hooks
 * find that tool again by its object name, mnuAggiornamento, and switch it on in the key state and
 * off once a record is new or loaded.
 */
#include "einvoice/frmPAUO.h"
#include "ui_frmPAUO.h"

#include "controls/AnagraficaBase.h"
#include "einvoice/CampiRichiestiPA.h"
#include "core/Sessione.h"
#include "controls/ui/StatiForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "einvoice/AggiornamentoCodiciIPA.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QToolBar>

namespace {

// The engine and the search are functions, so they ask the session for its database when they run,
// not when the rules are built.
RegoleRegistro regoleUO()
{
    RegoleRegistro r;
    r.motore = [] {
        return std::make_unique<AnagraficaBase>(Sessione::corrente().database(),
                                                QStringLiteral("PA UO"),
                                                QStringLiteral("Codice"));
    };
    // The code loses its outer blanks and goes to upper case: " abc12 " becomes "ABC12".
    r.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    r.cerca = [](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &c, const QString &t) { return c.F4PAUO(t, Sessione::corrente().database().parametri()); },
            fatto);
    };
    r.richiesti = CampiRichiestiPA::uffici();
    return r;
}

} // namespace

frmPAUO::frmPAUO(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmPAUO"),
                      QStringLiteral("Anagrafica pubbliche amministrazioni"),
                      regoleUO(),
                      parent)
    , ui(std::make_unique<Ui::frmPAUO>())
{
    ui->setupUi(contenuto());
    dichiaraChiave(ui->txtCodice, ui->lblCod);
    dichiaraDescrizione(ui->txtDenominazione, ui->lblDenominazione);
    lega(ui->txtDenominazione, QStringLiteral("Denominazione"));
    lega(ui->txtIndirizzo, QStringLiteral("Indirizzo"));
    lega(ui->txtCap, QStringLiteral("Cap"), GestoreCampi::Filtro::SoloNumeri);
    lega(ui->txtLocalità, QStringLiteral("Località"));
    lega(ui->txtProvincia, QStringLiteral("Provincia"));
    lega(ui->txtRegione, QStringLiteral("Regione"));
    lega(ui->txtTelefono, QStringLiteral("Telefono"));
    lega(ui->txtFax, QStringLiteral("Fax"));
    lega(ui->txtEmail1, QStringLiteral("Email 1"));
    lega(ui->txtTipoEmail1, QStringLiteral("Tipo email 1"));
    lega(ui->txtEmail2, QStringLiteral("Email 2"));
    lega(ui->txtTipoEmail2, QStringLiteral("Tipo email 2"));
    lega(ui->txtEmail3, QStringLiteral("Email 3"));
    lega(ui->txtTipoEmail3, QStringLiteral("Tipo email 3"));
    lega(ui->txtNomeResp, QStringLiteral("Nome responsabile"));
    lega(ui->txtCognomeResp, QStringLiteral("Cognome responsabile"));
    lega(ui->txtEmailResp, QStringLiteral("Email responsabile"));
    lega(ui->txtTelefonoResp, QStringLiteral("Telefono responsabile"));
    lega(ui->txtCodiceEnte, QStringLiteral("Codice ente app"));
    lega(ui->txtCodiceUOPadre, QStringLiteral("Codice UO padre"));
    // A column of its own, distinct from the key column Codice that txtCodice holds.
    lega(ui->txtCodiceUO, QStringLiteral("Codice UO"));
    lega(ui->txtCodiceAOO, QStringLiteral("Codice AOO"));
    // This check never refuses the field; it is used only to rewrite the province in upper case,
    // "rm" becoming "RM".
    campi().validazione(ui->txtProvincia, [this] {
        ui->txtProvincia->setText(ui->txtProvincia->text().toUpper());
        return true;
    });
    comandoFinestra(QStringLiteral("mnuPAUO"));

    if (auto *barra = findChild<QToolBar *>(QStringLiteral("acbControlli"))) {
        QAction *aggiorna = aggiungiStrumento(barra,
                                              "mnuAggiornamento",
                                              QStringLiteral("Aggiorna codici IPA"),
                                              "view-refresh");
        // insertAction moves an action the bar already holds, so the tool ends up just before
        // mnuEsci.
        barra->insertAction(strumento(QStringLiteral("mnuEsci")), aggiorna);
        connect(aggiorna, &QAction::triggered, this, [this] { AggiornaCodiciIPA(); });
    }
    resize(daTwips(10350), daTwips(7650));
    // Comes last, when the key, the description and the bound fields have all been declared.
    Azzera_Campi();
}

frmPAUO::~frmPAUO() = default;

// Works on the registry engine's own database; the outcome is not used here.
void frmPAUO::AggiornaCodiciIPA()
{
    AggiornamentoCodiciIPA a(motore().db());
    (void) a.Aggiorna(didascalia());
}

QString frmPAUO::testoStatoChiave() const
{
    return ui->txtCodice->statusTip();
}

QString frmPAUO::testoStatoDescrizione() const
{
    return ui->txtDenominazione->statusTip();
}

void frmPAUO::dopoStatoChiave()
{
    // The tool exists only if the constructor found the bar, hence the null test.
    if (QAction *a = strumento(QStringLiteral("mnuAggiornamento")))
        a->setEnabled(true);
}

void frmPAUO::nuovoRecord()
{
    if (QAction *a = strumento(QStringLiteral("mnuAggiornamento")))
        a->setEnabled(false);
}

// A loaded record blocks the update tool just as a new one does; the row's values are not needed.
void frmPAUO::dopoCaricamento(const QVariantMap &)
{
    nuovoRecord();
}
