#pragma once

#include <QDialog>

class GestoreCampi;
class QToolBar;

// The shell's small run dialogs: the command bar "tlbStandard" with "mnuElabora" and "mnuEsci",
// Enter that validates the focused field and runs `Elabora`, Esc and "mnuEsci" that leave with
// `premutoOk` false.
class DialogoElabora : public QDialog
{
    Q_OBJECT
public:
    // Checks the fields, asks for confirmation and accepts with `premutoOk` true.
    virtual void Elabora() = 0;

    bool premutoOk = false;

protected:
    explicit DialogoElabora(QWidget *parent = nullptr);
    // Called by the subclass once its form is set up: the bar above it, the window centred.
    void preparaDialogo();
    void keyPressEvent(QKeyEvent *e) override;

    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
};
