#pragma once

#include <QPointer>
#include <QWidget>

class QAction;
class QToolBar;

// What the extra data windows of a document (e-invoice, electronic order) share.

// The first tools of their bar: "&Al documento", which closes the window, and "&Genera file XML".
struct StrumentiDatiAggiuntivi
{
    QAction *esci;
    QAction *elabora;
};
StrumentiDatiAggiuntivi aggiungiStrumentiDatiAggiuntivi(QToolBar *barra, QWidget *finestra);

// The windows such a window stands over as a modal dialog would, while it stays a child window of
// the program: disabled while it is open, given back when it closes.
class ChiamantiSospesi
{
public:
    // Disables the caller (a second request while one is open is told and keeps the first) and
    // the second window, then shows `finestra` beside the caller, its frame at most `massima`
    // within the program's window, in front.
    void mostra(QWidget *finestra, QWidget *Caller, QWidget *Subcaller, QSize massima);
    // The second window and the caller enabled again, the caller in front.
    void restituisci();

private:
    QPointer<QWidget> m_caller, m_subcaller;
};
