#pragma once

#include <QDialog>

class QStatusBar;
class QToolBar;

// The small settings dialogs of the shell: the command bar "acbControlli" with "mnuOk" and
// "mnuAnnulla", Enter to confirm, Esc to leave, and their own status bar showing the hint of
// the field that has the focus.
class DialogoParametri : public QDialog
{
    Q_OBJECT
public:
    explicit DialogoParametri(QWidget *parent = nullptr);

    // Saves and closes; stays open when the setting could not be written.
    void Ok();
    virtual bool SalvaImpostazioni() = 0;
    virtual void CaricaImpostazioni() = 0;
    // "Pronto" for an empty text; ", attendere..." after it while busy.
    void MsgBar(const QString &testo, bool occupato = false);

protected:
    // Called by the subclass once its form is set up.
    void preparaDialogo(QStatusBar *stato);
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QToolBar *m_barra = nullptr;
    QStatusBar *m_stato = nullptr;
};
