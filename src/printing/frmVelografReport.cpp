/*
 * Builds the report preview from its own form and joins it to the shared preview base.
 */
#include "printing/frmVelografReport.h"

#include "ui_frmVelografReport.h"

frmVelografReport::frmVelografReport(QWidget *parent)
    : frmVelografAnteprima(parent, true)
{
    Ui::frmVelografReport form;
    form.setupUi(this);
    collega(form, form.arAnteprima);
}
