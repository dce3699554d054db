/*
 * Applies the current user's stored rights to the actions in the main window's toolbars and menus.
 * A right is found by user, object name of the toolbar or menu, and object name of the action, so
 * renaming one in the window cuts it off from its stored row.
 */
#include "shell/PassiAvvio.h"

#include "core/Sessione.h"
#include "shell/clsUtenti.h"
#include "shell/frmCorvella.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void MostraSplash(QWidget* parent) { (void)parent; }

void CreaAvviso() {}
void RilasciaAvviso() {}

bool EseguiLogin(QWidget* parent)
{
    (void)parent;
    Sessione::corrente().UtenteCorrente = QStringLiteral("Supervisore");
    return true;
}

void PosizionaPulsantiPersonalizzati(frmCorvella* finestra) { (void)finestra; }

void Set_Layout_Autorizzazioni_Utente(frmCorvella* finestra)
{
    DatabaseAzienda& db = Sessione::corrente().database();
    if (!db.aperto() || !db.esisteTabella(QStringLiteral("Tabella Utenti Autorizzazioni")))
        return;
    clsUtenti utenti(db);
    const QString utente = Sessione::corrente().UtenteCorrente;
    auto applica = [&](const QString& banda, QAction* a) {
        const QString voce = a->objectName();
        if (voce.isEmpty() || a->isSeparator())
            return;
        // The custom buttons keep their state here: "mnuP7" yields 7 and is skipped, while
        // "mnuPagamenti" yields 0 and goes on to the lookup.
        if (voce.startsWith(QStringLiteral("mnuP")) && voce.mid(4).toInt() >= 1 && voce.mid(4).toInt() <= 10)
            return;
        switch (utenti.GetStatoVoceMenu(utente, banda, voce)) {
        case 0: a->setEnabled(true); a->setVisible(true); break;
        case 1: a->setEnabled(false); a->setVisible(true); break;
        case 2: a->setVisible(false); break;
        default: break;
        }
    };
    for (QToolBar* t : finestra->findChildren<QToolBar*>())
        for (QAction* a : t->actions())
            applica(t->objectName(), a);
    // Menus come after toolbars, so for an action shared by both the menu's state is applied last.
    for (QMenu* m : finestra->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            applica(m->objectName(), a);
}
