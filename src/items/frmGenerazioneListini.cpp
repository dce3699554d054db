/*
 * Gathers the target list, the origin of the prices, the item selection and the variation rules,
 * then passes them to GenerazioneListino as one parameter block. The handling of list fields,
 * rules and progress is delegated to CampiListini, which is bound to this form's widgets in the
 * constructor. Elabora goes through confirmation, reading, checks and run in that order, and any
 * step that fails returns with the dialog still open. Only a run that yields a row count, even
 * zero, closes it.
 */
#include "items/frmGenerazioneListini.h"
#include "ui_frmGenerazioneListini.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/GenerazioneListino.h"
#include "items/AnagraficaListini.h"
#include "items/ui/CampiListini.h"

frmGenerazioneListini::frmGenerazioneListini(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmGenerazioneListini>())
{
    ui->setupUi(this);
    m_listini = new CampiListini(this, *m_campi);
    m_listini->listino(ui->txtListinoGen, ui->txtDesListinoGen);
    m_listini->listino(ui->txtDaListino, ui->txtDaDesListino);
    m_listini->selezione();
    m_listini->comandi(ui->mnuElabora, ui->mnuEsci, [this] { Elabora(); });
    suInvio([this] { Elabora(); });
    CampiListini::riempiRegole(ui->cmbAuDiPr,
                               7,
                               ui->txtVarPrezzo,
                               ui->lblPercPrezzi,
                               ui->cmbVarSc1,
                               ui->cmbVarSc2,
                               ui->cmbArrotonda);
    m_campi->aggiungi(ui->txtVarPrezzo, GestoreCampi::Aspetto::Campo);
    // Rewrites the number without trailing zeros and with a decimal comma: 12.5000 becomes 12.5
    // and then 12,5, while 10.0000 becomes 10. and then 10. The zeros are removed before the
    // point, so the loop stops at the point and the zero of 10 survives.
    m_campi->allUscita(ui->txtVarPrezzo, [this] {
        // The plain number the field holds; empty is 0.
        const auto v = VariazioniPrezzo::valoreDaTesto(ui->txtVarPrezzo->text());
        // Text that gives no number is left as typed.
        if (!v)
            return;
        QString t = v->testo(4);
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        ui->txtVarPrezzo->setText(t.replace(QLatin1Char('.'), QLatin1Char(',')));
    });
    for (QLineEdit *e : {ui->txtSconto1, ui->txtSconto2})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Decimali2);
    ui->txtVarPrezzo->setMaxLength(14);
    ui->txtSconto1->setMaxLength(6);
    ui->txtSconto2->setMaxLength(6);
    // The clicked signal comes from the user's action and not from setChecked, so these handlers
    // do not run for the initial choice.
    connect(ui->optPrezzoListino, &QRadioButton::clicked, this, [this] { ListinoPartenza(true); });
    connect(ui->optCostoStandard, &QRadioButton::clicked, this, [this] { ListinoPartenza(false); });
    connect(ui->optUltimoCostoAcquisto, &QRadioButton::clicked, this, [this] { ListinoPartenza(false); });
    ui->optPrezzoListino->setChecked(true);
    // Called by hand to bring the frame in line with the button just checked in code.
    ListinoPartenza(true);
    ui->stbStato->showMessage(QStringLiteral(" Pronto"));
}

frmGenerazioneListini::~frmGenerazioneListini() = default;

void frmGenerazioneListini::ListinoPartenza(bool attivo)
{
    // Elabora copies the source field into the parameters whatever the origin, so emptying it
    // keeps a list chosen earlier from going along with a run based on costs.
    ui->fraListinoPartenza->setEnabled(attivo);
    if (!attivo) {
        ui->txtDaListino->clear();
        ui->txtDaDesListino->clear();
    }
}

void frmGenerazioneListini::Elabora()
{
    const QString titolo = windowTitle();
    // Asked before anything is read or checked: a refusal leaves the fields exactly as they were.
    if (!CampiListini::conferma(QStringLiteral("Attenzione tutti gli articoli selezionati subiranno una variazione di "
                                               "prezzo!\r\nProseguo?"),
                                titolo + QStringLiteral(" - Comando OK")))
        return;
    const SelezioneListini selezione = m_listini->leggiSelezione();
    // The two list numbers are compared as text further down, so both go through the same
    // formatting first and the fields show the result.
    for (QLineEdit *e : {ui->txtListinoGen, ui->txtDaListino})
        e->setText(AnagraficaListini::formattaNumero(e->text()));
    // Empty bounds stay empty in the fields (a bound that is no item would be refused when
    // the field is left); the batch takes them as the whole range.
    const bool daListino = ui->optPrezzoListino->isChecked();
    // Refusals leave the dialog open with the focus on the field to correct; the callers return
    // straight after.
    const auto rifiuta = [&](const QString &testo, QLineEdit *campo) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        campo->setFocus(Qt::OtherFocusReason);
    };
    if (ui->txtListinoGen->text().isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtListinoGen);
    // The source list matters only when prices come from a list; with a cost as origin, this check
    // and the next are skipped.
    if (daListino && ui->txtDaListino->text().isEmpty())
        return rifiuta(QStringLiteral("Campo obbligatorio."), ui->txtDaListino);
    if (daListino && ui->txtDaListino->text() == ui->txtListinoGen->text())
        return rifiuta(QStringLiteral("Il listino generato deve essere diverso da quello di partenza"),
                       ui->txtListinoGen);
    const auto regole = CampiListini::leggiRegole(ui->cmbAuDiPr,
                                                  ui->txtVarPrezzo,
                                                  ui->cmbVarSc1,
                                                  ui->txtSconto1,
                                                  ui->cmbVarSc2,
                                                  ui->txtSconto2,
                                                  ui->cmbArrotonda,
                                                  titolo);
    // Without a full set of rules nothing is run.
    if (!regole)
        return;

    GenerazioneListino::Parametri p;
    // The last purchase cost is the fallback: it is taken when neither of the other two buttons is
    // checked.
    p.origine = daListino                           ? GenerazioneListino::Origine::PrezzoListino
                : ui->optCostoStandard->isChecked() ? GenerazioneListino::Origine::CostoStandard
                                                    : GenerazioneListino::Origine::UltimoCostoAcquisto;
    p.listinoPartenza = ui->txtDaListino->text();
    p.listinoGenerato = ui->txtListinoGen->text();
    p.descrizioneGenerato = ui->txtDesListinoGen->text();
    p.soloEsistenti = ui->chkSoloSePrezziEsistenti->isChecked();
    p.selezione = selezione;
    p.regole = *regole;
    GenerazioneListino motore(Sessione::corrente().database());
    const QString titoloEsito = QStringLiteral("GENERAZIONE LISTINI");
    // The engine and the parameters are captured by reference and live in this function, so the
    // batch must finish before esegui returns. The lambda lets m_listini supply the progress
    // object that the engine receives.
    const auto righe = m_listini->esegui(ui->stbStato,
                                         QStringLiteral("Archivio anagrafica articoli vuoto!"),
                                         titolo,
                                         titoloEsito,
                                         [&](const AvanzamentoListini &a) { return motore.esegui(p, a); });
    // No value and zero differ: without a value the method stops here and the dialog stays open,
    // while zero is a completed run that generated no price, is reported as such and closes the
    // dialog.
    if (!righe)
        return;
    ui->stbStato->showMessage(QStringLiteral("Elaborazione completata..."));
    avvisi().beep();
    if (*righe == 0)
        mostraAvviso(QStringLiteral("Nessun prezzo di listino generabile."), titoloEsito);
    else
        mostraInformazione(QStringLiteral("Elaborazione completata.\r\nGenerati o aggiornati n. ")
                               + QString::number(*righe) + QStringLiteral(" prezzi di listino."),
                           titoloEsito);
    accept();
}
