/*
 * Fills the fields from one material row, helps the user complete them and builds a new row from
 * what they hold. The article code is handled in two stages: leaving the field fills in
 * descriptions and unit without refusing anything, while Ok rejects an empty or unknown code. The
 * unit cost is derived from quantity and total cost for display and is not part of the returned
 * row. The dialog changes no order itself; imposta brings the values in and riga gives them back.
 */
#include "production/frmODPRiga.h"
#include "ui_frmODPRiga.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "production/ui/StrumentiProduzione.h"

#include <QAction>
#include <QKeyEvent>

namespace {

// List positions are turned into row codes here, and imposta does the reverse with its own
// comparisons. An entry added or moved needs the same change in the constructor's lists, in these
// tables and in imposta.
const QStringList Tipi{QStringLiteral("C"), QStringLiteral("S")};
const QStringList TipiScarico{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("0")};

} // namespace

frmODPRiga::frmODPRiga(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmODPRiga>())
{
    ui->setupUi(this);
    const auto &azienda = Sessione::corrente().azienda;
    ui->cmbTipo->addItems({QStringLiteral("Componente"), QStringLiteral("Semilavorato")});
    ui->cmbTipoScarico->addItems(
        {QStringLiteral("Articolo e comp."), QStringLiteral("Solo articolo"), QStringLiteral("Solo compon.")});
    for (QComboBox *c : {ui->cmbTipo, ui->cmbTipoScarico}) {
        c->setCurrentIndex(0);
        c->setFocusPolicy(Qt::StrongFocus);
    }
    // The same company decimals are used in imposta to format the values, so the boxes and the
    // loaded texts agree.
    ui->txtQuantità->setDecimali(azienda.DecimaliQuantita);
    ui->txtQuantitaUtilizzata->setDecimali(azienda.DecimaliQuantita);
    for (PrezzoBox *p : {ui->txtCostoTotale, ui->txtCostoUnitario, ui->txtCostoLavSuSemi})
        p->setDecimali(azienda.DecimaliPrezziValutaConto);
    m_campi->aggiungi(ui->txtCodComponente, GestoreCampi::Aspetto::SalvaValore);
    for (QLineEdit *e : {ui->txtDesComponente, ui->txtDesComponente2, ui->txtUnitaMisura})
        m_campi->aggiungi(e);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtQuantità,
                                                       ui->txtQuantitaUtilizzata,
                                                       ui->txtCostoTotale,
                                                       ui->txtCostoLavSuSemi})
        m_campi->aggiungi(w, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtCodComponente, [this] { return txtCodComponente_Validate(); });
    // Only these two fields enter the unit cost; the used quantity does not, so leaving it
    // triggers no recalculation.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txtQuantità, ui->txtCostoTotale})
        m_campi->allUscita(w, [this] { AggiornaCostoUnitario(); });
    CollegaF4(*m_campi, ui->txtCodComponente, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, dbAzienda().parametri());
    });
    CollegaEtichettaF4(ui->lblComponente, ui->txtCodComponente);
    altriTasti([this](QKeyEvent *e) {
        // F3 opens the articles only without Shift and with the cursor in the component code; in
        // other cases the handler answers false.
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier) && ui->txtCodComponente->hasFocus()) {
            RegistroFinestre::eseguiComando(QStringLiteral("mnuAnagraficaArticoli"));
            return true;
        }
        return false;
    });
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    // Cancelling goes straight to reject without checking the active field, so an unfinished value
    // cannot hold the user in the dialog.
    connect(ui->mnuAnnulla, &QAction::triggered, this, &QDialog::reject);
    suInvio([this] { Ok(); });
    AggiornaCostoUnitario();
    adjustSize();
    CentraForm(this);
}

frmODPRiga::~frmODPRiga() = default;

// A negative index means a new row: only the order number is shown and m is ignored. Otherwise the
// index counts from zero and is shown from one, so row 0 appears as 1.
void frmODPRiga::imposta(const QString &numeroODP, int riga, const MaterialeODP &m)
{
    ui->txtNumeroODP->setText(numeroODP);
    if (riga < 0) {
        AggiornaCostoUnitario();
        return;
    }
    const auto &azienda = Sessione::corrente().azienda;
    ui->txtRigo->setText(QString::number(riga + 1));
    ui->txtCodComponente->setText(m.componente);
    ui->txtDesComponente->setText(m.descrizione);
    ui->txtDesComponente2->setText(m.descrizione2);
    ui->txtUnitaMisura->setText(m.unitaMisura);
    ui->txtQuantità->setText(FormattaNumero(m.quantitaRichiesta, azienda.DecimaliQuantita));
    ui->txtQuantitaUtilizzata->setText(FormattaNumero(m.quantitaPrelevata, azienda.DecimaliQuantita));
    ui->txtCostoTotale->setText(FormattaNumero(m.costo, azienda.DecimaliPrezziValutaConto));
    // Any kind other than S selects "Componente", so riga then returns C for it.
    ui->cmbTipo->setCurrentIndex(m.tipo == QLatin1String("S") ? 1 : 0);
    // N selects position 1 and 0 selects position 2. Any other code, a blank one included, selects
    // position 0, which riga returns as S.
    ui->cmbTipoScarico->setCurrentIndex(m.tipoScarico == QLatin1String("N")   ? 1
                                        : m.tipoScarico == QLatin1String("0") ? 2
                                                                              : 0);
    ui->txtCostoLavSuSemi->setText(FormattaNumero(m.costoLavSuSemi, azienda.DecimaliPrezziValutaConto));
    m_campi->accettaValori();
    // Setting texts from code does not leave a field, so the exit hooks do not run and the unit
    // cost has to be refreshed here.
    AggiornaCostoUnitario();
}

// Starts from a fresh row rather than the one given to imposta, so a member not assigned here
// keeps its default value.
MaterialeODP frmODPRiga::riga() const
{
    MaterialeODP m;
    m.componente = ui->txtCodComponente->text().trimmed();
    m.descrizione = ui->txtDesComponente->text();
    m.descrizione2 = ui->txtDesComponente2->text();
    m.unitaMisura = ui->txtUnitaMisura->text();
    m.quantitaRichiesta = NumNullToZero(ui->txtQuantità->Text());
    m.quantitaPrelevata = NumNullToZero(ui->txtQuantitaUtilizzata->Text());
    m.costo = NumNullToZero(ui->txtCostoTotale->Text());
    // The fallback C covers a list with no selection, position -1; the unload kind below would
    // come back empty in that case.
    m.tipo = Tipi.value(ui->cmbTipo->currentIndex(), QStringLiteral("C"));
    m.tipoScarico = TipiScarico.value(ui->cmbTipoScarico->currentIndex());
    m.costoLavSuSemi = NumNullToZero(ui->txtCostoLavSuSemi->Text());
    return m;
}

// With quantity 4 and total cost 10 the unit cost is 2.5, shown with the company's price decimals.
// A zero quantity shows 0 instead of dividing.
void frmODPRiga::AggiornaCostoUnitario()
{
    const double q = NumNullToZero(ui->txtQuantità->Text());
    const double c = NumNullToZero(ui->txtCostoTotale->Text());
    ui->txtCostoUnitario->setText(
        FormattaNumero(q != 0 ? c / q : 0, Sessione::corrente().azienda.DecimaliPrezziValutaConto));
}

bool frmODPRiga::txtCodComponente_Validate()
{
    // While a search is under way the check passes at once and leaves descriptions and unit
    // untouched.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    QLineEdit *c = ui->txtCodComponente;
    // The conversion works on the field itself, so the code must be read after it.
    ConvertiBarcodeCampo(c);
    const QString k = c->text().trimmed();
    // Never refused here: the check comes at confirmation.
    ui->txtDesComponente->setText(k.isEmpty() ? QString() : GetDescrizioneArticolo(dbAzienda(), k));
    // Each check rewrites both descriptions and the unit, so texts edited by hand last only until
    // the code is checked again. An empty code clears them without a lookup.
    ui->txtDesComponente2->setText(k.isEmpty() ? QString() : GetDescrizioneArticolo2(dbAzienda(), k));
    ui->txtUnitaMisura->setText(k.isEmpty() ? QString() : GetUnitaMisura(dbAzienda(), k));
    return true;
}

bool frmODPRiga::Verifica_campi_obbligatori()
{
    // Trimmed exactly as in riga, so the code checked is the code returned.
    const QString k = ui->txtCodComponente->text().trimmed();
    QString testo;
    if (k.isEmpty())
        testo = QStringLiteral("Il codice componente è un campo obbligatorio.");
    else if (!EsisteArticolo(dbAzienda(), k))
        testo = QStringLiteral("Codice articolo inesistente.");
    if (testo.isEmpty())
        return true;
    AvvisoRiga(testo, windowTitle(), ui->txtCodComponente);
    return false;
}

void frmODPRiga::Ok()
{
    // A refusal leaves the dialog open with what was typed.
    if (!Verifica_campi_obbligatori())
        return;
    accept();
}
