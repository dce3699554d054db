/*
 * Turns a grid's viewport into both a drag source and a drop target by filtering its events. A
 * left press on an armed grid, followed by enough movement, starts a drag whose mime object holds
 * a guarded pointer to the source window. The receiving grid checks that object, tells the source
 * that the transfer is over and then passes it to its own callback. The function that opens the
 * transfer window is kept apart in one process-wide slot, which must be filled before
 * apriTrasferimento can do anything.
 */
#include "controls/ui/TrascinamentoRighe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// The static is built on first use, so impostaApertura does not depend on the order in which
// globals are initialised.
GrigliaTrasferimento::Apertura &aperturaTrasferimento()
{
    static GrigliaTrasferimento::Apertura a;
    return a;
}

const DatiTrascinamentoRighe *datiRigheTrascinate(const QMimeData *dati)
{
    // The cast succeeds only for a drag begun in this process, where Qt hands over the original
    // mime object. The source is checked as well, so a window destroyed during the drag makes the
    // drop refused.
    const auto *d = qobject_cast<const DatiTrascinamentoRighe *>(dati);
    return d && d->hasFormat(DatiTrascinamentoRighe::tipoMime()) && d->sorgente() ? d : nullptr;
}

} // namespace

QString DatiTrascinamentoRighe::tipoMime()
{
    return QStringLiteral("application/x-corvella-righe-corpo");
}

DatiTrascinamentoRighe::DatiTrascinamentoRighe(QObject *sorgente)
    : m_sorgente(sorgente)
{
    // The data itself travels by the pointer: another program finds only this marker.
    setData(tipoMime(), QByteArray("righe"));
}

SorgenteTrasferimento *DatiTrascinamentoRighe::sorgente() const
{
    return dynamic_cast<SorgenteTrasferimento *>(m_sorgente.data());
}

GrigliaTrasferimento::GrigliaTrasferimento(QAbstractItemView *griglia, QObject *finestra, Rilascio alRilascio)
    : QObject(griglia)
    , m_griglia(griglia)
    , m_finestra(finestra)
    , m_alRilascio(std::move(alRilascio))
{
    griglia->setAcceptDrops(true);
    griglia->viewport()->setAcceptDrops(true);
    // An item view receives its mouse and drop events on the viewport, so the filter sits there
    // and not on the view itself.
    griglia->viewport()->installEventFilter(this);
}

void GrigliaTrasferimento::arma(bool armata)
{
    m_armata = armata;
    // Forgets a press made before the change, so that a drag needs a new press after arming.
    m_premuto = false;
    if (armata)
        m_griglia->viewport()->setCursor(Qt::OpenHandCursor);
    else
        m_griglia->viewport()->unsetCursor();
}

void GrigliaTrasferimento::vociMenu(QMenu &menu, const QString &testoArma)
{
    QAction *a = menu.addAction(testoArma);
    a->setObjectName(QStringLiteral("mnuTrasferisciDati"));
    connect(a, &QAction::triggered, this, [this] { arma(true); });
    QAction *annulla = menu.addAction(QStringLiteral("Annulla operaz. trasfer."));
    annulla->setObjectName(QStringLiteral("mnuAnnullaTrasferisci"));
    connect(annulla, &QAction::triggered, this, [this] { arma(false); });
}

bool GrigliaTrasferimento::rilascia(const QMimeData *dati)
{
    const DatiTrascinamentoRighe *d = datiRigheTrascinate(dati);
    if (!d)
        return false;
    SorgenteTrasferimento *s = d->sorgente();
    // The source is told first, then handed to the callback. It cannot be null here, because
    // datiRigheTrascinate has already checked it.
    s->trasferimentoConcluso();
    if (m_alRilascio)
        m_alRilascio(*s);
    return true;
}

void GrigliaTrasferimento::impostaApertura(Apertura a)
{
    aperturaTrasferimento() = std::move(a);
}

bool GrigliaTrasferimento::apriTrasferimento(SorgenteTrasferimento &sorgente,
                                             DestinazioneTrasferimento &destinazione,
                                             QWidget *proprietario)
{
    // False means that no opener is installed; true says only that the opener was called, not that
    // rows were transferred.
    if (!aperturaTrasferimento())
        return false;
    aperturaTrasferimento()(sorgente, destinazione, proprietario);
    return true;
}

void GrigliaTrasferimento::trascina()
{
    // Cleared before exec, which blocks until the drop: the button release may not reach the
    // filter, and a press left set would start another drag at the next move.
    m_premuto = false;
    auto *drag = new QDrag(m_griglia);
    // QDrag owns the mime data, and Qt deletes the drag object when the drag ends, so neither is
    // deleted here.
    drag->setMimeData(new DatiTrascinamentoRighe(m_finestra));
    drag->setDragCursor(QCursor(Qt::ClosedHandCursor).pixmap(), Qt::CopyAction);
    drag->exec(Qt::CopyAction);
}

bool GrigliaTrasferimento::eventFilter(QObject *o, QEvent *e)
{
    if (o != m_griglia->viewport())
        return QObject::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        m_premuto = m_armata && m->button() == Qt::LeftButton;
        m_inizio = m->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        // With a start distance of 10, a move of (6, 4) from the press counts 6 + 4 = 10 and
        // starts the drag, while (6, 3) counts 9 and is left to the grid.
        if (m_premuto && (m->buttons() & Qt::LeftButton)
            && (m->position().toPoint() - m_inizio).manhattanLength() >= QApplication::startDragDistance()) {
            trascina();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_premuto = false;
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true
        // keeps the view's own handler from seeing the event.
        auto *d = static_cast<QDragMoveEvent *>(e);
        if (datiRigheTrascinate(d->mimeData())) {
            d->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        if (datiRigheTrascinate(d->mimeData())) {
            d->acceptProposedAction();
            rilascia(d->mimeData());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(o, e);
}
