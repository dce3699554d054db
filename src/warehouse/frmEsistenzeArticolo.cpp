/*
 * Reads the stock of one article and lists it by deposit and lot, with the sums of stock and
 * availability below. The code field is validated first, whether the run starts from the tool or
 * from the keyboard, and Elabora() then empties the old result, asks the engine for the rows and
 * fills grid and totals. Init_Griglie() fixes the column layout that Elabora() relies on, so the
 * constructor calls it before any run is possible. The field manager handles validation, lookup
 * and the window's keys.
 */
#include "warehouse/frmEsistenzeArticolo.h"
#include "ui_frmEsistenzeArticolo.h"

#include "controls/ui/FinestraMdi.h"
#include "controls/ui/GestoreCampi.h"
#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/Finestre.h"
#include "core/ui/FinestreCollegate.h"
#include "core/ui/StrumentiFinestra.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"
#include "warehouse/ui/CampiStampaMagazzino.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace {

const QString DidascaliaEsistenze = QStringLiteral("Esistenze articolo");
// Both masks keep five decimals; only the grid's groups the thousands.
const QString MascheraGriglia = QStringLiteral("###,###,##0.00000");
const QString MascheraTotali = QStringLiteral("########0.00000");

DatabaseAzienda &dbEsistenze()
{
    // The session is asked on each call, while the engine keeps working with the database it was
    // given at construction.
    return Sessione::corrente().database();
}

} // namespace

frmEsistenzeArticolo::frmEsistenzeArticolo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::frmEsistenzeArticolo>())
    , m_motore(dbEsistenze())
    , m_campi(new GestoreCampi(this))
{
    auto *contenuto = new QWidget;
    ui->setupUi(contenuto);
    m_barra = preparaFinestraMdi(this, QStringLiteral("frmEsistenzeArticolo"), DidascaliaEsistenze, contenuto);
    QAction *elabora = aggiungiStrumento(m_barra,
                                         "mnuElabora",
                                         QStringLiteral("Elabora"),
                                         "system-run",
                                         QStyle::SP_MediaPlay);
    // Clicking a tool does not take the focus from the code field, so leaving the field cannot be
    // relied on to check it. The active field is therefore validated explicitly before the run.
    collegaStrumento(
        this, elabora, [this] { return m_campi->validaCampoAttivo(); }, [this] { Elabora(); });
    registraStrumenti(this, {elabora, aggiungiEsci(m_barra, this)});
    // These boxes only receive results, so they are given the inactive colour.
    for (QWidget *w : {ui->txtDescrizioneArticolo, ui->txtTotEsistenza, ui->txtTotDisponibilità})
        ColoreControlloInattivo(w);
    m_campi->aggiungi(ui->txtCodiceArticolo, GestoreCampi::Aspetto::Campo);
    m_campi->aggiungi(ui->vsGriglia, GestoreCampi::Aspetto::Proprio);
    m_campi->validazione(ui->txtCodiceArticolo, [this] { return validaArticolo(); });
    m_campi->alFocus(ui->txtCodiceArticolo, [this] { MessaggioBarraStato(ui->txtCodiceArticolo->statusTip()); });
    CollegaF4(*m_campi, ui->txtCodiceArticolo, [](clsRicerca &r, const QString &t) {
        return r.F4Articoli(t, dbEsistenze().parametri());
    });
    CollegaEtichettaF4(ui->lblCod, ui->txtCodiceArticolo);
    // Returning true marks the key as handled, false leaves it to the normal processing.
    // Combinations with Ctrl or Alt are left alone.
    m_campi->tastiFinestra([this](QKeyEvent *e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // The linked window opens only while the code field is active, since that is the field
        // passed to it; Shift+F3 is not taken.
        if (e->key() == Qt::Key_F3 && !(e->modifiers() & Qt::ShiftModifier)
            && m_campi->campoAttivo() == ui->txtCodiceArticolo) {
            ApriFinestraCollegata(QStringLiteral("frmAnagraficaArticoli"),
                                  this,
                                  ui->txtCodiceArticolo,
                                  QStringLiteral("txtDescrizioneArticolo"),
                                  QStringLiteral("txtCodiceArticolo"));
            return true;
        }
        // The key counts as handled even when validation fails, so a refused code stops here and
        // the previous result stays in the grid.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (m_campi->validaCampoAttivo())
                Elabora();
            return true;
        }
        return false;
    });
    Init_Griglie();
}

frmEsistenzeArticolo::~frmEsistenzeArticolo() = default;

QTableWidget *frmEsistenzeArticolo::griglia() const
{
    return ui->vsGriglia;
}

void frmEsistenzeArticolo::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window receives a show event each time it is shown again; the flag limits the initial
    // layout and focus to the first one.
    if (m_aperta)
        return;
    m_aperta = true;
    // The zero timer waits for the event loop, so the steps run after the current show event has
    // been handled. With this window as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        MostraContenutoIntero(this);
        ui->txtCodiceArticolo->setFocus(Qt::OtherFocusReason);
    });
}

void frmEsistenzeArticolo::closeEvent(QCloseEvent *e)
{
    // The code field writes its hint in the status bar on focus; closing replaces it with the
    // ready text.
    MessaggioBarraStato(QStringLiteral("Pronto"));
    QWidget::closeEvent(e);
}

void frmEsistenzeArticolo::Init_Griglie()
{
    QTableWidget *g = ui->vsGriglia;
    // Clearing also removes the header items, so the labels have to be set again afterwards. Their
    // order is the order of the cells built in Elabora(), and labels, widths and cells must all
    // stay at eight.
    g->clear();
    g->setRowCount(0);
    g->setColumnCount(8);
    g->setHorizontalHeaderLabels({QStringLiteral("Depos."),
                                  QStringLiteral("Des. Depos."),
                                  QStringLiteral("Lotto"),
                                  QStringLiteral("Esistenza"),
                                  QStringLiteral("Disponibilità"),
                                  QStringLiteral("Scad.Lotto"),
                                  QStringLiteral("Cod.Forn."),
                                  QStringLiteral("Rag.Forn.Lotto")});
    g->verticalHeader()->hide();
    g->setWordWrap(false);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    // Widths are in twips, twentieths of a point: 800 is 40 points, 2200 is 110.
    const int larghezze[] = {800, 2200, 1500, 1400, 1400, 1000, 800, 2500};
    for (int c = 0; c < 8; ++c)
        g->setColumnWidth(c, daTwips(larghezze[c]));
    // The last column takes whatever space remains, so its width in the list above does not fix
    // its final size.
    g->horizontalHeader()->setStretchLastSection(true);
}

bool frmEsistenzeArticolo::validaArticolo()
{
    // The check is given the description box too, along with the code and the title for its
    // messages.
    return ValidaCodiceArticolo(ui->txtCodiceArticolo, ui->txtDescrizioneArticolo, true, windowTitle());
}

void frmEsistenzeArticolo::Elabora()
{
    QTableWidget *g = ui->vsGriglia;
    // The old rows and totals go before the read, so neither an error nor an empty result leaves
    // another article's figures on screen.
    g->setRowCount(0);
    ui->txtTotEsistenza->setText(FormattaMaschera(0.0, MascheraTotali));
    ui->txtTotDisponibilità->setText(FormattaMaschera(0.0, MascheraTotali));
    avvisi().cursoreAttesa(true);
    QList<RigaEsistenzaArticolo> righe;
    const bool ok = m_motore.leggi(ui->txtCodiceArticolo->text().trimmed(), righe);
    // The normal cursor returns before the outcome is examined, so the messages below do not
    // appear under the wait cursor.
    avvisi().cursoreAttesa(false);
    // A failed read and a read without rows are kept apart: the first shows the database error,
    // the second only a notice. Both leave an empty grid and zero totals.
    if (!ok) {
        erroreNonGestito(dbEsistenze().ultimoErrore(), windowTitle());
        return;
    }
    if (righe.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da elaborare."), windowTitle());
        return;
    }
    // The sums use the numbers as read, not the formatted text of the cells.
    double esistenza = 0, disponibilita = 0;
    // The rows must exist before the cells are set, because a table item is placed only at a valid
    // row and column.
    g->setRowCount(int(righe.size()));
    for (int i = 0; i < righe.size(); ++i) {
        const RigaEsistenzaArticolo &r = righe.at(i);
        esistenza += r.esistenza;
        disponibilita += r.disponibilita;
        // The positions follow the headers set in Init_Griglie(): stock is column 3, availability
        // column 4. Moving one means changing the alignment test below as well.
        const QString celle[] = {r.deposito,
                                 r.descrizioneDeposito,
                                 r.lotto,
                                 FormattaMaschera(r.esistenza, MascheraGriglia),
                                 FormattaMaschera(r.disponibilita, MascheraGriglia),
                                 TestoData(r.scadenza),
                                 r.fornitore,
                                 r.ragioneSocialeFornitore};
        for (int c = 0; c < 8; ++c) {
            auto *cella = new QTableWidgetItem(celle[c]);
            // Descriptions (1 and 7) go left and quantities (3 and 4) right; the remaining columns
            // 0, 2, 5 and 6 are centred.
            const Qt::Alignment a = c == 1 || c == 7   ? Qt::AlignLeft
                                    : c == 3 || c == 4 ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
            cella->setTextAlignment(a | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the next run sets the row
            // count to zero.
            g->setItem(i, c, cella);
        }
    }
    ui->txtTotEsistenza->setText(FormattaMaschera(esistenza, MascheraTotali));
    ui->txtTotDisponibilità->setText(FormattaMaschera(disponibilita, MascheraTotali));
}
