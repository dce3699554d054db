/*
 * Collects the settings for a production pay-in and hands them to the caller as an
 * OpzioniVersamento. The constructor registers the fields with m_campi, wires their validation and
 * lookups, then loads the default causals and the remembered stock choice. Elabora checks the
 * required fields, copies the inputs into the public members and accepts the dialog. opzioni()
 * builds its result mostly from those members, so it is meaningful after Elabora has succeeded.
 */
#include "production/frmODPVersamentoProduzione.h"
#include "ui_frmODPVersamentoProduzione.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// Shared by the constructor, which reads the choice, and done(), which writes it back: both must
// use the same key or the box forgets its state between openings.
const QString ChiaveBlocca = QStringLiteral("ODP versamento blocca giacenze zero");

} // namespace

frmODPVersamentoProduzione::frmODPVersamentoProduzione(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmODPVersamentoProduzione>())
{
    ui->setupUi(this);
    m_campi->aggiungi(ui->txtDataRegistrazione, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtDataDocumento, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->txtNumeroDocumento, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    for (QLineEdit *c : {ui->txtCodiceCausale0, ui->txtCodiceCausale1, ui->txtCodCommesso})
        m_campi->aggiungi(c, GestoreCampi::Aspetto::SalvaValore);
    m_campi->validazione(ui->txtCodiceCausale0,
                         [this] { return validaCausale(ui->txtCodiceCausale0, ui->txtDescrizioneCausale0); });
    m_campi->validazione(ui->txtCodiceCausale1,
                         [this] { return validaCausale(ui->txtCodiceCausale1, ui->txtDescrizioneCausale1); });
    m_campi->validazione(ui->txtCodCommesso, [this] { return validaCommesso(); });
    // Entering a date field without a valid date fills in today's, while a valid one is left
    // alone. Both fields share one validator because the dates are checked as a pair.
    for (TextBoxDate *d : {ui->txtDataRegistrazione, ui->txtDataDocumento}) {
        m_campi->alFocus(d, [d] {
            if (!d->data().isValid())
                d->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        });
        m_campi->validazione(d, [this, d] { return validaDate(d); });
    }
    for (QLineEdit *c : {ui->txtCodiceCausale0, ui->txtCodiceCausale1})
        CollegaF4(*m_campi, c, [](clsRicerca &r, const QString &t) {
            return r.F4CauMag(t, dbAzienda().parametri(), QString());
        });
    CollegaF4(*m_campi, ui->txtCodCommesso, [](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t, dbAzienda().parametri(), QString());
    });
    CollegaEtichettaF4(ui->lblCausaleC, ui->txtCodiceCausale0);
    CollegaEtichettaF4(ui->lblCausaleS, ui->txtCodiceCausale1);
    CollegaEtichettaF4(ui->lblCommesso, ui->txtCodCommesso);
    // Plain F3 opens the archive behind the focused field: causals for either causal code, the
    // common registry for the clerk. Returning false for Shift+F3 or another focused field reports
    // the key as not handled here.
    altriTasti([this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F3 || (e->modifiers() & Qt::ShiftModifier))
            return false;
        if (ui->txtCodiceCausale0->hasFocus() || ui->txtCodiceCausale1->hasFocus())
            RegistroFinestre::eseguiComando(QStringLiteral("mnuCausaliMagazzino"));
        else if (ui->txtCodCommesso->hasFocus())
            RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficheComuni"));
        else
            return false;
        return true;
    });
    // Triggering an action need not take focus from the field being edited, so its validator is
    // run here before Elabora reads the values.
    connect(ui->mnuElabora, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Elabora();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] { Esci(); });
    suInvio([this] { Elabora(); });
    Carica_Parametri_Predefiniti();
    ui->chkBloccaGiacenzaZero->setChecked(LeggiRiferimento(ChiaveBlocca, QStringLiteral("0")) == QLatin1String("1"));
    // Either "1" or "-1" in this setting locks the box. Only editing is blocked: the box keeps the
    // state loaded above, and Elabora still reads it.
    const QString disabilita = LeggiRiferimento(QStringLiteral("ODP disabilita versamento giacenze zero"));
    ui->chkBloccaGiacenzaZero->setEnabled(disabilita != QLatin1String("1") && disabilita != QLatin1String("-1"));
    adjustSize();
    CentraForm(this);
}

frmODPVersamentoProduzione::~frmODPVersamentoProduzione() = default;

void frmODPVersamentoProduzione::impostaDocumento(const QString &numero, const QString &data)
{
    ui->txtNumeroDocumento->setText(numero);
    ui->txtDataDocumento->setText(data);
}

void frmODPVersamentoProduzione::Carica_Parametri_Predefiniti()
{
    // The pair's order matters: the first code is the load causal and goes to field 0, the second
    // is the unload causal and goes to field 1. Running the validators on them fills in the
    // descriptions.
    const auto [carico, scarico] = CausaliProduzionePredefinite();
    ui->txtCodiceCausale0->setText(carico);
    ui->txtCodiceCausale1->setText(scarico);
    (void) validaCausale(ui->txtCodiceCausale0, ui->txtDescrizioneCausale0);
    (void) validaCausale(ui->txtCodiceCausale1, ui->txtDescrizioneCausale1);
    // Comes after both codes and their validation, so the values accepted are the finished
    // defaults.
    m_campi->accettaValori();
}

bool frmODPVersamentoProduzione::validaCausale(QLineEdit *codice, QLineEdit *descrizione)
{
    return ValidaCausaleProduzione(codice, descrizione, windowTitle());
}

bool frmODPVersamentoProduzione::validaCommesso()
{
    return ValidaCommessoProduzione(ui->txtCodCommesso, ui->txtRagCommesso, windowTitle());
}

// campo is the date field being checked; both date fields are passed along with it so that the
// check can compare them.
bool frmODPVersamentoProduzione::validaDate(QWidget *campo)
{
    return ValidaDateProduzione(ui->txtDataRegistrazione, ui->txtDataDocumento, campo, windowTitle());
}

void frmODPVersamentoProduzione::Elabora()
{
    // Reports one missing field and puts the cursor in it. It returns nothing, so "return
    // manca(...)" also leaves Elabora with the dialog still open and the members unchanged.
    const auto manca = [this](QWidget *campo, const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
    };
    if (!ui->txtDataRegistrazione->data().isValid())
        return manca(ui->txtDataRegistrazione, QStringLiteral("Campo obbligatorio"));
    if (ui->txtCodiceCausale0->text().trimmed().isEmpty())
        return manca(ui->txtCodiceCausale0, QStringLiteral("Campo obbligatorio."));
    if (ui->txtCodiceCausale1->text().trimmed().isEmpty())
        return manca(ui->txtCodiceCausale1, QStringLiteral("Campo obbligatorio."));
    // Copied only once the three required fields are filled. The document number, date, series and
    // clerk may be empty here; the series is the one plain text field kept untrimmed.
    DataReg = ui->txtDataRegistrazione->Text();
    DataDoc = ui->txtDataDocumento->Text();
    NumeroDoc = ui->txtNumeroDocumento->text().trimmed();
    SerieDoc = ui->txtSerie->text();
    CausaleCarico = ui->txtCodiceCausale0->text().trimmed();
    CausaleScarico = ui->txtCodiceCausale1->text().trimmed();
    Commesso = ui->txtCodCommesso->text().trimmed();
    BloccaGiacenzaZero = ui->chkBloccaGiacenzaZero->isChecked() ? 1 : 0;
    // Set before accept(), which closes the dialog, so that the caller finds it true as soon as
    // control returns.
    premutoOk = true;
    accept();
}

void frmODPVersamentoProduzione::Esci()
{
    reject();
}

// Both accept() and reject() end here, so the state of the box is remembered even when the user
// leaves without confirming.
void frmODPVersamentoProduzione::done(int r)
{
    (void) ScriviRiferimento(ChiaveBlocca,
                             ui->chkBloccaGiacenzaZero->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    DialogoBase::done(r);
}

OpzioniVersamento frmODPVersamentoProduzione::opzioni() const
{
    OpzioniVersamento o;
    o.bloccaGiacenzaZero = BloccaGiacenzaZero != 0;
    o.numeroDocumento = NumeroDoc;
    o.serie = SerieDoc;
    // The two dates are read from the fields as date values, whereas DataReg and DataDoc hold
    // their text as it was at Elabora.
    o.dataDocumento = ui->txtDataDocumento->data();
    o.dataRegistrazione = ui->txtDataRegistrazione->data();
    o.causaleCarico = CausaleCarico;
    o.causaleScarico = CausaleScarico;
    o.commesso = Commesso;
    return o;
}
