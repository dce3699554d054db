/*
 * Prints the movement cards of lots for a period, a deposit range and a lot range. Stampa trims
 * and checks the fields, has SchedeArticoli build the cards for this workstation, and prints only
 * when the build succeeded and found something. The movement type and the null-lots option outlive
 * the window: the constructor reads them from the database settings and closeEvent writes them
 * back.
 */
#include "warehouse/frmSchedeLotti.h"
#include "ui_frmSchedeLotti.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QToolBar>

namespace {

DatabaseAzienda &dbLotti()
{
    return Sessione::corrente().database();
}

// These texts are the keys of the saved settings; a changed text no longer finds the value stored
// under the old one.
const QString TipoMovimentoLotti = QStringLiteral("Schede Lotti: Tipo movimento");
const QString LottiNulli = QStringLiteral("Schede lotti: stampa lotti nulli");

} // namespace

frmSchedeLotti::frmSchedeLotti(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmSchedeLotti>())
    , m_motore(dbLotti())
    , m_tipo(new QButtonGroup(this))
{
    ui->setupUi(this);
    preparaStampa();
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    registraStrumenti(this,
                      {strumentoPerNome(m_barra, QStringLiteral("mnuStampa")),
                       strumentoPerNome(m_barra, QStringLiteral("mnuEsci"))});
    using A = GestoreCampi::Aspetto;
    codiceArchivio(ui->txtDaDeposito, CampoDeposito(ui->txtDesDaDeposito, ui->lblDaDeposito));
    codiceArchivio(ui->txtADeposito, CampoDeposito(ui->txtDesADeposito, ui->lblADeposito));
    for (QLineEdit *l : {ui->txtDaLotto, ui->txtALotto})
        m_campi->aggiungi(l, A::Campo);
    for (TextBoxDate *d : {ui->txtDaData, ui->txtAData, ui->txtDataStampa}) {
        m_campi->aggiungi(d, A::Proprio);
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    // Entering the print date while it is empty fills in today; Stampa does the same for a user
    // who never enters the field.
    m_campi->alFocus(ui->txtDataStampa, [this] {
        if (!ui->txtDataStampa->data().isValid())
            ui->txtDataStampa->setText(TestoData(QDate::currentDate()));
    });
    // The buttons are found by object name, optTipoMov_0 to optTipoMov_3, and the number becomes
    // the group id that is saved and passed on as s.tipo. The form has to keep these names, as
    // findChild returns null for a missing one.
    for (int i = 0; i < 4; ++i) {
        auto *o = findChild<QRadioButton *>(QStringLiteral("optTipoMov_%1").arg(i));
        m_tipo->addButton(o, i);
        m_campi->aggiungi(o, A::Proprio);
    }
    m_campi->aggiungi(ui->chkStampaLottiNulli, A::Proprio);
    for (QWidget *w : {ui->txtDesDaDeposito, ui->txtDesADeposito})
        ColoreControlloInattivo(w);
    // Shared by all workstations; anything but 0-3 selects loads and unloads.
    bool ok = false;
    // toInt clears ok on empty or non-numeric text: "2" checks button 2, while "7" and an empty
    // setting both check button 1.
    const int tipo = LeggiRiferimento(dbLotti(), TipoMovimentoLotti).trimmed().toInt(&ok);
    m_tipo->button(ok && tipo >= 0 && tipo <= 3 ? tipo : 1)->setChecked(true);
    ui->chkStampaLottiNulli->setChecked(LeggiRiferimento(dbLotti(), LottiNulli).trimmed() == QLatin1String("1"));
    statoDelCampo(ui->stbStato);
    PrimoCampoAllApertura(this, ui->txtDaData);
    setWindowTitle(QStringLiteral("Stampa schede lotti"));
}

frmSchedeLotti::~frmSchedeLotti() = default;

// Saves the two options at each close, whether or not anything was printed. The results are
// discarded on purpose: a failed write does not keep the window open.
void frmSchedeLotti::closeEvent(QCloseEvent *e)
{
    (void) ScriviRiferimento(dbLotti(), TipoMovimentoLotti, QString::number(m_tipo->checkedId()));
    (void) ScriviRiferimento(dbLotti(),
                             LottiNulli,
                             ui->chkStampaLottiNulli->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    FinestraStampa::closeEvent(e);
}

bool frmSchedeLotti::Stampa()
{
    if (!ui->txtDataStampa->data().isValid())
        ui->txtDataStampa->setText(TestoData(QDate::currentDate()));
    for (QLineEdit *c : {ui->txtDaDeposito, ui->txtADeposito, ui->txtDaLotto, ui->txtALotto})
        c->setText(c->text().trimmed());
    // Returns false in every case, so a failed check is a single return; the focus goes to the end
    // field of the range.
    const auto rifiuta = [this](QWidget *campo) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Valore inferiore al precedente."), windowTitle());
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // Text order, so "9" to "10" is refused. A start without an end is refused as well, while an
    // end without a start passes.
    if (!ui->txtDaDeposito->text().isEmpty() && ui->txtADeposito->text() < ui->txtDaDeposito->text())
        return rifiuta(ui->txtADeposito);
    if (!ui->txtDaLotto->text().isEmpty() && ui->txtALotto->text() < ui->txtDaLotto->text())
        return rifiuta(ui->txtALotto);
    SelezioneSchedeLotti s;
    s.da = ui->txtDaData->data();
    s.a = ui->txtAData->data();
    s.daDeposito = ui->txtDaDeposito->text();
    s.aDeposito = ui->txtADeposito->text();
    s.daLotto = ui->txtDaLotto->text();
    s.aLotto = ui->txtALotto->text();
    s.tipo = m_tipo->checkedId();
    s.lottiNulli = ui->chkStampaLottiNulli->isChecked();
    const QString postazione = Sessione::corrente().IdPostazione;
    // Filled in by the build and read only once fatto is known to be true, hence the order of the
    // two checks below.
    bool vuoto = true;
    avvisi().cursoreAttesa(true);
    const bool fatto = m_motore.MakeSchedeLotti(postazione, s, vuoto);
    avvisi().cursoreAttesa(false);
    if (!fatto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito: ") + QString::number(dbLotti().ultimoErrore().numero)
                         + QLatin1Char(' ') + dbLotti().ultimoErrore().descrizione,
                     QStringLiteral("Metodo MakeSchede"));
        return false;
    }
    if (vuoto) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun movimento per i lotti selezionati."), windowTitle());
        return false;
    }
    // The report gets the same workstation id and selection as the build, so the two must not
    // drift apart between the calls.
    return m_motore.StampaReportSchedeLotti(postazione, s, this);
}
