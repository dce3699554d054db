/*
 * Runs the zeroing of a price list from one dialog: Elabora asks for confirmation, reads the item
 * selection, checks the list number and the chosen operation, then has AzzeramentoListino do the
 * work through CampiListini, which reports progress on the status bar. Each check that fails
 * returns with the dialog still open and nothing changed in the database. CampiListini also wires
 * the selection and list fields, so it must be set up after the form.
 */
#include "items/frmAzzeraListini.h"
#include "ui_frmAzzeraListini.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/AzzeramentoListino.h"
#include "items/AnagraficaListini.h"
#include "items/ui/CampiListini.h"

frmAzzeraListini::frmAzzeraListini(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmAzzeraListini>())
{
    ui->setupUi(this);
    m_listini = new CampiListini(this, *m_campi);
    m_listini->selezione();
    m_listini->listino(ui->txtListino, ui->txtDesListino);
    // The command button and suInvio lead to the same method, so both ways of starting pass
    // through the confirmation.
    m_listini->comandi(ui->mnuElabora, ui->mnuEsci, [this] { Elabora(); });
    suInvio([this] { Elabora(); });
    // No operation is chosen at opening: removing prices is asked for, never assumed.
    ui->stbStato->showMessage(QStringLiteral(" Pronto"));
}

frmAzzeraListini::~frmAzzeraListini() = default;

void frmAzzeraListini::Elabora()
{
    const QString titolo = windowTitle();
    if (!CampiListini::conferma(QStringLiteral(
                                    "Attenzione  per gli articoli selezionati verranno modificati i prezzi di "
                                    "listino\r\nProseguo?"),
                                titolo))
        return;
    const SelezioneListini selezione = m_listini->leggiSelezione();
    // The formatted number is written back and read again below, so the batch gets exactly what
    // the field shows. Text that formats to nothing counts as a missing list number.
    ui->txtListino->setText(AnagraficaListini::formattaNumero(ui->txtListino->text()));
    // Empty bounds stay empty in the fields (a bound that is no item would be refused when
    // the field is left); the batch takes them as the whole range.
    if (ui->txtListino->text().isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Campo obbligatorio."), titolo);
        ui->txtListino->setFocus(Qt::OtherFocusReason);
        return;
    }
    AzzeramentoListino::Parametri p;
    // The operation has no default, so reaching the last branch means that no option was selected,
    // and the batch is not started on a guess.
    if (ui->optAzPrezziSconti->isChecked())
        p.operazione = AzzeramentoListino::Operazione::PrezziESconti;
    else if (ui->optAzSconto1Sconto2->isChecked())
        p.operazione = AzzeramentoListino::Operazione::Sconto1ESconto2;
    else if (ui->optAzSconto2->isChecked())
        p.operazione = AzzeramentoListino::Operazione::Sconto2;
    else {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il tipo di operazione."), titolo);
        ui->optAzPrezziSconti->setFocus(Qt::OtherFocusReason);
        return;
    }
    p.listino = ui->txtListino->text();
    p.selezione = selezione;
    AzzeramentoListino motore(Sessione::corrente().database());
    const QString titoloEsito = QStringLiteral("VARIAZIONE LISTINI");
    // The lambda borrows p and the engine by reference; both are locals of this method, so it must
    // not be kept beyond this call.
    const auto righe = m_listini->esegui(ui->stbStato,
                                         QStringLiteral("Nessun dato da variare!"),
                                         titolo,
                                         titoloEsito,
                                         [&](const AvanzamentoListini &a) { return motore.esegui(p, a); });
    // Tests whether a row count came back, not whether it is zero. Without one the dialog stays
    // open with its choices, ready for another attempt.
    if (!righe)
        return;
    avvisi().beep();
    mostraInformazione(QStringLiteral("Elaborazione completata con successo!\r\nPrezzi di listino azzerati n. ")
                           + QString::number(*righe) + QLatin1Char('.'),
                       titoloEsito);
    accept();
}
