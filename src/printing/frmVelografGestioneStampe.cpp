/*
 * Builds the window from a form used only during construction, then hands it to the base through
 * collega.
 */
#include "printing/frmVelografGestioneStampe.h"

#include "ui_frmVelografGestioneStampe.h"

frmVelografGestioneStampe::frmVelografGestioneStampe(QWidget *parent)
    : frmGestioneFileStampaBase(parent)
{
    Ui::frmVelografGestioneStampe form;
    form.setupUi(this);
    collega(form);
}
