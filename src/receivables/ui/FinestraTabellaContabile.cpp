/*
 * Shows the records of one accounting table in a grid and opens a record dialog to add or change
 * them. The constructor builds the window, sets up the columns and loads the rows through
 * CaricaRecord. Aggiungi and Modifica both go through apriRecord, whose dialog calls back
 * InserisciRigo after a save, so the grid follows without a full reload. Elimina removes the
 * selected records from the table first and from the grid afterwards.
 */
#include "receivables/ui/FinestraTabellaContabile.h"
#include "ui_FinestraTabellaContabile.h"

#include "controls/ui/FinestraMdi.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ui/StrumentiFinestra.h"
#include "receivables/ui/DialogoVoceContabile.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>

FinestraTabellaContabile::FinestraTabellaContabile(TabelleContabili::Tabella tabella, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::FinestraTabellaContabile>())
    , m_tabelle(Sessione::corrente().database(), tabella)
    , m_tipo(tabella)
{
    // The form is laid out on an inner widget, which preparaFinestraMdi receives together with the
    // window; the toolbar it returns takes the actions added below.
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    const bool causali = tabella == TabelleContabili::Tabella::Causali;
    m_barra = preparaFinestraMdi(this,
                                 causali ? QStringLiteral("frmCausaliContabili") : QStringLiteral("frmContropartite"),
                                 causali ? QStringLiteral("Tabella causali contabili")
                                         : QStringLiteral("Tabella contropartite"),
                                 contenuto);
    QAction *aggiungi = aggiungiStrumento(m_barra, "mnuAggiungi", QStringLiteral("&Aggiungi"), "list-add");
    QAction *modifica = aggiungiStrumento(m_barra,
                                          "mnuModifica",
                                          QStringLiteral("&Modifica"),
                                          "document-edit",
                                          QStyle::SP_FileDialogDetailedView);
    QAction *elimina = aggiungiStrumento(m_barra, "mnuElimina", QStringLiteral("E&limina"), "edit-delete");
    collegaStrumento(this, aggiungi, {}, [this] { Aggiungi(); });
    collegaStrumento(this, modifica, {}, [this] { Modifica(); });
    collegaStrumento(this, elimina, {}, [this] { Elimina(); });
    registraStrumenti(this, {aggiungi, modifica, elimina, aggiungiEsci(m_barra, this)});
    // A double click on a cell does the same as the Modifica action, on the current row.
    connect(ui->grdElenco, &QTableWidget::cellDoubleClicked, this, [this] { Modifica(); });
    // 6200 x 5000 twips.
    resize(413, 333);
    ImpostaGriglia();
    CaricaRecord();
    MessaggioBarraStato(QStringLiteral("Pronto"));
}

FinestraTabellaContabile::~FinestraTabellaContabile() = default;

QTableWidget *FinestraTabellaContabile::griglia() const
{
    return ui->grdElenco;
}

void FinestraTabellaContabile::ImpostaGriglia()
{
    const bool causali = m_tipo == TabelleContabili::Tabella::Causali;
    // 400 or 800 twips for the code, the rest for the description.
    ui->grdElenco->setColumnWidth(0, causali ? 40 : 60);
    ui->grdElenco->setColumnWidth(1, causali ? 333 : 300);
    ui->grdElenco->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->grdElenco->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
}

// A negative riga appends a row; otherwise the two cells of that row are replaced. The table
// widget owns its items and deletes the ones replaced.
void FinestraTabellaContabile::Aggiungi_Rigo_Griglia(const TabelleContabili::Voce &v, int riga)
{
    if (riga < 0) {
        riga = ui->grdElenco->rowCount();
        ui->grdElenco->insertRow(riga);
    }
    ui->grdElenco->setItem(riga, 0, new QTableWidgetItem(v.codice.trimmed()));
    ui->grdElenco->setItem(riga, 1, new QTableWidgetItem(v.descrizione.trimmed()));
}

void FinestraTabellaContabile::CaricaRecord()
{
    avvisi().cursoreAttesa(true);
    // Emptied before the read, so a failed load leaves no old rows on show.
    ui->grdElenco->setRowCount(0);
    const auto elenco = m_tabelle.elenco();
    avvisi().cursoreAttesa(false);
    // No list means the read failed; a table without records gives an empty list and simply no
    // rows.
    if (!elenco) {
        const ErroreDb &e = Sessione::corrente().database().ultimoErrore();
        mostraErrore(QStringLiteral("Errore durante il caricamento dei dati.\n\nCodice errore: ")
                         + QString::number(e.numero) + QStringLiteral("\n") + e.descrizione,
                     windowTitle());
        return;
    }
    for (const TabelleContabili::Voce &v : *elenco)
        Aggiungi_Rigo_Griglia(v);
}

// Refreshes the row with the same code, ignoring case, or appends one, then selects it. With rows
// 01 and 02, saving 02 rewrites row 1, while saving 07 finds nothing and adds row 2.
void FinestraTabellaContabile::InserisciRigo(const TabelleContabili::Voce &v)
{
    int riga = -1;
    for (int r = 0; r < ui->grdElenco->rowCount() && riga < 0; ++r)
        if (ui->grdElenco->item(r, 0)
            && ui->grdElenco->item(r, 0)->text().compare(v.codice.trimmed(), Qt::CaseInsensitive) == 0)
            riga = r;
    Aggiungi_Rigo_Griglia(v, riga);
    // The row was appended, so it is the last one.
    if (riga < 0)
        riga = ui->grdElenco->rowCount() - 1;
    ui->grdElenco->clearSelection();
    ui->grdElenco->setCurrentCell(riga, 0);
    ui->grdElenco->selectRow(riga);
}

void FinestraTabellaContabile::apriRecord(const std::optional<TabelleContabili::Voce> &v)
{
    DialogoVoceContabile *d = m_tipo == TabelleContabili::Tabella::Causali
                                  ? static_cast<DialogoVoceContabile *>(new frmCausaleContabile(this))
                                  : new frmContropartita(this);
    // With this attribute exec() deletes the dialog as it returns, so d must not be used after it.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->objFormPadre = this;
    if (v)
        d->CaricaRecord(*v);
    // Runs once the record is loaded, so the hook sees the fields already filled.
    if (primaDiMostrare)
        primaDiMostrare(d);
    d->exec();
}

void FinestraTabellaContabile::Aggiungi()
{
    apriRecord(std::nullopt);
}

void FinestraTabellaContabile::Modifica()
{
    // The grid supplies just the code; the record is read again from the table, which may have
    // changed since the grid was loaded.
    const int r = ui->grdElenco->currentRow();
    const QString codice = r >= 0 && ui->grdElenco->item(r, 0) ? ui->grdElenco->item(r, 0)->text().trimmed()
                                                               : QString();
    if (codice.isEmpty())
        return;
    bool errore = false;
    avvisi().cursoreAttesa(true);
    const auto v = m_tabelle.leggi(codice, &errore);
    avvisi().cursoreAttesa(false);
    if (errore) {
        mostraAvviso(QStringLiteral("Errore nella lettura dell'archivio. \n\nCodice Errore : ")
                         + QString::number(Sessione::corrente().database().ultimoErrore().numero),
                     windowTitle());
        return;
    }
    // No error and no record: the code is no longer in the table, so there is nothing to open.
    if (!v) {
        avvisi().beep();
        return;
    }
    apriRecord(v);
}

void FinestraTabellaContabile::Elimina()
{
    avvisi().beep();
    if (!chiediSiNo(QStringLiteral("Tutte le righe selezionate verranno cancellate.\nProcedo con la cancellazione?"),
                    windowTitle()))
        return;
    QList<int> righe;
    for (const QModelIndex &i : ui->grdElenco->selectionModel()->selectedRows())
        righe << i.row();
    // Highest row first: removing row 5 and then row 2 hits the right ones, whereas removing 2
    // first would move the old row 5 to 4.
    std::sort(righe.begin(), righe.end(), std::greater<int>());
    QStringList codici;
    for (int r : std::as_const(righe))
        if (ui->grdElenco->item(r, 0) && !ui->grdElenco->item(r, 0)->text().trimmed().isEmpty())
            codici << ui->grdElenco->item(r, 0)->text().trimmed();
    // When the deletion fails the grid keeps its rows, still matching the table.
    if (!m_tabelle.elimina(codici))
        return;
    for (int r : std::as_const(righe))
        ui->grdElenco->removeRow(r);
}

void FinestraTabellaContabile::closeEvent(QCloseEvent *e)
{
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}
