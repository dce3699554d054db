#pragma once

#include <QDialog>

#include <functional>

class GestoreCampi;
class QKeyEvent;

// The small dialogs' shared behaviour, in place of keys wired by hand in each one: the field
// manager; Esc that leaves as the dialog's exit does (by default a rejection); Enter, from the
// main keys or the keypad, that checks the field being typed in and runs the dialog's own
// action when it has one; the status text ("statusTip" in the form) of the control with the
// focus shown in the program's status band, and the band cleared when the dialog goes.
class DialogoBase : public QDialog
{
    Q_OBJECT

protected:
    explicit DialogoBase(QWidget *parent = nullptr);
    ~DialogoBase() override;

    // The action of Enter; without one Enter does what the dialog's controls do with it.
    void suInvio(std::function<void()> f) { m_invio = std::move(f); }
    void suEsc(std::function<void()> f) { m_esc = std::move(f); }
    // The dialog's own keys (F4 on a code, Enter that only moves on), seen before Esc and Enter;
    // true when taken.
    void altriTasti(std::function<bool(QKeyEvent *)> f) { m_altri = std::move(f); }

    void keyPressEvent(QKeyEvent *e) override;
    void hideEvent(QHideEvent *e) override;

    GestoreCampi *m_campi;

private:
    bool tasto(QKeyEvent *e);

    std::function<void()> m_invio;
    std::function<void()> m_esc;
    std::function<bool(QKeyEvent *)> m_altri;
    bool m_suggerito = false;
};
