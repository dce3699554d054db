/*
 * Looks for a folder the program cannot write in and, when one is found, shows it with its
 * instructions in a modal dialog.
 */
#include "shell/frmDisabilitaUAC.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "shell/ControlloPermessi.h"
#include "ui_frmDisabilitaUAC.h"

frmDisabilitaUAC::frmDisabilitaUAC(const QString &cartella, const QString &istruzioni, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDisabilitaUAC>())
{
    ui->setupUi(this);
    ui->lblCartella->setText(cartella);
    ui->txtIstruzioni->setPlainText(istruzioni);
    connect(ui->cmdOk, &QPushButton::clicked, this, [this] {
        // Set before accept(), so it is already true when exec() returns; rejecting the dialog
        // leaves it false.
        premutoOk = true;
        accept();
    });
    CentraForm(this);
}

frmDisabilitaUAC::~frmDisabilitaUAC() = default;

bool SegnalaCartellaNonScrivibile(QWidget *chiamante)
{
    const QString cartella = ControlloPermessi::cartellaNonScrivibile(ControlloPermessi::cartelleDaScrivere());
    if (cartella.isEmpty())
        return false;
    avvisi().cursoreAttesa(false);
    avvisi().beep();
    frmDisabilitaUAC f(cartella,
                       ControlloPermessi::istruzioni(cartella, ControlloPermessi::utenteCorrente()),
                       chiamante);
    f.exec();
    // True means the folder was reported, however the dialog was closed: premutoOk is not read
    // here.
    return true;
}
