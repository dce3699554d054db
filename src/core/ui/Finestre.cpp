#include "core/ui/Finestre.h"

#include "core/BarraStato.h"
#include "core/RecordCondivisi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace {

QMdiSubWindow *sottofinestra(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *s = qobject_cast<QMdiSubWindow *>(p))
            return s;
    return nullptr;
}

// What the scrolling background (vsSfondo) lacks to show its content whole. The content's own
// minimum size counts as the scroll area counts it: a form whose fields set a minimum width
// scrolls below it even when its hints are smaller. The window's toolbar counts too: a command
// left behind its overflow button is one the user never sees.
QSize contenutoMancante(QWidget *finestra)
{
    auto *vista = finestra->findChild<QScrollArea *>(QStringLiteral("vsSfondo"));
    if (!vista || !vista->widget())
        return {};
    const QWidget *c = vista->widget();
    const QSize contenuto = c->sizeHint().expandedTo(c->minimumSizeHint()).expandedTo(c->minimumSize());
    const QSize visibile = vista->viewport()->size();
    int larghezza = contenuto.width() - visibile.width();
    if (const auto *barra = finestra->findChild<QToolBar *>(QStringLiteral("acbControlli"), Qt::FindDirectChildrenOnly);
        barra && barra->isVisible())
        larghezza = qMax(larghezza, barra->sizeHint().width() - barra->width());
    return {qMax(0, larghezza), qMax(0, contenuto.height() - visibile.height())};
}

// Grows the window (its MDI frame, or the window itself when it has none) by `manca`, as far as
// there is room; false when it could not grow at all.
bool cresci(QWidget *finestra, const QSize &manca)
{
    QMdiSubWindow *sub = sottofinestra(finestra);
    if (!sub) {
        // A window of its own (a modal one) grows within the screen's free area.
        if (!finestra->isWindow() || finestra->isMaximized() || finestra->isMinimized() || finestra->isFullScreen())
            return false;
        const QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
        const QRect disponibile = schermo ? schermo->availableGeometry() : QRect();
        if (disponibile.isEmpty())
            return false;
        const QSize cornice = finestra->frameGeometry().size() - finestra->size();
        const QSize dimensione = (finestra->size() + manca).boundedTo(disponibile.size() - cornice);
        if (dimensione == finestra->size())
            return false;
        QRect r(finestra->frameGeometry().topLeft(), dimensione + cornice);
        r.moveRight(std::min(r.right(), disponibile.right()));
        r.moveBottom(std::min(r.bottom(), disponibile.bottom()));
        finestra->resize(dimensione);
        finestra->move(r.topLeft());
        return true;
    }
    if (!sub->mdiArea() || sub->isMaximized() || sub->isMinimized())
        return false;
    const QSize area = sub->mdiArea()->viewport()->size();
    const QSize dimensione = (sub->size() + manca).boundedTo(area);
    if (dimensione == sub->size())
        return false;
    const QPoint pos(qBound(0, sub->x(), qMax(0, area.width() - dimensione.width())),
                     qBound(0, sub->y(), qMax(0, area.height() - dimensione.height())));
    sub->setGeometry(QRect(pos, dimensione));
    return true;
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

void FuocoAlPrimoCampo(QWidget *finestra)
{
    if (!finestra || !finestra->isVisible())
        return;
    // The field the window chose itself, while the window is not yet active too. The scrolling
    // background the window's activation may have focused is no field: a key typed would be lost.
    for (const QWidget *f : {QApplication::focusWidget(), finestra->focusWidget()})
        if (f && f != finestra && finestra->isAncestorOf(f) && f->isVisible()
            && f->objectName() != QLatin1String("vsSfondo"))
            return;
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain())
        if (finestra->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy() && w->objectName() != QLatin1String("vsSfondo")) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void MostraContenutoIntero(QWidget *finestra)
{
    if (!finestra)
        return;
    // The window's own layout may give part of the growth to its other rows: grown again until
    // nothing is missing or there is no more room.
    for (int volta = 0; volta < 4; ++volta) {
        const QSize manca = contenutoMancante(finestra);
        if (manca.isNull() || !cresci(finestra, manca))
            return;
    }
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
