#include "items/frmVariazioneListini.h"
#include "ui_frmVariazioneListini.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "items/VariazioneListino.h"
#include "items/AnagraficaListini.h"
#include "items/ui/CampiListini.h"

frmVariazioneListini::frmVariazioneListini(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmVariazioneListini>())
    , m_campi(new GestoreCampi(this))
{
    ui->setupUi(this);
    m_listini = new CampiListini(this, *m_campi);
    m_listini->listino(ui->txtDaListino, ui->txtDaDesListino);
    m_listini->listino(ui->txtAListino, ui->txtADesListino);
    m_listini->gruppo(ui->txtCodiceGruppo, ui->txtDescrizioneGruppo, ui->txtCodiceSottogruppo,
                      ui->txtDescrizioneSottogruppo);
    m_listini->articolo(ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo);
    m_listini->articolo(ui->txtACodiceArticolo, ui->txtADescrizioneArticolo);
    m_listini->fornitore(ui->txtCodiceFornitore, ui->txtRagioneSocialeFornitore);
    m_listini->comandi(ui->mnuElabora, ui->mnuEsci, [this] { Elabora(); });
    // Only the value and percentage kinds vary lists in place.
    CampiListini::riempiRegole(ui->cmbAuDiPr, 4, ui->txtVarPrezzo, ui->lblPercPrezzi, ui->cmbVarSc1, ui->cmbVarSc2, ui->cmbArrotonda);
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
    avvisi().beep();
    if (avvisi().domanda(QStringLiteral("Attenzione tutti gli articoli selezionati subiranno una variazione di prezzo!\r\n"
                                        "Proseguo?"),
                         titolo + QStringLiteral(" - Comando OK"),
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::No)
        != Avvisi::Risposta::Si)
        return;
    for (QLineEdit *e : {ui->txtDaCodiceArticolo, ui->txtACodiceArticolo, ui->txtCodiceGruppo, ui->txtCodiceSottogruppo,
                         ui->txtCodiceFornitore})
        e->setText(e->text().trimmed());
    for (QLineEdit *e : {ui->txtDaListino, ui->txtAListino})
        e->setText(AnagraficaListini::formattaNumero(e->text()));
    // Empty bounds stay empty in the fields (a bound that is no item would be refused when
    // the field is left); the batch takes them as the whole range.
    const auto regole = CampiListini::leggiRegole(ui->cmbAuDiPr, ui->txtVarPrezzo, ui->cmbVarSc1, ui->txtSconto1,
                                                  ui->cmbVarSc2, ui->txtSconto2, ui->cmbArrotonda, windowTitle());
    if (!regole)
        return;
    VariazioneListino::Parametri p;
    p.daListino = ui->txtDaListino->text();
    p.aListino = ui->txtAListino->text();
    p.selezione = {ui->txtDaCodiceArticolo->text(), ui->txtACodiceArticolo->text(), ui->txtCodiceGruppo->text(),
                   ui->txtCodiceSottogruppo->text(), ui->txtCodiceFornitore->text()};
    p.regole = *regole;
    VariazioneListino motore(Sessione::corrente().database());
    const EsitoListini e = CampiListini::conAvanzamento(this, ui->stbStato, windowTitle(), [&](const AvanzamentoListini &a) {
        return motore.esegui(p, a);
    });
    switch (e.stato) {
    case EsitoListini::Stato::Vuoto:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da variare!"), titolo);
        return;
    case EsitoListini::Stato::Annullato:
    case EsitoListini::Stato::Errore:
        CampiListini::segnalaEsito(e, titolo);
        return;
    case EsitoListini::Stato::Completato:
        break;
    }
    avvisi().beep();
    mostraAvviso(QStringLiteral("Elaborazione completata con successo!\r\nPrezzi di listino variati n. ")
                     + QString::number(e.righe) + QLatin1Char('.'),
                 titolo);
    accept();
}
