/*
 * Gathers the choices for labelling a movement's rows, hands them with the rows to
 * Etichette::CreaDaMovimento and then brings up a label grid. The constructor registers the fields
 * with m_campi, then fills them from the stored settings and the company's VAT code. The caller
 * passes the rows through impostaMovimento before Elabora runs, because without a model the run
 * gets an empty list. Closing the window, by hand or at the end of Elabora, goes through
 * closeEvent, which stores the choices that the next window starts from.
 */
#include "reports/frmDatiEtichette.h"
#include "ui_frmDatiEtichette.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/RegistroFinestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/CampiCodice.h"
#include "reports/Etichette.h"
#include "reports/frmEtichette.h"
#include "reports/ui/CampiEtichette.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCloseEvent>
#include <QToolBar>

frmDatiEtichette::frmDatiEtichette(QWidget *parent)
    : FinestraStampa(parent)
    , ui(std::make_unique<Ui::frmDatiEtichette>())
{
    ui->setupUi(this);
    preparaStampa();
    strumentoElabora();
    ui->cmbPrezzoDaApplicare->addItems(
        {QStringLiteral("Prezzo da movimenti di magazzino"), QStringLiteral("Prezzo di listino")});
    // The two combo boxes and the quantity are registered directly, while the price list and VAT
    // code go through codiceArchivio, which ties each code to its description fields.
    m_campi->aggiungi(ui->cmbPrezzoDaApplicare, GestoreCampi::Aspetto::Proprio);
    m_campi->aggiungi(ui->cmbTipo, GestoreCampi::Aspetto::Proprio);
    codiceArchivio(ui->txtNumeroListino, CampiEtichette::listino(ui->txtDescrizioneListino, ui->lblNumeroListino));
    CampoCodice iva = CampiCodice::iva(ui->txtDescrizioneIva, ui->txtAliquota)
                          .avviso(QStringLiteral("Codice Iva inesistente."));
    iva.etichetta = ui->lblCodiceIva;
    codiceArchivio(ui->txtCodiceIva, iva);
    m_campi->aggiungi(ui->txtQuantitàEtichette, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    ui->txtQuantitàEtichette->setText(QStringLiteral("0"));
    // Connected after addItems, so filling the list does not run applicaPrezzo; Init_Controlli
    // makes that first call itself.
    connect(ui->cmbPrezzoDaApplicare, &QComboBox::currentIndexChanged, this, [this] { applicaPrezzo(); });
    for (QWidget *l : {static_cast<QWidget *>(ui->lblNumeroListino), static_cast<QWidget *>(ui->lblCodiceIva)})
        l->setStyleSheet(QStringLiteral("color: #0000C0;"));
    statoDelCampo(ui->stbStato);
    setWindowTitle(QStringLiteral("Dati per etichette articoli"));
    Init_Controlli();
    Carica_Parametri_Predefiniti();
    // Comes after both loading steps, so that it covers the price list and VAT code they have just
    // written.
    m_campi->accettaValori();
    CentraForm(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
frmDatiEtichette::~frmDatiEtichette() = default;

void frmDatiEtichette::Init_Controlli()
{
    CampiEtichette::riempiTipi(ui->cmbTipo);
    ui->cmbPrezzoDaApplicare->setCurrentIndex(
        CampiEtichette::posizioneSalvata(CampiEtichette::PrezzoBarcode, ui->cmbPrezzoDaApplicare->count()));
    // Called explicitly because setCurrentIndex emits nothing when the index stays the same: with
    // a stored position of 0 the combo is already at 0 and the slot would not run.
    applicaPrezzo();
    ui->txtNumeroListino->setText(
        LeggiRiferimento(CampiEtichette::database(), CampiEtichette::ListinoBarcode).trimmed());
    // The stored list may no longer pass validation; a refused code is cleared rather than left in
    // the field.
    if (!m_campi->valida(ui->txtNumeroListino))
        ui->txtNumeroListino->clear();
}

void frmDatiEtichette::Carica_Parametri_Predefiniti()
{
    // The company's standard VAT code.
    Query q(CampiEtichette::database());
    // If the query fails or the table has no row, the field keeps what it had.
    if (q.esegui(QStringLiteral("SELECT \"Codice Iva Standard\" FROM \"Tabella Azienda\""), {}) && q.next())
        ui->txtCodiceIva->setText(q.valore(0).toString().trimmed());
    if (!ui->txtCodiceIva->text().isEmpty() && !m_campi->valida(ui->txtCodiceIva))
        ui->txtCodiceIva->clear();
}

// Stores the combo choices as positions, not texts, so reordering the entries changes what a saved
// number means. The VAT code and label quantity are not stored.
void frmDatiEtichette::SaveControlli()
{
    DatabaseAzienda &db = CampiEtichette::database();
    (void) ScriviRiferimento(db, CampiEtichette::TipoBarcode, QString::number(ui->cmbTipo->currentIndex()));
    (void) ScriviRiferimento(db,
                             CampiEtichette::PrezzoBarcode,
                             QString::number(ui->cmbPrezzoDaApplicare->currentIndex()));
    (void) ScriviRiferimento(db, CampiEtichette::ListinoBarcode, ui->txtNumeroListino->text());
}

// Must be called before Elabora. The window and the model are held through QPointer, so they are
// not owned here and become null if destroyed first.
void frmDatiEtichette::impostaMovimento(QWidget *finestra, const QAbstractItemModel *righe, const QString &listino)
{
    m_padre = finestra;
    m_righe = righe;
    m_listinoMovimento = listino;
}

void frmDatiEtichette::applicaPrezzo()
{
    // Position 1 is the price list entry in the order given to addItems; Elabora relies on the
    // same number. With any other position the list field is disabled but keeps its text.
    const bool listino = ui->cmbPrezzoDaApplicare->currentIndex() == 1;
    ui->lblNumeroListino->setEnabled(listino);
    ui->txtNumeroListino->setEnabled(listino);
    if (listino)
        ColoreControlloAttivo(ui->txtNumeroListino);
    else
        ColoreControlloInattivo(ui->txtNumeroListino);
}

bool frmDatiEtichette::Elabora()
{
    QList<RigaEtichetteMovimento> righe;
    if (m_righe) {
        // Reads the display text of a cell, so quantities and values reach Etichette as the
        // movement window shows them.
        const auto cella = [this](int r, int c) { return m_righe->index(r, c).data().toString(); };
        // The cells fill the structure by position: columns 0 to 6 in order, then column 11 for
        // the lot. Columns 7 to 10 are skipped, so moving a column in the movement's model breaks
        // this mapping.
        for (int r = 0; r < m_righe->rowCount(); ++r)
            righe << RigaEtichetteMovimento{cella(r, 0),
                                            cella(r, 1),
                                            cella(r, 2),
                                            cella(r, 3),
                                            cella(r, 4),
                                            cella(r, 5),
                                            cella(r, 6),
                                            cella(r, 11)};
    }
    OpzioniEtichetteMovimento o;
    o.prezzoDiListino = ui->cmbPrezzoDaApplicare->currentIndex() == 1;
    o.listinoMovimento = m_listinoMovimento;
    o.listino = ui->txtNumeroListino->text().trimmed();
    o.quantitaEtichette = ui->txtQuantitàEtichette->text();
    o.tipoBarcode = CampiEtichette::tipoBarcode(ui->cmbTipo);
    o.iva = {ui->txtCodiceIva->text().trimmed(), ui->txtDescrizioneIva->text(), ui->txtAliquota->text()};
    avvisi().cursoreAttesa(true);
    const EsitoEtichette r = Etichette(CampiEtichette::database()).CreaDaMovimento(righe, o);
    avvisi().cursoreAttesa(false);
    // An error leaves before close(), so the window stays open with its choices intact.
    if (r.stato == EsitoEtichette::Errore)
        return false;
    // No label made is only a notice: the window still closes and the grid still opens, but the
    // result is false.
    if (r.stato == EsitoEtichette::Nessuna) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun record etichette generato."), windowTitle());
    }
    close();
    // A new label grid on the labels just made.
    if (!RegistroFinestre::eseguiComando(QStringLiteral("mnuEtichetteArticoli"))) {
        // Reached only when the menu command reports that it did not run; the grid is then created
        // here and loaded before it is shown.
        auto *griglia = new frmEtichette;
        griglia->Aggiorna();
        griglia->show();
    }
    return r.stato == EsitoEtichette::Fatto;
}

void frmDatiEtichette::closeEvent(QCloseEvent *e)
{
    // The flag is set before saving, so a second close event on the same window does not write the
    // settings again.
    if (!m_salvato) {
        m_salvato = true;
        SaveControlli();
    }
    FinestraStampa::closeEvent(e);
}
