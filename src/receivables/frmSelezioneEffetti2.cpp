/*
 * Offers the bills of one kind for ticking and keeps the running totals in step with the ticks.
 * The caller sets the kind and calls Imposta before Localizza_Record, which reads those values to
 * fill the grid. Grid rows, m_righe and m_spuntate share one index, and m_spuntate is what the
 * totals and Ok read, while the check boxes merely show it. Mouse and Space reach the ticks
 * through eventFilter. Ok copies the ticked rows to m_scelte for the caller, and Chiudi leaves it
 * empty.
 */
#include "receivables/frmSelezioneEffetti2.h"
#include "ui_frmSelezioneEffetti2.h"

#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/ui/ControlliForm.h"
#include "receivables/ui/GrigliaDistinta.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Counted from zero: the tick is column 0, the list's own columns are 1 to 12, and this one comes
// next.
constexpr int ColonnaPagato = 13;
} // namespace

frmSelezioneEffetti2::frmSelezioneEffetti2(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmSelezioneEffetti2>())
    , m_store(Sessione::corrente().database())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelezioneEffetti2"));
    setProperty("finestraCorvella", true);
    ImpostaScorciatoieMenu(ui->tlbStandard);
    auto *g = ui->vsScadenze;
    g->setColumnCount(1);
    g->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("Sel.")));
    GrigliaDistinta::imposta(g, 1);
    // What was paid, beside the list's twelve columns: the picker offers only what is still owed.
    g->setColumnCount(ColonnaPagato + 1);
    g->setHorizontalHeaderItem(ColonnaPagato, new QTableWidgetItem(QStringLiteral("Pagato")));
    g->setColumnWidth(ColonnaPagato, g->columnWidth(ColonnaPagato - 2));
    g->setColumnWidth(0, 40);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both objects need the filter: a table gets its key presses itself, but its mouse presses
    // arrive at the viewport.
    g->installEventFilter(this);
    g->viewport()->installEventFilter(this);
    m_campi->aggiungi(g, GestoreCampi::Aspetto::Proprio);
    connect(ui->mnuOk, &QAction::triggered, this, [this] { Ok(); });
    connect(ui->mnuChiudi, &QAction::triggered, this, [this] { Chiudi(); });
    connect(ui->mnuSelezionaTutto, &QAction::triggered, this, [this] { SelezionaTutto(); });
    connect(ui->mnuDeselezionaTutto, &QAction::triggered, this, [this] { DeselezionaTutto(); });
    suInvio([this] { Ok(); });
    suEsc([this] { Chiudi(); });
    Aggiorna_Totali();
    resize(1100, 560);
    CentraForm(this);
}

frmSelezioneEffetti2::~frmSelezioneEffetti2() = default;

// Sets the kind and its caption without reloading: the grid keeps its rows until the next
// Localizza_Record. A kind that matches no branch leaves the caption as it was.
void frmSelezioneEffetti2::setTipo_di_Effetto(const QString &tipo)
{
    m_tipo = tipo;
    if (tipo == QLatin1String("RB"))
        ui->lblTipoEffetto->setText(QStringLiteral("RICEVUTE BANCARIE"));
    else if (tipo == QLatin1String("TR"))
        ui->lblTipoEffetto->setText(QStringLiteral("TRATTE"));
    else if (tipo == QLatin1String("AB"))
        ui->lblTipoEffetto->setText(QStringLiteral("AVVISI BANCARI"));
    else if (tipo.isEmpty())
        ui->lblTipoEffetto->clear();
}

// Stores and shows the limits but touches neither the rows nor the totals. Localizza_Record must
// follow, because it applies the due date and the exclusion set and then redraws the totals.
void frmSelezioneEffetti2::Imposta(const QString &presentazione,
                                   Valuta limite,
                                   const QDate &dataLimite,
                                   Valuta totaleGiaInDistinta,
                                   const QSet<qint32> &giaInGriglia)
{
    ui->txtPresentazione->setText(presentazione);
    m_limite = limite;
    ui->txtImportoLimite->setText(FormattaImporto(limite));
    m_dataLimite = dataLimite;
    ui->txtDataLimite->setText(TestoData(dataLimite));
    m_giaInDistinta = totaleGiaInDistinta;
    m_giaInGriglia = giaInGriglia;
}

// Rebuilds the rows from the store, so earlier ticks are lost.
void frmSelezioneEffetti2::Localizza_Record()
{
    avvisi().cursoreAttesa(true);
    m_righe.clear();
    m_spuntate.clear();
    // Bills already in the list being edited, saved or not, are not offered again.
    for (const RigaDistinta &r : m_store.LocalizzaEffettiDaEmettere(m_tipo, m_dataLimite))
        if (!m_giaInGriglia.contains(r.numeroProgressivo)) {
            // The two lists grow together; a row added to one alone would shift every later tick
            // onto the wrong bill.
            m_righe.append(r);
            m_spuntate.append(false);
        }
    auto *g = ui->vsScadenze;
    g->setRowCount(int(m_righe.size()));
    for (int i = 0; i < m_righe.size(); ++i) {
        auto *sel = new QTableWidgetItem;
        // Without the editable flag the cell cannot be typed into. The table owns the new items
        // and deletes those they replace.
        sel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        sel->setCheckState(Qt::Unchecked);
        g->setItem(i, 0, sel);
        GrigliaDistinta::scrivi(g, i, 1, m_righe.at(i));
        auto *pagato = new QTableWidgetItem(FormattaNumero(m_righe.at(i).pagato.toDouble(), 2));
        pagato->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        pagato->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, ColonnaPagato, pagato);
    }
    // Gives Space a row to act on straight after loading.
    if (!m_righe.isEmpty())
        g->setCurrentCell(0, 1);
    // An empty list says why.
    ui->lblNessunEffetto->setText(
        m_righe.isEmpty() ? (
            m_dataLimite.isValid()
                ? QStringLiteral("Nessun effetto da presentare con scadenza entro il %1.").arg(TestoData(m_dataLimite))
                : QStringLiteral("Nessun effetto proposto: indicare nella distinta la \"Data limite\" "
                                 "di scadenza di questo tipo di effetto."))
                          : QString());
    ui->lblNessunEffetto->setVisible(m_righe.isEmpty());
    Aggiorna_Totali();
    avvisi().cursoreAttesa(false);
}

// Each amount is rounded before it is added, so the total agrees with the figures on screen: two
// bills of 10.004 give 10.00 + 10.00 = 20.00, where the raw sum of 20.008 would round to 20.01.
Valuta frmSelezioneEffetti2::totaleSelezione() const
{
    Valuta t;
    for (int i = 0; i < m_righe.size(); ++i)
        if (m_spuntate.at(i))
            t = t + ArrotondaValuta(m_righe.at(i).importo, 2); // added as shown
    return t;
}

void frmSelezioneEffetti2::Aggiorna_Totali()
{
    const Valuta t = totaleSelezione();
    ui->txtTotaleSelezione->setText(FormattaImporto(t));
    ui->txtTotaleImporto->setText(FormattaImporto(t + m_giaInDistinta));
}

// Warns without undoing the tick. The comparison is strict: with a ceiling of 1000 and 600 already
// in the list, ticking 400 is silent and ticking 400.01 warns.
void frmSelezioneEffetti2::VerificaImportoLimite()
{
    if (m_limite < totaleSelezione() + m_giaInDistinta) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Superato l'importo limite."), windowTitle());
    }
}

void frmSelezioneEffetti2::CambiaSelezione(int riga)
{
    // An empty grid has current row -1, which Space would otherwise use as an index.
    if (riga < 0 || riga >= m_righe.size())
        return;
    m_spuntate[riga] = !m_spuntate.at(riga);
    ui->vsScadenze->item(riga, 0)->setCheckState(m_spuntate.at(riga) ? Qt::Checked : Qt::Unchecked);
    Aggiorna_Totali();
    VerificaImportoLimite();
}

void frmSelezioneEffetti2::SelezionaTutto()
{
    for (int i = 0; i < m_righe.size(); ++i) {
        m_spuntate[i] = true;
        ui->vsScadenze->item(i, 0)->setCheckState(Qt::Checked);
    }
    Aggiorna_Totali();
}

void frmSelezioneEffetti2::DeselezionaTutto()
{
    for (int i = 0; i < m_righe.size(); ++i) {
        m_spuntate[i] = false;
        ui->vsScadenze->item(i, 0)->setCheckState(Qt::Unchecked);
    }
    Aggiorna_Totali();
}

// Rebuilds the choice from nothing, in grid order. With no tick the dialog still closes as
// accepted and scelte() is empty.
void frmSelezioneEffetti2::Ok()
{
    m_scelte.clear();
    for (int i = 0; i < m_righe.size(); ++i)
        if (m_spuntate.at(i))
            m_scelte.append(m_righe.at(i));
    accept();
}

void frmSelezioneEffetti2::Chiudi()
{
    // Drops whatever an earlier Ok had left, so a cancelled dialog never returns old choices.
    m_scelte.clear();
    reject();
}

bool frmSelezioneEffetti2::eventFilter(QObject *o, QEvent *e)
{
    auto *g = ui->vsScadenze;
    if (o == g && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Space) {
        CambiaSelezione(g->currentRow());
        // Consumed, so that the table does not also handle Space on a checkable cell and put the
        // box out of step with m_spuntate.
        return true;
    }
    if (o == g->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        const QModelIndex i = g->indexAt(m->position().toPoint());
        if (!i.isValid())
            return true; // outside the cells: nothing
        // The press does not reach the table, so the current cell has to be moved by hand.
        g->setCurrentCell(i.row(), i.column());
        // A left press in any column toggles the row, not just one on the box. Other buttons leave
        // the ticks alone and repeat the totals and the ceiling check.
        if (m->button() == Qt::LeftButton)
            CambiaSelezione(i.row());
        else {
            Aggiorna_Totali();
            VerificaImportoLimite();
        }
        return true;
    }
    return DialogoBase::eventFilter(o, e);
}
