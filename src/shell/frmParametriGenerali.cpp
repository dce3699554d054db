/*
 * Moves one check box between the dialog and ParametriGenerali: CaricaImpostazioni sets it from
 * the stored switch, and SalvaImpostazioni writes its state back and returns the result of that
 * write as its own.
 */
#include "shell/frmParametriGenerali.h"

#include "shell/ParametriGenerali.h"
#include "ui_frmParametriGenerali.h"

frmParametriGenerali::frmParametriGenerali(QWidget *parent)
    : DialogoParametri(parent)
    , ui(std::make_unique<Ui::frmParametriGenerali>())
{
    ui->setupUi(this);
    preparaDialogo(ui->stbStato);
}

frmParametriGenerali::~frmParametriGenerali() = default;

bool frmParametriGenerali::SalvaImpostazioni()
{
    return ParametriGenerali::scriviTransazioniDisabilitate(ui->chkDisabilitaTransazioni->isChecked());
}

void frmParametriGenerali::CaricaImpostazioni()
{
    ui->chkDisabilitaTransazioni->setChecked(ParametriGenerali::transazioniDisabilitate());
}
