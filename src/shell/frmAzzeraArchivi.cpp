/*
 * Runs one archive operation per window: a stock, sales or order reset, a stock rebuild, or a
 * compaction up to a date. The constructor takes the operation from the session and shows just the
 * frames that suit it. Esegui then drives the work in a fixed order: confirmation, backup copy,
 * reading the choices, date checks for compactions, the run, and the outcome messages. Leaving at
 * any step before the end keeps the window open, while reaching the end accepts the dialog.
 */
#include "shell/frmAzzeraArchivi.h"
#include "ui_frmAzzeraArchivi.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/TextBoxDate.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"

#include <QFont>
#include <QFontMetrics>

// The operation is read once here, so a later change to the session's OperazioneArchivi does not
// affect a window already built.
frmAzzeraArchivi::frmAzzeraArchivi(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmAzzeraArchivi>())
    , m_motore(Sessione::corrente().database())
    , m_operazione(AzzeraArchivi::daTesto(Sessione::corrente().consegna.OperazioneArchivi))
{
    ui->setupUi(this);
    using O = AzzeraArchivi::Operazione;
    const O o = m_operazione;
    setWindowTitle(AzzeraArchivi::didascalia(o));
    ui->pnlMessaggi->setText(AzzeraArchivi::descrizione(o));
    if (o != O::Nessuna) {
        ui->fraAzzMagazzino->setVisible(o == O::AzzeraMagazzino);
        ui->fraAzzVendite->setVisible(o == O::AzzeraVendite);
        ui->fraAzzOrdini->setVisible(o == O::AzzeraOrdini);
        ui->fraRicosMagazzino->setVisible(o == O::RicostruisciMagazzino);
        // CompattaDdt is left out because it needs two limits, invoiced and not invoiced, which
        // have their own frame; the other compactions share the single date txtDataLim3.
        ui->fraSelezioni1->setVisible(AzzeraArchivi::compattamento(o) && o != O::CompattaDdt);
        ui->fraSelezioni2->setVisible(o == O::CompattaDdt);
        ui->chkEliminaTutto->setVisible(o == O::CompattaOrdini || o == O::CompattaImpegni);
        if (o == O::CompattaImpegni)
            ui->chkEliminaTutto->setText(QStringLiteral("&Elimina TUTTI gli impegni fino a data"));
    }
    for (TextBoxDate *d : {ui->txtDataLim3, ui->txtDataLim0, ui->txtDataLim1}) {
        m_campi->aggiungi(d, GestoreCampi::Aspetto::Proprio);
        // The pointer is captured by value because the loop variable is gone by the time the check
        // runs.
        m_campi->validazione(d, [d] { return VerificaDataCampo(d); });
    }
    suInvio([this] { Esegui(); });
    // The click goes on to Esegui only if the field being edited passes its check, so a date still
    // being typed is validated first.
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        if (m_campi->validaCampoAttivo())
            Esegui();
    });
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Wide enough for the whole caption in the title bar (its buttons beside it): a compaction's
    // one date would make the window narrower than its name.
    QFont titolo = font();
    titolo.setBold(true);
    // The extra room scales with the font: with a text height of 16 pixels, the caption's bold
    // width grows by 14 * 16 = 224 pixels.
    setMinimumWidth(QFontMetrics(titolo).horizontalAdvance(windowTitle()) + 14 * fontMetrics().height());
    adjustSize();
    CentraForm(this);
}

frmAzzeraArchivi::~frmAzzeraArchivi() = default;

// Takes a snapshot of the controls without checking it; a date left empty comes out as it is, and
// Esegui decides whether it was needed.
AzzeraArchivi::Scelte frmAzzeraArchivi::scelte() const
{
    AzzeraArchivi::Scelte s;
    s.azzeraContabile = ui->chkAzzeraContabile->isChecked();
    s.cancellaMag = ui->chkCancellaMag->isChecked();
    s.azzeraScadenze = ui->chkAzzeraScadenze->isChecked();
    s.azzeraDistinte = ui->chkAzzeraDistinte->isChecked();
    s.azzeraProvvigioni = ui->chkAzzeraProvvigioni->isChecked();
    s.azzeraImpegni = ui->chkAzzeraImpegni->isChecked();
    s.azzeraOrdini = ui->chkAzzeraOrdini->isChecked();
    s.ricostruisci = ui->chkRicosConArt->isChecked();
    // A tick counts only while the box is on screen, so deleting everything cannot be passed to an
    // operation that hides the option. isVisible is also false while the window itself is not
    // shown.
    s.eliminaTutto = ui->chkEliminaTutto->isVisible() && ui->chkEliminaTutto->isChecked();
    s.limite = ui->txtDataLim3->data();
    s.limiteFatturati = ui->txtDataLim0->data();
    s.limiteNonFatturati = ui->txtDataLim1->data();
    return s;
}

// Returns true for a valid date; otherwise it warns and puts the focus on the field, so the caller
// only has to stop.
bool frmAzzeraArchivi::dataRichiesta(QWidget *campo, const QDate &data)
{
    if (data.isValid())
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Campo obbligatorio."), windowTitle());
    campo->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmAzzeraArchivi::Esegui()
{
    using O = AzzeraArchivi::Operazione;
    const O o = m_operazione;
    avvisi().beep();
    // These four operations are confirmed before the backup; compactions are confirmed further
    // down, once their dates have been checked.
    if (o == O::RicostruisciMagazzino || o == O::AzzeraMagazzino || o == O::AzzeraVendite || o == O::AzzeraOrdini) {
        const QString domanda = o == O::RicostruisciMagazzino
                                    ? QStringLiteral("Sei sicuro di procedere alla ricostruzione archivi?")
                                    : QStringLiteral("Sei sicuro di procedere all'eliminazione dati?");
        if (!chiediSiNo(domanda, QStringLiteral("Eliminazione dati magazzino")))
            return;
    }
    // Nothing runs without its way back.
    avvisi().cursoreAttesa(true);
    const bool copia = AzzeraArchivi::CopiaSicurezzaArchivi(Sessione::corrente().database());
    avvisi().cursoreAttesa(false);
    if (!copia)
        return;
    // Read once, so the dates checked below are the same ones handed to the run.
    const AzzeraArchivi::Scelte s = scelte();
    if (AzzeraArchivi::compattamento(o)) {
        if (o == O::CompattaDdt) {
            // The checks stop at the first missing date, so the user gets one warning at a time.
            if (!dataRichiesta(ui->txtDataLim0, s.limiteFatturati)
                || !dataRichiesta(ui->txtDataLim1, s.limiteNonFatturati))
                return;
        } else if (!dataRichiesta(ui->txtDataLim3, s.limite))
            return;
        if (o == O::CompattaMovmag) {
            const QDate scarico = m_motore.GetDataUltimoScarico();
            // The limit may equal the last unloading date but not precede it: with an unloading on
            // 10 March, 9 March is refused and 10 March passes. With no valid unloading date there
            // is nothing to compare.
            if (scarico.isValid() && scarico > s.limite) {
                avvisi().beep();
                mostraAvviso(QStringLiteral("Data minore dell'ultimo scarico di magazzino."), windowTitle());
                ui->txtDataLim3->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (!chiediSiNo(QStringLiteral("Il compattamento elimina i dati fino alla data richiesta.\rSei sicuro di voler "
                                       "procedere?"),
                        QStringLiteral("Compattamento archivi")))
            return;
    }
    avvisi().cursoreAttesa(true);
    const bool ok = m_motore.esegui(o, s);
    avvisi().cursoreAttesa(false);
    if (!ok)
        return; // told; nothing changed, the window stays open
    // One run can leave several outcomes; each is shown in turn, as a warning or as information,
    // before the window closes.
    for (const AzzeraArchivi::Esito &e : m_motore.esiti()) {
        avvisi().beep();
        if (e.avviso)
            mostraAvviso(e.testo, e.titolo);
        else
            mostraInformazione(e.testo, e.titolo);
    }
    ui->stbStato->clear();
    accept();
}
