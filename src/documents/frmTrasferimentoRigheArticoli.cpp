/*
 * Keeps a list of rows taken from a source grid and sends the selected ones, in list order, to a
 * destination window through DestinazioneTrasferimento. A drop enters by apri, which gets the
 * shared window, appends the rows, records the destination and brings the window to the front.
 * Elabora neither removes the rows it sends nor closes the window, so the same rows can be sent
 * again. The shared window and the destination are both held by QPointer, which becomes null when
 * the object is destroyed.
 */
#include "documents/frmTrasferimentoRigheArticoli.h"
#include "ui_frmTrasferimentoRigheArticoli.h"

#include "controls/ui/GestoreCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/StrumentiFinestra.h"
#include "documents/Documento.h"
#include "documents/TrasferimentoRighe.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QTableView>
#include <QToolBar>

namespace {

// The static lives inside the function, so it is created on first use. When the closed window
// deletes itself the pointer turns null, and istanza then builds a new one.
QPointer<frmTrasferimentoRigheArticoli> &finestraTrasferimentoCondivisa()
{
    static QPointer<frmTrasferimentoRigheArticoli> f;
    return f;
}

// Column widths of the list in twips: the document grid's, without lot and counter-account, with the
// free fields readable.
int larghezzaColonnaTrasferimento(ColonnaRiga c)
{
    switch (c) {
    case ColonnaRiga::Lotto:
    case ColonnaRiga::Contropartita:
        return 0;
    case ColonnaRiga::Libero2:
    case ColonnaRiga::Libero3:
        return 500;
    default:
        return LarghezzaColonnaRiga(c);
    }
}

} // namespace

frmTrasferimentoRigheArticoli::frmTrasferimentoRigheArticoli(QWidget *parent)
    : DialogoBase(parent)
    , ui(std::make_unique<Ui::frmTrasferimentoRigheArticoli>())
    , m_modello(new ModelloTrasferimentoRighe(this))
{
    ui->setupUi(this);
    // Closing destroys the window, which is why Esci only has to call close and why no rows
    // survive from one opening to the next.
    setAttribute(Qt::WA_DeleteOnClose);
    // The user has to reach the source and destination windows while the list stays open, for
    // instance to drop more rows.
    setModal(false);
    m_barra = new QToolBar(this);
    m_barra->setObjectName(QStringLiteral("tlbStandard"));
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction *elabora = aggiungiStrumento(m_barra, "mnuElabora", QStringLiteral("&Trasferisci"), "go-jump");
    QAction *tutto = aggiungiStrumento(m_barra,
                                       "mnuSelezionaTutto",
                                       QStringLiteral("&Seleziona tutto"),
                                       "edit-select-all");
    QAction *niente = aggiungiStrumento(m_barra,
                                        "mnuDeselezionaTutto",
                                        QStringLiteral("&Deseleziona tutto"),
                                        "edit-clear");
    QAction *esci = aggiungiStrumento(m_barra, "mnuEsci", QStringLiteral("&Esci"), "application-exit-symbolic");
    esci->setToolTip(QStringLiteral("Chiude il form"));
    layout()->setMenuBar(m_barra);
    connect(elabora, &QAction::triggered, this, [this] { Elabora(); });
    connect(tutto, &QAction::triggered, this, [this] { SelezionaTutto(); });
    connect(niente, &QAction::triggered, this, [this] { DeselezionaTutto(); });
    connect(esci, &QAction::triggered, this, [this] { Esci(); });
    ImpostaScorciatoieMenu(m_barra);
    suEsc([this] { Esci(); });
    m_campi->aggiungi(ui->chkTrasferisciPrezzi, GestoreCampi::Aspetto::Campo);
    Init_Griglie();
    resize(daTwips(8580), daTwips(3295));
    CentraForm(this);
}

frmTrasferimentoRigheArticoli::~frmTrasferimentoRigheArticoli()
{
    DistruggiOggetti();
}

frmTrasferimentoRigheArticoli *frmTrasferimentoRigheArticoli::istanza(QWidget *proprietario)
{
    // The owner matters only when the window is created; with one already open, a different
    // proprietario changes nothing. The new window is a child of the owner's top-level window and
    // is destroyed with it, while a null owner gives a window without parent.
    if (!finestraTrasferimentoCondivisa())
        finestraTrasferimentoCondivisa() = new frmTrasferimentoRigheArticoli(proprietario ? proprietario->window()
                                                                                          : nullptr);
    return finestraTrasferimentoCondivisa();
}

frmTrasferimentoRigheArticoli *frmTrasferimentoRigheArticoli::aperta()
{
    return finestraTrasferimentoCondivisa();
}

void frmTrasferimentoRigheArticoli::apri(SorgenteTrasferimento &sorgente,
                                         DestinazioneTrasferimento &destinazione,
                                         QWidget *proprietario)
{
    frmTrasferimentoRigheArticoli *f = istanza(proprietario);
    f->CaricaDati(sorgente);
    // The cast crosses from the interface to the QObject side of the same object, because QPointer
    // can follow only a QObject. A destination that is not one gives null, and Elabora then does
    // nothing.
    f->InizializzaOggetti(dynamic_cast<QObject *>(&destinazione));
    f->show();
    f->raise();
    f->activateWindow();
}

QTableView *frmTrasferimentoRigheArticoli::griglia() const
{
    return ui->vsMovimenti;
}

QAction *frmTrasferimentoRigheArticoli::strumento(const QString &nome) const
{
    return strumentoPerNome(m_barra, nome);
}

void frmTrasferimentoRigheArticoli::Init_Griglie()
{
    QTableView *g = ui->vsMovimenti;
    g->setModel(m_modello);
    g->setFont(QFont(QStringLiteral("Arial Narrow"), font().pointSize()));
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    for (int c = 0; c < m_modello->columnCount(); ++c)
        if (const int l = larghezzaColonnaTrasferimento(ColonnaRiga(c)); l > 0)
            g->setColumnWidth(c, daTwips(l));
}

void frmTrasferimentoRigheArticoli::CaricaDati(const SorgenteTrasferimento &sorgente)
{
    // Rows are added after those of earlier drops, but the price box and the selection start
    // again: the box follows the latest source's kind of document body, and the older rows end up
    // selected together with the new ones.
    for (const RigaTrasferimento &r : sorgente.righeDaTrasferire())
        CaricaRiga(r);
    ui->chkTrasferisciPrezzi->setChecked(PrezziProposti(sorgente.tipoCorpoOrigine()));
    SelezionaTutto();
}

void frmTrasferimentoRigheArticoli::InizializzaOggetti(QObject *destinazione)
{
    m_destinazione = destinazione;
}

void frmTrasferimentoRigheArticoli::CaricaRiga(const RigaTrasferimento &riga)
{
    m_modello->aggiungi({riga});
}

void frmTrasferimentoRigheArticoli::Elabora()
{
    if (!m_campi->validaCampoAttivo())
        return;
    // Crosses back from the QObject to the interface. The result is null when no destination was
    // set or when it has been destroyed since; after this test the plain pointer is valid only as
    // long as m_destinazione is not null.
    auto *destinazione = dynamic_cast<DestinazioneTrasferimento *>(m_destinazione.data());
    if (!destinazione)
        return;
    // Row numbers are copied before the first insertion, so a selection changed while the
    // destination shows its messages does not alter this run.
    QList<int> scelte;
    for (const QModelIndex &i : ui->vsMovimenti->selectionModel()->selectedRows())
        scelte << i.row();
    // The selection model does not promise row order: rows picked as 4, 1, 2 must reach the
    // destination as 1, 2, 4, the order of the list.
    std::sort(scelte.begin(), scelte.end());
    const bool prezzi = ui->chkTrasferisciPrezzi->isChecked();
    for (int riga : scelte) {
        // A destination closed by one of its own messages ends the transfer.
        if (!m_destinazione)
            break;
        destinazione->inserisciRigaTrasferita(m_modello->righe().at(riga), prezzi);
    }
}

void frmTrasferimentoRigheArticoli::SelezionaTutto()
{
    ui->vsMovimenti->selectAll();
}

void frmTrasferimentoRigheArticoli::DeselezionaTutto()
{
    ui->vsMovimenti->clearSelection();
}

void frmTrasferimentoRigheArticoli::Esci()
{
    close();
}

void frmTrasferimentoRigheArticoli::DistruggiOggetti()
{
    // Only the reference is dropped; the destination window belongs to others and is not deleted
    // here.
    m_destinazione.clear();
}
