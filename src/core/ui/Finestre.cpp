#include "core/ui/Finestre.h"

#include "core/BarraStato.h"
#include "core/RecordCondivisi.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QWidget>

namespace {

QMdiSubWindow *sottofinestra(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *s = qobject_cast<QMdiSubWindow *>(p))
            return s;
    return nullptr;
}

bool ridimensionabile(const QWidget *w)
{
    return w->minimumSize() != w->maximumSize();
}

} // namespace

void PosizionaFormMDI(QWidget *finestra, bool adattaLarghezza, bool adattaAltezza)
{
    QMdiSubWindow *sub = sottofinestra(finestra);
    if (!sub || !sub->mdiArea())
        return;
    QMdiArea *area = sub->mdiArea();
    QList<QPoint> figlie;
    for (QMdiSubWindow *altra : area->subWindowList())
        if (altra != sub && altra->isVisible() && !altra->isMinimized() && !altra->isMaximized())
            figlie << altra->pos() * TwipsPerPixel;
    const QPoint pos = PosizioneNuovaFiglia(figlie);
    sub->move(pos / TwipsPerPixel);
    QSize dim = sub->size() * TwipsPerPixel;
    if (ridimensionabile(finestra))
        dim = DimensioneFiglia(pos, area->viewport()->size() * TwipsPerPixel);
    const QList<QScrollArea *> viste = finestra->findChildren<QScrollArea *>();
    if (adattaLarghezza) {
        QList<int> larghezze;
        for (QScrollArea *v : viste)
            if (v->widget())
                larghezze << v->widget()->width() * TwipsPerPixel;
        dim.setWidth(LarghezzaAdattata(dim.width(), larghezze));
    }
    if (adattaAltezza) {
        int strumento = 0;
        for (QToolBar *t : finestra->findChildren<QToolBar *>())
            if (t->objectName() == QLatin1String("tlbStandard") && !t->actions().isEmpty())
                if (QWidget *primo = t->widgetForAction(t->actions().first()))
                    strumento = primo->height() * TwipsPerPixel;
        QList<int> altezze;
        for (QScrollArea *v : viste)
            if (v->widget())
                altezze << v->widget()->height() * TwipsPerPixel;
        dim.setHeight(AltezzaAdattata(dim.height(), altezze, strumento));
    }
    if (dim.width() > 0 && dim.height() > 0)
        sub->resize(dim / TwipsPerPixel);
}

void MostraContenutoIntero(QWidget *finestra)
{
    QMdiSubWindow *sub = sottofinestra(finestra);
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return;
    auto *vista = finestra->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
    if (!vista || !vista->widget())
        return;
    const QSize contenuto = vista->widget()->sizeHint().expandedTo(vista->widget()->minimumSizeHint());
    const QSize visibile = vista->viewport()->size();
    const QSize manca(qMax(0, contenuto.width() - visibile.width()), qMax(0, contenuto.height() - visibile.height()));
    if (manca.isNull())
        return;
    const QSize area = sub->mdiArea()->viewport()->size();
    const QSize dimensione = (sub->size() + manca).boundedTo(area);
    const QPoint pos(qBound(0, sub->x(), qMax(0, area.width() - dimensione.width())),
                     qBound(0, sub->y(), qMax(0, area.height() - dimensione.height())));
    sub->setGeometry(QRect(pos, dimensione));
}

void ScaricaForm(QWidget *finestra)
{
    if (!finestra)
        return;
    QWidget *w = sottofinestra(finestra);
    if (!w)
        w = finestra;
    w->close();
    w->deleteLater();
}

bool IsFormCaricata(const QString &nome)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

qint32 TokenFinestra(QWidget *finestra, DatabaseAzienda &db)
{
    const QVariant v = finestra->property("hWnd");
    if (v.isValid())
        return v.toInt();
    const qint32 t = NuovoTokenFinestra(db);
    finestra->setProperty("hWnd", t);
    return t;
}
