#pragma once

#include <QDialog>

#include <functional>

class GestoreCampi;
class QKeyEvent;
class QToolBar;

// The small dialogs' shared behaviour, in place of keys wired by hand in each one: the field
// manager; Esc that leaves as the dialog's exit does (by default a rejection); Enter, from the
// main keys or the keypad, that checks the field being typed in and runs the dialog's own
// action when it has one; the status text ("statusTip" in the form) of the control with the
// focus shown in the program's status band, and the band cleared when the dialog goes; a key for
// every tool of its command bars, those added after its constructor included.
class DialogoBase : public QDialog
{
    Q_OBJECT

protected:
    explicit DialogoBase(QWidget *parent = nullptr);
    ~DialogoBase() override;

    // The action of Enter; without one Enter does what the dialog's controls do with it. With
    // `verificaCampo` false the action runs without checking the field first (it checks itself).
    void suInvio(std::function<void()> f, bool verificaCampo = true)
    {
        m_invio = std::move(f);
        m_verificaInvio = verificaCampo;
    }
    void suEsc(std::function<void()> f) { m_esc = std::move(f); }
    // The dialog's own keys (F4 on a code, Enter that only moves on), seen before Esc and Enter;
    // true when taken.
    void altriTasti(std::function<bool(QKeyEvent *)> f) { m_altri = std::move(f); }
    // Esc and Enter only once the focused control has left them, as a plain dialog sees them: a
    // dialog whose controls take these keys themselves (a cell being edited, a text taking Enter).
    void tastiDopoIlControllo(bool dopo = true) { m_dopo = dopo; }
    // Where the focused control's status text goes, in place of the program's status band (a
    // dialog with a message line of its own).
    void suggerimentiIn(std::function<void(const QString &)> f) { m_suggerisci = std::move(f); }
    // The command bar "acbControlli" on top of the form with the tools "mnuElabora" (run once the
    // field being typed in passes its check) and "mnuEsci"; Enter runs `elabora` too, Esc `esci`.
    QToolBar *barraElaboraEsci(std::function<void()> elabora, std::function<void()> esci);

    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

    GestoreCampi *m_campi;

private:
    bool tasto(QKeyEvent *e);

    std::function<void()> m_invio;
    std::function<void()> m_esc;
    std::function<bool(QKeyEvent *)> m_altri;
    std::function<void(const QString &)> m_suggerisci;
    bool m_verificaInvio = true;
    bool m_dopo = false;
    bool m_suggerito = false;
    bool m_strumentiPronti = false;
};
