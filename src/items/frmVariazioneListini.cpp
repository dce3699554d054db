/*
 * Drives a window that varies price lists in place: it gathers a range of lists, an item selection
 * and the variation rules, then hands them to a batch on the session's database. CampiListini sets
 * up the shared fields and buttons, reads them back and runs the batch under a progress window.
 * The run button and Enter both lead to Elabora, which asks first, reads next and runs last. A
 * step that is declined or fails leaves the window open with its entries, while a completed run
 * closes it.
 */
#include "items/frmVariazioneListini.h"
#include "ui_frmVariazioneListini.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/VariazioneListino.h"
#include "items/AnagraficaListini.h"
#include "items/ui/CampiListini.h"

frmVariazioneListini::frmVariazioneListini(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmVariazioneListini>())
{
    ui->setupUi(this);
    // The dialog is the QObject parent of this helper and deletes it, so the raw pointer needs no
    // release in the destructor.
    m_listini = new CampiListini(this, *m_campi);
    m_listini->listino(ui->txtDaListino, ui->txtDaDesListino);
    m_listini->listino(ui->txtAListino, ui->txtADesListino);
    m_listini->selezione();
    m_listini->comandi(ui->mnuElabora, ui->mnuEsci, [this] { Elabora(); });
    suInvio([this] { Elabora(); });
    // Only the value and percentage kinds vary lists in place.
    CampiListini::riempiRegole(ui->cmbAuDiPr,
                               4,
                               ui->txtVarPrezzo,
                               ui->lblPercPrezzi,
                               ui->cmbVarSc1,
                               ui->cmbVarSc2,
                               ui->cmbArrotonda);
    m_campi->aggiungi(ui->txtVarPrezzo, GestoreCampi::Aspetto::Decimali3);
    for (QLineEdit *e : {ui->txtSconto1, ui->txtSconto2})
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Decimali2);
    ui->txtVarPrezzo->setMaxLength(14);
    ui->txtSconto1->setMaxLength(6);
    ui->txtSconto2->setMaxLength(6);
    ui->stbStato->showMessage(QStringLiteral(" Pronto"));
}

frmVariazioneListini::~frmVariazioneListini() = default;

void frmVariazioneListini::Elabora()
{
    const QString titolo = QStringLiteral("VARIAZIONE LISTINI");
    if (!CampiListini::conferma(QStringLiteral("Attenzione tutti gli articoli selezionati subiranno una variazione di "
                                               "prezzo!\r\nProseguo?"),
                                titolo + QStringLiteral(" - Comando OK")))
        return;
    const SelezioneListini selezione = m_listini->leggiSelezione();
    // The batch bounds are taken from these two fields further down, so both are put in
    // list-number form here first.
    for (QLineEdit *e : {ui->txtDaListino, ui->txtAListino})
        e->setText(AnagraficaListini::formattaNumero(e->text()));
    // Empty bounds stay empty in the fields (a bound that is no item would be refused when
    // the field is left); the batch takes them as the whole range.
    const auto regole = CampiListini::leggiRegole(ui->cmbAuDiPr,
                                                  ui->txtVarPrezzo,
                                                  ui->cmbVarSc1,
                                                  ui->txtSconto1,
                                                  ui->cmbVarSc2,
                                                  ui->txtSconto2,
                                                  ui->cmbArrotonda,
                                                  windowTitle());
    if (!regole)
        return;
    VariazioneListino::Parametri p;
    p.daListino = ui->txtDaListino->text();
    p.aListino = ui->txtAListino->text();
    p.selezione = selezione;
    p.regole = *regole;
    VariazioneListino motore(Sessione::corrente().database());
    // The lambda borrows motore and p by reference, which holds because esegui runs it before
    // returning.
    const auto righe = m_listini->esegui(ui->stbStato,
                                         QStringLiteral("Nessun dato da variare!"),
                                         titolo,
                                         titolo,
                                         [&](const AvanzamentoListini &a) { return motore.esegui(p, a); });
    // No value means nothing to vary, a cancel or a failure, and esegui has already told the user.
    // The test is on presence, so a completed run that counts 0 rows still goes on to the closing
    // message.
    if (!righe)
        return;
    avvisi().beep();
    mostraInformazione(QStringLiteral("Elaborazione completata con successo!\r\nPrezzi di listino variati n. ")
                           + QString::number(*righe) + QLatin1Char('.'),
                       titolo);
    accept();
}
