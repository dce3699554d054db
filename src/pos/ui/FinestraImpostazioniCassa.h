#pragma once

#include "controls/ui/DialogoBase.h"

#include <QList>

class QRadioButton;
class QToolBar;

// A workstation's register settings window: caption + " - PC " + the computer's name, centred;
// "mnuSalva" checks the field being typed in, writes every key of the window together and
// closes; "mnuEsci" closes without saving.
class FinestraImpostazioniCassa : public DialogoBase
{
    Q_OBJECT

public:
    // Writes the window's keys; false when they were not written.
    [[nodiscard]] virtual bool Salva_Record() = 0;
    void Salva();

protected:
    explicit FinestraImpostazioniCassa(QWidget *parent = nullptr);
    // After the form is set up.
    void prepara(QToolBar *barra);
};

// The option of the index the stored value names ("0", "1", ...); none for any other value.
void SelezionaOpzione(const QList<QRadioButton *> &opzioni, const QString &valore);
