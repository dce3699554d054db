/*
 * Sets up the register window for public administration contracts on top of frmRegistroBase.
 * regoleContratti tells the base how to reach the table, shape the key and search, and the
 * constructor ties the widgets to their columns. The remaining methods clear the two lists,
 * produce new codes, supply status texts and switch the generator button as the state of the
 * record changes.
 */
#include "einvoice/frmPAContratti.h"
#include "ui_frmPAContratti.h"

#include "controls/AnagraficaBase.h"
#include "einvoice/CampiRichiestiPA.h"
#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QPushButton>

namespace {

RegoleRegistro regoleContratti()
{
    RegoleRegistro r;
    // A factory, so the engine is made on the session's database when it is asked for, not when
    // the rules are built. The search below likewise asks the session at each call.
    r.motore = [] {
        return std::make_unique<AnagraficaBase>(Sessione::corrente().database(),
                                                QStringLiteral("PA Contratti"),
                                                QStringLiteral("Codice"));
    };
    // Gives one spelling per key: " ab12 " and "AB12" both become "AB12".
    r.formatta = [](const QString &t) { return t.trimmed().toUpper(); };
    r.cerca = [](QLineEdit *campo, std::function<void()> fatto) {
        ApriRicercaDaCampo(
            campo,
            [](clsRicerca &c, const QString &t) {
                return c.F4PAContratti(t, Sessione::corrente().database().parametri());
            },
            fatto);
    };
    r.richiesti = CampiRichiestiPA::contratti();
    return r;
}

} // namespace

frmPAContratti::frmPAContratti(QWidget *parent)
    : frmRegistroBase(QStringLiteral("frmPAContratti"),
                      QStringLiteral("Contratti pubblica amministrazione"),
                      regoleContratti(),
                      parent)
    , ui(std::make_unique<Ui::frmPAContratti>())
{
    ui->setupUi(contenuto());
    ui->cmbStato->addItems(
        {QStringLiteral("Attivo"), QStringLiteral("Annullato"), QStringLiteral("Scaduto"), QStringLiteral("Evaso")});
    ui->cmbTipo->addItems({QStringLiteral("Ordine di acquisto"),
                           QStringLiteral("Contratto"),
                           QStringLiteral("Convenzione"),
                           QStringLiteral("Dati ricezione")});
    dichiaraChiave(ui->txtCodice, ui->lblCod);
    dichiaraDescrizione(ui->txtDescrizione, ui->lblDescrizione);
    lega(ui->txtDescrizione, QStringLiteral("descrizione"));
    lega(ui->cmbTipo, QStringLiteral("indTipo"));
    lega(ui->cmbStato, QStringLiteral("IndStato"));
    lega(ui->txtNumeroDoc, QStringLiteral("Numero"));
    lega(ui->txtDataDoc, QStringLiteral("data"));
    lega(ui->txtNumItem, QStringLiteral("NumItem"));
    lega(ui->txtCommessa, QStringLiteral("Commessa"));
    lega(ui->txtCUP, QStringLiteral("CUP"));
    lega(ui->txtCIG, QStringLiteral("CIG"));
    lega(ui->txtNote, QStringLiteral("NOTE"));
    senzaAnteprimaTasti(ui->txtNote);
    // Tab from the code goes on to the reference; the button answers the mouse and Alt+G.
    ui->cmdGenera->setFocusPolicy(Qt::NoFocus);
    connect(ui->cmdGenera, &QPushButton::clicked, this, &frmPAContratti::cmdGenera_Click);
    comandoFinestra(QStringLiteral("mnuPAContratti"));
    resize(daTwips(8290), daTwips(7695));
    // Called here because a virtual call from the base constructor would not reach this class, and
    // ui does not exist yet at that point. It must follow addItems, so that index 0 selects
    // "Attivo" and "Ordine di acquisto".
    Azzera_Campi();
}

frmPAContratti::~frmPAContratti() = default;

void frmPAContratti::Azzera_Campi()
{
    frmAnagraficaBase::Azzera_Campi();
    ui->cmbTipo->setCurrentIndex(0);
    ui->cmbStato->setCurrentIndex(0);
}

// Only puts the new code in the field; nothing is saved here. The button takes no focus of its
// own, so the cursor is moved on explicitly.
void frmPAContratti::cmdGenera_Click()
{
    ui->txtCodice->setText(GetNuovoCodiceContrattoPA(motore().db()));
    ui->txtDescrizione->setFocus(Qt::OtherFocusReason);
}

QString frmPAContratti::testoStatoChiave() const
{
    return ui->txtCodice->statusTip();
}

QString frmPAContratti::testoStatoDescrizione() const
{
    return ui->txtDescrizione->statusTip();
}

// The generator is switched on only here; nuovoRecord and dopoCaricamento switch it off, so that
// the button cannot replace the code of a record already begun or loaded.
void frmPAContratti::dopoStatoChiave()
{
    ui->cmdGenera->setEnabled(true);
}

void frmPAContratti::nuovoRecord()
{
    ui->cmdGenera->setEnabled(false);
}

void frmPAContratti::dopoCaricamento(const QVariantMap &)
{
    ui->cmdGenera->setEnabled(false);
}
