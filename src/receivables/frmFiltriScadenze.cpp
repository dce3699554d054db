/*
 * Lets the user choose the type of party, code, dates and state by which instalments are filtered.
 * The Filtro fields carry the values in and out: Preimposta copies them into the controls, and Ok
 * copies the controls back and accepts. The type governs the code field, which cmbTipo_Click
 * enables for a customer or supplier and empties for "Tutte". The exit command writes "Annulla"
 * into FiltroTipo before rejecting.
 */
#include "receivables/frmFiltriScadenze.h"
#include "ui_frmFiltriScadenze.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/ControlliForm.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "receivables/ui/CodiceControparte.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

frmFiltriScadenze::frmFiltriScadenze(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmFiltriScadenze>())
    , m_registro(Sessione::corrente().database())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFiltriScadenze"));
    m_registro.titolo = windowTitle();
    ui->cmbTipo->addItems({QStringLiteral("Cliente"), QStringLiteral("Fornitore"), QStringLiteral("Tutte")});
    ui->cmbStato->addItems({QStringLiteral("Tutte"), QStringLiteral("Solo aperte"), QStringLiteral("Solo chiuse")});
    ColoreControlloInattivo(ui->txtRagioneSociale);
    using A = GestoreCampi::Aspetto;
    m_campi->aggiungi(ui->cmbTipo, A::Proprio);
    m_campi->aggiungi(ui->cmbStato, A::Proprio);
    m_campi->aggiungi(ui->txtCodiceCliente, A::SalvaValore);
    m_campi->aggiungi(ui->txtDaData, A::Proprio);
    m_campi->aggiungi(ui->txtAData, A::Proprio);
    m_campi->validazione(ui->txtCodiceCliente, [this] { return validaCodice(); });
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData})
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    // The type is remembered on entry and compared on leaving, so passing through the list does
    // not cost the code: from 0 to 1 and back to 0 keeps it, while leaving on 1 clears code and
    // name.
    m_campi->alFocus(ui->cmbTipo, [this] { m_tipoIniziale = ui->cmbTipo->currentIndex(); });
    m_campi->allUscita(ui->cmbTipo, [this] {
        if (ui->cmbTipo->currentIndex() != m_tipoIniziale && ui->txtCodiceCliente->isEnabled()) {
            ui->txtCodiceCliente->clear();
            ui->txtRagioneSociale->clear();
        }
    });
    connect(ui->cmbTipo, &QComboBox::currentIndexChanged, this, [this] { cmbTipo_Click(); });
    CollegaF4(*m_campi, ui->txtCodiceCliente, [this](clsRicerca &r, const QString &t) {
        return r.F4CliFor(t,
                          Sessione::corrente().database().parametri(),
                          ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("F") : QStringLiteral("C"));
    });
    CollegaEtichettaF4(ui->lblCodice, ui->txtCodiceCliente);
    connect(ui->mnuOk, &QAction::triggered, this, [this] {
        if (m_campi->validaCampoAttivo())
            Ok();
    });
    connect(ui->mnuEsci, &QAction::triggered, this, [this] {
        FiltroTipo = QStringLiteral("Annulla");
        reject();
    });
    suInvio([this] { Ok(); });
    // The list was filled before its signal was connected, so the state of the code field is set
    // here for the initial type.
    cmbTipo_Click();
    // Centred at its own size, which the form gives only once laid out.
    adjustSize();
    CentraForm(this);
}

frmFiltriScadenze::~frmFiltriScadenze() = default;

// Any FiltroTipo other than "CL" or "FO", an empty one included, selects "Tutte". The name is
// looked up only for a customer or supplier with a code, and is left alone if the code is not
// found.
void frmFiltriScadenze::Preimposta()
{
    ui->cmbTipo->setCurrentIndex(FiltroTipo == QLatin1String("CL") ? 0 : FiltroTipo == QLatin1String("FO") ? 1 : 2);
    // Called directly because setCurrentIndex sends no signal when the index is already the right
    // one. It comes before the code is set, since it may empty that field.
    cmbTipo_Click();
    ui->txtCodiceCliente->setText(FiltroCliFor);
    if (ui->cmbTipo->currentIndex() < 2 && !FiltroCliFor.isEmpty())
        if (const auto c = m_registro.controparte(FiltroTipo, FiltroCliFor))
            ui->txtRagioneSociale->setText(c->ragioneSociale);
    ui->txtDaData->setText(TestoData(FiltroDaData));
    ui->txtAData->setText(TestoData(FiltroAData));
    // Keeps the index within the three entries: -1 becomes 0 and 5 becomes 2.
    ui->cmbStato->setCurrentIndex(qBound(0, FiltroStatoScadenze, 2));
    m_campi->accettaValori();
}

void frmFiltriScadenze::cmbTipo_Click()
{
    const bool codice = ui->cmbTipo->currentIndex() < 2;
    ui->txtCodiceCliente->setEnabled(codice);
    ui->lblCodice->setEnabled(codice);
    if (codice) {
        ColoreControlloAttivo(ui->txtCodiceCliente);
    } else {
        ui->txtCodiceCliente->clear();
        ui->txtRagioneSociale->clear();
        ColoreControlloInattivo(ui->txtCodiceCliente);
    }
}

// With "Tutte" the code field is disabled and there is nothing to check, so the field passes.
bool frmFiltriScadenze::validaCodice()
{
    if (!ui->txtCodiceCliente->isEnabled())
        return true;
    return ConvalidaCodiceControparte(ui->txtCodiceCliente,
                                      ui->txtRagioneSociale,
                                      ui->cmbTipo->currentIndex() == 1,
                                      m_registro,
                                      QStringLiteral("CODICE CLIENTE/FORN. non in archivio."),
                                      windowTitle());
}

// A code that fails the digits test leaves the dialog open with the Filtro fields as they were, as
// they are written only after it. "Tutte" skips the test and gives an empty FiltroTipo, which
// Preimposta turns back into "Tutte".
void frmFiltriScadenze::Ok()
{
    const int tipo = ui->cmbTipo->currentIndex();
    if (tipo < 2 && !IsSoloCifre(ui->txtCodiceCliente->text().trimmed()))
        return;
    FiltroTipo = tipo == 0 ? QStringLiteral("CL") : tipo == 1 ? QStringLiteral("FO") : QString();
    FiltroCliFor = ui->txtCodiceCliente->text().trimmed();
    FiltroDaData = ui->txtDaData->data();
    FiltroAData = ui->txtAData->data();
    FiltroStatoScadenze = ui->cmbStato->currentIndex();
    accept();
}
