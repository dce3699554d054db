#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DatabaseAzienda;
class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class QToolBar;

// The command bar of the main window built from the declarative table: the menu bar, the
// drop-down menus, the toolbar and the quick-launch toolbar, one QAction per tool of each band
// (objectName = the tool's name). A tool's enabled state joins three things: whether its command
// can run here (its window exists), the user's rights, and for the custom buttons their command.
class BarraComandiQt : public QObject
{
    Q_OBJECT
public:
    BarraComandiQt(QMainWindow *finestra, QMdiArea *area);

    // The icon theme of the command bar (Adwaita when the session names none).
    static void impostaTemaIcone();

    QAction *azione(const QString &banda, const QString &voce) const;
    QList<QAction *> azioni(const QString &voce) const;
    QMenu *menu(const QString &banda) const { return m_menu.value(banda); }
    QToolBar *toolbar(const QString &banda) const { return m_toolbar.value(banda); }

    // Hides or shows the menu bar, the toolbar and the quick-launch toolbar.
    void mostraBande(bool visibili);
    // Marks the tools whose command cannot run (no window yet) disabled.
    void impostaDisponibilita(const std::function<bool(const QString &)> &disponibile);
    // Lays the user's rights on the bar: 0 enabled, 1 disabled, 2 hidden, other values leave the
    // tool as it is. The status band and the ten custom buttons are passed over.
    void applicaDiritti(const std::function<int(const QString &banda, const QString &voce)> &stato);
    // Every tool back to visible and enabled by its rights (a company without the rights table).
    void azzeraDiritti();
    // Set_Layout_Autorizzazioni_Utente: the rights of the user from the company database, when
    // it has the rights table; otherwise every tool keeps its state.
    void applicaDirittiUtente(DatabaseAzienda &db, const QString &utente);
    void impostaPulsantePersonalizzato(int numero, bool abilitato, const QString &descrizione);

signals:
    void comando(const QString &nome);

private:
    void aggiorna(QAction *a);
    // A sub-menu whose entries are all disabled is disabled itself; true when `m` offers one.
    bool abilitaSottomenu(QMenu *m);
    void aggiornaSottomenu();
    void riempiListaFinestre(QMenu *m);

    QMainWindow *m_finestra;
    QPointer<QMdiArea> m_area;
    QHash<QString, QMenu *> m_menu;
    QHash<QString, QToolBar *> m_toolbar;
    QHash<QString, QAction *> m_azioni; // "banda/voce"
};
