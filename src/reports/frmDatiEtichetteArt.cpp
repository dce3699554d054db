/*
 * Gathers a selection of items by code range, group, subgroup and supplier, with a price list, a
 * VAT code and a barcode type, and hands it to Etichette::AggiungiDaArticoli. The constructor sets
 * up lookup and validation for the code fields, then Init_Controlli restores the stored choices.
 * Elabora closes the window once the run ends without an error, and closeEvent saves the barcode
 * type and price list. Group and subgroup are handled together by m_gruppo, which serves their
 * validation and their F4 search.
 */
#include "reports/frmDatiEtichetteArt.h"
#include "ui_frmDatiEtichetteArt.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "reports/Etichette.h"
#include "reports/ui/CampiEtichette.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolBar>

frmDatiEtichetteArt::frmDatiEtichetteArt(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmDatiEtichetteArt>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();
    CampiEtichette::articolo(*m_campi, ui->txtDaCodiceArticolo, ui->txtDaDescrizioneArticolo, ui->lblDaCodiceArticolo);
    CampiEtichette::articolo(*m_campi, ui->txtACodiceArticolo, ui->txtADescrizioneArticolo, ui->lblACodiceArticolo);
    // The first code typed is also the last when none is.
    m_campi->allUscita(ui->txtDaCodiceArticolo, [this] {
        // Copies only into an empty end code, so a range already typed is kept. Leaving the first
        // field with "A10" and no end code gives the range A10 to A10.
        if (ui->txtACodiceArticolo->text().trimmed().isEmpty() && !ui->txtDaCodiceArticolo->text().isEmpty()) {
            ui->txtACodiceArticolo->setText(ui->txtDaCodiceArticolo->text());
            ui->txtADescrizioneArticolo->setText(ui->txtDaDescrizioneArticolo->text());
            // The end code was set by the program, not typed, so it is accepted explicitly, along
            // with the description copied from the first field.
            m_campi->accetta(ui->txtACodiceArticolo);
        }
    });
    for (QLineEdit *e : {ui->txtCodiceGruppo, ui->txtCodiceSottogruppo}) {
        m_campi->aggiungi(e, GestoreCampi::Aspetto::Campo);
        m_campi->allUscita(e, [e] { e->setText(e->text().trimmed().toUpper()); });
        // Routes the key presses of both fields through eventFilter, which catches F4.
        e->installEventFilter(this);
    }
    // Ties the two codes to their descriptions through one lookup function, because a subgroup is
    // looked up together with its group.
    m_gruppo = {ui->txtCodiceGruppo,
                ui->txtDescrizioneGruppo,
                ui->txtCodiceSottogruppo,
                ui->txtDescrizioneSottogruppo,
                [](const QString &g, const QString &s) -> std::optional<QString> {
                    // The parameter is const, so the lookup gets a local copy; any change it makes
                    // to the subgroup is dropped here.
                    QString sotto = s;
                    const QString d = GetDescrizioneGruppoSottogruppo(CampiEtichette::database(), g.toUpper(), sotto);
                    // An empty description means the pair was not found, which nullopt tells apart
                    // from a description.
                    if (d.isEmpty())
                        return std::nullopt;
                    return d.trimmed();
                }};
    m_campi->validazione(ui->txtCodiceGruppo, [this] {
        // Normalises the text before checking it, so the result does not depend on the exit
        // handler having run first: " ab " is checked as "AB".
        ui->txtCodiceGruppo->setText(ui->txtCodiceGruppo->text().trimmed().toUpper());
        return m_gruppo.validaGruppo();
    });
    m_campi->validazione(ui->txtCodiceSottogruppo, [this] {
        // Same normalisation as for the group, since validaSottogruppo works on the field's
        // current text.
        ui->txtCodiceSottogruppo->setText(ui->txtCodiceSottogruppo->text().trimmed().toUpper());
        return m_gruppo.validaSottogruppo();
    });
    CampoCodice fornitore = CampiCodice::fornitore(ui->txtRagioneSocialeFornitore)
                                .avviso(QStringLiteral("Codice fornitore non in archivio."))
                                .conTitolo(QStringLiteral("STAMPA - Codice fornitore"));
    fornitore.etichetta = ui->lblCodiceFornitore;
    codiceArchivio(ui->txtCodiceFornitore, fornitore);
    codiceArchivio(ui->txtNumeroListino, CampiEtichette::listino(ui->txtDescrizioneListino, ui->lblNumeroListino));
    CampoCodice iva = CampiCodice::iva(ui->txtDescrizioneIva, ui->txtAliquota)
                          .avviso(QStringLiteral("Codice Iva inesistente."));
    iva.etichetta = ui->lblCodiceIva;
    codiceArchivio(ui->txtCodiceIva, iva);
    m_campi->aggiungi(ui->cmbTipo, GestoreCampi::Aspetto::Proprio);
    for (QWidget *l : {static_cast<QWidget *>(ui->lblDaCodiceArticolo),
                       static_cast<QWidget *>(ui->lblACodiceArticolo),
                       static_cast<QWidget *>(ui->lblCodiceFornitore),
                       static_cast<QWidget *>(ui->lblNumeroListino),
                       static_cast<QWidget *>(ui->lblCodiceIva)})
        l->setStyleSheet(QStringLiteral("color: #0000C0;"));
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Genera dati per etichette articoli"));
    Init_Controlli();
    CentraForm(this);
}

// Defined where the Ui class is complete, as unique_ptr needs in order to delete it.
frmDatiEtichetteArt::~frmDatiEtichetteArt() = default;

void frmDatiEtichetteArt::Init_Controlli()
{
    CampiEtichette::riempiTipi(ui->cmbTipo);
    ui->txtNumeroListino->setText(
        LeggiRiferimento(CampiEtichette::database(), CampiEtichette::ListinoBarcode).trimmed());
    // A stored list that no longer validates is cleared, so the window does not open with a
    // refused code.
    if (!m_campi->valida(ui->txtNumeroListino))
        ui->txtNumeroListino->clear();
    // Comes last, once the barcode types and the price list are in place, so that it covers the
    // restored values.
    m_campi->accettaValori();
}

// Writes the same two settings as frmDatiEtichette, so a price list left in one window is the one
// the other proposes next time.
void frmDatiEtichetteArt::SaveControlli()
{
    (void) ScriviRiferimento(CampiEtichette::database(),
                             CampiEtichette::TipoBarcode,
                             QString::number(ui->cmbTipo->currentIndex()));
    (void) ScriviRiferimento(CampiEtichette::database(), CampiEtichette::ListinoBarcode, ui->txtNumeroListino->text());
}

bool frmDatiEtichetteArt::Elabora()
{
    // The codes are trimmed, so a field holding only spaces counts as empty; the VAT description
    // and rate are passed as displayed.
    SelezioneEtichetteArticoli s;
    s.daArticolo = ui->txtDaCodiceArticolo->text().trimmed();
    s.aArticolo = ui->txtACodiceArticolo->text().trimmed();
    s.gruppo = ui->txtCodiceGruppo->text().trimmed();
    s.sottogruppo = ui->txtCodiceSottogruppo->text().trimmed();
    s.fornitore = ui->txtCodiceFornitore->text().trimmed();
    s.listino = ui->txtNumeroListino->text().trimmed();
    s.tipoBarcode = CampiEtichette::tipoBarcode(ui->cmbTipo);
    s.iva = {ui->txtCodiceIva->text().trimmed(), ui->txtDescrizioneIva->text(), ui->txtAliquota->text()};
    avvisi().cursoreAttesa(true);
    const EsitoEtichette r = Etichette(CampiEtichette::database()).AggiungiDaArticoli(s);
    avvisi().cursoreAttesa(false);
    // An empty item archive and an error return at once and leave the window open, so the
    // selection can be changed and run again. The other two outcomes break out of the switch and
    // reach close().
    switch (r.stato) {
    case EsitoEtichette::ArchivioVuoto:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Archivio articoli vuoto."), windowTitle());
        return false;
    case EsitoEtichette::Errore:
        return false;
    case EsitoEtichette::Nessuna:
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun record etichette generato."), windowTitle());
        break;
    case EsitoEtichette::Fatto:
        break;
    }
    close();
    // True only when labels were made; a run that generated none has closed the window too, but
    // gives false.
    return r.stato == EsitoEtichette::Fatto;
}

void frmDatiEtichetteArt::closeEvent(QCloseEvent *e)
{
    // Saves on the first close event only; the flag keeps a repeated one from writing again.
    if (!m_salvato) {
        m_salvato = true;
        SaveControlli();
    }
    FinestraStampa::closeEvent(e);
}

bool frmDatiEtichetteArt::eventFilter(QObject *o, QEvent *e)
{
    // The event type is tested before the cast, because only a key event may be read as a
    // QKeyEvent.
    if ((o == ui->txtCodiceGruppo || o == ui->txtCodiceSottogruppo) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F4) {
        m_gruppo.cerca(false);
        // Returning true consumes F4, so the field itself does not receive it. Other events go on
        // to the base class filter.
        return true;
    }
    return FinestraStampa::eventFilter(o, e);
}
