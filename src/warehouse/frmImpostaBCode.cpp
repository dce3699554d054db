/*
 * Loads the stored default reader into three radio buttons and writes back the index of the
 * checked one, while a separate button opens the settings of a reader.
 */
#include "warehouse/frmImpostaBCode.h"
#include "ui_frmImpostaBCode.h"

#include "core/Avvisi.h"
#include "core/ui/ControlliForm.h"
#include "warehouse/TerminaleBarcode.h"
#include "warehouse/frmUniterminalB30.h"

frmImpostaBCode::frmImpostaBCode(QWidget *parent)
    : FinestraImpostazioniBarcode(parent)
    , ui(std::make_unique<Ui::frmImpostaBCode>())
{
    ui->setupUi(this);
    preparaBarra(ui->acbControlli);
    connect(ui->cmdBCode_0, &QPushButton::clicked, this, [this] {
        avvisi().cursoreAttesa(true);
        frmUniterminalB30 w(this);
        avvisi().cursoreAttesa(false);
        w.exec();
    });
    opzione(0)->setChecked(true);
    Localizza_Record();
    // The clicked signal comes from the user and not from setChecked(), so loading the stored
    // choice does not mark the window as changed.
    for (int i = 0; i < 3; ++i)
        connect(opzione(i), &QRadioButton::clicked, this, [this] { Modificato = true; });
    CentraForm(this);
}

frmImpostaBCode::~frmImpostaBCode() = default;

QRadioButton *frmImpostaBCode::opzione(int i) const
{
    // The index is part of the control's object name: 2 finds optPredefinito_2.
    return findChild<QRadioButton *>(QStringLiteral("optPredefinito_%1").arg(i));
}

void frmImpostaBCode::Localizza_Record()
{
    opzione(LettorePredefinito())->setChecked(true);
    Modificato = false;
}

bool frmImpostaBCode::Salva_Record()
{
    // With no button checked, index 0 is saved.
    int scelto = 0;
    for (int i = 0; i < 3; ++i)
        if (opzione(i)->isChecked())
            scelto = i;
    return ScriviLettorePredefinito(scelto);
}
