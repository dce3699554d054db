#pragma once

#include "controls/ui/DialogoBase.h"

class QToolBar;

// The shell's small run dialogs: the command bar "tlbStandard" with "mnuElabora" and "mnuEsci",
// Enter that validates the focused field and runs `Elabora`, Esc and "mnuEsci" that leave with
// `premutoOk` false.
class DialogoElabora : public DialogoBase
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

    QToolBar *m_barra = nullptr;
};
