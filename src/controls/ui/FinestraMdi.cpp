/*
 * Builds the frame of an MDI data window and gives its tools their behaviour. `preparaFinestraMdi`
 * comes first and returns the bar that `aggiungiEsci` fills; `collegaStrumento` then gives an
 * action its work and `registraStrumenti` its keys.
 */
#include "controls/ui/FinestraMdi.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "controls/ui/StatiForm.h"
#include "core/ui/ControlliForm.h"
#include "core/ui/EscChiude.h"
#include "core/ui/StrumentiFinestra.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QToolBar>

QToolBar *preparaFinestraMdi(QWidget *finestra, const QString &nome, const QString &didascalia, QWidget *contenuto)
{
    finestra->setObjectName(nome);
    finestra->setProperty("finestraCorvella", true);
    finestra->setWindowTitle(didascalia);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    auto *barra = new QToolBar(finestra);
    barra->setObjectName(QStringLiteral("acbControlli"));
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    barra->setIconSize(QSize(22, 22));
    barra->setMovable(false);
    auto *sfondo = new QScrollArea(finestra);
    sfondo->setObjectName(QStringLiteral("vsSfondo"));
    sfondo->setWidget(contenuto);
    sfondo->setWidgetResizable(true);
    InizializzaLayoutForm(finestra, sfondo, barra);
    return barra;
}

QAction *aggiungiEsci(QToolBar *barra, QWidget *finestra)
{
    QAction *esci = aggiungiStrumento(barra,
                                      "mnuEsci",
                                      QStringLiteral("Esci"),
                                      "application-exit",
                                      QStyle::SP_DialogCloseButton);
    QObject::connect(esci, &QAction::triggered, finestra, [finestra] { chiudiConCornice(finestra); });
    // Esc triggers the action instead of closing directly, so key and tool share one path.
    escChiude(finestra, [esci] { esci->trigger(); });
    return esci;
}

void collegaStrumento(QWidget *finestra, QAction *strumento, std::function<bool()> valida, std::function<void()> azione)
{
    QObject::connect(strumento, &QAction::triggered, finestra, [finestra, valida, azione] {
        // Taken before `valida` and `azione`, which may move the focus; guarded because the action
        // may delete the field.
        QPointer<QWidget> attivo = QApplication::focusWidget();
        if (valida && !valida())
            return;
        azione();
        if (attivo && finestra->isAncestorOf(attivo) && attivo->isEnabled())
            GotFocus_ControlloAttivo(attivo);
    });
}

void registraStrumenti(QWidget *finestra, const QList<QAction *> &strumenti)
{
    ImpostaScorciatoieMenu(strumenti);
    for (QAction *a : strumenti) {
        // Windows in one MDI area share a top-level window: with the default context, the same key
        // in two of them would be ambiguous. This context works only for the widget the action is
        // added to, hence `addAction` below.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        finestra->addAction(a);
    }
}
