#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmDisabilitaUAC;
}

// Shown when a write was denied: the folder the program cannot write in and how to give it
// the right. The program ends after it.
class frmDisabilitaUAC : public QDialog
{
    Q_OBJECT
public:
    frmDisabilitaUAC(const QString &cartella, const QString &istruzioni, QWidget *parent = nullptr);
    ~frmDisabilitaUAC() override;

    bool premutoOk = false;

private:
    std::unique_ptr<Ui::frmDisabilitaUAC> ui;
};

// After a denied write (error 70): true when a folder of the program is not writable and the
// window has told the user so; the caller then ends the program. False when every folder is
// writable (the denial came from elsewhere): the caller reports the error as usual.
bool SegnalaCartellaNonScrivibile(QWidget *chiamante);
