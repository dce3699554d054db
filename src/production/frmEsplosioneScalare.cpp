/*
 * Prints the bills in the panel's range through StampeDistinte, for an analysis date, a validity
 * choice and an unload kind. The constructor fills the controls and registers their checks; Stampa
 * then turns their state into the engine's codes and runs the print. One status label serves both
 * the hints of the fields and the progress of the print.
 */
#include "production/frmEsplosioneScalare.h"
#include "ui_frmEsplosioneScalare.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "production/StampeDistinte.h"
#include "production/ui/PannelloDistinte.h"

#include <QAction>

namespace {

// Text, because the field is filled through setText and read back through data(): 5 March gives
// "05/03/" and the year in four digits.
QString oggiScalare()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

frmEsplosioneScalare::frmEsplosioneScalare(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmEsplosioneScalare>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();
    m_pannello = new PannelloDistinte(this, *m_campi, PannelloDistinte::Finestra::Scalare);
    m_campi->aggiungi(ui->cmbTipoScarico, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->chkSaltoPagina, GestoreCampi::Aspetto::Proprio);
    // An empty date is today's, on entering and on leaving.
    m_campi->aggiungi(ui->txtDataAnalisi, GestoreCampi::Aspetto::Proprio);
    m_campi->alFocus(ui->txtDataAnalisi, [this] {
        if (!ui->txtDataAnalisi->data().isValid())
            ui->txtDataAnalisi->setText(oggiScalare());
    });
    m_campi->validazione(ui->txtDataAnalisi, [this] {
        if (!ui->txtDataAnalisi->data().isValid())
            ui->txtDataAnalisi->setText(oggiScalare());
        // VerificaData reports a refusal by setting this flag, while the check must return true to
        // accept, hence the negation. It runs after the default is filled in, so it does not meet
        // an empty field.
        bool annulla = false;
        VerificaData(ui->txtDataAnalisi, annulla);
        return !annulla;
    });
    m_stato = PannelloDistinte::PrimoPannello(ui->stbStato);
    statoDelCampo(m_stato);
    Init_Combo();
}

frmEsplosioneScalare::~frmEsplosioneScalare() = default;

// Clearing first lets this run again without doubling the entries. The texts also serve as keys:
// Stampa compares them literally, so a wording changed here must change there too, or that entry
// falls through to the empty code.
void frmEsplosioneScalare::Init_Combo()
{
    ui->cmbTipoScarico->clear();
    ui->cmbTipoScarico->addItems({QStringLiteral("Invariato"),
                                  QStringLiteral("Artic. e comp."),
                                  QStringLiteral("Solo articolo"),
                                  QStringLiteral("Solo compon.")});
    // The first entry, "Invariato", matches none of the texts tested in Stampa and so gives the
    // empty code.
    ui->cmbTipoScarico->setCurrentIndex(0);
}

// The first checked option in this order gives the code; with none of the three checked the result
// is an empty string.
QString frmEsplosioneScalare::codiceValidita() const
{
    return ui->optSoloValide->isChecked()    ? QStringLiteral("V")
           : ui->optSoloScadute->isChecked() ? QStringLiteral("S")
           : ui->optNonValide->isChecked()   ? QStringLiteral("N")
                                             : QString();
}

bool frmEsplosioneScalare::Stampa()
{
    // A print can start without the date field having been entered, so its focus and leaving
    // checks may not have run; the default is applied here as well.
    if (!ui->txtDataAnalisi->data().isValid())
        ui->txtDataAnalisi->setText(oggiScalare());
    // The unload kind by the entry's text, as the engine's codes go.
    const QString scarico = ui->cmbTipoScarico->currentText().trimmed();
    // "Solo compon." gives the digit zero as text, which is distinct from the empty string that
    // "Invariato" gives.
    const QString ts = scarico == QLatin1String("Artic. e comp.")  ? QStringLiteral("S")
                       : scarico == QLatin1String("Solo articolo") ? QStringLiteral("N")
                       : scarico == QLatin1String("Solo compon.")  ? QStringLiteral("0")
                                                                   : QString();
    avvisi().cursoreAttesa(true);
    m_stato->setText(QStringLiteral("Azzeramento tabella 'Esplosione distinte basi'"));
    // The print below runs before control returns to the event loop, so without an immediate
    // repaint the new text might not appear until it is over.
    m_stato->repaint();
    const auto esito = StampeDistinte(Sessione::corrente().database())
                           .StampaEsplosioneScalare(m_pannello->selezione(),
                                                    codiceValidita(),
                                                    ui->txtDataAnalisi->data(),
                                                    ts,
                                                    ui->chkSaltoPagina->isChecked(),
                                                    PannelloDistinte::Avanzamento(m_stato),
                                                    this);
    // The last progress text is removed and the wait cursor ended before the outcome is handled,
    // so neither lingers if a message is shown.
    m_stato->clear();
    avvisi().cursoreAttesa(false);
    return PannelloDistinte::Esito(esito, this);
}
