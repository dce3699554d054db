#include "controls/ui/PercorsoPagine.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace {

// The tab widget `pagina` is a page of, if any.
QTabWidget *schedeDi(const QWidget *pagina)
{
    const QWidget *pila = pagina->parentWidget();
    if (!qobject_cast<const QStackedWidget *>(pila))
        return nullptr;
    auto *schede = qobject_cast<QTabWidget *>(pila->parentWidget());
    return schede && schede->indexOf(const_cast<QWidget *>(pagina)) >= 0 ? schede : nullptr;
}

// Shown, or hidden only because its page (or its page's page) is not the current one.
bool visibileConLeSuePagine(const QWidget *w, const QWidget *finestra)
{
    for (const QWidget *a = w; a && a != finestra; a = a->parentWidget())
        if (a->isHidden() && !schedeDi(a))
            return false;
    return true;
}

QWidget *delegatoUltimo(QWidget *w)
{
    QWidget *d = w->focusProxy();
    while (d && d->focusProxy())
        d = d->focusProxy();
    return d;
}

// The choice Qt makes for Tab, with the pages not shown counted as shown.
bool candidato(QWidget *w, QWidget *fuoco, QWidget *finestra, bool avanti)
{
    if (w->isWindow() || !finestra->isAncestorOf(w) || qobject_cast<QTabBar *>(w))
        return false;
    QWidget *delegato = delegatoUltimo(w);
    QWidget *riceve = delegato ? delegato : w;
    if (!riceve->isEnabled() || (riceve->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    // Compound fields: entered from the right side only, never tabbing between part and whole.
    if (delegato && (avanti ? delegato->isAncestorOf(w) : w->isAncestorOf(delegato)))
        return false;
    return w->isEnabled() && fuoco != delegato && visibileConLeSuePagine(w, finestra);
}

} // namespace

void PagineSeguonoIlFuoco(QWidget *finestra)
{
    QObject::connect(qApp, &QApplication::focusChanged, finestra, [finestra](QWidget *, QWidget *ora) {
        if (!ora || !finestra->isAncestorOf(ora))
            return;
        for (QWidget *a = ora; a && a != finestra; a = a->parentWidget())
            if (QTabWidget *schede = schedeDi(a); schede && schede->currentWidget() != a)
                schede->setCurrentWidget(a);
    });
}

void MostraPagineDi(QWidget *campo)
{
    for (QWidget *a = campo; a && !a->isWindow(); a = a->parentWidget())
        if (QTabWidget *schede = schedeDi(a); schede && schede->currentWidget() != a)
            schede->setCurrentWidget(a);
}

bool SpostaFuocoTraPagine(QWidget *finestra, bool avanti)
{
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || !finestra->isAncestorOf(fuoco) || !fuoco->isVisible())
        return false;
    QWidget *scelto = nullptr;
    for (QWidget *w = fuoco->nextInFocusChain(); w && w != fuoco; w = w->nextInFocusChain()) {
        if (!candidato(w, fuoco, finestra, avanti))
            continue;
        scelto = w;
        if (avanti)
            break;
    }
    if (!scelto)
        return false;
    scelto->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
