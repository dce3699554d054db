/*
 * Keeps the list of files and web addresses linked to an article, customer, supplier or movement,
 * and previews the image of the current row. The archive and code come first; when the grid takes
 * the focus, entraDati checks them, switches to the data state and loads the list. Used alone, the
 * window is cleared by Salva for the next code; opened through apri for a given code, it offers
 * Ritorno, which saves and closes. m_variato marks unsaved changes, and m_caricamento keeps the
 * grid's signals quiet while the code itself fills the cells.
 */
#include "masterdata/frmDocCollegati.h"
#include "ui_frmDocCollegati.h"

#include "controls/ConversioniCampi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// These are object names, so they have to match the widgets of the form. The state functions
// receive them to switch between choosing the key and editing the data.
const QStringList NomiChiave = {QStringLiteral("cmbTipo"), QStringLiteral("txtCod"), QStringLiteral("vsGriglia")};
constexpr int ColSfoglia = 1, ColPercorso = 2, ColApri = 3;

} // namespace

frmDocCollegati::frmDocCollegati(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDocCollegati>())
    , m_campi(new GestoreCampi(this))
    , m_documenti(Sessione::corrente().database())
{
    ui->setupUi(this);
    setProperty("finestraCorvella", true);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    // The cast relies on the form's top layout being a vertical box, and on setupUi having created
    // it; position 0 puts the toolbar above everything else.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, m_barra);
    connect(aggiungiStrumento(m_barra, "mnuRitorno", QStringLiteral("Ritorno"), "go-jump"),
            &QAction::triggered,
            this,
            [this] { Ritorno(); });
    connect(aggiungiStrumento(m_barra,
                              "mnuSalva",
                              QStringLiteral("&Salva"),
                              "document-save",
                              QStyle::SP_DialogSaveButton),
            &QAction::triggered,
            this,
            [this] {
                // A toolbar command need not take the focus away from the field being edited, so
                // its check is run here by hand, and a refusal stops the save.
                if (m_campi->validaCampoAttivo())
                    Salva();
            });
    connect(aggiungiStrumento(m_barra,
                              "mnuEsci",
                              QStringLiteral("&Esci"),
                              "application-exit",
                              QStyle::SP_DialogCloseButton),
            &QAction::triggered,
            this,
            [this] { close(); });
    // Ritorno stays hidden unless SetFormChild finds a code already filled in.
    strumento(QStringLiteral("mnuRitorno"))->setVisible(false);
    strumento(QStringLiteral("mnuSalva"))->setToolTip(QStringLiteral("Salva i dati"));
    strumento(QStringLiteral("mnuEsci"))->setToolTip(QStringLiteral("Chiude il form"));
    ImpostaScorciatoieMenu(m_barra);

    ui->cmbTipo->addItems(DocumentiCollegati::archivi());
    Init_Griglie();
    m_campi->aggiungi(ui->cmbTipo);
    m_campi->alFocus(ui->cmbTipo, [this] { statoChiave(); });
    m_campi->aggiungi(ui->txtCod, GestoreCampi::Aspetto::Campo);
    m_campi->alFocus(ui->txtCod, [this] {
        // The prompts follow the order of the archives in the combo. With no selection the index
        // is -1, and value() then gives an empty text instead of failing.
        const QStringList testi = {QStringLiteral("Indicare l'articolo (F4 = Lista)"),
                                   QStringLiteral("Indicare il cliente (F4 = Lista)"),
                                   QStringLiteral("Indicare il fornitore (F4 = Lista)"),
                                   QStringLiteral("Indicare il numero di movimento")};
        MessaggioBarraStato(testi.value(ui->cmbTipo->currentIndex()));
    });
    m_campi->allUscita(ui->txtCod, [this] { ui->txtCod->setText(ui->txtCod->text().toUpper()); });
    m_campi->validazione(ui->txtCod, [this] { return validaCodice(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        // Shift+F4, and F4 pressed in other fields, are not taken here.
        if (e->key() == Qt::Key_F4 && !(e->modifiers() & Qt::ShiftModifier) && m_campi->campoAttivo() == ui->txtCod) {
            cercaCodice();
            return true;
        }
        return false;
    });
    // The filter is what notices the grid taking the focus, and so what starts the check of the
    // code and the loading of the list.
    ui->vsGriglia->installEventFilter(this);
    connect(ui->vsGriglia, &QTableWidget::cellClicked, this, [this](int r, int c) {
        if (c == ColSfoglia)
            sfoglia(r);
        else if (c == ColApri)
            apriRiga(r);
    });
    // The row is -1 when no cell is current. While the grid is being rebuilt its path item may not
    // exist yet, so the flag also guards the item access.
    connect(ui->vsGriglia, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0 && !m_caricamento)
            mostraAnteprima(ui->vsGriglia->item(r, ColPercorso)->text());
    });
    // The signal comes for texts set by code as well as for typing; the flag keeps a freshly
    // loaded list from counting as changed.
    connect(ui->vsGriglia, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_caricamento && i->column() == ColPercorso)
            m_variato = true;
    });
    // A web preview arrives here some time after mostraAnteprima asked for it. A downloaded file
    // that cannot be read as an image ends like a failed download.
    connect(&m_scaricamento, &ScaricamentoAnteprima::completato, this, [this](const QString &file) {
        const QPixmap p(file);
        if (p.isNull())
            return anteprimaFallita();
        ui->imgAnteprima->setPixmap(p.scaled(ui->imgAnteprima->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        ui->lblAnteprima->hide();
    });
    connect(&m_scaricamento, &ScaricamentoAnteprima::fallito, this, [this] { anteprimaFallita(); });
    SalvaAbilitazioniInTag(this, std::nullopt, 2);
    Azzera_Campi();
}

frmDocCollegati::~frmDocCollegati() = default;

void frmDocCollegati::apri(QWidget *chiamante,
                           const QString &archivio,
                           const QString &codice,
                           const QString &descrizione)
{
    // The window lives on the stack: apriPer ends in exec, so the caller waits here until the user
    // has closed it.
    frmDocCollegati w(chiamante);
    w.apriPer(archivio, codice, descrizione);
}

void frmDocCollegati::apriPer(const QString &archivio, const QString &codice, const QString &descrizione)
{
    // Archive and code are set before the grid gets the focus, because entraDati reads both from
    // the widgets.
    impostaArchivio(archivio);
    ui->txtCod->setText(codice);
    ui->txtDes->setText(descrizione);
    SetFormChild();
    // The grid's focus checks the code and loads the list before the window turns modal.
    show();
    ui->vsGriglia->setFocus(Qt::OtherFocusReason);
    // Qt applies modality when a window is shown, so one that is already visible has to be hidden
    // before exec shows it again.
    hide();
    exec();
}

QAction *frmDocCollegati::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QString frmDocCollegati::archivio() const
{
    return ui->cmbTipo->currentText();
}

void frmDocCollegati::impostaArchivio(const QString &archivio)
{
    // An unknown archive name gives -1, which qMax turns into 0, so the first archive is selected.
    ui->cmbTipo->setCurrentIndex(qMax(0, DocumentiCollegati::archivi().indexOf(archivio)));
}

// With a code already filled in, Ritorno takes the place of Salva and stays disabled until
// Localizza_Record has loaded the list. With a blank code the window keeps its stand-alone tools.
void frmDocCollegati::SetFormChild()
{
    if (ui->txtCod->text().trimmed().isEmpty())
        return;
    strumento(QStringLiteral("mnuRitorno"))->setVisible(true);
    strumento(QStringLiteral("mnuRitorno"))->setEnabled(false);
    strumento(QStringLiteral("mnuSalva"))->setVisible(false);
}

void frmDocCollegati::Init_Griglie()
{
    QTableWidget *g = ui->vsGriglia;
    m_caricamento = true;
    g->clear();
    g->setColumnCount(4);
    g->setRowCount(DocumentiCollegati::MassimoRighe);
    g->setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Documento associato"), QString()});
    const QIcon sfoglia = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon apri = style()->standardIcon(QStyle::SP_FileLinkIcon);
    // Each row gets all four items, which lets the rest of the class call item() on a path cell
    // without testing for null.
    for (int r = 0; r < DocumentiCollegati::MassimoRighe; ++r) {
        auto fisso = [](QTableWidgetItem *i) {
            // Leaving out the editable flag locks the number and the two button cells; the path
            // item keeps the default flags and can be typed into.
            i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            i->setTextAlignment(Qt::AlignCenter);
            return i;
        };
        g->setItem(r, 0, fisso(new QTableWidgetItem(QString::number(r + 1))));
        g->setItem(r, ColSfoglia, fisso(new QTableWidgetItem(sfoglia, QString())));
        g->setItem(r, ColPercorso, new QTableWidgetItem);
        g->setItem(r, ColApri, fisso(new QTableWidgetItem(apri, QString())));
    }
    // 400, 220, 5800 and 270 twips.
    for (const auto &[c, w] : {std::pair{0, 27}, std::pair{1, 24}, std::pair{2, 387}, std::pair{3, 24}})
        g->setColumnWidth(c, w);
    g->verticalHeader()->hide();
    // Done while the flag is still set, so that selecting the first row does not start a preview.
    g->setCurrentCell(0, ColPercorso);
    m_caricamento = false;
}

void frmDocCollegati::Azzera_Campi()
{
    ui->txtCod->clear();
    ui->txtDes->clear();
    Init_Griglie();
    ui->lblAnteprima->hide();
    ui->imgAnteprima->clear();
}

// Runs whenever the archive combo takes the focus, which takes the window back to choosing the
// key. Saving is disabled until a list has been loaded again.
void frmDocCollegati::statoChiave()
{
    StatoRicercaCodice2(this, NomiChiave);
    MessaggioBarraStato(QStringLiteral(" Selezionare il tipo di archivio"));
    strumento(QStringLiteral("mnuRitorno"))->setEnabled(false);
    strumento(QStringLiteral("mnuSalva"))->setEnabled(false);
}

// Returns true in every case, so an unknown code does not hold the user in the field: it merely
// leaves the description blank, and entraDati refuses it later.
bool frmDocCollegati::validaCodice()
{
    // An open lookup takes the focus from the field; checking the code at that moment could start
    // a second lookup.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    // Customers and suppliers, indexes 1 and 2, have numeric codes, so letters are taken as search
    // text: "BAR" opens the lookup instead of being formatted as a code.
    const bool parte = ui->cmbTipo->currentIndex() == 1 || ui->cmbTipo->currentIndex() == 2;
    if (parte && ContieneNonCifre(ui->txtCod->text().trimmed())) {
        cercaCodice();
        return true;
    }
    // The code is formatted first because the description is then searched with the formatted
    // value.
    ui->txtCod->setText(DocumentiCollegati::formattaCodice(archivio(), ui->txtCod->text()));
    ui->txtDes->setText(m_documenti.descrizione(archivio(), ui->txtCod->text()).value_or(QString()));
    return true;
}

void frmDocCollegati::cercaCodice()
{
    const int tipo = ui->cmbTipo->currentIndex();
    if (tipo == 3)
        return; // movements have no lookup here
    LostFocus_Campo(ui->txtCod);
    ApriRicercaDaCampo(
        ui->txtCod,
        [tipo](clsRicerca &r, const QString &t) {
            const auto db = Sessione::corrente().database().parametri();
            if (tipo == 0)
                return r.F4Articoli(t, db);
            bool filtri = false;
            return r.F4CliFor(t, db, tipo == 2 ? QStringLiteral("F") : QStringLiteral("C"), &filtri);
        },
        [this] {
            // The chosen code goes through the same check as a typed one, which formats it and
            // fills in the description. The result is ignored because it is always true.
            activateWindow();
            (void) validaCodice();
            ui->txtCod->setFocus(Qt::OtherFocusReason);
            SelezionaTestoControllo(ui->txtCod);
        });
}

// The gate between key and data: it runs at each focus on the grid and sends the user back to the
// code if that is empty or unknown.
void frmDocCollegati::entraDati()
{
    ui->txtCod->setText(ui->txtCod->text().trimmed());
    // Movements are not looked up, so for them any code that is not empty is accepted.
    const bool movimento = ui->cmbTipo->currentIndex() == 3;
    if (ui->txtCod->text().isEmpty() || (!movimento && !m_documenti.descrizione(archivio(), ui->txtCod->text()))) {
        avvisi().beep();
        // A disabled widget cannot take the focus, so the field is enabled first.
        ui->txtCod->setEnabled(true);
        ui->txtCod->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The grid takes the focus again after a file dialog or a change of window. Without this exit
    // the stored list would be reloaded over changes not yet saved.
    if (StatoForm::tag(this) == StatoForm::Dati)
        return;
    StatoDati2(this, NomiChiave, ui->vsGriglia->objectName());
    (void) Localizza_Record();
}

bool frmDocCollegati::Localizza_Record()
{
    avvisi().cursoreAttesa(true);
    const auto lista = m_documenti.carica(archivio(), ui->txtCod->text());
    avvisi().cursoreAttesa(false);
    if (!lista) {
        avvisi().beep();
        const ErroreDb &e = Sessione::corrente().database().ultimoErrore();
        mostraAvviso(QStringLiteral("Errore non gestito.\r\rCodice: %1 %2").arg(e.numero).arg(e.descrizione),
                     windowTitle());
        // Leaves before the buttons are enabled, so neither Salva nor Ritorno becomes available
        // for a list that could not be read.
        return false;
    }
    m_caricamento = true;
    // Only as many rows as the list holds are written; the others keep their text, blank after
    // Init_Griglie. The list must not exceed MassimoRighe, the number of rows that have items.
    for (int r = 0; r < lista->size(); ++r)
        ui->vsGriglia->item(r, ColPercorso)->setText(lista->at(r));
    m_caricamento = false;
    strumento(QStringLiteral("mnuSalva"))->setEnabled(true);
    strumento(QStringLiteral("mnuRitorno"))->setEnabled(true);
    m_variato = false;
    // Without a current cell the row is -1, so the first row is previewed. The call is needed
    // because the row signal was silenced during loading.
    mostraAnteprima(ui->vsGriglia->item(qMax(0, ui->vsGriglia->currentRow()), ColPercorso)->text());
    return true;
}

// Passes all the rows in grid order, blank ones included, so a path's place in the list is its
// row. Any outcome but Salvato leaves m_variato as it was, and the changes still count as unsaved.
bool frmDocCollegati::Salva_Record()
{
    QStringList righe;
    for (int r = 0; r < DocumentiCollegati::MassimoRighe; ++r)
        righe << ui->vsGriglia->item(r, ColPercorso)->text();
    avvisi().cursoreAttesa(true);
    const auto esito = m_documenti.salva(archivio(),
                                         ui->txtCod->text(),
                                         righe,
                                         TokenFinestra(this, Sessione::corrente().database()));
    avvisi().cursoreAttesa(false);
    if (esito != DocumentiCollegati::Esito::Salvato)
        return false;
    m_variato = false;
    return true;
}

void frmDocCollegati::Salva()
{
    if (!Salva_Record())
        return; // the list stays in the window
    Azzera_Campi();
    for (QWidget *w : std::initializer_list<QWidget *>{ui->cmbTipo, ui->txtCod, ui->vsGriglia})
        ColoreControlloAttivo(w);
    // The tag must be emptied: if it still said data state, entraDati would return early for the
    // next code and its list would not be loaded.
    StatoForm::impostaTag(this, QString());
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
}

// Saves even when nothing was changed. By the time close() runs m_variato is false, so closeEvent
// has no pending changes to report.
void frmDocCollegati::Ritorno()
{
    if (!m_campi->validaCampoAttivo() || !Salva_Record())
        return;
    m_variato = false;
    close();
}

void frmDocCollegati::anteprimaFallita()
{
    ui->imgAnteprima->clear();
    ui->lblAnteprima->show();
}

// The old picture goes first, so a blank path shows nothing and a slow download does not leave the
// previous row's image on view. A local file that is not a readable image shows the label instead.
void frmDocCollegati::mostraAnteprima(const QString &percorso)
{
    ui->imgAnteprima->clear();
    ui->lblAnteprima->hide();
    const QString p = percorso.trimmed();
    if (p.isEmpty())
        return;
    if (DocumentiCollegati::indirizzoWeb(p)) {
        m_scaricamento.scarica(QUrl(p));
        return;
    }
    const QPixmap img(p);
    if (img.isNull())
        return anteprimaFallita();
    ui->imgAnteprima->setPixmap(img.scaled(ui->imgAnteprima->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frmDocCollegati::sfoglia(int riga)
{
    m_variato = true;
    // Cancelling the dialog returns an empty name, and the row keeps its path.
    const QString file = QFileDialog::getOpenFileName(this,
                                                      windowTitle(),
                                                      QString(),
                                                      QStringLiteral("Tutti Files (*);;File bitmap (*.bmp)"));
    if (file.isEmpty())
        return;
    ui->vsGriglia->setCurrentCell(riga, ColPercorso);
    ui->vsGriglia->item(riga, ColPercorso)->setText(file);
    // Called directly because changing a cell's text does not move the current cell, so the signal
    // that normally updates the preview is not sent.
    mostraAnteprima(file);
}

// Web addresses go straight to the desktop's browser, while a local path must first pass
// fileApribile, so that a file that cannot be opened gives a message here.
void frmDocCollegati::apriRiga(int riga)
{
    const QString p = ui->vsGriglia->item(riga, ColPercorso)->text().trimmed();
    if (p.isEmpty())
        return;
    if (DocumentiCollegati::indirizzoWeb(p)) {
        QDesktopServices::openUrl(QUrl(p));
        return;
    }
    if (!DocumentiCollegati::fileApribile(p)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile trovare il file ") + p + QStringLiteral("\r\rImpossibile proseguire."),
                     windowTitle());
        return;
    }
    // The desktop's handler opens it: the path is one argument, never a command line.
    QDesktopServices::openUrl(QUrl::fromLocalFile(p));
}

bool frmDocCollegati::eventFilter(QObject *o, QEvent *e)
{
    // The focus event is only observed and still reaches the grid through the base call. Space on
    // a button column is consumed, so the grid does not handle the same key as well.
    if (o == ui->vsGriglia) {
        if (e->type() == QEvent::FocusIn)
            entraDati();
        else if (e->type() == QEvent::KeyPress) {
            // The buttons of a row from the keyboard: Space on the browse or open column.
            auto *k = static_cast<QKeyEvent *>(e);
            const int c = ui->vsGriglia->currentColumn();
            if (k->key() == Qt::Key_Space && (c == ColSfoglia || c == ColApri)) {
                if (c == ColSfoglia)
                    sfoglia(ui->vsGriglia->currentRow());
                else
                    apriRiga(ui->vsGriglia->currentRow());
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmDocCollegati::closeEvent(QCloseEvent *e)
{
    // Changes count as pending only if there is a code to save them under. The function passed in
    // does the saving, and gives false if the active field is refused or the write fails.
    chiusuraConSalvataggio(e, m_variato && !ui->txtCod->text().trimmed().isEmpty(), windowTitle(), [this] {
        return m_campi->validaCampoAttivo() && Salva_Record();
    });
}
