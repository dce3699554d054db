/*
 * Loads one supplier order or customer commitment, lets the user change its fulfilled quantities
 * in memory and writes them back through VarLotti. m_dati separates the two states of the window:
 * while false the key fields are open for a search; Localizza_Record sets it and locks them, and
 * Azzera_Campi goes back. A row passes from the grid to the fields with CaricaRigaInCampi and
 * returns to m_righe with Varia. The grid is only a picture of m_righe, row i showing element i,
 * and the changes go to the engine when Salva runs.
 */
#include "documents/frmVarLotti.h"
#include "ui_frmVarLotti.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/Ricerche.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

DatabaseAzienda &dbVarLotti()
{
    return Sessione::corrente().database();
}

} // namespace

frmVarLotti::frmVarLotti(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmVarLotti>())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this,
                                 QStringLiteral("frmVarLotti"),
                                 QStringLiteral("Variazione lotti di evasione"),
                                 contenuto);
    m_motore = std::make_unique<VarLotti>(dbVarLotti(), TokenFinestra(this, dbVarLotti()));
    QAction *salva = aggiungiStrumento(m_barra,
                                       "mnuSalva",
                                       QStringLiteral("Salva"),
                                       "document-save",
                                       QStyle::SP_DialogSaveButton);
    collegaStrumento(
        this, salva, [this] { return m_campi->validaCampoAttivo(); }, [this] { Salva(); });
    registraStrumenti(this, {salva, aggiungiEsci(m_barra, this)});

    // The order of the entries is a rule: tipo turns index 1 into "I" and any other index into
    // "O".
    ui->cmbTipo->addItems({QStringLiteral("Ordine a fornitore"), QStringLiteral("Impegno da cliente")});
    ui->cmbTipo->setCurrentIndex(1);
    m_campi->aggiungi(ui->cmbTipo);
    m_campi->aggiungi(ui->txtNumeroDoc, GestoreCampi::Aspetto::Campo, GestoreCampi::Filtro::SoloNumeri);
    m_campi->aggiungi(ui->txtSerie);
    m_campi->aggiungi(ui->txtQuantitàEvasa, GestoreCampi::Aspetto::Decimali3);
    m_campi->alFocus(ui->cmbTipo, [this] { statoChiave(); });
    m_campi->validazione(ui->txtSerie, [this] { return validaChiave(); });
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        QWidget *f = m_campi->campoAttivo();
        if (e->key() == Qt::Key_F4 && (f == ui->txtNumeroDoc || f == ui->txtSerie)) {
            cercaDocumento();
            return true;
        }
        // Enter applies the quantity as the change button does. The focus has not left the field
        // yet, so its validation is called by hand; the key counts as handled even when that
        // validation refuses the text.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && f == ui->txtQuantitàEvasa) {
            if (m_campi->valida(ui->txtQuantitàEvasa))
                Varia();
            return true;
        }
        return false;
    });

    QTableWidget *g = ui->vsMovimenti;
    const QStringList titoli = {QStringLiteral("Codice"),
                                QStringLiteral("Descrizione"),
                                QStringLiteral("UM"),
                                QStringLiteral("Quantità"),
                                QStringLiteral("Q.tà Evasa"),
                                QStringLiteral("R.O/I")};
    // Widths in twips, one for each title: the loop below counts the titles, so a seventh title
    // without its width would read past the end of this array.
    const int larghezze[] = {1480, 3000, 450, 1600, 1600, 500};
    g->setColumnCount(titoli.size());
    g->setHorizontalHeaderLabels(titoli);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    for (int c = 0; c < titoli.size(); ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]));
    connect(g, &QTableWidget::cellDoubleClicked, this, [this] { CaricaRigaInCampi(); });
    connect(ui->cmdVar, &QPushButton::clicked, this, [this] { Varia(); });
    connect(ui->cmdTuttoEvaso, &QPushButton::clicked, this, [this] { TuttoEvaso(true); });
    connect(ui->cmdTuttoInevaso, &QPushButton::clicked, this, [this] { TuttoEvaso(false); });
    Azzera_Campi();
}

frmVarLotti::~frmVarLotti() = default;

QAction *frmVarLotti::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

QString frmVarLotti::tipo() const
{
    return ui->cmbTipo->currentIndex() == 1 ? QStringLiteral("I") : QStringLiteral("O");
}

void frmVarLotti::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The event comes again whenever the window is hidden and shown; the first-time setup must not
    // repeat, or it would pull the focus back to the document type.
    if (m_aperta)
        return;
    m_aperta = true;
    SalvaAbilitazioniInTag(this);
    // Runs once control is back in the event loop, when the window is already on screen and can
    // take the focus.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->cmbTipo->setFocus(Qt::OtherFocusReason);
        statoChiave();
    });
}

void frmVarLotti::statoChiave()
{
    // This also runs when cmbTipo gets the focus. With a document loaded it must leave the window
    // alone, or the save command would be disabled.
    if (m_dati)
        return;
    StatoRicercaCodice6(this,
                        {ui->cmbTipo->objectName(),
                         ui->txtNumeroDoc->objectName(),
                         ui->txtSerie->objectName(),
                         ui->vsMovimenti->objectName()});
    strumento(QStringLiteral("mnuSalva"))->setEnabled(false);
    MessaggioBarraStato(QStringLiteral(" Selezionare il tipo di documento da gestire"));
}

void frmVarLotti::cercaDocumento()
{
    // The flag belongs to the session and brackets the lookup: validations that test it, such as
    // those in CampiGenerazione, return at once while the search window holds the focus. It has to
    // be lowered before going on, or they would stay off.
    Sessione::corrente().consegna.RicercaInCorso = true;
    const DocumentoScelto d = OggettoRicerca().F4DocVe(QString(), dbVarLotti().parametri(), tipo());
    Sessione::corrente().consegna.RicercaInCorso = false;
    if (d.scelto()) {
        // The key has fixed positions, six characters for the number and six for the series: "
        // 123A     " gives "123" and "A". An abandoned search leaves both fields as they were.
        ui->txtNumeroDoc->setText(d.KeyDoc.mid(0, 6).trimmed());
        ui->txtSerie->setText(d.KeyDoc.mid(6, 6).trimmed());
    }
    ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason);
}

// Each path returns true: a refusal does not hold the focus in the series field. The step back to
// the number field is put on a zero timer so that it follows the focus change in progress instead
// of being undone by it.
bool frmVarLotti::validaChiave()
{
    if (m_dati)
        return true;
    // An empty text and one that is not a number both convert to 0, so they take this branch and
    // no search is made.
    if (ui->txtNumeroDoc->text().trimmed().toLongLong() == 0) {
        avvisi().beep();
        QTimer::singleShot(0, this, [this] { ui->txtNumeroDoc->setFocus(Qt::OtherFocusReason); });
        return true;
    }
    if (!Localizza_Record()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Documento non trovato."), windowTitle());
        QTimer::singleShot(0, this, [this] { SelezionaTestoControllo(ui->txtNumeroDoc); });
        return true;
    }
    return true;
}

bool frmVarLotti::Localizza_Record()
{
    avvisi().cursoreAttesa(true);
    const bool trovato = m_motore->Localizza_Record(tipo(),
                                                    ui->txtNumeroDoc->text().trimmed().toLongLong(),
                                                    ui->txtSerie->text(),
                                                    m_testata,
                                                    m_righe);
    avvisi().cursoreAttesa(false);
    // Nothing on screen has changed at this point and m_dati is still false, so the key fields
    // stay open for another try.
    if (!trovato)
        return false;
    ui->txtDataOrdine->setText(m_testata.data.isValid() ? TestoData(m_testata.data) : QStringLiteral("__/__/____"));
    ui->txtCauMag->setText(m_testata.causale);
    ui->txtNumMov->setText(m_testata.movimento ? QString::number(m_testata.movimento) : QString());
    // Set before the fields are disabled: disabling the focused field moves the focus, and with
    // m_dati already true validaChiave and statoChiave return at once instead of starting a second
    // search.
    m_dati = true;
    StatoDati6(this,
               {ui->cmbTipo->objectName(), ui->txtNumeroDoc->objectName(), ui->txtSerie->objectName()},
               ui->vsMovimenti->objectName());
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipo),
                       static_cast<QWidget *>(ui->txtNumeroDoc),
                       static_cast<QWidget *>(ui->txtSerie)})
        w->setEnabled(false);
    strumento(QStringLiteral("mnuSalva"))->setEnabled(true);
    // A document without rows is still loaded, with nothing selected; otherwise the first row is.
    mostraGriglia(m_righe.isEmpty() ? -1 : 0);
    QTimer::singleShot(0, this, [this] { ui->vsMovimenti->setFocus(Qt::OtherFocusReason); });
    return true;
}

// Redraws the whole table from m_righe, so it must be called after each change to the list.
// Replaced cells are deleted by the table when setItem puts new ones in their place, and surplus
// rows go with setRowCount.
void frmVarLotti::mostraGriglia(int selezionata)
{
    QTableWidget *g = ui->vsMovimenti;
    g->clearSelection();
    g->setRowCount(m_righe.size());
    for (int i = 0; i < m_righe.size(); ++i) {
        const RigaVarLotti &r = m_righe.at(i);
        // The texts follow the order of the titles set in the constructor and the alignment below
        // goes by position, so moving a column means changing all three.
        const QStringList testi = {r.articolo,
                                   r.descrizione,
                                   r.unitaMisura,
                                   FormattaQuantita(r.quantita),
                                   FormattaQuantita(r.evasa),
                                   QString::number(r.riga)};
        for (int c = 0; c < testi.size(); ++c) {
            auto *cella = new QTableWidgetItem(testi.at(c));
            cella->setTextAlignment(c == 3 || c == 4   ? Qt::AlignRight | Qt::AlignVCenter
                                    : c == 2 || c == 5 ? Qt::AlignCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter);
            g->setItem(i, c, cella);
        }
    }
    // An index outside the list, such as the default -1, leaves the table without a selection.
    if (selezionata >= 0 && selezionata < m_righe.size())
        g->selectRow(selezionata);
}

int frmVarLotti::rigaSelezionata() const
{
    // A selected row yields one index per cell, all with the same row number, so the first is
    // enough.
    const auto celle = ui->vsMovimenti->selectionModel()->selectedIndexes();
    return celle.isEmpty() ? -1 : celle.first().row();
}

void frmVarLotti::CaricaRigaInCampi()
{
    const int sel = rigaSelezionata();
    if (sel < 0 || sel >= m_righe.size()) {
        avvisi().beep();
        return;
    }
    const RigaVarLotti &r = m_righe.at(sel);
    // Varia works on this index and not on the grid's selection, so moving through the grid while
    // typing does not redirect the change to another row.
    m_rigaInCampi = sel;
    ui->txtCodiceArticolo->setText(r.articolo);
    ui->txtDescrizioneArticolo->setText(r.descrizione);
    ui->txtUM->setText(r.unitaMisura);
    ui->txtQuantità->setText(FormattaQuantita(r.quantita));
    // Three decimals, as in the Decimali3 aspect given to the field; the grid uses the function's
    // default format.
    ui->txtQuantitàEvasa->setText(FormattaQuantita(r.evasa, 3));
    ui->txtRigaOrim->setText(QString::number(r.riga));
    ui->txtQuantitàEvasa->setEnabled(true);
    m_campi->accettaValori();
    ui->txtQuantitàEvasa->setFocus(Qt::OtherFocusReason);
    SelezionaTestoControllo(ui->txtQuantitàEvasa);
}

void frmVarLotti::Varia()
{
    if (m_rigaInCampi < 0 || m_rigaInCampi >= m_righe.size()) {
        avvisi().beep();
        return;
    }
    // A text that is not a number counts as 0, and is then judged by quantitaAmmessa like a typed
    // zero.
    const double evasa = TestoInNumero(ui->txtQuantitàEvasa->text().trimmed()).value_or(0);
    // A refused quantity stays in its field for correction, with the row still loaded and m_righe
    // untouched.
    if (!VarLotti::quantitaAmmessa(m_righe.at(m_rigaInCampi), evasa)) {
        SelezionaTestoControllo(ui->txtQuantitàEvasa);
        return;
    }
    m_righe[m_rigaInCampi].evasa = evasa;
    // Azzera_Campi_Inserimento resets m_rigaInCampi to -1, so the index is copied first to select
    // the same row again after the redraw.
    const int riga = m_rigaInCampi;
    Azzera_Campi_Inserimento();
    mostraGriglia(riga);
    ui->vsMovimenti->setFocus(Qt::OtherFocusReason);
}

void frmVarLotti::TuttoEvaso(bool evaso)
{
    // A row of 10 becomes 10 fulfilled, or 0 when evaso is false, whatever it held before.
    for (RigaVarLotti &r : m_righe)
        r.evasa = evaso ? r.quantita : 0;
    // The selected row is read before mostraGriglia starts, which clears the selection as its
    // first step.
    mostraGriglia(rigaSelezionata());
}

void frmVarLotti::Salva()
{
    // The list is empty both before a document is loaded and when the loaded one has no rows.
    if (m_righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Selezionare il documento da modificare."), windowTitle());
        return;
    }
    // After a failure the edited quantities remain in m_righe and in the grid, so the user can try
    // again.
    if (!m_motore->AggiornaQtaEvasa(m_testata, m_righe)) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Impossibile variare la quantità evasa."), windowTitle());
        return;
    }
    // The reset must come before statoChiave, which does nothing while m_dati is true.
    Azzera_Campi();
    ui->cmbTipo->setFocus(Qt::OtherFocusReason);
    statoChiave();
}

void frmVarLotti::Azzera_Campi_Inserimento()
{
    for (QLineEdit *c : {ui->txtCodiceArticolo,
                         ui->txtDescrizioneArticolo,
                         ui->txtUM,
                         ui->txtQuantità,
                         ui->txtQuantitàEvasa,
                         ui->txtRigaOrim})
        c->clear();
    // With no row loaded, Varia only beeps until CaricaRigaInCampi picks another.
    m_rigaInCampi = -1;
    m_campi->accettaValori();
}

void frmVarLotti::Azzera_Campi()
{
    Azzera_Campi_Inserimento();
    for (QLineEdit *c : {ui->txtNumeroDoc, ui->txtSerie, ui->txtCauMag, ui->txtNumMov})
        c->clear();
    ui->txtDataOrdine->setText(QStringLiteral("__/__/____"));
    m_testata = TestataVarLotti();
    m_righe.clear();
    // Comes after the list is emptied, so the redraw removes the old rows from the table.
    mostraGriglia();
    m_dati = false;
    for (QWidget *w : {static_cast<QWidget *>(ui->cmbTipo),
                       static_cast<QWidget *>(ui->txtNumeroDoc),
                       static_cast<QWidget *>(ui->txtSerie)})
        w->setEnabled(true);
}
